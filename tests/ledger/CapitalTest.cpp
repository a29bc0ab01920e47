// The capital pages, their storage, the summary, the posting plan, the guards, the one
// transaction of a posting and a delete, and the asset details of a purchase.

#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/AssetRegister.h"
#include "ledger/CapitalAssetDetails.h"
#include "ledger/CapitalPages.h"
#include "ledger/CapitalPosting.h"
#include "ledger/CapitalSummary.h"
#include "ledger/SignRule.h"
#include "ledger/TransactionDelete.h"
#include "ledger/TransactionSave.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Money;
using qv::db::Value;
namespace c = capital;

// Fills six cells of one line and leaves the others, such as Enterprise, Percent and the computed
// Column10 and Column11, as they stood. The reference is needed for the writes to land in the
// pages. Rows count from 1, and loans and income are entered with the side "CR".
void setLine(CapitalPages& pages, int page, int row, const char* entity, const char* account,
             const char* group, const char* units, const char* amount, const char* side = "DB") {
  CapitalLine& l = pages.line(page, row);
  l[c::Entity] = QString::fromUtf8(entity);
  l[c::Account] = QString::fromUtf8(account);
  l[c::Group] = QString::fromUtf8(group);
  l[c::Units] = QString::fromUtf8(units);
  l[c::Amount] = QString::fromUtf8(amount);
  l[c::AccountType] = QString::fromUtf8(side);
}

// Drives a capital transaction through its stages: lines are set on the pages,
// ComputeCapitalSummary completes them, PlanCapitalPosting turns them into ledger lines, and
// PostCapitalTransaction stores the pages around a ledger save. The order matters, because the
// plan uses figures that the summary has written into the pages.
class Capital : public LedgerBooks {
 protected:
  // Capital Gain and Capital Loss are the accounts that the plan of a sale adds by itself, and
  // Interest is used as an expense line. They must be in the chart of accounts, since a plan that
  // names an account outside it is refused.
  void SetUp() override {
    LedgerBooks::SetUp();
    addAccount("Farm", "Capital Gain", "Income", "CR");
    addAccount("Farm", "Capital Loss", "Expense", "DB");
    addAccount("Farm", "Interest", "Expense", "DB");
    addAccount("Farm", "Cap Pur Machinery", "Expense", "DB");  // no rule
  }

  // The pages come by reference because the summary changes them: it moves lines up, rewrites
  // units such as "4" as "4.00", and fills Column10 and Column11. A second call therefore works on
  // the results of the first. When edited is given, that transaction's own lines are left out of
  // what is on hand.
  CapitalSummary summary(CapitalPages& pages, CapitalKind kind, const char* paid,
                         const char* received, std::optional<long> edited = {}) {
    CapitalSummaryInput in;
    in.Kind = kind;
    in.CashPaid = QString::fromUtf8(paid);
    in.CashReceived = QString::fromUtf8(received);
    in.EditedTransaction = edited;
    return ComputeCapitalSummary(books(), pages, in);
  }

  // All boxes are text, as a user would type them. The cash group is Checking for both kinds,
  // though a sale that brings in cash is planned into Undistributed Cash instead.
  CapitalHeaderBoxes header(const char* paid, const char* received) {
    CapitalHeaderBoxes h;
    h.Date = QStringLiteral("03, 15, 2024");
    h.Reference = QStringLiteral("1001");
    h.Name = QStringLiteral("Dealer");
    h.CashPaid = QString::fromUtf8(paid);
    h.CashReceived = QString::fromUtf8(received);
    h.CashGroup = QStringLiteral("Checking");
    return h;
  }

  // The entry screen's save, as the posting contract runs it: the plan's header and lines.
  CapitalPostingDone saveThroughLedger(const CapitalPostingPlan& plan, long number,
                                       SaveMode mode = SaveMode::Add) {
    // Serves as the callback of PostCapitalTransaction. The plan's date must be one that
    // ReadCapitalDate can read, since the result is used at once; tests of bad dates stop at the
    // refusal and do not come here.
    SaveRequest r;
    r.Tab = plan.Tab;
    r.Mode = mode;
    r.CapitalMode = true;
    r.Header.Transaction = number;
    r.Header.Type = TransactionTypeForTab(plan.Tab, true, false);
    r.Header.Date = *ReadCapitalDate(plan.Date);
    r.Header.Reference = plan.Reference;
    r.Header.Name = plan.Name;
    r.Header.Amount = plan.Amount;
    r.Header.Entity = plan.Entity;
    r.Header.Account = plan.Account;
    r.Header.Enterprise = plan.Enterprise;
    r.Header.Group = plan.Group;
    r.Lines = plan.Lines;
    r.Lines.push_back(DistributionLine{});
    r.Prompt = prompts.fn();
    const SaveResult saved = SaveTransaction(books(), r);
    // A result with Done unset tells PostCapitalTransaction that the ledger save failed, and it
    // then keeps none of the stored lines either.
    if (saved.Outcome != SaveOutcome::Saved) return {};
    return {true, number};
  }

  // A purchase of a bull for 5000: 4000 borrowed, 1000 paid.
  CapitalPages bullPurchase() {
    // The lines balance with 1000 of cash: 5000 for the bull less the 4000 loan. Tests that add a
    // line have to change the cash by the same amount or expect a summary out of balance.
    CapitalPages pages;
    setLine(pages, c::AssetsPurchased, 1, "Farm", "Cap Pur Breeding Livestock", "Bull", "1.00",
            "5000.00");
    setLine(pages, c::LoansUsed, 1, "Liabilities", "Principle Payable - ST", " ", "1.00", "4000.00",
            "CR");
    return pages;
  }

  PromptRecorder prompts;
};

// --- pages and their storage -------------------------------------------------------------

