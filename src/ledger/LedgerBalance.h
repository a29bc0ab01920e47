#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// The balance of an account key from the stored ledger: the signed header adjustments plus the
// signed line adjustments of every row with that key, whatever its date, type or visibility.
namespace qv::ledger {

// The sum of Details.Adjustment plus the sum of Records.AmountAdjustment over the rows whose
// Entity, Account, Group and Enterprise equal the values (bound as parameters). Without an
// enterprise (the paycheck screen's balance) every enterprise counts. Each sum is the database's
// own, read back to the cent; the two are added exactly.
qv::basic::Money LedgerGroupBalanceValue(qv::db::Database& books, const QString& entity,
                                         const QString& account,
                                         const std::optional<QString>& enterprise,
                                         const QString& group);

// LedgerGroupBalance: the text of TAccountBalance for the four header selectors, "#0.00".
QString LedgerGroupBalance(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& enterprise, const QString& group);

}  // namespace qv::ledger
