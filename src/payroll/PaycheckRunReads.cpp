#include "payroll/PaycheckRunReads.h"

namespace qv::payroll {

std::optional<EmployeeRecord> PaycheckRunReads::employee(long long id) {
  if (!employees_) employees_ = EmployeeRecord::loadAll(run_);
  const auto it = employees_->find(id);
  if (it == employees_->end()) return std::nullopt;
  return it->second;
}

std::optional<LaborCode> PaycheckRunReads::laborCode(const QString& payrollDb,
                                                     const QString& code) {
  auto it = laborCodes_.find(code);
  if (it == laborCodes_.end())
    it = laborCodes_.emplace(code, PayrollCodes::loadLaborCode(payrollDb, code)).first;
  return it->second;
}

std::optional<Deduction> PaycheckRunReads::deduction(const QString& payrollDb,
                                                     const QString& name) {
  auto it = deductions_.find(name);
  if (it == deductions_.end())
    it = deductions_.emplace(name, PayrollCodes::loadDeduction(payrollDb, name)).first;
  return it->second;
}

PaycheckAmounts PaycheckRunReads::yearToDate(long employeeId, int year,
                                             const qv::basic::Date& checkDate) {
  if (stored_.count(employeeId)) return YearToDateSums(run_, employeeId, year, checkDate);
  const auto key = std::pair{year, checkDate.dateOnly().isoText()};
  auto found = sums_.find(key);
  if (found == sums_.end())
    found = sums_.emplace(key, YearToDateSumsByEmployee(run_, year, checkDate)).first;
  const auto it = found->second.find(employeeId);
  return it == found->second.end() ? PaycheckAmounts{} : it->second;
}

}  // namespace qv::payroll
