#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "books/CompanyRegister.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/NewSet.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyOpening.h"
#include "shell/screens/QvMenu.h"
#include "support/DamagedBooks.h"
#include "support/FileBytes.h"
#include "support/FileStepChild.h"
#include "support/OtherProgram.h"
#include "support/qt/Keys.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::books::NewSet;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;
using qv::forms::ProgramEnded;
using qv::forms::Screens;
using qv::shell::QvMenu;

const QString CR = QStringLiteral("\r");

using qv::test::fileBytes;
using qv::test::processDeletes;

class NewSetTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    qv::books::registerBooksScreens();
  }

  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }

  // Opens the screen as the user does: the menu's "&1 New Set".
  NewSet* openFromMenu() {
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command4"))->click();
    processDeletes();
    NewSet* screen = Screens::find<NewSet>();
    if (screen) {
      screen->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs));
    }
    return screen;
  }

  static QLineEdit* line(NewSet* s, const char* name) {
    return s->findChild<QLineEdit*>(QString::fromLatin1(name));
  }

  // The Company column of the register, row by row.
  std::vector<std::string> registerNames() const {
    std::vector<std::string> names;
    auto rs = open("QvDefault.MDB")->openRecordset("Company");
    for (; !rs->EOF(); rs->MoveNext()) names.push_back(rs->field("Company").toString());
    return names;
  }

  qv::db::Value registerField(const std::string& company, const std::string& field) const {
    auto rs =
        open("QvDefault.MDB")->openRecordset("Select * From Company Where Company = ?", {company});
    if (rs->EOF()) return qv::db::Value("<no row>");
    return rs->field(field);
  }

  std::string lastPath() const {
    auto rs = open("QvLast.MDB")->openRecordset("Last Path");
    return rs->field("LastPath").isNull() ? "<null>" : rs->field("LastPath").toString();
  }

  // Every entry of the program folder, hidden ones too.
  std::set<std::string> entries(const std::string& relative = {}) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path() / relative))
      names.insert(e.path().filename().string());
    return names;
  }

  static QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  static void choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
    emit list->itemClicked(found.first());
  }

  struct NameCase {
    QString typed;
    QString kept;     // the company made, or what the box shows when refused
    QString message;  // empty: made
  };
  // Each name typed into a new company and stored: refused with its message and nothing
  // written, or made under the name kept, with its folder and its register row.
  void expectNamesTaken(NewSet* s, const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
      SCOPED_TRACE(c.typed.toStdString());
      prompter_.clear();
      const auto before = entries();
      const auto rows = registerNames();
      s->addButton->click();
      s->companyBox->setText(c.typed);
      s->updateButton->click();
      if (!c.message.isEmpty()) {
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(s->boxText("tCompany"), c.kept);
        EXPECT_TRUE(s->addingCompany());
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(registerNames(), rows);
        s->cancelButton->click();
        continue;
      }
      EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
      EXPECT_FALSE(s->addingCompany());
      EXPECT_FALSE(c.kept.contains(QChar(QChar::ReplacementCharacter)));
      EXPECT_TRUE(fs::is_directory(dir_.path() / c.kept.toStdString()));
      EXPECT_EQ(lastPath(), c.kept.toStdString());
      auto withRow = rows;
      withRow.push_back(c.kept.toStdString());
      std::sort(withRow.begin(), withRow.end());
      auto now = registerNames();
      std::sort(now.begin(), now.end());
      EXPECT_EQ(now, withRow);
    }
  }
};

TEST_F(NewSetTest, OpensFromTheMenuInBrowseModeOnTheFirstCompany) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());  // the menu unloaded itself
  EXPECT_EQ(s->windowTitle(), "New Set of Books");
  EXPECT_TRUE(s->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(lines(s->companyList), QStringList{"Sample Farm"});
  EXPECT_EQ(s->boxText("tCompany"), "Sample Farm");

  struct Caption {
    const char* name;
    const char* caption;
    bool enabled;
  };
  const Caption buttons[] = {{"cAdd", "&Add", true},        {"cEdit", "&Edit", true},
                             {"cDelete", "&Delete", true},  {"cUpdate", "&Update", false},
                             {"cCancel", "&Cancel", false}, {"cExit", "E&xit", true},
                             {"cHelp", "&Help", true}};
  for (const Caption& c : buttons) {
    SCOPED_TRACE(c.name);
    auto* b = s->findChild<QPushButton*>(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), c.caption);
    EXPECT_EQ(b->isEnabled(), c.enabled);
  }
  for (const qv::books::RegisterField& f : qv::books::registerFields()) {
    SCOPED_TRACE(f.box);
    QWidget* box = s->findChild<QWidget*>(f.box);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled());
    // The dependents' three column labels stand over the first row only.
    const bool laterDependent = QByteArray(f.box).back() >= '2' && QByteArray(f.box).back() <= '6';
    auto* label = s->findChild<QLabel*>(QString::fromLatin1(f.box) + "Label");
    if (laterDependent) continue;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), f.label);
  }
  EXPECT_EQ(qv::books::registerFields().size(), 30u);
  EXPECT_NE(s->findChild<QPlainTextEdit*>("tAddress"), nullptr);
  EXPECT_FALSE(s->statusLabel->isVisible());
  EXPECT_FALSE(s->helpFrame->isVisible());
}

