// The program folder's files damaged after the start's check found them whole, as a user who
// keeps the program open all day meets them: a template is not copied from, and a write into a
// shared file is refused, each with the file named and what mends it, nothing written.

#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/ProgramFolder.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

using qv::test::fileBytes;
using qv::test::garblePage;
using qv::test::kFirstIndexPage;
using qv::test::kFirstTablePage;

class ProgramFolderDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::files::ProgramFolder::setPath(QString::fromStdString(dir_.path().string()));
  }
  void TearDown() override {
    FileChecks::forgetAll();
    qv::files::ProgramFolder::setPath(QString());
  }
  // The file as the start found it: checked, and whole.
  std::string checkedWhole(const std::string& shipped, const std::string& name) {
    const std::string path = dir_.copyFromProgram(shipped, name);
    FileChecks::start({path});
    EXPECT_TRUE(FileChecks::waitFor({path}, 60000));
    EXPECT_FALSE(FileChecks::problemOf(path));
    return path;
  }
  static void expectToldAsDamaged(const std::string& said, const std::string& name) {
    EXPECT_EQ(said.rfind("The file " + name +
                             " in the program folder is damaged (the database engine reports: ",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("choose Repair and Compact Databases and there Repair and Compact "
                        "Default Accounts"),
              std::string::npos)
        << said;
  }
  qv::test::TempDir dir_;
};

// Every template a company or a subsystem is made from, damaged on a table's page or an index's
// after the start found it whole: the one rule of the copies refuses it, whichever of a set it
// is, and a whole set passes, also once the damaged one is mended.
TEST_F(ProgramFolderDamageTest, ATemplateDamagedAfterTheStartIsNotCopiedFrom) {
  const std::vector<std::string> names = {
      "CompanyDefault.MDB", "CompanyDefault2.MDB", "CompanyPayroll.MDB", "CompanyTimeSheet.MDB",
      "SimpleInvoice.MDB",  "QvBudget.MDB",        "H2AHours.MDB",       "H2EmployeePayReport.MDB"};
  std::vector<std::string> all;
  for (const std::string& name : names) all.push_back(checkedWhole(name, name));
  EXPECT_FALSE(TemplateFiles::problemOf(all));
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (const long long page : {kFirstTablePage, kFirstIndexPage}) {
      SCOPED_TRACE(names[i] + (page == kFirstTablePage ? ", a table page" : ", an index page"));
      FileChecks::forgetAll();
      const std::string whole = fileBytes(all[i]);
      garblePage(all[i], page);
      const FileProblem found = TemplateFiles::problemOf(all);
      EXPECT_EQ(found.number, err::NotADatabase);
      expectToldAsDamaged(found.message, names[i]);
      try {
        TemplateFiles::refuseDamaged({all[i]});
        ADD_FAILURE() << "not refused";
      } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::NotADatabase);
        EXPECT_EQ(e.description(), found.message);
      }
      // Known from then on: a save into it is refused too.
      EXPECT_EQ(FileChecks::problemOf(all[i]).message, found.message);
      // Mended while the program stays open, it is copied from again, and takes saves again.
      std::ofstream(all[i], std::ios::binary | std::ios::trunc) << whole;
      EXPECT_FALSE(TemplateFiles::problemOf(all));
      EXPECT_FALSE(FileChecks::problemOf(all[i]));
    }
  }
}

// QvDefault.MDB's tax forms damaged after the start found the file whole: a write into any table
// of it, by a statement of its own, a transaction or a record, is refused with the damage told,
// and the file is not written.
TEST_F(ProgramFolderDamageTest, ASharedFileDamagedAfterTheStartTakesNoWrite) {
  const std::string path = checkedWhole("1QvDefault.MDB", "QvDefault.MDB");
  const long long taxForms = qv::test::rootPageOf(path, "Tax Forms");
  ASSERT_GT(taxForms, 1);
  garblePage(path, taxForms);
  const std::string damaged = fileBytes(path);
  struct Write {
    const char* what;
    std::function<void(Database&)> run;
  };
  const std::vector<Write> writes = {
      {"a statement", [](Database& db) { db.execute("Update Company Set City = 'Ames'"); }},
      {"a transaction",
       [](Database& db) {
         TransactionGuard guard(db);
         db.execute("Insert Into Company (Company) Values ('Green Acres')");
         guard.commit();
       }},
      {"a record",
       [](Database& db) {
         auto rs = db.openRecordset("Company");
         rs->AddNew();
         rs->setField("Company", Value("Green Acres"));
         rs->Update();
       }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    FileChecks::forgetAll();
    try {
      w.run(*Database::open(path));
      ADD_FAILURE() << "written";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), err::NotADatabase);
      expectToldAsDamaged(e.description(), "QvDefault.MDB");
    }
    EXPECT_TRUE(fileBytes(path) == damaged) << "the file was written";
  }
}

// A whole shared file takes its writes as before.
TEST_F(ProgramFolderDamageTest, AWholeSharedFileTakesItsWrites) {
  const std::string path = checkedWhole("1QvDefault.MDB", "QvDefault.MDB");
  auto db = Database::open(path);
  db->execute("Insert Into Company (Company) Values ('Green Acres')");
  EXPECT_EQ(db->openRecordset("Select Count(*) From Company Where Company = 'Green Acres'")
                ->field(0)
                .toInt(),
            1);
}

// A database made in the program folder takes its first writes: there is nothing to check yet.
TEST_F(ProgramFolderDamageTest, ADatabaseMadeThereTakesItsFirstWrites) {
  auto db = Database::create(dir_.file("Fresh.MDB"));
  TransactionGuard guard(*db);
  db->createTable("Last Path", {makeField("LastPath", FieldType::Text, 255)});
  db->execute("Insert Into [Last Path] (LastPath) Values ('Sample Farm')");
  guard.commit();
  EXPECT_FALSE(FileChecks::problemOf(dir_.file("Fresh.MDB")));
}

}  // namespace
}  // namespace qv::db
