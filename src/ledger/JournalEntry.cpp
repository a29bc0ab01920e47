/*
 * Turns the journal grid, a set of text rows, into stored transactions and back, and builds the
 * pick lists the grid offers. An entry is one header row in Details and one row per used line in
 * Records, joined by the transaction number. Saving first reads the figures, then checks the
 * totals, then checks each line against the books, and only after that opens a transaction in
 * which the old rows are deleted and the new ones written. Loading puts the stored lines back into
 * a blank grid by their line number. The cell readers, the totals and the line check are shared by
 * the grid and the save, so both judge an entry alike.
 */
#include "ledger/JournalEntry.h"

#include <map>

#include "ledger/BankingValues.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "ledger/LineKey.h"
#include "ledger/ReconciliationRules.h"
#include "ledger/SignRule.h"
#include "ledger/TransactionSave.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using banking::bound;
using qv::basic::Money;
using qv::db::Value;

namespace {

const QString Blank = QStringLiteral(" ");
const QString Mark = QStringLiteral("X");

// Only an empty text or exactly one blank counts; two blanks are taken as a name.
bool isBlank(const QString& s) { return s.isEmpty() || s == Blank; }

// The name as Details.Name holds it: one blank when empty, cut to the field's 50 characters.
QString storedName(const QString& name) { return name.isEmpty() ? Blank : name.left(50); }

bool exists(qv::db::Database& books, const char* sql, const std::vector<Value>& params) {
  return !books.openRecordset(sql, params)->EOF();
}

}  // namespace

std::vector<JournalRow> EmptyJournalRows() {
  JournalRow blank;
  blank.fill(Blank);
  return std::vector<JournalRow>(JournalLineCount, blank);
}

// A refused text and a typed zero both come back as 0, so SaveJournalEntry reads the texts itself
// before it relies on this figure.
Money JournalCellAmount(const QString& text) { return typedCents(text); }

qv::basic::FourPlaces JournalCellFigure(const QString& text) { return typedFourPlaces(text); }

namespace {

// A total of whole cents as an amount, the largest of its sign when beyond what one holds.
Money pinned(__int128 units, bool& tooLarge) {
  // The flag is set here but never cleared, so the calls for debits, credits and sum can share one
  // flag and any of them can raise it.
  if (units > Money::MaxUnits || units < -Money::MaxUnits) {
    tooLarge = true;
    return units > 0 ? Money::largest() : -Money::largest();
  }
  return Money::fromUnits(static_cast<std::int64_t>(units));
}

}  // namespace

JournalTotalsResult JournalTotals(const std::vector<JournalRow>& rows) {
  // Added in whole cents that cannot overflow, whatever the lines hold.
  __int128 debits = 0, credits = 0, sum = 0;
  for (const JournalRow& row : rows) {
    const std::int64_t amount = JournalCellAmount(row[journal::Amount]).units();
    sum += amount;
    if (row[journal::Debit] == Mark) debits += amount;
    if (row[journal::Credit] == Mark) credits += amount;
  }
  JournalTotalsResult r;
  // The second test catches amounts on no side or on both. Debits 10.00, credits 10.00 and an
  // unmarked 5.00 give 20.00 against a sum of 25.00; a single 5.00 marked on both sides gives
  // 10.00 against 5.00. Neither is balanced.
  r.Balanced = debits == credits && debits + credits == sum;
  r.Debits = pinned(debits, r.TooLarge);
  r.Credits = pinned(credits, r.TooLarge);
  r.Sum = pinned(sum, r.TooLarge);
  return r;
}

