#include "ledger/LedgerBalance.h"

#include <string>
#include <vector>

#include "ledger/LedgerText.h"
#include "platform/db/Database.h"

namespace qv::ledger {

namespace {

qv::basic::Money sumOf(qv::db::Database& books, const char* sum, const char* table,
                       const QString& entity, const QString& account,
                       const std::optional<QString>& enterprise, const QString& group) {
  std::vector<std::string> keys{"Entity", "Account", "Group"};
  std::vector<qv::db::Value> values{dbText(entity), dbText(account), dbText(group)};
  if (enterprise) {
    keys.emplace_back("Enterprise");
    values.push_back(dbText(*enterprise));
  }
  // The balance is asked for on every Add and Cancel: the sum is kept between the asks.
  return qv::db::Value(books.keyedSum(table, sum, keys, values)).toMoney();
}

}  // namespace

qv::basic::Money LedgerGroupBalanceValue(qv::db::Database& books, const QString& entity,
                                         const QString& account,
                                         const std::optional<QString>& enterprise,
                                         const QString& group) {
  return sumOf(books, "Adjustment", "Details", entity, account, enterprise, group) +
         sumOf(books, "AmountAdjustment", "Records", entity, account, enterprise, group);
}

QString LedgerGroupBalance(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& enterprise, const QString& group) {
  return formatMoney(LedgerGroupBalanceValue(books, entity, account, enterprise, group));
}

}  // namespace qv::ledger
