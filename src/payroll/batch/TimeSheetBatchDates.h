#pragma once

#include <QString>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::payroll {

// The check-date box of the batch screens: dates are shown "mm, dd, yyyy", listed "m/d/yyyy",
// and a new date is typed as six digits.
struct BatchDates {
  // The date a box's text names ("mm, dd, yyyy", "m/d/yy", "m/d/yyyy", ...); nothing when the
  // text is no date.
  static std::optional<qv::basic::Date> read(const QString& text);
  static QString boxText(const qv::basic::Date& date);   // "01, 15, 2025"
  static QString listText(const qv::basic::Date& date);  // "1/15/2025"

  // What the new-date prompt's answer puts into the box: one blank for nothing (Cancel, only
  // blanks or apostrophes); six characters that are not a date read as "mm/dd/yy"; a date as
  // "mm, dd, yyyy"; anything else today's date, with invalid set.
  struct NewDate {
    QString boxText;
    bool invalid = false;
    bool empty = false;
  };
  static NewDate fromAnswer(const QString& answer, const qv::basic::Date& today);

  // The question asked for a date outside the business year ("The Date you have entered is
  // before " the first day, a carriage return, then the tail), nothing inside it or without a
  // business year.
  static std::optional<QString> outsideYearQuestion(const qv::basic::Date& date,
                                                    const std::optional<qv::basic::Date>& begin,
                                                    const std::optional<qv::basic::Date>& end,
                                                    const QString& beforeTail,
                                                    const QString& afterTail);
  static constexpr const char* OutsideYearTitle = "Date is outside current business year!";

  static constexpr const char* NewDateEntry = " New Date";
  static constexpr const char* NewDatePrompt = "Enter a New Date using 6 digits like 010101";
  static constexpr const char* NewDateTitle =
      "This is used to start a new date for time sheet input.";
  static constexpr const char* InvalidDate = "You entered an invalid date.";
};

}  // namespace qv::payroll
