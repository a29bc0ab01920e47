#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramWindowsFolder.h"
#include "app/QvAcct/ProgramScreens.h"
#include "backup/screens/BackupLoader.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "books/screens/BusinessYear.h"
#include "books/screens/NewSet.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "ledger/TabPresentation.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/Transactions.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/print/Printers.h"
#include "reports/screens/CheckingAddresses.h"
#include "reports/screens/Report1099.h"
#include "reports/screens/ReportForm.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Form;
using qv::forms::Screens;
using qv::payroll::QvPayrollMenu;
using qv::shell::QvMenu;
using qv::test::processDeletes;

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

// The part of the guide under one heading: from the heading to the next heading of any level.
QString sectionHtml(const QString& html, const QString& id) {
  const int at = html.indexOf(QStringLiteral("id=\"") + id + QLatin1Char('"'));
  if (at < 0) return {};
  const int start = html.indexOf(QLatin1Char('>'), at) + 1;
  const int end = html.indexOf(QRegularExpression(QStringLiteral("<h[1-6][ >]")), start);
  return html.mid(start, end < 0 ? -1 : end - start);
}

// What the guide marks in a section as a button caption or as the caption of a box, list,
// choice, frame or tab: <span class="button">...</span>, <span class="field">...</span>.
QStringList marked(const QString& section, const char* kind) {
  QStringList found;
  const QRegularExpression span(QStringLiteral("<span class=\"") + QLatin1String(kind) +
                                QStringLiteral("\">(.*?)</span>"));
  for (const auto& m : span.globalMatch(section)) found << plainText(m.captured(1));
  return found;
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

// What a screen shows a user: the captions of its buttons, and those of its labels, frames,
// choices and tabs. A control the screen hides itself is not shown (a button kept hidden for
// the program's own use); one inside a panel that a mode of the screen brings up is.
struct ShownTexts {
  std::set<QString> buttons;
  std::set<QString> fields;
};

bool hiddenByItsScreen(const QWidget* w) {
  return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
}

void collectShown(const QWidget& form, ShownTexts& into) {
  for (const QWidget* w : form.findChildren<QWidget*>()) {
    if (hiddenByItsScreen(w)) continue;
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
      into.buttons.insert(shownCaption(b->text()).simplified());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
      into.fields.insert(shownCaption(b->text()).simplified());
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
      into.fields.insert(shownCaption(l->text()).simplified());
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
      into.fields.insert(shownCaption(g->title()).simplified());
    } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i)) into.fields.insert(shownCaption(t->tabText(i)).simplified());
    }
  }
}

bool isMenu(const Form* form) {
  return dynamic_cast<const QvMenu*>(form) || dynamic_cast<const QvPayrollMenu*>(form) ||
         dynamic_cast<const qv::invoicing::QvSimpleInvoiceMenu*>(form);
}

