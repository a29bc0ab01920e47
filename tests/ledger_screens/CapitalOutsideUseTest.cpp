// The capital screen used from outside: opened from the menu, typed into and pasted into with
// the keyboard, fed odd names, amounts and dates, posted while another program holds the books,
// and checked afterwards against the ledger's own balance of debits and credits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "ledger/CapitalPages.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"
#include "support/ledger/CapitalScreenFixture.h"

namespace qv::ledger {
namespace {

using qv::db::Value;
using qv::forms::Answer;
using qv::shell::state;
namespace c = capital;

class CapitalOutsideUseTest : public qv::test::CapitalScreenFixture {
 protected:
  void SetUp() override {
    CapitalScreenFixture::SetUp();
    auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command5"))->click();
    auto* entry = qv::forms::Screens::find<Transactions>();
    ASSERT_NE(entry, nullptr);
    QTabBar* bar = entry->tabStrip->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(tabIndex(Tab::CapitalPurchase)).center());
    ASSERT_NE(qv::forms::Screens::find<CapitalPurchases>(), nullptr);
    screen().activateWindow();
    QApplication::setActiveWindow(&screen());
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    qv::test::restoreMenuOpeners();
    CapitalScreenFixture::TearDown();
  }

  // The user's hand: a click on a tab, a cell, a list item, typing and pasting.
  void clickTab(int tab) {
    QTabBar* bar = screen().tabStrip->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  void clickCell(int row, int col) override {
    QTableView* t = screen().linesGrid->table();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      t->visualRect(t->model()->index(row, col)).center());
  }
  void pick(QListWidget* list, const QString& text) override {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << list->objectName().toStdString() << " " << text.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
  }
  void type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }
  void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }
  void leave() { screen().tabStrip->tabBar()->setFocus(); }

  // A line's figures typed as a user does, each accepted with the button.
  void enterUnits(const QString& units) override {
    type(screen().unitsEditor, units);
    QTest::mouseClick(screen().acceptButton, Qt::LeftButton);
  }
  void enterAmount(const QString& amount) override {
    type(screen().amountEditor, amount);
    QTest::mouseClick(screen().acceptButton, Qt::LeftButton);
  }

  void startPurchase(const QString& paid, const QString& date) {
    auto& s = screen();
    QTest::mouseClick(s.addButtons[0], Qt::LeftButton);
    QTest::mouseClick(s.purchaseOption, Qt::LeftButton);
    s.cashAccountCombos[0]->setCurrentIndex(
        s.cashAccountCombos[0]->findText(QStringLiteral("Checking")));
    type(s.amountBox, paid);
    type(s.dateBox, date);
    type(s.nameBox, QStringLiteral("Implement Dealer"));
    leave();
  }
  void startSale(const QString& received, const QString& date) {
    auto& s = screen();
    QTest::mouseClick(s.addButtons[0], Qt::LeftButton);
    QTest::mouseClick(s.saleOption, Qt::LeftButton);
    type(s.receiptsBox, received);
    type(s.dateBox, date);
    leave();
  }
  void update() { QTest::mouseClick(screen().updateButtons[1], Qt::LeftButton); }
  // The trial balance's own test: every debit of the ledger matched by a credit.
  void expectBooksBalance() {
    auto rs = books()->openRecordset("Select Sum(DB) as D, Sum(CR) as C from PreDBorCR");
    EXPECT_EQ(rs->field("D").toMoney(), rs->field("C").toMoney());
  }
  std::string said() const { return messages().join(QStringLiteral(" | ")).toStdString(); }
};

