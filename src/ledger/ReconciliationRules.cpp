#include "ledger/ReconciliationRules.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/IndexedUpdate.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/report/ReportControl.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"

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
      *failure =
          qv::shell::notSavedMessage(e, QStringLiteral("The work table ") + QLatin1String(name) +
                                            QStringLiteral(" could not be made."));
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

// The work table's fields, in their order, as PrepareReconStuff makes them.
std::vector<FieldInfo> reconStuffFields() {
  return {FieldInfo{"Indexer", FieldType::Integer},    FieldInfo{"Reconciled", FieldType::YesNo},
          FieldInfo{"DRorCR", FieldType::Text, 2},     FieldInfo{"Date", FieldType::Date},
          FieldInfo{"Reference", FieldType::Text, 30}, FieldInfo{"Name", FieldType::Text, 30},
          FieldInfo{"Amount", FieldType::Double},      FieldInfo{"Transaction", FieldType::Long},
          FieldInfo{"RefValue", FieldType::Double},    FieldInfo{"Line", FieldType::Integer}};
}

}  // namespace

bool PrepareReconStuff(qv::db::Database& books, QString* failure) {
  return remakeTable(books, "ReconStuff", reconStuffFields(), failure);
}

void PrepareUnclearedIndex(qv::db::Database& books) {
  // Its first columns and their order are the date index's (Details_Register), so that the
  // headers come in the same order; the unique transaction then settles the rest. A header
  // leaves it when it is cleared.
  const char* sql =
      "CREATE INDEX IF NOT EXISTS \"Details_Uncleared\" ON \"Details\" (\"Group\", \"Date\", "
      "\"Entity\", \"Account\", \"Amount\", \"Adjustment\", \"AmountAdjustment\", "
      "\"Transaction\", \"DRorCR\", \"Reference\", \"Name\", \"Reconciled\", \"RecDate\") WHERE "
      "\"Reconciled\" = 0";
  if (books.hasIndex("Details", "Uncleared")) return;
  // Made as every write is, after the opening's check of the books and never into books
  // known to be damaged; the lists read the same rows without it, only slower.
  try {
    books.lend(sql).next();
  } catch (const qv::db::DbError&) {
  }
}

QStringList ReconAccountList(qv::db::Database& books, ReconciliationMode mode) {
  return qv::db::namesForList(
      books.openRecordset(mode == ReconciliationMode::NewStatement ? "Unreconciled3"
                                                                   : "Reconciled3"),
      "Group");
}

QStringList StatementDateList(qv::db::Database& books, const QString& account) {
  QStringList dates;
  // An opening balance is stored cleared, on its purchase date (01/01/1980 when none was
  // given): it is the account's opening, no statement, and its date is offered only when items
  // were cleared on a statement of that day.
  auto rs = books.openRecordset(
      "Select Distinct [RecDate] from Reconciled1 where [Group] = ? And [Transaction] Not In "
      "(Select [Transaction] from Details where Type = 'Beginning') Order By [RecDate] DESC",
      {bound(account)});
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

namespace {
bool isAscii(std::string_view t) {
  for (const char c : t)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
// A blank as QString::trimmed takes one off, among the ASCII characters.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::string ReconReferenceUtf8(std::string_view reference) {
  // An ASCII text has one byte per character: cut and padded as it stands; the others, and a
  // text to clean, go through the text itself.
  if (!isAscii(reference) || (reference.size() > 1 && reference.front() == ' '))
    return ReconReference(
               QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size())))
        .toStdString();
  std::string kept(reference.substr(0, 30));
  kept.resize(30, ' ');
  return kept;
}

double ReconRefValueUtf8(std::string_view reference30) {
  if (!isAscii(reference30))
    return ReconRefValue(
        QString::fromUtf8(reference30.data(), static_cast<qsizetype>(reference30.size())));
  std::string_view t = reference30;
  while (!t.empty() && isAsciiSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && isAsciiSpace(t.back())) t.remove_suffix(1);
  return !t.empty() && qv::basic::IsNumeric(t) ? qv::basic::Val(t) : 0.0;
}