class UserGuideTest : public qv::test::ProgramWindowsFolder {
 protected:
  void SetUp() override {
    ProgramWindowsFolder::SetUp();
    html_ = guideHtml();
    text_ = plainText(html_);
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

  // The user's ways to a screen.
  static void fromMainMenu(const char* name) { click(mainMenu(), name); }
  static void fromPayrollMenu(const char* name) {
    fromMainMenu("Command18");
    QvPayrollMenu* payroll = Screens::find<QvPayrollMenu>();
    ASSERT_NE(payroll, nullptr);
    click(*payroll, name);
  }
  static void fromInvoiceMenu(const char* name) {
    fromMainMenu("Command23");
    auto* invoicing = Screens::find<qv::invoicing::QvSimpleInvoiceMenu>();
    ASSERT_NE(invoicing, nullptr);
    if (name) click(*invoicing, name);
  }
  static void transactionsTab(int tab) {
    fromMainMenu("Command5");
    auto* transactions = Screens::find<qv::ledger::Transactions>();
    ASSERT_NE(transactions, nullptr);
    if (tab >= 0) transactions->tabStrip->setTab(tab);
    processDeletes();
  }
  static void reportOption(int mode, int option) {
    fromMainMenu(mode == 0 ? "Command9" : "Command13");
    auto* reports = Screens::find<qv::reports::ReportForm>();
    ASSERT_NE(reports, nullptr);
    if (option > 0) reports->reportOptions[static_cast<std::size_t>(option)]->click();
    processDeletes();
  }
  template <class Screen>
  static Screen& shown() {
    Screen* screen = Screens::find<Screen>();
    EXPECT_NE(screen, nullptr);
    return *screen;
  }

 public:
  // For the ways to the screens, which open them outside the fixture's own code.
  using ShellProgramFolder::open;
  using ShellProgramFolder::prompter_;
  // Adds what the shown screens show now; menus only when asked for.
  void snapshot(bool menus = false) {
    for (const Form* form : Screens::loaded())
      if (form->isVisible() && (menus || !isMenu(form))) collectShown(*form, shown_);
  }

 protected:
  QString html_;
  QString text_;
  ShownTexts shown_;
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

// Each section of the guide about a screen names only buttons that screen shows, and only
// boxes, lists, choices, frames and tabs it has: the screen is opened as a user opens it, and
// brought into the states the section tells of.
TEST_F(UserGuideTest, EachScreensSectionNamesOnlyWhatTheScreenShows) {
  struct Section {
    const char* id;
    std::function<void(UserGuideTest&)> open;  // opens the screen, snapshots each state
  };
  using T = UserGuideTest;
  const auto menuScreen = [](const char* button) {
    return [button](T& t) {
      fromMainMenu(button);
      t.snapshot();
    };
  };
  const auto payrollScreen = [](const char* button) {
    return [button](T& t) {
      fromPayrollMenu(button);
      t.snapshot();
    };
  };
  const auto invoiceScreen = [](const char* button) {
    return [button](T& t) {
      fromInvoiceMenu(button);
      t.snapshot(button == nullptr);
    };
  };
  const auto tabScreen = [](int tab) {
    return [tab](T& t) {
      transactionsTab(tab);
      t.snapshot();
    };
  };
  const auto backupScreen = [](const char* button) {
    return [button](T& t) {
      qv::backup::startBackupUtility();
      processDeletes();
      if (button) {
        t.prompter_.queueAnswer(qv::forms::Answer::No);  // no backup first
        click(shown<qv::backup::CompanyCopy>(), button);
      }
      t.snapshot();
    };
  };
  const std::vector<Section> sections = {
      {"new-set", menuScreen("Command4")},
      {"add-accounts", menuScreen("Command2")},
      {"acct-visibility", menuScreen("Command1")},
      {"enterprises", menuScreen("Command3")},
      {"beg-balances", menuScreen("Command7")},
      {"printer-setup", menuScreen("Command14")},
      {"transactions",
       [](T& t) {
         transactionsTab(1);
         t.snapshot();
         click(shown<qv::ledger::Transactions>(), "RNotes");  // the note box and its Ok
         t.snapshot();
         click(shown<qv::ledger::Transactions>(), "cOk");
         // Charge It's account boxes, whose Tab order the section tells.
         shown<qv::ledger::Transactions>().tabStrip->setTab(3);
         t.snapshot();
       }},
      {"charge-paid",
       [](T& t) {
         transactionsTab(3);  // Charge It, with its Type of Liability
         t.snapshot();
       }},
      {"bank-deposits", tabScreen(4)},
      {"journal", tabScreen(5)},
      {"capital", tabScreen(8)},
      {"vendors-groups", tabScreen(11)},
      {"change-company", menuScreen("Command8")},
      {"budgeting", menuScreen("Command24")},
      {"help", menuScreen("Command10")},
      {"financial-reports",
       [](T& t) {
         reportOption(0, 0);
         t.snapshot();
       }},
      {"trial-balance",
       [](T& t) {
         reportOption(0, 15);
         t.snapshot();
       }},
      {"market-values",
       [](T& t) {
         reportOption(0, 20);
         t.snapshot();
       }},
      {"transaction-reports",
       [](T& t) {
         reportOption(1, 0);
         t.snapshot();
       }},
      {"reconciliation", menuScreen("Command11")},
      {"check-register", menuScreen("Command12")},
      {"cashflow",
       [](T& t) {
         fromMainMenu("Command20");
         t.snapshot();
         for (const Form* form : Screens::loaded())
           if (form->isVisible() && !isMenu(form))
             click(*const_cast<Form*>(form), "Command1");  // Calculate
         t.snapshot();
       }},
      {"reports-1099",
       [](T& t) {
         auto books = t.open("Sample Farm/CompanyDefault.MDB");
         const auto vendor = [&](const char* type, const char* address) {
           const std::string key = std::string("Twin Feed") + (type[0] == ' ' ? "" : "@") +
                                   (type[0] == ' ' ? "" : type);
           books->execute(
               "Insert Into VendorDescription (vIndex, VName, vType, VAddress1, VFederalID, "
               "Use1099) Values (?, 'Twin Feed', ?, ?, '38-1234567', True)",
               {key, type, address});
         };
         // A vendor on the 1099 list, chosen: its payment type and accounts show.
         vendor(" ", "1 Mill Road");
         fromMainMenu("Command15");
         t.snapshot();
         for (Form* form : Screens::loaded())
           if (auto* used = form->findChild<qv::forms::ListBox*>(QStringLiteral("List3")))
             if (form->isVisible() && used->count() > 0) used->setListIndex(0);
         t.snapshot();
         // Another vendor of the name at another address: the address screen comes first.
         Screens::reset();
         vendor("East", "2 Mill Road");
         fromMainMenu("Command15");
         t.snapshot();
         Screens::reset();
         Screens::get<qv::reports::Report1099>().showForm();
         t.snapshot();
       }},
      {"check-db-cr", menuScreen("Command17")},
      {"business-year", menuScreen("Command21")},
      {"verify-database", menuScreen("Command16")},
      {"convert-market", menuScreen("Command22")},
      {"update-databases", menuScreen("Command19")},
      {"starting",
       [](T& t) {
         mainMenu();
         t.snapshot(true);
       }},
      {"exit",
       [](T& t) {
         mainMenu();
         t.snapshot(true);
       }},
      {"setup-tax-tables", payrollScreen("Command4")},
      {"setup-labor-codes", payrollScreen("Command2")},
      {"setup-deductions", payrollScreen("Command1")},
      {"setup-employees", payrollScreen("Command3")},
      {"setup-employer-info", payrollScreen("Command7")},
      {"payroll-printer-setup", payrollScreen("Command14")},
      {"individual-check",
       [](T& t) {
         fromPayrollMenu("Command18");
         t.snapshot();
         for (const Form* form : Screens::loaded())
           if (form->isVisible() && !isMenu(form))
             click(*const_cast<Form*>(form), "cTSAdd");  // a new paycheck and its Cancel
         t.snapshot();
       }},
      {"enter-timesheets", payrollScreen("Command11")},
      {"process-timesheets", payrollScreen("Command12")},
      {"print-group-checks", payrollScreen("Command16")},
      {"payroll-reports", payrollScreen("Command9")},
      {"payroll-search",
       [](T& t) {
         fromPayrollMenu("Command5");
         t.snapshot();
         // Each search's button shows once its box holds what to look for.
         for (const char* box : {"Text1", "Text2"})
           for (const Form* form : Screens::loaded())
             if (auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(box)))
               if (form->isVisible()) {
                 edit->setFocus();
                 edit->setText(QStringLiteral("1001"));
                 t.snapshot();
               }
       }},
      {"import-export",
       [](T& t) {
         fromPayrollMenu("Command17");
         t.snapshot();
         // Finalize and Cancel stand beside the lines an Import staged.
         for (const Form* form : Screens::loaded())
           if (form->isVisible() && !isMenu(form))
             for (const char* name : {"Command3", "Command5"})
               if (auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name))) b->show();
         t.snapshot();
       }},
      {"tax-table-update", payrollScreen("Command13")},
      {"verify-ssn", payrollScreen("Command15")},
      {"accounting-system",
       [](T& t) {
         fromMainMenu("Command18");
         t.snapshot(true);
       }},
      {"payroll-exit",
       [](T& t) {
         fromMainMenu("Command18");
         t.snapshot(true);
       }},
      {"invoice-customers", invoiceScreen("Command3")},
      {"invoice-owner", invoiceScreen("Command4")},
      {"invoice-items", invoiceScreen("Command2")},
      {"invoice-tracking", invoiceScreen("Command5")},
      {"invoice-entry", invoiceScreen("Command18")},
      {"invoice-reports", invoiceScreen("Command9")},
      {"invoice-accounting", invoiceScreen(nullptr)},
      {"first-backup",
       [backupScreen](T& t) {
         backupScreen(nullptr)(t);
         Screens::reset();
         backupScreen("Command4")(t);
       }},
      {"company-copy", backupScreen(nullptr)},
      {"backup-restore", backupScreen("Command4")},
      {"repair-compact", backupScreen("Command5")},
  };
  // Every section that names a button or a caption is one of them; the opening words are not
  // about a screen.
  std::set<QString> checked;
  for (const Section& section : sections) checked.insert(QString::fromLatin1(section.id));
  for (const auto& m :
       QRegularExpression(QStringLiteral("<h[2-6] id=\"([^\"]+)\"")).globalMatch(html_)) {
    const QString part = sectionHtml(html_, m.captured(1));
    if (!marked(part, "button").isEmpty() || !marked(part, "field").isEmpty()) {
      EXPECT_TRUE(checked.count(m.captured(1)))
          << "a section not checked: " << m.captured(1).toStdString();
    }
  }
  int named = 0;
  for (const Section& section : sections) {
    SCOPED_TRACE(section.id);
    const QString part = sectionHtml(html_, QString::fromLatin1(section.id));
    ASSERT_FALSE(part.isEmpty()) << "no such section";
    shown_ = {};
    prompter_.clear();
    section.open(*this);
    EXPECT_FALSE(ended()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown_.buttons.empty()) << "no screen shown";
    for (const QString& button : marked(part, "button")) {
      ++named;
      EXPECT_TRUE(shown_.buttons.count(button))
          << "the guide names a button the screen does not show: " << button.toStdString();
    }
    for (const QString& field : marked(part, "field")) {
      ++named;
      EXPECT_TRUE(shown_.fields.count(field))
          << "the guide names a caption the screen does not show: " << field.toStdString();
    }
    Screens::reset();
    processDeletes();
  }
  EXPECT_GT(named, 300);
}

