#include "ledger/CapitalAssetDetails.h"

#include "ledger/CapitalPages.h"
#include "ledger/CapitalSummary.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;
namespace c = capital;

namespace {

QString blankIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

QString unitOfMeasure(qv::db::Database& books, const AssetKey& key) {
  auto rs = books.openRecordset(
      "Select Top 1 Unit from [Group] where Entity = ? and Account = ? and [Group] = ?",
      {Value(key.Entity.toStdString()), Value(key.Account.toStdString()),
       Value(key.Group.toStdString())});
  if (rs->EOF() || rs->field("Unit").isNull()) return QStringLiteral(" ");
  return blankIfEmpty(QString::fromStdString(rs->field("Unit").toString()));
}

}  // namespace

std::vector<AssetItem> AssetsAwaitingDetails(qv::db::Database& books, long transaction) {
  std::vector<AssetItem> items;
  for (const StoredCapitalLine& line : ReadCapitalRecords(books, transaction)) {
    if (line.Page != c::AssetsPurchased) continue;
    AssetItem item;
    item.Key = {blankIfEmpty(line.Cells[c::Entity]), blankIfEmpty(line.Cells[c::Column11]),
                blankIfEmpty(line.Cells[c::Enterprise]), blankIfEmpty(line.Cells[c::Group])};
    if (FindAssetItem(books, AssetTable::AssetStuff, item.Key)) continue;
    bool seen = false;
    for (const AssetItem& other : items) seen = seen || other.Key == item.Key;
    if (seen) continue;
    item.Units = CapitalValue(line.Cells[c::Units]);
    item.Weight = CapitalValue(line.Cells[c::Weight]);
    item.MarketValue = CapitalValue(line.Cells[c::Amount]);
    item.PurchasePrice = CapitalValue(line.Cells[c::Column10]);
    item.Same = item.PurchasePrice == item.MarketValue;
    item.DepreciationBeginningBalance = 0;
    item.UnitOfMeasure = unitOfMeasure(books, item.Key);
    item.Transaction = transaction;
    items.push_back(item);
  }
  return items;
}

bool SaveAssetDetails(qv::db::Database& books, const AssetItem& item) {
  AssetItem row = item;
  for (QString* text : {&row.Model, &row.Serial, &row.ModelYear, &row.UnitOfMeasure})
    *text = blankIfEmpty(*text);
  qv::db::TransactionGuard guard(books);
  const bool added = AddAssetItemIfMissing(books, AssetTable::AssetStuff, row);
  guard.commit();
  return added;
}

}  // namespace qv::ledger
