#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}
namespace qv::ledger {
class NumberWords;
}

// The printed paycheck: its check face, printed twice, 21 lines apart, and its stub with this
// check's and the year's figures, each item at its fixed place in twips; and the rows the
// print leaves in the check work tables (RegularChecks of the settings database, PayrollChecks
// of the payroll database). Plain values: the screens draw the items on the printer.
namespace qv::payroll {

// One figure of the stub: this check's and the year's, as the screen shows them ("0.00").
struct StubFigure {
  QString ThisCheck = QStringLiteral("0.00");
  QString YearToDate = QStringLiteral("0.00");
};

// What the paycheck screen shows once the check is computed and saved.
struct PaycheckPrintValues {
  QString CheckDate;    // as shown: "mm, dd, yyyy"
  QString CheckNumber;  // the check-number box
  QString EmployeeId;   // the ID picker's text
  PaycheckPayee Payee;
  QString PayFromGroup;
  StubFigure Regular, Other, EIC, FedTax, StateTax, FICA, Medicare, Local1, Local2, OtherDeductions,
      FederalTaxable, StateTaxable, FICATaxable, TotalEarnings, TotalDeductions, Net;
  QString StateTaxGroup = QStringLiteral(" ");
  QString Local1TaxGroup = QStringLiteral(" ");
  QString Local2TaxGroup = QStringLiteral(" ");
  qv::basic::Money RegularHours;                // the check's regular hours
  QString RatePerHour = QStringLiteral("ERR");  // the rate box: "0.0000" or "ERR"
  bool H2AMode = false;
  qv::basic::Money H2CheckHoursWorked, H2YearHoursWorked;
  qv::basic::Money H2CheckHoursOffered, H2YearHoursOffered;

  qv::basic::Money netCheck() const;
};

// The stub's figures of a check and of its year ("0.00" each; the totals and the net worked
// out from them).
void SetStubFigures(PaycheckPrintValues& values, const PaycheckFigures& thisCheck,
                    const PaycheckFigures& yearToDate);

// A text placed on the page: left-aligned items start at X, right-aligned ones end at X.
struct CheckPrintItem {
  QString Text;
  double X = 0;
  double Y = 0;
  bool Bold = false;
  bool RightAligned = false;

  friend bool operator==(const CheckPrintItem&, const CheckPrintItem&) = default;
};

// The face name the check asks for; the printing layer stands a metric-compatible serif in.
inline const QString CheckFace = QStringLiteral("Times New Roman");
inline constexpr double CheckFontSize = 10;

// The state and local tax rows of a check's stub.
enum class StubTax { State, Local1, Local2 };
// The caption of a stub's state or local tax row, printed beside its figures: the tax's group
// (or table) as the check holds it, or, when it has none, the tax's name as the check tab
// names it ("State Tax", "Local Tax 1", "Local Tax 2"): no row of figures prints unlabelled.
QString StubTaxCaption(const QString& group, StubTax tax);

// PrintCheckAndStub's items in the order printed. Every line moves down by extraLines lines
// of 240 twips.
std::vector<CheckPrintItem> CheckAndStubLayout(const PaycheckPrintValues& values,
                                               const qv::ledger::NumberWords& words,
                                               int extraLines);

// Whether the check may be printed at all: a net of zero or less is no check.
bool PrintableNet(qv::basic::Money net);

// Empties RegularChecks of the settings database and PayrollChecks of the payroll database and
// leaves the one check in each (each table in one database transaction).
void WriteSingleCheckTables(qv::db::Database& settings, qv::db::Database& payroll,
                            const PaycheckPrintValues& values);

// Adds one row to PayrollChecks, each value in its named column, in the caller's transaction:
// the single check's stub and each stub of a batch.
void InsertPayrollCheck(qv::db::Database& db,
                        const std::vector<std::pair<std::string, qv::db::Value>>& stub);

// PayrollChecks made when an older company's database has none (the H-2A hours database's copy
// with its four hour fields).
void EnsurePayrollChecksTable(qv::db::Database& db, bool withH2AHours = false);

// Records on the pay record whether its check really came out.
void RecordCheckPrinted(qv::db::Database& payroll, long sequence, bool printed);

}  // namespace qv::payroll
