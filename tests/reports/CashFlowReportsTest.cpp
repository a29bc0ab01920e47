// The four cash-flow reports as they print, held whole to their golden texts: what the
// calculation leaves in its work table may change its form, never what a report prints.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/CashFlowBooks.h"
#include "reports/CashFlowCalculation.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace qv::reports {
namespace {

using testing::TestBooks;

const char* const kReports[] = {"MGenCF", "MFullCF", "QGenCF", "QFullCF"};

// Each report printed as the cash-flow screen prints it (the stamp fixed), then the rows of the
// four summary queries in a fixed order, every column.
std::string printed(const std::string& books, const CashFlowWindow& window) {
  qv::report::KeepingReportSink sink;
  qv::report::ReportSink::install(&sink);
  qv::report::ReportControl control;
  std::string out;
  for (const char* name : kReports) {
    control.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/") + QString::fromLatin1(name) +
                              QStringLiteral(".rpt"));
    control.setDataFiles(0, QString::fromStdString(books));
    control.setFormulas(0, QStringLiteral("Title= 'Cashflow for Test Farm'"));
    control.setFormulas(1, QStringLiteral("DateRange= 'Beginning  the first'"));
    control.setFormulas(2, QStringLiteral("TimeStamp= 'Created on a fixed day'"));
    // Only the monthly reports are given the months' headings, as the screen gives them.
    const bool monthly = name[0] == 'M';
    for (int k = 1; k <= 12; ++k)
      control.setFormulas(
          k + 2, monthly
                     ? QStringLiteral("MH%1= '%2'").arg(k).arg(MonthName(window.calendarMonth(k)))
                     : QString());
    control.PrintReport();
    out += "==== " + std::string(name) + "\n" +
           qv::report::renderText(sink.lastReport()).toStdString() + "\n";
  }
  qv::report::ReportSink::install(nullptr);
  return out;
}

std::string queryRows(qv::db::Database& db) {
  std::string out;
  for (const char* q : {"MFullCF", "QFullCF", "MAbrCF", "QAbrCF"}) {
    out += "==== " + std::string(q) + "\n";
    auto rs = db.openRecordset(
        std::string("Select * from ") + q + " Order By TopBottom, TypeCode, Entity, Account" +
        (std::string(q).find("Full") != std::string::npos ? ", Enterprise, [Group]" : ""));
    for (; !rs->EOF(); rs->MoveNext()) {
      for (int f = 0; f < rs->fieldCount(); ++f) {
        const auto v = rs->field(f);
        out += rs->fieldName(f) + "=" + (v.isNull() ? std::string("Null") : v.toString()) + " ";
      }
      out += "\n";
    }
  }
  return out;
}