TEST_F(NewSetTest, ANewCompanyHoldsExactlyTheTwoTemplatesAndBecomesCurrent) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  EXPECT_TRUE(s->addingCompany());
  EXPECT_EQ(s->boxText("tCompany"), "");
  EXPECT_TRUE(s->companyBox->isEnabled());
  EXPECT_FALSE(s->companyList->isEnabled());
  EXPECT_TRUE(s->addButton->font().bold());
  EXPECT_EQ(s->addButton->font().pointSize(), 12);
  EXPECT_EQ(QApplication::focusWidget(), s->companyBox);

  s->companyBox->setText("Green Acres");
  s->setBoxText("tTaxpayer", "Pat Green");
  s->setBoxText("TState", "ILL");
  s->setBoxText("tCity", "   ");
  const QString address = QString(40, 'a') + "\n" + QString(40, 'b');
  s->setBoxText("tAddress", address);
  s->setBoxText("tName1", QString(35, 'n'));
  s->updateButton->click();

  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(entries("Green Acres"),
            (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  for (const char* t : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    EXPECT_EQ(fileBytes(dir_.path() / "Green Acres" / t), fileBytes(dir_.path() / t)) << t;
  }
  EXPECT_EQ(lastPath(), "Green Acres");
  EXPECT_EQ(lines(s->companyList), (QStringList{"Green Acres", "Sample Farm"}));
  // No half-made work folder stays behind.
  EXPECT_EQ(entries().count("Green Acres"), 1u);
  for (const std::string& e : entries()) EXPECT_NE(e.rfind(".new-company", 0), 0u) << e;

  // Details: empty as one blank, longer cut, blanks kept.
  EXPECT_EQ(registerField("Green Acres", "Taxpayer").toString(), "Pat Green");
  EXPECT_EQ(registerField("Green Acres", "State").toString(), "IL");
  EXPECT_EQ(registerField("Green Acres", "City").toString(), "   ");
  EXPECT_EQ(registerField("Green Acres", "Address").toString(), (address.left(60)).toStdString());
  EXPECT_EQ(registerField("Green Acres", "Name1").toString(), std::string(30, 'n'));
  EXPECT_EQ(registerField("Green Acres", "Relate6").toString(), " ");
  EXPECT_EQ(registerField("Green Acres", "CompanyFederalID").toString(), " ");

  // Back in browse mode, nothing shown until a company is clicked.
  EXPECT_FALSE(s->addingCompany());
  EXPECT_TRUE(s->addButton->isEnabled());
  EXPECT_FALSE(s->updateButton->isEnabled());
  EXPECT_FALSE(s->addButton->font().bold());
  EXPECT_EQ(s->boxText("tCompany"), "");
  EXPECT_FALSE(s->statusLabel->isVisible());
  choose(s->companyList, "Green Acres");
  EXPECT_EQ(s->boxText("tCompany"), "Green Acres");
  EXPECT_EQ(s->boxText("TState"), "IL");

  // Exit: the menu loads for the new company.
  s->exitButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
  QvMenu* menu = Screens::find<QvMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->windowTitle(), "Menu for Green Acres");
}

// A new company made by the keys alone: Add by its access key, the name and the taxpayer
// typed, Enter through the boxes, Update by its key; the list then chosen by the arrows.
TEST_F(NewSetTest, ANewCompanyByTheKeys) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  qv::test::typeKeys("Green Acres");
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), s->box("tTaxpayer"));
  qv::test::typeKeys("Pat Green");
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(entries("Green Acres"),
            (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  EXPECT_EQ(registerField("Green Acres", "Taxpayer").toString(), "Pat Green");
  EXPECT_EQ(lastPath(), "Green Acres");
  ASSERT_TRUE(qv::test::tabTo(s->companyList));
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Up);
  EXPECT_EQ(s->boxText("tCompany"), "Green Acres");
  qv::test::pressKey(Qt::Key_X, Qt::AltModifier);
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
}

struct RefusedName {
  const char* name;
  const char* message;
};

const RefusedName kRefused[] = {
    {"", "You must have a valid Company Name"},
    {"a/b",
     "The Company Name can not hold \"/\", \"\\\", \"..\" or a control character, and can not "
     "start with \".\"\rCompany Can Not Be Created"},
    {"a\\b",
     "The Company Name can not hold \"/\", \"\\\", \"..\" or a control character, and can not "
     "start with \".\"\rCompany Can Not Be Created"},
    {"..",
     "The Company Name can not hold \"/\", \"\\\", \"..\" or a control character, and can not "
     "start with \".\"\rCompany Can Not Be Created"},
    {".hidden",
     "The Company Name can not hold \"/\", \"\\\", \"..\" or a control character, and can not "
     "start with \".\"\rCompany Can Not Be Created"},
    {"Sample Farm", "Directory Already Exists\rCompany Can Not Be Created"},
    {"SAMPLE farm", "Directory Already Exists\rCompany Can Not Be Created"},
    {"QvLast.MDB", "Directory Already Exists\rCompany Can Not Be Created"},
    {"O'Brien",
     "The one character you can not use in the Company Name is '.  You will have to make a "
     "change in the Company name to eliminate '."},
};

