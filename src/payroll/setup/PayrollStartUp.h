#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::payroll {

// Where the payroll menu finds a company's databases, built from the company's folder name.
struct PayrollPaths {
  QString company;
  QString companyFolder;
  QString payrollDb;    // CompanyPayroll.MDB
  QString timeSheetDb;  // CompanyTimeSheet.MDB
  QString h2aHoursDb;   // H2AHours.MDB
  QString h2aReportDb;  // H2EmployeePayReport.MDB
  QString booksDb;      // CompanyDefault.MDB
  QString settingsDb;   // CompanyDefault2.MDB
  // The company folder's databases as they were when the paths were built: a database copied
  // in by one step does not count as present for the later steps of the same load.
  QStringList listing;

  static PayrollPaths of(const QString& company);
  bool present(const char* database) const;
};

// The start-up steps the payroll menu runs at every load, in this order: the tax database's
// version date, the company's payroll databases, the pay-period dates and, with H-2A support
// on, the H-2A report and hours databases. Each step tests for what it adds, so a second run
// changes nothing; each addition lands whole (a field and its fill in one transaction, a
// database under its name only once it is complete). Failures are qv::db::DbError.
class PayrollStartUp {
 public:
  // Adds Descriptions.Date to the tax database when it is missing and dates every table then
  // present 1/1/2001.
  static void UpgradeTaxDescriptions(const QString& taxDbPath);

  // A tax database without the additional Medicare table (one made before the table was
  // shipped) gets the newest version of it from the versions database (`updatesDbPath`, or
  // the program folder's when empty), in one transaction; without a versions database holding
  // it nothing is added. True when the table was added.
  static bool AddAdditionalMedicareTable(const QString& taxDbPath,
                                         const QString& updatesDbPath = {});

  // Copies the payroll and time-sheet templates into a company without them, adds
  // Employees.DOB and DOH, cleans the stored SSNs (CleanEmployeeSSNs) and the pay-line
  // references of both databases. Returns the messages of CleanEmployeeSSNs.
  static QStringList ProvisionPayrollDatabases(const PayrollPaths& paths);

  // Every SSN that begins with a blank loses its apostrophes and leading blanks; a cleaned
  // value still longer than 11 characters is stored all the same and reported (one message
  // per employee, returned in table order).
  static QStringList CleanEmployeeSSNs(const QString& payrollDbPath);

  // Adds and fills the two pay-period dates of PayRecord, and fills empty ones.
  static void UpgradePayRecordPeriodDates(const QString& payrollDbPath);

  // Copies the H-2A report template into a company without it; a failed copy is passed over
  // (returns false).
  static bool ProvisionH2ReportDatabase(const PayrollPaths& paths);

  // True when the company has no H2AHours.MDB, so that BuildH2AHours has work to do.
  static bool H2AHoursMissing(const PayrollPaths& paths);

  // What the H-2A build tells while it works (the wait window).
  struct Progress {
    std::function<void(const QString& title, const QString& label)> pass;  // a pass begins
    std::function<void(const QString& label)> label;                       // a progress point
  };
  // Builds the company's H2AHours.MDB from the template: one H2Final row per paycheck with
  // regular-pay lines, one H2Prelim row per batch sheet with lines, each with the sum of the
  // lines' hours as hours worked and hours offered. The database is built under a temporary
  // name and takes its own only when both passes are done, so a failed build leaves nothing
  // for the next load to take as built.
  static void BuildH2AHours(const PayrollPaths& paths, const Progress& progress = {});

  static QString tooLongSsnMessage(long long employeeId);
  static QString h2aBuildMessage();
};

}  // namespace qv::payroll
