// A payroll year as a farm pays it: three employees paid every month of 2019, one of them past
// the social security wage base, their paychecks computed and stored as the paycheck screen
// stores them, then the quarterly 941 and the W-2s printed from the payroll reports screen.
// Every figure below is worked by hand from the 2019 tables: federal income tax by the
// percentage method of IRS Publication 15 (2019) (annual payroll period, withholding allowance
// 4,200.00), social security 6.2% of wages up to the wage base of 132,900.00 and Medicare 1.45%
// of all wages (Publication 15 (2019), section 9).

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <map>

#include "payroll/paychecks/PaycheckController.h"
#include "payroll/reports/screens/PayrollReports.h"
#include "payroll/reports/screens/ReportPickers.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/basic/Format.h"
#include "platform/db/Recordset.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::PaycheckController;
using qv::payroll::PayrollReports;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

class PayrollYearReportsTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installReportFiles();
    qv::payroll::registerPayrollScreens();
    auto db = payroll();
    for (const char* table : {"Employees", "EmployeeTS", "EmployeeDeductions"})
      db->execute(std::string("Delete From ") + table);
    // Ann Reed, herd manager: 12,000.00 a month, single, no allowance.
    employee(1, "Ann", "Reed", "111-22-3333", 1, 0, 0, 12000, "Salary", "Herd Manager", 0, 1);
    // Ben Cole, herd manager: 3,000.00 a month, married, two allowances.
    employee(2, "Ben", "Cole", "222-33-4444", 2, 2, 0, 3000, "Salary", "Herd Manager", 0, 1);
    // Cy Moss, field hand: 160 hours a month at 12.50, single, one allowance.
    employee(3, "Cy", "Moss", "333-44-5555", 1, 1, 12.5, 0, "Hourly", "Field Work", 160, 0);
  }
  std::shared_ptr<qv::db::Database> payroll() { return open("Sample Farm/CompanyPayroll.MDB"); }
  void employee(long id, const char* first, const char* last, const char* ssn, int fedStatus,
                int allowances, double hourly, double salary, const char* type, const char* code,
                double hours, double units) {
    auto db = payroll();
    db->execute(
        "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, LastFirst, SSN, INS, "
        "address1, Address2, Active, PayCycle, FedStatus, FedAllow, HourlyRate, Salary, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable) Values (?, ?, ' ', ?, ?, ?, ?, ' ', "
        "'4120 County Road 12', 'Mason MI 48854', True, 12, ?, ?, ?, ?, ' ', ' ', ' ')",
        {static_cast<long long>(id), first, last, std::string(first) + " " + last,
         std::string(last) + ", " + first, ssn, fedStatus, allowances, hourly, salary});
    db->execute(
        "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
        "Values (?, 0, ?, ?, 0, ?, ?, 'Regular Labor Code')",
        {static_cast<long long>(id), type, code, hours, units});
  }
  // The year's paychecks: each employee on the 28th of every month, in date order.
  void payTheYear() {
    QStringList told;
    PaycheckController paycheck([&](const QString& text, qv::forms::Buttons, qv::forms::Icon,
                                    const QString&, qv::forms::DefaultButton) {
      told << text;
      return Answer::Yes;  // the business-year question: store it
    });
    ASSERT_TRUE(paycheck.startUp());
    paycheck.add();
    paycheck.setAccountType(QStringLiteral("Cash"));
    paycheck.setPayFromGroup(QStringLiteral("Checking"));
    paycheck.setPostTransaction(false);
    paycheck.setPrintCheck(false);
    for (int month = 1; month <= 12; ++month)
      for (long id : {1L, 2L, 3L}) {
        ASSERT_TRUE(paycheck.chooseEmployee(id));
        const QString date = QStringLiteral("%1, 28, 2019").arg(month, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(paycheck.setCheckDate(date));
        ASSERT_TRUE(paycheck.setPeriodEndDate(date));
        const auto stored = paycheck.update();
        ASSERT_TRUE(stored.Stored) << stored.Message.toStdString();
      }
    paycheck.cancel();
  }
  void openScreen() {
    openPayrollMenu();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command9"))->click();
    processDeletes();
    screen = Screens::find<PayrollReports>();
    ASSERT_NE(screen, nullptr);
    screen->show();
  }
  // The printed line that begins with the text (blanks before it skipped).
  QString printedLine(const QString& start) const {
    for (const QString& line : qv::report::renderText(sink.lastReport()).split(u'\n'))
      if (line.trimmed().startsWith(start)) return line.simplified();
    return QString();
  }
  // A stored sum as the books of the test add it: in cents.
  long long storedCents(const char* sql) {
    auto rs = payroll()->openRecordset(sql);
    return rs->field(0).toMoney().units();
  }

  qv::report::KeepingReportSink sink;
  PayrollReports* screen = nullptr;
};

