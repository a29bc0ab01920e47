#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Bank deposits (Details.Type "Banking"): the received funds waiting in "Undistributed Cash",
// the deposit's header, cash lines and deposit records, and its delete.
namespace qv::ledger {

// One item that can be deposited: a receipt's header (Line 0) or a cash line of a transaction.
struct DepositItem {
  long Transaction = 0;
  int Line = 0;
  qv::basic::Money Amount;
  QString Name;
  QString Reference;
  std::optional<qv::basic::Date> Date;
};

// The rows of UndepositedFunds, in its order.
std::vector<DepositItem> UndepositedItems(qv::db::Database& books);
// The item's line of the list: 62 characters, the date in columns 1 to 12, the reference from
// column 16, the name from column 28, the amount ending in column 62, asterisks elsewhere.
QString DepositItemLine(const DepositItem& item);
// The groups of Cash/Cash in GroupSort's order (the account choices).
QStringList BankAccountList(qv::db::Database& books);

struct DepositFigures {
  qv::basic::Money CashDeposited;
  qv::basic::Money Subtotal;
  qv::basic::Money CashReceived;
  qv::basic::Money TotalDeposit;
};
// The totals of the screen: the items chosen, the currency added and the cash taken back.
DepositFigures DepositTotals(const std::vector<DepositItem>& items,
                             const std::vector<bool>& selected, qv::basic::Money cashDeposited,
                             qv::basic::Money cashReceived);

struct DepositRequest {
  qv::basic::Date Date;
  QString Reference;  // as typed; cleaned and cut to 30 by the save
  QString Account;    // the bank account (a group of Cash/Cash)
  // As typed in their boxes; read by the typed-amount rule, which names the box it refuses.
  QString CashDeposited, CashReceived;
  std::vector<DepositItem> Items;  // the items chosen, in list order
  std::optional<qv::basic::Date> BusinessYearBegin, BusinessYearEnd;
  long LastTransactionNumber = 0;
  PromptFn Prompt;  // refusals and the business-year questions
};

enum class DepositOutcome {
  Saved,
  ZeroTotal,
  NoAccount,
  NotABankAccount,
  NegativeTotal,
  OutsideBusinessYear,
  BadCashAmount  // a cash amount below zero, no amount, or too large to be kept to the cent
};

struct DepositResult {
  DepositOutcome Outcome = DepositOutcome::Saved;
  long Transaction = 0;  // the deposit's number (the new LastTransactionNumber)
  QString Reference;     // as stored
  DepositFigures Figures;
};

// Update: the refusals and questions, then in one database transaction the DepositMain row,
// a DepositSecondary row per item with the item's Deposited mark, the "Banking" header and
// its cash lines. The number is one above both LastTransactionNumber and the highest stored.
DepositResult SaveDeposit(qv::db::Database& books, const DepositRequest& request);
// The refusal of a cash amount below zero: a deposit's cash is money handed over.
QString NegativeCashMessage();

enum class DepositDeleteOutcome { Deleted, Reconciled, Declined };
struct DepositDeleteResult {
  DepositDeleteOutcome Outcome = DepositDeleteOutcome::Deleted;
  long LastTransactionNumber = 0;
};
// Delete: refused for a reconciled deposit, asked, then in one database transaction the items
// offered again, the deposit records and the ledger rows removed.
DepositDeleteResult DeleteDeposit(qv::db::Database& books, long transaction,
                                  long lastTransactionNumber, const PromptFn& prompt);

// What the deposit slip lists: its DepositMain row, once per item deposited (once with no item
// for a deposit of currency alone), with the item's line, name, reference and amount.
inline constexpr const char* DepositReportSource =
    "Select DepositMain.[Transaction] AS [Transaction], DepositMain.[Date] AS [Date], "
    "DepositMain.[Group] AS [Group], DepositMain.Reference AS Reference, DepositMain.TotalDeposit "
    "AS TotalDeposit, DepositMain.CashDeposited AS CashDeposited, DepositMain.CashReceived AS "
    "CashReceived, DepositSecondary.Line AS ItemLine, DepositSecondary.Name AS ItemName, "
    "DepositSecondary.Reference AS ItemReference, DepositSecondary.Amount AS ItemAmount from "
    "DepositMain Left Join DepositSecondary On DepositMain.[Transaction] = "
    "DepositSecondary.[Transaction] where DepositMain.[Transaction] = ? Order By "
    "DepositSecondary.Line";
QString DepositSelectionFormula(long transaction);

}  // namespace qv::ledger