// Which tabs a purchase, a sale or neither opens, and the page each entry tab edits.
TEST(CapitalTabs, OpenByKindAndEditTheirPage) {
  // Cash and Summary open even when neither kind is chosen. Income and expense items belong to
  // both kinds, so they are the only entry page open to a purchase and a sale alike.
  const struct {
    CapitalTab tab;
    bool purchase, sale, none;
  } cases[] = {{CapitalTab::AssetsPurchased, true, false, false},
               {CapitalTab::AssetsTraded, true, false, false},
               {CapitalTab::LoansUsed, true, false, false},
               {CapitalTab::RefinancedLoans, true, false, false},
               {CapitalTab::IncomeExpenseItems, true, true, false},
               {CapitalTab::AssetsSold, false, true, false},
               {CapitalTab::Cash, true, true, true},
               {CapitalTab::Summary, true, true, true}};
  // Inside this loop c is the test case and not the namespace alias of the same name; the checks
  // after the loop use the alias again.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    EXPECT_EQ(CapitalTabOpens(c.tab, CapitalKind::Purchase), c.purchase);
    EXPECT_EQ(CapitalTabOpens(c.tab, CapitalKind::Sale), c.sale);
    EXPECT_EQ(CapitalTabOpens(c.tab, CapitalKind::None), c.none);
  }
  EXPECT_EQ(pageOf(CapitalTab::AssetsPurchased), c::AssetsPurchased);
  EXPECT_EQ(pageOf(CapitalTab::AssetsTraded), c::AssetsTraded);
  EXPECT_EQ(pageOf(CapitalTab::LoansUsed), c::LoansUsed);
  EXPECT_EQ(pageOf(CapitalTab::RefinancedLoans), c::RefinancedLoans);
  EXPECT_EQ(pageOf(CapitalTab::IncomeExpenseItems), c::IncomeExpenseItems);
  EXPECT_EQ(pageOf(CapitalTab::AssetsSold), c::AssetsSold);
  EXPECT_FALSE(isEntryPage(CapitalTab::Cash));
  EXPECT_FALSE(isEntryPage(CapitalTab::Summary));
  // Cash and Summary have no page of lines. Asking for one throws, so a caller should ask
  // isEntryPage first.
  EXPECT_THROW(pageOf(CapitalTab::Cash), std::out_of_range);
  EXPECT_THROW(pageOf(CapitalTab::Summary), std::out_of_range);
}

// Rows 2, 5, 7 and 9 are in use and move to 1, 2, 3 and 4 in that order. Row 7 holds only an empty
// Entity, but an empty text differs from the content of a reset line, so it is kept as a line of
// its own. Rows from 5 on must equal a reset line, with nothing left of what stood there.
TEST_F(Capital, CompactingMovesLinesUpInOrderAndResetsTheRest) {
  CapitalPages pages;
  setLine(pages, 2, 2, "A", "a", " ", "1.00", "1.00");
  setLine(pages, 2, 5, "B", "b", " ", "1.00", "2.00");
  setLine(pages, 2, 9, "C", "c", " ", "1.00", "3.00");
  pages.at(2, 7, c::Entity) = QString();  // an empty text is a line in use
  pages.compact();
  EXPECT_EQ(pages.at(2, 1, c::Entity), "A");
  EXPECT_EQ(pages.at(2, 2, c::Entity), "B");
  EXPECT_EQ(pages.at(2, 3, c::Entity), "");
  EXPECT_EQ(pages.at(2, 4, c::Entity), "C");
  EXPECT_EQ(pages.line(2, 5), ResetCapitalLine());
  EXPECT_EQ(pages.line(2, 10), ResetCapitalLine());
  pages.clear();
  // A cleared line is not all blank: its units start at "1.00".
  for (int p = 0; p < c::PageCount; ++p)
    for (int r = 1; r <= c::RowCount; ++r) EXPECT_EQ(pages.at(p, r, c::Units), "1.00");
  // Pages count from 0 and rows from 1, so page 6, row 0 and row 11 are just outside and must
  // throw instead of reaching a neighbouring line.
  EXPECT_THROW(pages.at(6, 1, 0), std::out_of_range);
  EXPECT_THROW(pages.at(0, 0, 0), std::out_of_range);
  EXPECT_THROW(pages.at(0, 11, 0), std::out_of_range);
}

TEST_F(Capital, StoredLinesComeBackAsTheyStoodAndOnlyThePagesOfTheKind) {
  CapitalPages pages = bullPurchase();
  // A sold line has no place in a purchase. It stays on the pages, but LinesToStore picks only the
  // pages of the kind: two lines for the purchase, one for the sale.
  setLine(pages, c::AssetsSold, 1, "Farm", "Cap Sales Breeding Livestock", "Cow", "1.00", "9.00");
  // The apostrophes must come back unchanged, which they would not if the text were pasted into
  // the SQL without care.
  pages.at(c::AssetsPurchased, 1, c::Enterprise) = QStringLiteral("Dairy 'O'");
  const auto stored = LinesToStore(pages, CapitalKind::Purchase);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(LinesToStore(pages, CapitalKind::Sale).size(), 1u);
  ReplaceCapitalRecords(books(), 7, stored);
  const CapitalLoad load = LoadCapitalPages(books(), 7);
  ASSERT_TRUE(load.Pages) << load.Refusal.toStdString();
  EXPECT_EQ(load.Pages->line(c::AssetsPurchased, 1), pages.line(c::AssetsPurchased, 1));
  EXPECT_EQ(load.Pages->at(c::AssetsPurchased, 1, c::Percent), " ");
  EXPECT_EQ(load.Pages->at(c::LoansUsed, 1, c::Account), "Principle Payable - ST");
  // The sold line was not stored, so the loaded page shows a reset line there, although the pages
  // in memory still hold it.
  EXPECT_EQ(load.Pages->line(c::AssetsSold, 1), ResetCapitalLine());
  // Posting again replaces every stored line.
  ReplaceCapitalRecords(books(), 7, {stored[0]});
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = 7"), 1);
}

TEST_F(Capital, StoredLinesOutsideThePagesAreRefusedOnLoad) {
  // These are a page past the last one, a row below 1, a row past 10 and a negative page. Each
  // would point outside the pages if it were used as it is.
  for (const auto& [page, row] : {std::pair{6, 1}, {0, 0}, {0, 11}, {-1, 3}}) {
    books().execute("DELETE * FROM CapitalRecords");
    // The bound values show the storage layout: GridRow takes the page and GridLine takes the row
    // within it.
    books().execute(
        "INSERT INTO CapitalRecords ([Transaction], GridRow, GridLine, GridColumn, Entity) "
        "VALUES (3, ?, ?, ?, 'Farm')",
        {Value(page), Value(row), Value(row)});
    const CapitalLoad load = LoadCapitalPages(books(), 3);
    // A single bad line refuses the whole load, so no half-filled pages reach the user.
    EXPECT_FALSE(load.Pages) << page << "," << row;
    EXPECT_TRUE(load.Refusal.contains(QStringLiteral("damaged")));
  }
}

