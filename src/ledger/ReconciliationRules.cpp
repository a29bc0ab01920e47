#include "ledger/ReconciliationRules.h"

#include <map>
#include <string>

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/IndexedUpdate.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/report/ReportControl.h"
#include "shell/Module1.h"

namespace qv::ledger {

using banking::bound;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;

namespace {

// Drops the work table when it is there and makes it with the fields given.
bool remakeTable(qv::db::Database& books, const char* name, const std::vector<FieldInfo>& fields,
                 QString* failure) {
  try {
    // Dropped and made in one database transaction: a failure leaves the old table.
    qv::db::TransactionGuard guard(books);
    if (books.hasTable(name)) books.execute(std::string("Drop Table ") + name);
    books.createTable(name, fields);
    guard.commit();
    return true;
  } catch (const qv::db::DbError& e) {
    if (failure)
      *failure = QStringLiteral("The work table ") + QLatin1String(name) +
                 QStringLiteral(" could not be made (Error ") + QString::number(e.number()) +
                 QStringLiteral(" - ") + QString::fromStdString(e.description()) +
                 QStringLiteral(").");
    return false;
  }
}

QString cut30(const QString& s) { return s.left(30); }

// A field read as text, as text() gives it, without a copy of a stored text in between.
QString textAt(const qv::db::RowReader& rows, int column) {
  if (const auto t = rows.textIf(column))
    return QString::fromUtf8(t->data(), static_cast<qsizetype>(t->size()));
  return text(rows.value(column));
}

}  // namespace

bool PrepareReconStuff(qv::db::Database& books, QString* failure) {
  return remakeTable(
      books, "ReconStuff",
      {FieldInfo{"Indexer", FieldType::Integer}, FieldInfo{"Reconciled", FieldType::YesNo},
       FieldInfo{"DRorCR", FieldType::Text, 2}, FieldInfo{"Date", FieldType::Date},
       FieldInfo{"Reference", FieldType::Text, 30}, FieldInfo{"Name", FieldType::Text, 30},
       FieldInfo{"Amount", FieldType::Double}, FieldInfo{"Transaction", FieldType::Long},
       FieldInfo{"RefValue", FieldType::Double}, FieldInfo{"Line", FieldType::Integer}},
      failure);
}

QStringList ReconAccountList(qv::db::Database& books, ReconciliationMode mode) {
  QStringList accounts;
  auto rs = books.openRecordset(mode == ReconciliationMode::NewStatement ? "Unreconciled3"
                                                                         : "Reconciled3");
  for (; !rs->EOF(); rs->MoveNext()) accounts << text(rs->field("Group"));
  return accounts;
}

QStringList StatementDateList(qv::db::Database& books, const QString& account) {
  QStringList dates;
  auto rs = books.openRecordset(
      "Select * from Reconciled2 where [Group] = ? Order By [RecDate] DESC", {bound(account)});
  for (; !rs->EOF(); rs->MoveNext())
    if (auto d = banking::storedDate(rs->field("RecDate")))
      dates << banking::formatDate(*d, "mm/dd/yyyy");
  return dates;
}

QString ReconReference(const QString& reference) {
  QString ref = reference;
  if (ref.startsWith(QLatin1Char(' ')) && ref.size() > 1) {
    ref = qv::shell::CleanEntryText(ref);
  }
  return ref.leftJustified(30, QLatin1Char(' '), true);
}

double ReconRefValue(const QString& reference30) {
  const std::string t = reference30.trimmed().toStdString();
  return !t.empty() && qv::basic::IsNumeric(t) ? qv::basic::Val(t) : 0.0;
}

void ForEachReconciliationItem(qv::db::Database& books, ReconciliationMode mode,
                               const QString& account, const qv::basic::Date& statementDate,
                               const std::function<void(const ReconItem&)>& each) {
  const Value cutOff = bound(qv::basic::DateAdd("d", 1, statementDate.dateOnly()));
  {
    // Each row of the item query goes into the work table as it is read, none of them kept.
    qv::db::TransactionGuard guard(books);
    books.execute("Delete * From ReconStuff");
    std::unique_ptr<qv::db::RowReader> rows;
    if (mode == ReconciliationMode::NewStatement)
      rows = books.readRows(
          "Select * from UnReconciled1 where [Group] = ? and [Date] < ? order by Reference, [Date]",
          {bound(account), cutOff});
    else
      rows = books.readRows(
          "Select * from Unreconciled1 where [Group] = ? And [Date] < ? Union ALL Select * from "
          "Reconciled1 where [RecDate] = ? and [Group] = ? Order By Reference, [Date]",
          {bound(account), cutOff, bound(statementDate.dateOnly()), bound(account)});
    const int sideAt = rows->column("DRorCR"), referenceAt = rows->column("Reference"),
              reconciledAt = rows->column("Reconciled"), dateAt = rows->column("Date"),
              nameAt = rows->column("Name"), amountAt = rows->column("Amount"),
              transactionAt = rows->column("Transaction");
    // Item queries of books not yet updated list headers alone.
    const int lineAt = rows->hasColumn("Line") ? rows->column("Line") : -1;
    books.executeRows(
        "INSERT INTO ReconStuff (Indexer, Reconciled, DRorCR, [Date], Reference, Name, Amount, "
        "[Transaction], RefValue, Line) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [&](std::vector<Value>& row) {
          if (!rows->next()) return false;
          const QString side = textAt(*rows, sideAt);
          const QString reference = ReconReference(textAt(*rows, referenceAt));
          row = {Value(side == QLatin1String("DB") ? 0 : 1),
                 Value(rows->value(reconciledAt).toBool()),
                 bound(side.left(2)),
                 rows->value(dateAt),
                 bound(reference),
                 bound(cut30(textAt(*rows, nameAt))),
                 Value(rows->value(amountAt).toDouble()),
                 rows->value(transactionAt),
                 Value(ReconRefValue(reference)),
                 Value(lineAt >= 0 ? rows->value(lineAt).toInt() : 0)};
          return true;
        });
    rows.reset();
    guard.commit();
  }

