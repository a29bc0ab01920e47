#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "books/screens/Enterprises.h"
#include "books/screens/SetupControls.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "support/WriteLock.h"
#include "support/qt/Keys.h"

namespace qv::test {
namespace {

using qv::books::Enterprises;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;

const QString CR(QChar(u'\r'));

class EnterprisesTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    addFarmEntities();
  }

  Enterprises& screen() { return shown<Enterprises>(); }

  Enterprises& choose(const QString& company, const QString& entity) {
    Enterprises& s = screen();
    click(s.companyList, company);
    click(s.entityList, entity);
    return s;
  }

  void add(const QString& name, Answer answer = Answer::Yes) {
    Enterprises& s = screen();
    s.enterpriseNameBox->setText(name);
    prompter_.queueAnswer(answer);
    s.addButton->click();
  }

  std::vector<std::string> enterprises(const std::string& entity) {
    return rows(*books(), "Enterprises", {"Enterprise", "Visible"}, "StrComp(Entity, ?, 0) = 0",
                {Value(entity)});
  }
};

TEST_F(EnterprisesTest, LoadListsTheCompaniesOnly) {
  Enterprises& s = screen();
  EXPECT_EQ(lines(s.companyList), (QStringList{"Acme", "Sample Farm"}));
  EXPECT_TRUE(s.entityList->isHidden());
  EXPECT_TRUE(s.enterpriseLines->isHidden());
  EXPECT_EQ(Enterprises::instructionsText().split(CR).size(), 11);
  EXPECT_TRUE(Enterprises::instructionsText().contains("or hide the enterprise." + CR + CR +
                                                       "To Add or Delete" + CR));
  click(s.companyList, "Acme");
  EXPECT_FALSE(s.entityList->isHidden());
  EXPECT_EQ(lines(s.entityList),
            (QStringList{"Assets", "Cash", "Farm", "farm", "Liabilities", "Partnership"}));
  EXPECT_TRUE(s.enterpriseLines->isHidden());
}

TEST_F(EnterprisesTest, AddedEnterprisesAreShownAndListedHiddenFirst) {
  choose("Acme", "Farm");
  add("Corn");
  EXPECT_EQ(prompter_.texts(), (QStringList{"Do you want add Enterprise Corn" + CR +
                                            " to Entity Farm in Company " + CR + "Acme"}));
  EXPECT_EQ(prompter_.prompts()[0].icon, qv::forms::Icon::Critical);
  EXPECT_EQ(prompter_.prompts()[0].defaultButton, qv::forms::DefaultButton::Second);
  add("Beans");
  add("Apples");
  Enterprises& s = screen();
  EXPECT_TRUE(s.enterpriseNameBox->text().isEmpty());
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Corn|-1|", "Beans|-1|", "Apples|-1|"}));
  EXPECT_TRUE(enterprises("farm").empty());
  EXPECT_EQ(lines(s.enterpriseLines), (QStringList{qv::books::showHideLine(true, "Apples"),
                                                   qv::books::showHideLine(true, "Beans"),
                                                   qv::books::showHideLine(true, "Corn")}));
  EXPECT_EQ(lines(s.enterpriseLines).first(), QStringLiteral("Show Apples") + QString(24, ' '));

  // Switching moves the line into the hidden group and saves at once; switching back restores.
  clickName(s.enterpriseLines, "Corn");
  EXPECT_EQ(lines(s.enterpriseLines).first(), qv::books::showHideLine(false, "Corn"));
  EXPECT_EQ(enterprises("Farm")[0], "Corn|0|");
  clickName(s.enterpriseLines, "Corn");
  EXPECT_EQ(lines(s.enterpriseLines).last(), qv::books::showHideLine(true, "Corn"));
  EXPECT_EQ(enterprises("Farm")[0], "Corn|-1|");
}

