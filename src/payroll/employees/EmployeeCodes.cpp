/*
 * Keeps the fixed code lists of the employee file and answers lookups on them. One helper searches
 * a list by value, and the single-code lookups, the defaults for unknown values and the tax table
 * names all go through it, so a row added to a list reaches them without further change.
 */
#include "payroll/employees/EmployeeCodes.h"

namespace qv::payroll {

namespace {

// Returns a copy of the first row with the value. Values must be unique within a list, as a second
// row with the same value would never be found.
std::optional<EmployeeCodes::Code> find(const std::vector<EmployeeCodes::Code>& codes, int value) {
  for (const auto& c : codes)
    if (c.value == value) return c;
  return std::nullopt;
}

}  // namespace

const std::vector<EmployeeCodes::Code>& EmployeeCodes::filingStatuses() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // values are the numbers of FilingStatus and must change with it.
  static const std::vector<Code> codes = {
      {0, QStringLiteral("Exempt"), QString()},
      {1, QStringLiteral("Single"), QStringLiteral("Federal Single")},
      {2, QStringLiteral("Married"), QStringLiteral("Federal Married")},
      {3, QStringLiteral("NRA -S"), QStringLiteral("Federal Single NRA")},
      {4, QStringLiteral("HOH"), QStringLiteral("Federal HOH")},
      {5, QStringLiteral("NRA -M"), QStringLiteral("Federal Married NRA")},
      {6, QStringLiteral("NRA -HOH"), QStringLiteral("Federal NRA HOH")}};
  return codes;
}

const std::vector<EmployeeCodes::Code>& EmployeeCodes::eicCertificates() {
  static const std::vector<Code> codes = {
      {0, QStringLiteral("Not Claimed"), QString()},
      {1, QStringLiteral("Single or Married and Spouse did not file W-5"),
       QStringLiteral("EIC One Certificate")},
      {2, QStringLiteral("Married and Spouse filed W-5"), QStringLiteral("EIC Two Certificates")}};
  return codes;
}

const std::vector<EmployeeCodes::Code>& EmployeeCodes::payCycles() {
  // The cycles of a fixed length carry their number of pay periods in a year, such as 26 for
  // Bi-Weekly.
  static const std::vector<Code> codes = {{52, QStringLiteral("Weekly"), QString()},
                                          {26, QStringLiteral("Bi-Weekly"), QString()},
                                          {24, QStringLiteral("Semi-Monthly"), QString()},
                                          {12, QStringLiteral("Monthly"), QString()},
                                          {4, QStringLiteral("Quarterly"), QString()},
                                          {2, QStringLiteral("Semi-Annual"), QString()},
                                          {1, QStringLiteral("Annual"), QString()},
                                          {360, QStringLiteral("Miscellaneous"), QString()}};
  return codes;
}

std::optional<EmployeeCodes::Code> EmployeeCodes::filingStatus(int value) {
  return find(filingStatuses(), value);
}
std::optional<EmployeeCodes::Code> EmployeeCodes::eicCertificate(int value) {
  return find(eicCertificates(), value);
}
std::optional<EmployeeCodes::Code> EmployeeCodes::payCycle(int value) {
  return find(payCycles(), value);
}

// 7 is in no row and comes back as 1, while 0 is a row of its own and stays 0.
int EmployeeCodes::knownFedStatus(int value) {
  return filingStatus(value) ? value : DefaultFedStatus;
}
int EmployeeCodes::knownEic(int value) { return eicCertificate(value) ? value : DefaultEic; }
int EmployeeCodes::knownPayCycle(int value) { return payCycle(value) ? value : DefaultPayCycle; }

// 2 gives "Federal Married". Both 0 and an unlisted 9 give an empty text, so the result alone does
// not tell Exempt from an unknown value.
QString EmployeeCodes::federalTable(int fedStatus) {
  const auto c = filingStatus(fedStatus);
  return c ? c->taxTable : QString();
}

QString EmployeeCodes::eicTable(int eic) {
  const auto c = eicCertificate(eic);
  return c ? c->taxTable : QString();
}

}  // namespace qv::payroll
