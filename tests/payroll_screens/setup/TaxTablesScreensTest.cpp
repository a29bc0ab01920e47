// The tax-table screen and the version installer as a user meets them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/Figures.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/TaxBrackets.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll/setup/screens/QvTaxTableMaintenance.h"
#include "payroll/setup/screens/TaxTableSetup.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/FullDisk.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"
#include "support/qt/LayoutCheck.h"

namespace {

// Set while the program's static objects are initialised, so the full-disk support is in place
// before a test opens a database; the full-disk test asserts this result before it relies on the
// simulation.
const bool kFullDiskReady = qv::test::FullDisk::install();

using namespace qv::test::figures;

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::QvPayrollMenu;
using qv::payroll::QvTaxTableMaintenance;
using qv::payroll::TaxTableSetup;
using qv::test::processDeletes;

// Each test starts at the open payroll menu and reaches its screen from there. The screen is
// driven through its own widgets, the inherited prompter_ collects the questions and messages it
// raises and hands back queued answers, and stored() reads the database to tell what was really
// saved from what the screen merely shows.
class TaxTablesScreensTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB",
                 "QvTaxUpdates.MDB"});
    // remove() just returns false when the file is not there and throws on other errors.
    // employeeUsing inserts into this same path later, so the database has to exist again by then.
    std::filesystem::remove(file("Sample Farm/CompanyPayroll.MDB"));
    // Registered before the menu opens, because the tests reach their screens through that menu's
    // buttons and keys.
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
  // Opens a screen by the menu button's object name and hands it back as the active window. The
  // activation matters: QApplication::focusWidget() and typed keys follow the active window, so
  // the focus checks would fail on a screen that is merely visible.
  template <class Screen>
  Screen* press(const char* button) {
    Screens::find<QvPayrollMenu>()->button(QString::fromLatin1(button))->click();
    processDeletes();
    Screen* screen = Screens::find<Screen>();
    screen->show();
    screen->activateWindow();
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs));
    return screen;
  }
  // Selects by exact text through the list index, taking the first match. An unknown item fails
  // the test but leaves the selection as it was, and the test runs on.
  void choose(qv::forms::ComboBox* box, const QString& item) {
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) {
        box->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  // Types into a level cell through the one editor shared by all cells, so the click must come
  // first to bring it to the right cell. Levels count from 1 here and in cellText, while the
  // stored levels count from 0: level 7 is levels[6].
  void typeCell(TaxTableSetup* s, int level, TaxTableSetup::Column column, const QString& text) {
    s->clickCell(level, column);
    // With the old figure selected, the first key replaces it; otherwise the new digits would be
    // added to it.
    s->cellEditor->selectAll();
    QTest::keyClicks(s->cellEditor, text);
  }
  // Opens the database anew at each call, so the answer does not come from the screen's own state.
  // The result is empty when the table cannot be found, so tests check it before using a field.
  std::optional<qv::payroll::TaxTable> stored(const char* name) {
    return qv::payroll::readTaxTable(*open("QvTaxDescriptions.MDB"), QString::fromLatin1(name));
  }
  // Puts one employee on the given table by way of the state tax only; both local tables are a
  // single blank. The in-use questions are later expected to name this employee as "4 Ann Smith",
  // the ID followed by the name.
  void employeeUsing(const std::string& table) {
    open("Sample Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, FirstLast, SSN, StateTaxTable, Local1TaxTable, "
            "Local2TaxTable) Values (4, 'Ann Smith', '123-45-6789', ?, ' ', ' ')",
            {table});
  }
};

TEST_F(TaxTablesScreensTest, ChoosingATableShowsItAndItsLevels) {
  auto* s = press<TaxTableSetup>("Command4");
  EXPECT_EQ(s->tableList->List(0), QStringLiteral(" Blank"));
  choose(s->tableList, QStringLiteral("Federal Single"));
  EXPECT_EQ(s->typeBox->Text(), QStringLiteral("Federal"));
  EXPECT_EQ(s->perExemptionBox->text(), QStringLiteral("4200.00"));
  EXPECT_EQ(s->cellText(2, TaxTableSetup::Over), QStringLiteral("13500.00"));
  EXPECT_EQ(s->cellText(7, TaxTableSetup::TaxRate), QStringLiteral("37.00"));
  // The state code belongs to state tables, so a federal one hides the box; adding a State table
  // below brings it out.
  EXPECT_TRUE(s->stateBox->isHidden());
  // Type and entity stay locked while a stored table is merely shown, although the level grid
  // takes typing at this point.
  EXPECT_FALSE(s->typeBox->isEnabled());
  EXPECT_FALSE(s->entityBox->isEnabled());
}

