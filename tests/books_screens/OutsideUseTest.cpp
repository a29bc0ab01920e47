// The opening-balance and market-value screens as a user from outside meets them: pasted and
// foreign text, odd numbers and dates, a second program holding the books, Exit with typing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "books/screens/AL.h"
#include "books/screens/BeginningBalances.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/ConvertMarket.h"
#include "books/screens/MarketValues.h"
#include "books_screens/SetupScreensFixture.h"
#include "ledger/AssetRegister.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/ReportForm.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::books::BeginningBalances;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;

// A save refused while another program holds the books, as the user is told of it.
QString locked(const char* company = "Sample Farm") {
  // Builds the expected text through the same WriteLock helper for each company, so the tests
  // compare the whole message with the file and company named in it. The default is the company
  // whose books the fixture keeps open in farm_.
  return QString::fromStdString(
      qv::test::WriteLock::refusal(std::string("CompanyDefault.MDB of ") + company));
}

// Drives the screens through their widgets but checks the outcome by SQL on farm_, a handle of its
// own on the Sample Farm books. A test thus sees what was stored, not what a screen believes it
// stored. The helpers below stand for the user's hand: opening, choosing, typing and pasting.
class OpeningOutsideTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    // Many tests count whole tables with no filter, for example expecting one row in Details after
    // one Update, so the ledger has to be empty before farm_ is opened and the first screen is
    // shown.
    emptySampleLedger();
    qv::books::registerBooksScreens();
    farm_ = books("Sample Farm");
  }
  void TearDown() override {
    // This fixture's hold on the database is given up before the base class tears down, the
    // reverse of the order in SetUp().
    farm_.reset();
    restoreMenuOpeners();
    SetupScreensTest::TearDown();
  }

  // Opened from the main menu, as the user does.
  BeginningBalances& open() {
    auto& menu = shown<qv::shell::QvMenu>();
    menu.findChild<QPushButton*>("Command7")->click();
    BeginningBalances* s = Screens::find<BeginningBalances>();
    EXPECT_TRUE(s && s->isVisible());
    return *s;
  }
  // Goes through open() each time, so a loop that calls it clicks the menu button again for every
  // case. The enterprise and the group are left alone; a test that needs them sets them after this
  // returns.
  BeginningBalances& choose(const QString& entity, const QString& account) {
    BeginningBalances& s = open();
    s.entityCombo->setText(entity);
    s.accountCombo->setText(account);
    return s;
  }
  // Select all and delete come first, so the new text replaces what the box held instead of
  // joining it. The focus does not really move afterwards: lostFocus is emitted by hand, and that
  // is what sets off the reading, refusing or reformatting done when a user leaves the box.
  static void type(qv::forms::TextBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    box->del();
    QTest::keyClicks(box, text);
    emit box->lostFocus();
  }
  // The text goes in by Ctrl+V as a user's paste would, overwriting the clipboard. Unlike type(),
  // this does not emit lostFocus; a caller that needs the handling on leaving must emit it on the
  // box, or on the combo that owns the line edit.
  static void paste(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  }
  // Gives the first field of the first row, so the query should be a Count. Values go in for the
  // question marks in order, which lets names with apostrophes, brackets or stars be looked up
  // without being spliced into the SQL.
  long long count(const std::string& sql, const std::vector<Value>& params = {}) {
    return farm_->openRecordset(sql, params)->field(0).toInt();
  }
  double amountOf(const std::string& account) {
    return farm_
        ->openRecordset("SELECT Sum(AmountAdjustment) FROM Records WHERE Account = ? AND Line = 1",
                        {Value(account)})
        ->field(0)
        .toDouble();
  }

  std::shared_ptr<qv::db::Database> farm_;
};