// --- the summary -------------------------------------------------------------------------

struct SummaryCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  CapitalKind kind;
  const char* paid;
  const char* received;
  int page;  // the line entered on this page besides the others of the case
  const char* account;
  const char* units;
  const char* amount;
  bool withLoan;
  // Expected figures are given as doubles and turned into Money for the comparison. A loss is a
  // negative gain.
  double taxBasis;
  double gain;
  const char* gainCaption;
  const char* lineUnits;   // the line after the summary
  const char* lineAmount;  // Amount (traded) or Column10 (sold, bought)
};

class CapitalSummaryTable : public Capital, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(CapitalSummaryTable, Figures) {
  const SummaryCase& k = GetParam();
  // On hand: 10 cows that cost 5000.
  addHolding(90, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 10, 0, 5000);
  CapitalPages pages;
  if (k.withLoan)
    setLine(pages, c::LoansUsed, 1, "Liabilities", "Principle Payable - ST", " ", "1.00", "4000.00",
            "CR");
  // A trade needs something bought in exchange, or the summary would have no line to carry the
  // basis. The purchase case enters its own bull and skips this one.
  if (k.kind == CapitalKind::Purchase && k.page != c::AssetsPurchased)
    setLine(pages, c::AssetsPurchased, 1, "Farm", "Cap Pur Breeding Livestock", "Bull", "1.00",
            "8000.00");
  // The line goes into row 2 with row 1 empty, so the checks at row 1 also prove that the summary
  // compacts the pages.
  setLine(pages, k.page, 2, "Farm", k.account, k.page == c::AssetsPurchased ? "Bull" : "Cows",
          k.units, k.amount);
  const CapitalSummary s = summary(pages, k.kind, k.paid, k.received);
  EXPECT_TRUE(s.Problems.isEmpty()) << s.Problems.join(" ").toStdString();
  EXPECT_EQ(s.TaxBasis, Money::ofDouble(k.taxBasis));
  EXPECT_EQ(s.Gain, Money::ofDouble(k.gain));
  EXPECT_EQ(s.GainCaption, k.gainCaption);
  EXPECT_TRUE(s.ToBalance.isZero());
  // Compacted: the entered line is now the first of its page.
  EXPECT_EQ(pages.at(k.page, 1, c::Units), k.lineUnits);
  // A traded line gets its value in Amount; a bought or sold line gets its basis in Column10 and
  // keeps the market value or price in Amount.
  const int col = k.page == c::AssetsTraded ? c::Amount : c::Column10;
  EXPECT_EQ(pages.at(k.page, 1, col), k.lineAmount);
  // Column11 receives the asset account that the rule of the entered purchase or sale account
  // leads to. Later steps use that account and not the one entered.
  EXPECT_EQ(pages.at(k.page, 1, c::Column11), "Purchased Breeding Livestock");
}

