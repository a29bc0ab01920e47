#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>

#include "LedgerBooks.h"
#include "ledger/BankingValues.h"
#include "ledger/JournalEntry.h"
#include "ledger/ReconciliationRules.h"
#include "ledger/RegisterRules.h"
#include "platform/basic/Strings.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"
#include "support/HeldCheck.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Date;
using qv::basic::Money;
using qv::db::Value;

class BankBooks : public LedgerBooks {
 protected:
  void SetUp() override {
    LedgerBooks::SetUp();
    books().execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', "
        "'Checking', ' ')");
    ASSERT_TRUE(PrepareReconStuff(books(), nullptr));
  }
  // A header of the bank account: a deposit ("DB") or a check ("CR").
  void item(long number, const char* side, double amount, const char* date, const char* ref,
            bool reconciled = false, const char* recDate = nullptr, const char* type = "Purchases",
            const char* account = "Cash", const char* group = "Checking") {
    const double adjustment = std::string(side) == "DB" ? amount : -amount;
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate) "
        "VALUES (?, ?, ?, ?, 'Payee', ?, 'Cash', ?, ' ', ?, 'DB', ?, ?, ?, ?)",
        {Value(number), Value(type), Value(date), Value(ref), Value(amount), Value(account),
         Value(group), Value(side), Value(adjustment), Value(reconciled),
         recDate ? Value(recDate) : Value()});
  }
  // A reconciled line of the bank account (a journal or opening line).
  void line(long number, double adjustment, const char* date) {
    books().execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
        "AmountAdjustment, Reconciled, [Date]) VALUES (?, 1, 'Cash', 'Cash', ' ', 'Checking', ?, "
        "?, True, ?)",
        {Value(number), Value(adjustment), Value(adjustment), Value(date)});
  }
};

TEST_F(BankBooks, ItemsUpToTheStatementDateInTheirOrder) {
  item(1, "CR", 10.0, "2026-03-01", "105");
  item(2, "CR", 20.0, "2026-03-02", "  99");
  item(3, "CR", 30.0, "2026-03-03", "ATM");
  item(4, "DB", 500.0, "2026-03-04", "9");
  item(5, "CR", 40.0, "2026-03-31", "101");  // on the statement date
  item(6, "CR", 50.0, "2026-04-01", "102");  // the day after
  item(7, "CR", 0.5, "2026-03-05", "103");
  const auto items = LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                             QStringLiteral("checking"), Date{2026, 3, 31});
  std::vector<long> order;
  for (const auto& i : items) order.push_back(i.Transaction);
  // Deposits first; then by reference number, letters counting 0.
  EXPECT_EQ(order, (std::vector<long>{4, 3, 2, 5, 7, 1}));
  EXPECT_EQ(items[2].Reference, QStringLiteral("99").leftJustified(30));
  EXPECT_DOUBLE_EQ(items[2].RefValue, 99.0);
  EXPECT_EQ(items[0].Indexer, 0);
  EXPECT_EQ(items[1].Indexer, 1);
}

// The listing leaves the connection's cache and its reads of the file (no memory map) as they
// were, also when it fails.
TEST_F(BankBooks, AListingLeavesTheConnectionsSettingsAsTheyWere) {
  auto setting = [&](const char* name) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(books().handle(), (std::string("PRAGMA ") + name).c_str(), -1, &s,
                                 nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const auto size = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return size;
  };
  ASSERT_EQ(sqlite3_exec(books().handle(), "PRAGMA cache_size = -1234", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(setting("mmap_size"), 0);
  item(1, "CR", 10.0, "2026-03-01", "105");
  for (const ReconciliationMode mode :
       {ReconciliationMode::NewStatement, ReconciliationMode::OldStatement}) {
    LoadReconciliationItems(books(), mode, QStringLiteral("Checking"), Date{2026, 3, 31});
    EXPECT_EQ(setting("cache_size"), -1234);
    EXPECT_EQ(setting("mmap_size"), 0);
  }
  // Also when the listing fails.
  books().execute("Drop Table ReconStuff");
  EXPECT_ANY_THROW(LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                           QStringLiteral("Checking"), Date{2026, 3, 31}));
  EXPECT_EQ(setting("cache_size"), -1234);
  EXPECT_EQ(setting("mmap_size"), 0);
}

TEST_F(BankBooks, OldStatementListsItsClearedItemsToo) {
  item(1, "CR", 10.0, "2026-02-10", "1", true, "2026-02-28");
  item(2, "CR", 20.0, "2026-03-10", "2", true, "2026-03-31");
  item(3, "CR", 30.0, "2026-03-11", "3");
  const auto items = LoadReconciliationItems(books(), ReconciliationMode::OldStatement,
                                             QStringLiteral("Checking"), Date{2026, 3, 31});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Transaction, 2);
  EXPECT_TRUE(items[0].Cleared);
  EXPECT_FALSE(items[1].Cleared);
  EXPECT_EQ(StatementDateList(books(), QStringLiteral("Checking")),
            (QStringList{QStringLiteral("03/31/2026"), QStringLiteral("02/28/2026")}));
  EXPECT_EQ(ReconAccountList(books(), ReconciliationMode::OldStatement),
            QStringList{QStringLiteral("Checking")});
  EXPECT_EQ(ReconAccountList(books(), ReconciliationMode::NewStatement),
            QStringList{QStringLiteral("Checking")});
}

// The opening balance is stored cleared on its purchase date; no statement was made then.
TEST_F(BankBooks, AnOpeningBalanceDateIsNoStatementDate) {
  books().execute(
      "INSERT INTO Details ([Transaction], Type, Entity, Account, Enterprise, [Group], [Date], "
      "RecDate, Amount, Adjustment, DRorCR, Reconciled) VALUES (9, 'Beginning', 'Cash', 'Cash', "
      "' ', 'Checking', #1/1/1980#, #1/1/1980#, 0, 0, 'DB', True)");
  item(1, "CR", 10.0, "2026-02-10", "1", true, "2026-02-28");
  EXPECT_EQ(StatementDateList(books(), QStringLiteral("Checking")),
            QStringList{QStringLiteral("02/28/2026")});
  // A statement of the same day as the opening is offered.
  item(2, "CR", 20.0, "1979-12-20", "2", true, "1980-01-01");
  EXPECT_EQ(StatementDateList(books(), QStringLiteral("Checking")),
            (QStringList{QStringLiteral("02/28/2026"), QStringLiteral("01/01/1980")}));
}

