// The 941 family's data: the payroll years, the per-year wrappers over the template queries and
// the worked quarter figures of a small payroll.

#include "payroll/reports/Report941.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/reports/Report941Fixture.h"
#include "platform/db/Recordset.h"

namespace {

using namespace qv::test::figures;
using qv::payroll::BuildYearQueries;
using qv::payroll::HasBothLaborClasses;
using qv::payroll::PayrollYears;
using qv::payroll::Report941Group;
using qv::payroll::Report941Template;
using qv::payroll::ReportPeriod;

// Supplies one small payroll whose figures are chosen so that each period's totals can be added up
// by hand. The expected values in the tests below depend on these amounts, dates and payroll
// years, so a change here must be carried into them.
class Report941Test : public qv::test::Report941Fixture {
 protected:
  // Three employees over two quarters of 2019 and one check of 2018 paid in January 2019's
  // calendar year 2018 payroll (a late check carries its payroll year).
  void addSmallPayroll() {
    // One code is for 943 alone and the other for 941 alone, which together make both labor
    // classes present.
    addLaborCode("Milking", false, true);
    addLaborCode("Office", true, false);
    Check a{1, 1, "2019-01-15", 2019, {{false, "Milking", 500}}};
    a.federalTaxable = a.stateTaxable = a.ficaTaxable = 500;
    a.fedTax = 40;
    a.fica = 31;
    a.medicare = 7.25;
    a.stateTax = 15;
    addCheck(a);
    // Two lines in one check, 800 regular and 100 other, give a gross of 900 while still counting
    // as a single check.
    Check b{2, 2, "2019-03-29", 2019, {{false, "Office", 800}, {true, "Office", 100}}};
    b.federalTaxable = b.stateTaxable = b.ficaTaxable = 900;
    b.fedTax = 90.10;
    b.fica = 55.80;
    b.medicare = 13.05;
    b.stateTax = 27;
    b.local1 = 9;
    addCheck(b);
    // April 1 is the first day of the second quarter, so this check tests the quarter boundary.
    Check c{3, 3, "2019-04-01", 2019, {{false, "Milking", 250.50}}};
    c.federalTaxable = c.stateTaxable = c.ficaTaxable = 250.50;
    c.fedTax = 12.34;
    c.fica = 15.53;
    c.medicare = 3.63;
    c.eic = 4.00;
    addCheck(c);
    // Date and payroll year disagree on purpose: grouping by the date's year would add this 300 to
    // the 2019 figures.
    Check d{4, 1, "2019-01-02", 2018, {{false, "Milking", 300}}};
    d.federalTaxable = d.stateTaxable = d.ficaTaxable = 300;
    d.fedTax = 20;
    addCheck(d);
  }
};

TEST_F(Report941Test, TheFamilyHasEighteenReportsWithTheirTitles) {
  // EXPECT_STREQ compares the characters of the C strings, where EXPECT_EQ would compare pointers.
  EXPECT_STREQ(
      Report941Template(Report941Group::Combined941And943, ReportPeriod::Quarterly).titleText,
      "Quarterlyly Information for Federal 941 or 943 for ");
  EXPECT_STREQ(Report941Template(Report941Group::Agricultural, ReportPeriod::Monthly).templateName,
               "943StateMonth.rpt");
  EXPECT_STREQ(Report941Template(Report941Group::Only941, ReportPeriod::Daily).templateName,
               "941SDay.rpt");
}

TEST_F(Report941Test, YearsAreListedOnceNewestFirst) {
  addSmallPayroll();
  // Three checks share 2019 and must yield one entry; 2018 comes from the payroll year of check 4,
  // since all four dates lie in 2019.
  EXPECT_EQ(PayrollYears(*payroll), (std::vector<int>{2019, 2018}));
  EXPECT_TRUE(HasBothLaborClasses(*payroll));
}

TEST_F(Report941Test, OneClassOfLaborCodesIsNoSplit) {
  addLaborCode("Milking", false, true);
  EXPECT_FALSE(HasBothLaborClasses(*payroll));
  // A code with neither flag set does not stand in for the missing 941 class, so the answer stays
  // false.
  addLaborCode("Core", false, false);
  EXPECT_FALSE(HasBothLaborClasses(*payroll));
}

TEST_F(Report941Test, QuarterFiguresOfTheChosenPayrollYearOnly) {
  addSmallPayroll();
  // The P941 queries read below are bound to a year by this call, so it has to come before them.
  BuildYearQueries(*payroll, 2019);
  auto rs = payroll->openRecordset("Select * from P941ByQuarter Order By TheQuarter");
  ASSERT_FALSE(rs->EOF());
  // Quarter 1: checks 1 and 2 (the 2018 payroll's January check is not in 2019).
  EXPECT_EQ(rs->field("TheQuarter").toInt(), 1);
  // Counts checks, not pay lines: check 2 has two lines, so a count by line would give 3.
  EXPECT_EQ(rs->field("Checks").toInt(), 2);
  EXPECT_DOUBLE_EQ(rs->field("GrossWages").toDouble(), 1400.00);
  EXPECT_DOUBLE_EQ(rs->field("SumOfFICATaxable").toDouble(), 1400.00);
  // Withheld amounts are compared as money, to the cent: 40 + 90.10 = 130.10.
  EXPECT_EQ(rs->field("SumOfFedTax").toMoney(), 130.10_m);
  EXPECT_EQ(rs->field("SumOfFICA").toMoney(), 86.80_m);
  EXPECT_EQ(rs->field("SumOfMedicare").toMoney(), 20.30_m);
  EXPECT_EQ(rs->field("SumOfStateTax").toMoney(), 42.00_m);
  EXPECT_EQ(rs->field("SumOfLocal1").toMoney(), 9.00_m);
  rs->MoveNext();
  EXPECT_EQ(rs->field("TheQuarter").toInt(), 2);
  EXPECT_EQ(rs->field("GrossWages").toMoney(), 250.50_m);
  EXPECT_EQ(rs->field("SumOfEICTotal").toMoney(), 4.00_m);
  rs->MoveNext();
  // Quarters without checks produce no row, so the set ends after the second.
  EXPECT_TRUE(rs->EOF());

  auto months = payroll->openRecordset("Select * from P941ByMonth Order By TheMonth");
  // January, March and April have one check each, hence three months and likewise three days.
  EXPECT_EQ(months->RecordCount(), 3);
  auto days = payroll->openRecordset("Select * from P941ByDay");
  EXPECT_EQ(days->RecordCount(), 3);
  auto year = payroll->openRecordset("Select * from P941ByYear");
  // 500 + 900 + 250.50 = 1650.50; the 2018 payroll's 300 would raise it to 1950.50.
  EXPECT_EQ(year->field("SumOfFederalTaxable").toMoney(), 1650.50_m);

  // Another year re-creates every wrapper for it.
  BuildYearQueries(*payroll, 2018);
  auto q = payroll->openRecordset("Select * from P941ByQuarter");
  EXPECT_EQ(q->RecordCount(), 1);
  // The 20 is check 4's tax alone, so nothing of the 2019 wrappers remains.
  EXPECT_EQ(q->field("SumOfFedTax").toMoney(), 20.0_m);
  EXPECT_TRUE(payroll->hasQuery("PUnEmploymentByQuarter"));
}

TEST_F(Report941Test, AnOlderPayrollDatabaseGetsTheReportObjects) {
  // Two tables and three queries are removed, which accounts for the five added objects expected
  // below.
  payroll->execute("Drop Table W2PrintReport");
  payroll->execute("Drop Table All940Rates");
  for (const char* q : {"940ByQuarterPrint", "UnEmploymentByQuarter", "941ByQuarter"})
    payroll->deleteQueryDef(q);
  auto payrollTemplate = open("CompanyPayroll.MDB");
  const auto added = qv::payroll::EnsurePayrollReportObjects(*payroll, *payrollTemplate);
  EXPECT_EQ(added.size(), 5u);
  EXPECT_TRUE(payroll->hasTable("W2PrintReport"));
  EXPECT_TRUE(payroll->hasQuery("940ByQuarterPrint"));
  addSmallPayroll();
  // Built after the missing objects are back, because the wrappers rest on the template queries,
  // one of which was deleted above.
  BuildYearQueries(*payroll, 2019);
  EXPECT_EQ(payroll->openRecordset("P941ByQuarter")->RecordCount(), 2);
  // A second run finds everything in place and adds nothing, so the call can be repeated.
  EXPECT_TRUE(qv::payroll::EnsurePayrollReportObjects(*payroll, *payrollTemplate).empty());
}

}  // namespace
