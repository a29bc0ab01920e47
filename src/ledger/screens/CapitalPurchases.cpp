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
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "ledger/CapitalAssetDetails.h"
#include "ledger/CapitalPosting.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/NameLists.h"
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
#include "platform/forms/UnsavedWork.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using qv::db::Value;
using qv::shell::state;

namespace capital_text {

QString dateText(const qv::basic::Date& d) {
  return QString::fromStdString(qv::basic::Format(d, "mm, dd, yyyy"));
}

void setCaptionWeight(QPushButton* button, bool bold) {
  QFont font = button->font();
  font.setBold(bold);
  font.setPointSize(bold ? 12 : 8);
  button->setFont(font);
}

QString text(const Value& v) { return QString::fromStdString(v.toString()); }

}  // namespace capital_text

using namespace capital_text;

namespace c = capital;

namespace {

const QString KindChangeQuestion = QStringLiteral(
    "Changing between Capital Purchase and Capital Sale clears the name, the amounts and the "
    "lines you have entered.  Do you want to clear them?");

std::optional<qv::basic::Date> storedDateOf(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return qv::basic::parseDate(v.toString());
}

}  // namespace

CapitalPurchases::CapitalPurchases() {
  setObjectName(QStringLiteral("CapitalPurchases"));
  setWindowTitle(QStringLiteral("Capital Sales and Purchases"));
  buildControls();
  connectButtons();
}

