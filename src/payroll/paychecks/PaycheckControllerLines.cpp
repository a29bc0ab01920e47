/*
 * Fills the pay and deduction grids from standing lines, stored lines and picks, takes what is
 * typed into them, and reads the rows back as records. After construction, cell writes go through
 * PayLineTable::setCell, which also keeps the change count and the per-row blank mark that
 * clearRow and GridRefusal use to skip rows. Figures live in the cells as text, so a pricing or a
 * check parses them again. Typing runs in two steps that share the table's Typing record:
 * TypeIntoCell notes the earlier text and writes the new one, and LeaveCell keeps it or puts the
 * earlier one back. Both report through priceRow that the caller should price the row.
 */
#include "payroll/paychecks/PaycheckControllerLines.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "payroll/employees/LineFigures.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

namespace {

// One space, not an empty string: the two differ in comparisons, which is why PickLaborCode turns
// an empty type into this before testing it.
QString blank() { return QStringLiteral(" "); }

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

using qv::basic::FourPlaces;
using qv::basic::Money;

// The column headings name the cells in a refusal.
QString columnName(const PayLineTable& table, int col) {
  // Headings cover the visible columns alone, so a hidden column yields an empty name rather than
  // an index past the list.
  const QStringList heads = PayLineTable::headings(table.kind());
  return col >= 0 && col < heads.size() ? heads[col] : QString();
}

// A cell's text as a figure of its column, by the typed-amount rule: four places for a rate.
QString refusalOf(const PayLineTable& table, int col, const QString& text) {
  const QString name = columnName(table, col);
  if (table.isPay() && col == PayRate) return qv::shell::ReadTypedRate(text, name).refusal;
  return qv::shell::ReadTypedAmount(text, name).refusal;
}

// Relies on the figure columns standing side by side in the enums: 3 to 6 on a pay grid, 1 to 3 on
// the deduction grid. The pay amount counts as a figure here although TypeIntoCell does not let it
// be typed.
bool figureColumn(const PayLineTable& table, int col) {
  return table.isPay() ? col >= PayRate && col <= PayAmount
                       : col >= DeductionUnits && col <= DeductionAmount;
}

// Gathers the texts unparsed, so the rate rule sees exactly what the cells hold, including a
// half-typed figure.
PayLineCells cellsOf(const PayLineTable& table, int row) {
  PayLineCells cells;
  cells.PayType = table.cell(row, PayType);
  cells.LaborCode = table.cell(row, PayLaborCode);
  cells.Rate = table.cell(row, PayRate);
  cells.Hours = table.cell(row, PayHours);
  cells.Units = table.cell(row, PayUnits);
  cells.Amount = table.cell(row, PayAmount);
  return cells;
}

}  // namespace

// Prices a copy of the cells and writes back only after the refusal test, so a refused row is
// never left half updated. The reference, the account and the flags are not touched. Cells whose
// text comes back the same do not raise the revision.
PricedPayLine PriceRow(PayLineTable& table, int row, const WithholdingSnapshot& wages) {
  const PricedPayLine priced = RecomputePayLine(cellsOf(table, row), wages);
  if (!priced.Refusal.isEmpty()) return priced;
  table.setCell(row, PayType, priced.Cells.PayType);
  table.setCell(row, PayLaborCode, priced.Cells.LaborCode);
  table.setCell(row, PayRate, priced.Cells.Rate);
  table.setCell(row, PayHours, priced.Cells.Hours);
  table.setCell(row, PayUnits, priced.Cells.Units);
  table.setCell(row, PayAmount, priced.Cells.Amount);
  return priced;
}

QStringList PickListOf(QStringList names) {
  // Sort first, then prepend: the blank item's place at the top does not depend on how the sort
  // treats its leading space.
  qv::basic::sortForLists(names);
  names.prepend(BlankItem());
  return names;
}

int PutStandingPayLines(PayLineTable& table, const std::vector<EmployeeWageLine>& standing,
                        const QString& payrollDb, const std::function<void(int row)>& price) {
  return PutStandingPayLines(
      table, standing,
      [&](const QString& code) { return PayrollCodes::loadLaborCode(payrollDb, code); }, price);
}

void PutStandingDeductions(PayLineTable& table, const std::vector<EmployeeDeductionLine>& standing,
                           const QString& payrollDb) {
  PutStandingDeductions(table, standing, [&](const QString& name) {
    return PayrollCodes::loadDeduction(payrollDb, name);
  });
}

