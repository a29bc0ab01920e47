#pragma once

#include <string>
#include <vector>

#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

namespace qv::test {

// Sample Farm's books ship with a business year of postings. A test that starts from an empty
// sample ledger takes them out again: every posting with its deposit, capital, opening-balance
// and asset rows, the enterprises, groups and accounts the year brought, and the report period
// the books template gives a new company. In one transaction.
void RemoveSampleYear(qv::db::Database& books);

// Every row the query gives, every column, as "name=value; " texts (Null kept apart): two
// postings compare column for column.
std::vector<std::string> RowsAsText(qv::db::Database& db, const std::string& sql,
                                    const std::vector<qv::db::Value>& params = {});

}  // namespace qv::test