// The backup utility opens on the screen the guide says it opens on.
TEST_F(UserGuideTest, TheBackupUtilityOpensOnTheScreenTheGuideNames) {
  const std::map<QString, std::string> screens = {
      {QStringLiteral("company-copy"), qv::backup::CompanyCopy::staticMetaObject.className()},
      {QStringLiteral("backup-restore"), qv::backup::QvBackup::staticMetaObject.className()},
      {QStringLiteral("repair-compact"), qv::backup::RepairDB::staticMetaObject.className()},
  };
  const QString chapter = sectionHtml(html_, QStringLiteral("backup"));
  const auto opensOn =
      QRegularExpression(QStringLiteral("opens on\\s+<a href=\"#([^\"]+)\"")).match(chapter);
  ASSERT_TRUE(opensOn.hasMatch()) << "the guide does not say where the utility opens";
  ASSERT_TRUE(screens.count(opensOn.captured(1))) << opensOn.captured(1).toStdString();

  qv::backup::startBackupUtility();
  processDeletes();
  std::vector<std::string> visible;
  for (const Form* form : Screens::loaded())
    if (form->isVisible()) visible.push_back(form->metaObject()->className());
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible.front(), screens.at(opensOn.captured(1)));
}

// "PDF file" is always a printer, for reports and for checks, also on a machine without any;
// the report printer of a new company shows empty until one is chosen, as the guide says.
TEST_F(UserGuideTest, ThePrintersTheGuidePromisesAreInThePrinterLists) {
  qv::print::Printers::setSystemPrinters({});
  fromMainMenu("Command14");
  Form* setup = nullptr;
  for (Form* form : Screens::loaded())
    if (form->isVisible() && !isMenu(form)) setup = form;
  ASSERT_NE(setup, nullptr);
  auto* reportPrinter = setup->findChild<QComboBox*>(QStringLiteral("Combo1"));
  auto* checkPrinters = setup->findChild<QListWidget*>(QStringLiteral("List1"));
  ASSERT_NE(reportPrinter, nullptr);
  ASSERT_NE(checkPrinters, nullptr);
  EXPECT_NE(reportPrinter->findText(QStringLiteral("PDF file")), -1);
  EXPECT_EQ(checkPrinters->findItems(QStringLiteral("PDF file"), Qt::MatchExactly).size(), 1);
  EXPECT_EQ(reportPrinter->currentText().trimmed(), QString());

  const QString part = plainText(sectionHtml(html_, QStringLiteral("printer-setup")));
  EXPECT_TRUE(part.contains(QStringLiteral("for a new company it is empty")));
  EXPECT_TRUE(part.contains(QStringLiteral("always, \"PDF file\"")));
}

