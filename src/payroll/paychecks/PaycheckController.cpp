#include "payroll/paychecks/PaycheckController.h"

#include <QRegularExpression>
#include <algorithm>

#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckRunReads.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/PayrollStartUp.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::db::Database;
using qv::db::DbError;
using qv::db::Value;

struct PaycheckController::Paths {
  QString company;
  std::string payroll, books, settings, tax, h2aHours;
};

namespace {

QString text(const Value& v) {
  return v.isNull() ? QString() : QString::fromStdString(v.toString());
}
double number(const Value& v) { return v.isNull() ? 0 : v.toDouble(); }
using qv::basic::FourPlaces;
using qv::basic::Money;
bool isBlankText(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }
std::string s8(const QString& t) { return t.toStdString(); }

std::optional<Date> readDate(const Value& v) {
  if (v.isNull()) return std::nullopt;
  auto d = qv::basic::parseDate(v.toString());
  if (d) return d->dateOnly();
  return std::nullopt;
}

// A date as the paycheck's boxes hold it, or six digits.
std::optional<Date> readEntry(const QString& t) {
  const QString trimmed = t.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() == 6 && !qv::basic::IsDate(s8(trimmed)))
    if (auto d = qv::basic::parseSixDigitDate(s8(trimmed))) return d;
  static const QRegularExpression shown(QStringLiteral(R"(^(\d{1,2}), (\d{1,2}), (\d{4})$)"));
  if (const auto m = shown.match(trimmed); m.hasMatch()) {
    const Date d =
        qv::basic::DateSerial(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (d.month == m.captured(1).toInt() && d.day == m.captured(2).toInt()) return d;
    return std::nullopt;
  }
  if (auto d = qv::basic::parseDate(s8(trimmed))) return d->dateOnly();
  return std::nullopt;
}

WageRates wagesOf(const WithholdingSnapshot& w) {
  return {w.HourlyRate, w.OT1, w.OT2, w.Salary, w.PerUnit};
}

const char* const kFigureLabels[] = {
    "Label6",  "Label7",  "Label8",  "Label9",  "Label10", "Label11", "Label12", "Label13",
    "Label14", "Label15", "Label16", "Label17", "Label18", "Label19", "Label20", "Label21",
    "Label22", "Label23", "Label24", "Label25", "Label26", "Label27", "Label28", "Label29",
    "Label30", "Label31", "Label32", "Label33", "Label34", "Label35", "Label36", "Label37",
    "Label38", "Label39", "Label41", "Label42"};

}  // namespace

PaycheckController::PaycheckController(Prompt prompt)
    : prompt_(std::move(prompt)), paths_(std::make_unique<Paths>()) {
  defaultCheckDate_ = Date::today();
  manualTax_.fill(QStringLiteral("0.00"));
  for (const char* label : kFigureLabels)
    figures_[QString::fromLatin1(label)] = QStringLiteral("0.00");
}

PaycheckController::~PaycheckController() = default;

void PaycheckController::tell(const QString& message) const {
  if (prompt_)
    prompt_(message, qv::forms::Buttons::Ok, qv::forms::Icon::None, QString(),
            qv::forms::DefaultButton::First);
}

std::shared_ptr<void> PaycheckController::showWait(const QString& text) const {
  return waitShown_ ? waitShown_(text) : nullptr;
}

qv::forms::Answer PaycheckController::ask(const QString& message, qv::forms::Buttons buttons,
                                          qv::forms::Icon icon, const QString& title,
                                          qv::forms::DefaultButton defaultButton) const {
  if (!prompt_) return qv::forms::Answer::No;
  return prompt_(message, buttons, icon, title, defaultButton);
}

QString PaycheckController::dateText(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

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
      QStringList items;
      for (auto rs = payroll->openRecordset(sql); !rs->EOF(); rs->MoveNext())
        items << text(rs->field(field));
      list = PickListOf(items);
    };
    fill(regularCodes_,
         "Select LaborCode from LaborCodes where TypeofPay = 'Regular Labor Code' and Active = "
         "True",
         "LaborCode");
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
    if (newest->EOF()) {
      lastPaySequence_ = 0;
      lastCashAccount_ = QStringLiteral(" ");
      lastCashEntity_ = QStringLiteral("Cash");
      defaultCheckDate_ = Date::today();
      lastCheckNumber_ = 0;
    } else {
      lastPaySequence_ = static_cast<long>(number(newest->field("Sequence")));
      defaultCheckDate_ = readDate(newest->field("Date")).value_or(Date::today());
      lastCashAccount_ = text(newest->field("CashAccount"));
      if (lastCashAccount_.isEmpty()) lastCashAccount_ = QStringLiteral(" ");
      lastCashEntity_ = text(newest->field("CashEntity"));
      if (lastCashEntity_.isEmpty()) lastCashEntity_ = QStringLiteral("Cash");
      lastCheckNumber_ = number(newest->field("Reference"));
    }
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

