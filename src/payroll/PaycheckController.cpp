#include "payroll/PaycheckController.h"

#include <QRegularExpression>
#include <algorithm>

#include "payroll/PayrollFiles.h"
#include "payroll/PayrollStartUp.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"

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
bool isBlankText(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }
std::string s8(const QString& t) { return t.toStdString(); }
double valOf(const QString& t) { return qv::basic::Val(t.toStdString()); }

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

// The rate rule of a pay line: default rate by pay type, rate to four places, hours and units
// to cents, amount = rate x hours or units. Returns the unrounded amount and the hours shown.
std::pair<double, double> PriceLine(PayLineTable& t, int row, const WageRates& r) {
  if (t.cell(row, PayType) == BlankItem()) {
    t.setCell(row, PayLaborCode, QStringLiteral(" "));
    t.setCell(row, PayType, QStringLiteral(" "));
  }
  const QString type = t.cell(row, PayType);
  const bool byHours = type == QLatin1String("Hourly") || type == QLatin1String("Overtime 1") ||
                       type == QLatin1String("Overtime 2");
  const bool byUnits = type == QLatin1String("Bonus") || type == QLatin1String("Payment In Kind") ||
                       type == QLatin1String("Payment in Kind") ||
                       type == QLatin1String("Per Unit") || type == QLatin1String("Salary");
  const bool listed = byHours || byUnits;
  if (!IsNumberText(t.cell(row, PayRate)) || !listed) t.setCell(row, PayRate, QStringLiteral("0"));
  if (valOf(t.cell(row, PayRate)) == 0) {
    std::optional<double> rate;
    if (type == QLatin1String("Hourly")) rate = r.HourlyRate;
    if (type == QLatin1String("Overtime 1")) rate = r.HourlyRate * r.OT1;
    if (type == QLatin1String("Overtime 2")) rate = r.HourlyRate * r.OT2;
    if (type == QLatin1String("Per Unit")) rate = r.PerUnit;
    if (type == QLatin1String("Salary")) rate = r.Salary;
    if (rate) t.setCell(row, PayRate, QString::number(*rate, 'g', 15));
  }
  const double rate = qv::shell::RoundFourPlaces(t.cell(row, PayRate));
  t.setCell(row, PayRate, FormatAmount(rate, 4));
  auto quantity = [&](int col) {
    if (!IsNumberText(t.cell(row, col))) t.setCell(row, col, QStringLiteral("0"));
    if (!listed) t.setCell(row, col, QStringLiteral("0.00"));
    const double q = qv::shell::RoundCents(t.cell(row, col));
    t.setCell(row, col, FormatAmount(q));
    return q;
  };
  const double hours = quantity(PayHours);
  const double units = quantity(PayUnits);
  const double product = listed ? (byUnits ? units * rate : hours * rate) : 0;
  t.setCell(row, PayAmount, FormatAmount(qv::shell::RoundCents(QString::number(product, 'g', 17))));
  return {product, hours};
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
        minimumWageText_ = FormatAmount(0, 4);
      } else {
        minimumWageText_ = FormatAmount(number(rs->field("MinWage")), 4);
      }
    }
    // The pick lists and the pickers.
    auto fill = [&](QStringList& list, const char* sql, const char* field) {
      list = {BlankItem()};
      QStringList items;
      for (auto rs = payroll->openRecordset(sql); !rs->EOF(); rs->MoveNext())
        items << text(rs->field(field));
      std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
      });
      list += items;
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
  rowHours_[0] = 0;
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("ERR");
}

