// The payroll reports screen as a user meets it: opened from the payroll menu, its year list,
// the split question, the option menu and its frames, and the reports printed from them.

#include "payroll/screens/PayrollReports.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/screens/QvPayrollMenu.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::PayrollReports;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;
using Frame = PayrollReports::ReportFrame;

class PayrollReportsTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    for (const char* name : {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB"})
      dir_.copyFromProgram(name);
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    for (const auto& entry : std::filesystem::directory_iterator(QV_PROGRAM_DIR))
      if (entry.path().extension() == ".rpt")
        dir_.copyFromProgram(entry.path().filename().string());
    qv::payroll::registerPayrollScreens();
  }
  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    qv::books::ChangeCompany::setPayrollMenuReturn({});
    qv::books::QvPrinterSetUp::setPayrollMenuOpener({});
    ShellProgramFolder::TearDown();
  }
  std::shared_ptr<qv::db::Database> payroll() { return open("Sample Farm/CompanyPayroll.MDB"); }
  void addCheck(long sequence, const char* date, int year, const char* code, double amount,
                double fedTax) {
    auto db = payroll();
    db->execute(
        "Insert Into RegularPay (Sequence, LineNum, Reference, LaborCode, Amount, "
        "ExcludeFederal, ExcludeState, ExcludeFICA, ID, TheYear) Values (?, 1, ' ', ?, ?, True, "
        "True, True, 1, ?)",
        {static_cast<long long>(sequence), code, amount, year});
    db->execute(
        "Insert Into PayRecord (Sequence, Reference, [Date], EmployeeID, TheYear, "
        "RegularEarnings, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FedTax, "
        "FICA, Medicare) Values (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {static_cast<long long>(sequence), 100.0 + sequence, date, year, amount, amount, amount,
         amount, amount, fedTax, amount * 0.062, amount * 0.0145});
  }
  void openScreen() {
    Screens::get<qv::shell::QvMenu>().button(QStringLiteral("Command18"))->click();
    processDeletes();
    auto* menu = Screens::find<QvPayrollMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->button(QStringLiteral("Command9"))->isEnabled());
    menu->button(QStringLiteral("Command9"))->click();
    processDeletes();
    screen = Screens::find<PayrollReports>();
    ASSERT_NE(screen, nullptr);
  }
  QRadioButton* option(const char* name) {
    return screen->findChild<QRadioButton*>(QString::fromLatin1(name));
  }
  QString printed() { return qv::report::renderText(sink.lastReport()); }

  qv::report::KeepingReportSink sink;
  PayrollReports* screen = nullptr;
};

TEST_F(PayrollReportsTest, WithoutPaychecksTheScreenIsLocked) {
  openScreen();
  EXPECT_TRUE(messages().contains(QString::fromLatin1(PayrollReports::NoPaychecksMessage)));
  EXPECT_FALSE(screen->optionMenu->isEnabled());
  EXPECT_FALSE(screen->yearBox->isEnabled());
  EXPECT_EQ(screen->exitingLabel->text(), QStringLiteral("Click Exit"));
  EXPECT_FALSE(screen->exitingLabel->isHidden());
  screen->exitButton->click();
  processDeletes();
  EXPECT_NE(Screens::find<QvPayrollMenu>(), nullptr);
  EXPECT_EQ(Screens::find<PayrollReports>(), nullptr);
}