// Books that meet every rule of the selection and the classification: lines of many keys,
// months, sides and transaction types, with the moves that give no line.
class CashFlowReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& db = b.db();
    db.execute(
        "Insert Into Accounts (Entity, Account, Class, Type, Indicator, Visible, Secondary, Inv, "
        "Capital) Values ('Farm', 'Odd Account', 'Taxable', 'Other', 'DB', True, False, False, "
        "False)");
    int t = b.header("Beginning", "2023-12-31", " ", "Cash", "Cash", "Checking", 900);
    t = b.header("Receipts", "2024-03-31", " ", "Cash", "Cash", "Checking", 100);
    b.line(t, "Farm", "Grain Sales", 100);
    // Receipts: cents over lines and transactions, a refund, two enterprises.
    t = b.header("Receipts", "2024-04-01", " ", "Cash", "Cash", "Checking", 529.82);
    b.line(t, "Farm", "Grain Sales", 81.11, true, nullptr, "Corn");
    b.line(t, "Farm", "Grain Sales", 83.64, true, nullptr, "Corn");
    b.line(t, "Farm", "Grain Sales", 364.07, true, nullptr, "Beans");
    t = b.header("Receipts", "2024-04-20", " ", "Cash", "Cash", "Checking", -12.5);
    b.line(t, "Farm", "Grain Sales", -12.5, true, nullptr, "Corn");
    t = b.header("receipts", "2024-06-02", " ", "Cash", "Cash", "Savings", 70);
    b.line(t, "Farm", "Grain Sales", 70, true, nullptr, "Corn", "North");
    // Purchases: a hidden line, a line on the cash entity, an empty and a Null enterprise.
    t = b.header("Purchases", "2024-05-10", " ", "Cash", "Cash", "Checking", -80);
    b.line(t, "Farm", "Seed", 80);
    b.line(t, "Farm", "Fuel", 5, false);
    b.line(t, "CASH", "Cash", 3);
    b.line(t, "Farm", "Seed", 0.1, true, nullptr, "");
    t = b.header("Purchases", "2024-05-28", " ", "Cash", "Cash", "Checking", -0.2);
    b.line(t, "Farm", "Seed", 0.2, true, nullptr, "");
    db.execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, Adjustment, ShowMe, [Date]) Values (?, 900, 'Farm', 'Seed', Null, "
        "Null, 7.25, 0, True, '2024-05-28')",
        {t});
    t = b.header("Payroll", "2024-05-31", " ", "Cash", "Cash", "Checking", -400);
    b.line(t, "Farm", "Fuel", 400);
    t = b.header("CapitalP", "2024-07-15", " ", "Cash", "Cash", "Checking", -1500);
    b.line(t, "Farm", "Cap Pur Breeding Livestock", 1200);
    b.line(t, "Farm", "cap pur breeding livestock", 300);  // the chart's, not a capital name
    t = b.header("CapitalS", "2024-07-16", " ", "Cash", "Cash", "Checking", 800);
    b.line(t, "Assets", "Tractor", -800);  // an asset sold
    t = b.header("Purchases", "2024-07-17", " ", "Cash", "Cash", "Checking", -300);
    b.line(t, "Assets", "Tractor", 300);  // one bought
    // Liabilities: repaid and borrowed in one month.
    t = b.header("Purchases", "2024-06-15", " ", "Cash", "Cash", "Checking", -500);
    b.line(t, "Liabilities", "Bank Loan", -500);
    t = b.header("Receipts", "2024-06-16", " ", "Cash", "Cash", "Checking", 200);
    b.line(t, "Liabilities", "Bank Loan", 200);
    // Net worth paid in and drawn.
    t = b.header("Receipts", "2024-08-02", " ", "Cash", "Cash", "Checking", 2500);
    b.line(t, "Partnership", "Shares", 2500);
    t = b.header("Purchases", "2024-08-03", " ", "Cash", "Cash", "Checking", -100);
    b.line(t, "Partnership", "Shares", -100);
    // A charge drawn twice on the cash entity (once hidden), and a line of it elsewhere.
    t = b.header("Charge It", "2024-08-20", " ", "Liabilities", "Visa", " ", 0);
    b.line(t, "Cash", "Cash", 300, false);
    b.line(t, "Cash", "Cash", 20, true);
    b.line(t, "Farm", "Fuel", 7);
    // A journal entry through the bank, one that is not, and a transfer.
    t = b.header("DBorCR", "2024-09-30", " ", "Cash", "Cash", "Checking", 0);
    b.line(t, "Cash", "Cash", -45);
    b.line(t, "Farm", "Fuel", 45);
    t = b.header("DBorCR", "2024-09-30", " ", "Cash", "Cash", "Checking", 0);
    b.line(t, "Farm", "Fuel", 10);
    b.line(t, "Farm", "Seed", -10);
    t = b.header("Banking", "2024-09-01", " ", "Cash", "Cash", "Checking", 0);
    b.line(t, "Cash", "Cash", 50);
    // A type no test matches, a blank key, an account missing from the chart.
    t = b.header("Purchases", "2024-10-01", " ", "Cash", "Cash", "Checking", -33);
    b.line(t, "Farm", "Odd Account", 33);
    b.line(t, " ", "Seed", 1);
    b.line(t, "Farm", "Not In Chart", 1);
    // The window's edges: its last month, and the first day after it.
    t = b.header("Purchases", "2025-03-31", " ", "Cash", "Cash", "Checking", -60);
    b.line(t, "Farm", "Fuel", 60);
    t = b.header("Purchases", "2025-04-01", " ", "Cash", "Cash", "Checking", -999);
    b.line(t, "Farm", "Fuel", 999);
  }

  TestBooks b;
};

TEST_F(CashFlowReportsTest, EveryReportPrintsAsItsGoldenText) {
  CashFlowCalculation calc(b.db());
  calc.RebuildCashFlowTables();
  const CashFlowWindow window(4, 2024);
  calc.Calculate(window);
  qv::test::expectMatchesGolden("cashflow/test-books-reports.txt", printed(b.path(), window));
  qv::test::expectMatchesGolden("cashflow/test-books-queries.txt", queryRows(b.db()));
}

TEST(CashFlowSampleReports, SampleFarmPrintsAsItsGoldenText) {
  qv::test::TempDir dir;
  const std::string path = dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB");
  auto books = qv::db::Database::open(path);
  CashFlowCalculation calc(*books);
  calc.RebuildCashFlowTables();
  const CashFlowWindow window(1, 2026);
  calc.Calculate(window);
  qv::test::expectMatchesGolden("cashflow/sample-farm-reports.txt", printed(path, window));
  qv::test::expectMatchesGolden("cashflow/sample-farm-queries.txt", queryRows(*books));
}

}  // namespace
}  // namespace qv::reports
