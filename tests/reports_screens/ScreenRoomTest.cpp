// The report screens on displays of 1600 x 1200 and 1280 x 1024: the budget's grids show
// their labels and accounts whole, the trial balance window its whole title, and the report
// options and the cash-flow buttons stay where they are when a banner or a button appears.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/screens/CFlow.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/ProgramState.h"
#include "support/qt/LayoutCheck.h"

namespace qv::test::reports_room {
namespace {

using qv::forms::Screens;

// Gives the screens something to show: 500 received and 80 paid in 2024, on the two accounts of
// the base fixture. Each test then repeats its steps for each display size.
class ReportsScreenRoomTest : public ReportsScreensFixture {
 protected:
  void SetUp() override {
    // The base has to go first, since post() needs the open books and the copy needs the program
    // folder.
    ReportsScreensFixture::SetUp();
    qv::reports::registerReportsScreens();
    dir_.copyFromProgram("QvBudget.MDB");
    post("Receipts", "2024-04-03", " ", "Test Sales", 500);
    post("Purchases", "2024-05-03", " ", "Test Seed", 80);
  }
  static void closeScreens() {
    // Run at the end of each pass, so that the next display size starts with new windows and a
    // fresh program state instead of windows laid out for the size before.
    Screens::reset();
    qv::shell::resetState();
  }
};

TEST_F(ReportsScreenRoomTest, TheBudgetGridsShowTheirLabelsAndTheAccountWhole) {
  for (const DisplaySize& display : kDisplays) {
    // Set before the window is opened, so that the window is laid out for this size from the
    // start, and in force until the pass has closed its screens.
    ScopedDisplay on(display.width, display.height);
    auto& budget = openOnDisplay<qv::reports::QvBudget>();
    budget.generalButton->click();
    settle();
    ASSERT_TRUE(budget.budgetFrame->isVisible());
    keepPicture(budget, "Budget general", display);
    // An empty cell could not be cut off, so the next check would pass without proving anything.
    // This makes sure there is a text to judge.
    EXPECT_FALSE(budget.keyGrid->TextMatrix(1, 2).trimmed().isEmpty());
    EXPECT_EQ(cutTextsIn(budget, {QStringLiteral("Grid1"), QStringLiteral("Grid2"),
                                  QStringLiteral("Grid3"), QStringLiteral("Grid4")}),
              "")
        << displayName(display);
    closeScreens();
  }
}

TEST_F(ReportsScreenRoomTest, TheTrialBalanceWindowShowsItsWholeTitle) {
  for (const DisplaySize& display : kDisplays) {
    ScopedDisplay on(display.width, display.height);
    // The form is opened directly here and not from the menu, so the mode is set by hand. It is
    // set within the loop because closeScreens resets the state after each pass.
    qv::shell::state().ReportMode = 0;
    auto& reports = openOnDisplay<qv::reports::ReportForm>();
    reports.reportOptions[15]->click();
    auto* trial = Screens::find<qv::reports::TrialBalance>();
    ASSERT_NE(trial, nullptr);
    settle();
    keepPicture(*trial, "Trial balance", display);
    // The width needed is worked out from the title the window really has, so the check does not
    // depend on a fixed number of pixels.
    EXPECT_GE(trial->width(), qv::forms::widthForTitle(trial->windowTitle()))
        << trial->windowTitle().toStdString() << " at " << displayName(display);
    closeScreens();
  }
}

TEST_F(ReportsScreenRoomTest, OptionsAndButtonsStayWhenABannerOrAButtonAppears) {
  // One situation to try: open gives the window, watched picks the widgets whose places count, and
  // change makes something appear. The last two get a plain QWidget and cast it back to the type
  // their own open created, so the functions of one case belong together.
  struct Case {
    const char* what;
    std::function<QWidget&()> open;
    std::function<std::vector<const QWidget*>(QWidget&)> watched;
    std::function<void(QWidget&)> change;
  };
  const std::vector<Case> cases = {
      {"the report options while a report is created",
       [] {
         qv::shell::state().ReportMode = 0;
         // A lambda without a stated return type would drop the reference and try to copy the
         // form, which a QWidget does not allow. The wrapper keeps the reference and converts to
         // QWidget&.
         return std::ref<QWidget>(openOnDisplay<qv::reports::ReportForm>());
       },
       [](QWidget& w) {
         auto& f = static_cast<qv::reports::ReportForm&>(w);
         return std::vector<const QWidget*>{f.reportOptions[2], f.reportOptions[10],
                                            f.reportOptions[17]};
       },
       [](QWidget& w) {
         // The banners are shown directly, so no report has to be created to see their effect on
         // the layout.
         for (const char* banner : {"Label5", "Label7"})
           w.findChild<QLabel*>(QString::fromLatin1(banner))->show();
       }},
      {"the cash-flow buttons once Reports is offered",
       [] { return std::ref<QWidget>(openOnDisplay<qv::reports::CFlow>()); },
       [](QWidget& w) {
         auto& c = static_cast<qv::reports::CFlow&>(w);
         return std::vector<const QWidget*>{c.calculateButton, c.exitButtons[0]};
       },
       [](QWidget& w) {
         auto& c = static_cast<qv::reports::CFlow&>(w);
         c.monthCombo->setText(QStringLiteral("4"));
         c.calculateButton->click();
         // If the button had not appeared, nothing could have pushed the others aside and the
         // comparison would mean nothing.
         EXPECT_FALSE(c.reportsButton->isHidden());
       }},
  };
  for (const DisplaySize& display : kDisplays) {
    for (const Case& c : cases) {
      ScopedDisplay on(display.width, display.height);
      QWidget& window = c.open();
      settle();
      // The change is handed over as a function, so that it can be run between the two looks at
      // the widgets' places. An empty answer means that none has moved.
      EXPECT_EQ(movedBy(window, c.watched(window), [&] { c.change(window); }), "")
          << c.what << " at " << displayName(display);
      keepPicture(window, c.what, display);
      closeScreens();
    }
  }
}

}  // namespace
}  // namespace qv::test::reports_room
