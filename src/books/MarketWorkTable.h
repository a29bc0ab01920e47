#pragma once

#include <QString>
#include <vector>

#include "ledger/AssetRegister.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
class Value;
}  // namespace qv::db

// The market-value work table MarketValueStuff of the company's books: one line per account key
// of the balance sheet, at book value or, for an asset item that carries a market value of its
// own, at that value. Rebuilt each time the market-value screen opens; the asset register keeps
// what was typed between visits.
namespace qv::books {

inline constexpr const char* MarketTable = "MarketValueStuff";
inline constexpr int MarketLabelSize = 120;

// A book line's balance (a sum of the books' amounts) to the cent, half a cent away from zero on
// its decimal value: 12.345 gives 12.35, -12.345 gives -12.35, and the binary residue of a sum
// (0.30000000000000004) decides nothing.
qv::basic::Money BookBalance(const qv::db::Value& balance);

// "Entity * Account * Enterprise * Group", a blank enterprise or group leaving its part empty
// ("Farm * Tractor *  * "), cut to the field's 120 characters.
QString MarketLabel(const qv::ledger::AssetKey& key);

// 3 for a type beginning "Asset", 4 "Liability", 5 "NetWorth"; 0 for any other.
int MarketClass(const QString& type);

// The number a tax-line text begins with after its leading blanks (" 601" gives 601); 0 when
// it begins with no digit.
int TaxLineNumber(const QString& taxLine);

// A line of the work table.
struct MarketLine {
  long long rowId = 0;  // its row, once written
  qv::ledger::AssetKey key;
  QString type;
  long long mainIndexer = 0, indexer = 0;
  double balance = 0, units = 0, weight = 0;  // as stored: a book balance is to the cent
  bool assetStuff = false, detailedNW = true, showMe = false;
  QString label;
  int taxLine = 0;
};

// The work table's steps. A rebuild makes its lines in memory, step by step as the steps would
// leave them in the table, and writes each line once; the entry of market values labels and
// classes the table's lines again in place.
void CreateMarketValueStuff(qv::db::Database& books);
// The book lines of DetailedNetWorthAfter, in its order.
std::vector<MarketLine> FillMarketFromNetWorth(qv::db::Database& books);
void ApplyAssetMarketValues(qv::db::Database& books, std::vector<MarketLine>& lines);
// Adds the lines of the asset items without one, then classes every line.
void AddMissingAssetLines(qv::db::Database& books, std::vector<MarketLine>& lines);
void LabelMarketLines(std::vector<MarketLine>& lines);
void ClassifyMarketLines(qv::db::Database& books, std::vector<MarketLine>& lines);
// Empties the table and writes the lines into it, in their order.
void WriteMarketLines(qv::db::Database& books, const std::vector<MarketLine>& lines);
void LabelMarketLines(qv::db::Database& books);
void ClassifyMarketLines(qv::db::Database& books);
void CreateMarketQueries(qv::db::Database& books);

// The whole rebuild, as one transaction: the table made anew (dropped first when present),
// filled from DetailedNetWorthAfter, the asset items' own market values applied, the items
// with no book line added, every line labelled and classed, and the four saved queries made
// again. The asset register is only read: a book line without an asset item stays at book
// value, as an item whose market value equals its price would.
void BuildMarketWorkTable(qv::db::Database& books);

// The as-of date the report screen saved (EndingDate of the first DateRanges row). Throws
// DbError 3021 when there is none.
qv::basic::Date MarketAsOfDate(qv::db::Database& books);

// The heading formulas of the market-value reports: "DateRange= 'As of <date>'" and
// "TimeStamp= 'Created on <date> At <time>'".
struct MarketHeadings {
  QString dateRange;
  QString timeStamp;
};
MarketHeadings MarketHeadingFormulas(const qv::basic::Date& asOf, const qv::basic::Date& now);

}  // namespace qv::books
