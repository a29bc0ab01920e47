#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "ledger/CapitalPages.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/LedgerScreens.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "support/DatabaseTestSupport.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// The capital screen's tests: the working program folder with the sample ledger emptied, the
// ledger screens registered and a note payable to borrow on; what they read of the books; and a
// distribution line entered cell by cell. How the screen is opened and how a cell, a list item
// or an editor is worked (by the user's hand or by the screen's events) is each test's own.
class CapitalScreenFixture : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    qv::ledger::registerLedgerScreens();
    books()->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
        "VALUES ('Liabilities', 'Note Payable', 'Non-Taxable', 'Liability', 'CR', 'Liab', True)");
  }

  qv::ledger::CapitalPurchases& screen() {
    return qv::forms::Screens::get<qv::ledger::CapitalPurchases>();
  }
  std::shared_ptr<qv::db::Database> books() { return open("Sample Farm/CompanyDefault.MDB"); }
  long count(const std::string& sql, const std::vector<qv::db::Value>& params = {}) {
    return qv::db::testing::rowCount(*books(), sql, params);
  }
  qv::db::Value value(const std::string& sql, const std::vector<qv::db::Value>& params = {}) {
    auto rs = books()->openRecordset(sql, params);
    return rs->EOF() ? qv::db::Value() : rs->field(0);
  }
  long lastCapital() {
    return static_cast<long>(value("Select Top 1 [Transaction] from SortedCapitalDetails").toInt());
  }

  // The ways of working the grid and its lists and editors.
  virtual void clickCell(int row, int col) = 0;
  virtual void pick(QListWidget* list, const QString& text) = 0;
  virtual void enterUnits(const QString& units) = 0;
  virtual void enterAmount(const QString& amount) = 0;

  // One line of the current page: entity, account, group (an existing one, or a new one added
  // with the unit "EA"), units and amount.
  void enterLine(int row, const char* entity, const char* account, const char* group,
                 const QString& units, const QString& amount) {
    namespace c = qv::ledger::capital;
    auto& s = screen();
    clickCell(row, c::Entity);
    pick(s.entityList, QString::fromUtf8(entity));
    clickCell(row, c::Account);
    pick(s.accountList, QString::fromUtf8(account));
    if (group) {
      clickCell(row, c::Group);
      if (s.groupList->findItems(QString::fromUtf8(group), Qt::MatchExactly).isEmpty()) {
        prompter_.queueText(QString::fromUtf8(group));
        prompter_.queueText(QStringLiteral("EA"));
        pick(s.groupList, QStringLiteral("ADD NEW GROUP"));
      } else {
        pick(s.groupList, QString::fromUtf8(group));
      }
    }
    clickCell(row, c::Units);
    enterUnits(units);
    clickCell(row, c::Amount);
    enterAmount(amount);
  }
};

}  // namespace qv::test
