// The employee setup's rules that need no screen: the composed name, the pay-type rates and
// the tax-table check made when the screen is left.

#include "payroll/employees/SetupsRules.h"

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace {

using qv::payroll::SetupsRules;

class SetupsRulesTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  void employee(long id, const char* state, const char* local1, const char* local2,
                bool active = true) {
    open("Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, FirstLast, StateTaxTable, Local1TaxTable, "
            "Local2TaxTable, Active) Values (?, 'X', ?, ?, ?, ?)",
            {static_cast<long long>(id), std::string(state), std::string(local1),
             std::string(local2), active});
  }
  QStringList check() {
    return SetupsRules::EmployeeTaxTableCheck(qfile("Farm/CompanyPayroll.MDB"),
                                              qfile("QvTaxDescriptions.MDB"));
  }
  std::string stored(long id, const char* field) {
    return open("Farm/CompanyPayroll.MDB")
        ->openRecordset(std::string("Select * from Employees where ID = ") + std::to_string(id))
        ->field(field)
        .toString();
  }
};

TEST_F(SetupsRulesTest, BlankTableNamesAreTidiedAndNotReported) {
  employee(1, "Blank", " Blank", "");
  employee(2, " ", " ", " ");
  EXPECT_TRUE(check().isEmpty());
  for (const char* field : {"StateTaxTable", "Local1TaxTable", "Local2TaxTable"})
    EXPECT_EQ(stored(1, field), " ") << field;
}

TEST_F(SetupsRulesTest, EveryMissingTableIsReportedOnceStateTablesFirst) {
  employee(1, "Michigan", "Lansing City", " ");
  employee(2, "Ohio", "Lansing City", "Mason City");
  employee(3, "Ohio", " ", " ", false);  // an inactive employee's tables count too
  const QStringList missing = check();
  EXPECT_EQ(missing, (QStringList{"Ohio", "Lansing City", "Mason City"}));
  // Only reported: the employees keep the names.
  EXPECT_EQ(stored(2, "StateTaxTable"), "Ohio");
  const QString message = SetupsRules::missingTablesMessage(missing);
  for (const QString& name : missing)
    EXPECT_TRUE(message.contains(QStringLiteral("Tax Table ") + name +
                                 QStringLiteral(" no longer is in the Tax Table list.")));
  // Leaving goes on: the message must not claim that something was stopped.
  EXPECT_FALSE(message.contains(QStringLiteral("aborted")));
  EXPECT_TRUE(SetupsRules::missingTablesMessage({}).isEmpty());
}

TEST_F(SetupsRulesTest, TheFullNameLeavesOutBlankParts) {
  struct Case {
    const char *first, *middle, *last, *name;
  };
  const Case cases[] = {{"JOHN", "Q", "SMITH", "JOHN Q SMITH"},
                        {"JOHN", " ", "SMITH", "JOHN SMITH"},
                        {" ", " ", "SMITH", "SMITH"},
                        {" ", " ", " ", " "},
                        {" ", "Q", " ", "Q"}};
  for (const Case& c : cases)
    EXPECT_EQ(qv::payroll::EmployeeEntryRules::composedName(c.first, c.middle, c.last),
              QString(c.name))
        << c.name;
}

TEST_F(SetupsRulesTest, PayTypeRatesComeFromTheBaseRates) {
  const SetupsRules::BaseRates base{"7.333", "1.5", "2.0", "500", "1.25"};
  struct Case {
    const char* type;
    const char* rate;  // "" unchanged
    const char* units;
  };
  const Case cases[] = {{"Hourly", "7.3330", ""},        {"Overtime 1", "10.9995", ""},
                        {"Overtime 2", "14.6660", ""},   {"Per Unit", "1.2500", ""},
                        {"Salary", "500.0000", "1.00"},  {"Bonus", "", "1.00"},
                        {"Payment In Kind", "", "1.00"}, {"Payment in Kind", "", ""},
                        {" Blank", "0.0000", "0.00"}};
  for (const Case& c : cases) {
    const auto change = SetupsRules::payTypeChosen(c.type, base);
    EXPECT_EQ(change.rate.value_or(QString()), QString(c.rate)) << c.type;
    EXPECT_EQ(change.units.value_or(QString()), QString(c.units)) << c.type;
    EXPECT_EQ(change.blanked, std::string(c.type) == " Blank") << c.type;
  }
}

// An overtime rate is the hourly rate times the factor, each box read by the typed-rate rule
// ("12,345.67" and "$5" whole, else the number the text begins with), multiplied exactly and
// rounded once to four places, half away from zero. A product no rate holds leaves the line's
// rate as it is, and says so.
TEST_F(SetupsRulesTest, AnOvertimeRateIsTheExactProductRoundedOnce) {
  const struct {
    const char *hourly, *factor, *rate;
  } cases[] = {
      {"12.3456", "1.5", "18.5184"},
      {"10.0001", "1.5", "15.0002"},    // 15.00015: half goes up
      {"-12.3455", "1.5", "-18.5183"},  // -18.51825: away from zero
      {"6979922363.5117", "1.5", "10469883545.2676"},
      {"8049744.5009", "1.3333", "10732724.3430"},
      {"12,345.67", "1.5", "18518.5050"},
      {"$5", "2", "10.0000"},
      {"7.5 an hour", "1.5", "11.2500"},
      {"", "1.5", "0.0000"},
      {"NaN", "1.5", "0.0000"},
      {"-0", "1.5", "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hourly) + " x " + c.factor);
    for (const char* type : {"Overtime 1", "Overtime 2"}) {
      SetupsRules::BaseRates base;
      base.hourly = QString::fromLatin1(c.hourly);
      (std::string(type) == "Overtime 1" ? base.overtime1 : base.overtime2) =
          QString::fromLatin1(c.factor);
      const auto change = SetupsRules::payTypeChosen(QString::fromLatin1(type), base);
      EXPECT_EQ(change.rate.value_or(QStringLiteral("unchanged")).toStdString(), c.rate);
      EXPECT_TRUE(change.refusal.isEmpty());
    }
  }
  for (const char* hourly : {"1e308", "99999999999.9999"}) {
    SCOPED_TRACE(hourly);
    const auto change = SetupsRules::payTypeChosen(
        QStringLiteral("Overtime 1"), {QString::fromLatin1(hourly), QStringLiteral("1.5")});
    EXPECT_FALSE(change.rate.has_value());
    EXPECT_EQ(change.refusal, qv::shell::TooLargeAmountMessage());
  }
}

// A number box takes its pattern from the figure its text holds, rounded once: to the cent for
// "0.00", to four places for the rates; a figure too large to be kept stays as typed.
TEST_F(SetupsRulesTest, ANumberBoxShowsItsFigureInItsPattern) {
  const struct {
    const char *typed, *pattern, *shown;
  } cases[] = {
      {"7.129", "0.00", "7.13"},
      {"2.675", "0.00", "2.68"},
      {"-2.675", "0.00", "-2.68"},
      {"2.6749999999999999", "0.00", "2.67"},
      {"12,345.675", "0.00", "12345.68"},
      {"$5", "0.00", "5.00"},
      {"-0", "0.00", "0.00"},
      {"1e308", "0.00", "1e308"},
      {"NaN", "0.00", "NaN"},
      {"1.23456789012345678", "0.0000", "1.2346"},
      {"1.249", "0.0", "1.2"},
      {"2", "0.0", "2.0"},
      {"1e308", "0.0000", "1e308"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SetupsRules::formatted(QString::fromLatin1(c.typed), c.pattern).toStdString(),
              c.shown)
        << c.typed << " " << c.pattern;
}

}  // namespace
