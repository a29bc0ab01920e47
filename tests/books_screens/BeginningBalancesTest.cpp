// The opening-balance screen and the look-up window as a user meets them: from the main menu,
// through the boxes and buttons, with the questions answered and the rows checked.

#include <gtest/gtest.h>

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
#include "reports/DateWindowQueries.h"
#include "shell/screens/QvMenu.h"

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
    s.ComboEntity->setText(entity);
    s.ComboAccount->setText(account);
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
  EXPECT_EQ(s->ComboEntity->List(0), " Load Lookup");
  EXPECT_GE(s->ComboEntity->findText("Farm"), 1);
  EXPECT_FALSE(s->AssetMode);
  EXPECT_EQ(s->Label1[6]->text(), "Amount");
  EXPECT_EQ(s->Text1[5]->text(), "$");
  EXPECT_TRUE(s->Text1[3]->isHidden());
  EXPECT_TRUE(Screens::isLoaded<AL>());
  EXPECT_FALSE(Screens::find<AL>()->isVisible());
  EXPECT_EQ(s->BegLastTransaction, 0);
  s->cHelp->click();
  EXPECT_TRUE(s->Frame1->isVisible());
  EXPECT_TRUE(s->Label3->text().startsWith("This screen is used to enter or change"));
  s->cOK->click();
  EXPECT_FALSE(s->Frame1->isVisible());

  s->cExit->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<BeginningBalances>());
  EXPECT_FALSE(Screens::isLoaded<AL>());
  EXPECT_TRUE(menu.isVisible());
}

TEST_F(BeginningBalancesTest, TheLookupEntryShowsTheWindowAndLeavesNoEntity) {
  BeginningBalances& s = screen();
  s.ComboEntity->setText(" Load Lookup");
  EXPECT_TRUE(Screens::find<AL>()->isVisible());
  EXPECT_EQ(s.ComboEntity->ListIndex(), -1);
  s.cUpdate->click();
  EXPECT_EQ(messages(), QStringList{"You must select an entity.  Update Stopped"});
  s.ComboEntity->setText("Farm");
  s.cUpdate->click();
  EXPECT_EQ(messages().last(), "You must select an account.  Update Stopped");
}

TEST_F(BeginningBalancesTest, AnAssetWithANewGroupIsPostedStoredAndShownAgain) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  EXPECT_TRUE(s.AssetMode);
  EXPECT_EQ(s.Label1[6]->text(), "Purchase Price/Balance");
  EXPECT_FALSE(s.Text5->isHidden());
  EXPECT_EQ(s.Text1[5]->text(), " ");
  type(s.ComboDescription, "O'Brien #4020");
  EXPECT_EQ(s.ComboDescription->Text(), "OBrien 4020");
  type(s.Text2[0], "2");
  type(s.Text2[2], "5000");
  EXPECT_EQ(s.Text1[4]->text(), "5000");
  type(s.Text1[0], "jd 4020");
  EXPECT_EQ(s.Text1[0]->text(), "JD 4020");
  type(s.Text1[2], "1998");
  type(s.Text1[3], "123198");
  EXPECT_EQ(s.Text1[3]->text(), "12, 31, 1998");
  type(s.Text5, "-1200");
  EXPECT_EQ(s.Text5->text(), "1200.00");
  type(s.Text1[5], "each");
  prompter_.queueAnswer(Answer::Yes);
  s.cUpdate->click();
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
  EXPECT_EQ(s.ComboEntity->Text(), "Farm");
  EXPECT_EQ(s.ComboAccount->Text(), "Business Mach & Equip");
  EXPECT_EQ(s.ComboEnterprise->Text(), " ");
  EXPECT_EQ(s.ComboDescription->Text(), " ");
  EXPECT_GE(s.ComboDescription->findText("OBrien 4020"), 1);

  s.ComboDescription->setText("OBrien 4020");
  EXPECT_EQ(s.Text2[0]->text(), " 2");
  EXPECT_EQ(s.Text2[2]->text(), " 5000");
  EXPECT_EQ(s.Text5->text(), " 1200");
  EXPECT_EQ(s.Text1[3]->text(), "12, 31, 1998");
  EXPECT_EQ(s.Text1[0]->text(), "JD 4020");

  // Posting it again rewrites it: no depreciation now, two lines under the same number.
  type(s.Text5, "0");
  s.cUpdate->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Type = 'Beginning'"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE [Transaction] = 1"), 2);
}

TEST_F(BeginningBalancesTest, ANoToTheEnterpriseStopsTheUpdateAndPostsNothing) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  type(s.ComboEnterprise, "Corn");
  type(s.Text2[2], "900");
  s.cUpdate->click();  // the question defaults to No
  EXPECT_EQ(messages(), (QStringList{"Do you want add the Enterprise\rCorn to Farm",
                                     "The Update has been Stopped"}));
  EXPECT_FALSE(s.UpdateStopped);
  EXPECT_EQ(s.ComboEnterprise->Text(), " ");
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Enterprises"), 0);
}

TEST_F(BeginningBalancesTest, CashTakesNoEnterpriseAndALiabilityIsPlain) {
  BeginningBalances& s = choose("Cash", "Cash");
  type(s.ComboEnterprise, "Corn");
  EXPECT_EQ(s.ComboEnterprise->Text(), " ");
  EXPECT_EQ(s.ComboDescription->findText("Undistributed Cash"), -1);
  s.ComboDescription->setText("Checking");
  type(s.Text2[2], "18500.25");
  s.cUpdate->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE Entity = 'Cash' AND Account = "
                  "'Year To Date Income'"),
            1);

  choose("Liabilities", "Principle Payable - LT");
  EXPECT_FALSE(s.AssetMode);
  EXPECT_TRUE(s.Text1[3]->isHidden());
  type(s.Text2[2], "60000");
  s.cUpdate->click();
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 2);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE Entity = 'Liabilities'"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Records WHERE AccountType = 'CR' AND DBorCR = 'CR' AND "
                  "Account = 'Principle Payable - LT'"),
            1);
}