// A cow on hand costs 5000 / 10 = 500. Four traded are 2000, and with 2000 paid and 4000 borrowed
// the basis is 8000. Twelve are cut to the ten on hand, worth 5000. Zero units count as one, so
// 500 and 7500 paid make 8000. One cow sold for 800 gains 300; two sold for 800 cost 1000 and lose
// 200, which changes the caption to "+ Loss".
INSTANTIATE_TEST_SUITE_P(
    Cases, CapitalSummaryTable,
    ::testing::Values(SummaryCase{"Purchase", CapitalKind::Purchase, "1000", "0",
                                  c::AssetsPurchased, "Cap Pur Breeding Livestock", "1.00",
                                  "5000.00", true, 5000, 0, "+ Gain", "1.00", "5000.00"},
                      SummaryCase{"TradeOfFour", CapitalKind::Purchase, "2000", "0",
                                  c::AssetsTraded, "Cap Pur Breeding Livestock", "4", "0.00", true,
                                  8000, 0, "+ Gain", "4.00", "2000.00"},
                      SummaryCase{"TradeOfMoreThanOnHand", CapitalKind::Purchase, "0", "0",
                                  c::AssetsTraded, "Cap Pur Breeding Livestock", "12", "0.00",
                                  false, 5000, 0, "+ Gain", "10.00", "5000.00"},
                      SummaryCase{"TradeOfZeroUnitsTakesOne", CapitalKind::Purchase, "7500", "0",
                                  c::AssetsTraded, "Cap Pur Breeding Livestock", "0.00", "0.00",
                                  false, 8000, 0, "+ Gain", "1.00", "500.00"},
                      SummaryCase{"SaleWithGain", CapitalKind::Sale, "0", "800", c::AssetsSold,
                                  "Cap Sales Breeding Livestock", "1", "800.00", false, 500, 300,
                                  "- Gain", "1.00", "500.00"},
                      SummaryCase{"SaleWithLoss", CapitalKind::Sale, "0", "800", c::AssetsSold,
                                  "Cap Sales Breeding Livestock", "2", "800.00", false, 1000, -200,
                                  "+ Loss", "2.00", "1000.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// An item entered as an opening balance keeps no units: traded or sold it counts as one whole
// item, at its whole basis, and takes no units off the account.
TEST_F(Capital, AnItemWithoutUnitsIsTradedOrSoldWhole) {
  addHolding(91, 1, "Farm", "Purchased Breeding Livestock", " ", "Herd Bull", 0, 0, 25000);
  // Whatever units are typed, the result must be the same. A share worked out by units would
  // divide by zero here.
  for (const char* units : {"0.00", "1", "3"}) {
    CapitalPages pages;
    setLine(pages, c::AssetsPurchased, 1, "Farm", "Cap Pur Breeding Livestock", "Bull", "1.00",
            "60000.00");
    setLine(pages, c::AssetsTraded, 1, "Farm", "Cap Pur Breeding Livestock", "Herd Bull", units,
            "0.00");
    const CapitalSummary s = summary(pages, CapitalKind::Purchase, "35000", "0");
    EXPECT_TRUE(s.Problems.isEmpty()) << s.Problems.join(" ").toStdString();
    EXPECT_EQ(s.TaxBasis, Money::whole(60000)) << units;  // 35,000 paid and the 25,000 traded
    EXPECT_EQ(pages.at(c::AssetsTraded, 1, c::Amount), "25000.00") << units;
    EXPECT_EQ(pages.at(c::AssetsTraded, 1, c::Units), "0.00") << units;
  }
  CapitalPages sale;
  setLine(sale, c::AssetsSold, 1, "Farm", "Cap Sales Breeding Livestock", "Herd Bull", "0.00",
          "30000.00");
  // The sale takes the full 25,000 as basis, so 30,000 received leaves a gain of 5,000.
  const CapitalSummary s = summary(sale, CapitalKind::Sale, "0", "30000");
  EXPECT_EQ(s.TaxBasis, Money::whole(25000));
  EXPECT_EQ(s.Gain, Money::whole(5000));
  EXPECT_EQ(sale.at(c::AssetsSold, 1, c::Column10), "25000.00");
}

// Net cash is 1200 received less 200 paid. The net loan is 4000 used less 2000 refinanced, and the
// net change is 300 of income less 100 of expense. The lines do not balance here, and this test
// looks only at the partial figures.
TEST_F(Capital, CashLoansAndItemsOfTheSummary) {
  CapitalPages pages = bullPurchase();
  setLine(pages, c::RefinancedLoans, 1, "Liabilities", "Principle Payable - ST", " ", "1.00",
          "2000.00", "CR");
  setLine(pages, c::IncomeExpenseItems, 1, "Farm", "Grain Sales", " ", "1.00", "300.00", "CR");
  setLine(pages, c::IncomeExpenseItems, 2, "Farm", "Feed", " ", "1.00", "100.00", "DB");
  CapitalSummary s = summary(pages, CapitalKind::Purchase, "200", "1200");
  EXPECT_EQ(s.NetCaption, "Net Received");
  EXPECT_EQ(s.NetCash, Money::whole(1000));
  EXPECT_EQ(s.NetLoan, Money::whole(2000));
  EXPECT_EQ(s.NetChange, Money::whole(200));
  EXPECT_EQ(pages.at(c::IncomeExpenseItems, 1, c::Column10), "1.00");
  // Column10 of an item line holds only a sign. In a purchase income is +1 and an expense -1; a
  // sale reverses both, which turns the net change from 200 to -200.
  EXPECT_EQ(pages.at(c::IncomeExpenseItems, 2, c::Column10), "-1.00");
  s = summary(pages, CapitalKind::Sale, "1000", "1000");
  // Equal cash both ways gives zero, and zero is captioned as received and not as paid.
  EXPECT_EQ(s.NetCaption, "Net Received");
  EXPECT_TRUE(s.NetCash.isZero());
  EXPECT_EQ(s.NetChange, Money::whole(-200));
  EXPECT_EQ(pages.at(c::IncomeExpenseItems, 1, c::Column10), "-1.00");
  EXPECT_EQ(pages.at(c::IncomeExpenseItems, 2, c::Column10), "1.00");
}

// Each line but the last gets its share rounded down to whole dollars, and the last gets whatever
// is left, so the sum always equals the basis. For 1000 over three equal values the shares are
// 333, 333 and 334. Rounding down also holds below zero: a third of -1000 becomes -334 and leaves
// -666.
TEST_F(Capital, TheBasisIsSpreadByMarketValueTheLastLineTakingTheCents) {
  struct Case {
    std::vector<const char*> values;
    double basis;
    std::vector<const char*> shares;
  };
  for (const Case& k :
       {Case{{"10", "10", "10"}, 1000, {"333.00", "333.00", "334.00"}},
        Case{{"50", "50"}, 1000.5, {"500.00", "500.50"}}, Case{{"7"}, 999.99, {"999.99"}},
        Case{{"10", "0", "30"}, 1000, {"250.00", "0.00", "750.00"}},
        // Shares worked exactly: 29 % of 100.00 is 29 whole dollars, not 28.
        Case{{"29", "71"}, 100, {"29.00", "71.00"}},
        Case{{"1,000.10", "999.90"}, 2000, {"1000.00", "1000.00"}},
        Case{{"1", "2"}, -1000, {"-334.00", "-666.00"}}}) {
    CapitalPages pages;
    CapitalSummaryLines values, basis;
    // The summary lines count from 1 like the rows of a page, hence i + 1 for a vector that starts
    // at 0.
    for (size_t i = 0; i < k.values.size(); ++i) values[i + 1] = QString::fromUtf8(k.values[i]);
    ASSERT_TRUE(DistributeCapitalBasis(pages, Money::ofDouble(k.basis), values, basis));
    for (size_t i = 0; i < k.shares.size(); ++i) {
      EXPECT_EQ(basis[i + 1], k.shares[i]) << k.basis << " line " << i + 1;
      // The share is written twice, into the list for the summary page and into Column10 of the
      // purchased line, and the two must agree.
      EXPECT_EQ(pages.at(c::AssetsPurchased, static_cast<int>(i) + 1, c::Column10), k.shares[i]);
    }
  }
}

TEST_F(Capital, ASummaryThatCannotBeWorkedOutSaysSo) {
  // A purchase account without a rule: no asset account, no account of another line.
  CapitalPages pages = bullPurchase();
  setLine(pages, c::AssetsPurchased, 2, "Farm", "Cap Pur Machinery", "Baler", "1.00", "100.00");
  // The cash of 1100 and the loan of 4000 cover the 5000 and the 100, so the account without a
  // rule is the only problem.
  CapitalSummary s = summary(pages, CapitalKind::Purchase, "1100", "0");
  ASSERT_EQ(s.Problems.size(), 1);
  EXPECT_TRUE(s.Problems[0].contains(QStringLiteral("\"Cap Pur Machinery\"")));
  // Column11 must stay blank here. Carrying over the account of row 1 would post the baler as
  // breeding livestock.
  EXPECT_EQ(pages.at(c::AssetsPurchased, 2, c::Column11), " ");
  EXPECT_EQ(pages.at(c::AssetsPurchased, 1, c::Column11), "Purchased Breeding Livestock");
  // No market value above 0: the basis is not spread and not silently dropped.
  pages = bullPurchase();
  pages.at(c::AssetsPurchased, 1, c::Amount) = QStringLiteral("0.00");
  // The basis is still 1000 paid plus 4000 borrowed, but with no market value there is nothing to
  // divide it by. The problem names the 5000.00, and the same sum shows up as -5000 in ToBalance,
  // which by itself stops a posting.
  s = summary(pages, CapitalKind::Purchase, "1000", "0");
  ASSERT_EQ(s.Problems.size(), 1);
  EXPECT_TRUE(s.Problems[0].contains(QStringLiteral("5000.00")));
  EXPECT_EQ(s.ToBalance, Money::whole(-5000));
}

TEST_F(Capital, AnEditedTransactionsOwnLinesDoNotCountAsOnHand) {
  addHolding(90, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 10, 0, 5000);
  addHolding(91, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", -2, 0, -1000);
  CapitalPages pages;
  setLine(pages, c::AssetsSold, 1, "Farm", "Cap Sales Breeding Livestock", "Cows", "2", "900");
  // Leaving out transaction 91 gives 10 cows at 5000, so two cost 1000.
  summary(pages, CapitalKind::Sale, "0", "900", 91);
  EXPECT_EQ(pages.at(c::AssetsSold, 1, c::Column10), "1000.00");
  // The earlier call may have rewritten the units, so they are typed again to give both calls the
  // same input.
  pages.at(c::AssetsSold, 1, c::Units) = QStringLiteral("2");
  summary(pages, CapitalKind::Sale, "0", "900");
  EXPECT_EQ(pages.at(c::AssetsSold, 1, c::Column10), "1000.00");  // 8 left of 4000
  pages.at(c::AssetsSold, 1, c::Account) = QStringLiteral("Cap Sale Raised Breeding Lvstk");
  addRule("Farm", "Cap Sale Raised Breeding Lvstk", "Purchased Breeding Livestock", 1, true, false,
          " ", "Asset Adjustments", "Asset Adjustments");
  // The same asset account still holds eight cows, yet the basis is 0.00: the rule of the sale
  // account has a say in it as well as the holdings.
  summary(pages, CapitalKind::Sale, "0", "900");
  EXPECT_EQ(pages.at(c::AssetsSold, 1, c::Column10), "0.00");
}

// Twelve sows bought for 4,800.00 and depreciated 800.00, then 150.00 more by a journal dated
// before, on or after the day two of them are sold for 900.00: the sale takes them as they stood
// at the end of its day, in the summary and in the books alike.
class CapitalSaleDate : public Capital {
 protected:
  void SetUp() override {
    Capital::SetUp();
    addHolding(80, 1, "Farm", "Purchased Breeding Livestock", " ", "Sows", 12, 0, 4800,
               "2026-01-05");
    // With 0 units this row lowers only the cost. Twelve sows then stand at 4,000.00, or 333.33
    // each, instead of 400.00.
    addHolding(81, 1, "Farm", "Purchased Breeding Livestock", " ", "Sows", 0, 0, -800,
               "2026-01-31");
  }

  // The default is a single blank, which stands for no enterprise, just as in the holdings added
  // by SetUp.
  CapitalPages sowSale(const char* enterprise = " ") {
    CapitalPages pages;
    setLine(pages, c::AssetsSold, 1, "Farm", "Cap Sales Breeding Livestock", "Sows", "2", "900.00",
            "CR");
    pages.at(c::AssetsSold, 1, c::Enterprise) = QString::fromUtf8(enterprise);
    return pages;
  }

  // Unlike summary() this sets the date, and that is what limits the holdings to entries up to the
  // end of that day. The cash received equals the price of the line, so the sale can balance.
  CapitalSummary saleSummary(CapitalPages& pages) {
    CapitalSummaryInput in;
    in.Kind = CapitalKind::Sale;
    in.CashReceived = QStringLiteral("900.00");
    in.Date = qv::basic::Date{2026, 3, 22};
    return ComputeCapitalSummary(books(), pages, in);
  }

  // The date text must name the same day as the one in saleSummary; otherwise the posted sale
  // would be dated differently from the basis worked out for it.
  CapitalPostingPlan salePlan(const CapitalPages& pages) {
    CapitalHeaderBoxes h = header("0", "900.00");
    h.Date = QStringLiteral("03, 22, 2026");
    return PlanCapitalPosting(pages, CapitalKind::Sale, h);
  }

  // What the posted sale took off the sows of an enterprise.
  Money takenOff(long transaction, const char* enterprise) {
    // Assets that leave the books have a negative adjustment, so callers turn the sign to compare
    // the result with a basis. An enterprise that the sale did not touch must come out as zero.
    return value(
               "Select Sum(AmountAdjustment) from Records where [Transaction] = ? and Account = "
               "'Purchased Breeding Livestock' and Enterprise = ?",
               {Value(transaction), Value(enterprise)})
        .toMoney();
  }
};

TEST_F(CapitalSaleDate, DepreciationAfterTheSaleDoesNotCount) {
  // By hand: before or on the day, 2/12 x (4,800 - 800 - 150) = 641.67 and a gain of 258.33;
  // after it, 2/12 x (4,800 - 800) = 666.67 and a gain of 233.33.
  const struct {
    const char* journal;
    const char* basis;
    const char* gain;
  } cases[] = {{"2026-03-21", "641.67", "258.33"},
               {"2026-03-22", "641.67", "258.33"},
               {"2026-03-31", "666.67", "233.33"}};
  long number = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.journal);
    // The journal is removed and entered again with the next date, so each case sees exactly one
    // 150.00 entry.
    books().execute("DELETE * FROM Records WHERE [Transaction] = 82");
    addHolding(82, 1, "Farm", "Purchased Breeding Livestock", " ", "Sows", 0, 0, -150, k.journal);
    CapitalPages pages = sowSale();
    const CapitalSummary s = saleSummary(pages);
    EXPECT_TRUE(s.Problems.isEmpty()) << s.Problems.join(" ").toStdString();
    EXPECT_EQ(CapitalAmountText(s.BasisOfSold), k.basis);
    EXPECT_EQ(CapitalAmountText(s.Gain), k.gain);
    EXPECT_EQ(CapitalAmountText(s.TaxBasis), k.basis);  // 900.00 received less the gain
    // Posted: the sows go off at that same basis, and the gain line carries the rest.
    const CapitalPostingPlan plan = salePlan(pages);
    // One line takes the sows off and the other carries the gain. A positive computed amount has a
    // leading blank in place of a sign, hence the text put together for the comparison.
    ASSERT_EQ(plan.Lines.size(), 2u);
    EXPECT_EQ(plan.Lines[1].Amount, QStringLiteral(" ") + k.gain);
    // Each case posts under a new number and deletes the sale again at the end. Without the delete
    // the next case would find only ten sows on hand.
    ++number;
    ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                  return saveThroughLedger(plan, number);
                }).Done);
    // Reading the ledger after the post proves that the save arrives at the same basis as the
    // summary, to the cent.
    EXPECT_EQ(CapitalAmountText(-takenOff(number, " ")), k.basis);
    DeleteTransaction(books(), number, number);
  }
}

