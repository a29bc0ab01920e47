#include "ledger/screens/CapitalPurchases.h"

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

namespace qv::ledger {

using qv::db::Value;
using qv::forms::makeControl;
using qv::shell::state;
namespace c = capital;

namespace {

const QString Blank = QStringLiteral(" ");
const QChar CRc(u'\r');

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

// --- building the screen ---------------------------------------------------------------

void CapitalPurchases::buildControls() {
  auto* layout = new QVBoxLayout(this);
  tabStrip = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  for (const char* caption : {"Assets Purchased", "Assets Traded", "Loans Used", "Refinanced Loans",
                              "Income/Expense Items ", "Assets Sold", "Cash", "Summary and Update"})
    tabStrip->addPage(QString::fromLatin1(caption));
  // A bar of tab headers only: the controls below are shown and hidden by its Click.
  tabStrip->setMaximumHeight(tabStrip->tabBar()->sizeHint().height() + 4);
  layout->addWidget(tabStrip);
  layout->addWidget(buildHeader());
  tabHelpLabel = makeControl<QLabel>(this, QStringLiteral("Label2"));
  tabHelpLabel->setWordWrap(true);
  tabHelpLabel->setAlignment(Qt::AlignHCenter);
  layout->addWidget(tabHelpLabel);
  entryArea_ = buildEntryArea();
  cashArea_ = buildCashFrame();
  layout->addWidget(entryArea_);
  layout->addWidget(cashArea_);
  reviewFrame = buildReviewPanel();
  summaryFrame = buildEntryPanel();
  notesFrame = buildNotesPanel();
  waitFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame5"));
  auto* wait = new QVBoxLayout(waitFrame);
  waitLabel = makeControl<QLabel>(waitFrame, QStringLiteral("Label24"));
  wait->addWidget(waitLabel);
  waitFrame->setVisible(false);
  assetFrame = buildAssetFrame();
  for (QWidget* w : std::initializer_list<QWidget*>{reviewFrame, summaryFrame, notesFrame,
                                                    waitFrame, assetFrame})
    layout->addWidget(w);
  layout->addStretch(1);
  transactionNumberBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("TransNumber"));
  transactionNumberBox->setVisible(false);
  // Tall enough for the summary with its ten asset lines and its help text.
  resize(1000, 800);
}

QWidget* CapitalPurchases::buildHeader() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  auto field = [&](const char* name, const char* label, int row, int col) {
    auto* t = makeControl<qv::forms::TextBox>(box, QString::fromLatin1(name));
    // This screen handles no keys and keeps an emptied name or address empty.
    t->setMovesOnEnter(false);
    t->setBlankWhenEmptied(false);
    if (label)
      grid->addWidget(makeControl<QLabel>(box, QString(), QString::fromLatin1(label)), row, col);
    grid->addWidget(t, row, col + 1);
    return t;
  };
  dateBox = field("Text1", "Date", 0, 0);
  checkNumberLabel =
      makeControl<QLabel>(box, QStringLiteral("Label3"), QStringLiteral("Check Number"));
  grid->addWidget(checkNumberLabel, 1, 0);
  checkNumberBox = field("Text6", nullptr, 1, 0);
  nameBox = field("Text2", "Name", 0, 2);
  address1Box = field("Text3", "Address", 1, 2);
  address2Box = field("Text4", nullptr, 2, 2);
  cityStateZipBox = field("Text5", nullptr, 3, 2);
  for (auto* t : {nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    t->setMaxLength(30);
  cityStateZipBox->setSelectAllOnFocus(false);
  qv::forms::SixDigitDateEntry::attach(dateBox,
                                       {.fallback = [this] { return CapitalFallbackDate; }});
  connect(dateBox, &QLineEdit::textEdited, this, [this](const QString& typed) {
    typedDate_ = typed;
    dateTyped_ = true;
    DateReplaced = false;
  });
  connect(dateBox, &qv::forms::TextBox::lostFocus, this, [this] {
    if (dateTyped_ && !qv::forms::SixDigitDateEntry::read(typedDate_) &&
        !ReadCapitalDate(typedDate_))
      DateReplaced = true;
    dateTyped_ = false;
  });
  connect(checkNumberBox, &qv::forms::TextBox::lostFocus, this, [this] {
    checkNumberBox->setText(qv::shell::CleanEntryText(checkNumberBox->text().toUpper().left(30)));
  });
  return box;
}

QWidget* CapitalPurchases::buildCashFrame() {
  auto* box = new QWidget(this);
  auto* layout = new QGridLayout(box);
  purchaseOrSaleFrame = makeControl<QGroupBox>(box, QStringLiteral("Frame4"),
                                               QStringLiteral("Capital Purchase or Sale"));
  auto* options = new QVBoxLayout(purchaseOrSaleFrame);
  purchaseOption = makeControl<QRadioButton>(purchaseOrSaleFrame, QStringLiteral("Option1"),
                                             QStringLiteral("Capital Purchase"));
  saleOption = makeControl<QRadioButton>(purchaseOrSaleFrame, QStringLiteral("Option2"),
                                         QStringLiteral("Capital Sale"));
  options->addWidget(purchaseOption);
  options->addWidget(saleOption);
  layout->addWidget(purchaseOrSaleFrame, 0, 0, 3, 1);
  cashAccountLabels = {makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 0),
                                           QStringLiteral("Cash Account Used for Payment")),
                       nullptr,
                       makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 2),
                                           QStringLiteral("Receipts from Sales"))};
  cashAccountCombos = {
      makeControl<QComboBox>(box, qv::forms::arrayName(QStringLiteral("Combo1"), 0))};
  amountLabel = makeControl<QLabel>(box, QStringLiteral("Label5"), QStringLiteral("Amount"));
  amountBox = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text7"));
  receiptsBox = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text12"));
  printCheckCheck =
      makeControl<QCheckBox>(box, QStringLiteral("Check2"), QStringLiteral("Print Check"));
  layout->addWidget(cashAccountLabels[0], 0, 1);
  layout->addWidget(cashAccountCombos[0], 0, 2);
  layout->addWidget(amountLabel, 1, 1);
  layout->addWidget(amountBox, 1, 2);
  layout->addWidget(cashAccountLabels[2], 2, 1);
  layout->addWidget(receiptsBox, 2, 2);
  layout->addWidget(printCheckCheck, 3, 2);
  for (auto* t : {amountBox, receiptsBox}) {
    t->setMovesOnEnter(false);
    connect(t, &qv::forms::TextBox::lostFocus, this, [t] {
      // A figure too large to hold stays as typed, for Update to name.
      const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(t->text());
      if (qv::basic::IsNumeric(t->text().toStdString()) && reading)
        t->setText(CapitalAmountText(*reading.figure));
    });
  }
  connect(amountBox, &qv::forms::TextBox::gotFocus, this, [this] {
    if (cashAccountCombos[0]->currentIndex() >= 0) return;
    qv::forms::msgBox(
        QStringLiteral("You must select a cash account before you can enter an amount"));
    cashAccountCombos[0]->setFocus();
  });
  connect(purchaseOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(saleOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option2_Click();
  });
  return box;
}