// A line's amount is kept as the user meant it, typed key by key or pasted; what the amount
// rule refuses stays as typed, is told when the cell is left, and is refused at Update with
// nothing stored and the pages kept.
TEST_F(CapitalOutsideUseTest, AmountsAsAUserTypesAndPastesThem) {
  auto& s = screen();
  struct Case {
    const char* typed;
    bool pasted;
    const char* cell;
    const char* refusal;  // nullptr: posted
    const char* told;     // told on leaving the cell, after "Line 1 Amount: "; nullptr: nothing
  };
  const char* const tooLarge = "The number you entered is too large to be kept to the cent.";
  const Case cases[] = {
      {"12,345.67", false, "12345.67", nullptr, nullptr},
      {"12,345.67", true, "12345.67", nullptr, nullptr},
      {"0.5", false, "0.50", nullptr, nullptr},
      {".75", false, "0.75", nullptr, nullptr},
      {"250.05", false, "250.05", nullptr, nullptr},
      {"$1,200", true, "1200.00", nullptr, nullptr},
      {"100000000000000000000", true, "100000000000000000000", "is too large", tooLarge},
      {"99999999999999.99", false, "99999999999999.99", "is too large", tooLarge},
      {"12abc", true, "12abc", "is not a number", "\"12abc\" is not an amount."},
      {"1,2,3 x", true, "1,2,3 x", "is not a number", "\"1,2,3 x\" is not an amount."},
      {"abc", false, "abc", "is not a number", "\"abc\" is not an amount."},
      {"1,5", false, "1,5", "is not a number", "\"1,5\" is not an amount."},
      {"1e3", true, "1e3", "is not a number", "\"1e3\" is not an amount."},
      {"-0", true, "0.00", "cannot be spread", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed) + (k.pasted ? " pasted" : " typed"));
    prompter_.clear();
    const long before = count("Select * from Details");
    startPurchase(QStringLiteral("0"), QStringLiteral("031526"));
    clickTab(c::AssetsPurchased);
    enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", QStringLiteral("1"));
    clickCell(1, c::Amount);
    if (k.pasted)
      paste(s.amountEditor, QString::fromUtf8(k.typed));
    else
      type(s.amountEditor, QString::fromUtf8(k.typed));
    const qsizetype shown = messages().size();
    QTest::mouseClick(s.acceptButton, Qt::LeftButton);
    if (k.told) {
      ASSERT_EQ(messages().size(), shown + 1) << said();
      EXPECT_EQ(messages().last(), QStringLiteral("Line 1 Amount: ") + QString::fromUtf8(k.told));
    } else {
      EXPECT_EQ(messages().size(), shown) << said();
    }
    if (k.cell) {
      EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Amount), k.cell);
    }
    const QString amount = s.Pages.at(c::AssetsPurchased, 1, c::Amount);
    clickTab(c::LoansUsed);
    enterLine(1, "Liabilities", "Note Payable", nullptr, "1", amount);
    clickTab(7);
    update();
    if (k.refusal) {
      EXPECT_TRUE(prompter_.last().text.contains(QString::fromUtf8(k.refusal))) << said();
      EXPECT_LT(prompter_.last().text.size(), 400);
      EXPECT_EQ(count("Select * from Details"), before);
      EXPECT_TRUE(s.CapitalAdding);
      EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group), "Tractor");
      QTest::mouseClick(s.cancelButtons[1], Qt::LeftButton);
    } else {
      ASSERT_EQ(count("Select * from Details"), before + 1) << said();
      EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Cap Pur "
                      "Machinery & Equip'",
                      {Value(lastCapital())})
                    .toString(),
                Value(QString::fromUtf8(k.cell).toDouble()).toString());
      if (!s.assetFrame->isHidden()) QTest::mouseClick(s.assetOkButton, Qt::LeftButton);
    }
    expectBooksBalance();
  }
}