// From the opening until the first Cancel the level grid takes typing, and Update saves what
// was typed into the table shown; after Cancel it is locked until Add or Edit.
TEST_F(TaxTablesScreensTest, TheLevelsTakeTypingUntilTheFirstCancel) {
  auto* s = press<TaxTableSetup>("Command4");
  EXPECT_TRUE(s->rateGrid->isEnabled());
  EXPECT_FALSE(s->cancelButton->isEnabled());
  EXPECT_FALSE(s->adjustmentsFrame->isEnabled());
  choose(s->tableList, QStringLiteral("Federal Single"));
  typeCell(s, 7, TaxTableSetup::TaxRate, QStringLiteral("36.5"));
  EXPECT_EQ(s->cellText(7, TaxTableSetup::TaxRate), QStringLiteral("36.50"));
  // A level's upper limit is the next level's lower one: 50000 typed as level 3's But Not Over
  // appears at once as level 4's Over, and both are saved.
  typeCell(s, 3, TaxTableSetup::ButNotOver, QStringLiteral("50000"));
  EXPECT_EQ(s->cellText(4, TaxTableSetup::Over), QStringLiteral("50000.00"));
  // Leaving now would lose the typing: Exit asks, and No (the default) stays.
  s->exitButton->click();
  // No answer was queued, so the prompter gives the default.
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::YesNo);
  EXPECT_TRUE(Screens::find<TaxTableSetup>() == s && s->isVisible());
  s->updateButton->click();
  const auto table = stored("Federal Single");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->levels[6].taxRate, 36.5_r);
  EXPECT_EQ(table->levels[2].butNotOver, 50000_m);
  EXPECT_EQ(table->levels[3].over, 50000_m);
  // Update ran Cancel: the levels are locked now.
  EXPECT_FALSE(s->rateGrid->isEnabled());
  // On a locked grid a click must not open the editor, or figures could be typed into a table that
  // is not being edited.
  s->clickCell(1, TaxTableSetup::TaxRate);
  EXPECT_TRUE(s->cellEditor->isHidden());
  s->addButton->click();
  EXPECT_TRUE(s->rateGrid->isEnabled());
  s->cancelButton->click();
  EXPECT_FALSE(s->rateGrid->isEnabled());
  // Earlier prompts are dropped so that the empty list checked below speaks for this Exit alone.
  prompter_.clear();
  s->exitButton->click();  // nothing typed since: no question
  // The closed screen is deleted later by the event loop; without this step find() could still
  // return it.
  processDeletes();
  EXPECT_TRUE(prompter_.prompts().empty());
  EXPECT_EQ(Screens::find<TaxTableSetup>(), nullptr);
}

// The level band as the screen lays it out on a 1280 x 1024 display: the three grids side by
// side from 0.01 of the window's width on, at B = 0.63 of the width (Level 0.08 B, each other
// column 0.18 B), their fonts grown with the screen's height over the design's 768, every
// heading and level whole.
// The levels are typed in by the keys of every grid: entered on the first level's But Not Over,
// left after the last level's Tax Rate; Enter opens a cell, Escape gives it back, Enter takes it.
TEST_F(TaxTablesScreensTest, TheLevelsAreWalkedByTheKeysOfEveryGrid) {
  auto* s = press<TaxTableSetup>("Command4");
  choose(s->tableList, QStringLiteral("Federal Single"));
  // The walk covers twelve levels by three columns, from row 0, column 0 to row 11, column 2.
  qv::test::walkGrid(qv::test::keyed(s->rateGrid), {"levels", {0, 0}, {11, 2}});
  s->rateGrid->setFocus();
  // Grid positions count from 0, so row 6, column 2 is the Tax Rate of level 7, the cell read
  // below as cellText(7, TaxRate).
  s->rateGrid->setCurrentCell(6, 2);
  // A typed figure opens the cell by itself, without Enter or F2; the Escape that follows must
  // throw the 9 away and bring back 37.00.
  qv::test::typeKeys(QStringLiteral("9"));
  ASSERT_EQ(QApplication::focusWidget(), s->cellEditor);
  qv::test::pressKey(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), s->rateGrid);
  EXPECT_EQ(s->cellText(7, TaxTableSetup::TaxRate), QStringLiteral("37.00"));
  qv::test::pressKey(Qt::Key_F2);
  ASSERT_EQ(QApplication::focusWidget(), s->cellEditor);
  s->cellEditor->selectAll();
  qv::test::typeKeys(QStringLiteral("36"));
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), s->rateGrid);
  EXPECT_EQ(s->cellText(7, TaxTableSetup::TaxRate), QStringLiteral("36.00"));
  // Tab takes the figure and opens the next level's first cell.
  qv::test::pressKey(Qt::Key_Return);
  // Tax Rate is the last column, so Tab wraps from row 6, column 2 to row 7, column 0 and keeps
  // the editor open there.
  qv::test::pressKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s->cellEditor);
  EXPECT_EQ(s->rateGrid->currentRow(), 7);
  EXPECT_EQ(s->rateGrid->currentColumn(), 0);
}