std::vector<QPushButton*> CapitalPurchases::buttonRow(QWidget* panel, int item) {
  auto* column = new QVBoxLayout;
  std::vector<QPushButton*> row;
  const std::pair<const char*, const char*> buttons[] = {
      {"cAdd", "&Add"},       {"cEdit", "&Edit"}, {"cUpdate", "&Update"}, {"cCancel", "&Cancel"},
      {"cDelete", "&Delete"}, {"cNote", "&Note"}, {"cExit", "E&xit"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = makeControl<QPushButton>(panel, qv::forms::arrayName(QString::fromLatin1(name), item),
                                       QString::fromLatin1(caption));
    column->addWidget(b);
    row.push_back(b);
  }
  column->addStretch(1);
  static_cast<QBoxLayout*>(panel->layout())->addLayout(column);
  return row;
}

QGroupBox* CapitalPurchases::buildReviewPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                       QStringLiteral("Review or Delete a Transaction"));
  auto* layout = new QHBoxLayout(frame);
  reviewData = new qv::forms::DataControl(this);
  reviewData->setObjectName(QStringLiteral("Data4"));
  reviewGrid = makeControl<qv::forms::DbGrid>(frame, QStringLiteral("DBGrid1"));
  layout->addWidget(reviewGrid, 1);
  const auto row = buttonRow(frame, 0);
  for (auto* list : {&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                     &noteButtons, &exitButtons})
    list->assign(2, nullptr);
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                 &noteButtons, &exitButtons}[i])[0] = row[i];
  return frame;
}

