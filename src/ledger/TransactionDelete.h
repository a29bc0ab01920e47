#pragma once

#include <QString>
#include <optional>

#include "ledger/TabPresentation.h"

namespace qv::db {
class Database;
}

// Deleting a ledger transaction: the guards that keep deposited and reconciled transactions,
// and the removal of its header and lines.
namespace qv::ledger {

// The confirmation asked before a delete (Yes/No, No the default, critical-stop icon).
inline const QString DeleteQuestion = QStringLiteral("Do you want to delete this transaction ?");
inline const QString DeleteTitle = QStringLiteral("Deleting is PERMANENT!");

// DepositedTransactionGuard: the refusal for a transaction a bank deposit names, on every tab.
std::optional<QString> DepositedTransactionGuard(qv::db::Database& books, long transaction);

// ReconciledTransactionGuard: the refusal for a reconciled transaction (the Transactions screen
// applies it on the Purchases tab only); the message names its group and reconciliation date.
std::optional<QString> ReconciledTransactionGuard(qv::db::Database& books, long transaction);

// Both guards as the Delete of the transaction screen applies them on the tab: the message to
// show (OK, no title) when the delete is refused; nothing when it may go on.
std::optional<QString> DeleteGuardMessage(qv::db::Database& books, long transaction, Tab tab);

// Deletes the transaction's Records rows and its Details row in one database transaction and
// returns the new LastTransactionNumber: one lower when the deleted number was the highest, 0
// when no transaction is left at all, else unchanged.
long DeleteTransaction(qv::db::Database& books, long transaction, long lastTransactionNumber);

}  // namespace qv::ledger
