// The time-sheet import: splitting and kinds, the line checks with their reasons, staging,
// finalizing into batch sheets in both modes, deleting, and the working database's upkeep.

#include "payroll/batch/TimeSheetImport.h"

#include <gtest/gtest.h>

#include <QFile>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "payroll/batch/ImportLine.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayLineRates.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using namespace qv::test::figures;

using qv::basic::Date;
using qv::payroll::BatchPayLine;
using qv::payroll::BatchSheet;
using qv::payroll::TimeSheetBatchStore;
using qv::payroll::TimeSheetImport;
using Kind = TimeSheetImport::FileKind;

// Checks the way of a time-keeping file into batch sheets. Lines of one file kind, hours or piece
// rate, are split into fields, checked against the payroll, and either staged in a working
// database or rejected with a reason. Finalize then turns the staged lines into sheets for a date,
// replacing an employee's sheet or adding to it. The tests look at the staged rows between these
// two steps, then at the sheets through the batch store, so an importer's calls follow that order.
// Deleting sheets and compacting the working database are covered last.
const Date jan15{2025, 1, 15};

// A reference to the function, so the calls below can use a shorter name for the shared line
// builder.
constexpr auto& line = qv::test::importLine;
// Field 2 holds the employee, 4 the reference, 15 the hours and 26 the labor code. The letters in
// fields 1, 3 and 5 are there to be recognized in the text shown for a rejected line.
QString hoursLine(const char* id, const char* ref, const char* hours, const char* code) {
  return line({{1, "A"}, {2, id}, {3, "C"}, {4, ref}, {5, "E"}, {15, hours}, {26, code}});
}
// The same layout, but with the quantity in field 17; the hours field stays empty.
QString unitsLine(const char* id, const char* ref, const char* units, const char* code) {
  return line({{1, "A"}, {2, id}, {3, "C"}, {4, ref}, {5, "E"}, {17, units}, {26, code}});
}

// Employee 7 has rates and standing deductions, while employee 8 gets no rates and so serves the
// zero-rate refusals. There is one labor code for each pay type that is checked, including Bonus,
// which the import does not accept.
class TimeSheetImportTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    addEmployee(7, "Ann Lee", " ");
    addEmployee(8, "Bo Tran", " ");
    auto p = open("Farm/CompanyPayroll.MDB");
    p->execute("Update Employees Set HourlyRate = 10.5, OT1 = 1.5, OT2 = 2 where ID = 7");
    // The amount is the price of one unit, which matters for Pick at 0.5; the hourly, overtime and
    // salary codes take their rate from the employee.
    auto code = [&](const char* name, const char* pmt, double amount, bool exFica) {
      p->execute(
          "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Entity, Account, Enterprise, "
          "[Group], Amount, ExcludeFICA) Values (?, 'Regular Labor Code', ?, 'Farm', 'Labor', ' ', "
          "'', ?, ?)",
          {name, pmt, amount, qv::db::Value(exFica)});
    };
    code("Hand", "Hourly", 0, true);
    code("OT", "Overtime 1", 0, false);
    code("OT2", "Overtime 2", 0, false);
    code("Sal", "Salary", 0, false);
    code("Pick", "Per Unit", 0.5, false);
    code("Bon", "Bonus", 0, false);
    p->execute(
        "Insert Into DefaultDeductions (DeductionName, Entity, Account, Enterprise, [Group], "
        "ExemptState) Values ('Dues', 'Liabilities', 'Dues', ' ', ' ', True)");
    p->execute(
        "Insert Into EmployeeDeductions (ID, Type, Units, Weight, Amount, LineNum) Values (7, "
        "'Dues', 0, 0, 5, 0)");
    // No DefaultDeductions row exists for Gone, so a new sheet leaves it out. It sits between two
    // Dues rows to show what happens to the numbering around it.
    p->execute(
        "Insert Into EmployeeDeductions (ID, Type, Units, Weight, Amount, LineNum) Values (7, "
        "'Gone', 0, 0, 3, 1)");
    p->execute(
        "Insert Into EmployeeDeductions (ID, Type, Units, Weight, Amount, LineNum) Values (7, "
        "'Dues', 0, 0, 2, 2)");
    // The working database must exist before an importer is made, since import() hands over the
    // path returned here.
    exceptions = TimeSheetImport::EnsureExceptionsDatabase(qfile("Farm"));
  }
  // Makes a new importer on each call over the same files, so what carries over from one to the
  // next is what the files hold.
  TimeSheetImport import() const {
    return TimeSheetImport(qfile("Farm/CompanyPayroll.MDB"), qfile("Farm/CompanyTimeSheet.MDB"),
                           exceptions, qfile("Farm/H2AHours.MDB"));
  }
  // The file closes when the function returns, so its text is on disk by the time a caller passes
  // the path to the import.
  QString writeFile(const char* name, const QByteArray& text) const {
    const QString path = qfile(std::string("Farm/") + name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
  }
  // The kind of a file is the text in field 19 of its first line; the other fields of the header
  // stay empty.
  static QByteArray header(const char* kind) { return line({{19, kind}}).toLatin1(); }
  TimeSheetBatchStore batch() const {
    return TimeSheetBatchStore(qfile("Farm/CompanyTimeSheet.MDB"));
  }
  QString exceptions;
};