int PutStandingPayLines(PayLineTable& table, const std::vector<EmployeeWageLine>& standing,
                        const LaborCodeLookup& codes, const std::function<void(int row)>& price) {
  int row = 0;
  for (const EmployeeWageLine& line : standing) {
    // Row 0 holds the headings, so the first line goes to row 1. The test comes before any write
    // or lookup: with 20 rows, 19 lines fill rows 1 to 19 and return 19, while a twentieth stops
    // here and returns 20. No lines return 0.
    if (++row >= table.rows()) break;
    table.setCell(row, PayType, line.type);
    table.setCell(row, PayLaborCode, line.laborCode);
    const auto lc = codes(line.laborCode);
    table.setCell(row, PayEntity, lc ? lc->key.entity : blank());
    table.setCell(row, PayAccount, lc ? lc->key.account : blank());
    table.setCell(row, PayEnterprise, lc ? lc->key.enterprise : blank());
    table.setCell(row, PayGroup, lc ? lc->key.group : blank());
    // The labor code says what is excluded and the cell says what is counted, hence the inversion.
    // Without a code the left side of the "or" is already true, so the cell becomes "1".
    table.setCell(row, PayFederalFlag, flag(!lc || !lc->excludeFederal));
    table.setCell(row, PayStateFlag, flag(!lc || !lc->excludeState));
    table.setCell(row, PayFicaFlag, flag(!lc || !lc->excludeFica));
    table.setCell(row, PayRate, FormatRate(line.rate));
    table.setCell(row, PayHours, FormatAmount(line.hours));
    table.setCell(row, PayUnits, FormatAmount(line.units));
    // The amount has not been written by this loop, so `price` has to come after the rate, hours
    // and units it works from. It must hold a callable; an empty std::function throws when called.
    price(row);
  }
  return row;
}

void PutStandingDeductions(PayLineTable& table, const std::vector<EmployeeDeductionLine>& standing,
                           const DeductionLookup& deductions) {
  int row = 0;
  for (const EmployeeDeductionLine& line : standing) {
    if (++row >= table.rows()) break;
    table.setCell(row, DeductionName, line.type);
    const auto d = deductions(line.type);
    table.setCell(row, DeductionEntity, d ? d->key.entity : blank());
    table.setCell(row, DeductionAccount, d ? d->key.account : blank());
    table.setCell(row, DeductionEnterprise, d ? d->key.enterprise : blank());
    table.setCell(row, DeductionGroup, d ? d->key.group : blank());
    // Unlike the pay flags this one is not inverted: the cell and the deduction both speak of
    // exemption, and a deduction that was not found gives "0".
    table.setCell(row, DeductionFederalFlag, flag(d && d->exemptFederal));
    table.setCell(row, DeductionStateFlag, flag(d && d->exemptState));
    table.setCell(row, DeductionFicaFlag, flag(d && d->exemptFica));
    table.setCell(row, DeductionUnits, FormatAmount(line.units));
    table.setCell(row, DeductionWeight, FormatAmount(line.weight));
    table.setCell(row, DeductionAmount, FormatAmount(line.amount));
  }
}

// Writes all fourteen columns, so nothing of the row's former line remains. The flags go over as
// they stand, without the inversion applied to a labor code's flags; PayRowOf reads them back the
// same way, and changing one side alone would flip them on a round trip.
void PutPayRow(PayLineTable& t, int row, const PayLine& l, const CellNumber& number) {
  t.setCell(row, PayReference, l.Reference);
  t.setCell(row, PayType, l.TypeOfPay);
  t.setCell(row, PayLaborCode, l.LaborCode);
  t.setCell(row, PayRate, number(PayRate, l.Rate));
  // Hours, units and amount are widened to four places only to fit the one signature of `number`;
  // the column passed along lets it choose the format.
  t.setCell(row, PayHours, number(PayHours, l.Hours.to<4>()));
  t.setCell(row, PayUnits, number(PayUnits, l.Units.to<4>()));
  t.setCell(row, PayAmount, number(PayAmount, l.Amount.to<4>()));
  t.setCell(row, PayEntity, l.Entity);
  t.setCell(row, PayAccount, l.Account);
  t.setCell(row, PayEnterprise, l.Enterprise);
  t.setCell(row, PayGroup, l.Group);
  t.setCell(row, PayFederalFlag, flag(l.ExcludeFederal));
  t.setCell(row, PayStateFlag, flag(l.ExcludeState));
  t.setCell(row, PayFicaFlag, flag(l.ExcludeFICA));
}

