// After a message or a question, the window that asked is the active one again with the focus
// where it was, on screens of both programs, whatever the window system does with the focus as
// the box goes (a display without a window manager gives it to no window). The program's own
// message boxes are shown and answered here, not the scripted prompter's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ProgramWindowsFolder.h"
#include "backup/screens/QvBackup.h"
#include "books/screens/AddAccounts.h"
#include "books/screens/BeginningBalances.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "support/qt/BoxAnswerer.h"
#include "support/qt/Wait.h"

namespace {

using qv::forms::Form;
using qv::forms::Screens;

class FocusComesBackTest : public qv::test::ProgramWindowsFolder {};

TEST_F(FocusComesBackTest, TheWindowThatAskedTakesTheFocusBack) {
  qv::forms::Prompter::install(nullptr);  // the program's own boxes
  QWidget elsewhere;
  elsewhere.show();
  struct Case {
    const char* what;
    // Opens the screen and puts the focus where the user has it; gives the window.
    std::function<Form*()> open;
    // What the user does that brings the box.
    std::function<void(QWidget* focus)> ask;
  };
  const Case cases[] = {
      {"QvBackup: No to the backup question",
       [] {
         auto& b = Screens::get<qv::backup::QvBackup>();
         b.showForm();
         return static_cast<Form*>(&b);
       },
       [](QWidget* focus) {
         auto* list = qobject_cast<qv::forms::ListBox*>(focus);
         ASSERT_NE(list, nullptr);
         ASSERT_GT(list->ListCount(), 0);
         QTest::keyClick(list, Qt::Key_Home);
         QTest::keyClick(list, Qt::Key_Return);
       }},
      {"QvAcct: Add Accounts' Add Entity",
       [] {
         click(mainMenu(), "Command2");
         return static_cast<Form*>(Screens::find<qv::books::AddAccounts>());
       },
       [](QWidget*) {}},
      {"QvAcct: Beginning Balances' refusal",
       [] {
         click(mainMenu(), "Command7");
         auto* s = Screens::find<qv::books::BeginningBalances>();
         if (s) {
           s->entityCombo->setText("Farm");
           s->accountCombo->setText("Business Mach & Equip");
         }
         return static_cast<Form*>(s);
       },
       [](QWidget* focus) {
         QTest::keyClicks(focus, "abc");
         QTest::keyClick(focus, Qt::Key_Tab);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form* form = c.open();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, qv::test::kWaitLimitMs));
    QWidget* start = nullptr;
    if (auto* b = qobject_cast<qv::backup::QvBackup*>(form))
      start = b->findChild<QWidget*>("List1");
    else if (auto* a = qobject_cast<qv::books::AddAccounts*>(form))
      start = a->findChild<QWidget*>("cAddEntity");
    else if (auto* s = qobject_cast<qv::books::BeginningBalances*>(form))
      start = s->depreciationBox;
    ASSERT_NE(start, nullptr);
    start->setFocus();
    ASSERT_TRUE(qv::test::waitFor([&] { return QApplication::focusWidget() == start; }));
    QWidget* expected = nullptr;
    {
      // No to a question.
      const qv::test::BoxAnswerer answerer(elsewhere, QMessageBox::No);
      c.ask(start);
      if (auto* button = qobject_cast<QPushButton*>(start)) {
        QTest::keyClick(button, Qt::Key_Space);
      }
      // Where the keys left the focus on the screen while the box was open.
      expected = form->focusWidget();
      ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(" | ").toStdString();
    }
    EXPECT_TRUE(qv::test::waitFor([&] {
      return QApplication::activeWindow() == form && QApplication::focusWidget() == expected;
    })) << "active: "
        << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName())
                                         : "none");
    Screens::reset();
    qv::test::processDeletes();
  }
  qv::forms::Prompter::install(&prompter_);
}

}  // namespace
