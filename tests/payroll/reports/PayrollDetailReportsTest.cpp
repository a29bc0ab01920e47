// The payroll detail reports over a small stored payroll: the selections and saved queries they
// build, the work tables they fill and the figures their printed pages show.

#include <gtest/gtest.h>

#include <QStringList>

#include "payroll/reports/DeductionReport.h"
#include "payroll/reports/EmployeeListReports.h"
#include "payroll/reports/EmployeeTimeSheetReport.h"
#include "payroll/reports/HoursUnitsReports.h"
#include "payroll/reports/PayrollDetailFixture.h"
#include "payroll/reports/PayrollSummaryReport.h"
#include "payroll/reports/WorkersCompReport.h"
#include "platform/db/Recordset.h"
#include "platform/forms/QtPrinting.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace {

using qv::basic::Date;
using qv::payroll::DeductionReport;
using qv::payroll::DetailReportContext;
using qv::payroll::EmployeeListReports;
using qv::payroll::EmployeeTimeSheetReport;
using qv::payroll::HoursUnitsReports;
using qv::payroll::PayrollSummaryReport;
using qv::payroll::SummaryChoice;
using qv::payroll::TimeSheetChoice;
using qv::payroll::WorkersCompReport;

// Googletest builds a new object for each test and runs SetUp first, so a test may change context_
// or add rows without touching the next one. A test calls a report's print with control_ and
// context_, then reads the result from sink_, which must be done before the next print replaces
// it.
class PayrollDetailReportsTest : public qv::test::PayrollDetailFixture {
 protected:
  // The base SetUp has to run first because it opens payroll_, which all the inserts below use.
  // The totals in the tests are worked out from these four checks: a changed figure here moves
  // sums in several tests at once.
  void SetUp() override {
    PayrollDetailFixture::SetUp();
    employee(1, "Ann", "Bell");
    employee(2, "Bob", "O'Neil");
    // Cy is inactive and has no check. He is there for the employee lists, which still count him,
    // and must stay out of whatever is built from paychecks.
    employee(3, "Cy", "Dahl", false);
    // The apostrophe in the name makes the employer heading go through quote doubling in the
    // report formulas.
    employer("Bell's Farm");
    // Check 101: two time-sheet lines, a bonus and a deduction.
    check101();
    // The lines add up to the check's own figures: 200 + 200 is its regular pay of 400 and the
    // bonus its other pay of 50. Keep both in step, since some reports sum the check record and
    // others its lines.
    payLine(1, 1, "Corn", 20, 0, 10, 200, 2008, false, "TS1");
    payLine(1, 2, "Hogs", 20, 0, 10, 200, 2008, false, "TS2");
    // Line number 1 is used again here because other pay goes to the OtherPay table, apart from
    // the RegularPay lines.
    payLine(1, 1, "Bonus", 0, 0, 0, 50, 2008, true);
    deduction(1, 1, "Insurance", 15, 2008);
    // Check 102, paid from a bank whose name holds an apostrophe; two deductions.
    check102(15);
    payLine(2, 1, "Corn", 30, 0, 10, 300, 2008, false, "TS1");
    // The two deductions of 10 and 5 make up the 15 handed to check102.
    deduction(2, 1, "Insurance", 10, 2008);
    deduction(2, 2, "Union", 5, 2008);
    // Check 103 of payroll year 2008, paid in January 2009.
    check({.sequence = 3,
           .date = "2009-01-02",
           .theYear = 2008,
           .employee = 1,
           .reference = 103,
           .regular = 100});
    // This is the one stored line with units, so the 5.00 in the unit totals of the tests comes
    // from here. Its reference stays at the default blank.
    payLine(3, 1, "Hogs", 10, 5, 10, 100, 2008);
    // Check 90 of 2007.
    check90(4);
    // The context is built last because its paths point at the files the base SetUp put in place.
    context_ = farmContext();
  }

  // The text is rendered anew from the sink's latest report on each call, so a test that compares
  // two reports has to keep the first text in a variable.
  QString printed() const { return qv::report::renderText(sink_.lastReport()); }
  // The printed line that holds the text.
  QString lineWith(const QString& what) const {
    // The class name is needed: this one-argument member hides the fixture's static function of
    // the same name.
    return PayrollDetailFixture::lineWith(printed(), what);
  }
  QStringList column(const char* sql) {
    // Takes the first field of each row, in the order the query returns them. Where a query has no
    // Order By, the expected lists rest on the order in which the rows were stored.
    QStringList out;
    for (auto rs = payroll_->openRecordset(sql); !rs->EOF(); rs->MoveNext())
      out << QString::fromStdString(rs->field(0).toString());
    return out;
  }
  // Every row of the query, its fields joined by one blank.
  QStringList rows(const char* sql) {
    QStringList out;
    for (auto rs = payroll_->openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs->fieldCount(); ++i)
        fields << QString::fromStdString(rs->field(i).toString());
      out << fields.join(u' ');
    }
    return out;
  }

  DetailReportContext context_;
  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
};

