#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// Every row of the text as a recordset gives it, each field as text.
std::vector<std::vector<std::string>> recordsetRows(Database& db, const std::string& sql,
                                                    const std::vector<Value>& params = {}) {
  std::vector<std::vector<std::string>> rows;
  auto rs = db.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) {
    std::vector<std::string> row;
    for (int i = 0; i < rs->fieldCount(); ++i) row.push_back(rs->field(i).toString());
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::vector<std::string>> readerRows(Database& db, const std::string& sql,
                                                 const std::vector<Value>& params = {}) {
  std::vector<std::vector<std::string>> rows;
  auto reader = db.readRows(sql, params);
  while (reader->next()) {
    std::vector<std::string> row;
    for (int i = 0; i < reader->columnCount(); ++i) row.push_back(reader->value(i).toString());
    rows.push_back(row);
  }
  return rows;
}

// How many times each statement ran while `step` did.
std::map<std::string, int> statementRuns(Database& db, const std::function<void()>& step) {
  std::map<std::string, int> runs;
  sqlite3_trace_v2(
      db.handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        ++(*static_cast<std::map<std::string, int>*>(
            context))[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
        return 0;
      },
      &runs);
  step();
  sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
  return runs;
}

}  // namespace

// The reader gives what a recordset of the same text gives, row by row and in its order: a
// plain select with parameters, and a saved query whose own order its view does not keep.
TEST(RowReader, ReadsTheRowsOfTheRecordsetInItsOrder) {
  TempDir dir;
  auto db = makeBooks(dir);
  for (const char* a : {"Seed", "Oats", "Corn", "Hay"})
    db->execute("Insert Into Accounts (Account, Balance, Active) Values (?, ?, True)", {a, 10.0});
  db->createQueryDef("ByBalance",
                     "Select Account, Balance From Accounts Order By Balance Desc, Account");
  const std::vector<std::pair<std::string, std::vector<Value>>> cases = {
      {"Select * From Accounts Where Balance > ? Order By Account", {Value(0)}},
      {"Select Account, Active, Opened, Note From Accounts", {}},
      {"Select * From ByBalance", {}},
      {"Select Account From ByBalance Where Balance < ?", {Value(50)}},
  };
  for (const auto& [sql, params] : cases) {
    SCOPED_TRACE(sql);
    const auto expected = recordsetRows(*db, sql, params);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(readerRows(*db, sql, params), expected);
  }
  EXPECT_EQ(readerRows(*db, "Select Account From ByBalance").front(),
            std::vector<std::string>{"Bank"});
}

TEST(RowReader, NamesItsColumnsAndRefusesWhatIsNotThere) {
  TempDir dir;
  auto db = makeBooks(dir);
  auto reader = db->readRows("Select Account, [Balance] From Accounts Where Account = ?", {"bank"});
  EXPECT_EQ(reader->columnCount(), 2);
  EXPECT_EQ(reader->column("balance"), 1);
  EXPECT_EQ(reader->column("[Account]"), 0);
  EXPECT_TRUE(reader->hasColumn("ACCOUNT"));
  EXPECT_FALSE(reader->hasColumn("Opened"));
  EXPECT_EQ(errorOf([&] { reader->column("Opened"); }), err::ItemNotFound);
  // No row before the first step, nor after the last.
  EXPECT_EQ(errorOf([&] { reader->value(0); }), err::NoCurrentRecord);
  ASSERT_TRUE(reader->next());
  EXPECT_EQ(reader->value(0).toString(), "Bank");
  EXPECT_EQ(reader->value(1).toDouble(), 250);
  // A text in place; a number is no text.
  EXPECT_EQ(reader->textIf(0), std::optional<std::string_view>("Bank"));
  EXPECT_FALSE(reader->textIf(1).has_value());
  EXPECT_EQ(errorOf([&] { reader->textIf(2); }), err::ItemNotFound);
  EXPECT_EQ(errorOf([&] { reader->value(2); }), err::ItemNotFound);
  EXPECT_FALSE(reader->next());
  EXPECT_FALSE(reader->next());
  EXPECT_EQ(errorOf([&] { reader->value(0); }), err::NoCurrentRecord);
  EXPECT_EQ(errorOf([&] { reader->textIf(0); }), err::NoCurrentRecord);
  EXPECT_EQ(errorOf([&] { db->readRows("Select * From Accounts Where Balance > ?"); }),
            err::TooFewParameters);
  EXPECT_EQ(errorOf([&] { db->readRows("Select * From Nowhere"); }), err::TableNotFound);
}

// A work table filled from a query as it is read: the query runs once, the insert once per
// row and nothing else per row (the catalog is read once); the rows land in the query's order. A
// row that does not fit is refused as a single execute refuses it.
TEST(RowReader, FillsAWorkTableRowByRowThroughOnePreparedInsert) {
  TempDir dir;
  auto db = makeBooks(dir);
  for (int i = 0; i < 200; ++i)
    db->execute("Insert Into Accounts (Account, Balance) Values (?, ?)",
                {"a" + std::to_string(i), Value(i)});
  db->createTable("Work", {typedField("Number", FieldType::Long), textField("Name", 5)});
  const char* insert = "Insert Into Work (Number, Name) Values (?, ?)";
  long long written = 0;
  const auto runs = statementRuns(*db, [&] {
    auto rows = db->readRows(
        "Select Account, Balance From Accounts Where Account Like 'a*' Order "
        "By Balance Desc");
    written = db->executeRows(insert, [&](std::vector<Value>& row) {
      if (!rows->next()) return false;
      row = {Value(rows->value(1).toInt()), rows->value(0)};
      return true;
    });
  });
  EXPECT_EQ(written, 200);
  int others = 0;
  for (const auto& [sql, n] : runs) {
    if (sql.rfind("INSERT", 0) == 0)
      EXPECT_EQ(n, 200);
    else if (sql.rfind("SELECT \"Account\"", 0) == 0)
      EXPECT_EQ(n, 1);
    else
      others += n;  // the catalog, read once
  }
  EXPECT_LE(others, 4);
  auto work = db->readRows("Select Number, Name From Work");
  for (int expected = 199; expected >= 0; --expected) {
    ASSERT_TRUE(work->next());
    EXPECT_EQ(work->value(0).toInt(), expected);
    EXPECT_EQ(work->value(1).toString(), "a" + std::to_string(expected));
  }
  EXPECT_FALSE(work->next());

  int given = 0;
  EXPECT_EQ(errorOf([&] {
              db->executeRows(insert, [&](std::vector<Value>& row) {
                if (given == 2) return false;
                row = {Value(given), Value(given == 0 ? "short" : "too long")};
                ++given;
                return true;
              });
            }),
            err::FieldTooSmall);
  EXPECT_EQ(given, 2);
}
