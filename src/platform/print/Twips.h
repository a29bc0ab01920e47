#pragma once

// Positions on paper are in twips, as the program's printing code computes them: 1440 to the
// inch, 20 to the point. Devices work in their own dots; convert only here.
namespace qv::print {

inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerPoint = 20;

constexpr double twipsToPoints(double twips) { return twips / TwipsPerPoint; }
constexpr double pointsToTwips(double points) { return points * TwipsPerPoint; }
constexpr double twipsToInches(double twips) { return twips / TwipsPerInch; }
constexpr double inchesToTwips(double inches) { return inches * TwipsPerInch; }
constexpr double twipsToMillimetres(double twips) { return twips * 25.4 / TwipsPerInch; }
// Dots of a device with the given resolution (dots per inch), and back.
constexpr double twipsToDots(double twips, int dotsPerInch) {
  return twips * dotsPerInch / TwipsPerInch;
}
constexpr double dotsToTwips(double dots, int dotsPerInch) {
  return dots * TwipsPerInch / dotsPerInch;
}

}  // namespace qv::print
