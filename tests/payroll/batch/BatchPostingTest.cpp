// The posting of a date's batch sheets through the paycheck controller, with Sample Farm's
// books and payroll codes: stored sheets leave the batch database, a refused sheet in the
// middle keeps its lines and burns no check number, a sheet without pay lines makes no
// paycheck, and nothing of the employee's standing lines is paid beside the sheet's.

#include "payroll/batch/BatchPosting.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "ledger/CheckNumbers.h"
#include "ledger/PostTransaction.h"
#include "payroll/Figures.h"
#include "payroll/SampleFarmPayrollTest.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/TempDir.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::BatchDeductionLine;
using qv::payroll::BatchPayLine;
using qv::payroll::BatchPosting;
using qv::payroll::BatchSheet;
using qv::payroll::PaycheckController;
using qv::payroll::PayGrid;
using qv::payroll::TimeSheetBatchStore;

const Date mar13{2026, 3, 13};

class BatchPostingTest : public qv::test::SampleFarmPayrollTest {
 protected:
  void SetUp() override {
    SampleFarmPayrollTest::SetUp();
    dir_.copyFromProgram("CompanyTimeSheet.MDB", "Sample Farm/CompanyTimeSheet.MDB");
    for (long id : {3L, 4L, 5L, 6L}) addEmployee(id);
    // Jo Field's standing week and insurance must not be paid beside her sheet's lines.
    payroll()->execute(
        "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
        "Values (3, 0, 'Hourly', 'Field Work', 0, 40, 0, 'Regular Labor Code')");
    payroll()->execute(
        "Insert Into EmployeeDeductions (ID, LineNum, Type, Units, Weight, Amount) Values (3, 0, "
        "'Health Insurance', 0, 0, 25)");
  }
  void addEmployee(long id) {
    payroll()->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (?, "
        "?, ?, '1 Lane', '555', '123-45-6789', ' ', True, ' ', ' ', ' ', 52, 12.5, 1.5)",
        {static_cast<long long>(id), "Worker " + std::to_string(id),
         "Worker " + std::to_string(id)});
  }
  TimeSheetBatchStore store() const {
    return TimeSheetBatchStore(
        QString::fromStdString(dir_.file("Sample Farm/CompanyTimeSheet.MDB")));
  }
  static BatchPayLine fieldWork(double hours, const char* code = "Field Work") {
    BatchPayLine l;
    l.TypeOfPay = QStringLiteral("Hourly");
    l.LaborCode = QString::fromLatin1(code);
    l.Rate = 12.5_r;
    l.Hours = money(hours);
    l.Amount = money(12.5 * hours);
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor Hired");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    return l;
  }
  void sheet(long long employee, long long seq, std::vector<BatchPayLine> regular,
             std::vector<BatchDeductionLine> deductions = {}) {
    BatchSheet s;
    s.employeeId = employee;
    s.date = mar13;
    s.sequence = seq;
    s.regular = std::move(regular);
    s.deductions = std::move(deductions);
    store().save(s);
  }
  long long count(const char* sql) const {
    auto rs = payroll()->openRecordset(sql);
    return rs->EOF() ? 0 : rs->field(0).toInt();
  }
  // An individual paycheck of worker 5 (a day's field work) from the group, under the number
  // typed, posted to the books or stored alone.
  static void individualCheck(PaycheckController& p, const QString& group, const char* number,
                              bool post) {
    p.add();
    p.setAccountType(QStringLiteral("Cash"));
    p.setPayFromGroup(group);
    ASSERT_TRUE(p.chooseEmployee(5));
    p.setCheckDate(QStringLiteral("03, 06, 2026"));
    p.setPeriodEndDate(QStringLiteral("03, 06, 2026"));
    p.setTypedCheckNumber(QString::fromLatin1(number));
    p.setPostTransaction(post);
    p.setPrintCheck(false);
    p.putLine(PayGrid::Regular, 1,
              {" ", "Hourly", "Field Work", "12.5000", "8.00", "0.00", "100.00", "Farm",
               "Labor Hired", " ", " ", "1", "1", "1"});
    const auto stored = p.update();
    ASSERT_TRUE(stored.Stored) << stored.Message.toStdString();
    p.cancel();
  }
};

