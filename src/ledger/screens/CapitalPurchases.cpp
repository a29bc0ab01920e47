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
  SSTab1 = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  for (const char* caption : {"Assets Purchased", "Assets Traded", "Loans Used", "Refinanced Loans",
                              "Income/Expense Items ", "Assets Sold", "Cash", "Summary and Update"})
    SSTab1->addPage(QString::fromLatin1(caption));
  // A bar of tab headers only: the controls below are shown and hidden by its Click.
  SSTab1->setMaximumHeight(SSTab1->tabBar()->sizeHint().height() + 4);
  layout->addWidget(SSTab1);
  layout->addWidget(buildHeader());
  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignHCenter);
  layout->addWidget(Label2);
  entryArea_ = buildEntryArea();
  cashArea_ = buildCashFrame();
  layout->addWidget(entryArea_);
  layout->addWidget(cashArea_);
  Frame1 = buildReviewPanel();
  Frame2 = buildEntryPanel();
  Frame3 = buildNotesPanel();
  Frame5 = makeControl<QGroupBox>(this, QStringLiteral("Frame5"));
  auto* wait = new QVBoxLayout(Frame5);
  Label24 = makeControl<QLabel>(Frame5, QStringLiteral("Label24"));
  wait->addWidget(Label24);
  Frame5->setVisible(false);
  Frame6 = buildAssetFrame();
  for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Frame5, Frame6})
    layout->addWidget(w);
  layout->addStretch(1);
  TransNumber = makeControl<qv::forms::TextBox>(this, QStringLiteral("TransNumber"));
  TransNumber->setVisible(false);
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
  Text1 = field("Text1", "Date", 0, 0);
  Label3 = makeControl<QLabel>(box, QStringLiteral("Label3"), QStringLiteral("Check Number"));
  grid->addWidget(Label3, 1, 0);
  Text6 = field("Text6", nullptr, 1, 0);
  Text2 = field("Text2", "Name", 0, 2);
  Text3 = field("Text3", "Address", 1, 2);
  Text4 = field("Text4", nullptr, 2, 2);
  Text5 = field("Text5", nullptr, 3, 2);
  for (auto* t : {Text2, Text3, Text4, Text5, Text6}) t->setMaxLength(30);
  Text5->setSelectAllOnFocus(false);
  qv::forms::SixDigitDateEntry::attach(Text1, {.fallback = [this] { return CapitalFallbackDate; }});
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& typed) {
    typedDate_ = typed;
    dateTyped_ = true;
    DateReplaced = false;
  });
  connect(Text1, &qv::forms::TextBox::lostFocus, this, [this] {
    if (dateTyped_ && !qv::forms::SixDigitDateEntry::read(typedDate_) &&
        !ReadCapitalDate(typedDate_))
      DateReplaced = true;
    dateTyped_ = false;
  });
  connect(Text6, &qv::forms::TextBox::lostFocus, this,
          [this] { Text6->setText(qv::shell::CleanEntryText(Text6->text().toUpper().left(30))); });
  return box;
}