TEST_F(NewSetTest, RefusedNamesCreateNothingAndStayInAdding) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  const auto before = entries();
  const auto rows = registerNames();
  for (const RefusedName& c : kRefused) {
    SCOPED_TRACE(c.name);
    prompter_.clear();
    s->addButton->click();
    s->companyBox->setText(QString::fromUtf8(c.name));
    s->setBoxText("tTaxpayer", "Kept");
    s->updateButton->click();
    EXPECT_EQ(prompter_.last().text, QString::fromUtf8(c.message));
    EXPECT_TRUE(s->addingCompany());
    EXPECT_TRUE(s->updateButton->isEnabled());
    EXPECT_EQ(s->boxText("tTaxpayer"), "Kept");
    EXPECT_EQ(s->boxText("tCompany"), QString::fromUtf8(c.name));
    EXPECT_FALSE(s->statusLabel->isVisible());
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(registerNames(), rows);
    EXPECT_EQ(lastPath(), "Sample Farm");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "Sample Farm"));
    s->cancelButton->click();
    EXPECT_FALSE(s->addingCompany());
  }
  // Cancel after Add left the register without a new row; the first row shows again.
  EXPECT_EQ(registerNames(), rows);
  EXPECT_EQ(s->boxText("tCompany"), "Sample Farm");
}

TEST_F(NewSetTest, AFailedCopyLeavesNoHalfMadeCompany) {
  fs::remove(dir_.path() / "CompanyDefault2.MDB");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  const auto before = entries();
  s->addButton->click();
  s->companyBox->setText("Broken Farm");
  s->updateButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Company Can Not Be Created\r"))
      << messages()[0].toStdString();
  EXPECT_EQ(entries(), before);  // neither the folder nor a work folder
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
  EXPECT_EQ(lastPath(), "Sample Farm");
  EXPECT_TRUE(s->addingCompany());
}

TEST_F(NewSetTest, TheNameBoxDropsApostropheAndHashAndCutsToThirty) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  QTest::keyClicks(s->companyBox, "Mc'Neil #2");
  EXPECT_EQ(s->companyBox->text(), "McNeil 2");

  s->companyBox->setText(QString(35, 'x'));
  QTest::keyClick(s->companyBox, Qt::Key_Return);  // Enter moves on: the box is left
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  EXPECT_EQ(s->companyBox->text(), QString(30, 'x'));
  EXPECT_TRUE(messages().isEmpty());

  // A pasted apostrophe is told when the box is left, and the focus goes back.
  s->companyBox->setFocus();
  s->companyBox->setText("O'Hara Farm");
  QTest::keyClick(s->companyBox, Qt::Key_Tab);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "The one character you can not use in the Company Name is '.  You will have to make "
            "a change in the Company name to eliminate '.");
  EXPECT_EQ(QApplication::focusWidget(), s->companyBox);
  EXPECT_EQ(s->companyBox->text(), "O'Hara Farm");
}

TEST_F(NewSetTest, EnterMovesThroughTheBoxesAndTheAddressTakesTwo) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  // The arrow keys are plain editing keys here.
  QTest::keyClick(s->companyBox, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), s->companyBox);

  s->addressBox->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), s->addressBox);
  EXPECT_EQ(s->addressEnterCount(), 0);
  QTest::keyClicks(s->addressBox, "1 Main St");
  QTest::keyClick(s->addressBox, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->addressBox);
  QTest::keyClicks(s->addressBox, "Box 4");
  QTest::keyClick(s->addressBox, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCity"));
  EXPECT_EQ(s->boxText("tAddress"), "1 Main St\nBox 4\n");
  // Coming back starts the count again.
  s->addressBox->setFocus();
  EXPECT_EQ(s->addressEnterCount(), 0);

  s->box("tRelate6")->setFocus();
  QTest::keyClick(s->box("tRelate6"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->updateButton);
}

TEST_F(NewSetTest, EditSavesTheDetailsAndMakesTheCompanyCurrent) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Acme");
  EXPECT_EQ(s->boxText("tCompany"), "Acme");

  // Cancel after Edit leaves the row as it was.
  s->editButton->click();
  EXPECT_TRUE(s->editingCompany());
  EXPECT_FALSE(s->companyBox->isEnabled());
  EXPECT_TRUE(s->box("tCity")->isEnabled());
  EXPECT_TRUE(s->editButton->font().bold());
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  s->setBoxText("tCity", "Nowhere");
  s->cancelButton->click();
  EXPECT_EQ(s->boxText("tCity"), "");
  EXPECT_TRUE(registerField("Acme", "City").isNull());

  s->editButton->click();
  s->setBoxText("tCity", "Springfield");
  s->updateButton->click();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(registerField("Acme", "City").toString(), "Springfield");
  EXPECT_EQ(registerField("Acme", "Taxpayer").toString(), " ");
  EXPECT_EQ(lastPath(), "Acme");
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  EXPECT_EQ(s->boxText("tCompany"), "");

  // Nothing is shown now: Edit and Delete ask for a company.
  s->editButton->click();
  EXPECT_FALSE(s->editingCompany());
  EXPECT_EQ(prompter_.last().text, "You must select a Company before you can edit");
  s->deleteButton->click();
  EXPECT_EQ(prompter_.last().text, "You must select a Company before you can delete");
}