// Expected sizes are worked out from the window's actual width, so the test holds the proportions
// and not fixed pixel counts. At w = 15000 twips, b is 9450 and a 0.18 column is 1701 twips, or
// 113.4 pixels; the tolerance of one pixel takes up the rounding.
TEST_F(TaxTablesScreensTest, TheLevelBandKeepsItsProportionsAndGrowsWithTheScreen) {
  // Declared before the screen is opened, so the screen is laid out for this display, and kept
  // until the test ends.
  const qv::test::ScopedDisplay display{qv::test::kDisplayWidth, qv::test::kDisplayHeight};
  auto* s = press<TaxTableSetup>("Command4");
  qv::test::showOnDisplay(*s);
  const double w = qv::forms::toTwips(s->width());
  const double b = 0.63 * w;
  // 1440 twips make an inch and 96 pixels are counted to the inch, so a pixel is 15 twips.
  auto px = [](double twips) { return twips * 96 / 1440; };
  // Left edges are taken in the window's coordinates, which makes them comparable even if the
  // grids have different parents.
  auto left = [&](const QWidget* g) { return g->mapTo(s, QPoint(0, 0)).x(); };
  EXPECT_NEAR(left(s->levelGrid), px(0.01 * w), 1);
  // 0.26 is the Level column (0.08) with one further column (0.18); the 0.54 below is three
  // columns of 0.18.
  EXPECT_NEAR(s->levelGrid->width(), px(0.26 * b), 1);
  EXPECT_NEAR(s->rateGrid->width(), px(0.54 * b), 1);
  EXPECT_NEAR(s->excessGrid->width(), px(0.18 * b), 1);
  // Compared exactly, unlike the widths: each grid must start where the one before it ends, as a
  // single pixel's gap or overlap would break the look of one table.
  EXPECT_EQ(left(s->rateGrid), left(s->levelGrid) + s->levelGrid->width());
  EXPECT_EQ(left(s->excessGrid), left(s->rateGrid) + s->rateGrid->width());
  EXPECT_NEAR(s->levelGrid->columnWidth(0), px(0.08 * b), 1);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s->rateGrid->columnWidth(c), px(0.18 * b), 1);
  EXPECT_NEAR(s->excessGrid->columnWidth(0), px(0.18 * b), 1);
  // The band spans 0.98 B: about 0.62 of the window.
  EXPECT_NEAR(left(s->excessGrid) + s->excessGrid->width() - left(s->levelGrid), px(0.98 * b), 2);
  // The application's font for this kind of widget is the size before growth. At a height of 1024,
  // 9 points become 9 * 1024 / 768 = 12.
  const int design = QApplication::font(s->rateGrid).pointSize();
  for (const QWidget* g : {s->levelGrid, s->rateGrid, s->excessGrid})
    EXPECT_EQ(g->font().pointSize(), design * qv::test::kDisplayHeight / 768);
  choose(s->tableList, QStringLiteral("Federal Single"));
  // Opens the editor so that its width can be held against the column it covers.
  s->clickCell(5, TaxTableSetup::FlatTax);
  EXPECT_NEAR(s->cellEditor->width(), px(0.18 * b), 1);
  qv::test::keepPicture(*s, QStringLiteral("TaxTableSetup"));
  QStringList faults;
  // Only faults that mention a grid count here; others on the screen do not fail this test.
  for (const QString& f : qv::test::layoutFaults(*s, {s->cellEditor}))
    if (f.contains(QLatin1String("Grid"))) faults << f;
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Follows a new state table from Add to the database: the type fills in the payable account and
// brings out the state box, Update refuses until a state is chosen, and a limit typed in level 1
// spreads to level 2. The rate is shown rounded but saved in full.
TEST_F(TaxTablesScreensTest, AddAStateTableWithEveryDecimalOfItsRate) {
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  EXPECT_EQ(s->mode(), TaxTableSetup::Mode::Adding);
  // The apostrophe is dropped on saving: the table is looked up below as "Ohios Test".
  s->nameBox->setText(QStringLiteral("Ohio's Test"));
  choose(s->typeBox, QStringLiteral("State"));
  EXPECT_EQ(s->accountBox->text(), QStringLiteral("State W/H Payable"));
  EXPECT_FALSE(s->stateBox->isHidden());
  s->groupBox->setText(QStringLiteral("Ohio"));
  // Without a state code Update refuses.
  s->updateButton->click();
  EXPECT_EQ(prompter_.texts().last(),
            QStringLiteral("You must select a State Abreviation before you can save"));
  choose(s->stateBox, QStringLiteral("OH"));
  s->perExemptionBox->setText(QStringLiteral("650"));
  // One entry fills three cells: the limit of level 1, and both Over and Of Excess Over of level
  // 2.
  typeCell(s, 1, TaxTableSetup::ButNotOver, QStringLiteral("950"));
  EXPECT_EQ(s->cellText(1, TaxTableSetup::ButNotOver), QStringLiteral("950.00"));
  EXPECT_EQ(s->cellText(2, TaxTableSetup::Over), QStringLiteral("950.00"));
  EXPECT_EQ(s->cellText(2, TaxTableSetup::OfExcessOver), QStringLiteral("950.00"));
  typeCell(s, 1, TaxTableSetup::TaxRate, QStringLiteral("5.125"));
  // The cell rounds 5.125 to two places for display, while the editor keeps the typed text. Saving
  // the displayed figure would store 5.13 and change the tax withheld.
  EXPECT_EQ(s->cellText(1, TaxTableSetup::TaxRate), QStringLiteral("5.13"));
  EXPECT_EQ(s->cellEditor->text(), QStringLiteral("5.125"));
  s->updateButton->click();
  EXPECT_EQ(s->mode(), TaxTableSetup::Mode::Viewing);
  const auto table = stored("Ohios Test");
  ASSERT_TRUE(table);
  // All twelve levels are stored, although only the first was typed in.
  EXPECT_EQ(table->levels.size(), 12u);
  EXPECT_EQ(table->levels[0].taxRate, 5.125_r);
  EXPECT_EQ(table->levels[1].over, 950_m);
  EXPECT_EQ(table->w2Abr, QStringLiteral("OH"));
  EXPECT_EQ(table->taxGroup, QStringLiteral("Ohio"));
  EXPECT_TRUE(s->tableList->findText(QStringLiteral("Ohios Test")) >= 0);
}

