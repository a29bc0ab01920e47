#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The company's report period: the one row of DateRanges in the books.
namespace qv::reports {

struct ReportPeriod {
  qv::basic::Date begin;
  qv::basic::Date end;
  QString taxYear;  // MyYear
};

// The stored period (dates that do not read as dates are today's).
ReportPeriod ReadReportPeriod(qv::db::Database& books);

// True for the period the template books carry until the company's own is set (1/1/2001 to
// 12/31/2001, tax year 1999): no company chose it.
bool IsTemplatePeriod(const ReportPeriod& period);
// A company's first report period: its business year, with the tax year of the year the
// business year begins in when the tax tables have it, else the latest year they have.
ReportPeriod BusinessYearPeriod(const qv::basic::Date& begin, const qv::basic::Date& end,
                                const QStringList& taxYears);

// WhoAmI, TextTime and TextDate of the load.
void StampReportPeriod(qv::db::Database& books, const QString& company, const qv::basic::Date& now);

// "&Save Date Change": an end before the begin becomes the begin; the period, the tax year
// and the time of the save are written. Returns the period as saved.
ReportPeriod SaveReportPeriod(qv::db::Database& books, ReportPeriod period,
                              const qv::basic::Date& now);

// Null or empty enterprises of the ledger become one blank.
void NormaliseBlankEnterprises(qv::db::Database& books);

// Setting up the period: the tax year copied, then the thirteen date-window queries, in one
// transaction.
void SetUpReportPeriod(qv::db::Database& books, qv::db::Database& defaults,
                       const ReportPeriod& period);
// "&Save Date Change" whole: the period saved (SaveReportPeriod) and set up, an empty tax year
// as the year of now, in one transaction. Returns the period as saved.
ReportPeriod ChangeReportPeriod(qv::db::Database& books, qv::db::Database& defaults,
                                const ReportPeriod& period, const qv::basic::Date& now);

// A date box's text read as a date (nothing when it is none).
std::optional<qv::basic::Date> ReadDateText(const QString& text);
// The short date form the boxes show, with a four-digit year.
QString ShortDateText(const qv::basic::Date& date);

}  // namespace qv::reports
