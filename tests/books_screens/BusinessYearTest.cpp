#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "books/screens/BooksScreens.h"
#include "books/screens/BusinessYear.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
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
  EXPECT_EQ(screen.Label5->text(), "07, 01, 2024");
  EXPECT_EQ(screen.Label1->text(), "06, 30, 2025");
  EXPECT_EQ(screen.Text1->text(), "");
  EXPECT_TRUE(screen.Label7->isHidden());
  EXPECT_EQ(screen.Label7->text(), "Not a Valid Date");
  EXPECT_EQ(screen.Label6->text(), "Enter First Day of Business Year as 6 digits ------->");
  EXPECT_EQ(screen.Command1->text(), "E&xit and Save");
  EXPECT_EQ(screen.Label4->text(), BusinessYear::explanationText());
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
      QTest::keyClick(screen.Text1, typed.at(n).toLatin1());
      EXPECT_EQ(screen.Label5->text(), " ");
      EXPECT_EQ(screen.Label1->text(), " ");
      EXPECT_TRUE(shown(screen.Label7));
    }
    EXPECT_TRUE(messages().isEmpty());
    QTest::keyClick(screen.Text1, typed.at(5).toLatin1());
    EXPECT_EQ(screen.Label5->text(), c.first);
    EXPECT_EQ(screen.Label1->text(), c.last);
    EXPECT_EQ(shown(screen.Label7), c.invalid);
    EXPECT_EQ(messages(), c.invalid ? QStringList{"You entered an invalid date."} : QStringList{});
    Screens::unload<BusinessYear>();
    Screens::reset();
  }
  EXPECT_EQ(storedYear(), "2001-01-01 to 2001-12-31");
}

TEST_F(BusinessYearTest, ASeventhCharacterKeepsTheAcceptedDay) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.Text1, "0701247");
  EXPECT_EQ(screen.Label5->text(), "07, 01, 2024");
  EXPECT_EQ(screen.Label1->text(), "06, 30, 2025");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BusinessYearTest, ExitAndSaveStoresBothDaysAndReturnsToTheMenu) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.Text1, "022924");
  screen.Command1->click();
  EXPECT_EQ(storedYear(), "2024-02-29 to 2025-02-27");
  EXPECT_FALSE(Screens::isLoaded<BusinessYear>());
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(ended());

  // Opened again, it reads the stored year.
  auto& again = Screens::get<BusinessYear>();
  EXPECT_EQ(again.Label5->text(), "02, 29, 2024");
  EXPECT_EQ(again.Label1->text(), "02, 27, 2025");
}

TEST_F(BusinessYearTest, ExitWithoutTypingWritesTheStoredDaysBack) {
  storeYear("2023-10-01", "2024-09-30");
  Screens::get<BusinessYear>().Command1->click();
  EXPECT_EQ(storedYear(), "2023-10-01 to 2024-09-30");
  EXPECT_TRUE(menuShown());
}

TEST_F(BusinessYearTest, ExitAfterAnInvalidEntryAsksAndWritesNothing) {
  auto& screen = Screens::get<BusinessYear>();
  QTest::keyClicks(screen.Text1, "023024");
  prompter_.clear();
  prompter_.queueAnswer(qv::forms::Answer::No);
  screen.Command1->click();
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.last().text,
            "You do not have a valid starting date.\rDo you want me to Exit without saving the "
            "changes?");
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(prompter_.last().icon, qv::forms::Icon::Critical);
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(Screens::isLoaded<BusinessYear>());
  EXPECT_EQ(screen.Label5->text(), " ");
  EXPECT_EQ(screen.Label1->text(), " ");

  prompter_.queueAnswer(qv::forms::Answer::Yes);
  screen.Command1->click();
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
  EXPECT_TRUE(menu.Label1->isHidden());  // the screen took the wait label down

  Screens::find<BusinessYear>()->Command1->click();
  EXPECT_TRUE(menu.isVisible());
}

}  // namespace
}  // namespace qv::test
