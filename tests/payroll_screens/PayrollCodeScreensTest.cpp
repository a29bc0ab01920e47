// The labor-code and deduction screens as a user meets them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/screens/DeductionSetup.h"
#include "payroll/screens/DistributionBoxes.h"
#include "payroll/screens/LaborCodeSetup.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"

namespace {

using qv::forms::Answer;
using qv::forms::ComboBox;
using qv::forms::Screens;
using qv::payroll::DeductionSetup;
using qv::payroll::LaborCodeSetup;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

class PayrollCodeScreensTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB"});
    std::filesystem::remove(file("Sample Farm/CompanyPayroll.MDB"));
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
  template <class Screen>
  Screen* press(const char* button) {
    Screens::find<QvPayrollMenu>()->button(QString::fromLatin1(button))->click();
    processDeletes();
    return Screens::find<Screen>();
  }
  void choose(ComboBox* box, const QString& item) {
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) {
        box->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  void pickLaborAccount(qv::payroll::DistributionBoxes* d) {
    choose(d->entityBox, QStringLiteral("Farm"));
    choose(d->accountBox, QStringLiteral("Labor Hired"));
  }
  std::unique_ptr<qv::db::Recordset> row(const char* sql) {
    return open("Sample Farm/CompanyPayroll.MDB")->openRecordset(sql);
  }
};

TEST_F(PayrollCodeScreensTest, AddALaborCodeWithANewGroup) {
  LaborCodeSetup* s = press<LaborCodeSetup>("Command2");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), QStringLiteral("Labor Code Setup for Sample Farm"));
  s->codeBox->setText(QStringLiteral("Milking"));
  choose(s->categoryBox, QStringLiteral("Regular Labor Code"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  EXPECT_TRUE(s->distribution->accountBox->List(1).startsWith(u'*'));
  choose(s->distribution->enterpriseBox, QStringLiteral("Dairy"));
  prompter_.queueText(QStringLiteral("Milkers' Crew"));
  prompter_.queueText(QStringLiteral("Hours"));
  choose(s->distribution->groupBox, QStringLiteral(" ADD NEW GROUP"));
  EXPECT_EQ(s->distribution->groupBox->Text(), QStringLiteral("Milkers Crew"));
  s->rateBox->setText(QStringLiteral("15.5"));
  s->updateButton->click();
  auto rs = row("Select * from LaborCodes");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("LaborCode").toString(), "Milking");
  EXPECT_EQ(rs->field("Group").toString(), "Milkers Crew");
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 15.5);
  EXPECT_TRUE(rs->field("C943").toBool());
  EXPECT_FALSE(rs->field("C941").toBool());
  EXPECT_FALSE(rs->field("ShowBox13").toBool());
  EXPECT_TRUE(rs->field("Active").toBool());
  EXPECT_EQ(open("Sample Farm/CompanyDefault.MDB")
                ->openRecordset("Select * from [Group] where [Group] = 'Milkers Crew'")
                ->field("Unit")
                .toString(),
            "Hours");
}

