#pragma once

#include <QString>

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The tax liability reports' data: every movement of the five withholding-payable accounts of
// the books up to the end of the report year, in the payroll database's
// ImportedTaxLiabilities, each under the day the report shows it (the movements of earlier
// years together on December 31 of the year before, as the opening balance).

// The saved queries of the books over those accounts: LRecords (distribution lines), LDetails
// (headers, by the amount the header moves its account), LCombined.
QString LRecordsSql();
QString LDetailsSql();
QString LCombinedSql();

// Re-creates the three queries in the books and refills the work table, in one transaction of
// the payroll database. Returns the number of rows written.
int BuildTaxLiabilities(qv::db::Database& books, qv::db::Database& payroll, int year);

}  // namespace qv::payroll
