#pragma once

// What the sources of the paycheck controller (PaycheckController*.cpp) share: the database
// files of the company, and the readings of stored values and typed dates. Private to those
// sources.

#include <QRegularExpression>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "payroll/paychecks/PaycheckController.h"
#include "platform/basic/Date.h"
#include "platform/basic/Strings.h"
#include "platform/db/Value.h"

namespace qv::payroll {

struct PaycheckController::Paths {
  QString company;
  std::string payroll, books, settings, tax, h2aHours;
};

// What of a stored check its taxes are worked from, as it was opened (and as it is now).
struct PaycheckController::Opened {
  std::vector<PayLine> Regular, Other;
  std::vector<DeductionLine> Deductions;
  std::optional<qv::basic::Date> CheckDate;
  std::array<qv::basic::Money, ManualTaxCount> Taxes{};  // as stored, by manual box
  qv::basic::Money SocialSecurityWages;                  // as stored (FICATaxable)

  bool sameCheck(const Opened& other) const {
    return Regular == other.Regular && Other == other.Other && Deductions == other.Deductions &&
           CheckDate == other.CheckDate;
  }
};

namespace controller {

using qv::basic::Date;
using qv::db::Value;

inline QString text(const Value& v) {
  return v.isNull() ? QString() : QString::fromStdString(v.toString());
}
inline double number(const Value& v) { return v.isNull() ? 0 : v.toDouble(); }
inline bool isBlankText(const QString& t) { return t.isEmpty() || t == QLatin1String(" "); }
inline std::string s8(const QString& t) { return t.toStdString(); }

inline std::optional<Date> readDate(const Value& v) {
  if (v.isNull()) return std::nullopt;
  auto d = qv::basic::parseDate(v.toString());
  if (d) return d->dateOnly();
  return std::nullopt;
}

// A date as the paycheck's boxes hold it, or six digits.
inline std::optional<Date> readEntry(const QString& t) {
  const QString trimmed = t.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() == 6 && !qv::basic::IsDate(s8(trimmed)))
    if (auto d = qv::basic::parseSixDigitDate(s8(trimmed))) return d;
  static const QRegularExpression shown(QStringLiteral(R"(^(\d{1,2}), (\d{1,2}), (\d{4})$)"));
  if (const auto m = shown.match(trimmed); m.hasMatch()) {
    const Date d =
        qv::basic::DateSerial(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (d.month == m.captured(1).toInt() && d.day == m.captured(2).toInt() &&
        d.year >= qv::basic::kFirstTypedYear && d.year <= qv::basic::kLastTypedYear)
      return d;
    return std::nullopt;
  }
  if (auto d = qv::basic::parseTypedDate(s8(trimmed))) return d->dateOnly();
  return std::nullopt;
}

inline WageRates wagesOf(const WithholdingSnapshot& w) {
  return {w.HourlyRate, w.OT1, w.OT2, w.Salary, w.PerUnit};
}

}  // namespace controller

}  // namespace qv::payroll