TEST(TimeSheetImportFormat, FieldsAreCutAtEveryCommaAndTheKindComesFromFieldNineteen) {
  const QStringList f = TimeSheetImport::SplitImportLine(QStringLiteral("a,\"b,c\",,d,"));
  // The result is filled up to 30 fields however few the line has, so later code can index a field
  // without checking the length.
  EXPECT_EQ(f.size(), 30);
  // Quotes give no protection: the comma inside "b,c" cuts too, and the quote marks stay in the
  // pieces.
  EXPECT_EQ(f.mid(0, 6), (QStringList{"a", "\"b", "c\"", "", "d", ""}));
  EXPECT_EQ(TimeSheetImport::DetectImportFileKind(line({{19, "UnitCode"}})), Kind::Hours);
  EXPECT_EQ(TimeSheetImport::DetectImportFileKind(line({{19, "ClientCode"}})), Kind::PieceRate);
  // The kind is matched exactly, so a leading blank or another letter case makes the header
  // unknown.
  EXPECT_EQ(TimeSheetImport::DetectImportFileKind(line({{19, " UnitCode"}})), Kind::None);
  EXPECT_EQ(TimeSheetImport::DetectImportFileKind(line({{19, "unitcode"}})), Kind::None);
  // CR LF, CR and LF each end a line, and CR LF counts once. The empty line is kept here; the
  // import passes over it later.
  EXPECT_EQ(TimeSheetImport::linesOf("a\r\nb\rc\n\nd"), (QStringList{"a", "b", "c", "", "d"}));
}

