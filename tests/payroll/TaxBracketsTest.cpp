// The shipped tax tables against the published tables, worked by hand.
//
// Federal: Publication 15 (Circular E) for wages paid in 2019, percentage method, annual
// payroll period; one allowance is $4,200 a year. Each expected tax below was worked from the
// publication's table (wage less allowances, then "plus N% of excess over"), not from the code.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "payroll/TaxBrackets.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::payroll::levelFor;
using qv::payroll::readTaxTable;
using qv::payroll::TaxLevel;
using qv::payroll::taxOn;

double cents(double v) { return std::round(v * 100) / 100; }

struct Case {
  const char* table;
  double annualWage;
  int allowances;
  double publishedTax;  // worked by hand from the publication
};

// clang-format off
const Case kFederal2019[] = {
    // $30,000 - 1 x 4,200 = 25,800: $970.00 plus 12% of the excess over $13,500 (12,300).
    {"Federal Single",     30000, 1,  2446.00},
    // $3,000: not over $3,800, no tax.
    {"Federal Single",      3000, 0,     0.00},
    // $10,000: 10% of the excess over $3,800 (6,200).
    {"Federal Single",     10000, 0,   620.00},
    // $17,700 - 4,200 = 13,500, the top of the 10% bracket: 10% of 9,700.
    {"Federal Single",     17700, 1,   970.00},
    // $600,000: $153,798.50 plus 37% of the excess over $514,100 (85,900 -> 31,783).
    {"Federal Single",    600000, 0, 185581.50},
    // Head of household uses the single table.
    {"Federal HOH",        30000, 1,  2446.00},
    // $60,000 - 8,400 = 51,600: $1,940.00 plus 12% of the excess over $31,200 (20,400).
    {"Federal Married",    60000, 2,  4388.00},
    // $100,000 - 12,600 = 87,400: $1,940.00 plus 12% of the excess over $31,200 (56,200).
    {"Federal Married",   100000, 3,  8684.00},
    // $200,000: $28,765.00 plus 24% of the excess over $180,200 (19,800).
    {"Federal Married",   200000, 0, 33517.00},
    // $11,000: not over $11,800, no tax.
    {"Federal Married",    11000, 0,     0.00},
    // Nonresident alien: $20,000 + 8,000 - 4,200 = 23,800 in the single table:
    // $970.00 plus 12% of the excess over $13,500 (10,300).
    {"Federal Single NRA", 20000, 1,  2206.00},
    // Michigan 2019: 4.25% of $50,000 - 2 x $4,400 = 41,200.
    {"Michigan",           50000, 2,  1751.00},
};
// clang-format on

class ShippedTaxTables : public ::testing::Test {
 protected:
  std::shared_ptr<qv::db::Database> taxDb =
      qv::db::Database::open(std::string(QV_PROGRAM_DIR) + "/QvTaxDescriptions.MDB");
};

TEST_F(ShippedTaxTables, FederalAndStateTablesGiveThePublishedTax) {
  for (const Case& c : kFederal2019) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.annualWage));
    auto table = readTaxTable(*taxDb, QString::fromLatin1(c.table));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->levels.size(), 12u);
    const double taxable = c.annualWage - c.allowances * table->perExemption;
    EXPECT_DOUBLE_EQ(cents(taxOn(table->levels, taxable)), c.publishedTax);
  }
}

TEST_F(ShippedTaxTables, SocialSecurityAndMedicareOfOnePaycheck) {
  auto fica = readTaxTable(*taxDb, QStringLiteral("FICA"));
  ASSERT_TRUE(fica);
  // 2019 wage base $132,900; at most 6.2% of it.
  EXPECT_DOUBLE_EQ(fica->maxBase, 132900);
  EXPECT_DOUBLE_EQ(fica->maximumTax, 8239.80);
  EXPECT_DOUBLE_EQ(cents(taxOn(fica->levels, 1000)), 62.00);
  auto medicare = readTaxTable(*taxDb, QStringLiteral("Medicare"));
  ASSERT_TRUE(medicare);
  EXPECT_DOUBLE_EQ(cents(taxOn(medicare->levels, 1000)), 14.50);
  EXPECT_DOUBLE_EQ(cents(taxOn(medicare->levels, 1234.56)), 17.90);
}

TEST_F(ShippedTaxTables, EveryFixedNameIsShipped) {
  for (const char* name : {"Federal Single", "Federal Married", "Federal Single NRA", "Federal HOH",
                           "Federal Married NRA", "Federal NRA HOH", "FICA", "Medicare",
                           "EIC One Certificate", "EIC Two Certificates"}) {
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
    levels.push_back({0, rs->field("Over").toDouble(), rs->field("ButNotOver").toDouble(),
                      rs->field("FlatTax").toDouble(), rs->field("TaxRate").toDouble(),
                      rs->field("OfExcessOver").toDouble()});
  ASSERT_EQ(levels.size(), 12u);
  // 2018: allowance $4,150; $30,000 - 4,150 = 25,850: $952.50 plus 12% of the excess over
  // $13,225 (12,625 -> 1,515).
  EXPECT_DOUBLE_EQ(cents(taxOn(levels, 30000 - 4150)), 2467.50);
}

TEST(TaxLevels, EnclosingLevelThenHighestOpenLevel) {
  const std::vector<TaxLevel> levels = {
      {1, 100, 200, 0, 10, 100}, {2, 200, 0, 10, 20, 200}, {3, 0, 0, 0, 0, 0}};
  EXPECT_EQ(levelFor(levels, 150)->number, 1);
  EXPECT_EQ(levelFor(levels, 200)->number, 1);  // "but not over" takes its own top
  EXPECT_EQ(levelFor(levels, 250)->number, 2);  // not the unused zero level
  EXPECT_EQ(levelFor(levels, 50)->number, 3);   // below every level: the zeros, tax 0
  EXPECT_DOUBLE_EQ(taxOn(levels, 50), 0);
  EXPECT_DOUBLE_EQ(taxOn(levels, 300), 30);
  EXPECT_FALSE(levelFor({{1, 100, 200, 0, 10, 100}}, 50));
  EXPECT_DOUBLE_EQ(taxOn({}, 500), 0);
}

}  // namespace
