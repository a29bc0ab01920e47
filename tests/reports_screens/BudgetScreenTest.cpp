#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/BudgetReportData.h"
#include "reports/screens/QvBudget.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"
#include "support/qt/NewRecordBoxes.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::reports {
namespace {

using qv::db::Value;
using qv::forms::Answer;

class BudgetScreenTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    dir_.copyFromProgram("QvBudget.MDB");
    books_ = open("Sample Farm/CompanyDefault.MDB");
    open("Sample Farm/CompanyDefault2.MDB")
        ->execute("Update BusinessYear Set BeginDate = #1/1/2026#, EndDate = #12/31/2026#");
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    books_.reset();
    ShellProgramFolder::TearDown();
  }
  void post(int number, const char* type, const char* date, const char* account, double amount,
            const char* enterprise = " ") {
    books_->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group]) "
        "Values (?, ?, ?, 'Cash', 'Cash', ' ', 'Checking')",
        {number, type, date});
    books_->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, ShowMe, [Date]) Values (?, 1, 'Farm', ?, ?, ' ', ?, True, ?)",
        {number, account, enterprise, amount, date});
  }
  QvBudget& screen() {
    auto& s = qv::forms::Screens::get<QvBudget>();
    s.showForm();
    return s;
  }
  // Opens the general budget on the line of the account.
  QvBudget& generalOn(const QString& account) {
    QvBudget& s = screen();
    s.generalButton->click();
    for (int i = 0; i < static_cast<int>(s.lines().size()) && s.Line.account != account; ++i)
      s.nextButton->click();
    EXPECT_EQ(s.Line.account, account);
    return s;
  }
  long budgetRows() {
    auto db = qv::db::Database::open(
        qv::files::FileOps::resolvePath(QString::fromStdString(file("Sample Farm/QvBudget.MDB")))
            .toStdString());
    return static_cast<long>(
        db->openRecordset("Select Count(*) As n from Budgets")->field("n").toInt());
  }

  std::shared_ptr<qv::db::Database> books_;
  qv::report::KeepingReportSink sink_;
};

TEST_F(BudgetScreenTest, LoadCopiesTheTemplateAndProposesTheNextBusinessYear) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 120);
  QvBudget& s = screen();
  EXPECT_TRUE(exists("Sample Farm/QvBudget.MDB"));
  EXPECT_EQ(s.windowTitle(), "Budgeting For - Sample Farm");
  EXPECT_EQ(s.startMonthCombo->Text(), "Jan");
  EXPECT_EQ(s.startYearBox->text(), "2027");
  EXPECT_EQ(s.toActualMonthCombo->Text(), "Jan");
  EXPECT_EQ(s.toActualYearBox->text(), "2026");
  EXPECT_TRUE(s.optionsFrame->isVisible());
  EXPECT_FALSE(s.budgetFrame->isVisible());
  auto budget = open("Sample Farm/QvBudget.MDB");
  EXPECT_EQ(budget->openRecordset("Select Count(*) As n from ActualData")->field("n").toInt(), 1);
  EXPECT_GT(budget->openRecordset("Select Count(*) As n from BudgetAccounts")->field("n").toInt(),
            50);
}

// Set To Actual removes every budget amount before the date, months without actual amounts
// too: its help text says so and no longer promises to keep those months.
TEST_F(BudgetScreenTest, SetToActualsHelpTextSaysItReplacesTheWholeBudget) {
  QvBudget& s = screen();
  const QString help = s.optionHelpLabels[0]->text();
  EXPECT_TRUE(
      help.contains(QStringLiteral("Replaces The Whole Budget Before The Date You Specify")))
      << help.toStdString();
  EXPECT_TRUE(help.contains(QStringLiteral("Without Actual Amounts Is Left With No Budget")));
  EXPECT_FALSE(help.contains(QStringLiteral("Where Actual Amounts Exist")));
}