TEST_F(BankBooks, StartingBalanceCountsEarlierStatementsAndReconciledLines) {
  item(1, "DB", 1000.0, "2026-01-05", "1", true, "2026-01-31");
  item(2, "CR", 100.0, "2026-02-03", "2", true, "2026-02-28");
  item(3, "CR", 50.0, "2026-02-04", "3");  // never cleared
  line(4, 25.0, "2026-02-15");
  line(5, 7.0, "2026-02-28");  // on the statement date: not yet
  struct Case {
    Date statement;
    double balance;
  } cases[] = {{Date{2026, 1, 31}, 0.0}, {Date{2026, 2, 28}, 1025.0}, {Date{2026, 3, 31}, 932.0}};
  for (const Case& c : cases)
    EXPECT_EQ(StartingBalance(books(), QStringLiteral("Checking"), c.statement),
              Money::ofDouble(c.balance));
}

TEST_F(BankBooks, ClearingAndUnclearingAreSavedTogether) {
  item(1, "CR", 10.0, "2026-03-01", "1");
  item(2, "CR", 20.0, "2026-03-02", "2", true, "2026-02-28");
  EXPECT_EQ(SaveReconciliation(books(), {{1, true}, {2, false}, {99, true}}, Date{2026, 3, 31}), 2);
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 1").toBool());
  EXPECT_EQ(value("SELECT RecDate FROM Details WHERE [Transaction] = 1").toString(), "2026-03-31");
  EXPECT_FALSE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 2").toBool());
  EXPECT_EQ(value("SELECT RecDate FROM Details WHERE [Transaction] = 2").toString(), "1940-01-01");
  // The uncleared item is back among the uncleared ones of a later statement.
  const auto items = LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                             QStringLiteral("Checking"), Date{2026, 4, 30});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Transaction, 2);
  // Unclearing the statement's only item removes its date from the list.
  EXPECT_TRUE(StatementDateList(books(), QStringLiteral("Checking")).contains("03/31/2026"));
  SaveReconciliation(books(), {{1, false}}, Date{2026, 3, 31});
  EXPECT_FALSE(StatementDateList(books(), QStringLiteral("Checking")).contains("03/31/2026"));
}

TEST_F(BankBooks, PurchasesRepairAtLoad) {
  item(1, "CR", 10.0, "2026-03-01", "1", false, "2026-03-31");
  item(2, "CR", 10.0, "2026-03-01", "2", false, "1940-01-01");
  item(3, "CR", 10.0, "2026-03-01", "3", false, "2040-01-01");
  item(4, "CR", 10.0, "2026-03-01", "4", false, nullptr);
  item(5, "CR", 10.0, "2026-03-01", "5", false, "2026-03-31", "Payroll");
  EXPECT_EQ(RepairPurchaseReconMarks(books()), 1);
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 1").toBool());
  EXPECT_EQ(value("SELECT RecDate FROM Details WHERE [Transaction] = 1").toString(), "2026-03-31");
  EXPECT_EQ(count("SELECT * FROM Details WHERE Reconciled = True"), 1);
}

TEST_F(BankBooks, ThePurchaseRepairReadsOnlyTheRowsItMends) {
  {
    qv::db::TransactionGuard guard(books());
    for (long t = 1; t <= 400; ++t) item(t, "CR", 10.0, "2026-03-01", "1", false, "2040-01-01");
    guard.commit();
  }
  EXPECT_EQ(RepairPurchaseReconMarks(books()), 0);
  item(401, "CR", 10.0, "2026-03-01", "401", false, "2026-03-31");
  long long scanned = 0;
  sqlite3_trace_v2(
      books().handle(), SQLITE_TRACE_PROFILE,
      [](unsigned, void* context, void* p, void*) {
        auto* s = static_cast<sqlite3_stmt*>(p);
        if (std::string(sqlite3_sql(s)).find("Details") != std::string::npos)
          *static_cast<long long*>(context) +=
              sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        return 0;
      },
      &scanned);
  EXPECT_EQ(RepairPurchaseReconMarks(books()), 1);
  EXPECT_EQ(RepairPurchaseReconMarks(books()), 0);
  sqlite3_trace_v2(books().handle(), 0, nullptr, nullptr);
  EXPECT_EQ(scanned, 0);
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 401").toBool());
  EXPECT_EQ(count("SELECT * FROM Details WHERE Reconciled = True"), 1);
}

TEST_F(BankBooks, ClearedChecksOfTheOutstandingItemsReport) {
  item(1, "CR", 10.0, "2026-03-01", "1", true, "2026-03-31");  // on the statement
  item(2, "CR", 20.0, "2026-03-20", "2", true, "2026-04-30");  // cleared later, in the window
  item(3, "CR", 30.0, "2026-04-10", "3");                      // never cleared, in the window
  item(4, "CR", 40.0, "2026-05-10", "4");                      // after the cut-off
  item(5, "CR", 50.0, "2026-02-01", "5", true, "2026-02-28");  // an earlier statement
  item(6, "DB", 60.0, "2026-03-15", "6", true, "2026-03-31");  // a deposit on the statement
  ASSERT_TRUE(PrepareClearedChecks(books(), nullptr));
  EXPECT_EQ(
      FillClearedChecks(books(), QStringLiteral("Checking"), Date{2026, 3, 31}, Date{2026, 4, 30}),
      4);
  struct Row {
    long transaction;
    int indexer;
    const char* recDate;
    const char* date2;
    bool cleared;
    const char* sortKey;
  } rows[] = {{1, 1, "2026-03-31", "2026-03-31", true, "1"},
              {6, 1, "2026-03-31", "2026-03-31", true, "2"},
              {2, 2, "2026-03-31", "2026-04-30", true, "1"},
              {3, 2, "2026-03-31", "", false, "1"}};
  for (const Row& r : rows) {
    auto rs = books().openRecordset("SELECT * FROM ClearedChecks WHERE [Transaction] = ?",
                                    {Value(r.transaction)});
    ASSERT_FALSE(rs->EOF()) << r.transaction;
    EXPECT_EQ(rs->field("Indexer").toInt(), r.indexer);
    EXPECT_EQ(rs->field("RecDate").toString(), r.recDate);
    EXPECT_EQ(rs->field("Date2").toString(), r.date2);
    EXPECT_EQ(rs->field("Cleared").toBool(), r.cleared);
    EXPECT_EQ(rs->field("MySortKey").toString(), r.sortKey);
  }
  // Made anew each time.
  ASSERT_TRUE(PrepareClearedChecks(books(), nullptr));
  EXPECT_EQ(count("SELECT * FROM ClearedChecks"), 0);
}