TEST_F(OpeningOutsideTest, AmountsAreReadAsTheUserMeantThemOrRefused) {
  struct Case {
    const char* typed;
    bool saved;
    double stored;
  };
  // Halves round away from zero in both directions: 1,000.005 gives 1000.01 and -2.675 gives
  // -2.68. As a binary double 2.675 lies just below the half, so rounding that double directly
  // would give 2.67. The size limit falls between 9999999999999.99, which is kept, and
  // 90071992547409.91, which is refused.
  const Case cases[] = {
      {"12,345.67", true, 12345.67},
      {"$1,000", true, 1000},
      {"$5", true, 5},
      {"1,000.005", true, 1000.01},  // half a cent goes up
      {"-2.675", true, -2.68},
      {"-0", true, 0},
      {"NaN", false, 0},
      {"9999999999999.99", true, 9999999999999.99},
      {"90071992547409.91", false, 0},
      {"1e308", false, 0},
      {"99999999999999.99", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The message counts below are per case, so what the case before was told must be gone first.
    prompter_.clear();
    BeginningBalances& s = choose("Liabilities", "Principle Payable - LT");
    // Read after the key is chosen and before typing, since this is the text a refused entry has
    // to fall back to.
    const QString held = s.figureBoxes[2]->text();
    type(s.figureBoxes[2], QString::fromLatin1(c.typed));
    if (!c.saved) {
      // Told once as the box is left, which takes back what it held; a refused text the box
      // holds by the program's hand is the Update's to refuse.
      ASSERT_EQ(messages().size(), 1);
      EXPECT_EQ(s.figureBoxes[2]->text(), held);
      s.figureBoxes[2]->setText(QString::fromLatin1(c.typed));
    }
    s.updateButton->click();
    EXPECT_EQ(count("SELECT Count(*) FROM Details"), c.saved ? 1 : 0);
    if (c.saved) {
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      EXPECT_DOUBLE_EQ(amountOf("Principle Payable - LT"), c.stored);
    } else {
      // Told when the box was left, and again by the Update.
      ASSERT_EQ(messages().size(), 2);
      // The Update gives the same reason as the leaving of the box did, with one line added, and
      // it leaves the refused text in the box for the user to correct.
      EXPECT_EQ(messages()[1], messages()[0] + "\rNothing was saved.");
      EXPECT_EQ(s.figureBoxes[2]->text(), QString::fromLatin1(c.typed));
    }
    // Every case uses the same key and counts all of Details, so the three tables are emptied;
    // otherwise the next choose() would find the balance stored by this one.
    farm_->execute("DELETE FROM Details");
    farm_->execute("DELETE FROM Records");
    farm_->execute("DELETE FROM BegBalStuff");
  }
}

TEST_F(OpeningOutsideTest, ARefusedEntryAddsNoEnterpriseOrGroup) {
  struct Case {
    const char* date;
    const char* price;
  };
  // The first two cases have a good price and an impossible date, February 30 and month 13. The
  // last two have a good date and a price that is refused. Each case therefore fails for one
  // reason only.
  for (const Case& c : {Case{"2/30/2031", "100"}, Case{"13/1/2030", "100"}, Case{"010126", "1e308"},
                        Case{"010126", "lots"}}) {
    SCOPED_TRACE(std::string(c.date) + " " + c.price);
    BeginningBalances& s = choose("Farm", "Business Mach & Equip");
    s.enterpriseCombo->setText("Éleveurs");
    s.groupCombo->setText("Müller's [4020]*");
    // The price as the box holds it (a refused one typed goes back to what the box held).
    s.figureBoxes[2]->setText(QString::fromLatin1(c.price));
    type(s.detailBoxes[3], QString::fromLatin1(c.date));
    // A date typed that is no date goes back to what the box held; one the box holds by the
    // program's hand is the Update's to refuse.
    s.detailBoxes[3]->setText(QString::fromLatin1(c.date));
    // Drops what was told while the boxes were being left, so that messages()[0] below is the
    // first thing the Update itself says.
    prompter_.clear();
    // Yes is queued for both offers, the new enterprise and the new group. If the Update made its
    // offers before checking the figures, the rows would be added and the counts below would catch
    // it.
    prompter_.queueAnswer(Answer::Yes);
    prompter_.queueAnswer(Answer::Yes);
    s.updateButton->click();
    EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM Enterprises"), 0);
    // The pattern steps around the ü and stops before the apostrophe, which would otherwise end
    // the SQL text.
    EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE [Group] LIKE 'M%ller%'"), 0);
    ASSERT_FALSE(messages().isEmpty());
    // The refusal must come before any offer to add a name: a user should not be asked about a new
    // group for an entry that cannot be saved.
    EXPECT_FALSE(messages()[0].startsWith("Do you want add"));
    prompter_.clear();
  }
}

TEST_F(OpeningOutsideTest, ForeignAndPastedNamesAreStoredWhole) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  paste(s.enterpriseCombo->lineEdit(), "Éleveurs Réunis de la Vallée du Rhône");
  // The limit counts characters, not bytes: the 30 that remain, ending in "Vallée d", take 33
  // bytes in UTF-8 because of the three accented letters.
  EXPECT_EQ(s.enterpriseCombo->Text().size(), 30);
  emit s.enterpriseCombo->lostFocus();
  paste(s.groupCombo->lineEdit(), "Müller [north] *bin*");
  emit s.groupCombo->lostFocus();
  type(s.figureBoxes[2], "5000");
  type(s.detailBoxes[3], "1/1/2039");
  // Forty letters go in, and the model is found below as thirty capital Ü: cut to length and
  // raised to capitals, beyond ASCII too.
  paste(s.detailBoxes[0], QString(40, QChar(u'ü')));
  emit s.detailBoxes[0]->lostFocus();
  // 43 characters are pasted and 30 are stored, which is "SN-" and 27 nines. No lostFocus is
  // emitted here, so the length must hold without the handling on leaving.
  paste(s.detailBoxes[1], "SN-" + QString(40, QChar(u'9')));
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  const QStringList said = messages();
  // The two messages are the offers to add the enterprise and the group; a third would mean that
  // something was refused.
  ASSERT_EQ(said.size(), 2) << said.join('|').toStdString();
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE Enterprise = ? AND [Group] = ?",
                  {Value("Éleveurs Réunis de la Vallée d"), Value("Müller [north] *bin*")}),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE PurchaseDate = '2039-01-01'"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE Model = ?",
                  {Value(QString(30, QChar(u'Ü')).toStdString())}),
            1);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE Len(Serial) = 30"), 1);
  // Shown again from the key.
  s.entityCombo->setText("Farm");
  s.accountCombo->setText("Business Mach & Equip");
  s.enterpriseCombo->setText("Éleveurs Réunis de la Vallée d");
  s.groupCombo->setText("Müller [north] *bin*");
  // The leading blank marks a figure loaded from the books. One the user typed, as in the tests
  // below, has none, so this shows that the box was filled from the stored row.
  EXPECT_EQ(s.figureBoxes[2]->text(), " 5000");
}

