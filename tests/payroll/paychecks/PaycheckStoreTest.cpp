/*
 * Checks that PaycheckStore keeps a paycheck, its ledger transaction and its H2A hours in step
 * through saving, saving again and deleting. Most tests save a variation of the fixture's full
 * check, then compare the result with what load returns or with rows read straight from the files.
 * Refusals are tested from both sides: a message is told, and the files hold what they held
 * before. The last test repeats save, resave and delete under faults, across the three files at
 * once.
 */
#include "payroll/paychecks/PaycheckStore.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/paychecks/PaycheckPosting.h"
#include "payroll/paychecks/PaycheckStoreFixture.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using namespace qv::test::figures;

using qv::db::Value;
using namespace qv::payroll;

class PaycheckStoreTest : public qv::test::PaycheckFolder {};

TEST_F(PaycheckStoreTest, NewPaycheckIsStoredWithItsLinesPackedAndReadBack) {
  PaycheckStore store(files());
  // An empty payroll file reports 0, so the first paycheck gets sequence 1.
  EXPECT_EQ(store.lastSequence(), 0);
  const auto r = store.save(newSave(fullCheck(), false), context());
  ASSERT_TRUE(r.Done) << r.Message.toStdString();
  EXPECT_EQ(r.Sequence, 1);
  // Not posted, so there is no transaction to point to.
  EXPECT_EQ(r.Transaction, 0);
  EXPECT_EQ(store.lastSequence(), 1);

  const auto loaded = store.load(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Reference, 1005);
  EXPECT_EQ(loaded->Transaction, 0);
  EXPECT_EQ(loaded->CashAccount, QStringLiteral("Checking"));
  // Compared with a newly built check, so a figure lost or swapped on the way in or out shows
  // here.
  EXPECT_EQ(loaded->Figures, fullCheck().Figures);
  EXPECT_EQ(loaded->Withholding, fullCheck().Withholding);
  // The record saved had no year set; this one matches its check date.
  EXPECT_EQ(loaded->TheYear, 2024);
  EXPECT_TRUE(loaded->PrintCheck);
  // Bi-weekly, ending 3/15/2024: two weeks back plus a day.
  ASSERT_TRUE(loaded->PayrollPeriodBeginDate);
  EXPECT_EQ(*loaded->PayrollPeriodBeginDate, (qv::basic::Date{2024, 3, 2, 0, 0, 0}));
  // The zero line is left out and the two kept lines are numbered 1 and 2.
  ASSERT_EQ(loaded->RegularPay.size(), 2u);
  // The null reference of the first line comes back as one space.
  EXPECT_EQ(loaded->RegularPay[0].Reference, QStringLiteral(" "));
  EXPECT_EQ(loaded->RegularPay[1].Reference, QStringLiteral("T-2"));
  EXPECT_EQ(loaded->RegularPay[1].Amount, 150_m);
  EXPECT_TRUE(loaded->RegularPay[0].ExcludeFICA);
  ASSERT_EQ(loaded->OtherPay.size(), 1u);
  EXPECT_FALSE(loaded->OtherPay[0].ExcludeFICA);
  ASSERT_EQ(loaded->Deductions.size(), 1u);
  EXPECT_TRUE(loaded->Deductions[0].ExemptFederal);
  auto p = payroll();
  // The dropped line stood between the two, so without packing the second kept line would have
  // number 3 and this count would be 0.
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM RegularPay WHERE Sequence = 1 AND LineNum = 2"),
            1);
  // Read from the column itself: a mistake made alike in saving and loading would not show in the
  // loaded record.
  EXPECT_EQ(p->openRecordset("SELECT MedicareTaxable FROM PayRecord")
                ->field("MedicareTaxable")
                .toDouble(),
            600);
  EXPECT_TRUE(told.isEmpty());
}