void PaycheckController::add() {
  newCheckMode_ = true;
  taxTableMissing_ = false;
  setCheckDate(dateText(defaultCheckDate_));
  clearPaycheck();
  dropEmployee();
  storedPosition_ = 0;
  setAccountType(lastCashEntity_);
  setPayFromGroup(lastCashAccount_);
  proposeCheckNumber();
  rowHours_[0] = {};
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("ERR");
}

void PaycheckController::cancel() {
  newCheckMode_ = false;
  taxTableMissing_ = false;
  dropEmployee();
  clearPaycheck();
  rowAmounts_[0] = {};
  rowHours_[0] = {};
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("0.00");
  overridden_ = false;
  storedPosition_ = 0;
}

// ---- the employee

void PaycheckController::dropEmployee() { employee_.reset(); }

QString PaycheckController::employeeCaption() const {
  if (!employee_) return QString();
  return QStringLiteral("Time Sheet Entry for ID ** ") + QString::number(employee_->ID) +
         QStringLiteral(" ** Name ** ") + employee_->FirstLast;
}

bool PaycheckController::chooseEmployee(long id) {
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

bool PaycheckController::chooseEmployeeByFirstLast(const QString& name) {
  if (isBlankText(name)) return false;
  auto payroll = Database::open(paths_->payroll);
  auto rs = payroll->openRecordset("Select ID from Employees where FirstLast = ?", {s8(name)});
  if (rs->EOF()) return false;
  return loadChosen(static_cast<long>(number(rs->field("ID"))));
}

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
  if (!e) return false;
  selectedEmployeeId_ = id;
  clearPaycheck();
  PaycheckEmployeeShown shown;
  shown.ID = id;
  shown.FirstLast = e->firstLast;
  shown.LastFirst = e->lastFirst;
  shown.Boxes = {QString::number(id), e->firstLast, e->address1, e->address2,
                 e->address3,         e->phone,     e->ssn,      e->ins};
  employee_ = shown;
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
  if (newCheckMode_) loadStandingLines(*e);
  return true;
}

void PaycheckController::loadStandingLines(const EmployeeRecord& e) {
  const QString payroll = QString::fromStdString(paths_->payroll);
  const LaborCodeLookup codes = [&](const QString& code) {
    return runReads_ ? runReads_->laborCode(payroll, code)
                     : PayrollCodes::loadLaborCode(payroll, code);
  };
  auto payLines = [&](PayLineTable& table, const std::vector<EmployeeWageLine>& standing) {
    PutStandingPayLines(table, standing, codes, [&](int row) {
      table.setCurrent(row, PayType);
      priceRow(table, row);
    });
  };
  payLines(regular_, e.regularLines());
  payLines(other_, e.otherPayLines());
  PutStandingDeductions(deductions_, e.deductions, [&](const QString& name) {
    return runReads_ ? runReads_->deduction(payroll, name)
                     : PayrollCodes::loadDeduction(payroll, name);
  });
}

// ---- dates

bool PaycheckController::setCheckDate(const QString& t, bool quiet) {
  const auto d = readEntry(t);
  if (!d) {
    if (!quiet) tell(QStringLiteral("You entered an invalid date."));
    return false;
  }
  checkDate_ = d;
  payrollYear_ = d->year;
  defaultCheckDate_ = *d;
  return true;
}

bool PaycheckController::setPeriodEndDate(const QString& t, bool quiet) {
  const auto d = readEntry(t);
  if (!d) {
    if (!quiet) tell(QStringLiteral("You entered an invalid date."));
    return false;
  }
  periodEnd_ = d;
  return true;
}

// ---- lines

PayLineTable& PaycheckController::lines(PayGrid grid) {
  return grid == PayGrid::Regular ? regular_ : grid == PayGrid::Other ? other_ : deductions_;
}
const PayLineTable& PaycheckController::lines(PayGrid grid) const {
  return grid == PayGrid::Regular ? regular_ : grid == PayGrid::Other ? other_ : deductions_;
}

void PaycheckController::clearPaycheck() {
  rowAmounts_.fill({});
  rowHours_.fill({});
  regular_.clear();
  other_.clear();
  deductions_.clear();
  manualTax_.fill(QStringLiteral("0.00"));
}