QWidget* CapitalPurchases::buildCashFrame() {
  auto* box = new QWidget(this);
  auto* layout = new QGridLayout(box);
  Frame4 = makeControl<QGroupBox>(box, QStringLiteral("Frame4"),
                                  QStringLiteral("Capital Purchase or Sale"));
  auto* options = new QVBoxLayout(Frame4);
  Option1 = makeControl<QRadioButton>(Frame4, QStringLiteral("Option1"),
                                      QStringLiteral("Capital Purchase"));
  Option2 =
      makeControl<QRadioButton>(Frame4, QStringLiteral("Option2"), QStringLiteral("Capital Sale"));
  options->addWidget(Option1);
  options->addWidget(Option2);
  layout->addWidget(Frame4, 0, 0, 3, 1);
  Label4 = {makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 0),
                                QStringLiteral("Cash Account Used for Payment")),
            nullptr,
            makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 2),
                                QStringLiteral("Receipts from Sales"))};
  Combo1 = {makeControl<QComboBox>(box, qv::forms::arrayName(QStringLiteral("Combo1"), 0))};
  Label5 = makeControl<QLabel>(box, QStringLiteral("Label5"), QStringLiteral("Amount"));
  Text7 = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text7"));
  Text12 = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text12"));
  Check2 = makeControl<QCheckBox>(box, QStringLiteral("Check2"), QStringLiteral("Print Check"));
  layout->addWidget(Label4[0], 0, 1);
  layout->addWidget(Combo1[0], 0, 2);
  layout->addWidget(Label5, 1, 1);
  layout->addWidget(Text7, 1, 2);
  layout->addWidget(Label4[2], 2, 1);
  layout->addWidget(Text12, 2, 2);
  layout->addWidget(Check2, 3, 2);
  for (auto* t : {Text7, Text12}) {
    t->setMovesOnEnter(false);
    connect(t, &qv::forms::TextBox::lostFocus, this, [t] {
      if (qv::basic::IsNumeric(t->text().toStdString()))
        t->setText(CapitalAmountText(CapitalValue(t->text())));
    });
  }
  connect(Text7, &qv::forms::TextBox::gotFocus, this, [this] {
    if (Combo1[0]->currentIndex() >= 0) return;
    qv::forms::msgBox(
        QStringLiteral("You must select a cash account before you can enter an amount"));
    Combo1[0]->setFocus();
  });
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option1_Click();
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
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
  Data4 = new qv::forms::DataControl(this);
  Data4->setObjectName(QStringLiteral("Data4"));
  DBGrid1 = makeControl<qv::forms::DbGrid>(frame, QStringLiteral("DBGrid1"));
  layout->addWidget(DBGrid1, 1);
  const auto row = buttonRow(frame, 0);
  for (auto* list : {&cAdd, &cEdit, &cUpdate, &cCancel, &cDelete, &cNote, &cExit})
    list->assign(2, nullptr);
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&cAdd, &cEdit, &cUpdate, &cCancel, &cDelete, &cNote, &cExit}[i])[0] = row[i];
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
  Label8 = {label(arr("Label8", 0), QStringLiteral("Cash Paid"), 0, 0),
            label(arr("Label8", 1), QStringLiteral("Cash Received"), 1, 0),
            label(arr("Label8", 2), QStringLiteral("Borrowed"), 3, 0),
            label(arr("Label8", 3), QStringLiteral("Less Refinanced"), 4, 0),
            label(arr("Label8", 4), QStringLiteral("+ Net Loan"), 5, 0)};
  Label9 = label(QStringLiteral("Label9"), QStringLiteral("0.00"), 0, 1);
  Label10 = label(QStringLiteral("Label10"), QStringLiteral("0.00"), 1, 1);
  Label11 = label(QStringLiteral("Label11"), QStringLiteral("Net Paid"), 2, 0);
  Label12 = label(QStringLiteral("Label12"), QStringLiteral("0.00"), 2, 1);
  Label13 = {label(arr("Label13", 0), QStringLiteral("0.00"), 3, 1),
             label(arr("Label13", 1), QStringLiteral("0.00"), 4, 1),
             label(arr("Label13", 2), QStringLiteral("0.00"), 5, 1)};
  const char* captions14[] = {"Assets Sold", "Tax Basis of Sold", "+ Gain",    "Income",
                              "- Expense",   "+ Net Change",      "Tax Basis", "Assets Traded",
                              "Totals",      "To Balance"};
  const int rows14[] = {0, 1, 2, 3, 4, 5, 7, 6, 19, 20};
  const int cols14[] = {2, 2, 2, 4, 4, 4, 2, 2, 0, 0};
  for (int i = 0; i < 10; ++i)
    Label14.push_back(
        label(arr("Label14", i), QString::fromLatin1(captions14[i]), rows14[i], cols14[i]));
  Label15 = {label(arr("Label15", 0), QStringLiteral("0.00"), 0, 3),
             label(arr("Label15", 1), QStringLiteral("0.00"), 1, 3),
             label(arr("Label15", 2), QStringLiteral("0.00"), 2, 3)};
  Label16 = {label(arr("Label16", 0), QStringLiteral("0.00"), 3, 5),
             label(arr("Label16", 1), QStringLiteral("0.00"), 4, 5),
             label(arr("Label16", 2), QStringLiteral("0.00"), 5, 5)};
  Label22 = label(QStringLiteral("Label22"), QStringLiteral("0.00"), 6, 3);
  Label17 = label(QStringLiteral("Label17"), QStringLiteral("0.00"), 7, 3);
  Label23 = {label(arr("Label23", 0), QStringLiteral("Assets Purchased"), 8, 0),
             label(arr("Label23", 1), QStringLiteral("Market Value"), 8, 1),
             label(arr("Label23", 2), QStringLiteral("Tax Value(Basis)"), 8, 2)};
  Label18.push_back(nullptr);
  Label19.push_back(label(arr("Label19", 0), QStringLiteral("0.00"), 19, 1));
  Text11.push_back(nullptr);
  for (int i = 1; i <= c::RowCount; ++i) {
    Label18.push_back(label(arr("Label18", i), Blank, 8 + i, 0));
    Label19.push_back(label(arr("Label19", i), QStringLiteral("0.00"), 8 + i, 1));
    Label19.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* t = makeControl<qv::forms::TextBox>(frame, arr("Text11", i));
    t->setMovesOnEnter(false);
    t->setMaximumWidth(120);
    summary->addWidget(t, 8 + i, 2);
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { basisLeft(); });
    Text11.push_back(t);
  }
  Text13 = {makeControl<qv::forms::TextBox>(frame, arr("Text13", 0)),
            makeControl<qv::forms::TextBox>(frame, arr("Text13", 1))};
  for (auto* t : Text13) {
    t->setReadOnly(true);
    t->setMaximumWidth(120);
  }
  summary->addWidget(Text13[0], 19, 2);
  summary->addWidget(Text13[1], 20, 2);
  connect(Text13[0], &QLineEdit::textChanged, this, [this] { toBalanceChanged(); });
  Label20 = label(QStringLiteral("Label20"), QString(), 21, 0);
  summary->addWidget(Label20, 21, 0, 1, 6);
  Label20->setWordWrap(true);
  // What kept the summary from being whole; the Update refuses while it shows anything.
  SummaryProblems = label(QStringLiteral("SummaryProblems"), QString(), 22, 0);
  summary->addWidget(SummaryProblems, 22, 0, 1, 6);
  SummaryProblems->setWordWrap(true);
  SummaryProblems->setStyleSheet(QStringLiteral("color: rgb(160,0,0);"));
  const auto row = buttonRow(frame, 1);
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&cAdd, &cEdit, &cUpdate, &cCancel, &cDelete, &cNote, &cExit}[i])[1] = row[i];
  frame->setVisible(false);
  return frame;
}

