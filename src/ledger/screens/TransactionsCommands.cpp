/*
 * Carries out the buttons of the transactions screen and the posting calls made on it by a driver.
 * An entry is open while TransactionAddMode or TransactionEditMode is set; Add and Edit open one,
 * and a successful update or a Cancel closes it. Until then the company's LastTransactionNumber
 * holds the number of the open transaction, so whatever closes the entry must also settle that
 * counter. A save gathers the boxes into a Posting, hands it with a context to PostTransaction,
 * and then brings the browse list in line with the books. The driver's calls take the same road
 * without the boxes and are refused while an entry is open.
 */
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
#include "ledger/LedgerText.h"
#include "ledger/TransactionDelete.h"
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

// Bold 12 point marks the button whose entry is open, plain 8 point is the resting look. Whatever
// closes an entry has to set the weight back, as RCancel_Click and update do.
void setCaptionWeight(QPushButton* button, bool bold) {
  QFont font = button->font();
  font.setBold(bold);
  font.setPointSize(bold ? 12 : 8);
  button->setFont(font);
}

QString dateBoxText(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "m/d/yyyy"));
}

// Wraps the message box as a function, so that the posting code can put its questions to the user
// without knowing the screen.
qv::ledger::PromptFn screenPrompt() {
  return [](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
            const QString& title, qv::forms::DefaultButton defaultButton) {
    return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
  };
}

}  // namespace

// Idle means that no entry is open. Update and Cancel are the mirror image of the other buttons,
// and the browse list is hidden during an entry, because choosing a row there would load another
// transaction over the boxes being typed in.
void Transactions::setButtonsIdle(bool idle) {
  addButton->setEnabled(idle);
  editButton->setEnabled(idle);
  updateButton->setEnabled(!idle);
  cancelButton->setEnabled(!idle);
  deleteButton->setEnabled(idle);
  searchButton->setEnabled(idle);
  // Enabled in both states: a note can be read while browsing and written during an entry.
  // RNotes_Click disables this button and cOk_Click counts on this line to bring it back.
  noteButton->setEnabled(true);
  exitButton->setEnabled(idle);
  browseGrid->setVisible(idle);
}

void Transactions::setTabsUsable(bool usable) {
  // The strip as a whole is locked: disabling the current tab would make the strip move to
  // another one, changing the type of the open transaction.
  tabStrip->tabBar()->setEnabled(usable);
}

