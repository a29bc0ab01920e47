#include "ledger/CheckNumbers.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "platform/basic/RunTimeError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::db::Value;

long FindLastCheckNumber(qv::db::Database& books, const QString& group) {
  auto last = books.openRecordset(
      "SELECT Max([Transaction]) AS LastCheckFound FROM Details "
      "WHERE Entity = 'Cash' AND Account = 'Cash' AND [Group] = ?",
      {dbText(group)});
  if (last->EOF() || last->field("LastCheckFound").isNull()) return 0;
  const long transaction = static_cast<long>(last->field("LastCheckFound").toInt());
  if (transaction == 0) return 0;
  auto header = books.openRecordset("SELECT Reference FROM Details WHERE [Transaction] = ?",
                                    {Value(transaction)});
  if (header->EOF()) return 0;
  const Value reference = header->field("Reference");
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

BooksMark MarkBooks(qv::db::Database& books) {
  BooksMark mark;
  mark.Connection = books.weak_from_this();
  sqlite3_file_control(books.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &mark.Version);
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

bool CheckNumberHeld(qv::db::Database& books, const QString& entity, const QString& account,
                     const QString& group, const QString& number) {
  return books
      .readRows(
          "SELECT TOP 1 [Transaction] FROM Details WHERE [Group] = ? AND Entity = ? AND "
          "Account = ? AND Type <> 'Banking' AND Trim(Reference) = ?",
          {dbText(group), dbText(entity), dbText(account), dbText(number.trimmed())})
      ->next();
}

double NextFreeCheckNumber(qv::db::Database& books, const QString& entity, const QString& account,
                           const QString& group, double from,
                           const std::function<bool(double)>& alsoTaken) {
  // The whole numbers the account's checks carry from `from` on, written as the program writes
  // a check number.
  std::set<double> carried;
  auto rows = books.readRows(
      "SELECT Trim(Reference) AS R FROM Details WHERE [Group] = ? AND Entity = ? AND "
      "Account = ? AND Type <> 'Banking'",
      {dbText(group), dbText(entity), dbText(account)});
  while (rows->next()) {
    const QString reference = text(rows->value(0));
    bool whole = false;
    const qlonglong n = reference.toLongLong(&whole);
    if (whole && n >= from && QString::number(n) == reference)
      carried.insert(static_cast<double>(n));
  }
  double next = from;
  while (carried.count(next) > 0 || (alsoTaken && alsoTaken(next))) next += 1;
  return next;
}

long TakeCheckNumber(qv::db::Database& books, const QString& group,
                     const CheckNumberProposal& proposal) {
  const QString cash = QStringLiteral("Cash");
  if (BooksUnchangedSince(books, proposal.Seen) ||
      !CheckNumberHeld(books, cash, cash, group, QString::number(proposal.Number)))
    return proposal.Number;
  const long from = std::max(FindLastCheckNumber(books, group), proposal.Number) + 1;
  return static_cast<long>(NextFreeCheckNumber(books, cash, cash, group, from));
}

QString CheckNumberTakenMessage(const QString& group, const QString& proposed,
                                const QString& taken) {
  return QStringLiteral("Another check of ") + group + QStringLiteral(" already carries number ") +
         proposed + QStringLiteral(".") + CR + QStringLiteral("This check takes number ") + taken +
         QStringLiteral(", the next number free.");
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
