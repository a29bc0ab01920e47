// The invoicing menu and its set-up screens, as a user meets them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "invoicing/CustomerFile.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing/screens/SimpleTrackingNumber.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ControlCharacters.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/qt/Keys.h"
#include "support/qt/Paste.h"

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::forms::Answer;
using qv::forms::Screens;

// The tests that start from the open menu take it with Screens::find and use it unchecked, so the
// inherited set-up has to have it loaded before the body runs. The two tests about a menu that
// refuses to open drop that one first and make their own.
class MenuTest : public InvoicingScreensTest {};

// The body takes no step of its own: the title, the company's database file and its single Owner
// row are what the set-up left behind.
TEST_F(MenuTest, ProvisionsTheCompanyAndNamesIt) {
  auto& menu = *Screens::find<QvSimpleInvoiceMenu>();
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("Simple Invoice Menu for Sample Farm"));
  EXPECT_TRUE(exists("Sample Farm/SimpleInvoice.MDB"));
  EXPECT_EQ(count("Select * From Owner"), 1);
  // isHidden asks for the label's own hidden state, so it would not pass merely because a window
  // around the label is out of sight.
  EXPECT_TRUE(menu.waitLabel->isHidden());
}

// The invoicing menu names the program's version as the main menu does.
TEST_F(MenuTest, TheVersionIsTheMainMenus) {
  auto& menu = *Screens::find<QvSimpleInvoiceMenu>();
  // The group box is reached by its object name. A name that matches nothing gives null, so that
  // is asserted before the title is read.
  auto* version = menu.findChild<QGroupBox*>(QStringLiteral("Frame6"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->title(), QStringLiteral("Version 2007.25.01"));
}

// The menu is hidden, not unloaded, while a set-up screen is open, so the same object is shown
// again afterwards. That is why it can come back here with its database handle gone.
TEST_F(MenuTest, SetupScreenHidesTheMenuAndComesBackWithoutReload) {
  auto& menu = *Screens::find<QvSimpleInvoiceMenu>();
  menu.trackingButton->click();
  auto* tracking = Screens::find<SimpleTrackingNumber>();
  ASSERT_TRUE(tracking);
  EXPECT_TRUE(menu.isHidden());
  EXPECT_TRUE(menu.isLoaded());
  // The file goes; coming back does not test for it again.
  invoices().reset();
  tracking->exitButton->click();
  // Pending deletes are run before isLoaded is asked, so that a screen already closed but still
  // waiting to be deleted is not counted as loaded.
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<SimpleTrackingNumber>());
  EXPECT_TRUE(menu.isVisible());
}

// Leaving for the accounting menu differs from opening a set-up screen: the invoice menu is
// unloaded, not just hidden, and has to be loaded afresh on the next visit.
TEST_F(MenuTest, AccountingMenuUnloadsTheInvoiceMenu) {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command23"), {});
  Screens::find<QvSimpleInvoiceMenu>()->accountingButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvSimpleInvoiceMenu>());
  EXPECT_TRUE(Screens::isLoaded<qv::shell::QvMenu>());
}

// The menu from the set-up is dropped before the path is cleared, so get has to make a new one
// that meets the missing company. showForm reports the refusal by returning false, and the reason
// arrives as a message.
TEST_F(MenuTest, NoCompanyIsToldAndOpensNothing) {
  Screens::reset();
  processDeletes();
  setLastPath(std::nullopt);
  EXPECT_FALSE(Screens::get<QvSimpleInvoiceMenu>().showForm());
  EXPECT_EQ(messages().last(), InvoiceDatabase::noCompanyMessage());
}

// The invoicing template damaged (a table's page, an index's): the menu makes the company's
// invoicing of it no copy, names the damaged file with what mends it and does not open.
TEST_F(MenuTest, ADamagedTemplateMakesNoInvoicing) {
  // Both kinds of page are tried because damage to either has to stop the copy. Each pass must
  // start as if nothing had been opened or checked yet, which the steps up to the removal of the
  // company's file see to.
  for (const long long page : {kFirstTablePage, kFirstIndexPage}) {
    SCOPED_TRACE(page == kFirstTablePage ? "a table page" : "an index page");
    Screens::reset();
    processDeletes();
    // The messages are cleared so that the count of exactly one below belongs to this pass alone.
    prompter_.clear();
    // Earlier results of file checks are forgotten, so that the template is examined again now
    // that its bytes are about to change.
    qv::db::FileChecks::forgetAll();
    // The company's own file was made by the set-up. Only with it gone does the menu need the
    // template at all.
    std::filesystem::remove(file("Sample Farm/SimpleInvoice.MDB"));
    const std::string templ = file("SimpleInvoice.MDB");
    // The undamaged bytes are kept in memory and written back at the end of the pass, so the
    // second pass damages one page of a whole file and not a file already damaged.
    const std::string whole = fileBytes(templ);
    garblePage(templ, page);
    EXPECT_FALSE(Screens::get<QvSimpleInvoiceMenu>().showForm());
    processDeletes();
    EXPECT_FALSE(Screens::isLoaded<QvSimpleInvoiceMenu>());
    // This is an assertion because the checks after it read message 0, which has to exist. The
    // joined texts show what came instead.
    ASSERT_EQ(messages().size(), 1) << messages().join("|").toStdString();
    EXPECT_TRUE(messages().at(0).startsWith(
        QStringLiteral("The file SimpleInvoice.MDB in the program folder is damaged")))
        << messages().at(0).toStdString();
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral(
        "choose Repair and Compact Databases and there Repair and Compact Default Accounts")));
    // A refused template must leave nothing in the company's folder: a partial or damaged copy
    // would be taken for the company's invoicing at the next start.
    EXPECT_FALSE(exists("Sample Farm/SimpleInvoice.MDB"));
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the next pass reads complete bytes.
    std::ofstream(templ, std::ios::binary | std::ios::trunc) << whole;
  }
  // The checks are kept outside this fixture, so what was found out about the damaged template is
  // forgotten before another test meets the same file name.
  qv::db::FileChecks::forgetAll();
}

