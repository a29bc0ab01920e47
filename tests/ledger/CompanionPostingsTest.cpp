// Automatic companion postings: the rules, what the adjusted account holds, Calculate, the
// rule's question and selling every unit left.

#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <map>
#include <string>

#include "LedgerBooks.h"
#include "ledger/BalanceCheck.h"
#include "ledger/CompanionPostings.h"
#include "ledger/LedgerBalance.h"
#include "ledger/TransactionSave.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::forms::Answer;

using qv::basic::FourPlaces;
using qv::basic::Money;

FourPlaces places4(double v) { return FourPlaces::ofDouble(v); }
Money money(double v) { return Money::ofDouble(v); }

AdjustmentRule rule(bool calculate, std::int64_t sign = 1) {
  AdjustmentRule r;
  r.AccountAdjusted = QStringLiteral("Purchased Breeding Livestock");
  r.AdjustedSign = sign;
  r.Calculate = calculate;
  r.AccountNo = QStringLiteral("Asset Adjustments");
  return r;
}

TEST(CompanionMovement, TableOfCases) {
  const struct {
    bool calculate;
    std::int64_t sign;
    double units, weight, amount;  // the line
    std::array<double, 3> left;    // units, weight and amount left
    double myUnits, myWeight, myAmount;
  } cases[] = {
      // Priced at the average of what is left.
      {true, 1, 10, 90, 950, {50, 600, 800}, 10, 120, 160},
      {true, 1, 1, 0, 0, {3, 1000, 100}, 1, 333, 33.33},
      {true, 1, 2, 0, 0, {3, 1000, 100}, 2, 667, 66.67},
      // Without Calculate the line's own values move, times the sign.
      {false, 1, 10, 90, 950, {50, 600, 800}, 10, 90, 950},
      {false, -1, 10, 90, 950, {50, 600, 800}, -10, -90, -950},
      // Nothing left to price against: the line's own values, rounded.
      {true, 1, 4, 10.6, 20.006, {0, 0, 0}, 4, 11, 20.01},
      {true, 1, 4, 10.5, 20.005, {0, 0, 0}, 4, 11, 20.01},  // half a cent goes up
      // Selling every unit left takes exactly what the key holds.
      {true, 1, -3, 0, 0, {3, 1000, 100}, -3, -1000, -100},
      {false, 1, -3, 5, 7, {3, 1000, 100}, -3, -1000, -100},
      // No units on a key that holds none: the key's weight and amount, 0 when it is empty.
      {false, 1, 0, 40, 500, {0, 0, 0}, 0, 0, 0},
      {false, 1, 0, 40, 500, {0, 25, 60}, 0, -25, -60},
  };
  int i = 0;
  for (const auto& c : cases) {
    const AccountHoldings left{places4(c.left[0]), places4(c.left[1]), money(c.left[2])};
    const CompanionMovement m = ComputeCompanionMovement(
        rule(c.calculate, c.sign), places4(c.units), places4(c.weight), money(c.amount), left);
    EXPECT_EQ(m.MyUnits, places4(c.myUnits)) << "case " << i;
    EXPECT_EQ(m.MyWeight, places4(c.myWeight)) << "case " << i;
    EXPECT_EQ(m.MyAmount, money(c.myAmount)) << "case " << i;
    ++i;
  }
}

class CompanionPostings : public LedgerBooks {
 protected:
  // The grid and snapshot as the balance check leaves them.
  int post(DistributionLines& lines, LineSnapshot& snapshot) {
    lines.push_back(DistributionLine{});
    BalanceCheckResult check = CheckTransactionBalance(lines, QStringLiteral("0"));
    snapshot = check.snapshot;
    return AddAdjustmentLines(books(), lines, snapshot, prompts.fn());
  }
  PromptRecorder prompts;
};