// The year is the one condition present in all cases. A quarter, date or employee left at its
// default adds nothing to the selection, and with the year alone the subtitle is empty. Month and
// day are padded to two digits, as in Date (2008, 03, 14).
TEST_F(PayrollDetailReportsTest, SummarySelectionAndSubtitleFollowTheChoices) {
  struct Case {
    SummaryChoice choice;
    const char* selection;
    const char* subtitle;
  } cases[] = {
      {{.year = 2008}, "Year ({PayRecord.Date}) = 2008", ""},
      {{.year = 2008, .quarter = 3, .employee = 7},
       "Year ({PayRecord.Date}) = 2008 and {@Quarter} = 3 and {PayRecord.EmployeeID} = 7",
       "Title2 = 'Created for all paychecks issued in Quarter 3 to the selected employee'"},
      {{.year = 2008, .date = Date{2008, 3, 14}, .dateText = QStringLiteral("3/14/08")},
       "Year ({PayRecord.Date}) = 2008 and {PayRecord.Date} = Date (2008, 03, 14)",
       "Title2 = 'Created for all paychecks issued on 3/14/08'"},
      {{.year = 2008,
        .date = Date{2008, 3, 14},
        .dateText = QStringLiteral("3/14/08"),
        .employee = 2},
       "Year ({PayRecord.Date}) = 2008 and {PayRecord.Date} = Date (2008, 03, 14) and "
       "{PayRecord.EmployeeID} = 2",
       "Title2 = 'Created for all paychecks issued on 3/14/08 to the selected employee'"},
      {{.year = 2008, .employee = 2},
       "Year ({PayRecord.Date}) = 2008 and {PayRecord.EmployeeID} = 2",
       "Title2 = 'Created for the selected Employee'"},
  };
  // Both texts are computed from the choice alone, so no report has to be printed to check them.
  for (const auto& c : cases) {
    EXPECT_EQ(PayrollSummaryReport::selection(c.choice), QString::fromLatin1(c.selection));
    EXPECT_EQ(PayrollSummaryReport::subtitle(c.choice), QString::fromLatin1(c.subtitle));
  }
}

// The summary of a year holds the checks paid in that calendar year: check 103 of payroll year
// 2008, paid in January 2009, is summed in 2009.
TEST_F(PayrollDetailReportsTest, SummaryOfAYearHoldsTheChecksPaidThatCalendarYear) {
  PayrollSummaryReport::print(control_, context_, {.year = 2008},
                              QStringLiteral("DateRange = 'For Calendar Year 2008'"));
  EXPECT_EQ(sink_.lastReport().recordCount, 2);
  EXPECT_TRUE(printed().contains(QStringLiteral("Payroll Summary for Farm")));
  // Ann Bell: check 101 (450.00 less 40.00, 27.90, 6.53, 10.00 and 15.00); Bob O'Neil: 102.
  EXPECT_EQ(lineWith(QStringLiteral("Ann Bell")),
            QStringLiteral("1 Ann Bell 1 400.00 50.00 450.00 40.00 27.90 6.53 10.00 0.00 15.00 "
                           "0.00 350.57"));
  EXPECT_EQ(lineWith(QStringLiteral("Bob O'Neil")),
            QStringLiteral("2 Bob O'Neil 1 300.00 0.00 300.00 20.00 18.60 4.35 5.00 0.00 15.00 "
                           "0.00 237.05"));
  // The total is the sum of the two lines: 350.57 + 237.05 = 587.62. The same comes from the
  // totals across, 750.00 less 60.00, 46.50, 10.88, 15.00 and 30.00.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")),
            QStringLiteral("Report Total 2 700.00 50.00 750.00 60.00 46.50 10.88 15.00 0.00 "
                           "30.00 0.00 587.62"));
  // The selection is emptied for the next report of the screen.
  EXPECT_EQ(control_.SelectionFormula(), QString());
  PayrollSummaryReport::print(control_, context_, {.year = 2009},
                              QStringLiteral("DateRange = 'For Calendar Year 2009'"));
  EXPECT_EQ(sink_.lastReport().recordCount, 1);
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")),
            QStringLiteral("Report Total 1 100.00 0.00 100.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 "
                           "100.00"));
}

