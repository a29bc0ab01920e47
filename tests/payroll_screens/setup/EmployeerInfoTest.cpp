// The employer information screen as a user meets it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/EmployeerInfo.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::EmployeerInfo;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

// Each test starts with the screen opened from the payroll setup menu and active, so keys and
// focus work as they do for a user. What was saved is checked in the EmployerInfo table, not on
// the screen.
class EmployeerInfoTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    openSetupMenu();
    screen = pressPayrollMenu<EmployeerInfo>("Command7");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shownActive(screen));
  }
  std::string stored(const char* field) {
    auto rs = open("Sample Farm/CompanyPayroll.MDB")->openRecordset("Select * from EmployerInfo");
    return rs->EOF() ? "<none>" : rs->field(field).toString();
  }
  // Sends key events one by one, where setText would put the text in whole and bypass what a box
  // does with keys.
  void type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  EmployeerInfo* screen = nullptr;
};

TEST_F(EmployeerInfoTest, OpensOnTheEmployerPageWithTheStateLists) {
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("Employeer Information for Sample Farm"));
  EXPECT_EQ(screen->pages->Tab(), EmployeerInfo::EmployerPage);
  EXPECT_EQ(screen->stateBoxes[0]->List(0), QStringLiteral("  "));
  EXPECT_EQ(screen->stateBoxes[3]->ListCount(), 52);
  // Row 23 is the Michigan entry; the later tests choose it by this number.
  EXPECT_EQ(screen->stateBoxes[0]->List(23), QStringLiteral("MI - MICHIGAN"));
  EXPECT_EQ(screen->agentEinBox->text(), QStringLiteral(" "));
  // No agent type chosen: the employer EIN is asked for too.
  EXPECT_FALSE(screen->employerEinBox->isHidden());
  EXPECT_EQ(screen->pinBox->echoMode(), QLineEdit::Password);
}

TEST_F(EmployeerInfoTest, FillUpdateAndCancelAsAUserDoes) {
  // Row 0 is the list's empty entry, not the absence of a choice: it hides the employer's EIN box
  // and relabels the remaining one.
  screen->agentTypeBox->setListIndex(0);
  EXPECT_TRUE(screen->employerEinBox->isHidden());
  EXPECT_EQ(screen->agentEinLabel->text(), QStringLiteral("Employer EIN"));
  screen->agentEinBox->setText(QStringLiteral("381234567"));
  type(screen->nameBoxes[0], QStringLiteral("sample farm"));
  // The box keeps 22 characters, so the typed text ends after the O of "of".
  type(screen->cityBoxes[0], QStringLiteral("lansing, the capital of the state"));
  // Selecting first makes the typed characters replace what the box holds. The letter and the
  // blank are then dropped, and 48a9 01 becomes 48901.
  screen->zipBoxes[0]->selectAll();
  type(screen->zipBoxes[0], QStringLiteral("48a9 01"));
  screen->deliveryBoxes[0]->setFocus();  // leaving the boxes runs their rules
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("SAMPLE FARM"));
  EXPECT_EQ(screen->cityBoxes[0]->text(), QStringLiteral("LANSING, THE CAPITAL O"));
  EXPECT_EQ(screen->zipBoxes[0]->text(), QStringLiteral("48901"));
  screen->stateBoxes[0]->setListIndex(23);
  screen->stateBoxes[3]->setListIndex(23);
  screen->employmentCodeBox->setListIndex(0);
  screen->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty());
  EXPECT_EQ(stored("Name"), "SAMPLE FARM");
  EXPECT_EQ(stored("State"), "MI");
  // Boxes left empty are stored as one blank, and the submitter EIN nobody entered becomes nine
  // zeros.
  EXPECT_EQ(stored("Address3"), " ");
  EXPECT_EQ(stored("PIN"), " ");
  EXPECT_EQ(screen->submitterEinBox->text(), QStringLiteral("000000000"));
  // Update cuts the state to its two-letter code in the box as well as in the record.
  EXPECT_EQ(screen->stateBoxes[0]->Text(), QStringLiteral("MI"));
  // Cancel shows the stored record again.
  screen->nameBoxes[0]->setText(QStringLiteral("OTHER"));
  screen->cancelButton->click();
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("SAMPLE FARM"));
}

