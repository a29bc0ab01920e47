#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/CheckNumberProposal.h"
#include "ledger/TabPresentation.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"
#include "platform/db/Value.h"
#include "shell/CompanyContext.h"

namespace qv::db {
class Database;
}

// Check numbers and the check-printer choice of a payment: the next check number of an
// account, the printer of the paying group, and the row of RegularChecks a print records.
namespace qv::ledger {

// The books' mark now (BooksMark): read inside a save's transaction, no other program can
// write until the save commits.
BooksMark MarkBooks(qv::db::Database& books);

// An account checks are written on: a bank account (Cash / Cash / the group) or a loan
// (Liabilities / the loan account / the group).
struct CheckAccount {
  QString Entity, Account, Group;
};
CheckAccount BankAccount(const QString& group);
// The account a check of a transaction on the tab is written on: on Charge It the liability
// charged (the header's entity, account and group), else the bank group (BankAccount).
CheckAccount CheckAccountOf(Tab tab, const QString& entity, const QString& account,
                            const QString& group);

// The checks of one account and the number a new check of it is offered and takes, for every
// part of the program that writes a check (the Purchases tab, a capital purchase, a check
// printed on Charge It, a paycheck, the group checks of a batch):
// - a check of the account is a transaction through its entity, account and group that is no
//   deposit (a deposit carries the number of its slip), and a paycheck stored on the group,
//   posted or not; its number is its reference, blanks aside;
// - the account's last check number is the reference of the newest transaction (highest
//   number) of those in the books whose reference is a check number: a whole number, blanks
//   aside ("R-101", "Void" or "1012 seed" are none);
// - a new check is offered one past the last check number, passed over every number a check of
//   the account carries; the save takes the number again inside its transaction (take).
// Every number is looked up through the index of the references (and of the paychecks'), and
// the last check is found walking the transactions from the newest down, so that large books
// cost a few rows.
class CheckRun {
 public:
  // `paychecks`: the connection the company's stored paychecks (PayRecord) are read on (the
  // payroll file, or the books' own connection with the payroll file attached); none: the
  // company keeps none.
  CheckRun(qv::db::Database& books, CheckAccount account, qv::db::Database* paychecks = nullptr);

  long last() const;
  // Whether a check of the account carries the number, other than the transaction `own` (0:
  // none) in the books.
  bool carries(const QString& number, long own = 0) const;
  // The first number from `from` on that no check of the account carries.
  long freeFrom(long from) const;
  // The number a new check is offered: freeFrom(last() + 1).
  long proposal() const;

  // The number a new check proposed as `proposed` takes, read inside the save's transaction,
  // and what the user is told when it is another: another program's save, or another window's,
  // may have given the proposal to a check since it was shown (the next free number is taken),
  // or a higher number (the run goes on after it).
  struct Taken {
    long Number = 0;
    QString Notice;
  };
  Taken take(long proposed) const;

 private:
  qv::db::Database& books_;
  CheckAccount account_;
  qv::db::Database* paychecks_ = nullptr;
};

// The company's stored paychecks read beside the books, when the company keeps a payroll file
// (the file's path; empty or missing: none).
std::shared_ptr<qv::db::Database> OpenPaychecks(const QString& payrollFile);

// A reference the user typed that is a check number: digits alone, blanks aside, within a
// whole number; nothing for any other text ("Void", "EFT", "1012 seed").
std::optional<long> TypedCheckNumber(const QString& reference);

// The question of a save whose typed check number another check of the group carries (No is
// the default: the entry comes back with the next free number proposed).
QString CheckNumberTypedQuestion(const QString& group, const QString& number);

// What the user is told of a check whose proposed number another check carries, and of one
// whose proposal another check passed since it was proposed.
QString CheckNumberTakenMessage(const QString& group, const QString& proposed,
                                const QString& taken);
QString CheckNumberPassedMessage(const QString& group, const QString& proposed,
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
