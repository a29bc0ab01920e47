#include "reports/DateWindowQueries.h"

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace qv::reports {

namespace {

const char* const kDetailSelect =
    "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DRorCR "
    "as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
    "IIf([DRorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], "
    "WeightAdjustment, UnitAdjustment ";
const char* const kRecordSelect =
    "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DBorCR, "
    "IIf([DBorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
    "IIf([DBorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], "
    "WeightAdjustment, UnitAdjustment ";
const char* const kDetailOrder = "ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ";
const char* const kRecordOrder = "ORDER BY Entity, Account, Enterprise, [Group], DBorCR, [Date] ";

}  // namespace

std::string DateLiteral(const qv::basic::Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "#%04d-%02d-%02d#", date.year, date.month, date.day);
  return text;
}

DateWindow DateWindow::between(const qv::basic::Date& from, const qv::basic::Date& to) {
  return {"Where [Date] Between " + DateLiteral(from) + " and " + DateLiteral(to) + " ", from, to};
}

namespace {

// About how many headers the books hold: the newest header's row number, which counts every
// header ever written (a few more than the books hold where some were deleted), read from the
// end of the table without reading the rest.
long long headersWritten(const qv::db::Database& books) {
  qv::db::Statement last(books.handle(), "SELECT max(rowid) FROM Details");
  return sqlite3_step(last.get()) == SQLITE_ROW ? sqlite3_column_int64(last.get(), 0) : 0;
}

// Whether a window holds more headers than `most`: its days' headers counted on the date index,
// no further than one past `most`, so that a wide window of large books is not read through.
bool holdsMoreThan(const qv::db::Database& books, const DateWindow& window, long long most) {
  qv::db::Statement count(books.handle(),
                          "SELECT count(*) FROM (SELECT 1 FROM Details WHERE \"Date\" BETWEEN ? "
                          "AND ? LIMIT ?)");
  // A day's headers of any time of the day, as the window's own condition reads them.
  const std::string from = window.from->isoText(), to = window.to->isoText();
  sqlite3_bind_text(count.get(), 1, from.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(count.get(), 2, to.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(count.get(), 3, most + 1);
  return sqlite3_step(count.get()) == SQLITE_ROW && sqlite3_column_int64(count.get(), 0) > most;
}

// How the headers of a window are read. The headers' index by date holds a window's rows
// alone, but out of key order, so that every statement sorts them before it sums them; their
// statement index holds every header in key order, the date tested on each. A window that
// holds more than a tenth of the books' headers reads less by the second: its condition
// compares the date through an expression, which leaves the date index aside. Any other
// window is returned as it is. `allHeaders`, about how many headers the books hold, is taken at
// the first window that needs it and kept for the others of the same re-creation.
DateWindow headersWindow(const qv::db::Database& books, const DateWindow& window,
                         std::optional<long long>& allHeaders) {
  if (!window.from || !window.to) return window;
  if (!allHeaders) allHeaders = headersWritten(books);
  // Read by the date, each header of the window costs about ten times what each header of the
  // books costs read in key order (the sort before the sums: measured at a million headers).
  if (!holdsMoreThan(books, window, *allHeaders / 10)) return window;
  DateWindow wide = window;
  wide.condition = "Where ([Date] & '') Between " + DateLiteral(*window.from) + " and " +
                   DateLiteral(*window.to) + " ";
  return wide;
}

}  // namespace

DateWindow DateWindow::upTo(const qv::basic::Date& last) {
  return {"Where [Date] <= " + DateLiteral(last) + " "};
}

DateWindow DateWindow::before(const qv::basic::Date& first) {
  return {"Where [Date] < " + DateLiteral(first) + " "};
}

DateWindow DateWindow::all() { return {""}; }

std::string DetailQueryText(const DateWindow& window) {
  return std::string(kDetailSelect) + "From Details " + window.condition + kDetailOrder;
}

std::string RecordQueryText(const DateWindow& window) {
  return std::string(kRecordSelect) + "From Records " + window.condition + kRecordOrder;
}

void RecreateQuery(qv::db::Database& books, const std::string& name, const std::string& jetSql) {
  books.replaceQueryDef(name, jetSql);
}

const char* const kBaseQueryNames[6] = {"DetailDBorCR",  "RecordDBorCR",   "DetailDBorCRT",
                                        "RecordDBorCRT", "DetailDBorCRBT", "RecordDBorCRBT"};

namespace {

// The six base queries' names and texts, in kBaseQueryNames' order.
std::vector<std::pair<std::string, std::string>> BaseQueryTexts(qv::db::Database& books,
                                                                const DateWindow& period,
                                                                const DateWindow& toDate,
                                                                const DateWindow& before) {
  std::optional<long long> allHeaders;
  std::vector<std::pair<std::string, std::string>> texts;
  int at = 0;
  for (const DateWindow* window : {&period, &toDate, &before}) {
    texts.emplace_back(kBaseQueryNames[at++],
                       DetailQueryText(headersWindow(books, *window, allHeaders)));
    texts.emplace_back(kBaseQueryNames[at++], RecordQueryText(*window));
  }
  return texts;
}

}  // namespace

void RecreateBaseQueries(qv::db::Database& books, const DateWindow& period,
                         const DateWindow& toDate, const DateWindow& before) {
  books.replaceQueryDefs(BaseQueryTexts(books, period, toDate, before));
}

void DateWindowQueries(qv::db::Database& books, const qv::basic::Date& begin,
                       const qv::basic::Date& end) {
  // One transaction: a reader never meets half of one period and half of another.
  auto texts = BaseQueryTexts(books, DateWindow::between(begin, end), DateWindow::upTo(end),
                              DateWindow::before(begin));
  texts.insert(
      texts.end(),
      {{"PreDBorCR", "SELECT * From DetailDBorCR UNION ALL Select * from RecordDBorCR"},
       {"PreDBorCRT", "SELECT * From DetailDBorCRT UNION ALL Select * from RecordDBorCRT"},
       {"PreDBorCRBT", "SELECT * From DetailDBorCRBT UNION ALL Select * from RecordDBorCRBT"},
       {"Sum3DBorCR", "Select * from Sum2DBorCR where MainIndexer < 3"},
       {"Sum3DBorCRT", "Select * from Sum2DBorCRT where MainIndexer > 2"},
       {"Sum4DBorCRT", "Select * from Sum3DBorCR Union All Select * from Sum3DBorCRT"},
       {"VendorLabels",
        "Select VIndex,VAddress1,VAddress2,VCity,VState,VZIP,VPhone1,VPhone2 from "
        "VendorDescription Order By VName"}});
  books.replaceQueryDefs(texts);
}

}  // namespace qv::reports
