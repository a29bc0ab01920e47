// Every box of the employee screen through a save and a load: what is typed, what is stored,
// what the load shows again.

#include <gtest/gtest.h>

#include <functional>

#include "payroll/PayrollFolder.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "platform/db/Recordset.h"

namespace {

using qv::payroll::EmployeeCommands;
using qv::payroll::EmployeeEntry;
using qv::payroll::EmployeeEntryRules;
using qv::payroll::EmployeeRecord;

// Saves one employee per table row and compares three forms of a box: the text typed, the value in
// the database column and the text shown after loading. A FieldCase holds a function that changes
// a ready-made entry, the stored text expected, and a function that picks the box to look at
// again. The entry goes through EmployeeCommands::update into the payroll file; the column is then
// read with plain SQL, and load with fromRecord brings the boxes back. A second test does the same
// for wage and deduction lines.
struct FieldCase {
  const char* field;  // the stored column
  // Runs on an entry that already has a name and an address, so it sets just what the case is
  // about.
  std::function<void(EmployeeEntry&)> type;
  // Compared as text, so a true yes/no column reads -1 and a date reads 1925-03-04.
  const char* stored;  // the column's value as text
  // May look at another box than the one typed in: typing a city is checked through the second
  // mailing line.
  std::function<QString(const EmployeeEntry&)> shown;
  const char* shownText;
};

QString s(const char* text) { return QString::fromUtf8(text); }

// One row per combination of column and input. A column comes back in several rows where its edge
// cases matter, such as FedStatus, where 0 is a valid status and stays 0 while -1 becomes 1. To
// cover a new box, add a row with its column name, its stored text and its shown text.
std::vector<FieldCase> cases() {
  using E = EmployeeEntry;
  // Stored and shown text often differ: -12.5 is stored as typed and shown as -12.50, and a true
  // box is stored as -1 and shown as 1. Some inputs are longer than their field: the city is cut
  // to 22 characters, the phone to 14 and the ZIP extension to 4. Rows for composed columns rest
  // on the entry of the test below, so MASON, MI  48854 needs its state and ZIP, and DOE JOHN Q
  // its first and last name.
  return {
      {"First", [](E& e) { e.first = s("JOHN"); }, "JOHN", [](const E& e) { return e.first; },
       "JOHN"},
      {"Middle", [](E& e) { e.middle = QString(); }, " ", [](const E& e) { return e.middle; }, " "},
      {"FirstLast", [](E& e) { e.middle = s("Q"); }, "JOHN Q DOE",
       [](const E& e) { return e.name; }, "JOHN Q DOE"},
      {"LastFirst", [](E& e) { e.middle = s("Q"); }, "DOE JOHN Q",
       [](const E& e) { return e.lastMirror; }, "DOE"},
      {"SSN", [](E& e) { e.ssn = s("123456789"); }, "123-45-6789", [](const E& e) { return e.ssn; },
       "123-45-6789"},
      {"SSN", [](E& e) { e.ssn = QString(); }, " ", [](const E& e) { return e.ssn; }, " "},
      {"INS", [](E& e) { e.ins = s("A123"); }, "A123", [](const E& e) { return e.ins; }, "A123"},
      {"Phone", [](E& e) { e.phone = s("(517) 555-0100 x2"); }, "(517) 555-0100",
       [](const E& e) { return e.phone; }, "(517) 555-0100"},
      {"UmpCode", [](E& e) { e.umpCode = QString(); }, " ", [](const E& e) { return e.umpCode; },
       " "},
      {"LocationAddress", [](E& e) { e.location = s("ROOM 4"); }, "ROOM 4",
       [](const E& e) { return e.location; }, "ROOM 4"},
      {"address1", [](E& e) { e.location = s("ROOM 4"); }, "ROOM 4",
       [](const E& e) { return e.mailingLines[0]; }, "ROOM 4"},
      {"Address2", [](E& e) { e.city = s("MASON"); }, "MASON, MI  48854",
       [](const E& e) { return e.mailingLines[1]; }, "MASON, MI  48854"},
      {"City", [](E& e) { e.city = s("MASONVILLE HEIGHTS NORTH"); }, "MASONVILLE HEIGHTS NOR",
       [](const E& e) { return e.city; }, "MASONVILLE HEIGHTS NOR"},
      {"State", [](E& e) { e.state = s("MI - MICHIGAN"); }, "MI",
       [](const E& e) { return e.state; }, "MI - MICHIGAN"},
      {"ZIPExtension", [](E& e) { e.zipExtension = s("12345"); }, "1234",
       [](const E& e) { return e.zipExtension; }, "1234"},
      {"CountryCode", [](E& e) { e.country = s("US - UNITED STATES"); }, "US",
       [](const E& e) { return e.country; }, "US - UNITED STATES"},
      {"CountryName", [](E& e) { e.country = s("US - UNITED STATES"); }, "UNITED STATES",
       [](const E& e) { return e.country; }, "US - UNITED STATES"},
      {"FedStatus", [](E& e) { e.fedStatus = 0; }, "0",
       [](const E& e) { return QString::number(e.fedStatus); }, "0"},
      {"FedStatus", [](E& e) { e.fedStatus = -1; }, "1",
       [](const E& e) { return QString::number(e.fedStatus); }, "1"},
      {"FedAllow", [](E& e) { e.fedAllow = s("2"); }, "2", [](const E& e) { return e.fedAllow; },
       "2"},
      {"FedAdd", [](E& e) { e.fedAdd = s("-12.5"); }, "-12.5", [](const E& e) { return e.fedAdd; },
       "-12.50"},
      {"FedAdd", [](E& e) { e.fedAdd = s(" "); }, "0", [](const E& e) { return e.fedAdd; }, "0.00"},
      {"ExemptFICA", [](E& e) { e.exemptFica = true; }, "-1",
       [](const E& e) { return QString::number(e.exemptFica); }, "1"},
      {"EIC", [](E& e) { e.eic = 2; }, "2", [](const E& e) { return QString::number(e.eic); }, "2"},
      {"PayCycle", [](E& e) { e.payCycle = -1; }, "52",
       [](const E& e) { return QString::number(e.payCycle); }, "52"},
      {"PayCycle", [](E& e) { e.payCycle = 360; }, "360",
       [](const E& e) { return QString::number(e.payCycle); }, "360"},
      {"HourlyRate", [](E& e) { e.hourlyRate = s("7.5"); }, "7.5",
       [](const E& e) { return e.hourlyRate; }, "7.5000"},
      {"OT1", [](E& e) { e.ot1 = s("1.75"); }, "1.8", [](const E& e) { return e.ot1; }, "1.8"},
      {"OT2", [](E& e) { e.ot2 = s(" "); }, "0", [](const E& e) { return e.ot2; }, "0.0"},
      {"Salary", [](E& e) { e.salary = s("500"); }, "500", [](const E& e) { return e.salary; },
       "500.0000"},
      {"PerUnit", [](E& e) { e.perUnit = s("1.23456"); }, "1.2346",
       [](const E& e) { return e.perUnit; }, "1.2346"},
      {"StateTaxTable", [](E& e) { e.stateTable = s("Michigan"); }, "Michigan",
       [](const E& e) { return e.stateTable; }, "Michigan"},
      {"StateAllow", [](E& e) { e.stateAllow = s("3"); }, "3",
       [](const E& e) { return e.stateAllow; }, "3"},
      {"Local1Add", [](E& e) { e.local1Add = s("1.5"); }, "1.5",
       [](const E& e) { return e.local1Add; }, "1.50"},
      {"Local2TaxTable", [](E& e) { e.local2Table = QString(); }, " ",
       [](const E& e) { return e.local2Table; }, " "},
      {"Local2Allow", [](E& e) { e.local2Allow = s("1"); }, "1",
       [](const E& e) { return e.local2Allow; }, "1"},
      {"Active", [](E& e) { e.active = false; }, "0",
       [](const E& e) { return QString::number(e.active); }, "0"},
      {"Statutory", [](E& e) { e.w2[0] = true; }, "-1",
       [](const E& e) { return QString::number(e.w2[0]); }, "1"},
      {"DeferredCompensation", [](E& e) { e.w2[4] = true; }, "-1",
       [](const E& e) { return QString::number(e.w2[4]); }, "1"},
      {"DOB", [](E& e) { e.birthday = s("03041925"); }, "1925-03-04",
       [](const E& e) { return e.birthday; }, "03, 04, 1925"},
      {"DOB", [](E& e) { e.birthday = QString(); }, "", [](const E& e) { return e.birthday; }, ""},
      {"DOH", [](E& e) { e.hireDate = s("030425"); }, "2025-03-04",
       [](const E& e) { return e.hireDate; }, "03, 04, 2025"},
      {"DOH", [](E& e) { e.hireDate = s("03, 04, 1925"); }, "1925-03-04",
       [](const E& e) { return e.hireDate; }, "03, 04, 1925"},
  };
}

class EmployeeFieldsTest : public qv::test::PayrollFolder {
 protected:
  // Calls the base set-up, which the override would otherwise replace, and then puts the company
  // payroll file in place for the saves.
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
};

// The cases share one file but not one employee, so a value left by an earlier case cannot satisfy
// a later one.
TEST_F(EmployeeFieldsTest, EachBoxIsStoredAndShownInItsForm) {
  const QString payroll = qfile("Farm/CompanyPayroll.MDB");
  auto db = open("Farm/CompanyPayroll.MDB");
  long long id = 0;
  for (const FieldCase& c : cases()) {
    // Counted up before use, so the first employee is number 1; a new employee may not have the
    // number 0.
    ++id;
    // Name and address are the same in all cases, because composed columns are made from several
    // boxes at once. Country, figures and codes stay at the defaults of a new entry.
    EmployeeEntry e;
    e.number = QString::number(id);
    e.first = s("JOHN");
    e.last = s("DOE");
    e.delivery = s("PO BOX 9");
    e.city = s("MASON");
    e.state = s("MI - MICHIGAN");
    e.zip = s("48854");
    // Has to come after the common values, which would otherwise overwrite what the case typed.
    c.type(e);
    // Composed after the case has run, so that a middle name typed by it is part of the name: with
    // Q it is JOHN Q DOE.
    e.name = EmployeeEntryRules::composedName(e.first, e.middle, e.last);
    const auto r = EmployeeCommands::update(payroll, e, std::nullopt);
    // A refusal ends the whole test, since the reads below need the saved row. The refusal text
    // goes into the failure message with the column name.
    ASSERT_TRUE(r.saved) << c.field << ": " << r.refusal.toStdString();
    // A column name cannot be bound as a parameter, so it is put into the statement from the table
    // above; the number is bound.
    auto rs =
        db->openRecordset(std::string("Select ") + c.field + " from Employees where ID = ?", {id});
    // Looks at the column itself. A mistake made in the save and undone in the load would not show
    // in the comparison of the boxes.
    EXPECT_EQ(rs->field(c.field).toString(), c.stored) << c.field;
    // The file keeps the bare codes MI and US. Without these look-ups the state would be shown as
    // its code and the State row would fail.
    EmployeeEntryRules::Lists lists;
    lists.stateEntry = [](const QString& code) -> std::optional<QString> {
      if (code == QLatin1String("MI")) return s("MI - MICHIGAN");
      return std::nullopt;
    };
    lists.countryEntry = [](const QString& code) -> std::optional<QString> {
      if (code == QLatin1String("US")) return s("US - UNITED STATES");
      return std::nullopt;
    };
    // Reads the employee from the file again and does not reuse e, so what is shown has been
    // through the save.
    const EmployeeEntry shown =
        EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll, id), lists);
    EXPECT_EQ(c.shown(shown), s(c.shownText)) << c.field;
  }
}

