// The payroll menu's start-up steps on a company without payroll databases and on one whose
// databases have the old layouts.

#include "payroll/setup/PayrollStartUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "payroll/PayrollFolder.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "support/FaultLoop.h"

namespace {

using qv::db::Database;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;
using qv::payroll::PayrollPaths;
using qv::payroll::PayrollStartUp;

// Runs the payroll start-up steps against real database files in a test folder and checks what
// they leave behind. Most tests bring a company into a given state, by copying templates, building
// an old layout or removing tables, then call one or more steps and query the files again. The
// steps share no object: they find their work through PayrollPaths or a file name, so the files
// carry all state from one step to the next. Several tests repeat a step to show that finished
// work is left alone, and others make database steps fail to show that nothing half done remains.
class PayrollStartUpTest : public qv::test::PayrollFolder {};

FieldInfo field(const char* name, FieldType type, int size = 50) {
  FieldInfo f;
  f.name = name;
  f.type = type;
  f.size = size;
  return f;
}

// A payroll database as older versions shipped it: no DOB or DOH, no pay-period dates.
void makeOldPayroll(const std::string& path) {
  // DOH is left out of Employees and the period dates out of PayRecord, so their presence later
  // proves that the upgrade steps added them.
  auto db = Database::create(path);
  db->createTable("Employees", {field("ID", FieldType::Long), field("FirstLast", FieldType::Text),
                                field("SSN", FieldType::Text, 20), field("DOB", FieldType::Date)});
  db->createTable("PayRecord",
                  {field("Sequence", FieldType::Long), field("Date", FieldType::Date)});
  db->createTable("RegularPay",
                  {field("Sequence", FieldType::Long), field("Reference", FieldType::Text, 30),
                   field("LineNum", FieldType::Long), field("Hours", FieldType::Double),
                   field("TheYear", FieldType::Long), field("ID", FieldType::Long)});
  // Date is a reserved word in Access SQL, hence the brackets around the field name.
  db->execute("Insert Into PayRecord (Sequence, [Date]) Values (1, #3/15/2019#)");
  db->execute("Insert Into Employees (ID, FirstLast, SSN) Values (7, 'Ann', ' 123-45-6789')");
  // The doubled quote is SQL's way to write one apostrophe, so the stored text is two blanks, an
  // apostrophe and the number. Cleaned, it is 123-45-67890, one digit more than a Social Security
  // Number has.
  db->execute("Insert Into Employees (ID, FirstLast, SSN) Values (8, 'Bob', '  ''123-45-67890')");
  // A lone blank stands for a number not given: it must survive the cleaning and raise no message.
  db->execute("Insert Into Employees (ID, FirstLast, SSN) Values (9, 'Cy', ' ')");
  db->execute("Insert Into RegularPay (Sequence, Reference, LineNum) Values (1, '  ''A1', 1)");
}

TEST_F(PayrollStartUpTest, NewCompanyGetsTheTemplatesAndTheLaterStepsWorkOnTheCopies) {
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  EXPECT_TRUE(PayrollStartUp::ProvisionPayrollDatabases(paths).isEmpty());
  // Runs after the copying, since it works on the payroll database that the step before has just
  // put in place.
  PayrollStartUp::UpgradePayRecordPeriodDates(paths.payrollDb);
  EXPECT_TRUE(exists("Farm/CompanyPayroll.MDB"));
  EXPECT_TRUE(exists("Farm/CompanyTimeSheet.MDB"));
  EXPECT_TRUE(open("Farm/CompanyPayroll.MDB")->hasField("Employees", "DOH"));
  // H-2A databases only come with the H-2A steps.
  EXPECT_FALSE(exists("Farm/H2AHours.MDB"));
  EXPECT_FALSE(exists("Farm/H2EmployeePayReport.MDB"));
}

TEST_F(PayrollStartUpTest, AFileUnderAnotherCaseCountsAsPresent) {
  // The file must exist before PayrollPaths::of is called, because the paths take over the
  // spelling found in the folder.
  makeOldPayroll(file("Farm/companypayroll.mdb"));
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  EXPECT_TRUE(paths.payrollDb.endsWith(QStringLiteral("companypayroll.mdb")));
  PayrollStartUp::ProvisionPayrollDatabases(paths);
  // No second database may appear under the usual spelling; the DOH field below shows that the
  // upgrade went into the existing file.
  EXPECT_FALSE(exists("Farm/CompanyPayroll.MDB"));
  EXPECT_TRUE(Database::open(file("Farm/companypayroll.mdb"))->hasField("Employees", "DOH"));
}

TEST_F(PayrollStartUpTest, OldLayoutsGetTheirFieldsFilledAndTextsCleaned) {
  makeOldPayroll(file("Farm/CompanyPayroll.MDB"));
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  const QStringList messages = PayrollStartUp::ProvisionPayrollDatabases(paths);
  PayrollStartUp::UpgradePayRecordPeriodDates(paths.payrollDb);
  // Only the too-long number is reported, once; the plain number form puts two blanks after
  // "Employee".
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0],
            QStringLiteral("Employee  8 does not have a valid Social Security Number.  You "
                           "willhave to go to Employee Setup and make corrections."));
  auto db = open("Farm/CompanyPayroll.MDB");
  EXPECT_TRUE(db->hasField("Employees", "DOH"));
  // Sorted by ID, the rows come as 7, 8 and 9: a number to trim, one too long and a blank one.
  auto emp = db->openRecordset("Select ID, SSN from Employees Order By ID");
  EXPECT_EQ(emp->field("SSN").toString(), "123-45-6789");
  emp->MoveNext();
  EXPECT_EQ(emp->field("SSN").toString(), "123-45-67890");  // stored cleaned all the same
  emp->MoveNext();
  EXPECT_EQ(emp->field("SSN").toString(), " ");
  auto pay = db->openRecordset("Select * from PayRecord");
  // The old layout has only the check date, so both new fields take it: 3/15/2019 gives 2019-03-15
  // twice.
  EXPECT_EQ(pay->field("PayrollPeriodBeginDate").toString(), "2019-03-15");
  EXPECT_EQ(pay->field("PayrollPeriodEndDate").toString(), "2019-03-15");
  EXPECT_EQ(db->openRecordset("Select Reference from RegularPay")->field("Reference").toString(),
            "A1");
  // A second load changes nothing and tells nothing.
  EXPECT_TRUE(PayrollStartUp::ProvisionPayrollDatabases(PayrollPaths::of("Farm")).isEmpty());
}

