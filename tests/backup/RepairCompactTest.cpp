#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backup/RepairCompact.h"
#include "platform/db/Database.h"
#include "platform/db/IndexedUpdate.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "support/DamagedBooks.h"
#include "support/FileStepChild.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::RepairCompact;

class RepairCompactTest : public BackupFolders {
 protected:
  QString folder() const { return QString::fromStdString(company().string()); }

  std::vector<std::string> runAndTell() { return runAndTell(folder()); }
  std::vector<std::string> runAndTell(const QString& folder) {
    std::vector<std::string> told;
    RepairCompact::Events events;
    events.starting = [&](RepairCompact::Step step, const RepairCompact::File& file) {
      told.push_back((step == RepairCompact::Step::Repair ? "repair " : "compact ") +
                     file.name.toStdString());
    };
    events.failed = [&](RepairCompact::Step, const RepairCompact::File& file, const QString& why) {
      told.push_back("failed " + file.name.toStdString());
      reasons.push_back(file.name.toStdString() + ": " + why.toStdString());
    };
    events.repaired = [&](const RepairCompact::File& file, const QString& what) {
      told.push_back("repaired " + file.name.toStdString());
      reasons.push_back(file.name.toStdString() + ": " + what.toStdString());
    };
    RepairCompact::run(RepairCompact::fileTable(folder), events);
    return told;
  }
  std::vector<std::string> reasons;
  // Statements run on the file, on a connection of their own.
  static void execute(const fs::path& db, const char* sql) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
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

TEST_F(RepairCompactTest, BooksWhoseIndexesUseTheProgramsOwnCompareAreCompactedNotRepaired) {
  const fs::path books = company() / "CompanyDefault.MDB";
  {
    // What opening the bank reconciliation leaves in the books: an index of its own rows whose
    // condition compares text as the accounting program does.
    auto db = qv::db::Database::open(books.string());
    qv::db::updateThroughIndex(*db, "Details", "PurchaseReconMarks", {"Transaction"},
                               "Reconciled = True",
                               "Reconciled = False and RecDate <> #1/1/1940# and Type = "
                               "'Purchases'");
  }
  const char* index =
      "SELECT count(*) FROM sqlite_master WHERE name = 'Details_PurchaseReconMarks' AND sql "
      "LIKE '%JETTEXT%'";
  ASSERT_EQ(rows(books, index), 1);
  const auto told = runAndTell();
  EXPECT_EQ(std::count_if(told.begin(), told.end(),
                          [](const std::string& t) {
                            return t.rfind("repaired", 0) == 0 || t.rfind("failed", 0) == 0;
                          }),
            0)
      << (reasons.empty() ? "" : reasons.front());
  EXPECT_EQ(rows(books, index), 1);
  EXPECT_FALSE(fs::exists(company() / "CompanyDefault.MDB.damaged"));
}

TEST_F(RepairCompactTest, CompactingGivesSpaceBack) {
  const fs::path db = company() / "CompanyDefault.MDB";
  execute(db,
          "CREATE TABLE Scratch (t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
          "SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO Scratch SELECT "
          "printf('%0200d', i) FROM n; DELETE FROM Scratch;");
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
  EXPECT_EQ(count("failed Broken.MDB"), 1);  // its check; its compaction is passed over unsaid
  EXPECT_NE(reasons.front().find("damaged"), std::string::npos) << reasons.front();
  EXPECT_NE(reasons.front().find("left as it was"), std::string::npos) << reasons.front();
  EXPECT_EQ(count("failed CompanyDefault2.MDB"), 1);  // its copy's name is taken
  EXPECT_EQ(count("failed CompanyDefault.MDB"), 0);
  EXPECT_EQ(bytes(company() / "Broken.MDB"), "this is not a database at all, just text");
  EXPECT_EQ(bytes(company() / "CompanyDefault2.MDB"), second);
  // The leftover is itself a database of the folder and is compacted in its turn.
  EXPECT_TRUE(fs::exists(company() / "NewCompanyDefault2.MDB"));
  EXPECT_FALSE(fs::exists(company() / "NewNewCompanyDefault2.MDB"));
}

TEST_F(RepairCompactTest, AFileOpenInTheAccountingProgramIsToldOnceAsWhatItIs) {
  const fs::path books = company() / "CompanyDefault.MDB";
  const std::string before = bytes(books);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* f = std::fopen(books.c_str(), "rb");
    (void)f;
    (void)!::write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const auto told = runAndTell();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(std::count(told.begin(), told.end(), "failed CompanyDefault.MDB"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "compact CompanyDefault.MDB"), 0);
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find("open in another program"), std::string::npos) << reasons[0];
  EXPECT_EQ(bytes(books), before);
}

