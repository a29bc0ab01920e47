/*
 * Makes handlers, event filters and event code throw, and checks what reaches the user. The
 * failures are set off by button clicks, an emitted lostFocus, key presses or a direct call to
 * runGuarded, and the messages are read back from a ScriptedPrompter. Some errors are told with a
 * run-time error number before their text, others in their own words alone, and the exception that
 * ends the program is let through. The last test checks the numbering by itself, calling failureOf
 * without any prompter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/NumericFieldFormat.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"

using namespace qv::forms;

namespace {

const QString kDuplicate = QStringLiteral(
    "The changes you requested to the table were not successful because they would create "
    "duplicate values in the index, primary key, or relationship.");

// A screen whose handlers fail as a save into the books fails on a duplicate key.
class FailingScreen : public Form {
 public:
  FailingScreen() {
    save = makeControl<QPushButton>(this, "RUpdate", "&Update");
    quit = makeControl<QPushButton>(this, "cExit", "E&xit");
    name = makeControl<TextBox>(this, "TextpName");
    connect(save, &QPushButton::clicked, this, [this] {
      // Counted before the throw, so a failed attempt still shows in the total.
      ++saves;
      throw qv::db::DbError(qv::db::err::DuplicateKey, kDuplicate.toStdString());
    });
    connect(quit, &QPushButton::clicked, this, [] { endProgram(); });
    connect(name, &TextBox::lostFocus, this,
            [] { throw std::out_of_range("Invalid property value"); });
  }
  QPushButton* save;
  QPushButton* quit;
  TextBox* name;
  int saves = 0;
};

// A control whose own event code fails.
class FailingKeys : public QLineEdit {
 protected:
  void keyPressEvent(QKeyEvent*) override { throw std::overflow_error("Overflow"); }
};

// The member order matters: scoped_ takes a reference to prompter_, so prompter_ must be built
// first and destroyed last.
class HandlerGuardTest : public ::testing::Test {
 protected:
  ScriptedPrompter prompter_;
  ScopedPrompter scoped_{prompter_};
};

// Built from kDuplicate during static initialization, so it must stay below it in this file. The
// number and the description are parted by two carriage returns.
const QString kLocked = QStringLiteral("Run-time error '3022':\r\r") + kDuplicate;

}  // namespace

TEST_F(HandlerGuardTest, ButtonErrorIsToldAndTheScreenGoesOn) {
  FailingScreen screen;
  screen.name->setText(QStringLiteral("Smith"));
  // click() is a direct call with no event delivered, so the error has to be caught before it gets
  // back out of click().
  EXPECT_NO_THROW(screen.save->click());
  ASSERT_EQ(prompter_.texts(), QStringList{kLocked});
  // The entry is on the screen and the button works again.
  EXPECT_EQ(screen.name->text(), QStringLiteral("Smith"));
  EXPECT_NO_THROW(screen.save->click());
  // Two attempts and two messages show that the first failure left the handler connected.
  EXPECT_EQ(screen.saves, 2);
  EXPECT_EQ(prompter_.texts().size(), 2);
}

TEST_F(HandlerGuardTest, FilesTheBackupUtilityIsWorkingOnAreToldInTheLayersWordsAlone) {
  const QString said = QStringLiteral(
      "The backup utility (QvBackup) is working on the files of /p/Acme (a restore, a compaction "
      "or a repair).  Nothing was read or saved.  Wait until it has finished, then try again.");
  // runGuarded returns false when its body fails. This text comes without the number that a
  // duplicate key gets.
  EXPECT_FALSE(
      runGuarded([&] { throw qv::db::DbError(qv::db::err::HeldByBackup, said.toStdString()); }));
  EXPECT_EQ(prompter_.texts(), QStringList{said});
}

// A file another program holds too long, a damaged or foreign one and a read-only one: the
// layer's words tell which file and what to do, and they are told as they stand.
TEST_F(HandlerGuardTest, AFilesConditionIsToldInTheLayersWordsAlone) {
  const struct {
    int number;
    const char* said;
  } conditions[] = {
      {qv::db::err::Locked,
       "The backup utility (QvBackup) is still reading the company's files (CompanyDefault.MDB "
       "of Acme): the program waited 30 seconds for it, and nothing was saved.\rWait until it "
       "has finished, then save again."},
      {qv::db::err::FileInUse, "Another window of the program (QvAcct) is still saving into ..."},
      {qv::db::err::NotADatabase, "The file CompanyDefault.MDB of Acme is damaged ..."},
      {qv::db::err::ReadOnly, "The program must write to the file CompanyDefault.MDB of Acme ..."},
  };
  for (const auto& c : conditions) {
    // texts() gathers messages across calls, so each round starts from an empty list.
    prompter_.clear();
    EXPECT_FALSE(runGuarded([&] { throw qv::db::DbError(c.number, c.said); }));
    EXPECT_EQ(prompter_.texts(), QStringList{QString::fromUtf8(c.said)});
  }
  // A failure already told ends the handler with nothing more said.
  prompter_.clear();
  EXPECT_FALSE(runGuarded([] { throw FailureTold{}; }));
  EXPECT_TRUE(prompter_.texts().isEmpty());
}

TEST_F(HandlerGuardTest, ErrorOfAMouseClickAndOfLeavingABoxIsTold) {
  FailingScreen screen;
  screen.show();
  QTest::mouseClick(screen.save, Qt::LeftButton);
  EXPECT_EQ(prompter_.texts(), QStringList{kLocked});
  emit screen.name->lostFocus();
  // The save's message is already in the list, so only the last one is compared.
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("Run-time error '380':\r\rInvalid property value"));
}

TEST_F(HandlerGuardTest, EndOfTheProgramPassesThrough) {
  EndRecorder recorder;
  FailingScreen screen;
  // ProgramEnded must reach the caller: turned into a message, it would leave the program running.
  EXPECT_THROW(screen.quit->click(), ProgramEnded);
  EXPECT_EQ(recorder.calls(), 1);
  EXPECT_TRUE(prompter_.texts().isEmpty());
}

TEST_F(HandlerGuardTest, HugeAmountLeftInANumberBoxIsToldAndKept) {
  TextBox box;
  NumericFieldSettings settings;
  // Stands in for a figure too large to round. The throw comes before a rounded text exists, so
  // the box keeps 1e308 as typed.
  settings.round = [](const QString&) -> qv::basic::Money { throw qv::db::DbError(6, "Overflow"); };
  NumericFieldFormat::attach(&box, settings);
  box.setText(QStringLiteral("1e308"));
  EXPECT_NO_THROW(emit box.lostFocus());
  EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Run-time error '6':\r\rOverflow")});
  EXPECT_EQ(box.text(), QStringLiteral("1e308"));
}

TEST_F(HandlerGuardTest, EventFilterAndEventCodeErrorsAreTold) {
  QLineEdit watched;
  watchEvents(&watched, [](QEvent* event) -> bool {
    // Throws for the key press alone; other events return false and go on, so exactly one message
    // is expected.
    if (event->type() == QEvent::KeyPress) throw qv::db::DbError(3021, "No current record.");
    return false;
  });
  watched.show();
  QTest::keyClick(&watched, Qt::Key_A);
  EXPECT_EQ(prompter_.texts(),
            QStringList{QStringLiteral("Run-time error '3021':\r\rNo current record.")});
  // The key went on to the box.
  EXPECT_EQ(watched.text(), QStringLiteral("a"));

  // FailingKeys throws from its own event method, with no connected handler or watchEvents filter
  // around it, so this part needs the forms Application as the running instance.
  ASSERT_NE(dynamic_cast<Application*>(QCoreApplication::instance()), nullptr);
  FailingKeys keys;
  keys.show();
  QTest::keyClick(&keys, Qt::Key_B);
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Run-time error '6':\r\rOverflow"));
}

TEST(RunTimeFailure, NumbersOfTheErrorsTheLayerRaises) {
  struct Case {
    std::exception_ptr error;
    int number;
    const char* description;
  };
  // The exception type alone does not settle the number: out_of_range gives 30009 here for
  // "Invalid Row value", but 380 above for "Invalid property value". A DbError keeps its own
  // number, and a thrown int, which carries no text, becomes 51 with a general description.
  const Case cases[] = {
      {std::make_exception_ptr(qv::db::DbError(3163, "The field is too small")), 3163,
       "The field is too small"},
      {std::make_exception_ptr(std::out_of_range("Invalid Row value")), 30009, "Invalid Row value"},
      {std::make_exception_ptr(std::invalid_argument("Division by zero.")), 11,
       "Division by zero."},
      {std::make_exception_ptr(std::bad_alloc()), 7, "Out of memory"},
      {std::make_exception_ptr(42), 51, "Internal error"},
  };
  for (const Case& c : cases) {
    const RunTimeFailure failure = failureOf(c.error);
    EXPECT_EQ(failure.number, c.number) << c.description;
    EXPECT_EQ(failure.description, QString::fromLatin1(c.description));
  }
}