TEST_F(BankBooks, AccountNamesAreValuesNeverSql) {
  const char* name = "O'Hara's %Bank";
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', ?, "
      "' ')",
      {Value(name)});
  item(1, "DB", 100.0, "2026-03-01", "1", true, "2026-03-15", "Banking", "Cash", name);
  item(2, "CR", 30.0, "2026-03-20", "2", false, nullptr, "Purchases", "Cash", name);
  item(3, "CR", 99.0, "2026-03-20", "3");  // Checking: a pattern must not reach it
  const QString account = QString::fromUtf8(name);
  EXPECT_EQ(StartingBalance(books(), account, Date{2026, 3, 31}), Money::ofDouble(100.0));
  const auto items = LoadReconciliationItems(books(), ReconciliationMode::NewStatement, account,
                                             Date{2026, 3, 31});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Transaction, 2);
  EXPECT_EQ(StatementDateList(books(), account), QStringList{QStringLiteral("03/15/2026")});
  EXPECT_EQ(RegisterOpeningBalance(books(), RegisterKind::Check, account, Date{2026, 4, 1}),
            Money::whole(70));
  EXPECT_TRUE(RegisterAccountList(books(), RegisterKind::Check).contains(account));
}

TEST(ReconciliationReport, SelectionFormulaQuotesTheAccount) {
  EXPECT_EQ(ReconciliationSelectionFormula(QStringLiteral("Checking"), Date{2001, 12, 15}),
            QStringLiteral("{Reconciled1.Group} = 'Checking' And {Reconciled1.RecDate} = Date "
                           "(2001, 12, 15)"));
  EXPECT_EQ(ReconciliationSelectionFormula(QStringLiteral("O'Hara's"), Date{2026, 3, 1}),
            QStringLiteral("{Reconciled1.Group} = 'O''Hara''s' And {Reconciled1.RecDate} = Date "
                           "(2026, 03, 01)"));
}

TEST(RegisterMonth, WindowOfTheMonth) {
  struct Case {
    Date day, start, end;
  } cases[] = {{Date{2024, 2, 15}, Date{2024, 2, 1}, Date{2024, 2, 29}},
               {Date{2023, 2, 15}, Date{2023, 2, 1}, Date{2023, 2, 28}},
               {Date{2026, 12, 31}, Date{2026, 12, 1}, Date{2026, 12, 31}},
               {Date{2026, 4, 1}, Date{2026, 4, 1}, Date{2026, 4, 30}}};
  for (const Case& c : cases) {
    const MonthWindow w = RegisterMonthWindow(c.day);
    EXPECT_EQ(w.Start, c.start);
    EXPECT_EQ(w.End, c.end);
  }
}

TEST_F(BankBooks, RegisterOpeningPlusMovementsIsTheNextOpening) {
  // The account's opening balance, kept by the books as a line of a "Beginning" transaction.
  books().execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, "
      "[Group], Adjustment) VALUES (10, 'Beginning', #1/1/2026#, 0, 'Cash', 'Cash', "
      "'Checking', 0)");
  line(10, 2000.0, "2026-01-01");
  item(1, "DB", 1000.0, "2026-02-27", "1");
  item(2, "CR", 100.0, "2026-02-28", "2");  // the day before the start
  item(3, "CR", 40.0, "2026-03-01", "3");   // on the start date
  item(4, "DB", 250.0, "2026-03-31", "4");  // on the end date
  item(5, "CR", 60.0, "2026-03-15", "5", false, nullptr, "Purchases", "Petty");  // other account
  item(6, "CR", 70.0, "2026-03-15", "6", false, nullptr, "Purchases", "Cash", "Savings");
  books().execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, "
      "[Group], Adjustment) VALUES (7, 'DBorCR', #3/10/2026#, 0, 'Cash', 'Cash', "
      "'Checking', 0)");
  // A line of the account inside the month, under a header of another account.
  books().execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, "
      "[Group], Adjustment) VALUES (8, 'Beginning', #3/20/2026#, 0, 'Farm', 'Feed', "
      "' ', 0)");
  line(8, -15.0, "2026-03-20");
  const MonthWindow march = RegisterMonthWindow(Date{2026, 3, 12});
  const Money opening =
      RegisterOpeningBalance(books(), RegisterKind::Check, QStringLiteral("Checking"), march.Start);
  EXPECT_EQ(opening, Money::whole(2900));
  const RegisterSource rows = RegisterRows(RegisterKind::Check, QStringLiteral("Checking"), march);
  auto rs = books().openRecordset(rows.Sql.toStdString(), rows.Params);
  std::vector<long> listed;
  Money movement;
  for (; !rs->EOF(); rs->MoveNext()) {
    listed.push_back(static_cast<long>(rs->field("Transaction").toInt()));
    movement += rs->field("Adjustment").toMoney() + rs->field("AmountAdjustment").toMoney();
  }
  EXPECT_EQ(listed, (std::vector<long>{3, 4, 5, 8}));
  EXPECT_EQ(movement, Money::whole(-40 + 250 - 60 - 15));
  const Money april =
      RegisterOpeningBalance(books(), RegisterKind::Check, QStringLiteral("Checking"),
                             RegisterMonthWindow(Date{2026, 4, 2}).Start);
  EXPECT_EQ(opening + movement, april);
  EXPECT_TRUE(
      RegisterOpeningBalance(books(), RegisterKind::Check, QStringLiteral("Nowhere"), march.Start)
          .isZero());
  EXPECT_EQ(RegisterAccountList(books(), RegisterKind::Check),
            (QStringList{QStringLiteral("Cash"), QStringLiteral("Checking")}));
}

