#pragma once

#include <QString>

namespace qv::payroll {

struct EmployeeRecord;

// The chosen employee's pay and W-4 values as a paycheck uses them: taken from the employee
// when one is chosen, from the stored paycheck when one is loaded again, and stored with every
// paycheck (the PayRecord columns FedStatus to Local2Add, in that order), so that a stored
// paycheck is recomputed with the values it was made with.
struct WithholdingSnapshot {
  int FedStatus = 0;  // 0 exempt, 1 to 6 the federal tables
  double FedAllow = 0;
  double FedAdd = 0;  // extra federal withholding per check; may be negative
  bool ExemptFICA = false;
  int EIC = 0;        // advance EIC certificates: 0, 1 or 2
  int PayCycle = 52;  // pay periods a year: 52, 26, 24, 12, 4, 2, 1 or 360
  double HourlyRate = 0;
  double OT1 = 0;  // overtime factors of the hourly rate
  double OT2 = 0;
  double Salary = 0;
  double PerUnit = 0;
  QString StateTaxTable = QStringLiteral(" ");  // a tax table's name; one blank: none
  double StateAllow = 0;
  double StateAdd = 0;
  QString Local1Table = QStringLiteral(" ");
  double Local1Allow = 0;
  double Local1Add = 0;
  QString Local2Table = QStringLiteral(" ");
  double Local2Allow = 0;
  double Local2Add = 0;

  friend bool operator==(const WithholdingSnapshot&, const WithholdingSnapshot&) = default;
};

// The snapshot of an employee as the employee file holds it now (a new paycheck's values).
WithholdingSnapshot WithholdingSnapshotOf(const EmployeeRecord& employee);

}  // namespace qv::payroll
