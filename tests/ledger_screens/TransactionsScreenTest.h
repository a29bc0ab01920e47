/*
 * Drives the Transactions screen through its own controls: they are looked up by object name,
 * filled and clicked, and signals that a program's change does not send are emitted by hand. What
 * was saved is then read back from the books with count(). enterReceipt() joins the helpers in the
 * order an entry needs: tab, Add, header, line, Update.
 */
#pragma once

// The Transactions screen on the sample company with an empty ledger, shared by the screen's
// tests and those of its distribution lines.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include "ledger/GridLayout.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {

class TransactionsScreenTest : public EmptyLedgerTest {
 protected:
  // A name that fits no child of type W is reported and null is returned; EXPECT is used because
  // ASSERT can only stand in a function that returns nothing.
  template <class W>
  W* control(const char* name) {
    auto* w = screen().findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void type(const char* name, const QString& text) {
    control<qv::forms::TextBox>(name)->setText(text);
  }
  void click(const char* name) { control<QPushButton>(name)->click(); }
  // Keeps one row below the line written: for row 1 in a grid of two rows, 2 <= 2 holds and the
  // grid grows to three. Enterprise and group get one space.
  void setLine(int row, const QString& entity, const QString& account, const QString& amount) {
    auto* grid = control<qv::forms::FlexGrid>("Grid1");
    if (grid->Rows() <= row + 1) grid->setRows(row + 2);
    grid->setTextMatrix(row, 0, entity);
    grid->setTextMatrix(row, 1, account);
    grid->setTextMatrix(row, 2, QStringLiteral(" "));
    grid->setTextMatrix(row, 3, QStringLiteral(" "));
    grid->setTextMatrix(row, 6, amount);
  }
  void clickCell(int row, int col) {
    auto* grid = control<qv::forms::FlexGrid>("Grid1");
    // Click carries no position, so the cell must be current before it is sent.
    grid->setCell(row, col);
    emit grid->Click();
  }
  void pick(const char* listName, const QString& text) {
    auto* list = control<QListWidget>(listName);
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << listName << " " << text.toStdString();
    // Making an item current sends no itemClicked, hence the emit.
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
  }
  // Chooses the Charge It tab's liability account as a choice in its list does.
  void chooseLiabilityAccount(const QString& name) {
    auto* account = screen().accountCombo;
    const int index = account->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    account->setCurrentIndex(index);
    emit account->activated(index);
  }
  static QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  long count(const std::string& sql, const std::vector<qv::db::Value>& params = {}) {
    return qv::db::testing::rowCount(*books(), sql, params);
  }
  // Enters a receipt of the amount against Partnership / Shares and saves it.
  void enterReceipt(const QString& amount) {
    screen().tabStrip->setTab(Tab::Receipts);
    click("RAdd");
    type("Text1", QStringLiteral("3/4/2026"));
    type("TextpAmount", amount);
    type("TextpName", QStringLiteral("Smith"));
    setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), amount);
    click("RUpdate");
  }
};

}  // namespace qv::ledger
