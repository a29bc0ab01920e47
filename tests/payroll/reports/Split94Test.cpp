// The 941/943 split: one row per classified pay line, then each check's amounts divided
// between the two forms so that the shares add up to the check to the cent.

#include "payroll/reports/Split94.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "payroll/Figures.h"
#include "payroll/reports/Report941Fixture.h"
#include "payroll/reports/Split94Final.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using qv::payroll::FillSplit94;
using qv::payroll::FillSplit94Final;
using qv::payroll::RenewSplit94;
using qv::payroll::RenewSplit94Final;
using qv::payroll::SplitCheckAmount;
using namespace qv::test::figures;
using qv::basic::Money;

// Checks how a paycheck is divided between forms 941 and 943, first as plain arithmetic through
// SplitCheckAmount and then through the database tables. The fixture registers four labor codes,
// one for each combination of the two class flags, and renews both tables before a database test
// begins. Such a test adds checks, runs the fill by line and then the split by check, and reads
// the results from Split94, Split94Final or the month and quarter queries. Others make a fill fail
// or run the renewals under a fault loop, to show that the tables change together or not at all.
class Split94Test : public qv::test::Report941Fixture {
 protected:
  void SetUp() override {
    Report941Fixture::SetUp();
    // The two flags put a code on 941 and on 943, in that order. A line on Office fills the 941
    // columns, one on Milking the 943 columns, one on Both fills each, and one on Core gives no
    // row.
    addLaborCode("Office", true, false);
    addLaborCode("Milking", false, true);
    addLaborCode("Both", true, true);
    addLaborCode("Core", false, false);
    RenewSplit94(*payroll);
    RenewSplit94Final(*payroll);
  }
  // The second call takes no year: it works from the rows the first one left, so the order
  // matters. FillSplit94 already fills Split94Final by itself, so the second call must replace its
  // rows and not add to them.
  void split(int year) {
    FillSplit94(*payroll, year);
    FillSplit94Final(*payroll);
  }
  // Reads one field of the first row that meets the condition. The default condition takes the
  // whole table, which suits tests whose year holds a single check. An empty result fails the
  // expectation and returns -1, because the fatal assertions of GoogleTest can't be used in a
  // function that returns a value.
  double final(const char* field, const char* where = "1 = 1") {
    auto rs = payroll->openRecordset(std::string("Select * from Split94Final Where ") + where);
    EXPECT_FALSE(rs->EOF());
    return rs->EOF() ? -1 : rs->field(field).toDouble();
  }
};

// One division worked by hand: part / base is the ratio that belongs to 941, and the two shares
// must add up to amount.
struct ShareCase {
  Money amount, part, base;
  Money share941, share943;
};

// A share is the amount times part / base rounded once, half away from zero, to the cent (the
// figures worked by hand); the 943 share is the rest of the amount.
TEST(SplitCheckAmount, SharesAddUpToTheAmountToTheCent) {
  const ShareCase cases[] = {
      // 10.00 x 333.50 / 1,000.00 = 3.335: 3.34; the rest is 6.66, not 6.67.
      {10.00_m, 333.50_m, 1000.00_m, 3.34_m, 6.66_m},
      {-10.00_m, 333.50_m, 1000.00_m, -3.34_m, -6.66_m},
      {10.00_m, 1000.00_m, 1000.00_m, 10.00_m, 0.00_m},  // all of one class
      {10.00_m, 0.00_m, 1000.00_m, 0.00_m, 10.00_m},
      {0.01_m, 1_m, 3_m, 0.00_m, 0.01_m},
      {100.00_m, 1_m, 3_m, 33.33_m, 66.67_m},
      {-25.00_m, 1_m, 2_m, -12.50_m, -12.50_m},
      // 0.07 / 2 = 0.035: 0.04 and 0.03, half a cent up on the decimal value.
      {0.07_m, 1_m, 2_m, 0.04_m, 0.03_m},
      {-0.07_m, 1_m, 2_m, -0.04_m, -0.03_m},
      // 2,469,135,780,246.91 / 2 = 1,234,567,890,123.455: sixteen digits, where the general
      // text form of a double has only fifteen.
      {2469135780246.91_m, 1_m, 2_m, 1234567890123.46_m, 1234567890123.45_m},
      // 541.67 x 206.50 / 560.00 = 199.7408...: 199.74.
      {541.67_m, 206.50_m, 560.00_m, 199.74_m, 341.93_m},
  };
  for (const auto& c : cases) {
    // The cases share the same expectations, so the trace is what tells which amount and ratio
    // failed.
    SCOPED_TRACE(c.amount.toString() + " " + c.part.toString() + "/" + c.base.toString());
    const auto s = SplitCheckAmount(c.amount, {{c.part, c.base}});
    EXPECT_EQ(s.share941, c.share941);
    EXPECT_EQ(s.share943, c.share943);
    // The sum is compared with the amount itself and not with the expected shares, so a row of the
    // table that is a cent out, such as 3.34 and 6.67 for 10.00, can't pass.
    EXPECT_EQ(s.share941 + s.share943, c.amount);
  }
}

