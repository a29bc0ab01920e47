#include "ledger/screens/Reconciliation.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/HoldWait.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ReadOnlyTextBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "platform/report/ReportControl.h"
#include "shell/RunTimeError.h"
#include "shell/screens/PrinterDialogCheck.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

// The place in `texts` of the text `key` stands for, made by `make` the first time.
template <class Index, class Key, class Make>
std::uint32_t sharedIn(Index& index, const Key& key, std::vector<QString>& texts, Make make) {
  auto found = index.find(key);
  if (found == index.end()) {
    texts.push_back(make());
    found = index.emplace(key, static_cast<std::uint32_t>(texts.size() - 1)).first;
  }
  return found->second;
}

// A whole number's digits, as QString::number writes them, in `room`.
QStringView digitsOf(long value, char16_t (&room)[24]) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  std::copy_n(digits, length, room);
  return {room, static_cast<qsizetype>(length)};
}

const QString Blank = QStringLiteral(" ");
const QString Cleared = QStringLiteral("Cleared");
const QString Uncleared = QStringLiteral("Uncleared");
constexpr int GridWidthTwips = 9000;

bool blankOrEmpty(const QString& s) { return s.isEmpty() || s == Blank; }

// The captions the statement panel takes in its modes.
const QString NewStatementCaption = QStringLiteral("New Statement");
const QString OldStatementCaption = QStringLiteral("Old Statement");
const QString ReportCaption = QStringLiteral("Choose Statement for Report");
QStringList statementCaptions() {
  return {NewStatementCaption, OldStatementCaption, ReportCaption};
}

QString refusalText() {
  return QStringLiteral("You must choose an Account to Reconcile") + QChar(u'\r') +
         QStringLiteral("and a Statement Date before you can Clear.");
}

// A typed statement or cut-off date: commas become "/", six digits month/day/year.
std::optional<qv::basic::Date> readDate(QString text) {
  text.replace(QLatin1Char(','), QLatin1Char('/'));
  return banking::typedDate(text);
}

const char* const HelpTexts[9] = {
    "New Statement - Press this button when you want to reconcile with a bank statement.  After "
    "you press the New Statement button, select a Cash Account.  Then enter the date on the bank "
    "statement.  This date becomes the cleared date on the Deposits and Withdrawals.  Then press "
    "the Clear Button.  In the list, click the items that are cleared on the statement.  A "
    "running total of deposits and withdrawal information is displayed.  After you have all "
    "selections made and your information is correct, press the Update Button to Save your "
    "information.  Pressing the Cancel Button aborts the changes.",
    "Old Statement - Press this button when you want to make changes to a previously saved Bank "
    "Reconciliation.  You must select a Cash Account.  Then select a date.  All previous "
    "statement dates that have been cleared are displayed.  After setting the Cash Account and "
    "the date, press the Clear Button.  All previously cleared items for this account and "
    "statement date are displayed.  Also displayed are items that are not cleared.  You can "
    "Unclear items, or Clear different items.  Pressing Update saves the changes, and Cancel "
    "aborts the changes.  Using this method, improperly cleared items can be placed back in the "
    "'Uncleared' pile.  The items can then be cleared on a different statement.",
    "Clear Button - This button is always used after you have selected a Cash Account and a date "
    "to add a new reconciliation, or to change an existing reconciliation.  It looks up the "
    "information you need to complete your reconciliation.",
    "Report Button - The Report Button is used when you want to view or print a reconciliation "
    "report.  You choose the Cash Account and the Statement date.  Then press the GO Button to "
    "create the report.",
    "Cancel Button - This button is always used to abort a statement or a report. ",
    "Update Button - This button is always used to save items added or changed in a "
    "reconciliation report.",
    "Go Button - This button is used to create a report after the Cash Account and date are "
    "selected.",
    "Exit Button - This button exits reconcilation and returns you to the menu.",
    "The key to reconciliation is the statement date.  Always use the date on your bank "
    "statement.  If you make a mistake, you can always use Old Statement and Unclear your "
    "mistakes.  If you unclear everything on a statement and Update, the report and the date for "
    "that Cash Account disappear."};

}  // namespace

