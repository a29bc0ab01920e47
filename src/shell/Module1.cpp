#include "shell/Module1.h"

#include "platform/basic/Invisible.h"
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

QString CleanNameText(const QString& text) {
  // The apostrophes go before the blanks are folded, so that none leaves two blanks behind.
  return CleanEntryText(qv::basic::tidyName(QString(text).remove(QLatin1Char('\''))));
}

qv::basic::Money CentsOf(std::string_view text) { return figureOf<2>(text); }
qv::basic::Money CentsOf(const QString& text) { return CentsOf(text.toStdString()); }
qv::basic::Money WholeDollarsOf(std::string_view text) { return figureOf<0>(text).to<2>(); }
qv::basic::FourPlaces FourPlacesOf(std::string_view text) { return figureOf<4>(text); }
qv::basic::FourPlaces FourPlacesOf(const QString& text) { return FourPlacesOf(text.toStdString()); }

void SetPayrollMode() { CompanyContext::current().PayrollMode = true; }
void ClearPayrollMode() { CompanyContext::current().PayrollMode = false; }

}  // namespace qv::shell