TEST_F(PayrollCodeScreensTest, AHeadingOrAnUnaddedGroupIsNeverStoredAsTheKey) {
  LaborCodeSetup* s = press<LaborCodeSetup>("Command2");
  s->codeBox->setText(QStringLiteral("Harvest"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  choose(s->distribution->entityBox, QStringLiteral("Farm"));
  s->distribution->accountBox->setListIndex(1);  // a heading row
  EXPECT_TRUE(s->distribution->accountBox->Text().startsWith(u'*'));
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is not an account of Farm")));
  choose(s->distribution->accountBox, QStringLiteral("Labor Hired"));
  s->distribution->groupBox->setText(QStringLiteral(" ADD NEW GROUP"));
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is not a group of Labor Hired")));
  EXPECT_TRUE(row("Select * from LaborCodes")->EOF());
}

TEST_F(PayrollCodeScreensTest, ACutNameAsksBeforeOverwritingAnotherCode) {
  LaborCodeSetup* s = press<LaborCodeSetup>("Command2");
  const QString thirty = QStringLiteral("Custom Harvest Crew Wages 2019");
  ASSERT_EQ(thirty.size(), 30);
  for (const QString& code : {thirty, thirty + QStringLiteral("-XYZ")}) {
    s->codeBox->setText(code);
    choose(s->payMethodBox, QStringLiteral("Hourly"));
    pickLaborAccount(s->distribution);
    s->rateBox->setText(code.size() > 30 ? QStringLiteral("20") : QStringLiteral("10"));
    s->updateButton->click();  // the second time: No, the default
  }
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is already stored")));
  EXPECT_DOUBLE_EQ(row("Select * from LaborCodes")->field("Amount").toDouble(), 10);
}

TEST_F(PayrollCodeScreensTest, AUsedCodeIsHiddenInsteadOfDeleted) {
  LaborCodeSetup* s = press<LaborCodeSetup>("Command2");
  s->codeBox->setText(QStringLiteral("Milking"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  s->updateButton->click();
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Insert Into EmployeeTS (ID, LineNum, LaborCode) Values (1, 1, 'MILKING')");
  choose(s->codeBox, QStringLiteral("Milking"));
  EXPECT_EQ(s->distribution->accountBox->Text(), QStringLiteral("Labor Hired"));
  s->deleteButton->click();
  EXPECT_TRUE(prompter_.texts().contains(
      QStringLiteral("This Labor Code is used in an Employee setup.  It can only be hidden.")));
  auto rs = row("Select * from LaborCodes");
  ASSERT_FALSE(rs->EOF());
  EXPECT_FALSE(rs->field("Active").toBool());
  open("Sample Farm/CompanyPayroll.MDB")->execute("Delete * from EmployeeTS");
  s->codeBox->setText(QStringLiteral("Milking"));
  s->deleteButton->click();
  EXPECT_TRUE(row("Select * from LaborCodes")->EOF());
}

TEST_F(PayrollCodeScreensTest, AddADeductionAndChangeItByAnyCase) {
  DeductionSetup* s = press<DeductionSetup>("Command1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->distribution->entityBox->List(0), QStringLiteral(" Blank"));
  EXPECT_EQ(s->distribution->entityBox->findText(QStringLiteral("Cash")), -1);
  s->nameBox->setText(QStringLiteral("Health Insurance"));
  choose(s->typeBox, QStringLiteral("D Box 13"));
  EXPECT_TRUE(s->explanationLabel->text().startsWith(QStringLiteral("D - Elective")));
  choose(s->distribution->entityBox, QStringLiteral("Farm"));
  choose(s->distribution->accountBox, QStringLiteral("Insurance"));
  s->amountBox->setText(QStringLiteral("25"));
  s->federalBox->setChecked(true);
  s->updateButton->click();
  auto rs = row("Select * from DefaultDeductions");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("TypeofDeduction").toString(), "D Box 13");
  EXPECT_TRUE(rs->field("ShowBox13").toBool());
  EXPECT_TRUE(rs->field("ExemptFederal").toBool());
  EXPECT_EQ(rs->field("Group").toString(), " ");
  EXPECT_EQ(s->typeBox->Text(), QStringLiteral("Regular Deduction"));
  choose(s->nameBox, QStringLiteral("Health Insurance"));
  EXPECT_EQ(s->amountBox->text(), QStringLiteral("25"));
  s->nameBox->setText(QStringLiteral("HEALTH INSURANCE"));
  s->updateButton->click();
  EXPECT_EQ(row("Select Count(*) As N from DefaultDeductions")->field("N").toInt(), 1);
  EXPECT_EQ(row("Select * from DefaultDeductions")->field("DeductionName").toString(),
            "HEALTH INSURANCE");
}

TEST_F(PayrollCodeScreensTest, KeyRingsOfTheCodeScreens) {
  LaborCodeSetup* s = press<LaborCodeSetup>("Command2");
  s->show();
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s));
  // Leaving the code box first (a new code empties the category then).
  s->excludeFicaBox->setFocus();
  choose(s->categoryBox, QStringLiteral("Regular Labor Code"));
  QTest::keyClick(s->excludeFicaBox, Qt::Key_Return);
  EXPECT_TRUE(s->box14Box->hasFocus());
  QTest::keyClick(s->box14Box, Qt::Key_Down);
  EXPECT_TRUE(s->codeBox->hasFocus());
  choose(s->categoryBox, QStringLiteral("A Box 13"));
  s->excludeFicaBox->setFocus();
  QTest::keyClick(s->excludeFicaBox, Qt::Key_Return);
  EXPECT_TRUE(s->codeBox->hasFocus());
  s->exitButton->click();
  processDeletes();
  DeductionSetup* d = press<DeductionSetup>("Command1");
  d->show();
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  d->nameBox->setFocus();
  QTest::keyClick(d->nameBox, Qt::Key_Return);
  EXPECT_TRUE(d->typeBox->hasFocus());
  QTest::keyClick(d->typeBox, Qt::Key_Up);
  EXPECT_TRUE(d->nameBox->hasFocus());
}

}  // namespace
