#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <optional>

#include "ledger/CheckNumbers.h"
#include "ledger/DistributionLineWriter.h"
#include "ledger/EditLocks.h"
#include "ledger/LedgerBalance.h"
#include "ledger/TransactionDelete.h"
#include "ledger/screens/Module2.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"

namespace qv::ledger {

using qv::shell::state;

namespace {

void setCaptionWeight(QPushButton* button, bool bold) {
  QFont font = button->font();
  font.setBold(bold);
  font.setPointSize(bold ? 12 : 8);
  button->setFont(font);
}

// The date box as a date: the browse list shows "mm, dd, yyyy", Add "m/d/yyyy".
std::optional<qv::basic::Date> readDateBox(const QString& text) {
  QString t = text.trimmed();
  t.replace(QStringLiteral(", "), QStringLiteral("/"));
  t.replace(QLatin1Char(','), QLatin1Char('/'));
  return qv::basic::parseDate(t.toStdString());
}

QString dateBoxText(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "m/d/yyyy"));
}

qv::ledger::PromptFn screenPrompt() {
  return [](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
            const QString& title, qv::forms::DefaultButton defaultButton) {
    return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
  };
}

}  // namespace

void Transactions::setButtonsIdle(bool idle) {
  RAdd->setEnabled(idle);
  REdit->setEnabled(idle);
  RUpdate->setEnabled(!idle);
  RCancel->setEnabled(!idle);
  RDelete->setEnabled(idle);
  RSearch->setEnabled(idle);
  RNotes->setEnabled(true);
  cExit->setEnabled(idle);
  DBGrid1->setVisible(idle);
}

void Transactions::setTabsUsable(bool usable) {
  // The strip as a whole is locked: disabling the current tab would make the strip move to
  // another one, changing the type of the open transaction.
  SSTab1->tabBar()->setEnabled(usable);
}

void Transactions::RAdd_Click() {
  auto& st = state();
  if (st.TransactionAddMode) return;
  const Tab tab = currentTab();
  if (!isPostingTab(tab) || !books_) return;
  if (tab == Tab::Purchases)
    LastCheckNumber = FindLastCheckNumber(*books_, ComboGroup->currentText());
  setCaptionWeight(RAdd, true);
  PercentLinesFollowAmount = true;
  UnlockEntryControls(*this);
  st.TransactionAddMode = true;
  emptyGrid(2);
  clearHeader();
  ++st.LastTransactionNumber;
  setTabsUsable(false);
  setButtonsIdle(false);
  RComboVendor->setEditText(QStringLiteral(" "));
  TransNumber->setText(QString::number(st.LastTransactionNumber));
  Text1->setText(dateBoxText(LastEntryDate));
  const QString type = newTransactionType(tab, st.CapitalMode, st.PayrollMode);
  switch (tab) {
    case Tab::Receipts:
      ComboEntity->setEditText(QStringLiteral("Cash"));
      ComboAccount->setEditText(QStringLiteral("Cash"));
      ComboEnterprise->setEditText(QStringLiteral(" "));
      ComboGroup->setEditText(QStringLiteral("Undistributed Cash"));
      break;
    case Tab::Purchases:
      ComboEntity->setEditText(QStringLiteral("Cash"));
      ComboAccount->setEditText(QStringLiteral("Cash"));
      ComboEnterprise->setEditText(QStringLiteral(" "));
      ComboGroup->setEditText(LastCashGroup);
      ComboGroup->setEnabled(true);
      Text7->setText(QString::number(LastCheckNumber + 1));
      break;
    case Tab::CreditOnAccount:
    case Tab::ChargeIt:
      ComboEntity->setEditText(QStringLiteral("Liabilities"));
      ComboAccount->setEditText(LastLiabilityAccount);
      fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
      ComboGroup->setEditText(LastLiabilityGroup);
      ComboEnterprise->setEditText(QStringLiteral(" "));
      ComboAccount->setEnabled(true);
      ComboEnterprise->setEnabled(true);
      ComboGroup->setEnabled(true);
      break;
    case Tab::InventoryAdjustments:
    case Tab::Barter:
      ComboEntity->setEditText(QStringLiteral("Cash"));
      ComboAccount->setEditText(QStringLiteral("Cash"));
      ComboEnterprise->setEditText(QString());
      ComboGroup->setEditText(QString());
      break;
    default:
      ComboEntity->setEditText(QString());
      ComboAccount->setEditText(QString());
      ComboEnterprise->setEditText(QString());
      ComboGroup->setEditText(QString());
      break;
  }
  TType->setText(type);
  Check1->setChecked(tab == Tab::InventoryAdjustments || tab == Tab::Depreciation ||
                     tab == Tab::Barter);
  st.TabRefreshSuspended = true;
  for (auto* b : {TextpName, TextpAddress1, TextpAddress2, TextpCSZ})
    b->setText(QStringLiteral(" "));
  TextpAmount->setText(QStringLiteral("0.00"));
  RRunningBalance->setText(QStringLiteral("0.00"));
  Edit = {};
  showGroupBalance();
  for (int c = 0; c <= 6; ++c) Grid1->setTextMatrix(1, c, QStringLiteral(" "));
  if (!st.CapitalMode && !st.PayrollMode) Text1->setFocus();
}

