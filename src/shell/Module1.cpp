#include "shell/Module1.h"

#include <cmath>

#include "platform/basic/Strings.h"
#include "platform/db/DbError.h"
#include "shell/CompanyContext.h"
#include "shell/RunTimeError.h"

namespace qv::shell {

namespace {

double checked(double value) {
  if (!std::isfinite(value)) throw qv::db::DbError(Overflow, "Overflow");
  return value;
}

double number(std::string_view text) { return checked(qv::basic::Val(text)); }

}  // namespace

QString CleanEntryText(const QString& text) {
  QString cleaned;
  cleaned.reserve(text.size());
  for (QChar c : text) {
    if (c != QLatin1Char('\'')) cleaned.append(c);
  }
  qsizetype start = 0;
  while (start < cleaned.size() && cleaned.at(start) == QLatin1Char(' ')) ++start;
  cleaned.remove(0, start);
  if (cleaned.isEmpty()) cleaned = QStringLiteral(" ");
  return cleaned;
}

// Plain double operations, each rounded to a double (no contraction in standard C++ mode).
double RoundCents(std::string_view text) {
  double v = number(text);
  double shifted = v + 0.005;
  double scaled = shifted * 100.0;
  double floored = std::floor(scaled);
  return checked(floored / 100.0);
}

double RoundWhole(std::string_view text) {
  double v = number(text);
  double shifted = v + 0.5;
  return checked(std::floor(shifted));
}

double RoundFourPlaces(std::string_view text) {
  double v = number(text);
  double shifted = v + 0.00005;
  double scaled = shifted * 10000.0;
  double floored = std::floor(scaled);
  return checked(floored / 10000.0);
}

double RoundCents(const QString& text) { return RoundCents(text.toStdString()); }
double RoundWhole(const QString& text) { return RoundWhole(text.toStdString()); }
double RoundFourPlaces(const QString& text) { return RoundFourPlaces(text.toStdString()); }

void SetPayrollMode() { CompanyContext::current().PayrollMode = true; }
void ClearPayrollMode() { CompanyContext::current().PayrollMode = false; }

}  // namespace qv::shell