namespace {

// Whether the work table is the one PrepareReconStuff makes: the same fields, types and sizes,
// so the same column affinities and the same order of its sorted read.
bool isOwnReconStuff(qv::db::Database& books) {
  const std::vector<FieldInfo> own = reconStuffFields(), stored = books.fields("ReconStuff");
  if (stored.size() != own.size()) return false;
  for (std::size_t i = 0; i < own.size(); ++i)
    if (QString::fromStdString(stored[i].name)
                .compare(QLatin1String(own[i].name), Qt::CaseInsensitive) != 0 ||
        stored[i].type != own[i].type ||
        (own[i].type == FieldType::Text && stored[i].size != own[i].size))
      return false;
  return true;
}

// A date as the books store it ("yyyy-mm-dd..."): a text that the Date column keeps as it is
// (its numeric affinity turns only a text that reads as a number into a number).
bool isStoredDateText(std::string_view t) {
  if (t.size() < 5 || t[4] != '-') return false;
  for (int i = 0; i < 4; ++i)
    if (t[static_cast<std::size_t>(i)] < '0' || t[static_cast<std::size_t>(i)] > '9') return false;
  return true;
}

// A field's text as text() gives it, in UTF-8: read in place when it is stored as text.
std::string_view utf8At(const qv::db::RowReader& rows, int column, std::string& held) {
  if (const auto t = rows.textIf(column)) return *t;
  held = rows.value(column).toString();
  return held;
}

QString fromUtf8(const std::string& t) {
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The name as the work table keeps it: cut at 30 characters.
std::string cut30Utf8(std::string_view t) {
  if (isAscii(t)) return std::string(t.substr(0, 30));
  return cut30(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))).toStdString();
}

// An item's side: its Indexer, the text written and the text the table gives back.
struct Side {
  int indexer;
  Value written;
  QString item;
};
Side sideOf(std::string_view stored) {
  const QString side = QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
  Side s{side == QLatin1String("DB") ? 0 : 1, bound(side.left(2)), QString()};
  s.item = fromUtf8(s.written.text());
  return s;
}

// The work table in its sorted read ("Order By Indexer, RefValue, [Date]"), as SQLite orders
// the stored values: by number, by number, then the date with Null first and texts byte by
// byte; ties in the order the rows were written.
struct SortKey {
  int indexer;
  double refValue;
  const std::string* date;  // the stored text; null for Null
  std::uint32_t written;
};
bool sortsBefore(const SortKey& a, const SortKey& b) {
  if (a.indexer != b.indexer) return a.indexer < b.indexer;
  if (a.refValue != b.refValue) return a.refValue < b.refValue;
  if ((a.date == nullptr) != (b.date == nullptr)) return a.date == nullptr;
  if (a.date && b.date) {
    const int c = a.date->compare(*b.date);
    if (c != 0) return c < 0;
  }
  return a.written < b.written;
}

// The items go into the work table this many to an insert (the last few one by one): each
// statement run carries the work of a batch.
constexpr int kItemsPerInsert = 50;
constexpr int kReconStuffFields = 10;

std::string reconStuffInsert(int items) {
  std::string sql =
      "INSERT INTO ReconStuff (Indexer, Reconciled, DRorCR, [Date], Reference, Name, Amount, "
      "[Transaction], RefValue, Line) ";
  if (items == 1) return sql + "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  for (int i = 0; i < items; ++i)
    sql += i ? " UNION ALL SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?"
             : "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
  return sql;
}

// Turns each row of the item query into the work table's row (its ten values), hands on the
// item as the table will give it back and keeps its place in the table's sorted read.
class ItemWriter {
 public:
  ItemWriter(qv::db::RowReader& rows, bool keptAsWritten,
             const std::function<void(const ReconItem&)>& written)
      : rows_(rows),
        sideAt_(rows.column("DRorCR")),
        referenceAt_(rows.column("Reference")),
        reconciledAt_(rows.column("Reconciled")),
        dateAt_(rows.column("Date")),
        nameAt_(rows.column("Name")),
        amountAt_(rows.column("Amount")),
        transactionAt_(rows.column("Transaction")),
        // Item queries of books not yet updated list headers alone.
        lineAt_(rows.hasColumn("Line") ? rows.column("Line") : -1),
        keptAsWritten_(keptAsWritten),
        written_(written) {}