void Transactions::REdit_Click() {
  auto& st = state();
  const Tab tab = currentTab();
  if (tab == Tab::Purchases) CheckPrint->setChecked(false);
  if (st.TransactionEditMode || st.TransactionAddMode) return;
  if (!isPostingTab(tab) || !books_) return;
  long number = TransNumber->text().trimmed().toLong();
  if (st.CapitalMode) {
    number = st.CapitalEditTransaction;
    showHeaderRow(number);
  }
  // Nothing is shown: there is nothing to edit.
  if (number <= 0) return;
  setCaptionWeight(REdit, true);
  UnlockEntryControls(*this);
  st.TransactionEditMode = true;
  setButtonsIdle(false);
  BrowseRow = DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow();
  SavedLastTransactionNumber = st.LastTransactionNumber;
  st.LastTransactionNumber = static_cast<int>(number);
  setTabsUsable(false);
  Edit = ReadEditFlags(*books_, number, tab);
  const EditLocks locks = ShowEditLocks(*books_, tab, Edit, number);
  if (locks.lockAmount) TextpAmount->setEnabled(false);
  if (locks.lockGroup) ComboGroup->setEnabled(false);
  if (!locks.message.isEmpty()) qv::forms::msgBox(locks.message);
  if (st.CapitalMode) emptyGrid(2);
  if (tab == Tab::ChargeIt) {
    LastLiabilityAccount = ComboAccount->currentText();
    fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
  }
  st.TabRefreshSuspended = true;
  if (!st.PayrollMode && !st.CapitalMode) Text1->setFocus();
}

void Transactions::RCancel_Click() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return;
  LockEntryControls(*this);
  RRunningBalance->setText(QStringLiteral("0.00"));
  if (st.TransactionAddMode) --st.LastTransactionNumber;
  if (st.TransactionEditMode)
    st.LastTransactionNumber = static_cast<int>(SavedLastTransactionNumber);
  setTabsUsable(true);
  st.TransactionAddMode = false;
  st.TransactionEditMode = false;
  setButtonsIdle(true);
  setCaptionWeight(RAdd, false);
  setCaptionWeight(REdit, false);
  st.TabRefreshSuspended = false;
  // Nothing of the unsaved transaction is kept: the list and its chosen row come back.
  const int row = BrowseRow;
  emptyGrid(2);
  refreshBrowseList();
  if (row > 0 && row < browseNumbers_.size()) browseTo(browseNumbers_.at(row));
  RComboVendor->setEditText(QStringLiteral(" "));
  showGroupBalance();
  // An Add writes nothing before its save, so no row under the cancelled number is there to
  // remove.
}