// Per key, the holdings are what the saved query AccountUnion2 totals for that key.
TEST_F(CompanionPostings, HoldingsAreTheSavedQuerysTotalsOfTheKey) {
  addHolding(1, 1, "Farm", "Purchased Breeding Livestock", " ", "Bulls", 3, 1000, 100);
  addHolding(1, 2, "Farm", "Purchased Breeding Livestock", " ", "bulls", 2, 500, 40);
  addHolding(2, 1, "Farm", "Purchased Breeding Livestock", "Corn", "Bulls", 7, 70, 700);
  books().execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "UnitAdjustment, WeightAdjustment, AmountAdjustment) VALUES (2, 2, 'Farm', "
      "'Raised Feeder Livestock', Null, Null, 4, 40, 400)");
  addHolding(3, 1, "Farm", "Raised Feeder Livestock", "", " ", 1, 10, 100);
  books().execute(
      "INSERT INTO Details ([Transaction], Type, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (4, 'Receipts', "
      "'Farm', 'Purchased Breeding Livestock', ' ', 'BULLS', -25, 5, -1, -100)");
  books().execute(
      "INSERT INTO Details ([Transaction], Type, Entity, Account, Enterprise, [Group], "
      "Adjustment) VALUES (5, 'Receipts', 'Farm', 'Raised Feeder Livestock', Null, Null, 9)");
  // Null beside an empty enterprise: the query gives them apart under the same text.
  books().execute(
      "INSERT INTO Details ([Transaction], Type, Entity, Account, Enterprise, [Group], "
      "Adjustment, UnitAdjustment) VALUES (6, 'Receipts', 'Farm', 'Raised Feeder Livestock', "
      "Null, ' ', 3, 2)");
  struct Sums {
    double amount = 0, units = 0, weight = 0;
  };
  std::map<std::string, Sums> byText;
  auto rs = books().openRecordset("AccountUnion2");
  for (; !rs->EOF(); rs->MoveNext()) {
    std::string key;
    for (const char* f : {"Entity", "Account", "Enterprise", "Group"})
      key += QString::fromStdString(rs->field(f).toString()).toLower().toStdString() + "|";
    Sums& sums = byText[key];
    sums.amount += rs->field("SumofSumofAdjustment").toDouble() +
                   rs->field("SumofSumofAmountAdjustment").toDouble();
    sums.units += rs->field("SumofSumofUnitAdjustment").toDouble();
    sums.weight += rs->field("SumofSumofWeightAdjustment").toDouble();
  }
  const AccountTotals totals(books());
  int keys = 0;
  for (const auto& [key, sums] : byText) {
    SCOPED_TRACE(key);
    const QStringList parts = QString::fromStdString(key).split(QLatin1Char('|'));
    const AccountHoldings held = totals.holdings(parts[0], parts[1], parts[2], parts[3]);
    EXPECT_EQ(held.AmountLeft, money(sums.amount));
    EXPECT_EQ(held.UnitsLeft, places4(sums.units));
    EXPECT_EQ(held.WeightLeft, places4(sums.weight));
    ++keys;
  }
  EXPECT_GE(keys, 4);
  // Case does not part a key; a key without rows holds nothing.
  const AccountHoldings bulls =
      totals.holdings(QStringLiteral("Farm"), QStringLiteral("Purchased Breeding Livestock"),
                      QStringLiteral(" "), QStringLiteral("bULLS"));
  EXPECT_EQ(bulls.UnitsLeft, FourPlaces::whole(4));
  EXPECT_EQ(bulls.AmountLeft, Money::whole(120));
  const AccountHoldings none = totals.holdings(QStringLiteral("Farm"), QStringLiteral("Nothing"),
                                               QStringLiteral(" "), QStringLiteral(" "));
  EXPECT_TRUE(none.UnitsLeft.isZero());
  EXPECT_TRUE(none.AmountLeft.isZero());
}

