/*
 * Finishes a 1099 run: the user confirms seven payer fields, Finish has Report1099Payer process
 * them and return totals, and only then are the two printable copies offered. load opens the
 * company's books and fills the boxes; a successful Finish releases that connection, and printing
 * works from the path kept in booksPath_. The year given through setYear chooses the report
 * template, so it must be set before a copy is printed. Back returns to Setup1099, while Exit
 * unloads that screen and shows the main menu.
 */
#include "reports/screens/Report1099.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "reports/Report1099Payer.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/Setup1099.h"
#include "shell/screens/PrinterDialogCheck.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;

}  // namespace

QString Report1099::fallbackMessage() {
  return QStringLiteral(
      "Forms for the selected year are not available yet.  I will report the data in the format "
      "used in 2000.");
}

// Builds and wires the controls only; company data waits for load. The progress label, the totals
// and the report frame start hidden because they matter only during or after Finish.
Report1099::Report1099() : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QVBoxLayout(this);
  // Entry 0 is the instruction text; entry 1 is the progress text that cFinish_Click shows while
  // it works.
  instructionLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label3"),
      {QStringLiteral("This screen is used to finish the 1099.  Make sure the Payer information is "
                      "correct.  It will be printed on the 1099.  If you need to go back and "
                      "reselect recipients, use the Back Button.  Finish creates the report.  "
                      "Make sure it is correct before you print.  Exit will return you to the "
                      "Main Reports Menu."),
       QStringLiteral("Creating Report")});
  instructionLabels[0]->setWordWrap(true);
  layout->addWidget(instructionLabels[0]);

  auto* payer = new QGroupBox(QStringLiteral("Payer Information"), this);
  auto* grid = new QGridLayout(payer);
  payerLabels = qv::forms::makeControlArray<QLabel>(
      payer, QStringLiteral("Label1"),
      {QStringLiteral("Name"), QStringLiteral("Address 1"), QStringLiteral("Address 2"),
       QStringLiteral("Address 3"), QStringLiteral("Phone Number"), QStringLiteral("Federal ID"),
       QStringLiteral("State ID")});
  // Box i belongs to caption i and to entry i of Report1099Payer::Boxes. Changing the order or the
  // count of seven means changing the captions, moveBox, load and cFinish_Click together.
  for (int i = 0; i < 7; ++i) {
    auto* box =
        makeControl<qv::forms::TextBox>(payer, qv::forms::arrayName(QStringLiteral("Text1"), i));
    box->setProperty("index", i);
    // The boxes keep what is typed; Finish settles blanks and lengths.
    box->setMovesOnEnter(false);
    box->setBlankWhenEmptied(false);
    payerBoxes.push_back(box);
    grid->addWidget(payerLabels[static_cast<size_t>(i)], i, 0);
    grid->addWidget(box, i, 1);
    // The handler outlives this loop pass, so i is captured by value. It returns true for the keys
    // it turns into a focus move and false for the rest.
    qv::forms::watchEvents(box, [this, i](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        moveBox(i, 1);
        return true;
      }
      if (key == Qt::Key_Up) {
        moveBox(i, -1);
        return true;
      }
      return false;
    });
  }
  layout->addWidget(payer);

  // Never shown: the box just carries the year as text from setYear to printCopy.
  yearBox = makeControl<QLineEdit>(this, QStringLiteral("Text2"));
  yearBox->hide();
  instructionLabels[1]->hide();
  layout->addWidget(instructionLabels[1]);
  totalsLabel = makeControl<QLabel>(this, QStringLiteral("Label4"));
  totalsLabel->hide();
  layout->addWidget(totalsLabel);

  reportFrame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Select a Report"));
  auto* choices = new QVBoxLayout(reportFrame);
  copyAOption = makeControl<QRadioButton>(reportFrame, QStringLiteral("Option1"),
                                          QStringLiteral("1099 Report - Copy A for IRS"));
  copyBOption = makeControl<QRadioButton>(reportFrame, QStringLiteral("Option2"),
                                          QStringLiteral("1099 Report - Copy B or Copy C"));
  for (QRadioButton* o : {copyAOption, copyBOption}) {
    // Qt will not let the checked button of an auto-exclusive group be unchecked by
    // setChecked(false), which printCopy relies on after each print.
    o->setAutoExclusive(false);
    choices->addWidget(o);
  }
  reportFrame->hide();
  layout->addWidget(reportFrame);

  auto* buttons = new QHBoxLayout;
  finishButton =
      makeControl<QPushButton>(this, QStringLiteral("cFinish"), QStringLiteral("&Finish"));
  backButton = makeControl<QPushButton>(this, QStringLiteral("cBack"), QStringLiteral("&Back"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  for (QPushButton* b : {finishButton, backButton, exitButton}) buttons->addWidget(b);
  layout->addLayout(buttons);
  layout->addStretch();

  connect(finishButton, &QPushButton::clicked, this, [this] { cFinish_Click(); });
  connect(backButton, &QPushButton::clicked, this, [this] { cBack_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(copyAOption, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(copyBOption, &QRadioButton::clicked, this, [this] { Option2_Click(); });
}

Report1099::~Report1099() = default;

// Moves the focus with wrap-around. Adding 7 keeps the left side of the remainder from going
// negative: Up from box 0 gives (0 - 1 + 7) % 7 = 6, and Down from box 6 gives 14 % 7 = 0.
void Report1099::moveBox(int from, int step) {
  payerBoxes[static_cast<size_t>((from + step + 7) % 7)]->setFocus();
}

void Report1099::load() {
  const QString company = currentCompanyOrEnd(QStringLiteral("you can enter any transactions"));
  qv::forms::setCaption(this,
                        company + QStringLiteral(" - ") + QStringLiteral("Print 1099 Reports"));
  // The path is kept apart from the connection because Finish may have to reopen the books and
  // printCopy hands the report control a path.
  booksPath_ = booksPathOf(company);
  books_ = qv::db::Database::open(booksPath_.toStdString());
  Report1099Payer payer(*books_);
  payer.EnsurePayerInfo();
  // A company's first 1099s propose the payer as the company register holds the company.
  auto boxes = payer.Load();
  if (!payer.HasSavedPayer()) {
    // Only database errors are absorbed here. boxes is assigned after both calls succeed, so a
    // failure leaves what Load returned.
    try {
      auto register_ = qv::db::Database::open(
          qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath("QvDefault.MDB"))
              .toStdString());
      boxes = Report1099Payer::ProposalFromRegister(*register_, company);
    } catch (const qv::db::DbError&) {
      // No register to read: the boxes stay blank to be typed.
    }
  }
  for (size_t i = 0; i < 7; ++i) payerBoxes[i]->setText(boxes[i]);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const auto place = qv::report::windowPlacementFor(screen.width(), screen.height());
  reportControl->setWindow(place.left, place.top, place.width, place.height);
}

// Covers leaving without a successful Finish; after one, books_ is already empty and the reset
// does nothing.
void Report1099::onUnload() { books_.reset(); }

// Closing by the window box takes the Exit route, so the menu still appears and Setup1099 is still
// unloaded.
void Report1099::exitByWindowBox() { cExit_Click(); }

// Hides earlier results first, so a failed run leaves no old totals or report choices on view. On
// failure the Finish button stays, letting the user correct the boxes and try again.
void Report1099::cFinish_Click() {
  reportFrame->hide();
  totalsLabel->hide();
  instructionLabels[1]->show();
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  Report1099Payer::Boxes boxes;
  for (size_t i = 0; i < 7; ++i) boxes[i] = payerBoxes[i]->text();
  boxes = Report1099Payer::Normalised(boxes);
  // The normalised values go back into the boxes so that the user sees exactly what Finish
  // receives.
  for (size_t i = 0; i < 7; ++i) payerBoxes[i]->setText(boxes[i]);
  Report1099Payer::Totals totals;
  try {
    // books_ is empty once a successful run or an unload has released it, so it is opened on
    // demand.
    if (!books_) books_ = qv::db::Database::open(booksPath_.toStdString());
    totals = Report1099Payer(*books_).Finish(boxes);
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(MousePointer::Default);
    instructionLabels[1]->hide();
    qv::forms::msgBox(QStringLiteral("The 1099 report could not be created.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return;
  }
  totalsLabel->setText(Report1099Payer::Message1096(totals));
  qv::forms::setMousePointer(MousePointer::Default);
  instructionLabels[1]->hide();
  reportFrame->show();
  totalsLabel->show();
  // Released before control returns to the user, so no copy can be picked while this screen still
  // holds the books open.
  books_.reset();
  finishButton->hide();
}

// Tries the template for the year first and falls back to the general one at most once. If the
// year's template is not found, path becomes general and the loop repeats; a second failure no
// longer meets path != general, so it is reported and the loop ends.
void Report1099::printCopy(QRadioButton* option, const QString& base) {
  if (!option->isChecked()) return;
  const QString folder = qv::files::ProgramFolder::path();
  const QString general = Report1099Payer::GeneralTemplate(folder, base);
  QString path = Report1099Payer::YearTemplate(folder, base, yearBox->text());
  for (;;) {
    // Sits inside the loop so that it runs before each attempt, the fallback included.
    qv::shell::PrinterDialogCheck();
    try {
      reportControl->setReportFileName(path);
      reportControl->setDataFiles(0, booksPath_);
      reportControl->PrintReport();
      break;
    } catch (const qv::report::ReportError& e) {
      if (path != general && e.number() == qv::report::err::TemplateNotFound) {
        path = general;
        qv::forms::msgBox(fallbackMessage());
        continue;
      }
      qv::forms::msgBox(QStringLiteral("The 1099 forms could not be printed.") + QLatin1Char('\r') +
                        QString::fromStdString(e.description()));
      break;
    }
  }
  // Cleared after success and failure alike. Without auto-exclusion a click toggles the button, so
  // one left checked would be unchecked by the next click and stopped by the guard at the top.
  option->setChecked(false);
}

void Report1099::setYear(const QString& year) { yearBox->setText(year); }

// Both options share printCopy and differ only in the base name from which the template paths are
// built.
void Report1099::Option1_Click() { printCopy(copyAOption, QStringLiteral("My1099")); }
void Report1099::Option2_Click() { printCopy(copyBOption, QStringLiteral("My10992")); }

void Report1099::cBack_Click() {
  reportFrame->hide();
  instructionLabels[1]->hide();
  totalsLabel->hide();
  Screens::get<Setup1099>().showForm();
  unloadForm();
}

// The menu is shown before either screen is unloaded, so the program is not left without a window
// in between.
void Report1099::cExit_Click() {
  Screens::get<qv::shell::QvMenu>().showForm();
  Screens::unload<Setup1099>();
  unloadForm();
}

}  // namespace qv::reports
