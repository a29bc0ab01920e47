/*
 * Drives the printer setup screen from loading to exit against the databases of a sample company.
 * The fixture fixes which printers the system reports and which account groups exist; a test then
 * opens the screen through Screens::get, works its controls by direct call, click or key, leaves
 * it and reads the stored tables back. Results land in CheckPrinters and PrinterStuff of the
 * company's settings database and in the separate PrinterLines database, and the menu loads them
 * into CompanyContext. Screens, menu openers and the printer list are shared by the whole process,
 * so the fixture puts them back after each test.
 */
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "books/screens/BooksScreens.h"
#include "books/screens/QvPrinterSetUp.h"
#include "platform/db/Recordset.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {
namespace {

using qv::books::QvPrinterSetUp;
using qv::forms::Screens;
using qv::print::Printers;

class PrinterSetUpTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    // The names try the filter on printer names from both sides: "Rendering Fax" begins with the
    // filtered word and must disappear, while "Check Jet Rendering" merely ends with it and must
    // stay.
    Printers::setSystemPrinters({"Office Laser", "Rendering Fax", "Check Jet Rendering"},
                                "Office Laser");
    auto books = open("Sample Farm/CompanyDefault.MDB");
    // Only groups of these two entities can reach the grid, so clearing them makes the rows below
    // the whole of what the screen may list.
    books->execute("Delete * from [Group] where Entity = 'Cash' or Entity = 'Liabilities'");
    // Of these nine rows four reach the grid: First Bank, Farm Loan twice (once under ST, once
    // under LT) and Car Loan. The rest must be left out: the groups named "Cash" and
    // "Undistributed Cash", the accounts payable row, and the row of the Assets entity.
    const char* groups[][3] = {
        {"Cash", "Cash", "First Bank"},
        {"Cash", "Cash", "Cash"},
        {"Cash", "Cash", "Undistributed Cash"},
        {"Liabilities", "Principle Payable - ST", "Farm Loan"},
        {"Liabilities", "Principle Payable - LT", "Farm Loan"},
        {"Liabilities", "Principle Payable - Int", "Cash"},
        {"Liabilities", "Personal Liabilities - Int", "Car Loan"},
        {"Liabilities", "Accounts Payable", "Feed Store"},
        {"Assets", "Cash", "Not Paying"},
    };
    // Group is a reserved word in SQL, so it stands in brackets both as the table and as the
    // column.
    for (const auto& g : groups)
      books->execute("Insert Into [Group] (Entity, Account, [Group], Unit) Values (?, ?, ?, ' ')",
                     {g[0], g[1], g[2]});
    // Each test starts with no stored check printers, so the rows it inserts itself are the only
    // ones the screen can find.
    settings()->execute("Delete * from CheckPrinters");
  }
  // Undoes the process-wide state in order: the screens go first, while the openers and printers
  // they were opened with are still in place, and the base class comes last.
  void TearDown() override {
    Screens::reset();
    qv::shell::QvMenu::replaceOpener("Command14", {});
    // The payroll test's opener holds a reference to a local counter, so it must not outlive that
    // test.
    QvPrinterSetUp::setPayrollMenuOpener({});
    Printers::useSystemPrinters();
    ShellProgramFolder::TearDown();
  }

  // The printer settings are kept in CompanyDefault2.MDB, apart from the account groups in
  // CompanyDefault.MDB.
  std::shared_ptr<qv::db::Database> settings() { return open("Sample Farm/CompanyDefault2.MDB"); }

  static QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  static QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  }
  // Gives one text per grid row with the cells joined by '|'. Row 0 is the heading, so an index
  // into the result is also the grid's row number.
  static QStringList grid(const qv::forms::FlexGrid* g) {
    QStringList rows;
    for (int r = 0; r < g->Rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
      rows << cells.join('|');
    }
    return rows;
  }
  // The user clicks a cell of the grid: the row becomes current and the grid's got-focus
  // handler runs.
  static void clickRow(QvPrinterSetUp& s, int row) {
    s.printerGrid->setCell(row, 0);
    // The handler is called directly, so the tests that use this helper do not depend on the
    // window having the real keyboard focus.
    s.Grid1_GotFocus();
  }
  // The user clicks a line of a list (also the line already chosen).
  static void click(qv::forms::ListBox* list, const QString& text) {
    // The text must match exactly one line. If it does not, the fatal assertion leaves only this
    // helper, and the calling test goes on with nothing clicked.
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Passing through -1 makes the next call a change of index even when the line was already
    // current, as when "None" is clicked on a row that already shows "None".
    list->setListIndex(-1);
    list->setListIndex(list->row(found.first()));
  }
  // Reads the rows as Group|CheckPrinter|CheckType|CheckReportFileName. No sort is asked for, so
  // the expected lists rely on the order in which the screen wrote the rows, which is the grid's
  // order.
  std::vector<std::string> checkPrinters() {
    std::vector<std::string> rows;
    auto rs = settings()->openRecordset("CheckPrinters");
    for (; !rs->EOF(); rs->MoveNext())
      rows.push_back(rs->field("Group").toString() + "|" + rs->field("CheckPrinter").toString() +
                     "|" + rs->field("CheckType").toString() + "|" +
                     rs->field("CheckReportFileName").toString());
    return rows;
  }
  std::string printerStuff() {
    auto rs = settings()->openRecordset("PrinterStuff");
    // The table holds a single row that is updated in place. The check is not a fatal one because
    // those can only be used in functions returning void.
    EXPECT_EQ(rs->RecordCount(), 1);
    return rs->field("DefaultPrinter").toString() + "|" + rs->field("ReportPrinter").toString();
  }
  // The line count comes from a database outside the company's folder, so it is read apart from
  // the other printer settings.
  long long printerLines() {
    auto rs = open("PrinterLines.MDB")->openRecordset("PrinterLines");
    EXPECT_EQ(rs->RecordCount(), 1);
    return rs->field("PrinterLines").toInt();
  }
  bool menuShown() {
    // A lookup with find does not load the menu, as get would; a menu that is not loaded therefore
    // counts as not shown.
    auto* menu = Screens::find<qv::shell::QvMenu>();
    return menu && menu->isVisible();
  }
};

