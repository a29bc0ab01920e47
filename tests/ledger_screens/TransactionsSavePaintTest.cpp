// What a save on the Transactions screen paints again: what it changed, not the list's scroll
// bars and frame, nor the grid's heading row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <map>

#include "ledger/screens/Transactions.h"
#include "ledger_screens/TransactionsScreenTest.h"
#include "platform/db/Database.h"
#include "platform/forms/FlexGrid.h"
#include "shell/CompanyContext.h"

namespace qv::ledger {
namespace {

// Counts the paints each watched widget gets.
class PaintCounter : public QObject {
 public:
  void watch(QWidget* w) {
    w->installEventFilter(this);
    painted_[w] = 0;
  }
  int painted(QWidget* w) const { return painted_.at(w); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++painted_[static_cast<QWidget*>(o)];
    return false;
  }

 private:
  std::map<QWidget*, int> painted_;
};

void settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

class TransactionsSavePaintTest : public TransactionsScreenTest {
 protected:
  // A list of purchases far longer than its view, the screen open on it and painted.
  void SetUp() override {
    TransactionsScreenTest::SetUp();
    {
      auto db = books();
      qv::db::TransactionGuard guard(*db);
      for (int t = 1; t <= 200; ++t)
        db->execute(
            "Insert Into Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
            "Account, Enterprise, [Group], Adjustment) Values (?, 'Purchases', #6/1/2026#, ?, ?, "
            "?, 'Cash', 'Cash', ' ', 'Checking', ?)",
            {t, std::to_string(t), "Vendor " + std::to_string(t), t * 1.5, -t * 1.5});
      guard.commit();
    }
    qv::shell::CompanyContext::current().LastTransactionNumber = 200;
    screen().showForm();
    screen().tabStrip->setTab(Tab::Purchases);
    settle();
  }

  Posting purchase() const {
    Posting p;
    p.Tab = Tab::Purchases;
    p.Date = QStringLiteral("6/3/2026");
    p.Amount = QStringLiteral("12.50");
    p.Name = QStringLiteral("Farm Supply Co");
    p.Entity = QStringLiteral("Cash");
    p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = QStringLiteral("Checking");
    DistributionLine l;
    l.Entity = QStringLiteral("Assets");
    l.Account = QStringLiteral("Inventory Adjustments");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    l.Amount = QStringLiteral("12.50");
    p.Lines = {l};
    return p;
  }
};

TEST_F(TransactionsSavePaintTest, ASaveOnTopPaintsTheNewRowsNotTheScrollBars) {
  BrowseTable* list = screen().browseGrid;
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());
  PaintCounter counter;
  counter.watch(list->horizontalScrollBar());
  counter.watch(list->viewport());
  counter.watch(list->verticalScrollBar());
  counter.watch(screen().distributionGrid->headingView()->viewport());
  ASSERT_TRUE(screen().post(purchase()).Done);
  settle();
  EXPECT_GT(counter.painted(list->viewport()), 0) << "the new row is painted";
  EXPECT_GT(counter.painted(list->verticalScrollBar()), 0) << "the longer list's bar";
  EXPECT_EQ(counter.painted(list->horizontalScrollBar()), 0);
  // The scroll range as the list read again from the books sets it.
  const int maximum = list->verticalScrollBar()->maximum();
  const int page = list->verticalScrollBar()->pageStep();
  screen().showPosted({}, {});
  settle();
  EXPECT_EQ(list->rowCount(), 201);
  EXPECT_EQ(list->verticalScrollBar()->maximum(), maximum);
  EXPECT_EQ(list->verticalScrollBar()->pageStep(), page);
}

}  // namespace
}  // namespace qv::ledger
