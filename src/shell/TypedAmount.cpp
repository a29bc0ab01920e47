#include "shell/TypedAmount.h"

#include <cmath>
#include <string>

#include "platform/basic/Strings.h"

namespace qv::shell {

bool keptToTheCent(double value) {
  constexpr double Largest = 9007199254740991.0 / 100.0;
  return std::isfinite(value) && std::fabs(value) <= Largest;
}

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

AmountReading ReadTypedAmount(const QString& text) {
  AmountReading reading;
  if (text.trimmed().isEmpty()) {
    reading.value = 0.0;
    return reading;
  }
  if (!qv::basic::IsNumeric(text.toStdString())) {
    reading.refused = AmountRefusal::NotAnAmount;
    reading.refusal = NotAnAmountMessage(text);
    return reading;
  }
  const double value = typedAmount(text);
  if (!keptToTheCent(value)) {
    reading.refused = AmountRefusal::TooLarge;
    reading.refusal = TooLargeAmountMessage();
    return reading;
  }
  reading.value = value == 0 ? 0.0 : value;  // no negative zero
  return reading;
}

}  // namespace qv::shell
