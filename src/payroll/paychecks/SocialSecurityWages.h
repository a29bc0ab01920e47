#pragma once

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Social security wages: the FICA wages of a paycheck that social security is taken on, which
// stop at the year's wage base (the FICA table's MaxBase), unlike the Medicare wages. A
// paycheck stores both: FICATaxable the social security wages (form 941 line 5a, W-2 box 3),
// MedicareTaxable the FICA wages without the base (941 line 5c, W-2 box 5).
namespace qv::payroll {

// A check's social security wages: its FICA wages, but no more than what the wage base leaves
// after the employee's earlier social security wages of the year. A base of 0 is no base;
// wages of 0 or less are taken as they are.
qv::basic::Money SocialSecurityWages(qv::basic::Money ficaWages, qv::basic::Money earlierWages,
                                     qv::basic::Money wageBase);

// The wage base of the FICA table of a tax database; 0 when it has none.
qv::basic::Money FicaWageBase(qv::db::Database& taxDb);

// The social security wages of every stored paycheck worked out again from its Medicare wages,
// each employee's checks of a payroll year in year-to-date order (check date, then paycheck
// number), for paychecks stored before the wages stopped at the base. A second run changes
// nothing. Returns how many paychecks changed; runs inside the caller's transaction. A base
// of 0 changes nothing.
int RestateSocialSecurityWages(qv::db::Database& payroll, qv::basic::Money wageBase);

}  // namespace qv::payroll
