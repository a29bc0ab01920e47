/*
 * Reads the check dates, employees and bank groups that the payroll report pickers offer, and
 * interprets what the user types into them. The object holds just the path of the payroll
 * database; each query opens it afresh, so lists reflect the data at the time of the call. Public
 * list methods choose a fixed SQL text and pass it to a shared private reader, which turns rows
 * into picker entries. Look-ups return an empty optional when no row matches. The static helpers
 * need no payroll database, and bankGroups opens the books instead.
 */
#include "payroll/reports/ReportPickerLists.h"

#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::Recordset;
using qv::db::Value;

namespace {

QString text(const Value& v) { return QString::fromStdString(v.toString()); }

// The recordset must stand on a row and carry ID, FirstLast and LastFirst, so callers test EOF
// first and select whole employee rows.
PickerEmployee employeeOf(const Recordset& rs) {
  return PickerEmployee{rs.field("ID").toInt(), text(rs.field("FirstLast")),
                        text(rs.field("LastFirst"))};
}

}  // namespace

ReportPickerLists::ReportPickerLists(QString payrollDbPath)
    : payrollDb_(std::move(payrollDbPath)) {}

// The whole trimmed text has to be a number: " 2019 " gives 2019, while "2019a" and an empty text
// give nothing.
std::optional<long> ReportPickerLists::reportYear(const QString& yearText) {
  bool ok = false;
  const long year = yearText.trimmed().toLong(&ok);
  if (!ok) return std::nullopt;
  return year;
}

// The year list holds one value for each "?" in the SQL: one for payDates, none for allPayDates.
// The SQL must sort by date, because repeated days are detected only between neighbors.
std::vector<PickerDate> ReportPickerLists::dates(const char* sql,
                                                 const std::vector<long>& year) const {
  auto db = Database::open(payrollDb_.toStdString());
  std::vector<Value> params;
  for (long y : year) params.emplace_back(y);
  std::vector<PickerDate> out;
  for (auto rs = db->openRecordset(sql, params); !rs->EOF(); rs->MoveNext()) {
    const auto date = qv::basic::parseDate(rs->field("Date").toString());
    if (!date) continue;  // a check without a date has no place in a date list
    // Distinct compares full values, so 8:00 and 17:00 on one day arrive as two rows. Cutting off
    // the time makes them equal, and the sort has put them side by side, so checking the last
    // entry is enough.
    const auto day = date->dateOnly();
    if (!out.empty() && out.back().date == day) continue;  // two times of one day
    out.push_back(PickerDate{day, shortDate(day)});
  }
  return out;
}

std::vector<PickerDate> ReportPickerLists::payDates(long year, bool newestFirst) const {
  return dates(newestFirst
                   ? "Select Distinct [Date] from PayRecord where TheYear = ? Order By [Date] Desc"
                   : "Select Distinct [Date] from PayRecord where TheYear = ? Order By [Date]",
               {year});
}

std::vector<PickerDate> ReportPickerLists::allPayDates() const {
  return dates("Select Distinct [Date] from PayRecord Order By [Date] Desc", {});
}

std::vector<PickerEmployee> ReportPickerLists::employees(const char* sql) const {
  auto db = Database::open(payrollDb_.toStdString());
  std::vector<PickerEmployee> out;
  for (auto rs = db->openRecordset(sql); !rs->EOF(); rs->MoveNext()) out.push_back(employeeOf(*rs));
  return out;
}

std::vector<PickerEmployee> ReportPickerLists::employeesInStoredOrder() const {
  // A bare table name instead of a Select, so no sort order is asked for.
  return employees("Employees");
}
std::vector<PickerEmployee> ReportPickerLists::employeesByFirstLast() const {
  std::vector<PickerEmployee> list = employees("Select * from Employees Order By FirstLast");
  // This sort decides the final order; the query's Order By only sets the order it starts from.
  // The key must be the name form the list shows.
  qv::basic::sortForLists(list, [](const PickerEmployee& e) { return e.firstLast; });
  return list;
}
std::vector<PickerEmployee> ReportPickerLists::employeesByLastFirst() const {
  std::vector<PickerEmployee> list = employees("Select * from Employees Order By LastFirst");
  qv::basic::sortForLists(list, [](const PickerEmployee& e) { return e.lastFirst; });
  return list;
}
std::vector<PickerEmployee> ReportPickerLists::activeEmployees() const {
  return employees("Select * from Employees where Active = True");
}

