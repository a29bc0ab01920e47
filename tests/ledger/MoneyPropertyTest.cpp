// Random amounts in cents, posted and summed through the rules, equal the integer sums of the
// same amounts; and a header one cent away from its lines is refused, however the cents are
// split over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "LedgerBooks.h"
#include "ledger/BalanceCheck.h"
#include "ledger/BankDeposit.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/PostTransaction.h"
#include "ledger/ReconciliationRules.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Money;
using qv::db::Value;

class MoneyProperty : public LedgerBooks {
 protected:
  Posting posting(Tab tab, Money header, const std::vector<std::int64_t>& lines,
                  const char* group = "Checking") {
    Posting p;
    p.Tab = tab;
    p.Date = QStringLiteral("3/4/2024");
    p.Name = QStringLiteral("Co-op");
    p.Amount = QString::fromStdString(header.toString());
    p.Entity = QStringLiteral("Cash");
    p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = QString::fromLatin1(group);
    const QString account =
        tab == Tab::Purchases ? QStringLiteral("Feed") : QStringLiteral("Grain Sales");
    for (std::int64_t cents : lines)
      p.Lines.push_back(PostingLine(QStringLiteral("Farm"), account, QStringLiteral(" "),
                                    QStringLiteral(" "), Money::fromUnits(cents),
                                    LineSideForTab(tab), tab));
    return p;
  }
  Money balance(const char* entity, const char* account, const char* group) {
    return LedgerGroupBalanceValue(books(), QString::fromLatin1(entity),
                                   QString::fromLatin1(account), std::nullopt,
                                   QString::fromLatin1(group));
  }
};

// Amounts of every size and of awkward cents: sums of such doubles are not exact, the sums of
// the figures are.
std::int64_t randomCents(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:
      return static_cast<std::int64_t>(random() % 100);  // cents alone
    case 1:
      return static_cast<std::int64_t>(random() % 10000) * 100 + 5 * (random() % 20);
    case 2:
      return static_cast<std::int64_t>(random() % 100000000);  // up to a million dollars
    default:
      return static_cast<std::int64_t>(random() % 100000000000);  // up to a billion dollars
  }
}

