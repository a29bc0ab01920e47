// New Set as the user works in it: the list and the boxes, a new company and its name, the
// details edited, a company deleted, Exit and the register kept in step with the folders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "books/CompanyRegister.h"
#include "books/screens/NewSet.h"
#include "books_screens/NewSetFixture.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/FileBytes.h"
#include "support/qt/Keys.h"

namespace {

namespace fs = std::filesystem;
using qv::books::NewSet;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;
using qv::forms::Screens;
using qv::shell::QvMenu;
using qv::test::fileBytes;
using qv::test::NewSetTest;
using qv::test::processDeletes;

// The program folder starts with the Sample Farm as its one company, so the screen must show that
// row without a click in the list. Browse mode is read from the buttons: Add, Edit, Delete, Exit
// and Help can be pressed, while Update and Cancel wait for an add or an edit.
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
  // Walks the register's own table of fields, so a field added there without a matching box on the
  // screen fails here. The boxes must be disabled, since browse mode shows details but takes no
  // typing.
  for (const qv::books::RegisterField& f : qv::books::registerFields()) {
    SCOPED_TRACE(f.box);
    QWidget* box = s->findChild<QWidget*>(f.box);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEnabled());
    // The dependents' three column labels stand over the first row only.
    const bool laterDependent = QByteArray(f.box).back() >= '2' && QByteArray(f.box).back() <= '6';
    auto* label = s->findChild<QLabel*>(QString::fromLatin1(f.box) + "Label");
    // The last character of the box's name decides. tRelate6 ends in 6 and is passed over, while
    // tName1 ends in 1 and must have its label, as must a box whose name ends in a letter.
    if (laterDependent) continue;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), f.label);
  }
  // Fixes the size of the table, because the loop above would also pass on an empty or shortened
  // one.
  EXPECT_EQ(qv::books::registerFields().size(), 30u);
  EXPECT_NE(s->findChild<QPlainTextEdit*>("tAddress"), nullptr);
  EXPECT_FALSE(s->statusLabel->isVisible());
  EXPECT_FALSE(s->helpFrame->isVisible());
}

