#pragma once

#include <QString>
#include <array>

namespace qv::payroll {

// The employee screen's boxes as texts, as the user typed them or a load put them: what the
// entry rules prepare and the commands store. The option groups hold the stored value of the
// chosen option, -1 when none is chosen.
struct EmployeeEntry {
  static constexpr int Lines = 10;

  QString number = QStringLiteral(" ");             // TextENumber(0)
  QString name = QStringLiteral(" ");               // TextEFirst(0): the composed W-2 name
  QString lastMirror = QStringLiteral(" ");         // TextELast: the last name as loaded
  QString first = QStringLiteral(" ");              // tEmpFirst
  QString middle = QStringLiteral(" ");             // tEmpMiddle
  QString last = QStringLiteral(" ");               // tEmpLast
  QString location = QStringLiteral(" ");           // tEmpLocation
  QString delivery = QStringLiteral(" ");           // tEmpDelivery
  QString city = QStringLiteral(" ");               // tEmpCity
  QString state = QStringLiteral("  ");             // ComboEmpState: "MI - MICHIGAN" or two blanks
  QString zip = QStringLiteral(" ");                // tEmpZIP
  QString zipExtension = QStringLiteral(" ");       // tEmpZIPExtension
  QString foreignState = QStringLiteral(" ");       // tForeignState
  QString foreignPostalCode = QStringLiteral(" ");  // tForeignPostalCode
  QString country = QStringLiteral("US - UNITED STATES");  // ComboForeignCountry
  std::array<QString, 4> mailingLines = {QStringLiteral(" "), QStringLiteral(" "),
                                         QStringLiteral(" "), QStringLiteral(" ")};
  QString ssn = QStringLiteral(" ");      // TextESSN
  QString ins = QStringLiteral(" ");      // TextEINS
  QString phone = QStringLiteral(" ");    // TextEPhone
  QString umpCode = QStringLiteral(" ");  // TextEUmpCode

  int fedStatus = 1;                             // Frame1 options
  int eic = 0;                                   // Frame2 options
  int payCycle = 52;                             // Frame11 options
  QString fedAllow = QStringLiteral("0");        // TextEFedAllow
  QString fedAdd = QStringLiteral("0.00");       // TextEFedAdd
  bool exemptFica = false;                       // Check5
  QString hourlyRate = QStringLiteral("0");      // Text32
  QString ot1 = QStringLiteral("0");             // Text33
  QString ot2 = QStringLiteral("0");             // Text34
  QString salary = QStringLiteral("0");          // Text35
  QString perUnit = QStringLiteral("0");         // Text36
  QString stateTable = QStringLiteral(" ");      // Combo4
  QString stateAllow = QStringLiteral("0.00");   // Text14
  QString stateAdd = QStringLiteral("0.00");     // Text16
  QString local1Table = QStringLiteral(" ");     // Combo5
  QString local1Allow = QStringLiteral("0.00");  // Text15
  QString local1Add = QStringLiteral("0.00");    // Text17
  QString local2Table = QStringLiteral(" ");     // Combo11
  QString local2Allow = QStringLiteral("0.00");  // Text26
  QString local2Add = QStringLiteral("0.00");    // Text29

  bool active = true;           // Option10 (Option11 when false)
  std::array<bool, 5> w2 = {};  // CheckW2Option(0..4): Statutory ... DeferredCompensation
  QString birthday;             // Text2
  QString hireDate;             // Text3

  struct WageLine {
    QString payType = QStringLiteral(" ");    // Combo16(i)
    QString laborCode = QStringLiteral(" ");  // Combo13(i)
    QString rate = QStringLiteral("0.0000");  // Text37(i)
    QString hours = QStringLiteral("0.00");   // Text38(i)
    QString units = QStringLiteral("0.00");   // Text39(i)
    QString typeofPay = QStringLiteral(" ");  // MinWageCalc(i)
    friend bool operator==(const WageLine&, const WageLine&) = default;
  };
  struct DeductionLine {
    QString deduction = QStringLiteral(" ");  // Combo6(i)
    QString units = QStringLiteral("0.00");   // Text18(i)
    QString weight = QStringLiteral("0.00");  // Text19(i)
    QString amount = QStringLiteral("0.00");  // Text20(i)
    friend bool operator==(const DeductionLine&, const DeductionLine&) = default;
  };
  std::array<WageLine, Lines> wageLines;
  std::array<DeductionLine, Lines> deductions;

  friend bool operator==(const EmployeeEntry&, const EmployeeEntry&) = default;
};

}  // namespace qv::payroll
