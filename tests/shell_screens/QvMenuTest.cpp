#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/db/DbError.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Form.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/ProgramState.h"
#include "shell/screens/HelpForm.h"
#include "shell/screens/QvMenu.h"
#include "shell_screens/MenuAtStart.h"
#include "support/FullDisk.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::MousePointer;
using qv::forms::ProgramEnded;
using qv::forms::Screens;
using qv::shell::HelpForm;
using qv::shell::QvMenu;

const QString CR = QStringLiteral("\r");

// What the user sees of the menu while a screen loads.
struct Seen {
  bool menuVisible = false;
  bool labelVisible = false;
  QString labelText;
  MousePointer pointer = MousePointer::Default;
  int reportMode = -1;
};

// Stands in for a screen the menu opens: records what the user would see while it loads.
class StandInScreen : public qv::forms::Form {
 public:
  static inline Seen seen;
  static inline int loads = 0;
  static inline std::function<void()> onLoad;

 protected:
  void load() override {
    ++loads;
    if (QvMenu* menu = Screens::find<QvMenu>()) {
      seen.menuVisible = menu->isVisible();
      seen.labelVisible = menu->waitLabel->isVisible();
      seen.labelText = menu->waitLabel->text();
    }
    seen.pointer = qv::forms::mousePointer();
    seen.reportMode = qv::shell::state().ReportMode;
    if (onLoad) onLoad();
  }
};

bool openStandIn() { return Screens::get<StandInScreen>().showForm(); }

// The way every screen returns: show the menu, unload itself.
void standInExit() {
  Screens::get<QvMenu>().showForm();
  Screens::unload<StandInScreen>();
}

using qv::test::processDeletes;

class QvMenuTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    StandInScreen::seen = {};
    StandInScreen::loads = 0;
    StandInScreen::onLoad = nullptr;
  }

  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    StandInScreen::onLoad = nullptr;
    qv::forms::setMousePointer(MousePointer::Default);
    ShellProgramFolder::TearDown();
  }

  static QvMenu* showMenu() { return qv::test::menuAsStarted(); }

  static void giveEveryButtonAStandIn() {
    for (const QvMenu::Button& b : QvMenu::buttons()) QvMenu::replaceOpener(b.name, openStandIn);
  }

  static std::set<QString> enabledButtons(const QvMenu& menu) {
    return qv::test::enabledButtons(menu);
  }
};

TEST_F(QvMenuTest, OpensMaximisedForTheCurrentCompanyWithTheVersionTexts) {
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->windowTitle(), "Menu for Sample Farm");
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(menu->versionFrame->title(), "Version 2007.25.01");
  EXPECT_EQ(menu->exitButton->text(), "E&xit Version 2007.25.01");
  EXPECT_FALSE(menu->waitLabel->isVisible());
  EXPECT_EQ(menu->waitLabel->text(), "Loading Please Wait");
  EXPECT_FALSE(menu->supportLabel->text().trimmed().isEmpty());
  EXPECT_FALSE(menu->supportContactLabel->text().trimmed().isEmpty());
  EXPECT_EQ(qv::forms::mousePointer(), MousePointer::Arrow);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

TEST_F(QvMenuTest, TheCaptionNamesTheCompanyRecordedAtLoad) {
  makeCompany("Other Farm");
  setLastPath(std::string("Other Farm"));
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->windowTitle(), "Menu for Other Farm");
}

struct ButtonCase {
  const char* name;
  const char* caption;
  const char* frame;
};

