// Edits and deletes of deposited and reconciled transactions.

#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/EditLocks.h"
#include "ledger/TransactionDelete.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;

class EditLocksTest : public LedgerBooks {
 protected:
  void SetUp() override {
    LedgerBooks::SetUp();
    // 1 a receipt, 2 a check, 3 a charge, 4 a credit on account; 9 the bank deposit.
    const struct {
      long number;
      const char* type;
    } rows[] = {{1, "Receipts"}, {2, "Purchases"}, {3, "Charge It"}, {4, "Credit On Account"}};
    for (const auto& r : rows) {
      books().execute(
          "INSERT INTO Details ([Transaction], Type, [Date], Entity, Account, Enterprise, "
          "[Group], Amount, Reconciled) VALUES (?, ?, #2/1/2024#, 'Cash', 'Cash', ' ', "
          "'Checking', 10, False)",
          {Value(r.number), Value(r.type)});
      addHolding(r.number, 1, "Farm", "Feed", " ", " ", 0, 0, 10);
    }
    books().execute(
        "INSERT INTO DepositMain ([Transaction], [Date], [Group], Reference) VALUES "
        "(9, #3/5/2024#, 'Checking', 'Dep 12')");
  }
  void deposit(long transaction) {
    books().execute(
        "INSERT INTO DepositSecondary ([Transaction], Line, TransactionChanged, "
        "LineChanged) VALUES (9, 1, ?, 0)",
        {Value(transaction)});
  }
  void reconcile(long transaction) {
    books().execute(
        "UPDATE Details SET Reconciled = True, RecDate = #3/31/2024# WHERE [Transaction] = ?",
        {Value(transaction)});
  }
  EditLocks locksOf(long transaction, Tab tab) {
    return ShowEditLocks(books(), tab, ReadEditFlags(books(), transaction, tab), transaction);
  }
};

const QString depositText = QStringLiteral(
    "in a banking transaction\rwith reference Dep 12\rdated 3/5/2024.\r"
    "You will not be able to change the Cash Lines in the bottom of the "
    "transaction.");
const QString reconciledText = QStringLiteral(
    "This transaction has been reconciled on\r3/31/2024\r"
    "If you change the Amount, you will be changing the Reconciliation.\r"
    "Use caution if you change the Amount and review the Reconciliation.\r"
    "You will not be able to change the Cash Account unless you go back to \r"
    "Reconciliation and Unclear this Transaction.");

TEST_F(EditLocksTest, NothingForAnUndepositedUnreconciledTransaction) {
  for (Tab tab : {Tab::Receipts, Tab::Purchases, Tab::ChargeIt, Tab::CreditOnAccount}) {
    const EditLocks locks = locksOf(tabIndex(tab) + 1, tab);
    EXPECT_FALSE(locks.lockAmount);
    EXPECT_FALSE(locks.lockGroup);
    EXPECT_TRUE(locks.message.isEmpty());
  }
}

TEST_F(EditLocksTest, DepositedAndReconciledByTab) {
  deposit(1);
  deposit(2);
  deposit(3);
  deposit(4);
  reconcile(2);
  const EditFlags flags = ReadEditFlags(books(), 2, Tab::Purchases);
  EXPECT_TRUE(flags.EditDeposited);
  EXPECT_TRUE(flags.EditReconciled);
  EXPECT_EQ(flags.DepositTransaction, 9);
  // Reconciled counts on the Purchases tab only.
  reconcile(3);
  EXPECT_FALSE(ReadEditFlags(books(), 3, Tab::ChargeIt).EditReconciled);

  const struct {
    long number;
    Tab tab;
    bool lockAmount, lockGroup;
    QString message;
  } cases[] = {
      {1, Tab::Receipts, true, false,
       QStringLiteral("This receipt has been deposited in banking transaction \r"
                      "With reference Dep 12\rDated 3/5/2024\r"
                      "You will not be able to change the amount unless you first\r"
                      "delete the banking transaction.  Any other change can be made.")},
      {2, Tab::Purchases, false, true,
       QStringLiteral("You have deposited cash from this check ") + depositText + reconciledText},
      {3, Tab::ChargeIt, false, false,
       QStringLiteral("You have deposited cash from this charge ") + depositText},
      {4, Tab::CreditOnAccount, false, false, QString()},
  };
  for (const auto& c : cases) {
    const EditLocks locks = locksOf(c.number, c.tab);
    EXPECT_EQ(locks.lockAmount, c.lockAmount) << c.number;
    EXPECT_EQ(locks.lockGroup, c.lockGroup) << c.number;
    EXPECT_EQ(locks.message, c.message) << c.number;
  }
}

TEST_F(EditLocksTest, AReconciledUndepositedCheckLocksOnlyItsBankGroup) {
  reconcile(2);
  const EditLocks locks = locksOf(2, Tab::Purchases);
  EXPECT_EQ(locks.message, reconciledText);
  EXPECT_TRUE(locks.lockGroup);
  EXPECT_FALSE(locks.lockAmount);
}

TEST_F(EditLocksTest, ADepositWithoutItsDepositRowStillNamesIt) {
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, TransactionChanged) VALUES "
      "(15, 1, 1)");
  const EditLocks locks = locksOf(1, Tab::Receipts);
  EXPECT_TRUE(locks.lockAmount);
  EXPECT_TRUE(locks.message.contains(QStringLiteral("With reference (no deposit 15 found)")));
}

TEST_F(EditLocksTest, DeleteGuards) {
  deposit(3);
  reconcile(2);
  reconcile(1);
  const QString deposited = QStringLiteral(
      "The delete is cancelled because this transaction is used in a banking\r"
      "transaction.  You must delete the associated banking transaction first.\r"
      "After the delete, re-enter the banking transaction This ensures the\r"
      "proper entries for the transactions.");
  const QString reconciled = QStringLiteral(
      "This transaction has been reconciled for account Checking\r"
      "on 03/31/2024 You will have to remove this transaction from\r"
      "the reconciliation before you can delete and add the appropriate\r"
      "transaction to reconciliation.\rThis keeps the reconciliation correct.");
  const struct {
    long number;
    Tab tab;
    std::optional<QString> refusal;
  } cases[] = {
      {3, Tab::ChargeIt, deposited},     // deposited: refused on every tab
      {2, Tab::Purchases, reconciled},   // reconciled check
      {1, Tab::Receipts, std::nullopt},  // a reconciled receipt may go
      {4, Tab::CreditOnAccount, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeleteGuardMessage(books(), c.number, c.tab), c.refusal) << c.number;
  }
}

TEST_F(EditLocksTest, DeleteGivesTheNewestNumberBack) {
  addHolding(2, 2, "Farm", "Feed", " ", " ", 0, 0, 5);  // a hidden companion line goes too
  books().execute("UPDATE Records SET ShowMe = False WHERE Line = 2");
  EXPECT_EQ(DeleteTransaction(books(), 2, 4), 4);  // an older one gives nothing back
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 2"), 0);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 2"), 0);
  EXPECT_EQ(DeleteTransaction(books(), 4, 4), 3);  // the newest gives its number back
  EXPECT_EQ(DeleteTransaction(books(), 1, 3), 3);
  EXPECT_EQ(DeleteTransaction(books(), 3, 3), 0);  // none left at all
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  EXPECT_EQ(DeleteQuestion, QStringLiteral("Do you want to delete this transaction ?"));
  EXPECT_EQ(DeleteTitle, QStringLiteral("Deleting is PERMANENT!"));
}

}  // namespace
}  // namespace qv::ledger::test
