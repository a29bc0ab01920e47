#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ledger/CheckNumberProposal.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/EditLocks.h"
#include "ledger/LedgerLine.h"
#include "ledger/SignRule.h"
#include "platform/basic/Date.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

// Saving a transaction of the transaction screen: the checks that may refuse it, then the
// header, its lines and its companion lines written in one database transaction, so a save
// lands whole or leaves the books as they were.
namespace qv::ledger {

// The header boxes bound to the Details row.
struct TransactionHeader {
  long Transaction = 0;  // TransNumber (LastTransactionNumber while adding or editing)
  QString Type;          // TType; written by an Add only
  qv::basic::Date Date;  // Text1 read as a date
  QString Reference;     // Text7
  QString Name, Address1, Address2, CSZ;       // TextpName, TextpAddress1, TextpAddress2, TextpCSZ
  QString CheckMemo;                           // TextpMemo
  QString Amount;                              // TextpAmount as typed
  QString Entity, Account, Enterprise, Group;  // the four header selectors
  HeaderSide Side;          // TextpIndicator, TextpDBorCR, TextpAdjustment; tabs 6, 7 and 9 keep
                            // the values the row holds (empty texts are stored as Null)
  bool Reconciled = false;  // Check1; an edit stores it on tabs 6, 7 and 9 only
  QString Note;             // tNote
};

// The address clean-up of a save: empty lines become " ", CSZ is cut to 30 characters, and the
// lines that are not blank move up, keeping their order.
void CleanAddressLines(TransactionHeader& header);

// The caption of the group label of a tab ("Cash Account" on Purchases, "Liability Account" on
// Credit On Account and Charge It).
QString GroupLabelCaption(Tab tab);

enum class SaveMode { Add, Edit };

struct SaveRequest {
  qv::ledger::Tab Tab = qv::ledger::Tab::Purchases;
  SaveMode Mode = SaveMode::Add;
  TransactionHeader Header;
  DistributionLines Lines;  // the grid's line rows, the empty row below them included
  bool PayrollMode = false;
  // A capital transaction: its companion lines take the assets as they stood on its date.
  bool CapitalMode = false;
  std::optional<qv::basic::Date> BusinessYearBegin, BusinessYearEnd;
  EditFlags Edit;  // as ReadEditFlags gave them when the Edit started
  // Prints the check; the screen sets it when "Print Checks" is ticked (tabs 1 and 3 only). It
  // runs when every row is written and before they are committed: a failure (an exception) of
  // the print keeps nothing of the save, and a failed write prints nothing.
  std::function<void(const TransactionHeader&, const DistributionLines&)> PrintCheck;
  // Asks the business-year questions and the rules' questions, and shows the refusals and the
  // reconciliation notice; the screen passes qv::forms::msgBox.
  PromptFn Prompt;
  // What a caller posting many transactions in one transaction of its own keeps of the books
  // for all of them (none: each save reads what it needs).
  PostingReads* Reads = nullptr;
  // An Add on Purchases (or of a check printed on Charge It, drawn on the liability charged):
  // the check number the screen proposed. While the Reference still holds it, the save takes it
  // again inside its transaction (CheckRun::take); a number the user typed is stored as typed.
  std::optional<CheckNumberProposal> ProposedCheckNumber;
  // The company's payroll file, whose stored paychecks carry numbers of the bank accounts'
  // checks too (empty: none are read).
  QString PayrollFile;
  // On Purchases (or Charge It printing a check), the Reference is a check number the user
  // typed into a screen (an Add's number other than the proposal, or an Edit's changed number):
  // when another check of the account carries it at the save, read inside the save's
  // transaction, the user is asked before
  // anything is stored or printed (CheckNumberTypedQuestion, No by default); No stores nothing
  // and gives the next free number (CheckNumberTaken). A program's posting leaves it false.
  bool AskOfTakenCheckNumber = false;
};

enum class SaveOutcome {
  Saved,
  NoGroup,              // no group chosen on tabs 1 to 3
  NotInBalance,         // the lines do not add up to the header amount
  OutsideBusinessYear,  // the user answered No to the business-year question
  UnknownAccount,       // a line names an account that is not in the chart
  CheckNumberTaken,     // the typed check number is another check's: the user answered No
};

// The header row an Add wrote: each field it gave a value, by its name, with the value as it
// went to the books.
struct StoredHeaderRow {
  std::vector<std::string> Fields;
  std::vector<qv::db::Value> Values;
  // The value written to the field (case-blind name); nothing for a field the Add left to the
  // table's default.
  std::optional<qv::db::Value> field(std::string_view name) const;
};

struct SaveResult {
  SaveOutcome Outcome = SaveOutcome::Saved;
  QString ToBalance;        // "To Balance" after the balance check
  DistributionLines Lines;  // the grid after the save (empty lines dropped; companion lines
                            // appended and column 9 filled when saved)
  int FirstCompanionRow = 0;
  TransactionHeader Header;             // as stored
  StoredHeaderRow StoredHeader;         // after an Add: the row as written
  std::vector<LedgerRecord> Records;    // the rows written to Records
  std::optional<long> LastCheckNumber;  // after an Add on Purchases: the number in Text7
  // Another check carries the proposed check number: what the user is told of
  // the number stored instead. Told through Prompt before a check is printed
  // (CheckNumberNoticeTold); otherwise the caller tells it once the save is committed.
  QString CheckNumberNotice;
  bool CheckNumberNoticeTold = false;
  // CheckNumberTaken: the number proposed in its place (CheckRun::proposal), read inside the
  // save.
  std::optional<CheckNumberProposal> NextCheckNumber;
};

// RUpdate's save, in its order: tick Reconciled on tabs 6, 7 and 9; group check (tabs 1 to 3);
// CheckTransactionBalance; business-year questions (not in payroll or capital mode); then, in
// one database transaction: ClearTransactionLines, AddAdjustmentLines, CleanAddressLines,
// SetHeaderSide, WriteDistributionLines, for an Edit of a deposited transaction its deposit
// marks and deposit items kept in step, the header row (an Add sets its Reconciled, Deposited
// and, on Barter, RecDate by tab), the check printed; commit. A refusal is shown through
// Prompt and writes nothing. A database failure is thrown as DbError after everything written
// in this save was rolled back.
SaveResult SaveTransaction(qv::db::Database& books, const SaveRequest& request);

// The highest Details.Transaction, 0 when there is none (LastTransactionNumber at load).
long ReadLastTransactionNumber(qv::db::Database& books);

}  // namespace qv::ledger