CapitalPurchases::~CapitalPurchases() {
  // The window is closed by the base destructor, after this object's members are gone; the
  // focus leaving a box then must not run a handler that reads them.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

// --- loading ---------------------------------------------------------------------------

void CapitalPurchases::load() {
  auto& st = state();
  CapitalLoading = false;
  st.CapitalMode = true;
  ClearCapitalPages();
  Kind = CapitalKind::None;
  const QString company = banking::ReadCurrentCompany();
  st.CompanyWork = company;
  {
    const QString settingsPath =
        qv::files::ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault2.MDB"));
    st.CompanyWork = settingsPath;
    auto settings = qv::db::Database::open(settingsPath.toStdString());
    auto year = settings->openRecordset("BusinessYear");
    if (!year->EOF()) {
      BusinessYearBegin = storedDateOf(year->field("BeginDate"));
      BusinessYearEnd = storedDateOf(year->field("EndDate"));
    }
  }
  books_ = banking::OpenCompanyBooks(company);
  st.CompanyWork = banking::CompanyBooksPath(company);
  reviewData->setDatabaseName(st.CompanyWork);
  reviewData->setRecordSource(QStringLiteral("select * from SortedCapitalDetails"));
  reviewData->Refresh();
  reviewGrid->setColumns({{QStringLiteral("Transaction")},
                          {QStringLiteral("Reference"), {}, 2100},
                          {QStringLiteral("Date"), {}, 1300, QStringLiteral("mm/dd/yyyy")},
                          {QStringLiteral("Name"), {}, 2100},
                          {QStringLiteral("Amount"), {}, 1300, QStringLiteral("#0.00")},
                          {QStringLiteral("Group")},
                          {QStringLiteral("Note")},
                          {QStringLiteral("Expr1"), QStringLiteral("Sale or Purchase"), 2100}});
  reviewGrid->setDataSource(reviewData);

  // The cash accounts a purchase is paid from.
  cashAccountCombos[0]->clear();
  {
    for (const QString& group : qv::db::namesForList(
             books_->openRecordset("Select * from GroupSort where Entity = ? and Account = ?",
                                   {Value("Cash"), Value("Cash")}),
             "Group"))
      if (group != QLatin1String("Undistributed Cash")) cashAccountCombos[0]->addItem(group);
  }
  cashAccountCombos[0]->setCurrentIndex(-1);

  linesGrid->setRows(c::RowCount + 1);
  linesGrid->setCols(10);
  const char* headings[] = {"Entity",  "Account", "Enterprise", "Group",   "Units",
                            "Weights", "Amount",  "% or Flat",  "Balance", ""};
  for (int col = 0; col < 10; ++col)
    linesGrid->setTextMatrix(0, col, QString::fromLatin1(headings[col]));
  // Six key and number columns of one unit, the amount wider; the last three are kept but
  // take no room.
  const double gridTwips = qv::forms::toTwips(width()) * 0.98;
  const int unit = static_cast<int>(std::lround(gridTwips / 7 * 0.9));
  for (int col = 0; col <= 5; ++col) {
    linesGrid->setColWidth(col, unit);
    columnLabels[static_cast<size_t>(col)]->setFixedWidth(qv::forms::fromTwips(unit));
  }
  linesGrid->setColWidth(6, static_cast<int>(std::lround((gridTwips - 6 * unit) * 0.8)));
  for (int col = 7; col < 10; ++col) linesGrid->setColWidth(col, 15);
  hideEntryLists();

  setButtonsIdle(true);
  CapitalPanelMode = 1;
  if (reviewData->Recordset().EOF()) {
    CapitalFallbackDate = qv::basic::Date::today();
    dateBox->setText(dateText(CapitalFallbackDate));
  } else if (auto d = storedDateOf(reviewData->Recordset().field("Date"))) {
    CapitalFallbackDate = *d;
  }
  showTab(CapitalTab::Summary);
  if (!reviewData->Recordset().EOF()) {
    LoadCapitalTransaction();
    LockCapitalEntry();
  } else {
    LockCapitalEntry();
  }
  assetFrame->setVisible(false);
}

bool CapitalPurchases::entryInProgress() const { return CapitalAdding || CapitalEditing; }

void CapitalPurchases::exitByWindowBox() {
  if (entryInProgress()) cCancel_Click();
  cExit_Click();
}

// --- pages ------------------------------------------------------------------------------

void CapitalPurchases::ClearCapitalPages() {
  Pages.clear();
  if (!amountBox) return;
  amountBox->setText(QStringLiteral("0.00"));
  receiptsBox->setText(QStringLiteral("0.00"));
  for (auto* t : {nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    t->setText(Blank);
  for (int i = 1; i <= c::RowCount; ++i) {
    assetNameLabels[static_cast<size_t>(i)]->setText(Blank);
    marketValueLabels[static_cast<size_t>(i)]->setText(QStringLiteral("0.00"));
    taxBasisBoxes[static_cast<size_t>(i)]->setText(QStringLiteral("0.00"));
  }
  marketValueLabels[0]->setText(QStringLiteral("0.00"));
}

void CapitalPurchases::ShowCapitalPage() {
  if (!isEntryPage(CurrentCapitalTab)) return;
  for (int row = 1; row <= c::RowCount; ++row)
    for (int col = 0; col < 10; ++col)
      linesGrid->setTextMatrix(row, col, Pages.at(pageOf(CurrentCapitalTab), row, col));
}

void CapitalPurchases::LoadCapitalTransaction() {
  if (!reviewData->isOpen()) return;
  auto& rs = reviewData->Recordset();
  if (rs.EOF() || rs.BOF()) return;
  CapitalLoading = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{CapitalLoading};
  ClearCapitalPages();
  const long number = static_cast<long>(rs.field("Transaction").toInt());
  state().CapitalEditTransaction = static_cast<int>(number);
  transactionNumberBox->setText(QString::number(number));
  checkNumberBox->setText(text(rs.field("Reference")));
  if (auto d = storedDateOf(rs.field("Date"))) dateBox->setText(dateText(*d));
  nameBox->setText(text(rs.field("Name")));
  address1Box->setText(text(rs.field("Address1")));
  address2Box->setText(text(rs.field("Address2")));
  cityStateZipBox->setText(text(rs.field("CSZ")));
  const bool purchase = rs.field("Type").toString() == "CapitalP";
  const QString amount = QString::fromStdString(qv::basic::CStr(rs.field("Amount").toDouble()));
  const QString group = text(rs.field("Group"));
  const QString note = text(rs.field("Note"));
  if (purchase) {
    if (purchaseOption->isChecked()) Option1_Click();
    purchaseOption->setChecked(true);
    cashAccountCombos[0]->setCurrentIndex(cashAccountCombos[0]->findText(group));
    amountBox->setText(amount);
    receiptsBox->setText(QStringLiteral("0.00"));
  } else {
    if (saleOption->isChecked()) Option2_Click();
    saleOption->setChecked(true);
    cashAccountCombos[0]->setCurrentIndex(-1);
    receiptsBox->setText(amount);
    amountBox->setText(QStringLiteral("0.00"));
  }
  noteBox->setText(note);
  const CapitalLoad load = LoadCapitalPages(*books_, number);
  if (load.Pages)
    Pages = *load.Pages;
  else
    qv::forms::msgBox(load.Refusal);
}

void CapitalPurchases::LockCapitalEntry() {
  CapitalEntryUnlocked = false;
  cashAccountCombos[0]->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           linesGrid,       entityList,     accountList,     enterpriseList, groupList,
           accountTypeList, purchaseOption, saleOption,      dateBox,        nameBox,
           address1Box,     address2Box,    cityStateZipBox, checkNumberBox, amountBox,
           unitsEditor,     weightEditor,   amountEditor,    receiptsBox,    noteBox})
    w->setEnabled(false);
  for (int i = 1; i <= c::RowCount; ++i) taxBasisBoxes[static_cast<size_t>(i)]->setEnabled(false);
}

void CapitalPurchases::UnlockCapitalEntry() {
  CapitalEntryUnlocked = true;
  for (QWidget* w : std::initializer_list<QWidget*>{
           linesGrid, entityList, accountList, enterpriseList, groupList, accountTypeList,
           purchaseOption, saleOption, dateBox, nameBox, address1Box, address2Box, cityStateZipBox,
           checkNumberBox, unitsEditor, weightEditor, amountEditor, noteBox})
    w->setEnabled(true);
  for (int i = 1; i <= c::RowCount; ++i) taxBasisBoxes[static_cast<size_t>(i)]->setEnabled(true);
  if (purchaseOption->isChecked()) {
    cashAccountCombos[0]->setEnabled(true);
    amountBox->setEnabled(true);
  }
  if (saleOption->isChecked()) receiptsBox->setEnabled(true);
}

// --- tabs and panels --------------------------------------------------------------------

CapitalTab CapitalPurchases::currentTab() const { return tabStrip->currentAs<CapitalTab>(); }

void CapitalPurchases::OpenOnReviewList() {
  addButtons[0]->click();
  cancelButtons[0]->click();
  showTab(CapitalTab::Summary);
}

void CapitalPurchases::showTab(CapitalTab tab) {
  if (currentTab() == tab)
    SSTab1_Click(tabStrip->Tab());
  else
    tabStrip->setTab(tab);
}

void CapitalPurchases::SSTab1_Click(int previousTab) {
  printCheckCheck->setVisible(false);
  const CapitalTab tab = currentTab();
  if (!CapitalTabOpens(tab, Kind)) {
    // Back, silently, to the tab the user came from; its set-up runs again.
    if (previousTab >= 0 && previousTab != tabStrip->Tab())
      tabStrip->setTab(previousTab);
    else
      tabStrip->setTab(CapitalTab::Summary);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{
           reviewFrame, summaryFrame, notesFrame, cashAccountCombos[0], cashAccountLabels[0],
           cashAccountLabels[2], amountLabel, amountBox, receiptsBox})
    w->setVisible(false);
  CurrentCapitalTab = tab;
  ShowCapitalPage();
  purchaseOrSaleFrame->setVisible(tab == CapitalTab::Cash);
  cashArea_->setVisible(tab == CapitalTab::Cash);
  entryArea_->setVisible(isEntryPage(tab));
  linesGrid->setVisible(isEntryPage(tab));
  hideEntryLists();
  tabHelpLabel->setVisible(false);
  static const char* const help[] = {
      "You are going to select a capital purchase account.  The amount you enter is what you "
      "consider to be the market value.  I will calculate the tax basis when you Update.",
      "You are going to use a capital purchase account, because this is a reduction in the tax "
      "basis of your purchase.  I will calculate the amount.",
      "Use this option for seller financing, or when the band sends a cashier's check.  It is "
      "not used if you deposit the loan amount in your checking account",
      "Use this option only when you refinanced other loans, the combination is being used for "
      "this purchase, and the loan proceeds are not deposited in your checking account.",
      "Use this option to enter interest paid when the refinancing option is used, you "
      "purchased an expense item such as oil with a car on this transaction, or you traded some "
      "income for this purchase.  All Amounts are entered as positive numbers.",
      "You are going to use a capital sales account.  Use the amount you received for this "
      "item.  I will calculate the taxable gain or loss on the sale."};
  if (isEntryPage(tab)) {
    tabHelpLabel->setText(QString::fromLatin1(help[pageOf(tab)]));
    tabHelpLabel->setVisible(true);
  }
  if (tab == CapitalTab::Cash) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{cashAccountCombos[0], cashAccountLabels[0],
                                         cashAccountLabels[2], amountLabel, amountBox, receiptsBox})
      w->setVisible(true);
    printCheckCheck->setVisible(Kind == CapitalKind::Purchase);
  }
  if (tab == CapitalTab::Summary) showPanels();
}

