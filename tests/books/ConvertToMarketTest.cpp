/*
 * Runs the conversion to market value on a small set of books with known contents and compares the
 * resulting account flags, transaction types and saved query rows with fixed expected rows. SetUp
 * gives a test its own copy of the default books, holding eleven accounts and five added
 * transactions, and the conversion is then called on that open database. The helpers flags and
 * details read a table back as ordered strings, so one comparison covers its rows. The later tests
 * compare the books after one and two conversions, and run the conversion under injected database
 * failures.
 */
#include <gtest/gtest.h>

#include "books/ConvertToMarket.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"

namespace qv::books::test {
namespace {

using qv::db::Value;

class ConvertToMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault.MDB"));
    // The shipped chart goes first, so that flags() returns just the eleven accounts inserted
    // below and its exact comparison can hold.
    books_->execute("Delete * from Accounts");
    struct Account {
      const char* entity;
      const char* account;
      const char* type;
      const char* schedule;
      bool secondary, inv, capital;
    };
    // The starting flags differ from the expected ones, so a conversion that did nothing would
    // fail. Cap Pur Tractor starts with all three flags set and has to end with none, while Stocks
    // starts with none and has to end as inventory, under Home as well as under Farm.
    const Account accounts[] = {
        {"Farm", "Stocks", "Asset", "Ivst", false, false, false},
        {"Home", "Stocks", "Asset", "Ivst", false, false, false},
        {"Farm", "Business Vehicles", "Asset", "Vehc", true, false, true},
        {"Farm", "Purchased Breeding Livestock", "Asset", "AstF", false, false, true},
        {"Farm", "Raised Breeding Livestock", "Asset", "AstF", false, false, false},
        {"Farm", "Feed Inventory", "Asset", "AstF", false, true, false},
        {"Farm", "Capital Gain", "Income", "   F", true, true, false},
        {"Farm", "Capital Loss", "Expense", "   F", true, false, false},
        {"Farm", "Cap Pur Tractor", "Asset", "Mach", true, true, true},
        {"Farm", "Feed Purchased", "Expense", "   F", false, false, false},
        {"Cash", "Cash", "Asset", "Cash", false, false, false},
    };
    for (const Account& a : accounts)
      books_->execute(
          "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], "
          "Visible, Secondary, Inv, Capital) VALUES (?, ?, 'Taxable', ?, 'DB', ?, True, ?, ?, ?)",
          {Value(a.entity), Value(a.account), Value(a.type), Value(a.schedule), Value(a.secondary),
           Value(a.inv), Value(a.capital)});
    // Four of the five need changing: CapitalP becomes Purchases, CapitalS becomes Receipts, and
    // the last differs from the first in the case of one letter. Purchases has to stay as it is.
    const char* types[] = {"CapitalP", "CapitalS", "Purchases", "CapitalP", "Capitalp"};
    // A braced list is evaluated from left to right, so ++n has taken effect before the last value
    // reads n: the first row gets number 1 and amount 100, the fifth number 5 and amount 500.
    long n = 0;
    for (const char* t : types)
      books_->execute(
          "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, Line) "
          "VALUES (?, ?, '2025-03-01', ?, 'Farm', 'Feed Purchased', 0)",
          {Value(++n), Value(t), Value(100.0 * static_cast<double>(n))});
  }

  // The three flags are joined without a separator and True reads as -1, so "0-10" means Secondary
  // 0, Inv -1, Capital 0.
  std::vector<std::string> flags() {
    std::vector<std::string> out;
    auto rs = books_->openRecordset(
        "SELECT Entity, Account, Secondary, Inv, Capital FROM Accounts ORDER BY Entity, Account");
    for (; !rs->EOF(); rs->MoveNext())
      out.push_back(rs->field(0).toString() + "|" + rs->field(1).toString() + "|" +
                    rs->field(2).toString() + rs->field(3).toString() + rs->field(4).toString());
    return out;
  }
  // Amount is read along with the type so that a conversion which disturbed the figures would
  // show. ORDER BY 1 sorts by the first column, the transaction number.
  std::vector<std::string> details() {
    std::vector<std::string> out;
    auto rs = books_->openRecordset("SELECT [Transaction], Type, Amount FROM Details ORDER BY 1");
    for (; !rs->EOF(); rs->MoveNext())
      out.push_back(rs->field(0).toString() + "|" + rs->field(1).toString() + "|" +
                    rs->field(2).toString());
    return out;
  }