TEST_F(OpeningOutsideTest, ExitWithTypedValuesAsksAndNoKeepsThem) {
  BeginningBalances& s = choose("Farm", "Raised Crops Inventory");
  type(s.figureBoxes[2], "100");
  // No answer is queued for this first press, so the question does not let the screen close. The
  // default is the second button, so that a hasty Enter does not throw the typing away.
  s.exitButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.figureBoxes[2]->text(), "100");
  prompter_.queueAnswer(Answer::Yes);
  s.exitButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<BeginningBalances>());
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
}

TEST_F(OpeningOutsideTest, UpdateWhileAnotherProgramHoldsTheBooksKeepsTheEntry) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.groupCombo->setText("Tractor 9");
  type(s.figureBoxes[2], "5000");
  type(s.detailBoxes[3], "010126");
  {
    // The lock lives only as long as this block, so the same entry can be tried again below with
    // the books free.
    WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    prompter_.queueAnswer(Answer::Yes);
    EXPECT_NO_THROW(s.updateButton->click());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), locked());
  }
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  // The new group was agreed to, yet it must not stay behind when the posting is refused: the
  // offer and the posting succeed or fail together.
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE [Group] = 'Tractor 9'"), 0);
  EXPECT_EQ(s.figureBoxes[2]->text(), "5000");
  EXPECT_EQ(s.groupCombo->Text(), "Tractor 9");
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  // The one message is the offer of the new group, asked again because the refused attempt stored
  // nothing.
  EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_EQ(count("SELECT Count(*) FROM Details WHERE [Group] = 'Tractor 9'"), 1);
  // The ledger started empty, so the first posting is number 1; the refused attempt has not used a
  // number up.
  EXPECT_EQ(s.BegLastTransaction, 1);
}

TEST_F(OpeningOutsideTest, UpdateTwiceQuicklyPostsOnce) {
  BeginningBalances& s = choose("Liabilities", "Principle Payable - LT");
  type(s.figureBoxes[2], "60000");
  s.updateButton->click();
  // The boxes show what is now stored for the key.
  EXPECT_EQ(s.figureBoxes[2]->text(), " 60000");
  // Whatever the second press does, one posting must remain. The row counts and the summed amount
  // would both show a double one.
  s.updateButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 1);
  EXPECT_DOUBLE_EQ(amountOf("Principle Payable - LT"), 60000);
  // Typed again, it is stored again.
  type(s.figureBoxes[2], "0");
  s.updateButton->click();
  EXPECT_DOUBLE_EQ(amountOf("Principle Payable - LT"), 0);
}

