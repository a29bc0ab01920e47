// The next check number of a bank account, the check printer of the paying group and the row
// a check print records.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LedgerBooks.h"
#include "ledger/CheckNumbers.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;
using qv::shell::CheckPrinterRow;

class CheckNumbers : public LedgerBooks {
 protected:
  void addHeader(long transaction, const char* type, const char* group, const Value& reference,
                 const char* entity = "Cash") {
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, "
        "Enterprise, [Group]) VALUES (?, ?, #1/5/2024#, ?, ?, 'Cash', ' ', ?)",
        {Value(transaction), Value(type), reference, Value(entity), Value(group)});
  }
  CheckRun checks(const char* group, qv::db::Database* paychecks = nullptr) {
    return CheckRun(books(), BankAccount(QString::fromUtf8(group)), paychecks);
  }
  long last(const char* group) { return checks(group).last(); }
  // A payroll file of its own: the stored paychecks' numbers, by group and account type.
  qv::db::Database& payroll() {
    if (!payroll_) {
      const std::string file = (dir_.path() / "payroll.db").string();
      sqlite3* made = nullptr;
      sqlite3_open(file.c_str(), &made);
      sqlite3_exec(made,
                   "CREATE TABLE PayRecord (Sequence INTEGER, Reference DOUBLE, CashAccount TEXT, "
                   "CashEntity TEXT); CREATE INDEX PayRecord_Reference ON PayRecord (Reference)",
                   nullptr, nullptr, nullptr);
      sqlite3_close(made);
      payroll_ = qv::db::Database::open(file);
    }
    return *payroll_;
  }
  void addPaycheck(double reference, const char* group, const Value& type = Value("Cash")) {
    payroll().execute(
        "INSERT INTO PayRecord (Sequence, Reference, CashAccount, CashEntity) VALUES "
        "((SELECT count(*) + 1 FROM PayRecord), ?, ?, ?)",
        {Value(reference), Value(group), type});
  }
  std::shared_ptr<qv::db::Database> payroll_;
};

// The last check number is the reference of the newest check of the account that carries a
// check number: deposits (their slips' numbers) and other references are passed over.
TEST_F(CheckNumbers, TheNewestCheckOfTheBankAccountDecides) {
  EXPECT_EQ(last("Checking"), 0);  // no check: the next is 1
  EXPECT_EQ(checks("Checking").proposal(), 1);
  const struct {
    long transaction;
    const char* type;
    Value reference;
    long expected;
  } cases[] = {
      {1, "Purchases", Value("1234"), 1234},
      {2, "Purchases", Value(" 1240 "), 1240},  // blanks aside
      {3, "Banking", Value("14"), 1240},        // a deposit's slip number
      {4, "Purchases", Value("1250 seed"), 1240},
      {5, "Purchases", Value("Void"), 1240},
      {6, "Purchases", Value(), 1240},  // no reference at all
      {7, "DBorCR", Value(" "), 1240},
      {8, "Purchases", Value("1250.5"), 1240},
      {9, "Purchases", Value("-3"), 1240},
      {10, "Purchases", Value("12345678901234567890"), 1240},  // no whole number holds it
      {11, "Payroll", Value("1251"), 1251},
      {12, "CapitalP", Value("1252"), 1252},
  };
  for (const auto& c : cases) {
    addHeader(c.transaction, c.type, "Checking", c.reference);
    EXPECT_EQ(last("Checking"), c.expected) << c.transaction;
  }
  // Another bank account, or another entity, is not this one.
  addHeader(20, "Purchases", "Savings", Value("5000"));
  addHeader(21, "Purchases", "Checking", Value("9000"), "Farm");
  EXPECT_EQ(last("Checking"), 1252);
  EXPECT_EQ(last("Savings"), 5000);
  addHeader(22, "Purchases", "Bob's Bank", Value("31"));
  EXPECT_EQ(last("Bob's Bank"), 31);  // the group is a bound value
}

