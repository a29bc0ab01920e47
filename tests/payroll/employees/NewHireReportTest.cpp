// The new-hire forms: the saved query of one employee and the two state templates read from it.

#include "payroll/employees/NewHireReport.h"

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "payroll/employees/EmployeeCommands.h"
#include "platform/db/Recordset.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace {

using qv::payroll::NewHireReport;

// Fills a payroll database with two employees and one employer, makes the saved query for a chosen
// employee, prints a state template from it and searches the rendered text. The order matters:
// printing is given a database and a template but no employee number, so the query made beforehand
// decides whose form comes out. Each step opens the same database file by path, and what one step
// stores there is what the next one reads.
class NewHireReportTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    dir_.copyFromProgram("NewHireMiW4.rpt");
    dir_.copyFromProgram("NewHireOhio7048.rpt");
    provideCompanyPayroll();
    auto db = open("Farm/CompanyPayroll.MDB");
    // Employee 7 carries the values the forms must show reformatted: the dates go in as 1925-03-04
    // and 2024-01-15 and are expected as 03/04/1925 and 01/15/2024, and the 5.5 in StateAdd as
    // 5.50 on the Michigan form. Unused address lines hold a single space.
    db->execute(
        "Insert Into Employees (ID, [First], [Last], Middle, FirstLast, LastFirst, address1, "
        "Address2, Address3, Address4, SSN, State, StateAllow, StateAdd, FedStatus, DOB, DOH) "
        "Values (7, 'MARIA', 'GARCIA', 'L', 'MARIA L GARCIA', 'GARCIA MARIA L', "
        "'1200 ORCHARD LN', 'MASON, MI  48854', ' ', ' ', '123-45-6789', 'MI', 2, 5.5, 1, "
        "'1925-03-04', '2024-01-15')");
    // A second employee is there to be left out; without one, a query that ignored the employee
    // number would still pass.
    db->execute(
        "Insert Into Employees (ID, FirstLast, SSN) Values (8, 'OTHER PERSON', '987-65-4321')");
    db->execute(
        "Insert Into EmployerInfo (Name, LocationAddress, City, State, ZIP, address1, Address2, "
        "Address3, EINEmployer, EINAgent, NContactName, NContactPhone) Values ('SAMPLE FARM', "
        "'4120 COUNTY ROAD 12', 'MASON', 'MI', '48854', '4120 COUNTY ROAD 12', "
        "'MASON, MI  48854', ' ', '381234567', ' ', 'PAT SAMPLE', '5175550142')");
  }
  QString printed(const char* templateName) {
    // The sink is handed to neither the control nor the print call, so it must be constructed
    // before printing and stay alive until its last report is read.
    qv::report::KeepingReportSink sink;
    qv::report::ReportControl control;
    NewHireReport::print(control, qfile("Farm/CompanyPayroll.MDB"), templateName);
    return qv::report::renderText(sink.lastReport());
  }
};

TEST_F(NewHireReportTest, TheQueryHoldsExactlyTheEmployeeAndIsMadeAgainEachTime) {
  // Asking for 8 first and then 7 shows that the second call replaces the saved query: a leftover
  // would give OTHER PERSON, and an added row would fail the end-of-records check below.
  qv::payroll::EmployeeCommands::NewHireReportQuery(qfile("Farm/CompanyPayroll.MDB"), 8);
  qv::payroll::EmployeeCommands::NewHireReportQuery(qfile("Farm/CompanyPayroll.MDB"), 7);
  auto rs = open("Farm/CompanyPayroll.MDB")->openRecordset("NewHireReport");
  // Stops before a field is read from an empty recordset.
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("FirstLast").toString(), "MARIA L GARCIA");
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
}

TEST_F(NewHireReportTest, MichiganFormShowsTheEmployeeBesideTheEmployer) {
  qv::payroll::EmployeeCommands::NewHireReportQuery(qfile("Farm/CompanyPayroll.MDB"), 7);
  const QString text = printed(NewHireReport::MichiganTemplate);
  for (const char* expected :
       {"MI-W4", "EMPLOYEE", "EMPLOYER", "MARIA L GARCIA", "1200 ORCHARD LN", "MASON, MI  48854",
        "123-45-6789", "03/04/1925", "01/15/2024", "SAMPLE FARM", "4120 COUNTY ROAD 12",
        "MASON, MI  48854", "381234567", "5.50"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                              << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("OTHER PERSON")));
  // The employee's number and the employer's stand on one line, side by side.
  bool sideBySide = false;
  // Finding both numbers somewhere in the text would also pass if the two blocks were printed one
  // above the other, so a single line has to hold both. The employee's number keeps its hyphens,
  // the employer's has none.
  for (const QString& line : text.split(u'\n'))
    if (line.contains(QStringLiteral("123-45-6789")) && line.contains(QStringLiteral("381234567")))
      sideBySide = true;
  EXPECT_TRUE(sideBySide) << text.toStdString();
}

TEST_F(NewHireReportTest, OhioFormShowsTheEmployeeBesideTheEmployer) {
  qv::payroll::EmployeeCommands::NewHireReportQuery(qfile("Farm/CompanyPayroll.MDB"), 7);
  const QString text = printed(NewHireReport::OhioTemplate);
  for (const char* expected :
       {"Ohio New Hire Reporting Form", "HEA 7048", "EMPLOYEE INFORMATION", "EMPLOYER INFORMATION",
        "MARIA L GARCIA", "123-45-6789", "03/04/1925", "01/15/2024", "381234567", "5175550142",
        "PAT SAMPLE", "MI"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                              << text.toStdString();
}

TEST_F(NewHireReportTest, WithoutEmployerInformationTheEmployeeStillPrints) {
  // The employer row goes before the query is made and printed, so neither step can find it. A
  // form that needed a matching employer row would come out without the employee.
  open("Farm/CompanyPayroll.MDB")->execute("Delete * from EmployerInfo");
  qv::payroll::EmployeeCommands::NewHireReportQuery(qfile("Farm/CompanyPayroll.MDB"), 7);
  EXPECT_TRUE(printed(NewHireReport::OhioTemplate).contains(QStringLiteral("MARIA L GARCIA")));
}

}  // namespace