// The 24 buttons, frame by frame, top to bottom.
const ButtonCase kButtons[] = {
    {"Command4", "&1 New Set", "Use Me to Create a New Set of Books"},
    {"Command2", "&2 Add Accounts", "Use Me to Create a New Set of Books"},
    {"Command1", "&3 Acct Visibility", "Use Me to Create a New Set of Books"},
    {"Command3", "&4 Enterprises", "Use Me to Create a New Set of Books"},
    {"Command7", "&5 Beg Balances", "Use Me to Create a New Set of Books"},
    {"Command14", "&6 Printer Setup", "Use Me to Create a New Set of Books"},
    {"Command5", "&7 Transactions", "Use Me for Everyday Entries"},
    {"Command8", "&8 Change Company", "Use Me for Everyday Entries"},
    {"Command18", "&Payroll System", "Use Me for Everyday Entries"},
    {"Command23", "S&imple Invoicing", "Use Me for Everyday Entries"},
    {"Command24", "Bud&geting", "Use Me for Everyday Entries"},
    {"Command10", "&Help", "Use Me for Everyday Entries"},
    {"Command9", "&9 Financial Reports", "Use Me to Generate Reports"},
    {"Command13", "&A Transaction Reports", "Use Me to Generate Reports"},
    {"Command11", "&B Reconciliation", "Use Me to Generate Reports"},
    {"Command12", "&C Check Register", "Use Me to Generate Reports"},
    {"Command20", "&D Cashflow", "Use Me to Generate Reports"},
    {"Command15", "&Reports - 1099 Series", "Use Me to Generate Reports"},
    {"Command17", "&E Check DB and CR", "Version 2007.25.01"},
    {"Command21", "&Setup Business Year", "Version 2007.25.01"},
    {"Command16", "&Verify Database", "Version 2007.25.01"},
    {"Command22", "C&onvert To Market Value", "Version 2007.25.01"},
    {"Command19", "&Update Databases", "Version 2007.25.01"},
    {"Command6", "E&xit Version 2007.25.01", "Version 2007.25.01"},
};

TEST_F(QvMenuTest, HasTheTwentyFourButtonsInTheirFrames) {
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->findChildren<QPushButton*>().size(), 24);
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.name);
    auto* button = menu->findChild<QPushButton*>(c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), c.caption);
    auto* frame = qobject_cast<QGroupBox*>(button->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), c.frame);
  }
  std::set<QString> frames;
  for (QGroupBox* f : menu->findChildren<QGroupBox*>()) frames.insert(f->title());
  EXPECT_EQ(frames, (std::set<QString>{"Use Me to Create a New Set of Books",
                                       "Use Me for Everyday Entries", "Messages", "Support",
                                       "Use Me to Generate Reports", "Version 2007.25.01"}));
  EXPECT_EQ(qobject_cast<QGroupBox*>(menu->waitLabel->parentWidget())->title(), "Messages");
  EXPECT_EQ(qobject_cast<QGroupBox*>(menu->supportLabel->parentWidget())->title(), "Support");
}

TEST_F(QvMenuTest, OnlyButtonsWhoseScreensExistAreEnabled) {
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(enabledButtons(*menu), (std::set<QString>{"Command10", "Command6"}));

  // A disabled button does nothing when pressed.
  menu->findChild<QPushButton*>("Command5")->click();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->waitLabel->isVisible());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

// Exit, the update, simple invoicing and the budgets (which keep their own database) stay.
TEST_F(QvMenuTest, OutOfDateDataLocksTheMenuDownToFourButtons) {
  setLastPath(std::string("Sample Farm"), std::string("1.02.00"));
  giveEveryButtonAStandIn();
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(enabledButtons(*menu),
            (std::set<QString>{"Command6", "Command19", "Command23", "Command24"}));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], "Your database is not up to date for this version of the software." +
                               CR + "You must choose Update from the Menu before you run" + CR +
                               "transactions or reports.  It is in the lower right  " + CR +
                               "hand corner above Exit.");
  EXPECT_FALSE(ended());
}

