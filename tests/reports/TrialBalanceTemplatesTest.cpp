/*
 * Prints the report templates and checks the rendered text. Each fixture sets template, formulas,
 * data file and record source on its ReportControl, prints, and reads the last report from its
 * KeepingReportSink. The trial balance fixture first posts transactions and runs RunTrialBalance,
 * so its templates read finished figures from the settings database; the face sheet fixture passes
 * its amounts in as formulas. Most figures are checked by a line's leading words or by caption, so
 * column spacing does not matter.
 */
#include <QRegularExpression>
#include <QStringList>

#include "StatementBooks.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/FaceSheet.h"
#include "reports/TaxYearTables.h"
#include "reports/TrialBalanceRun.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

// QV_PROGRAM_DIR has to be a string literal, because it is joined to the slash at compile time.
QString programFile(const char* name) {
  return QStringLiteral(QV_PROGRAM_DIR "/") + QLatin1String(name);
}

// The printed lines whose words begin with the given words, each split into its words.
std::vector<QStringList> linesStarting(const QString& text, const QStringList& words) {
  std::vector<QStringList> found;
  for (const QString& line : text.split(u'\n')) {
    const QStringList w =
        line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Whole words are compared, so "Total Farm" does not find a line starting "Total Farmland".
    // Lines with fewer words than asked for are skipped.
    if (w.size() >= words.size() && w.mid(0, static_cast<int>(words.size())) == words)
      found.push_back(w);
  }
  return found;
}

// Lets an expected line be written as plain text. An account name of two words yields two entries,
// just as it does in linesStarting.
QStringList words(const char* text) {
  return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// The trial balance printed as the trial-balance screen prints it: the run over the books,
// the six formulas, TrialBalData of the settings database.
class TrialBalanceTemplatesTest : public StatementBooks {
 protected:
  // Every window gets postings: 1,000 before the year, 100 + 50 before the period, 700 and 25.50
  // within it. The 9 of April 1 falls outside and must not show up in any total.
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2024, 11, 5), 1000);   // before the year
    purchase(2, day(2025, 1, 1), 100);    // year start
    purchase(3, day(2025, 2, 28), 50);    // before the period
    receipt(4, day(2025, 3, 1), 700);     // period
    purchase(5, day(2025, 3, 31), 25.5);  // period
    purchase(6, day(2025, 4, 1), 9);      // after
    CopyTaxYear(books(), defaults(), "1999");
    // Only the month and day of the 2023 business year matter here: for a report from 3/1/25 the
    // year starts on 1/1/25, and the first window ends on 12/31/24.
    dates_ = ComputeTrialBalanceDates(day(2023, 1, 1), day(2025, 3, 1), day(2025, 3, 31));
    RunTrialBalance(books(), settings(), dates_);
  }
  // Sets everything the report needs on each call, so one test can print both templates in turn.
  // The sink's last report is then that of the latest call.
  QString print(const char* templateName) {
    control_.setReportFileName(programFile(templateName));
    for (const auto& [slot, text] :
         TrialBalanceFormulas(QStringLiteral("O'Neil Farm"), dates_, QStringLiteral("3/1/25"),
                              QStringLiteral("3/31/25"), qv::basic::Date{2025, 4, 2, 13, 5, 0}))
      control_.setFormulas(slot, text);
    control_.setDataFiles(0, QString::fromStdString(settings().path()));
    control_.setRecordSource(QStringLiteral("TrialBalData"));
    control_.PrintReport();
    return qv::report::renderText(sink_.lastReport());
  }

  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
  TrialBalanceDates dates_;
};

