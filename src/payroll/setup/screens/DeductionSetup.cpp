/*
 * Lets the user call up, edit and store the payroll deductions of the current company on one form.
 * The constructor only builds and wires the controls; load() must run before use, because it opens
 * the company's files and fills the lists. Choosing a name loads that deduction into the boxes,
 * and Update checks them in a fixed order, saves, reloads the names and clears the screen. Each
 * path that puts a whole deduction on the screen ends in markShown(), so that only later typing
 * counts as unsaved work.
 */
#include "payroll/setup/screens/DeductionSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "payroll/setup/PayrollCodes.h"
#include "payroll/setup/screens/DistributionBoxes.h"
#include "payroll/setup/screens/PayrollKeys.h"
#include "platform/basic/Format.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kZero = QStringLiteral("0.00");

// Left holding an amount a default box shows it with two decimals; any other text stays as
// typed ("NaN", a figure too large to be kept to the cent), for the Update to name.
void showTwoDecimals(TextBox* box) {
  // A text that does not read as an amount is left alone, so nothing the user typed is lost; "7.5"
  // reads as an amount and comes back as "7.50".
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(box->text());
  if (!reading) return;
  box->setText(QString::fromStdString(qv::basic::Format(*reading.figure, "0.00")));
}

}  // namespace

// load() calls this with an empty company to get just the lead, which openCompany completes with
// the company's name.
QString DeductionSetup::caption(const QString& company) {
  return QStringLiteral("Deduction Setup for ") + company;
}

DeductionSetup::DeductionSetup()
    : CodeSetupScreen(QStringLiteral("DeductionSetup"), QStringLiteral("Deduction Setup")) {
  nameBox = makeControl<ComboBox>(this, QStringLiteral("ComboDefaultDeductions"));
  nameBox->setMovesOnArrows(true);
  typeBox = qv::forms::makeChoiceList(this, QStringLiteral("ComboTypeofDeduction"));
  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label23"));
  explanationLabel->setWordWrap(true);
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                       QStringLiteral("Show or Hide When Setting Up Employees "));
  makeShowHide(frame, "OShow", "OHide");
  // showOption and hideOption are null until makeShowHide has run, so the frame's layout can only
  // be built after it.
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->addWidget(showOption);
  frameLayout->addWidget(hideOption);
  distribution = new DistributionBoxes(this, DistributionBoxes::Style::Deductions,
                                       "ComboDeductionsEntity", "ComboDeductionsAccount",
                                       "ComboDeductionsEnterprise", "ComboDeductionsGroup");
  unitsBox = makeDefaultBox("DefaultUnits");
  weightBox = makeDefaultBox("DefaultWeight");
  amountBox = makeDefaultBox("DefaultAmount");
  // What Update would refuse is told once as the box is left, named as Update names it, and
  // the box takes back what it held.
  for (const auto& [box, name] :
       {std::pair{unitsBox, "Default Units"}, std::pair{weightBox, "Default Weight"},
        std::pair{amountBox, "Default Amount"}}) {
    box->setRefusal(TextBox::Kind::Amount, qv::shell::AmountBoxRule(QString::fromLatin1(name)));
    // The structured binding is copied into a capture of its own; the handler then keeps the box
    // pointer after the loop variable is gone.
    connect(box, &TextBox::lostFocus, box, [b = box] { showTwoDecimals(b); });
  }
  federalBox = makeCheck("CheckEFederal", "Reduces Federal Taxable");
  stateBox = makeCheck("CheckEState", "Reduces State Taxable");
  ficaBox = makeCheck("CheckEFICA", "Reduces FICA and Medicare Taxable");
  fed940Box = makeCheck("Check5", "Exempt from Federal Unemployment");
  state940Box = makeCheck("Check6", "Exempt from State Unemployment");
  updateButton = makeControl<QPushButton>(this, QStringLiteral("cDeductionsUpdate"),
                                          QStringLiteral("&Update"));
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cDeductionsReturn"), QStringLiteral("E&xit"));

  addRow("Type the name of a New Deduction or Choose a Deduction to Edit or Delete --->", nameBox);
  addRow("Type of Deduction --->", typeBox);
  addRow(explanationLabel);
  addRow(frame);
  addAccountRows();
  addRow("Default Units", unitsBox);
  addRow("Default Weight", weightBox);
  addRow("Default Amount", amountBox);
  for (QCheckBox* box : {federalBox, stateBox, ficaBox, fed940Box, state940Box}) addRow(box);
  addButtons({updateButton, exitButton});

  // Enter in the name goes to the type, Up in the type back to the name; the other boxes and
  // ticks move on Enter and the arrows.
  nameBox->setMovesOnArrows(false);
  keyRing(nameBox, typeBox, nullptr);
  keyRing(typeBox, nullptr, nameBox);
  for (QWidget* box : std::initializer_list<QWidget*>{showOption, hideOption, federalBox, stateBox,
                                                      ficaBox, fed940Box, state940Box})
    keyRing(box, nullptr, nullptr);
  setNameBox(nameBox);
  // The question comes before the load, because loading overwrites the boxes it asks about. A
  // direct call of ComboDefaultDeductions_Click skips the question.
  connect(nameBox, &ComboBox::Click, this, [this] {
    if (mayShowAnother()) ComboDefaultDeductions_Click();
  });
  connect(typeBox, &ComboBox::Click, this, [this] { showType(typeBox->ListIndex()); });
  connect(distribution, &DistributionBoxes::startedOver, this, [this] {
    for (TextBox* box : {unitsBox, weightBox, amountBox}) box->setText(kZero);
    typeBox->setListIndex(-1);
    // showType ignores an index of -1, so the explanation has to be emptied by hand once no type
    // is chosen.
    explanationLabel->setText(kBlank);
    for (QCheckBox* box : {federalBox, stateBox, ficaBox}) box->setChecked(false);
    box14_ = false;
    showOption->setChecked(true);
  });
  connect(updateButton, &QPushButton::clicked, this, [this] { cDeductionsUpdate_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cDeductionsReturn_Click(); });
}

