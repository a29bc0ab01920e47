#pragma once

#include <string>
#include <string_view>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

// The original language's Format: number formats ("0.00", "#,##0.00", "$0.00", "0;(0)",
// "0%") and date formats ("mm/dd/yyyy", "dddd,  mmm. d, yyyy", "hh:mm AMPM"), with the named
// formats ("Short Date", "Long Date", "Fixed", "Standard", "Currency", "Percent", ...).
namespace qv::basic {

std::string Format(double value, std::string_view format);
std::string Format(const Date& value, std::string_view format);
// An exact figure: its double's fifteen-digit form is the figure itself.
// A figure shown with every one of its places and nothing else ("0.00" for cents, "0.0000"
// for four places) is its own text.
template <int Places>
std::string Format(Fixed<Places> value, std::string_view format) {
  if (Places > 0 && format.size() == static_cast<size_t>(Places) + 2 &&
      format.substr(0, 2) == "0." && format.find_first_not_of('0', 2) == std::string_view::npos)
    return value.toString();
  return Format(value.toDouble(), format);
}
// A text value: a date text with a date format is formatted as that date, a numeric text
// with a number format as that number; any other text comes back as it is.
std::string FormatText(std::string_view value, std::string_view format);

// True when the format shows a date or time rather than a number.
bool isDateFormat(std::string_view format);

}  // namespace qv::basic
