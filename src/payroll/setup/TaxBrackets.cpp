/*
 * Picks the tax level an amount falls in and works out its tax without losing fractions before the
 * final rounding. readTaxTable loads a table's header and levels from the tax database, levelFor
 * chooses one level, and ExactTax carries the figure as a fraction through spreading, adding and
 * subtracting. Rounding takes place in cents() and wholeDollars(), so callers combine figures
 * first and round last. taxOn is the short path for one amount.
 */
#include "payroll/setup/TaxBrackets.h"

#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::basic::Money;

std::optional<TaxLevel> levelFor(const std::vector<TaxLevel>& levels, Money amount) {
  // The lower bound is exclusive and the upper inclusive: with levels 0 to 100 and 100 to 200, an
  // amount of 100 belongs to the first. The first enclosing level in list order wins.
  for (const TaxLevel& level : levels)
    if (!level.butNotOver.isZero() && amount > level.over && amount <= level.butNotOver)
      return level;
  std::optional<TaxLevel> open;
  for (const TaxLevel& level : levels)
    if (level.butNotOver.isZero() && level.over <= amount && (!open || level.over > open->over))
      open = level;
  return open;
}

namespace {

// Cents to the tax figure's 10^-8 dollars.
constexpr std::int64_t kCentsScale = 1000000;

}  // namespace

// Example: flat tax 100.00, rate 12 percent and an excess of 50.00 give 10000 x 1000000 + 5000 x
// 120000 = 10600000000 units, which is 106.00.
ExactTax ExactTax::of(const TaxLevel& level, Money amount) {
  // Cents times ten-thousandths of a percent: 10^-2 x 10^-6 = 10^-8 dollars.
  const __int128 excess = static_cast<__int128>(amount.units()) - level.ofExcessOver.units();
  return ExactTax(
      static_cast<__int128>(level.flatTax.units()) * kCentsScale + excess * level.taxRate.units(),
      1);
}

ExactTax ExactTax::of(Money amount) {
  return ExactTax(static_cast<__int128>(amount.units()) * kCentsScale, 1);
}

ExactTax ExactTax::of(qv::basic::FourPlaces count, Money amount) {
  // Ten-thousandths times cents: 10^-6 dollars.
  return ExactTax(static_cast<__int128>(count.units()) * amount.units() * 100, 1);
}

ExactTax ExactTax::per(long periods) const {
  // The sign moves to the units because sign() and the additions rely on a divisor above zero.
  if (periods < 0) return ExactTax(-units_, divisor_ * -periods);
  return ExactTax(units_, divisor_ * periods);
}

ExactTax ExactTax::operator+(const ExactTax& o) const {
  if (divisor_ == o.divisor_) return ExactTax(units_ + o.units_, divisor_);
  // Unequal divisors are cross-multiplied to stay exact: a half plus a third becomes 5 over 6. The
  // fraction is not reduced.
  return ExactTax(units_ * o.divisor_ + o.units_ * divisor_, divisor_ * o.divisor_);
}

ExactTax ExactTax::operator-(const ExactTax& o) const {
  return *this + ExactTax(-o.units_, o.divisor_);
}

int ExactTax::sign() const { return (units_ > 0) - (units_ < 0); }

Money ExactTax::cents() const {
  namespace m = qv::basic::money;
  return Money::fromUnits(m::checkedUnits(m::divideRounded(units_, divisor_ * kCentsScale)));
}

Money ExactTax::wholeDollars() const {
  namespace m = qv::basic::money;
  // Rounds from the exact figure, not from cents(): 2.496 gives 2, while rounding to 2.50 first
  // would give 3.
  return Money::whole(m::checkedUnits(m::divideRounded(units_, divisor_ * kCentsScale * 100)));
}

Money taxOn(const std::vector<TaxLevel>& levels, Money amount) {
  const std::optional<TaxLevel> level = levelFor(levels, amount);
  if (!level) return Money();
  return ExactTax::of(*level, amount).cents();
}

namespace {

// A null becomes one blank, the same value AddTaxLiabilityGroups takes as no group.
QString textOr(const qv::db::Value& value) {
  return value.isNull() ? QStringLiteral(" ") : QString::fromStdString(value.toString());
}

}  // namespace

std::optional<TaxTable> readTaxTable(qv::db::Database& taxDb, const QString& name) {
  const std::string key = name.toStdString();
  auto header = taxDb.openRecordset("Select * from Descriptions where TableName = ?", {key});
  if (header->EOF()) return std::nullopt;
  TaxTable table;
  table.name = QString::fromStdString(header->field("TableName").toString());
  table.typeofTax = QString::fromStdString(header->field("TypeofTax").toString());
  table.standardDeduction = header->field("StandardDeduction").toMoney();
  table.perExemption = header->field("PerExemption").toMoney();
  table.maximumTax = header->field("MaximumTax").toMoney();
  table.maxBase = header->field("MaxBase").toMoney();
  table.perExemptionTax = header->field("PerExemptionTax").toMoney();
  table.federalOut = header->field("FederalOut").toBool();
  table.roundToDollar = header->field("RoundToDollar").toBool();
  table.taxEntity = textOr(header->field("TaxEntity"));
  table.taxAccount = textOr(header->field("TaxAccount"));
  table.taxGroup = textOr(header->field("TaxGroup"));
  table.w2Abr = textOr(header->field("W2Abr"));
  // A table without Brackets rows is still returned, with no levels, and taxOn then gives 0.
  auto rows = taxDb.openRecordset(
      "Select * from Brackets where TableName = ? Order By BracketNumber", {key});
  for (; !rows->EOF(); rows->MoveNext()) {
    TaxLevel level;
    level.number = static_cast<int>(rows->field("BracketNumber").toInt());
    level.over = rows->field("Over").toMoney();
    level.butNotOver = rows->field("ButNotOver").toMoney();
    level.flatTax = rows->field("FlatTax").toMoney();
    level.taxRate = rows->field("TaxRate").toFourPlaces();
    level.ofExcessOver = rows->field("OfExcessOver").toMoney();
    table.levels.push_back(level);
  }
  return table;
}

}  // namespace qv::payroll