TEST_F(BankBooks, LoanRegisterListsDrawsAndPayments) {
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Liabilities', "
      "'Principle Payable - ST', 'Bank Loan', ' ')");
  // A draw (a charge to the loan, its header) and a payment (a check with a line on the loan).
  books().execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
      "Account, [Group], DRorCR, Adjustment) VALUES (1, 'Charge It', #3/2/2026#, ' ', 'Seed', "
      "500, 'Liabilities', 'Principle Payable - ST', 'Bank Loan', 'CR', 500)");
  item(2, "CR", 200.0, "2026-03-10", "501");
  books().execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
      "AmountAdjustment, DBorCR, AccountType, [Date]) VALUES (2, 1, 'Liabilities', 'Principle "
      "Payable - ST', ' ', 'Bank Loan', 200, -200, 'DB', 'CR', #3/10/2026#)");
  // The same group under another liability account is not this loan.
  books().execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
      "AmountAdjustment, DBorCR, AccountType, [Date]) VALUES (2, 2, 'Liabilities', 'Principle "
      "Payable - LT', ' ', 'Bank Loan', 50, -50, 'DB', 'CR', #3/10/2026#)");
  const MonthWindow march = RegisterMonthWindow(Date{2026, 3, 1});
  const RegisterSource rows =
      RegisterRows(RegisterKind::Liability, QStringLiteral("Bank Loan"), march);
  auto rs = books().openRecordset(rows.Sql.toStdString(), rows.Params);
  std::vector<std::pair<long, double>> listed;
  for (; !rs->EOF(); rs->MoveNext())
    listed.emplace_back(
        static_cast<long>(rs->field("Transaction").toInt()),
        rs->field("Adjustment").toDouble() + rs->field("AmountAdjustment").toDouble());
  EXPECT_EQ(listed, (std::vector<std::pair<long, double>>{{1, 500.0}, {2, -200.0}}));
  EXPECT_EQ(RegisterOpeningBalance(books(), RegisterKind::Liability, QStringLiteral("Bank Loan"),
                                   Date{2026, 4, 1}),
            Money::whole(300));
  EXPECT_EQ(RegisterAccountList(books(), RegisterKind::Liability),
            QStringList{QStringLiteral("Bank Loan")});
}

TEST(RegisterFormulas, AsTheReportTakesThem) {
  const MonthWindow w = RegisterMonthWindow(Date{2024, 2, 15});
  EXPECT_EQ(RegisterBalanceFormula(Money()), QStringLiteral("BeginningBalanceCatcher= ' 0'"));
  EXPECT_EQ(RegisterBalanceFormula(Money::fromUnits(-1250)),
            QStringLiteral("BeginningBalanceCatcher= '-12.5'"));
  EXPECT_EQ(RegisterTitleFormula(RegisterKind::Check, QStringLiteral("O'Hara Bank")),
            QStringLiteral("Title= 'Check Register for O''Hara Bank'"));
  EXPECT_EQ(RegisterTitleFormula(RegisterKind::Liability, QStringLiteral("Loan")),
            QStringLiteral("Title= 'Draws and Payments for Loan'"));
  EXPECT_EQ(RegisterDateRangeFormula(w),
            QStringLiteral("DateRange= 'Thursday,  Feb. 1, 2024 To Thursday,  Feb. 29, 2024'"));
  EXPECT_EQ(RegisterTimeStampFormula(Date{2024, 2, 15, 14, 5, 0}),
            QStringLiteral("TimeStamp= 'Created on Thursday,  Feb. 15, 2024 At 02:05 PM'"));
  EXPECT_EQ(RegisterSelectionFormula(QStringLiteral("Checking"), w),
            QStringLiteral("{Details.Group} = 'Checking' And {Details.Date} >= Date (2024, 02, "
                           "01) And {Details.Date} <= Date (2024, 02, 29)"));
  EXPECT_EQ(RegisterTemplate(RegisterKind::Liability), QStringLiteral("LiabilityRegister.Rpt"));
}

// A bank charge entered in the journal: Feed debited, the bank account credited.
long postBankCharge(qv::db::Database& books, double amount, const Date& date) {
  JournalEntry entry;
  entry.Date = date;
  entry.Name = QStringLiteral("Bank charge");
  entry.Rows = EmptyJournalRows();
  const QString figure = QString::number(amount, 'f', 2);
  entry.Rows[0] = {QStringLiteral("Farm"),
                   QStringLiteral("Feed"),
                   QStringLiteral(" "),
                   QStringLiteral(" "),
                   QStringLiteral(" "),
                   QStringLiteral(" "),
                   figure,
                   QStringLiteral("X"),
                   QStringLiteral(" ")};
  entry.Rows[1] = {QStringLiteral("Cash"),
                   QStringLiteral("Cash"),
                   QStringLiteral(" "),
                   QStringLiteral("Checking"),
                   QStringLiteral(" "),
                   QStringLiteral(" "),
                   figure,
                   QStringLiteral(" "),
                   QStringLiteral("X")};
  const JournalSaveResult saved = SaveJournalEntry(books, entry, true);
  EXPECT_EQ(saved.Outcome, JournalSaveOutcome::Saved) << saved.Message.toStdString();
  return saved.Transaction;
}

