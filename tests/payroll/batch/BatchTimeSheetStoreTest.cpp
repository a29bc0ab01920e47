// The batch time-sheet database: numbering, saving and loading sheets, deleting them, the
// check dates in use, the H-2A hours rows and the hours-and-units worksheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "support/DamagedBooks.h"
#include "support/FaultLoop.h"
#include "support/FileBytes.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::BatchDeductionLine;
using qv::payroll::BatchH2AHours;
using qv::payroll::BatchPayLine;
using qv::payroll::BatchSheet;
using qv::payroll::TimeSheetBatchStore;

// Saves, loads and removes batch sheets through the store, and checks the rows both by loading
// them back and by reading the database files directly. A sheet is a header with regular, other
// and deduction lines tied together by its sequence number, which the caller sets from
// nextSequence() or by hand. When the store is given the hours file, a save can write an hours row
// as well, and the worksheet is built into both files. Further tests run writes under injected
// faults, read typed dates in their several forms, and copy the template database.
class BatchTimeSheetStoreTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    dir_.copyFromProgram("H2AHours.MDB", "Farm/H2AHours.MDB");
  }
  TimeSheetBatchStore store(bool h2a = false) const {
    return TimeSheetBatchStore(qfile("Farm/CompanyTimeSheet.MDB"),
                               h2a ? qfile("Farm/H2AHours.MDB") : QString());
  }
  // Makes an hourly line whose amount is given and not worked out from hours and rate, so a test
  // can ask for 8 hours at 10 with an amount of 0. The exclusion flags are left at their defaults.
  static BatchPayLine pay(const char* code, double hours, double rate, double amount) {
    BatchPayLine l;
    l.TypeOfPay = QStringLiteral("Hourly");
    l.LaborCode = QString::fromLatin1(code);
    l.Hours = money(hours);
    // The parameter hides the helper of the same name, so the call has to be qualified.
    l.Rate = qv::test::figures::rate(rate);
    l.Amount = money(amount);
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    return l;
  }
  // A header without lines. The caller picks the sequence, and picking one already stored makes
  // the next save replace that sheet.
  static BatchSheet sheet(long long employee, Date date, long long seq) {
    BatchSheet s;
    s.employeeId = employee;
    s.date = date;
    s.sequence = seq;
    return s;
  }
  // Reads the first field of the first row without looking for the end of the recordset, so it
  // suits aggregate queries, which return a row even over an empty table.
  long long count(const std::string& sql) const {
    auto rs = open("Farm/CompanyTimeSheet.MDB")->openRecordset(sql);
    return rs->field(0).toInt();
  }
};

const Date jan15{2025, 1, 15};
const Date feb1{2025, 2, 1};

