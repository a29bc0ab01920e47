// The employee commands: the questions of Update, the store, Delete or inactive, the new-hire
// query.

#include "payroll/employees/EmployeeCommands.h"

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "shell/TypedAmount.h"
#include "support/FaultLoop.h"

namespace {

using qv::payroll::EmployeeCommands;
using qv::payroll::EmployeeEntry;
using qv::payroll::EmployeeEntryRules;
using qv::payroll::EmployeeRecord;
using Outcome = EmployeeCommands::DeleteOutcome;

// The rules run in a fixed order and stop at the first one broken, so a number that breaks several
// gets a single question. Adding or reordering a rule can change which question such a number
// gets.
TEST(EmployeeSsnRulesTest, TheFirstBrokenRuleAsksItsQuestion) {
  struct Case {
    const char* ssn;
    const char* question;  // "" when none
  };
  // "000-00-0000" and a blank ask nothing, although the zeros would break the 000, 00 and 0000
  // rules, so these two are let through ahead of the rules. Length is judged before form:
  // "123-45-67890" has 12 characters and gets the length question, while "+12-45-6789" has the
  // right 11 and fails on the sign. "800-00-0000" also has a 00 middle and a 0000 end, but the
  // leading 8 is asked about first.
  const Case cases[] = {
      {"123-45-6789", ""},
      {"000-00-0000", ""},
      {" ", ""},
      {"12345678", "The length of the social security number is not 11."},
      {"123-45-67890", "The length of the social security number is not 11."},
      {"123-4a-6789", "The Social Security Number is not in the form 123-45-6789."},
      {"123 45 6789", "The Social Security Number is not in the form 123-45-6789."},
      {"+12-45-6789", "The Social Security Number is not in the form 123-45-6789."},
      {"812-45-6789", "Valid Social Security Numbers can not start with 8."},
      {"912-45-6789", "Valid Social Security Numbers can not start with 9."},
      {"000-12-3456", "Valid Social Security Numbers can not start with 000."},
      {"123-00-4567", "The middle two digits of valid Social Security Numbers can not be 00."},
      {"123-45-0000", "Valid Social Security Numbers can not end with 0000."},
      {"800-00-0000", "Valid Social Security Numbers can not start with 8."},
  };
  for (const Case& c : cases) {
    const auto q = EmployeeCommands::ssnRuleQuestion(QString::fromLatin1(c.ssn));
    // An empty text starts with its terminating zero, so this picks out the cases that expect no
    // question. The continue then keeps them away from the dereference of q below.
    if (!*c.question) {
      EXPECT_FALSE(q) << c.ssn;
      continue;
    }
    // ASSERT leaves the test here when there is no question, since reading *q from an empty
    // optional is undefined.
    ASSERT_TRUE(q) << c.ssn;
    EXPECT_EQ(*q,
              QString::fromLatin1(c.question) + QStringLiteral("  Do you still want to update?"))
        << c.ssn;
  }
}

class EmployeeCommandsTest : public qv::test::PayrollFolder {
 protected:
  // The base class sets up first, because the payroll file is provided into the folder it
  // prepares.
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
  std::shared_ptr<qv::db::Database> db() const { return open("Farm/CompanyPayroll.MDB"); }

