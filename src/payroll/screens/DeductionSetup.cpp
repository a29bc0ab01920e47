#include "payroll/screens/DeductionSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/PayrollCodes.h"
#include "payroll/PayrollFiles.h"
#include "payroll/screens/DistributionBoxes.h"
#include "payroll/screens/PayrollKeys.h"
#include "payroll/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kZero = QStringLiteral("0.00");

double number(const QString& text) { return qv::basic::Val(text.trimmed().toStdString()); }

}  // namespace

QString DeductionSetup::caption(const QString& company) {
  return QStringLiteral("Deduction Setup for ") + company;
}

DeductionSetup::DeductionSetup() {
  setObjectName(QStringLiteral("DeductionSetup"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Deduction Setup"));

  nameBox = makeControl<ComboBox>(this, QStringLiteral("ComboDefaultDeductions"));
  nameBox->setMovesOnArrows(true);
  typeBox = makeControl<ComboBox>(this, QStringLiteral("ComboTypeofDeduction"));
  typeBox->setComboStyle(ComboBox::Style::DropDownList);
  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label23"));
  explanationLabel->setWordWrap(true);
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                       QStringLiteral("Show or Hide When Setting Up Employees "));
  showOption = makeControl<QRadioButton>(frame, QStringLiteral("OShow"), QStringLiteral("Show"));
  hideOption = makeControl<QRadioButton>(frame, QStringLiteral("OHide"), QStringLiteral("Hide"));
  showOption->setAutoExclusive(false);
  hideOption->setAutoExclusive(false);
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->addWidget(showOption);
  frameLayout->addWidget(hideOption);
  distribution = new DistributionBoxes(this, DistributionBoxes::Style::Deductions,
                                       "ComboDeductionsEntity", "ComboDeductionsAccount",
                                       "ComboDeductionsEnterprise", "ComboDeductionsGroup");
  auto amount = [this](const char* name) {
    auto* box = makeControl<TextBox>(this, QString::fromLatin1(name));
    box->setBlankWhenEmptied(false);
    box->setText(kZero);
    // Left holding no number it shows 0.00; a number shows with two decimals.
    connect(box, &TextBox::lostFocus, box, [box] {
      const std::string text = box->text().trimmed().toStdString();
      const double v = qv::basic::IsNumeric(text) ? qv::basic::Val(text) : 0;
      box->setText(QString::fromStdString(qv::basic::Format(v, "0.00")));
    });
    return box;
  };
  unitsBox = amount("DefaultUnits");
  weightBox = amount("DefaultWeight");
  amountBox = amount("DefaultAmount");
  auto check = [this](const char* name, const char* caption) {
    return makeControl<QCheckBox>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  federalBox = check("CheckEFederal", "Reduces Federal Taxable");
  stateBox = check("CheckEState", "Reduces State Taxable");
  ficaBox = check("CheckEFICA", "Reduces FICA and Medicare Taxable");
  fed940Box = check("Check5", "Exempt from Federal Unemployment");
  state940Box = check("Check6", "Exempt from State Unemployment");
  updateButton = makeControl<QPushButton>(this, QStringLiteral("cDeductionsUpdate"),
                                          QStringLiteral("&Update"));
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cDeductionsReturn"), QStringLiteral("E&xit"));

  auto* grid = new QGridLayout(this);
  int row = 0;
  auto add = [&](const char* label, QWidget* w) {
    grid->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
    grid->addWidget(w, row++, 1);
  };
  add("Type the name of a New Deduction or Choose a Deduction to Edit or Delete --->", nameBox);
  add("Type of Deduction --->", typeBox);
  grid->addWidget(explanationLabel, row++, 1);
  grid->addWidget(frame, row++, 1);
  add("Entity", distribution->entityBox);
  add("Account", distribution->accountBox);
  add("Enterprise", distribution->enterpriseBox);
  add("Group", distribution->groupBox);
  add("Default Units", unitsBox);
  add("Default Weight", weightBox);
  add("Default Amount", amountBox);
  for (QCheckBox* box : {federalBox, stateBox, ficaBox, fed940Box, state940Box})
    grid->addWidget(box, row++, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(updateButton);
  buttons->addWidget(exitButton);
  grid->addLayout(buttons, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);

  // Enter in the name goes to the type, Up in the type back to the name; the other boxes and
  // ticks move on Enter and the arrows.
  nameBox->setMovesOnArrows(false);
  keyRing(nameBox, typeBox, nullptr);
  keyRing(typeBox, nullptr, nameBox);
  for (QWidget* box : std::initializer_list<QWidget*>{showOption, hideOption, federalBox, stateBox,
                                                      ficaBox, fed940Box, state940Box})
    keyRing(box, nullptr, nullptr);
  connect(nameBox, &ComboBox::Click, this, [this] { ComboDefaultDeductions_Click(); });
  connect(typeBox, &ComboBox::Click, this, [this] { showType(typeBox->ListIndex()); });
  connect(showOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) hideOption->setChecked(false);
  });
  connect(hideOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) showOption->setChecked(false);
  });
  connect(distribution, &DistributionBoxes::startedOver, this, [this] {
    for (TextBox* box : {unitsBox, weightBox, amountBox}) box->setText(kZero);
    typeBox->setListIndex(-1);
    explanationLabel->setText(kBlank);
    for (QCheckBox* box : {federalBox, stateBox, ficaBox}) box->setChecked(false);
    box14_ = false;
    showOption->setChecked(true);
  });
  connect(updateButton, &QPushButton::clicked, this, [this] { cDeductionsUpdate_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cDeductionsReturn_Click(); });
}

