#pragma once

#include <QString>

#include "books/MarketWorkTable.h"

namespace qv::db {
class Database;
}
namespace qv::report {
class ReportControl;
}

// The market-value net-worth statements, printed from the work table as it stands: the face
// sheet (the book-value face sheet's template filled with market values), the general and the
// detailed statement.
namespace qv::books {

enum class MarketReport { Face, General, Detailed };

// The template and the saved query a report prints.
const char* MarketReportTemplate(MarketReport report);
const char* MarketReportSource(MarketReport report);

// One print action on the control: the template from the program folder, the books as data file
// 0, the saved query as record source, no selection, formula 0 the title with the company's
// name, 1 and 2 the headings; the face sheet also passes its figures (3 to 67) and empties them
// again after printing, whether it printed or not, so a statement printed next gets 0 to 2 only.
// Throws what the control or the books throw.
void PrintMarketReport(qv::report::ReportControl& control, qv::db::Database& books,
                       MarketReport report, const QString& programFolder, const QString& company,
                       const MarketHeadings& headings);

}  // namespace qv::books
