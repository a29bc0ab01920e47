#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ledger/CapitalPages.h"
#include "ledger/LedgerLine.h"
#include "ledger/PostTransaction.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Posting a capital purchase or sale: the transaction the entry screen is given (header and
// distribution lines, some turned around in sign, a gain or loss line per sold asset), the
// checks before it, the guards of edit and delete, and the one database transaction that
// keeps the ledger and the stored pages in step.
namespace qv::ledger {

// The header boxes of the capital screen.
struct CapitalHeaderBoxes {
  QString Date;             // Text1
  QString Reference;        // Text6
  QString Name;             // Text2
  QString Address1;         // Text3
  QString Address2;         // Text4
  QString CSZ;              // Text5
  QString CashPaid;         // Text7
  QString CashReceived;     // Text12
  QString CashGroup;        // Combo1(0)
  QString Note;             // TNoteText
  bool PrintCheck = false;  // Check2
};

// What the entry screen is given to post: the tab (Purchases or Receipts), its header boxes
// and the grid lines; and the page lines stored with it.
struct CapitalPostingPlan {
  qv::ledger::Tab Tab = qv::ledger::Tab::Purchases;
  bool PrintCheck = false;
  QString Date, Amount, Reference, Name, Address1, Address2, CSZ;
  QString Entity, Account, Enterprise, Group;
  QString Note;
  DistributionLines Lines;
  std::vector<StoredCapitalLine> Stored;
};

// A date box of the capital screen ("mm, dd, yyyy", m/d/yyyy, six digits) as a date.
std::optional<qv::basic::Date> ReadCapitalDate(const QString& text);

// The posting of the completed pages. The stored lines are the page lines as entered; the
// grid takes page 0 at its basis share, pages 1, 2 and 4 negated (page 4 then times its sign
// factor), and after each sold asset its gain ("Capital Gain", "CR") or loss ("Capital Loss",
// "DB").
CapitalPostingPlan PlanCapitalPosting(const CapitalPages& pages, CapitalKind kind,
                                      const CapitalHeaderBoxes& header);

// The transaction the plan posts: its tab, header and lines; an Edit replaces `edited`.
Posting CapitalPlanPosting(const CapitalPostingPlan& plan, bool editing, long edited);

// The cash amount, or the first units, weight, amount or basis text of the stored lines, that
// is not a number as a whole ("abc" or "12abc" is kept on the page as typed, but never posted
// as 0 or 12).
std::optional<QString> CapitalTextNotANumber(const CapitalPostingPlan& plan);

// The first amount, units, weight or basis text of the posting (or its cash amount) too large
// to be kept to the cent; nothing when all fit.
std::optional<QString> TooLargeCapitalAmount(const CapitalPostingPlan& plan);

// The refusal of the Update before anything is posted, in its order: no purchase or sale
// chosen, a number that is no number or too large, not in balance, a date that is no date,
// what the summary could not work out, a line on an account its entity's chart does not hold.
// Nothing when it may go on.
std::optional<QString> CapitalPostingRefusal(qv::db::Database& books, CapitalKind kind,
                                             qv::basic::Money toBalance, const QString& date,
                                             const QStringList& problems,
                                             const CapitalPostingPlan& plan);

// The bank-deposit guard of Edit and Delete: the message when a deposit has taken the
// transaction in.
std::optional<QString> CapitalBankingGuard(qv::db::Database& books, long transaction);
// The reconciliation guard of Delete: the message when the transaction is a reconciled
// purchase (a sale always carries the mark and is not refused).
std::optional<QString> CapitalReconciledGuard(qv::db::Database& books, long transaction);

// What a posting or delete of a capital transaction came to.
struct CapitalPostingDone {
  bool Done = false;
  long Transaction = 0;
};

// Posts through `post` (PostTransaction with the screen's posting) and stores the lines under the
// number it gives, all in one database transaction: a refused posting or a failure keeps
// nothing of either (a failure is thrown after the rollback). `beforeCommit` reads what the
// caller needs of the posted transaction inside it, so that nothing is read after the commit.
CapitalPostingDone PostCapitalTransaction(qv::db::Database& books,
                                          const std::vector<StoredCapitalLine>& stored,
                                          const std::function<CapitalPostingDone()>& post,
                                          const std::function<void(long)>& beforeCommit = {});

// Deletes through `remove` (the entry screen's delete, with its guards and question) and,
// when it was done, the stored lines and the asset rows the purchase created, all in one
// database transaction.
CapitalPostingDone DeleteCapitalTransaction(qv::db::Database& books, long transaction,
                                            const std::function<bool()>& remove);

}  // namespace qv::ledger