// Takes the amount from its cell and does not price the line, so the row has to be priced before
// it is read for storing.
PayLine PayRowOf(const PayLineTable& t, int row) {
  PayLine l;
  const QString reference = t.cell(row, PayReference);
  l.Reference = reference.isEmpty() ? QStringLiteral(" ") : reference;
  l.TypeOfPay = t.cell(row, PayType);
  l.LaborCode = t.cell(row, PayLaborCode);
  l.Rate = t.rate(row);
  l.Hours = t.value(row, PayHours);
  l.Units = t.value(row, PayUnits);
  l.Amount = t.value(row, PayAmount);
  l.Entity = t.cell(row, PayEntity);
  l.Account = t.cell(row, PayAccount);
  l.Enterprise = t.cell(row, PayEnterprise);
  l.Group = t.cell(row, PayGroup);
  l.ExcludeFederal = t.flag(row, PayFederalFlag);
  l.ExcludeState = t.flag(row, PayStateFlag);
  l.ExcludeFICA = t.flag(row, PayFicaFlag);
  return l;
}

void PutDeductionRow(PayLineTable& t, int row, const DeductionLine& l, const CellNumber& number) {
  t.setCell(row, DeductionName, l.Deduction);
  t.setCell(row, DeductionUnits, number(DeductionUnits, l.Units.to<4>()));
  t.setCell(row, DeductionWeight, number(DeductionWeight, l.Weight.to<4>()));
  t.setCell(row, DeductionAmount, number(DeductionAmount, l.Amount.to<4>()));
  t.setCell(row, DeductionEntity, l.Entity);
  t.setCell(row, DeductionAccount, l.Account);
  t.setCell(row, DeductionEnterprise, l.Enterprise);
  t.setCell(row, DeductionGroup, l.Group);
  t.setCell(row, DeductionFederalFlag, flag(l.ExemptFederal));
  t.setCell(row, DeductionStateFlag, flag(l.ExemptState));
  t.setCell(row, DeductionFicaFlag, flag(l.ExemptFICA));
}

DeductionLine DeductionRowOf(const PayLineTable& t, int row) {
  DeductionLine d;
  d.Deduction = t.cell(row, DeductionName);
  d.Units = t.value(row, DeductionUnits);
  d.Weight = t.value(row, DeductionWeight);
  d.Amount = t.value(row, DeductionAmount);
  d.Entity = t.cell(row, DeductionEntity);
  d.Account = t.cell(row, DeductionAccount);
  d.Enterprise = t.cell(row, DeductionEnterprise);
  d.Group = t.cell(row, DeductionGroup);
  d.ExemptFederal = t.flag(row, DeductionFederalFlag);
  d.ExemptState = t.flag(row, DeductionStateFlag);
  d.ExemptFICA = t.flag(row, DeductionFicaFlag);
  return d;
}

std::vector<PayLine> PayRowsInUse(const PayLineTable& t) {
  std::vector<PayLine> out;
  // Starts at 1 to pass over the headings. Use is judged by the amount alone: a row with a type
  // and hours but an amount of 0.00 is left out.
  for (int row = 1; row < t.rows(); ++row)
    if (t.inUse(row)) out.push_back(PayRowOf(t, row));
  return out;
}

std::vector<DeductionLine> DeductionRowsInUse(const PayLineTable& t) {
  std::vector<DeductionLine> out;
  for (int row = 1; row < t.rows(); ++row)
    if (t.inUse(row)) out.push_back(DeductionRowOf(t, row));
  return out;
}

const QStringList& PayTypeList() {
  // The first entry must stay the same text as BlankItem(), which the picks compare against,
  // leading space included.
  static const QStringList types = {QStringLiteral(" Blank"),     QStringLiteral("Bonus"),
                                    QStringLiteral("Hourly"),     QStringLiteral("Overtime 1"),
                                    QStringLiteral("Overtime 2"), QStringLiteral("Payment in Kind"),
                                    QStringLiteral("Per Unit"),   QStringLiteral("Salary")};
  return types;
}

const QString& BlankItem() {
  static const QString item = QStringLiteral(" Blank");
  return item;
}

