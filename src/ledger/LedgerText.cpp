#include "ledger/LedgerText.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

double number(const QString& text) { return qv::basic::Val(text.toStdString()); }

qv::basic::Money cents(const QString& text) { return qv::shell::CentsOf(text); }

std::optional<qv::basic::Money> centsOf(const QString& text) {
  const std::string t = text.toStdString();
  if (auto exact = qv::basic::Money::fromText(t)) return exact;
  return qv::basic::Money::fromDouble(qv::basic::Val(t));
}

qv::basic::FourPlaces fourPlaces(const QString& text) { return qv::shell::FourPlacesOf(text); }

qv::basic::Money typedCents(const QString& text) {
  return qv::shell::ReadTypedAmount(text).figure.value_or(qv::basic::Money());
}

qv::basic::FourPlaces typedFourPlaces(const QString& text) {
  return qv::shell::ReadTypedRate(text).figure.value_or(qv::basic::FourPlaces());
}

QString lineCellRefusal(const QString& text, int line, const QString& column, CellRule rule) {
  const QString cell = QStringLiteral("Line %1 ").arg(line) + column;
  return rule == CellRule::Amount ? qv::shell::ReadTypedAmount(text, cell).refusal
                                  : qv::shell::ReadTypedRate(text, cell).refusal;
}

QString lineCellShown(const QString& text, CellRule rule) {
  const bool refused = rule == CellRule::Amount ? !qv::shell::ReadTypedAmount(text)
                                                : !qv::shell::ReadTypedRate(text);
  // What the column's rule takes, the amount rule takes too.
  return refused ? text : formatMoney(*qv::shell::ReadTypedAmount(text).figure);
}

QString numberText(double value) {
  if (value == 0) value = 0;  // a negative zero is written as 0
  return QString::fromStdString(qv::basic::CStr(value));
}

QString formatMoney(double value) {
  if (value == 0) value = 0;
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

QString formatMoney(qv::basic::Money value) {
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

QString text(const qv::db::Value& value) { return QString::fromStdString(value.toString()); }

qv::db::Value dbText(const QString& text) { return qv::db::Value(text.toStdString()); }

QString nullableText(const qv::db::Value& value) {
  if (value.isNull()) return QString();
  const std::string s = value.toString();
  return s.empty() ? QStringLiteral("") : QString::fromStdString(s);
}

qv::db::Value nullableValue(const QString& text) {
  if (text.isNull()) return qv::db::Value();
  return qv::db::Value(text.toStdString());
}

namespace {

QString withoutTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
  return end == 0 ? text : text.left(end);
}

}  // namespace

bool sameBooksText(const QString& a, const QString& b) {
  return QString::compare(withoutTrailingBlanks(a), withoutTrailingBlanks(b),
                          Qt::CaseInsensitive) == 0;
}

QString blankIfEmpty(const QString& text) {
  for (QChar c : text) {
    if (c != QLatin1Char(' ')) return text;
  }
  return QStringLiteral(" ");
}

QString leftChars(const QString& text, int count) {
  if (text.isNull()) return text;
  qsizetype end = 0;
  for (int n = 0; n < count && end < text.size(); ++n) {
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
  }
  return text.left(end);
}

}  // namespace qv::ledger