QStringList JournalAccountList(qv::db::Database& books, const QString& entity) {
  QStringList items{QStringLiteral(" Blank")};
  std::vector<std::pair<QString, QString>> accounts;  // type, account
  // Ordering by type first puts the accounts of a type next to each other; the sorting by runs and
  // the headings below both depend on that.
  for (auto rs = books.openRecordset(
           "SELECT Account, Type FROM Accounts WHERE Entity = ? ORDER BY Type, Account",
           {bound(entity)});
       !rs->EOF(); rs->MoveNext())
    accounts.emplace_back(text(rs->field("Type")), text(rs->field("Account")));
  // Under each type heading the accounts as names are read.
  qv::basic::sortRunsForLists(
      accounts, [](const auto& a, const auto& b) { return a.first == b.first; },
      [](const auto& a) { return a.second; });
  QString lastType;
  bool first = true;
  for (const auto& [type, account] : accounts) {
    if (first || type != lastType) {
      // An empty type yields a null character, which matches no letter. Accounts of such a type,
      // or of one starting with another letter, are still listed, but without a heading of their
      // own.
      const QChar letter = type.isEmpty() ? QChar() : type.at(0).toUpper();
      if (letter == u'A') items << QStringLiteral("*******Assets*******");
      if (letter == u'L') items << QStringLiteral("*******Liabilities*******");
      if (letter == u'I') items << QStringLiteral("*******Income*******");
      if (letter == u'E') items << QStringLiteral("*******Expense*******");
      if (letter == u'N') items << QStringLiteral("*******Net Worth*******");
    }
    first = false;
    lastType = type;
    items << account;
  }
  return items;
}

QStringList JournalEnterpriseList(qv::db::Database& books, const QString& entity) {
  QStringList items{QStringLiteral(" Blank")};
  auto rs = books.openRecordset("SELECT * FROM EnterpriseSort WHERE Entity = ?", {bound(entity)});
  for (; !rs->EOF(); rs->MoveNext()) items << text(rs->field("Enterprise"));
  qv::basic::sortForLists(items, 1);
  return items;
}

QStringList JournalGroupList(qv::db::Database& books, const QString& entity,
                             const QString& account) {
  QStringList items{Blank, QStringLiteral(" ADD NEW GROUP")};
  auto rs = books.openRecordset("SELECT * FROM GroupSort WHERE Entity = ? AND Account = ?",
                                {bound(entity), bound(account)});
  for (; !rs->EOF(); rs->MoveNext()) items << text(rs->field("Group"));
  // The 2 equals the number of fixed entries put at the head of the list; the other lists have one
  // and pass 1. Change the two together.
  qv::basic::sortForLists(items, 2);
  return items;
}

QStringList JournalEntityList(qv::db::Database& books) {
  QStringList items{QStringLiteral(" Blank")};
  auto rs = books.openRecordset("SELECT Entity FROM Entities ORDER BY Entity");
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString entity = text(rs->field("Entity"));
    // Compared exactly: a journal line never names the cash or the liabilities entity.
    if (entity == QLatin1String("Cash") || entity == QLatin1String("Liabilities")) continue;
    items << entity;
  }
  qv::basic::sortForLists(items, 1);
  return items;
}

void JournalLineCheck(qv::db::Database& books, JournalRow& row) {
  // The four cells are judged together, and three are written back. The entity cell is left as it
  // was, so a caller can still name it in a message.
  const LineKey kept = keyTheBooksHave(books, {row[journal::Entity], row[journal::Account],
                                               row[journal::Enterprise], row[journal::Group]});
  row[journal::Account] = kept.Account;
  row[journal::Enterprise] = kept.Enterprise;
  row[journal::Group] = kept.Group;
}

// The number is read, not reserved: two screens can be given the same one, which is why
// SaveJournalEntry looks again before it writes a new entry.
long NextJournalNumber(qv::db::Database& books) { return ReadLastTransactionNumber(books) + 1; }

