/*
 * Checks how undeposited money is listed, banked and given back. The tests that bank items seed
 * Details and Records rows by SQL, read them back through UndepositedItems, pass the items in a
 * DepositRequest to SaveDeposit, and then query the deposit and ledger tables. DeleteDeposit runs
 * the same path backwards and must also give the transaction number back when the deposit was the
 * newest. Every fixture test shares one set of books and one prompt recorder, whose queued answers
 * settle the yes/no questions and whose shown list proves which messages appeared. The request's
 * counter is 57, so a deposit becomes 58 unless the books already hold a higher number.
 */
#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/BankDeposit.h"
#include "platform/basic/Strings.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;
using qv::forms::Answer;

class BankDepositTest : public LedgerBooks {
 protected:
  // The base SetUp must come first because books() is used straight after it. The row added here
  // is what makes "Checking" a bank account for SaveDeposit: a deposit goes only into a group of
  // Cash/Cash that the books know, and "Savings", which is not added here, is refused in
  // RefusedDepositsWriteNothing.
  void SetUp() override {
    LedgerBooks::SetUp();
    books().execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', "
        "'Checking', ' ')");
  }
  // A receipt into Undistributed Cash, as the transaction screen writes it.
  void receipt(long number, double amount, const char* name, const char* reference,
               const char* date = "2026-03-02") {
    // The amount is bound twice, once for Amount and once for Adjustment, so the six values must
    // stay in the order of the six placeholders. Deposited = False together with the group
    // Undistributed Cash is what puts the row on the list; setting the flag to True takes it off
    // again.
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited) "
        "VALUES (?, 'Receipts', ?, ?, ?, ?, 'Cash', 'Cash', ' ', 'Undistributed Cash', 'DB', "
        "'DB', ?, True, False)",
        {Value(number), Value(date), Value(reference), Value(name), Value(amount), Value(amount)});
  }
  // A cash line of a transaction that went to Undistributed Cash.
  void cashLine(long number, int line, double amount) {
    // This header carries no money and is already marked Deposited, so it does not become an item
    // itself. It is still needed, because the listed item takes its reference "77" from here.
    books().execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, [Group], Deposited) VALUES (?, 'Purchases', #3/3/2026#, '77', 'Sale barn', 0, "
        "'Cash', 'Cash', 'Checking', True)",
        {Value(number)});
    // The Records row holds the amount and the open Deposited flag, so it is this row that is
    // listed, under its own line number. The same number in Details and Records ties the two
    // together.
    books().execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
        "AmountAdjustment, DBorCR, AccountType, Deposited, [Date]) VALUES (?, ?, 'Cash', 'Cash', "
        "' ', 'Undistributed Cash', ?, ?, 'DB', 'DB', False, #3/3/2026#)",
        {Value(number), Value(line), Value(amount), Value(amount)});
  }
  // Builds a request that passes every check if the total is above zero. The total is the items
  // plus the cash deposited less the cash received: items of 100.00 and 25.50 with 40 and 10 give
  // 155.50. The items come by value, so a caller can build several requests from one list.
  DepositRequest request(std::vector<DepositItem> items, double cash, double received) {
    DepositRequest r;
    r.Date = qv::basic::Date{2026, 3, 5};
    // The leading blanks and the apostrophe are there on purpose: the deposit must come back with
    // the reference "Slip 12", trimmed and without the quote.
    r.Reference = QStringLiteral("  Slip '12");
    r.Account = QStringLiteral("Checking");
    // The request holds both cash figures as text, so the numbers are turned into strings here and
    // SaveDeposit has to read them back.
    r.CashDeposited = QString::fromStdString(qv::basic::CStr(cash));
    r.CashReceived = QString::fromStdString(qv::basic::CStr(received));
    r.Items = std::move(items);
    r.BusinessYearBegin = qv::basic::Date{2026, 1, 1};
    r.BusinessYearEnd = qv::basic::Date{2026, 12, 31};
    r.LastTransactionNumber = 57;
    r.Prompt = prompts.fn();
    return r;
  }
  // An empty answers list makes a question fall to its default button, which is No in these tests.
  // A test that wants Yes must queue it before the call.
  PromptRecorder prompts;
};

