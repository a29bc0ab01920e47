#include "payroll/screens/LaborCodeSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/PayrollCodes.h"
#include "payroll/PayrollFiles.h"
#include "payroll/screens/DistributionBoxes.h"
#include "payroll/screens/PayrollKeys.h"
#include "payroll/screens/QvPayrollMenu.h"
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
QString plainNumber(double v) { return QString::fromStdString(qv::basic::CStr(v)); }

}  // namespace

QString LaborCodeSetup::caption(const QString& company) {
  return QStringLiteral("Labor Code Setup for ") + company;
}

LaborCodeSetup::LaborCodeSetup() {
  setObjectName(QStringLiteral("LaborCodeSetup"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Labor Code Setup"));

  codeBox = makeControl<ComboBox>(this, QStringLiteral("ComboLaborCode"));
  codeBox->setMovesOnArrows(true);
  categoryBox = makeControl<ComboBox>(this, QStringLiteral("ComboTypeofPay"));
  categoryBox->setMovesOnArrows(true);
  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label3"));
  explanationLabel->setWordWrap(true);
  payMethodBox = makeControl<ComboBox>(this, QStringLiteral("ComboPmtType"));
  showOption = makeControl<QRadioButton>(this, QStringLiteral("OPShow"), QStringLiteral("Show"));
  hideOption = makeControl<QRadioButton>(this, QStringLiteral("OPHide"), QStringLiteral("Hide"));
  auto* options = new QButtonGroup(this);
  options->setExclusive(false);  // both may be off, as on a cleared screen
  distribution = new DistributionBoxes(this, DistributionBoxes::Style::LaborCodes, "ComboPayEntity",
                                       "ComboPayAccount", "ComboPayEnterprise", "ComboPayGroup");
  auto amount = [this](const char* name) {
    auto* box = makeControl<TextBox>(this, QString::fromLatin1(name));
    box->setBlankWhenEmptied(false);
    box->setText(kZero);
    return box;
  };
  rateBox = amount("DefaulPAmount");
  hoursBox = amount("DefaulPUnits");
  unitsBox = amount("DefaulPWeight");
  auto check = [this](const char* name, const char* caption) {
    return makeControl<QCheckBox>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  excludeFederalBox = check("CheckExcludeFederal", "Exclude from Federal Taxable");
  excludeStateBox = check("CheckExcludeState", "Exclude from State Taxable");
  excludeFicaBox = check("CheckExcludeFICA", "Exclude from FICA and Medicare Taxable");
  exemptFed940Box = check("Check5", "Exempt from Federal Unemployment");
  exemptState940Box = check("Check6", "Exempt from State Unemployment");
  box14Box = check("CheckP14", "Show in Box 14 on W-2");
  box14Box->hide();
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborUpdate"), QStringLiteral("&Update"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborDelete"), QStringLiteral("&Delete"));
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cLaborReturn"), QStringLiteral("E&xit"));

  auto* grid = new QGridLayout(this);
  int row = 0;
  auto add = [&](const char* label, QWidget* w) {
    grid->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
    grid->addWidget(w, row++, 1);
  };
  add("Labor Code", codeBox);
  add("W-2 Category", categoryBox);
  grid->addWidget(explanationLabel, row++, 1);
  add("Pay Calculated By", payMethodBox);
  auto* showHide = new QHBoxLayout;
  showHide->addWidget(showOption);
  showHide->addWidget(hideOption);
  grid->addLayout(showHide, row++, 1);
  add("Entity", distribution->entityBox);
  add("Account", distribution->accountBox);
  add("Enterprise", distribution->enterpriseBox);
  add("Group", distribution->groupBox);
  add("Default Rate", rateBox);
  add("Default Hours", hoursBox);
  add("Default Units", unitsBox);
  for (QCheckBox* box : {excludeFederalBox, excludeStateBox, excludeFicaBox, exemptFed940Box,
                         exemptState940Box, box14Box})
    grid->addWidget(box, row++, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {updateButton, deleteButton, exitButton}) buttons->addWidget(b);
  grid->addLayout(buttons, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);

  // Keys: the boxes and ticks move on Enter and the arrows; the last tick wraps to the code.
  for (QWidget* box : std::initializer_list<QWidget*>{
           rateBox, hoursBox, unitsBox, excludeFederalBox, excludeStateBox, showOption, hideOption})
    keyRing(box, nullptr, nullptr);
  keyRing(
      excludeFicaBox,
      [this]() -> QWidget* {
        return categoryBox->Text() == QLatin1String("Regular Labor Code")
                   ? static_cast<QWidget*>(box14Box)
                   : codeBox;
      },
      nullptr);
  keyRing(box14Box, codeBox, nullptr);
  connect(codeBox, &ComboBox::Click, this, [this] { ComboLaborCode_Click(); });
  connect(codeBox, &ComboBox::lostFocus, this, [this] { ComboLaborCode_LostFocus(); });
  connect(categoryBox, &ComboBox::Click, this, [this] { ComboTypeofPay_Click(); });
  connect(showOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) hideOption->setChecked(false);
  });
  connect(hideOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) showOption->setChecked(false);
  });
  connect(updateButton, &QPushButton::clicked, this, [this] { cLaborUpdate_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { cLaborDelete_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cLaborReturn_Click(); });
}