TEST_F(CompanionPostings, NoRuleAddsNothing) {
  DistributionLines lines{gridLine("Farm", "Feed", "10"), gridLine("Farm", "Grain Sales", "-10")};
  LineSnapshot snapshot;
  EXPECT_EQ(post(lines, snapshot), 3);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(CompanionPostings, CalculatePricesTheMovementAtTheAverageLeft) {
  addHolding(1, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 50, 600, 800);
  DistributionLines lines{
      gridLine("Farm", "Cap Sales Breeding Livestock", "950", "10", "90", " ", "Cows")};
  LineSnapshot snapshot;
  EXPECT_EQ(post(lines, snapshot), 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Amount, QStringLiteral("950"));  // the entered line keeps what was typed
  const struct {
    const char *account, *units, *weight, *amount;
  } expected[] = {{"Purchased Breeding Livestock", "10", "120", "160"},
                  {"Asset Adjustments", "-10", "-120", "-160"}};
  for (int k = 0; k < 2; ++k) {
    const DistributionLine& l = lines[k + 1];
    EXPECT_EQ(l.Entity, QStringLiteral("Farm"));
    EXPECT_EQ(l.Account, QString::fromLatin1(expected[k].account));
    EXPECT_EQ(l.Enterprise, QStringLiteral(" "));
    EXPECT_EQ(l.Group, QStringLiteral("Cows"));
    EXPECT_EQ(l.Units, QString::fromLatin1(expected[k].units));
    EXPECT_EQ(l.Weights, QString::fromLatin1(expected[k].weight));
    EXPECT_EQ(l.Amount, QString::fromLatin1(expected[k].amount));
    EXPECT_TRUE(l.Percent.isEmpty());
    EXPECT_TRUE(l.Comment.isEmpty());
  }
  EXPECT_EQ(snapshot[0][4], QStringLiteral("10"));
  EXPECT_EQ(snapshot[0][5], QStringLiteral("120"));
  EXPECT_EQ(snapshot[0][6], QStringLiteral("160"));
}

TEST_F(CompanionPostings, TheKeyIsTheLinesEnterpriseAndGroup) {
  addHolding(1, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 50, 600, 800);
  addHolding(1, 2, "Farm", "Purchased Breeding Livestock", " ", "Heifers", 10, 100, 1000);
  DistributionLines lines{
      gridLine("Farm", "Cap Sales Breeding Livestock", "0", "1", "", " ", "Heifers"),
      gridLine("Farm", "Cap Sales Breeding Livestock", "0", "1", "", " ", "Cows")};
  LineSnapshot snapshot;
  post(lines, snapshot);
  ASSERT_EQ(lines.size(), 6u);  // two pairs, each adjusted line before its offset line
  EXPECT_EQ(lines[2].Account, QStringLiteral("Purchased Breeding Livestock"));
  EXPECT_EQ(lines[2].Amount, QStringLiteral("100"));
  EXPECT_EQ(lines[3].Account, QStringLiteral("Asset Adjustments"));
  EXPECT_EQ(lines[4].Amount, QStringLiteral("16"));
  EXPECT_EQ(lines[5].Amount, QStringLiteral("-16"));
}

TEST_F(CompanionPostings, TheEntityOfARuleIsComparedExactly) {
  DistributionLines lines{gridLine("farm", "Cap Pur Breeding Livestock", "10", "1")};
  LineSnapshot snapshot;
  post(lines, snapshot);
  EXPECT_EQ(lines.size(), 1u);
  DistributionLines cased{gridLine("Farm", "cap pur breeding livestock", "10", "1")};
  post(cased, snapshot);
  EXPECT_EQ(cased.size(), 3u);  // accounts compare as the books compare text
}

TEST_F(CompanionPostings, TheFirstRuleInTableOrderDecides) {
  addRule("Farm", "Feed", "Market Livestock", 1, false, false, " ", "Feed", "Feed");
  addRule("Farm", "Feed", "Raised Breeding Livestock", 1, false, false, " ", "Feed", "Feed");
  DistributionLines lines{gridLine("Farm", "Feed", "10")};
  LineSnapshot snapshot;
  post(lines, snapshot);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Account, QStringLiteral("Market Livestock"));
}

