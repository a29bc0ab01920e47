#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qv::payroll {

// Employees.FedStatus.
enum class FilingStatus {
  Exempt = 0,
  Single = 1,
  Married = 2,
  NraSingle = 3,
  HeadOfHousehold = 4,
  NraMarried = 5,
  NraHeadOfHousehold = 6
};

// Employees.EIC: the advance earned income credit certificate.
enum class EicCertificate { NotClaimed = 0, OneCertificate = 1, TwoCertificates = 2 };

// The three code tables of the employee file: what each stored value means, the caption the
// employee screen gives it and the tax table the paycheck computation takes for it.
class EmployeeCodes {
 public:
  struct Code {
    int value = 0;
    QString caption;
    QString taxTable;  // empty when the value withholds nothing by a table
  };

  static constexpr int DefaultFedStatus = 1;
  static constexpr int DefaultEic = 0;
  static constexpr int DefaultPayCycle = 52;

  // In the order the screen shows them: statuses and certificates by value, pay cycles from
  // weekly to miscellaneous.
  static const std::vector<Code>& filingStatuses();
  static const std::vector<Code>& eicCertificates();
  static const std::vector<Code>& payCycles();

  static std::optional<Code> filingStatus(int value);
  static std::optional<Code> eicCertificate(int value);
  static std::optional<Code> payCycle(int value);

  // A stored value outside its table is read as the default ("Single", "Not Claimed",
  // "Weekly"), so a damaged row never reaches the computation with a status it cannot use.
  static int knownFedStatus(int value);
  static int knownEic(int value);
  static int knownPayCycle(int value);

  // "Federal Single" ... ; empty for "Exempt" (nothing withheld) and unknown values.
  static QString federalTable(int fedStatus);
  // "EIC One Certificate", "EIC Two Certificates"; empty when not claimed.
  static QString eicTable(int eic);
};

}  // namespace qv::payroll