TEST_F(BatchTimeSheetStoreTest, SaveAndLoadRoundTripKeepsOnlyLinesWithAnAmountNumberedInOrder) {
  auto s = store();
  EXPECT_EQ(s.nextSequence(), 1);
  BatchSheet in = sheet(7, jan15, s.nextSequence());
  // The zero-amount line must vanish while the negative one stays: the rule is an amount other
  // than zero, not one above zero. The two kept lines are renumbered 1 and 2, so in.regular[1]
  // comes back as out->regular[0].
  in.regular = {pay("Hand", 8, 10, 0), pay("Hand", 8, 10, 80), pay("Pick", 2, 10, -20)};
  in.regular[1].Reference = QString();  // an empty reference is stored as one blank
  in.regular[1].ExcludeFICA = false;
  in.other = {pay("Bonus", 0, 0, 50)};
  BatchDeductionLine d;
  d.Deduction = QString();  // an empty name on a line with an amount is kept empty
  d.Amount = 12.5_m;
  d.ExemptState = true;
  in.deductions = {d};
  s.save(in);

  const auto out = s.load(1);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->employeeId, 7);
  EXPECT_EQ(out->date, jan15);
  ASSERT_EQ(out->regular.size(), 2u);
  EXPECT_EQ(out->regular[0].lineNum, 1);
  EXPECT_EQ(out->regular[0].Reference, QStringLiteral(" "));
  // The flag cleared above comes back cleared, while ExcludeFederal, which the test leaves alone,
  // comes back set; a store that wrote one value for both flags would fail here.
  EXPECT_FALSE(out->regular[0].ExcludeFICA);
  EXPECT_TRUE(out->regular[0].ExcludeFederal);
  EXPECT_EQ(out->regular[1].lineNum, 2);
  EXPECT_EQ(out->regular[1].Amount, -20_m);
  ASSERT_EQ(out->other.size(), 1u);
  ASSERT_EQ(out->deductions.size(), 1u);
  EXPECT_EQ(out->deductions[0].Deduction, QString());
  EXPECT_TRUE(out->deductions[0].ExemptState);
  EXPECT_FALSE(out->deductions[0].ExemptFICA);
  EXPECT_EQ(s.findSheet(7, jan15), 1);
  EXPECT_FALSE(s.findSheet(7, feb1).has_value());
  // TheYear is filled from the sheet's date, since BatchSheet is given no year of its own here.
  EXPECT_EQ(count("Select Max(TheYear) from RegularPay"), 2025);
}

TEST_F(BatchTimeSheetStoreTest, ADatesSheetsAtOnceAreEachAsLoadedInEmployeeOrder) {
  auto s = store();
  // Sheets 1..4: employee 9 and twice employee 3 on the date, employee 5 on another.
  const long long employees[] = {9, 3, 5, 3};
  for (long long seq = 1; seq <= 4; ++seq) {
    BatchSheet in = sheet(employees[seq - 1], seq == 3 ? feb1 : jan15, seq);
    // The amount carries the sheet's number, 81 to 84, so a line attached to the wrong sheet shows
    // up in the comparison below. The Pick rate of 10.25 serves to recognize the second line after
    // its number is changed.
    in.regular = {pay("Hand", 8, 10, 80 + seq), pay("Pick", 2, 10.25, 20.5)};
    in.other = {pay("Bonus", 0, 0, 50)};
    BatchDeductionLine d;
    d.Deduction = QStringLiteral("Rent");
    d.Amount = 12.5_m * seq;
    // Two equal deductions on one sheet must both come back; they are told apart by their place
    // and not merged.
    in.deductions = {d, d};
    s.save(in);
  }
  // Flags without a value, and lines stored out of their number's order.
  auto db = open("Farm/CompanyTimeSheet.MDB");
  // A Null flag is written behind the store's back, since its own save takes plain true or false.
  // A changed labor code marks the same line, to show that the right row is being read.
  db->execute(
      "Update RegularPay Set LaborCode = 'Weed', ExcludeState = Null where Sequence = 2 and "
      "LineNum = 1");
  db->execute("Update RegularPay Set LineNum = 3 - LineNum where Sequence = 4");
  db->execute("Update Deductions Set ExemptFICA = Null, ExemptState = Null where Sequence = 1");
  db->execute("Update OtherPay Set ExcludeFICA = 0 where Sequence = 4");

  const auto date = s.loadDate(jan15);
  ASSERT_EQ(date.size(), 3u);
  // Employee 3 comes before employee 9, and the two sheets of employee 3 follow in number order:
  // 2, 4, then 1. Sheet 3 belongs to February 1 and is left out.
  const long long order[] = {2, 4, 1};
  for (size_t i = 0; i < date.size(); ++i) {
    SCOPED_TRACE(i);
    const auto one = s.load(order[i]);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(date[i].sequence, order[i]);
    EXPECT_EQ(date[i].employeeId, one->employeeId);
    EXPECT_EQ(date[i].date, jan15);
    // The single load serves as the yardstick, so reading a date in one go must agree with it line
    // by line, Null flags and swapped lines included.
    EXPECT_EQ(date[i].regular, one->regular);
    EXPECT_EQ(date[i].other, one->other);
    EXPECT_EQ(date[i].deductions, one->deductions);
    EXPECT_EQ(date[i].regular.size(), 2u);
    EXPECT_EQ(date[i].deductions.size(), 2u);
  }
  EXPECT_TRUE(date[0].regular[0].ExcludeState);  // no value: it counts
  EXPECT_EQ(date[0].regular[0].LaborCode, QStringLiteral("Weed"));
  EXPECT_EQ(date[1].regular[0].Rate, 10.25_r);  // sheet 4's lines in their numbers' order
  EXPECT_FALSE(date[1].other[0].ExcludeFICA);
  // A deduction's exemption without a value reads as set, although one saved without being set
  // reads back as false.
  EXPECT_TRUE(date[2].deductions[0].ExemptFICA);
  EXPECT_TRUE(s.loadDate(Date{2025, 3, 1}).empty());
  // A text without a value is refused as the single sheet's load refuses it.
  db->execute("Update OtherPay Set [Group] = Null where Sequence = 1");
  // Both ways of reading must throw. One bad text makes the whole date unreadable, and the sheets
  // that could be read are not returned in its stead.
  EXPECT_THROW(s.load(1), qv::db::DbError);
  EXPECT_THROW(s.loadDate(jan15), qv::db::DbError);
}

