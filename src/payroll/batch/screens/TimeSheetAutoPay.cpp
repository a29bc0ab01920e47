/*
 * Takes a time sheet date, an account and a first check number from the user and posts that date's
 * batch time sheets as payroll checks. The work goes in two stages: Update checks the choices and
 * copies them into a review frame, and Process in that frame does the posting. The boxes
 * themselves carry the choices from one stage to the next, so Process reads them again instead of
 * keeping a copy. Database paths, lists and the paycheck controller are set in load(), which has
 * to run before the handlers are of use. After a run the date list is rebuilt and the first-number
 * box takes the number to go on from.
 */
#include "payroll/batch/screens/TimeSheetAutoPay.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/batch/BatchPosting.h"
#include "payroll/batch/BatchPostingChecks.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckController.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/PayrollStartUp.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::forms::makeControl;
using qv::forms::msgBox;
using qv::forms::TextBox;

// Builds the controls and wires their signals; no database is read here. The lists stay empty
// until load() knows the company.
TimeSheetAutoPay::TimeSheetAutoPay() {
  setObjectName(QStringLiteral("TimeSheetAutoPay"));
  setWindowState(Qt::WindowMaximized);
  auto* outer = new QGridLayout(this);
  auto* fields = new QGridLayout;
  int row = 0;
  // Captures row by reference, so each call takes the next grid row. The post box below has no
  // caption label and advances the same counter itself.
  auto add = [&](const char* caption, QWidget* w) {
    fields->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    fields->addWidget(w, row++, 1);
  };
  dateBox = makeControl<qv::forms::ComboBox>(this, QStringLiteral("MyDate1"));
  add("Date", dateBox);
  accountTypeBox = makeControl<qv::forms::ComboBox>(this, QStringLiteral("Combo6"));
  add("Account Type", accountTypeBox);
  accountBox = makeControl<qv::forms::ComboBox>(this, QStringLiteral("Combo5"));
  add("Account", accountBox);
  firstCheckBox = makeControl<TextBox>(this, QStringLiteral("Text1"));
  // A starting value that stands until an account is chosen and ProposeFirstCheckNumber replaces
  // it.
  firstCheckBox->setText(QStringLiteral("1"));
  add("1st Check Number", firstCheckBox);
  postBox =
      makeControl<QCheckBox>(this, QStringLiteral("Check2"), QStringLiteral("Post Transaction"));
  postBox->setChecked(true);
  // Ticked and disabled: the user sees that the run posts but cannot turn it off.
  postBox->setEnabled(false);
  fields->addWidget(postBox, row++, 1);
  printBox = makeControl<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("Print Checks"));
  // Hidden here and unticked again by load(); while it is unticked the review shows "Use Batch
  // Check Printing".
  printBox->hide();
  periodEndBox = makeControl<TextBox>(this, QStringLiteral("MyDate2"));
  add("Ending Date for Payroll Period", periodEndBox);
  qv::forms::SixDigitDateSettings periodEnd;
  periodEnd.checkOnChange = true;
  // An empty period end is asked for by Update, not filled in with today's date.
  periodEnd.emptyLeftAlone = true;
  qv::forms::SixDigitDateEntry::attach(periodEndBox, periodEnd);
  outer->addLayout(fields, 0, 0);

  auto* help = new QVBoxLayout;
  for (const char* text :
       {"1.  Select the date on the timesheets to be paid",
        "2.  For Account Type, select either Cash or Liability",
        "3.  Choose the account used to pay the checks",
        "4.  These transactions are always posted in the", "     Accounting System",
        "5.  Update processes all timesheets waiting in the",
        "     automated timesheet entries for the selected date.",
        "     After posting, they can be edited or deleted through ",
        "     individual time sheet entries.", "6.  Exit returns to the menu.",
        "7.  To Print Checks, Choose Batch Check Printing On ", "Payroll Menu"})
    help->addWidget(new QLabel(QString::fromLatin1(text), this));
  outer->addLayout(help, 0, 1);

  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(updateButton);
  buttons->addWidget(exitButton);
  outer->addLayout(buttons, 1, 0);

  checkingBanner = makeControl<QLabel>(this, QStringLiteral("Label3"));
  checkingBanner->setAlignment(Qt::AlignCenter);
  QFont big = checkingBanner->font();
  big.setPointSize(18);
  checkingBanner->setFont(big);
  checkingBanner->hide();
  outer->addWidget(checkingBanner, 3, 0, 1, 2);
  checkingFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"));
  auto* checkingLayout = new QVBoxLayout(checkingFrame);
  checkingLayout->addWidget(new QLabel(
      QStringLiteral("I am checking to make sure all Tax Tables, Labor Codes, and Accounts are "
                     "valid for the time sheets you are going to post."),
      checkingFrame));
  checkingFrame->hide();
  outer->addWidget(checkingFrame, 2, 0, 1, 2);

  reviewFrame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame2"),
      QStringLiteral("Review Your selections.  If all are correct, then click Process.  If you "
                     "need to make changes, click Cancel."));
  // The review covers the fields and the buttons beneath it.
  reviewFrame->setAutoFillBackground(true);
  auto* review = new QGridLayout(reviewFrame);
  // Holds the addresses of the label members so that the loop below can create each label and
  // store it in its member. The order must match captions: index 3 puts "The First Check Number"
  // beside reviewFirstCheck. A new entry needs a place in both arrays, a higher loop limit, and
  // lower rows for the warning's span and the two buttons.
  QLabel** values[] = {&reviewDate,       &reviewAccountType, &reviewAccount,
                       &reviewFirstCheck, &reviewPrint,       &reviewPeriodEnd};
  const char* captions[] = {"The Date",     "The Account Type",
                            "The Account",  "The First Check Number",
                            "Print Checks", "Payroll Period Ending"};
  for (int i = 0; i < 6; ++i) {
    review->addWidget(new QLabel(QString::fromLatin1(captions[i]), reviewFrame), i, 0);
    *values[i] = new QLabel(reviewFrame);
    QFont bold = (*values[i])->font();
    bold.setBold(true);
    bold.setPointSize(12);
    (*values[i])->setFont(bold);
    review->addWidget(*values[i], i, 1);
  }
  auto* warning = new QLabel(
      QStringLiteral("If you do not have a backup, Cancel and Exit.  Make a backup.  If an error "
                     "occurs during this process, you can restore to this point.  If this "
                     "happens, you will not have to worry about making corrections if this "
                     "operation partially completes."),
      reviewFrame);
  warning->setWordWrap(true);
  warning->setStyleSheet(QStringLiteral("background-color: #FF0000; font-weight: bold;"));
  review->addWidget(warning, 0, 2, 6, 1);
  // Both buttons are children of reviewFrame, so disabling the frame while a run is under way
  // disables them too.
  processButton = makeControl<QPushButton>(reviewFrame, QStringLiteral("cPProcess"),
                                           QStringLiteral("&Process"));
  reviewCancelButton =
      makeControl<QPushButton>(reviewFrame, QStringLiteral("cPCancel"), QStringLiteral("&Cancel"));
  review->addWidget(processButton, 6, 0);
  review->addWidget(reviewCancelButton, 6, 1);
  reviewFrame->hide();
  // Shares grid cells with the fields, the help text and the Update and Exit buttons, which is why
  // cUpdate_Click raises the frame after showing it.
  outer->addWidget(reviewFrame, 0, 0, 2, 2);

  connect(accountTypeBox, &qv::forms::ComboBox::Click, this, [this] { FillPayFromGroups(); });
  connect(accountBox, &qv::forms::ComboBox::Click, this, [this] { ProposeFirstCheckNumber(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cUpdate_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(processButton, &QPushButton::clicked, this, [this] { cPProcess_Click(); });
  connect(reviewCancelButton, &QPushButton::clicked, this, [this] { cPCancel_Click(); });
}

// Defaulted here, where PaycheckController is a complete type, as the owning pointer paycheck_
// needs in order to delete it.
TimeSheetAutoPay::~TimeSheetAutoPay() = default;

// Prepares the screen for the current company. The paths come first because the list fillers below
// read from booksDb_ and batchDb_.
void TimeSheetAutoPay::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  printBox->setChecked(false);
  qv::shell::SetPayrollMode();
  company_ = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, QStringLiteral("Batch Payroll Check Printing for ") + company_);
  const PayrollPaths paths = PayrollPaths::of(company_);
  booksDb_ = paths.booksDb;
  payrollDb_ = paths.payrollDb;
  TimeSheetBatchStore::CopyTemplateDatabase(paths.companyFolder);
  batchDb_ =
      PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::CompanyTimeSheet));
  // Left empty outside H2A mode. It is handed to the store that posts; the store that lists the
  // dates is made without it.
  h2aDb_ = qv::shell::CompanyContext::current().H2AMode ? paths.h2aHoursDb : QString();
  accountTypeBox->Clear();
  accountTypeBox->AddItem(QStringLiteral("Cash"));
  accountTypeBox->AddItem(QStringLiteral("Liabilities"));
  // The type has to be selected before FillPayFromGroups, which reads the box's text to decide
  // which accounts to list.
  accountTypeBox->setListIndex(0);
  FillPayFromGroups();
  FillPostingDates();
  paycheck_ = std::make_unique<PaycheckController>(qv::ledger::banking::ScreenPrompt());
  // A controller that does not start is dropped, so a null paycheck_ means there is nothing to
  // post with; cPProcess_Click tests for it.
  if (!paycheck_->startUp()) paycheck_.reset();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Lists the accounts that belong to the chosen account type. No account is left selected, so one
