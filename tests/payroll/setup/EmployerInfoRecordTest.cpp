// The employer information record: EIN tests, normalisation, mailing lines and the one row.

#include "payroll/setup/EmployerInfoRecord.h"

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using Record = qv::payroll::EmployerInfoRecord;

// Checks how an employer's typed details are judged, normalised and stored. The plain tests call
// the EIN and mailing-line functions directly, without a database. The fixture tests start from
// typed(), which gives a set of boxes that update() accepts, pass them or a spoiled version
// through update(), and then read the table back with stored() or load(). Because update() changes
// the boxes it is given, a test can look at both the changed boxes and the row.
class EmployerInfoTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
  // What a user types for an employer that runs its own payroll.
  Record::Boxes typed() {
    // Loading first gives the boxes not set below, such as the second address block, the values
    // load() supplies while the table has no row.
    Record::Boxes b = Record::load(payroll());
    b.agentChoice = 0;
    b.agentEIN = QStringLiteral("381234567");
    b.employerEIN = QStringLiteral(" ");
    b.otherEIN = QStringLiteral(" ");
    // The values go by position: name, location, delivery, city, state, ZIP code and extension.
    b.blocks[0] = {QStringLiteral("SAMPLE FARM"),
                   QStringLiteral(" "),
                   QStringLiteral("PO BOX 12"),
                   QStringLiteral("LANSING"),
                   QStringLiteral("MI - MICHIGAN"),
                   QStringLiteral("48901"),
                   QStringLiteral("")};
    b.employmentCode = QStringLiteral("A - Agricultural");
    b.filingState = QStringLiteral("MI - MICHIGAN");
    b.submitterEIN = QStringLiteral("");
    b.pin = QStringLiteral("");
    return b;
  }
  // Queries the table anew at each call, so it sees the latest write. It reads the first row, so
  // call it only after an update() that was accepted.
  std::string stored(const char* field) {
    auto rs = open("Farm/CompanyPayroll.MDB")->openRecordset("Select * from EmployerInfo");
    return rs->field(field).toString();
  }
};

TEST(EinTest, NineDigitsWithAnAcceptedPrefix) {
  EXPECT_FALSE(Record::einRefusal(QStringLiteral("381234567")));
  EXPECT_FALSE(Record::einRefusal(QStringLiteral("000000000")));
  EXPECT_EQ(*Record::einRefusal(QStringLiteral(" ")),
            QStringLiteral("You must have a 9 digit EIN."));
  // Nine characters are not enough: the hyphen leaves only eight digits.
  EXPECT_EQ(*Record::einRefusal(QStringLiteral("38-123456")),
            QStringLiteral("You must have a 9 digit EIN."));
  EXPECT_EQ(*Record::einRefusal(QStringLiteral("891234567")),
            QStringLiteral("Employee Identification Numbers can not start with 89"));
  // W2CodeCheck answers false for a prefix that is not accepted, while einRefusal answers with a
  // message. It does not ask for digits, so "ab" passes below; the digit count is einRefusal's
  // part.
  for (const char* p : {"07", "08", "09", "10", "17", "18", "19", "26", "27", "28", "29",
                        "40", "50", "60", "69", "70", "78", "79", "80", "89", "90"})
    EXPECT_FALSE(Record::W2CodeCheck(QString::fromLatin1(p))) << p;
  for (const char* p : {"00", "01", "11", "38", "99", "ab"})
    EXPECT_TRUE(Record::W2CodeCheck(QString::fromLatin1(p))) << p;
}

TEST(MailingLines, TheCityLineFollowsTheLastAddressGiven) {
  struct Case {
    const char *location, *delivery, *extension;
    const char* lines[3];
  };
  // A blank and an empty box both count as not given. Lines left over hold one blank, not an empty
  // string, and the hyphen after the ZIP code appears only with an extension.
  const Case cases[] = {
      {" ", "PO BOX 12", "", {"PO BOX 12", "LANSING, MI  48901", " "}},
      {" ", " ", " ", {"LANSING, MI  48901", " ", " "}},
      {"12 MAIN ST", " ", "1234", {"12 MAIN ST", "LANSING, MI  48901-1234", " "}},
      {"12 MAIN ST", "PO BOX 12", " ", {"12 MAIN ST", "PO BOX 12", "LANSING, MI  48901"}},
      {"", "", "", {"LANSING, MI  48901", " ", " "}},
  };
  for (const Case& c : cases) {
    Record::Block b{QStringLiteral("X"),
                    QString::fromLatin1(c.location),
                    QString::fromLatin1(c.delivery),
                    QStringLiteral("LANSING"),
                    QStringLiteral("MI"),
                    QStringLiteral("48901"),
                    QString::fromLatin1(c.extension)};
    const auto lines = Record::mailingLines(b);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(lines[i], QString::fromLatin1(c.lines[i])) << c.location << i;
  }
}