void CapitalPurchases::showPanels() {
  if (CapitalPanelMode == 2) {
    ComputeCapitalSummary();
    summaryFrame->setVisible(true);
  } else if (CapitalPanelMode == 1) {
    reviewFrame->setVisible(true);
  }
}

void CapitalPurchases::setButtonsIdle(bool idle) {
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<size_t>(i);
    addButtons[n]->setEnabled(idle);
    editButtons[n]->setEnabled(idle);
    deleteButtons[n]->setEnabled(idle);
    exitButtons[n]->setEnabled(idle);
    updateButtons[n]->setEnabled(!idle);
    cancelButtons[n]->setEnabled(!idle);
    if (idle) {
      setCaptionWeight(addButtons[n], false);
      setCaptionWeight(editButtons[n], false);
    }
  }
}

void CapitalPurchases::clearEntryControls() {
  for (int row = 1; row <= c::RowCount; ++row)
    for (int col = 0; col < 10; ++col) linesGrid->setTextMatrix(row, col, QString());
  for (QLabel* l : columnLabels) l->clear();
  for (qv::forms::TextBox* e : {unitsEditor, weightEditor, amountEditor}) {
    const QSignalBlocker quiet(e);
    e->clear();
  }
  for (QListWidget* l : {entityList, accountList, enterpriseList, groupList, accountTypeList}) {
    const QSignalBlocker quiet(l);
    l->setCurrentRow(-1);
  }
  if (!PendingAssets.empty()) return;
  for (auto* boxes : {&assetKeyBoxes, &assetDetailBoxes})
    for (qv::forms::TextBox* b : *boxes) {
      const QSignalBlocker quiet(b);
      b->clear();
    }
  sameCheck->setChecked(false);
}

