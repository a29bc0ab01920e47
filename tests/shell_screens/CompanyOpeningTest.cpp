// The accounting program opening a company as a user meets it with the company in many hands:
// started while the backup utility reads the books (the start waits, with the wait window, and
// goes on; a hold longer than the program waits is told with the menu up, never the end of the
// program), on damaged books (a page of garbage, the last page cut short, a file that is no
// database: told at the opening, the menu offers a change of company and Exit, no save is
// written), and on read-only books (a read-only folder, file or disk: told in plain words, the
// program up with the menu).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/BenchChild.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyOpening.h"
#include "shell/screens/MenuStartUp.h"
#include "shell/screens/QvMenu.h"
#include "shell_screens/MenuAtStart.h"
#include "support/ChildAsOthers.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/OtherHold.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::db::Database;
using qv::db::HoldWait;
using qv::db::Value;
using qv::forms::Screens;
using qv::shell::QvMenu;

class CompanyOpeningTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    installEmptySampleFarm();
    qv::shell::CompanyOpening::forget();
    // Every button of the menu opens something, so that what the menu offers is its own choice.
    for (const QvMenu::Button& b : QvMenu::buttons())
      QvMenu::replaceOpener(b.name, [] { return true; });
    savedLimit_ = Database::lockWaitLimit();
  }
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    qv::db::FileChecks::forgetAll();
    qv::forms::showHoldWaits();
    Database::setLockWaitLimit(savedLimit_);
    ShellProgramFolder::TearDown();
  }

  std::string books() const { return file("Sample Farm/CompanyDefault.MDB"); }
  long long count(const std::string& sql) {
    return Database::open(books())->openRecordset(sql)->field(0).toInt();
  }
  static QvMenu* showMenu() { return qv::test::menuAsStarted(); }
  static std::set<QString> enabledButtons(const QvMenu& menu) {
    return qv::test::enabledButtons(menu);
  }
  // What the wait window showed, watched beside it: the waits of the screens' thread (a check
  // going on beside has its own, which come in any order with them).
  void watchWaits() {
    qv::db::setHoldWaitObserver([this, screens = std::this_thread::get_id()](const HoldWait& wait) {
      qv::forms::showHoldWait(wait);
      if (std::this_thread::get_id() != screens) return;
      phases_.push_back(wait.phase);
      if (wait.phase == HoldWait::Phase::Begins) waitText_ = wait.text;
      if (wait.phase == HoldWait::Phase::GoesOn) {
        qv::forms::MsgForm* window = qv::forms::holdWaitWindow();
        windowUp_ = windowUp_ || (window && window->isVisible());
        if (windowUp_ && letGoOnceShown_) letGoOnceShown_->letGo();
      }
    });
  }
  // A hold let go once the wait on it is shown, however late a loaded machine got there.
  OtherHold* letGoOnceShown_ = nullptr;

  std::vector<HoldWait::Phase> phases_;
  std::string waitText_;
  bool windowUp_ = false;
  int savedLimit_ = 0;
};

// Something for the start-up to mend, so that it writes: a blank entity, as older books hold.
void giveTheStartUpAMend(Database& db) { db.execute("Insert Into Entities (Entity) Values (' ')"); }

TEST_F(CompanyOpeningTest, TheStartDuringTheBackupsReadWaitsWithTheWindowUpAndGoesOn) {
  giveTheStartUpAMend(*open("Sample Farm/CompanyDefault.MDB"));
  watchWaits();
  OtherHold backup(books(), OtherHold::Kind::Reading, 20000, "QvBackup");
  ASSERT_TRUE(backup.held());
  letGoOnceShown_ = &backup;
  const auto r = runStartUp();
  letGoOnceShown_ = nullptr;
  ASSERT_TRUE(r.has_value()) << messages().join('|').toStdString();
  EXPECT_FALSE(ended());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_TRUE(r->problems.isEmpty());
  EXPECT_EQ(waitText_,
            "The backup utility (QvBackup) is reading the company's files (CompanyDefault.MDB of "
            "Sample Farm).\rYour work will be saved when it has finished.");
  EXPECT_TRUE(windowUp_);
  ASSERT_FALSE(phases_.empty());
  EXPECT_EQ(phases_.back(), HoldWait::Phase::Ends);
  EXPECT_EQ(qv::forms::holdWaitWindow(), nullptr);
  // The mend was made once the backup had read.
  EXPECT_EQ(count("Select Count(*) From Entities Where Entity = ' '"), 0);
}