// Hidden accounts are left out of the entry lists, but the general journal offers every
// account of an entity, as the guide says.
TEST_F(UserGuideTest, TheJournalOffersAHiddenAccountAsTheGuideSays) {
  open("Sample Farm/CompanyDefault.MDB")
      ->execute(
          "Update Accounts Set Visible = False where Entity = 'Farm' and Account = "
          "'Chemicals'");
  transactionsTab(5);
  auto& journal = shown<qv::ledger::DBandCR>();
  journal.addButton->click();
  journal.linesGrid->setCell(1, 0);
  journal.Grid1_Click();
  const auto farm = journal.entityList->findItems(QStringLiteral("Farm"), Qt::MatchExactly);
  ASSERT_EQ(farm.size(), 1);
  journal.entityList->setListIndex(journal.entityList->row(farm.first()));
  journal.linesGrid->setCell(1, 1);
  journal.Grid1_Click();
  EXPECT_EQ(journal.accountList->findItems(QStringLiteral("Chemicals"), Qt::MatchExactly).size(),
            1);

  const QString visibility = plainText(sectionHtml(html_, QStringLiteral("acct-visibility")));
  EXPECT_TRUE(visibility.contains(QStringLiteral("lists every account of an entity, hidden ones")));
  const QString journalPart = plainText(sectionHtml(html_, QStringLiteral("journal")));
  EXPECT_TRUE(journalPart.contains(QStringLiteral("hidden ones too")));
}

