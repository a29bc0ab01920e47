// The detail reports of the payroll reports frames as a user meets them: choices made in the
// pickers, a button pressed, the questions asked and the report printed, also to PDF.

#include "payroll/reports/screens/ReportPickersReports.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

#include "payroll/reports/PayrollDetailFixture.h"
#include "payroll/reports/screens/ReportPickers.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace {

using qv::forms::Answer;
using qv::forms::ComboBox;
using qv::payroll::DetailReportFrames;
using qv::payroll::ReportPickers;

// Qt emits activated for a choice made by the user, not for setCurrentIndex, so the helper sends
// it by hand. Code listening for the user's choice would otherwise not run.
void choose(ComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}

// Builds the pickers and report frames on bare group boxes, without the screen that normally holds
// them. A test sets pickers, clicks a button of frames_, then reads the outcome from sink_ for
// what was printed, from prompter_ for what was asked or told, or from control_ for the request.
class DetailReportFramesTest : public qv::test::PayrollDetailFixture {
 protected:
  void SetUp() override {
    PayrollDetailFixture::SetUp();
    // The prompter is a member of the fixture and is registered by address, so TearDown has to
    // take it out again before the fixture is destroyed.
    qv::forms::Prompter::install(&prompter_);
    employee(1, "Ann", "Bell");
    employee(2, "Bob", "O'Neil");
    employer("Bell's Farm");
    check101();
    // The hours here are 20 + 20 for check 1 and 30 for check 2, with 3 units on the Hogs line.
    // The hours and units totals tested below, 70.00 and 3.00, come from these lines. The
    // reference TS1 is given twice on purpose, for the list of duplicate references.
    payLine(1, 1, "Corn", 20, 0, 10, 200, 2008, false, "TS1");
    payLine(1, 2, "Hogs", 20, 3, 10, 200, 2008);
    payLine(1, 1, "Bonus", 0, 0, 0, 50, 2008, true);
    deduction(1, 1, "Insurance", 15, 2008);
    check102(0);
    payLine(2, 1, "Corn", 30, 0, 10, 300, 2008, false, "TS1");
    check90(3);
    // The apostrophe is deliberate: a bank name chosen as a filter has to survive quoting.
    bankGroup("O'Brien Bank");

    // Frames laid out as the screen lays them: a column closed by a stretch and a button.
    for (QGroupBox** frame : {&timeSheet_, &summary_, &w2_, &comp_, &hours_, &byEmployee_}) {
      *frame = new QGroupBox(&host_);
      auto* column = new QVBoxLayout(*frame);
      column->addStretch();
      column->addWidget(new QPushButton(QStringLiteral("&Close"), *frame));
    }
    DetailReportFrames::ScreenState state;
    // The state is handed over as functions that read the fixture's members when called. A test
    // can therefore change h2aMode_ after the frames are built and the next report follows it.
    state.context = [this] {
      qv::payroll::DetailReportContext c = farmContext();
      c.h2aMode = h2aMode_;
      return c;
    };
    state.yearText = [this] { return year_; };
    state.dateRangeFormula = [this] {
      // Gives a formula with a quoted text, for 2008: DateRange = 'For Calendar Year 2008'.
      return QStringLiteral("DateRange = 'For Calendar Year ") + year_ + u'\'';
    };
    // The by-employee frame sits inside the hours frame, and the layout test looks it up there by
    // this object name.
    byEmployee_->setParent(hours_);
    byEmployee_->setObjectName(QStringLiteral("Frame13"));
    pickers_ = std::make_unique<ReportPickers>(
        ReportPickers::Frames{timeSheet_, summary_, w2_, byEmployee_});
    // The frames take the pickers by reference, so the pickers are built first and must outlive
    // them.
    frames_ = std::make_unique<DetailReportFrames>(
        DetailReportFrames::Frames{timeSheet_, summary_, comp_, hours_, byEmployee_}, *pickers_,
        control_, state);
    // The database paths must be known before load fills the lists for the year.
    pickers_->setDatabases(payrollPath(), booksPath());
    pickers_->load(year_);
  }
  void TearDown() override {
    // Reverse order of building: the frames go before the pickers they refer to, and both go
    // before the prompter is uninstalled and the base fixture cleans up.
    frames_.reset();
    pickers_.reset();
    qv::forms::Prompter::install(nullptr);
    PayrollDetailFixture::TearDown();
  }
  QString printed() const { return qv::report::renderText(sink_.lastReport()); }
  QString lineWith(const QString& what) const {
    return PayrollDetailFixture::lineWith(printed(), what);
  }
  // The last report as a PDF and, where poppler is at hand, as a PNG beside it to look at.
  void writePdf(const QString& name) {
    const QString pdf = qfile(name.toStdString() + ".pdf");
    // A failed assertion returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(qv::print::renderPdf(sink_.lastReport(), pdf));
    if (const char* keep = std::getenv("QV_KEEP_REPORTS")) {
      const QString dir = QString::fromLocal8Bit(keep);
      // QFile::copy refuses to overwrite, so a PDF kept from an earlier run is removed first.
      QFile::remove(dir + u'/' + name + QStringLiteral(".pdf"));
      QFile::copy(pdf, dir + u'/' + name + QStringLiteral(".pdf"));
    }
  }