TEST_F(PrinterSetUpTest, LoadListsPayingGroupsAndOfferedPrinters) {
  // A blank default must be replaced by the system's default printer, while a report printer that
  // is no longer offered must be kept as it is stored.
  settings()->execute(
      "Update PrinterStuff Set DefaultPrinter = ' ', ReportPrinter = 'Gone Printer'");
  auto& s = Screens::get<QvPrinterSetUp>();
  EXPECT_EQ(s.windowTitle(), "Sample Farm - Printer Setup");
  // The rows are sorted by name and not merged: both Farm Loan groups keep a row of their own,
  // although nothing on the screen tells them apart.
  EXPECT_EQ(grid(s.printerGrid),
            (QStringList{"Account|Printer|Type of Check", "Car Loan|None|None",
                         "Farm Loan|None|None", "Farm Loan|None|None", "First Bank|None|None"}));
  // "PDF file" is always offered; names beginning with "Rendering" never are.
  EXPECT_EQ(items(s.reportPrinterCombo),
            (QStringList{"Office Laser", "Check Jet Rendering", "PDF file"}));
  // This list is sorted and has "None" as an extra line, while the report printer box keeps the
  // system's order with "PDF file" at the end. The key tests below count on these positions.
  EXPECT_EQ(lines(s.checkPrinterList),
            (QStringList{"Check Jet Rendering", "None", "Office Laser", "PDF file"}));
  EXPECT_EQ(lines(s.checkStyleList), (QStringList{"Laser Check", "None"}));
  // The stored name is shown as the box's text although it is not among its items.
  EXPECT_EQ(s.reportPrinterCombo->currentText(), "Gone Printer");
  EXPECT_EQ(s.defaultPrinterBox->text(), "Office Laser");
  EXPECT_TRUE(s.defaultPrinterBox->isReadOnly());
  EXPECT_EQ(s.lineNumberBox->text(), "0");
  EXPECT_EQ(s.lineNumberBox->maxLength(), 2);
  EXPECT_EQ(s.saveAndExitButton->text(), "E&xit");
  EXPECT_TRUE(s.exitingLabel->isHidden());
  // The default printer is recorded as soon as the screen opens.
  EXPECT_EQ(printerStuff(), "Office Laser|Gone Printer");
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrinterSetUpTest, ChoicesAreStoredOnExitWithTheirStyleFiles) {
  // "Old Style" is not a style the list offers. It is shown and saved again as it stands, but its
  // file name is worked out anew from the style, so 'Old.rpt' becomes "None" on exit.
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('First Bank', 'Office Laser', 'Old Style', 'Old.rpt')");
  // No group has this name, so it gets no grid row. Saving replaces the whole table with the
  // grid's rows, and this one is gone afterwards.
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('Closed Account', 'Office Laser', 'Laser Check', 'PChecksLaser2.rpt')");
  auto& s = Screens::get<QvPrinterSetUp>();
  EXPECT_EQ(grid(s.printerGrid).at(4), "First Bank|Office Laser|Old Style");

  clickRow(s, 1);  // Car Loan: a printer and a style
  // Making a row current selects all of it: one row of three columns.
  EXPECT_EQ(s.printerGrid->table()->selectionModel()->selectedIndexes().size(), 3);
  click(s.checkPrinterList, "PDF file");
  click(s.checkStyleList, "Laser Check");
  clickRow(s, 2);  // Farm Loan: "None" sets both; a printer afterwards leaves the style
  click(s.checkStyleList, "Laser Check");
  click(s.checkPrinterList, "None");
  EXPECT_EQ(grid(s.printerGrid).at(2), "Farm Loan|None|None");
  // The two lists are tied together only through "None". A real printer chosen now does not bring
  // the earlier style back, so a row can hold a printer without a style.
  click(s.checkPrinterList, "Office Laser");
  EXPECT_EQ(grid(s.printerGrid).at(2), "Farm Loan|Office Laser|None");
  // The second Farm Loan tries "None" from the other side: chosen as the style, it also clears the
  // printer picked just before, and row 3 ends as None|None.
  clickRow(s, 3);
  click(s.checkPrinterList, "Office Laser");
  click(s.checkStyleList, "None");
  EXPECT_EQ(grid(s.printerGrid).at(3), "Farm Loan|None|None");
  clickRow(s, 0);  // the heading row takes no choice
  click(s.checkPrinterList, "PDF file");
  EXPECT_EQ(grid(s.printerGrid).at(0), "Account|Printer|Type of Check");

  s.reportPrinterCombo->setEditText("Check Jet Rendering");
  s.lineNumberBox->setText("3");
  // Exit unloads the screen, so the reference s must not be used after this click.
  s.saveAndExitButton->click();

  // Each account row is written, also one left at "None". The file name follows from the style:
  // "Laser Check" gives PChecksLaser2.rpt, anything else here gives "None".
  EXPECT_EQ(checkPrinters(), (std::vector<std::string>{
                                 "Car Loan|PDF file|Laser Check|PChecksLaser2.rpt",
                                 "Farm Loan|Office Laser|None|None",
                                 "Farm Loan|None|None|None",
                                 "First Bank|Office Laser|Old Style|None",
                             }));
  EXPECT_EQ(printerStuff(), "Office Laser|Check Jet Rendering");
  EXPECT_EQ(printerLines(), 3);
  EXPECT_FALSE(Screens::isLoaded<QvPrinterSetUp>());
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(ended());

  // The menu's start-up loaded the new settings.
  const auto& table = qv::shell::CompanyContext::current().Printers.CheckPrinterTable;
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 4);
  // The first stored row is entry 1 of the table, with the group's name in column 1 and the
  // printer in column 3.
  EXPECT_EQ(table.at(1)[1], "Car Loan");
  EXPECT_EQ(table.at(1)[3], "PDF file");
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName, "Check Jet Rendering");

  // Opened again, each row shows the first stored row of its name.
  auto& again = Screens::get<QvPrinterSetUp>();
  EXPECT_EQ(grid(again.printerGrid).at(2), "Farm Loan|Office Laser|None");
  // Row 3 was saved as None|None, but the lookup goes by name alone, so it finds the first Farm
  // Loan row and shows that row's printer.
  EXPECT_EQ(grid(again.printerGrid).at(3), "Farm Loan|Office Laser|None");
  EXPECT_EQ(again.lineNumberBox->text(), "3");
}

