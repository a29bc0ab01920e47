// Sample Farm's stored paychecks are the ones the paycheck entry's save writes: the shipped rows
// equal the rows that entering the same checks (not posted to the books) stores on a copy of
// Sample Farm without them, and the payroll reports find them.

#include <gtest/gtest.h>

#include <filesystem>

#include "payroll/ShippedRows.h"
#include "payroll/paychecks/PaycheckController.h"
#include "payroll/reports/Report941.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/ShippedPaychecks.h"
#include "support/TempDir.h"

namespace {

using qv::payroll::PaycheckController;
using qv::payroll::PayGrid;

// One check as the bookkeeper enters it: the employee's standing lines, with the hours of a
// regular-pay row typed over where the week differs.
struct Entered {
  const char* date;  // "mm, dd, yyyy": check date and end of the pay period
  long employee;
  const char* checkNumber;
  int hoursRow = 0;  // 0: the standing lines as they are
  const char* hours = "";
  const char* miles = "";  // other pay: miles driven, repaid at the mileage code's rate
};

// Eight weeks of January and February: the field hand and the milker weekly (the field hand
// with some overtime, the milker's week shorter once and his mileage repaid twice), the herd
// manager every other Friday.
// clang-format off
const Entered kChecks[] = {
    {"01, 09, 2026", 1, "1001"},
    {"01, 09, 2026", 3, "1002"},
    {"01, 16, 2026", 1, "1003", 2, "4"},
    {"01, 16, 2026", 2, "1004"},
    {"01, 16, 2026", 3, "1005", 0, "", "86"},
    {"01, 23, 2026", 1, "1006"},
    {"01, 23, 2026", 3, "1007", 1, "38.5"},
    {"01, 30, 2026", 1, "1008", 2, "6.5"},
    {"01, 30, 2026", 2, "1009"},
    {"01, 30, 2026", 3, "1010"},
    {"02, 06, 2026", 1, "1011"},
    {"02, 06, 2026", 3, "1012"},
    {"02, 13, 2026", 1, "1013", 2, "3"},
    {"02, 13, 2026", 2, "1014"},
    {"02, 13, 2026", 3, "1015", 0, "", "112"},
    {"02, 20, 2026", 1, "1016"},
    {"02, 20, 2026", 3, "1017"},
    {"02, 27, 2026", 1, "1018", 2, "8"},
    {"02, 27, 2026", 2, "1019"},
    {"02, 27, 2026", 3, "1020"},
};
// clang-format on

const char* const kTables[][2] = {{"PayRecord", "Sequence"},
                                  {"RegularPay", "Sequence, LineNum"},
                                  {"OtherPay", "Sequence, LineNum"},
                                  {"Deductions", "Sequence, LineNum"}};

bool isDateColumn(const std::string& name) {
  return name == "Date" || name == "PayrollPeriodEndDate" || name == "PayrollPeriodBeginDate";
}

using Rows = qv::test::ShippedRows;
Rows rowsOf(qv::db::Database& db, const char* table, const char* order) {
  return qv::test::shippedRowsOf(db, table, order, isDateColumn);
}

class PaycheckSampleFarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.path() / "Sample Farm");
    dir_.copyFromProgram("1QvLast.MDB", "QvLast.MDB");
    dir_.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB");
    dir_.copyFromProgram("QvTaxDescriptions.MDB");
    dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB");
    dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB");
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "Shipped.MDB");
    qv::files::ProgramFolder::setPath(QString::fromStdString(dir_.path().string()));
    qv::shell::CompanyContext::forget();
  }
  void TearDown() override {
    qv::shell::CompanyContext::forget();
    qv::files::ProgramFolder::setPath(QString());
  }

  std::shared_ptr<qv::db::Database> open(const std::string& name) const {
    return qv::db::Database::open(dir_.file(name));
  }

  qv::test::TempDir dir_;
  QStringList told_;
};

