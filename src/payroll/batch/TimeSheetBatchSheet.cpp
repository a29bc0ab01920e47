/*
 * Holds one employee's time sheet for one check date in three line tables and moves it between
 * them and the batch store. chooseEmployee() leads into loadSheet(), which fills the tables from
 * stored lines or, for a new sheet, from the employee's standing lines; the date must be set by
 * then for a sheet to open. Pay edits change cells and then pass through recomputeRow(), which
 * keeps each regular row's priced amount and hours in two side arrays for the totals. checkSave()
 * belongs before save(), which tests nothing itself; save() and remove() both end in cancel(),
 * which empties the sheet.
 */
#include "payroll/batch/TimeSheetBatchSheet.h"

#include <algorithm>

#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/setup/PayrollCodes.h"
#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::db::Database;

namespace {

QString blank() { return QStringLiteral(" "); }
// Blank means exactly one space, the filler the tables and lists use; a text of two spaces counts
// as filled in.
bool emptyOrBlank(const QString& text) { return text.isEmpty() || text == blank(); }

// The names of a pick list: sorted without regard to case, " Blank" first.
QStringList pickList(const QString& payrollDb, const char* sql, const char* field) {
  QStringList names;
  auto db = Database::open(payrollDb.toStdString());
  for (auto rs = db->openRecordset(sql); !rs->EOF(); rs->MoveNext())
    names << qv::shell::textOf(rs->field(field));
  return PickListOf(names);
}

// A pay row's rate shows four places, every other figure of the grids two.
QString shownPay(int column, qv::basic::FourPlaces v) {
  return column == PayRate ? FormatRate(v) : FormatAmount(v.to<2>());
}
// The column goes unused because deduction figures all show two places; the parameter keeps the
// shape PutDeductionRow() is handed.
QString shownDeduction(int, qv::basic::FourPlaces v) { return FormatAmount(v.to<2>()); }

void putPayLine(PayLineTable& t, int row, const BatchPayLine& l) {
  PutPayRow(t, row, l, shownPay);
  // Leaves the current row on the line just put, so after a load it is the last line loaded, the
  // row loadSheet() then prices.
  t.setCurrent(row, PayAmount);
}

// Reading a row can also write to it: an empty reference becomes one blank in the table itself,
// which is why the table is not const here. lineNum keeps its default, since the store numbers the
// lines when it saves them.
BatchPayLine payLineOf(PayLineTable& t, int row) {
  if (t.cell(row, PayReference).isEmpty()) t.setCell(row, PayReference, blank());
  BatchPayLine l;
  static_cast<PayLine&>(l) = PayRowOf(t, row);
  return l;
}

}  // namespace

// store_ is built from paths_, so paths_ must stay declared before it in the class. The three pick
// lists are read once, here; a code activated later appears only in a sheet object built after
// that.
TimeSheetBatchSheet::TimeSheetBatchSheet(Paths paths)
    : paths_(std::move(paths)), store_(paths_.batchDb, paths_.h2aHoursDb) {
  regularCodes_ = pickList(paths_.payrollDb,
                           "Select LaborCode from LaborCodes where Active = True and typeofpay = "
                           "'Regular Labor Code'",
                           "LaborCode");
  // A labor code without a type of pay lands in neither list: the regular list asks for one exact
  // type, this one for any other type that has a value.
  otherCodes_ = pickList(paths_.payrollDb,
                         "Select LaborCode from LaborCodes where Active = True and typeofpay Is "
                         "Not Null and typeofpay <> 'Regular Labor Code'",
                         "LaborCode");
  deductionNames_ =
      pickList(paths_.payrollDb, "Select DeductionName from DefaultDeductions where Active = True",
               "DeductionName");
}

PayLineTable& TimeSheetBatchSheet::lines(PayGrid grid) {
  return grid == PayGrid::Regular ? regular_ : grid == PayGrid::Other ? other_ : deductions_;
}
const PayLineTable& TimeSheetBatchSheet::lines(PayGrid grid) const {
  return grid == PayGrid::Regular ? regular_ : grid == PayGrid::Other ? other_ : deductions_;
}

