// Social security wages stop at the year's wage base: the rule for one check, and the stored
// paychecks of an older payroll worked out again in year-to-date order.

#include "payroll/paychecks/SocialSecurityWages.h"

#include <gtest/gtest.h>

#include <map>

#include "payroll/PayrollFolder.h"
#include "platform/db/Recordset.h"

namespace {

using qv::basic::Money;
using qv::payroll::RestateSocialSecurityWages;
using qv::payroll::SocialSecurityWages;

Money m(const char* text) { return *Money::fromText(text); }

TEST(SocialSecurityWages, StopAtWhatTheWageBaseLeaves) {
  // The 2019 base (Social Security Administration, IRS Publication 15 (2019)): 132,900.00.
  struct Case {
    const char *wages, *earlier, *base, *expected;
  } const cases[] = {
      {"45000.00", "0", "132900", "45000.00"},         // well under the base
      {"45000.00", "90000.00", "132900", "42900.00"},  // crosses it: the rest of the base
      {"45000.00", "132900.00", "132900", "0.00"},     // the base reached
      {"45000.00", "140000.00", "132900", "0.00"},     // earlier checks past it (older data)
      {"100.00", "132850.01", "132900", "49.99"},      // to the cent
      {"100.00", "132800.00", "132900", "100.00"},     // exactly up to the base
      {"45000.00", "200000.00", "0", "45000.00"},      // a table without a base
      {"-25.00", "132900.00", "132900", "-25.00"},     // pre-tax deductions above the wages
      {"0.00", "0", "132900", "0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SocialSecurityWages(m(c.wages), m(c.earlier), m(c.base)), m(c.expected))
        << c.wages << " after " << c.earlier << " of " << c.base;
}

class RestateSocialSecurityWagesTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    payroll = open("Farm/CompanyPayroll.MDB");
  }
  // A paycheck as stored before the wages stopped at the base: both wage columns the same.
  void stored(long sequence, long employee, const char* date, int year, double wages) {
    payroll->execute(
        "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, RegularEarnings, "
        "FICATaxable, MedicareTaxable) Values (?, ?, ?, ?, ?, ?, ?)",
        {static_cast<long long>(sequence), static_cast<long long>(employee), date, year, wages,
         wages, wages});
  }
  std::map<long, std::pair<double, double>> wages() {
    std::map<long, std::pair<double, double>> out;
    for (auto rs =
             payroll->openRecordset("Select Sequence, FICATaxable, MedicareTaxable From PayRecord");
         !rs->EOF(); rs->MoveNext())
      out[static_cast<long>(rs->field("Sequence").toInt())] = {
          rs->field("FICATaxable").toDouble(), rs->field("MedicareTaxable").toDouble()};
    return out;
  }
  std::shared_ptr<qv::db::Database> payroll;
};

TEST_F(RestateSocialSecurityWagesTest, EachEmployeesYearInDateOrder) {
  // Employee 1 is paid 45,000.00 a quarter of 2019; the checks were stored out of date order.
  stored(4, 1, "2019-12-31", 2019, 45000);
  stored(1, 1, "2019-03-31", 2019, 45000);
  stored(3, 1, "2019-09-30", 2019, 45000);
  stored(2, 1, "2019-06-30", 2019, 45000);
  // Employee 2 stays under the base; a new year starts again from nothing.
  stored(5, 2, "2019-06-30", 2019, 30000);
  stored(6, 1, "2020-01-31", 2020, 45000);
  // Two checks of one date: the paycheck number decides.
  stored(8, 3, "2019-11-15", 2019, 100000);
  stored(7, 3, "2019-11-15", 2019, 100000);

  EXPECT_EQ(RestateSocialSecurityWages(*payroll, m("132900")), 3);
  const auto after = wages();
  // 45,000 + 45,000 = 90,000; the third check has 42,900 of the base left, the fourth none.
  EXPECT_EQ(after.at(1), std::make_pair(45000.0, 45000.0));
  EXPECT_EQ(after.at(2), std::make_pair(45000.0, 45000.0));
  EXPECT_EQ(after.at(3), std::make_pair(42900.0, 45000.0));
  EXPECT_EQ(after.at(4), std::make_pair(0.0, 45000.0));
  EXPECT_EQ(after.at(5), std::make_pair(30000.0, 30000.0));
  EXPECT_EQ(after.at(6), std::make_pair(45000.0, 45000.0));
  EXPECT_EQ(after.at(7), std::make_pair(100000.0, 100000.0));
  EXPECT_EQ(after.at(8), std::make_pair(32900.0, 100000.0));

  // Worked out from the Medicare wages, a second run finds nothing to change.
  EXPECT_EQ(RestateSocialSecurityWages(*payroll, m("132900")), 0);
  EXPECT_EQ(wages(), after);
  // Without a base nothing is undone.
  EXPECT_EQ(RestateSocialSecurityWages(*payroll, Money()), 0);
  EXPECT_EQ(wages(), after);
}

TEST_F(RestateSocialSecurityWagesTest, ARowWithoutMedicareWagesKeepsItsFicaWagesAsThose) {
  payroll->execute(
      "Insert Into PayRecord (Sequence, EmployeeID, [Date], TheYear, FICATaxable, "
      "MedicareTaxable) Values (1, 1, '2019-05-01', 2019, 140000, Null)");
  EXPECT_EQ(RestateSocialSecurityWages(*payroll, m("132900")), 1);
  EXPECT_EQ(wages().at(1), std::make_pair(132900.0, 140000.0));
}

}  // namespace
