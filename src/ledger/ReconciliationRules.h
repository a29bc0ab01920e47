#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Bank reconciliation: the items of a bank account (a group of Cash/Cash) against a statement,
// the starting balance, the reconciliation marks (Details.Reconciled and Details.RecDate on a
// header, Records.RecDate on a line of another transaction such as a journal entry), and the
// rows of the two reconciliation reports.
namespace qv::ledger {

enum class ReconciliationMode { None, NewStatement, OldStatement, Report };

// 1/1/1940: the mark of an item put back among the uncleared ones.
inline const qv::basic::Date UnclearedDate{1940, 1, 1};

// One listed item, as the work table ReconStuff holds it.
struct ReconItem {
  int Indexer = 0;  // 0 deposit, 1 withdrawal
  bool Cleared = false;
  QString DRorCR;
  std::optional<qv::basic::Date> Date;
  QString Reference;  // cleaned and left-justified in 30 characters
  QString Name;
  qv::basic::Money Amount;
  long Transaction = 0;
  double RefValue = 0;
  int Line = 0;  // 0 for a header; else the line of the transaction on the account
};

// Drops ReconStuff when it is there and makes it anew. False (with the reason) when it cannot.
bool PrepareReconStuff(qv::db::Database& books, QString* failure);

// Makes, once, the index of the uncleared bank headers (Details_Uncleared) that a new
// statement's items are listed from: their group and date, then every field the item query
// reads of them, so that the listing reads the index alone, in the order the date index gave,
// and looks no header up in the table. It holds only the headers not yet cleared. Books it
// cannot be made in (read-only, a field missing) are listed as before, without it.
void PrepareUnclearedIndex(qv::db::Database& books);

// The bank accounts offered: those of Unreconciled3 for a new statement, else Reconciled3.
QStringList ReconAccountList(qv::db::Database& books, ReconciliationMode mode);
// The statement dates of an account ("mm/dd/yyyy"), newest first: the days items were cleared
// on, an opening balance's own date not counted.
QStringList StatementDateList(qv::db::Database& books, const QString& account);

// The reference as ReconStuff keeps it, and the number it reads as (0 when it is no number).
QString ReconReference(const QString& reference);
double ReconRefValue(const QString& reference30);
// The same on the texts as stored (UTF-8): the reference's UTF-8 as the work table keeps it, and
// the number that kept text reads as.
std::string ReconReferenceUtf8(std::string_view reference);
double ReconRefValueUtf8(std::string_view reference30);

// The items of the account up to the statement date (its uncleared ones; in the other modes
// also those cleared on that statement), written into ReconStuff and read back deposits
// first, then by reference number and date.
std::vector<ReconItem> LoadReconciliationItems(qv::db::Database& books, ReconciliationMode mode,
                                               const QString& account,
                                               const qv::basic::Date& statementDate);
// The same listing with each item handed to `written` as it goes into the work table (in the
// item query's order); returns the work table's sorted order, as the written places of the
// items. Where the table would give an item back otherwise than it was written, `restart` is
// called and the items are handed again as the table gives them back, in its sorted order (the
// order returned is then theirs).
std::vector<std::uint32_t> ListReconciliationItems(
    qv::db::Database& books, ReconciliationMode mode, const QString& account,
    const qv::basic::Date& statementDate, const std::function<void(const ReconItem&)>& written,
    const std::function<void()>& restart);
// Puts items made in the written order into the order ListReconciliationItems returned, where
// they stand: place k takes the item written at order[k], each cycle of the order followed once.
template <typename T>
void PutInListedOrder(std::vector<T>& items, const std::vector<std::uint32_t>& order) {
  std::vector<bool> placed(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (placed[k]) continue;
    T first = std::move(items[k]);
    std::size_t at = k;
    while (order[at] != k) {
      items[at] = std::move(items[order[at]]);
      placed[at] = true;
      at = order[at];
    }
    items[at] = std::move(first);
    placed[at] = true;
  }
}

// The sum of the account's items cleared on earlier statements and of its opening lines dated
// before the statement date. Each sum is the database's own, read back to the cent; the sums are
// added exactly.
qv::basic::Money StartingBalance(qv::db::Database& books, const QString& account,
                                 const qv::basic::Date& statementDate);
// The statement's figures of the items cleared on it: how many deposits and withdrawals, their
// sums and the ending balance (the starting balance plus the deposits less the withdrawals),
// every sum exact.
struct ClearedItem {
  bool Deposit = false;
  qv::basic::Money Amount;
};
struct ClearedTotals {
  int Deposits = 0, Withdrawals = 0;
  qv::basic::Money DepositSum, WithdrawalSum, EndingBalance;
};
ClearedTotals SumClearedItems(qv::basic::Money startingBalance,
                              const std::vector<ClearedItem>& cleared);
// Whether the books keep a line's own mark (Records.RecDate); books not yet updated do not.
bool HasLineMarks(qv::db::Database& books);

// One item whose state the user changed.
struct ReconChange {
  long Transaction = 0;
  bool Cleared = false;
  int Line = 0;
};
// Writes the marks of the changed items in one database transaction: cleared items get
// Reconciled and the statement date, uncleared ones lose the mark and get 1/1/1940 (a line
// keeps the date alone). Items whose row is gone are passed over. Returns how many rows were
// written.
int SaveReconciliation(qv::db::Database& books, const std::vector<ReconChange>& changes,
                       const qv::basic::Date& statementDate);

// Purchases rows not reconciled whose RecDate is set and is neither 1/1/1940 nor 1/1/2040 are
// marked reconciled again (their date kept). Returns how many.
int RepairPurchaseReconMarks(qv::db::Database& books);

// --- reports ----------------------------------------------------------------------------
// "{Reconciled1.Group} = 'the account' And {Reconciled1.RecDate} = Date (yyyy, mm, dd)".
QString ReconciliationSelectionFormula(const QString& account,
                                       const qv::basic::Date& statementDate);
// The plain report's rows: the items cleared on the statement.
inline constexpr const char* ReconciledReportSource =
    "Select * from Reconciled1 where [Group] = ? and [RecDate] = ? Order By DRorCR Desc, [Date], "
    "Reference";

// Drops ClearedChecks when it is there and makes it anew. False (with the reason) otherwise.
bool PrepareClearedChecks(qv::db::Database& books, QString* failure);
// Fills ClearedChecks: the items cleared on the statement (Indexer 1), those cleared on a later
// statement and those not cleared, dated up to the cut-off (Indexer 2). Returns the row count.
int FillClearedChecks(qv::db::Database& books, const QString& account,
                      const qv::basic::Date& statementDate, const qv::basic::Date& cutOff);

}  // namespace qv::ledger
