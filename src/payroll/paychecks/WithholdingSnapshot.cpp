/*
 * Copies an employee's pay and withholding values field by field into a value of its own, so that
 * a paycheck works from these figures; a field added to the snapshot has to be copied here too, or
 * it keeps its default.
 */
#include "payroll/paychecks/WithholdingSnapshot.h"

#include "payroll/employees/EmployeeRecord.h"

namespace qv::payroll {

WithholdingSnapshot WithholdingSnapshotOf(const EmployeeRecord& e) {
  WithholdingSnapshot w;
  w.FedStatus = e.fedStatus;
  w.FedAllow = e.fedAllow;
  w.FedAdd = e.fedAdd;
  w.ExemptFICA = e.exemptFica;
  w.EIC = e.eic;
  w.PayCycle = e.payCycle;
  w.HourlyRate = e.hourlyRate;
  w.OT1 = e.ot1;
  w.OT2 = e.ot2;
  w.Salary = e.salary;
  w.PerUnit = e.perUnit;
  w.StateTaxTable = e.stateTaxTable;
  w.StateAllow = e.stateAllow;
  w.StateAdd = e.stateAdd;
  w.Local1Table = e.local1TaxTable;
  w.Local1Allow = e.local1Allow;
  w.Local1Add = e.local1Add;
  w.Local2Table = e.local2TaxTable;
  w.Local2Allow = e.local2Allow;
  w.Local2Add = e.local2Add;
  return w;
}

}  // namespace qv::payroll