TEST_F(BankDepositTest, UndepositedFundsListsReceiptsAndCashLines) {
  receipt(41, 100.0, "Smith", "R1");
  receipt(42, 25.5, "Jones", "R2", "2026-03-01");
  cashLine(43, 3, 12.0);
  // Marking 41 as deposited leaves 42 and the cash line of 43, which proves that the flag decides
  // and not the group alone.
  books().execute("UPDATE Details SET Deposited = True WHERE [Transaction] = 41");
  const auto items = UndepositedItems(books());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Transaction, 42);
  EXPECT_EQ(items[0].Line, 0);
  // Money units are cents, so 2550 is the 25.5 that was inserted.
  EXPECT_EQ(items[0].Amount, qv::basic::Money::fromUnits(2550));
  EXPECT_EQ(items[0].Name, QStringLiteral("Jones"));
  EXPECT_EQ(items[1].Transaction, 43);
  EXPECT_EQ(items[1].Line, 3);
  EXPECT_EQ(items[1].Reference, QStringLiteral("77"));
  EXPECT_EQ(items[1].Amount, qv::basic::Money::whole(12));
}

// The line has fixed columns padded with asterisks: 12 characters of date, 3 of filler, 12 for the
// reference, then the name from offset 27, with the amount ending flush at 62. "1234" fills four
// of its twelve places, so eight asterisks follow it. A change to any width shifts every offset
// checked below.
TEST(DepositItemLine, ColumnsOfTheListLine) {
  DepositItem item;
  item.Date = qv::basic::Date{2024, 3, 15};
  item.Reference = QStringLiteral("1234");
  item.Name = QStringLiteral("Smith");
  item.Amount = qv::basic::Money::fromUnits(123450);
  const QString line = DepositItemLine(item);
  EXPECT_EQ(line.size(), 62);
  EXPECT_EQ(line.left(12), QStringLiteral("03, 15  2024"));
  EXPECT_EQ(line.mid(12, 3), QStringLiteral("***"));
  EXPECT_EQ(line.mid(15, 4), QStringLiteral("1234"));
  EXPECT_EQ(line.mid(19, 8), QStringLiteral("********"));
  EXPECT_EQ(line.mid(27, 5), QStringLiteral("Smith"));
  EXPECT_EQ(line.right(7), QStringLiteral("1234.50"));
  // A long reference gives way to the name from column 28.
  item.Reference = QStringLiteral("REF-1234567890X");
  // The reference is 15 characters long and is cut to the 12 that fit between offsets 15 and 27,
  // so the name starts in the same place as before.
  item.Name = QStringLiteral("0123456789");
  const QString cut = DepositItemLine(item);
  EXPECT_EQ(cut.mid(15, 12), QStringLiteral("REF-12345678"));
  EXPECT_EQ(cut.mid(27, 10), QStringLiteral("0123456789"));
}