TEST_F(QvMenuTest, LockDownLeavesOnlyExitWhileTheOtherFourScreensAreMissing) {
  setLastPath(std::string("Sample Farm"), std::string(" "));
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(enabledButtons(*menu), (std::set<QString>{"Command6"}));
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(QvMenuTest, AFullDiskAtStartUpLeavesOnlyExitAndSaysWhy) {
  open("Sample Farm/CompanyDefault.MDB")->execute("Insert Into Entities (Entity) Values (' ')");
  giveEveryButtonAStandIn();
  QvMenu* menu = nullptr;
  {
    qv::test::FullDisk full;
    menu = showMenu();
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(ended());
  EXPECT_EQ(enabledButtons(*menu), (std::set<QString>{"Command6"}));
  // The books' write met it: the disk is named by the company's folder, with what was kept.
  const QString folder = qv::files::ProgramFolder::companyPath("Sample Farm");
  ASSERT_EQ(messages(),
            QStringList{qv::shell::MenuStartUp::diskFullMessage("Sample Farm", folder)});
  EXPECT_TRUE(messages()[0].startsWith("The disk that holds the company's files (" +
                                       QDir::cleanPath(folder) + ") is full: "))
      << messages()[0].toStdString();
  EXPECT_TRUE(
      messages()[0].contains("the program cannot open the books of Sample Farm until "
                             "there is room on it.  Nothing was changed."));
}

TEST_F(QvMenuTest, UpToDateDataGivesEveryButtonWithAScreen) {
  giveEveryButtonAStandIn();
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(enabledButtons(*menu).size(), 24u);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QvMenuTest, HelpHidesTheMenuAndExitBringsItBackWithoutTheStartUp) {
  makeCompany("Other Farm");
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);

  menu->findChild<QPushButton*>("Command10")->click();
  HelpForm* help = Screens::find<HelpForm>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(Screens::find<QvMenu>(), menu);  // hidden, still loaded
  EXPECT_FALSE(menu->waitLabel->isVisible());

  // A start-up would now read the other company.
  setLastPath(std::string("Other Farm"));
  help->findChild<QPushButton*>("cExit")->click();
  processDeletes();
  EXPECT_EQ(Screens::find<HelpForm>(), nullptr);
  EXPECT_EQ(Screens::find<QvMenu>(), menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->windowTitle(), "Menu for Sample Farm");
  EXPECT_FALSE(menu->waitLabel->isVisible());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QvMenuTest, AnUnloadedMenuRunsTheStartUpAgainWhenShown) {
  makeCompany("Other Farm");
  ASSERT_NE(showMenu(), nullptr);
  Screens::unload<QvMenu>();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());

  setLastPath(std::string("Other Farm"));
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->windowTitle(), "Menu for Other Farm");
}

TEST_F(QvMenuTest, AScreenOpenedByAnUnloadButtonHandsTheNewCompanyBack) {
  makeCompany("Other Farm");
  QvMenu::replaceOpener("Command8", openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);

  menu->findChild<QPushButton*>("Command8")->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  ASSERT_TRUE(Screens::isLoaded<StandInScreen>());

  // The screen records another company and returns.
  setLastPath(std::string("Other Farm"));
  standInExit();
  processDeletes();
  QvMenu* again = Screens::find<QvMenu>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->windowTitle(), "Menu for Other Farm");
  EXPECT_FALSE(Screens::isLoaded<StandInScreen>());
}

// What the user sees while each button's screen loads, and what becomes of the menu.
struct ClickCase {
  const char* name;
  bool hourglass;   // arrow-with-hourglass pointer while the screen loads
  bool labelShown;  // wait label visible while the screen loads
  const char* labelText;
  bool unloads;     // the menu unloads (otherwise it hides)
  bool labelAfter;  // a hidden menu keeps its wait label visible
  int reportMode;   // -1: ReportMode untouched
};

