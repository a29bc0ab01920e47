/*
 * Drives the window in which outstanding items are picked, totalled and saved as one deposit, and
 * in which saved deposits are browsed, deleted or printed. load opens the books that the lists,
 * the save and the delete all work on, and onUnload lets them go. setAddState switches between
 * browsing, with the grid, and adding, with the item list. While adding, a change of selection or
 * cash amount runs DepositTotals, and Update hands the boxes and chosen items to SaveDeposit. Rows
 * of the list and entries of Items share one index, and ListReady holds the totals back while the
 * two are being rebuilt.
 */
#include "ledger/screens/BankDeposits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/TypedAmount.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::fromTwips;
using qv::forms::makeControl;
using qv::forms::TextBox;
using qv::shell::state;

namespace {

const QString Blank = QStringLiteral(" ");

// Positions and sizes come in twips, 1440 to the inch, not in pixels.
void place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top,
              int width) {
  auto* l = makeControl<QLabel>(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
  place(l, left, top, width, 255);
  return l;
}

// "#0.00" when the text is an amount; any other text is left as it is, for the Update to name.
void reformat(TextBox* box) {
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(box->text());
  if (!reading) return;
  const QString shown = formatMoney(*reading.figure);
  // A new text fires textChanged, which runs DepositTotals and so comes back here. The second pass
  // finds the text already shaped and stops the round.
  if (shown != box->text()) box->setText(shown);
}

// A fixed-pitch font in which a whole item line (date, reference, name and amount) fits the
// list, its scroll bar beside it: 12 points where it fits, smaller where it would not.
QFont itemListFont(int listWidth) {
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  // The line of a default item is what gets measured, so the fit holds only while real items come
  // out no longer than it.
  const QString line = qv::ledger::DepositItemLine({});
  const int room = listWidth - qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 12;
  // Tries 12 points down to 7. If even 7 is too wide the font stays at 7 and the line runs past
  // the edge.
  for (int points = 12; points > 6; --points) {
    mono.setPointSize(points);
    if (QFontMetrics(mono).horizontalAdvance(line) <= room) break;
  }
  return mono;
}

// A box's amount for the running totals: what the amount rule takes, 0 for what it refuses.
qv::basic::Money typedFigure(const QString& text) {
  return qv::shell::ReadTypedAmount(text).figure.value_or(qv::basic::Money());
}

}  // namespace

// Builds the controls without touching the books; these are opened, and the lists filled, in load.
BankDeposits::BankDeposits() : report_(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("BankDeposits"));
  setWindowTitle(QStringLiteral("Bank Deposits"));
  setWindowState(Qt::WindowMaximized);
  setMinimumSize(fromTwips(13000), fromTwips(9000));
  QFont f(QStringLiteral("Times New Roman"));
  setFont(f);
  buildControls();
}

// Defined where ReportControl is a complete type, which the unique_ptr needs in order to delete
// it.
BankDeposits::~BankDeposits() = default;

