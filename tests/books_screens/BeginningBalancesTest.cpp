// The opening-balance screen and the look-up window as a user meets them: from the main menu,
// through the boxes and buttons, with the questions answered and the rows checked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "books/OpeningFields.h"
#include "books/screens/AL.h"
#include "books/screens/BeginningBalances.h"
#include "books/screens/BooksScreens.h"
#include "books_screens/SetupScreensFixture.h"
#include "ledger/screens/LookupWindow.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "reports/DateWindowQueries.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"
#include "support/qt/NewRecordBoxes.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::books::AL;
using qv::books::BeginningBalances;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;

class BeginningBalancesTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    emptySampleLedger();
    qv::books::registerBooksScreens();
    farm_ = books("Sample Farm");
  }
  void TearDown() override {
    farm_.reset();
    restoreMenuOpeners();
    SetupScreensTest::TearDown();
  }

  BeginningBalances& screen() { return shown<BeginningBalances>(); }

  // Entity and account chosen from their lists.
  BeginningBalances& choose(const QString& entity, const QString& account) {
    BeginningBalances& s = screen();
    s.entityCombo->setText(entity);
    s.accountCombo->setText(account);
    return s;
  }
  static void type(qv::forms::ComboBox* box, const QString& text) {
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
    emit box->lostFocus();
  }
  static void type(qv::forms::TextBox* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
    emit box->lostFocus();
  }
  long long count(const std::string& sql, const std::vector<Value>& params = {}) {
    return farm_->openRecordset(sql, params)->field(0).toInt();
  }

  std::shared_ptr<qv::db::Database> farm_;
};

TEST_F(BeginningBalancesTest, TheMenuButtonOpensThePlainLayoutAndExitGoesBack) {
  auto& menu = shown<qv::shell::QvMenu>();
  auto* button = menu.findChild<QPushButton*>("Command7");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isEnabled());
  button->click();
  auto* s = Screens::find<BeginningBalances>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isVisible());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(s->windowTitle(), "Sample Farm - Beginning Balances");
  EXPECT_EQ(s->entityCombo->List(0), " Load Lookup");
  EXPECT_GE(s->entityCombo->findText("Farm"), 1);
  EXPECT_FALSE(s->AssetMode);
  EXPECT_EQ(s->fieldLabels[6]->text(), "Amount");
  EXPECT_EQ(s->detailBoxes[5]->text(), "$");
  EXPECT_TRUE(s->detailBoxes[3]->isHidden());
  EXPECT_TRUE(Screens::isLoaded<AL>());
  EXPECT_FALSE(Screens::find<AL>()->isVisible());
  EXPECT_EQ(s->BegLastTransaction, 0);
  s->helpButton->click();
  EXPECT_TRUE(s->helpFrame->isVisible());
  EXPECT_TRUE(s->helpLabel->text().startsWith("This screen is used to enter or change"));
  s->okButton->click();
  EXPECT_FALSE(s->helpFrame->isVisible());

  s->exitButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<BeginningBalances>());
  EXPECT_FALSE(Screens::isLoaded<AL>());
  EXPECT_TRUE(menu.isVisible());
}

TEST_F(BeginningBalancesTest, TheLookupEntryShowsTheWindowAndLeavesNoEntity) {
  BeginningBalances& s = screen();
  s.entityCombo->setText(" Load Lookup");
  EXPECT_TRUE(Screens::find<AL>()->isVisible());
  EXPECT_EQ(s.entityCombo->ListIndex(), -1);
  s.updateButton->click();
  EXPECT_EQ(messages(), QStringList{"You must select an entity.  Update Stopped"});
  s.entityCombo->setText("Farm");
  s.updateButton->click();
  EXPECT_EQ(messages().last(), "You must select an account.  Update Stopped");
}

// The look-up window's grids only list: one Tab passes each, its current row kept.
TEST_F(BeginningBalancesTest, TheLookupGridsArePassedByOneTabAsEveryListingGrid) {
  BeginningBalances& s = screen();
  s.entityCombo->setText(" Load Lookup");
  AL* lookup = Screens::find<AL>();
  ASSERT_TRUE(lookup && lookup->isVisible());
  ASSERT_TRUE(qv::test::activate(lookup));
  for (QTableWidget* grid : {lookup->assetsGrid, lookup->liabilitiesGrid}) {
    // Two accounts' rows, as the figures of a company with postings fill the grid.
    if (grid->rowCount() < 2) {
      grid->setRowCount(2);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
          grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("Farm")));
    }
    grid->setCurrentCell(1, 0);
    qv::test::passListing(qv::test::keyed(grid), grid->objectName().toStdString());
  }
}