  // What the screen holds for a new employee typed by the user.
  static EmployeeEntry typed(const char* number, const char* first, const char* last) {
    // Boxes not set here keep the defaults of EmployeeEntry, so a test that changes one box knows
    // that the rest can be saved.
    EmployeeEntry e;
    e.number = QString::fromLatin1(number);
    e.first = QString::fromLatin1(first);
    e.last = QString::fromLatin1(last);
    // The name is composed from the three name boxes as they are now. A test that changes one of
    // them afterwards has to compose it again, or the entry carries the old name.
    e.name = EmployeeEntryRules::composedName(e.first, e.middle, e.last);
    e.ssn = QStringLiteral("123456789");
    e.wageLines[0] = {QStringLiteral("Hourly"), QStringLiteral("Field Work"),
                      QStringLiteral("12.5"),   QStringLiteral("40"),
                      QStringLiteral("0"),      QStringLiteral("Regular Labor Code")};
    return e;
  }
  // Saves a new employee straight through update, without asking updateQuestions. That lets the
  // tests store numbers that would raise a question, such as 812-45-6789 or an SSN someone else
  // already has. The typed number becomes the id: "3" is loaded again as 3.
  long long store(const char* number, const char* first, const char* last, const char* ssn,
                  const char* ins = " ") {
    EmployeeEntry e = typed(number, first, last);
    e.ssn = QString::fromLatin1(ssn);
    e.ins = QString::fromLatin1(ins);
    const auto r = EmployeeCommands::update(payroll(), e, std::nullopt);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so can't be used
    // in a function that returns one.
    EXPECT_TRUE(r.saved) << r.refusal.toStdString();
    return r.id;
  }
};

TEST_F(EmployeeCommandsTest, OtherEmployeesWithTheSameSsnAreListedNotItself) {
  store("1", "ANN", "LEE", "123-45-6789");
  store("2", "BOB", "KAY", "123-45-6789");
  store("3", "CY", "RO", "123-45-6789");
  EmployeeEntry e = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll(), 3));
  // Typed without dashes on purpose: updateQuestions rewrites the entry it is given, and the
  // comparison with the stored numbers depends on the dashed form.
  e.ssn = QStringLiteral("123456789");
  // The last argument is the id of the employee on the screen. Number 3 has the same SSN in the
  // file, and is left out of the list by that id.
  const auto questions = EmployeeCommands::updateQuestions(payroll(), e, 3);
  // The nine digits are put into the 11-character form before the rules run. Otherwise the length
  // rule would add a second question, and the count below would be 2.
  EXPECT_EQ(e.ssn, QStringLiteral("123-45-6789"));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, QStringLiteral("Social Security Number Entered 123-45-6789"));
  EXPECT_EQ(questions[0].text,
            QStringLiteral("The following Employees Have This Same Social Security Number\r"
                           "1 ANN LEE\r2 BOB KAY\rDo You Still Want To Update?"));
}

// One entry raises all three kinds of question, in the order rule, same SSN, same INS. ANN shares
// both numbers with it, BOB the INS alone.
TEST_F(EmployeeCommandsTest, RuleQuestionComesFirstAndInsIsComparedWhenGiven) {
  store("1", "ANN", "LEE", "812-45-6789", "A55");
  store("2", "BOB", "KAY", " ", "A55");
  EmployeeEntry e = typed("3", "CY", "RO");
  e.ssn = QStringLiteral("812456789");
  e.ins = QStringLiteral("  A55 ");
  // A new employee has no id yet, so nullopt is passed and nobody is left out of the comparison.
  const auto questions = EmployeeCommands::updateQuestions(payroll(), e, std::nullopt);
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_TRUE(
      questions[0].text.startsWith(QStringLiteral("Valid Social Security Numbers can "
                                                  "not start with 8.")));
  EXPECT_TRUE(questions[1].text.contains(QStringLiteral("\r1 ANN LEE\r")));
  EXPECT_EQ(questions[2].title, QStringLiteral("INS Number Entered A55"));
  EXPECT_EQ(questions[2].text,
            QStringLiteral("The following Employees Have This Same INS Number\r1 ANN LEE\r"
                           "2 BOB KAY\rDo You Still Want To Update?"));
  // The surrounding spaces are trimmed in the entry itself; untrimmed, "  A55 " would not equal
  // the stored "A55".
  EXPECT_EQ(e.ins, QStringLiteral("A55"));
  // An SSN and an INS not given ask nothing and are matched with nobody.
  EmployeeEntry blank = typed("4", "DEE", "OX");
  // BOB was stored with a blank SSN, so comparing blanks as if they were numbers would list him
  // here.
  blank.ssn = QString();
  blank.ins = QStringLiteral("  ");
  EXPECT_TRUE(EmployeeCommands::updateQuestions(payroll(), blank, std::nullopt).empty());
  // A box not given comes back as one space, whether it was a null string or several spaces.
  EXPECT_EQ(blank.ssn, QStringLiteral(" "));
  EXPECT_EQ(blank.ins, QStringLiteral(" "));
}

