#pragma once

#include <QString>

#include "platform/basic/Money.h"

namespace qv::payroll {

struct EmployeeRecord;

// The chosen employee's pay and W-4 values as a paycheck uses them: taken from the employee
// when one is chosen, from the stored paycheck when one is loaded again, and stored with every
// paycheck (the PayRecord columns FedStatus to Local2Add, in that order), so that a stored
// paycheck is recomputed with the values it was made with.
struct WithholdingSnapshot {
  int FedStatus = 0;  // 0 exempt, 1 to 6 the federal tables
  qv::basic::FourPlaces FedAllow;
  qv::basic::Money FedAdd;  // extra federal withholding per check; may be negative
  bool ExemptFICA = false;
  int EIC = 0;        // advance EIC certificates: 0, 1 or 2
  int PayCycle = 52;  // pay periods a year: 52, 26, 24, 12, 4, 2, 1 or 360
  qv::basic::FourPlaces HourlyRate;
  qv::basic::FourPlaces OT1;  // overtime factors of the hourly rate
  qv::basic::FourPlaces OT2;
  qv::basic::FourPlaces Salary;
  qv::basic::FourPlaces PerUnit;
  QString StateTaxTable = QStringLiteral(" ");  // a tax table's name; one blank: none
  qv::basic::FourPlaces StateAllow;
  qv::basic::Money StateAdd;
  QString Local1Table = QStringLiteral(" ");
  qv::basic::FourPlaces Local1Allow;
  qv::basic::Money Local1Add;
  QString Local2Table = QStringLiteral(" ");
  qv::basic::FourPlaces Local2Allow;
  qv::basic::Money Local2Add;

  friend bool operator==(const WithholdingSnapshot&, const WithholdingSnapshot&) = default;
};

// The snapshot of an employee as the employee file holds it now (a new paycheck's values).
WithholdingSnapshot WithholdingSnapshotOf(const EmployeeRecord& employee);

}  // namespace qv::payroll