TEST_F(BankBooks, AJournalLineOnTheBankIsClearedOnItsStatementAndStaysCleared) {
  item(1, "DB", 1000.0, "2026-01-05", "1", true, "2026-01-31");
  item(2, "CR", 100.0, "2026-02-03", "101");
  const long charge = postBankCharge(books(), 45.0, Date{2026, 2, 28});
  auto load = [&](ReconciliationMode mode, const Date& statement) {
    return LoadReconciliationItems(books(), mode, QStringLiteral("Checking"), statement);
  };
  // Listed among the uncleared items, as a withdrawal found by its transaction and line.
  auto items = load(ReconciliationMode::NewStatement, Date{2026, 2, 28});
  ASSERT_EQ(items.size(), 2u);
  const ReconItem& line = items[0].Transaction == charge ? items[0] : items[1];
  EXPECT_EQ(line.Transaction, charge);
  EXPECT_EQ(line.Line, 2);
  EXPECT_EQ(line.DRorCR, QStringLiteral("CR"));
  EXPECT_EQ(line.Amount, Money::whole(45));
  EXPECT_FALSE(line.Cleared);
  // Not yet cleared, it is no part of a later statement's balance.
  EXPECT_EQ(StartingBalance(books(), QStringLiteral("Checking"), Date{2026, 3, 31}),
            Money::ofDouble(1000.0));

  EXPECT_EQ(SaveReconciliation(books(), {{2, true}, {charge, true, line.Line}}, Date{2026, 2, 28}),
            2);
  const std::string path = path_;
  books_.reset();  // the session ends; the marks are in the file
  books_ = qv::db::Database::open(path);
  ASSERT_TRUE(PrepareReconStuff(books(), nullptr));

  EXPECT_EQ(StatementDateList(books(), QStringLiteral("Checking")),
            (QStringList{QStringLiteral("02/28/2026"), QStringLiteral("01/31/2026")}));
  items = load(ReconciliationMode::OldStatement, Date{2026, 2, 28});
  ASSERT_EQ(items.size(), 2u);
  Money endingBalance = StartingBalance(books(), QStringLiteral("Checking"), Date{2026, 2, 28});
  EXPECT_EQ(endingBalance, Money::whole(1000));
  for (const ReconItem& i : items) {
    EXPECT_TRUE(i.Cleared) << i.Transaction;
    endingBalance += i.Indexer == 0 ? i.Amount : -i.Amount;
  }
  // The statement balances: the bank's 855.00 with the charge in it; the next opens there.
  EXPECT_EQ(endingBalance, Money::whole(855));
  EXPECT_EQ(StartingBalance(books(), QStringLiteral("Checking"), Date{2026, 3, 31}),
            Money::ofDouble(855.0));
  EXPECT_TRUE(load(ReconciliationMode::NewStatement, Date{2026, 3, 31}).empty());

  // Put back among the uncleared items, the line waits for the next statement.
  SaveReconciliation(books(), {{charge, false, 2}}, Date{2026, 2, 28});
  EXPECT_EQ(
      value("SELECT RecDate FROM Records WHERE [Transaction] = ? AND Line = 2", {Value(charge)})
          .toString(),
      "1940-01-01");
  items = load(ReconciliationMode::NewStatement, Date{2026, 3, 31});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Transaction, charge);
  EXPECT_EQ(StartingBalance(books(), QStringLiteral("Checking"), Date{2026, 3, 31}),
            Money::ofDouble(900.0));
  // The journal's other line and its header are no items of the bank.
  EXPECT_EQ(count("SELECT * FROM Reconciled1 WHERE [Transaction] = ?", {Value(charge)}), 0);
}

// Saving the entry again keeps the mark of a cleared line it leaves as it was; a line whose
// amount changed goes back among the uncleared items.
TEST_F(BankBooks, AJournalEntrySavedAgainKeepsTheMarkOfItsUnchangedLine) {
  const long charge = postBankCharge(books(), 45.0, Date{2026, 2, 28});
  SaveReconciliation(books(), {{charge, true, 2}}, Date{2026, 2, 28});
  auto entry = LoadJournalEntry(books(), charge);
  ASSERT_TRUE(entry);
  entry->Name = QStringLiteral("Bank charge, February");
  ASSERT_EQ(SaveJournalEntry(books(), *entry, false).Outcome, JournalSaveOutcome::Saved);
  const std::string mark = "SELECT RecDate FROM Records WHERE [Transaction] = ? AND Line = 2";
  EXPECT_EQ(value(mark, {Value(charge)}).toString(), "2026-02-28");
  entry->Rows[0][journal::Amount] = entry->Rows[1][journal::Amount] = QStringLiteral("46.00");
  ASSERT_EQ(SaveJournalEntry(books(), *entry, false).Outcome, JournalSaveOutcome::Saved);
  EXPECT_TRUE(value(mark, {Value(charge)}).isNull());
}

TEST_F(BankBooks, AReconciliationLandsWholeOrNotAtAll) {
  item(1, "CR", 10.0, "2026-03-01", "1");
  item(2, "CR", 20.0, "2026-03-02", "2", true, "2026-02-28");
  EXPECT_GT(
      qv::test::runFaultLoop(
          {&books()},
          [&] {
            ASSERT_EQ(SaveReconciliation(books(), {{1, true}, {2, false}}, Date{2026, 3, 31}), 2);
          }),
      2);
  EXPECT_TRUE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 1").toBool());
  EXPECT_FALSE(value("SELECT Reconciled FROM Details WHERE [Transaction] = 2").toBool());
}

TEST_F(BankBooks, TheRepairAndTheOutstandingItemsLandWholeOrNotAtAll) {
  // The opening of the books has made the index the repair reads through.
  EXPECT_EQ(RepairPurchaseReconMarks(books()), 0);
  item(1, "CR", 10.0, "2026-03-01", "1", false, "2026-03-31");
  item(2, "CR", 20.0, "2026-03-20", "2", true, "2026-04-30");
  item(3, "CR", 30.0, "2026-04-10", "3");
  EXPECT_GT(
      qv::test::runFaultLoop({&books()}, [&] { ASSERT_EQ(RepairPurchaseReconMarks(books()), 1); }),
      0);
  ASSERT_TRUE(PrepareClearedChecks(books(), nullptr));
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     FillClearedChecks(books(), QStringLiteral("Checking"),
                                                       Date{2026, 3, 31}, Date{2026, 4, 30});
                                   }),
            2);
  EXPECT_EQ(count("SELECT * FROM ClearedChecks"), 3);
}