// A check printer set for accounts by the keys alone: Tab reaches the accounts and Up and Down
// choose the row; Tab goes on to the printers, where the arrows pass "None" without choosing it;
// Enter takes the marked printer and goes on to the styles, Enter takes the style; Shift+Tab
// goes back; Alt+X saves.
TEST_F(PrinterSetUpTest, ACheckPrinterIsSetForAnAccountByTheKeysAlone) {
  // One stored row is enough for both Farm Loan lines of the grid, since each looks up its
  // settings by name; the steps on row 3 below start from it.
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('Farm Loan', 'Office Laser', 'Laser Check', 'PChecksLaser2.rpt')");
  auto& s = Screens::get<QvPrinterSetUp>();
  // The keys go to the widget that has the focus, so the window must really be active first.
  ASSERT_TRUE(activate(&s));
  QWidget* table = s.printerGrid->table();
  pressKey(Qt::Key_Tab);  // the report printer to the accounts, past the default printer
  ASSERT_EQ(QApplication::focusWidget(), table);
  pressKeys(Qt::Key_Down, 3);
  EXPECT_EQ(s.printerGrid->Row(), 4);  // First Bank
  pressKey(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), s.checkPrinterList);
  // From "None" up to "Check Jet Rendering" and down past "None" again: nothing is chosen yet.
  pressKey(Qt::Key_Up);
  // The printer list reads Check Jet Rendering (0), None (1), Office Laser (2), PDF file (3). Up
  // goes from 1 to 0 and two Downs reach 2, so Enter below takes "Office Laser".
  pressKeys(Qt::Key_Down, 2);
  EXPECT_EQ(grid(s.printerGrid).at(4), "First Bank|None|None");
  pressKey(Qt::Key_Return);
  EXPECT_EQ(grid(s.printerGrid).at(4), "First Bank|Office Laser|None");
  ASSERT_EQ(QApplication::focusWidget(), s.checkStyleList);
  // Typing a letter moves the mark to the next line beginning with it, here from "None" to "Laser
  // Check"; the row changes only with the Enter that follows.
  typeKeys(QStringLiteral("L"));
  pressKey(Qt::Key_Return);
  EXPECT_EQ(grid(s.printerGrid).at(4), "First Bank|Office Laser|Laser Check");
  EXPECT_EQ(QApplication::focusWidget(), s.lineNumberBox);

  // Back to the accounts: passing the lists by Shift+Tab changes nothing.
  pressKeys(Qt::Key_Backtab, 3, Qt::ShiftModifier);
  // Three steps back lead from the line count over the styles and the printers to the accounts.
  ASSERT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(grid(s.printerGrid).at(4), "First Bank|Office Laser|Laser Check");
  pressKey(Qt::Key_Up);  // the second Farm Loan: Office Laser and Laser Check
  EXPECT_EQ(grid(s.printerGrid).at(3), "Farm Loan|Office Laser|Laser Check");
  pressKey(Qt::Key_Tab);
  // The mark starts on the row's own printer, Office Laser at position 2, so two Ups end at
  // position 0. Passing "None" must not clear the row.
  pressKeys(Qt::Key_Up, 2);  // past "None" to "Check Jet Rendering"
  EXPECT_EQ(grid(s.printerGrid).at(3), "Farm Loan|Office Laser|Laser Check");
  pressKey(Qt::Key_Tab);  // Tab takes it too, and the style stays
  EXPECT_EQ(grid(s.printerGrid).at(3), "Farm Loan|Check Jet Rendering|Laser Check");
  EXPECT_EQ(QApplication::focusWidget(), s.checkStyleList);
  // Escape leaves the row as it was.
  pressKey(Qt::Key_Down);
  // Down had moved the mark from "Laser Check" to "None". Escape has to drop that mark, because
  // taking "None" would clear the printer as well.
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(grid(s.printerGrid).at(3), "Farm Loan|Check Jet Rendering|Laser Check");

  // Alt+X is the shortcut given by the ampersand in the button's text "E&xit".
  pressKey(Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(Screens::isLoaded<QvPrinterSetUp>());
  // Saving goes row by row and not by name, so the two Farm Loans are stored with different
  // printers.
  EXPECT_EQ(checkPrinters(), (std::vector<std::string>{
                                 "Car Loan|None|None|None",
                                 "Farm Loan|Office Laser|Laser Check|PChecksLaser2.rpt",
                                 "Farm Loan|Check Jet Rendering|Laser Check|PChecksLaser2.rpt",
                                 "First Bank|Office Laser|Laser Check|PChecksLaser2.rpt",
                             }));
}

