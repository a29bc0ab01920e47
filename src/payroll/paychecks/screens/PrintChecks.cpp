/*
 * Lets the user choose a payroll date, an account and a range of check numbers, has RunBatchChecks
 * prepare those checks and prints them through a report. load() works out the company's file paths
 * in files_ and fills the lists from the payroll file. The lists depend on one another: the
 * account type decides the accounts, and type, account and date together decide the check numbers,
 * so a change refills what follows from it. cPrint_Click goes on only when every list has an entry
 * chosen. The database is opened anew for each fill and not kept open.
 */
#include "payroll/paychecks/screens/PrintChecks.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerLine.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/HoldWait.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/report/ReportControl.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::forms::arrayName;
using qv::forms::ComboBox;
using qv::forms::makeControl;

namespace {

// The text goes into the date list and is read back with parseDate, so it has to stay in a form
// that parseDate understands; the four-digit year keeps the century.
QString shortDate(const qv::basic::Date& d) {
  return QString::fromStdString(qv::basic::Format(d, "mm/dd/yyyy"));
}

}  // namespace

QString TimeSheetGroupChecks::caption(const QString& company) {
  return QStringLiteral("Batch Payroll Check Printing for ") + company;
}

TimeSheetGroupChecks::TimeSheetGroupChecks()
    : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("TimeSheetGroupChecks"));
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  progressBanner = makeControl<QLabel>(this, QStringLiteral("Label2"));
  progressBanner->setAlignment(Qt::AlignCenter);
  progressBanner->setStyleSheet(
      QStringLiteral("background-color: rgb(255, 128, 255); font: 18pt \"Times New Roman\";"));
  // The banner keeps row 0 for itself and shows only while checks are being prepared.
  progressBanner->hide();
  grid->addWidget(progressBanner, 0, 0, 1, 3);
  // The three arrays and the assignments from dateList to lastCheckList go by the same index:
  // entry i gets labels[i], names[i] and hints[i] in layout row i + 1. A list added or moved has
  // to change in all of them.
  const char* names[] = {"MyDate1", "Combo6", "Combo5", "ComboFirstCheck", "ComboLastCheck"};
  const char* labels[] = {"Select The Date For The Checks", "Select The Account Type",
                          "Select The Account", "Select The First Check Number",
                          "Select The Last Check Number"};
  const char* hints[] = {
      "<-- Select the payroll date you want to print.", "<-- Change the account type if needed",
      "<-- Change the account if needed", "<-- Change the first check number if needed.",
      "<-- Change the last check number if needed."};
  ComboBox* lists[5];
  for (int i = 0; i < 5; ++i) {
    auto* label = makeControl<QLabel>(this, arrayName(QStringLiteral("Label1"), i),
                                      QString::fromLatin1(labels[i]));
    lists[i] = makeControl<ComboBox>(this, QString::fromLatin1(names[i]));
    auto* hint = makeControl<QLabel>(this, arrayName(QStringLiteral("Label3"), i),
                                     QString::fromLatin1(hints[i]));
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(lists[i], i + 1, 1);
    grid->addWidget(hint, i + 1, 2);
  }
  dateList = lists[0];
  accountTypeList = lists[1];
  accountList = lists[2];
  firstCheckList = lists[3];
  lastCheckList = lists[4];
  printButton = makeControl<QPushButton>(this, QStringLiteral("cPrint"), QStringLiteral("&Print"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  auto* hint = makeControl<QLabel>(
      this, arrayName(QStringLiteral("Label3"), 5),
      QStringLiteral("<-- Click Print for checks based on your selections or Exit"));
  grid->addWidget(printButton, 6, 0);
  grid->addWidget(exitButton, 7, 0);
  grid->addWidget(hint, 6, 2);
  grid->setRowStretch(8, 1);

  connect(dateList, &ComboBox::Click, this, [this] { fillBatchCheckRange(); });
  connect(accountTypeList, &ComboBox::Click, this, [this] {
    // The accounts come first, because the check range is read for the account chosen in the new
    // list.
    fillBatchAccounts();
    fillBatchCheckRange();
  });
  connect(accountList, &ComboBox::Click, this, [this] { fillBatchCheckRange(); });
  connect(printButton, &QPushButton::clicked, this, [this] { cPrint_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

// Defined here, where ReportControl's full type is included, since the unique_ptr needs it to
// delete the control.
TimeSheetGroupChecks::~TimeSheetGroupChecks() = default;

void TimeSheetGroupChecks::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  qv::shell::SetPayrollMode();
  // All lists are emptied first, so that a screen loaded again for another company shows nothing
  // of the one before.
  for (ComboBox* list : {dateList, accountTypeList, accountList, firstCheckList, lastCheckList})
    list->Clear();
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company));
  files_.Books = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault.MDB"));
  files_.Payroll =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  files_.Settings = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault2.MDB"));
  // Outside H2A mode the path is an empty string instead of a file name.
  files_.H2AHours =
      qv::shell::CompanyContext::current().H2AMode
          ? PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::H2AHours))
          : QString();
  try {
    // The screen opens without the fields when they cannot be added.
    const qv::db::WaitingWork without(qv::db::WaitingWork::Kind::OpeningWithout);
    AddPayrollChecksFields(*qv::db::Database::open(files_.Payroll.toStdString()));
  } catch (const qv::db::DbError& e) {
    // The failure is reported and loading goes on; the lists are still filled below.
    qv::forms::msgBox(qv::shell::notSavedMessage(
        e, QStringLiteral("The checks' address and memo fields were not added to the payroll "
                          "file.")));
  }
  accountTypeList->AddItem(PayFromCash);
  accountTypeList->AddItem(PayFromLiabilities);
  // An account type has to be chosen before the accounts are filled, because they are read for its
  // text. The check range comes last, as it needs type, account and date.
  accountTypeList->setListIndex(0);
  fillBatchAccounts();
  fillBatchDates();
  fillBatchCheckRange();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TimeSheetGroupChecks::fillBatchDates() {
  dateList->Clear();
  try {
    auto payroll = qv::db::Database::open(files_.Payroll.toStdString());
    for (const auto& d : BatchCheckDates(*payroll)) dateList->AddItem(shortDate(d));
  } catch (const qv::db::DbError&) {
    return;  // no payroll database yet: nothing to offer
  }
  // The first date in the order BatchCheckDates returns them is chosen.
  if (dateList->ListCount() > 0) dateList->setListIndex(0);
}

