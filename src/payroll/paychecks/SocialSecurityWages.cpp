#include "payroll/paychecks/SocialSecurityWages.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace qv::payroll {

using qv::basic::Money;
using qv::db::Value;

Money SocialSecurityWages(Money ficaWages, Money earlierWages, Money wageBase) {
  if (wageBase.sign() <= 0 || ficaWages.sign() <= 0) return ficaWages;
  Money left = wageBase - earlierWages;
  if (left.sign() < 0) left = Money();
  return std::min(ficaWages, left);
}

Money FicaWageBase(qv::db::Database& taxDb) {
  auto rs = taxDb.openRecordset("Select MaxBase from Descriptions where TableName = 'FICA'");
  return rs->EOF() ? Money() : rs->field("MaxBase").toMoney();
}

int RestateSocialSecurityWages(qv::db::Database& payroll, Money wageBase) {
  if (wageBase.sign() <= 0) return 0;
  struct Check {
    Value sequence;
    Money medicareWages;
    Money stored;
  };
  // Each employee's checks of a payroll year, in the order their year-to-date sums add them.
  auto rows = payroll.readRows(
      "Select EmployeeID, TheYear, Sequence, MedicareTaxable, FICATaxable From PayRecord "
      "Order By EmployeeID, TheYear, [Date], Sequence");
  std::vector<Check> changed;
  // An employee's year: the two numbers as the database compares them (3 and 3.0 are one).
  auto sameNumber = [](const Value& a, const Value& b) {
    return a.isNull() == b.isNull() && a.toDouble() == b.toDouble();
  };
  std::optional<std::pair<Value, Value>> year;
  Money earlier;
  while (rows->next()) {
    std::pair<Value, Value> key{rows->value(0), rows->value(1)};
    if (!year || !sameNumber(key.first, year->first) || !sameNumber(key.second, year->second))
      earlier = Money();
    year = std::move(key);
    const Value medicare = rows->value(3);
    const Money stored = rows->value(4).toMoney();
    // A row with no Medicare wages of its own keeps its FICA wages as those.
    const Money wages = medicare.isNull() ? stored : medicare.toMoney();
    const Money social = SocialSecurityWages(wages, earlier, wageBase);
    earlier += social;
    if (social != stored) changed.push_back({rows->value(2), wages, social});
  }
  qv::db::TransactionGuard guard(payroll);
  for (const Check& c : changed)
    payroll.execute("Update PayRecord Set FICATaxable = ?, MedicareTaxable = ? Where Sequence = ?",
                    {Value(c.stored), Value(c.medicareWages), c.sequence});
  guard.commit();
  return static_cast<int>(changed.size());
}

}  // namespace qv::payroll