// A proposal is one past the last check number, passed over every number a check of the
// account carries, in the books or among the stored paychecks: the newest check may carry a
// number below older ones.
TEST_F(CheckNumbers, AProposalIsNeverANumberInUse) {
  for (long t = 1; t <= 10; ++t)
    addHeader(t, "Purchases", "Checking", Value(QString::number(1000 + t).toStdString()));
  addHeader(11, "Purchases", "Checking", Value("1000"));  // the newest check, an old number
  addHeader(12, "Banking", "Checking", Value("1015"));    // a slip: no check number
  addHeader(13, "Purchases", "Savings", Value("1011"));   // another account
  EXPECT_EQ(last("Checking"), 1000);
  EXPECT_EQ(checks("Checking").proposal(), 1011);
  // The stored paychecks of the group carry numbers too; those of another group, or drawn on a
  // loan of the same name, do not.
  addPaycheck(1011, "Checking");
  addPaycheck(1012, "Checking", Value());  // no account type: the bank
  addPaycheck(1013, "Savings");
  addPaycheck(1013, "Checking", Value("Liabilities"));
  EXPECT_EQ(checks("Checking", &payroll()).proposal(), 1013);
  EXPECT_TRUE(checks("Checking", &payroll()).carries(" 1012"));
  EXPECT_FALSE(checks("Checking", &payroll()).carries("1013"));
  EXPECT_FALSE(checks("Checking", &payroll()).carries("1015"));  // the slip's number
  EXPECT_EQ(checks("Checking").proposal(), 1011);                // a company with no payroll file
  const CheckRun loan(books(), {"Liabilities", "Principle Payable - ST", "Checking"}, &payroll());
  EXPECT_TRUE(loan.carries("1013"));
  const CheckRun otherLoan(books(), {"Liabilities", "Principle Payable - LT", "Checking"},
                           &payroll());
  EXPECT_FALSE(otherLoan.carries("1013"));  // no paycheck is drawn on it
}

// Sample Farm as it ships: purchase checks 1001 to 1011 on Checking (1010 the capital purchase's,
// 1011 the loan payment's, transaction 31, the newest), and stored paychecks 1001 to 1020 not
// posted. With check 31 renumbered 1000 the newest check is 1000 and 1001 is transaction 8's:
// the proposal goes on past every number in use, never 1001. The books alone would leave 1011
// free (31's old number); the stored paychecks carry 1011 to 1020 too, so the next free number
// of the account is 1021, as it is for the sample unchanged.
TEST(SampleFarmCheckNumbers, TheNewestCheckRenumberedLowIsNoReasonToGiveANumberTwice) {
  qv::test::TempDir dir;
  auto books =
      qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  auto payroll =
      qv::db::Database::open(dir.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "P.MDB"));
  const CheckRun booksAlone(*books, BankAccount(QStringLiteral("Checking")));
  const CheckRun withPaychecks(*books, BankAccount(QStringLiteral("Checking")), payroll.get());
  EXPECT_EQ(booksAlone.last(), 1011);
  EXPECT_EQ(booksAlone.proposal(), 1012);
  EXPECT_EQ(withPaychecks.proposal(), 1021);
  books->execute("UPDATE Details SET Reference = '1000' WHERE [Transaction] = 31");
  EXPECT_EQ(booksAlone.last(), 1000);
  EXPECT_EQ(booksAlone.proposal(), 1011);
  EXPECT_EQ(withPaychecks.proposal(), 1021);
  // A save that kept the stale proposal 1001 takes the next free number, and says so.
  const CheckRun::Taken taken = withPaychecks.take(1001);
  EXPECT_EQ(taken.Number, 1021);
  EXPECT_EQ(taken.Notice, CheckNumberTakenMessage(QStringLiteral("Checking"), "1001", "1021"));
}