TEST_F(PayrollDetailReportsTest, SummaryOfAQuarterOrADate) {
  // The quarter goes by the pay date: April 1, 2008 puts check 102 alone in quarter 2, with its
  // net pay of 237.05.
  PayrollSummaryReport::print(control_, context_, {.year = 2008, .quarter = 2}, QString());
  EXPECT_EQ(sink_.lastReport().recordCount, 1);
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).endsWith(QStringLiteral("237.05")));
  EXPECT_TRUE(printed().contains(QStringLiteral("Created for all paychecks issued in Quarter 2")));
  // Check 103 belongs to payroll year 2008, yet its pay date of January 2, 2009 places it in
  // quarter 1 of 2009.
  PayrollSummaryReport::print(control_, context_, {.year = 2009, .quarter = 1}, QString());
  EXPECT_EQ(sink_.lastReport().recordCount, 1);
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).endsWith(QStringLiteral("100.00")));
  // A date of another calendar year than the summary's selects nothing.
  PayrollSummaryReport::print(
      control_, context_,
      {.year = 2008, .date = Date{2009, 1, 2}, .dateText = QStringLiteral("1/2/09")}, QString());
  // The year and the date are joined by "and", and a pay date of January 2, 2009 can't also lie in
  // 2008.
  EXPECT_EQ(sink_.lastReport().recordCount, 0);
  PayrollSummaryReport::print(
      control_, context_,
      {.year = 2009, .date = Date{2009, 1, 2}, .dateText = QStringLiteral("1/2/09")}, QString());
  EXPECT_EQ(sink_.lastReport().recordCount, 1);
}

TEST_F(PayrollDetailReportsTest, WorkersCompSpansYearsAndPutsTheRangeInOrder) {
  Date begin{2008, 3, 14}, end{2007, 6, 1};
  // The dates are given in reverse, and order swaps them in place through its reference
  // parameters. The selection and both prints below use the swapped values.
  WorkersCompReport::order(begin, end);
  EXPECT_EQ(begin, (Date{2007, 6, 1}));
  // Both ends belong to the range. That matters here, as check 90 is dated exactly on the first
  // day and check 101 on the last.
  EXPECT_EQ(WorkersCompReport::selection(begin, end),
            QStringLiteral("{PayRecord.Date} >= Date (2007, 06, 01) and {PayRecord.Date} <= Date "
                           "(2008, 03, 14)"));
  EXPECT_EQ(
      WorkersCompReport::subtitle(Date{2008, 1, 1}, Date{2008, 12, 31}),
      QStringLiteral("Title2 = 'Created for the Date Range Jan., 1, 2008 To Dec., 31, 2008'"));
  WorkersCompReport::print(control_, context_, WorkersCompReport::Kind::General, begin, end);
  EXPECT_EQ(sink_.lastReport().recordCount, 2);
  EXPECT_TRUE(printed().contains(QStringLiteral("Workers Comp Data for Farm")));
  // 530.00 is the gross pay of check 90, 80, plus that of check 101, 450 with its bonus.
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).contains(QStringLiteral(" 530.00 ")));
  WorkersCompReport::print(control_, context_, WorkersCompReport::Kind::ByStateCode, begin, end);
  EXPECT_TRUE(
      printed().contains(QStringLiteral("Workers Comp Data Sorted by State Code for Farm")));
  // Sorting by state code only regroups the same checks, so the total must equal that of the
  // general report.
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).contains(QStringLiteral(" 530.00 ")));
}

TEST_F(PayrollDetailReportsTest, DeductionDetailsOfARangeAndOneEmployee) {
  // The employee condition is added for an ID other than 0. The print below passes 0 and so covers
  // all employees: 15 of Ann plus 10 and 5 of Bob give 30.00.
  EXPECT_EQ(DeductionReport::queryText(Date{2008, 1, 4}, Date{2008, 4, 1}, 2),
            QStringLiteral("Select * from PayRecord where [Date] >= #2008-01-04# And [Date] <= "
                           "#2008-04-01# And EmployeeID = 2"));
  DeductionReport::print(control_, context_, Date{2008, 1, 1}, Date{2008, 12, 31},
                         QStringLiteral("1/1/08"), QStringLiteral("12/31/08"), 0);
  EXPECT_TRUE(printed().contains(QStringLiteral("For Pay Periods 1/1/08 Through 12/31/08")));
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 30.00"));
  EXPECT_EQ(lineWith(QStringLiteral("Total Bob O'Neil")), QStringLiteral("Total Bob O'Neil 15.00"));
  // A range of a single day still finds the check of that day, because both comparisons include
  // their end. Bob's two deductions, 10 and 5, give the 15.00.
  DeductionReport::print(control_, context_, Date{2008, 4, 1}, Date{2008, 4, 1},
                         QStringLiteral("4/1/08"), QStringLiteral("4/1/08"), 2);
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 15.00"));
  // The query stays for the template and the next run replaces it.
  EXPECT_TRUE(payroll_->hasQuery("DeductionsByEmployee"));
}