QGroupBox* CapitalPurchases::buildNotesPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame3"),
                                       QStringLiteral("Attach your own notes to a transaction"));
  auto* layout = new QVBoxLayout(frame);
  cDone = makeControl<QPushButton>(frame, QStringLiteral("cDone"), QStringLiteral("&Done"));
  TNoteText = makeControl<qv::forms::TextBox>(frame, QStringLiteral("TNoteText"));
  TNoteText->setMovesOnEnter(false);
  TNoteText->setMaxLength(255);
  layout->addWidget(cDone, 0, Qt::AlignLeft);
  layout->addWidget(TNoteText);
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
    Text14.push_back(t);
  }
  const char* labels[] = {"The In-Service Date", "Model", "Serial", "Model Year"};
  for (int i = 0; i < 4; ++i) {
    Label25.push_back(makeControl<QLabel>(frame, qv::forms::arrayName(QStringLiteral("Label25"), i),
                                          QString::fromLatin1(labels[i])));
    auto* t =
        makeControl<qv::forms::TextBox>(frame, qv::forms::arrayName(QStringLiteral("Text15"), i));
    t->setMovesOnEnter(false);
    layout->addWidget(Label25.back(), 1 + i, 0);
    layout->addWidget(t, 1 + i, 1, 1, 2);
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { checkAssetDate(); });
    Text15.push_back(t);
  }
  Check1 = makeControl<QCheckBox>(frame, QStringLiteral("Check1"), QStringLiteral("Same"));
  Check1->setVisible(false);
  cOK = makeControl<QPushButton>(frame, QStringLiteral("cOK"), QStringLiteral("&OK"));
  layout->addWidget(cOK, 5, 3);
  frame->setVisible(false);
  return frame;
}