TEST_F(OpeningOutsideTest, DeleteOfNothingDeletesNothing) {
  BeginningBalances& s = choose("Liabilities", "Principle Payable - LT");
  type(s.figureBoxes[2], "60000");
  s.updateButton->click();
  // Changes only the group, so the key on the screen no longer matches the stored balance. The Yes
  // below confirms the delete, and the row must still survive.
  s.groupCombo->setText("Nothing here");
  prompter_.queueAnswer(Answer::Yes);
  EXPECT_NO_THROW(s.deleteButton->click());
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM BegBalStuff"), 1);
  // Nothing chosen at all, on the screen opened afresh.
  s.exitButton->click();
  processDeletes();
  BeginningBalances& fresh = open();
  prompter_.queueAnswer(Answer::Yes);
  EXPECT_NO_THROW(fresh.deleteButton->click());
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 1);
}

TEST_F(OpeningOutsideTest, DeleteWithoutAnOpeningBalanceKeepsACapitalPurchasesAsset) {
  // Puts an asset row straight into the register as a capital purchase would leave it, with no
  // opening balance for its key. The first delete must not touch it.
  qv::ledger::AssetItem bought;
  bought.Key = {"Farm", "Business Mach & Equip", " ", "Baler"};
  bought.PurchasePrice = 30000;
  bought.Transaction = 7;
  ASSERT_TRUE(
      qv::ledger::AddAssetItemIfMissing(*farm_, qv::ledger::AssetTable::AssetStuff, bought));
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.groupCombo->setText("Baler");
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'Baler'"), 1);
  // With an opening balance of the key, its asset row goes with it.
  s.groupCombo->setText("Baler");
  type(s.figureBoxes[2], "25000");
  type(s.detailBoxes[3], "010126");
  prompter_.queueAnswer(Answer::Yes);  // the new group
  s.updateButton->click();
  ASSERT_EQ(count("SELECT Count(*) FROM Details WHERE [Group] = 'Baler'"), 1);
  s.groupCombo->setText("Baler");
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM Details"), 0);
  // Counts every row of the group, so the row put in at the start has to be gone as well, not only
  // one written by the Update.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'Baler'"), 0);
}