// A new company, made on 1 New Set, starts with the template's business year, 01/01/2001 to
// 12/31/2001, and a receipt dated this year asks whether a date after it is meant: what the
// guide tells a new user.
TEST_F(UserGuideTest, ANewCompanysBusinessYearIsTheOneTheGuideNames) {
  fromMainMenu("Command4");
  auto& newSet = shown<qv::books::NewSet>();
  newSet.addButton->click();
  newSet.companyBox->setText(QStringLiteral("Hill Farm"));
  newSet.updateButton->click();
  ASSERT_TRUE(exists("Hill Farm/CompanyDefault2.MDB")) << messages().join(u'|').toStdString();
  newSet.exitButton->click();
  processDeletes();
  Screens::reset();

  fromMainMenu("Command21");
  auto& year = shown<qv::books::BusinessYear>();
  EXPECT_EQ(year.firstDayLabel->text(), QStringLiteral("01, 01, 2001"));
  EXPECT_EQ(year.lastDayLabel->text(), QStringLiteral("12, 31, 2001"));
  Screens::reset();

  transactionsTab(static_cast<int>(qv::ledger::Tab::Receipts));
  auto& entry = shown<qv::ledger::Transactions>();
  EXPECT_EQ(entry.windowTitle(), QStringLiteral("Hill Farm - Receipts"));
  entry.findChild<QPushButton*>(QStringLiteral("RAdd"))->click();
  entry.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("3/4/2026"));
  entry.findChild<QLineEdit*>(QStringLiteral("TextpAmount"))->setText(QStringLiteral("10.00"));
  entry.findChild<QLineEdit*>(QStringLiteral("TextpName"))->setText(QStringLiteral("Smith"));
  auto* grid = entry.findChild<qv::forms::FlexGrid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  if (grid->Rows() <= 2) grid->setRows(3);
  const char* line[] = {"Liabilities", "Fed W/H Payable", " ", " "};
  for (int col = 0; col < 4; ++col) grid->setTextMatrix(1, col, QString::fromLatin1(line[col]));
  grid->setTextMatrix(1, 6, QStringLiteral("10"));
  prompter_.clear();
  entry.findChild<QPushButton*>(QStringLiteral("RUpdate"))->click();
  bool asked = false;
  for (const auto& prompt : prompter_.prompts())
    asked = asked || (prompt.title == QStringLiteral("Date is outside current business year!") &&
                      prompt.text.contains(QStringLiteral("after 12, 31, 2001")));
  EXPECT_TRUE(asked) << messages().join(u'|').toStdString();

  const QString part = plainText(sectionHtml(html_, QStringLiteral("business-year-question")));
  EXPECT_TRUE(part.contains(
      QStringLiteral("A new company starts with the business year 01/01/2001 to 12/31/2001")))
      << part.toStdString();
  EXPECT_TRUE(part.contains(QStringLiteral(
      "every transaction dated after 12/31/2001 asks \"Date is outside current business year!\"")));
  EXPECT_FALSE(text_.contains(QStringLiteral("Until a business year is set")));
}