// Opens a new entry under the next number and fills the boxes with what the tab usually starts
// from. Nothing is written to the books here. It does nothing when an Add is already open, on a
// tab that does not post, or without books. After each saved Add, update calls it again, so it
// must leave no trace of the entry before.
void Transactions::RAdd_Click() {
  auto& st = state();
  if (st.TransactionAddMode) return;
  const Tab tab = currentTab();
  if (!isPostingTab(tab) || !books_) return;
  ProposedCheckNumber.reset();
  if (tab == Tab::Purchases) {
    // Kept as the number before the proposal, since the Purchases case below adds the one back: a
    // proposal of 1051 is stored as 1050 and shown as 1051.
    LastCheckNumber = checkNumberProposal() - 1;
  }
  setCaptionWeight(addButton, true);
  PercentLinesFollowAmount = true;
  UnlockEntryControls();
  st.TransactionAddMode = true;
  emptyGrid(2);
  clearHeader();
  // The counter moves on already now, and the new entry is shown and posted under it. With 412 as
  // the last number the entry gets 413; Cancel counts back to 412.
  ++qv::shell::CompanyContext::current().LastTransactionNumber;
  setTabsUsable(false);
  setButtonsIdle(false);
  vendorCombo->setEditText(QStringLiteral(" "));
  {
    // The vendor of the last transaction is no choice of this one: the same vendor chosen
    // again fills the header again.
    const QSignalBlocker quiet(vendorKeyBox);
    vendorKeyBox->clear();
  }
  transactionNumberBox->setText(
      QString::number(qv::shell::CompanyContext::current().LastTransactionNumber));
  // The date of the last Add saved, so a run of entries for one day needs its date typed only
  // once.
  dateBox->setText(dateBoxText(LastEntryDate));
  const QString type =
      newTransactionType(tab, st.CapitalMode, qv::shell::CompanyContext::current().PayrollMode);
  // The tab decides the header's own account. Where a Last... value is used, the entry starts from
  // what was used before; the remaining tabs start with fixed texts or empty combos.
  switch (tab) {
    case Tab::Receipts:
      entityCombo->setEditText(QStringLiteral("Cash"));
      accountCombo->setEditText(QStringLiteral("Cash"));
      enterpriseCombo->setEditText(QStringLiteral(" "));
      groupCombo->setEditText(QStringLiteral("Undistributed Cash"));
      break;
    case Tab::Purchases:
      entityCombo->setEditText(QStringLiteral("Cash"));
      accountCombo->setEditText(QStringLiteral("Cash"));
      enterpriseCombo->setEditText(QStringLiteral(" "));
      groupCombo->setEditText(LastCashGroup);
      groupCombo->setEnabled(true);
      ProposedCheckNumber = CheckNumberProposal{LastCheckNumber + 1};
      referenceBox->setText(QString::number(ProposedCheckNumber->Number));
      break;
    case Tab::CreditOnAccount:
    case Tab::ChargeIt:
      entityCombo->setEditText(QStringLiteral("Liabilities"));
      accountCombo->setEditText(LastLiabilityAccount);
      // The groups offered depend on the account, so the list is filled for the very account just
      // put into the combo.
      fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
      groupCombo->setEditText(LastLiabilityGroup);
      enterpriseCombo->setEditText(QStringLiteral(" "));
      accountCombo->setEnabled(true);
      enterpriseCombo->setEnabled(true);
      groupCombo->setEnabled(true);
      break;
    case Tab::InventoryAdjustments:
    case Tab::Barter:
      entityCombo->setEditText(QStringLiteral("Cash"));
      accountCombo->setEditText(QStringLiteral("Cash"));
      enterpriseCombo->setEditText(QString());
      groupCombo->setEditText(QString());
      break;
    default:
      entityCombo->setEditText(QString());
      accountCombo->setEditText(QString());
      enterpriseCombo->setEditText(QString());
      groupCombo->setEditText(QString());
      break;
  }
  typeBox->setText(type);
  reconciledCheck->setChecked(tab == Tab::InventoryAdjustments || tab == Tab::Depreciation ||
                              tab == Tab::Barter);
  // Stays set for as long as the entry is open; Cancel and a successful update clear it.
  st.TabRefreshSuspended = true;
  for (auto* b : {nameBox, address1Box, address2Box, cityStateZipBox})
    b->setText(QStringLiteral(" "));
  amountBox->setText(QStringLiteral("0.00"));
  toBalanceBox->setText(QStringLiteral("0.00"));
  // Flags read by an earlier Edit must not carry over: a new transaction has nothing stored that
  // they could describe.
  Edit = {};
  showGroupBalance();
  for (int c = 0; c <= 6; ++c) distributionGrid->setTextMatrix(1, c, QStringLiteral(" "));
  if (!st.CapitalMode && !qv::shell::CompanyContext::current().PayrollMode) dateBox->setFocus();
}

