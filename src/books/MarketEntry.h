#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}
namespace qv::ledger {
struct AssetKey;
}

// Entry of market values: an asset item's units, weight and market value, written to the
// market-value work table (so the statements printed next show it) and to the asset register
// (so the next visit takes it back), together.
namespace qv::books {

// A key box's text as a key part: without leading blanks (the books store none), an empty text
// one blank.
QString MarketKeyPart(const QString& typed);

// A number box's text once it loses the focus: its value by the amount rule formatted "0.00";
// a text the rule refuses ("abc", "12abc", "1e308") stays as typed, told when the box is left
// (MarketBoxRefusal), for the Update to refuse.
QString MarketNumberText(const QString& typed);

struct MarketFigures {
  qv::basic::FourPlaces units;
  qv::basic::FourPlaces weight;
  qv::basic::Money marketValue;
};

// The three number boxes as Update reads them: units and weight by the rate rule (four places),
// the market value by the amount rule (to the cent). A text either rule refuses gives no
// figures, the refusal naming its box ("Market Value: ...") and which box it is.
enum class MarketBox { Units, Weight, MarketValue };
struct MarketReading {
  std::optional<MarketFigures> figures;
  MarketBox refusedBox = MarketBox::Units;
  QString refusal;
};
MarketReading ReadMarketFigures(const QString& units, const QString& weight,
                                const QString& marketValue);
// Why one number box's text is refused, as the Update refuses it, naming the box; empty when
// it is taken.
QString MarketBoxRefusal(MarketBox box, const QString& typed);

enum class MarketUpdate {
  Saved,
  NeedsEntity,     // the entity is blank
  NeedsAccount,    // the account is blank
  UnknownAccount,  // a new key whose entity has no such account
  NotAnAsset,      // the key's line or account is no asset
};

// Update: the key's work-table line and asset item get the figures (each is added when the key
// has none; a new item is priced at the market value, bought on the default date). Same, on
// both, is the account's inventory mark: an inventory item's market value does not replace its
// book value at the next visit. A line added here is classed and labelled at once. One
// transaction.
MarketUpdate UpdateMarketValue(qv::db::Database& books, const qv::ledger::AssetKey& key,
                               const MarketFigures& figures);

// Delete: the key's asset item and work-table lines go, together. False, with nothing done,
// when the entity or the account is blank.
bool DeleteMarketValue(qv::db::Database& books, const qv::ledger::AssetKey& key);

// The lists of the key boxes, in the order shown.
QStringList MarketEntityList(qv::db::Database& books);
QStringList MarketAccountList(qv::db::Database& books, const QString& entity);
// One blank first.
QStringList MarketEnterpriseList(qv::db::Database& books, const QString& entity);
// One blank, then AddNewGroupEntry, then the account's groups.
QStringList MarketGroupList(qv::db::Database& books, const QString& entity, const QString& account);
inline constexpr const char* AddNewGroupEntry = "ADD NEW GROUP";

// The group name typed at the new-group prompt as stored: cleaned as every group name is, then
// cut to 30 characters (qv::ledger::cleanGroupName); one blank when nothing is left.
QString MarketGroupName(const QString& typed);

// Adds the group to the entity's account and, as the entity's adjustment rules link accounts
// (rules naming the account as adjusted, used, yes or no account, in that order), to each
// account those rules name that lacks it. False, with nothing written, when the account has the
// group already. One transaction.
bool AddMarketGroup(qv::db::Database& books, const QString& entity, const QString& account,
                    const QString& group, const QString& units);

}  // namespace qv::books