TEST_F(BudgetScreenTest, ACompanysOwnBudgetDatabaseIsKeptWhateverItsLetterCase) {
  dir_.copyFromProgram("QvBudget.MDB", "Sample Farm/qvbudget.mdb");
  open("Sample Farm/qvbudget.mdb")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], Amount) Values (1, 2027, "
          "#1/1/2027#, 5)");
  screen();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file("Sample Farm/QvBudget.MDB"))));
  EXPECT_EQ(budgetRows(), 1);
}

TEST_F(BudgetScreenTest, GeneralShowsTheLineAndItsActualsByMonth) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100, "Hogs");
  post(2, "Purchases", "2026-03-20", "Feed Purchased", 50, "Beef");
  post(3, "Purchases", "2025-01-05", "Feed Purchased", 30);
  QvBudget& s = generalOn("Feed Purchased");
  EXPECT_TRUE(s.budgetFrame->isVisible());
  EXPECT_FALSE(s.optionsFrame->isVisible());
  EXPECT_EQ(s.budgetFrame->title(), "Budget Beginning Jan 2027");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(0, 1), "Jan  2027");
  EXPECT_EQ(s.lastMonthsGrid->TextMatrix(0, 6), "Dec  2027");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(2, 3), "150.00");  // March 2026, one year prior
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(1, 1), "30.00");   // January 2025
  EXPECT_EQ(s.totalGrid->TextMatrix(2, 0), "150.00");
  EXPECT_EQ(s.keyGrid->TextMatrix(1, 0), "Expense");
  EXPECT_EQ(s.keyGrid->ColWidth(3), 1);
}

TEST_F(BudgetScreenTest, TypedMonthsAndToolsFillTheBudgetRow) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 1000);
  QvBudget& s = generalOn("Feed Purchased");
  s.changePercentBox->setText("10");
  s.changeFromOptions[1]->click();  // 1 Yr Prior
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), "1100.00");
  EXPECT_EQ(s.toBalanceBox->text(), "1100.00");
  EXPECT_TRUE(s.toBalanceBox->styleSheet().contains("255, 192, 192"));
  EXPECT_FALSE(s.changeFromOptions[1]->isChecked());
  s.monthlyDistributionOptions[3]->click();  // each month the same
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 1), "91.67");
  EXPECT_EQ(s.lastMonthsGrid->TextMatrix(4, 6), "91.63");
  EXPECT_EQ(s.toBalanceBox->text(), "0.00");
  EXPECT_TRUE(s.toBalanceBox->styleSheet().contains("224, 224, 224"));
  // The month editor writes its cell at each change; Down moves along the ring.
  s.firstMonthsGrid->setCell(4, 6);
  s.Grid1_Click();
  ASSERT_TRUE(s.firstMonthsEditor->isVisible());
  s.firstMonthsEditor->setText("12.3");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 6), "12.30");
  EXPECT_EQ(s.firstMonthsEditor->text(), "12.3");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);
  EXPECT_FALSE(s.firstMonthsEditor->isVisible());
  EXPECT_TRUE(s.lastMonthsEditor->isVisible());
  EXPECT_EQ(s.lastMonthsGrid->Col(), 1);
  s.lastMonthsGrid->setCell(4, 6);
  s.Grid2_Click();
  QTest::keyClick(s.lastMonthsEditor, Qt::Key_Down);
  EXPECT_TRUE(s.totalEditor->isVisible());
  // A text the amount rule refuses is named with its cell, and the editor keeps it for mending.
  const QString totalBefore = s.totalGrid->TextMatrix(4, 0);
  s.totalEditor->setText("abc");
  QTest::keyClick(s.totalEditor, Qt::Key_Up);
  EXPECT_EQ(prompter_.last().text, "12 Month Total: \"abc\" is not an amount.");
  EXPECT_TRUE(s.totalEditor->isVisible());
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), totalBefore);
  s.totalEditor->setText("0");
  QTest::keyClick(s.totalEditor, Qt::Key_Up);
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), "0.00");
  EXPECT_TRUE(s.lastMonthsEditor->isVisible());
  s.monthlyDistributionOptions[0]->click();  // like two years prior, which had no cash
  EXPECT_EQ(prompter_.last().text,
            "You can not distribute from here because the total amount is zero");
}

