// The liability groups added on leaving payroll, the SSN check and the paycheck searches.

#include <gtest/gtest.h>

#include "payroll/PayrollFolder.h"
#include "payroll/employees/SsnCheck.h"
#include "payroll/paychecks/PaycheckSearch.h"
#include "payroll/setup/PayrollCodes.h"
#include "payroll/setup/PayrollSettings.h"
#include "payroll/setup/TaxLiabilityGroups.h"
#include "platform/db/Recordset.h"

namespace {

using qv::db::Value;
using qv::payroll::PaycheckSearch;
using qv::payroll::PayrollCodes;
using qv::payroll::PayrollSettings;
using qv::payroll::SsnCheck;
using qv::payroll::TaxLiabilityGroups;

class PayrollShellRules : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
  long groupRows(const std::string& group) {
    return open("Farm/CompanyDefault.MDB")
        ->openRecordset("Select * from [Group] where [Group] = ?", {group})
        ->RecordCount();
  }
  TaxLiabilityGroups::Result leave() {
    return TaxLiabilityGroups::AddTaxLiabilityGroups(qfile("Farm/CompanyDefault.MDB"), payroll(),
                                                     qfile("QvTaxDescriptions.MDB"));
  }
};

// A labor code is a name: saved again under other capitals, letters beyond ASCII included, it
// is the code kept, under its stored name, and no second code.
TEST_F(PayrollShellRules, ALaborCodeUnderOtherCapitalsIsTheCodeKept) {
  qv::payroll::LaborCode code;
  code.code = QString::fromUtf16(u"Caf\u00E9 Crew");
  code.typeofPay = QStringLiteral("Hourly");
  code.pmtType = QStringLiteral("Hourly");
  code.key = {QStringLiteral("Farm"), QStringLiteral("Labor Hired"), QStringLiteral(" "),
              QStringLiteral(" ")};
  PayrollCodes::saveLaborCode(payroll(), qfile("Farm/CompanyDefault.MDB"), code);
  const qsizetype before = PayrollCodes::laborCodeNames(payroll()).size();
  for (const char16_t* typed : {u"CAF\u00C9 CREW", u"caf\u00E9 crew"}) {
    code.code = QString::fromUtf16(typed);
    code.units = qv::basic::Money::fromUnits(500);
    PayrollCodes::saveLaborCode(payroll(), qfile("Farm/CompanyDefault.MDB"), code);
  }
  const QStringList names = PayrollCodes::laborCodeNames(payroll());
  EXPECT_EQ(names.size(), before);
  EXPECT_TRUE(names.contains(QString::fromUtf16(u"Caf\u00E9 Crew")));
  const auto kept = PayrollCodes::loadLaborCode(payroll(), QString::fromUtf16(u"Caf\u00E9 Crew"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->units, qv::basic::Money::fromUnits(500));
}

TEST_F(PayrollShellRules, LeavingAddsEachUsedStateAndLocalGroupOnce) {
  auto tax = open("QvTaxDescriptions.MDB");
  tax->execute(
      "Insert Into Descriptions (TableName, TypeofTax, TaxEntity, TaxAccount, TaxGroup) Values "
      "('Lansing', 'Local or City', 'Liabilities', 'State W/H Payable', 'MICHIGAN')");
  tax->execute(
      "Insert Into Descriptions (TableName, TypeofTax, TaxEntity, TaxAccount, TaxGroup) Values "
      "('No Group', 'State', 'Liabilities', 'State W/H Payable', ' ')");
  auto db = open("Farm/CompanyPayroll.MDB");
  for (long id : {1L, 2L, 3L}) addEmployee(id, "E", Value("123-45-6789"));
  db->execute("Update Employees Set StateTaxTable = 'Michigan' where ID <= 2");
  db->execute("Update Employees Set Local1TaxTable = 'Lansing' where ID = 1");
  db->execute(
      "Update Employees Set StateTaxTable = 'No Group', Local2TaxTable = 'Gone' where ID = 3");
  const auto result = leave();
  // "MICHIGAN" under the same entity and account is the same group as "Michigan".
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(groupRows("Michigan"), 1);
  EXPECT_EQ(result.missingTables, QStringList({QStringLiteral("Gone")}));
  EXPECT_EQ(leave().added, 0);
}

TEST_F(PayrollShellRules, SsnCheckListsWhatItFindsAndStoresNothingByItself) {
  addEmployee(1, "Ann", Value("123-45-6789"), Value("A1234"));
  addEmployee(2, "Bob", Value("123456789"), Value("A1234"));
  addEmployee(3, "Cy", Value("812-45-6789"), Value("AB"));
  addEmployee(4, "Di", Value("12345678"), Value("AB"));
  addEmployee(5, "Ed", Value("123-45-6789 "));
  addEmployee(6, "Fay", Value("12 345678"));
  const auto repairs = SsnCheck::proposedRepairs(payroll());
  ASSERT_EQ(repairs.size(), 2u);
  EXPECT_EQ(repairs[0].repaired, QStringLiteral("123-45-6789"));  // nine digits
  EXPECT_EQ(repairs[1].repaired, QStringLiteral("123-45-6789"));  // trailing blank trimmed
  // Unrepaired, the values are listed as they are stored; each step is told as it starts.
  QStringList steps;
  auto lists = SsnCheck::check(payroll(), [&steps](const QString& step) { steps << step; });
  ASSERT_EQ(steps.size(), 11);
  EXPECT_EQ(steps.mid(0, 3), QStringList({"Checking 11 Digit Numbers", "Adding Numbers <> 11",
                                          "Checking for Duplicates"}));
  EXPECT_TRUE(steps.mid(3, 6).contains("Checking 812-45-6789"));
  EXPECT_EQ(steps.mid(9), QStringList({"Checking for Duplicates", "Checking A1234"}));
  EXPECT_EQ(lists.invalid, QStringList({QStringLiteral(" ID ** Name ** Social Security Number"),
                                        " ", "Eleven Characters Do Not Meet Acceptable Criteria",
                                        " 3 - Cy    812-45-6789", " ", "Not 11 Characters Long",
                                        "2 - Bob    123456789", "4 - Di    12345678",
                                        "5 - Ed    123-45-6789", "6 - Fay    12 345678"}));
  EXPECT_EQ(open("Farm/CompanyPayroll.MDB")
                ->openRecordset("Select SSN from Employees where ID = 2")
                ->field("SSN")
                .toString(),
            "123456789");
  // INS numbers of three characters or fewer are never duplicates.
  EXPECT_EQ(lists.duplicateIns, QStringList({QStringLiteral(" ID ** Name ** INS Number"),
                                             " 1 - Ann    A1234", " 2 - Bob    A1234"}));
  SsnCheck::applyRepairs(payroll(), repairs);
  lists = SsnCheck::check(payroll());
  EXPECT_EQ(lists.duplicateSsn,
            QStringList({QStringLiteral(" ID ** Name ** Social Security Number"),
                         " 1 - Ann    123-45-6789", " 2 - Bob    123-45-6789",
                         " 5 - Ed    123-45-6789"}));
  // "12 345678" was never turned into other digits.
  EXPECT_TRUE(lists.invalid.contains(QStringLiteral("6 - Fay    12 345678")));
  EXPECT_TRUE(SsnCheck::proposedRepairs(payroll()).empty());
}

// An employee with no social security number at all is listed with the numbers that are not
// eleven characters long, as one whose number is empty: the check never passes a W-2 without a
// number in silence.
TEST_F(PayrollShellRules, AnEmployeeWithNoSsnIsListedAsNotElevenCharactersLong) {
  addEmployee(1, "Ann", Value("123-45-6789"));
  addEmployee(2, "Bob", Value());
  addEmployee(3, "Cy", Value(""));
  const auto lists = SsnCheck::check(payroll());
  EXPECT_EQ(lists.invalid.mid(3),
            QStringList({" ", "Not 11 Characters Long", "2 - Bob", "3 - Cy"}));
  EXPECT_TRUE(SsnCheck::proposedRepairs(payroll()).empty());
}

TEST(SsnCriteria, FormAndExclusions) {
  struct Case {
    const char* ssn;
    bool ok;
  };
  for (const Case& c : std::initializer_list<Case>{{"123-45-6789", true},
                                                   {"812-45-6789", false},
                                                   {"912-45-6789", false},
                                                   {"000-45-6789", false},
                                                   {"123-00-6789", false},
                                                   {"123-45-0000", false},
                                                   {"123 45 6789", false},
                                                   {"12A-45-6789", false},
                                                   {"123-45-678", false},
                                                   {"001-01-0001", true}})
    EXPECT_EQ(SsnCheck::meetsCriteria(QString::fromLatin1(c.ssn)), c.ok) << c.ssn;
}

TEST_F(PayrollShellRules, WithNoEmployeesTheListsHoldTheirHeadingsAndSections) {
  const auto lists = SsnCheck::check(payroll());
  EXPECT_EQ(lists.invalid.size(), 5);
  EXPECT_EQ(lists.duplicateSsn.size(), 1);
  EXPECT_EQ(lists.duplicateIns.size(), 1);
}

TEST_F(PayrollShellRules, SearchesByCheckNumberAndReference) {
  addEmployee(3, "Ann Smith", Value("123-45-6789"));
  auto db = open("Farm/CompanyPayroll.MDB");
  db->execute(
      "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, "
      "RegularEarnings, FedTax, FICA, Medicare) Values (1, 1001, #3/8/2019#, 'Farm Checking', 3, "
      "500, 40, 31, 7.25)");
  db->execute(
      "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, "
      "RegularEarnings, OtherDeductions) Values (2, 1001, #3/15/2019#, 'Farm Checking', 3, 10, "
      "25.5)");
  db->execute("Insert Into RegularPay (Sequence, LineNum, Reference) Values (1, 1, 'Week 10')");
  db->execute("Insert Into RegularPay (Sequence, LineNum, Reference) Values (1, 2, 'WEEK 10')");
  EXPECT_EQ(PaycheckSearch::byCheckNumber(payroll(), QStringLiteral(" 1001 ")),
            QStringList({QStringLiteral("3/8/2019  Farm Checking  Ann Smith  $421.75"),
                         QStringLiteral("3/15/2019  Farm Checking  Ann Smith  -$15.50")}));
  EXPECT_TRUE(PaycheckSearch::byCheckNumber(payroll(), QStringLiteral("10x1")).isEmpty());
  // A number typed with its thousands comma is that number, not the digits before the comma.
  db->execute(
      "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, "
      "RegularEarnings) Values (3, 1, #3/1/2019#, 'Farm Checking', 3, 99)");
  EXPECT_EQ(PaycheckSearch::byCheckNumber(payroll(), QStringLiteral("1,001")).size(), 2);
  EXPECT_EQ(PaycheckSearch::byReference(payroll(), QStringLiteral("week 10")),
            QStringList({QStringLiteral("3/8/2019  Farm Checking  1001  Ann Smith  $421.75")}));
  EXPECT_TRUE(PaycheckSearch::byReference(payroll(), QStringLiteral("Bob's")).isEmpty());
}

// The net pay a search shows is the check's own: each stored figure read to the cent, then
// added exactly, as the paycheck reads them back.
TEST_F(PayrollShellRules, TheSearchesShowTheNetPayOfTheStoredFiguresToTheCent) {
  addEmployee(3, "Ann Smith", Value("123-45-6789"));
  auto db = open("Farm/CompanyPayroll.MDB");
  const struct {
    const char* figures;  // RegularEarnings, OtherEarnings, EICTotal, FedTax, StateTax, FICA,
                          // Medicare, Local1, Local2, OtherDeductions
    const char* net;
  } cases[] = {
      // Figures stored with part of a cent go to the cent first: 0.01 and 0.01, 1.01 and 1.01.
      {"0.014, 0.014, 0, 0, 0, 0, 0, 0, 0, 0", "$0.02"},
      {"1.005, 1.005, 0, 0, 0, 0, 0, 0, 0, 0", "$2.02"},
      {"0.3, 0, 0, 0.1, 0.2, 0, 0, 0, 0, 0", "$0.00"},
      {"1000.10, 0.20, 0.30, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07", "$1000.32"},
      {"9999999999999.99, 0, 0, 0, 0, 0, 0, 0, 0, 9999999999999.98", "$0.01"},
      {"12.345, 0, 0, 0, 0, 0, 0, 0, 0, 12.355", "-$0.01"},
  };
  long sequence = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figures);
    ++sequence;
    db->execute(
        "Insert Into PayRecord (Sequence, Reference, [Date], CashAccount, EmployeeID, "
        "RegularEarnings, OtherEarnings, EICTotal, FedTax, StateTax, FICA, Medicare, Local1, "
        "Local2, OtherDeductions) Values (" +
        std::to_string(sequence) + ", " + std::to_string(sequence) +
        ", #3/8/2019#, 'Farm Checking', 3, " + c.figures + ")");
    db->execute("Insert Into RegularPay (Sequence, LineNum, Reference) Values (?, 1, ?)",
                {Value(sequence), Value("net " + std::to_string(sequence))});
    const std::string net = c.net;
    EXPECT_EQ(PaycheckSearch::byCheckNumber(payroll(), QString::number(sequence))
                  .join(u'|')
                  .toStdString(),
              "3/8/2019  Farm Checking  Ann Smith  " + net);
    EXPECT_EQ(PaycheckSearch::byReference(payroll(),
                                          QString::fromStdString("net " + std::to_string(sequence)))
                  .join(u'|')
                  .toStdString(),
              "3/8/2019  Farm Checking  " + std::to_string(sequence) + "  Ann Smith  " + net);
  }
}