// A click on an account's row still hands on to the printer list, which marks the row's printer
// (a mark, not a choice: the row stays as it was).
TEST_F(PrinterSetUpTest, AClickOnARowHandsOnToThePrinterList) {
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('Car Loan', 'Office Laser', 'Laser Check', 'PChecksLaser2.rpt')");
  auto& s = Screens::get<QvPrinterSetUp>();
  ASSERT_TRUE(activate(&s));
  QTableView* table = s.printerGrid->table();
  const QRect cell = table->visualRect(table->model()->index(1, 1));
  // Item views receive the mouse in their viewport, and visualRect gives its place in the
  // viewport's coordinates. The heading is row 0 of the model, so index (1, 1) is the printer cell
  // of Car Loan.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(s.printerGrid->Row(), 1);
  EXPECT_EQ(QApplication::focusWidget(), s.checkPrinterList);
  EXPECT_EQ(s.checkPrinterList->Text(), "Office Laser");
  EXPECT_EQ(s.checkStyleList->Text(), "Laser Check");
  EXPECT_EQ(grid(s.printerGrid).at(1), "Car Loan|Office Laser|Laser Check");
  // Down marks the next printer; Enter takes it for the clicked row.
  pressKey(Qt::Key_Down);
  // Down moved the mark from Office Laser (2) to PDF file (3). Enter writes the printer alone and
  // leaves the style.
  pressKey(Qt::Key_Return);
  EXPECT_EQ(grid(s.printerGrid).at(1), "Car Loan|PDF file|Laser Check");
}