void CapitalPurchases::connectButtons() {
  auto each = [this](std::vector<QPushButton*>& buttons, void (CapitalPurchases::*handler)()) {
    qv::forms::onArrayClick<QPushButton>(buttons, this,
                                         [this, handler](int) { (this->*handler)(); });
  };
  each(cAdd, &CapitalPurchases::cAdd_Click);
  each(cEdit, &CapitalPurchases::cEdit_Click);
  each(cUpdate, &CapitalPurchases::cUpdate_Click);
  each(cCancel, &CapitalPurchases::cCancel_Click);
  each(cDelete, &CapitalPurchases::cDelete_Click);
  each(cNote, &CapitalPurchases::cNote_Click);
  each(cExit, &CapitalPurchases::cExit_Click);
  connect(cDone, &QPushButton::clicked, this, [this] { cDone_Click(); });
  connect(cOK, &QPushButton::clicked, this, [this] { cOK_Click(); });
  connect(SSTab1, &qv::forms::TabStrip::Click, this,
          [this](int previous) { SSTab1_Click(previous); });
  connect(DBGrid1, &qv::forms::DbGrid::RowColChange, this, [this] {
    // Another stored transaction chosen in the review list; not while an entry or the asset
    // details are open.
    if (CapitalPanelMode == 1 && !Frame6->isVisible() && !CapitalLoading) LoadCapitalTransaction();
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
  Data4->setDatabaseName(st.CompanyWork);
  Data4->setRecordSource(QStringLiteral("select * from SortedCapitalDetails"));
  Data4->Refresh();
  DBGrid1->setColumns({{QStringLiteral("Transaction")},
                       {QStringLiteral("Reference"), {}, 2100},
                       {QStringLiteral("Date"), {}, 1300, QStringLiteral("mm/dd/yyyy")},
                       {QStringLiteral("Name"), {}, 2100},
                       {QStringLiteral("Amount"), {}, 1300, QStringLiteral("#0.00")},
                       {QStringLiteral("Group")},
                       {QStringLiteral("Note")},
                       {QStringLiteral("Expr1"), QStringLiteral("Sale or Purchase"), 2100}});
  DBGrid1->setDataSource(Data4);

  // The cash accounts a purchase is paid from.
  Combo1[0]->clear();
  {
    auto rs = books_->openRecordset("Select * from GroupSort where Entity = ? and Account = ?",
                                    {Value("Cash"), Value("Cash")});
    for (; !rs->EOF(); rs->MoveNext()) {
      const QString group = text(rs->field("Group"));
      if (group != QLatin1String("Undistributed Cash")) Combo1[0]->addItem(group);
    }
  }
  Combo1[0]->setCurrentIndex(-1);

  Grid1->setRows(c::RowCount + 1);
  Grid1->setCols(10);
  const char* headings[] = {"Entity",  "Account", "Enterprise", "Group",   "Units",
                            "Weights", "Amount",  "% or Flat",  "Balance", ""};
  for (int col = 0; col < 10; ++col)
    Grid1->setTextMatrix(0, col, QString::fromLatin1(headings[col]));
  // Six key and number columns of one unit, the amount wider; the last three are kept but
  // take no room.
  const double gridTwips = qv::forms::toTwips(width()) * 0.98;
  const int unit = static_cast<int>(std::lround(gridTwips / 7 * 0.9));
  for (int col = 0; col <= 5; ++col) {
    Grid1->setColWidth(col, unit);
    Label21[static_cast<size_t>(col)]->setFixedWidth(qv::forms::fromTwips(unit));
  }
  Grid1->setColWidth(6, static_cast<int>(std::lround((gridTwips - 6 * unit) * 0.8)));
  for (int col = 7; col < 10; ++col) Grid1->setColWidth(col, 15);
  hideEntryLists();

  setButtonsIdle(true);
  CapitalPanelMode = 1;
  if (Data4->Recordset().EOF()) {
    CapitalFallbackDate = qv::basic::Date::today();
    Text1->setText(dateText(CapitalFallbackDate));
  } else if (auto d = storedDateOf(Data4->Recordset().field("Date"))) {
    CapitalFallbackDate = *d;
  }
  showTab(CapitalTab::Summary);
  if (!Data4->Recordset().EOF()) {
    LoadCapitalTransaction();
    LockCapitalEntry();
  } else {
    LockCapitalEntry();
  }
  Frame6->setVisible(false);
}

bool CapitalPurchases::entryInProgress() const { return CapitalAdding || CapitalEditing; }

void CapitalPurchases::exitByWindowBox() {
  if (entryInProgress()) cCancel_Click();
  cExit_Click();
}

// --- pages ------------------------------------------------------------------------------

void CapitalPurchases::ClearCapitalPages() {
  Pages.clear();
  if (!Text7) return;
  Text7->setText(QStringLiteral("0.00"));
  Text12->setText(QStringLiteral("0.00"));
  for (auto* t : {Text2, Text3, Text4, Text5, Text6}) t->setText(Blank);
  for (int i = 1; i <= c::RowCount; ++i) {
    Label18[static_cast<size_t>(i)]->setText(Blank);
    Label19[static_cast<size_t>(i)]->setText(QStringLiteral("0.00"));
    Text11[static_cast<size_t>(i)]->setText(QStringLiteral("0.00"));
  }
  Label19[0]->setText(QStringLiteral("0.00"));
}

void CapitalPurchases::ShowCapitalPage() {
  if (!isEntryPage(CurrentCapitalTab)) return;
  for (int row = 1; row <= c::RowCount; ++row)
    for (int col = 0; col < 10; ++col)
      Grid1->setTextMatrix(row, col, Pages.at(pageOf(CurrentCapitalTab), row, col));
}

void CapitalPurchases::LoadCapitalTransaction() {
  if (!Data4->isOpen()) return;
  auto& rs = Data4->Recordset();
  if (rs.EOF() || rs.BOF()) return;
  CapitalLoading = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{CapitalLoading};
  ClearCapitalPages();
  const long number = static_cast<long>(rs.field("Transaction").toInt());
  state().CapitalEditTransaction = static_cast<int>(number);
  TransNumber->setText(QString::number(number));
  Text6->setText(text(rs.field("Reference")));
  if (auto d = storedDateOf(rs.field("Date"))) Text1->setText(dateText(*d));
  Text2->setText(text(rs.field("Name")));
  Text3->setText(text(rs.field("Address1")));
  Text4->setText(text(rs.field("Address2")));
  Text5->setText(text(rs.field("CSZ")));
  const bool purchase = rs.field("Type").toString() == "CapitalP";
  const QString amount = QString::fromStdString(qv::basic::CStr(rs.field("Amount").toDouble()));
  const QString group = text(rs.field("Group"));
  const QString note = text(rs.field("Note"));
  if (purchase) {
    if (Option1->isChecked()) Option1_Click();
    Option1->setChecked(true);
    Combo1[0]->setCurrentIndex(Combo1[0]->findText(group));
    Text7->setText(amount);
    Text12->setText(QStringLiteral("0.00"));
  } else {
    if (Option2->isChecked()) Option2_Click();
    Option2->setChecked(true);
    Combo1[0]->setCurrentIndex(-1);
    Text12->setText(amount);
    Text7->setText(QStringLiteral("0.00"));
  }
  TNoteText->setText(note);
  const CapitalLoad load = LoadCapitalPages(*books_, number);
  if (load.Pages)
    Pages = *load.Pages;
  else
    qv::forms::msgBox(load.Refusal);
}

void CapitalPurchases::LockCapitalEntry() {
  CapitalEntryUnlocked = false;
  Combo1[0]->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           Grid1, List1, List2, List3, List4, List5, Option1, Option2, Text1,  Text2,
           Text3, Text4, Text5, Text6, Text7, Text8, Text9,   Text10,  Text12, TNoteText})
    w->setEnabled(false);
  for (int i = 1; i <= c::RowCount; ++i) Text11[static_cast<size_t>(i)]->setEnabled(false);
}

