#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <filesystem>
#include <vector>

#include "backup/RepairCompact.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::RepairCompact;

class RepairCompactTest : public BackupFolders {
 protected:
  QString folder() const { return QString::fromStdString(company().string()); }

  std::vector<std::string> runAndTell() {
    std::vector<std::string> told;
    RepairCompact::Events events;
    events.starting = [&](RepairCompact::Step step, const RepairCompact::File& file) {
      told.push_back((step == RepairCompact::Step::Repair ? "repair " : "compact ") +
                     file.name.toStdString());
    };
    events.failed = [&](RepairCompact::Step, const RepairCompact::File& file, const QString&) {
      told.push_back("failed " + file.name.toStdString());
    };
    RepairCompact::run(RepairCompact::fileTable(folder()), events);
    return told;
  }
  static long long rows(const fs::path& db, const char* sql) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, sql, -1, &s, nullptr);
    long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(c);
    return n;
  }
};

TEST_F(RepairCompactTest, EveryFileIsCheckedBeforeAnyIsCompacted) {
  program.copyFromProgram("QvBudget.MDB", "Sample Farm/QvBudget.MDB");
  write(company() / "readme.txt", "not a database");
  const long long records = rows(company() / "CompanyDefault.MDB", "SELECT count(*) FROM Records");
  EXPECT_EQ(runAndTell(),
            (std::vector<std::string>{"repair CompanyDefault.MDB", "repair CompanyDefault2.MDB",
                                      "repair QvBudget.MDB", "compact CompanyDefault.MDB",
                                      "compact CompanyDefault2.MDB", "compact QvBudget.MDB"}));
  EXPECT_EQ(rows(company() / "CompanyDefault.MDB", "SELECT count(*) FROM Records"), records);
  for (const auto& e : fs::directory_iterator(company()))
    EXPECT_NE(e.path().filename().string().rfind("New", 0), 0u) << e.path();
}

TEST_F(RepairCompactTest, CompactingGivesSpaceBack) {
  const fs::path db = company() / "CompanyDefault.MDB";
  sqlite3* c = nullptr;
  sqlite3_open(db.c_str(), &c);
  sqlite3_exec(c,
               "CREATE TABLE Scratch (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
               "SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO Scratch SELECT "
               "printf('%0200d', i) FROM n; DELETE FROM Scratch;",
               nullptr, nullptr, nullptr);
  sqlite3_close(c);
  const auto before = fs::file_size(db);
  runAndTell();
  EXPECT_LT(fs::file_size(db), before / 2);
}

TEST_F(RepairCompactTest, FailingFilesAreToldAndLeftAsTheyWere) {
  // A damaged database, and a copy left under its "New" name by an earlier run.
  write(company() / "Broken.MDB", "this is not a database at all, just text");
  write(company() / "NewCompanyDefault2.MDB", "");
  fs::copy_file(company() / "CompanyDefault2.MDB", company() / "NewCompanyDefault2.MDB",
                fs::copy_options::overwrite_existing);
  const std::string second = bytes(company() / "CompanyDefault2.MDB");
  const auto told = runAndTell();
  auto count = [&](const std::string& line) { return std::count(told.begin(), told.end(), line); };
  EXPECT_EQ(count("failed Broken.MDB"), 2);           // its check, and its compaction passed over
  EXPECT_EQ(count("failed CompanyDefault2.MDB"), 1);  // its copy's name is taken
  EXPECT_EQ(count("failed CompanyDefault.MDB"), 0);
  EXPECT_EQ(bytes(company() / "Broken.MDB"), "this is not a database at all, just text");
  EXPECT_EQ(bytes(company() / "CompanyDefault2.MDB"), second);
  // The leftover is itself a database of the folder and is compacted in its turn.
  EXPECT_TRUE(fs::exists(company() / "NewCompanyDefault2.MDB"));
  EXPECT_FALSE(fs::exists(company() / "NewNewCompanyDefault2.MDB"));
}

}  // namespace
}  // namespace qv::test
