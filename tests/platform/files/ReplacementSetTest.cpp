// A set of files replaced as one, under a failure of each file step in turn and a kill at each
// step: the folder always ends with every old file or every new one, and nothing else.

#include "platform/files/ReplacementSet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "platform/files/FileSteps.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::files::FileError;
using qv::files::FileFault;
using qv::files::ReplacementSet;
using Files = std::map<std::string, std::string>;

void put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every entry of the folder, hidden ones included, with its bytes.
Files everything(const fs::path& folder) {
  Files files;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
  }
  return files;
}

struct Scenario {
  const char* what;
  Files before;  // the folder's files
  Files staged;  // the new files of the set
};

Files after(const Scenario& s) {
  Files f = s.before;
  for (const auto& [name, text] : s.staged) f[name] = text;
  return f;
}

const Scenario kScenarios[] = {
    {"two files replaced",
     {{"CompanyDefault.MDB", "old books"}, {"CompanyPayroll.MDB", "old payroll"}},
     {{"CompanyDefault.MDB", "new books"}, {"CompanyPayroll.MDB", "new payroll"}}},
    {"one replaced, one added, one left alone",
     {{"CompanyDefault.MDB", "old books"}, {"notes.txt", "kept"}},
     {{"CompanyDefault.MDB", "new books"}, {"SimpleInvoice.MDB", "new invoices"}}},
};

class ReplacementSetTest : public ::testing::Test {
 protected:
  void lay(const Scenario& s) {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    for (const auto& [name, text] : s.before) put(dir.path() / name, text);
  }
  void replace(const Scenario& s) {
    ReplacementSet set(folder());
    for (const auto& [name, text] : s.staged) put(set.stage(name), text);
    set.commit();
  }
  std::string folder() const { return dir.path().string(); }
  // The folder holds the old set or the new one, and nothing a run left behind.
  void expectWhole(const Scenario& s, const std::string& when) {
    const Files now = everything(dir.path());
    EXPECT_TRUE(now == s.before || now == after(s)) << s.what << ", " << when;
    EXPECT_FALSE(ReplacementSet::pending(folder())) << s.what << ", " << when;
  }

  qv::test::TempDir dir;
};

TEST_F(ReplacementSetTest, ASetNotCommittedLeavesEveryFileAsItWas) {
  for (const Scenario& s : kScenarios) {
    lay(s);
    {
      ReplacementSet set(folder());
      for (const auto& [name, text] : s.staged) put(set.stage(name), text);
    }
    EXPECT_EQ(everything(dir.path()), s.before) << s.what;
    replace(s);
    EXPECT_EQ(everything(dir.path()), after(s)) << s.what;
  }
}

TEST_F(ReplacementSetTest, AFileOfTheStagingNameIsNeverTakenNorRemoved) {
  put(dir.path() / "CompanyDefault.MDB", "books");
  put(dir.path() / "NewCompanyDefault.MDB", "somebody's file");
  {
    ReplacementSet set(folder());
    EXPECT_THROW(set.stage("CompanyDefault.MDB", "NewCompanyDefault.MDB"), FileError);
    EXPECT_THROW(set.stage("../CompanyDefault.MDB"), FileError);
  }
  EXPECT_EQ(everything(dir.path()),
            (Files{{"CompanyDefault.MDB", "books"}, {"NewCompanyDefault.MDB", "somebody's file"}}));
}

// A target written to between its staging and the commit (by a program that took no lock) is
// not replaced, nor is any other file of the set: its work is never lost.
TEST_F(ReplacementSetTest, ATargetChangedSinceItsStagingIsNotReplaced) {
  const Scenario& s = kScenarios[0];
  for (const char* change : {"written", "removed", "put back under its name"}) {
    lay(s);
    {
      ReplacementSet set(folder());
      for (const auto& [name, text] : s.staged) put(set.stage(name), text);
      const fs::path books = dir.path() / "CompanyDefault.MDB";
      if (std::string(change) == "written") {
        std::ofstream(books, std::ios::binary | std::ios::app) << " and a save";
      } else if (std::string(change) == "removed") {
        fs::remove(books);
      } else {
        put(dir.path() / "other", "the books again");
        fs::rename(dir.path() / "other", books);
      }
      try {
        set.commit();
        ADD_FAILURE() << change << ": replaced";
      } catch (const FileError& e) {
        EXPECT_EQ(e.error(), EBUSY) << change;
      }
    }
    Files now = everything(dir.path());
    EXPECT_EQ(now.at("CompanyPayroll.MDB"), "old payroll") << change;
    EXPECT_EQ(now.count("CompanyDefault.MDB"), std::string(change) == "removed" ? 0u : 1u);
    if (std::string(change) == "written") {
      EXPECT_EQ(now.at("CompanyDefault.MDB"), "old books and a save");
    }
    EXPECT_FALSE(ReplacementSet::pending(folder())) << change;
    EXPECT_EQ(now.size(), std::string(change) == "removed" ? 1u : 2u) << change;
  }
}

