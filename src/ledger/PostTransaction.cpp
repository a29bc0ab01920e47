#include "ledger/PostTransaction.h"

#include "ledger/CheckNumbers.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/EditLocks.h"
#include "ledger/LedgerText.h"
#include "ledger/LineKey.h"
#include "ledger/TransactionDelete.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

#include <tuple>

namespace qv::ledger {

using qv::basic::Money;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Buttons;

namespace {

const QString NothingPosted = QStringLiteral("Nothing was posted.");

// The text "#0.00" gives a figure written with at most 12 whole digits (no leading zero) and
// at most 2 decimals, optionally after a minus and not a negative zero, as the program writes
// its figures: the same digits with two decimals (such a figure is held exactly enough that
// formatting it gives its own digits back). Nothing for any other text.
std::optional<QString> inCentsShape(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  const bool negative = n > 0 && text[0] == QLatin1Char('-');
  if (negative) ++i;
  const qsizetype whole = i;
  bool nonZero = false;
  auto digit = [&](qsizetype at) {
    return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
  };
  for (; digit(i); ++i) nonZero = nonZero || text[i] != QLatin1Char('0');
  const qsizetype wholeDigits = i - whole;
  if (wholeDigits == 0 || wholeDigits > 12) return std::nullopt;
  if (wholeDigits > 1 && text[whole] == QLatin1Char('0')) return std::nullopt;
  qsizetype decimals = 0;
  if (i < n) {
    if (text[i] != QLatin1Char('.')) return std::nullopt;
    for (++i; digit(i); ++i, ++decimals) nonZero = nonZero || text[i] != QLatin1Char('0');
    if (i != n || decimals == 0 || decimals > 2) return std::nullopt;
  }
  if (negative && !nonZero) return std::nullopt;
  if (decimals == 2) return text;
  return text + (decimals == 1 ? QStringLiteral("0") : QStringLiteral(".00"));
}

}  // namespace

// A figure beyond what an amount holds stays as it stands: the posting's own check refuses it.
QString TypedHeaderAmount(const QString& text) {
  if (auto shaped = inCentsShape(text)) return *shaped + QLatin1Char(' ');
  if (auto figure = centsOf(text)) return formatMoney(*figure) + QLatin1Char(' ');
  return text;
}

QString TypedCellNumber(const QString& text) {
  if (auto shaped = inCentsShape(text)) return *shaped;
  bool ok = false;
  text.trimmed().toDouble(&ok);
  if (!ok) return QStringLiteral("0.00");
  if (auto figure = centsOf(text)) return formatMoney(*figure);
  return text;
}

namespace {

Posting asTyped(Posting p) {
  p.Amount = TypedHeaderAmount(p.Amount);
  for (DistributionLine& line : p.Lines) {
    for (QString* cell : {&line.Units, &line.Weights, &line.Amount, &line.Percent}) {
      if (!cell->trimmed().isEmpty()) *cell = TypedCellNumber(*cell);
    }
  }
  return p;
}

// An amount that no one could have typed is refused.
std::optional<QString> notANumberRefusal(const Posting& given) {
  const QString amount = given.Amount.trimmed();
  if (!amount.isEmpty() && !qv::basic::IsNumeric(amount.toStdString()))
    return QStringLiteral("The amount \"") + given.Amount + QStringLiteral("\" is not a number.") +
           CR + NothingPosted;
  return std::nullopt;
}

// A posting that would store a header of 0.00 and no line is refused.
std::optional<QString> nothingPostedRefusal(const Posting& typed) {
  if (!cents(typed.Amount).isZero()) return std::nullopt;
  for (const DistributionLine& line : typed.Lines) {
    if (!isEmptyLine(line)) return std::nullopt;
  }
  return QStringLiteral("The amount is 0.00 and no line carries units, weight or an amount.") + CR +
         NothingPosted;
}

// The stored header of an edited transaction, what a posting may keep of it.
struct StoredHeader {
  QString CheckMemo;
  HeaderSide Side;
  Money Amount;
  QString Group;
};

std::optional<StoredHeader> readStoredHeader(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset(
      "SELECT CheckMemo, Indicator, DRorCR, Adjustment, Amount, [Group] FROM Details "
      "WHERE [Transaction] = ?",
      {Value(transaction)});
  if (rs->EOF()) return std::nullopt;
  StoredHeader h;
  h.CheckMemo = text(rs->field("CheckMemo"));
  h.Side.Indicator = text(rs->field("Indicator"));
  h.Side.DRorCR = text(rs->field("DRorCR"));
  h.Side.Adjustment = rs->field("Adjustment").toMoney();
  h.Amount = rs->field("Amount").toMoney();
  h.Group = text(rs->field("Group"));
  return h;
}

// The locks of an edited deposited or reconciled transaction, held for every poster: the
// screen disables the locked boxes, a program is refused when it changes them.
std::optional<QString> editLockRefusal(qv::db::Database& books, const Posting& p,
                                       const StoredHeader& stored) {
  const EditLocks locks =
      ShowEditLocks(books, p.Tab, ReadEditFlags(books, p.Transaction, p.Tab), p.Transaction);
  const bool amountChanged = cents(p.Amount) != stored.Amount;
  const bool groupChanged = !sameBooksText(p.Group.trimmed(), stored.Group.trimmed());
  if ((locks.lockAmount && amountChanged) || (locks.lockGroup && groupChanged))
    return locks.message + CR + NothingPosted;
  return std::nullopt;
}

// Read inside the save. A number below the newest transaction is not given even when free (a
// transaction deleted, a counter left behind by another program's saves): a new transaction
// numbered behind the newest would hide among the ones another program's check-number proposal
// saw, and that program's look at the checks written since would miss it.
long numberForAdd(qv::db::Database& books, const Posting& p, const PostingContext& context) {
  const long proposed = p.Transaction > 0 ? p.Transaction : context.LastTransactionNumber + 1;
  const long newest = ReadLastTransactionNumber(books);
  if (proposed > newest) return proposed;
  return std::max(newest, context.LastTransactionNumber) + 1;
}

// A figure beyond what the books keep is refused, whoever posts it, with the box or cell that
// holds it: the header amount (to the cent), and a line's units, weight and percent (to four
// places) and amount (to the cent). So is a text that is no amount at all ("abc", "12abc"),
// which the amount box and the grid's cells keep as typed.
std::optional<QString> figureRefusal(const Posting& p) {
  const QString nothing = CR + NothingPosted;
  const auto header = qv::shell::ReadTypedAmount(p.Amount, QStringLiteral("Amount"));
  if (!header) return header.refusal + nothing;
  for (size_t i = 0; i < p.Lines.size(); ++i) {
    const DistributionLine& line = p.Lines[i];
    const int number = static_cast<int>(i) + 1;
    for (const auto& [text, column, rule] :
         {std::tuple{&line.Units, "Units", CellRule::FourPlaces},
          std::tuple{&line.Weights, "Weights", CellRule::FourPlaces},
          std::tuple{&line.Percent, "% or Flat", CellRule::FourPlaces},
          std::tuple{&line.Amount, "Amount", CellRule::Amount}}) {
      const QString refusal = lineCellRefusal(*text, number, QLatin1String(column), rule);
      if (!refusal.isEmpty()) return refusal + nothing;
    }
  }
  return std::nullopt;
}

PostingResult refused(const PromptFn& prompt, const QString& message) {
  if (prompt && !message.isEmpty())
    prompt(message, Buttons::Ok, qv::forms::Icon::None, QString(), qv::forms::DefaultButton::First);
  PostingResult r;
  r.Message = message;
  return r;
}

}  // namespace

DistributionLine PostingLine(const QString& entity, const QString& account,
                             const QString& enterprise, const QString& group, Money amount,
                             const QString& side, Tab tab) {
  DistributionLine line;
  line.Entity = entity;
  line.Account = account;
  line.Enterprise = enterprise;
  line.Group = group;
  const bool onLineSide = LineSideForLine(tab, LineSideForTab(tab), entity) == side;
  line.Amount = formatMoney(onLineSide ? amount : -amount);
  return line;
}

std::optional<qv::basic::Date> ReadEntryDate(const QString& text) {
  QString t = text.trimmed();
  t.replace(QStringLiteral(", "), QStringLiteral("/"));
  t.replace(QLatin1Char(','), QLatin1Char('/'));
  return qv::basic::parseTypedDate(t.toStdString());
}

namespace {

// The lines the user keyed on the screen name only what the books have for their key: an
// enterprise of the line's entity, a group of its account. The second line of an inventory
// adjustment or a depreciation is the program's, made from the first.
std::optional<QString> lineKeysRefusal(qv::db::Database& books, const Posting& p) {
  const bool mirrored = p.Tab == Tab::InventoryAdjustments || p.Tab == Tab::Depreciation;
  for (std::size_t i = 0; i < p.Lines.size() && (!mirrored || i < 1); ++i) {
    const DistributionLine& line = p.Lines[i];
    if (isEmptyLine(line)) continue;
    if (auto refusal =
            lineKeyRefusal(books, {line.Entity, line.Account, line.Enterprise, line.Group},
                           static_cast<int>(i) + 1))
      return *refusal + CR + NothingPosted;
  }
  return std::nullopt;
}

}  // namespace

PostingResult PostTransaction(qv::db::Database& books, const Posting& given,
                              const PostingContext& context) {
  if (!isPostingTab(given.Tab)) return {};
  const Posting p = given.Typed ? given : asTyped(given);
  if (!given.Typed) {
    if (auto refusal = notANumberRefusal(given)) return refused(context.Prompt, *refusal);
  }
  // Before any figure is read: a figure too large to hold is named, not read.
  if (auto refusal = figureRefusal(p)) return refused(context.Prompt, *refusal);
  if (!given.Typed) {
    if (auto refusal = nothingPostedRefusal(p)) return refused(context.Prompt, *refusal);
  }
  const auto date = ReadEntryDate(p.Date);
  if (!date) return refused(context.Prompt, QStringLiteral("You entered an invalid date."));
  if (given.Typed) {
    if (auto refusal = lineKeysRefusal(books, p)) return refused(context.Prompt, *refusal);
  }

  // What the save tells the user; the last thing told before a refusal is its message.
  QString told;
  const PromptFn prompt = [&](const QString& text, Buttons buttons, qv::forms::Icon icon,
                              const QString& title, qv::forms::DefaultButton defaultButton) {
    if (buttons == Buttons::Ok) told = text;
    if (!context.Prompt) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    return context.Prompt(text, buttons, icon, title, defaultButton);
  };

  const bool editing = p.Mode == PostingMode::Edit;
  const bool ownTransaction = !books.inTransaction();
  qv::db::TransactionGuard guard(books);
  const BooksMark before = ownTransaction ? MarkBooks(books) : BooksMark{};
  SaveRequest request;
  request.Tab = p.Tab;
  request.Mode = editing ? SaveMode::Edit : SaveMode::Add;
  TransactionHeader& h = request.Header;
  if (editing) {
    const auto stored = readStoredHeader(books, p.Transaction);
    if (!stored)
      return refused(context.Prompt,
                     QStringLiteral("Transaction ") + QString::number(p.Transaction) +
                         QStringLiteral(" is not in the books.") + CR + NothingPosted);
    if (auto refusal = editLockRefusal(books, p, *stored)) return refused(context.Prompt, *refusal);
    h.Transaction = p.Transaction;
    h.CheckMemo = p.CheckMemo.value_or(stored->CheckMemo);
    h.Side = p.Side.value_or(stored->Side);
    request.Edit = ReadEditFlags(books, p.Transaction, p.Tab);
  } else {
    h.Transaction = numberForAdd(books, p, context);
    h.CheckMemo = p.CheckMemo.value_or(QString());
    h.Side = p.Side.value_or(HeaderSide{});
  }
  h.Type = TransactionTypeForTab(p.Tab, context.CapitalMode, context.PayrollMode);
  h.Date = *date;
  h.Reference = p.Reference;
  h.Name = p.Name;
  h.Address1 = p.Address1;
  h.Address2 = p.Address2;
  h.CSZ = p.CSZ;
  h.Amount = p.Amount;
  h.Entity = p.Entity;
  h.Account = p.Account;
  h.Enterprise = p.Enterprise;
  h.Group = p.Group;
  h.Note = p.Note;
  request.Lines = p.Lines;
  if (!p.Typed) request.Lines.push_back({});  // the grid's empty row below the lines
  request.PayrollMode = context.PayrollMode;
  request.CapitalMode = context.CapitalMode;
  request.BusinessYearBegin = context.BusinessYearBegin;
  request.BusinessYearEnd = context.BusinessYearEnd;
  if (p.PrintCheck && context.PrintCheck) request.PrintCheck = context.PrintCheck;
  request.Prompt = prompt;
  request.Reads = context.Reads;
  request.ProposedCheckNumber = p.ProposedCheckNumber;
  request.AskOfTakenCheckNumber = p.AskOfTakenCheckNumber;
  request.PayrollFile = context.PayrollFile;

  PostingResult result;
  told.clear();
  result.Save = SaveTransaction(books, request);
  if (result.Save.Outcome != SaveOutcome::Saved) {
    result.Message = told;
    if (result.Message.isEmpty() && result.Save.Outcome == SaveOutcome::OutsideBusinessYear)
      result.Message = QStringLiteral("Date is outside current business year!");
    return result;
  }
  guard.commit();
  result.Done = true;
  result.Transaction = h.Transaction;
  if (ownTransaction) {
    result.BooksBefore = before;
    result.BooksAfter = MarkBooks(books);
  }
  return result;
}

PostingResult DeletePostedTransaction(qv::db::Database& books, long transaction, Tab tab,
                                      const PostingContext& context) {
  if (!isPostingTab(tab) || transaction <= 0 || !TransactionInBooks(books, transaction)) return {};
  if (auto refusal = DeleteGuardMessage(books, transaction, tab))
    return refused(context.Prompt, *refusal);
  if (!context.PayrollMode &&
      (!context.Prompt ||
       context.Prompt(DeleteQuestion, Buttons::YesNo, qv::forms::Icon::Critical, DeleteTitle,
                      qv::forms::DefaultButton::Second) != Answer::Yes))
    return {};
  PostingResult result;
  result.LastTransactionNumber =
      DeleteTransaction(books, transaction, context.LastTransactionNumber);
  result.Done = true;
  result.Transaction = transaction;
  return result;
}

bool TransactionInBooks(qv::db::Database& books, long transaction) {
  return books
      .readRows("SELECT [Transaction] FROM Details WHERE [Transaction] = ?", {Value(transaction)})
      ->next();
}

}  // namespace qv::ledger
