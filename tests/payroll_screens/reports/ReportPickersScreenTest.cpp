// The detail reports of the payroll reports screen as a user meets them: opened from the
// payroll menu for Sample Farm, an option chosen, the frame's pickers set and its button
// pressed, the report printed with the figures of the stored paychecks.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/reports/screens/PayrollReports.h"
#include "payroll/reports/screens/ReportPickers.h"
#include "payroll/reports/screens/ReportPickersReports.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/screens/QvMenu.h"
#include "support/ShippedPaychecks.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::PayrollReports;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

// Each test starts from the rows SetUp stores, calls openScreen before anything that uses the
// screen pointer, works the controls, and then reads the last report kept in the sink as plain
// text. The expected figures can all be worked from the three checks stored in SetUp.
class ReportPickersScreenTest : public qv::test::PayrollScreensFolder {
 protected:
  // The names are passed as bound values, so the apostrophe in O'Neil needs no doubling in the
  // SQL.
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installReportFiles();
    qv::payroll::registerPayrollScreens();
    auto db = open("Sample Farm/CompanyPayroll.MDB");
    // Employees of their own beside Sample Farm's, paid in 2019.
    for (const auto& [id, first, last] :
         {std::tuple{901L, "Ann", "Bell"}, std::tuple{902L, "Bob", "O'Neil"}})
      db->execute(
          "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, LastFirst, SSN, INS, "
          "StateTaxTable, Local1TaxTable, Local2TaxTable, Active) Values (?, ?, ' ', ?, ?, ?, "
          "'123-45-6789', ' ', ' ', ' ', ' ', True)",
          {static_cast<long long>(id), first, last, std::string(first) + " " + last,
           std::string(last) + ", " + first});
    struct Check {
      long sequence;
      const char* date;
      long employee;
      double hours, amount, fed;
    };
    // The checks are spread so that each filter gives a different sum: employee 901 has 400 + 100
    // = 500, the second quarter has 300 + 100 = 400, and the whole year has 800. Changing a row
    // here changes the totals expected in the tests below.
    for (const Check& c :
         {Check{9001, "2019-03-14", 901, 40, 400, 40}, Check{9002, "2019-04-05", 902, 30, 300, 20},
          Check{9003, "2019-04-05", 901, 10, 100, 5}}) {
      db->execute(
          "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, TheYear, "
          "RegularEarnings, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FedTax) "
          "Values (?, ?, ?, 'Cash', ?, 2019, ?, ?, ?, ?, ?, ?)",
          {static_cast<long long>(c.sequence), static_cast<double>(c.sequence - 8000), c.date,
           static_cast<long long>(c.employee), c.amount, c.amount, c.amount, c.amount, c.amount,
           c.fed});
      // One pay line per check, tied to it by the same Sequence. Hours times the rate of 10 must
      // equal the check's amount, as in 40 x 10 = 400; units stay 0, which is why the unit totals
      // read 0.00.
      db->execute(
          "Insert Into RegularPay (Sequence, LineNum, Reference, typeofpay, LaborCode, Rate, "
          "Hours, Units, Amount, ExcludeFederal, ExcludeState, ExcludeFICA, TheYear) Values (?, "
          "1, ' ', 'Hourly', 'Milking', 10, ?, 0, ?, True, True, True, 2019)",
          {static_cast<long long>(c.sequence), c.hours, c.amount});
    }
  }
  void openScreen() {
    openPayrollMenu();
    auto* menu = Screens::find<QvPayrollMenu>();
    ASSERT_NE(menu, nullptr);
    menu->button(QStringLiteral("Command9"))->click();
    processDeletes();
    screen = Screens::find<PayrollReports>();
    ASSERT_NE(screen, nullptr);
    // The checks above are stored under 2019, so the year is set here rather than left at whatever
    // the screen opens with.
    screen->yearBox->setText(QStringLiteral("2019"));
  }
  // Looks through all descendants of the screen by object name and widget type, and gives null if
  // either does not match.
  template <class W>
  W* control(const char* name) {
    return screen->findChild<W*>(QString::fromLatin1(name));
  }
  // Uses click rather than setting the checked state, so the option's click handler runs. For some
  // options, such as Option17 and Option24, that alone prints the report.
  void choose(const char* optionName) {
    QRadioButton* option = control<QRadioButton>(optionName);
    ASSERT_NE(option, nullptr) << optionName;
    option->click();
  }
  QString printed() const { return qv::report::renderText(sink.lastReport()); }
  // Gives the first line holding the text, with each run of blanks cut to one, so expectations do
  // not depend on column widths. When no line matches, the result is empty and the comparison
  // fails.
  QString lineWith(const QString& what) const {
    for (const QString& line : printed().split(u'\n'))
      if (line.contains(what)) return line.simplified();
    return QString();
  }
  // Paints the last kept report, so it must be called before another one is printed. With
  // QV_KEEP_PDF set, the PDF goes to that directory instead of the test's own folder.
  void toPdf(const char* name) {
    QString pdf = QString::fromStdString(file(std::string(name) + ".pdf"));
    if (const char* keep = std::getenv("QV_KEEP_PDF"))
      pdf =
          QString::fromLocal8Bit(keep) + u'/' + QString::fromLatin1(name) + QStringLiteral(".pdf");
    EXPECT_TRUE(qv::print::renderPdf(sink.lastReport(), pdf));
  }

  qv::report::KeepingReportSink sink;
  PayrollReports* screen = nullptr;
};

