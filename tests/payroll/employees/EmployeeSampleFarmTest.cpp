// Sample Farm's employees are the ones the employee screen's save writes: the shipped rows
// equal the rows that entering the same employees stores.

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "payroll/ShippedRows.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "platform/db/Recordset.h"

namespace {

using qv::payroll::EmployeeCommands;
using qv::payroll::EmployeeEntry;
using qv::payroll::EmployeeEntryRules;

// Types four made-up employees into entry records, saves them through EmployeeCommands into the
// farm's payroll database, and compares the resulting employee, wage-line and deduction tables
// with those in a copy of the Sample Farm database. A second test skips the saving and loads the
// shipped employees through EmployeeRecord, checking one telling trait or more of each. The entry
// records are the source of what is expected, so a change to one of them needs the same change in
// the shipped database.
QString t(const char* text) { return QString::fromUtf8(text); }

// The braces fill the wage line by position, so the arguments must follow the order type, code,
// rate, hours, units. Figures stay text, as typed into the boxes, and the same labor code closes
// each line.
EmployeeEntry::WageLine wage(const char* type, const char* code, const char* rate,
                             const char* hours, const char* units) {
  return {t(type), t(code), t(rate), t(hours), t(units), t("Regular Labor Code")};
}

// The full name comes from the entry rules instead of being spelled out, so it follows their
// handling of blanks: "KAREN", " ", "HOLT" becomes "KAREN HOLT". State and country are fixed, so a
// sample employee living elsewhere would need them set afterwards. Whatever is not assigned here
// or by the caller keeps the entry's own default.
EmployeeEntry usAddress(const char* number, const char* first, const char* middle, const char* last,
                        const char* delivery, const char* city, const char* zip) {
  EmployeeEntry e;
  e.number = t(number);
  e.first = t(first);
  e.middle = t(middle);
  e.last = t(last);
  e.name = EmployeeEntryRules::composedName(e.first, e.middle, e.last);
  e.delivery = t(delivery);
  e.city = t(city);
  e.state = t("MI - MICHIGAN");
  e.zip = t(zip);
  e.country = t("US - UNITED STATES");
  e.stateTable = t("Michigan");
  return e;
}

// The four employees as a bookkeeper types them on the employee screen.
std::vector<EmployeeEntry> sampleFarmEmployees() {
  std::vector<EmployeeEntry> list;

  // An hourly field hand with overtime.
  EmployeeEntry dale = usAddress("1", "DALE", "R", "MORGAN", "2210 BARNES RD", "MASON", "48854");
  dale.ssn = t("381226417");
  dale.phone = t("517-555-0131");
  dale.fedStatus = 2;
  dale.fedAllow = t("2");
  dale.stateAllow = t("2");
  dale.hourlyRate = t("12.50");
  dale.ot1 = t("1.5");
  dale.ot2 = t("2");
  // The birthday is typed with a four-digit year and the hire date with two digits; OneOfEachKind
  // expects the year 2019 for this hire date in the shipped row.
  dale.birthday = t("04121978");
  dale.hireDate = t("031519");
  dale.wageLines[0] = wage("Hourly", "Field Work", "12.5000", "40.00", "0.00");
  // The rate is the hourly rate times the first overtime factor, 12.50 x 1.5 = 18.75, written out
  // by hand. Changing either figure above means changing this one too.
  dale.wageLines[1] = wage("Overtime 1", "Overtime", "18.7500", "0.00", "0.00");
  list.push_back(dale);

  // The salaried herd manager, paid every other week.
  EmployeeEntry karen = usAddress("2", "KAREN", " ", "HOLT", "118 MAPLE ST", "LESLIE", "49251");
  karen.ssn = t("379504882");
  karen.phone = t("517-555-0178");
  karen.fedStatus = 1;
  karen.fedAllow = t("1");
  karen.stateAllow = t("1");
  karen.payCycle = 26;
  karen.salary = t("1850");
  karen.birthday = t("09301984");
  karen.hireDate = t("060121");
  // A salary is one unit at the full amount with no hours, where the hourly lines carry hours and
  // no units.
  karen.wageLines[0] = wage("Salary", "Herd Manager", "1850.0000", "0.00", "1.00");
  list.push_back(karen);

  // A milker with the health insurance and the retirement deferral taken from each check.
  EmployeeEntry luis = usAddress("3", "LUIS", "A", "ORTEGA", "PO BOX 58", "DANSVILLE", "48819");
  luis.ssn = t("376118290");
  luis.phone = t("517-555-0112");
  luis.fedStatus = 4;
  luis.fedAllow = t("3");
  luis.stateAllow = t("3");
  luis.hourlyRate = t("14");
  luis.ot1 = t("1.5");
  luis.birthday = t("11021990");
  luis.hireDate = t("040522");
  luis.wageLines[0] = wage("Hourly", "Milking", "14.0000", "45.00", "0.00");
  // Two deduction slots are filled and the rest left alone; OneOfEachKind expects exactly two
  // deductions back, so an untouched slot must not turn into a row.
  luis.deductions[0] = {t("Health Insurance"), t("0.00"), t("0.00"), t("25.00")};
  luis.deductions[1] = {t("Retirement 401k"), t("0.00"), t("0.00"), t("40.00")};
  list.push_back(luis);

  // Last season's harvest hand, kept for the W-2 but no longer offered for paychecks.
  EmployeeEntry tom = usAddress("4", "TOM", " ", "BAKER", "5 RIVER LN", "MASON", "48854");
  tom.ssn = t("382770514");
  tom.fedStatus = 1;
  tom.hourlyRate = t("11.25");
  tom.ot1 = t("1.5");
  tom.active = false;
  // An empty birthday has to end up as no date at all, which OneOfEachKind checks through dob.
  tom.birthday = t("");  // never given
  tom.hireDate = t("080124");
  tom.wageLines[0] = wage("Hourly", "Field Work", "11.2500", "0.00", "0.00");
  tom.wageLines[1] = wage("Bonus", "Harvest Bonus", "0.0000", "0.00", "1.00");
  list.push_back(tom);
  return list;
}

using Rows = qv::test::ShippedRows;
// The predicate picks out the two date columns by exact name. Both databases are read through this
// one helper, so their rows take the same form before they are compared.
Rows rowsOf(qv::db::Database& db, const char* table, const char* order) {
  return qv::test::shippedRowsOf(
      db, table, order, [](const std::string& name) { return name == "DOB" || name == "DOH"; });
}

class EmployeeSampleFarmTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    // The shipped database is copied under its own name, which keeps it apart from the farm
    // database that the saves write to.
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB", "Shipped.MDB");
  }
};

