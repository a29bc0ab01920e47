#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDir>

#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/LeftoverNames.h"
#include "shell/CompanyFolders.h"
#include "shell/screens/MenuStartUp.h"
#include "support/FileBytes.h"
#include "support/FileStepChild.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::shell::CompanyFolders;

class StartUpCompanyFolders : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
  }
  std::string lastPath() const {
    auto rs = open("QvLast.MDB")->openRecordset("Last Path");
    return rs->field("LastPath").toString();
  }
  void writeFile(const std::string& relative) const {
    fs::create_directories(fs::path(file(relative)).parent_path());
    std::ofstream(file(relative)) << "x";
  }
};

TEST_F(StartUpCompanyFolders, CurrentCompanyLeftWithoutItsBooksFallsBackToTheSampleFarm) {
  // A delete killed after the books went: the folder holds the settings alone.
  makeCompany("Acme");
  fs::remove(file("Acme/CompanyDefault.MDB"));
  setLastPath(std::string("Acme"));
  const auto started = runStartUp();
  ASSERT_TRUE(started.has_value()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(ended());
  EXPECT_EQ(messages(), QStringList{CompanyFolders::currentCompanyGoneMessage()});
  EXPECT_EQ(started->companyName, QStringLiteral("Sample Farm"));
  EXPECT_EQ(lastPath(), "Sample Farm");
  // The folder without books is no company: it is left as it is (told by what it holds alone,
  // it could be the user's), and the next start asks nothing.
  EXPECT_TRUE(exists("Acme/CompanyDefault2.MDB"));
  EXPECT_FALSE(CompanyFolders::withBooks().contains("Acme"));
  prompter_.clear();
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StartUpCompanyFolders, CurrentCompanyFolderGoneFallsBackToTheSampleFarm) {
  setLastPath(std::string("No Such Farm"));
  const auto started = runStartUp();
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(messages(), QStringList{CompanyFolders::currentCompanyGoneMessage()});
  EXPECT_EQ(lastPath(), "Sample Farm");
}

TEST_F(StartUpCompanyFolders, WorkFoldersOfCutShortCreatesAndDeletesAreRemoved) {
  makeCompany("Acme");
  // Named as a create and a delete name them.
  const std::string made =
      qv::files::LeftoverNames::workFolder(QString::fromLatin1(CompanyFolders::NewWorkPrefix))
          .toStdString();
  const std::string deleted =
      qv::files::LeftoverNames::workFolder(QString::fromLatin1(CompanyFolders::DeleteWorkPrefix))
          .toStdString();
  writeFile(made + "/CompanyDefault.MDB");
  writeFile(deleted + "/CompanyDefault2.MDB");
  // A folder without books, as the user's own copy of a company's settings (or a delete of an
  // earlier version cut short) leaves it: told only by what it holds, it stays.
  writeFile("Half Gone/CompanyDefault2.MDB");
  writeFile("Half Gone/CompanyDefault2.MDB-journal");
  writeFile("Letters/readme.txt");  // not a company's: kept
  fs::create_directories(file("Just Begun"));
  writeFile(".config/settings");  // another program's hidden folder
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_FALSE(exists(made));
  EXPECT_FALSE(exists(deleted));
  EXPECT_TRUE(exists("Half Gone/CompanyDefault2.MDB"));
  EXPECT_FALSE(CompanyFolders::withBooks().contains("Half Gone"));
  EXPECT_TRUE(exists("Letters/readme.txt"));
  EXPECT_TRUE(exists("Just Begun"));
  EXPECT_TRUE(exists(".config/settings"));
  EXPECT_TRUE(exists("Acme/CompanyDefault.MDB"));
  EXPECT_TRUE(exists("Sample Farm/CompanyDefault2.MDB"));
  EXPECT_TRUE(messages().isEmpty());
}

// A template copy killed just before its rename leaves a hidden copy in the folder; the next
// start removes it from the program folder and every company folder, and leaves alone the
// hidden copy of a copy another program has at work (stalled there, holding it), which then
// takes its name.
TEST_F(StartUpCompanyFolders, TheStartRemovesTheHiddenCopiesOfCopiesCutOffAndNoCopyAtWork) {
  makeCompany("Acme");
  dir_.copyFromProgram("CompanyPayroll.MDB");
  const QString templ = QString::fromStdString(file("CompanyPayroll.MDB"));
  const auto hidden = [&](const std::string& folder) {
    return QDir(QString::fromStdString(file(folder)))
        .entryList({".*.??????"}, QDir::Files | QDir::Hidden);
  };
  qv::test::StoppedAtFileStep atWork(1, [&] {
    qv::files::FileOps::copyFile(templ, QString::fromStdString(file("Acme/SimpleInvoice.MDB")));
  });
  ASSERT_TRUE(atWork.stopped());
  for (const char* target :
       {"Sample Farm/CompanyPayroll.MDB", "Acme/QvBudget.MDB", "QvLast.MDB.damaged"}) {
    ASSERT_TRUE(qv::test::killedAtFileStep(1, [&] {
      qv::files::FileOps::copyFile(templ, QString::fromStdString(file(target)));
    })) << target;
    EXPECT_FALSE(exists(target));
  }
  // The copy killed in Acme did not take the copy at work there for a leftover.
  ASSERT_EQ(hidden("Sample Farm").size(), 1);
  ASSERT_EQ(hidden("Acme").size(), 2);
  ASSERT_EQ(hidden(".").size(), 1);

  ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
  EXPECT_TRUE(hidden("Sample Farm").isEmpty());
  EXPECT_TRUE(hidden(".").isEmpty());
  ASSERT_EQ(hidden("Acme").size(), 1);
  EXPECT_TRUE(hidden("Acme")[0].startsWith(".QvCopy-SimpleInvoice.MDB."))
      << hidden("Acme")[0].toStdString();
  EXPECT_TRUE(exists("Acme/CompanyDefault.MDB"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

  EXPECT_TRUE(atWork.resume());
  EXPECT_TRUE(hidden("Acme").isEmpty());
  EXPECT_EQ(qv::test::fileBytes(file("Acme/SimpleInvoice.MDB")),
            qv::test::fileBytes(file("CompanyPayroll.MDB")));
}

TEST_F(StartUpCompanyFolders, OnlyFoldersWithTheirBooksAreCompanies) {
  makeCompany("Acme");
  makeCompany("Broken");
  fs::remove(file("Broken/CompanyDefault.MDB"));
  fs::create_directories(file("Empty"));
  EXPECT_EQ(CompanyFolders::withBooks(), (QStringList{"Acme", "Sample Farm"}));
  EXPECT_TRUE(CompanyFolders::hasBooks(QStringLiteral("acme")));
  EXPECT_FALSE(CompanyFolders::hasBooks(QStringLiteral("Broken")));
  EXPECT_FALSE(CompanyFolders::hasBooks(QStringLiteral("../Acme")));
}

}  // namespace
