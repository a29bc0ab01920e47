// The paycheck screen as a user meets it: from the payroll menu, a Sample Farm employee, hours,
// other pay and deductions, and the check tab's figures.

#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll_screens/PayrollScreensFolder.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <vector>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/paychecks/PaycheckController.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/Wait.h"

namespace {

using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::Screens;
using qv::forms::TextBox;
using qv::payroll::ManualTax;
using qv::payroll::QvPayrollMenu;
using qv::payroll::TimeSheet;
using qv::test::processDeletes;

class TimeSheetTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installJoFieldsPayroll();
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute(
        "Insert Into LaborCodes (LaborCode, Active, typeofpay, PmtType, Entity, Account, "
        "Enterprise, [Group], Amount, Units, Weight, ExcludeFederal, ExcludeState, ExcludeFICA) "
        "Values ('Meals', True, 'Other', 'Payment in Kind', 'Farm', 'Labor Hired', ' ', ' ', 6, "
        "0, 5, False, True, False)");
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
  TimeSheet* openScreen() { return pressPayrollMenu<TimeSheet>("Command18"); }
  template <class W>
  W* child(TimeSheet* s, const char* name) {
    W* w = s->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void pick(ListBox* list, const QString& item) {
    ASSERT_TRUE(list->isVisible()) << list->objectName().toStdString();
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == item) {
        list->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  QString label(TimeSheet* s, const char* name) { return child<QLabel>(s, name)->text(); }
  // A new check of 03/13/2026 for Jo Field, on the check tab, paid from the first bank group.
  TimeSheet* openNewCheck() {
    TimeSheet* s = openScreen();
    if (s) startNewCheck(s);
    return s;
  }
  // The hours of the first pay line typed over on the Time Sheet tab, then the check tab shown.
  static void typeFirstLinesHours(TimeSheet* s, const char* hours) {
    s->tabs->setTab(1);
    s->regularGrid->clickCell(1, 4);
    ASSERT_TRUE(s->regularGrid->editor()->isVisible());
    s->regularGrid->editor()->selectAll();
    QTest::keyClicks(s->regularGrid->editor(), QString::fromLatin1(hours));
    QTest::keyClick(s->regularGrid->editor(), Qt::Key_Return);
    s->tabs->setTab(4);
  }
  // A new check 2001 stored, the screen back at its employee with the stored checks to choose.
  TimeSheet* storedCheckToChoose() {
    TimeSheet* s = openNewCheck();
    if (!s) return nullptr;
    s->checkNumberBox->setText("2001");
    s->updateButton->click();
    s->cancelButtons[5]->click();
    s->idPicker->setListIndex(0);
    return s;
  }
  void startNewCheck(TimeSheet* s) {
    s->addButton->click();
    s->checkDateBox->setText("03, 13, 2026");
    s->periodEndBox->setText("03, 13, 2026");
    s->idPicker->setListIndex(0);
    s->tabs->setTab(4);
    s->accountTypeBox->setListIndex(0);  // Cash
    s->payFromGroupBox->setListIndex(1);
  }

  // A text typed into a cell of a paycheck's grid, then Update: the refusal told (naming the
  // column) with nothing stored, or the check stored with what the query reads of its lines.
  struct CellCase {
    int col;
    const char* typed;
    QString told;        // empty: the check is stored
    const char* query;   // of the stored lines
    const char* stored;  // the query's row, its fields joined by one blank
  };
  // A figure column of a grid and its heading.
  struct FigureColumn {
    int col;
    const char* name;
  };
  // Each case on a new check of Jo Field, `prepare` readying row 1 of the grid on its tab: first
  // a figure too large and "NaN" in every figure column, each refused naming it, then the given
  // cases.
  void typeEachCellCase(TimeSheet* s, qv::payroll::PayLineGrid* grid, int tab,
                        const std::function<void()>& prepare,
                        const std::vector<FigureColumn>& figures,
                        std::initializer_list<CellCase> given) {
    std::vector<CellCase> cases;
    for (const FigureColumn& f : figures) {
      cases.push_back({f.col, "100000000000000000000", tooLarge(f.name)});
      cases.push_back({f.col, "NaN", notAnAmount(f.name, "NaN")});
    }
    cases.insert(cases.end(), given.begin(), given.end());
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    for (const CellCase& c : cases) {
      SCOPED_TRACE(std::string("column ") + std::to_string(c.col) + " typed " + c.typed);
      startNewCheck(s);
      s->tabs->setTab(tab);
      prepare();
      grid->clickCell(1, c.col);
      ASSERT_TRUE(grid->editor()->isVisible());
      grid->editor()->selectAll();
      QTest::keyClicks(grid->editor(), QString::fromLatin1(c.typed));
      prompter_.clear();
      s->updateButton->click();
      if (!c.told.isEmpty()) {
        EXPECT_EQ(prompter_.texts(), QStringList{c.told});
        EXPECT_EQ(rowsOf(*payroll, "Select Count(*) from PayRecord"), "0");
      } else {
        EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
        EXPECT_EQ(rowsOf(*payroll, "Select Count(*) from PayRecord"), "1");
        EXPECT_EQ(rowsOf(*payroll, c.query), c.stored);
      }
      s->cancelButtons[5]->click();
      for (const char* table : {"PayRecord", "RegularPay", "OtherPay", "Deductions"})
        payroll->execute(std::string("Delete From ") + table);
    }
  }
  // The rows of a query, each its fields joined by one blank, the rows by "|".
  static std::string rowsOf(qv::db::Database& db, const char* sql) {
    std::string out;
    for (auto rs = db.openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
      if (!out.empty()) out += '|';
      for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? " " : "") + rs->field(i).toString();
    }
    return out;
  }
  // The figure columns of the two pay grids.
  static std::vector<FigureColumn> payFigures() {
    return {{3, "Rate"}, {4, "Hours"}, {5, "Units"}};
  }
  static QString tooLarge(const char* column) {
    return QString::fromLatin1(column) + QStringLiteral(": ") + qv::shell::TooLargeAmountMessage();
  }
  static QString notAnAmount(const char* column, const char* text) {
    return QString::fromLatin1(column) + QStringLiteral(": ") +
           qv::shell::NotAnAmountMessage(QString::fromLatin1(text));
  }
};

TEST_F(TimeSheetTest, TheMenuOpensTheScreenIdle) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_FALSE(Screens::isLoaded<QvPayrollMenu>());
  EXPECT_TRUE(s->addButton->isVisible());
  EXPECT_FALSE(s->cancelButtons[5]->isVisible());
  EXPECT_FALSE(s->tabs->TabEnabled(1));
  EXPECT_EQ(s->datesFrame->title(), "Select the Date and Check to Edit or Delete");
  EXPECT_EQ(s->minimumWageBox->text(), "7.2500");
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(0, 6), "Amount");
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(99, 3), "0.0000");
  EXPECT_EQ(s->idPicker->ListCount(), 1);
}