TEST_F(BankDepositTest, TheWorkedExample) {
  receipt(41, 100.0, "Smith", "R1");
  receipt(42, 25.5, "Jones", "R2");
  const auto items = UndepositedItems(books());
  ASSERT_EQ(items.size(), 2u);
  // The items give 125.50, the currency adds 40 and the cash kept back takes off 10, which makes
  // the 155.50 checked in both DepositMain and Details.
  const DepositResult r = SaveDeposit(books(), request(items, 40.0, 10.0));
  ASSERT_EQ(r.Outcome, DepositOutcome::Saved);
  EXPECT_EQ(r.Transaction, 58);
  EXPECT_EQ(r.Reference, QStringLiteral("Slip 12"));
  auto main = books().openRecordset("SELECT * FROM DepositMain");
  ASSERT_FALSE(main->EOF());
  EXPECT_EQ(main->field("Transaction").toInt(), 58);
  EXPECT_EQ(main->field("Group").toString(), "Checking");
  EXPECT_DOUBLE_EQ(main->field("TotalDeposit").toDouble(), 155.5);
  EXPECT_DOUBLE_EQ(main->field("CashDeposited").toDouble(), 40.0);
  EXPECT_DOUBLE_EQ(main->field("CashReceived").toDouble(), 10.0);
  // DepositSecondary keeps one row per item, numbered from 1 in list order, with the source
  // transaction and line. Those two columns are what lets a delete find the rows to reopen.
  EXPECT_EQ(count("SELECT * FROM DepositSecondary WHERE [Transaction] = 58 AND Line = 1 AND "
                  "TransactionChanged = 41 AND LineChanged = 0 AND Amount = 100"),
            1);
  EXPECT_EQ(count("SELECT * FROM DepositSecondary WHERE [Transaction] = 58 AND Line = 2 AND "
                  "TransactionChanged = 42 AND Amount = 25.5"),
            1);
  // The header of the deposit is a debit for the whole total, with the bank account standing as
  // both group and name. It keeps Deposited and Reconciled at False, unlike its lines, which are
  // written with both set to True.
  auto h = books().openRecordset("SELECT * FROM Details WHERE [Transaction] = 58");
  EXPECT_EQ(h->field("Type").toString(), "Banking");
  EXPECT_EQ(h->field("Group").toString(), "Checking");
  EXPECT_EQ(h->field("Name").toString(), "Checking");
  EXPECT_EQ(h->field("Enterprise").toString(), " ");
  EXPECT_EQ(h->field("DRorCR").toString(), "DB");
  EXPECT_DOUBLE_EQ(h->field("Amount").toDouble(), 155.5);
  EXPECT_DOUBLE_EQ(h->field("Adjustment").toDouble(), 155.5);
  EXPECT_FALSE(h->field("Reconciled").toBool());
  EXPECT_FALSE(h->field("Deposited").toBool());
  struct Line {
    int line;
    const char* group;
    const char* side;
    double amount, adjustment;
  } lines[] = {{1, "Cash", "CR", 40, -40},
               {2, "Undistributed Cash", "CR", 125.5, -125.5},
               {3, "Cash", "DB", -10, 10}};
  for (const Line& l : lines) {
    auto rs = books().openRecordset("SELECT * FROM Records WHERE [Transaction] = 58 AND Line = ?",
                                    {Value(l.line)});
    ASSERT_FALSE(rs->EOF()) << l.line;
    EXPECT_EQ(rs->field("Group").toString(), l.group);
    EXPECT_EQ(rs->field("DBorCR").toString(), l.side);
    EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), l.amount);
    EXPECT_DOUBLE_EQ(rs->field("AmountAdjustment").toDouble(), l.adjustment);
    EXPECT_TRUE(rs->field("Reconciled").toBool());
    EXPECT_TRUE(rs->field("Deposited").toBool());
  }
  // The deposit moves money inside Cash/Cash: its effects add up to nothing.
  EXPECT_DOUBLE_EQ(
      value("SELECT Sum(AmountAdjustment) FROM Records WHERE [Transaction] = 58").toDouble() +
          155.5,
      0.0);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] IN (41, 42) AND Deposited = True"), 2);
  EXPECT_TRUE(UndepositedItems(books()).empty());
  EXPECT_TRUE(prompts.shown.empty());

  // Delete gives the items back and the newest number back.
  const auto deleted = DeleteDeposit(books(), 58, 58, prompts.fn());
  EXPECT_EQ(deleted.Outcome, DepositDeleteOutcome::Declined);  // No is the default answer
  prompts.answers = {Answer::Yes};
  const auto done = DeleteDeposit(books(), 58, 58, prompts.fn());
  EXPECT_EQ(done.Outcome, DepositDeleteOutcome::Deleted);
  // The deleted number 58 equals the last number passed in, so the counter steps back to 57.
  EXPECT_EQ(done.LastTransactionNumber, 57);
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
  EXPECT_EQ(count("SELECT * FROM DepositSecondary"), 0);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 58"), 0);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 58"), 0);
  // Both receipts are open again, so the same deposit could be made a second time.
  EXPECT_EQ(UndepositedItems(books()).size(), 2u);
}

TEST_F(BankDepositTest, CashLineItemMarksItsRecordsRowOnly) {
  cashLine(41, 3, 12.0);
  const auto items = UndepositedItems(books());
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(SaveDeposit(books(), request(items, 0, 0)).Outcome, DepositOutcome::Saved);
  EXPECT_TRUE(
      value("SELECT Deposited FROM Records WHERE [Transaction] = 41 AND Line = 3").toBool());
  // With no cash either way only the Undistributed Cash line is written; a zero figure makes no
  // Cash line of its own.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 58"), 1);
  EXPECT_EQ(value("SELECT [Group] FROM Records WHERE [Transaction] = 58").toString(),
            "Undistributed Cash");
}

