/*
 * Drives the Add Accounts screen through its own lists, boxes and buttons, then reads the
 * company's books to see what was stored. Questions are answered from a queue that must be filled
 * before the click that asks them, and the same prompter keeps the texts shown for checking. The
 * screen moves between Browsing, Adding and Editing: a successful Update or a Cancel returns it to
 * Browsing, while a refused Update leaves it in Adding with the user's entries. Expected accounts
 * and rules are read from the chart templates and not written out here.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "books/EntityChart.h"
#include "books/screens/AddAccounts.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"

namespace qv::test {
namespace {

using qv::books::AddAccounts;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;

// The screen's messages break their lines with a lone carriage return, so the expected texts are
// built with it and not with a newline.
const QString CR(QChar(u'\r'));

// The helpers below work the screen as a user would, up to and including the final button, and
// check nothing themselves. A test can therefore use them for saves that succeed and for saves
// that are refused.
class AddAccountsTest : public SetupScreensTest {
 protected:
  // Asked for again at each use and not kept in the fixture, because some tests call
  // Screens::reset() and need the screen that is loaded afterwards.
  AddAccounts& screen() { return shown<AddAccounts>(); }

  // Add Entity answered Yes, the boxes filled, a type of business chosen, Update Entity.
  void addEntity(const QString& company, const QString& name, const QString& owner,
                 const QString& federalId, const QString& type) {
    AddAccounts& s = screen();
    click(s.companyList, company);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    prompter_.queueAnswer(Answer::Yes);
    s.addButton->click();
    s.entityNameBox->setText(name);
    // setText doesn't move the focus, so the signal is sent by hand to run the check the screen
    // makes when the user leaves the name box.
    emit s.entityNameBox->lostFocus();
    s.ownerOperatorBox->setText(owner);
    s.federalIdBox->setText(federalId);
    // An empty type leaves the list without a choice, which the test of missing fields needs.
    if (!type.isEmpty()) click(s.businessTypeList, type);
    s.updateButton->click();
  }

  // Needs a company already chosen, as the entity list belongs to it. The name is left alone
  // because its box is disabled while editing.
  void editEntity(const QString& name, const QString& owner, const QString& federalId) {
    AddAccounts& s = screen();
    click(s.entityList, name);
    prompter_.queueAnswer(Answer::Yes);
    s.editButton->click();
    s.ownerOperatorBox->setText(owner);
    s.federalIdBox->setText(federalId);
    s.updateButton->click();
  }

  // Like editEntity, works in the company already chosen; the queued Yes confirms the deletion.
  void deleteEntity(const QString& name) {
    AddAccounts& s = screen();
    click(s.entityList, name);
    prompter_.queueAnswer(Answer::Yes);
    s.deleteButton->click();
  }

  // The 0 asks StrComp for a binary comparison, so Farm and farm are counted apart. A plain =
  // might not tell them apart, and the tests on case would then prove nothing.
  long entities(const std::string& name, const std::string& company = "Acme") {
    return count(*books(company), "SELECT Count(*) FROM Entities WHERE StrComp(Entity, ?, 0) = 0",
                 {Value(name)});
  }
};

TEST_F(AddAccountsTest, LoadListsCompaniesAndChartTemplatesInBrowsingMode) {
  AddAccounts& s = screen();
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Add Accounts to a Company"));
  EXPECT_EQ(lines(s.companyList), (QStringList{"Acme", "Sample Farm"}));
  EXPECT_EQ(lines(s.businessTypeList),
            (QStringList{"Default Core", "Default Corporation", "Default Farm", "Default Home",
                         "Default Rent & Suplmntl Income", "Default Small Business"}));
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Browsing);
  EXPECT_FALSE(s.businessTypeList->isEnabled());
  // The entity list stays hidden until a company is chosen, as there is nothing to list before
  // that.
  EXPECT_TRUE(s.entityList->isHidden());
  EXPECT_FALSE(s.updateButton->isEnabled());
  EXPECT_TRUE(s.cancelButton->isEnabled());
  EXPECT_FALSE(s.entityNameBox->isEnabled());
  EXPECT_TRUE(AddAccounts::instructionsText().contains(CR + CR + "To Edit an Entity" + CR));
  // Splitting at the carriage returns counts blank lines too: 16 pieces mean 15 breaks.
  EXPECT_EQ(AddAccounts::instructionsText().split(CR).size(), 16);
}

TEST_F(AddAccountsTest, ChoosingACompanyListsItsEntities) {
  AddAccounts& s = screen();
  click(s.companyList, "Acme");
  EXPECT_FALSE(s.entityList->isHidden());
  // These four are the default entities a company starts with. Later tests count on them, for
  // example when they expect 4 rows in Entities after a refused add.
  EXPECT_EQ(lines(s.entityList), (QStringList{"Assets", "Cash", "Liabilities", "Partnership"}));
  EXPECT_EQ(lines(s.entityNameList), lines(s.entityList));
  EXPECT_TRUE(s.entityNameBox->text().isEmpty());
  EXPECT_EQ(s.company(), QStringLiteral("Acme"));
}

TEST_F(AddAccountsTest, AddedEntityGetsItsChartAllVisibleAndItsRules) {
  // The blanks around the name are there to be trimmed: the row is looked for below as 'Feed
  // Business'.
  addEntity("Acme", "  Feed Business  ", "Jo Smith", "12-3456789", "Default Farm");
  EXPECT_EQ(prompter_.texts(), (QStringList{"Do you want add entities to company" + CR + "Acme"}));
  EXPECT_EQ(prompter_.prompts()[0].buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(prompter_.prompts()[0].icon, qv::forms::Icon::Critical);
  EXPECT_EQ(prompter_.prompts()[0].defaultButton, qv::forms::DefaultButton::Second);

  auto db = books();
  EXPECT_EQ(rows(*db, "Entities", {"Entity", "Owner", "FederalID", "TypeofBusiness"},
                 "Entity = 'Feed Business'"),
            (std::vector<std::string>{"Feed Business|Jo Smith|12-3456789|Default Farm|"}));
  EXPECT_EQ(entityAccounts(*db, "Feed Business"), templateAccounts("Default Farm"));
  // The rules carry the name of their entity, so the template's rules are asked for with the new
  // name filled in before they are compared.
  EXPECT_EQ(entityRules(*db, "Feed Business"), templateRules("Feed Business", "Default Farm"));
  EXPECT_EQ(screen().mode(), AddAccounts::Mode::Browsing);
  // The company isn't chosen again here: the save itself has to bring the list up to date.
  EXPECT_TRUE(lines(screen().entityList).contains("Feed Business"));
  EXPECT_TRUE(screen().addButton->isEnabled());
  EXPECT_FALSE(screen().updateButton->isEnabled());
  // Cancel was enabled when the screen was first loaded, but after a save it is not.
  EXPECT_FALSE(screen().cancelButton->isEnabled());
}

TEST_F(AddAccountsTest, EveryTypeOfBusinessCopiesItsOwnChartAndRules) {
  const QStringList types =
      screen().businessTypeList->count() ? lines(screen().businessTypeList) : QStringList{};
  // Stops the test if the list is empty or short, since the loop below would then pass without
  // having checked all the types.
  ASSERT_EQ(types.size(), 6);
  int n = 0;
  for (const QString& type : types) {
    // Numbered names, Entity 1 to Entity 6, keep the six apart in one company, so a chart copied
    // to the wrong entity would show.
    const QString name = QStringLiteral("Entity %1").arg(++n);
    addEntity("Acme", name, "Owner", "000", type);
    auto db = books();
    EXPECT_EQ(entityAccounts(*db, name.toStdString()), templateAccounts(type.toStdString()))
        << type.toStdString();
    EXPECT_EQ(entityRules(*db, name.toStdString()),
              templateRules(name.toStdString(), type.toStdString()))
        << type.toStdString();
  }
}

TEST_F(AddAccountsTest, EditRefreshesTheChartKeepsHiddenAccountsAndReplacesTheRules) {
  addEntity("Acme", "Farm", "Jo Smith", "111", "Default Farm");
  auto db = books();
  // The statements from here on make the chart differ from its template in several ways: Chemicals
  // is hidden, Insurance is gone, Custom Hire has another class and is hidden, and an account is
  // added that the template lacks. The rules get a changed message and one extra row. The edit
  // that follows must treat each of these differently.
  db->execute(
      "UPDATE Accounts SET Visible = False WHERE Entity = 'Farm' AND Account = 'Chemicals'");
  db->execute("DELETE FROM Accounts WHERE Entity = 'Farm' AND Account = 'Insurance'");
  db->execute(
      "UPDATE Accounts SET Class = 'Non-Taxable', Visible = False WHERE Entity = 'Farm' AND "
      "Account = 'Custom Hire'");
  db->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
      "VALUES ('Farm', 'My Own Account', 'Taxable', 'Expense     ', 'DB', '   F', True)");
  db->execute("UPDATE Adjustments SET Message = 'changed by hand' WHERE EntityUsed = 'Farm'");
  db->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, Message) VALUES ('Farm', 'Chemicals', "
      "'mine')");
  // Drops the question asked by the add, so that the comparison below sees the edit's question
  // alone.
  prompter_.clear();

  editEntity("Farm", "New Owner", "222");
  EXPECT_EQ(prompter_.texts(),
            (QStringList{"Do you want edit the entity Farm" + CR + "in company Acme"}));
  EXPECT_EQ(rows(*db, "Entities", {"Owner", "FederalID", "TypeofBusiness"}, "Entity = 'Farm'"),
            (std::vector<std::string>{"New Owner|222|Default Farm|"}));

  // Every template account is there again with the template's fields; the user's choice of
  // Visible stays; the account the template lacks is left alone.
  std::vector<std::string> expected = templateAccounts("Default Farm");
  // A template row ends with Visible as "-1|", which is True. Cutting those three characters and
  // putting "0|" in their place turns "...|-1|" into "...|0|", the hidden state the user chose.
  // Custom Hire is looked for under Taxable, because the edit must put its class back while
  // keeping it hidden.
  for (std::string& row : expected) {
    if (row.rfind("Taxable|Chemicals|", 0) == 0 || row.rfind("Taxable|Custom Hire|", 0) == 0)
      row.replace(row.size() - 3, 3, "0|");
  }
  // The three zeros are the fields the INSERT above did not name; the last field is the Visible it
  // set to True.
  expected.push_back("Taxable|My Own Account|Expense     |DB|   F|0|0|0|-1|");
  std::vector<std::string> actual = entityAccounts(*db, "Farm");
  // The added account was put at the end of the expected rows and may be read back elsewhere, so
  // both lists are sorted and the order of rows plays no part.
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
  // Rules are replaced, not merged: the message changed by hand is back to the template's text and
  // the extra rule is gone.
  EXPECT_EQ(entityRules(*db, "Farm"), templateRules("Farm", "Default Farm"));
  EXPECT_EQ(screen().mode(), AddAccounts::Mode::Browsing);
}

TEST_F(AddAccountsTest, EditLeavesTheNameAndTypeAsTheyAre) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  AddAccounts& s = screen();
  click(s.entityList, "Farm");
  prompter_.queueAnswer(Answer::Yes);
  s.editButton->click();
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Editing);
  EXPECT_FALSE(s.entityNameBox->isEnabled());
  EXPECT_FALSE(s.businessTypeList->isEnabled());
  EXPECT_TRUE(s.ownerOperatorBox->isEnabled());
  // With Exit disabled, an edit has to be finished by Update or Cancel before the screen can be
  // left.
  EXPECT_FALSE(s.exitButton->isEnabled());
}

TEST_F(AddAccountsTest, DeleteRemovesEntityAccountsAndRulesButNotTheLedger) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  auto db = books();
  // Puts rows that belong to the ledger, the enterprises and the groups beside the entity. All but
  // the Details row name Farm, so a delete that cleared every table by entity name would be
  // noticed.
  db->execute(
      "INSERT INTO Details ([Transaction], Type, Entity, Account) VALUES (7, 'Purchases', 'Cash', "
      "'Cash')");
  db->execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account) VALUES (7, 1, 'Farm', "
      "'Chemicals')");
  db->execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Corn', True)");
  db->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Chemicals', "
      "'Spray', ' ')");
  prompter_.clear();

  deleteEntity("Farm");
  EXPECT_EQ(prompter_.texts(),
            (QStringList{"Do you want delete the entity Farm" + CR + "from company Acme"}));
  // The entity goes together with its accounts and rules; the four counts that follow show that
  // entries already made under its name stay.
  EXPECT_EQ(entities("Farm"), 0);
  EXPECT_TRUE(entityAccounts(*db, "Farm").empty());
  EXPECT_TRUE(entityRules(*db, "Farm").empty());
  EXPECT_EQ(count(*db, "SELECT Count(*) FROM Records WHERE Entity = 'Farm'"), 1);
  EXPECT_EQ(count(*db, "SELECT Count(*) FROM Details"), 1);
  EXPECT_EQ(count(*db, "SELECT Count(*) FROM Enterprises WHERE Entity = 'Farm'"), 1);
  EXPECT_EQ(count(*db, "SELECT Count(*) FROM [Group] WHERE Entity = 'Farm'"), 1);
  EXPECT_FALSE(lines(screen().entityList).contains("Farm"));
}

TEST_F(AddAccountsTest, AnsweringNoChangesNothing) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  AddAccounts& s = screen();
  click(s.entityList, "Farm");
  // One No is queued for each click, so the delete, the edit and the add are all asked about and
  // all declined.
  prompter_.queueAnswer(Answer::No);
  s.deleteButton->click();
  prompter_.queueAnswer(Answer::No);
  s.editButton->click();
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Browsing);
  prompter_.queueAnswer(Answer::No);
  s.addButton->click();
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Browsing);
  EXPECT_EQ(entities("Farm"), 1);
  // Comparing the number of accounts with the template's shows that the declined delete took none
  // of them.
  EXPECT_EQ(entityAccounts(*books(), "Farm").size(), templateAccounts("Default Farm").size());
}

TEST_F(AddAccountsTest, FarmAndfarmAreTwoEntities) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  // A different type of business is used for farm so that charts or rules mixed up between the two
  // names would differ from what is expected.
  addEntity("Acme", "farm", "Al", "222", "Default Home");
  auto db = books();
  EXPECT_EQ(entities("Farm"), 1);
  EXPECT_EQ(entities("farm"), 1);
  EXPECT_EQ(entityAccounts(*db, "Farm"), templateAccounts("Default Farm"));
  EXPECT_EQ(entityAccounts(*db, "farm"), templateAccounts("Default Home"));
  EXPECT_EQ(entityRules(*db, "Farm"), templateRules("Farm", "Default Farm"));

  // Editing "farm" replaces only its own rules; deleting it leaves "Farm" whole.
  editEntity("farm", "Al", "333");
  EXPECT_EQ(entityRules(*db, "Farm"), templateRules("Farm", "Default Farm"));
  deleteEntity("farm");
  EXPECT_EQ(entities("farm"), 0);
  EXPECT_EQ(entities("Farm"), 1);
  EXPECT_EQ(entityAccounts(*db, "Farm"), templateAccounts("Default Farm"));
  EXPECT_EQ(entityRules(*db, "Farm"), templateRules("Farm", "Default Farm"));
}

TEST_F(AddAccountsTest, AnExistingNameIsRefusedExactly) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  prompter_.clear();
  // The same entity again with the same details: the name alone is reason enough to refuse it. The
  // mode stays Adding, so the user can correct the name, and the test has to cancel before it adds
  // another.
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  EXPECT_EQ(prompter_.texts().last(),
            QStringLiteral("You already have an Entity Named Farm.  Not Updated"));
  EXPECT_EQ(screen().mode(), AddAccounts::Mode::Adding);
  EXPECT_EQ(entities("Farm"), 1);
  EXPECT_EQ(entityAccounts(*books(), "Farm").size(), templateAccounts("Default Farm").size());

  // The alphabetically first entity, and " Cash" with its leading blank.
  screen().cancelButton->click();
  addEntity("Acme", "AAA Farm", "Jo", "111", "Default Core");
  // " Cash" gets past the check made on leaving the box, which compares the text as typed, and is
  // refused at Update once the blank is trimmed. The message therefore shows the trimmed name.
  for (const char* name : {"AAA Farm", " Cash"}) {
    // On the first pass the add above has succeeded and Cancel is disabled, so this click does
    // nothing. On the second it leaves the Adding mode of the refused name.
    screen().cancelButton->click();
    prompter_.clear();
    addEntity("Acme", name, "Jo", "111", "Default Core");
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("You already have an Entity Named ") +
                                            QString::fromLatin1(name).trimmed() +
                                            QStringLiteral(".  Not Updated"));
  }
  EXPECT_EQ(screen().entityNameBox->text(), QStringLiteral("Cash"));
  EXPECT_EQ(entities("AAA Farm"), 1);
}

// A name with a character that shows nothing reads as the entity without it: refused as taken,
// with the name as it reads; a new entity is stored without the character.
TEST_F(AddAccountsTest, CharactersThatShowNothingMakeNoSecondEntity) {
  addEntity("Acme", "Farm", "Jo", "111", "Default Farm");
  // The hidden characters stand at the end, at the start, in the middle, and at both ends with a
  // blank after them, so trimming the ends alone would not be enough.
  for (const char16_t* typed : {u"Farm\u200B", u"\uFEFFFarm", u"F\u200Barm", u"\u200EFarm\u2060 "}) {
    screen().cancelButton->click();
    prompter_.clear();
    addEntity("Acme", QString::fromUtf16(typed), "Jo", "111", "Default Farm");
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("You already have an Entity Named Farm.  Not Updated"));
    // The box is rewritten too, so the user sees the name that was compared and not the one typed.
    EXPECT_EQ(screen().entityNameBox->text(), QStringLiteral("Farm"));
    EXPECT_EQ(screen().mode(), AddAccounts::Mode::Adding);
  }
  screen().cancelButton->click();
  addEntity("Acme", QString::fromUtf16(u"Ranch\u200D"), "Jo", "111", "Default Farm");
  EXPECT_EQ(screen().mode(), AddAccounts::Mode::Browsing);
  // Found by the plain five letters in a binary comparison, so the joiner after them was not
  // stored.
  EXPECT_EQ(entities("Ranch"), 1);
  EXPECT_EQ(entities("Farm"), 1);
}

// A name to type, and whether leaving the name box is expected to refuse it.
struct ProtectedCase {
  const char* typed;
  bool refused;
};

TEST_F(AddAccountsTest, ProtectedNamesCannotBeTypedWhileAdding) {
  // The check on leaving the box takes the whole text and ignores case: CASH is refused, while
  // Cash Crops and Assets2 merely begin with a default name. " Cash" passes here because of its
  // blank and is dealt with at Update.
  const ProtectedCase cases[] = {
      {"Cash", true},        {"cash", true},        {"CASH", true},
      {"Liabilities", true}, {"ASSETS", true},      {"partnership", true},
      {" Cash", false},      {"Cash Crops", false}, {"Assets2", false},
  };
  AddAccounts& s = screen();
  click(s.companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  s.addButton->click();
  for (const ProtectedCase& c : cases) {
    prompter_.clear();
    s.entityNameBox->setText(QString::fromLatin1(c.typed));
    emit s.entityNameBox->lostFocus();
    if (c.refused) {
      EXPECT_EQ(prompter_.texts(),
                (QStringList{"You have used a default Entity.  This is not allowed."}))
          << c.typed;
      // A refused name is replaced by a single blank and not by an empty text, so a comparison
      // with an empty string would fail.
      EXPECT_EQ(s.entityNameBox->text(), QStringLiteral(" ")) << c.typed;
    } else {
      EXPECT_TRUE(prompter_.texts().isEmpty()) << c.typed;
      EXPECT_EQ(s.entityNameBox->text(), QString::fromLatin1(c.typed));
    }
  }
}

TEST_F(AddAccountsTest, DefaultEntitiesCannotBeEditedOrDeleted) {
  AddAccounts& s = screen();
  click(s.companyList, "Acme");
  // Choosing a default entity gives the first message and puts a blank in the name box. Edit and
  // Delete then act as if no entity were chosen, so neither asks its Yes or No question and no
  // answer is queued.
  for (const char* name : {"Cash", "Assets", "Liabilities", "Partnership"}) {
    prompter_.clear();
    click(s.entityList, name);
    EXPECT_EQ(s.entityNameBox->text(), QStringLiteral(" "));
    s.editButton->click();
    s.deleteButton->click();
    EXPECT_EQ(prompter_.texts(),
              (QStringList{"You have chosen a default Entity.  It can not be edited or deleted.",
                           "You must select a Company and an Entity to Edit",
                           "You must select a Company and an Entity to delete"}))
        << name;
    EXPECT_EQ(entities(name), 1);
  }
}

TEST_F(AddAccountsTest, AProtectedNameMissingFromTheBooksIsStillRefused) {
  // With the row gone, the search for an existing entity can't find the name, so the refusal has
  // to come from the default names themselves. The leading blanks carry the name past the check on
  // leaving the box, which leaves Update to refuse it.
  books()->execute("DELETE FROM Entities WHERE Entity = 'Partnership'");
  addEntity("Acme", "  PARTNERSHIP", "Jo", "1", "Default Core");
  EXPECT_EQ(prompter_.texts().last(),
            QStringLiteral("You have used a default Entity.  This is not allowed."));
  EXPECT_EQ(entities("PARTNERSHIP"), 0);
}

TEST_F(AddAccountsTest, MissingFieldsAreRefusedInOrderAndTheModeStays) {
  // The fields are checked in the order name, owner, federal ID, type, and the first one missing
  // gives the message. The second row leaves all four empty and reports the name; the sixth lacks
  // both the federal ID and the type and reports the federal ID. A single blank counts as missing.
  struct Case {
    const char* name;
    const char* owner;
    const char* federalId;
    const char* type;
    const char* message;
  } cases[] = {
      {"   ", "Jo", "1", "Default Farm", "You must have a valid Entity Name"},
      {"", "", "", "", "You must have a valid Entity Name"},
      {"Farm", " ", "1", "Default Farm", "You must have a Owner or Operator Name"},
      {"Farm", "", "1", "Default Farm", "You must have a Owner or Operator Name"},
      {"Farm", "Jo", " ", "Default Farm", "You must have a Federal ID"},
      {"Farm", "Jo", "", "", "You must have a Federal ID"},
      {"Farm", "Jo", "1", "", "You must choose a Type of Business"},
  };
  for (const Case& c : cases) {
    // The refused add before this one left the screen in Adding, so each case starts with a newly
    // loaded screen.
    Screens::reset();
    prompter_.clear();
    addEntity("Acme", c.name, c.owner, c.federalId, c.type);
    EXPECT_EQ(prompter_.texts().last(), QString::fromLatin1(c.message)) << c.message;
    EXPECT_EQ(screen().mode(), AddAccounts::Mode::Adding);
    // The default entities are the 4 rows; a fifth would mean that a refused entry had been
    // written.
    EXPECT_EQ(count(*books(), "SELECT Count(*) FROM Entities"), 4);
  }
}

TEST_F(AddAccountsTest, TypedNamesAreCutToTheFieldAndKeepOutQuotesAndNumberSigns) {
  AddAccounts& s = screen();
  click(s.companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  s.addButton->click();
  // Typed key by key because setText, used by the helpers, does not pass through the handling of
  // keys. The quote and the number sign are dropped and the rest is kept, so the text closes up to
  // "OBrien 2 Farm".
  QTest::keyClicks(s.entityNameBox, "O'Brien #2 Farm");
  EXPECT_EQ(s.entityNameBox->text(), QStringLiteral("OBrien 2 Farm"));
  s.entityNameBox->clear();
  // 40 characters are typed and 30 stay. Below, the owner box keeps 50 of 80 and the federal ID
  // box 30 of 80.
  QTest::keyClicks(s.entityNameBox, QString(40, QLatin1Char('x')));
  EXPECT_EQ(s.entityNameBox->text().size(), 30);
  QTest::keyClicks(s.ownerOperatorBox, QString(80, QLatin1Char('o')));
  QTest::keyClicks(s.federalIdBox, QString(80, QLatin1Char('9')));
  EXPECT_EQ(s.ownerOperatorBox->text().size(), 50);
  EXPECT_EQ(s.federalIdBox->text().size(), 30);
  click(s.businessTypeList, "Default Core");
  // Saves with all three boxes full, to show that the longest texts the boxes accept also go into
  // the books.
  s.updateButton->click();
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Browsing) << prompter_.texts().join("/").toStdString();
  EXPECT_EQ(entities(std::string(30, 'x')), 1);
}

TEST_F(AddAccountsTest, CancelWhileAddingWritesNothingAndALaterEditIsSavedAsAnEdit) {
  AddAccounts& s = screen();
  click(s.companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  s.addButton->click();
  s.entityNameBox->setText("Farm");
  s.ownerOperatorBox->setText("Jo");
  s.federalIdBox->setText("1");
  click(s.businessTypeList, "Default Farm");
  // All fields are valid at this point, so an Update would have been accepted. Cancel is what
  // keeps the entity out of the books.
  s.cancelButton->click();
  EXPECT_EQ(s.mode(), AddAccounts::Mode::Browsing);
  EXPECT_EQ(entities("Farm"), 0);
  EXPECT_TRUE(entityAccounts(*books(), "Farm").empty());
  EXPECT_FALSE(s.businessTypeList->isEnabled());

  addEntity("Acme", "Farm", "Jo", "1", "Default Farm");
  addEntity("Acme", "Shop", "Al", "2", "Default Small Business");
  prompter_.clear();
  // Had the screen still taken itself to be adding, this Update would have been refused because
  // Farm exists, giving a second message. One text, the question about the edit, shows that it was
  // saved as an edit.
  editEntity("Farm", "Changed", "3");
  EXPECT_EQ(prompter_.texts().size(), 1);
  EXPECT_EQ(rows(*books(), "Entities", {"Owner"}, "Entity = 'Farm'"),
            (std::vector<std::string>{"Changed|"}));
}

TEST_F(AddAccountsTest, CancelWhileEditingShowsTheStoredValues) {
  addEntity("Acme", "Farm", "Jo", "1", "Default Farm");
  AddAccounts& s = screen();
  click(s.entityList, "Farm");
  prompter_.queueAnswer(Answer::Yes);
  s.editButton->click();
  s.ownerOperatorBox->setText("Someone Else");
  s.cancelButton->click();
  // Cancel puts the stored owner back in the box, so the screen does not go on showing a value the
  // books don't hold.
  EXPECT_EQ(s.ownerOperatorBox->text(), QStringLiteral("Jo"));
  EXPECT_EQ(rows(*books(), "Entities", {"Owner"}, "Entity = 'Farm'"),
            (std::vector<std::string>{"Jo|"}));
}

TEST_F(AddAccountsTest, NothingChosenRefusesAddEditAndDelete) {
  AddAccounts& s = screen();
  // No answers are queued: all three buttons must refuse before they get as far as asking.
  s.addButton->click();
  s.editButton->click();
  s.deleteButton->click();
  EXPECT_EQ(prompter_.texts(), (QStringList{"You must choose a company first",
                                            "You must select a Company and an Entity to Edit",
                                            "You must select a Company and an Entity to delete"}));
}

TEST_F(AddAccountsTest, AFailedSaveLeavesNothingHalfWritten) {
  auto db = books();
  // The trigger becomes part of the database file, so it also acts on the rows the screen inserts.
  // It makes the first rule fail, and ABORT undoes just that one statement. Any entity and account
  // rows written before it vanish only if the save rolls back its own transaction.
  ASSERT_EQ(sqlite3_exec(db->handle(),
                         "CREATE TRIGGER NoRules BEFORE INSERT ON Adjustments BEGIN "
                         "SELECT RAISE(ABORT, 'rules refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  addEntity("Acme", "Farm", "Jo", "1", "Default Farm");
  EXPECT_TRUE(prompter_.texts().last().startsWith("Error = "));
  // The mode is still Adding after the error, so what the user typed is not lost to the failure.
  EXPECT_EQ(screen().mode(), AddAccounts::Mode::Adding);
  EXPECT_EQ(entities("Farm"), 0);
  EXPECT_TRUE(entityAccounts(*db, "Farm").empty());
}

TEST_F(AddAccountsTest, AMissingRuleTemplateIsRefusedBeforeAnythingIsWritten) {
  // Removes the rules of one type of business while its name can still be chosen in the list. The
  // screen must notice this at Update and refuse with its own message, not stop halfway through
  // the copying.
  defaults()->execute("DROP TABLE [Adjustments Default Home]");
  addEntity("Acme", "Home", "Jo", "1", "Default Home");
  EXPECT_TRUE(prompter_.texts().last().endsWith("Not Updated"));
  EXPECT_EQ(entities("Home"), 0);
  EXPECT_TRUE(entityAccounts(*books(), "Home").empty());
}

TEST_F(AddAccountsTest, AFolderWithoutBooksIsNoCompany) {
  std::filesystem::create_directory(dir_.path() / "Empty Folder");
  // The folder was made after the set-up, so the screen is loaded anew to read the list of
  // companies with the folder there.
  Screens::reset();
  AddAccounts& s = screen();
  EXPECT_FALSE(lines(s.companyList).contains(QStringLiteral("Empty Folder")));
  // Books that go while the list is shown are refused when chosen.
  std::filesystem::remove(dir_.path() / "Acme" / "CompanyDefault.MDB");
  click(s.companyList, "Acme");
  EXPECT_TRUE(prompter_.texts().last().startsWith("Error = 3024"));
  EXPECT_FALSE(ended());
  // The company whose books could not be opened must not count as chosen, so Add gives the same
  // message as when nothing was clicked.
  s.addButton->click();
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("You must choose a company first"));
}

TEST_F(AddAccountsTest, ExitShowsTheMenuAndUnloadsTheScreen) {
  setLastPath(std::string("Sample Farm"));
  AddAccounts& s = screen();
  s.exitButton->click();
  // isVisibleTo asks whether the label would show if the screen itself did, so the answer doesn't
  // depend on the screen being hidden by the exit.
  EXPECT_TRUE(s.exitingLabel->isVisibleTo(&s));
  EXPECT_FALSE(Screens::isLoaded<AddAccounts>());
}

}  // namespace
}  // namespace qv::test