// The pay grids' lists worked by the keys alone: typing marks, the arrows move in the list and
// never along the grid, Enter or Tab takes the entry and opens the next cell, Escape closes
// the list as leaving it does.
TEST_F(TimeSheetTest, ThePayListsAreWorkedByTheKeys) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  s->tabs->setTab(1);
  auto* reg = s->regularGrid->grid();
  s->regularGrid->clickCell(2, 1);
  ListBox* types = s->regularGrid->typeList();
  ASSERT_TRUE(types->isVisible());
  QTest::keyClicks(types, "Over");
  EXPECT_EQ(types->Text(), "Overtime 1");
  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(types->Text(), "Overtime 2");
  QTest::keyClick(types, Qt::Key_Up);
  EXPECT_EQ(types->Text(), "Overtime 1");
  EXPECT_TRUE(types->isVisible());  // moving is no choice
  EXPECT_EQ(reg->Row(), 2);
  QTest::keyClick(types, Qt::Key_Return);
  EXPECT_EQ(reg->TextMatrix(2, 1), "Overtime 1");
  EXPECT_FALSE(types->isVisible());
  ListBox* codes = s->regularGrid->codeList();
  ASSERT_TRUE(codes->isVisible());
  EXPECT_EQ(s->regularGrid->editRow(), 2);
  EXPECT_EQ(s->regularGrid->editCol(), 2);
  QTest::keyClicks(codes, "Fie");
  QTest::keyClick(codes, Qt::Key_Tab);
  EXPECT_EQ(reg->TextMatrix(2, 2), "Field Work");
  EXPECT_EQ(reg->TextMatrix(2, 1), "Overtime 1");
  EXPECT_TRUE(s->regularGrid->editor()->isVisible());
  EXPECT_EQ(s->regularGrid->editCol(), 3);

  // Escape in the deduction list leaves the deduction as it was.
  s->tabs->setTab(3);
  auto* deductions = s->deductionGrid->grid();
  const QString before = deductions->TextMatrix(1, 0);
  s->deductionGrid->clickCell(1, 0);
  ListBox* names = s->deductionGrid->codeList();
  ASSERT_TRUE(names->isVisible());
  QTest::keyClick(names, Qt::Key_End);
  QTest::keyClick(names, Qt::Key_Escape);
  EXPECT_FALSE(names->isVisible());
  EXPECT_EQ(deductions->TextMatrix(1, 0), before);
}

TEST_F(TimeSheetTest, AUserEntersAPaycheckAndSeesTheFigures) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  EXPECT_EQ(s->datesFrame->title(), "Enter the Dates for Check and End of Pay Period");
  EXPECT_TRUE(s->checkDateBox->isVisible());
  s->checkDateBox->setFocus();
  s->checkDateBox->selectAll();
  QTest::keyClicks(s->checkDateBox, "031526");
  EXPECT_EQ(s->checkDateBox->text(), "03, 15, 2026");
  EXPECT_EQ(s->yearBox->text(), "2026");
  s->periodEndBox->setText("03, 15, 2026");

  s->typedIdBox->setFocus();
  s->typedIdBox->selectAll();
  QTest::keyClicks(s->typedIdBox, "3");
  QTest::keyClick(s->typedIdBox, Qt::Key_Return);
  EXPECT_EQ(s->employeeBoxes[1]->text(), "Jo Field");
  EXPECT_EQ(s->windowTitle(), "Time Sheet Entry for ID ** 3 ** Name ** Jo Field");
  EXPECT_TRUE(s->tabs->TabEnabled(4));
  auto* reg = s->regularGrid->grid();
  EXPECT_EQ(reg->TextMatrix(1, 2), "Field Work");
  EXPECT_EQ(reg->TextMatrix(1, 6), "500.00");

  // Two hours of overtime on row 2: pay type, code, then the hours typed.
  s->tabs->setTab(1);
  s->regularGrid->clickCell(2, 1);
  pick(s->regularGrid->typeList(), "Overtime 1");
  s->regularGrid->clickCell(2, 2);
  pick(s->regularGrid->codeList(), "Field Work");
  EXPECT_EQ(reg->TextMatrix(2, 1), "Overtime 1");
  s->regularGrid->clickCell(2, 4);
  ASSERT_TRUE(s->regularGrid->editor()->isVisible());
  s->regularGrid->editor()->selectAll();
  QTest::keyClicks(s->regularGrid->editor(), "4");
  EXPECT_EQ(reg->TextMatrix(2, 3), "18.7500");
  EXPECT_EQ(reg->TextMatrix(2, 6), "75.00");
  EXPECT_EQ(s->totalRegularPayBox->text(), "575.00");

  // Other pay: a click on the pay type opens the labor codes; the code decides the type.
  s->tabs->setTab(2);
  s->otherGrid->clickCell(1, 1);
  pick(s->otherGrid->codeList(), "Meals");
  auto* other = s->otherGrid->grid();
  EXPECT_EQ(other->TextMatrix(1, 1), "Payment in Kind");
  EXPECT_EQ(other->TextMatrix(1, 5), "5.00");  // the code's default units
  s->otherGrid->clickCell(1, 3);               // payment in kind takes no default rate: it is typed
  s->otherGrid->editor()->selectAll();
  QTest::keyClicks(s->otherGrid->editor(), "6");
  EXPECT_EQ(other->TextMatrix(1, 6), "30.00");
  EXPECT_EQ(other->TextMatrix(1, 12), "0");

  // The standing deduction is there.
  s->tabs->setTab(3);
  EXPECT_EQ(s->deductionGrid->grid()->TextMatrix(1, 0), "Health Insurance");
  EXPECT_EQ(s->deductionGrid->grid()->TextMatrix(1, 3), "25.00");

  prompter_.clear();
  s->tabs->setTab(4);
  EXPECT_EQ(s->tabs->Tab(), 4);
  EXPECT_EQ(label(s, "Label17"), "575.00");
  EXPECT_EQ(label(s, "Label16"), "30.00");
  EXPECT_EQ(label(s, "Label30"), "25.00");
  EXPECT_EQ(label(s, "Label6"), "580.00");  // 575 + 30 - 25 pre-tax
  EXPECT_EQ(label(s, "Label7"), "550.00");  // meals are left out of the state base
  EXPECT_EQ(s->hoursWorkedBox->text(), "44.00");

  auto* fed = s->manualTaxBoxes[0];
  fed->selectAll();
  QTest::keyClicks(fed, "20");
  emit fed->lostFocus();
  EXPECT_EQ(fed->text(), "20.00");
  EXPECT_EQ(label(s, "Label14"), "20.00");
  // Social security and Medicare on the 580.00 FICA wages: 6.2 % and 1.45 %.
  EXPECT_EQ(label(s, "Label12"), "35.96");
  EXPECT_EQ(label(s, "Label11"), "8.41");
  EXPECT_EQ(label(s, "Label36"), "515.63");  // 575 + 30 - 25 - 20 - 35.96 - 8.41
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
}