TEST_F(BeginningBalancesTest, AnAssetWithANewGroupIsPostedStoredAndShownAgain) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  EXPECT_TRUE(s.AssetMode);
  EXPECT_EQ(s.fieldLabels[6]->text(), "Purchase Price/Balance");
  EXPECT_FALSE(s.depreciationBox->isHidden());
  EXPECT_EQ(s.detailBoxes[5]->text(), " ");
  type(s.groupCombo, "O'Brien #4020");
  EXPECT_EQ(s.groupCombo->Text(), "OBrien 4020");
  type(s.figureBoxes[0], "2");
  type(s.figureBoxes[2], "5000");
  EXPECT_EQ(s.detailBoxes[4]->text(), "5000");
  type(s.detailBoxes[0], "jd 4020");
  EXPECT_EQ(s.detailBoxes[0]->text(), "JD 4020");
  type(s.detailBoxes[2], "1998");
  type(s.detailBoxes[3], "123198");
  EXPECT_EQ(s.detailBoxes[3]->text(), "12, 31, 1998");
  type(s.depreciationBox, "-1200");
  EXPECT_EQ(s.depreciationBox->text(), "1200.00");
  type(s.detailBoxes[5], "each");
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  ASSERT_EQ(messages(), QStringList{"Do you want add the Group\rOBrien 4020 to \rFarm\rBusiness "
                                    "Mach & Equip"});
  EXPECT_EQ(prompter_.prompts()[0].defaultButton, qv::forms::DefaultButton::Second);

  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE [Transaction] = 1 AND ShowMe = False"), 4);
  EXPECT_DOUBLE_EQ(farm_
                       ->openRecordset("SELECT Sum(AmountAdjustment) FROM Records WHERE Account = "
                                       "'Business Mach & Equip' AND [Group] = 'OBrien 4020'")
                       ->field(0)
                       .toDouble(),
                   3800);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'OBrien 4020' AND Model = "
                  "'JD 4020' AND [Transaction] = 1"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff WHERE Same = True AND UnitOfMeasure = 'EACH'"),
            1);
  EXPECT_EQ(s.BegTransaction, 1);
  EXPECT_EQ(s.BegLastTransaction, 1);
  // Ready for the next item of the same account.
  EXPECT_EQ(s.entityCombo->Text(), "Farm");
  EXPECT_EQ(s.accountCombo->Text(), "Business Mach & Equip");
  EXPECT_EQ(s.enterpriseCombo->Text(), " ");
  EXPECT_EQ(s.groupCombo->Text(), " ");
  EXPECT_GE(s.groupCombo->findText("OBrien 4020"), 1);

  s.groupCombo->setText("OBrien 4020");
  EXPECT_EQ(s.figureBoxes[0]->text(), " 2");
  EXPECT_EQ(s.figureBoxes[2]->text(), " 5000");
  EXPECT_EQ(s.depreciationBox->text(), " 1200");
  EXPECT_EQ(s.detailBoxes[3]->text(), "12, 31, 1998");
  EXPECT_EQ(s.detailBoxes[0]->text(), "JD 4020");

  // Posting it again rewrites it: no depreciation now, two lines under the same number.
  type(s.depreciationBox, "0");
  s.updateButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE [Transaction] = 1"), 2);
}

TEST_F(BeginningBalancesTest, ANoToTheEnterpriseStopsTheUpdateAndPostsNothing) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  type(s.enterpriseCombo, "Corn");
  type(s.figureBoxes[2], "900");
  s.updateButton->click();  // the question defaults to No
  EXPECT_EQ(messages(), (QStringList{"Do you want add the Enterprise\rCorn to Farm",
                                     "The Update has been Stopped"}));
  EXPECT_FALSE(s.UpdateStopped);
  EXPECT_EQ(s.enterpriseCombo->Text(), " ");
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enterprises"), 0);
}