// The work tables of the screen and of its report, the listing, the marks of a journal line
// and a journal entry saved again over its cleared line: each whole or not at all.
TEST_F(BankBooks, TheWorkTablesTheListingAndTheLineMarksLandWholeOrNotAtAll) {
  item(1, "CR", 10.0, "2026-03-01", "1");
  const long charge = postBankCharge(books(), 45.0, Date{2026, 2, 28});
  // A failure reaches PrepareReconStuff's caller as its refusal, with the old table kept.
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { PrepareReconStuff(books(), nullptr); }), 1);
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     EXPECT_EQ(LoadReconciliationItems(
                                                   books(), ReconciliationMode::NewStatement,
                                                   QStringLiteral("Checking"), Date{2026, 3, 31})
                                                   .size(),
                                               2u);
                                   }),
            2);
  EXPECT_EQ(count("SELECT * FROM ReconStuff"), 2);
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_EQ(
                                         SaveReconciliation(books(), {{1, true}, {charge, true, 2}},
                                                            Date{2026, 3, 31}),
                                         2);
                                   }),
            2);
  auto entry = LoadJournalEntry(books(), charge);
  ASSERT_TRUE(entry);
  entry->Name = QStringLiteral("Bank charge, February");
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_EQ(SaveJournalEntry(books(), *entry, false).Outcome,
                                               JournalSaveOutcome::Saved);
                                   }),
            3);
  EXPECT_EQ(
      value("SELECT RecDate FROM Records WHERE [Transaction] = ? AND Line = 2", {Value(charge)})
          .toString(),
      "2026-03-31");
  // The cleared-checks table comes with its sort field or not at all.
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { PrepareClearedChecks(books(), nullptr); }), 2);
  EXPECT_TRUE(books().hasField("ClearedChecks", "MySortKey"));
}

// The listing writes each item of the query into the work table as it reads it: the item
// query runs once, the insert once per item, nothing else per item. The work table holds the
// items in the query's order and they come back sorted with ties (same side, reference number
// and date) in that order.
TEST_F(BankBooks, ItemsPassThroughTheWorkTableOnceInTheQueryOrder) {
  item(12, "CR", 12.0, "2026-03-05", "7");
  item(11, "CR", 11.0, "2026-03-05", "7");
  item(13, "CR", 13.0, "2026-03-05", "7");
  item(14, "CR", 14.0, "2026-03-05", "Fee");
  item(15, "CR", 15.0, "2026-03-05", "ATM");
  item(16, "DB", 16.0, "2026-03-05", "7");
  item(17, "DB", 17.0, "2026-03-04", " 'x");
  item(18, "CR", 18.0, "2026-03-02", "7");
  const long charge = postBankCharge(books(), 19.0, Date{2026, 3, 5});
  auto listing = [&](std::map<std::string, int>& runs) {
    sqlite3_trace_v2(
        books().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
          std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          // A savepoint by its kind, whatever its number.
          if (sql.rfind("SAVEPOINT", 0) == 0 || sql.rfind("RELEASE", 0) == 0)
            sql = sql.substr(0, sql.find(' '));
          ++(*static_cast<std::map<std::string, int>*>(context))[sql];
          return 0;
        },
        &runs);
    auto items = LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                         QStringLiteral("Checking"), Date{2026, 3, 31});
    sqlite3_trace_v2(books().handle(), 0, nullptr, nullptr);
    return items;
  };
  std::map<std::string, int> first, runs;
  listing(first);  // the catalog is read at the first
  first.clear();
  ASSERT_EQ(listing(first).size(), 9u);
  for (long t = 20; t < 25; ++t) item(t, "DB", 1.0, "2026-03-20", "1");
  ASSERT_EQ(listing(runs).size(), 14u);
  // Only the insert runs per item.
  const std::string insert = "INSERT INTO \"ReconStuff\"";
  for (auto& [sql, n] : first) {
    if (sql.rfind(insert, 0) == 0) {
      EXPECT_EQ(n, 9);
      EXPECT_EQ(runs[sql], 14);
    } else {
      EXPECT_EQ(runs[sql], n) << sql;
    }
  }
  EXPECT_EQ(runs.size(), first.size());
  for (long t = 20; t < 25; ++t)
    books().execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(t)});
  const auto items = listing(runs);
  ASSERT_EQ(items.size(), 9u);

  // The work table in the order of the item query as a recordset reads it.
  std::vector<long> queried, stored;
  auto query = books().openRecordset(
      "Select * from UnReconciled1 where [Group] = ? and [Date] < ? order by Reference, [Date]",
      {Value("Checking"), Value("2026-04-01")});
  for (; !query->EOF(); query->MoveNext())
    queried.push_back(static_cast<long>(query->field("Transaction").toInt()));
  struct Stored {
    long transaction;
    int indexer;
    double refValue;
    std::string date;
  };
  std::vector<Stored> work;
  auto table = books().openRecordset("ReconStuff");
  for (; !table->EOF(); table->MoveNext()) {
    stored.push_back(static_cast<long>(table->field("Transaction").toInt()));
    work.push_back({stored.back(), static_cast<int>(table->field("Indexer").toInt()),
                    table->field("RefValue").toDouble(), table->field("Date").toString()});
  }
  EXPECT_EQ(stored, queried);
  // Sorted by side, reference number and date; ties keep the work table's order.
  std::stable_sort(work.begin(), work.end(), [](const Stored& a, const Stored& b) {
    return std::tie(a.indexer, a.refValue, a.date) < std::tie(b.indexer, b.refValue, b.date);
  });
  std::vector<long> expected, listed;
  for (const Stored& w : work) expected.push_back(w.transaction);
  for (const ReconItem& i : items) listed.push_back(i.Transaction);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), charge), 1);
  EXPECT_EQ(items[0].Reference, QStringLiteral("x").leftJustified(30));
}

// The work table is emptied and filled in one transaction: a listing that fails at any step
// leaves the books as they were (here the same items listed before).
TEST_F(BankBooks, AListingThatFailsLeavesTheWorkTableAsItWas) {
  item(1, "CR", 10.0, "2026-03-01", "105");
  item(2, "DB", 20.0, "2026-03-02", "7");
  item(3, "CR", 30.0, "2026-03-03", "ATM");
  auto list = [&] {
    return LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                   QStringLiteral("Checking"), Date{2026, 3, 31});
  };
  ASSERT_EQ(list().size(), 3u);
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { EXPECT_EQ(list().size(), 3u); }), 4);
}