TEST_F(TimeSheetImportTest, EachBadLineIsRejectedWithItsReasonAndGoodLinesAreStaged) {
  const QString h = TimeSheetImport::reasonPrefix(Kind::Hours);
  const QString u = TimeSheetImport::reasonPrefix(Kind::PieceRate);
  struct Case {
    QString text;
    Kind kind;
    QString reason;  // empty: staged
  };
  // The first rejected case has three faults and gets three reasons in one text, so the checks run
  // on after the first failure. "eight" is read as zero and refused for that. Employee 8 exists
  // but has no rate. The five staged cases come first and fix the order of the rows read at the
  // end.
  const std::vector<Case> cases = {
      {hoursLine("7", "r1", "8", "Hand"), Kind::Hours, {}},
      {hoursLine("7", "r2", "7.755", "hand"), Kind::Hours, {}},
      {unitsLine("7", "r3", "10", "Pick"), Kind::PieceRate, {}},
      // A correction of hours or units sent before is staged as it stands.
      {hoursLine("7", "r4", "-8", "Hand"), Kind::Hours, {}},
      {unitsLine("7", "r5", "-2", "Pick"), Kind::PieceRate, {}},
      {hoursLine("99", "r", "0", "Nope"), Kind::Hours,
       h + " Employee ID 99 is invalid The hours on an hourly input are zero  Labor Code Nope "
           "Not Valid."},
      {hoursLine("7", "r", "eight", "Hand"), Kind::Hours,
       h + " The hours on an hourly input are zero"},
      {unitsLine("7", "r", "0", "Pick"), Kind::PieceRate,
       u + " The units on a piece rate input are zero"},
      {hoursLine("8", "r", "8", "Hand"), Kind::Hours,
       h + " Employee Hourly Pay Rate for Hourly is zero"},
      {hoursLine("8", "r", "8", "OT"), Kind::Hours,
       h + " Employee Hourly Pay Rate for Overtime 1 is zero"},
      {hoursLine("7", "r", "8", "Sal"), Kind::Hours,
       h + " Employee Salary Rate for Salary is zero"},
      {hoursLine("7", "r", "8", "Bon"), Kind::Hours, h + " Labor Code Bon Pay Type is invalid"},
      // Outside input that would have crashed or slipped through.
      {hoursLine("7x", "r", "8", "Hand"), Kind::Hours, h + " Employee ID 7x is invalid"},
      {hoursLine("", "r", "8", "Hand"), Kind::Hours, h + " Employee ID  is invalid"},
      {hoursLine("7", "r", "8", "Hand") + ",x", Kind::Hours,
       h + " The line has more than 30 fields"},
  };
  auto imp = import();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto rejected = imp.importLine(c.text, c.kind, jan15);
    if (c.reason.isEmpty()) {
      EXPECT_FALSE(rejected.has_value());
    } else {
      ASSERT_TRUE(rejected.has_value());
      EXPECT_EQ(rejected->reason.toStdString(), c.reason.toStdString());
      // The shown line starts with a word for its kind, so that rejects from the two files can be
      // told apart in one list.
      EXPECT_TRUE(rejected->theLine.startsWith(c.kind == Kind::Hours ? "Hours A," : "Units A,"));
    }
  }
  // Fifteen cases less the five staged ones.
  EXPECT_EQ(imp.failedCount(), 10);
  auto rs = open("Farm/QvImportExceptions.MDB")
                ->openRecordset("Select * from RegularPay order by LineNum");
  ASSERT_EQ(rs->RecordCount(), 5);
  // The stored reference is the letter of the kind, the employee's number and the reference from
  // the file, which keeps equal references of two employees apart.
  EXPECT_EQ(rs->field("Reference").toString(), "H7 r1");
  // Priced when staged: 8 hours x 10.5 = 84.
  EXPECT_EQ(rs->field("Amount").toDouble(), 84.0);
  EXPECT_FALSE(rs->field("ExcludeFICA").toBool());  // the code is excluded from FICA
  EXPECT_TRUE(rs->field("ExcludeFederal").toBool());
  rs->MoveNext();
  // 7.755 hours are kept to two places, the half going up, which gives 7.76.
  EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), 7.76);
  // The code "hand" was found as Hand, since the search does not mind the letter case, but the row
  // keeps the spelling of the file.
  EXPECT_EQ(rs->field("LaborCode").toString(), "hand");
  rs->MoveNext();
  EXPECT_EQ(rs->field("Reference").toString(), "U7 r3");
  // 10 units at the code's own 0.5 give 5; the hours stay zero, as a per-unit code is paid by
  // units.
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), 0.0);
  rs->MoveNext();
  EXPECT_EQ(rs->field("Reference").toString(), "H7 r4");
  EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), -8.0);
  // A correction keeps its sign through the pricing: -8 x 10.5 = -84, and below -2 x 0.5 = -1.
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), -84.0);
  rs->MoveNext();
  EXPECT_EQ(rs->field("Reference").toString(), "U7 r5");
  EXPECT_DOUBLE_EQ(rs->field("Units").toDouble(), -2.0);
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), -1.0);
}

// A file is no typed box: a quantity the time-keeping program wrote as the run-time writes a
// number is read by its value, an exponent too.
TEST_F(TimeSheetImportTest, AFileQuantityIsReadAsTheRunTimeReadsANumber) {
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "e", "7.5E+00", "Hand"), Kind::Hours, jan15));
  // A minus after the digits is read as a sign, so "8-" is minus eight hours and not eight, and
  // not an unreadable text.
  ASSERT_FALSE(imp.importLine(hoursLine("7", "s", "8-", "Hand"), Kind::Hours, jan15));
  auto rs = open("Farm/QvImportExceptions.MDB")
                ->openRecordset("Select Hours from RegularPay order by LineNum");
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), 7.5);
  rs->MoveNext();
  EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), -8);
}

TEST_F(TimeSheetImportTest, OvertimeRateIsTheHourlyRateTimesTheFactor) {
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "r", "8", "OT"), Kind::Hours, jan15));
  auto rs = open("Farm/QvImportExceptions.MDB")->openRecordset("RegularPay");
  // 10.5 x 1.5 = 15.75, and 8 hours at that rate make 126.
  EXPECT_DOUBLE_EQ(rs->field("Rate").toDouble(), 15.75);
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 126.0);
}

