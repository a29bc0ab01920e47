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
  // `purchases` purchases in the books, the screen open on them and painted.
  void openOn(int purchases) {
    {
      auto db = books();
      qv::db::TransactionGuard guard(*db);
      for (int t = 1; t <= purchases; ++t)
        db->execute(
            "Insert Into Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
            "Account, Enterprise, [Group], Adjustment) Values (?, 'Purchases', #6/1/2026#, ?, ?, "
            "?, 'Cash', 'Cash', ' ', 'Checking', ?)",
            {t, std::to_string(t), "Vendor " + std::to_string(t), t * 1.5, -t * 1.5});
      guard.commit();
    }
    qv::shell::CompanyContext::current().LastTransactionNumber = purchases;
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

// Lists a little and far longer than their view: the new row is painted, the horizontal bar
// is not, and the vertical bar's range is the one the list read again sets.
TEST_F(TransactionsSavePaintTest, ASaveOnTopPaintsTheNewRowNotTheHorizontalBar) {
  for (int purchases : {12, 400}) {
    SCOPED_TRACE(purchases);
    openOn(purchases);
    BrowseTable* list = screen().browseGrid;
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    PaintCounter counter;
    counter.watch(list->horizontalScrollBar());
    counter.watch(list->viewport());
    ASSERT_TRUE(screen().post(purchase()).Done);
    settle();
    EXPECT_GT(counter.painted(list->viewport()), 0) << "the new row";
    EXPECT_EQ(counter.painted(list->horizontalScrollBar()), 0);
    const int maximum = bar->maximum();
    const int page = bar->pageStep();
    screen().showPosted({}, {});  // the list read again from the books
    settle();
    EXPECT_EQ(list->rowCount(), purchases + 1);
    EXPECT_EQ(bar->maximum(), maximum);
    EXPECT_EQ(bar->pageStep(), page);
    screen().unloadForm();
    books()->execute("Delete * From Records");
    books()->execute("Delete * From Details");
  }
}

}  // namespace
}  // namespace qv::ledger