QGroupBox* CapitalPurchases::buildEntryPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("."));
  auto* layout = new QHBoxLayout(frame);
  auto* summary = new QGridLayout;
  layout->addLayout(summary, 1);
  auto label = [&](const QString& name, const QString& caption, int r, int col) {
    auto* l = makeControl<QLabel>(frame, name, caption);
    summary->addWidget(l, r, col);
    return l;
  };
  auto arr = [](const char* name, int i) {
    return qv::forms::arrayName(QString::fromLatin1(name), i);
  };
  cashCaptions = {label(arr("Label8", 0), QStringLiteral("Cash Paid"), 0, 0),
                  label(arr("Label8", 1), QStringLiteral("Cash Received"), 1, 0),
                  label(arr("Label8", 2), QStringLiteral("Borrowed"), 3, 0),
                  label(arr("Label8", 3), QStringLiteral("Less Refinanced"), 4, 0),
                  label(arr("Label8", 4), QStringLiteral("+ Net Loan"), 5, 0)};
  cashPaidLabel = label(QStringLiteral("Label9"), QStringLiteral("0.00"), 0, 1);
  cashReceivedLabel = label(QStringLiteral("Label10"), QStringLiteral("0.00"), 1, 1);
  netPaidCaption = label(QStringLiteral("Label11"), QStringLiteral("Net Paid"), 2, 0);
  netPaidLabel = label(QStringLiteral("Label12"), QStringLiteral("0.00"), 2, 1);
  loanFigureLabels = {label(arr("Label13", 0), QStringLiteral("0.00"), 3, 1),
                      label(arr("Label13", 1), QStringLiteral("0.00"), 4, 1),
                      label(arr("Label13", 2), QStringLiteral("0.00"), 5, 1)};
  const char* captions14[] = {"Assets Sold", "Tax Basis of Sold", "+ Gain",    "Income",
                              "- Expense",   "+ Net Change",      "Tax Basis", "Assets Traded",
                              "Totals",      "To Balance"};
  const int rows14[] = {0, 1, 2, 3, 4, 5, 7, 6, 19, 20};
  const int cols14[] = {2, 2, 2, 4, 4, 4, 2, 2, 0, 0};
  for (int i = 0; i < 10; ++i)
    summaryCaptions.push_back(
        label(arr("Label14", i), QString::fromLatin1(captions14[i]), rows14[i], cols14[i]));
  saleFigureLabels = {label(arr("Label15", 0), QStringLiteral("0.00"), 0, 3),
                      label(arr("Label15", 1), QStringLiteral("0.00"), 1, 3),
                      label(arr("Label15", 2), QStringLiteral("0.00"), 2, 3)};
  incomeFigureLabels = {label(arr("Label16", 0), QStringLiteral("0.00"), 3, 5),
                        label(arr("Label16", 1), QStringLiteral("0.00"), 4, 5),
                        label(arr("Label16", 2), QStringLiteral("0.00"), 5, 5)};
  assetsTradedLabel = label(QStringLiteral("Label22"), QStringLiteral("0.00"), 6, 3);
  taxBasisLabel = label(QStringLiteral("Label17"), QStringLiteral("0.00"), 7, 3);
  assetHeadingLabels = {label(arr("Label23", 0), QStringLiteral("Assets Purchased"), 8, 0),
                        label(arr("Label23", 1), QStringLiteral("Market Value"), 8, 1),
                        label(arr("Label23", 2), QStringLiteral("Tax Value(Basis)"), 8, 2)};
  assetNameLabels.push_back(nullptr);
  marketValueLabels.push_back(label(arr("Label19", 0), QStringLiteral("0.00"), 19, 1));
  taxBasisBoxes.push_back(nullptr);
  for (int i = 1; i <= c::RowCount; ++i) {
    assetNameLabels.push_back(label(arr("Label18", i), Blank, 8 + i, 0));
    marketValueLabels.push_back(label(arr("Label19", i), QStringLiteral("0.00"), 8 + i, 1));
    marketValueLabels.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* t = makeControl<qv::forms::TextBox>(frame, arr("Text11", i));
    t->setMovesOnEnter(false);
    t->setMaximumWidth(120);
    summary->addWidget(t, 8 + i, 2);
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { basisLeft(); });
    taxBasisBoxes.push_back(t);
  }
  basisTotalBoxes = {makeControl<qv::forms::TextBox>(frame, arr("Text13", 0)),
                     makeControl<qv::forms::TextBox>(frame, arr("Text13", 1))};
  for (auto* t : basisTotalBoxes) {
    t->setReadOnly(true);
    t->setMaximumWidth(120);
  }
  summary->addWidget(basisTotalBoxes[0], 19, 2);
  summary->addWidget(basisTotalBoxes[1], 20, 2);
  connect(basisTotalBoxes[0], &QLineEdit::textChanged, this, [this] { toBalanceChanged(); });
  summaryHelpLabel = label(QStringLiteral("Label20"), QString(), 21, 0);
  summary->addWidget(summaryHelpLabel, 21, 0, 1, 6);
  summaryHelpLabel->setWordWrap(true);
  // What kept the summary from being whole; the Update refuses while it shows anything.
  summaryProblemsLabel = label(QStringLiteral("SummaryProblems"), QString(), 22, 0);
  summary->addWidget(summaryProblemsLabel, 22, 0, 1, 6);
  summaryProblemsLabel->setWordWrap(true);
  summaryProblemsLabel->setStyleSheet(QStringLiteral("color: rgb(160,0,0);"));
  const auto row = buttonRow(frame, 1);
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                 &noteButtons, &exitButtons}[i])[1] = row[i];
  frame->setVisible(false);
  return frame;
}