// The 1099 set-up lists only the vendors with a federal ID, as the guide says.
TEST_F(UserGuideTest, The1099ListsOnlyVendorsWithAFederalIdAsTheGuideSays) {
  auto books = open("Sample Farm/CompanyDefault.MDB");
  for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
           {"Twin Feed", "38-1234567"}, {"Bare Feed", " "}, {"Short Feed", "38-12"}})
    books->execute(
        "Insert Into VendorDescription (vIndex, VName, vType, VAddress1, VFederalID, Use1099) "
        "Values (?, ?, ' ', '1 Mill Road', ?, False)",
        {name, name, id});
  fromMainMenu("Command15");
  qv::forms::ListBox* offList = nullptr;
  for (Form* form : Screens::loaded())
    if (form->isVisible())
      if (auto* list = form->findChild<qv::forms::ListBox*>(QStringLiteral("List1")))
        offList = list;
  ASSERT_NE(offList, nullptr) << messages().join(u'|').toStdString();
  QStringList names;
  for (int i = 0; i < offList->count(); ++i) names << offList->item(i)->text();
  EXPECT_TRUE(names.contains(QStringLiteral("Twin Feed"))) << names.join(u'|').toStdString();
  EXPECT_FALSE(names.contains(QStringLiteral("Bare Feed")));
  EXPECT_FALSE(names.contains(QStringLiteral("Short Feed")));

  const QString part = plainText(sectionHtml(html_, QStringLiteral("reports-1099")));
  EXPECT_TRUE(part.contains(QStringLiteral("The lists hold only vendors with a federal ID")))
      << part.toStdString();
}

// The differences a user meets that the guide lists.
TEST_F(UserGuideTest, TheGuideNamesTheDeliberateDifferences) {
  const QString part = plainText(sectionHtml(html_, QStringLiteral("changes")));
  for (const char* said :
       {"The time-sheet export writes a comma inside a name or another text as \";\"",
        "its payroll database was missing and was made from the template.",
        "A date's group checks print on the check printer set up for their bank account"})
    EXPECT_TRUE(part.contains(QString::fromUtf8(said))) << said;
}

}  // namespace

// The keys the guide gives for the set-up screens' buttons, "Update (Alt+U)", are those buttons'
// access keys on the screen the section tells of, and the ways it tells by the keys are there.
TEST_F(UserGuideTest, TheSetUpsKeysAreTheOnesTheGuideGives) {
  struct Section {
    const char* id;
    std::function<void()> open;
    QStringList sentences;  // what the section says of the keys
  };
  const std::vector<Section> sections = {
      {"printer-setup",
       [] { fromMainMenu("Command14"); },
       {"Up and Down choose the account's row", "so passing \"None\" changes nothing",
        "Escape leaves the row as it was"}},
      {"setup-labor-codes",
       [] { fromPayrollMenu("Command2"); },
       {"with its blank selected: the code you type next replaces it"}},
      {"setup-employees",
       [] { fromPayrollMenu("Command3"); },
       {"page 1 comes back with the focus in the first name", "empties every page"}},
      {"invoice-items",
       [] { fromInvoiceMenu("Command2"); },
       {"a box that space ticks (\"Yes\") or clears (\"No\")"}},
      // The deposit slip prints where the preview prints, the current printer; the guide says
      // which reports look at the report printer instead.
      {"bank-deposits",
       [] { transactionsTab(4); },
       {"which prints it on the current printer", "does not look at the report printer"}},
      {"reports-output",
       [] { mainMenu(); },
       {"the reconciliation, the check register, the 1099s, the trial balance and the W-2s open "
        "the printer dialog first",
        "the deposit slip"}},
  };
  const QRegularExpression given(
      QStringLiteral("<span class=\"button\">([^<]*)</span>\\s+\\(Alt\\+(\\w)\\)"));
  int keys = 0;
  for (const Section& section : sections) {
    SCOPED_TRACE(section.id);
    const QString part = sectionHtml(html_, QString::fromLatin1(section.id));
    for (const QString& sentence : section.sentences)
      EXPECT_TRUE(plainText(part).contains(sentence)) << sentence.toStdString();
    section.open();
    std::map<QString, QString> accessKeys;  // by the caption shown
    for (const Form* form : Screens::loaded())
      if (form->isVisible() && !isMenu(form))
        for (const QAbstractButton* b : form->findChildren<QAbstractButton*>())
          accessKeys[shownCaption(b->text())] = QKeySequence::mnemonic(b->text()).toString();
    for (const auto& m : given.globalMatch(part)) {
      ++keys;
      const QString caption = plainText(m.captured(1));
      ASSERT_TRUE(accessKeys.count(caption)) << caption.toStdString();
      EXPECT_EQ(accessKeys[caption], QStringLiteral("Alt+") + m.captured(2))
          << caption.toStdString();
    }
    Screens::reset();
    processDeletes();
  }
  EXPECT_GE(keys, 6);
  // The menus' buttons the guide's sentences open by Alt and a letter.
  fromInvoiceMenu(nullptr);
  EXPECT_EQ(QKeySequence::mnemonic(shown<qv::invoicing::QvSimpleInvoiceMenu>().itemsButton->text()),
            QKeySequence(QStringLiteral("Alt+I")));
  EXPECT_TRUE(plainText(sectionHtml(html_, QStringLiteral("invoice-items")))
                  .contains(QStringLiteral("the menu's Alt+I opens the screen")));
  Screens::reset();
  processDeletes();
  fromMainMenu("Command18");
  EXPECT_EQ(
      QKeySequence::mnemonic(shown<QvPayrollMenu>().button(QStringLiteral("Command13"))->text()),
      QKeySequence(QStringLiteral("Alt+N")));
  EXPECT_TRUE(plainText(sectionHtml(html_, QStringLiteral("tax-table-update")))
                  .contains(QStringLiteral("the payroll menu's Alt+N opens the screen")));
}