void PaycheckController::cancel() {
  newCheckMode_ = false;
  taxTableMissing_ = false;
  dropEmployee();
  clearPaycheck();
  rowAmounts_[0] = 0;
  rowHours_[0] = 0;
  totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("0.00");
  overridden_ = false;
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
  auto payroll = Database::open(paths_->payroll);
  auto rs =
      payroll->openRecordset("Select * from Employees where ID = ?", {static_cast<long long>(id)});
  if (rs->EOF()) return false;
  selectedEmployeeId_ = id;
  clearPaycheck();
  PaycheckEmployeeShown shown;
  shown.ID = id;
  shown.FirstLast = text(rs->field("FirstLast"));
  shown.LastFirst = text(rs->field("LastFirst"));
  shown.Boxes = {QString::number(id),         shown.FirstLast,
                 text(rs->field("address1")), text(rs->field("Address2")),
                 text(rs->field("Address3")), text(rs->field("Phone")),
                 text(rs->field("SSN")),      text(rs->field("INS"))};
  employee_ = shown;
  PaycheckWithholdingValues w;
  w.FedStatus = static_cast<int>(number(rs->field("FedStatus")));
  w.FedAllow = number(rs->field("FedAllow"));
  w.FedAdd = number(rs->field("FedAdd"));
  w.ExemptFICA = rs->field("ExemptFICA").toBool();
  w.EIC = static_cast<int>(number(rs->field("EIC")));
  w.PayCycle = static_cast<int>(number(rs->field("PayCycle")));
  if (w.PayCycle == 0) w.PayCycle = 52;
  w.HourlyRate = number(rs->field("HourlyRate"));
  w.OT1 = number(rs->field("OT1"));
  w.OT2 = number(rs->field("OT2"));
  w.Salary = number(rs->field("Salary"));
  w.PerUnit = number(rs->field("PerUnit"));
  w.StateTaxTable = text(rs->field("StateTaxTable"));
  w.StateAllow = number(rs->field("StateAllow"));
  w.StateAdd = number(rs->field("StateAdd"));
  w.Local1Table = text(rs->field("Local1TaxTable"));
  w.Local1Allow = number(rs->field("Local1Allow"));
  w.Local1Add = number(rs->field("Local1Add"));
  w.Local2Table = text(rs->field("Local2TaxTable"));
  w.Local2Allow = number(rs->field("Local2Allow"));
  w.Local2Add = number(rs->field("Local2Add"));
  withholding_ = w;
  if (newCheckMode_) loadStandingLines();
  return true;
}

