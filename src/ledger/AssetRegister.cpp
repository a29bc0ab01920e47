#include "ledger/AssetRegister.h"

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

namespace {

using qv::db::Value;

Value v(const QString& text) { return Value(text.toStdString()); }
QString q(const Value& value) { return QString::fromStdString(value.toString()); }

std::string tableName(AssetTable table) {
  return table == AssetTable::AssetStuff ? "AssetStuff" : "BegBalStuff";
}

std::string keyCondition() {
  return " WHERE Entity = ? AND Account = ? AND Enterprise = ? AND [Group] = ?";
}

std::vector<Value> keyValues(const AssetKey& key) {
  return {v(key.Entity), v(key.Account), v(key.Enterprise), v(key.Group)};
}

// The stored row's id, so that "the first row of the key" stays one row even if an older
// file holds two.
std::optional<long long> firstRowId(qv::db::Database& books, AssetTable table,
                                    const AssetKey& key) {
  auto rs = books.openRecordset(
      "SELECT Min(rowid) AS Id FROM [" + tableName(table) + "]" + keyCondition(), keyValues(key));
  if (rs->EOF() || rs->field("Id").isNull()) return std::nullopt;
  return rs->field("Id").toInt();
}

Value notesValue(const AssetItem& item) {
  Value notes;
  if (item.Notes) notes = v(*item.Notes);
  return notes;
}

std::vector<Value> fieldValues(const AssetItem& item) {
  return {v(item.Key.Entity),
          v(item.Key.Account),
          v(item.Key.Enterprise),
          v(item.Key.Group),
          Value(item.Units),
          Value(item.Weight),
          Value(item.PurchasePrice),
          Value(item.MarketValue),
          Value(item.Same),
          Value(item.DepreciationBeginningBalance),
          v(item.Model),
          v(item.Serial),
          v(item.ModelYear),
          Value(item.PurchaseDate.isoText()),
          v(item.UnitOfMeasure),
          notesValue(item)};
}

constexpr const char* FieldList =
    "Entity, Account, Enterprise, [Group], Units, Weight, PurchasePrice, MarketValue, Same, "
    "DepreciationBeginningBalance, Model, Serial, ModelYear, PurchaseDate, UnitOfMeasure, Notes";

void insertRow(qv::db::Database& books, AssetTable table, const AssetItem& item) {
  auto values = fieldValues(item);
  values.emplace_back(item.Transaction);
  books.execute("INSERT INTO [" + tableName(table) + "] (" + FieldList +
                    ", [Transaction]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                values);
}

}  // namespace

qv::basic::Date DefaultPurchaseDate() { return qv::basic::DateSerial(1980, 1, 1); }

std::optional<AssetItem> FindAssetItem(qv::db::Database& books, AssetTable table,
                                       const AssetKey& key) {
  const auto id = firstRowId(books, table, key);
  if (!id) return std::nullopt;
  auto rs =
      books.openRecordset("SELECT * FROM [" + tableName(table) + "] WHERE rowid = ?", {Value(*id)});
  if (rs->EOF()) return std::nullopt;
  AssetItem item;
  item.Key = {q(rs->field("Entity")), q(rs->field("Account")), q(rs->field("Enterprise")),
              q(rs->field("Group"))};
  item.Units = rs->field("Units").toDouble();
  item.Weight = rs->field("Weight").toDouble();
  item.PurchasePrice = rs->field("PurchasePrice").toDouble();
  item.MarketValue = rs->field("MarketValue").toDouble();
  item.Same = rs->field("Same").toBool();
  item.DepreciationBeginningBalance = rs->field("DepreciationBeginningBalance").toDouble();
  item.Model = q(rs->field("Model"));
  item.Serial = q(rs->field("Serial"));
  item.ModelYear = q(rs->field("ModelYear"));
  const auto date = rs->field("PurchaseDate");
  if (const auto parsed = qv::basic::parseDate(date.toString()); parsed && !date.isNull())
    item.PurchaseDate = parsed->dateOnly();
  item.UnitOfMeasure = q(rs->field("UnitOfMeasure"));
  if (!rs->field("Notes").isNull()) item.Notes = q(rs->field("Notes"));
  item.Transaction = rs->field("Transaction").toInt();
  return item;
}

bool SaveAssetItem(qv::db::Database& books, AssetTable table, const AssetItem& item,
                   TransactionOnEdit onEdit) {
  qv::db::TransactionGuard save(books);
  const auto id = firstRowId(books, table, item.Key);
  if (!id) {
    insertRow(books, table, item);
    save.commit();
    return true;
  }
  auto values = fieldValues(item);
  std::string sql = "UPDATE [" + tableName(table) +
                    "] SET Entity = ?, Account = ?, Enterprise = ?, [Group] = ?, Units = ?, "
                    "Weight = ?, PurchasePrice = ?, MarketValue = ?, Same = ?, "
                    "DepreciationBeginningBalance = ?, Model = ?, Serial = ?, ModelYear = ?, "
                    "PurchaseDate = ?, UnitOfMeasure = ?, Notes = ?";
  if (onEdit == TransactionOnEdit::Overwrite) {
    sql += ", [Transaction] = ?";
    values.emplace_back(item.Transaction);
  }
  sql += " WHERE rowid = ?";
  values.emplace_back(*id);
  books.execute(sql, values);
  save.commit();
  return false;
}

bool AddAssetItemIfMissing(qv::db::Database& books, AssetTable table, const AssetItem& item) {
  qv::db::TransactionGuard save(books);
  if (firstRowId(books, table, item.Key)) return false;
  insertRow(books, table, item);
  save.commit();
  return true;
}

bool DeleteAssetItem(qv::db::Database& books, AssetTable table, const AssetKey& key) {
  qv::db::TransactionGuard save(books);
  const auto id = firstRowId(books, table, key);
  if (!id) return false;
  books.execute("DELETE FROM [" + tableName(table) + "] WHERE rowid = ?", {Value(*id)});
  save.commit();
  return true;
}

}  // namespace qv::ledger