TEST_F(PayrollStartUpTest, EmptyPeriodDatesAreFilledFromTheCheckDateAndTheBeginDate) {
  provideCompanyPayroll();
  auto db = open("Farm/CompanyPayroll.MDB");
  // The first check has neither period date. Its begin date comes from the check date, and its end
  // date then equals that.
  db->execute("Insert Into PayRecord (Sequence, [Date]) Values (1, #1/10/2019#)");
  // The second check already has a begin date that differs from its check date, which shows where
  // the end date comes from: it must be 1/7, not 1/17.
  db->execute(
      "Insert Into PayRecord (Sequence, [Date], PayrollPeriodBeginDate) Values (2, #1/17/2019#, "
      "#1/7/2019#)");
  PayrollStartUp::UpgradePayRecordPeriodDates(qfile("Farm/CompanyPayroll.MDB"));
  auto rs = db->openRecordset("Select * from PayRecord Order By Sequence");
  EXPECT_EQ(rs->field("PayrollPeriodBeginDate").toString(), "2019-01-10");
  EXPECT_EQ(rs->field("PayrollPeriodEndDate").toString(), "2019-01-10");
  rs->MoveNext();
  EXPECT_EQ(rs->field("PayrollPeriodEndDate").toString(), "2019-01-07");
}