  // Members are destroyed in reverse order, so the fixture lets go of the database before the
  // directory that holds its file.
  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> books_;
};

TEST(ConvertToMarketRules, SampleCompanyIgnoresCase) {
  EXPECT_TRUE(IsSampleCompany("Sample Farm"));
  EXPECT_TRUE(IsSampleCompany("sample farm"));
  EXPECT_TRUE(IsSampleCompany("SAMPLE FARM"));
  // The whole name has to match; beginning with the sample company's name is not enough.
  EXPECT_FALSE(IsSampleCompany("Sample Farm 2"));
  EXPECT_FALSE(IsSampleCompany("Acme"));
  EXPECT_EQ(MarketInventoryAccounts().size(), 15);
}

// Account flags (Secondary, Inv, Capital as -1/0) and transaction types after a conversion.
TEST_F(ConvertToMarketTest, AccountFlagsAndTransactionTypes) {
  ConvertToMarketValue(*books_);
  EXPECT_EQ(flags(), (std::vector<std::string>{
                         "Cash|Cash|000",
                         "Farm|Business Vehicles|0-10",  // capital, listed
                         "Farm|Cap Pur Tractor|000",     // capital, not listed
                         "Farm|Capital Gain|000",
                         "Farm|Capital Loss|000",
                         "Farm|Feed Inventory|0-10",  // left as it was
                         "Farm|Feed Purchased|000",
                         "Farm|Purchased Breeding Livestock|0-10",  // capital, listed
                         "Farm|Raised Breeding Livestock|000",
                         "Farm|Stocks|0-10",
                         "Home|Stocks|0-10",
                     }));
  // Types compare as the books compare text: "Capitalp" is a capital purchase too.
  EXPECT_EQ(details(),
            (std::vector<std::string>{"1|Purchases|100", "2|Receipts|200", "3|Purchases|300",
                                      "4|Purchases|400", "5|Purchases|500"}));
  // The inventory-adjustment tab's asset accounts: an AstF account that is no inventory
  // account is left out; Cash is never listed.
  std::vector<std::string> sort5;
  auto rs = books_->openRecordset("AccountSort5");
  for (; !rs->EOF(); rs->MoveNext())
    sort5.push_back(rs->field("Entity").toString() + "|" + rs->field("Account").toString());
  // Cap Pur Tractor is listed although its Inv flag is now 0, while Raised Breeding Livestock,
  // with the same flags but schedule AstF, is not.
  EXPECT_EQ(sort5, (std::vector<std::string>{
                       "Farm|Business Vehicles", "Farm|Cap Pur Tractor", "Farm|Feed Inventory",
                       "Farm|Purchased Breeding Livestock", "Farm|Stocks", "Home|Stocks"}));
  EXPECT_NO_THROW(books_->openRecordset("AccountSort7"));
}

TEST_F(ConvertToMarketTest, ASecondConversionChangesNothingMore) {
  ConvertToMarketValue(*books_);
  // The image is taken between the two runs, so the first may change what it likes and the second
  // has to leave the books identical.
  const auto once = qv::test::imageOf(*books_);
  ConvertToMarketValue(*books_);
  EXPECT_EQ(qv::test::imageOf(*books_), once);
}

TEST_F(ConvertToMarketTest, AConversionThatFailsChangesNothing) {
  // Transaction 1 starts as CapitalP, so reading Purchases afterwards shows that the loop ended
  // with a conversion that went through.
  EXPECT_GT(qv::test::runFaultLoop({books_.get()}, [&] { ConvertToMarketValue(*books_); }), 10);
  EXPECT_EQ(details().front(), "1|Purchases|100");
}

}  // namespace
}  // namespace qv::books::test