TEST_F(PayrollYearReportsTest, The941sAndW2sOfAYearAgreeWithTheStoredPaychecks) {
  payTheYear();
  if (HasFatalFailure()) return;

  // One check of each, worked by hand:
  // Ann: 144,000.00 a year less no allowance is in the 88,000 - 164,525 bracket:
  //   14,382.50 + 24% x 56,000.00 = 27,822.50 a year, 2,318.54 a month; social security
  //   744.00 (6.2% x 12,000.00) until the base: eleven checks make 132,000.00, December's
  //   check has 900.00 of it left (55.80); Medicare 174.00.
  // Ben: 36,000.00 less two allowances (8,400.00) = 27,600.00, married, first bracket:
  //   10% x (27,600.00 - 11,800.00) = 1,580.00 a year, 131.67 a month; 186.00; 43.50.
  // Cy: 160 x 12.50 = 2,000.00; 24,000.00 less 4,200.00 = 19,800.00, single, second bracket:
  //   970.00 + 12% x 6,300.00 = 1,726.00 a year, 143.83 a month; 124.00; 29.00.
  auto db = payroll();
  EXPECT_EQ(db->openRecordset("Select Count(*) From PayRecord")->field(0).toInt(), 36);
  auto december = db->openRecordset(
      "Select FICATaxable, MedicareTaxable, FICA, FedTax From PayRecord Where EmployeeID = 1 "
      "And Month([Date]) = 12");
  EXPECT_EQ(december->field("FICATaxable").toMoney(), qv::basic::Money::whole(900));
  EXPECT_EQ(december->field("MedicareTaxable").toMoney(), qv::basic::Money::whole(12000));
  EXPECT_EQ(december->field("FICA").toMoney().units(), 5580);
  EXPECT_EQ(december->field("FedTax").toMoney().units(), 231854);

  // Each quarter: wages 17,000.00 x 3; federal tax 2,594.04 x 3; social security and
  // Medicare wages 51,000.00, but the fourth quarter's social security wages are Ann's
  // 12,000.00 + 12,000.00 + 900.00 and the others' 15,000.00: 39,900.00.
  struct Quarter {
    int quarter;
    const char *line2, *line3, *line5a, *line5c, *fica, *medicare;
  } const quarters[] = {
      {1, "51,000.00", "7,782.12", "51,000.00", "51,000.00", "3,162.00", "739.50"},
      {2, "51,000.00", "7,782.12", "51,000.00", "51,000.00", "3,162.00", "739.50"},
      {3, "51,000.00", "7,782.12", "51,000.00", "51,000.00", "3,162.00", "739.50"},
      {4, "51,000.00", "7,782.12", "39,900.00", "51,000.00", "2,473.80", "739.50"},
  };
  openScreen();
  screen->findChild<QRadioButton*>(QStringLiteral("O941"))->click();
  screen->familyButtons[0][2]->click();  // 941 and 943 combined, quarterly
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(u'\n').toStdString();
  for (const Quarter& q : quarters) {
    SCOPED_TRACE(q.quarter);
    // Gross wages, federal taxable, FICA taxable, Medicare taxable, federal, FICA and Medicare
    // withheld, EIC.
    EXPECT_EQ(printedLine(QStringLiteral("Quarter %1").arg(q.quarter)).toStdString(),
              QStringLiteral("Quarter %1 %2 %2 %3 %4 %5 %6 %7 0.00")
                  .arg(q.quarter)
                  .arg(QString::fromLatin1(q.line2), QString::fromLatin1(q.line5a),
                       QString::fromLatin1(q.line5c), QString::fromLatin1(q.line3),
                       QString::fromLatin1(q.fica), QString::fromLatin1(q.medicare))
                  .toStdString());
  }
  EXPECT_EQ(printedLine(QStringLiteral("Year total")).toStdString(),
            "Year total 204,000.00 204,000.00 192,900.00 204,000.00 31,128.48 11,959.80 "
            "2,958.00 0.00");
  // The same as the stored paychecks add up.
  EXPECT_EQ(storedCents("Select Sum(RegularEarnings + OtherEarnings) From PayRecord"), 20400000);
  EXPECT_EQ(storedCents("Select Sum(FedTax) From PayRecord"), 3112848);
  EXPECT_EQ(storedCents("Select Sum(FICATaxable) From PayRecord"), 19290000);
  EXPECT_EQ(storedCents("Select Sum(MedicareTaxable) From PayRecord"), 20400000);
  screen->familyCloseButtons[0]->click();

  // The W-2s: boxes 1 to 6 of each employee; box 3 adds up to the 941s' social security wages.
  screen->findChild<QRadioButton*>(QStringLiteral("Option3"))->click();
  prompter_.queueAnswer(Answer::No);  // the name on one line
  // The wait window is up while the rows are written, and steps aside while the layout is asked
  // for, so that nothing stands beside the question.
  QString waitShown;
  prompter_.setHook([&waitShown](const qv::forms::ScriptedPrompter::Prompt&) {
    if (auto* wait = qv::forms::Screens::find<qv::forms::MsgForm>())
      waitShown = wait->messageLabel->text() + (wait->isVisible() ? " (beside)" : " (aside)");
  });
  screen->allW2Button->click();
  prompter_.setHook({});
  EXPECT_EQ(waitShown, QStringLiteral("Processing W2 Info (aside)"));
  EXPECT_EQ(qv::forms::Screens::find<qv::forms::MsgForm>(), nullptr);
  ASSERT_EQ(sink.requests.size(), 2u) << messages().join(u'\n').toStdString();
  struct Form {
    long id;
    double box[6];
  } const forms[] = {
      {1, {144000.00, 27822.48, 132900.00, 8239.80, 144000.00, 2088.00}},
      {2, {36000.00, 1580.04, 36000.00, 2232.00, 36000.00, 522.00}},
      {3, {24000.00, 1725.96, 24000.00, 1488.00, 24000.00, 348.00}},
  };
  std::map<long, std::vector<qv::basic::Money>> printed;
  for (auto rs = db->openRecordset("Select * From W2PrintReport"); !rs->EOF(); rs->MoveNext())
    for (const char* box : {"X1", "X2", "X3", "X4", "X5", "X6"})
      printed[static_cast<long>(rs->field("ControlNumber").toInt())].push_back(
          rs->field(box).toMoney());
  ASSERT_EQ(printed.size(), 3u);
  const QString text = qv::report::renderText(sink.lastReport());
  for (const Form& f : forms) {
    SCOPED_TRACE(f.id);
    for (int b = 0; b < 6; ++b) {
      EXPECT_EQ(printed[f.id][static_cast<size_t>(b)], qv::basic::Money::ofDouble(f.box[b]))
          << "box " << b + 1;
      const QString shown = QString::fromStdString(qv::basic::Format(f.box[b], "#,##0.00"));
      EXPECT_TRUE(text.contains(shown)) << "box " << b + 1 << " " << shown.toStdString();
    }
  }
}

}  // namespace
