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
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::fromTwips;
using qv::forms::makeControl;
using qv::forms::TextBox;
using qv::shell::state;

namespace {

const QString Blank = QStringLiteral(" ");

void place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top,
              int width) {
  auto* l = makeControl<QLabel>(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
  place(l, left, top, width, 255);
  return l;
}

// "#0.00" when the text is a number; any other text is left as it is.
void reformat(TextBox* box) {
  const std::string t = box->text().toStdString();
  if (!qv::basic::IsNumeric(t)) return;
  const QString shown = formatMoney(qv::basic::Val(t));
  if (shown != box->text()) box->setText(shown);
}

// A fixed-pitch font in which a whole item line (date, reference, name and amount) fits the
// list, its scroll bar beside it: 12 points where it fits, smaller where it would not.
QFont itemListFont(int listWidth) {
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  const QString line = qv::ledger::DepositItemLine({});
  const int room = listWidth - qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 12;
  for (int points = 12; points > 6; --points) {
    mono.setPointSize(points);
    if (QFontMetrics(mono).horizontalAdvance(line) <= room) break;
  }
  return mono;
}

// The number at the start of a box's text, 0 when it begins with none.
double leadingNumber(const QString& text) { return qv::basic::Val(text.toStdString()); }

}  // namespace

BankDeposits::BankDeposits() : report_(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("BankDeposits"));
  setWindowTitle(QStringLiteral("Bank Deposits"));
  setWindowState(Qt::WindowMaximized);
  setMinimumSize(fromTwips(13000), fromTwips(9000));
  QFont f(QStringLiteral("Times New Roman"));
  setFont(f);
  buildControls();
}

BankDeposits::~BankDeposits() = default;

void BankDeposits::buildControls() {
  label(this, "Label1", "Date", 120, 360, 1815);
  Text1 = makeControl<TextBox>(this, QStringLiteral("Text1"));
  place(Text1, 120, 600, 1815, 285);
  label(this, "Label2", "Reference", 120, 1320, 1815);
  Text6 = makeControl<TextBox>(this, QStringLiteral("Text6"));
  place(Text6, 120, 1560, 1815, 285);
  label(this, "Label3", "Account", 120, 2280, 1815);
  Combo1 = makeControl<qv::forms::ComboBox>(this, QStringLiteral("Combo1"));
  place(Combo1, 120, 2520, 1815, 345);
  Combo1->setMovesOnArrows(true);
  label(this, "Label4", "Cash Deposited (Not Total Deposit)", 2400, 240, 3400);
  Text2 = makeControl<TextBox>(this, QStringLiteral("Text2"));
  place(Text2, 5880, 240, 2055, 285);
  label(this, "Label5", "Select the Items to be Deposited", 2280, 960, 7215);
  List1 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  List1->setSelectionMode(QAbstractItemView::MultiSelection);
  place(List1, 2280, 1200, 7215, 1770);
  List1->setFont(itemListFont(List1->width()));
  label(this, "Label6", "Subtotal", 3600, 6840, 1600);
  Text3 = makeControl<TextBox>(this, QStringLiteral("Text3"));
  place(Text3, 5280, 6840, 2055, 405);
  label(this, "Label7", "Less Cash Received", 3600, 7440, 1600);
  Text4 = makeControl<TextBox>(this, QStringLiteral("Text4"));
  place(Text4, 5280, 7440, 2055, 405);
  label(this, "Label8", "Total deposit", 3600, 8040, 1600);
  Text5 = makeControl<TextBox>(this, QStringLiteral("Text5"));
  place(Text5, 5280, 8040, 2055, 405);
  for (TextBox* t : {Text2, Text3, Text4, Text5}) t->setAlignment(Qt::AlignRight);
  Text3->setEnabled(false);
  Text5->setEnabled(false);

  Data1 = new qv::forms::DataControl(this);
  Data1->setObjectName(QStringLiteral("Data1"));
  Data1->setReadOnly(true);
  DBGrid1 = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  place(DBGrid1, 120, 3360, 10335, 3255);
  DBGrid1->setDataSource(Data1);

  static const int tops[] = {240, 1080, 1920, 2880, 3840, 4800};
  int index = 0;
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (BankDeposits::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    place(b, 11400, tops[index++], 1215, 495);
    connect(b, &QPushButton::clicked, this,
            [this, fn] { qv::shell::runWithStandardReport([this, fn] { (this->*fn)(); }); });
  };
  button(cAdd, "cAdd", "&Add", &BankDeposits::cAdd_Click);
  button(cUpdate, "cUpdate", "&Update", &BankDeposits::cUpdate_Click);
  button(cDelete, "cDelete", "&Delete", &BankDeposits::cDelete_Click);
  button(cCancel, "cCancel", "&Cancel", &BankDeposits::cCancel_Click);
  button(cPrint, "cPrint", "&Print", &BankDeposits::cPrint_Click);
  button(cExit, "cExit", "E&xit", &BankDeposits::cExit_Click);

  connect(List1, &qv::forms::ListBox::itemSelectionChanged, this, [this] { DepositTotals(); });
  for (TextBox* t : {Text2, Text4})
    connect(t, &QLineEdit::textChanged, this, [this] { DepositTotals(); });
  connect(Text2, &TextBox::gotFocus, this, [this] { focus_ = AmountFocus::CashDeposited; });
  connect(Text4, &TextBox::gotFocus, this, [this] { focus_ = AmountFocus::CashReceived; });
  for (TextBox* t : {Text2, Text4})
    connect(t, &TextBox::lostFocus, this, [this] {
      focus_ = AmountFocus::None;
      DepositTotals();
    });
  // The last amount box: the arrows still move on, Enter does nothing.
  Text4->setMovesOnEnter(false);
  qv::forms::watchEvents(Text4, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Down && key != Qt::Key_Up) return false;
    qv::forms::sendTab(Text4, key == Qt::Key_Up);
    return true;
  });
  connect(Text6, &TextBox::lostFocus, this, [this] { referenceLeft(); });
  qv::forms::SixDigitDateEntry::attach(Text1, {});
}

