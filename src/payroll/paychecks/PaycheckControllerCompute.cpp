/*
 * Turns what was entered into a computed paycheck. Dates, the three line tables and the manual tax
 * boxes are gathered by computationInput, worked by ComputePaycheck, and kept as shownFigures_,
 * whose captions are formatted on demand. Price changes to pay rows go through priceRow, which
 * feeds the time-sheet totals. compute() first lets the boxes of an opened stored check follow its
 * changes, then reads the input, and finally lays the stored taxes over an unchanged check.
 * enterTab runs it for the check tab, then totals the hours and compares the hourly rate with the
 * minimum wage. A refused computation leaves the earlier figures standing.
 */
#include "payroll/paychecks/PaycheckController.h"

#include <algorithm>

#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckControllerShared.h"
#include "payroll/paychecks/PaycheckRunReads.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::Money;
using qv::db::Database;
using qv::db::DbError;
using qv::db::Value;
using namespace controller;

// ---- dates

bool PaycheckController::setCheckDate(const QString& t, bool quiet) {
  const auto d = readEntry(t);
  if (!d) {
    if (!quiet) tell(QStringLiteral("You entered an invalid date."));
    return false;
  }
  // The three move together: the year-to-date reads take payrollYear_ and checkDate_ side by side,
  // so a year left behind would sum the wrong checks. "03, 15, 2024" sets the year to 2024.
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
  // Unlike the check date, the period end moves neither the payroll year nor the default date.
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

// Also forgets the opened stored check, so code that loads one must set opened_ and fromStored_
// after this call. The row records are emptied before showRegularTotals because the totals are
// summed from them, not from the cells.
void PaycheckController::clearPaycheck() {
  toldPricing_ = {};
  rowAmounts_.fill({});
  rowHours_.fill({});
  regular_.clear();
  other_.clear();
  deductions_.clear();
  manualTax_.fill(QStringLiteral("0.00"));
  opened_.reset();
  fromStored_.fill(false);
  // The totals are those of the grids now empty, not of the check or employee before.
  showRegularTotals();
}

// Cells past the table's last column are dropped. Nothing is priced here: the totals keep the
// row's earlier amounts until recomputeRegularRow is called for it.
void PaycheckController::putLine(PayGrid grid, int row, const QStringList& cells) {
  PayLineTable& table = lines(grid);
  for (int c = 0; c < std::min<int>(static_cast<int>(cells.size()), table.cols()); ++c)
    table.setCell(row, c, cells[c]);
  table.setCurrent(row, 0);
}

// A refused row returns before its records are written, so the totals go on counting its last
// accepted amounts. Only one refusal is remembered: the same text on the same row stays silent,
// but a refusal on row 2, then row 3, then row 2 again is told three times.
void PaycheckController::priceRow(PayLineTable& table, int row) {
  const PricedPayLine priced = PriceRow(table, row, withholding_);
  const bool sameRow = toldPricing_.table == &table && toldPricing_.row == row;
  if (!priced.Refusal.isEmpty()) {
    if (!sameRow || toldPricing_.text != priced.Refusal) tell(priced.Refusal);
    toldPricing_ = {&table, row, priced.Refusal};
    return;
  }
  // A row that prices again forgets its refusal, so the same mistake made later is told anew. A
  // refusal remembered for another row is left alone.
  if (sameRow) toldPricing_ = {};
  // The records are indexed by regular-pay row. Without this return, row 2 of the other-pay grid
  // would overwrite the amounts of regular row 2.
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
  // Priced after the pick has changed the row, since PriceRow works from the table's cells.
  priceRow(table, row);
}

void PaycheckController::pickLaborCode(PayGrid grid, int row, const QString& item) {
  PayLineTable& table = lines(grid);
  std::optional<LaborCode> code;
  if (item != BlankItem())
    code = PayrollCodes::loadLaborCode(QString::fromStdString(paths_->payroll), item);
  // A blank pick passes no code at all. The wages come from the check's own withholding values, so
  // a change made through setWithholding counts here.
  PickLaborCode(table, row, item, code, wagesOf(withholding_));
  priceRow(table, row);
}

// No pricing follows, because the regular totals don't include deductions. The new amount counts
// at the next compute().
void PaycheckController::pickDeduction(int row, const QString& item) {
  std::optional<Deduction> deduction;
  if (item != BlankItem())
    deduction = PayrollCodes::loadDeduction(QString::fromStdString(paths_->payroll), item);
  PickDeduction(deductions_, row, item, deduction);
}

EditorTyping PaycheckController::typeIntoCell(PayGrid grid, int row, int col, const QString& t) {
  PayLineTable& table = lines(grid);
  EditorTyping typing = TypeIntoCell(table, row, col, t, withholding_);
  if (typing.priceRow) priceRow(table, row);
  return typing;
}

bool PaycheckController::leaveCell(PayGrid grid, int row, int col) {
  PayLineTable& table = lines(grid);
  const CellLeaving leaving = LeaveCell(table, row, col, withholding_);
  if (leaving.refusal.isEmpty()) return true;
  tell(leaving.refusal);
  // By now the cell holds its former value again, so pricing the row brings its amounts and the
  // totals back in line with it.
  if (leaving.priceRow) priceRow(table, row);
  return false;
}

QString PaycheckController::checkReference(int row, const QString& typed) {
  if (isBlankText(typed)) return typed;
  const QString cleaned = qv::shell::CleanEntryText(typed);
  // The cell takes the cleaned text before the lookup, so what is shown and what is searched for
  // are the same.
  regular_.setCell(row, PayReference, cleaned);
  auto payroll = Database::open(paths_->payroll);
  auto rs =
      payroll->openRecordset("Select Sequence from RegularPay where Reference = ?", {s8(cleaned)});
  // A reference already used is only a warning: the cell keeps it and the cleaned text is still
  // returned.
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
  // Kept as typed, not reformatted. The totals read it the next time showRegularTotals runs, which
  // is when a regular row is priced or the grids are cleared.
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
  // Without a where clause the update reaches every row of MinWage, so a count of 0 means the
  // table is empty. The wage used by the check on the screen, minimumWageText_, is not changed
  // here.
  if (tax->execute("Update MinWage Set MinWage = ?", {Value(*wage.figure)}) == 0) {
    tell(QStringLiteral("The minimum wage could not be stored: MinWage holds no row."));
    return false;
  }
  return true;
}

// ---- check tab

void PaycheckController::putManualTax(ManualTax box, Money amount) {
  // Leaves fromStored_ as it is, so filling a box this way does not count as the user typing into
  // it; setManualTax clears the mark itself.
  manualTax_[static_cast<size_t>(box)] = FormatAmount(amount);
}

QString PaycheckController::manualTaxName(ManualTax box) {
  // Indexed by the value of ManualTax, so the names must stay in that enum's order.
  static const char* const names[] = {"Federal", "State",   "FICA", "Medicare",
                                      "Local 1", "Local 2", "EIC"};
  return QStringLiteral("Manual Tax Entry ") + QString::fromLatin1(names[static_cast<size_t>(box)]);
}

bool PaycheckController::setManualTax(ManualTax box, const QString& t) {
  const qv::shell::AmountReading amount = qv::shell::ReadTypedAmount(t, manualTaxName(box));
  if (!amount) {
    // The box keeps the amount it held; nothing is computed from a figure it cannot hold.
    tell(amount.refusal);
    return false;
  }
  // An amount other than the one the box holds is the user's: it stays whatever changes.
  if (*amount.figure != LineFigure(manualTax(box))) fromStored_[static_cast<size_t>(box)] = false;
  // Written before compute(), which reads the box. Returning true says only that the amount was
  // taken: compute() may still refuse over an incomplete line, and the box then holds the new
  // amount.
  putManualTax(box, *amount.figure);
  compute();
  return true;
}

// The manual boxes are not part of this picture, so typing a tax is not taken from here as a
// change. Taxes and SocialSecurityWages stay at their defaults; code that opens a check must fill
// them, because followOpenedCheck and compute() read them from opened_.
PaycheckController::Opened PaycheckController::openedNow() const {
  Opened now;
  now.Regular = PayRowsInUse(regular_);
  now.Other = PayRowsInUse(other_);
  now.Deductions = DeductionRowsInUse(deductions_);
  if (checkDate_) now.CheckDate = checkDate_->dateOnly();
  return now;
}

bool PaycheckController::changedSinceOpened() const {
  return opened_ && !openedNow().sameCheck(*opened_);
}

// Compares with the check as opened each time, not with the last state. With a stored federal tax
// of 120.00, adding an hour sets the box to 0.00 and taking it out again brings back 120.00. False
// covers both a changed check and no opened check, and compute() then keeps no stored taxes.
bool PaycheckController::followOpenedCheck() {
  if (!opened_ || newCheckMode_) return false;
  const bool changed = changedSinceOpened();
  for (size_t i = 0; i < ManualTaxCount; ++i)
    if (fromStored_[i])
      manualTax_[i] = changed ? QStringLiteral("0.00") : FormatAmount(opened_->Taxes[i]);
  return !changed;
}

QString PaycheckController::figure(const QString& label) const {
  if (const auto it = figures_.find(label); it != figures_.end()) return it->second;
  // Once the map is complete, a label missing from it has no caption. The flag starts out true, so
  // before the first computation the answer is an empty text.
  if (figuresComplete_) return QString();
  const QString shown = shownFigures_.caption(label.toStdString());
  if (!shown.isNull()) figures_.emplace(label, shown);
  return shown;
}

const std::map<QString, QString>& PaycheckController::figures() const {
  // Replaces the few captions figure() has cached with the whole set. The flag then prevents
  // formatting them again until compute() resets it.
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
      // Blank rows are skipped, so positions in the list differ from table rows: with rows 1 and 3
      // filled, the second entry carries Row 3. The refusal and the blank-row lists come back by
      // this number.
      line.Row = r;
      line.Reference = t.cell(r, PayReference);
      line.TypeOfPay = t.cell(r, PayType);
      line.LaborCode = t.cell(r, PayLaborCode);
      line.Amount = t.value(r, PayAmount);
      line.ExcludeFederal = t.flag(r, PayFederalFlag);
      line.ExcludeState = t.flag(r, PayStateFlag);
      line.ExcludeFICA = t.flag(r, PayFicaFlag);
      out.push_back(line);
    }
  };
  payLines(regular_, input.Regular);
  payLines(other_, input.Other);
  for (int r = 1; r < deductions_.rows(); ++r) {
    if (deductions_.blankRow(r)) continue;
    DeductionInput line;
    line.Row = r;
    line.Deduction = deductions_.cell(r, DeductionName);
    line.Amount = deductions_.value(r, DeductionAmount);
    line.ExemptFederal = deductions_.flag(r, DeductionFederalFlag);
    line.ExemptState = deductions_.flag(r, DeductionStateFlag);
    line.ExemptFICA = deductions_.flag(r, DeductionFicaFlag);
    input.Deductions.push_back(line);
  }
  for (int i = 0; i < ManualTaxCount; ++i) {
    const auto box = static_cast<ManualTax>(i);
    input.Manual[box] = LineFigure(manualTax(box));
  }
  // The run's shared sums take no row to leave out, which suits a new check only. A stored check
  // must exclude its own row and so takes the branch below. Without a check date or employee, the
  // earlier sums stay at their defaults.
  if (checkDate_ && selectedEmployeeId_ != 0 && runReads_ && newCheckMode_) {
    input.Earlier = runReads_->yearToDate(selectedEmployeeId_, payrollYear_, *checkDate_);
    input.YearChecks = runReads_->yearMedicare(selectedEmployeeId_, payrollYear_);
  } else if (checkDate_ && selectedEmployeeId_ != 0) {
    // Inside a held transaction the attached payroll is the one that holds the run's checks.
    auto payroll = held_ ? std::shared_ptr<Database>() : Database::open(paths_->payroll);
    // A stored paycheck's own row is left out: the check on the screen takes its place.
    const std::optional<long> own =
        newCheckMode_ ? std::nullopt : std::optional<long>(paycheckSequence_);
    // payroll stays null while a transaction is held. Otherwise it owns the opened database and
    // must outlive db, which only refers to it.
    Database& db = held_ ? *held_ : *payroll;
    input.Earlier = YearToDateSums(db, selectedEmployeeId_, payrollYear_, *checkDate_, own);
    input.YearChecks = YearMedicareOf(db, selectedEmployeeId_, payrollYear_, own);
  }
  return input;
}