// Owner holds a single row, which is why the queries and updates in these tests carry no Where
// clause.
class OwnerTest : public InvoicingScreensTest {};

// With both terms Null the screen falls back to one month. In dueOptions and dueBoxes, index 0 is
// the days and index 1 the months.
TEST_F(OwnerTest, NullRowLoadsBlankAndSavesTheRules) {
  invoices()->execute(
      "Update Owner Set OName = Null, OPhone = Null, Otax = Null, OMessage = Null, DaysDue = "
      "Null, MonthsDue = Null");
  auto& owner = shown<QvSimpleOwner>();
  // A Null heading is shown as one blank, not as an empty text, so a comparison with an empty
  // string would fail here.
  EXPECT_EQ(owner.headingBoxes[0]->text(), QStringLiteral(" "));
  EXPECT_EQ(owner.taxRateBox->text(), QStringLiteral("0.00"));
  EXPECT_TRUE(owner.dueOptions[1]->isChecked());
  EXPECT_EQ(owner.dueBoxes[1]->text(), QStringLiteral("1"));
  // Both texts are longer than their fields and are cut at the save: 35 letters become 30, and the
  // 16 characters of the phone number become its first 12, "555-123-4567".
  owner.headingBoxes[0]->setText(QString(35, QLatin1Char('n')));
  owner.headingBoxes[4]->setText(QStringLiteral("555-123-4567-890"));
  owner.taxRateBox->setText(QStringLiteral("7"));
  owner.saveButton->click();
  EXPECT_EQ(value("Select OName From Owner"), std::string(30, 'n'));
  EXPECT_EQ(value("Select OPhone From Owner"), "555-123-4567");
  EXPECT_EQ(value("Select Otax From Owner"), "7");
  EXPECT_EQ(value("Select MonthsDue From Owner"), "1");
  // The term that was not chosen is stored as zero and no longer as Null, so after a save both
  // fields hold a number.
  EXPECT_EQ(value("Select DaysDue From Owner"), "0");
  processDeletes();
  // A save that succeeds closes the owner screen and brings the menu back. A refused one leaves
  // the screen up, as the tax rate test checks.
  EXPECT_TRUE(Screens::find<QvSimpleInvoiceMenu>()->isVisible());
}

// Months are chosen and given a 2 before Days is picked, so the save has to go by the option and
// not by which boxes hold a number: the 2 is dropped and MonthsDue becomes 0. An empty tax rate is
// stored as 0.
TEST_F(OwnerTest, DaysChosenStoresMonthsNil) {
  auto& owner = shown<QvSimpleOwner>();
  owner.dueOptions[1]->click();
  owner.dueBoxes[1]->setText(QStringLiteral("2"));
  owner.dueOptions[0]->click();
  owner.dueBoxes[0]->setText(QStringLiteral("10"));
  owner.taxRateBox->setText(QString());
  owner.saveButton->click();
  EXPECT_EQ(value("Select DaysDue From Owner"), "10");
  EXPECT_EQ(value("Select MonthsDue From Owner"), "0");
  EXPECT_EQ(value("Select Otax From Owner"), "0");
}

