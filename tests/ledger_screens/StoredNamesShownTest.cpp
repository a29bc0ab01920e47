// A prompt built from stored names shows each name as stored: an account "Cap Pur Machinery &
// Equip" reads so in the box that asks for its new group's units, and its "&" marks no access
// key. The prompts are the screens' own, shown in the program's own input box.

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "ledger/CapitalPages.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "shell/ProgramState.h"

namespace qv::ledger::stored_names {
namespace {

using qv::forms::Screens;
using qv::forms::ScriptedPrompter;

// Both names hold a single "&", which a label can take as the mark of an access key and so leave
// out of the text.
const QString kFuel = QStringLiteral("Fuel & Oil");
const QString kMachinery = QStringLiteral("Cap Pur Machinery & Equip");

// What the program's input box shows for a prompt: its label as the user reads it, and the
// key the label takes (none for a prompt).
struct ShownPrompt {
  QString text;
  QKeySequence key;
};

// Builds the program's input box from a recorded prompt's text, title and default, and reads its
// label once it has been shown. If the box has no label, the text stays empty and the test's
// comparison fails.
ShownPrompt shownInTheBox(const ScriptedPrompter::Prompt& p) {
  const auto box = qv::forms::makeInputBox(p.text, p.title, p.defaultText);
  box->show();
  QApplication::processEvents();
  const QLabel* label = box->findChild<QLabel*>();
  ShownPrompt shown;
  if (label) {
    // Read from the raw text, before the marks are taken out below. A "&&" yields no key, while
    // "&Equip" would yield Alt+E.
    shown.key = QKeySequence::mnemonic(label->text());
    // A label with a buddy shows "&&" as "&" and takes the letter after a single "&" as its key.
    QString text = label->text();
    // Doubled marks are set aside as \x01, so that removing the single ones cannot touch them.
    // "Fuel && Oil" ends as "Fuel & Oil", but an unescaped "Fuel & Oil" loses its "&" and fails
    // the comparison.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    shown.text = text;
  }
  box->hide();
  return shown;
}

// Selects the entry and then emits itemClicked, as a click would. A missing entry fails and
// returns from this helper only, so the caller still runs on.
void pickItem(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << list->objectName().toStdString() << " " << text.toStdString();
  list->setCurrentItem(items.first());
  emit list->itemClicked(items.first());
}

// For the lists where setting the index is itself the choice, so no signal is emitted by hand.
// Entries are compared whole, leading blanks included.
void pickEntry(qv::forms::ListBox* list, const QString& text) {
  for (int i = 0; i < list->ListCount(); ++i) {
    if (list->List(i) != text) continue;
    list->setListIndex(i);
    return;
  }
  FAIL() << list->objectName().toStdString() << " " << text.toStdString();
}

class StoredNamesShownTest : public EmptyLedgerTest {
 protected:
  void SetUp() override {
    EmptyLedgerTest::SetUp();
    // Only the fuel account is added. The machinery account must already be in the books, or
    // pickItem fails to find it.
    books()->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
        "VALUES ('Farm', ?, 'Taxable', 'Expense', 'DB', 'F', True)",
        {qv::db::Value(kFuel.toStdString())});
    // Runs for each prompt but records input prompts only; other kinds would upset the count the
    // test expects.
    prompter_.setHook([this](const ScriptedPrompter::Prompt& p) {
      if (p.kind == ScriptedPrompter::Kind::Input) shown_.push_back({p.text, shownInTheBox(p)});
    });
  }
  void TearDown() override {
    // The hook holds this fixture's address, so it is removed before the rest is torn down.
    prompter_.setHook({});
    EmptyLedgerTest::TearDown();
  }

