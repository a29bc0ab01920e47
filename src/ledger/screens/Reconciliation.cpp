#include "ledger/screens/Reconciliation.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "shell/screens/PrinterDialogCheck.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString Blank = QStringLiteral(" ");
const QString Cleared = QStringLiteral("Cleared");
const QString Uncleared = QStringLiteral("Uncleared");
constexpr int GridWidthTwips = 9000;

bool blankOrEmpty(const QString& s) { return s.isEmpty() || s == Blank; }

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
}

Reconciliation::~Reconciliation() = default;

void Reconciliation::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;
  layout->addLayout(panels, 1);

  Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("New Statement"));
  auto* f1 = new QGridLayout(Frame1);
  Label1 = qv::forms::makeControlArray<QLabel>(
      Frame1, QStringLiteral("Label1"),
      {QStringLiteral("Account to Reconcile"), QStringLiteral("Plus xxx Deposits"),
       QStringLiteral("Statement Date"), QStringLiteral("Minus xxx Withdrawals"),
       QStringLiteral("Starting Balance"), QStringLiteral("Ending Balance")});
  Combo1 = makeControl<ComboBox>(Frame1, QStringLiteral("Combo1"));
  Combo1->setComboStyle(ComboBox::Style::DropDownList);
  Text1 = makeControl<TextBox>(Frame1, QStringLiteral("Text1"));
  Combo2 = makeControl<ComboBox>(Frame1, QStringLiteral("Combo2"));
  Combo2->setComboStyle(ComboBox::Style::DropDownList);
  Text2 = makeControl<TextBox>(Frame1, QStringLiteral("Text2"));
  Text3 = makeControl<TextBox>(Frame1, QStringLiteral("Text3"));
  Text4 = makeControl<TextBox>(Frame1, QStringLiteral("Text4"));
  Text5 = makeControl<TextBox>(Frame1, QStringLiteral("Text5"));
  for (TextBox* t : {Text2, Text3, Text4, Text5}) {
    t->setEnabled(false);
    t->setText(QStringLiteral("0.00"));
    t->setAlignment(Qt::AlignRight);
  }
  f1->addWidget(Label1[0], 0, 0);
  f1->addWidget(Combo1, 1, 0);
  f1->addWidget(Label1[2], 2, 0);
  f1->addWidget(Text1, 3, 0);
  f1->addWidget(Combo2, 4, 0);
  f1->addWidget(Label1[4], 5, 0);
  f1->addWidget(Text2, 6, 0);
  f1->addWidget(Label1[1], 7, 0);
  f1->addWidget(Text3, 8, 0);
  f1->addWidget(Label1[3], 9, 0);
  f1->addWidget(Text4, 10, 0);
  f1->addWidget(Label1[5], 11, 0);
  f1->addWidget(Text5, 12, 0);
  f1->setRowStretch(13, 1);
  panels->addWidget(Frame1);

  Frame2 =
      makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Uncleared Items"));
  auto* f2 = new QVBoxLayout(Frame2);
  Grid1 = makeControl<FlexGrid>(Frame2, QStringLiteral("Grid1"));
  Grid1->setCols(7);
  Grid1->setFixedWidth(qv::forms::fromTwips(GridWidthTwips + 400));
  f2->addWidget(Grid1);
  Grid2 = makeControl<FlexGrid>(Frame2, QStringLiteral("Grid2"));
  Grid2->setCols(1);
  Grid2->hide();
  panels->addWidget(Frame2, 1);

  Frame3 = makeControl<QGroupBox>(this, QStringLiteral("Frame3"),
                                  QStringLiteral("The Buttons Used in Reconciliation are:"));
  auto* f3 = new QGridLayout(Frame3);
  for (int i = 0; i < 9; ++i) {
    auto* t = makeControl<QPlainTextEdit>(Frame3, qv::forms::arrayName(QStringLiteral("Text6"), i));
    t->setProperty("index", i);
    t->setReadOnly(true);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192);"));
    Text6.push_back(t);
    f3->addWidget(t, i / 3, i % 3);
  }
  panels->addWidget(Frame3, 1);

  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Exiting"));
  QFont big = Label2->font();
  big.setPointSize(24);
  big.setBold(true);
  Label2->setFont(big);
  Label2->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
  Label2->hide();
  layout->addWidget(Label2);
  Text7 = makeControl<TextBox>(this, QStringLiteral("Text7"));
  Text7->hide();

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (Reconciliation::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            [this, fn] { qv::shell::runWithStandardReport([this, fn] { (this->*fn)(); }); });
  };
  button(cNew, "cNew", "&New Statement", &Reconciliation::cNew_Click);
  button(cOld, "cOld", "&Old Statement", &Reconciliation::cOld_Click);
  button(cClear, "cClear", "&Clear", &Reconciliation::cClear_Click);
  button(cReport, "cReport", "&Report", &Reconciliation::cReport_Click);
  button(cCancel, "cCancel", "&Cancel", &Reconciliation::cCancel_Click);
  button(cUpdate, "cUpdate", "&Update", &Reconciliation::cUpdate_Click);
  button(cGO, "cGO", "&Go", &Reconciliation::cGO_Click);
  button(cExit, "cExit", "E&xit", &Reconciliation::cExit_Click);

  connect(Grid1, &FlexGrid::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Grid1_Click(); }); });
  connect(Combo1, &ComboBox::gotFocus, this, [this] { Combo1_GotFocus(); });
  connect(Combo1, &ComboBox::lostFocus, this,
          [this] { qv::shell::runWithStandardReport([this] { Combo1_LostFocus(); }); });
  // Choosing the account lists its statements at once, not only when the list is left.
  connect(Combo1, &ComboBox::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Combo1_LostFocus(); }); });
  connect(Combo2, &ComboBox::lostFocus, this, [this] { Combo2_LostFocus(); });
  connect(Text1, &TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
}