// picked under the former type cannot carry over and the user has to choose again.
void TimeSheetAutoPay::FillPayFromGroups() {
  accountBox->Clear();
  for (const QString& g : BatchPostingChecks::PayFromGroups(booksDb_, accountTypeBox->Text()))
    accountBox->AddItem(g);
  accountBox->setListIndex(-1);
}

// The account's next check number, by the rule of the single paycheck: one past the last the
// books used, passing over the numbers other checks of the account carry.
void TimeSheetAutoPay::ProposeFirstCheckNumber() {
  // With no account selected, index -1, there is nothing to propose for and the box keeps its
  // number.
  if (accountBox->ListIndex() < 0) return;
  try {
    const auto books = qv::db::Database::open(booksDb_.toStdString());
    const auto payroll = qv::db::Database::open(payrollDb_.toStdString());
    firstCheckBox->setText(CheckNumberText(
        ProposedCheckNumber(*books, *payroll, accountTypeBox->Text(), accountBox->Text())));
  } catch (const qv::db::DbError&) {
    // The box keeps its number; Update reads the books again and tells what it meets.
  }
}

// Moves the typed first number on to one that is free for the account, and tells the user when it
// changes. For example, if 1001 is typed and FreeCheckNumber answers 1004, the notice names both,
// the box becomes 1004 and the result is true. False means a database error was met and already
// shown, and the caller must stop. cUpdate_Click calls this after CheckFirstCheckNumber has passed
// the text, because text that is not a number would convert to 0.
bool TimeSheetAutoPay::PassOverCarriedFirstNumber() {
  const long long typed = firstCheckBox->text().trimmed().toLongLong();
  long long untaken = typed;
  try {
    const auto books = qv::db::Database::open(booksDb_.toStdString());
    const auto payroll = qv::db::Database::open(payrollDb_.toStdString());
    untaken = BatchPosting::FreeCheckNumber(*books, *payroll, accountTypeBox->Text(),
                                            accountBox->Text(), typed);
  } catch (const qv::db::DbError& e) {
    msgBox(qv::shell::notSavedMessage(e, QStringLiteral("No time sheet of the date was posted.")));
    return false;
  }
  if (untaken == typed) return true;
  msgBox(BatchPosting::CheckNumberNotice(accountBox->Text(), typed, untaken));
  // Written back to the box because the review and the posting both take the number from there.
  firstCheckBox->setText(QString::number(untaken));
  return true;
}