TransactionHeader Transactions::headerFromBoxes() const {
  TransactionHeader h;
  h.Transaction = state().LastTransactionNumber;
  h.Type = TType->text();
  if (auto d = readDateBox(Text1->text())) h.Date = *d;
  h.Reference = Text7->text();
  h.Name = TextpName->text();
  h.Address1 = TextpAddress1->text();
  h.Address2 = TextpAddress2->text();
  h.CSZ = TextpCSZ->text();
  h.CheckMemo = TextpMemo->text();
  h.Amount = TextpAmount->text();
  h.Entity = ComboEntity->currentText();
  h.Account = ComboAccount->currentText();
  h.Enterprise = ComboEnterprise->currentText();
  h.Group = ComboGroup->currentText();
  h.Side.Indicator = TextpIndicator->text();
  h.Side.DRorCR = TextpDBorCR->text();
  h.Side.Adjustment = qv::basic::Val(TextpAdjustment->text().toStdString());
  h.Reconciled = Check1->isChecked();
  h.Note = tNote->text();
  return h;
}

bool Transactions::update() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return false;
  const Tab tab = currentTab();
  if (!readDateBox(Text1->text())) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    return false;
  }
  SaveRequest request;
  request.Tab = tab;
  request.Mode = st.TransactionAddMode ? SaveMode::Add : SaveMode::Edit;
  request.Header = headerFromBoxes();
  request.Lines = gridLines();
  request.PayrollMode = st.PayrollMode;
  request.CapitalMode = st.CapitalMode;
  request.BusinessYearBegin = BusinessYearBegin;
  request.BusinessYearEnd = BusinessYearEnd;
  request.Edit = Edit;
  if ((tab == Tab::Purchases || tab == Tab::ChargeIt) && CheckPrint->isChecked() && checkPrinter())
    request.PrintCheck = checkPrinter();
  request.Prompt = screenPrompt();

  SaveResult result;
  try {
    // A check printed to a PDF file is proposed under its number and payee.
    const qv::print::PdfDocumentName document(QStringLiteral("Check ") + Text7->text().trimmed() +
                                              QLatin1Char(' ') + TextpName->text().trimmed());
    result = SaveTransaction(*books_, request);
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    // The save is one transaction, so nothing of it was kept: the entry stays on the screen,
    // still open, for the user to mend and save again (a driver is told it was not done).
    qv::forms::reportFailure(std::current_exception());
    return false;
  }
  RRunningBalance->setText(result.ToBalance);
  if (result.Outcome != SaveOutcome::Saved) {
    // The grid keeps what the balance check left of it (empty lines dropped).
    if (result.Outcome == SaveOutcome::NotInBalance ||
        result.Outcome == SaveOutcome::OutsideBusinessYear)
      setGridLines(result.Lines.empty() ? DistributionLines{{}} : result.Lines);
    return false;
  }
  lastSavedNumber_ = result.Header.Transaction;
  LockEntryControls(*this);
  cExit->setEnabled(true);
  if (st.TransactionAddMode) {
    LastEntryDate = result.Header.Date;
    if (result.LastCheckNumber) LastCheckNumber = *result.LastCheckNumber;
    BrowseRow = 0;
    emptyGrid(2);
    st.TransactionAddMode = false;
    st.TabRefreshSuspended = false;
    if (!postingThroughContract_) {
      refreshBrowseList();
      browseTo(lastSavedNumber_);
    }
    RComboVendor->setEditText(QString());
    Text13->clear();
    setButtonsIdle(true);
    setCaptionWeight(RAdd, false);
    // The next Add starts at once.
    RAdd_Click();
  } else {
    emptyGrid(2);
    st.TransactionEditMode = false;
    setButtonsIdle(true);
    setCaptionWeight(RAdd, false);
    setCaptionWeight(REdit, false);
    Text13->clear();
    st.LastTransactionNumber = static_cast<int>(SavedLastTransactionNumber);
    setTabsUsable(true);
    st.TabRefreshSuspended = false;
    refreshBrowseList();
    browseTo(lastSavedNumber_);
  }
  showGroupBalance();
  return true;
}

