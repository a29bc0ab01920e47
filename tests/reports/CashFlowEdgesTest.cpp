#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "platform/basic/Money.h"
#include "platform/db/Database.h"
#include "reports/CashFlowBooks.h"
#include "reports/CashFlowCalculation.h"

namespace qv::reports {
namespace {

using qv::basic::Money;
using testing::TestBooks;

// The calculation reads its moves in one pass, summed by key, type, month and side of zero:
// moves of one key, type and month that lie on both sides of zero stay two sums, each on its
// own line of the report (a loan repaid and drawn, an asset bought and sold), where one sum of
// both would net them onto one line.
struct BothSides {
  const char* what;
  const char* type;  // the transaction type of both moves
  const char* entity;
  const char* account;
  double first, second;         // the two moves' effects on the account
  std::map<int, double> lines;  // the report's line (type code) and what it shows
  double inflows, outflows;     // the month's totals
};

// clang-format off
const BothSides kBothSides[] = {
    {"a loan repaid and drawn by purchases", "Purchases", "Liabilities", "Bank Loan",
     -500, 200, {{16, 500}, {4, 200}}, 200, 500},
    {"a loan drawn and repaid by receipts", "Receipts", "Liabilities", "Bank Loan",
     300, -100, {{4, 300}, {16, 100}}, 300, 100},
    {"an asset bought and sold by capital purchases", "CapitalP", "Assets", "Tractor",
     300, -200, {{22, 300}, {10, 200}}, 200, 300},
    {"an asset sold and bought by capital sales", "CapitalS", "Assets", "Tractor",
     -700, 50, {{10, 700}, {22, 50}}, 700, 50},
    {"capital paid in and drawn", "Receipts", "Partnership", "Shares",
     2500, -400, {{12, 2500}, {24, 400}}, 2500, 400},
    {"an expense and its refund on one line", "Purchases", "Farm", "Seed",
     80, -30, {{14, 50}}, 0, 50},
    {"cash drawn on a credit line and paid back", "Charge It", "Liabilities", "Visa",
     300, -120, {{4, 300}, {16, 120}}, 300, 120},
    {"a journal entry through the bank, both ways", "DBorCR", "Liabilities", "Bank Loan",
     -250, 90, {{16, 250}, {4, 90}}, 90, 250},
};
// clang-format on

// Posts one move of `kind` on the key dated `date`: for a charge, its cash line on the header's
// liability; otherwise the key's line against the bank account's side (a header on it, or for a
// journal entry a line on it), which moves by the effect on an account of the credit side and
// against it on one of the debit side.
void post(TestBooks& b, const char* kind, const char* date, const char* entity, const char* account,
          double effect) {
  const std::string type = kind, e = entity;
  if (type == "Charge It") {
    const int t = b.header(kind, date, " ", entity, account, " ", 0);
    b.line(t, "Cash", "Cash", effect);
    return;
  }
  const bool creditSide =
      e == "Liabilities" || e == "Partnership" || std::string(account) == "Grain Sales";
  const double cash = creditSide ? effect : -effect;
  if (type == "DBorCR") {
    const int t = b.header(kind, date, " ", " ", " ", " ", 0);
    b.line(t, entity, account, effect);
    b.line(t, "Cash", "Cash", cash);
  } else {
    const int t = b.header(kind, date, " ", "Cash", "Cash", "Checking", cash);
    b.line(t, entity, account, effect);
  }
}

// The books of one case of a table: the cases share the chart, each posts on a ledger of its own
// (scratch books, whose writes need not wait for the disk).
void emptyLedger(TestBooks& b) {
  sqlite3_exec(b.db().handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  b.db().execute("Delete * from Records");
  b.db().execute("Delete * from Details");
}

TEST(CashFlowOnePassTest, MovesOfOneKeyTypeAndMonthOnBothSidesOfZero) {
  TestBooks b;
  CashFlowCalculation calc{b.db()};
  calc.RebuildCashFlowTables();
  for (const BothSides& c : kBothSides) {
    SCOPED_TRACE(c.what);
    emptyLedger(b);
    post(b, c.type, "2024-05-03", c.entity, c.account, c.first);
    post(b, c.type, "2024-05-17", c.entity, c.account, c.second);
    calc.Calculate(CashFlowWindow(4, 2024));
    std::map<int, double> lines;
    auto rs = b.db().openRecordset(
        "Select TypeCode, Amount, M2, MoIndex from CFlow where Header = False");
    for (; !rs->EOF(); rs->MoveNext()) {
      EXPECT_EQ(rs->field("MoIndex").toInt(), 2);
      EXPECT_EQ(rs->field("M2").toMoney(), rs->field("Amount").toMoney());
      lines[rs->field("TypeCode").toInt()] += rs->field("Amount").toDouble();
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(b.number("Select M2 from CFlow where Account = 'TOTAL INFLOWS' and MoIndex = 2"),
              c.inflows);
    EXPECT_EQ(b.number("Select M2 from CFlow where Account = 'TOTAL OUTFLOWS' and MoIndex = 2"),
              c.outflows);
    EXPECT_EQ(calc.cash()[12], Money::ofDouble(c.inflows - c.outflows));
  }
}

// Moves dated at the window's edges, of every kind the cash flow reads: the window (April 2024
// to March 2025) takes its first and last day and neither the day before its start nor the day
// after its end; the day before counts in the opening cash, the day after nowhere.
struct Kind {
  const char* type;
  const char* entity;
  const char* account;
  double effect;  // on the account; the cash moves by `cash`
  double cash;
};

const Kind kKinds[] = {
    {"Receipts", "Farm", "Grain Sales", 100, 100},  {"Purchases", "Farm", "Seed", 100, -100},
    {"CapitalP", "Assets", "Tractor", 100, -100},   {"CapitalS", "Assets", "Tractor", -100, 100},
    {"Payroll", "Farm", "Fuel", 100, -100},         {"DBorCR", "Farm", "Seed", 100, -100},
    {"Charge It", "Liabilities", "Visa", 100, 100},
};

struct Edge {
  const char* date;
  bool inWindow, beforeIt;
};

const Edge kEdges[] = {
    {"2024-03-31", false, true},           // the day before the start
    {"2024-03-31 23:59:59", false, true},  // its last moment
    {"2024-04-01", true, false},           // the start
    {"2025-03-31", true, false},           // the last day
    {"2025-03-31 23:59:59", true, false},  {"2025-04-01", false, false},  // the day after the end
    {"2025-04-01 00:00:00", false, false},
};

TEST(CashFlowWindowEdgesTest, EveryKindOfMoveAtBothEdges) {
  TestBooks b;
  CashFlowCalculation calc{b.db()};
  calc.RebuildCashFlowTables();
  for (const Kind& k : kKinds)
    for (const Edge& e : kEdges) {
      SCOPED_TRACE(std::string(k.type) + " dated " + e.date);
      emptyLedger(b);
      // A move of the same kind well inside the window, so that a window cut too wide or too
      // narrow shows on a window that has moves.
      post(b, k.type, "2024-09-15", k.entity, k.account, k.effect);
      post(b, k.type, e.date, k.entity, k.account, k.effect);
      calc.Calculate(CashFlowWindow(4, 2024));
      EXPECT_EQ(b.number("Select Count(*) from CFlow where Header = False"), e.inWindow ? 2 : 1);
      EXPECT_EQ(calc.cash()[0], Money::ofDouble(e.beforeIt ? k.cash : 0));
      EXPECT_EQ(calc.cash()[12] - calc.cash()[0], Money::ofDouble(k.cash * (e.inWindow ? 2 : 1)));
      // The month the edge falls in holds it alone.
      const char* month = std::string(e.date).substr(0, 7) == "2024-04" ? "M1" : "M12";
      EXPECT_EQ(b.number(std::string("Select Count(*) from CFlow where Header = False and ") +
                         month + " <> 0"),
                e.inWindow ? 1 : 0);
    }
}

}  // namespace
}  // namespace qv::reports