void TimeSheetBatchSheet::clearPaycheck() {
  // Every sheet is loaded into cleared tables: none keeps the accounts of the sheet before.
  for (PayLineTable* table : {&regular_, &other_, &deductions_}) {
    table->clear();
    table->emptyHiddenColumns();
  }
}

// Does not load anything: after a new date the caller has to run loadSheet() or chooseEmployee().
// Going to another date and back leaves the sheet closed, because sheetOpen_ is already false when
// the first date returns.
void TimeSheetBatchSheet::setCheckDate(const std::optional<Date>& date) {
  // The sheet on screen stays open, edits and all, while the date stays its own.
  sheetOpen_ = sheetOpen_ && date && loadedFor(employeeId_, date);
  date_ = date;
}

bool TimeSheetBatchSheet::chooseEmployee(const QString& idText) {
  const QString t = idText.trimmed();
  // Nine characters at most keeps the number well inside long long. " 1042 " is trimmed and looked
  // up as 1042, while "10a" is never looked up and ends as no employee.
  const bool whole = t.size() <= 9 && qv::basic::AllDigits09(t);
  std::optional<EmployeeRecord> e;
  if (whole) e = EmployeeRecord::load(paths_.payrollDb, t.toLongLong());
  if (!e) {
    // The rates and tables of the employee before stay in place; the closed sheet is what makes
    // checkSave() stop from here on.
    employeeId_ = 0;
    employeeName_ = blank();
    sheetOpen_ = false;
    return false;
  }
  employeeId_ = e->id;
  employeeName_ = e->firstLast;
  employeeActive_ = e->active;
  rates_ = {e->hourlyRate, e->ot1, e->ot2, e->salary, e->perUnit};
  // loadSheet() empties the tables only when it lacks a date or an employee, so the rows of the
  // employee before have to go first.
  clearPaycheck();
  loadSheet();
  // True says only that an employee was chosen; without a check date the sheet is still closed.
  return true;
}

std::optional<QString> TimeSheetBatchSheet::inactiveEmployeeNotice() const {
  if (!hasEmployee() || employeeActive_) return std::nullopt;
  return QStringLiteral("Employee ") + QString::number(employeeId_) + QStringLiteral(" ") +
         employeeName_.trimmed() +
         QStringLiteral(
             " is an In-Active Employee.  This timesheet is kept, but Process Group "
             "Timesheets will not make a check from it until the employee is made "
             "active in Setup Employees.");
}

QString TimeSheetBatchSheet::captionSuffix() const {
  return newSheet_ ? QStringLiteral("      Adding New TimeSheet")
                   : QStringLiteral("     Changing Existing TimeSheet");
}

void TimeSheetBatchSheet::resetRows() {
  lineAmounts_.fill({});
  lineHours_.fill({});
}