// The tax rate reads by the amount rule: what it refuses is named, nothing is written and the
// screen stays; what it takes is stored to the cent.
TEST_F(OwnerTest, TheTaxRateReadsByTheAmountRule) {
  invoices()->execute("Update Owner Set Otax = 6.5");
  // The second text serves two purposes. If it contains "Nothing was saved." it is the message
  // expected, otherwise it is the value expected in the table. So "7.125" must be stored as 7.13,
  // the half cent rounded up, and "-0" as a plain 0.
  const std::pair<const char*, const char*> cases[] = {
      {"100000000000000000000",
       "Sales Tax Rate: The number you entered is too large to be kept to the cent.\rNothing was "
       "saved."},
      {"NaN", "Sales Tax Rate: \"NaN\" is not an amount.\rNothing was saved."},
      {"abc", "Sales Tax Rate: \"abc\" is not an amount.\rNothing was saved."},
      {"12,345.67", "12345.67"},
      {"$5", "5"},
      {"7.125", "7.13"},
      {"-0", "0"}};
  for (const auto& [typed, outcome] : cases) {
    SCOPED_TRACE(typed);
    // The rate is read anew in each pass because every accepted case changes it. The three refused
    // cases come first, so for them it is still 6.5.
    const std::string before = value("Select Otax From Owner");
    // The screen is asked for again in each pass, since the save that ended the pass before has
    // closed it.
    auto& owner = shown<QvSimpleOwner>();
    owner.taxRateBox->setText(QString::fromLatin1(typed));
    owner.saveButton->click();
    if (QString::fromLatin1(outcome).contains(QLatin1String("Nothing was saved."))) {
      EXPECT_EQ(messages().last(), QString::fromLatin1(outcome));
      EXPECT_EQ(value("Select Otax From Owner"), before);
      EXPECT_TRUE(owner.isVisible());
      // Cancel puts the stored rate back in the box. Without it the save that follows would be
      // refused again and the screen would still be open when the next case starts.
      owner.cancelButton->click();
      owner.saveButton->click();  // the stored row as it was
    } else {
      EXPECT_EQ(value("Select Otax From Owner"), outcome);
    }
    processDeletes();
  }
}

// Leaving the box shows the rate to the cent; a text the rule refuses stays for the save.
TEST(OwnerRules, TheTaxRateBoxShowsCents) {
  // Halves go away from zero, on the digits as typed. The nearest double to 2.675 lies slightly
  // below it, so rounding that double would give 2.67, where 2.68 is expected. An empty text
  // counts as zero, while "NaN" and "1e308" come back exactly as typed.
  const std::pair<const char*, const char*> cases[] = {
      {"7", "7.00"},     {"12,345.67", "12345.67"}, {"$5", "5.00"}, {"-0", "0.00"},
      {"2.675", "2.68"}, {"-2.675", "-2.68"},       {"", "0.00"},   {"NaN", "NaN"},
      {"1e308", "1e308"}};
  for (const auto& [typed, shown] : cases)
    EXPECT_EQ(OwnerSettings::rateText(QString::fromLatin1(typed)).toStdString(), shown) << typed;
}

// A due term beyond what its field holds is refused, naming its box.
TEST_F(OwnerTest, ADueTermTheFieldCannotHoldIsRefused) {
  auto& owner = shown<QvSimpleOwner>();
  owner.dueOptions[0]->click();
  owner.dueBoxes[0]->setText(QStringLiteral("1e308"));
  owner.saveButton->click();
  EXPECT_EQ(messages().last(),
            QStringLiteral("Days: The number you entered is too large.\rNothing was saved."));
  // 30 is what the row held before, so the refused term has not reached the table.
  EXPECT_EQ(value("Select DaysDue From Owner"), "30");
  // The second attempt uses the same screen without choosing Days again, so a refusal has to leave
  // both the screen and the choice as they were.
  owner.dueBoxes[0]->setText(QStringLiteral("45"));
  owner.saveButton->click();
  EXPECT_EQ(value("Select DaysDue From Owner"), "45");
}

TEST_F(OwnerTest, CancelChangesShowsTheStoredRow) {
  auto& owner = shown<QvSimpleOwner>();
  // The text first shown is taken as the measure, so the test does not depend on which message the
  // row happens to hold.
  const QString stored = owner.messageBox->text();
  owner.messageBox->setText(QStringLiteral("typed"));
  owner.cancelButton->click();
  EXPECT_EQ(owner.messageBox->text(), stored);
}

class TrackingTest : public InvoicingScreensTest {};

TEST_F(TrackingTest, AddSwitchAndDelete) {
  auto& t = shown<SimpleTrackingNumber>();
  // Texts and answers are queued before the click, because the prompt is opened and answered while
  // the click is being handled.
  prompter_.queueText(QStringLiteral("  O'Hara"));
  t.addButton->click();
  prompter_.queueText(QStringLiteral("Barn"));
  t.addButton->click();
  // The leading blanks and the apostrophe are gone from "  O'Hara". Both lists are sorted, so Barn
  // stands first although it was added second, and a new code starts out as shown.
  EXPECT_EQ(lines(t.stateList), (QStringList{"Show - Barn", "Show - OHara"}));
  EXPECT_EQ(lines(t.codeList), (QStringList{"Barn", "OHara"}));
  // Letter case does not make a new code: BARN is the Barn already stored.
  prompter_.queueText(QStringLiteral("BARN"));
  t.addButton->click();
  EXPECT_EQ(messages().last(),
            QStringLiteral("This Tracking Code already exists.  It was not added."));
  // A blank and two apostrophes leave nothing once they are taken out. Such an entry is dropped
  // without a message, so the number of prompts grows by one, for the input box itself.
  prompter_.queueText(QStringLiteral(" ''"));
  const int before = static_cast<int>(prompter_.prompts().size());
  t.addButton->click();
  EXPECT_EQ(static_cast<int>(prompter_.prompts().size()), before + 1);  // the input box only
  // A click in the list of states switches the code at once and asks nothing, while a click in the
  // other list offers to delete it.
  click(t.stateList, QStringLiteral("Show - Barn"));
  EXPECT_EQ(lines(t.stateList), (QStringList{"Hide - Barn", "Show - OHara"}));
  prompter_.queueAnswer(Answer::No);
  click(t.codeList, QStringLiteral("OHara"));
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Delete OHara ?"));
  // The second button is the default, so pressing Enter without reading does not delete the code.
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(lines(t.codeList).size(), 2);
  prompter_.queueAnswer(Answer::Yes);
  click(t.codeList, QStringLiteral("OHara"));
  EXPECT_EQ(lines(t.codeList), QStringList{"Barn"});
}