TEST_F(TimeSheetTest, ATypedIdOfNoActiveEmployeeChoosesNobody) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->typedIdBox->setFocus();
  s->typedIdBox->selectAll();
  QTest::keyClicks(s->typedIdBox, "5");
  QTest::keyClick(s->typedIdBox, Qt::Key_Return);
  EXPECT_EQ(prompter_.last().text,
            "There is no active employee with the ID 5; no employee is selected.");
  EXPECT_EQ(s->employeeBoxes[0]->text(), " ");
  EXPECT_FALSE(s->tabs->TabEnabled(1));
}

TEST_F(TimeSheetTest, CancelReturnsToTheFirstTabWithTheGridsBlank) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->idPicker->setListIndex(0);
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(1, 6), "500.00");
  s->tabs->setTab(3);
  s->cancelButtons[3]->click();
  EXPECT_EQ(s->tabs->Tab(), 0);
  EXPECT_FALSE(s->tabs->TabEnabled(3));
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(1, 6), "0.00");
  EXPECT_EQ(s->totalRegularPayBox->text(), "0.00");
  EXPECT_TRUE(s->addButton->isVisible());
}

// A new paycheck without regular hours has no totals to show: the boxes stay empty rather than
// show the marker of a division by no hours.
TEST_F(TimeSheetTest, ANewPaycheckShowsItsTotalsEmpty) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  for (const qv::forms::TextBox* box :
       {s->totalRegularPayBox, s->ratePerHourBox, s->toMinimumWageBox})
    EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
}

TEST_F(TimeSheetTest, ExitGoesBackToThePayrollMenu) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->exitButtons[1]->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<TimeSheet>());
  EXPECT_TRUE(Screens::isLoaded<QvPayrollMenu>());
}

TEST_F(TimeSheetTest, UpdateStoresAndPostsThePaycheckThenTheStoredCheckIsReloadedAndDeleted) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->checkDateBox->setText("03, 13, 2026");
  s->periodEndBox->setText("03, 13, 2026");
  s->idPicker->setListIndex(0);
  ASSERT_EQ(s->employeeBoxes[0]->text(), "3");
  s->tabs->setTab(4);
  s->accountTypeBox->setListIndex(0);  // Cash
  ASSERT_GT(s->payFromGroupBox->ListCount(), 1);
  s->payFromGroupBox->setListIndex(1);
  const QString group = s->payFromGroupBox->Text();
  EXPECT_TRUE(s->postTransactionBox->isEnabled());
  s->postTransactionBox->setChecked(true);
  s->checkNumberBox->setText("2001");
  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  auto payroll = open("Sample Farm/CompanyPayroll.MDB");
  auto rec = payroll->openRecordset("Select * from PayRecord");
  ASSERT_FALSE(rec->EOF());
  EXPECT_EQ(rec->field("Reference").toDouble(), 2001);
  EXPECT_EQ(rec->field("CashAccount").toString(), group.toStdString());
  const long long transaction = rec->field("Transaction").toInt();
  EXPECT_GT(transaction, 0);
  // Ready for the next check: first tab, nobody chosen, the next number proposed.
  EXPECT_EQ(s->tabs->Tab(), 0);
  EXPECT_EQ(s->employeeBoxes[0]->text(), " ");
  EXPECT_EQ(s->checkNumberBox->text(), "2002");
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(1, 6), "0.00");

  // The stored check again, from the picker.
  s->cancelButtons[5]->click();
  s->idPicker->setListIndex(0);
  emit s->storedCheckPicker->gotFocus();
  ASSERT_EQ(s->storedCheckPicker->ListCount(), 2);
  EXPECT_EQ(s->storedCheckPicker->List(1), "On 03, 13, 2026 - Check Number - 2001");
  s->storedCheckPicker->setListIndex(1);
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(1, 6), "500.00");
  EXPECT_EQ(s->periodEndBox->text(), "03, 13, 2026");
  EXPECT_TRUE(s->postTransactionBox->isChecked());
  EXPECT_FALSE(s->postTransactionBox->isEnabled());
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButtons[2]->click();
  EXPECT_EQ(prompter_.last().text, "Do you want to delete this transaction ?");
  EXPECT_TRUE(payroll->openRecordset("Select * from PayRecord")->EOF());
  auto books = open("Sample Farm/CompanyDefault.MDB");
  EXPECT_TRUE(
      books->openRecordset("Select * from Details where [Transaction] = ?", {transaction})->EOF());
}

