#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "payroll/employees/EmployeeRecord.h"
#include "payroll/paychecks/PaycheckComputation.h"
#include "payroll/setup/PayrollCodes.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// What a run of paychecks inside one held transaction reads once instead of once per
// paycheck: the employees, the labor codes and deductions of their standing lines, and the
// year-to-date sums of the employees as the run found them.
// Nothing but the run's own paychecks changes those while the run holds its transaction, so:
//  - the employees are read in one read at the first one asked for, a labor code or deduction
//    at its first use;
//  - the sums of a check date (and the Medicare of a payroll year) are read for every employee
//    in one read at its first paycheck;
//    an employee the run stored (or tried to store) a paycheck for is read afresh through the
//    run's connection from then on, so its earlier checks of the run count, and a check whose
//    savepoint was taken back does not.
// Made when the run begins, dropped when it ends.
class PaycheckRunReads {
 public:
  // `run`: the connection holding the run's transaction, the payroll file attached;
  // `payrollFile`: the payroll file's own connection, kept open while the run lasts (the code
  // look-ups read through it, as they read without a run).
  explicit PaycheckRunReads(qv::db::Database& run,
                            std::shared_ptr<qv::db::Database> payrollFile = nullptr)
      : run_(run), payrollFile_(std::move(payrollFile)) {}

  std::optional<EmployeeRecord> employee(long long id);
  // The sums YearToDateSums gives for a new paycheck of the employee.
  PaycheckAmounts yearToDate(long employeeId, int year, const qv::basic::Date& checkDate);
  // The Medicare of the employee's paychecks of the year YearMedicareOf gives for a new one.
  std::vector<StoredMedicare> yearMedicare(long employeeId, int year);
  // PayrollCodes::loadLaborCode and loadDeduction, each text read once.
  std::optional<LaborCode> laborCode(const QString& payrollDb, const QString& code);
  std::optional<Deduction> deduction(const QString& payrollDb, const QString& name);
  // The run is about to write a paycheck of the employee.
  void storing(long employeeId) { stored_.insert(employeeId); }

 private:
  qv::db::Database& run_;
  std::shared_ptr<qv::db::Database> payrollFile_;
  std::optional<std::map<long long, EmployeeRecord>> employees_;
  std::map<QString, std::optional<LaborCode>> laborCodes_;
  std::map<QString, std::optional<Deduction>> deductions_;
  std::map<std::pair<int, std::string>, std::map<long, PaycheckAmounts>> sums_;
  std::map<int, std::map<long, std::vector<StoredMedicare>>> yearMedicare_;
  std::set<long> stored_;
};

}  // namespace qv::payroll