void PaycheckController::loadStandingLines() {
  auto payroll = Database::open(paths_->payroll);
  const Value id = static_cast<long long>(selectedEmployeeId_);
  auto payLines = [&](PayLineTable& table, const char* sql) {
    int n = 0;
    for (auto rs = payroll->openRecordset(sql, {id}); !rs->EOF() && n + 1 < table.rows();
         rs->MoveNext()) {
      const int row = ++n;
      const QString code = text(rs->field("LaborCode"));
      table.setCell(row, PayType, text(rs->field("Type")));
      table.setCell(row, PayLaborCode, code);
      if (const auto lc =
              PayrollCodes::loadLaborCode(QString::fromStdString(paths_->payroll), code)) {
        table.setCell(row, PayEntity, lc->key.entity);
        table.setCell(row, PayAccount, lc->key.account);
        table.setCell(row, PayEnterprise, lc->key.enterprise);
        table.setCell(row, PayGroup, lc->key.group);
        table.setCell(row, PayFederalFlag,
                      lc->excludeFederal ? QStringLiteral("0") : QStringLiteral("1"));
        table.setCell(row, PayStateFlag,
                      lc->excludeState ? QStringLiteral("0") : QStringLiteral("1"));
        table.setCell(row, PayFicaFlag,
                      lc->excludeFica ? QStringLiteral("0") : QStringLiteral("1"));
      } else {
        // A code the table lost posts nowhere and counts into every base until it is fixed.
        for (int c = PayEntity; c <= PayGroup; ++c) table.setCell(row, c, QStringLiteral(" "));
        for (int c = PayFederalFlag; c <= PayFicaFlag; ++c)
          table.setCell(row, c, QStringLiteral("1"));
      }
      table.setCell(row, PayRate, FormatAmount(number(rs->field("Rate"))));
      table.setCell(row, PayHours, FormatAmount(number(rs->field("Hours"))));
      table.setCell(row, PayUnits, FormatAmount(number(rs->field("Units"))));
      priceRow(table, row);
    }
  };
  payLines(regular_,
           "Select * from EmployeeTS where ID = ? and typeofpay = 'Regular Labor Code' Order By "
           "LineNum");
  payLines(other_,
           "Select * from EmployeeTS where ID = ? and (typeofpay <> 'Regular Labor Code' or "
           "typeofpay Is Null) Order By LineNum");
  int n = 0;
  for (auto rs = payroll->openRecordset(
           "Select * from EmployeeDeductions where ID = ? Order By LineNum", {id});
       !rs->EOF() && n + 1 < deductions_.rows(); rs->MoveNext()) {
    const int row = ++n;
    const QString name = text(rs->field("Type"));
    deductions_.setCell(row, DeductionName, name);
    if (const auto d = PayrollCodes::loadDeduction(QString::fromStdString(paths_->payroll), name)) {
      deductions_.setCell(row, DeductionEntity, d->key.entity);
      deductions_.setCell(row, DeductionAccount, d->key.account);
      deductions_.setCell(row, DeductionEnterprise, d->key.enterprise);
      deductions_.setCell(row, DeductionGroup, d->key.group);
      deductions_.setCell(row, DeductionFederalFlag,
                          d->exemptFederal ? QStringLiteral("1") : QStringLiteral("0"));
      deductions_.setCell(row, DeductionStateFlag,
                          d->exemptState ? QStringLiteral("1") : QStringLiteral("0"));
      deductions_.setCell(row, DeductionFicaFlag,
                          d->exemptFica ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
      for (int c = DeductionEntity; c <= DeductionGroup; ++c)
        deductions_.setCell(row, c, QStringLiteral(" "));
      for (int c = DeductionFederalFlag; c <= DeductionFicaFlag; ++c)
        deductions_.setCell(row, c, QStringLiteral("0"));
    }
    deductions_.setCell(row, DeductionUnits, FormatAmount(number(rs->field("Units"))));
    deductions_.setCell(row, DeductionWeight, FormatAmount(number(rs->field("Weight"))));
    deductions_.setCell(row, DeductionAmount, FormatAmount(number(rs->field("Amount"))));
  }
}

// ---- dates

bool PaycheckController::setCheckDate(const QString& t) {
  const auto d = readEntry(t);
  if (!d) {
    tell(QStringLiteral("You entered an invalid date."));
    return false;
  }
  checkDate_ = d;
  payrollYear_ = d->year;
  defaultCheckDate_ = *d;
  return true;
}

bool PaycheckController::setPeriodEndDate(const QString& t) {
  const auto d = readEntry(t);
  if (!d) {
    tell(QStringLiteral("You entered an invalid date."));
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
  const int col = table.currentCol();
  const auto [amount, hours] = PriceLine(table, row, withholding_.rates());
  table.setCurrent(row, col);
  if (table.kind() != PayGrid::Regular) return;
  rowAmounts_[static_cast<size_t>(row)] = amount;
  rowHours_[static_cast<size_t>(row)] = hours;
  showRegularTotals();
}

void PaycheckController::recomputeRegularRow(int row) { priceRow(regular_, row); }
void PaycheckController::recomputeOtherRow(int row) { priceRow(other_, row); }

void PaycheckController::loadSameDateLines() {
  if (!checkDate_ || selectedEmployeeId_ == 0) return;
  auto payroll = Database::open(paths_->payroll);
  auto check =
      payroll->openRecordset("Select Sequence from PayRecord where EmployeeID = ? and [Date] = ?",
                             {static_cast<long long>(selectedEmployeeId_), checkDate_->isoText()});
  if (check->EOF()) return;
  rowAmounts_.fill(0);
  rowHours_.fill(0);
  for (auto rs = payroll->openRecordset(
           "Select LineNum, Amount, Hours from RegularPay where Sequence = ?",
           {check->field("Sequence")});
       !rs->EOF(); rs->MoveNext()) {
    const auto line = static_cast<long>(number(rs->field("LineNum")));
    if (line < 1 || line > 99) continue;
    rowAmounts_[static_cast<size_t>(line)] = number(rs->field("Amount"));
    rowHours_[static_cast<size_t>(line)] = number(rs->field("Hours"));
  }
}

void PaycheckController::showRegularTotals() {
  rowAmounts_[0] = 0;
  rowHours_[0] = 0;
  loadSameDateLines();
  double total = 0, hours = 0;
  for (size_t r = 1; r < rowAmounts_.size(); ++r) {
    total += rowAmounts_[r];
    hours += rowHours_[r];
  }
  rowAmounts_[0] = total;
  rowHours_[0] = hours;
  totalRegularPay_ = FormatAmount(total);
  if (hours == 0) {
    totalRegularPay_ = ratePerHour_ = toMinimumWage_ = QStringLiteral("ERR");
    return;
  }
  ratePerHour_ = FormatAmount(total / hours, 4);
  const double minimum = valOf(minimumWageText_) * hours;
  toMinimumWage_ = total < minimum ? FormatAmount(minimum - total) : QStringLiteral("0.00");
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
  PickLaborCode(table, row, item, code, withholding_.rates());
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

bool PaycheckController::storeMinimumWage(const QString& t) {
  auto tax = Database::open(paths_->tax);
  if (tax->execute("Update MinWage Set MinWage = ?", {valOf(t)}) == 0) {
    tell(QStringLiteral("The minimum wage could not be stored: MinWage holds no row."));
    return false;
  }
  return true;
}

// ---- check tab

void PaycheckController::putManualTax(ManualTax box, double amount) {
  manualTax_[static_cast<size_t>(box)] = FormatAmount(amount);
}

void PaycheckController::setManualTax(ManualTax box, const QString& t) {
  putManualTax(box, qv::shell::RoundCents(t));
  compute();
}

QString PaycheckController::figure(const QString& label) const {
  const auto it = figures_.find(label);
  return it == figures_.end() ? QString() : it->second;
}

std::array<double, 13> PaycheckController::yearToDate() const {
  std::array<double, 13> sums{};
  if (!checkDate_ || selectedEmployeeId_ == 0) return sums;
  std::string sql =
      "Select Sum(RegularEarnings) As A0, Sum(OtherEarnings) As A1, Sum(EICTotal) As A2, "
      "Sum(FedTax) As A3, Sum(StateTax) As A4, Sum(FICA) As A5, Sum(Medicare) As A6, "
      "Sum(Local1) As A7, Sum(Local2) As A8, Sum(OtherDeductions) As A9, Sum(FederalTaxable) As "
      "A10, Sum(StateTaxable) As A11, Sum(FICATaxable) As A12 from PayRecord where TheYear = ? "
      "and [Date] <= ? and EmployeeID = ?";
  std::vector<Value> params = {static_cast<long long>(payrollYear_), checkDate_->isoText(),
                               static_cast<long long>(selectedEmployeeId_)};
  if (!newCheckMode_) {
    sql += " and Sequence <> ?";
    params.emplace_back(static_cast<long long>(paycheckSequence_));
  }
  auto payroll = Database::open(paths_->payroll);
  auto rs = payroll->openRecordset(sql, params);
  if (rs->EOF()) return sums;
  for (int i = 0; i < 13; ++i) sums[static_cast<size_t>(i)] = number(rs->field(i));
  return sums;
}

PaycheckController::ComputeResult PaycheckController::compute() {
  ComputeResult result;
  if (!employee_) return result;
  // Rows that carry nothing are put back to blanks; a row with an amount is never dropped.
  for (PayLineTable* t : {&regular_, &other_}) {
    for (int r = 1; r < t->rows(); ++r)
      if ((t->cell(r, PayReference) + t->cell(r, PayType)).trimmed().isEmpty() && !t->inUse(r))
        t->clearRow(r);
  }
  for (int r = 1; r < deductions_.rows(); ++r)
    if (deductions_.cell(r, DeductionName).trimmed().isEmpty()) deductions_.clearRow(r);
  struct Check {
    PayLineTable* table;
    PaycheckTab tab;
    const char* message;
  };
  const Check checks[] = {
      {&regular_, PaycheckTab::TimeSheet,
       "You have at least one entry in Regular Pay with an amount, but have not completed the "
       "Type of Pay and Labor Code"},
      {&other_, PaycheckTab::OtherPay,
       "You have at least one entry in Other Pay with an amount, but have not completed the Type "
       "of Pay and Labor Code"}};
  for (const Check& check : checks) {
    int last = 0;
    for (int r = 1; r < check.table->rows(); ++r)
      if (check.table->inUse(r) && (isBlankText(check.table->cell(r, PayType)) ||
                                    isBlankText(check.table->cell(r, PayLaborCode))))
        last = r;
    if (last) {
      check.table->setCurrent(last, PayType);
      result.Refused = true;
      result.Message = QString::fromLatin1(check.message);
      result.Tab = check.tab;
      result.Row = last;
      tell(result.Message);
      return result;
    }
  }
  double regularEarnings = 0, otherEarnings = 0, otherDeductions = 0;
  double federalTaxable = 0, stateTaxable = 0, ficaTaxable = 0;
  for (int r = 1; r < regular_.rows(); ++r) {
    if (!regular_.inUse(r)) continue;
    const double a = regular_.value(r, PayAmount);
    regularEarnings += a;
    federalTaxable += a * regular_.value(r, PayFederalFlag);
    stateTaxable += a * regular_.value(r, PayStateFlag);
    ficaTaxable += a * regular_.value(r, PayFicaFlag);
  }
  for (int r = 1; r < other_.rows(); ++r) {
    if (!other_.inUse(r)) continue;
    const double a = other_.value(r, PayAmount);
    otherEarnings += a;
    federalTaxable += a * other_.value(r, PayFederalFlag);
    stateTaxable += a * other_.value(r, PayStateFlag);
    ficaTaxable += a * other_.value(r, PayFicaFlag);
  }
  for (int r = 1; r < deductions_.rows(); ++r) {
    if (!deductions_.inUse(r)) continue;
    const double a = deductions_.value(r, DeductionAmount);
    otherDeductions += a;
    federalTaxable -= a * deductions_.value(r, DeductionFederalFlag);
    stateTaxable -= a * deductions_.value(r, DeductionStateFlag);
    ficaTaxable -= a * deductions_.value(r, DeductionFicaFlag);
  }
  // Withholding: the manual amounts until the tax rules are wired in.
  auto tax = [&](ManualTax box) {
    const double manual = valOf(manualTax_[static_cast<size_t>(box)]);
    return manual > 0 ? manual : 0.0;
  };
  const double fed = tax(ManualTax::Federal), state = tax(ManualTax::State),
               fica = tax(ManualTax::Fica), medicare = tax(ManualTax::Medicare),
               local1 = tax(ManualTax::Local1), local2 = tax(ManualTax::Local2),
               eic = tax(ManualTax::Eic);
  const double totalEarnings = regularEarnings + otherEarnings + eic;
  const double totalDeductions = fed + state + fica + medicare + local1 + local2 + otherDeductions;
  const double net = totalEarnings - totalDeductions;
  auto put = [&](const char* label, double value) {
    figures_[QString::fromLatin1(label)] = FormatAmount(value);
  };
  put("Label17", regularEarnings);
  put("Label16", otherEarnings);
  put("Label7", stateTaxable);
  put("Label8", ficaTaxable);
  put("Label30", otherDeductions);
  put("Label15", totalEarnings);
  put("Label31", totalDeductions);
  put("Label36", net);
  put("Label34", totalEarnings);
  put("Label35", totalDeductions);
  put("Label6", federalTaxable);
  put("Label14", qv::shell::RoundCents(QString::number(fed, 'g', 17)));
  put("Label13", qv::shell::RoundCents(QString::number(state, 'g', 17)));
  put("Label12", qv::shell::RoundCents(QString::number(fica, 'g', 17)));
  put("Label11", qv::shell::RoundCents(QString::number(medicare, 'g', 17)));
  put("Label10", qv::shell::RoundCents(QString::number(local1, 'g', 17)));
  put("Label9", qv::shell::RoundCents(QString::number(local2, 'g', 17)));
  put("Label41", qv::shell::RoundCents(QString::number(eic, 'g', 17)));
  const auto ytd = yearToDate();
  const double period[13] = {regularEarnings,
                             otherEarnings,
                             eic,
                             fed,
                             state,
                             fica,
                             medicare,
                             local1,
                             local2,
                             otherDeductions,
                             federalTaxable,
                             stateTaxable,
                             ficaTaxable};
  const char* ytdLabels[13] = {"Label18", "Label19", "Label42", "Label21", "Label22",
                               "Label23", "Label24", "Label25", "Label26", "Label32",
                               "Label27", "Label28", "Label29"};
  double y[13];
  for (int i = 0; i < 13; ++i) {
    y[i] = ytd[static_cast<size_t>(i)] + period[i];
    put(ytdLabels[i], y[i]);
  }
  const double ytdEarnings = y[0] + y[1] + y[2];
  const double ytdDeductions = y[3] + y[4] + y[5] + y[6] + y[7] + y[8] + y[9];
  put("Label20", ytdEarnings);
  put("Label33", ytdDeductions);
  put("Label37", valOf(figure(QStringLiteral("Label20"))));
  put("Label38", valOf(figure(QStringLiteral("Label33"))));
  put("Label39",
      valOf(figure(QStringLiteral("Label20"))) - valOf(figure(QStringLiteral("Label33"))));
  result.Done = true;
  return result;
}

// ---- tabs

void PaycheckController::sumRegularHours() {
  double hours = 0;
  for (int r = 1; r < regular_.rows(); ++r)
    if (IsNumberText(regular_.cell(r, PayHours))) hours += regular_.value(r, PayHours);
  rowHours_[0] = hours;
  hoursWorked_ = FormatAmount(hours);
  if (!overridden_) hoursOffered_ = hoursWorked_;
  if (valOf(hoursWorked_) > valOf(hoursOffered_)) setOverridden(false);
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
      valOf(minimumWageText_) > valOf(ratePerHour_)) {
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
  const double before = valOf(hoursOffered_);
  const double offered = IsNumberText(t) ? qv::shell::RoundCents(t) : 0;
  hoursOffered_ = FormatAmount(offered);
  if (offered != before) overridden_ = true;
}

void PaycheckController::setOverridden(bool on) {
  overridden_ = on;
  if (!on) hoursOffered_ = hoursWorked_;
}

}  // namespace qv::payroll