// Two enterprises added and one hidden by the keys alone: the lists chosen by the arrows, the
// name typed, Add by its access key, a line switched by space and switched back by Enter.
TEST_F(EnterprisesTest, TwoEnterprisesAddedAndOneHiddenByTheKeys) {
  Enterprises& s = screen();
  ASSERT_TRUE(qv::test::activate(&s));
  ASSERT_TRUE(qv::test::tabTo(s.companyList));
  qv::test::pressKey(Qt::Key_Down);       // the first company, Acme
  qv::test::pressKey(Qt::Key_Up);         // still Acme
  ASSERT_TRUE(s.entityList->isHidden());  // marked, not chosen
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_FALSE(s.entityList->isHidden());
  ASSERT_TRUE(qv::test::tabTo(s.entityList));
  qv::test::pressKeys(Qt::Key_Down, 3);  // Assets, Cash, then Farm
  ASSERT_EQ(s.entityList->currentItem()->text(), QStringLiteral("Farm"));
  qv::test::pressKey(Qt::Key_Return);
  for (const char* name : {"Corn", "Beans"}) {
    ASSERT_TRUE(qv::test::tabTo(s.enterpriseNameBox));
    qv::test::typeKeys(QString::fromLatin1(name));
    prompter_.queueAnswer(Answer::Yes);
    qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  }
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Corn|-1|", "Beans|-1|"}));
  ASSERT_TRUE(qv::test::tabTo(s.enterpriseLines));
  qv::test::pressKey(Qt::Key_End);  // Corn, after Beans
  qv::test::pressKey(Qt::Key_Space);
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Corn|0|", "Beans|-1|"}));
  EXPECT_EQ(lines(s.enterpriseLines).first(), qv::books::showHideLine(false, "Corn"));
  EXPECT_EQ(QApplication::focusWidget(), s.enterpriseLines);
  qv::test::pressKey(Qt::Key_Home);  // the hidden line comes first
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Corn|-1|", "Beans|-1|"}));
}

TEST_F(EnterprisesTest, AnEnterpriseOfThatNameIsNotAddedTwice) {
  choose("Acme", "Farm");
  add("Corn");
  add("Corn");
  EXPECT_EQ(enterprises("Farm").size(), 1u);
  EXPECT_TRUE(screen().enterpriseNameBox->text().isEmpty());
  // The other entity of the same name in other letters has its own enterprises.
  click(screen().entityList, "farm");
  add("Corn");
  EXPECT_EQ(enterprises("farm"), (std::vector<std::string>{"Corn|-1|"}));
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Corn|-1|"}));
}

TEST_F(EnterprisesTest, DeleteRemovesTheTypedEnterpriseOnly) {
  choose("Acme", "Farm");
  add("Corn");
  add("Beans");
  click(screen().entityList, "farm");
  add("Corn");
  books()->execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise) VALUES (3, 1, "
      "'Farm', 'Chemicals', 'Corn')");
  click(screen().entityList, "Farm");
  prompter_.clear();
  Enterprises& s = screen();
  s.enterpriseNameBox->setText("Corn");
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(prompter_.texts(), (QStringList{"Do you want delete Enterprise Corn" + CR +
                                            " from Entity Farm in Company " + CR + "Acme"}));
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Beans|-1|"}));
  EXPECT_EQ(enterprises("farm"), (std::vector<std::string>{"Corn|-1|"}));
  EXPECT_EQ(count(*books(), "SELECT Count(*) FROM Records WHERE Enterprise = 'Corn'"), 1);
  EXPECT_TRUE(s.enterpriseNameBox->text().isEmpty());
  EXPECT_EQ(lines(s.enterpriseLines), (QStringList{qv::books::showHideLine(true, "Beans")}));

  // A name the entity does not have: told, not asked; nothing deleted; the name kept in the box
  // to be corrected.
  prompter_.clear();
  s.enterpriseNameBox->setText("Wheat");
  s.deleteButton->click();
  EXPECT_EQ(prompter_.texts(), (QStringList{"Entity Farm in Company Acme has no Enterprise Wheat." +
                                            CR + "Nothing was deleted."}));
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::Ok);
  EXPECT_EQ(s.enterpriseNameBox->text(), QStringLiteral("Wheat"));
  EXPECT_EQ(enterprises("Farm").size(), 1u);
}