void CapitalPurchases::UnlockCapitalEntry() {
  CapitalEntryUnlocked = true;
  for (QWidget* w : std::initializer_list<QWidget*>{Grid1, List1, List2, List3, List4, List5,
                                                    Option1, Option2, Text1, Text2, Text3, Text4,
                                                    Text5, Text6, Text8, Text9, Text10, TNoteText})
    w->setEnabled(true);
  for (int i = 1; i <= c::RowCount; ++i) Text11[static_cast<size_t>(i)]->setEnabled(true);
  if (Option1->isChecked()) {
    Combo1[0]->setEnabled(true);
    Text7->setEnabled(true);
  }
  if (Option2->isChecked()) Text12->setEnabled(true);
}

// --- tabs and panels --------------------------------------------------------------------

CapitalTab CapitalPurchases::currentTab() const { return SSTab1->currentAs<CapitalTab>(); }

void CapitalPurchases::OpenOnReviewList() {
  cAdd[0]->click();
  cCancel[0]->click();
  showTab(CapitalTab::Summary);
}

void CapitalPurchases::showTab(CapitalTab tab) {
  if (currentTab() == tab)
    SSTab1_Click(SSTab1->Tab());
  else
    SSTab1->setTab(tab);
}

void CapitalPurchases::SSTab1_Click(int previousTab) {
  Check2->setVisible(false);
  const CapitalTab tab = currentTab();
  if (!CapitalTabOpens(tab, Kind)) {
    // Back, silently, to the tab the user came from; its set-up runs again.
    if (previousTab >= 0 && previousTab != SSTab1->Tab())
      SSTab1->setTab(previousTab);
    else
      SSTab1->setTab(CapitalTab::Summary);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Combo1[0], Label4[0],
                                                    Label4[2], Label5, Text7, Text12})
    w->setVisible(false);
  CurrentCapitalTab = tab;
  ShowCapitalPage();
  Frame4->setVisible(tab == CapitalTab::Cash);
  cashArea_->setVisible(tab == CapitalTab::Cash);
  entryArea_->setVisible(isEntryPage(tab));
  Grid1->setVisible(isEntryPage(tab));
  hideEntryLists();
  Label2->setVisible(false);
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
    Label2->setText(QString::fromLatin1(help[pageOf(tab)]));
    Label2->setVisible(true);
  }
  if (tab == CapitalTab::Cash) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Combo1[0], Label4[0], Label4[2], Label5, Text7, Text12})
      w->setVisible(true);
    Check2->setVisible(Kind == CapitalKind::Purchase);
  }
  if (tab == CapitalTab::Summary) showPanels();
}

void CapitalPurchases::showPanels() {
  if (CapitalPanelMode == 2) {
    ComputeCapitalSummary();
    Frame2->setVisible(true);
  } else if (CapitalPanelMode == 1) {
    Frame1->setVisible(true);
  }
}

void CapitalPurchases::setButtonsIdle(bool idle) {
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<size_t>(i);
    cAdd[n]->setEnabled(idle);
    cEdit[n]->setEnabled(idle);
    cDelete[n]->setEnabled(idle);
    cExit[n]->setEnabled(idle);
    cUpdate[n]->setEnabled(!idle);
    cCancel[n]->setEnabled(!idle);
    if (idle) {
      setCaptionWeight(cAdd[n], false);
      setCaptionWeight(cEdit[n], false);
    }
  }
}

