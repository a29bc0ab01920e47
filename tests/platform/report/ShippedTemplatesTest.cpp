/*
 * Checks the templates in the program folder in two steps: each must parse, and the three examples
 * must print the test ledger through ReportControl as a screen would. The printed reports are
 * collected by a sink and compared by their text, row count and totals.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "ReportTestSupport.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

// Every template the build puts in the program folder reads as a template.
TEST(ShippedTemplates, EveryTemplateOfTheProgramFolderReads) {
  const QDir program(QStringLiteral(QV_PROGRAM_DIR));
  const QStringList names = program.entryList({QStringLiteral("*.rpt")}, QDir::Files);
  // Without a lower bound an empty or wrong folder would pass, since the loop would have nothing
  // to read.
  EXPECT_GE(names.size(), 3);
  for (const QString& name : names) {
    // Caught per file, so one bad template is reported and the others are still read.
    try {
      loadTemplate(program.filePath(name));
    } catch (const ReportError& e) {
      ADD_FAILURE() << e.description();
    }
  }
}

// The example templates print the books' ledger with the heading formulas the report screens pass.
TEST(ShippedTemplates, ExamplesPrintTheLedger) {
  qv::test::TempDir dir;
  auto database = testing::makeLedger(dir);
  // The control is never handed this sink, yet its reports arrive there, so it has to exist before
  // PrintReport runs.
  KeepingReportSink sink;
  ReportControl control;
  control.setDataFiles(0, QString::fromStdString(database->path()));
  control.setFormulas(0, QStringLiteral("Title= 'Ledger for Sample Farm'"));
  control.setFormulas(1, QStringLiteral("DateRange= ' 01/01/2024 To 12/31/2024'"));
  control.setFormulas(2,
                      QStringLiteral("TimeStamp= 'Created on Monday,  Jan. 1, 2024 At 09:00 AM'"));
  for (const char* name :
       {"ExampleLedgerListing.rpt", "ExampleGroupedLedger.rpt", "ExampleRegister.rpt"}) {
    control.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/") + QLatin1String(name));
    // The control is reused for all three reports, so slot 3 is set on each pass, to an empty text
    // where no opening balance is wanted.
    control.setFormulas(3, QString::fromLatin1(name) == u"ExampleRegister.rpt"
                               ? QStringLiteral("BeginningBalanceCatcher= ' 1234.5'")
                               : QString());
    control.PrintReport();
    const QString text = renderText(sink.lastReport());
    EXPECT_NE(text.indexOf(QStringLiteral("Ledger for Sample Farm")), -1) << name;
    EXPECT_NE(text.indexOf(QStringLiteral("O'Neil Feed")), -1) << name;
    EXPECT_EQ(sink.lastReport().recordCount, 9) << name;
    if (qEnvironmentVariableIsSet("QV_SHOW")) printf("%s\n", qPrintable(text));
  }
  // The nine amounts add up to 3,962.53, the row of 2023 and the one not marked UseMe included, as
  // no selection is set.
  EXPECT_NE(renderText(*sink.reports[0]).indexOf(QStringLiteral("3,962.53")), -1);
  EXPECT_NE(renderText(*sink.reports[1]).indexOf(QStringLiteral("3,962.53")), -1);
  // The register's balance after the last row: 1234.5 plus every amount.
  EXPECT_NE(renderText(*sink.reports[2]).indexOf(QStringLiteral("5,197.03")), -1);
}

}  // namespace
}  // namespace qv::report