void BankDeposits::buildControls() {
  label(this, "Label1", "Date", 120, 360, 1815);
  dateBox = makeControl<TextBox>(this, QStringLiteral("Text1"));
  place(dateBox, 120, 600, 1815, 285);
  label(this, "Label2", "Reference", 120, 1320, 1815);
  referenceBox = makeControl<TextBox>(this, QStringLiteral("Text6"));
  place(referenceBox, 120, 1560, 1815, 285);
  label(this, "Label3", "Account", 120, 2280, 1815);
  accountCombo = makeControl<qv::forms::ComboBox>(this, QStringLiteral("Combo1"));
  place(accountCombo, 120, 2520, 1815, 345);
  accountCombo->setMovesOnArrows(true);
  label(this, "Label4", "Cash Deposited (Not Total Deposit)", 2400, 240, 3400);
  cashDepositedBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  place(cashDepositedBox, 5880, 240, 2055, 285);
  label(this, "Label5", "Select the Items to be Deposited", 2280, 960, 7215);
  itemList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  // In this mode a click toggles one item and leaves the others as they are, so several can be
  // gathered without a modifier key.
  itemList->setSelectionMode(QAbstractItemView::MultiSelection);
  place(itemList, 2280, 1200, 7215, 1770);
  // Needs the geometry set just before, because the font is chosen from the list's width.
  itemList->setFont(itemListFont(itemList->width()));
  label(this, "Label6", "Subtotal", 3600, 6840, 1600);
  subtotalBox = makeControl<TextBox>(this, QStringLiteral("Text3"));
  place(subtotalBox, 5280, 6840, 2055, 405);
  label(this, "Label7", "Less Cash Received", 3600, 7440, 1600);
  cashReceivedBox = makeControl<TextBox>(this, QStringLiteral("Text4"));
  place(cashReceivedBox, 5280, 7440, 2055, 405);
  label(this, "Label8", "Total deposit", 3600, 8040, 1600);
  totalDepositBox = makeControl<TextBox>(this, QStringLiteral("Text5"));
  place(totalDepositBox, 5280, 8040, 2055, 405);
  for (TextBox* t : {cashDepositedBox, subtotalBox, cashReceivedBox, totalDepositBox})
    t->setAlignment(Qt::AlignRight);
  // Subtotal and total are results, not entries. setAddState leaves both out, so they stay
  // disabled while adding too.
  subtotalBox->setEnabled(false);
  totalDepositBox->setEnabled(false);

  depositsData = new qv::forms::DataControl(this);
  depositsData->setObjectName(QStringLiteral("Data1"));
  // The grid is for browsing; deposits change through SaveDeposit and DeleteDeposit, each followed
  // by a Refresh.
  depositsData->setReadOnly(true);
  depositsGrid = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  place(depositsGrid, 120, 3360, 10335, 3255);
  depositsGrid->setDataSource(depositsData);

  static const int tops[] = {240, 1080, 1920, 2880, 3840, 4800};
  int index = 0;
  // Buttons take their places from tops in the order of the calls, so a seventh button needs a
  // seventh entry. The click handler copies fn, because the connection outlives this function and
  // its locals.
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (BankDeposits::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    place(b, 11400, tops[index++], 1215, 495);
    connect(b, &QPushButton::clicked, this,
            [this, fn] { qv::shell::runWithStandardReport([this, fn] { (this->*fn)(); }); });
  };
  button(addButton, "cAdd", "&Add", &BankDeposits::cAdd_Click);
  button(updateButton, "cUpdate", "&Update", &BankDeposits::cUpdate_Click);
  button(deleteButton, "cDelete", "&Delete", &BankDeposits::cDelete_Click);
  button(cancelButton, "cCancel", "&Cancel", &BankDeposits::cCancel_Click);
  button(printButton, "cPrint", "&Print", &BankDeposits::cPrint_Click);
  button(exitButton, "cExit", "E&xit", &BankDeposits::cExit_Click);

  // Texts set by code fire these connections as well as typing does; ListReady decides whether
  // such a change reaches the totals.
  connect(itemList, &qv::forms::ListBox::itemSelectionChanged, this, [this] { DepositTotals(); });
  for (TextBox* t : {cashDepositedBox, cashReceivedBox})
    connect(t, &QLineEdit::textChanged, this, [this] { DepositTotals(); });
  // focus_ names the box being typed in, so that DepositTotals does not reshape it in mid-entry.
  // Otherwise the "1" of "12" would turn into "1.00" before the "2" was typed.
  connect(cashDepositedBox, &TextBox::gotFocus, this,
          [this] { focus_ = AmountFocus::CashDeposited; });
  connect(cashReceivedBox, &TextBox::gotFocus, this,
          [this] { focus_ = AmountFocus::CashReceived; });
  for (auto [t, name] : {std::pair{cashDepositedBox, "Cash Deposited"},
                         std::pair{cashReceivedBox, "Cash Received"}}) {
    // What the amount rule refuses is told once, and the box takes back what it held.
    t->setRefusal(qv::forms::TextBox::Kind::Amount,
                  qv::shell::AmountBoxRule(QString::fromLatin1(name)));
    connect(t, &TextBox::lostFocus, this, [this] {
      // Cleared before the totals run, or DepositTotals would still pass over the box just left
      // and not shape it.
      focus_ = AmountFocus::None;
      DepositTotals();
    });
  }
  // The last amount box: the arrows still move on, Enter does nothing.
  cashReceivedBox->setMovesOnEnter(false);
  qv::forms::watchEvents(cashReceivedBox, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Down && key != Qt::Key_Up) return false;
    qv::forms::sendTab(cashReceivedBox, key == Qt::Key_Up);
    return true;
  });
  connect(referenceBox, &TextBox::lostFocus, this, [this] { referenceLeft(); });
  qv::forms::SixDigitDateEntry::attach(dateBox, {});
}

