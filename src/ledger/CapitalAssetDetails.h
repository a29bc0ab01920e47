#pragma once

#include <vector>

#include "ledger/AssetRegister.h"

namespace qv::db {
class Database;
}

// The asset register rows of a posted capital purchase: every asset bought whose key (entity,
// the asset account behind the purchase account, enterprise, group) has no row yet gets one,
// after the user has added its in-service date, model, serial number and model year.
namespace qv::ledger {

// The bought assets of the purchase still without a register row, in the stored order, each
// key once, filled in from its stored line: units, weight, market value (the amount typed),
// purchase price (its basis share), Same when the two are equal, the unit of measure of its
// group (" " when the group has none), Transaction the purchase's number (so that deleting the
// purchase removes the rows it created).
std::vector<AssetItem> AssetsAwaitingDetails(qv::db::Database& books, long transaction);

// Writes the row unless its key has one by now; true when written. One database transaction.
bool SaveAssetDetails(qv::db::Database& books, const AssetItem& item);

}  // namespace qv::ledger