void Reconciliation::load() {
  for (FlexGrid* g : {Grid1, Grid2}) {
    QFont f = g->font();
    f.setPointSize(12);
    g->setFont(f);
  }
  SetReconciliationHelpTexts();
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Reconciliation"));
  CompanyBooksPath = banking::CompanyBooksPath(company);
  books_ = banking::OpenCompanyBooks(company);
  RepairPurchaseReconMarks(*books_);
  const double shares[6] = {0.12, 0.09, 0.16, 0.16, 0.26, 0.15};
  const char* const headings[7] = {"Cleared", "Type",   "Date",       "Reference",
                                   "Name",    "Amount", "Transaction"};
  for (int c = 0; c < 6; ++c)
    Grid1->setColWidth(c, static_cast<int>(shares[c] * GridWidthTwips + 0.5));
  Grid1->setColWidth(6, 1);
  Grid1->setColAlignment(5, FlexGrid::Alignment::Right);
  for (int c = 0; c < 7; ++c) Grid1->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
  ShowReconciliationTotals();
  banking::PlaceReportWindow(*report_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  QString failure;
  const bool made = PrepareReconStuff(*books_, &failure);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (!made) qv::forms::msgBox(failure);
  Combo1->setEnabled(false);
  Combo2->setEnabled(false);
  Text1->setEnabled(false);
  cClear->setEnabled(false);
  cCancel->setEnabled(false);
  cUpdate->setEnabled(false);
  Frame1->hide();
  Frame2->hide();
  Frame3->show();
}

void Reconciliation::onUnload() { books_.reset(); }

// The window box leaves as Exit does, back to the menu. A statement being worked on is
// cancelled first (the user agreed to lose its unsaved clicks): the marks already saved stay.
void Reconciliation::exitByWindowBox() {
  if (Mode != ReconciliationMode::None || cCancel->isEnabled()) cCancel_Click();
  cExit_Click();
}

void Reconciliation::closeEvent(QCloseEvent* event) {
  if (isLoaded() && cUpdate->isEnabled() && !banking::ConfirmCloseUnsaved()) {
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

void Reconciliation::SetReconciliationHelpTexts() {
  for (int i = 0; i < 9; ++i)
    Text6[static_cast<std::size_t>(i)]->setPlainText(QString::fromLatin1(HelpTexts[i]));
}

void Reconciliation::enableButtons(std::initializer_list<QPushButton*> enabled,
                                   std::initializer_list<QPushButton*> disabled) {
  for (QPushButton* b : enabled) b->setEnabled(true);
  for (QPushButton* b : disabled) b->setEnabled(false);
}

void Reconciliation::showStatementPanel(const QString& caption, bool itemsToo) {
  Frame1->setTitle(caption);
  Frame1->show();
  Frame2->setVisible(itemsToo);
  Frame3->hide();
}

void Reconciliation::cNew_Click() {
  enableButtons({cClear, cCancel}, {cNew, cOld, cReport, cUpdate, cExit});
  Combo1->setEnabled(true);
  Combo2->setEnabled(false);
  Text1->setEnabled(false);
  Grid1->setEnabled(false);
  Mode = ReconciliationMode::NewStatement;
  showStatementPanel(QStringLiteral("New Statement"), true);
  Frame2->setTitle(QStringLiteral("Uncleared Items"));
  Combo2->hide();
  Text1->show();
  FillReconAccountList();
  Text1->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
}

void Reconciliation::cOld_Click() {
  enableButtons({cClear, cCancel}, {cNew, cOld, cReport, cUpdate, cExit});
  Combo1->setEnabled(true);
  Combo2->setEnabled(false);
  Text1->setEnabled(false);
  Grid1->setEnabled(false);
  Mode = ReconciliationMode::OldStatement;
  showStatementPanel(QStringLiteral("Old Statement"), true);
  Frame2->setTitle(QStringLiteral("Items Cleared on Statement and Uncleared Items"));
  Combo2->show();
  Text1->hide();
  FillReconAccountList();
}

void Reconciliation::FillReconAccountList() {
  Combo1->Clear();
  for (const QString& account : ReconAccountList(*books_, Mode)) Combo1->AddItem(account);
}

void Reconciliation::FillStatementDateList() {
  if (Mode == ReconciliationMode::NewStatement || blankOrEmpty(Combo1->Text())) return;
  Combo2->Clear();
  for (const QString& date : StatementDateList(*books_, Combo1->Text())) Combo2->AddItem(date);
}

void Reconciliation::Combo1_GotFocus() {
  if (Mode == ReconciliationMode::NewStatement) Text1->setEnabled(true);
  if (Mode == ReconciliationMode::OldStatement || Mode == ReconciliationMode::Report)
    Combo2->setEnabled(true);
}

void Reconciliation::Combo1_LostFocus() {
  if (Mode == ReconciliationMode::OldStatement || Mode == ReconciliationMode::Report)
    FillStatementDateList();
}

void Reconciliation::Combo2_LostFocus() { Text1->setText(Combo2->Text()); }

void Reconciliation::Text1_LostFocus() {
  if (!Text1->isVisible() && Mode != ReconciliationMode::NewStatement) return;
  auto date = readDate(Text1->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    date = qv::basic::Date::today();
  }
  Text1->setText(banking::formatDate(*date, "mm/dd/yyyy"));
}

void Reconciliation::ResetItemGrids() {
  Grid1->setRows(2);
  Grid2->setRows(2);
  for (int c = 0; c < 7; ++c) Grid1->setTextMatrix(1, c, QString());
  Grid2->setTextMatrix(1, 0, QString());
}

void Reconciliation::LoadReconciliationItems() {
  StatementDateText = Mode == ReconciliationMode::NewStatement ? Text1->text() : Combo2->Text();
  const auto date = readDate(StatementDateText);
  ResetItemGrids();
  if (!date) return;
  const std::vector<ReconItem> items =
      qv::ledger::LoadReconciliationItems(*books_, Mode, Combo1->Text(), *date);
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  Grid1->setRows(n + 1);
  Grid2->setRows(n + 1);
  for (int i = 0; i < n; ++i) {
    const ReconItem& item = items[static_cast<std::size_t>(i)];
    const int r = i + 1;
    const QString state = item.Cleared ? Cleared : Uncleared;
    Grid1->setTextMatrix(r, 0, state);
    Grid1->setTextMatrix(
        r, 1,
        item.DRorCR == QLatin1String("DB") ? QStringLiteral("D(DB)") : QStringLiteral("W(CR)"));
    Grid1->setTextMatrix(r, 2,
                         item.Date ? banking::formatDate(*item.Date, "mm/dd/yyyy") : QString());
    Grid1->setTextMatrix(r, 3, item.Reference);
    Grid1->setTextMatrix(r, 4, item.Name);
    Grid1->setTextMatrix(r, 5, QString::fromStdString(qv::basic::Format(item.Amount, "#.00")));
    Grid1->setTextMatrix(r, 6, QString::number(item.Transaction));
    Grid2->setTextMatrix(r, 0, state);
  }
}

void Reconciliation::ShowReconciliationTotals() {
  int deposits = 0, withdrawals = 0;
  double depositSum = 0, withdrawalSum = 0;
  for (int r = 1; r < Grid1->Rows(); ++r) {
    if (Grid1->TextMatrix(r, 0) != Cleared) continue;
    const double amount = qv::basic::Val(Grid1->TextMatrix(r, 5).toStdString());
    if (Grid1->TextMatrix(r, 1) == QLatin1String("D(DB)")) {
      ++deposits;
      depositSum += amount;
    } else {
      ++withdrawals;
      withdrawalSum += amount;
    }
  }
  Label1[1]->setText(QStringLiteral("Plus ") + QString::number(deposits) +
                     QStringLiteral(" Deposits"));
  Label1[3]->setText(QStringLiteral("Minus ") + QString::number(withdrawals) +
                     QStringLiteral(" Withdrawals"));
  Text3->setText(formatMoney(depositSum));
  Text4->setText(formatMoney(withdrawalSum));
  Text5->setText(formatMoney(StartingBalance + depositSum - withdrawalSum));
  Grid1->setCol(0);
  if (LastClickedRow > 0 && LastClickedRow < Grid1->Rows()) Grid1->setRow(LastClickedRow);
}

void Reconciliation::Grid1_Click() {
  Grid1->setCol(0);
  const int r = Grid1->Row();
  if (r < 1) return;
  // The blank row of an account without items stands for no transaction.
  if (Grid1->TextMatrix(r, 6).trimmed().isEmpty()) return;
  Grid1->setTextMatrix(r, 0, Grid1->TextMatrix(r, 0) == Uncleared ? Cleared : Uncleared);
  LastClickedRow = r;
  ShowReconciliationTotals();
}

void Reconciliation::cClear_Click() {
  bool refused = blankOrEmpty(Combo1->Text());
  if (Mode != ReconciliationMode::NewStatement && blankOrEmpty(Combo2->Text())) refused = true;
  if (Mode == ReconciliationMode::NewStatement && blankOrEmpty(Text1->text())) refused = true;
  if (refused) {
    qv::forms::msgBox(refusalText());
    return;
  }
  // The statement chosen in the list is the one whose balance is wanted.
  if (Mode != ReconciliationMode::NewStatement) Text1->setText(Combo2->Text());
  {
    qv::forms::WaitWindow wait(QStringLiteral("Processing.  Please Wait."));
    enableButtons({cCancel, cUpdate}, {cNew, cOld, cClear, cReport, cExit});
    Combo1->setEnabled(false);
    Combo2->setEnabled(false);
    Text1->setEnabled(false);
    Grid1->setEnabled(true);
    LoadReconciliationItems();
    const auto date = readDate(Text1->text());
    StartingBalance = date ? qv::ledger::StartingBalance(*books_, Combo1->Text(), *date) : 0.0;
    Text2->setText(formatMoney(StartingBalance));
    ShowReconciliationTotals();
  }
  setFocus();
}

void Reconciliation::cUpdate_Click() {
  {
    qv::forms::WaitWindow wait(QStringLiteral("Processing.  Please Wait."));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, Text1, Grid1})
      w->setEnabled(false);
    StatementDateText = Text1->text();
    std::vector<ReconChange> changes;
    for (int r = 1; r < Grid1->Rows(); ++r) {
      if (Grid1->TextMatrix(r, 0) == Grid2->TextMatrix(r, 0)) continue;
      const long number = static_cast<long>(qv::basic::Val(Grid1->TextMatrix(r, 6).toStdString()));
      changes.push_back({number, Grid1->TextMatrix(r, 0) == Cleared});
    }
    const auto date = readDate(StatementDateText);
    if (date && !changes.empty()) {
      try {
        SaveReconciliation(*books_, changes, *date);
      } catch (const qv::db::DbError& e) {
        qv::forms::msgBox(QStringLiteral("The reconciliation could not be saved (Error ") +
                          QString::number(e.number()) + QStringLiteral(").  Nothing was saved."));
        return;
      }
    }
  }
  cCancel_Click();
}

void Reconciliation::cCancel_Click() {
  enableButtons({cNew, cOld, cReport, cExit}, {cClear, cCancel, cUpdate, cGO});
  for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Combo2, Text1, Grid1})
    w->setEnabled(false);
  StartingBalance = 0;
  Text2->setText(QStringLiteral("0.00"));
  Combo1->setListIndex(-1);
  Combo2->setListIndex(-1);
  Text1->hide();
  Combo2->show();
  ResetItemGrids();
  ShowReconciliationTotals();
  Frame1->show();
  Frame2->show();
  Frame3->hide();
  Mode = ReconciliationMode::None;
}