void BankDeposits::load() {
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Bank Deposits"));
  {
    // The handle lives only inside these braces, so the settings database is not held for the life
    // of the window.
    auto settings = qv::db::Database::open(
        qv::files::FileOps::resolvePath(qv::files::ProgramFolder::companyFilePath(
                                            company, QStringLiteral("CompanyDefault2.MDB")))
            .toStdString());
    auto year = settings->openRecordset("BusinessYear");
    // With no row the year's bounds keep the values they had, and go into the deposit request like
    // that.
    if (!year->EOF()) {
      BusinessYearBegin = banking::storedDate(year->field("BeginDate"));
      BusinessYearEnd = banking::storedDate(year->field("EndDate"));
    }
  }
  // Kept as a member because the grid's data control and the report are given the books by path,
  // apart from books_.
  CompanyBooksPath = banking::CompanyBooksPath(company);
  // Has to come before UndepositedItemList and BankAccountList, which both dereference books_.
  books_ = banking::OpenCompanyBooks(company);
  depositsData->setDatabaseName(CompanyBooksPath);
  depositsData->setRecordSource(QStringLiteral("SortedDepositMain"));
  // Most columns are shares of the grid's width. The cast drops the fraction: 0.10 of 10335 is
  // 1033.5 and gives 1033.
  const int w = 10335;
  depositsGrid->setColumns(
      {{QStringLiteral("Transaction"), QStringLiteral("Transaction"), 1000, {}},
       {QStringLiteral("Date"), QStringLiteral("Date"), static_cast<int>(0.10 * w),
        QStringLiteral("mm/dd/yyyy")},
       {QStringLiteral("Group"), QStringLiteral("Cash Account"), static_cast<int>(0.20 * w), {}},
       {QStringLiteral("Reference"), QStringLiteral("Reference"), static_cast<int>(0.17 * w), {}},
       {QStringLiteral("TotalDeposit"), QStringLiteral("TotalDeposit"), static_cast<int>(0.15 * w),
        QStringLiteral("#0.00")},
       {QStringLiteral("CashDeposited"), QStringLiteral("CashDeposited"),
        static_cast<int>(0.16 * w), QStringLiteral("#0.00")},
       {QStringLiteral("CashReceived"), QStringLiteral("CashReceived"), static_cast<int>(0.15 * w),
        QStringLiteral("#0.00")}});
  depositsData->Refresh();
  ListReady = false;
  dateBox->setText(banking::formatDate(qv::basic::Date::today(), "mm, dd, yyyy"));
  UndepositedItemList();
  BankAccountList();
  referenceBox->setText(Blank);
  banking::PlaceReportWindow(*report_);
  setAddState(false);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// After this the lists, the save and the delete have no books to work on until load runs again.
void BankDeposits::onUnload() { books_.reset(); }

// The window box leaves as Exit does; an open deposit (the user agreed to lose it) is
// cancelled first.
void BankDeposits::exitByWindowBox() {
  // setAddState enables Update just while a deposit is being entered, so the button doubles as the
  // mark of an open deposit.
  if (updateButton->isEnabled()) cCancel_Click();
  cExit_Click();
}

void BankDeposits::closeEvent(QCloseEvent* event) {
  // isLoaded is asked first because a fresh button is enabled: until load calls setAddState,
  // Update would look like an open deposit and bring up the question for nothing.
  if (isLoaded() && updateButton->isEnabled() && !banking::ConfirmCloseUnsaved()) {
    // An ignored close event keeps the window open, with the entry as it was.
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

// Reads the outstanding items anew and rebuilds the list from them, one row for each entry of
// Items in the same order. DepositTotals and cUpdate_Click pick items by row number and depend on
// that.
void BankDeposits::UndepositedItemList() {
  Items = UndepositedItems(*books_);
  // The loops run from 0 up to and including this index, so -1 makes them do nothing. Three items
  // end at 2.
  LastItemIndex = -1;
  // Resetting the cash boxes below can fire DepositTotals, which now returns before it writes any
  // totals.
  ListReady = false;
  cashDepositedBox->setText(QStringLiteral("0.00"));
  subtotalBox->setText(QStringLiteral("0.00"));
  cashReceivedBox->setText(QStringLiteral("0.00"));
  totalDepositBox->setText(QStringLiteral("0.00"));
  {
    // Keeps the clearing from signalling a change of selection while the list and Items do not
    // match.
    const QSignalBlocker block(itemList);
    itemList->Clear();
  }
  // Set ahead of the empty check, so that cash alone is still totalled when there is no item to
  // choose.
  ListReady = true;
  if (Items.empty()) {
    qv::forms::msgBox(QStringLiteral("There are No Outstanding Items to Deposit"));
    return;
  }
  {
    const QSignalBlocker block(itemList);
    for (const DepositItem& item : Items) itemList->AddItem(DepositItemLine(item));
  }
  LastItemIndex = static_cast<int>(Items.size()) - 1;
}

void BankDeposits::BankAccountList() {
  accountCombo->Clear();
  // The qualified name reaches the free function that reads the books; the bare name would be this
  // method itself.
  for (const QString& group : qv::ledger::BankAccountList(*books_)) accountCombo->AddItem(group);
}

// Shapes the cash boxes that are not being typed in, then turns the selection into one flag per
// item and leaves the sums to the free function of the same name. With ListReady false it stops
// after the shaping.
void BankDeposits::DepositTotals() {
  if (focus_ != AmountFocus::CashDeposited) reformat(cashDepositedBox);
  if (focus_ != AmountFocus::CashReceived) reformat(cashReceivedBox);
  if (!ListReady) return;
  std::vector<bool> selected;
  // Flags follow the order of Items, and a row that is missing counts as not chosen.
  for (int i = 0; i <= LastItemIndex; ++i)
    selected.push_back(itemList->item(i) && itemList->item(i)->isSelected());
  try {
    const DepositFigures f =
        qv::ledger::DepositTotals(Items, selected, typedFigure(cashDepositedBox->text()),
                                  typedFigure(cashReceivedBox->text()));
    subtotalBox->setText(formatMoney(f.Subtotal));
    totalDepositBox->setText(formatMoney(f.TotalDeposit));
  } catch (const qv::db::DbError&) {
    // Totals beyond what an amount holds are shown as no figure; Update names the error.
    totalDepositBox->setText(Blank);
  }
}

// Puts the window into adding or browsing. Entry boxes, Update and Cancel work in the first; Add,
// Delete, Print and Exit in the second, so no button deletes or leaves while an entry is open. The
// grid and the item list take turns being visible.
void BankDeposits::setAddState(bool adding) {
  for (QWidget* w : std::initializer_list<QWidget*>{dateBox, referenceBox, accountCombo,
                                                    cashDepositedBox, cashReceivedBox})
    w->setEnabled(adding);
  addButton->setEnabled(!adding);
  updateButton->setEnabled(adding);
  cancelButton->setEnabled(adding);
  deleteButton->setEnabled(!adding);
  printButton->setEnabled(!adding);
  exitButton->setEnabled(!adding);
  depositsGrid->setVisible(!adding);
  itemList->setVisible(adding);
  // Add is disabled during an entry, and its caption in bold 12 points instead of plain 8 then
  // marks the state.
  QFont f = addButton->font();
  f.setBold(adding);
  f.setPointSize(adding ? 12 : 8);
  addButton->setFont(f);
}

void BankDeposits::cAdd_Click() {
  // A save or a cancel clears only the selection, so each entry starts by reading the items from
  // the books again.
  UndepositedItemList();
  setAddState(true);
  // Proposes the next transaction number as the reference: after 1041 the box reads "1042". This
  // is only a text the user may replace; the deposit's real number comes back from SaveDeposit.
  referenceBox->setText(
      QString::number(qv::shell::CompanyContext::current().LastTransactionNumber + 1));
  dateBox->setFocus();
}

// An entry lives only in the boxes and the selection until Update, so cancelling has nothing to
// undo in the books.
void BankDeposits::cCancel_Click() {
  setAddState(false);
  clearFigures();
}

// Out of an entry the item list is gone and its figures with it: the boxes read 0.00, not the
// totals of the items last chosen.
void BankDeposits::clearFigures() {
  // Comes first, because zeroing the cash boxes fires DepositTotals, which would write totals into
  // the boxes being reset. It stays false until the next Add rebuilds the list.
  ListReady = false;
  {
    const QSignalBlocker block(itemList);
    itemList->clearSelection();
  }
  for (TextBox* t : {cashDepositedBox, subtotalBox, cashReceivedBox, totalDepositBox})
    t->setText(QStringLiteral("0.00"));
}

// Tidies the reference when its box is left: an empty one becomes one blank, and a long one is cut
// to 30 characters before it is cleaned, so 34 lose their last 4.
void BankDeposits::referenceLeft() {
  QString t = referenceBox->text();
  if (t.isEmpty()) t = Blank;
  t = t.left(30);
  const QString cleaned = qv::shell::CleanEntryText(t);
  if (cleaned != referenceBox->text()) referenceBox->setText(cleaned);
}

// Collects the entry into one request and lets SaveDeposit judge it. On any result but Saved the
// window stays in the adding state with the entry still there.
void BankDeposits::cUpdate_Click() {
  DepositTotals();
  DepositRequest request;
  // Checked before anything else is gathered, since the request carries a real date and not the
  // typed text.
  const auto date = banking::typedDate(dateBox->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    dateBox->setFocus();
    return;
  }
  request.Date = *date;
  request.Reference = referenceBox->text();
  request.Account = accountCombo->Text();
  // Both cash amounts go over as typed. The running totals count a refused text as 0, and passing
  // the text on keeps that 0 from being saved in its place.
  request.CashDeposited = cashDepositedBox->text();
  request.CashReceived = cashReceivedBox->text();
  // Row i of the list is Items[i]. With nothing selected the request simply carries no items.
  for (int i = 0; i <= LastItemIndex; ++i)
    if (itemList->item(i) && itemList->item(i)->isSelected())
      request.Items.push_back(Items[static_cast<std::size_t>(i)]);
  request.BusinessYearBegin = BusinessYearBegin;
  request.BusinessYearEnd = BusinessYearEnd;
  request.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  request.Prompt = banking::ScreenPrompt();
  DepositResult saved;
  try {
    saved = SaveDeposit(*books_, request);
  } catch (const qv::db::DbError& e) {
    // The entry stays open after a database error, so the user can try again without typing it
    // anew.
    qv::forms::msgBox(qv::shell::notSavedMessage(e, QStringLiteral("The deposit was not saved.")));
    return;
  }
  if (saved.Outcome == DepositOutcome::BadCashAmount) {
    // The outcome does not tell which box was wrong, so the first is read again. "12abc" or "-5"
    // there takes the focus to it; a good "20.00" means the fault is looked for in Cash Received.
    const qv::shell::AmountReading deposited = qv::shell::ReadTypedAmount(cashDepositedBox->text());
    (deposited && deposited.figure->sign() >= 0 ? cashReceivedBox : cashDepositedBox)->setFocus();
  }
  if (saved.Outcome != DepositOutcome::Saved) return;
  // The saved deposit's number becomes the last one used, from which the next Add makes its
  // reference.
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(saved.Transaction);
  setAddState(false);
  referenceBox->setText(Blank);
  clearFigures();
  depositsData->Refresh();
}

// The transaction number of the deposit the grid stands on. 0 means there is no current row, and
// both callers take it as "no deposit".
long BankDeposits::browsedDeposit() const {
  auto& rs = depositsData->Recordset();
  if (rs.EOF() || rs.BOF()) return 0;
  return static_cast<long>(rs.field("Transaction").toInt());
}

void BankDeposits::cDelete_Click() {
  const long n = browsedDeposit();
  if (n == 0) {
    qv::forms::msgBox(QStringLiteral("There is no deposit to delete."));
    return;
  }
  DepositDeleteResult deleted;
  try {
    deleted = DeleteDeposit(*books_, n, qv::shell::CompanyContext::current().LastTransactionNumber,
                            banking::ScreenPrompt());
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(
        qv::shell::notSavedMessage(e, QStringLiteral("The deposit was not deleted.")));
    return;
  }
  // Any other outcome leaves the counter and the grid alone. After a deletion the counter is taken
  // from the result, not worked out here.
  if (deleted.Outcome != DepositDeleteOutcome::Deleted) return;
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  depositsData->Refresh();
}

void BankDeposits::cPrint_Click() {
  const long n = browsedDeposit();
  if (n == 0) {
    qv::forms::msgBox(QStringLiteral("There is no deposit to print."));
    return;
  }
  // The number goes in twice, as the bound value of the record source and in the selection formula
  // below; both have to name the same deposit.
  report_->setRecordSource(QString::fromLatin1(DepositReportSource), {qv::db::Value(n)});
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("Deposits.rpt")));
  report_->setDataFiles(0, CompanyBooksPath);
  report_->setSelectionFormula(DepositSelectionFormula(n));
  report_->setFormulas(0, banking::CompanyNameFormula());
  banking::RunReport(*report_);
}

void BankDeposits::cExit_Click() {
  // The returner may be unset, hence the test; it is called while this window still exists, before
  // the unload.
  if (banking::TransactionsReturner()) banking::TransactionsReturner()();
  unloadForm();
}

}  // namespace qv::ledger