// Follows one company from Add through Update to Exit: the folder and its two files, the last
// path, the list, the register row and the menu's title must all agree on the new name. Some
// details are typed too long or left blank on purpose, to show what the save does with them.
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
  // Three blanks are not the same as an empty box: they are saved as typed, while a box left
  // empty, such as tRelate6, is saved as a single blank.
  s->setBoxText("tCity", "   ");
  // 40 letters, a line break and 40 more letters make 81 characters. The register keeps the first
  // 60, which are the 40 a's, the break and 19 b's, so the line break counts toward the limit.
  const QString address = QString(40, 'a') + "\n" + QString(40, 'b');
  s->setBoxText("tAddress", address);
  s->setBoxText("tName1", QString(35, 'n'));
  s->updateButton->click();

  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // The whole set is compared, so an extra file in the new folder fails as surely as a missing
  // one.
  EXPECT_EQ(entries("Green Acres"),
            (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  for (const char* t : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    EXPECT_EQ(fileBytes(dir_.path() / "Green Acres" / t), fileBytes(dir_.path() / t)) << t;
  }
  EXPECT_EQ(lastPath(), "Green Acres");
  // The list is in name order, so the new company stands above the Sample Farm although it was
  // added later.
  EXPECT_EQ(lines(s->companyList), (QStringList{"Green Acres", "Sample Farm"}));
  // No half-made work folder stays behind.
  EXPECT_EQ(entries().count("Green Acres"), 1u);
  // With a start position of 0, rfind can match at the front of the name and nowhere else. It
  // gives 0 for an entry that begins with the prefix and npos for the others.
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
  // Update has emptied the boxes, so what they show next has been read back from the register.
  // That is why TState must now read IL and not the ILL that was typed.
  choose(s->companyList, "Green Acres");
  EXPECT_EQ(s->boxText("tCompany"), "Green Acres");
  EXPECT_EQ(s->boxText("TState"), "IL");

  // Exit: the menu loads for the new company.
  s->exitButton->click();
  // The screen is expected to be gone after this, so s must not be used below. The menu is looked
  // up afresh with find, where a null result means that Exit did not bring it back.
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
  // The key helpers are given no widget, so what they type depends on the focus. Stopping here on
  // a wrong focus keeps the name from being typed somewhere else and the later checks from failing
  // for a misleading reason.
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  qv::test::typeKeys("Green Acres");
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), s->box("tTaxpayer"));
  qv::test::typeKeys("Pat Green");
  // Update is pressed by its key while the focus is still in the taxpayer box, so the text just
  // typed there must be saved without an Enter to leave the box first.
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(entries("Green Acres"),
            (std::set<std::string>{"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  EXPECT_EQ(registerField("Green Acres", "Taxpayer").toString(), "Pat Green");
  EXPECT_EQ(lastPath(), "Green Acres");
  ASSERT_TRUE(qv::test::tabTo(s->companyList));
  // The list has two lines, with Green Acres on top. Whether Down lands on the first or the second
  // line, Up then ends on the first, so the check does not depend on which line was current
  // before. No click is sent, so moving through the list by keys must fill the boxes by itself.
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Up);
  EXPECT_EQ(s->boxText("tCompany"), "Green Acres");
  qv::test::pressKey(Qt::Key_X, Qt::AltModifier);
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
}

// One name that must be refused, with the full text of the message expected for it.
struct RefusedName {
  const char* name;
  const char* message;
};

// The cases run from an empty name through path characters to names already taken. A taken name is
// found whatever its letter case, and QvLast.MDB gets the same answer as a company folder. O'Brien
// can reach Update because the test sets the text directly; typed at the keys, the apostrophe
// would be dropped.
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
  // Both snapshots are taken once, before the loop, so something left behind by one refused name
  // also shows up in the cases after it. The entries include hidden ones, which covers an
  // unfinished work folder.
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
    // A refusal must not cost the user what was typed: the other details and the refused name stay
    // in their boxes, and Update stays enabled for another try.
    EXPECT_EQ(s->boxText("tTaxpayer"), "Kept");
    EXPECT_EQ(s->boxText("tCompany"), QString::fromUtf8(c.name));
    EXPECT_FALSE(s->statusLabel->isVisible());
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(registerNames(), rows);
    EXPECT_EQ(lastPath(), "Sample Farm");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "Sample Farm"));
    // Each case starts with Add from browse mode, so the adding mode that the refusal left open
    // has to be ended first.
    s->cancelButton->click();
    EXPECT_FALSE(s->addingCompany());
  }
  // Cancel after Add left the register without a new row; the first row shows again.
  EXPECT_EQ(registerNames(), rows);
  EXPECT_EQ(s->boxText("tCompany"), "Sample Farm");
}

TEST_F(NewSetTest, TheNameBoxDropsApostropheAndHashAndCutsToThirty) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  // Sends real key presses, because the filter works on typing. Both the apostrophe and the hash
  // go, so "Mc'Neil #2" becomes "McNeil 2".
  QTest::keyClicks(s->companyBox, "Mc'Neil #2");
  EXPECT_EQ(s->companyBox->text(), "McNeil 2");

  s->companyBox->setText(QString(35, 'x'));
  QTest::keyClick(s->companyBox, Qt::Key_Return);  // Enter moves on: the box is left
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  EXPECT_EQ(s->companyBox->text(), QString(30, 'x'));
  // Cutting 35 characters to 30 is done silently, unlike the apostrophe below, which brings a
  // message and returns the focus.
  EXPECT_TRUE(messages().isEmpty());

  // A pasted apostrophe is told when the box is left, and the focus goes back.
  s->companyBox->setFocus();
  s->companyBox->setText("O'Hara Farm");
  QTest::keyClick(s->companyBox, Qt::Key_Tab);
  // Stops here unless there is exactly one message, since the next check reads the first. The
  // count also shows that sending the focus back to the box does not tell the user a second time.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0],
            "The one character you can not use in the Company Name is '.  You will have to make "
            "a change in the Company name to eliminate '.");
  EXPECT_EQ(QApplication::focusWidget(), s->companyBox);
  // The refused text is left as it was, apostrophe included, for the user to correct.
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
  // The count starts at 0 when the box gains the focus. The first Enter stays in the box and
  // begins a second line; the second one moves on to the city.
  EXPECT_EQ(s->addressEnterCount(), 0);
  QTest::keyClicks(s->addressBox, "1 Main St");
  QTest::keyClick(s->addressBox, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->addressBox);
  QTest::keyClicks(s->addressBox, "Box 4");
  QTest::keyClick(s->addressBox, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCity"));
  // The Enter that leaves the box still adds its own line break, which is why the text ends with
  // one after "Box 4".
  EXPECT_EQ(s->boxText("tAddress"), "1 Main St\nBox 4\n");
  // Coming back starts the count again.
  s->addressBox->setFocus();
  EXPECT_EQ(s->addressEnterCount(), 0);

  s->box("tRelate6")->setFocus();
  QTest::keyClick(s->box("tRelate6"), Qt::Key_Return);
  // tRelate6 is the last box in the Enter order, so the next stop is the Update button.
  EXPECT_EQ(QApplication::focusWidget(), s->updateButton);
}

