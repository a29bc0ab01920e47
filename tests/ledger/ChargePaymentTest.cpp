// A charge paid off as the user's guide tells it: on an account a check's lines offer, by one
// check; on a "Simple" companion account, which no check's line offers, by a check into
// "Undistributed Cash" and a Credit On Account out of it.

#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/PostTransaction.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Money;
using qv::db::Value;

class ChargePayment : public LedgerBooks {
 protected:
  void SetUp() override {
    LedgerBooks::SetUp();
    context.Prompt = prompts.fn();
  }

  // A transaction of the tab, its header on the key, one line.
  Posting posting(Tab tab, const char* account, const char* group, DistributionLine line) {
    Posting p;
    p.Tab = tab;
    p.Date = QStringLiteral("3/12/2026");
    p.Reference = QStringLiteral("1001");
    p.Name = QStringLiteral("Feed Store");
    p.Amount = QStringLiteral("80.00");
    const bool cash = QLatin1String(account) == QLatin1String("Cash");
    p.Entity = cash ? QStringLiteral("Cash") : QStringLiteral("Liabilities");
    p.Account = QString::fromUtf8(account);
    p.Enterprise = QStringLiteral(" ");
    p.Group = QString::fromUtf8(group);
    p.Lines = {line};
    return p;
  }

  void post(const Posting& p) {
    const PostingResult r = PostTransaction(books(), p, context);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    context.LastTransactionNumber = r.Transaction;
  }

  // What a key holds: its headers' and its lines' adjustments.
  Money held(const char* entity, const char* account, const char* group) {
    Money sum;
    for (const char* sql :
         {"Select Sum(Adjustment) from Details where Entity = ? and Account = ? and [Group] = ?",
          "Select Sum(AmountAdjustment) from Records where Entity = ? and Account = ? and "
          "[Group] = ?"})
      sum += value(sql, {Value(entity), Value(account), Value(group)}).toMoney();
    return sum;
  }

  // The accounts a check's lines offer the entity Liabilities.
  std::vector<std::string> checkLineAccounts() {
    std::vector<std::string> names;
    for (auto rs = books().openRecordset(
             "Select Account from AccountSort6 where Entity = 'Liabilities' Order By Account");
         !rs->EOF(); rs->MoveNext())
      names.push_back(rs->field("Account").toString());
    return names;
  }

  PromptRecorder prompts;
  PostingContext context;
};

TEST_F(ChargePayment, OnAnAccountTheChecksLinesOfferOneCheckPaysIt) {
  const auto offered = checkLineAccounts();
  ASSERT_NE(std::find(offered.begin(), offered.end(), "Principle Payable - ST"), offered.end());
  post(posting(Tab::ChargeIt, "Principle Payable - ST", "Feed Store",
               gridLine("Farm", "Feed", "80.00")));
  EXPECT_EQ(held("Liabilities", "Principle Payable - ST", "Feed Store"), Money::whole(80));
  post(posting(
      Tab::Purchases, "Cash", "Checking",
      gridLine("Liabilities", "Principle Payable - ST", "80.00", "", "", " ", "Feed Store")));
  EXPECT_TRUE(held("Liabilities", "Principle Payable - ST", "Feed Store").isZero());
  EXPECT_EQ(held("Cash", "Cash", "Checking"), Money::whole(-80));
}

TEST_F(ChargePayment, OnASimpleAccountACheckAndACreditOnAccountPayIt) {
  const auto offered = checkLineAccounts();
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "Simple Accounts Payable - ST"),
            offered.end());
  post(posting(Tab::ChargeIt, "Simple Accounts Payable - ST", "Feed Store",
               gridLine("Farm", "Feed", "80.00")));
  EXPECT_EQ(held("Liabilities", "Simple Accounts Payable - ST", "Feed Store"), Money::whole(80));
  // The check, into "Undistributed Cash".
  post(posting(Tab::Purchases, "Cash", "Checking",
               gridLine("Cash", "Cash", "80.00", "", "", " ", "Undistributed Cash")));
  // The charge credited out of it.
  post(posting(Tab::CreditOnAccount, "Simple Accounts Payable - ST", "Feed Store",
               gridLine("Cash", "Cash", "80.00", "", "", " ", "Undistributed Cash")));
  EXPECT_TRUE(held("Liabilities", "Simple Accounts Payable - ST", "Feed Store").isZero());
  EXPECT_EQ(held("Cash", "Cash", "Checking"), Money::whole(-80));
  EXPECT_TRUE(held("Cash", "Cash", "Undistributed Cash").isZero());
  EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace qv::ledger::test