// A database step failing in the save of a new company: the failure is told, no company and
// no row is left of it, the entry stays as typed and Update then saves it.
TEST_F(NewSetTest, AFailedSaveIsToldAndTheEntryCanBeSavedAgain) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->companyBox->setText("Green Acres");
  s->setBoxText("tCity", "Ames");
  // The register's own write fails (steps: the Last Path read, the two transactions begun).
  qv::db::StepFault::failStep(4);
  s->updateButton->click();
  qv::db::StepFault::disarm();
  ASSERT_TRUE(qv::db::StepFault::fired());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).startsWith("Run-time error '3000':\r\r"))
      << messages().at(0).toStdString();
  EXPECT_EQ(entries().count("Green Acres"), 0u);
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm"}));
  EXPECT_EQ(lastPath(), "Sample Farm");
  // The entry is open as typed, not left under the notice of a save.
  EXPECT_TRUE(s->addingCompany());
  EXPECT_EQ(s->companyBox->text(), "Green Acres");
  EXPECT_EQ(s->boxText("tCity"), "Ames");
  EXPECT_TRUE(s->updateButton->isEnabled());
  EXPECT_FALSE(s->statusLabel->isVisible());

  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(entries().count("Green Acres"), 1u);
  EXPECT_EQ(registerField("Green Acres", "City").toString(), "Ames");
  EXPECT_EQ(lastPath(), "Green Acres");
  EXPECT_FALSE(s->addingCompany());
}

TEST_F(NewSetTest, TheSampleFarmCanNotBeDeleted) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->boxText("tCompany"), "Sample Farm");
  s->deleteButton->click();
  EXPECT_EQ(messages(),
            QStringList{"The Sample Farm is part of the system.  You can not delete it"});
  EXPECT_TRUE(fs::exists(dir_.path() / "Sample Farm" / "CompanyDefault.MDB"));
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
}

TEST_F(NewSetTest, DeleteAsksTwiceAndNoRemovesNothing) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  for (Answer first : {Answer::No, Answer::Yes}) {
    prompter_.clear();
    choose(s->companyList, "Acme");
    prompter_.queueAnswer(first);
    if (first == Answer::Yes) prompter_.queueAnswer(Answer::No);
    s->deleteButton->click();
    EXPECT_EQ(prompter_.prompts()[0].text, "Do you want to delete the Company named Acme?");
    EXPECT_EQ(prompter_.prompts()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(prompter_.prompts()[0].icon, Icon::Critical);
    if (first == Answer::Yes) {
      ASSERT_EQ(prompter_.prompts().size(), 2u);
      EXPECT_EQ(prompter_.prompts()[1].text,
                "Files exist in this folder\rDo you want to delete them");
      EXPECT_EQ(prompter_.prompts()[1].icon, Icon::Critical);
    }
    EXPECT_EQ(entries("Acme"),
              (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
    EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  }
}

TEST_F(NewSetTest, EnterOnTheDeleteQuestionsKeepsTheCompany) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  // Enter on the first question, then Yes and Enter on the second: both default to No.
  for (bool yesFirst : {false, true}) {
    prompter_.clear();
    choose(s->companyList, "Acme");
    if (yesFirst) prompter_.queueAnswer(Answer::Yes);
    s->deleteButton->click();
    ASSERT_EQ(prompter_.prompts().size(), yesFirst ? 2u : 1u);
    for (const auto& prompt : prompter_.prompts())
      EXPECT_EQ(prompt.defaultButton, qv::forms::DefaultButton::Second)
          << prompt.text.toStdString();
    EXPECT_EQ(prompter_.last().answer, Answer::No);
    EXPECT_EQ(entries("Acme"),
              (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
    EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  }
}

TEST_F(NewSetTest, DeletingTheCurrentCompanyFallsBackToTheSampleFarmOnExit) {
  makeCompany("Acme");
  setLastPath(std::string("Acme"));
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_FALSE(fs::exists(dir_.path() / "Acme"));
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
  EXPECT_EQ(lines(s->companyList), QStringList{"Sample Farm"});
  EXPECT_EQ(s->boxText("tCompany"), "");
  EXPECT_EQ(lastPath(), "Acme");  // repaired only on Exit

  prompter_.clear();
  s->exitButton->click();
  processDeletes();
  EXPECT_EQ(messages(),
            QStringList{"You have deleted the last company you were working in.  You will be in "
                        "the Sample Farm when you are returned to the menu.  You will have to "
                        "change companies."});
  EXPECT_EQ(lastPath(), "Sample Farm");
  QvMenu* menu = Screens::find<QvMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->windowTitle(), "Menu for Sample Farm");
}

TEST_F(NewSetTest, AnEmptyCompanyFolderIsDeletedAfterOneQuestion) {
  fs::create_directories(dir_.path() / "Empty Co");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Empty Co");
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.path() / "Empty Co"));
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
}

