#pragma once

#include <QString>

#include "platform/basic/Date.h"

namespace qv::reports {

// A report heading's date, "Monday,  Jan. 5, 2009", and time, "02:05 PM".
QString HeadingDate(const qv::basic::Date& date);
QString HeadingTime(const qv::basic::Date& time);

// The four heading formula texts of the report screen, each a whole formula.
struct HeadingFormulas {
  QString periodRange;   // DateRange= ' <begin> To <end>'
  QString endDateRange;  // DateRange= '<end>'
  QString blankRange;    // DateRange= ' '
  QString timeStamp;     // TimeStamp= 'Created on <date> At <time>'
};

HeadingFormulas ReportHeadingFormulas(const qv::basic::Date& begin, const qv::basic::Date& end,
                                      const qv::basic::Date& now);
// "TimeStamp= 'Created on <date> At <time>'".
QString TimeStampFormula(const qv::basic::Date& now);
// The moment a report is printed, which its time stamp names (not when its screen opened).
qv::basic::Date StampMoment();

// "Title= '<caption><company>'" with the company's apostrophes doubled.
QString TitleFormula(const QString& caption, const QString& company);

}  // namespace qv::reports