// The sows stand on no enterprise: a sale entered on Hogs would take them off Hogs, where there
// are none, and leave the twelve where they are. It is told, and nothing is posted.
TEST_F(CapitalSaleDate, ASaleOnAnotherEnterpriseThanTheAssetsIsToldAndNotPosted) {
  CapitalPages pages = sowSale("Hogs");
  const CapitalSummary s = saleSummary(pages);
  ASSERT_EQ(s.Problems.size(), 1);
  EXPECT_EQ(s.Problems[0],
            "\"Sows\" of \"Purchased Breeding Livestock\" is held on no enterprise, not on "
            "enterprise \"Hogs\": enter the line on the enterprise where it is held.");
  // A plan can be made even with a problem outstanding. It is the refusal below that keeps it from
  // being posted, so a caller must ask for the refusal first and hand it the problems of the
  // summary.
  const CapitalPostingPlan plan = salePlan(pages);
  EXPECT_EQ(
      CapitalPostingRefusal(books(), CapitalKind::Sale, s.ToBalance, plan.Date, s.Problems, plan)
          .value_or(QString()),
      s.Problems[0] + QStringLiteral("\rNothing was posted."));
  // On the enterprise where they stand it posts.
  pages = sowSale(" ");
  EXPECT_TRUE(saleSummary(pages).Problems.isEmpty());
}