TEST_F(PayrollStartUpTest, TaxDescriptionsDateIsAddedAndFilledWhole) {
  auto db = open("QvTaxDescriptions.MDB");
  // Rebuilds Descriptions without its Date field: the names are set aside in a second table, the
  // table is dropped and made again with TableName alone, and the names are put back.
  db->execute("Create Table OldDescriptions (TableName Text(255))");
  db->execute("Insert Into OldDescriptions Select TableName From Descriptions");
  db->deleteTable("Descriptions");
  db->execute("Create Table Descriptions (TableName Text(255))");
  db->execute("Insert Into Descriptions Select TableName From OldDescriptions");
  // A failure at any step leaves the table without the field (no field without its dates).
  qv::test::runFaultLoop(
      {db.get()}, [&] { PayrollStartUp::UpgradeTaxDescriptions(qfile("QvTaxDescriptions.MDB")); });
  ASSERT_TRUE(db->hasField("Descriptions", "Date"));
  auto rs = db->openRecordset("Select Count(*) As N from Descriptions where [Date] = #1/1/2001#");
  // Counting by the date proves that the rows were filled, not merely that the field was added.
  EXPECT_EQ(rs->field("N").toInt(), 12);
  // A table written since keeps its own date at the next load.
  db->execute("Insert Into Descriptions (TableName, [Date]) Values ('Ohio', #2/1/2019#)");
  // The field exists by now, so this call must not fill again; otherwise the Ohio date would turn
  // into 1/1/2001.
  PayrollStartUp::UpgradeTaxDescriptions(qfile("QvTaxDescriptions.MDB"));
  EXPECT_EQ(db->openRecordset("Select [Date] from Descriptions where TableName = 'Ohio'")
                ->field("Date")
                .toString(),
            "2019-02-01");
}

// A tax database made before the additional Medicare table was shipped gets the newest
// shipped version at the next load: Publication 15 (2019), 0.9 % over 200,000.00 of the year.
TEST_F(PayrollStartUpTest, AnOlderTaxDatabaseGetsTheAdditionalMedicareTableWhole) {
  auto db = open("QvTaxDescriptions.MDB");
  db->execute("Delete From Descriptions Where TableName = 'Additional Medicare'");
  // Both the header row and its levels go, so the step has to bring back the two parts together.
  db->execute("Delete From Brackets Where TableName = 'Additional Medicare'");
  qv::test::runFaultLoop({db.get()}, [&] {
    PayrollStartUp::AddAdditionalMedicareTable(qfile("QvTaxDescriptions.MDB"));
  });
  auto header =
      db->openRecordset("Select * from Descriptions where TableName = 'Additional Medicare'");
  ASSERT_FALSE(header->EOF());
  EXPECT_EQ(header->field("TypeofTax").toString(), "Medicare");
  EXPECT_EQ(header->field("TaxAccount").toString(), "Medicare W/H Payable");
  EXPECT_EQ(header->field("Date").toString().substr(0, 10), "2019-01-01");
  auto levels = db->openRecordset(
      "Select * from Brackets where TableName = 'Additional Medicare' Order By BracketNumber");
  ASSERT_FALSE(levels->EOF());
  // The first level carries the whole rule: the rate is held as a percentage, 0.9 and not 0.009,
  // and applies to the excess over the same 200,000 at which the level starts.
  EXPECT_EQ(levels->field("Over").toDouble(), 200000.0);
  EXPECT_EQ(levels->field("TaxRate").toDouble(), 0.9);
  EXPECT_EQ(levels->field("OfExcessOver").toDouble(), 200000.0);
  EXPECT_EQ(db->openRecordset("Select Count(*) As N from Brackets where TableName = 'Additional "
                              "Medicare'")
                ->field("N")
                .toInt(),
            12);
  // A table already there, the user's own figures included, is left as it is.
  db->execute(
      "Update Brackets Set TaxRate = 1.1 Where TableName = 'Additional Medicare' And "
      "BracketNumber = 1");
  // False means that nothing was added. The changed rate of 1.1 on the first level must still be
  // there afterwards.
  EXPECT_FALSE(PayrollStartUp::AddAdditionalMedicareTable(qfile("QvTaxDescriptions.MDB")));
  EXPECT_EQ(db->openRecordset("Select TaxRate from Brackets where TableName = 'Additional "
                              "Medicare' And BracketNumber = 1")
                ->field("TaxRate")
                .toDouble(),
            1.1);
  // Without a versions database nothing is added.
  db->execute("Delete From Descriptions Where TableName = 'Additional Medicare'");
  // The header is gone again, so the table would be due, but the second argument names a versions
  // database that does not exist. The call must answer false and must not create that file.
  EXPECT_FALSE(PayrollStartUp::AddAdditionalMedicareTable(qfile("QvTaxDescriptions.MDB"),
                                                          qfile("NoSuchFile.MDB")));
  EXPECT_FALSE(exists("NoSuchFile.MDB"));
}

