/*
 * Builds the formula texts that fill a report's heading, each a whole assignment with its value in
 * single quotes. The date and time texts come from fixed formats and are quoted directly, while
 * the title goes through quotedFormulaText because a caption or company name may hold an
 * apostrophe.
 */
#include "reports/ReportHeadingFormulas.h"

#include "platform/basic/Format.h"
#include "platform/report/ReportControl.h"

namespace qv::reports {

QString HeadingDate(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "dddd,  mmm. d, yyyy"));
}

QString HeadingTime(const qv::basic::Date& time) {
  return QString::fromStdString(qv::basic::Format(time, "hh:mm AMPM"));
}

HeadingFormulas ReportHeadingFormulas(const qv::basic::Date& begin, const qv::basic::Date& end,
                                      const qv::basic::Date& now) {
  HeadingFormulas h;
  h.endDateRange = QStringLiteral("DateRange= '") + HeadingDate(end) + QStringLiteral("'");
  h.periodRange = QStringLiteral("DateRange= ' ") + HeadingDate(begin) + QStringLiteral(" To ") +
                  HeadingDate(end) + QStringLiteral("'");
  h.timeStamp = TimeStampFormula(now);
  h.blankRange = QStringLiteral("DateRange= ' '");
  return h;
}

QString TimeStampFormula(const qv::basic::Date& now) {
  // The date and the time both come from the one moment passed in, so they cannot fall on either
  // side of midnight.
  return QStringLiteral("TimeStamp= 'Created on ") + HeadingDate(now) + QStringLiteral(" At ") +
         HeadingTime(now) + QStringLiteral("'");
}

qv::basic::Date StampMoment() { return qv::basic::Date::now(); }

QString TitleFormula(const QString& caption, const QString& company) {
  return QStringLiteral("Title= ") + qv::report::quotedFormulaText(caption + company);
}

}  // namespace qv::reports