void TimeSheetGroupChecks::fillBatchAccounts() {
  // Emptied before the file is opened, so that a failure leaves no account to choose and
  // cPrint_Click refuses to print.
  accountList->Clear();
  try {
    auto payroll = qv::db::Database::open(files_.Payroll.toStdString());
    for (const QString& a : BatchCheckAccounts(*payroll, accountTypeList->Text()))
      accountList->AddItem(a);
  } catch (const qv::db::DbError&) {
    return;
  }
  if (accountList->ListCount() > 0) accountList->setListIndex(0);
}

void TimeSheetGroupChecks::fillBatchCheckRange() {
  const auto date = qv::basic::parseDate(dateList->Text().toStdString());
  // With no date chosen, or none that can be read, both number lists stay as they are.
  if (!date) return;
  firstCheckList->Clear();
  lastCheckList->Clear();
  QStringList numbers;
  try {
    auto payroll = qv::db::Database::open(files_.Payroll.toStdString());
    numbers = BatchCheckNumbers(*payroll, accountTypeList->Text(), accountList->Text(), *date);
  } catch (const qv::db::DbError&) {
    return;
  }
  for (const QString& n : numbers) firstCheckList->AddItem(n);
  // The last-check list holds the same numbers backwards, so choosing entry 0 in both selects the
  // whole range: from 101, 102, 103 the first list offers 101 and the last list 103.
  for (auto it = numbers.crbegin(); it != numbers.crend(); ++it) lastCheckList->AddItem(*it);
  if (!numbers.isEmpty()) {
    firstCheckList->setListIndex(0);
    lastCheckList->setListIndex(0);
  }
}

