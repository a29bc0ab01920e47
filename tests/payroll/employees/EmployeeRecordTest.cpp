// The employee file: every field through a save and a load, the exact number, one transaction.

#include "payroll/employees/EmployeeRecord.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "support/FaultLoop.h"

namespace {

using namespace qv::test::figures;

using qv::payroll::EmployeeCodes;
using qv::payroll::EmployeeDeductionLine;
using qv::payroll::EmployeeRecord;
using qv::payroll::EmployeeWageLine;

// Saves, loads, replaces and removes employees in a payroll file, where one employee is a row in
// Employees with its lines in EmployeeTS and EmployeeDeductions. The tests start from everyField,
// save it and compare the loaded record as a whole; plain SQL is used to see stored forms and to
// insert rows that save would refuse. A save given a third number replaces that stored employee,
// without it the record is new. Refusals come back as a result with a text, and a refused save has
// to leave the file as it was.
class EmployeeRecordTest : public qv::test::PayrollFolder {
 protected:
  // The base set-up must be called by name, as the override replaces it; after it the payroll file
  // is provided, so the tests do not share employees.
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
  // Gives the tests a look at the rows themselves, beside what EmployeeRecord reports about them.
  std::shared_ptr<qv::db::Database> db() const { return open("Farm/CompanyPayroll.MDB"); }

