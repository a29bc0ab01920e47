// The payroll reports screen as a user meets it: opened from the payroll menu, its year list,
// the split question, the option menu and its frames, and the reports printed from them.

#include "payroll/reports/screens/PayrollReports.h"
#include "payroll_screens/PayrollScreensFolder.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/reports/W2Forms.h"
#include "payroll/reports/screens/ReportPickers.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/ShippedPaychecks.h"

namespace {

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::PayrollReports;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;
using Frame = PayrollReports::ReportFrame;

// Opens the real screen through the payroll menu over a sample company folder. Tests write their
// employees and paychecks first, then call openScreen, because the year list, the lock and the
// split question are settled while the screen opens. Clicks then go to the screen's public
// controls, and results are read from sink, the prompter or the database.
class PayrollReportsTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    // Puts the report files into the test folder, where one test later deletes a template to force
    // a failure.
    installReportFiles();
    // The menu button can open the reports screen only once the payroll screens are registered.
    qv::payroll::registerPayrollScreens();
  }
  std::shared_ptr<qv::db::Database> payroll() { return open("Sample Farm/CompanyPayroll.MDB"); }
  // Writes one paycheck as a pay line and its pay record, joined by the same sequence. Nothing is
  // calculated by the program: the taxable amounts equal the full amount, and FICA and Medicare
  // are fixed shares, so 500 gives 31.00 and 7.25. The year is stored apart from the date, so a
  // caller must pass two that agree.
  void addCheck(long sequence, const char* date, int year, const char* code, double amount,
                double fedTax, long employee = 1) {
    auto db = payroll();
    db->execute(
        "Insert Into RegularPay (Sequence, LineNum, Reference, LaborCode, Amount, "
        "ExcludeFederal, ExcludeState, ExcludeFICA, ID, TheYear) Values (?, 1, ' ', ?, ?, True, "
        "True, True, ?, ?)",
        {static_cast<long long>(sequence), code, amount, employee, year});
    db->execute(
        "Insert Into PayRecord (Sequence, Reference, [Date], EmployeeID, TheYear, "
        "RegularEarnings, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FedTax, "
        "FICA, Medicare) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {static_cast<long long>(sequence), 100.0 + sequence, date, employee, year, amount, amount,
         amount, amount, amount, fedTax, amount * 0.062, amount * 0.0145});
  }
  // Goes the user's way, through the menu button, so the button being enabled is tested too.
  // Answers to questions asked on opening must be queued before this call. The assertions return
  // from this helper only, and screen is set last.
  void openScreen() {
    openPayrollMenu();
    auto* menu = Screens::find<QvPayrollMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->button(QStringLiteral("Command9"))->isEnabled());
    menu->button(QStringLiteral("Command9"))->click();
    processDeletes();
    screen = Screens::find<PayrollReports>();
    ASSERT_NE(screen, nullptr);
  }
  // Finds an option by its object name, at any depth below the screen. An unknown name gives null.
  QRadioButton* option(const char* name) {
    return screen->findChild<QRadioButton*>(QString::fromLatin1(name));
  }
  // Text of the latest report only; a test that prints again has to call this again.
  QString printed() { return qv::report::renderText(sink.lastReport()); }
  // The last report as a PDF file read back as text (empty when pdftotext is missing). With
  // QV_KEEP_PDF set to a folder the file is kept there to be looked at.
  QString printedPdf(const char* name) {
    QString pdf = QString::fromStdString(file(std::string(name) + ".pdf"));
    if (const char* keep = std::getenv("QV_KEEP_PDF"))
      pdf = QString::fromLocal8Bit(keep) + QStringLiteral("/") + QString::fromLatin1(name) +
            QStringLiteral(".pdf");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_TRUE(qv::print::renderPdf(sink.lastReport(), pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) return {};
    QProcess process;
    // The last argument "-" sends the text to standard output, where it is read below, and -layout
    // keeps the columns of a row on one line.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished());
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  // Stores the name in both orders, as "Ann Lee" and "Lee, Ann", because the reports differ in
  // which they show: the W-2 test looks for "Bo Diaz", the unemployment test for "Lee, Ann". The
  // id is what addCheck takes as its last argument.
  void addEmployee(long id, const char* first, const char* last, const char* ssn) {
    payroll()->execute(
        "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, LastFirst, SSN, INS, "
        "address1, Address2, StateTaxTable, Local1TaxTable, Local2TaxTable, Active, UmpCode) "
        "Values (?, ?, ' ', ?, ?, ?, ?, ' ', '4 Creek Rd', 'Dairyville MI', ' ', ' ', ' ', True, "
        "'AG')",
        {static_cast<long long>(id), first, last, std::string(first) + " " + last,
         std::string(last) + ", " + first, ssn});
  }

  // Keeps the request and the finished report of each run. A refused or failed run adds no
  // request, so the tests count requests to prove that nothing was printed.
  qv::report::KeepingReportSink sink;
  // Not owned by the fixture. It is set by openScreen and must not be used once the screen has
  // been closed.
  PayrollReports* screen = nullptr;
};

// With no paycheck added, the screen opens with its message but leaves the user nothing except the
// way out, which leads back to the payroll menu.
TEST_F(PayrollReportsTest, WithoutPaychecksTheScreenIsLocked) {
  openScreen();
  EXPECT_TRUE(messages().contains(QString::fromLatin1(PayrollReports::NoPaychecksMessage)));
  EXPECT_FALSE(screen->optionMenu->isEnabled());
  EXPECT_FALSE(screen->yearBox->isEnabled());
  EXPECT_EQ(screen->exitingLabel->text(), QStringLiteral("Click Exit"));
  // isHidden is asked because the screen has not been shown by the test: isVisible would be false
  // for a child of an unshown window whatever its own state.
  EXPECT_FALSE(screen->exitingLabel->isHidden());
  screen->exitButton->click();
  processDeletes();
  EXPECT_NE(Screens::find<QvPayrollMenu>(), nullptr);
  EXPECT_EQ(Screens::find<PayrollReports>(), nullptr);
}

// Both checks use one labor code, and the codes as shipped fall in a single class, so there is
// nothing to split. Groups 2 and 3, the separate 941 and 943 reports, are therefore disabled,
// while group 4 stays usable.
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
  // Compares the two W-2 frames with each other and not with a figure, so the test holds whatever
  // wage base the screen proposes.
  EXPECT_EQ(screen->oneW2WageBase->text(), screen->allW2WageBase->text());
}