// Three bad amounts are tried one after another, each corrected before the next, so that every
// message can only concern the field under test. The same entry stays open throughout and is
// finally saved by the same Update button.
TEST_F(TaxTablesScreensTest, AnAmountTheAmountRuleRefusesIsNamedAndNothingIsSaved) {
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  s->nameBox->setText(QStringLiteral("Refused Test"));
  choose(s->typeBox, QStringLiteral("Medicare"));
  const QString tooLarge = QStringLiteral("99999999999999999999");
  // QStringList::last() must not be called on an empty list, so an Update that raised no prompt
  // reads as an empty text and fails the comparison cleanly.
  auto told = [&] { return prompter_.texts().isEmpty() ? QString() : prompter_.texts().last(); };
  s->perExemptionBox->setText(QStringLiteral("12abc"));
  s->updateButton->click();
  EXPECT_EQ(told(), QStringLiteral("Per Exemption Reduces AGI: \"12abc\" is not an amount.\r"
                                   "Nothing was saved."));
  EXPECT_FALSE(stored("Refused Test"));
  // A dollar sign and thousands commas are accepted: this is stored as 1500.50.
  s->perExemptionBox->setText(QStringLiteral("$1,500.50"));
  s->maxBaseBox->setText(tooLarge);
  s->updateButton->click();
  EXPECT_EQ(told(), QStringLiteral("Max Taxable: The number you entered is too large to be kept "
                                   "to the cent.\rNothing was saved."));
  EXPECT_FALSE(stored("Refused Test"));
  s->maxBaseBox->setText(QStringLiteral("0"));
  typeCell(s, 2, TaxTableSetup::ButNotOver, tooLarge);
  s->updateButton->click();
  EXPECT_EQ(told(), QStringLiteral("Level 2 But Not Over: The number you entered is too large to "
                                   "be kept to the cent.\rNothing was saved."));
  EXPECT_FALSE(stored("Refused Test"));
  typeCell(s, 2, TaxTableSetup::ButNotOver, QStringLiteral("2,000"));
  s->updateButton->click();
  const auto table = stored("Refused Test");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->perExemption, 1500.50_m);
  EXPECT_EQ(table->levels[1].butNotOver, 2000_m);
  EXPECT_EQ(table->levels[2].over, 2000_m);
}