void LaborCodeSetup::load() {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company));
  booksDb_ = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault.MDB"));
  payrollDb_ =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  distribution->setBooks(booksDb_);
  distribution->fillEntities();
  for (const QString& category : PayrollCodes::laborCategories()) categoryBox->AddItem(category);
  PayrollCodes::UpgradeLaborCodes(payrollDb_);
  FillLaborCodeList();
  for (const QString& method : PayrollCodes::payMethods()) payMethodBox->AddItem(method);
  payMethodBox->setListIndex(0);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void LaborCodeSetup::FillLaborCodeList() {
  codeBox->Clear();
  for (const QString& code : PayrollCodes::laborCodeNames(payrollDb_)) codeBox->AddItem(code);
}

void LaborCodeSetup::ComboLaborCode_Click() {
  const auto code = PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text());
  newCode_ = false;
  if (!code) {
    newCode_ = true;
    loadedCode_.clear();
    distribution->entityBox->setText(QString());
    distribution->entityChosen();
    showOption->setChecked(true);
    return;
  }
  loadedCode_ = code->code;
  showOption->setChecked(false);
  hideOption->setChecked(false);
  (code->active ? showOption : hideOption)->setChecked(true);
  distribution->showKey(code->key);
  hoursBox->setText(plainNumber(code->units));
  unitsBox->setText(plainNumber(code->weight));
  rateBox->setText(plainNumber(code->amount));
  box14Box->setChecked(code->showBox14);
  excludeFederalBox->setChecked(code->excludeFederal);
  excludeStateBox->setChecked(code->excludeState);
  excludeFicaBox->setChecked(code->excludeFica);
  exemptFed940Box->setChecked(code->exemptFed940);
  exemptState940Box->setChecked(code->exemptState940);
  payMethodBox->setText(code->pmtType);
  categoryBox->setText(code->typeofPay);
  ComboTypeofPay_Click();
}

void LaborCodeSetup::ComboLaborCode_LostFocus() {
  if (newCode_ || PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text())) return;
  newCode_ = true;
  loadedCode_.clear();
  categoryBox->setListIndex(-1);
  categoryBox->setText(QString());
  if (distribution->entityBox->ListCount() > 0) distribution->entityBox->setListIndex(0);
}

void LaborCodeSetup::ComboTypeofPay_Click() {
  const int i = PayrollCodes::laborCategories().indexOf(categoryBox->Text());
  explanationLabel->setText(i >= 0 ? PayrollCodes::laborExplanations()[i] : QString());
  box14Box->setVisible(categoryBox->Text() == QLatin1String("Regular Labor Code"));
}

void LaborCodeSetup::cLaborUpdate_Click() {
  if (!DistributionBoxes::required(
          codeBox, QStringLiteral("You must have a labor code before you can update.")) ||
      !DistributionBoxes::required(
          distribution->entityBox,
          QStringLiteral("You must have an Entity before you can update.")) ||
      !DistributionBoxes::required(
          distribution->accountBox,
          QStringLiteral("You must have an Account before you can update.")) ||
      !DistributionBoxes::required(
          payMethodBox,
          QStringLiteral("You must have a PayCalculated By selected before you can update.")))
    return;
  if (!distribution->keyAccepted(booksDb_)) return;
  if (codeBox->Text().size() > PayrollCodes::NameLength)
    codeBox->setText(codeBox->Text().left(PayrollCodes::NameLength));
  const auto stored = PayrollCodes::loadLaborCode(payrollDb_, codeBox->Text());
  if (stored &&
      !DistributionBoxes::replaceAllowed(QStringLiteral("labor code"), stored->code, loadedCode_))
    return;
  if (!showOption->isChecked() && !hideOption->isChecked()) showOption->setChecked(true);
  LaborCode c;
  c.code = codeBox->Text();
  c.active = showOption->isChecked();
  c.typeofPay = categoryBox->Text();
  c.pmtType = payMethodBox->Text();
  c.key = distribution->key();
  c.amount = number(rateBox->text());
  c.units = number(hoursBox->text());
  c.weight = number(unitsBox->text());
  c.excludeFederal = excludeFederalBox->isChecked();
  c.excludeState = excludeStateBox->isChecked();
  c.excludeFica = excludeFicaBox->isChecked();
  c.exemptFed940 = exemptFed940Box->isChecked();
  c.exemptState940 = exemptState940Box->isChecked();
  c.showBox14 = box14Box->isChecked();
  PayrollCodes::saveLaborCode(payrollDb_, booksDb_, c);
  newCode_ = false;
  loadedCode_.clear();
  FillLaborCodeList();
  ClearLaborCodeScreen();
}

void LaborCodeSetup::cLaborDelete_Click() {
  const QString code = codeBox->Text();
  if (const auto inUse = PayrollCodes::laborCodeInUse(payrollDb_, code)) {
    qv::forms::msgBox(*inUse);
    hideOption->setChecked(true);
    loadedCode_ = code;  // hiding rewrites this code itself
    cLaborUpdate_Click();
    return;
  }
  PayrollCodes::deleteLaborCode(payrollDb_, code);
  loadedCode_.clear();
  FillLaborCodeList();
}

void LaborCodeSetup::ClearLaborCodeScreen() {
  showOption->setChecked(false);
  hideOption->setChecked(false);
  for (ComboBox* box : {categoryBox, payMethodBox}) {
    box->setListIndex(-1);
    box->setText(kBlank);
  }
  distribution->clear();
  for (TextBox* box : {rateBox, hoursBox, unitsBox}) box->setText(kZero);
  for (QCheckBox* box : {excludeFederalBox, excludeStateBox, excludeFicaBox, exemptFed940Box,
                         exemptState940Box, box14Box})
    box->setChecked(false);
}

void LaborCodeSetup::cLaborReturn_Click() {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

void LaborCodeSetup::exitByWindowBox() { cLaborReturn_Click(); }

}  // namespace qv::payroll