TEST_F(PayrollReportsTest, BothClassesAskTheSplitQuestionNoByDefault) {
  // One more labor code, marked for form 941, is enough to bring up the question. The paycheck
  // below is still for Milking, so it is the codes on file that decide and not the wages paid.
  payroll()->execute(
      "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943) Values ('Office', 'Regular "
      "Labor Code', True, False)");
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  openScreen();
  ASSERT_TRUE(messages().contains(QString::fromLatin1(PayrollReports::SplitQuestion)));
  // The split question must be the first prompt of the opening. No answer is queued for it, and
  // the outcome has to be No, which is also the second, default button.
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
  // The option is cleared as its frame opens. A radio button left checked would not report a
  // change when the user picks it again.
  EXPECT_FALSE(option("O941")->isChecked());
  screen->familyCloseButtons[0]->click();
  EXPECT_FALSE(screen->optionMenu->isHidden());
  EXPECT_TRUE(screen->reportFrame(Frame::Federal941)->isHidden());
  option("Option14")->click();
  EXPECT_FALSE(screen->reportFrame(Frame::Unemployment)->isHidden());
  screen->unemploymentCloseButton->click();
  EXPECT_TRUE(screen->reportFrame(Frame::Unemployment)->isHidden());
}

// The first index of familyButtons is the report group, the second the period: 0 daily, 1 monthly,
// 2 quarterly. So [0][2] is the quarterly report of the 941 frame.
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
  // The year is not passed as a selection formula, so the data behind the report must already be
  // limited to it. The 999.00 of 2018 checks exactly that.
  EXPECT_TRUE(request.selectionFormula.isEmpty());
  const QString text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("Quarter 1"))) << text.toStdString();
  // The total of the two checks of 2019: 500 + 250.25.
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

