#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

using namespace qv::db;
using qv::test::TempDir;

namespace {

const char* kTemplates[] = {"CompanyDefault.MDB", "CompanyDefault2.MDB", "1QvDefault.MDB",
                            "1QvLast.MDB", "1PrinterLines.MDB"};

}  // namespace

// Every shipped database reads back whole through the catalog: each table opens with the
// fields the catalog lists, and each saved query opens.
TEST(CatalogTest, EveryShippedTableAndQueryOpens) {
  for (const char* name : kTemplates) {
    SCOPED_TRACE(name);
    if (!std::filesystem::exists(qv::test::programDir() / name)) {
      ADD_FAILURE() << "not built: " << name;
      continue;
    }
    TempDir dir;
    auto db = Database::open(dir.copyFromProgram(name));
    for (const std::string& table : db->tableNames()) {
      SCOPED_TRACE(table);
      EXPECT_TRUE(db->hasTable(table));
      auto fields = db->fields(table);
      auto rs = db->openRecordset(table);
      EXPECT_TRUE(rs->updatable());
      ASSERT_EQ(rs->fieldCount(), static_cast<int>(fields.size()));
      for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(rs->fieldName(static_cast<int>(i)), fields[i].name);
        EXPECT_EQ(rs->fieldInfo(static_cast<int>(i)).type, fields[i].type);
        EXPECT_TRUE(db->hasField(table, fields[i].name));
      }
    }
    for (const std::string& query : db->queryNames()) {
      SCOPED_TRACE(query);
      EXPECT_TRUE(db->hasQuery(query));
      EXPECT_FALSE(db->hasTable(query));
      EXPECT_FALSE(db->querySql(query).empty());
      try {
        db->openRecordset(query);
      } catch (const DbError& e) {
        // A query over a work table made at run time may not find it in the template.
        EXPECT_EQ(e.number(), err::TableNotFound) << e.description();
      }
    }
  }
}

TEST(CatalogTest, ASavedQueryCanBeReplacedInAShippedFile) {
  TempDir dir;
  auto db = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  ASSERT_TRUE(db->hasTable("Details"));
  try {
    db->deleteQueryDef("DetailDBorCRT");
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::ItemNotFound);
  }
  db->createQueryDef("DetailDBorCRT", "Select * From Details Where Transaction = 1");
  auto rs = db->openRecordset("DetailDBorCRT");
  EXPECT_TRUE(rs->updatable());
  rs->AddNew();
  rs->setField("Transaction", 1);
  rs->setField("Account", "Cash");
  rs->Update();
  rs->Requery();
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("Account").toString(), "Cash");
}

// A query given a new text keeps its name's spelling and its place, so that putting the old
// text back gives the file it was.
TEST(CatalogTest, AReplacedQueryKeepsItsPlaceAndTakesTheNewText) {
  TempDir dir;
  auto db = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  auto order = [&] {
    std::vector<std::string> names;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->handle(), "SELECT Name FROM _QvQueries ORDER BY rowid", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
  };
  ASSERT_TRUE(db->hasQuery("DetailDBorCRT"));
  const std::string old = db->querySql("DetailDBorCRT");
  const auto before = order();
  db->replaceQueryDef("detaildbORcrt", "Select * From Details Where Transaction = 2");
  EXPECT_EQ(db->querySql("DetailDBorCRT"), "Select * From Details Where Transaction = 2");
  EXPECT_EQ(db->openRecordset("DetailDBorCRT")->RecordCount(), 0);
  db->replaceQueryDef("DetailDBorCRT", old);
  EXPECT_EQ(db->querySql("DetailDBorCRT"), old);
  EXPECT_EQ(order(), before);
  db->replaceQueryDef("NewOne", "Select * From Details");
  EXPECT_TRUE(db->hasQuery("NewOne"));
}

// A saved query replaced by the text it already holds is left as it is: the file is not
// written (no commit to wait for at each start-up); a view made by an older translation of
// the same text is made again, and a new text is written.
TEST(CatalogTest, ReplacingAQueryByItsOwnTextWritesNothing) {
  TempDir dir;
  auto db = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
  auto changes = [&] { return sqlite3_total_changes(db->handle()); };
  auto viewSql = [&] {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->handle(), "SELECT sql FROM sqlite_master WHERE name = 'TheYears'", -1,
                       &s, nullptr);
    std::string sql = sqlite3_step(s) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                          : "";
    sqlite3_finalize(s);
    return sql;
  };
  const char* text = "Select Date, Year([Details]![Date]) as Y from Details";
  if (db->hasQuery("TheYears")) db->deleteQueryDef("TheYears");
  db->createQueryDef("TheYears", text);
  const std::string made = viewSql();
  const int before = changes();
  db->replaceQueryDef("theyears", text);
  EXPECT_EQ(changes(), before);
  EXPECT_EQ(viewSql(), made);

  // The view as an older translation left it: made again from the text.
  ASSERT_EQ(sqlite3_exec(db->handle(),
                         "DROP VIEW TheYears; CREATE VIEW TheYears AS SELECT 1 AS Date, 2 AS Y",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  db->replaceQueryDef("TheYears", text);
  EXPECT_EQ(viewSql(), made);
  EXPECT_EQ(db->openRecordset("TheYears")->fieldName(1), "Y");

  db->replaceQueryDef("TheYears", "Select Date from Details");
  EXPECT_EQ(db->querySql("TheYears"), "Select Date from Details");
  EXPECT_GT(changes(), before);
}