void TimeSheetBatchSheet::loadSheet() {
  sheetOpen_ = true;
  if (!date_ || employeeId_ == 0) {
    sheetOpen_ = false;
    clearPaycheck();
    return;
  }
  // Reads the record again so that rates changed since the employee was chosen apply. It must come
  // before the standing lines are priced; if the record cannot be loaded, the earlier rates stay.
  if (const auto e = EmployeeRecord::load(paths_.payrollDb, employeeId_))
    rates_ = {e->hourlyRate, e->ot1, e->ot2, e->salary, e->perUnit};
  const auto found = store_.findSheet(employeeId_, *date_);
  newSheet_ = !found;
  loadedEmployee_ = employeeId_;
  loadedDate_ = date_;
  // The side arrays are zeroed before any line goes in; otherwise rows this sheet does not fill
  // would still count in its totals with the figures of the sheet before.
  resetRows();
  hoursWorked_ = hoursOffered_ = QStringLiteral("0.00");
  overridden_ = false;
  if (newSheet_) {
    loadStandingLines();
    sequence_ = store_.nextSequence();
    // A new sheet starts without hours even when an old row of this number was left behind.
    showRegularTotals();
    return;
  }
  sequence_ = *found;
  if (const auto sheet = store_.load(sequence_)) loadStoredLines(*sheet);
  // Prices the last line loaded, at the current wages, and through it recounts the totals from all
  // the rows loadStoredLines() has put into the side arrays. The other lines keep their stored
  // amounts.
  recomputeRow(PayGrid::Regular, regular_.currentRow());
  if (h2aMode()) {
    // The stored hours are shown as saved, not added up from the lines. A sheet without an hours
    // row keeps 0.00 and no override.
    if (const auto h = store_.h2aHours(sequence_)) {
      overridden_ = h->overridden;
      hoursWorked_ = FormatAmount(h->hoursWorked);
      hoursOffered_ = FormatAmount(h->h2Hours);
    }
  }
}

void TimeSheetBatchSheet::loadStoredLines(const BatchSheet& sheet) {
  for (const BatchPayLine& l : sheet.regular) {
    if (l.lineNum < 1 || l.lineNum >= regular_.rows()) continue;
    putPayLine(regular_, l.lineNum, l);
    lineHours_[static_cast<size_t>(l.lineNum)] = l.Hours;
    // Widened to six places because the same array also takes the unrounded product of a priced
    // row.
    lineAmounts_[static_cast<size_t>(l.lineNum)] = l.Amount.to<6>();
  }
  for (const BatchPayLine& l : sheet.other)
    if (l.lineNum >= 1 && l.lineNum < other_.rows()) putPayLine(other_, l.lineNum, l);
  for (const BatchDeductionLine& l : sheet.deductions) {
    if (l.lineNum < 1 || l.lineNum >= deductions_.rows()) continue;
    PutDeductionRow(deductions_, l.lineNum, l, shownDeduction);
  }
}

// Fills a new sheet from the employee's record. The callback handed to PutStandingPayLines()
// blanks the reference and prices the row from rates_, so the rates must be set by then;
// deductions have no rate rule and get no such step.
void TimeSheetBatchSheet::loadStandingLines() {
  const auto e = EmployeeRecord::load(paths_.payrollDb, employeeId_);
  if (!e) return;
  auto payLines = [&](PayGrid grid, const std::vector<EmployeeWageLine>& standing) {
    PayLineTable& table = lines(grid);
    return PutStandingPayLines(table, standing, paths_.payrollDb, [&](int row) {
      table.setCell(row, PayReference, blank());
      recomputeRow(grid, row);
    });
  };
  const auto regular = e->regularLines();
  if (payLines(PayGrid::Regular, regular) > 0) {
    // The first line's pay type chooses the cell the user types into first.
    const PayKind kind = PayKindOf(regular.front().type);
    const int col =
        (kind == PayKind::Hourly || kind == PayKind::Overtime1 || kind == PayKind::Overtime2)
            ? PayHours
        : (kind == PayKind::Bonus || kind == PayKind::PerUnit || kind == PayKind::Salary)
            ? PayUnits
            : PayReference;
    // Comes after all regular rows are priced, because recomputeRow() moves the current cell to
    // the row it prices. An hourly first line thus starts in the hours, a salary in the units, and
    // a kind not named above in the reference.
    regular_.setCurrent(1, col);
  }
  payLines(PayGrid::Other, e->otherPayLines());
  PutStandingDeductions(deductions_, e->deductions, paths_.payrollDb);
}

WithholdingSnapshot TimeSheetBatchSheet::wages() const {
  WithholdingSnapshot wages;
  wages.HourlyRate = rates_.HourlyRate;
  wages.OT1 = rates_.OT1;
  wages.OT2 = rates_.OT2;
  wages.Salary = rates_.Salary;
  wages.PerUnit = rates_.PerUnit;
  return wages;
}