TEST_F(BatchPostingTest, ARefusedSheetInTheMiddleKeepsItsLinesAndItsCheckNumber) {
  sheet(3, 1, {fieldWork(8)});
  sheet(4, 2, {fieldWork(8, " ")});  // no labor code: the paycheck refuses it
  sheet(5, 3, {fieldWork(10)});
  BatchDeductionLine dues;
  dues.Deduction = QStringLiteral("Health Insurance");
  dues.Amount = 5_m;
  sheet(6, 4, {}, {dues});  // no pay lines: no paycheck
  PaycheckController paycheck(recorder());
  ASSERT_TRUE(paycheck.startUp());
  paycheck.setAccountType("Cash");
  const QString group = paycheck.payFromGroups().value(1);
  auto s = store();
  QStringList progress;
  const auto result = BatchPosting::Post(paycheck, s, {mar13, "Cash", group, "1001", mar13},
                                         [&](const QString& text) { progress << text; });
  ASSERT_EQ(result.sheets.size(), 4u);
  EXPECT_TRUE(result.sheets[0].stored);
  EXPECT_FALSE(result.sheets[1].stored);
  EXPECT_TRUE(result.sheets[1].message.contains("Labor Code"))
      << result.sheets[1].message.toStdString();
  EXPECT_TRUE(result.sheets[2].stored);
  EXPECT_TRUE(result.sheets[3].skipped);
  EXPECT_EQ(result.stored(), 2);
  EXPECT_EQ(result.refused(), 1);
  EXPECT_EQ(result.nextCheckNumber, "1003");
  EXPECT_EQ(progress.first(), "3/13/2026 Employee - 3");
  EXPECT_EQ(result.summary(mar13),
            "2 checks were made for 3/13/2026: numbers 1001 to 1002.\r1 time sheet(s) were not "
            "posted and are kept for the date.");

  // Checks 1001 and 1002, in employee order, both posted.
  auto rs = payroll()->openRecordset("Select * from PayRecord order by Sequence");
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->field("EmployeeID").toInt(), 3);
  EXPECT_EQ(rs->field("Reference").toDouble(), 1001);
  EXPECT_GT(rs->field("Transaction").toInt(), 0);
  const long long first = rs->field("Sequence").toInt();
  rs->MoveNext();
  EXPECT_EQ(rs->field("EmployeeID").toInt(), 5);
  EXPECT_EQ(rs->field("Reference").toDouble(), 1002);
  // Jo's check pays her sheet's 8 hours alone: no standing week, no standing insurance.
  auto lines = payroll()->openRecordset("Select * from RegularPay where Sequence = ?", {first});
  ASSERT_EQ(lines->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(lines->field("Hours").toDouble(), 8.0);
  EXPECT_EQ(count("Select Count(*) from Deductions"), 0);

  // The refused sheet is kept whole; the others are gone.
  EXPECT_FALSE(s.load(1).has_value());
  ASSERT_TRUE(s.load(2).has_value());
  EXPECT_EQ(s.load(2)->regular.size(), 1u);
  EXPECT_FALSE(s.load(3).has_value());
  EXPECT_FALSE(s.load(4).has_value());
  EXPECT_EQ(s.datesUsed(), (std::vector<Date>{mar13}));
  EXPECT_FALSE(paycheck.newCheckMode());  // left as found
}

// Group checks beside individual ones on one account: a number another check of the account
// carries, a posted paycheck (2085, 2086, so in the books too) or one stored alone (2088, in the
// payroll records only), is passed over to the next free one and the passing told; each later
// check follows the number the one before took. No number is given twice.
TEST_F(BatchPostingTest, ANumberAnotherCheckOfTheAccountCarriesIsPassedOverAndTold) {
  PaycheckController paycheck(recorder());
  ASSERT_TRUE(paycheck.startUp());
  paycheck.setAccountType("Cash");
  const QString group = paycheck.payFromGroups().value(1);
  individualCheck(paycheck, group, "2085", true);
  individualCheck(paycheck, group, "2086", true);
  individualCheck(paycheck, group, "2088", false);
  sheet(3, 1, {fieldWork(8)});
  sheet(4, 2, {fieldWork(9)});
  sheet(6, 3, {fieldWork(10)});
  auto s = store();
  const auto result = BatchPosting::Post(paycheck, s, {mar13, "Cash", group, "2085", mar13});
  ASSERT_EQ(result.stored(), 3) << told_.join('|').toStdString();
  EXPECT_EQ(result.sheets[0].checkNumber, "2087");
  EXPECT_EQ(result.sheets[1].checkNumber, "2089");
  EXPECT_EQ(result.sheets[2].checkNumber, "2090");
  EXPECT_EQ(result.nextCheckNumber, "2091");
  EXPECT_EQ(result.summary(mar13), "3 checks were made for 3/13/2026: numbers 2087 to 2090.");
  EXPECT_EQ(
      result.checkNumberNotices(),
      (QStringList{"Employee 3: " + qv::ledger::CheckNumberTakenMessage(group, "2085", "2087"),
                   "Employee 4: " + qv::ledger::CheckNumberTakenMessage(group, "2088", "2089")}));
  // Every number once among the paychecks, and once among the books' checks of the account.
  for (auto twice = payroll()->openRecordset("Select Reference, Count(*) as N from PayRecord where "
                                             "Reference >= 2085 Group By Reference "
                                             "Having Count(*) > 1");
       !twice->EOF(); twice->MoveNext())
    ADD_FAILURE() << "paycheck number " << twice->field("Reference").toDouble() << " given twice";
  auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  auto posted = books->openRecordset(
      "Select Trim(Reference) as R from Details where Type = 'Payroll' order by [Transaction]");
  QStringList numbers;
  for (; !posted->EOF(); posted->MoveNext()) {
    const QString number = QString::fromStdString(posted->field("R").toString());
    if (number.toInt() >= 2085) numbers << number;  // the sample year's own paychecks aside
  }
  EXPECT_EQ(numbers, (QStringList{"2085", "2086", "2087", "2089", "2090"}));
}

