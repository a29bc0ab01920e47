#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ledger/CheckNumberProposal.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}
namespace qv::ledger {
class PostingReads;
}

// Where a paycheck's money comes from: an account type ("Cash": a bank account of entity and
// account "Cash"; "Liabilities": a short-term loan of "Principle Payable - ST") and a group of
// that account. The rules behind the paycheck screen's pay-from boxes, its check number and its
// balance; every name reaches the books' SQL bound.
namespace qv::payroll {

struct PayFromAccount {
  QString Entity;
  QString Account;
};

// The books' account of an account type; nothing for a type that is neither.
std::optional<PayFromAccount> PayFromAccountOf(const QString& accountType);

// The group list of an account type: one blank first, then the groups by name ("Undistributed
// Cash" is never a pay-from account). Any other type gets the Cash groups.
QStringList PayFromGroups(qv::db::Database& books, const QString& accountType);

// Whether the books hold the group under the account type's account. With the reads of a
// caller posting many paychecks in one transaction, a group found held is read once.
bool PayFromGroupInBooks(qv::db::Database& books, const QString& accountType, const QString& group,
                         qv::ledger::PostingReads* reads = nullptr);

// The refusal of a pay-from account the books do not hold, or empty when they hold it.
QString PayFromRefusal(qv::db::Database& books, const QString& accountType, const QString& group,
                       qv::ledger::PostingReads* reads = nullptr);

// The check number the books last used on a group: the Reference of the newest transaction
// through it that is no deposit, read as the number it begins with; 0 when none.
double LastBooksCheckNumber(qv::db::Database& books, const QString& accountType,
                            const QString& group);

// The next check number of a group: one past the last the books used, and never a number
// already carried by a stored paycheck of that group or by a check in the books through it.
double ProposedCheckNumber(qv::db::Database& books, qv::db::Database& payroll,
                           const QString& accountType, const QString& group);

// The first number from `from` on that no check of the group carries, in the books or among
// the stored paychecks: a number in use is passed over rather than given twice.
double FreeCheckNumberFrom(qv::db::Database& books, qv::db::Database& payroll,
                           const QString& accountType, const QString& group, double from);

// The number a new paycheck of the group takes as it is saved, read through the connection
// that saves it (the payroll attached to the books), so that another program's save in between
// counts: the number proposed while no check of the group carries it, in the books (a check
// written to them since the proposal's mark, booksSeen: the proposal was free of the older ones)
// or among the stored paychecks, and no check written to the books since carries a higher
// number; else the next number none carries, from one past the highest of the last the books
// used, the proposal and the numbers given since.
double TakeCheckNumber(qv::db::Database& books, qv::db::Database& payroll,
                       const QString& accountType, const QString& group, double proposed,
                       const qv::ledger::BooksMark& booksSeen);

// Whether a check of the account (in the books, deposits aside) or a stored paycheck of the
// group carries the number.
bool CheckNumberInUse(qv::db::Database& books, qv::db::Database& payroll,
                      const QString& accountType, const QString& group, double number);

// The number proposed in place of a typed number another check carries: the first number no
// check or stored paycheck carries, from one past the higher of the account's last check
// number and the typed one.
double NextCheckNumberAfter(qv::db::Database& books, qv::db::Database& payroll,
                            const QString& accountType, const QString& group, double typed);

// What the user is told of a paycheck that takes another number than proposed, read before the
// paycheck is written: that a check carries the proposal, or that one was given a higher number
// since it was proposed.
QString CheckNumberTakenNotice(qv::db::Database& books, qv::db::Database& payroll,
                               const QString& accountType, const QString& group, double proposed,
                               double taken);

// The proposal as the check-number box shows it: one leading blank (a minus sign instead for a
// negative number), no thousands separators.
QString ProposedCheckNumberText(double number);

// Strips one leading blank; an empty or blank text becomes "1".
QString CleanCheckNumber(const QString& text);

// The group's balance in the books: Details.Adjustment plus Records.AmountAdjustment over the
// account type's account and the group; 0 for a type without an account.
qv::basic::Money PayFromBalance(qv::db::Database& books, const QString& accountType,
                                const QString& group);

}  // namespace qv::payroll
