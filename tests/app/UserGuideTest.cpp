#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <set>
#include <string>
#include <vector>

#include "app/QvAcct/ProgramScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Screens;
using qv::payroll::QvPayrollMenu;
using qv::shell::QvMenu;

// The guide as a reader sees it: tags gone, entities read, blanks collapsed.
QString guideHtml() {
  QFile file(QStringLiteral(QV_PROGRAM_DIR "/UserGuide.html"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString plainText(QString html) {
  html.remove(QRegularExpression(QStringLiteral("<style.*</style>"),
                                 QRegularExpression::DotMatchesEverythingOption));
  html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
  html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  return html.simplified();
}

// A caption as the reader sees it: the access-key marks gone ("&&" is a plain "&").
QString shownCaption(const QString& caption) {
  QString shown;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

struct MenuButton {
  QString caption;
  bool enabled;
};

// Every button (and check box) of a menu as built, with its caption as shown.
template <class Menu>
std::vector<MenuButton> buttonsOf(const Menu& menu) {
  std::vector<MenuButton> found;
  for (const QAbstractButton* button : menu.template findChildren<QAbstractButton*>())
    found.push_back({shownCaption(button->text()), button->isEnabled()});
  return found;
}

// The sentences that call something greyed out or unusable.
QStringList greyedOutSentences(const QString& text) {
  static const QRegularExpression marker(
      QStringLiteral("gr[ae]yed|disabled|turned off|cannot be used|not available|unavailable"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  for (const QString& sentence : text.split(QRegularExpression(QStringLiteral("[.!?:;]\\s"))))
    if (sentence.contains(marker)) found << sentence;
  return found;
}

class UserGuideTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    for (const char* name :
         {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB", "H2EmployeePayReport.MDB",
          "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB"})
      dir_.copyFromProgram(name);
    setLastPath(std::string("Sample Farm"));
    qv::app::registerProgramScreens();
    html_ = guideHtml();
    text_ = plainText(html_);
  }
  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  // Each caption appears in the guide, and no sentence that calls something greyed out names
  // a button the menu enables.
  void expectDescribed(const std::vector<MenuButton>& buttons) {
    const QStringList greyed = greyedOutSentences(text_);
    for (const MenuButton& button : buttons) {
      SCOPED_TRACE(button.caption.toStdString());
      EXPECT_TRUE(text_.contains(button.caption)) << "the guide does not name the button";
      if (!button.enabled) continue;
      for (const QString& sentence : greyed)
        EXPECT_FALSE(sentence.contains(button.caption))
            << "the guide calls an enabled button unusable: " << sentence.toStdString();
    }
  }
  QString html_;
  QString text_;
};

TEST_F(UserGuideTest, NamesEveryMainMenuButtonAndNoEnabledOneAsGreyedOut) {
  ASSERT_FALSE(text_.isEmpty());
  QvMenu& menu = Screens::get<QvMenu>();
  menu.showForm();
  const std::vector<MenuButton> buttons = buttonsOf(menu);
  // The 23 screen buttons and Exit, every one of them usable on books that are up to date.
  ASSERT_EQ(buttons.size(), QvMenu::buttons().size() + 1);
  for (const MenuButton& button : buttons)
    EXPECT_TRUE(button.enabled) << button.caption.toStdString();
  expectDescribed(buttons);
  for (const QString& frame : QvMenu::frameCaptions())
    EXPECT_TRUE(text_.contains(frame)) << frame.toStdString();
}

TEST_F(UserGuideTest, NamesEveryPayrollMenuButtonAndNoEnabledOneAsGreyedOut) {
  ASSERT_FALSE(text_.isEmpty());
  Screens::get<QvMenu>().showForm();
  Screens::get<QvMenu>().button(QStringLiteral("Command18"))->click();
  qv::test::processDeletes();
  QvPayrollMenu* payroll = Screens::find<QvPayrollMenu>();
  ASSERT_NE(payroll, nullptr) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(payroll->isVisible());
  const std::vector<MenuButton> buttons = buttonsOf(*payroll);
  // The 16 screen buttons, Accounting System, Exit and the H-2A box.
  ASSERT_EQ(buttons.size(), QvPayrollMenu::buttons().size() + 3);
  expectDescribed(buttons);
  for (const QString& frame : QvPayrollMenu::frameCaptions())
    EXPECT_TRUE(text_.contains(frame)) << frame.toStdString();
}

// The guide reads on its own: every entry of its contents leads to a section of the page.
TEST_F(UserGuideTest, EveryLinkOfTheContentsLeadsToASection) {
  std::set<QString> ids;
  for (const auto& m : QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html_))
    ids.insert(m.captured(1));
  int links = 0;
  for (const auto& m :
       QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html_)) {
    ++links;
    EXPECT_TRUE(ids.count(m.captured(1))) << m.captured(1).toStdString();
  }
  EXPECT_GT(links, 60);
  // A section for each screen of QvBackup.
  for (const char* id : {"backup-restore", "company-copy", "repair-compact"})
    EXPECT_TRUE(ids.count(QString::fromLatin1(id))) << id;
}

// The lock-down's usable buttons are the ones the guide lists.
TEST_F(UserGuideTest, TheGuideNamesTheButtonsUsableInLockDown) {
  for (const QvMenu::Button& spec : QvMenu::buttons()) {
    if (!spec.usableInLockDown) continue;
    const QString caption = shownCaption(QString::fromLatin1(spec.caption));
    EXPECT_TRUE(text_.contains(QStringLiteral("only four buttons can be used")));
    const int at = text_.indexOf(QStringLiteral("only four buttons can be used"));
    EXPECT_NE(text_.mid(at, 200).indexOf(caption), -1) << caption.toStdString();
  }
}

}  // namespace
