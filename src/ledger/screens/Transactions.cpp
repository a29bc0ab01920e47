#include "ledger/screens/Transactions.h"

#include <algorithm>
#include <unordered_map>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ledger/CheckNumbers.h"
#include "ledger/GroupAddContract.h"
#include "ledger/LedgerBalance.h"
#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "ledger/TabPresentation.h"
#include "ledger/screens/Module2.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/QvMenu.h"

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

QStringList Transactions::tabCaptions() { return TabCaptions(); }

QString Transactions::tabTitle(Tab tab) { return TabTitle(tab); }

Tab Transactions::currentTab() const { return SSTab1->currentAs<Tab>(); }

void Transactions::showTab(Tab tab) { SSTab1->setTab(tab); }

void Transactions::showReturnTab() { SSTab1->setTab(state().TransactionsReturnTab); }

void Transactions::ApplyReturnedGroup(const QString& group) {
  if (Grid1->Col() == 3 && Grid1->Row() > 0) Grid1->setTextMatrix(Grid1->Row(), 3, group);
  if (ComboGroup->currentText() == QLatin1String("ADD NEW GROUP")) ComboGroup->setEditText(group);
}

void Transactions::ApplyReturnedVendor(const QString& vendor) {
  if (state().TransactionEditMode) Text13->clear();
  RComboVendor->setEditText(vendor);
  Text13->setText(vendor);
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
  SSTab1 = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  for (const QString& caption : tabCaptions()) SSTab1->addPage(caption);
  SSTab1->setMaximumHeight(40);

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

  Label1 = label("Label1", "Entity");
  Label2 = label("Label2", "Date");
  Label3 = label("Label3", "Type of Liability");
  Label4 = label("Label4", "Amount");
  Label5 = label("Label5", "Paid To:");
  Label6 = label("Label6", "Reference");
  Label7 = label("Label7", "Transaction Number -->");
  Label19 = label("Label19", "Enterprise");
  Label20 = label("Label20", "Group");
  Label21 = label("Label21", "To Balance");
  Label22 = label("Label22", "");
  Label23 = label("Label23", "Memo");
  Label24 = label("Label24", "Choose Vendor -->");
  Label22->setWordWrap(true);
  Label22->setAutoFillBackground(true);
  Label23->setAutoFillBackground(true);

  TransNumber = box("TransNumber");
  TType = box("TType");
  Text1 = box("Text1");
  Text7 = box("Text7");
  TextpName = box("TextpName");
  TextpAddress1 = box("TextpAddress1");
  TextpAddress2 = box("TextpAddress2");
  TextpCSZ = box("TextpCSZ");
  TextpMemo = box("TextpMemo");
  TextpAmount = box("TextpAmount");
  tNote = box("tNote");
  TextpIndicator = box("TextpIndicator");
  TextpDBorCR = box("TextpDBorCR");
  TextpAdjustment = box("TextpAdjustment");
  Text13 = box("Text13");
  tMessage = box("tMessage");
  RRunningBalance = box("RRunningBalance");
  TAccountBalance = box("TAccountBalance");
  for (auto* b : {TransNumber, TType, TextpIndicator, TextpDBorCR, TextpAdjustment, Text13,
                  tMessage, RRunningBalance, TAccountBalance})
    b->setReadOnly(true);
  for (auto* b : {TextpIndicator, TextpDBorCR, TextpAdjustment, Text13}) b->setVisible(false);
  // Names reach the books without apostrophes (the stored-text convention).
  for (auto* b : {TextpName, TextpAddress1, TextpAddress2, TextpCSZ}) b->setNameLimit(true);

  ComboEntity = combo("ComboEntity");
  ComboAccount = combo("ComboAccount");
  ComboEnterprise = combo("ComboEnterprise");
  ComboGroup = combo("ComboGroup");
  RComboVendor = combo("RComboVendor");

  Check1 = makeControl<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("Reconciled"));
  CheckPrint =
      makeControl<QCheckBox>(this, QStringLiteral("CheckPrint"), QStringLiteral("Print Checks"));

  auto button = [this](const char* name, const char* caption) {
    return makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
  };
  RAdd = button("RAdd", "&Add");
  REdit = button("REdit", "&Edit");
  RUpdate = button("RUpdate", "&Update");
  RCancel = button("RCancel", "&Cancel");
  RDelete = button("RDelete", "&Delete");
  RSearch = button("RSearch", "&Search");
  RNotes = button("RNotes", "&Note");
  cOk = button("cOk", "&Ok");
  cExit = button("cExit", "E&xit");
  cQClean = button("cQClean", "&QClean");
  cCalculator = button("cCalculator", "Ca&lculator");
  cOk->setVisible(false);

  Grid1 = makeControl<qv::forms::FlexGrid>(this, QStringLiteral("Grid1"));
  Grid1->setCols(11);
  Grid1->setRows(3);
  Grid1->setFixedRows(1);
  Grid1->setFixedCols(0);
  for (int c = 0; c < 11; ++c) Grid1->setTextMatrix(0, c, QString::fromLatin1(GridHeadings[c]));
  for (int c : {4, 5, 6, 7}) Grid1->setColAlignment(c, qv::forms::FlexGrid::Alignment::Right);

  QStringList headings;
  for (const char* h : BrowseHeadings) headings << QString::fromLatin1(h);
  DBGrid1 = new BrowseTable(headings, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->list()->setFill(
      [this](int first, int last, std::unordered_map<int, BrowseListModel::RowTexts>& rows) {
        fillBrowseRows(first, last, rows);
      });

  // Layout: strip on top, header boxes, grid, buttons, browse list.
  auto* header = new QGridLayout;
  int r = 0;
  header->addWidget(Label7, r, 0);
  header->addWidget(TransNumber, r, 1);
  header->addWidget(TType, r, 2);
  header->addWidget(tMessage, r, 3);
  ++r;
  header->addWidget(Label2, r, 0);
  header->addWidget(Text1, r, 1);
  header->addWidget(Label6, r, 2);
  header->addWidget(Text7, r, 3);
  header->addWidget(Label4, r, 4);
  header->addWidget(TextpAmount, r, 5);
  ++r;
  header->addWidget(Label5, r, 0);
  header->addWidget(TextpName, r, 1);
  {
    auto* vendor = new QHBoxLayout;
    // The caption keeps its whole text however narrow the column grows.
    Label24->setMinimumWidth(Label24->sizeHint().width());
    vendor->addWidget(Label24);
    vendor->addWidget(RComboVendor, 1);
    header->addLayout(vendor, r, 2);
  }
  header->addWidget(Label1, r, 3);
  header->addWidget(ComboEntity, r, 4);
  ++r;
  header->addWidget(TextpAddress1, r, 1);
  header->addWidget(Label3, r, 3);
  header->addWidget(ComboAccount, r, 4);
  ++r;
  header->addWidget(TextpAddress2, r, 1);
  header->addWidget(Label19, r, 3);
  header->addWidget(ComboEnterprise, r, 4);
  ++r;
  header->addWidget(TextpCSZ, r, 1);
  header->addWidget(Label20, r, 3);
  header->addWidget(ComboGroup, r, 4);
  header->addWidget(TAccountBalance, r, 5);
  ++r;
  header->addWidget(Label23, r, 0);
  header->addWidget(TextpMemo, r, 1);
  header->addWidget(Check1, r, 2);
  header->addWidget(CheckPrint, r, 3);
  header->addWidget(Label21, r, 4);
  header->addWidget(RRunningBalance, r, 5);
  ++r;
  header->addWidget(tNote, r, 0, 1, 5);
  header->addWidget(cOk, r, 5);
  ++r;
  header->addWidget(Label22, r, 0, 1, 6);
  // The boxes take the room; the captions keep what they need.
  for (int c : {1, 3}) header->setColumnStretch(c, 3);
  for (int c : {2, 4}) header->setColumnStretch(c, 2);
  header->setColumnStretch(5, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{TransNumber, Text1, TextpName, TextpAddress1,
                                                    TextpAddress2, TextpCSZ, TextpMemo})
    w->setMinimumWidth(qv::forms::fromTwips(2000));
  for (QWidget* w :
       std::initializer_list<QWidget*>{TextpAmount, RRunningBalance, TAccountBalance, Text7})
    w->setMinimumWidth(qv::forms::fromTwips(1200));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {RAdd, REdit, RUpdate, RCancel, RDelete, RSearch, RNotes, cQClean, cCalculator, cExit})
    buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab1);
  layout->addLayout(header);
  layout->addWidget(Grid1, 2);
  layout->addLayout(buttons);
  layout->addWidget(DBGrid1, 2);

  // The header keeps its shape while fields are hidden (by a tab or under a pick list), so the
  // grid and the lists laid over it stay where they are.
  for (QWidget* w : headerFieldsUnderList()) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  resize(
      QSize(qv::forms::fromTwips(12000), qv::forms::fromTwips(9000)).expandedTo(minimumSizeHint()));

  connect(SSTab1, &qv::forms::TabStrip::Click, this,
          [this](int previous) { SSTab1_Click(previous); });
  connect(RAdd, &QPushButton::clicked, this, [this] { RAdd_Click(); });
  connect(REdit, &QPushButton::clicked, this, [this] { REdit_Click(); });
  connect(RUpdate, &QPushButton::clicked, this, [this] { RUpdate_Click(); });
  connect(RCancel, &QPushButton::clicked, this, [this] { RCancel_Click(); });
  connect(RDelete, &QPushButton::clicked, this, [this] { RDelete_Click(); });
  connect(RSearch, &QPushButton::clicked, this, [this] { RSearch_Click(); });
  connect(RNotes, &QPushButton::clicked, this, [this] { RNotes_Click(); });
  connect(cOk, &QPushButton::clicked, this, [this] { cOk_Click(); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(cQClean, &QPushButton::clicked, this, [this] { cQClean_Click(); });
  connect(cCalculator, &QPushButton::clicked, this, [this] { cCalculator_Click(); });
  connect(DBGrid1, &BrowseTable::currentRowChanged, this, [this](int) {
    if (loadingBrowse_) return;
    LoadBrowsedTransaction();
  });
  connect(ComboGroup, &QComboBox::activated, this, [this](int) { ComboGroup_Click(); });
  connect(ComboAccount, &QComboBox::activated, this, [this](int) { ComboAccount_Click(); });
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
  for (const auto& [name, sql] :
       {std::pair<const char*, const std::string*>{"DetailDBorCRT", &detail},
        {"RecordDBorCRT", &record}}) {
    try {
      books.deleteQueryDef(name);
    } catch (const qv::db::DbError& error) {
      if (error.number() != 3265) {
        qv::forms::msgBox(QStringLiteral("Error Number ") + QString::number(error.number()));
        qv::forms::endProgram();
      }
    }
    books.createQueryDef(name, *sql);
  }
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
    Label23->setStyleSheet(QStringLiteral("background-color: rgb(0,128,0);"));
    ComboEntity->clear();
    ComboEntity->addItem(QStringLiteral("Liabilities"));
    Label22->setStyleSheet(QStringLiteral("color: rgb(255,255,255);"));
    Label5->setText(QStringLiteral("Paid To:"));
    tMessage->setText(QStringLiteral("Purchases"));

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
      LastEntryDate = latest ? *latest : qv::basic::Date::today();
    }

    st.TransactionsReturnTab = tabIndex(Tab::Purchases);
    LineSide = QStringLiteral("DB");
    HideAccountSelectors(*this);
    LockEntryControls(*this);
    st.CapitalMode = false;
    if (!qv::shell::CompanyContext::current().PayrollMode)
      qv::forms::setMousePointer(qv::forms::MousePointer::Default);

    // Tabs whose screens are not part of the program stay closed.
    SSTab1->setTabEnabled(Tab::AccountTransfers, static_cast<bool>(bankDepositsOpener()));
    SSTab1->setTabEnabled(Tab::DebitsAndCredits, static_cast<bool>(debitsAndCreditsOpener()));
    SSTab1->setTabEnabled(Tab::CapitalPurchase, static_cast<bool>(capitalPurchasesOpener()));
    SSTab1->setTabEnabled(Tab::Setup, static_cast<bool>(setupOpener()));

    layoutDistributionGrid();
    setButtonsIdle(true);
    // Receipts, then Purchases: the screen opens on Purchases with its own list and group.
    {
      const QSignalBlocker block(SSTab1);
      SSTab1->setTab(Tab::Receipts);
    }
    SSTab1_Click(tabIndex(Tab::Purchases));
    {
      const QSignalBlocker block(SSTab1);
      SSTab1->setTab(Tab::Purchases);
    }
    SSTab1_Click(tabIndex(Tab::Purchases));
  } catch (const qv::forms::ProgramEnded&) {
    throw;
  } catch (const qv::db::DbError& error) {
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
  ComboAccount->clear();
  auto rs = books_->openRecordset("Select * from AccountSort2 where Entity = 'Liabilities'");
  for (; !rs->EOF(); rs->MoveNext()) ComboAccount->addItem(q(rs->field("Account")));
  ComboEnterprise->clear();
  rs = books_->openRecordset("Select * from EnterpriseSort where Entity = 'Liabilities'");
  for (; !rs->EOF(); rs->MoveNext()) ComboEnterprise->addItem(q(rs->field("Enterprise")));
}

