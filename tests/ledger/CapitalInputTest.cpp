// How the capital pages read what a user typed, and which amounts a posting refuses.

#include <gtest/gtest.h>

#include <limits>

#include "ledger/CapitalPosting.h"
#include "ledger/CapitalSummary.h"

namespace qv::ledger {
namespace {

namespace c = capital;

// A text that is a number as a whole is read with its currency sign, blanks and thousands commas.
// Otherwise only the leading number counts and a comma ends it, so "12abc" gives 12 and "1,2,3 x"
// gives 1. Text without a leading number gives 0.
TEST(CapitalInputTest, TypedNumbersAreReadWhole) {
  const std::pair<const char*, double> cases[] = {
      {"12,345.67", 12345.67},
      {"$1,200", 1200},
      {" 1,000.50 ", 1000.5},
      {"5000", 5000},
      {"5000.00", 5000},
      {"-12.5", -12.5},
      {"abc", 0},
      {"", 0},
      {"12abc", 12},
      {"1,2,3 x", 1},
      {"1e3", 1000},
      {"-0", 0},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_DOUBLE_EQ(CapitalValue(QString::fromUtf8(text)), expected) << text;
}

TEST(CapitalInputTest, AmountsTooLargeToKeepTheirCentsAreNamed) {
  // Builds a plan with a harmless cash amount and one reset line, so the single cell passed in is
  // the only possible offender.
  auto planWith = [](const QString& amount, int column) {
    CapitalPostingPlan plan;
    plan.Amount = QStringLiteral("100.00");
    StoredCapitalLine line;
    line.Cells = ResetCapitalLine();
    line.Cells[static_cast<size_t>(column)] = amount;
    plan.Stored.push_back(line);
    return plan;
  };
  // The limit is on the size without the sign: 9999999999999.99 passes and 10000000000000.00 does
  // not.
  EXPECT_EQ(TooLargeCapitalAmount(planWith(QStringLiteral("9999999999999.99"), c::Amount)),
            std::nullopt);
  EXPECT_EQ(TooLargeCapitalAmount(planWith(QStringLiteral("-9999999999999.99"), c::Column10)),
            std::nullopt);
  EXPECT_EQ(TooLargeCapitalAmount(planWith(QStringLiteral("10000000000000.00"), c::Amount)),
            QStringLiteral("10000000000000.00"));
  EXPECT_EQ(TooLargeCapitalAmount(planWith(QStringLiteral("-2e13"), c::Units)),
            QStringLiteral("-2e13"));
  // A 1 with 300 zeros is named in its short form, 1e+300, and not with all its digits.
  EXPECT_EQ(
      TooLargeCapitalAmount(planWith(
          QStringLiteral("1") + QString(300, QLatin1Char('0')) + QStringLiteral(".00"), c::Weight)),
      QStringLiteral("1e+300"));
  // The cash amount of the plan is held to the same limit as the cells of its lines.
  CapitalPostingPlan cash = planWith(QStringLiteral("1.00"), c::Amount);
  cash.Amount = QStringLiteral("1e308");
  EXPECT_EQ(TooLargeCapitalAmount(cash), QStringLiteral("1e308"));
}

TEST(CapitalInputTest, PageTextsThatAreNoNumbersAreNamed) {
  CapitalPostingPlan plan;
  StoredCapitalLine line;
  line.Cells = ResetCapitalLine();
  plan.Stored.push_back(line);
  EXPECT_EQ(CapitalTextNotANumber(plan), std::nullopt);
  plan.Stored[0].Cells[c::Amount] = QStringLiteral("12,345.67");
  EXPECT_EQ(CapitalTextNotANumber(plan), std::nullopt);
  // CapitalValue would read this as 12; the check refuses it, so a posting does not silently take
  // part of a text. Blank cells and thousands commas pass.
  plan.Stored[0].Cells[c::Weight] = QStringLiteral("12abc");
  EXPECT_EQ(CapitalTextNotANumber(plan), QStringLiteral("12abc"));
  plan.Stored[0].Cells[c::Weight] = QStringLiteral("0.00");
  plan.Stored[0].Cells[c::Units] = QStringLiteral(" ");
  EXPECT_EQ(CapitalTextNotANumber(plan), std::nullopt);
  plan.Stored[0].Cells[c::Units] = QStringLiteral("one");
  EXPECT_EQ(CapitalTextNotANumber(plan), QStringLiteral("one"));
}

}  // namespace
}  // namespace qv::ledger