void CapitalPurchases::cAdd_Click() {
  DateReplaced = false;
  ClearCapitalPages();
  UnlockCapitalEntry();
  for (auto* b : cAdd) setCaptionWeight(b, true);
  CapitalAdding = true;
  ComputeCapitalSummary();
  setButtonsIdle(false);
  for (auto* b : cAdd) setCaptionWeight(b, true);
  CapitalPanelMode = 2;
  Frame1->setVisible(false);
  Text7->setText(QStringLiteral("0.00"));
  Text12->setText(QStringLiteral("0.00"));
  if (Combo1[0]->currentIndex() < 0) Combo1[0]->setCurrentIndex(-1);
  TransNumber->setText(QStringLiteral("0"));
  TNoteText->setText(Blank);
  showTab(CapitalTab::Cash);
}

void CapitalPurchases::cCancel_Click() {
  DateReplaced = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  CapitalEditing = false;
  CapitalAdding = false;
  LockCapitalEntry();
  Frame5->setVisible(false);
  setButtonsIdle(true);
  CapitalPanelMode = 1;
  Frame2->setVisible(false);
  Frame3->setVisible(false);
  if (currentTab() == CapitalTab::Summary) Frame1->setVisible(true);
  ClearCapitalPages();
  CapitalLoading = true;
  Data4->Refresh();
  CapitalLoading = false;
  // As at load, the review list's current transaction is what the screen shows, and what Edit
  // and Delete act on.
  if (Data4->isOpen() && !Data4->Recordset().EOF())
    LoadCapitalTransaction();
  else
    TransNumber->setText(QStringLiteral("0"));
}

void CapitalPurchases::cNote_Click() {
  Frame1->setVisible(false);
  Frame2->setVisible(false);
  Frame3->setVisible(true);
  for (auto* t : {Text1, Text2, Text3, Text4, Text5, Text6}) t->setEnabled(false);
  SSTab1->setEnabled(false);
  TNoteText->setEnabled(CapitalEntryUnlocked);
  TNoteText->setReadOnly(!CapitalEntryUnlocked);
}

void CapitalPurchases::cDone_Click() {
  Frame3->setVisible(false);
  if (CapitalPanelMode == 2)
    Frame2->setVisible(true);
  else
    Frame1->setVisible(true);
  for (auto* t : {Text1, Text2, Text3, Text4, Text5, Text6}) t->setEnabled(true);
  SSTab1->setEnabled(true);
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
  Check2->setVisible(currentTab() == CapitalTab::Cash);
  Label3->setText(QStringLiteral("Check Number"));
  Label14[3]->setText(QStringLiteral("Income"));
  Label14[4]->setText(QStringLiteral("- Expense"));
  Label23[0]->setText(QStringLiteral("Assets Purchased"));
  Label20->setText(QStringLiteral(
      "Based on the Market Values you supplied for the assets you have purchased, I have "
      "distributed the basis to the assets.  You can change the values for each item, but the "
      "total tax basis can not change."));
  if (CapitalEntryUnlocked) {
    Combo1[0]->setEnabled(true);
    Text7->setEnabled(true);
  }
  Text12->setEnabled(false);
}

void CapitalPurchases::Option2_Click() {
  if (!CapitalLoading) ClearCapitalPages();
  Kind = CapitalKind::Sale;
  Check2->setVisible(false);
  Label3->setText(QStringLiteral("Reference"));
  Label14[3]->setText(QStringLiteral("Expense"));
  Label14[4]->setText(QStringLiteral("- Income"));
  Label23[0]->setText(QStringLiteral("Assets Sold"));
  Label20->setText(QStringLiteral("At left of the tax basis for the assets you have sold."));
  Combo1[0]->setEnabled(false);
  Text7->setEnabled(false);
  if (CapitalEntryUnlocked) Text12->setEnabled(true);
}