void PaycheckController::putLine(PayGrid grid, int row, const QStringList& cells) {
  PayLineTable& table = lines(grid);
  for (int c = 0; c < std::min<int>(static_cast<int>(cells.size()), table.cols()); ++c)
    table.setCell(row, c, cells[c]);
  table.setCurrent(row, 0);
}

void PaycheckController::priceRow(PayLineTable& table, int row) {
  const PricedPayLine priced = PriceRow(table, row, withholding_);
  if (!priced.Refusal.isEmpty()) {
    tell(priced.Refusal);
    return;
  }
  if (table.kind() != PayGrid::Regular) return;
  rowAmounts_[static_cast<size_t>(row)] = priced.Product;
  rowHours_[static_cast<size_t>(row)] = priced.Hours;
  showRegularTotals();
}

void PaycheckController::recomputeRegularRow(int row) { priceRow(regular_, row); }
void PaycheckController::recomputeOtherRow(int row) { priceRow(other_, row); }

void PaycheckController::showRegularTotals() {
  // Only the lines of the check on the screen count: not a stored check of the same date, and
  // not lines left over from an earlier employee (clearing the grids clears their records).
  const RegularPayTotals totals =
      RecountRegularRows(rowAmounts_, rowHours_, LineRate(minimumWageText_));
  totalRegularPay_ = totals.TotalRegularPay;
  ratePerHour_ = totals.RatePerHour;
  toMinimumWage_ = totals.ToMinimumWage;
}

void PaycheckController::pickPayType(PayGrid grid, int row, const QString& item) {
  PayLineTable& table = lines(grid);
  PickPayType(table, row, item);
  priceRow(table, row);
}

void PaycheckController::pickLaborCode(PayGrid grid, int row, const QString& item) {
  PayLineTable& table = lines(grid);
  std::optional<LaborCode> code;
  if (item != BlankItem())
    code = PayrollCodes::loadLaborCode(QString::fromStdString(paths_->payroll), item);
  PickLaborCode(table, row, item, code, wagesOf(withholding_));
  priceRow(table, row);
}

void PaycheckController::pickDeduction(int row, const QString& item) {
  std::optional<Deduction> deduction;
  if (item != BlankItem())
    deduction = PayrollCodes::loadDeduction(QString::fromStdString(paths_->payroll), item);
  PickDeduction(deductions_, row, item, deduction);
}

EditorTyping PaycheckController::typeIntoCell(PayGrid grid, int row, int col, const QString& t) {
  PayLineTable& table = lines(grid);
  EditorTyping typing = TypeIntoCell(table, row, col, t);
  if (typing.priceRow) priceRow(table, row);
  return typing;
}

bool PaycheckController::leaveCell(PayGrid grid, int row, int col) {
  PayLineTable& table = lines(grid);
  const CellLeaving leaving = LeaveCell(table, row, col);
  if (leaving.refusal.isEmpty()) return true;
  tell(leaving.refusal);
  if (leaving.priceRow) priceRow(table, row);
  return false;
}

QString PaycheckController::checkReference(int row, const QString& typed) {
  if (isBlankText(typed)) return typed;
  const QString cleaned = qv::shell::CleanEntryText(typed);
  regular_.setCell(row, PayReference, cleaned);
  auto payroll = Database::open(paths_->payroll);
  auto rs =
      payroll->openRecordset("Select Sequence from RegularPay where Reference = ?", {s8(cleaned)});
  if (!rs->EOF())
    tell(QStringLiteral("The reference you have used is used in a previous time sheet."));
  return cleaned;
}

bool PaycheckController::setMinimumWageText(const QString& t) {
  const qv::shell::RateReading wage = qv::shell::ReadTypedRate(t, QStringLiteral("Minimum Wage"));
  if (!wage) {
    tell(wage.refusal);
    return false;
  }
  minimumWageText_ = t;
  return true;
}

bool PaycheckController::storeMinimumWage(const QString& t) {
  const qv::shell::RateReading wage = qv::shell::ReadTypedRate(t, QStringLiteral("Minimum Wage"));
  if (!wage) {
    tell(wage.refusal + QStringLiteral("\rThe minimum wage was not stored."));
    return false;
  }
  auto tax = Database::open(paths_->tax);
  if (tax->execute("Update MinWage Set MinWage = ?", {Value(*wage.figure)}) == 0) {
    tell(QStringLiteral("The minimum wage could not be stored: MinWage holds no row."));
    return false;
  }
  return true;
}

// ---- check tab

void PaycheckController::putManualTax(ManualTax box, Money amount) {
  manualTax_[static_cast<size_t>(box)] = FormatAmount(amount);
}