// The id passed to update decides which record is written, not the number in the entry. Here the
// box names BOB's number 9 while the id is 4, so following the box would overwrite BOB.
TEST_F(EmployeeCommandsTest, UpdateKeepsTheStoredNumberWhateverTheBoxHolds) {
  store("4", "ANN", "LEE", "123-45-6789");
  store("9", "BOB", "KAY", "223-45-6789");
  EmployeeEntry e = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll(), 4));
  e.city = QStringLiteral("MASON");
  e.state = QStringLiteral("MI - MICHIGAN");
  e.number = QStringLiteral("9");  // the box is not the user's to change outside Add
  const auto r = EmployeeCommands::update(payroll(), e, 4);
  ASSERT_TRUE(r.saved) << r.refusal.toStdString();
  EXPECT_EQ(r.id, 4);
  EXPECT_EQ(EmployeeRecord::load(payroll(), 4)->city, QStringLiteral("MASON"));
  EXPECT_EQ(EmployeeRecord::load(payroll(), 9)->first, QStringLiteral("BOB"));
}

// With nullopt the entry is an addition, so a number already in the file must be refused and not
// treated as a change to that employee.
TEST_F(EmployeeCommandsTest, ATypedNumberThatIsTakenIsRefused) {
  store("1", "ANN", "LEE", "123-45-6789");
  EmployeeEntry e = typed("1", "BOB", "KAY");
  const auto r = EmployeeCommands::update(payroll(), e, std::nullopt);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.refusal,
            QStringLiteral("Employee number 1 is already used by ANN LEE.  Choose another "
                           "number."));
  EXPECT_EQ(EmployeeRecord::load(payroll(), 1)->first, QStringLiteral("ANN"));
  // The next free number is still 2, so the refused save has not used one up.
  EXPECT_EQ(EmployeeRecord::nextNumber(payroll()), 2);
}

TEST_F(EmployeeCommandsTest, NoNameIsRefusedAndTheStoredEmployeeStays) {
  store("5", "ANN", "LEE", "123-45-6789");
  EmployeeEntry e = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll(), 5));
  // The W-2 names emptied: the loaded last name still names the employee.
  e.first = e.middle = e.last = QStringLiteral(" ");
  e.name = QStringLiteral(" ");
  auto r = EmployeeCommands::update(payroll(), e, 5);
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(EmployeeRecord::load(payroll(), 5)->first, QStringLiteral(" "));
  // Both the composed name and the mirror blank: nothing is removed or written.
  e.lastMirror = QString();
  r = EmployeeCommands::update(payroll(), e, 5);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.refusal, QStringLiteral("You must have a Name before you can Update."));
  // An update replaces what is stored, so the refusal has to come before anything is removed.
  EXPECT_TRUE(EmployeeRecord::load(payroll(), 5));
  // A cleared screen stores nothing.
  EmployeeEntry cleared;
  // A default entry has neither a name nor a mirror, so it is refused on the path for new
  // employees as well.
  EXPECT_FALSE(EmployeeCommands::update(payroll(), cleared, std::nullopt).saved);
  EXPECT_EQ(db()->openRecordset("Select * from Employees")->RecordCount(), 1);
}