// Each case fills in either the query or the refusal and leaves the other empty. The employee ID
// and check numbers stand unquoted in the SQL, so text that isn't a number is refused, while the
// bank name is quoted and its apostrophe doubled. With nothing chosen there is no where clause.
TEST_F(PayrollDetailReportsTest, TimeSheetQueryJoinsTheChosenConditionsInOrder) {
  struct Case {
    TimeSheetChoice choice;
    const char* sql;
    const char* refusal;
  } cases[] = {
      {{}, "Select * from PayRecord", ""},
      {{.dateText = QStringLiteral("3/14/08"),
        .date = Date{2008, 3, 14},
        .startCheck = QStringLiteral("101"),
        .endCheck = QStringLiteral("101")},
       "Select * from PayRecord where [Date] = #2008-03-14# And Reference Between 101 And 101",
       ""},
      {{.employee = QStringLiteral("2"), .bankGroup = QStringLiteral("O'Brien Bank")},
       "Select * from PayRecord where EmployeeID = 2 And CashAccount = 'O''Brien Bank'",
       ""},
      {{.employee = QStringLiteral("2 or 1=1")}, "", "The employee ID must be a number."},
      {{.dateText = QStringLiteral("13/45/08")}, "", "The check date is not a date."},
      {{.startCheck = QStringLiteral("abc"), .endCheck = QStringLiteral("abc")},
       "",
       "The starting and ending checks must be numbers."},
  };
  for (const auto& c : cases) {
    const auto built = EmployeeTimeSheetReport::queryText(c.choice);
    EXPECT_EQ(built.sql, QString::fromLatin1(c.sql));
    EXPECT_EQ(built.refusal, QString::fromLatin1(c.refusal));
  }
}

TEST_F(PayrollDetailReportsTest, TimeSheetWorkTableHoldsEveryLineOfTheChosenChecks) {
  // FillCheckDetailLines takes no selection of its own. It works on the checks this saved query
  // returns, so the query must be in place before the call. Here it picks check 102 by its bank
  // and check 101 by its sequence.
  payroll_->replaceQueryDef("EmployeePayReport",
                            "Select * from PayRecord where CashAccount = 'O''Brien Bank' Or "
                            "Sequence = 1");
  EmployeeTimeSheetReport::FillCheckDetailLines(*payroll_);
  // Indexer1 keeps the three kinds of line apart and in order: regular pay has its own line
  // number, other pay 100 plus it, deductions 200 plus it. Check 101 has two regular lines, one
  // bonus and one deduction, hence 1, 2, 101 and 201.
  EXPECT_EQ(column("Select Indexer1 from EmployeeDetailsforReport where Sequence = 1"),
            (QStringList{"1", "2", "101", "201"}));
  EXPECT_EQ(column("Select Indexer1 from EmployeeDetailsforReport where Sequence = 2"),
            (QStringList{"1", "201", "202"}));
  auto row = payroll_->openRecordset(
      "Select * from EmployeeDetailsforReport where Sequence = 2 And Indexer1 = 202");
  // A deduction's name is stored in LaborCode and its amount, negated, in Deductions: the Union
  // line of 5 becomes -5, with Additions at 0.
  EXPECT_EQ(row->field("LaborCode").toString(), "Union");
  EXPECT_EQ(row->field("Additions").toDouble(), 0);
  EXPECT_EQ(row->field("Deductions").toDouble(), -5);
  row = payroll_->openRecordset(
      "Select * from EmployeeDetailsforReport where Sequence = 1 And Indexer1 = 101");
  EXPECT_EQ(row->field("Amount").toDouble(), 50);
  EXPECT_EQ(row->field("Additions").toDouble(), 50);
}

