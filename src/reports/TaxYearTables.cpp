#include "reports/TaxYearTables.h"

#include <map>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

using qv::db::Value;

namespace {

// Schedule codes compare without their trailing blanks, names without regard to case.
std::string codeKey(const Value& v) {
  QString s = QString::fromStdString(v.toString());
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s.toStdString();
}

std::string nameKey(const Value& v) {
  return QString::fromStdString(v.toString()).toCaseFolded().toStdString();
}

}  // namespace

QStringList TaxYearList(qv::db::Database& defaults) {
  QStringList years;
  auto rs = defaults.openRecordset("TaxScheduleYears");
  for (; !rs->EOF(); rs->MoveNext()) years << QString::fromStdString(rs->field("Year").toString());
  return years;
}

void RebuildAccounts2(qv::db::Database& books) {
  std::map<std::pair<std::string, std::string>, Value> lines;
  {
    auto rs = books.openRecordset("TaxForms");
    for (; !rs->EOF(); rs->MoveNext()) {
      // The first row found for a name and code gives the line.
      lines.emplace(std::make_pair(nameKey(rs->field("Account")), codeKey(rs->field("FormNumber"))),
                    rs->field("TaxLine"));
    }
  }
  std::map<std::string, std::pair<Value, Value>> schedules;
  {
    auto rs = books.openRecordset("TaxScheduleNames");
    for (; !rs->EOF(); rs->MoveNext()) {
      schedules.emplace(codeKey(rs->field("FormNumber")),
                        std::make_pair(rs->field("ScheduleName"), rs->field("Order")));
    }
  }
  qv::db::TransactionGuard guard(books);
  books.execute("Delete * from Accounts2");
  auto rs = books.openRecordset("Accounts");
  for (; !rs->EOF(); rs->MoveNext()) {
    const Value code = rs->field("Tax Schedule");
    const auto line = lines.find({nameKey(rs->field("Account")), codeKey(code)});
    const auto schedule = schedules.find(codeKey(code));
    books.execute(
        "INSERT INTO Accounts2 (Entity, Class, Account, Type, Indicator, TaxSchedule, TaxLine, "
        "ScheduleName, [Order]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {rs->field("Entity"), rs->field("Class"), rs->field("Account"), rs->field("Type"),
         rs->field("Indicator"), code, line == lines.end() ? Value(" ") : line->second,
         schedule == schedules.end() ? Value(" ") : schedule->second.first,
         schedule == schedules.end() ? Value(" ") : schedule->second.second});
  }
  rs.reset();
  guard.commit();
}

void CopyTaxYear(qv::db::Database& books, qv::db::Database& defaults, const QString& year) {
  const Value y(year.toStdString());
  auto names = defaults.openRecordset("select * from [Tax Schedule Names] where Year = ?", {y});
  auto forms = defaults.openRecordset("select * from [Tax Forms] where Year = ?", {y});
  qv::db::TransactionGuard guard(books);
  books.execute("Delete * from TaxScheduleNames");
  for (; !names->EOF(); names->MoveNext()) {
    books.execute(
        "INSERT INTO TaxScheduleNames (ScheduleName, FormNumber, [Order]) VALUES (?, ?, ?)",
        {names->field("ScheduleName"), names->field("FormNumber"), names->field("Order")});
  }
  books.execute("Delete * from TaxForms");
  for (; !forms->EOF(); forms->MoveNext()) {
    books.execute("INSERT INTO TaxForms (Account, FormNumber, TaxLine) VALUES (?, ?, ?)",
                  {forms->field("Description"), forms->field("FormNumber"), forms->field("Line")});
  }
  RebuildAccounts2(books);
  guard.commit();
}

}  // namespace qv::reports
