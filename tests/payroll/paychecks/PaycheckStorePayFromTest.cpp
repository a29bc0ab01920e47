/*
 * Checks the choice of the account a paycheck is paid from: which groups are offered or refused,
 * which check number is proposed next, and what balance the group shows. The tests write bare
 * transaction headers into the books with header and then ask the functions directly.
 * PaycheckStore comes in once, to put a check number into the payroll file that the books do not
 * know. A PostingReads object passed along stands for one run and keeps the groups it has found.
 */
#include <gtest/gtest.h>

#include "ledger/PostingReads.h"
#include "payroll/Figures.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckStoreFixture.h"

namespace {

using namespace qv::payroll;
using namespace qv::test::figures;
using qv::db::Value;

class PaycheckPayFromTest : public qv::test::PaycheckFolder {
 protected:
  // Writes the header alone, without ledger lines. The amount is 0 and the money stands in the
  // adjustment, which the balance test adds up. All headers share one date, so the transaction
  // number is what tells a later one from an earlier one.
  void header(long transaction, const char* type, const char* reference, double adjustment = 0,
              const char* group = "Checking") {
    books()->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Amount, Entity, Account, "
        "Enterprise, [Group], Adjustment) VALUES (?, ?, #3/1/2024#, ?, 0, 'Cash', 'Cash', ' ', ?, "
        "?)",
        {Value(transaction), Value(type), Value(reference), Value(group), Value(adjustment)});
  }
  // Looks in both files, because a number can be used in the payroll without being in the books.
  double proposal(const char* type = "Cash", const char* group = "Checking") {
    return ProposedCheckNumber(*books(), *payroll(), QString::fromLatin1(type),
                               QString::fromLatin1(group));
  }
};

TEST_F(PaycheckPayFromTest, GroupListsOfEachAccountType) {
  auto b = books();
  b->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Savings', "
      "' ')");
  EXPECT_EQ(PayFromGroups(*b, PayFromCash), (QStringList{" ", "Cash", "Checking", "Savings"}));
  EXPECT_EQ(PayFromGroups(*b, PayFromLiabilities), (QStringList{" ", "Operating Loan"}));
  // A type that is neither of the two offers the blank entry alone.
  EXPECT_EQ(PayFromGroups(*b, QStringLiteral(" ")), QStringList{QStringLiteral(" ")});
  // Upper and lower case do not matter: "checking" finds "Checking".
  EXPECT_TRUE(PayFromGroupInBooks(*b, PayFromCash, QStringLiteral("checking")));
  EXPECT_FALSE(PayFromGroupInBooks(*b, PayFromCash, QStringLiteral("Undistributed Cash")));
  // The group must belong to the given type: Checking is in the books, but under Cash.
  EXPECT_FALSE(PayFromGroupInBooks(*b, PayFromLiabilities, QStringLiteral("Checking")));
  EXPECT_FALSE(PayFromGroupInBooks(*b, QStringLiteral("Savings"), QStringLiteral("Checking")));
}

TEST_F(PaycheckPayFromTest, WithinARunAHeldGroupIsReadOnceAndOneNotHeldIsReadAgain) {
  auto b = books();
  const QString cash = PayFromCash;
  const struct {
    const char* type;
    const char* group;
  } cases[] = {{"Cash", "Checking"},
               {"Cash", "checking"},
               {"Cash", " "},
               {"Cash", "Undistributed Cash"},
               {"Liabilities", "Operating Loan"},
               {"Liabilities", "Checking"},
               {"Savings", "Checking"},
               {"Cash", "Savings"}};
  // One object for all the cases, so later ones are answered with what earlier ones left in it.
  // Each answer must still equal the one read without it.
  qv::ledger::PostingReads reads;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    const QString type = QString::fromLatin1(c.type), group = QString::fromLatin1(c.group);
    EXPECT_EQ(PayFromRefusal(*b, type, group, &reads), PayFromRefusal(*b, type, group));
  }
  // The held group's row leaves (nothing in a run does that): the run's answer was kept.
  b->execute("DELETE FROM [Group] WHERE Entity = 'Cash' AND Account = 'Cash' AND [Group] = ?",
             {Value("Checking")});
  // The same question gets two answers now: the run still accepts the group, a read without the
  // run's object refuses it.
  EXPECT_TRUE(PayFromRefusal(*b, cash, QStringLiteral("Checking"), &reads).isEmpty());
  EXPECT_FALSE(PayFromRefusal(*b, cash, QStringLiteral("Checking")).isEmpty());
  // A group not held is read again: once it is in the books it is held.
  EXPECT_FALSE(PayFromGroupInBooks(*b, cash, QStringLiteral("Savings"), &reads));
  // The run has already missed Savings twice, in the last case above and just now. If it kept a
  // miss, the group added here would stay unknown to it.
  b->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Savings', "
      "' ')");
  EXPECT_TRUE(PayFromGroupInBooks(*b, cash, QStringLiteral("Savings"), &reads));
  EXPECT_TRUE(PayFromRefusal(*b, cash, QStringLiteral("Savings")).isEmpty());
}