// A paycheck stored without its posting is posted from the screen: loaded again, its "Post
// Transaction" can be ticked, and Update posts it; loaded once more it shows the posted check's
// box, ticked and fixed.
TEST_F(TimeSheetTest, AStoredCheckSavedWithoutItsPostingIsPostedWhenTicked) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  s->postTransactionBox->setChecked(false);
  s->checkNumberBox->setText("2001");
  s->updateButton->click();
  auto payroll = open("Sample Farm/CompanyPayroll.MDB");
  auto transaction = [&] {
    return payroll->openRecordset("Select [Transaction] from PayRecord")
        ->field("Transaction")
        .toInt();
  };
  ASSERT_EQ(transaction(), 0);
  const auto chooseStored = [&] {
    s->cancelButtons[5]->click();
    s->idPicker->setListIndex(0);
    emit s->storedCheckPicker->gotFocus();
    ASSERT_EQ(s->storedCheckPicker->ListCount(), 2);
    s->storedCheckPicker->setListIndex(1);
  };
  ASSERT_NO_FATAL_FAILURE(chooseStored());
  s->tabs->setTab(4);
  EXPECT_FALSE(s->postTransactionBox->isChecked());
  ASSERT_TRUE(s->postTransactionBox->isEnabled());
  s->postTransactionBox->setChecked(true);
  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  const long long posted = transaction();
  EXPECT_GT(posted, 0);
  auto books = open("Sample Farm/CompanyDefault.MDB");
  EXPECT_FALSE(
      books->openRecordset("Select * from Details where [Transaction] = ?", {posted})->EOF());
  ASSERT_NO_FATAL_FAILURE(chooseStored());
  EXPECT_TRUE(s->postTransactionBox->isChecked());
  EXPECT_FALSE(s->postTransactionBox->isEnabled());
}

// A stored check loaded again shows its taxes as stored in the Manual Tax Entry boxes; one more
// hour typed on the Time Sheet tab, the Check/Update tab shows them worked again before Update.
// Worked by hand from Publication 15 (2019): the standing week 40 x 12.50 = 500.00 less 25.00
// of health insurance taken before every tax: 475.00; social security 6.2 % = 29.45, Medicare
// 1.45 % = 6.8875 -> 6.89. With 41 hours: 512.50 - 25.00 = 487.50; 6.2 % = 30.225 -> 30.23,
// 1.45 % = 7.06875 -> 7.07.
TEST_F(TimeSheetTest, AStoredCheckChangedShowsItsTaxesWorkedAgainBeforeUpdate) {
  TimeSheet* s = storedCheckToChoose();
  ASSERT_NE(s, nullptr);
  emit s->storedCheckPicker->gotFocus();
  ASSERT_EQ(s->storedCheckPicker->ListCount(), 2);
  s->storedCheckPicker->setListIndex(1);
  s->tabs->setTab(4);
  const auto box = [&](ManualTax t) {
    return s->manualTaxBoxes[static_cast<size_t>(t)]->text().toStdString();
  };
  const auto label = [&](const char* name) {
    return s->figureLabels.at(QString::fromLatin1(name))->text().toStdString();
  };
  EXPECT_EQ(box(ManualTax::Fica), "29.45");
  EXPECT_EQ(box(ManualTax::Medicare), "6.89");
  EXPECT_EQ(label("Label12"), "29.45");
  ASSERT_NO_FATAL_FAILURE(typeFirstLinesHours(s, "41"));
  EXPECT_EQ(box(ManualTax::Fica), "0.00");
  EXPECT_EQ(box(ManualTax::Medicare), "0.00");
  EXPECT_EQ(label("Label12"), "30.23");
  EXPECT_EQ(label("Label11"), "7.07");
  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf(*open("Sample Farm/CompanyPayroll.MDB"), "Select FICA, Medicare from PayRecord"),
            "30.23 7.07");
}