void CapitalPurchases::clearKind() {
  Kind = CapitalKind::None;
  for (QRadioButton* option : {purchaseOption, saleOption}) {
    const QSignalBlocker quiet(option);
    qv::forms::clearOption(option);
  }
}

void CapitalPurchases::cAdd_Click() {
  DateReplaced = false;
  ClearCapitalPages();
  // Nothing of the entry before stays in what the pages share: the grid, its row strip, its
  // editors and lists, the asset details.
  clearEntryControls();
  // Nor its kind: the purchase or sale last shown is no choice made for the new entry, and the
  // user's first choice keeps what is typed before it.
  clearKind();
  UnlockCapitalEntry();
  for (auto* b : addButtons) setCaptionWeight(b, true);
  CapitalAdding = true;
  ComputeCapitalSummary();
  setButtonsIdle(false);
  for (auto* b : addButtons) setCaptionWeight(b, true);
  CapitalPanelMode = 2;
  reviewFrame->setVisible(false);
  amountBox->setText(QStringLiteral("0.00"));
  receiptsBox->setText(QStringLiteral("0.00"));
  if (cashAccountCombos[0]->currentIndex() < 0) cashAccountCombos[0]->setCurrentIndex(-1);
  transactionNumberBox->setText(QStringLiteral("0"));
  noteBox->setText(Blank);
  showTab(CapitalTab::Cash);
  // The entry starts at its date, as on the other entry screens (Add itself is disabled now).
  dateBox->setFocus();
}