// Sows on two enterprises: the sale takes its basis from those of its own enterprise, and
// takes them off there. By hand: six on Hogs at 2,400.00, two of them 800.00, a gain of 100.00
// (not 2/18 x 6,400.00 of all eighteen).
TEST_F(CapitalSaleDate, ASaleTakesTheAssetsOfItsOwnEnterprise) {
  addHolding(83, 1, "Farm", "Purchased Breeding Livestock", "Hogs", "Sows", 6, 0, 2400,
             "2026-02-01");
  CapitalPages pages = sowSale("Hogs");
  const CapitalSummary s = saleSummary(pages);
  EXPECT_TRUE(s.Problems.isEmpty()) << s.Problems.join(" ").toStdString();
  EXPECT_EQ(CapitalAmountText(s.BasisOfSold), "800.00");
  EXPECT_EQ(CapitalAmountText(s.Gain), "100.00");
  const CapitalPostingPlan plan = salePlan(pages);
  ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                return saveThroughLedger(plan, 1);
              }).Done);
  EXPECT_EQ(CapitalAmountText(-takenOff(1, "Hogs")), "800.00");
  // The sows on no enterprise must be untouched. Finding the basis on Hogs but posting it
  // elsewhere would leave both herds wrong.
  EXPECT_TRUE(takenOff(1, " ").isZero());
}

// --- the posting -------------------------------------------------------------------------

TEST_F(Capital, APurchasePostsItsBasisAndTurnsLoansAround) {
  // With 50 of interest added, 1050 of cash and the 4000 loan pay for the 5000 bull and the
  // interest, so the summary balances.
  CapitalPages pages = bullPurchase();
  setLine(pages, c::IncomeExpenseItems, 1, "Farm", "Interest", " ", "1.00", "50.00", "DB");
  const CapitalSummary s = summary(pages, CapitalKind::Purchase, "1050", "0");
  ASSERT_TRUE(s.ToBalance.isZero());
  const CapitalPostingPlan plan =
      PlanCapitalPosting(pages, CapitalKind::Purchase, header("1050", "0"));
  EXPECT_EQ(plan.Tab, Tab::Purchases);
  EXPECT_EQ(plan.Amount, "1050");
  EXPECT_EQ(plan.Group, "Checking");
  ASSERT_EQ(plan.Lines.size(), 3u);
  // The asset line takes its distributed basis as it stands. The loan is entered as a positive
  // credit, but on the debit lines of a purchase it has to be negative in both amount and units.
  EXPECT_EQ(plan.Lines[0].Amount, "5000.00");
  EXPECT_EQ(plan.Lines[1].Amount, "-4000");
  EXPECT_EQ(plan.Lines[1].Units, "-1");
  EXPECT_EQ(plan.Lines[2].Amount, " 50");
  ASSERT_EQ(plan.Stored.size(), 3u);
  EXPECT_EQ(plan.Stored[1].Cells[c::Amount], "4000.00");  // stored as entered
  // The header is made here only for its valid date; its empty cash boxes play no part because the
  // plan is passed separately.
  EXPECT_EQ(CapitalPostingRefusal(books(), CapitalKind::Purchase, s.ToBalance, header("", "").Date,
                                  s.Problems, plan),
            std::nullopt);
}

// Two cows at 2,400 cost 1,200 each. The one sold for 1000 loses 200 and the one sold for 1200
// breaks even, and each asset line is followed at once by its gain or loss line. Cash is 1000 +
// 1200 - 50 = 2150.
TEST_F(Capital, ASalePostsTheBasisAndAGainOrLossLine) {
  addHolding(90, 1, "Farm", "Purchased Breeding Livestock", " ", "Cows", 2, 0, 2400);
  CapitalPages pages;
  setLine(pages, c::AssetsSold, 1, "Farm", "Cap Sales Breeding Livestock", "Cows", "1", "1000.00",
          "CR");
  setLine(pages, c::AssetsSold, 2, "Farm", "Cap Sales Breeding Livestock", "Cows", "1", "1200.00",
          "CR");
  setLine(pages, c::IncomeExpenseItems, 1, "Farm", "Feed", " ", "1.00", "50.00", "DB");
  summary(pages, CapitalKind::Sale, "0", "2150");
  const CapitalPostingPlan plan = PlanCapitalPosting(pages, CapitalKind::Sale, header("0", "2150"));
  EXPECT_EQ(plan.Tab, Tab::Receipts);
  EXPECT_EQ(plan.Group, "Undistributed Cash");
  ASSERT_EQ(plan.Lines.size(), 5u);
  EXPECT_EQ(plan.Lines[0].Amount, "1200.00");
  EXPECT_EQ(plan.Lines[1].Account, "Capital Loss");
  EXPECT_EQ(plan.Lines[1].Amount, "-200");
  // A loss stays on the debit side with a negative amount, and its units are 0.00 because only the
  // asset line moves cows.
  EXPECT_EQ(plan.Lines[1].Side, "DB");
  EXPECT_EQ(plan.Lines[1].Units, "0.00");
  // A difference of exactly zero still gets a line, on Capital Gain and not on Capital Loss, so
  // every sold line yields two ledger lines.
  EXPECT_EQ(plan.Lines[3].Account, "Capital Gain");
  EXPECT_EQ(plan.Lines[3].Amount, " 0");
  EXPECT_EQ(plan.Lines[3].Side, "CR");
  EXPECT_EQ(plan.Lines[4].Amount, "-50");  // an expense debits on the credit lines of a sale
  // Only the three lines the user entered are stored. The gain and loss lines can be worked out
  // again from them, and storing them would count them twice after a reload.
  EXPECT_EQ(plan.Stored.size(), 3u);
}