TEST_F(ReportPickersScreenTest, EmployeeTimeSheetReportOfOneEmployee) {
  openScreen();
  choose("Option10");
  EXPECT_FALSE(screen->reportFrame(PayrollReports::ReportFrame::TimeSheet)->isHidden());
  // Typing the ID is enough to bring the matching name up in the list.
  screen->pickers->idBox->setText(QStringLiteral("901"));
  EXPECT_EQ(screen->pickers->firstLastList->Text(), QStringLiteral("Ann Bell"));
  if (const char* keep = std::getenv("QV_KEEP_PDF")) {
    screen->resize(1200, 800);
    screen->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/TimeSheetFrame.png"));
  }
  control<QPushButton>("Command3")->click();
  ASSERT_FALSE(sink.requests.empty()) << messages().join(u'|').toStdString();
  // Checks 9001 and 9003; 9002 belongs to the other employee.
  EXPECT_EQ(sink.lastReport().recordCount, 2);
  // Gross 400 + 100 = 500.00, federal tax 40 + 5 = 45.00, leaving 455.00 net.
  EXPECT_EQ(lineWith(QStringLiteral("Totals")),
            QStringLiteral("Totals 500.00 45.00 0.00 0.00 0.00 0.00 0.00 0.00 455.00"));
  toPdf("EmployeePayReport");
}

TEST_F(ReportPickersScreenTest, PayrollSummaryOfTheYearAndOfAQuarter) {
  openScreen();
  choose("Option15");
  control<QPushButton>("cPSReport")->click();
  ASSERT_FALSE(sink.requests.empty()) << messages().join(u'|').toStdString();
  EXPECT_TRUE(printed().contains(QStringLiteral("Payroll Summary for Sample Farm")));
  // The 3 counts checks, not employees, of whom there are two. Only the start of the line is
  // compared, leaving the later columns open.
  EXPECT_TRUE(
      lineWith(QStringLiteral("Report Total")).startsWith(QStringLiteral("Report Total 3 800.00")));
  toPdf("PayrollSummary");
  // The March check drops out, leaving the two of April 5: 300 + 100 = 400.00.
  screen->pickers->quarterList->setText(QStringLiteral("2"));
  control<QPushButton>("cPSReport")->click();
  EXPECT_TRUE(
      lineWith(QStringLiteral("Report Total")).startsWith(QStringLiteral("Report Total 2 400.00")));
}

TEST_F(ReportPickersScreenTest, WorkersCompHoursAndUnitsAndEmployeeLists) {
  openScreen();
  choose("Option16");
  EXPECT_FALSE(screen->reportFrame(PayrollReports::ReportFrame::WorkersComp)->isHidden());
  // The box already shows a date before anything is picked: that of the latest checks stored in
  // SetUp.
  EXPECT_EQ(control<qv::forms::ComboBox>("Combo15")->Text(), QStringLiteral("4/5/19"));
  control<QPushButton>("cCompReport")->click();
  EXPECT_TRUE(printed().contains(QStringLiteral("Workers Comp Data for Sample Farm")));
  screen->closeReportFrame(PayrollReports::ReportFrame::WorkersComp);

  // The answer must be queued before the click, because a question asked while the click is
  // handled is answered from the queue.
  prompter_.queueAnswer(Answer::Yes);
  choose("Option20");
  EXPECT_FALSE(screen->reportFrame(PayrollReports::ReportFrame::HoursUnits)->isHidden());
  if (const char* keep = std::getenv("QV_KEEP_PDF")) {
    screen->resize(1200, 800);
    screen->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("/HoursFrame.png"));
  }
  choose("Option24");
  // Three checks with 40 + 30 + 10 = 80 hours. This report comes from choosing the option, with no
  // button pressed.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 3 80.00 0.00"));
  toPdf("HAUByYr");
  control<QPushButton>("cUnitReport")->click();
  // The button's report has the same hours but no count of checks in its total line.
  EXPECT_EQ(lineWith(QStringLiteral("Report Total")), QStringLiteral("Report Total 80.00 0.00"));
  screen->closeReportFrame(PayrollReports::ReportFrame::HoursUnits);

  choose("Option17");
  EXPECT_TRUE(printed().contains(QStringLiteral("Numerical Listing of Employees for Sample Farm")));
  EXPECT_TRUE(printed().contains(QStringLiteral("Bob O'Neil")));
  // The option prints at once and does not stay selected afterwards.
  EXPECT_FALSE(control<QRadioButton>("Option17")->isChecked());
}

}  // namespace