// Purchases, a paycheck and the group checks of a batch on one bank account whose old checks
// carry numbers past its newest check and whose stored paychecks carry numbers the books do not:
// every number offered is free, and no number is given twice.
TEST_F(BatchPostingTest, ChecksOfEveryKindOnOneAccountPassOverTheNumbersInUse) {
  const std::string booksFile = dir_.file("Sample Farm/CompanyDefault.MDB");
  const QString payrollFile = QString::fromStdString(dir_.file("Sample Farm/CompanyPayroll.MDB"));
  const QString checking = QStringLiteral("Checking");
  {
    auto books = qv::db::Database::open(booksFile);
    // Older checks renumbered past the newest (1011): gaps and old numbers in use.
    books->execute("UPDATE Details SET Reference = '1013' WHERE [Transaction] = 8");
    books->execute("UPDATE Details SET Reference = '1018' WHERE [Transaction] = 9");
  }
  PaycheckController paycheck(recorder());
  ASSERT_TRUE(paycheck.startUp());
  individualCheck(paycheck, checking, "1014", false);  // a paycheck stored, not posted
  std::vector<long> offered;
  // A purchase as the Purchases tab makes it, under the number it proposes.
  auto purchase = [&] {
    auto books = qv::db::Database::open(booksFile);
    const auto paychecks = qv::ledger::OpenPaychecks(payrollFile);
    const long number =
        qv::ledger::CheckRun(*books, qv::ledger::BankAccount(checking), paychecks.get()).proposal();
    offered.push_back(number);
    qv::ledger::Posting p;
    p.Tab = qv::ledger::Tab::Purchases;
    p.Date = QStringLiteral("3/5/2026");
    p.Amount = QStringLiteral("10.00");
    p.Reference = QString::number(number);
    p.ProposedCheckNumber = qv::ledger::CheckNumberProposal{number};
    p.Name = QStringLiteral("Feed Store");
    p.Entity = p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = checking;
    p.Lines = {qv::ledger::PostingLine(QStringLiteral("Farm"), QStringLiteral("Labor Hired"),
                                       QStringLiteral(" "), QStringLiteral(" "),
                                       qv::basic::Money::whole(10), QStringLiteral("DB"))};
    qv::ledger::PostingContext context;
    context.LastTransactionNumber = qv::ledger::ReadLastTransactionNumber(*books);
    context.PayrollFile = payrollFile;
    const auto posted = qv::ledger::PostTransaction(*books, p, context);
    ASSERT_TRUE(posted.Done) << posted.Message.toStdString();
    EXPECT_TRUE(posted.Save.CheckNumberNotice.isEmpty()) << number;
  };
  purchase();
  purchase();
  EXPECT_EQ(offered, (std::vector<long>{1012, 1015}));
  // The paycheck screen offers the next free number, and the paycheck takes it.
  paycheck.add();
  paycheck.setAccountType(QStringLiteral("Cash"));
  paycheck.setPayFromGroup(checking);
  EXPECT_EQ(paycheck.checkNumber(), QStringLiteral("1016"));
  paycheck.cancel();
  individualCheck(paycheck, checking, "1016", true);
  // The batch's first number is offered by the same rule; its checks pass over 1018.
  {
    auto books = qv::db::Database::open(booksFile);
    auto payroll = qv::db::Database::open(payrollFile.toStdString());
    EXPECT_EQ(qv::payroll::ProposedCheckNumber(*books, *payroll, "Cash", checking), 1017);
  }
  sheet(3, 1, {fieldWork(8)});
  sheet(4, 2, {fieldWork(9)});
  auto s = store();
  const auto result = BatchPosting::Post(paycheck, s, {mar13, "Cash", checking, "1017", mar13});
  ASSERT_EQ(result.stored(), 2) << told_.join('|').toStdString();
  EXPECT_EQ(result.sheets[0].checkNumber, "1017");
  EXPECT_EQ(result.sheets[1].checkNumber, "1019");
  purchase();
  EXPECT_EQ(offered.back(), 1020);
  // Every number of the account once, in the books (deposits aside) and among the paychecks
  // not in the books.
  std::map<long, int> given;
  auto books = qv::db::Database::open(booksFile);
  for (auto rs = books->openRecordset(
           "SELECT Trim(Reference) AS R FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' "
           "AND [Group] = 'Checking' AND Type <> 'Banking' AND [Transaction] > 0");
       !rs->EOF(); rs->MoveNext())
    ++given[QString::fromStdString(rs->field("R").toString()).toLong()];
  for (auto rs = payroll()->openRecordset(
           "SELECT Reference FROM PayRecord WHERE CashAccount = 'Checking' AND [Transaction] = 0");
       !rs->EOF(); rs->MoveNext())
    ++given[static_cast<long>(rs->field("Reference").toDouble())];
  for (const auto& [number, times] : given) {
    if (number > 0) {
      EXPECT_EQ(times, 1) << "check number " << number;
    }
  }
  for (long number : {1012L, 1013L, 1014L, 1015L, 1016L, 1017L, 1018L, 1019L, 1020L})
    EXPECT_EQ(given[number], 1) << number;
}

