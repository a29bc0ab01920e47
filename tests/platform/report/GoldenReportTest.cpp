#include <gtest/gtest.h>

#include <QFile>

#include "ReportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

namespace qv::report {
namespace {

using testing::fixture;
using testing::makeLedger;
using testing::readFile;

struct Golden {
  const char* name;  // the golden text: tests/fixtures/reports/<name>.txt
  const char* tpl;   // the fixture template
  std::map<int, QString> formulas;
  const char* selection;
};

// Each report's plain text is compared whole with its golden text. QV_UPDATE_GOLDEN=1 writes
// the texts anew (to be read over before they are committed).
void checkGolden(const Golden& g) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  ReportTemplate tpl = loadTemplate(fixture(QString::fromLatin1(g.tpl)));
  ReportInput input;
  input.formulas = g.formulas;
  input.selectionFormula = QString::fromUtf8(g.selection);
  const QString text = renderText(*buildReport(tpl, database.get(), input));
  const QString goldenPath = fixture(QString::fromLatin1(g.name) + QStringLiteral(".txt"));
  if (qEnvironmentVariableIsSet("QV_UPDATE_GOLDEN")) {
    QFile f(goldenPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }
  EXPECT_EQ(text.toStdString(), readFile(goldenPath).toStdString()) << g.name;
}

TEST(GoldenReport, GroupedLedgerWithTotalsSuppressionAndRepeatedPageHeaders) {
  checkGolden({"GroupedLedger",
               "GroupedLedger.rpt",
               {{0, QStringLiteral("Title= 'Ledger of O''Neil Farms'")},
                {1, QStringLiteral("DateRange= ' 01/01/2023 To 12/31/2024'")}},
               ""});
}

TEST(GoldenReport, GroupedLedgerOfOneGroupSelected) {
  checkGolden({"GroupedLedgerSavings", "GroupedLedger.rpt", {}, "{Details.Group} = 'Savings'"});
}

TEST(GoldenReport, EmptySelectionPrintsTheTemplateAllTheSame) {
  checkGolden({"GroupedLedgerEmpty", "GroupedLedger.rpt", {}, "{Details.Transaction} = 999"});
}

TEST(GoldenReport, RegisterWithRunningBalancePageTotalsAndNewPagePerMonth) {
  checkGolden({"Register",
               "Register.rpt",
               {{3, QStringLiteral("BeginningBalanceCatcher= ' 1234.5'")}},
               "{Details.Date} >= Date (2024,01 ,01 ) And {Details.Date}  <= Date (2024,12 ,31 )"});
}

}  // namespace
}  // namespace qv::report
