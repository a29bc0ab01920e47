/*
 * Lets the user check a company's employees for malformed and duplicate Social Security numbers
 * and duplicate INS numbers, shown in three lists. The constructor only lays out the screen; load
 * finds the current company's payroll file and must run before a check. A check first offers to
 * repair numbers, then examines the file and fills the lists, with SsnCheck doing the actual work.
 * Leaving by the button or by the window's own close box takes the same path back to the payroll
 * menu.
 */
#include "payroll/employees/screens/VerifySSN.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/employees/SsnCheck.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::payroll {

using qv::forms::arrayName;
using qv::forms::makeControl;

namespace {

// Takes six hex digits without the "#". It replaces the widget's whole style sheet, so a style set
// earlier on the same widget is lost. In Qt a parent's sheet also reaches its children, which is
// why the labels and lists set their own colours over the screen's.
void colour(QWidget* w, const char* rgb) {
  w->setAutoFillBackground(true);
  w->setStyleSheet(QStringLiteral("background-color: #%1;").arg(QLatin1String(rgb)));
}

}  // namespace

// The constructor's title names no company, because the company is known only once load has run.
QString VerifySSN::caption(const QString& company) {
  return QStringLiteral("Verify Social Security Numbers for ") + company;
}

// This is only wording; the tests themselves run in SsnCheck::check. A rule changed there needs
// this text changed as well.
QString VerifySSN::explanation() {
  return QStringLiteral(
      "Click the Verify Button to check Social Security Numbers.  This will make sure you have "
      "the correct number of digits, that it is in the form of 123-45-6789, and that it does not "
      "start with 8, 9, or 000.  It will also make sure that the middle two digits are not 00, "
      "and the last four are not 0000.  It does not check the validity of individual numbers, "
      "just the format, and exclusion by the above rules.  It will also check for duplicate "
      "social security numbers.");
}

VerifySSN::VerifySSN() {
  setObjectName(QStringLiteral("VerifySSN"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Verify Social Security Numbers"));
  colour(this, "FF8080");

  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label1"), explanation());
  explanationLabel->setWordWrap(true);
  explanationLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
  invalidLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label2"), 0),
                                     QStringLiteral("Invalid Social Security Numbers"));
  invalidList = makeControl<QListWidget>(this, QStringLiteral("List1"));
  duplicateLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label2"), 1),
                                       QStringLiteral("Duplicate Social Security Numbers"));
  duplicateList = makeControl<QListWidget>(this, QStringLiteral("List2"));
  duplicateInsLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label2"), 2),
                                          QStringLiteral("Duplicate INS Numbers"));
  duplicateInsList = makeControl<QListWidget>(this, QStringLiteral("List4"));
  colour(invalidLabel, "FFC0C0");
  colour(invalidList, "FFC0C0");
  colour(duplicateLabel, "C0C0FF");
  colour(duplicateList, "C0C0FF");
  colour(duplicateInsLabel, "FFC0FF");
  colour(duplicateInsList, "FFC0FF");
  progressLabel = makeControl<QLabel>(this, QStringLiteral("Label3"));
  progressLabel->setAlignment(Qt::AlignCenter);
  // Sets the text colour only, so the background still comes from the screen.
  progressLabel->setStyleSheet(QStringLiteral("color: #FF0000;"));
  QFont big = progressLabel->font();
  big.setPointSize(24);
  progressLabel->setFont(big);
  // Hidden until progress has something to say; while hidden, it takes no room in the grid.
  progressLabel->hide();
  verifyButton =
      makeControl<QPushButton>(this, QStringLiteral("cVerify"), QStringLiteral("&Verify"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(explanationLabel, 0, 0, 1, 3);
  grid->addWidget(invalidLabel, 1, 0);
  grid->addWidget(duplicateLabel, 1, 1);
  grid->addWidget(duplicateInsLabel, 1, 2);
  grid->addWidget(invalidList, 2, 0);
  grid->addWidget(duplicateList, 2, 1);
  grid->addWidget(duplicateInsList, 2, 2);
  grid->addWidget(progressLabel, 3, 0, 1, 3);
  grid->addWidget(verifyButton, 4, 1);
  grid->addWidget(exitButton, 4, 2);
  // The row with the three lists takes the spare height, so the labels and buttons keep their
  // natural size on the maximized screen.
  grid->setRowStretch(2, 1);

  connect(verifyButton, &QPushButton::clicked, this, [this] { cVerify_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

// Sets payrollDb_, which the check and the repairs both use. The company is read anew on each
// call, so the title and the file belong to the same company.
void VerifySSN::load() {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company));
  payrollDb_ =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void VerifySSN::progress(const QString& text) {
  progressLabel->setText(text);
  progressLabel->show();
  // The check runs without returning to the event loop, so a normal update would not be painted
  // until the work was over. Painting at once makes each step visible.
  qv::forms::repaintNow(progressLabel);
}

void VerifySSN::cVerify_Click() {
  progress(QStringLiteral("Checking Social Security Numbers"));
  // The lists are emptied before the work starts, so a second check neither adds to the old
  // results nor leaves them on view while it runs.
  invalidList->clear();
  duplicateList->clear();
  duplicateInsList->clear();
  // Repairs are only proposed at this point. Nothing is asked when there are none, and nothing is
  // applied unless the user answers Yes; the second button is the default.
  const auto repairs = SsnCheck::proposedRepairs(payrollDb_);
  if (!repairs.empty()) {
    progress(QStringLiteral("Fixing 9 Digit Numbers"));
    const auto answer =
        qv::forms::msgBox(SsnCheck::repairQuestion(repairs), qv::forms::Buttons::YesNo,
                          qv::forms::Icon::Question, {}, qv::forms::DefaultButton::Second);
    if (answer == qv::forms::Answer::Yes) SsnCheck::applyRepairs(payrollDb_, repairs);
  }
  // Comes after the repairs so that the lists reflect the file as the user's answer left it. It
  // runs after a No as well. The callback shows each step's text through progress.
  const SsnCheck::Lists lists =
      SsnCheck::check(payrollDb_, [this](const QString& step) { progress(step); });
  invalidList->addItems(lists.invalid);
  duplicateList->addItems(lists.duplicateSsn);
  duplicateInsList->addItems(lists.duplicateIns);
  progressLabel->hide();
}

void VerifySSN::cExit_Click() {
  progress(QStringLiteral("Exiting - Please Wait"));
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  // The menu is shown before this screen unloads, so there is a window to return to. By default,
  // Qt ends an application when its last visible window closes.
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// Closing the window must also bring the menu back, so it goes through the same steps as the Exit
// button.
void VerifySSN::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::payroll
