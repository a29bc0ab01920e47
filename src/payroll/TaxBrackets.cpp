#include "payroll/TaxBrackets.h"

#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

std::optional<TaxLevel> levelFor(const std::vector<TaxLevel>& levels, double amount) {
  for (const TaxLevel& level : levels)
    if (level.butNotOver != 0 && amount > level.over && amount <= level.butNotOver) return level;
  std::optional<TaxLevel> open;
  for (const TaxLevel& level : levels)
    if (level.butNotOver == 0 && level.over <= amount && (!open || level.over > open->over))
      open = level;
  return open;
}

double taxOn(const std::vector<TaxLevel>& levels, double amount) {
  const std::optional<TaxLevel> level = levelFor(levels, amount);
  if (!level) return 0;
  return level->flatTax + level->taxRate * (amount - level->ofExcessOver) / 100;
}

namespace {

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
  table.standardDeduction = header->field("StandardDeduction").toDouble();
  table.perExemption = header->field("PerExemption").toDouble();
  table.maximumTax = header->field("MaximumTax").toDouble();
  table.maxBase = header->field("MaxBase").toDouble();
  table.perExemptionTax = header->field("PerExemptionTax").toDouble();
  table.federalOut = header->field("FederalOut").toBool();
  table.roundToDollar = header->field("RoundToDollar").toBool();
  table.taxEntity = textOr(header->field("TaxEntity"));
  table.taxAccount = textOr(header->field("TaxAccount"));
  table.taxGroup = textOr(header->field("TaxGroup"));
  table.w2Abr = textOr(header->field("W2Abr"));
  auto rows = taxDb.openRecordset(
      "Select * from Brackets where TableName = ? Order By BracketNumber", {key});
  for (; !rows->EOF(); rows->MoveNext()) {
    TaxLevel level;
    level.number = static_cast<int>(rows->field("BracketNumber").toInt());
    level.over = rows->field("Over").toDouble();
    level.butNotOver = rows->field("ButNotOver").toDouble();
    level.flatTax = rows->field("FlatTax").toDouble();
    level.taxRate = rows->field("TaxRate").toDouble();
    level.ofExcessOver = rows->field("OfExcessOver").toDouble();
    table.levels.push_back(level);
  }
  return table;
}

}  // namespace qv::payroll