TEST_F(Capital, TheUpdateRefusesWhatCannotBePosted) {
  CapitalPages pages = bullPurchase();
  const CapitalSummary s = summary(pages, CapitalKind::Purchase, "1000", "0");
  const CapitalPostingPlan plan =
      PlanCapitalPosting(pages, CapitalKind::Purchase, header("1000", "0"));
  // An empty text stands for "may be posted", which lets the accepted case be compared in the same
  // way as the refused ones.
  auto refusal = [&](CapitalKind kind, double toBalance, const char* date,
                     const CapitalPostingPlan& p) {
    return CapitalPostingRefusal(books(), kind, Money::ofDouble(toBalance), QString::fromUtf8(date),
                                 s.Problems, p)
        .value_or(QString());
  };
  EXPECT_EQ(refusal(CapitalKind::None, 0, "03, 15, 2024", plan),
            "You must set up either a purchase or a sale before you can update");
  // A single cent out of balance is enough for a refusal; there is no tolerance.
  EXPECT_EQ(refusal(CapitalKind::Purchase, 0.01, "03, 15, 2024", plan),
            "Transaction must balance before you can update");
  // February 30 has the right shape but is no day of the calendar, so the check goes beyond the
  // pattern. The six digits further down are accepted without separators.
  EXPECT_EQ(refusal(CapitalKind::Purchase, 0, "02, 30, 2024", plan),
            "You entered an invalid date.");
  EXPECT_EQ(refusal(CapitalKind::Purchase, 0, "031524", plan), "");
  // The account exists under Farm but not under Ranch, so the chart is searched by entity and
  // account together. The summary's figures are fine here; the refusal comes from the lines of the
  // plan.
  CapitalPostingPlan gain = plan;
  gain.Lines[0].Account = QStringLiteral("Capital Gain");
  gain.Lines[0].Entity = QStringLiteral("Ranch");
  EXPECT_EQ(refusal(CapitalKind::Purchase, 0, "03, 15, 2024", gain),
            "The account \"Capital Gain\" of \"Ranch\" is not in the chart of accounts.\r"
            "Nothing was posted.");
}

TEST_F(Capital, APostingAndItsStoredLinesLandTogetherOrNotAtAll) {
  CapitalPages pages = bullPurchase();
  summary(pages, CapitalKind::Purchase, "1000", "0");
  CapitalPostingPlan plan = PlanCapitalPosting(pages, CapitalKind::Purchase, header("1000", "0"));
  // Refused by the entry screen (not in balance): nothing stored.
  CapitalPostingPlan off = plan;
  // 999 in cash and the 4000 loan make 4999 against a bull of 5000. The ledger save refuses this,
  // and the empty tables prove that the stored lines went with it.
  off.Amount = QStringLiteral("999");
  EXPECT_FALSE(
      PostCapitalTransaction(books(), off.Stored, [&] { return saveThroughLedger(off, 1); }).Done);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  EXPECT_EQ(count("Select * from Details"), 0);
  // Every failure keeps nothing.
  const long steps = qv::test::runFaultLoop({&books()}, [&] {
    ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                  return saveThroughLedger(plan, 1);
                }).Done);
  });
  EXPECT_GT(steps, 5);
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = 1"), 2);
  EXPECT_EQ(value("Select Type from Details where [Transaction] = 1").toString(), "CapitalP");
  // Re-posting replaces the stored lines with the ledger lines, or keeps both as they were.
  pages.resetLine(c::LoansUsed, 1);
  // With the loan line reset, 5000 in cash has to pay for the bull. Passing 1 as the edited
  // transaction keeps its earlier posting from counting as on hand.
  summary(pages, CapitalKind::Purchase, "5000", "0", 1);
  plan = PlanCapitalPosting(pages, CapitalKind::Purchase, header("5000", "0"));
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                                                   return saveThroughLedger(plan, 1,
                                                                            SaveMode::Edit);
                                                 }).Done);
                                   }),
            5);
  // One line is left of the two stored before, because the loan is gone. A count of three would
  // mean that the new line had been added to the old ones.
  EXPECT_EQ(count("Select * from CapitalRecords where [Transaction] = 1"), 1);
  EXPECT_EQ(value("Select Amount from Details where [Transaction] = 1").toDouble(), 5000);
}

// --- edit and delete ---------------------------------------------------------------------

TEST_F(Capital, EditAndDeleteGuards) {
  // A posted and balanced purchase is the starting point. Both guards answer nullopt for it, which
  // means that the edit or delete may go on; a text is the reason for refusing.
  CapitalPages pages = bullPurchase();
  summary(pages, CapitalKind::Purchase, "1000", "0");
  const CapitalPostingPlan plan =
      PlanCapitalPosting(pages, CapitalKind::Purchase, header("1000", "0"));
  ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                return saveThroughLedger(plan, 1);
              }).Done);
  EXPECT_EQ(CapitalBankingGuard(books(), 1), std::nullopt);
  EXPECT_EQ(CapitalReconciledGuard(books(), 1), std::nullopt);
  books().execute(
      "UPDATE Details SET Reconciled = True, RecDate = #4/30/2024# WHERE [Transaction] = 1");
  // The message takes its date from RecDate, so the update above has to set the date along with
  // the flag.
  EXPECT_EQ(CapitalReconciledGuard(books(), 1).value_or(QString()),
            "This transaction has been reconciled for account Checking\ron 04/30/2024 You will "
            "have to remove this transaction from\rthe reconciliation before you can delete and "
            "add the appropriate\rtransaction to reconciliation.\rThis keeps the reconciliation "
            "correct.");
  // A sale always carries the mark and is not refused for it.
  books().execute("UPDATE Details SET Type = 'CapitalS' WHERE [Transaction] = 1");
  EXPECT_EQ(CapitalReconciledGuard(books(), 1), std::nullopt);
  // TransactionChanged is the column that counts: it says that deposit 9 has used transaction 1.
  // Editing the transaction would then leave the deposit with a stale amount.
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, TransactionChanged) VALUES (9, 1, 1)");
  const QString banking = CapitalBankingGuard(books(), 1).value_or(QString());
  EXPECT_TRUE(banking.startsWith(
      QStringLiteral("The edit is cancelled because this transaction is used in a banking")));
  EXPECT_EQ(banking.count(QChar(u'\r')), 3);
}

