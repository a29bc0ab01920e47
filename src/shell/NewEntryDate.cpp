#include "shell/NewEntryDate.h"

#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/CompanyContext.h"

namespace qv::shell {

using qv::basic::Date;

bool NewEntryDate::Year::holds(const Date& day) const {
  const Date d = day.dateOnly();
  if (Begin && d < Begin->dateOnly()) return false;
  if (End && d > End->dateOnly()) return false;
  return true;
}

Date NewEntryDate::propose(const Date& own, const std::optional<Date>& lastUsedInYear,
                           const Year& year, const Date& today) {
  if (!year.Begin && !year.End) return own;
  if (year.holds(own)) return own;
  if (lastUsedInYear && year.holds(*lastUsedInYear)) return lastUsedInYear->dateOnly();
  if (year.holds(today)) return today.dateOnly();
  return year.Begin ? year.Begin->dateOnly() : year.End->dateOnly();
}

std::optional<Date> NewEntryDate::lastUsedIn(qv::db::Database& db, std::string_view table,
                                             const Year& year) {
  // A stored date may carry a time: the year's last day is taken whole.
  std::string sql = "Select Max([Date]) As Latest From [" + std::string(table) + "]";
  std::vector<qv::db::Value> params;
  std::string where = " Where [Date] Is Not Null";
  if (year.Begin) {
    where += " And [Date] >= ?";
    params.emplace_back(year.Begin->dateOnly().isoText());
  }
  if (year.End) {
    where += " And [Date] < ?";
    params.emplace_back(qv::basic::DateAdd("d", 1, year.End->dateOnly()).isoText());
  }
  auto rs = db.openRecordset(sql + where, params);
  if (rs->EOF() || rs->field("Latest").isNull()) return std::nullopt;
  return qv::basic::parseDate(rs->field("Latest").toString());
}

Date NewEntryDate::forTable(qv::db::Database& db, std::string_view table, const Date& own,
                            const Year& year, const Date& today) {
  if ((!year.Begin && !year.End) || year.holds(own)) return own;
  return propose(own, lastUsedIn(db, table, year), year, today);
}

Date NewEntryDate::forCurrentCompany(qv::db::Database& db, std::string_view table, const Date& own,
                                     const Date& today) {
  Year year;
  try {
    auto& company = CompanyContext::current();
    year = {company.businessYearBegin(), company.businessYearEnd()};
  } catch (const qv::db::DbError&) {
    return own;
  }
  return forTable(db, table, own, year, today);
}

}  // namespace qv::shell
