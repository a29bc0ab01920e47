#include "ledger/screens/Transactions.h"

#include <algorithm>
#include <unordered_map>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ledger/CheckNumbers.h"
#include "ledger/GroupAddContract.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "ledger/TabPresentation.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/NewEntryDate.h"
#include "shell/ProgramState.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/QvMenu.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::db::Value;
using qv::forms::makeControl;
using qv::shell::state;

namespace {

QString q(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toString()); }

std::shared_ptr<qv::db::Database> openFile(const QString& path) {
  return qv::db::Database::open(qv::files::FileOps::resolvePath(path).toStdString());
}

std::optional<qv::basic::Date> storedDate(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return qv::basic::parseDate(v.toString());
}

const char* const GridHeadings[] = {"Entity",  "Account", "Enterprise", "Group",
                                    "Units",   "Weights", "Amount",     "% or Flat",
                                    "Balance", "DB/CR",   "Comment"};

const char* const BrowseHeadings[] = {"Transaction", "Type",   "Reference",  "Date",    "Name",
                                      "Amount",      "Entity", "Enterprise", "Account", "Address1",
                                      "Address2",    "CSZ",    "Note"};

}  // namespace

QStringList Transactions::tabCaptions() {
  // Each tab with an access key of its own where its caption has a letter no button of the
  // screen takes (Barter and Setup have none: Ctrl+Tab and the strip's arrows reach them).
  const char* const marked[TabCount] = {"&Receipts",
                                        "Purc&hases",
                                        "Cred&it On Account",
                                        "Char&ge It",
                                        "Ban&king",
                                        "D&B / CR Screen",
                                        "In&ventory Adjustments",
                                        "Deprecia&tion",
                                        "Cap &Pur/Sale",
                                        "Barter",
                                        "Tab 10",
                                        "Setup"};
  QStringList captions;
  for (const char* caption : marked) captions << QString::fromLatin1(caption);
  return captions;
}

QString Transactions::tabTitle(Tab tab) { return TabTitle(tab); }

Tab Transactions::currentTab() const { return tabStrip->currentAs<Tab>(); }

void Transactions::showTab(Tab tab) { tabStrip->setTab(tab); }

void Transactions::showReturnTab() { tabStrip->setTab(state().TransactionsReturnTab); }

void Transactions::ApplyReturnedGroup(const QString& group) {
  if (distributionGrid->Col() == 3 && distributionGrid->Row() > 0)
    distributionGrid->setTextMatrix(distributionGrid->Row(), 3, group);
  if (groupCombo->currentText() == QLatin1String("ADD NEW GROUP")) groupCombo->setEditText(group);
}

void Transactions::ApplyReturnedVendor(const QString& vendor) {
  if (state().TransactionEditMode) vendorKeyBox->clear();
  vendorCombo->setEditText(vendor);
  vendorKeyBox->setText(vendor);
  showVendorFromItsStart();
}

QString Transactions::browseType(Tab tab) {
  switch (tab) {
    case Tab::Receipts:
      return QStringLiteral("Receipts");
    case Tab::Purchases:
      return QStringLiteral("Purchases");
    case Tab::CreditOnAccount:
      return QStringLiteral("Credit On Account");
    case Tab::ChargeIt:
      return QStringLiteral("Charge It");
    case Tab::InventoryAdjustments:
      return QStringLiteral("Inv");
    case Tab::Depreciation:
      return QStringLiteral("Depreciation");
    case Tab::Barter:
      return QStringLiteral("Barter");
    default:
      return {};
  }
}

QString Transactions::newTransactionType(Tab tab, bool capitalMode, bool payrollMode) {
  if (tab == Tab::Receipts && capitalMode) return QStringLiteral("CapitalS");
  if (tab == Tab::Purchases && payrollMode) return QStringLiteral("Payroll");
  if (tab == Tab::Purchases && capitalMode) return QStringLiteral("CapitalP");
  if (tab == Tab::ChargeIt && payrollMode) return QStringLiteral("Payroll");
  return browseType(tab);
}

std::function<void()>& Transactions::bankDepositsOpener() {
  static std::function<void()> f;
  return f;
}
std::function<void()>& Transactions::debitsAndCreditsOpener() {
  static std::function<void()> f;
  return f;
}
std::function<void()>& Transactions::capitalPurchasesOpener() {
  static std::function<void()> f;
  return f;
}
std::function<void()>& Transactions::setupOpener() {
  static std::function<void()> f;
  return f;
}
std::function<void(const TransactionHeader&, const DistributionLines&)>&
Transactions::checkPrinter() {
  static std::function<void(const TransactionHeader&, const DistributionLines&)> f;
  return f;
}

