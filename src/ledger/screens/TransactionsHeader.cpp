#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "ledger/BalanceCheck.h"
#include "ledger/LedgerText.h"
#include "ledger/VendorFile.h"
#include "ledger/VendorTemplate.h"

#include "ledger/screens/Transactions.h"
#include "platform/basic/ListOrder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/NumericFieldFormat.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

namespace {

// Text boxes of the header: an emptied box keeps one blank, at most 30 characters, and no
// apostrophe or leading blank reaches the books.
void cleanTextBox(qv::forms::TextBox* box) {
  QString text = box->text();
  if (text.isEmpty()) text = QStringLiteral(" ");
  if (text.size() > 30) text = text.left(30);
  box->setText(qv::shell::CleanEntryText(text));
}

}  // namespace

void Transactions::buildHeaderFields() {
  // A text that is no date is told once and the box takes back the date it held.
  qv::forms::SixDigitDateEntry::attach(dateBox);

  qv::forms::NumericFieldSettings amount;
  // Read by the typed-amount rule: "12,345.67" is twelve thousand, not 12. A text that is no
  // amount ("abc", "12abc") or too large to be kept to the cent is told once when the box is
  // left, and the box takes back what it held.
  amount.refusal = [](const QString& text) {
    return qv::shell::ReadTypedAmount(text, QStringLiteral("Amount")).refusal;
  };
  amount.round = [](const QString& text) { return *qv::shell::ReadTypedAmount(text).figure; };
  amount.format = QStringLiteral("#0.00 ");
  // Template lines follow the amount until the user first works on the grid.
  amount.then = [this] {
    ShowToBalance();
    if (PercentLinesFollowAmount) ApplyPercentLines();
  };
  qv::forms::NumericFieldFormat::attach(amountBox, amount);

  for (qv::forms::TextBox* box :
       {referenceBox, nameBox, address1Box, address2Box, cityStateZipBox, memoBox}) {
    box->setSelectAllOnFocus(true);
    connect(box, &qv::forms::TextBox::lostFocus, this, [box] {
      if (box->isEnabled()) cleanTextBox(box);
    });
  }
  // The check number is proposed each time the reference is entered during a Purchases Add,
  // and on Charge It when a check is printed and the reference is still blank.
  connect(referenceBox, &qv::forms::TextBox::gotFocus, this, [this] {
    if (!qv::shell::state().TransactionAddMode) return;
    if (currentTab() == Tab::Purchases) {
      ProposedCheckNumber = CheckNumberProposal{LastCheckNumber + 1};
    } else if (currentTab() == Tab::ChargeIt && printChecksCheck->isChecked() &&
               referenceBox->text().trimmed().isEmpty() && books_) {
      ProposedCheckNumber = CheckNumberProposal{checkNumberProposal()};
    } else {
      return;
    }
    referenceBox->setText(QString::number(ProposedCheckNumber->Number));
    referenceBox->selectAll();
  });
  connect(noteBox, &qv::forms::TextBox::lostFocus, this, [this] {
    if (okButton->isVisible()) cOk_Click();
  });

  // The picker hands its text to the hidden key box, whose every change applies the vendor.
  connect(vendorCombo, &QComboBox::editTextChanged, this,
          [this](const QString& text) { vendorKeyBox->setText(text); });
  connect(vendorCombo, &QComboBox::activated, this, [this](int index) {
    vendorKeyBox->setText(vendorCombo->itemText(index));
    showVendorFromItsStart();
  });
  connect(vendorKeyBox, &QLineEdit::textChanged, this, [this] { ApplyVendorChoice(); });
  // The vendor picker walks the header with its arrow keys instead of its list: Down and Enter
  // go to the next field, Up to the previous one.
  qv::forms::watchEvents(vendorCombo, [this](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) return false;
    switch (key->key()) {
      case Qt::Key_Down:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        qv::forms::sendTab(vendorCombo);
        return true;
      case Qt::Key_Up:
        qv::forms::sendTab(vendorCombo, true);
        return true;
      default:
        return false;
    }
  });
}

std::function<void()>& Transactions::newVendorOpener() {
  static std::function<void()> opener;
  return opener;
}

std::function<void(const QStringList&)>& Transactions::vendorKeysLoaded() {
  static std::function<void(const QStringList&)> loaded;
  return loaded;
}

namespace {

const QString kNoVendor = QStringLiteral(" ");
const QString kAddNewVendor = QStringLiteral(" ADD NEW VENDOR");

bool blankCell(const QString& text) { return text.isEmpty() || text == QLatin1String(" "); }

}  // namespace

void Transactions::ApplyPercentLines() {
  DistributionLines lines = gridLines();
  const QString toBalance = qv::ledger::ApplyPercentLines(lines, amountBox->text());
  const int row = distributionGrid->Row(), col = distributionGrid->Col();
  setGridLines(lines);
  distributionGrid->setColAlignment(6, qv::forms::FlexGrid::Alignment::Right);
  if (row > 0 && row < distributionGrid->Rows()) distributionGrid->setCell(row, col);
  toBalanceBox->setText(toBalance);
}

