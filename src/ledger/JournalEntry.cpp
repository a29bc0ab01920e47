#include "ledger/JournalEntry.h"

#include <cmath>
#include <map>

#include "ledger/BankingValues.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "ledger/ReconciliationRules.h"
#include "ledger/TransactionSave.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using banking::bound;
using qv::db::Value;

namespace {

const QString Blank = QStringLiteral(" ");
const QString Mark = QStringLiteral("X");

bool isBlank(const QString& s) { return s.isEmpty() || s == Blank; }

// A figure in whole cents; figures beyond what cents can hold are pinned to the limits rather
// than overflowing.
long long cents(double v) {
  constexpr double limit = 9.0e15;
  if (std::isnan(v)) return 0;
  if (v >= limit) return static_cast<long long>(limit) * 100;
  if (v <= -limit) return -static_cast<long long>(limit) * 100;
  return std::llround(v * 100.0);
}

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

double JournalCellNumber(const QString& text) {
  return qv::basic::IsNumeric(text.toStdString()) ? qv::shell::typedAmount(text) : 0.0;
}

JournalTotalsResult JournalTotals(const std::vector<JournalRow>& rows) {
  JournalTotalsResult r;
  for (const JournalRow& row : rows) {
    const double amount = JournalCellNumber(row[journal::Amount]);
    r.Sum += amount;
    if (row[journal::Debit] == Mark) r.Debits += amount;
    if (row[journal::Credit] == Mark) r.Credits += amount;
  }
  // Compared to the cent: the cells hold two decimals, and sums of such doubles need not be
  // equal to the last bit.
  r.Balanced = cents(r.Debits) == cents(r.Credits) && cents(r.Debits + r.Credits) == cents(r.Sum);
  return r;
}

QStringList JournalAccountList(qv::db::Database& books, const QString& entity) {
  QStringList items{QStringLiteral(" Blank")};
  auto rs = books.openRecordset(
      "SELECT Account, Type FROM Accounts WHERE Entity = ? ORDER BY Type, Account",
      {bound(entity)});
  QString lastType;
  bool first = true;
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString type = text(rs->field("Type"));
    if (first || type != lastType) {
      const QChar letter = type.isEmpty() ? QChar() : type.at(0).toUpper();
      if (letter == u'A') items << QStringLiteral("*******Assets*******");
      if (letter == u'L') items << QStringLiteral("*******Liabilities*******");
      if (letter == u'I') items << QStringLiteral("*******Income*******");
      if (letter == u'E') items << QStringLiteral("*******Expense*******");
      if (letter == u'N') items << QStringLiteral("*******Net Worth*******");
    }
    first = false;
    lastType = type;
    items << text(rs->field("Account"));
  }
  return items;
}

QStringList JournalEnterpriseList(qv::db::Database& books, const QString& entity) {
  QStringList items{QStringLiteral(" Blank")};
  auto rs = books.openRecordset("SELECT * FROM EnterpriseSort WHERE Entity = ?", {bound(entity)});
  for (; !rs->EOF(); rs->MoveNext()) items << text(rs->field("Enterprise"));
  return items;
}

QStringList JournalGroupList(qv::db::Database& books, const QString& entity,
                             const QString& account) {
  QStringList items{Blank, QStringLiteral(" ADD NEW GROUP")};
  auto rs = books.openRecordset("SELECT * FROM GroupSort WHERE Entity = ? AND Account = ?",
                                {bound(entity), bound(account)});
  for (; !rs->EOF(); rs->MoveNext()) items << text(rs->field("Group"));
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
  return items;
}

void JournalLineCheck(qv::db::Database& books, JournalRow& row) {
  const QString entity = row[journal::Entity];
  const QString account = row[journal::Account];
  const QString enterprise = row[journal::Enterprise];
  const QString group = row[journal::Group];
  if (!exists(books, "SELECT Entity FROM Accounts WHERE Entity = ? AND Account = ?",
              {bound(entity), bound(account)}))
    row[journal::Account] = Blank;
  if (!exists(books, "SELECT Entity FROM Enterprises WHERE Entity = ? AND Enterprise = ?",
              {bound(entity), bound(enterprise)}))
    row[journal::Enterprise] = Blank;
  if (!exists(books, "SELECT Entity FROM [Group] WHERE Entity = ? AND Account = ? AND [Group] = ?",
              {bound(entity), bound(account), bound(group)}))
    row[journal::Group] = Blank;
}

long NextJournalNumber(qv::db::Database& books) { return ReadLastTransactionNumber(books) + 1; }