// Jo Field paid March 13 and March 20; March 13 loaded again. Delete first tells that later
// checks of the year were worked with it, then asks, No the default: left at its default,
// nothing is deleted, neither the pay record nor its posting. One more hour typed instead
// (41 x 12.50 = 512.50 less 25.00 of health insurance: 487.50; social security 6.2 % =
// 30.225 -> 30.23, Medicare 1.45 % = 7.06875 -> 7.07, worked by hand from Publication 15),
// Update tells the same before it stores the check; March 20 keeps its own figures.
TEST_F(TimeSheetTest, AStoredCheckWithLaterChecksTellsBeforeItsDeleteAndItsUpdate) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  s->checkNumberBox->setText("2001");
  s->updateButton->click();
  startNewCheck(s);
  s->tabs->setTab(0);
  for (TextBox* date : {s->checkDateBox, s->periodEndBox}) {
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, "032026");
  }
  ASSERT_EQ(s->checkDateBox->text(), "03, 20, 2026");
  s->tabs->setTab(4);
  s->checkNumberBox->setText("2002");
  s->updateButton->click();
  auto payroll = open("Sample Farm/CompanyPayroll.MDB");
  auto books = open("Sample Farm/CompanyDefault.MDB");
  const char* const stored = "Select [Date], FICA, Medicare from PayRecord Order By [Date]";
  const std::string before = rowsOf(*payroll, stored);
  ASSERT_EQ(rowsOf(*payroll, "Select Count(*) from PayRecord"), "2");
  const char* const postings = "Select [Transaction], Amount from Details Order By [Transaction]";
  const std::string posted = rowsOf(*books, postings);

  s->cancelButtons[5]->click();
  s->idPicker->setListIndex(0);
  emit s->storedCheckPicker->gotFocus();
  ASSERT_EQ(s->storedCheckPicker->ListCount(), 3);
  ASSERT_EQ(s->storedCheckPicker->List(2), "On 03, 13, 2026 - Check Number - 2001");
  s->storedCheckPicker->setListIndex(2);
  const QString later = qv::payroll::PaycheckController::LaterChecksWorkedWithMessage(2026);
  prompter_.clear();
  s->deleteButtons[2]->click();
  const auto& asked = prompter_.prompts();
  ASSERT_EQ(asked.size(), 2u) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(asked[0].text, later);
  EXPECT_EQ(asked[0].buttons, qv::forms::Buttons::Ok);
  EXPECT_EQ(asked[1].text, "Do you want to delete this transaction ?");
  EXPECT_EQ(asked[1].title, "Deleting is PERMANENT!");
  EXPECT_EQ(asked[1].buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(asked[1].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(asked[1].usedDefault);
  EXPECT_EQ(asked[1].answer, Answer::No);
  EXPECT_EQ(rowsOf(*payroll, stored), before);
  EXPECT_EQ(rowsOf(*books, postings), posted);

  ASSERT_NO_FATAL_FAILURE(typeFirstLinesHours(s, "41"));
  prompter_.clear();
  s->updateButton->click();
  EXPECT_EQ(prompter_.texts(), QStringList{later});
  EXPECT_EQ(rowsOf(*payroll, "Select FICA, Medicare from PayRecord Order By [Date]"),
            "30.23 7.07|29.45 6.89");
}

// A stored check chosen from its list with the mouse loads it: the list is filled when the box
// takes the focus, not again when its drop-down closes.
TEST_F(TimeSheetTest, AStoredCheckChosenWithTheMouseIsLoaded) {
  TimeSheet* s = storedCheckToChoose();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(shownActive(s));
  QComboBox* picker = s->storedCheckPicker;
  ASSERT_TRUE(picker->isVisible());
  picker->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(picker->hasFocus()) << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->objectName().toStdString()
                                          : "none");
  ASSERT_EQ(picker->count(), 2);
  if (!picker->view()->isVisible()) picker->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->view()->window(), qv::test::kWaitLimitMs));
  QAbstractItemView* view = picker->view();
  const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  qv::test::waitFor([&] { return !view->isVisible(); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(picker->currentText(), "On 03, 13, 2026 - Check Number - 2001");
  EXPECT_EQ(s->periodEndBox->text(), "03, 13, 2026");
  EXPECT_EQ(s->regularGrid->grid()->TextMatrix(1, 6), "500.00");
}

// The check-number box holds a number: letters typed into it give way, on leaving it, to the
// last number used, which the check and its posting then carry. A pay-from group no check was
// paid from yet starts with neither "Print Check" nor "Post Transaction".
TEST_F(TimeSheetTest, TheCheckNumberIsANumberAndANewGroupStartsWithoutTicks) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  const double proposed = s->checkNumberBox->text().toDouble();
  ASSERT_GT(proposed, 0);
  s->printCheckBox->setChecked(true);
  s->postTransactionBox->setChecked(true);
  // The loan: no check was paid from it.
  s->accountTypeBox->setListIndex(1);
  ASSERT_GT(s->payFromGroupBox->ListCount(), 1);
  s->payFromGroupBox->setListIndex(1);
  EXPECT_FALSE(s->printCheckBox->isChecked());
  EXPECT_FALSE(s->postTransactionBox->isChecked());
  s->accountTypeBox->setListIndex(0);
  s->payFromGroupBox->setListIndex(1);
  s->postTransactionBox->setChecked(true);

  s->checkNumberBox->setFocus();
  s->checkNumberBox->selectAll();
  QTest::keyClicks(s->checkNumberBox, "ABC");
  emit s->checkNumberBox->lostFocus();
  const QString lastUsed = QString::number(proposed - 1, 'f', 0);
  EXPECT_EQ(s->checkNumberBox->text(), lastUsed);
  prompter_.clear();
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
  auto rec = open("Sample Farm/CompanyPayroll.MDB")->openRecordset("Select * from PayRecord");
  ASSERT_FALSE(rec->EOF());
  EXPECT_EQ(rec->field("Reference").toDouble(), proposed - 1);
  auto books = open("Sample Farm/CompanyDefault.MDB");
  EXPECT_EQ(books
                ->openRecordset("Select Reference from Details where [Transaction] = ?",
                                {rec->field("Transaction")})
                ->field("Reference")
                .toString(),
            lastUsed.toStdString());
}

// "Print Check" with no check printer chosen for the group: the check is stored, nothing is
// printed, and the pay record says it was not printed.
TEST_F(TimeSheetTest, PrintCheckWithoutACheckPrinterRecordsThatNothingWasPrinted) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  s->printCheckBox->setChecked(true);
  s->updateButton->click();
  auto rec = open("Sample Farm/CompanyPayroll.MDB")->openRecordset("Select * from PayRecord");
  ASSERT_FALSE(rec->EOF());
  EXPECT_FALSE(rec->field("PrintCheck").toBool());
  EXPECT_TRUE(s->printCheckBox->isChecked());  // the option stays for the next check
}