// The cash paid and a tax-basis share read by the amount rule as the page cells do: what it
// refuses is told once when the box is left, naming it, and the box takes back what it held, so
// leaving it again says nothing; a refused text the box holds (set so by the program) is
// refused by Update with nothing stored.
TEST_F(CapitalOutsideUseTest, CashAndBasisBoxesNameWhatIsNoAmount) {
  auto& s = screen();
  const struct {
    bool basis;  // a tax-basis share on the summary, else the cash paid
    const char* typed;
    const char* told;
  } cases[] = {
      {false, "abc", "Amount: \"abc\" is not an amount."},
      {false, "12abc", "Amount: \"12abc\" is not an amount."},
      {true, "12abc", "Line 1 Tax Value(Basis): \"12abc\" is not an amount."},
      {true, "NaN", "Line 1 Tax Value(Basis): \"NaN\" is not an amount."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    startPurchase(QStringLiteral("1000"), QStringLiteral("031526"));
    clickTab(c::AssetsPurchased);
    enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", QStringLiteral("1000"));
    clickTab(7);
    qv::forms::TextBox* box = k.basis ? s.taxBasisBoxes[1] : s.amountBox;
    if (!k.basis) clickTab(6);
    const qsizetype shown = messages().size();
    const QString held = box->text();
    type(box, QString::fromLatin1(k.typed));
    EXPECT_EQ(messages().size(), shown);
    leave();
    for (int pass = 0; pass < 3; ++pass) {
      box->setFocus();
      leave();
    }
    ASSERT_EQ(messages().size(), shown + 1) << said();
    EXPECT_EQ(messages().last(), QString::fromLatin1(k.told));
    EXPECT_EQ(box->text(), held);
    // A refused text the box holds by the program's hand, its leaving handled, is the Update's.
    box->setText(QString::fromLatin1(k.typed));
    emit box->lostFocus();
    ASSERT_EQ(messages().size(), shown + 1) << said();
    clickTab(7);
    update();
    EXPECT_EQ(prompter_.last().text, QStringLiteral("The amount \"") +
                                         QString::fromLatin1(k.typed) +
                                         QStringLiteral("\" is not a number.\rNothing was posted."))
        << said();
    EXPECT_EQ(count("Select * from Details"), 0);
    EXPECT_TRUE(s.CapitalAdding);
    QTest::mouseClick(s.cancelButtons[1], Qt::LeftButton);
  }
}

TEST_F(CapitalOutsideUseTest, CashTypedWithThousandsCommasKeepsItsValue) {
  auto& s = screen();
  startPurchase(QStringLiteral("1,000.50"), QStringLiteral("031526"));
  EXPECT_EQ(s.amountBox->text(), "1000.50");
  QTest::mouseClick(s.cancelButtons[1], Qt::LeftButton);
  startSale(QStringLiteral("2,500"), QStringLiteral("031526"));
  EXPECT_EQ(s.receiptsBox->text(), "2500.00");
}

// Foreign letters, brackets, wildcards and apostrophes in pasted names reach the books as
// typed (cut to 30 characters, never split), or are refused where the screen says so.
TEST_F(CapitalOutsideUseTest, PastedNamesWithForeignLettersAndSigns) {
  auto& s = screen();
  startPurchase(QStringLiteral("5000"), QStringLiteral("031526"));
  paste(s.nameBox, QString::fromUtf8("Société Agricole Éleveurs Unis ü'[#*"));
  paste(s.address1Box, QString::fromUtf8("[Müller] *# O'Brien's Farm"));
  paste(s.checkNumberBox, QString::fromUtf8(" l'ü#1"));
  leave();
  EXPECT_EQ(s.nameBox->text(), QString::fromUtf8("Société Agricole Éleveurs Unis"));
  EXPECT_EQ(s.checkNumberBox->text(), QString::fromUtf8("LÜ#1"));
  clickTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tracteur [A*] ü Éleveurs", "1",
            QStringLiteral("5000"));
  EXPECT_EQ(s.Pages.at(c::AssetsPurchased, 1, c::Group),
            QString::fromUtf8("Tracteur [A*] ü Éleveurs"));
  clickTab(7);
  update();
  ASSERT_EQ(count("Select * from Details"), 1) << said();
  EXPECT_EQ(value("Select Name from Details").toString(), "Société Agricole Éleveurs Unis");
  EXPECT_EQ(value("Select Address1 from Details").toString(), "[Müller] *# O'Brien's Farm");
  EXPECT_EQ(value("Select Reference from Details").toString(), "LÜ#1");
  EXPECT_EQ(count("Select * from Records where [Group] = ?",
                  {Value(std::string("Tracteur [A*] ü Éleveurs"))}),
            3);
  // The group and its copies along the rules hold the name exactly.
  EXPECT_EQ(count("Select * from [Group] where [Group] Like ?", {Value(std::string("Tracteur*"))}),
            count("Select * from [Group] where [Group] = ?",
                  {Value(std::string("Tracteur [A*] ü Éleveurs"))}));
  ASSERT_FALSE(s.assetFrame->isHidden());
  QTest::mouseClick(s.assetOkButton, Qt::LeftButton);
  EXPECT_EQ(value("Select [Group] from AssetStuff").toString(), "Tracteur [A*] ü Éleveurs");
  expectBooksBalance();
}

