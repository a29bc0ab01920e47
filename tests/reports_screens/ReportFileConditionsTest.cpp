// What a report screen tells of the books' condition: books met damaged while a report reads
// them are named with the remedy, as every other screen names a damaged file; a report screen
// that writes as it opens tells its waits and its refusal as its opening, not as a save.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/WriteLock.h"

namespace qv::test {
namespace {

using qv::db::HoldWait;
using qv::forms::Screens;
using qv::reports::ReportForm;
using qv::reports::TrialBalance;

class ReportFileConditionsTest : public ReportsScreensFixture {
 protected:
  void SetUp() override {
    ReportsScreensFixture::SetUp();
    qv::reports::registerReportsScreens();
    for (int i = 0; i < 20; ++i) post("Receipts", "2026-02-01", "Smith", "Test Sales", 10 + i);
  }
  void TearDown() override {
    qv::db::setHoldWaitObserver({});
    qv::db::FileChecks::stopAll();
    qv::db::FileChecks::forgetAll();
    ReportsScreensFixture::TearDown();
  }
  std::string booksPath() const { return file("Sample Farm/CompanyDefault.MDB"); }
  // The menu up, its start-up and checks over, as the user has it before a report.
  qv::shell::QvMenu& menu() {
    auto& m = Screens::get<qv::shell::QvMenu>();
    if (!m.isVisible()) {
      m.showForm();
      EXPECT_TRUE(qv::db::FileChecks::waitFor({booksPath()}, 60000));
    }
    return m;
  }
  // The financial reports opened from the menu, as the user opens them.
  void openReports() { menu().button(QStringLiteral("Command9"))->click(); }
  void trialBalanceOnDamagedBooks(const std::function<void(long long statementPage)>& damage);
};

// Another connection of the program holding the books so that no other may even read them
// (the system names no other program for it), until let go or the time given has passed.
class ExclusiveHold {
 public:
  ExclusiveHold(const std::string& path, int holdMs) {
    sqlite3_open(path.c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    letGo_ = std::thread([this, holdMs] {
      std::unique_lock<std::mutex> lock(mutex_);
      go_.wait_for(lock, std::chrono::milliseconds(holdMs), [this] { return goNow_; });
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    });
  }
  ~ExclusiveHold() {
    letGo();
    letGo_.join();
    sqlite3_close(db_);
  }
  bool held() const { return held_; }
  // Lets the hold go now (from inside a wait on it too).
  void letGo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      goNow_ = true;
    }
    go_.notify_one();
  }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
  std::mutex mutex_;
  std::condition_variable go_;
  bool goNow_ = false;
  std::thread letGo_;
};

// The ledger damaged under the trial balance, once its screen is open (by `damage`, given the
// page of the ledger's statement index, which the run reads its postings by): the run names the
// file and the remedy.
void ReportFileConditionsTest::trialBalanceOnDamagedBooks(
    const std::function<void(long long statementPage)>& damage) {
  const long long statement =
      books->openRecordset("SELECT rootpage FROM sqlite_master WHERE name = 'Details_Statement'")
          ->field(0)
          .toInt();
  ASSERT_GT(statement, 1);
  books.reset();
  openReports();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  auto* f = Screens::find<ReportForm>();
  ASSERT_NE(f, nullptr);
  f->reportOptions[15]->click();
  auto* tb = Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  damage(statement);
  tb->generalButton->click();
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
  const QString told = messages().at(0);
  EXPECT_TRUE(
      told.startsWith(QStringLiteral("The file CompanyDefault.MDB of Sample Farm is damaged")))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Repair and Compact"))) << told.toStdString();
  EXPECT_TRUE(sink.requests.empty());
}

TEST_F(ReportFileConditionsTest, BooksDamagedUnderTheTrialBalanceAreNamedWithTheRemedy) {
  trialBalanceOnDamagedBooks([&](long long page) { garblePage(booksPath(), page); });
}

TEST_F(ReportFileConditionsTest, BooksCutToHalfUnderTheTrialBalanceAreNamedWithTheRemedy) {
  trialBalanceOnDamagedBooks([&](long long) {
    std::filesystem::resize_file(booksPath(), std::filesystem::file_size(booksPath()) / 2);
  });
}

// The report screen writes its period as it opens: refused after another program's hold, it
// says that it could not open.
TEST_F(ReportFileConditionsTest, TheReportScreenRefusedAsItOpensSaysItCouldNotOpen) {
  books.reset();
  menu();
  {
    WriteLock lock(booksPath());
    ASSERT_TRUE(lock.held());
    openReports();
  }
  EXPECT_FALSE(ended());
  EXPECT_EQ(messages(), QStringList{QString::fromStdString(
                            WriteLock::openingRefusal("CompanyDefault.MDB of Sample Farm"))});
  EXPECT_EQ(Screens::find<ReportForm>(), nullptr);
  EXPECT_TRUE(menu().isVisible());
}

// The report screen opened while the opening's check of the books goes on waits for the check,
// and says that the screen opens when it has finished.
TEST_F(ReportFileConditionsTest, TheReportScreenOpenedDuringTheChecksTellsItsWaitAsItsOpening) {
  books.reset();
  const std::string checking =
      "The program is checking the company's files (CompanyDefault.MDB of Sample Farm) for "
      "damage.\rThe screen opens when the check has finished and has found the file whole; "
      "should it find damage, you are told what is wrong.";
  std::vector<std::string> texts;
  const auto thread = std::this_thread::get_id();
  ExclusiveHold* hold = nullptr;
  qv::db::setHoldWaitObserver([&](const HoldWait& w) {
    if (std::this_thread::get_id() == thread && w.phase == HoldWait::Phase::Begins) {
      texts.push_back(w.text);
      // Let go once the opening's wait is told, however late a loaded machine got there.
      if (w.text == checking && hold) hold->letGo();
    }
  });
  menu();
  ExclusiveHold held(booksPath(), 20000);
  ASSERT_TRUE(held.held());
  hold = &held;
  qv::db::FileChecks::start({booksPath()});
  openReports();
  hold = nullptr;
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  ASSERT_NE(Screens::find<ReportForm>(), nullptr);
  ASSERT_FALSE(texts.empty());
  for (const std::string& text : texts)
    EXPECT_EQ(text.find("Your work will be saved"), std::string::npos) << text;
  EXPECT_NE(std::find(texts.begin(), texts.end(), checking), texts.end()) << texts.front();
}

}  // namespace
}  // namespace qv::test
