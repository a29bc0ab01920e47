// The batch check printing screen as a user meets it: from the payroll menu, the pick lists of
// the stored paychecks, the print and its refusals, back to the menu.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "payroll/Figures.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "payroll/paychecks/screens/PrintChecks.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/screens/QvMenu.h"
#include "support/ShippedPaychecks.h"

namespace {

using namespace qv::test::figures;

using qv::forms::Screens;
using namespace qv::payroll;

// Fixture for driving the check printing screen against an installed Sample Farm whose own
// paychecks have been cleared. A test stores the checks it needs with storeCheck, then calls
// openScreen and works the returned widgets. The order matters, because the tests read pick lists
// already filled when the screen opens.
class PrintChecksScreenTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB",
                 "H2EmployeePayReport.MDB", "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB",
                 "Sample Farm/CompanyPayroll.MDB", "PChecksLaser2.rpt", "PH2ChecksLaser2.rpt"});
    // Has to follow installWith, which puts this database in place. With the shipped paychecks
    // gone, the lists hold just what a test stores, so exact comparisons and the empty date list
    // hold.
    qv::test::clearShippedPaychecks(
        *qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB")));
    qv::payroll::registerPayrollScreens();
  }

  // A posted paycheck of Sample Farm: 40 hours of field work, federal tax, net 400.00.
  void storeCheck(long employee, double number, const char* group = "Checking") {
    // The figures have to agree with each other: 40 hours at 11.25 make 450.00, and 450.00 less
    // 50.00 federal tax leaves the 400.00 that the printed check spells out in words.
    PaycheckRecord r;
    r.Reference = number;
    r.Date = qv::basic::Date{2026, 3, 13, 0, 0, 0};
    r.PayrollPeriodEndDate = r.Date;
    r.CashAccount = QString::fromLatin1(group);
    r.EmployeeID = employee;
    PayLine l;
    l.TypeOfPay = QStringLiteral("Hourly");
    l.LaborCode = QStringLiteral("Field Work");
    l.Rate = 11.25_r;
    l.Hours = 40_m;
    l.Amount = 450_m;
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor Hired");
    l.Enterprise = l.Group = QStringLiteral(" ");
    r.RegularPay = {l};
    r.Figures.RegularEarnings = 450_m;
    r.Figures.FedTax = 50_m;
    r.Figures.FederalTaxable = r.Figures.StateTaxable = r.Figures.FICATaxable = 450_m;
    PaycheckSave s;
    s.Record = r;
    s.NewCheck = true;
    s.Post = true;
    // The payee name carries the employee number, so employee 3 prints as "Hand 3" and a test can
    // find that check in the report text.
    s.Payee.Name = QStringLiteral("Hand %1").arg(employee);
    PaycheckStore store(PaycheckStore::filesOf(QStringLiteral("Sample Farm"), false));
    qv::ledger::PostingContext c;
    c.PayrollMode = true;
    const auto saved = store.save(s, c);
    // A failed ASSERT leaves only this helper. The test is marked failed but its body carries on,
    // so later expectations may fail as a consequence.
    ASSERT_TRUE(saved.Done) << saved.Message.toStdString();
  }

  // Goes through the menu button rather than showing the screen directly, so the way in is tested
  // too. Callers check the result for null before using it.
  TimeSheetGroupChecks* openScreen() {
    Screens::get<QvPayrollMenu>().showForm();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command16"))->click();
    // Runs the pending deletes, so that the menu is gone by the time a test asks whether it is
    // still loaded.
    qv::test::processDeletes();
    return Screens::find<TimeSheetGroupChecks>();
  }

  // Keeps the list's own order, so a comparison checks the sorting as well as the contents.
  static QStringList items(const qv::forms::ComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i) out << list->List(i);
    return out;
  }
};