TEST_F(PaycheckStoreTest, PostingWritesTheWorkedLedgerLines) {
  PaycheckStore store(files());
  auto c = context();
  c.LastTransactionNumber = 0;
  const auto r = store.save(newSave(fullCheck(), true), c);
  ASSERT_TRUE(r.Done) << r.Message.toStdString();
  ASSERT_GT(r.Transaction, 0);
  // The number just given out is handed back as the last one used.
  EXPECT_EQ(r.LastTransactionNumber, r.Transaction);
  // The paycheck remembers its transaction; without that link a later save or delete could not
  // reach it.
  EXPECT_EQ(store.load(r.Sequence)->Transaction, r.Transaction);

  auto b = books();
  auto header =
      b->openRecordset("SELECT * FROM Details WHERE [Transaction] = ?", {Value(r.Transaction)});
  ASSERT_FALSE(header->EOF());
  EXPECT_EQ(header->field("Type").toString(), "Payroll");
  EXPECT_DOUBLE_EQ(header->field("Amount").toDouble(), 554.45);
  EXPECT_EQ(header->field("DRorCR").toString(), "CR");
  EXPECT_EQ(header->field("Entity").toString(), "Cash");
  EXPECT_EQ(header->field("Group").toString(), "Checking");
  EXPECT_EQ(header->field("Reference").toString(), "1005");
  EXPECT_EQ(header->field("Name").toString(), "Juan Ortiz");
  // The amount is written without a sign and marked CR, while the adjustment carries the sign: the
  // bank group falls by 554.45.
  EXPECT_DOUBLE_EQ(header->field("Adjustment").toDouble(), -554.45);

  // Worked by hand: wages debit the labor accounts, each tax is credited to its liability
  // (a liability grows: a positive adjustment), the EIC is paid out of the FICA liability.
  struct Expected {
    const char* account;
    const char* group;
    double amount, adjustment, units;
  };
  // Amounts are signed by their share in the check: 710 of pay and EIC less 155.55 of taxes and
  // deduction gives 554.45. For wages the adjustment equals the amount; on the liability lines it
  // has the opposite sign. Units are the hours of an hourly line, 0 for the bonus although it was
  // entered with one unit, and -1 for the deduction.
  const Expected expected[] = {
      {"Labor Hired", " ", 450, 450, 30},
      {"Labor Hired", " ", 150, 150, 10},
      {"Bonus Paid", " ", 100, 100, 0},
      {"FICA W/H Payable", "EIC", 10, -10, 0},
      {"Fed W/H Payable", " ", -50, 50, 0},
      {"State W/H Payable", "IA", -20, 20, 0},
      {"FICA W/H Payable", " ", -43.40, 43.40, 0},
      {"Medicare W/H Payable", " ", -10.15, 10.15, 0},
      {"Local Tax W/H Payable", "Ames", -5, 5, 0},
      {"Local Tax W/H Payable", "School", -2, 2, 0},
      {"Insurance Payable", " ", -25, 25, -1},
  };
  // The rows are compared by position, so they have to come in line order.
  auto lines = b->openRecordset("SELECT * FROM Records WHERE [Transaction] = ? ORDER BY Line",
                                {Value(r.Transaction)});
  double sum = 0;
  size_t i = 0;
  for (; !lines->EOF(); lines->MoveNext(), ++i) {
    // Stops before the index runs past the table when there are too many lines; the count after
    // the loop catches too few.
    ASSERT_LT(i, std::size(expected));
    SCOPED_TRACE(i);
    EXPECT_EQ(lines->field("Account").toString(), expected[i].account);
    EXPECT_EQ(lines->field("Group").toString(), expected[i].group);
    EXPECT_DOUBLE_EQ(lines->field("Amount").toDouble(), expected[i].amount);
    EXPECT_DOUBLE_EQ(lines->field("AmountAdjustment").toDouble(), expected[i].adjustment);
    EXPECT_DOUBLE_EQ(lines->field("Units").toDouble(), expected[i].units);
    sum += lines->field("Amount").toDouble();
  }
  EXPECT_EQ(i, std::size(expected));
  // Added as doubles, so the sum is held to a tolerance and not to equality.
  EXPECT_NEAR(sum, 554.45, 0.001);
}

