/*
 * Lets the user enter, change, hide or delete the labor codes of one company. Picking a code
 * copies its stored record into the boxes, while leaving the code box with a name that is not
 * stored starts a new entry. Update goes the other way: it checks the boxes, gathers them into one
 * LaborCode, saves it and empties the screen for the next code. Delete removes a code, or turns
 * into an Update with Hide ticked when the code is in use. These paths share newCode_, which says
 * that the name has no stored record, and loadedName_, which holds the name of the record on
 * screen. Each ends with markShown() once the boxes are settled.
 */
#include "payroll/setup/screens/LaborCodeSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "payroll/setup/PayrollCodes.h"
#include "payroll/setup/screens/DistributionBoxes.h"
#include "payroll/setup/screens/PayrollKeys.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

// One space, not an empty string, so isEmpty() is false for a box that holds it.
const QString kBlank = QStringLiteral(" ");

}  // namespace

QString LaborCodeSetup::caption(const QString& company) {
  return QStringLiteral("Labor Code Setup for ") + company;
}

LaborCodeSetup::LaborCodeSetup()
    : CodeSetupScreen(QStringLiteral("LaborCodeSetup"), QStringLiteral("Labor Code Setup")) {
  codeBox = makeControl<ComboBox>(this, QStringLiteral("ComboLaborCode"));
  codeBox->setMovesOnArrows(true);
  categoryBox = makeControl<ComboBox>(this, QStringLiteral("ComboTypeofPay"));
  categoryBox->setMovesOnArrows(true);
  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label3"));
  explanationLabel->setWordWrap(true);
  payMethodBox = makeControl<ComboBox>(this, QStringLiteral("ComboPmtType"));
  makeShowHide(this, "OPShow", "OPHide");
  distribution = new DistributionBoxes(this, DistributionBoxes::Style::LaborCodes, "ComboPayEntity",
                                       "ComboPayAccount", "ComboPayEnterprise", "ComboPayGroup");
  rateBox = makeDefaultBox("DefaulPAmount");
  hoursBox = makeDefaultBox("DefaulPUnits");
  unitsBox = makeDefaultBox("DefaulPWeight");
  // What Update would refuse is told once as the box is left, named as Update names it, and
  // the box takes back what it held.
  rateBox->setRefusal(TextBox::Kind::Amount,
                      qv::shell::RateBoxRule(QStringLiteral("Default Rate")));
  hoursBox->setRefusal(TextBox::Kind::Amount,
                       qv::shell::AmountBoxRule(QStringLiteral("Default Hours")));
  unitsBox->setRefusal(TextBox::Kind::Amount,
                       qv::shell::AmountBoxRule(QStringLiteral("Default Units")));
  excludeFederalBox = makeCheck("CheckExcludeFederal", "Exclude from Federal Taxable");
  excludeStateBox = makeCheck("CheckExcludeState", "Exclude from State Taxable");
  excludeFicaBox = makeCheck("CheckExcludeFICA", "Exclude from FICA and Medicare Taxable");
  exemptFed940Box = makeCheck("Check5", "Exempt from Federal Unemployment");
  exemptState940Box = makeCheck("Check6", "Exempt from State Unemployment");
  box14Box = makeCheck("CheckP14", "Show in Box 14 on W-2");
  // Starts hidden because no category is chosen yet; ComboTypeofPay_Click shows it for "Regular
  // Labor Code".
  box14Box->hide();
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborUpdate"), QStringLiteral("&Update"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborDelete"), QStringLiteral("&Delete"));
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborReturn"), QStringLiteral("E&xit"));

  addRow("Labor Code", codeBox);
  addRow("W-2 Category", categoryBox);
  addRow(explanationLabel);
  addRow("Pay Calculated By", payMethodBox);
  auto* showHide = new QHBoxLayout;
  showHide->addWidget(showOption);
  showHide->addWidget(hideOption);
  addRow(showHide);
  addAccountRows();
  addRow("Default Rate", rateBox);
  addRow("Default Hours", hoursBox);
  addRow("Default Units", unitsBox);
  for (QCheckBox* box : {excludeFederalBox, excludeStateBox, excludeFicaBox, exemptFed940Box,
                         exemptState940Box, box14Box})
    addRow(box);
  addButtons({updateButton, deleteButton, exitButton});

  // Keys: the boxes and ticks move on Enter and the arrows; the last tick wraps to the code.
  for (QWidget* box : std::initializer_list<QWidget*>{
           rateBox, hoursBox, unitsBox, excludeFederalBox, excludeStateBox, showOption, hideOption})
    keyRing(box, nullptr, nullptr);
  // The next box is worked out when the key is pressed, since the category can change at any time.
  // Box 14 is visible only for "Regular Labor Code", so for other categories the ring skips it and
  // goes back to the code.
  keyRing(
      excludeFicaBox,
      [this]() -> QWidget* {
        return categoryBox->Text() == QLatin1String("Regular Labor Code")
                   ? static_cast<QWidget*>(box14Box)
                   : codeBox;
      },
      nullptr);
  keyRing(box14Box, codeBox, nullptr);
  setNameBox(codeBox);
  // Loading a record overwrites the boxes, so mayShowAnother() has to agree first.
  connect(codeBox, &ComboBox::Click, this, [this] {
    if (mayShowAnother()) ComboLaborCode_Click();
  });
  connect(codeBox, &ComboBox::lostFocus, this, [this] { ComboLaborCode_LostFocus(); });
  connect(categoryBox, &ComboBox::Click, this, [this] { ComboTypeofPay_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cLaborUpdate_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { cLaborDelete_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cLaborReturn_Click(); });
}

