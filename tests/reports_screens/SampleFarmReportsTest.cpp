/*
 * Prints the statements, the registers and the trial balance of the shipped sample company by
 * clicking the screens, and checks the figures against each other rather than against fixed
 * amounts. Each test opens the report screen from the main menu, clicks an option and reads the
 * report that arrives in the sink. Templates have to be in the program folder before the click
 * that needs them, so SetUp copies the common ones and the overprint test adds its own. The text
 * helpers find a line by its caption and turn the printed amounts into numbers.
 */
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/db/Recordset.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/ReportPainter.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/PrintedLayout.h"

namespace qv::test {
namespace {

using qv::forms::Screens;
using qv::reports::ReportForm;
using qv::reports::TrialBalance;

// Sample Farm as it ships, its business year included: what a new user sees when printing the
// statements and the trial balance from the main menu.
class SampleFarmReportsTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    setLastPath(std::string("Sample Farm"));
    qv::reports::registerReportsScreens();
    qv::report::ReportSink::install(&sink_);
    // Held by pointer so that TearDown can end it at a chosen point, after the screens are gone
    // and before the folder is taken down.
    printerDialog_ = std::make_unique<qv::print::ScopedPrinterDialog>(dialog_);
    for (const char* t :
         {"GeneralIncomeStatement", "DetailedIncomeStatement", "AbreviatedNetWorth",
          "DetailedNetWorthStatement", "GeneralTaxStatement", "DetailedTaxStatement", "FaceSheet",
          "TrialBalance3", "TrialBalance4", "ModelsandSerials", "TransactionsBeginning"})
      dir_.copyFromProgram(std::string(t) + ".rpt");
  }
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    printerDialog_.reset();
    qv::report::ReportSink::install(nullptr);
    ShellProgramFolder::TearDown();
  }
  // Financial reports (Command9) or transaction reports (Command13).
  ReportForm& openFromTheMenu(const char* button = "Command9") {
    // Goes through the menu's button instead of creating the form, so the route a user takes is
    // tested along with the form itself.
    auto& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QString::fromLatin1(button))->click();
    auto* f = Screens::find<ReportForm>();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // The amounts printed on the first line that begins with the caption.
  static QStringList figuresAfter(const QString& text, const QString& caption) {
    // The line is trimmed only for the comparison. The figures are cut from behind the caption, so
    // the words of the caption never count as figures: "Report Totals  10.00  10.00" gives two
    // entries. Without a matching line the list is empty, which callers catch by checking its
    // size.
    for (const QString& line : text.split(u'\n')) {
      if (!line.trimmed().startsWith(caption)) continue;
      return line.mid(line.indexOf(caption) + caption.size())
          .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return {};
  }

  KeepingSink sink_;
  qv::print::ScriptedPrinterDialog dialog_;
  std::unique_ptr<qv::print::ScopedPrinterDialog> printerDialog_;
};

// A printed amount: "1,234.50", "(4,500.00)" or "-4,500.00".
double amount(QString text) {
  // The sign is read before the brackets, commas and dashes are stripped: "(4,500.00)" becomes
  // 4500.00 and is then negated to -4500. A text that is no number comes out as 0.
  const bool negative = text.startsWith(u'(') || text.startsWith(u'-');
  text.remove(QRegularExpression(QStringLiteral("[(),-]")));
  return negative ? -text.toDouble() : text.toDouble();
}

// The last amount on the first line that begins with the caption.
double lastAmountAfter(const QString& text, const QString& caption) {
  // Unlike figuresAfter this splits the whole line, caption included, and takes its last word. A
  // line with several columns therefore gives the rightmost one, and a line with the caption alone
  // gives 0, because its last word is no number.
  for (const QString& line : text.split(u'\n')) {
    if (!line.trimmed().startsWith(caption)) continue;
    const QStringList parts =
        line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return amount(parts.back());
  }
  // Records the failure with the whole text but still returns a number, so the checks that follow
  // run and report as well.
  ADD_FAILURE() << "no line " << caption.toStdString() << " in\n" << text.toStdString();
  return 0;
}