// Opens the shown transaction for change; in capital mode it is the one named by
// CapitalEditTransaction instead, whose header is loaded first. The stored row stays as it is
// until update posts the entry.
void Transactions::REdit_Click() {
  auto& st = state();
  const Tab tab = currentTab();
  // A tick left from an earlier entry would otherwise go into the posting as PrintCheck. It is
  // cleared before the checks below, so even an Edit that is then refused clears it.
  if (tab == Tab::Purchases) printChecksCheck->setChecked(false);
  if (st.TransactionEditMode || st.TransactionAddMode) return;
  if (!isPostingTab(tab) || !books_) return;
  // An empty box or one that holds no number gives 0, which the test further down turns away.
  long number = transactionNumberBox->text().trimmed().toLong();
  if (st.CapitalMode) {
    number = st.CapitalEditTransaction;
    showHeaderRow(number);
  }
  // Nothing is shown: there is nothing to edit.
  if (number <= 0) return;
  setCaptionWeight(editButton, true);
  UnlockEntryControls();
  st.TransactionEditMode = true;
  setButtonsIdle(false);
  // Remembered for Cancel, which returns to this row. With no row chosen, the top one stands in.
  BrowseRow = browseGrid->currentRow() < 0 ? 0 : browseGrid->currentRow();
  // The counter is lent to the edited transaction, because postingFromBoxes takes the number to
  // post from it. With 412 as the last number and 87 being edited, it reads 87 until Cancel or the
  // save puts 412 back. Without the saved copy the next Add would be numbered 88.
  SavedLastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(number);
  setTabsUsable(false);
  Edit = ReadEditFlags(*books_, number, tab);
  const EditLocks locks = ShowEditLocks(*books_, tab, Edit, number);
  // The locks come after UnlockEntryControls, so that its opening of the entry controls cannot
  // undo them.
  if (locks.lockAmount) amountBox->setEnabled(false);
  if (locks.lockGroup) groupCombo->setEnabled(false);
  if (!locks.message.isEmpty()) qv::forms::msgBox(locks.message);
  if (st.CapitalMode) emptyGrid(2);
  if (tab == Tab::ChargeIt) {
    // The next Add on Charge It or Credit On Account will start from this account too.
    LastLiabilityAccount = accountCombo->currentText();
    fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
  }
  st.TabRefreshSuspended = true;
  if (!qv::shell::CompanyContext::current().PayrollMode && !st.CapitalMode) dateBox->setFocus();
}

// Drops the open entry and returns to browsing. The counter has to be settled while the mode flags
// still tell an Add from an Edit, so the flags are cleared only after it.
void Transactions::RCancel_Click() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return;
  LockEntryControls();
  toBalanceBox->setText(QStringLiteral("0.00"));
  // An Add took one number and gives it back; an Edit had replaced the counter, so its saved value
  // is restored whole.
  if (st.TransactionAddMode) --qv::shell::CompanyContext::current().LastTransactionNumber;
  if (st.TransactionEditMode)
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(SavedLastTransactionNumber);
  setTabsUsable(true);
  st.TransactionAddMode = false;
  st.TransactionEditMode = false;
  setButtonsIdle(true);
  setCaptionWeight(addButton, false);
  setCaptionWeight(editButton, false);
  st.TabRefreshSuspended = false;
  // Nothing of the unsaved transaction is kept: the list and its chosen row come back.
  const int row = BrowseRow;
  // BrowseRow was copied first, because refreshBrowseList loads the top row and thereby sets it to
  // 0.
  emptyGrid(2);
  refreshBrowseList();
  // Row 0 is already loaded by the refresh. A row past the end, when the list has become shorter,
  // leaves the top row chosen.
  if (row > 0 && row < browseNumbers_.size()) browseTo(browseNumbers_.at(row));
  vendorCombo->setEditText(QStringLiteral(" "));
  showGroupBalance();
  // The boxes the focus was in are locked now: the keys go on from Add.
  if (!focusWidget() || !focusWidget()->isEnabled() || !focusWidget()->isVisible())
    addButton->setFocus();
  // An Add writes nothing before its save, so no row under the cancelled number is there to
  // remove.
}

// Puts a check number in the reference box, selected so that typing replaces it. During an Edit
// only the box changes; the remembered proposal and LastCheckNumber belong to an Add.
void Transactions::proposeCheckNumber(const CheckNumberProposal& next) {
  if (state().TransactionAddMode) {
    // The reference box shows it again each time it is entered, and the save takes it as a
    // proposal made at that mark.
    LastCheckNumber = next.Number - 1;
    ProposedCheckNumber = next;
  }
  referenceBox->setText(QString::number(next.Number));
  referenceBox->setFocus();
  referenceBox->selectAll();
}

