/*
 * Drives the Transactions and TranSetups screens with clicks, keys and typed text, and checks
 * their pick lists, focus, widths and the file name proposed for a PDF. The fixture installs a
 * program folder and registers the ledger screens before a test asks the Screens registry for one:
 * get hands out a screen, while find returns a pointer that may be null. The list tests share one
 * path: make a grid cell current, emit Click, act on the list that opens, then read the cell back
 * with TextMatrix. The check printer hook and the registry are shared between tests, so teardown
 * resets both.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "shell/ProgramState.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::shell::state;

// How the entry screens' pick lists and boxes behave under the keyboard and the mouse.
class ScreenLookTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    registerLedgerScreens();
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    // The hook is reached through a static call, and one test stores a lambda there that holds a
    // local by reference. Clearing it keeps a later test from calling into a variable that is
    // gone.
    Transactions::checkPrinter() = {};
    ShellProgramFolder::TearDown();
  }
  Transactions& shown() {
    Transactions& t = qv::forms::Screens::get<Transactions>();
    t.showForm();
    t.activateWindow();
    // Checks on QApplication::focusWidget() need an active window, so the wait comes before the
    // form is handed out. EXPECT is used because ASSERT returns void and would not compile in a
    // function with a result.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&t, qv::test::kWaitLimitMs));
    return t;
  }
  static void clickCell(Transactions& t, int row, int col) {
    // Click carries no row or column, so the cell has to be current before the signal goes out.
    t.distributionGrid->setCell(row, col);
    emit t.distributionGrid->Click();
  }
};

TEST_F(ScreenLookTest, EscapeClosesAPickListAndTheFocusStaysOnTheGrid) {
  Transactions& t = shown();
  t.tabStrip->setTab(Tab::Receipts);
  t.addButton->click();
  clickCell(t, 1, 0);
  ASSERT_FALSE(t.entityList->isHidden());
  // Only the header the list covers makes room for it.
  EXPECT_FALSE(t.amountBox->isHidden());
  EXPECT_FALSE(t.distributionGrid->isHidden());
  QTest::keyClick(t.entityList, Qt::Key_Escape);
  EXPECT_TRUE(t.entityList->isHidden());
  EXPECT_FALSE(t.nameBox->isHidden());
  // An entity cell without a choice holds one blank, not an empty string.
  EXPECT_EQ(t.distributionGrid->TextMatrix(1, 0), QStringLiteral(" "));
  // A widget with a focus proxy passes the focus on, and focusWidget() then names the proxy. The
  // expected widget therefore depends on whether the grid has one.
  EXPECT_EQ(QApplication::focusWidget(), t.distributionGrid->focusProxy()
                                             ? t.distributionGrid->focusProxy()
                                             : t.distributionGrid);
}

TEST_F(ScreenLookTest, AfterAnAccountIsPickedTheFocusIsOnTheGrid) {
  Transactions& t = shown();
  t.tabStrip->setTab(Tab::Receipts);
  t.addButton->click();
  clickCell(t, 1, 0);
  // Selecting an item is not a click, so itemClicked is emitted by hand after it. A missing entry
  // returns from the lambda only: the failure is recorded and the test goes on.
  auto pick = [](QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
  };
  pick(t.entityList, QStringLiteral("Liabilities"));
  clickCell(t, 1, 1);
  pick(t.accountList, QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(t.distributionGrid->TextMatrix(1, 1), QStringLiteral("Principle Payable - ST"));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus, t.transactionNumberBox);
  // The focus may be on the grid or on a widget inside it; either counts as being on the grid.
  EXPECT_TRUE(focus == t.distributionGrid || t.distributionGrid->isAncestorOf(focus))
      << focus->objectName().toStdString();
}

TEST_F(ScreenLookTest, VendorAccountListSearchesAsTyped) {
  // The result is not used. The call matters because find on the next line turns up TranSetups
  // only if it has been created by then.
  qv::forms::Screens::get<Transactions>();
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  s->showForm();
  s->vendorAddButton->click();
  s->vendorGrid->setTextMatrix(1, 0, QStringLiteral("Farm"));
  s->vendorGrid->setCell(1, 1);
  emit s->vendorGrid->Click();
  ASSERT_FALSE(s->accountList->isHidden());
  // The list leaves the grid and the panel it does not cover in sight.
  EXPECT_TRUE(s->vendorGrid->isVisibleTo(s));
  EXPECT_TRUE(s->vendorUpdateButton->isVisibleTo(s));
  // "Cost R": the first letter alone would pick the first "C" account.
  QTest::keyClicks(s->accountList, QStringLiteral("Cost R"));
  EXPECT_FALSE(s->accountList->isHidden());
  ASSERT_NE(s->accountList->currentItem(), nullptr);
  // Kept before the arrow keys move the selection. Down and then Up must come back to this entry,
  // so that Enter puts this same text in the cell.
  const QString found = s->accountList->currentItem()->text();
  EXPECT_TRUE(found.startsWith(QStringLiteral("Cost R"))) << found.toStdString();
  // Typing moves the highlight only. The cell may hold a blank, hence the trim.
  EXPECT_TRUE(s->vendorGrid->TextMatrix(1, 1).trimmed().isEmpty());
  // The arrows move without choosing; Enter chooses.
  QTest::keyClick(s->accountList, Qt::Key_Down);
  EXPECT_FALSE(s->accountList->isHidden());
  QTest::keyClick(s->accountList, Qt::Key_Up);
  QTest::keyClick(s->accountList, Qt::Key_Return);
  EXPECT_TRUE(s->accountList->isHidden());
  EXPECT_EQ(s->vendorGrid->TextMatrix(1, 1), found);
  // Escape closes a list and leaves the cell as it was.
  s->vendorGrid->setCell(1, 2);
  emit s->vendorGrid->Click();
  ASSERT_FALSE(s->enterpriseList->isHidden());
  QTest::keyClick(s->enterpriseList, Qt::Key_Escape);
  EXPECT_TRUE(s->enterpriseList->isHidden());
  EXPECT_TRUE(s->vendorNameBox->isVisibleTo(s));
}

TEST_F(ScreenLookTest, PdfFileIsProposedByWhatIsPrintedInTheDocumentsFolder) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // With no PdfDocumentName alive, the name passed in is the one proposed.
  EXPECT_EQ(qv::print::PrinterDialog::proposedPdfPath(QStringLiteral("Document.pdf")),
            documents + QStringLiteral("/Document.pdf"));
  {
    // The name holds while this object lives, and is empty again after the block. Characters a
    // file name cannot carry are replaced: "Smith/Jones: Feed" becomes "Smith Jones Feed", with
    // one blank where the colon and its blank stood.
    const qv::print::PdfDocumentName name(QStringLiteral("Check 1043 Smith/Jones: Feed"));
    EXPECT_EQ(qv::print::PrinterDialog::proposedPdfPath(QStringLiteral("Document.pdf")),
              documents + QStringLiteral("/Check 1043 Smith Jones Feed.pdf"));
  }
  EXPECT_TRUE(qv::print::PrinterDialog::documentName().isEmpty());

  // A check printed with a purchase is named by its number and payee.
  QString named;
  // The name is copied out inside the hook, while the check is being printed, since it does not
  // outlast its scope.
  Transactions::checkPrinter() = [&named](const TransactionHeader&, const DistributionLines&) {
    named = qv::print::PrinterDialog::documentName();
  };
  Transactions& t = qv::forms::Screens::get<Transactions>();
  t.tabStrip->setTab(Tab::Purchases);
  t.addButton->click();
  t.groupCombo->setEditText(QStringLiteral("Checking"));
  t.printChecksCheck->setChecked(true);
  t.dateBox->setText(QStringLiteral("3/5/2026"));
  t.referenceBox->setText(QStringLiteral("1043"));
  t.nameBox->setText(QStringLiteral("Smith"));
  t.amountBox->setText(QStringLiteral("40.00"));
  t.distributionGrid->setTextMatrix(1, 0, QStringLiteral("Assets"));
  t.distributionGrid->setTextMatrix(1, 1, QStringLiteral("Inventory Adjustments"));
  t.distributionGrid->setTextMatrix(1, 2, QStringLiteral(" "));
  t.distributionGrid->setTextMatrix(1, 3, QStringLiteral(" "));
  // The single line carries the same 40 as the amount box, so it accounts for the whole purchase.
  t.distributionGrid->setTextMatrix(1, 6, QStringLiteral("40"));
  t.updateButton->click();
  // If Update is refused the hook does not run and the name stays empty; the messages printed here
  // then tell why.
  EXPECT_EQ(named, QStringLiteral("Check 1043 Smith"))
      << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(ScreenLookTest, CaptionsAndAccountNamesAreShownWhole) {
  Transactions& t = shown();
  // "Choose Vendor -->" keeps its whole text beside the vendor picker.
  EXPECT_GE(t.vendorLabel->width(), t.vendorLabel->sizeHint().width());
  // The account column holds the longest account name of the chart.
  const QFontMetrics metrics(t.distributionGrid->font());
  // Column widths are kept in twips and font metrics in pixels, so the width is converted before
  // they are compared.
  EXPECT_GE(qv::forms::fromTwips(t.distributionGrid->ColWidth(1)),
            metrics.horizontalAdvance(QStringLiteral("Cost Resale Crops/Exp Now")));
  // The memo's caption on the vendors screen does not run under its box.
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  // Nor does "Choose Vendor -->" under its picker.
  for (const auto& [caption, box] :
       {std::pair<QLabel*, QWidget*>{s->memoLabel, s->memoBox}, {s->vendorLabel, s->vendorCombo}}) {
    EXPECT_GE(caption->width(), caption->sizeHint().width()) << caption->text().toStdString();
    // Both rectangles are relative to the parent widget, so the check has a meaning only while
    // caption and box share a parent.
    EXPECT_FALSE(caption->geometry().intersects(box->geometry())) << caption->text().toStdString();
  }
}

// Pictures of the screens for a look by eye: set QV_SCREENSHOT_DIR to keep them.
TEST_F(ScreenLookTest, ScreensCanBePictured) {
  Transactions& t = shown();
  t.resize(1280, 960);
  t.tabStrip->setTab(Tab::Purchases);
  t.addButton->click();
  t.distributionGrid->setTextMatrix(1, 0, QStringLiteral("Farm"));
  // The account list is left open, so that the picture shows it over the screen.
  clickCell(t, 1, 1);
  const QPixmap transactions = t.grab();
  EXPECT_FALSE(transactions.isNull());
  t.cancelButton->click();
  TranSetups* s = qv::forms::Screens::find<TranSetups>();
  ASSERT_NE(s, nullptr);
  s->resize(1000, 700);
  s->showForm();
  const QPixmap vendors = s->grab();
  EXPECT_FALSE(vendors.isNull());
  const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  // Without a folder the test ends here, but both pictures have been taken and checked by then.
  if (folder.isEmpty()) return;
  transactions.save(folder + QStringLiteral("/Transactions.png"));
  vendors.save(folder + QStringLiteral("/TranSetups.png"));
}

}  // namespace
}  // namespace qv::ledger
