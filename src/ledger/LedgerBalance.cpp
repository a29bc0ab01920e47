#include "ledger/LedgerBalance.h"

#include <string>
#include <vector>

#include "ledger/LedgerText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

namespace {

double sumOf(qv::db::Database& books, const std::string& sum, const std::string& table,
             const QString& entity, const QString& account,
             const std::optional<QString>& enterprise, const QString& group) {
  std::string sql = "SELECT Sum(" + sum + ") AS Total FROM " + table +
                    " WHERE Entity = ? AND Account = ? AND [Group] = ?";
  std::vector<qv::db::Value> params{dbText(entity), dbText(account), dbText(group)};
  if (enterprise) {
    sql += " AND Enterprise = ?";
    params.push_back(dbText(*enterprise));
  }
  auto rs = books.openRecordset(sql, params);
  if (rs->EOF()) return 0;
  return rs->field("Total").toDouble();  // Null (no rows) reads as 0
}

}  // namespace

double LedgerGroupBalanceValue(qv::db::Database& books, const QString& entity,
                               const QString& account, const std::optional<QString>& enterprise,
                               const QString& group) {
  const double total1 = sumOf(books, "Adjustment", "Details", entity, account, enterprise, group);
  const double total2 =
      sumOf(books, "AmountAdjustment", "Records", entity, account, enterprise, group);
  return total1 + total2;
}

QString LedgerGroupBalance(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& enterprise, const QString& group) {
  return formatMoney(LedgerGroupBalanceValue(books, entity, account, enterprise, group));
}

}  // namespace qv::ledger