// A tax rate cell holds a rate of four places (a percent): a rate past what it holds, once stored
// and then read back as nothing, withheld a federal tax of 1.00 without a word; each is refused
// by its level and column, and nothing is saved.
TEST_F(TaxTablesScreensTest, ATaxRateTheRateRuleRefusesIsNamedAndNothingIsSaved) {
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  s->nameBox->setText(QStringLiteral("Rate Test"));
  choose(s->typeBox, QStringLiteral("Medicare"));
  auto told = [&] { return prompter_.texts().isEmpty() ? QString() : prompter_.texts().last(); };
  // The first two are numbers too large to keep and the last is no number, so both reasons for
  // refusal are covered.
  for (const char* typed : {"100000000000000000000", "12000000000000000000", "NaN"}) {
    SCOPED_TRACE(typed);
    typeCell(s, 1, TaxTableSetup::TaxRate, QString::fromLatin1(typed));
    // The cell shows what it cannot take as it was typed, without a run-time error.
    EXPECT_EQ(s->cellText(1, TaxTableSetup::TaxRate), QString::fromLatin1(typed));
    s->updateButton->click();
    // The reason is taken from the shell's own message functions, so the test checks the level and
    // column named and which reason was chosen, without repeating the wording.
    const QString why = QString::fromLatin1(typed) == QLatin1String("NaN")
                            ? qv::shell::NotAnAmountMessage(QStringLiteral("NaN"))
                            : qv::shell::TooLargeAmountMessage();
    EXPECT_EQ(told(),
              QStringLiteral("Level 1 Tax Rate: ") + why + QStringLiteral("\rNothing was saved."));
    EXPECT_FALSE(stored("Rate Test"));
  }
  typeCell(s, 1, TaxTableSetup::TaxRate, QStringLiteral("1.45"));
  s->updateButton->click();
  ASSERT_TRUE(stored("Rate Test"));
  EXPECT_EQ(stored("Rate Test")->levels[0].taxRate, 1.45_r);
}

// The standard deduction is read whole ("12,345.67" was 12) and copied into the first level;
// a text that is no amount stays as typed for the Update to name.
TEST_F(TaxTablesScreensTest, TheStandardDeductionIsReadWholeOrRefusedByName) {
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  s->nameBox->setText(QStringLiteral("Deduction Test"));
  choose(s->typeBox, QStringLiteral("Medicare"));
  s->stdDeductionBox->setText(QStringLiteral("12,345.67"));
  // setText moves no focus, so the signal is sent by hand; the screen's handler for it rewrites
  // the amount and copies it into level 1's Over.
  emit s->stdDeductionBox->lostFocus();
  EXPECT_EQ(s->stdDeductionBox->text(), QStringLiteral("12345.67"));
  EXPECT_EQ(s->cellText(1, TaxTableSetup::Over), QStringLiteral("12345.67"));
  for (const char* typed : {"NaN", "100000000000000000000"}) {
    SCOPED_TRACE(typed);
    s->stdDeductionBox->setText(QString::fromLatin1(typed));
    emit s->stdDeductionBox->lostFocus();
    EXPECT_EQ(s->stdDeductionBox->text(), QString::fromLatin1(typed));
    s->updateButton->click();
    EXPECT_TRUE(prompter_.texts().last().startsWith(QStringLiteral("Std Deduction: ")))
        << prompter_.texts().last().toStdString();
    EXPECT_FALSE(stored("Deduction Test"));
  }
  s->stdDeductionBox->setText(QStringLiteral("$5"));
  emit s->stdDeductionBox->lostFocus();
  s->updateButton->click();
  ASSERT_TRUE(stored("Deduction Test"));
  EXPECT_EQ(stored("Deduction Test")->standardDeduction, 5_m);
  EXPECT_EQ(stored("Deduction Test")->levels[0].over, 5_m);
}