// The ratios are tried in order and one with a zero base is passed over: 5 / 0 is skipped, then 1
// / 4 of 12.00 gives 3.00 and leaves 9.00. With a zero base in both ratios the whole 12.00 goes to
// 941, so the shares still add up.
TEST(SplitCheckAmount, WithoutARatioTheNextOneDecidesAndNoneLeavesItOn941) {
  auto s = SplitCheckAmount(12.00_m, {{5_m, 0_m}, {1_m, 4_m}});
  EXPECT_EQ(s.share941, 3.00_m);
  EXPECT_EQ(s.share943, 9.00_m);
  s = SplitCheckAmount(12.00_m, {{5_m, 0_m}, {0_m, 0_m}});
  EXPECT_EQ(s.share941, 12.00_m);
  EXPECT_EQ(s.share943, 0.00_m);
}

TEST_F(Split94Test, OneRowPerClassifiedLineWithTheChecksPeriodAndTotals) {
  // The leading flag of a line marks pay other than regular, so the 20 on Office lands in
  // Amount941Other. Core belongs to neither form, so these four lines make three rows.
  Check c{
      7,
      1,
      "2019-05-15",
      2019,
      {{false, "Office", 100}, {false, "Milking", 50}, {true, "Office", 20}, {false, "Core", 9}}};
  // The taxable totals are those of the whole check, 100 + 50 + 20 + 9, with the Core line that
  // gets no row included.
  c.federalTaxable = c.stateTaxable = c.ficaTaxable = 179;
  c.fedTax = 17.9;
  addCheck(c);
  FillSplit94(*payroll, 2019);
  auto rs = payroll->openRecordset(
      "Select * from Split94 Order By Amount941Other, Amount943Regular, Amount941Regular");
  ASSERT_EQ(rs->RecordCount(), 3);
  struct Row {
    double r941, r943, o941, total;
  };
  // In the order of the query: the two rows without other pay come first, Office with no 943
  // amount before Milking with 50, and the row of other pay comes last.
  const Row rows[] = {{100, 0, 0, 100}, {0, 50, 0, 50}, {0, 0, 20, 20}};
  std::vector<Row> seen;
  for (; !rs->EOF(); rs->MoveNext()) {
    seen.push_back({rs->field("Amount941Regular").toDouble(),
                    rs->field("Amount943Regular").toDouble(),
                    rs->field("Amount941Other").toDouble(), rs->field("TSTotal").toDouble()});
    EXPECT_EQ(rs->field("TheDay").toInt(), 15);
    EXPECT_EQ(rs->field("TheMonth").toInt(), 5);
    EXPECT_EQ(rs->field("TheQuarter").toInt(), 2);
    // OrdinalMonth is the month's place within its quarter: May is the second month of April to
    // June.
    EXPECT_EQ(rs->field("OrdinalMonth").toInt(), 2);
    EXPECT_EQ(rs->field("TheYear").toInt(), 2019);
    // The check's whole tax stands on each of its rows. Adding the column up over Split94 would
    // count it three times, 53.70 instead of 17.90.
    EXPECT_DOUBLE_EQ(rs->field("FedTax").toDouble(), 17.9);
  }
  // Stops the test here if a row is missing, since the loop below indexes seen by the positions of
  // rows.
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(seen[i].r941, rows[i].r941);
    EXPECT_DOUBLE_EQ(seen[i].r943, rows[i].r943);
    EXPECT_DOUBLE_EQ(seen[i].o941, rows[i].o941);
    EXPECT_DOUBLE_EQ(seen[i].total, rows[i].total);
  }
}