// Adds the way into the market value screen and a standard entry, and takes the books and the
// typing helpers from the opening-balance fixture. The entries made by addTractor() all use the
// group Baler, which is what balers() counts.
class MarketOutsideTest : public OpeningOutsideTest {
 protected:
  // Opened from the report screen's Market Value option, as the user does.
  qv::books::MarketValues& openMarket() {
    // Set before the report screen is shown, because the option clicked below has to be enabled in
    // that mode.
    qv::shell::state().ReportMode = 0;
    auto& reports = shown<qv::reports::ReportForm>();
    EXPECT_TRUE(reports.reportOptions[20]->isEnabled());
    reports.reportOptions[20]->click();
    auto* s = Screens::find<qv::books::MarketValues>();
    EXPECT_TRUE(s && s->isVisible()) << messages().join('|').toStdString();
    return *s;
  }
  // Chooses by list position, so the entry has to be in the list already. If it is missing the
  // test is marked failed, but the ASSERT returns only from this helper and the caller runs on.
  static void pick(qv::forms::ComboBox* box, const QString& entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    box->setListIndex(i);
  }
  // Add, with the key picked from the lists and the market value typed.
  void addTractor(qv::books::MarketValues& s, const QString& value) {
    s.addButton->click();
    pick(s.entityCombo, "Farm");
    pick(s.accountCombo, "Business Mach & Equip");
    s.groupCombo->setText("Baler");
    // Read once the key is in place and before the typing, because type() ends by leaving the box
    // and a refused value is replaced at that moment.
    heldBeforeTyping_ = s.marketValueBox->text();
    type(s.marketValueBox, value);
  }
  QString heldBeforeTyping_;
  long long balers() { return count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'Baler'"); }
};

TEST_F(MarketOutsideTest, FiguresAreReadAsMeantOrRefusedWithTheEntryKept) {
  struct Case {
    const char* typed;
    const char* shown;
    bool saved;
    double stored;
    const char* refusal = nullptr;  // told when the box is left, and again by the Update
  };
  const char* const tooLarge =
      "Market Value: The number you entered is too large to be kept to the cent.";
  // A comma may group thousands but is no decimal sign: 12,345.67 is read, 1,5 is refused. A null
  // in the second place skips the check of the box's text. For the refused cases that text only
  // switches the check on; the comparison is with what the box held before.
  const Case cases[] = {
      {"12,345.67", "12345.67", true, 12345.67},
      {"-0", "0.00", true, 0},
      {"abc", "abc", false, 0, "Market Value: \"abc\" is not an amount."},
      {"1,5", "1,5", false, 0, "Market Value: \"1,5\" is not an amount."},
      {"1234567890123.45", "1234567890123.45", true, 1234567890123.45},
      {"99999999999999.99", nullptr, false, 0, tooLarge},
      {"100000000000000000000", nullptr, false, 0, tooLarge},
  };
  qv::books::MarketValues& s = openMarket();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompter_.clear();
    // Only the Baler rows are removed, from both tables, so each case adds its entry afresh and
    // the rest of the sample stays.
    farm_->execute("DELETE FROM AssetStuff WHERE [Group] = 'Baler'");
    farm_->execute("DELETE FROM MarketValueStuff WHERE [Group] = 'Baler'");
    addTractor(s, QString::fromLatin1(c.typed));
    if (c.shown) {
      EXPECT_EQ(s.marketValueBox->text(),
                c.saved ? QString::fromLatin1(c.shown) : heldBeforeTyping_);
    }
    if (!c.saved) {
      // Told once as the box is left, which takes back what it held; a refused text the box
      // holds by the program's hand is the Update's to refuse.
      EXPECT_EQ(messages(), QStringList(1, QString::fromLatin1(c.refusal)));
      s.marketValueBox->setText(QString::fromLatin1(c.typed));
    }
    s.updateButton->click();
    EXPECT_EQ(balers(), c.saved ? 1 : 0);
    if (c.saved) {
      EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      EXPECT_DOUBLE_EQ(
          farm_->openRecordset("SELECT MarketValue FROM AssetStuff WHERE [Group] = 'Baler'")
              ->field(0)
              .toDouble(),
          c.stored);
      EXPECT_FALSE(s.MarketAddMode());
    } else {
      EXPECT_EQ(messages(), QStringList(2, QString::fromLatin1(c.refusal)));
      EXPECT_TRUE(s.MarketAddMode());
      // A refused entry leaves the screen in add mode; Cancel ends it so that the next case can
      // press Add again.
      s.cancelButton->click();
    }
  }
}

// Units and weight read to four places, each refusal naming its box; the units a box shows are
// stored as shown.
TEST_F(MarketOutsideTest, UnitsAndWeightAreReadByTheRateRuleAndNamedWhenRefused) {
  qv::books::MarketValues& s = openMarket();
  for (auto [box, name] : {std::pair{s.unitsBox, "Units"}, std::pair{s.weightBox, "Weight"}}) {
    SCOPED_TRACE(name);
    prompter_.clear();
    // The market value is a good one, so the box under test is the only thing the Update can
    // refuse.
    addTractor(s, QStringLiteral("4500"));
    const QString held = box->text();
    type(box, QStringLiteral("100000000000000000000"));
    // Told once as the box is left, which takes back what it held; a refused text the box holds
    // by the program's hand is the Update's to refuse.
    EXPECT_EQ(box->text(), held);
    ASSERT_EQ(messages().size(), 1);
    box->setText(QStringLiteral("100000000000000000000"));
    s.updateButton->click();
    // Told when the box is left, and again by the Update.
    EXPECT_EQ(messages(), QStringList(2, QString::fromLatin1(name) +
                                             ": The number you entered is too large to be kept "
                                             "to the cent."));
    EXPECT_EQ(balers(), 0);
    EXPECT_TRUE(s.MarketAddMode());
    s.cancelButton->click();
  }
  prompter_.clear();
  addTractor(s, QStringLiteral("4500"));
  // Four places would keep 1002.675, but the box shows two and turns it into 1002.68. The stored
  // figure must be that one, so that what the user saw and what the books hold agree.
  type(s.unitsBox, QStringLiteral("$1,002.675"));
  EXPECT_EQ(s.unitsBox->text(), QStringLiteral("1002.68"));
  s.updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_DOUBLE_EQ(farm_->openRecordset("SELECT Units FROM AssetStuff WHERE [Group] = 'Baler'")
                       ->field(0)
                       .toDouble(),
                   1002.68);
}

