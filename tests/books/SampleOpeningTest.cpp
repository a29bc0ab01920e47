/*
 * Rebuilds the sample's opening balances and compares them with the originals. Two copies of one
 * database are used: the shipped copy is only read and supplies both the input and the expected
 * rows, while the posted copy is cleared first and then filled one opening at a time. Each opening
 * is loaded by its key, turned into an entry, posted under its original transaction number and
 * compared as text in four tables before the next one is posted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "books/OpeningBalance.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace qv::books {
namespace {

using qv::db::Database;
using qv::db::Value;
using qv::ledger::AssetKey;
using qv::test::RowsAsText;

// The sample's opening balances are what the opening-balance rule writes: each is posted again
// from its recorded details on books emptied of the sample year, and the header, the lines, the
// balance row and the asset register row come out as shipped, column for column.
TEST(SampleOpeningTest, EveryOpeningBalanceIsWhatTheRuleWrites) {
  qv::test::TempDir dir;
  auto shipped = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "A.MDB"));
  auto posted = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  qv::test::RemoveSampleYear(*posted);

  // Openings are posted in ascending transaction order, since the posted books build up from one
  // pass to the next.
  auto rs = shipped->openRecordset(
      "Select [Transaction], Entity, Account, Enterprise, [Group] from Details where Type = "
      "'Beginning' order by [Transaction]");
  int openings = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++openings) {
    const long t = static_cast<long>(rs->field("Transaction").toInt());
    // These four values identify an opening when its details are loaded and again when its balance
    // and asset rows are compared.
    const AssetKey key{QString::fromStdString(rs->field("Entity").toString()),
                       QString::fromStdString(rs->field("Account").toString()),
                       QString::fromStdString(rs->field("Enterprise").toString()),
                       QString::fromStdString(rs->field("Group").toString())};
    const auto details = LoadOpeningDetails(*shipped, key);
    ASSERT_TRUE(details.has_value()) << t;
    const auto account = FindOpeningAccount(*shipped, key.Entity, key.Account);
    ASSERT_TRUE(account.has_value()) << t;
    OpeningEntry entry;
    entry.Key = key;
    entry.AssetMode = account->Asset;
    // The details hold plain doubles, so each is converted to the fixed-decimal type that the
    // entry takes: four places for units and weight, money for the rest.
    entry.Units = qv::basic::FourPlaces::ofDouble(details->Units);
    entry.Weight = qv::basic::FourPlaces::ofDouble(details->Weight);
    entry.PurchasePrice = qv::basic::Money::ofDouble(details->PurchasePrice);
    entry.MarketValue = qv::basic::Money::ofDouble(details->MarketValue);
    entry.Same = details->Same;
    entry.Depreciation = qv::basic::Money::ofDouble(details->DepreciationBeginningBalance);
    entry.Model = details->Model;
    entry.Serial = details->Serial;
    entry.ModelYear = details->ModelYear;
    entry.PurchaseDate = details->PurchaseDate;
    entry.UnitOfMeasure = details->UnitOfMeasure;
    // Absent notes are posted as a single space, not as empty text.
    entry.Notes = details->Notes.value_or(QStringLiteral(" "));
    // Posting takes the number after the counter, so an opening numbered 12 needs a counter of 11.
    // Setting it afresh for each opening keeps the original numbers even where other transactions
    // lie between them.
    long counter = t - 1;
    const PostResult result = PostOpeningBalance(*posted, entry, counter);
    ASSERT_EQ(result.Outcome, PostOutcome::Posted) << t << result.Message.toStdString();
    ASSERT_EQ(result.Transaction, t);

    const std::vector<Value> number{Value(static_cast<long long>(t))};
    for (const char* sql : {"Select * from Details where [Transaction] = ?",
                            "Select * from Records where [Transaction] = ? order by Line"})
      EXPECT_EQ(RowsAsText(*posted, sql, number), RowsAsText(*shipped, sql, number))
          << t << " " << sql;
    // The values must stay in the order of the placeholders in the where clause below.
    const std::vector<Value> k{Value(key.Entity.toStdString()), Value(key.Account.toStdString()),
                               Value(key.Enterprise.toStdString()), Value(key.Group.toStdString())};
    const std::string where =
        " where Entity = ? and Account = ? and Enterprise = ? and [Group] = ?";
    // Two empty results compare equal, so an opening with no row in one of these tables must not
    // gain one by being posted.
    for (const char* table : {"BegBalStuff", "AssetStuff"}) {
      // The row number is the table's own and not the posting's.
      const std::string sql = std::string("Select * from ") + table + where;
      // Drops a leading row number in either spelling: "ID=7; Entity=Farm" becomes "Entity=Farm".
      // The columns after it are still compared.
      auto strip = [](std::vector<std::string> rows) {
        for (std::string& r : rows)
          if (r.rfind("ID=", 0) == 0 || r.rfind("Id=", 0) == 0) r = r.substr(r.find("; ") + 2);
        return rows;
      };
      EXPECT_EQ(strip(RowsAsText(*posted, sql, k)), strip(RowsAsText(*shipped, sql, k)))
          << t << " " << table;
    }
  }
  // Guards against a query that finds too few openings, since a loop over no rows would otherwise
  // pass without comparing anything.
  EXPECT_EQ(openings, 6);
}

}  // namespace
}  // namespace qv::books