void TimeSheetGroupChecks::showProgress(const QString& text) {
  progressBanner->setText(text);
  progressBanner->show();
  // The work runs inside the click handler, where the event loop does not get to paint, so the
  // banner is repainted at once.
  qv::forms::repaintNow(progressBanner);
}

void TimeSheetGroupChecks::cPrint_Click() {
  const struct {
    ComboBox* list;
    const char* message;
  } required[] = {
      {dateList, "You have to select a date before you can print checks."},
      {accountTypeList, "You Have To Select An Account Type Before You Can Print Checks."},
      {accountList, "You Have To Select An Account Before You Can Print Checks."},
      {firstCheckList, "You Have To Select The First Check Before You Can Print Checks."},
      {lastCheckList, "You Have To Select The Last Check Before You Can Print Checks."},
  };
  // The lists are tested in the order of the screen, and the first one without a choice gives its
  // message and ends the printing before anything is prepared.
  for (const auto& r : required) {
    if (r.list->ListIndex() < 0) {
      qv::forms::msgBox(QString::fromLatin1(r.message));
      return;
    }
  }
  BatchCheckChoice choice;
  // Relies on the date list holding only texts from shortDate, as fillBatchDates puts them there;
  // the test above has made sure that one is chosen.
  choice.Date = *qv::basic::parseDate(dateList->Text().toStdString());
  choice.AccountType = accountTypeList->Text();
  choice.Account = accountList->Text();
  choice.FirstCheck = firstCheckList->Text();
  choice.LastCheck = lastCheckList->Text();
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  showProgress(QStringLiteral("Starting Process"));
  BatchCheckResult result;
  try {
    result = RunBatchChecks(files_, choice, [this](const QString& t) { showProgress(t); });
  } catch (const qv::db::DbError& e) {
    // The banner and the pointer are put back before the message, so that the screen does not look
    // busy while the message waits for an answer.
    progressBanner->hide();
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::forms::msgBox(qv::shell::notSavedMessage(e, QStringLiteral("No check was printed.")));
    return;
  }
  showProgress(QStringLiteral("Finishing Process"));
  // The skipped checks are named before the report prints, and the printing then goes on.
  if (!result.Skipped.empty()) qv::forms::msgBox(BatchSkippedMessage(result.Skipped));
  reportControl->setReportFileName(qv::files::ProgramFolder::path() + QStringLiteral("/") +
                                   result.Template);
  reportControl->setDataFiles(0, result.DataFile);
  // The report control lives as long as the screen, so formulas 0 to 4 and the selection are
  // emptied for each run and nothing set earlier shapes this print.
  for (int slot = 0; slot < 5; ++slot) reportControl->setFormulas(slot, QString());
  reportControl->setSelectionFormula(QString());
  progressBanner->hide();
  // The checks go to the printer the printer set-up chose for the account: when it is not the
  // current one, the printer dialog opens with it chosen.
  const auto& printers = qv::shell::CompanyContext::current().Printers;
  const auto checkPrinter = qv::ledger::ChooseCheckPrinter(
      printers.CheckPrinterTable, printers.CheckPrinterCount, choice.Account);
  // No dialog opens when the account has no printer of its own or its printer is already the
  // current one. The pointer goes back to normal first, because the dialog waits for the user.
  if (checkPrinter && *checkPrinter != qv::print::Printers::currentName()) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::print::showPrinterDialog(*checkPrinter);
  }
  try {
    reportControl->PrintReport();
  } catch (const qv::report::ReportError& e) {
    qv::forms::msgBox(QStringLiteral("Error = ") + QString::number(e.number()) +
                      QStringLiteral(" - ") + QString::fromStdString(e.description()));
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TimeSheetGroupChecks::cExit_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  // As the menu is shown first, a window stays open while this screen unloads.
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// Closing the window counts as Exit, so the user gets back to the payroll menu either way.
void TimeSheetGroupChecks::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::payroll
