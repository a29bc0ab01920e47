// The checks before a batch posting: what the sheets and employees name must still exist, and
// the screen's choices must be made.

#include "payroll/batch/BatchPostingChecks.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "platform/db/Recordset.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::BatchDeductionLine;
using qv::payroll::BatchPayLine;
using qv::payroll::BatchPostingChecks;
using qv::payroll::BatchSheet;
using qv::payroll::TimeSheetBatchStore;

class BatchPostingChecksTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    addEmployee(7, "Ann Lee", " ");
    auto p = open("Farm/CompanyPayroll.MDB");
    p->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, PmtType) Values ('Hand', "
        "'Regular Labor Code', 'Hourly')");
    p->execute("Insert Into DefaultDeductions (DeductionName) Values ('Dues')");
    auto books = open("Farm/CompanyDefault.MDB");
    books->execute("Insert Into Accounts (Entity, Account) Values ('Farm', 'Labor')");
    books->execute("Insert Into Accounts (Entity, Account) Values ('Liabilities', 'Dues')");
    books->execute(
        "Insert Into [Group] (Entity, Account, [Group]) Values ('Cash', 'Cash', 'Bank')");
    books->execute(
        "Insert Into [Group] (Entity, Account, [Group]) Values ('Cash', 'Cash', "
        "'Undistributed Cash')");
    books->execute(
        "Insert Into [Group] (Entity, Account, [Group]) Values ('Liabilities', "
        "'Principle Payable - ST', 'Loan')");
  }
  BatchPostingChecks checks() const {
    return BatchPostingChecks({qfile("Farm/CompanyDefault.MDB"), qfile("Farm/CompanyPayroll.MDB"),
                               qfile("QvTaxDescriptions.MDB"), qfile("Farm/CompanyTimeSheet.MDB")});
  }
  void sheet(long long employee, const char* code, const char* entity, const char* deduction) {
    TimeSheetBatchStore store(qfile("Farm/CompanyTimeSheet.MDB"));
    BatchSheet s;
    s.employeeId = employee;
    s.date = Date{2025, 1, 15};
    s.sequence = store.nextSequence();
    BatchPayLine l;
    l.LaborCode = QString::fromLatin1(code);
    l.Entity = QString::fromLatin1(entity);
    l.Account = QStringLiteral("Labor");
    l.Amount = 10_m;
    s.regular = {l};
    BatchDeductionLine d;
    d.Deduction = QString::fromLatin1(deduction);
    d.Entity = QStringLiteral("Liabilities");
    d.Account = QStringLiteral("Dues");
    d.Amount = 1_m;
    s.deductions = {d};
    store.save(s);
  }
  static BatchPostingChecks::Choices chosen() {
    return {QStringLiteral("1/15/2025"), QStringLiteral("Cash"), QStringLiteral("Bank"),
            QStringLiteral("01, 31, 2025")};
  }
};

TEST_F(BatchPostingChecksTest, SoundSheetsAndChoicesPass) {
  sheet(7, "Hand", "Farm", "Dues");
  QStringList banners;
  EXPECT_EQ(checks().run(chosen(), [&](const QString& b) { banners << b; }), QStringList());
  EXPECT_EQ(banners.first(), QStringLiteral("Checking Employee ID"));
  EXPECT_EQ(banners.last(), QString());
}

TEST_F(BatchPostingChecksTest, EachFailingCheckGivesItsMessageInCheckOrder) {
  sheet(7, "Hand", "Farm", "Dues");
  sheet(9, "Gone", "Nowhere", "Lost");
  auto c = chosen();
  c.date.clear();
  c.periodEnd = QStringLiteral("soon");
  const QStringList m = checks().run(c);
  ASSERT_EQ(m.size(), 6);
  EXPECT_TRUE(m[0].startsWith("Employee 9 no longer is in the Employee File."));
  EXPECT_TRUE(m[1].startsWith("Labor Code Gone no longer is in the Labor Code list."));
  EXPECT_TRUE(m[2].startsWith("Deduction Code Lost no longer"));
  EXPECT_EQ(m[3],
            "Entity Nowhere and Account Labor no longer is in the Accounting System.  You "
            "will have add the Entity again or chande the Account in Labor Codes before you "
            "can update.  The update is aborted.");
  EXPECT_EQ(m[4], "You must select a date before you can update");
  EXPECT_EQ(m[5],
            "You must enter the date for the end of the payroll period before you can update");
}

TEST_F(BatchPostingChecksTest, BlankTaxTableNamesAreRewrittenAndMissingTablesStopTheUpdate) {
  auto p = open("Farm/CompanyPayroll.MDB");
  p->execute(
      "Update Employees Set StateTaxTable = ' Blank', Local2TaxTable = 'Blank' where ID = 7");
  EXPECT_TRUE(checks().CheckEmployeeTaxTables().isEmpty());
  auto rs = p->openRecordset("Select StateTaxTable, Local2TaxTable from Employees where ID = 7");
  EXPECT_EQ(rs->field("StateTaxTable").toString(), " ");
  EXPECT_EQ(rs->field("Local2TaxTable").toString(), " ");
  // An employee without a sheet still counts.
  p->execute("Update Employees Set Local1TaxTable = 'Atlantis City' where ID = 7");
  const QStringList m = checks().CheckEmployeeTaxTables();
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0],
            "Tax Table Atlantis City no longer is in the Tax Table list.  You will have to "
            "enter the tax table again before you can update.  The update is aborted.");
}

TEST_F(BatchPostingChecksTest, SelectionsAreTestedApartAndPayFromGroupsFollowTheType) {
  EXPECT_EQ(BatchPostingChecks::CheckPostingSelections({}).size(), 3);
  const QStringList cash =
      BatchPostingChecks::PayFromGroups(qfile("Farm/CompanyDefault.MDB"), "Cash");
  EXPECT_TRUE(cash.contains("Bank"));
  EXPECT_FALSE(cash.contains("Undistributed Cash"));
  EXPECT_EQ(BatchPostingChecks::PayFromGroups(qfile("Farm/CompanyDefault.MDB"), "Liabilities"),
            (QStringList{"Loan"}));
  EXPECT_TRUE(BatchPostingChecks::CheckPayPeriodEnd(chosen()).isEmpty());
}

}  // namespace