// The SQL needs exactly one "?", which takes the key as a bound value, so quotes in a name such as
// O'Neil cannot break the statement.
std::optional<PickerEmployee> ReportPickerLists::firstWhere(const char* sql,
                                                            const QString& key) const {
  auto db = Database::open(payrollDb_.toStdString());
  auto rs = db->openRecordset(sql, {key.toStdString()});
  if (rs->EOF()) return std::nullopt;
  return employeeOf(*rs);
}

std::optional<PickerEmployee> ReportPickerLists::byId(long long id) const {
  auto db = Database::open(payrollDb_.toStdString());
  auto rs = db->openRecordset("Select * from Employees where ID = ?", {id});
  if (rs->EOF()) return std::nullopt;
  return employeeOf(*rs);
}

std::optional<PickerEmployee> ReportPickerLists::byFirstLast(const QString& name) const {
  return firstWhere("Select * from Employees where FirstLast = ?", name);
}

std::optional<PickerEmployee> ReportPickerLists::byLastFirst(const QString& name) const {
  return firstWhere("Select * from Employees where LastFirst = ?", name);
}

std::optional<PickerEmployee> ReportPickerLists::atOrAbove(const QString& typed) const {
  const std::string number = typed.toStdString();
  // Val would turn a text without a number into 0, and ID >= 0 would then pick the first employee,
  // so such input is turned away here.
  if (typed.isEmpty() || typed == QStringLiteral(" ") || !qv::basic::IsNumeric(number))
    return std::nullopt;
  auto db = Database::open(payrollDb_.toStdString());
  // The ascending order makes the first row the nearest number. With IDs 3, 7 and 12, typing 5
  // finds 7, and typing 13 finds nobody.
  auto rs = db->openRecordset("Select * from Employees where ID >= ? Order By ID",
                              {qv::basic::Val(number)});
  if (rs->EOF()) return std::nullopt;
  return employeeOf(*rs);
}

QStringList ReportPickerLists::bankGroups(const QString& booksDbPath) {
  auto db = Database::open(booksDbPath.toStdString());
  QStringList groups;
  // Group is an SQL keyword, so the brackets are needed for both the table and the column.
  for (auto rs = db->openRecordset(
           "Select * from [Group] where Entity = 'Cash' and Account = 'Cash' Order By [Group]");
       !rs->EOF(); rs->MoveNext()) {
    const QString group = text(rs->field("Group"));
    // An exact compare: only the group of that very name holds undeposited money.
    if (group != QStringLiteral("Undistributed Cash")) groups << group;
  }
  qv::basic::sortForLists(groups);
  return groups;
}

QString ReportPickerLists::shortDate(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "m/d/yy"));
}

// Typed text goes through parseTypedDate, unlike the stored dates above, which use parseDate. Any
// time of day is dropped so the result compares equal to a listed day.
std::optional<qv::basic::Date> ReportPickerLists::readDate(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  auto date = qv::basic::parseTypedDate(trimmed.toStdString());
  if (!date) return std::nullopt;
  return date->dateOnly();
}

// The cast drops any fraction: "12.7" gives 12.
long long ReportPickerLists::leadingNumber(const QString& text) {
  return static_cast<long long>(qv::basic::Val(text.toStdString()));
}

QString ReportPickerLists::endingCheckOnLeave(const QString& start, const QString& end) {
  QString ending = end;
  // The blank is filled before the comparison, so an empty end with start "100" becomes "100" and
  // is not lower than the start.
  if (ending.isEmpty()) ending = start.isEmpty() ? QStringLiteral(" ") : start;
  const std::string s = start.toStdString();
  const std::string e = ending.toStdString();
  bool lower;
  // Comparing as numbers matters when lengths differ: for start "100" and end "99", 99 is lower
  // and "100" is returned, while as text "99" would sort after "100" and stay. One non-numeric
  // side is enough to switch to the text comparison.
  if (qv::basic::IsNumeric(s) && qv::basic::IsNumeric(e))
    lower = qv::basic::Val(e) < qv::basic::Val(s);
  else
    lower = qv::basic::StrComp(e, s) < 0;
  return lower ? start : ending;
}

}  // namespace qv::payroll
