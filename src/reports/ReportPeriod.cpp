/*
 * Reads, corrects and stores the report period of the DateRanges row, and rebuilds what depends on
 * it. ChangeReportPeriod is the whole path: the period is saved, then the tax tables are copied
 * and the date windows made for it, inside one outer transaction. The writes are plain updates, so
 * they fill a row that is already there and never add one.
 */
#include "reports/ReportPeriod.h"

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/TaxYearTables.h"

namespace qv::reports {

using qv::basic::Date;
using qv::db::Value;

namespace {

Date dateOf(const Value& v) {
  if (auto d = qv::basic::parseDate(v.toString())) return d->dateOnly();
  return Date::today();
}

// The time of day is dropped, so the stored period is made of whole days.
Value stored(const Date& d) { return Value(d.dateOnly().isoText()); }

}  // namespace

std::optional<Date> ReadDateText(const QString& text) {
  const std::string t = text.trimmed().toStdString();
  if (t.empty()) return std::nullopt;
  auto d = qv::basic::parseTypedDate(t);
  if (!d) return std::nullopt;
  return d->dateOnly();
}

QString ShortDateText(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "m/d/yyyy"));
}

ReportPeriod ReadReportPeriod(qv::db::Database& books) {
  auto rs = books.openRecordset("DateRanges");
  ReportPeriod p;
  // Without a row in DateRanges these values stand: both dates today and an empty tax year.
  p.begin = Date::today();
  p.end = p.begin;
  if (rs->EOF()) return p;
  p.begin = dateOf(rs->field("BeginningDate"));
  p.end = dateOf(rs->field("EndingDate"));
  const Value year = rs->field("MyYear");
  p.taxYear = QString::fromStdString(year.toString()).trimmed();
  return p;
}

bool IsTemplatePeriod(const ReportPeriod& period) {
  return period.begin == Date{2001, 1, 1} && period.end == Date{2001, 12, 31} &&
         period.taxYear == QLatin1String("1999");
}

ReportPeriod BusinessYearPeriod(const Date& begin, const Date& end, const QStringList& taxYears) {
  // An end before the begin is raised to the begin. A business year from 7/1/2008 to 6/30/2009
  // asks for tax year "2008".
  ReportPeriod period{begin, end < begin ? begin : end, QString::number(begin.year)};
  // The years sort as text, which puts the latest last while all have four digits: "2007", "2009",
  // "2008" gives "2009". With an empty list the begin's year stays.
  if (!taxYears.contains(period.taxYear) && !taxYears.isEmpty()) {
    QStringList years = taxYears;
    years.sort();
    period.taxYear = years.last();
  }
  return period;
}

void StampReportPeriod(qv::db::Database& books, const QString& company, const Date& now) {
  books.execute("UPDATE DateRanges SET WhoAmI = ?, TextTime = ?, TextDate = ?",
                {Value(company.left(50).toStdString()), Value(HeadingTime(now).toStdString()),
                 Value(HeadingDate(now).toStdString())});
}

ReportPeriod SaveReportPeriod(qv::db::Database& books, ReportPeriod period, const Date& now) {
  if (period.end < period.begin) period.end = period.begin;
  books.execute(
      "UPDATE DateRanges SET BeginningDate = ?, EndingDate = ?, MyYear = ?, TextTime = ?, "
      "TextDate = ?",
      {stored(period.begin), stored(period.end), Value(period.taxYear.left(4).toStdString()),
       Value(HeadingTime(now).toStdString()), Value(HeadingDate(now).toStdString())});
  return period;
}

void NormaliseBlankEnterprises(qv::db::Database& books) {
  // Through the partial indexes of the empty and Null keys: on large books these run at every
  // opening of the report screen and must not read the whole ledger.
  qv::db::TransactionGuard save(books);
  books.replaceEmptyOrNullText("Details", "Enterprise", " ");
  books.replaceEmptyOrNullText("Records", "Enterprise", " ");
  save.commit();
}

void SetUpReportPeriod(qv::db::Database& books, qv::db::Database& defaults,
                       const ReportPeriod& period) {
  // The tax tables and the date windows of one period, never of two.
  qv::db::TransactionGuard save(books);
  CopyTaxYear(books, defaults, period.taxYear);
  DateWindowQueries(books, period.begin, period.end);
  save.commit();
}

ReportPeriod ChangeReportPeriod(qv::db::Database& books, qv::db::Database& defaults,
                                const ReportPeriod& period, const Date& now) {
  // SetUpReportPeriod opens a guard of its own inside this one; the commit here comes only after
  // both the save and the set-up have succeeded.
  qv::db::TransactionGuard save(books);
  const ReportPeriod saved = SaveReportPeriod(books, period, now);
  // The year of now serves the set-up alone: DateRanges and the returned period keep the empty tax
  // year.
  ReportPeriod setUp = saved;
  if (setUp.taxYear.isEmpty()) setUp.taxYear = QString::number(now.year);
  SetUpReportPeriod(books, defaults, setUp);
  save.commit();
  return saved;
}

}  // namespace qv::reports
