#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Carries the distribution lines from the grid to the table Records: drops the empty lines,
// clears the stored lines of a transaction, and writes one Records row per line with its normal
// side, posting side, signed adjustments, deposit mark and visibility.
namespace qv::ledger {

class PostingReads;

// A grid line that carries nothing: no entity text, no account text (one blank counts as a
// text), or units, weights and amount that add up to 0 (each as it is stored: units and weights
// to four places, the amount to the cent).
bool isEmptyLine(const DistributionLine& line);

// DropEmptyLines: removes the empty lines from the bottom up; the last remaining line is never
// removed (the grid keeps one line row), so an all-empty grid keeps exactly one empty line.
void DropEmptyLines(DistributionLines& lines);

// The deposit marks of a transaction's "Cash" lines, kept across a save (SavedCashDeposited;
// SavedCashCount is its size).
struct SavedCashMarks {
  std::vector<bool> SavedCashDeposited;
  int SavedCashCount() const { return static_cast<int>(SavedCashDeposited.size()); }
};

// ClearTransactionLines: when editDeposited is set and the tab is not Receipts, keeps the
// Deposited marks of the transaction's "Cash" lines (in Line order); then deletes every Records
// row of the transaction, companion lines included.
SavedCashMarks ClearTransactionLines(qv::db::Database& books, long transaction, Tab tab,
                                     bool editDeposited);

// One Records row as the writer computes it.
struct LedgerRecord {
  long Transaction = 0;
  int Line = 0;
  QString Entity, Account, Enterprise, Group;
  qv::basic::FourPlaces Units, Weight;
  qv::basic::Money Amount;
  qv::basic::FourPlaces Percent;
  bool Balance = false;
  QString AccountType;  // normal side of the line account when saved
  QString DBorCR;       // posting side, flipped for a negative amount
  qv::basic::FourPlaces UnitAdjustment, WeightAdjustment;
  qv::basic::Money AmountAdjustment;
  bool ShowMe = true;
  bool Deposited = true;
  qv::basic::Date Date;
  QString Comment;
};

// The Records row of one grid line: fills its empty number cells with "0" and an empty comment
// with " " as the grid does, reads the amount to the cent and units, weight and percent to four
// places, copies accountType into column 9 and applies the sign rule with
// the line's side (LineSideForLine of the tab's lineSide).
LedgerRecord ComputeLedgerRecord(DistributionLine& line, Tab tab, const QString& lineSide,
                                 const QString& accountType);

// What WriteDistributionLines needs of the screen besides the lines.
struct LineWriteContext {
  long Transaction = 0;                             // LastTransactionNumber
  qv::ledger::Tab Tab = qv::ledger::Tab::Receipts;  // current tab
  QString LineSide;                                 // side of the lines on the tab
  qv::basic::Date Date;                             // header date
  int FirstCompanionRow = 1;      // grid row of the first companion line (lines.size() + 1: none)
  PostingReads* Reads = nullptr;  // the normal sides as a caller's run keeps them (none: read)
};

// Thrown when a line to be written names an entity and account that the chart does not hold:
// such a line would post to no account, so the save is refused whole.
class UnknownLineAccount : public std::runtime_error {
 public:
  UnknownLineAccount(const QString& entity, const QString& account);
  const QString& entity() const { return entity_; }
  const QString& account() const { return account_; }
  // The message the screen shows.
  QString message() const;

 private:
  QString entity_, account_;
};

// The normal side (Accounts.Indicator) of an entity and account; an empty text when the chart
// has no such account.
QString AccountIndicator(qv::db::Database& books, const QString& entity, const QString& account);

// WriteDistributionLines: writes one Records row per line, Line numbered 1..n in grid order;
// rows from FirstCompanionRow on are written hidden (ShowMe False). The one empty line the grid
// keeps is not written. Fills column 9 of every line. Throws UnknownLineAccount for a line on an
// account missing from the chart, and DbError when a row cannot be written; the caller's
// transaction then keeps nothing of the save.
std::vector<LedgerRecord> WriteDistributionLines(qv::db::Database& books,
                                                 const LineWriteContext& context,
                                                 DistributionLines& lines);

// Puts the kept deposit marks back on the transaction's "Cash" lines, taken in Line order, the
// first mark on the first cash line; surplus marks have no line to go to and cash lines beyond
// the marks stay as written.
void RestoreCashDepositMarks(qv::db::Database& books, long transaction,
                             const SavedCashMarks& marks);

}  // namespace qv::ledger