class ItemsTest : public InvoicingScreensTest {};

TEST_F(ItemsTest, AddUpdateFindAndDelete) {
  auto& s = shown<QvSimpleInventory>();
  s.descriptionBox->setText(QStringLiteral("Hay"));
  s.unitsBox->setText(QStringLiteral("Bale"));
  s.priceBox->setText(QStringLiteral("12.5"));
  prompter_.queueAnswer(Answer::Yes);
  // One button both adds and updates. Which it is depends on whether the description is already
  // stored, and the question names it before anything is written.
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Add Hay?"));
  EXPECT_EQ(lines(s.itemList), QStringList{"Hay   -   Price = 12.50 Per Bale   - Not Taxable"});
  // A stored item clears the entry, so the price is back at zero and the next item starts from
  // empty boxes.
  EXPECT_EQ(s.priceBox->text(), QStringLiteral("0.00"));
  // The apostrophes have to pass through the statements that look up and store the item without
  // ending a quoted text early.
  s.descriptionBox->setText(QStringLiteral("O'Neil's mix"));
  s.priceBox->setText(QStringLiteral("3"));
  QTest::mouseClick(s.taxableToggle, Qt::LeftButton);
  EXPECT_EQ(s.taxableToggle->text(), QStringLiteral("Yes"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(count("Select * From Inventory"), 2);
  // The find box narrows by prefix, its pattern characters taken literally.
  s.findBox->setText(QStringLiteral("o'"));
  EXPECT_EQ(lines(s.itemList).size(), 1);
  // Read as a wildcard the star would list both items. As a plain character it begins neither
  // description, so the list is empty.
  s.findBox->setText(QStringLiteral("*"));
  EXPECT_EQ(lines(s.itemList).size(), 0);
  s.clearButton->click();
  EXPECT_EQ(lines(s.itemList).size(), 2);
  // Other letter case updates the stored item.
  s.descriptionBox->setText(QStringLiteral("HAY"));
  s.priceBox->setText(QStringLiteral("13"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Update HAY?"));
  EXPECT_EQ(value("Select PerUnit From Inventory Where Description = 'hay'"), "13");
  // Delete finds its item by the description typed, again whatever its letter case, and needs no
  // pick from the list.
  s.descriptionBox->setText(QStringLiteral("hay"));
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("Select * From Inventory"), 1);
}

// A taxable item made by the keys alone, from the menu's Alt+I on: the boxes typed and left by
// Tab, Taxable ticked by space, Alt+U stores it.
TEST_F(ItemsTest, ATaxableItemIsMadeByTheKeysAlone) {
  auto& menu = *Screens::find<QvSimpleInvoiceMenu>();
  // Key presses go to the active window, so each window is made active before it is typed into.
  ASSERT_TRUE(activate(&menu));
  EXPECT_EQ(menu.itemsButton->text(), QStringLiteral("Service and &Inventory Setup"));
  pressKey(Qt::Key_I, Qt::AltModifier);
  auto* s = Screens::find<QvSimpleInventory>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(activate(s));
  // The screen has to open with the cursor in the description, as the typing below starts without
  // a click. From there Tab goes to the units, the price and the taxable toggle.
  ASSERT_EQ(QApplication::focusWidget(), s->descriptionBox);
  typeKeys(QStringLiteral("Hay"));
  pressKey(Qt::Key_Tab);
  typeKeys(QStringLiteral("Bale"));
  pressKey(Qt::Key_Tab);
  typeKeys(QStringLiteral("12.5"));
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), s->taxableToggle);
  pressKey(Qt::Key_Space);
  EXPECT_EQ(s->taxableToggle->text(), QStringLiteral("Yes"));
  pressKey(Qt::Key_Space);
  EXPECT_EQ(s->taxableToggle->text(), QStringLiteral("No"));
  // The third press leaves the toggle on Yes, the value the stored item is checked for.
  pressKey(Qt::Key_Space);
  prompter_.queueAnswer(Answer::Yes);
  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Add Hay?"));
  EXPECT_EQ(value("Select Taxable From Inventory Where Description = 'Hay'"), "Yes");
  EXPECT_EQ(value("Select PerUnit From Inventory Where Description = 'Hay'"), "12.5");
  EXPECT_EQ(s->taxableToggle->text(), QStringLiteral("No"));  // the entry cleared
}

// A description with a character that shows nothing reads as the item without it: that item
// is the one updated, and a new item is stored without the character.
TEST_F(ItemsTest, CharactersThatShowNothingMakeNoSecondItem) {
  auto& s = shown<QvSimpleInventory>();
  s.descriptionBox->setText(QStringLiteral("Hay"));
  s.priceBox->setText(QStringLiteral("12.5"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  // The four texts put a zero-width space at the end, a byte order mark at the front, a zero-width
  // space between letters, and a direction mark and a word joiner around the word. All must be
  // asked about as plain "Hay".
  for (const char16_t* typed : {u"Hay\u200B", u"\uFEFFHay", u"H\u200Bay", u"\u200EHay\u2060"}) {
    prompter_.clear();
    s.descriptionBox->setText(QString::fromUtf16(typed));
    s.priceBox->setText(QStringLiteral("13"));
    prompter_.queueAnswer(Answer::Yes);
    s.updateButton->click();
    EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Update Hay?"));
  }
  prompter_.clear();
  s.descriptionBox->setText(QString::fromUtf16(u"Straw\u200D"));
  s.priceBox->setText(QStringLiteral("2"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Add Straw?"));
  // One row for Hay and one for Straw: had a variant been stored under its own spelling, there
  // would be more.
  EXPECT_EQ(count("Select * From Inventory"), 2);
  EXPECT_EQ(value("Select PerUnit From Inventory Where Description = 'Hay'"), "13");
  EXPECT_EQ(count("Select * From Inventory Where Description = 'Straw'"), 1);
}

// An accent pasted as its letter and a combining mark ("e" and U+0301) is the letter it reads
// as: "Cafe\u0301" is the item "Caf\u00E9" already stored, the one updated, and a description
// typed so is stored composed, where the find box finds it however it is typed.
TEST_F(ItemsTest, ADecomposedAccentMakesNoSecondItem) {
  const QString composed = QString::fromUtf16(u"Caf\u00E9");
  const QString decomposed = QString::fromUtf16(u"Cafe\u0301");
  auto& s = shown<QvSimpleInventory>();
  s.descriptionBox->setText(composed);
  s.priceBox->setText(QStringLiteral("2"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  // The prompts are cleared because the check below compares the whole list, which must hold the
  // one update question and nothing else.
  prompter_.clear();
  s.descriptionBox->setText(decomposed);
  s.priceBox->setText(QStringLiteral("3"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("Do you want to Update ") + composed + QStringLiteral("?")});
  EXPECT_EQ(count("Select * From Inventory"), 1);
  EXPECT_EQ(value("Select PerUnit From Inventory"), "3");

  s.descriptionBox->setText(QString::fromUtf16(u"Cre\u0300me Hay"));
  s.priceBox->setText(QStringLiteral("4"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(count("Select * From Inventory"), 2);
  // The query holds the composed letter, so it finds the row only if the description was composed
  // before it was stored.
  EXPECT_EQ(count("Select * From Inventory Where Description = '" +
                  QString::fromUtf16(u"Cr\u00E8me Hay").toStdString() + "'"),
            1);
  // Both spellings are composed before they are compared, so each finds the same single item, now
  // at 3.00.
  for (const QString& typed : {decomposed, composed}) {
    s.findBox->setText(typed);
    const QStringList found = lines(s.itemList);
    ASSERT_EQ(found.size(), 1) << typed.toStdString();
    EXPECT_TRUE(found[0].startsWith(composed + QStringLiteral("   -   Price = 3.00")));
  }
  // The blank at the end belongs to the prefix: "Crème " still begins "Crème Hay".
  s.findBox->setText(QString::fromUtf16(u"Cre\u0300me "));
  EXPECT_EQ(lines(s.itemList).size(), 1);
}

// An item stored before accents were kept composed is the same item: updated, not added beside
// it, and kept composed from then on.
TEST_F(ItemsTest, AnItemStoredWithADecomposedAccentIsUpdated) {
  // The row is written straight to the table, because the screen would compose the accent before
  // storing it and the old form could not arise.
  invoices()->execute(
      "Insert Into Inventory (Description, Units, PerUnit, Taxable) Values (?, 'Bag', 2, 'No')",
      {qv::db::Value(QString::fromUtf16(u"Pure\u0301e").toStdString())});
  auto& s = shown<QvSimpleInventory>();
  s.descriptionBox->setText(QString::fromUtf16(u"Pur\u00E9e"));
  s.priceBox->setText(QStringLiteral("5"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text, QString::fromUtf16(u"Do you want to Update Pur\u00E9e?"));
  EXPECT_EQ(count("Select * From Inventory"), 1);
  // The update rewrites the description along with the price, which is how the old row comes to
  // hold the composed form.
  EXPECT_EQ(value("Select Description From Inventory"),
            QString::fromUtf16(u"Pur\u00E9e").toStdString());
  EXPECT_EQ(value("Select PerUnit From Inventory"), "5");
}

// An item without a description is refused with a message; nothing is stored.
TEST_F(ItemsTest, AnItemWithoutADescriptionIsRefused) {
  auto& s = shown<QvSimpleInventory>();
  // A text of blanks counts as no description, whatever its length. No answer is queued, since the
  // refusal has to come before the question whether to add.
  for (const QString& description : {QString(), QStringLiteral(" "), QStringLiteral("   ")}) {
    prompter_.clear();
    s.descriptionBox->setText(description);
    s.priceBox->setText(QStringLiteral("4"));
    s.updateButton->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("description")));
    EXPECT_EQ(count("Select * From Inventory"), 0);
  }
}

// A NUL or line feed pasted into an item's description, or into the owner's name, was stored
// and printed on every invoice: each box takes it out as it goes in and says so once.
TEST_F(ItemsTest, PastedControlCharactersNeverReachAnItemOrTheOwner) {
  auto& s = shown<QvSimpleInventory>();
  // The text goes in as a paste, and the message about it comes at that moment, before Update is
  // pressed, so it stands ahead of the question. Three characters are removed, yet there is one
  // message.
  pasteInto(s.descriptionBox, QStringLiteral("Hay") + QChar(u'\0') + QStringLiteral("\r\n"));
  s.priceBox->setText(QStringLiteral("12.5"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(messages(), (QStringList{qv::forms::ControlCharactersMessage(),
                                     QStringLiteral("Do you want to Add Hay?")}));
  EXPECT_EQ(value("Select Description From Inventory"), "Hay");

  auto& owner = shown<QvSimpleOwner>();
  prompter_.clear();
  // A line feed between two words becomes a blank, which keeps them apart as "Hill Farm", while
  // the NUL is simply dropped.
  pasteInto(owner.headingBoxes[0], QStringLiteral("Hill\nFarm") + QChar(u'\0'));
  owner.saveButton->click();
  EXPECT_EQ(messages(), QStringList{qv::forms::ControlCharactersMessage()});
  EXPECT_EQ(value("Select OName From Owner"), "Hill Farm");
}

TEST_F(ItemsTest, APriceTheAmountRuleRefusesIsNamedAndNothingIsStored) {
  auto& s = shown<QvSimpleInventory>();
  // The description is typed once, so it has to survive both refusals for the last save to store
  // the price under Hay.
  s.descriptionBox->setText(QStringLiteral("Hay"));
  for (const char* typed : {"12abc", "99999999999999999999"}) {
    s.priceBox->setText(QString::fromLatin1(typed));
    s.updateButton->click();
    // The expected text is built from the refusal of ReadTypedAmount itself, so the screen has to
    // use the same rule with the same field name and add only that nothing was saved.
    EXPECT_EQ(prompter_.last().text, qv::shell::ReadTypedAmount(QString::fromLatin1(typed),
                                                                QStringLiteral("Cost Per Unit"))
                                             .refusal +
                                         QStringLiteral("\rNothing was saved."));
    EXPECT_EQ(count("Select * From Inventory"), 0);
  }
  s.priceBox->setText(QStringLiteral("$1,250.5"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(value("Select PerUnit From Inventory Where Description = 'Hay'"), "1250.5");
}

TEST_F(ItemsTest, TheCostPerUnitReadsByTheAmountRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"100000000000000000000",
       "Cost Per Unit: The number you entered is too large to be kept to the cent.\rNothing was "
       "saved."},
      {"NaN", "Cost Per Unit: \"NaN\" is not an amount.\rNothing was saved."},
      {"12,345.67", "12345.67"},
      {"$5", "5"},
      {"2.675", "2.68"},
      {"-0", "0"}};
  auto& s = shown<QvSimpleInventory>();
  for (const auto& [typed, outcome] : cases) {
    SCOPED_TRACE(typed);
    // The description is typed again in each pass, because an accepted save clears the entry.
    s.descriptionBox->setText(QStringLiteral("Hay"));
    s.priceBox->setText(QString::fromLatin1(typed));
    if (QString::fromLatin1(outcome).contains(QLatin1String("Nothing was saved."))) {
      s.updateButton->click();
      EXPECT_EQ(prompter_.last().text, QString::fromLatin1(outcome));
      EXPECT_EQ(count("Select * From Inventory Where PerUnit > 1e12"), 0);
    } else {
      // The first accepted case adds Hay and the later ones update it, so one Yes answers either
      // question and the value is read from a single row.
      prompter_.queueAnswer(Answer::Yes);
      s.updateButton->click();
      EXPECT_EQ(value("Select PerUnit From Inventory Where Description = 'Hay'"), outcome);
    }
  }
}

class CustomersTest : public InvoicingScreensTest {
 protected:
  // Add must have been pressed before, so that a free account number is on the screen. After the
  // save the screen goes on to the next number by itself, so calls can follow one another without
  // another Add.
  void addCustomer(QvSimpleCustomer& s, const QString& name) {
    s.entryBoxes[0]->setText(name);
    prompter_.queueAnswer(Answer::Yes);
    s.updateButton->click();
  }
  // The document goes straight into the store, so the account needs no stored customer. It has one
  // line and so makes one row in Details, which lets the tests count documents there.
  void document(long number, long account) {
    Document d;
    d.number = number;
    d.account = account;
    d.date = {2024, 3, 1};
    d.lines.push_back({1, qv::basic::Money::whole(1), "Hay", "Bale", qv::basic::Money::whole(2),
                       qv::basic::Money::whole(2), "No"});
    DocumentStore(invoices()).save(d, true);
  }
  // Jones, account 1, stored with one document and chosen in the list.
  QvSimpleCustomer& jonesWithOneDocument() {
    auto& s = shown<QvSimpleCustomer>();
    s.addButton->click();
    addCustomer(s, QStringLiteral("Jones"));
    document(1, 1);
    // Update has already begun the next customer, and the list is disabled while customers are
    // being added. Cancel ends that, so that the click on Jones can take effect.
    s.cancelButton->click();
    click(s.customerList, QStringLiteral("Jones - 1"));
    return s;
  }
};

TEST_F(CustomersTest, AddInARowGivesConsecutiveNumbers) {
  auto& s = shown<QvSimpleCustomer>();
  s.addButton->click();
  // The number is shown as soon as Add is pressed, before anything is stored under it.
  EXPECT_EQ(s.accountBox->text(), QStringLiteral("1"));
  addCustomer(s, QStringLiteral("Jones"));
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to Add Account 1?"));
  addCustomer(s, QStringLiteral("Adams"));
  EXPECT_EQ(s.accountBox->text(), QStringLiteral("3"));
  // Numbers follow the order of adding and the list follows the names, so Adams stands first with
  // account 2.
  EXPECT_EQ(lines(s.customerList), (QStringList{"Adams - 2", "Jones - 1"}));
}

// While customers are added the list stays in sight with each one stored, and takes picks
// again after Cancel.
TEST_F(CustomersTest, ACustomerStoredIsInTheListAtOnce) {
  auto& s = shown<QvSimpleCustomer>();
  s.addButton->click();
  addCustomer(s, QStringLiteral("Jones"));
  EXPECT_TRUE(s.customerList->isVisible());
  EXPECT_EQ(lines(s.customerList), QStringList{"Jones - 1"});
  EXPECT_FALSE(s.customerList->isEnabled());
  EXPECT_EQ(s.accountBox->text(), QStringLiteral("2"));
  s.cancelButton->click();
  EXPECT_TRUE(s.customerList->isEnabled());
  click(s.customerList, QStringLiteral("Jones - 1"));
  EXPECT_EQ(s.entryBoxes[0]->text(), QStringLiteral("Jones"));
}

// A customer's name is stored as it reads: the characters that show nothing are left out, so
// that it is found under its name on the invoice screen.
TEST_F(CustomersTest, ANameIsStoredWithoutTheCharactersThatShowNothing) {
  auto& s = shown<QvSimpleCustomer>();
  s.addButton->click();
  addCustomer(s, QString::fromUtf16(u"\uFEFFJo\u200Bnes\u200E"));
  EXPECT_EQ(lines(s.customerList), QStringList{"Jones - 1"});
  EXPECT_EQ(value("Select Customer From Customers Where Account = 1"), "Jones");
}

// Add puts the cursor in the name, also when Update starts the next customer by itself; a
// customer without a name is refused and nothing is stored.
TEST_F(CustomersTest, ANamelessCustomerIsRefused) {
  auto& s = shown<QvSimpleCustomer>();
  s.activateWindow();
  // Qt reports no focus widget while none of the program's windows is active, so the cursor can be
  // checked only after this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  s.addButton->click();
  EXPECT_EQ(QApplication::focusWidget(), s.entryBoxes[0]);
  s.entryBoxes[0]->setText(QStringLiteral("Hill School"));
  // The cursor is moved away from the name on purpose. Otherwise it would still be there after the
  // save, and the check below would prove nothing.
  s.entryBoxes[1]->setFocus();
  s.entryBoxes[1]->setText(QStringLiteral("5 School Rd"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(count("Select * From Customers"), 1);
  // The next customer starts at its name, not where the last one ended.
  EXPECT_EQ(QApplication::focusWidget(), s.entryBoxes[0]);
  prompter_.clear();
  // Only the address is filled in. No answer is queued, as the missing name has to be refused
  // before any question is asked.
  s.entryBoxes[1]->setText(QStringLiteral("Olafur Berg"));
  s.updateButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("name"))) << messages()[0].toStdString();
  EXPECT_EQ(count("Select * From Customers"), 1);
  EXPECT_EQ(QApplication::focusWidget(), s.entryBoxes[0]);
}

TEST_F(CustomersTest, AccountZeroIsRefusedAndItsDocumentsStay) {
  // Account 0 stands for no stored customer, yet a document can carry it.
  document(1, 0);
  auto& s = shown<QvSimpleCustomer>();
  s.cancelButton->click();
  EXPECT_EQ(s.accountBox->text(), QStringLiteral("0"));
  s.entryBoxes[0]->setText(QStringLiteral("Walk-in"));
  s.updateButton->click();
  EXPECT_EQ(messages().last(), QvSimpleCustomer::notACustomerMessage());
  // A delete that went by the account number alone would take the document stored under 0. The
  // screen has to stop before that, and the row in Details stays.
  s.deleteButton->click();
  EXPECT_EQ(count("Select * From Customers"), 0);
  EXPECT_EQ(count("Select * From Details"), 1);
}

TEST_F(CustomersTest, DeleteNamesTheDocumentsAndTakesThem) {
  auto& s = shown<QvSimpleCustomer>();
  s.addButton->click();
  addCustomer(s, QStringLiteral("Jones"));
  document(1, 1);
  document(2, 1);
  document(3, 2);  // account 2 is shown by Add and never saved
  prompter_.clear();
  // The screen shows the number offered for the next customer. Document 3 carries that number too,
  // so the refusal has to come from the missing customer and not from a lack of documents.
  s.deleteButton->click();
  EXPECT_EQ(messages().last(), QStringLiteral("Account 2 is not stored.  Nothing was deleted."));
  EXPECT_EQ(count("Select * From Details"), 3);
  s.cancelButton->click();
  click(s.customerList, QStringLiteral("Jones - 1"));
  prompter_.queueAnswer(Answer::No);
  s.deleteButton->click();
  EXPECT_TRUE(prompter_.last().text.contains(QStringLiteral("All 2 Documents")));
  EXPECT_EQ(count("Select * From Details"), 3);
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  // The row left is document 3, which belongs to account 2. Records is checked as well, because a
  // document has rows in both tables and neither may be left behind.
  EXPECT_EQ(count("Select * From Details"), 1);
  EXPECT_EQ(count("Select * From Records"), 1);
  EXPECT_EQ(s.accountBox->text(), QStringLiteral("0"));
}

// One document is asked about as one, not as "All 1 Documents".
TEST_F(CustomersTest, DeleteAsksAboutASingleDocumentInTheSingular) {
  auto& s = jonesWithOneDocument();
  prompter_.queueAnswer(Answer::No);
  s.deleteButton->click();
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("Do you want to Delete Account 1?  The 1 Document associated with this "
                           "Account will also be deleted.  You may want a printed copy of that "
                           "document before you delete this account."));
  EXPECT_EQ(count("Select * From Details"), 1);
}

// Names are listed as a person reads them: letter case does not count and an accented letter
// stands beside its plain one, on the customer screen and in the invoice screen's pickers.
TEST_F(CustomersTest, CustomerListsSortAsAPersonReadsThem) {
  CustomerFile file(invoices());
  const QStringList names = {"Zimmer", "Émile", "adams", "Emile", "Öhler", "Oakes"};
  long account = 0;
  // The accounts run from 1 in the order of the names above, so the number in each expected line
  // tells which name it came from: Zimmer is 1 and Oakes 6.
  for (const QString& n : names) ASSERT_TRUE(file.save({++account, n, {}}));
  auto& s = shown<QvSimpleCustomer>();
  // Sorted by character codes, adams would come after Zimmer, and Émile and Öhler after that.
  // Where names differ by an accent alone, the plain one comes first.
  EXPECT_EQ(lines(s.customerList), (QStringList{"adams - 3", "Emile - 4", "Émile - 2", "Oakes - 6",
                                                "Öhler - 5", "Zimmer - 1"}));
  s.exitButton->click();
  auto& invoice = shown<QvSimpleInvoice>();
  QStringList picked;
  for (int i = 0; i < invoice.customerPicker->count(); ++i)
    picked << invoice.customerPicker->itemText(i);
  EXPECT_EQ(picked, (QStringList{"adams", "Emile", "Émile", "Oakes", "Öhler", "Zimmer"}));
  // Emile is at index 2 here and at 1 in the other picker, so the finder's list has one entry
  // ahead of the names.
  EXPECT_EQ(invoice.finderCustomerPicker->itemText(2), QStringLiteral("Emile"));
}

TEST_F(CustomersTest, RenameRewritesItsDocuments) {
  auto& s = jonesWithOneDocument();
  s.entryBoxes[0]->setText(QStringLiteral("Jones Bros"));
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  // Details keeps its own copy of the customer's name, so a rename that changed only the
  // customer's row would leave the documents under the old one.
  EXPECT_EQ(value("Select Customer From Details"), "Jones Bros");
}

}  // namespace
}  // namespace qv::test
