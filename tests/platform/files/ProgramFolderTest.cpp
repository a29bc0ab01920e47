#include "platform/files/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/TempDir.h"

namespace {

using qv::files::ProgramFolder;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { ProgramFolder::setPath({}); }
  qv::test::TempDir dir;
};

TEST_F(ProgramFolderTest, DefaultsToTheFolderOfTheRunningProgram) {
  ProgramFolder::setPath({});
  QString folder = ProgramFolder::path();
  EXPECT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_TRUE(QFile::exists(folder + "/test_platform_files"));
}

TEST_F(ProgramFolderTest, SetterPointsItElsewhereAndBuildsPaths) {
  ProgramFolder::setPath(q(dir.path()));
  EXPECT_EQ(ProgramFolder::path(), QDir::cleanPath(q(dir.path())));
  EXPECT_EQ(ProgramFolder::filePath("QvLast.MDB"), ProgramFolder::path() + "/QvLast.MDB");
  EXPECT_EQ(ProgramFolder::companyFilePath("Sample Farm", "CompanyDefault.MDB"),
            ProgramFolder::path() + "/Sample Farm/CompanyDefault.MDB");
}

TEST_F(ProgramFolderTest, CompanyFoldersAreTheVisibleSubFoldersByName) {
  QDir root(q(dir.path()));
  for (const char* name : {"Sample Farm", "acme", "Zeta", ".hidden", "O'Brien Farm"})
    ASSERT_TRUE(root.mkdir(name));
  touch(root.filePath("QvLast.MDB"));
  touch(root.filePath("Report.rpt"));
  ProgramFolder::setPath(root.path());
  EXPECT_EQ(ProgramFolder::companyFolders(),
            QStringList({"acme", "O'Brien Farm", "Sample Farm", "Zeta"}));
}

TEST_F(ProgramFolderTest, NoSubFolderGivesNoCompany) {
  touch(q(dir.path() / "QvDefault.MDB"));
  EXPECT_TRUE(ProgramFolder::companyFolders(q(dir.path())).isEmpty());
}

struct NameCase {
  const char* name;
  bool safe;
};

class CompanyNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CompanyNameTest, RefusesNamesThatLeaveOrHideTheFolder) {
  EXPECT_EQ(ProgramFolder::isSafeCompanyName(QString::fromUtf8(GetParam().name)), GetParam().safe)
      << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompanyNameTest,
    ::testing::Values(NameCase{"Sample Farm", true}, NameCase{"O'Brien Farm", true},
                      NameCase{"Smith & Sons 2026", true}, NameCase{"Café Müller", true},
                      NameCase{"A.B. Farms", true}, NameCase{"", false}, NameCase{"..", false},
                      NameCase{".", false}, NameCase{".hidden", false}, NameCase{"../Other", false},
                      NameCase{"Farm/Sub", false}, NameCase{"/etc", false},
                      NameCase{"Farm\\Sub", false}, NameCase{"A..B", false},
                      NameCase{"Line\nBreak", false}, NameCase{"Tab\tName", false}));

}  // namespace
