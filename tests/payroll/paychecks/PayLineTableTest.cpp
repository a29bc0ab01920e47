// The paycheck's line tables: clearing gives every visible cell its blank and keeps the hidden
// ones, however often and in whatever order rows are written and cleared; the blanks, zeros and
// flags read as they always read.

#include <gtest/gtest.h>

#include "payroll/paychecks/PaycheckControllerLines.h"
#include "shell/TypedAmount.h"

namespace {

using qv::payroll::PayGrid;
using qv::payroll::PayLineTable;

void expectBlank(const PayLineTable& t, int row) {
  for (int c = 0; c < t.visibleCols(); ++c)
    EXPECT_EQ(t.cell(row, c), t.blankOf(c)) << "row " << row << " column " << c;
}

TEST(PayLineTable, AClearedRowHoldsItsBlanksWhateverWasWrittenSince) {
  for (const PayGrid kind : {PayGrid::Regular, PayGrid::Other, PayGrid::Deductions}) {
    PayLineTable t(kind);
    const int hidden = t.visibleCols();  // the first hidden column
    for (int r = 1; r < t.rows(); ++r) expectBlank(t, r);
    // Cleared twice: nothing changes the second time.
    const unsigned long before = t.revision();
    t.clearRow(3);
    t.clear();
    EXPECT_EQ(t.revision(), before);
    // A visible cell written, a hidden one written, a cell written back to its blank.
    t.setCell(3, 0, QStringLiteral("Hourly"));
    t.setCell(4, hidden, QStringLiteral("1"));
    t.setCell(5, 1, QStringLiteral("12.50"));
    t.setCell(5, 1, t.blankOf(1));
    t.setCell(6, t.amountColumn(), QStringLiteral("100.00"));
    t.clearRow(3);
    expectBlank(t, 3);
    EXPECT_EQ(t.cell(4, hidden), QStringLiteral("1"));  // hidden cells keep what they hold
    t.clear();
    for (int r = 1; r < t.rows(); ++r) expectBlank(t, r);
    EXPECT_EQ(t.cell(4, hidden), QStringLiteral("1"));
    EXPECT_FALSE(t.inUse(6));
    // Written again after a clear, cleared again.
    t.setCell(6, t.amountColumn(), QStringLiteral("7"));
    EXPECT_TRUE(t.inUse(6));
    t.clearRow(6);
    expectBlank(t, 6);
  }
}

TEST(PayLineTable, TheCommonTextsReadAsEveryOtherText) {
  for (const char* text : {" ", "0.00", "0.0000", "0", "1", "", "12.5", "-1", "1,000.00", "x"}) {
    const QString t = QString::fromLatin1(text);
    EXPECT_EQ(qv::payroll::LineFigure(t), qv::basic::Money::ofDouble(qv::shell::typedAmount(t)))
        << text;
  }
  EXPECT_FALSE(qv::payroll::IsNumberText(QStringLiteral(" ")));
  EXPECT_TRUE(qv::payroll::IsNumberText(QStringLiteral("0.00")));
  EXPECT_TRUE(qv::payroll::IsNumberText(QStringLiteral("0")));
  EXPECT_TRUE(qv::payroll::IsNumberText(QStringLiteral("1")));
  EXPECT_TRUE(qv::payroll::IsNumberText(QStringLiteral(" 12.5 ")));
  EXPECT_FALSE(qv::payroll::IsNumberText(QStringLiteral("1,000")));
}

}  // namespace
