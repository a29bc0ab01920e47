// The set-up saves run with their 1st, 2nd, 3rd ... database step failing: each failure
// leaves every file it writes as it was.

#include <gtest/gtest.h>

#include <memory>

#include "books/AccountShowHide.h"
#include "books/BusinessYearSave.h"
#include "books/EnterpriseFile.h"
#include "books/PrinterSetupSave.h"
#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;

class SetupFaultLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    settings_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "S.MDB"));
    lines_ = Database::open(dir_.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB"));
  }
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_, settings_, lines_;
};

TEST_F(SetupFaultLoop, ThePrinterSetUpOverItsTwoFiles) {
  qv::books::PrinterSetup setup;
  setup.Rows = {{"Checking", "PDF file", "Laser Check"}, {"Savings", "None", "None"}};
  setup.DefaultPrinter = "Office";
  setup.ReportPrinter = "PDF file";
  setup.LineCount = "2";
  EXPECT_GT(
      qv::test::runFaultLoop({settings_.get(), lines_.get()},
                             [&] { qv::books::SavePrinterSetup(*settings_, *lines_, setup); }),
      6);
  EXPECT_EQ(lines_->openRecordset("PrinterLines")->field("PrinterLines").toInt(), 2);
  EXPECT_EQ(settings_->openRecordset("Select Count(*) From CheckPrinters")->field(0).toInt(), 2);
}

TEST_F(SetupFaultLoop, EnterprisesAddedSwitchedAndDeleted) {
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { ASSERT_TRUE(qv::books::AddEnterprise(*books_, "Farm", "Corn")); }),
      2);
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { qv::books::SetEnterpriseVisible(*books_, "Farm", "Corn", false); }),
      0);
  EXPECT_GT(qv::test::runFaultLoop(
                {books_.get()},
                [&] { ASSERT_TRUE(qv::books::DeleteEnterprise(*books_, "Farm", "Corn")); }),
            2);
  EXPECT_TRUE(qv::books::ReadEnterprises(*books_, "Farm").empty());
}

TEST_F(SetupFaultLoop, AnAccountHiddenAndTheBusinessYear) {
  EXPECT_GT(
      qv::test::runFaultLoop({books_.get()},
                             [&] { qv::books::SetAccountVisible(*books_, "Farm", "Feed", false); }),
      0);
  EXPECT_GT(qv::test::runFaultLoop({settings_.get()},
                                   [&] {
                                     qv::books::SaveBusinessYear(*settings_,
                                                                 qv::basic::Date{2025, 7, 1},
                                                                 qv::basic::Date{2026, 6, 30});
                                   }),
            1);
}

}  // namespace