TEST_F(BudgetScreenTest, AChangedRowIsNotThrownAwayWithoutAQuestion) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  QvBudget& s = generalOn("Feed Purchased");
  const int at = s.linePosition();
  s.firstMonthsGrid->setCell(4, 1);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("40");
  prompter_.queueAnswer(Answer::No);
  s.nextButton->click();
  EXPECT_EQ(prompter_.last().text, QvBudget::UnstoredQuestion());
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(s.linePosition(), at);
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 1), "40.00");
  prompter_.queueAnswer(Answer::No);
  s.doneButton->click();
  EXPECT_TRUE(s.budgetFrame->isVisible());
  prompter_.queueAnswer(Answer::Yes);
  s.nextButton->click();
  EXPECT_EQ(s.linePosition(), at + 1);
}

// The budget's grids keep the keys of every grid (support/qt/GridWalk.h): a Tab into a month
// grid lands on its first month's budget cell, Tab walks its months and leaves after the
// sixth; the key row is walked along its lists, the total is its one cell.
TEST_F(BudgetScreenTest, TheBudgetGridsAreWalkedByTheKeysOfEveryGrid) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  QvBudget& s = generalOn("Feed Purchased");
  ASSERT_TRUE(qv::test::activate(&s));
  const struct {
    qv::forms::FlexGrid* grid;
    qv::test::GridWalkCase walk;
  } cases[] = {
      {s.firstMonthsGrid, {"months 1 to 6", {4, 1}, {4, 6}}},
      {s.lastMonthsGrid, {"months 7 to 12", {4, 1}, {4, 6}}},
      {s.totalGrid, {"12 month total", {4, 0}, {4, 0}}},
  };
  for (const auto& c : cases) qv::test::walkGrid(qv::test::keyed(c.grid), c.walk);
}

// Escape in a cell of the budget row gives the cell back as it was when its editor opened on it
// (also after the editor moved along its grid from the month before) and leaves the focus in the
// grid, whose Enter opens the cell again; the months left before keep what was typed.
TEST_F(BudgetScreenTest, EscapeGivesACellBackAsItWas) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  screen();  // its database made, a month of the line budgeted: March 30.00
  open("Sample Farm/QvBudget.MDB")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, "
          "Account, Enterprise, [Group], Type, TypeCode, Amount) Values (3, 2027, #3/1/2027#, "
          "'Expense', 'B', 'Farm', 'Feed Purchased', ' ', ' ', 'Expense', 14, 30)");
  QvBudget& s = generalOn("Feed Purchased");
  s.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  s.firstMonthsGrid->setCell(4, 2);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("25");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);  // on to month 3, the same editor
  ASSERT_TRUE(s.firstMonthsEditor->isVisible());
  ASSERT_EQ(s.firstMonthsGrid->Col(), 3);
  s.firstMonthsEditor->setText("70");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 3), "70.00");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Escape);
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 3), "30.00");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 2), "25.00");
  EXPECT_FALSE(s.firstMonthsEditor->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == s.firstMonthsGrid || s.firstMonthsGrid->isAncestorOf(focus));
  }));
  EXPECT_EQ(s.toBalanceBox->text(), "-25.00");
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_TRUE(s.firstMonthsEditor->isVisible());
  EXPECT_EQ(s.firstMonthsEditor->text(), "30.00");
  // A refused text too: Escape is the way out of it.
  s.firstMonthsEditor->setText("abc");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Escape);
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 3), "30.00");
  EXPECT_FALSE(s.firstMonthsEditor->isVisible());
  // The last six months' editor, and the 12-month total's.
  s.lastMonthsGrid->setCell(4, 1);
  s.Grid2_Click();
  s.lastMonthsEditor->setText("12");
  QTest::keyClick(s.lastMonthsEditor, Qt::Key_Escape);
  EXPECT_EQ(s.lastMonthsGrid->TextMatrix(4, 1), "0.00");
  s.totalGrid->setCell(4, 0);
  s.Grid4_Click();
  s.totalEditor->setText("500");
  QTest::keyClick(s.totalEditor, Qt::Key_Escape);
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), "30.00");
  EXPECT_FALSE(s.totalEditor->isVisible());
  EXPECT_EQ(s.toBalanceBox->text(), "-25.00");
  // Tab goes along the ring as Enter does, Shift+Tab back.
  s.firstMonthsGrid->setCell(4, 2);
  s.Grid1_Click();
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Tab);
  EXPECT_EQ(s.firstMonthsGrid->Col(), 3);
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(s.firstMonthsGrid->Col(), 2);
  EXPECT_TRUE(s.firstMonthsEditor->isVisible());
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 2), "25.00");
}

