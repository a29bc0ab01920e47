// Opening balances post their other side to "Year To Date Income" and an asset's depreciation
// to "Depreciation" of the same entity, and capital sales their gain or loss to "Capital Gain"
// or "Capital Loss": every chart an entity is made from, and every entity the books start
// with, holds the four.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;

struct Named {
  const char* account;
  const char* type;
  const char* indicator;
};

const std::vector<Named> kNamed = {{"Year To Date Income", "NetWorth", "CR"},
                                   {"Depreciation", "Expense", "DB"},
                                   {"Capital Gain", "Income", "CR"},
                                   {"Capital Loss", "Expense", "DB"}};

void expectNamedAccounts(Database& db, const std::string& source, const std::string& entityTest,
                         const std::vector<qv::db::Value>& params, const std::string& owner) {
  for (const Named& n : kNamed) {
    std::vector<qv::db::Value> p = params;
    p.emplace_back(n.account);
    auto rs = db.openRecordset(
        "SELECT Type, Indicator FROM [" + source + "] WHERE " + entityTest + " AND Account = ?", p);
    ASSERT_FALSE(rs->EOF()) << owner << " lacks " << n.account;
    EXPECT_EQ(rs->field("Type").toString(), n.type) << owner << " " << n.account;
    EXPECT_EQ(rs->field("Indicator").toString(), n.indicator) << owner << " " << n.account;
  }
}

TEST(OpeningAccounts, EveryChartTemplateHoldsThem) {
  qv::test::TempDir dir;
  auto db = Database::open(dir.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB"));
  int charts = 0;
  for (const std::string& table : db->tableNames()) {
    if (table.rfind("Default ", 0) != 0) continue;
    ++charts;
    expectNamedAccounts(*db, table, "1 = 1", {}, table);
  }
  EXPECT_EQ(charts, 6);
}

TEST(OpeningAccounts, EveryEntityOfTheShippedBooksHoldsThem) {
  qv::test::TempDir dir;
  for (const char* books : {"CompanyDefault.MDB", "Sample Farm/2CompanyDefault.MDB"}) {
    auto db = Database::open(
        dir.copyFromProgram(books, std::string("B") + std::to_string(books[0]) + ".MDB"));
    auto entities = db->openRecordset("SELECT Entity FROM Entities");
    int count = 0;
    for (; !entities->EOF(); entities->MoveNext(), ++count) {
      const std::string entity = entities->field("Entity").toString();
      expectNamedAccounts(*db, "Accounts", "Entity = ?", {qv::db::Value(entity)},
                          std::string(books) + " " + entity);
    }
    EXPECT_GE(count, 4) << books;
  }
}

}  // namespace
