// The batch posting screen as a user meets it: from the payroll menu, Update with nothing
// chosen, a first check number that is no number, the review, Process, and Exit.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ledger/CheckNumbers.h"
#include "payroll/batch/screens/TimeSheetAutoPay.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/basic/Format.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
#include "support/JoField.h"
#include "support/ShippedPaychecks.h"

namespace {

using qv::forms::Screens;
using qv::payroll::QvPayrollMenu;
using qv::payroll::TimeSheetAutoPay;
using qv::test::processDeletes;

class BatchPostingScreenTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB",
                 "H2EmployeePayReport.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB"});
    if (!exists("Sample Farm/CompanyPayroll.MDB"))
      dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "Sample Farm/CompanyPayroll.MDB");
    qv::test::clearShippedPaychecks(
        *qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB")));
    std::filesystem::remove(file("Sample Farm/CompanyTimeSheet.MDB"));
    dir_.copyFromProgram("CompanyTimeSheet.MDB", "Sample Farm/CompanyTimeSheet.MDB");
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute("Delete * from Employees where ID = 41");
    payroll->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (41, "
        "'Jo Field', 'Field Jo', '1 Lane', '555', '123-45-6789', ' ', True, ' ', ' ', ' ', 52, "
        "12.5, 1.5)");
    qv::test::storeJoFieldsDayOfFieldWork(file("Sample Farm/CompanyTimeSheet.MDB"), 41);
    qv::payroll::registerPayrollScreens();
  }
  TimeSheetAutoPay* openScreen() {
    qv::shell::QvMenu& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command18"))->click();
    processDeletes();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command12"))->click();
    processDeletes();
    return Screens::find<TimeSheetAutoPay>();
  }
};

TEST_F(BatchPostingScreenTest, TheDatesSheetsArePostedAfterTheChecksAndTheReview) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->windowTitle(), "Batch Payroll Check Printing for Sample Farm");
  EXPECT_EQ(screen->accountTypeBox->Text(), "Cash");
  EXPECT_EQ(screen->accountBox->ListIndex(), -1);
  ASSERT_EQ(screen->dateBox->ListCount(), 1);
  EXPECT_EQ(screen->dateBox->List(0), "3/13/2026");

  screen->updateButton->click();
  EXPECT_TRUE(messages().contains("You must select a date before you can update"));
  EXPECT_TRUE(messages().contains("You must select an Account before you can update"));
  EXPECT_TRUE(messages().contains(
      "You must enter the date for the end of the payroll period before you can update"));
  EXPECT_FALSE(screen->reviewFrame->isVisibleTo(screen));

  screen->dateBox->setListIndex(0);
  ASSERT_GT(screen->accountBox->ListCount(), 0);
  screen->accountBox->setListIndex(0);
  screen->periodEndBox->clear();
  QTest::keyClicks(screen->periodEndBox, QStringLiteral("031326"));
  EXPECT_EQ(screen->periodEndBox->text(), "03, 13, 2026");
  screen->firstCheckBox->setText(QStringLiteral("abc"));
  const auto before = messages().size();
  screen->updateButton->click();
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(messages().last(), "The 1st Check Number must be a number before you can update");

  screen->firstCheckBox->setText(QStringLiteral("1001"));
  screen->updateButton->click();
  ASSERT_TRUE(screen->reviewFrame->isVisibleTo(screen));
  EXPECT_EQ(screen->reviewPrint->text(), "Use Batch Check Printing");
  EXPECT_EQ(screen->reviewFirstCheck->text(), "1001");
  screen->processButton->click();
  EXPECT_FALSE(screen->reviewFrame->isVisibleTo(screen));
  // The end of the run says what it made.
  EXPECT_EQ(messages().last(), "1 check was made for 3/13/2026: number 1001.");
  EXPECT_EQ(screen->firstCheckBox->text(), "1002");
  EXPECT_EQ(screen->dateBox->ListCount(), 0);
  auto rs = open("Sample Farm/CompanyPayroll.MDB")
                ->openRecordset("Select * from PayRecord where EmployeeID = 41");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Reference").toDouble(), 1001);
  EXPECT_GT(rs->field("Transaction").toInt(), 0);

  screen->exitButton->click();
  processDeletes();
  EXPECT_NE(Screens::find<QvPayrollMenu>(), nullptr);
}

// An in-active employee's sheet (told of when it was entered) is refused at Process: the run
// says so, makes no check of it and keeps the sheet for the date.
TEST_F(BatchPostingScreenTest, AnInactiveEmployeesSheetIsRefusedAtProcessAndKept) {
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Update Employees Set Active = False where ID = 41");
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  screen->dateBox->setListIndex(0);
  ASSERT_GT(screen->accountBox->ListCount(), 0);
  screen->accountBox->setListIndex(0);
  QTest::keyClicks(screen->periodEndBox, QStringLiteral("031326"));
  screen->firstCheckBox->setText(QStringLiteral("1001"));
  screen->updateButton->click();
  ASSERT_TRUE(screen->reviewFrame->isVisibleTo(screen)) << messages().join(u'|').toStdString();
  const qsizetype before = messages().size();
  screen->processButton->click();
  // Told once, at the end of the run, with why.
  EXPECT_EQ(messages().mid(before),
            QStringList{"No check was made for 3/13/2026.\r1 time sheet(s) were not posted and are "
                        "kept for the date.\rEmployee 41 is an In-Active Employee.  Its timesheet "
                        "is kept, but no check is made from it until the employee is made active "
                        "in Setup Employees."})
      << messages().join(u'|').toStdString();
  EXPECT_EQ(screen->firstCheckBox->text(), "1001");
  EXPECT_EQ(screen->dateBox->ListCount(), 1);
  EXPECT_TRUE(open("Sample Farm/CompanyPayroll.MDB")
                  ->openRecordset("Select * from PayRecord where EmployeeID = 41")
                  ->EOF());
}

