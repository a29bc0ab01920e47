/*
 * Turns the account type of a paycheck into an entity and account pair of the books, and works
 * from that pair to test a group, word a refusal, set up the check run and read the balance.
 * PayFromAccountOf is the common gate: a type it does not know ends in false, a refusal text, no
 * check run or a zero balance. The group list goes by register kind instead. No state is kept
 * between calls, apart from what a caller's PostingReads remembers.
 */
#include "payroll/paychecks/PayFromAccount.h"

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "ledger/RegisterRules.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::ledger::dbText;

// The comparison is exact, so "cash" or "Cash " gives nothing. For Cash the same word serves as
// entity and account; a liability has its own account name.
std::optional<PayFromAccount> PayFromAccountOf(const QString& accountType) {
  if (accountType == PayFromCash) return PayFromAccount{PayFromCash, PayFromCash};
  if (accountType == PayFromLiabilities)
    return PayFromAccount{PayFromLiabilities, QStringLiteral("Principle Payable - ST")};
  return std::nullopt;
}

QStringList PayFromGroups(qv::db::Database& books, const QString& accountType) {
  QStringList groups{QStringLiteral(" ")};
  // A blank type returns the single blank entry without reading the books.
  if (accountType.trimmed().isEmpty()) return groups;
  const auto kind = accountType == PayFromLiabilities ? qv::ledger::RegisterKind::Liability
                                                      : qv::ledger::RegisterKind::Check;
  groups += qv::ledger::RegisterAccountList(books, kind);
  return groups;
}

bool PayFromGroupInBooks(qv::db::Database& books, const QString& accountType, const QString& group,
                         qv::ledger::PostingReads* reads) {
  const auto account = PayFromAccountOf(accountType);
  if (!account || group.trimmed().isEmpty()) return false;
  // Refused before the query, so this group is turned down even when the books hold it.
  if (account->Entity == PayFromCash && group == QStringLiteral("Undistributed Cash")) return false;
  // Wrapped as a function so that groupHeld can leave the query out for a group already found
  // held; without reads it runs at once.
  const auto read = [&] {
    return !books
                .openRecordset(
                    "SELECT [Group] FROM [Group] WHERE Entity = ? AND Account = ? AND [Group] = ?",
                    {dbText(account->Entity), dbText(account->Account), dbText(group)})
                ->EOF();
  };
  return reads ? reads->groupHeld(account->Entity, account->Account, group, read) : read();
}

QString PayFromRefusal(qv::db::Database& books, const QString& accountType, const QString& group,
                       qv::ledger::PostingReads* reads) {
  // The blank group is tested first, so a screen with neither box filled asks for an account
  // rather than complaining of the type.
  if (group.trimmed().isEmpty())
    return QStringLiteral("You must choose a Cash or Liability Account before you Update");
  if (!PayFromAccountOf(accountType))
    return QStringLiteral("The account type \"") + accountType +
           QStringLiteral("\" is neither Cash nor Liabilities.  Choose one from the list.");
  if (!PayFromGroupInBooks(books, accountType, group, reads))
    return QStringLiteral("The books hold no ") + accountType + QStringLiteral(" account \"") +
           group + QStringLiteral("\".  Choose one from the list.");
  return {};
}

std::optional<qv::ledger::CheckRun> PayFromChecks(qv::db::Database& books,
                                                  qv::db::Database& paychecks,
                                                  const QString& accountType,
                                                  const QString& group) {
  const auto account = PayFromAccountOf(accountType);
  if (!account || group.trimmed().isEmpty()) return std::nullopt;
  return qv::ledger::CheckRun(books, {account->Entity, account->Account, group}, &paychecks);
}

double ProposedCheckNumber(qv::db::Database& books, qv::db::Database& paychecks,
                           const QString& accountType, const QString& group) {
  const auto checks = PayFromChecks(books, paychecks, accountType, group);
  // Without a check run, for an unknown type or a blank group, the offer is 1.
  return checks ? static_cast<double>(checks->proposal()) : 1;
}

QString ProposedCheckNumberText(double number) { return CheckNumberText(number); }

QString CleanCheckNumber(const QString& text) {
  QString t = text;
  // One blank goes and no more: " 105" becomes "105", while "" and " " end as "1" on the next
  // line.
  if (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
  if (t.isEmpty() || t == QStringLiteral(" ")) t = QStringLiteral("1");
  return t;
}

qv::basic::Money PayFromBalance(qv::db::Database& books, const QString& accountType,
                                const QString& group) {
  const auto account = PayFromAccountOf(accountType);
  // An unknown type gives zero without reading the ledger.
  if (!account) return {};
  return qv::ledger::LedgerGroupBalanceValue(books, account->Entity, account->Account, std::nullopt,
                                             group);
}

}  // namespace qv::payroll