// The register's write failing after the folder went: the failure is told with what was
// done, the notice goes, and the row leaves the register at the next opening.
TEST_F(NewSetTest, ARegisterFailingAfterTheFolderWentLosesTheRowAtTheNextOpening) {
  fs::create_directories(dir_.path() / "Empty Co");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Empty Co");
  prompter_.queueAnswer(Answer::Yes);
  qv::db::StepFault::failStep(1);
  s->deleteButton->click();
  qv::db::StepFault::disarm();
  ASSERT_TRUE(qv::db::StepFault::fired());
  EXPECT_EQ(prompter_.last().text.toStdString(),
            "Error Number 3000 - Injected failure of database step 1.\rThe Company named Empty "
            "Co was deleted.  It leaves the company register the next time this screen is "
            "opened.");
  EXPECT_FALSE(fs::exists(dir_.path() / "Empty Co"));
  EXPECT_FALSE(s->statusLabel->isVisible());
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Empty Co"}));
  s->exitButton->click();
  processDeletes();
  s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
}

TEST_F(NewSetTest, AFolderThatCanNotBeRemovedKeepsItsRow) {
  makeCompany("Acme");
  fs::create_directories(dir_.path() / "Acme" / "Payroll");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Acme");
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  ASSERT_EQ(prompter_.prompts().size(), 3u);
  EXPECT_TRUE(prompter_.last().text.startsWith("The Company named Acme could not be deleted."));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "Acme" / "Payroll"));
  // Nothing of it was deleted: the company keeps its books.
  EXPECT_TRUE(fs::exists(dir_.path() / "Acme" / "CompanyDefault.MDB"));
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  EXPECT_FALSE(s->statusLabel->isVisible());
}

TEST_F(NewSetTest, ACompanyAnotherProgramHasOpenIsNotDeleted) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  for (const auto mode :
       {qv::files::FolderLock::Mode::Shared, qv::files::FolderLock::Mode::Exclusive}) {
    qv::test::OtherProgram other((dir_.path() / "Acme").string(), mode);
    ASSERT_TRUE(other.took());
    prompter_.clear();
    choose(s->companyList, "Acme");
    prompter_.queueAnswer(Answer::Yes);
    prompter_.queueAnswer(Answer::Yes);
    s->deleteButton->click();
    EXPECT_TRUE(prompter_.last().text.startsWith("The Company named Acme could not be deleted."))
        << prompter_.last().text.toStdString();
    EXPECT_TRUE(prompter_.last().text.contains("in use by another program"));
    EXPECT_EQ(entries("Acme"),
              (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
    EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  }
}

// A company made or deleted under a hidden name while another start of the program runs: the
// start leaves the work folder of the run at work (stalled at a step, holding it), which then
// ends well; the work folder of a run killed at the same step goes with the next start.
TEST_F(NewSetTest, AStartLeavesACreateOrDeleteAtWorkAloneAndRemovesOneCutShort) {
  const auto workFolders = [this] {
    std::set<std::string> work;
    for (const std::string& e : entries())
      if (e.rfind(".new-company-", 0) == 0 || e.rfind(".deleted-company-", 0) == 0) work.insert(e);
    return work;
  };
  const auto folderOf = [this](const char* company) { return exists(company); };
  struct Case {
    const char* what;
    const char* company;
    // The second template's rename (the folder's hold and the first rename come before it);
    // the first of the files' removals.
    long step;
    bool create;
  };
  for (const Case c : {Case{"create", "Acme", 3, true}, Case{"delete", "Acme", 1, false}}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (killed ? ", killed" : ", stalled"));
      if (!c.create) makeCompany(c.company);
      const QString name = QString::fromLatin1(c.company);
      const std::function<void()> work = [&] {
        if (c.create)
          qv::books::CompanyRegister::createCompanyFolder(name);
        else
          qv::books::CompanyRegister::removeCompanyFolder(name, true);
      };
      if (killed) {
        ASSERT_TRUE(qv::test::killedAtFileStep(c.step, work));
        ASSERT_EQ(workFolders().size(), 1u);
        ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
        EXPECT_TRUE(workFolders().empty());
        EXPECT_FALSE(folderOf(c.company));
        continue;
      }
      qv::test::StoppedAtFileStep atWork(c.step, work);
      ASSERT_TRUE(atWork.stopped());
      const auto held = workFolders();
      ASSERT_EQ(held.size(), 1u);
      ASSERT_TRUE(runStartUp().has_value()) << messages().join(u'|').toStdString();
      EXPECT_EQ(workFolders(), held);
      EXPECT_TRUE(atWork.resume());
      EXPECT_TRUE(workFolders().empty());
      if (c.create)
        EXPECT_EQ(entries(c.company),
                  (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
      else
        EXPECT_FALSE(folderOf(c.company));
      fs::remove_all(dir_.path() / c.company);
    }
  }
}

TEST_F(NewSetTest, ExitWithAnExistingCurrentCompanyChangesNothing) {
  makeCompany("Acme");
  setLastPath(std::string("acme"));  // the folder, letter case aside
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->exitButton->click();
  processDeletes();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(lastPath(), "acme");
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
  ASSERT_NE(Screens::find<QvMenu>(), nullptr);
  EXPECT_TRUE(Screens::find<QvMenu>()->isVisible());
}

TEST_F(NewSetTest, ExitWithNoCompanyRecordedMakesTheSampleFarmCurrent) {
  setLastPath(std::nullopt);
  NewSet* s = nullptr;
  {
    // The menu needs a company to open; the screen is opened straight for this case.
    QvMenu::replaceOpener("Command4", {});
    s = &Screens::get<NewSet>();
    s->showForm();
  }
  s->exitButton->click();
  processDeletes();
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages()[0].startsWith("You have deleted the last company you were working in."));
  EXPECT_EQ(lastPath(), "Sample Farm");
}