TEST_F(PayrollReportsTest, AFailedReportIsToldAndTheScreenStays) {
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  // Must come after SetUp has installed the report files. The daily report of the 941 frame then
  // has no template to open.
  std::filesystem::remove(file("Day941.rpt"));
  openScreen();
  screen->show();
  option("O941")->click();
  screen->familyButtons[0][0]->click();
  EXPECT_TRUE(sink.requests.empty());
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().contains(QStringLiteral("20504")))
      << messages().last().toStdString();
  // The error must be handled on the screen: the program goes on, the button is released, and the
  // monthly report next to it still prints.
  EXPECT_FALSE(ended());
  EXPECT_FALSE(screen->familyButtons[0][0]->isChecked());
  screen->familyButtons[0][1]->click();
  EXPECT_EQ(sink.requests.size(), 1u);
}

// One class of labor codes, as Sample Farm ships: no split is made, and the state reports of
// one class print all the same, with no amounts.
TEST_F(PayrollReportsTest, WithoutTheSplitTheStateReportsOfOneClassPrintEmpty) {
  auto db = payroll();
  // The queries are left over only if a split was made before, hence the check before deleting.
  // Without them the state reports have no split figures to draw on.
  for (const char* q : {"941SByMonth", "943SByMonth", "941SByQuarter", "943SByQuarter"})
    if (db->hasQuery(q)) db->deleteQueryDef(q);
  // Lets go of this handle first; addCheck and the screen open the database for themselves.
  db.reset();
  addCheck(1, "2019-02-01", 2019, "Milking", 500, 30);
  openScreen();
  ASSERT_FALSE(screen->splitMode());
  screen->show();
  option("Option7")->click();
  // Groups 4 and 5 with three periods each make six reports.
  for (int group : {4, 5})
    for (int period : {0, 1, 2}) {
      // Names the failing pair in the test output: 52 stands for group 5, quarterly.
      SCOPED_TRACE(group * 10 + period);
      const std::size_t before = sink.requests.size();
      screen->familyButtons[group][period]->click();
      // Comparing with the count before the click proves that this very button printed. Without it
      // the text check below could pass on the previous report.
      ASSERT_EQ(sink.requests.size(), before + 1) << messages().join(u'\n').toStdString();
      EXPECT_FALSE(printed().contains(QStringLiteral("500.00"))) << printed().toStdString();
    }
  EXPECT_TRUE(messages().filter(QStringLiteral("Error")).isEmpty())
      << messages().join(u'\n').toStdString();
}

