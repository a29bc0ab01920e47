#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/forms/Form.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::report {
class ReportControl;
}

namespace qv::payroll {

struct EmployeeEntry;

// The employees of the current company, one at a time on five pages that share one page area:
// the W-2 name and mailing address, the federal withholding with the employee pickers, the
// state and local tables, the base rates with ten standing wage lines, and ten standing
// deductions. Choosing a page only shows and hides controls; the employee is saved once, by
// Update.
class Setups : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Page { NameAddress = 1, Federal, StateLocal, Wages, Deductions };
  static constexpr int Lines = 10;

  Setups();
  ~Setups() override;

  static QString caption(const QString& company);

  // Page selector (Frame4).
  QGroupBox* pageSelector;
  std::array<QRadioButton*, 5> pageOptions;  // Option9, Option6, Option8, Option24, Option7
  QWidget* nameAddressPage;                  // Frame3
  QWidget* federalPage;                      // Frame6 and the federal controls
  QGroupBox* stateLocalPage;                 // Frame7
  QGroupBox* wagesPage;                      // Frame14
  QGroupBox* deductionsPage;                 // Frame10

  // Number and name: the master boxes and their copies on the other pages.
  std::array<qv::forms::TextBox*, 5> numberBoxes;  // TextENumber(0..4)
  std::array<qv::forms::TextBox*, 4> nameBoxes;    // TextEFirst(0..3)
  qv::forms::TextBox* lastNameMirror;              // TextELast (hidden)

  // Page 1: W-2 name and mailing address.
  qv::forms::TextBox* firstNameBox;      // tEmpFirst
  qv::forms::TextBox* middleNameBox;     // tEmpMiddle
  qv::forms::TextBox* lastNameBox;       // tEmpLast
  qv::forms::TextBox* locationBox;       // tEmpLocation
  qv::forms::TextBox* deliveryBox;       // tEmpDelivery
  qv::forms::TextBox* cityBox;           // tEmpCity
  qv::forms::ComboBox* countryBox;       // ComboForeignCountry
  qv::forms::ComboBox* stateBox;         // ComboEmpState
  qv::forms::TextBox* zipBox;            // tEmpZIP
  qv::forms::TextBox* zipExtensionBox;   // tEmpZIPExtension
  qv::forms::TextBox* foreignStateBox;   // tForeignState
  qv::forms::TextBox* foreignPostalBox;  // tForeignPostalCode
  std::array<QCheckBox*, 5> w2Boxes;     // CheckW2Option(0..4)
  QRadioButton* activeOption;            // Option10
  QRadioButton* inactiveOption;          // Option11

  // Page 2: identity and federal withholding.
  std::array<qv::forms::TextBox*, 4> mailingLineBoxes;  // TextEAddress1..4
  qv::forms::TextBox* ssnBox;                           // TextESSN
  qv::forms::TextBox* insBox;                           // TextEINS
  qv::forms::TextBox* phoneBox;                         // TextEPhone
  qv::forms::TextBox* unemploymentCodeBox;              // TextEUmpCode
  std::array<QRadioButton*, 7> statusOptions;    // by FedStatus: Option3, 1, 2, 5, 16, 28, 29
  std::array<QRadioButton*, 3> eicOptions;       // by EIC: Option4, Option25, Option26
  std::array<QRadioButton*, 8> payCycleOptions;  // Option27, 17, 18, 19, 20, 21, 22, 23
  qv::forms::TextBox* fedAllowancesBox;          // TextEFedAllow
  qv::forms::TextBox* fedAdjustmentBox;          // TextEFedAdd
  QCheckBox* exemptFicaBox;                      // Check5
  qv::forms::TextBox* birthdayBox;               // Text2
  qv::forms::TextBox* hireDateBox;               // Text3
  qv::forms::TextBox* numberLookupBox;           // Text1
  QLabel* numberLookupLabel;                     // Label5(7)
  qv::forms::ComboBox* numberPicker;             // Combo1
  qv::forms::ComboBox* firstLastPicker;          // Combo2
  qv::forms::ComboBox* lastFirstPicker;          // Combo3

  // Page 3: state and local tables.
  qv::forms::ComboBox* stateTableBox;       // Combo4
  qv::forms::TextBox* stateAllowancesBox;   // Text14
  qv::forms::TextBox* stateAdditionalBox;   // Text16
  qv::forms::ComboBox* local1TableBox;      // Combo5
  qv::forms::TextBox* local1AllowancesBox;  // Text15
  qv::forms::TextBox* local1AdditionalBox;  // Text17
  qv::forms::ComboBox* local2TableBox;      // Combo11
  qv::forms::TextBox* local2AllowancesBox;  // Text26
  qv::forms::TextBox* local2AdditionalBox;  // Text29