// Prices one pay row by the rate rule; deductions, row 0 and rows past the table are left alone
// with no refusal.
QString TimeSheetBatchSheet::recomputeRow(PayGrid grid, int row) {
  if (grid == PayGrid::Deductions || row < 1) return {};
  PayLineTable& t = lines(grid);
  if (row >= t.rows()) return {};
  // The column is remembered and put back around PriceRow(), so the cursor ends in the priced row
  // at the column it had.
  const int col = t.currentCol();
  const PricedPayLine priced = PriceRow(t, row, wages());
  t.setCurrent(row, col);
  // A refused row returns before the side arrays change, so the totals go on counting its last
  // accepted figures. Other pay stops here too, since only regular pay has totals.
  if (!priced.Refusal.isEmpty() || grid != PayGrid::Regular) return priced.Refusal;
  lineAmounts_[static_cast<size_t>(row)] = priced.Product;
  lineHours_[static_cast<size_t>(row)] = priced.Hours;
  showRegularTotals();
  return {};
}

// Works from lineAmounts_ and lineHours_, not from the cells, so whoever changes a row must update
// those first.
void TimeSheetBatchSheet::showRegularTotals() {
  // The lines on screen count, edited or not: a stored sheet's old figures are not what the
  // user is about to save.
  const RegularPayTotals totals =
      RecountRegularRows(lineAmounts_, lineHours_, LineRate(minimumWageText_));
  totalRegularPay_ = totals.TotalRegularPay;
  ratePerHour_ = totals.RatePerHour;
  toMinimumWage_ = totals.ToMinimumWage;
}

QString TimeSheetBatchSheet::setMinimumWageText(const QString& text) {
  const qv::shell::RateReading wage =
      qv::shell::ReadTypedRate(text, QStringLiteral("Minimum Wage"));
  // The text is stored only once it has been read as a rate; the totals and checkSave() later read
  // it again without testing for a refusal.
  if (!wage) return wage.refusal;
  minimumWageText_ = text;
  showRegularTotals();
  return {};
}

void TimeSheetBatchSheet::pickPayType(PayGrid grid, int row, const QString& item) {
  PickPayType(lines(grid), row, item);
  recomputeRow(grid, row);
}

void TimeSheetBatchSheet::pickLaborCode(PayGrid grid, int row, const QString& item) {
  std::optional<LaborCode> code;
  // The blank entry names no code, so nothing is looked up and PickLaborCode() receives an empty
  // option.
  if (item != BlankItem()) code = PayrollCodes::loadLaborCode(paths_.payrollDb, item);
  PickLaborCode(lines(grid), row, item, code, rates_);
  recomputeRow(grid, row);
}

void TimeSheetBatchSheet::pickDeduction(int row, const QString& item) {
  std::optional<Deduction> d;
  if (item != BlankItem()) d = PayrollCodes::loadDeduction(paths_.payrollDb, item);
  PickDeduction(deductions_, row, item, d);
}

EditorTyping TimeSheetBatchSheet::typeIntoCell(PayGrid grid, int row, int col,
                                               const QString& text) {
  EditorTyping typing = TypeIntoCell(lines(grid), row, col, text, wages());
  // Pricing gives its own refusal, which replaces the one from the typing, even with an empty
  // text.
  if (typing.priceRow) typing.refusal = recomputeRow(grid, row);
  return typing;
}

std::optional<QString> TimeSheetBatchSheet::leaveEditor(PayGrid grid, int row, int col) {
  const CellLeaving leaving = LeaveCell(lines(grid), row, col, wages());
  if (leaving.refusal.isEmpty()) return std::nullopt;
  // A refused cell has taken back its earlier content, so the row is priced again to match it.
  // Accepted text returns above, its pricing being the work of typeIntoCell().
  if (leaving.priceRow) recomputeRow(grid, row);
  return leaving.refusal;
}