// Adding under the name of an existing table would replace it, so that path must ask just as
// Delete does. Both are first declined, with the stored table checked after each, and only the
// last Delete is confirmed.
TEST_F(TaxTablesScreensTest, ReplacingOrDeletingATableInUseAsksFirstNamingTheEmployees) {
  employeeUsing("Michigan");
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  s->nameBox->setText(QStringLiteral("Michigan"));
  choose(s->typeBox, QStringLiteral("Medicare"));
  s->updateButton->click();  // No, the default
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("4 Ann Smith")));
  // The new entry is of type Medicare, so finding State shows that the old table was not
  // overwritten.
  EXPECT_EQ(stored("Michigan")->typeofTax, QStringLiteral("State"));
  s->cancelButton->click();
  choose(s->tableList, QStringLiteral("Michigan"));
  s->deleteButton->click();  // No, the default
  EXPECT_EQ(prompter_.last().title, QStringLiteral("Deleting is PERMANENT!"));
  EXPECT_TRUE(prompter_.last().text.contains(QStringLiteral("4 Ann Smith")));
  EXPECT_TRUE(stored("Michigan"));
  choose(s->tableList, QStringLiteral("Michigan"));
  // Queued before the click, because the question is asked and answered while the click is being
  // handled.
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_FALSE(stored("Michigan"));
}

TEST_F(TaxTablesScreensTest, AClickOnAVersionInstallsIt) {
  auto* s = press<QvTaxTableMaintenance>("Command13");
  EXPECT_EQ(s->availableList->item(0)->text(),
            QStringLiteral("Type of Tax Table and Tax Table Name and Date"));
  // The whole row must match, including the spaces that pad the type and the name.
  const auto found = s->availableList->findItems(
      QStringLiteral("Federal         Federal Married     1/1/2018"), Qt::MatchExactly);
  // An ASSERT, since found[0] below needs at least one match.
  ASSERT_EQ(found.size(), 1);
  s->AT_Click(s->availableList->row(found[0]));
  EXPECT_EQ(stored("Federal Married")->perExemption, 4150_m);
  EXPECT_EQ(s->installedList
                ->findItems(QStringLiteral("Federal         Federal Married     1/1/2018"),
                            Qt::MatchExactly)
                .size(),
            1);
  s->AT_Click(0);  // the heading installs nothing
  EXPECT_TRUE(prompter_.texts().isEmpty());
  s->exitButton->click();
  processDeletes();
  EXPECT_TRUE(Screens::isLoaded<QvPayrollMenu>());
}

// By the keys: the payroll menu's Alt+N opens the screen, Tab reaches the available versions,
// the arrows pass versions without installing them, and Enter installs the one marked.
TEST_F(TaxTablesScreensTest, AVersionIsInstalledByTheKeysAlone) {
  auto* menu = Screens::find<QvPayrollMenu>();
  ASSERT_TRUE(qv::test::activate(menu));
  qv::test::pressKey(Qt::Key_N, Qt::AltModifier);
  auto* s = Screens::find<QvTaxTableMaintenance>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(qv::test::activate(s));
  // Tab is pressed five times at most, so a list that cannot be reached fails the check below and
  // does not loop forever.
  for (int i = 0; i < 5 && QApplication::focusWidget() != s->availableList; ++i)
    qv::test::pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), s->availableList);
  const QString wanted = QStringLiteral("Federal         Federal Married     1/1/2018");
  const auto found = s->availableList->findItems(wanted, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  const int row = s->availableList->row(found[0]);
  const int installed = s->installedList->count();
  // Home marks row 0, so pressing Down as many times as the row number ends exactly on the wanted
  // version.
  qv::test::pressKey(Qt::Key_Home);
  for (int r = 0; r < row; ++r) qv::test::pressKey(Qt::Key_Down);
  // Checked before Enter: passing over versions with the arrows must have installed none, neither
  // the wanted one nor those on the way.
  EXPECT_EQ(s->installedList->findItems(wanted, Qt::MatchExactly).size(), 0);
  EXPECT_EQ(s->installedList->count(), installed);
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(stored("Federal Married")->perExemption, 4150_m);
  EXPECT_EQ(s->installedList->findItems(wanted, Qt::MatchExactly).size(), 1);
}