  // Reads the next row into the ten values from `at`; false after the last row.
  bool next(std::vector<Value>& values, std::size_t at);
  bool keptAsWritten() const { return keptAsWritten_; }
  // The written places of the items in the work table's sorted order.
  std::vector<std::uint32_t> sortedOrder();
  std::map<std::string, std::optional<qv::basic::Date>, std::less<>>& dates() { return dates_; }

 private:
  qv::db::RowReader& rows_;
  const int sideAt_, referenceAt_, reconciledAt_, dateAt_, nameAt_, amountAt_, transactionAt_,
      lineAt_;
  bool keptAsWritten_;
  const std::function<void(const ReconItem&)>& written_;
  ReconItem item_;
  std::vector<SortKey> keys_;
  // The items share their sides and dates: each stored text is read once.
  std::map<std::string, Side, std::less<>> sides_;
  // Payees recur: the texts of the first few hundred names are shared by their items.
  static constexpr std::size_t kNamesKept = 256;
  std::map<std::string, QString, std::less<>> names_;
  std::map<std::string, std::optional<qv::basic::Date>, std::less<>> dates_;
  std::string held_;
};

bool ItemWriter::next(std::vector<Value>& values, std::size_t at) {
  if (!rows_.next()) return false;
  Value* row = values.data() + at;
  ReconItem& item = item_;
  const std::string_view side = utf8At(rows_, sideAt_, held_);
  auto kept = sides_.find(side);
  if (kept == sides_.end()) kept = sides_.emplace(std::string(side), sideOf(side)).first;
  item.Indexer = kept->second.indexer;
  item.Cleared = rows_.value(reconciledAt_).toBool();
  item.DRorCR = kept->second.item;
  row[0] = Value(item.Indexer);
  row[1] = Value(item.Cleared);
  row[2] = kept->second.written;
  const std::string* storedDate = nullptr;
  if (const auto t = rows_.textIf(dateAt_)) {
    auto d = dates_.find(*t);
    if (d == dates_.end())
      d = dates_.emplace(std::string(*t), banking::storedDate(Value(*t))).first;
    item.Date = d->second;
    storedDate = &d->first;
    row[3] = Value(*t);
    if (!isStoredDateText(*t)) keptAsWritten_ = false;
  } else {
    row[3] = rows_.value(dateAt_);
    if (!row[3].isNull()) keptAsWritten_ = false;
    item.Date = banking::storedDate(row[3]);
  }
  std::string reference = ReconReferenceUtf8(utf8At(rows_, referenceAt_, held_));
  item.Reference = fromUtf8(reference);
  item.RefValue = ReconRefValueUtf8(reference);
  std::string name = cut30Utf8(utf8At(rows_, nameAt_, held_));
  auto known = names_.find(name);
  if (known != names_.end()) {
    item.Name = known->second;
  } else {
    item.Name = fromUtf8(name);
    if (names_.size() < kNamesKept) names_.emplace(name, item.Name);
  }
  row[4] = Value(std::move(reference));
  row[5] = Value(std::move(name));
  item.Amount = rows_.value(amountAt_).toMoney();
  row[6] = Value(item.Amount);
  row[7] = rows_.value(transactionAt_);
  if (!row[7].isInt()) keptAsWritten_ = false;
  item.Transaction = static_cast<long>(row[7].toInt());
  row[8] = Value(item.RefValue);
  if (std::isnan(item.RefValue)) keptAsWritten_ = false;
  const std::int64_t line = lineAt_ >= 0 ? rows_.value(lineAt_).toInt() : 0;
  item.Line = static_cast<int>(line);
  row[9] = Value(line);
  // A Double column keeps a whole value as a whole number: negative zero comes back as 0.
  if (item.RefValue == 0) item.RefValue = 0.0;
  keys_.push_back(
      {item.Indexer, item.RefValue, storedDate, static_cast<std::uint32_t>(keys_.size())});
  if (keptAsWritten_) written_(item);
  return true;
}

