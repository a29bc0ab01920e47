#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/CheckNumberProposal.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"
#include "platform/db/Value.h"
#include "shell/CompanyContext.h"

namespace qv::db {
class Database;
}

// Check numbers and the check-printer choice of a payment: the next check number of a bank
// account, the printer of the paying group, and the row of RegularChecks a print records.
namespace qv::ledger {

// FindLastCheckNumber: the number at the start of the Reference of the newest transaction
// (highest number) on Cash / Cash / the group, rounded to a whole number; 0 when the group has
// no transaction or the reference does not begin with a number; 1 when that reference is Null.
// The group is bound as a parameter.
long FindLastCheckNumber(qv::db::Database& books, const QString& group);

// The same of the newest check on the account, deposits aside: a deposit's Reference is the
// number of its slip, which no check number goes on from.
long LastCheckOfAccount(qv::db::Database& books, const QString& group);

// The newest transaction (highest number) of the headers the condition takes, and its
// Reference; nullopt when it takes none. The condition is SQLite's SQL over the columns of
// Details, each column under a unary "+" so that the engine walks the transaction index from
// the newest down and stops at the first header taken (a bank account's last check is among the
// newest transactions), instead of reading every row of the key through a key index and sorting
// them: on large books that read is seconds for every check proposed.
struct NewestTransaction {
  long Transaction = 0;
  qv::db::Value Reference;
};
std::optional<NewestTransaction> NewestTransactionWhere(qv::db::Database& books,
                                                        const std::string& condition,
                                                        const std::vector<qv::db::Value>& params);

// The books' mark now (BooksMark), and whether they still stand at a mark: read inside a
// save's transaction, no other program can write until the save commits.
BooksMark MarkBooks(qv::db::Database& books);
bool BooksUnchangedSince(qv::db::Database& books, const BooksMark& mark);

// The check number the Purchases tab proposes for a bank group: FindLastCheckNumber + 1, with
// the books' mark read before it.
CheckNumberProposal ProposeCheckNumber(qv::db::Database& books, const QString& group);

// Whether a check through the account and group already carries the number: a transaction
// other than a deposit whose Reference, blanks aside, is that number. Deposits carry the numbers
// of their slips, not of checks.
bool CheckNumberHeld(qv::db::Database& books, const QString& entity, const QString& account,
                     const QString& group, const QString& number);
// The same of the checks written since a mark of the books: those of a transaction newer than
// the mark's newest, found along the transaction index (a few rows), not among all the account's.
bool CheckNumberTakenSince(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& group, const QString& number, const BooksMark& mark);

// The highest number (by the text-to-number rule) of a check through the account written since
// the mark, when it is above `proposed`; nothing when none is (or the mark knows no
// transaction). A proposal kept below it would leave the newest check of the account short of
// the account's last number, and the proposals that follow, one past the newest check's, would
// climb into the numbers already given.
std::optional<double> CheckNumberPassedSince(qv::db::Database& books, const QString& entity,
                                             const QString& account, const QString& group,
                                             double proposed, const BooksMark& mark);

// The first number from `from` on that no check through the account carries and that
// `alsoTaken` does not name, each number looked up through the index of the references.
double NextFreeCheckNumber(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& group, double from,
                           const std::function<bool(double)>& alsoTaken = {});

// The number a new check of a bank group takes as it is saved, read inside the save's
// transaction. Another program's save, or another window's, may have given the proposal, or a
// number past it, to a check since it was shown: when nothing was written to the books since, or
// no check of the group written since carries it or a higher number, the proposal is kept; else
// the next number no check carries, from one past the highest of the last check number
// (LastCheckOfAccount: a deposit written since does not count), the proposal and the numbers
// given since. The books keep one run of numbers per bank account, paychecks included.
long TakeCheckNumber(qv::db::Database& books, const QString& group,
                     const CheckNumberProposal& proposal);

// A reference the user typed that is a check number: digits alone, blanks aside, within a
// whole number; nothing for any other text ("Void", "EFT", "1012 seed").
std::optional<long> TypedCheckNumber(const QString& reference);

// Whether a check through the account and group other than the transaction `own` (0: none)
// carries the number, blanks aside (deposits aside, as CheckNumberHeld).
bool CheckNumberHeldByAnother(qv::db::Database& books, const QString& entity,
                              const QString& account, const QString& group, const QString& number,
                              long own);

// The number proposed in place of a typed number another check of the bank group carries: the
// next number no check carries, from one past the higher of the last check number
// (LastCheckOfAccount) and the typed one, so that the run goes on from its end.
long NextCheckNumberAfter(qv::db::Database& books, const QString& group, long typed);

// The question of a save whose typed check number another check of the group carries (No is
// the default: the entry comes back with the next free number proposed).
QString CheckNumberTypedQuestion(const QString& group, const QString& number);

// What the user is told of a check whose proposed number another check carries, and of one
// whose proposal another check passed since it was proposed.
QString CheckNumberTakenMessage(const QString& group, const QString& proposed,
                                const QString& taken);
QString CheckNumberPassedMessage(const QString& group, const QString& proposed,
                                 const QString& taken);
// The one of the two that is true of the books now, read before the check is written.
QString CheckNumberNotice(qv::db::Database& books, const QString& group, const QString& proposed,
                          const QString& taken);

// The check printer of the paying group: the printer of the last row 1 to checkPrinterCount of
// the table whose group equals it exactly; nothing when no row matches or the printer is "None"
// (then no check is printed and nothing is written).
std::optional<QString> ChooseCheckPrinter(const std::vector<qv::shell::CheckPrinterRow>& table,
                                          int checkPrinterCount, const QString& group);

// The nine fields of a RegularChecks row, from the header of the transaction being saved.
struct RegularCheck {
  qv::basic::Date Date;
  qv::basic::Money Amount;
  QString Reference, Name, address1, Address2, CSZ, CheckMemo, Group;
};

// Empties RegularChecks of the settings database and adds the one check, in one database
// transaction, so the table never holds half of a print.
void WriteRegularCheck(qv::db::Database& settings, const RegularCheck& check);

// The nine fields of a RegularChecks row as they are stored: a check printed from a stored
// transaction keeps its header's values as they are (a Null stays Null).
struct RegularCheckRow {
  qv::db::Value Date, Amount, Reference, Name, address1, Address2, CSZ, CheckMemo, Group;
};

// Adds one row to RegularChecks, in the caller's transaction (a batch adds a row per check).
void InsertRegularCheck(qv::db::Database& settings, const RegularCheckRow& row);

}  // namespace qv::ledger