void Transactions::fillHeaderGroupList(const QString& entity, const QString& account) {
  const QString keep = ComboGroup->currentText();
  ComboGroup->clear();
  ComboGroup->addItem(QStringLiteral("ADD NEW GROUP"));
  auto rs = books_->openRecordset("SELECT * FROM GroupSort WHERE Entity = ? AND Account = ?",
                                  {entity.toStdString(), account.toStdString()});
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString group = q(rs->field("Group"));
    if (entity == QLatin1String("Cash") && group == QLatin1String("Undistributed Cash")) continue;
    ComboGroup->addItem(group);
  }
  ComboGroup->setEditText(keep);
}

void Transactions::showGroupBalance() {
  if (!books_) return;
  TAccountBalance->setText(
      LedgerGroupBalance(*books_, ComboEntity->currentText(), ComboAccount->currentText(),
                         ComboEnterprise->currentText(), ComboGroup->currentText()));
}

void Transactions::ComboGroup_Click() {
  const Tab tab = currentTab();
  if (ComboGroup->currentText() == QLatin1String("ADD NEW GROUP")) {
    const QString previous = tab == Tab::Purchases ? LastCashGroup : LastLiabilityGroup;
    const bool liability = tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
    const QString entity = liability ? QStringLiteral("Liabilities") : QStringLiteral("Cash");
    const QString account = liability ? ComboAccount->currentText() : QStringLiteral("Cash");
    if (liability && account.trimmed().isEmpty()) {
      qv::forms::msgBox(
          QStringLiteral("You must choose a Liability Account before you can select a Group"));
      ComboGroup->setEditText(QStringLiteral(" "));
      ComboAccount->setFocus();
      return;
    }
    const QChar cr(u'\r');
    const QString name =
        qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + entity + cr +
                                QStringLiteral("and for Account ") + cr + account,
                            QStringLiteral("Click Cancel and no group will be added."));
    if (name.isEmpty() || name == QLatin1String(" ")) {
      ComboGroup->setEditText(previous);
      return;
    }
    const GroupAddResult added = addGroup(*books_, entity, account, name, QStringLiteral(" "));
    if (!added.message.isEmpty()) qv::forms::msgBox(added.message);
    fillHeaderGroupList(entity, account);
    ComboGroup->setEditText(name);
    if (tab == Tab::Purchases) LastCashGroup = name;
    if (liability) LastLiabilityGroup = name;
    showGroupBalance();
    return;
  }
  if (tab == Tab::Purchases) LastCashGroup = ComboGroup->currentText();
  if (tab == Tab::CreditOnAccount || tab == Tab::ChargeIt)
    LastLiabilityGroup = ComboGroup->currentText();
  if (tab == Tab::Purchases && state().TransactionAddMode && books_)
    LastCheckNumber = FindLastCheckNumber(*books_, ComboGroup->currentText());
  showGroupBalance();
}