// Another program holds the books exclusively as the program starts (no connection may even
// read them): the wait window is up within a second of the program's meeting the hold (as the
// program measures its wait: a loaded machine may take longer to get there), naming the holder,
// and the start goes on when the hold ends.
TEST_F(CompanyOpeningTest, AnExclusiveHoldOnTheBooksAtTheStartIsToldWithinASecond) {
  std::optional<long long> firstShownAfterMs;
  std::string firstText;
  const std::thread::id screens = std::this_thread::get_id();
  OtherHold* hold = nullptr;
  qv::db::setHoldWaitObserver([&](const HoldWait& wait) {
    qv::forms::showHoldWait(wait);
    qv::forms::MsgForm* window = qv::forms::holdWaitWindow();
    if (std::this_thread::get_id() == screens && !firstShownAfterMs && window &&
        window->isVisible()) {
      firstShownAfterMs = wait.waitedMs;
      firstText = wait.text;
      if (hold) hold->letGo();
    }
  });
  OtherHold other(books(), OtherHold::Kind::Exclusive, 20000, "python3");
  ASSERT_TRUE(other.held());
  hold = &other;
  QvMenu* menu = showMenu();
  hold = nullptr;
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  ASSERT_TRUE(firstShownAfterMs.has_value()) << "no wait was shown";
  EXPECT_LT(*firstShownAfterMs, 1000);
  EXPECT_EQ(firstText.rfind("Another program (python3) is writing to the company's files "
                            "(CompanyDefault.MDB of Sample Farm).",
                            0),
            0u)
      << firstText;
  EXPECT_EQ(qv::forms::holdWaitWindow(), nullptr);
}

// Another program holds the books exclusively while the opening's check waits to begin: a save
// made meanwhile waits with the wait window up, naming that program (not a check of the
// program's own), and is refused at the program's limit, its words saying who held the books.
TEST_F(CompanyOpeningTest, ASaveWaitingForTheOpeningsHeldCheckShowsTheHoldAndKeepsTheLimit) {
  ASSERT_TRUE(runStartUp().has_value());
  qv::db::FileChecks::forgetAll();
  auto db = Database::open(books());
  watchWaits();
  Database::setLockWaitLimit(1000);
  OtherHold other(books(), OtherHold::Kind::Exclusive, 20000, "python3");
  ASSERT_TRUE(other.held());
  qv::db::FileChecks::start({books()});
  const auto started = std::chrono::steady_clock::now();
  try {
    qv::db::TransactionGuard guard(*db);
    db->execute("Insert Into Entities (Entity) Values ('Smith')");
    guard.commit();
    ADD_FAILURE() << "saved";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.description(),
              "Another program (python3) is still writing to the company's files "
              "(CompanyDefault.MDB of Sample Farm): the program waited 1 second for it, and "
              "nothing was saved.\rWait until it has finished, then save again.");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000))
      << "waited the limit twice over";
  EXPECT_TRUE(windowUp_);
  EXPECT_EQ(waitText_,
            "Another program (python3) is writing to the company's files (CompanyDefault.MDB of "
            "Sample Farm).\rYour work will be saved when it has finished.");
  ASSERT_FALSE(phases_.empty());
  EXPECT_EQ(phases_.back(), HoldWait::Phase::Ends);
  EXPECT_EQ(qv::forms::holdWaitWindow(), nullptr);
}

TEST_F(CompanyOpeningTest, AStartWithNothingToMendWritesNothingAndWaitsForNoReader) {
  // A first start mends what the shipped books lack; the next has nothing to mend.
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_FALSE(qv::shell::MenuStartUp::repairsNeeded(QString::fromStdString(books()), false));
  watchWaits();
  OtherHold backup(books(), OtherHold::Kind::Reading, 20000, "QvBackup");
  ASSERT_TRUE(backup.held());
  Database::setLockWaitLimit(500);
  const std::string before = fileBytes(books());
  ASSERT_TRUE(runStartUp().has_value()) << messages().join('|').toStdString();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(phases_.empty());
  EXPECT_TRUE(fileBytes(books()) == before);
}

