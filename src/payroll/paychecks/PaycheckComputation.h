#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/paychecks/Withholding.h"
#include "payroll/paychecks/WithholdingSnapshot.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The one computation of a paycheck, over plain values: the pay lines and deductions of the
// check, the employee's withholding values, the manual tax amounts and the sums of the
// employee's earlier paychecks of the year. It gives the check's earnings, taxable wages,
// every withholding, the advance EIC, the deductions and the net check, this period and year
// to date, or a refusal with its message. The screen (or the batch posting driving it hidden)
// gathers the inputs, shows the messages and the captions.
namespace qv::payroll {

// A line of regular or other pay as the computation reads it: the line as it is stored, of
// which the computation reads the reference, type of pay, labor code, amount and the three
// flags (True counts the amount into that taxable base), and its grid row (1 ..).
struct PayLineInput : PayLine {
  int Row = 0;
};

// A deduction line as it is stored, of which the computation reads the name, the amount and
// the three flags (True takes the amount out of that taxable base: pre-tax), and its grid row.
struct DeductionInput : DeductionLine {
  int Row = 0;
};

// The seven manual tax boxes, in the order of the check tab.
enum class ManualTax { Federal, State, Fica, Medicare, Local1, Local2, Eic };
constexpr int ManualTaxCount = 7;

// The manual tax boxes of the check tab by box, each already read to the cent; an amount above
// 0 replaces the computed one.
class ManualTaxes {
 public:
  qv::basic::Money& operator[](ManualTax box) { return amounts_[static_cast<size_t>(box)]; }
  const qv::basic::Money& operator[](ManualTax box) const {
    return amounts_[static_cast<size_t>(box)];
  }

 private:
  std::array<qv::basic::Money, ManualTaxCount> amounts_{};
};

// The stored amounts of a paycheck (PayRecord RegularEarnings .. MedicareTaxable), for the
// check alone or summed over paychecks.
using PaycheckAmounts = PaycheckFigures;

// One of the employee's stored paychecks of the year as the additional Medicare tax and the
// social security wage base read it: its Medicare wages, the Medicare it withheld (the
// additional tax included) and its social security wages.
struct StoredMedicare {
  qv::basic::Money Wages;
  qv::basic::Money Withheld;
  qv::basic::Money SocialSecurityWages;
};

struct PaycheckInput {
  WithholdingSnapshot Withholding;
  std::vector<PayLineInput> Regular;  // the regular-pay grid's rows
  std::vector<PayLineInput> Other;    // the other-pay grid's rows
  std::vector<DeductionInput> Deductions;
  ManualTaxes Manual;
  PaycheckAmounts Earlier;  // the employee's earlier paychecks of the year (YearToDateSums)
  // The employee's other paychecks of the payroll year, whatever their dates (YearMedicareOf):
  // the additional Medicare tax of the check is what the year's wages through it ask less what
  // these withheld of it; its social security stops where the wage base is reached with
  // their social security wages. None: the earlier paychecks' wages, taken to have withheld
  // what the year asked of them.
  std::optional<std::vector<StoredMedicare>> YearChecks;
};

// Which grid a refusal points at.
enum class PaycheckGrid { Regular, Other, Deductions };

struct PaycheckResult {
  // Refused: nothing below is this check's; the message says why and, for a line, the grid
  // and row to show. A refused computation must not be stored, posted or printed.
  bool Refused = false;
  QString Message;
  std::optional<PaycheckGrid> Grid;
  int Row = 0;

  PaycheckAmounts Period;  // the check; each tax rounded as its rule leaves it
  PaycheckAmounts Ytd;     // the earlier paychecks plus the check

  // Rows the computation treated as empty (no reference, pay type or labor code; a deduction
  // without a name): the screen shows them reset to blanks and zeros.
  std::vector<int> BlankRegularRows, BlankOtherRows, BlankDeductionRows;

  QString StateTaxGroup = QStringLiteral(" ");
  QString Local1TaxGroup = QStringLiteral(" ");
  QString Local2TaxGroup = QStringLiteral(" ");
  // A state or local table the employee names no longer exists: its message (one per table)
  // is to be shown, the paycheck must not be stored until it is mended, and the named table
  // is to be taken as none for this employee from now on.
  bool TaxTableMissing = false;
  QStringList MissingTableMessages;
  std::vector<LocalTax> MissingTables;

  // The captions of the check tab, "Label6" .. "Label42", each formatted "0.00".
  std::map<QString, QString> captions() const;
  // One of them by name, formatted alone (empty for another name).
  QString caption(std::string_view label) const;
};

// The computation. A line of regular or other pay with an amount but without its pay type or
// labor code refuses it; so does a tax table the federal, FICA, Medicare or EIC rule needs and
// cannot use. A state or local table that no longer exists does not refuse: it is told in
// the result.
PaycheckResult ComputePaycheck(const PaycheckInput& input, const TaxTableLookup& tables);

// The sums of the employee's stored paychecks of the payroll year dated on or before the check
// date, without the paycheck `excludeSequence` (the stored one being edited). Dates and values
// are bound.
PaycheckAmounts YearToDateSums(qv::db::Database& payrollDb, long employeeId, int year,
                               const qv::basic::Date& checkDate,
                               std::optional<long> excludeSequence = std::nullopt);

// The same sums for every employee at once (a run of paychecks of one check date reads them
// in one read): each employee's paychecks of the year dated on or before the check date, their
// amounts added in the order of the stored rows, as the database adds them for YearToDateSums,
// so that each employee's sums are exactly YearToDateSums' figures. An employee without such a
// paycheck is not in the map.
std::map<long, PaycheckAmounts> YearToDateSumsByEmployee(qv::db::Database& payrollDb, int year,
                                                         const qv::basic::Date& checkDate);

// The Medicare wages and withheld Medicare of the employee's stored paychecks of the payroll
// year, whatever their dates, without the paycheck `excludeSequence` (the stored one being
// edited), in the order of the stored rows.
std::vector<StoredMedicare> YearMedicareOf(qv::db::Database& payrollDb, long employeeId, int year,
                                           std::optional<long> excludeSequence = std::nullopt);
// The same for every employee at once; an employee without a paycheck of the year is not in
// the map.
std::map<long, std::vector<StoredMedicare>> YearMedicareByEmployee(qv::db::Database& payrollDb,
                                                                   int year);

// The messages of the two refusals of an incomplete line.
QString IncompleteRegularPayMessage();
QString IncompleteOtherPayMessage();

}  // namespace qv::payroll
