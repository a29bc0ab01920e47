// The set-up saves run with their 1st, 2nd, 3rd ... database step failing: each failure
// leaves every file it writes as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "books/AccountShowHide.h"
#include "books/BusinessYearSave.h"
#include "books/CompanyCreation.h"
#include "books/CompanyRegister.h"
#include "books/EnterpriseFile.h"
#include "books/PrinterSetupSave.h"
#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "support/FaultLoop.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;

// Gives each test its own copies of a company's books, its settings and the printer lines file, so
// the rows one test leaves behind can't reach another. Within one test the files are shared by all
// its fault loops, so a later loop starts from what the earlier ones saved.
class SetupFaultLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    qv::test::RemoveSampleYear(*books_);
    settings_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "S.MDB"));
    lines_ = Database::open(dir_.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB"));
  }
  // Declared before the databases on purpose: members are destroyed in reverse order, so the
  // database pointers are let go before the folder that holds their files.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_, settings_, lines_;
};

TEST_F(SetupFaultLoop, ThePrinterSetUpOverItsTwoFiles) {
  qv::books::PrinterSetup setup;
  setup.Rows = {{"Checking", "PDF file", "Laser Check"}, {"Savings", "None", "None"}};
  setup.DefaultPrinter = "Office";
  setup.ReportPrinter = "PDF file";
  setup.LineCount = "2";
  // Both databases are handed over because one save writes to both, and a failure in either must
  // leave the two as they were. The floor of 6 makes the test fail if the loop ends after too few
  // steps to have worked through the whole save.
  EXPECT_GT(
      qv::test::runFaultLoop({settings_.get(), lines_.get()},
                             [&] { qv::books::SavePrinterSetup(*settings_, *lines_, setup); }),
      6);
  // The save has run many times by now. Two rows in CheckPrinters, one for each entry in
  // setup.Rows, show that the runs did not pile up rows, and the text "2" of LineCount reads back
  // as the number 2.
  EXPECT_EQ(lines_->openRecordset("PrinterLines")->field("PrinterLines").toInt(), 2);
  EXPECT_EQ(settings_->openRecordset("Select Count(*) From CheckPrinters")->field(0).toInt(), 2);
}

TEST_F(SetupFaultLoop, EnterprisesAddedSwitchedAndDeleted) {
  // These three loops depend on their order: Corn is added, then hidden, then deleted.
  // AddEnterprise reports false for a name already there, so a failed run that left Corn behind
  // would trip the ASSERT_TRUE of the next run.
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { ASSERT_TRUE(qv::books::AddEnterprise(*books_, "Farm", "Corn")); }),
      2);
  EXPECT_GT(
      qv::test::runFaultLoop(
          {books_.get()}, [&] { qv::books::SetEnterpriseVisible(*books_, "Farm", "Corn", false); }),
      0);
  // DeleteEnterprise reports false when there is nothing to delete, so a failed run that had
  // already removed Corn would be caught by the next one.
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
  // Both ends of the year go through one call, so a failure between them must not leave a new
  // beginning with an old end. More than one step is expected of it.
  EXPECT_GT(qv::test::runFaultLoop({settings_.get()},
                                   [&] {
                                     qv::books::SaveBusinessYear(*settings_,
                                                                 qv::basic::Date{2025, 7, 1},
                                                                 qv::basic::Date{2026, 6, 30});
                                   }),
            1);
}

