#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/ReportQueries.h"
#include "reports/TransactionListing.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

using qv::basic::Date;

// A printed amount: "1,234.50" or "(4,500.00)".
double amountOf(QString text) {
  const bool negative = text.startsWith(u'(') || text.startsWith(u'-');
  text.remove(QRegularExpression(QStringLiteral("[(),-]")));
  return negative ? -text.toDouble() : text.toDouble();
}

QStringList amountsOn(const QString& line) {
  QStringList found;
  auto it =
      QRegularExpression(QStringLiteral("\\(?-?[0-9][0-9,]*\\.[0-9]{2}\\)?")).globalMatch(line);
  while (it.hasNext()) found << it.next().captured(0);
  return found;
}

// The transaction reports of Sample Farm as it ships, printed as the report screen prints them.
class SampleReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB");
    books_ = qv::db::Database::open(path_);
    headings_ = ReportHeadingFormulas(begin_, end_, Date{2026, 12, 31, 9, 30, 0});
  }
  QString print(const QString& name, const QString& source, const QString& selection) {
    control_.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/") + name);
    control_.setRecordSource(source);
    control_.setDataFiles(0, QString::fromStdString(path_));
    control_.setFormulas(0, TitleFormula(QStringLiteral("Report for "), QStringLiteral("Sample")));
    control_.setFormulas(1, headings_.periodRange);
    control_.setFormulas(2, headings_.timeStamp);
    control_.setSelectionFormula(selection);
    try {
      control_.PrintReport();
    } catch (const qv::report::ReportError& e) {
      ADD_FAILURE() << name.toStdString() << ": " << e.number() << " " << e.description();
      return {};
    }
    return qv::report::renderText(sink_.lastReport());
  }

  qv::test::TempDir dir_;
  std::string path_;
  std::shared_ptr<qv::db::Database> books_;
  Date begin_{2026, 1, 1}, end_{2026, 12, 31};
  HeadingFormulas headings_;
  qv::report::KeepingReportSink sink_;
  qv::report::ReportControl control_;
};

// The journal prints every posting of every entry on its side: a journal entry's lines (the
// 45.00 of 12/31 through DB/CR) carry their amounts, and the debits equal the credits.
TEST_F(SampleReportsTest, TheJournalPrintsEveryLineAndBalances) {
  books_->execute("UPDATE Details SET UseMe = True");
  CreateJournalLines(*books_);
  const QString text = print(QStringLiteral("GeneralJournal.rpt"), QStringLiteral("JournalLines"),
                             ListingSelectionFormula(begin_, end_));
  const QStringList lines = text.split(u'\n');
  int supplies = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(QStringLiteral("Farm: Supplies Purchased")) &&
        amountsOn(lines[i]) == QStringList{QStringLiteral("45.00")})
      supplies = i;
  ASSERT_GE(supplies, 0) << text.toStdString();
  QStringList totals;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("Totals of the postings shown"))) totals = amountsOn(line);
  ASSERT_EQ(totals.size(), 2) << text.toStdString();
  EXPECT_GT(amountOf(totals[0]), 100000);
  EXPECT_EQ(totals[0], totals[1]) << text.toStdString();
}

// Within each account the postings by account read in date order.
TEST_F(SampleReportsTest, PostingsByAccountReadInDateOrder) {
  ByAccountQueries(*books_, begin_, end_);
  ByAccountPeriodQueries(*books_, begin_, end_, true);
  CreateTranByAcct(*books_, {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                             QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                             QStringLiteral(" "), QStringLiteral(" ")});
  const QString text = print(QStringLiteral("TranByAcct.rpt"), QStringLiteral("TranByAcct"),
                             ByAccountSelectionFormula(begin_, end_));
  // Read from the printed bands: the date and the enterprise / group columns of each detail,
  // each account's heading starting a new run.
  const auto& model = sink_.lastReport();
  const int left = model.marginLeft;
  QString lastKey, lastWhere;
  int rows = 0;
  for (const auto& page : model.pages) {
    for (const auto& band : page.bands) {
      if (band.section == QLatin1String("GroupHeader2")) lastKey.clear();
      if (band.section != QLatin1String("Detail")) continue;
      QString date, where, number;
      for (const auto& item : band.items) {
        if (item.x == left + 240) date = item.text;
        if (item.x == left + 1400) number = item.text;
        if (item.x == left + 8100) where = item.text;
      }
      const QString key =
          date.mid(6, 4) + date.left(5) + QStringLiteral("/") + number.rightJustified(6, u'0');
      if (!lastKey.isEmpty() && where == lastWhere) {
        EXPECT_LE(lastKey, key) << where.toStdString();
      }
      lastKey = key;
      lastWhere = where;
      ++rows;
    }
  }
  EXPECT_GT(rows, 30) << text.toStdString();
}

}  // namespace
}  // namespace qv::reports