  auto sorted = books.readRows("Select * from ReconStuff Order By Indexer, RefValue, [Date]");
  const int indexerAt = sorted->column("Indexer"), reconciledAt = sorted->column("Reconciled"),
            sideAt = sorted->column("DRorCR"), dateAt = sorted->column("Date"),
            referenceAt = sorted->column("Reference"), nameAt = sorted->column("Name"),
            amountAt = sorted->column("Amount"), transactionAt = sorted->column("Transaction"),
            refValueAt = sorted->column("RefValue"), lineAt = sorted->column("Line");
  ReconItem item;
  // The items share their dates: each stored date is read once.
  std::map<std::string, std::optional<qv::basic::Date>, std::less<>> dates;
  while (sorted->next()) {
    item.Indexer = static_cast<int>(sorted->value(indexerAt).toInt());
    item.Cleared = sorted->value(reconciledAt).toBool();
    item.DRorCR = textAt(*sorted, sideAt);
    if (const auto stored = sorted->textIf(dateAt)) {
      auto d = dates.find(*stored);
      if (d == dates.end())
        d = dates.emplace(std::string(*stored), banking::storedDate(Value(*stored))).first;
      item.Date = d->second;
    } else {
      item.Date = banking::storedDate(sorted->value(dateAt));
    }
    item.Reference = textAt(*sorted, referenceAt);
    item.Name = textAt(*sorted, nameAt);
    item.Amount = sorted->value(amountAt).toDouble();
    item.Transaction = static_cast<long>(sorted->value(transactionAt).toInt());
    item.RefValue = sorted->value(refValueAt).toDouble();
    item.Line = static_cast<int>(sorted->value(lineAt).toInt());
    each(item);
  }
}

std::vector<ReconItem> LoadReconciliationItems(qv::db::Database& books, ReconciliationMode mode,
                                               const QString& account,
                                               const qv::basic::Date& statementDate) {
  std::vector<ReconItem> items;
  ForEachReconciliationItem(books, mode, account, statementDate,
                            [&](const ReconItem& item) { items.push_back(item); });
  return items;
}

double StartingBalance(qv::db::Database& books, const QString& account,
                       const qv::basic::Date& statementDate) {
  const Value date = bound(statementDate.dateOnly());
  auto headers = books.openRecordset(
      "SELECT Sum (1 * [Adjustment]) AS [Total1]  FROM details where [Entity] ='Cash' and "
      "[Account] = 'Cash' and [Group] = ? and Reconciled = True And [RecDate] < ?",
      {bound(account), date});
  double balance = banking::sumOrZero(headers->field("Total1"));
  if (!HasLineMarks(books)) {
    // Books not yet updated: every reconciled line counts by its own date.
    auto lines = books.openRecordset(
        "SELECT Sum (1 * [AmountAdjustment]) AS [Total1]  FROM records where [Entity] ='Cash' "
        "and [Account] = 'Cash' and [Group] = ? and Reconciled = True And [Date] < ?",
        {bound(account), date});
    return balance + banking::sumOrZero(lines->field("Total1"));
  }
  // The opening lines count by their date; the lines that are items, once cleared.
  auto opening = books.openRecordset(
      "SELECT Sum (1 * [AmountAdjustment]) AS [Total1]  FROM records where [Entity] ='Cash' and "
      "[Account] = 'Cash' and [Group] = ? and Reconciled = True And [Date] < ? And "
      "[Transaction] Not In (Select [Transaction] From Details Where Type <> 'Beginning')",
      {bound(account), date});
  auto cleared = books.openRecordset(
      "SELECT Sum (Debits - Credits) AS [Total1] FROM Reconciled1 where Line <> 0 and [Group] = ? "
      "and [RecDate] < ?",
      {bound(account), date});
  return balance + banking::sumOrZero(opening->field("Total1")) +
         banking::sumOrZero(cleared->field("Total1"));
}

bool HasLineMarks(qv::db::Database& books) {
  for (const auto& f : books.fields("Records"))
    if (f.name == "RecDate") return true;
  return false;
}