TEST_F(CompanionPostings, AskTakesTheYesOrTheNoAccount) {
  const char* question = "Were these cows raised on the farm?";
  addRule("Farm", "Grain Sales", "Market Livestock", 1, false, true, question,
          "Raised Breeding Livestock", "Asset Adjustments");
  const struct {
    Answer answer;
    const char* offset;
  } cases[] = {{Answer::Yes, "Raised Breeding Livestock"}, {Answer::No, "Asset Adjustments"}};
  for (const auto& c : cases) {
    prompts.shown.clear();
    prompts.answers = {c.answer};
    DistributionLines lines{gridLine("Farm", "Grain Sales", "10")};
    LineSnapshot snapshot;
    post(lines, snapshot);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].Account, QStringLiteral("Market Livestock"));
    EXPECT_EQ(lines[2].Account, QString::fromLatin1(c.offset));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(question));
    EXPECT_EQ(prompts.shown[0].buttons, qv::forms::Buttons::YesNo);
    EXPECT_EQ(prompts.shown[0].icon, qv::forms::Icon::Critical);
    EXPECT_TRUE(prompts.shown[0].title.isEmpty());
    EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
  }
}

TEST_F(CompanionPostings, ACompanionLineNeverTriggersARule) {
  // The adjusted account is itself a trigger.
  addRule("Farm", "Purchased Breeding Livestock", "Market Livestock", 1, false, false, " ", "Feed",
          "Feed");
  DistributionLines lines{gridLine("Farm", "Cap Pur Breeding Livestock", "10", "1")};
  LineSnapshot snapshot;
  post(lines, snapshot);
  EXPECT_EQ(lines.size(), 3u);
}

// Selling every unit left empties the adjusted key to the cent, through the whole save.
TEST_F(CompanionPostings, SellingAllUnitsLeavesNothingOnTheAdjustedKey) {
  addHolding(1, 1, "Farm", "Purchased Breeding Livestock", " ", "Bulls", 3, 1000, 100);
  SaveRequest r;
  r.Tab = Tab::Purchases;
  r.Header.Transaction = 2;
  r.Header.Type = QStringLiteral("Purchases");
  r.Header.Date = qv::basic::Date{2024, 5, 1};
  r.Header.Amount = QStringLiteral("-50.00");
  r.Header.Entity = QStringLiteral("Cash");
  r.Header.Account = QStringLiteral("Cash");
  r.Header.Group = QStringLiteral("Checking");
  r.Lines = {gridLine("Farm", "Cap Sales Breeding Livestock", "-50", "-3", "", " ", "Bulls")};
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  auto rs = books().openRecordset(
      "SELECT * FROM AccountUnion2 WHERE Entity = 'Farm' AND Account = "
      "'Purchased Breeding Livestock' AND [Group] = 'Bulls'");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("SumofSumofUnitAdjustment").toDouble(), 0);
  EXPECT_EQ(rs->field("SumofSumofWeightAdjustment").toDouble(), 0);
  EXPECT_EQ(rs->field("SumofSumofAmountAdjustment").toDouble(), 0);
  EXPECT_EQ(LedgerGroupBalance(books(), QStringLiteral("Farm"), QStringLiteral("Asset Adjustments"),
                               QStringLiteral(" "), QStringLiteral("Bulls")),
            QStringLiteral("100.00"));
}

// The totals read by a save contain none of the transaction's own earlier lines.
TEST_F(CompanionPostings, AnEditPricesAgainstTheLedgerWithoutItsOwnLines) {
  addHolding(1, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 4, 400, 1000);
  SaveRequest r;
  r.Tab = Tab::Receipts;
  r.Header.Transaction = 2;
  r.Header.Date = qv::basic::Date{2024, 5, 1};
  r.Header.Amount = QStringLiteral("300.00");
  r.Header.Entity = QStringLiteral("Cash");
  r.Header.Account = QStringLiteral("Cash");
  r.Header.Group = QStringLiteral("Undistributed Cash");
  r.Lines = {gridLine("Farm", "Cap Sales Breeding Livestock", "300", "1", "", " ", "Cows")};
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  const auto left = [&] {
    return LedgerGroupBalance(books(), QStringLiteral("Farm"),
                              QStringLiteral("Purchased Breeding Livestock"), QStringLiteral(" "),
                              QStringLiteral("Cows"));
  };
  EXPECT_EQ(left(), QStringLiteral("750.00"));
  r.Mode = SaveMode::Edit;
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(left(), QStringLiteral("750.00"));  // priced at 250 again, not at 750 / 3
}

}  // namespace
}  // namespace qv::ledger::test
