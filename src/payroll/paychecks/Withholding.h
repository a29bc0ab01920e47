#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "payroll/paychecks/WithholdingSnapshot.h"
#include "payroll/setup/TaxBrackets.h"

namespace qv::db {
class Database;
}

// Each withholding of a paycheck as a plain rule over the check's taxable wages, the
// employee's withholding values and the tax tables. No rule opens a database: the tables come
// through a TaxTableLookup.
namespace qv::payroll {

// A tax table by name; none when the tax database has no table of that name.
using TaxTableLookup = std::function<std::optional<TaxTable>(const QString& name)>;

// The tables of a tax database, each read once per lookup object (make one per computation or
// per batch, so that a table changed in between takes effect).
TaxTableLookup TaxTablesOf(std::shared_ptr<qv::db::Database> taxDb);

// How a bracket is chosen for an amount A.
enum class BoundRule {
  TwoBoundsCentBelow,  // federal, EIC: Over <= A and ButNotOver > A - 0.01 (ButNotOver >= A in
                       // cents), else the open top
  TwoBounds,           // state, local: Over <= A and ButNotOver > A, else the open top
  LowerOnly            // FICA, Medicare: the first with Over <= A
};

struct BracketTax {
  TaxLevel Level;
  ExactTax Tax;  // FlatTax + TaxRate x (A - OfExcessOver) / 100, not rounded
};

// The bracket of the amount, in BracketNumber order, by the rule; none when no bracket takes it.
std::optional<BracketTax> TaxBracketLookup(const std::vector<TaxLevel>& levels,
                                           qv::basic::Money amount, BoundRule rule);

// The federal table of a filing status (1 "Federal Single" .. 6 "Federal NRA HOH"); empty for
// 0 (exempt) and any other value.
QString FederalTableOf(int fedStatus);
// The EIC table of a certificate status (1, 2); empty otherwise.
QString EicTableOf(int eic);

// One withholding: its amount, already rounded, or a refusal when its table cannot give one.
struct TaxAmount {
  qv::basic::Money Amount;
  bool Refused = false;
  QString Message;  // why it was refused
};

// Federal income tax by the percentage method: the check's federal taxable wages annualised,
// less the allowances, through the status's table and back to the pay period, plus the extra
// amount; never below 0. A manual amount above 0 replaces it.
TaxAmount ComputeFederalTax(const WithholdingSnapshot& w, qv::basic::Money federalTaxable,
                            qv::basic::Money manual, const TaxTableLookup& tables);

// Advance earned income credit (an addition to pay).
TaxAmount ComputeAdvanceEic(const WithholdingSnapshot& w, qv::basic::Money federalTaxable,
                            qv::basic::Money manual, const TaxTableLookup& tables);

// Social security on the check's FICA wages, only up to what the year's wage base (the FICA
// table's MaxBase) leaves after the wages of the employee's earlier checks of the year.
TaxAmount ComputeFicaTax(const WithholdingSnapshot& w, qv::basic::Money ficaTaxable,
                         qv::basic::Money earlierFicaTaxable, qv::basic::Money manual,
                         const TaxTableLookup& tables);
// Medicare on the check's Medicare wages: the "Medicare" table's rate on the check, with no
// base, plus the additional Medicare tax (AdditionalMedicareTax) on the part of the year's
// Medicare wages over its floor; each rounded to the cent on its own. A manual amount above 0
// replaces both.
TaxAmount ComputeMedicareTax(const WithholdingSnapshot& w, qv::basic::Money medicareTaxable,
                             qv::basic::Money earlierMedicareTaxable, qv::basic::Money manual,
                             const TaxTableLookup& tables,
                             std::optional<qv::basic::Money> earlierAdditional = std::nullopt);

// The additional Medicare tax of a check: what the "Additional Medicare" table asks of the
// year's Medicare wages through the check (the year's other checks' and this one's) less what
// the year's other checks withheld of it (`earlierAdditional`; none given: what the table asks
// of their wages), never below 0. So the table's rate (2019: 0.9 % over 200,000.00) falls on
// the year's wages over its floor however the checks of the year were deleted, changed or
// paid late. Rounded to the cent; nothing for an exempt employee or for wages of 0 or less;
// refused when the table is missing.
TaxAmount AdditionalMedicareTax(const WithholdingSnapshot& w, qv::basic::Money medicareTaxable,
                                qv::basic::Money earlierMedicareTaxable,
                                const TaxTableLookup& tables,
                                std::optional<qv::basic::Money> earlierAdditional = std::nullopt);

// The Medicare of a check without the additional tax: the "Medicare" table's rate on its
// wages, rounded to the cent; nothing for wages of 0 or less. The part of a stored check's
// Medicare above it is the additional tax it withheld.
TaxAmount RegularMedicareTax(qv::basic::Money medicareTaxable, const TaxTableLookup& tables);

// Which of the employee's state and local tables a computation is for.
enum class LocalTax { State, Local1, Local2 };

// A state or local withholding with its group (the stub's label; the state's also its ledger
// group) and, when the employee's table no longer exists, the message to show.
struct StateTaxAmount {
  TaxAmount Tax;
  QString Group = QStringLiteral(" ");
  bool TableMissing = false;
  QString MissingMessage;  // "The Tax Table named ... no longer exists. ..."
};

// State or local withholding: the annual wages less allowances (and less the annualised
// federal withholding when the table says so) through the employee's table, per period, plus
// the extra amount less the per-allowance credit; never below 0; to whole dollars when the
// table says so. A manual amount above 0 replaces it.
StateTaxAmount ComputeStateTax(LocalTax which, const WithholdingSnapshot& w,
                               qv::basic::Money stateTaxable, qv::basic::Money fedTax,
                               qv::basic::Money manual, const TaxTableLookup& tables);

}  // namespace qv::payroll
