#pragma once

#include <string>
#include <string_view>

// The text and number functions of the original language, with its rules: positions are
// 1-based, out-of-range lengths are clipped, and only blanks count as white space for Trim.
// Texts are UTF-8; lengths and positions count characters, not bytes.
namespace qv::basic {

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand;
// an optional sign, digits with at most one ".", an optional exponent (E or D); "&H" and "&O"
// read hexadecimal and octal whole numbers. Reading stops at the first character that cannot
// continue the number; a text without a number gives 0.
double Val(std::string_view text);

// True when the whole text reads as a number: blanks around it, a sign, thousands commas,
// one decimal point, an exponent and a currency sign are allowed. "" and " " are not numbers.
bool IsNumeric(std::string_view text);

// The number as text with a leading blank for non-negative numbers (" 5", "-2.5", " .5").
std::string Str(double value);
// The number as text without the leading blank ("5", "-2.5", "0.5"), as CStr gives it.
std::string CStr(double value);

std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

std::string Left(std::string_view text, long length);
std::string Right(std::string_view text, long length);
// Mid(text, start) and Mid(text, start, length); start is 1-based. A negative length means
// "to the end".
std::string Mid(std::string_view text, long start, long length = -1);
long Len(std::string_view text);

// 1-based position of what in text starting at start, 0 when absent. caseBlind compares
// letters without regard to case (the original's text compare mode).
long InStr(std::string_view text, std::string_view what, long start = 1, bool caseBlind = false);

std::string Space(long count);
// count copies of the first character of fill.
std::string String(long count, std::string_view fill);
std::string String(long count, char fill);

// -1, 0 or 1 as a compares below, equal to or above b; caseBlind as in InStr.
int StrComp(std::string_view a, std::string_view b, bool caseBlind = false);

// Rounds half to even at the given number of decimals, as the original's Round does.
double RoundBankers(double value, int decimals = 0);

}  // namespace qv::basic
