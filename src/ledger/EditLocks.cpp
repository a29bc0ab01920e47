#include "ledger/EditLocks.h"

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;

QString ShortDateText(const QString& storedDate) {
  const auto date = qv::basic::parseDate(storedDate.toStdString());
  if (!date) return storedDate;
  return QString::fromStdString(qv::basic::Format(*date, "Short Date"));
}

EditFlags ReadEditFlags(qv::db::Database& books, long transaction, Tab tab) {
  EditFlags flags;
  auto deposit =
      books.openRecordset("SELECT [Transaction] FROM DepositSecondary WHERE TransactionChanged = ?",
                          {Value(transaction)});
  if (!deposit->EOF()) {
    flags.EditDeposited = true;
    flags.DepositTransaction = static_cast<long>(deposit->field("Transaction").toInt());
  }
  if (tab == Tab::Purchases) {
    auto header = books.openRecordset("SELECT Reconciled FROM Details WHERE [Transaction] = ?",
                                      {Value(transaction)});
    flags.EditReconciled = !header->EOF() && header->field("Reconciled").toBool();
  }
  return flags;
}

namespace {

struct DepositFacts {
  QString Reference;
  QString Date;
};

// The deposit's reference and date; a deposit item whose deposit row is gone shows the number
// of the deposit it names instead, so the user can still find it.
DepositFacts lookUpDeposit(qv::db::Database& books, long depositTransaction) {
  auto rs = books.openRecordset("SELECT Reference, [Date] FROM DepositMain WHERE [Transaction] = ?",
                                {Value(depositTransaction)});
  if (rs->EOF()) {
    return {QStringLiteral("(no deposit ") + QString::number(depositTransaction) +
                QStringLiteral(" found)"),
            QString()};
  }
  return {text(rs->field("Reference")), ShortDateText(text(rs->field("Date")))};
}

QString recDateOf(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset("SELECT RecDate FROM Details WHERE [Transaction] = ?",
                                {Value(transaction)});
  if (rs->EOF()) return {};
  return ShortDateText(text(rs->field("RecDate")));
}

QString depositedCashText(const QString& what, const DepositFacts& deposit) {
  return QStringLiteral("You have deposited cash from this ") + what +
         QStringLiteral(" in a banking transaction") + CR + QStringLiteral("with reference ") +
         deposit.Reference + CR + QStringLiteral("dated ") + deposit.Date + QStringLiteral(".") +
         CR +
         QStringLiteral(
             "You will not be able to change the Cash Lines in the bottom of the "
             "transaction.");
}

}  // namespace

EditLocks ShowEditLocks(qv::db::Database& books, Tab tab, const EditFlags& flags,
                        long transaction) {
  EditLocks locks;
  switch (tab) {
    case Tab::Receipts:
      if (flags.EditDeposited) {
        const DepositFacts deposit = lookUpDeposit(books, flags.DepositTransaction);
        locks.lockAmount = true;
        locks.message =
            QStringLiteral("This receipt has been deposited in banking transaction ") + CR +
            QStringLiteral("With reference ") + deposit.Reference + CR + QStringLiteral("Dated ") +
            deposit.Date + CR +
            QStringLiteral("You will not be able to change the amount unless you first") + CR +
            QStringLiteral("delete the banking transaction.  Any other change can be made.");
      }
      break;
    case Tab::Purchases:
      if (flags.EditDeposited) {
        locks.message = depositedCashText(QStringLiteral("check"),
                                          lookUpDeposit(books, flags.DepositTransaction));
      }
      if (flags.EditReconciled) {
        locks.message +=
            QStringLiteral("This transaction has been reconciled on") + CR +
            recDateOf(books, transaction) + CR +
            QStringLiteral("If you change the Amount, you will be changing the Reconciliation.") +
            CR +
            QStringLiteral("Use caution if you change the Amount and review the Reconciliation.") +
            CR +
            QStringLiteral(
                "You will not be able to change the Cash Account unless you go back to ") +
            CR + QStringLiteral("Reconciliation and Unclear this Transaction.");
        locks.lockGroup = true;
      }
      break;
    case Tab::ChargeIt:
      if (flags.EditDeposited) {
        locks.message = depositedCashText(QStringLiteral("charge"),
                                          lookUpDeposit(books, flags.DepositTransaction));
      }
      break;
    default:
      break;
  }
  return locks;
}

}  // namespace qv::ledger