TEST_F(EmployeerInfoTest, ARefusedPinShowsTheSubmitterPage) {
  screen->agentTypeBox->setListIndex(0);
  screen->agentEinBox->setText(QStringLiteral("381234567"));
  // Five characters where 17 are needed. The agent type and EIN are filled in above so that the
  // PIN is what Update refuses.
  screen->pinBox->setText(QStringLiteral("12345"));
  screen->updateButton->click();
  EXPECT_EQ(prompter_.texts(),
            QStringList({QStringLiteral("The Submitter PIN must be 17 Characters Long")}));
  // The screen opens on the employer page, so Update has to turn to the submitter page before the
  // PIN box can take the focus.
  EXPECT_EQ(screen->pages->Tab(), EmployeerInfo::SubmitterPage);
  EXPECT_TRUE(screen->pinBox->hasFocus());
  EXPECT_EQ(stored("PIN"), "<none>");
}

// After a refused Update the boxes show what the steps before the refusal made of them: the
// city cut to its width, the state as its two-letter code, the submitter EIN of nobody.
TEST_F(EmployeerInfoTest, ARefusedUpdateShowsWhatTheEarlierStepsMadeOfTheBoxes) {
  screen->agentTypeBox->setListIndex(0);
  screen->agentEinBox->setText(QStringLiteral("381234567"));
  screen->cityBoxes[0]->setText(QString(30, u'C'));
  screen->stateBoxes[0]->setListIndex(23);
  // Checked before the click, so the two-letter code afterwards is known to come from Update.
  ASSERT_EQ(screen->stateBoxes[0]->Text(), QStringLiteral("MI - MICHIGAN"));
  screen->submitterEinBox->setText(QStringLiteral(" "));
  screen->pinBox->setText(QStringLiteral("12345"));
  screen->updateButton->click();
  ASSERT_EQ(prompter_.texts(),
            QStringList({QStringLiteral("The Submitter PIN must be 17 Characters Long")}));
  EXPECT_EQ(screen->cityBoxes[0]->text(), QString(22, u'C'));
  EXPECT_EQ(screen->stateBoxes[0]->Text(), QStringLiteral("MI"));
  EXPECT_EQ(screen->submitterEinBox->text(), QStringLiteral("000000000"));
  // The refused box keeps its text for the user to correct, and no record is written although
  // other boxes were already changed.
  EXPECT_EQ(screen->pinBox->text(), QStringLiteral("12345"));
  EXPECT_EQ(stored("Name"), "<none>");
}

TEST_F(EmployeerInfoTest, KeyRingsAndFillButtons) {
  screen->stateEinBox->setFocus();
  QTest::keyClick(screen->stateEinBox, Qt::Key_Return);
  EXPECT_TRUE(screen->agentTypeBox->hasFocus());
  QTest::keyClick(screen->agentTypeBox, Qt::Key_Up);
  EXPECT_TRUE(screen->stateEinBox->hasFocus());
  screen->nameBoxes[0]->setText(QStringLiteral("SAMPLE FARM"));
  screen->stateBoxes[0]->setListIndex(23);
  screen->pages->setTab(EmployeerInfo::SubmitterPage);
  EXPECT_TRUE(screen->submitterEinBox->hasFocus());
  // The button copies the employer's name and state to the boxes of index 1. The state is still
  // the full entry, because no Update has shortened it.
  screen->fillButtons[1]->click();
  EXPECT_EQ(screen->nameBoxes[1]->text(), QStringLiteral("SAMPLE FARM"));
  EXPECT_EQ(screen->stateBoxes[1]->Text(), QStringLiteral("MI - MICHIGAN"));
  screen->zipExtensionBoxes[1]->setFocus();
  QTest::keyClick(screen->zipExtensionBoxes[1], Qt::Key_Return);
  EXPECT_TRUE(screen->submitterEinBox->hasFocus());
}