// An overtime rate is the hourly rate times the factor, both of four places, multiplied exactly
// and rounded once to four places, half away from zero; the amount is the hours times that rate,
// rounded once to the cent.
TEST_F(TimeSheetImportTest, OvertimeRatesAreExactProductsRoundedOnce) {
  // The last case shows the order of the roundings: 12.34565 is first read as 12.3457, times 1.5
  // is 18.51855, rounded to 18.5186, and two hours give 37.0372, so 37.04. Multiplying the
  // unrounded rate would give 18.518475 and end at 18.5185. The cases with ten digits before the
  // point check that no cents are lost in large figures.
  const struct {
    const char *hourly, *factor, *hours, *rate, *amount;
  } cases[] = {
      {"12.3456", "1.5", "8", "18.5184", "148.15"},
      {"10.0001", "1.5", "1", "15.0002", "15.00"},     // 15.00015: half goes up
      {"-12.3455", "1.5", "1", "-18.5183", "-18.52"},  // -18.51825: away from zero
      {"6979922363.5117", "1.5", "1", "10469883545.2676", "10469883545.27"},
      {"-6979922363.5117", "1.5", "1", "-10469883545.2676", "-10469883545.27"},
      {"8049744.5009", "1.3333", "0.5", "10732724.3430", "5366362.17"},
      {"12.34565", "1.5", "2", "18.5186", "37.04"},  // the stored rate is read to four places
  };
  auto p = open("Farm/CompanyPayroll.MDB");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hourly) + " x " + c.factor);
    // The figures are passed as text, so their digits reach the database without a detour through
    // a binary number in the test.
    p->execute("Update Employees Set HourlyRate = ?, OT1 = ? where ID = 7",
               {qv::db::Value(c.hourly), qv::db::Value(c.factor)});
    // The importer is made after the update, so that it works with this case's rate and factor.
    auto imp = import();
    imp.Import(QString(), QString(), jan15);  // the staging tables emptied
    ASSERT_FALSE(imp.importLine(hoursLine("7", "r", c.hours, "OT"), Kind::Hours, jan15));
    auto rs = open("Farm/QvImportExceptions.MDB")->openRecordset("RegularPay");
    EXPECT_EQ(rs->field("Rate").toFourPlaces().toString(), c.rate);
    EXPECT_EQ(rs->field("Amount").toMoney().toString(), c.amount);
    // The stored number must be exactly the one nearest to the rounded decimal. Comparing the
    // texts alone would hide a small remainder left in the column.
    EXPECT_EQ(rs->field("Rate").toDouble(), rs->field("Rate").toFourPlaces().toDouble());
    EXPECT_EQ(rs->field("Amount").toDouble(), rs->field("Amount").toMoney().toDouble());
  }
}

// The standing deductions a new sheet is given are their figures to the cent.
TEST_F(TimeSheetImportTest, ANewSheetsStandingDeductionsAreToTheCent) {
  // The three figures end in a half cent. As binary numbers 1.005 and -2.675 lie slightly nearer
  // to zero than written, so rounding them in binary would give 1.00 and -2.67 in place of 1.01
  // and -2.68.
  open("Farm/CompanyPayroll.MDB")
      ->execute(
          "Update EmployeeDeductions Set Units = 1.005, Weight = -2.675, Amount = 5.555 "
          "where ID = 7 And LineNum = 0");
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "a", "8", "Hand"), Kind::Hours, jan15));
  // Nothing is stored for the employee yet, so replacing has nothing to remove and the new sheet
  // takes the standing deductions.
  imp.Finalize(true, jan15);
  auto rs = open("Farm/CompanyTimeSheet.MDB")
                ->openRecordset("Select Units, Weight, Amount from Deductions Order By LineNum");
  ASSERT_FALSE(rs->EOF());
  // Compared for exact equality on purpose: a value merely close to 1.01 would fail.
  EXPECT_EQ(rs->field("Units").toDouble(), 1.01);
  EXPECT_EQ(rs->field("Weight").toDouble(), -2.68);
  EXPECT_EQ(rs->field("Amount").toDouble(), 5.56);
}