// Rebuilds the list from the dates the batch store now holds and leaves none selected. The entries
// are written by BatchDates::listText, and cPProcess_Click turns the chosen one back into a date
// with BatchDates::read.
void TimeSheetAutoPay::FillPostingDates() {
  dateBox->Clear();
  for (const auto& d : TimeSheetBatchStore(batchDb_).datesUsedAscending())
    dateBox->AddItem(BatchDates::listText(d));
  dateBox->setListIndex(-1);
}

// First stage: runs the checks and, if they raise no message, opens the review. Nothing is posted
// here.
void TimeSheetAutoPay::cUpdate_Click() {
  checkingFrame->show();
  checkingFrame->raise();
  // The checks run inside this same click, before control returns to the event loop, so the frame
  // is painted now instead of after they have finished.
  qv::forms::repaintNow(checkingFrame);
  checkingBanner->show();
  BatchPostingChecks checks({booksDb_, payrollDb_, PayrollFiles::taxDatabase(), batchDb_});
  // A list with nothing selected is passed as an empty string, so the checks see a missing choice
  // whatever text the box shows.
  BatchPostingChecks::Choices choices{
      dateBox->ListIndex() >= 0 ? dateBox->Text() : QString(), accountTypeBox->Text(),
      accountBox->ListIndex() >= 0 ? accountBox->Text() : QString(), periodEndBox->text()};
  // Progress callback: each caption replaces the one before, and an empty caption hides the
  // banner.
  QStringList messages = checks.run(choices, [this](const QString& caption) {
    checkingBanner->setText(caption);
    checkingBanner->setVisible(!caption.isEmpty());
    qv::forms::repaintNow(checkingBanner);
  });
  // Added to the other messages before they are shown, so the user learns of a bad number in the
  // same round as the other problems.
  messages << BatchPostingChecks::CheckFirstCheckNumber(firstCheckBox->text());
  for (const QString& m : messages) msgBox(m);
  checkingFrame->hide();
  checkingBanner->hide();
  // One message is enough to keep the review from opening.
  if (!messages.isEmpty()) return;
  // Told before the review: the run begins at a number no other check of the account carries.
  if (!PassOverCarriedFirstNumber()) return;
  reviewDate->setText(dateBox->Text());
  reviewAccountType->setText(accountTypeBox->Text());
  reviewAccount->setText(accountBox->Text());
  reviewFirstCheck->setText(firstCheckBox->text());
  reviewPrint->setText(printBox->isChecked() ? QStringLiteral("Yes")
                                             : QStringLiteral("Use Batch Check Printing"));
  reviewPeriodEnd->setText(periodEndBox->text());
  reviewFrame->show();
  reviewFrame->raise();
}

