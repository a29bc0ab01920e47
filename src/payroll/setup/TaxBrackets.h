#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The table of the additional Medicare tax, whose levels apply to the year's Medicare wages
// (a table of the kind "Medicare", beside the "Medicare" table of each check's wages).
inline const QString AdditionalMedicareTable = QStringLiteral("Additional Medicare");

// One level of a tax table (a Brackets row).
struct TaxLevel {
  int number = 0;
  qv::basic::Money over;
  qv::basic::Money butNotOver;  // 0: no upper end
  qv::basic::Money flatTax;
  qv::basic::FourPlaces taxRate;  // percent
  qv::basic::Money ofExcessOver;
};

// A tax table's header (its Descriptions row) and levels.
struct TaxTable {
  QString name;
  QString typeofTax;
  qv::basic::Money standardDeduction;
  qv::basic::Money perExemption;
  qv::basic::Money maximumTax;
  qv::basic::Money maxBase;
  qv::basic::Money perExemptionTax;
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
std::optional<TaxLevel> levelFor(const std::vector<TaxLevel>& levels, qv::basic::Money amount);

// A level's tax on an amount, FlatTax + TaxRate x (amount - OfExcessOver) / 100, kept exact
// until it is rounded once: a whole number of 10^-8 dollars (cents times a rate of four places
// in percent) over a whole divisor (the pay periods it is spread over).
class ExactTax {
 public:
  ExactTax() = default;
  // The level's tax on the amount, for the whole amount (divisor 1).
  static ExactTax of(const TaxLevel& level, qv::basic::Money amount);
  // An amount of money as a tax figure.
  static ExactTax of(qv::basic::Money amount);
  // A count (allowances, four places) times an amount of money, exactly.
  static ExactTax of(qv::basic::FourPlaces count, qv::basic::Money amount);

  // The tax spread over `periods` (not 0): the figure divided, not yet rounded.
  ExactTax per(long periods) const;
  ExactTax operator+(const ExactTax& other) const;
  ExactTax operator-(const ExactTax& other) const;
  int sign() const;

  // Rounded once, half away from zero, to the cent or to the whole dollar.
  qv::basic::Money cents() const;
  qv::basic::Money wholeDollars() const;

 private:
  ExactTax(__int128 units, __int128 divisor) : units_(units), divisor_(divisor) {}
  __int128 units_ = 0;    // 10^-8 dollars
  __int128 divisor_ = 1;  // > 0
};

// The tax of the amount's level, rounded to the cent; 0 when no level takes it.
qv::basic::Money taxOn(const std::vector<TaxLevel>& levels, qv::basic::Money amount);

// The table of that name in a tax database; none when it has no Descriptions row.
std::optional<TaxTable> readTaxTable(qv::db::Database& taxDb, const QString& name);

}  // namespace qv::payroll