// Every refusal returns before the transaction guard is created, so at that point this function
// has deleted and written nothing. With isNew false, the rows already stored under the entry's
// number are taken to be its own and are replaced.
JournalSaveResult SaveJournalEntry(qv::db::Database& books, const JournalEntry& entry, bool isNew) {
  JournalSaveResult result;
  // A figure the amount rule refuses counts as 0 in the totals; it is never saved as 0. The
  // refusal names the line and its column.
  for (std::size_t i = 0; i < entry.Rows.size(); ++i) {
    const JournalRow& row = entry.Rows[i];
    // Counts grid rows from 1, blank ones included, so the message points at the row the user
    // sees. The stored line number, counted further down, skips unused rows.
    const QString line = QStringLiteral("Line ") + QString::number(i + 1) + QLatin1Char(' ');
    for (const auto& [col, name] :
         {std::pair{journal::Units, "Units"}, std::pair{journal::Weight, "Weight"}}) {
      // This loop has to come before the totals, where a refused text would pass as 0. It covers
      // all rows, so a bad figure refuses the entry even in a row without an account.
      const auto reading =
          qv::shell::ReadTypedRate(row[static_cast<std::size_t>(col)], line + QLatin1String(name));
      if (reading) continue;
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = reading.refusal + CR + QStringLiteral("Nothing was saved.");
      return result;
    }
    const auto amount =
        qv::shell::ReadTypedAmount(row[journal::Amount], line + QStringLiteral("Amount"));
    if (amount) continue;
    result.Outcome = JournalSaveOutcome::LineRefused;
    result.Message = amount.refusal + CR + QStringLiteral("Nothing was saved.");
    return result;
  }
  const JournalTotalsResult totals = JournalTotals(entry.Rows);
  // Tested before the balance because Balanced is worked out from the exact sums: two totals that
  // are both too large can still agree.
  if (totals.TooLarge) {
    result.Outcome = JournalSaveOutcome::LineRefused;
    result.Message = QStringLiteral("Debits and Credits: ") + qv::shell::TooLargeAmountMessage() +
                     CR + QStringLiteral("Nothing was saved.");
    return result;
  }
  if (!totals.Balanced) {
    result.Outcome = JournalSaveOutcome::NotInBalance;
    result.Message = MustBalanceMessage;
    return result;
  }
  // The totals are known to balance here, so zero debits also means zero credits.
  if (totals.Debits.isZero()) {
    result.Outcome = JournalSaveOutcome::NoDebitsOrCredits;
    result.Message = NoDebitsMessage;
    return result;
  }

  // The rows as they will be written, and the refusals that keep the entry in balance.
  std::vector<JournalRow> rows = entry.Rows;
  // Both lists run parallel to rows. A skipped row leaves its entries empty, which does no harm
  // because the writing loop skips the same rows by the same test on the entity.
  std::vector<QString> sides(rows.size());
  std::vector<QString> indicators(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    JournalRow& row = rows[i];
    const QString lineNo = QString::number(i + 1);
    const bool hasAmount = !JournalCellAmount(row[journal::Amount]).isZero();
    if (row[journal::Account].isEmpty()) row[journal::Account] = Blank;
    // Blanking the entity lets the one test below cover a missing entity and a missing account
    // alike. Only the amount decides between refusing and skipping, so a row with nothing but
    // units or weight is skipped.
    if (row[journal::Account] == Blank) row[journal::Entity] = Blank;
    if (isBlank(row[journal::Entity])) {
      if (hasAmount) {
        result.Outcome = JournalSaveOutcome::LineRefused;
        result.Message = QStringLiteral("Line ") + lineNo +
                         QStringLiteral(" has an amount but no entity or account.") + CR +
                         QStringLiteral("Nothing was saved.");
        return result;
      }
      continue;
    }
    // Copied before the line check, which blanks what the books do not have; the messages and
    // lineKeyRefusal need the cells as they were typed.
    const LineKey typed{row[journal::Entity], row[journal::Account], row[journal::Enterprise],
                        row[journal::Group]};
    JournalLineCheck(books, row);
    // A blank here can only come from the line check, since rows without an account were left
    // behind above.
    if (row[journal::Account] == Blank) {
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = QStringLiteral("The account ") + typed.Account +
                       QStringLiteral(" of entity ") + row[journal::Entity] +
                       QStringLiteral(" is not in the chart of accounts.") + CR +
                       QStringLiteral("Nothing was saved.");
      return result;
    }
    if (auto refusal = lineKeyRefusal(books, typed, static_cast<int>(i) + 1)) {
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = *refusal + CR + QStringLiteral("Nothing was saved.");
      return result;
    }
    // The debit mark is tested first, so a zero line bearing both marks is written as a debit. A
    // line with an account needs a side even when its amount is zero.
    if (row[journal::Debit] == Mark)
      sides[i] = QStringLiteral("DB");
    else if (row[journal::Credit] == Mark)
      sides[i] = QStringLiteral("CR");
    else {
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = QStringLiteral("Line ") + lineNo +
                       QStringLiteral(" must be marked as a Debit or a Credit.") + CR +
                       QStringLiteral("Nothing was saved.");
      return result;
    }
    // The account's own side, kept for the writing loop, where it is combined with the line's side
    // to sign the stored effects.
    indicators[i] = AccountIndicator(books, row[journal::Entity], row[journal::Account]);
  }

  // From here to the commit the deletes and inserts belong together; the old rows must not
  // disappear without the new ones being written.
  qv::db::TransactionGuard guard(books);
  long number = entry.Transaction;
  // A new entry keeps the number its Add took unless another screen has used it since; an
  // entry without a number is a new one.
  if (number <= 0 ||
      (isNew &&
       exists(books, "SELECT [Transaction] FROM Details WHERE [Transaction] = ?", {Value(number)})))
    number = std::max(number, NextJournalNumber(books));
  // A line cleared on a bank statement keeps its mark when the entry is saved again with that
  // line unchanged; a changed line goes back among the uncleared items.
  struct ClearedLine {
    QString key;
    qv::db::Value recDate;
  };
  std::map<long, ClearedLine> cleared;
  // When false, the query on RecDate is not made and the map stays empty, so no update of RecDate
  // follows either.
  const bool lineMarks = HasLineMarks(books);
  auto lineKey = [](const std::optional<qv::basic::Date>& date, const QString& entity,
                    const QString& account, const QString& group, Money effect) {
    // An entry without a date gives an empty day, so two undated lines can still compare equal.
    const QString day = date ? banking::formatDate(*date, "yyyymmdd") : QString();
    // The separator keeps neighbouring fields apart: AB with C must not read the same as A with
    // BC. Enterprise, units and weight are not in the key, so changing only those leaves the line
    // cleared.
    return day + QChar(u'\x1f') + entity + QChar(u'\x1f') + account + QChar(u'\x1f') + group +
           QChar(u'\x1f') + QString::number(effect.units());
  };
  // Must run before the deletes below, which remove the very rows it reads. The stored signed
  // effect goes into the key, so moving an amount to the other side can count as a change.
  if (lineMarks)
    for (auto rs = books.openRecordset(
             "SELECT * FROM Records WHERE [Transaction] = ? AND RecDate Is Not Null",
             {Value(number)});
         !rs->EOF(); rs->MoveNext())
      cleared[static_cast<long>(rs->field("Line").toInt())] = {
          lineKey(banking::storedDate(rs->field("Date")), text(rs->field("Entity")),
                  text(rs->field("Account")), text(rs->field("Group")),
                  rs->field("AmountAdjustment").toMoney()),
          rs->field("RecDate")};
  // Deleting and writing anew serves both cases: for a new number there is nothing to delete, and
  // for an old one no row of a removed line is left behind.
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(number)});
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(number)});
  // The header carries just the number, date and name of the entry. Its amounts are zero and its
  // line is 0, while the figures themselves go to Records, whose lines start at 1.
  books.execute(
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], [Date], Amount, "
      "Reference, Name, Address1, Address2, CSZ, [Note], CheckMemo, Comment, Type, Indicator, "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment, Line, Reconciled, "
      "Deposited, UseMe) VALUES (?, 'Cash', 'Cash', ' ', ' ', ?, 0, ' ', ?, ' ', ' ', ' ', ' ', "
      "' ', ' ', 'DBorCR', 'DB', 0, 0, 0, 0, 0, True, True, False)",
      {Value(number), bound(entry.Date), bound(storedName(entry.Name))});
  // Counts the rows written, not the grid rows: with grid rows 1 and 3 in use the stored lines are
  // 1 and 2, and a reload shows them together at the top.
  int line = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const JournalRow& row = rows[i];
    if (isBlank(row[journal::Entity])) continue;
    ++line;
    const qv::basic::FourPlaces units = JournalCellFigure(row[journal::Units]);
    const qv::basic::FourPlaces weight = JournalCellFigure(row[journal::Weight]);
    const Money amount = JournalCellAmount(row[journal::Amount]);
    const QString& side = sides[i];
    const QString& normal = indicators[i];
    // Units, Weight and Amount are stored as typed; the three adjustment columns hold the same
    // figures signed by the line's side and the account's indicator.
    books.execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
        "Weight, Amount, DBorCR, AccountType, AmountAdjustment, UnitAdjustment, "
        "WeightAdjustment, Adjustment, [Percent], Balance, ShowMe, Reconciled, Deposited, [Date], "
        "Comment, UseMe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, False, True, "
        "True, True, ?, ' ', False)",
        {Value(number), Value(line), bound(row[journal::Entity]), bound(row[journal::Account]),
         bound(row[journal::Enterprise]), bound(row[journal::Group]), Value(units), Value(weight),
         Value(amount), bound(side), bound(normal), Value(SignedEffect(amount, side, normal)),
         Value(SignedEffect(units, side, normal)), Value(SignedEffect(weight, side, normal)),
         bound(entry.Date)});
    // The inserted row has no RecDate yet; it is put back only when the line of the same number is
    // unchanged in every part of the key.
    const auto kept = cleared.find(line);
    if (kept != cleared.end() &&
        kept->second.key == lineKey(entry.Date, row[journal::Entity], row[journal::Account],
                                    row[journal::Group], SignedEffect(amount, side, normal)))
      books.execute("UPDATE Records SET RecDate = ? WHERE [Transaction] = ? AND Line = ?",
                    {kept->second.recDate, Value(number), Value(line)});
  }
  // The result is filled in after the commit, so a failure there does not hand back a number as if
  // the entry had been saved.
  guard.commit();
  result.Transaction = number;
  result.LinesWritten = line;
  return result;
}