  // Parent of the group boxes, which it deletes with itself. Declared first, it is destroyed last
  // among these members.
  QWidget host_;
  QGroupBox *timeSheet_ = nullptr, *summary_ = nullptr, *w2_ = nullptr, *comp_ = nullptr,
            *hours_ = nullptr, *byEmployee_ = nullptr;
  QString year_ = QStringLiteral("2008");
  bool h2aMode_ = false;
  qv::forms::ScriptedPrompter prompter_;
  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
  std::unique_ptr<ReportPickers> pickers_;
  std::unique_ptr<DetailReportFrames> frames_;
};

TEST_F(DetailReportFramesTest, PickersAndButtonsStandAboveTheClosingButton) {
  for (QGroupBox* frame : {timeSheet_, summary_, w2_, comp_}) {
    auto* column = static_cast<QVBoxLayout*>(frame->layout());
    EXPECT_EQ(column->itemAt(column->count() - 1)->widget()->metaObject()->className(),
              std::string("QPushButton"));
    // Counted from the end, the Close button is last and the picker grid two places before it.
    // SetUp left just a stretch and the button, so the grid must have been inserted ahead of the
    // stretch and not appended.
    EXPECT_EQ(column->itemAt(column->count() - 3)->widget()->objectName(),
              QStringLiteral("pickerGrid"));
  }
  EXPECT_NE(hours_->findChild<QGroupBox*>(QStringLiteral("Frame13")), nullptr);
  EXPECT_NE(hours_->findChild<QWidget*>(QStringLiteral("Combo17")), nullptr);
  EXPECT_NE(timeSheet_->findChild<QPushButton*>(QStringLiteral("Command3")), nullptr);
  EXPECT_NE(comp_->findChild<QPushButton*>(QStringLiteral("cCompCodeReport")), nullptr);
}

// Runs one button through four states of its pickers: a bank, no filter, an employee ID with
// another order, and bad check numbers. The pickers keep their values between clicks, so each step
// builds on the one before.
TEST_F(DetailReportFramesTest, TimeSheetReportOfOneBankAccount) {
  auto& p = *frames_->pickers;
  p.bankList->setText(QStringLiteral("O'Brien Bank"));
  frames_->timeSheetButton->click();
  EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(u'|').toStdString();
  EXPECT_EQ(sink_.lastReport().recordCount, 1);
  EXPECT_TRUE(printed().contains(QStringLiteral("Bob O'Neil")));
  EXPECT_FALSE(printed().contains(QStringLiteral("Ann Bell")));

  // Everything: each check with its lines, under the employer heading.
  p.bankList->setText(QStringLiteral(" "));
  frames_->timeSheetButton->click();
  EXPECT_TRUE(printed().contains(QStringLiteral("Bell's Farm")));
  // The last figure is what remains of the first: 830.00 - 60.00 - 46.50 - 10.88 - 15.00 - 15.00 =
  // 682.62.
  EXPECT_EQ(lineWith(QStringLiteral("Totals")),
            QStringLiteral("Totals 830.00 60.00 46.50 10.88 15.00 0.00 15.00 0.00 682.62"));
  writePdf(QStringLiteral("EmployeePayReport"));

  p.idBox->setText(QStringLiteral("2"));
  // Ordering by ID is done by a template of its own, which is why the template's file name is
  // checked here.
  frames_->orderByIdBox->setChecked(true);
  frames_->timeSheetButton->click();
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("EmployeePayReportID.rpt")));
  EXPECT_EQ(sink_.lastReport().recordCount, 2);  // two checks of one line each

  p.startCheckBox->setText(QStringLiteral("abc"));
  p.endCheckBox->setText(QStringLiteral("abc"));
  frames_->timeSheetButton->click();
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("The starting and ending checks must be numbers."));
}

TEST_F(DetailReportFramesTest, PayrollSummaryOfAQuarterForOneEmployee) {
  auto& p = *frames_->pickers;
  choose(p.quarterList, 1);
  choose(p.summaryIdList, 1);  // employee 1
  frames_->summaryButton->click();
  // Formulas are checked by position, so index 3 must stay the second title line. It has to name
  // both the quarter and the employee limit.
  EXPECT_EQ(control_.lastRequest()->formulas.at(3),
            QStringLiteral("Title2 = 'Created for all paychecks issued in Quarter 1 to the "
                           "selected employee'"));
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).endsWith(QStringLiteral("350.57")));
  // Index 0 lifts the limit in both lists. The total then rises from 350.57 for employee 1 in the
  // quarter to 602.62 for the whole selection.
  choose(p.summaryIdList, 0);
  choose(p.quarterList, 0);
  frames_->summaryButton->click();
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).endsWith(QStringLiteral("602.62")));
  writePdf(QStringLiteral("PayrollSummary"));
}