// The year change runs the split by line alone: the split per check and its queries come with
// it, in the same transaction, so a failure leaves the last year's tables as they were.
TEST_F(Split94Test, AYearsFillMakesBothTablesOrLeavesTheLastYearsWhole) {
  Check c{1, 1, "2019-03-01", 2019, {{false, "Office", 60}, {false, "Milking", 40}}};
  c.fedTax = 10;
  addCheck(c);
  // The 2018 check gives the failing fill below a row of its own to write, which would show up as
  // TheYear 2018 if it stayed.
  Check d{2, 1, "2018-03-01", 2018, {{false, "Office", 100}}};
  d.fedTax = 5;
  addCheck(d);
  FillSplit94(*payroll, 2019);
  // Only FillSplit94 has run, so these figures show that it makes the split by check too: 60 of
  // 100 is 941 pay, which gives 6.00 of the 10.00.
  EXPECT_DOUBLE_EQ(final("FedTax941"), 6.00);
  EXPECT_DOUBLE_EQ(final("FedTax943"), 4.00);
  auto quarter = payroll->openRecordset("Select * from [941SByQuarter]");
  ASSERT_FALSE(quarter->EOF());
  EXPECT_DOUBLE_EQ(quarter->field("941FedTax").toDouble(), 6.00);

  // Freed pages of the split's tables go unzeroed; the connection's own setting comes back.
  const auto secureDelete = [this] {
    // The statement stays null if it can't be prepared. The step then returns no row, the result
    // is -1, and finalizing a null statement does nothing.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(payroll->handle(), "PRAGMA secure_delete", -1, &s, nullptr);
    const int setting = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return setting;
  };
  // Taken before the work so that the test assumes no particular setting. It is compared after a
  // renewal, after a fill that succeeds and after one that throws.
  const int setting = secureDelete();
  qv::payroll::RenewSplitWorkTables(*payroll);
  EXPECT_EQ(secureDelete(), setting);
  FillSplit94(*payroll, 2019);
  EXPECT_EQ(secureDelete(), setting);

  payroll->execute("Drop Table Split94Final");
  EXPECT_ANY_THROW(FillSplit94(*payroll, 2018));
  EXPECT_EQ(secureDelete(), setting);
  auto rs = payroll->openRecordset("Select * from Split94");
  // The two rows are the Office and Milking lines of 2019. A fill that had gone through for 2018
  // would leave one.
  EXPECT_EQ(rs->RecordCount(), 2);
  for (; !rs->EOF(); rs->MoveNext()) EXPECT_EQ(rs->field("TheYear").toInt(), 2019);
}

TEST_F(Split94Test, PeriodFieldsAndFlagsOfALine) {
  // The last three flags of a line say whether its pay counts toward federal, state and FICA
  // wages, in that order. This line counts toward FICA alone, the one below toward federal alone.
  Check c{1, 1, "2019-12-31", 2019, {{false, "Office", 80, false, false, true}}};
  addCheck(c);
  Check both{2, 1, "2019-01-31", 2019, {{false, "Both", 40, true, false, false}}};
  addCheck(both);
  FillSplit94(*payroll, 2019);
  auto rs = payroll->openRecordset("Select * from Split94 Where Sequence = 1");
  EXPECT_EQ(rs->field("TheDay").toInt(), 31);
  EXPECT_EQ(rs->field("TheQuarter").toInt(), 4);
  EXPECT_EQ(rs->field("OrdinalMonth").toInt(), 3);
  EXPECT_DOUBLE_EQ(rs->field("TS941").toDouble(), 80);
  EXPECT_DOUBLE_EQ(rs->field("Fed941").toDouble(), 0);
  EXPECT_DOUBLE_EQ(rs->field("State941").toDouble(), 0);
  EXPECT_DOUBLE_EQ(rs->field("FICA941").toDouble(), 80);
  // Medicare and EIC wages follow the FICA flag: both are 80 here although the line is left out of
  // federal and state wages.
  EXPECT_DOUBLE_EQ(rs->field("Medicare941").toDouble(), 80);
  EXPECT_DOUBLE_EQ(rs->field("EIC941").toDouble(), 80);
  rs = payroll->openRecordset("Select * from Split94 Where Sequence = 2");
  // A code of both classes puts the full 40 in the columns of each form, but the total counts the
  // line once, 40 and not 80.
  EXPECT_DOUBLE_EQ(rs->field("TS941").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("TS943").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("TSTotal").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("Fed941").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("Fed943").toDouble(), 40);
  EXPECT_DOUBLE_EQ(rs->field("FICA943").toDouble(), 0);
}

