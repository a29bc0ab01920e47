/*
 * Copies one tax year's schedules and form lines from the defaults database into the books, then
 * builds the report chart by joining each account to them in memory. CopyTaxYear refills the two
 * tax tables and then calls RebuildAccounts2, which reads those same tables back, so the refill
 * has to come first. The joins use maps keyed by codeKey and nameKey, and both sides of a lookup
 * must go through the same key function or matches are lost.
 */
#include "reports/TaxYearTables.h"

#include <map>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowFields.h"
#include "platform/db/RowReader.h"

namespace qv::reports {

using qv::db::Value;

namespace {

// Schedule codes compare without their trailing blanks, names without regard to case.
std::string codeKey(const Value& v) {
  // Only blanks at the end are dropped: "C  " and "C" give one key, while " C" and "c" each keep
  // their own.
  QString s = QString::fromStdString(v.toString());
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s.toStdString();
}

std::string nameKey(const Value& v) {
  // Blanks count here, unlike in codeKey: "Rent" and "RENT" share a key, "Rent " does not.
  return QString::fromStdString(v.toString()).toCaseFolded().toStdString();
}

// One insert for each row read, with the row's fields in their order, by one statement
// prepared once.
void insertEach(qv::db::Database& books, qv::db::RowReader& rows, const char* insert) {
  // Returning false ends the insert. Values are bound by position, so the select behind rows must
  // list its columns in the order of the insert's placeholders.
  books.executeRows(insert, [&](std::vector<Value>& params) {
    if (!rows.next()) return false;
    params.clear();
    for (int c = 0; c < rows.columnCount(); ++c) params.push_back(rows.value(c));
    return true;
  });
}

}  // namespace

QStringList TaxYearList(qv::db::Database& defaults) {
  QStringList years;
  auto rs = defaults.openRecordset("TaxScheduleYears");
  for (; !rs->EOF(); rs->MoveNext()) years << QString::fromStdString(rs->field("Year").toString());
  return years;
}

void RebuildAccounts2(qv::db::Database& books) {
  // Each table read once, in table order, and the report chart written by one statement
  // prepared once.
  std::map<std::pair<std::string, std::string>, Value> lines;
  {
    auto rows = books.readRows("Select Account, FormNumber, TaxLine from TaxForms Order By rowid");
    qv::db::RowFields row(*rows);
    while (row.next()) {
      // The first row found for a name and code gives the line.
      lines.emplace(std::make_pair(nameKey(row.field("Account")), codeKey(row.field("FormNumber"))),
                    row.field("TaxLine"));
    }
  }
  std::map<std::string, std::pair<Value, Value>> schedules;
  {
    auto rows = books.readRows(
        "Select FormNumber, ScheduleName, [Order] from TaxScheduleNames Order By rowid");
    qv::db::RowFields row(*rows);
    while (row.next()) {
      // emplace leaves an existing key alone, so the earliest row of a code wins.
      schedules.emplace(codeKey(row.field("FormNumber")),
                        std::make_pair(row.field("ScheduleName"), row.field("Order")));
    }
  }
  qv::db::TransactionGuard guard(books);
  books.execute("Delete * from Accounts2");
  {
    auto rows = books.readRows(
        "Select Entity, Class, Account, Type, Indicator, [Tax Schedule] from Accounts Order By "
        "rowid");
    qv::db::RowFields row(*rows);
    books.executeRows(
        "INSERT INTO Accounts2 (Entity, Class, Account, Type, Indicator, TaxSchedule, TaxLine, "
        "ScheduleName, [Order]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [&](std::vector<Value>& params) {
          if (!row.next()) return false;
          const Value code = row.field("Tax Schedule");
          // The tax line needs name and code to match, the schedule the code alone: "RENT" with "C
          // " finds the form row "Rent" with "C".
          const auto line = lines.find({nameKey(row.field("Account")), codeKey(code)});
          const auto schedule = schedules.find(codeKey(code));
          // Same order as the column list above; a failed lookup stores one blank, not Null.
          params = {row.field("Entity"),
                    row.field("Class"),
                    row.field("Account"),
                    row.field("Type"),
                    row.field("Indicator"),
                    code,
                    line == lines.end() ? Value(" ") : line->second,
                    schedule == schedules.end() ? Value(" ") : schedule->second.first,
                    schedule == schedules.end() ? Value(" ") : schedule->second.second};
          return true;
        });
  }
  guard.commit();
}

void CopyTaxYear(qv::db::Database& books, qv::db::Database& defaults, const QString& year) {
  const Value y(year.toStdString());
  auto names = defaults.readRows(
      "select ScheduleName, FormNumber, [Order] from [Tax Schedule Names] where Year = ? Order "
      "By rowid",
      {y});
  // By position, Description goes into Account and Line into TaxLine.
  auto forms = defaults.readRows(
      "select Description, FormNumber, Line from [Tax Forms] where Year = ? Order By rowid", {y});
  qv::db::TransactionGuard guard(books);
  books.execute("Delete * from TaxScheduleNames");
  insertEach(books, *names,
             "INSERT INTO TaxScheduleNames (ScheduleName, FormNumber, [Order]) VALUES (?, ?, ?)");
  books.execute("Delete * from TaxForms");
  insertEach(books, *forms, "INSERT INTO TaxForms (Account, FormNumber, TaxLine) VALUES (?, ?, ?)");
  // Runs before the commit, so a failure here also undoes both refills.
  RebuildAccounts2(books);
  guard.commit();
}

}  // namespace qv::reports