TEST_F(MoneyProperty, PostedAmountsSumToTheirIntegerSums) {
  std::mt19937_64 random(20260104);
  PostingContext context;
  std::int64_t cash = 0, feed = 0, sales = 0;
  int refused = 0;
  for (int n = 0; n < 150; ++n) {
    const Tab tab = random() % 2 ? Tab::Purchases : Tab::Receipts;
    std::vector<std::int64_t> lines(1 + random() % 5);
    std::int64_t total = 0;
    for (std::int64_t& cents : lines) total += cents = randomCents(random);
    // One in five headers is a cent away from its lines: refused, nothing written.
    const std::int64_t away = random() % 5 == 0 ? (random() % 2 ? 1 : -1) : 0;
    const PostingResult r =
        PostTransaction(books(), posting(tab, Money::fromUnits(total + away), lines), context);
    SCOPED_TRACE(n);
    if (away != 0) {
      EXPECT_FALSE(r.Done);
      EXPECT_EQ(r.Message, QStringLiteral("You must be in balance before you save."));
      ++refused;
      continue;
    }
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    context.LastTransactionNumber = r.Transaction;
    if (tab == Tab::Purchases) {
      cash -= total;
      feed += total;
    } else {
      cash += total;
      sales += total;
    }
    // The rules' sums after every posting, not only at the end.
    ASSERT_EQ(balance("Cash", "Cash", "Checking").units(), cash);
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(balance("Farm", "Feed", " ").units(), feed);
  EXPECT_EQ(balance("Farm", "Grain Sales", " ").units(), sales);

  // Every stored transaction read back balances its lines to the cent.
  for (auto h = books().openRecordset("SELECT [Transaction], Amount FROM Details"); !h->EOF();
       h->MoveNext()) {
    DistributionLines lines;
    for (auto l = books().openRecordset(
             "SELECT Entity, Account, Amount FROM Records WHERE [Transaction] = ? ORDER BY Line",
             {h->field("Transaction")});
         !l->EOF(); l->MoveNext()) {
      DistributionLine line;
      line.Entity = QString::fromStdString(l->field("Entity").toString());
      line.Account = QString::fromStdString(l->field("Account").toString());
      line.Amount = formatMoney(l->field("Amount").toMoney());
      lines.push_back(line);
    }
    const BalanceCheckResult check =
        CheckTransactionBalance(lines, formatMoney(h->field("Amount").toMoney()));
    EXPECT_TRUE(check.InBalance) << h->field("Transaction").toInt();
  }
}

// Receipts posted through the rules into undistributed cash, a random choice of them deposited
// with cash added and taken back, the deposits and checks then cleared on a statement: the
// deposit's figures, the bank's balance and the statement's ending balance are the integer sums
// of the same cents, and so is the "To Balance" of lines typed against a header.
TEST_F(MoneyProperty, DepositedAndReconciledAmountsSumToTheirIntegerSums) {
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Checking', "
      "' ')");
  std::mt19937_64 random(20260305);
  PostingContext context;
  std::int64_t bank = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // Receipts, and a check or two straight from the bank.
    for (int n = 0; n < 12; ++n) {
      const std::int64_t cents = randomCents(random) + 1;
      const bool check = random() % 4 == 0;
      const PostingResult r =
          PostTransaction(books(),
                          posting(check ? Tab::Purchases : Tab::Receipts, Money::fromUnits(cents),
                                  {cents}, check ? "Checking" : "Undistributed Cash"),
                          context);
      ASSERT_TRUE(r.Done) << r.Message.toStdString();
      context.LastTransactionNumber = r.Transaction;
      if (check) bank -= cents;
    }
    const std::vector<DepositItem> items = UndepositedItems(books());
    std::vector<bool> chosen(items.size());
    std::vector<DepositItem> deposited;
    std::int64_t subtotal = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      chosen[i] = random() % 3 != 0;
      if (!chosen[i]) continue;
      deposited.push_back(items[i]);
      subtotal += items[i].Amount.units();
    }
    const std::int64_t cash = randomCents(random),
                       received = static_cast<std::int64_t>(random() % 10000);
    const DepositFigures f =
        DepositTotals(items, chosen, Money::fromUnits(cash), Money::fromUnits(received));
    ASSERT_EQ(f.Subtotal.units(), subtotal);
    ASSERT_EQ(f.TotalDeposit.units(), cash + subtotal - received);
    if (f.TotalDeposit.sign() <= 0) continue;

    DepositRequest request;
    request.Date = qv::basic::Date{2024, 3, 5};
    request.Reference = QStringLiteral("Slip");
    request.Account = QStringLiteral("Checking");
    request.CashDeposited = QString::fromStdString(Money::fromUnits(cash).toString());
    request.CashReceived = QString::fromStdString(Money::fromUnits(received).toString());
    request.Items = deposited;
    request.LastTransactionNumber = context.LastTransactionNumber;
    PromptRecorder prompts;
    request.Prompt = prompts.fn();
    const DepositResult saved = SaveDeposit(books(), request);
    ASSERT_EQ(saved.Outcome, DepositOutcome::Saved);
    context.LastTransactionNumber = saved.Transaction;
    EXPECT_EQ(value("SELECT TotalDeposit FROM DepositMain WHERE [Transaction] = ?",
                    {Value(saved.Transaction)})
                  .toMoney()
                  .units(),
              cash + subtotal - received);
    bank += cash + subtotal - received;
    ASSERT_EQ(balance("Cash", "Cash", "Checking").units(), bank);
  }

  // Every deposit and check cleared on one statement: it ends at the bank's balance.
  ASSERT_TRUE(PrepareReconStuff(books(), nullptr));
  const qv::basic::Date statement{2024, 3, 31};
  const QString account = QStringLiteral("Checking");
  std::vector<ClearedItem> cleared;
  for (const ReconItem& item :
       LoadReconciliationItems(books(), ReconciliationMode::NewStatement, account, statement))
    cleared.push_back({item.Indexer == 0, item.Amount});
  const ClearedTotals t = SumClearedItems(StartingBalance(books(), account, statement), cleared);
  EXPECT_EQ(t.EndingBalance.units(), bank);
  EXPECT_EQ((t.DepositSum - t.WithdrawalSum).units(), bank);

  // Lines typed against a header: "To Balance" is the header less the lines, to the cent.
  for (int n = 0; n < 200; ++n) {
    std::vector<QString> typed;
    std::int64_t header = randomCents(random), rest = header;
    for (int i = 0, lines = 1 + static_cast<int>(random() % 8); i < lines; ++i) {
      const std::int64_t cents = randomCents(random) * (random() % 5 == 0 ? -1 : 1);
      rest -= cents;
      typed.push_back(QString::fromStdString(Money::fromUnits(cents).toString()));
    }
    EXPECT_EQ(
        TypedToBalance(QString::fromStdString(Money::fromUnits(header).toString()), typed).units(),
        rest);
  }
}

// A statement's cleared items summed one by one: a large deposit and many cents after it end
// where the integer sums end (a double sum of them loses cents).
TEST(ReconciliationTotals, ManySmallItemsAfterALargeOneKeepEveryCent) {
  std::vector<ClearedItem> cleared{{true, Money::fromUnits(900000000000000)}};
  for (int i = 0; i < 3000; ++i) cleared.push_back({i % 3 != 0, Money::fromUnits(1)});
  const ClearedTotals t = SumClearedItems(Money::fromUnits(-12345), cleared);
  EXPECT_EQ(t.Deposits, 2001);
  EXPECT_EQ(t.Withdrawals, 1000);
  EXPECT_EQ(t.DepositSum, Money::fromUnits(900000000002000));
  EXPECT_EQ(t.WithdrawalSum, Money::fromUnits(1000));
  EXPECT_EQ(formatMoney(t.EndingBalance), QStringLiteral("8999999999886.55"));
}

}  // namespace
}  // namespace qv::ledger::test