void LaborCodeSetup::load() {
  openCompany(caption(QString()));
  distribution->fillEntities();
  for (const QString& category : PayrollCodes::laborCategories()) categoryBox->AddItem(category);
  // The upgrade runs before the list is filled, so the names are read from upgraded records.
  PayrollCodes::UpgradeLaborCodes(payrollDb_);
  FillLaborCodeList();
  for (const QString& method : PayrollCodes::payMethods()) payMethodBox->AddItem(method);
  // A new entry starts with the first pay method, while the category is left unchosen.
  payMethodBox->setListIndex(0);
  markShown();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void LaborCodeSetup::FillLaborCodeList() {
  // The list is filled again after each save and delete; without the clear, the names would appear
  // twice.
  codeBox->Clear();
  for (const QString& code : PayrollCodes::laborCodeNames(payrollDb_)) codeBox->AddItem(code);
}

void LaborCodeSetup::ComboLaborCode_Click() {
  const auto code = PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text());
  newCode_ = false;
  if (!code) {
    newCode_ = true;
    startNew();
    markShown();
    return;
  }
  // Takes the name as the record holds it, not as it stands in the box.
  loadedName_ = code->code;
  // Field names and box names are crossed here: the hours box shows units, and the units box shows
  // weight. cLaborUpdate_Click reads them back with the same pairing, so change both together.
  showStored(
      code->active, code->key,
      {{hoursBox, code->units.to<4>()}, {unitsBox, code->weight.to<4>()}, {rateBox, code->amount}});
  box14Box->setChecked(code->showBox14);
  excludeFederalBox->setChecked(code->excludeFederal);
  excludeStateBox->setChecked(code->excludeState);
  excludeFicaBox->setChecked(code->excludeFica);
  exemptFed940Box->setChecked(code->exemptFed940);
  exemptState940Box->setChecked(code->exemptState940);
  payMethodBox->setText(code->pmtType);
  categoryBox->setText(code->typeofPay);
  // Called directly so that the explanation and the Box 14 tick follow the category just loaded.
  ComboTypeofPay_Click();
  markShown();
}

void LaborCodeSetup::ComboLaborCode_LostFocus() {
  // Does nothing for a stored name, or when a new entry has already begun. Without the newCode_
  // test, passing through the code box again would wipe the category chosen for the new code.
  if (newCode_ || PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text())) return;
  newCode_ = true;
  loadedName_.clear();
  // Only the category and the entity are reset here; the rate, hours, units and ticks are not
  // touched.
  categoryBox->setListIndex(-1);
  categoryBox->setText(QString());
  if (distribution->entityBox->ListCount() > 0) distribution->entityBox->setListIndex(0);
  markShown();  // a new code starts here
}

