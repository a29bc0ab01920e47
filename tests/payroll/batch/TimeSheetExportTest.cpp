// The three export files, compared as bytes.

#include "payroll/batch/TimeSheetExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "payroll/PayrollFolder.h"

namespace {

using qv::payroll::TimeSheetExport;

// Fills a company's payroll with employees and labor codes, runs the export into a folder and
// compares the files byte for byte. The helpers insert rows straight into the database, the export
// reads them from there, and read() fetches what it wrote. An empty returned text means success
// and a non-empty one reports a failure. The cases cover the selection of rows, the changes made
// to text, an empty payroll and a folder that does not exist.
class TimeSheetExportTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    std::filesystem::create_directory(dir_.path() / "out");
  }
  // A file that cannot be opened gives a marker text, so a missing file is not taken for an empty
  // one, which is a valid result in the test of the empty payroll.
  QByteArray read(const char* name) const {
    QFile f(qfile(std::string("out/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The overtime factors, the salary and the rate per unit are fixed, and so end each exported
  // line as 1.5,2,0,0.75. Names are passed as UTF-8 bytes.
  void employee(long id, const char* first, const char* middle, const char* last,
                const char* firstLast, double rate, bool active = true) {
    open("Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, HourlyRate, OT1, OT2, "
            "Salary, PerUnit, Active) Values (?, ?, ?, ?, ?, ?, 1.5, 2, 0, 0.75, ?)",
            {static_cast<long long>(id), first, middle, last, firstLast, rate,
             qv::db::Value(active)});
  }
  // The kind is a database value and not a text, so that a code without a kind can be stored as
  // Null.
  void code(const char* name, const qv::db::Value& kind, const char* pmt, bool active = true) {
    open("Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Active) Values (?, ?, ?, ?)",
            {name, kind, pmt, qv::db::Value(active)});
  }
};

TEST_F(TimeSheetExportTest, FilesHoldTheActiveRowsInPlainFieldsWithCrLf) {
  employee(7, "John", " ", "Doe", "John Doe", 12.5);
  employee(8, "Old", " ", "Hand", "Old Hand", 9, false);
  // The comma in the last name would split the field, so the export writes a semicolon for it, and
  // the accented letter of two UTF-8 bytes goes out as the single Latin-1 byte E9.
  employee(9, "Ren\xc3\xa9", " ", "Doe, Jr.", "Ren\xc3\xa9 Doe, Jr.", 10);
  // Of the four codes, Hand and Pick are exported: Sick is of another kind, Idle is inactive, and
  // Pick has no kind at all but still counts as a labor code.
  code("Hand", "Regular Labor Code", "Hourly");
  code("Sick", "J Box 13", "Hourly");
  code("Idle", "Regular Labor Code", "Hourly", false);
  code("Pick", qv::db::Value(), "Per Unit");
  // An old export file of another name pattern match goes too.
  QFile stale(qfile("out/QvExpOld.txt"));
  // Opening for writing creates the file; it is closed before the export, which has to delete it.
  stale.open(QIODevice::WriteOnly);
  stale.close();

  EXPECT_EQ(TimeSheetExport::Export(qfile("Farm/CompanyPayroll.MDB"), qfile("out")), QString());
  EXPECT_EQ(read("QvExpEmp.txt"),
            QByteArray("7,John, ,Doe,John Doe,12.5,1.5,2,0,0.75\r\n"
                       "9,Ren\xe9, ,Doe; Jr.,Ren\xe9 Doe; Jr.,10,1.5,2,0,0.75\r\n"));
  EXPECT_EQ(read("QvExpLab.txt"), QByteArray("Hand,Hourly\r\nPick,Per Unit\r\n"));
  // The list of payment types opens with an empty line, which is why six line ends belong to five
  // named types.
  EXPECT_EQ(read("QvExpPmt.txt"),
            QByteArray("\r\nHourly\r\nOvertime 1\r\nOvertime 2\r\nPer Unit\r\nSalary\r\n"));
  EXPECT_FALSE(QFile::exists(qfile("out/QvExpOld.txt")));
  const QStringList left = QDir(qfile("out")).entryList(QDir::Files);
  EXPECT_EQ(left, (QStringList{"QvExpEmp.txt", "QvExpLab.txt", "QvExpPmt.txt"}));
}

TEST_F(TimeSheetExportTest, AnEmptyPayrollGivesEmptyListsAndThePaymentTypes) {
  EXPECT_EQ(TimeSheetExport::Export(qfile("Farm/CompanyPayroll.MDB"), qfile("out")), QString());
  EXPECT_EQ(read("QvExpEmp.txt"), QByteArray());
  EXPECT_EQ(read("QvExpLab.txt"), QByteArray());
  EXPECT_EQ(read("QvExpPmt.txt").count("\r\n"), 6);
}

TEST_F(TimeSheetExportTest, AFolderThatCannotBeWrittenIsReported) {
  EXPECT_FALSE(
      TimeSheetExport::Export(qfile("Farm/CompanyPayroll.MDB"), qfile("no/such/folder")).isEmpty());
}

}  // namespace