// openCompany comes first, since the name list is read from payrollDb_ and the entities from the
// books. markShown comes after all the filling, so the filling itself does not count as typing.
void DeductionSetup::load() {
  openCompany(caption(QString()));
  for (const QString& type : PayrollCodes::deductionTypes()) typeBox->AddItem(type);
  LoadDeductionNames();
  distribution->fillEntities();
  markShown();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void DeductionSetup::LoadDeductionNames() {
  nameBox->Clear();
  for (const QString& name : PayrollCodes::deductionNames(payrollDb_)) nameBox->AddItem(name);
}

// The row number in typeBox is also the index into the explanations, so both lists of PayrollCodes
// must keep the same order and length. With no row chosen (-1) the label stays as it is.
void DeductionSetup::showType(int index) {
  if (index >= 0) explanationLabel->setText(PayrollCodes::deductionExplanations()[index]);
}

// Looks the typed or chosen name up in the payroll file. A name that is not found starts a new
// deduction and keeps the figures on the screen, so an existing deduction can serve as a pattern
// for the next.
void DeductionSetup::ComboDefaultDeductions_Click() {
  const auto d = PayrollCodes::loadDeduction(payrollDb_, nameBox->Text());
  if (!d) {
    startNew();
    markShown();
    return;
  }
  // The stored spelling is kept, not the typed one; Update needs it to tell saving the same
  // deduction again from overwriting another.
  loadedName_ = d->name;
  showStored(d->active, d->key,
             {{unitsBox, d->units.to<4>()},
              {weightBox, d->weight.to<4>()},
              {amountBox, d->amount.to<4>()}});
  // No control shows this flag. It is held here between load and save, so that editing a deduction
  // does not drop it.
  box14_ = d->showBox14;
  federalBox->setChecked(d->exemptFederal);
  stateBox->setChecked(d->exemptState);
  ficaBox->setChecked(d->exemptFica);
  fed940Box->setChecked(d->exemptFed940);
  state940Box->setChecked(d->exemptState940);
  typeBox->setListIndex(PayrollCodes::deductionTypes().indexOf(d->typeofDeduction));
  showType(typeBox->ListIndex());
  markShown();
}

// Checks run from the name through the account and the figures to the ledger key, and the first
// refusal ends the update. Everything is gathered in a local Deduction, so nothing reaches the
// file until the last check has passed.
void DeductionSetup::cDeductionsUpdate_Click() {
  if (!DistributionBoxes::required(
          nameBox,
          QStringLiteral("You must have a name for your deduction before you can update.")) ||
      !accountGiven())
    return;
  Deduction d;
  if (!readDefaults({{unitsBox, "Default Units", &d.units},
                     {weightBox, "Default Weight", &d.weight},
                     {amountBox, "Default Amount", &d.amount}}) ||
      !keyAndNameReady(nameBox))
    return;
  // The lookup follows keyAndNameReady because that step may cut the name; an earlier lookup could
  // miss a stored deduction that the shortened name matches.
  const auto stored = PayrollCodes::loadDeduction(payrollDb_, nameBox->Text());
  if (!replaceChecked(QStringLiteral("deduction"), stored ? stored->name : QString())) return;
  d.name = nameBox->Text();
  // Read after replaceChecked, which chooses Show when neither option is on; read sooner, such a
  // deduction would be saved as hidden.
  d.active = showOption->isChecked();
  // With no type chosen the deduction is a regular one.
  d.typeofDeduction =
      typeBox->ListIndex() >= 0 ? typeBox->Text() : PayrollCodes::deductionTypes()[0];
  d.key = distribution->key();
  d.exemptFederal = federalBox->isChecked();
  d.exemptState = stateBox->isChecked();
  d.exemptFica = ficaBox->isChecked();
  d.exemptFed940 = fed940Box->isChecked();
  d.exemptState940 = state940Box->isChecked();
  d.showBox14 = box14_;
  PayrollCodes::saveDeduction(payrollDb_, d);
  loadedName_.clear();
  // The list is read again so that a newly saved name can be chosen at once.
  LoadDeductionNames();
  ClearDeductionScreen();
  markShown();
  // The next deduction is typed from its name on.
  nameBox->setFocus();
}

// Puts the type back to the first row, so typeBox must already be filled.
void DeductionSetup::ClearDeductionScreen() {
  typeBox->setListIndex(0);
  showType(0);
  clearStored({unitsBox, weightBox, amountBox},
              {federalBox, stateBox, ficaBox, fed940Box, state940Box});
  box14_ = false;
}

void DeductionSetup::cDeductionsReturn_Click() { returnToMenu(); }

}  // namespace qv::payroll
