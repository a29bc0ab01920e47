#include "shell/TypedAmount.h"

#include <optional>
#include <string>

#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"

namespace qv::shell {

namespace {

bool isDigit(QChar c) { return qv::basic::isDigit09(c); }
bool isSign(QChar c) { return c == u'-' || c == u'+'; }

// The typed text as a plain decimal ("-1234.5"), or nothing when it is not written as a figure.
// Thousands commas stand only in groups of three before the point: "1,5" is a decimal comma, not
// fifteen, and "1,23,4" is no figure at all.
std::optional<std::string> plainDecimal(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype n = t.size();
  qsizetype i = 0;
  QChar sign;
  if (i < n && isSign(t[i])) sign = t[i++];
  if (i < n && t[i] == u'$') ++i;
  if (sign.isNull() && i < n && isSign(t[i])) sign = t[i++];
  std::string plain;
  const qsizetype wholeStart = i;
  int group = 0;  // digits since the last comma (or the start)
  bool comma = false;
  for (; i < n && (isDigit(t[i]) || t[i] == u','); ++i) {
    if (t[i] == u',') {
      // The first group holds one to three digits and no leading zero, every later one three.
      if (comma ? group != 3 : group == 0 || group > 3 || t[wholeStart] == u'0') return {};
      comma = true;
      group = 0;
    } else {
      plain += static_cast<char>(t[i].unicode());
      ++group;
    }
  }
  if (comma && group != 3) return {};
  bool digits = !plain.empty();
  if (i < n && t[i] == u'.') {
    plain += '.';
    for (++i; i < n && isDigit(t[i]); ++i) {
      plain += static_cast<char>(t[i].unicode());
      digits = true;
    }
  }
  if (!digits) return {};
  if (sign.isNull() && i < n && isSign(t[i])) sign = t[i++];  // "5-", as accounts write it
  if (i != n) return {};
  if (sign == u'-') plain.insert(plain.begin(), '-');
  return plain;
}

QString named(const QString& box, const QString& message) {
  return box.isEmpty() ? message : box + QStringLiteral(": ") + message;
}

template <int Places>
TypedFigure<Places> readTyped(const QString& text, const QString& box) {
  TypedFigure<Places> reading;
  if (text.trimmed().isEmpty()) {
    reading.figure = qv::basic::Fixed<Places>();
    return reading;
  }
  const std::optional<std::string> plain = plainDecimal(text);
  if (!plain) {
    reading.refused = AmountRefusal::NotAnAmount;
    reading.refusal = named(box, NotAnAmountMessage(text));
    return reading;
  }
  reading.figure = qv::basic::Fixed<Places>::fromText(*plain);
  if (!reading.figure) {
    reading.refused = AmountRefusal::TooLarge;
    reading.refusal = named(box, TooLargeAmountMessage());
  }
  return reading;
}

}  // namespace

bool keptToTheCent(double value) { return qv::basic::Money::fromDouble(value).has_value(); }

bool WrittenAsFigure(const QString& text) { return plainDecimal(text).has_value(); }

double typedAmount(const QString& text) {
  if (const auto plain = plainDecimal(text)) return qv::basic::Val(*plain);
  return qv::basic::Val(text.toStdString());
}

QString NotAnAmountMessage(const QString& text) {
  return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" is not an amount.");
}

QString TooLargeAmountMessage() {
  return QStringLiteral("The number you entered is too large to be kept to the cent.");
}

AmountReading ReadTypedAmount(const QString& text, const QString& box) {
  return readTyped<2>(text, box);
}

RateReading ReadTypedRate(const QString& text, const QString& box) {
  return readTyped<4>(text, box);
}

std::function<QString(const QString&)> AmountBoxRule(const QString& box) {
  return [box](const QString& text) { return ReadTypedAmount(text, box).refusal; };
}

std::function<QString(const QString&)> RateBoxRule(const QString& box) {
  return [box](const QString& text) { return ReadTypedRate(text, box).refusal; };
}

}  // namespace qv::shell