TEST_F(TimeSheetTest, TheDatesAreTypedAsSixDigits) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->addButton->click();
  s->checkDateBox->setFocus();
  s->checkDateBox->selectAll();
  const QString checkDate = s->checkDateBox->text();
  prompter_.clear();
  QTest::keyClicks(s->checkDateBox, "023026");
  EXPECT_EQ(prompter_.texts(), QStringList{"You entered an invalid date."});
  // Six digits that are no date are told at once, and the box takes back what it held,
  // selected for retyping.
  EXPECT_EQ(s->checkDateBox->text(), checkDate);
  EXPECT_EQ(s->checkDateBox->selectedText(), checkDate);
  s->periodEndBox->setFocus();
  s->periodEndBox->selectAll();
  const QString periodEnd = s->periodEndBox->text();
  QTest::keyClicks(s->periodEndBox, "023024");
  EXPECT_EQ(s->periodEndBox->text(), periodEnd);
  EXPECT_EQ(s->periodEndBox->selectedText(), periodEnd);
  s->checkDateBox->selectAll();
  QTest::keyClicks(s->checkDateBox, "031526");
  EXPECT_EQ(s->checkDateBox->text(), "03, 15, 2026");
  EXPECT_EQ(s->checkDateShown->text(), "03, 15, 2026");
  // The check tab's own date box moves the check date and the payroll year.
  s->idPicker->setListIndex(0);
  s->changeDateBox->selectAll();
  QTest::keyClicks(s->changeDateBox, "010225");
  EXPECT_EQ(s->changeDateBox->text(), "01/02/25");
  EXPECT_EQ(s->checkDateBox->text(), "01, 02, 2025");
  EXPECT_EQ(s->yearBox->text(), "2025");
  EXPECT_EQ(s->paycheck().payrollYear(), 2025);
}

// No check date: no tab but the first.
TEST_F(TimeSheetTest, ATabNeedsACheckDate) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  s->idPicker->setListIndex(0);  // idle: choosing shows the employee, no date yet
  ASSERT_TRUE(s->tabs->TabEnabled(1));
  prompter_.clear();
  s->tabs->setTab(2);
  EXPECT_EQ(s->tabs->Tab(), 0);
  EXPECT_EQ(prompter_.texts(), QStringList{"You must have a date before you can continue"});
}

// The H-2A hours offered read by the amount rule (expectHoursOfferedRule).
TEST_F(TimeSheetTest, TheHoursOfferedNameWhatIsNoAmountWhenTheyAreLeft) {
  qv::shell::CompanyContext::current().H2AMode = true;
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s, qv::test::kWaitLimitMs));
  ASSERT_TRUE(s->hoursOfferedBox->isVisible());
  expectHoursOfferedRule(s->hoursOfferedBox, s->overriddenBox);
  qv::shell::CompanyContext::current().H2AMode = false;
}

// Each figure cell of the regular-pay grid reads by the amount rule (four places in the rate):
// a text no figure holds refuses Update naming its column and nothing is stored; "12,345.67"
// and "$5" are read whole; "-0" is nothing, and a line of no pay is not kept (here the check's
// only pay: its net would be below nothing, and it is refused).
TEST_F(TimeSheetTest, EachRegularPayCellRefusesWhatNoFigureHolds) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  const char* line = "Select Rate, Hours, Units, Amount from RegularPay";
  typeEachCellCase(s, s->regularGrid, 1, [] {}, payFigures(),
                   {// 12.50 an hour: 154,320.875 goes up to the cent.
                    {4, "12,345.67", {}, line, "12.5 12345.67 0 154320.88"},
                    {3, "$5", {}, line, "5 40 0 200"},
                    {5, "12,345.67", {}, line, "12.5 40 12345.67 500"},
                    {5, "-0", {}, line, "12.5 40 0 500"},
                    {4, "1,5", notAnAmount("Hours", "1,5")},
                    {3, "1e3", notAnAmount("Rate", "1e3")},
                    {4, "-0", qv::payroll::NegativeNetCheckMessage(qv::basic::Money::whole(-25))}});
}

// The same on the other-pay grid, on a line of meals paid in kind at 6.00 a unit for 5 units.
TEST_F(TimeSheetTest, EachOtherPayCellRefusesWhatNoFigureHolds) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  const auto meals = [&] {
    s->otherGrid->clickCell(1, 1);
    pick(s->otherGrid->codeList(), "Meals");
    s->otherGrid->clickCell(1, 3);
    s->otherGrid->editor()->selectAll();
    QTest::keyClicks(s->otherGrid->editor(), "6");
    ASSERT_EQ(s->otherGrid->grid()->TextMatrix(1, 6), "30.00");
  };
  const char* line = "Select Rate, Hours, Units, Amount from OtherPay";
  typeEachCellCase(s, s->otherGrid, 2, meals, payFigures(),
                   {{5, "12,345.67", {}, line, "6 0 12345.67 74074.02"},
                    {3, "$5", {}, line, "5 0 5 25"},
                    {4, "12,345.67", {}, line, "6 12345.67 5 30"},
                    {4, "-0", {}, line, "6 0 5 30"},
                    {5, "-0", {}, "Select Count(*) from OtherPay", "0"}});
}

// The same on the deduction grid, on the standing health insurance of 25.00.
TEST_F(TimeSheetTest, EachDeductionCellRefusesWhatNoFigureHolds) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  const char* line = "Select Units, Weight, Amount from Deductions";
  typeEachCellCase(s, s->deductionGrid, 3,
                   [&] { ASSERT_EQ(s->deductionGrid->grid()->TextMatrix(1, 3), "25.00"); },
                   {{1, "Units"}, {2, "Weight"}, {3, "Amount"}},
                   {{1, "12,345.67", {}, line, "12345.67 0 25"},
                    {2, "12,345.67", {}, line, "0 12345.67 25"},
                    {3, "$5", {}, line, "0 0 5"},
                    {2, "-0", {}, line, "0 0 25"},
                    {3, "-0", {}, "Select Count(*) from Deductions", "0"}});
}

