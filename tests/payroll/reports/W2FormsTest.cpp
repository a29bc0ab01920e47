// The W-2 run: one form per employee and year from the stored paychecks, box 3 held at the
// wage base, local wages only where a local tax applies, and further forms for box 12 and
// box 14 entries past three.

#include "payroll/reports/W2Forms.h"

#include <gtest/gtest.h>

#include "payroll/reports/Report941Fixture.h"
#include "platform/db/Recordset.h"

namespace {

using qv::payroll::FillW2PrintReport;
using qv::payroll::W2Choice;

// Builds a small payroll and checks the rows that FillW2PrintReport writes into W2PrintReport,
// along with the counts or the refusal it returns. The helpers are used in the order of the data:
// an employer, the employees, their paychecks, and then deductions, which hang on the sequence
// number of a check. A W2Choice names the year and may add a wage base and a single employee. Each
// run replaces the rows of the one before, so a test can change the choice and run again.
class W2FormsTest : public qv::test::Report941Fixture {
 protected:
  void SetUp() override {
    Report941Fixture::SetUp();
    addLaborCode("Milking", false, true);
  }
  // Fields without a value hold a single blank. The same blank as local1 means that no local tax
  // applies, which decides whether the form shows local wages.
  void addPerson(long id, const std::string& first, const std::string& middle,
                 const std::string& last, const std::string& ssn, const std::string& local1 = " ") {
    payroll->execute(
        "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, LastFirst, SSN, INS, "
        "address1, Address2, StateTaxTable, Local1TaxTable, Local2TaxTable, Active, Statutory, "
        "PensionPlan) Values (?, ?, ?, ?, ?, ?, ?, ' ', '12 Farm Rd', 'Dairyville', ' ', ?, ' ', "
        "True, False, True)",
        {static_cast<long long>(id), first, middle, last, first + " " + last, last + ", " + first,
         ssn, local1});
  }
  // The agent's number is fixed and differs from the default employer's number, so a test can tell
  // which of the two reached the form.
  void addEmployer(const std::string& ein = "381234567") {
    payroll->execute(
        "Insert Into EmployerInfo (Name, address1, Address2, EINEmployer, EINAgent, EmpState, "
        "StateEIN) Values ('Sample Farm', '1 Barn Lane', 'Dairyville MI 49000', ?, '999999999', "
        "'MI', 'ST-55')",
        {ein});
  }
  // A year of paychecks: n weekly checks of the given gross, FICA taxable as stored.
  void pay(long id, int year, int checks, double gross, long& sequence) {
    // The sequence is the caller's variable and is raised before use, so checks stay unique over
    // several calls and employees, and afterwards it holds the number of the last check. The day
    // runs from 1 to 9 and starts again, which keeps it at two digits after the fixed 0.
    for (int i = 0; i < checks; ++i) {
      Check c{++sequence,
              id,
              std::to_string(year) + "-03-0" + std::to_string(1 + i % 9),
              year,
              {{false, "Milking", gross}}};
      c.federalTaxable = c.stateTaxable = c.ficaTaxable = gross;
      // The taxes are plain shares of the gross. The FICA tax is not held at any wage base, which
      // matters for box 4 below.
      c.fedTax = gross * 0.1;
      c.fica = gross * 0.062;
      c.medicare = gross * 0.0145;
      c.stateTax = gross * 0.04;
      c.local1 = gross * 0.01;
      addCheck(c);
    }
  }
  // A deduction names neither an employee nor a year; both follow from the check whose sequence it
  // carries.
  void addDeduction(long sequence, const std::string& name, double amount) {
    payroll->execute("Insert Into Deductions (Sequence, Deduction, Amount) Values (?, ?, ?)",
                     {static_cast<long long>(sequence), name, amount});
  }
  // Any type other than Regular Deduction is marked for ShowBox13, while box 14 is asked for
  // separately.
  void defineDeduction(const std::string& name, const std::string& type, bool box14) {
    payroll->execute(
        "Insert Into DefaultDeductions (DeductionName, TypeofDeduction, ShowBox13, ShowBox14) "
        "Values (?, ?, ?, ?)",
        {name, type, type != "Regular Deduction", box14});
  }
  // The rows come in no set order, so this suits tests that expect one form or none. The test with
  // two forms has its own query.
  std::unique_ptr<qv::db::Recordset> forms() {
    return payroll->openRecordset("Select * from W2PrintReport");
  }
};

TEST_F(W2FormsTest, BoxesOfAnEmployeeOverTheWageBase) {
  // 2019 social security wage base: $132,900 (SSA, October 2018 announcement).
  addEmployer();
  addPerson(1, "Ann", "M", "Lee", "123-45-6789", "Dairyville");
  long seq = 0;
  // Three checks of 50,000 make 150,000, which is 17,100 over the wage base. The 777 of 2018 below
  // must not show in any box.
  pay(1, 2019, 3, 50000.00, seq);
  pay(1, 2018, 1, 777.00, seq);
  W2Choice choice;
  choice.year = 2019;
  choice.wageBase = *qv::basic::Money::fromText("132900.00");
  const auto result = FillW2PrintReport(*payroll, choice);
  EXPECT_TRUE(result.refusal.isEmpty());
  EXPECT_EQ(result.forms, 1);
  auto rs = forms();
  ASSERT_FALSE(rs->EOF());
  EXPECT_DOUBLE_EQ(rs->field("X1").toDouble(), 150000.00);
  EXPECT_DOUBLE_EQ(rs->field("X3").toDouble(), 132900.00);  // held at the wage base
  EXPECT_DOUBLE_EQ(rs->field("X5").toDouble(), 150000.00);  // Medicare wages have none
  // The tax is the sum of what the checks withheld, 150,000 x 0.062 = 9,300, and is not worked out
  // again from box 3, which would give 8,239.80. It is compared within a margin because the
  // products are sums of doubles.
  EXPECT_NEAR(rs->field("X4").toDouble(), 9300.00, 1e-6);
  EXPECT_NEAR(rs->field("X6").toDouble(), 2175.00, 1e-6);
  EXPECT_DOUBLE_EQ(rs->field("X17").toDouble(), 150000.00);
  EXPECT_DOUBLE_EQ(rs->field("X201").toDouble(), 150000.00);  // a local tax applies
  EXPECT_DOUBLE_EQ(rs->field("X202").toDouble(), 0.00);       // no second locality
  EXPECT_NEAR(rs->field("X211").toDouble(), 1500.00, 1e-6);
  EXPECT_EQ(rs->field("X191").toString(), "Dairyville");
  EXPECT_EQ(rs->field("EIN").toString(), "381234567");
  EXPECT_EQ(rs->field("ERNAME").toString(), "Sample Farm");
  EXPECT_EQ(rs->field("X161").toString(), "MI");
  EXPECT_EQ(rs->field("FirstMiddle").toString(), "Ann M");
  EXPECT_EQ(rs->field("Last").toString(), "Lee");
  // The marks follow the flags that addPerson writes: Statutory is False and gives a blank,
  // PensionPlan is True and gives an X.
  EXPECT_EQ(rs->field("X15A").toString(), " ");
  EXPECT_EQ(rs->field("X15C").toString(), "X");
  // No deduction was entered, so the first code is a blank and its amount is 0.
  EXPECT_EQ(rs->field("X13A").toString(), " ");
  EXPECT_DOUBLE_EQ(rs->field("X131").toDouble(), 0);
}

TEST_F(W2FormsTest, UnderTheBaseBox3IsTheTaxableTotalAndNoLocalWagesWithoutALocalTax) {
  addEmployer(" ");
  addPerson(1, "Bo", " ", "Diaz", "111-22-3333");
  long seq = 0;
  pay(1, 2019, 2, 1000.00, seq);
  W2Choice choice;
  choice.year = 2019;
  choice.wageBase = *qv::basic::Money::fromText("132900.00");
  FillW2PrintReport(*payroll, choice);
  auto rs = forms();
  // Two checks of 1,000 stay under the base, so it takes nothing off.
  EXPECT_DOUBLE_EQ(rs->field("X3").toDouble(), 2000.00);
  EXPECT_DOUBLE_EQ(rs->field("X201").toDouble(), 0.00);
  EXPECT_EQ(rs->field("EIN").toString(), "999999999");  // the agent's, the employer's is blank
  // The blank that joins the names stays at the end; the blank middle name adds no second one.
  EXPECT_EQ(rs->field("FirstMiddle").toString(), "Bo ");
}

TEST_F(W2FormsTest, MoreThanThreeEntriesGiveFurtherFormsWithTheSameTotals) {
  addEmployer();
  addPerson(1, "Cy", "J", "Ray", "222-33-4444");
  long seq = 0;
  pay(1, 2019, 1, 1000.00, seq);
  // The first letter of the type is the code printed on the form, and it also ends the name of the
  // plan.
  for (const char* code : {"C Box 13", "D Box 13", "E Box 13", "G Box 13"})
    defineDeduction(std::string("Plan ") + code[0], code, false);
  defineDeduction("Employer paid health plan", "Regular Deduction", true);
  for (const char* code : {"C", "D", "E", "G"}) addDeduction(1, std::string("Plan ") + code, 10);
  addDeduction(1, "Employer paid health plan", 25);
  // An entry of another year stays off this year's form.
  pay(1, 2018, 1, 500.00, seq);
  // The sequence now holds the number of the 2018 check, so this 99 belongs to that year. Counted
  // by mistake, it would turn the 10 of code C into 109.
  addDeduction(seq, "Plan C", 99);
  W2Choice choice;
  choice.year = 2019;
  const auto result = FillW2PrintReport(*payroll, choice);
  // Three codes fit on a form, so C, D and E fill the first and G needs a second.
  EXPECT_EQ(result.forms, 2);
  // X13B is D on the full form and a blank on the further one, so the descending order puts the
  // full form first.
  auto rs = payroll->openRecordset("Select * from W2PrintReport Order By X13B Desc");
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->field("X13A").toString(), "C");
  EXPECT_DOUBLE_EQ(rs->field("X131").toDouble(), 10);
  EXPECT_EQ(rs->field("X13C").toString(), "E");
  // The name is cut to 20 characters, which drops the last word.
  EXPECT_EQ(rs->field("X14A").toString(), "Employer paid health");
  EXPECT_DOUBLE_EQ(rs->field("X141").toDouble(), 25);
  rs->MoveNext();
  EXPECT_EQ(rs->field("X13A").toString(), "G");
  EXPECT_EQ(rs->field("X13B").toString(), " ");
  // The box 14 entry is not repeated on the further form, while the wages in X1 are.
  EXPECT_EQ(rs->field("X14A").toString(), " ");
  EXPECT_DOUBLE_EQ(rs->field("X1").toDouble(), 1000.00);
}