TEST_F(NewSetTest, EditSavesTheDetailsAndMakesTheCompanyCurrent) {
  // Made before the screen opens, because the screen reads the folders and the register as it
  // loads.
  makeCompany("Acme");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Acme");
  EXPECT_EQ(s->boxText("tCompany"), "Acme");

  // Cancel after Edit leaves the row as it was.
  s->editButton->click();
  EXPECT_TRUE(s->editingCompany());
  // Editing leaves the company's name locked, so the focus starts at the box after it.
  EXPECT_FALSE(s->companyBox->isEnabled());
  EXPECT_TRUE(s->box("tCity")->isEnabled());
  EXPECT_TRUE(s->editButton->font().bold());
  EXPECT_EQ(QApplication::focusWidget(), s->box("tCompanyFederalID"));
  s->setBoxText("tCity", "Nowhere");
  s->cancelButton->click();
  // The typed city is dropped and the row is shown again. Its City is still null in the register,
  // which the box shows as empty text.
  EXPECT_EQ(s->boxText("tCity"), "");
  EXPECT_TRUE(registerField("Acme", "City").isNull());

  s->editButton->click();
  s->setBoxText("tCity", "Springfield");
  s->updateButton->click();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(registerField("Acme", "City").toString(), "Springfield");
  // The save writes the untouched boxes too: Taxpayer was not typed, yet it is stored as one
  // blank.
  EXPECT_EQ(registerField("Acme", "Taxpayer").toString(), " ");
  EXPECT_EQ(lastPath(), "Acme");
  // Rows come back in register order and not by name. Acme follows the Sample Farm, and saving an
  // edit neither moves its row nor adds a second one.
  EXPECT_EQ(registerNames(), (std::vector<std::string>{"Sample Farm", "Acme"}));
  EXPECT_EQ(s->boxText("tCompany"), "");

  // Nothing is shown now: Edit and Delete ask for a company.
  s->editButton->click();
  // With no company shown, the click must not enter edit mode at all, rather than open empty boxes
  // that could be saved.
  EXPECT_FALSE(s->editingCompany());
  EXPECT_EQ(prompter_.last().text, "You must select a Company before you can edit");
  s->deleteButton->click();
  EXPECT_EQ(prompter_.last().text, "You must select a Company before you can delete");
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
  // Two rounds: No to the first question, then Yes followed by No to the second. In both, the
  // folder's two files and the register row must still be there.
  for (Answer first : {Answer::No, Answer::Yes}) {
    prompter_.clear();
    choose(s->companyList, "Acme");
    prompter_.queueAnswer(first);
    // Answers are used in the order queued, so this one belongs to the question about the files,
    // which is asked only after a Yes to the first.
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
    // A question with no queued answer stands for Enter pressed on its default button. In the
    // second round just the first question gets a Yes, so the one about the files falls to its
    // default.
    if (yesFirst) prompter_.queueAnswer(Answer::Yes);
    s->deleteButton->click();
    ASSERT_EQ(prompter_.prompts().size(), yesFirst ? 2u : 1u);
    // With Yes and No as the buttons, the second is No, so a careless Enter on either question
    // deletes nothing.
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
  // Acme is made the current company before the menu opens, so that deleting it leaves the
  // recorded path pointing to a folder that is gone.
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

  // Clears the two delete questions, so that what is checked below was said by Exit alone.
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
  // A bare folder with no files and no register row. Opening the screen must list it, or choose
  // would not find it.
  fs::create_directories(dir_.path() / "Empty Co");
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  choose(s->companyList, "Empty Co");
  // One Yes is enough because there are no files to ask about. Had a second question come up, it
  // would have fallen to its default, No, and the folder would have stayed.
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.path() / "Empty Co"));
  EXPECT_EQ(registerNames(), std::vector<std::string>{"Sample Farm"});
}