QGroupBox* CapitalPurchases::buildNotesPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame3"),
                                       QStringLiteral("Attach your own notes to a transaction"));
  auto* layout = new QVBoxLayout(frame);
  notesDoneButton =
      makeControl<QPushButton>(frame, QStringLiteral("cDone"), QStringLiteral("&Done"));
  noteBox = makeControl<qv::forms::TextBox>(frame, QStringLiteral("TNoteText"));
  noteBox->setMovesOnEnter(false);
  noteBox->setMaxLength(255);
  layout->addWidget(notesDoneButton, 0, Qt::AlignLeft);
  layout->addWidget(noteBox);
  frame->setVisible(false);
  return frame;
}

QGroupBox* CapitalPurchases::buildAssetFrame() {
  auto* frame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame6"),
      QStringLiteral("Enter any information you want to record.  Click OK when you are done."));
  auto* layout = new QGridLayout(frame);
  for (int i = 0; i < 12; ++i) {
    auto* t =
        makeControl<qv::forms::TextBox>(frame, qv::forms::arrayName(QStringLiteral("Text14"), i));
    t->setMovesOnEnter(false);
    if (i < 4) {
      t->setReadOnly(true);
      t->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192);"));
      layout->addWidget(t, 0, i);
    } else {
      t->setVisible(false);
    }
    assetKeyBoxes.push_back(t);
  }
  const char* labels[] = {"The In-Service Date", "Model", "Serial", "Model Year"};
  for (int i = 0; i < 4; ++i) {
    assetDetailLabels.push_back(makeControl<QLabel>(
        frame, qv::forms::arrayName(QStringLiteral("Label25"), i), QString::fromLatin1(labels[i])));
    auto* t =
        makeControl<qv::forms::TextBox>(frame, qv::forms::arrayName(QStringLiteral("Text15"), i));
    t->setMovesOnEnter(false);
    layout->addWidget(assetDetailLabels.back(), 1 + i, 0);
    layout->addWidget(t, 1 + i, 1, 1, 2);
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { checkAssetDate(); });
    assetDetailBoxes.push_back(t);
  }
  sameCheck = makeControl<QCheckBox>(frame, QStringLiteral("Check1"), QStringLiteral("Same"));
  sameCheck->setVisible(false);
  assetOkButton = makeControl<QPushButton>(frame, QStringLiteral("cOK"), QStringLiteral("&OK"));
  layout->addWidget(assetOkButton, 5, 3);
  frame->setVisible(false);
  return frame;
}