void Transactions::ComboAccount_Click() {
  const Tab tab = currentTab();
  if (tab != Tab::CreditOnAccount && tab != Tab::ChargeIt) return;
  LastLiabilityAccount = ComboAccount->currentText();
  ComboEntity->setEditText(QStringLiteral("Liabilities"));
  fillHeaderGroupList(QStringLiteral("Liabilities"), LastLiabilityAccount);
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
  for (QWidget* w : std::initializer_list<QWidget*>{tMessage, Label1, Label2, Label3, Label4,
                                                    Label5, Label6, Label19, Label20, Label21}) {
    w->setAutoFillBackground(true);
    w->setStyleSheet(css);
  }
}

void Transactions::SSTab1_Click(int /*previousTab*/) {
  auto& st = state();
  const int t = SSTab1->Tab();
  const auto tab = tabAt(t);
  if (!tab) return;
  const TabMode mode = st.TransactionAddMode    ? TabMode::Add
                       : st.TransactionEditMode ? TabMode::Edit
                                                : TabMode::Browse;
  const TabPresentation p = PresentTab(*tab, mode, st.TabRefreshSuspended);
  CheckPrint->setVisible(p.ShowCheckPrint);
  if (p.NotInstalled) {
    qv::forms::msgBox(QStringLiteral("This option is not installed."));
    const QSignalBlocker block(SSTab1);
    SSTab1->setTab(st.TransactionsReturnTab);
    SSTab1_Click(10);
    return;
  }
  Label5->setText(p.NameLabel);
  for (QWidget* w :
       std::initializer_list<QWidget*>{Label23, Label3, TAccountBalance, TextpMemo, Label22})
    w->setVisible(false);
  Check1->setChecked(false);
  Label6->setText(p.ReferenceLabel);
  LineSide.clear();
  if (p.KeepsReturnTab) st.TransactionsReturnTab = t;
  if (p.PostsLines || p.Opens != TabOpens::None) setWindowTitle(st.CompanyCaption + p.Title);

  if (p.PostsLines) {
    TAccountBalance->setVisible(p.ShowAccountBalance);
    if (p.RefreshBrowseList) refreshBrowseList();
    applySelectors(p.Selectors);
    LineSide = p.LineSide;
    if (p.Groups == HeaderGroups::Cash && books_)
      fillHeaderGroupList(QStringLiteral("Cash"), QStringLiteral("Cash"));
    Label23->setVisible(p.ShowMemo);
    TextpMemo->setVisible(p.ShowMemo);
    if (p.ProposeLastCashGroup) ComboGroup->setEditText(LastCashGroup);
    if (p.ProposeCashHeader) {
      ComboEntity->setEditText(QStringLiteral("Cash"));
      ComboAccount->setEditText(QStringLiteral("Cash"));
      ComboEnterprise->setEditText(QStringLiteral(" "));
    }
    if (p.ShowGroupBalance) showGroupBalance();
    if (p.Groups == HeaderGroups::Liabilities && books_)
      fillHeaderGroupList(QStringLiteral("Liabilities"), ComboAccount->currentText());
    if (p.Reconciled) Check1->setChecked(true);
    if (p.AmountLocked) {
      TextpAmount->setText(QStringLiteral("0.00"));
      TextpAmount->setEnabled(false);
    }
    if (!p.Hint.isEmpty()) {
      Label22->setText(p.Hint);
      Label22->setStyleSheet(
          QStringLiteral("background-color: rgb(128,0,0); color: rgb(255,255,255);"));
      Label22->setVisible(true);
    }
  } else if (p.Opens != TabOpens::None) {
    if (p.EntersCapitalMode) st.CapitalMode = true;
    if (p.ClearsVendor) {
      Text13->clear();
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
  if (p.Message) tMessage->setText(*p.Message);
  if (p.PostsLines && browseNumbers_.empty() && !st.TabRefreshSuspended) emptyGrid(1);
}

void Transactions::applySelectors(AccountSelectors selectors) {
  switch (selectors) {
    case AccountSelectors::Funding:
      ShowFundingAccountSelector(*this);
      break;
    case AccountSelectors::Hidden:
      HideAccountSelectors(*this);
      break;
    case AccountSelectors::All:
      ShowAccountSelectors(*this);
      break;
    case AccountSelectors::Unchanged:
      break;
  }
}

namespace {

const char* const kBrowseFields[] = {"Transaction", "Type", "Reference",  "Date",    "Name",
                                     "Amount",      "Note", "Enterprise", "Account", "Address1",
                                     "Address2",    "CSZ",  "Note"};

}  // namespace

// The list holds every transaction of the tab's type, which on busy books is a great many:
// only their count is read here; the view asks for a row's number and texts when it shows
// the row (fillBrowseRows).
void Transactions::refreshBrowseList() {
  if (!books_) return;
  const QString type = browseType(currentTab());
  loadingBrowse_ = true;
  browseNumbers_.reset(books_, type);
  DBGrid1->list()->reset(browseNumbers_.size());
  loadingBrowse_ = false;
  if (browseNumbers_.empty()) {
    clearHeader();
    BrowsedTransaction = 0;
    return;
  }
  loadingBrowse_ = true;
  DBGrid1->setCurrentRowQuietly(0);
  loadingBrowse_ = false;
  LoadBrowsedTransaction();
}

// The rows' transactions are read together: the numbers fall newest first, so the rows between
// two numbers are the type's transactions between them.
void Transactions::fillBrowseRows(int first, int last,
                                  std::unordered_map<int, BrowseListModel::RowTexts>& rows) {
  if (!books_ || first > last) return;
  std::unordered_map<long, int> rowOfNumber;
  for (int r = first; r <= last; ++r) rowOfNumber.emplace(browseNumbers_.at(r), r);
  auto rs = books_->openRecordset(
      "select * from Details where Type = ? and [Transaction] <= ? and [Transaction] >= ?",
      {dbText(browseNumbers_.type()), Value(browseNumbers_.at(first)),
       Value(browseNumbers_.at(last))});
  for (; !rs->EOF(); rs->MoveNext()) {
    const auto found = rowOfNumber.find(static_cast<long>(rs->field("Transaction").toInt()));
    if (found == rowOfNumber.end()) continue;
    BrowseListModel::RowTexts& texts = rows[found->second];
    for (int c = 0; c < BrowseListModel::kColumns; ++c) {
      const Value v = rs->field(kBrowseFields[c]);
      QString text = q(v);
      if (c == 3) {
        if (auto d = storedDate(v))
          text = QString::fromStdString(qv::basic::Format(*d, "mm, dd, yy"));
      } else if (c == 5 && !v.isNull()) {
        text = QString::fromStdString(qv::basic::Format(v.toDouble(), "Fixed"));
      }
      texts[static_cast<std::size_t>(c)] = text;
    }
  }
}

bool Transactions::browseTo(long transaction) {
  const std::optional<int> row = browseNumbers_.rowOf(transaction);
  if (!row) return false;
  loadingBrowse_ = true;
  DBGrid1->setCurrentRowQuietly(*row);
  loadingBrowse_ = false;
  LoadBrowsedTransaction();
  return true;
}

void Transactions::clearHeader() {
  for (auto* b :
       {TransNumber, TType, Text1, Text7, TextpName, TextpAddress1, TextpAddress2, TextpCSZ,
        TextpMemo, TextpAmount, tNote, TextpIndicator, TextpDBorCR, TextpAdjustment})
    b->clear();
}

void Transactions::showHeaderRow(long transaction) {
  auto rs = books_->openRecordset("SELECT * FROM Details WHERE [Transaction] = ?", {transaction});
  if (rs->EOF()) return;
  TransNumber->setText(q(rs->field("Transaction")));
  TType->setText(q(rs->field("Type")));
  const auto date = storedDate(rs->field("Date"));
  Text1->setText(date ? QString::fromStdString(qv::basic::Format(*date, "mm, dd, yyyy"))
                      : QString());
  Text7->setText(q(rs->field("Reference")));
  TextpName->setText(q(rs->field("Name")));
  TextpAddress1->setText(q(rs->field("Address1")));
  TextpAddress2->setText(q(rs->field("Address2")));
  TextpCSZ->setText(q(rs->field("CSZ")));
  TextpMemo->setText(q(rs->field("CheckMemo")));
  const Value amount = rs->field("Amount");
  TextpAmount->setText(QString::fromStdString(
      qv::basic::Format(amount.isNull() ? 0.0 : amount.toDouble(), "#0.00 ")));
  tNote->setText(q(rs->field("Note")));
  ComboEntity->setEditText(q(rs->field("Entity")));
  ComboAccount->setEditText(q(rs->field("Account")));
  ComboEnterprise->setEditText(q(rs->field("Enterprise")));
  ComboGroup->setEditText(q(rs->field("Group")));
  Check1->setChecked(rs->field("Reconciled").toBool());
  TextpIndicator->setText(q(rs->field("Indicator")));
  TextpDBorCR->setText(q(rs->field("DRorCR")));
  TextpAdjustment->setText(q(rs->field("Adjustment")));
}

void Transactions::emptyGrid(int lineRows) {
  LinesVendor.clear();
  takenLines_.clear();
  Grid1->setRows(1);
  Grid1->setRows(1 + lineRows);
  for (int r = 1; r <= lineRows; ++r)
    for (int c = 0; c < 11; ++c) Grid1->setTextMatrix(r, c, QString());
  Grid1->setCell(1, lineRows > 0 ? 1 : 0);
}

void Transactions::showLines(long transaction) {
  auto rs = books_->openRecordset(
      "select * from records where ShowMe = True and transaction = ? order by line", {transaction});
  DistributionLines lines;
  auto num = [&](const char* f) {
    const Value v = rs->field(f);
    return QString::fromStdString(qv::basic::Format(v.isNull() ? 0.0 : v.toDouble(), "#0.00"));
  };
  for (; !rs->EOF(); rs->MoveNext()) {
    DistributionLine line;
    line.Entity = q(rs->field("Entity"));
    line.Account = q(rs->field("Account"));
    line.Enterprise = q(rs->field("Enterprise"));
    line.Group = q(rs->field("Group"));
    line.Units = num("Units");
    line.Weights = num("Weight");
    line.Amount = num("Amount");
    line.Percent = num("Percent");
    line.Balance = rs->field("Balance").toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    line.Side = q(rs->field("AccountType"));
    line.Comment = q(rs->field("Comment"));
    lines.push_back(line);
  }
  lines.push_back({});
  setGridLines(lines);
}

void Transactions::LoadBrowsedTransaction() {
  if (!books_) return;
  const int row = DBGrid1->currentRow();
  if (row < 0 || row >= browseNumbers_.size()) return;
  BrowseRow = row;
  BrowsedTransaction = browseNumbers_.at(row);
  try {
    // The header and the lines always come from the one chosen transaction: one without
    // visible lines shows its own header over an empty grid.
    showHeaderRow(BrowsedTransaction);
    RRunningBalance->setText(QStringLiteral("0.00"));
    showLines(BrowsedTransaction);
  } catch (const qv::db::DbError&) {
    // The screen keeps what was loaded.
  }
}

DistributionLines Transactions::gridLines() const {
  DistributionLines lines;
  for (int r = 1; r < Grid1->Rows(); ++r) {
    DistributionLine line;
    for (int c = 0; c < 11; ++c) line.cell(c) = Grid1->TextMatrix(r, c);
    lines.push_back(line);
  }
  return lines;
}

void Transactions::setGridLines(const DistributionLines& lines) {
  Grid1->setRows(1);
  Grid1->setRows(1 + static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (int c = 0; c < 11; ++c) Grid1->setTextMatrix(static_cast<int>(i) + 1, c, lines[i].cell(c));
}

void Transactions::cQClean_Click() {
  const int rows = Grid1->Rows();
  Grid1->setCell(1, 0);
  const QString last = rows > 1 ? QString() : QString();
  (void)last;
  // Only the heading row and two empty rows stay; the books are not touched.
  DistributionLines keep;
  if (rows > 1) {
    DistributionLine lastRow;
    for (int c = 0; c < 11; ++c) lastRow.cell(c) = Grid1->TextMatrix(rows - 1, c);
    keep.push_back(lastRow);
  } else {
    keep.push_back({});
  }
  keep.push_back({});
  setGridLines(keep);
  Grid1->setCell(1, 1);
}

void Transactions::cCalculator_Click() {
  QProcess::startDetached(QStringLiteral("C:\\WINDOWS\\CALC.EXE"), {});
}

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
  if (cOk->isVisible()) cOk_Click();
  RCancel_Click();
  cExit_Click();
}

}  // namespace qv::ledger