TEST_F(TimeSheetImportTest, FilesAreReadHoursFirstAndAnInvalidHeaderContributesNothing) {
  // Holds one good line, an empty one and one with zero hours. The empty line must be neither
  // staged nor rejected.
  const QString hours = writeFile(
      "hours.txt", header("UnitCode") + "\r\n" + hoursLine("7", "a", "8", "Hand").toLatin1() +
                       "\r\n\r\n" + hoursLine("7", "b", "0", "Hand").toLatin1() + "\n");
  // Lines end in a bare CR here and the last one has no end at all, and it still has to be read.
  const QString units = writeFile(
      "units.txt", header("ClientCode") + "\r" + unitsLine("7", "c", "4", "Pick").toLatin1());
  // The line under the unknown header would pass the checks, so a staged count of zero later shows
  // that the header alone shut the file out.
  const QString bad =
      writeFile("bad.txt", header("Other") + "\r\n" + hoursLine("7", "d", "8", "Hand").toLatin1());
  auto imp = import();
  auto run = imp.Import(hours, units, jan15);
  // One line from each file: the count runs over both.
  EXPECT_EQ(run.staged, 2);
  ASSERT_EQ(run.rejected.size(), 1u);
  // The list shows the kind, the first five fields, and then the reason after a blank.
  EXPECT_EQ(run.rejected[0].listText(), "Hours A,7,C,b,E " +
                                            TimeSheetImport::reasonPrefix(Kind::Hours) +
                                            " The hours on an hourly input are zero");
  EXPECT_EQ(run.invalidFiles, 0);
  // A second run empties what the first staged.
  run = imp.Import(bad, QString(), jan15);
  EXPECT_EQ(run.invalidFiles, 1);
  EXPECT_EQ(run.staged, 0);
  // The reject of the first run is gone too, so the failures belong to the latest run.
  EXPECT_EQ(imp.failedCount(), 0);
}

// A file is read as UTF-8 when it is valid UTF-8, with or without a byte-order mark, and as
// Latin-1 otherwise (a Latin-1 "é" is no UTF-8): "Café" is staged as "Café" from both and its
// labor code found; a plain ASCII file reads the same either way. What a rejected line shows is
// read the same way.
TEST_F(TimeSheetImportTest, AFileIsReadAsUtf8WhenItIsUtf8AndAsLatin1Otherwise) {
  const QString cafe = QStringLiteral("Caf\u00e9");
  // Both spellings of the labor code are put in, since the ASCII case needs one without the
  // accent; otherwise its good line would be refused for an unknown code.
  for (const QString& code : {cafe + " Work", QStringLiteral("Cafe Work")})
    open("Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Entity, Account, Enterprise, "
            "[Group], Amount) Values (?, 'Regular Labor Code', 'Hourly', 'Farm', 'Labor', ' ', "
            "'', 0)",
            {code.toStdString()});
  // The lines of a file, in its own bytes: one staged for employee 7 with the word as its
  // reference and in its labor code, one rejected (no employee 99) that shows the word first.
  const auto file = [](const QByteArray& bom, const QByteArray& word) {
    // Joins raw bytes. The shared line builder goes through Latin-1 text and would change the very
    // encoding under test.
    const auto bytes = [](std::initializer_list<std::pair<int, QByteArray>> fields) {
      QList<QByteArray> f(30);
      for (const auto& [n, text] : fields) f[n - 1] = text;
      return f.join(',');
    };
    return bom + header("UnitCode") + "\r\n" +
           bytes({{1, "A"}, {2, "7"}, {4, word}, {15, "8"}, {26, word + " Work"}}) + "\r\n" +
           bytes({{1, word}, {2, "99"}, {4, "b"}, {15, "8"}, {26, "Hand"}}) + "\r\n";
  };
  const struct {
    const char* name;
    QByteArray bytes;
    QString word;  // as stored and shown
  } cases[] = {
      {"UTF-8", file("", "Caf\xC3\xA9"), cafe},
      {"UTF-8 after its byte-order mark", file("\xEF\xBB\xBF", "Caf\xC3\xA9"), cafe},
      {"Latin-1", file("", "Caf\xE9"), cafe},
      {"ASCII", file("", "Cafe"), QStringLiteral("Cafe")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto imp = import();
    const auto run = imp.Import(writeFile("hours.txt", c.bytes), QString(), jan15);
    EXPECT_EQ(run.invalidFiles, 0);
    // The good line is staged only if the word was decoded properly, as its labor code has to
    // match the one in the payroll.
    EXPECT_EQ(run.staged, 1);
    ASSERT_EQ(run.rejected.size(), 1u);
    // The first five fields of the rejected line are the word, 99, an empty one, b and another
    // empty one, so the text ends in a comma.
    EXPECT_EQ(run.rejected[0].theLine.toStdString(), ("Hours " + c.word + ",99,,b,").toStdString());
    auto rs = open("Farm/QvImportExceptions.MDB")->openRecordset("RegularPay");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->field("Reference").toString(), ("H7 " + c.word).toStdString());
    EXPECT_EQ(rs->field("LaborCode").toString(), (c.word + " Work").toStdString());
  }
  const QByteArray bom = "\xEF\xBB\xBF";
  // The mark itself is dropped from the text; left in, it would become part of the first field.
  EXPECT_EQ(TimeSheetImport::textOf(bom + "a\xC3\xA9"), QStringLiteral("a\u00e9"));
  // A byte-order mark before text that is no UTF-8 is Latin-1 text like the rest.
  EXPECT_EQ(TimeSheetImport::textOf(bom + "a\xE9"), QStringLiteral("\u00ef\u00bb\u00bfa\u00e9"));
  // A sequence cut short at the end, an overlong one and a surrogate are no UTF-8.
  EXPECT_EQ(TimeSheetImport::textOf("a\xC3"), QStringLiteral("a\u00c3"));
  EXPECT_EQ(TimeSheetImport::textOf("\xC0\xAF"), QStringLiteral("\u00c0\u00af"));
  EXPECT_EQ(TimeSheetImport::textOf("\xED\xA0\x80"), QStringLiteral("\u00ed\u00a0\u0080"));
}