TEST_F(NewSetTest, TheRegisterFollowsTheFolders) {
  // A folder made outside the program, one with an apostrophe, a row whose folder is gone,
  // a row differing from its folder only in letter case, and a plain file.
  fs::create_directories(dir_.path() / "Copied In");
  fs::create_directories(dir_.path() / "O'Neil Farm");
  fs::create_directories(dir_.path() / "Acme");
  fs::create_directories(dir_.path() / ".hidden");
  {
    auto db = open("QvDefault.MDB");
    db->execute("Insert Into Company (Company, City) Values (?, ?)", {"Gone Farm", "Lost"});
    db->execute("Insert Into Company (Company, City) Values (?, ?)", {"ACME", "Kept"});
  }
  std::ofstream(dir_.path() / "notes.txt") << "x";

  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(lines(s->companyList),
            (QStringList{"Acme", "Copied In", "O'Neil Farm", "Sample Farm"}));
  EXPECT_EQ(registerNames(),
            (std::vector<std::string>{"Sample Farm", "ACME", "Copied In", "O'Neil Farm"}));
  EXPECT_EQ(registerField("ACME", "City").toString(), "Kept");
  EXPECT_TRUE(registerField("Copied In", "City").isNull());
  EXPECT_TRUE(registerField("O'Neil Farm", "Taxpayer").isNull());

  choose(s->companyList, "O'Neil Farm");
  EXPECT_EQ(s->boxText("tCompany"), "O'Neil Farm");
  choose(s->companyList, "Acme");
  EXPECT_EQ(s->boxText("tCompany"), "ACME");
  EXPECT_EQ(s->boxText("tCity"), "Kept");
}

TEST_F(NewSetTest, EditRightAfterLoadChangesTheFirstRow) {
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->boxText("tCompany"), "Sample Farm");
  s->editButton->click();
  s->setBoxText("tHomePhone", "(555) 123-45678");
  s->updateButton->click();
  EXPECT_EQ(registerField("Sample Farm", "HomePhone").toString(), "(555) 123-4567");
  EXPECT_TRUE(registerField("Acme", "HomePhone").isNull());
  EXPECT_EQ(lastPath(), "Sample Farm");
}

TEST_F(NewSetTest, AFolderNameTooLongForTheRegisterIsListedWithoutARow) {
  const std::string longName(40, 'L');
  fs::create_directories(dir_.path() / longName);
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(lines(s->companyList).contains(QString::fromStdString(longName)));
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(NewSetTest, ALongNameIsCutToThirtyWhenSaved) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->companyBox->setText(QString(32, 'k'));
  s->updateButton->click();
  const std::string cut(30, 'k');
  EXPECT_TRUE(fs::is_directory(dir_.path() / cut));
  EXPECT_EQ(lastPath(), cut);
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", cut}));
}

TEST_F(NewSetTest, AnEmptyProgramFolderGivesAnEmptyListAndRegister) {
  fs::remove_all(dir_.path() / "Sample Farm");
  NewSet* s = nullptr;
  QvMenu::replaceOpener("Command4", {});
  s = &Screens::get<NewSet>();
  EXPECT_TRUE(lines(s->companyList).isEmpty());
  EXPECT_TRUE(registerNames().empty());
  EXPECT_EQ(s->boxText("tCompany"), "");
}

TEST_F(NewSetTest, HelpShowsThePanelAndOkHidesIt) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->helpButton->click();
  EXPECT_TRUE(s->helpFrame->isVisible());
  EXPECT_FALSE(s->helpButton->isVisible());
  EXPECT_EQ(s->helpFrame->title(), "Help");
  const QStringList paragraphs = NewSet::helpText().split("\r\r");
  ASSERT_EQ(paragraphs.size(), 4);
  EXPECT_TRUE(paragraphs[0].startsWith("This screen is used to work with different sets"));
  EXPECT_TRUE(paragraphs[2].contains("Type any changes\rand Click Update.  One the Company"));
  EXPECT_EQ(s->helpLabel->text(), QString(NewSet::helpText()).replace('\r', '\n'));
  s->okButton->click();
  EXPECT_FALSE(s->helpFrame->isVisible());
  EXPECT_TRUE(s->helpButton->isVisible());
}

}  // namespace