// A purchase spread over three assets, posted with a double click, a sale at a gain while
// another program holds the books and again after, a sale at a loss edited to a gain, and a
// delete: after each, every debit of the ledger has its credit and the assets their balances.
TEST_F(CapitalOutsideUseTest, PurchaseSalesEditAndDeleteKeepTheBooksInBalance) {
  auto& s = screen();
  startPurchase(QStringLiteral("1000.01"), QStringLiteral("031526"));
  clickTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "A1", "1", QStringLiteral("1000"));
  enterLine(2, "Farm", "Cap Pur Machinery & Equip", "A2", "1", QStringLiteral("1000"));
  enterLine(3, "Farm", "Cap Pur Machinery & Equip", "A3", "1", QStringLiteral("1000"));
  clickTab(7);
  EXPECT_EQ(s.taxBasisBoxes[1]->text(), "333.00");
  EXPECT_EQ(s.taxBasisBoxes[2]->text(), "333.00");
  EXPECT_EQ(s.taxBasisBoxes[3]->text(), "334.01");
  EXPECT_EQ(s.basisTotalBoxes[0]->text(), "1000.01");
  QTest::mouseDClick(s.updateButtons[1], Qt::LeftButton);
  QTest::mouseClick(s.updateButtons[1], Qt::LeftButton);
  EXPECT_EQ(count("Select * from Details"), 1);
  EXPECT_EQ(
      value("Select Sum(Amount) from Records where Account = 'Business Mach & Equip'").toMoney(),
      qv::basic::Money::fromUnits(100001));
  for (int i = 0; i < 3 && !s.assetFrame->isHidden(); ++i)
    QTest::mouseClick(s.assetOkButton, Qt::LeftButton);
  EXPECT_EQ(count("Select * from AssetStuff"), 3);
  expectBooksBalance();

  // A1 sold for 2000 while another program writes the books: nothing, then all.
  prompter_.clear();
  startSale(QStringLiteral("2000"), QStringLiteral("060126"));
  clickTab(c::AssetsSold);
  enterLine(1, "Farm", "Cap Sales Machinery & Equip", "A1", "1", QStringLiteral("2000"));
  clickTab(7);
  {
    qv::test::WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    update();
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(count("Select * from Details"), 1);
    EXPECT_EQ(count("Select * from CapitalRecords"), 3);
    EXPECT_EQ(qv::shell::CompanyContext::current().LastTransactionNumber, 1);
    EXPECT_TRUE(s.CapitalAdding);
    EXPECT_EQ(s.Pages.at(c::AssetsSold, 1, c::Group), "A1");
    EXPECT_TRUE(s.waitFrame->isHidden());
    EXPECT_TRUE(s.updateButtons[1]->isEnabled());
  }
  update();
  EXPECT_EQ(count("Select * from Details"), 2) << said();
  EXPECT_EQ(value("Select Amount from Records where Account = 'Capital Gain'").toDouble(), 1667);
  auto onHand = [&](const char* group) {
    return value(
               "Select Sum(AmountAdjustment) from Records where Account = 'Business Mach & "
               "Equip' and [Group] = ?",
               {Value(std::string(group))})
        .toDouble();
  };
  EXPECT_EQ(onHand("A1"), 0);
  expectBooksBalance();

  // A2 sold at a loss, then edited to a gain.
  startSale(QStringLiteral("100"), QStringLiteral("060226"));
  clickTab(c::AssetsSold);
  enterLine(1, "Farm", "Cap Sales Machinery & Equip", "A2", "1", QStringLiteral("100"));
  clickTab(7);
  EXPECT_EQ(s.summaryCaptions[2]->text(), "+ Loss");
  update();
  const long loss = lastCapital();
  EXPECT_EQ(value("Select Amount from Records where Account = 'Capital Loss'").toDouble(), -233);
  expectBooksBalance();
  QTest::mouseClick(s.editButtons[0], Qt::LeftButton);
  ASSERT_TRUE(s.CapitalEditing);
  clickTab(6);
  type(s.receiptsBox, QStringLiteral("400"));
  clickTab(c::AssetsSold);
  clickCell(1, c::Amount);
  type(s.amountEditor, QStringLiteral("400"));
  QTest::mouseClick(s.acceptButton, Qt::LeftButton);
  clickTab(7);
  update();
  EXPECT_EQ(count("Select * from Records where Account = 'Capital Loss'"), 0);
  EXPECT_EQ(value("Select Amount from Records where [Transaction] = ? and Account = 'Capital Gain'",
                  {Value(loss)})
                .toDouble(),
            67);
  EXPECT_EQ(onHand("A2"), 0);
  expectBooksBalance();

  // Deleted after both questions: A2 is on hand again.
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  QTest::mouseClick(s.deleteButtons[0], Qt::LeftButton);
  EXPECT_EQ(count("Select * from Details where [Transaction] = ?", {Value(loss)}), 0);
  EXPECT_EQ(onHand("A2"), 333);
  expectBooksBalance();
}

