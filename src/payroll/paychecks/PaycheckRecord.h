#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "payroll/paychecks/WithholdingSnapshot.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

// A stored paycheck as the payroll database keeps it: one PayRecord row, its RegularPay,
// OtherPay and Deductions lines and, with H-2A support on, its H2Final row. Plain values: the
// store (PaycheckStore) reads and writes them, the screens and the posting only hold them.
namespace qv::payroll {

// One regular-pay or other-pay line (the two tables have one layout). The three flags keep the
// stored names; True means the amount COUNTS toward that taxable base (the grid shows "1").
struct PayLine {
  QString Reference = QStringLiteral(" ");  // time-sheet reference, one blank when none
  QString TypeOfPay;                        // typeofpay: "Hourly", "Salary", ...
  QString LaborCode;
  qv::basic::FourPlaces Rate;
  qv::basic::Money Hours;  // hours and units to the hundredth
  qv::basic::Money Units;
  qv::basic::Money Amount;  // never 0 once stored: a zero line is not kept
  QString Entity, Account, Enterprise, Group;
  bool ExcludeFederal = false;
  bool ExcludeState = false;
  bool ExcludeFICA = false;

  friend bool operator==(const PayLine&, const PayLine&) = default;
};

// One deduction line; a flag True means the deduction is taken before that tax (it reduces the
// taxable base), as in DefaultDeductions.
struct DeductionLine {
  QString Deduction;       // stored as given, even when empty
  qv::basic::Money Units;  // units and weight to the hundredth
  qv::basic::Money Weight;
  qv::basic::Money Amount;
  QString Entity, Account, Enterprise, Group;
  bool ExemptFederal = false;
  bool ExemptState = false;
  bool ExemptFICA = false;

  friend bool operator==(const DeductionLine&, const DeductionLine&) = default;
};

// The H-2A hours of one paycheck (H2Final).
struct H2AHoursRow {
  qv::basic::Money HoursWorked;   // to the hundredth
  qv::basic::Money HoursOffered;  // H2Hours: the hours worked unless typed otherwise
  bool Overridden = false;

  friend bool operator==(const H2AHoursRow&, const H2AHoursRow&) = default;
};

// The check's figures as the computation left them (PayRecord RegularEarnings ..
// MedicareTaxable).
struct PaycheckFigures {
  qv::basic::Money RegularEarnings;
  qv::basic::Money OtherEarnings;
  qv::basic::Money EICTotal;  // advance earned income credit: an addition to pay
  qv::basic::Money FedTax;
  qv::basic::Money StateTax;
  qv::basic::Money FICA;
  qv::basic::Money Medicare;
  qv::basic::Money Local1;
  qv::basic::Money Local2;
  qv::basic::Money OtherDeductions;
  qv::basic::Money FederalTaxable;
  qv::basic::Money StateTaxable;
  qv::basic::Money FICATaxable;      // social security wages: up to the year's wage base
  qv::basic::Money MedicareTaxable;  // the FICA wages without the base

  qv::basic::Money totalEarnings() const;
  qv::basic::Money totalDeductions() const;
  // The net check: earnings plus EIC less withholding and deductions.
  qv::basic::Money netCheck() const;
  // The figures of both added up (a check and the earlier checks of its year).
  PaycheckFigures plus(const PaycheckFigures& other) const;

  friend bool operator==(const PaycheckFigures&, const PaycheckFigures&) = default;
};

// The two account types a paycheck is paid from, and the books' account behind each.
inline const QString PayFromCash = QStringLiteral("Cash");
inline const QString PayFromLiabilities = QStringLiteral("Liabilities");

struct PaycheckRecord {
  long Sequence = 0;     // the paycheck's number; 0 before its first save
  long Transaction = 0;  // the ledger transaction carrying its posting; 0 = not posted
  double Reference = 0;  // check number
  std::optional<qv::basic::Date> Date;
  std::optional<qv::basic::Date> PayrollPeriodEndDate;
  std::optional<qv::basic::Date> PayrollPeriodBeginDate;
  QString CashAccount;               // pay-from group
  QString CashEntity = PayFromCash;  // account type; a Null stored value reads as "Cash"
  PaycheckFigures Figures;
  long EmployeeID = 0;
  WithholdingSnapshot Withholding;
  long TheYear = 0;  // payroll year: the year of the check date
  bool PrintCheck = false;

  std::vector<PayLine> RegularPay;  // in LineNum order (up to 99)
  std::vector<PayLine> OtherPay;    // (up to 19)
  std::vector<DeductionLine> Deductions;
  std::optional<H2AHoursRow> H2A;  // read and written only with H-2A support on

  bool posted() const { return Transaction > 0; }

  friend bool operator==(const PaycheckRecord&, const PaycheckRecord&) = default;
};

// The first day of the pay period ending on `end` for a pay cycle: one period back, plus one
// day. Months keep their day or take the month's last day. A semi-monthly period runs 1-15 and
// 16-end of month; a cycle without a defined period (360, miscellaneous) begins on its end day.
qv::basic::Date PayPeriodBeginDate(const qv::basic::Date& end, int payCycle);

// A check number as the check-number box and the books' Reference write it: whole numbers
// without a decimal point ("1006"), others as the language writes a double.
QString CheckNumberText(double reference);

}  // namespace qv::payroll