TEST_F(MarketOutsideTest, UpdateWhileAnotherProgramHoldsTheBooksKeepsTheEntry) {
  qv::books::MarketValues& s = openMarket();
  // Taken before Add, so that the grid can be shown to grow by exactly one row after the save that
  // works.
  const int rows = s.valuesGrid->rowCount();
  addTractor(s, "4500");
  {
    WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    EXPECT_NO_THROW(s.updateButton->click());
    EXPECT_EQ(messages(), QStringList{locked()});
  }
  EXPECT_EQ(balers(), 0);
  EXPECT_TRUE(s.MarketAddMode());
  EXPECT_TRUE(s.updateButton->isEnabled());
  // The typed 4500 as reformatted on leaving the box. The refused save must not put back the older
  // figure or clear the entry.
  EXPECT_EQ(s.marketValueBox->text(), "4500.00");
  prompter_.clear();
  s.updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(balers(), 1);
  EXPECT_EQ(s.valuesGrid->rowCount(), rows + 1);
  // A second press finds the entry saved: nothing more is written.
  s.updateButton->click();
  EXPECT_EQ(balers(), 1);
}

TEST_F(MarketOutsideTest, AnAccountDeletedMeanwhileIsTold) {
  qv::books::MarketValues& s = openMarket();
  addTractor(s, "4500");
  // Another screen removes the account while the entry is open.
  farm_->execute(
      "DELETE FROM Accounts WHERE Entity = 'Farm' AND Account = 'Business Mach & Equip'");
  // The combos still hold the names picked earlier, so the account has to be looked up again at
  // the Update, not only when it was picked.
  s.updateButton->click();
  EXPECT_EQ(messages(), QStringList{qv::books::MarketValues::unknownAccountMessage(
                            "Farm", "Business Mach & Equip")});
  EXPECT_EQ(balers(), 0);
  EXPECT_TRUE(s.MarketAddMode());
}

TEST_F(MarketOutsideTest, ForeignGroupNamesFromTheGroupList) {
  qv::books::MarketValues& s = openMarket();
  s.addButton->click();
  pick(s.entityCombo, "Farm");
  pick(s.accountCombo, "Business Mach & Equip");
  // Without the apostrophe the first 30 letters end in the blank after "ab"; dropping that blank
  // leaves the 29 letters expected below.
  const QString typed = QStringLiteral("Éleveurs' [Müller] *#1* and ab long tail of text");
  // Picking the add entry asks for two texts, and the queue answers in order, so the group's name
  // has to be queued first.
  prompter_.queueText(typed);
  prompter_.queueText(QStringLiteral("héctares"));
  pick(s.groupCombo, "ADD NEW GROUP");
  // The first 30 letters once the apostrophe is out, and no blank at the end, which would read
  // like the name without it.
  const QString name = QStringLiteral("Éleveurs [Müller] *#1* and ab");
  EXPECT_EQ(s.groupCombo->Text(), name);
  type(s.marketValueBox, "100");
  s.updateButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = ?", {Value(name.toStdString())}),
            1);
  // The name must stand in the group list exactly as in the asset row; two different cuts would
  // leave the asset under a group the list does not have.
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE Account = 'Business Mach & Equip' AND "
                  "[Group] = ?",
                  {Value(name.toStdString())}),
            1);
}

TEST_F(MarketOutsideTest, OpeningWhileAnotherProgramHoldsTheBooksIsToldAndTheReportsStay) {
  qv::shell::state().ReportMode = 0;
  auto& reports = shown<qv::reports::ReportForm>();
  {
    WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    EXPECT_NO_THROW(reports.reportOptions[20]->click());
    ASSERT_EQ(messages().size(), 1);
    // The screen writes as it opens: it says that it could not open.
    EXPECT_EQ(messages()[0], QString::fromStdString(
                                 WriteLock::openingRefusal("CompanyDefault.MDB of Sample Farm")));
  }
  // Lets pending deletions run first, so that the search below cannot find a half-opened screen
  // that is already on its way out.
  processDeletes();
  EXPECT_EQ(Screens::find<qv::books::MarketValues>(), nullptr);
  EXPECT_TRUE(reports.isVisible());
  EXPECT_FALSE(ended());
  prompter_.clear();
  // The same option is pressed again with the books free: the refused opening must leave nothing
  // behind that blocks the next one.
  reports.reportOptions[20]->click();
  auto* s = Screens::find<qv::books::MarketValues>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible()) << messages().join('|').toStdString();
}

