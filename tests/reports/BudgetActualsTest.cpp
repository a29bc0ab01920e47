#include <gtest/gtest.h>

#include <algorithm>

#include "ledger/SignRule.h"
#include "reports/BudgetActuals.h"
#include "reports/BudgetFixture.h"

namespace qv::reports {
namespace {

using testing::BudgetBooks;

struct CodeCase {
  const char* type;
  const char* indicator;
  const char* entity;
  const char* account;
  double amount;
  int code;
  double stored;
};

TEST(BudgetCashFlowCode, ClassifiesEachKindOfCashMove) {
  const CodeCase cases[] = {
      {"Income", "CR", "Farm", "Sales Crops", 500, 2, 500},
      {"Expense     ", "DB", "Farm", "Feed", 80, 14, 80},
      {"Liability", "CR", "Liabilities", "Bank Loan", 2000, 4, 2000},
      {"Liability", "CR", "Liabilities", "Bank Loan", -1000, 16, 1000},
      {"Liability", "CR", "Liabilities", "Bank Loan", 0, 4, 0},
      {"Income", "CR", "Farm", "Cap Sales Breeding Livestock", 900, 6, 900},
      {"Expense", "DB", "Farm", "Cap Pur Vehicles", 700, 18, 700},
      {"Income", "CR", "Farm", "Capital Gain", 50, 8, 50},
      {"Expense", "DB", "Farm", "Capital Loss", 40, 20, 40},
      {"Asset", "DB", "Assets", "Truck", -300, 10, 300},
      {"Asset", "DB", "Assets", "Truck", 300, 22, 300},
      {"Asset", "DB", "Farm", "Cap Pur Land", 100, 22, 100},    // the type test comes later
      {"Expense", "DB", "Farm", "cap pur land", 100, 14, 100},  // exact letter case
      {"Liab", "CR", "Farm", "Odd", 10, 0, 10},
      // Net worth by the cash: capital paid in is money in, capital drawn is money out.
      {"NetWorth", "CR", "Partnership", "Shares", 5000, 12, 5000},
      {"NetWorth", "CR", "Partnership", "Shares", -1200, 24, 1200},
      {"NetWorth", "DB", "Partnership", "Draws", 400, 24, 400},
      {"NetWorth", "DB", "Partnership", "Draws", -400, 12, 400},
  };
  for (const CodeCase& c : cases) {
    const auto amount = qv::basic::Money::ofDouble(c.amount);
    const int code = BudgetCashFlowCode(c.type, c.indicator, c.entity, c.account, amount);
    EXPECT_EQ(code, c.code) << c.account << " " << c.amount;
    EXPECT_EQ(BudgetStoredAmount(code, c.indicator, amount), qv::basic::Money::ofDouble(c.stored))
        << c.account;
  }
  EXPECT_EQ(BudgetTypeName(8), "Capital Gain");
  EXPECT_EQ(BudgetTypeName(0), " ");
  EXPECT_EQ(BudgetTopBottom(14), "B");
  EXPECT_EQ(BudgetTypeCodeOf("Networth shares Sold"), 12);
}

// Capital paid in on a receipt, with the ledger's own sign rule: the line posts on the credit
// side, which is the normal side of a net-worth account, so its effect is positive.
TEST(BudgetCashFlowCode, CapitalPaidInOnAReceiptIsAnInflow) {
  const QString side = qv::ledger::LineSideForTab(qv::ledger::Tab::Receipts);
  const auto effect =
      qv::ledger::SignedEffect(qv::basic::Money::whole(5000), side, QStringLiteral("CR"));
  const int code = BudgetCashFlowCode("NetWorth", "CR", "Partnership", "Shares", effect);
  EXPECT_EQ(code, 12);
  EXPECT_EQ(BudgetTopBottom(code), "A");
  EXPECT_EQ(BudgetStoredAmount(code, "CR", effect).toString(), "5000.00");
}

TEST(BudgetWindows, RunFromTwoYearsBeforeToTheTwelfthMonth) {
  EXPECT_EQ(ActualWindow(3, 2025).start.isoText(), "2023-03-01");
  EXPECT_EQ(ActualWindow(3, 2025).end.isoText(), "2026-02-28");
  EXPECT_EQ(ActualWindow(1, 2025).end.isoText(), "2025-12-31");
  EXPECT_EQ(ActualWindow(3, 2023).end.isoText(), "2024-02-29");
}

class BudgetActualsTest : public BudgetBooks {
 protected:
  void SetUp() override {
    BudgetBooks::SetUp();
    account("Farm", "Sales Crops", "Income", "CR");
    account("Farm", "Feed", "Expense     ", "DB");
    account("Farm", "Cap Sales Breeding Livestock", "Income", "CR");
    account("Liabilities", "Bank Loan", "Liability", "CR");
    account("Liabilities", "Hidden Loan", "Liability", "CR", false);
    account("Assets", "Truck", "Asset", "DB");
    account("Partnership", "Shares", "NetWorth", "CR");
    account("Cash", "Cash", "Asset", "DB", false);
  }
  std::vector<std::string> actuals() {
    return rows("Select * from ActualData Order By Entity, Account, TypeCode, Amount",
                {"Entity", "Account", "Enterprise", "TypeCode", "TypeCodeName", "TopBottom",
                 "Amount", "TheMonth", "TheYear", "UseMe"});
  }
};

TEST_F(BudgetActualsTest, GathersTheCashLinesClassifiedAndSigned) {
  post(1, "Receipts", "2024-03-05", {{"Farm", "Sales Crops", 500, true, ""}}, 500);
  post(2, "Purchases", "2024-04-01",
       {{"Farm", "Feed", 80}, {"Farm", "Feed", 999, false}, {"Liabilities", "Bank Loan", -1000}});
  post(3, "Receipts", "2024-05-01",
       {{"Liabilities", "Bank Loan", 2000},
        {"Assets", "Truck", -300},
        {"Partnership", "Shares", 5000}});
  post(4, "Charge It", "2024-06-01", {{"Farm", "Feed", 40}}, -40);
  post(5, "Inv", "2024-06-01", {{"Farm", "Feed", 10}});
  post(6, "Purchases", "2024-06-02", {{"Farm", "Gone", 10}, {" ", "Feed", 5}});
  // Marks another screen left in the books (a transaction listing's): the gathering reads the
  // books without them and leaves them as they are.
  books_->execute("Update Records Set UseMe = True where [Transaction] = 5");
  books_->execute("Update Details Set UseMe = True where [Transaction] = 5");
  std::vector<std::string> steps;
  GatherActualData(*books_, *budget_, [&](const QString& t) { steps.push_back(t.toStdString()); });
  EXPECT_EQ(steps, (std::vector<std::string>{"Getting Actual Data", "Getting Budget Data",
                                             "Getting Budget Accounts"}));
  EXPECT_EQ(actuals(), (std::vector<std::string>{
                           "Assets|Truck| |10|Other Assets Sold|A|300|5|2024|0",
                           "Cash|Cash| |10|Other Assets Sold|A|40|6|2024|0",
                           "Farm|Feed| |14|Expense|B|80|4|2024|0",
                           "Farm|Sales Crops| |2|Income|A|500|3|2024|0",
                           "Liabilities|Bank Loan| |4|Money Borrowed|A|2000|5|2024|0",
                           "Liabilities|Bank Loan| |16|Loans Repaid|B|1000|4|2024|0",
                           "Partnership|Shares| |12|NetWorth Shares Sold|A|5000|5|2024|0",
                       }));
  // The empty enterprise was written back to the books as one blank; no mark was written.
  auto blank = books_->openRecordset(
      "Select Enterprise from Records where [Transaction] = 1 "
      "and Line = 2");
  EXPECT_EQ(blank->field("Enterprise").toString(), " ");
  auto marked = books_->openRecordset("Select Count(*) As n from Records where UseMe = True");
  EXPECT_EQ(marked->field("n").toInt(), 2);  // transaction 5's line and its bank line
  auto headers = books_->openRecordset("Select Count(*) As n from Details where UseMe = True");
  EXPECT_EQ(headers->field("n").toInt(), 1);
}

// The lines of one month and sub-account that fall in one cash-flow type are one actual row
// with their exact sum, dated the month's first day: what every reader of the table sums. The
// side of zero still parts a loan's borrowing from its repayment; another month, enterprise or
// letter case of the line's own key is a row of its own. Types and entities compare as the
// books' statements compare them.
TEST_F(BudgetActualsTest, OneRowPerMonthSubAccountAndType) {
  post(1, "Purchases", "2024-04-01",
       {{"Farm", "Feed", 81.11}, {"Farm", "Feed", 83.64}, {"Farm", "Feed", 364.07, true, "W"}});
  post(2, "purchases ", "2024-04-01",
       {{"Farm", "Feed", 2.29}, {"Farm", "Feed", 68.89}, {"Cash ", "Cash", 5}});
  post(3, "Receipts", "2024-04-01",
       {{"Liabilities", "Bank Loan", 2000}, {"Liabilities", "Bank Loan", -1000}});
  post(4, "Receipts", "2024-04-01", {{"Liabilities", "Bank Loan", 500}, {"farm", "feed", 1}});
  post(5, "Purchases", "2024-04-30", {{"Farm", "Feed", 7}});
  post(6, "Charge it", "2024-04-02", {{"Farm", "Feed", 3}, {"cash", "Cash", 3}});
  post(7, "Purchases", "2024-05-01", {{"Farm", "Feed", 11}});
  GatherActualData(*books_, *budget_);
  auto gathered = rows("Select * from ActualData",
                       {"Date", "Entity", "Account", "Enterprise", "TypeCode", "Amount"});
  std::sort(gathered.begin(), gathered.end());
  EXPECT_EQ(gathered,
            (std::vector<std::string>{
                "2024-04-01|Cash|Cash| |22|0",
                "2024-04-01|Farm|Feed| |14|242.93",
                "2024-04-01|Farm|Feed|W|14|364.07",
                "2024-04-01|Liabilities|Bank Loan| |16|1000",
                "2024-04-01|Liabilities|Bank Loan| |4|2500",
                "2024-04-01|cash|Cash| |22|3",  // the charge's bank side, under its own key
                "2024-04-01|farm|feed| |14|1",
                "2024-05-01|Farm|Feed| |14|11",
            }));
  // The marks of a window of whole months take the rows as they took the days.
  MarkActualWindow(*budget_, 5, 2026);
  EXPECT_EQ(rows("Select * from ActualData where UseMe = True", {"Amount"}),
            (std::vector<std::string>{"11"}));
}

TEST_F(BudgetActualsTest, BuildsTheBudgetLinesFromTheChart) {
  GatherActualData(*books_, *budget_);
  EXPECT_TRUE(rows("Select * from ActualData", {"Entity"}).empty());
  EXPECT_EQ(rows("Select * from BudgetAccounts Order By TypeCode, Entity, Account",
                 {"TypeCode", "TypeCodeName", "TopBottom", "Entity", "Account", "Enterprise"}),
            (std::vector<std::string>{
                "2|Income|A|Farm|Cap Sales Breeding Livestock| ",
                "2|Income|A|Farm|Sales Crops| ",
                "4|Money Borrowed|A|Liabilities|Bank Loan| ",
                "6|Capital Sales|A|Farm|Cap Sales Breeding Livestock| ",
                "10|Other Assets Sold|A|Assets|Truck| ",
                "12|NetWorth Shares Sold|A|Partnership|Shares| ",
                "14|Expense|B|Farm|Feed| ",
                "16|Loans Repaid|B|Liabilities|Bank Loan| ",
                "22|Other Assets Purchased|B|Assets|Truck| ",
                "24|NetWorth Shares Purchased|B|Partnership|Shares| ",
            }));
  EXPECT_EQ(rows("Select * from BudgetEntities", {"Entity", "TypeCode"}),
            (std::vector<std::string>{"Assets|10", "Assets|22", "Farm|2", "Farm|6", "Farm|14",
                                      "Liabilities|4", "Liabilities|16", "Partnership|12",
                                      "Partnership|24"}));
}

TEST_F(BudgetActualsTest, GeneralMarksTheWindowAndRecreatesTheLists) {
  post(1, "Receipts", "2023-02-28", {{"Farm", "Sales Crops", 1}});
  post(2, "Receipts", "2023-03-01", {{"Farm", "Sales Crops", 2}});
  post(3, "Receipts", "2026-02-28", {{"Farm", "Sales Crops", 3}});
  post(4, "Receipts", "2026-03-01", {{"Farm", "Sales Crops", 4}});
  GatherActualData(*books_, *budget_);
  budget_->deleteQueryDef("ActualEntities");
  MarkActualWindow(*budget_, 3, 2025);
  EXPECT_EQ(rows("Select * from ActualData where UseMe = True Order By Amount", {"Amount"}),
            (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(rows("Select * from ActualEntities", {"Entity", "TypeCode"}),
            (std::vector<std::string>{"Farm|2"}));
  EXPECT_EQ(rows("Select * from GeneralDetails Order By TheYear",
                 {"TypeCodeName", "TheYear", "TheMonth", "SumOfAmount"}),
            (std::vector<std::string>{"Income|2023|3|2", "Income|2026|2|3"}));
  MarkActualWindow(*budget_, 3, 2025);  // again in the same visit
  EXPECT_EQ(rows("Select * from TheDetailedList", {"Account"}).size(), 1u);
}

TEST_F(BudgetActualsTest, ASecondOpeningGivesTheSameRows) {
  post(1, "Receipts", "2024-03-05", {{"Farm", "Sales Crops", 500}});
  GatherActualData(*books_, *budget_);
  const auto first = actuals();
  GatherActualData(*books_, *budget_);
  EXPECT_EQ(actuals(), first);
  EXPECT_EQ(first.size(), 1u);
}

}  // namespace
}  // namespace qv::reports
