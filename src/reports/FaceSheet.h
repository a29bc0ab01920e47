#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// The net-worth face sheet: the balances of NetFace1 sorted into the 55 face-sheet lines and
// their totals.
namespace qv::reports {

struct FaceSheetLine {
  int entry;            // formula slot
  const char* taxLine;  // " 601"
  const char* name;     // formula name
  int group;            // 0 current assets, 1 non-current assets, 2 current liabilities,
                        // 3 non-current liabilities, 4 equities
};
const std::vector<FaceSheetLine>& FaceSheetLines();

// NetFace1's rows in order: tax line and summed balance, read back to the cent (Null counts as
// 0). The totals of the lines are summed exactly.
std::vector<std::pair<QString, qv::basic::Money>> ReadNetFace1(qv::db::Database& books);

// Formula slots 3 to 66: the 55 lines (the last row of a tax line wins; a row of no listed line
// is left out), the five group totals, total assets, total liabilities, net worth and prior-year
// earnings, each "Name= '#0.00'".
std::map<int, QString> FaceSheetFormulas(
    const std::vector<std::pair<QString, qv::basic::Money>>& rows);

// The market-value face sheet: FaceMarketNW's rows in order, the tax line as its number and the
// summed market value (Null counts as 0).
std::vector<std::pair<int, qv::basic::Money>> ReadFaceMarketNW(qv::db::Database& books);

// Slots 3 to 67 of the market-value face sheet: slots 3 to 66 as the book-value face sheet gives
// them, with each row's tax line matched by number (601 is the line " 601"), and 67 PPriorYr,
// the prior-year figure the template holds a place for. The books keep no prior-year market
// values, so it is passed as 0.00.
std::map<int, QString> MarketFaceSheetFormulas(
    const std::vector<std::pair<int, qv::basic::Money>>& rows);

}  // namespace qv::reports
