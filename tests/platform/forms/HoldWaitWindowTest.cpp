// A save that meets another program's hold on its file, as the user meets it: a short hold
// (the backup utility's copy of the company) is waited out with the wait window up, saying what
// the program waits for, and the save is made; a hold longer than the program waits refuses the
// save with words that name what holds the file and what to do, the entry left on the screen.
// While the save waits, none of the program's own handlers runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <string>
#include <vector>

#include "platform/basic/DialogOpening.h"
#include "platform/db/Database.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "support/OtherHold.h"
#include "support/TempDir.h"

namespace qv::forms {
namespace {

using qv::db::Database;
using qv::db::HoldWait;
using qv::db::Value;
using qv::test::OtherHold;

// An entry screen whose Update saves the name typed as a new entity, in one transaction, as the
// program's screens save.
class EntityEntry : public Form {
 public:
  explicit EntityEntry(std::string books) : books_(std::move(books)) {
    name = makeControl<TextBox>(this, "TextpName");
    save = makeControl<QPushButton>(this, "RUpdate", "&Update");
    connect(save, &QPushButton::clicked, this, [this] {
      auto db = Database::open(books_);
      qv::db::TransactionGuard guard(*db);
      db->execute("Insert Into Entities (Entity) Values (?)", {Value(name->text().toStdString())});
      guard.commit();
      name->setText(QString());
    });
  }
  TextBox* name;
  QPushButton* save;

 private:
  std::string books_;
};

// What the wait window showed, seen from the layer's side of each wait.
struct Seen {
  std::vector<HoldWait::Phase> phases;
  std::string text;  // as the wait began
  long long beganAfterMs =
      -1;             // how long it had waited when it was told, as the program measures it
  QString shownText;  // in the window while the wait went on
  bool shownWhileWaiting = false;  // the window up at every step of the wait
  bool queuedCallRan = false;      // a queued call of the program's ran inside the wait
};

class HoldWaitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Acme/CompanyDefault.MDB");
    qv::db::setHoldWaitObserver([this](const HoldWait& wait) {
      showHoldWait(wait);
      seen_.phases.push_back(wait.phase);
      if (wait.phase == HoldWait::Phase::Begins) {
        seen_.text = wait.text;
        seen_.beganAfterMs = wait.waitedMs;
        seen_.shownWhileWaiting = true;
      }
      if (wait.phase == HoldWait::Phase::Ends) return;
      MsgForm* window = holdWaitWindow();
      seen_.shownWhileWaiting = seen_.shownWhileWaiting && window && window->isVisible();
      if (window) seen_.shownText = window->messageLabel->text();
      seen_.queuedCallRan = seen_.queuedCallRan || queuedRan_;
      if (wait.phase == HoldWait::Phase::GoesOn && letGoOnceGoingOn_) letGoOnceGoingOn_->letGo();
    });
    savedLimit_ = Database::lockWaitLimit();
  }
  void TearDown() override {
    Database::setLockWaitLimit(savedLimit_);
    showHoldWaits();
  }

  long long entities(const std::string& name) {
    auto rs = Database::open(books_)->openRecordset(
        "Select Count(*) From Entities Where Entity = ?", {Value(name)});
    return rs->field(0).toInt();
  }
  bool told(HoldWait::Phase phase) const {
    for (HoldWait::Phase p : seen_.phases)
      if (p == phase) return true;
    return false;
  }
  // A call of the program's own, queued before the click: it must wait for the event loop.
  void queueACall() {
    QMetaObject::invokeMethod(
        qApp, [this] { queuedRan_ = true; }, Qt::QueuedConnection);
  }

  qv::test::TempDir dir_;
  std::string books_;
  ScriptedPrompter prompter_;
  ScopedPrompter scoped_{prompter_};
  Seen seen_;
  bool queuedRan_ = false;
  int savedLimit_ = 0;
  // A hold let go once the wait on it has been told and has gone on, however late a loaded
  // machine got there.
  OtherHold* letGoOnceGoingOn_ = nullptr;
};

