// What the Transactions screen shows after a save that puts the new transaction on top of the
// list it holds, held to what it shows once the list is read again from the books: every box,
// every cell of the grid, every row of the list, the chosen row and the window's pixels.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>

#include "ledger/screens/Transactions.h"
#include "ledger_screens/TransactionsScreenTest.h"
#include "platform/db/Database.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"

namespace qv::ledger {
namespace {

using qv::shell::state;

// Everything the screen shows and keeps of the browsed transaction, as texts.
QStringList shownState(Transactions& t) {
  QStringList s;
  for (const qv::forms::TextBox* box :
       {t.transactionNumberBox, t.typeBox, t.dateBox, t.referenceBox, t.nameBox, t.address1Box,
        t.address2Box, t.cityStateZipBox, t.memoBox, t.amountBox, t.noteBox, t.indicatorBox,
        t.sideBox, t.adjustmentBox, t.toBalanceBox, t.accountBalanceBox})
    s << box->objectName() + QLatin1Char('=') + box->text();
  for (const QComboBox* combo : {t.entityCombo, t.accountCombo, t.enterpriseCombo, t.groupCombo})
    s << combo->objectName() + QLatin1Char('=') + combo->currentText();
  s << QStringLiteral("reconciled=%1").arg(t.reconciledCheck->isChecked());
  const qv::forms::FlexGrid& grid = *t.distributionGrid;
  s << QStringLiteral("grid rows=%1").arg(grid.Rows());
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Cols(); ++c)
      s << QStringLiteral("grid %1,%2=").arg(r).arg(c) + grid.TextMatrix(r, c);
  s << QStringLiteral("list rows=%1").arg(t.browseGrid->rowCount());
  for (int r = 0; r < t.browseGrid->rowCount(); ++r)
    for (int c = 0; c < BrowseListModel::kColumns; ++c)
      s << QStringLiteral("list %1,%2=").arg(r).arg(c) + t.browseGrid->list()->text(r, c);
  QStringList numbers;
  for (long n : t.browsedNumbers()) numbers << QString::number(n);
  s << QStringLiteral("numbers=") + numbers.join(QLatin1Char(','));
  const QModelIndex current = t.browseGrid->currentIndex();
  s << QStringLiteral("current=%1,%2").arg(current.row()).arg(current.column());
  QStringList chosen;
  for (const QModelIndex& i : t.browseGrid->selectionModel()->selectedIndexes())
    chosen << QStringLiteral("%1,%2").arg(i.row()).arg(i.column());
  chosen.sort();
  s << QStringLiteral("chosen=") + chosen.join(QLatin1Char(' '));
  s << QStringLiteral("scrolled=%1").arg(t.browseGrid->verticalScrollBar()->value());
  s << QStringLiteral("BrowseRow=%1 BrowsedTransaction=%2")
           .arg(t.BrowseRow)
           .arg(t.BrowsedTransaction);
  s << QStringLiteral("last=%1").arg(qv::shell::CompanyContext::current().LastTransactionNumber);
  return s;
}

// The window as the display has it: the pixels painted into it so far.
QImage displayed(Transactions& t) {
  QApplication::processEvents();
  QApplication::processEvents();
  return QGuiApplication::primaryScreen()->grabWindow(t.winId()).toImage();
}

class TransactionsSavedShownTest : public TransactionsScreenTest {
 protected:
  // `purchases` purchases (and as many receipts between them) in the books before the screen
  // opens on the Purchases tab, shown.
  void openOn(int purchases) {
    {
      auto db = books();
      qv::db::TransactionGuard guard(*db);
      for (int t = 1; t <= 2 * purchases; ++t)
        db->execute(
            "Insert Into Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
            "Account, Enterprise, [Group], Adjustment, Note) Values (?, ?, #6/1/2026#, ?, ?, ?, "
            "'Cash', 'Cash', ' ', 'Checking', ?, ?)",
            {t, t % 2 ? "Purchases" : "Receipts", std::to_string(t), "Vendor " + std::to_string(t),
             t * 1.5, t % 2 ? -t * 1.5 : t * 1.5, "note " + std::to_string(t)});
      guard.commit();
    }
    qv::shell::CompanyContext::current().LastTransactionNumber = 2 * purchases;
    screen().showForm();
    screen().tabStrip->setTab(Tab::Purchases);
    displayed(screen());
    QObject::connect(screen().browseGrid->list(), &QAbstractItemModel::modelReset,
                     [this] { ++listsRead_; });
  }

