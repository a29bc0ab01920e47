/*
 * Reads one entity's accounts with their visible flags, in list order, and sets the flag of a
 * single account. Both statements compare with StrComp in mode 0, so names must match in letter
 * case too.
 */
#include "books/AccountShowHide.h"

#include <algorithm>

#include "books/EntityChart.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

using qv::db::Value;

std::vector<AccountShown> ReadAccountVisibility(qv::db::Database& books, const QString& entity) {
  std::vector<AccountShown> accounts;
  auto rs = books.openRecordset("SELECT * FROM Accounts WHERE StrComp(Entity, ?, 0) = 0",
                                {Value(entity.toStdString())});
  for (; !rs->EOF(); rs->MoveNext())
    accounts.push_back({QString::fromStdString(rs->field("Type").toString()),
                        QString::fromStdString(rs->field("Account").toString()),
                        rs->field("Visible").toBool()});
  // Types are compared without trailing blanks or case, so "Asset " and "ASSET" form one group,
  // ordered inside by listsBefore(). Being stable, the sort leaves equal accounts as they were
  // read.
  std::stable_sort(
      accounts.begin(), accounts.end(), [](const AccountShown& a, const AccountShown& b) {
        const int byType = QString::compare(trimTrailingBlanks(a.Type), trimTrailingBlanks(b.Type),
                                            Qt::CaseInsensitive);
        if (byType != 0) return byType < 0;
        return qv::basic::listsBefore(a.Account, b.Account);
      });
  return accounts;
}

// Pass the account as ReadAccountVisibility() returned it, untrimmed, or the exact comparison may
// find no row.
void SetAccountVisible(qv::db::Database& books, const QString& entity, const QString& account,
                       bool visible) {
  books.execute(
      "UPDATE Accounts SET Visible = ? WHERE StrComp(Entity, ?, 0) = 0 AND "
      "StrComp(Account, ?, 0) = 0",
      {Value(visible), Value(entity.toStdString()), Value(account.toStdString())});
}

}  // namespace qv::books
