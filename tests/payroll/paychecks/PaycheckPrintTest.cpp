/*
 * Checks how a single paycheck is laid out for printing and how its values are written to the work
 * tables behind the report. The layout tests turn one set of sample values into a list of
 * positioned text items, then look items up by their exact text and compare coordinates. One
 * vertical line is 240 units, so expected positions are written as a line number times 240. The
 * table tests pass the same samples to the writer over real database files from the fixture and
 * read the rows back.
 */
#include "payroll/paychecks/PaycheckPrint.h"

#include <gtest/gtest.h>

#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "payroll/Figures.h"
#include "payroll/paychecks/PaycheckStoreFixture.h"
#include "platform/db/Recordset.h"

namespace {

using namespace qv::test::figures;

using namespace qv::payroll;

// The year figures copy the check's and differ only in regular earnings, so 1800.00 can come only
// from the year column. The blank and lone-comma address lines and the padded employee number are
// there to exercise trimming.
PaycheckPrintValues sampleValues(double net) {
  PaycheckPrintValues v;
  v.CheckDate = QStringLiteral("03, 15, 2024");
  v.CheckNumber = QStringLiteral("1005");
  v.EmployeeId = QStringLiteral(" 7 ");
  v.Payee = {QStringLiteral("Juan Ortiz"), QStringLiteral("12 Elm St"), QStringLiteral("  "),
             QStringLiteral(" , ")};
  v.PayFromGroup = QStringLiteral("Checking");
  PaycheckFigures check = qv::test::PaycheckFolder::fullCheck().Figures;
  PaycheckFigures year = check;
  year.RegularEarnings = 1800_m;
  SetStubFigures(v, check, year);
  // Comes after SetStubFigures so that the net passed in is the one that stands, whatever the
  // figures gave.
  v.Net.ThisCheck = qv::ledger::formatMoney(net);
  v.StateTaxGroup = QStringLiteral("IA");
  v.Local1TaxGroup = QStringLiteral("Ames");
  return v;
}

qv::ledger::NumberWords words() {
  qv::ledger::NumberWords w;
  w.LoadNumberWords();
  return w;
}

// Returns the nth item, counting from 0, whose text matches exactly, or null when there are too
// few. The count drops only on a match, because && skips nth-- otherwise. The pointer refers into
// the caller's vector, which must outlive it.
const CheckPrintItem* find(const std::vector<CheckPrintItem>& items, const QString& text,
                           int nth = 0) {
  for (const auto& i : items)
    if (i.Text == text && nth-- == 0) return &i;
  return nullptr;
}

TEST(PaycheckPrintLayout, FaceTwiceAndStubAtTheirLines) {
  const auto items = CheckAndStubLayout(sampleValues(1234.5), words(), 0);
  const QString inWords = QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 50/100");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // The second face repeats the first 21 lines lower: 21 * 240 = 5040.
    const double down = pass * 5040;
    const auto* w = find(items, inWords, pass);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (CheckPrintItem{inWords, 200, 1920 + down, true, false}));
    EXPECT_EQ(*find(items, QStringLiteral("1,234.50"), pass),
              (CheckPrintItem{QStringLiteral("1,234.50"), 10080, 2400 + down, true, false}));
    EXPECT_EQ(*find(items, QStringLiteral("Juan Ortiz"), pass),
              (CheckPrintItem{QStringLiteral("Juan Ortiz"), 1060, 2880 + down, true, false}));
  }
  // Blank address lines and a lone comma print as one blank.
  int blanks = 0;
  // Two blank address lines on each of two faces give 4.
  for (const auto& i : items)
    if (i.Text == QStringLiteral(" ") && i.X == 1060) ++blanks;
  EXPECT_EQ(blanks, 4);
  const auto* first = find(items, QStringLiteral("7 - Juan Ortiz"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Y, 10560);
  EXPECT_FALSE(first->Bold);
  const auto* date =
      find(items, QStringLiteral("Check Date  03, 15, 2024      Check Number  1005"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->X, 4950);
  const auto* net = find(items, QStringLiteral("Net Check"));
  ASSERT_TRUE(net);
  EXPECT_EQ(net->Y, 54 * 240);
  // The stub writes the net without a thousands comma, so this lookup cannot match the face's
  // 1,234.50.
  EXPECT_EQ(*find(items, QStringLiteral("1234.50")),
            (CheckPrintItem{QStringLiteral("1234.50"), 9540, 54 * 240, false, true}));
  EXPECT_EQ(*find(items, QStringLiteral("1800.00")),
            (CheckPrintItem{QStringLiteral("1800.00"), 6120, 47 * 240, false, true}));
  EXPECT_EQ(find(items, QStringLiteral("IA"))->Y, 53 * 240);
  EXPECT_EQ(find(items, QStringLiteral("Ames"))->Y, 56 * 240);
  EXPECT_FALSE(find(items, QStringLiteral("Hours Worked")));
}

TEST(PaycheckPrintLayout, ExtraLinesMoveEverythingAndH2AHoursShow) {
  auto v = sampleValues(100);
  v.H2AMode = true;
  v.H2CheckHoursWorked = 38_m;
  v.H2YearHoursWorked = 113_m;
  v.H2CheckHoursOffered = 40_m;
  v.H2YearHoursOffered = 120_m;
  const auto plain = CheckAndStubLayout(v, words(), 0);
  const auto lower = CheckAndStubLayout(v, words(), 2);
  ASSERT_EQ(plain.size(), lower.size());
  // Two extra lines are 2 * 240 = 480 units. The size check above keeps the index valid in both
  // lists.
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(lower[i].Y, plain[i].Y + 480);
  EXPECT_EQ(plain[0].Text, QStringLiteral("ONE HUNDRED AND 00/100"));
  EXPECT_EQ(find(plain, QStringLiteral("Hours Worked"))->Y, 56 * 240);
  EXPECT_EQ(find(plain, QStringLiteral("113.00"))->X, 10890);
  EXPECT_EQ(find(plain, QStringLiteral("Hours Offered"))->Y, 57 * 240);
}

// A check without a state or local tax labels those stub rows by the tax's name, as the check
// tab does: no row of figures prints without its caption; a tax's group stays its caption.
TEST(PaycheckPrintLayout, TheTaxRowsWithoutAGroupAreLabelledByTheTax) {
  auto v = sampleValues(100);
  // A blank and a null group must both fall back to the tax's name.
  v.StateTaxGroup = QStringLiteral(" ");
  v.Local1TaxGroup = QString();
  v.Local2TaxGroup = QStringLiteral(" ");
  const auto items = CheckAndStubLayout(v, words(), 0);
  const struct {
    const char* caption;
    int line;
  } rows[] = {{"State Tax", 53}, {"Local Tax 1", 56}, {"Local Tax 2", 57}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    const auto* item = find(items, QString::fromLatin1(r.caption));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->X, 200);
    EXPECT_EQ(item->Y, r.line * 240);
  }
  for (const auto& i : items)
    if (i.X == 200 && i.Y > 45 * 240) {
      EXPECT_FALSE(i.Text.trimmed().isEmpty()) << i.Y / 240;
    }
  EXPECT_EQ(StubTaxCaption(QStringLiteral("IA"), StubTax::State), QStringLiteral("IA"));
}