TEST_F(BeginningBalancesTest, BadDatesAreRefusedAndYearsReplacedWithAMessage) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.Text1[3], "tractor");
  EXPECT_EQ(messages(), QStringList{"You entered an invalid date."});
  EXPECT_EQ(s.Text1[3]->text(), "TRACTOR");
  type(s.Text2[2], "100");
  s.cUpdate->click();
  EXPECT_EQ(messages().last(), "The Purchase Date is not a valid date.  Update Stopped");
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);

  type(s.Text1[2], "1899");
  EXPECT_EQ(s.Text1[2]->text(), "1980");
  EXPECT_EQ(messages().last(), qv::books::ModelYearMessage());
  type(s.Text1[2], "2050");
  EXPECT_EQ(s.Text1[2]->text(), "2050");
  type(s.Text5, "lots");
  EXPECT_EQ(s.Text5->text(), "0.00");
}

TEST_F(BeginningBalancesTest, DeleteIsConfirmedNoByDefault) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.Text2[2], "5000");
  type(s.Text1[3], "010126");
  s.cUpdate->click();
  s.cDelete->click();
  EXPECT_EQ(prompter_.last().title, "Deleting is PERMANENT!");
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 1);
  prompter_.queueAnswer(Answer::Yes);
  s.cDelete->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM Records"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  // Nothing stored: nothing deleted, nothing said beyond the question.
  prompter_.queueAnswer(Answer::Yes);
  const auto before = messages().size();
  s.cDelete->click();
  EXPECT_EQ(messages().size(), before + 1);
}

TEST_F(BeginningBalancesTest, TheLookupWindowShowsRoundedBalancesPerEntity) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  type(s.Text2[2], "1234.5678");
  type(s.Text1[3], "010126");
  s.cUpdate->click();
  choose("Liabilities", "Principle Payable - LT");
  type(s.Text2[2], "-10.005");
  s.cUpdate->click();
  qv::reports::RecreateBaseQueries(*farm_, qv::reports::DateWindow::all(),
                                   qv::reports::DateWindow::all(), qv::reports::DateWindow::all());

  qv::ledger::showLookupWindow();
  AL& al = *Screens::find<AL>();
  EXPECT_TRUE(al.isVisible());
  EXPECT_EQ(al.windowTitle(), "Lookup Asset and Liability Accounts");
  EXPECT_EQ(al.List1->List(0), "All Entities");
  // Loaded with the screen, before the postings: nothing yet.
  EXPECT_EQ(al.DBGrid1->rowCount(), 0);
  al.List1->setListIndex(0);
  ASSERT_EQ(al.DBGrid1->rowCount(), 1);
  EXPECT_EQ(al.DBGrid1->item(0, 6)->text(), "1234.57");
  ASSERT_EQ(al.DBGrid2->rowCount(), 1);
  EXPECT_EQ(al.DBGrid2->item(0, 6)->text(), "-10.01");
  EXPECT_EQ(al.DBGrid1->horizontalHeaderItem(6)->text(), "Balance");
  EXPECT_EQ(al.List1->ListIndex(), -1);

  al.List1->setListIndex(al.List1->row(al.List1->findItems("Liabilities", Qt::MatchExactly)[0]));
  EXPECT_EQ(al.Label1->text(), "Assets for Liabilities");
  EXPECT_EQ(al.Label2->text(), "Liabilities for Liabilities");
  EXPECT_EQ(al.DBGrid1->rowCount(), 0);
  EXPECT_EQ(al.DBGrid2->rowCount(), 1);
  EXPECT_TRUE(al.Label3->isHidden());
  al.Command1->click();
  EXPECT_FALSE(al.isVisible());
  EXPECT_TRUE(Screens::isLoaded<AL>());
  qv::ledger::showLookupWindow();
  EXPECT_EQ(al.Label1->text(), "Assets for Liabilities");
}

TEST_F(BeginningBalancesTest, APastedNameIsCleanedLikeATypedOne) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  s.ComboEnterprise->setText("  O'Brien#Farm");
  s.ComboDescription->setText(" Bin #1 'north'");
  type(s.Text2[2], "100");
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s.cUpdate->click();
  EXPECT_EQ(messages(), (QStringList{"Do you want add the Enterprise\rOBrienFarm to Farm",
                                     "Do you want add the Group\rBin 1 north to \rFarm\rRaised "
                                     "Crops Inventory"}));
  EXPECT_EQ(count("SELECT Count(*) FROM Enterprises WHERE Enterprise = 'OBrienFarm' AND "
                  "Visible = True"),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Enterprise = 'OBrienFarm' AND [Group] = "
                  "'Bin 1 north'"),
            1);
  EXPECT_GE(s.ComboEnterprise->findText("OBrienFarm"), 1);
}

TEST_F(BeginningBalancesTest, TheWindowBoxAsksBeforeTypedValuesAreLost) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  type(s.Text2[2], "100");
  s.close();  // the question defaults to No: the values stay
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.Text2[2]->text(), "100");
  s.cUpdate->click();
  s.close();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<BeginningBalances>());
}

TEST_F(BeginningBalancesTest, TheWindowGoesWhenAnEntryScreenReturnsToTheMenu) {
  auto& menu = shown<qv::shell::QvMenu>();
  menu.hideForm();  // an entry screen is open
  qv::ledger::showLookupWindow();
  ASSERT_TRUE(Screens::isLoaded<AL>());
  Screens::find<AL>()->Command1->click();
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
