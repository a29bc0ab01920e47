/*
 * Prints the cash flow and budget reports from data with very long names and large amounts, then
 * checks the laid-out pages for faults. The fixture adds the long accounts and enterprise to the
 * sample books and installs a sink that keeps the finished reports in memory. Each test posts
 * transactions, opens its screen and clicks through the options, noting the number of kept reports
 * before each click. expectClearPages then examines just the reports added since that number.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "platform/db/Database.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "reports/BudgetReportData.h"
#include "reports/screens/CFlow.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/QvBudget.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/PrintedLayout.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {
namespace {

using qv::forms::Screens;

// Sample Farm as it ships, with accounts, enterprises and groups whose names fill their fields,
// in the cash flow and in a budget: the printed pages must show every label whole and clear of
// the figures beside it.
class PlanningReportsPrintTest : public ShellProgramFolder {
 protected:
  static constexpr const char* LongExpense = "Supplemental Machinery Repairs";  // 30 characters
  static constexpr const char* LongIncome = "Custom Hire and Trucking Wages";
  // All four names are exactly 30 characters long; this one is cut short to fit. A shorter name
  // would no longer test the full width of the label columns.
  static constexpr const char* LongEnterprise = "Registered Holstein Replacemen";
  static constexpr const char* LongGroup = "Northwest Quarter Home Section";

  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    dir_.copyFromProgram("QvBudget.MDB");
    books_ = open("Sample Farm/CompanyDefault.MDB");
    const char* accounts[][4] = {{"Farm", LongExpense, "Expense", "DB"},
                                 {"Farm", LongIncome, "Income", "CR"}};
    // Each row supplies entity, account, type and indicator, in that order. The expense is entered
    // as DB and the income as CR.
    for (const auto& a : accounts)
      books_->execute(
          "Insert Into Accounts (Entity, Account, Class, Type, Indicator, Visible, Secondary, "
          "Inv, Capital) Values (?, ?, 'Taxable', ?, ?, True, False, False, False)",
          {a[0], a[1], a[2], a[3]});
    books_->execute(
        "Insert Into Enterprises (Entity, Enterprise, Visible) Values ('Farm', ?, True)",
        {LongEnterprise});
    // The sink is handed over as a bare pointer to a member, so TearDown has to take it out again
    // before the fixture is destroyed.
    qv::report::ReportSink::install(&sink_);
    qv::reports::registerCashFlowScreens();
  }
  // Screens go first, while the sink and the books they may use still exist. The fixture then lets
  // go of its database before the base class tears down the program folder.
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    qv::report::ReportSink::install(nullptr);
    books_.reset();
    ShellProgramFolder::TearDown();
  }
  // A check or a receipt of the bank account with one line on the account.
  void post(const char* type, const char* date, const char* account, double amount,
            const char* entity = "Farm") {
    // The same number goes into both tables and ties the cash side in Details to the account line
    // in Records. Counting up from 9000 gives each posting its own.
    const int t = next_++;
    const bool receipt = std::string(type) == "Receipts";
    // The cash side takes the sign of the money's movement: a purchase of 123456.78 is stored here
    // as -123456.78, and in Records as 123456.78. A receipt is positive in both. The amount goes
    // into Adjustment here but into AmountAdjustment in Records.
    books_->execute(
        "Insert Into Details ([Transaction], [Type], [Date], Name, Entity, Account, Enterprise, "
        "[Group], Adjustment, AmountAdjustment) Values (?, ?, ?, 'Neighbor', 'Cash', 'Cash', ' ', "
        "'Checking', ?, 0)",
        {t, type, date, receipt ? amount : -amount});
    books_->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, Adjustment, ShowMe, [Date]) Values (?, 1, ?, ?, ?, ?, ?, 0, True, ?)",
        {t, entity, account, LongEnterprise, LongGroup, amount, date});
  }
  // Takes the number of reports kept before the click, so a click that printed nothing fails at
  // once and shows the messages raised. A failed ASSERT ends only this helper; the calling test
  // goes on.
  void expectClearPages(size_t from, const char* what) {
    ASSERT_GT(sink_.reports.size(), from) << what << messages().join(u'|').toStdString();
    for (size_t i = from; i < sink_.reports.size(); ++i) {
      ASSERT_TRUE(sink_.reports[i]) << what;
      const QString text = qv::report::renderText(*sink_.reports[i]);
      // MFullCF.rpt counts as detailed through "Full"; other templates do so when the second
      // letter of their name is D. Only these are searched for the long expense name.
      const QString name = sink_.reports[i]->templateName;
      // The detailed reports print every account key.
      if (name.contains(QLatin1String("Full")) || name.mid(1, 1) == QLatin1String("D")) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(LongExpense))) << what << text.toStdString();
      }
      // An empty list means the layout check found nothing wrong. Otherwise the faults are printed
      // one to a line under the template's name.
      const QStringList faults = PrintedLayoutFaults(*sink_.reports[i]);
      EXPECT_TRUE(faults.isEmpty())
          << what << " " << sink_.reports[i]->templateName.toStdString() << "\n"
          << faults.join(u'\n').toStdString();
    }
  }

  std::shared_ptr<qv::db::Database> books_;
  qv::report::KeepingReportSink sink_;
  int next_ = 9000;
};

TEST_F(PlanningReportsPrintTest, EveryCashFlowReportPrintsItsLongLabelsClear) {
  post("Purchases", "2026-01-20", LongExpense, 123456.78);
  post("Receipts", "2026-02-20", LongIncome, 98765.43);
  // The negative purchase reverses both signs: Details receives 55555.55 and Records -55555.55.
  post("Purchases", "2026-03-20", "Shares", -55555.55, "Partnership");  // the longest type name
  for (const char* t : {"MGenCF.rpt", "MFullCF.rpt", "QGenCF.rpt", "QFullCF.rpt"})
    dir_.copyFromProgram(t);
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  menu.button(QStringLiteral("Command20"))->click();
  auto& screen = Screens::get<qv::reports::CFlow>();
  // Starting in January 2026 puts all three postings in the first three months, and so in the
  // first quarter of the quarterly reports.
  screen.monthCombo->setText(QStringLiteral("1"));
  screen.yearCombo->setText(QStringLiteral("2026"));
  screen.calculateButton->click();
  ASSERT_FALSE(screen.reportsButton->isHidden()) << messages().join(u'|').toStdString();
  for (int option = 0; option < 4; ++option) {
    screen.reportsButton->click();
    // The count is taken after Reports and before the option, so that only this option's output is
    // examined.
    const size_t before = sink_.reports.size();
    screen.reportOptions[static_cast<size_t>(option)]->click();
    expectClearPages(before, "cash flow");
    EXPECT_TRUE(qv::report::renderText(*sink_.reports.back())
                    .contains(QStringLiteral("NetWorth Shares Purchased")));
  }
}

TEST_F(PlanningReportsPrintTest, EveryBudgetReportPrintsItsLongLabelsClear) {
  // The business year ends on 12/31/2026, while the postings and the budget rows below all fall in
  // 2027, the year after.
  open("Sample Farm/CompanyDefault2.MDB")
      ->execute("Update BusinessYear Set BeginDate = #1/1/2026#, EndDate = #12/31/2026#");
  post("Purchases", "2027-02-10", LongExpense, 123456.78);
  post("Receipts", "2027-03-10", LongIncome, 98765.43);
  auto& s = Screens::get<qv::reports::QvBudget>();
  s.showForm();  // the company's budget database is made from the template
  auto budget = open("Sample Farm/QvBudget.MDB");
  struct Line {
    const char* typeName;
    const char* topBottom;
    const char* account;
    const char* type;
    int typeCode;
    double amount;
  } lines[] = {{"Expense", "B", LongExpense, "Expense", 14, 120000.00},
               {"Income", "A", LongIncome, "Income", 2, 99000.00},
               {"NetWorth Shares Purchased", "B", LongExpense, "NetWorth", 24, 100000.00},
               {"Other Assets Purchased", "B", LongIncome, "Asset", 22, 100000.00}};
  // Four lines over twelve months make 48 rows, each dated the first of its month: month 3 gives
  // 2027-03-01. The expense line alone adds up to 1,440,000.00 for the year, which widens the
  // totals as well as the labels.
  for (const Line& l : lines)
    for (int month = 1; month <= 12; ++month)
      budget->execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, "
          "Account, Enterprise, [Group], Type, TypeCode, Amount) Values (?, 2027, ?, ?, ?, "
          "'Farm', ?, ?, ?, ?, ?, ?)",
          {month, QString::asprintf("2027-%02d-01", month).toStdString(), l.typeName, l.topBottom,
           l.account, LongEnterprise, LongGroup, l.type, l.typeCode, l.amount});
  // The templates come from the program's own report list, so a report added there is copied here
  // too.
  for (const qv::reports::BudgetReport& r : qv::reports::BudgetReports())
    dir_.copyFromProgram(r.fileName);
  // The answer is queued before the first click, so that it is ready when a prompt asks for text.
  prompter_.queueText("123456.78");
  s.reportsButton->click();
  for (QRadioButton* option : s.reportOptions) {
    const size_t before = sink_.reports.size();
    option->click();
    expectClearPages(before, "budget");
  }
}

}  // namespace
}  // namespace qv::test
