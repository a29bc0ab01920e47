#include "ledger/NumberWords.h"

#include <cmath>
#include <stdexcept>
#include "platform/basic/Digits.h"

namespace qv::ledger {

void NumberWords::LoadNumberWords() {
  ones_ = {QString(),
           QStringLiteral("ONE"),
           QStringLiteral("TWO"),
           QStringLiteral("THREE"),
           QStringLiteral("FOUR"),
           QStringLiteral("FIVE"),
           QStringLiteral("SIX"),
           QStringLiteral("SEVEN"),
           QStringLiteral("EIGHT"),
           QStringLiteral("NINE"),
           QStringLiteral("TEN"),
           QStringLiteral("ELEVEN"),
           QStringLiteral("TWELVE"),
           QStringLiteral("THIRTEEN"),
           QStringLiteral("FOURTEEN"),
           QStringLiteral("FIFTEEN"),
           QStringLiteral("SIXTEEN"),
           QStringLiteral("SEVENTEEN"),
           QStringLiteral("EIGHTEEN"),
           QStringLiteral("NINETEEN")};
  tens_ = {QString(),
           QString(),
           QStringLiteral("TWENTY"),
           QStringLiteral("THIRTY"),
           QStringLiteral("FORTY"),
           QStringLiteral("FIFTY"),
           QStringLiteral("SIXTY"),
           QStringLiteral("SEVENTY"),
           QStringLiteral("EIGHTY"),
           QStringLiteral("NINETY")};
}

namespace {

// A digit character as a number; a blank counts as 0.
int digit(QChar c) { return qv::basic::isDigit09(c) ? c.unicode() - u'0' : 0; }

}  // namespace

QString NumberWords::HundredsInWords(const QString& group) const {
  const QString g = group.leftJustified(3, QLatin1Char(' '), true);
  QString words;
  if (g[0] != QLatin1Char(' ') && g[0] != QLatin1Char('0')) {
    words += ones_[digit(g[0])] + QStringLiteral(" HUNDRED ");
  }
  if (g[1] == QLatin1Char('0')) {
    words += ones_[digit(g[2])];
  } else if (g[1] == QLatin1Char('1')) {
    words += ones_[10 + digit(g[2])];
  } else {
    words += tens_[digit(g[1])] + QStringLiteral(" ") + ones_[digit(g[2])];
  }
  return words.trimmed() + QStringLiteral(" ");
}

QString NumberWords::AmountInWords(double amount) const {
  const auto figure = qv::basic::Money::fromDouble(amount);
  if (!figure) throw std::out_of_range("amount too large to write in words");
  return AmountInWords(*figure);
}

QString NumberWords::AmountInWords(qv::basic::Money amount) const {
  if (amount.sign() < 0) return QStringLiteral("MINUS ") + AmountInWords(-amount);
  const long long cents = amount.units();
  if (cents >= 100000000000000LL) throw std::out_of_range("amount too large to write in words");
  const long long whole = cents / 100;
  const QString digits = QString::number(whole).rightJustified(12, QLatin1Char(' '));
  QString words;
  if (whole == 0) {
    words = QStringLiteral("ZERO ");
  } else {
    static const char* const scale[] = {"BILLION ", "MILLION ", "THOUSAND "};
    auto holdsDigit = [](const QString& g) {
      for (QChar c : g) {
        if (qv::basic::isDigit09(c) && c != QLatin1Char('0')) return true;
      }
      return false;
    };
    for (int i = 0; i < 3; ++i) {
      const QString g = digits.mid(i * 3, 3);
      if (holdsDigit(g)) words += HundredsInWords(g) + QLatin1String(scale[i]);
    }
    const QString units = digits.mid(9, 3);
    if (holdsDigit(units)) words += HundredsInWords(units);
  }
  const QString centsText = QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
  return words + QStringLiteral("AND ") + centsText + QStringLiteral("/100");
}

}  // namespace qv::ledger