// The item query's fields an item is made from; the line where the books' item queries list
// lines too (those of books not yet updated list headers alone).
std::string listedFields(qv::db::Database& books) {
  std::string fields = "[Transaction], DRorCR, Reconciled, [Date], Reference, Name, Amount";
  for (const FieldInfo& f : books.fields("UnReconciled1"))
    if (QString::fromStdString(f.name).compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
      return fields + ", Line";
  return fields;
}

std::vector<std::uint32_t> ItemWriter::sortedOrder() {
  std::sort(keys_.begin(), keys_.end(), sortsBefore);
  std::vector<std::uint32_t> order;
  order.reserve(keys_.size());
  for (const SortKey& k : keys_) order.push_back(k.written);
  return order;
}

}  // namespace

std::vector<std::uint32_t> ListReconciliationItems(
    qv::db::Database& books, ReconciliationMode mode, const QString& account,
    const qv::basic::Date& statementDate, const std::function<void(const ReconItem&)>& written,
    const std::function<void()>& restart) {
  const Value cutOff = bound(qv::basic::DateAdd("d", 1, statementDate.dateOnly()));
  std::unique_ptr<ItemWriter> writer;
  {
    // While the items are listed the file is read ahead into the system's cache. The
    // connection keeps its usual cache: the item query reads the uncleared headers from their
    // own index in one pass and looks none up in the table, and its sort is held in memory apart
    // from the cache, so a larger cache would only hold pages read once.
    const qv::db::FileReadAhead listing(books);
    // Each row of the item query goes into the work table as it is read.
    qv::db::TransactionGuard guard(books);
    books.execute("Delete * From ReconStuff");
    // The item query reads the bank's headers and lines through most of the books, which the
    // listing reads ahead in long runs beside it.
    // Only the fields an item keeps are read: the others (the group, the marks' date, the debit
    // and credit columns) are neither worked out for each row nor carried through the sort.
    const std::string fields = listedFields(books);
    std::unique_ptr<qv::db::RowReader> rows;
    if (mode == ReconciliationMode::NewStatement)
      rows = books.readRows("Select " + fields +
                                " from UnReconciled1 where [Group] = ? and [Date] < ? order by "
                                "Reference, [Date]",
                            {bound(account), cutOff});
    else
      rows = books.readRows("Select " + fields +
                                " from Unreconciled1 where [Group] = ? And [Date] < ? Union ALL "
                                "Select " +
                                fields +
                                " from Reconciled1 where [RecDate] = ? and [Group] = ? Order By "
                                "Reference, [Date]",
                            {bound(account), cutOff, bound(statementDate.dateOnly()),
                             bound(account)});
    // Each item is handed on as it is written, with what the table gives back for it, and its
    // place in the table's sorted read is found without reading the table again; where a
    // written value may come back otherwise (a date or number of an unusual kind, a table not
    // made here), the table is read back sorted instead.
    writer = std::make_unique<ItemWriter>(*rows, isOwnReconStuff(books), written);
    std::vector<Value> last;  // the items of a short last batch
    books.executeRows(reconStuffInsert(kItemsPerInsert), [&](std::vector<Value>& batch) {
      batch.resize(kItemsPerInsert * kReconStuffFields);
      for (std::size_t i = 0; i < kItemsPerInsert; ++i)
        if (!writer->next(batch, i * kReconStuffFields)) {
          last.assign(std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.begin() +
                                              static_cast<std::ptrdiff_t>(i * kReconStuffFields)));
          return false;
        }
      return true;
    });
    std::size_t at = 0;
    books.executeRows(reconStuffInsert(1), [&](std::vector<Value>& row) {
      if (at == last.size()) return false;
      row.assign(std::make_move_iterator(last.begin() + static_cast<std::ptrdiff_t>(at)),
                 std::make_move_iterator(last.begin() +
                                         static_cast<std::ptrdiff_t>(at + kReconStuffFields)));
      at += kReconStuffFields;
      return true;
    });
    rows.reset();
    guard.commit();
  }

  if (writer->keptAsWritten()) return writer->sortedOrder();
  restart();
  std::vector<std::uint32_t> order;
  auto& dates = writer->dates();
  auto sorted = books.readRows("Select * from ReconStuff Order By Indexer, RefValue, [Date]");
  const int indexerAt = sorted->column("Indexer"), reconciledAt = sorted->column("Reconciled"),
            sideAt = sorted->column("DRorCR"), dateAt = sorted->column("Date"),
            referenceAt = sorted->column("Reference"), nameAt = sorted->column("Name"),
            amountAt = sorted->column("Amount"), transactionAt = sorted->column("Transaction"),
            refValueAt = sorted->column("RefValue"), lineAt = sorted->column("Line");
  ReconItem item;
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
    item.Amount = sorted->value(amountAt).toMoney();
    item.Transaction = static_cast<long>(sorted->value(transactionAt).toInt());
    item.RefValue = sorted->value(refValueAt).toDouble();
    item.Line = static_cast<int>(sorted->value(lineAt).toInt());
    order.push_back(static_cast<std::uint32_t>(order.size()));
    written(item);
  }
  return order;
}