// Lines live in tables of their own, EmployeeTS and EmployeeDeductions, keyed by the employee
// number. The test leaves some boxes empty to see which value they are stored with.
TEST_F(EmployeeFieldsTest, LinesAreStoredAndShownInTheirForms) {
  const QString payroll = qfile("Farm/CompanyPayroll.MDB");
  EmployeeEntry e;
  e.number = s("1");
  e.first = s("ANN");
  e.name = s("ANN");
  // Pay type, labor code, rate, hours, units and type of pay, in that order. The last two are
  // empty: the units must be stored as 0 and the type of pay as one blank.
  e.wageLines[0] = {s("Overtime 1"), s("Overtime"), s("11.25"), s("2.5"), s(""), s("")};
  // The deduction stands in the fifth position, and its weight is a blank.
  e.deductions[4] = {s("Health Insurance"), s("1"), s(" "), s("25.5")};
  ASSERT_TRUE(EmployeeCommands::update(payroll, e, std::nullopt).saved);
  auto db = open("Farm/CompanyPayroll.MDB");
  auto ts = db->openRecordset("Select * from EmployeeTS where ID = 1");
  // The figures are stored as typed, without the padding to four or two decimals that the boxes
  // show.
  EXPECT_EQ(ts->field("Rate").toDouble(), 11.25);
  EXPECT_EQ(ts->field("Hours").toDouble(), 2.5);
  EXPECT_EQ(ts->field("Units").toDouble(), 0);
  EXPECT_EQ(ts->field("typeofpay").toString(), " ");
  auto d = db->openRecordset("Select * from EmployeeDeductions where ID = 1");
  // Position 4 was moved up to 0 by the save, since the four positions before it were empty.
  EXPECT_EQ(d->field("LineNum").toInt(), 0);
  EXPECT_EQ(d->field("Weight").toDouble(), 0);
  EXPECT_EQ(d->field("Amount").toDouble(), 25.5);
  // No lists are passed, as the lines hold their texts in full and need no code look-up.
  const EmployeeEntry shown = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll, 1));
  // Rates are shown with four decimals; hours, units and amounts with two. The empty units come
  // back as 0.00 and not as an empty box.
  EXPECT_EQ(shown.wageLines[0].rate, s("11.2500"));
  EXPECT_EQ(shown.wageLines[0].hours, s("2.50"));
  EXPECT_EQ(shown.wageLines[0].units, s("0.00"));
  // Read at position 0, where the load puts the moved deduction.
  EXPECT_EQ(shown.deductions[0].units, s("1.00"));
  EXPECT_EQ(shown.deductions[0].amount, s("25.50"));
}

}  // namespace
