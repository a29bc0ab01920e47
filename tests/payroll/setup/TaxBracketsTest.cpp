// The shipped tax tables against the published tables, worked by hand.
//
// Federal: Publication 15 (Circular E) for wages paid in 2019, percentage method, annual
// payroll period; one allowance is $4,200 a year. Each expected tax below was worked from the
// publication's table (wage less allowances, then "plus N% of excess over"), not from the code.

#include <gtest/gtest.h>

#include <string>

#include "payroll/Figures.h"
#include "payroll/setup/TaxBrackets.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::payroll::levelFor;
using qv::payroll::readTaxTable;
using qv::payroll::TaxLevel;
using qv::payroll::taxOn;
using namespace qv::test::figures;
using qv::basic::Money;

struct Case {
  const char* table;
  Money annualWage;
  int allowances;
  Money publishedTax;  // worked by hand from the publication
};

// clang-format off
const Case kFederal2019[] = {
    // $30,000 - 1 x 4,200 = 25,800: $970.00 plus 12% of the excess over $13,500 (12,300).
    {"Federal Single", 30000_m, 1, 2446.00_m},
    // $3,000: not over $3,800, no tax.
    {"Federal Single", 3000_m, 0, 0.00_m},
    // $10,000: 10% of the excess over $3,800 (6,200).
    {"Federal Single", 10000_m, 0, 620.00_m},
    // $17,700 - 4,200 = 13,500, the top of the 10% bracket: 10% of 9,700.
    {"Federal Single", 17700_m, 1, 970.00_m},
    // $600,000: $153,798.50 plus 37% of the excess over $514,100 (85,900 -> 31,783).
    {"Federal Single", 600000_m, 0, 185581.50_m},
    // Head of household uses the single table.
    {"Federal HOH", 30000_m, 1, 2446.00_m},
    // $60,000 - 8,400 = 51,600: $1,940.00 plus 12% of the excess over $31,200 (20,400).
    {"Federal Married", 60000_m, 2, 4388.00_m},
    // $100,000 - 12,600 = 87,400: $1,940.00 plus 12% of the excess over $31,200 (56,200).
    {"Federal Married", 100000_m, 3, 8684.00_m},
    // $200,000: $28,765.00 plus 24% of the excess over $180,200 (19,800).
    {"Federal Married", 200000_m, 0, 33517.00_m},
    // $11,000: not over $11,800, no tax.
    {"Federal Married", 11000_m, 0, 0.00_m},
    // Nonresident alien: $20,000 + 8,000 - 4,200 = 23,800 in the single table:
    // $970.00 plus 12% of the excess over $13,500 (10,300).
    {"Federal Single NRA", 20000_m, 1, 2206.00_m},
    // Michigan 2019: 4.25% of $50,000 - 2 x $4,400 = 41,200.
    {"Michigan", 50000_m, 2, 1751.00_m},
};
// clang-format on

class ShippedTaxTables : public ::testing::Test {
 protected:
  std::shared_ptr<qv::db::Database> taxDb =
      qv::db::Database::open(std::string(QV_PROGRAM_DIR) + "/QvTaxDescriptions.MDB");
};

TEST_F(ShippedTaxTables, FederalAndStateTablesGiveThePublishedTax) {
  for (const Case& c : kFederal2019) {
    SCOPED_TRACE(std::string(c.table) + " " + c.annualWage.toString());
    auto table = readTaxTable(*taxDb, QString::fromLatin1(c.table));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->levels.size(), 12u);
    const Money taxable = c.annualWage - table->perExemption * c.allowances;
    EXPECT_EQ(taxOn(table->levels, taxable), c.publishedTax);
  }
}

TEST_F(ShippedTaxTables, SocialSecurityAndMedicareOfOnePaycheck) {
  auto fica = readTaxTable(*taxDb, QStringLiteral("FICA"));
  ASSERT_TRUE(fica);
  // 2019 wage base $132,900; at most 6.2% of it.
  EXPECT_EQ(fica->maxBase, 132900_m);
  EXPECT_EQ(fica->maximumTax, 8239.80_m);
  EXPECT_EQ(fica->levels[0].taxRate, 6.2_r);
  EXPECT_EQ(taxOn(fica->levels, 1000_m), 62.00_m);
  auto medicare = readTaxTable(*taxDb, QStringLiteral("Medicare"));
  ASSERT_TRUE(medicare);
  EXPECT_EQ(taxOn(medicare->levels, 1000_m), 14.50_m);
  EXPECT_EQ(taxOn(medicare->levels, 1234.56_m), 17.90_m);
}