TEST_F(PayrollDetailReportsTest, TimeSheetReportPrintsEachCheckOnceUnderTheEmployerHeading) {
  TimeSheetChoice all;
  // An empty return value means the report was printed; otherwise it is the reason for the
  // refusal, as in the last case of this test.
  EXPECT_EQ(EmployeeTimeSheetReport::print(control_, context_, all), QString());
  EXPECT_TRUE(printed().contains(QStringLiteral("Bell's Farm")));
  EXPECT_TRUE(printed().contains(
      QStringLiteral("Federal EIN = 421234567   State = IA   State EIN = 55-1234")));
  EXPECT_TRUE(printed().contains(QStringLiteral("Paid from O'Brien Bank")));
  // Every check of every year, its figures counted once however many lines it has.
  EXPECT_EQ(
      lineWith(QStringLiteral("checks")),
      QStringLiteral("4 checks Gross Federal FICA Medicare State Local Deductions EIC Net Pay"));
  // Gross is 450 + 300 + 100 + 80 = 930. Check 101 has four detail lines, so adding its gross once
  // per line would count 450 four times.
  EXPECT_EQ(lineWith(QStringLiteral("Totals")),
            QStringLiteral("Totals 930.00 60.00 46.50 10.88 15.00 0.00 30.00 0.00 767.62"));

  TimeSheetChoice bank;
  bank.bankGroup = QStringLiteral("O'Brien Bank");
  // Ordering by ID is done by choosing another template, which is why the test looks at the
  // template path.
  bank.orderById = true;
  EXPECT_EQ(EmployeeTimeSheetReport::print(control_, context_, bank), QString());
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("EmployeePayReportID.rpt")));
  EXPECT_EQ(lineWith(QStringLiteral("Totals")),
            QStringLiteral("Totals 300.00 20.00 18.60 4.35 5.00 0.00 15.00 0.00 237.05"));

  TimeSheetChoice wrong;
  wrong.employee = QStringLiteral("x");
  EXPECT_EQ(EmployeeTimeSheetReport::print(control_, context_, wrong),
            QStringLiteral("The employee ID must be a number."));
}

TEST_F(PayrollDetailReportsTest, EmployerHeadingEscapesAndFallsBack) {
  QString formulas[5];
  EmployeeTimeSheetReport::EmployerLinesFormulas(formulas, *payroll_, QStringLiteral("Farm"));
  EXPECT_EQ(formulas[0], QStringLiteral("L1= 'Bell''s Farm'"));
  EXPECT_EQ(formulas[4],
            QStringLiteral("L5= 'Federal EIN = 421234567   State = IA   State EIN = 55-1234'"));
  // With the employer's EIN blank, the heading takes the agent's number, 987654321, from the same
  // row.
  employer("Bell's Farm", " ");
  EmployeeTimeSheetReport::EmployerLinesFormulas(formulas, *payroll_, QStringLiteral("Farm"));
  EXPECT_TRUE(formulas[4].startsWith(QStringLiteral("L5= 'Federal EIN = 987654321 ")));
  // With no employer row at all, the first line falls back to the company name passed in, again
  // with its apostrophe doubled, and the second line says what is missing.
  payroll_->execute("Delete * from EmployerInfo");
  EmployeeTimeSheetReport::EmployerLinesFormulas(formulas, *payroll_, QStringLiteral("O'Hara"));
  EXPECT_EQ(formulas[0], QStringLiteral("L1= 'O''Hara'"));
  EXPECT_EQ(formulas[1], QStringLiteral("L2= 'Employer information has not been set up'"));
}

TEST_F(PayrollDetailReportsTest, H2ACopyCarriesHoursOfferedOnTheFirstLineAndNoSsn) {
  auto hours = open("Farm/H2AHours.MDB");
  hours->execute(
      "Insert Into H2Final (Sequence, HoursWorked, H2Hours, TheYear, EmployeeID) "
      "Values (1, 40, 45, 2008, 1)");
  auto report = open("Farm/H2EmployeePayReport.MDB");
  // A row left by an earlier run. The print must clear it, so that the IDs found afterwards are
  // just 1 and 2.
  report->execute(
      "Insert Into Employees (ID, FirstLast, SSN) Values (77, 'Old Run', '999-99-9999')");
  context_.h2aMode = true;
  TimeSheetChoice year2008;
  // The range 101 to 103 leaves out check 90, so sequences 1, 2 and 3 are copied.
  year2008.startCheck = QStringLiteral("101");
  year2008.endCheck = QStringLiteral("103");
  EXPECT_EQ(EmployeeTimeSheetReport::print(control_, context_, year2008), QString());
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("EmployeePayReportH2.rpt")));
  // In H-2A mode the report reads the copy in the H-2A report file, not the payroll database
  // itself.
  EXPECT_EQ(sink_.lastRequest().dataFile, context_.h2aReportFile);
  auto h2 = [&](const char* sql) {
    QStringList out;
    for (auto rs = report->openRecordset(sql); !rs->EOF(); rs->MoveNext())
      out << QString::fromStdString(rs->field(0).toString());
    return out;
  };
  // Offered hours belong to a whole check, but the table holds one row per line. Putting the 45 on
  // the first row and 0 on the others lets a plain sum count them once.
  EXPECT_EQ(h2("Select H2Hours from EmployeeDetailsforReport where Sequence = 1 Order By Indexer1"),
            (QStringList{"45", "0", "0", "0"}));
  // No H2Final row: the first line's own hours.
  EXPECT_EQ(h2("Select H2Hours from EmployeeDetailsforReport where Sequence = 2 Order By Indexer1"),
            (QStringList{"30", "0", "0"}));
  EXPECT_EQ(h2("Select Sequence from PayRecord Order By Sequence"), (QStringList{"1", "2", "3"}));
  // The copy holds the employees of the chosen checks: Cy has none and is left out.
  EXPECT_EQ(h2("Select ID from Employees Order By ID"), (QStringList{"1", "2"}));
  EXPECT_EQ(h2("Select Count(*) from Employees where SSN Is Not Null"), (QStringList{"0"}));
  EXPECT_TRUE(printed().contains(QStringLiteral("Hours Offered")));
  // This is the net pay of all four checks, 767.62, less the 80.00 of check 90.
  EXPECT_TRUE(lineWith(QStringLiteral("Totals")).endsWith(QStringLiteral("687.62")));
}