TEST_F(BeginningBalancesTest, CashTakesNoEnterpriseAndALiabilityIsPlain) {
  BeginningBalances& s = choose("Cash", "Cash");
  type(s.enterpriseCombo, "Corn");
  EXPECT_EQ(s.enterpriseCombo->Text(), " ");
  EXPECT_EQ(s.groupCombo->findText("Undistributed Cash"), -1);
  s.groupCombo->setText("Checking");
  type(s.figureBoxes[2], "18500.25");
  s.updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE Entity = 'Cash' AND Account = "
                  "'Year To Date Income'"),
            1);

  choose("Liabilities", "Principle Payable - LT");
  EXPECT_FALSE(s.AssetMode);
  EXPECT_TRUE(s.detailBoxes[3]->isHidden());
  type(s.figureBoxes[2], "60000");
  s.updateButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 2);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE Entity = 'Liabilities'"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE AccountType = 'CR' AND DBorCR = 'CR' AND "
                  "Account = 'Principle Payable - LT'"),
            1);
}

// The opening balance of the checking account by the keys alone: entity, account and group
// typed into their lists and left by Tab, the balance typed, Update by its access key.
TEST_F(BeginningBalancesTest, AnOpeningBalanceByTheKeys) {
  BeginningBalances& s = screen();
  ASSERT_TRUE(qv::test::activate(&s));
  ASSERT_TRUE(qv::test::tabTo(s.entityCombo));
  qv::test::typeKeys("Cash");
  ASSERT_TRUE(qv::test::tabTo(s.accountCombo));
  qv::test::typeKeys("Cash");
  ASSERT_TRUE(qv::test::tabTo(s.groupCombo));
  EXPECT_GE(s.groupCombo->findText("Checking"), 0) << "the group list is the typed account's";
  qv::test::typeKeys("Checking");
  ASSERT_TRUE(qv::test::tabTo(s.figureBoxes[2]));
  qv::test::typeKeys("18500.25");
  qv::test::pressKey(Qt::Key_Tab);
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE Entity = 'Cash' AND Account = 'Cash' AND "
                  "[Group] = 'Checking' AND AmountAdjustment = 18500.25"),
            1);
}

TEST_F(BeginningBalancesTest, BadDatesAreRefusedAndYearsReplacedWithAMessage) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  // Told once as the box is left, which takes back the date it held; a text that is no date
  // the box holds by the program's hand is the Update's to refuse.
  const QString held = s.detailBoxes[3]->text();
  type(s.detailBoxes[3], "tractor");
  EXPECT_EQ(messages(), QStringList{"You entered an invalid date."});
  EXPECT_EQ(s.detailBoxes[3]->text(), held);
  s.detailBoxes[3]->setText("TRACTOR");
  type(s.figureBoxes[2], "100");
  s.updateButton->click();
  EXPECT_EQ(messages().last(), "The Purchase Date is not a valid date.  Update Stopped");
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);

  type(s.detailBoxes[2], "1899");
  EXPECT_EQ(s.detailBoxes[2]->text(), "1980");
  EXPECT_EQ(messages().last(), qv::books::ModelYearMessage());
  type(s.detailBoxes[2], "2050");
  EXPECT_EQ(s.detailBoxes[2]->text(), "2050");
}

// An asset without a model year: the empty box is passed by Tab without a word, and what is
// typed next goes into the purchase date.
TEST_F(BeginningBalancesTest, AnEmptyModelYearIsPassedByTheKeys) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  s.detailBoxes[1]->setFocus();
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(s.detailBoxes[2]->hasFocus());
  qv::test::pressKey(Qt::Key_Delete);
  qv::test::pressKey(Qt::Key_Tab);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(s.detailBoxes[2]->text().trimmed(), "");
  ASSERT_TRUE(s.detailBoxes[3]->hasFocus());
  qv::test::typeKeys("123124");
  qv::test::pressKey(Qt::Key_Tab);
  EXPECT_EQ(s.detailBoxes[3]->text(), "12, 31, 2024");
  EXPECT_EQ(s.detailBoxes[2]->text().trimmed(), "");
}