// The backup holds the books longer than the program waits (made short here): the start-up's
// mend is left for the next start, the user is told with the menu up, nothing ends.
TEST_F(CompanyOpeningTest, AHoldLongerThanTheWaitAtTheStartIsToldWithTheMenuUp) {
  giveTheStartUpAMend(*open("Sample Farm/CompanyDefault.MDB"));
  Database::setLockWaitLimit(800);
  OtherHold backup(books(), OtherHold::Kind::Reading, 20000, "QvBackup");
  ASSERT_TRUE(backup.held());
  QvMenu* menu = showMenu();
  backup.end();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(ended());
  EXPECT_TRUE(menu->isVisible());
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral(
      "The backup utility (QvBackup) is still reading the company's files (CompanyDefault.MDB "
      "of Sample Farm): the program waited 1 second for it, and nothing was saved.")))
      << messages().at(0).toStdString();
  EXPECT_TRUE(messages().at(0).contains(QStringLiteral("next start")));
  // Nothing is held back from the user: every button works.
  EXPECT_EQ(enabledButtons(*menu).size(), 24u);
  EXPECT_EQ(count("Select Count(*) From Entities Where Entity = ' '"), 1);
}

TEST_F(CompanyOpeningTest, DamagedBooksAreToldAtTheOpeningAndNoSaveIsWrittenIntoThem) {
  const struct {
    Damage how;
    const char* name;
    const char* told;
  } cases[] = {
      {Damage::GarbagePage, "a page of garbage",
       "The file CompanyDefault.MDB of Sample Farm is damaged (the database engine reports: "},
      {Damage::CutLastPage, "the last page cut short",
       "The file CompanyDefault.MDB of Sample Farm is damaged (the database engine reports: "},
      {Damage::Foreign, "no database",
       "The file CompanyDefault.MDB of Sample Farm is not a database of this program, or is "
       "damaged beyond reading."},
  };
  // The books as they ship, a year of postings in them: the cut last page holds rows.
  const std::string whole = fileBytes((programDir() / "Sample Farm/2CompanyDefault.MDB").string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screens::reset();
    prompter_.clear();
    qv::shell::CompanyOpening::forget();
    std::ofstream(books(), std::ios::binary | std::ios::trunc) << whole;
    damage(books(), c.how);
    const std::string damaged = fileBytes(books());

    QvMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_TRUE(messages().at(0).startsWith(QString::fromUtf8(c.told)))
        << messages().at(0).toStdString();
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("Repair and Compact Databases")));
    EXPECT_EQ(enabledButtons(*menu), (std::set<QString>{"Command6", "Command8", "Command10"}));

    // A save into the books, as any screen would make it, is refused with the same words.
    try {
      auto db = Database::open(books());
      qv::db::TransactionGuard guard(*db);
      db->execute("Insert Into Entities (Entity) Values ('Smith')");
      guard.commit();
      ADD_FAILURE() << "saved";
    } catch (const qv::db::DbError& e) {
      EXPECT_EQ(e.number(), qv::db::err::NotADatabase);
      EXPECT_EQ(QString::fromStdString(e.description()), messages().at(0));
    }
    EXPECT_TRUE(fileBytes(books()) == damaged) << "the books were written";
  }
}

// The root page of a table overwritten with garbage.
void garble(const std::string& path, const char* table) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
  const long long page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  ASSERT_GT(page, 1);
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * 4096);
  f.write(std::string(4096, '\x5a').data(), 4096);
}

// Another database of the company damaged: told when the company opens, not again at every
// load of the menu, and the company's screens stay open to the user (the file alone is refused
// writes). Damaged books are told at every load, since the menu stays closed to them.
TEST_F(CompanyOpeningTest, AnotherDamagedDatabaseIsToldAtTheOpeningAndKeepsNothingElseFromTheUser) {
  const std::string payroll =
      dir_.copyFromProgram("CompanyPayroll.MDB", "Sample Farm/CompanyPayroll.MDB");
  garble(payroll, "Employees");
  using qv::shell::CompanyOpening;
  ASSERT_TRUE(CompanyOpening::opensNow(QStringLiteral("Sample Farm")));
  const CompanyOpening::Outcome opened = CompanyOpening::look(QStringLiteral("Sample Farm"), true);
  ASSERT_EQ(opened.problems.size(), 1) << opened.problems.join('|').toStdString();
  EXPECT_TRUE(opened.problems.at(0).startsWith(
      QStringLiteral("The file CompanyPayroll.MDB of Sample Farm is damaged")));
  EXPECT_FALSE(opened.refused);
  EXPECT_FALSE(CompanyOpening::opensNow(QStringLiteral("Sample Farm")));
  EXPECT_TRUE(CompanyOpening::look(QStringLiteral("Sample Farm"), false).problems.isEmpty());
  EXPECT_THROW(Database::open(payroll)->execute("Delete * From Employees"), qv::db::DbError);

  garble(books(), "Group");
  CompanyOpening::forget();
  ASSERT_TRUE(CompanyOpening::opensNow(QStringLiteral("Sample Farm")));
  EXPECT_TRUE(CompanyOpening::look(QStringLiteral("Sample Farm"), true).refused);
  const CompanyOpening::Outcome again = CompanyOpening::look(QStringLiteral("Sample Farm"), false);
  EXPECT_TRUE(again.refused);
  EXPECT_EQ(again.problems.size(), 1) << again.problems.join('|').toStdString();
}

