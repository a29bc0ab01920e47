/*
 * Posts, finds and deletes the opening balance of one entity, account, enterprise and group. A
 * posting is one Details row of type 'Beginning', which carries no amount, with two or four
 * balancing Records lines under the same transaction number, plus a copy of the typed details in
 * BegBalStuff and, in asset mode, in AssetStuff. The key leads back to the number through Details,
 * so posting the same key again rewrites its transaction instead of adding a second. Posting
 * checks the accounts before it opens its transaction; posting and deleting each commit once,
 * after their last write.
 */
#include "books/OpeningBalance.h"

#include <algorithm>

#include "ledger/GroupFile.h"
#include "ledger/LedgerText.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::db::Value;
using qv::ledger::AssetItem;
using qv::ledger::AssetKey;
using qv::ledger::AssetTable;

Value v(const QString& text) { return Value(text.toStdString()); }
QString q(const Value& value) { return QString::fromStdString(value.toString()); }

// Any text other than "DB", an empty one included, gives "DB".
QString otherSide(const QString& side) {
  return side == QLatin1String("DB") ? QStringLiteral("CR") : QStringLiteral("DB");
}

// The sign rule: an amount counts toward the account's normal side when it is posted there.
Money signedBy(Money amount, const QString& postedSide, const QString& normalSide) {
  // With a normal side of DB, 500 posted to DB counts as 500 and 500 posted to CR as -500.
  return postedSide == normalSide ? amount : -amount;
}

bool startsWith(const QString& type, const char* prefix) {
  return type.startsWith(QLatin1String(prefix), Qt::CaseSensitive);
}

// The order must follow the placeholders of BeginningOfKey. They are compared with "=", which a
// Null column never matches, so a blank part has to be passed as the books store it.
std::vector<Value> keyValues(const AssetKey& key) {
  return {v(key.Entity), v(key.Account), v(key.Enterprise), v(key.Group)};
}

// Should a key have several 'Beginning' rows, the order by rowid makes the lowest one the row that
// posting and deleting work on.
const char* BeginningOfKey =
    "SELECT [Transaction] FROM Details WHERE Type = 'Beginning' AND Entity = ? AND Account = ? "
    "AND Enterprise = ? AND [Group] = ? ORDER BY rowid";

// The number is passed apart from the entry because the two tables can receive different ones:
// AssetStuff may get 0 where BegBalStuff gets the transaction.
AssetItem itemOf(const OpeningEntry& e, long transaction) {
  AssetItem item;
  item.Key = e.Key;
  // The register keeps its figures as doubles: each is the very double of its figure.
  item.Units = e.Units.toDouble();
  item.Weight = e.Weight.toDouble();
  item.PurchasePrice = e.PurchasePrice.toDouble();
  item.MarketValue = e.MarketValue.toDouble();
  item.Same = e.Same;
  item.DepreciationBeginningBalance = e.Depreciation.toDouble();
  item.Model = e.Model;
  item.Serial = e.Serial;
  item.ModelYear = e.ModelYear;
  item.PurchaseDate = e.PurchaseDate;
  item.UnitOfMeasure = e.UnitOfMeasure;
  item.Notes = e.Notes;
  item.Transaction = transaction;
  return item;
}

// The promise that nothing was saved holds because posting builds this text before its first
// write.
QString unknownAccountMessage(const QString& entity, const QString& account) {
  return QStringLiteral("The account ") + account + QStringLiteral(" of entity ") + entity +
         QStringLiteral(" is not in the chart of accounts.") + QChar(u'\r') +
         QStringLiteral("Nothing was saved.");
}

// Amount and Adjustment are 0 since the figures stand in the Records lines; the market rebuild
// sums the adjustments of both tables, so a figure here as well would count twice. Model goes into
// Reference and the serial into Name.
void writeHeader(qv::db::Database& books, const OpeningEntry& e, const QString& side,
                 long transaction, bool added) {
  const Value date(e.PurchaseDate.isoText());
  const Value blank(" ");
  if (added) {
    books.execute(
        "INSERT INTO Details ([Transaction], Type, Entity, Account, Enterprise, [Group], [Date], "
        "RecDate, Amount, Adjustment, Indicator, Reference, Name, Address1, Address2, CSZ, Note, "
        "Comment, Reconciled, Deposited, UseMe) "
        "VALUES (?, 'Beginning', ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Value(transaction), v(e.Key.Entity), v(e.Key.Account), v(e.Key.Enterprise), v(e.Key.Group),
         date, date, v(side), v(e.Model), v(e.Serial), blank, blank, blank, blank, blank,
         Value(true), Value(true), Value(false)});
    return;
  }
  // The number alone does not pick the row: the type is tested too, so a Details row of another
  // type under the same number stays as it is.
  books.execute(
      "UPDATE Details SET Entity = ?, Account = ?, Enterprise = ?, [Group] = ?, [Date] = ?, "
      "RecDate = ?, Amount = 0, Adjustment = 0, Indicator = ?, Reference = ?, Name = ?, "
      "Address1 = ?, Address2 = ?, CSZ = ?, Note = ?, Comment = ?, Reconciled = ?, "
      "Deposited = ?, UseMe = ? WHERE [Transaction] = ? AND Type = 'Beginning'",
      {v(e.Key.Entity), v(e.Key.Account), v(e.Key.Enterprise), v(e.Key.Group), date, date, v(side),
       v(e.Model), v(e.Serial), blank, blank, blank, blank, blank, Value(true), Value(true),
       Value(false), Value(transaction)});
}