// A sheet is paid as it holds its lines: an hours line and a piece-rate line on one hourly
// code (8 hours and 10 units at 10.50: 84.00 and 105.00) give a check of 189.00, not the
// rate rule's price of the last line. And every paycheck of the run is posted and none is
// marked printed, also when the newest check of the pay-from group was printed and not posted.
TEST_F(BatchPostingTest, ASheetIsPaidAsItHoldsItsLinesAndEveryCheckIsPostedUnprinted) {
  payroll()->execute("Update Employees Set HourlyRate = 10.5 Where ID = 3");
  PaycheckController paycheck(recorder());
  ASSERT_TRUE(paycheck.startUp());
  paycheck.setAccountType("Cash");
  const QString group = paycheck.payFromGroups().value(1);
  payroll()->execute(
      "Insert Into PayRecord (Sequence, [Transaction], Reference, [Date], CashAccount, "
      "CashEntity, EmployeeID, TheYear, PrintCheck) Values (1, 0, 1000, '2026-03-06', ?, 'Cash', "
      "5, 2026, True)",
      {group.toStdString()});
  ASSERT_TRUE(paycheck.startUp());  // the newest check now is that one
  BatchPayLine hours = fieldWork(8);
  hours.Rate = 10.5_r;
  hours.Amount = 84_m;
  BatchPayLine units = fieldWork(0);
  units.Rate = 10.5_r;
  units.Units = 10_m;
  units.Amount = 105_m;
  sheet(3, 1, {hours, units});
  sheet(5, 2, {fieldWork(10)});
  auto s = store();
  const auto result = BatchPosting::Post(paycheck, s, {mar13, "Cash", group, "1001", mar13});
  ASSERT_EQ(result.stored(), 2) << told_.join('|').toStdString();

  auto rs =
      payroll()->openRecordset("Select * from PayRecord where Sequence > 1 order by Sequence");
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->field("RegularEarnings").toMoney(), qv::basic::Money::whole(189));
  const long long jo = rs->field("Sequence").toInt();
  for (; !rs->EOF(); rs->MoveNext()) {
    EXPECT_GT(rs->field("Transaction").toInt(), 0);
    EXPECT_FALSE(rs->field("PrintCheck").toBool());
  }
  std::vector<double> amounts;
  for (auto l = payroll()->openRecordset(
           "Select Amount from RegularPay where Sequence = ? order by LineNum", {jo});
       !l->EOF(); l->MoveNext())
    amounts.push_back(l->field("Amount").toDouble());
  EXPECT_EQ(amounts, (std::vector<double>{84, 105}));
  auto books = qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  EXPECT_EQ(
      books->openRecordset("Select Count(*) from Details where Type = 'Payroll'")->field(0).toInt(),
      2);
}

}  // namespace