TEST_F(Split94Test, AnotherYearLeavesNoRowOfThePrevious) {
  addCheck({1, 1, "2018-03-01", 2018, {{false, "Office", 10}}});
  addCheck({2, 1, "2019-03-01", 2019, {{false, "Office", 20}}});
  split(2018);
  EXPECT_EQ(payroll->openRecordset("Split94")->RecordCount(), 1);
  split(2019);
  auto rs = payroll->openRecordset("Split94");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(rs->field("TSTotal").toDouble(), 20);
  EXPECT_EQ(payroll->openRecordset("Split94Final")->RecordCount(), 1);
  // A year without lines: both tables empty, the queries still there.
  split(2030);
  EXPECT_EQ(payroll->openRecordset("Split94Final")->RecordCount(), 0);
  EXPECT_TRUE(payroll->hasQuery("Group1Split94"));
  EXPECT_EQ(payroll->openRecordset("943SByQuarter")->RecordCount(), 0);
}

TEST_F(Split94Test, WithholdingsSplitByWagesAndAddUpToTheCheck) {
  // 333.50 of 1,000.00 is 941 wages: the federal tax of 10.00 gives 3.34 and 6.66.
  Check c{1, 1, "2019-02-01", 2019, {{false, "Office", 333.50}, {false, "Milking", 666.50}}};
  c.federalTaxable = c.stateTaxable = c.ficaTaxable = 1000;
  c.fedTax = 10.00;
  c.fica = 62.00;
  c.medicare = 14.50;
  addCheck(c);
  split(2019);
  EXPECT_DOUBLE_EQ(final("FedTax941"), 3.34);
  EXPECT_DOUBLE_EQ(final("FedTax943"), 6.66);
  // The ratio 0.3335 makes 20.677 of the 62.00 and 4.83575 of the 14.50. Neither is a whole cent,
  // so the sums show that rounding neither loses nor adds one.
  EXPECT_DOUBLE_EQ(final("FICATax941") + final("FICATax943"), 62.00);
  EXPECT_DOUBLE_EQ(final("MedicareTax941") + final("MedicareTax943"), 14.50);
  EXPECT_DOUBLE_EQ(final("TSTotal"), 1000);
}

TEST_F(Split94Test, TaxableWagesStayWithTheClassThatEarnedThem) {
  // FICA taxable 600.00, all from the 941 line; the 943 line does not count into FICA.
  Check c{1,
          1,
          "2019-02-01",
          2019,
          {{false, "Office", 600}, {false, "Milking", 400, true, true, false}}};
  c.federalTaxable = 900;  // a pre-tax deduction of 100 spread over both classes
  c.stateTaxable = 1000;
  c.ficaTaxable = 600;
  addCheck(c);
  split(2019);
  EXPECT_DOUBLE_EQ(final("FICA941"), 600.00);
  EXPECT_DOUBLE_EQ(final("FICA943"), 0.00);
  // The test sets no taxable figure for Medicare; its wages follow those of FICA.
  EXPECT_DOUBLE_EQ(final("Medicare941"), 600.00);
  // Both lines count toward federal wages, so the base is 1,000: 900 x 600 / 1,000 = 540, and the
  // rest is 360. For FICA the base is the Office line alone, which keeps all 600 on 941.
  EXPECT_DOUBLE_EQ(final("Fed941"), 540.00);
  EXPECT_DOUBLE_EQ(final("Fed943"), 360.00);
  EXPECT_DOUBLE_EQ(final("State941"), 600.00);
  EXPECT_DOUBLE_EQ(final("State943"), 400.00);
}

