// The sign rule: which side each header and line posts on, by tab, and the signed effects the
// rows carry against the account's normal side.

#include <gtest/gtest.h>

#include <cmath>

#include "LedgerBooks.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/SignRule.h"
#include "platform/basic/Strings.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

TEST(SignRule, LineSideOfEveryTab) {
  const struct {
    Tab tab;
    const char* side;
  } cases[] = {{Tab::Receipts, "CR"},
               {Tab::Purchases, "DB"},
               {Tab::CreditOnAccount, "CR"},
               {Tab::ChargeIt, "DB"},
               {Tab::AccountTransfers, ""},
               {Tab::DebitsAndCredits, ""},
               {Tab::InventoryAdjustments, "DB"},
               {Tab::Depreciation, "DB"},
               {Tab::CapitalPurchase, ""},
               {Tab::Barter, "DB"},
               {Tab::Setup, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(LineSideForTab(c.tab), QString::fromLatin1(c.side)) << "tab " << tabIndex(c.tab);
  }
  EXPECT_EQ(LineSideForLine(Tab::InventoryAdjustments, SideDB, QStringLiteral("Liabilities")),
            SideCR);
  // The entity is compared exactly.
  EXPECT_EQ(LineSideForLine(Tab::InventoryAdjustments, SideDB, QStringLiteral("liabilities")),
            SideDB);
  EXPECT_EQ(LineSideForLine(Tab::Purchases, SideDB, QStringLiteral("Liabilities")), SideDB);
}

TEST(SignRule, HeaderSideOfEveryTabAndSign) {
  const struct {
    Tab tab;
    const char* amount;
    const char* indicator;
    const char* side;
    double adjustment;
  } cases[] = {
      {Tab::Receipts, "250.00", "DB", "DB", 250},       {Tab::Purchases, "80.00", "DB", "CR", -80},
      {Tab::CreditOnAccount, "80.00", "CR", "DB", -80}, {Tab::ChargeIt, "80.00", "CR", "CR", 80},
      {Tab::Receipts, "-50.00", "DB", "CR", -50},       {Tab::Purchases, "-30.00", "DB", "DB", 30},
      {Tab::CreditOnAccount, "-30.00", "CR", "CR", 30}, {Tab::ChargeIt, "-30.00", "CR", "DB", -30},
      {Tab::Receipts, "0.00", "DB", "DB", 0},           {Tab::Purchases, "0.00", "DB", "CR", 0},
      {Tab::CreditOnAccount, "0.00", "CR", "DB", 0},    {Tab::ChargeIt, "0.00", "CR", "CR", 0},
      {Tab::Purchases, " 1 234", "DB", "CR", -1234},  // blanks are ignored
  };
  for (const auto& c : cases) {
    HeaderSide h;
    ASSERT_TRUE(SetHeaderSide(c.tab, QString::fromLatin1(c.amount), h));
    EXPECT_EQ(h.Indicator, QString::fromLatin1(c.indicator)) << tabIndex(c.tab) << " " << c.amount;
    EXPECT_EQ(h.DRorCR, QString::fromLatin1(c.side)) << tabIndex(c.tab) << " " << c.amount;
    EXPECT_EQ(h.Adjustment.toDouble(), c.adjustment) << tabIndex(c.tab) << " " << c.amount;
    if (c.adjustment == 0) {
      EXPECT_FALSE(std::signbit(h.Adjustment.toDouble())) << "no negative zero";
    }
    if (c.adjustment != 0) {
      EXPECT_EQ(std::signbit(h.Adjustment.toDouble()), c.adjustment < 0);
    }
  }
  for (Tab tab : {Tab::InventoryAdjustments, Tab::Depreciation, Tab::Barter}) {
    HeaderSide h{QStringLiteral("xx"), QStringLiteral("yy"), qv::basic::Money::whole(7)};
    EXPECT_FALSE(SetHeaderSide(tab, QStringLiteral("100.00"), h));
    EXPECT_EQ(h.Indicator, QStringLiteral("xx"));
    EXPECT_EQ(h.DRorCR, QStringLiteral("yy"));
    EXPECT_EQ(h.Adjustment, qv::basic::Money::whole(7));
  }
}

TEST(SignRule, TypeOfANewTransaction) {
  const struct {
    Tab tab;
    bool capital, payroll;
    const char* type;
  } cases[] = {{Tab::Receipts, false, false, "Receipts"},
               {Tab::Receipts, true, false, "CapitalS"},
               {Tab::Purchases, false, false, "Purchases"},
               {Tab::Purchases, true, false, "CapitalP"},
               {Tab::Purchases, true, true, "Payroll"},
               {Tab::CreditOnAccount, false, true, "Credit On Account"},
               {Tab::ChargeIt, false, false, "Charge It"},
               {Tab::ChargeIt, false, true, "Payroll"},
               {Tab::InventoryAdjustments, false, false, "Inv"},
               {Tab::Depreciation, false, false, "Depreciation"},
               {Tab::Barter, false, false, "Barter"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TransactionTypeForTab(c.tab, c.capital, c.payroll), QString::fromLatin1(c.type));
  }
}

// One line of every tab as the writer stores it.
TEST(SignRule, LineRecordOfEveryTabAndSign) {
  const struct {
    Tab tab;
    const char* entity;
    const char* normal;
    const char* units;
    const char* weight;
    const char* amount;
    const char* side;
    double unitAdj, weightAdj, amountAdj;
  } cases[] = {
      {Tab::Purchases, "Farm", "DB", "", "", "100", "DB", 0, 0, 100},
      {Tab::Receipts, "Farm", "DB", "", "", "100", "CR", 0, 0, -100},
      {Tab::Purchases, "Farm", "DB", "", "", "-40", "CR", 0, 0, -40},
      {Tab::Receipts, "Farm", "CR", "10", "5000", "0", "CR", 10, 5000, 0},
      {Tab::Receipts, "Farm", "DB", "10", "5000", "0", "CR", -10, -5000, 0},
      {Tab::Receipts, "Farm", "CR", "", "", "-25", "DB", 0, 0, -25},
      {Tab::CreditOnAccount, "Farm", "DB", "", "", "80", "CR", 0, 0, -80},
      {Tab::CreditOnAccount, "Liabilities", "CR", "", "", "80", "CR", 0, 0, 80},
      {Tab::ChargeIt, "Farm", "DB", "", "", "80", "DB", 0, 0, 80},
      {Tab::ChargeIt, "Farm", "DB", "", "", "-80", "CR", 0, 0, -80},
      {Tab::InventoryAdjustments, "Liabilities", "CR", "", "", "100", "CR", 0, 0, 100},
      {Tab::InventoryAdjustments, "Farm", "DB", "", "", "100", "DB", 0, 0, 100},
      {Tab::InventoryAdjustments, "Farm", "DB", "", "", "-100", "CR", 0, 0, -100},
      {Tab::Depreciation, "Farm", "CR", "", "", "500", "DB", 0, 0, -500},
      {Tab::Barter, "Farm", "CR", "", "", "300", "DB", 0, 0, -300},
      // Negative units or weight flip nothing; only the amount decides the stored side.
      {Tab::Purchases, "Farm", "DB", "-5", "-20", "10", "DB", -5, -20, 10},
      {Tab::Purchases, "Farm", "DB", " ", "", "", "DB", 0, 0, 0},
  };
  for (const auto& c : cases) {
    DistributionLine line = gridLine(c.entity, "Any", c.amount, c.units, c.weight);
    const LedgerRecord r =
        ComputeLedgerRecord(line, c.tab, LineSideForTab(c.tab), QString::fromLatin1(c.normal));
    SCOPED_TRACE(testing::Message()
                 << "tab " << tabIndex(c.tab) << " " << c.entity << " " << c.amount);
    EXPECT_EQ(r.DBorCR, QString::fromLatin1(c.side));
    EXPECT_EQ(r.AccountType, QString::fromLatin1(c.normal));
    EXPECT_EQ(r.UnitAdjustment.toDouble(), c.unitAdj);
    EXPECT_EQ(r.WeightAdjustment.toDouble(), c.weightAdj);
    EXPECT_EQ(r.AmountAdjustment.toDouble(), c.amountAdj);
    EXPECT_EQ(r.Amount.toDouble(), qv::basic::Val(c.amount));  // as entered, sign kept
    EXPECT_EQ(line.Side, QString::fromLatin1(c.normal));
    // Read back: the row is the absolute amount posted on DBorCR.
    const qv::basic::Money absolute = r.DBorCR == r.AccountType ? r.Amount.abs() : -r.Amount.abs();
    EXPECT_EQ(r.AmountAdjustment, absolute);
  }
}

TEST(SignRule, EmptyCellsAreFilledAsTheGridDoes) {
  DistributionLine line = gridLine("Cash", "Cash", "", " ", "");
  line.Balance = QStringLiteral("yes");
  const LedgerRecord r = ComputeLedgerRecord(line, Tab::Purchases, SideDB, SideDB);
  EXPECT_EQ(line.Units, QStringLiteral("0"));
  EXPECT_EQ(line.Weights, QStringLiteral("0"));
  EXPECT_EQ(line.Amount, QStringLiteral("0"));
  EXPECT_EQ(line.Percent, QStringLiteral("0"));
  EXPECT_EQ(line.Balance, QStringLiteral("yes"));
  EXPECT_FALSE(r.Balance);  // only "Yes" exactly takes the balance
  EXPECT_EQ(line.Comment, QStringLiteral(" "));
  EXPECT_FALSE(r.Deposited);  // a cash line waits for a deposit
  DistributionLine other = gridLine("cash", "Cash", "5");
  other.Balance = QStringLiteral("Yes");
  const LedgerRecord o = ComputeLedgerRecord(other, Tab::Purchases, SideDB, SideDB);
  EXPECT_TRUE(o.Deposited);  // the entity is compared exactly
  EXPECT_TRUE(o.Balance);
}

}  // namespace
}  // namespace qv::ledger::test