TEST_F(PayrollReportsTest, SplitReportsPrintEachFormsShare) {
  // Gives the company a 941 code beside the 943 code Milking, so that the two checks below fall on
  // different forms: 400 for Office and 600 for Milking.
  payroll()->execute(
      "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943) Values ('Office', 'Regular "
      "Labor Code', True, False)");
  addCheck(1, "2019-02-01", 2019, "Milking", 600, 60);
  addCheck(2, "2019-02-01", 2019, "Office", 400, 40);
  // Queued before the screen opens, because the question is asked during opening.
  prompter_.queueAnswer(Answer::Yes);
  openScreen();
  ASSERT_TRUE(screen->splitMode());
  EXPECT_TRUE(screen->familyGroups[2]->isEnabled());
  screen->show();
  option("O941")->click();
  screen->familyButtons[2][1]->click();  // 941 monthly
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  QString text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("February"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("400.00"))) << text.toStdString();
  // The amounts differ so that wages landing on the wrong form show up: 600.00 here would mean
  // that the Milking check leaked into the 941 report.
  EXPECT_FALSE(text.contains(QStringLiteral("600.00"))) << text.toStdString();
  screen->familyButtons[3][0]->click();  // 943 daily
  text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("02/01/2019"))) << text.toStdString();
  // The federal tax of the Milking check. It cannot be matched by the wages, since "600.00" does
  // not contain "60.00".
  EXPECT_TRUE(text.contains(QStringLiteral("60.00"))) << text.toStdString();
  // The 941 frame has to be closed first, which brings back the option menu for the state reports.
  screen->familyCloseButtons[0]->click();
  option("Option7")->click();
  screen->familyButtons[5][2]->click();  // agricultural state, quarterly
  EXPECT_EQ(sink.lastRequest().formulas.at(0),
            QStringLiteral("Title= 'Quarterly Information for State and Local Payroll Reporting "
                           "for Agricultural Labor for Sample Farm'"));
  EXPECT_TRUE(printed().contains(QStringLiteral("Quarter 1")));
  const QString pdf = printedPdf("943StateQuarter");
  if (!pdf.isEmpty()) {
    EXPECT_TRUE(pdf.contains(QStringLiteral("Agricultural Labor")));
  }
}

// Ann earns 180,000 in 2026, above the wage base typed later, and Bo has a small check in 2026 and
// another in 2019. That covers the capped box, the choice of one employee, and a year without a
// form of its own.
TEST_F(PayrollReportsTest, W2sPrintOnTheYearsFormOrTheGeneralOne) {
  addEmployee(901, "Ann", "Lee", "123-45-6789");
  addEmployee(902, "Bo", "Diaz", "111-22-3333");
  addCheck(1, "2026-02-06", 2026, "Milking", 90000, 9000, 901);
  addCheck(2, "2026-09-04", 2026, "Milking", 90000, 9000, 901);
  addCheck(3, "2026-09-04", 2026, "Milking", 1234.56, 100, 902);
  addCheck(4, "2019-09-04", 2019, "Milking", 500, 50, 902);
  openScreen();
  screen->show();
  option("Option2")->click();
  // No employee chosen.
  screen->oneW2Button->click();
  EXPECT_EQ(prompter_.last().text, QString::fromLatin1(qv::payroll::W2NoEmployeeMessage));
  EXPECT_TRUE(sink.requests.empty());
  screen->pickers->w2IdList->setText(QStringLiteral("901"));
  // Answers the layout question that comes before printing; its title is checked below as the last
  // prompt.
  prompter_.queueAnswer(Answer::Yes);
  screen->oneW2WageBase->setText(QStringLiteral("176100.00"));
  screen->oneW2Button->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("W22026Face.rpt")));
  EXPECT_EQ(prompter_.last().title, QString::fromLatin1(qv::payroll::W2LayoutTitle));
  QString text = printed();
  // Ann's two checks make 2 x 90,000 = 180,000. Box 3 stops at the wage base of 176,100, while
  // boxes 1 and 5 show the full amount.
  EXPECT_TRUE(text.contains(QStringLiteral("176,100.00"))) << text.toStdString();  // box 3
  EXPECT_TRUE(text.contains(QStringLiteral("180,000.00"))) << text.toStdString();  // box 1, 5
  EXPECT_TRUE(text.contains(QStringLiteral("Lee"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Diaz"))) << text.toStdString();
  const QString pdf = printedPdf("W22026Face");
  // The text is empty when the PDF cannot be read back on this machine; the check is then left out
  // and not failed.
  if (!pdf.isEmpty()) {
    EXPECT_TRUE(pdf.contains(QStringLiteral("176,100.00")));
  }
  screen->oneW2CloseButton->click();

  // All employees of 2019: that year has no form of its own.
  screen->yearBox->setListIndex(1);
  option("Option3")->click();
  screen->allW2Button->click();
  // The user has to be told that the general form is used, as it replaces the form of the year.
  EXPECT_TRUE(messages().contains(QString::fromLatin1(qv::payroll::W2FallbackMessage)));
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("W2.rpt")));
  text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("Bo Diaz"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("500.00"))) << text.toStdString();
  // Bo's 1,234.56 belongs to 2026, so it must not appear among the 2019 figures although the
  // employee is the same.
  EXPECT_FALSE(text.contains(QStringLiteral("1,234.56"))) << text.toStdString();
}

