// The split's two work tables, row by row and column by column, against the statements that
// made them before the split per check was reckoned in the program: the lines by one
// INSERT ... SELECT, the checks by a GROUP BY of the lines with the share of each figure taken
// by a function of the engine. The reports and saved queries read both tables as they were.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "payroll/reports/Report941Fixture.h"
#include "payroll/reports/Split94.h"
#include "payroll/reports/Split94Final.h"
#include "platform/basic/Money.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using qv::basic::Money;

// The checks, as the split per check wrote them from Split94 and the stored checks: each
// check's sums of its lines (the engine's exact Sum), its totals, and each total's shares.
constexpr const char* kReferenceChecks = R"sql(
INSERT INTO Split94Final ([Date], Amount941Regular, Amount941Other, Amount943Regular,
  Amount943Other, TS941, TS943, TSTotal, TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth,
  FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FedTax, StateTax, FICA, Medicare,
  Local1, Local2, EICTotal, OtherDeductions, Fed941, Fed943, State941, State943, FICA941, FICA943,
  Medicare941, Medicare943, FedTax941, FedTax943, StateTax941, StateTax943, FICATax941,
  FICATax943, MedicareTax941, MedicareTax943, Local1Tax941, Local1Tax943, Local2Tax941,
  Local2Tax943, OtherDeductions941, OtherDeductions943, EICTotal941, EICTotal943)