// The program closed while the asset details are open with the focus in one of their boxes.
TEST_F(CapitalOutsideUseTest, ClosingWhileTheAssetDetailsHaveTheFocusDoesNotCrash) {
  auto& s = screen();
  startPurchase(QStringLiteral("5000"), QStringLiteral("031526"));
  clickTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", QStringLiteral("5000"));
  clickTab(7);
  update();
  ASSERT_FALSE(s.assetFrame->isHidden());
  type(s.assetDetailBoxes[1], QStringLiteral("8R 250"));
  ASSERT_TRUE(s.assetDetailBoxes[1]->hasFocus());
  qv::forms::Screens::reset();
  EXPECT_EQ(count("Select * from Details"), 1);
}

// A date typed and Update clicked at once: a text that is no date brings its message and the
// fallback date, and that click posts nothing; the next one posts under the date shown.
TEST_F(CapitalOutsideUseTest, ADateThatIsNoDateIsNotPostedUnseen) {
  auto& s = screen();
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused first, then posted under the fallback
  };
  const Case cases[] = {
      {"2/30/2031", nullptr},     {"", nullptr},
      {"13/01/26", nullptr},      {"000000", nullptr},
      {"1/1/2039", "2039-01-01"}, {"031626", "2026-03-16"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    startPurchase(QStringLiteral("5000"), QStringLiteral("031526"));
    clickTab(c::AssetsPurchased);
    enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", QStringLiteral("5000"));
    clickTab(7);
    const long before = count("Select * from Details");
    prompter_.clear();
    s.dateBox->setFocus();
    QTest::keyClick(s.dateBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(s.dateBox, Qt::Key_Delete);
    QTest::keyClicks(s.dateBox, QString::fromUtf8(k.typed));
    prompter_.queueAnswer(Answer::Yes);  // a date outside the business year is asked about
    update();
    if (!k.stored) {
      EXPECT_TRUE(messages().contains(QStringLiteral("You entered an invalid date."))) << said();
      EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("Nothing was posted.")))
          << said();
      EXPECT_EQ(count("Select * from Details"), before);
      EXPECT_TRUE(s.CapitalAdding);
      const QString shown = s.dateBox->text();
      update();
      ASSERT_EQ(count("Select * from Details"), before + 1) << said();
      EXPECT_EQ(
          QString::fromStdString(value("Select Format([Date], 'mm, dd, yyyy') from Details where "
                                       "[Transaction] = ?",
                                       {Value(lastCapital())})
                                     .toString()),
          shown);
    } else {
      ASSERT_EQ(count("Select * from Details"), before + 1) << said();
      EXPECT_EQ(value("Select [Date] from Details where [Transaction] = ?", {Value(lastCapital())})
                    .toString()
                    .substr(0, 10),
                k.stored);
    }
    if (!s.assetFrame->isHidden()) QTest::mouseClick(s.assetOkButton, Qt::LeftButton);
  }
}

// The summary shows its help text whole at the size the screen opens with.
TEST_F(CapitalOutsideUseTest, TheSummaryShowsItsHelpTextWhole) {
  auto& s = screen();
  startPurchase(QStringLiteral("1000"), QStringLiteral("031526"));
  clickTab(c::AssetsPurchased);
  enterLine(1, "Farm", "Cap Pur Machinery & Equip", "Tractor", "1", QStringLiteral("5000"));
  clickTab(7);
  QApplication::processEvents();
  ASSERT_TRUE(s.summaryHelpLabel->isVisible());
  EXPECT_GE(s.summaryHelpLabel->height(),
            s.summaryHelpLabel->heightForWidth(s.summaryHelpLabel->width()));
  EXPECT_LE(s.summaryHelpLabel->mapTo(s.summaryFrame, s.summaryHelpLabel->rect().bottomLeft()).y(),
            s.summaryFrame->contentsRect().bottom());
}

}  // namespace
}  // namespace qv::ledger