JournalSaveResult SaveJournalEntry(qv::db::Database& books, const JournalEntry& entry, bool isNew) {
  JournalSaveResult result;
  // A figure the amount rule refuses counts as 0 in the totals; it is never saved as 0.
  for (std::size_t i = 0; i < entry.Rows.size(); ++i)
    for (int col : {journal::Units, journal::Weight, journal::Amount}) {
      const auto reading = qv::shell::ReadTypedAmount(entry.Rows[i][static_cast<std::size_t>(col)]);
      if (reading) continue;
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = QStringLiteral("Line ") + QString::number(i + 1) + QStringLiteral(": ") +
                       reading.refusal + CR + QStringLiteral("Nothing was saved.");
      return result;
    }
  const JournalTotalsResult totals = JournalTotals(entry.Rows);
  if (!totals.Balanced) {
    result.Outcome = JournalSaveOutcome::NotInBalance;
    result.Message = MustBalanceMessage;
    return result;
  }
  if (cents(totals.Debits) == 0) {
    result.Outcome = JournalSaveOutcome::NoDebitsOrCredits;
    result.Message = NoDebitsMessage;
    return result;
  }

  // The rows as they will be written, and the refusals that keep the entry in balance.
  std::vector<JournalRow> rows = entry.Rows;
  std::vector<QString> sides(rows.size());
  std::vector<QString> indicators(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    JournalRow& row = rows[i];
    const QString lineNo = QString::number(i + 1);
    const bool hasAmount = cents(JournalCellNumber(row[journal::Amount])) != 0;
    if (row[journal::Account].isEmpty()) row[journal::Account] = Blank;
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
    const QString account = row[journal::Account];
    JournalLineCheck(books, row);
    if (row[journal::Account] == Blank) {
      result.Outcome = JournalSaveOutcome::LineRefused;
      result.Message = QStringLiteral("The account ") + account + QStringLiteral(" of entity ") +
                       row[journal::Entity] + QStringLiteral(" is not in the chart of accounts.") +
                       CR + QStringLiteral("Nothing was saved.");
      return result;
    }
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
    indicators[i] = AccountIndicator(books, row[journal::Entity], row[journal::Account]);
  }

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
  const bool lineMarks = HasLineMarks(books);
  auto lineKey = [](const std::optional<qv::basic::Date>& date, const QString& entity,
                    const QString& account, const QString& group, double effect) {
    const QString day = date ? banking::formatDate(*date, "yyyymmdd") : QString();
    return day + QChar(u'\x1f') + entity + QChar(u'\x1f') + account + QChar(u'\x1f') + group +
           QChar(u'\x1f') + QString::number(std::llround(effect * 100));
  };
  if (lineMarks)
    for (auto rs = books.openRecordset(
             "SELECT * FROM Records WHERE [Transaction] = ? AND RecDate Is Not Null",
             {Value(number)});
         !rs->EOF(); rs->MoveNext())
      cleared[static_cast<long>(rs->field("Line").toInt())] = {
          lineKey(banking::storedDate(rs->field("Date")), text(rs->field("Entity")),
                  text(rs->field("Account")), text(rs->field("Group")),
                  rs->field("AmountAdjustment").toDouble()),
          rs->field("RecDate")};
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(number)});
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(number)});
  books.execute(
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], [Date], Amount, "
      "Reference, Name, Address1, Address2, CSZ, [Note], CheckMemo, Comment, Type, Indicator, "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment, Line, Reconciled, "
      "Deposited, UseMe) VALUES (?, 'Cash', 'Cash', ' ', ' ', ?, 0, ' ', ?, ' ', ' ', ' ', ' ', "
      "' ', ' ', 'DBorCR', 'DB', 0, 0, 0, 0, 0, True, True, False)",
      {Value(number), bound(entry.Date), bound(storedName(entry.Name))});
  int line = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const JournalRow& row = rows[i];
    if (isBlank(row[journal::Entity])) continue;
    ++line;
    const double units = JournalCellNumber(row[journal::Units]);
    const double weight = JournalCellNumber(row[journal::Weight]);
    const double amount = JournalCellNumber(row[journal::Amount]);
    const double sign = sides[i] == indicators[i] ? 1.0 : -1.0;
    books.execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
        "Weight, Amount, DBorCR, AccountType, AmountAdjustment, UnitAdjustment, "
        "WeightAdjustment, Adjustment, [Percent], Balance, ShowMe, Reconciled, Deposited, [Date], "
        "Comment, UseMe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, False, True, "
        "True, True, ?, ' ', False)",
        {Value(number), Value(line), bound(row[journal::Entity]), bound(row[journal::Account]),
         bound(row[journal::Enterprise]), bound(row[journal::Group]), Value(units), Value(weight),
         Value(amount), bound(sides[i]), bound(indicators[i]), Value(sign * amount),
         Value(sign * units), Value(sign * weight), bound(entry.Date)});
    const auto kept = cleared.find(line);
    if (kept != cleared.end() &&
        kept->second.key == lineKey(entry.Date, row[journal::Entity], row[journal::Account],
                                    row[journal::Group], sign * amount))
      books.execute("UPDATE Records SET RecDate = ? WHERE [Transaction] = ? AND Line = ?",
                    {kept->second.recDate, Value(number), Value(line)});
  }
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
    row[journal::Units] = formatMoney(lines->field("Units").toDouble());
    row[journal::Weight] = formatMoney(lines->field("Weight").toDouble());
    row[journal::Amount] = formatMoney(lines->field("Amount").toDouble());
    const bool debit = text(lines->field("DBorCR")) == QLatin1String("DB");
    row[journal::Debit] = debit ? Mark : Blank;
    row[journal::Credit] = debit ? Blank : Mark;
  }
  return entry;
}

void DeleteJournalEntry(qv::db::Database& books, long transaction) {
  qv::db::TransactionGuard guard(books);
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(transaction)});
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(transaction)});
  guard.commit();
}

qv::basic::Date JournalStartingDate(qv::db::Database& books) {
  auto rs = books.openRecordset("SELECT TOP 1 [Date] FROM Details ORDER BY [Date] DESC");
  if (!rs->EOF())
    if (auto d = banking::storedDate(rs->field("Date"))) return d->dateOnly();
  return qv::basic::Date::today();
}

}  // namespace qv::ledger