void CapitalPurchases::ComputeCapitalSummary() {
  CapitalSummaryInput in;
  in.Kind = Kind;
  in.CashPaid = Text7->text();
  in.CashReceived = Text12->text();
  if (CapitalEditing) in.EditedTransaction = state().CapitalEditTransaction;
  in.PreviousNetChange = LastSummary.NetChange;
  for (int i = 1; i <= c::RowCount; ++i)
    in.PreviousBasis[static_cast<size_t>(i)] = Text11[static_cast<size_t>(i)]->text();
  const CapitalSummary s = qv::ledger::ComputeCapitalSummary(*books_, Pages, in);
  LastSummary = s;
  auto amount = [](double v) { return CapitalAmountText(v); };
  Label9->setText(s.CashPaid);
  Label10->setText(s.CashReceived);
  Label11->setText(s.NetCaption);
  Label12->setText(amount(s.NetCash));
  Label13[0]->setText(amount(s.Borrowed));
  Label13[1]->setText(amount(-s.Refinanced));
  Label13[2]->setText(amount(s.NetLoan));
  Label15[0]->setText(amount(s.Sold));
  Label15[1]->setText(amount(s.BasisOfSold));
  Label15[2]->setText(amount(-s.Gain));
  if (!s.GainCaption.isEmpty()) Label14[2]->setText(s.GainCaption);
  if (Kind != CapitalKind::None) {
    Label14[3]->setText(s.IncomeCaption);
    Label14[4]->setText(s.ExpenseCaption);
    const bool purchase = Kind == CapitalKind::Purchase;
    Label16[0]->setText(amount(purchase ? s.CreditTotal : s.DebitTotal));
    Label16[1]->setText(amount(purchase ? -s.DebitTotal : -s.CreditTotal));
    Label14[6]->setText(s.TaxBasisCaption);
    Label23[0]->setText(s.AssetsCaption);
  }
  Label16[2]->setText(amount(s.NetChange));
  Label22->setText(amount(s.Traded));
  Label14[7]->setVisible(s.ShowTraded);
  Label22->setVisible(s.ShowTraded);
  Label17->setText(amount(s.TaxBasis));
  if (s.AssetLinesShown) {
    for (int i = 1; i <= c::RowCount; ++i) {
      const auto n = static_cast<size_t>(i);
      Label18[n]->setText(s.AssetGroups[n]);
      Label19[n]->setText(s.MarketValues[n]);
    }
    Label19[0]->setText(amount(s.MarketValueTotal));
  }
  for (int i = 1; i <= c::RowCount; ++i) {
    const auto n = static_cast<size_t>(i);
    Text11[n]->setText(s.Basis[n]);
    if (Kind != CapitalKind::None) Text11[n]->setEnabled(CapitalEntryUnlocked && s.BasisEnabled[n]);
  }
  Text13[0]->setText(QStringLiteral("0.00"));
  Text13[0]->setText(amount(s.BasisTotal));
  toBalanceChanged();
  SummaryProblems->setText(s.Problems.join(QLatin1Char('\n')));
}

void CapitalPurchases::basisLeft() {
  CapitalSummaryLines basis;
  for (int i = 1; i <= c::RowCount; ++i)
    basis[static_cast<size_t>(i)] = Text11[static_cast<size_t>(i)]->text();
  // A sale's basis boxes show the sold assets' basis; nothing of them is kept on page 0.
  const double total = Kind == CapitalKind::Sale ? 0 : ApplyBasisShares(Pages, basis);
  if (Kind == CapitalKind::Sale) return;
  for (int i = 1; i <= c::RowCount; ++i) {
    auto* box = Text11[static_cast<size_t>(i)];
    if (box->text() != basis[static_cast<size_t>(i)]) box->setText(basis[static_cast<size_t>(i)]);
  }
  Text13[0]->setText(CapitalAmountText(total));
}

void CapitalPurchases::toBalanceChanged() {
  const double total = CapitalValue(Text13[0]->text());
  const bool shown = total != 0;
  Text13[1]->setVisible(shown);
  Label14[9]->setVisible(shown);
  Text13[1]->setText(CapitalAmountText(total - LastSummary.TaxBasis));
}

// --- posting ------------------------------------------------------------------------------

void CapitalPurchases::showWait(const QString& message) {
  Label24->setText(message);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  Frame5->setVisible(true);
  qv::forms::repaintNow(this);
}

void CapitalPurchases::hideWait() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  Frame5->setVisible(false);
}

void CapitalPurchases::cUpdate_Click() {
  Text6->setText(qv::shell::CleanEntryText(Text6->text()));
  if (!CapitalAdding && !CapitalEditing) return;
  if (DateReplaced) {
    DateReplaced = false;
    qv::forms::msgBox(QStringLiteral("Nothing was posted.  The date is now ") + Text1->text() +
                      QStringLiteral(".  Check it, then Update again."));
    return;
  }
  const CapitalPostingPlan plan = PlanCapitalPosting(Pages, Kind, headerBoxes());
  // The basis boxes as they stand against the tax basis, shown or not.
  double basisTotal = 0;
  for (int i = 1; i <= c::RowCount; ++i)
    basisTotal += CapitalValue(Text11[static_cast<size_t>(i)]->text());
  const double toBalance =
      qv::shell::RoundCents(CapitalAmountText(basisTotal - LastSummary.TaxBasis));
  if (auto refusal = CapitalPostingRefusal(*books_, Kind, toBalance, Text1->text(),
                                           LastSummary.Problems, plan)) {
    qv::forms::msgBox(*refusal);
    return;
  }
  const qv::basic::Date date = *ReadCapitalDate(Text1->text());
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
  Posting posting;
  posting.Tab = plan.Tab;
  posting.Mode = editing ? PostingMode::Edit : PostingMode::Add;
  posting.Transaction = editing ? edited : 0;
  posting.PrintCheck = plan.PrintCheck;
  posting.Date = plan.Date;
  posting.Amount = plan.Amount;
  posting.Reference = plan.Reference;
  posting.Name = plan.Name;
  posting.Address1 = plan.Address1;
  posting.Address2 = plan.Address2;
  posting.CSZ = plan.CSZ;
  posting.Entity = plan.Entity;
  posting.Account = plan.Account;
  posting.Enterprise = plan.Enterprise;
  posting.Group = plan.Group;
  posting.Note = plan.Note;
  posting.Lines = plan.Lines;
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
  header.Date = Text1->text();
  header.Reference = Text6->text();
  header.Name = Text2->text();
  header.Address1 = Text3->text();
  header.Address2 = Text4->text();
  header.CSZ = Text5->text();
  header.CashPaid = Text7->text();
  header.CashReceived = Text12->text();
  header.CashGroup = Combo1[0]->currentIndex() >= 0 ? Combo1[0]->currentText() : Blank;
  header.Note = TNoteText->text();
  header.PrintCheck = Check2->isChecked();
  return header;
}