TEST_F(PaycheckStoreTest, ResavingAPostedCheckRewritesItsLinesAndItsTransaction) {
  PaycheckStore store(files());
  const auto first = store.save(newSave(fullCheck(), true), context());
  ASSERT_TRUE(first.Done);
  // Starts from the loaded record and not from fullCheck, because the loaded one knows the
  // transaction it was posted to.
  auto changed = *store.load(first.Sequence);
  changed.RegularPay.pop_back();  // 450 of wages left
  // Dropping the 150 line takes wages from 600 to 450 and the net from 554.45 to 404.45. The
  // figure is changed along with the line to keep the posting in balance.
  changed.Figures.RegularEarnings = 450_m;
  changed.Reference = 1010;
  PaycheckSave s = newSave(changed, false);
  s.NewCheck = false;  // a stored check is posted again whatever the box says
  // The second pass saves over the result of the first, so rows added instead of replaced would
  // pile up in the counts below.
  for (int twice = 0; twice < 2; ++twice) {
    const auto again = store.save(s, context());
    ASSERT_TRUE(again.Done) << again.Message.toStdString();
    EXPECT_EQ(again.Sequence, first.Sequence);
    EXPECT_EQ(again.Transaction, first.Transaction);
  }
  auto p = payroll();
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM PayRecord"), 1);
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM RegularPay"), 1);
  auto b = books();
  EXPECT_EQ(count(*b, "SELECT Count(*) AS N FROM Details"), 1);
  // The first posting wrote 11 lines; one wage line fewer leaves 10. Old lines left behind would
  // make it 21 or more.
  EXPECT_EQ(count(*b, "SELECT Count(*) AS N FROM Records"), 10);
  auto header = b->openRecordset("SELECT Amount, Reference FROM Details");
  EXPECT_DOUBLE_EQ(header->field("Amount").toDouble(), 404.45);
  EXPECT_EQ(header->field("Reference").toString(), "1010");
}

TEST_F(PaycheckStoreTest, RefusedPostingStoresNothingAndKeepsNoNumber) {
  PaycheckStore store(files());
  auto r = fullCheck();
  r.Figures.FedTax = 60_m;  // the figures no longer add up to the lines: out of balance
  // The figures now give a net of 554.45 - 10 = 544.45, but the lines, with wages of 650 and 60 of
  // federal tax, come to 594.45.
  r.RegularPay[0].Amount = 500_m;
  const auto saved = store.save(newSave(r, true), context());
  EXPECT_FALSE(saved.Done);
  EXPECT_FALSE(saved.Message.isEmpty());
  EXPECT_FALSE(told.isEmpty());
  // The paycheck must not stay behind without its transaction, so the payroll rows are checked as
  // well as the books.
  auto p = payroll();
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM PayRecord"), 0);
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM RegularPay"), 0);
  EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details"), 0);
}

// A paycheck pays the employee: one whose net would be negative (no pay and a deduction of
// 65.00) is refused with a message, and nothing is stored or posted.
TEST_F(PaycheckStoreTest, APaycheckWhoseNetWouldBeNegativeIsRefused) {
  PaycheckStore store(files());
  auto r = fullCheck();
  r.RegularPay.clear();
  r.OtherPay.clear();
  r.Deductions[0].Amount = 65_m;
  // Clears every figure first, so the deduction alone makes the net: 0 - 65 = -65.
  r.Figures = {};
  r.Figures.OtherDeductions = 65_m;
  ASSERT_EQ(r.Figures.netCheck(), -65_m);
  const auto saved = store.save(newSave(r, true), context());
  EXPECT_FALSE(saved.Done);
  EXPECT_EQ(saved.Message, NegativeNetCheckMessage(-65_m));
  EXPECT_TRUE(saved.Message.contains(QStringLiteral("-65.00")));
  // The message is told once, and it is the same text the result carries.
  EXPECT_EQ(told, QStringList{saved.Message});
  EXPECT_EQ(count(*payroll(), "SELECT Count(*) AS N FROM PayRecord"), 0);
  EXPECT_EQ(count(*payroll(), "SELECT Count(*) AS N FROM Deductions"), 0);
  EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details"), 0);
}

