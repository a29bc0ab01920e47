#pragma once

// A company ("Farm") with payroll databases and a few stored paychecks, written row by row in
// the layout of the payroll template, for the payroll detail reports and their pickers.

#include <QString>
#include <string>

#include "payroll/PayrollFolder.h"
#include "payroll/reports/DetailReportContext.h"
#include "platform/db/Database.h"

namespace qv::test {

class PayrollDetailFixture : public PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    // The H-2A databases the payroll menu gives a company in H-2A mode.
    dir_.copyFromProgram("H2AHours.MDB", "Farm/H2AHours.MDB");
    dir_.copyFromProgram("H2EmployeePayReport.MDB", "Farm/H2EmployeePayReport.MDB");
    payroll_ = open("Farm/CompanyPayroll.MDB");
  }
  void TearDown() override {
    payroll_.reset();
    PayrollFolder::TearDown();
  }

  QString payrollPath() const { return qfile("Farm/CompanyPayroll.MDB"); }
  QString booksPath() const { return qfile("Farm/CompanyDefault.MDB"); }

  void employee(long id, const std::string& first, const std::string& last, bool active = true,
                const std::string& ssn = "123-45-6789") {
    payroll_->execute(
        "Insert Into Employees (ID, [First], [Last], Middle, FirstLast, LastFirst, SSN, INS, "
        "address1, Address2, StateTaxTable, Local1TaxTable, Local2TaxTable, Active) "
        "Values (?, ?, ?, ' ', ?, ?, ?, ' ', '1 Farm Road', 'Ames, IA 50010', ' ', ' ', ' ', ?)",
        {static_cast<long long>(id), first, last, first + " " + last, last + ", " + first, ssn,
         active});
  }

  struct Check {
    long sequence = 0;
    std::string date;  // ISO
    long theYear = 0;
    long employee = 0;
    double reference = 0;
    std::string cashAccount = "Cash";
    double regular = 0, other = 0, fed = 0, state = 0, fica = 0, medicare = 0, deductions = 0;
  };
  void check(const Check& c) {
    payroll_->execute(
        "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, CashEntity, "
        "RegularEarnings, OtherEarnings, FedTax, StateTax, FICA, Medicare, OtherDeductions, "
        "FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, EmployeeID, TheYear) "
        "Values (?, ?, ?, ?, 'Cash', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {static_cast<long long>(c.sequence), c.reference, c.date, c.cashAccount, c.regular, c.other,
         c.fed, c.state, c.fica, c.medicare, c.deductions, c.regular + c.other, c.regular + c.other,
         c.regular + c.other, c.regular + c.other, static_cast<long long>(c.employee),
         static_cast<long long>(c.theYear)});
  }
  // A regular-pay line, or an other-pay line when `other`.
  void payLine(long sequence, long line, const std::string& laborCode, double hours, double units,
               double rate, double amount, long theYear, bool other = false,
               const std::string& reference = " ") {
    const std::string table = other ? "OtherPay" : "RegularPay";
    payroll_->execute("Insert Into " + table +
                          " (Sequence, LineNum, Reference, typeofpay, LaborCode, Rate, Hours, "
                          "Units, Amount, TheYear, ExcludeFederal, ExcludeState, ExcludeFICA) "
                          "Values (?, ?, ?, 'Hourly', ?, ?, ?, ?, ?, ?, True, True, True)",
                      {static_cast<long long>(sequence), static_cast<long long>(line), reference,
                       laborCode, rate, hours, units, amount, static_cast<long long>(theYear)});
  }
  void deduction(long sequence, long line, const std::string& name, double amount, long theYear) {
    payroll_->execute(
        "Insert Into Deductions (Sequence, LineNum, Deduction, Units, Amount, TheYear) "
        "Values (?, ?, ?, 0, ?, ?)",
        {static_cast<long long>(sequence), static_cast<long long>(line), name, amount,
         static_cast<long long>(theYear)});
  }
  // The checks the detail report tests share, each given as: sequence, date, payroll year,
  // employee, check number, bank, regular and other pay, federal and state tax, FICA, Medicare
  // and deductions. Check 101 of Ann (employee 1), of 14 March 2008.
  void check101() {
    check({1, "2008-03-14", 2008, 1, 101, "Cash", 400, 50, 40, 10, 27.90, 6.53, 15});
  }
  // Check 102 of Bob (employee 2), paid from a bank whose name holds an apostrophe.
  void check102(double deductions) {
    check({2, "2008-04-01", 2008, 2, 102, "O'Brien Bank", 300, 0, 20, 5, 18.60, 4.35, deductions});
  }
  // Check 90 of Bob, of 2007, with its one line of Corn.
  void check90(long sequence) {
    check({sequence, "2007-06-01", 2007, 2, 90, "Cash", 80});
    payLine(sequence, 1, "Corn", 8, 0, 10, 80, 2007);
  }

  // What the reports are given: the program folder's templates, this company and its files.
  qv::payroll::DetailReportContext farmContext() const {
    qv::payroll::DetailReportContext c;
    c.programFolder = QStringLiteral(QV_PROGRAM_DIR);
    c.company = QStringLiteral("Farm");
    c.payrollDataFile = payrollPath();
    c.timeStampFormula = QStringLiteral("TimeStamp= 'Created on Tuesday,  Dec. 15, 2026'");
    c.h2aHoursFile = qfile("Farm/H2AHours.MDB");
    c.h2aReportFile = qfile("Farm/H2EmployeePayReport.MDB");
    return c;
  }
  // The line of a printed report's text that holds the text, its blanks folded; empty if none.
  static QString lineWith(const QString& printed, const QString& what) {
    for (const QString& line : printed.split(u'\n'))
      if (line.contains(what)) return line.simplified();
    return QString();
  }

  void employer(const std::string& name, const std::string& einEmployer = "421234567") {
    payroll_->execute("Delete * from EmployerInfo");
    payroll_->execute(
        "Insert Into EmployerInfo (Name, address1, Address2, Address3, EINEmployer, EINAgent, "
        "EmpState, StateEIN) Values (?, '100 Main St', 'Ames, IA 50010', ' ', ?, '987654321', "
        "'IA', '55-1234')",
        {name, einEmployer});
  }
  void bankGroup(const std::string& group) {
    open("Farm/CompanyDefault.MDB")
        ->execute(
            "Insert Into [Group] (Entity, Account, [Group], Unit) Values ('Cash', 'Cash', "
            "?, ' ')",
            {group});
  }

  std::shared_ptr<qv::db::Database> payroll_;
};

}  // namespace qv::test