// Every figure box of the employee is read by the typed-amount rules before the boxes are
// prepared (which would make a box without a number "0"): a text that holds no figure, or one
// too large to be kept, is refused by the box's name and nothing is stored; "12,345.67" and
// "$5" are read whole, "-0" is 0.
TEST_F(EmployeeCommandsTest, AFigureBoxThatHoldsNoFigureIsRefusedByName) {
  using qv::shell::NotAnAmountMessage;
  using qv::shell::TooLargeAmountMessage;
  struct Case {
    // A pointer to member lets one loop put the bad text into a different box for each case.
    QString EmployeeEntry::*box;
    const char* typed;
    QString refusal;
  };
  // "12abc" begins with a number, so a reader that stops at the first bad character would take it
  // as 12. "NaN" is accepted by many floating-point parsers, and must be refused as text here. The
  // two large values, 1 followed by 20 zeros and 12 followed by 18 zeros, are well-formed numbers
  // and so get the other message.
  const Case cases[] = {
      {&EmployeeEntry::hourlyRate, "100000000000000000000",
       "Hourly Rate: " + TooLargeAmountMessage()},
      {&EmployeeEntry::fedAdd, "NaN",
       "Adjust +/- Per Check In $ Fed: " + NotAnAmountMessage(QStringLiteral("NaN"))},
      {&EmployeeEntry::stateAdd, "12abc",
       "Additional State Withholding: " + NotAnAmountMessage(QStringLiteral("12abc"))},
      {&EmployeeEntry::fedAllow, "12000000000000000000",
       "Under 17 W/H Allowances: " + TooLargeAmountMessage()},
      {&EmployeeEntry::salary, "NaN", "Salary: " + NotAnAmountMessage(QStringLiteral("NaN"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh entry for each case keeps exactly one box bad, so the refusal can name no other.
    EmployeeEntry e = typed("4", "ANN", "LEE");
    e.*c.box = QString::fromLatin1(c.typed);
    const auto r = EmployeeCommands::update(payroll(), e, std::nullopt);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.refusal, c.refusal + QStringLiteral("\rThe employee was not saved."));
    EXPECT_FALSE(EmployeeRecord::load(payroll(), 4));
  }
  // The lines too, by their column and line.
  EmployeeEntry e = typed("4", "ANN", "LEE");
  e.deductions[2] = {QStringLiteral("Health Insurance"), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("NaN")};
  auto r = EmployeeCommands::update(payroll(), e, std::nullopt);
  EXPECT_EQ(r.refusal, QStringLiteral("Deduction Amount (line 3): ") +
                           NotAnAmountMessage(QStringLiteral("NaN")) +
                           QStringLiteral("\rThe employee was not saved."));
  // Starting again removes the bad deduction, which could otherwise be the one refused instead of
  // the hours.
  e = typed("4", "ANN", "LEE");
  e.wageLines[0].hours = QStringLiteral("100000000000000000000");
  r = EmployeeCommands::update(payroll(), e, std::nullopt);
  EXPECT_EQ(r.refusal, QStringLiteral("Hours (line 1): ") + TooLargeAmountMessage() +
                           QStringLiteral("\rThe employee was not saved."));
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 4));
  // Typed whole, and "-0".
  e = typed("4", "ANN", "LEE");
  e.salary = QStringLiteral("12,345.67");
  e.fedAdd = QStringLiteral("$5");
  e.stateAdd = QStringLiteral("-0");
  // Rates keep four decimals and the fifth is rounded: 12.34567 is stored as 12.3457, not cut to
  // 12.3456.
  e.wageLines[0].rate = QStringLiteral("$12.34567");
  // Adding number 4 works here because none of the refused attempts above left an employee under
  // it.
  r = EmployeeCommands::update(payroll(), e, std::nullopt);
  ASSERT_TRUE(r.saved) << r.refusal.toStdString();
  const auto stored = EmployeeRecord::load(payroll(), 4);
  EXPECT_EQ(stored->salary, *qv::basic::FourPlaces::fromText("12345.67"));
  EXPECT_EQ(stored->fedAdd, *qv::basic::Money::fromText("5"));
  EXPECT_EQ(stored->stateAdd, qv::basic::Money());
  EXPECT_EQ(stored->wageLines[0].rate, *qv::basic::FourPlaces::fromText("12.3457"));
}

TEST_F(EmployeeCommandsTest, UpdateReplacesTheLinesInOneTransaction) {
  store("6", "ANN", "LEE", "123-45-6789");
  EmployeeEntry e = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll(), 6));
  // The employee's one wage line is emptied, so a line left over from the first save would show up
  // in the check of the stored lines.
  e.wageLines[0] = EmployeeEntry::WageLine{};
  e.deductions[2] = {QStringLiteral("Health Insurance"), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("25")};
  auto file = db();
  const long steps = qv::test::runFaultLoop({file.get()}, [&] {
    // The body may run many times, and update takes an entry that the commands may rewrite, so
    // each run starts from an untouched copy.
    EmployeeEntry copy = e;
    const auto r = EmployeeCommands::update(payroll(), copy, 6);
    // update reports failure through its result. The loop is told of it by an exception, carrying
    // the error number of the injected fault.
    if (!r.saved) throw qv::db::DbError(qv::db::StepFault::ErrorNumber, "refused");
  });
  // Guards against a loop that passes because it had hardly any database steps to go through.
  EXPECT_GT(steps, 5);
  const auto stored = EmployeeRecord::load(payroll(), 6);
  EXPECT_TRUE(stored->wageLines.empty());
  ASSERT_EQ(stored->deductions.size(), 1u);
  EXPECT_EQ(stored->deductions[0].lineNum, 0);
}