TEST_F(MarketOutsideTest, DeleteOfNothingDeletesNothing) {
  qv::books::MarketValues& s = openMarket();
  // The table may hold rows before the test acts, so the count is compared with this one and not
  // with zero.
  const long long before = count("SELECT Count(*) FROM MarketValueStuff");
  s.addButton->click();
  s.cancelButton->click();
  prompter_.queueAnswer(Answer::Yes);
  EXPECT_NO_THROW(s.deleteButton->click());
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff"), before);
}

TEST_F(OpeningOutsideTest, ConvertWhileAnotherProgramHoldsTheBooksChangesNothing) {
  // Has to come before books(), which is called without a name here and opens the company set
  // last.
  setLastPath("Acme");
  auto acme = books();
  acme->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Amount, Entity, Account, Line) VALUES "
      "(1, 'CapitalP', '2025-03-01', 10, 'Farm', 'Stocks', 0)");
  auto& menu = shown<qv::shell::QvMenu>();
  menu.button(QStringLiteral("Command22"))->click();
  auto* s = Screens::find<qv::books::ConvertMarket>();
  ASSERT_NE(s, nullptr);
  auto typeOfFirst = [&] {
    return acme->openRecordset("SELECT Type FROM Details")->field(0).toString();
  };
  {
    WriteLock lock(file("Acme/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    // The conversion asks two questions, answered No and then Yes. Both are queued again for the
    // second try, where two messages in all mean that nothing was refused.
    prompter_.queueAnswer(Answer::No);
    prompter_.queueAnswer(Answer::Yes);
    EXPECT_NO_THROW(s->convertButton->click());
    EXPECT_EQ(messages().last(), locked("Acme"));
  }
  processDeletes();
  EXPECT_EQ(typeOfFirst(), "CapitalP");
  ASSERT_EQ(Screens::find<qv::books::ConvertMarket>(), s);
  EXPECT_TRUE(s->isVisible());
  EXPECT_TRUE(s->convertButton->isEnabled());
  // AccountSort5 must still open after the refusal as well as after the conversion, so a refused
  // run may not leave it missing.
  EXPECT_NO_THROW(acme->openRecordset("SELECT * FROM AccountSort5"));
  prompter_.clear();
  prompter_.queueAnswer(Answer::No);
  prompter_.queueAnswer(Answer::Yes);
  s->convertButton->click();
  processDeletes();
  EXPECT_EQ(messages().size(), 2) << messages().join('|').toStdString();
  EXPECT_EQ(typeOfFirst(), "Purchases");
  EXPECT_NO_THROW(acme->openRecordset("SELECT * FROM AccountSort5"));
}

TEST_F(OpeningOutsideTest, TheLookupWindowShowsABalanceJustPosted) {
  BeginningBalances& s = choose("Liabilities", "Principle Payable - LT");
  s.entityCombo->setText(" Load Lookup");
  auto* al = Screens::find<qv::books::AL>();
  ASSERT_TRUE(al && al->isVisible());
  // Counts the rows whose second column is the account. A cell never filled has no item in a
  // QTableWidget, hence the null check before its text is read.
  auto rowsOf = [&](QTableWidget* grid, const QString& account) {
    int n = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->item(r, 1) && grid->item(r, 1)->text() == account) ++n;
    return n;
  };
  al->entityList->setListIndex(
      al->entityList->row(al->entityList->findItems("Liabilities", Qt::MatchExactly)[0]));
  EXPECT_EQ(rowsOf(al->liabilitiesGrid, "Principle Payable - LT"), 0);
  al->doneButton->click();
  // The entity box still holds the lookup entry, so both parts of the key are chosen again before
  // posting.
  s.entityCombo->setText("Liabilities");
  s.accountCombo->setText("Principle Payable - LT");
  type(s.figureBoxes[2], "60000.005");
  s.updateButton->click();
  ASSERT_EQ(count("SELECT Count(*) FROM Details"), 1) << messages().join('|').toStdString();
  // Asks for the lookup again and picks the entity anew, so the grid has to be read from the books
  // after the posting. The half cent typed has gone up: 60000.005 is listed as 60000.01.
  s.entityCombo->setText(" Load Lookup");
  al->entityList->setListIndex(
      al->entityList->row(al->entityList->findItems("Liabilities", Qt::MatchExactly)[0]));
  ASSERT_EQ(rowsOf(al->liabilitiesGrid, "Principle Payable - LT"), 1);
  for (int r = 0; r < al->liabilitiesGrid->rowCount(); ++r)
    if (al->liabilitiesGrid->item(r, 1)->text() == "Principle Payable - LT") {
      EXPECT_EQ(al->liabilitiesGrid->item(r, 6)->text(), "60000.01");
    }
}

