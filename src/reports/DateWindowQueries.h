#pragma once

#include <optional>
#include <string>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The date-window query family of the books: every statement, the trial balance and the
// asset look-up read the ledger through it.
//
// What each query holds (the template's totals and statements over them are described in
// CompanyDefaultStatements.jetsql):
//   DetailDBorCR / RecordDBorCR      one row per header posting / distribution line of the
//                                    period window B..E (both days included), ordered by key,
//                                    side, date; DB and CR split the signed effect by side;
//   DetailDBorCRT / RecordDBorCRT    the same up to and including E;
//   DetailDBorCRBT / RecordDBorCRBT  the same before B;
//   PreDBorCR, PreDBorCRT, PreDBorCRBT  each pair united (Union All);
//   Sum3DBorCR   income and expense keys of the period (Sum2DBorCR classes 1, 2);
//   Sum3DBorCRT  asset, liability and net-worth keys to date (Sum2DBorCRT classes 3 to 5);
//   Sum4DBorCRT  both: an income statement over the period and a balance sheet at E;
//   VendorLabels every vendor's key and address lines by vendor name (no window).
// The queries hold the windows of whoever re-created them last; readers read them by name.
namespace qv::reports {

// A date as it enters a window: "#yyyy-mm-dd#", one form that reads the same date in every
// locale and every century.
std::string DateLiteral(const qv::basic::Date& date);

// The condition of a base query, "Where [Date] ... " with its trailing blank.
struct DateWindow {
  std::string condition;
  // The first and last day of a window bounded on both sides (between); unset otherwise.
  std::optional<qv::basic::Date> from, to;

  static DateWindow between(const qv::basic::Date& from, const qv::basic::Date& to);
  static DateWindow upTo(const qv::basic::Date& last);
  static DateWindow before(const qv::basic::Date& first);
  static DateWindow all();  // every row, whatever its date
};

// The text of a base query over Details or Records with the given window.
std::string DetailQueryText(const DateWindow& window);
std::string RecordQueryText(const DateWindow& window);

// Gives a saved query the text, in its place when it is there, created when it is not.
void RecreateQuery(qv::db::Database& books, const std::string& name, const std::string& jetSql);

// The names of the six base queries, in the order RecreateBaseQueries writes them.
extern const char* const kBaseQueryNames[6];

// The six base queries with one window per pair: period (DetailDBorCR, RecordDBorCR), to-date
// (the T pair) and before (the BT pair), in that order. A window of most of the books' headers
// reads them in key order rather than by their date index, which reads less. In one
// transaction; none when the six hold these texts already.
void RecreateBaseQueries(qv::db::Database& books, const DateWindow& period,
                         const DateWindow& toDate, const DateWindow& before);

// The report screen's re-creation: all thirteen queries for the period begin..end.
void DateWindowQueries(qv::db::Database& books, const qv::basic::Date& begin,
                       const qv::basic::Date& end);

}  // namespace qv::reports