PaycheckController::ComputeResult PaycheckController::compute() {
  ComputeResult result;
  if (!employee_) return result;
  PaycheckInput input;
  bool keepStored = false;
  try {
    // Must come before computationInput, which reads the boxes this may reset to 0.00; in the
    // other order a changed check would be computed with its old stored taxes.
    keepStored = followOpenedCheck();
    input = computationInput();
  } catch (const DbError& e) {
    // A cell or a stored paycheck of the year holding a figure past what an amount holds.
    result.Refused = true;
    result.Message = QStringLiteral("This paycheck can not be computed: ") +
                     QString::fromStdString(e.description());
    tell(result.Message);
    return result;
  }
  PaycheckResult computed =
      ComputePaycheck(input, held_ ? heldTaxTables_ : TaxTablesOf(Database::open(paths_->tax)));
  if (keepStored && !computed.Refused) {
    // The check as it was opened keeps the taxes it was stored with, an amount of 0.00 too:
    // printed or stored again unchanged, it says what it said.
    Money PaycheckAmounts::*const taxes[] = {&PaycheckAmounts::FedTax,  &PaycheckAmounts::StateTax,
                                             &PaycheckAmounts::FICA,    &PaycheckAmounts::Medicare,
                                             &PaycheckAmounts::Local1,  &PaycheckAmounts::Local2,
                                             &PaycheckAmounts::EICTotal};
    // taxes[i], opened_->Taxes[i] and fromStored_[i] all mean the same ManualTax value, so the
    // list above must keep the enum's order. Boxes typed into since the opening are skipped and
    // keep the computed result.
    for (size_t i = 0; i < ManualTaxCount; ++i)
      if (fromStored_[i]) computed.Period.*taxes[i] = opened_->Taxes[i];
    // So do its social security wages, the wages its social security was taken on; never more
    // than its Medicare wages (none for an employee exempt from both).
    if (fromStored_[static_cast<size_t>(ManualTax::Fica)])
      computed.Period.FICATaxable =
          std::min(opened_->SocialSecurityWages, computed.Period.MedicareTaxable);
    // Summed again because the period's taxes may just have changed. With 500.00 withheld earlier,
    // 45.00 worked now and 0.00 stored, the year must show 500.00, not 545.00.
    computed.Ytd = input.Earlier.plus(computed.Period);
  }
  // Done before the refusal is handled, so rows found empty are reset even when another row
  // refuses the computation.
  for (int r : computed.BlankRegularRows) regular_.clearRow(r);
  for (int r : computed.BlankOtherRows) other_.clearRow(r);
  for (int r : computed.BlankDeductionRows) deductions_.clearRow(r);
  if (computed.Refused) {
    // A refusal that names no grid leaves the tab at Check and moves no current cell.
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
  // Added to the flag, not assigned: with the table's name blanked, the next computation no longer
  // reports it missing, and an assignment would lose the refusal.
  taxTableMissing_ = taxTableMissing_ || computed.TaxTableMissing;
  stateTaxGroup_ = computed.StateTaxGroup;
  local1TaxGroup_ = computed.Local1TaxGroup;
  local2TaxGroup_ = computed.Local2TaxGroup;
  shownFigures_ = PaycheckResult();
  shownFigures_.Period = computed.Period;
  shownFigures_.Ytd = computed.Ytd;
  // Both steps are needed: without the clear, figure() would serve captions of the previous
  // computation; without the flag, it would answer empty for every label.
  figures_.clear();
  figuresComplete_ = false;
  computedOnce_ = true;
  result.Done = true;
  return result;
}

// ---- tabs

void PaycheckController::sumRegularHours() {
  // Summed from the cells, not from rowHours_, so a row whose pricing was refused still counts if
  // its hours are a number.
  Money hours;
  for (int r = 1; r < regular_.rows(); ++r)
    if (!regular_.blankRow(r) && IsNumberText(regular_.cell(r, PayHours)))
      hours += regular_.value(r, PayHours);
  // Lines start at row 1, which leaves element 0 free for the sum.
  rowHours_[0] = hours;
  hoursWorked_ = FormatAmount(hours);
  if (!overridden_) hoursOffered_ = hoursWorked_;
  // An override holds only while it covers the hours worked. With 48.00 offered by override, 40.00
  // worked leaves it alone, but 50.00 worked drops it and the hours offered become 50.00.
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
    // Any check of the employee in the payroll year, dated on or before the check date, is enough
    // to pass.
    if (rs->EOF()) {
      tell(QStringLiteral("You must select a valid transaction date for this employee."));
      return PaycheckTab::Employee;
    }
  }
  if (tab != PaycheckTab::Check) return tab;
  const ComputeResult computed = compute();
  // The hours and the minimum-wage question are skipped, and the user lands on the tab of the
  // refused line.
  if (computed.Refused) return computed.Tab;
  sumRegularHours();
  // "ERR" stands for no hours and is ruled out before it would be read as a rate. A minimum of
  // 7.2500 against 6.9000 per hour asks; equal rates do not.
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

bool PaycheckController::setHoursOffered(const QString& t) {
  const qv::shell::AmountReading offered = HoursOffered(t);
  if (!offered) {
    // The hours offered stay as they were, as a refused cell takes back what it held.
    tell(offered.refusal);
    return false;
  }
  const Money before = LineFigure(hoursOffered_);
  hoursOffered_ = FormatAmount(*offered.figure);
  // Amounts are compared, not texts: "40" over 40.00 marks nothing. Typing the worked hours back
  // in does not clear an override; setOverridden(false) does.
  if (*offered.figure != before) overridden_ = true;
  return true;
}

void PaycheckController::setOverridden(bool on) {
  overridden_ = on;
  // Ending the override returns the hours offered to the hours worked, so hoursWorked_ must be
  // current first, as sumRegularHours sees to. Turning it on changes no hours.
  if (!on) hoursOffered_ = hoursWorked_;
}

}  // namespace qv::payroll