TEST_F(RepairCompactTest, ADamagedFileIsRepairedFromTheRowsThatCanBeRead) {
  const fs::path db = company() / "Scratch.MDB";
  execute(db,
          "CREATE TABLE Lines (n INTEGER, t TEXT); CREATE INDEX LinesN ON Lines (n); "
          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
          "INSERT INTO Lines SELECT i, printf('%0100d', i) FROM k; "
          "CREATE TABLE Kept (x); INSERT INTO Kept VALUES (1), (2);");
  // One leaf page of the table overwritten: its rows are lost, the others can be read.
  {
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 20);
    const std::string junk(4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const std::string damaged = bytes(db);
  const auto told = runAndTell();
  EXPECT_EQ(std::count(told.begin(), told.end(), "repaired Scratch.MDB"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "failed Scratch.MDB"), 0);
  const long long lines = rows(db, "SELECT count(*) FROM Lines");
  EXPECT_GT(lines, 2000);
  EXPECT_LT(lines, 3000);
  EXPECT_EQ(rows(db, "SELECT count(*) FROM Kept"), 2);
  EXPECT_EQ(rows(db, "SELECT count(*) FROM sqlite_master WHERE name = 'LinesN'"), 1);
  sqlite3* c = nullptr;
  sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(c);
  // What was recovered is told; the damaged file is kept beside it.
  const std::string said = reasons.at(0);
  EXPECT_NE(said.find(std::to_string(lines + 2) + " rows of 2 tables"), std::string::npos) << said;
  EXPECT_EQ(bytes(company() / "Scratch.MDB.damaged"), damaged);
}

// Every table's rows of a database, by table, read on a connection of its own.
std::map<std::string, long long> rowsByTable(const fs::path& db) {
  std::map<std::string, long long> counts;
  sqlite3* c = nullptr;
  sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
  while (s && sqlite3_step(s) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  for (const std::string& t : tables) {
    sqlite3_prepare_v2(c, ("SELECT count(*) FROM \"" + t + "\"").c_str(), -1, &s, nullptr);
    counts[t] = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
  }
  sqlite3_close(c);
  return counts;
}

using qv::test::quickCheckOf;

// The program folder's databases (the Default Accounts run): each with a page of garbage on a
// table or on an index is listed, repaired from every row that can still be read, and compacted;
// the others are compacted alone.
TEST_F(RepairCompactTest, TheProgramFoldersDatabasesAreListedAndMended) {
  for (const char* name :
       {"QvTaxDescriptions.MDB", "QvTaxUpdates.MDB", "QvBudget.MDB", "PrinterLines.MDB",
        "H2AHours.MDB", "H2EmployeePayReport.MDB", "CompanyDefault.MDB", "CompanyDefault2.MDB"})
    program.copyFromProgram(std::string(name == std::string("PrinterLines.MDB") ? "1" : "") + name,
                            name);
  const QString folder = QString::fromStdString(program.path().string());
  std::vector<std::string> listed;
  for (const RepairCompact::File& f : RepairCompact::fileTable(folder))
    listed.push_back(f.name.toStdString());
  for (const char* name :
       {"QvDefault.MDB", "QvLast.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB", "QvBudget.MDB",
        "PrinterLines.MDB", "QvFlags.mdb", "H2AHours.MDB", "H2EmployeePayReport.MDB"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  std::map<std::string, std::string> whole;
  for (const std::string& name : listed) whole[name] = bytes(program.path() / name);
  for (const long long page : {kFirstTablePage, kFirstIndexPage}) {
    for (const std::string& name : listed) {
      SCOPED_TRACE(name + (page == kFirstTablePage ? ", a table page" : ", an index page"));
      const fs::path db = program.path() / name;
      write(db, whole[name]);
      fs::remove(program.path() / (name + ".damaged"));
      const std::map<std::string, long long> before = rowsByTable(db);
      garblePage(db.string(), page);
      ASSERT_NE(quickCheckOf(db), "ok");
      reasons.clear();
      std::vector<std::string> told;
      RepairCompact::Events events;
      events.failed = [&](RepairCompact::Step, const RepairCompact::File& f, const QString& why) {
        told.push_back("failed " + f.name.toStdString() + ": " + why.toStdString());
      };
      events.repaired = [&](const RepairCompact::File& f, const QString&) {
        told.push_back("repaired " + f.name.toStdString());
      };
      // The run over that file alone, as the whole folder's run takes it.
      std::vector<RepairCompact::File> table = RepairCompact::fileTable(folder);
      table.erase(std::remove_if(
                      table.begin(), table.end(),
                      [&](const RepairCompact::File& f) { return f.name.toStdString() != name; }),
                  table.end());
      ASSERT_EQ(table.size(), 1u);
      RepairCompact::run(table, events);
      EXPECT_EQ(told, std::vector<std::string>{"repaired " + name});
      EXPECT_EQ(quickCheckOf(db), "ok");
      EXPECT_TRUE(fs::exists(program.path() / (name + ".damaged")));
      // Every row that could be read is kept: all of them when an index was damaged; all but
      // those of the one table whose page was when a table was.
      const std::map<std::string, long long> after = rowsByTable(db);
      int short_ = 0;
      for (const auto& [table, count] : before) {
        ASSERT_TRUE(after.count(table)) << table;
        if (after.at(table) != count) ++short_;
      }
      EXPECT_LE(short_, page == kFirstTablePage ? 1 : 0);
      fs::remove(program.path() / (name + ".damaged"));
      write(db, whole[name]);
    }
  }
}

TEST_F(RepairCompactTest, ACompactionKilledAtAnyStepLeavesNothingForTheNextRun) {
  const long long records = rows(company() / "CompanyDefault.MDB", "SELECT count(*) FROM Records");
  int killed = 0;
  for (long n = 1; n < 200; ++n) {
    if (!killAt(n, [&] { RepairCompact::run(RepairCompact::fileTable(folder()), {}); })) break;
    ++killed;
    // The next run finds every database whole, takes no leftover for one and stops on none.
    reasons.clear();
    const auto told = runAndTell();
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& t) { return t.rfind("failed", 0) == 0; }),
              0)
        << "killed at step " << n << ": " << (reasons.empty() ? "" : reasons[0]);
    EXPECT_EQ(told.size(), 4u) << "killed at step " << n;
    for (const auto& e : fs::directory_iterator(company()))
      EXPECT_TRUE(e.path().filename() == "CompanyDefault.MDB" ||
                  e.path().filename() == "CompanyDefault2.MDB")
          << e.path() << ", killed at step " << n;
    EXPECT_EQ(rows(company() / "CompanyDefault.MDB", "SELECT count(*) FROM Records"), records);
  }
  EXPECT_GT(killed, 10);
}

// The hidden copy a template copy of the accounting program left when it was killed before its
// rename goes with the run's settling of the folder; one that a copy has at work stays, and the
// copy then takes its name.
TEST_F(RepairCompactTest, AHiddenCopyLeftByATemplateCopyGoesAndOneAtWorkStays) {
  const QString templ = QString::fromStdString((company() / "CompanyDefault2.MDB").string());
  const auto target = [&](const char* name) {
    return QString::fromStdString((company() / name).string());
  };
  StoppedAtFileStep atWork(
      1, [&] { qv::files::FileOps::copyFile(templ, target("SimpleInvoice.MDB")); });
  ASSERT_TRUE(atWork.stopped());
  ASSERT_TRUE(
      killedAtFileStep(1, [&] { qv::files::FileOps::copyFile(templ, target("QvBudget.MDB")); }));
  const auto hidden = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(company()))
      if (e.path().filename().string().front() == '.') names.insert(e.path().filename().string());
    return names;
  };
  ASSERT_EQ(hidden().size(), 2u);
  runAndTell();
  ASSERT_EQ(hidden().size(), 1u);
  EXPECT_EQ(hidden().begin()->rfind(".QvCopy-SimpleInvoice.MDB.", 0), 0u) << *hidden().begin();
  EXPECT_TRUE(atWork.resume());
  EXPECT_TRUE(hidden().empty());
  EXPECT_TRUE(fs::exists(company() / "SimpleInvoice.MDB"));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Every row of every table of a database, as text, by table.