TEST_F(PayrollDetailReportsTest, EmployeeListsDetailsAndDuplicateReferences) {
  EmployeeListReports::print(control_, context_, EmployeeListReports::Kind::Numerical);
  EXPECT_TRUE(printed().contains(QStringLiteral("Numerical Listing of Employees for Farm")));
  const QString numeric = printed();
  EXPECT_LT(numeric.indexOf(QStringLiteral("Ann Bell")),
            numeric.indexOf(QStringLiteral("Cy Dahl")));
  EXPECT_EQ(lineWith(QStringLiteral("Employees listed")), QStringLiteral("3 Employees listed"));
  EXPECT_EQ(control_.Formulas(3), QString());

  EmployeeListReports::print(control_, context_, EmployeeListReports::Kind::Alphabetical);
  const QString alpha = printed();
  // By last name Dahl comes before O'Neil, although Cy's ID of 3 is higher than Bob's 2. This
  // tells the order apart from the numerical one.
  EXPECT_LT(alpha.indexOf(QStringLiteral("Dahl, Cy")),
            alpha.indexOf(QStringLiteral("O'Neil, Bob")));
  EXPECT_EQ(control_.Formulas(1), QStringLiteral("DateRange = ' '"));

  EmployeeListReports::print(control_, context_, EmployeeListReports::Kind::Details);
  EXPECT_TRUE(printed().contains(QStringLiteral("Bell's Farm")));
  EXPECT_TRUE(printed().contains(QStringLiteral("123-45-6789")));
  EXPECT_EQ(control_.Formulas(0), QStringLiteral("L1= 'Bell''s Farm'"));

  EmployeeListReports::print(control_, context_, EmployeeListReports::Kind::DuplicateReferences);
  EXPECT_TRUE(
      sink_.lastRequest().templatePath.endsWith(QStringLiteral("Duplicate References.rpt")));
  EXPECT_EQ(control_.Formulas(1), QStringLiteral("DateRange= '  '"));
  // TS1 stands on checks 101 and 102; TS2 and the blank references only once or not at all.
  EXPECT_EQ(sink_.lastReport().recordCount, 2);
  EXPECT_TRUE(printed().contains(QStringLiteral("TS1")));
  EXPECT_FALSE(printed().contains(QStringLiteral("TS2")));
}

TEST_F(PayrollDetailReportsTest, HoursAndUnitsExtractionAndPeriodReports) {
  // The extraction goes by payroll year and returns the number of rows written: two lines of check
  // 101, one of 102 and one of 103. The bonus gives no row.
  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2008), 4);
  // The quarter comes from the pay date, not the payroll year, so check 103, paid in January 2009,
  // has quarter 1.
  EXPECT_EQ(column("Select Qtr from HoursAndUnits"), (QStringList{"1", "1", "2", "1"}));
  EXPECT_EQ(column("Select FirstLast from HoursAndUnits"),
            (QStringList{"Ann Bell", "Ann Bell", "Bob O'Neil", "Ann Bell"}));
  // A second extraction replaces the first.
  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2007), 1);
  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2008), 4);
  // The division drops the remainder: month 3 gives 5 / 3 = 1 and month 4 gives 6 / 3 = 2, with
  // the same turn between 9 and 10.
  for (int month : {3, 4, 9, 10}) EXPECT_EQ(HoursUnitsReports::quarterOf(month), (month + 2) / 3);

  // printPeriod reports on the rows already extracted, here those of payroll year 2008. The year
  // passed in shows up in the heading and doesn't filter: the total still holds all 4 rows, with
  // 20 + 20 + 30 + 10 = 80 hours.
  HoursUnitsReports::printPeriod(control_, context_, HoursUnitsReports::Period::Year,
                                 QStringLiteral("2009"));
  EXPECT_TRUE(printed().contains(QStringLiteral("Hours and Units By Labor Code for Farm")));
  EXPECT_TRUE(printed().contains(QStringLiteral("For the Year 2009")));
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 4 80.00 5.00"));
  EXPECT_EQ(lineWith(QStringLiteral("Corn")), QStringLiteral("Corn 2 50.00 0.00"));
  HoursUnitsReports::printPeriod(control_, context_, HoursUnitsReports::Period::Quarter,
                                 QStringLiteral("2008"));
  EXPECT_TRUE(printed().contains(QStringLiteral("Quarter 2 of 2008")));
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 4 80.00 5.00"));
  HoursUnitsReports::printPeriod(control_, context_, HoursUnitsReports::Period::Month,
                                 QStringLiteral("2008"));
  EXPECT_TRUE(printed().contains(QStringLiteral("March 2008")));
  HoursUnitsReports::printPeriod(control_, context_, HoursUnitsReports::Period::PayDate,
                                 QStringLiteral("2008"));
  EXPECT_TRUE(printed().contains(QStringLiteral("Jan. 2, 2009")));
}

