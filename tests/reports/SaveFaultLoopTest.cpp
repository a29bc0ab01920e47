// The report screens' writes (the period and its date-window queries, the tax year, the
// listings' marks and queries, the budget's window of actuals) run with their 1st, 2nd, 3rd
// ... database step failing: each failure leaves the books as they were, and the run that
// goes through writes all.

#include <gtest/gtest.h>

#include <functional>

#include "BudgetFixture.h"
#include "StatementBooks.h"
#include "platform/db/Recordset.h"
#include "reports/BudgetActuals.h"
#include "reports/BudgetReportData.h"
#include "reports/DateWindowQueries.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportQueries.h"
#include "reports/TaxYearTables.h"
#include "reports/TransactionListing.h"
#include "support/FaultLoop.h"

namespace qv::reports::test {
namespace {

struct Save {
  const char* what;
  std::function<void()> run;
};

class ReportSaveFaultLoop : public StatementBooks {
 protected:
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2026, 1, 5), 100);
    purchase(2, day(2026, 2, 6), 50);
    // A line of the older layout: an empty enterprise beside the books' blank one.
    books().execute("Update Records Set Enterprise = '' Where [Transaction] = 2");
  }
};

TEST_F(ReportSaveFaultLoop, EveryWriteOfTheReportScreenIsWholeOrNotAtAll) {
  // The tax lines of one form of the year: each line copied is one more step of three loops.
  defaults().execute("Delete * from [Tax Forms] where Year = '2026' and FormNumber <> 'AstF'");
  const ReportPeriod period{day(2026, 1, 1), day(2026, 12, 31), QStringLiteral("2026")};
  ListingChoice listing;
  for (QString* s : {&listing.entity, &listing.account, &listing.enterprise, &listing.group,
                     &listing.vendor, &listing.reference, &listing.comment})
    *s = QStringLiteral(" ");
  listing.entity = QStringLiteral("Farm");
  ListingChoice vendorListing = listing;
  vendorListing.entity = QStringLiteral(" ");
  vendorListing.vendor = QStringLiteral("Feed");
  vendorListing.reference = QStringLiteral("1");
  vendorListing.ticked[1] = true;
  std::array<QString, 8> filters;
  filters.fill(QStringLiteral(" "));
  filters[0] = QStringLiteral("Feed Mill");
  const std::vector<Save> saves = {
      {"the load's stamp",
       [&] { StampReportPeriod(books(), QStringLiteral("Farm"), day(2026, 3, 1)); }},
      {"the blank enterprises", [&] { NormaliseBlankEnterprises(books()); }},
      {"the period saved", [&] { SaveReportPeriod(books(), period, day(2026, 3, 1)); }},
      {"the tax year's tables", [&] { CopyTaxYear(books(), defaults(), period.taxYear); }},
      {"the tax lines of the chart", [&] { RebuildAccounts2(books()); }},
      {"the date-window queries",
       [&] { DateWindowQueries(books(), day(2026, 2, 1), day(2026, 2, 28)); }},
      {"the period set up", [&] { SetUpReportPeriod(books(), defaults(), period); }},
      {"the period changed and set up",
       [&] { ChangeReportPeriod(books(), defaults(), period, day(2026, 3, 2)); }},
      {"the listing's marks", [&] { MarkListingSelection(books(), listing); }},
      {"the listing by account",
       [&] { ByAccountQueries(books(), day(2026, 1, 1), day(2026, 6, 30)); }},
      {"the income by enterprise",
       [&] { CreateIncomebyEnterprise(books(), QStringLiteral("Farm"), QStringLiteral(" ")); }},
      {"the journal's lines", [&] { CreateJournalLines(books()); }},
      {"the listing of a vendor's transactions", [&] { CreateTranByAcct(books(), filters); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    EXPECT_GE(qv::test::runFaultLoop({&books()}, save.run), 1);
  }
  EXPECT_EQ(count("Select * from Records where Enterprise = ''"), 0);
  EXPECT_EQ(ReadReportPeriod(books()).end, day(2026, 12, 31));
  EXPECT_GT(count("Select * from TaxForms"), 0);
  EXPECT_EQ(count("Select * from Details where UseMe = True"), 2);
  EXPECT_TRUE(books().querySql("DetailDBorCR").find("2026-12-31") != std::string::npos)
      << books().querySql("DetailDBorCR");
  // The listing of one vendor and reference marks that one alone.
  EXPECT_GE(
      qv::test::runFaultLoop({&books()}, [&] { MarkListingSelection(books(), vendorListing); }), 5);
  EXPECT_LE(count("Select * from Details where UseMe = True"), 1);
}

class BudgetWindowFaultLoop : public qv::reports::testing::BudgetBooks {};

TEST_F(BudgetWindowFaultLoop, TheWindowOfActualsIsMarkedWholeOrNotAtAll) {
  account("Farm", "Feed", "Expense");
  post(1, "Purchases", "2023-02-01", {{"Farm", "Feed", 10}}, -10);
  post(2, "Purchases", "2024-05-01", {{"Farm", "Feed", 20}}, -20);
  GatherActualData(*books_, *budget_);
  EXPECT_GE(qv::test::runFaultLoop({budget_.get()}, [&] { MarkActualWindow(*budget_, 1, 2025); }),
            2);
  EXPECT_GE(qv::test::runFaultLoop({budget_.get()}, [&] { CreateActualQueries(*budget_); }), 2);
  // The report's table made again empty, over rows of an earlier report.
  CreateRefinedBudgetTable(*budget_);
  budget_->execute("Insert Into RefinedBudget (Entity) Values ('Farm')");
  EXPECT_GE(qv::test::runFaultLoop({budget_.get()}, [&] { CreateRefinedBudgetTable(*budget_); }),
            2);
  EXPECT_EQ(rows("Select * from RefinedBudget", {"Entity"}), std::vector<std::string>{});
  EXPECT_EQ(rows("Select * from ActualGeneralAccounts", {"Account"}),
            (std::vector<std::string>{"Feed"}));
}

}  // namespace
}  // namespace qv::reports::test