// The account comes from the line, while entity, enterprise and group come from the entry's key,
// so the income and depreciation lines keep the item's enterprise and group.
void writeLine(qv::db::Database& books, const OpeningEntry& e, long transaction,
               const OpeningLine& line) {
  books.execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
      "Weight, Amount, [Percent], Balance, AccountType, DBorCR, AmountAdjustment, "
      "UnitAdjustment, WeightAdjustment, ShowMe, Reconciled, Deposited, [Date], Comment, UseMe) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ', ?)",
      {Value(transaction),
       Value(line.Line),
       v(e.Key.Entity),
       v(line.Account),
       v(e.Key.Enterprise),
       v(e.Key.Group),
       Value(line.Units),
       Value(line.Weight),
       Value(line.Amount),
       Value(false),
       v(line.AccountType),
       v(line.DBorCR),
       Value(line.AmountAdjustment),
       Value(line.UnitAdjustment),
       Value(line.WeightAdjustment),
       Value(false),
       Value(true),
       Value(true),
       Value(e.PurchaseDate.isoText()),
       Value(false)});
}

}  // namespace

std::vector<OpeningLine> OpeningLines(const OpeningEntry& e, const OpeningSides& sides) {
  const QString s = sides.Account;
  const QString opposite = otherSide(s);
  const Money p = e.PurchasePrice;
  const FourPlaces none;
  std::vector<OpeningLine> lines;
  lines.push_back({1, e.Key.Account, e.Units, e.Weight, p, s, s, p, e.Units, e.Weight});
  lines.push_back({2, YearToDateIncomeAccount, none, none, -p, sides.YearToDateIncome, opposite,
                   signedBy(p, opposite, sides.YearToDateIncome), none, none});
  const Money d = e.Depreciation;
  // Zero or negative depreciation adds no lines. PostOpeningBalance looks up the depreciation
  // account under this same condition, so the two must change together.
  if (e.AssetMode && d.sign() > 0) {
    lines.push_back({3, e.Key.Account, none, none, d, s, opposite, -d, none, none});
    lines.push_back({4, DepreciationAccount, none, none, -d, sides.Depreciation, s,
                     signedBy(d, s, sides.Depreciation), none, none});
  }
  return lines;
}

// The accounts keep the order AccountSort2 gives them. The type prefixes are matched with case,
// and accounts of any other type are left out.
QStringList OpeningAccounts(qv::db::Database& books, const QString& entity) {
  QStringList accounts;
  auto rs = books.openRecordset("Select * from AccountSort2 where Entity = ?", {v(entity)});
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString type = q(rs->field("Type"));
    if (startsWith(type, "Asset") || startsWith(type, "Liability") || startsWith(type, "NetWorth"))
      accounts << q(rs->field("Account"));
  }
  return accounts;
}

// Gives whether the account's type begins with "Asset", and its normal side; no value means the
// chart has no such account.
std::optional<AccountOfKey> FindOpeningAccount(qv::db::Database& books, const QString& entity,
                                               const QString& account) {
  auto rs = books.openRecordset(
      "Select Type, Indicator from Accounts where Entity = ? and "
      "Account = ?",
      {v(entity), v(account)});
  if (rs->EOF()) return std::nullopt;
  return AccountOfKey{startsWith(q(rs->field("Type")), "Asset"), q(rs->field("Indicator"))};
}

QStringList OpeningEnterprises(qv::db::Database& books, const QString& entity) {
  QStringList names;
  auto rs = books.openRecordset(
      "Select Enterprise from Enterprises where Entity = ? and Visible = True order by Enterprise",
      {v(entity)});
  for (; !rs->EOF(); rs->MoveNext()) names << q(rs->field("Enterprise"));
  // The list order replaces the order the query gave.
  qv::basic::sortForLists(names);
  return names;
}

QStringList OpeningGroups(qv::db::Database& books, const QString& entity, const QString& account) {
  QStringList names;
  for (const qv::ledger::GroupRow& row : qv::ledger::groupsOf(books, entity, account))
    if (row.Group != QLatin1String("Undistributed Cash")) names << row.Group;
  return names;
}

// Reads BegBalStuff rather than AssetStuff because posting writes it in either mode, so an entry
// made outside asset mode is found too.
std::optional<AssetItem> LoadOpeningDetails(qv::db::Database& books, const AssetKey& key) {
  return qv::ledger::FindAssetItem(books, AssetTable::BegBalStuff, key);
}

