#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace qv::upkeep {

// An exact sum of figures as the books store them, to every digit they hold. A stored double is
// read as the shortest decimal that gives it back: a figure typed or written by the program
// (up to fifteen digits) is read as it was written, and one that arithmetic left with more
// digits keeps them all; a whole number is read as it stands. The decimals are added exactly:
// nothing is rounded, whatever the figures' sizes and however many there are.
class StoredFigureSum {
 public:
  void add(double figure);
  void add(std::int64_t figure);
  void add(const StoredFigureSum& other);
  void subtract(const StoredFigureSum& other);

  // Less than one cent from zero, either way. A sum that met a figure that is no number (an
  // infinity) is never that.
  bool underACent() const;
  // The sum as a decimal text: "99.99004", "-0.5", "0".
  QString text() const;
  // The double nearest the sum.
  double toDouble() const;
  bool isNumber() const { return isNumber_; }

 private:
  // Places of 10^9, from 10^(9 × kLowest) up: room for every double's digits and their carry.
  static constexpr int kLowest = -40;
  static constexpr int kPlaces = 80;
  using Places = std::array<std::int64_t, kPlaces>;

  // Adds significand × 10^exponent.
  void addScaled(__int128 significand, int exponent);
  // The size of the sum, its places carried: each in 0 .. 10^9 - 1. Its highest place that is
  // not zero, below `low` when the sum is 0; `negative` tells the sign.
  int magnitude(Places& places, int& low, bool& negative) const;

  // Places are not carried until read, so each may hold any sum of the pieces added to it;
  // low_ and high_ are the lowest and highest places touched.
  Places places_{};
  int low_ = kPlaces;
  int high_ = -1;
  bool isNumber_ = true;
};

}  // namespace qv::upkeep
