#include "payroll/PaycheckRunReads.h"

namespace qv::payroll {

std::optional<EmployeeRecord> PaycheckRunReads::employee(long long id) {
  if (!employees_) employees_ = EmployeeRecord::loadAll(run_);
  const auto it = employees_->find(id);
  if (it == employees_->end()) return std::nullopt;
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