TEST_F(NewSetTest, ExitWithAnExistingCurrentCompanyChangesNothing) {
  makeCompany("Acme");
  setLastPath(std::string("acme"));  // the folder, letter case aside
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->exitButton->click();
  processDeletes();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // The path keeps its own spelling: acme is accepted as the folder Acme and is not rewritten to
  // match it.
  EXPECT_EQ(lastPath(), "acme");
  EXPECT_FALSE(Screens::isLoaded<NewSet>());
  ASSERT_NE(Screens::find<QvMenu>(), nullptr);
  EXPECT_TRUE(Screens::find<QvMenu>()->isVisible());
}

TEST_F(NewSetTest, ExitWithNoCompanyRecordedMakesTheSampleFarmCurrent) {
  // With no path recorded at all, Exit must act as it does when the current company was deleted:
  // the same message, and the Sample Farm made current.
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
  // Stops here if nothing was said, since the next line reads the first message.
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
    // Gone Farm has a row but no folder, so the row must be removed when the screen loads, details
    // and all.
    db->execute("Insert Into Company (Company, City) Values (?, ?)", {"Gone Farm", "Lost"});
    db->execute("Insert Into Company (Company, City) Values (?, ?)", {"ACME", "Kept"});
  }
  std::ofstream(dir_.path() / "notes.txt") << "x";

  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  // The list shows the folders as they are spelled on disk, in name order. The folder starting
  // with a dot and the plain file are left out.
  EXPECT_EQ(lines(s->companyList),
            (QStringList{"Acme", "Copied In", "O'Neil Farm", "Sample Farm"}));
  // Rows that were there come first, and those added for folders follow. ACME keeps its spelling
  // and its City, because it is matched to the folder Acme with letter case aside and is not
  // replaced by a new row.
  EXPECT_EQ(registerNames(),
            (std::vector<std::string>{"Sample Farm", "ACME", "Copied In", "O'Neil Farm"}));
  EXPECT_EQ(registerField("ACME", "City").toString(), "Kept");
  // A row added for a folder holds null details, where a company saved on the screen has one blank
  // in an empty field.
  EXPECT_TRUE(registerField("Copied In", "City").isNull());
  EXPECT_TRUE(registerField("O'Neil Farm", "Taxpayer").isNull());

  choose(s->companyList, "O'Neil Farm");
  EXPECT_EQ(s->boxText("tCompany"), "O'Neil Farm");
  // The list line is spelled as the folder and the box as the row, so the lookup between them has
  // to ignore letter case too.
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
  // 15 characters typed and 14 kept: the final 8 is cut. Nothing was chosen in the list, so the
  // edit must go to the first row, which is already shown, and leave Acme's alone.
  s->setBoxText("tHomePhone", "(555) 123-45678");
  s->updateButton->click();
  EXPECT_EQ(registerField("Sample Farm", "HomePhone").toString(), "(555) 123-4567");
  EXPECT_TRUE(registerField("Acme", "HomePhone").isNull());
  EXPECT_EQ(lastPath(), "Sample Farm");
}