void Transactions::ReloadVendorPicker(const QStringList& keys) {
  vendorsInFileOrder_ = true;
  QStringList entries = keys;
  entries << kNoVendor << kAddNewVendor;
  // The list is in the order names are read in (the two blank-led entries first), and as wide
  // as its longest name.
  qv::basic::sortForLists(entries);
  // Refilling the list must not count as a choice: the shown text stays.
  const QSignalBlocker block(vendorCombo);
  const QString shown = vendorCombo->currentText();
  vendorCombo->clear();
  vendorCombo->addItems(entries);
  vendorCombo->setEditText(shown);
  // An editable box measures its longest item only in its size hint, not in its minimum.
  vendorCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  vendorCombo->setMinimumWidth(0);
  vendorCombo->setMinimumWidth(vendorCombo->sizeHint().width());
  showVendorFromItsStart();
}

void Transactions::showVendorFromItsStart() {
  // A chosen name is shown from its first letter, not scrolled to its end.
  if (QLineEdit* line = vendorCombo->lineEdit()) line->setCursorPosition(0);
}

void Transactions::LoadVendorPickers() {
  const QStringList keys = loadVendorPickerKeys(*books_);
  ReloadVendorPicker(keys);
  // The load looks vendors up by name; only a later change of the file switches the order.
  vendorsInFileOrder_ = false;
  if (vendorKeysLoaded()) vendorKeysLoaded()(keys);
}

void Transactions::ApplyVendorChoice() {
  if (!books_) return;
  const auto& st = qv::shell::state();
  const bool adding = st.TransactionAddMode && !st.TransactionEditMode;
  const VendorChoice choice =
      chooseVendor(*books_, vendorKeyBox->text(), st.TransactionAddMode, st.TransactionEditMode,
                   amountBox->text(), currentTab() == Tab::Barter, gridLines(),
                   vendorsInFileOrder_ ? VendorOrder::File : VendorOrder::ByName);
  if (choice.addNewVendor) {
    hideForm();
    if (newVendorOpener()) newVendorOpener()();
    return;
  }
  // A text that begins no vendor key leaves the header as it is.
  if (!choice.applied) return;
  // Lines typed on this Add are not replaced by a vendor's template without a question; No
  // keeps them and the amount, the vendor filling the payee only (asked once for these lines,
  // not again at each letter typed into the vendor box).
  bool keepLines = false;
  if (adding && linesTypedOverTemplate()) {
    const DistributionLines shown = gridLines();
    keepLines = sameLines(shown, keptLines_) || !qv::forms::UnsavedWork::mayReplace(true);
    if (keepLines) keptLines_ = shown;
  }
  const bool takeTemplate = adding && !keepLines;
  if (takeTemplate) amountBox->setText(choice.amount);
  nameBox->setText(choice.header.Name);
  address1Box->setText(choice.header.Address1);
  address2Box->setText(choice.header.Address2);
  cityStateZipBox->setText(choice.header.CSZ);
  memoBox->setText(choice.header.Memo);
  if (takeTemplate) {
    setGridLines(choice.lines);
    distributionGrid->setColAlignment(6, qv::forms::FlexGrid::Alignment::Right);
    distributionGrid->setCell(1, 1);
    takenLines_.clear();
    for (const DistributionLine& line : choice.lines)
      if (!blankCell(line.Entity) || !blankCell(line.Account)) takenLines_.push_back(line);
    LinesVendor = takenLines_.empty() ? QString() : choice.vendor.vIndex;
    toBalanceBox->setText(choice.toBalance);
  } else {
    ShowToBalance();
  }
}

bool Transactions::sameLines(const DistributionLines& a, const DistributionLines& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 11; ++c)
      if (a[i].cell(c) != b[i].cell(c)) return false;
  return true;
}

// Lines are told by their keys: the template's amounts follow the header amount by themselves.
bool Transactions::linesTypedOverTemplate() const {
  DistributionLines typed;
  for (const DistributionLine& line : gridLines())
    if (!blankCell(line.Entity) || !blankCell(line.Account)) typed.push_back(line);
  if (typed.empty()) return false;
  if (typed.size() != takenLines_.size()) return true;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (typed[i].Entity != takenLines_[i].Entity || typed[i].Account != takenLines_[i].Account ||
        typed[i].Enterprise != takenLines_[i].Enterprise || typed[i].Group != takenLines_[i].Group)
      return true;
  return false;
}

void Transactions::ApplySavedVendor(const QString& name) {
  vendorCombo->setEditText(QString());
  vendorKeyBox->clear();
  vendorKeyBox->setText(name);
}

void Transactions::DropDeletedVendorLines(const QString& key) {
  if (!qv::shell::state().TransactionAddMode || LinesVendor.isEmpty() ||
      LinesVendor.compare(key, Qt::CaseInsensitive) != 0)
    return;
  // Each template line leaves once; lines the user added stay.
  DistributionLines taken = takenLines_;
  DistributionLines kept;
  for (const DistributionLine& line : gridLines()) {
    if (blankCell(line.Entity) && blankCell(line.Account)) continue;
    const auto same = std::find_if(taken.begin(), taken.end(), [&](const DistributionLine& t) {
      return t.Entity == line.Entity && t.Account == line.Account &&
             t.Enterprise == line.Enterprise && t.Group == line.Group;
    });
    if (same != taken.end()) {
      taken.erase(same);
      continue;
    }
    kept.push_back(line);
  }
  LinesVendor.clear();
  takenLines_.clear();
  if (kept.empty()) {
    emptyGrid(2);
  } else {
    kept.push_back({});
    setGridLines(kept);
    distributionGrid->setCell(1, 1);
  }
  ShowToBalance();
}

}  // namespace qv::ledger
