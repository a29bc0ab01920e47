#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "books/screens/BooksScreens.h"
#include "books/screens/BusinessYear.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {
namespace {

using qv::books::BusinessYear;
using qv::forms::Screens;

class BusinessYearTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    storeYear("2001-01-01", "2001-12-31");
  }
  void TearDown() override {
    Screens::reset();
    qv::shell::QvMenu::replaceOpener("Command21", {});
    ShellProgramFolder::TearDown();
  }

  void storeYear(const std::string& begin, const std::string& end) {
    open("Sample Farm/CompanyDefault2.MDB")
        ->execute("Update BusinessYear Set BeginDate = ?, EndDate = ?", {begin, end});
  }
  std::string storedYear() {
    auto rs = open("Sample Farm/CompanyDefault2.MDB")->openRecordset("BusinessYear");
    EXPECT_EQ(rs->RecordCount(), 1);
    return rs->field("BeginDate").toString() + " to " + rs->field("EndDate").toString();
  }
  static bool shown(const QWidget* w) { return !w->isHidden(); }
  bool menuShown() {
    auto* menu = Screens::find<qv::shell::QvMenu>();
    return menu && menu->isVisible();
  }
};

TEST_F(BusinessYearTest, LoadShowsTheStoredYear) {
  storeYear("2024-07-01", "2025-06-30");
  auto& screen = Screens::get<BusinessYear>();
  EXPECT_EQ(screen.windowTitle(), "Sample Farm - Business Year Setup");
  EXPECT_EQ(screen.firstDayLabel->text(), "07, 01, 2024");
  EXPECT_EQ(screen.lastDayLabel->text(), "06, 30, 2025");
  EXPECT_EQ(screen.firstDayBox->text(), "");
  EXPECT_TRUE(screen.invalidDateLabel->isHidden());
  EXPECT_EQ(screen.invalidDateLabel->text(), "Not a Valid Date");
  EXPECT_EQ(screen.promptLabel->text(), "Enter First Day of Business Year as 6 digits ------->");
  EXPECT_EQ(screen.saveAndExitButton->text(), "E&xit and Save");
  EXPECT_EQ(screen.explanationLabel->text(), BusinessYear::explanationText());
  EXPECT_TRUE(messages().isEmpty());
}

struct Typed {
  const char* typed;
  const char* first;  // " " when blank
  const char* last;
  bool invalid;  // "You entered an invalid date." and "Not a Valid Date"
};

TEST_F(BusinessYearTest, SixDigitsGiveTheFirstAndLastDay) {
  const Typed cases[] = {
      {"010124", "01, 01, 2024", "12, 31, 2024", false},
      {"070124", "07, 01, 2024", "06, 30, 2025", false},
      {"013124", "01, 31, 2024", "01, 30, 2025", false},
      {"022924", "02, 29, 2024", "02, 27, 2025", false},
      {"023024", " ", " ", true},
      {"1/1/24", " ", " ", true},  // separators are not six digits
      {"133124", " ", " ", true},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.typed);
    prompter_.clear();
    auto& screen = Screens::get<BusinessYear>();
    const QString typed = QString::fromLatin1(c.typed);
    for (int n = 0; n < 5; ++n) {
      QTest::keyClick(screen.firstDayBox, typed.at(n).toLatin1());
      EXPECT_EQ(screen.firstDayLabel->text(), " ");
      EXPECT_EQ(screen.lastDayLabel->text(), " ");
      EXPECT_TRUE(shown(screen.invalidDateLabel));
    }
    EXPECT_TRUE(messages().isEmpty());
    QTest::keyClick(screen.firstDayBox, typed.at(5).toLatin1());
    EXPECT_EQ(screen.firstDayLabel->text(), c.first);
    EXPECT_EQ(screen.lastDayLabel->text(), c.last);
    EXPECT_EQ(shown(screen.invalidDateLabel), c.invalid);
    EXPECT_EQ(messages(), c.invalid ? QStringList{"You entered an invalid date."} : QStringList{});
    Screens::unload<BusinessYear>();
    Screens::reset();
  }
  EXPECT_EQ(storedYear(), "2001-01-01 to 2001-12-31");
}

