#include <gtest/gtest.h>

#include "ledger/CheckDate.h"
#include "ledger/NumberWords.h"
#include "payroll/Figures.h"
#include "payroll/paychecks/PaycheckChecks.h"
#include "payroll/paychecks/PaycheckStoreFixture.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "support/FaultLoop.h"

namespace {

using namespace qv::test::figures;

using namespace qv::payroll;
using qv::db::Value;

class PaycheckPrintBatchTest : public qv::test::PaycheckFolder {
 protected:
  void SetUp() override {
    PaycheckFolder::SetUp();
    dir_.copyFromProgram("PChecksLaser2.rpt");
    dir_.copyFromProgram("PH2ChecksLaser2.rpt");
  }

  BatchCheckFiles batchFiles(bool h2aMode = false) const {
    return {qfile("Farm/CompanyDefault.MDB"), qfile("Farm/CompanyPayroll.MDB"),
            qfile("Farm/CompanyDefault2.MDB"), h2aMode ? qfile("Farm/H2AHours.MDB") : QString()};
  }
  // A posted check of an employee (or only stored, when post is false).
  PaycheckSaveResult check(long employee, double number, bool post = true, int day = 15,
                           bool h2a = false, qv::basic::Money hoursWorked = 3_m) {
    PaycheckStore store(files(h2a));
    auto r = fullCheck();
    r.EmployeeID = employee;
    r.Reference = number;
    r.Date = qv::basic::Date{2024, 3, day, 0, 0, 0};
    if (h2a) r.H2A = H2AHoursRow{hoursWorked, 5_m, true};
    auto s = newSave(r, post);
    s.Payee.Name = QStringLiteral("Worker %1").arg(employee);
    const auto saved = store.save(s, context());
    EXPECT_TRUE(saved.Done) << saved.Message.toStdString();
    return saved;
  }
  BatchCheckChoice choice(const char* first, const char* last) const {
    return {qv::basic::Date{2024, 3, 15, 0, 0, 0}, PayFromCash, QStringLiteral("Checking"),
            QString::fromLatin1(first), QString::fromLatin1(last)};
  }
  long rows(const std::string& file, const char* table) {
    return count(*open(file), std::string("SELECT Count(*) AS N FROM ") + table);
  }
};

TEST_F(PaycheckPrintBatchTest, RangesCompareAsNumbersAndOnlyPostedChecksPrint) {
  for (long e = 1; e <= 5; ++e) check(e, 997 + e);  // 998 .. 1002
  check(6, 1003, false);                            // stored, never posted
  auto p = payroll();
  EXPECT_EQ(BatchCheckNumbers(*p, PayFromCash, QStringLiteral("Checking"),
                              qv::basic::Date{2024, 3, 15, 0, 0, 0}),
            (QStringList{"998", "999", "1000", "1001", "1002", "1003"}));
  ASSERT_EQ(BatchCheckDates(*p).size(), 1u);
  EXPECT_EQ(BatchCheckAccounts(*p, PayFromCash), QStringList{QStringLiteral("Checking")});
  EXPECT_TRUE(BatchCheckAccounts(*p, PayFromLiabilities).isEmpty());

  const auto r = RunBatchChecks(batchFiles(), choice("998", "1003"));
  EXPECT_EQ(r.Checks, 5);
  EXPECT_TRUE(r.Skipped.empty());
  EXPECT_EQ(rows("Farm/CompanyDefault2.MDB", "RegularChecks"), 5);
  EXPECT_EQ(rows("Farm/CompanyPayroll.MDB", "PayrollChecks"), 5);
  EXPECT_EQ(RunBatchChecks(batchFiles(), choice("999", "1001")).Checks, 3);
  EXPECT_EQ(RunBatchChecks(batchFiles(), choice("1002", "998")).Checks, 0);
  EXPECT_EQ(rows("Farm/CompanyPayroll.MDB", "PayrollChecks"), 0);
}

// The batch's two work tables, over the settings and the H-2A copy's file, land together or
// not at all; so do the fields an older check table lacks.
TEST_F(PaycheckPrintBatchTest, TheBatchsWorkTablesLandWholeOrNotAtAll) {
  for (long e = 1; e <= 3; ++e) check(e, 999 + e, true, 15, true);
  auto settings = open("Farm/CompanyDefault2.MDB");
  auto hours = open("Farm/H2AHours.MDB");
  auto pay = payroll();
  // A first run gives the H-2A copy's check table the fields it lacks (whole, in a transaction
  // of its own, tested below); a later failure leaves that newer layout, which every reader
  // takes.
  RunBatchChecks(batchFiles(true), choice("1000", "1000"));
  EXPECT_GT(
      qv::test::runFaultLoop(
          {settings.get(), hours.get(), pay.get()},
          [&] { EXPECT_EQ(RunBatchChecks(batchFiles(true), choice("1000", "1002")).Checks, 3); }),
      10);
  EXPECT_EQ(rows("Farm/CompanyDefault2.MDB", "RegularChecks"), 3);
  pay->execute("Drop Table PayrollChecks");
  pay->execute("Create Table PayrollChecks (Name TEXT(50), Address1 TEXT(50))");
  EXPECT_GT(qv::test::runFaultLoop({pay.get()}, [&] { AddPayrollChecksFields(*pay); }), 4);
  EXPECT_TRUE(pay->hasField("PayrollChecks", "AmountWords"));
}

TEST_F(PaycheckPrintBatchTest, TheStubCarriesTheYearToDateOfTheBatchDate) {
  check(1, 990, true, 1);  // earlier this year
  check(1, 1000, true, 15);
  check(1, 1010, true, 29);  // after the batch date: not counted
  RunBatchChecks(batchFiles(), choice("1000", "1000"));
  auto stub = payroll()->openRecordset("SELECT * FROM PayrollChecks");
  ASSERT_FALSE(stub->EOF());
  EXPECT_DOUBLE_EQ(stub->field("RegularPay").toDouble(), 600);
  EXPECT_DOUBLE_EQ(stub->field("RegularPayYTD").toDouble(), 1200);
  EXPECT_DOUBLE_EQ(stub->field("FedTaxYTD").toDouble(), 100);
  EXPECT_DOUBLE_EQ(stub->field("Amount").toDouble(), 554.45);
  EXPECT_EQ(stub->field("Reference").toString(), "1000");
  EXPECT_EQ(stub->field("Name").toString(), "Worker 1");
  EXPECT_EQ(stub->field("Address1").toString(), "12 Elm St");
  EXPECT_EQ(stub->field("State").toString(), "Iowa");
  auto face = open("Farm/CompanyDefault2.MDB")->openRecordset("SELECT * FROM RegularChecks");
  EXPECT_EQ(face->field("Group").toString(), "Checking");
  EXPECT_EQ(face->field("address1").toString(), "12 Elm St");
}

TEST_F(PaycheckPrintBatchTest, ASecondCheckOfAnEmployeeIsLeftOutAndTheBatchGoesOn) {
  check(1, 1000);
  check(2, 1001);
  check(1, 1002);  // the same employee again
  check(3, 1003);
  const auto r = RunBatchChecks(batchFiles(), choice("1000", "1003"));
  EXPECT_EQ(r.Checks, 3);
  ASSERT_EQ(r.Skipped.size(), 1u);
  EXPECT_EQ(r.Skipped[0].Reference, QStringLiteral("1002"));
  EXPECT_TRUE(BatchSkippedMessage(r.Skipped).startsWith(
      QStringLiteral("There is a second check for Worker 1.\rIt is Check "
                     "Number 1002.")));
  // The two work tables stay in step: one face per stub.
  EXPECT_EQ(rows("Farm/CompanyDefault2.MDB", "RegularChecks"), 3);
  EXPECT_EQ(rows("Farm/CompanyPayroll.MDB", "PayrollChecks"), 3);
}

TEST_F(PaycheckPrintBatchTest, TheRunMarksNothingInTheBooks) {
  check(1, 1000);
  auto b = books();
  b->execute("UPDATE Details SET UseMe = True");
  b->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Amount, Entity, Account, "
      "[Group], UseMe) VALUES (900, 'Purchases', #3/1/2024#, ' 55 ', 10, 'Cash', 'Cash', "
      "'Checking', True)");
  RunBatchChecks(batchFiles(), choice("1000", "1000"));
  EXPECT_EQ(count(*b, "SELECT Count(*) AS N FROM Details WHERE UseMe = True"), 2);
  EXPECT_EQ(b->openRecordset("SELECT Reference FROM Details WHERE [Transaction] = 900")
                ->field("Reference")
                .toString(),
            " 55 ");
}