bool PaycheckController::setManualTax(ManualTax box, const QString& t) {
  static const char* const names[] = {"Federal", "State",   "FICA", "Medicare",
                                      "Local 1", "Local 2", "EIC"};
  const qv::shell::AmountReading amount =
      qv::shell::ReadTypedAmount(t, QStringLiteral("Manual Tax Entry ") +
                                        QString::fromLatin1(names[static_cast<size_t>(box)]));
  if (!amount) {
    // The box keeps the amount it held; nothing is computed from a figure it cannot hold.
    tell(amount.refusal);
    return false;
  }
  putManualTax(box, *amount.figure);
  compute();
  return true;
}

QString PaycheckController::figure(const QString& label) const {
  if (const auto it = figures_.find(label); it != figures_.end()) return it->second;
  if (figuresComplete_) return QString();
  const QString shown = shownFigures_.caption(label.toStdString());
  if (!shown.isNull()) figures_.emplace(label, shown);
  return shown;
}

const std::map<QString, QString>& PaycheckController::figures() const {
  if (!figuresComplete_) {
    figures_ = shownFigures_.captions();
    figuresComplete_ = true;
  }
  return figures_;
}

PaycheckInput PaycheckController::computationInput() const {
  PaycheckInput input;
  input.Withholding = withholding_;
  // A row left blank since it was cleared is empty to the computation, and already shows the
  // blanks an empty row is reset to: it is not handed over.
  auto payLines = [](const PayLineTable& t, std::vector<PayLineInput>& out) {
    for (int r = 1; r < t.rows(); ++r) {
      if (t.blankRow(r)) continue;
      PayLineInput line;
      line.Row = r;
      line.Reference = t.cell(r, PayReference);
      line.PayType = t.cell(r, PayType);
      line.LaborCode = t.cell(r, PayLaborCode);
      line.Amount = t.value(r, PayAmount);
      line.Federal = !t.value(r, PayFederalFlag).isZero();
      line.State = !t.value(r, PayStateFlag).isZero();
      line.Fica = !t.value(r, PayFicaFlag).isZero();
      out.push_back(line);
    }
  };
  payLines(regular_, input.Regular);
  payLines(other_, input.Other);
  for (int r = 1; r < deductions_.rows(); ++r) {
    if (deductions_.blankRow(r)) continue;
    DeductionInput line;
    line.Row = r;
    line.Name = deductions_.cell(r, DeductionName);
    line.Amount = deductions_.value(r, DeductionAmount);
    line.Federal = !deductions_.value(r, DeductionFederalFlag).isZero();
    line.State = !deductions_.value(r, DeductionStateFlag).isZero();
    line.Fica = !deductions_.value(r, DeductionFicaFlag).isZero();
    input.Deductions.push_back(line);
  }
  auto manual = [&](ManualTax box) { return LineFigure(manualTax(box)); };
  input.Manual = {manual(ManualTax::Federal),  manual(ManualTax::State),  manual(ManualTax::Fica),
                  manual(ManualTax::Medicare), manual(ManualTax::Local1), manual(ManualTax::Local2),
                  manual(ManualTax::Eic)};
  if (checkDate_ && selectedEmployeeId_ != 0 && runReads_ && newCheckMode_) {
    input.Earlier = runReads_->yearToDate(selectedEmployeeId_, payrollYear_, *checkDate_);
  } else if (checkDate_ && selectedEmployeeId_ != 0) {
    // Inside a held transaction the attached payroll is the one that holds the run's checks.
    auto payroll = held_ ? std::shared_ptr<Database>() : Database::open(paths_->payroll);
    input.Earlier =
        YearToDateSums(held_ ? *held_ : *payroll, selectedEmployeeId_, payrollYear_, *checkDate_,
                       newCheckMode_ ? std::nullopt : std::optional<long>(paycheckSequence_));
  }
  return input;
}