TEST_F(Split94Test, ACheckWhoseLinesSumToZeroIsSplitByItsLines) {
  // The wages cancel out to 0, so their total can't serve as a base. The tax of 5.00 must still
  // land somewhere, and it goes to 941, the class of the only lines that aren't zero.
  Check c{1,
          1,
          "2019-02-01",
          2019,
          {{false, "Office", 100}, {true, "Office", -100}, {false, "Milking", 0}}};
  c.fedTax = 5.00;
  addCheck(c);
  split(2019);
  EXPECT_DOUBLE_EQ(final("TSTotal"), 0);
  EXPECT_DOUBLE_EQ(final("FedTax941"), 5.00);
  EXPECT_DOUBLE_EQ(final("FedTax943"), 0.00);
  EXPECT_DOUBLE_EQ(final("Fed941") + final("Fed943"), 0.00);
}

TEST_F(Split94Test, MonthAndQuarterQueriesTotalTheShares) {
  Check a{1, 1, "2019-01-10", 2019, {{false, "Office", 300}, {false, "Milking", 100}}};
  a.federalTaxable = a.stateTaxable = a.ficaTaxable = 400;
  a.fedTax = 40;
  addCheck(a);
  Check b{2, 2, "2019-02-10", 2019, {{false, "Milking", 200}}};
  b.federalTaxable = b.stateTaxable = b.ficaTaxable = 200;
  b.fedTax = 20;
  b.stateTax = 6;
  addCheck(b);
  Check d{3, 2, "2019-07-10", 2019, {{false, "Office", 50}}};
  d.federalTaxable = d.stateTaxable = d.ficaTaxable = 50;
  d.fedTax = 5;
  addCheck(d);
  split(2019);
  auto q941 = payroll->openRecordset("Select * from 941SByQuarter Order By TheQuarter");
  // January and February share the first quarter and July is in the third, so three checks make
  // two rows. The first row holds 300 / 400 of January's 40.00 tax, which is 30.00; the February
  // check is all 943 pay and adds nothing to it.
  ASSERT_EQ(q941->RecordCount(), 2);
  EXPECT_DOUBLE_EQ(q941->field("941TS").toDouble(), 300);
  EXPECT_DOUBLE_EQ(q941->field("941FedTax").toDouble(), 30);
  EXPECT_DOUBLE_EQ(q941->field("941FICA").toDouble(), 300);
  auto q943 = payroll->openRecordset("Select * from 943SByMonth Order By TheMonth");
  // July has 941 pay alone and still gets its row here, with a 943 tax of 0.
  ASSERT_EQ(q943->RecordCount(), 3);
  EXPECT_DOUBLE_EQ(q943->field("943FedTax").toDouble(), 10);
  q943->MoveNext();
  EXPECT_DOUBLE_EQ(q943->field("943FedTax").toDouble(), 20);
  EXPECT_DOUBLE_EQ(q943->field("943StateTax").toDouble(), 6);
  q943->MoveNext();
  EXPECT_DOUBLE_EQ(q943->field("943FedTax").toDouble(), 0);
}

TEST_F(Split94Test, RenewingTheWorkTablesIsWholeOrNotAtAll) {
  addCheck({1, 1, "2019-03-01", 2019, {{false, "Office", 10}}});
  split(2019);
  EXPECT_GT(qv::test::runFaultLoop({payroll.get()}, [&] { RenewSplit94(*payroll); }), 2);
  EXPECT_GT(
      qv::test::runFaultLoop({payroll.get()}, [&] { qv::payroll::RenewSplitWorkTables(*payroll); }),
      4);
  // The split had left the check's row here, so an empty table shows that the renewal was carried
  // through in the end.
  EXPECT_EQ(payroll->openRecordset("Split94Final")->RecordCount(), 0);
}

TEST_F(Split94Test, RenewingEmptiesTheTablesAndMakesMissingOnes) {
  addCheck({1, 1, "2019-03-01", 2019, {{false, "Office", 10}}});
  split(2019);
  // One table is still there with a row and the other is gone, so the renewals below meet both
  // cases: emptying a table and making one.
  payroll->execute("Drop Table Split94Final");
  RenewSplit94(*payroll);
  RenewSplit94Final(*payroll);
  EXPECT_EQ(payroll->openRecordset("Split94")->RecordCount(), 0);
  EXPECT_EQ(payroll->openRecordset("Split94Final")->RecordCount(), 0);
  // The counts pin the layout of both tables: a column added to or taken from either one has to
  // change its number here.
  EXPECT_EQ(payroll->fields("Split94").size(), 36u);
  EXPECT_EQ(payroll->fields("Split94Final").size(), 49u);
}

}  // namespace