// At the save, a proposal is kept while no check of the bank account carries it and no newer
// check went past it; once one does, the save takes the next number no check carries, never
// going back behind the proposal. Each check below is written after the proposal was made, as
// another window's or program's save.
TEST_F(CheckNumbers, AProposalTakenMeanwhileGivesTheNextFreeNumber) {
  addHeader(1, "Purchases", "Checking", Value("1234"));
  EXPECT_EQ(checks("Checking").take(1235).Number, 1235);  // free: kept
  EXPECT_TRUE(checks("Checking").take(1235).Notice.isEmpty());
  const struct {
    long transaction;
    const char* type;
    const char* group;
    const char* entity;
    Value reference;
    long proposed, taken;
  } cases[] = {
      {2, "Purchases", "Checking", "Cash", Value("1235"), 1235, 1236},
      {3, "Payroll", "Checking", "Cash", Value(" 1236 "), 1236, 1237},  // blanks aside
      // A deposit slip carries no check number.
      {4, "Banking", "Checking", "Cash", Value("1237"), 1237, 1237},
      {5, "Purchases", "Savings", "Cash", Value("1237"), 1237, 1237},   // another account
      {6, "Purchases", "Checking", "Farm", Value("1237"), 1237, 1237},  // another entity
      // Passed: the run goes on after the newest check.
      {7, "Purchases", "Checking", "Cash", Value("1300"), 1237, 1301},
      {8, "Purchases", "Checking", "Cash", Value("Void"), 1301, 1301},
      // A newer check below the proposal passes nothing: the proposal is still free.
      {9, "Purchases", "Checking", "Cash", Value("17"), 1301, 1301},
      // Another text, read as the number 1302: the run goes on after it.
      {10, "Purchases", "Checking", "Cash", Value("01302"), 1302, 1303},
  };
  for (const auto& c : cases) {
    addHeader(c.transaction, c.type, c.group, c.reference, c.entity);
    EXPECT_EQ(checks("Checking").take(c.proposed).Number, c.taken) << c.transaction;
  }
  EXPECT_EQ(checks("Checking").take(1300).Notice,
            "Another check of Checking already carries number 1300.\rThis check takes number "
            "1303, the next number free.");
  addHeader(11, "Purchases", "Checking", Value("1400"));
  EXPECT_EQ(checks("Checking").take(1303).Notice,
            "Since number 1303 was proposed, another check of Checking was given a higher "
            "number.\rThis check takes number 1401, the next number free.");
  // A stored paycheck given the proposal meanwhile takes it as a check does.
  addPaycheck(1401, "Checking");
  EXPECT_EQ(checks("Checking", &payroll()).take(1401).Number, 1402);
}

