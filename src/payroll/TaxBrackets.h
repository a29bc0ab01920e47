#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::payroll {

// One level of a tax table (a Brackets row).
struct TaxLevel {
  int number = 0;
  double over = 0;
  double butNotOver = 0;  // 0: no upper end
  double flatTax = 0;
  double taxRate = 0;  // percent
  double ofExcessOver = 0;
};

// A tax table's header (its Descriptions row) and levels.
struct TaxTable {
  QString name;
  QString typeofTax;
  double standardDeduction = 0;
  double perExemption = 0;
  double maximumTax = 0;
  double maxBase = 0;
  double perExemptionTax = 0;
  bool federalOut = false;
  bool roundToDollar = false;
  QString taxEntity;
  QString taxAccount;
  QString taxGroup;
  QString w2Abr;
  std::vector<TaxLevel> levels;  // by BracketNumber
};

// The level an amount falls in: the one whose Over and But Not Over enclose it (above Over, not
// above But Not Over); else the open level (But Not Over 0) with the highest Over not above the
// amount. Unused levels are stored as zeros and so are open levels from 0; taking the highest
// Over keeps them from shadowing the table's real top level. None when no level takes it.
std::optional<TaxLevel> levelFor(const std::vector<TaxLevel>& levels, double amount);

// FlatTax + TaxRate x (amount - OfExcessOver) / 100 of the amount's level; 0 when no level
// takes it. Not rounded.
double taxOn(const std::vector<TaxLevel>& levels, double amount);

// The table of that name in a tax database; none when it has no Descriptions row.
std::optional<TaxTable> readTaxTable(qv::db::Database& taxDb, const QString& name);

}  // namespace qv::payroll
