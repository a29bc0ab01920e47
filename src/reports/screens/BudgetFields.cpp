#include "reports/screens/BudgetFields.h"

#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "reports/BudgetPeriod.h"
#include "shell/Module1.h"

namespace qv::reports {

QString NormalisedYear(const QString& text) {
  const double value = qv::basic::Val(text.toStdString());
  return QString::fromStdString(qv::basic::Format(value, "####"));
}

bool YearAccepted(const QString& normalisedYear) {
  const double year = qv::basic::Val(normalisedYear.toStdString());
  return year >= 2001 && year <= 2038;
}

QString YearRangeMessage() { return QStringLiteral("The Year Must Be Between 2001 and 2038"); }

QString MonthCellFromTyped(const QString& typed) {
  const QString text = qv::basic::IsNumeric(typed.toStdString()) ? typed : QStringLiteral("0");
  return AmountCell(qv::shell::RoundCents(text));
}

QString TotalCellFromTyped(const QString& typed) { return MonthCellFromTyped(typed); }

int NextRingCell(int cell, RingKey key) {
  return key == RingKey::Up ? (cell + 12) % 13 : (cell + 1) % 13;
}

}  // namespace qv::reports
