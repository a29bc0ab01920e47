#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::upkeep {

// Repairs of the current company's books after a save that a failure cut short: vendor rows
// and keys, entities without a name, transaction headers without lines and lines without a
// header, empty or "BLANK" enterprise and group keys, and the bank-deposit records. The
// repairs are worked out in one transaction and listed; they are kept only when the user,
// shown the list, agrees, and undone otherwise.
class DatabaseVerification {
 public:
  struct Run {
    QStringList repairs;  // one line per repair, as the user reads it
    bool kept = false;
  };
  // confirm gets the list (never empty) and says whether to keep it. progress is told each
  // step as it starts: the step ("Verifying Vendors", "Verifying Transactions", "Verifying
  // Banking Transactions") and, as the headers and lines are gone through, "Details n" and
  // "Records n" with the last transaction number reached (empty detail: none).
  using Progress = std::function<void(const QString& step, const QString& detail)>;
  static Run run(qv::db::Database& books, bool vendorsOnly,
                 const std::function<bool(const QStringList&)>& confirm,
                 const Progress& progress = {});

  static QString explanation();
};

// The debit and credit check of one company's books: every transaction's header and lines
// added up by side, sorted into balanced and unbalanced, and the transactions that post to an
// account the chart does not hold. Reads only.
class DebitCreditCheck {
 public:
  struct Result {
    QStringList balanced;
    QStringList unbalanced;
    QStringList badAccounts;
  };
  static Result run(qv::db::Database& books,
                    const std::function<void(long long number, long long highest)>& progress = {});
  // The plain number form of the original run time: a blank before a number that is not
  // negative, no rounding and no fixed decimals.
  static QString plainNumber(double value);
  static QString plainNumber(qv::basic::FourPlaces value);
};

}  // namespace qv::upkeep
