#pragma once

#include <QChar>
#include <QString>
#include <string_view>

// The digits of a box that takes digits alone (check, employee and transaction numbers, SSN,
// EIN, ZIP, six-digit dates): 0-9 and nothing else. A digit of another width or script
// ("１", "١") is no digit here, as the stores and the number readers take only 0-9: a text
// every box reads as the number it shows, or refuses.
namespace qv::basic {

inline bool isDigit09(QChar c) { return c >= u'0' && c <= u'9'; }
inline bool isDigit09(char c) { return c >= '0' && c <= '9'; }

// Whether the text is one or more of the digits 0-9 and nothing else (no sign, no blank).
bool AllDigits09(const QString& text);
bool AllDigits09(std::string_view text);

}  // namespace qv::basic