TEST(PaycheckPrintLayout, ZeroOrLessIsNoCheck) {
  EXPECT_FALSE(PrintableNet(0_m));
  EXPECT_FALSE(PrintableNet(-12.5_m));
  EXPECT_FALSE(PrintableNet(-0.01_m));
  EXPECT_TRUE(PrintableNet(0.01_m));
}

class PaycheckPrintTables : public qv::test::PaycheckFolder {};

TEST_F(PaycheckPrintTables, ASinglePrintLeavesOneRowInEachWorkTable) {
  auto settings = open("Farm/CompanyDefault2.MDB");
  auto p = payroll();
  // The second write must replace the first; if rows were only appended, the counts below would be
  // 2.
  for (int twice = 0; twice < 2; ++twice)
    WriteSingleCheckTables(*settings, *p, sampleValues(554.45));
  EXPECT_EQ(count(*settings, "SELECT Count(*) AS N FROM RegularChecks"), 1);
  EXPECT_EQ(count(*p, "SELECT Count(*) AS N FROM PayrollChecks"), 1);
  auto face = settings->openRecordset("SELECT * FROM RegularChecks");
  EXPECT_EQ(face->field("CheckMemo").toString(), " ");
  // The printed form "03, 15, 2024" is stored as a real date.
  EXPECT_EQ(face->field("Date").toString(), "2024-03-15");
  EXPECT_DOUBLE_EQ(face->field("Amount").toDouble(), 554.45);
  auto stub = p->openRecordset("SELECT * FROM PayrollChecks");
  EXPECT_DOUBLE_EQ(stub->field("RegularPayYTD").toDouble(), 1800);
  // The padded text " 7 " ends up as the number 7.
  EXPECT_DOUBLE_EQ(stub->field("EmployeeID").toDouble(), 7);
  EXPECT_DOUBLE_EQ(stub->field("RatePerHour").toDouble(), 0);  // "ERR"
  EXPECT_EQ(stub->field("State").toString(), "IA");
  // The single print leaves the stub's address null although the payee has one.
  EXPECT_TRUE(stub->field("Address1").isNull());
}

}  // namespace