TEST_F(PrintChecksScreenTest, OpensFromTheMenuWithTheNewestDateAndTheWholeRangeChosen) {
  // Employees 1 and 2 get checks 99 and 100, and employee 3 gets 101. Sorted as text, 99 would
  // come after 101.
  for (long e : {1, 2}) storeCheck(e, e == 1 ? 99 : 100);
  storeCheck(3, 101);
  TimeSheetGroupChecks* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(Screens::isLoaded<QvPayrollMenu>());
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("Batch Payroll Check Printing for Sample Farm"));
  EXPECT_EQ(screen->dateList->Text(), QStringLiteral("03/13/2026"));
  EXPECT_EQ(screen->accountTypeList->Text(), QStringLiteral("Cash"));
  EXPECT_EQ(screen->accountList->Text(), QStringLiteral("Checking"));
  // Numbers of different lengths sort as numbers.
  EXPECT_EQ(items(screen->firstCheckList), (QStringList{"99", "100", "101"}));
  EXPECT_EQ(items(screen->lastCheckList), (QStringList{"101", "100", "99"}));
  EXPECT_EQ(screen->firstCheckList->Text(), QStringLiteral("99"));
  EXPECT_EQ(screen->lastCheckList->Text(), QStringLiteral("101"));

  // Must exist before the click, as it collects the reports that the print produces.
  qv::report::KeepingReportSink sink;
  screen->printButton->click();
  ASSERT_EQ(sink.reports.size(), 1u);
  // The H2A template is installed as well, but "PH2ChecksLaser2.rpt" does not end with this name,
  // so the suffix is enough to tell the two apart.
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("PChecksLaser2.rpt")));
  // One page for each of the checks 99, 100 and 101, printed from the default range without
  // touching a list.
  EXPECT_EQ(sink.lastReport().pageCount(), 3);
  const QString text = qv::report::renderText(sink.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("FOUR HUNDRED AND 00/100")));
  EXPECT_TRUE(text.contains(QStringLiteral("Hand 3")));
  EXPECT_FALSE(screen->progressBanner->isVisible());
  EXPECT_TRUE(messages().isEmpty());

  screen->exitButton->click();
  qv::test::processDeletes();
  EXPECT_FALSE(Screens::isLoaded<TimeSheetGroupChecks>());
  EXPECT_TRUE(Screens::isLoaded<QvPayrollMenu>());
}

// The date's checks go to the printer the printer set-up chose for the account: the dialog
// opens with it chosen when it is not the current printer ("PDF file" beside a system
// printer), and does not open when it is.
TEST_F(PrintChecksScreenTest, TheDialogOpensOnTheAccountsCheckPrinter) {
  storeCheck(1, 500);
  // Gives the account "Checking" its own printer row before the screen opens. The group matches
  // the cash account that storeCheck uses by default.
  open("Sample Farm/CompanyDefault2.MDB")
      ->execute(
          "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
          "Values ('Checking', 'PDF file', 'Laser', 'None')");
  qv::test::BesideCheckPrinter printers;
  TimeSheetGroupChecks* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  qv::report::KeepingReportSink sink;
  screen->printButton->click();
  EXPECT_EQ(sink.reports.size(), 1u);
  // Each entry is the printer the dialog had chosen when it opened, so this proves both a single
  // opening and the right choice.
  EXPECT_EQ(printers.dialog.openings(), std::vector<QString>{QStringLiteral("PDF file")});
  EXPECT_EQ(qv::print::Printers::currentName(), QStringLiteral("PDF file"));
  screen->printButton->click();  // now the current printer: no dialog
  EXPECT_EQ(sink.reports.size(), 2u);
  // Still one opening after two reports: the first print left "PDF file" as the current printer.
  EXPECT_EQ(printers.dialog.openings().size(), 1u);
}

TEST_F(PrintChecksScreenTest, NothingChosenIsRefusedInTheOrderOfThePickers) {
  TimeSheetGroupChecks* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  // No check was stored, so there is no date to offer, while the account type still has its
  // default. The date is therefore the first thing missing.
  EXPECT_EQ(screen->dateList->ListCount(), 0);
  EXPECT_EQ(screen->accountTypeList->Text(), QStringLiteral("Cash"));
  qv::report::KeepingReportSink sink;
  screen->printButton->click();
  // Compares the whole message list, so a second refusal, for the account or the range, would fail
  // here.
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("You have to select a date before you can print checks.")});
  EXPECT_TRUE(sink.reports.empty());
}

TEST_F(PrintChecksScreenTest, ChoosingAnAccountTypeRefillsTheAccountsAndTheRange) {
  storeCheck(1, 500);
  TimeSheetGroupChecks* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  screen->accountTypeList->setListIndex(1);  // Liabilities: no paycheck drawn on a loan
  // The account list empties with the new type, and the check range empties along with it.
  EXPECT_EQ(screen->accountList->ListCount(), 0);
  EXPECT_EQ(screen->firstCheckList->ListCount(), 0);
  // Going back to the first type must choose "Checking" again by itself and refill the range with
  // check 500.
  screen->accountTypeList->setListIndex(0);
  EXPECT_EQ(screen->accountList->Text(), QStringLiteral("Checking"));
  EXPECT_EQ(items(screen->firstCheckList), QStringList{QStringLiteral("500")});
}

}  // namespace