namespace {

// With H-2A support on, the new paycheck's H2Final row carries the sheet's hours; a sheet
// without an H2Prelim row posts all the same.
TEST_F(BatchPostingTest, H2AHoursGoToThePaycheckJustStored) {
  dir_.copyFromProgram("H2AHours.MDB", "Sample Farm/H2AHours.MDB");
  qv::shell::CompanyContext::current().H2AMode = true;
  const QString h2a = QString::fromStdString(dir_.file("Sample Farm/H2AHours.MDB"));
  TimeSheetBatchStore s(QString::fromStdString(dir_.file("Sample Farm/CompanyTimeSheet.MDB")), h2a);
  BatchSheet a;
  a.employeeId = 3;
  a.date = mar13;
  a.sequence = 11;
  a.regular = {fieldWork(8)};
  s.save(a, qv::payroll::BatchH2AHours{8_m, 12_m, true});
  BatchSheet b = a;
  b.employeeId = 5;
  b.sequence = 12;
  TimeSheetBatchStore(QString::fromStdString(dir_.file("Sample Farm/CompanyTimeSheet.MDB")))
      .save(b);  // saved while H-2A support was off: no H2Prelim row
  // The date's worksheet, whose rows follow their sheets into the paychecks.
  ASSERT_EQ(s.buildHoursAndUnits(
                mar13, QString::fromStdString(dir_.file("Sample Farm/CompanyPayroll.MDB"))),
            2);
  PaycheckController paycheck(recorder());
  ASSERT_TRUE(paycheck.startUp());
  ASSERT_TRUE(paycheck.h2aMode());
  paycheck.setAccountType("Cash");
  const auto result = BatchPosting::Post(
      paycheck, s, {mar13, "Cash", paycheck.payFromGroups().value(1), "7", mar13});
  ASSERT_EQ(result.stored(), 2) << told_.join('|').toStdString();
  auto hours = qv::db::Database::open(h2a.toStdString());
  auto rs = hours->openRecordset("Select * from H2Final where Sequence = ?",
                                 {static_cast<long long>(result.sheets[0].paycheck)});
  ASSERT_FALSE(rs->EOF());
  EXPECT_DOUBLE_EQ(rs->field("HoursWorked").toDouble(), 8.0);
  EXPECT_DOUBLE_EQ(rs->field("H2Hours").toDouble(), 12.0);
  EXPECT_TRUE(rs->field("Overridden").toBool());
  EXPECT_EQ(rs->field("EmployeeID").toInt(), 3);
  EXPECT_FALSE(s.h2aHours(11).has_value());
  auto second = hours->openRecordset("Select * from H2Final where Sequence = ?",
                                     {static_cast<long long>(result.sheets[1].paycheck)});
  ASSERT_FALSE(second->EOF());
  EXPECT_EQ(second->field("EmployeeID").toInt(), 5);
  EXPECT_DOUBLE_EQ(second->field("HoursWorked").toDouble(), 8.0);
  std::vector<long long> worksheet;
  for (auto w = hours->openRecordset("Select Sequence from HoursAndUnits order by Sequence");
       !w->EOF(); w->MoveNext())
    worksheet.push_back(w->field("Sequence").toInt());
  EXPECT_EQ(worksheet,
            (std::vector<long long>{result.sheets[0].paycheck, result.sheets[1].paycheck}));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The rows of one query as text, read straight from the file (no step of the database layer),
// leaving out the named columns: the numbers a run gives out in turn (paycheck, transaction and
// check numbers) differ with the sheets posted before.
std::vector<std::string> rowsOf(const std::string& file, const std::string& sql, long long key,
                                const std::set<std::string>& leftOut) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_bind_int64(s, 1, key);
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (leftOut.count(sqlite3_column_name(s, c))) continue;
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      row += std::string(t ? t : "<Null>") + "|";
    }
    out.push_back(row);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

long long countOf(const std::string& file, const std::string& sql) {
  const auto rows = rowsOf(file, sql, 0, {});
  return rows.empty() ? -1 : std::stoll(rows.front());
}

class BatchPostingFaultTest : public BatchPostingTest {
 protected:
  std::string payrollFile() const { return dir_.file("Sample Farm/CompanyPayroll.MDB"); }
  std::string booksFile() const { return dir_.file("Sample Farm/CompanyDefault.MDB"); }
  std::string batchFile() const { return dir_.file("Sample Farm/CompanyTimeSheet.MDB"); }
  std::string h2aFile() const { return dir_.file("Sample Farm/H2AHours.MDB"); }
  bool h2a_ = false;  // H-2A support on: the sheets' H2Prelim rows and the checks' H2Final rows

