/*
 * Supplies the common parts of a payroll code setup form: layout rows, the Show and Hide options,
 * the account boxes, checks before saving and the guard for unsaved edits. The distribution boxes
 * must exist before openCompany, addAccountRows or the methods that show or clear a code are
 * called. openCompany sets the database paths that later checks use. After a code is displayed,
 * markShown records it, and mayShowAnother is asked before another takes its place.
 */
#include "payroll/setup/screens/CodeSetupScreen.h"

#include <QChar>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/setup/PayrollCodes.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/DistributionBoxes.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Strings.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kZero = QStringLiteral("0.00");

}  // namespace

// The lambda reads the fields when it is called, so controls created after this constructor are
// included.
CodeSetupScreen::CodeSetupScreen(const QString& objectName, const QString& title)
    : work_([this] { return shownWork(); }) {
  setObjectName(objectName);
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(title);
}

QStringList CodeSetupScreen::shownWork() const {
  QStringList texts;
  for (const QWidget* w : findChildren<QWidget*>()) {
    // The name box selects which code to show, so a change in it alone must not count as unsaved
    // work. Its inner widgets are left out too.
    if (nameBox_ && (w == nameBox_ || nameBox_->isAncestorOf(w))) continue;
    // A combo box's own text field is read with the combo box.
    if (qobject_cast<const QComboBox*>(w->parentWidget())) continue;
    texts << qv::forms::UnsavedWork::textsOf({w});
  }
  return texts;
}

bool CodeSetupScreen::mayShowAnother() {
  if (work_.mayReplace()) return true;
  // When the user keeps the current work, the name box goes back to the code still on display;
  // otherwise it would name one code above another's fields.
  if (nameBox_) nameBox_->setText(shownName_);
  return false;
}

// Call this once all fields are filled, so that filling them is not taken for an edit.
void CodeSetupScreen::markShown() {
  if (nameBox_) shownName_ = nameBox_->Text();
  work_.markShown();
}

void CodeSetupScreen::makeShowHide(QWidget* parent, const char* showName, const char* hideName) {
  showOption =
      makeControl<QRadioButton>(parent, QString::fromLatin1(showName), QStringLiteral("Show"));
  hideOption =
      makeControl<QRadioButton>(parent, QString::fromLatin1(hideName), QStringLiteral("Hide"));
  // With Qt's own exclusivity a checked radio button could not simply be switched off, yet
  // showStored and clearStored need both off. The handlers below keep the two apart instead; they
  // act only on switching on, so they do not set each other off in turn.
  for (QRadioButton* option : {showOption, hideOption}) option->setAutoExclusive(false);
  connect(showOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) hideOption->setChecked(false);
  });
  connect(hideOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) showOption->setChecked(false);
  });
}

TextBox* CodeSetupScreen::makeDefaultBox(const char* name) {
  auto* box = makeControl<TextBox>(this, QString::fromLatin1(name));
  box->setBlankWhenEmptied(false);
  box->setText(kZero);
  return box;
}

QCheckBox* CodeSetupScreen::makeCheck(const char* name, const char* caption) {
  return makeControl<QCheckBox>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
}

QGridLayout* CodeSetupScreen::grid() {
  if (!grid_) grid_ = new QGridLayout(this);
  return grid_;
}

void CodeSetupScreen::addRow(const char* label, QWidget* field) {
  grid()->addWidget(new QLabel(QString::fromLatin1(label)), row_, 0);
  // The row number advances only after the label and field are both placed; each later row goes
  // below, so the order of calls is the order on screen.
  grid()->addWidget(field, row_++, 1);
}

void CodeSetupScreen::addRow(QWidget* field) { grid()->addWidget(field, row_++, 1); }

void CodeSetupScreen::addRow(QLayout* fields) { grid()->addLayout(fields, row_++, 1); }

void CodeSetupScreen::addAccountRows() {
  addRow("Entity", distribution->entityBox);
  addRow("Account", distribution->accountBox);
  addRow("Enterprise", distribution->enterpriseBox);
  addRow("Group", distribution->groupBox);
}