// To Balance is the shown line's own: the total and the months of a line just loaded agree, so
// it reads 0.00 whatever the line left showed.
TEST_F(BudgetScreenTest, ToBalanceIsTheShownLinesOwn) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  QvBudget& s = generalOn("Feed Purchased");
  s.firstMonthsGrid->setCell(4, 1);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("40");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);
  EXPECT_EQ(s.toBalanceBox->text(), "-40.00");
  EXPECT_TRUE(s.toBalanceBox->styleSheet().contains("255, 192, 192"));
  prompter_.queueAnswer(Answer::Yes);  // leave the typed month
  s.nextButton->click();
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), "0.00");
  EXPECT_EQ(s.toBalanceBox->text(), "0.00");
  EXPECT_TRUE(s.toBalanceBox->styleSheet().contains("224, 224, 224"));
}

TEST_F(BudgetScreenTest, UpdateAsksTheDistributionAndStoresTheLine) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 300, "Hogs");
  post(2, "Purchases", "2026-04-10", "Feed Purchased", 100, "Beef");
  QvBudget& s = generalOn("Feed Purchased");
  s.firstMonthsGrid->setCell(4, 1);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("100");
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text.left(40), "You must select the method to distribute");
  EXPECT_EQ(budgetRows(), 0);
  s.accountDistributionOptions[1]->click();
  prompter_.queueAnswer(Answer::No);
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text, "Do you want to distribute like one year prior?");
  EXPECT_EQ(prompter_.last().title, "How do you want to allocate the budget to sub-accounts");
  EXPECT_EQ(budgetRows(), 0);
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  EXPECT_EQ(budgetRows(), 2);  // Beef 25 and Hogs 75
  EXPECT_FALSE(s.budgetRowChanged());
  s.nextButton->click();  // stored: no question
  s.previousButton->click();
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 1), "100.00");
}

TEST_F(BudgetScreenTest, AfterUpdateTheTotalAndToBalanceAreWhatIsStored) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  QvBudget& s = generalOn("Feed Purchased");
  s.totalGrid->setTextMatrix(4, 0, "1800.00");
  s.monthlyDistributionOptions[3]->click();  // 150.00 a month
  s.firstMonthsGrid->setCell(4, 6);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("650");
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);
  EXPECT_EQ(s.toBalanceBox->text(), "-500.00");
  s.accountDistributionOptions[3]->click();
  prompter_.queueAnswer(Answer::Yes);
  s.updateButton->click();
  auto db = open("Sample Farm/QvBudget.MDB");
  EXPECT_DOUBLE_EQ(db->openRecordset("Select Sum(Amount) As t from Budgets")->field("t").toDouble(),
                   2300.0);
  EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), "2300.00");
  EXPECT_EQ(s.toBalanceBox->text(), "0.00");
  EXPECT_TRUE(s.toBalanceBox->styleSheet().contains("224, 224, 224"));
  EXPECT_FALSE(s.budgetRowChanged());
}

TEST_F(BudgetScreenTest, TheYearBoxIsValidated) {
  QvBudget& s = screen();
  s.startYearBox->setText("2039");
  s.generalButton->click();
  EXPECT_EQ(prompter_.last().text, "The Year Must Be Between 2001 and 2038");
  EXPECT_FALSE(s.budgetFrame->isVisible());
  s.startYearBox->setText("2024.4");
  s.generalButton->click();
  EXPECT_EQ(s.startYearBox->text(), "2024");
  EXPECT_TRUE(s.budgetFrame->isVisible());
}