// Each value box reads by the rule the Update reads it by (units and weight to four places,
// the amounts to the cent), as a user meets it: what the rule refuses is told once when the box
// is left, naming it, and the box takes back what it held, so passing it again says nothing; a
// refused text the box holds (set so by the program) is refused by the Update, which posts
// nothing. A figure is read whole (the depreciation loses its sign).
TEST_F(BeginningBalancesTest, EachValueBoxNamesWhatIsNoAmountWhenItIsLeft) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  const QString tooLarge = ": The number you entered is too large to be kept to the cent.";
  const struct {
    qv::forms::TextBox* box;
    const char* typed;
    const char* shown;
    QString told;  // empty: nothing told, and the balance is posted
  } cases[] = {
      {s.depreciationBox, "lots", "0.00", "Accumulated Depreciation: \"lots\" is not an amount."},
      {s.depreciationBox, "12abc", "0.00", "Accumulated Depreciation: \"12abc\" is not an amount."},
      {s.depreciationBox, "100000000000000000000", "0.00", "Accumulated Depreciation" + tooLarge},
      {s.figureBoxes[0], "abc", "0", s.fieldLabels[4]->text() + ": \"abc\" is not an amount."},
      {s.figureBoxes[1], "1000000000000", "0", s.fieldLabels[5]->text() + tooLarge},
      {s.figureBoxes[2], "12abc", "5000", "Purchase Price/Balance: \"12abc\" is not an amount."},
      {s.detailBoxes[4], "100000000000000000000", "5000", "Market Value" + tooLarge},
      {s.depreciationBox, "-1,200.50", "1200.50", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    for (qv::forms::TextBox* b : {s.figureBoxes[0], s.figureBoxes[1], s.depreciationBox})
      b->setText("0");
    s.figureBoxes[2]->setText("5000");
    s.detailBoxes[4]->setText("5000");
    c.box->setFocus();
    c.box->selectAll();
    const qsizetype before = messages().size();
    QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(messages().size(), before);
    QTest::keyClick(c.box, Qt::Key_Tab);
    EXPECT_FALSE(c.box->hasFocus());
    for (int pass = 0; pass < 3; ++pass) {
      c.box->setFocus();
      QTest::keyClick(c.box, pass % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    EXPECT_EQ(c.box->text(), c.shown);
    if (!c.told.isEmpty()) {
      ASSERT_EQ(messages().size(), before + 1) << messages().join('|').toStdString();
      EXPECT_EQ(messages()[before], c.told);
      // What the box holds by the program's hand is the Update's to refuse.
      c.box->setText(QString::fromLatin1(c.typed));
      s.updateButton->click();
      ASSERT_EQ(messages().size(), before + 2) << messages().join('|').toStdString();
      EXPECT_EQ(messages().last(), c.told + "\rNothing was saved.");
      EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
    } else {
      s.updateButton->click();
      EXPECT_EQ(messages().size(), before) << messages().join('|').toStdString();
      EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 1);
    }
  }
}

TEST_F(BeginningBalancesTest, DeleteIsConfirmedNoByDefault) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.figureBoxes[2], "5000");
  type(s.detailBoxes[3], "010126");
  s.updateButton->click();
  s.deleteButton->click();
  EXPECT_EQ(prompter_.last().title, "Deleting is PERMANENT!");
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 1);
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Records"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  // Nothing stored: nothing deleted, nothing said beyond the question.
  prompter_.queueAnswer(Answer::Yes);
  const auto before = messages().size();
  s.deleteButton->click();
  EXPECT_EQ(messages().size(), before + 1);
}

TEST_F(BeginningBalancesTest, TheLookupWindowShowsRoundedBalancesPerEntity) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.figureBoxes[2], "1234.5678");
  type(s.detailBoxes[3], "010126");
  s.updateButton->click();
  choose("Liabilities", "Principle Payable - LT");
  type(s.figureBoxes[2], "-10.005");
  s.updateButton->click();
  qv::reports::RecreateBaseQueries(*farm_, qv::reports::DateWindow::all(),
                                   qv::reports::DateWindow::all(), qv::reports::DateWindow::all());

  qv::ledger::showLookupWindow();
  AL& al = *Screens::find<AL>();
  EXPECT_TRUE(al.isVisible());
  EXPECT_EQ(al.windowTitle(), "Lookup Asset and Liability Accounts");
  EXPECT_EQ(al.entityList->List(0), "All Entities");
  // Loaded with the screen, before the postings: nothing yet.
  EXPECT_EQ(al.assetsGrid->rowCount(), 0);
  al.entityList->setListIndex(0);
  ASSERT_EQ(al.assetsGrid->rowCount(), 1);
  EXPECT_EQ(al.assetsGrid->item(0, 6)->text(), "1234.57");
  ASSERT_EQ(al.liabilitiesGrid->rowCount(), 1);
  EXPECT_EQ(al.liabilitiesGrid->item(0, 6)->text(), "-10.01");
  EXPECT_EQ(al.assetsGrid->horizontalHeaderItem(6)->text(), "Balance");
  EXPECT_EQ(al.entityList->ListIndex(), -1);

  al.entityList->setListIndex(
      al.entityList->row(al.entityList->findItems("Liabilities", Qt::MatchExactly)[0]));
  EXPECT_EQ(al.assetsLabel->text(), "Assets for Liabilities");
  EXPECT_EQ(al.liabilitiesLabel->text(), "Liabilities for Liabilities");
  EXPECT_EQ(al.assetsGrid->rowCount(), 0);
  EXPECT_EQ(al.liabilitiesGrid->rowCount(), 1);
  EXPECT_TRUE(al.findingLabel->isHidden());
  al.doneButton->click();
  EXPECT_FALSE(al.isVisible());
  EXPECT_TRUE(Screens::isLoaded<AL>());
  qv::ledger::showLookupWindow();
  EXPECT_EQ(al.assetsLabel->text(), "Assets for Liabilities");
}

