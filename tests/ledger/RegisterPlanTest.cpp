// The check register's opening balance reads the bank account's rows through the books'
// indexes, not through every header and line of the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/ReconciliationRules.h"
#include "ledger/RegisterRules.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::basic::Date;
using qv::db::Database;

// Keeps the SQLite text of each statement the connection runs.
int keepStatement(unsigned, void* context, void* statement, void*) {
  auto* texts = static_cast<std::vector<std::string>*>(context);
  if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement))) texts->push_back(sql);
  return 0;
}

std::string planOf(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* plan = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  std::string steps;
  while (sqlite3_step(plan) == SQLITE_ROW) {
    steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
    steps += "\n";
  }
  sqlite3_finalize(plan);
  return steps;
}

TEST(RegisterPlan, OpeningBalanceReadsThroughIndexes) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  std::vector<std::string> texts;
  sqlite3_trace_v2(books->handle(), SQLITE_TRACE_STMT, keepStatement, &texts);
  RegisterOpeningBalance(*books, RegisterKind::Check, QStringLiteral("Checking"), Date{2026, 6, 1});
  sqlite3_trace_v2(books->handle(), 0, nullptr, nullptr);
  std::string sum;
  for (const std::string& t : texts) {
    if (t.find("Total1") != std::string::npos) sum = t;
  }
  ASSERT_FALSE(sum.empty());
  const std::string steps = planOf(books->handle(), sum);
  // Both halves of the union search an index; neither table is scanned whole.
  EXPECT_EQ(steps.find("SCAN Details"), std::string::npos) << steps;
  EXPECT_EQ(steps.find("SCAN Records"), std::string::npos) << steps;
  EXPECT_NE(steps.find("SEARCH Details USING"), std::string::npos) << steps;
  EXPECT_NE(steps.find("SEARCH Records USING"), std::string::npos) << steps;
  // The headers before the month are one window of the register's index, by group and date,
  // read from the index alone: no header of another bank account or of a later date is visited.
  EXPECT_NE(steps.find("SEARCH Details USING COVERING INDEX Details_Register (Group=? AND Date<?)"),
            std::string::npos)
      << steps;
}

// Read from the index, the entity still compares as the books' texts do: case and trailing
// blanks aside, and nothing that only begins the same.
TEST(RegisterPlan, TheIndexedBalanceKeepsTheTextCompare) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  const Date start{2026, 6, 1};
  const qv::basic::Money before =
      RegisterOpeningBalance(*books, RegisterKind::Check, QStringLiteral("Checking"), start);
  struct Header {
    const char* entity;
    double adjustment;
  } headers[] = {{"CASH", 1}, {"Cash  ", 2}, {"Cashbox", 4}, {"Cas", 8}};
  long number = 900000;
  for (const Header& h : headers)
    books->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, Enterprise, "
        "[Group], DRorCR, Adjustment) VALUES (?, 'Receipts', #1/2/2000#, ?, ?, 'Cash', ' ', "
        "'Checking', 'DB', ?)",
        {qv::db::Value(++number), qv::db::Value(h.adjustment), qv::db::Value(h.entity),
         qv::db::Value(h.adjustment)});
  EXPECT_EQ(RegisterOpeningBalance(*books, RegisterKind::Check, QStringLiteral("Checking"), start),
            before + qv::basic::Money::whole(3));
}