  // A record with a value other than the default in every field.
  static EmployeeRecord everyField(long long id) {
    EmployeeRecord e;
    e.id = id;
    e.first = QStringLiteral("JOHN");
    e.last = QStringLiteral("DOE");
    e.middle = QStringLiteral("Q");
    // Needs the three names set above; called earlier, it would compose from empty ones.
    e.composeNames();
    e.address1 = QStringLiteral("ROOM 4");
    e.address2 = QStringLiteral("PO BOX 9");
    e.address3 = QStringLiteral("TORONTO, ON  M5V 2T6");
    e.address4 = QStringLiteral("CANADA");
    e.ssn = QStringLiteral("123-45-6789");
    e.ins = QStringLiteral("A12345678");
    e.phone = QStringLiteral("(517) 555-0100");
    e.umpCode = QStringLiteral("U-77");
    e.locationAddress = QStringLiteral("ROOM 4");
    e.deliveryAddress = QStringLiteral("PO BOX 9");
    e.city = QStringLiteral("TORONTO");
    // A foreign address: state and ZIP are blank and the foreign state and postal code are filled
    // instead, in agreement with the third address line.
    e.state = QStringLiteral("  ");
    e.zip = QStringLiteral(" ");
    e.zipExtension = QStringLiteral(" ");
    e.foreignState = QStringLiteral("ON");
    e.foreignPostalCode = QStringLiteral("M5V 2T6");
    e.countryCode = QStringLiteral("CA");
    e.countryName = QStringLiteral("CANADA");
    e.fedStatus = 6;
    e.fedAllow = 2.5_r;
    // A negative amount, so that the sign is part of the round trip.
    e.fedAdd = -12.5_m;
    e.exemptFica = true;
    e.eic = 2;
    e.payCycle = 360;
    e.hourlyRate = 7.5_r;
    e.ot1 = 1.8_r;
    e.ot2 = 2.0_r;
    e.salary = 500.25_r;
    e.perUnit = 1.2346_r;
    e.stateTaxTable = QStringLiteral("Michigan");
    e.stateAllow = 3_r;
    e.stateAdd = 4.25_m;
    e.local1TaxTable = QStringLiteral("Lansing City");
    e.local1Allow = 1_r;
    e.local1Add = 0.5_m;
    e.local2TaxTable = QStringLiteral("Mason City");
    e.local2Allow = 2_r;
    e.local2Add = 0.75_m;
    e.active = false;
    e.statutory = true;
    e.deceased = true;
    e.pensionPlan = true;
    e.legalRep = true;
    e.deferredCompensation = true;
    e.dob = qv::basic::Date{1925, 3, 4};
    e.doh = qv::basic::Date{2019, 11, 30};
    // The numbers 0 and 3 leave a gap on purpose: a save must keep line numbers as given, not
    // count them anew. They have to ascend, or the save refuses the record. The two lines also
    // differ in pay type and type of pay, which the test of regular and other pay lines relies on.
    e.wageLines = {{0, QStringLiteral("Hourly"), QStringLiteral("Field Work"), 7.5_r, 40_m, 0_m,
                    QStringLiteral("Regular Labor Code")},
                   {3, QStringLiteral("Bonus"), QStringLiteral("Harvest Bonus"), 100_r, 0_m, 1_m,
                    QStringLiteral("A Box 13")}};
    e.deductions = {{0, QStringLiteral("Health Insurance"), 1_m, 0_m, 25_m},
                    {1, QStringLiteral("Retirement 401k"), 0_m, 2.5_m, 10.75_m}};
    return e;
  }
};

// The codes are stored as plain numbers, and these tables give each its caption and the name of
// its tax table. The names are compared letter by letter because a changed one would no longer
// match.
TEST(EmployeeCodesTest, TablesOfTheThreeCodes) {
  struct Case {
    int status;
    const char* caption;
    const char* table;
  };
  // Status 0, Exempt, has a caption but an empty table name, so a caller must expect a known
  // status without a table.
  for (const Case& c :
       {Case{0, "Exempt", ""}, Case{1, "Single", "Federal Single"},
        Case{2, "Married", "Federal Married"}, Case{3, "NRA -S", "Federal Single NRA"},
        Case{4, "HOH", "Federal HOH"}, Case{5, "NRA -M", "Federal Married NRA"},
        Case{6, "NRA -HOH", "Federal NRA HOH"}}) {
    EXPECT_EQ(EmployeeCodes::filingStatus(c.status)->caption, QLatin1String(c.caption));
    EXPECT_EQ(EmployeeCodes::federalTable(c.status), QLatin1String(c.table));
  }
  // No certificate means no table, here too given as an empty name.
  EXPECT_EQ(EmployeeCodes::eicTable(0), QString());
  EXPECT_EQ(EmployeeCodes::eicTable(1), QStringLiteral("EIC One Certificate"));
  EXPECT_EQ(EmployeeCodes::eicTable(2), QStringLiteral("EIC Two Certificates"));
  // Collects the values in list order, so that the comparison covers order as well as content: 52
  // comes first and 360 last, outside the falling order of the others.
  std::vector<int> cycles;
  for (const auto& c : EmployeeCodes::payCycles()) cycles.push_back(c.value);
  EXPECT_EQ(cycles, (std::vector<int>{52, 26, 24, 12, 4, 2, 1, 360}));
  EXPECT_EQ(EmployeeCodes::payCycle(24)->caption, QStringLiteral("Semi-Monthly"));
  // A stored value outside its table reads as the default.
  EXPECT_EQ(EmployeeCodes::knownFedStatus(9), 1);
  // The default differs by code: 0 for the EIC, 1 for the filing status and 52 for the pay cycle.
  // Zero is thus valid in one table and replaced in another.
  EXPECT_EQ(EmployeeCodes::knownEic(-1), 0);
  EXPECT_EQ(EmployeeCodes::knownPayCycle(0), 52);
  // A value in the table passes through unchanged.
  EXPECT_EQ(EmployeeCodes::knownPayCycle(26), 26);
}

// A blank middle name is left out together with its separator, so JOHN DOE has one blank between
// the names and not three. The last name first form has no comma.
TEST(EmployeeNamesTest, FirstLastAndLastFirst) {
  EXPECT_EQ(EmployeeRecord::composeFirstLast("JOHN", " ", "DOE"), QStringLiteral("JOHN DOE"));
  EXPECT_EQ(EmployeeRecord::composeLastFirst("JOHN", " ", "DOE"), QStringLiteral("DOE JOHN"));
  EXPECT_EQ(EmployeeRecord::composeFirstLast("JOHN", "Q", "DOE"), QStringLiteral("JOHN Q DOE"));
  EXPECT_EQ(EmployeeRecord::composeLastFirst("JOHN", "Q", "DOE"), QStringLiteral("DOE JOHN Q"));
}

// The whole record is compared, and everyField fills it with values that differ from the defaults,
// so a field forgotten in the save or the load shows up as a difference.
TEST_F(EmployeeRecordTest, EveryFieldRoundTrips) {
  const EmployeeRecord e = everyField(7);
  const auto saved = EmployeeRecord::save(payroll(), e);
  ASSERT_TRUE(saved.saved) << saved.refusal.toStdString();
  const auto loaded = EmployeeRecord::load(payroll(), 7);
  // Stops here when nothing was found, before the result is read.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, e);
  // Stored forms a report reads directly.
  auto rs = db()->openRecordset("Select * from Employees where ID = 7");
  // Dates are stored as year, month and day; a yes/no field is 0 or -1, not 1. A report that
  // compares with 1 would miss the row.
  EXPECT_EQ(rs->field("DOB").toString(), "1925-03-04");
  EXPECT_EQ(rs->field("Active").toInt(), 0);
  EXPECT_EQ(rs->field("Statutory").toInt(), -1);
  EXPECT_EQ(rs->field("FirstLast").toString(), "JOHN Q DOE");
  // The order is asked for, as rows without it may come in any order. Numbers 0 and 3 must both be
  // there, the gap included.
  auto ts = db()->openRecordset("Select LineNum from EmployeeTS where ID = 7 Order By LineNum");
  EXPECT_EQ(ts->field("LineNum").toInt(), 0);
  ts->MoveNext();
  EXPECT_EQ(ts->field("LineNum").toInt(), 3);
}

// Compares the columns by position, so one that is added, dropped, renamed or moved makes the test
// fail.
TEST_F(EmployeeRecordTest, ColumnsKeepTheirOrder) {
  const auto fields = db()->fields("Employees");
  // Upper and lower case count in this comparison: address1 starts with a small letter, the three
  // after it with a capital.
  const std::vector<std::string> expected = {"ID",
                                             "First",
                                             "Last",
                                             "Middle",
                                             "FirstLast",
                                             "LastFirst",
                                             "address1",
                                             "Address2",
                                             "Address3",
                                             "Address4",
                                             "SSN",
                                             "INS",
                                             "Phone",
                                             "UmpCode",
                                             "LocationAddress",
                                             "DeliveryAddress",
                                             "City",
                                             "State",
                                             "ZIP",
                                             "ZIPExtension",
                                             "ForeignState",
                                             "ForeignPostalCode",
                                             "CountryCode",
                                             "CountryName",
                                             "FedStatus",
                                             "FedAllow",
                                             "FedAdd",
                                             "ExemptFICA",
                                             "EIC",
                                             "PayCycle",
                                             "HourlyRate",
                                             "OT1",
                                             "OT2",
                                             "Salary",
                                             "PerUnit",
                                             "StateTaxTable",
                                             "StateAllow",
                                             "StateAdd",
                                             "Local1TaxTable",
                                             "Local1Allow",
                                             "Local1Add",
                                             "Local2TaxTable",
                                             "Local2Allow",
                                             "Local2Add",
                                             "Active",
                                             "Statutory",
                                             "Deceased",
                                             "PensionPlan",
                                             "LegalRep",
                                             "DeferredCompensation",
                                             "DOB",
                                             "DOH"};
  // Asserted first, so the loop cannot read past the end of the shorter list.
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(fields[i].name, expected[i]);
}

TEST_F(EmployeeRecordTest, UnknownDatesStayEmpty) {
  EmployeeRecord e;
  e.id = 3;
  e.first = QStringLiteral("ANN");
  e.composeNames();
  ASSERT_TRUE(EmployeeRecord::save(payroll(), e).saved);
  auto rs = db()->openRecordset("Select DOB, DOH from Employees where ID = 3");
  EXPECT_TRUE(rs->field("DOB").isNull());
  EXPECT_TRUE(rs->field("DOH").isNull());
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 3)->dob);
}