TEST_F(BatchTimeSheetStoreTest, SavingTwiceKeepsOneSheetWithTheSecondSavesLines) {
  auto s = store();
  // Both saves carry sequence 1, so the second replaces the first. The stored lines must be
  // cleared before the new ones go in, or the three old lines would mix with the two new ones.
  BatchSheet first = sheet(7, jan15, 1);
  first.regular = {pay("Hand", 8, 10, 80), pay("Pick", 1, 10, 10), pay("Hoe", 1, 10, 10)};
  s.save(first);
  BatchSheet second = first;
  second.regular[0].Amount = 0_m;  // a line whose amount was cleared goes, the rest move up
  s.save(second);
  EXPECT_EQ(count("Select Count(*) from TimeSheets"), 1);
  const auto out = s.load(1);
  ASSERT_EQ(out->regular.size(), 2u);
  EXPECT_EQ(out->regular[0].LaborCode, QStringLiteral("Pick"));
  EXPECT_EQ(out->regular[0].lineNum, 1);
  EXPECT_EQ(out->regular[1].lineNum, 2);
}

TEST_F(BatchTimeSheetStoreTest, AFreedHighestNumberIsGivenOutAgainWithoutTheOldLines) {
  auto s = store();
  for (long long n = 1; n <= 5; ++n) {
    BatchSheet b = sheet(n, jan15, n);
    b.regular = {pay("Hand", 1, 10, 10)};
    s.save(b);
  }
  s.remove(4);
  s.remove(5);
  // The next number is the highest in use plus one, 3 + 1 = 4. Since numbers come back this way,
  // removal has to take a sheet's lines along, or the next sheet 4 would inherit them.
  EXPECT_EQ(s.nextSequence(), 4);
  EXPECT_TRUE(s.regularLines(4).empty());
  EXPECT_EQ(s.regularLines(3).size(), 1u);
}

