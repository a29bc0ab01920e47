/*
 * Keeps the state behind paycheck entry and moves it between start-up, a new check and no check.
 * Start-up has to succeed first: it fixes the database paths, reads the defaults and pick lists,
 * and creates the store last. Adding or cancelling then resets the lines, figures and employee
 * together. Each way of choosing an employee ends in one loader, which replaces the withholding
 * snapshot and, for a new check only, puts in the employee's standing pay and deduction lines.
 * Run-wide reads, when present, stand in for single database lookups there.
 */
#include "payroll/paychecks/PaycheckController.h"

#include <algorithm>

#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/PaycheckControllerShared.h"
#include "payroll/paychecks/PaycheckRunReads.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/PayrollStartUp.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/CompanyContext.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::FourPlaces;
using qv::db::Database;
using qv::db::DbError;
using namespace controller;

namespace {

// The same set of names that PaycheckResult::captions() fills, so each caption has a text before
// the first computation. Label40 is in neither list; a caption added to one belongs in the other
// too.
const char* const kFigureLabels[] = {
    "Label6",  "Label7",  "Label8",  "Label9",  "Label10", "Label11", "Label12", "Label13",
    "Label14", "Label15", "Label16", "Label17", "Label18", "Label19", "Label20", "Label21",
    "Label22", "Label23", "Label24", "Label25", "Label26", "Label27", "Label28", "Label29",
    "Label30", "Label31", "Label32", "Label33", "Label34", "Label35", "Label36", "Label37",
    "Label38", "Label39", "Label41", "Label42"};

}  // namespace

// Opens no database: paths_ is allocated but empty, and store_ is not created until startUp gets
// through.
PaycheckController::PaycheckController(Prompt prompt)
    : prompt_(std::move(prompt)), paths_(std::make_unique<Paths>()) {
  defaultCheckDate_ = Date::today();
  manualTax_.fill(QStringLiteral("0.00"));
  for (const char* label : kFigureLabels)
    figures_[QString::fromLatin1(label)] = QStringLiteral("0.00");
}

PaycheckController::~PaycheckController() = default;

// Without a prompt the message is dropped and the caller goes on as if it had been shown, so an
// outcome that matters must also be in the return value.
void PaycheckController::tell(const QString& message) const {
  if (prompt_)
    prompt_(message, qv::forms::Buttons::Ok, qv::forms::Icon::None, QString(),
            qv::forms::DefaultButton::First);
}

// The handle is null when no wait display is set, so callers must not depend on having one.
std::shared_ptr<void> PaycheckController::showWait(const QString& text) const {
  return waitShown_ ? waitShown_(text) : nullptr;
}

qv::forms::Answer PaycheckController::ask(const QString& message, qv::forms::Buttons buttons,
                                          qv::forms::Icon icon, const QString& title,
                                          qv::forms::DefaultButton defaultButton) const {
  // With nobody to ask, the answer is No: a question that was never shown must not count as
  // consent.
  if (!prompt_) return qv::forms::Answer::No;
  return prompt_(message, buttons, icon, title, defaultButton);
}

