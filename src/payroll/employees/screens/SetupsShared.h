#pragma once

// What the sources of the employee screen (Setups*.cpp) share: the texts its boxes start with
// and go back to, the forms layer's names they use, and the small helpers every page builds
// with. Private to those sources.

#include <QLabel>
#include <QString>

#include "platform/basic/Strings.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll::setups {

using qv::forms::arrayName;
using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

inline const QString kBlank = QStringLiteral(" ");
inline const QString kTwoBlanks = QStringLiteral("  ");
inline const QString kBlankRow = QStringLiteral(" Blank");
inline const QString kZero2 = QStringLiteral("0.00");
inline const QString kZero4 = QStringLiteral("0.0000");
// The overtime factors a new employee starts with.
inline const QString kOvertime1 = QStringLiteral("1.5");
inline const QString kOvertime2 = QStringLiteral("2.0");

inline bool isBlank(const QString& text) { return text.isEmpty() || text == kBlank; }
inline bool numeric(const QString& text) { return qv::basic::IsNumeric(text.toStdString()); }

inline QLabel* label(QWidget* parent, const char* text) {
  return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace qv::payroll::setups