TEST_F(PayrollStartUpTest, H2AHoursAreBuiltFromBothLineTablesAndOnlyOnce) {
  provideCompanyPayroll();
  auto pay = open("Farm/CompanyPayroll.MDB");
  // Three lines of check 5, one of them with zero hours. Together with the line of check 6 they
  // make the 4 records named in the first title.
  for (auto [line, hours] : {std::pair{1, 8.0}, {2, 2.5}, {3, 0.0}})
    pay->execute(
        "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (5, ?, ?, 2019, 3)",
        {line, hours});
  pay->execute(
      "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (6, 1, 4, 2019, 4)");
  // The time sheet has a check 5 as well, with other hours and another employee, so a mix-up of
  // the two sources would show in the results.
  open("Farm/CompanyTimeSheet.MDB")
      ->execute(
          "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (5, 1, 7, 2019, "
          "9)");
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  ASSERT_TRUE(PayrollStartUp::H2AHoursMissing(paths));
  QStringList titles;
  // The first callback gets a title for each source table and collects it; the second is left
  // empty, so the build must run without it.
  PayrollStartUp::BuildH2AHours(paths,
                                {[&](const QString& t, const QString&) { titles << t; }, {}});
  EXPECT_EQ(titles, QStringList({QStringLiteral(" 4 records to process"),
                                 QStringLiteral(" 1 records to process")}));
  // The build works under this second name, which must be gone once the finished database is in
  // place.
  EXPECT_FALSE(exists("Farm/H2AHours.MDB.building"));
  auto hours = open("Farm/H2AHours.MDB");
  auto fin = hours->openRecordset("Select * from H2Final Order By Sequence");
  EXPECT_EQ(fin->field("Sequence").toInt(), 5);
  // The three lines of check 5 become one row: 8.0 + 2.5 + 0.0 = 10.5. H2Hours starts out equal to
  // the hours worked, and Overridden starts out false.
  EXPECT_DOUBLE_EQ(fin->field("HoursWorked").toDouble(), 10.5);
  EXPECT_DOUBLE_EQ(fin->field("H2Hours").toDouble(), 10.5);
  EXPECT_EQ(fin->field("EmployeeID").toInt(), 3);
  EXPECT_FALSE(fin->field("Overridden").toBool());
  // Hours from the time sheet go to H2Prelim, those from the payroll database to H2Final.
  auto pre = hours->openRecordset("Select * from H2Prelim");
  EXPECT_EQ(pre->field("EmployeeID").toInt(), 9);
  EXPECT_DOUBLE_EQ(pre->field("HoursWorked").toDouble(), 7);
  EXPECT_FALSE(PayrollStartUp::H2AHoursMissing(PayrollPaths::of(QStringLiteral("Farm"))));
}

// A check's hours worked are its lines' hours, each to the hundredth, added exactly.
TEST_F(PayrollStartUpTest, H2AHoursAreTheExactSumOfTheLinesHours) {
  provideCompanyPayroll();
  auto pay = open("Farm/CompanyPayroll.MDB");
  int line = 0;
  // These hours tell the order of rounding and adding apart. Added first they make 1.42; rounded
  // line by line, 0.005 counts as 0.01 and 1.115 as 1.12, which makes 1.43.
  for (double hours : {0.1, 0.2, 0.005, 1.115})
    pay->execute(
        "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (5, ?, ?, 2019, 3)",
        {++line, hours});
  // Ten times 0.1 added as binary doubles gives slightly less than 1, so the exact comparison with
  // 1.0 below fails unless the sum is kept in decimal.
  for (int n = 0; n < 10; ++n)
    pay->execute(
        "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (6, ?, 0.1, 2019, "
        "3)",
        {++line});
  PayrollStartUp::BuildH2AHours(PayrollPaths::of(QStringLiteral("Farm")));
  auto fin = open("Farm/H2AHours.MDB")->openRecordset("Select * from H2Final Order By Sequence");
  ASSERT_FALSE(fin->EOF());
  EXPECT_EQ(fin->field("HoursWorked").toDouble(), 1.43);  // 0.10 + 0.20 + 0.01 + 1.12
  EXPECT_EQ(fin->field("H2Hours").toDouble(), 1.43);
  fin->MoveNext();
  ASSERT_FALSE(fin->EOF());
  EXPECT_EQ(fin->field("HoursWorked").toDouble(), 1.0);
  EXPECT_EQ(fin->field("H2Hours").toDouble(), 1.0);
}