// W-2s print on the report printer of the printer set-up: "PDF file" is chosen when the
// dialog opens beside a system printer that is the current one.
TEST_F(PayrollReportsTest, W2sOpenThePrinterDialogOnTheReportPrinter) {
  addEmployee(901, "Ann", "Lee", "123-45-6789");
  addCheck(1, "2026-02-06", 2026, "Milking", 900, 90, 901);
  // Stored before the screen opens, as a user would have done in the printer set-up on an earlier
  // occasion.
  open("Sample Farm/CompanyDefault2.MDB")
      ->execute("Update PrinterStuff Set ReportPrinter = 'PDF file'");
  qv::test::BesideCheckPrinter printers;
  openScreen();
  option("Option3")->click();
  screen->allW2Button->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  // Compares the whole list: the dialog must open exactly once, and on the stored printer.
  EXPECT_EQ(printers.dialog.openings(), std::vector<QString>{QStringLiteral("PDF file")});
  // The choice must also have become the current printer, since that is where the forms go.
  EXPECT_EQ(qv::print::Printers::currentName(), QStringLiteral("PDF file"));
}

// The paycheck is there to unlock the screen and to make 2026 the year on the list. The balances
// themselves come from the rows written to the books below.
TEST_F(PayrollReportsTest, LiabilitiesPrintTheBalancesOfTheYear) {
  addCheck(1, "2026-02-06", 2026, "Milking", 500, 50);
  auto books = open("Sample Farm/CompanyDefault.MDB");
  // Clears the withholding rows the sample company brings along, from both tables, so that the
  // balances hold nothing but the three rows added here.
  books->execute("Delete * from Records Where Account Like '*W/H Payable'");
  books->execute("Delete * from Details Where Account Like '*W/H Payable'");
  // Dated in the year before the one reported, so it must appear as an opening balance at
  // 12/31/2025 and not as an entry of 2026.
  books->execute(
      "Insert Into Records ([Transaction], Line, [Date], Entity, Account, Enterprise, [Group], "
      "AmountAdjustment) Values (900001, 1, '2025-12-10', 'Liabilities', 'Fed W/H Payable', ' ', "
      "' ', 75.25)");
  books->execute(
      "Insert Into Records ([Transaction], Line, [Date], Entity, Account, Enterprise, [Group], "
      "AmountAdjustment) Values (900002, 1, '2026-02-06', 'Liabilities', 'Fed W/H Payable', ' ', "
      "' ', 50)");
  books->execute(
      "Insert Into Records ([Transaction], Line, [Date], Entity, Account, Enterprise, [Group], "
      "AmountAdjustment) Values (900003, 1, '2026-02-06', 'Liabilities', 'State W/H Payable', ' ', "
      "' ', 12)");
  openScreen();
  screen->show();
  // This option prints at once and has no frame, so one click gives one request.
  option("Option6")->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_FALSE(option("Option6")->isChecked());
  QString text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("12/31/2025"))) << text.toStdString();
  // Opening balance plus the 2026 entry: 75.25 + 50 = 125.25.
  EXPECT_TRUE(text.contains(QStringLiteral("125.25"))) << text.toStdString();  // the balance
  EXPECT_FALSE(text.contains(QStringLiteral("State W/H Payable"))) << text.toStdString();
  // The text is not used; the call checks that the report can be drawn as a PDF.
  printedPdf("LiabilitiesFederal");
  option("Option8")->click();
  text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("State W/H Payable"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Fed W/H Payable"))) << text.toStdString();
}