Reconciliation::Reconciliation() : report_(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("Reconciliation"));
  setWindowTitle(QStringLiteral("Reconciliation"));
  setWindowState(Qt::WindowMaximized);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8.25);
  setFont(f);
  buildControls();
  // The window is laid out at its size before the load: the panels the opening hides are not
  // laid out first.
  statementFrame->hide();
  unclearedFrame->hide();
}

Reconciliation::~Reconciliation() = default;

void Reconciliation::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;
  layout->addLayout(panels, 1);

  statementFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), NewStatementCaption);
  auto* f1 = new QGridLayout(statementFrame);
  statementLabels = qv::forms::makeControlArray<QLabel>(
      statementFrame, QStringLiteral("Label1"),
      {QStringLiteral("Account to Reconcile"), QStringLiteral("Plus xxx Deposits"),
       QStringLiteral("Statement Date"), QStringLiteral("Minus xxx Withdrawals"),
       QStringLiteral("Starting Balance"), QStringLiteral("Ending Balance")});
  accountCombo = qv::forms::makeChoiceList(statementFrame, QStringLiteral("Combo1"));
  statementDateBox = makeControl<TextBox>(statementFrame, QStringLiteral("Text1"));
  statementCombo = qv::forms::makeChoiceList(statementFrame, QStringLiteral("Combo2"));
  startingBalanceBox = makeControl<TextBox>(statementFrame, QStringLiteral("Text2"));
  depositsBox = makeControl<TextBox>(statementFrame, QStringLiteral("Text3"));
  withdrawalsBox = makeControl<TextBox>(statementFrame, QStringLiteral("Text4"));
  endingBalanceBox = makeControl<TextBox>(statementFrame, QStringLiteral("Text5"));
  for (TextBox* t : {startingBalanceBox, depositsBox, withdrawalsBox, endingBalanceBox}) {
    t->setEnabled(false);
    t->setText(QStringLiteral("0.00"));
    t->setAlignment(Qt::AlignRight);
  }
  f1->addWidget(statementLabels[0], 0, 0);
  f1->addWidget(accountCombo, 1, 0);
  f1->addWidget(statementLabels[2], 2, 0);
  f1->addWidget(statementDateBox, 3, 0);
  f1->addWidget(statementCombo, 4, 0);
  f1->addWidget(statementLabels[4], 5, 0);
  f1->addWidget(startingBalanceBox, 6, 0);
  f1->addWidget(statementLabels[1], 7, 0);
  f1->addWidget(depositsBox, 8, 0);
  f1->addWidget(statementLabels[3], 9, 0);
  f1->addWidget(withdrawalsBox, 10, 0);
  f1->addWidget(statementLabels[5], 11, 0);
  f1->addWidget(endingBalanceBox, 12, 0);
  f1->setRowStretch(13, 1);
  // The list shows a bank account's whole name (a group holds 30 characters), and the date box
  // and list in its place are as wide.
  qv::forms::widenForCharacters(accountCombo, 30);
  statementCombo->setFixedWidth(accountCombo->width());
  statementDateBox->setFixedWidth(accountCombo->width());
  // The panel is as wide in every mode: as its widest caption or its boxes need.
  int panelWidth = 0;
  for (const QString& caption : statementCaptions()) {
    statementFrame->setTitle(caption);
    panelWidth = std::max(panelWidth, statementFrame->minimumSizeHint().width());
  }
  statementFrame->setFixedWidth(panelWidth);
  panels->addWidget(statementFrame);

  unclearedFrame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Uncleared Items"));
  auto* f2 = new QVBoxLayout(unclearedFrame);
  unclearedGrid = makeControl<FlexGrid>(unclearedFrame, QStringLiteral("Grid1"));
  unclearedGrid->setCols(8);
  // Every cell of an item stands for its cleared mark: space or Enter on a row switches it.
  for (int c = 0; c < 8; ++c) unclearedGrid->setMarkCol(c);
  // One mark an item: Tab goes from item to item on the first column.
  unclearedGrid->setEditableCells([](int, int col) { return col == 0; });
  unclearedGrid->setFixedWidth(qv::forms::fromTwips(GridWidthTwips + 400));
  f2->addWidget(unclearedGrid);
  clearedMarksGrid = makeControl<FlexGrid>(unclearedFrame, QStringLiteral("Grid2"));
  clearedMarksGrid->setCols(1);
  clearedMarksGrid->hide();
  panels->addWidget(unclearedFrame, 1);

  buttonsHelpFrame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame3"), QStringLiteral("The Buttons Used in Reconciliation are:"));
  auto* f3 = new QGridLayout(buttonsHelpFrame);
  // Grey boxes by their palette: a style sheet per box would give every box the style-sheet
  // style, which each layout and paint then goes through.
  QPalette helpPalette = buttonsHelpFrame->palette();
  helpPalette.setColor(QPalette::Base, QColor(192, 192, 192));
  for (int i = 0; i < 9; ++i) {
    auto* t = makeControl<qv::forms::ReadOnlyTextBox>(
        buttonsHelpFrame, qv::forms::arrayName(QStringLiteral("Text6"), i));
    t->setProperty("index", i);
    t->setPalette(helpPalette);
    buttonHelpTexts.push_back(t);
    f3->addWidget(t, i / 3, i % 3);
  }
  panels->addWidget(buttonsHelpFrame, 1);
  // The room the statement panel leaves when it is shown alone stays beside it.
  panels->addStretch();

  exitingLabel = makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Exiting"));
  QFont big = exitingLabel->font();
  big.setPointSize(24);
  big.setBold(true);
  exitingLabel->setFont(big);
  QPalette red = exitingLabel->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  exitingLabel->setPalette(red);
  exitingLabel->hide();
  layout->addWidget(exitingLabel);
  cutOffDateBox = makeControl<TextBox>(this, QStringLiteral("Text7"));
  cutOffDateBox->hide();

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (Reconciliation::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            [this, fn] { qv::shell::runWithStandardReport([this, fn] { (this->*fn)(); }); });
  };
  button(newStatementButton, "cNew", "&New Statement", &Reconciliation::cNew_Click);
  button(oldStatementButton, "cOld", "&Old Statement", &Reconciliation::cOld_Click);
  button(clearButton, "cClear", "&Clear", &Reconciliation::cClear_Click);
  button(reportButton, "cReport", "&Report", &Reconciliation::cReport_Click);
  // Cancel's own access key: Alt+C is Clear's.
  button(cancelButton, "cCancel", "C&ancel", &Reconciliation::cCancel_Click);
  button(updateButton, "cUpdate", "&Update", &Reconciliation::cUpdate_Click);
  button(goButton, "cGO", "&Go", &Reconciliation::cGO_Click);
  button(exitButton, "cExit", "E&xit", &Reconciliation::cExit_Click);

  connect(unclearedGrid, &FlexGrid::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Grid1_Click(); }); });
  connect(accountCombo, &ComboBox::gotFocus, this, [this] { Combo1_GotFocus(); });
  connect(accountCombo, &ComboBox::lostFocus, this,
          [this] { qv::shell::runWithStandardReport([this] { Combo1_LostFocus(); }); });
  // Choosing the account lists its statements at once, not only when the list is left.
  connect(accountCombo, &ComboBox::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Combo1_LostFocus(); }); });
  connect(statementCombo, &ComboBox::lostFocus, this, [this] { Combo2_LostFocus(); });
  // A text that is no date is told once and the box takes back the date it held.
  statementDateBox->setDateRefusal([](const QString& text) { return readDate(text).has_value(); });
  connect(statementDateBox, &TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
}