// Which run of checks is continued depends on the tab and on the entity, account and group now in
// the header combos, so a change of those can change the answer. The books must be open. The
// paychecks stay in a local because CheckRun is lent only a plain pointer to them.
long Transactions::checkNumberProposal() const {
  const auto paychecks = OpenPaychecks(qv::shell::CompanyContext::current().payrollPath());
  const CheckAccount account =
      CheckAccountOf(currentTab(), entityCombo->currentText(), accountCombo->currentText(),
                     groupCombo->currentText());
  return CheckRun(*books_, account, paychecks.get()).proposal();
}

// Reads the open entry into a Posting and changes nothing on the screen. It relies on the counter
// holding the open transaction's number, which RAdd_Click and REdit_Click see to.
Posting Transactions::postingFromBoxes() const {
  const auto& st = state();
  Posting p;
  p.Tab = currentTab();
  p.Mode = st.TransactionAddMode ? PostingMode::Add : PostingMode::Edit;
  p.Transaction = qv::shell::CompanyContext::current().LastTransactionNumber;
  p.Typed = true;
  // The tick counts on these two tabs only; one left standing while another tab is open has no
  // effect.
  p.PrintCheck =
      (p.Tab == Tab::Purchases || p.Tab == Tab::ChargeIt) && printChecksCheck->isChecked();
  p.Date = dateBox->text();
  p.Reference = referenceBox->text();
  p.Name = nameBox->text();
  p.Address1 = address1Box->text();
  p.Address2 = address2Box->text();
  p.CSZ = cityStateZipBox->text();
  p.CheckMemo = memoBox->text();
  p.Amount = amountBox->text();
  p.Entity = entityCombo->currentText();
  p.Account = accountCombo->currentText();
  p.Enterprise = enterpriseCombo->currentText();
  p.Group = groupCombo->currentText();
  HeaderSide side;
  side.Indicator = indicatorBox->text();
  side.DRorCR = sideBox->text();
  side.Adjustment = cents(adjustmentBox->text());
  p.Side = side;
  p.Note = noteBox->text();
  p.Lines = gridLines();
  // A check printed on Charge It is numbered as one of Purchases, on the liability charged.
  const bool writesCheck = p.Tab == Tab::Purchases || (p.Tab == Tab::ChargeIt && p.PrintCheck);
  // An Edit carries no proposal, since its reference is the one already stored or one typed by the
  // user.
  if (writesCheck && p.Mode == PostingMode::Add) p.ProposedCheckNumber = ProposedCheckNumber;
  p.AskOfTakenCheckNumber = writesCheck;
  return p;
}

// The surroundings of a posting that are not in its boxes. Update, the deletes and the driver's
// calls all use it, so they share one prompt, one check printer and one business year.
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
  context.PayrollFile = qv::shell::CompanyContext::current().payrollPath();
  return context;
}