void TimeSheetAutoPay::cPCancel_Click() { reviewFrame->hide(); }

// Second stage: posts the time sheets of the chosen date. The choices are read from the boxes
// again, which the review frame covers while it is open.
void TimeSheetAutoPay::cPProcess_Click() {
  // Keeps Process and Cancel from being clicked again during the run; each way out of this method
  // enables the frame again.
  reviewFrame->setEnabled(false);
  const auto date = BatchDates::read(dateBox->Text());
  const auto end = BatchDates::read(periodEndBox->text());
  if (paycheck_ && date && end) {
    TimeSheetBatchStore store(batchDb_, h2aDb_);
    BatchPosting::Choices choices{*date, accountTypeBox->Text(), accountBox->Text(),
                                  firstCheckBox->text(), *end};
    // Declared outside the try so that both the handler and the normal path can close the window.
    std::unique_ptr<qv::forms::WaitWindow> wait;
    BatchPosting::Result result;
    try {
      result = BatchPosting::Post(*paycheck_, store, choices, [&](const QString& text) {
        // The old window is closed first; otherwise the new one would be built while the old still
        // stood, since the assignment destroys the old one last.
        wait.reset();
        wait = std::make_unique<qv::forms::WaitWindow>(text);
      });
    } catch (...) {
      // Puts the screen back in a usable state before the exception goes on to the caller. The
      // dates are read again because the run may have stopped partway.
      wait.reset();
      reviewFrame->setEnabled(true);
      reviewFrame->hide();
      FillPostingDates();
      throw;
    }
    wait.reset();
    // Set before the failure test, so a run that stopped early also leaves its next number in the
    // box for another try.
    firstCheckBox->setText(result.nextCheckNumber);
    if (!result.failure.isEmpty()) {
      msgBox(result.failure);
    } else {
      // Before any of the checks is printed (Batch Check Printing prints them).
      const QStringList notices = result.checkNumberNotices();
      // The notices are joined with carriage returns into one message box, shown ahead of the
      // summary.
      if (!notices.isEmpty()) msgBox(notices.join(QLatin1Char('\r')));
      msgBox(result.summary(*date));
    }
  }
  FillPostingDates();
  reviewFrame->setEnabled(true);
  reviewFrame->hide();
}

// Undoes what load() set up: the controller is released and payroll mode cleared before the menu
// appears. Unloading this form comes last, once the menu is there to take its place.
void TimeSheetAutoPay::cExit_Click() {
  paycheck_.reset();
  qv::shell::ClearPayrollMode();
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

}  // namespace qv::payroll