TEST_F(BudgetScreenTest, ReportsPrintTheTemplateWithTheFormulasOfThePeriod) {
  QvBudget& s = screen();
  s.reportsButton->click();
  EXPECT_EQ(prompter_.last().text, "You must create a budget before you can create reports");
  open("Sample Farm/QvBudget.MDB")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, "
          "TypeCode, Amount) Values (12, 2026, #12/1/2026#, 'Income', 'A', 2, 40)");
  open("Sample Farm/QvBudget.MDB")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, "
          "Account, Enterprise, [Group], Type, TypeCode, Amount) Values (1, 2027, #1/1/2027#, "
          "'Income', 'A', 'Farm', 'Custom Hire Income', ' ', ' ', 'Income', 2, 75)");
  dir_.copyFromProgram("MGBudgetCF.rpt");
  prompter_.queueText("1234.567");
  s.reportsButton->click();
  EXPECT_TRUE(s.reportsFrame->isVisible());
  EXPECT_EQ(s.reportsFrame->title(), "Budget Reports Beginning  1/1/ 2027");
  EXPECT_EQ(prompter_.last().defaultText, "40");  // budgeted inflow before the start
  EXPECT_EQ(s.startingCashBox->text(), "1234.57");
  s.reportOptions[0]->click();
  ASSERT_EQ(sink_.requests.size(), 1u);
  const auto& r = sink_.requests[0];
  EXPECT_TRUE(r.reportFileName.endsWith("/MGBudgetCF.rpt"));
  EXPECT_TRUE(r.dataFile.endsWith("QvBudget.MDB", Qt::CaseInsensitive));
  EXPECT_EQ(r.formulas.at(0), "Header1= 'General Monthly Budget for Sample Farm'");
  EXPECT_TRUE(r.formulas.at(1).startsWith("Header2= 'Created on "));
  EXPECT_EQ(r.formulas.at(2), "M1= 'Jan'");
  EXPECT_EQ(r.formulas.at(25), "Y12= '2027'");
  EXPECT_EQ(r.formulas.at(26), "BC1=  1234.57");
  EXPECT_FALSE(s.reportOptions[0]->isChecked());
  // The template prints the period's budget and carries the starting cash through it.
  ASSERT_TRUE(sink_.reports[0]);
  const QString text = qv::report::renderText(*sink_.reports[0]);
  EXPECT_TRUE(text.contains("General Monthly Budget for Sample Farm")) << text.toStdString();
  EXPECT_TRUE(text.contains("Cash Inflows"));
  EXPECT_TRUE(text.contains("1,234.57"));
  EXPECT_TRUE(text.contains("Custom Hire Income"));
  EXPECT_TRUE(text.contains("1,309.57"));  // the cash at the end of January
  // A template that is not there is reported; the screen stays.
  s.reportOptions[7]->click();
  EXPECT_TRUE(prompter_.last().text.contains("20504"));
  EXPECT_TRUE(s.reportsFrame->isVisible());
}

TEST_F(BudgetScreenTest, CompanyNameReachesTheTitleEscaped) {
  makeCompany("O'Brien Farm");
  setLastPath(std::string("O'Brien Farm"));
  dir_.copyFromProgram("QvBudget.MDB", "O'Brien Farm/QvBudget.MDB");
  open("O'Brien Farm/QvBudget.MDB")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], Amount) Values (1, 2002, "
          "#1/1/2002#, 5)");
  dir_.copyFromProgram("QDBACF.rpt");
  QvBudget& s = screen();
  s.reportsButton->click();
  s.reportOptions[7]->click();
  ASSERT_EQ(sink_.requests.size(), 1u);
  EXPECT_EQ(sink_.requests[0].formulas.at(0),
            "Header1= 'Detailed Quarterly Budget Versus Actual for O''Brien Farm'");
  EXPECT_EQ(sink_.requests[0].formulas.count(26), 0u);
}