TEST_F(BusinessYearTest, ASeventhCharacterKeepsTheAcceptedDay) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.firstDayBox, "0701247");
  EXPECT_EQ(screen.firstDayLabel->text(), "07, 01, 2024");
  EXPECT_EQ(screen.lastDayLabel->text(), "06, 30, 2025");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BusinessYearTest, ExitAndSaveStoresBothDaysAndReturnsToTheMenu) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.firstDayBox, "022924");
  screen.saveAndExitButton->click();
  EXPECT_EQ(storedYear(), "2024-02-29 to 2025-02-27");
  EXPECT_FALSE(Screens::isLoaded<BusinessYear>());
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(ended());

  // Opened again, it reads the stored year.
  auto& again = Screens::get<BusinessYear>();
  EXPECT_EQ(again.firstDayLabel->text(), "02, 29, 2024");
  EXPECT_EQ(again.lastDayLabel->text(), "02, 27, 2025");
}

// The same by the keys: the first day typed where the screen opens, Exit and Save by its key.
TEST_F(BusinessYearTest, TheYearSetByTheKeys) {
  auto& screen = Screens::get<BusinessYear>();
  ASSERT_TRUE(qv::test::activate(&screen));
  ASSERT_TRUE(qv::test::tabTo(screen.firstDayBox));
  qv::test::typeKeys("010126");
  qv::test::pressKey(Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(storedYear(), "2026-01-01 to 2026-12-31");
  EXPECT_FALSE(Screens::isLoaded<BusinessYear>());
}

TEST_F(BusinessYearTest, ExitWithoutTypingWritesTheStoredDaysBack) {
  storeYear("2023-10-01", "2024-09-30");
  Screens::get<BusinessYear>().saveAndExitButton->click();
  EXPECT_EQ(storedYear(), "2023-10-01 to 2024-09-30");
  EXPECT_TRUE(menuShown());
}

TEST_F(BusinessYearTest, ExitAfterAnInvalidEntryAsksAndWritesNothing) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.firstDayBox, "023024");
  prompter_.clear();
  prompter_.queueAnswer(qv::forms::Answer::No);
  screen.saveAndExitButton->click();
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.last().text,
            "You do not have a valid starting date.\rDo you want me to Exit without saving the "
            "changes?");
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(prompter_.last().icon, qv::forms::Icon::Critical);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(Screens::isLoaded<BusinessYear>());
  EXPECT_EQ(screen.firstDayLabel->text(), " ");
  EXPECT_EQ(screen.lastDayLabel->text(), " ");

  prompter_.queueAnswer(qv::forms::Answer::Yes);
  screen.saveAndExitButton->click();
  EXPECT_FALSE(Screens::isLoaded<BusinessYear>());
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(storedYear(), "2001-01-01 to 2001-12-31");
}

TEST_F(BusinessYearTest, WithoutACompanyTheProgramEnds) {
  setLastPath(std::nullopt);
  EXPECT_THROW(Screens::get<BusinessYear>(), qv::forms::ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(
      messages(),
      QStringList{"You will have to set up a company before\ryou can enter any transactions"});
}

TEST_F(BusinessYearTest, TheMenuButtonOpensTheScreenAndHidesItself) {
  qv::books::registerBooksScreens();
  auto& menu = Screens::get<qv::shell::QvMenu>();
  ASSERT_TRUE(menu.button("Command21")->isEnabled());
  EXPECT_EQ(menu.button("Command21")->text(), "&Setup Business Year");
  menu.button("Command21")->click();
  ASSERT_TRUE(Screens::isLoaded<BusinessYear>());
  EXPECT_TRUE(Screens::find<BusinessYear>()->isVisible());
  EXPECT_TRUE(Screens::isLoaded<qv::shell::QvMenu>());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(menu.waitLabel->isHidden());  // the screen took the wait label down

  Screens::find<BusinessYear>()->saveAndExitButton->click();
  EXPECT_TRUE(menu.isVisible());
}

}  // namespace
}  // namespace qv::test