std::optional<JournalEntry> LoadJournalEntry(qv::db::Database& books, long transaction) {
  auto header =
      books.openRecordset("SELECT * FROM Details WHERE [Transaction] = ?", {Value(transaction)});
  if (header->EOF()) return std::nullopt;
  JournalEntry entry;
  entry.Transaction = transaction;
  entry.Date = banking::storedDate(header->field("Date")).value_or(qv::basic::Date::today());
  entry.Name = text(header->field("Name"));
  // Starting from a full blank grid keeps the unused rows present, so the result has its 13 rows
  // however few lines are stored.
  entry.Rows = EmptyJournalRows();
  auto lines = books.openRecordset("SELECT * FROM Records WHERE [Transaction] = ? ORDER BY Line",
                                   {Value(transaction)});
  for (; !lines->EOF(); lines->MoveNext()) {
    const long line = static_cast<long>(lines->field("Line").toInt());
    if (line < 1 || line > JournalLineCount) continue;
    JournalRow& row = entry.Rows[static_cast<std::size_t>(line - 1)];
    row[journal::Entity] = text(lines->field("Entity"));
    row[journal::Account] = text(lines->field("Account"));
    row[journal::Enterprise] = text(lines->field("Enterprise"));
    row[journal::Group] = text(lines->field("Group"));
    row[journal::Units] = formatMoney(lines->field("Units").toFourPlaces().to<2>());
    row[journal::Weight] = formatMoney(lines->field("Weight").toFourPlaces().to<2>());
    row[journal::Amount] = formatMoney(lines->field("Amount").toMoney());
    // Any side other than DB is shown as a credit, so a loaded line has exactly one mark.
    const bool debit = text(lines->field("DBorCR")) == QLatin1String("DB");
    row[journal::Debit] = debit ? Mark : Blank;
    row[journal::Credit] = debit ? Blank : Mark;
  }
  return entry;
}

void DeleteJournalEntry(qv::db::Database& books, long transaction) {
  // Header and lines go together, so that no lines remain under a number whose header is gone.
  qv::db::TransactionGuard guard(books);
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(transaction)});
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(transaction)});
  guard.commit();
}

qv::basic::Date JournalStartingDate(qv::db::Database& books) {
  auto rs = books.openRecordset("SELECT TOP 1 [Date] FROM Details ORDER BY [Date] DESC");
  // A newest row whose date cannot be read also falls through to today. The time of day is dropped
  // from a stored date.
  if (!rs->EOF())
    if (auto d = banking::storedDate(rs->field("Date"))) return d->dateOnly();
  return qv::basic::Date::today();
}

}  // namespace qv::ledger