// A record holds exact figures: the largest of them goes to the file and comes back as it is.
TEST_F(EmployeeRecordTest, TheLargestFiguresAreStoredAsTheyAre) {
  // Takes the largest four-place figure and the largest amount, the latter negated to reach the
  // other end. A detour through a floating-point number could lose the last digits of such
  // figures.
  EmployeeRecord e = everyField(4);
  e.hourlyRate = qv::basic::FourPlaces::largest();
  e.fedAdd = -qv::basic::Money::largest();
  ASSERT_TRUE(EmployeeRecord::save(payroll(), e).saved);
  // Compares the loaded result directly with the record: if nothing is found, that also counts as
  // a difference.
  EXPECT_EQ(EmployeeRecord::load(payroll(), 4), e);
}

// With 2 and 10 stored, 5 lies between them and 1 is also the first digit of 10. Neither may be
// answered with a neighbouring employee.
TEST_F(EmployeeRecordTest, LoadFindsTheExactNumberOnly) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(2)).saved);
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(10)).saved);
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 5));
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 1));
  EXPECT_EQ(EmployeeRecord::load(payroll(), 10)->id, 10);
}

// The run of a date's paychecks reads every employee at once: each as load() reads it, its
// lines in the same order (two lines of one number as stored), lines of nobody left out.
TEST_F(EmployeeRecordTest, EveryEmployeeAtOnceIsEachAsLoaded) {
  // Number 10 is saved before 2, so the order of saving is not the order of the numbers.
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(10)).saved);
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(2)).saved);
  // An employee with nothing but a number: it must appear in the result with empty lists, not be
  // missing for want of lines.
  EmployeeRecord plain;
  plain.id = 4;
  ASSERT_TRUE(EmployeeRecord::save(payroll(), plain).saved);
  // Written with SQL because save refuses lines out of order. Zeta goes in before Alpha, both with
  // number 0, so sorting by type would swap them and the comparison with load would show it.
  db()->execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (2, 0, 'Zeta', 'Field Work', 1, 2, 3, 'Regular Labor Code')");
  db()->execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (2, 0, 'Alpha', 'Field Work', 1, 2, 3, 'Regular Labor Code')");
  // There is no employee 99. Its wage line and the deduction below must not create an entry in the
  // result.
  db()->execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (99, 0, 'Hourly', 'Field Work', 1, 2, 3, 'Regular Labor Code')");
  db()->execute(
      "Insert Into EmployeeDeductions (ID, LineNum, Type, Units, Weight, Amount) Values (99, 0, "
      "'Health Insurance', 0, 0, 25)");
  const auto all = EmployeeRecord::loadAll(*db());
  // Employees 2, 4 and 10; a fourth entry would be the 99.
  ASSERT_EQ(all.size(), 3u);
  for (long long id : {2LL, 4LL, 10LL}) {
    ASSERT_TRUE(all.count(id)) << id;
    EXPECT_EQ(all.at(id), *EmployeeRecord::load(payroll(), id)) << id;
  }
  // Employee 2 has the two lines of everyField and the two inserted ones. The check makes sure
  // that the added lines were read at all, as the comparison above would also hold if both ways
  // missed them.
  EXPECT_GT(all.at(2).wageLines.size(), 2u);
  EXPECT_TRUE(all.at(4).wageLines.empty());
}