void Transactions::RUpdate_Click() { lastSaveDone_ = update(); }

void Transactions::RDelete_Click() {
  auto& st = state();
  lastSaveDone_ = false;
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return;
  const Tab tab = currentTab();
  const long number = TransNumber->text().trimmed().toLong();
  // Nothing is shown: nothing to delete.
  if (number <= 0 || !isPostingTab(tab)) return;
  if (auto refusal = DeleteGuardMessage(*books_, number, tab)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  if (!st.PayrollMode &&
      qv::forms::msgBox(DeleteQuestion, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        DeleteTitle, qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  st.LastTransactionNumber =
      static_cast<int>(DeleteTransaction(*books_, number, st.LastTransactionNumber));
  lastSavedNumber_ = number;
  lastSaveDone_ = true;
  refreshBrowseList();
  if (browseNumbers_.empty()) emptyGrid(1);
  showGroupBalance();
}

void Transactions::RSearch_Click() {
  const QString answer =
      qv::forms::inputBox(QStringLiteral("Enter the Transaction Number you want to find"),
                          QStringLiteral("Find a Transaction"), QStringLiteral("1"));
  if (answer.isEmpty() || answer == QLatin1String(" ")) return;
  const long number = static_cast<long>(qv::basic::Val(answer.toStdString()));
  if (number == 0) return;
  if (!browseTo(number))
    qv::forms::msgBox(QStringLiteral(
        "No Match Found.  Either the transaction does not exist, or it is of a different type."));
}

void Transactions::RNotes_Click() {
  for (QPushButton* b : {RAdd, REdit, RDelete, RUpdate, RNotes, RCancel, cExit})
    b->setEnabled(false);
  cOk->setVisible(true);
  cOk->setEnabled(true);
  tNote->setVisible(true);
  const bool open = state().TransactionAddMode || state().TransactionEditMode;
  tNote->setEnabled(open);
  SSTab1->setEnabled(false);
  if (open) tNote->setFocus();
}

void Transactions::cOk_Click() {
  cOk->setVisible(false);
  cOk->setEnabled(false);
  SSTab1->setEnabled(true);
  const bool open = state().TransactionAddMode || state().TransactionEditMode;
  setButtonsIdle(!open);
  tNote->setEnabled(open);
}

// --- the posting contract --------------------------------------------------------------

namespace {

// A driver's figures take the shape the boxes give typed ones when they are left: the header
// amount rounded to cents and shown "#0.00 ", a line's units, weight, amount and percent shown
// "#0.00" (a text that is no number as "0.00").
QString typedHeaderAmount(const QString& text) {
  return QString::fromStdString(qv::basic::Format(qv::shell::RoundCents(text), "#0.00 "));
}

QString typedCellNumber(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  if (!ok) return QStringLiteral("0.00");
  return QString::fromStdString(qv::basic::Format(qv::basic::Val(text.toStdString()), "#0.00"));
}

Posting asTyped(Posting p) {
  p.Amount = typedHeaderAmount(p.Amount);
  for (DistributionLine& line : p.Lines) {
    for (QString* cell : {&line.Units, &line.Weights, &line.Amount, &line.Percent}) {
      if (!cell->trimmed().isEmpty()) *cell = typedCellNumber(*cell);
    }
  }
  return p;
}

// A driver's amount that no one could have typed, or a posting that would store a header of
// 0.00 and no line, is refused with a message and posts nothing.
std::optional<QString> postingRefusal(const Posting& given, const Posting& typed) {
  const QString amount = given.Amount.trimmed();
  if (!amount.isEmpty() && !qv::basic::IsNumeric(amount.toStdString()))
    return QStringLiteral("The amount \"") + given.Amount + QStringLiteral("\" is not a number.") +
           CR + QStringLiteral("Nothing was posted.");
  if (qv::shell::RoundCents(typed.Amount) != 0) return std::nullopt;
  for (const DistributionLine& line : typed.Lines) {
    if (!isEmptyLine(line)) return std::nullopt;
  }
  return QStringLiteral("The amount is 0.00 and no line carries units, weight or an amount.") + CR +
         QStringLiteral("Nothing was posted.");
}

}  // namespace

bool Transactions::showStored(long transaction) {
  if (!books_ || transaction <= 0) return false;
  // A driver's transaction need not be in the tab's list (payroll and capital types are not).
  if (browseTo(transaction)) return true;
  clearHeader();
  showHeaderRow(transaction);
  if (TransNumber->text().trimmed().toLong() != transaction) return false;
  showLines(transaction);
  return true;
}

bool Transactions::fillAndSave(const Posting& p) {
  CheckPrint->setChecked(p.PrintCheck);
  Text1->setText(p.Date);
  TextpAmount->setText(p.Amount);
  Text7->setText(p.Reference);
  TextpName->setText(p.Name);
  TextpAddress1->setText(p.Address1);
  TextpAddress2->setText(p.Address2);
  TextpCSZ->setText(p.CSZ);
  ComboEntity->setEditText(p.Entity);
  ComboAccount->setEditText(p.Account);
  ComboEnterprise->setEditText(p.Enterprise);
  ComboGroup->setEditText(p.Group);
  tNote->setText(p.Note);
  DistributionLines lines = p.Lines;
  lines.push_back({});
  setGridLines(lines);
  return update();
}

void Transactions::contractTab(Tab tab) {
  const int previous = SSTab1->Tab();
  if (previous == tabIndex(tab)) return;
  {
    const QSignalBlocker block(SSTab1);
    SSTab1->setTab(tab);
  }
  // Run here rather than through the guarded handler: a failure of the tab's set-up reaches
  // the driver, which then posts nothing.
  SSTab1_Click(previous);
}

PostingResult Transactions::idleOnFailure(const std::function<PostingResult()>& run) {
  try {
    return run();
  } catch (...) {
    // A failure inside the contract leaves no Add or Edit open behind the driver's back.
    auto& st = state();
    postingThroughContract_ = false;
    if (st.TransactionAddMode || st.TransactionEditMode) {
      try {
        RCancel_Click();
      } catch (...) {
      }
    }
    throw;
  }
}

PostingResult Transactions::post(const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab)) return {};
  const Posting posting = asTyped(given);
  if (auto refusal = postingRefusal(given, posting)) {
    qv::forms::msgBox(*refusal);
    return {};
  }
  return idleOnFailure([&]() -> PostingResult {
    contractTab(posting.Tab);
    RAdd_Click();
    if (!st.TransactionAddMode) return {};
    // The Cancel below brings the browse list back, so the save leaves it alone.
    postingThroughContract_ = true;
    const bool saved = fillAndSave(posting);
    postingThroughContract_ = false;
    // Update opened the next Add after a save; the refused Add is still open: both go.
    RCancel_Click();
    if (!saved) return {};
    return {true, lastSavedNumber_};
  });
}

PostingResult Transactions::repost(long transaction, const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab)) return {};
  const Posting posting = asTyped(given);
  if (auto refusal = postingRefusal(given, posting)) {
    qv::forms::msgBox(*refusal);
    return {};
  }
  return idleOnFailure([&]() -> PostingResult {
    contractTab(posting.Tab);
    if (!showStored(transaction)) return {};
    REdit_Click();
    if (!st.TransactionEditMode) return {};
    cQClean_Click();
    const bool saved = fillAndSave(posting);
    if (!saved) {
      RCancel_Click();
      return {};
    }
    return {true, transaction};
  });
}

PostingResult Transactions::deletePosted(long transaction, Tab tab) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(tab)) return {};
  return idleOnFailure([&]() -> PostingResult {
    contractTab(tab);
    if (!showStored(transaction)) return {};
    RDelete_Click();
    if (!lastSaveDone_) return {};
    return {true, transaction};
  });
}

}  // namespace qv::ledger
