/*
 * Drives a report control from its settings to the printed text and checks what comes out. The
 * fixture writes a small template and opens a ledger, and a test then changes settings, prints,
 * and compares either the request the sink received or the report rendered as text. Settings stay
 * on the control between prints, so a test that prints twice has to overwrite or clear what it no
 * longer wants. A failing print is checked by its error number, by a piece of its description, and
 * by the sink's request count staying the same. The last test runs without the fixture and reads
 * the report back from the control alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ReportTestSupport.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

using testing::failureOf;
using testing::makeLedger;

// The function must return void because ASSERT_TRUE leaves it with a plain return. A failed open
// is recorded as a failure, but the calling test carries on. The text reaches the disk when the
// QFile goes out of scope, so the template is complete once this returns.
void writeFile(const std::string& path, const char* text) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Title and Opening are defaults that a test can replace through setFormulas. Left alone, they
// print the heading "Register from 0.00". With no selection the output is ten lines, the heading
// and nine ledger rows.
const char* const kRegister =
    "Source : Details\n"
    "Sort : {Details.Transaction}\n"
    "Formula Title = 'Register'\n"
    "Formula Opening = 0\n"
    "Section ReportHeader height=240\n"
    "  field x=0 w=6000 : {@Title} & ' from ' & ToText({@Opening}, '#0.00')\n"
    "Section Detail height=240\n"
    "  field x=0 w=600 : {Details.Transaction}\n"
    "  field x=600 w=2400 : {Details.Name}\n";

class ReportControlTest : public ::testing::Test {
 protected:
  // The file is written as .rpt but named to the control as .Rpt, so tests that keep this name
  // also depend on the lookup ignoring case.
  void SetUp() override {
    database = makeLedger(dir);
    writeFile(dir.file("CheckRegister.rpt"), kRegister);
    control.setReportFileName(QString::fromStdString(dir.file("CheckRegister.Rpt")));
    control.setDataFiles(0, QString::fromStdString(database->path()));
  }
  // Reduces the sink's last report to the lines worth comparing by dropping empty lines and those
  // that start with an equals sign. Leading blanks are kept, so expected values must include the
  // indent: a field at x=240 starts after two blanks and one at x=600 after five characters, which
  // is 120 units to a character.
  QStringList rows() const {
    QStringList out;
    for (const QString& line : renderText(sink.lastReport()).split(u'\n'))
      if (!line.isEmpty() && !line.startsWith(u'=')) out << line;
    return out;
  }

  // Members are destroyed in reverse order, so the control goes first and the directory outlives
  // the database made in it. Keep the directory declared first.
  qv::test::TempDir dir;
  std::shared_ptr<db::Database> database;
  KeepingReportSink sink;
  ReportControl control;
};

TEST_F(ReportControlTest, PrintsThroughTheSinkWithTheTemplateFoundCaseBlind) {
  control.setFormulas(0, QStringLiteral("Title= 'Check Register for O''Neil'"));
  control.setFormulas(1, QStringLiteral("Opening =  -12.5"));
  control.setSelectionFormula(QStringLiteral("{Details.Name} = 'O''Neil Feed'"));
  control.PrintReport();
  ASSERT_EQ(sink.requests.size(), 1u);
  const ReportRequest& r = sink.lastRequest();
  EXPECT_EQ(r.templatePath, QString::fromStdString(dir.file("CheckRegister.rpt")));
  EXPECT_EQ(r.dataFile, QString::fromStdString(database->path()));
  // The request carries the formula as it was typed, with its spacing and doubled quote. Only the
  // printed heading shows the evaluated text, where the two quotes have become one.
  EXPECT_EQ(r.formulas.at(0), QStringLiteral("Title= 'Check Register for O''Neil'"));
  EXPECT_EQ(rows(), QStringList({"Check Register for O'Neil from -12.50", "1    O'Neil Feed",
                                 "6    O'Neil Feed"}));
  // Compares addresses: the control and the sink must hold the same report object, not equal
  // copies.
  EXPECT_EQ(control.lastReport().get(), sink.reports.back().get());
  EXPECT_EQ(sink.lastReport().templateName, QStringLiteral("CheckRegister.rpt"));
}

TEST_F(ReportControlTest, KeepsFormulasAndSelectionFromOnePrintToTheNext) {
  control.setFormulas(0, QStringLiteral("Title= 'First'"));
  control.setSelectionFormula(QStringLiteral("{Details.Transaction} = 2"));
  control.PrintReport();
  control.PrintReport();
  // Looks at the second print, which was given no new settings, so the heading and the single row
  // prove that both were kept.
  EXPECT_EQ(rows(), QStringList({"First from 0.00", "2    Grain Co"}));
  // A null string empties the slot, which brings back the template's own Title. Clearing the
  // selection brings back all nine rows, ten lines with the heading.
  control.setFormulas(0, QString());
  control.setSelectionFormula(QString());
  control.PrintReport();
  EXPECT_EQ(rows().first(), QStringLiteral("Register from 0.00"));
  EXPECT_EQ(rows().size(), 10);
}

TEST_F(ReportControlTest, RecordSourceOfTheBoundDataControlWithParameters) {
  control.setRecordSource(
      QStringLiteral("Select * from Details where [Group] = ? Order By [Transaction] Desc"),
      {db::Value("Savings")});
  control.setSelectionFormula(QStringLiteral("{Details.Amount} > 0"));
  control.PrintReport();
  // The template sorts by transaction; the source's rows and the selection both apply.
  EXPECT_EQ(rows(), QStringList({"Register from 0.00", "4    Opening", "8    Interest"}));
  // Replaces the SELECT together with its parameter. Transaction 9 belongs to Checking, so it
  // could not appear if the Savings condition were still in force.
  control.setRecordSource(QStringLiteral("Details"));
  control.setSelectionFormula(QStringLiteral("{Details.Transaction} = 9"));
  control.PrintReport();
  EXPECT_EQ(rows(), QStringList({"Register from 0.00", "9    Year End"}));
}

// The template has a group but no sort, so the order inside a group can only come from the source.
// Grouping must therefore be stable: in Checking the rows stay 2, 5, 9, 3, 6, 1, by falling
// amount.
TEST_F(ReportControlTest, RowsOfEqualGroupKeepTheOrderOfTheirSource) {
  writeFile(dir.file("ByGroup.rpt"),
            "Source : Details\n"
            "Group : {Details.Group}\n"
            "Section GroupHeader1 height=240\n"
            "  field x=0 w=2400 : {Details.Group}\n"
            "Section Detail height=240\n"
            "  field x=240 w=600 : {Details.Transaction}\n");
  control.setReportFileName(QString::fromStdString(dir.file("ByGroup.rpt")));
  control.setRecordSource(QStringLiteral("Select * From Details Order By Amount Desc"));
  control.PrintReport();
  EXPECT_EQ(rows(), QStringList({"Checking", "  2", "  5", "  9", "  3", "  6", "  1", "Savings",
                                 "  4", "  8", "  7"}));
  // A table is sorted by the query itself: by group, rows of one group in any order.
  control.setRecordSource(QStringLiteral("Details"));
  control.PrintReport();
  // Eleven lines are two group headers and nine rows. Savings stands at index 7, after the
  // Checking header and its six rows. Only these positions are checked, since the order within a
  // group is left open here.
  EXPECT_EQ(rows().size(), 11);
  EXPECT_EQ(rows()[0], QStringLiteral("Checking"));
  EXPECT_EQ(rows()[7], QStringLiteral("Savings"));
}

TEST_F(ReportControlTest, SavedQueryAsRecordSource) {
  database->createQueryDef("CheckingRows", "Select * From Details Where [Group] = 'Checking'");
  // The template still names its fields by Details while the rows now come from CheckingRows, so
  // those fields must resolve against the replacing source. The selection uses the query's own
  // name.
  control.setRecordSource(QStringLiteral("CheckingRows"));
  control.setSelectionFormula(QStringLiteral("{CheckingRows.Amount} > 0"));
  control.PrintReport();
  EXPECT_EQ(rows(), QStringList({"Register from 0.00", "2    Grain Co", "5    Grain Co"}));
}

TEST_F(ReportControlTest, SavedQueryKeepsItsOwnOrder) {
  // Rows of one group come in the query's order, which its view does not hold.
  database->createQueryDef("ByAmount", "Select * From Details Order By Amount Desc");
  writeFile(dir.file("ByGroup.rpt"),
            "Source : ByAmount\n"
            "Group : {ByAmount.Group}\n"
            "Section GroupHeader1 height=240\n"
            "  field x=0 w=2400 : {ByAmount.Group}\n"
            "Section Detail height=240\n"
            "  field x=240 w=600 : {ByAmount.Transaction}\n");
  control.setReportFileName(QString::fromStdString(dir.file("ByGroup.rpt")));
  // No record source is set on the control, so the query is reached through the template's Source
  // line.
  control.PrintReport();
  EXPECT_EQ(rows(), QStringList({"Checking", "  2", "  5", "  9", "  3", "  6", "  1", "Savings",
                                 "  4", "  8", "  7"}));
}

TEST_F(ReportControlTest, ReadsTheRowsAsTheyAreAtThePrintAction) {
  control.setSelectionFormula(QStringLiteral("{Details.Transaction} = 2"));
  control.PrintReport();
  // Holding the first report keeps it alive past the second print. It must go on showing the old
  // name after the update, so a finished report cannot depend on the table's present rows.
  auto first = control.lastReport();
  database->execute("Update Details Set Name = 'Changed' Where [Transaction] = 2");
  control.PrintReport();
  EXPECT_NE(renderText(*first).indexOf(QStringLiteral("Grain Co")), -1);
  EXPECT_NE(renderText(*control.lastReport()).indexOf(QStringLiteral("Changed")), -1);
}

TEST_F(ReportControlTest, FailuresNameTheTemplateAndDeliverNothing) {
  // One way to make a print fail: setUp spoils a single setting, number is the error expected, and
  // says is a piece of text its description must contain.
  struct Case {
    std::function<void()> setUp;
    int number;
    const char* says;
  };
  const std::string books = database->path();
  // The lambdas capture by reference and run only inside the loop, after the settings have been
  // restored. In the O'Neil case the single quote ends the string after the O, which is why the
  // message asks for it to be doubled.
  const Case cases[] = {
      {[&] { control.setReportFileName(QString::fromStdString(dir.file("Missing.rpt"))); },
       err::TemplateNotFound, "Missing.rpt"},
      {[&] { control.setReportFileName(QString()); }, err::TemplateNotFound, "not found"},
      {[&] { control.setFormulas(4, QStringLiteral("BaseWage= 125.50")); }, err::FormulaError,
       "formula 4 \"BaseWage= 125.50\": the template has no formula BaseWage"},
      {[&] { control.setFormulas(0, QStringLiteral("Title= 'O'Neil'")); }, err::FormulaError,
       "must be doubled"},
      {[&] { control.setSelectionFormula(QStringLiteral("{Details.Nope} = 1")); },
       err::FormulaError, "CheckRegister.rpt\": the selection formula"},
      {[&] { control.setRecordSource(QStringLiteral("NoSuchTable")); }, err::DataError,
       "no table or saved query \"NoSuchTable\""},
      {[&] { control.setDataFiles(0, QString::fromStdString(dir.file("Nothing.MDB"))); },
       err::DataError, "cannot be opened"},
  };
  for (const Case& c : cases) {
    ReportControl fresh;
    // Every setting that a case may spoil is put back before the next one runs, because the
    // control keeps them between prints. A new case that touches another setting or formula slot
    // needs its reset here too.
    control.setReportFileName(QString::fromStdString(dir.file("CheckRegister.rpt")));
    control.setDataFiles(0, QString::fromStdString(books));
    control.setFormulas(0, QString());
    control.setFormulas(4, QString());
    control.setSelectionFormula(QString());
    control.setRecordSource(QString());
    c.setUp();
    // Taken just before the print, so an unchanged count afterwards shows that the failure came
    // before anything was delivered.
    const size_t before = sink.requests.size();
    auto failure = failureOf([&] { control.PrintReport(); });
    EXPECT_EQ(failure.number, c.number) << c.says;
    EXPECT_NE(failure.description.find(c.says), std::string::npos) << failure.description;
    EXPECT_EQ(sink.requests.size(), before);
  }
}

TEST_F(ReportControlTest, TemplateNamedWithABackslashAndAnotherCase) {
  control.setReportFileName(QString::fromStdString(dir.path().string()) +
                            QStringLiteral("\\checkregister.RPT"));
  control.PrintReport();
  // The request must hold the name as the file has it on disk, not the spelling given to the
  // control.
  EXPECT_EQ(sink.lastRequest().templatePath, QString::fromStdString(dir.file("CheckRegister.rpt")));
}

// Uses TEST rather than the fixture, so no KeepingReportSink exists here and the report can be
// read only from the control.
TEST(ReportSinkTest, DefaultSinkKeepsTheReport) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  writeFile(dir.file("R.rpt"), kRegister);
  ReportControl control;
  control.setReportFileName(QString::fromStdString(dir.file("R.rpt")));
  control.setDataFiles(0, QString::fromStdString(database->path()));
  control.PrintReport();
  ASSERT_TRUE(control.lastReport());
  EXPECT_EQ(control.lastReport()->recordCount, 9);
  ASSERT_TRUE(control.lastRequest());
}

}  // namespace
}  // namespace qv::report
