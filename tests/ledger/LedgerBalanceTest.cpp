// The balance of an account group from the stored ledger.

#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/LedgerBalance.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;

class LedgerBalance : public LedgerBooks {
 protected:
  void addHeader(long transaction, const char* enterprise, const char* group, double adjustment) {
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group], "
        "Amount, Adjustment) VALUES (?, 'Purchases', #1/5/2024#, 'Cash', 'Cash', ?, ?, ?, ?)",
        {Value(transaction), Value(enterprise), Value(group), Value(adjustment),
         Value(adjustment)});
  }
  QString balance(const char* enterprise, const char* group) {
    return LedgerGroupBalance(books(), QStringLiteral("Cash"), QStringLiteral("Cash"),
                              QString::fromUtf8(enterprise), QString::fromUtf8(group));
  }
};

TEST_F(LedgerBalance, TableOfCases) {
  EXPECT_EQ(balance(" ", "Checking"), QStringLiteral("0.00"));
  addHeader(1, " ", "Checking", 500);
  addHolding(2, 1, "Cash", "Cash", " ", "Checking", 0, 0, -120.5);
  EXPECT_EQ(balance(" ", "Checking"), QStringLiteral("379.50"));
  addHeader(3, " ", "Savings", -25);
  EXPECT_EQ(balance(" ", "Savings"), QStringLiteral("-25.00"));
  // Two keys that differ only in enterprise are two balances; without an enterprise (the
  // paycheck screen) they count together.
  addHeader(4, "Dairy", "Checking", 1000);
  EXPECT_EQ(balance(" ", "Checking"), QStringLiteral("379.50"));
  EXPECT_EQ(balance("Dairy", "Checking"), QStringLiteral("1000.00"));
  EXPECT_EQ(LedgerGroupBalanceValue(books(), QStringLiteral("Cash"), QStringLiteral("Cash"),
                                    std::nullopt, QStringLiteral("Checking")),
            qv::basic::Money::fromUnits(137950));
  // Hidden companion lines count like any other; a text with an apostrophe is only a value.
  books().execute("UPDATE Records SET ShowMe = False");
  EXPECT_EQ(balance(" ", "Checking"), QStringLiteral("379.50"));
  addHeader(5, " ", "O'Brien's", 7);
  EXPECT_EQ(balance(" ", "O'Brien's"), QStringLiteral("7.00"));
  EXPECT_EQ(balance(" ", "' OR ''='"), QStringLiteral("0.00"));
}

}  // namespace
}  // namespace qv::ledger::test