  // Page 4: base rates and standing wage lines.
  qv::forms::TextBox* hourlyRateBox;                       // Text32
  qv::forms::TextBox* overtime1Box;                        // Text33
  qv::forms::TextBox* overtime2Box;                        // Text34
  qv::forms::TextBox* salaryBox;                           // Text35
  qv::forms::TextBox* perUnitBox;                          // Text36
  std::array<qv::forms::ComboBox*, Lines> payTypeBoxes;    // Combo16(i)
  std::array<qv::forms::ComboBox*, Lines> laborCodeBoxes;  // Combo13(i)
  std::array<qv::forms::TextBox*, Lines> lineRateBoxes;    // Text37(i)
  std::array<qv::forms::TextBox*, Lines> lineHoursBoxes;   // Text38(i)
  std::array<qv::forms::TextBox*, Lines> lineUnitsBoxes;   // Text39(i)
  std::array<qv::forms::TextBox*, Lines> typeOfPayBoxes;   // MinWageCalc(i)
  qv::forms::ComboBox* typeOfPayList;                      // Combo7 (hidden)

  // Page 5: standing deductions.
  std::array<qv::forms::ComboBox*, Lines> deductionBoxes;       // Combo6(i)
  std::array<qv::forms::TextBox*, Lines> deductionUnitsBoxes;   // Text18(i)
  std::array<qv::forms::TextBox*, Lines> deductionWeightBoxes;  // Text19(i)
  std::array<qv::forms::TextBox*, Lines> deductionAmountBoxes;  // Text20(i)

  // Buttons.
  QPushButton* addButton;      // cEName
  QPushButton* updateButton;   // cEUpdate
  QPushButton* cancelButton;   // cECancel
  QPushButton* deleteButton;   // cEDelete
  QPushButton* exitButton;     // cEReturn
  QPushButton* reportsButton;  // cReports

  // New-hire reports (Frame8).
  QGroupBox* newHireFrame;
  QLabel* newHireHeading;          // Label4
  QRadioButton* federalW4Option;   // Option12
  QRadioButton* i9Option;          // Option13
  QRadioButton* michiganOption;    // Option14
  QRadioButton* ohioOption;        // Option15
  QPushButton* newHireDoneButton;  // nNHDone

  Page page() const { return page_; }
  bool addMode() const { return addMode_; }
  // The number of the employee last loaded (the one the new-hire reports are for); 0 when none.
  long long reportEmployee() const { return reportEmployeeId_; }

  void selectPage(Page page);
  void cEName_Click();
  void cEUpdate_Click();
  void cECancel_Click();
  void cEDelete_Click();
  void cEReturn_Click();
  void cReports_Click();
  void nNHDone_Click();

  // Puts a stored employee on the screen; false when there is none of that number.
  bool loadEmployee(long long id);
  // Empties the screen for a new search (page 2, "Single", ...).
  void ClearEmployeeForm();

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  void buildNameAddressPage();
  void buildFederalPage();
  void buildStateLocalPage();
  void buildWagesPage();
  void buildDeductionsPage();
  void buildNewHireFrame();
  void connectKeyRings();
  void setTabOrders();
  // A figure box left with what its rule refuses says so at once, naming the box (Update refuses
  // it too).
  void tellRefusedFigures();
  // The copies (1 to 3) of the number and name boxes at the head of a page, in its grid's first
  // row.
  void headPage(QWidget* page, QGridLayout* grid, int copy, int nameColumns = 1);

  void pageSwitch(Page page);
  void selectStatus(int fedStatus);
  void selectEic(int eic);
  void selectPayCycle(int payCycle);
  int fedStatus() const;
  int eic() const;
  int payCycle() const;

  void FillEmployeePickers();
  void FillListsAtLoad();
  void pickerChosen(int which);
  void numberLookupChanged(const QString& text);
  void clearNumberLookup();
  // Before another employee is shown over what was typed since this one was: asked, and No
  // (the default) keeps the work; a new employee put aside leaves the Add.
  bool mayShowAnother();

  void composeName();
  void copyNames();
  void EmployeeMailingLines();
  bool usCountry() const;
  void setAddressMode(bool us, bool stateToo);
  void countryChosen();
  bool countryLeft();
  bool stateLeft();
  void zipLeft(qv::forms::TextBox* box);
  void ssnLeft();

  void payTypeChosen(int line);
  void laborCodeChosen(int line);
  void deductionChosen(int line);
  void taxTableChosen(qv::forms::ComboBox* table, qv::forms::TextBox* allowances,
                      qv::forms::TextBox* additional);
  void commonClear();
  void leaveAddMode();
  void printNewHire(QRadioButton* option, const char* templateName);

  // The boxes as one employee's texts, and back; every assignment runs the box's own change
  // handling, in the order a load needs (the status before the W-2 boxes).
  EmployeeEntry screenEntry() const;
  void showEntry(const EmployeeEntry& entry);
  void readAddress(EmployeeEntry& entry) const;
  void showAddress(const EmployeeEntry& entry);

  QString company_;
  QString payrollDb_;
  QString taxDb_;
  Page page_ = Page::Federal;
  bool addMode_ = false;
  bool loading_ = false;
  bool edited_ = false;
  // The country box was left by Shift+Tab or Up.
  bool countryLeftBackward_ = false;
  long long reportEmployeeId_ = 0;
  // The stored employee on the screen (none when cleared or adding): Update replaces its rows.
  std::optional<long long> storedId_;
  // What the number box and the pickers showed before the last change (put back on a No).
  QString lookupShown_;
  bool restoringLookup_ = false;
  std::array<QString, 3> pickersShown_;
  std::unique_ptr<qv::report::ReportControl> reportControl_;
};

}  // namespace qv::payroll
