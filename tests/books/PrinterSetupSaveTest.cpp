/*
 * Saves a printer setup into copies of two databases, then reads the tables back to see what was
 * stored. Each test starts from newly copied files and one leftover check-printer row, so a save
 * has to replace the table's contents and not add to them. The reading helpers open a new
 * recordset on each call, so they show the state after the save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "books/PrinterSetupSave.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::books::PrinterSetup;
using qv::books::SavePrinterSetup;
using qv::db::Database;

class PrinterSetupSave : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "S.MDB"));
    lines_ = Database::open(dir_.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB"));
    // No test saves this group, so finding it afterwards would mean that old rows were kept.
    settings_->execute(
        "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
        "Values ('Old', 'P', 'None', 'None')");
  }

  // Gives one bar-separated text per row, in the order the table returns them, as the query does
  // not sort.
  std::vector<std::string> checkPrinters() {
    std::vector<std::string> rows;
    auto rs = settings_->openRecordset("Select * From CheckPrinters");
    for (; !rs->EOF(); rs->MoveNext())
      rows.push_back(rs->field("Group").toString() + "|" + rs->field("CheckPrinter").toString() +
                     "|" + rs->field("CheckType").toString() + "|" +
                     rs->field("CheckReportFileName").toString());
    return rows;
  }
  std::string stuff(const char* field) {
    return settings_->openRecordset("PrinterStuff")->field(field).toString();
  }
  long long lineCount() {
    return lines_->openRecordset("PrinterLines")->field("PrinterLines").toInt();
  }

  // Declared before the databases because members are destroyed in reverse order: the fixture
  // releases both databases before the directory that holds their files.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> settings_, lines_;
};

TEST_F(PrinterSetupSave, WritesEveryGroupWithItsStyleFileThePrintersAndTheLineCount) {
  PrinterSetup setup;
  setup.Rows = {{"Checking", "PDF file", "laser check"},
                {"Savings", "None", "None"},
                {"Loan", "Office", "Gone Style"}};
  setup.DefaultPrinter = "Office";
  setup.ReportPrinter = "PDF file";
  // The count arrives as text and is rounded, not cut off: 3.6 is stored as 4.
  setup.LineCount = "3.6";
  SavePrinterSetup(*settings_, *lines_, setup);

  // The setup carries no file names; the save supplies them, and a style without a file, such as
  // Gone Style, stores None.
  EXPECT_EQ(checkPrinters(), (std::vector<std::string>{
                                 "Checking|PDF file|laser check|PChecksLaser2.rpt",
                                 "Savings|None|None|None",
                                 "Loan|Office|Gone Style|None",
                             }));
  EXPECT_EQ(stuff("DefaultPrinter"), "Office");
  EXPECT_EQ(stuff("ReportPrinter"), "PDF file");
  EXPECT_EQ(lineCount(), 4);
}

TEST_F(PrinterSetupSave, ABlankReportPrinterIsTheDefaultPrinterAndNoGroupsEmptiesTheTable) {
  for (const char* blank : {"", " "}) {
    PrinterSetup setup;
    setup.DefaultPrinter = "Office";
    setup.ReportPrinter = blank;
    // An empty count is stored as 0.
    setup.LineCount = "";
    SavePrinterSetup(*settings_, *lines_, setup);
    EXPECT_TRUE(checkPrinters().empty());
    EXPECT_EQ(stuff("ReportPrinter"), "Office") << "[" << blank << "]";
    EXPECT_EQ(lineCount(), 0);
    // A transaction still open here would mean that the rows just read might not be committed.
    EXPECT_FALSE(settings_->inTransaction());
    EXPECT_FALSE(lines_->inTransaction());
  }
}

}  // namespace