std::vector<ReconItem> LoadReconciliationItems(qv::db::Database& books, ReconciliationMode mode,
                                               const QString& account,
                                               const qv::basic::Date& statementDate) {
  std::vector<ReconItem> items;
  const std::vector<std::uint32_t> order = ListReconciliationItems(
      books, mode, account, statementDate, [&](const ReconItem& item) { items.push_back(item); },
      [&] { items.clear(); });
  PutInListedOrder(items, order);
  return items;
}

ClearedTotals SumClearedItems(qv::basic::Money startingBalance,
                              const std::vector<ClearedItem>& cleared) {
  ClearedTotals t;
  for (const ClearedItem& item : cleared) {
    if (item.Deposit) {
      ++t.Deposits;
      t.DepositSum += item.Amount;
    } else {
      ++t.Withdrawals;
      t.WithdrawalSum += item.Amount;
    }
  }
  t.EndingBalance = startingBalance + t.DepositSum - t.WithdrawalSum;
  return t;
}

qv::basic::Money StartingBalance(qv::db::Database& books, const QString& account,
                                 const qv::basic::Date& statementDate) {
  const Value date = bound(statementDate.dateOnly());
  auto headers = books.openRecordset(
      "SELECT Sum (1 * [Adjustment]) AS [Total1]  FROM details where [Entity] ='Cash' and "
      "[Account] = 'Cash' and [Group] = ? and Reconciled = True And [RecDate] < ?",
      {bound(account), date});
  const qv::basic::Money balance = banking::sumOrZero(headers->field("Total1"));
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
  // The table and its sort field come together: a failure between them would leave a table the
  // report cannot sort.
  qv::db::TransactionGuard guard(books);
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
    guard.commit();
    return true;
  } catch (const qv::db::DbError& e) {
    if (failure)
      *failure = qv::shell::notSavedMessage(
          e, QStringLiteral("The work table ClearedChecks could not be made."));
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
      const qv::basic::Money debits = rs->field("Debits").toMoney();
      books.execute(
          "INSERT INTO ClearedChecks (Indexer, [Group], [Transaction], [Date], Reference, Amount, "
          "Name, RecDate, Date2, Debits, Credits, Cleared, MySortKey) VALUES (?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?)",
          {Value(s.indexer), bound(cut30(text(rs->field("Group")))), rs->field("Transaction"),
           rs->field("Date"), bound(cut30(text(rs->field("Reference")))),
           Value(rs->field("Amount").toMoney()), bound(cut30(text(rs->field("Name")))),
           s.ownRecDate ? rs->field("RecDate") : statement, rs->field("RecDate"), Value(debits),
           Value(rs->field("Credits").toMoney()), Value(s.cleared),
           Value(debits.isZero() ? "1" : "2")});
      ++rows;
    }
  }
  guard.commit();
  return rows;
}

}  // namespace qv::ledger
