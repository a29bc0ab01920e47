// The tax liability reports' data: the five withholding-payable accounts of the books up to
// the end of the report year, the earlier years brought forward.

#include "payroll/reports/TaxLiabilityReport.h"

#include <gtest/gtest.h>

#include "payroll/reports/Report941Fixture.h"
#include "platform/db/Recordset.h"

namespace {

using qv::db::Value;
using qv::payroll::BuildTaxLiabilities;

// Writes entries into the company's books and checks what BuildTaxLiabilities brings from them
// into ImportedTaxLiabilities in the payroll database. The fixture opens the books beside the
// payroll database and offers two ways to write an entry: line adds to Records and header adds to
// Details, and the builder takes liabilities from both. A test enters its movements, runs the
// builder for one report year and reads the table back in date order.
class TaxLiabilityReportTest : public qv::test::Report941Fixture {
 protected:
  void SetUp() override {
    Report941Fixture::SetUp();
    books = open("Farm/CompanyDefault.MDB");
  }
  // The amount of a line goes into AmountAdjustment alone. Enterprise and group are a single blank
  // unless a test gives them.
  void line(long transaction, const char* date, const char* account, double amount,
            const Value& enterprise = Value(" "), const Value& group = Value(" ")) {
    books->execute(
        "Insert Into Records ([Transaction], Line, [Date], Entity, Account, Enterprise, [Group], "
        "AmountAdjustment) Values (?, ?, ?, 'Liabilities', ?, ?, ?, ?)",
        {static_cast<long long>(transaction), ++lines, date, account, enterprise, group, amount});
  }
  // A header can carry its effect in either of two columns, so both are given. They are passed as
  // Value and not as double so that a test can leave one Null.
  void header(long transaction, const char* date, const char* account, const Value& adjustment,
              const Value& amountAdjustment) {
    books->execute(
        "Insert Into Details ([Transaction], [Date], Entity, Account, Enterprise, [Group], "
        "Adjustment, AmountAdjustment) Values (?, ?, 'Liabilities', ?, ' ', ' ', ?, ?)",
        {static_cast<long long>(transaction), date, account, adjustment, amountAdjustment});
  }
  std::shared_ptr<qv::db::Database> books;
  // Numbers the lines of one test. GoogleTest makes a new fixture object for each test, so the
  // count starts again from 0.
  int lines = 0;
};

TEST_F(TaxLiabilityReportTest, EarlierYearsComeForwardAndLaterOnesAreLeftOut) {
  line(1, "2005-04-01", "Fed W/H Payable", 100);
  line(2, "2006-09-01", "FICA W/H Payable", 50);
  line(3, "2007-03-15", "State W/H Payable", 250, Value(""), Value("Bank"));
  line(4, "2007-03-15", "Medicare W/H Payable", -250);
  line(5, "2007-06-01", "Medicare W/H Payable", 0);
  line(6, "2008-01-05", "Fed W/H Payable", 999);
  line(7, "2007-06-01", "Fed W/H Payable Old", 77);  // another account, however alike
  // Five of the seven lines count: the one of 2008 lies after the report year, and the account
  // name must match as a whole.
  EXPECT_EQ(BuildTaxLiabilities(*books, *payroll, 2007), 5);
  auto rs = payroll->openRecordset(
      "Select * from ImportedTaxLiabilities Order By [Date], AmountAdjustment");
  ASSERT_EQ(rs->RecordCount(), 5);
  // An earlier year's movement is reported on the last day before the report year but keeps its
  // own Date. That is why the 100 of 2005 sorts ahead of the 50 of 2006.
  EXPECT_EQ(rs->field("ReporterDate").toString().substr(0, 10), "2006-12-31");
  EXPECT_DOUBLE_EQ(rs->field("Increases").toDouble(), 100);
  rs->MoveNext();
  EXPECT_EQ(rs->field("ReporterDate").toString().substr(0, 10), "2006-12-31");
  rs->MoveNext();
  // Both movements of March 15 have the same date, so the amount decides and -250 comes before
  // 250.
  EXPECT_EQ(rs->field("Account").toString(), "Medicare W/H Payable");
  EXPECT_DOUBLE_EQ(rs->field("Increases").toDouble(), 0);
  // A decrease keeps its minus sign in its own column.
  EXPECT_DOUBLE_EQ(rs->field("Decreases").toDouble(), -250);
  EXPECT_EQ(rs->field("ReporterDate").toString().substr(0, 10), "2007-03-15");
  rs->MoveNext();
  EXPECT_DOUBLE_EQ(rs->field("Increases").toDouble(), 250);
  EXPECT_EQ(rs->field("Enterprise").toString(), " ");  // an empty text arrives as one blank
  EXPECT_EQ(rs->field("Group").toString(), "Bank");
  rs->MoveNext();
  EXPECT_DOUBLE_EQ(rs->field("AmountAdjustment").toDouble(), 0);  // kept, with no side
  // Run twice: the same table.
  EXPECT_EQ(BuildTaxLiabilities(*books, *payroll, 2007), 5);
  EXPECT_TRUE(books->hasQuery("LCombined"));
}

TEST_F(TaxLiabilityReportTest, HeadersCountByTheAmountTheBooksHold) {
  // A transaction screen's header: its effect is Adjustment, AmountAdjustment left Null.
  header(10, "2019-04-15", "Fed W/H Payable", Value(-300.0), Value());
  // A journal header: AmountAdjustment written 0 beside the effect.
  header(11, "2019-05-15", "FICA W/H Payable", Value(-120.0), Value(0.0));
  BuildTaxLiabilities(*books, *payroll, 2019);
  auto rs = payroll->openRecordset("Select * from ImportedTaxLiabilities Order By [Date]");
  ASSERT_EQ(rs->RecordCount(), 2);
  // In SQL a sum with Null is Null, so the missing effect has to count as zero: -300 and Null give
  // -300.
  EXPECT_FALSE(rs->field("AmountAdjustment").isNull());
  EXPECT_DOUBLE_EQ(rs->field("AmountAdjustment").toDouble(), -300);
  EXPECT_DOUBLE_EQ(rs->field("Decreases").toDouble(), -300);
  rs->MoveNext();
  EXPECT_DOUBLE_EQ(rs->field("Decreases").toDouble(), -120);
}

// Each liability is the books' figure to the cent: a header's two effects are added exactly, a
// figure stored with part of a cent goes half away from zero, and the sides follow the cent.
TEST_F(TaxLiabilityReportTest, EachLiabilityIsToTheCent) {
  // Added as doubles, 0.1 and 0.2 give 0.30000000000000004, which is not the 0.3 expected below.
  header(20, "2019-01-10", "Fed W/H Payable", Value(0.1), Value(0.2));
  header(21, "2019-01-11", "Fed W/H Payable", Value(-0.7), Value(0.1));
  // As doubles, -2.675 and the 1.005 below lie just short of the half cent. Rounding the binary
  // value would give -2.67 and 1.00, where the decimal value gives -2.68 and 1.01.
  line(22, "2019-01-12", "State W/H Payable", -2.675);
  line(23, "2019-01-13", "State W/H Payable", 1.005);
  line(24, "2019-01-14", "State W/H Payable", 0.004);
  line(25, "2019-01-15", "State W/H Payable", -0.004);
  BuildTaxLiabilities(*books, *payroll, 2019);
  const struct {
    double amount, increases, decreases;
  } expected[] = {{0.3, 0.3, 0},   {-0.6, 0, -0.6}, {-2.68, 0, -2.68},
                  {1.01, 1.01, 0}, {0, 0, 0},       {0, 0, 0}};
  auto rs = payroll->openRecordset("Select * from ImportedTaxLiabilities Order By [Date]");
  for (const auto& e : expected) {
    ASSERT_FALSE(rs->EOF());
    SCOPED_TRACE(rs->field("Date").toString());
    // Compared exactly, because EXPECT_DOUBLE_EQ allows a few units in the last place and would
    // let 0.30000000000000004 pass for 0.3.
    EXPECT_EQ(rs->field("AmountAdjustment").toDouble(), e.amount);
    EXPECT_EQ(rs->field("Increases").toDouble(), e.increases);
    EXPECT_EQ(rs->field("Decreases").toDouble(), e.decreases);
    rs->MoveNext();
  }
  // There are exactly six rows: the two amounts that round to zero keep theirs, with nothing on
  // either side.
  EXPECT_TRUE(rs->EOF());
}

TEST_F(TaxLiabilityReportTest, NoMovementGivesAnEmptyTable) {
  // A row left from an earlier run, to show that the table is emptied even when the books have
  // nothing to put in it.
  payroll->execute(
      "Insert Into ImportedTaxLiabilities (Account, AmountAdjustment) Values ('Fed W/H "
      "Payable', 5)");
  EXPECT_EQ(BuildTaxLiabilities(*books, *payroll, 2019), 0);
  EXPECT_TRUE(payroll->openRecordset("ImportedTaxLiabilities")->EOF());
}

}  // namespace
