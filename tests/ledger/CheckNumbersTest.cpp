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
  long last(const char* group) { return FindLastCheckNumber(books(), QString::fromUtf8(group)); }
};

TEST_F(CheckNumbers, TheNewestTransactionOnTheBankAccountDecides) {
  EXPECT_EQ(last("Checking"), 0);  // no transaction: the next check is 1
  const struct {
    long transaction;
    const char* type;
    Value reference;
    long expected;
  } cases[] = {
      {1, "Purchases", Value("1234"), 1234},
      {2, "Purchases", Value("1240 seed"), 1240},
      {3, "Receipts", Value("77"), 77},  // a receipt counts too
      {4, "Banking", Value(" "), 0},
      {5, "Purchases", Value("Void"), 0},
      {6, "Purchases", Value(), 1},  // no reference at all
      {7, "Purchases", Value("1250.5"), 1250},
      {8, "Purchases", Value("1251.5"), 1252},
      {9, "Purchases", Value("1252.495"), 1252},  // 1252.50 to the cent, then half to even
      {10, "Purchases", Value("-3.5"), -4},
      {11, "Purchases", Value("12345678901234567890"), 0},  // no check number a figure keeps
      {12, "Purchases", Value("1e400"), 0},
      {13, "Purchases", Value("1252"), 1252},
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

// A proposal is kept while no check of the bank account carries it; once one does, the save
// takes the next number no check carries, never going back behind the proposal. Each check
// below is written after the proposal was made, as another window's or program's save.
TEST_F(CheckNumbers, AProposalTakenMeanwhileGivesTheNextFreeNumber) {
  addHeader(1, "Purchases", "Checking", Value("1234"));
  auto proposal = [&](long number) { return CheckNumberProposal{number, MarkBooks(books())}; };
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", proposal(1235)), 1235);  // free: kept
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
      {7, "Purchases", "Checking", "Cash", Value("1300"), 1300, 1301},
      // A number a check carried before it was proposed is the proposal rule's own: kept.
      {8, "Purchases", "Checking", "Cash", Value("Void"), 1236, 1236},
      // Taken since by the newest check: the number after it.
      {9, "Purchases", "Checking", "Cash", Value("1236"), 1236, 1237},
      {10, "Purchases", "Checking", "Cash", Value("01239"), 1239, 1239},  // another text
  };
  for (const auto& c : cases) {
    const CheckNumberProposal made = proposal(c.proposed);
    addHeader(c.transaction, c.type, c.group, c.reference, c.entity);
    EXPECT_EQ(TakeCheckNumber(books(), "Checking", made), c.taken) << c.transaction;
  }
  EXPECT_TRUE(CheckNumberHeld(books(), "Cash", "Cash", "Checking", " 1236"));
  EXPECT_FALSE(CheckNumberHeld(books(), "Cash", "Cash", "Checking", "1238"));
  EXPECT_EQ(CheckNumberTakenMessage("Checking", "1235", "1236"),
            "Another check of Checking already carries number 1235.\rThis check takes number "
            "1236, the next number free.");
}

// Books no one wrote to since the proposal: it is taken as the proposal rule gave it, without a
// look at the account's checks. A mark of no connection, or of another, tells nothing.
TEST_F(CheckNumbers, AProposalOfBooksUnchangedSinceIsTakenAsItStands) {
  addHeader(1, "Purchases", "Checking", Value("1234"));
  const CheckNumberProposal quiet{1234, MarkBooks(books())};
  EXPECT_TRUE(BooksUnchangedSince(books(), quiet.Seen));
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", quiet), 1234);
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", CheckNumberProposal{1234, {}}), 1235);
  addHeader(2, "Purchases", "Savings", Value("1"));
  EXPECT_FALSE(BooksUnchangedSince(books(), quiet.Seen));
  // Written since, but no check of the account written since carries the number.
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", quiet), 1234);
  addHeader(3, "Purchases", "Checking", Value("1234"));
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", quiet), 1235);
}

// The checks written since a mark are those of newer transactions; an empty mark takes them all.
TEST_F(CheckNumbers, TheChecksWrittenSinceAMarkAreTheNewerOnes) {
  addHeader(1, "Purchases", "Checking", Value("1234"));
  const BooksMark mark = MarkBooks(books());
  EXPECT_EQ(mark.NewestTransaction, 1);
  EXPECT_FALSE(CheckNumberTakenSince(books(), "Cash", "Cash", "Checking", "1234", mark));
  EXPECT_TRUE(CheckNumberTakenSince(books(), "Cash", "Cash", "Checking", "1234", BooksMark{}));
  addHeader(2, "Banking", "Checking", Value("1235"));
  addHeader(3, "Purchases", "Checking", Value(" 1236 "));
  EXPECT_FALSE(CheckNumberTakenSince(books(), "Cash", "Cash", "Checking", "1235", mark));
  EXPECT_TRUE(CheckNumberTakenSince(books(), "Cash", "Cash", "checking", "1236", mark));
  EXPECT_FALSE(CheckNumberTakenSince(books(), "Cash", "Cash", "Savings", "1236", mark));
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
  auto save = [&](const CheckNumberProposal& proposal) {
    qv::db::TransactionGuard guard(books());
    const long taken = TakeCheckNumber(books(), "Checking", proposal);
    if (taken != proposal.Number)
      notices.push_back(CheckNumberNotice(books(), "Checking", QString::number(proposal.Number),
                                          QString::number(taken)));
    transaction = std::max(transaction, MarkBooks(books()).NewestTransaction) + 1;
    addHeader(transaction, "Purchases", "Checking", Value(QString::number(taken).toStdString()));
    guard.commit();
    return taken;
  };
  EXPECT_EQ(save(ProposeCheckNumber(books(), "Checking")), 1012);
  const CheckNumberProposal second = ProposeCheckNumber(books(), "Checking");
  ASSERT_EQ(second.Number, 1013);
  otherProgramSaves("1021");
  EXPECT_EQ(save(second), 1022);
  EXPECT_EQ(notices.size(), 1u);
  if (!notices.empty()) {
    EXPECT_EQ(notices.front(), CheckNumberPassedMessage("Checking", "1013", "1022"));
    EXPECT_EQ(notices.front(),
              "Since number 1013 was proposed, another check of Checking was given a higher "
              "number.\rThis check takes number 1022, the next number free.");
  }
  // The saves that follow climb from the newest check: none of them meets 1021 again, nor the
  // number the other program gives later past the proposal of the moment.
  for (int round = 0; round < 10; ++round) {
    const CheckNumberProposal next = ProposeCheckNumber(books(), "Checking");
    if (round == 8) otherProgramSaves(std::to_string(next.Number + 5).c_str());
    save(next);
  }
  sqlite3_close(other);
  std::set<std::string> given;
  for (auto rs = books().openRecordset("SELECT Reference FROM Details WHERE [Group] = 'Checking'");
       !rs->EOF(); rs->MoveNext()) {
    const std::string reference = rs->field("Reference").toString();
    EXPECT_TRUE(given.insert(reference).second) << reference << " given twice";
  }
  EXPECT_EQ(given.size(), 15u);
  // A check written since with a number below the proposal, or of another account, or a deposit,
  // or a figure beyond the whole numbers, passes nothing.
  const CheckNumberProposal low = ProposeCheckNumber(books(), "Checking");
  addHeader(100, "Purchases", "Checking", Value("17"));
  addHeader(101, "Purchases", "Savings", Value("99999"));
  addHeader(102, "Banking", "Checking", Value("99999"));
  addHeader(103, "Purchases", "Checking", Value("1e400"));  // no whole number holds these
  addHeader(104, "Purchases", "Checking", Value("12345678901234567890"));
  EXPECT_FALSE(CheckNumberPassedSince(books(), "Cash", "Cash", "Checking", low.Number, low.Seen));
  EXPECT_EQ(TakeCheckNumber(books(), "Checking", low), low.Number);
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
    const CheckNumberProposal proposal = ProposeCheckNumber(books(), "Checking");
    ASSERT_EQ(proposal.Number, 1012);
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
    const long taken = TakeCheckNumber(books(), "Checking", proposal);
    EXPECT_EQ(taken, c.taken) << c.othersCheck << " then slip " << c.slip;
    EXPECT_EQ(CheckNumberNotice(books(), "Checking", "1012", QString::number(taken)),
              std::string(c.othersCheck) == "1012"
                  ? CheckNumberTakenMessage("Checking", "1012", QString::number(taken))
                  : CheckNumberPassedMessage("Checking", "1012", QString::number(taken)));
  }
  // The proposal itself still counts the deposit: one past its slip.
  EXPECT_EQ(FindLastCheckNumber(books(), "Checking"), 0);
  EXPECT_EQ(LastCheckOfAccount(books(), "Checking"), 1012);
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
  long long steps = 0;
  sqlite3_trace_v2(books().handle(), SQLITE_TRACE_PROFILE, countSteps, &steps);
  EXPECT_EQ(last("Checking"), 1500);
  EXPECT_TRUE(CheckNumberHeld(books(), "Cash", "Cash", "Checking", "1500"));
  EXPECT_TRUE(CheckNumberHeld(books(), "Cash", "Cash", "Checking", "4000"));
  EXPECT_FALSE(CheckNumberHeld(books(), "Cash", "Cash", "Checking", "4001"));
  EXPECT_FALSE(CheckNumberHeld(books(), "Cash", "Cash", "Savings", "1500"));
  EXPECT_EQ(NextFreeCheckNumber(books(), "Cash", "Cash", "Checking", 3995), 4001);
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