void Reconciliation::cReport_Click() {
  enableButtons({cCancel, cGO}, {cNew, cOld, cClear, cReport, cUpdate, cExit});
  Combo1->setEnabled(true);
  Combo2->setEnabled(false);
  Text1->setEnabled(false);
  Grid1->setEnabled(false);
  Mode = ReconciliationMode::Report;
  showStatementPanel(QStringLiteral("Choose Statement for Report"), false);
  Combo2->show();
  Text1->hide();
  FillReconAccountList();
}

void Reconciliation::cGO_Click() {
  if (blankOrEmpty(Combo1->Text()) || blankOrEmpty(Combo2->Text())) {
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
  const QString account = Combo1->Text();
  const QString statement = Combo2->Text();
  cClear->setEnabled(true);
  cClear_Click();
  enableButtons({cNew, cOld, cReport, cExit}, {cClear, cCancel, cUpdate, cGO});
  const auto date = readDate(statement);
  if (date) {
    report_->setRecordSource(QString::fromLatin1(ReconciledReportSource),
                             {banking::bound(account), banking::bound(*date)});
    report_->setReportFileName(banking::ProgramFile(QStringLiteral("Reconciliation.rpt")));
    report_->setSelectionFormula(ReconciliationSelectionFormula(account, *date));
    report_->setFormulas(
        0, QStringLiteral("PreStartCatcher= ") + qv::report::quotedFormulaText(Text2->text()));
    report_->setFormulas(1, QString());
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
    Text7->setText(answer);
    cutOff = readDate(answer);
    if (cutOff) break;
    qv::forms::msgBox(QStringLiteral("You entered an invalid date.  Try again."));
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  Text7->setText(banking::formatDate(*cutOff, "mm/dd/yyyy"));
  const QString account = Combo1->Text();
  const auto statement = readDate(Combo2->Text());
  if (statement) FillClearedChecks(*books_, account, *statement, *cutOff);
  cClear->setEnabled(true);
  cClear_Click();
  enableButtons({cNew, cOld, cReport, cExit}, {cClear, cCancel, cUpdate, cGO});
  report_->setRecordSource(QStringLiteral("Select * from ClearedChecks"));
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("ReconciliationCleared.rpt")));
  report_->setDataFiles(0, CompanyBooksPath);
  report_->setFormulas(
      0, QStringLiteral("PreStartCatcher= ") + qv::report::quotedFormulaText(Text2->text()));
  report_->setSelectionFormula(QString());
  report_->setFormulas(
      1, QStringLiteral("OutstandingDate= ") + qv::report::quotedFormulaText(Text7->text()));
  banking::RunReport(*report_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  cCancel_Click();
}

void Reconciliation::cExit_Click() {
  for (QPushButton* b : {cReport, cCancel, cUpdate}) b->hide();
  Label2->show();
  qv::forms::repaintNow(Label2);
  if (banking::MenuReturner()) banking::MenuReturner()();
  unloadForm();
}

}  // namespace qv::ledger