// Two employees stand on either side of the 7,000 limit: Ann with 6,000 + 3,000 = 9,000 and Bo
// with 1,500. Bo's 4,321 of 2025 must stay out.
TEST_F(PayrollReportsTest, UnemploymentReportsTakeTheBoxesAndTheYearsRows) {
  addEmployee(901, "Ann", "Lee", "123-45-6789");
  addEmployee(902, "Bo", "O'Hara", "111-22-3333");
  addCheck(1, "2026-02-06", 2026, "Milking", 6000, 0, 901);
  addCheck(2, "2026-08-06", 2026, "Milking", 3000, 0, 901);
  addCheck(3, "2026-08-06", 2026, "Milking", 1500, 0, 902);
  addCheck(4, "2025-08-06", 2025, "Milking", 4321, 0, 902);
  openScreen();
  screen->show();
  option("Option14")->click();
  screen->unemploymentOptions[0]->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  // A copy, assigned again after the second report.
  auto request = sink.lastRequest();
  EXPECT_EQ(request.selectionFormula, QStringLiteral("{940ByQuarterPrint.TheYear} = 2026"));
  EXPECT_EQ(request.formulas.at(3), QStringLiteral("BaseWage= 7000.00"));
  // The control is used for the other reports too. A selection left on it would limit the next one
  // to fields it does not have.
  EXPECT_TRUE(screen->reportControl.SelectionFormula().isEmpty());
  QString text = printed();
  EXPECT_TRUE(text.contains(QStringLiteral("Lee, Ann"))) << text.toStdString();
  // Ann's 9,000 less the limit of 7,000.
  EXPECT_TRUE(text.contains(QStringLiteral("2,000.00"))) << text.toStdString();  // over 7,000
  // Ann counts up to the limit and Bo in full: 7,000 + 1,500 = 8,500.
  EXPECT_TRUE(text.contains(QStringLiteral("8,500.00"))) << text.toStdString();  // taxable
  EXPECT_FALSE(text.contains(QStringLiteral("4,321.00"))) << text.toStdString();
  printedPdf("940FederalAnnual");

  // A state name with an apostrophe reaches the title as text, the typed limit as typed.
  screen->stateNameBox->setText(QStringLiteral("Hawai'i"));
  screen->stateLimitBox->setText(QStringLiteral("1000.00"));
  // Options 1 and 2 are state reports and take the state box for their limit; option 0 takes the
  // federal one.
  screen->unemploymentOptions[2]->click();
  request = sink.lastRequest();
  // Within a quoted formula text an apostrophe is written twice. The printed title, checked below,
  // shows it once.
  EXPECT_EQ(request.formulas.at(0),
            QStringLiteral("Title= 'Hawai''i Annual Unemployment Sorted By SSN for Sample Farm'"));
  EXPECT_EQ(request.formulas.at(3), QStringLiteral("BaseWage= 1000.00"));
  text = printed();
  // The Social Security numbers put O'Hara (111...) before Lee (123...). By name the order would
  // be the other way round, so this tells the two sortings apart.
  EXPECT_TRUE(text.contains(QStringLiteral("Hawai'i Annual"))) << text.toStdString();
  EXPECT_TRUE(text.indexOf(QStringLiteral("O'Hara")) < text.indexOf(QStringLiteral("Lee, Ann")))
      << text.toStdString();

  // Save keeps the boxes for the next opening.
  screen->saveRatesButton->click();
  auto rs = payroll()->openRecordset("All940Rates");
  // Still one row: saving changes the stored rates and does not add a second set.
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(rs->field("State").toDouble(), 1000.0);
  EXPECT_EQ(rs->field("StateName").toString(), "Hawai'i");
}

