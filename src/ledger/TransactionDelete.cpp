#include "ledger/TransactionDelete.h"

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;

std::optional<QString> DepositedTransactionGuard(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset("SELECT * FROM DepositSecondary WHERE TransactionChanged = ?",
                                {Value(transaction)});
  if (rs->EOF()) return std::nullopt;
  return QStringLiteral("The delete is cancelled because this transaction is used in a banking") +
         CR +
         QStringLiteral("transaction.  You must delete the associated banking transaction first.") +
         CR +
         QStringLiteral("After the delete, re-enter the banking transaction This ensures the") +
         CR + QStringLiteral("proper entries for the transactions.");
}

std::optional<QString> ReconciledTransactionGuard(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset(
      "SELECT Reconciled, RecDate, [Group] FROM Details WHERE [Transaction] = ?",
      {Value(transaction)});
  if (rs->EOF() || !rs->field("Reconciled").toBool()) return std::nullopt;
  const QString recDate =
      QString::fromStdString(qv::basic::FormatText(rs->field("RecDate").toString(), "mm/dd/yyyy"));
  return QStringLiteral("This transaction has been reconciled for account ") +
         text(rs->field("Group")) + CR + QStringLiteral("on ") + recDate +
         QStringLiteral(" You will have to remove this transaction from") + CR +
         QStringLiteral("the reconciliation before you can delete and add the appropriate") + CR +
         QStringLiteral("transaction to reconciliation.") + CR +
         QStringLiteral("This keeps the reconciliation correct.");
}

std::optional<QString> DeleteGuardMessage(qv::db::Database& books, long transaction, Tab tab) {
  if (auto refused = DepositedTransactionGuard(books, transaction)) return refused;
  if (tab == Tab::Purchases) return ReconciledTransactionGuard(books, transaction);
  return std::nullopt;
}

long DeleteTransaction(qv::db::Database& books, long transaction, long lastTransactionNumber) {
  qv::db::TransactionGuard guard(books);
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(transaction)});
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(transaction)});
  // Counted inside the delete: a failed count must not report a done delete as not done.
  const bool noneLeft =
      books.openRecordset("SELECT Count(*) AS N FROM Details")->field("N").toInt() == 0;
  guard.commit();
  if (transaction == lastTransactionNumber) --lastTransactionNumber;
  if (noneLeft) lastTransactionNumber = 0;
  return lastTransactionNumber;
}

}  // namespace qv::ledger