TEST_F(BankDepositTest, ACashLineItemsDepositLandsWholeOrNotAtAll) {
  cashLine(41, 3, 12.0);
  const auto items = UndepositedItems(books());
  ASSERT_EQ(items.size(), 1u);
  // The items are listed once, outside the loop, and copied into a new request on each run, so
  // every attempt starts from the same input. The count must exceed 3, so a loop that did next to
  // nothing fails the test.
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_EQ(SaveDeposit(books(), request(items, 0, 0)).Outcome,
                                               DepositOutcome::Saved);
                                   }),
            3);
  EXPECT_TRUE(
      value("SELECT Deposited FROM Records WHERE [Transaction] = 41 AND Line = 3").toBool());
}

TEST_F(BankDepositTest, CurrencyOnlyAndNumbering) {
  // Another screen has written 60 though the counter still says 57.
  books().execute("INSERT INTO Details ([Transaction], Type) VALUES (60, 'Purchases')");
  // The new number is one above the higher of the counter and the books: 57 against 60 gives 61.
  // Going by the counter alone would give 58, and later deposits would run into the existing 60.
  const DepositResult r = SaveDeposit(books(), request({}, 200.0, 0));
  ASSERT_EQ(r.Outcome, DepositOutcome::Saved);
  EXPECT_EQ(r.Transaction, 61);
  EXPECT_EQ(count("SELECT * FROM DepositSecondary"), 0);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 61 AND Line = 1 AND [Group] = "
                  "'Cash' AND DBorCR = 'CR'"),
            1);
  // Deleting an older deposit leaves the counter.
  prompts.answers = {Answer::Yes};
  // Transaction 61 is not the last number 70, so nothing is handed back. Stepping the counter down
  // here could give out a number that is already in use.
  EXPECT_EQ(DeleteDeposit(books(), 61, 70, prompts.fn()).LastTransactionNumber, 70);
}

TEST_F(BankDepositTest, TheAccountIsStoredAsTheBooksSpellIt) {
  DepositRequest r = request({}, 20.0, 0);
  // The account is matched without regard to case, but the spelling of the Group row is what gets
  // stored in both tables.
  r.Account = QStringLiteral("CHECKING");
  ASSERT_EQ(SaveDeposit(books(), r).Outcome, DepositOutcome::Saved);
  EXPECT_EQ(value("SELECT [Group] FROM DepositMain").toString(), "Checking");
  EXPECT_EQ(value("SELECT [Group] FROM Details WHERE Type = 'Banking'").toString(), "Checking");
}

TEST_F(BankDepositTest, RefusedDepositsWriteNothing) {
  receipt(41, 100.0, "Smith", "R1");
  const auto items = UndepositedItems(books());
  // The open receipt of 100.00 is in every request, so 100 received gives a total of zero and 150
  // gives -50. The cases with -40 and -5 would leave totals of 60 and 305, which shows that each
  // cash box is checked by itself and not only through the total.
  struct Case {
    const char* account;
    double cash, received;
    DepositOutcome outcome;
    const char* message;
  } cases[] = {
      {"Checking", 0, 100, DepositOutcome::ZeroTotal, "The deposit total must not be zero to save"},
      {" ", 0, 0, DepositOutcome::NoAccount, "You must select an account before you can save"},
      {"Undistributed Cash", 0, 0, DepositOutcome::NotABankAccount,
       "A deposit must go into a bank account of these books."},
      {"cash", 0, 0, DepositOutcome::NotABankAccount,
       "A deposit must go into a bank account of these books."},
      {"Savings", 0, 0, DepositOutcome::NotABankAccount,
       "A deposit must go into a bank account of these books."},
      {"Checking", 0, 150, DepositOutcome::NegativeTotal,
       "The deposit total must not be less than zero to save"},
      // Cash handed over is never below zero, and a figure past the cents a double holds
      // would be stored as another number.
      {"Checking", -40, 0, DepositOutcome::BadCashAmount,
       "The cash amounts of a deposit must not be less than zero."},
      {"Checking", 200, -5, DepositOutcome::BadCashAmount,
       "The cash amounts of a deposit must not be less than zero."},
      {"Checking", 1e14, 0, DepositOutcome::BadCashAmount,
       "Cash Deposited: The number you entered is too large to be kept to the cent."},
      {"Checking", 0, 1e14, DepositOutcome::BadCashAmount,
       "Cash Received: The number you entered is too large to be kept to the cent."},
  };
  for (const Case& c : cases) {
    // Clearing the list lets the size check below prove that this one case showed exactly one
    // message.
    prompts.shown.clear();
    DepositRequest r = request(items, c.cash, c.received);
    r.Account = QString::fromUtf8(c.account);
    EXPECT_EQ(SaveDeposit(books(), r).Outcome, c.outcome) << c.message;
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QString::fromUtf8(c.message)));
    EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
    EXPECT_EQ(count("SELECT * FROM Details WHERE Type = 'Banking'"), 0);
    // The receipt must stay open after a refusal, both as a rule of the books and because the next
    // case uses the same items.
    EXPECT_FALSE(value("SELECT Deposited FROM Details WHERE [Transaction] = 41").toBool());
  }
}