TEST_F(BeginningBalancesTest, APastedNameIsCleanedLikeATypedOne) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  s.enterpriseCombo->setText("  O'Brien#Farm");
  s.groupCombo->setText(" Bin #1 'north'");
  type(s.figureBoxes[2], "100");
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(messages(), (QStringList{"Do you want add the Enterprise\rOBrienFarm to Farm",
                                     "Do you want add the Group\rBin 1 north to \rFarm\rRaised "
                                     "Crops Inventory"}));
  EXPECT_EQ(count("SELECT Count(*) FROM Enterprises WHERE Enterprise = 'OBrienFarm' AND "
                  "Visible = True"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Enterprise = 'OBrienFarm' AND [Group] = "
                  "'Bin 1 north'"),
            1);
  EXPECT_GE(s.enterpriseCombo->findText("OBrienFarm"), 1);
}

TEST_F(BeginningBalancesTest, TheWindowBoxAsksBeforeTypedValuesAreLost) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  type(s.figureBoxes[2], "100");
  s.close();  // the question defaults to No: the values stay
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.figureBoxes[2]->text(), "100");
  s.updateButton->click();
  s.close();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<BeginningBalances>());
}

TEST_F(BeginningBalancesTest, TheWindowGoesWhenAnEntryScreenReturnsToTheMenu) {
  auto& menu = shown<qv::shell::QvMenu>();
  menu.hideForm();  // an entry screen is open
  qv::ledger::showLookupWindow();
  ASSERT_TRUE(Screens::isLoaded<AL>());
  Screens::find<AL>()->doneButton->click();
  EXPECT_TRUE(Screens::isLoaded<AL>());
  menu.showForm();  // its Exit leads back here
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<AL>());
  // The next entry screen reads the figures afresh.
  menu.hideForm();
  qv::ledger::showLookupWindow();
  EXPECT_TRUE(Screens::find<AL>()->isVisible());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A group typed by the user stays, whatever the order the key boxes are filled in and however
// often the lists are opened; the question comes at the Update.
TEST_F(BeginningBalancesTest, ATypedGroupIsKeptInWhateverOrderTheBoxesAreFilled) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    BeginningBalances& s = screen();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
    prompter_.clear();
    // Another entity first: no account is chosen when the next round starts.
    s.entityCombo->setText(QStringLiteral("Farm"));
    const QString name = QStringLiteral("Lakeside Bank Checking %1").arg(order);
    auto typeGroup = [&] {
      s.groupCombo->setFocus();
      s.groupCombo->lineEdit()->selectAll();
      QTest::keyClicks(s.groupCombo, name);
      QTest::keyClick(s.groupCombo, Qt::Key_Tab);
      EXPECT_EQ(s.groupCombo->Text(), name);
    };
    if (order == 0) typeGroup();
    s.entityCombo->setText(QStringLiteral("Cash"));
    EXPECT_EQ(s.accountCombo->ListCount(), 1);  // Cash alone
    if (order == 1) typeGroup();
    s.accountCombo->setText(QStringLiteral("Cash"));
    if (order == 2) typeGroup();
    EXPECT_EQ(s.groupCombo->Text(), name);
    // The group's drop-down opened and closed changes neither box.
    s.groupCombo->showPopup();
    EXPECT_TRUE(
        QTest::qWaitForWindowExposed(s.groupCombo->view()->window(), qv::test::kWaitLimitMs));
    s.groupCombo->hidePopup();
    EXPECT_EQ(s.accountCombo->Text(), QStringLiteral("Cash"));
    EXPECT_EQ(s.groupCombo->Text(), name);
    type(s.figureBoxes[2], "100");
    prompter_.queueAnswer(Answer::Yes);
    s.updateButton->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Do you want add the Group\r") + name +
                                      QStringLiteral(" to \rCash\rCash")});
    EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE Entity = 'Cash' AND Account = 'Cash' AND "
                    "[Group] = ?",
                    {Value(name.toStdString())}),
              1);
    EXPECT_EQ(
        count("SELECT Count(*) FROM BegBalStuff WHERE [Group] = ?", {Value(name.toStdString())}),
        1);
  }
}

