#include "payroll/employees/screens/Setups.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>
#include <vector>

#include "payroll/setup/screens/PayrollKeys.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using qv::forms::TextBox;

void Setups::setTabOrders() {
  // Tab takes every page as it reads, top to bottom and a row left to right: the page choices,
  // the page shown (the others are hidden, so Tab passes them by), then the buttons. An option
  // group is one stop; the arrows move within it.
  std::vector<QWidget*> order(pageOptions.begin(), pageOptions.end());
  auto add = [&order](std::initializer_list<QWidget*> widgets) {
    order.insert(order.end(), widgets.begin(), widgets.end());
  };
  // Page 1: the name and address down the left, the W-2 boxes and the active choice beside.
  add({numberBoxes[0], firstNameBox, middleNameBox, lastNameBox, locationBox, deliveryBox, cityBox,
       countryBox, stateBox, zipBox, zipExtensionBox, foreignStateBox, foreignPostalBox});
  order.insert(order.end(), w2Boxes.begin(), w2Boxes.end());
  add({activeOption, inactiveOption});
  // Page 2: the identity boxes down the left, then the federal column: status and EIC side by
  // side, the pay cycle, the federal boxes, the dates, and the employee pickers at the foot.
  add({ssnBox, insBox, phoneBox, unemploymentCodeBox});
  for (int code : {1, 2, 0, 3, 4, 5, 6}) order.push_back(statusOptions[code]);
  order.insert(order.end(), eicOptions.begin(), eicOptions.end());
  order.insert(order.end(), payCycleOptions.begin(), payCycleOptions.end());
  add({fedAllowancesBox, fedAdjustmentBox, exemptFicaBox, birthdayBox, hireDateBox, numberLookupBox,
       numberPicker, firstLastPicker, lastFirstPicker});
  // Page 3: each table above its allowances and additional withholding.
  add({stateTableBox, stateAllowancesBox, stateAdditionalBox, local1TableBox, local1AllowancesBox,
       local1AdditionalBox, local2TableBox, local2AllowancesBox, local2AdditionalBox});
  // Page 4: the base rates, then line after line.
  add({hourlyRateBox, overtime1Box, overtime2Box, salaryBox, perUnitBox});
  for (int i = 0; i < Lines; ++i)
    add({payTypeBoxes[i], laborCodeBoxes[i], lineRateBoxes[i], lineHoursBoxes[i],
         lineUnitsBoxes[i]});
  // Page 5: line after line.
  for (int i = 0; i < Lines; ++i)
    add({deductionBoxes[i], deductionUnitsBoxes[i], deductionWeightBoxes[i],
         deductionAmountBoxes[i]});
  add({federalW4Option, i9Option, michiganOption, ohioOption, newHireDoneButton, addButton,
       updateButton, cancelButton, deleteButton, exitButton, reportsButton});
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void Setups::connectKeyRings() {
  // Page 2: the federal boxes and the identity boxes move by the tab order, except where the
  // ring closes on a named box.
  keyRing(fedAllowancesBox, nullptr, nullptr);
  keyRing(fedAdjustmentBox, ssnBox, nullptr);
  keyRing(ssnBox, nullptr, fedAdjustmentBox);
  for (TextBox* b : {insBox, phoneBox, unemploymentCodeBox}) keyRing(b, nullptr, nullptr);

  // Page 3: one closed ring through the three tables and their boxes.
  keyRing(stateTableBox, stateAllowancesBox, local2AdditionalBox);
  keyRing(stateAllowancesBox, stateAdditionalBox, stateTableBox);
  keyRing(stateAdditionalBox, local1TableBox, stateAllowancesBox);
  keyRing(local1TableBox, local1AllowancesBox, stateAdditionalBox);
  keyRing(local1AllowancesBox, local1AdditionalBox, local1TableBox);
  keyRing(local1AdditionalBox, local2TableBox, local1AllowancesBox);
  keyRing(local2TableBox, local2AllowancesBox, local1AdditionalBox);
  keyRing(local2AllowancesBox, local2AdditionalBox, local2TableBox);
  keyRing(local2AdditionalBox, stateTableBox, local2AllowancesBox);

  // Page 4: the base rates, then line after line, back to the hourly rate.
  keyRing(hourlyRateBox, overtime1Box, lineUnitsBoxes[Lines - 1]);
  keyRing(overtime1Box, overtime2Box, hourlyRateBox);
  keyRing(overtime2Box, salaryBox, overtime1Box);
  keyRing(salaryBox, perUnitBox, overtime2Box);
  keyRing(perUnitBox, payTypeBoxes[0], salaryBox);
  for (int i = 0; i < Lines; ++i) {
    keyRing(payTypeBoxes[i], laborCodeBoxes[i], i == 0 ? perUnitBox : lineUnitsBoxes[i - 1]);
    keyRing(laborCodeBoxes[i], lineRateBoxes[i], payTypeBoxes[i]);
    keyRing(lineRateBoxes[i], lineHoursBoxes[i], laborCodeBoxes[i]);
    keyRing(lineHoursBoxes[i], lineUnitsBoxes[i], lineRateBoxes[i]);
    keyRing(lineUnitsBoxes[i],
            i + 1 < Lines ? static_cast<QWidget*>(payTypeBoxes[i + 1]) : hourlyRateBox,
            lineHoursBoxes[i]);
  }

  // Page 5: line after line, back to the first deduction.
  for (int i = 0; i < Lines; ++i) {
    keyRing(deductionBoxes[i], deductionUnitsBoxes[i],
            deductionAmountBoxes[i == 0 ? Lines - 1 : i - 1]);
    keyRing(deductionUnitsBoxes[i], deductionWeightBoxes[i], deductionBoxes[i]);
    keyRing(deductionWeightBoxes[i], deductionAmountBoxes[i], deductionUnitsBoxes[i]);
    keyRing(deductionAmountBoxes[i], deductionBoxes[(i + 1) % Lines], deductionWeightBoxes[i]);
  }

  // Page 1: one circle through the name and the address; the number box is in it while an
  // employee is being added, the only time it takes typing.
  auto postalEnd = [this]() -> QWidget* {
    return usCountry() ? static_cast<QWidget*>(zipExtensionBox) : foreignPostalBox;
  };
  auto intoNumber = [this]() -> QWidget* {
    return addMode_ ? static_cast<QWidget*>(numberBoxes[0]) : firstNameBox;
  };
  keyRing(
      numberBoxes[0], [this] { return static_cast<QWidget*>(firstNameBox); }, postalEnd);
  keyRing(
      firstNameBox, [this] { return static_cast<QWidget*>(middleNameBox); },
      [this, postalEnd]() -> QWidget* {
        return addMode_ ? static_cast<QWidget*>(numberBoxes[0]) : postalEnd();
      });
  keyRing(middleNameBox, lastNameBox, firstNameBox);
  keyRing(lastNameBox, locationBox, middleNameBox);
  keyRing(locationBox, deliveryBox, lastNameBox);
  keyRing(deliveryBox, cityBox, locationBox);
  keyRing(cityBox, countryBox, deliveryBox);
  keyRing(zipBox, zipExtensionBox, stateBox);
  keyRing(zipExtensionBox, intoNumber, [this] { return static_cast<QWidget*>(zipBox); });
  keyRing(foreignStateBox, foreignPostalBox, countryBox);
  keyRing(foreignPostalBox, intoNumber, [this] { return static_cast<QWidget*>(foreignStateBox); });
  keyRing(stateBox, zipBox, countryBox);
  // The country box: Down or Enter sets the address kind and moves on; leaving it then checks
  // the country and puts the focus into the first box of that kind.
  keyRing(
      countryBox,
      [this]() -> QWidget* {
        const bool us = countryBox->ListIndex() == 0;
        setAddressMode(us, true);
        return us ? static_cast<QWidget*>(zipBox) : foreignStateBox;
      },
      [this] { return static_cast<QWidget*>(cityBox); });
}

}  // namespace qv::payroll