TEST_F(EmployerInfoTest, UpdateNormalisesAndWritesOneRow) {
  Record::Boxes b = typed();
  ASSERT_FALSE(Record::update(payroll(), b));
  // The empty submitter EIN becomes nine zeros, which einRefusal accepts, so the same boxes can go
  // through the second update() below.
  EXPECT_EQ(b.submitterEIN, QStringLiteral("000000000"));
  EXPECT_EQ(b.blocks[0].state, QStringLiteral("MI"));
  // The second block was not typed; its state still comes out two characters wide.
  EXPECT_EQ(b.blocks[1].state, QStringLiteral("  "));
  // Choice 0 is stored as one blank and must come back from load() as 0, as checked at the end.
  EXPECT_EQ(stored("AgentType"), " ");
  EXPECT_EQ(stored("EINAgent"), "381234567");
  EXPECT_EQ(stored("address1"), "PO BOX 12");
  EXPECT_EQ(stored("Address2"), "LANSING, MI  48901");
  EXPECT_EQ(stored("Address3"), " ");
  EXPECT_EQ(stored("EmploymentCode"), "A");
  EXPECT_EQ(stored("EmpState"), "MI");
  // No built-in PIN is stored for a PIN not typed.
  EXPECT_EQ(stored("PIN"), " ");
  EXPECT_TRUE(Record::load(payroll()).pin.isEmpty());
  // A second Update edits the same row.
  b.blocks[0].name = QStringLiteral("SAMPLE FARM LLC");
  ASSERT_FALSE(Record::update(payroll(), b));
  EXPECT_EQ(
      open("Farm/CompanyPayroll.MDB")->openRecordset("Select * from EmployerInfo")->RecordCount(),
      1);
  EXPECT_EQ(stored("Name"), "SAMPLE FARM LLC");
  const Record::Boxes loaded = Record::load(payroll());
  EXPECT_EQ(loaded.agentChoice, 0);
  EXPECT_EQ(loaded.blocks[0].delivery, QStringLiteral("PO BOX 12"));
}

TEST_F(EmployerInfoTest, RefusalsWriteNothing) {
  struct Case {
    std::function<void(Record::Boxes&)> change;
    const char* message;
    Record::Box box;
    int page;
  };
  // Each entry spoils one box of an accepted set. A single blank in otherEIN passes, as typed()
  // shows, but an empty string is refused. Choices 2 and -1 make the blank employer EIN matter,
  // which choice 0 lets pass.
  const Case cases[] = {
      {[](Record::Boxes& b) { b.agentEIN = QStringLiteral(" "); }, "You must have a 9 digit EIN.",
       Record::Box::AgentEIN, 0},
      {[](Record::Boxes& b) { b.otherEIN = QString(); }, "You must have a 9 digit EIN.",
       Record::Box::OtherEIN, 0},
      {[](Record::Boxes& b) { b.agentChoice = 2; }, "You must have a 9 digit EIN.",
       Record::Box::EmployerEIN, 0},
      {[](Record::Boxes& b) { b.agentChoice = -1; }, "You must have a 9 digit EIN.",
       Record::Box::EmployerEIN, 0},
      {[](Record::Boxes& b) { b.submitterEIN = QStringLiteral("X"); },
       "You must have a 9 digit EIN.", Record::Box::SubmitterEIN, 1},
      {[](Record::Boxes& b) { b.pin = QStringLiteral("1234567890123456"); },
       "The Submitter PIN must be 17 Characters Long", Record::Box::PIN, 1},
  };
  for (const Case& c : cases) {
    Record::Boxes b = typed();
    c.change(b);
    const auto refusal = Record::update(payroll(), b);
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(refusal->message, QString::fromLatin1(c.message));
    EXPECT_EQ(refusal->box, c.box);
    EXPECT_EQ(refusal->page, c.page);
    // The count stays 0 through the whole loop, so a write by an earlier case would show up here
    // too.
    EXPECT_EQ(
        open("Farm/CompanyPayroll.MDB")->openRecordset("Select * from EmployerInfo")->RecordCount(),
        0);
  }
}

TEST_F(EmployerInfoTest, ASeventeenCharacterPinIsKeptAndTheWriteIsWhole) {
  Record::Boxes b = typed();
  b.pin = QStringLiteral("ABCDEFGHIJKLMNOPQ");
  b.blocks[0].name = QString(70, u'N');
  b.stateEIN = QString(25, u'9');
  auto db = open("Farm/CompanyPayroll.MDB");
  qv::test::runFaultLoop({db.get()}, [&] {
    // update() normalises its argument in place, so each run of the action takes a fresh copy and
    // starts from the boxes as typed.
    Record::Boxes copy = b;
    Record::update(payroll(), copy);
  });
  EXPECT_EQ(stored("PIN"), "ABCDEFGHIJKLMNOPQ");
  // Text that is too long is cut, not refused: 70 characters become 57 here, and the 25 of the
  // state EIN become 20.
  EXPECT_EQ(stored("Name").size(), 57u);
  EXPECT_EQ(stored("StateEIN").size(), 20u);
}

}  // namespace
