/*
 * Checks the text and number functions against tables of inputs and expected results, with one run
 * over generated figures. Val takes whatever number a text begins with, while IsNumeric judges the
 * text as a whole, so the two can disagree. Str and CStr print the same digits and differ in the
 * leading blank and the zero before the point. Positions in a text start at 1 and count
 * characters, and 0 means not found.
 */
#include "platform/basic/NumberText.h"
#include "platform/basic/Strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace qv::basic {
namespace {

TEST(Val, ReadsTheLeadingNumber) {
  struct C {
    const char* text;
    double value;
  };
  // Blanks, tabs and line ends are skipped even between digits, so "3 1/2" reads as 31 before the
  // slash stops it. An exponent without digits is dropped ("1e+" is 1), and &HFFFF is taken as a
  // signed 16-bit value, -1.
  const C cases[] = {
      {"1,234.50", 1}, {"$5.00", 0},   {" 12 .5", 12.5}, {"3.5 kg", 3.5},
      {"1 000", 1000}, {"", 0},        {" ", 0},         {"abc", 0},
      {"12", 12},      {"-12", -12},   {"+7", 7},        {"- 4", -4},
      {"--5", 0},      {".5", 0.5},    {"5.", 5},        {"1.2.3", 1.2},
      {"1e3", 1000},   {"1E+3", 1000}, {"2.5e-1", 0.25}, {"1D2", 100},
      {"1d", 1},       {"1e+", 1},     {"\t1\n2", 12},   {"&H1F", 31},
      {"&hff", 255},   {"&O17", 15},   {"&HFFFF", -1},   {"&H", 0},
      {"&X12", 0},     {"0012", 12},   {"12abc", 12},    {"-0.25", -0.25},
      {"1,5", 1},      {"3 1/2", 31},  {"7-3", 7},       {"1 2 3 . 4 5", 123.45},
  };
  for (const C& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(IsNumeric, AcceptsWhatTheLanguageReadsAsANumber) {
  struct C {
    const char* text;
    bool numeric;
  };
  // A true answer does not mean that Val reads the whole text: "1,234.50" is numeric here, yet Val
  // stops at the comma and gives 1. The other way round, Val reads 12 from "12abc", which is
  // refused here.
  const C cases[] = {
      {"12", true},     {" 12 ", true},   {"-12", true},    {"+1.5", true}, {"1,234.50", true},
      {"$5.00", true},  {"1e5", true},    {"1.5E-3", true}, {".5", true},   {"5.", true},
      {"&H1F", true},   {"12-", true},    {"", false},      {" ", false},   {"abc", false},
      {"1.2.3", false}, {"12abc", false}, {"1e", false},    {".", false},   {"-", false},
      {"1 2", false},   {"$", false},     {",", false},     {"--1", false}, {"&HZZ", false},
  };
  for (const C& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
}

TEST(Str, LeadingBlankForNonNegative) {
  struct C {
    double value;
    const char* str;
    const char* cstr;
  };
  // Fifteen significant digits are kept, which turns 0.1 + 0.2 into .3. A whole number of fifteen
  // digits is written out, but 1e15 needs sixteen and takes an exponent; among small values 0.0001
  // stays plain and 0.00001 does not.
  const C cases[] = {
      {5, " 5", "5"},
      {-5, "-5", "-5"},
      {0, " 0", "0"},
      {2.5, " 2.5", "2.5"},
      {0.5, " .5", "0.5"},
      {-0.25, "-.25", "-0.25"},
      {1234567.89, " 1234567.89", "1234567.89"},
      {0.1 + 0.2, " .3", "0.3"},
      {1.0 / 3, " .333333333333333", "0.333333333333333"},
      {1e15, " 1E+15", "1E+15"},
      {123456789012345, " 123456789012345", "123456789012345"},
      {0.00001, " 1E-05", "1E-05"},
      {0.0001, " .0001", "0.0001"},
      {100, " 100", "100"},
  };
  for (const C& c : cases) {
    EXPECT_EQ(Str(c.value), c.str) << c.value;
    EXPECT_EQ(CStr(c.value), c.cstr) << c.value;
  }
}

// Figures of up to four places are written without printing; they read as the printed form.
TEST(Str, AFigureReadsAsItsFifteenDigits) {
  std::mt19937_64 random(1216);
  std::uniform_int_distribution<long long> units(-999999999999999, 999999999999999);
  for (int i = 0; i < 20000; ++i) {
    // The first ten figures lie around zero, from -35 to 28 units. After that odd turns use the
    // full range, up to 99999999999.9999, and even turns stay below 1000 in magnitude.
    const long long u = i < 10 ? (i - 5) * 7 : units(random) / (i % 2 ? 1 : 100000000);
    const double value = static_cast<double>(u) / 10000.0;
    // Exact equality holds because these figures have at most fifteen significant digits, which a
    // double gives back unchanged.
    EXPECT_EQ(Val(CStr(value)), value) << u;
    EXPECT_EQ(readDecimal(generalText(value, 15)), readDecimal(CStr(value))) << u;
    EXPECT_EQ(CStr(value).find('E'), std::string::npos) << u;
  }
}

TEST(Text, TrimCutsBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(LTrim("  a  "), "a  ");
  EXPECT_EQ(RTrim("  a  "), "  a");
  EXPECT_EQ(UCase("aBc1"), "ABC1");
  EXPECT_EQ(LCase("aBc1"), "abc1");
}

TEST(Text, PiecesClipToTheText) {
  struct C {
    std::string got;
    const char* expected;
  };
  // Mid without a length runs to the end of the text, and String repeats only the first character
  // of the text it is given.
  const C cases[] = {
      {Left("abcdef", 3), "abc"},   {Left("ab", 5), "ab"},     {Left("ab", 0), ""},
      {Right("abcdef", 2), "ef"},   {Right("ab", 5), "ab"},    {Right("ab", 0), ""},
      {Mid("abcdef", 2, 3), "bcd"}, {Mid("abcdef", 4), "def"}, {Mid("abc", 5), ""},
      {Mid("abcdef", 5, 10), "ef"}, {Space(3), "   "},         {Space(-1), ""},
      {String(3, "xyz"), "xxx"},    {String(2, '-'), "--"},    {String(0, 'a'), ""},
  };
  for (const C& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(Len("abc"), 3);
  EXPECT_EQ(Len(""), 0);
}

TEST(Text, PiecesCountCharactersNotBytes) {
  const std::string s = "\u00c9leveurs \u00fcber";  // 13 characters, 15 bytes
  EXPECT_EQ(Len(s), 13);
  EXPECT_EQ(Left(s, 1), "\u00c9");
  EXPECT_EQ(Left(s, 9), "\u00c9leveurs ");
  EXPECT_EQ(Right(s, 4), "\u00fcber");
  EXPECT_EQ(Mid(s, 10, 1), "\u00fc");
  EXPECT_EQ(Mid(s, 11), "ber");
  EXPECT_EQ(InStr(s, "ber"), 11);
  // The search starts at the v, past the e at 3, but the result still counts from the start of the
  // text.
  EXPECT_EQ(InStr(s, "e", 4), 5);
}

TEST(Text, InStrAndStrComp) {
  EXPECT_EQ(InStr("bought seed", "e"), 9);
  EXPECT_EQ(InStr("bought seed", "E"), 0);
  EXPECT_EQ(InStr("bought seed", "E", 1, true), 9);
  EXPECT_EQ(InStr("bought seed", "e", 10), 10);
  EXPECT_EQ(InStr("abc", "z"), 0);
  EXPECT_EQ(InStr("abc", ""), 1);
  EXPECT_EQ(InStr("abc", "c", 4), 0);
  EXPECT_EQ(StrComp("a", "b"), -1);
  EXPECT_EQ(StrComp("b", "a"), 1);
  // Without the last argument the order is by character code, where small letters follow capitals.
  EXPECT_EQ(StrComp("a", "A"), 1);
  EXPECT_EQ(StrComp("a", "A", true), 0);
}

TEST(RoundBankers, HalvesGoToEven) {
  struct C {
    double value;
    int decimals;
    double rounded;
  };
  // The half is judged on the decimal figure: 2.25 is 22.5 tenths and goes to 22, while 10.555 is
  // 1055.5 hundredths and goes to 1056.
  const C cases[] = {{2.5, 0, 2},     {3.5, 0, 4},      {-2.5, 0, -2},
                     {2.4, 0, 2},     {2.25, 1, 2.2},   {2.35, 1, 2.4},
                     {1.005, 2, 1.0}, {0.125, 2, 0.12}, {10.555, 2, 10.56}};
  for (const C& c : cases) {
    EXPECT_DOUBLE_EQ(RoundBankers(c.value, c.decimals), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace qv::basic