// The account chosen proposes its next check number, as the single paycheck does. Individual
// checks 2085 to 2088 written on it afterwards (two paychecks, two checks in the books): Update
// tells that 2085 is carried and begins at 2089, the next number free, before anything is posted
// or printed; no number is given twice.
TEST_F(BatchPostingScreenTest, TheFirstCheckNumberPassesOverTheNumbersOtherChecksCarry) {
  auto books = open("Sample Farm/CompanyDefault.MDB");
  auto check = [&](const QString& group, const char* number) {
    const long long next =
        books->openRecordset("Select Max([Transaction]) from Details")->field(0).toInt() + 1;
    books->execute(
        "Insert Into Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Adjustment) Values (?, 'Purchases', '2026-03-10', ?, "
        "'Feed Mill', 10, 'Cash', 'Cash', ' ', ?, -10)",
        {next, number, group.toStdString()});
  };
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_GT(screen->accountBox->ListCount(), 0);
  const QString group = screen->accountBox->List(0);
  check(group, "2084");
  screen->dateBox->setListIndex(0);
  screen->accountBox->setListIndex(0);
  EXPECT_EQ(screen->firstCheckBox->text(), "2085");

  auto payroll = open("Sample Farm/CompanyPayroll.MDB");
  for (long long number : {2085LL, 2086LL})
    payroll->execute(
        "Insert Into PayRecord (Sequence, [Transaction], Reference, [Date], CashAccount, "
        "CashEntity, EmployeeID, TheYear) Values (?, 0, ?, '2026-03-06', ?, 'Cash', 41, 2026)",
        {number, number, group.toStdString()});
  check(group, "2087");
  check(group, "2088");
  QTest::keyClicks(screen->periodEndBox, QStringLiteral("031326"));
  screen->updateButton->click();
  EXPECT_TRUE(messages().contains(qv::ledger::CheckNumberTakenMessage(group, "2085", "2089")))
      << messages().join(u'|').toStdString();
  ASSERT_TRUE(screen->reviewFrame->isVisibleTo(screen));
  EXPECT_EQ(screen->reviewFirstCheck->text(), "2089");
  // Another window gives 2089 to a check while the review is open: the run passes it over too
  // and says so when it has posted, before the checks are printed.
  check(group, "2089");
  screen->processButton->click();
  EXPECT_TRUE(messages().contains(QStringLiteral("Employee 41: ") +
                                  qv::ledger::CheckNumberTakenMessage(group, "2089", "2090")))
      << messages().join(u'|').toStdString();
  EXPECT_EQ(screen->firstCheckBox->text(), "2091");
  auto rs = payroll->openRecordset(
      "Select Reference from PayRecord where EmployeeID = 41 and [Transaction] > 0");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Reference").toDouble(), 2090);
  EXPECT_EQ(payroll->openRecordset("Select Count(*) from PayRecord where Reference >= 2089")
                ->field(0)
                .toInt(),
            1);
}

// Tabbing through the empty period end leaves it empty without a word (Update then asks for
// it); a text that is no date still gives the message and today's date.
TEST_F(BatchPostingScreenTest, AnEmptyPeriodEndLeftByTabStaysEmpty) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shownActive(screen));
  screen->periodEndBox->clear();
  screen->periodEndBox->setFocus();
  ASSERT_TRUE(screen->periodEndBox->hasFocus());
  const auto before = messages().size();
  QTest::keyClick(screen->periodEndBox, Qt::Key_Tab);
  EXPECT_FALSE(screen->periodEndBox->hasFocus());
  EXPECT_EQ(messages().size(), before) << messages().join(u'|').toStdString();
  EXPECT_EQ(screen->periodEndBox->text(), "");
  screen->periodEndBox->setFocus();
  QTest::keyClicks(screen->periodEndBox, QStringLiteral("13"));
  QTest::keyClick(screen->periodEndBox, Qt::Key_Tab);
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(messages().last(), "You entered an invalid date.");
  // The box takes back what it held: still no date.
  EXPECT_EQ(screen->periodEndBox->text(), "");
}

// The review covers the fields and the buttons: none of them shows through it.
TEST_F(BatchPostingScreenTest, TheReviewCoversTheFieldsAndTheButtons) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shownActive(screen));
  screen->dateBox->setListIndex(0);
  screen->accountBox->setListIndex(0);
  QTest::keyClicks(screen->periodEndBox, QStringLiteral("031326"));
  screen->firstCheckBox->setText(QStringLiteral("1001"));
  screen->updateButton->click();
  ASSERT_TRUE(screen->reviewFrame->isVisible());
  const QImage whole = screen->grab().toImage();
  const QImage review = screen->reviewFrame->grab().toImage();
  const QPoint origin = screen->reviewFrame->mapTo(screen, QPoint(0, 0));
  for (QWidget* covered : std::initializer_list<QWidget*>{
           screen->updateButton, screen->exitButton, screen->firstCheckBox, screen->periodEndBox,
           screen->dateBox, screen->accountBox}) {
    SCOPED_TRACE(covered->objectName().toStdString());
    const QRect area(covered->mapTo(screen, QPoint(0, 0)), covered->size());
    ASSERT_TRUE(QRect(origin, screen->reviewFrame->size()).contains(area));
    const QImage seen = whole.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage own = review.copy(area.translated(-origin)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(seen == own);
  }
}

}  // namespace