// The wage limit boxes read what is typed by the typed-amount rule: a text it refuses is told
// with its message, and nothing is saved or printed from it.
TEST_F(PayrollReportsTest, WageLimitBoxesRefuseWhatIsNotAnAmount) {
  addEmployee(901, "Ann", "Lee", "123-45-6789");
  addCheck(1, "2026-02-06", 2026, "Milking", 6000, 0, 901);
  openScreen();
  screen->show();
  option("Option14")->click();

  // Leaving a box: an amount takes two places without its sign; "12abc" stays as typed.
  screen->federalLimitBox->setText(QStringLiteral("$7,500"));
  // The signal is sent by hand in place of moving the focus, which would depend on the window
  // being active.
  emit screen->federalLimitBox->lostFocus();
  EXPECT_EQ(screen->federalLimitBox->text(), QStringLiteral("7500.00"));
  screen->stateLimitBox->setText(QStringLiteral("12abc"));
  emit screen->stateLimitBox->lostFocus();
  EXPECT_EQ(screen->stateLimitBox->text(), QStringLiteral("12abc"));

  // The save refuses it and keeps the stored row.
  const double storedState = payroll()->openRecordset("All940Rates")->field("State").toDouble();
  screen->saveRatesButton->click();
  EXPECT_EQ(prompter_.last().text, qv::shell::NotAnAmountMessage(QStringLiteral("12abc")));
  EXPECT_DOUBLE_EQ(payroll()->openRecordset("All940Rates")->field("State").toDouble(), storedState);
  // The federal box holds a good 7500.00 at this point, yet the stored 7000 must stay. One refused
  // box stops the whole save, so the row is not half updated.
  EXPECT_DOUBLE_EQ(payroll()->openRecordset("All940Rates")->field("Federal").toDouble(), 7000.0);

  // A state report is refused; the federal one takes its own box, which holds an amount.
  screen->unemploymentOptions[1]->click();
  EXPECT_EQ(sink.requests.size(), 0u);
  EXPECT_EQ(prompter_.last().text, qv::shell::NotAnAmountMessage(QStringLiteral("12abc")));
  // The option is released after a refusal too, so the user can correct the box and choose it
  // again.
  EXPECT_FALSE(screen->unemploymentOptions[1]->isChecked());
  screen->unemploymentOptions[0]->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  // The report uses the figure in the box although it was never saved, and the bad state limit
  // does not hold it back.
  EXPECT_EQ(sink.lastRequest().formulas.at(3), QStringLiteral("BaseWage= 7500.00"));

  // A figure too large to be kept to the cent is refused as well.
  screen->stateLimitBox->setText(QStringLiteral("100000000000000000000"));
  screen->saveRatesButton->click();
  // This text is a number, so it gets a message of its own and not the one for text that is no
  // amount.
  EXPECT_EQ(prompter_.last().text, qv::shell::TooLargeAmountMessage());

  // The W-2 wage base: refused before any form is filled.
  screen->unemploymentCloseButton->click();
  option("Option3")->click();
  screen->allW2WageBase->setText(QStringLiteral("176,100 dollars"));
  emit screen->allW2WageBase->lostFocus();
  EXPECT_EQ(screen->allW2WageBase->text(), QStringLiteral("176,100 dollars"));
  screen->allW2Button->click();
  // Still the one federal report from before; the refused W-2 run added nothing.
  EXPECT_EQ(sink.requests.size(), 1u);
  EXPECT_EQ(prompter_.last().text,
            qv::shell::NotAnAmountMessage(QStringLiteral("176,100 dollars")));
  // The work table the forms print from must be empty, which shows that the amount is checked
  // before any employee is written to it.
  EXPECT_EQ(payroll()->openRecordset("Select * from W2PrintReport")->RecordCount(), 0);
  screen->allW2WageBase->setText(QStringLiteral("$176,100"));
  emit screen->allW2WageBase->lostFocus();
  // Once the text is an amount, the same box takes it: the dollar sign and comma go and two places
  // are added.
  EXPECT_EQ(screen->allW2WageBase->text(), QStringLiteral("176100.00"));
}

}  // namespace
