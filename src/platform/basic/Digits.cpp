/*
 * Refuses an empty text first, since std::all_of is true of an empty range, then tests each
 * character against 0-9.
 */
#include "platform/basic/Digits.h"

#include <algorithm>

namespace qv::basic {

bool AllDigits09(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return isDigit09(c); });
}

bool AllDigits09(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return isDigit09(c); });
}

}  // namespace qv::basic