TEST_F(NewSetTest, AFolderNameTooLongForTheRegisterIsListedWithoutARow) {
  // 40 characters against the register's 30. A name cut to fit would no longer be the folder's
  // name, so the folder is listed, gets no row, and the user is told nothing.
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
  // click() does not move the focus, so the name box has not been left. The cut from 32 to 30 must
  // therefore be made by the save itself, and the folder, the last path and the register row must
  // get the same cut name.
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
  // The screen is loaded but not shown, so loading alone must bring the list and the register in
  // step with a folder that holds no company.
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
  // The help text separates its lines with carriage returns, which the label must show as line
  // feeds. The text is copied first because replace changes the string it is called on.
  EXPECT_EQ(s->helpLabel->text(), QString(NewSet::helpText()).replace('\r', '\n'));
  s->okButton->click();
  EXPECT_FALSE(s->helpFrame->isVisible());
  EXPECT_TRUE(s->helpButton->isVisible());
}

// Names that look the same are one name: blanks at the ends go, a run of blanks inside is one
// blank, and the name so tidied is compared with the companies there, letter case and blanks
// aside. A name is cut to the register's 30 characters between whole characters only.
TEST_F(NewSetTest, NamesAreTidiedComparedAsTheyLookAndCutBetweenWholeCharacters) {
  makeCompany("Old  Farm");  // made outside, or by an older version, with two blanks
  const QString smile = QString::fromUtf16(u"\U0001F600");
  // Two code points that show as one character. The cut must keep both or drop both, though the
  // limit itself counts code points.
  const QString flag = QString::fromUtf16(u"\U0001F1FA\U0001F1F8");  // two code points
  const QString family = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");  // five
  // A letter and a mark with no composed form of their own: two code points.
  const QString accented = QStringLiteral("q") + QChar(0x0301);
  const QString exists = QStringLiteral("Directory Already Exists\rCompany Can Not Be Created");
  // The limit counts code points after tidying. "A" and 30 smiles are 31, so one smile goes. 28
  // letters and the flag are 30 and fit; with 29 letters they are 31 and the whole flag goes. 25
  // letters and the family of five fit, while 26 lose all of it. 29 letters, a blank and "ij" are
  // cut to 30, and the blank now at the end is dropped as well, leaving 29.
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
  // The cases run in order on one screen and the companies made stay, so a later name can be
  // refused because of an earlier one. Moving the two Café lines apart or swapping them would
  // change what they test.
  expectNamesTaken(s, cases);
}

// The box shows the name as it is kept once it is left.
TEST_F(NewSetTest, TheNameBoxShowsTheTidiedNameWhenLeft) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  ASSERT_EQ(QApplication::focusWidget(), s->companyBox);
  s->companyBox->setText(QStringLiteral("  North   Forty "));
  // Tab leaves the box without a save, so the tidied name seen next comes from leaving the box and
  // not from Update.
  QTest::keyClick(s->companyBox, Qt::Key_Tab);
  EXPECT_EQ(s->companyBox->text(), "North Forty");
}

// A character that shows nothing makes no second company: it is dropped as the name is tidied,
// so the name reads as it is kept and is compared as it reads.
TEST_F(NewSetTest, CharactersThatShowNothingMakeNoSecondCompany) {
  makeCompany(QString::fromUtf16(u"Old\u200B Farm").toStdString());  // made outside
  const QString exists = QStringLiteral("Directory Already Exists\rCompany Can Not Be Created");
  // "Old Farm" is not the spelling of the existing folder, which has a hidden character in it. The
  // two match only once both are tidied, so the longer message names the company that is in the
  // way.
  const QString sameAsOld = QString::fromUtf16(
      u"There is a Company named \"Old\u200B Farm\" already.  Names that differ only in "
      u"capitals, blanks or characters that show nothing look the same in every list.\r"
      u"Company Can Not Be Created");
  // Hidden characters must go before the blanks are tidied. In the case of a zero-width space and
  // then a blank, trimming first would stop at the hidden character and leave the blank at the
  // front. A name made of hidden characters alone ends up empty and is refused as such.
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