TEST_F(EmployeeSampleFarmTest, ShippedEmployeesAreWhatTheSaveWrites) {
  const QString payroll = qfile("Farm/CompanyPayroll.MDB");
  for (EmployeeEntry e : sampleFarmEmployees()) {
    EXPECT_TRUE(EmployeeCommands::updateQuestions(payroll, e, std::nullopt).empty());
    const auto r = EmployeeCommands::update(payroll, e, std::nullopt);
    // A refused save ends the test here, since comparing tables with an employee missing would
    // only bury the reason; the refusal text is printed instead.
    ASSERT_TRUE(r.saved) << r.refusal.toStdString();
    EXPECT_TRUE(r.messages.isEmpty());
  }
  auto entered = open("Farm/CompanyPayroll.MDB");
  auto shipped = open("Shipped.MDB");
  struct Table {
    const char* name;
    const char* order;
  };
  // The two line tables hold several rows for one employee, such as Dale's two wage lines, so the
  // line number is needed beside the ID to give both sides the same order.
  for (const Table& table : {Table{"Employees", "ID"}, Table{"EmployeeTS", "ID, LineNum"},
                             Table{"EmployeeDeductions", "ID, LineNum"}}) {
    const Rows want = rowsOf(*entered, table.name, table.order);
    const Rows have = rowsOf(*shipped, table.name, table.order);
    std::string all;
    // Gathers the insert text of the entered rows so that a mismatch shows in full what the
    // shipped table is expected to hold.
    for (const auto& s : want.inserts) all += s + "\n";
    EXPECT_EQ(have.values, want.values) << "the rows the save writes:\n" << all;
  }
}

TEST_F(EmployeeSampleFarmTest, OneOfEachKind) {
  const QString payroll = qfile("Shipped.MDB");
  using qv::payroll::EmployeeRecord;
  const auto hourly = EmployeeRecord::load(payroll, 1);
  // The record is dereferenced right below, so a failed load has to stop the test.
  ASSERT_TRUE(hourly);
  EXPECT_EQ(hourly->regularLines().front().type, QStringLiteral("Hourly"));
  EXPECT_EQ(hourly->doh->year, 2019);
  const auto salaried = EmployeeRecord::load(payroll, 2);
  EXPECT_EQ(salaried->wageLines.front().type, QStringLiteral("Salary"));
  EXPECT_EQ(salaried->payCycle, 26);
  EXPECT_EQ(EmployeeRecord::load(payroll, 3)->deductions.size(), 2u);
  const auto inactive = EmployeeRecord::load(payroll, 4);
  EXPECT_FALSE(inactive->active);
  EXPECT_FALSE(inactive->dob);
}

}  // namespace
