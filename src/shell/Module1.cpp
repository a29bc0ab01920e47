#include "shell/Module1.h"

#include <cmath>

#include "platform/basic/Strings.h"
#include "platform/db/DbError.h"
#include "shell/CompanyContext.h"
#include "shell/RunTimeError.h"

namespace qv::shell {

namespace {

// The figure of a text: its own digits when it is a plain decimal, else the number Val reads.
template <int Places>
qv::basic::Fixed<Places> figureOf(std::string_view text) {
  using Figure = qv::basic::Fixed<Places>;
  if (auto exact = Figure::fromText(text)) return *exact;
  if (auto shown = Figure::fromDouble(qv::basic::Val(text))) return *shown;
  throw qv::db::DbError(Overflow, "Overflow");
}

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

qv::basic::Money CentsOf(std::string_view text) { return figureOf<2>(text); }
qv::basic::Money CentsOf(const QString& text) { return CentsOf(text.toStdString()); }
qv::basic::Money WholeDollarsOf(std::string_view text) { return figureOf<0>(text).to<2>(); }
qv::basic::FourPlaces FourPlacesOf(std::string_view text) { return figureOf<4>(text); }
qv::basic::FourPlaces FourPlacesOf(const QString& text) { return FourPlacesOf(text.toStdString()); }

namespace {

// A number past fifteen digits has no places left to round: it stays as it is, for the box's
// own check to refuse.
template <int Places>
double rounded(std::string_view text) {
  using Figure = qv::basic::Fixed<Places>;
  if (auto exact = Figure::fromText(text)) return exact->toDouble();
  const double value = qv::basic::Val(text);
  if (auto shown = Figure::fromDouble(value)) return shown->toDouble();
  // Out of a double's range in its smallest places: the language's own overflow.
  if (!std::isfinite(value * static_cast<double>(Figure::Scale)))
    throw qv::db::DbError(Overflow, "Overflow");
  return value;
}

}  // namespace

double RoundCents(std::string_view text) { return rounded<2>(text); }
double RoundWhole(std::string_view text) { return rounded<0>(text); }
double RoundFourPlaces(std::string_view text) { return rounded<4>(text); }

double RoundCents(const QString& text) { return RoundCents(text.toStdString()); }
double RoundWhole(const QString& text) { return RoundWhole(text.toStdString()); }
double RoundFourPlaces(const QString& text) { return RoundFourPlaces(text.toStdString()); }

void SetPayrollMode() { CompanyContext::current().PayrollMode = true; }
void ClearPayrollMode() { CompanyContext::current().PayrollMode = false; }

}  // namespace qv::shell