TEST_F(TrialBalanceTemplatesTest, BothKindsPrintHeadingsAndBalancedTotals) {
  for (const char* name : {"TrialBalance4.rpt", "TrialBalance3.rpt"}) {
    SCOPED_TRACE(name);
    const QString text = print(name);
    EXPECT_TRUE(text.contains(QStringLiteral("Trial Balance for O'Neil Farm")));
    // Compared as printed, not word by word, so the two blanks after each weekday count.
    EXPECT_TRUE(text.contains(QStringLiteral("Saturday,  Mar. 1, 2025 To Monday,  Mar. 31, 2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Created on Wednesday,  Apr. 2, 2025 At 01:05 PM")));
    EXPECT_TRUE(text.contains(QStringLiteral("Through 12/31/24")));
    EXPECT_TRUE(text.contains(QStringLiteral("1/1/25 Through 2/28/25")));
    EXPECT_TRUE(text.contains(QStringLiteral("3/1/25 Through 3/31/25")));
    // Each window's debits equal its credits; the posting after the period is left out.
    const auto totals = linesStarting(text, words("Report Totals"));
    ASSERT_EQ(totals.size(), 1u) << text.toStdString();
    // Debits and credits window by window: 1,000; 100 + 50 = 150; 700 + 25.50 = 725.50.
    EXPECT_EQ(totals[0], words("Report Totals 1,000.00 1,000.00 150.00 150.00 725.50 725.50"));
    EXPECT_FALSE(text.contains(QStringLiteral("Out of Balance")));
    // Both templates total the entities Cash and Farm. The detailed one adds a subtotal for the
    // account Cash, which has two keys, and so reaches three.
    EXPECT_EQ(linesStarting(text, words("Total Cash")).size() +
                  linesStarting(text, words("Total Farm")).size(),
              std::string(name) == "TrialBalance4.rpt" ? 2u : 3u);
    // Farm is the other side of the cash postings: sales credited with 1,000 and 700, feed debited
    // with 150 and 25.50.
    EXPECT_EQ(linesStarting(text, words("Total Farm")).back(),
              words("Total Farm 0.00 1,000.00 150.00 0.00 25.50 700.00"));
    EXPECT_TRUE(text.contains(QStringLiteral("Income")));
    EXPECT_TRUE(text.contains(QStringLiteral("Expenses")));
    EXPECT_EQ(sink_.lastReport().pageCount(), 1);
  }
}

TEST_F(TrialBalanceTemplatesTest, GeneralFoldsTheKeysOfAnAccountIntoOneLine) {
  const QString text = print("TrialBalance4.rpt");
  // Cash holds Undistributed Cash and Checking: one line, debits and credits of both.
  const auto cash = linesStarting(text, words("Cash 1,000.00"));
  ASSERT_EQ(cash.size(), 1u) << text.toStdString();
  // Debits, credits and balance for each window: 1,000 - 0 = 1,000, then 0 - 150 = -150, then 700
  // - 25.50 = 674.50.
  EXPECT_EQ(cash[0], words("Cash 1,000.00 0.00 1,000.00 0.00 150.00 -150.00 700.00 25.50 674.50"));
  EXPECT_EQ(linesStarting(text, words("Feed Purchased"))[0],
            words("Feed Purchased 0.00 0.00 0.00 150.00 0.00 150.00 25.50 0.00 25.50"));
  EXPECT_FALSE(text.contains(QStringLiteral("Checking")));
}

TEST_F(TrialBalanceTemplatesTest, DetailedPrintsEveryKeyAndTotalsAnAccountOfSeveral) {
  const QString text = print("TrialBalance3.rpt");
  // Purchases are paid from Checking and receipts go to Undistributed Cash, so each key shows one
  // side only.
  EXPECT_EQ(linesStarting(text, words("Cash Checking"))[0],
            words("Cash Checking 0.00 0.00 0.00 0.00 150.00 -150.00 0.00 25.50 -25.50"));
  EXPECT_EQ(linesStarting(text, words("Cash Undistributed Cash"))[0],
            words("Cash Undistributed Cash 1,000.00 0.00 1,000.00 0.00 0.00 0.00 700.00 0.00 "
                  "700.00"));
  // The total of the entity Cash starts with the same words but carries six figures instead of
  // nine. The account's subtotal is printed before it, so the first match is the one wanted.
  EXPECT_EQ(linesStarting(text, words("Total Cash 1,000.00"))[0],
            words("Total Cash 1,000.00 0.00 1,000.00 0.00 150.00 -150.00 700.00 25.50 674.50"));
  // One key only: no subtotal of its own.
  EXPECT_TRUE(linesStarting(text, words("Total Feed Purchased")).empty());
  // Printing again replaces the sink's last report, but text is already a string of its own. The
  // detailed report is longer because it does not fold keys.
  EXPECT_GT(text.count(u'\n'), print("TrialBalance4.rpt").count(u'\n'));
}