TEST_F(PaycheckStoreTest, PayFromAccountsTheBooksDoNotHoldAreRefused) {
  PaycheckStore store(files());
  struct Case {
    const char* type;
    const char* group;
  } cases[] = {{"Cash", "Savings"},
               {"Cash", " "},
               {"Cash", ""},
               {"Cash", "Undistributed Cash"},
               {"Liabilities", "Checking"},
               {"Payroll", "Checking"}};
  // Covers a group the books lack, a blank and an empty one, a group that cannot be paid from, a
  // group of the other type and a type that is none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    auto r = fullCheck();
    r.CashEntity = QString::fromLatin1(c.type);
    r.CashAccount = QString::fromLatin1(c.group);
    // Messages gather over the whole test; without this the count of 1 would hold for the first
    // case only.
    told.clear();
    const auto saved = store.save(newSave(r, true), context());
    EXPECT_FALSE(saved.Done);
    EXPECT_EQ(told.size(), 1);
  }
  // One count after the loop is enough: a row stored by any of the cases would still be there.
  EXPECT_EQ(count(*payroll(), "SELECT Count(*) AS N FROM PayRecord"), 0);
}

TEST_F(PaycheckStoreTest, LoanPaycheckPostsAsChargeIt) {
  PaycheckStore store(files());
  auto r = fullCheck();
  r.CashEntity = PayFromLiabilities;
  r.CashAccount = QStringLiteral("Operating Loan");
  const auto saved = store.save(newSave(r, true), context());
  ASSERT_TRUE(saved.Done) << saved.Message.toStdString();
  auto header = books()->openRecordset("SELECT * FROM Details");
  // The record names the loan by its type and group; the ledger account of that group is not in
  // it, yet the posting must carry it.
  EXPECT_EQ(header->field("Account").toString(), "Principle Payable - ST");
  EXPECT_EQ(header->field("Group").toString(), "Operating Loan");
  EXPECT_EQ(header->field("Type").toString(), "Payroll");
}

TEST_F(PaycheckStoreTest, DeleteRemovesTheCheckAndItsTransaction) {
  // With the H2A file, so that the delete has a row to remove in all three files.
  PaycheckStore store(files(true));
  auto r = fullCheck();
  r.H2A = H2AHoursRow{40_m, 42_m, true};
  const auto saved = store.save(newSave(r, true), context());
  ASSERT_TRUE(saved.Done) << saved.Message.toStdString();
  // Counted before the delete, or the 0 below would also hold if the hours had never been stored.
  EXPECT_EQ(count(*h2a(), "SELECT Count(*) AS N FROM H2Final"), 1);
  const auto deleted = store.remove(saved.Sequence, context());
  ASSERT_TRUE(deleted.Done) << deleted.Message.toStdString();
  for (const char* t : {"PayRecord", "RegularPay", "OtherPay", "Deductions"})
    EXPECT_EQ(count(*payroll(), std::string("SELECT Count(*) AS N FROM ") + t), 0) << t;
  EXPECT_EQ(count(*h2a(), "SELECT Count(*) AS N FROM H2Final"), 0);
  EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details"), 0);
  EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Records"), 0);
  // Once the check is gone, deleting it again reports failure.
  EXPECT_FALSE(store.remove(saved.Sequence, context()).Done);
}

TEST_F(PaycheckStoreTest, ABankCheckClearedOnAStatementRefusesTheDelete) {
  PaycheckStore store(files());
  auto r = fullCheck();
  const auto saved = store.save(newSave(r, true), context());
  ASSERT_TRUE(saved.Done);
  // Marks the posted check as a bank statement would: reconciled, with a date.
  books()->execute(
      "UPDATE Details SET Reconciled = True, RecDate = #4/2/2024# WHERE "
      "[Transaction] = ?",
      {Value(saved.Transaction)});
  told.clear();
  const auto deleted = store.remove(saved.Sequence, context());
  EXPECT_FALSE(deleted.Done);
  ASSERT_EQ(told.size(), 1);
  // Only the start of the message is compared. It names the bank group and writes the date as
  // mm/dd/yyyy.
  EXPECT_TRUE(
      told[0].startsWith(QStringLiteral("This transaction has been reconciled for account ") +
                         r.CashAccount + QStringLiteral("\ron 04/02/2024 You will")));
  // The refusal leaves both halves: the paycheck still loads and its transaction is still in the
  // books.
  EXPECT_TRUE(store.load(saved.Sequence));
  EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details WHERE [Transaction] = " +
                                std::to_string(saved.Transaction)),
            1);
}

