#pragma once

#include "platform/db/Database.h"

namespace qv::test {

// Removes the stored paychecks Sample Farm ships (pay records and their lines), for tests that
// start from a company payroll without paychecks and store their own.
inline void clearShippedPaychecks(qv::db::Database& payroll) {
  for (const char* table : {"PayRecord", "RegularPay", "OtherPay", "Deductions"})
    payroll.execute(std::string("Delete From ") + table);
}

}  // namespace qv::test
