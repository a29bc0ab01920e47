/*
 * Answers the look-ups of a paycheck run from memory after the first read. Employees, codes and
 * sums each have their own map, filled on demand. An employee passed to storing() skips the kept
 * sums and Medicare and is read from the run's connection, so storing() must be called before the
 * paycheck is written.
 */
#include "payroll/paychecks/PaycheckRunReads.h"

namespace qv::payroll {

std::optional<EmployeeRecord> PaycheckRunReads::employee(long long id) {
  if (!employees_) employees_ = EmployeeRecord::loadAll(run_);
  const auto it = employees_->find(id);
  if (it == employees_->end()) return std::nullopt;
  return it->second;
}

namespace {

// What `read` gives for the text, read at the text's first use only.
template <typename T, typename Read>
std::optional<T> keptRead(std::map<QString, std::optional<T>>& kept, const QString& text,
                          const Read& read) {
  // A text that finds nothing is kept too, as an empty optional, and is not looked up again. The
  // database path is not part of the key, so one object serves one payroll file.
  auto it = kept.find(text);
  if (it == kept.end()) it = kept.emplace(text, read()).first;
  return it->second;
}

}  // namespace

std::optional<LaborCode> PaycheckRunReads::laborCode(const QString& payrollDb,
                                                     const QString& code) {
  return keptRead(laborCodes_, code, [&] { return PayrollCodes::loadLaborCode(payrollDb, code); });
}

std::optional<Deduction> PaycheckRunReads::deduction(const QString& payrollDb,
                                                     const QString& name) {
  return keptRead(deductions_, name, [&] { return PayrollCodes::loadDeduction(payrollDb, name); });
}

PaycheckAmounts PaycheckRunReads::yearToDate(long employeeId, int year,
                                             const qv::basic::Date& checkDate) {
  if (stored_.count(employeeId)) return YearToDateSums(run_, employeeId, year, checkDate);
  // The time of day is dropped, so checks of the same day share one read.
  const auto key = std::pair{year, checkDate.dateOnly().isoText()};
  auto found = sums_.find(key);
  if (found == sums_.end())
    found = sums_.emplace(key, YearToDateSumsByEmployee(run_, year, checkDate)).first;
  const auto it = found->second.find(employeeId);
  // An employee without sums for that date gets a default PaycheckAmounts, not an error.
  return it == found->second.end() ? PaycheckAmounts{} : it->second;
}

std::vector<StoredMedicare> PaycheckRunReads::yearMedicare(long employeeId, int year) {
  if (stored_.count(employeeId)) return YearMedicareOf(run_, employeeId, year);
  auto found = yearMedicare_.find(year);
  if (found == yearMedicare_.end())
    found = yearMedicare_.emplace(year, YearMedicareByEmployee(run_, year)).first;
  const auto it = found->second.find(employeeId);
  return it == found->second.end() ? std::vector<StoredMedicare>{} : it->second;
}

}  // namespace qv::payroll