void CodeSetupScreen::addButtons(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* button : buttons) row->addWidget(button);
  grid()->addLayout(row, row_++, 0, 1, 2);
  // The empty row below the buttons takes the spare height and keeps the others together at the
  // top. Add the buttons last, as a further row would land in the stretching one.
  grid()->setRowStretch(row_, 1);
}

void CodeSetupScreen::openCompany(const QString& captionLead) {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, captionLead + company);
  booksDb_ = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault.MDB"));
  payrollDb_ =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  distribution->setBooks(booksDb_);
}

void CodeSetupScreen::startNew() {
  // With no loaded name, replaceChecked treats any stored code of the same name as one the user
  // did not open.
  loadedName_.clear();
  distribution->entityBox->setText(QString());
  // Called directly so that the boxes depending on the entity follow the emptied value.
  distribution->entityChosen();
  showOption->setChecked(true);
}

void CodeSetupScreen::showStored(
    bool active, const PayrollDistribution::Key& key,
    std::initializer_list<std::pair<qv::forms::TextBox*, qv::basic::FourPlaces>> defaults) {
  // Both options are cleared first, so the result does not depend on which was on before.
  showOption->setChecked(false);
  hideOption->setChecked(false);
  (active ? showOption : hideOption)->setChecked(true);
  distribution->showKey(key);
  for (const auto& [box, value] : defaults)
    box->setText(QString::fromStdString(qv::basic::CStr(value.toDouble())));
}

// Leaves neither Show nor Hide chosen; replaceChecked falls back to Show if it stays that way.
void CodeSetupScreen::clearStored(std::initializer_list<qv::forms::TextBox*> defaults,
                                  std::initializer_list<QCheckBox*> ticks) {
  showOption->setChecked(false);
  hideOption->setChecked(false);
  distribution->clear();
  for (TextBox* box : defaults) box->setText(kZero);
  for (QCheckBox* box : ticks) box->setChecked(false);
}

bool CodeSetupScreen::accountGiven() const {
  // The account is tested only once the entity passes, so the user is told of one gap at a time.
  return DistributionBoxes::required(
             distribution->entityBox,
             QStringLiteral("You must have an Entity before you can update.")) &&
         DistributionBoxes::required(
             distribution->accountBox,
             QStringLiteral("You must have an Account before you can update."));
}

// Each entry supplies a rate or an amount target; a null rate means the amount is used. Figures
// are written as they are read, so if the third box is refused the first two targets are already
// changed, and the caller must not save on false.
bool CodeSetupScreen::readDefaults(std::initializer_list<DefaultBox> boxes) {
  for (const DefaultBox& d : boxes) {
    const QString label = QString::fromLatin1(d.label);
    QString refusal;
    if (d.rate) {
      const qv::shell::RateReading reading = qv::shell::ReadTypedRate(d.box->text(), label);
      if (reading) *d.rate = *reading.figure;
      refusal = reading.refusal;
    } else {
      const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(d.box->text(), label);
      if (reading) *d.amount = *reading.figure;
      refusal = reading.refusal;
    }
    if (!refusal.isEmpty()) {
      qv::forms::msgBox(refusal + QChar(u'\r') + QStringLiteral("Nothing was saved."));
      d.box->setFocus();
      return false;
    }
  }
  return true;
}

bool CodeSetupScreen::keyAndNameReady(qv::forms::ComboBox* nameBox) {
  if (!distribution->keyAccepted(booksDb_)) return false;
  // The box itself is shortened, so run this before taking the name for a lookup or a save.
  if (nameBox->Text().size() > PayrollCodes::NameLength)
    nameBox->setText(nameBox->Text().left(PayrollCodes::NameLength));
  return true;
}

// An empty storedName means no code of that name exists and nothing needs asking. The Show default
// comes after the question, so a refusal leaves the options untouched.
bool CodeSetupScreen::replaceChecked(const QString& kind, const QString& storedName) {
  if (!storedName.isEmpty() && !DistributionBoxes::replaceAllowed(kind, storedName, loadedName_))
    return false;
  if (!showOption->isChecked() && !hideOption->isChecked()) showOption->setChecked(true);
  return true;
}

void CodeSetupScreen::returnToMenu() {
  // The menu is shown before this form unloads, so a window stays open throughout.
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

void CodeSetupScreen::exitByWindowBox() { returnToMenu(); }

}  // namespace qv::payroll