// Hours typed as the rule reads no figure, and the cell left: a decimal comma ("1,5", one and a
// half hours to whoever typed it, was read as fifteen), an exponent ("1e3" was a thousand hours),
// another base, commas out of their groups of three. Each is refused once, naming the column; the
// cell takes back what it held, and the line's pay stands.
TEST_F(TimeSheetTest, HoursTheRuleReadsNoFigureInAreRefusedWhenTheCellIsLeft) {
  TimeSheet* s = openScreen();
  ASSERT_NE(s, nullptr);
  auto* grid = s->regularGrid->grid();
  for (const char* typed : {"1,5", "1e3", "&H10", "1,23,4"}) {
    SCOPED_TRACE(typed);
    startNewCheck(s);
    s->tabs->setTab(1);
    const QString held = grid->TextMatrix(1, 4);
    ASSERT_EQ(held, "40.00");
    prompter_.clear();
    s->regularGrid->clickCell(1, 4);
    ASSERT_TRUE(s->regularGrid->editor()->isVisible());
    s->regularGrid->editor()->selectAll();
    QTest::keyClicks(s->regularGrid->editor(), QString::fromLatin1(typed));
    QTest::keyClick(s->regularGrid->editor(), Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts(), QStringList{notAnAmount("Hours", typed)});
    EXPECT_EQ(grid->TextMatrix(1, 4), held);
    EXPECT_EQ(grid->TextMatrix(1, 6), "500.00");
    EXPECT_EQ(s->totalRegularPayBox->text(), "500.00");
    s->cancelButtons[5]->click();
  }
}

// Twenty digits typed into a figure cell: nothing is told while they are typed (no message
// breaks into the typing); leaving the cell refuses them once, naming the column, and the cell
// takes back what it held. Typed again and never left, Update names them with nothing stored.
TEST_F(TimeSheetTest, AFigureTooLargeIsRefusedWhenItsCellIsLeft) {
  TimeSheet* s = openNewCheck();
  ASSERT_NE(s, nullptr);
  auto payroll = open("Sample Farm/CompanyPayroll.MDB");
  const QString digits = QStringLiteral("12345678901234567890");
  auto* grid = s->regularGrid->grid();
  for (const FigureColumn& f : payFigures()) {
    SCOPED_TRACE(f.name);
    startNewCheck(s);
    s->tabs->setTab(1);
    const QString held = grid->TextMatrix(1, f.col);
    prompter_.clear();
    s->regularGrid->clickCell(1, f.col);
    s->regularGrid->editor()->selectAll();
    QTest::keyClicks(s->regularGrid->editor(), digits);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    QTest::keyClick(s->regularGrid->editor(), Qt::Key_Tab);
    EXPECT_EQ(prompter_.texts(), QStringList{tooLarge(f.name)});
    EXPECT_EQ(grid->TextMatrix(1, f.col), held);
    EXPECT_EQ(grid->TextMatrix(1, 6), "500.00");
    EXPECT_EQ(s->totalRegularPayBox->text(), "500.00");
    s->regularGrid->clickCell(1, f.col);
    s->regularGrid->editor()->selectAll();
    QTest::keyClicks(s->regularGrid->editor(), digits);
    prompter_.clear();
    s->updateButton->click();
    EXPECT_EQ(prompter_.texts(), QStringList{tooLarge(f.name)});
    EXPECT_EQ(rowsOf(*payroll, "Select Count(*) from PayRecord"), "0");
    s->cancelButtons[5]->click();
  }
}

}  // namespace