TEST_F(PaycheckSampleFarmTest, ShippedPaychecksAreWhatTheSaveWrites) {
  {
    auto fresh = open("Sample Farm/CompanyPayroll.MDB");
    qv::test::clearShippedPaychecks(*fresh);
  }
  auto books = open("Sample Farm/CompanyDefault.MDB");
  const auto booksRows = [&] {
    return std::vector<long long>{
        books->openRecordset("Select Count(*) from Details")->field(0).toInt(),
        books->openRecordset("Select Count(*) from Records")->field(0).toInt()};
  };
  const auto booksBefore = booksRows();

  // The sample's books hold the postings of the shipped paychecks, under the numbers typed
  // again here: the user keeps each number.
  PaycheckController p([this](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon,
                              const QString&, qv::forms::DefaultButton) {
    if (buttons == qv::forms::Buttons::YesNo &&
        text.endsWith(QStringLiteral("Store this check with the same number?")))
      return qv::forms::Answer::Yes;
    told_ << text;
    return qv::forms::Answer::Ok;
  });
  ASSERT_TRUE(p.startUp()) << told_.join('|').toStdString();
  p.add();
  p.setAccountType("Cash");
  p.setPayFromGroup(QStringLiteral("Checking"));
  ASSERT_EQ(p.payFromGroup(), QStringLiteral("Checking"));
  p.setPostTransaction(false);
  for (const Entered& c : kChecks) {
    SCOPED_TRACE(std::string(c.date) + " check " + c.checkNumber);
    told_.clear();
    ASSERT_TRUE(p.chooseEmployee(c.employee));
    ASSERT_TRUE(p.setCheckDate(QString::fromLatin1(c.date)));
    ASSERT_TRUE(p.setPeriodEndDate(QString::fromLatin1(c.date)));
    if (c.hoursRow > 0)
      p.typeIntoCell(PayGrid::Regular, c.hoursRow, 4, QString::fromLatin1(c.hours));
    if (*c.miles) {
      p.pickLaborCode(PayGrid::Other, 1, QStringLiteral("Mileage"));
      p.typeIntoCell(PayGrid::Other, 1, 5, QString::fromLatin1(c.miles));
    }
    p.setCheckNumber(QString::fromLatin1(c.checkNumber));
    const auto r = p.update();
    ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
    EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
    EXPECT_EQ(r.Transaction, 0);
  }
  EXPECT_EQ(booksRows(), booksBefore);  // the books are left as they are

  auto entered = open("Sample Farm/CompanyPayroll.MDB");
  auto shipped = open("Shipped.MDB");
  for (const auto& table : kTables) {
    SCOPED_TRACE(table[0]);
    const Rows want = rowsOf(*entered, table[0], table[1]);
    const Rows have = rowsOf(*shipped, table[0], table[1]);
    std::string all;
    for (const auto& s : want.inserts) all += s + "\n";
    EXPECT_EQ(have.values, want.values) << "the rows the save writes:\n" << all;
  }
}

TEST_F(PaycheckSampleFarmTest, TheQuarterOfTheBusinessYearHasFigures) {
  auto shipped = open("Shipped.MDB");
  EXPECT_EQ(qv::payroll::PayrollYears(*shipped), std::vector<int>{2026});
  qv::payroll::BuildYearQueries(*shipped, 2026);
  auto rs = shipped->openRecordset("Select * from P941ByQuarter Order By TheQuarter");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("TheQuarter").toInt(), 1);
  EXPECT_EQ(rs->field("Checks").toInt(), 20);
  // The quarter's gross wages are the whole sum of every check's cents.
  qv::basic::Money gross;
  for (auto pay = shipped->openRecordset("Select RegularEarnings, OtherEarnings from PayRecord");
       !pay->EOF(); pay->MoveNext())
    gross += pay->field(0).toMoney() + pay->field(1).toMoney();
  EXPECT_GT(gross, qv::basic::Money());
  EXPECT_EQ(rs->field("GrossWages").toMoney(), gross);
}

}  // namespace