// A new company: its folder, its register row and the Last Path that makes it current come
// together or not at all.
TEST(CompanyFaultLoop, ANewCompanyIsMadeWholeOrNotAtAll) {
  qv::test::TempDir program;
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"})
    program.copyFromProgram(name);
  auto registerDb = Database::open(program.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB"));
  auto lastDb = Database::open(program.copyFromProgram("1QvLast.MDB", "QvLast.MDB"));
  // The path is static and not part of this test's objects, so it is set before a company folder
  // is made and cleared at the end. A failed ASSERT inside the lambda below returns from the
  // lambda alone, so the clearing is still reached.
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.path().string()));
  const QString name = QStringLiteral("New Farm");
  // Lists the company folders as one text, hidden ones included, so a half-made folder under a
  // hidden name would show too. The loop gets this function because the databases say nothing
  // about what is on the disk.
  auto folders = [&] {
    return QDir(qv::files::ProgramFolder::path())
        .entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot)
        .join(',')
        .toStdString();
  };

  EXPECT_GT(qv::test::runFaultLoop(
                {registerDb.get(), lastDb.get()},
                [&] {
                  // The recordsets are opened inside the lambda so that each run starts with fresh
                  // ones. Opened outside, a row begun by AddNew in a failed run could still be
                  // pending in the next.
                  auto reg = registerDb->openRecordset(qv::books::CompanyRegister::TableName);
                  auto last = lastDb->openRecordset("Select * from [Last Path]");
                  // The folder is made before the register row, so a database step that fails
                  // later finds it already on the disk, and it has to be gone again for the folder
                  // list to match. Left behind, it would also stand in the way of the next run.
                  ASSERT_TRUE(qv::books::CompanyRegister::createCompanyFolder(name));
                  reg->AddNew();
                  reg->setField("Company", qv::db::Value(name.toStdString()));
                  qv::books::CommitCompany(*registerDb, *reg, *lastDb, *last, name, true);
                },
                folders),
            6);
  // The whole list is compared, so a second folder would fail the test: it would appear after a
  // comma.
  EXPECT_EQ(folders(), "New Farm");
  EXPECT_EQ(lastDb->openRecordset("Select * from [Last Path]")->field("LastPath").toString(),
            "New Farm");
  EXPECT_FALSE(
      registerDb->openRecordset("Select * From Company Where Company = 'New Farm'")->EOF());
  qv::files::ProgramFolder::setPath(QString());
}

// The register brought in step with the folders, a company's details changed and the current
// company written: each lands whole or not at all.
TEST(CompanyFaultLoop, TheRegisterIsKeptWholeOrNotAtAll) {
  qv::test::TempDir program;
  auto registerDb = Database::open(program.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB"));
  auto lastDb = Database::open(program.copyFromProgram("1QvLast.MDB", "QvLast.MDB"));
  registerDb->execute("Delete * From Company");
  for (const char* name : {"Gone Farm", "Old Farm"})
    registerDb->execute("Insert Into Company (Company) Values (?)", {qv::db::Value(name)});
  namespace reg = qv::books::CompanyRegister;
  // With Gone Farm and Old Farm in the register, these names make sync do all its kinds of work:
  // Gone Farm has to go, Old Farm stays, and East Farm and West Farm are added. They are in
  // alphabetical order to match the query below.
  const QStringList names{"East Farm", "Old Farm", "West Farm"};
  EXPECT_GT(qv::test::runFaultLoop({registerDb.get()},
                                   [&] {
                                     auto rs = registerDb->openRecordset(reg::TableName);
                                     reg::sync(*registerDb, *rs, names);
                                   }),
            4);
  auto companies = [&] {
    QStringList out;
    for (auto rs = registerDb->openRecordset("Select Company From Company Order By Company");
         !rs->EOF(); rs->MoveNext())
      out << QString::fromStdString(rs->field(0).toString());
    return out;
  };
  EXPECT_EQ(companies(), names);

  EXPECT_GT(qv::test::runFaultLoop({registerDb.get(), lastDb.get()},
                                   [&] {
                                     // Edit works on the current record, so each run opens the
                                     // register again and finds West Farm before it changes
                                     // anything. The false at the end of CommitCompany goes with a
                                     // company that already exists; the new company above passes
                                     // true.
                                     auto rs = registerDb->openRecordset(reg::TableName);
                                     auto last = lastDb->openRecordset("Select * from [Last Path]");
                                     ASSERT_TRUE(reg::findCompany(*rs, "West Farm"));
                                     rs->Edit();
                                     rs->setField("City", qv::db::Value("Ames"));
                                     qv::books::CommitCompany(*registerDb, *rs, *lastDb, *last,
                                                              "West Farm", false);
                                   }),
            4);
  EXPECT_FALSE(registerDb->openRecordset("Select * From Company Where City = 'Ames'")->EOF());
  // Here the current company is written without CommitCompany, so the last path file is the one
  // database whose steps are made to fail.
  EXPECT_GT(qv::test::runFaultLoop({lastDb.get()},
                                   [&] {
                                     auto last = lastDb->openRecordset("Select * from [Last Path]");
                                     reg::writeLastPath(*last, "East Farm");
                                   }),
            1);
  EXPECT_EQ(lastDb->openRecordset("Select * from [Last Path]")->field("LastPath").toString(),
            "East Farm");
}

}  // namespace
