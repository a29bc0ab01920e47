#pragma once

#include <QString>

namespace qv::payroll {

// The program-wide payroll settings, one row of PayrollSettings in the tax database (which all
// companies share). A tax database from before the table gets it, with H-2A support off.
class PayrollSettings {
 public:
  static bool readH2AMode(const QString& taxDbPath);
  static void writeH2AMode(const QString& taxDbPath, bool on);
};

}  // namespace qv::payroll
