#pragma once

#include <QString>
#include <QStringList>

namespace qv::db {
class Database;
}

// Converting a company, once, to keeping its assets at market value: capital purchases and
// sales become ordinary purchases and receipts, the depreciable, investment and other named
// asset accounts become inventory-type accounts (adjusted on the inventory-adjustment tab), and
// the asset-account queries of that tab are made again.
namespace qv::books {

// The accounts that become inventory-type accounts, in every entity that has them.
const QStringList& MarketInventoryAccounts();

// The sample company cannot be converted; its folder name is matched without regard to case,
// as the folder itself is found.
bool IsSampleCompany(const QString& company);

// The conversion, as one transaction: AccountPreSort5 and AccountSort5 made again, the capital
// accounts' marks cleared, the listed accounts marked Inv, Capital Gain and Capital Loss
// cleared, CapitalP transactions made Purchases and CapitalS Receipts. Running it again
// changes nothing more.
void ConvertToMarketValue(qv::db::Database& books);

}  // namespace qv::books
