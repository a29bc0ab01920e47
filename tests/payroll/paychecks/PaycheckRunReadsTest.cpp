// What a run of paychecks reads once: the employees, the codes of their standing lines and the
// year-to-date sums, each as the single read gives it; an employee the run stores a paycheck for
// is read afresh, the others keep the sums the run found.

#include "payroll/paychecks/PaycheckRunReads.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/SampleFarmFolder.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::PaycheckRunReads;
using qv::payroll::PayrollCodes;
using qv::payroll::YearToDateSums;

class PaycheckRunReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::test::installSampleFarmPayroll(dir_);
    payroll_ = QString::fromStdString(dir_.file("Sample Farm/CompanyPayroll.MDB"));
    db_ = qv::db::Database::open(payroll_.toStdString());
    db_->execute("Delete From PayRecord");
  }
  void pay(long long sequence, long long employee, const char* date, double regular) {
    db_->execute(
        "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
        "FICATaxable) Values (?, ?, ?, 2026, ?, ?)",
        {sequence, employee, date, regular, regular});
  }

  qv::test::TempDir dir_;
  QString payroll_;
  std::shared_ptr<qv::db::Database> db_;
};

TEST_F(PaycheckRunReadsTest, TheSumsOfTheRunsStartAndAfreshForAnEmployeePaidInIt) {
  pay(1, 3, "2026-01-09", 100.1);
  pay(2, 4, "2026-01-09", 200.2);
  pay(3, 3, "2026-02-13", 0.7);
  pay(4, 3, "2026-04-10", 5000);  // after the check date
  const Date mar13{2026, 3, 13};
  PaycheckRunReads reads(*db_);
  for (long e : {3L, 4L, 5L})
    EXPECT_EQ(reads.yearToDate(e, 2026, mar13), YearToDateSums(*db_, e, 2026, mar13)) << e;
  // The run stores a check of employee 3: its next check counts it, employee 4's sums stay.
  reads.storing(3);
  pay(5, 3, "2026-03-13", 40);
  EXPECT_EQ(reads.yearToDate(3, 2026, mar13), YearToDateSums(*db_, 3, 2026, mar13));
  EXPECT_EQ(reads.yearToDate(3, 2026, mar13).RegularEarnings, 140.8_m);
  EXPECT_EQ(reads.yearToDate(4, 2026, mar13), YearToDateSums(*db_, 4, 2026, mar13));
  // Another check date is read for itself.
  EXPECT_EQ(reads.yearToDate(4, 2026, Date{2026, 1, 8}),
            YearToDateSums(*db_, 4, 2026, Date{2026, 1, 8}));
}

// The Medicare wages and Medicare of the year's checks, every date of the year: as
// YearMedicareOf reads them for each employee; afresh for an employee the run pays.
TEST_F(PaycheckRunReadsTest, TheYearsMedicareAsTheSingleReadGivesIt) {
  pay(1, 3, "2026-01-09", 100.1);
  pay(2, 4, "2026-01-09", 200.2);
  pay(3, 3, "2026-04-10", 5000);
  db_->execute("Update PayRecord Set MedicareTaxable = 4000, Medicare = 58 Where Sequence = 3");
  const auto figures = [](const std::vector<qv::payroll::StoredMedicare>& checks) {
    std::vector<std::pair<qv::basic::Money, qv::basic::Money>> out;
    for (const auto& c : checks) out.emplace_back(c.Wages, c.Withheld);
    return out;
  };
  PaycheckRunReads reads(*db_);
  for (long e : {3L, 4L, 5L})
    EXPECT_EQ(figures(reads.yearMedicare(e, 2026)),
              figures(qv::payroll::YearMedicareOf(*db_, e, 2026)))
        << e;
  EXPECT_EQ(
      figures(reads.yearMedicare(3, 2026)),
      (std::vector<std::pair<qv::basic::Money, qv::basic::Money>>{{0_m, 0_m}, {4000_m, 58_m}}));
  reads.storing(3);
  pay(4, 3, "2026-03-13", 40);
  EXPECT_EQ(figures(reads.yearMedicare(3, 2026)).size(), 3u);
  EXPECT_EQ(figures(reads.yearMedicare(4, 2026)),
            figures(qv::payroll::YearMedicareOf(*db_, 4, 2026)));
}

TEST_F(PaycheckRunReadsTest, EmployeesAndCodesReadAsTheirOwnReadsGiveThem) {
  PaycheckRunReads reads(*db_);
  const auto all = qv::payroll::EmployeeRecord::loadAll(*db_);
  ASSERT_FALSE(all.empty());
  for (const auto& [id, e] : all)
    EXPECT_EQ(reads.employee(id), qv::payroll::EmployeeRecord::load(*db_, id));
  EXPECT_FALSE(reads.employee(999999).has_value());
  for (const char* code : {"Field Work", "field work", "No Such Code", " "})
    for (int twice = 0; twice < 2; ++twice) {
      const auto kept = reads.laborCode(payroll_, QString::fromLatin1(code));
      const auto read = PayrollCodes::loadLaborCode(payroll_, QString::fromLatin1(code));
      ASSERT_EQ(kept.has_value(), read.has_value()) << code;
      if (kept) {
        EXPECT_EQ(kept->code, read->code) << code;
        EXPECT_EQ(kept->key.account, read->key.account) << code;
      }
    }
  EXPECT_TRUE(reads.laborCode(payroll_, QStringLiteral("Field Work")).has_value());
  for (const char* name : {"Health Insurance", "No Such Deduction"}) {
    const auto kept = reads.deduction(payroll_, QString::fromLatin1(name));
    const auto read = PayrollCodes::loadDeduction(payroll_, QString::fromLatin1(name));
    ASSERT_EQ(kept.has_value(), read.has_value()) << name;
    if (kept) {
      EXPECT_EQ(kept->key.account, read->key.account) << name;
    }
  }
}

}  // namespace
