#include <QApplication>

#include "books/screens/BooksScreens.h"
#include "ledger/screens/LedgerScreens.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/print/ReportPreviewSink.h"
#include "reports/screens/QvBudget.h"
#include "shell/screens/QvMenu.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QvAcct"));
  // Closing the last visible window by its window box ends the run: a screen closed that way
  // skips its way back to the menu, and a program with no window left could not be reached.

  // The program's own message boxes and end of the program (Qt dialogs; every window closed).
  qv::forms::Prompter::install(nullptr);
  qv::forms::setEndHandler(nullptr);
  // Reports open in the preview window, which prints them and saves them as PDF.
  static qv::print::ReportPreviewSink reportSink;
  qv::report::ReportSink::install(&reportSink);

  // The set-of-books screens take their menu buttons before the menu is first built.
  qv::books::registerBooksScreens();
  qv::ledger::registerLedgerScreens();
  qv::reports::registerBudgetScreens();

  try {
    // The menu's load is the start-up; it shows the menu maximised.
    qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
    return app.exec();
  } catch (const qv::forms::ProgramEnded& ended) {
    return ended.exitCode;
  }
}