  // What an employee's posted paycheck wrote, by table (the keys of counts()): its pay
  // record, lines, and transaction.
  using Rows = std::map<std::string, std::vector<std::string>>;
  Rows postedRowsOf(long long employee) const {
    Rows all;
    for (const auto& pay : rowsOf(payrollFile(),
                                  "SELECT Sequence, [Transaction] FROM PayRecord WHERE "
                                  "EmployeeID = ? ORDER BY Sequence",
                                  employee, {})) {
      const long long sequence = std::stoll(pay.substr(0, pay.find('|')));
      const long long transaction = std::stoll(pay.substr(pay.find('|') + 1));
      const std::set<std::string> numbers{"Sequence", "Transaction", "Reference"};
      auto add = [&](const std::string& key, const std::string& file, const std::string& sql,
                     long long k) {
        for (auto& r : rowsOf(file, sql, k, numbers)) all[key].push_back(r);
      };
      add("pay PayRecord", payrollFile(), "SELECT * FROM PayRecord WHERE Sequence = ?", sequence);
      for (const char* t : {"RegularPay", "OtherPay", "Deductions"})
        add(std::string("pay ") + t, payrollFile(),
            std::string("SELECT * FROM ") + t + " WHERE Sequence = ? ORDER BY LineNum", sequence);
      add("books Details", booksFile(), "SELECT * FROM Details WHERE [Transaction] = ?",
          transaction);
      add("books Records", booksFile(),
          "SELECT * FROM Records WHERE [Transaction] = ? ORDER BY Line", transaction);
      if (h2a_) add("h2a H2Final", h2aFile(), "SELECT * FROM H2Final WHERE Sequence = ?", sequence);
    }
    return all;
  }
  // A sheet as the batch database holds it.
  std::vector<std::string> sheetRowsOf(long long sequence) const {
    std::vector<std::string> all;
    for (const char* t : {"TimeSheets", "RegularPay", "OtherPay", "Deductions"})
      for (auto& r : rowsOf(batchFile(), std::string("SELECT * FROM ") + t + " WHERE Sequence = ?",
                            sequence, {}))
        all.push_back(r);
    if (h2a_)
      for (auto& r : rowsOf(h2aFile(), "SELECT * FROM H2Prelim WHERE Sequence = ?", sequence, {}))
        all.push_back(r);
    return all;
  }
  std::map<std::string, long long> counts() const {
    std::map<std::string, long long> c;
    for (const char* t : {"PayRecord", "RegularPay", "OtherPay", "Deductions"})
      c[std::string("pay ") + t] = countOf(payrollFile(), std::string("SELECT Count(*) FROM ") + t);
    for (const char* t : {"Details", "Records"})
      c[std::string("books ") + t] = countOf(booksFile(), std::string("SELECT Count(*) FROM ") + t);
    if (h2a_) c["h2a H2Final"] = countOf(h2aFile(), "SELECT Count(*) FROM H2Final");
    return c;
  }