// An empty file gives 1. After 1, 2 and 7 the answer is 8: the gap from 3 to 6 stays unused.
TEST_F(EmployeeRecordTest, NextNumberIsTheHighestPlusOne) {
  EXPECT_EQ(EmployeeRecord::nextNumber(payroll()), 1);
  for (long long id : {1, 2, 7}) ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(id)).saved);
  EXPECT_EQ(EmployeeRecord::nextNumber(payroll()), 8);
}

// A new record may not overwrite an employee who has the same number. The refusal names the holder
// by the stored first and last name, so the user can see who it is.
TEST_F(EmployeeRecordTest, ANumberHeldByAnotherIsRefused) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(4)).saved);
  EmployeeRecord other;
  other.id = 4;
  other.first = QStringLiteral("MARY");
  other.composeNames();
  const auto result = EmployeeRecord::save(payroll(), other);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.refusal,
            QStringLiteral("Employee number 4 is already used by JOHN Q DOE.  Choose another "
                           "number."));
  // The stored JOHN must still be there and not MARY.
  EXPECT_EQ(EmployeeRecord::load(payroll(), 4)->first, QStringLiteral("JOHN"));
  // Also when the record replaces another stored employee.
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(5)).saved);
  // Employee 5 is to be replaced by a record numbered 4, but 4 belongs to someone else. The save
  // is refused, and 5 must not have been deleted on the way.
  EXPECT_FALSE(EmployeeRecord::save(payroll(), other, 5).saved);
  EXPECT_TRUE(EmployeeRecord::load(payroll(), 5));
}