namespace {

// Twips to the layer's pixels, unrounded: what a figure of the layout should come to.
double px(double twips) { return twips * 96 / 1440; }

// The paycheck screen laid out on a 1280 x 1024 display. W, H and T are the tab control's
// width, height and top in twips, and places on the tab are measured from its corner.
class TimeSheetLayoutTest : public TimeSheetTest {
 protected:
  TimeSheet* openLaidOut() {
    TimeSheet* s = openNewCheck();
    if (!s) return nullptr;
    qv::test::showOnDisplay(*s);
    w = qv::forms::toTwips(s->tabs->width());
    h = qv::forms::toTwips(s->tabs->height());
    t = qv::forms::toTwips(s->tabs->y());
    u = 0.9 * 0.98 * w / 7;
    d = 0.9 * 0.6 * w / 5;
    return s;
  }
  static QRect onTab(TimeSheet* s, const QWidget* widget) {
    return QRect(widget->mapTo(s->tabs, QPoint()), widget->size());
  }
  const qv::test::ScopedDisplay display_{qv::test::kDisplayWidth, qv::test::kDisplayHeight};
  double w = 0, h = 0, t = 0, u = 0, d = 0;
};

TEST_F(TimeSheetLayoutTest, TheGridsStandByTheTabsMeasuresAndGrowWithTheScreen) {
  TimeSheet* s = openLaidOut();
  ASSERT_NE(s, nullptr);
  const struct {
    qv::payroll::PayLineGrid* grid;
    int tab;
    double left, width;
  } grids[] = {{s->regularGrid, 1, 0.01 * w, 0.98 * w},
               {s->otherGrid, 2, 0.01 * w, 0.98 * w},
               {s->deductionGrid, 3, 0.2 * w, 0.6 * w}};
  // Each grid's font is its design size times the screen's height over the design's 768.
  const int design = QApplication::font(s->regularGrid->grid()).pointSize();
  for (const auto& g : grids) {
    s->tabs->setTab(g.tab);
    QApplication::processEvents();
    qv::forms::FlexGrid* grid = g.grid->grid();
    SCOPED_TRACE(grid->objectName().toStdString());
    const QRect place = onTab(s, grid);
    EXPECT_NEAR(place.left(), px(g.left), 1);
    EXPECT_NEAR(place.width(), px(g.width), 1);
    EXPECT_NEAR(place.top(), px(t + 0.1 * h), 1);
    EXPECT_EQ(grid->font().pointSize(), design * qv::test::kDisplayHeight / 768);
    EXPECT_EQ(g.grid->editor()->font().pointSize(), grid->font().pointSize());
    // The rows grew with the font: no heading or figure is cut.
    EXPECT_GE(qv::forms::fromTwips(grid->RowHeight(1)), QFontMetrics(grid->font()).height());
    QStringList cut;
    for (const QString& f : qv::test::layoutFaults(*s))
      if (f.contains(grid->objectName())) cut << f;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
  }
  // Column widths in units of the grid's width.
  const double payFactors[] = {1, 1.1, 1.3, 1, 1, 1, 1};
  for (int c = 0; c < 7; ++c) {
    EXPECT_NEAR(s->regularGrid->grid()->ColWidth(c), payFactors[c] * u, 16) << c;
    EXPECT_NEAR(s->otherGrid->grid()->ColWidth(c), payFactors[c] * u, 16) << c;
  }
  for (int c = 7; c < 14; ++c) EXPECT_LE(s->regularGrid->grid()->ColWidth(c), 1);
  EXPECT_NEAR(s->deductionGrid->grid()->ColWidth(0), 2 * d, 16);
  for (int c = 1; c < 4; ++c) EXPECT_NEAR(s->deductionGrid->grid()->ColWidth(c), d, 16) << c;
  // Other pay and deductions show every row.
  for (auto* g : {s->otherGrid, s->deductionGrid})
    EXPECT_GE(g->grid()->height(), g->allRowsHeight());

  // The employee tab's frames: Frame4 from 0.01 W + 0.605 x 0.98 W over 0.395 x 0.98 W, the
  // other two from 0.01 W up to it.
  s->tabs->setTab(0);
  QApplication::processEvents();
  EXPECT_NEAR(onTab(s, s->employeeFrame).left(), px(0.01 * w), 1);
  EXPECT_NEAR(onTab(s, s->datesFrame).left(), px(0.01 * w), 1);
  EXPECT_NEAR(onTab(s, s->shownFrame).left(), px(0.01 * w + 0.605 * 0.98 * w), 1);
  EXPECT_NEAR(onTab(s, s->shownFrame).width(), px(0.395 * 0.98 * w), 1);
  EXPECT_EQ(onTab(s, s->employeeFrame).right() + 1, onTab(s, s->shownFrame).left());
  qv::test::keepPicture(*s, QStringLiteral("TimeSheet"));
}

// The lists open at their column's left as the tab measures it (the pay columns' lefts taken
// without the grid's own left), and at the nine-row rule's top; the editors on the clicked row.
TEST_F(TimeSheetLayoutTest, PickListsAndEditorsOpenWhereTheTabsMeasuresPlaceThem) {
  TimeSheet* s = openLaidOut();
  ASSERT_NE(s, nullptr);
  s->tabs->setTab(1);
  QApplication::processEvents();
  qv::payroll::PayLineGrid* regular = s->regularGrid;
  qv::forms::FlexGrid* reg = regular->grid();
  ASSERT_EQ(reg->TopRow(), 1);
  const int rowPx = qv::forms::fromTwips(reg->RowHeight(1));
  // The top of a row on the tab, read from the clicked cell (rows are all one height).
  auto rowTopOnTab = [&](int row, int clicked) {
    return reg->cellRect(s->tabs).top() - (clicked - row) * rowPx;
  };
  regular->clickCell(3, 2);
  ASSERT_TRUE(regular->codeList()->isVisible());
  EXPECT_NEAR(onTab(s, regular->codeList()).left(), px(2.1 * u), 1);
  EXPECT_EQ(onTab(s, regular->codeList()).top(), rowTopOnTab(1, 3));  // just under the heading
  EXPECT_NEAR(regular->codeList()->height(), reg->height() / 2, 1);
  EXPECT_NEAR(regular->codeList()->width(), px(1.5 * u), 1);
  qv::test::keepPicture(*s, QStringLiteral("TimeSheetCodes"));
  regular->typeList()->hide();
  regular->clickCell(15, 1);
  ASSERT_TRUE(regular->typeList()->isVisible());
  EXPECT_NEAR(onTab(s, regular->typeList()).left(), px(u), 1);
  EXPECT_EQ(onTab(s, regular->typeList()).top(), rowTopOnTab(10, 15));  // at row 10
  regular->typeList()->hide();
  regular->clickCell(4, 4);
  ASSERT_TRUE(regular->editor()->isVisible());
  EXPECT_NEAR(onTab(s, regular->editor()).left(), px(4.4 * u), 1);
  EXPECT_EQ(onTab(s, regular->editor()).top(), reg->cellRect(s->tabs).top());
  EXPECT_NEAR(regular->editor()->width(), px(1.1 * u), 1);

  s->tabs->setTab(2);
  QApplication::processEvents();
  qv::payroll::PayLineGrid* other = s->otherGrid;
  other->clickCell(3, 1);  // the pay type's column opens the codes
  ASSERT_TRUE(other->codeList()->isVisible());
  EXPECT_NEAR(onTab(s, other->codeList()).left(), px(2.1 * u), 1);
  EXPECT_EQ(other->codeList()->y(), other->grid()->y() + 3 * other->grid()->height() / 20);
  qv::test::keepPicture(*s, QStringLiteral("TimeSheetOther"));
  other->codeList()->hide();

  s->tabs->setTab(3);
  QApplication::processEvents();
  qv::payroll::PayLineGrid* deductions = s->deductionGrid;
  deductions->clickCell(2, 0);
  ASSERT_TRUE(deductions->codeList()->isVisible());
  EXPECT_NEAR(onTab(s, deductions->codeList()).left(), px(0.2 * w), 1);
  EXPECT_EQ(deductions->codeList()->y(),
            deductions->grid()->y() + 2 * deductions->grid()->height() / 20);
  EXPECT_NEAR(deductions->codeList()->width(), px(1.9 * d), 1);
  deductions->codeList()->hide();
  deductions->clickCell(2, 2);
  ASSERT_TRUE(deductions->editor()->isVisible());
  qv::test::keepPicture(*s, QStringLiteral("TimeSheetDeductions"));
  EXPECT_NEAR(onTab(s, deductions->editor()).left(), px(0.2 * w + 3 * d), 1);
  EXPECT_NEAR(deductions->editor()->width(), px(1.1 * d), 1);
}

}  // namespace