// The work table read back in its sorted order, each field as the table gives it.
std::vector<ReconItem> readBackSorted(qv::db::Database& books) {
  std::vector<ReconItem> items;
  auto rs = books.openRecordset("Select * from ReconStuff Order By Indexer, RefValue, [Date]");
  for (; !rs->EOF(); rs->MoveNext()) {
    ReconItem i;
    i.Indexer = static_cast<int>(rs->field("Indexer").toInt());
    i.Cleared = rs->field("Reconciled").toBool();
    i.DRorCR = QString::fromStdString(rs->field("DRorCR").toString());
    i.Date = banking::storedDate(rs->field("Date"));
    i.Reference = QString::fromStdString(rs->field("Reference").toString());
    i.Name = QString::fromStdString(rs->field("Name").toString());
    i.Amount = rs->field("Amount").toMoney();
    i.Transaction = static_cast<long>(rs->field("Transaction").toInt());
    i.RefValue = rs->field("RefValue").toDouble();
    i.Line = static_cast<int>(rs->field("Line").toInt());
    items.push_back(i);
  }
  return items;
}

void expectSameItems(const std::vector<ReconItem>& listed, const std::vector<ReconItem>& stored) {
  ASSERT_EQ(listed.size(), stored.size());
  for (std::size_t n = 0; n < listed.size(); ++n) {
    const ReconItem &a = listed[n], &b = stored[n];
    SCOPED_TRACE("item " + std::to_string(n) + ", transaction " + std::to_string(b.Transaction));
    EXPECT_EQ(a.Transaction, b.Transaction);
    EXPECT_EQ(a.Line, b.Line);
    EXPECT_EQ(a.Indexer, b.Indexer);
    EXPECT_EQ(a.Cleared, b.Cleared);
    EXPECT_EQ(a.DRorCR, b.DRorCR);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.Reference, b.Reference);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Amount, b.Amount);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.RefValue), std::bit_cast<std::uint64_t>(b.RefValue));
  }
}

// The items are listed as the work table's sorted read gives them, field by field and in its
// order: ties of side, reference number and date, references that are no numbers, cut, blank
// or missing, texts beyond ASCII, a journal line, more items than one insert carries; in both
// modes, and with a date the books hold as a number.
TEST_F(BankBooks, TheListedItemsAreTheWorkTablesSortedRead) {
  auto header = [&](long number, const char* side, double amount, Value date, Value ref, Value name,
                    bool reconciled = false, const char* recDate = nullptr) {
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate) "
        "VALUES (?, 'Purchases', ?, ?, ?, ?, 'Cash', 'Cash', ' ', 'Checking', 'DB', ?, ?, ?, ?)",
        {Value(number), date, ref, name, Value(amount), Value(side),
         Value(std::string(side) == "DB" ? amount : -amount), Value(reconciled),
         recDate ? Value(recDate) : Value()});
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const std::string at30 = (QString(29, QLatin1Char('1')) + emoji).toStdString();
  const std::string name30 =
      (QString(29, QLatin1Char('N')) + emoji + QStringLiteral("x")).toStdString();
  long t = 100;
  for (const char* ref :
       {"7",   "7",     "007",  "7.0",  " 7",  "7 ",   "ATM",
        "Fee", "",      " 'x",  "  99", "1e2", "&H10", "$5",
        "-3",  "12abc", "\t42", "4\r",  "0",   "-0",   "777777777777777777777777777777777777777"})
    header(++t, "CR", 10.0 + static_cast<double>(std::strlen(ref) % 3), Value("2026-03-05"),
           Value(ref), Value("Payee"));
  header(++t, "CR", 11.0, Value("2026-03-05"), Value(), Value());
  header(++t, "CR", 12.0, Value("2026-03-05 10:30:00"), Value("7"), Value("Payee"));
  header(++t, "CR", 13.0, Value("2026-03-04"), Value("7"), Value("Payee"));
  header(++t, "DB", 14.0, Value("2026-03-05"), Value("7"), Value("Payee"));
  header(++t, "DB", 0.0, Value("2026-03-01"), Value("Caf\xC3\xA9 5"), Value("M\xC3\xBCller"));
  header(++t, "CR", 15.0, Value("2026-03-06"), Value(at30), Value(name30));
  header(++t, "CR", 16.0, Value("2026-03-06"), Value("5"), Value(std::string(40, 'n')));
  header(++t, "cr", 17.0, Value("2026-03-06"), Value("5"), Value("Payee"));
  header(++t, "CR", 18.0, Value(), Value("5"), Value("Payee"));              // no date: not listed
  header(++t, "CR", 19.0, Value("2026-04-01"), Value("5"), Value("Payee"));  // after
  // Cleared items: on the statement, and on an earlier one.
  header(++t, "CR", 20.0, Value("2026-03-02"), Value("7"), Value("Payee"), true, "2026-03-31");
  header(++t, "DB", 21.0, Value("2026-03-02"), Value("ATM"), Value("Payee"), true, "2026-03-31");
  header(++t, "CR", 22.0, Value("2026-02-02"), Value("7"), Value("Payee"), true, "2026-02-28");
  t = 1000;
  postBankCharge(books(), 23.0, Date{2026, 3, 5});
  t = 2000;
  // More items than one insert carries, and a few over.
  for (int i = 0; i < 133; ++i)
    header(++t, i % 4 ? "CR" : "DB", 1.0 + i % 5, Value("2026-03-1" + std::to_string(i % 9)),
           Value(std::to_string(i % 11)), Value("Payee"));

  for (const ReconciliationMode mode :
       {ReconciliationMode::NewStatement, ReconciliationMode::OldStatement}) {
    SCOPED_TRACE(mode == ReconciliationMode::NewStatement ? "new statement" : "old statement");
    const auto listed =
        LoadReconciliationItems(books(), mode, QStringLiteral("Checking"), Date{2026, 3, 31});
    EXPECT_EQ(listed.size(), mode == ReconciliationMode::NewStatement ? 163u : 165u);
    expectSameItems(listed, readBackSorted(books()));
  }
  // A date held as a number sorts before every text date.
  header(++t, "CR", 24.0, Value(46000.5), Value("7"), Value("Payee"));
  const auto listed = LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                              QStringLiteral("Checking"), Date{2026, 3, 31});
  EXPECT_EQ(listed.size(), 164u);
  expectSameItems(listed, readBackSorted(books()));
}

