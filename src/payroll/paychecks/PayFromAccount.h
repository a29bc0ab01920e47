#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ledger/CheckNumbers.h"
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

// The checks of a group of an account type, in the books and among the stored paychecks
// (`paychecks`: the payroll file, or the books' connection with it attached), by the one rule
// of every check's number (qv::ledger::CheckRun); nothing for a type that is neither or a blank
// group.
std::optional<qv::ledger::CheckRun> PayFromChecks(qv::db::Database& books,
                                                  qv::db::Database& paychecks,
                                                  const QString& accountType, const QString& group);

// The check number a new paycheck of the group is offered ("1" without a group).
double ProposedCheckNumber(qv::db::Database& books, qv::db::Database& paychecks,
                           const QString& accountType, const QString& group);

// The proposal as the check-number box shows it: the number alone, as the box shows a number
// once it is left (no leading blank, no thousands separators).
QString ProposedCheckNumberText(double number);

// Strips one leading blank; an empty or blank text becomes "1".
QString CleanCheckNumber(const QString& text);

// The group's balance in the books: Details.Adjustment plus Records.AmountAdjustment over the
// account type's account and the group; 0 for a type without an account.
qv::basic::Money PayFromBalance(qv::db::Database& books, const QString& accountType,
                                const QString& group);

}  // namespace qv::payroll
