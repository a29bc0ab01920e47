// Every window of the two menus, of the invoicing menu and of the backup utility, opened as a
// user opens it: every button in sight has an access key, no two of its controls share one, and
// Tab reaches every enabled control the user types into or chooses with; Alt+X is Exit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ProgramWindowsFolder.h"
#include "app/QvAcct/ProgramScreens.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "support/qt/AccessKeys.h"
#include "support/qt/TabReach.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Form;
using qv::forms::Screens;
using qv::test::processDeletes;

class KeyboardReachTest : public qv::test::ProgramWindowsFolder {
 protected:
  // Each window shown now, made the active one in turn, checked. Returns how many were shown.
  int checkShownWindows(const std::string& route) {
    std::vector<Form*> shown;
    for (Form* form : Screens::loaded())
      if (form->isVisible()) shown.push_back(form);
    for (Form* form : shown) {
      const std::string name = form->metaObject()->className();
      if (!checked_.insert(name).second) continue;
      SCOPED_TRACE(route + ": " + name);
      const QStringList shared = qv::test::sharedAccessKeys(*form);
      EXPECT_TRUE(shared.isEmpty()) << "shared access keys: " << shared.join("; ").toStdString();
      const QStringList keyless = qv::test::buttonsWithoutAccessKey(*form);
      EXPECT_TRUE(keyless.isEmpty())
          << "buttons without an access key: " << keyless.join("; ").toStdString();
      const QStringList exits = qv::test::exitsWithoutAltX(*form);
      EXPECT_TRUE(exits.isEmpty())
          << "Exit not pressed by Alt+X: " << exits.join("; ").toStdString();
      form->activateWindow();
      if (!QTest::qWaitForWindowActive(form, qv::test::kWaitLimitMs)) {
        ADD_FAILURE() << "the window does not become active";
        continue;
      }
      const QStringList missed = qv::test::inputControlsNotReachedByTab(*form);
      EXPECT_TRUE(missed.isEmpty()) << "not reached by Tab: " << missed.join("; ").toStdString();
      const QStringList outOfOrder = qv::test::tabStopsOutOfOrder(*form);
      EXPECT_TRUE(outOfOrder.isEmpty())
          << "Tab out of reading order: " << outOfOrder.join("; ").toStdString();
    }
    return static_cast<int>(shown.size());
  }
  // Opens a way to windows, checks what it shows, and starts afresh.
  int check(const std::string& route, const std::function<void()>& open) {
    prompter_.clear();
    try {
      open();
    } catch (const qv::forms::ProgramEnded&) {
      ADD_FAILURE() << route << " ended the program";
    }
    const int shown = checkShownWindows(route);
    Screens::reset();
    processDeletes();
    return shown;
  }

  std::set<std::string> checked_;
};

TEST_F(KeyboardReachTest, TheMainMenusWindows) {
  check("main menu", [] { mainMenu(); });
  int opened = 0;
  // With the windows the entry screen's tabs open.
  for (const Route& route : mainMenuRoutes()) opened += check(route.name, route.open);
  EXPECT_GE(opened, 20);
  EXPECT_GE(checked_.size(), 25u);
}

TEST_F(KeyboardReachTest, ThePayrollMenusWindows) {
  check("payroll menu", [] { payrollMenu(); });
  int opened = 0;
  for (const Route& route : payrollMenuRoutes()) opened += check(route.name, route.open);
  EXPECT_GE(opened, 14);
  EXPECT_GE(checked_.size(), 15u);
}

TEST_F(KeyboardReachTest, TheInvoicingMenusAndTheBackupUtilitysWindows) {
  check("invoicing menu", [] { invoiceMenu(); });
  for (const Route& route : invoicingMenuRoutes()) check(route.name, route.open);
  for (const Route& route : backupUtilityRoutes()) check(route.name, route.open);
  EXPECT_GE(checked_.size(), 10u);
}

}  // namespace