TEST(RegisterPlan, MonthRowsReadThroughIndexes) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  std::vector<std::string> texts;
  sqlite3_trace_v2(books->handle(), SQLITE_TRACE_STMT, keepStatement, &texts);
  const RegisterSource rows = RegisterRows(RegisterKind::Check, QStringLiteral("Checking"),
                                           RegisterMonthWindow(Date{2026, 6, 1}));
  auto rs = books->openRecordset(rows.Sql.toStdString(), rows.Params);
  for (; !rs->EOF(); rs->MoveNext()) {
  }
  sqlite3_trace_v2(books->handle(), 0, nullptr, nullptr);
  std::string month;
  for (const std::string& t : texts) {
    if (t.find("ORDER BY") != std::string::npos && t.find("Records") != std::string::npos)
      month = t;
  }
  ASSERT_FALSE(month.empty());
  const std::string steps = planOf(books->handle(), month);
  EXPECT_EQ(steps.find("SCAN Details"), std::string::npos) << steps;
  EXPECT_EQ(steps.find("SCAN Records"), std::string::npos) << steps;
  // The month's headers are one window of the register's index: the group's, from the first
  // day to the last.
  EXPECT_NE(
      steps.find("SEARCH Details USING INDEX Details_Register (Group=? AND Date>? AND Date<?)"),
      std::string::npos)
      << steps;
  // The month is read in one pass.
  int monthReads = 0;
  for (const std::string& t : texts) monthReads += t == month;
  EXPECT_EQ(monthReads, 1);
}

// The statements a reconciliation runs, as SQLite text, while `work` runs.
std::vector<std::string> statementsOf(Database& books, const std::function<void()>& work) {
  std::vector<std::string> texts;
  sqlite3_trace_v2(books.handle(), SQLITE_TRACE_STMT, keepStatement, &texts);
  work();
  sqlite3_trace_v2(books.handle(), 0, nullptr, nullptr);
  return texts;
}

// The starting balance sums the account's headers cleared before the statement from one window
// of an index by group and marks, not from every header of the account.
TEST(ReconciliationPlan, StartingBalanceReadsTheClearedHeadersFromAnIndex) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  const auto texts = statementsOf(*books, [&] {
    StartingBalance(*books, QStringLiteral("Checking"), Date{2026, 6, 30});
  });
  std::string headers;
  for (const std::string& t : texts)
    if (t.find("Total1") != std::string::npos && t.find("\"details\"") != std::string::npos)
      headers = t;
  ASSERT_FALSE(headers.empty());
  const std::string steps = planOf(books->handle(), headers);
  EXPECT_NE(steps.find("SEARCH details USING COVERING INDEX Details_Reconciled (Group=? AND "
                       "Reconciled=? AND RecDate<?)"),
            std::string::npos)
      << steps;
}

// An old statement's cleared headers are the window of the statement's date.
TEST(ReconciliationPlan, AnOldStatementsItemsAreOneWindowOfTheMarks) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  const auto texts = statementsOf(*books, [&] {
    PrepareReconStuff(*books, nullptr);
    LoadReconciliationItems(*books, ReconciliationMode::OldStatement, QStringLiteral("Checking"),
                            Date{2026, 6, 30});
  });
  std::string items;
  for (const std::string& t : texts)
    if (t.find("Reconciled1") != std::string::npos && t.find("UNION ALL") != std::string::npos)
      items = t;
  ASSERT_FALSE(items.empty());
  const std::string steps = planOf(books->handle(), items);
  EXPECT_NE(steps.find("SEARCH Details USING INDEX Details_Reconciled (Group=? AND Reconciled=? "
                       "AND RecDate=?"),
            std::string::npos)
      << steps;
}

// A new statement's uncleared headers are one window of their own index, read alone: no header
// is looked up in the table.
TEST(ReconciliationPlan, ANewStatementsHeadersAreReadFromTheUnclearedIndexAlone) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  PrepareReconStuff(*books, nullptr);
  PrepareUnclearedIndex(*books);
  const auto texts = statementsOf(*books, [&] {
    LoadReconciliationItems(*books, ReconciliationMode::NewStatement, QStringLiteral("Checking"),
                            Date{2026, 6, 30});
  });
  std::string items;
  for (const std::string& t : texts)
    if (t.find("UnReconciled1") != std::string::npos) items = t;
  ASSERT_FALSE(items.empty());
  const std::string steps = planOf(books->handle(), items);
  EXPECT_NE(steps.find("SEARCH Details USING COVERING INDEX Details_Uncleared (Group=? AND Date<?)"),
            std::string::npos)
      << steps;
}

}  // namespace
}  // namespace qv::ledger