PaycheckController::ComputeResult PaycheckController::compute() {
  ComputeResult result;
  if (!employee_) return result;
  PaycheckInput input;
  try {
    input = computationInput();
  } catch (const DbError& e) {
    // A cell or a stored paycheck of the year holding a figure past what an amount holds.
    result.Refused = true;
    result.Message = QStringLiteral("This paycheck can not be computed: ") +
                     QString::fromStdString(e.description());
    tell(result.Message);
    return result;
  }
  const PaycheckResult computed =
      ComputePaycheck(input, held_ ? heldTaxTables_ : TaxTablesOf(Database::open(paths_->tax)));
  for (int r : computed.BlankRegularRows) regular_.clearRow(r);
  for (int r : computed.BlankOtherRows) other_.clearRow(r);
  for (int r : computed.BlankDeductionRows) deductions_.clearRow(r);
  if (computed.Refused) {
    result.Refused = true;
    result.Message = computed.Message;
    result.Row = computed.Row;
    if (computed.Grid == PaycheckGrid::Regular) result.Tab = PaycheckTab::TimeSheet;
    if (computed.Grid == PaycheckGrid::Other) result.Tab = PaycheckTab::OtherPay;
    if (computed.Grid == PaycheckGrid::Deductions) result.Tab = PaycheckTab::Deductions;
    if (computed.Grid && computed.Row > 0)
      lines(computed.Grid == PaycheckGrid::Regular ? PayGrid::Regular
            : computed.Grid == PaycheckGrid::Other ? PayGrid::Other
                                                   : PayGrid::Deductions)
          .setCurrent(computed.Row, computed.Grid == PaycheckGrid::Deductions ? 0 : PayType);
    tell(result.Message);
    return result;
  }
  for (const QString& message : computed.MissingTableMessages) tell(message);
  // A missing table is told once: the check's copy of its name is blanked, so the computations
  // that follow skip it, and the check stays refused until it is started again.
  for (const LocalTax which : computed.MissingTables)
    (which == LocalTax::State    ? withholding_.StateTaxTable
     : which == LocalTax::Local1 ? withholding_.Local1Table
                                 : withholding_.Local2Table) = QStringLiteral(" ");
  taxTableMissing_ = taxTableMissing_ || computed.TaxTableMissing;
  stateTaxGroup_ = computed.StateTaxGroup;
  local1TaxGroup_ = computed.Local1TaxGroup;
  local2TaxGroup_ = computed.Local2TaxGroup;
  shownFigures_ = PaycheckResult();
  shownFigures_.Period = computed.Period;
  shownFigures_.Ytd = computed.Ytd;
  figures_.clear();
  figuresComplete_ = false;
  computedOnce_ = true;
  result.Done = true;
  return result;
}

// ---- tabs

void PaycheckController::sumRegularHours() {
  Money hours;
  for (int r = 1; r < regular_.rows(); ++r)
    if (!regular_.blankRow(r) && IsNumberText(regular_.cell(r, PayHours)))
      hours += regular_.value(r, PayHours);
  rowHours_[0] = hours;
  hoursWorked_ = FormatAmount(hours);
  if (!overridden_) hoursOffered_ = hoursWorked_;
  if (LineFigure(hoursWorked_) > LineFigure(hoursOffered_)) setOverridden(false);
}

PaycheckTab PaycheckController::enterTab(PaycheckTab tab) {
  if (tab == PaycheckTab::Employee) return tab;
  if (!checkDate_) {
    tell(QStringLiteral("You must have a date before you can continue"));
    return PaycheckTab::Employee;
  }
  if (!newCheckMode_ && employee_) {
    auto payroll = Database::open(paths_->payroll);
    auto rs = payroll->openRecordset(
        "Select Sequence from PayRecord where TheYear = ? and [Date] <= ? and EmployeeID = ?",
        {static_cast<long long>(payrollYear_), checkDate_->isoText(),
         static_cast<long long>(selectedEmployeeId_)});
    if (rs->EOF()) {
      tell(QStringLiteral("You must select a valid transaction date for this employee."));
      return PaycheckTab::Employee;
    }
  }
  if (tab != PaycheckTab::Check) return tab;
  const ComputeResult computed = compute();
  if (computed.Refused) return computed.Tab;
  sumRegularHours();
  if (visible_ && ratePerHour_ != QLatin1String("ERR") &&
      LineRate(minimumWageText_) > LineRate(ratePerHour_)) {
    const auto answer =
        ask(QStringLiteral("You do not meet minimum wage.  Do you want to make changes to meet "
                           "minimum wage?"),
            qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
            QStringLiteral("Minimum Wage Has Not Been Met"), qv::forms::DefaultButton::Second);
    if (answer == qv::forms::Answer::Yes) return PaycheckTab::TimeSheet;
  }
  return tab;
}

void PaycheckController::setHoursOffered(const QString& t) {
  const Money before = LineFigure(hoursOffered_);
  const Money offered = IsNumberText(t) ? LineFigure(t) : Money();
  hoursOffered_ = FormatAmount(offered);
  if (offered != before) overridden_ = true;
}

void PaycheckController::setOverridden(bool on) {
  overridden_ = on;
  if (!on) hoursOffered_ = hoursWorked_;
}

// ---- pay-from account and check number

QStringList PaycheckController::accountTypes() { return {PayFromCash, PayFromLiabilities}; }