// A quantity no figure holds, or a line whose pay no figure holds, is one more bad line: the
// import lists it with its reason and stages the rest. A file without a line is told.
TEST_F(TimeSheetImportTest, AFigureTooLargeRefusesItsLineAloneAndAnEmptyFileIsTold) {
  const QString h = TimeSheetImport::reasonPrefix(Kind::Hours);
  // The first two quantities are too large by themselves. The third fits as hours, and it is the
  // product with 10.5 that does not, hence a different reason. The plain line after them shows
  // that the import goes on.
  const QString hours = writeFile(
      "hours.txt", header("UnitCode") + "\r\n" + hoursLine("7", "a", "1e308", "Hand").toLatin1() +
                       "\r\n" + hoursLine("7", "b", "1e20", "Hand").toLatin1() + "\r\n" +
                       hoursLine("7", "c", "999999999999.99", "Hand").toLatin1() + "\r\n" +
                       hoursLine("7", "d", "8", "Hand").toLatin1() + "\r\n");
  const QString empty = writeFile("empty.txt", QByteArray());
  auto imp = import();
  const auto run = imp.Import(hours, empty, jan15);
  EXPECT_EQ(run.staged, 1);
  ASSERT_EQ(run.rejected.size(), 3u);
  EXPECT_EQ(run.rejected[0].reason, h + " The hours on an hourly input are too large");
  EXPECT_EQ(run.rejected[1].reason, h + " The hours on an hourly input are too large");
  // 999,999,999,999.99 hours at 10.50 is more than a figure holds.
  EXPECT_EQ(run.rejected[2].reason,
            h + " The amount of the line is too large to be kept to the cent");
  // A file without content is reported by its path, and the hours file beside it is still read.
  EXPECT_EQ(run.emptyFiles, QStringList{empty});
  EXPECT_EQ(imp.failedCount(), 3);
  auto rs = open("Farm/QvImportExceptions.MDB")->openRecordset("RegularPay");
  ASSERT_EQ(rs->RecordCount(), 1);
  // The row is that of the last line, so the three refused before it left nothing in the table.
  EXPECT_EQ(rs->field("Reference").toString(), "H7 d");
  EXPECT_EQ(rs->field("Amount").toMoney(), qv::basic::Money::whole(84));
}

