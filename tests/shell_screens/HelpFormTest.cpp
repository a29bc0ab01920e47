#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QUrl>
#include <filesystem>

#include "platform/forms/Screens.h"
#include "shell/screens/HelpForm.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Screens;
using qv::shell::HelpForm;
using qv::shell::QvMenu;

// Takes the place of the desktop's viewer for file addresses.
class ViewerStandIn : public QObject {
  Q_OBJECT

 public:
  // Kept in order of arrival with duplicates, so a test can count how often the guide was opened.
  QList<QUrl> opened;

 public slots:
  // Qt finds this slot by the name passed to setUrlHandler, so it must stay a slot taking a single
  // QUrl.
  void open(const QUrl& url) { opened << url; }
};

using qv::test::processDeletes;

// The URL handler is registered for the whole process, so SetUp and TearDown have to stay a pair.
class HelpFormTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    // AMissingGuideIsReported removes this file again to reach the other outcome of the guide
    // button.
    dir_.copyFromProgram("UserGuide.html");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer_, "open");
  }

  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Loaded windows would carry over into the next test; they go before the base fixture undoes
    // its own set-up.
    Screens::reset();
    ShellProgramFolder::TearDown();
  }

  // Opens the window from the menu, as the user does.
  HelpForm* openFromMenu() {
    QvMenu& menu = Screens::get<QvMenu>();
    menu.showForm();
    menu.findChild<QPushButton*>("Command10")->click();
    // A click that loaded no help window shows up as nullptr, which the callers check before they
    // go on.
    return Screens::find<HelpForm>();
  }

  // Label2 holds title and body in one text, with a blank line between them.
  static QString label2(const HelpForm& help) { return help.findChild<QLabel*>("Label2")->text(); }

  ViewerStandIn viewer_;
};

TEST_F(HelpFormTest, OpensMaximisedOnTheNewSetTopic) {
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "Help");
  // The window state is a set of flags, so one flag is tested with & and not by equality.
  EXPECT_TRUE(help->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(help->findChild<QLabel*>("Label1")->text(),
            "The most important part of any accounting system is its account number system.  In "
            "this system, the account number is the combination of a Company, an Entity, an "
            "Account, an Enterprise, and a Group.\n\n");
  EXPECT_TRUE(
      label2(*help).startsWith("New Set\n\nThe first step in setting up is to add a new "
                               "company.  A Company is really a unique set of books, "
                               "and a seperate tax filing."));
  // isHidden asks about the label itself; isVisible would also be false because of a hidden
  // parent.
  EXPECT_TRUE(help->findChild<QLabel*>("Label3")->isHidden());
  EXPECT_EQ(help->findChild<QLabel*>("Label3")->text(), "Exiting");
  EXPECT_TRUE(messages().isEmpty());
}

struct TopicCase {
  // Serves twice: as the number in the button's object name, such as Command1(3), and as the
  // position of the page in topicTexts().
  int index;
  // Includes the & that marks the access key, because QPushButton::text() returns it too.
  const char* caption;
  const char* title;
  const char* bodyStart;
  const char* bodyEnd;
  // False for index 5 alone, whose page ends with two spaces and no line breaks.
  bool trailingBreak;
};

const TopicCase kTopics[] = {
    {0, "&New Set", "New Set", "The first step in setting up is to add a new company.",
     "The rest of the account structure must be added.", true},
    {1, "&Add Accounts", "Add Accounts", "The next step is Adding Accounts.",
     "All accounts that may be needed for this Entity are added to the set of books.", true},
    {2, "Account &Visibility", "Account Visibility",
     "When you add accounts, all possible accounts are added to the system.",
     "You are really controlling which accounts appear, disappear, or reappear in your lists.",
     true},
    {3, "&Enterprises", "Enterprises",
     "Enterprises are like little management units within your accounting system.",
     "They are not capital items like machinery.", true},
    {4, "&Groups", "Groups", "The last part of an account number is the group.",
     "Groups can be added as needed when entering beginning balances, or when adding "
     "transactions.",
     true},
    {5, "&Beginning Balances 1", "Beginning Balances",
     "Beginning Balances are the starting Asset and liability balances.",
     "It is suggested that items be listed seperately.  ", false},
    {6, "Beginning Balances &2", "Beginning Balances",
     "For example, if buy two wagons, list them as seperate items.",
     "If you use one unit in each entry, the system thinks there are 2 units.", true},
};