// The guide says how the entry screens are worked by the keys: the grids' one convention, the
// tab strips, the journal's marks, the capital pages and the reconciliation's items; the
// header's typed group, Company Copy's lists, the show/hide lists and the report options.
TEST_F(UserGuideTest, TheGuideSaysHowTheEntryScreensAreWorkedByTheKeys) {
  const struct {
    const char* section;
    const char* sentence;
  } cases[] = {
      {"transactions",
       "Enter, F2 or a typed character opens the cell's list or box, as a click does"},
      {"transactions", "Enter or Tab in a box takes what was typed and opens the next cell"},
      {"transactions", "Escape leaves the cell as it was"},
      {"transactions", "Ctrl+Tab and Ctrl+PgDn choose the next tab"},
      {"transactions",
       "the arrows move its mark without opening the tabs they pass, and Enter or space opens "
       "the marked tab"},
      {"journal",
       "After the amount, Enter or Tab goes to the line's D cell: space marks the line "
       "a debit"},
      {"bank-deposits", "space takes the item into the deposit or out of it"},
      {"capital", "on the page strip the arrows change the page"},
      {"capital", "No keeps what was typed"},
      {"reconciliation", "space or Enter clears or unclears the item"},
      {"reconciliation", "Alt+A is Cancel, Alt+C is Clear"},
      {"transactions",
       "what you type and leave by Enter or Tab is chosen as a pick from the list is"},
      {"transactions", "a typed \"ADD NEW GROUP\" asks for the new group"},
      {"company-copy",
       "the arrows and typing mark an entry of either list without asking anything"},
      {"company-copy", "Enter or Tab asks about the marked entry (No is the default)"},
      {"backup-restore",
       "the arrows and typing mark a company of the list without asking anything"},
      {"enterprises", "space or Enter switches the enterprise they are on"},
      {"acct-visibility", "space or Enter switches the account they are on"},
      {"financial-reports",
       "the arrows move among them without making any; space or Enter makes the one they are on"},
      {"invoice-entry",
       "Tab and Enter move along the line's cells, Quantity, Descriptions, Units and Per Unit, "
       "and on to the next line's Quantity"},
      {"invoice-entry", "Escape leaves a cell as it was"},
      {"enter-timesheets",
       "the arrows, Home and End mark a date without choosing it, and Enter or space chooses the "
       "date marked"},
      {"individual-check", "Enter opens the cell they are on"},
      {"individual-check", "is refused as you leave it, naming its column"},
  };
  for (const auto& c : cases) {
    const QString part = plainText(sectionHtml(html_, QString::fromLatin1(c.section)));
    EXPECT_TRUE(part.contains(QString::fromLatin1(c.sentence))) << c.section << ": " << c.sentence;
  }
}