SELECT G.[Date], G.Amount941Regular2, G.Amount941Other2, G.Amount943Regular2,
  G.Amount943Other2, G.TS9412, G.TS9432, G.TSTotal2, G.TheYear, G.TheDay, G.TheMonth,
  G.TheQuarter, G.OrdinalMonth, G.FederalTaxable, G.StateTaxable, G.FICATaxable,
  G.MedicareTaxable, G.FedTax, G.StateTax, G.FICA, G.Medicare, G.Local1, G.Local2, G.EICTotal,
  G.OtherDeductions,
  qv_split941(G.FederalTaxable, G.FedPart, G.FedOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split943(G.FederalTaxable, G.FedPart, G.FedOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split941(G.StateTaxable, G.StatePart, G.StateOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split943(G.StateTaxable, G.StatePart, G.StateOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split941(G.FICATaxable, G.FICAPart, G.FICAOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split943(G.FICATaxable, G.FICAPart, G.FICAOf, G.WagesPart, G.WagesOf, G.SizesPart,
    G.SizesOf),
  qv_split941(G.MedicareTaxable, G.MedicarePart, G.MedicareOf, G.WagesPart, G.WagesOf,
    G.SizesPart, G.SizesOf),
  qv_split943(G.MedicareTaxable, G.MedicarePart, G.MedicareOf, G.WagesPart, G.WagesOf,
    G.SizesPart, G.SizesOf),
  qv_split941(G.FedTax, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.FedTax, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.StateTax, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.StateTax, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.FICA, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.FICA, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.Medicare, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.Medicare, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.Local1, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.Local1, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.Local2, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.Local2, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.OtherDeductions, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.OtherDeductions, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split941(G.EICTotal, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf),
  qv_split943(G.EICTotal, G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf)
FROM (SELECT S.*, P.EICTotal AS EICTotal, P.FedTax AS FedTax, P.StateTax AS StateTax,
  P.FICA AS FICA, P.Medicare AS Medicare, P.Local1 AS Local1, P.Local2 AS Local2,
  P.OtherDeductions AS OtherDeductions, P.FederalTaxable AS FederalTaxable,
  P.StateTaxable AS StateTaxable, P.FICATaxable AS FICATaxable,
  P.MedicareTaxable AS MedicareTaxable
  FROM (SELECT Sequence, [Date], Sum(Amount941Regular) AS Amount941Regular2,
    Sum(Amount941Other) AS Amount941Other2, Sum(Amount943Regular) AS Amount943Regular2,
    Sum(Amount943Other) AS Amount943Other2, TheYear, TheDay, TheMonth, TheQuarter,
    OrdinalMonth, Sum(TS941) AS TS9412, Sum(TS943) AS TS9432, Sum(TSTotal) AS TSTotal2,
    Sum(TS941) AS WagesPart, Sum(TSTotal) AS WagesOf, Sum(Abs(TS941)) AS SizesPart,
    Sum(Abs(TS941)) + Sum(Abs(TS943)) AS SizesOf,
    Sum(Fed941) AS FedPart, Sum(CASE WHEN Fed941 <> 0 THEN Fed941 ELSE Fed943 END) AS FedOf,
    Sum(State941) AS StatePart,
    Sum(CASE WHEN State941 <> 0 THEN State941 ELSE State943 END) AS StateOf,
    Sum(FICA941) AS FICAPart, Sum(CASE WHEN FICA941 <> 0 THEN FICA941 ELSE FICA943 END) AS FICAOf,
    Sum(Medicare941) AS MedicarePart,
    Sum(CASE WHEN Medicare941 <> 0 THEN Medicare941 ELSE Medicare943 END) AS MedicareOf
    FROM Split94 GROUP BY Sequence) AS S
  JOIN PayRecord AS P ON P.Sequence = S.Sequence) AS G
)sql";

// qv_split941(amount, part1, base1, part2, base2, ...): the 941 share of the amount by the
// first ratio whose base is not zero to the cent, all of it when none is; qv_split943: the rest.
template <bool Share941>
void referenceShare(sqlite3_context* ctx, int count, sqlite3_value** a) {
  const auto figure = [&](int i) { return Money::fromDouble(sqlite3_value_double(a[i])); };
  const std::optional<Money> amount = figure(0);
  if (!amount) {
    sqlite3_result_error(ctx, "a figure of the split is too large to be kept to the cent", -1);
    return;
  }
  qv::payroll::SplitShares shares{*amount, Money()};
  for (int i = 1; i + 1 < count; i += 2) {
    const std::optional<Money> part = figure(i), base = figure(i + 1);
    if (!part || !base) {
      sqlite3_result_error(ctx, "a figure of the split is too large to be kept to the cent", -1);
      return;
    }
    if (base->isZero()) continue;
    shares = qv::payroll::SplitCheckAmount(*amount, {{*part, *base}});
    break;
  }
  sqlite3_result_double(ctx, (Share941 ? shares.share941 : shares.share943).toDouble());
}

// One stored value exactly: its type and its bytes.
struct Stored {
  int type = SQLITE_NULL;
  std::string bytes;
  std::string shown;  // for the failure message

  friend bool operator==(const Stored& a, const Stored& b) {
    return a.type == b.type && a.bytes == b.bytes;
  }
};

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<Stored>> rows;
};

class Split94FillTest : public qv::test::Report941Fixture {
 protected:
  void SetUp() override {
    Report941Fixture::SetUp();
    addLaborCode("Office", true, false);
    addLaborCode("Milking", false, true);
    addLaborCode("Both", true, true);
    addLaborCode("Core", false, false);
    qv::payroll::RenewSplit94(*payroll);
    qv::payroll::RenewSplit94Final(*payroll);
    sqlite3* db = payroll->handle();
    ASSERT_EQ(sqlite3_create_function_v2(db, "qv_split941", -1, SQLITE_UTF8, nullptr,
                                         referenceShare<true>, nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_create_function_v2(db, "qv_split943", -1, SQLITE_UTF8, nullptr,
                                         referenceShare<false>, nullptr, nullptr, nullptr),
              SQLITE_OK);
    addChecks();
  }

  // Checks of both classes with other pay and lines kept out of a base, entered out of the
  // order of their sequence numbers; a check whose wages sum to zero, one whose taxable kinds
  // have no base, one with no wages and no sizes at all, totals left Null, a line without an
  // amount, a line of no class, a line of no stored check and a check of another year.
  void addChecks() {
    Check a{7,
            1,
            "2019-05-15",
            2019,
            {{false, "Office", 333.50},
             {false, "Milking", 666.50, true, true, false},
             {true, "Office", 20.00, false, true, true},
             {false, "Core", 9.00}}};
    a.federalTaxable = 1000;
    a.stateTaxable = 1020;
    a.ficaTaxable = 353.50;
    a.fedTax = 41.17;
    a.stateTax = 3.33;
    a.fica = 21.92;
    a.medicare = 5.13;
    a.local1 = 2.17;
    a.eic = 1.11;
    a.otherDeductions = 12.34;
    addCheck(a);
    // 941 wages 100 - 100, 943 wages 50 - 50: the sizes of the lines divide it, 200 to 100.
    Check zero{3,
               2,
               "2019-02-01",
               2019,
               {{false, "Office", 100},
                {true, "Office", -100},
                {false, "Milking", 50},
                {true, "Milking", -50}}};
    zero.fedTax = 5.00;
    zero.stateTax = 0.07;
    addCheck(zero);
    // No line counts into a base, yet the check has taxable wages: the wages divide them.
    Check noBase{
        5,
        1,
        "2019-08-30",
        2019,
        {{false, "Office", 40, false, false, false}, {false, "Milking", 60, false, false, false}}};
    noBase.federalTaxable = noBase.stateTaxable = noBase.ficaTaxable = 100;
    noBase.fedTax = 9.99;
    addCheck(noBase);
    // Nothing divides it: all on the 941 side.
    Check nothing{9, 2, "2019-11-08", 2019, {{false, "Office", 0}, {false, "Milking", 0}}};
    nothing.fedTax = 1.00;
    nothing.federalTaxable = 3.00;
    addCheck(nothing);
    Check both{11,
               1,
               "2019-12-31",
               2019,
               {{false, "Both", 80, true, true, false},
                {false, "Milking", 206.50},
                {false, "Office", 12.00},
                {true, "Both", 0.05}}};
    both.federalTaxable = both.stateTaxable = 298.55;
    both.ficaTaxable = 218.55;
    both.fedTax = 29.86;
    both.fica = 13.55;
    both.medicare = 3.17;
    both.local1 = 0.01;
    addCheck(both);
    payroll->execute("Update PayRecord Set Local2 = Null, EICTotal = Null Where Sequence = 11");
    payroll->execute("Update RegularPay Set Amount = Null Where Sequence = 11 And LineNum = 3");
    addCheck({13, 1, "2018-06-01", 2018, {{false, "Office", 70}}});
    payroll->execute(
        "Insert Into RegularPay (Sequence, LineNum, Reference, LaborCode, Amount, TheYear) "
        "Values (99, 1, ' ', 'Office', 55, 2019)");
  }

  void run(const char* sql) {
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(payroll->handle(), sql, -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(payroll->handle());
    sqlite3_bind_int(s, 1, 2019);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(payroll->handle());
    sqlite3_finalize(s);
  }
  // The lines of the year, as the split by line writes them (its statement is unchanged).
  void referenceLines() { qv::payroll::FillSplit94Rows(*payroll, 2019); }
  void referenceChecks() {
    payroll->execute("Delete * from Split94Final");
    run(kReferenceChecks);
  }

  // Every row in the order it was written, every column as it is stored.
  Table rowsOf(const std::string& table) {
    Table t;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(payroll->handle(),
                           ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &s, nullptr),
        SQLITE_OK);
    for (int c = 0; c < sqlite3_column_count(s); ++c)
      t.columns.push_back(sqlite3_column_name(s, c));
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<Stored> row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        Stored v;
        v.type = sqlite3_column_type(s, c);
        if (v.type == SQLITE_FLOAT) {
          const double d = sqlite3_column_double(s, c);
          v.bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
          v.shown = qv::basic::generalText(d, 17);
        } else if (v.type == SQLITE_INTEGER) {
          v.shown = std::to_string(sqlite3_column_int64(s, c));
          v.bytes = v.shown;
        } else if (v.type != SQLITE_NULL) {
          v.shown = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          v.bytes = v.shown;
        } else {
          v.shown = "Null";
        }
        row.push_back(v);
      }
      t.rows.push_back(row);
    }
    sqlite3_finalize(s);
    return t;
  }

  // The year's fill writes both tables as the statements write them, with so many rows.
  void expectTheStatementsRows(std::size_t lineRows, std::size_t checkRows) {
    referenceLines();
    referenceChecks();
    const Table lines = rowsOf("Split94"), checks = rowsOf("Split94Final");
    ASSERT_EQ(lines.rows.size(), lineRows);
    ASSERT_EQ(checks.rows.size(), checkRows);

    qv::payroll::FillSplit94(*payroll, 2019);
    expectSame(lines, rowsOf("Split94"));
    expectSame(checks, rowsOf("Split94Final"));
  }

  static void expectSame(const Table& expected, const Table& seen) {
    ASSERT_EQ(seen.columns, expected.columns);
    ASSERT_EQ(seen.rows.size(), expected.rows.size());
    for (std::size_t r = 0; r < expected.rows.size(); ++r)
      for (std::size_t c = 0; c < expected.columns.size(); ++c)
        EXPECT_EQ(seen.rows[r][c], expected.rows[r][c])
            << "row " << r + 1 << ", " << expected.columns[c] << ": " << seen.rows[r][c].shown
            << " where " << expected.rows[r][c].shown << " was written (type "
            << seen.rows[r][c].type << " and " << expected.rows[r][c].type << ")";
  }
};

TEST_F(Split94FillTest, TheYearsFillWritesTheRowsTheStatementsWrote) {
  referenceLines();
  referenceChecks();
  const Table lines = rowsOf("Split94"), checks = rowsOf("Split94Final");
  ASSERT_EQ(lines.rows.size(), 15u);
  ASSERT_EQ(checks.rows.size(), 5u);

  qv::payroll::FillSplit94(*payroll, 2019);
  expectSame(lines, rowsOf("Split94"));
  expectSame(checks, rowsOf("Split94Final"));
}

// On its own the split per check reads the stored checks' totals as they are now, beside the
// lines Split94 holds.
TEST_F(Split94FillTest, TheSplitPerCheckOnItsOwnWritesTheRowsTheStatementWrote) {
  qv::payroll::FillSplit94(*payroll, 2019);
  payroll->execute("Update PayRecord Set FedTax = 50.05, Local2 = 1.5 Where Sequence = 7");
  payroll->execute("Delete from PayRecord Where Sequence = 9");
  referenceChecks();
  const Table checks = rowsOf("Split94Final");
  ASSERT_EQ(checks.rows.size(), 4u);

  qv::payroll::FillSplit94Final(*payroll);
  expectSame(checks, rowsOf("Split94Final"));
}

// Lines of the year whose check is stored under another year, a labor code typed in another
// case, a flag without a value: the fill finds the same checks and classes as the statements.
TEST_F(Split94FillTest, LinesFindTheirChecksAndCodesAsTheStatementsDo) {
  addCheck({21, 2, "2018-12-28", 2018, {{false, "Office", 44.00}, {true, "milking", 6.00}}});
  payroll->execute("Update RegularPay Set TheYear = 2019 Where Sequence = 21");
  payroll->execute("Update OtherPay Set TheYear = 2019 Where Sequence = 21");
  payroll->execute("Update RegularPay Set ExcludeFICA = Null Where Sequence = 7 And LineNum = 1");
  expectTheStatementsRows(17, 6);
}

// Where labor codes are not held unique, a line of a code stored twice counts once for each,
// as the statements count it.
TEST_F(Split94FillTest, ALineOfACodeStoredTwiceCountsForBoth) {
  payroll->execute("Drop Index LaborCodes_LaborCode On LaborCodes");
  addLaborCode("OFFICE", false, true);
  expectTheStatementsRows(22, 5);
}

// The year's split by the line statements (codes not held unique) with its split per check
// and queries: whole or not at all.
TEST_F(Split94FillTest, TheSplitByTheStatementsLandsWholeOrNotAtAll) {
  payroll->execute("Drop Index LaborCodes_LaborCode On LaborCodes");
  addLaborCode("OFFICE", false, true);
  EXPECT_GT(
      qv::test::runFaultLoop({payroll.get()}, [&] { qv::payroll::FillSplit94(*payroll, 2019); }),
      4);
  EXPECT_EQ(payroll->openRecordset("Split94")->RecordCount(), 22);
}

}  // namespace
