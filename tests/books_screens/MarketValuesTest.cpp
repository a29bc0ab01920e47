/*
 * Drives the market value screen through its buttons, boxes, lists and grid, and checks what it
 * shows, tells and stores. Book balances go in through BookLines, which stands behind the
 * DetailedNetWorthAfter query; the screen lists them in its grid and keeps a working copy in
 * MarketValueStuff. Items saved with Update go to AssetStuff and come back on a later visit, while
 * figures typed straight into grid cells stay in the working copy. Each test builds its books
 * before it first asks for the screen, since the grid is filled at opening. Messages, answers and
 * report requests are caught by the prompter and a report sink, so no dialog waits for a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "books/MarketWorkTable.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/MarketValues.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/KeepingReportSink.h"
#include "reports/screens/ReportForm.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"
#include "support/qt/GridWalk.h"
#include "support/qt/ToldOnce.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using qv::books::MarketValues;
using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;

// Gives each test the same small set of books: an entity Farm with the accounts Tractor and
// Stocks, and a liability Bank Loan. The accounts exist from SetUp on, but there are no balances
// until a test calls standardBooks or bookLine, so a test that skips both gets an empty grid.
class MarketValuesTest : public SetupScreensTest {
 protected:
  void SetUp() override {
    SetupScreensTest::SetUp();
    setLastPath("Acme");
    // The sink is installed by address in a place that outlives the test, so TearDown must take it
    // out again before the fixture and its sink_ member are destroyed.
    qv::report::ReportSink::install(&sink_);
    auto db = books();
    db->execute(
        "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES ('Farm', 'Jo', "
        "'1', 'Default Farm')");
    // Stands in for the rows the net worth query would deliver, so a test decides each balance
    // itself instead of posting transactions.
    db->execute(
        "CREATE TABLE BookLines (MainIndexer SMALLINT, Indexer SMALLINT, Entity TEXT(30), "
        "Account TEXT(30), Enterprise TEXT(30), [Group] TEXT(30), Type TEXT(12), AccountBalance "
        "DOUBLE, Units DOUBLE, Weight DOUBLE)");
    // The query has to be dropped before one of the same name is created. From here on, whatever
    // reads DetailedNetWorthAfter gets the rows of BookLines.
    db->deleteQueryDef("DetailedNetWorthAfter");
    db->createQueryDef("DetailedNetWorthAfter", "SELECT * FROM BookLines");
    db->execute("Delete * from Accounts2");
    db->execute("Delete * from DateRanges");
    // The ending date is what the heading formula shows: 2025-12-31 becomes "As of Wednesday,
    // Dec. 31, 2025". The last test empties this table to see the opening fail.
    db->execute(
        "INSERT INTO DateRanges (BeginningDate, EndingDate) VALUES ('2025-01-01', "
        "'2025-12-31')");
    account("Farm", "Tractor", "Asset", " 735", false);
    account("Farm", "Stocks", "Asset", " 708", true);
    account("Liabilities", "Bank Loan", "Liability", " 801", false);
  }
  void TearDown() override {
    qv::report::ReportSink::install(nullptr);
    SetupScreensTest::TearDown();
  }
  // Writes the account twice, because the two tables hold different parts of it: the inventory
  // flag goes to Accounts, the tax line to Accounts2. Entity, name and type must agree in both,
  // which is why they come from the same arguments.
  void account(const char* entity, const char* name, const char* type, const char* taxLine,
               bool inventory) {
    auto db = books();
    db->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
        "Inv) VALUES (?, ?, 'Non-Taxable', ?, 'DB', 'Othe', True, ?)",
        {Value(entity), Value(name), Value(type), Value(inventory)});
    db->execute("INSERT INTO Accounts2 (Entity, Account, Type, TaxLine) VALUES (?, ?, ?, ?)",
                {Value(entity), Value(name), Value(type), Value(taxLine)});
  }
  // Adds one balance row with a blank enterprise and with units and weight of zero, so those grid
  // columns start at 0.00. A blank group is passed as a single space, not as an empty string.
  void bookLine(const char* entity, const char* account, const char* group, const char* type,
                double balance) {
    books()->execute(
        "INSERT INTO BookLines (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
        "Type, AccountBalance, Units, Weight) VALUES (1, 1, ?, ?, ' ', ?, ?, ?, 0, 0)",
        {Value(entity), Value(account), Value(group), Value(type), Value(balance)});
  }
  // Tractor is written before Stocks, yet the grid lists Stocks first. Tests therefore count on
  // row 0 being Stocks (300) and row 1 being Tractor (25000); the Bank Loan line gets no grid row.
  void standardBooks() {
    bookLine("Farm", "Tractor", " ", "Asset", 25000);
    bookLine("Farm", "Stocks", " ", "Asset", 300);
    bookLine("Liabilities", "Bank Loan", " ", "Liability", 12000);
  }
  MarketValues& screen() { return shown<MarketValues>(); }
  // Picks a list entry as the user does: its Click runs.
  static void pick(qv::forms::ComboBox* box, const QString& entry) {
    const int i = box->findText(entry);
    // A failed ASSERT leaves this helper and not the test that called it, so after a missing entry
    // the test runs on with nothing picked.
    ASSERT_GE(i, 0) << entry.toStdString();
    box->setListIndex(i);
  }
  QStringList gridColumn(int col) {
    QStringList out;
    for (int r = 0; r < screen().valuesGrid->rowCount(); ++r)
      out << screen().valuesGrid->cellText(r, col);
    return out;
  }
  // Hides the inherited count and binds it to the current books. The base name is needed in the
  // call, as an unqualified one would find this one-argument version.
  long count(const std::string& sql) { return SetupScreensTest::count(*books(), sql); }

  qv::report::KeepingReportSink sink_;
};

TEST_F(MarketValuesTest, OpeningListsTheAssetLinesAndWritesNoAssetItems) {
  standardBooks();
  MarketValues& s = screen();
  EXPECT_EQ(s.windowTitle(), "Market Value Networth Statements for Acme");
  // The parts of a label are joined by " * ", and the group comes last: a Tractor line of the
  // group Planter reads "Farm * Tractor *  * Planter". Both parts after the account are blank
  // here.
  EXPECT_EQ(gridColumn(0), (QStringList{"Farm * Stocks *  * ", "Farm * Tractor *  * "}));
  EXPECT_EQ(gridColumn(3), (QStringList{"300.00", "25000.00"}));
  EXPECT_EQ(s.valuesGrid->caption(3), "Market Value");
  // Opening fills the grid from the books but must not turn those lines into stored items; later
  // tests count AssetStuff from zero on that ground.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  EXPECT_EQ(s.headings().dateRange, "DateRange= 'As of Wednesday,  Dec. 31, 2025'");
  // The state with no entry open: Add can be pressed, while Update and the entry boxes are shut
  // until Add or Edit opens them.
  EXPECT_TRUE(s.addButton->isEnabled());
  EXPECT_FALSE(s.updateButton->isEnabled());
  EXPECT_FALSE(s.entityCombo->isEnabled());
  EXPECT_FALSE(s.marketValueBox->isEnabled());
  EXPECT_EQ(s.entityCombo->ListCount(), 2);  // Assets, Farm
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MarketValuesTest, AddedItemSurvivesTheNextVisit) {
  standardBooks();
  MarketValues& s = screen();
  s.addButton->click();
  EXPECT_EQ(s.entityCombo->Text(), " ");
  EXPECT_EQ(s.unitsBox->text(), "0.00");
  // Picking the entity fills the account list with its accounts, and picking the account fills the
  // group list. The order matters, since each list depends on the choice before it.
  pick(s.entityCombo, "Farm");
  EXPECT_EQ(s.accountCombo->ListCount(), 2);
  pick(s.accountCombo, "Tractor");
  EXPECT_EQ(s.groupCombo->List(1), "ADD NEW GROUP");
  s.groupCombo->setText("Planter");
  s.unitsBox->setText("1");
  s.marketValueBox->setText("4,500");
  s.updateButton->click();
  EXPECT_FALSE(s.MarketAddMode());
  EXPECT_TRUE(s.addButton->isEnabled());
  EXPECT_EQ(gridColumn(0), (QStringList{"Farm * Stocks *  * ", "Farm * Tractor *  * ",
                                        "Farm * Tractor *  * Planter"}));
  // The typed "4,500" must arrive as the number 4500, without its comma. Same is False for this
  // added item.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'Planter' AND MarketValue = "
                  "4500 AND Same = False"),
            1);
  // Exit closes the screen and processDeletes destroys it, so s must not be used afterwards. The
  // next screen() call opens a new one, which has to read the Planter item back from AssetStuff as
  // its third row.
  s.exitButton->click();
  processDeletes();
  EXPECT_EQ(screen().valuesGrid->cellText(2, 3), "4500.00");
}

// The number boxes read by the rules the Update reads them by, as a user meets them: what a
// rule refuses is told once when the box is left, naming it, and the box takes back what it
// held, so passing it again says nothing; a refused text the box holds (set so by the program)
// is refused by the Update, which writes nothing. A figure is read whole.
TEST_F(MarketValuesTest, ANumberBoxNamesWhatIsNoAmountWhenItIsLeft) {
  standardBooks();
  MarketValues& s = screen();
  s.activateWindow();
  // Qt gives keyboard focus to a widget only in an active window; without this wait the boxes
  // might never get or lose focus, and the check on leaving would not run.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  s.addButton->click();
  pick(s.entityCombo, "Farm");
  pick(s.accountCombo, "Tractor");
  s.groupCombo->setText("Planter");
  // The accepted case stands last on purpose: its 4500.00 stays in the box and is what the final
  // Update saves.
  const struct {
    qv::forms::TextBox* box;
    const char* typed;
    const char* shown;  // nullptr: what the box held
    const char* told;   // nullptr: nothing told
  } cases[] = {
      {s.unitsBox, "abc", nullptr, "Units: \"abc\" is not an amount."},
      {s.weightBox, "12abc", nullptr, "Weight: \"12abc\" is not an amount."},
      {s.marketValueBox, "100000000000000000000", nullptr,
       "Market Value: The number you entered is too large to be kept to the cent."},
      {s.marketValueBox, "$4,500", "4500.00", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    c.box->setFocus();
    c.box->selectAll();
    // Read after the focus has arrived, so that anything told on leaving the previous box is not
    // counted against this case.
    const QString held = c.box->text();
    const qsizetype before = messages().size();
    qv::test::typeAndPassTheFocus(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.box->text(), c.shown ? QString::fromLatin1(c.shown) : held);
    expectTold(before, QString::fromLatin1(c.told));
    if (!c.told) continue;
    // Setting the text from code does not pass through the check on leaving, so the refused text
    // stays in the box and Update has to catch it itself.
    c.box->setText(QString::fromLatin1(c.typed));
    s.updateButton->click();
    EXPECT_EQ(messages().last(), c.told);
    EXPECT_TRUE(s.MarketAddMode());
    EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
    // Puts a valid figure back; otherwise the next case's Update could be refused because of this
    // box and not its own.
    c.box->setText("0");
  }
  s.updateButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE [Group] = 'Planter' AND MarketValue = "
                  "4500"),
            1);
}

TEST_F(MarketValuesTest, EditChangesTheChosenRow) {
  standardBooks();
  MarketValues& s = screen();
  // Choosing a row already loads its line into the entry boxes, before Edit is pressed. Edit then
  // opens the figures but keeps the account locked, so an edit can not move a value to another
  // account.
  s.valuesGrid->setRow(1);
  EXPECT_EQ(s.accountCombo->Text(), "Tractor");
  s.editButton->click();
  EXPECT_TRUE(s.MarketEditMode());
  EXPECT_FALSE(s.accountCombo->isEnabled());
  EXPECT_TRUE(s.marketValueBox->isEnabled());
  s.marketValueBox->setText("31000");
  s.updateButton->click();
  EXPECT_EQ(s.valuesGrid->cellText(1, 3), "31000.00");
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff WHERE Account = 'Tractor' AND MarketValue = "
                  "31000"),
            1);
  // standardBooks wrote three lines, so the edit changed a line in place and added none.
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff"), 3);
}

// The grid's cells change in place: what is typed goes to that work-table line only, read by
// the rate rule (units, weight) or the amount rule (market value); a refused text is told and
// the cell keeps its figure.
// The grid keeps the keys of every grid (support/qt/GridWalk.h): entered on the first line's
// label, its cells walked by Tab and left after the last line's market value for the boxes
// under it.
TEST_F(MarketValuesTest, TheGridIsWalkedByTheKeysOfEveryGrid) {
  standardBooks();
  MarketValues& s = screen();
  ASSERT_TRUE(qv::test::activate(&s));
  const int lastRow = s.valuesGrid->rowCount() - 1;
  // At least two rows are needed for the walk to cross from one line to the next. With the
  // standard books lastRow is 1, so it runs from cell (0, 0) to cell (1, 3).
  ASSERT_GT(lastRow, 0);
  qv::test::walkGrid(qv::test::keyed(s.valuesGrid), {"market values", {0, 0}, {lastRow, 3}});
}

TEST_F(MarketValuesTest, CellsTakeTypingAndWriteTheirLineOnly) {
  standardBooks();
  MarketValues& s = screen();
  QTableWidget* table = s.valuesGrid->table();
  // Typed into a cell and left with Enter, or by a click on another row.
  auto type = [&](int row, int col, const QString& text, int leaveFor = -1) {
    table->setFocus();
    table->setCurrentCell(row, col);
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // An editor closed earlier can still be a child of the viewport until Qt deletes it, so the
    // visible one is taken.
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (!editor) return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    if (leaveFor < 0)
      QTest::keyClick(editor, Qt::Key_Return);
    else
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                        table->visualItemRect(table->item(leaveFor, 0)).center());
    // The editor hands its text over once it has closed.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return true;
  };
  // Row 1, column 3 is Tractor's market value. The comma is dropped and the cents are padded,
  // giving 31000.50 in the cell and 31000.5 in the table.
  ASSERT_TRUE(type(1, 3, "31,000.50"));
  EXPECT_EQ(s.valuesGrid->cellText(1, 3), "31000.50");
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Account = 'Tractor' AND "
                  "AccountBalance = 31000.5"),
            1);
  ASSERT_TRUE(type(0, 1, "2.5"));
  EXPECT_EQ(s.valuesGrid->cellText(0, 1), "2.50");
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Account = 'Stocks' AND Units = "
                  "2.5"),
            1);
  // Nothing reaches the asset items: the next visit starts from the books again.
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  ASSERT_TRUE(type(0, 2, "12abc"));
  EXPECT_EQ(messages().last(), "Weight: " + qv::shell::NotAnAmountMessage(QStringLiteral("12abc")));
  EXPECT_EQ(s.valuesGrid->cellText(0, 2), "0.00");
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Weight <> 0"), 0);
  // Left for another row: the row typed into is written, and the grid stays on the new row.
  ASSERT_TRUE(type(0, 3, "350", 1));
  EXPECT_EQ(s.valuesGrid->cellText(0, 3), "350.00");
  EXPECT_EQ(count("SELECT Count(*) FROM MarketValueStuff WHERE Account = 'Stocks' AND "
                  "AccountBalance = 350"),
            1);
  EXPECT_EQ(s.valuesGrid->Row(), 1);
  EXPECT_EQ(s.accountCombo->Text(), "Tractor");
  // Edit takes the boxes from the line as it now stands.
  s.valuesGrid->setRow(1);
  s.editButton->click();
  // The box shows the number without padding, unlike the cell's 31000.50, and it is the typed
  // figure rather than the 25000 of the books.
  EXPECT_EQ(s.marketValueBox->text(), "31000.5");
  // While an item is entered the grid takes no typing.
  s.cancelButton->click();
  s.addButton->click();
  EXPECT_FALSE(s.valuesGrid->isEnabled());
}

TEST_F(MarketValuesTest, EditWithNothingToChooseSaysSo) {
  // No book lines are written, so the grid is empty although the accounts exist.
  MarketValues& s = screen();
  EXPECT_EQ(s.valuesGrid->rowCount(), 0);
  s.editButton->click();
  EXPECT_EQ(messages(), QStringList{MarketValues::ChooseRowMessage});
  EXPECT_FALSE(s.MarketEditMode());
  EXPECT_TRUE(s.addButton->isEnabled());
}

TEST_F(MarketValuesTest, UpdateWithoutEntityOrAccountStaysInTheEntry) {
  MarketValues& s = screen();
  s.addButton->click();
  s.updateButton->click();
  pick(s.entityCombo, "Farm");
  s.updateButton->click();
  s.accountCombo->setText("Tractr");
  s.updateButton->click();
  // Three refusals in the order of the checks: a blank entity, then an entity without an account,
  // then an account name that Farm does not have. Each one leaves the entry open, so the next can
  // be tried without pressing Add again.
  EXPECT_EQ(messages(),
            (QStringList{MarketValues::NeedsEntityMessage, MarketValues::NeedsAccountMessage,
                         MarketValues::unknownAccountMessage("Farm", "Tractr")}));
  EXPECT_TRUE(s.MarketAddMode());
  EXPECT_TRUE(s.updateButton->isEnabled());
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
}

// Delete with no item chosen says so and asks nothing.
TEST_F(MarketValuesTest, DeleteWithNothingChosenSaysSo) {
  MarketValues& s = screen();
  s.deleteButton->click();
  EXPECT_EQ(messages(), QStringList{MarketValues::nothingChosenMessage()});
  EXPECT_EQ(prompter_.last().buttons, qv::forms::Buttons::Ok);
}

TEST_F(MarketValuesTest, DeleteAsksWithNoAsTheDefault) {
  standardBooks();
  MarketValues& s = screen();
  // Editing the row first gives it a stored item in AssetStuff, which opening alone would not, so
  // that the delete has something to remove. Update is followed by choosing the row again.
  s.valuesGrid->setRow(1);
  s.editButton->click();
  s.marketValueBox->setText("1");
  s.updateButton->click();
  s.valuesGrid->setRow(1);
  s.deleteButton->click();  // no answer queued: the default button
  ASSERT_FALSE(prompter_.prompts().empty());
  EXPECT_EQ(prompter_.last().title, MarketValues::DeleteTitle);
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 1);
  // With Yes the stored item goes and the Tractor line leaves the grid too, instead of falling
  // back to its book balance.
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("SELECT Count(*) FROM AssetStuff"), 0);
  EXPECT_EQ(gridColumn(0), QStringList{"Farm * Stocks *  * "});
}

TEST_F(MarketValuesTest, NewGroupFromTheGroupList) {
  MarketValues& s = screen();
  s.addButton->click();
  pick(s.entityCombo, "Farm");
  s.accountCombo->setText(" ");
  // No account is chosen yet, so the test puts the entry into the list itself to be able to pick
  // it and meet the refusal.
  s.groupCombo->AddItem("ADD NEW GROUP");
  pick(s.groupCombo, "ADD NEW GROUP");
  EXPECT_EQ(messages(), QStringList{"You must choose an Account before you can add a Group"});
  EXPECT_EQ(s.groupCombo->Text(), " ");
  pick(s.accountCombo, "Tractor");
  // Two answers are taken from the queue in order, first the group's name and then its unit. The
  // apostrophe is dropped from the name, so "North 'Field" is kept as "North Field".
  prompter_.queueText("North 'Field");
  prompter_.queueText("Ac");
  pick(s.groupCombo, "ADD NEW GROUP");
  EXPECT_EQ(s.groupCombo->Text(), "North Field");
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE Entity = 'Farm' AND Account = 'Tractor' "
                  "AND [Group] = 'North Field' AND Unit = 'Ac'"),
            1);
  EXPECT_GE(s.groupCombo->findText("North Field"), 0);
  prompter_.queueText("North Field");
  prompter_.queueText("");
  pick(s.groupCombo, "ADD NEW GROUP");
  EXPECT_EQ(messages().last(), MarketValues::GroupExistedMessage);
  // Under other capitals it is the group kept, shown as stored.
  prompter_.queueText("NORTH  FIELD");
  prompter_.queueText("");
  pick(s.groupCombo, "ADD NEW GROUP");
  EXPECT_EQ(messages().last(), MarketValues::GroupExistedMessage);
  EXPECT_EQ(s.groupCombo->Text(), "North Field");
  EXPECT_EQ(count("SELECT Count(*) FROM [Group] WHERE Entity = 'Farm' AND Account = 'Tractor'"), 1);
}

TEST_F(MarketValuesTest, ReportsPrintAndTheirOptionsClear) {
  standardBooks();
  // The report templates are copied into the test's own folder first, where the requests are
  // expected to find them.
  for (const char* t : {"FaceSheet.rpt", "MarketGeneral.rpt", "MarketDetailed.rpt"})
    dir_.copyFromProgram(t);
  MarketValues& s = screen();
  for (QRadioButton* o : {s.faceSheetOption, s.generalOption, s.detailedOption}) o->click();
  ASSERT_EQ(sink_.requests.size(), 3u) << messages().join("\n").toStdString();
  EXPECT_TRUE(sink_.requests[0].reportFileName.endsWith("/FaceSheet.rpt"));
  // 25000.00 is the Tractor balance, showing that the figure came from the book lines through to
  // the report's formulas.
  EXPECT_EQ(sink_.requests[0].formulas.at(17), "ME= '25000.00'");
  EXPECT_TRUE(sink_.requests[1].reportFileName.endsWith("/MarketGeneral.rpt"));
  EXPECT_EQ(sink_.requests[2].formulas.size(), 3u);
  EXPECT_EQ(sink_.requests[2].formulas.at(0),
            "Title= 'Detailed Market Value NetWorth Statement for Acme'");
  for (QRadioButton* o : {s.faceSheetOption, s.generalOption, s.detailedOption})
    EXPECT_FALSE(o->isChecked());
}

TEST_F(MarketValuesTest, OpenedFromTheReportScreenAndBackToIt) {
  qv::books::registerBooksScreens();
  standardBooks();
  qv::shell::state().ReportMode = 0;
  auto& reports = shown<qv::reports::ReportForm>();
  // A click on a disabled button does nothing in Qt, so this is checked first; otherwise the
  // failure would show up later as a missing screen.
  ASSERT_TRUE(reports.reportOptions[20]->isEnabled());
  // The report screen rebuilt its own statement queries; the test's book lines stand.
  books()->deleteQueryDef("DetailedNetWorthAfter");
  books()->createQueryDef("DetailedNetWorthAfter", "SELECT * FROM BookLines");
  reports.reportOptions[20]->click();
  EXPECT_FALSE(reports.reportOptions[20]->isChecked());
  EXPECT_TRUE(reports.isHidden());
  MarketValues* s = Screens::find<MarketValues>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->valuesGrid->rowCount(), 2);
  // The report screen was hidden rather than closed, so leaving this one shows the same object
  // again and the reference reports stays valid. The pointer s does not survive processDeletes.
  s->exitButton->click();
  processDeletes();
  EXPECT_TRUE(reports.isVisible());
  EXPECT_EQ(Screens::find<MarketValues>(), nullptr);
}

TEST_F(MarketValuesTest, WindowBoxDuringAnEntryAsks) {
  MarketValues& s = screen();
  s.addButton->click();
  s.close();  // No, the default, keeps the entry
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(s.MarketAddMode());
  prompter_.queueAnswer(Answer::Yes);
  s.close();
  processDeletes();
  EXPECT_EQ(Screens::find<MarketValues>(), nullptr);
}

TEST_F(MarketValuesTest, BooksWithoutAReportPeriodAreTold) {
  books()->execute("Delete * from DateRanges");
  // The screen is fetched without being shown, so that the result of showForm can be checked: with
  // no report period it returns false after one message, and the program goes on running.
  MarketValues& s = Screens::get<MarketValues>();
  EXPECT_FALSE(s.showForm());
  EXPECT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().front().startsWith("Error = 3021"));
  EXPECT_FALSE(ended());
}

}  // namespace
}  // namespace qv::test
