// The lines against the header amount: empty lines dropped, the balance check to the cent,
// "To Balance", and the percent lines with the line that takes what is left.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LedgerBooks.h"
#include "ledger/BalanceCheck.h"
#include "ledger/DistributionLineWriter.h"

namespace qv::ledger::test {
namespace {

DistributionLines amounts(const std::vector<const char*>& values) {
  DistributionLines lines;
  for (const char* v : values) lines.push_back(gridLine("Farm", "Feed", v));
  return lines;
}

TEST(BalanceCheck, TableOfCases) {
  const struct {
    const char* header;
    std::vector<const char*> lines;
    bool inBalance;
    const char* toBalance;
  } cases[] = {
      {"100.00", {"33.33", "33.33", "33.34"}, true, "0.00"},
      {"100.00", {"60.00", "30.00"}, false, "10.00"},
      {"100.00", {"60.00", "50.00"}, false, "-10.00"},
      {"-50.00", {"-50.00"}, true, "0.00"},
      // Each line is the amount it is stored as, to the cent: 33.33 three times is 99.99.
      {"100.00", {"33.333", "33.333", "33.334"}, false, "0.01"},
      // One cent out is out, however the cents are split over the lines.
      {"100.00", {"60.00", "39.99"}, false, "0.01"},
      {"1840.20", {"1840.21"}, false, "-0.01"},
      {"100.00", {"99.99"}, false, "0.01"},
      {"0.30", {"0.10", "0.20"}, true, "0.00"},
      {"1234567.89", {"1000000.00", "234567.88", "0.01"}, true, "0.00"},
      {"9999999999999.99", {"9999999999999.98", "0.01"}, true, "0.00"},
      {"2.675", {"2.68"}, true, "0.00"},  // half a cent up on the decimal value
      {"-2.675", {"-2.68"}, true, "0.00"},
      {"100.00", {"33.33", "33.33", "33.33"}, false, "0.01"},
      {"0.1", {"0.05", "0.05"}, true, "0.00"},
      {"100.00 ", {"100abc"}, true, "0.00"},  // reading stops where the number does
      {"12.345", {"12.35"}, true, "0.00"},    // both sides rounded to cents, half up
  };
  for (const auto& c : cases) {
    DistributionLines lines = amounts(c.lines);
    lines.push_back(DistributionLine{});  // the empty row below the lines
    const BalanceCheckResult r = CheckTransactionBalance(lines, QString::fromLatin1(c.header));
    EXPECT_EQ(r.InBalance, c.inBalance) << c.header << " " << c.lines.size();
    EXPECT_EQ(r.ToBalance, QString::fromLatin1(c.toBalance)) << c.header;
    EXPECT_EQ(lines.size(), c.lines.size());  // the empty row is dropped
    ASSERT_EQ(r.snapshot.size(), c.lines.size());
    EXPECT_EQ(r.snapshot[0][6], QString::fromLatin1(c.lines[0]));
  }
}

TEST(BalanceCheck, EmptyLinesAreDroppedFromTheBottomUp) {
  DistributionLines lines{gridLine("Farm", "Feed", "10"),
                          gridLine("Farm", "", "5"),                 // no account
                          gridLine("Farm", "Feed", "0", "5", "-5"),  // adds up to 0
                          gridLine("Farm", "Feed", "0", "5"),        // units only: kept
                          gridLine(" ", " ", "1"),                   // one blank is a text
                          gridLine("", "Feed", "")};
  lines[1].Comment = QStringLiteral("note");
  DropEmptyLines(lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Amount, QStringLiteral("10"));
  EXPECT_EQ(lines[1].Units, QStringLiteral("5"));
  EXPECT_EQ(lines[2].Entity, QStringLiteral(" "));

  DistributionLines empty{DistributionLine{}, gridLine("Farm", "", "")};
  DropEmptyLines(empty);
  EXPECT_EQ(empty.size(), 1u);  // the grid keeps one line row
  const BalanceCheckResult r = CheckTransactionBalance(empty, QStringLiteral("0.00"));
  EXPECT_TRUE(r.InBalance);
}

TEST(ToBalance, EmptyAmountsBecomeZero) {
  DistributionLines lines{gridLine("Farm", "Feed", "40"), gridLine("Farm", "Feed", ""),
                          gridLine("Farm", "Feed", " ")};
  EXPECT_EQ(ShowToBalance(lines, QStringLiteral("100")), QStringLiteral("60.00"));
  EXPECT_EQ(lines[1].Amount, QStringLiteral("0.00"));
  EXPECT_EQ(lines[2].Amount, QStringLiteral("0.00"));
  EXPECT_EQ(ShowToBalance(lines, QStringLiteral("20")), QStringLiteral("-20.00"));
}

TEST(PercentLines, SharesAndTheLineThatTakesTheBalance) {
  const struct {
    const char* header;
    // Each line: percent, balance mark, amount before.
    std::vector<std::array<const char*, 3>> lines;
    std::vector<const char*> amounts;
    const char* toBalance;
  } cases[] = {
      {"200.00",
       {{"25", "No", "0"}, {"0", "No", "10"}, {"0", "Yes", "0"}},
       {"50.00", "10.00", "140.00"},
       "0.00"},
      {"100.00", {{"33.333", "No", ""}, {"0", "Yes", ""}}, {"33.33", "66.67"}, "0.00"},
      // The remainder is taken as the lines stand: lines below keep their old amounts.
      {"100.00", {{"0", "Yes", "5"}, {"50", "No", "20"}}, {"80.00", "50.00"}, "-30.00"},
      {"-80.00", {{"50", "No", ""}, {"0", "Yes", ""}}, {"-40.00", "-40.00"}, "0.00"},
      {"10.00", {{"", "", "3.5"}}, {"3.50"}, "6.50"},
  };
  for (const auto& c : cases) {
    DistributionLines lines;
    for (const auto& l : c.lines) {
      DistributionLine line = gridLine("Farm", "Feed", l[2]);
      line.Percent = QString::fromLatin1(l[0]);
      line.Balance = QString::fromLatin1(l[1]);
      lines.push_back(line);
    }
    EXPECT_EQ(ApplyPercentLines(lines, QString::fromLatin1(c.header)),
              QString::fromLatin1(c.toBalance))
        << c.header;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
      EXPECT_EQ(lines[i].Amount, QString::fromLatin1(c.amounts[i])) << c.header << " line " << i;
    }
  }
}

}  // namespace
}  // namespace qv::ledger::test