TEST_F(EnterprisesTest, AnsweringNoEmptiesTheBoxOnAddAndKeepsItOnDelete) {
  choose("Acme", "Farm");
  add("Corn", Answer::No);
  EXPECT_TRUE(enterprises("Farm").empty());
  EXPECT_TRUE(screen().enterpriseNameBox->text().isEmpty());
  add("Corn");
  Enterprises& s = screen();
  s.enterpriseNameBox->setText("Corn");
  prompter_.queueAnswer(Answer::No);
  s.deleteButton->click();
  EXPECT_EQ(s.enterpriseNameBox->text(), QStringLiteral("Corn"));
  EXPECT_EQ(enterprises("Farm").size(), 1u);
}

TEST_F(EnterprisesTest, AddAndDeleteNeedACompanyAnEntityAndAName) {
  struct Case {
    bool company;
    bool entity;
    const char* name;
    const char* addMessage;
    const char* deleteMessage;
  } cases[] = {
      {false, false, "Corn", "You must select a Company", "You must select a Company"},
      {true, false, "Corn", "You must select an Entity", "You must select an Entity"},
      {true, true, "", "You must have an Enterprise Name", "You must enter an Enterprise Name"},
  };
  for (const Case& c : cases) {
    Screens::reset();
    prompter_.clear();
    Enterprises& s = screen();
    if (c.company) click(s.companyList, "Acme");
    if (c.entity) click(s.entityList, "Farm");
    s.enterpriseNameBox->setText(c.name);
    s.addButton->click();
    s.enterpriseNameBox->setText(c.name);
    s.deleteButton->click();
    EXPECT_EQ(prompter_.texts(), (QStringList{c.addMessage, c.deleteMessage}));
    EXPECT_TRUE(enterprises("Farm").empty());
  }
}

TEST_F(EnterprisesTest, BlankNamesAreNoNamesAndTypedNamesAreCut) {
  choose("Acme", "Farm");
  // Blanks alone, or with what shows nothing, read as no name: refused as an empty box is.
  for (const QString& name : {QStringLiteral("   "), QStringLiteral("\u00A0\u200B ")}) {
    prompter_.clear();
    screen().enterpriseNameBox->setText(name);
    screen().addButton->click();
    EXPECT_EQ(prompter_.texts(), (QStringList{"You must have an Enterprise Name"}));
    EXPECT_TRUE(enterprises("Farm").empty());
  }
  // One stored before names were tidied still switches by its line.
  books()->execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', '   ', "
      "True)");
  click(screen().entityList, "Farm");
  clickName(screen().enterpriseLines, "   ");
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"   |0|"}));

  Enterprises& s = screen();
  s.enterpriseNameBox->clear();
  QTest::keyClicks(s.enterpriseNameBox, "Joe's #1 Corn Field Northwest Quarter Section");
  EXPECT_EQ(s.enterpriseNameBox->text(), QStringLiteral("Joes 1 Corn Field Northwest Qu"));
  prompter_.queueAnswer(Answer::Yes);
  s.addButton->click();
  EXPECT_EQ(enterprises("Farm")[1], "Joes 1 Corn Field Northwest Qu|-1|");
}

TEST_F(EnterprisesTest, AnotherCompanyThanTheCurrentOneIsChangedAndTheCurrentStays) {
  setLastPath(std::string("Sample Farm"));
  qv::shell::CompanyContext::renewAs(QStringLiteral("Sample Farm"));
  choose("Acme", "Farm");
  add("Corn");
  EXPECT_EQ(enterprises("Farm").size(), 1u);
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), QStringLiteral("Sample Farm"));
  EXPECT_EQ(rows(*open("QvLast.MDB"), "Last Path", {"LastPath"}),
            (std::vector<std::string>{"Sample Farm|"}));
  // Choosing another company takes the enterprise list away until an entity is chosen.
  click(screen().companyList, "Sample Farm");
  EXPECT_TRUE(screen().enterpriseLines->isHidden());
  EXPECT_EQ(screen().enterpriseLines->count(), 0);
}

