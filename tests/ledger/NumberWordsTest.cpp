// The amount of a check in words.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ledger/NumberWords.h"

namespace qv::ledger {
namespace {

// Each test gets a fresh fixture from gtest, so the word tables are loaded again before every test
// body and no test depends on another having run.
class NumberWordsTest : public ::testing::Test {
 protected:
  void SetUp() override { words.LoadNumberWords(); }
  NumberWords words;
};

// Ones words run from 1 to 19, teens included, so a tens digit of 0 or 1 has no word of its own:
// 15 is one entry, while 40 comes from index 4 of the tens.
TEST_F(NumberWordsTest, WordTables) {
  EXPECT_TRUE(words.OnesWords()[0].isEmpty());
  EXPECT_EQ(words.OnesWords()[1], QStringLiteral("ONE"));
  EXPECT_EQ(words.OnesWords()[19], QStringLiteral("NINETEEN"));
  EXPECT_TRUE(words.TensWords()[0].isEmpty());
  EXPECT_TRUE(words.TensWords()[1].isEmpty());
  EXPECT_EQ(words.TensWords()[2], QStringLiteral("TWENTY"));
  EXPECT_EQ(words.TensWords()[9], QStringLiteral("NINETY"));
}

// A group is three characters, right-aligned and padded with blanks or zeros. The result ends in
// one space so that groups can be joined, and an empty or zero group still gives that single
// space.
TEST_F(NumberWordsTest, HundredsInWords) {
  const struct {
    const char *group, *words;
  } cases[] = {{"  7", "SEVEN "},
               {" 15", "FIFTEEN "},
               {" 40", "FORTY "},
               {"120", "ONE HUNDRED TWENTY "},
               {"305", "THREE HUNDRED FIVE "},
               {"999", "NINE HUNDRED NINETY NINE "},
               {"010", "TEN "},
               {"  0", " "},
               {"000", " "},
               {"   ", " "},
               {"100", "ONE HUNDRED "},
               {" 21", "TWENTY ONE "}};
  for (const auto& c : cases) {
    // The quotes in the failure text make the padding blanks visible.
    EXPECT_EQ(words.HundredsInWords(QString::fromLatin1(c.group)), QString::fromLatin1(c.words))
        << "'" << c.group << "'";
  }
}

// The whole part is spelled in groups of three digits, and a group of zeros adds neither words nor
// a scale name: 1000001 skips the thousands. Cents are two digits over 100.
TEST_F(NumberWordsTest, AmountInWords) {
  const struct {
    double amount;
    const char* words;
  } cases[] = {
      {0, "ZERO AND 00/100"},
      {0.00, "ZERO AND 00/100"},
      {0.5, "ZERO AND 50/100"},
      {1.01, "ONE AND 01/100"},
      {15, "FIFTEEN AND 00/100"},
      {20, "TWENTY AND 00/100"},
      {21.50, "TWENTY ONE AND 50/100"},
      {100, "ONE HUNDRED AND 00/100"},
      {1000, "ONE THOUSAND AND 00/100"},
      {1234.56, "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 56/100"},
      {1000000, "ONE MILLION AND 00/100"},
      {2000500.10, "TWO MILLION FIVE HUNDRED AND 10/100"},
      {1000001, "ONE MILLION ONE AND 00/100"},
      {1234567890.12,
       "ONE BILLION TWO HUNDRED THIRTY FOUR MILLION FIVE HUNDRED SIXTY SEVEN THOUSAND EIGHT "
       "HUNDRED NINETY AND 12/100"},
      {5000000000.0, "FIVE BILLION AND 00/100"},
      {999999999999.99,
       "NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY "
       "NINE THOUSAND NINE HUNDRED NINETY NINE AND 99/100"},
      // A sum held just below a whole number is still that number.
      {0.1 + 0.2 + 2.7, "THREE AND 00/100"},
      {-25.5, "MINUS TWENTY FIVE AND 50/100"},
      // Half a cent goes up on the decimal value, whatever the double's binary neighbour.
      {2.675, "TWO AND 68/100"},
      {1.005, "ONE AND 01/100"},
      {-1.005, "MINUS ONE AND 01/100"},
      {9050.175, "NINE THOUSAND FIFTY AND 18/100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words.AmountInWords(c.amount), QString::fromLatin1(c.words)) << c.amount;
  }
  // The first amount refused is one cent above the largest accepted case, 999999999999.99.
  EXPECT_THROW(words.AmountInWords(1000000000000.0), std::out_of_range);
  EXPECT_THROW(words.AmountInWords(1e308), std::out_of_range);
  // Money counts in cents here, so 100 units read as one.
  EXPECT_EQ(words.AmountInWords(qv::basic::Money::fromUnits(100)),
            QStringLiteral("ONE AND 00/100"));
}

}  // namespace
}  // namespace qv::ledger