void PaycheckController::setAccountType(const QString& type) {
  accountType_ = type.isEmpty() ? QStringLiteral(" ") : type;
  auto books = Database::open(paths_->books);
  payFromGroups_ = PayFromGroups(*books, accountType_);
  if (!payFromGroups_.contains(payFromGroup_)) payFromGroup_ = QStringLiteral(" ");
}

void PaycheckController::setPayFromGroup(const QString& group) {
  // A group the books do not hold for the account type is no choice.
  payFromGroup_ = payFromGroups_.contains(group) ? group : QStringLiteral(" ");
  if (!newCheckMode_) return;
  proposeCheckNumber();
}

void PaycheckController::proposeCheckNumber() {
  if (!newCheckMode_) return;
  if (isBlankText(payFromGroup_)) {
    checkNumber_ = QStringLiteral("1");
    lastCheckNumber_ = 0;
    return;
  }
  auto books = Database::open(paths_->books);
  auto payroll = Database::open(paths_->payroll);
  const double next = ProposedCheckNumber(*books, *payroll, accountType_, payFromGroup_);
  lastCheckNumber_ = next - 1;
  checkNumber_ = ProposedCheckNumberText(next);
  // The options of a new check follow the newest check paid from the group; a group no check
  // was paid from yet starts with neither.
  const auto newest = store_->newestOfGroup(payFromGroup_);
  printCheck_ = newest && newest->PrintCheck;
  postTransaction_ = newest && newest->posted();
}

void PaycheckController::leaveCheckNumber(const QString& typed) {
  const QString text =
      qv::basic::IsNumeric(typed.toStdString()) ? typed : ProposedCheckNumberText(lastCheckNumber_);
  lastCheckNumber_ = std::max(0.0, qv::basic::Val(text.toStdString()) - 1);
  checkNumber_ = CleanCheckNumber(text);
}

QString PaycheckController::accountBalance() const {
  auto books = Database::open(paths_->books);
  return QString::fromStdString(
      qv::basic::Format(PayFromBalance(*books, accountType_, payFromGroup_), "#0.00"));
}

// ---- update

qv::ledger::PostingContext PaycheckController::postingContext() const {
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  context.BusinessYearBegin = businessYearBegin_;
  context.BusinessYearEnd = businessYearEnd_;
  context.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  context.Prompt = prompt_;
  context.Reads = heldReads_.get();
  return context;
}

PaycheckRecord PaycheckController::recordToStore() const {
  PaycheckRecord r;
  r.Sequence = newCheckMode_ ? 0 : paycheckSequence_;
  r.Transaction = newCheckMode_ ? 0 : currentTransaction_;
  r.Reference = qv::shell::typedAmount(CleanCheckNumber(checkNumber_));
  r.Date = checkDate_;
  r.PayrollPeriodEndDate = periodEnd_;
  r.CashAccount = payFromGroup_;
  r.CashEntity = accountType_;
  // The figures of the last computation, as its captions show them.
  r.Figures = shownFigures_.Period;
  r.EmployeeID = selectedEmployeeId_;
  r.Withholding = withholding_;
  r.TheYear = payrollYear_;
  r.PrintCheck = printCheck_;
  auto payLines = [](const PayLineTable& t, std::vector<PayLine>& out) {
    for (int row = 1; row < t.rows(); ++row)
      if (t.inUse(row)) out.push_back(PayRowOf(t, row));
  };
  payLines(regular_, r.RegularPay);
  payLines(other_, r.OtherPay);
  for (int row = 1; row < deductions_.rows(); ++row)
    if (deductions_.inUse(row)) r.Deductions.push_back(DeductionRowOf(deductions_, row));
  if (h2aMode_)
    r.H2A = H2AHoursRow{LineFigure(hoursWorked_), LineFigure(hoursOffered_), overridden_};
  return r;
}