TEST_F(TrialBalanceTemplatesTest, BooksOutOfBalanceAreFlagged) {
  // Goes straight into the work table after the run, as a debit without a credit. The third window
  // then has 735.50 against 725.50, a difference of 10.00.
  settings().execute(
      "INSERT INTO PreTrialBal (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], Type, "
      "Indicator, Class, TaxSchedule, TaxLine, DB2) VALUES (1, 5, 'Farm', 'Feed Purchased', ' ', "
      "' ', 'Expense', 'DB', 'Taxable', '   F', ' ', 10)");
  for (const char* name : {"TrialBalance4.rpt", "TrialBalance3.rpt"}) {
    const QString text = print(name);
    const auto flag = linesStarting(text, words("Out of Balance"));
    ASSERT_EQ(flag.size(), 1u) << name;
    EXPECT_EQ(flag[0].back(), QStringLiteral("10.00")) << name;
  }
}

TEST_F(TrialBalanceTemplatesTest, NoRowsPrintsZeroTotals) {
  // Emptied after SetUp's run, so the template has no rows at all; the totals line must still
  // appear, with zeros instead of blanks.
  settings().execute("Delete * from PreTrialBal");
  const QString text = print("TrialBalance4.rpt");
  EXPECT_EQ(linesStarting(text, words("Report Totals"))[0],
            words("Report Totals 0.00 0.00 0.00 0.00 0.00 0.00"));
}

// The face sheet printed as the report screen prints it: the books' NetFace1 as record source,
// the headings and the 64 amount formulas.
class FaceSheetTemplateTest : public StatementBooks {
 protected:
  // Each row pairs a tax line, four characters wide with its leading blank, with an amount. Lines
  // not given are printed as 0.00.
  QString print(const std::vector<std::pair<QString, double>>& rows, bool market = false) {
    control_.setReportFileName(programFile("FaceSheet.rpt"));
    // A quote inside the formula's quoted text is doubled; the report prints it as one.
    control_.setFormulas(0, QStringLiteral("Title= 'NetWorth Statement for O''Neil Farm'"));
    control_.setFormulas(1, QStringLiteral("DateRange= 'Monday,  Mar. 31, 2025'"));
    control_.setFormulas(
        2, QStringLiteral("TimeStamp= 'Created on Wednesday,  Apr. 2, 2025 At 01:05 PM'"));
    std::vector<std::pair<QString, qv::basic::Money>> figures;
    for (const auto& [line, amount] : rows)
      figures.emplace_back(line, qv::basic::Money::ofDouble(amount));
    for (const auto& [slot, text] : FaceSheetFormulas(figures)) control_.setFormulas(slot, text);
    // Written on both paths, so a second print with the same control does not depend on what the
    // first one left in this slot.
    control_.setFormulas(67, market ? QStringLiteral("PPriorYr= '0.00'") : QString());
    control_.setDataFiles(0, QString::fromStdString(books().path()));
    control_.setRecordSource(QStringLiteral("NetFace1"));
    control_.PrintReport();
    return qv::report::renderText(sink_.lastReport());
  }
  // The amount printed beside a caption, in either column: the caption stands at the start of
  // a line or after the left column's amount.
  static QString amountOf(const QString& text, const char* caption) {
    // The multiline option lets ^ and $ match at every line, and escaping makes the caption count
    // literally.
    const QRegularExpression re(QStringLiteral("(?:^|\\.\\d\\d) *") +
                                    QRegularExpression::escape(QString::fromUtf8(caption)) +
                                    QStringLiteral(" +(-?[0-9,]+\\.[0-9][0-9])(?: |$)"),
                                QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();) found << it.next().captured(1);
    EXPECT_EQ(found.size(), 1) << caption;
    // Without a match this is an empty string, so the caller's comparison fails too instead of
    // reading past the list.
    return found.value(0);
  }

  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
};