// A check paid from a loan is marked reconciled by its own posting (no bank statement clears
// a loan): it is deleted with its transaction, also when the mark carries a date.
TEST_F(PaycheckStoreTest, ALoanPaycheckIsDeletedWithItsTransaction) {
  // Each pass saves and deletes a check of its own; the second adds a date to the mark, which
  // makes it look like the bank check refused above.
  for (const bool dated : {false, true}) {
    SCOPED_TRACE(dated);
    PaycheckStore store(files());
    auto r = fullCheck();
    r.CashEntity = PayFromLiabilities;
    r.CashAccount = QStringLiteral("Operating Loan");
    const auto saved = store.save(newSave(r, true), context());
    ASSERT_TRUE(saved.Done) << saved.Message.toStdString();
    // Ties each query to this pass's own transaction.
    const std::string ofIt = " WHERE [Transaction] = " + std::to_string(saved.Transaction);
    // The posting marked it so.
    EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details" + ofIt + " AND Reconciled"), 1);
    if (dated) books()->execute("UPDATE Details SET RecDate = #4/2/2024#" + ofIt);
    told.clear();
    const auto deleted = store.remove(saved.Sequence, context());
    EXPECT_TRUE(deleted.Done) << told.join('|').toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    EXPECT_FALSE(store.load(saved.Sequence));
    EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Details" + ofIt), 0);
    EXPECT_EQ(count(*books(), "SELECT Count(*) AS N FROM Records" + ofIt), 0);
  }
}

TEST_F(PaycheckStoreTest, APaycheckWhoseTransactionLeftTheBooksIsDeletedAlone) {
  PaycheckStore store(files());
  const auto saved = store.save(newSave(fullCheck(), true), context());
  ASSERT_TRUE(saved.Done);
  // Empties the books behind the store's back. The paycheck still names a transaction that no
  // longer exists, and that must not block its delete.
  books()->execute("DELETE FROM Records");
  books()->execute("DELETE FROM Details");
  EXPECT_TRUE(store.remove(saved.Sequence, context()).Done);
  EXPECT_FALSE(store.load(saved.Sequence));
}

TEST_F(PaycheckStoreTest, H2AHoursAreKeptPerCheckAndSummedOverTheYear) {
  PaycheckStore store(files(true));
  const qv::basic::Money hours[] = {40_m, 35_m, 38_m};
  PaycheckSaveResult last;
  for (qv::basic::Money h : hours) {
    auto r = fullCheck();
    // Offered hours are two more than worked hours in every check, so the two sums cannot be
    // mistaken for each other.
    r.H2A = H2AHoursRow{h, h + 2_m, false};
    last = store.save(newSave(r, false), context());
    ASSERT_TRUE(last.Done);
  }
  // The last save reports the whole year so far: 40 + 35 + 38 = 113 worked and 42 + 37 + 40 = 119
  // offered.
  EXPECT_EQ(last.H2YearHoursWorked, 113_m);
  EXPECT_EQ(last.H2YearHoursOffered, 119_m);
  // The sums are not written over a check's own hours: the third keeps 38 and 40.
  EXPECT_EQ(store.load(3)->H2A, (H2AHoursRow{38_m, 40_m, false}));
}