void CapitalPurchases::connectButtons() {
  auto each = [this](std::vector<QPushButton*>& buttons, void (CapitalPurchases::*handler)()) {
    qv::forms::onArrayClick<QPushButton>(buttons, this,
                                         [this, handler](int) { (this->*handler)(); });
  };
  each(addButtons, &CapitalPurchases::cAdd_Click);
  each(editButtons, &CapitalPurchases::cEdit_Click);
  each(updateButtons, &CapitalPurchases::cUpdate_Click);
  each(cancelButtons, &CapitalPurchases::cCancel_Click);
  each(deleteButtons, &CapitalPurchases::cDelete_Click);
  each(noteButtons, &CapitalPurchases::cNote_Click);
  each(exitButtons, &CapitalPurchases::cExit_Click);
  connect(notesDoneButton, &QPushButton::clicked, this, [this] { cDone_Click(); });
  connect(assetOkButton, &QPushButton::clicked, this, [this] { cOK_Click(); });
  connect(tabStrip, &qv::forms::TabStrip::Click, this,
          [this](int previous) { SSTab1_Click(previous); });
  connect(reviewGrid, &qv::forms::DbGrid::RowColChange, this, [this] {
    // Another stored transaction chosen in the review list; not while an entry or the asset
    // details are open.
    if (CapitalPanelMode == 1 && !assetFrame->isVisible() && !CapitalLoading)
      LoadCapitalTransaction();
  });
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
    auto rs = books_->openRecordset("Select * from GroupSort where Entity = ? and Account = ?",
                                    {Value("Cash"), Value("Cash")});
    for (; !rs->EOF(); rs->MoveNext()) {
      const QString group = text(rs->field("Group"));
      if (group != QLatin1String("Undistributed Cash")) cashAccountCombos[0]->addItem(group);
    }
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

void CapitalPurchases::cAdd_Click() {
  DateReplaced = false;
  ClearCapitalPages();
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

void CapitalPurchases::Option1_Click() {
  if (!CapitalLoading) ClearCapitalPages();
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
  if (!CapitalLoading) ClearCapitalPages();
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

void CapitalPurchases::ComputeCapitalSummary() {
  CapitalSummaryInput in;
  in.Kind = Kind;
  in.CashPaid = amountBox->text();
  in.CashReceived = receiptsBox->text();
  if (CapitalEditing) in.EditedTransaction = state().CapitalEditTransaction;
  in.PreviousNetChange = LastSummary.NetChange;
  for (int i = 1; i <= c::RowCount; ++i)
    in.PreviousBasis[static_cast<size_t>(i)] = taxBasisBoxes[static_cast<size_t>(i)]->text();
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
  if (!done.Done) return {};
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
  const QString typed = assetDetailBoxes[0]->text();
  if (ReadCapitalDate(typed)) {
    if (auto shown = qv::forms::SixDigitDateEntry::shownText(typed))
      assetDetailBoxes[0]->setText(*shown);
    return;
  }
  if (auto shown = qv::forms::SixDigitDateEntry::shownText(typed)) {
    assetDetailBoxes[0]->setText(*shown);
    return;
  }
  // An invalid in-service date is told, not replaced unseen.
  qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
  assetDetailBoxes[0]->setText(dateText(CapitalFallbackDate));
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