// cells_ and blankRows_ are sized from rows_ and cols_, so those must stay declared before them in
// the class. Regular pay gets 100 * 14 = 1400 cells, deductions 20 * 11 = 220. The blank marks
// start false so that clear() really writes the blanks; the hidden cells start empty.
PayLineTable::PayLineTable(PayGrid kind)
    : kind_(kind),
      rows_(kind == PayGrid::Regular ? 100 : 20),
      cols_(kind == PayGrid::Deductions ? int(DeductionColumns) : int(PayColumns)),
      cells_(static_cast<size_t>(rows_ * cols_)),
      blankRows_(static_cast<size_t>(rows_), false) {
  const QStringList heads = headings(kind);
  // In row 0 the cell index equals the column, so the headings can be stored directly.
  for (int c = 0; c < heads.size(); ++c) cells_[static_cast<size_t>(c)] = heads[c];
  clear();
}

QStringList PayLineTable::headings(PayGrid kind) {
  if (kind == PayGrid::Deductions)
    return {QStringLiteral("Deduction"), QStringLiteral("Units"), QStringLiteral("Weight"),
            QStringLiteral("Amount")};
  return {QStringLiteral("Reference"), QStringLiteral("Pmt Type"), QStringLiteral("Labor Code"),
          QStringLiteral("Rate"),      QStringLiteral("Hours"),    QStringLiteral("Units"),
          QStringLiteral("Amount")};
}

// Cells lie row by row: on a pay grid row 2, column 3 is index 2 * 14 + 3 = 31. The reference is
// to the table's own string, so a later setCell on that cell changes it; copy the text to keep the
// old value.
const QString& PayLineTable::cell(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    throw std::out_of_range("pay line cell out of range");
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

void PayLineTable::setCell(int row, int col, const QString& text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    throw std::out_of_range("pay line cell out of range");
  QString& target = cells_[static_cast<size_t>(row * cols_ + col)];
  // Writing the same text counts as no change: the revision stays, and a cleared row remains
  // marked blank.
  if (target == text) return;
  target = text;
  // Only visible columns end the blank state, since clearRow restores only those. A row with just
  // an account or flags written still counts as blank.
  if (col < visibleCols()) blankRows_[static_cast<size_t>(row)] = false;
  ++revision_;
}

Money PayLineTable::value(int row, int col) const { return LineFigure(cell(row, col)); }

FourPlaces PayLineTable::rate(int row) const { return LineRate(cell(row, PayRate)); }

void PayLineTable::setCurrent(int row, int col) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    throw std::out_of_range("pay line cell out of range");
  row_ = row;
  col_ = col;
}

bool PayLineTable::inUse(int row) const { return !value(row, amountColumn()).isZero(); }

// Meant for visible columns; a hidden one would fall through to "0.00".
QString PayLineTable::blankOf(int col) const {
  if (isPay()) {
    if (col <= PayLaborCode) return blank();
    if (col == PayRate) return QStringLiteral("0.0000");
    return QStringLiteral("0.00");
  }
  return col == DeductionName ? blank() : QStringLiteral("0.00");
}

// Callers pass data rows, 1 and up, because row 0 holds the headings. A row outside the table gets
// past the shortcut and makes setCell throw.
void PayLineTable::clearRow(int row) {
  // A row whose visible cells were not written since it was cleared holds its blanks.
  if (row >= 0 && row < rows_ && blankRows_[static_cast<size_t>(row)]) return;
  for (int c = 0; c < visibleCols(); ++c) setCell(row, c, blankOf(c));
  // Has to follow the loop, since each cell that setCell changes resets the mark.
  blankRows_[static_cast<size_t>(row)] = true;
}

void PayLineTable::clear() {
  // Forget the typing in progress, or a later LeaveCell could put a text from before the clearing
  // back into the emptied row.
  typing_ = {};
  for (int r = 1; r < rows_; ++r) clearRow(r);
  setCurrent(1, 0);
}

void PayLineTable::emptyHiddenColumns() {
  for (int r = 1; r < rows_; ++r)
    for (int c = visibleCols(); c < cols_; ++c) setCell(r, c, QString());
}

void PickPayType(PayLineTable& table, int row, const QString& item) {
  table.setCell(row, PayType, item);
  table.setCurrent(row, PayType);
}