// Saves the open entry and returns true only when it is in the books. On false the entry is still
// open with its mode flags and counter untouched, so the user can correct it and save again. After
// an Add a new one opens at once; after an Edit the screen goes back to browsing.
bool Transactions::update() {
  auto& st = state();
  if (!st.TransactionAddMode && !st.TransactionEditMode) return false;
  const Posting posting = postingFromBoxes();
  PostingResult result;
  PostingContext context = postingContext();
  // The wrapper holds its own copy of the first function, since it takes that function's place in
  // the context and would otherwise end up calling itself. An unset function stays unset.
  if (context.PrintCheck) {
    // A check printed to a PDF file is proposed under the number it is stored with and its payee.
    context.PrintCheck = [print = context.PrintCheck](const TransactionHeader& header,
                                                      const DistributionLines& lines) {
      // A named local, so it lasts until print has returned. Reference 1052 and name Feed Store
      // give "Check 1052 Feed Store".
      const qv::print::PdfDocumentName document(QStringLiteral("Check ") +
                                                header.Reference.trimmed() + QLatin1Char(' ') +
                                                header.Name.trimmed());
      print(header, lines);
    };
  }
  try {
    result = PostTransaction(*books_, posting, context);
  } catch (const qv::forms::ProgramEnded&) {
    // The end of the program is no failed save: it has to pass the catch-all below, which would
    // report it and carry on.
    throw;
  } catch (...) {
    // The save is one transaction, so nothing of it was kept: the entry stays on the screen,
    // still open, for the user to mend and save again.
    qv::forms::reportFailure(std::current_exception());
    return false;
  }
  const SaveResult& saved = result.Save;
  // Set before the outcome is looked at, so that a refused save also shows how far the entry is
  // out of balance.
  if (!saved.ToBalance.isEmpty()) toBalanceBox->setText(saved.ToBalance);
  if (!result.Done) {
    if (saved.Outcome == SaveOutcome::CheckNumberTaken && saved.NextCheckNumber) {
      // The typed number is another check's: the entry comes back with the next free one.
      proposeCheckNumber(*saved.NextCheckNumber);
      return false;
    }
    // The grid keeps what the balance check left of it (empty lines dropped).
    if (saved.Outcome == SaveOutcome::NotInBalance ||
        saved.Outcome == SaveOutcome::OutsideBusinessYear)
      setGridLines(saved.Lines.empty() ? DistributionLines{{}} : saved.Lines);
    return false;
  }
  // Told now that the save is in: another check took the number proposed (when a check was
  // printed, the save told it before the print).
  if (!saved.CheckNumberNotice.isEmpty() && !saved.CheckNumberNoticeTold)
    qv::forms::msgBox(saved.CheckNumberNotice);
  // Taken from the result, not from the box, because the save may have stored an Add under another
  // number.
  lastSavedNumber_ = result.Transaction;
  LockEntryControls();
  exitButton->setEnabled(true);
  if (st.TransactionAddMode) {
    // The number shown was taken meanwhile: the save took the next free one.
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(result.Transaction);
    LastEntryDate = saved.Header.Date;
    // Set only when the save reports a check number; otherwise the earlier one stands.
    if (saved.LastCheckNumber) LastCheckNumber = *saved.LastCheckNumber;
    BrowseRow = 0;
    emptyGrid(2);
    // Has to be cleared before RAdd_Click below, which returns at once while an Add is open.
    st.TransactionAddMode = false;
    st.TabRefreshSuspended = false;
    // The quick way adds just the new row on top. It declines when the list no longer matches the
    // books as they were before this save; then the list is read again and the saved transaction
    // looked up in it.
    if (!putSavedOnTop(result)) {
      refreshBrowseList();
      browseTo(lastSavedNumber_);
    }
    vendorCombo->setEditText(QString());
    vendorKeyBox->clear();
    // The tab strip is not unlocked on this path, as the Add that follows locks it anyway; it
    // becomes usable again with Cancel.
    setButtonsIdle(true);
    setCaptionWeight(addButton, false);
    // The next Add starts at once.
    RAdd_Click();
  } else {
    emptyGrid(2);
    st.TransactionEditMode = false;
    setButtonsIdle(true);
    setCaptionWeight(addButton, false);
    setCaptionWeight(editButton, false);
    vendorKeyBox->clear();
    // Ends the loan made by REdit_Click: the counter goes back from the edited number to the last
    // one.
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(SavedLastTransactionNumber);
    setTabsUsable(true);
    st.TabRefreshSuspended = false;
    // An edited transaction can stand anywhere in the list, so the list is read again. If the
    // number is not found in it, the top row stays chosen.
    refreshBrowseList();
    browseTo(lastSavedNumber_);
  }
  showGroupBalance();
  return true;
}

void Transactions::RUpdate_Click() { update(); }

