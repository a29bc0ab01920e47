#include <gtest/gtest.h>

#include "StatementBooks.h"
#include "reports/ReportPeriod.h"

namespace qv::reports::test {
namespace {

using qv::basic::Date;

class ReportPeriodTest : public StatementBooks {};

// The books come with the template's period; a save writes the period and the tax year, and an
// end before the begin becomes the begin.
TEST_F(ReportPeriodTest, TheTemplatePeriodAndASavedOne) {
  EXPECT_TRUE(IsTemplatePeriod(ReadReportPeriod(books())));
  const ReportPeriod saved = SaveReportPeriod(
      books(), {day(2026, 7, 1), day(2026, 3, 31), QStringLiteral("2026")}, day(2026, 12, 15));
  EXPECT_EQ(saved.end, day(2026, 7, 1));
  const ReportPeriod read = ReadReportPeriod(books());
  EXPECT_EQ(read.begin, day(2026, 7, 1));
  EXPECT_EQ(read.end, day(2026, 7, 1));
  EXPECT_EQ(read.taxYear, QStringLiteral("2026"));
  EXPECT_FALSE(IsTemplatePeriod(read));
}

// A first period takes the business year; its tax year is the year the business year begins
// in when the tables have it, else the latest they have.
TEST_F(ReportPeriodTest, AFirstPeriodIsTheBusinessYear) {
  const QStringList years = {QStringLiteral("2025"), QStringLiteral("2024")};
  const ReportPeriod held = BusinessYearPeriod(day(2025, 4, 1), day(2026, 3, 31), years);
  EXPECT_EQ(held.begin, day(2025, 4, 1));
  EXPECT_EQ(held.end, day(2026, 3, 31));
  EXPECT_EQ(held.taxYear, QStringLiteral("2025"));
  EXPECT_EQ(BusinessYearPeriod(day(2027, 1, 1), day(2027, 12, 31), years).taxYear,
            QStringLiteral("2025"));
  EXPECT_EQ(BusinessYearPeriod(day(2027, 1, 1), day(2026, 1, 1), {}).end, day(2027, 1, 1));
}

TEST_F(ReportPeriodTest, DateBoxTexts) {
  EXPECT_EQ(ReadDateText(QStringLiteral(" 3/15/2026 ")), day(2026, 3, 15));
  EXPECT_FALSE(ReadDateText(QStringLiteral("")).has_value());
  EXPECT_FALSE(ReadDateText(QStringLiteral("13/45/2026")).has_value());
  EXPECT_EQ(ShortDateText(day(1925, 1, 5)), QStringLiteral("1/5/1925"));
}

}  // namespace
}  // namespace qv::reports::test