TEST_F(BankDepositTest, OutsideTheBusinessYearIsAsked) {
  DepositRequest r = request({}, 50.0, 0);
  // This is one day before the business year begins. No answer is queued, so the default second
  // button applies and the save stops with OutsideBusinessYear.
  r.Date = qv::basic::Date{2025, 12, 31};
  EXPECT_EQ(SaveDeposit(books(), r).Outcome, DepositOutcome::OutsideBusinessYear);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            QStringLiteral("The Date you have entered is before 01, 01, 2026\rDo you want to "
                           "save this transaction ?"));
  EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Date is outside current business year!"));
  EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
  prompts.answers = {Answer::Yes};
  r.Prompt = prompts.fn();
  EXPECT_EQ(SaveDeposit(books(), r).Outcome, DepositOutcome::Saved);
  // The first and last days ask nothing.
  prompts.shown.clear();
  r.Date = qv::basic::Date{2026, 12, 31};
  EXPECT_EQ(SaveDeposit(books(), r).Outcome, DepositOutcome::Saved);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BankDepositTest, AReconciledDepositIsNotDeleted) {
  ASSERT_EQ(SaveDeposit(books(), request({}, 50.0, 0)).Outcome, DepositOutcome::Saved);
  books().execute(
      "UPDATE Details SET Reconciled = True, RecDate = #3/31/2026# WHERE "
      "[Transaction] = 58");
  // Yes is queued, yet the deposit stays. The single message shown is the reconciliation notice,
  // so that check comes before any question about deleting.
  prompts.answers = {Answer::Yes};
  EXPECT_EQ(DeleteDeposit(books(), 58, 58, prompts.fn()).Outcome, DepositDeleteOutcome::Reconciled);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].text.startsWith(
      QStringLiteral("This transaction has been reconciled for account Checking\ron 03/31/2026")));
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 1);
}

TEST(DepositReport, SelectionFormula) {
  EXPECT_EQ(DepositSelectionFormula(58), QStringLiteral("{DepositMain.Transaction} = 58"));
}

TEST_F(BankDepositTest, ADepositAndItsDeleteLandWholeOrNotAtAll) {
  receipt(41, 100.0, "Smith", "R1");
  receipt(42, 25.5, "Jones", "R2");
  const auto items = UndepositedItems(books());
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_EQ(
                                         SaveDeposit(books(), request(items, 40.0, 10.0)).Outcome,
                                         DepositOutcome::Saved);
                                   }),
            5);
  EXPECT_EQ(count("SELECT * FROM DepositSecondary WHERE [Transaction] = 58"), 2);
  prompts.answers = {};
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     // The Yes is set inside the body so that each attempt of the
                                     // loop finds it queued, whatever an earlier attempt did with
                                     // the answers.
                                     prompts.answers = {Answer::Yes};
                                     ASSERT_EQ(DeleteDeposit(books(), 58, 58, prompts.fn()).Outcome,
                                               DepositDeleteOutcome::Deleted);
                                   }),
            3);
  EXPECT_EQ(count("SELECT * FROM DepositMain"), 0);
  EXPECT_EQ(UndepositedItems(books()).size(), 2u);
}

}  // namespace
}  // namespace qv::ledger::test