TEST_F(PayrollReportsTest, YearsNewestFirstAndOneClassAsksNoSplitQuestion) {
  addCheck(1, "2018-06-01", 2018, "Milking", 400, 20);
  addCheck(2, "2019-02-01", 2019, "Milking", 500, 30);
  openScreen();
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("Sample Farm - Payroll Reports"));
  EXPECT_FALSE(messages().contains(QString::fromLatin1(PayrollReports::SplitQuestion)));
  EXPECT_FALSE(screen->splitMode());
  ASSERT_EQ(screen->yearBox->ListCount(), 2);
  EXPECT_EQ(screen->yearBox->List(0), QStringLiteral("2019"));
  EXPECT_EQ(screen->yearBox->Text(), QStringLiteral("2019"));
  EXPECT_EQ(screen->dateRangeFormula(), QStringLiteral("DateRange = 'For Calendar Year 2019'"));
  EXPECT_FALSE(screen->familyGroups[2]->isEnabled());
  EXPECT_FALSE(screen->familyGroups[3]->isEnabled());
  EXPECT_TRUE(screen->familyGroups[4]->isEnabled());
  EXPECT_EQ(screen->federalLimitBox->text(), QStringLiteral("7000.00"));
  EXPECT_EQ(screen->stateNameBox->text(), QStringLiteral("Change Me"));
  EXPECT_EQ(screen->oneW2WageBase->text(), screen->allW2WageBase->text());
}

TEST_F(PayrollReportsTest, BothClassesAskTheSplitQuestionNoByDefault) {
  payroll()->execute(
      "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943) Values ('Office', 'Regular "
      "Labor Code', True, False)");
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  openScreen();
  ASSERT_TRUE(messages().contains(QString::fromLatin1(PayrollReports::SplitQuestion)));
  const auto& asked = prompter_.prompts().front();
  EXPECT_EQ(asked.title, QString::fromLatin1(PayrollReports::SplitQuestionTitle));
  EXPECT_EQ(asked.defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_FALSE(screen->splitMode());
  EXPECT_FALSE(screen->familyGroups[2]->isEnabled());
}

TEST_F(PayrollReportsTest, FramesTakeTheMenusPlaceAndGiveItBack) {
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  openScreen();
  screen->show();
  option("O941")->click();
  EXPECT_TRUE(screen->optionMenu->isHidden());
  EXPECT_FALSE(screen->reportFrame(Frame::Federal941)->isHidden());
  EXPECT_FALSE(option("O941")->isChecked());
  screen->familyCloseButtons[0]->click();
  EXPECT_FALSE(screen->optionMenu->isHidden());
  EXPECT_TRUE(screen->reportFrame(Frame::Federal941)->isHidden());
  option("Option14")->click();
  EXPECT_FALSE(screen->reportFrame(Frame::Unemployment)->isHidden());
  screen->unemploymentCloseButton->click();
  EXPECT_TRUE(screen->reportFrame(Frame::Unemployment)->isHidden());
}

TEST_F(PayrollReportsTest, QuarterlyFederalReportPrintsTheYearsFigures) {
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  addCheck(2, "2019-05-03", 2019, "Milking", 250.25, 12.5);
  addCheck(3, "2018-05-03", 2018, "Milking", 999, 99);
  openScreen();
  screen->show();
  option("O941")->click();
  screen->familyButtons[0][2]->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  const auto& request = sink.lastRequest();
  EXPECT_EQ(
      request.formulas.at(0),
      QStringLiteral("Title= 'Quarterlyly Information for Federal 941 or 943 for Sample Farm'"));
  EXPECT_EQ(request.formulas.at(1), QStringLiteral("DateRange = 'For Calendar Year 2019'"));
  EXPECT_TRUE(request.formulas.at(2).startsWith(QStringLiteral("TimeStamp= 'Created on ")));
  EXPECT_TRUE(request.selectionFormula.isEmpty());
  const QString text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("Quarter 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("750.25"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("999.00"))) << text.toStdString();
  // The same button again at once.
  EXPECT_FALSE(screen->familyButtons[0][2]->isChecked());
  screen->familyButtons[0][2]->click();
  EXPECT_EQ(sink.requests.size(), 2u);
  EXPECT_EQ(sink.requests[0].formulas.at(2), sink.requests[1].formulas.at(2));

  // Choosing the other year reprints with its figures.
  screen->yearBox->setListIndex(1);
  screen->familyButtons[0][2]->click();
  EXPECT_TRUE(printed().contains(QStringLiteral("999.00")));
  EXPECT_EQ(sink.lastRequest().formulas.at(1),
            QStringLiteral("DateRange = 'For Calendar Year 2018'"));
}

}  // namespace