TEST_F(ReplacementSetTest, EveryFailingStepLeavesTheOldSetOrTheNew) {
  for (const Scenario& s : kScenarios) {
    long n = 1;
    for (;; ++n) {
      lay(s);
      FileFault::failStep(n);
      bool threw = false;
      try {
        replace(s);
      } catch (const FileError&) {
        threw = true;
      }
      FileFault::disarm();
      if (!FileFault::fired()) {
        EXPECT_FALSE(threw);
        EXPECT_EQ(everything(dir.path()), after(s)) << s.what;
        break;
      }
      // A failure the caller was told of left the old files; one in the tidying after the
      // renames left the new ones. Either way the next settle leaves nothing behind.
      if (threw) {
        EXPECT_EQ(everything(dir.path()), s.before) << s.what << ", step " << n;
      }
      ReplacementSet::settle(folder());
      expectWhole(s, "step " + std::to_string(n));
    }
    EXPECT_GT(n, 10) << s.what;
  }
}

// Runs the replacement in a child process killed when it reaches step n; false when the child
// went through without reaching it.
bool killedAt(long n, const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    FileFault::killAtStep(n);
    try {
      work();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

TEST_F(ReplacementSetTest, AKillAtEveryStepIsFinishedOrTakenBackByTheNextSettle) {
  for (const Scenario& s : kScenarios) {
    long n = 1;
    for (; n < 200; ++n) {
      lay(s);
      if (!killedAt(n, [&] { replace(s); })) break;
      ReplacementSet::settle(folder());
      expectWhole(s, "killed at step " + std::to_string(n));
    }
    EXPECT_GT(n, 10) << s.what;
    EXPECT_EQ(everything(dir.path()), after(s)) << s.what;
  }
}

TEST_F(ReplacementSetTest, WorkDoneSinceAKillIsNeverOverwritten) {
  const Scenario& s = kScenarios[0];
  int mixed = 0;
  for (long n = 1; n < 200; ++n) {
    lay(s);
    if (!killedAt(n, [&] { replace(s); })) break;
    const Files now = everything(dir.path());
    const bool booksNew =
        now.count("CompanyDefault.MDB") && now.at("CompanyDefault.MDB") == "new books";
    const bool payrollOld =
        now.count("CompanyPayroll.MDB") && now.at("CompanyPayroll.MDB") == "old payroll";
    if (!booksNew || !payrollOld) continue;
    ++mixed;
    // A paycheck saved into the payroll file still waiting: the set is taken back, the
    // paycheck kept.
    put(dir.path() / "CompanyPayroll.MDB", "old payroll with a paycheck");
    EXPECT_EQ(ReplacementSet::settle(folder()), ReplacementSet::Settled::RolledBack);
    EXPECT_EQ(everything(dir.path()),
              (Files{{"CompanyDefault.MDB", "old books"},
                     {"CompanyPayroll.MDB", "old payroll with a paycheck"}}));
    // Written to the books already replaced: the set is finished, that work kept.
    lay(s);
    ASSERT_TRUE(killedAt(n, [&] { replace(s); }));
    put(dir.path() / "CompanyDefault.MDB", "new books with a posting");
    EXPECT_EQ(ReplacementSet::settle(folder()), ReplacementSet::Settled::Finished);
    EXPECT_EQ(everything(dir.path()), (Files{{"CompanyDefault.MDB", "new books with a posting"},
                                             {"CompanyPayroll.MDB", "new payroll"}}));
  }
  EXPECT_GT(mixed, 0);
}

TEST_F(ReplacementSetTest, ASetAnotherProcessIsWritingIsLeftToIt) {
  put(dir.path() / "CompanyDefault.MDB", "old books");
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  if (child == 0) {
    ReplacementSet set(folder());
    put(set.stage("CompanyDefault.MDB"), "new books");
    (void)!::write(ready[1], "r", 1);
    char c;
    (void)!::read(go[0], &c, 1);
    set.commit();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(ReplacementSet::settle(folder()), ReplacementSet::Settled::Busy);
  EXPECT_EQ(everything(dir.path()).size(), 3u);  // the books, the staged file, the manifest
  EXPECT_THROW(ReplacementSet another(folder()), FileError);
  (void)!::write(go[1], "g", 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(everything(dir.path()), (Files{{"CompanyDefault.MDB", "new books"}}));
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

}  // namespace
