/*
 * Checks how one cash move is sorted onto a line of the cash-flow report: its type code, that
 * code's name, the top or bottom half, and the amount as shown. One parameterized body runs for
 * each row of a table that holds the inputs of classify beside the results expected from it. A
 * second test asks for halves and names directly by code, and so reaches codes that the table
 * leaves out.
 */
#include "reports/CashFlowClassification.h"

#include <gtest/gtest.h>

namespace qv::reports {
namespace {

using C = CashFlowClassification;

// The first five fields go into classify, the other four must come back. The move's amount is
// signed, while the reported one may drop the sign: -500 on a loan is shown as 500 repaid, but -40
// of income stays -40.
struct Case {
  const char* entity;
  const char* account;
  const char* type;
  const char* indicator;
  double amount;
  int code;
  const char* name;
  const char* half;
  double reported;
};

class TwelveCodes : public ::testing::TestWithParam<Case> {};

TEST_P(TwelveCodes, ClassifiesTheMove) {
  const Case& c = GetParam();
  const auto r = C::classify({QString::fromLatin1(c.entity), QString::fromLatin1(c.account),
                              QString::fromLatin1(c.type), QString::fromLatin1(c.indicator),
                              qv::basic::Money::ofDouble(c.amount)});
  EXPECT_EQ(r.typeCode, c.code);
  EXPECT_EQ(r.typeCodeName, QString::fromLatin1(c.name));
  EXPECT_EQ(r.topBottom, QString::fromLatin1(c.half));
  EXPECT_EQ(r.reportedAmount.toString(), qv::basic::Money::ofDouble(c.reported).toString());
}

// Where the sign decides the line, rows stand on both sides of it: a loan at 1000 or 0 is code 4,
// at -500 code 16. Blanks after the type change nothing. "Cap Pur" makes an expense code 18, but
// in lower case it stays 14, and on an asset it gives way to 22.
INSTANTIATE_TEST_SUITE_P(
    Codes, TwelveCodes,
    ::testing::Values(
        Case{"Farm", "Grain Sales", "Income", "CR", 500, 2, "Income", "A", 500},
        Case{"Farm", "Grain Sales", "Income      ", "CR", -40, 2, "Income", "A", -40},
        Case{"Farm", "Seed", "Expense     ", "DB", 80, 14, "Expense", "B", 80},
        Case{"Liabilities", "Bank Loan", "Liability", "CR", 1000, 4, "Money Borrowed", "A", 1000},
        Case{"Liabilities", "Bank Loan", "Liability", "CR", 0, 4, "Money Borrowed", "A", 0},
        Case{"Liabilities", "Bank Loan", "Liability", "CR", -500, 16, "Loans Repaid", "B", 500},
        Case{"Farm", "Cap Sales Breeding Livestock", "Income", "CR", 900, 6, "Capital Sales", "A",
             900},
        Case{"Farm", "Cap Pur Breeding Livestock", "Expense", "DB", 700, 18, "Capital Purchases",
             "B", 700},
        Case{"Farm", "Capital Gain", "Income", "CR", 60, 8, "Capital Gains", "A", 60},
        Case{"Farm", "Capital Loss", "Expense", "DB", 30, 20, "Capital Loss", "B", 30},
        Case{"Assets", "Tractor", "Asset", "DB", -200, 10, "Other Assets Sold", "A", 200},
        Case{"Assets", "Tractor", "Asset", "DB", 300, 22, "Other Assets Purchased", "B", 300},
        Case{"Assets", "Cap Pur Tractor", "Asset", "DB", 300, 22, "Other Assets Purchased", "B",
             300},
        Case{"Farm", "cap pur tractor", "Expense", "DB", 300, 14, "Expense", "B", 300},
        // Capital paid in is a credit on the net-worth account: money in.
        Case{"Partnership", "Shares", "NetWorth", "CR", 2500, 12, "NetWorth Shares Sold", "A",
             2500},
        // A draw is a debit on it: money out, shown as the amount drawn.
        Case{"Partnership", "Shares", "NetWorth", "CR", -400, 24, "NetWorth Shares Purchased", "B",
             400},
        Case{"Farm", "Line Of Credit", "Liability", "CR", 50, 0, "", "A", 50},
        Case{"Farm", "Odd", "", "DB", 50, 0, "", "A", 50}));

// The halves part between 13 and 14. Code 0, given to moves that fit no line, has an empty name.
TEST(CashFlowCodes, HalvesAndNames) {
  EXPECT_EQ(C::topBottom(1), QStringLiteral("A"));
  EXPECT_EQ(C::topBottom(13), QStringLiteral("A"));
  EXPECT_EQ(C::topBottom(14), QStringLiteral("B"));
  EXPECT_EQ(C::topBottom(26), QStringLiteral("B"));
  EXPECT_TRUE(C::typeCodeName(0).isEmpty());
}

}  // namespace
}  // namespace qv::reports