void PickLaborCode(PayLineTable& table, int row, const QString& item,
                   const std::optional<LaborCode>& code, const WageRates& rates) {
  table.setCell(row, PayLaborCode, item);
  if (item == BlankItem() || !code) {
    // The rate rule clears type and code and zeroes the line; the account stays.
    table.setCell(row, PayType, BlankItem());
    table.setCurrent(row, PayType);
    return;
  }
  if (table.kind() == PayGrid::Other) {
    table.setCell(row, PayType, code->pmtType);
  } else {
    // On regular pay a type already chosen wins over the code's. Only an empty or one-space type
    // is filled in; the text " Blank" is neither and stays.
    if (table.cell(row, PayType).isEmpty()) table.setCell(row, PayType, blank());
    if (table.cell(row, PayType) == blank()) table.setCell(row, PayType, code->pmtType);
  }
  // Read once the type is settled, because it decides which default rate applies below.
  const QString type = table.cell(row, PayType);
  table.setCell(row, PayEntity, code->key.entity);
  table.setCell(row, PayAccount, code->key.account);
  table.setCell(row, PayEnterprise, code->key.enterprise);
  table.setCell(row, PayGroup, code->key.group);
  table.setCell(row, PayFederalFlag, flag(!code->excludeFederal));
  table.setCell(row, PayStateFlag, flag(!code->excludeState));
  table.setCell(row, PayFicaFlag, flag(!code->excludeFica));

  if (!IsNumberText(table.cell(row, PayRate))) table.setCell(row, PayRate, QStringLiteral("0.00"));
  // Replaces the rate even if one was typed. The employee's rate comes first and the code's amount
  // stands in when it is zero: an hourly rate of 0 with a code amount of 15.50 gives 15.50. Types
  // other than "Hourly" and "Per Unit" keep the rate they have.
  auto defaultRate = [&](FourPlaces employeeRate) {
    table.setCell(row, PayRate, FormatRate(employeeRate));
    if (table.rate(row).isZero()) table.setCell(row, PayRate, FormatRate(code->amount));
  };
  if (type == QLatin1String("Hourly")) defaultRate(rates.HourlyRate);
  if (type == QLatin1String("Per Unit")) defaultRate(rates.PerUnit);
  if (!IsNumberText(table.cell(row, PayHours)))
    table.setCell(row, PayHours, QStringLiteral("0.00"));
  // The code's units default the hours and its weight defaults the units. Each fills only a zero
  // cell, so 8.00 hours already entered survive the pick.
  if (table.value(row, PayHours).isZero()) table.setCell(row, PayHours, FormatAmount(code->units));
  if (!IsNumberText(table.cell(row, PayUnits)))
    table.setCell(row, PayUnits, QStringLiteral("0.00"));
  if (table.value(row, PayUnits).isZero()) table.setCell(row, PayUnits, FormatAmount(code->weight));
  table.setCurrent(row, PayLaborCode);
}

void PickDeduction(PayLineTable& table, int row, const QString& item,
                   const std::optional<Deduction>& deduction) {
  table.setCell(row, DeductionName, item);
  if (item == BlankItem() || !deduction) {
    // The picked " Blank" is replaced by the one-space blank that a cleared row holds. The zero
    // amount takes the row out of use; its hidden account and flags stay.
    table.setCell(row, DeductionName, blank());
    for (int c = DeductionUnits; c <= DeductionAmount; ++c)
      table.setCell(row, c, QStringLiteral("0.00"));
  } else {
    const Money values[] = {deduction->units, deduction->weight, deduction->amount};
    // The figure columns run from 1 to 3, so `c - 1` indexes the array; its order must match the
    // column order.
    for (int c = DeductionUnits; c <= DeductionAmount; ++c)
      table.setCell(row, c, FormatAmount(values[c - 1]));
    table.setCell(row, DeductionEntity, deduction->key.entity);
    table.setCell(row, DeductionAccount, deduction->key.account);
    table.setCell(row, DeductionEnterprise, deduction->key.enterprise);
    table.setCell(row, DeductionGroup, deduction->key.group);
    table.setCell(row, DeductionFederalFlag, flag(deduction->exemptFederal));
    table.setCell(row, DeductionStateFlag, flag(deduction->exemptState));
    table.setCell(row, DeductionFicaFlag, flag(deduction->exemptFica));
  }
  table.setCurrent(row, DeductionName);
}

QString NegativeRateMessage() {
  return QStringLiteral(
      "Rate: A rate cannot be below zero; a correction is entered as negative hours or units.");
}