TEST_F(PayrollShellRules, H2AModeIsOneRowOfTheSharedTaxDatabase) {
  const QString tax = qfile("QvTaxDescriptions.MDB");
  EXPECT_FALSE(PayrollSettings::readH2AMode(tax));
  PayrollSettings::writeH2AMode(tax, true);
  EXPECT_TRUE(PayrollSettings::readH2AMode(tax));
  // A tax database from before the setting gets it, switched off.
  open("QvTaxDescriptions.MDB")->deleteTable("PayrollSettings");
  EXPECT_FALSE(PayrollSettings::readH2AMode(tax));
  EXPECT_EQ(PayrollSettings::defaultSubmitterPIN(tax), QStringLiteral("58203174692058317"));
}

}  // namespace

#include "payroll/setup/PayrollCodes.h"

namespace {

TEST_F(PayrollShellRules, OlderLaborCodesGetTheirNewFieldsOnce) {
  auto db = open("Farm/CompanyPayroll.MDB");
  db->deleteTable("LaborCodes");
  db->execute("Create Table LaborCodes (LaborCode Text(30), Active YesNo, c941 YesNo)");
  db->execute("Insert Into LaborCodes (LaborCode, Active) Values ('Old', True)");
  qv::payroll::PayrollCodes::UpgradeLaborCodes(payroll());
  qv::payroll::PayrollCodes::UpgradeLaborCodes(payroll());
  EXPECT_TRUE(db->hasField("LaborCodes", "C943"));
  EXPECT_TRUE(db->hasField("LaborCodes", "PmtType"));
  int c941 = 0;
  for (const auto& f : db->fields("LaborCodes")) c941 += f.name == "C941" || f.name == "c941";
  EXPECT_EQ(c941, 1);
  EXPECT_EQ(qv::payroll::PayrollCodes::laborCodeNames(payroll()), QStringList({"Old"}));
}

}  // namespace