QString PaycheckController::dateText(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

// Returns false, after telling why, when the company or its databases cannot be read. Missing
// single settings (printer lines, business year, minimum wage) only warn and get a fallback.
// Members set before a failure keep their new values, so only a true result means the controller
// is ready.
bool PaycheckController::startUp() {
  auto& context = qv::shell::CompanyContext::current();
  try {
    if (!context.hasCompany()) {
      tell(
          QStringLiteral("You will have to set up a company before you can enter any "
                         "transactions"));
      return false;
    }
    context.requireSafeFolder();
  } catch (const DbError& e) {
    // 3021 is the database engine's "no current record": here the row naming the current company
    // is absent, which the user can mend by choosing one. Other errors show their own description.
    if (e.number() == 3021) {
      tell(
          QStringLiteral("The current company is not recorded: QvLast.MDB holds no row in "
                         "[Last Path]. Choose a company with Change Company first."));
    } else {
      tell(QStringLiteral("The current company cannot be read: ") +
           QString::fromStdString(e.description()));
    }
    return false;
  }
  // Later lookups open their databases from these stored paths, so a change of company takes
  // effect here only through another start-up.
  paths_->company = context.company();
  paths_->books = s8(context.booksPath());
  paths_->settings = s8(context.settingsPath());
  paths_->payroll = s8(context.payrollPath());
  paths_->tax = s8(PayrollFiles::taxDatabase());
  paths_->h2aHours = s8(PayrollPaths::of(paths_->company).h2aHoursDb);
  h2aMode_ = context.H2AMode;

  try {
    // Extra check lines for the printed check.
    {
      auto lines =
          Database::open(s8(PayrollFiles::programFile(QStringLiteral("PrinterLines.MDB"))));
      auto rs = lines->openRecordset("Select * from PrinterLines");
      if (rs->EOF()) {
        tell(
            QStringLiteral("The number of extra check lines is missing (PrinterLines.MDB holds "
                           "no row); checks are printed without extra lines until it is set "
                           "in Printer Setup."));
        checkPrinterLines_ = 0;
      } else {
        checkPrinterLines_ = static_cast<int>(number(rs->field("PrinterLines")));
      }
    }
    auto payroll = Database::open(paths_->payroll);
    // The field an older pay record lacks lands with a start-up that goes through.
    qv::db::TransactionGuard upgrade(*payroll);
    // The field must exist before the newest pay record is read further down, because that read
    // asks for CashEntity by name.
    if (!payroll->hasField("PayRecord", "CashEntity")) {
      qv::db::FieldInfo f;
      f.name = "CashEntity";
      f.size = 30;
      payroll->addField("PayRecord", f);
    }
    businessYearBegin_ = context.businessYearBegin();
    businessYearEnd_ = context.businessYearEnd();
    if (!businessYearBegin_ || !businessYearEnd_)
      tell(
          QStringLiteral("The company's business year is missing (BusinessYear holds no row); "
                         "paychecks are not checked against it until it is set."));
    {
      auto tax = Database::open(paths_->tax);
      auto rs = tax->openRecordset("Select * from MinWage");
      if (rs->EOF()) {
        tell(
            QStringLiteral("The minimum wage is missing (MinWage holds no row); the "
                           "minimum-wage check uses 0 until it is typed."));
        minimumWageText_ = FormatRate(FourPlaces());
      } else if (const auto wage = FourPlaces::fromDouble(number(rs->field("MinWage")))) {
        // fromDouble gives no value for a figure outside the range of the four-place type. Each of
        // the three branches sets the text, so no wage from an earlier start-up remains.
        minimumWageText_ = FormatRate(*wage);
      } else {
        tell(
            QStringLiteral("The stored minimum wage is too large to be kept to the cent; the "
                           "minimum-wage check uses 0 until a minimum wage is typed."));
        minimumWageText_ = FormatRate(FourPlaces());
      }
    }
    // The pick lists and the pickers.
    auto fill = [&](QStringList& list, const char* sql, const char* field) {
      // Collected in a local list and then assigned, so starting up again replaces the pick list
      // instead of adding to it.
      QStringList items;
      for (auto rs = payroll->openRecordset(sql); !rs->EOF(); rs->MoveNext())
        items << text(rs->field(field));
      list = PickListOf(items);
    };
    fill(regularCodes_,
         "Select LaborCode from LaborCodes where TypeofPay = 'Regular Labor Code' and Active = "
         "True",
         "LaborCode");
    // In SQL a comparison with Null is not true, so without the "Is Null" test an active code with
    // no TypeofPay would appear in neither list.
    fill(otherCodes_,
         "Select LaborCode from LaborCodes where (TypeofPay <> 'Regular Labor Code' or TypeofPay "
         "Is Null) and Active = True",
         "LaborCode");
    fill(deductionNames_, "Select DeductionName from DefaultDeductions where Active = True",
         "DeductionName");
    activeEmployees_.clear();
    for (auto rs = payroll->openRecordset(
             "Select ID, FirstLast, LastFirst from Employees where Active = True");
         !rs->EOF(); rs->MoveNext())
      activeEmployees_.push_back({static_cast<long>(number(rs->field("ID"))),
                                  text(rs->field("FirstLast")), text(rs->field("LastFirst"))});
    // The newest paycheck gives a new one its defaults.
    auto newest = payroll->openRecordset("Select * from PayRecord Order By Sequence Desc");
    // Newest means the highest Sequence, not the latest date: if check 41 is dated after check 42,
    // the defaults still come from 42.
    if (newest->EOF()) {
      lastPaySequence_ = 0;
      lastCashAccount_ = QStringLiteral(" ");
      lastCashEntity_ = QStringLiteral("Cash");
      defaultCheckDate_ = Date::today();
      lastCheckNumber_ = 0;
    } else {
      lastPaySequence_ = static_cast<long>(number(newest->field("Sequence")));
      // A date that cannot be read gives today instead of failing the start-up.
      defaultCheckDate_ = readDate(newest->field("Date")).value_or(Date::today());
      lastCashAccount_ = text(newest->field("CashAccount"));
      // No account is kept as one space, the same value the branch for an empty PayRecord sets, so
      // both cases look alike to later code.
      if (lastCashAccount_.isEmpty()) lastCashAccount_ = QStringLiteral(" ");
      lastCashEntity_ = text(newest->field("CashEntity"));
      if (lastCashEntity_.isEmpty()) lastCashEntity_ = QStringLiteral("Cash");
      lastCheckNumber_ = number(newest->field("Reference"));
    }
    // Releases the cursor on PayRecord before the transaction that may have altered that table is
    // committed.
    newest.reset();
    upgrade.commit();
  } catch (const DbError& e) {
    tell(QStringLiteral("The payroll databases of ") + paths_->company +
         QStringLiteral(" could not be opened: ") + QString::fromStdString(e.description()));
    return false;
  }
  store_ = std::make_unique<PaycheckStore>(PaycheckStore::filesOf(paths_->company, h2aMode_));
  newCheckMode_ = false;
  taxTableMissing_ = false;
  clearPaycheck();
  return true;
}

// ---- modes

void PaycheckController::clearLines() {
  clearPaycheck();
  // The accounts and flags of the lines before go too: none is this paycheck's.
  for (PayLineTable* table : {&regular_, &other_, &deductions_}) table->emptyHiddenColumns();
}

// The common reset of add() and cancel(). figures_ ends up empty here, not filled with "0.00" as
// after construction, so a reader must cope with an absent label.
void PaycheckController::clearToNewRecord() {
  dropEmployee();
  clearLines();
  storedPosition_ = 0;
  overridden_ = false;
  hoursWorked_ = hoursOffered_ = QStringLiteral("0.00");
  // The figures of no check: those of the check before are not this one's.
  shownFigures_ = PaycheckResult();
  figures_.clear();
  figuresComplete_ = true;
}

void PaycheckController::add() {
  // Set before any employee can be chosen, since loadChosen reads this flag to decide whether
  // standing lines are put in.
  newCheckMode_ = true;
  taxTableMissing_ = false;
  setCheckDate(dateText(defaultCheckDate_));
  clearToNewRecord();
  setAccountType(lastCashEntity_);
  setPayFromGroup(lastCashAccount_);
  proposeCheckNumber();
  rowHours_[0] = {};
  // These texts hold ERR for a new check but "0.00" after cancel(), so they cannot be assumed to
  // parse as numbers.
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("ERR");
}

void PaycheckController::cancel() {
  newCheckMode_ = false;
  taxTableMissing_ = false;
  clearToNewRecord();
  rowAmounts_[0] = {};
  rowHours_[0] = {};
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("0.00");
}

// ---- the employee

void PaycheckController::dropEmployee() { employee_.reset(); }

QString PaycheckController::employeeCaption() const {
  if (!employee_) return QString();
  return QStringLiteral("Time Sheet Entry for ID ** ") + QString::number(employee_->ID) +
         QStringLiteral(" ** Name ** ") + employee_->FirstLast;
}

bool PaycheckController::chooseEmployee(long id) {
  // Looks in the list of active employees held in memory, not in the database. An ID not found
  // there also drops the employee selected before, so a wrong entry cannot leave the former one in
  // place.
  const auto found = std::find_if(activeEmployees_.begin(), activeEmployees_.end(),
                                  [id](const EmployeeItem& e) { return e.ID == id; });
  if (found == activeEmployees_.end()) {
    dropEmployee();
    tell(QStringLiteral("There is no active employee with the ID ") + QString::number(id) +
         QStringLiteral("; no employee is selected."));
    return false;
  }
  return loadChosen(id);
}

// Blank text returns false silently and keeps the present employee, while text that is no whole
// number drops it with a message: " 12 " chooses 12, "12a" selects nobody.
bool PaycheckController::chooseEmployeeTyped(const QString& typed) {
  if (isBlankText(typed)) return false;
  bool ok = false;
  const long id = typed.trimmed().toLong(&ok);
  if (!ok) {
    dropEmployee();
    tell(QStringLiteral("An employee ID is a whole number; no employee is selected."));
    return false;
  }
  return chooseEmployee(id);
}

// Unlike the choice by ID, this queries Employees directly, without an Active condition, and takes
// the first row when several share the name. No match returns false without a message and keeps
// the present employee. The name is bound as a parameter, so an apostrophe in it needs no quoting.
bool PaycheckController::chooseEmployeeByFirstLast(const QString& name) {
  if (isBlankText(name)) return false;
  auto payroll = Database::open(paths_->payroll);
  auto rs = payroll->openRecordset("Select ID from Employees where FirstLast = ?", {s8(name)});
  if (rs->EOF()) return false;
  return loadChosen(static_cast<long>(number(rs->field("ID"))));
}

// Works like chooseEmployeeByFirstLast, matching the LastFirst field instead.
bool PaycheckController::chooseEmployeeByLastFirst(const QString& name) {
  if (isBlankText(name)) return false;
  auto payroll = Database::open(paths_->payroll);
  auto rs = payroll->openRecordset("Select ID from Employees where LastFirst = ?", {s8(name)});
  if (rs->EOF()) return false;
  return loadChosen(static_cast<long>(number(rs->field("ID"))));
}

bool PaycheckController::loadChosen(long id) {
  const auto e = runReads_ ? runReads_->employee(id)
                           : EmployeeRecord::load(QString::fromStdString(paths_->payroll), id);
  // Leaves before anything is changed, so a failed load keeps the previous employee, lines and
  // withholding values intact.
  if (!e) return false;
  selectedEmployeeId_ = id;
  // Must come before the standing lines are put in below, or it would wipe them.
  clearLines();
  PaycheckEmployeeShown shown;
  shown.ID = id;
  shown.FirstLast = e->firstLast;
  shown.LastFirst = e->lastFirst;
  shown.Boxes = {QString::number(id), e->firstLast, e->address1, e->address2,
                 e->address3,         e->phone,     e->ssn,      e->ins};
  employee_ = shown;
  // Built from a fresh snapshot and assigned whole, so a value not copied here has its default and
  // never the previous employee's.
  WithholdingSnapshot w;
  w.FedStatus = e->fedStatus;
  w.FedAllow = e->fedAllow;
  w.FedAdd = e->fedAdd;
  w.ExemptFICA = e->exemptFica;
  w.EIC = e->eic;
  w.PayCycle = e->payCycle;
  w.HourlyRate = e->hourlyRate;
  w.OT1 = e->ot1;
  w.OT2 = e->ot2;
  w.Salary = e->salary;
  w.PerUnit = e->perUnit;
  w.StateTaxTable = e->stateTaxTable;
  w.StateAllow = e->stateAllow;
  w.StateAdd = e->stateAdd;
  w.Local1Table = e->local1TaxTable;
  w.Local1Allow = e->local1Allow;
  w.Local1Add = e->local1Add;
  w.Local2Table = e->local2TaxTable;
  w.Local2Allow = e->local2Allow;
  w.Local2Add = e->local2Add;
  withholding_ = w;
  // Outside new-check mode the lines stay cleared after the choice.
  if (newCheckMode_) loadStandingLines(*e);
  return true;
}

void PaycheckController::loadStandingLines(const EmployeeRecord& e) {
  const QString payroll = QString::fromStdString(paths_->payroll);
  // One lookup serves both pay tables. During a run it asks the run's reads; otherwise it loads
  // the code from the payroll database.
  const LaborCodeLookup codes = [&](const QString& code) {
    return runReads_ ? runReads_->laborCode(payroll, code)
                     : PayrollCodes::loadLaborCode(payroll, code);
  };
  auto payLines = [&](PayLineTable& table, const std::vector<EmployeeWageLine>& standing) {
    PutStandingPayLines(table, standing, codes, [&](int row) {
      // The row is made current at its pay type before it is priced, for each standing row in
      // turn, so the table's current cell moves as the lines are put in.
      table.setCurrent(row, PayType);
      priceRow(table, row);
    });
  };
  payLines(regular_, e.regularLines());
  payLines(other_, e.otherPayLines());
  // Deductions take only a lookup by name and no pricing step, unlike the pay lines above.
  PutStandingDeductions(deductions_, e.deductions, [&](const QString& name) {
    return runReads_ ? runReads_->deduction(payroll, name)
                     : PayrollCodes::loadDeduction(payroll, name);
  });
}

}  // namespace qv::payroll