// Runs the work in a child process (as another user when this one is root, whom no permission
// stops) and gives back what it wrote.
std::string inAChild(const std::function<std::string()> prepare,
                     const std::function<std::string()>& work) {
  qv::db::FileChecks::stopAll();
  qv::bench::ChildRun run = qv::bench::runInAChild([&] {
    const std::string said = prepare();
    return said.empty() ? work() : said;
  });
  if (!run.started) return "error=pipe";
  if (!WIFEXITED(run.status))
    run.said += "\nerror=the child ended by signal " + std::to_string(run.status);
  return run.said;
}

TEST_F(CompanyOpeningTest, ReadOnlyBooksAreToldInPlainWordsAndTheProgramStaysUp) {
  const fs::path company = dir_.path() / "Sample Farm";
  const std::string folder = company.string();
  auto permissions = [&](fs::perms folderMode, fs::perms booksMode) {
    fs::permissions(dir_.path(), fs::perms::all);
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.is_regular_file()) fs::permissions(e.path(), fs::perms(0666));
    fs::permissions(company, folderMode);
    for (const auto& e : fs::directory_iterator(company))
      fs::permissions(e.path(), fs::perms(0666));
    fs::permissions(books(), booksMode);
  };
  const struct {
    const char* name;
    fs::perms folderMode, booksMode;
    std::function<std::string()> prepare;
    std::string why;
  } cases[] = {
      {"a read-only folder", fs::perms(0555), fs::perms(0666), asAnotherUser,
       "its folder (" + folder + ") is read-only"},
      {"a read-only file", fs::perms(0777), fs::perms(0444), asAnotherUser,
       "the file is read-only"},
      {"a read-only disk", fs::perms(0777), fs::perms(0666),
       [&] { return onAReadOnlyDisk(folder); }, "the disk that holds it is read-only"},
  };
  const std::string whole = fileBytes(books());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    permissions(c.folderMode, c.booksMode);
    const std::map<std::string, std::string> seen = linesOf(inAChild(c.prepare, [&] {
      std::string said;
      QvMenu* menu = showMenu();
      said += "ended=" + std::to_string(ended()) + "\n";
      said += "shown=" + std::to_string(menu && menu->isVisible()) + "\n";
      said += "told=" + std::to_string(messages().size()) + "\n";
      if (!messages().isEmpty()) said += "message=" + oneLine(messages().at(0)) + "\n";
      if (menu) {
        std::string enabled;
        for (const QString& name : enabledButtons(*menu)) enabled += name.toStdString() + " ";
        said += "enabled=" + enabled + "\n";
      }
      try {
        Database::open(books())->execute("Insert Into Entities (Entity) Values ('Smith')");
        said += "saved=1\n";
      } catch (const qv::db::DbError& e) {
        said += "refused=" + oneLine(QString::fromStdString(e.description())) + "\n";
      }
      return said;
    }));
    permissions(fs::perms::all, fs::perms(0666));
    if (seen.count("skip")) {
      std::cout << "[  SKIPPED ] " << c.name << ": " << seen.at("skip") << "\n";
      continue;
    }
    ASSERT_FALSE(seen.count("error")) << seen.at("error");
    EXPECT_EQ(seen.at("ended"), "0");
    EXPECT_EQ(seen.at("shown"), "1");
    EXPECT_EQ(seen.at("told"), "1");
    const std::string told =
        "The program must write to the file CompanyDefault.MDB of Sample "
        "Farm, but " +
        c.why;
    EXPECT_EQ(seen.at("message").rfind(told, 0), 0u) << seen.at("message");
    EXPECT_NE(seen.at("message").find("Make the folder and its files writable, or copy the "
                                      "company to a writable disk"),
              std::string::npos);
    EXPECT_EQ(seen.at("enabled"), "Command10 Command6 Command8 ");
    ASSERT_TRUE(seen.count("refused"));
    EXPECT_EQ(seen.at("refused").rfind(told, 0), 0u) << seen.at("refused");
    EXPECT_TRUE(fileBytes(books()) == whole);
  }
}

}  // namespace
}  // namespace qv::test