// The quantity stands where the pay rule of the code's pay type reads it: an hour of salary is
// one unit of salary, ten pieces on an hourly code ten hours, and the rule prices each line as
// the import did.
TEST_F(TimeSheetImportTest, ALineKeepsItsAmountWhenThePayRuleIsRunOnIt) {
  // Employee 7 has no salary from the fixture, and the Sal line would be refused for a zero rate
  // without it.
  open("Farm/CompanyPayroll.MDB")->execute("Update Employees Set Salary = 1500 where ID = 7");
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "s", "1", "Sal"), Kind::Hours, jan15));
  ASSERT_FALSE(imp.importLine(unitsLine("7", "p", "10", "Hand"), Kind::PieceRate, jan15));
  ASSERT_FALSE(imp.importLine(hoursLine("7", "h", "8", "Hand"), Kind::Hours, jan15));
  ASSERT_FALSE(imp.importLine(unitsLine("7", "u", "4", "Pick"), Kind::PieceRate, jan15));
  // In the order of the four imports: 1 hour of salary moves to units, 1 x 1500; 10 pieces on an
  // hourly code move to hours, 10 x 10.5 = 105; 8 hours make 84; 4 units at 0.5 make 2.
  struct Expected {
    double hours, units, amount;
  } const expected[] = {{0, 1, 1500}, {10, 0, 105}, {8, 0, 84}, {0, 4, 2}};
  // Holds the employee's rates as the pay rule expects them. The price per unit is absent here,
  // since the Pick line brings its 0.5 in its own rate cell.
  qv::payroll::WithholdingSnapshot wages;
  wages.HourlyRate = 10.5_r;
  wages.Salary = 1500_r;
  auto rs = open("Farm/QvImportExceptions.MDB")
                ->openRecordset("Select * from RegularPay order by LineNum");
  for (const Expected& e : expected) {
    ASSERT_FALSE(rs->EOF());
    SCOPED_TRACE(rs->field("Reference").toString());
    EXPECT_DOUBLE_EQ(rs->field("Hours").toDouble(), e.hours);
    EXPECT_DOUBLE_EQ(rs->field("Units").toDouble(), e.units);
    EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), e.amount);
    qv::payroll::PayLineCells cells;
    cells.PayType = QString::fromStdString(rs->field("typeofpay").toString());
    // QString::number writes six significant digits by default, which is enough for 10.5, 1500 and
    // 0.5 but would shorten a longer rate.
    cells.Rate = QString::number(rs->field("Rate").toDouble());
    cells.Hours = QString::number(rs->field("Hours").toDouble());
    cells.Units = QString::number(rs->field("Units").toDouble());
    // The rule is run on what was staged and must reach the same amount; otherwise opening the
    // sheet later would change the pay.
    EXPECT_EQ(qv::payroll::RecomputePayLine(cells, wages).Cells.Amount,
              QString::number(e.amount, 'f', 2));
    rs->MoveNext();
  }
}

TEST_F(TimeSheetImportTest, ReplaceRemovesTheEmployeesSheetAndStartsANewOneWithItsDeductions) {
  auto b = batch();
  BatchSheet old;
  old.employeeId = 7;
  old.date = jan15;
  old.sequence = 1;
  BatchPayLine l;
  l.Amount = 10_m;
  // The old sheet has lines of both kinds, so the test can tell a replaced sheet from one that was
  // merely added to.
  old.regular = {l, l, l};
  old.other = {l};
  b.save(old);
  // Employee 8 has a sheet on the same date but no imported line, and so must be left alone
  // although the date matches.
  BatchSheet other = old;
  other.employeeId = 8;
  other.sequence = 2;
  b.save(other);

  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "a", "8", "Hand"), Kind::Hours, jan15));
  ASSERT_FALSE(imp.importLine(unitsLine("7", "b", "4", "Pick"), Kind::PieceRate, jan15));
  imp.Finalize(true, jan15);

  EXPECT_FALSE(b.load(1).has_value());
  EXPECT_TRUE(b.load(2).has_value());  // an employee without good lines keeps the sheet
  // The new sheet is number 3: sheet 2 is still there, and the next number follows the highest in
  // use rather than filling the gap left by sheet 1.
  const auto made = b.load(3);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->employeeId, 7);
  ASSERT_EQ(made->regular.size(), 2u);
  EXPECT_EQ(made->regular[0].lineNum, 1);
  EXPECT_EQ(made->regular[0].Reference, QStringLiteral("H7 a"));
  EXPECT_EQ(made->regular[1].Reference, QStringLiteral("U7 b"));
  // The bonus line of the old sheet is not carried over; the new sheet has imported lines and
  // standing deductions.
  EXPECT_TRUE(made->other.empty());
  // The standing deductions with a deduction row, numbered one above their own place.
  ASSERT_EQ(made->deductions.size(), 2u);
  // Places 0 and 2 become 1 and 3. Number 2 stays free because Gone, at place 1, was left out, so
  // the numbers cannot be used as a running index.
  EXPECT_EQ(made->deductions[0].lineNum, 1);
  EXPECT_EQ(made->deductions[1].lineNum, 3);
  // The exemption and the entity come from the DefaultDeductions row, found by the deduction's
  // name.
  EXPECT_TRUE(made->deductions[0].ExemptState);
  EXPECT_EQ(made->deductions[0].Entity, QStringLiteral("Liabilities"));
}