TEST_F(EnterprisesTest, ExitShowsTheMenuAndUnloadsTheScreen) {
  setLastPath(std::string("Sample Farm"));
  screen().exitButton->click();
  EXPECT_FALSE(Screens::isLoaded<Enterprises>());
  EXPECT_FALSE(ended());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(EnterprisesTest, AFailedWriteIsReportedAndTheScreenStaysOpen) {
  choose("Acme", "Farm");
  auto db = books();
  ASSERT_EQ(sqlite3_exec(db->handle(),
                         "CREATE TRIGGER NoEnterprises BEFORE INSERT ON Enterprises BEGIN "
                         "SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  add("Corn");
  EXPECT_TRUE(prompter_.texts().last().startsWith("Error = "));
  EXPECT_FALSE(ended());
  EXPECT_TRUE(Screens::isLoaded<Enterprises>());
  EXPECT_TRUE(enterprises("Farm").empty());
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A switch the books refuse is told and the line keeps what the books hold.
TEST_F(EnterprisesTest, ASwitchTheBooksRefuseLeavesTheLineAsTheBooksHoldIt) {
  choose("Acme", "Farm");
  add("Corn");
  Enterprises& s = screen();
  const QStringList shownBefore = lines(s.enterpriseLines);
  const auto storedBefore = enterprises("Farm");
  {
    WriteLock other(file("Acme/CompanyDefault.MDB"));
    ASSERT_TRUE(other.held());
    prompter_.clear();
    clickName(s.enterpriseLines, "Corn");
    EXPECT_EQ(messages().size(), 1) << messages().join("|").toStdString();
    EXPECT_EQ(lines(s.enterpriseLines), shownBefore);
  }
  EXPECT_EQ(enterprises("Farm"), storedBefore);
  clickName(s.enterpriseLines, "Corn");
  EXPECT_NE(enterprises("Farm"), storedBefore);
  EXPECT_NE(lines(s.enterpriseLines), shownBefore);
}

// A name is one name however it is typed: a letter with its accent apart, a no-break space, a
// zero-width space or other capitals find the enterprise kept, which the add leaves alone and the
// delete removes; the name shown and stored is the tidied one.
TEST_F(EnterprisesTest, ANameIsOneNameHoweverTyped) {
  choose("Acme", "Farm");
  add(QStringLiteral("Cafe\u0301  Probe "));
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Do you want add Enterprise Caf\u00e9 Probe") +
                                          CR + " to Entity Farm in Company " + CR + "Acme");
  EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Caf\xC3\xA9 Probe|-1|"}));
  for (const QString& typed :
       {QStringLiteral("Caf\u00e9\u00A0Probe"), QStringLiteral("Caf\u00e9 Pro\u200Bbe"),
        QStringLiteral("CAF\u00c9 PROBE"), QStringLiteral("cafe\u0301 probe")}) {
    SCOPED_TRACE(typed.toStdString());
    add(typed);
    EXPECT_EQ(enterprises("Farm"), (std::vector<std::string>{"Caf\xC3\xA9 Probe|-1|"}));
  }
  prompter_.clear();
  screen().enterpriseNameBox->setText(QStringLiteral("CAFE\u0301\u00A0PROBE"));
  prompter_.queueAnswer(Answer::Yes);
  screen().deleteButton->click();
  EXPECT_EQ(prompter_.texts(), (QStringList{"Do you want delete Enterprise Caf\u00e9 Probe" + CR +
                                            " from Entity Farm in Company " + CR + "Acme"}));
  EXPECT_TRUE(enterprises("Farm").empty());
}

}  // namespace
}  // namespace qv::test