std::function<void()>& Transactions::companionsUnloader() {
  static std::function<void()> f;
  return f;
}

std::function<void()>& Transactions::companionsLoader() {
  static std::function<void()> f;
  return f;
}

Transactions::Transactions() {
  setObjectName(QStringLiteral("Transactions"));
  setWindowState(Qt::WindowMaximized);
  buildControls();
  buildGridEditors();
  buildHeaderFields();
}

Transactions::~Transactions() = default;

void Transactions::buildControls() {
  tabStrip = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  for (const QString& caption : tabCaptions()) tabStrip->addPage(caption);
  // The reserved tab keeps its place in the numbering but is not shown: it offers nothing.
  tabStrip->setTabVisible(tabIndex(Tab::NotInstalled), false);
  tabStrip->setMaximumHeight(40);

  auto label = [this](const char* name, const char* caption) {
    return makeControl<QLabel>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  auto box = [this](const char* name) {
    auto* b = makeControl<qv::forms::TextBox>(this, QString::fromLatin1(name));
    return b;
  };
  auto combo = [this](const char* name) {
    auto* c = makeControl<QComboBox>(this, QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
  };

  entityLabel = label("Label1", "Entity");
  dateLabel = label("Label2", "Date");
  accountLabel = label("Label3", "Type of Liability");
  amountLabel = label("Label4", "Amount");
  nameLabel = label("Label5", "Paid To:");
  referenceLabel = label("Label6", "Reference");
  transactionNumberLabel = label("Label7", "Transaction Number -->");
  enterpriseLabel = label("Label19", "Enterprise");
  groupLabel = label("Label20", "Group");
  toBalanceLabel = label("Label21", "To Balance");
  hintLabel = label("Label22", "");
  memoLabel = label("Label23", "Memo");
  vendorLabel = label("Label24", "Choose Vendor -->");
  hintLabel->setWordWrap(true);
  hintLabel->setAutoFillBackground(true);
  memoLabel->setAutoFillBackground(true);

  transactionNumberBox = box("TransNumber");
  typeBox = box("TType");
  dateBox = box("Text1");
  referenceBox = box("Text7");
  nameBox = box("TextpName");
  address1Box = box("TextpAddress1");
  address2Box = box("TextpAddress2");
  cityStateZipBox = box("TextpCSZ");
  memoBox = box("TextpMemo");
  amountBox = box("TextpAmount");
  noteBox = box("tNote");
  indicatorBox = box("TextpIndicator");
  sideBox = box("TextpDBorCR");
  adjustmentBox = box("TextpAdjustment");
  vendorKeyBox = box("Text13");
  messageBox = box("tMessage");
  toBalanceBox = box("RRunningBalance");
  accountBalanceBox = box("TAccountBalance");
  for (auto* b : {transactionNumberBox, typeBox, indicatorBox, sideBox, adjustmentBox, vendorKeyBox,
                  messageBox, toBalanceBox, accountBalanceBox})
    b->setReadOnly(true);
  for (auto* b : {indicatorBox, sideBox, adjustmentBox, vendorKeyBox}) b->setVisible(false);
  // Names reach the books without apostrophes (the stored-text convention).
  for (auto* b : {nameBox, address1Box, address2Box, cityStateZipBox}) b->setNameLimit(true);

  entityCombo = combo("ComboEntity");
  accountCombo = combo("ComboAccount");
  enterpriseCombo = combo("ComboEnterprise");
  groupCombo = combo("ComboGroup");
  vendorCombo = combo("RComboVendor");

  reconciledCheck =
      makeControl<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("Reconciled"));
  printChecksCheck =
      makeControl<QCheckBox>(this, QStringLiteral("CheckPrint"), QStringLiteral("Print Checks"));

  auto button = [this](const char* name, const char* caption) {
    return makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  addButton = button("RAdd", "&Add");
  editButton = button("REdit", "&Edit");
  updateButton = button("RUpdate", "&Update");
  cancelButton = button("RCancel", "&Cancel");
  deleteButton = button("RDelete", "&Delete");
  searchButton = button("RSearch", "&Search");
  noteButton = button("RNotes", "&Note");
  okButton = button("cOk", "&Ok");
  exitButton = button("cExit", "E&xit");
  quickCleanButton = button("cQClean", "&QClean");
  calculatorButton = button("cCalculator", "Ca&lculator");
  okButton->setVisible(false);

  distributionGrid = makeControl<qv::forms::FlexGrid>(this, QStringLiteral("Grid1"));
  distributionGrid->setCols(11);
  distributionGrid->setRows(3);
  distributionGrid->setFixedRows(1);
  distributionGrid->setFixedCols(0);
  for (int c = 0; c < 11; ++c)
    distributionGrid->setTextMatrix(0, c, QString::fromLatin1(GridHeadings[c]));
  for (int c : {4, 5, 6, 7})
    distributionGrid->setColAlignment(c, qv::forms::FlexGrid::Alignment::Right);

  QStringList headings;
  for (const char* h : BrowseHeadings) headings << QString::fromLatin1(h);
  browseGrid = new BrowseTable(headings, this);
  browseGrid->setObjectName(QStringLiteral("DBGrid1"));
  // Every heading stays whole in the list's width; the texts take what their fields hold, the
  // long ones giving way first, and the name what is left.
  browseGrid->setTextRoom({7, 17, 10, 10, 30, 12, 0, 20, 25, 30, 30, 30, 30}, 4);
  browseGrid->list()->setFill(
      [this](int first, int last, std::unordered_map<int, BrowseListModel::RowTexts>& rows) {
        fillBrowseRows(first, last, rows);
      });

  // Layout: strip on top, header boxes, grid, the note row, buttons, browse list. The header
  // is read row by row, each row from the left, in the order its boxes are typed into: the
  // date and the account the money moves through (account, enterprise, group), the vendor, the
  // amount and the reference, the payee and the memo; the grid follows.
  auto* header = new QGridLayout;
  int r = 0;
  header->addWidget(transactionNumberLabel, r, 0);
  header->addWidget(transactionNumberBox, r, 1);
  header->addWidget(typeBox, r, 2);
  header->addWidget(messageBox, r, 3);
  ++r;
  header->addWidget(dateLabel, r, 0);
  header->addWidget(dateBox, r, 1);
  header->addWidget(accountLabel, r, 2);
  header->addWidget(accountCombo, r, 3);
  header->addWidget(enterpriseLabel, r, 4);
  header->addWidget(enterpriseCombo, r, 5);
  ++r;
  header->addWidget(groupLabel, r, 0);
  header->addWidget(groupCombo, r, 1);
  header->addWidget(accountBalanceBox, r, 2, Qt::AlignLeft);
  {
    auto* vendor = new QHBoxLayout;
    // The caption keeps its whole text however narrow the column grows.
    vendorLabel->setMinimumWidth(vendorLabel->sizeHint().width());
    vendor->addWidget(vendorLabel);
    vendor->addWidget(vendorCombo, 1);
    header->addLayout(vendor, r, 3, 1, 3);
  }
  ++r;
  header->addWidget(amountLabel, r, 0);
  header->addWidget(amountBox, r, 1, Qt::AlignLeft);
  header->addWidget(referenceLabel, r, 2);
  header->addWidget(referenceBox, r, 3);
  // The entity is shown only as the screen opens Bank Deposits.
  header->addWidget(entityLabel, r, 4);
  header->addWidget(entityCombo, r, 5);
  ++r;
  header->addWidget(nameLabel, r, 0);
  header->addWidget(nameBox, r, 1);
  ++r;
  header->addWidget(address1Box, r, 1);
  ++r;
  header->addWidget(address2Box, r, 1);
  ++r;
  header->addWidget(cityStateZipBox, r, 1);
  ++r;
  header->addWidget(memoLabel, r, 0);
  header->addWidget(memoBox, r, 1);
  header->addWidget(toBalanceLabel, r, 4);
  header->addWidget(toBalanceBox, r, 5);
  ++r;
  header->addWidget(hintLabel, r, 0, 1, 6);
  // The boxes take the room; the captions keep what they need.
  for (int c : {1, 3}) header->setColumnStretch(c, 3);
  for (int c : {2, 4}) header->setColumnStretch(c, 2);
  header->setColumnStretch(5, 1);
  for (QWidget* w :
       std::initializer_list<QWidget*>{transactionNumberBox, dateBox, nameBox, address1Box,
                                       address2Box, cityStateZipBox, memoBox})
    w->setMinimumWidth(qv::forms::fromTwips(2000));
  for (QWidget* w :
       std::initializer_list<QWidget*>{amountBox, toBalanceBox, accountBalanceBox, referenceBox})
    w->setMinimumWidth(qv::forms::fromTwips(1200));

  // Under the grid, what goes with the save: the marks and the note.
  auto* noteRow = new QHBoxLayout;
  noteRow->addWidget(reconciledCheck);
  noteRow->addWidget(printChecksCheck);
  noteRow->addWidget(noteBox, 1);
  noteRow->addWidget(okButton);

  auto* buttons = new QHBoxLayout;
  // The row is as tall as a caption in 12-point bold, as Add shows its caption while an entry
  // is open: it does not grow then, and the grid above it stays as it is.
  int buttonHeight = 0;
  {
    const QFont normal = addButton->font();
    QFont bold = normal;
    bold.setBold(true);
    bold.setPointSize(12);
    addButton->setFont(bold);
    buttonHeight = addButton->sizeHint().height();
    addButton->setFont(normal);
  }
  for (QPushButton* b :
       {addButton, editButton, updateButton, cancelButton, deleteButton, searchButton, noteButton,
        quickCleanButton, calculatorButton, exitButton}) {
    b->setMinimumHeight(buttonHeight);
    buttons->addWidget(b);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabStrip);
  layout->addLayout(header);
  layout->addWidget(distributionGrid, 2);
  layout->addLayout(noteRow);
  layout->addLayout(buttons);
  layout->addWidget(browseGrid, 2);

  // The browse list keeps its room while an entry hides it, so the grid and the buttons stay
  // where they are.
  qv::forms::keepRoomWhenHidden(browseGrid);
  // The header keeps its shape while fields are hidden (by a tab or under a pick list), so the
  // grid and the lists laid over it stay where they are.
  for (QWidget* w : headerFieldsUnderList()) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  resize(
      QSize(qv::forms::fromTwips(12000), qv::forms::fromTwips(9000)).expandedTo(minimumSizeHint()));

  // The order Tab, Enter and the arrows follow is the order the screen is read in: the header
  // row by row, the grid, the marks and the note under it, the buttons, the list. The boxes
  // that only show a figure take no Tab stop.
  const std::initializer_list<QWidget*> fieldOrder = {
      dateBox,          accountCombo,     enterpriseCombo, groupCombo,       vendorCombo,
      amountBox,        referenceBox,     entityCombo,     nameBox,          address1Box,
      address2Box,      cityStateZipBox,  memoBox,         distributionGrid, reconciledCheck,
      printChecksCheck, noteBox,          okButton,        addButton,        editButton,
      updateButton,     cancelButton,     deleteButton,    searchButton,     noteButton,
      quickCleanButton, calculatorButton, exitButton,      browseGrid};
  for (auto it = std::next(fieldOrder.begin()); it != fieldOrder.end(); ++it)
    QWidget::setTabOrder(*std::prev(it), *it);
  for (qv::forms::TextBox* shown :
       {transactionNumberBox, typeBox, messageBox, toBalanceBox, accountBalanceBox})
    shown->setFocusPolicy(Qt::ClickFocus);

  connect(tabStrip, &qv::forms::TabStrip::Click, this,
          [this](int previous) { SSTab1_Click(previous); });
  connect(addButton, &QPushButton::clicked, this, [this] { RAdd_Click(); });
  connect(editButton, &QPushButton::clicked, this, [this] { REdit_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { RUpdate_Click(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { RCancel_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { RDelete_Click(); });
  connect(searchButton, &QPushButton::clicked, this, [this] { RSearch_Click(); });
  connect(noteButton, &QPushButton::clicked, this, [this] { RNotes_Click(); });
  connect(okButton, &QPushButton::clicked, this, [this] { cOk_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(quickCleanButton, &QPushButton::clicked, this, [this] { cQClean_Click(); });
  connect(calculatorButton, &QPushButton::clicked, this, [this] { cCalculator_Click(); });
  connect(browseGrid, &BrowseTable::currentRowChanged, this, [this](int) {
    if (loadingBrowse_) return;
    LoadBrowsedTransaction();
  });
  connect(groupCombo, &QComboBox::activated, this, [this](int) { ComboGroup_Click(); });
  connect(accountCombo, &QComboBox::activated, this, [this](int) { ComboAccount_Click(); });
  // A group or account typed and left by Enter or Tab is chosen as one picked from the list is
  // ("ADD NEW GROUP" typed asks for the new group; a typed account brings its groups).
  connect(groupCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (groupCombo->isEnabled()) ComboGroup_Click();
  });
  connect(accountCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (accountCombo->isEnabled()) ComboAccount_Click();
  });
}

void Transactions::RecreateYearWindowQueries(qv::db::Database& books) {
  // Everything posted, whatever its date: a fixed last day would drop later postings from
  // every balance read through the to-date pair.
  const std::string detail =
      std::string(
          "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, "
          "AmountAdjustment, DRorCR as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+["
          "AmountAdjustment]),0) AS DB, IIf([DRorCR]='CR',abs([Adjustment]+["
          "AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, UnitAdjustment ") +
      "From Details " + "ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ";
  const std::string record =
      std::string(
          "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, "
          "AmountAdjustment, DBorCR, IIf([DBorCR]='DB',abs([Adjustment]+["
          "AmountAdjustment]),0) AS DB, IIf([DBorCR]='CR',abs([Adjustment]+["
          "AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, UnitAdjustment ") +
      "From Records " + "ORDER BY Entity, Account, Enterprise, [Group], DBorCR, [Date] ";
  // Both together, each made when it is missing: a failure leaves the books with the two
  // they had, and the load tells it. Books that hold them already are not written, so that
  // the screen opens at once while the opening's check of the books goes on.
  books.replaceQueryDefs({{"DetailDBorCRT", detail}, {"RecordDBorCRT", record}});
}

void Transactions::load() {
  auto& st = state();
  // Check-line offset.
  {
    auto lines = openFile(qv::files::ProgramFolder::filePath(QStringLiteral("PrinterLines.MDB")));
    auto rs = lines->openRecordset("PrinterLines");
    if (!rs->EOF()) CheckLineOffset = static_cast<int>(rs->field("PrinterLines").toInt());
  }
  try {
    st.TabRefreshSuspended = false;
    memoLabel->setStyleSheet(QStringLiteral("background-color: rgb(0,128,0);"));
    entityCombo->clear();
    entityCombo->addItem(QStringLiteral("Liabilities"));
    hintLabel->setStyleSheet(QStringLiteral("color: rgb(255,255,255);"));
    nameLabel->setText(QStringLiteral("Paid To:"));
    messageBox->setText(QStringLiteral("Purchases"));

    // The current company.
    auto& company = qv::shell::CompanyContext::current();
    if (!company.hasCompany()) st.CompanyCaption.clear();
    qv::shell::CurrentCompanyOrEnd();
    st.CompanyCaption = company.company() + QStringLiteral(" - ");
    const QString booksPath = company.booksPath();
    const QString settingsPath = company.settingsPath();
    {
      auto settings = openFile(settingsPath);
      auto year = settings->openRecordset("BusinessYear");
      year->MoveFirst();  // 3021 when the table has no row
      BusinessYearBegin = storedDate(year->field("BeginDate"));
      BusinessYearEnd = storedDate(year->field("EndDate"));
      if (!BusinessYearEnd) throw qv::db::DbError(94, "Invalid use of Null");
    }
    st.CompanyWork = booksPath;
    books_ = openFile(booksPath);
    RecreateYearWindowQueries(*books_);

    fillLiabilityAccounts();
    fillEntityList();
    if (companionsLoader()) companionsLoader()();
    LoadVendorPickers();

    // Defaults proposed on Add. Only the first row of each selection is used, so only it is
    // read.
    {
      // The type is bound, so that the engine finds the rows by the index on the type.
      auto rs = books_->openRecordset("select Top 1 * from SortRecieptDetails where Type = ?",
                                      {Value("Purchases")});
      if (!rs->EOF()) LastCashGroup = q(rs->field("Group"));
      rs = books_->openRecordset("select Top 1 * from SortRecieptDetails where Type = ?",
                                 {Value("Charge It")});
      if (!rs->EOF()) {
        LastLiabilityGroup = q(rs->field("Group"));
        LastLiabilityAccount = q(rs->field("Account"));
      }
    }
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(ReadLastTransactionNumber(*books_));
    {
      auto rs = books_->openRecordset("select Top 1 * from details order by date desc");
      std::optional<qv::basic::Date> latest;
      if (!rs->EOF()) latest = storedDate(rs->field("Date"));
      // The date Add proposes: the newest transaction's while the business year holds it.
      const qv::basic::Date today = qv::basic::Date::today();
      LastEntryDate = qv::shell::NewEntryDate::forTable(
          *books_, "Details", latest.value_or(today), {BusinessYearBegin, BusinessYearEnd}, today);
    }

    st.TransactionsReturnTab = tabIndex(Tab::Purchases);
    LineSide = QStringLiteral("DB");
    HideAccountSelectors();
    LockEntryControls();
    st.CapitalMode = false;
    if (!qv::shell::CompanyContext::current().PayrollMode)
      qv::forms::setMousePointer(qv::forms::MousePointer::Default);

    // Tabs whose screens are not part of the program stay closed.
    tabStrip->setTabEnabled(Tab::AccountTransfers, static_cast<bool>(bankDepositsOpener()));
    tabStrip->setTabEnabled(Tab::DebitsAndCredits, static_cast<bool>(debitsAndCreditsOpener()));
    tabStrip->setTabEnabled(Tab::CapitalPurchase, static_cast<bool>(capitalPurchasesOpener()));
    tabStrip->setTabEnabled(Tab::Setup, static_cast<bool>(setupOpener()));

    layoutDistributionGrid();
    setButtonsIdle(true);
    // Receipts, then Purchases: the screen opens on Purchases with its own list and group.
    {
      const QSignalBlocker block(tabStrip);
      tabStrip->setTab(Tab::Receipts);
    }
    SSTab1_Click(tabIndex(Tab::Purchases));
    {
      const QSignalBlocker block(tabStrip);
      tabStrip->setTab(Tab::Purchases);
    }
    SSTab1_Click(tabIndex(Tab::Purchases));
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (const qv::db::DbError& error) {
    qv::shell::leaveOnFileCondition(error);
    qv::forms::msgBox(QStringLiteral("Transactions Error Number ") + QChar(u' ') +
                      QString::number(error.number()) +
                      QStringLiteral(" Has Occurred.  The program Will Terminate"));
    qv::forms::endProgram();
  }
}

void Transactions::onUnload() {
  browseNumbers_.clear();
  books_.reset();
}

void Transactions::fillLiabilityAccounts() {
  accountCombo->clear();
  accountCombo->addItems(qv::db::namesForList(
      books_->openRecordset("Select * from AccountSort2 where Entity = 'Liabilities'"), "Account"));
  enterpriseCombo->clear();
  enterpriseCombo->addItems(qv::db::namesForList(
      books_->openRecordset("Select * from EnterpriseSort where Entity = 'Liabilities'"),
      "Enterprise"));
}

void Transactions::fillHeaderGroupList(const QString& entity, const QString& account) {
  const QString keep = groupCombo->currentText();
  groupCombo->clear();
  groupCombo->addItem(QStringLiteral("ADD NEW GROUP"));
  for (const QString& group : qv::db::namesForList(
           books_->openRecordset("SELECT * FROM GroupSort WHERE Entity = ? AND Account = ?",
                                 {entity.toStdString(), account.toStdString()}),
           "Group")) {
    if (entity == QLatin1String("Cash") && group == QLatin1String("Undistributed Cash")) continue;
    groupCombo->addItem(group);
  }
  groupCombo->setEditText(keep);
}

void Transactions::showGroupBalance() {
  if (!books_) return;
  accountBalanceBox->setText(
      LedgerGroupBalance(*books_, entityCombo->currentText(), accountCombo->currentText(),
                         enterpriseCombo->currentText(), groupCombo->currentText()));
}

void Transactions::ComboGroup_Click() {
  // The box left while the new group's question is open (its window takes the focus) is not a
  // second choice.
  if (askingNewGroup_) return;
  const Tab tab = currentTab();
  if (groupCombo->currentText() == QLatin1String("ADD NEW GROUP")) {
    const QString previous = tab == Tab::Purchases ? LastCashGroup : LastLiabilityGroup;
    const bool liability = tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
    const QString entity = liability ? QStringLiteral("Liabilities") : QStringLiteral("Cash");
    const QString account = liability ? accountCombo->currentText() : QStringLiteral("Cash");
    if (liability && account.trimmed().isEmpty()) {
      qv::forms::msgBox(
          QStringLiteral("You must choose a Liability Account before you can select a Group"));
      groupCombo->setEditText(QStringLiteral(" "));
      accountCombo->setFocus();
      return;
    }
    const QChar cr(u'\r');
    const QScopedValueRollback<bool> asking(askingNewGroup_, true);
    const QString name =
        qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + entity + cr +
                                QStringLiteral("and for Account ") + cr + account,
                            QStringLiteral("Click Cancel and no group will be added."));
    if (name.isEmpty() || name == QLatin1String(" ")) {
      groupCombo->setEditText(previous);
      return;
    }
    const GroupAddResult added = addGroup(*books_, entity, account, name, QStringLiteral(" "));
    if (!added.message.isEmpty()) qv::forms::msgBox(added.message);
    fillHeaderGroupList(entity, account);
    // The name as the books keep it, which a bank account's balance, check numbers and
    // reconciliation find: never the answer as typed.
    const QString kept = added.message.isEmpty() ? added.row.Group : previous;
    groupCombo->setEditText(kept);
    if (tab == Tab::Purchases) LastCashGroup = kept;
    if (liability) LastLiabilityGroup = kept;
    showGroupBalance();
    return;
  }
  if (tab == Tab::Purchases) LastCashGroup = groupCombo->currentText();
  if (tab == Tab::CreditOnAccount || tab == Tab::ChargeIt)
    LastLiabilityGroup = groupCombo->currentText();
  if (tab == Tab::Purchases && state().TransactionAddMode && books_) {
    LastCheckNumber = checkNumberProposal() - 1;
  }
  showGroupBalance();
}

void Transactions::ComboAccount_Click() {
  const Tab tab = currentTab();
  if (tab != Tab::CreditOnAccount && tab != Tab::ChargeIt) return;
  // Only a liability account of the list is kept, as the list spells it: a text that names
  // none goes back to the account chosen before, and the next Add offers that one.
  const QString typed = accountCombo->currentText().trimmed();
  if (!typed.isEmpty()) {
    const int listed = accountCombo->findText(typed, Qt::MatchFixedString);
    if (listed < 0) {
      accountCombo->setEditText(LastLiabilityAccount);
      qv::forms::msgBox(
          QStringLiteral("\"") + typed +
          QStringLiteral("\" is not a Liability Account.  Choose one from the list."));
      return;
    }
    if (accountCombo->currentText() != accountCombo->itemText(listed))
      accountCombo->setEditText(accountCombo->itemText(listed));
  }
  LastLiabilityAccount = accountCombo->currentText();
  entityCombo->setEditText(QStringLiteral("Liabilities"));
  fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
  // A group of the account left is no group of this one: none is chosen until one is.
  const QString group = groupCombo->currentText();
  if (group != QLatin1String("ADD NEW GROUP") && groupCombo->findText(group) < 0) {
    groupCombo->setEditText(QStringLiteral(" "));
    LastLiabilityGroup = QStringLiteral(" ");
  }
  showGroupBalance();
}

void Transactions::applyTabColours(Tab tab) {
  static const int palette[12][3] = {{0, 0, 128},   {0, 128, 0},   {0, 128, 128},   {128, 0, 0},
                                     {128, 0, 128}, {128, 128, 0}, {192, 192, 192}, {128, 128, 128},
                                     {0, 0, 255},   {0, 255, 0},   {0, 0, 0},       {255, 0, 0}};
  if (tab == Tab::NotInstalled) return;
  const bool white = tab == Tab::Receipts || tab == Tab::ChargeIt || tab == Tab::AccountTransfers;
  const int colour = tabIndex(tab);
  const QString css =
      QStringLiteral("background-color: rgb(%1,%2,%3); color: %4;")
          .arg(palette[colour][0])
          .arg(palette[colour][1])
          .arg(palette[colour][2])
          .arg(white ? QStringLiteral("rgb(255,255,255)") : QStringLiteral("black"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           messageBox, entityLabel, dateLabel, accountLabel, amountLabel, nameLabel, referenceLabel,
           enterpriseLabel, groupLabel, toBalanceLabel}) {
    w->setAutoFillBackground(true);
    w->setStyleSheet(css);
  }
}

void Transactions::SSTab1_Click(int /*previousTab*/) {
  auto& st = state();
  const int t = tabStrip->Tab();
  const auto tab = tabAt(t);
  if (!tab) return;
  const TabMode mode = st.TransactionAddMode    ? TabMode::Add
                       : st.TransactionEditMode ? TabMode::Edit
                                                : TabMode::Browse;
  const TabPresentation p = PresentTab(*tab, mode, st.TabRefreshSuspended);
  printChecksCheck->setVisible(p.ShowCheckPrint);
  if (p.NotInstalled) {
    qv::forms::msgBox(QStringLiteral("This option is not installed."));
    const QSignalBlocker block(tabStrip);
    tabStrip->setTab(st.TransactionsReturnTab);
    SSTab1_Click(10);
    return;
  }
  nameLabel->setText(p.NameLabel);
  for (QWidget* w : std::initializer_list<QWidget*>{memoLabel, accountLabel, accountBalanceBox,
                                                    memoBox, hintLabel})
    w->setVisible(false);
  reconciledCheck->setChecked(false);
  referenceLabel->setText(p.ReferenceLabel);
  LineSide.clear();
  if (p.KeepsReturnTab) st.TransactionsReturnTab = t;
  if (p.PostsLines || p.Opens != TabOpens::None) setWindowTitle(st.CompanyCaption + p.Title);

  if (p.PostsLines) {
    accountBalanceBox->setVisible(p.ShowAccountBalance);
    if (p.RefreshBrowseList) refreshBrowseList();
    applySelectors(p.Selectors);
    LineSide = p.LineSide;
    if (p.Groups == HeaderGroups::Cash && books_)
      fillHeaderGroupList(QStringLiteral("Cash"), QStringLiteral("Cash"));
    memoLabel->setVisible(p.ShowMemo);
    memoBox->setVisible(p.ShowMemo);
    if (p.ProposeLastCashGroup) groupCombo->setEditText(LastCashGroup);
    if (p.ProposeCashHeader) {
      entityCombo->setEditText(QStringLiteral("Cash"));
      accountCombo->setEditText(QStringLiteral("Cash"));
      enterpriseCombo->setEditText(QStringLiteral(" "));
    }
    if (p.ShowGroupBalance) showGroupBalance();
    if (p.Groups == HeaderGroups::Liabilities && books_)
      fillHeaderGroupList(QStringLiteral("Liabilities"), accountCombo->currentText());
    if (p.Reconciled) reconciledCheck->setChecked(true);
    if (p.AmountLocked) {
      amountBox->setText(QStringLiteral("0.00"));
      amountBox->setEnabled(false);
    }
    if (!p.Hint.isEmpty()) {
      hintLabel->setText(p.Hint);
      hintLabel->setStyleSheet(
          QStringLiteral("background-color: rgb(128,0,0); color: rgb(255,255,255);"));
      hintLabel->setVisible(true);
    }
  } else if (p.Opens != TabOpens::None) {
    if (p.EntersCapitalMode) st.CapitalMode = true;
    if (p.ClearsVendor) {
      vendorKeyBox->clear();
      st.ReturnedVendor.clear();
    }
    applySelectors(p.Selectors);
    std::function<void()> open;
    switch (p.Opens) {
      case TabOpens::BankDeposits:
        open = bankDepositsOpener();
        break;
      case TabOpens::DebitsAndCredits:
        open = debitsAndCreditsOpener();
        break;
      case TabOpens::CapitalPurchases:
        open = capitalPurchasesOpener();
        break;
      case TabOpens::Setup:
        open = setupOpener();
        break;
      case TabOpens::None:
        break;
    }
    if (open) {
      hideForm();
      open();
    }
  }
  applyTabColours(*tab);
  if (p.Message) messageBox->setText(*p.Message);
  if (p.PostsLines && browseNumbers_.empty() && !st.TabRefreshSuspended) emptyGrid(1);
}

void Transactions::applySelectors(AccountSelectors selectors) {
  switch (selectors) {
    case AccountSelectors::Funding:
      ShowFundingAccountSelector();
      break;
    case AccountSelectors::Hidden:
      HideAccountSelectors();
      break;
    case AccountSelectors::All:
      ShowAccountSelectors();
      break;
    case AccountSelectors::Unchanged:
      break;
  }
}

void Transactions::clearHeader() {
  for (auto* b :
       {transactionNumberBox, typeBox, dateBox, referenceBox, nameBox, address1Box, address2Box,
        cityStateZipBox, memoBox, amountBox, noteBox, indicatorBox, sideBox, adjustmentBox})
    b->clear();
}

void Transactions::emptyGrid(int lineRows) {
  LinesVendor.clear();
  takenLines_.clear();
  keptLines_.clear();
  distributionGrid->setRows(1);
  distributionGrid->setRows(1 + lineRows);
  for (int r = 1; r <= lineRows; ++r)
    for (int c = 0; c < 11; ++c) distributionGrid->setTextMatrix(r, c, QString());
  distributionGrid->setCell(1, lineRows > 0 ? 1 : 0);
}

DistributionLines Transactions::gridLines() const {
  DistributionLines lines;
  for (int r = 1; r < distributionGrid->Rows(); ++r) {
    DistributionLine line;
    for (int c = 0; c < 11; ++c) line.cell(c) = distributionGrid->TextMatrix(r, c);
    lines.push_back(line);
  }
  return lines;
}

void Transactions::setGridLines(const DistributionLines& lines) {
  distributionGrid->setRows(1);
  distributionGrid->setRows(1 + static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (int c = 0; c < 11; ++c)
      distributionGrid->setTextMatrix(static_cast<int>(i) + 1, c, lines[i].cell(c));
  // The new rows laid out now, with the texts: the grid is painted once, not again when the
  // views would lay them out later.
  if (distributionGrid->isVisible()) distributionGrid->table()->doItemsLayout();
}

void Transactions::cQClean_Click() {
  const int rows = distributionGrid->Rows();
  distributionGrid->setCell(1, 0);
  const QString last = rows > 1 ? QString() : QString();
  (void)last;
  // Only the heading row and two empty rows stay; the books are not touched.
  DistributionLines keep;
  if (rows > 1) {
    DistributionLine lastRow;
    for (int c = 0; c < 11; ++c) lastRow.cell(c) = distributionGrid->TextMatrix(rows - 1, c);
    keep.push_back(lastRow);
  } else {
    keep.push_back({});
  }
  keep.push_back({});
  setGridLines(keep);
  distributionGrid->setCell(1, 1);
}

void Transactions::cCalculator_Click() { qv::forms::startCalculator(); }

void Transactions::cExit_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  if (books_) books_->execute("Update Details Set Comment = ' ' where comment = ''");
  books_.reset();
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  if (companionsUnloader()) companionsUnloader()();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  unloadForm();
}

bool Transactions::entryInProgress() const {
  return state().TransactionAddMode || state().TransactionEditMode;
}

// The window box leaves as Exit does; an entry the user agreed to leave is cancelled first, so
// the transaction counter comes back as Cancel gives it.
void Transactions::exitByWindowBox() {
  if (okButton->isVisible()) cOk_Click();
  RCancel_Click();
  cExit_Click();
}

}  // namespace qv::ledger