TEST_F(TimeSheetImportTest, AppendAddsTheLinesAfterTheSheetsOwnAndLeavesTheRestAlone) {
  auto b = batch();
  BatchSheet old;
  old.employeeId = 7;
  old.date = jan15;
  old.sequence = 1;
  BatchPayLine l;
  l.Amount = 10_m;
  old.regular = {l, l, l};
  old.other = {l};
  b.save(old);
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "a", "8", "Hand"), Kind::Hours, jan15));
  // The same reference as the line before, on purpose: equal references are both kept and not
  // taken for one line sent twice.
  ASSERT_FALSE(imp.importLine(hoursLine("7", "a", "2", "Hand"), Kind::Hours, jan15));
  imp.Finalize(false, jan15);
  const auto sheet = b.load(1);
  ASSERT_EQ(sheet->regular.size(), 5u);
  // Three lines are there already, so the imported ones become 4 and 5.
  EXPECT_EQ(sheet->regular[3].lineNum, 4);
  EXPECT_EQ(sheet->regular[4].lineNum, 5);
  EXPECT_EQ(sheet->regular[3].Reference, sheet->regular[4].Reference);
  EXPECT_EQ(sheet->other.size(), 1u);
  // The old sheet had no deductions, and adding lines to it brings in none, though the employee
  // has standing ones. Those are given to new sheets.
  EXPECT_TRUE(sheet->deductions.empty());
  // No second sheet is made for an employee who already has one on the date.
  EXPECT_FALSE(b.load(2).has_value());
}

TEST_F(TimeSheetImportTest, FinalizeLandsWholeOrNotAtAll) {
  auto imp = import();
  ASSERT_FALSE(imp.importLine(hoursLine("7", "a", "8", "Hand"), Kind::Hours, jan15));
  ASSERT_FALSE(imp.importLine(unitsLine("7", "b", "4", "Pick"), Kind::PieceRate, jan15));
  auto bdb = open("Farm/CompanyTimeSheet.MDB");
  // Adding finds no sheet for the employee, so this run has to make one with header, lines and
  // deductions, which gives the loop several writes to interrupt.
  EXPECT_GT(qv::test::runFaultLoop({bdb.get()}, [&] { imp.Finalize(false, jan15); }), 5);
  // Two lines and not more: the interrupted runs left none behind for the last one to add to.
  EXPECT_EQ(batch().load(1)->regular.size(), 2u);
}

TEST_F(TimeSheetImportTest, DeleteRemovesOneDatesSheetsOrAll) {
  auto b = batch();
  for (long long n = 1; n <= 3; ++n) {
    BatchSheet s;
    s.employeeId = n;
    // Sheets 1 and 2 share a date and sheet 3 has another, so deleting by date must leave sheet 3.
    s.date = n == 3 ? Date{2025, 2, 1} : jan15;
    s.sequence = n;
    BatchPayLine l;
    l.Amount = 1_m;
    s.regular = {l};
    b.save(s);
  }
  import().DeleteSheets(jan15);
  EXPECT_FALSE(b.load(1).has_value());
  // The lines are looked up apart from the header, as rows left behind would pass to the next
  // sheet given that number.
  EXPECT_TRUE(b.regularLines(2).empty());
  EXPECT_TRUE(b.load(3).has_value());
  import().DeleteSheets(std::nullopt);
  // Without a date the sheets of the remaining dates go as well.
  EXPECT_FALSE(b.load(3).has_value());
  EXPECT_TRUE(b.regularLines(3).empty());
}

TEST_F(TimeSheetImportTest, CompactionSurvivesAFileLeftByAnEarlierExit) {
  auto imp = import();
  // Employee 99 does not exist, so the line is rejected, which gives the working database a
  // failure to be rid of.
  imp.importLine(hoursLine("99", "a", "8", "Hand"), Kind::Hours, jan15);
  // The left-over is plain text and no database, so the compaction has to remove it rather than
  // open or reuse it.
  writeFile("NewQvImportExceptions.MDB", "left over");
  TimeSheetImport::CompactExceptionsDatabase(qfile("Farm"));
  EXPECT_TRUE(exists("Farm/QvImportExceptions.MDB"));
  // The new copy has taken the place of the old file, so none is left to stand in the way of the
  // next compaction.
  EXPECT_FALSE(exists("Farm/NewQvImportExceptions.MDB"));
  EXPECT_EQ(import().failedCount(), 0);
}

}  // namespace
