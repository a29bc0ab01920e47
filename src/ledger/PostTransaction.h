#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ledger/LedgerLine.h"
#include "ledger/SignRule.h"
#include "ledger/TransactionSave.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// Posting one transaction to the ledger, whoever enters it: the transaction screen's Update,
// the capital screen, and any program part that writes a transaction of its own (paychecks,
// batch postings). The rule numbers it, holds it to the locks of an edited transaction, adds
// its companion lines and saves header and lines in one database transaction; no screen is
// involved.
//
// A program part builds a Posting as a user would fill the transaction screen:
//
//   Posting p;
//   p.Tab = Tab::Purchases;             // the kind: its Type, its sides, its marks
//   p.Date = "6/1/2026";                 // m/d/yyyy (or "mm, dd, yyyy")
//   p.Amount = "1250.00";                // the header amount (the check)
//   p.Name = "J. Worker";
//   p.Entity = "Cash"; p.Account = "Cash"; p.Enterprise = " "; p.Group = "Checking";
//   p.Lines = {PostingLine("Farm", "Labor Hired", " ", " ", Money::whole(1500), SideDB),
//              PostingLine("Liabilities", "Federal Withholding", " ", " ", Money::whole(250),
//                          SideCR)};
//   const PostingResult r = PostTransaction(books, p, context);
//   if (!r.Done) show(r.Message);        // refused: nothing was written
//
// Each line posts on the side it names: a line on the side opposite to the kind's line side
// (Purchases post their lines "DB") is entered negated, as a user types it in the grid.
namespace qv::ledger {

class PostingReads;

// What the rule is told about the program around it.
struct PostingContext {
  bool PayrollMode = false;  // the Type of tabs 1 and 3 is "Payroll"; no business-year question
  bool CapitalMode = false;  // the Type of tabs 0 and 1 is "CapitalS"/"CapitalP"; no question
  std::optional<qv::basic::Date> BusinessYearBegin, BusinessYearEnd;
  // The last number handed out (LastTransactionNumber); a new transaction takes the next one.
  long LastTransactionNumber = 0;
  // Asks the business-year and companion questions and tells the refusals and the notices;
  // none: every question is answered No and nothing is told.
  PromptFn Prompt;
  // Prints the check of a posting that asks for it (Purchases and Charge It), inside the save.
  std::function<void(const TransactionHeader&, const DistributionLines&)> PrintCheck;
  // A caller that posts many transactions inside one write transaction of its own may keep the
  // rows every posting reads (PostingReads) for all of them; none: each posting reads them.
  PostingReads* Reads = nullptr;
  // The company's payroll file (SaveRequest::PayrollFile).
  QString PayrollFile;
};

enum class PostingMode { Add, Edit };

// One transaction to post: the tab it belongs to, its header texts and its lines.
struct Posting {
  qv::ledger::Tab Tab = qv::ledger::Tab::Purchases;
  PostingMode Mode = PostingMode::Add;
  // Add: the number proposed for it (0: the one after LastTransactionNumber); a number already
  // taken is never reused, the next free one is taken instead. Edit: the transaction replaced.
  long Transaction = 0;
  bool PrintCheck = false;
  QString Date, Amount, Reference;
  QString Name, Address1, Address2, CSZ;
  QString Entity, Account, Enterprise, Group;
  QString Note;
  // The lines: a program's as entered; the screen's as its grid holds them, with the empty
  // row below them.
  DistributionLines Lines;
  // What the transaction screen holds besides; a program's posting leaves them unset and an
  // Edit then keeps the stored ones.
  std::optional<QString> CheckMemo;
  std::optional<HeaderSide> Side;
  // An Add on Purchases: the check number the screen proposed (SaveRequest::ProposedCheckNumber).
  std::optional<CheckNumberProposal> ProposedCheckNumber;
  // A screen's Purchases posting whose check number the user typed: a number another check of
  // the bank group carries at the save is asked about (SaveRequest::AskOfTakenCheckNumber).
  bool AskOfTakenCheckNumber = false;
  // True for the screen's own boxes, taken as they stand. A program's posting (false) is
  // shaped as the boxes shape what is typed (the amount rounded to cents, "#0.00") and refused
  // when its amount is no number or when it carries nothing at all. Either is refused, naming
  // the box or cell, when a figure is too large for the books to hold.
  bool Typed = false;
};

// A line of a program's posting: the account key, the amount and the side it posts on.
DistributionLine PostingLine(const QString& entity, const QString& account,
                             const QString& enterprise, const QString& group,
                             qv::basic::Money amount, const QString& side,
                             Tab tab = Tab::Purchases);

// What a posting came to: posted with its number, or refused with the message told (empty
// when the screen was busy or the tab posts nothing). A database failure is thrown as DbError
// after everything written was rolled back.
struct PostingResult {
  bool Done = false;
  long Transaction = 0;  // the number it was posted under (0 when refused)
  QString Message;
  SaveResult Save;                 // the save's own account: the grid after it, the rows ...
  long LastTransactionNumber = 0;  // after a delete: LastTransactionNumber as it is left
  // A posting in a database transaction of its own: the books' mark as its transaction began
  // (no other program can write until it commits) and as it committed. A screen whose lists
  // were read at the first mark need only add what the posting wrote. No mark (no connection)
  // for a posting inside a caller's transaction or one not done.
  BooksMark BooksBefore, BooksAfter;
};

// A program's figures take the shape the boxes give typed ones when they are left: the header
// amount rounded to cents and shown "#0.00 ", a line's units, weight, amount and percent shown
// "#0.00" (a text that is no number as "0.00").
QString TypedHeaderAmount(const QString& text);
QString TypedCellNumber(const QString& text);

// The date texts the entry boxes show ("mm, dd, yyyy", "m/d/yyyy") as a date.
std::optional<qv::basic::Date> ReadEntryDate(const QString& text);

// Whether the books hold a transaction of that number.
bool TransactionInBooks(qv::db::Database& books, long transaction);

// Posts, in one database transaction (its own, or the caller's when one is open: a caller that
// stores more with the posting commits once): the refusals, the number, the header, the lines
// and their companion lines. A refusal writes nothing.
PostingResult PostTransaction(qv::db::Database& books, const Posting& posting,
                              const PostingContext& context);

// Deletes a posted transaction of the tab with the guards of a delete: refused with the
// guard's message (told), or when the user does not answer Yes to the question (asked unless
// in payroll mode); not done, and nothing told, when there is no such transaction.
PostingResult DeletePostedTransaction(qv::db::Database& books, long transaction, Tab tab,
                                      const PostingContext& context);

}  // namespace qv::ledger