int SaveReconciliation(qv::db::Database& books, const std::vector<ReconChange>& changes,
                       const qv::basic::Date& statementDate) {
  qv::db::TransactionGuard guard(books);
  int written = 0;
  for (const ReconChange& c : changes) {
    if (c.Transaction <= 0) continue;
    const Value mark = bound(c.Cleared ? statementDate.dateOnly() : UnclearedDate);
    if (c.Line != 0)
      written += static_cast<int>(
          books.execute("UPDATE Records SET RecDate = ? WHERE [Transaction] = ? AND Line = ?",
                        {mark, Value(c.Transaction), Value(c.Line)}));
    else
      written += static_cast<int>(
          books.execute("UPDATE Details SET Reconciled = ?, RecDate = ? WHERE [Transaction] = ?",
                        {Value(c.Cleared), mark, Value(c.Transaction)}));
  }
  guard.commit();
  return written;
}

int RepairPurchaseReconMarks(qv::db::Database& books) {
  // Run at every opening; the rows it mends are found through an index of them alone.
  return static_cast<int>(qv::db::updateThroughIndex(
      books, "Details", "PurchaseReconMarks", {"Transaction"}, "Reconciled = True",
      "Reconciled = False and RecDate <> #1/1/1940# and RecDate <> #1/1/2040# and Type = "
      "'Purchases'"));
}

QString ReconciliationSelectionFormula(const QString& account,
                                       const qv::basic::Date& statementDate) {
  // The account enters the formula as quoted formula text, never as formula language.
  QString date = QStringLiteral("And {Reconciled1.RecDate} = Date (2000, 01, 14)");
  const QString ymd = banking::formatDate(statementDate, "yyyymmdd");
  date.replace(34, 4, ymd.left(4));
  date.replace(40, 2, ymd.mid(4, 2));
  date.replace(44, 2, ymd.mid(6, 2));
  return QStringLiteral("{Reconciled1.Group} = ") + qv::report::quotedFormulaText(account) +
         QStringLiteral(" ") + date;
}

bool PrepareClearedChecks(qv::db::Database& books, QString* failure) {
  if (!remakeTable(
          books, "ClearedChecks",
          {FieldInfo{"Indexer", FieldType::Integer}, FieldInfo{"Group", FieldType::Text, 30},
           FieldInfo{"Transaction", FieldType::Long}, FieldInfo{"Date", FieldType::Date},
           FieldInfo{"Reference", FieldType::Text, 30}, FieldInfo{"Amount", FieldType::Double},
           FieldInfo{"Name", FieldType::Text, 30}, FieldInfo{"RecDate", FieldType::Date},
           FieldInfo{"Date2", FieldType::Date}, FieldInfo{"Debits", FieldType::Double},
           FieldInfo{"Credits", FieldType::Double}, FieldInfo{"Cleared", FieldType::YesNo}},
          failure))
    return false;
  try {
    books.addField("ClearedChecks", FieldInfo{"MySortKey", FieldType::Text, 1});
    return true;
  } catch (const qv::db::DbError& e) {
    if (failure)
      *failure = QStringLiteral("The work table ClearedChecks could not be made (Error ") +
                 QString::number(e.number()) + QStringLiteral(").");
    return false;
  }
}

int FillClearedChecks(qv::db::Database& books, const QString& account,
                      const qv::basic::Date& statementDate, const qv::basic::Date& cutOff) {
  const Value statement = bound(statementDate.dateOnly());
  const Value last = bound(cutOff.dateOnly());
  struct Selection {
    const char* sql;
    std::vector<Value> params;
    int indexer;
    bool ownRecDate;
    bool cleared;
  };
  const Selection selections[] = {
      {"Select * from Reconciled1 where RecDate = ? and [Group] = ?",
       {statement, bound(account)},
       1,
       true,
       true},
      {"Select * from Reconciled1 where RecDate > ? and [Date] <= ? and [Group] = ?",
       {statement, last, bound(account)},
       2,
       false,
       true},
      {"Select * from UnReconciled1 where [Date] <= ? and [Group] = ?",
       {last, bound(account)},
       2,
       false,
       false},
  };
  qv::db::TransactionGuard guard(books);
  int rows = 0;
  for (const Selection& s : selections) {
    auto rs = books.openRecordset(s.sql, s.params);
    for (; !rs->EOF(); rs->MoveNext()) {
      const double debits = rs->field("Debits").toDouble();
      books.execute(
          "INSERT INTO ClearedChecks (Indexer, [Group], [Transaction], [Date], Reference, Amount, "
          "Name, RecDate, Date2, Debits, Credits, Cleared, MySortKey) VALUES (?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?)",
          {Value(s.indexer), bound(cut30(text(rs->field("Group")))), rs->field("Transaction"),
           rs->field("Date"), bound(cut30(text(rs->field("Reference")))),
           Value(rs->field("Amount").toDouble()), bound(cut30(text(rs->field("Name")))),
           s.ownRecDate ? rs->field("RecDate") : statement, rs->field("RecDate"), Value(debits),
           Value(rs->field("Credits").toDouble()), Value(s.cleared),
           Value(debits == 0 ? "1" : "2")});
      ++rows;
    }
  }
  guard.commit();
  return rows;
}

}  // namespace qv::ledger