TEST_F(HelpFormTest, EachTopicButtonShowsItsPage) {
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  // Shown from the last to the first, so no page is left over from the one before.
  for (int k = static_cast<int>(std::size(kTopics)) - 1; k >= 0; --k) {
    const TopicCase& c = kTopics[k];
    SCOPED_TRACE(c.caption);
    auto* button = help->findChild<QPushButton*>(QStringLiteral("Command1(%1)").arg(c.index));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), c.caption);
    button->click();
    const QString page = label2(*help);
    EXPECT_TRUE(page.startsWith(QString(c.title) + "\n\n" + c.bodyStart)) << page.toStdString();
    EXPECT_TRUE(page.endsWith(QString(c.bodyEnd) + (c.trailingBreak ? "\n\n" : "")))
        << page.toStdString();
    // Covers the middle of the page, which the checks of its beginning and end leave unread.
    EXPECT_EQ(page, HelpForm::shownText(HelpForm::topicTexts()[c.index]));
  }
  // The stored texts break their lines with carriage returns.
  EXPECT_TRUE(HelpForm::topicTexts()[5].startsWith("Beginning Balances\r\rBeginning Balances"));
  EXPECT_TRUE(HelpForm::headerText().endsWith("a Group.\r\r"));
}

TEST_F(HelpFormTest, TheTwoBeginningBalancesPagesShareTheirTitle) {
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  help->findChild<QPushButton*>("Command1(5)")->click();
  // Taken before the second click, because both pages appear in the same label.
  const QString first = label2(*help);
  help->findChild<QPushButton*>("Command1(6)")->click();
  const QString second = label2(*help);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith("Beginning Balances\n\n"));
  EXPECT_TRUE(second.startsWith("Beginning Balances\n\n"));
}

TEST_F(HelpFormTest, TheGuideButtonOpensTheUsersGuideOfTheProgramFolder) {
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  auto* guide = help->findChild<QPushButton*>("Command2");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->text(), "&User's Guide");
  guide->click();
  guide->click();  // again: opened again
  const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(file("UserGuide.html")));
  ASSERT_EQ(viewer_.opened.size(), 2);
  EXPECT_EQ(viewer_.opened[0], expected);
  EXPECT_EQ(viewer_.opened[1], expected);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(HelpFormTest, AMissingGuideIsReported) {
  // Removed before the window opens, so the test holds whether the form looks for the guide on
  // loading or on the click.
  std::filesystem::remove(file("UserGuide.html"));
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  help->findChild<QPushButton*>("Command2")->click();
  EXPECT_TRUE(viewer_.opened.isEmpty());
  ASSERT_EQ(messages().size(), 1);
  // The path is expected with the platform's own separators, so on Windows it contains
  // backslashes.
  EXPECT_EQ(messages()[0],
            "The user's guide was not found.\r" +
                QDir::toNativeSeparators(QString::fromStdString(file("UserGuide.html"))));
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(ended());
}

TEST_F(HelpFormTest, ExitShowsTheMenuAsItWasAndUnloadsTheWindow) {
  HelpForm* help = openFromMenu();
  ASSERT_NE(help, nullptr);
  // Kept to compare addresses later: the menu must be the same object afterwards, not a new one.
  QvMenu* menu = Screens::find<QvMenu>();
  ASSERT_NE(menu, nullptr);
  // Leaves the first topic, so that the fresh start at the end can be told from a remembered page.
  help->findChild<QPushButton*>("Command1(3)")->click();

  help->findChild<QPushButton*>("cExit")->click();
  // The last reads through help: processDeletes carries out the pending deletion, and the pointer
  // must not be used after it.
  EXPECT_FALSE(help->findChild<QLabel*>("Label3")->isHidden());  // "Exiting" while it goes
  EXPECT_TRUE(help->findChild<QLabel*>("Label2")->isHidden());
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<HelpForm>());
  EXPECT_EQ(Screens::find<QvMenu>(), menu);
  EXPECT_TRUE(menu->isVisible());

  // Opened again, the window starts afresh on the New Set topic.
  HelpForm* again = openFromMenu();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(label2(*again).startsWith("New Set\n\n"));
}

}  // namespace

#include "HelpFormTest.moc"
