// A report's sums of amounts are the exact sums of the figures its rows show: a running total
// over many rows never drifts by a cent, whatever the size of the figures.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

TEST(ExactTotals, ARunningTotalOfCentsDoesNotDrift) {
  qv::test::TempDir dir;
  auto database = db::Database::open(dir.copyFromProgram("CompanyDefault.MDB", "Ledger.MDB"));
  struct Case {
    double first;        // the first row
    double each;         // every other row
    int rows;            // how many of them
    const char* format;  // of the total
    const char* sum;     // the total as shown
  } cases[] = {
      // Near the top of what an amount holds a double keeps a thousandth at best: 3000 cents
      // added one by one drift by most of a dollar.
      {9000000000000.00, 0.01, 3000, "#,##0.00", "9,000,000,000,030.00"},
      {0, 0.10, 1000, "#,##0.00", "100.00"},
      {-0.07, 0.03, 700, "#,##0.00", "20.93"},
      // A figure of more places is summed exactly too.
      {1.0001, 0.0001, 99, "0.0000", "1.0100"},
  };
  long number = 0;
  for (const Case& c : cases) {
    db::TransactionGuard guard(*database);
    database->execute("Delete * From Details");
    database->execute("Insert Into Details ([Transaction], Amount) Values (?, ?)",
                      {db::Value(++number), db::Value(c.first)});
    for (int i = 0; i < c.rows; ++i)
      database->execute("Insert Into Details ([Transaction], Amount) Values (?, ?)",
                        {db::Value(++number), db::Value(c.each)});
    guard.commit();
    ReportTemplate tpl =
        parseTemplate(QStringLiteral("Source : Details\n"
                                     "Sort : {Details.Transaction}\n"
                                     "Total Running Sum reset=never : {Details.Amount}\n"
                                     "Section ReportFooter height=240\n"
                                     "  field x=0 w=3000 format=\"%1\" : {#Running}\n")
                          .arg(QString::fromLatin1(c.format)),
                      QStringLiteral("Totals.rpt"));
    auto model = buildReport(tpl, database.get(), ReportInput{});
    EXPECT_TRUE(renderText(*model).contains(QString::fromLatin1(c.sum)))
        << c.sum << "\n"
        << renderText(*model).toStdString();
  }
}

// A formula's figures add and subtract exactly: a total less its parts is zero, shown "0.00",
// never "-0.00" nor a remainder.
TEST(ExactTotals, AFormulaAddsAndSubtractsFiguresExactly) {
  testing::NoRow env(1, 1);
  struct Case {
    const char* formula;
    double value;
  } cases[] =
      {
          {"0.30 - 0.10 - 0.20", 0.0},      {"0.10 + 0.20", 0.30},
          {"100.00 - 60.00 - 39.99", 0.01}, {"1840.21 - 1840.20", 0.01},
          {"1 / 3 + 1 / 3 + 1 / 3", 1.0},  // no figures: a double sum, as before
      };
  for (const Case& c : cases) {
    const FormulaValue v = evaluate(*parseExpression(QString::fromLatin1(c.formula)), env);
    EXPECT_EQ(v.number, c.value) << c.formula;
  }
  const FormulaValue zero = evaluate(*parseExpression(QStringLiteral("0.30 - 0.10 - 0.20")), env);
  EXPECT_EQ(formatFormulaValue(zero, QStringLiteral("0.00")), QStringLiteral("0.00"));
}

}  // namespace
}  // namespace qv::report