TEST_F(PrinterSetUpTest, ReportPrinterAndLineCountAsTyped) {
  struct Case {
    const char* reportPrinter;
    const char* lines;
    const char* storedPrinter;
    long long storedLines;
  };
  // An empty or blank report printer falls back to the default printer, and a name that is not
  // offered is stored as typed. The line count is not held to a range: "-1" is stored as -1, and
  // "a1", which does not begin with a number, as 0.
  const Case cases[] = {
      {"", "3", "Office Laser", 3},
      {" ", "a1", "Office Laser", 0},
      {"PDF file", "-1", "PDF file", -1},
      {"Typed Printer", "12", "Typed Printer", 12},
  };
  // The cases share one program folder, so each must overwrite what the one before it stored, as
  // the 0 of the second case replaces the 3 of the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto& s = Screens::get<QvPrinterSetUp>();
    s.reportPrinterCombo->setEditText(c.reportPrinter);
    s.lineNumberBox->setText(c.lines);
    s.saveAndExitButton->click();
    EXPECT_EQ(printerStuff(), std::string("Office Laser|") + c.storedPrinter);
    EXPECT_EQ(printerLines(), c.storedLines);
    // Exit has brought up the menu; unloading it lets the next case start without screens.
    Screens::reset();
  }
}

TEST_F(PrinterSetUpTest, ExitWithNoPayingGroupSavesAndReturns) {
  // Takes away the groups that the fixture added, which leaves the grid with its heading row
  // alone.
  open("Sample Farm/CompanyDefault.MDB")
      ->execute("Delete * from [Group] where Entity = 'Cash' or Entity = 'Liabilities'");
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('Old Bank', 'Office Laser', 'Laser Check', 'PChecksLaser2.rpt')");
  auto& s = Screens::get<QvPrinterSetUp>();
  EXPECT_EQ(s.printerGrid->Rows(), 1);
  s.reportPrinterCombo->setEditText("PDF file");
  s.lineNumberBox->setText("2");
  s.saveAndExitButton->click();

  EXPECT_FALSE(ended());
  // With no accounts to write, saving still clears the table, so the row of 'Old Bank' is gone.
  EXPECT_TRUE(checkPrinters().empty());
  EXPECT_EQ(printerStuff(), "Office Laser|PDF file");
  EXPECT_EQ(printerLines(), 2);
  EXPECT_FALSE(Screens::isLoaded<QvPrinterSetUp>());
  EXPECT_TRUE(menuShown());
}