TEST_F(PaycheckPrintBatchTest, H2AHoursAndRatesGoToTheH2ACopy) {
  check(1, 1000, true, 15, true);
  const auto r = RunBatchChecks(batchFiles(true), choice("1000", "1000"));
  EXPECT_EQ(r.Template, QStringLiteral("PH2ChecksLaser2.rpt"));
  EXPECT_EQ(r.DataFile, qfile("Farm/H2AHours.MDB"));
  EXPECT_EQ(rows("Farm/CompanyPayroll.MDB", "PayrollChecks"), 0);
  auto stub = h2a()->openRecordset("SELECT * FROM PayrollChecks");
  ASSERT_FALSE(stub->EOF());
  EXPECT_DOUBLE_EQ(stub->field("H2Hours").toDouble(), 3);
  EXPECT_DOUBLE_EQ(stub->field("H2HoursOffered").toDouble(), 5);
  EXPECT_DOUBLE_EQ(stub->field("H2HoursYTD").toDouble(), 40);  // the pay lines' hours
  EXPECT_DOUBLE_EQ(stub->field("H2HoursOfferedYTD").toDouble(), 42);
  // (600 + 100) / 3 hours worked, to the cent; the year's 700 / 40 hours.
  EXPECT_DOUBLE_EQ(stub->field("RatePerHour").toDouble(), 233.33);
  EXPECT_DOUBLE_EQ(stub->field("RegularHours").toDouble(), 17.5);
}