// Two programs on one bank account, their saves interleaved by hand in the order that gave a
// number twice: this program proposes one past its last check; the other, whose stored
// paychecks carry the numbers up to 1020, saves check 1021 before this one saves. Kept below
// 1021, this check would leave the account's newest check short of its last number, and the
// proposals after it would climb to 1021, given before they were made. Each save of this program
// takes its number inside its own transaction; the other writes through a connection of its own.
TEST_F(CheckNumbers, AProposalPassedSinceByAnotherProgramsCheckGoesOnAfterIt) {
  addHeader(1, "Purchases", "Checking", Value("1011"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  auto otherProgramSaves = [&](const char* reference) {
    const std::string sql =
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, Enterprise, "
        "[Group]) SELECT Max([Transaction]) + 1, 'Payroll', '2024-01-05', '" +
        std::string(reference) + "', 'Cash', 'Cash', ' ', 'Checking' FROM Details";
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
  };
  long transaction = 1;
  std::vector<QString> notices;
  auto save = [&](long proposal) {
    qv::db::TransactionGuard guard(books());
    const CheckRun::Taken taken = checks("Checking").take(proposal);
    if (!taken.Notice.isEmpty()) notices.push_back(taken.Notice);
    const long newest = value("SELECT Max([Transaction]) FROM Details").toInt();
    transaction = std::max(transaction, newest) + 1;
    addHeader(transaction, "Purchases", "Checking",
              Value(QString::number(taken.Number).toStdString()));
    guard.commit();
    return taken.Number;
  };
  EXPECT_EQ(save(checks("Checking").proposal()), 1012);
  const long second = checks("Checking").proposal();
  ASSERT_EQ(second, 1013);
  otherProgramSaves("1021");
  EXPECT_EQ(save(second), 1022);
  EXPECT_EQ(notices.size(), 1u);
  if (!notices.empty()) {
    EXPECT_EQ(notices.front(), CheckNumberPassedMessage("Checking", "1013", "1022"));
  }
  // The saves that follow climb from the newest check: none of them meets 1021 again, nor the
  // number the other program gives later past the proposal of the moment.
  for (int round = 0; round < 10; ++round) {
    const long next = checks("Checking").proposal();
    if (round == 8) otherProgramSaves(std::to_string(next + 5).c_str());
    if (round == 4) otherProgramSaves(std::to_string(next).c_str());
    save(next);
  }
  sqlite3_close(other);
  std::set<std::string> given;
  for (auto rs = books().openRecordset("SELECT Reference FROM Details WHERE [Group] = 'Checking'");
       !rs->EOF(); rs->MoveNext()) {
    const std::string reference = rs->field("Reference").toString();
    EXPECT_TRUE(given.insert(reference).second) << reference << " given twice";
  }
  EXPECT_EQ(given.size(), 16u);
}

// A proposal another program's check passed or took since it was made, then a deposit on the
// same bank account, then the save. The deposit is the account's newest transaction, and its
// Reference is the number of its slip: the check goes on after the checks, not after the slip.
TEST_F(CheckNumbers, AProposalPassedOrTakenAndThenADepositGoesOnAfterTheChecks) {
  const struct {
    const char* othersCheck;
    const char* slip;
    long taken;
  } cases[] = {
      {"1020", "5000", 1021},  // passed, then a slip above it
      {"1012", "5000", 1013},  // taken, then a slip above it
      {"1020", "7", 1021},     // passed, then a slip below it
      {"1012", " ", 1013},
  };
  long transaction = 0;
  for (const auto& c : cases) {
    books().execute("DELETE FROM Details");
    addHeader(++transaction, "Purchases", "Checking", Value("1011"));
    const long proposal = checks("Checking").proposal();
    ASSERT_EQ(proposal, 1012);
    // The other program: its check, then a deposit into the account, each through its own
    // connection.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    for (const auto& [type, reference] : {std::pair{"Payroll", c.othersCheck},
                                          std::pair{"Banking", c.slip}}) {
      const std::string sql =
          "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, "
          "Enterprise, [Group]) VALUES (" + std::to_string(++transaction) + ", '" + type +
          "', '2024-01-05', '" + reference + "', 'Cash', 'Cash', ' ', 'Checking')";
      EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(other);
    }
    sqlite3_close(other);
    qv::db::TransactionGuard guard(books());
    const CheckRun::Taken taken = checks("Checking").take(proposal);
    EXPECT_EQ(taken.Number, c.taken) << c.othersCheck << " then slip " << c.slip;
    const QString given = QString::number(taken.Number);
    EXPECT_EQ(taken.Notice, std::string(c.othersCheck) == "1012"
                                ? CheckNumberTakenMessage("Checking", "1012", given)
                                : CheckNumberPassedMessage("Checking", "1012", given));
  }
  EXPECT_EQ(last("Checking"), 1012);
}

// The work of a statement on Details: the rows the engine stepped through.
int countSteps(unsigned event, void* context, void* p, void*) {
  auto* stmt = static_cast<sqlite3_stmt*>(p);
  if (event == SQLITE_TRACE_PROFILE &&
      QString::fromUtf8(sqlite3_sql(stmt)).contains(QStringLiteral("Details")))
    *static_cast<long long*>(context) += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
  return 0;
}

