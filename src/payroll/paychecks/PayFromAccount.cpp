#include "payroll/paychecks/PayFromAccount.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "ledger/RegisterRules.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace qv::payroll {

using qv::db::Value;
using qv::ledger::dbText;

std::optional<PayFromAccount> PayFromAccountOf(const QString& accountType) {
  if (accountType == PayFromCash) return PayFromAccount{PayFromCash, PayFromCash};
  if (accountType == PayFromLiabilities)
    return PayFromAccount{PayFromLiabilities, QStringLiteral("Principle Payable - ST")};
  return std::nullopt;
}

QStringList PayFromGroups(qv::db::Database& books, const QString& accountType) {
  QStringList groups{QStringLiteral(" ")};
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
  if (account->Entity == PayFromCash && group == QStringLiteral("Undistributed Cash")) return false;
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

double LastBooksCheckNumber(qv::db::Database& books, const QString& accountType,
                            const QString& group) {
  const auto account = PayFromAccountOf(accountType);
  if (!account) return 0;
  // "Entity = ? AND Account = ? AND [Group] = ? AND Type <> 'Banking'" as the layer compares.
  const auto last = qv::ledger::NewestTransactionWhere(
      books,
      "+\"Entity\" = ? AND +\"Account\" = ? AND +\"Group\" = ? AND +\"Type\" <> 'Banking' "
      "COLLATE JETTEXT",
      {dbText(account->Entity), dbText(account->Account), dbText(group)});
  if (!last || last->Transaction == 0) return 0;
  return qv::ledger::number(qv::ledger::text(last->Reference));
}

namespace {

bool paycheckNumberUsed(qv::db::Database& payroll, const QString& group, double number) {
  return !payroll
              .openRecordset(
                  "SELECT Sequence FROM PayRecord WHERE CashAccount = ? AND Reference = ?",
                  {dbText(group), Value(number)})
              ->EOF();
}

bool checkNumberUsed(qv::db::Database& books, qv::db::Database& payroll,
                     const PayFromAccount& account, const QString& group, double number) {
  return paycheckNumberUsed(payroll, group, number) ||
         qv::ledger::CheckNumberHeld(books, account.Entity, account.Account, group,
                                     CheckNumberText(number));
}

constexpr int kNumbersLooked = 100000;

}  // namespace

double ProposedCheckNumber(qv::db::Database& books, qv::db::Database& payroll,
                           const QString& accountType, const QString& group) {
  if (!PayFromAccountOf(accountType) || group.trimmed().isEmpty()) return 1;
  // The newest check of the group need not carry the highest number: a number in use further
  // back is passed over rather than given twice.
  return FreeCheckNumberFrom(books, payroll, accountType, group,
                             LastBooksCheckNumber(books, accountType, group) + 1);
}

double FreeCheckNumberFrom(qv::db::Database& books, qv::db::Database& payroll,
                           const QString& accountType, const QString& group, double from) {
  const auto account = PayFromAccountOf(accountType);
  if (!account || group.trimmed().isEmpty()) return from;
  double next = from;
  for (int guard = 0;
       guard < kNumbersLooked && checkNumberUsed(books, payroll, *account, group, next); ++guard)
    next += 1;
  return next;
}

double TakeCheckNumber(qv::db::Database& books, qv::db::Database& payroll,
                       const QString& accountType, const QString& group, double proposed,
                       const qv::ledger::BooksMark& booksSeen) {
  const auto account = PayFromAccountOf(accountType);
  if (!account || group.trimmed().isEmpty()) return proposed;
  const bool booksChanged = !qv::ledger::BooksUnchangedSince(books, booksSeen);
  const std::optional<double> passed =
      booksChanged ? qv::ledger::CheckNumberPassedSince(books, account->Entity, account->Account,
                                                        group, proposed, booksSeen)
                   : std::nullopt;
  const bool booksHold =
      passed || (booksChanged &&
                 qv::ledger::CheckNumberTakenSince(books, account->Entity, account->Account, group,
                                                   CheckNumberText(proposed), booksSeen));
  if (!booksHold && !paycheckNumberUsed(payroll, group, proposed)) return proposed;
  double from = std::max(LastBooksCheckNumber(books, accountType, group), proposed);
  if (passed) from = std::max(from, std::floor(*passed));
  from += 1;
  if (std::floor(from) != from) {
    // A number with a fraction is no number of the run: looked for one by one.
    double next = from;
    for (int guard = 0;
         guard < kNumbersLooked && checkNumberUsed(books, payroll, *account, group, next); ++guard)
      next += 1;
    return next;
  }
  std::set<double> paychecks;
  auto stored =
      payroll.readRows("SELECT Reference FROM PayRecord WHERE CashAccount = ? AND Reference >= ?",
                       {dbText(group), Value(from)});
  while (stored->next()) paychecks.insert(stored->value(0).toDouble());
  return qv::ledger::NextFreeCheckNumber(books, account->Entity, account->Account, group, from,
                                         [&paychecks](double n) { return paychecks.count(n) > 0; });
}

bool CheckNumberInUse(qv::db::Database& books, qv::db::Database& payroll,
                      const QString& accountType, const QString& group, double number) {
  const auto account = PayFromAccountOf(accountType);
  return account && !group.trimmed().isEmpty() &&
         checkNumberUsed(books, payroll, *account, group, number);
}

double NextCheckNumberAfter(qv::db::Database& books, qv::db::Database& payroll,
                            const QString& accountType, const QString& group, double typed) {
  return FreeCheckNumberFrom(
      books, payroll, accountType, group,
      std::max(LastBooksCheckNumber(books, accountType, group), std::floor(typed)) + 1);
}

QString CheckNumberTakenNotice(qv::db::Database& books, qv::db::Database& payroll,
                               const QString& accountType, const QString& group, double proposed,
                               double taken) {
  const QString shown = CheckNumberText(proposed);
  const QString given = CheckNumberText(taken);
  const auto account = PayFromAccountOf(accountType);
  return account && checkNumberUsed(books, payroll, *account, group, proposed)
             ? qv::ledger::CheckNumberTakenMessage(group, shown, given)
             : qv::ledger::CheckNumberPassedMessage(group, shown, given);
}

QString ProposedCheckNumberText(double number) {
  const QString digits = CheckNumberText(number);
  return number < 0 ? digits : QStringLiteral(" ") + digits;
}

QString CleanCheckNumber(const QString& text) {
  QString t = text;
  if (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
  if (t.isEmpty() || t == QStringLiteral(" ")) t = QStringLiteral("1");
  return t;
}

qv::basic::Money PayFromBalance(qv::db::Database& books, const QString& accountType,
                                const QString& group) {
  const auto account = PayFromAccountOf(accountType);
  if (!account) return {};
  return qv::ledger::LedgerGroupBalanceValue(books, account->Entity, account->Account, std::nullopt,
                                             group);
}

}  // namespace qv::payroll