// The work tables hold each stored figure of a line to its places, half away from zero (rates
// to four places, hours, units and amounts to the cent), and a deduction's negation exactly:
// the lines a report shows add up to the totals it prints.
TEST_F(PayrollDetailReportsTest, TheWorkTablesHoldEveryFigureToItsPlaces) {
  check({.sequence = 5, .date = "2011-05-06", .theYear = 2011, .employee = 1, .regular = 95.75});
  // These figures end in a 5 just past the last kept place, so each one shows which way it is
  // rounded: 12.34565 becomes 12.3457 and 7.755 becomes 7.76. The next line does the same below
  // zero, where -0.005 becomes -0.01.
  payLine(5, 1, "Corn", 7.755, 2.345, 12.34565, 95.745, 2011);
  payLine(5, 2, "Corn", 0.005, 0.005, -1.23455, -0.005, 2011);
  payLine(5, 3, "Corn", 0.005, 0, 1, 0.005, 2011);
  // Inserted directly because the deduction helper stores 0 units, and the first row needs 1.115.
  // As a binary double, 1.005 lies slightly below its decimal value, so the expected 1.01 shows
  // that rounding follows the decimal figure.
  for (const char* values :
       {"5, 1, 'Union', 1.115, 1.005, 2011", "5, 2, 'Refund', 0, -2.675, 2011"})
    payroll_->execute(
        std::string("Insert Into Deductions (Sequence, LineNum, Deduction, Units, Amount, "
                    "TheYear) Values (") +
        values + ")");
  payroll_->replaceQueryDef("EmployeePayReport", "Select * from PayRecord where Sequence = 5");
  EmployeeTimeSheetReport::FillCheckDetailLines(*payroll_);
  // The negation starts from the rounded amount: 1.005 is held as 1.01 and deducted as -1.01. The
  // negative refund, held as -2.68, turns into +2.68.
  EXPECT_EQ(rows("Select Indexer1, Rate, HR, Units, Amount, Additions, Deductions from "
                 "EmployeeDetailsforReport Order By Indexer1"),
            (QStringList{"1 12.3457 7.76 2.35 95.75 95.75 0", "2 -1.2346 0.01 0.01 -0.01 -0.01 0",
                         "3 1 0.01 0 0.01 0.01 0", "201 0 0 1.12 1.01 0 -1.01",
                         "202 0 0 0 -2.68 0 2.68"}));

  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2011), 3);
  EXPECT_EQ(rows("Select Hours, Units from HoursAndUnits Order By Hours, Units"),
            (QStringList{"0.01 0", "0.01 0.01", "7.76 2.35"}));
  HoursUnitsReports::printPeriod(control_, context_, HoursUnitsReports::Period::Year,
                                 QStringLiteral("2011"));
  // The total adds the rounded rows: 7.76 + 0.01 + 0.01 = 7.78 hours. Summing the raw hours first
  // would give 7.765, which rounds to 7.77 and would not match the printed lines.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 3 7.78 2.36"));
}