TEST_F(BatchTimeSheetStoreTest, DatesInUseAreListedOnceNewestFirstAndLeaveWithTheirLastSheet) {
  auto s = store();
  // A new company's copy carries the query before the batch screen ever made it.
  EXPECT_TRUE(open("Farm/CompanyTimeSheet.MDB")->hasQuery("DatesUsed"));
  EXPECT_TRUE(s.datesUsed().empty());
  // These sheets have no lines; the header alone is enough to put a date in use.
  s.save(sheet(1, jan15, 1));
  s.save(sheet(2, jan15, 2));
  s.save(sheet(1, feb1, 3));
  EXPECT_EQ(s.datesUsed(), (std::vector<Date>{feb1, jan15}));
  EXPECT_EQ(s.datesUsedAscending(), (std::vector<Date>{jan15, feb1}));
  EXPECT_EQ(s.sheetsOf(jan15), (std::vector<long long>{1, 2}));
  // Sheet 3 is the last one on February 1, so that date has to leave the list while January 15
  // keeps its two sheets.
  s.remove(3);
  EXPECT_EQ(s.datesUsed(), (std::vector<Date>{jan15}));
  // A database without the query gets it back on first use.
  open("Farm/CompanyTimeSheet.MDB")->deleteQueryDef("DatesUsed");
  EXPECT_EQ(s.datesUsed(), (std::vector<Date>{jan15}));
  // Run twice on purpose: the second call meets the query already there and must replace it
  // without an error.
  s.RecreateDatesUsed();
  s.RecreateDatesUsed();
  EXPECT_EQ(open("Farm/CompanyTimeSheet.MDB")->querySql("DatesUsed"),
            TimeSheetBatchStore::DatesUsedSql);
}

TEST_F(BatchTimeSheetStoreTest, H2AHoursRowIsAddedThenEditedAndGoesWithTheSheet) {
  auto s = store(true);
  BatchSheet b = sheet(7, jan15, 1);
  b.regular = {pay("Hand", 8, 10, 80)};
  s.save(b, BatchH2AHours{8_m, 10_m, true});
  EXPECT_EQ(s.h2aHours(1), (BatchH2AHours{8_m, 10_m, true}));
  // The second save of the same sheet has to find its hours row and edit it; the count of 1 below
  // would be 2 if it added another.
  s.save(b, BatchH2AHours{8_m, 8_m, false});
  EXPECT_EQ(s.h2aHours(1), (BatchH2AHours{8_m, 8_m, false}));
  auto rs = open("Farm/H2AHours.MDB")->openRecordset("Select * from H2Prelim");
  EXPECT_EQ(rs->RecordCount(), 1);
  // The row also holds the year of the sheet's date and the employee, which the caller does not
  // pass with the hours.
  EXPECT_EQ(rs->field("TheYear").toInt(), 2025);
  EXPECT_EQ(rs->field("EmployeeID").toInt(), 7);
  s.remove(1);
  EXPECT_FALSE(s.h2aHours(1).has_value());
  EXPECT_NO_THROW(s.remove(1));  // a sheet without a row goes without error
}

TEST_F(BatchTimeSheetStoreTest, ASaveLandsWholeOrNotAtAllInBothFiles) {
  auto s = store(true);
  BatchSheet b = sheet(7, jan15, 1);
  b.regular = {pay("Hand", 8, 10, 80), pay("Pick", 2, 10, 20)};
  b.deductions = {BatchDeductionLine{QStringLiteral("Dues"), 0_m, 0_m, 5_m}};
  // A first save gives both files an earlier state to fall back on. The next one adds a line and
  // changes the hours, so a half-finished save would show as new lines beside old hours or the
  // reverse.
  s.save(b, BatchH2AHours{10_m, 10_m, false});
  b.regular.push_back(pay("Hoe", 1, 10, 10));
  auto batch = open("Farm/CompanyTimeSheet.MDB");
  auto hours = open("Farm/H2AHours.MDB");
  // Both open databases are handed to the loop because a save writes to both, and the faults have
  // to reach the writes in either file.
  EXPECT_GT(qv::test::runFaultLoop({batch.get(), hours.get()},
                                   [&] {
                                     s.save(b, BatchH2AHours{11_m, 12_m, true});
                                   }),
            5);
  // After the loop the save has gone through: three lines, not more, so failed attempts left none
  // behind, and the new hours beside them.
  EXPECT_EQ(s.load(1)->regular.size(), 3u);
  EXPECT_EQ(s.h2aHours(1), (BatchH2AHours{11_m, 12_m, true}));
}