TEST_F(BudgetScreenTest, SetToActualRefusesABadYearAndAsksFirst) {
  QvBudget& s = screen();
  s.toActualYearBox->setText("20011");
  s.setToActualButton->click();
  EXPECT_EQ(prompter_.last().text.left(24), "The Set To Actual year m");
  s.toActualYearBox->setText("2026");
  s.toActualMonthCombo->setListIndex(4);
  prompter_.queueAnswer(Answer::No);
  s.setToActualButton->click();
  EXPECT_TRUE(prompter_.last().text.contains("prior to 5/1/2026"));
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(prompter_.last().title, "This Process Can Only Be Reversed Manually.");
  EXPECT_EQ(budgetRows(), 0);
  // Yes: the months before May 2026 become the actual cash of the books.
  post(1, "Purchases", "2026-04-30", "Feed Purchased", 25);
  post(2, "Purchases", "2026-05-01", "Feed Purchased", 35);
  qv::forms::Screens::unload<QvBudget>();
  qv::test::processDeletes();
  QvBudget& again = screen();
  again.toActualYearBox->setText("2026");
  again.toActualMonthCombo->setListIndex(4);
  prompter_.queueAnswer(Answer::Yes);
  again.setToActualButton->click();
  EXPECT_EQ(budgetRows(), 1);
}

TEST_F(BudgetScreenTest, PickListsChooseTheLine) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  QvBudget& s = screen();
  s.generalButton->click();
  EXPECT_EQ(s.Line.typeName, "Income");
  s.keyGrid->setCell(1, 0);
  s.Grid3_Click();
  ASSERT_EQ(s.accountList->ListCount(), 12);
  s.accountList->setListIndex(6);  // Expense: the first expense line of the entity
  EXPECT_EQ(s.Line.typeName, "Expense");
  EXPECT_EQ(s.Line.entity, "Farm");
  s.keyGrid->setCell(1, 2);
  s.Grid3_Click();
  ASSERT_TRUE(s.accountList->isVisible());
  EXPECT_FALSE(s.nextButton->isEnabled());
  EXPECT_EQ(s.accountList->List(0), "*******Expense*******");
  int feed = -1;
  for (int i = 0; i < s.accountList->ListCount(); ++i)
    if (s.accountList->List(i) == "Feed Purchased") feed = i;
  ASSERT_GE(feed, 0);
  s.accountList->setListIndex(feed);
  EXPECT_FALSE(s.accountList->isVisible());
  EXPECT_TRUE(s.nextButton->isEnabled());
  EXPECT_EQ(s.Line.account, "Feed Purchased");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(2, 3), "100.00");
  // The heading item itself: the first line of the type and entity.
  s.Grid3_Click();
  s.accountList->setListIndex(0);
  EXPECT_EQ(s.Line.typeName, "Expense");
  EXPECT_NE(s.Line.account, " ");
}

TEST_F(BudgetScreenTest, ExitShowsTheMenuAgain) {
  QvBudget& s = screen();
  s.exitButton->click();
  qv::test::processDeletes();
  EXPECT_TRUE(qv::forms::Screens::isLoaded<qv::shell::QvMenu>());
  EXPECT_FALSE(qv::forms::Screens::isLoaded<QvBudget>());
}

TEST_F(BudgetScreenTest, TheMenuButtonOpensTheBudgetScreen) {
  registerBudgetScreens();
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  QPushButton* button = menu.button("Command24");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  qv::test::processDeletes();
  EXPECT_TRUE(qv::forms::Screens::isLoaded<QvBudget>());
  qv::test::restoreMenuOpeners();
}

// The change percentage and the month cells are read by the amount rule: what it refuses is
// named and nothing of the row changes.
TEST_F(BudgetScreenTest, RefusedPercentagesAndCellsAreNamed) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 1000);
  QvBudget& s = generalOn("Feed Purchased");
  const QString total = s.totalGrid->TextMatrix(4, 0);
  for (const char* typed : {"abc", "100000000000000000000"}) {
    s.changePercentBox->setText(QString::fromLatin1(typed));
    s.changeFromOptions[1]->click();
    EXPECT_EQ(prompter_.last().text,
              QString::fromLatin1(typed) == QStringLiteral("abc")
                  ? QStringLiteral("\"abc\" is not an amount.")
                  : QStringLiteral("The number you entered is too large to be kept to the cent."))
        << typed;
    EXPECT_EQ(s.totalGrid->TextMatrix(4, 0), total) << typed;
  }
  s.firstMonthsGrid->setCell(4, 2);
  s.Grid1_Click();
  s.firstMonthsEditor->setText(QStringLiteral("100000000000000000000"));
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 2), QStringLiteral("0.00"));
  s.updateButton->click();
  EXPECT_EQ(prompter_.last().text,
            s.firstMonthsGrid->TextMatrix(0, 2) +
                QStringLiteral(": The number you entered is too large to be kept to the cent."));
  EXPECT_TRUE(s.firstMonthsEditor->isVisible());
}