TEST_F(HoldWaitWindowTest, ASaveDuringTheBackupsShortReadWaitsWithTheWindowUpAndIsMade) {
  EntityEntry screen(books_);
  screen.show();
  screen.name->setText(QStringLiteral("Smith Farms"));
  OtherHold backup(books_, OtherHold::Kind::Reading, 20000, "QvBackup");
  ASSERT_TRUE(backup.held());
  letGoOnceGoingOn_ = &backup;
  queueACall();
  screen.save->click();
  letGoOnceGoingOn_ = nullptr;

  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(entities("Smith Farms"), 1);
  EXPECT_EQ(seen_.text,
            "The backup utility (QvBackup) is reading the company's files (CompanyDefault.MDB of "
            "Acme).\rYour work will be saved when it has finished.");
  EXPECT_TRUE(told(HoldWait::Phase::GoesOn));
  EXPECT_TRUE(told(HoldWait::Phase::Ends));
  EXPECT_TRUE(seen_.shownWhileWaiting);
  EXPECT_EQ(seen_.shownText,
            QStringLiteral("The backup utility (QvBackup) is reading the company's files "
                           "(CompanyDefault.MDB of Acme).\nYour work will be saved when it has "
                           "finished."));
  // The window painted itself without the event loop: the call queued before the click ran
  // after it, not inside the save.
  EXPECT_FALSE(seen_.queuedCallRan);
  EXPECT_EQ(holdWaitWindow(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(queuedRan_);
}

// A wait is told once it has lasted a moment as the program measures it; a hold of 50 ms is
// over before that and is waited out without a word. On a loaded machine the other program or
// the save may be late to run, the wait lasts longer, and the program rightly tells it: the save
// is made again until one click, its wait inside it, was over within that moment (the click's
// own time bounds the wait's), and that save told nothing. A wait told is told only after the
// moment, whatever the load.
TEST_F(HoldWaitWindowTest, AMomentsHoldIsWaitedOutWithoutAWord) {
  using Clock = std::chrono::steady_clock;
  EntityEntry screen(books_);
  const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
  bool inAMoment = false;
  int saves = 0;
  while (!inAMoment && Clock::now() < until) {
    ++saves;
    SCOPED_TRACE(saves);
    seen_ = {};
    const QString name = QStringLiteral("Jones %1").arg(saves);
    screen.name->setText(name);
    OtherHold other(books_, OtherHold::Kind::Writing, 50, "QvAcct");
    ASSERT_TRUE(other.held());
    const Clock::time_point clicked = Clock::now();
    screen.save->click();
    inAMoment = Clock::now() - clicked < std::chrono::milliseconds(qv::db::kHoldWaitToldAfterMs);
    other.end();
    ASSERT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    ASSERT_EQ(entities(name.toStdString()), 1);
    if (told(HoldWait::Phase::Begins)) {
      EXPECT_GE(seen_.beganAfterMs, qv::db::kHoldWaitToldAfterMs) << "told before the moment";
    }
    if (inAMoment) {
      EXPECT_TRUE(seen_.phases.empty()) << "a moment's wait was told";
    }
  }
  EXPECT_TRUE(inAMoment) << "no save of " << saves << " was over within a moment";
}

// Held longer than the program waits (made short here): the save is refused, told in words that
// name what holds the file and what to do, never as a run-time error; the entry stays.
TEST_F(HoldWaitWindowTest, AHoldLongerThanTheWaitRefusesTheSaveNamingWhatHoldsTheFile) {
  const struct {
    OtherHold::Kind kind;
    const char* program;
    const char* holder;
  } cases[] = {
      {OtherHold::Kind::Reading, "QvBackup", "The backup utility (QvBackup) is still reading"},
      {OtherHold::Kind::Writing, "QvAcct",
       "Another window of the program (QvAcct) is still saving into"},
      {OtherHold::Kind::Reading, "sqlite3", "Another program (sqlite3) is still reading"},
  };
  Database::setLockWaitLimit(1000);
  EntityEntry screen(books_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    prompter_.clear();
    seen_ = {};
    screen.name->setText(QStringLiteral("Brown"));
    OtherHold other(books_, c.kind, 20000, c.program);
    ASSERT_TRUE(other.held());
    screen.save->click();
    other.end();
    EXPECT_EQ(prompter_.texts(),
              QStringList{QString::fromUtf8(c.holder) +
                          QStringLiteral(" the company's files (CompanyDefault.MDB of Acme): the "
                                         "program waited 1 second for it, and nothing was "
                                         "saved.\rWait until it has finished, then save again.")});
    EXPECT_EQ(screen.name->text(), QStringLiteral("Brown"));
    EXPECT_EQ(entities("Brown"), 0);
    EXPECT_TRUE(told(HoldWait::Phase::Begins));
    EXPECT_TRUE(told(HoldWait::Phase::Ends));
    EXPECT_EQ(holdWaitWindow(), nullptr);
  }
  // Once the hold is gone the same click saves.
  prompter_.clear();
  screen.save->click();
  EXPECT_TRUE(prompter_.texts().isEmpty());
  EXPECT_EQ(entities("Brown"), 1);
}

// A wait that is over while a dialog asks the user something (the window stepped aside for it)
// leaves no wait window behind once the dialog is answered; one still going on comes back.
TEST(HoldWaitWindowAside, AWaitOverWhileADialogAsksDoesNotComeBack) {
  HoldWait wait;
  wait.text = "Waiting for the backup utility";
  for (const bool over : {true, false}) {
    SCOPED_TRACE(over ? "over" : "going on");
    wait.phase = HoldWait::Phase::Begins;
    showHoldWait(wait);
    MsgForm* form = holdWaitWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    {
      qv::basic::DialogOpening asking;
      EXPECT_FALSE(form->isVisible());
      if (over) {
        wait.phase = HoldWait::Phase::Ends;
        showHoldWait(wait);
      }
    }
    EXPECT_EQ(form->isVisible(), !over);
    wait.phase = HoldWait::Phase::Ends;
    showHoldWait(wait);
    EXPECT_FALSE(form->isVisible());
  }
}

}  // namespace
}  // namespace qv::forms