// Runs from the cheapest test to the dearest: the text by itself, then the sign of a rate, then a
// trial pricing of the whole line. The trial works on a copy, so the table does not change.
// Deductions and the pay amount stop after the first test.
QString CellRefusal(const PayLineTable& table, int row, int col, const WithholdingSnapshot& wages) {
  if (!figureColumn(table, col)) return {};
  const QString& text = table.cell(row, col);
  if (QString refusal = refusalOf(table, col, text); !refusal.isEmpty()) return refusal;
  if (!table.isPay() || col == PayAmount) return {};
  if (col == PayRate && table.rate(row) < FourPlaces()) return NegativeRateMessage();
  // The line as the rate rule would price it: an amount it cannot keep is the typed figure's.
  const PricedPayLine priced = RecomputePayLine(cellsOf(table, row), wages);
  if (!priced.AmountTooLarge) return priced.Refusal;
  // The overflow arises in the product, but the message names the column being checked, for
  // example "Hours: ", since that is the figure the user can change.
  return columnName(table, col) + QStringLiteral(": ") + qv::shell::TooLargeAmountMessage();
}

EditorTyping TypeIntoCell(PayLineTable& table, int row, int col, const QString& text,
                          const WithholdingSnapshot& wages) {
  EditorTyping typing;
  // The current cell moves even when the text is not taken.
  table.setCurrent(row, col);
  if (table.isPay() && col == PayReference) {
    table.setCell(row, col, text);
    typing.written = true;
    return typing;
  }
  if (!figureColumn(table, col) || (table.isPay() && col == PayAmount)) return typing;
  if (table.kind() == PayGrid::Regular &&
      (text == QLatin1String("-") || text == QLatin1String(".")))
    return typing;  // wait for the rest of the number
  PayLineTable::Typing& typed = table.typing();
  // Noted only at the first text for this cell. If it held "8.00" and "1" and then "1e" are typed,
  // `before` is still "8.00". It must be taken before the cell is overwritten below.
  if (typed.row != row || typed.col != col) typed = {row, col, table.cell(row, col)};
  // A figure that stands is taken as it is typed; anything else waits in the cell, unpriced,
  // for the editor to leave it.
  if (table.isPay()) {
    // CellRefusal reads the table, so the text has to be in its cell before it can be judged.
    table.setCell(row, col, text.trimmed());
    typing.priceRow = CellRefusal(table, row, col, wages).isEmpty();
  } else {
    const bool figure = refusalOf(table, col, text).isEmpty();
    // A valid deduction figure is reformatted at once, while a pay cell keeps the text as typed,
    // only trimmed.
    table.setCell(row, col, figure ? FormatAmount(LineFigure(text)) : text);
  }
  typing.written = true;
  return typing;
}

QString GridRefusal(const PayLineTable& table, const WithholdingSnapshot& wages) {
  const int first = table.isPay() ? int(PayRate) : int(DeductionUnits);
  for (int row = 1; row < table.rows(); ++row) {
    // A row untouched since it was cleared holds valid blanks, so the trial pricing of its cells
    // is spared.
    if (table.blankRow(row)) continue;
    for (int col = first; col <= table.amountColumn(); ++col) {
      QString refusal = CellRefusal(table, row, col, wages);
      if (!refusal.isEmpty()) return refusal;
    }
  }
  return {};
}

CellLeaving LeaveCell(PayLineTable& table, int row, int col, const WithholdingSnapshot& wages) {
  CellLeaving leaving;
  PayLineTable::Typing& typed = table.typing();
  // A cell that was not typed into is not checked here; GridRefusal covers the whole table.
  if (typed.row != row || typed.col != col) return leaving;
  // `typed` refers to the table's own record, so the earlier text is copied out before the reset.
  // The record is dropped whether or not the text stands, and a second call for the same cell does
  // nothing.
  const QString before = typed.before;
  typed = {};
  leaving.refusal = CellRefusal(table, row, col, wages);
  if (leaving.refusal.isEmpty()) return leaving;
  table.setCell(row, col, before);
  // Other cells of the row may have been priced from an earlier keystroke: after "1" and then "1e"
  // over "8.00", the amount still reflects 1 until the row is priced again. Deduction rows have no
  // rate rule.
  leaving.priceRow = table.isPay();
  return leaving;
}

}  // namespace qv::payroll