TEST_F(W2FormsTest, RefusalsLeaveTheTableEmpty) {
  addPerson(1, "Di", "K", "Orr", "333-44-5555");
  long seq = 0;
  pay(1, 2019, 1, 100.00, seq);
  W2Choice choice;
  choice.year = 2019;
  auto result = FillW2PrintReport(*payroll, choice);
  EXPECT_EQ(result.refusal, QString::fromLatin1(qv::payroll::W2NoEmployerMessage));
  // The refused run still leaves the table in place with its columns, so whatever reads it finds
  // it empty and not missing.
  EXPECT_TRUE(payroll->hasField("W2PrintReport", "FirstMiddle"));
  addEmployer();
  choice.year = 2020;
  result = FillW2PrintReport(*payroll, choice);
  EXPECT_EQ(result.refusal, QString::fromLatin1(qv::payroll::W2NoPayrollMessage));
  EXPECT_TRUE(forms()->EOF());
  choice.year = 2019;
  // The year has pay again, but none for employee 2, which gives the same refusal as a year
  // without any.
  choice.employeeId = 2;
  EXPECT_EQ(FillW2PrintReport(*payroll, choice).refusal,
            QString::fromLatin1(qv::payroll::W2NoPayrollMessage));
}

TEST_F(W2FormsTest, AllEmployeesInSsnOrder) {
  addEmployer();
  addPerson(1, "Zed", " ", "Ash", "900-00-0001");
  addPerson(2, "Amy", " ", "Bell", "100-00-0002");
  long seq = 0;
  pay(1, 2019, 1, 100.00, seq);
  pay(2, 2019, 1, 200.00, seq);
  W2Choice choice;
  choice.year = 2019;
  EXPECT_EQ(FillW2PrintReport(*payroll, choice).employees, 2);
  auto rs = payroll->openRecordset("Select ControlNumber from W2PrintReport Order By SSN");
  // ControlNumber is the employee's ID and not a running number: Amy has ID 2 and comes first
  // because her SSN is the lower one.
  EXPECT_EQ(rs->field(0).toInt(), 2);
  choice.employeeId = 1;
  EXPECT_EQ(FillW2PrintReport(*payroll, choice).forms, 1);
  // The run for one employee has replaced both forms of the run before it.
  EXPECT_EQ(forms()->field("ControlNumber").toInt(), 1);
}

TEST_F(W2FormsTest, TemplateNamesOfTheYear) {
  // The name is made of the year and the side of the form.
  EXPECT_EQ(qv::payroll::W2TemplateName(2026, true), QStringLiteral("W22026Face.rpt"));
  EXPECT_EQ(qv::payroll::W2TemplateName(2026, false), QStringLiteral("W22026Back.rpt"));
}

}  // namespace