  // Every file of the program folder, kept aside and put back.
  void keep(const fs::path& to) const {
    fs::copy(dir_.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void putBack(const fs::path& from) const {
    qv::shell::CompanyContext::forget();
    fs::remove_all(dir_.path() / "Sample Farm");
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    fs::copy(from, dir_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  TimeSheetBatchStore sheets() const {
    return TimeSheetBatchStore(QString::fromStdString(batchFile()),
                               h2a_ ? QString::fromStdString(h2aFile()) : QString());
  }

  BatchPosting::Result post(long failAt, bool& threw) {
    qv::shell::CompanyContext::current().H2AMode = h2a_;
    PaycheckController paycheck(recorder());
    EXPECT_TRUE(paycheck.startUp());
    paycheck.setAccountType("Cash");
    const QString group = paycheck.payFromGroups().value(1);
    auto s = sheets();
    BatchPosting::Result result;
    threw = false;
    if (failAt > 0) qv::db::StepFault::failStep(failAt);
    try {
      result = BatchPosting::Post(paycheck, s, {mar13, "Cash", group, "1001", mar13});
    } catch (const qv::db::DbError& e) {
      threw = true;
      EXPECT_EQ(e.number(), qv::db::StepFault::ErrorNumber) << e.what();
    }
    qv::db::StepFault::disarm();
    return result;
  }
  void saveSheets();
  void faultLoop();
};

// A failure at any step of the run over four sheets (one refused in the middle, one without
// pay lines): each sheet is posted whole and gone from the batch database, or nothing of it
// is written (no pay record, no transaction, no check number) and it is kept whole.
TEST_F(BatchPostingFaultTest, AFailureAtAnyStepPostsEachSheetWholeOrNotAtAll) {
  saveSheets();
  faultLoop();
}

// The same with H-2A support on: a sheet's H2Prelim row goes with it, and its hours land on
// its own paycheck's H2Final row or nowhere.
TEST_F(BatchPostingFaultTest, WithH2AHoursASheetsHoursMoveWholeOrNotAtAll) {
  dir_.copyFromProgram("H2AHours.MDB", "Sample Farm/H2AHours.MDB");
  h2a_ = true;
  saveSheets();
  faultLoop();
}

// Three sheets of one employee near the Social Security wage base, one of another: each check
// the run keeps counts toward the next one's year to date, a check its savepoint took back
// (a failure at any step of the run) does not. The checks stored are taxed as the checks before
// them in the file leave the wage base, whatever failed.
TEST_F(BatchPostingFaultTest, AnEmployeesLaterSheetsCountTheChecksTheRunKept) {
  const auto tables =
      qv::payroll::TaxTablesOf(qv::db::Database::open(dir_.file("QvTaxDescriptions.MDB")));
  const auto fica = tables(QStringLiteral("FICA"));
  ASSERT_TRUE(fica);
  ASSERT_EQ(fica->maxBase, 132900_m);  // the table the figures below were worked from
  // Earlier this year: 150.00 below the wage base.
  payroll()->execute(
      "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
      "FICATaxable, FederalTaxable, StateTaxable) Values (1, 3, '2026-01-09', 2026, ?, ?, 0, 0)",
      {132750.00, 132750.00});
  auto s = sheets();
  auto save = [&](long long employee, long long seq) {
    BatchSheet sheet;
    sheet.employeeId = employee;
    sheet.date = mar13;
    sheet.sequence = seq;
    sheet.regular = {fieldWork(8)};  // 100.00
    s.save(sheet);
  };
  save(3, 1);
  save(3, 2);
  save(3, 3);
  save(5, 4);
  // Each of employee 3's checks, in the order stored, taxed on what the ones before it left.
  // Worked by hand from the 2019 table the company holds (Social Security 6.2% of wages up to
  // 132,900.00, IRS Publication 15 (2019)): the first check's 100.00 is all under the base
  // (6.20), the second has 50.00 left under it (3.10), the third none (0.00).
  const double dueByPlace[] = {6.20, 3.10, 0.00};
  // Their social security wages stop where the tax stops: 100.00, the 50.00 left, nothing.
  const double wagesByPlace[] = {100.00, 50.00, 0.00};
  auto checkFica = [&](size_t expectedChecks) {
    const auto rows = rowsOf(payrollFile(),
                             "SELECT FICATaxable, FICA FROM PayRecord WHERE EmployeeID = ? "
                             "ORDER BY Sequence",
                             3, {});
    EXPECT_EQ(rows.size(), expectedChecks + 1);
    std::vector<double> taxes;
    for (size_t i = 1; i < rows.size() && i <= 3; ++i) {
      const std::string& row = rows[i];
      // "wages|tax|"
      const size_t bar = row.find('|');
      const auto wages = qv::basic::readDecimal(row.substr(0, bar));
      const auto due =
          qv::basic::readDecimal(row.substr(bar + 1, row.find('|', bar + 1) - bar - 1));
      if (!wages || !due) {
        ADD_FAILURE() << "check " << i << " of the run: " << row;
        continue;
      }
      EXPECT_DOUBLE_EQ(*wages, wagesByPlace[i - 1]);
      const double tax = *due;
      EXPECT_NEAR(tax, dueByPlace[i - 1], 0.001) << "check " << i << " of the run";
      taxes.push_back(tax);
    }
    return taxes;
  };
  qv::test::TempDir kept;
  keep(kept.path());
  bool threw = false;
  const auto clean = post(0, threw);
  ASSERT_FALSE(threw);
  ASSERT_EQ(clean.stored(), 4) << told_.join('|').toStdString();
  const auto taxes = checkFica(3);
  ASSERT_EQ(taxes.size(), 3u);
  putBack(kept.path());

  int takenBack = 0;
  for (long n = 1; n < 5000; ++n) {
    const auto result = post(n, threw);
    if (!qv::db::StepFault::fired()) break;
    SCOPED_TRACE("failing step " + std::to_string(n));
    size_t kept3 = 0;
    for (const auto& sheet : result.sheets)
      if (sheet.stored && sheet.employeeId == 3) ++kept3;
    checkFica(kept3);
    // A sheet of employee 3 taken back with a later one of the run kept.
    if (kept3 > 0 && kept3 < 3 && result.sheets.size() == 4 && result.sheets[2].stored) ++takenBack;
    putBack(kept.path());
    if (HasFailure()) break;
  }
  EXPECT_GT(takenBack, 0);
}

void BatchPostingFaultTest::saveSheets() {
  auto s = sheets();
  auto save = [&](long long employee, long long seq, std::vector<BatchPayLine> regular,
                  std::vector<BatchDeductionLine> deductions) {
    BatchSheet sheet;
    sheet.employeeId = employee;
    sheet.date = mar13;
    sheet.sequence = seq;
    sheet.regular = std::move(regular);
    sheet.deductions = std::move(deductions);
    std::optional<qv::payroll::BatchH2AHours> hours;
    if (h2a_) hours = qv::payroll::BatchH2AHours{8_m + 1_m * seq, 12_m + 1_m * seq, seq % 2 == 1};
    s.save(sheet, hours);
  };
  save(3, 1, {fieldWork(8)}, {});
  save(4, 2, {fieldWork(8, " ")}, {});  // refused by the paycheck
  save(5, 3, {fieldWork(10), fieldWork(2)}, {});
  BatchDeductionLine dues;
  dues.Deduction = QStringLiteral("Health Insurance");
  dues.Amount = 5_m;
  save(6, 4, {}, {dues});
}

void BatchPostingFaultTest::faultLoop() {
  qv::test::TempDir kept;
  keep(kept.path());
  const std::map<long long, long long> sheetOf{{3, 1}, {4, 2}, {5, 3}, {6, 4}};
  std::map<long long, std::vector<std::string>> sheetsBefore;
  for (const auto& [e, seq] : sheetOf) sheetsBefore[e] = sheetRowsOf(seq);
  const auto countsBefore = counts();
  std::map<std::string, std::vector<std::string>> imagesBefore;

  // The run that goes through: what each posted sheet writes.
  bool threw = false;
  auto clean = post(0, threw);
  ASSERT_FALSE(threw);
  ASSERT_EQ(clean.stored(), 2) << told_.join('|').toStdString();
  std::map<long long, Rows> posted{{3, postedRowsOf(3)}, {5, postedRowsOf(5)}};
  ASSERT_FALSE(posted[3].empty());
  ASSERT_FALSE(posted[5].empty());
  if (h2a_) {
    ASSERT_EQ(posted[3]["h2a H2Final"].size(), 1u);
    ASSERT_EQ(sheetsBefore[3].size(), 3u);  // header, line, H2Prelim row
  }
  putBack(kept.path());

  long steps = 0;
  int sheetFailures = 0, runFailures = 0;
  for (long n = 1; n < 5000; ++n) {
    told_.clear();
    const auto result = post(n, threw);
    if (!qv::db::StepFault::fired()) {
      steps = n - 1;
      EXPECT_FALSE(threw);
      EXPECT_EQ(result.stored(), 2);
      break;
    }
    SCOPED_TRACE("failing step " + std::to_string(n));
    std::set<long long> stored;
    for (const auto& s : result.sheets)
      if (s.stored) stored.insert(s.employeeId);
    // The result says what the files hold, sheet by sheet.
    long long nextCheck = 1001;
    for (const long long e : {3LL, 5LL}) {
      if (stored.count(e)) {
        EXPECT_EQ(postedRowsOf(e), posted[e]) << "employee " << e;
        EXPECT_TRUE(sheetRowsOf(sheetOf.at(e)).empty()) << "employee " << e;
        EXPECT_EQ(countOf(payrollFile(),
                          "SELECT Count(*) FROM PayRecord WHERE EmployeeID = " + std::to_string(e) +
                              " AND Reference = " + std::to_string(nextCheck)),
                  1)
            << "employee " << e;
        ++nextCheck;
      } else {
        EXPECT_TRUE(postedRowsOf(e).empty()) << "employee " << e;
        EXPECT_EQ(sheetRowsOf(sheetOf.at(e)), sheetsBefore[e]) << "employee " << e;
      }
    }
    EXPECT_EQ(result.nextCheckNumber.toLongLong(), nextCheck);
    EXPECT_TRUE(postedRowsOf(4).empty());
    EXPECT_EQ(sheetRowsOf(2), sheetsBefore[4]);
    // Nothing else was written: the counts are those before plus the posted sheets' rows.
    auto expected = countsBefore;
    for (const long long e : stored)
      for (const auto& [table, rows] : posted[e])
        expected[table] += static_cast<long long>(rows.size());
    EXPECT_EQ(counts(), expected);
    if (stored.empty()) {
      ++runFailures;
      EXPECT_FALSE(result.failure.isEmpty() && !threw);
      EXPECT_EQ(sheetRowsOf(4), sheetsBefore[6]);
    } else {
      // The failure took one sheet back (or fell on the refused one).
      if (stored.size() == 1) ++sheetFailures;
      EXPECT_TRUE(sheetRowsOf(4).empty());  // the sheet without pay lines went with the date
    }
    putBack(kept.path());
    if (HasFailure()) break;
  }
  EXPECT_GT(steps, 20);
  EXPECT_GT(sheetFailures, 0);
  EXPECT_GT(runFailures, 0);
}

}  // namespace
