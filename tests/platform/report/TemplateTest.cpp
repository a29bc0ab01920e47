/*
 * Covers the template reader and the formula language from the text inwards. Template texts go
 * through parseTemplate, where good ones are checked field by field and bad ones by error number
 * and message; formulas passed by a screen go through parsePassedFormula; single expressions are
 * parsed and evaluated with no row behind them. The last test parses and then builds whole reports
 * without a database, for faults such as formulas that refer to each other.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

namespace qv::report {
namespace {

using testing::failureOf;

struct BadTemplate {
  const char* text;
  // A fault inside a formula, a suppress condition included, gives err::FormulaError; a fault in
  // the layout text around it gives err::TemplateNotFound.
  int number;
  // Part of the message. The character is counted from the start of the formula, not of the line:
  // "{Details.Amount} +" is 18 long, so the missing operand is reported at character 19.
  const char* says;
};

// A template the format does not hold names the file and the line.
const BadTemplate kBad[] = {
    {"Section Detail height=240\n  field x=0 w=100 : {Details.Amount} +\n", err::FormulaError,
     "line 2, at character 19"},
    {"Sectoin Detail\n", err::TemplateNotFound, "line 1: unknown statement \"sectoin\""},
    {"Section Detail height=abc\n", err::TemplateNotFound, "height must be a whole number"},
    {"Section Detail height=240\n  field x=0 colour=red : {Details.Amount}\n",
     err::TemplateNotFound, "line 2: unknown setting \"colour\""},
    {"  text x=0 : Hello\n", err::TemplateNotFound, "before the first Section"},
    {"Section GroupHeader1 height=240\n", err::TemplateNotFound, "no Group line of level 1"},
    {"Section GroupHeader height=240\n", err::TemplateNotFound, "needs its group level"},
    {"Section Detail height=240\n  field y=100 h=240 : {Details.Amount}\n", err::TemplateNotFound,
     "reaches below its section"},
    {"Formula Title = ''\nFormula title = 'x'\n", err::TemplateNotFound, "a second formula title"},
    {"Formula = 'x'\n", err::TemplateNotFound, "is not a formula name"},
    {"Page size=Tabloid\n", err::TemplateNotFound, "Letter, Legal or A4"},
    {"Page margins=8000,8000,8000,8000\n", err::TemplateNotFound, "no room on the page"},
    {"Total T Median : {Details.Amount}\n", err::TemplateNotFound, "is not Sum, Count"},
    {"Section Detail height=240 suppress=\"{Details.Amount} = \"\n", err::FormulaError, "line 1"},
    {"Section Detail\n  text x=0 : \"unclosed\n  field format=\"#0.00 : {A.B}\n",
     err::TemplateNotFound, "line 3: the value of format is not closed"},
};

TEST(Template, RefusesTextsTheFormatDoesNotHold) {
  for (const BadTemplate& b : kBad) {
    auto failure =
        failureOf([&] { parseTemplate(QString::fromUtf8(b.text), QStringLiteral("Bad.rpt")); });
    EXPECT_EQ(failure.number, b.number) << b.text;
    // The file name is the one handed to parseTemplate, as no file is read here.
    EXPECT_NE(failure.description.find("Report template \"Bad.rpt\""), std::string::npos)
        << failure.description;
    EXPECT_NE(failure.description.find(b.says), std::string::npos)
        << b.text << " -> " << failure.description;
  }
}

TEST(Template, ReadsPageSetupAndContinuedLines) {
  ReportTemplate t = parseTemplate(
      QStringLiteral("# a comment\n"
                     "Page size=Letter orientation=Landscape margins=360,720,360,720\n"
                     "Font name=\"Courier New\" size=9\n"
                     "Source : Select * From Details \\\n"
                     "         Where Amount <> 0\n"
                     "Group descending : {Details.Group}\n"
                     "Section GroupHeader1 height=300 repeat newpagebefore\n"
                     "  text x=10 y=20 w=3000 h=280 bold align=right : \"Group \"\"A\"\"\"\n"),
      QStringLiteral("T.rpt"));
  // Letter is 12240 wide and 15840 high in the template's units; Landscape swaps the two.
  EXPECT_EQ(t.pageWidth, 15840);
  EXPECT_EQ(t.pageHeight, 12240);
  EXPECT_TRUE(t.landscape);
  // Margins are given left first, then top, which the differing 360 and 720 tell apart.
  EXPECT_EQ(t.marginLeft, 360);
  EXPECT_EQ(t.marginTop, 720);
  EXPECT_EQ(t.font.name, QStringLiteral("Courier New"));
  // A backslash at the end of a line joins the next one to it. The space before the backslash and
  // the indent of the second line both stay, hence the wide gap.
  EXPECT_EQ(t.source, QStringLiteral("Select * From Details          Where Amount <> 0"));
  // Stops the test here if the group is missing, since the next line indexes the list; the same
  // holds for the sections and objects below.
  ASSERT_EQ(t.groups.size(), 1u);
  EXPECT_TRUE(t.groups[0].descending);
  ASSERT_EQ(t.sections.size(), 1u);
  const TemplateSection& s = t.sections[0];
  EXPECT_EQ(s.name, QStringLiteral("GroupHeader1"));
  EXPECT_TRUE(s.repeat);
  EXPECT_TRUE(s.newPageBefore);
  ASSERT_EQ(s.objects.size(), 1u);
  // The outer quotes go and each doubled quote inside becomes one.
  EXPECT_EQ(s.objects[0].text, QStringLiteral("Group \"A\""));
  EXPECT_TRUE(s.objects[0].font.bold);
  // The text line asks for bold alone, so its size comes from the Font line above.
  EXPECT_EQ(s.objects[0].font.size, 9);
  EXPECT_EQ(s.objects[0].align, Align::Right);
}

struct Passed {
  const char* text;
  // Left empty for refused texts, where it is not compared.
  const char* name;
  const char* value;  // text shown; nullptr: refused
  bool numeric;
};

// Quoted texts keep their blanks and turn a doubled quote into one, while numbers are shown
// afresh: 125.50 becomes 125.5, and the thirty-digit value is cut to 15 significant digits. A
// number too large to hold, such as 1e999, is refused, and so is an expression like 'x' + 'y'.
const Passed kPassed[] = {
    {"Title= 'Check Register for Checking'", "Title", "Check Register for Checking", false},
    {"Title2 = 'x'", "Title2", "x", false},
    {"DateRange = ' '", "DateRange", " ", false},
    {"DateRange= '  '", "DateRange", "  ", false},
    {"DateRange= ' 01/01/2024 To 01/31/2024'", "DateRange", " 01/01/2024 To 01/31/2024", false},
    {"Title= 'Journal Entries for O''Neil Farms'", "Title", "Journal Entries for O'Neil Farms",
     false},
    {"Title= ''", "Title", "", false},
    {"BC1=  1234.5", "BC1", "1234.5", true},
    {"BC1= -80", "BC1", "-80", true},
    {"BaseWage= 125.50", "BaseWage", "125.5", true},
    {"Title= 'O'Neil'", "", nullptr, false},
    {"Title= 'unclosed", "", nullptr, false},
    {"Title 'x'", "", nullptr, false},
    {"BaseWage= 12a", "", nullptr, false},
    {"BaseWage= ", "", nullptr, false},
    {"BaseWage= 1e999", "", nullptr, false},
    {"BaseWage= 123456789012345678901234567890", "BaseWage", "1.23456789012346e+29", true},
    {"Title= 'x' + 'y'", "", nullptr, false},
};

TEST(PassedFormula, ReadsTheTwoFormsAndRefusesTheRest) {
  for (const Passed& p : kPassed) {
    if (!p.value) {
      // The first argument is the formula's slot, which the message must repeat as "Formula 3".
      auto failure = failureOf([&] { parsePassedFormula(3, QString::fromUtf8(p.text)); });
      EXPECT_EQ(failure.number, err::FormulaError) << p.text;
      EXPECT_NE(failure.description.find("Formula 3"), std::string::npos) << failure.description;
      continue;
    }
    PassedFormula f = parsePassedFormula(0, QString::fromUtf8(p.text));
    EXPECT_EQ(f.name, QString::fromUtf8(p.name)) << p.text;
    EXPECT_EQ(f.value.toText(), QString::fromUtf8(p.value)) << p.text;
    // The text alone could not tell the number 1234.5 from a quoted '1234.5', so the kind is
    // compared too.
    EXPECT_EQ(f.value.kind == FormulaValue::Kind::Number, p.numeric) << p.text;
  }
}

TEST(Formula, EvaluatesTheLanguage) {
  // Page 3 is what the PageNumber case prints; fields, formulas and totals would all be Null.
  testing::NoRow env(3);
  struct Case {
    const char* formula;
    const char* shown;
  };
  // Expected values are the text a report would show, so 10 / 4 is "2.5" and an If without Else
  // whose test fails is empty. Int goes down and Truncate towards zero: -2.5 gives -3 and -2.
  // Adding 1 to a date moves it a day, and subtracting two dates gives days. AmountInWords rounds
  // as Round does, so 2.675 ends in 68/100.
  const Case cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 \\ 2", "3"},
      {"7 Mod 3", "1"},
      {"10 / 4", "2.5"},
      {"-5 + 2", "-3"},
      {"'Page ' & PageNumber", "Page 3"},
      {"'A' + 'B'", "AB"},
      {"If 2 > 1 Then 'yes' Else 'no'", "yes"},
      {"If 2 < 1 Then 'yes'", ""},
      {"2 >= 2 And Not (1 = 2)", "True"},
      {"'abc' = 'ABC'", "True"},
      {"Date (2024, 2, 29)", "02/29/2024"},
      {"Year (Date (2024, 2, 29)) * 100 + Month (Date (2024, 2, 29))", "202402"},
      {"Date (2024, 2, 29) + 1", "03/01/2024"},
      {"Date (2024, 3, 1) - Date (2024, 2, 1)", "29"},
      {"ToText (-1234.5, '#0.00')", "-1234.50"},
      {"ToText (-1234.5, '#,##0.00;(#,##0.00)')", "(1,234.50)"},
      {"ToText (Date (2024, 1, 5), 'mm/dd/yyyy')", "01/05/2024"},
      {"ToNumber (' 1234.5') + 0.5", "1235"},
      {"Left ('Checking', 3) & Mid ('Checking', 4, 2) & Right ('Checking', 3)", "Checking"},
      {"Len (Trim ('  ab  '))", "2"},
      {"UCase ('ab') & LCase ('CD')", "ABcd"},
      {"Round (2.675, 2)", "2.68"},
      // Half a cent goes up on the decimal value, whatever its binary neighbour.
      {"Round (-2.675, 2)", "-2.68"},
      {"Round (1.005, 2)", "1.01"},
      {"Round (1.004999999999, 2)", "1"},
      {"Round (1.015, 2)", "1.02"},
      {"Round (8.345, 2)", "8.35"},
      {"Round (9050.175, 2)", "9050.18"},
      {"Round (0.00005, 4)", "0.0001"},
      {"Round (2.5)", "3"},
      {"Round (-2.5)", "-3"},
      {"Int (-2.5)", "-3"},
      {"Truncate (-2.5)", "-2"},
      {"Abs (-3)", "3"},
      {"IsNull (Null)", "True"},
      {"IIf (1 = 1, 'a', 'b')", "a"},
      {"AmountInWords (1234.5)", "One Thousand Two Hundred Thirty-Four and 50/100"},
      {"AmountInWords (0.07)", "Zero and 07/100"},
      {"AmountInWords (2.675)", "Two and 68/100"},
      {"AmountInWords (1.005)", "One and 01/100"},
      {"MonthName (3, True)", "Mar"},
  };
  for (const Case& c : cases) {
    ExprPtr e = parseExpression(QString::fromUtf8(c.formula));
    EXPECT_EQ(evaluate(*e, env).toText(), QString::fromUtf8(c.shown)) << c.formula;
  }
  // Parsed outside the check because the text itself is valid; the zero divisor appears when 2 - 2
  // is worked out.
  ExprPtr zero = parseExpression(QStringLiteral("1 / (2 - 2)"));
  EXPECT_THROW(evaluate(*zero, env), FormulaError);
  // Nesting this deep must end in an error the caller can catch; a parser that went one call
  // deeper per sign without a limit would run out of stack.
  EXPECT_THROW(parseExpression(QString(100000, u'(') + u'1'), FormulaError);
  EXPECT_THROW(parseExpression(QString(100000, u'-') + u'1'), FormulaError);
  EXPECT_THROW(parseExpression(QStringLiteral("Not ").repeated(10000) + u'1'), FormulaError);
}

TEST(Template, FaultsFoundWhileTheReportIsBuiltNameTheLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  // None of these has a Source line, so no database is needed. A and B are refused though no field
  // prints them, while the other faults sit in a ReportFooter field, which is worked out even with
  // no rows. In the division, {@A} - 1 is 0 and the line named is the field's, 3, not that of
  // formula A.
  const Case cases[] = {
      {"Formula A = {@B} + 1\nFormula B = {@A}\nSection Detail\n", "refers to itself through"},
      {"Formula A = 1\nSection ReportFooter\n  field : 10 / ({@A} - 1)\n",
       "line 3: division by zero"},
      {"Section ReportFooter\n  field : {@Nope}\n", "line 2: unknown formula {@Nope}"},
      {"Section ReportFooter\n  field : {#Nope}\n", "line 2: unknown total {#Nope}"},
      {"Section ReportFooter\n  field : Date (2024, 2, 30)\n", "not a valid date"},
  };
  for (const Case& c : cases) {
    // Parsing and building share one step, so a fault raised by either is caught and compared.
    auto failure = failureOf([&] {
      ReportTemplate t = parseTemplate(QString::fromUtf8(c.text), QStringLiteral("Build.rpt"));
      buildReport(t, nullptr, {});
    });
    EXPECT_EQ(failure.number, err::FormulaError) << c.text;
    EXPECT_NE(failure.description.find(c.says), std::string::npos)
        << c.text << " -> " << failure.description;
    // The name given at parsing must still be known when the fault comes up in buildReport.
    EXPECT_NE(failure.description.find("Build.rpt"), std::string::npos) << failure.description;
  }
}

}  // namespace
}  // namespace qv::report