// The budget row's editors read amounts as people type them, to the cent half away from zero;
// spread evenly, the months add up to the total and nothing is left to balance.
TEST_F(BudgetScreenTest, TypedMonthsReadWholeAndSpreadToTheCent) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 1000);
  QvBudget& s = generalOn("Feed Purchased");
  s.firstMonthsGrid->setCell(4, 1);
  s.Grid1_Click();
  const std::pair<const char*, const char*> cases[] = {
      {"12,345.67", "12345.67"}, {"$5", "5.00"},      {"-0", "0.00"},
      {"2.675", "2.68"},         {"-2.675", "-2.68"}, {"NaN", "0.00"}};
  for (const auto& [typed, shown] : cases) {
    s.firstMonthsEditor->setText(QString::fromLatin1(typed));
    EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 1).toStdString(), shown) << typed;
  }
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);
  EXPECT_EQ(prompter_.last().text,
            s.firstMonthsGrid->TextMatrix(0, 1) + QStringLiteral(": \"NaN\" is not an amount."));
  EXPECT_FALSE(s.firstMonthsGrid->TextMatrix(0, 1).trimmed().isEmpty());
  s.firstMonthsEditor->setText(QStringLiteral("0"));
  QTest::keyClick(s.firstMonthsEditor, Qt::Key_Down);
  s.totalGrid->setCell(4, 0);
  s.Grid4_Click();
  s.totalEditor->setText(QStringLiteral("100.02"));
  QTest::keyClick(s.totalEditor, Qt::Key_Up);
  s.monthlyDistributionOptions[3]->click();  // each month the same: 8.335 -> 8.34
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(4, 1), "8.34");
  EXPECT_EQ(s.lastMonthsGrid->TextMatrix(4, 5), "8.34");
  EXPECT_EQ(s.lastMonthsGrid->TextMatrix(4, 6), "8.28");
  EXPECT_EQ(s.toBalanceBox->text(), "0.00");
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

TEST_F(BudgetScreenTest, EveryBudgetTemplatePrintsItsFormulas) {
  post(1, "Purchases", "2027-02-10", "Feed Purchased", 60, "Hogs");
  QvBudget& s = screen();
  open("Sample Farm/QvBudget.MDB")
      ->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, "
          "Account, Enterprise, [Group], Type, TypeCode, Amount) Values (2, 2027, #2/1/2027#, "
          "'Expense', 'B', 'Farm', 'Feed Purchased', 'Hogs', ' ', 'Expense', 14, 50)");
  for (const BudgetReport& r : BudgetReports()) dir_.copyFromProgram(r.fileName);
  prompter_.queueText("100");
  s.reportsButton->click();
  for (QRadioButton* option : s.reportOptions) option->click();
  ASSERT_EQ(sink_.requests.size(), 8u) << prompter_.texts().join("\n").toStdString();
  for (size_t i = 0; i < 8; ++i) {
    const QString text = qv::report::renderText(*sink_.reports[i]);
    EXPECT_TRUE(text.contains("Feed Purchased")) << i;
    EXPECT_TRUE(text.contains("Cash Outflows")) << i;
    const bool versus = !BudgetReports()[i].budgetOnly;
    EXPECT_EQ(text.contains("Actual"), versus) << i << text.toStdString();
    EXPECT_EQ(text.contains("60.00"), versus) << i;
    EXPECT_EQ(text.contains("Hogs"), BudgetReports()[i].fileName[1] == 'D') << i;
  }
}

}  // namespace
}  // namespace qv::reports

