#pragma once

#include <QString>

namespace qv::payroll {

// The program-wide payroll settings, one row of PayrollSettings in the tax database (which all
// companies share). A tax database from before the table gets it, with H-2A support off.
class PayrollSettings {
 public:
  static bool readH2AMode(const QString& taxDbPath);
  static void writeH2AMode(const QString& taxDbPath, bool on);
  // The submitter PIN sent for an employer whose record holds none.
  static QString defaultSubmitterPIN(const QString& taxDbPath);
};

}  // namespace qv::payroll
