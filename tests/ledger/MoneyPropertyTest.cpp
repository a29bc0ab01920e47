// Random amounts in cents, posted and summed through the rules, equal the integer sums of the
// same amounts; and a header one cent away from its lines is refused, however the cents are
// split over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "LedgerBooks.h"
#include "ledger/BalanceCheck.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/PostTransaction.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Money;
using qv::db::Value;

class MoneyProperty : public LedgerBooks {
 protected:
  Posting posting(Tab tab, Money header, const std::vector<std::int64_t>& lines) {
    Posting p;
    p.Tab = tab;
    p.Date = QStringLiteral("3/4/2024");
    p.Name = QStringLiteral("Co-op");
    p.Amount = QString::fromStdString(header.toString());
    p.Entity = QStringLiteral("Cash");
    p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = QStringLiteral("Checking");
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

}  // namespace
}  // namespace qv::ledger::test
