#include "ledger/CheckNumbers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "platform/basic/RunTimeError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::db::Value;

std::optional<NewestTransaction> NewestTransactionWhere(qv::db::Database& books,
                                                        const std::string& condition,
                                                        const std::vector<Value>& params) {
  qv::db::LentStatement s =
      books.lend("SELECT \"Transaction\", \"Reference\" FROM \"Details\" WHERE (" + condition +
                 ") AND \"Transaction\" IS NOT NULL ORDER BY \"Transaction\" DESC LIMIT 1");
  s.bind(params);
  if (!s.next()) return std::nullopt;
  return NewestTransaction{static_cast<long>(s.value(0).toInt()), s.value(1)};
}

namespace {

// The number at the start of the Reference of the newest transaction the condition takes on
// Cash / Cash / the group, as FindLastCheckNumber reads it.
long lastNumberWhere(qv::db::Database& books, const QString& group, const char* condition) {
  // The compares of "Entity = 'Cash' AND Account = 'Cash' AND [Group] = ?" as the layer makes
  // them: against a text case-blind and blank-blind, against a value the column's own.
  const auto last = NewestTransactionWhere(
      books,
      std::string("+\"Entity\" = 'Cash' COLLATE JETTEXT AND +\"Account\" = 'Cash' COLLATE "
                  "JETTEXT AND +\"Group\" = ?") +
          condition,
      {dbText(group)});
  if (!last || last->Transaction == 0) return 0;
  const Value& reference = last->Reference;
  if (reference.isNull()) return 1;
  // The number to the cent, then whole: a Long takes the rounded value half to even, as the
  // original's assignment does. A number no figure keeps is no check number to go on from.
  qv::basic::Money cents;
  try {
    cents = qv::shell::CentsOf(reference.toString());
  } catch (const qv::basic::RunTimeError&) {
    return 0;
  }
  long whole = static_cast<long>(cents.units() / 100);
  const long rest = static_cast<long>(cents.abs().units() % 100);
  if (rest > 50 || (rest == 50 && whole % 2 != 0)) whole += cents.sign();
  return whole;
}

}  // namespace

long FindLastCheckNumber(qv::db::Database& books, const QString& group) {
  return lastNumberWhere(books, group, "");
}

long LastCheckOfAccount(qv::db::Database& books, const QString& group) {
  return lastNumberWhere(books, group, " AND +\"Type\" <> 'Banking' COLLATE JETTEXT");
}

BooksMark MarkBooks(qv::db::Database& books) {
  BooksMark mark;
  mark.Connection = books.weak_from_this();
  sqlite3_file_control(books.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &mark.Version);
  qv::db::LentStatement newest = books.lend("SELECT max(\"Transaction\") FROM \"Details\"");
  if (newest.next()) mark.NewestTransaction = static_cast<long>(newest.value(0).toInt());
  return mark;
}

bool BooksUnchangedSince(qv::db::Database& books, const BooksMark& mark) {
  const auto connection = mark.Connection.lock();
  if (connection.get() != &books) return false;
  return MarkBooks(books).Version == mark.Version;
}

CheckNumberProposal ProposeCheckNumber(qv::db::Database& books, const QString& group) {
  CheckNumberProposal proposal;
  proposal.Seen = MarkBooks(books);
  proposal.Number = FindLastCheckNumber(books, group) + 1;
  return proposal;
}

