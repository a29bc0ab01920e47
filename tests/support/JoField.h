#pragma once

#include <QString>
#include <string>

#include "payroll/Figures.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "platform/db/Database.h"

namespace qv::test {

// Jo Field, employee 3 of a company's payroll: weekly, single, 12.50 an hour (overtime at 1.5
// times), with a standing week of 40 hours of field work.
inline void addJoField(qv::db::Database& payroll) {
  payroll.execute(
      "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
      "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (3, "
      "'Jo Field', 'Field Jo', '1 Lane', '555', '123-45-6789', ' ', True, ' ', ' ', ' ', 52, "
      "12.5, 1.5)");
  payroll.execute(
      "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
      "Values (3, 0, 'Hourly', 'Field Work', 0, 40, 0, 'Regular Labor Code')");
}

// Jo Field's health insurance: 25.00 from every check, taken before every tax.
inline void addJoFieldsHealthInsurance(qv::db::Database& payroll) {
  payroll.execute(
      "Insert Into EmployeeDeductions (ID, LineNum, Type, Units, Weight, Amount) Values (3, 0, "
      "'Health Insurance', 0, 0, 25)");
}

// Jo Field's group time sheet of 3/13/2026 stored into the batch time sheets `timeSheets`, under
// his ID `employeeId` in that payroll: a day of field work, 8 hours at 12.50 on Farm's Labor
// Hired.
inline void storeJoFieldsDayOfFieldWork(const std::string& timeSheets, long long employeeId) {
  using namespace qv::test::figures;
  qv::payroll::TimeSheetBatchStore store(QString::fromStdString(timeSheets));
  qv::payroll::BatchSheet sheet;
  sheet.employeeId = employeeId;
  sheet.date = qv::basic::Date{2026, 3, 13};
  sheet.sequence = 1;
  qv::payroll::BatchPayLine line;
  line.TypeOfPay = QStringLiteral("Hourly");
  line.LaborCode = QStringLiteral("Field Work");
  line.Rate = 12.5_r;
  line.Hours = 8_m;
  line.Amount = 100_m;
  line.Entity = QStringLiteral("Farm");
  line.Account = QStringLiteral("Labor Hired");
  line.Enterprise = QStringLiteral(" ");
  line.Group = QStringLiteral(" ");
  sheet.regular = {line};
  store.save(sheet);
}

}  // namespace qv::test
