/*
 * Gives the paycheck store tests a farm whose books and payroll files are ready for a save, and
 * one paycheck whose figures are worked by hand. SetUp adds the bank group, the loan group and the
 * accounts the paycheck's lines name, so that a posting can find them. A test takes fullCheck,
 * changes what it wants to try, wraps it with newSave and hands it, with context, to a
 * PaycheckStore built from files. Messages shown during a save or delete gather in told, which
 * tests read or clear between steps.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "ledger/PostTransaction.h"
#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/db/Recordset.h"

namespace qv::test {

// The company "Farm" with its payroll databases, a bank account "Checking", a loan "Operating
// Loan", the farm's labor account and a deduction account; paychecks are saved through the
// store as the paycheck screen saves them.
class PaycheckFolder : public PayrollFolder {
 public:
  // A paycheck with every kind of line: two hourly lines (and one without an amount), a bonus,
  // every tax and the EIC, one deduction. Net 554.45.
  static qv::payroll::PaycheckRecord fullCheck();

 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    // The H2A file is copied for each test, but a store uses it only when the test asks for
    // files(true).
    dir_.copyFromProgram("H2AHours.MDB", "Farm/H2AHours.MDB");
    auto b = books();
    b->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Checking', "
        "' ')");
    b->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Liabilities', 'Principle "
        "Payable - ST', 'Operating Loan', ' ')");
    for (const char* account : {"Labor Hired", "Bonus Paid"})
      b->execute(
          "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
          "Secondary, Inv, Capital) VALUES ('Farm', ?, 'Taxable', 'Expense', 'DB', 'F', True, "
          "False, False, False)",
          {std::string(account)});
    b->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
        "Secondary, Inv, Capital) VALUES ('Liabilities', 'Insurance Payable', 'Non-Taxable', "
        "'Liability', 'CR', 'Liab', True, False, False, False)");
  }

  // These three open the files the store itself is given, so a test can look at the rows without
  // going through the store's own load.
  std::shared_ptr<qv::db::Database> books() const { return open("Farm/CompanyDefault.MDB"); }
  std::shared_ptr<qv::db::Database> payroll() const { return open("Farm/CompanyPayroll.MDB"); }
  std::shared_ptr<qv::db::Database> h2a() const { return open("Farm/H2AHours.MDB"); }

  // Without h2aMode the third path is a null string. A test that saves or deletes H2A hours must
  // pass true.
  qv::payroll::PaycheckFiles files(bool h2aMode = false) const {
    return {qfile("Farm/CompanyDefault.MDB"), qfile("Farm/CompanyPayroll.MDB"),
            h2aMode ? qfile("Farm/H2AHours.MDB") : QString()};
  }

  // The net is 600 + 100 + 10 = 710 less 50 + 20 + 43.40 + 10.15 + 5 + 2 + 25 = 155.55, which
  // gives 554.45. TheYear is left unset here, and the tests expect 2024 back after a save.
  static qv::payroll::PaycheckRecord fullCheckRecord() {
    using namespace qv::payroll;
    using namespace qv::test::figures;
    PaycheckRecord r;
    r.Reference = 1005;
    r.Date = qv::basic::Date{2024, 3, 15, 0, 0, 0};
    r.PayrollPeriodEndDate = qv::basic::Date{2024, 3, 15, 0, 0, 0};
    r.CashAccount = QStringLiteral("Checking");
    r.CashEntity = PayFromCash;
    r.EmployeeID = 7;
    r.Withholding.PayCycle = 26;
    r.Withholding.HourlyRate = 15_r;
    r.Withholding.StateTaxTable = QStringLiteral("Iowa");
    r.Withholding.Local1Table = QStringLiteral("Ames");
    r.Withholding.Local2Table = QStringLiteral("School");
    r.PrintCheck = true;
    PayLine hourly;
    // A null reference, to show what an empty one becomes: the store gives it back as a single
    // space.
    hourly.Reference = QString();
    hourly.TypeOfPay = QStringLiteral("Hourly");
    hourly.LaborCode = QStringLiteral("Field");
    hourly.Rate = 15_r;
    hourly.Hours = 30_m;
    hourly.Amount = 450_m;
    hourly.Entity = QStringLiteral("Farm");
    hourly.Account = QStringLiteral("Labor Hired");
    hourly.Enterprise = QStringLiteral(" ");
    hourly.Group = QStringLiteral(" ");
    // These flags are copied into the lines made from this one below, so a line that should differ
    // has to reset them.
    hourly.ExcludeFederal = hourly.ExcludeState = hourly.ExcludeFICA = true;
    PayLine second = hourly;
    second.Reference = QStringLiteral("T-2");
    second.Hours = 10_m;
    second.Amount = 150_m;
    PayLine zero = hourly;  // a line with a rate and hours but no amount is not kept
    zero.Amount = 0_m;
    // The line without an amount stands between the two others on purpose: once it is dropped, the
    // last line must move up from number 3 to number 2.
    r.RegularPay = {hourly, zero, second};
    PayLine bonus = hourly;
    bonus.TypeOfPay = QStringLiteral("Bonus");
    bonus.Rate = 100_r;
    bonus.Hours = 0_m;
    // Paid by the unit, 1 x 100 = 100, so the hours copied from the hourly line are cleared.
    bonus.Units = 1_m;
    bonus.Amount = 100_m;
    bonus.Account = QStringLiteral("Bonus Paid");
    // Differs from the regular lines, so a flag mixed up between the two kinds of line shows after
    // a load.
    bonus.ExcludeFICA = false;
    r.OtherPay = {bonus};
    DeductionLine insurance;
    insurance.Deduction = QStringLiteral("Health");
    insurance.Units = 1_m;
    insurance.Amount = 25_m;
    insurance.Entity = QStringLiteral("Liabilities");
    insurance.Account = QStringLiteral("Insurance Payable");
    insurance.Enterprise = QStringLiteral(" ");
    insurance.Group = QStringLiteral(" ");
    // Explains the federal taxable figure below: 700 of pay less this 25 is 675, while the state
    // figure stays at 700.
    insurance.ExemptFederal = true;
    r.Deductions = {insurance};
    // The figures are typed in, not computed from the lines. A test that changes a line's amount
    // must change the figures to match, or the posting is out of balance and refused.
    PaycheckFigures& f = r.Figures;
    f.RegularEarnings = 600_m;
    f.OtherEarnings = 100_m;
    f.EICTotal = 10_m;
    f.FedTax = 50_m;
    f.StateTax = 20_m;
    f.FICA = 43.40_m;
    f.Medicare = 10.15_m;
    f.Local1 = 5_m;
    f.Local2 = 2_m;
    f.OtherDeductions = 25_m;
    f.FederalTaxable = 675_m;
    f.StateTaxable = 700_m;
    f.FICATaxable = 600_m;
    f.MedicareTaxable = 600_m;
    return r;
  }

  // Describes a first save. To save a stored check again, pass the loaded record and set NewCheck
  // to false afterwards.
  static qv::payroll::PaycheckSave newSave(const qv::payroll::PaycheckRecord& r, bool post) {
    qv::payroll::PaycheckSave s;
    s.Record = r;
    s.NewCheck = true;
    s.Post = post;
    s.Payee = {QStringLiteral("Juan Ortiz"), QStringLiteral("12 Elm St"), QStringLiteral(" "),
               QStringLiteral("Ames, IA 50010")};
    // The posted state tax line carries this as its group, not the table name "Iowa" of the
    // withholding.
    s.StateTaxGroup = QStringLiteral("IA");
    return s;
  }

  // The prompt keeps a pointer to the fixture, so the context must not outlive the test. Every
  // question is answered with Ok, and its text is added to told, which is shared by the contexts
  // of one test.
  qv::ledger::PostingContext context() {
    qv::ledger::PostingContext c;
    c.PayrollMode = true;
    c.Prompt = [this](const QString& text, qv::forms::Buttons, qv::forms::Icon, const QString&,
                      qv::forms::DefaultButton) {
      told << text;
      return qv::forms::Answer::Ok;
    };
    return c;
  }

  // The query must name its count N, since the value is read by that name.
  long count(qv::db::Database& db, const std::string& sql) {
    return static_cast<long>(db.openRecordset(sql)->field("N").toInt());
  }

  QStringList told;
};

// Has to be inline: more than one test source includes this header, and a plain definition would
// be linked twice. It is the public way to the protected fullCheckRecord.
inline qv::payroll::PaycheckRecord PaycheckFolder::fullCheck() { return fullCheckRecord(); }

}  // namespace qv::test