namespace {

// Whether a check through the account and group (written after a transaction, when one is
// given) carries the number, blanks aside: found through the index of the headers' references.
// A reference whose text is the number, blanks aside, either begins with the number (then
// blanks) or with a blank, so that two windows of the index hold every one of them; each is then
// compared as the layer compares "Trim(Reference) = ?".
bool checkCarries(qv::db::Database& books, const QString& entity, const QString& account,
                  const QString& group, const QString& number, std::optional<long> after,
                  long except = 0) {
  const QString digits = number.trimmed();
  if (digits.isEmpty()) return false;
  std::string sql =
      "SELECT 1 FROM \"Details\" WHERE ((\"Reference\" >= ? AND \"Reference\" < ?) OR "
      "(\"Reference\" >= ' ' AND \"Reference\" < '!')) AND jet_trim(\"Reference\") = ? "
      "COLLATE JETTEXT AND +\"Group\" = ? AND +\"Entity\" = ? AND +\"Account\" = ? AND "
      "+\"Type\" <> 'Banking' COLLATE JETTEXT";
  std::vector<Value> params{dbText(digits), dbText(digits + QLatin1Char('!')),
                            dbText(digits), dbText(group),
                            dbText(entity), dbText(account)};
  if (after) {
    sql += " AND +\"Transaction\" > ?";
    params.emplace_back(static_cast<long long>(*after));
  }
  if (except > 0) {
    sql += " AND +\"Transaction\" <> ?";
    params.emplace_back(static_cast<long long>(except));
  }
  qv::db::LentStatement s = books.lend(sql + " LIMIT 1");
  s.bind(params);
  return s.next();
}

// Whole numbers beyond this are not all held by a double.
constexpr double kExactWhole = 9007199254740992.0;

// Numbers looked at one by one for the next free one, at the most.
constexpr int kNumbersLooked = 100000;

}  // namespace

bool CheckNumberHeld(qv::db::Database& books, const QString& entity, const QString& account,
                     const QString& group, const QString& number) {
  const QString digits = number.trimmed();
  // No text to look up: the references of blanks alone, compared as the layer compares them.
  if (digits.isEmpty())
    return books
        .readRows(
            "SELECT TOP 1 [Transaction] FROM Details WHERE [Group] = ? AND Entity = ? AND "
            "Account = ? AND Type <> 'Banking' AND Trim(Reference) = ?",
            {dbText(group), dbText(entity), dbText(account), dbText(digits)})
        ->next();
  return checkCarries(books, entity, account, group, digits, std::nullopt);
}

bool CheckNumberTakenSince(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& group, const QString& number, const BooksMark& mark) {
  if (mark.NewestTransaction <= 0) return CheckNumberHeld(books, entity, account, group, number);
  return checkCarries(books, entity, account, group, number, mark.NewestTransaction);
}

std::optional<double> CheckNumberPassedSince(qv::db::Database& books, const QString& entity,
                                             const QString& account, const QString& group,
                                             double proposed, const BooksMark& mark) {
  if (mark.NewestTransaction <= 0) return std::nullopt;
  // Along the transaction index from the mark on: the few headers written since.
  qv::db::LentStatement s = books.lend(
      "SELECT \"Reference\" FROM \"Details\" WHERE \"Transaction\" > ? AND +\"Group\" = ? AND "
      "+\"Entity\" = ? AND +\"Account\" = ? AND +\"Type\" <> 'Banking' COLLATE JETTEXT");
  s.bind({Value(static_cast<long long>(mark.NewestTransaction)), dbText(group), dbText(entity),
          dbText(account)});
  std::optional<double> highest;
  while (s.next()) {
    // A figure no whole number holds exactly is no check number to go on from.
    const double n = number(text(s.value(0)));
    if (!std::isfinite(n) || std::fabs(n) >= kExactWhole) continue;
    if (n > proposed && (!highest || n > *highest)) highest = n;
  }
  return highest;
}

double NextFreeCheckNumber(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& group, double from,
                           const std::function<bool(double)>& alsoTaken) {
  // A number is carried by a check whose reference, blanks aside, is the number as the program
  // writes a check number.
  double next = from;
  for (int guard = 0; guard < kNumbersLooked; ++guard, next += 1) {
    if (alsoTaken && alsoTaken(next)) continue;
    if (!checkCarries(books, entity, account, group, QString::number(static_cast<qlonglong>(next)),
                      std::nullopt))
      break;
  }
  return next;
}