TEST_F(SampleFarmReportsTest, EveryStatementOfTheSampleYearHasFigures) {
  ReportForm& f = openFromTheMenu();
  auto print = [&](int option) {
    // The count before the click is also the index of the report the click should add. If none
    // arrives, an empty string is returned instead of reading past the end.
    const size_t before = sink_.reports.size();
    f.reportOptions[static_cast<size_t>(option)]->click();
    EXPECT_TRUE(messages().isEmpty()) << option << messages().join(u'|').toStdString();
    EXPECT_EQ(sink_.reports.size(), before + 1) << option;
    return sink_.reports.size() > before ? sink_.text(before) : QString();
  };
  // The income statements, general and detailed: the year's income and expenses, one result.
  for (int option : {2, 1}) {
    const QString text = print(option);
    // The result line has to follow from the two totals: with an income of 100.00 and expenses of
    // 60.00 it must read 40.00. The tolerance of half a cent absorbs the rounding of doubles but
    // not a difference of a whole cent.
    const double income = lastAmountAfter(text, QStringLiteral("Total Income"));
    const double expenses = lastAmountAfter(text, QStringLiteral("Total Expenses"));
    EXPECT_GT(income, 0) << option;
    EXPECT_GT(expenses, 0) << option;
    EXPECT_NEAR(lastAmountAfter(text, QStringLiteral("Net Income (Loss)")), income - expenses,
                0.005)
        << option;
  }
  // The net-worth statements: assets less liabilities at the year end.
  const QString face = print(9);
  const double assets = lastAmountAfter(face, QStringLiteral("Total Assets"));
  const double liabilities = lastAmountAfter(face, QStringLiteral("Total Liabilities"));
  EXPECT_GT(assets, 0);
  EXPECT_GT(liabilities, 0);
  // The two blanks at the end belong to the caption. A line such as "Net Worth (Assets less
  // Liabilities)" has only one blank there and is passed over.
  EXPECT_NEAR(lastAmountAfter(face, QStringLiteral("Net Worth  ")), assets - liabilities, 0.005);
  // The figures of the face sheet serve as the reference, so three separately printed reports have
  // to agree on the same assets and net worth.
  for (int option : {4, 3}) {
    const QString text = print(option);
    EXPECT_NEAR(lastAmountAfter(text, QStringLiteral("Total Assets")), assets, 0.005) << option;
    EXPECT_NEAR(lastAmountAfter(text, QStringLiteral("Net Worth (Assets less Liabilities)")),
                assets - liabilities, 0.005)
        << option;
    // The net-worth section adds up to the same: the year's result and the depreciation of
    // the years before stand in it as income less expenses to date.
    EXPECT_NEAR(lastAmountAfter(text, QStringLiteral("Total Net Worth and Other Accounts")),
                assets - liabilities, 0.005)
        << option;
  }
  // The tax statements: the taxable part of the year.
  for (int option : {7, 8}) {
    const QString text = print(option);
    const double income = lastAmountAfter(text, QStringLiteral("Total Taxable Income"));
    const double expenses = lastAmountAfter(text, QStringLiteral("Total Deductible Expenses"));
    EXPECT_GT(income, 0) << option;
    EXPECT_GT(expenses, 0) << option;
    EXPECT_NEAR(lastAmountAfter(text, QStringLiteral("Net Taxable Profit (Loss)")),
                income - expenses, 0.005)
        << option;
  }
}

// The asset register and the opening balances: the items the sample farm opened with or
// bought, with their details.
TEST_F(SampleFarmReportsTest, TheRegisterAndTheOpeningBalancesArePrinted) {
  {
    // The block closes this form before the second one is opened. Screens::find looks a form up by
    // its type alone, and both parts of the test use the same type.
    ReportForm& f = openFromTheMenu();
    const size_t before = sink_.reports.size();
    f.reportOptions[17]->click();
    ASSERT_EQ(sink_.reports.size(), before + 1) << messages().join(u'|').toStdString();
    const QString text = sink_.text(before);
    for (const char* shown : {"COMBINE 8800", "CB88120", "MODEL 7200", "TR207814", "PU55102"})
      EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    f.exitButton->click();
    processDeletes();
  }
  ReportForm& f = openFromTheMenu("Command13");
  const size_t before = sink_.reports.size();
  // The same form class, opened by the other menu button; its options are those of the transaction
  // reports.
  f.reportOptions[6]->click();
  ASSERT_EQ(sink_.reports.size(), before + 1) << messages().join(u'|').toStdString();
  // The formula is what limits the report to opening entries. The captions checked below would not
  // show that other transactions had slipped in.
  EXPECT_EQ(sink_.requests.back().selectionFormula, QStringLiteral("{Details.Type} = 'Beginning'"));
  const QString text = sink_.text(before);
  for (const char* shown : {"Business Mach & Equip", "Principle Payable - LT", "Checking"})
    EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
}

