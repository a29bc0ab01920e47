#pragma once

#include <optional>
#include <string>
#include <string_view>

// A figure's text as the program writes and reads it (stored files, SQL, report formulas, what a
// box shows) always has "." for its point, whatever the system's locale: the C library's
// readers and printers of doubles (strtod, atof, printf's %e, %f and %g) take the locale's
// point instead, so the program converts between figures and texts here, and nowhere by them.
namespace qv::basic {

// The whole text as a decimal number: [sign] digits [. [digits]] [E|e [sign] digits], or
// [sign] . digits with the same exponent. Nothing for any other text (a blank, "1,5", "inf",
// "&H10"). A number beyond the double's range reads as an infinity and one below it as zero,
// each with the text's sign, as the C library reads them.
std::optional<double> readDecimal(std::string_view text);

// The value as printf writes it with "%.*e", "%.*g" and "%.*f" in the C locale.
std::string scientificText(double value, int decimals);
std::string generalText(double value, int significant);
std::string fixedText(double value, int decimals);

// The C library's numbers in the program's own form: Qt's application object takes every part
// of the system's locale when it is made, its decimal comma included; each program (and each
// test program that makes one) calls this right after.
void keepNumbersPlain();

}  // namespace qv::basic
