#include <QApplication>
#include "app/QvAcct/ProgramScreens.h"
#include "platform/forms/Application.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/print/ReportPreviewSink.h"
#include "shell/screens/QvMenu.h"

int main(int argc, char** argv) {
  // An error no handler dealt with is told to the user; the program goes on.
  qv::forms::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QvAcct"));
  // A screen's window box takes the screen's own way out (back to its menu); only the main
  // menu's ends the run.

  // The program's own message boxes and end of the program (Qt dialogs; every window closed).
  qv::forms::Prompter::install(nullptr);
  qv::forms::setEndHandler(nullptr);
  // Reports open in the preview window, which prints them and saves them as PDF.
  static qv::print::ReportPreviewSink reportSink;
  qv::report::ReportSink::install(&reportSink);

  // The screens take their menu buttons before the menu is first built.
  qv::app::registerProgramScreens();

  try {
    // The menu's load is the start-up; it shows the menu maximised.
    qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
    return app.exec();
  } catch (const qv::forms::ProgramEnded& ended) {
    return ended.exitCode;
  }
}
