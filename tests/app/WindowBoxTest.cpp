#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "app/QvAcct/ProgramScreens.h"
#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/TrialBalance.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Form;
using qv::forms::Screens;
using qv::shell::QvMenu;
using qv::test::processDeletes;

// Every screen of the program, closed by its window box, leads back where its Exit does and
// never ends the program. The screens are found through the program's own list of routes, so
// a screen that joins the menu is covered as soon as it is registered.
class ProgramWindowBoxTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    dir_.copyFromProgram("QvBudget.MDB");
    qv::app::registerProgramScreens();
  }
  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  static std::vector<Form*> shownScreens() {
    std::vector<Form*> shown;
    for (Form* form : Screens::loaded())
      if (form->isVisible() && !dynamic_cast<QvMenu*>(form)) shown.push_back(form);
    return shown;
  }
  static bool menuShown() {
    const QvMenu* menu = Screens::find<QvMenu>();
    return menu && menu->isVisible();
  }
  // Closes every shown screen by its window box, answering each question by its default.
  void closeShownScreens() {
    for (int round = 0; round < 5; ++round) {
      const std::vector<Form*> shown = shownScreens();
      if (shown.empty()) return;
      for (Form* form : shown) {
        if (!form->isVisible()) continue;
        const std::string name = form->metaObject()->className();
        SCOPED_TRACE(name);
        try {
          form->close();
        } catch (const qv::forms::ProgramEnded&) {
          ADD_FAILURE() << name << " ended the program";
        }
        processDeletes();
        EXPECT_FALSE(ended()) << name;
        EXPECT_FALSE(shownScreens().empty() && !menuShown()) << name << " left no window shown";
      }
    }
  }
};

TEST_F(ProgramWindowBoxTest, EveryMenuScreenClosedByItsWindowBoxIsBackAtTheMenu) {
  int opened = 0;
  for (const QvMenu::Button& spec : QvMenu::buttons()) {
    SCOPED_TRACE(spec.name);
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    QPushButton* button = menu.button(QString::fromLatin1(spec.name));
    if (!button || !button->isEnabled()) continue;
    try {
      button->click();
    } catch (const qv::forms::ProgramEnded&) {
      ADD_FAILURE() << "opening ended the program: "
                    << messages().join(QLatin1Char('|')).toStdString();
      continue;
    }
    processDeletes();
    if (shownScreens().empty()) continue;
    ++opened;
    closeShownScreens();
    EXPECT_FALSE(ended());
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(shownScreens().empty());
  }
  // The set-up, everyday, report and version screens at least.
  EXPECT_GE(opened, 15);
}

TEST_F(ProgramWindowBoxTest, ScreensOpenedFromOtherScreensGoBackToThem) {
  struct Route {
    const char* name;
    std::function<void()> open;
    std::function<bool()> backWhereItCameFrom;
  };
  const auto transactionsShown = [] {
    auto* t = Screens::find<qv::ledger::Transactions>();
    return t && t->isVisible();
  };
  const Route routes[] = {
      {"TrialBalance",
       [] {
         auto& reports = Screens::get<qv::reports::ReportForm>();
         reports.showForm();
         reports.reportOptions[15]->click();
       },
       [] {
         auto* reports = Screens::find<qv::reports::ReportForm>();
         return reports && reports->isVisible();
       }},
      {"DBandCR",
       [] {
         Screens::get<qv::ledger::Transactions>().showForm();
         Screens::get<qv::ledger::Transactions>().tabStrip->setTab(5);
       },
       transactionsShown},
      {"BankDeposits",
       [] {
         Screens::get<qv::ledger::Transactions>().showForm();
         Screens::get<qv::ledger::Transactions>().tabStrip->setTab(4);
       },
       transactionsShown},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    route.open();
    processDeletes();
    Form* screen = nullptr;
    for (Form* form : shownScreens())
      if (std::string(form->metaObject()->className()).ends_with(route.name)) screen = form;
    ASSERT_NE(screen, nullptr);
    screen->close();
    processDeletes();
    EXPECT_FALSE(ended());
    EXPECT_TRUE(route.backWhereItCameFrom());
    closeShownScreens();
    EXPECT_TRUE(menuShown() || !shownScreens().empty());
  }
}

// Closing the reconciliation while a statement is being cleared asks first: No keeps the
// clicked marks on the screen, Yes goes back to the menu; the marks saved before stay in the
// books either way.
TEST_F(ProgramWindowBoxTest, TheReconciliationsQuestionKeepsTheProgramAndTheSavedMarks) {
  auto books = open("Sample Farm/CompanyDefault.MDB");
  const auto savedMarks = [&] {
    auto rs = books->openRecordset(
        "Select Count(*), Sum(Adjustment) from Details where Reconciled = True");
    return std::to_string(rs->field(0).toDouble()) + "/" + std::to_string(rs->field(1).toDouble());
  };
  const std::string before = savedMarks();
  QvMenu& menu = Screens::get<QvMenu>();
  menu.showForm();
  menu.button(QStringLiteral("Command11"))->click();
  processDeletes();
  auto* rec = Screens::find<qv::ledger::Reconciliation>();
  ASSERT_NE(rec, nullptr);
  rec->newStatementButton->click();
  rec->accountCombo->setText(QStringLiteral("Checking"));
  rec->statementDateBox->setText(QStringLiteral("123126"));
  rec->Text1_LostFocus();
  rec->clearButton->click();
  ASSERT_GT(rec->unclearedGrid->Rows(), 1);
  rec->unclearedGrid->setCell(1, 0);
  const QString listed = rec->unclearedGrid->TextMatrix(1, 0);
  rec->Grid1_Click();
  const QString clicked = rec->unclearedGrid->TextMatrix(1, 0);
  ASSERT_NE(clicked, listed);

  prompter_.clear();
  prompter_.queueAnswer(qv::forms::Answer::No);
  rec->close();
  processDeletes();
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_FALSE(ended());
  ASSERT_EQ(Screens::find<qv::ledger::Reconciliation>(), rec);
  EXPECT_TRUE(rec->isVisible());
  EXPECT_EQ(rec->unclearedGrid->TextMatrix(1, 0), clicked);

  prompter_.queueAnswer(qv::forms::Answer::Yes);
  rec->close();
  processDeletes();
  EXPECT_FALSE(ended());
  EXPECT_EQ(Screens::find<qv::ledger::Reconciliation>(), nullptr);
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(savedMarks(), before);
}

}  // namespace