TEST_F(PaycheckStoreTest, StoredChecksListNewestDateFirstThenByNumber) {
  PaycheckStore store(files());
  const struct {
    int month, day;
    // Stored in an order that differs from the expected list: 58 gets sequence 1 and 57 gets 2,
    // yet 57 is listed first for their shared date, and the April check, stored last, heads the
    // list.
    double number;
  } checks[] = {{3, 7, 58}, {3, 7, 57}, {4, 1, 60}};
  for (const auto& c : checks) {
    auto r = fullCheck();
    r.Date = qv::basic::Date{2024, c.month, c.day, 0, 0, 0};
    r.Reference = c.number;
    ASSERT_TRUE(store.save(newSave(r, false), context()).Done);
  }
  const auto list = store.storedChecks(7);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Item, QStringLiteral("On 04, 01, 2024 - Check Number - 60"));
  EXPECT_EQ(list[1].Item, QStringLiteral("On 03, 07, 2024 - Check Number - 57"));
  EXPECT_EQ(list[1].Sequence, 2);
  EXPECT_EQ(list[2].Sequence, 1);
  // The list is for one employee; another without checks gets an empty one.
  EXPECT_TRUE(store.storedChecks(8).empty());
}

TEST_F(PaycheckStoreTest, PayPeriodBeginDates) {
  using qv::basic::Date;
  // The cycle is the number of pay periods in a year, and the begin is one period back plus a day.
  // Monthly from April 30 goes to March 30, then 31; from March 31 it goes to February 29, the
  // last day there is, then March 1. Twice a month (24) splits at the middle instead: the 15th
  // begins on the 1st, the 31st on the 16th. With 360 the period is the single day.
  const struct {
    Date end;
    int cycle;
    Date begin;
  } cases[] = {
      {{2024, 4, 30}, 12, {2024, 3, 31}}, {{2024, 3, 31}, 12, {2024, 3, 1}},
      {{2024, 6, 30}, 2, {2023, 12, 31}}, {{2024, 1, 7}, 52, {2024, 1, 1}},
      {{2024, 1, 14}, 26, {2024, 1, 1}},  {{2024, 3, 31}, 4, {2024, 1, 1}},
      {{2024, 12, 31}, 1, {2024, 1, 1}},  {{2024, 3, 15}, 24, {2024, 3, 1}},
      {{2024, 3, 31}, 24, {2024, 3, 16}}, {{2024, 3, 31}, 360, {2024, 3, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cycle);
    EXPECT_EQ(PayPeriodBeginDate(c.end, c.cycle), c.begin);
  }
}

TEST_F(PaycheckStoreTest, SaveRepostAndDeleteAreAllOrNothingAcrossTheFiles) {
  PaycheckStore store(files(true));
  // The three handles are kept for the whole test, because the fault loop is given bare pointers
  // to them.
  auto b = books();
  auto p = payroll();
  auto h = h2a();
  auto r = fullCheck();
  r.H2A = H2AHoursRow{40_m, 40_m, false};
  long sequence = 0;
  EXPECT_GT(qv::test::runFaultLoop({b.get(), p.get(), h.get()},
                                   [&] {
                                     const auto s = store.save(newSave(r, true), context());
                                     // The save runs many times over and may fail, so the sequence
                                     // is taken only from one that was done.
                                     if (s.Done) sequence = s.Sequence;
                                   }),
            5);
  ASSERT_GT(sequence, 0);
  auto stored = *store.load(sequence);
  // Tax, line and earnings all fall by 10, so the net stays 554.45 and the changed check is still
  // in balance.
  stored.Figures.FedTax = 40_m;
  stored.RegularPay[0].Amount = 440_m;
  stored.Figures.RegularEarnings = 590_m;
  PaycheckSave again = newSave(stored, true);
  // Makes it a save over the stored check; left as newSave sets it, it would be entered as a new
  // one.
  again.NewCheck = false;
  EXPECT_GT(
      qv::test::runFaultLoop({b.get(), p.get(), h.get()}, [&] { store.save(again, context()); }),
      5);
  EXPECT_GT(qv::test::runFaultLoop({b.get(), p.get(), h.get()},
                                   [&] { store.remove(sequence, context()); }),
            5);
  // The delete did go through in the end, so the loop above did not pass on failures alone.
  EXPECT_FALSE(store.load(sequence));
}

}  // namespace
