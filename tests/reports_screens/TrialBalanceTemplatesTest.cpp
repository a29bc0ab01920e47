/*
 * Prints the trial-balance and face-sheet templates by clicking through the report screen, then
 * checks the text, page count and layout that reach the print sink. SetUp installs the templates
 * and books one balanced transaction, and each test opens the report screen and picks a report by
 * its option button. The trial balance opens a further screen whose buttons do the printing, while
 * the face sheet prints on the option click itself. Tests therefore note the number of reports in
 * the sink first and look just at what was added.
 */
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "platform/db/Recordset.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "reports/screens/TrialBalance.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/ProgramState.h"
#include "support/qt/PrintedLayout.h"

namespace qv::test {
namespace {

using qv::forms::Screens;
using qv::reports::ReportForm;
using qv::reports::TrialBalance;

// The shipped trial-balance and face-sheet templates printed from the report screen over the
// Sample Farm books, as a user asks for them.
class ShippedTrialBalanceTemplatesTest : public ReportsScreensFixture {
 protected:
  // The base fixture comes first because the later steps use its books, and the templates must be
  // in place before a test prints.
  void SetUp() override {
    ReportsScreensFixture::SetUp();
    qv::reports::registerReportsScreens();
    printerDialog_ = std::make_unique<qv::print::ScopedPrinterDialog>(dialog_);
    for (const char* t : {"TrialBalance3.rpt", "TrialBalance4.rpt", "FaceSheet.rpt"})
      installTemplate(t);
    // Fixes the business year at 2026, so the default period and the printed headings do not
    // depend on the dates in the sample books.
    books->execute("UPDATE DateRanges SET BeginningDate = #2026-01-01#, EndingDate = #2026-12-31#");
    // One transaction, 9101, in two halves: this row debits Cash with 512.25 and the Records row
    // below credits Test Sales with the same amount. The two must stay equal, or the balance
    // checks fail. The doubled apostrophe is the SQL escape for O'Brien.
    books->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
        "Enterprise, [Group], Indicator, DRorCR, Adjustment, Comment) VALUES (9101, 'Receipts', "
        "#2026-02-01#, 'O''Brien Grain', 512.25, 'Cash', 'Cash', ' ', 'Undistributed Cash', 'DB', "
        "'DB', 512.25, ' ')");
    books->execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount, "
        "AccountType, DBorCR, AmountAdjustment, [Date], Comment, ShowMe) VALUES (9101, 1, 'Farm', "
        "'Test Sales', ' ', ' ', 512.25, 'CR', 'CR', 512.25, #2026-02-01#, ' ', True)");
  }
  void TearDown() override {
    // Released before the base fixture is torn down, the reverse of the order in SetUp.
    printerDialog_.reset();
    ReportsScreensFixture::TearDown();
  }
  ReportForm& openReports() {
    qv::shell::state().ReportMode = 0;
    auto& f = Screens::get<ReportForm>();
    f.showForm();
    return f;
  }
  // The figures of the first printed line that begins with the caption.
  static QStringList figuresAfter(const QString& text, const QString& caption) {
    // The caption may be indented, so the line is trimmed for the test but cut at the caption's
    // real position. A line "  Report Totals 5.00 5.00" gives the list 5.00, 5.00.
    for (const QString& line : text.split(u'\n')) {
      if (!line.trimmed().startsWith(caption)) continue;
      return line.mid(line.indexOf(caption) + caption.size())
          .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    // A missing caption gives an empty list, so callers check the size before they index it.
    return {};
  }

  // Takes the text between the first two apostrophes of the slot's formula, so a formula ending in
  // ='512.25' gives 512.25.
  static QString passed(const qv::report::ReportRequest& r, int slot) {
    return r.formulas.at(slot).section(u'\'', 1, 1);
  }

  // Declared before printerDialog_, which is built on it, so that it is destroyed after it.
  qv::print::ScriptedPrinterDialog dialog_;
  std::unique_ptr<qv::print::ScopedPrinterDialog> printerDialog_;
};

TEST_F(ShippedTrialBalanceTemplatesTest, GeneralAndDetailedPrintFromTheScreenAndBalance) {
  ReportForm& f = openReports();
  f.reportOptions[15]->click();
  auto* tb = Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  // Typed as six digits without separators; the heading must show it as 2/1/2026. It is also the
  // date of transaction 9101, which therefore falls on the first day of the period.
  tb->startDateBox->setText(QStringLiteral("020126"));
  const size_t before = sink.reports.size();
  tb->generalButton->click();
  tb->detailedButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(sink.reports.size(), before + 2);
  for (size_t i = before; i < sink.reports.size(); ++i) {
    const QString text = sink.text(i);
    EXPECT_TRUE(text.contains(QStringLiteral("Trial Balance for Sample Farm")));
    EXPECT_TRUE(text.contains(QStringLiteral("2/1/2026 Through 12/31/2026")));
    // Six figures in three pairs, one pair for each window of the report. The two figures of a
    // pair must agree for the books to balance.
    const QStringList totals = figuresAfter(text, QStringLiteral("Report Totals"));
    ASSERT_EQ(totals.size(), 6) << text.toStdString();
    for (int w = 0; w < 3; ++w) EXPECT_EQ(totals[2 * w], totals[2 * w + 1]) << "window " << w;
    EXPECT_EQ(totals[4], totals[5]);
    EXPECT_TRUE(text.contains(QStringLiteral("512.25")));
    EXPECT_FALSE(text.contains(QStringLiteral("Out of Balance")));
  }
  tb->doneButton->click();
  processDeletes();
}

// A period that starts the year: the printed heading of the before-period columns says there
// are none, whole and clear of its neighbours.
TEST_F(ShippedTrialBalanceTemplatesTest, APeriodStartingTheYearHeadsItsEmptyWindow) {
  ReportForm& f = openReports();
  f.reportOptions[15]->click();
  auto* tb = Screens::find<TrialBalance>();
  ASSERT_NE(tb, nullptr);
  // The beginning date written in SetUp, offered by the screen without any typing. The rest of the
  // test depends on this default.
  ASSERT_EQ(tb->startDateBox->text(), QStringLiteral("1/1/2026"));
  const size_t before = sink.reports.size();
  tb->generalButton->click();
  tb->detailedButton->click();
  ASSERT_EQ(sink.reports.size(), before + 2);
  for (size_t i = before; i < sink.reports.size(); ++i) {
    const QString text = sink.text(i);
    EXPECT_TRUE(text.contains(QStringLiteral("None: the period starts 1/1/26")))
        << text.toStdString();
    // The window before the period has no days here, and must not be printed as a range from a
    // date to itself.
    EXPECT_FALSE(text.contains(QStringLiteral("1/1/26 Through 1/1/26")));
    // The faults are joined into one string and compared with an empty one, so that a failure
    // lists them.
    EXPECT_EQ(PrintedLayoutFaults(*sink.reports.at(i)).join(u'\n').toStdString(), "");
  }
  tb->doneButton->click();
  processDeletes();
}

TEST_F(ShippedTrialBalanceTemplatesTest, FaceSheetPrintsTheAmountsTheScreenPasses) {
  ReportForm& f = openReports();
  // Counted before the click, because this option prints at once.
  const size_t before = sink.reports.size();
  f.reportOptions[9]->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(sink.reports.size(), before + 1);
  const auto& request = sink.requests.back();
  const QString text = sink.text(before);
  EXPECT_EQ(sink.reports.back()->pageCount(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("NetWorth Statement for Sample Farm")));
  // The totals as the screen computed them, shown with thousands separators.
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  // Each slot is the formula that carries the figure for the caption beside it. The first pair
  // names its type so that the loop can deduce it for the braced pairs after it.
  for (const auto& [slot, caption] : {std::pair{63, "Total Assets"},
                                      {64, "Total Liabilities"},
                                      {65, "Net Worth"},
                                      {66, "Prior-Year Earnings"}}) {
    const QString shown = us.toString(passed(request, slot).toDouble(), 'f', 2);
    // Caption and figure must stand on one line with just blanks between them, and the figure must
    // end there, so 1,234.50 does not match the start of a longer number. Multiline mode lets the
    // anchors match at each line of the page text, and escaping keeps the decimal point literal.
    EXPECT_NE(
        text.indexOf(QRegularExpression(
            QStringLiteral("(^| )") + QRegularExpression::escape(QLatin1String(caption)) +
                QStringLiteral(" +") + QRegularExpression::escape(shown) + QStringLiteral("( |$)"),
            QRegularExpression::MultilineOption)),
        -1)
        << caption << " " << shown.toStdString() << "\n"
        << text.toStdString();
  }
  EXPECT_NE(passed(request, 3), QStringLiteral("0.00")) << "Sample Farm holds cash";
}

}  // namespace
}  // namespace qv::test