TEST_F(FaceSheetTemplateTest, LinesGroupTotalsAndNetWorthOnOnePage) {
  const QString text = print({{QStringLiteral(" 601"), 1000},
                              {QStringLiteral(" 735"), 1234.5},
                              {QStringLiteral(" 801"), 400},
                              {QStringLiteral(" 805"), -25},
                              {QStringLiteral(" 869"), 2000},
                              {QStringLiteral(" 940"), 500}});
  EXPECT_EQ(sink_.lastReport().pageCount(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("NetWorth Statement for O'Neil Farm")));
  EXPECT_TRUE(text.contains(QStringLiteral("Monday,  Mar. 31, 2025")));
  EXPECT_TRUE(text.contains(QStringLiteral("Created on Wednesday,  Apr. 2, 2025 At 01:05 PM")));
  struct Case {
    const char* caption;
    const char* amount;
  };
  // The totals follow from the six amounts: assets 1,000 + 1,234.50 = 2,234.50; liabilities 400 -
  // 25 + 2,000 = 2,375; net worth 2,234.50 - 2,375 = -140.50. Prior-Year Earnings is what the
  // equities of 500 leave of that: -140.50 - 500 = -640.50.
  for (const Case& c :
       {Case{"Cash", "1,000.00"}, Case{"Machinery and Equipment", "1,234.50"},
        Case{"Accounts Payable", "400.00"}, Case{"Charge Cards", "-25.00"},
        Case{"Mortgages", "2,000.00"}, Case{"Retained Earnings", "500.00"}, Case{"Stocks", "0.00"},
        Case{"Total Current Assets", "1,000.00"}, Case{"Total Non-Current Assets", "1,234.50"},
        Case{"Total Assets", "2,234.50"}, Case{"Total Current Liabilities", "375.00"},
        Case{"Total Non-Current Liabilities", "2,000.00"}, Case{"Total Liabilities", "2,375.00"},
        Case{"Total Equities", "500.00"}, Case{"Prior-Year Earnings", "-640.50"},
        Case{"Net Worth", "-140.50"}})
    EXPECT_EQ(amountOf(text, c.caption), QString::fromLatin1(c.amount)) << c.caption;
  // Every one of the 55 lines has its caption and amount.
  const QRegularExpression amount(QStringLiteral("(?:^| )-?[0-9][0-9,]*\\.[0-9][0-9](?= |$)"),
                                  QRegularExpression::MultilineOption);
  // The pattern only looks ahead at the blank after an amount, so that blank can still open the
  // next match and neighbouring amounts are both counted.
  long amounts = 0;
  for (auto it = amount.globalMatch(text); it.hasNext(); it.next()) ++amounts;
  // 55 lines and 9 further figures make 64, the number of amount formulas.
  EXPECT_EQ(amounts, 55 + 9) << text.toStdString();
}

TEST_F(FaceSheetTemplateTest, EmptyBooksAndTheMarketValueCallerPrintZeros) {
  // With no figures, both callers must give the same zeros on a single page, whether PPriorYr is
  // set or left empty.
  for (bool market : {false, true}) {
    const QString text = print({}, market);
    EXPECT_EQ(amountOf(text, "Total Assets"), QStringLiteral("0.00"));
    EXPECT_EQ(amountOf(text, "Net Worth"), QStringLiteral("0.00"));
    EXPECT_EQ(sink_.lastReport().pageCount(), 1);
  }
}

}  // namespace
}  // namespace qv::reports::test