// A check of other pay alone adds no row, a time-sheet line without hours or units adds one; the
// quarter turns between March 31 and April 1.
TEST_F(PayrollDetailReportsTest, HoursAndUnitsExtractionEdges) {
  // SetUp stores nothing for payroll year 2010, so the extraction sees only the checks added here.
  check({.sequence = 11, .date = "2010-03-31", .theYear = 2010, .employee = 1, .regular = 10});
  payLine(11, 1, "Corn", 0, 0, 0, 10, 2010);
  check({.sequence = 12, .date = "2010-04-01", .theYear = 2010, .employee = 9, .other = 20});
  payLine(12, 1, "Bonus", 0, 0, 0, 20, 2010, true);
  check({.sequence = 13, .date = "2010-10-01", .theYear = 2010, .employee = 9, .regular = 5});
  payLine(13, 1, "Hogs", 1, 0, 5, 5, 2010);
  // Rows come from checks 11 and 13. Check 12 has just a bonus, so no row for quarter 2 appears in
  // the next list.
  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2010), 2);
  EXPECT_EQ(column("Select Qtr from HoursAndUnits"), (QStringList{"1", "4"}));
  // A check whose employee is no longer on file keeps its rows, and says so.
  EXPECT_EQ(column("Select FirstLast from HoursAndUnits where Sequence = 13"),
            (QStringList{"Employee 9 (not on file)"}));
  // A year without lines returns 0 but leaves the table in place, empty.
  EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2011), 0);
  EXPECT_TRUE(payroll_->hasTable("HoursAndUnits"));
}

TEST_F(PayrollDetailReportsTest, HoursAndUnitsByEmployeeWithHoursOffered) {
  // printByEmployee reads the extracted rows, so this must come before the prints below.
  HoursUnitsReports::extract(*payroll_, 2008);
  EXPECT_EQ(HoursUnitsReports::queryText(Date{2008, 3, 14}, Date{2008, 4, 1},
                                         QStringLiteral("Bob O'Neil")),
            QStringLiteral("Select * from HoursandUnits where [Date] Between #2008-03-14# And "
                           "#2008-04-01# And FirstLast = 'Bob O''Neil'"));
  using Kind = HoursUnitsReports::ByEmployee;
  // The empty name stands for all employees. On March 14, 2008 there is just check 101, with 20 +
  // 20 hours and no units.
  HoursUnitsReports::printByEmployee(control_, context_, Kind::Summary, Date{2008, 3, 14},
                                     Date{2008, 3, 14}, QStringLiteral("3/14/08"),
                                     QStringLiteral("3/14/08"), QString(), false);
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 40.00 0.00"));
  // The range runs to the end of 2009 to take in check 103, extracted under 2008 but paid in
  // January 2009. Its 10 hours and 5 units bring Ann to 50.00 and 5.00.
  HoursUnitsReports::printByEmployee(control_, context_, Kind::Details, Date{2008, 1, 1},
                                     Date{2009, 12, 31}, QStringLiteral("1/1/08"),
                                     QStringLiteral("12/31/09"), QStringLiteral("Ann Bell"), false);
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 50.00 5.00"));
  EXPECT_TRUE(
      printed().contains(QStringLiteral("Details of Hours and Units By Employee for Farm")));

  auto hours = open("Farm/H2AHours.MDB");
  hours->execute(
      "Insert Into H2Final (Sequence, HoursWorked, H2Hours, TheYear, EmployeeID) "
      "Values (1, 40, 45, 2008, 1)");
  context_.h2aMode = true;
  HoursUnitsReports::printByEmployee(control_, context_, Kind::Summary, Date{2008, 1, 1},
                                     Date{2009, 12, 31}, QStringLiteral("1/1/08"),
                                     QStringLiteral("12/31/09"), QString(), true);
  EXPECT_TRUE(
      sink_.lastRequest().templatePath.endsWith(QStringLiteral("H2HrandUnitByEmployee.rpt")));
  QStringList offered;
  for (auto rs = hours->openRecordset("Select H2HrsOffered from HoursAndUnitsFinal"); !rs->EOF();
       rs->MoveNext())
    offered << QString::fromStdString(rs->field(0).toString());
  // Check 1's first row carries its H2Final hours, its second 0; the others their own hours.
  EXPECT_EQ(offered, (QStringList{"45", "0", "30", "10"}));
  // The last figure is the hours offered, 45 + 0 + 30 + 10 = 85, beside 80 hours worked and 5
  // units.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")),
            QStringLiteral("Report Total 80.00 5.00 85.00"));

  // An H-2A database from before the table was shipped gets it on the first run.
  hours->execute("Drop Table HoursAndUnitsFinal");
  HoursUnitsReports::printByEmployee(control_, context_, Kind::Details, Date{2008, 1, 1},
                                     Date{2009, 12, 31}, QStringLiteral("1/1/08"),
                                     QStringLiteral("12/31/09"), QString(), true);
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")),
            QStringLiteral("Report Total 80.00 5.00 85.00"));
}

}  // namespace
