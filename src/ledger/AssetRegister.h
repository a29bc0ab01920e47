#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The asset register (AssetStuff) and the opening-balance screen's record of what was entered
// (BegBalStuff). Both tables have the same fields and hold at most one row per account key:
// every writer looks for the key's row before it adds one. Keys are compared as the books
// compare text, and always as bound values, so no character of a name means anything to SQL.
// Opening balances, capital purchases and market values all write through here.
namespace qv::ledger {

enum class AssetTable { AssetStuff, BegBalStuff };

struct AssetKey {
  QString Entity;
  QString Account;
  QString Enterprise = " ";
  QString Group = " ";

  friend bool operator==(const AssetKey&, const AssetKey&) = default;
};

// The date written when none was given.
qv::basic::Date DefaultPurchaseDate();

struct AssetItem {
  AssetKey Key;
  double Units = 0;
  double Weight = 0;
  double PurchasePrice = 0;
  double MarketValue = 0;
  bool Same = false;
  double DepreciationBeginningBalance = 0;
  QString Model = " ";
  QString Serial = " ";
  QString ModelYear = " ";
  qv::basic::Date PurchaseDate = DefaultPurchaseDate();
  QString UnitOfMeasure = " ";
  std::optional<QString> Notes;  // Null in rows that other screens add
  long long Transaction = 0;

  friend bool operator==(const AssetItem&, const AssetItem&) = default;
};

// The key's row, if it has one (the first match).
std::optional<AssetItem> FindAssetItem(qv::db::Database& books, AssetTable table,
                                       const AssetKey& key);

// How an existing row's Transaction is treated when the row is written again.
enum class TransactionOnEdit { Keep, Overwrite };

// Adds the key's row, or rewrites every field of the row found (Transaction as asked).
// True when a row was added. Runs inside the caller's transaction when there is one.
bool SaveAssetItem(qv::db::Database& books, AssetTable table, const AssetItem& item,
                   TransactionOnEdit onEdit);

// Adds the row only when the key has none; true when added. The existing row is left as it is.
bool AddAssetItemIfMissing(qv::db::Database& books, AssetTable table, const AssetItem& item);

// Deletes the key's row; true when there was one.
bool DeleteAssetItem(qv::db::Database& books, AssetTable table, const AssetKey& key);

}  // namespace qv::ledger