  // The screen after `save`, and after the list is read again from the same books: the same,
  // pixel for pixel; the first without reading the list again.
  void expectShownAsReadAgain(const std::function<void()>& save) {
    const int before = listsRead_;
    save();
    const QStringList fast = shownState(screen());
    const QImage fastPixels = displayed(screen());
    EXPECT_EQ(listsRead_, before) << "the list was read again";
    screen().showPosted({}, {});  // nothing posted: the list and the transaction read again
    EXPECT_GT(listsRead_, before);
    const QStringList read = shownState(screen());
    const QImage readPixels = displayed(screen());
    ASSERT_EQ(fast.size(), read.size());
    for (qsizetype i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i], read[i]);
    ASSERT_FALSE(readPixels.isNull());
    EXPECT_TRUE(fastPixels == readPixels) << "the window's pixels differ";
  }

  Posting purchase(const QString& amount) const {
    Posting p;
    p.Tab = Tab::Purchases;
    p.Date = QStringLiteral("6/3/2026");
    p.Amount = amount;
    p.Reference = QStringLiteral("5001");
    p.Name = QStringLiteral("Farm Supply Company of the Valley");
    p.Address1 = QString();
    p.Address2 = QStringLiteral("Route 2");
    p.CSZ = QStringLiteral("Springfield");
    p.Note = QStringLiteral("seed and twine");
    p.Entity = QStringLiteral("Cash");
    p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = QStringLiteral("Checking");
    return p;
  }

  int listsRead_ = 0;
};

DistributionLine line(const char* entity, const char* account, const char* amount) {
  DistributionLine l;
  l.Entity = QString::fromLatin1(entity);
  l.Account = QString::fromLatin1(account);
  l.Enterprise = QStringLiteral(" ");
  l.Group = QStringLiteral(" ");
  l.Amount = QString::fromLatin1(amount);
  return l;
}

// Postings of other screens, each on books whose list is longer than one read of its numbers
// (256) and of its texts (64): lines shown and hidden (a rule's companion lines), the address
// moved up, an odd amount.
TEST_F(TransactionsSavedShownTest, APostingGoesOnTopAsTheListReadAgainShowsIt) {
  openOn(300);
  shownState(screen());  // every number and row of the list read before
  Posting p = purchase(QStringLiteral("1234.5"));
  p.Lines = {line("Assets", "Inventory Adjustments", "1000"),
             line("Farm", "Cost Resale Crops/Exp Now", "234.50")};
  expectShownAsReadAgain([&] { ASSERT_TRUE(screen().post(p).Done); });
  EXPECT_EQ(screen().browsedNumbers().front(), 601);
  EXPECT_EQ(screen().browseGrid->rowCount(), 301);
  // The rule's companion lines are stored, not shown.
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 601"), 4);
  EXPECT_EQ(screen().distributionGrid->Rows(), 4);
  // And a second one on top of it.
  Posting next = purchase(QStringLiteral("20.00"));
  next.Reference = QString();
  next.Lines = {line("Assets", "Inventory Adjustments", "20")};
  expectShownAsReadAgain([&] { ASSERT_TRUE(screen().post(next).Done); });
  EXPECT_EQ(screen().browsedNumbers().front(), 602);
}

