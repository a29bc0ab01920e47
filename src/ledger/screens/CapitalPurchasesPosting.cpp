#include "ledger/screens/CapitalPurchases.h"

#include "ledger/screens/CapitalPurchasesText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "ledger/CapitalAssetDetails.h"
#include "ledger/CapitalPosting.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

// The capital screen's update, edit and delete through the posting, and the asset details of
// a line.

namespace qv::ledger {

using qv::db::Value;
using qv::shell::state;

using namespace capital_text;

namespace c = capital;

namespace {

const QChar CRc(u'\r');

}  // namespace

// --- posting ------------------------------------------------------------------------------

void CapitalPurchases::showWait(const QString& message) {
  waitLabel->setText(message);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  waitFrame->setVisible(true);
  qv::forms::repaintNow(this);
}

void CapitalPurchases::hideWait() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  waitFrame->setVisible(false);
}

void CapitalPurchases::cUpdate_Click() {
  checkNumberBox->setText(qv::shell::CleanEntryText(checkNumberBox->text()));
  if (!CapitalAdding && !CapitalEditing) return;
  if (DateReplaced) {
    DateReplaced = false;
    qv::forms::msgBox(QStringLiteral("Nothing was posted.  The date is now ") + dateBox->text() +
                      QStringLiteral(".  Check it, then Update again."));
    return;
  }
  // The assets traded or sold are taken as they stood on the transaction's date.
  if (!summaryHoldsOnTheDate()) return;
  const CapitalPostingPlan plan = PlanCapitalPosting(Pages, Kind, headerBoxes());
  // The basis boxes as they stand against the tax basis, shown or not.
  qv::basic::Money basisTotal;
  for (int i = 1; i <= c::RowCount; ++i)
    basisTotal += CapitalCents(taxBasisBoxes[static_cast<size_t>(i)]->text());
  const qv::basic::Money toBalance = basisTotal - LastSummary.TaxBasis;
  if (auto refusal = CapitalPostingRefusal(*books_, Kind, toBalance, dateBox->text(),
                                           LastSummary.Problems, plan)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  const qv::basic::Date date = *ReadCapitalDate(dateBox->text());
  auto outside = [](const QString& where, const qv::basic::Date& bound) {
    return qv::forms::msgBox(QStringLiteral("The Date you have entered is ") + where +
                                 dateText(bound) + CRc +
                                 QStringLiteral("Do you want to save this transaction ?"),
                             qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                             QStringLiteral("Date is outside current business year!"),
                             qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
  };
  if (BusinessYearBegin && date < *BusinessYearBegin &&
      !outside(QStringLiteral("before "), *BusinessYearBegin))
    return;
  if (BusinessYearEnd && date > *BusinessYearEnd &&
      !outside(QStringLiteral("after "), *BusinessYearEnd))
    return;
  showWait(QStringLiteral("Please Wait While I Save Your Transaction"));
  if (!postTransaction()) {
    // Refused or failed: nothing was stored, and the user's pages stay to be mended.
    hideWait();
    return;
  }
}

PostingContext CapitalPurchases::postingContext() const {
  const auto& st = state();
  PostingContext context;
  context.PayrollMode = qv::shell::CompanyContext::current().PayrollMode;
  context.CapitalMode = st.CapitalMode;
  context.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  context.Prompt = [](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
                      const QString& title, qv::forms::DefaultButton defaultButton) {
    return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
  };
  context.PrintCheck = Transactions::checkPrinter();
  context.PayrollFile = qv::shell::CompanyContext::current().payrollPath();
  return context;
}

CapitalPostingDone CapitalPurchases::PostToLedger(const CapitalPostingPlan& plan, bool editing,
                                                  long edited) {
  auto& st = state();
  const Posting posting = CapitalPlanPosting(plan, editing, edited);
  if (editing) st.CapitalEditTransaction = static_cast<int>(edited);
  const bool purchase = plan.Tab == Tab::Purchases;
  std::vector<AssetItem> awaiting;
  PostingResult posted;
  const CapitalPostingDone done = PostCapitalTransaction(
      *books_, plan.Stored,
      [&] {
        posted = PostTransaction(*books_, posting, postingContext());
        return CapitalPostingDone{posted.Done, posted.Transaction};
      },
      [&](long number) {
        if (purchase) awaiting = AssetsAwaitingDetails(*books_, number);
      });
  if (!done.Done) {
    // The check number typed is another check's and the user kept it from the save: the next
    // free one is in its box for the next Update.
    if (posted.Save.NextCheckNumber)
      checkNumberBox->setText(QString::number(posted.Save.NextCheckNumber->Number));
    return {};
  }
  // In the books: the counter follows; the screens follow once the caller is done with it.
  if (!editing)
    qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(done.Transaction);
  LastPosting = {posting, posted};
  PendingAssets = std::move(awaiting);
  return done;
}

CapitalHeaderBoxes CapitalPurchases::headerBoxes() const {
  CapitalHeaderBoxes header;
  header.Date = dateBox->text();
  header.Reference = checkNumberBox->text();
  header.Name = nameBox->text();
  header.Address1 = address1Box->text();
  header.Address2 = address2Box->text();
  header.CSZ = cityStateZipBox->text();
  header.CashPaid = amountBox->text();
  header.CashReceived = receiptsBox->text();
  header.CashGroup =
      cashAccountCombos[0]->currentIndex() >= 0 ? cashAccountCombos[0]->currentText() : Blank;
  header.Note = noteBox->text();
  header.PrintCheck = printCheckCheck->isChecked();
  return header;
}

bool CapitalPurchases::postTransaction() {
  const CapitalPostingPlan plan = PlanCapitalPosting(Pages, Kind, headerBoxes());
  CapitalPostingDone done;
  try {
    done = PostToLedger(plan, CapitalEditing, transactionNumberBox->text().trimmed().toLong());
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    qv::forms::reportFailure(std::current_exception());
    return false;
  }
  if (!done.Done) return false;
  const CapitalKind kind = Kind;
  // The posting is in the books; what follows only brings the screens up to date.
  try {
    if (auto* entry = qv::forms::Screens::find<Transactions>())
      entry->showPosted(LastPosting.second, LastPosting.first);
    cCancel_Click();
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    qv::forms::msgBox(
        QStringLiteral("The transaction was saved, but the screen could not be "
                       "brought up to date."));
  }
  if (kind == CapitalKind::Purchase) NextAssetDetailLine();
  return true;
}

// --- edit and delete ----------------------------------------------------------------------

void CapitalPurchases::cEdit_Click() {
  DateReplaced = false;
  if (Kind == CapitalKind::Purchase) printCheckCheck->setChecked(false);
  const long number = transactionNumberBox->text().trimmed().toLong();
  if (!reviewData->isOpen() || reviewData->Recordset().EOF() || reviewData->Recordset().BOF() ||
      number <= 0) {
    qv::forms::msgBox(
        QStringLiteral("You can not edit until a transaction has been updated.  Use Add."));
    return;
  }
  if (auto refusal = CapitalBankingGuard(*books_, number)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  UnlockCapitalEntry();
  CapitalEditing = true;
  state().CapitalEditTransaction = static_cast<int>(number);
  ComputeCapitalSummary();
  setButtonsIdle(false);
  for (auto* b : editButtons) setCaptionWeight(b, true);
  CapitalPanelMode = 2;
  reviewFrame->setVisible(false);
  if (currentTab() == CapitalTab::Summary) summaryFrame->setVisible(true);
}

void CapitalPurchases::cDelete_Click() {
  const long number = transactionNumberBox->text().trimmed().toLong();
  {
    auto rs = books_->openRecordset(
        "Select [Transaction], Type from Details where [Transaction] = ?", {Value(number)});
    const std::string type = rs->EOF() ? std::string() : rs->field("Type").toString();
    if (number <= 0 || (type != "CapitalP" && type != "CapitalS")) {
      qv::forms::msgBox(QStringLiteral("There is no capital transaction to delete."));
      return;
    }
  }
  if (auto refusal = CapitalBankingGuard(*books_, number)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  if (auto refusal = CapitalReconciledGuard(*books_, number)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  if (qv::forms::msgBox(QStringLiteral("Do you want to delete this transaction ?"),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QStringLiteral("Deleting is PERMANENT!"),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  showWait(QStringLiteral("Please Wait While I Delete Your Transaction"));
  LockCapitalEntry();
  const Tab tab = Kind == CapitalKind::Purchase ? Tab::Purchases : Tab::Receipts;
  CapitalPostingDone done;
  try {
    done = DeleteFromLedger(number, tab);
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (...) {
    hideWait();
    qv::forms::reportFailure(std::current_exception());
    return;
  }
  hideWait();
  CapitalLoading = true;
  reviewData->Refresh();
  CapitalLoading = false;
  if (!done.Done) return;
  if (auto* entry = qv::forms::Screens::find<Transactions>()) entry->showPosted({}, {});
  // The deleted transaction leaves the screen: the list's first one, or nothing, is shown.
  ClearCapitalPages();
  transactionNumberBox->setText(QStringLiteral("0"));
  if (!reviewData->Recordset().EOF()) LoadCapitalTransaction();
}

CapitalPostingDone CapitalPurchases::DeleteFromLedger(long transaction, Tab tab) {
  PostingResult deleted;
  const CapitalPostingDone done = DeleteCapitalTransaction(*books_, transaction, [&] {
    deleted = DeletePostedTransaction(*books_, transaction, tab, postingContext());
    return deleted.Done;
  });
  if (!done.Done) return {};
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  return done;
}

// --- asset details ------------------------------------------------------------------------

void CapitalPurchases::NextAssetDetailLine() {
  // Each key is in the list once, and only while it had no row when the purchase was posted.
  if (!PendingAssets.empty()) {
    showAssetDetails(PendingAssets.front());
    return;
  }
  assetFrame->setVisible(false);
  reviewFrame->setEnabled(true);
  tabStrip->setEnabled(true);
}

void CapitalPurchases::showAssetDetails(const AssetItem& item) {
  const QString values[] = {item.Key.Entity,
                            item.Key.Account,
                            item.Key.Enterprise,
                            item.Key.Group,
                            CapitalAmountText(item.Units),
                            CapitalAmountText(item.Weight),
                            CapitalAmountText(item.MarketValue),
                            CapitalAmountText(item.PurchasePrice),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            item.UnitOfMeasure,
                            Blank};
  for (int i = 0; i < 12; ++i) assetKeyBoxes[static_cast<size_t>(i)]->setText(values[i]);
  sameCheck->setChecked(item.Same);
  assetDetailBoxes[0]->setText(dateBox->text());
  for (int i = 1; i < 4; ++i) assetDetailBoxes[static_cast<size_t>(i)]->setText(Blank);
  // The review list stays out of reach until every asset has its details.
  reviewFrame->setEnabled(false);
  tabStrip->setEnabled(false);
  assetFrame->setVisible(true);
  assetDetailBoxes[0]->setFocus();
}

void CapitalPurchases::checkAssetDate() {
  // A text that is no date was told as the box was left, and the box took back what it held.
  if (auto shown = qv::forms::SixDigitDateEntry::shownText(assetDetailBoxes[0]->text()))
    assetDetailBoxes[0]->setText(*shown);
}

void CapitalPurchases::cOK_Click() {
  if (PendingAssets.empty()) {
    assetFrame->setVisible(false);
    return;
  }
  for (auto* t : assetKeyBoxes)
    if (t->text().isEmpty()) t->setText(Blank);
  for (auto* t : assetDetailBoxes)
    if (t->text().isEmpty()) t->setText(Blank);
  const auto date = ReadCapitalDate(assetDetailBoxes[0]->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    assetDetailBoxes[0]->setText(dateText(CapitalFallbackDate));
    return;
  }
  AssetItem item = PendingAssets.front();
  item.Key = {assetKeyBoxes[0]->text(), assetKeyBoxes[1]->text(), assetKeyBoxes[2]->text(),
              assetKeyBoxes[3]->text()};
  item.Units = CapitalValue(assetKeyBoxes[4]->text());
  item.Weight = CapitalValue(assetKeyBoxes[5]->text());
  item.MarketValue = CapitalValue(assetKeyBoxes[6]->text());
  item.PurchasePrice = CapitalValue(assetKeyBoxes[7]->text());
  item.DepreciationBeginningBalance = 0;
  item.UnitOfMeasure = assetKeyBoxes[10]->text();
  item.PurchaseDate = *date;
  item.Model = assetDetailBoxes[1]->text();
  item.Serial = assetDetailBoxes[2]->text();
  item.ModelYear = assetDetailBoxes[3]->text();
  item.Same = sameCheck->isChecked();
  SaveAssetDetails(*books_, item);
  PendingAssets.erase(PendingAssets.begin());
  assetFrame->setVisible(false);
  NextAssetDetailLine();
}

}  // namespace qv::ledger
