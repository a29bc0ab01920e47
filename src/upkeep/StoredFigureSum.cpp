#include "upkeep/StoredFigureSum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/basic/NumberText.h"

namespace qv::upkeep {

namespace {

constexpr std::int64_t kPlace = 1000000000;  // 10^9, one place of the sum
constexpr std::int64_t kPowers[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

std::int64_t floorDiv64(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Carries the places low .. high into the next, from the lowest up, so that all but the
// highest lie in 0 .. 10^9 - 1: a negative sum ends in a negative highest place. Gives the
// highest place that is not zero (below low when the sum is 0).
template <class Places>
int carryPlaces(Places& places, int low, int high) {
  std::int64_t carry = 0;
  int i = low;
  for (; i < static_cast<int>(places.size()) && (i <= high || carry > 0); ++i) {
    const std::int64_t value = places[i] + carry;
    carry = floorDiv64(value, kPlace);
    places[i] = value - carry * kPlace;
  }
  if (carry < 0 && i < static_cast<int>(places.size())) places[i++] = carry;
  int top = i - 1;
  while (top >= low && places[top] == 0) --top;
  return top;
}

}  // namespace

void StoredFigureSum::add(double figure) {
  if (!std::isfinite(figure)) {
    isNumber_ = false;
    return;
  }
  if (figure == 0) return;
  // The shortest decimal that gives the double back, "-d.ddde-xx": its digits and the
  // exponent of the first.
  char text[40];
  const auto written =
      std::to_chars(text, text + sizeof text, figure, std::chars_format::scientific);
  const std::string digits(text, written.ptr);
  const bool negative = digits[0] == '-';
  __int128 significand = 0;
  int count = 0;
  std::size_t at = negative ? 1 : 0;
  for (; at < digits.size() && digits[at] != 'e'; ++at) {
    if (digits[at] < '0' || digits[at] > '9') continue;
    significand = significand * 10 + (digits[at] - '0');
    ++count;
  }
  const int exponent = std::stoi(digits.substr(at + 1)) - (count - 1);
  addScaled(negative ? -significand : significand, exponent);
}

void StoredFigureSum::add(std::int64_t figure) { addScaled(figure, 0); }

void StoredFigureSum::add(const StoredFigureSum& other) {
  for (int i = other.low_; i <= other.high_; ++i) places_[i] += other.places_[i];
  low_ = std::min(low_, other.low_);
  high_ = std::max(high_, other.high_);
  if (!other.isNumber_) isNumber_ = false;
}

void StoredFigureSum::subtract(const StoredFigureSum& other) {
  for (int i = other.low_; i <= other.high_; ++i) places_[i] -= other.places_[i];
  low_ = std::min(low_, other.low_);
  high_ = std::max(high_, other.high_);
  if (!other.isNumber_) isNumber_ = false;
}

void StoredFigureSum::addScaled(__int128 significand, int exponent) {
  const int place = floorDiv(exponent, 9);
  __int128 value = significand * kPowers[exponent - place * 9];
  int i = place - kLowest;
  if (value != 0) low_ = std::min(low_, i);
  for (; value != 0; ++i) {
    places_[i] += static_cast<std::int64_t>(value % kPlace);
    value /= kPlace;
    high_ = std::max(high_, i);
  }
}

int StoredFigureSum::magnitude(Places& places, int& low, bool& negative) const {
  low = low_;
  negative = false;
  if (low_ > high_) return low - 1;
  // The places touched; those above them are zero where a carry reaches.
  const int end = std::min(high_ + 4, kPlaces);
  std::copy(places_.begin() + low_, places_.begin() + end, places.begin() + low_);
  int top = carryPlaces(places, low_, high_);
  if (top >= low && places[top] < 0) {
    negative = true;
    for (int i = low; i <= top; ++i) places[i] = -places[i];
    top = carryPlaces(places, low, top);
  }
  return top;
}

bool StoredFigureSum::underACent() const {
  if (!isNumber_) return false;
  Places places{};
  int low = 0;
  bool negative = false;
  const int top = magnitude(places, low, negative);
  // A cent is 10^7 in the place of 10^-9: under it, nothing from the units up and less than
  // that in the first place of the fraction (the places below add up to less than one of it).
  const int units = -kLowest;
  if (top < low) return true;  // nothing
  if (top >= units) return false;
  return top < units - 1 || places[units - 1] < 10000000;
}

QString StoredFigureSum::text() const {
  if (!isNumber_) return QStringLiteral("inf");
  Places places{};
  int low = 0;
  bool negative = false;
  const int top = magnitude(places, low, negative);
  if (top < low) return QStringLiteral("0");
  const int units = -kLowest;
  QString result = negative ? QStringLiteral("-") : QString();
  result += QString::number(top >= units ? places[top] : 0);
  for (int i = top - 1; i >= units; --i)
    result += QStringLiteral("%1").arg(places[i], 9, 10, QLatin1Char('0'));
  QString fraction;
  for (int i = std::min(top, units - 1); i >= low; --i)
    fraction += QStringLiteral("%1").arg(places[i], 9, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (!fraction.isEmpty()) result += QLatin1Char('.') + fraction;
  return result;
}

double StoredFigureSum::toDouble() const {
  if (!isNumber_) return INFINITY;
  return qv::basic::readDecimal(text().toStdString()).value_or(0);
}

}  // namespace qv::upkeep