// Works only while browsing, on the number in the header box. The posting code may decline, and
// then the screen is left as it was.
void Transactions::RDelete_Click() {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return;
  const Tab tab = currentTab();
  const long number = transactionNumberBox->text().trimmed().toLong();
  const PostingResult deleted = DeletePostedTransaction(*books_, number, tab, postingContext());
  if (!deleted.Done) return;
  // The delete reports what the last number now is; the next Add counts on from there.
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  lastSavedNumber_ = number;
  refreshBrowseList();
  // With an empty list refreshBrowseList clears the header but loads no lines, so the grid is
  // emptied here.
  if (browseNumbers_.empty()) emptyGrid(1);
  showGroupBalance();
}

// Looks only through the list in memory, which holds the transactions of the current tab's type.
// That is why the message gives two possible reasons for a miss.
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

// Shows the note and holds the buttons listed and the tabs until OK is pressed. The text can be
// changed only during an Add or Edit; while browsing it is just shown.
void Transactions::RNotes_Click() {
  for (QPushButton* b :
       {addButton, editButton, deleteButton, updateButton, noteButton, cancelButton, exitButton})
    b->setEnabled(false);
  okButton->setVisible(true);
  okButton->setEnabled(true);
  noteBox->setVisible(true);
  const bool open = state().TransactionAddMode || state().TransactionEditMode;
  noteBox->setEnabled(open);
  tabStrip->setEnabled(false);
  if (open) noteBox->setFocus();
}

void Transactions::cOk_Click() {
  okButton->setVisible(false);
  okButton->setEnabled(false);
  // Frees the strip as a whole. The separate lock that setTabsUsable put on its tab bar remains,
  // so the tabs stay fixed during an open entry.
  tabStrip->setEnabled(true);
  const bool open = state().TransactionAddMode || state().TransactionEditMode;
  // Worked out from the mode flags, so the buttons return to what they were before the note,
  // whether or not an entry is open.
  setButtonsIdle(!open);
  noteBox->setEnabled(open);
}

// --- the posting contract --------------------------------------------------------------

PostingResult Transactions::postForDriver(const Posting& posting) {
  // The callers have checked that the books are open. A posting that is refused comes back with
  // its own outcome; an exception gives an empty result, with Done not set.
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

// Brings the counters and the list up to date after a driver's posting.
void Transactions::showPosted(const PostingResult& result, const Posting& posting) {
  auto& st = state();
  // The counter only ever moves up here: 413 replaces 412, while a number at or below it changes
  // neither the counter nor the remembered date and check number.
  if (posting.Mode == PostingMode::Add &&
      result.Transaction > qv::shell::CompanyContext::current().LastTransactionNumber) {
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(result.Transaction);
    LastEntryDate = result.Save.Header.Date;
    if (result.Save.LastCheckNumber) LastCheckNumber = *result.Save.LastCheckNumber;
  }
  // While an Add or Edit is open its boxes stay as the user left them.
  if (st.TransactionAddMode || st.TransactionEditMode || !books_) return;
  // Only an Add can go on top without reading; an Edit, or an Add that putSavedOnTop declines, has
  // the whole list read again.
  if (posting.Mode != PostingMode::Add || !putSavedOnTop(result)) refreshBrowseList();
  showGroupBalance();
}

// Posts a new transaction for the driver, whatever mode the given posting names. It is refused
// with an empty result while an entry is open, because the counter then belongs to that entry.
PostingResult Transactions::post(const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab) || !books_)
    return {};
  Posting posting = given;
  posting.Mode = PostingMode::Add;
  return postForDriver(posting);
}

// As post, but over a stored transaction: both the mode and the number in the given posting are
// replaced.
PostingResult Transactions::repost(long transaction, const Posting& given) {
  auto& st = state();
  if (st.TransactionAddMode || st.TransactionEditMode || !isPostingTab(given.Tab) || !books_)
    return {};
  Posting posting = given;
  posting.Mode = PostingMode::Edit;
  posting.Transaction = transaction;
  return postForDriver(posting);
}

// RDelete_Click for a driver, with number and tab given instead of read from the screen. A delete
// that is not done returns an empty result and leaves the counter and the list alone.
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