// Saving replaces rows in more than one database. When it fails, the old check printer row must
// still be there and the line count must not have become 5.
TEST_F(PrinterSetUpTest, AFailedSaveLeavesEveryTableAsItWas) {
  settings()->execute(
      "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
      "Values ('First Bank', 'Office Laser', 'Laser Check', 'PChecksLaser2.rpt')");
  auto& s = Screens::get<QvPrinterSetUp>();
  // A printer name longer than its field fails the save part-way.
  s.printerGrid->setTextMatrix(1, 1, QString(300, 'x'));
  s.lineNumberBox->setText("5");
  // The handler is called directly, so the exception reaches this check without passing through
  // Qt's signal delivery, which does not support exceptions.
  EXPECT_THROW(s.cSaveandExit_Click(), qv::db::DbError);
  EXPECT_EQ(checkPrinters(),
            (std::vector<std::string>{"First Bank|Office Laser|Laser Check|PChecksLaser2.rpt"}));
  EXPECT_EQ(printerLines(), 0);
}

TEST_F(PrinterSetUpTest, TheWindowBoxSavesAndReturnsAsExitDoes) {
  // The window box once dropped what was typed and left no window: it is the screen's Exit.
  auto& s = Screens::get<QvPrinterSetUp>();
  s.showForm();
  s.reportPrinterCombo->setEditText("PDF file");
  s.lineNumberBox->setText("4");
  // close() sends the window the same close event as its window box does.
  s.close();
  EXPECT_FALSE(ended());
  EXPECT_FALSE(Screens::isLoaded<QvPrinterSetUp>());
  // This check is fatal because the next line uses the result of find without testing it for null.
  ASSERT_TRUE(Screens::isLoaded<qv::shell::QvMenu>());
  EXPECT_TRUE(Screens::find<qv::shell::QvMenu>()->isVisible());
  EXPECT_EQ(printerStuff(), "Office Laser|PDF file");
  EXPECT_EQ(printerLines(), 4);
}

TEST_F(PrinterSetUpTest, InPayrollModeItReturnsToThePayrollMenu) {
  int payrollMenuShown = 0;
  QvPrinterSetUp::setPayrollMenuOpener([&] { ++payrollMenuShown; });
  // This flag decides where Exit leads: with it set, the payroll opener is called once and the
  // main menu is not loaded.
  qv::shell::CompanyContext::current().PayrollMode = true;
  Screens::get<QvPrinterSetUp>().saveAndExitButton->click();
  EXPECT_EQ(payrollMenuShown, 1);
  EXPECT_FALSE(Screens::isLoaded<qv::shell::QvMenu>());
  EXPECT_FALSE(Screens::isLoaded<QvPrinterSetUp>());
}

TEST_F(PrinterSetUpTest, WithoutACompanyTheProgramEnds) {
  setLastPath(std::nullopt);
  // Loading itself fails: the message is shown and ProgramEnded comes out of Screens::get, so the
  // caller never receives a screen.
  EXPECT_THROW(Screens::get<QvPrinterSetUp>(), qv::forms::ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(
      messages(),
      QStringList{"You will have to set up a company before\ryou can set up check printing."});
}

TEST_F(PrinterSetUpTest, TheMenuButtonOpensTheScreenAndUnloadsTheMenu) {
  // This gives the menu button its opener, which the fixture's TearDown takes away again.
  qv::books::registerBooksScreens();
  auto& menu = Screens::get<qv::shell::QvMenu>();
  ASSERT_TRUE(menu.button("Command14")->isEnabled());
  EXPECT_EQ(menu.button("Command14")->text(), "&6 Printer Setup");
  // The click unloads the menu, so the reference menu must not be used afterwards; the checks
  // below ask Screens instead.
  menu.button("Command14")->click();
  ASSERT_TRUE(Screens::isLoaded<QvPrinterSetUp>());
  EXPECT_TRUE(Screens::find<QvPrinterSetUp>()->isVisible());
  EXPECT_FALSE(Screens::isLoaded<qv::shell::QvMenu>());
}

}  // namespace
}  // namespace qv::test