namespace {

// Names that look the same are one name: blanks at the ends go, a run of blanks inside is one
// blank, and the name so tidied is compared with the companies there, letter case and blanks
// aside. A name is cut to the register's 30 characters between whole characters only.
TEST_F(NewSetTest, NamesAreTidiedComparedAsTheyLookAndCutBetweenWholeCharacters) {
  makeCompany("Old  Farm");  // made outside, or by an older version, with two blanks
  const QString smile = QString::fromUtf16(u"\U0001F600");
  const QString flag = QString::fromUtf16(u"\U0001F1FA\U0001F1F8");  // two code points
  const QString family = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");  // five
  // A letter and a mark with no composed form of their own: two code points.
  const QString accented = QStringLiteral("q") + QChar(0x0301);
  const QString exists = QStringLiteral("Directory Already Exists\rCompany Can Not Be Created");
  const std::vector<NameCase> cases = {
      {"Sample Farm ", "Sample Farm", exists},
      {"Sample  Farm", "Sample Farm", exists},
      {"  Sample Farm", "Sample Farm", exists},
      {"SAMPLE\tfarm", "SAMPLE farm", exists},
      {QStringLiteral("Sample") + QChar(0x00A0) + "Farm", "Sample Farm", exists},
      {"old farm", "old farm",
       "There is a Company named \"Old  Farm\" already.  Names that differ only in capitals, "
       "blanks or characters that show nothing look the same in every list.\rCompany Can Not "
       "Be Created"},
      {"   ", "", "You must have a valid Company Name"},
      {" Farm", "Farm", {}},
      {"  New   Ground  ", "New Ground", {}},
      {"A" + smile.repeated(30), "A" + smile.repeated(29), {}},
      {QString(29, 'b') + accented, QString(29, 'b'), {}},
      // One with a composed form is kept as that one character, and so fits.
      {QString(29, 'k') + QStringLiteral("e") + QChar(0x0301),
       QString(29, 'k') + QChar(0x00E9),
       {}},
      // "Cafe" and a combining acute is the company "Caf\u00E9 Farm" made just before.
      {QString::fromUtf16(u"Caf\u00E9 Farm"), QString::fromUtf16(u"Caf\u00E9 Farm"), {}},
      {QString::fromUtf16(u"Cafe\u0301 Farm"), QString::fromUtf16(u"Caf\u00E9 Farm"), exists},
      {QString(28, 'c') + flag, QString(28, 'c') + flag, {}},
      {QString(29, 'd') + flag, QString(29, 'd'), {}},
      {QString(25, 'f') + family, QString(25, 'f') + family, {}},
      {QString(26, 'g') + family, QString(26, 'g'), {}},
      {QString(29, 'h') + " ij", QString(29, 'h'), {}},
  };
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  expectNamesTaken(s, cases);
}

// The box shows the name as it is kept once it is left.
TEST_F(NewSetTest, TheNameBoxShowsTheTidiedNameWhenLeft) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  s->companyBox->setText(QStringLiteral("  North   Forty "));
  QTest::keyClick(s->companyBox, Qt::Key_Tab);
  EXPECT_EQ(s->companyBox->text(), "North Forty");
}

// The register found damaged at the start (a page of garbage on an index of QvDefault.MDB, the
// register itself still readable): New Set, whose opening brings the register in step with the
// folders, is refused with the damage told, and nothing of a company is written, neither into
// the register nor a folder nor QvLast.MDB; the menu stays.
TEST_F(NewSetTest, NewSetIsRefusedWhileTheRegisterIsDamaged) {
  qv::shell::CompanyOpening::forget();
  const std::string reg = file("QvDefault.MDB");
  qv::test::garblePage(reg, qv::test::kFirstIndexPage);
  const std::string damaged = fileBytes(reg);
  const auto before = entries();
  NewSet* s = openFromMenu();
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 2) << messages().join("|").toStdString();
  for (const QString& told : messages())
    EXPECT_TRUE(told.startsWith("The file QvDefault.MDB in the program folder is damaged"))
        << told.toStdString();
  EXPECT_TRUE(Screens::get<QvMenu>().isVisible());
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fileBytes(reg) == damaged) << "the register was written";
  EXPECT_EQ(lastPath(), "Sample Farm");
  qv::db::FileChecks::forgetAll();
}