// The index of the uncleared headers changes neither the items listed nor their order: ties of
// side, reference and date (amounts and names apart, entered out of their order, a side or an
// account spelt in other letters), cleared headers left out, a journal line, headers of
// another account; a header cleared leaves the index and the listing.
TEST_F(BankBooks, TheUnclearedIndexListsTheSameItemsInTheSameOrder) {
  long t = 300;
  for (const double amount : {30.0, 10.0, 20.0, 10.0, 5.0})
    item(++t, "CR", amount, "2026-03-05", "7");
  item(++t, "cr", 10.0, "2026-03-05", "7");
  item(++t, "CR", 10.0, "2026-03-05", "7", false, nullptr, "Purchases", "CASH");
  item(++t, "CR", 10.0, "2026-03-05", "", false, "1940-01-01");
  item(++t, "CR", 10.0, "2026-03-05", "");
  item(++t, "DB", 40.0, "2026-03-05", "");
  item(++t, "DB", 15.0, "2026-03-05", "");
  item(++t, "CR", 9.0, "2026-03-04", "7");
  item(++t, "CR", 8.0, "2026-03-05", "7", true, "2026-02-28");
  item(++t, "CR", 7.0, "2026-03-05", "7", false, nullptr, "Purchases", "Cash", "Savings");
  for (int i = 0; i < 60; ++i)
    item(++t, i % 3 ? "CR" : "DB", 1.0 + i % 4, ("2026-03-1" + std::to_string(i % 5)).c_str(),
         std::to_string(i % 6).c_str());
  postBankCharge(books(), 6.0, Date{2026, 3, 5});

  auto listed = [&] {
    return LoadReconciliationItems(books(), ReconciliationMode::NewStatement,
                                   QStringLiteral("Checking"), Date{2026, 3, 31});
  };
  auto hasIndex = [&] {
    return books()
               .openRecordset(
                   "Select Count(*) As N From sqlite_master Where name = 'Details_Uncleared'")
               ->field("N")
               .toInt() == 1;
  };
  ASSERT_FALSE(hasIndex());
  const auto withoutIndex = listed();
  ASSERT_EQ(withoutIndex.size(), 73u);
  {
    // Made as every write is made, once the program's check of the books has ended: the check
    // is let go once the wait for it has been told.
    qv::test::HeldCheck held(books().path());
    bool waited = false;
    qv::db::setHoldWaitObserver([&, us = std::this_thread::get_id()](const qv::db::HoldWait& w) {
      if (std::this_thread::get_id() != us || w.phase != qv::db::HoldWait::Phase::Begins) return;
      waited = true;
      held.letGo();
    });
    PrepareUnclearedIndex(books());
    qv::db::setHoldWaitObserver({});
    EXPECT_TRUE(waited) << "did not wait for the check";
    EXPECT_FALSE(qv::db::FileChecks::running(books().path())) << "made during the check";
  }
  PrepareUnclearedIndex(books());  // made once
  ASSERT_TRUE(hasIndex());
  expectSameItems(listed(), withoutIndex);

  // Cleared on a statement, a header leaves the index, and the listing of the next statement.
  SaveReconciliation(books(), {{302, true, 0}}, Date{2026, 3, 31});
  auto without302 = withoutIndex;
  std::erase_if(without302, [](const ReconItem& i) { return i.Transaction == 302; });
  expectSameItems(listed(), without302);
  books().execute("Drop Index Details_Uncleared");
  expectSameItems(listed(), without302);
}

// The reference as the work table keeps it: cleaned when it begins with a blank, cut or padded
// to 30 characters; and the number it reads as.
TEST(ReconReferenceText, CleanedAndLeftJustifiedInThirty) {
  const QString forty(40, QLatin1Char('7'));
  struct Case {
    QString given, kept;
    double value;
  } cases[] = {
      {QStringLiteral("105"), QStringLiteral("105"), 105},
      {QStringLiteral("  99"), QStringLiteral("99"), 99},
      {QStringLiteral(" 'x"), QStringLiteral("x"), 0},
      {QStringLiteral("ATM"), QStringLiteral("ATM"), 0},
      {QString(), QString(), 0},
      {QStringLiteral(" "), QString(), 0},
      {forty, forty.left(30), qv::basic::Val(forty.left(30).toStdString())},
  };
  for (const Case& c : cases) {
    const QString kept = ReconReference(c.given);
    EXPECT_EQ(kept, c.kept.leftJustified(30)) << c.given.toStdString();
    EXPECT_EQ(kept.size(), 30);
    EXPECT_DOUBLE_EQ(ReconRefValue(kept), c.value) << c.given.toStdString();
  }
}

// The same rules on the stored texts give the same texts and numbers, ASCII or not.
TEST(ReconReferenceText, TheSameFromTheStoredText) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString givens[] = {QStringLiteral("105"),
                            QStringLiteral("  99"),
                            QStringLiteral(" 'x"),
                            QStringLiteral("ATM"),
                            QString(),
                            QStringLiteral(" "),
                            QString(40, QLatin1Char('7')),
                            QStringLiteral("\t12\t"),
                            QStringLiteral("12\r\n"),
                            QStringLiteral("\v7"),
                            QStringLiteral("1e2"),
                            QStringLiteral("&H1F"),
                            QStringLiteral("$ 5"),
                            QStringLiteral("-3"),
                            QStringLiteral("-0"),
                            QString::fromUtf8("Caf\xC3\xA9 5"),
                            QString::fromUtf8("\xC2\xA0"
                                              "7"),
                            QString::fromUtf8(" \xC3\xA9'9"),
                            QString(29, QLatin1Char('1')) + emoji,
                            QString(31, QLatin1Char('2')) + emoji};
  for (const QString& given : givens) {
    const std::string stored = given.toStdString();
    const std::string kept = ReconReferenceUtf8(stored);
    EXPECT_EQ(kept, ReconReference(given).toStdString()) << stored;
    const QString keptText = QString::fromStdString(kept);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReconRefValueUtf8(kept)),
              std::bit_cast<std::uint64_t>(ReconRefValue(keptText)))
        << stored;
  }
}

}  // namespace
}  // namespace qv::ledger::test