// Replacing may shorten the lists: a line that the new record no longer has must disappear from
// the file, as the comparison of the whole record shows.
TEST_F(EmployeeRecordTest, ReplacingRewritesTheRows) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(6)).saved);
  EmployeeRecord e = everyField(6);
  e.wageLines.resize(1);
  e.deductions.clear();
  e.city = QStringLiteral("MASON");
  // The same number is allowed here because the third argument says that 6 is the employee being
  // replaced.
  ASSERT_TRUE(EmployeeRecord::save(payroll(), e, 6).saved);
  EXPECT_EQ(*EmployeeRecord::load(payroll(), 6), e);
  // A new number for a stored employee moves all of its rows.
  e.id = 9;
  ASSERT_TRUE(EmployeeRecord::save(payroll(), e, 6).saved);
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 6));
  // Asks the table itself: load finds no employee 6 any more and could not tell that lines of it
  // were left behind.
  EXPECT_EQ(db()->openRecordset("Select * from EmployeeTS where ID = 6")->RecordCount(), 0);
  EXPECT_EQ(EmployeeRecord::load(payroll(), 9)->wageLines.size(), 1u);
}

// The refused record differs from the stored one in the phone alone. If the old rows were removed
// before the refusal and not brought back, the last comparison would fail.
TEST_F(EmployeeRecordTest, AFailedReplaceKeepsTheStoredEmployee) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(6)).saved);
  EmployeeRecord e = everyField(6);
  e.phone = QStringLiteral("0123456789012345678");  // longer than the field holds
  const auto result = EmployeeRecord::save(payroll(), e, 6);
  EXPECT_FALSE(result.saved);
  // The refusal begins with the name of the field, so the user knows which box to shorten.
  EXPECT_TRUE(result.refusal.startsWith(QStringLiteral("The Phone ")));
  EXPECT_EQ(*EmployeeRecord::load(payroll(), 6), everyField(6));
}

// Repeats a replace while steps of the database work are made to fail, and expects the stored
// employee to stay whole after a failure at any of them.
TEST_F(EmployeeRecordTest, EveryFailingStepLeavesTheFileAsItWas) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(6)).saved);
  EmployeeRecord e = everyField(6);
  e.city = QStringLiteral("MASON");
  // Held in a variable because the loop gets the bare pointer, which must stay valid until the
  // loop has ended.
  auto file = db();
  // The returned count must be above 5, so the test does not pass when hardly a step was tried.
  EXPECT_GT(qv::test::runFaultLoop({file.get()},
                                   [&] {
                                     const auto r = EmployeeRecord::save(payroll(), e, 6);
                                     // A failed save is reported in its result and not thrown. The
                                     // failure is thrown again here with the number of StepFault,
                                     // so that the loop sees it as an exception.
                                     if (!r.saved)
                                       throw qv::db::DbError(qv::db::StepFault::ErrorNumber,
                                                             "refused");
                                   }),
            5);
}