namespace qv::reports {
namespace {

TEST_F(BudgetScreenTest, DetailedListsTheSubAccountsOfTheMarkedWindow) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100, "Hogs");
  post(2, "Purchases", "2026-03-20", "Feed Purchased", 50, "Beef");
  QvBudget& s = screen();
  s.detailedButton->click();  // nothing marked yet: no line
  EXPECT_TRUE(s.budgetFrame->isVisible());
  EXPECT_TRUE(s.lines().empty());
  EXPECT_FALSE(s.accountDistributionFrame->isVisible());
  s.nextButton->click();  // an empty list: nothing happens
  s.doneButton->click();
  s.generalButton->click();
  s.doneButton->click();
  s.detailedButton->click();
  ASSERT_EQ(s.lines().size(), 2u);
  EXPECT_EQ(s.keyGrid->TextMatrix(1, 3), "Beef");
  EXPECT_EQ(s.firstMonthsGrid->TextMatrix(2, 3), "50.00");
  s.firstMonthsGrid->setCell(4, 2);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("7");
  s.updateButton->click();  // no question in detailed mode
  EXPECT_EQ(budgetRows(), 1);
  // Closing the window with a changed row asks first.
  s.firstMonthsGrid->setCell(4, 3);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("9");
  prompter_.queueAnswer(Answer::No);
  s.close();
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(prompter_.last().text, QvBudget::UnstoredQuestion());
}

// A line of the budget shows its own figures, whatever was typed on the line before and
// whether it was stored or left: the next line shows what it showed when first reached.
enum class LineEnding { Stored, LeftUnstored, PickedOver };

class BudgetNextLineTest : public BudgetScreenTest,
                           public ::testing::WithParamInterface<LineEnding> {};

TEST_P(BudgetNextLineTest, TheNextLineShowsWhatItShowedWhenFirstReached) {
  post(1, "Purchases", "2026-03-10", "Feed Purchased", 100);
  post(2, "Purchases", "2026-04-10", "Fuel & Oil", 50);
  QvBudget& s = generalOn("Feed Purchased");
  const QString nextAccount = s.lines().at(static_cast<std::size_t>(s.linePosition()) + 1).account;
  s.nextButton->click();
  const qv::test::BoxTexts first = qv::test::newRecordBoxes(s);
  s.previousButton->click();
  s.firstMonthsGrid->setCell(4, 1);
  s.Grid1_Click();
  s.firstMonthsEditor->setText("40");
  s.lastMonthsGrid->setCell(4, 2);
  s.Grid2_Click();
  s.lastMonthsEditor->setText("25");
  switch (GetParam()) {
    case LineEnding::Stored:
      s.accountDistributionOptions[1]->click();
      prompter_.queueAnswer(Answer::Yes);
      s.updateButton->click();
      s.nextButton->click();
      break;
    case LineEnding::LeftUnstored:
      prompter_.queueAnswer(Answer::Yes);
      s.nextButton->click();
      break;
    case LineEnding::PickedOver:
      // The next line chosen from the account list of the line's key.
      s.keyGrid->setCell(1, 2);
      s.Grid3_Click();
      prompter_.queueAnswer(Answer::Yes);
      for (int i = 0; i < s.accountList->ListCount(); ++i)
        if (s.accountList->List(i) == nextAccount) s.accountList->setListIndex(i);
      break;
  }
  ASSERT_EQ(s.Line.account, nextAccount);
  // The distribution chosen for the stored line is the screen's, not the line's.
  EXPECT_EQ(
      qv::test::carriedOver(first, qv::test::newRecordBoxes(s),
                            {"Option3", "Option3(1)", "Option3(0)", "Option3(2)", "Option3(3)"})
          .join('\n')
          .toStdString(),
      "");
}

INSTANTIATE_TEST_SUITE_P(EveryWayOn, BudgetNextLineTest,
                         ::testing::Values(LineEnding::Stored, LineEnding::LeftUnstored,
                                           LineEnding::PickedOver));

}  // namespace
}  // namespace qv::reports