std::optional<long> FindOpeningTransaction(qv::db::Database& books, const AssetKey& key) {
  auto rs = books.openRecordset(BeginningOfKey, keyValues(key));
  if (rs->EOF()) return std::nullopt;
  return static_cast<long>(rs->field("Transaction").toInt());
}

// Max returns a row even for an empty table, holding Null; that counts as 0, so the first number
// given out is 1.
long ReadOpeningCounter(qv::db::Database& books) {
  auto rs = books.openRecordset("SELECT Max([Transaction]) AS Highest FROM Details");
  if (rs->EOF() || rs->field("Highest").isNull()) return 0;
  return static_cast<long>(rs->field("Highest").toInt());
}

PostResult PostOpeningBalance(qv::db::Database& books, const OpeningEntry& entry, long& counter) {
  PostResult result;
  const QString& entity = entry.Key.Entity;
  const auto account = FindOpeningAccount(books, entity, entry.Key.Account);
  const auto income = FindOpeningAccount(books, entity, YearToDateIncomeAccount);
  const bool depreciates = entry.AssetMode && entry.Depreciation.sign() > 0;
  const auto depreciation =
      depreciates ? FindOpeningAccount(books, entity, DepreciationAccount) : std::nullopt;
  // The first account not found decides the message. Depreciation passes as found when the entry
  // needs no such lines.
  for (const auto& [found, name] :
       {std::pair{account.has_value(), entry.Key.Account},
        std::pair{income.has_value(), YearToDateIncomeAccount},
        std::pair{!depreciates || depreciation.has_value(), DepreciationAccount}}) {
    if (found) continue;
    result.Outcome = PostOutcome::UnknownAccount;
    result.Message = unknownAccountMessage(entity, name);
    return result;
  }
  // Account and income surely hold values after the loop. An absent depreciation side is left
  // empty, and OpeningLines does not read it then.
  const OpeningSides sides{account->Indicator, income->Indicator,
                           depreciation ? depreciation->Indicator : QString()};
  result.Lines = OpeningLines(entry, sides);

  qv::db::TransactionGuard guard(books);
  const std::optional<long> existing = FindOpeningTransaction(books, entry.Key);
  result.Added = !existing;
  // A new number lies above every number given out, by this screen or any other.
  result.Transaction = existing ? *existing : std::max(counter, ReadOpeningCounter(books)) + 1;
  writeHeader(books, entry, sides.Account, result.Transaction, result.Added);
  // The old lines are removed rather than updated because their number can change: an entry whose
  // depreciation is now zero goes from four lines to two.
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(result.Transaction)});
  for (const OpeningLine& line : result.Lines) writeLine(books, entry, result.Transaction, line);
  if (entry.AssetMode) {
    // A row a capital purchase made carries the purchase's number, by which the purchase's delete
    // removes the rows it made. Written over here, it holds what this opening balance typed and
    // is the opening balance's from then on: its number is cleared, as on every row another
    // screen adds, so that deleting the purchase no longer takes it.
    const auto row = qv::ledger::FindAssetItem(books, AssetTable::AssetStuff, entry.Key);
    // A row numbered 7 under an opening balance numbered 12 belongs to a purchase and is saved
    // with 0. A row numbered 0 or 12 does not count as one.
    const bool purchases = row && row->Transaction != 0 && row->Transaction != result.Transaction;
    qv::ledger::SaveAssetItem(
        books, AssetTable::AssetStuff, itemOf(entry, purchases ? 0 : result.Transaction),
        purchases ? qv::ledger::TransactionOnEdit::Overwrite : qv::ledger::TransactionOnEdit::Keep);
  }
  qv::ledger::SaveAssetItem(books, AssetTable::BegBalStuff, itemOf(entry, result.Transaction),
                            qv::ledger::TransactionOnEdit::Overwrite);
  guard.commit();
  // The caller's counter moves only after the commit, so a posting that throws earlier leaves it
  // unchanged.
  if (result.Added) counter = result.Transaction;
  return result;
}

DeleteResult DeleteOpeningBalance(qv::db::Database& books, const AssetKey& key) {
  DeleteResult result;
  qv::db::TransactionGuard guard(books);
  result.Transaction = FindOpeningTransaction(books, key);
  if (result.Transaction) {
    books.execute("DELETE FROM Details WHERE [Transaction] = ? AND Type = 'Beginning'",
                  {Value(*result.Transaction)});
    books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(*result.Transaction)});
  }
  result.BalanceRow = qv::ledger::DeleteAssetItem(books, AssetTable::BegBalStuff, key);
  // The register row goes only when an opening balance was found in Details or BegBalStuff;
  // otherwise an item entered by other means under this key keeps its row.
  if (result.Transaction || result.BalanceRow)
    result.AssetRow = qv::ledger::DeleteAssetItem(books, AssetTable::AssetStuff, key);
  guard.commit();
  return result;
}

}  // namespace qv::books