bool CapitalPurchases::postTransaction() {
  const CapitalPostingPlan plan = PlanCapitalPosting(Pages, Kind, headerBoxes());
  CapitalPostingDone done;
  try {
    done = PostToLedger(plan, CapitalEditing, TransNumber->text().trimmed().toLong());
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
  if (Kind == CapitalKind::Purchase) Check2->setChecked(false);
  const long number = TransNumber->text().trimmed().toLong();
  if (!Data4->isOpen() || Data4->Recordset().EOF() || Data4->Recordset().BOF() || number <= 0) {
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
  for (auto* b : cEdit) setCaptionWeight(b, true);
  CapitalPanelMode = 2;
  Frame1->setVisible(false);
  if (currentTab() == CapitalTab::Summary) Frame2->setVisible(true);
}

void CapitalPurchases::cDelete_Click() {
  const long number = TransNumber->text().trimmed().toLong();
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
  Data4->Refresh();
  CapitalLoading = false;
  if (!done.Done) return;
  if (auto* entry = qv::forms::Screens::find<Transactions>()) entry->showPosted({}, {});
  // The deleted transaction leaves the screen: the list's first one, or nothing, is shown.
  ClearCapitalPages();
  TransNumber->setText(QStringLiteral("0"));
  if (!Data4->Recordset().EOF()) LoadCapitalTransaction();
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
  Frame6->setVisible(false);
  Frame1->setEnabled(true);
  SSTab1->setEnabled(true);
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
  for (int i = 0; i < 12; ++i) Text14[static_cast<size_t>(i)]->setText(values[i]);
  Check1->setChecked(item.Same);
  Text15[0]->setText(Text1->text());
  for (int i = 1; i < 4; ++i) Text15[static_cast<size_t>(i)]->setText(Blank);
  // The review list stays out of reach until every asset has its details.
  Frame1->setEnabled(false);
  SSTab1->setEnabled(false);
  Frame6->setVisible(true);
  Text15[0]->setFocus();
}

void CapitalPurchases::checkAssetDate() {
  const QString typed = Text15[0]->text();
  if (ReadCapitalDate(typed)) {
    if (auto shown = qv::forms::SixDigitDateEntry::shownText(typed)) Text15[0]->setText(*shown);
    return;
  }
  if (auto shown = qv::forms::SixDigitDateEntry::shownText(typed)) {
    Text15[0]->setText(*shown);
    return;
  }
  // An invalid in-service date is told, not replaced unseen.
  qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
  Text15[0]->setText(dateText(CapitalFallbackDate));
}

void CapitalPurchases::cOK_Click() {
  if (PendingAssets.empty()) {
    Frame6->setVisible(false);
    return;
  }
  for (auto* t : Text14)
    if (t->text().isEmpty()) t->setText(Blank);
  for (auto* t : Text15)
    if (t->text().isEmpty()) t->setText(Blank);
  const auto date = ReadCapitalDate(Text15[0]->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    Text15[0]->setText(dateText(CapitalFallbackDate));
    return;
  }
  AssetItem item = PendingAssets.front();
  item.Key = {Text14[0]->text(), Text14[1]->text(), Text14[2]->text(), Text14[3]->text()};
  item.Units = CapitalValue(Text14[4]->text());
  item.Weight = CapitalValue(Text14[5]->text());
  item.MarketValue = CapitalValue(Text14[6]->text());
  item.PurchasePrice = CapitalValue(Text14[7]->text());
  item.DepreciationBeginningBalance = 0;
  item.UnitOfMeasure = Text14[10]->text();
  item.PurchaseDate = *date;
  item.Model = Text15[1]->text();
  item.Serial = Text15[2]->text();
  item.ModelYear = Text15[3]->text();
  item.Same = Check1->isChecked();
  SaveAssetDetails(*books_, item);
  PendingAssets.erase(PendingAssets.begin());
  Frame6->setVisible(false);
  NextAssetDetailLine();
}

}  // namespace qv::ledger