TEST_F(OpeningOutsideTest, AMarketValueTypedApartFromThePriceStays) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.groupCombo->setText("Tractor 9");
  type(s.figureBoxes[2], "5000");
  EXPECT_EQ(s.detailBoxes[4]->text(), "5000");  // follows the price
  type(s.figureBoxes[2], "5200");
  EXPECT_EQ(s.detailBoxes[4]->text(), "5200");
  type(s.detailBoxes[4], "7000");
  // Leaving another figure box must not copy the price of 5200 over the 7000 that was typed by
  // hand.
  type(s.figureBoxes[0], "1");  // back to the units
  EXPECT_EQ(s.detailBoxes[4]->text(), "7000");
  type(s.detailBoxes[3], "010126");
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  // Same is stored as False because the market value, 7000, differs from the price, 5200. This
  // goes with the screen leaving the market value alone when the key is shown again.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE MarketValue = 7000 AND PurchasePrice = "
                  "5200 AND Same = False"),
            1);
  // Shown again and tabbed through, the stored market value stays.
  s.groupCombo->setText("Tractor 9");
  EXPECT_EQ(s.detailBoxes[4]->text(), " 7000");
  type(s.figureBoxes[1], "0");
  EXPECT_EQ(s.detailBoxes[4]->text(), " 7000");
  // One that equals the price follows it again.
  type(s.detailBoxes[4], s.figureBoxes[2]->text());
  type(s.figureBoxes[2], "5300");
  EXPECT_EQ(s.detailBoxes[4]->text(), "5300");
}

TEST_F(OpeningOutsideTest, TabWalksTheBoxesInTheirOrderInBothLayouts) {
  BeginningBalances& s = choose("Farm", "Business Mach & Equip");
  s.activateWindow();
  // Qt reports a focus widget only while a window of the program is active, and the walk below
  // both reads it and sends the Tab to it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  auto walk = [&] {
    QStringList names;
    s.entityCombo->setFocus();
    // The longer layout has 19 stops, so the twentieth turn meets the first name again and ends
    // the walk. A Tab order that never comes back stops at 20 names and fails the comparison.
    for (int i = 0; i < 20; ++i) {
      // The focus can sit in an unnamed inner widget, such as a combo's line edit, so the nearest
      // named parent is taken as the stop.
      QWidget* w = QApplication::focusWidget();
      while (w && w->objectName().isEmpty()) w = w->parentWidget();
      const QString name = w ? w->objectName() : QString("?");
      if (!names.isEmpty() && name == names.first()) break;
      names << name;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names.join(QLatin1Char(' ')).toStdString();
  };
  EXPECT_EQ(walk(),
            "ComboEntity ComboAccount ComboEnterprise ComboDescription Text2(0) Text2(1) Text2(2) "
            "Text1(0) Text1(1) Text1(2) Text1(3) Text1(4) Text1(5) Text5 Text3 cUpdate cDelete "
            "cHelp cExit");
  // The walk is repeated on the same screen with another key: Text1(0) to Text1(4) and Text5 must
  // drop out of the Tab order, leaving 13 stops in the same sequence.
  s.entityCombo->setText("Liabilities");
  s.accountCombo->setText("Principle Payable - LT");
  EXPECT_EQ(walk(),
            "ComboEntity ComboAccount ComboEnterprise ComboDescription Text2(0) Text2(1) Text2(2) "
            "Text1(5) Text3 cUpdate cDelete cHelp cExit");
}

}  // namespace
}  // namespace qv::test