TEST_F(EmployeeCommandsTest, DeleteWithAndWithoutPaychecks) {
  store("1", "ANN", "LEE", "123-45-6789");
  store("2", "BOB", "KAY", "223-45-6789");
  // One row in PayRecord with the employee's id is enough to block the delete; it is written
  // directly, without running a payroll.
  db()->execute("Insert Into PayRecord (Sequence, EmployeeID) Values (1, 2)");
  EXPECT_EQ(EmployeeCommands::deleteEmployee(payroll(), 1), Outcome::Deleted);
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 1));
  // Deleting must also clear the employee's rows in EmployeeTS, or they would be left behind under
  // an id that no longer exists.
  EXPECT_EQ(db()->openRecordset("Select * from EmployeeTS where ID = 1")->RecordCount(), 0);
  EXPECT_EQ(EmployeeCommands::deleteEmployee(payroll(), 2), Outcome::HasPaychecks);
  EXPECT_TRUE(EmployeeRecord::load(payroll(), 2));
  // Number 7 was not stored, which is reported as its own outcome and not as a successful delete.
  EXPECT_EQ(EmployeeCommands::deleteEmployee(payroll(), 7), Outcome::NotFound);
  // The employee with paychecks is made inactive through Update instead.
  EmployeeEntry e = EmployeeEntryRules::fromRecord(*EmployeeRecord::load(payroll(), 2));
  e.active = false;
  ASSERT_TRUE(EmployeeCommands::update(payroll(), e, 2).saved);
  EXPECT_FALSE(EmployeeRecord::load(payroll(), 2)->active);
  EXPECT_EQ(EmployeeCommands::paychecksMessage(),
            QStringLiteral("Payroll checks exist for this employee.  It will be marked as "
                           "inactive, but can not be deleted as long as Payroll checks exist "
                           "for this employee."));
}

TEST_F(EmployeeCommandsTest, NewHireQueryIsMadeAgainEachTime) {
  store("3", "ANN", "LEE", "123-45-6789");
  store("4", "BOB", "KAY", "223-45-6789");
  // The first call leaves a NewHireReport in the file. The second must replace it, neither failing
  // on the existing name nor keeping employee 3.
  EmployeeCommands::NewHireReportQuery(payroll(), 3);
  EmployeeCommands::NewHireReportQuery(payroll(), 4);
  auto rs = db()->openRecordset("NewHireReport");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("FirstLast").toString(), "BOB KAY");
  // One row shows that the query holds the last employee asked for and has not gathered both.
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(EmployeeCommands::newHireHeading(4, QStringLiteral("BOB KAY")),
            QStringLiteral("New Hire Reports for Employee Number 4  -  BOB KAY"));
}

// A name of apostrophes alone was stored blank without a word: it is refused by its box, and
// nothing is stored; a name with an apostrophe inside is stored without it.
TEST_F(EmployeeCommandsTest, ANameOfApostrophesAloneIsRefusedByItsBox) {
  struct Case {
    QString EmployeeEntry::*box;
    const char* typed;
    const char* name;
  };
  // The middle name case has spaces around its apostrophes, so a box with nothing but apostrophes
  // and blanks counts as holding no name.
  const Case cases[] = {{&EmployeeEntry::first, "'", "First Name"},
                        {&EmployeeEntry::middle, " '' ", "Middle Name or Initial"},
                        {&EmployeeEntry::last, "'", "Last Name"}};
  for (const Case& c : cases) {
    // The trace uses the box name, since the same typed text appears in two of the cases.
    SCOPED_TRACE(c.name);
    EmployeeEntry e = typed("4", "ANN", "LEE");
    e.*c.box = QString::fromLatin1(c.typed);
    // Composed again so that the name matches the changed box, as it would for an entry typed that
    // way.
    e.name = EmployeeEntryRules::composedName(e.first, e.middle, e.last);
    const auto r = EmployeeCommands::update(payroll(), e, std::nullopt);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.refusal.toStdString(),
              std::string(c.name) +
                  ": A name is stored without apostrophes, and this one holds nothing else.  "
                  "Type the name, or empty the box.\rThe employee was not saved.");
    EXPECT_FALSE(EmployeeRecord::load(payroll(), 4));
  }
  // The apostrophe is dropped and the letters close up, so O'NEIL is saved as ONEIL without a
  // refusal.
  EmployeeEntry e = typed("4", "O'NEIL", "LEE");
  EXPECT_TRUE(EmployeeCommands::update(payroll(), e, std::nullopt).saved);
  EXPECT_EQ(EmployeeRecord::load(payroll(), 4)->first, QStringLiteral("ONEIL"));
}

}  // namespace