TEST_F(SampleFarmReportsTest, TheTrialBalanceOfTheSampleYearBalances) {
  ReportForm& f = openFromTheMenu();
  f.reportOptions[15]->click();
  auto* tb = Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  // From the second month on, so that the year-to-date window holds January.
  tb->startDateBox->setText(QStringLiteral("020126"));
  const size_t before = sink_.reports.size();
  tb->generalButton->click();
  tb->detailedButton->click();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  ASSERT_EQ(sink_.reports.size(), before + 2);
  for (size_t i = before; i < sink_.reports.size(); ++i) {
    const QString text = sink_.text(i);
    // Six figures make three windows of two: entries 0 and 1, 2 and 3, 4 and 5. The size is
    // asserted first because the loop indexes all six. Each pair is compared as printed text, so
    // there is no tolerance.
    const QStringList totals = figuresAfter(text, QStringLiteral("Report Totals"));
    ASSERT_EQ(totals.size(), 6) << text.toStdString();
    for (int w = 0; w < 3; ++w) EXPECT_EQ(totals[2 * w], totals[2 * w + 1]) << "window " << w;
    // Two empty columns would balance as well, so the windows that must hold transactions are also
    // checked for a figure above zero.
    EXPECT_GT(amount(totals[2]), 0) << "January";
    EXPECT_GT(amount(totals[4]), 0) << "February to December";
    EXPECT_FALSE(text.contains(QStringLiteral("Out of Balance")));
  }
  // The general trial balance as a PDF file, read back.
  const QString pdf = QString::fromStdString(file("TrialBalance.pdf"));
  // The general button was clicked first, so the report at this index is the general trial balance
  // and the next one the detailed.
  ASSERT_TRUE(qv::print::renderPdf(*sink_.reports[before], pdf));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // The file is read back only where pdftotext is found; elsewhere the check ends with renderPdf
  // reporting success.
  if (!pdftotext.isEmpty()) {
    QProcess process;
    // With -layout the columns of a printed line stay on one line, which figuresAfter needs to
    // find all six figures behind the caption. The lone dash sends the text to standard output.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so the output is not read in that case.
    ASSERT_TRUE(process.waitForFinished());
    const QString printed = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList totals = figuresAfter(printed, QStringLiteral("Report Totals"));
    ASSERT_EQ(totals.size(), 6) << printed.toStdString();
    EXPECT_EQ(totals[4], totals[5]);
    EXPECT_GT(amount(totals[4]), 0);
  }
  tb->doneButton->click();
  processDeletes();
}

// Every report of the report screen, printed on the sample year, reads right on paper: no text
// runs out of its box or over another.
TEST_F(SampleFarmReportsTest, EveryReportPrintsWithoutOverprint) {
  // These templates are needed on top of the ones SetUp copies, since this test prints many more
  // of the options.
  for (const char* t : {"GeneralAccountTotals", "DetailedAccountTotals", "AccountDetails",
                        "Entities", "Groups", "VendorLabels", "GeneralJournal",
                        "TransactionsNoNotes", "TranByAcct", "IncomebyEnterprise"})
    dir_.copyFromProgram(std::string(t) + ".rpt");
  // Checks each report that arrived since the given index, and at least one must have. A failed
  // ASSERT inside a lambda leaves only the lambda, so the test goes on with the next option and
  // one run shows the faults of several reports.
  auto check = [&](size_t from, const char* what) {
    ASSERT_GT(sink_.reports.size(), from) << what << messages().join(u'|').toStdString();
    for (size_t i = from; i < sink_.reports.size(); ++i) {
      const QStringList faults = PrintedLayoutFaults(*sink_.reports[i]);
      EXPECT_TRUE(faults.isEmpty())
          << what << " " << sink_.reports[i]->templateName.toStdString() << "\n"
          << faults.join(u'\n').toStdString();
    }
  };
  {
    ReportForm& f = openFromTheMenu();
    // Options 5, 6, 15 and 16 are left out here. Option 15, for one, opens the trial balance
    // window, where further buttons do the printing.
    for (int option : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18}) {
      const size_t before = sink_.reports.size();
      f.reportOptions[static_cast<size_t>(option)]->click();
      check(before, "financial report");
    }
    f.exitButton->click();
    processDeletes();
  }
  ReportForm& f = openFromTheMenu("Command13");
  size_t before = sink_.reports.size();
  f.reportOptions[6]->click();
  check(before, "opening balances");
  for (QPushButton* button : {f.journalButton, f.listingReportButton}) {
    // The option is chosen anew for each button, and the count is taken after that choice, so only
    // what the button itself prints is checked.
    f.reportOptions[5]->click();
    before = sink_.reports.size();
    button->click();
    check(before, "transaction listing");
  }
  f.reportOptions[16]->click();
  // Counted after the option is chosen, for the same reason as in the loop above.
  before = sink_.reports.size();
  f.byAccountCreateButton->click();
  check(before, "transactions by account");
}

}  // namespace
}  // namespace qv::test