// On books of many checks, the last check number, whether a check carries a number and the
// next free number are each a look-up: none reads the account's checks one by one.
TEST_F(CheckNumbers, OnLargeBooksTheNumbersAreLookUps) {
  std::vector<std::vector<Value>> rows;
  for (long t = 1; t <= 3000; ++t)
    rows.push_back({Value(t), Value(t % 7 == 0 ? "Payroll" : "Purchases"),
                    Value(QString::number(1000 + t).toStdString())});
  {
    qv::db::TransactionGuard guard(books());
    books().executeRows(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, "
        "Enterprise, [Group]) VALUES (?, ?, #1/5/2024#, ?, 'Cash', 'Cash', ' ', 'Checking')",
        rows);
    guard.commit();
  }
  addHeader(3001, "Purchases", "Checking", Value(" 1500 "));
  addHeader(3002, "Banking", "Checking", Value("77"));
  long long steps = 0;
  sqlite3_trace_v2(books().handle(), SQLITE_TRACE_PROFILE, countSteps, &steps);
  EXPECT_EQ(last("Checking"), 1500);
  EXPECT_TRUE(checks("Checking").carries("1500"));
  EXPECT_TRUE(checks("Checking").carries("4000"));
  EXPECT_FALSE(checks("Checking").carries("4001"));
  EXPECT_FALSE(checks("Savings").carries("1500"));
  EXPECT_EQ(checks("Checking").freeFrom(3995), 4001);
  sqlite3_trace_v2(books().handle(), 0, nullptr, nullptr);
  // A read of the account's 3,001 checks takes tens of thousands of steps for each of them.
  EXPECT_LT(steps, 5000);
}

TEST(CheckPrinterChoice, TheLastRowOfTheGroupDecides) {
  auto row = [](const char* group, const char* printer) {
    CheckPrinterRow r;
    r[1] = QString::fromLatin1(group);
    r[3] = QString::fromLatin1(printer);
    return r;
  };
  const std::vector<CheckPrinterRow> table{CheckPrinterRow{},        row("Checking", "Office"),
                                           row("Loan", "None"),      row("Checking", "Laser"),
                                           row("Savings", "Office"), row("Payroll", "Laser")};
  const struct {
    const char* group;
    int count;
    std::optional<QString> printer;
  } cases[] = {{"Checking", 5, QStringLiteral("Laser")},
               {"Checking", 2, QStringLiteral("Office")},
               {"Loan", 5, std::nullopt},
               {"checking", 5, std::nullopt},  // compared exactly
               {"Payroll", 4, std::nullopt},   // beyond the count
               {"Payroll", 9, QStringLiteral("Laser")},
               {"Nowhere", 5, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseCheckPrinter(table, c.count, QString::fromLatin1(c.group)), c.printer)
        << c.group << " " << c.count;
  }
  EXPECT_EQ(ChooseCheckPrinter({}, 3, QStringLiteral("Checking")), std::nullopt);
}

TEST(RegularChecks, EveryPrintLeavesItsOneCheck) {
  qv::test::TempDir dir;
  auto settings = qv::db::Database::open(dir.copyFromProgram("CompanyDefault2.MDB"));
  for (int k = 0; k < 2; ++k) {
    RegularCheck check;
    check.Date = qv::basic::Date{2024, 6, 1 + k};
    check.Amount = qv::basic::Money::fromUnits(12550 + 100 * k);
    check.Reference = QString::number(1001 + k);
    check.Name = QStringLiteral("Co-op");
    check.address1 = QStringLiteral("Box 4");
    check.Address2 = QStringLiteral(" ");
    check.CSZ = QStringLiteral("Town, ST 12345");
    check.CheckMemo = QStringLiteral("Feed");
    check.Group = QStringLiteral("Checking");
    WriteRegularCheck(*settings, check);
  }
  auto rs = settings->openRecordset("RegularChecks");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("Reference").toString(), "1002");
  EXPECT_EQ(rs->field("Amount").toDouble(), 126.5);
  EXPECT_EQ(rs->field("Date").toString(), "2024-06-02");
  EXPECT_EQ(rs->field("address1").toString(), "Box 4");
  EXPECT_EQ(rs->field("Group").toString(), "Checking");
  // A check that cannot be written leaves the last one in place.
  RegularCheck bad;
  bad.Group = QString(31, QLatin1Char('G'));
  EXPECT_THROW(WriteRegularCheck(*settings, bad), qv::db::DbError);
  rs->Requery();
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("Reference").toString(), "1002");
}

}  // namespace
}  // namespace qv::ledger::test
