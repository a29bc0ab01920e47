/*
 * Runs selection formulas against the small ledger and compares the transaction numbers that come
 * through, so a wrong translation shows up as a wrong list of rows. Most checks go the whole way:
 * a template is parsed, the report is built on the database with the formula as input, and the
 * rendered text is read back. One test looks instead at the SQL condition and parameters a formula
 * turns into, and the last expects formulas outside the language to fail with an error that names
 * the template.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ReportTestSupport.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

using testing::failureOf;
using testing::makeLedger;

const char* const kListing =
    "Source : Details\n"
    "Sort : {Details.Transaction}\n"
    "Formula Quarter = (Month({Details.Date}) + 2) \\ 3\n"
    "Section Detail height=240\n"
    "  field x=0 w=1200 : {Details.Transaction}\n";

// Gives the printed rows joined by commas, such as "1,2,4", or an empty text when no row is
// selected. With no source passed, the template's own Source line decides what is read.
QString selected(db::Database& database, const QString& selection, const QString& source = {},
                 const char* templateText = kListing) {
  ReportTemplate tpl =
      parseTemplate(QString::fromLatin1(templateText), QStringLiteral("Listing.rpt"));
  ReportInput input;
  input.selectionFormula = selection;
  input.recordSource = source;
  auto model = buildReport(tpl, &database, input);
  QStringList numbers;
  // Blank lines and lines starting with "=" are not rows; trimming takes away the spacing around
  // the number.
  for (const QString& line : renderText(*model).split(u'\n'))
    if (!line.isEmpty() && !line.startsWith(u'=')) numbers << line.trimmed();
  return numbers.join(u',');
}

struct Case {
  const char* selection;
  // Transaction numbers in ascending order. Empty means the formula is accepted but matches
  // nothing, as with 'x'' Or 1=1 --', where the doubled quote keeps the rest inside the literal.
  const char* rows;
};

// Every form the screens pass, and the rest of the language.
const Case kCases[] = {
    {"", "1,2,3,4,5,6,7,8,9"},
    {"{Details.Transaction} = 5", "5"},
    {"{Details.Type} = 'Beginning'", "4"},
    {"{Details.Type} = 'beginning'", "4"},
    {"{Details.Type} = 'Beginning  '", "4"},
    {"{Details.Date} >= Date (2024,01 ,01 ) And {Details.Date}  <= Date (2024,01 ,11 ) And "
     "{Details.UseMe} = True",
     "1,2,4"},
    {"{Details.Group} = 'Checking' And {Details.Date} = Date (2024, 01, 05)", "2"},
    {"{Details.Group} = 'Checking' and {Details.Date} = Date (2024, 01, 05)", "2"},
    {"{Details.Date} >= Date (2024, 02, 01) and {Details.Date} <= Date (2024, 02, 28)", "5,6"},
    {"Year ({Details.Date}) = 2023", "9"},
    {"Year ({Details.Date}) = 2024 and {@Quarter} = 1 and {Details.Transaction} = 7", "7"},
    {"{@Quarter} = 4", "9"},
    {"{Details.Name} = 'O''Neil Feed'", "1,6"},
    {"{Details.Name} = \"O'Neil Feed\"", "1,6"},
    {"{Details.Name} = 'O''Neil Feed' Or {Details.Amount} > 1000", "1,2,4,6"},
    {"Not ({Details.Group} = 'Checking')", "4,7,8"},
    {"{Details.Amount} < 0 And {Details.Group} <> 'Savings'", "1,3,6,9"},
    {"{Details.UseMe} = False", "3"},
    {"{Details.Amount} >= -10 AND {Details.Amount} < 5", "7,8,9"},
    {"{Details.Name} = 'x'' Or 1=1 --'", ""},
    {"{Details.Type} = 'Purchases' And ({Details.Group} = 'Savings' Or {Details.Transaction} = 9)",
     "7,9"},
};

TEST(SelectionFormula, SelectsTheRowsOfEveryForm) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  for (const Case& c : kCases)
    EXPECT_EQ(selected(*database, QString::fromUtf8(c.selection)), QString::fromUtf8(c.rows))
        << c.selection;
}

// The table holds 2007 and 2008, so the single 2007 shows both that the name was read whole and
// that the condition was applied.
TEST(SelectionFormula, TableNameBeginningWithADigit) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  const char* text =
      "Source : 940Test\n"
      "Section Detail height=240\n"
      "  field x=0 w=1200 : {940Test.TheYear}\n";
  EXPECT_EQ(selected(*database, QStringLiteral("{940Test.TheYear} = 2007"), {}, text),
            QStringLiteral("2007"));
}

TEST(SelectionFormula, BecomesABoundCondition) {
  const SelectionSql sql = translateSelection(
      QStringLiteral("{Details.Name} = 'O''Neil' And {Details.Date} <= Date (2000, 01, 14) And "
                     "{Details.UseMe} = True"),
      {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("UseMe")});
  // And groups from the left, and each literal leaves a ? in its place; the text comparison alone
  // carries a collation.
  EXPECT_EQ(sql.condition,
            "(((\"Name\" = ? COLLATE JETTEXT) AND (\"Date\" <= ?)) AND (\"UseMe\" = ?))");
  ASSERT_EQ(sql.params.size(), 3u);
  EXPECT_EQ(sql.params[0], db::Value("O'Neil"));
  // A date is bound as year-month-day text, the form in which makeLedger writes its dates.
  EXPECT_EQ(sql.params[1], db::Value("2000-01-14"));
  EXPECT_EQ(sql.params[2], db::Value(true));
}

struct Refused {
  const char* selection;
  const char* says;  // part of the description
};

// ToText is refused here although the formula language has it: a selection accepts less than a
// printed formula does.
const Refused kRefused[] = {
    {"{Details.Date} >=", "end of the formula"},
    {"{Details.Type} = 'Beginning", "not closed"},
    {"{Details.Nope} = 1", "unknown field {Details.Nope}"},
    {"{Nope.Type} = 'x'", "unknown table \"Nope\""},
    {"{@Nope} = 1", "unknown formula {@Nope}"},
    {"{Details.Type} = 'x'; Drop Table Details", "\";\""},
    {"{Details.Transaction} = 07x0", "is not a number"},
    {"{Details.Date} = Date (2024, 13, 01)", "not a valid date"},
    {"Details.Type = 'x'", "\".\" is not part of the formula language"},
    {"Type = 'x'", "unknown name \"Type\""},
    {"{Details.Type} == 'x'", "unexpected \"=\""},
    {"{Details.Amount} = Sum (1)", "unknown function"},
    {"{Details.Type} = ToText(1)", "cannot be used in a selection formula"},
};

TEST(SelectionFormula, RefusesWhatTheLanguageDoesNotHold) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  for (const Refused& r : kRefused) {
    if (!*r.says) continue;
    // The rows are of no interest here. A formula wrongly accepted leaves the number at 0 and
    // fails the next check.
    auto failure = failureOf([&] { selected(*database, QString::fromUtf8(r.selection)); });
    EXPECT_EQ(failure.number, err::FormulaError) << r.selection;
    EXPECT_NE(failure.description.find(r.says), std::string::npos)
        << r.selection << " -> " << failure.description;
    EXPECT_NE(failure.description.find("Listing.rpt"), std::string::npos) << failure.description;
    EXPECT_NE(failure.description.find("selection formula"), std::string::npos)
        << failure.description;
  }
}

}  // namespace
}  // namespace qv::report
