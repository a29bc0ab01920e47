#pragma once

#include <QString>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"

// The date a check prints, on its face and on its stub.
namespace qv::ledger {

// Every check shows its date in one form, whether the screen prints it itself or a check
// template prints it ("03, 27, 2026"): the form of the date boxes it is typed in. The check
// templates format their date field with this text.
inline constexpr const char* CheckDateFormat = "mm, dd, yyyy";

inline QString CheckDateText(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, CheckDateFormat));
}

}  // namespace qv::ledger