std::map<std::string, std::vector<std::string>> everyRow(const fs::path& db) {
  std::map<std::string, std::vector<std::string>> rows;
  sqlite3* c = nullptr;
  sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  for (const std::string& table : tables) {
    auto& list = rows[table];
    sqlite3_prepare_v2(c, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        row += (t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>")) + "|";
      }
      list.push_back(row);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(c);
  return rows;
}

// The pages of a table's tree that hold its rows, and how many rows each holds.
std::vector<std::pair<long long, long long>> leavesOf(const fs::path& db,
                                                      const std::string& table) {
  std::vector<std::pair<long long, long long>> leaves;
  sqlite3* c = nullptr;
  sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c,
                     "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                     "ORDER BY path",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(s) == SQLITE_ROW)
    leaves.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1));
  sqlite3_finalize(s);
  sqlite3_close(c);
  return leaves;
}

void garblePage(const fs::path& db, long long page) {
  std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * 4096);
  std::string junk(4096, '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 131 + 17) ^ 0xA7);
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class DamagedBooksTest : public RepairCompactTest {
 protected:
  fs::path books() const { return company() / "CompanyDefault.MDB"; }
  // Repairs the books; what was told of them.
  std::string repairBooks() {
    const auto told = runAndTell();
    EXPECT_EQ(std::count(told.begin(), told.end(), "repaired CompanyDefault.MDB"), 1);
    for (const std::string& r : reasons)
      if (r.rfind("CompanyDefault.MDB: ", 0) == 0) return r;
    return {};
  }
  // The repaired books hold every row of every table but the damaged one as it was, and are
  // whole.
  void expectEveryOtherRow(const std::map<std::string, std::vector<std::string>>& before,
                           const std::string& damaged) {
    const auto after = everyRow(books());
    for (const auto& [table, rows] : before) {
      if (table == damaged) continue;
      ASSERT_TRUE(after.count(table)) << table;
      EXPECT_EQ(after.at(table), rows) << table;
    }
    EXPECT_EQ(rows(books(),
                   "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check "
                   "<> 'ok'"),
              0);
  }
};

// A page of garbage where a small table keeps all its rows (TaxForms, 11 rows on page 39): the
// table's rows are gone, every other row is kept, and the table is named as lost.
TEST_F(DamagedBooksTest, APageOfGarbageLosesOnlyItsTableAndNamesIt) {
  const auto before = everyRow(books());
  const auto leaves = leavesOf(books(), "TaxForms");
  ASSERT_EQ(leaves.size(), 1u);
  ASSERT_EQ(leaves[0].first, 39);
  ASSERT_EQ(leaves[0].second, 11);
  garblePage(books(), 39);
  const std::string said = repairBooks();
  expectEveryOtherRow(before, "TaxForms");
  EXPECT_EQ(rows(books(), "SELECT count(*) FROM TaxForms"), 0);
  EXPECT_NE(said.find("TaxForms (none of its rows could be read)"), std::string::npos) << said;
  EXPECT_NE(said.find("lost from 1 table:"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(company() / "CompanyDefault.MDB.damaged"));
}

// A page of garbage in the list of the books' free pages, which no table's check reads: the books
// are told repaired, every row is kept, and the damaged file is kept beside them.
TEST_F(DamagedBooksTest, ADamagedListOfFreePagesIsRepairedAndEveryRowKept) {
  sqlite3* c = nullptr;
  ASSERT_EQ(sqlite3_open(books().c_str(), &c), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(c, "DELETE FROM Details; DELETE FROM Records", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(c);
  const auto before = everyRow(books());
  ASSERT_GT(rows(books(), "PRAGMA freelist_count"), 0);
  const long long trunk = qv::test::firstFreeListTrunk(books().string());
  ASSERT_GT(trunk, 1);
  garblePage(books(), trunk);
  const std::string said = repairBooks();
  expectEveryOtherRow(before, "");
  EXPECT_EQ(everyRow(books()), before);
  EXPECT_TRUE(fs::exists(company() / "CompanyDefault.MDB.damaged")) << said;
}

// The file cut short in its last page (a leaf of the books' lines): the rows that page still
// holds are kept, those cut off are counted, and nothing the cut left (cells of nothing but
// zeros) is taken for a row.
TEST_F(DamagedBooksTest, ACutLastPageKeepsWhatItStillHoldsAndCountsTheRest) {
  const auto before = everyRow(books());
  const auto pages = rows(books(), "PRAGMA page_count");
  const auto leaves = leavesOf(books(), "Records");
  ASSERT_FALSE(leaves.empty());
  ASSERT_EQ(leaves.back().first, pages) << "the last page holds the books' last lines";
  const long long records = rows(books(), "SELECT count(*) FROM Records");
  fs::resize_file(books(), static_cast<std::uintmax_t>((pages - 1) * 4096 + 2048));
  const std::string said = repairBooks();
  expectEveryOtherRow(before, "Records");
  const long long kept = rows(books(), "SELECT count(*) FROM Records");
  // What was kept is what the books held, in order, up to the cut.
  const auto after = everyRow(books());
  ASSERT_LE(after.at("Records").size(), before.at("Records").size());
  for (std::size_t i = 0; i < after.at("Records").size(); ++i)
    EXPECT_EQ(after.at("Records")[i], before.at("Records")[i]) << i;
  EXPECT_GE(kept, records - leaves.back().second);
  EXPECT_LT(kept, records);
  EXPECT_NE(said.find("Records (" + std::to_string(records - kept) + " rows of " +
                      std::to_string(records) + ")"),
            std::string::npos)
      << said;
}

// Two damaged stretches in one long table: every row between and around them is kept, and the
// rows lost are counted exactly from the table's index.
TEST_F(DamagedBooksTest, RowsBetweenTwoDamagedPagesAreKeptAndTheLostOnesCounted) {
  const fs::path db = company() / "Scratch.MDB";
  execute(db,
          "CREATE TABLE Lines (n INTEGER, t TEXT); "
          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
          "INSERT INTO Lines SELECT i, printf('%0100d', i) FROM k; "
          "CREATE INDEX LinesN ON Lines (n);");
  const auto before = everyRow(db).at("Lines");
  const auto leaves = leavesOf(db, "Lines");
  ASSERT_GT(leaves.size(), 40u);
  const auto first = leaves[10], second = leaves[30];
  garblePage(db, first.first);
  garblePage(db, second.first);
  runAndTell();
  std::string said;
  for (const std::string& r : reasons)
    if (r.rfind("Scratch.MDB: ", 0) == 0) said = r;
  const auto after = everyRow(db).at("Lines");
  const long long lost = first.second + second.second;
  EXPECT_EQ(static_cast<long long>(after.size()), 3000 - lost);
  // Each row kept is a row of the table as it was.
  std::set<std::string> was(before.begin(), before.end());
  for (const std::string& row : after) EXPECT_TRUE(was.count(row)) << row;
  EXPECT_NE(said.find("Lines (" + std::to_string(lost) + " rows of 3000)"), std::string::npos)
      << said;
}

// A file damaged again after a repair kept the first damaged file: the second is kept under a
// name of its own, which the user is told, and the first stays as it was.
TEST_F(DamagedBooksTest, ASecondDamageIsKeptUnderANameOfItsOwn) {
  const fs::path first = company() / "CompanyDefault.MDB.damaged";
  const fs::path second = company() / "CompanyDefault.MDB.damaged2";
  garblePage(books(), 39);
  const std::string damagedOnce = bytes(books());
  EXPECT_NE(repairBooks().find("The damaged file was kept as CompanyDefault.MDB.damaged."),
            std::string::npos);
  ASSERT_EQ(bytes(first), damagedOnce);
  reasons.clear();
  garblePage(books(), kFirstTablePage);
  ASSERT_NE(quickCheckOf(books()), "ok");
  const std::string damagedTwice = bytes(books());
  const std::string said = repairBooks();
  EXPECT_NE(said.find("The damaged file was kept as CompanyDefault.MDB.damaged2 "
                      "(CompanyDefault.MDB.damaged holds the damaged file of an earlier repair)."),
            std::string::npos)
      << said;
  EXPECT_EQ(quickCheckOf(books()), "ok");
  EXPECT_EQ(bytes(first), damagedOnce);
  EXPECT_EQ(bytes(second), damagedTwice);
}

// A second name that is the damaged file itself (what a repair cut off by an earlier build left)
// is no obstacle: the repair goes on and the damaged file keeps that name.
TEST_F(DamagedBooksTest, ASecondNameOfTheDamagedFileItselfIsNoObstacle) {
  const fs::path kept = company() / "CompanyDefault.MDB.damaged";
  garblePage(books(), 39);
  const std::string damaged = bytes(books());
  fs::create_hard_link(books(), kept);
  const std::string said = repairBooks();
  EXPECT_NE(said.find("The damaged file was kept as CompanyDefault.MDB.damaged."),
            std::string::npos)
      << said;
  EXPECT_EQ(quickCheckOf(books()), "ok");
  EXPECT_EQ(bytes(kept), damaged);
  EXPECT_FALSE(fs::exists(company() / "CompanyDefault.MDB.damaged2"));
}

// A repair killed at each of its file steps (the staging of the new file and of the damaged
// file's second name, the syncs, the record of the set, the renames: every step before the
// compaction, whose own kills are looked at above), then the folder settled: the next repair
// mends the file, and the damaged file is kept once, under its first name. Each kill is
// followed by a second one at the same step of the next run. For a company's books and for a
// database of the program folder.
TEST_F(DamagedBooksTest, ARepairKilledAtAnyStepLeavesAFileTheNextRepairMends) {
  struct Case {
    const char* what;
    fs::path folder;
    std::string name;
    long long page;  // garbled
  };
  const Case cases[] = {{"the books", company(), "CompanyDefault.MDB", 39},
                        {"the program folder", program.path(), "QvDefault.MDB", kFirstTablePage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = QString::fromStdString(c.folder.string());
    const fs::path db = c.folder / c.name;
    const fs::path kept = c.folder / (c.name + ".damaged");
    garblePage(db, c.page);
    ASSERT_NE(quickCheckOf(db), "ok");
    const std::map<std::string, std::string> laid = contents(c.folder);
    std::set<std::string> expected{kept.filename().string()};
    for (const auto& [name, data] : laid) expected.insert(name);
    // Killed before the run reached its compaction.
    auto killedAt = [&](long n) {
      return killAt(n, [&] {
        RepairCompact::Events events;
        events.starting = [](RepairCompact::Step step, const RepairCompact::File&) {
          if (step == RepairCompact::Step::Compact) _exit(0);
        };
        RepairCompact::run(RepairCompact::fileTable(folder), events);
      });
    };
    int killed = 0;
    for (long n = 1; n < 300; ++n) {
      layOut(c.folder, laid);
      if (!killedAt(n)) break;
      ++killed;
      killedAt(n);
      reasons.clear();
      const auto told = runAndTell(folder);
      EXPECT_EQ(std::count_if(told.begin(), told.end(),
                              [](const std::string& t) { return t.rfind("failed", 0) == 0; }),
                0)
          << "killed at step " << n << ": " << (reasons.empty() ? "" : reasons[0]);
      EXPECT_EQ(quickCheckOf(db), "ok") << "killed at step " << n;
      EXPECT_EQ(bytes(kept), laid.at(c.name)) << "killed at step " << n;
      std::set<std::string> left;
      for (const auto& e : fs::directory_iterator(c.folder))
        if (e.is_regular_file()) left.insert(e.path().filename().string());
      EXPECT_EQ(left, expected) << "killed at step " << n;
    }
    EXPECT_GT(killed, 15);
  }
}

}  // namespace
}  // namespace qv::test
