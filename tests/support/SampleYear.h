#pragma once

namespace qv::db {
class Database;
}

namespace qv::test {

// Sample Farm's books ship with a business year of postings. A test that starts from an empty
// sample ledger takes them out again: every posting with its deposit, capital, opening-balance
// and asset rows, the enterprises, groups and accounts the year brought, and the report period
// the books template gives a new company. In one transaction.
void RemoveSampleYear(qv::db::Database& books);

}  // namespace qv::test