void BankDeposits::load() {
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Bank Deposits"));
  {
    auto settings = qv::db::Database::open(
        qv::files::FileOps::resolvePath(qv::files::ProgramFolder::companyFilePath(
                                            company, QStringLiteral("CompanyDefault2.MDB")))
            .toStdString());
    auto year = settings->openRecordset("BusinessYear");
    if (!year->EOF()) {
      BusinessYearBegin = banking::storedDate(year->field("BeginDate"));
      BusinessYearEnd = banking::storedDate(year->field("EndDate"));
    }
  }
  CompanyBooksPath = banking::CompanyBooksPath(company);
  books_ = banking::OpenCompanyBooks(company);
  Data1->setDatabaseName(CompanyBooksPath);
  Data1->setRecordSource(QStringLiteral("SortedDepositMain"));
  const int w = 10335;
  DBGrid1->setColumns(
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
  Data1->Refresh();
  ListReady = false;
  Text1->setText(banking::formatDate(qv::basic::Date::today(), "mm, dd, yyyy"));
  UndepositedItemList();
  BankAccountList();
  Text6->setText(Blank);
  banking::PlaceReportWindow(*report_);
  setAddState(false);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void BankDeposits::onUnload() { books_.reset(); }

// The window box leaves as Exit does; an open deposit (the user agreed to lose it) is
// cancelled first.
void BankDeposits::exitByWindowBox() {
  if (cUpdate->isEnabled()) cCancel_Click();
  cExit_Click();
}

void BankDeposits::closeEvent(QCloseEvent* event) {
  if (isLoaded() && cUpdate->isEnabled() && !banking::ConfirmCloseUnsaved()) {
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

void BankDeposits::UndepositedItemList() {
  Items = UndepositedItems(*books_);
  LastItemIndex = -1;
  ListReady = false;
  Text2->setText(QStringLiteral("0.00"));
  Text3->setText(QStringLiteral("0.00"));
  Text4->setText(QStringLiteral("0.00"));
  Text5->setText(QStringLiteral("0.00"));
  {
    const QSignalBlocker block(List1);
    List1->Clear();
  }
  ListReady = true;
  if (Items.empty()) {
    qv::forms::msgBox(QStringLiteral("There are No Outstanding Items to Deposit"));
    return;
  }
  {
    const QSignalBlocker block(List1);
    for (const DepositItem& item : Items) List1->AddItem(DepositItemLine(item));
  }
  LastItemIndex = static_cast<int>(Items.size()) - 1;
}

void BankDeposits::BankAccountList() {
  Combo1->Clear();
  for (const QString& group : qv::ledger::BankAccountList(*books_)) Combo1->AddItem(group);
}

void BankDeposits::DepositTotals() {
  if (focus_ != AmountFocus::CashDeposited) reformat(Text2);
  if (focus_ != AmountFocus::CashReceived) reformat(Text4);
  if (!ListReady) return;
  std::vector<bool> selected;
  for (int i = 0; i <= LastItemIndex; ++i)
    selected.push_back(List1->item(i) && List1->item(i)->isSelected());
  const DepositFigures f = qv::ledger::DepositTotals(Items, selected, leadingNumber(Text2->text()),
                                                     leadingNumber(Text4->text()));
  Text3->setText(formatMoney(f.Subtotal));
  Text5->setText(formatMoney(f.TotalDeposit));
}

void BankDeposits::setAddState(bool adding) {
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text6, Combo1, Text2, Text4})
    w->setEnabled(adding);
  cAdd->setEnabled(!adding);
  cUpdate->setEnabled(adding);
  cCancel->setEnabled(adding);
  cDelete->setEnabled(!adding);
  cPrint->setEnabled(!adding);
  cExit->setEnabled(!adding);
  DBGrid1->setVisible(!adding);
  List1->setVisible(adding);
  QFont f = cAdd->font();
  f.setBold(adding);
  f.setPointSize(adding ? 12 : 8);
  cAdd->setFont(f);
}

void BankDeposits::cAdd_Click() {
  UndepositedItemList();
  setAddState(true);
  Text6->setText(QString::number(qv::shell::CompanyContext::current().LastTransactionNumber + 1));
  Text1->setFocus();
}

void BankDeposits::cCancel_Click() {
  setAddState(false);
  clearFigures();
}

// Out of an entry the item list is gone and its figures with it: the boxes read 0.00, not the
// totals of the items last chosen.
void BankDeposits::clearFigures() {
  ListReady = false;
  {
    const QSignalBlocker block(List1);
    List1->clearSelection();
  }
  for (TextBox* t : {Text2, Text3, Text4, Text5}) t->setText(QStringLiteral("0.00"));
}

void BankDeposits::referenceLeft() {
  QString t = Text6->text();
  if (t.isEmpty()) t = Blank;
  t = t.left(30);
  const QString cleaned = qv::shell::CleanEntryText(t);
  if (cleaned != Text6->text()) Text6->setText(cleaned);
}

void BankDeposits::cUpdate_Click() {
  DepositTotals();
  DepositRequest request;
  const auto date = banking::typedDate(Text1->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    Text1->setFocus();
    return;
  }
  request.Date = *date;
  request.Reference = Text6->text();
  request.Account = Combo1->Text();
  request.CashDeposited = leadingNumber(Text2->text());
  request.CashReceived = leadingNumber(Text4->text());
  for (int i = 0; i <= LastItemIndex; ++i)
    if (List1->item(i) && List1->item(i)->isSelected())
      request.Items.push_back(Items[static_cast<std::size_t>(i)]);
  request.BusinessYearBegin = BusinessYearBegin;
  request.BusinessYearEnd = BusinessYearEnd;
  request.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  request.Prompt = banking::ScreenPrompt();
  DepositResult saved;
  try {
    saved = SaveDeposit(*books_, request);
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(QStringLiteral("The deposit could not be saved (Error ") +
                      QString::number(e.number()) + QStringLiteral(" - ") +
                      QString::fromStdString(e.description()) +
                      QStringLiteral(").  Nothing was saved."));
    return;
  }
  if (saved.Outcome != DepositOutcome::Saved) return;
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(saved.Transaction);
  setAddState(false);
  Text6->setText(Blank);
  clearFigures();
  Data1->Refresh();
}

long BankDeposits::browsedDeposit() const {
  auto& rs = Data1->Recordset();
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
    qv::forms::msgBox(QStringLiteral("The deposit could not be deleted (Error ") +
                      QString::number(e.number()) + QStringLiteral(").  Nothing was deleted."));
    return;
  }
  if (deleted.Outcome != DepositDeleteOutcome::Deleted) return;
  qv::shell::CompanyContext::current().LastTransactionNumber =
      static_cast<int>(deleted.LastTransactionNumber);
  Data1->Refresh();
}

void BankDeposits::cPrint_Click() {
  const long n = browsedDeposit();
  if (n == 0) {
    qv::forms::msgBox(QStringLiteral("There is no deposit to print."));
    return;
  }
  report_->setRecordSource(QString::fromLatin1(DepositReportSource), {qv::db::Value(n)});
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("Deposits.rpt")));
  report_->setDataFiles(0, CompanyBooksPath);
  report_->setSelectionFormula(DepositSelectionFormula(n));
  banking::RunReport(*report_);
}

void BankDeposits::cExit_Click() {
  if (banking::TransactionsReturner()) banking::TransactionsReturner()();
  unloadForm();
}

}  // namespace qv::ledger
