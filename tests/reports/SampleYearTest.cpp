#include <gtest/gtest.h>

#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/FaceSheet.h"
#include "reports/TaxYearTables.h"
#include "reports/TrialBalanceRun.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

double value(qv::db::Database& db, const std::string& sql) {
  auto rs = db.openRecordset(sql);
  return rs->EOF() ? 0 : rs->field(0).toDouble();
}

// The sample farm's business year, shipped in the sample books, reads back as a bookkeeper
// expects: every window balances, the income statement and the face sheet carry its figures.
TEST(SampleYearTest, TheSampleYearBalancesAndGivesItsStatements) {
  qv::test::TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB"));
  auto settings = qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault2.MDB"));
  auto defaults = qv::db::Database::open(dir.copyFromProgram("1QvDefault.MDB"));
  CopyTaxYear(*books, *defaults, "2026");
  DateWindowQueries(*books, qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 12, 31});
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from GeneralIncomeStatement where "
                    "MainIndexer = 2"),
              62115.40, 1e-6);
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from GeneralIncomeStatement where "
                    "MainIndexer = 1"),
              39464.00, 1e-6);
  EXPECT_NEAR(value(*books,
                    "Select Sum(AccountBalance) from DetailedNetWorthAfter where [Group] "
                    "= 'Undistributed Cash'"),
              0, 1e-6);
  EXPECT_EQ(value(*books,
                  "Select Count(*) from Accounts2 where Account = 'Feed Purchased' and "
                  "TaxLine = '  16'"),
            1);
  const auto face = FaceSheetFormulas(ReadNetFace1(*books));
  EXPECT_EQ(face.at(17), QStringLiteral("ME= '86400.00'"));
  EXPECT_EQ(face.at(35), QStringLiteral("PrinPayableLT= '54000.00'"));
  const auto dates = ComputeTrialBalanceDates(
      qv::basic::Date{2026, 1, 1}, qv::basic::Date{2026, 7, 1}, qv::basic::Date{2026, 12, 31});
  RunTrialBalance(*books, *settings, dates);
  for (const char* w : {"0", "1", "2"}) {
    const std::string sums =
        std::string("Select Sum(DB") + w + w + ") - Sum(CR" + w + w + ") from TrialBalData";
    auto rs = settings->openRecordset(sums);
    EXPECT_NEAR(rs->field(0).toDouble(), 0, 1e-6) << w;
  }
}

}  // namespace
}  // namespace qv::reports