TEST_F(PaycheckPayFromTest, TheNextCheckNumberFollowsTheBooksLastCheck) {
  EXPECT_EQ(proposal(), 1);  // the group has no check yet
  header(1, "Purchases", "1500");
  header(2, "Banking", "77");  // a deposit is passed over
  // 1500 + 1. Had the later deposit counted, the proposal would be 78.
  EXPECT_EQ(proposal(), 1501);
  // A reference that is no check number is passed over: the last check is still 1500.
  const struct {
    const char* reference;
    double next;
  } cases[] = {{" 1500", 1501}, {"1500A", 1501}, {"ABC", 1501}, {"", 1501}};
  // The headers stay in the books from case to case, so each proposal has to pass over the
  // unusable references of the earlier cases as well.
  long t = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    header(t++, "Purchases", c.reference);
    EXPECT_EQ(proposal(), c.next);
  }
  // Checks count for their own group only; the blank group has none and starts at 1.
  EXPECT_EQ(proposal("Cash", " "), 1);
}

TEST_F(PaycheckPayFromTest, AProposedNumberIsNeverOneAlreadyUsed) {
  header(1, "Purchases", "1502");
  header(2, "Purchases", "1500");  // the newest check is not the highest number
  auto r = fullCheck();
  r.Reference = 1501;  // a paycheck stored without posting
  PaycheckStore store(files());
  // Stored without posting, so number 1501 is in the payroll file and not in the books.
  ASSERT_TRUE(store.save(newSave(r, false), context()).Done);
  // The newest check gives 1500 + 1 = 1501, which the paycheck holds; 1502 is taken in the books;
  // 1503 is the first free number.
  EXPECT_EQ(proposal(), 1503);
  EXPECT_EQ(ProposedCheckNumberText(1503), QStringLiteral("1503"));
  EXPECT_EQ(ProposedCheckNumberText(-4), QStringLiteral("-4"));
  EXPECT_EQ(CleanCheckNumber(QStringLiteral(" 1503")), QStringLiteral("1503"));
  // One leading space is taken off, not all of them.
  EXPECT_EQ(CleanCheckNumber(QStringLiteral("  12")), QStringLiteral(" 12"));
  // When nothing is left after that, the number becomes 1; the same goes for a null string.
  EXPECT_EQ(CleanCheckNumber(QStringLiteral(" ")), QStringLiteral("1"));
  EXPECT_EQ(CleanCheckNumber(QString()), QStringLiteral("1"));
}

TEST_F(PaycheckPayFromTest, TheBalanceOfTheGroupInTheBooks) {
  EXPECT_EQ(PayFromBalance(*books(), PayFromCash, QStringLiteral("Checking")), 0_m);
  header(1, "Receipts", "1", 1000);
  header(2, "Purchases", "2", -1123.45);
  // 1000 - 1123.45: the balance may go below zero.
  EXPECT_EQ(PayFromBalance(*books(), PayFromCash, QStringLiteral("Checking")), -123.45_m);
  // An unknown type gives a zero balance and no error.
  EXPECT_EQ(PayFromBalance(*books(), QStringLiteral("Other"), QStringLiteral("Checking")), 0_m);
  // The cents of many checks add up to their whole sum.
  for (int n = 3; n < 13; ++n) header(n, "Purchases", std::to_string(n).c_str(), -0.1);
  // Ten checks of 0.10 bring -123.45 down to exactly -124.45. Added as binary fractions, ten times
  // 0.1 would not come to a whole 1.
  EXPECT_EQ(PayFromBalance(*books(), PayFromCash, QStringLiteral("Checking")), -124.45_m);
}

}  // namespace