  struct Seen {
    // The text as the screen asked it, kept beside what the box made of it.
    QString prompt;
    ShownPrompt shown;
  };
  std::vector<Seen> shown_;
};

// Each case drives one screen up to its question for a new group and answers with a name and a
// unit. Both prompts must hold the account's name, read in the box as they were asked, and mark no
// access key.
TEST_F(StoredNamesShownTest, EveryPromptShowsTheNamesItHoldsAsStored) {
  struct Case {
    const char* screen;
    QString account;  // the stored name the prompts hold
    int prompts;      // the new group's name and its units
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"Capital Sales and Purchases", kMachinery, 2,
       [this] {
         screen().showForm();
         screen().tabStrip->setTab(Tab::CapitalPurchase);
         auto& s = Screens::get<CapitalPurchases>();
         s.addButtons[0]->click();
         s.purchaseOption->setChecked(true);
         s.tabStrip->setTab(capital::AssetsPurchased);
         namespace c = capital;
         const auto cell = [&s](int col) {
           s.linesGrid->setCell(1, col);
           emit s.linesGrid->Click();
         };
         cell(c::Entity);
         pickItem(s.entityList, QStringLiteral("Farm"));
         cell(c::Account);
         pickItem(s.accountList, kMachinery);
         cell(c::Group);
         // Both answers are queued before the entry is picked, because picking it asks the two
         // questions at once. They are taken in order: first the group's name, then its units.
         prompter_.queueText(QStringLiteral("Tractor"));
         prompter_.queueText(QStringLiteral("EA"));
         pickItem(s.groupList, QStringLiteral("ADD NEW GROUP"));
       }},
      {"Transactions", kFuel, 2,
       [this] {
         Transactions& t = screen();
         t.showForm();
         t.tabStrip->setTab(Tab::Purchases);
         t.findChild<QPushButton*>(QStringLiteral("RAdd"))->click();
         t.distributionGrid->setTextMatrix(1, 0, QStringLiteral("Farm"));
         t.distributionGrid->setTextMatrix(1, 1, kFuel);
         t.distributionGrid->setCell(1, 3);
         emit t.distributionGrid->Click();
         prompter_.queueText(QStringLiteral("Tank"));
         prompter_.queueText(QStringLiteral("GAL"));
         // The entry begins with a blank here, unlike the one on Capital Sales and Purchases. The
         // match is exact, so the blank counts.
         pickItem(t.findChild<QListWidget*>(QStringLiteral("List4")),
                  QStringLiteral(" ADD NEW GROUP"));
       }},
      {"Debits and Credits", kFuel, 2,
       [this] {
         screen().showForm();
         screen().tabStrip->setTab(Tab::DebitsAndCredits);
         DBandCR& j = *Screens::find<DBandCR>();
         j.addButton->click();
         j.linesGrid->setTextMatrix(1, 0, QStringLiteral("Farm"));
         j.linesGrid->setTextMatrix(1, 1, kFuel);
         j.linesGrid->setCell(1, 3);
         // The handler is called directly, where the other cases emit the grid's Click.
         j.Grid1_Click();
         prompter_.queueText(QStringLiteral("Tank"));
         prompter_.queueText(QStringLiteral("GAL"));
         pickEntry(j.groupList, QStringLiteral(" ADD NEW GROUP"));
       }},
      {"Setup Vendors and Groups", kFuel, 2,
       [this] {
         // This case does not go through Transactions, so the company's file is named before the
         // screen is first asked for.
         qv::shell::state().CompanyWork =
             QString::fromStdString(file("Sample Farm/CompanyDefault.MDB"));
         TranSetups& v = Screens::get<TranSetups>();
         v.vendorAddButton->click();
         // Room for the heading, the one line filled below and an empty row after it.
         v.vendorGrid->setRows(3);
         const QString line[] = {"Farm", kFuel, " ", " ", "0.00", "0.00", "Yes", "DB"};
         for (int c = 0; c < 8; ++c) v.vendorGrid->setTextMatrix(1, c, line[c]);
         v.vendorGrid->setCell(1, 3);
         emit v.vendorGrid->Click();
         prompter_.queueText(QStringLiteral("Tank"));
         prompter_.queueText(QStringLiteral("GAL"));
         pickEntry(v.groupList, QStringLiteral(" ADD NEW GROUP"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // Prompts and answers left from the case before would spoil the count below.
    shown_.clear();
    prompter_.clear();
    c.ask();
    ASSERT_EQ(static_cast<int>(shown_.size()), c.prompts) << messages().join(u'|').toStdString();
    for (const Seen& seen : shown_) {
      SCOPED_TRACE(seen.prompt.toStdString());
      ASSERT_TRUE(seen.prompt.contains(c.account));
      // Line breaks are the one change the box may make to a prompt, so the prompt goes through
      // withLineBreaks before the two are compared.
      EXPECT_EQ(seen.shown.text.toStdString(),
                qv::forms::withLineBreaks(seen.prompt).toStdString());
      EXPECT_TRUE(seen.shown.key.isEmpty()) << seen.shown.key.toString().toStdString();
    }
    Screens::reset();
  }
}

}  // namespace
}  // namespace qv::ledger::stored_names
