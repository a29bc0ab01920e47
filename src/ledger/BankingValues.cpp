#include "ledger/BankingValues.h"

#include "platform/basic/Format.h"

namespace qv::ledger::banking {

std::optional<qv::basic::Date> storedDate(const qv::db::Value& value) {
  if (value.isNull()) return std::nullopt;
  return qv::basic::parseDate(value.toString());
}

qv::db::Value bound(const QString& text) { return qv::db::Value(text.toStdString()); }

qv::db::Value bound(const qv::basic::Date& date) { return qv::db::Value(date.isoText()); }

qv::basic::Money sumOrZero(const qv::db::Value& value) { return value.toMoney(); }

std::optional<qv::basic::Date> typedDate(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('/'));
  t.remove(QLatin1Char(' '));
  if (auto d = qv::basic::parseTypedDate(t.toStdString())) return d->dateOnly();
  if (t.size() == 6) {
    const QString split = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
    if (auto d = qv::basic::parseTypedDate(split.toStdString())) return d->dateOnly();
  }
  return std::nullopt;
}

QString formatDate(const qv::basic::Date& date, const char* format) {
  return QString::fromStdString(qv::basic::Format(date, format));
}

}  // namespace qv::ledger::banking