const ClickCase kClicks[] = {
    {"Command4", true, true, "Loading Please Wait", true, false, -1},
    {"Command2", true, true, "Loading Please Wait", false, false, -1},
    {"Command1", true, true, "Loading Please Wait", false, false, -1},
    {"Command3", true, true, "Loading Please Wait", false, false, -1},
    {"Command7", true, true, "Loading Please Wait", false, false, -1},
    {"Command14", true, true, "Loading Please Wait", true, false, -1},
    {"Command5", true, true, "Loading Please Wait", true, false, -1},
    {"Command8", true, true, "Loading Please Wait", true, false, -1},
    {"Command9", true, true, "Sorting Data for Reports", false, false, 0},
    {"Command13", true, true, "Sorting Data for Reports", false, false, 1},
    {"Command11", false, false, "Loading Please Wait", false, false, -1},
    {"Command12", false, false, "Loading Please Wait", false, false, -1},
    {"Command20", true, true, "Loading Please Wait", false, false, -1},
    {"Command17", true, false, "Loading Please Wait", true, false, -1},
    {"Command10", false, false, "Loading Please Wait", false, false, -1},
    {"Command15", true, true, "Loading Please Wait", true, false, -1},
    {"Command16", false, false, "Loading Please Wait", false, false, -1},
    {"Command18", true, true, "Loading Please Wait", true, false, -1},
    {"Command19", true, true, "Loading Please Wait", true, false, -1},
    {"Command21", true, true, "Loading Please Wait", false, true, -1},
    {"Command22", true, true, "Loading Please Wait", true, false, -1},
    {"Command23", true, true, "Loading Please Wait", true, false, -1},
    {"Command24", true, true, "Loading Please Wait", true, false, -1},
};