TEST_F(DetailReportFramesTest, WorkersCompExchangesAReversedRange) {
  frames_->fillCompDates();
  EXPECT_EQ(frames_->compBeginList->ListCount(), 3);
  EXPECT_EQ(frames_->compBeginList->Text(), QStringLiteral("4/1/08"));
  // The beginning stays at 4/1/08 and the end becomes the earlier 6/1/07. The button swaps the two
  // in the boxes themselves and then prints the full range, so the user sees the dates that were
  // used.
  choose(frames_->compEndList, 2);  // 6/1/07
  frames_->compCodeButton->click();
  EXPECT_EQ(frames_->compBeginList->Text(), QStringLiteral("6/1/07"));
  EXPECT_EQ(frames_->compEndList->Text(), QStringLiteral("4/1/08"));
  EXPECT_TRUE(lineWith(QStringLiteral("Report Total")).contains(QStringLiteral(" 830.00 ")));
  writePdf(QStringLiteral("PayrollCodeSummary"));
}

TEST_F(DetailReportFramesTest, HoursAndUnitsAskBeforeTheyWork) {
  prompter_.queueAnswer(Answer::No);
  // A No must leave the database untouched: the method returns false and the table is not created.
  EXPECT_FALSE(frames_->extractHoursAndUnits());
  EXPECT_FALSE(payroll_->hasTable("HoursAndUnits"));
  const auto asked = prompter_.last();
  EXPECT_EQ(asked.title, QStringLiteral("This will take some time to process."));
  EXPECT_EQ(asked.defaultButton, qv::forms::DefaultButton::Second);

  prompter_.queueAnswer(Answer::Yes);
  EXPECT_TRUE(frames_->extractHoursAndUnits());
  frames_->periodOptions[2]->click();
  // The option clears itself after printing, so the same period can be picked again.
  EXPECT_FALSE(frames_->periodOptions[2]->isChecked());
  // The hours are 20 + 20 + 30 = 70.00 and the units 3.00; the 50.00 Bonus line has neither.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 3 70.00 3.00"));
  writePdf(QStringLiteral("HAUByQtr"));

  // A reversed range is refused with the message and nothing printed.
  const auto before = sink_.reports.size();
  choose(frames_->pickers->startDateList, 1);
  choose(frames_->pickers->endDateList, 1);
  frames_->unitButton->click();
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("Before You Can Create This Report, The Ending Date Must Be Greater Or "
                           "Equal Than The Beginning Date."));
  EXPECT_EQ(sink_.reports.size(), before);

  choose(frames_->pickers->startDateList, 0);
  choose(frames_->pickers->endDateList, 0);
  frames_->pickers->hoursEmployeeBox->setText(QStringLiteral("1"));
  frames_->unitDetailsButton->click();
  // Employee 1 alone: 20 + 20 hours and the 3 units of the Hogs line. Employee 2's 30 hours must
  // drop out.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 40.00 3.00"));
  writePdf(QStringLiteral("HrandUnitByEmployee2"));
  frames_->deductionButton->click();
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 15.00"));

  // In H-2A mode the user chooses units (Yes) or the hours offered (No).
  h2aMode_ = true;
  prompter_.queueAnswer(Answer::No);
  frames_->unitButton->click();
  EXPECT_TRUE(
      sink_.lastRequest().templatePath.endsWith(QStringLiteral("H2HrandUnitByEmployee.rpt")));
  EXPECT_EQ(prompter_.last().text,
            QStringLiteral("Did you want unit totals?  Choose Yes To Include Units Or No For "
                           "Hours Offered."));
}

TEST_F(DetailReportFramesTest, AFailedRunIsToldToTheUser) {
  // Takes away the database the H-2A form of the report works with, so the run fails after the
  // click. The failure has to reach the user as a message and not escape from the button's
  // handler.
  QFile::remove(qfile("Farm/H2EmployeePayReport.MDB"));
  h2aMode_ = true;
  frames_->timeSheetButton->click();
  ASSERT_FALSE(prompter_.texts().isEmpty());
  EXPECT_TRUE(prompter_.last().text.startsWith(QStringLiteral("The report could not be printed.")));
}

TEST_F(DetailReportFramesTest, EmployeeListsPrintAtOnce) {
  frames_->employeeList(qv::payroll::EmployeeListReports::Kind::Alphabetical);
  EXPECT_TRUE(printed().contains(QStringLiteral("Alphabetical Listing of Employees for Farm")));
  writePdf(QStringLiteral("EmployeeSimpleAlpha"));
  frames_->employeeList(qv::payroll::EmployeeListReports::Kind::Details);
  writePdf(QStringLiteral("EmployeeDetails"));
  frames_->employeeList(qv::payroll::EmployeeListReports::Kind::DuplicateReferences);
  // TS1 stands on a Corn line of both checks, which makes it a duplicate reference.
  EXPECT_TRUE(printed().contains(QStringLiteral("TS1")));
  writePdf(QStringLiteral("DuplicateReferences"));
}

}  // namespace
