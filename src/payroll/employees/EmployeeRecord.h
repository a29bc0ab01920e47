#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "payroll/employees/EmployeeCodes.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// One standing wage line (EmployeeTS). Stored only with both a pay type and a labor code.
struct EmployeeWageLine {
  int lineNum = 0;  // 0 to 9, the line's place on the employee screen
  QString type = QStringLiteral(" ");
  QString laborCode = QStringLiteral(" ");
  qv::basic::FourPlaces rate;
  qv::basic::Money hours;  // hours and units to the hundredth
  qv::basic::Money units;
  QString typeofPay = QStringLiteral(" ");  // the labor code's W-2 category when it was chosen

  // "Regular Labor Code" lines are regular pay on a paycheck; every other line is other pay.
  bool regularPay() const { return typeofPay == QLatin1String("Regular Labor Code"); }
  friend bool operator==(const EmployeeWageLine&, const EmployeeWageLine&) = default;
};

// One standing deduction (EmployeeDeductions). Stored only when its deduction is named.
struct EmployeeDeductionLine {
  int lineNum = 0;
  QString type = QStringLiteral(" ");  // DefaultDeductions.DeductionName
  qv::basic::Money units;              // units and weight to the hundredth
  qv::basic::Money weight;
  qv::basic::Money amount;
  friend bool operator==(const EmployeeDeductionLine&, const EmployeeDeductionLine&) = default;
};

// One employee of the payroll database: the Employees row, field for field in the table's
// order, with its standing wage lines and deductions. Empty texts are one blank (the state two
// blanks), as they are stored. A default-made record is the cleared employee: active, single,
// not claiming the credit, paid weekly, a US address, no dates and no lines.
//
// Every reader of employees goes through load() (or loadAll()); the employee screen's save is the
// only writer of whole employees.
struct EmployeeRecord {
  static constexpr int MaxLines = 10;

  long long id = 0;
  QString first = QStringLiteral(" ");
  QString last = QStringLiteral(" ");
  QString middle = QStringLiteral(" ");
  QString firstLast = QStringLiteral(" ");
  QString lastFirst = QStringLiteral(" ");
  QString address1 = QStringLiteral(" ");
  QString address2 = QStringLiteral(" ");
  QString address3 = QStringLiteral(" ");
  QString address4 = QStringLiteral(" ");
  QString ssn = QStringLiteral(" ");
  QString ins = QStringLiteral(" ");
  QString phone = QStringLiteral(" ");
  QString umpCode = QStringLiteral(" ");
  QString locationAddress = QStringLiteral(" ");
  QString deliveryAddress = QStringLiteral(" ");
  QString city = QStringLiteral(" ");
  QString state = QStringLiteral("  ");
  QString zip = QStringLiteral(" ");
  QString zipExtension = QStringLiteral(" ");
  QString foreignState = QStringLiteral(" ");
  QString foreignPostalCode = QStringLiteral(" ");
  QString countryCode = QStringLiteral("US");
  QString countryName = QStringLiteral("UNITED STATES");
  int fedStatus = EmployeeCodes::DefaultFedStatus;
  qv::basic::FourPlaces fedAllow;
  qv::basic::Money fedAdd;
  bool exemptFica = false;
  int eic = EmployeeCodes::DefaultEic;
  int payCycle = EmployeeCodes::DefaultPayCycle;
  qv::basic::FourPlaces hourlyRate;
  qv::basic::FourPlaces ot1;
  qv::basic::FourPlaces ot2;
  qv::basic::FourPlaces salary;
  qv::basic::FourPlaces perUnit;
  QString stateTaxTable = QStringLiteral(" ");
  qv::basic::FourPlaces stateAllow;
  qv::basic::Money stateAdd;
  QString local1TaxTable = QStringLiteral(" ");
  qv::basic::FourPlaces local1Allow;
  qv::basic::Money local1Add;
  QString local2TaxTable = QStringLiteral(" ");
  qv::basic::FourPlaces local2Allow;
  qv::basic::Money local2Add;
  bool active = true;
  bool statutory = false;
  bool deceased = false;
  bool pensionPlan = false;
  bool legalRep = false;
  bool deferredCompensation = false;
  std::optional<qv::basic::Date> dob;  // empty when unknown; never made up
  std::optional<qv::basic::Date> doh;

  std::vector<EmployeeWageLine> wageLines;  // rising lineNum
  std::vector<EmployeeDeductionLine> deductions;

  friend bool operator==(const EmployeeRecord&, const EmployeeRecord&) = default;

  // "JOHN Q DOE" and "DOE JOHN Q"; the middle name only when it is not one blank.
  static QString composeFirstLast(const QString& first, const QString& middle, const QString& last);
  static QString composeLastFirst(const QString& first, const QString& middle, const QString& last);
  // Sets firstLast and lastFirst from the three names.
  void composeNames();

  // The standing wage lines that are regular pay, and the others, each in line order.
  std::vector<EmployeeWageLine> regularLines() const;
  std::vector<EmployeeWageLine> otherPayLines() const;

  // The employee of exactly this number (bound, never the nearest); none when there is none.
  static std::optional<EmployeeRecord> load(const QString& payrollDbPath, long long id);
  static std::optional<EmployeeRecord> load(qv::db::Database& db, long long id);
  // Every employee by number, each as load() reads it (a run over many employees reads them
  // once).
  static std::map<long long, EmployeeRecord> loadAll(qv::db::Database& db);
  static bool exists(qv::db::Database& db, long long id);
  // The highest stored number plus one; 1 for the first employee.
  static long long nextNumber(qv::db::Database& db);
  static long long nextNumber(const QString& payrollDbPath);

  struct SaveResult {
    bool saved = false;
    long long id = 0;
    QString refusal;  // why nothing was written
  };
  // Stores the employee in one transaction: the rows of `replacing` (the stored employee the
  // record was loaded as) are removed and the record written anew; a failure leaves the
  // stored employee as it was. A number that another employee holds is refused, never
  // overwritten. The record is written as it stands: names are not composed here.
  static SaveResult save(const QString& payrollDbPath, const EmployeeRecord& record,
                         std::optional<long long> replacing = std::nullopt);
  // The rows of one employee in all three tables; the caller holds the transaction.
  static void removeRows(qv::db::Database& db, long long id);
  static void writeRows(qv::db::Database& db, const EmployeeRecord& record);
  // Removes an employee in one transaction; false when there was none.
  static bool remove(const QString& payrollDbPath, long long id);
  // True when paychecks are stored for the employee: it may then only be made inactive.
  static bool hasPaychecks(const QString& payrollDbPath, long long id);
};

}  // namespace qv::payroll
