#pragma once

// What the sources of the employee screen (Setups*.cpp) share: the texts its boxes start with
// and go back to, and the small helpers every page builds with. Private to those sources.

#include <QLabel>
#include <QString>

#include "platform/basic/Strings.h"

namespace qv::payroll::setups {

inline const QString kBlank = QStringLiteral(" ");
inline const QString kTwoBlanks = QStringLiteral("  ");
inline const QString kBlankRow = QStringLiteral(" Blank");
inline const QString kZero2 = QStringLiteral("0.00");
inline const QString kZero4 = QStringLiteral("0.0000");

inline bool isBlank(const QString& text) { return text.isEmpty() || text == kBlank; }
inline bool numeric(const QString& text) { return qv::basic::IsNumeric(text.toStdString()); }

inline QLabel* label(QWidget* parent, const char* text) {
  return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace qv::payroll::setups