void CapitalPurchases::cCancel_Click() {
  DateReplaced = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  CapitalEditing = false;
  CapitalAdding = false;
  LockCapitalEntry();
  waitFrame->setVisible(false);
  setButtonsIdle(true);
  CapitalPanelMode = 1;
  summaryFrame->setVisible(false);
  notesFrame->setVisible(false);
  if (currentTab() == CapitalTab::Summary) reviewFrame->setVisible(true);
  ClearCapitalPages();
  CapitalLoading = true;
  reviewData->Refresh();
  CapitalLoading = false;
  // As at load, the review list's current transaction is what the screen shows, and what Edit
  // and Delete act on.
  if (reviewData->isOpen() && !reviewData->Recordset().EOF())
    LoadCapitalTransaction();
  else
    transactionNumberBox->setText(QStringLiteral("0"));
}

void CapitalPurchases::cNote_Click() {
  reviewFrame->setVisible(false);
  summaryFrame->setVisible(false);
  notesFrame->setVisible(true);
  for (auto* t : {dateBox, nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    t->setEnabled(false);
  tabStrip->setEnabled(false);
  noteBox->setEnabled(CapitalEntryUnlocked);
  noteBox->setReadOnly(!CapitalEntryUnlocked);
}

void CapitalPurchases::cDone_Click() {
  notesFrame->setVisible(false);
  if (CapitalPanelMode == 2)
    summaryFrame->setVisible(true);
  else
    reviewFrame->setVisible(true);
  for (auto* t : {dateBox, nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    t->setEnabled(true);
  tabStrip->setEnabled(true);
}

void CapitalPurchases::cExit_Click() {
  auto& st = state();
  st.CapitalMode = false;
  if (auto* screen = qv::forms::Screens::find<Transactions>()) {
    screen->showTab(Tab::Purchases);
    screen->showForm();
  }
  unloadForm();
}

// --- summary ------------------------------------------------------------------------------

bool CapitalPurchases::entryTyped() const {
  for (const auto* t : {nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    if (!t->text().trimmed().isEmpty()) return true;
  for (const auto* t : {amountBox, receiptsBox}) {
    const auto figure = qv::shell::ReadTypedAmount(t->text());
    if (!t->text().trimmed().isEmpty() && (!figure || !figure.figure->isZero())) return true;
  }
  for (int page = 0; page < c::PageCount; ++page)
    for (int row = 1; row <= c::RowCount; ++row)
      if (!Pages.at(page, row, c::Entity).trimmed().isEmpty()) return true;
  return false;
}

bool CapitalPurchases::kindChangeAgreed(QRadioButton* other) {
  // A change between purchase and sale starts the entry afresh: what was typed goes only when
  // the user says so (No keeps it, and the kind it was typed for).
  keepTyped_ = false;
  if (CapitalLoading || !entryTyped()) return true;
  // The first choice of an entry clears nothing: what is typed was typed for it.
  if (Kind == CapitalKind::None) {
    keepTyped_ = true;
    return true;
  }
  if (qv::forms::UnsavedWork::mayReplace(true, KindChangeQuestion)) return true;
  const QSignalBlocker quietPurchase(purchaseOption), quietSale(saleOption);
  other->setChecked(true);
  // The focus too goes back to the kind kept, once the arrow that moved it has done so.
  QTimer::singleShot(0, other, [other] { other->setFocus(); });
  return false;
}

void CapitalPurchases::Option1_Click() {
  if (!CapitalLoading && !keepTyped_) ClearCapitalPages();
  keepTyped_ = false;
  Kind = CapitalKind::Purchase;
  printCheckCheck->setVisible(currentTab() == CapitalTab::Cash);
  checkNumberLabel->setText(QStringLiteral("Check Number"));
  summaryCaptions[3]->setText(QStringLiteral("Income"));
  summaryCaptions[4]->setText(QStringLiteral("- Expense"));
  assetHeadingLabels[0]->setText(QStringLiteral("Assets Purchased"));
  summaryHelpLabel->setText(QStringLiteral(
      "Based on the Market Values you supplied for the assets you have purchased, I have "
      "distributed the basis to the assets.  You can change the values for each item, but the "
      "total tax basis can not change."));
  if (CapitalEntryUnlocked) {
    cashAccountCombos[0]->setEnabled(true);
    amountBox->setEnabled(true);
  }
  receiptsBox->setEnabled(false);
}

void CapitalPurchases::Option2_Click() {
  if (!CapitalLoading && !keepTyped_) ClearCapitalPages();
  keepTyped_ = false;
  Kind = CapitalKind::Sale;
  printCheckCheck->setVisible(false);
  checkNumberLabel->setText(QStringLiteral("Reference"));
  summaryCaptions[3]->setText(QStringLiteral("Expense"));
  summaryCaptions[4]->setText(QStringLiteral("- Income"));
  assetHeadingLabels[0]->setText(QStringLiteral("Assets Sold"));
  summaryHelpLabel->setText(
      QStringLiteral("At left of the tax basis for the assets you have sold."));
  cashAccountCombos[0]->setEnabled(false);
  amountBox->setEnabled(false);
  if (CapitalEntryUnlocked) receiptsBox->setEnabled(true);
}

CapitalSummaryInput CapitalPurchases::summaryInput() const {
  CapitalSummaryInput in;
  in.Kind = Kind;
  in.CashPaid = amountBox->text();
  in.CashReceived = receiptsBox->text();
  if (CapitalEditing) in.EditedTransaction = state().CapitalEditTransaction;
  in.Date = ReadCapitalDate(dateBox->text());
  in.PreviousNetChange = LastSummary.NetChange;
  for (int i = 1; i <= c::RowCount; ++i)
    in.PreviousBasis[static_cast<size_t>(i)] = taxBasisBoxes[static_cast<size_t>(i)]->text();
  return in;
}

bool CapitalPurchases::summaryHoldsOnTheDate() {
  const CapitalSummaryInput in = summaryInput();
  if (Kind == CapitalKind::None || in.Date == LastSummaryDate) return true;
  // The date changed since the summary: worked out again on a copy, it may still stand.
  CapitalPages again = Pages;
  const CapitalSummary s = qv::ledger::ComputeCapitalSummary(*books_, again, in);
  bool same = s.TaxBasis == LastSummary.TaxBasis && s.Problems == LastSummary.Problems;
  for (int page : {c::AssetsTraded, c::AssetsSold})
    for (int row = 1; row <= c::RowCount && same; ++row)
      same = again.line(page, row) == Pages.line(page, row);
  if (same) {
    LastSummaryDate = in.Date;
    return true;
  }
  ComputeCapitalSummary();
  qv::forms::msgBox(QStringLiteral("Nothing was posted.  The summary is now worked out for ") +
                    dateBox->text() + QStringLiteral(".  Check it, then Update again."));
  return false;
}

void CapitalPurchases::ComputeCapitalSummary() {
  const CapitalSummaryInput in = summaryInput();
  LastSummaryDate = in.Date;
  const CapitalSummary s = qv::ledger::ComputeCapitalSummary(*books_, Pages, in);
  LastSummary = s;
  auto amount = [](qv::basic::Money v) { return CapitalAmountText(v); };
  cashPaidLabel->setText(s.CashPaid);
  cashReceivedLabel->setText(s.CashReceived);
  netPaidCaption->setText(s.NetCaption);
  netPaidLabel->setText(amount(s.NetCash));
  loanFigureLabels[0]->setText(amount(s.Borrowed));
  loanFigureLabels[1]->setText(amount(-s.Refinanced));
  loanFigureLabels[2]->setText(amount(s.NetLoan));
  saleFigureLabels[0]->setText(amount(s.Sold));
  saleFigureLabels[1]->setText(amount(s.BasisOfSold));
  saleFigureLabels[2]->setText(amount(-s.Gain));
  if (!s.GainCaption.isEmpty()) summaryCaptions[2]->setText(s.GainCaption);
  if (Kind != CapitalKind::None) {
    summaryCaptions[3]->setText(s.IncomeCaption);
    summaryCaptions[4]->setText(s.ExpenseCaption);
    const bool purchase = Kind == CapitalKind::Purchase;
    incomeFigureLabels[0]->setText(amount(purchase ? s.CreditTotal : s.DebitTotal));
    incomeFigureLabels[1]->setText(amount(purchase ? -s.DebitTotal : -s.CreditTotal));
    summaryCaptions[6]->setText(s.TaxBasisCaption);
    assetHeadingLabels[0]->setText(s.AssetsCaption);
  }
  incomeFigureLabels[2]->setText(amount(s.NetChange));
  assetsTradedLabel->setText(amount(s.Traded));
  summaryCaptions[7]->setVisible(s.ShowTraded);
  assetsTradedLabel->setVisible(s.ShowTraded);
  taxBasisLabel->setText(amount(s.TaxBasis));
  if (s.AssetLinesShown) {
    for (int i = 1; i <= c::RowCount; ++i) {
      const auto n = static_cast<size_t>(i);
      assetNameLabels[n]->setText(s.AssetGroups[n]);
      marketValueLabels[n]->setText(s.MarketValues[n]);
    }
    marketValueLabels[0]->setText(amount(s.MarketValueTotal));
  }
  for (int i = 1; i <= c::RowCount; ++i) {
    const auto n = static_cast<size_t>(i);
    taxBasisBoxes[n]->setText(s.Basis[n]);
    if (Kind != CapitalKind::None)
      taxBasisBoxes[n]->setEnabled(CapitalEntryUnlocked && s.BasisEnabled[n]);
  }
  basisTotalBoxes[0]->setText(QStringLiteral("0.00"));
  basisTotalBoxes[0]->setText(amount(s.BasisTotal));
  toBalanceChanged();
  summaryProblemsLabel->setText(s.Problems.join(QLatin1Char('\n')));
}

void CapitalPurchases::basisLeft() {
  CapitalSummaryLines basis;
  for (int i = 1; i <= c::RowCount; ++i)
    basis[static_cast<size_t>(i)] = taxBasisBoxes[static_cast<size_t>(i)]->text();
  // A sale's basis boxes show the sold assets' basis; nothing of them is kept on page 0.
  const qv::basic::Money total =
      Kind == CapitalKind::Sale ? qv::basic::Money() : ApplyBasisShares(Pages, basis);
  if (Kind == CapitalKind::Sale) return;
  for (int i = 1; i <= c::RowCount; ++i) {
    auto* box = taxBasisBoxes[static_cast<size_t>(i)];
    if (box->text() != basis[static_cast<size_t>(i)]) box->setText(basis[static_cast<size_t>(i)]);
  }
  basisTotalBoxes[0]->setText(CapitalAmountText(total));
}

void CapitalPurchases::toBalanceChanged() {
  const qv::basic::Money total = CapitalCents(basisTotalBoxes[0]->text());
  const bool shown = !total.isZero();
  basisTotalBoxes[1]->setVisible(shown);
  summaryCaptions[9]->setVisible(shown);
  basisTotalBoxes[1]->setText(CapitalAmountText(total - LastSummary.TaxBasis));
}

}  // namespace qv::ledger
