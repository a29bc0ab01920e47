/*
 * Checks the shell's text cleaning, its rounding of typed text to exact decimal figures, and the
 * program-wide state. The rounding functions share one pattern, a table of texts and expected
 * figures, and differ in the place they round to: cents, whole dollars or four decimals. The state
 * tests work on shared instances, so they reset them and read them back through their accessors.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/db/DbError.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"

namespace {

using namespace qv::shell;

// Texts are held as UTF-8 and converted when the case runs.
struct CleanCase {
  const char* text;
  const char* cleaned;
};

// Blanks are dropped from the front even when an apostrophe stood before them, so "'  a" gives
// "a". Trailing and inner blanks stay, and so does a leading tab. A result with nothing left
// becomes one blank and not an empty text.
TEST(CleanEntryText, ReturnsTheTextWithoutApostrophesAndLeadingBlanks) {
  const CleanCase cases[] = {
      {"O'Brien's Feed", "OBriens Feed"},
      {"  Smith ", "Smith "},
      {"''", " "},
      {"'", " "},
      {"   ", " "},
      {"", " "},
      {" 'a", "a"},
      {"'  a", "a"},
      {"a 'b' c", "a b c"},
      {"\tSmith", "\tSmith"},
      {"Say \"Hi\"", "Say \"Hi\""},
      {"Smith  Jones", "Smith  Jones"},
  };
  for (const CleanCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(CleanEntryText(text), QString::fromUtf8(c.cleaned)) << "text: [" << c.text << "]";
    // The caller's text must be left as it was.
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }
}

struct RoundCase {
  const char* text;
  const char* expected;  // the exact figure
};

// Half a cent goes away from zero on the decimal value, wherever the double of it lies.
TEST(CentsOf, HalfACentAwayFromZeroOnTheDecimalValue) {
  // The double nearest to 1.005 lies just below it, so rounding the double would give 1.00; the
  // decimal digits give 1.01. The table also fixes how text is read: blanks are skipped, the
  // number ends at the first character that does not fit ("1,234.50" gives 1.00), &H and &O mark
  // hexadecimal and octal, and E or D starts an exponent. A text with no leading number gives
  // zero, and -0.004 gives zero without a sign.
  const RoundCase cases[] = {
      {"1.005", "1.01"},
      {"1.255", "1.26"},
      {"2.675", "2.68"},
      {"2.175", "2.18"},
      {"16.275", "16.28"},
      {"9050.175", "9050.18"},
      {"19.995", "20.00"},
      {"-3.005", "-3.01"},
      {"-2.175", "-2.18"},
      {"-3.006", "-3.01"},
      {"-0.004", "0.00"},
      {"1,234.50", "1.00"},
      {"", "0.00"},
      {"abc", "0.00"},
      {"$5.00", "0.00"},
      {"0.1", "0.10"},
      {"0.30000000000000004", "0.30"},
      {"1 000", "1000.00"},
      {" 12 .5 ", "12.50"},
      {"3.5 kg", "3.50"},
      {"12.344", "12.34"},
      {"12.345", "12.35"},
      {"-12.35", "-12.35"},
      {"100", "100.00"},
      {"&H10", "16.00"},
      {"&O17", "15.00"},
      {"1E2", "100.00"},
      {"1d-2", "0.01"},
      {"- 2.5", "-2.50"},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(CentsOf(QString::fromUtf8(c.text)).toString(), c.expected)
        << "text: [" << c.text << "]";
    // The overload for plain character text must agree with the one for QString on each case.
    EXPECT_EQ(CentsOf(std::string_view(c.text)).toString(), c.expected)
        << "text: [" << c.text << "]";
  }
}

// The result still prints with two decimals, and -0.5 goes to -1.00, not to zero.
TEST(WholeDollarsOf, HalfAwayFromZero) {
  const RoundCase cases[] = {
      {"2.5", "3.00"},   {"-2.5", "-3.00"},      {"-1.5", "-2.00"}, {"-2.51", "-3.00"},
      {"-0.5", "-1.00"}, {"0.5", "1.00"},        {"2.49", "2.00"},  {"", "0.00"},
      {"7", "7.00"},     {"1 000.4", "1000.00"},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(WholeDollarsOf(c.text).toString(), c.expected) << "text: [" << c.text << "]";
  }
}

TEST(FourPlacesOf, HalfTheFourthPlaceAwayFromZero) {
  const RoundCase cases[] = {
      {"1.23455", "1.2346"},   {"0.33335", "0.3334"}, {"-1.23456", "-1.2346"},
      {"-1.23455", "-1.2346"}, {"7.25", "7.2500"},    {"", "0.0000"},
      {"0.00004", "0.0000"},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(FourPlacesOf(QString::fromUtf8(c.text)).toString(), c.expected)
        << "text: [" << c.text << "]";
  }
}

// Units count the smallest place of the figure. Cents and whole dollars both count hundredths, so
// -2.5 rounds to -3.00 and gives -300; four places count ten-thousandths, so 0.33335 rounds to
// 0.3334 and gives 3334.
TEST(CentsOf, GivesTheExactFigure) {
  EXPECT_EQ(qv::shell::CentsOf(QStringLiteral("2.175")).units(), 218);
  EXPECT_EQ(qv::shell::CentsOf(QStringLiteral("-0.005")).units(), -1);
  EXPECT_EQ(qv::shell::CentsOf(QStringLiteral("3.5 kg")).units(), 350);
  EXPECT_EQ(qv::shell::WholeDollarsOf("-2.5").units(), -300);
  EXPECT_EQ(qv::shell::FourPlacesOf(QStringLiteral("0.33335")).units(), 3334);
  // Past fifteen digits a figure no longer keeps its last place.
  EXPECT_THROW(qv::shell::CentsOf(QStringLiteral("10000000000000")), qv::db::DbError);
}

// 1E308 still fits a double but not a figure in cents, while 1E400 is beyond a double as well.
// Both must end in the same error number, whichever step fails.
TEST(CentsOf, ResultOutOfRangeIsAnOverflowFailure) {
  try {
    CentsOf(QStringLiteral("1E308"));
    FAIL() << "no failure";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), 6);
  }
  for (const char* text : {"1E400", "-1E400"}) {
    try {
      WholeDollarsOf(text);
      FAIL() << "no failure for " << text;
    } catch (const qv::db::DbError& e) {
      EXPECT_EQ(e.number(), 6) << text;
    }
  }
}

TEST(PayrollMode, SetAndClear) {
  // The mode is shared state, so the test starts from a reset and not from what an earlier test
  // left.
  resetState();
  EXPECT_FALSE(CompanyContext::current().PayrollMode);
  SetPayrollMode();
  EXPECT_TRUE(CompanyContext::current().PayrollMode);
  // Setting it twice keeps it set, and one clear undoes both: the mode is a flag, neither a toggle
  // nor a count.
  SetPayrollMode();
  EXPECT_TRUE(CompanyContext::current().PayrollMode);
  ClearPayrollMode();
  EXPECT_FALSE(CompanyContext::current().PayrollMode);
}

TEST(ProgramState, OneInstanceThatResetsToInitialValues) {
  CompanyContext& context = CompanyContext::renewAs(QStringLiteral("Sample Farm"));
  context.LastTransactionNumber = 12;
  // Table size and count are given different values, since each is a member of its own and must be
  // reset on its own.
  context.Printers.CheckPrinterTable.resize(3);
  context.Printers.CheckPrinterCount = 2;
  state().ReportMode = 1;
  EXPECT_EQ(&state(), &state());
  EXPECT_EQ(&CompanyContext::current(), &context);
  EXPECT_EQ(context.company(), QStringLiteral("Sample Farm"));
  resetState();
  // Asks current() again instead of using the reference taken before the reset.
  EXPECT_FALSE(CompanyContext::current().companyKnown());
  EXPECT_EQ(CompanyContext::current().LastTransactionNumber, 0);
  EXPECT_TRUE(CompanyContext::current().Printers.CheckPrinterTable.empty());
  EXPECT_EQ(CompanyContext::current().Printers.CheckPrinterCount, 0);
  EXPECT_EQ(state().ReportMode, 0);
  EXPECT_FALSE(state().CapitalMode);
}

}  // namespace