// The list scrolled down, another row chosen: the new transaction is chosen and in sight.
TEST_F(TransactionsSavedShownTest, AListScrolledDownComesBackToTheNewTransaction) {
  openOn(120);
  auto* list = screen().browseGrid;
  list->setCurrentIndex(list->list()->index(70, 3));
  list->verticalScrollBar()->setValue(60);
  displayed(screen());
  Posting p = purchase(QStringLiteral("15.25"));
  p.Lines = {line("Assets", "Inventory Adjustments", "15.25")};
  expectShownAsReadAgain([&] { ASSERT_TRUE(screen().post(p).Done); });
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

// A list shorter than its window: the rows move down over the empty room below them.
TEST_F(TransactionsSavedShownTest, AShortListGrowsDownIntoItsRoom) {
  openOn(3);
  Posting p = purchase(QStringLiteral("3.10"));
  p.Lines = {line("Assets", "Inventory Adjustments", "3.10")};
  expectShownAsReadAgain([&] { ASSERT_TRUE(screen().post(p).Done); });
  EXPECT_EQ(screen().browseGrid->rowCount(), 4);
}

// The first transaction of the tab, and the user's own Update on the screen.
TEST_F(TransactionsSavedShownTest, TheFirstOfTheTabAndTheUsersUpdate) {
  openOn(0);
  Posting p = purchase(QStringLiteral("7.00"));
  p.Lines = {line("Assets", "Inventory Adjustments", "7")};
  expectShownAsReadAgain([&] { ASSERT_TRUE(screen().post(p).Done); });

  click("RAdd");
  screen().groupCombo->setEditText(QStringLiteral("Checking"));
  type("Text1", QStringLiteral("6/4/2026"));
  type("TextpAmount", QStringLiteral("40.00"));
  type("TextpName", QStringLiteral("Hardware"));
  setLine(1, QStringLiteral("Assets"), QStringLiteral("Inventory Adjustments"),
          QStringLiteral("40"));
  const int before = listsRead_;
  click("RUpdate");
  EXPECT_EQ(listsRead_, before);
  EXPECT_TRUE(state().TransactionAddMode);  // the next Add is open
  EXPECT_EQ(screen().BrowsedTransaction, 2);
  EXPECT_EQ(screen().BrowseRow, 0);
  // The list, hidden while the Add is open, as its Cancel reads it again.
  auto listed = [&] {
    QStringList rows =
        shownState(screen()).filter(QRegularExpression(QStringLiteral("^list|^numbers")));
    return rows;
  };
  const QStringList saved = listed();
  EXPECT_TRUE(saved.contains(QStringLiteral("list 0,4=Hardware")));
  click("RCancel");
  EXPECT_GT(listsRead_, before);
  EXPECT_EQ(listed(), saved);
  EXPECT_EQ(screen().nameBox->text(), QStringLiteral("Hardware"));
}

// Books another program wrote to since the list was read are read again: the list shows its
// transaction as well.
TEST_F(TransactionsSavedShownTest, BooksChangedElsewhereAreReadAgain) {
  openOn(10);
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file("Sample Farm/CompanyDefault.MDB").c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO Details (\"Transaction\", Type, \"Date\", Name, Amount, "
                           "Entity, Account, Enterprise, \"Group\", Adjustment) VALUES (21, "
                           "'Purchases', '2026-06-02', 'Elsewhere', 3, 'Cash', 'Cash', ' ', "
                           "'Checking', -3)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
  }
  Posting p = purchase(QStringLiteral("9.00"));
  p.Lines = {line("Assets", "Inventory Adjustments", "9")};
  const int before = listsRead_;
  ASSERT_TRUE(screen().post(p).Done);
  EXPECT_GT(listsRead_, before);
  const std::vector<long> numbers = screen().browsedNumbers();
  ASSERT_GE(numbers.size(), 2U);
  EXPECT_EQ(numbers[0], 22);
  EXPECT_EQ(numbers[1], 21);
  EXPECT_EQ(screen().browseGrid->list()->text(1, 4), QStringLiteral("Elsewhere"));
}

}  // namespace
}  // namespace qv::ledger