// A new sheet, the worksheet made for a date and the worksheet rows moved to the paycheck
// that took the sheet: each whole or not at all, in both files.
TEST_F(BatchTimeSheetStoreTest, ANewSheetAndTheWorksheetLandWholeOrNotAtAll) {
  // The worksheet shows the employee's name, which it takes from the payroll file, so the employee
  // must exist there.
  addEmployee(7, "Ann Lee", " ");
  auto s = store(true);
  BatchSheet b = sheet(7, jan15, 1);
  b.regular = {pay("Hand", 8, 10, 80)};
  auto batch = open("Farm/CompanyTimeSheet.MDB");
  auto hours = open("Farm/H2AHours.MDB");
  EXPECT_GT(qv::test::runFaultLoop({batch.get(), hours.get()},
                                   [&] {
                                     s.save(b, BatchH2AHours{8_m, 8_m, false});
                                   }),
            4);
  EXPECT_EQ(count("Select Count(*) from TimeSheets"), 1);
  // The row count is checked inside the repeated action: a run that gets through returns 1 for the
  // single regular line, even after runs that failed before it.
  EXPECT_GT(
      qv::test::runFaultLoop(
          {batch.get(), hours.get()},
          [&] { EXPECT_EQ(s.buildHoursAndUnits(jan15, qfile("Farm/CompanyPayroll.MDB")), 1); }),
      4);
  // Rows of sheet 1 take the number 41, the check that used the sheet. The query below looks them
  // up in the hours file under the new number.
  EXPECT_GT(qv::test::runFaultLoop({batch.get(), hours.get()}, [&] { s.moveWorksheetRows(1, 41); }),
            0);
  EXPECT_EQ(open("Farm/H2AHours.MDB")
                ->openRecordset("Select Count(*) from HoursAndUnits where Sequence = 41")
                ->field(0)
                .toInt(),
            1);
}

TEST_F(BatchTimeSheetStoreTest, WorksheetHoldsOneRowPerRegularLineOfTheDateWithOfferedHoursOnce) {
  addEmployee(1, "Ann Lee", " ");
  addEmployee(2, "Bo Tran", " ");
  auto s = store(true);
  BatchSheet a = sheet(1, jan15, 1);
  // Three regular and two other lines: the worksheet takes the regular ones, so this sheet gives 3
  // rows and not 5.
  a.regular = {pay("Hand", 8, 10, 80), pay("Pick", 2, 10, 20), pay("Hoe", 1, 10, 10)};
  a.other = {pay("Bonus", 0, 0, 50), pay("Gift", 0, 0, 5)};
  s.save(a, BatchH2AHours{11_m, 12_m, true});
  BatchSheet b = sheet(2, jan15, 2);
  b.regular = {pay("Hand", 4, 10, 40)};
  s.save(b, BatchH2AHours{4_m, 4_m, false});
  BatchSheet c = sheet(1, feb1, 3);
  c.regular = {pay("Hand", 9, 10, 90)};
  s.save(c);
  // February is built first and leaves one row. Building January then returns 3 + 1 = 4, and the
  // count of 4 instead of 5 shows that a build empties the worksheet before filling it.
  EXPECT_EQ(s.buildHoursAndUnits(feb1, qfile("Farm/CompanyPayroll.MDB")), 1);
  EXPECT_EQ(s.buildHoursAndUnits(jan15, qfile("Farm/CompanyPayroll.MDB")), 4);
  EXPECT_EQ(count("Select Count(*) from HoursAndUnits"), 4);
  auto rs = open("Farm/CompanyTimeSheet.MDB")->openRecordset("Select * from HoursAndUnits");
  EXPECT_EQ(rs->field("FirstLast").toString(), "Ann Lee");
  auto h2 = open("Farm/H2AHours.MDB")->openRecordset("Select * from HoursAndUnits");
  std::vector<std::string> offered;
  for (; !h2->EOF(); h2->MoveNext()) offered.push_back(h2->field("H2Hours").toString());
  // Sheet 1 has 12 offered hours and three rows; the 12 stands in its first row and the others are
  // blank, so that adding up the column gives 16 and not 40.
  EXPECT_EQ(offered, (std::vector<std::string>{"12", "", "", "4"}));
}

}  // namespace