void LaborCodeSetup::ComboTypeofPay_Click() {
  // The position in laborCategories() picks the text in laborExplanations(), so both lists must
  // keep the same order and length. Text that matches no category gives -1 and an empty
  // explanation.
  const int i = PayrollCodes::laborCategories().indexOf(categoryBox->Text());
  explanationLabel->setText(i >= 0 ? PayrollCodes::laborExplanations()[i] : QString());
  box14Box->setVisible(categoryBox->Text() == QLatin1String("Regular Labor Code"));
}

void LaborCodeSetup::cLaborUpdate_Click() {
  // The checks run in this order and stop at the first that fails, before anything is stored.
  if (!DistributionBoxes::required(
          codeBox, QStringLiteral("You must have a labor code before you can update.")) ||
      !accountGiven() ||
      !DistributionBoxes::required(
          payMethodBox,
          QStringLiteral("You must have a PayCalculated By selected before you can update.")))
    return;
  LaborCode c;
  if (!readDefaults({{rateBox, "Default Rate", nullptr, &c.amount},
                     {hoursBox, "Default Hours", &c.units},
                     {unitsBox, "Default Units", &c.weight}}) ||
      !keyAndNameReady(codeBox))
    return;
  // Looks the name up again in the database, as the box may hold typed text that was never loaded.
  // With no record, replaceChecked() gets an empty name.
  const auto stored = PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text());
  if (!replaceChecked(QStringLiteral("labor code"), stored ? stored->code : QString())) return;
  c.code = codeBox->Text();
  c.active = showOption->isChecked();
  c.typeofPay = categoryBox->Text();
  c.pmtType = payMethodBox->Text();
  c.key = distribution->key();
  c.excludeFederal = excludeFederalBox->isChecked();
  c.excludeState = excludeStateBox->isChecked();
  c.excludeFica = excludeFicaBox->isChecked();
  c.exemptFed940 = exemptFed940Box->isChecked();
  c.exemptState940 = exemptState940Box->isChecked();
  c.showBox14 = box14Box->isChecked();
  PayrollCodes::saveLaborCode(payrollDb_, booksDb_, c);
  newCode_ = false;
  loadedName_.clear();
  // Refilled after the save so that a new code appears in the list.
  FillLaborCodeList();
  ClearLaborCodeScreen();
  markShown();
  // The next code is typed from its name on.
  codeBox->setFocus();
}

void LaborCodeSetup::cLaborDelete_Click() {
  const QString code = codeBox->Text();
  // A code in use is not deleted. The result carries the message to show, and the code is stored
  // as hidden instead.
  if (const auto inUse = PayrollCodes::laborCodeInUse(payrollDb_, code)) {
    qv::forms::msgBox(*inUse);
    hideOption->setChecked(true);
    loadedName_ = code;  // hiding rewrites this code itself
    // The usual checks still apply: with no account or pay method given, nothing is saved and the
    // stored code stays as it was.
    cLaborUpdate_Click();
    return;
  }
  PayrollCodes::deleteLaborCode(payrollDb_, code);
  loadedName_.clear();
  FillLaborCodeList();
  markShown();
}

// Leaves the code box alone, since FillLaborCodeList() has just rebuilt it. The list index is
// dropped before the blank text is set, so no entry stays selected.
void LaborCodeSetup::ClearLaborCodeScreen() {
  for (ComboBox* box : {categoryBox, payMethodBox}) {
    box->setListIndex(-1);
    box->setText(kBlank);
  }
  clearStored({rateBox, hoursBox, unitsBox}, {excludeFederalBox, excludeStateBox, excludeFicaBox,
                                              exemptFed940Box, exemptState940Box, box14Box});
}

void LaborCodeSetup::cLaborReturn_Click() { returnToMenu(); }

}  // namespace qv::payroll
