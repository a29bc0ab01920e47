#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::db {

class Database;

// Runs "Update table Set assignments Where criterion" (Jet texts) through a partial index of
// the rows the criterion picks, made on first use under the name given (over the fields given):
// a repair run at every opening then reads only the rows it mends, none once they are mended.
// The number of rows changed; 3265 when there is no such table.
long long updateThroughIndex(Database& db, std::string_view table, std::string_view indexName,
                             const std::vector<std::string>& fields, std::string_view assignments,
                             std::string_view criterion);

}  // namespace qv::db
