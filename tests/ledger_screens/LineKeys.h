#pragma once

// A distribution line typed by the keys alone, as the keys-only tests of the entry screens type
// it: each key goes to whatever has the focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <string>

#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/qt/Keys.h"

namespace qv::ledger::line_keys {

// Entity and account typed into their lists, enterprise and group passed by Enter, units and
// weights by Tab: the focus is then in the amount.
inline void typeEntityAndAccount(const QString& entity, const QString& account) {
  using qv::test::pressKey;
  qv::test::typeKeys(entity);
  pressKey(Qt::Key_Return);
  qv::test::typeKeys(account);
  pressKey(Qt::Key_Return);
  pressKey(Qt::Key_Return);  // enterprise
  pressKey(Qt::Key_Return);  // group
  pressKey(Qt::Key_Tab);     // units
  pressKey(Qt::Key_Tab);     // weights
}

// A Transactions line from its first cell: the amount typed over what is proposed (nothing
// typed: the proposal taken) and the comment passed, on to the next line.
inline void typeTransactionsLine(const Transactions& screen, const QString& entity,
                                 const QString& account, const QString& amount) {
  typeEntityAndAccount(entity, account);
  ASSERT_EQ(QApplication::focusWidget(), screen.amountEditor);
  qv::test::typeKeys(amount);
  qv::test::pressKey(Qt::Key_Tab);  // the amount taken
  ASSERT_EQ(QApplication::focusWidget(), screen.commentEditor);
  qv::test::pressKey(Qt::Key_Tab);  // on to the next line
}

// The rows of a query as the tests compare them: each its fields joined by one blank, the rows
// by "|".
inline std::string joinedRows(qv::db::Database& db, const char* sql) {
  std::string out;
  for (auto rs = db.openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
    if (!out.empty()) out += '|';
    for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? " " : "") + rs->field(i).toString();
  }
  return out;
}

}  // namespace qv::ledger::line_keys