// A full disk: the save, the delete and the installation of a version each say which disk is
// full (the tax tables are the program folder's), that nothing was saved and what to do, then
// what was not done (they showed the bare "Run-time error '3035'"); the tax tables are as they
// were, the entry stays on the screen and goes in once there is room.
TEST_F(TaxTablesScreensTest, AFullDiskIsToldWithWhatWasNotDoneAndTheEntryStays) {
  ASSERT_TRUE(kFullDiskReady);
  const QString diskFull =
      QStringLiteral("The disk that holds the program's files (") +
      QString::fromStdString(dir_.path().string()) +
      QStringLiteral(
          ") is full: nothing was saved.\rFree some space on the disk (delete or move files you "
          "no longer need), then save again.\r");
  auto* s = press<TaxTableSetup>("Command4");
  s->addButton->click();
  s->nameBox->setText(QStringLiteral("Full Test"));
  choose(s->typeBox, QStringLiteral("Medicare"));
  typeCell(s, 1, TaxTableSetup::TaxRate, QStringLiteral("1.45"));
  prompter_.clear();
  {
    // The disk counts as full only while this object lives; the block ends before the database is
    // read back and the save tried again.
    qv::test::FullDisk full;
    s->updateButton->click();
    // Proves that the save really ran into refused writes; without it the test could pass on a
    // message with another cause.
    EXPECT_GT(qv::test::FullDisk::refusedWrites(), 0);
  }
  // The whole list is compared, so a second prompt, such as a bare run-time error, would fail as
  // well.
  EXPECT_EQ(prompter_.texts(),
            QStringList{diskFull + QStringLiteral("The tax table was not saved.")});
  EXPECT_FALSE(stored("Full Test"));
  EXPECT_EQ(s->mode(), TaxTableSetup::Mode::Adding);
  EXPECT_EQ(s->nameBox->text(), QStringLiteral("Full Test"));
  EXPECT_EQ(s->cellText(1, TaxTableSetup::TaxRate), QStringLiteral("1.45"));
  prompter_.clear();
  // The same entry is saved again with nothing retyped, which works because the screen stayed in
  // Adding mode.
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  ASSERT_TRUE(stored("Full Test"));
  EXPECT_EQ(stored("Full Test")->levels[0].taxRate, 1.45_r);

  choose(s->tableList, QStringLiteral("Full Test"));
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  {
    qv::test::FullDisk full;
    s->deleteButton->click();
  }
  // Only the last prompt is compared, as the confirmation answered with the queued Yes comes
  // before it.
  EXPECT_EQ(prompter_.texts().last(), diskFull + QStringLiteral("The tax table was not deleted."));
  EXPECT_TRUE(stored("Full Test"));
  s->exitButton->click();
  processDeletes();

  auto* m = press<QvTaxTableMaintenance>("Command13");
  const auto found = m->availableList->findItems(
      QStringLiteral("Federal         Federal Married     1/1/2018"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  // Taken before the attempt, so the check at the end compares with what was really stored and
  // needs no fixed figure.
  const auto before = stored("Federal Married");
  prompter_.clear();
  {
    qv::test::FullDisk full;
    m->AT_Click(m->availableList->row(found[0]));
  }
  EXPECT_EQ(
      prompter_.texts(),
      QStringList{diskFull + QStringLiteral("The version of 1/1/2018 of the tax table Federal "
                                            "Married was not installed; the tax tables are "
                                            "unchanged.")});
  EXPECT_EQ(stored("Federal Married")->perExemption, before->perExemption);
}

}  // namespace
