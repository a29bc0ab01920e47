#include "shell/TypedAmount.h"

#include <string>

#include "platform/basic/Strings.h"

namespace qv::shell {

namespace {

// A numeric text (as IsNumeric takes it) written as a plain decimal: no blanks, commas or
// dollar sign, "E" for the exponent, the sign in front.
std::string plainDecimal(const std::string& typed) {
  std::string plain;
  for (char c : typed) {
    if (c == ',' || c == '$' || c == ' ' || c == '\t') continue;
    plain += (c == 'd' || c == 'D') ? 'E' : c;
  }
  if (!plain.empty() && (plain.back() == '-' || plain.back() == '+') && plain.size() > 1) {
    const char sign = plain.back();
    plain.pop_back();
    plain.insert(plain.begin(), sign);
  }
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
  const std::string typed = text.toStdString();
  if (!qv::basic::IsNumeric(typed)) {
    reading.refused = AmountRefusal::NotAnAmount;
    reading.refusal = named(box, NotAnAmountMessage(text));
    return reading;
  }
  using Figure = qv::basic::Fixed<Places>;
  // A hexadecimal or octal whole number ("&H10") is read by its value.
  reading.figure = typed.find('&') == std::string::npos ? Figure::fromText(plainDecimal(typed))
                                                        : Figure::fromDouble(qv::basic::Val(typed));
  if (!reading.figure) {
    reading.refused = AmountRefusal::TooLarge;
    reading.refusal = named(box, TooLargeAmountMessage());
  }
  return reading;
}

}  // namespace

bool keptToTheCent(double value) { return qv::basic::Money::fromDouble(value).has_value(); }

double typedAmount(const QString& text) {
  std::string t = text.toStdString();
  if (qv::basic::IsNumeric(t) && t.find_first_of(",$") != std::string::npos)
    std::erase_if(t, [](char ch) { return ch == ',' || ch == '$'; });
  return qv::basic::Val(t);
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

}  // namespace qv::shell