void Reconciliation::load() {
  for (FlexGrid* g : {unclearedGrid, clearedMarksGrid}) {
    QFont f = g->font();
    f.setPointSize(12);
    g->setFont(f);
    // The rows take the font's whole height, so that an accent over a capital ("Émile") or a
    // descender is not cut. The rows of a long list keep the views' default height: it is set
    // once rather than row by row.
    const int rowPixels =
        std::max(qv::forms::fromTwips(FlexGrid::DefaultRowHeight), QFontMetrics(f).height() + 4);
    g->table()->verticalHeader()->setDefaultSectionSize(rowPixels);
    g->setRowHeight(0, qv::forms::toTwips(rowPixels));
  }
  // The opening shows the help panel alone.
  statementFrame->hide();
  unclearedFrame->hide();
  if (buttonsHelpFrame->isHidden()) buttonsHelpFrame->show();
  SetReconciliationHelpTexts();
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Reconciliation"));
  CompanyBooksPath = banking::CompanyBooksPath(company);
  books_ = banking::OpenCompanyBooks(company);
  RepairedPurchaseMarks = RepairPurchaseReconMarks(*books_);
  const double shares[6] = {0.12, 0.09, 0.16, 0.16, 0.26, 0.15};
  const char* const headings[8] = {"Cleared", "Type",   "Date",        "Reference",
                                   "Name",    "Amount", "Transaction", "Line"};
  for (int c = 0; c < 6; ++c)
    unclearedGrid->setColWidth(c, static_cast<int>(shares[c] * GridWidthTwips + 0.5));
  // The item's transaction and line, unseen: what Update finds the item by.
  unclearedGrid->setColWidth(6, 1);
  unclearedGrid->setColWidth(7, 1);
  unclearedGrid->setColAlignment(5, FlexGrid::Alignment::Right);
  for (int c = 0; c < 8; ++c) unclearedGrid->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
  ShowReconciliationTotals();
  banking::PlaceReportWindow(*report_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  QString failure;
  bool made = false;
  {
    // The screen opens without its work table (and without the index, which only speeds the
    // lists) when they cannot be made; the repair of the marks above it does not.
    const qv::db::WaitingWork without(qv::db::WaitingWork::Kind::OpeningWithout);
    made = PrepareReconStuff(*books_, &failure);
    PrepareUnclearedIndex(*books_);
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (!made) qv::forms::msgBox(failure);
  accountCombo->setEnabled(false);
  statementCombo->setEnabled(false);
  statementDateBox->setEnabled(false);
  clearButton->setEnabled(false);
  cancelButton->setEnabled(false);
  updateButton->setEnabled(false);
}

void Reconciliation::onUnload() { books_.reset(); }

// The window box leaves as Exit does, back to the menu. A statement being worked on is
// cancelled first (the user agreed to lose its unsaved clicks): the marks already saved stay.
void Reconciliation::exitByWindowBox() {
  if (Mode != ReconciliationMode::None || cancelButton->isEnabled()) cCancel_Click();
  cExit_Click();
}

void Reconciliation::closeEvent(QCloseEvent* event) {
  if (isLoaded() && updateButton->isEnabled() && !banking::ConfirmCloseUnsaved()) {
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

void Reconciliation::SetReconciliationHelpTexts() {
  for (int i = 0; i < 9; ++i)
    buttonHelpTexts[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(HelpTexts[i]));
}

void Reconciliation::enableButtons(std::initializer_list<QPushButton*> enabled,
                                   std::initializer_list<QPushButton*> disabled) {
  for (QPushButton* b : enabled) b->setEnabled(true);
  for (QPushButton* b : disabled) b->setEnabled(false);
}

void Reconciliation::showStatementPanel(const QString& caption, bool itemsToo) {
  statementFrame->setTitle(caption);
  statementFrame->show();
  unclearedFrame->setVisible(itemsToo);
  buttonsHelpFrame->hide();
}

void Reconciliation::cNew_Click() {
  enableButtons({clearButton, cancelButton},
                {newStatementButton, oldStatementButton, reportButton, updateButton, exitButton});
  accountCombo->setEnabled(true);
  statementCombo->setEnabled(false);
  statementDateBox->setEnabled(false);
  unclearedGrid->setEnabled(false);
  Mode = ReconciliationMode::NewStatement;
  showStatementPanel(NewStatementCaption, true);
  unclearedFrame->setTitle(QStringLiteral("Uncleared Items"));
  statementCombo->hide();
  statementDateBox->show();
  FillReconAccountList();
  statementDateBox->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
}

void Reconciliation::cOld_Click() {
  enableButtons({clearButton, cancelButton},
                {newStatementButton, oldStatementButton, reportButton, updateButton, exitButton});
  accountCombo->setEnabled(true);
  statementCombo->setEnabled(false);
  statementDateBox->setEnabled(false);
  unclearedGrid->setEnabled(false);
  Mode = ReconciliationMode::OldStatement;
  showStatementPanel(OldStatementCaption, true);
  unclearedFrame->setTitle(QStringLiteral("Items Cleared on Statement and Uncleared Items"));
  statementCombo->show();
  statementDateBox->hide();
  FillReconAccountList();
}

void Reconciliation::FillReconAccountList() {
  accountCombo->Clear();
  for (const QString& account : ReconAccountList(*books_, Mode)) accountCombo->AddItem(account);
}

void Reconciliation::FillStatementDateList() {
  if (Mode == ReconciliationMode::NewStatement || blankOrEmpty(accountCombo->Text())) return;
  // Leaving the account list again (as Clear does when it disables the list that has the
  // focus) keeps the statement already chosen.
  const QString chosen = statementCombo->Text();
  statementCombo->Clear();
  const QStringList dates = StatementDateList(*books_, accountCombo->Text());
  for (const QString& date : dates) statementCombo->AddItem(date);
  if (!chosen.isEmpty() && dates.contains(chosen)) statementCombo->setText(chosen);
}

void Reconciliation::Combo1_GotFocus() {
  if (Mode == ReconciliationMode::NewStatement) statementDateBox->setEnabled(true);
  if (Mode == ReconciliationMode::OldStatement || Mode == ReconciliationMode::Report)
    statementCombo->setEnabled(true);
}

void Reconciliation::Combo1_LostFocus() {
  if (Mode == ReconciliationMode::OldStatement || Mode == ReconciliationMode::Report)
    FillStatementDateList();
}

void Reconciliation::Combo2_LostFocus() { statementDateBox->setText(statementCombo->Text()); }

void Reconciliation::Text1_LostFocus() {
  if (!statementDateBox->isVisible() && Mode != ReconciliationMode::NewStatement) return;
  const auto date = readDate(statementDateBox->text());
  if (!date) return;
  statementDateBox->setText(banking::formatDate(*date, "mm/dd/yyyy"));
}

void Reconciliation::ResetItemGrids() {
  unclearedGrid->setRows(2);
  clearedMarksGrid->setRows(2);
  for (int c = 0; c < 8; ++c) unclearedGrid->setTextMatrix(1, c, QString());
  clearedMarksGrid->setTextMatrix(1, 0, QString());
}

void Reconciliation::LoadReconciliationItems() {
  StatementDateText =
      Mode == ReconciliationMode::NewStatement ? statementDateBox->text() : statementCombo->Text();
  const auto date = readDate(StatementDateText);
  ResetItemGrids();
  if (!date) return;
  // The items are kept as they are written into the work table, each text that items share
  // (state, side, date, name, amount, line) once, and the grids' rows are packed from them in
  // the table's sorted order and handed over as packed: the grids then hold the texts they
  // show and nothing holds a second copy of every row.
  struct Listed {
    std::size_t reference;  // where its characters start in `references`
    std::uint32_t referenceLength;
    long transaction;
    std::uint32_t date, name, amount, line;
    bool deposit, cleared;
  };
  std::vector<Listed> items;
  std::u16string references;   // every item's own reference, one after the other
  std::vector<QString> texts;  // the shared texts, by their place
  std::map<qv::basic::Date, std::uint32_t> dates;
  std::unordered_map<std::int64_t, std::uint32_t> amounts;
  std::map<int, std::uint32_t> lines;
  std::unordered_map<QString, std::uint32_t> names;
  const std::uint32_t noDate = 0;
  texts.push_back(QString());
  const std::vector<std::uint32_t> order = qv::ledger::ListReconciliationItems(
      *books_, Mode, accountCombo->Text(), *date,
      [&](const ReconItem& item) {
        const std::uint32_t day =
            item.Date ? sharedIn(dates, *item.Date, texts,
                                 [&] { return banking::formatDate(*item.Date, "mm/dd/yyyy"); })
                      : noDate;
        const std::uint32_t amount = sharedIn(amounts, item.Amount.units(), texts, [&] {
          return QString::fromStdString(qv::basic::Format(item.Amount, "#.00"));
        });
        const std::uint32_t line =
            sharedIn(lines, item.Line, texts, [&] { return QString::number(item.Line); });
        const std::uint32_t name = sharedIn(names, item.Name, texts, [&] { return item.Name; });
        items.push_back({references.size(), static_cast<std::uint32_t>(item.Reference.size()),
                         item.Transaction, day, name, amount, line,
                         item.DRorCR == QLatin1String("DB"), item.Cleared});
        references.append(reinterpret_cast<const char16_t*>(item.Reference.constData()),
                          static_cast<std::size_t>(item.Reference.size()));
      },
      [&] {
        items.clear();
        references.clear();
      });
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  unclearedGrid->setRows(n + 1);
  clearedMarksGrid->setRows(n + 1);
  const QString deposit = QStringLiteral("D(DB)"), withdrawal = QStringLiteral("W(CR)");
  // The rows are packed straight from the items, in the table's order, and handed to the grids
  // whole.
  qv::forms::FlexGridRows rows, marks;
  char16_t number[24];
  for (const std::uint32_t k : order) {
    const Listed& item = items[k];
    const QString& state = item.cleared ? Cleared : Uncleared;
    rows.append({state, item.deposit ? deposit : withdrawal, texts[item.date],
                 QStringView(references.data() + item.reference, item.referenceLength),
                 texts[item.name], texts[item.amount], digitsOf(item.transaction, number),
                 texts[item.line]});
    marks.append({state});
  }
  unclearedGrid->setRowTexts(1, std::move(rows));
  clearedMarksGrid->setRowTexts(1, std::move(marks));
}

void Reconciliation::ShowReconciliationTotals() {
  std::vector<qv::ledger::ClearedItem> cleared;
  for (int r = 1; r < unclearedGrid->Rows(); ++r) {
    if (unclearedGrid->TextMatrix(r, 0) != Cleared) continue;
    cleared.push_back({unclearedGrid->TextMatrix(r, 1) == QLatin1String("D(DB)"),
                       cents(unclearedGrid->TextMatrix(r, 5))});
  }
  const qv::ledger::ClearedTotals t = qv::ledger::SumClearedItems(StartingBalance, cleared);
  statementLabels[1]->setText(QStringLiteral("Plus ") + QString::number(t.Deposits) +
                              QStringLiteral(" Deposits"));
  statementLabels[3]->setText(QStringLiteral("Minus ") + QString::number(t.Withdrawals) +
                              QStringLiteral(" Withdrawals"));
  depositsBox->setText(formatMoney(t.DepositSum));
  withdrawalsBox->setText(formatMoney(t.WithdrawalSum));
  endingBalanceBox->setText(formatMoney(t.EndingBalance));
  unclearedGrid->setCol(0);
  if (LastClickedRow > 0 && LastClickedRow < unclearedGrid->Rows())
    unclearedGrid->setRow(LastClickedRow);
}

void Reconciliation::Grid1_Click() {
  unclearedGrid->setCol(0);
  const int r = unclearedGrid->Row();
  if (r < 1) return;
  // The blank row of an account without items stands for no transaction.
  if (unclearedGrid->TextMatrix(r, 6).trimmed().isEmpty()) return;
  unclearedGrid->setTextMatrix(r, 0,
                               unclearedGrid->TextMatrix(r, 0) == Uncleared ? Cleared : Uncleared);
  LastClickedRow = r;
  ShowReconciliationTotals();
}

void Reconciliation::cClear_Click() {
  bool refused = blankOrEmpty(accountCombo->Text());
  if (Mode != ReconciliationMode::NewStatement && blankOrEmpty(statementCombo->Text()))
    refused = true;
  if (Mode == ReconciliationMode::NewStatement && blankOrEmpty(statementDateBox->text()))
    refused = true;
  if (refused) {
    qv::forms::msgBox(refusalText());
    return;
  }
  // The statement chosen in the list is the one whose balance is wanted.
  if (Mode != ReconciliationMode::NewStatement) statementDateBox->setText(statementCombo->Text());
  {
    qv::forms::WaitWindow wait(QStringLiteral("Processing.  Please Wait."));
    enableButtons({cancelButton, updateButton},
                  {newStatementButton, oldStatementButton, clearButton, reportButton, exitButton});
    accountCombo->setEnabled(false);
    statementCombo->setEnabled(false);
    statementDateBox->setEnabled(false);
    unclearedGrid->setEnabled(true);
    LoadReconciliationItems();
    const auto date = readDate(statementDateBox->text());
    StartingBalance = date ? qv::ledger::StartingBalance(*books_, accountCombo->Text(), *date)
                           : qv::basic::Money();
    startingBalanceBox->setText(formatMoney(StartingBalance));
    ShowReconciliationTotals();
  }
  // On to the items, to clear them by the keys.
  unclearedGrid->setFocus();
}

void Reconciliation::cUpdate_Click() {
  {
    qv::forms::WaitWindow wait(QStringLiteral("Processing.  Please Wait."));
    for (QWidget* w : std::initializer_list<QWidget*>{accountCombo, statementCombo,
                                                      statementDateBox, unclearedGrid})
      w->setEnabled(false);
    StatementDateText = statementDateBox->text();
    std::vector<ReconChange> changes;
    for (int r = 1; r < unclearedGrid->Rows(); ++r) {
      if (unclearedGrid->TextMatrix(r, 0) == clearedMarksGrid->TextMatrix(r, 0)) continue;
      const long number =
          static_cast<long>(qv::basic::Val(unclearedGrid->TextMatrix(r, 6).toStdString()));
      const int line =
          static_cast<int>(qv::basic::Val(unclearedGrid->TextMatrix(r, 7).toStdString()));
      changes.push_back({number, unclearedGrid->TextMatrix(r, 0) == Cleared, line});
    }
    const auto date = readDate(StatementDateText);
    if (date && !changes.empty()) {
      try {
        SaveReconciliation(*books_, changes, *date);
      } catch (const qv::db::DbError& e) {
        qv::forms::msgBox(
            qv::shell::notSavedMessage(e, QStringLiteral("The reconciliation was not saved.")));
        return;
      }
    }
  }
  cCancel_Click();
}

void Reconciliation::cCancel_Click() {
  enableButtons({newStatementButton, oldStatementButton, reportButton, exitButton},
                {clearButton, cancelButton, updateButton, goButton});
  for (QWidget* w : std::initializer_list<QWidget*>{accountCombo, statementCombo, statementDateBox,
                                                    unclearedGrid})
    w->setEnabled(false);
  StartingBalance = qv::basic::Money();
  startingBalanceBox->setText(QStringLiteral("0.00"));
  accountCombo->setListIndex(-1);
  statementCombo->setListIndex(-1);
  statementDateBox->hide();
  statementCombo->show();
  ResetItemGrids();
  ShowReconciliationTotals();
  statementFrame->show();
  unclearedFrame->show();
  buttonsHelpFrame->hide();
  Mode = ReconciliationMode::None;
}

void Reconciliation::cReport_Click() {
  enableButtons({cancelButton, goButton}, {newStatementButton, oldStatementButton, clearButton,
                                           reportButton, updateButton, exitButton});
  accountCombo->setEnabled(true);
  statementCombo->setEnabled(false);
  statementDateBox->setEnabled(false);
  unclearedGrid->setEnabled(false);
  Mode = ReconciliationMode::Report;
  showStatementPanel(ReportCaption, false);
  statementCombo->show();
  statementDateBox->hide();
  FillReconAccountList();
}

void Reconciliation::cGO_Click() {
  if (blankOrEmpty(accountCombo->Text()) || blankOrEmpty(statementCombo->Text())) {
    qv::forms::msgBox(refusalText());
    return;
  }
  qv::shell::PrinterDialogCheck();
  const auto answer =
      qv::forms::msgBox(QStringLiteral("Do You Want To Include Outstanding Checks ?"),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::Critical);
  if (answer == qv::forms::Answer::Yes)
    printWithOutstanding();
  else
    printPlain();
}

void Reconciliation::printPlain() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  const QString account = accountCombo->Text();
  const QString statement = statementCombo->Text();
  clearButton->setEnabled(true);
  cClear_Click();
  enableButtons({newStatementButton, oldStatementButton, reportButton, exitButton},
                {clearButton, cancelButton, updateButton, goButton});
  const auto date = readDate(statement);
  if (date) {
    report_->setRecordSource(QString::fromLatin1(ReconciledReportSource),
                             {banking::bound(account), banking::bound(*date)});
    report_->setReportFileName(banking::ProgramFile(QStringLiteral("Reconciliation.rpt")));
    report_->setSelectionFormula(ReconciliationSelectionFormula(account, *date));
    report_->setFormulas(0, QStringLiteral("PreStartCatcher= ") +
                                qv::report::quotedFormulaText(startingBalanceBox->text()));
    report_->setFormulas(1, QString());
    report_->setFormulas(2, banking::CompanyNameFormula());
    report_->setDataFiles(0, CompanyBooksPath);
    banking::RunReport(*report_);
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  cCancel_Click();
}

void Reconciliation::printWithOutstanding() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  QString failure;
  const bool made = PrepareClearedChecks(*books_, &failure);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (!made) {
    qv::forms::msgBox(failure);
    return;
  }
  std::optional<qv::basic::Date> cutOff;
  for (;;) {
    const QString answer = qv::forms::inputBox(
        QStringLiteral("Enter the last date to include uncleared checks.  As an Example, on a "
                       "reconciliation dated Dec. 15, 2001, you also want to see all uncleared "
                       "checks written on or before Dec. 31, 2001, enter the date as six digits  "
                       "123101"),
        QStringLiteral("Enter The Date As Six Digits"));
    // A cancelled (or empty) box ends the report: the user may not want it after all.
    if (answer.trimmed().isEmpty()) return;
    cutOffDateBox->setText(answer);
    cutOff = readDate(answer);
    if (cutOff) break;
    qv::forms::msgBox(QStringLiteral("You entered an invalid date.  Try again."));
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  cutOffDateBox->setText(banking::formatDate(*cutOff, "mm/dd/yyyy"));
  const QString account = accountCombo->Text();
  const auto statement = readDate(statementCombo->Text());
  if (statement) FillClearedChecks(*books_, account, *statement, *cutOff);
  clearButton->setEnabled(true);
  cClear_Click();
  enableButtons({newStatementButton, oldStatementButton, reportButton, exitButton},
                {clearButton, cancelButton, updateButton, goButton});
  report_->setRecordSource(QStringLiteral("Select * from ClearedChecks"));
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("ReconciliationCleared.rpt")));
  report_->setDataFiles(0, CompanyBooksPath);
  report_->setFormulas(0, QStringLiteral("PreStartCatcher= ") +
                              qv::report::quotedFormulaText(startingBalanceBox->text()));
  report_->setSelectionFormula(QString());
  report_->setFormulas(1, QStringLiteral("OutstandingDate= ") +
                              qv::report::quotedFormulaText(cutOffDateBox->text()));
  report_->setFormulas(2, banking::CompanyNameFormula());
  banking::RunReport(*report_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  cCancel_Click();
}

void Reconciliation::cExit_Click() {
  for (QPushButton* b : {reportButton, cancelButton, updateButton}) b->hide();
  exitingLabel->show();
  qv::forms::repaintNow(exitingLabel);
  if (banking::MenuReturner()) banking::MenuReturner()();
  unloadForm();
}

}  // namespace qv::ledger