long TakeCheckNumber(qv::db::Database& books, const QString& group,
                     const CheckNumberProposal& proposal) {
  const QString cash = QStringLiteral("Cash");
  if (BooksUnchangedSince(books, proposal.Seen)) return proposal.Number;
  const auto passed = CheckNumberPassedSince(books, cash, cash, group,
                                             static_cast<double>(proposal.Number), proposal.Seen);
  if (!passed && !CheckNumberTakenSince(books, cash, cash, group, QString::number(proposal.Number),
                                        proposal.Seen))
    return proposal.Number;
  long from = std::max(LastCheckOfAccount(books, group), proposal.Number);
  if (passed) from = std::max(from, static_cast<long>(std::floor(*passed)));
  return static_cast<long>(NextFreeCheckNumber(books, cash, cash, group, from + 1));
}

std::optional<long> TypedCheckNumber(const QString& reference) {
  const QString digits = reference.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool whole = false;
  const long number = digits.toLong(&whole);
  if (!whole) return std::nullopt;
  return number;
}

bool CheckNumberHeldByAnother(qv::db::Database& books, const QString& entity,
                              const QString& account, const QString& group, const QString& number,
                              long own) {
  if (number.trimmed().isEmpty()) return false;
  return checkCarries(books, entity, account, group, number, std::nullopt, own);
}

long NextCheckNumberAfter(qv::db::Database& books, const QString& group, long typed) {
  const QString cash = QStringLiteral("Cash");
  const long from = std::max(LastCheckOfAccount(books, group), typed);
  return static_cast<long>(NextFreeCheckNumber(books, cash, cash, group, from + 1.0));
}

QString CheckNumberTypedQuestion(const QString& group, const QString& number) {
  return QStringLiteral("Another check of ") + group + QStringLiteral(" already carries number ") +
         number + QStringLiteral(".") + CR +
         QStringLiteral("Store this check with the same number?");
}

QString CheckNumberTakenMessage(const QString& group, const QString& proposed,
                                const QString& taken) {
  return QStringLiteral("Another check of ") + group + QStringLiteral(" already carries number ") +
         proposed + QStringLiteral(".") + CR + QStringLiteral("This check takes number ") + taken +
         QStringLiteral(", the next number free.");
}

QString CheckNumberPassedMessage(const QString& group, const QString& proposed,
                                 const QString& taken) {
  return QStringLiteral("Since number ") + proposed +
         QStringLiteral(" was proposed, another check of ") + group +
         QStringLiteral(" was given a higher number.") + CR +
         QStringLiteral("This check takes number ") + taken +
         QStringLiteral(", the next number free.");
}

QString CheckNumberNotice(qv::db::Database& books, const QString& group, const QString& proposed,
                          const QString& taken) {
  const QString cash = QStringLiteral("Cash");
  return CheckNumberHeld(books, cash, cash, group, proposed)
             ? CheckNumberTakenMessage(group, proposed, taken)
             : CheckNumberPassedMessage(group, proposed, taken);
}

std::optional<QString> ChooseCheckPrinter(const std::vector<qv::shell::CheckPrinterRow>& table,
                                          int checkPrinterCount, const QString& group) {
  const QString* printer = nullptr;
  for (int i = 1; i <= checkPrinterCount && i < static_cast<int>(table.size()); ++i) {
    if (table[i][1] == group) printer = &table[i][3];
  }
  if (!printer || *printer == QStringLiteral("None")) return std::nullopt;
  return *printer;
}

void WriteRegularCheck(qv::db::Database& settings, const RegularCheck& check) {
  qv::db::TransactionGuard guard(settings);
  settings.execute("Delete * from RegularChecks");
  InsertRegularCheck(settings,
                     {Value(check.Date.isoText()), Value(check.Amount), dbText(check.Reference),
                      dbText(check.Name), dbText(check.address1), dbText(check.Address2),
                      dbText(check.CSZ), dbText(check.CheckMemo), dbText(check.Group)});
  guard.commit();
}

void InsertRegularCheck(qv::db::Database& settings, const RegularCheckRow& row) {
  settings.execute(
      "INSERT INTO RegularChecks ([Date], Amount, Reference, Name, address1, Address2, CSZ, "
      "CheckMemo, [Group]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {row.Date, row.Amount, row.Reference, row.Name, row.address1, row.Address2, row.CSZ,
       row.CheckMemo, row.Group});
}

}  // namespace qv::ledger