// Rows in AssetStuff remember the transaction that made them, and the delete goes by that number
// and not by the asset's key. Bull and heifer are both bought here, but only the bull's row
// carries number 1.
TEST_F(Capital, ADeleteRemovesTheStoredLinesAndTheAssetRowsThePurchaseMade) {
  CapitalPages pages = bullPurchase();
  setLine(pages, c::AssetsPurchased, 2, "Farm", "Cap Pur Breeding Livestock", "Heifer", "1.00",
          "1000.00");
  // The pages now need 6000 in all, of which 4000 is borrowed and 2000 paid.
  summary(pages, CapitalKind::Purchase, "2000", "0");
  const CapitalPostingPlan plan =
      PlanCapitalPosting(pages, CapitalKind::Purchase, header("2000", "0"));
  ASSERT_TRUE(PostCapitalTransaction(books(), plan.Stored, [&] {
                return saveThroughLedger(plan, 1);
              }).Done);
  // The bull's row is the purchase's; the heifer's came from an opening balance.
  AssetItem opening;
  opening.Key = {"Farm", "Purchased Breeding Livestock", " ", "Heifer"};
  // Saving the heifer first, under number 0, keeps it out of the list of assets awaiting details.
  // The loop below then saves only the bull, and two rows are in place.
  opening.Transaction = 0;
  ASSERT_TRUE(SaveAssetDetails(books(), opening));
  for (const AssetItem& item : AssetsAwaitingDetails(books(), 1))
    ASSERT_TRUE(SaveAssetDetails(books(), item));
  ASSERT_EQ(count("Select * from AssetStuff"), 2);
  // Declined: nothing goes.
  EXPECT_FALSE(DeleteCapitalTransaction(books(), 1, [] { return false; }).Done);
  // All three lines are still there, the bull, the heifer and the loan: a callback that answers
  // false stops the delete before anything is lost.
  EXPECT_EQ(count("Select * from CapitalRecords"), 3);
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_TRUE(DeleteCapitalTransaction(books(), 1, [&] {
                                                   // The ledger delete runs inside the callback so that
                                                   // it falls within the same all-or-nothing step as
                                                   // the stored lines and the asset rows. Returning
                                                   // true lets that step finish.
                                                   DeleteTransaction(books(), 1, 1);
                                                   return true;
                                                 }).Done);
                                   }),
            3);
  EXPECT_EQ(count("Select * from CapitalRecords"), 0);
  EXPECT_EQ(count("Select * from Details"), 0);
  EXPECT_EQ(count("Select * from AssetStuff where [Group] = 'Bull'"), 0);
  EXPECT_EQ(count("Select * from AssetStuff where [Group] = 'Heifer'"), 1);
}

// --- asset details -----------------------------------------------------------------------

TEST_F(Capital, TheAssetDetailsWalkAsksForEachNewKeyOnce) {
  // This row gives the bull its unit of measure, "HD". The ram has no such row and falls back to a
  // blank.
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Purchased Breeding "
      "Livestock', 'Bull', 'HD')");
  CapitalPages pages = bullPurchase();
  setLine(pages, c::AssetsPurchased, 2, "Farm", "Cap Pur Breeding Livestock", "Bull", "1.00",
          "3000.00");
  setLine(pages, c::AssetsPurchased, 3, "Farm", "Cap Pur Breeding Livestock", "Ram", "2.00",
          "2000.00");
  setLine(pages, c::AssetsPurchased, 4, "Farm", "Cap Pur Breeding Livestock", "Ewe", "1.00",
          "100.00");
  AssetItem ewe;
  ewe.Key = {"Farm", "Purchased Breeding Livestock", " ", "Ewe"};
  // The ewe already has details, so the walk must leave it out although it is on the purchase.
  ASSERT_TRUE(SaveAssetDetails(books(), ewe));
  summary(pages, CapitalKind::Purchase, "2100", "0");                        // a basis of 6100
  pages.at(c::AssetsPurchased, 1, c::Column10) = QStringLiteral("5000.00");  // as distributed
  ReplaceCapitalRecords(books(), 4, LinesToStore(pages, CapitalKind::Purchase));
  const auto items = AssetsAwaitingDetails(books(), 4);
  // Four lines lead to two items: the second bull has the key of the first, and the ewe is done.
  // The first bull line supplies the figures, so the market value is 5000 and not 8000.
  ASSERT_EQ(items.size(), 2u);
  // The key holds the asset account from Column11 and not the purchase account that was entered,
  // since the details belong to the asset on the books.
  EXPECT_EQ(items[0].Key, (AssetKey{"Farm", "Purchased Breeding Livestock", " ", "Bull"}));
  EXPECT_EQ(items[0].UnitOfMeasure, "HD");
  EXPECT_DOUBLE_EQ(items[0].MarketValue, 5000);
  EXPECT_TRUE(items[0].Same);
  EXPECT_EQ(items[0].Transaction, 4);
  EXPECT_EQ(items[1].Key.Group, "Ram");
  EXPECT_EQ(items[1].UnitOfMeasure, " ");
  EXPECT_DOUBLE_EQ(items[1].Units, 2);
  EXPECT_DOUBLE_EQ(items[1].MarketValue, 2000);
  // The ram's basis is 2000 x 6100 / 10100, or 1207 in whole dollars, against a market value of
  // 2000, so the two are not the same.
  EXPECT_FALSE(items[1].Same);
  EXPECT_TRUE(SaveAssetDetails(books(), items[0]));
  // The key has its row by now, so a second save returns false instead of adding a duplicate. Only
  // the ram is then left to ask for.
  EXPECT_FALSE(SaveAssetDetails(books(), items[0]));
  EXPECT_EQ(AssetsAwaitingDetails(books(), 4).size(), 1u);
}

}  // namespace
}  // namespace qv::ledger::test