void DeductionSetup::load() {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company));
  booksDb_ = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault.MDB"));
  payrollDb_ =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  distribution->setBooks(booksDb_);
  for (const QString& type : PayrollCodes::deductionTypes()) typeBox->AddItem(type);
  LoadDeductionNames();
  distribution->fillEntities();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void DeductionSetup::LoadDeductionNames() {
  nameBox->Clear();
  for (const QString& name : PayrollCodes::deductionNames(payrollDb_)) nameBox->AddItem(name);
}

void DeductionSetup::showType(int index) {
  if (index >= 0) explanationLabel->setText(PayrollCodes::deductionExplanations()[index]);
}

void DeductionSetup::ComboDefaultDeductions_Click() {
  const auto d = PayrollCodes::loadDeduction(payrollDb_, nameBox->Text());
  if (!d) {
    loadedName_.clear();
    distribution->entityBox->setText(QString());
    distribution->entityChosen();
    showOption->setChecked(true);
    return;
  }
  loadedName_ = d->name;
  showOption->setChecked(false);
  hideOption->setChecked(false);
  (d->active ? showOption : hideOption)->setChecked(true);
  distribution->showKey(d->key);
  unitsBox->setText(QString::fromStdString(qv::basic::CStr(d->units)));
  weightBox->setText(QString::fromStdString(qv::basic::CStr(d->weight)));
  amountBox->setText(QString::fromStdString(qv::basic::CStr(d->amount)));
  box14_ = d->showBox14;
  federalBox->setChecked(d->exemptFederal);
  stateBox->setChecked(d->exemptState);
  ficaBox->setChecked(d->exemptFica);
  fed940Box->setChecked(d->exemptFed940);
  state940Box->setChecked(d->exemptState940);
  typeBox->setListIndex(PayrollCodes::deductionTypes().indexOf(d->typeofDeduction));
  showType(typeBox->ListIndex());
}

void DeductionSetup::cDeductionsUpdate_Click() {
  if (!DistributionBoxes::required(
          nameBox,
          QStringLiteral("You must have a name for your deduction before you can update.")) ||
      !DistributionBoxes::required(
          distribution->entityBox,
          QStringLiteral("You must have an Entity before you can update.")) ||
      !DistributionBoxes::required(
          distribution->accountBox,
          QStringLiteral("You must have an Account before you can update.")))
    return;
  if (!distribution->keyAccepted(booksDb_)) return;
  if (nameBox->Text().size() > PayrollCodes::NameLength)
    nameBox->setText(nameBox->Text().left(PayrollCodes::NameLength));
  const auto stored = PayrollCodes::loadDeduction(payrollDb_, nameBox->Text());
  if (stored &&
      !DistributionBoxes::replaceAllowed(QStringLiteral("deduction"), stored->name, loadedName_))
    return;
  if (!showOption->isChecked() && !hideOption->isChecked()) showOption->setChecked(true);
  Deduction d;
  d.name = nameBox->Text();
  d.active = showOption->isChecked();
  // With no type chosen the deduction is a regular one.
  d.typeofDeduction =
      typeBox->ListIndex() >= 0 ? typeBox->Text() : PayrollCodes::deductionTypes()[0];
  d.key = distribution->key();
  d.units = number(unitsBox->text());
  d.weight = number(weightBox->text());
  d.amount = number(amountBox->text());
  d.exemptFederal = federalBox->isChecked();
  d.exemptState = stateBox->isChecked();
  d.exemptFica = ficaBox->isChecked();
  d.exemptFed940 = fed940Box->isChecked();
  d.exemptState940 = state940Box->isChecked();
  d.showBox14 = box14_;
  PayrollCodes::saveDeduction(payrollDb_, d);
  loadedName_.clear();
  LoadDeductionNames();
  ClearDeductionScreen();
}

void DeductionSetup::ClearDeductionScreen() {
  showOption->setChecked(false);
  hideOption->setChecked(false);
  typeBox->setListIndex(0);
  showType(0);
  distribution->clear();
  for (TextBox* box : {unitsBox, weightBox, amountBox}) box->setText(kZero);
  for (QCheckBox* box : {federalBox, stateBox, ficaBox, fed940Box, state940Box})
    box->setChecked(false);
  box14_ = false;
}

void DeductionSetup::cDeductionsReturn_Click() {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

void DeductionSetup::exitByWindowBox() { cDeductionsReturn_Click(); }

}  // namespace qv::payroll
