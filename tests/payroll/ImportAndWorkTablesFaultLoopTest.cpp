// The time-sheet import, the batch sheets' removal and the payroll reports' work tables, run
// with their 1st, 2nd, 3rd ... database step failing: each failure leaves every file it writes
// as it was, and the run that goes through writes all.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "payroll/Figures.h"
#include "payroll/batch/ImportLine.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/batch/TimeSheetImport.h"
#include "payroll/reports/EmployeeTimeSheetReport.h"
#include "payroll/reports/HoursUnitsReports.h"
#include "payroll/reports/PayrollDetailFixture.h"
#include "payroll/reports/Split94.h"
#include "payroll/reports/Split94Final.h"
#include "payroll/reports/TaxLiabilityReport.h"
#include "payroll/reports/W2Forms.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::payroll::test {
namespace {

using namespace qv::test::figures;
using qv::basic::Date;

const Date kCheckDate{2008, 3, 14};

// Two employees with stored checks of 2008 (one of them in H-2A hours), labor codes of both
// 941 and 943 classes, an employer, a withholding movement in the books, and batch sheets.
class ImportAndWorkTablesFaultLoop : public qv::test::PayrollDetailFixture {
 protected:
  void SetUp() override {
    PayrollDetailFixture::SetUp();
    employee(1, "Ann", "Bell");
    employee(2, "Bob", "O'Neil", true, "987-65-4321");
    employer("Bell's Farm");
    payroll_->execute("Update Employees Set HourlyRate = 10 where ID = 1");
    for (const char* code : {"'Corn', False, True", "'Office', True, False"})
      payroll_->execute(
          std::string("Insert Into LaborCodes (LaborCode, C941, C943, typeofpay, PmtType, Entity, "
                      "Account, Enterprise, [Group]) Values (") +
          code + ", 'Regular Labor Code', 'Hourly', 'Farm', 'Labor', ' ', ' ')");
    check101();
    payLine(1, 1, "Corn", 20, 0, 10, 200, 2008, false, "TS1");
    payLine(1, 2, "Office", 20, 0, 10, 200, 2008, false, "TS2");
    deduction(1, 1, "Insurance", 15, 2008);
    check102(5);
    payLine(2, 1, "Corn", 30, 0, 10, 300, 2008, false, "TS1");
    open("Farm/H2AHours.MDB")
        ->execute(
            "Insert Into H2Final (Sequence, HoursWorked, H2Hours, TheYear, EmployeeID) Values (1, "
            "40, 45, 2008, 1)");
    open("Farm/CompanyDefault.MDB")
        ->execute(
            "Insert Into Records ([Transaction], Line, [Date], Entity, Account, Enterprise, "
            "[Group], AmountAdjustment) Values (1, 1, #3/14/2008#, 'Liabilities', 'Fed W/H "
            "Payable', ' ', ' ', 40)");
    for (long long n = 1; n <= 2; ++n) {
      BatchSheet s;
      s.employeeId = n;
      s.date = n == 1 ? kCheckDate : Date{2008, 4, 1};
      s.sequence = n;
      BatchPayLine l;
      l.LaborCode = QStringLiteral("Corn");
      l.Hours = 8_m;
      l.Amount = 80_m;
      s.regular = {l};
      batch().save(s, BatchH2AHours{8_m, 9_m, false});
    }
    exceptions_ = TimeSheetImport::EnsureExceptionsDatabase(qfile("Farm"));
    QFile file(qfile("Farm/hours.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((qv::test::importLine({{19, "UnitCode"}}) + QStringLiteral("\r\n") +
                qv::test::importLine({{1, "A"}, {2, "1"}, {4, "r1"}, {15, "8"}, {26, "Corn"}}) +
                QStringLiteral("\r\n") +
                qv::test::importLine({{1, "A"}, {2, "99"}, {4, "r2"}, {15, "8"}, {26, "Corn"}}) +
                QStringLiteral("\r\n"))
                   .toLatin1());
  }
  TimeSheetBatchStore batch() const {
    return TimeSheetBatchStore(qfile("Farm/CompanyTimeSheet.MDB"), qfile("Farm/H2AHours.MDB"));
  }
  TimeSheetImport import() const {
    return TimeSheetImport(payrollPath(), qfile("Farm/CompanyTimeSheet.MDB"), exceptions_,
                           qfile("Farm/H2AHours.MDB"));
  }
  long count(const std::string& file, const std::string& sql) {
    return static_cast<long>(open(file)->openRecordset(sql)->field(0).toInt());
  }
  void runAll(const std::vector<Save>& saves) {
    for (const Save& save : saves) {
      SCOPED_TRACE(save.what);
      EXPECT_GE(runFaultLoopOn(save.files, save.run), 2);
    }
  }
  QString exceptions_;
};

TEST_F(ImportAndWorkTablesFaultLoop, TheImportAndTheBatchSheetsAreWholeOrNotAtAll) {
  const std::string work = "Farm/QvImportExceptions.MDB";
  const std::string sheets = "Farm/CompanyTimeSheet.MDB";
  const std::string hours = "Farm/H2AHours.MDB";
  runAll({
      {"the files imported",
       {work},
       [&] {
         const auto r = import().Import(qfile("Farm/hours.txt"), QString(), kCheckDate);
         EXPECT_EQ(r.staged, 1);
         EXPECT_EQ(r.rejected.size(), 1u);
       }},
      {"the staged sheets added to the batch",
       {work, sheets, hours},
       [&] { import().Finalize(false, kCheckDate); }},
      {"the staged sheets replacing the date's sheets",
       {work, sheets, hours},
       [&] { import().Finalize(true, kCheckDate); }},
      {"the date's sheets deleted", {sheets, hours}, [&] { import().DeleteSheets(kCheckDate); }},
      {"a sheet removed with its H-2A hours", {sheets, hours}, [&] { batch().remove(2); }},
  });
  EXPECT_EQ(count(sheets, "Select Count(*) from TimeSheets"), 0);
  EXPECT_EQ(count(hours, "Select Count(*) from H2Prelim"), 0);
  EXPECT_EQ(count(work, "Select Count(*) from FailedRecords"), 1);
  // The list of the dates used, over an older text of it.
  open(sheets)->replaceQueryDef("DatesUsed", "Select [Date] from TimeSheets");
  runAll({{"the list of the dates used", {sheets}, [&] { batch().RecreateDatesUsed(); }}});
  // What is left is removed whole too.
  batch().save(BatchSheet{1, kCheckDate, 5, {}, {}, {}}, BatchH2AHours{1_m, 1_m, false});
  runAll({{"every sheet deleted", {sheets, hours}, [&] { import().DeleteSheets(std::nullopt); }}});
  EXPECT_EQ(count(hours, "Select Count(*) from H2Prelim"), 0);
}

TEST_F(ImportAndWorkTablesFaultLoop, TheReportWorkTablesAreWholeOrNotAtAll) {
  const std::string pay = "Farm/CompanyPayroll.MDB";
  const std::string books = "Farm/CompanyDefault.MDB";
  const std::string hours = "Farm/H2AHours.MDB";
  const std::string report = "Farm/H2EmployeePayReport.MDB";
  TimeSheetChoice checks;
  checks.startCheck = QStringLiteral("101");
  checks.endCheck = QStringLiteral("102");
  const QString timeSheetSql = EmployeeTimeSheetReport::queryText(checks).sql;
  payroll_->replaceQueryDef(EmployeeTimeSheetReport::Query, timeSheetSql.toStdString());
  payroll_->replaceQueryDef(
      HoursUnitsReports::Query,
      HoursUnitsReports::queryText(Date{2008, 1, 1}, Date{2008, 12, 31}, QString()).toStdString());
  runAll({
      {"the split tables renewed", {pay}, [&] { RenewSplitWorkTables(*payroll_); }},
      {"the split by pay line and by check", {pay}, [&] { FillSplit94(*payroll_, 2008); }},
      {"the W-2 name fields", {pay}, [&] { AddW2PrintNameFields(*payroll_); }},
      {"the W-2 forms",
       {pay},
       [&] {
         EXPECT_EQ(FillW2PrintReport(*payroll_, W2Choice{2008, {}, {}}).forms, 2);
       }},
      {"the tax liabilities",
       {pay, books},
       [&] { EXPECT_EQ(BuildTaxLiabilities(*open(books), *payroll_, 2008), 1); }},
      {"the hours and units",
       {pay},
       [&] { EXPECT_EQ(HoursUnitsReports::extract(*payroll_, 2008), 3); }},
      {"the hours offered",
       {pay, hours},
       [&] { HoursUnitsReports::fillHoursOffered(*payroll_, *open(hours)); }},
      {"the time sheets' lines",
       {pay},
       [&] { EmployeeTimeSheetReport::FillCheckDetailLines(*payroll_); }},
      {"the time sheets' H-2A copy",
       {pay, hours, report},
       [&] {
         EmployeeTimeSheetReport::copyToH2A(*payroll_, *open(hours), *open(report), timeSheetSql);
       }},
      {"the batch's hours and units",
       {"Farm/CompanyTimeSheet.MDB", hours},
       [&] { EXPECT_EQ(batch().buildHoursAndUnits(kCheckDate, payrollPath()), 1); }},
  });
  EXPECT_EQ(count(pay, "Select Count(*) from Split94"), 3);
  EXPECT_EQ(count(pay, "Select Count(*) from Split94Final"), 2);
  EXPECT_EQ(count(pay, "Select Count(*) from ImportedTaxLiabilities"), 1);
  EXPECT_EQ(count(hours, "Select Count(*) from HoursAndUnitsFinal"), 3);
  EXPECT_EQ(count(report, "Select Count(*) from PayRecord"), 2);
}

}  // namespace
}  // namespace qv::payroll::test