// Random hours in hundredths on many lines of many checks: each check's hours worked equal
// the integer sum of its lines' hundredths.
TEST_F(PayrollStartUpTest, H2AHoursOfRandomLinesAreTheirIntegerSums) {
  provideCompanyPayroll();
  auto pay = open("Farm/CompanyPayroll.MDB");
  // The fixed seed repeats the same sequence from run to run, so a failure can be reproduced.
  std::mt19937 random(20190101);
  // In hundredths this is -50.00 to 5,000.00 hours, so negative lines are summed too.
  std::uniform_int_distribution<long long> hundredths(-5000, 500000);
  std::map<long long, long long> sums;  // sequence -> hundredths
  {
    // One transaction holds all 1,000 inserts. It has to be committed, and the guard's block left,
    // before the build reads the lines.
    qv::db::TransactionGuard tx(*pay);
    for (long long sequence = 1; sequence <= 40; ++sequence)
      for (int line = 1; line <= 25; ++line) {
        const long long h = hundredths(random);
        sums[sequence] += h;
        // The value is handed over as a whole number of hundredths, 12345 for 123.45, so no binary
        // fraction gets in between the expected sum and the stored hours.
        pay->execute(
            "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (?, ?, ?, "
            "2019, 3)",
            {sequence, line, qv::basic::Money::fromUnits(h)});
      }
    tx.commit();
  }
  PayrollStartUp::BuildH2AHours(PayrollPaths::of(QStringLiteral("Farm")));
  auto fin = open("Farm/H2AHours.MDB")->openRecordset("Select * from H2Final Order By Sequence");
  // The map runs through its keys in ascending order, the same as the query's Order By, so one
  // MoveNext per entry keeps both in step.
  for (const auto& [sequence, sum] : sums) {
    ASSERT_FALSE(fin->EOF());
    EXPECT_EQ(fin->field("Sequence").toInt(), sequence);
    EXPECT_EQ(fin->field("HoursWorked").toMoney().units(), sum) << sequence;
    EXPECT_EQ(fin->field("H2Hours").toMoney().units(), sum) << sequence;
    fin->MoveNext();
  }
}

TEST_F(PayrollStartUpTest, AFailedH2ABuildLeavesNoHalfFilledDatabase) {
  provideCompanyPayroll();
  open("Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into RegularPay (Sequence, LineNum, Hours, TheYear, ID) Values (5, 1, 8, 2019, "
          "3)");
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  // Makes a database step fail while the build is under way, after it has begun its work.
  qv::db::StepFault::failStep(4);
  EXPECT_THROW(PayrollStartUp::BuildH2AHours(paths), qv::db::DbError);
  // The fault must be switched off before the second build below, which has to run through
  // undisturbed.
  qv::db::StepFault::disarm();
  // Neither the finished name nor the working name may remain: a file under the finished name
  // would make the next load take the hours as built.
  EXPECT_FALSE(exists("Farm/H2AHours.MDB"));
  EXPECT_FALSE(exists("Farm/H2AHours.MDB.building"));
  // The next load builds it whole.
  PayrollStartUp::BuildH2AHours(PayrollPaths::of(QStringLiteral("Farm")));
  EXPECT_EQ(open("Farm/H2AHours.MDB")->openRecordset("Select * from H2Final")->RecordCount(), 1);
}

TEST_F(PayrollStartUpTest, H2AReportDatabaseIsCopiedOnceAndAMissingTemplateIsPassedOver) {
  const PayrollPaths paths = PayrollPaths::of(QStringLiteral("Farm"));
  // True tells that a copy was made.
  EXPECT_TRUE(PayrollStartUp::ProvisionH2ReportDatabase(paths));
  EXPECT_TRUE(exists("Farm/H2EmployeePayReport.MDB"));
  // The company's copy goes as well as the template, so the step has a reason to copy but no
  // source. It must answer false and not throw.
  std::filesystem::remove(file("Farm/H2EmployeePayReport.MDB"));
  std::filesystem::remove(file("H2EmployeePayReport.MDB"));
  EXPECT_FALSE(PayrollStartUp::ProvisionH2ReportDatabase(PayrollPaths::of("Farm")));
}

}  // namespace