// An account the books do not hold takes the group list away, not the group typed.
TEST_F(BeginningBalancesTest, AnAccountMissingFromTheBooksKeepsTheTypedGroup) {
  BeginningBalances& s = choose("Cash", "Cash");
  s.groupCombo->setText(QStringLiteral("Lakeside Bank Checking"));
  farm_->execute("DELETE FROM Accounts WHERE Entity = 'Cash' AND Account = 'Cash'");
  s.accountCombo->setListIndex(-1);
  s.accountCombo->setListIndex(0);
  EXPECT_EQ(s.groupCombo->ListCount(), 1);
  EXPECT_EQ(s.groupCombo->Text(), QStringLiteral("Lakeside Bank Checking"));
}

// Values typed and not stored are not thrown away by the choice of another key: a key the
// books hold values for asks first, No (the default) keeping what was typed.
TEST_F(BeginningBalancesTest, AnotherKeyOverTypedValuesAsksFirst) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.groupCombo, "Tractor");
  type(s.figureBoxes[2], "5000");
  prompter_.queueAnswer(Answer::Yes);  // the new group
  s.updateButton->click();
  ASSERT_EQ(count("SELECT Count(*) FROM Details"), 1);
  prompter_.clear();

  type(s.figureBoxes[2], "700");
  s.groupCombo->setText(QStringLiteral("Tractor"));
  EXPECT_EQ(messages(), QStringList{qv::forms::UnsavedWork::question()});
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(s.figureBoxes[2]->text(), QStringLiteral("700"));

  // Yes shows what the books hold for the key.
  s.groupCombo->setText(QStringLiteral(" "));
  prompter_.queueAnswer(Answer::Yes);
  s.groupCombo->setText(QStringLiteral("Tractor"));
  EXPECT_EQ(s.figureBoxes[2]->text(), QStringLiteral(" 5000"));
  // Nothing typed: no question.
  prompter_.clear();
  s.groupCombo->setText(QStringLiteral(" "));
  EXPECT_EQ(messages(), QStringList{});
}

// The next item after one was stored or deleted shows what the first item of the account showed:
// the entity and account stay chosen, nothing else of the item before is left.
enum class ItemEnding { Stored, Deleted };

class BeginningBalancesNextItemTest : public BeginningBalancesTest,
                                      public ::testing::WithParamInterface<ItemEnding> {};

TEST_P(BeginningBalancesNextItemTest, TheNextItemShowsWhatTheFirstShowed) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  const BoxTexts first = newRecordBoxes(s);
  if (GetParam() == ItemEnding::Deleted) {
    // An item of the blank group stored, then deleted.
    type(s.figureBoxes[2], "700");
    s.updateButton->click();
    type(s.figureBoxes[2], "800");
    prompter_.queueAnswer(Answer::Yes);
    s.deleteButton->click();
    ASSERT_EQ(count("SELECT Count(*) FROM Details"), 0);
  } else {
    type(s.groupCombo, "Tractor");
    type(s.figureBoxes[0], "2");
    type(s.figureBoxes[1], "3");
    type(s.figureBoxes[2], "5000");
    type(s.detailBoxes[0], "jd 4020");
    type(s.detailBoxes[1], "S123");
    type(s.detailBoxes[2], "1998");
    type(s.detailBoxes[3], "123198");
    type(s.detailBoxes[4], "4000");
    type(s.depreciationBox, "1200");
    type(s.detailBoxes[5], "each");
    s.notesBox->setPlainText(QStringLiteral("a note typed"));
    prompter_.queueAnswer(Answer::Yes);
    s.updateButton->click();
    ASSERT_EQ(count("SELECT Count(*) FROM Details"), 1) << messages().join('\n').toStdString();
  }
  EXPECT_EQ(carriedOver(first, newRecordBoxes(s)).join('\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(StoredOrDeleted, BeginningBalancesNextItemTest,
                         ::testing::Values(ItemEnding::Stored, ItemEnding::Deleted));

}  // namespace
}  // namespace qv::test