class QvMenuClickTest : public QvMenuTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(QvMenuClickTest, ShowsTheScreenThenHidesOrUnloadsTheMenu) {
  const ClickCase& c = GetParam();
  QvMenu::replaceOpener(c.name, openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  qv::shell::state().ReportMode = 7;

  menu->findChild<QPushButton*>(c.name)->click();
  EXPECT_EQ(StandInScreen::loads, 1);
  const Seen& seen = StandInScreen::seen;
  EXPECT_TRUE(seen.menuVisible);
  EXPECT_EQ(seen.labelVisible, c.labelShown);
  EXPECT_EQ(seen.labelText, c.labelText);
  EXPECT_EQ(seen.pointer, c.hourglass ? MousePointer::ArrowHourglass : MousePointer::Arrow);
  EXPECT_EQ(seen.reportMode, c.reportMode < 0 ? 7 : c.reportMode);

  ASSERT_TRUE(Screens::isLoaded<StandInScreen>());
  EXPECT_TRUE(Screens::find<StandInScreen>()->isVisible());
  if (c.unloads) {
    EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  } else {
    ASSERT_EQ(Screens::find<QvMenu>(), menu);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(!menu->waitLabel->isHidden(), c.labelAfter);
    EXPECT_EQ(menu->waitLabel->text(), "Loading Please Wait");
  }
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

INSTANTIATE_TEST_SUITE_P(EveryScreenButton, QvMenuClickTest, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QvMenuTest, FinancialThenTransactionReportsOpenWithReportModeZeroThenOne) {
  QvMenu::replaceOpener("Command9", openStandIn);
  QvMenu::replaceOpener("Command13", openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);

  menu->findChild<QPushButton*>("Command9")->click();
  EXPECT_EQ(StandInScreen::seen.reportMode, 0);
  EXPECT_EQ(StandInScreen::seen.labelText, "Sorting Data for Reports");
  standInExit();
  processDeletes();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->waitLabel->isVisible());
  EXPECT_EQ(menu->waitLabel->text(), "Loading Please Wait");

  menu->findChild<QPushButton*>("Command13")->click();
  EXPECT_EQ(StandInScreen::seen.reportMode, 1);
  EXPECT_EQ(StandInScreen::loads, 2);
}

TEST_F(QvMenuTest, AFailingTransactionsScreenEndsTheProgramWithTheMenuError) {
  QvMenu::replaceOpener("Command5",
                        []() -> bool { throw qv::db::DbError(3044, "'x' is not a valid path."); });
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_THROW(menu->findChild<QPushButton*>("Command5")->click(), ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(messages(), QStringList{"Menu Error Number  3044 Has Occurred.  The program Will "
                                    "Terminate"});
}

TEST_F(QvMenuTest, A1099ScreenThatUnloadsWhileLoadingStillUnloadsTheMenu) {
  StandInScreen::onLoad = [] { Screens::unload<StandInScreen>(); };
  QvMenu::replaceOpener("Command15", openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  menu->findChild<QPushButton*>("Command15")->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

TEST_F(QvMenuTest, Another1099FailureEndsTheClickQuietlyWithTheMenuShown) {
  QvMenu::replaceOpener("Command15",
                        []() -> bool { throw qv::db::DbError(3024, "Could not find file."); });
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  menu->findChild<QPushButton*>("Command15")->click();
  EXPECT_EQ(Screens::find<QvMenu>(), menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->waitLabel->isVisible());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

TEST_F(QvMenuTest, AFailureOfAnUntrappedScreenEndsWithTheStandardReport) {
  QvMenu::replaceOpener("Command2", []() -> bool {
    throw qv::db::DbError(3265, "Item not found in this collection.");
  });
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_THROW(menu->findChild<QPushButton*>("Command2")->click(), ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(messages(),
            QStringList{"Run-time error '3265':" + CR + CR + "Item not found in this collection."});
}

TEST_F(QvMenuTest, AnUntrappedScreenThatUnloadsWhileLoadingLeavesTheMenuAsItWas) {
  StandInScreen::onLoad = [] { Screens::unload<StandInScreen>(); };
  QvMenu::replaceOpener("Command9", openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  menu->findChild<QPushButton*>("Command9")->click();
  processDeletes();
  EXPECT_EQ(Screens::find<QvMenu>(), menu);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->waitLabel->isVisible());
  EXPECT_EQ(menu->waitLabel->text(), "Loading Please Wait");
  EXPECT_EQ(qv::forms::mousePointer(), MousePointer::Arrow);
  EXPECT_FALSE(ended());
}

TEST_F(QvMenuTest, ExitEndsTheProgram) {
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_THROW(menu->exitButton->click(), ProgramEnded);
  EXPECT_EQ(end_->calls(), 1);
  EXPECT_EQ(end_->lastExitCode(), 0);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QvMenuTest, ExitEndsTheProgramWhileAHiddenScreenIsLoaded) {
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  Screens::get<StandInScreen>();  // loaded, never shown
  EXPECT_THROW(menu->exitButton->click(), ProgramEnded);
  EXPECT_EQ(end_->calls(), 1);
}

TEST_F(QvMenuTest, AScreenThatEndsTheProgramWhileLoadingIsNotReportedAsAMenuError) {
  StandInScreen::onLoad = [] {
    qv::forms::msgBox("You will have to set up a company before\ryou can enter any transactions");
    qv::forms::endProgram();
  };
  QvMenu::replaceOpener("Command5", openStandIn);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_THROW(menu->findChild<QPushButton*>("Command5")->click(), ProgramEnded);
  EXPECT_EQ(end_->calls(), 1);
  EXPECT_EQ(messages(), QStringList{"You will have to set up a company before\ryou can enter any "
                                    "transactions"});
}

TEST_F(QvMenuTest, TheFirstStartOfAnInstallationOpensOnTheSampleCompany) {
  for (const char* name : {"QvLast.MDB", "QvDefault.MDB", "PrinterLines.MDB",
                           "Sample Farm/CompanyDefault.MDB", "Sample Farm/CompanyDefault2.MDB"})
    std::filesystem::remove(file(name));
  install(Layout::FirstRun);
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->windowTitle(), "Menu for Sample Farm");
  EXPECT_TRUE(exists("QvLast.MDB"));
  EXPECT_TRUE(exists("Sample Farm/CompanyDefault.MDB"));
  EXPECT_FALSE(exists("1QvLast.MDB"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QvMenuTest, ExitEndsTheProgramInLockDown) {
  setLastPath(std::string("Sample Farm"), std::string("1.01.09"));
  QvMenu* menu = showMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_THROW(menu->exitButton->click(), ProgramEnded);
  EXPECT_EQ(end_->calls(), 1);
}

TEST_F(QvMenuTest, DataNewerThanTheProgramEndsBeforeTheMenuShows) {
  setLastPath(std::string("Sample Farm"), std::string("1.02.02"));
  EXPECT_EQ(showMenu(), nullptr);
  EXPECT_TRUE(ended());
  EXPECT_FALSE(Screens::isLoaded<QvMenu>());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("The version of the software is not up to date."));
}

}  // namespace