QString TimeSheetBatchSheet::referenceUsedMessage() {
  return QStringLiteral("The reference you have used is used in a previous time sheet.");
}

std::optional<QString> TimeSheetBatchSheet::leaveRegularEditor(int row, int col,
                                                               const QString& text) {
  if (const auto refused = leaveEditor(PayGrid::Regular, row, col)) return refused;
  if (emptyOrBlank(text) || row < 1 || row >= regular_.rows()) return std::nullopt;
  std::optional<QString> warning;
  if (col == PayReference) {
    // The cleaned text is both written to the cell and looked up, so the search uses the very text
    // that a save would store. A hit only warns; the cell keeps the reference.
    const QString cleaned = qv::shell::CleanEntryText(text);
    regular_.setCell(row, PayReference, cleaned);
    auto payroll = Database::open(paths_.payrollDb.toStdString());
    if (!payroll
             ->openRecordset("Select Sequence from RegularPay where Reference = ?",
                             {cleaned.toStdString()})
             ->EOF())
      return referenceUsedMessage();
    if (store_.referenceUsed(cleaned)) warning = referenceUsedMessage();
  }
  if (col == PayHours) {
    lineHours_[static_cast<size_t>(row)] = LineFigure(text);
    // Runs on the cells, not on the array entry set just above, and brings the offered hours
    // along.
    sumWorkedHours();
  }
  showRegularTotals();
  return warning;
}

void TimeSheetBatchSheet::sumWorkedHours() {
  qv::basic::Money total;
  for (int r = 1; r < regular_.rows(); ++r)
    if (IsNumberText(regular_.cell(r, PayHours))) total += regular_.value(r, PayHours);
  hoursWorked_ = FormatAmount(total);
  if (!overridden_) hoursOffered_ = hoursWorked_;
  // With 40.00 worked, an override of 38.00 is dropped and the offered hours become 40.00, while
  // one of 45.00 stays.
  if (LineFigure(hoursWorked_) > LineFigure(hoursOffered_)) setOverridden(false);
}

void TimeSheetBatchSheet::setOverridden(bool on) {
  overridden_ = on;
  if (!on) hoursOffered_ = hoursWorked_;
}

std::optional<QString> TimeSheetBatchSheet::leaveHoursOffered(const QString& text,
                                                              qv::basic::Money valueOnEntry) {
  const qv::shell::AmountReading value = HoursOffered(text);
  if (!value) return value.refusal;  // the hours offered stay as they were
  hoursOffered_ = FormatAmount(*value.figure);
  // Only a different value marks an override: entering at 40.00 and leaving with "40" does not,
  // leaving with "42" does. An override already set is not cleared here.
  if (*value.figure != valueOnEntry) overridden_ = true;
  return std::nullopt;
}

std::optional<std::pair<PayGrid, int>> TimeSheetBatchSheet::incompleteLine() const {
  for (PayGrid grid : {PayGrid::Regular, PayGrid::Other, PayGrid::Deductions}) {
    const PayLineTable& t = lines(grid);
    int last = 0;
    for (int r = 1; r < t.rows(); ++r) {
      if (!t.inUse(r)) continue;
      const bool missing =
          t.isPay() ? emptyOrBlank(t.cell(r, PayType)) || emptyOrBlank(t.cell(r, PayLaborCode))
                    : emptyOrBlank(t.cell(r, DeductionName));
      // No break, so the last incomplete row of the table wins: with rows 2 and 5 of regular pay
      // incomplete the answer is row 5, and the later tables are not looked at.
      if (missing) last = r;
    }
    if (last) return std::pair{grid, last};
  }
  return std::nullopt;
}

QString TimeSheetBatchSheet::incompleteMessage(PayGrid grid) {
  switch (grid) {
    case PayGrid::Regular:
      return QStringLiteral(
          "You have at least one entry in Regular Pay with an amount, but have not completed "
          "the Type of Pay and Labor Code");
    case PayGrid::Other:
      return QStringLiteral(
          "You have at least one entry in Other Pay with an amount, but have not completed the "
          "Type of Pay and Labor Code");
    case PayGrid::Deductions:
      break;
  }
  return QStringLiteral(
      "You have at least one entry in Deductions with an amount, but have not completed the "
      "Deduction Code");
}

