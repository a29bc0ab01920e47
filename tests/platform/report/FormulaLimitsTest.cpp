#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

using testing::failureOf;
using testing::makeLedger;
using testing::NoRow;

QString shown(const QString& formula) {
  NoRow env;
  return evaluate(*parseExpression(formula), env).toText();
}

// The message of a formula the language refuses; empty when it is taken.
QString refusal(const QString& formula) {
  try {
    NoRow env;
    evaluate(*parseExpression(formula), env);
  } catch (const FormulaError& e) {
    return e.message();
  }
  return {};
}

// A formula of hundreds of thousands of terms is refused with a message instead of
// exhausting the stack.
TEST(FormulaLimits, AVeryLongFormulaIsRefused) {
  QString formula = QStringLiteral("1");
  for (int i = 0; i < 300000; ++i) formula += QStringLiteral(" + 1");
  EXPECT_EQ(refusal(formula), QStringLiteral("the formula is too long"));
  QString taken = QStringLiteral("1");
  for (int i = 0; i < 999; ++i) taken += QStringLiteral(" + 1");
  EXPECT_EQ(shown(taken), QStringLiteral("1000"));
}

// A date's year, month or day beyond any date is refused, never converted.
TEST(FormulaLimits, AHugeYearIsRefused) {
  for (const char* f : {"Date (99999999999, 1, 1)", "DateSerial (2024, 1000000000000, 1)",
                        "Date (2024, -99999999999, 1)", "Left ('abc', 100000000000000000000)"})
    EXPECT_TRUE(refusal(QString::fromLatin1(f)).contains(QStringLiteral("out of range"))) << f;
  EXPECT_EQ(shown(QStringLiteral("Year (DateSerial (2024, 13, 1))")), QStringLiteral("2025"));
}

// A run of signs is read as one sign, in a formula and in a selection.
TEST(FormulaLimits, ARunOfSignsIsOneSign) {
  QString signs;
  for (int i = 0; i < 60; ++i) signs += QStringLiteral("- ");
  EXPECT_EQ(shown(signs + QStringLiteral("5")), QStringLiteral("5"));
  EXPECT_EQ(shown(QStringLiteral("- ") + signs + QStringLiteral("5")), QStringLiteral("-5"));
  EXPECT_EQ(shown(QStringLiteral("3 - - 2")), QStringLiteral("5"));

  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  ReportTemplate tpl = parseTemplate(QStringLiteral("Source : Details\n"
                                                    "Sort : {Details.Transaction}\n"
                                                    "Section Detail height=240\n"
                                                    "  field x=0 w=1200 : {Details.Transaction}\n"),
                                     QStringLiteral("Listing.rpt"));
  ReportInput input;
  input.selectionFormula = QStringLiteral("{Details.Amount} >= ") + signs + QStringLiteral("10");
  auto model = buildReport(tpl, database.get(), input);
  EXPECT_EQ(model->recordCount, 3);  // 1500.00, 2000.00 and 750.10
}

// A template with nothing to print is refused with a message, not printed as a blank page.
TEST(FormulaLimits, AnEmptyTemplateIsRefused) {
  for (const char* text : {"", "# nothing here\n", "Source : Details\nFormula Title = ' '\n"}) {
    auto failure =
        failureOf([&] { parseTemplate(QString::fromLatin1(text), QStringLiteral("Empty.rpt")); });
    EXPECT_EQ(failure.number, err::TemplateNotFound) << text;
    EXPECT_NE(failure.description.find("no section"), std::string::npos) << failure.description;
    EXPECT_NE(failure.description.find("Empty.rpt"), std::string::npos) << failure.description;
  }
}

}  // namespace
}  // namespace qv::report