// A new-company template damaged on a table's page or an index's, told at the start or damaged
// since: New Set makes no company of it, names the file with what mends it, and leaves nothing
// behind (no folder, no register row, the current company as it was); the entry stays open.
TEST_F(NewSetTest, ADamagedTemplateMakesNoCompany) {
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    for (const long long page : {qv::test::kFirstTablePage, qv::test::kFirstIndexPage}) {
      for (const bool toldAtTheStart : {true, false}) {
        SCOPED_TRACE(std::string(name) +
                     (page == qv::test::kFirstTablePage ? ", a table page" : ", an index page") +
                     (toldAtTheStart ? ", told at the start" : ", damaged since"));
        Screens::reset();
        prompter_.clear();
        qv::db::FileChecks::forgetAll();
        const std::string templ = file(name);
        const std::string whole = fileBytes(templ);
        if (!toldAtTheStart) {
          qv::db::FileChecks::start({templ});
          ASSERT_TRUE(qv::db::FileChecks::waitFor({templ}, 60000));
        }
        qv::test::garblePage(templ, page);
        if (toldAtTheStart) {
          qv::db::FileChecks::start({templ});
          ASSERT_TRUE(qv::db::FileChecks::waitFor({templ}, 60000));
        }
        NewSet* s = openFromMenu();
        ASSERT_NE(s, nullptr);
        const auto before = entries();
        const qsizetype toldBefore = messages().size();  // the damage the start found, told
        s->addButton->click();
        s->companyBox->setText("New Farm");
        s->updateButton->click();
        ASSERT_EQ(messages().size(), toldBefore + 1) << messages().join("|").toStdString();
        const QString told = messages().last();
        EXPECT_TRUE(told.startsWith(QStringLiteral("Company Can Not Be Created\rThe file ") + name +
                                    QStringLiteral(" in the program folder is damaged")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral(
            "choose Repair and Compact Databases and there Repair and Compact Default Accounts")))
            << told.toStdString();
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
        EXPECT_EQ(lastPath(), "Sample Farm");
        EXPECT_TRUE(s->addingCompany());
        s->cancelButton->click();
        std::ofstream(templ, std::ios::binary | std::ios::trunc) << whole;
      }
    }
  }
  qv::db::FileChecks::forgetAll();
}

// The register's file (QvDefault.MDB) found whole at the start, then its tax forms damaged
// while the program is up: New Set, whose opening writes the register, is refused with the
// damage told, the file is not written and no company is made.
TEST_F(NewSetTest, TheRegistersFileDamagedAfterTheStartTakesNoWrite) {
  qv::shell::CompanyOpening::forget();
  const std::string reg = file("QvDefault.MDB");
  QvMenu& menu = Screens::get<QvMenu>();
  menu.showForm();  // the program folder looked at and checked, as at the start
  ASSERT_TRUE(qv::db::FileChecks::waitFor({reg}, 60000));
  ASSERT_FALSE(qv::db::FileChecks::problemOf(reg));
  ASSERT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  qv::test::garblePage(reg, qv::test::rootPageOf(reg, "Tax Forms"));
  const std::string damaged = fileBytes(reg);
  const auto before = entries();
  menu.button(QStringLiteral("Command4"))->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
  EXPECT_FALSE(ended());
  ASSERT_EQ(messages().size(), 1) << messages().join("|").toStdString();
  EXPECT_TRUE(
      messages().at(0).startsWith("The file QvDefault.MDB in the program folder is damaged"))
      << messages().join("|").toStdString();
  EXPECT_TRUE(messages().at(0).contains("Repair and Compact Default Accounts"));
  EXPECT_TRUE(Screens::get<QvMenu>().isVisible());
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fileBytes(reg) == damaged) << "the register was written";
  EXPECT_EQ(lastPath(), "Sample Farm");
  qv::db::FileChecks::forgetAll();
}
}  // namespace

namespace {

// A character that shows nothing makes no second company: it is dropped as the name is tidied,
// so the name reads as it is kept and is compared as it reads.
TEST_F(NewSetTest, CharactersThatShowNothingMakeNoSecondCompany) {
  makeCompany(QString::fromUtf16(u"Old\u200B Farm").toStdString());  // made outside
  const QString exists = QStringLiteral("Directory Already Exists\rCompany Can Not Be Created");
  const QString sameAsOld = QString::fromUtf16(
      u"There is a Company named \"Old\u200B Farm\" already.  Names that differ only in "
      u"capitals, blanks or characters that show nothing look the same in every list.\r"
      u"Company Can Not Be Created");
  const std::vector<NameCase> cases = {
      {QString::fromUtf16(u"Sample Farm\u200B"), "Sample Farm", exists},
      {QString::fromUtf16(u"\uFEFFSample Farm"), "Sample Farm", exists},
      {QString::fromUtf16(u"Sam\u200Bple Farm"), "Sample Farm", exists},
      {QString::fromUtf16(u"Sample\u2060 \u200EFarm\u200F"), "Sample Farm", exists},
      {QString::fromUtf16(u"\u200B Sample Farm"), "Sample Farm", exists},
      {"Old Farm", "Old Farm", sameAsOld},
      {QString::fromUtf16(u"\u200B\uFEFF"), "", "You must have a valid Company Name"},
      // Read as it shows, with no blank between the words: another name.
      {QString::fromUtf16(u"Sample\u200BFarm"), "SampleFarm", {}},
  };
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  expectNamesTaken(s, cases);
}

}  // namespace