namespace {

using qv::payroll::BatchDates;

TEST(BatchDatesTest, TheBoxListAndNewDateFormsReadBack) {
  const Date today{2026, 3, 4};
  // Six digits without separators are read as month, day and two-digit year, and the box shows
  // them padded with a four-digit year: "1/5/25" likewise becomes "01, 05, 2025".
  EXPECT_EQ(BatchDates::fromAnswer("010101", today).boxText, "01, 01, 2001");
  EXPECT_EQ(BatchDates::fromAnswer("1/5/25", today).boxText, "01, 05, 2025");
  const auto bad = BatchDates::fromAnswer("abc", today);
  // An answer that is no date is flagged, and the box falls back to today's date, so a caller must
  // look at the flag and not at the text alone.
  EXPECT_TRUE(bad.invalid);
  EXPECT_EQ(bad.boxText, "03, 04, 2026");
  // Quotes with nothing between them count as an empty answer, which is a different outcome from
  // an invalid one.
  EXPECT_TRUE(BatchDates::fromAnswer(" '' ", today).empty);
  EXPECT_EQ(BatchDates::fromAnswer(QString(), today).boxText, " ");
  EXPECT_EQ(BatchDates::read("01, 15, 2025"), (Date{2025, 1, 15}));
  EXPECT_EQ(BatchDates::listText(Date{2025, 1, 15}), "1/15/2025");
  // The entry for a new date stands among the dates of the list, so reading it must give no value
  // and not some default date.
  EXPECT_FALSE(BatchDates::read(" New Date").has_value());
}

}  // namespace

namespace {

// The time-sheet template damaged: the batch screens' copy of it refuses, naming the file and
// what mends it, and the company gains no time-sheet file; mended, it is copied.
TEST_F(BatchTimeSheetStoreTest, ADamagedTemplateIsNotCopied) {
  // The company's file has to be gone first; otherwise its presence after the refused copy would
  // prove nothing.
  std::filesystem::remove(file("Farm/CompanyTimeSheet.MDB"));
  const std::string templ = file("CompanyTimeSheet.MDB");
  // The template's bytes are kept in memory, so that the same file can be put back after one of
  // its pages is spoiled.
  const std::string whole = qv::test::fileBytes(templ);
  qv::test::garblePage(templ, qv::test::kFirstTablePage);
  try {
    TimeSheetBatchStore::CopyTemplateDatabase(qfile("Farm"));
    // Reached when the copy did not throw, which would otherwise let the test pass without looking
    // at an error.
    ADD_FAILURE() << "copied";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), qv::db::err::NotADatabase);
    // rfind with a start of 0 can match at the beginning alone, so a result of 0 means the message
    // starts with these words.
    EXPECT_EQ(
        e.description().rfind("The file CompanyTimeSheet.MDB in the program folder is damaged", 0),
        0u)
        << e.description();
    EXPECT_NE(e.description().find("Repair and Compact Default Accounts"), std::string::npos);
  }
  EXPECT_FALSE(exists("Farm/CompanyTimeSheet.MDB"));
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the copy reads it. Binary mode keeps them unchanged.
  std::ofstream(templ, std::ios::binary | std::ios::trunc) << whole;
  // What the file checks remember of the damaged template is dropped, so that the mended one is
  // looked at afresh.
  qv::db::FileChecks::forgetAll();
  EXPECT_TRUE(TimeSheetBatchStore::CopyTemplateDatabase(qfile("Farm")));
  EXPECT_TRUE(exists("Farm/CompanyTimeSheet.MDB"));
}

}  // namespace