// 700.00 over 8.96 hours is 78.125 to the tenth of a cent: the half cent goes up.
TEST_F(PaycheckPrintBatchTest, TheRatePerHourRoundsHalfACentUp) {
  check(1, 1000, true, 15, true, 8.96_m);
  RunBatchChecks(batchFiles(true), choice("1000", "1000"));
  auto stub = h2a()->openRecordset("SELECT * FROM PayrollChecks");
  ASSERT_FALSE(stub->EOF());
  EXPECT_EQ(stub->field("RatePerHour").toMoney(), 78.13_m);
}

// The H-2A hours are read to the hundredth, as the check keeps them, and added exactly: a row
// stored with part of a hundredth gives the stub the hours the check shows, and the rate per
// hour is the pay over those hours.
TEST_F(PaycheckPrintBatchTest, TheH2AHoursAreReadToTheHundredthAndAddedExactly) {
  check(1, 990, true, 1, true);
  check(1, 995, true, 8, true);
  const auto saved = check(1, 1000, true, 15, true);
  h2a()->execute("UPDATE H2Final SET HoursWorked = 0.125 WHERE Sequence = ?",
                 {Value(saved.Sequence)});
  RunBatchChecks(batchFiles(true), choice("1000", "1000"));
  auto stub = h2a()->openRecordset("SELECT * FROM PayrollChecks");
  ASSERT_FALSE(stub->EOF());
  EXPECT_EQ(stub->field("H2Hours").toDouble(), 0.13);
  EXPECT_EQ(stub->field("H2HoursYTD").toDouble(), 120);
  // The pay lines' 120 hours with the 15 offered less the 6.13 worked.
  EXPECT_EQ(stub->field("H2HoursOfferedYTD").toDouble(), 128.87);
  EXPECT_EQ(stub->field("RatePerHour").toMoney(), 5384.62_m);  // 700 / 0.13
}

TEST_F(PaycheckPrintBatchTest, TheLaserTemplatePrintsOneCheckAPage) {
  for (long e = 1; e <= 3; ++e) check(e, 999 + e);
  const auto r = RunBatchChecks(batchFiles(), choice("1000", "1002"));
  qv::report::KeepingReportSink sink;
  qv::report::ReportControl control;
  control.setReportFileName(qv::files::ProgramFolder::path() + QStringLiteral("/") + r.Template);
  control.setDataFiles(0, r.DataFile);
  control.PrintReport();
  const auto& report = sink.lastReport();
  EXPECT_EQ(report.pageCount(), 3);
  const QString text = qv::report::renderText(report);
  // The amount in words as the single check writes it: one rule for both.
  qv::ledger::NumberWords words;
  words.LoadNumberWords();
  ASSERT_EQ(words.AmountInWords(554.45), QStringLiteral("FIVE HUNDRED FIFTY FOUR AND 45/100"));
  EXPECT_EQ(text.count(QStringLiteral("FIVE HUNDRED FIFTY FOUR AND 45/100")), 6);
  EXPECT_FALSE(text.contains(QStringLiteral("FIFTY-FOUR")));
  EXPECT_TRUE(text.contains(QStringLiteral("Net Check")));
  EXPECT_TRUE(text.contains(QStringLiteral("1 - Worker 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Check Number  1002")));
  // The date as every check prints it, on both faces and on the stub: one rule for both.
  const QString date = qv::ledger::CheckDateText(qv::basic::Date{2024, 3, 15, 0, 0, 0});
  ASSERT_EQ(date, QStringLiteral("03, 15, 2024"));
  EXPECT_EQ(text.count(date), 9);
  EXPECT_TRUE(text.contains(QStringLiteral("Check Date  ") + date));
  EXPECT_FALSE(text.contains(QStringLiteral("03/15/2024")));
  auto h2aText = [&] {
    check(9, 1100, true, 16, true);
    BatchCheckChoice c = choice("1100", "1100");
    c.Date = qv::basic::Date{2024, 3, 16, 0, 0, 0};
    const auto h = RunBatchChecks(batchFiles(true), c);
    control.setReportFileName(qv::files::ProgramFolder::path() + QStringLiteral("/") + h.Template);
    control.setDataFiles(0, h.DataFile);
    control.PrintReport();
    return qv::report::renderText(sink.lastReport());
  }();
  EXPECT_TRUE(h2aText.contains(QStringLiteral("Hours Offered")));
  EXPECT_TRUE(h2aText.contains(
      qv::ledger::CheckDateText(qv::basic::Date{2024, 3, 16, 0, 0, 0})));
  EXPECT_TRUE(h2aText.contains(QStringLiteral("FIVE HUNDRED FIFTY FOUR AND 45/100")));
}

}  // namespace