// The Additional Medicare Tax, Publication 15 for 2019 and for 2018 alike: 0.9 % of the year's
// Medicare wages over 200,000.00 (the table's tax on a year's wages; a check bears the part
// that falls on it).
TEST_F(ShippedTaxTables, AdditionalMedicareOverTwoHundredThousandInBothYears) {
  auto additional = readTaxTable(*taxDb, QStringLiteral("Additional Medicare"));
  ASSERT_TRUE(additional);
  EXPECT_EQ(additional->typeofTax, QStringLiteral("Medicare"));
  EXPECT_EQ(additional->taxAccount, QStringLiteral("Medicare W/H Payable"));
  EXPECT_EQ(additional->standardDeduction, 200000_m);
  EXPECT_EQ(taxOn(additional->levels, 199999.99_m), 0_m);
  EXPECT_EQ(taxOn(additional->levels, 200000_m), 0_m);
  EXPECT_EQ(taxOn(additional->levels, 204000_m), 36.00_m);   // 0.9% x 4,000
  EXPECT_EQ(taxOn(additional->levels, 250000_m), 450.00_m);  // 0.9% x 50,000
  auto updates = qv::db::Database::open(std::string(QV_PROGRAM_DIR) + "/QvTaxUpdates.MDB");
  for (const char* year : {"#1/1/2018#", "#1/1/2019#"}) {
    SCOPED_TRACE(year);
    auto rs = updates->openRecordset(
        std::string("Select Over, TaxRate, OfExcessOver from Brackets where TableName = "
                    "'Additional Medicare' and [Date] = ") +
        year + " Order By BracketNumber");
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Over").toMoney(), 200000_m);
    EXPECT_EQ(rs->field("TaxRate").toFourPlaces(), 0.9_r);
    EXPECT_EQ(rs->field("OfExcessOver").toMoney(), 200000_m);
  }
}

TEST_F(ShippedTaxTables, EveryFixedNameIsShipped) {
  for (const char* name : {"Federal Single", "Federal Married", "Federal Single NRA", "Federal HOH",
                           "Federal Married NRA", "Federal NRA HOH", "FICA", "Medicare",
                           "Additional Medicare", "EIC One Certificate", "EIC Two Certificates"}) {
    SCOPED_TRACE(name);
    auto table = readTaxTable(*taxDb, QString::fromLatin1(name));
    ASSERT_TRUE(table);
  }
}

TEST_F(ShippedTaxTables, EarlierYearIsAVersionToInstall) {
  auto updates = qv::db::Database::open(std::string(QV_PROGRAM_DIR) + "/QvTaxUpdates.MDB");
  auto rs = updates->openRecordset(
      "Select Over, ButNotOver, FlatTax, TaxRate, OfExcessOver from Brackets where TableName = "
      "'Federal Single' and [Date] = #1/1/2018# Order By BracketNumber");
  std::vector<TaxLevel> levels;
  for (; !rs->EOF(); rs->MoveNext())
    levels.push_back({0, rs->field("Over").toMoney(), rs->field("ButNotOver").toMoney(),
                      rs->field("FlatTax").toMoney(), rs->field("TaxRate").toFourPlaces(),
                      rs->field("OfExcessOver").toMoney()});
  ASSERT_EQ(levels.size(), 12u);
  // 2018: allowance $4,150; $30,000 - 4,150 = 25,850: $952.50 plus 12% of the excess over
  // $13,225 (12,625 -> 1,515).
  EXPECT_EQ(taxOn(levels, 30000_m - 4150_m), 2467.50_m);
}

TEST(TaxLevels, EnclosingLevelThenHighestOpenLevel) {
  const std::vector<TaxLevel> levels = {{1, 100_m, 200_m, 0_m, 10_r, 100_m},
                                        {2, 200_m, 0_m, 10_m, 20_r, 200_m},
                                        {3, 0_m, 0_m, 0_m, 0_r, 0_m}};
  EXPECT_EQ(levelFor(levels, 150_m)->number, 1);
  EXPECT_EQ(levelFor(levels, 200_m)->number, 1);  // "but not over" takes its own top
  EXPECT_EQ(levelFor(levels, 250_m)->number, 2);  // not the unused zero level
  EXPECT_EQ(levelFor(levels, 50_m)->number, 3);   // below every level: the zeros, tax 0
  EXPECT_EQ(taxOn(levels, 50_m), 0_m);
  EXPECT_EQ(taxOn(levels, 300_m), 30_m);
  EXPECT_FALSE(levelFor({{1, 100_m, 200_m, 0_m, 10_r, 100_m}}, 50_m));
  EXPECT_EQ(taxOn({}, 500_m), 0_m);
}

}  // namespace