TEST_F(EmployeerInfoTest, ExitAsksBeforeDroppingWhatWasTyped) {
  screen->nameBoxes[0]->setText(QStringLiteral("NEW NAME"));
  screen->exitButton->click();  // No, the default, keeps the screen
  // Deletions wait for the event loop, so they are run before isLoaded is asked; otherwise a
  // closed screen could still count as loaded.
  processDeletes();
  EXPECT_TRUE(Screens::isLoaded<EmployeerInfo>());
  // The answer must be queued before the click that asks. After this exit the screen pointer is
  // not used again.
  prompter_.queueAnswer(Answer::Yes);
  screen->exitButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<EmployeerInfo>());
  EXPECT_TRUE(Screens::isLoaded<QvPayrollMenu>());
  EXPECT_EQ(stored("Name"), "<none>");
}

// The agent type as the guide tells it, by the keys: with nothing chosen both EINs are asked
// for; the list's first, empty entry (F4, Enter) is doing one's own payroll, and then the one
// box under it is the employer's EIN.
TEST_F(EmployeerInfoTest, OwnPayrollIsTheAgentTypesEmptyEntryChosenByTheKeys) {
  using qv::test::pressKey;
  ASSERT_TRUE(qv::test::activate(screen));
  // Index -1, nothing chosen, and index 0, the empty entry, both name no agent type but ask for
  // different EINs.
  ASSERT_EQ(screen->agentTypeBox->ListIndex(), -1);
  EXPECT_EQ(screen->agentEinLabel->text(), QStringLiteral("Agent EIN"));
  screen->agentEinBox->setText(QStringLiteral("381234567"));
  screen->updateButton->click();
  EXPECT_EQ(messages().last(), QStringLiteral("You must have a 9 digit EIN."));
  // The agent EIN alone is not enough here; focus goes to the employer EIN box, which the test
  // left alone.
  EXPECT_TRUE(screen->employerEinBox->hasFocus());
  EXPECT_EQ(stored("EINAgent"), "<none>");

  screen->agentTypeBox->setFocus();
  pressKey(Qt::Key_F4);
  // The list opens in its own popup window; Enter sent before it is up would go to the closed box
  // instead.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  pressKey(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([this] { return screen->agentTypeBox->ListIndex() == 0; }));
  EXPECT_TRUE(screen->employerEinBox->isHidden());
  EXPECT_EQ(screen->agentEinLabel->text(), QStringLiteral("Employer EIN"));
  // The earlier refusal is still among the messages, so the count is compared rather than an empty
  // list expected.
  const auto before = messages().size();
  screen->updateButton->click();
  EXPECT_EQ(messages().size(), before) << messages().join(u'|').toStdString();
  EXPECT_EQ(stored("AgentType"), " ");
  EXPECT_EQ(stored("EINAgent"), "381234567");
}

// Alt+Down opens the agent type list as F4 does, by the keys alone from the page's last box;
// in the open list Down moves and Enter takes, and the plain arrows still go along the ring.
TEST_F(EmployeerInfoTest, AltDownOpensTheAgentTypeListAsF4Does) {
  ASSERT_TRUE(qv::test::activate(screen));
  screen->stateEinBox->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(screen->stateEinBox, Qt::Key_Return);
  ASSERT_TRUE(screen->agentTypeBox->hasFocus());
  QTest::keyClick(screen->agentTypeBox, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
      << "Alt+Down did not open the list; the focus is on "
      << QApplication::focusWidget()->objectName().toStdString();
  // The focus widget is looked up again for each key, since opening or closing the list can move
  // the focus.
  for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(screen->agentTypeBox->Text(), QStringLiteral("2 - Common Pay Master"));
  EXPECT_TRUE(screen->agentTypeBox->hasFocus());
  EXPECT_FALSE(screen->employerEinBox->isHidden());
  QTest::keyClick(screen->agentTypeBox, Qt::Key_Down);
  EXPECT_TRUE(screen->agentEinBox->hasFocus());
  EXPECT_EQ(screen->agentTypeBox->Text(), QStringLiteral("2 - Common Pay Master"));
}

}  // namespace