TimeSheetBatchSheet::SaveCheck TimeSheetBatchSheet::checkSave(
    const std::optional<Date>& yearBegin, const std::optional<Date>& yearEnd) const {
  SaveCheck c;
  auto payroll = Database::open(paths_.payrollDb.toStdString());
  // The employee is looked up again because the record may have gone since the sheet was loaded.
  // On this stop the other answers stay at their defaults.
  if (!sheetOpen_ || employeeId_ == 0 || !date_ || !EmployeeRecord::exists(*payroll, employeeId_)) {
    c.stop = SaveCheck::Stop::NoEmployee;
    return c;
  }
  c.yearQuestion = BatchDates::outsideYearQuestion(
      *date_, yearBegin, yearEnd, QStringLiteral("Do you want to save this time sheet ?"),
      QStringLiteral("Do you want to save this timesheet ?"));
  if (const auto line = incompleteLine()) {
    c.incomplete = incompleteMessage(line->first);
    c.incompleteGrid = line->first;
    c.incompleteRow = line->second;
  }
  // A sheet without hours (a salary) has no rate per hour to hold against the minimum wage.
  const bool paidByTheHour = ratePerHour_ != QStringLiteral("ERR");
  // Compared as rates, not as text: a minimum of 15 against 14.50 per hour sets the flag, an equal
  // rate does not.
  c.belowMinimumWage = paidByTheHour && LineRate(minimumWageText_) > LineRate(ratePerHour_);
  return c;
}

BatchSheet TimeSheetBatchSheet::sheetOnScreen() const {
  BatchSheet s;
  s.employeeId = employeeId_;
  s.date = date_ ? *date_ : Date{};
  s.sequence = sequence_;
  // The cast is needed because payLineOf() may write a blank reference into the table while it
  // reads a row.
  auto& self = const_cast<TimeSheetBatchSheet&>(*this);
  for (PayGrid grid : {PayGrid::Regular, PayGrid::Other}) {
    PayLineTable& t = self.lines(grid);
    auto& out = grid == PayGrid::Regular ? s.regular : s.other;
    for (int r = 1; r < t.rows(); ++r)
      if (t.inUse(r)) out.push_back(payLineOf(t, r));
  }
  for (int r = 1; r < deductions_.rows(); ++r) {
    if (!deductions_.inUse(r)) continue;
    BatchDeductionLine d;
    static_cast<DeductionLine&>(d) = DeductionRowOf(deductions_, r);
    s.deductions.push_back(d);
  }
  return s;
}

void TimeSheetBatchSheet::save() {
  std::optional<BatchH2AHours> hours;
  if (h2aMode())
    hours = BatchH2AHours{LineFigure(hoursWorked_), LineFigure(hoursOffered_), overridden_};
  // If the store throws, nothing below runs and the sheet stays on screen with its edits.
  store_.save(sheetOnScreen(), hours);
  newSheet_ = false;
  cancel();
}

// The side arrays are zeroed before the totals are shown, so those are counted from nothing. The
// check date and the typed minimum wage stay for the next employee.
void TimeSheetBatchSheet::cancel() {
  resetRows();
  overridden_ = false;
  hoursWorked_ = hoursOffered_ = QStringLiteral("0.00");
  employeeId_ = 0;
  employeeName_ = blank();
  sheetOpen_ = false;
  clearPaycheck();
  showRegularTotals();
}

void TimeSheetBatchSheet::remove() {
  // A new sheet has no stored rows under its number yet, so it is only dropped from the screen.
  if (sequence_ > 0 && !newSheet_) store_.remove(sequence_);
  cancel();
}

}  // namespace qv::payroll
