/*
 * Prepares a company payroll for tests and turns compact C++ descriptions of checks into database
 * rows. SetUp opens the database, and the helpers then write through the one shared handle. A
 * Check carries its Lines: addCheck stores each line as a pay row, sums the amounts as it goes and
 * finishes with the PayRecord row, all tied together by the check's sequence number.
 */
#pragma once

#include <string>
#include <vector>

#include "payroll/PayrollFolder.h"
#include "platform/db/Database.h"

namespace qv::test {

// A company payroll database with stored paychecks written in the template's column layout:
// labor codes of both classes and checks with their pay lines and totals.
class Report941Fixture : public PayrollFolder {
 protected:
  struct Line {
    bool other = false;  // OtherPay instead of RegularPay
    std::string laborCode;
    double amount = 0;
    // Bound unchanged to ExcludeFederal, ExcludeState and ExcludeFICA, so true in those columns
    // means the line counts.
    bool federal = true, state = true, fica = true;  // the line counts into these bases
  };
  struct Check {
    long sequence = 0;
    long employee = 1;
    std::string date;  // ISO
    // Stored in TheYear apart from the date, so a check dated in January 2019 can belong to
    // payroll 2018.
    int year = 0;
    std::vector<Line> lines;
    double federalTaxable = 0, stateTaxable = 0, ficaTaxable = 0;
    double fedTax = 0, stateTax = 0, fica = 0, medicare = 0, local1 = 0, local2 = 0;
    double eic = 0, otherDeductions = 0;
  };

  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    payroll = open("Farm/CompanyPayroll.MDB");
  }

  void addLaborCode(const std::string& code, bool c941, bool c943,
                    const std::string& typeofpay = "Regular Labor Code", bool exemptFed940 = false,
                    bool exemptState940 = false, bool box14 = false) {
    // ShowBox13 follows from typeofpay: it is set for every type other than "Regular Labor Code".
    payroll->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943, ExemptFed940, ExemptState940, "
        "ShowBox13, ShowBox14) Values (?, ?, ?, ?, ?, ?, ?, ?)",
        {code, typeofpay, c941, c943, exemptFed940, exemptState940,
         typeofpay != "Regular Labor Code", box14});
  }

  // Gross pay is the sum of the lines; taxables default to it where left 0.
  void addCheck(Check c) {
    double regular = 0, other = 0;
    // One counter numbers the lines of both tables: a regular line followed by an other line gets
    // LineNum 1 in RegularPay and 2 in OtherPay.
    int line = 0;
    for (const Line& l : c.lines) {
      (l.other ? other : regular) += l.amount;
      payroll->execute(std::string("Insert Into ") + (l.other ? "OtherPay" : "RegularPay") +
                           " (Sequence, LineNum, Reference, LaborCode, Amount, ExcludeFederal, "
                           "ExcludeState, ExcludeFICA, ID, TheYear) Values (?, ?, ' ', ?, ?, ?, ?, "
                           "?, ?, ?)",
                       {static_cast<long long>(c.sequence), ++line, l.laborCode, l.amount,
                        l.federal, l.state, l.fica, static_cast<long long>(c.employee), c.year});
    }
    // Runs after the loop because it needs both sums, such as 800 regular and 100 other. The FICA
    // taxable also fills MedicareTaxable.
    payroll->execute(
        "Insert Into PayRecord (Sequence, Reference, [Date], EmployeeID, TheYear, "
        "RegularEarnings, OtherEarnings, FederalTaxable, StateTaxable, FICATaxable, "
        "MedicareTaxable, FedTax, StateTax, FICA, Medicare, Local1, Local2, EICTotal, "
        "OtherDeductions) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {static_cast<long long>(c.sequence), static_cast<double>(1000 + c.sequence), c.date,
         static_cast<long long>(c.employee), c.year, regular, other, c.federalTaxable,
         c.stateTaxable, c.ficaTaxable, c.ficaTaxable, c.fedTax, c.stateTax, c.fica, c.medicare,
         c.local1, c.local2, c.eic, c.otherDeductions});
  }

  std::shared_ptr<qv::db::Database> payroll;
};

}  // namespace qv::test