// Line numbers must ascend. The copy makes them 0, 3, 0, and the whole record is refused: not even
// the employee row is written.
TEST_F(EmployeeRecordTest, LinesOutOfPlaceAreRefused) {
  EmployeeRecord e = everyField(1);
  e.wageLines.push_back(e.wageLines.front());  // line 0 after line 3
  EXPECT_FALSE(EmployeeRecord::save(payroll(), e).saved);
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 1));
}

// Removing takes the employee and its lines, and a second call reports false because there is
// nothing left to remove.
TEST_F(EmployeeRecordTest, RemoveAndPaychecks) {
  ASSERT_TRUE(EmployeeRecord::save(payroll(), everyField(3)).saved);
  EXPECT_FALSE(EmployeeRecord::hasPaychecks(payroll(), 3));
  db()->execute("Insert Into PayRecord (Sequence, EmployeeID) Values (1, 3)");
  EXPECT_TRUE(EmployeeRecord::hasPaychecks(payroll(), 3));
  // The removal succeeds although a paycheck exists. It does not ask by itself, so a caller who
  // wants to keep such employees has to call hasPaychecks first.
  EXPECT_TRUE(EmployeeRecord::remove(payroll(), 3));
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 3));
  EXPECT_EQ(db()->openRecordset("Select * from EmployeeDeductions where ID = 3")->RecordCount(), 0);
  EXPECT_FALSE(EmployeeRecord::remove(payroll(), 3));
}

// The two wage lines of everyField are split into one list each: Field Work is regular, the bonus
// is other pay.
TEST_F(EmployeeRecordTest, RegularAndOtherPayLines) {
  const EmployeeRecord e = everyField(1);
  ASSERT_EQ(e.regularLines().size(), 1u);
  EXPECT_EQ(e.regularLines()[0].laborCode, QStringLiteral("Field Work"));
  ASSERT_EQ(e.otherPayLines().size(), 1u);
  // The line keeps its stored number 3 and is not renumbered within the shorter list.
  EXPECT_EQ(e.otherPayLines()[0].lineNum, 3);
}

}  // namespace

namespace {

// New employees start at 1, and both 0 and -3 are refused. The rule holds for new numbers alone,
// so that a stored employee 0 does not become impossible to change.
TEST_F(EmployeeRecordTest, NumberZeroIsRefusedForANewEmployee) {
  EmployeeRecord e = everyField(0);
  auto result = EmployeeRecord::save(payroll(), e);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.refusal,
            QStringLiteral("Employee numbers start at 1.  Type a number of 1 or more."));
  e.id = -3;
  EXPECT_FALSE(EmployeeRecord::save(payroll(), e).saved);
  // An employee 0 of older books can still be updated and deleted.
  db()->execute("Insert Into Employees (ID, FirstLast) Values (0, 'OLD ROW')");
  e.id = 0;
  // The third argument is 0, a real number and not a sign for a new employee. A test of it for
  // zero would refuse this update.
  EXPECT_TRUE(EmployeeRecord::save(payroll(), e, 0).saved);
  // JOHN comes from everyField, so the old row has been replaced and not just accepted.
  EXPECT_EQ(EmployeeRecord::load(payroll(), 0)->first, QStringLiteral("JOHN"));
  EXPECT_TRUE(EmployeeRecord::remove(payroll(), 0));
}

// The record does not shorten a text, unlike the normalisation of the boxes, which cuts a phone or
// a ZIP to its length. Text that comes here too long is refused and repeated in the message.
TEST_F(EmployeeRecordTest, ATextLongerThanItsFieldIsRefusedWithNothingWritten) {
  EmployeeRecord e;
  e.id = 2;
  // One character more than the 30 the field keeps.
  e.first = QString(31, QLatin1Char('A'));
  e.composeNames();
  const auto result = EmployeeRecord::save(payroll(), e);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.refusal, QStringLiteral("The First \"") + e.first +
                                QStringLiteral("\" is longer than the 30 characters the employee "
                                               "file keeps.  Shorten it and update again."));
  // The employee must not be stored with a shortened or missing first name either.
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 2));
}

}  // namespace
