// After every message and question of the backup utility, the window that asked is the active
// one again with the focus where it was, whatever the window system did with the activation as
// the box went (a display without a window manager gives it to no window). The program's own
// message boxes are shown and answered here, not the scripted prompter's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <functional>

#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "support/backup/BackupFolders.h"
#include "support/qt/BoxAnswerer.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::forms::Form;
using qv::forms::ListBox;
using qv::forms::Screens;

class BackupFocusComesBackTest : public BackupFolders {
 protected:
  void SetUp() override {
    BackupFolders::SetUp();
    qv::forms::Prompter::install(nullptr);  // the program's own boxes
  }
  void TearDown() override {
    Screens::reset();
    processDeletes();
    qv::forms::Prompter::install(nullptr);
    BackupFolders::TearDown();
  }
  static void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(BackupFocusComesBackTest, TheWindowThatAskedTakesTheFocusBack) {
  QWidget elsewhere;
  elsewhere.show();
  struct Case {
    const char* what;
    // Opens the screen and puts the focus where the user has it; gives the window and the
    // widget the focus is on.
    std::function<std::pair<Form*, QWidget*>()> open;
    // What the user does that brings the boxes, by the keys.
    std::function<void()> ask;
    int boxes;               // how many come
    const char* focusAfter;  // the control the keys leave the focus on
  };
  const QString media = mediaPath();
  // The screen shown, the backup location typed and the focus on `focus`.
  const auto screen = [media](auto* form, const char* location, const char* focus) {
    form->showForm();
    if (location) form->template findChild<QLineEdit*>(location)->setText(media);
    return std::pair<Form*, QWidget*>{form, form->template findChild<QWidget*>(focus)};
  };
  const auto copy = [screen] {
    return screen(&Screens::get<qv::backup::CompanyCopy>(), "tSelectedDrive", "List1");
  };
  const auto archive = [screen] {
    return screen(&Screens::get<qv::backup::QvBackup>(), "tArchiveFolder", "List1");
  };
  const auto repair = [screen](const char* focus) {
    return
        [screen, focus] { return screen(&Screens::get<qv::backup::RepairDB>(), nullptr, focus); };
  };
  const auto keys = [](std::initializer_list<std::pair<int, Qt::KeyboardModifiers>> pressed) {
    return [pressed] {
      for (const auto& [key, modifiers] : pressed) pressKey(key, modifiers);
    };
  };
  constexpr Qt::KeyboardModifiers plain = Qt::NoModifier;
  constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
  const Case cases[] = {
      // The question, then what was done.
      {"Backup and Restore: a company backed up", archive,
       keys({{Qt::Key_End, plain}, {Qt::Key_Return, plain}}), 2, "tArchiveFolder"},
      {"Backup and Restore: the company restored", archive, keys({{Qt::Key_R, alt}}), 2, "List1"},
      {"Backup and Restore: the settings backed up", archive, keys({{Qt::Key_P, alt}}), 2, "List1"},
      {"Backup and Restore: a folder browsed for", archive, keys({{Qt::Key_B, alt}}), 1, "List1"},
      {"Backup and Restore: a backup first, before the repair", archive, keys({{Qt::Key_E, alt}}),
       1, "List1"},
      {"Company Copy: a company copied", copy,
       keys({{Qt::Key_End, plain}, {Qt::Key_Return, plain}}), 2, "List2"},
      {"Company Copy: the company copied back",
       [copy] {
         auto shown = copy();
         return std::pair<Form*, QWidget*>{shown.first, shown.first->findChild<QWidget*>("List2")};
       },
       keys({{Qt::Key_Home, plain}, {Qt::Key_Return, plain}}), 2, "List3"},
      {"Company Copy: a backup first, before the repair", copy, keys({{Qt::Key_R, alt}}), 1,
       "List1"},
      // What was done.
      {"Repair and Compact: the company chosen", repair("List1"),
       keys({{Qt::Key_End, plain}, {Qt::Key_Return, plain}, {Qt::Key_S, alt}}), 1, "List1"},
      // The question, then what was done.
      {"Repair and Compact: the default accounts", repair("List1"), keys({{Qt::Key_D, alt}}), 2,
       "List1"},
      // No company chosen.
      {"Repair and Compact: no company chosen", repair("Command1"), keys({{Qt::Key_S, alt}}), 1,
       "Command1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [form, start] = c.open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(activate(form));
    start->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == start; }));
    {
      // Yes to a question, Cancel to a folder asked for.
      const BoxAnswerer answerer(elsewhere, QMessageBox::Yes, BoxAnswerer::OtherDialogs::Cancelled);
      c.ask();
      ASSERT_EQ(answerer.texts.size(), c.boxes) << answerer.texts.join(" | ").toStdString();
    }
    EXPECT_TRUE(waitFor([&] {
      return QApplication::activeWindow() == form && QApplication::focusWidget() &&
             QApplication::focusWidget()->objectName() == QLatin1String(c.focusAfter);
    })) << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                         : "none")
        << " focus: "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                        : "none");
    Screens::reset();
    processDeletes();
  }
}

}  // namespace
}  // namespace qv::test
