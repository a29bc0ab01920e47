#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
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
#include "shell/CompanyContext.h"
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
  ++qv::shell::CompanyContext::current().LastTransactionNumber;
  setTabsUsable(false);
  setButtonsIdle(false);
  RComboVendor->setEditText(QStringLiteral(" "));
  TransNumber->setText(QString::number(qv::shell::CompanyContext::current().LastTransactionNumber));
  Text1->setText(dateBoxText(LastEntryDate));
  const QString type =
      newTransactionType(tab, st.CapitalMode, qv::shell::CompanyContext::current().PayrollMode);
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
  if (!st.CapitalMode && !qv::shell::CompanyContext::current().PayrollMode) Text1->setFocus();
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
  SavedLastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(number);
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
  if (!qv::shell::CompanyContext::current().PayrollMode && !st.CapitalMode) Text1->setFocus();
}

void Transactions::RCancel_Click() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return;
  LockEntryControls(*this);
  RRunningBalance->setText(QStringLiteral("0.00"));
  if (st.TransactionAddMode) --qv::shell::CompanyContext::current().LastTransactionNumber;
  if (st.TransactionEditMode)
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(SavedLastTransactionNumber);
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

Posting Transactions::postingFromBoxes() const {
  const auto& st = state();
  Posting p;
  p.Tab = currentTab();
  p.Mode = st.TransactionAddMode ? PostingMode::Add : PostingMode::Edit;
  p.Transaction = qv::shell::CompanyContext::current().LastTransactionNumber;
  p.Typed = true;
  p.PrintCheck = (p.Tab == Tab::Purchases || p.Tab == Tab::ChargeIt) && CheckPrint->isChecked();
  p.Date = Text1->text();
  p.Reference = Text7->text();
  p.Name = TextpName->text();
  p.Address1 = TextpAddress1->text();
  p.Address2 = TextpAddress2->text();
  p.CSZ = TextpCSZ->text();
  p.CheckMemo = TextpMemo->text();
  p.Amount = TextpAmount->text();
  p.Entity = ComboEntity->currentText();
  p.Account = ComboAccount->currentText();
  p.Enterprise = ComboEnterprise->currentText();
  p.Group = ComboGroup->currentText();
  HeaderSide side;
  side.Indicator = TextpIndicator->text();
  side.DRorCR = TextpDBorCR->text();
  side.Adjustment = qv::basic::Val(TextpAdjustment->text().toStdString());
  p.Side = side;
  p.Note = tNote->text();
  p.Lines = gridLines();
  return p;
}

PostingContext Transactions::postingContext() const {
  const auto& st = state();
  PostingContext context;
  context.PayrollMode = qv::shell::CompanyContext::current().PayrollMode;
  context.CapitalMode = st.CapitalMode;
  context.BusinessYearBegin = BusinessYearBegin;
  context.BusinessYearEnd = BusinessYearEnd;
  context.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  context.Prompt = screenPrompt();
  context.PrintCheck = checkPrinter();
  return context;
}

bool Transactions::update() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return false;
  const Posting posting = postingFromBoxes();
  PostingResult result;
  try {
    // A check printed to a PDF file is proposed under its number and payee.
    const qv::print::PdfDocumentName document(QStringLiteral("Check ") + Text7->text().trimmed() +
                                              QLatin1Char(' ') + TextpName->text().trimmed());
    result = PostTransaction(*books_, posting, postingContext());
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    // The save is one transaction, so nothing of it was kept: the entry stays on the screen,
    // still open, for the user to mend and save again.
    qv::forms::reportFailure(std::current_exception());
    return false;
  }
  const SaveResult& saved = result.Save;
  if (!saved.ToBalance.isEmpty()) RRunningBalance->setText(saved.ToBalance);
  if (!result.Done) {
    // The grid keeps what the balance check left of it (empty lines dropped).
    if (saved.Outcome == SaveOutcome::NotInBalance ||
        saved.Outcome == SaveOutcome::OutsideBusinessYear)
      setGridLines(saved.Lines.empty() ? DistributionLines{{}} : saved.Lines);
    return false;
  }
  lastSavedNumber_ = result.Transaction;
  LockEntryControls(*this);
  cExit->setEnabled(true);
  if (st.TransactionAddMode) {
    // The number shown was taken meanwhile: the save took the next free one.
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(result.Transaction);
    LastEntryDate = saved.Header.Date;
    if (saved.LastCheckNumber) LastCheckNumber = *saved.LastCheckNumber;
    BrowseRow = 0;
    emptyGrid(2);
    st.TransactionAddMode = false;
    st.TabRefreshSuspended = false;
    refreshBrowseList();
    browseTo(lastSavedNumber_);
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
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(SavedLastTransactionNumber);
    setTabsUsable(true);
    st.TabRefreshSuspended = false;
    refreshBrowseList();
    browseTo(lastSavedNumber_);
  }
  showGroupBalance();
  return true;
}

void Transactions::RUpdate_Click() { update(); }

void Transactions::RDelete_Click() {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return;
  const Tab tab = currentTab();
  const long number = TransNumber->text().trimmed().toLong();
  const PostingResult deleted = DeletePostedTransaction(*books_, number, tab, postingContext());
  if (!deleted.Done) return;
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  lastSavedNumber_ = number;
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

PostingResult Transactions::postForDriver(const Posting& posting) {
  PostingResult result;
  try {
    result = PostTransaction(*books_, posting, postingContext());
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    // Rolled back whole: the driver is told it was not done.
    qv::forms::reportFailure(std::current_exception());
    return {};
  }
  if (result.Done) showPosted(result, posting);
  return result;
}

void Transactions::showPosted(const PostingResult& result, const Posting& posting) {
  auto& st = state();
  if (posting.Mode == PostingMode::Add &&
      result.Transaction > qv::shell::CompanyContext::current().LastTransactionNumber) {
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(result.Transaction);
    LastEntryDate = result.Save.Header.Date;
    if (result.Save.LastCheckNumber) LastCheckNumber = *result.Save.LastCheckNumber;
  }
  // While an Add or Edit is open its boxes stay as the user left them.
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return;
  refreshBrowseList();
  showGroupBalance();
}

PostingResult Transactions::post(const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab) || !books_)
    return {};
  Posting posting = given;
  posting.Mode = PostingMode::Add;
  return postForDriver(posting);
}

PostingResult Transactions::repost(long transaction, const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab) || !books_)
    return {};
  Posting posting = given;
  posting.Mode = PostingMode::Edit;
  posting.Transaction = transaction;
  return postForDriver(posting);
}

PostingResult Transactions::deletePosted(long transaction, Tab tab) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return {};
  const PostingResult deleted =
      DeletePostedTransaction(*books_, transaction, tab, postingContext());
  if (!deleted.Done) return {};
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  refreshBrowseList();
  showGroupBalance();
  return deleted;
}

}  // namespace qv::ledger