PaycheckController::UpdateResult PaycheckController::update() {
  UpdateResult result;
  auto refuse = [&](const QString& message, PaycheckTab tab = PaycheckTab::Check) {
    result.Message = message;
    result.Tab = tab;
    tell(message);
    return result;
  };
  if (taxTableMissing_)
    return refuse(QStringLiteral(
        "You can not Update this Paycheck until the Tax Table problem is corrected.  This can be "
        "done by adding the appropriate table, or removing the Table from the Employee Setup."));
  if (isBlankText(payFromGroup_))
    return refuse(QStringLiteral("You must choose a Cash or Liability Account before you Update"));
  if (!newCheckMode_ && storedPosition_ < 1)
    return refuse(QStringLiteral("You can not update because there is no record selected."));
  // The check number is the check's and its posting's reference: never a text read as 0.
  if (!qv::basic::IsNumeric(CleanCheckNumber(checkNumber_).toStdString()))
    return refuse(QStringLiteral("The check number must be a number."));
  if (!periodEnd_)
    return refuse(QStringLiteral(
                      "You must enter an ending date for the payroll period before you can update"),
                  PaycheckTab::Employee);
  // Nobody to pay, or no date to pay on: nothing to store.
  if (!employee_)
    return refuse(QStringLiteral("Choose the employee to pay before you Update."),
                  PaycheckTab::Employee);
  if (!checkDate_)
    return refuse(QStringLiteral("You must have a date before you can continue"),
                  PaycheckTab::Employee);
  auto outside = [&](const char* side, const qv::basic::Date& limit) {
    return ask(QStringLiteral("The Date you have entered is ") + QString::fromLatin1(side) +
                   QStringLiteral(" ") + dateText(limit) + QStringLiteral("\r") +
                   QStringLiteral("Do you want to save this transaction ?"),
               qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
               QStringLiteral("Date is outside current business year!"),
               qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
  };
  if (businessYearBegin_ && *checkDate_ < *businessYearBegin_ &&
      !outside("before", *businessYearBegin_))
    return result;
  if (businessYearEnd_ && *checkDate_ > *businessYearEnd_ && !outside("after", *businessYearEnd_))
    return result;
  // A cell still holding a text no figure is (typed, never left) refuses the check: its line
  // is neither dropped nor stored with another figure.
  for (const auto& [grid, tab] : {std::pair{PayGrid::Regular, PaycheckTab::TimeSheet},
                                  std::pair{PayGrid::Other, PaycheckTab::OtherPay},
                                  std::pair{PayGrid::Deductions, PaycheckTab::Deductions}})
    if (const QString why = GridRefusal(lines(grid)); !why.isEmpty()) return refuse(why, tab);
  // The figures stored are this computation's; a refused one stores nothing.
  const ComputeResult computed = compute();
  if (!computed.Done) {
    result.Message = computed.Message;
    result.Tab = computed.Tab;
    return result;
  }
  if (taxTableMissing_)
    return refuse(QStringLiteral(
        "You can not Update this Paycheck until the Tax Table problem is corrected.  This can be "
        "done by adding the appropriate table, or removing the Table from the Employee Setup."));
  const std::shared_ptr<void> wait = showWait(QStringLiteral("Updating.  Please Wait"));
  // The hours worked are the check's own, also when the check tab was never shown (the batch
  // posting drives the paycheck unseen).
  sumRegularHours();
  PaycheckSave save;
  save.Record = recordToStore();
  save.NewCheck = newCheckMode_;
  save.Post = newCheckMode_ ? postTransaction_ : currentTransaction_ > 0;
  save.Payee = {employee_->FirstLast, employee_->Boxes[2], employee_->Boxes[3],
                employee_->Boxes[4]};
  save.StateTaxGroup = stateTaxGroup_;
  if (runReads_) runReads_->storing(selectedEmployeeId_);
  const PaycheckSaveResult saved = held_ ? store_->saveWithin(*held_, save, postingContext())
                                         : store_->save(save, postingContext());
  auto& context = qv::shell::CompanyContext::current();
  context.LastTransactionNumber =
      std::max<long>(context.LastTransactionNumber, saved.LastTransactionNumber);
  if (!saved.Done) {
    result.Message = saved.Message;
    return result;
  }
  result.Stored = true;
  result.Sequence = saved.Sequence;
  result.Transaction = saved.Transaction;
  if (newCheckMode_) {
    lastPaySequence_ = std::max(lastPaySequence_, saved.Sequence);
    lastCheckNumber_ = save.Record.Reference;
    lastCashAccount_ = payFromGroup_;
    lastCashEntity_ = accountType_;
  }
  if (printCheck_ && checkPrinter_)
    if (const auto stored = store_->load(saved.Sequence)) checkPrinter_(*stored, saved);
  backToEntry();
  return result;
}

void PaycheckController::holdTransaction(Database* books) {
  held_ = books;
  heldTaxTables_ = books ? TaxTablesOf(Database::open(paths_->tax)) : TaxTableLookup();
  heldReads_ = books ? std::make_unique<qv::ledger::PostingReads>() : nullptr;
  runReads_ =
      books ? std::make_unique<PaycheckRunReads>(*books, Database::open(paths_->payroll)) : nullptr;
}

void PaycheckController::backToEntry() {
  dropEmployee();
  overridden_ = false;
  storedPosition_ = 0;
  if (newCheckMode_) {
    setCheckDate(dateText(defaultCheckDate_));
    clearPaycheck();
    checkNumber_ = ProposedCheckNumberText(lastCheckNumber_ + 1);
  }
}

// ---- stored paychecks

void PaycheckController::listStoredChecks() {
  storedChecks_.clear();
  storedPosition_ = 0;
  if (!employee_) return;
  storedChecks_ = store_->storedChecks(selectedEmployeeId_);
}

bool PaycheckController::loadStoredCheck(int position) {
  if (position < 1 || position > static_cast<int>(storedChecks_.size())) return false;
  const auto stored = store_->load(storedChecks_[static_cast<size_t>(position - 1)].Sequence);
  if (!stored) return false;
  taxTableMissing_ = false;
  clearPaycheck();
  storedPosition_ = position;
  paycheckSequence_ = stored->Sequence;
  currentTransaction_ = stored->Transaction;
  checkNumber_ = CheckNumberText(stored->Reference);
  checkDate_ = stored->Date;
  payrollYear_ = static_cast<int>(stored->TheYear);
  periodEnd_ = stored->PayrollPeriodEndDate;
  accountType_ = stored->CashEntity.isEmpty() ? PayFromCash : stored->CashEntity;
  {
    auto books = Database::open(paths_->books);
    payFromGroups_ = PayFromGroups(*books, accountType_);
  }
  payFromGroup_ = stored->CashAccount;
  putManualTax(ManualTax::Eic, stored->Figures.EICTotal);
  putManualTax(ManualTax::Federal, stored->Figures.FedTax);
  putManualTax(ManualTax::State, stored->Figures.StateTax);
  putManualTax(ManualTax::Fica, stored->Figures.FICA);
  putManualTax(ManualTax::Medicare, stored->Figures.Medicare);
  putManualTax(ManualTax::Local1, stored->Figures.Local1);
  putManualTax(ManualTax::Local2, stored->Figures.Local2);
  withholding_ = stored->Withholding;
  printCheck_ = stored->PrintCheck;
  postTransaction_ = stored->posted();
  // Shown as the boxes show them: the rate to four places, the rest to cents.
  const CellNumber payShown = [](int column, FourPlaces v) {
    return column == PayRate ? FormatRate(v) : FormatAmount(v.to<2>());
  };
  const CellNumber deductionShown = [](int, FourPlaces v) { return FormatAmount(v.to<2>()); };
  auto payLines = [&](PayLineTable& t, const std::vector<PayLine>& lines) {
    int row = 0;
    for (const PayLine& line : lines) {
      if (++row >= t.rows()) break;
      PutPayRow(t, row, line, payShown);
      t.setCurrent(row, 0);
    }
  };
  payLines(regular_, stored->RegularPay);
  recomputeRegularRow(regular_.currentRow());
  payLines(other_, stored->OtherPay);
  int row = 0;
  for (const DeductionLine& line : stored->Deductions) {
    if (++row >= deductions_.rows()) break;
    PutDeductionRow(deductions_, row, line, deductionShown);
  }
  overridden_ = false;
  hoursWorked_ = hoursOffered_ = QStringLiteral("0.00");
  if (stored->H2A) {
    overridden_ = stored->H2A->Overridden;
    hoursOffered_ = FormatAmount(stored->H2A->HoursOffered);
    hoursWorked_ = FormatAmount(stored->H2A->HoursWorked);
  }
  compute();
  return true;
}

bool PaycheckController::deleteStoredCheck() {
  if (newCheckMode_ || storedPosition_ < 1) {
    tell(QStringLiteral("You can not delete because there is no record selected."));
    return false;
  }
  if (ask(QStringLiteral("Do you want to delete this transaction ?"), qv::forms::Buttons::YesNo,
          qv::forms::Icon::Critical, QStringLiteral("Deleting is PERMANENT!"),
          qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return false;
  std::shared_ptr<void> wait = showWait(QStringLiteral("Deleting.  Please Wait."));
  // A refusal is told with the wait window closed.
  qv::ledger::PostingContext context = postingContext();
  context.Prompt = [&wait, this](const QString& text, qv::forms::Buttons buttons,
                                 qv::forms::Icon icon, const QString& title,
                                 qv::forms::DefaultButton defaultButton) {
    wait.reset();
    return ask(text, buttons, icon, title, defaultButton);
  };
  if (runReads_) runReads_->storing(selectedEmployeeId_);
  const PaycheckDeleteResult removed = store_->remove(paycheckSequence_, context);
  qv::shell::CompanyContext::current().LastTransactionNumber =
      removed.Done ? static_cast<int>(removed.LastTransactionNumber)
                   : qv::shell::CompanyContext::current().LastTransactionNumber;
  storedPosition_ = 0;
  overridden_ = false;
  taxTableMissing_ = false;
  return removed.Done;
}

}  // namespace qv::payroll
