#include "ledger/screens/DBandCR.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/BankingValues.h"
#include "ledger/JournalGroup.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "ledger/screens/PickListKeys.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

namespace {

// "The entry could not be saved (Error 3260 - ...).  Nothing was saved." The books are left
// as they were: every journal step writes in one transaction or not at all.
QString journalFailureText(const char* failure, const qv::db::DbError& e) {
  const QString what = QString::fromLatin1(failure);
  const QString verb = what.section(QLatin1Char(' '), -1);
  return what + QStringLiteral(" (Error ") + QString::number(e.number()) + QStringLiteral(" - ") +
         QString::fromStdString(e.description()) + QStringLiteral(").  Nothing was ") +
         (verb == QLatin1String("saved") || verb == QLatin1String("deleted")
              ? verb
              : QStringLiteral("changed")) +
         QLatin1Char('.');
}

}  // namespace

using qv::forms::FlexGrid;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;
using qv::shell::state;

namespace {

const QString Blank = QStringLiteral(" ");
const QString Mark = QStringLiteral("X");
constexpr int GridWidthTwips = 11400;
const double ColumnShare[9] = {0.15, 0.19, 0.15, 0.15, 0.09, 0.09, 0.10, 0.02, 0.02};
const char* const Headings[9] = {"Entity", "Account", "Enterprise", "Group", "Units",
                                 "Weight", "Amount",  "D",          "C"};

bool blankOrEmpty(const QString& s) { return s.isEmpty() || s == Blank; }

}  // namespace

DBandCR::DBandCR() {
  setObjectName(QStringLiteral("DBandCR"));
  setWindowTitle(QStringLiteral("Debits and Credits"));
  buildControls();
}

DBandCR::~DBandCR() = default;

void DBandCR::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  tTrans = makeControl<TextBox>(this, QStringLiteral("tTrans"));
  tTrans->setEnabled(false);
  tDate = makeControl<TextBox>(this, QStringLiteral("tDate"));
  Text2 = makeControl<TextBox>(this, QStringLiteral("Text2"));
  Text2->setBlankWhenEmptied(false);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Transaction")),
                 0, 0);
  top->addWidget(tTrans, 1, 0);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Date")), 0, 1);
  top->addWidget(tDate, 1, 1);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"),
                                     QStringLiteral("Name (Or Identity of Transaction)")),
                 0, 2);
  top->addWidget(Text2, 1, 2);

  Grid1 = makeControl<FlexGrid>(this, QStringLiteral("Grid1"));
  Grid1->setRows(14);
  Grid1->setCols(9);
  Grid1->setFixedRows(1);
  Grid1->setFixedCols(0);
  Grid1->setFixedWidth(qv::forms::fromTwips(GridWidthTwips));
  // Rows tall enough for the grid's 12-point text.
  constexpr int RowTwips = 330;
  for (int r = 0; r < 14; ++r) Grid1->setRowHeight(r, RowTwips);
  Grid1->setFixedHeight(qv::forms::fromTwips(14 * RowTwips + 120));
  layout->addWidget(Grid1);

  auto* totals = new QHBoxLayout;
  layout->addLayout(totals);
  layout->addStretch();
  Text6 = makeControl<TextBox>(this, QStringLiteral("Text6"));
  Text7 = makeControl<TextBox>(this, QStringLiteral("Text7"));
  for (TextBox* t : {Text6, Text7}) {
    t->setEnabled(false);
    t->setText(QStringLiteral("0.00"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignRight);
  }
  totals->addStretch();
  totals->addWidget(makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Debits")));
  totals->addWidget(Text6);
  totals->addWidget(makeControl<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("Credits")));
  totals->addWidget(Text7);

  auto* browse = new QHBoxLayout;
  layout->addLayout(browse);
  browse->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label6"),
                          QStringLiteral("Select Transaction To View, Edit, or Delete   ----->")));
  Data1 = new qv::forms::DataControl(this);
  Data1->setObjectName(QStringLiteral("Data1"));
  Data1->setReadOnly(true);
  DBGrid1 = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(Data1);
  DBGrid1->setColumns(
      {{QStringLiteral("Transaction"), QStringLiteral("Transaction"), 1200, {}},
       {QStringLiteral("Date"), QStringLiteral("Date"), 1400, QStringLiteral("mm/dd/yyyy")},
       {QStringLiteral("Name"), QStringLiteral("Name"), 3600, {}}});
  browse->addWidget(DBGrid1, 1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  // A failure of the books in any button is told, as Update tells its own, and the screen
  // stays as it was: a locked or unreadable file never ends the program from here.
  auto button = [&](QPushButton*& b, const char* name, const char* caption, void (DBandCR::*fn)(),
                    const char* failure) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, fn, failure] {
      try {
        (this->*fn)();
      } catch (const qv::db::DbError& e) {
        qv::forms::setMousePointer(qv::forms::MousePointer::Default);
        qv::forms::msgBox(journalFailureText(failure, e));
      }
    });
  };
  button(cAdd, "cAdd", "&Add", &DBandCR::cAdd_Click, "A new entry could not be started");
  button(cEdit, "cEdit", "&Edit", &DBandCR::cEdit_Click, "The entry could not be opened");
  button(cUpdate, "cUpdate", "&Update", &DBandCR::cUpdate_Click, "The entry could not be saved");
  button(cCancel, "cCancel", "&Cancel", &DBandCR::cCancel_Click,
         "The journal could not be read again");
  button(cDelete, "cDelete", "&Delete", &DBandCR::cDelete_Click, "The entry could not be deleted");
  button(cSearch, "cSearch", "&Search", &DBandCR::cSearch_Click, "The entry could not be found");
  button(cCalculator, "cCalculator", "Ca&lculator", &DBandCR::cCalculator_Click,
         "The calculator could not be started");
  button(cExit, "cExit", "E&xit", &DBandCR::cExit_Click, "The journal could not be left");

  // Pop-ups over the grid: not in the layout, laid over the clicked column.
  List1 = makeControl<ListBox>(this, QStringLiteral("List1"));
  List2 = makeControl<ListBox>(this, QStringLiteral("List2"));
  List3 = makeControl<ListBox>(this, QStringLiteral("List3"));
  List4 = makeControl<ListBox>(this, QStringLiteral("List4"));
  for (ListBox* l : {List1, List2, List3, List4}) {
    l->hide();
    l->setFixedHeight(qv::forms::fromTwips(1530));
    connect(l, &ListBox::lostFocus, l, [l] { l->hide(); });
  }
  // A click chooses; from the keyboard typing searches the list and the arrows move in it
  // without choosing, Enter chooses and Escape closes the list.
  const std::pair<ListBox*, void (DBandCR::*)()> picks[] = {{List1, &DBandCR::List1_Click},
                                                            {List2, &DBandCR::List2_Click},
                                                            {List3, &DBandCR::List3_Click},
                                                            {List4, &DBandCR::List4_Click}};
  for (const auto& [list, choose] : picks) {
    connect(list, &ListBox::Click, this, [this, choose] {
      if (pickListMoving_) return;
      qv::shell::runWithStandardReport([this, choose] { (this->*choose)(); });
    });
    qv::forms::watchEvents(list, [this, list, choose](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      return PickListKey(
          list, static_cast<QKeyEvent*>(event), pickListMoving_,
          [this, choose] {
            qv::shell::runWithStandardReport([this, choose] { (this->*choose)(); });
          },
          [this, list] {
            list->hide();
            Grid1->setFocus();
          });
    });
  }
  Text3 = makeControl<TextBox>(this, QStringLiteral("Text3"));
  Text4 = makeControl<TextBox>(this, QStringLiteral("Text4"));
  Text5 = makeControl<TextBox>(this, QStringLiteral("Text5"));
  for (TextBox* t : {Text3, Text4, Text5}) {
    t->hide();
    t->setMovesOnEnter(false);
    t->setBlankWhenEmptied(false);
    t->setFixedHeight(qv::forms::fromTwips(285));
    connect(t, &QLineEdit::textChanged, this, [this, t] { editorChanged(t); });
    connect(t, &TextBox::lostFocus, t, [t] { t->hide(); });
  }

  connect(Grid1, &FlexGrid::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Grid1_Click(); }); });
  connect(DBGrid1, &qv::forms::DbGrid::RowColChange, this, [this] {
    if (!loading_ && !entryMode_ && !loadingEntry_)
      qv::shell::runWithStandardReport([this] { JournalEntryLoader(); });
  });

  // The date: six digits become month/day/year at once; a bad date keeps the focus.
  qv::forms::SixDigitDateEntry::attach(
      tDate, {.keepInvalidText = true, .focusBackOnInvalid = true, .checkOnChange = true});
  tDate->setMovesOnEnter(false);
  Text2->setMovesOnEnter(false);
  auto openFirstEntity = [this] {
    Grid1->setCell(1, 0);
    Grid1_Click();
    List1->setFocus();
  };
  qv::forms::watchEvents(tDate, [this, openFirstEntity](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      Text2->setFocus();
      return true;
    }
    if (key == Qt::Key_Up) {
      openFirstEntity();
      return true;
    }
    return false;
  });
  qv::forms::watchEvents(Text2, [this, openFirstEntity](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      openFirstEntity();
      return true;
    }
    if (key == Qt::Key_Up) {
      tDate->setFocus();
      return true;
    }
    return false;
  });
}

void DBandCR::load() {
  QFont f = Grid1->font();
  f.setPointSize(12);
  Grid1->setFont(f);
  loading_ = true;
  company_ = banking::ReadCurrentCompany();
  setWindowTitle(QStringLiteral("Debits and Credits For - ") + company_);
  books_ = banking::OpenCompanyBooks(company_);
  const qv::basic::Date start = JournalStartingDate(*books_);
  Data1->setDatabaseName(banking::CompanyBooksPath(company_));
  Data1->setRecordSource(QStringLiteral(
      "Select Transaction, [Date], Name from Details where [Type] = 'DBorCR' Order By "
      "Transaction Desc"));
  Data1->Refresh();
  tDate->setText(banking::formatDate(start, "mm, dd, yyyy"));

  for (int c = 0; c < 9; ++c) {
    Grid1->setTextMatrix(0, c, QString::fromLatin1(Headings[c]));
    Grid1->setColWidth(c, static_cast<int>(ColumnShare[c] * GridWidthTwips));
  }
  for (int c = 4; c <= 6; ++c) Grid1->setColAlignment(c, FlexGrid::Alignment::Right);
  const QStringList entities = JournalEntityList(*books_);
  List1->Clear();
  for (const QString& e : entities) List1->AddItem(e);
  Grid1->setEnabled(false);
  setEntryMode(false, nullptr);
  EmptyJournalCheck();
  loading_ = false;
  ClearJournalGrid();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void DBandCR::onUnload() { books_.reset(); }

// The window box leaves as Exit does; an open entry (the user agreed to lose it) is cancelled
// first.
void DBandCR::exitByWindowBox() {
  if (entryMode_) cCancel_Click();
  cExit_Click();
}

void DBandCR::closeEvent(QCloseEvent* event) {
  if (isLoaded() && entryMode_ && !banking::ConfirmCloseUnsaved()) {
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

std::vector<JournalRow> DBandCR::gridRows() const {
  std::vector<JournalRow> rows;
  for (int r = 1; r <= JournalLineCount; ++r) {
    JournalRow row;
    for (int c = 0; c < 9; ++c) row[static_cast<std::size_t>(c)] = Grid1->TextMatrix(r, c);
    rows.push_back(row);
  }
  return rows;
}

void DBandCR::ClearJournalGrid() {
  for (int r = 1; r <= JournalLineCount; ++r)
    for (int c = 0; c < 9; ++c) Grid1->setTextMatrix(r, c, Blank);
  Grid1->setCell(1, 0);
  Text6->setText(QStringLiteral("0.00"));
  Text7->setText(QStringLiteral("0.00"));
}

void DBandCR::JournalTotals() {
  const JournalTotalsResult t = qv::ledger::JournalTotals(gridRows());
  Text6->setText(formatMoney(t.Debits));
  Text7->setText(formatMoney(t.Credits));
  const QString css = t.Balanced ? QStringLiteral("background-color: rgb(255,255,255);")
                                 : QStringLiteral("background-color: rgb(255,192,192);");
  Text6->setStyleSheet(css);
  Text7->setStyleSheet(css);
  Text6->setProperty("balanced", t.Balanced);
  Text7->setProperty("balanced", t.Balanced);
  qv::forms::repaintNow(Text6);
  qv::forms::repaintNow(Text7);
}

void DBandCR::EmptyJournalCheck() {
  if (!Data1->Recordset().EOF() || !Data1->Recordset().BOF()) return;
  cEdit->setEnabled(false);
  cDelete->setEnabled(false);
  cSearch->setEnabled(false);
  tTrans->setText(QStringLiteral("0"));
}

void DBandCR::DistributionLineCheck() {
  const int col = Grid1->Col();
  const int r = Grid1->Row();
  JournalRow row;
  for (int c = 0; c < 9; ++c) row[static_cast<std::size_t>(c)] = Grid1->TextMatrix(r, c);
  JournalLineCheck(*books_, row);
  for (int c = 1; c <= 3; ++c) Grid1->setTextMatrix(r, c, row[static_cast<std::size_t>(c)]);
  Grid1->setCol(col);
}

void DBandCR::setEntryMode(bool entry, QPushButton* pressed) {
  entryMode_ = entry;
  Grid1->setEnabled(entry);
  DBGrid1->setVisible(!entry);
  cAdd->setEnabled(!entry);
  cEdit->setEnabled(!entry);
  cUpdate->setEnabled(entry);
  cCancel->setEnabled(entry);
  cDelete->setEnabled(!entry);
  cSearch->setEnabled(!entry);
  cExit->setEnabled(!entry);
  for (QPushButton* b : {cAdd, cEdit}) {
    QFont f = b->font();
    const bool big = entry && b == pressed;
    f.setBold(big);
    f.setPointSize(big ? 12 : 8);
    b->setFont(f);
  }
}

void DBandCR::hidePickLists() {
  for (ListBox* l : {List1, List2, List3, List4}) l->hide();
  for (TextBox* t : {Text3, Text4, Text5}) t->hide();
}

void DBandCR::placeOverColumn(QWidget* popup, int col) {
  const QRect cell = Grid1->cellRect(this);
  const bool isList = qobject_cast<ListBox*>(popup) != nullptr;
  int width = cell.width();
  if (isList)
    width = qv::forms::fromTwips(static_cast<int>((col == 3 ? 0.21 : 0.3) * GridWidthTwips));
  popup->setGeometry(cell.left(), cell.top(), width,
                     isList ? qv::forms::fromTwips(1530) : cell.height());
  popup->raise();
}

void DBandCR::showList(ListBox* list, const QStringList& items, bool takeFocus) {
  if (list != List1) {
    list->Clear();
    for (const QString& item : items) list->AddItem(item);
  }
  const QString cell = Grid1->Text();
  {
    // Marking the cell's own entry is no choice.
    const QSignalBlocker block(list);
    list->setListIndex(-1);
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == cell) {
        list->setListIndex(i);
        break;
      }
  }
  placeOverColumn(list, Grid1->Col());
  list->show();
  if (takeFocus) list->setFocus();
}

void DBandCR::Grid1_Click() {
  if (loading_) return;
  const int r = Grid1->Row();
  const int c = Grid1->Col();
  if (r < 1) return;
  const QString entity = Grid1->TextMatrix(r, 0);
  const QString account = Grid1->TextMatrix(r, 1);
  switch (c) {
    case 0:
      showList(List1, {}, false);
      break;
    case 1:
      showList(List2, JournalAccountList(*books_, entity), true);
      break;
    case 2:
      showList(List3, JournalEnterpriseList(*books_, entity), true);
      break;
    case 3:
      showList(List4, JournalGroupList(*books_, entity, account), true);
      break;
    case 4:
    case 5:
    case 6:
      openEditor(c == 4 ? Text3 : c == 5 ? Text4 : Text5);
      break;
    case 7:
    case 8: {
      const int other = c == 7 ? 8 : 7;
      if (Grid1->Text().isEmpty()) Grid1->setText(Blank);
      if (Grid1->Text() == Blank) {
        Grid1->setText(Mark);
        Grid1->setTextMatrix(r, other, Blank);
      } else {
        Grid1->setText(Blank);
        Grid1->setTextMatrix(r, other, Mark);
      }
      Grid1->setCol(c);
      JournalTotals();
      break;
    }
    default:
      break;
  }
}

void DBandCR::openEditor(TextBox* editor) {
  const std::string cell = Grid1->Text().toStdString();
  if (!qv::basic::IsNumeric(cell)) Grid1->setText(QStringLiteral("0"));
  editRow_ = Grid1->Row();
  editCol_ = Grid1->Col();
  {
    const QSignalBlocker block(editor);
    editor->setText(formatMoney(qv::basic::Val(Grid1->Text().toStdString())));
  }
  placeOverColumn(editor, editCol_);
  editor->show();
  editor->setFocus();
  editor->selectAll();
}

void DBandCR::editorChanged(TextBox* editor) {
  const std::string typed = editor->text().toStdString();
  const QString shown =
      qv::basic::IsNumeric(typed) ? formatMoney(qv::basic::Val(typed)) : QStringLiteral("0.00");
  Grid1->setTextMatrix(editRow_, editCol_, shown);
  if (editor == Text5) JournalTotals();
}

void DBandCR::List1_Click() {
  const int i = List1->ListIndex();
  if (i < 0) return;
  Grid1->setText(i == 0 ? Blank : List1->List(i));
  List1->hide();
  DistributionLineCheck();
}

void DBandCR::List2_Click() {
  const int i = List2->ListIndex();
  if (i < 0) return;
  const QString item = List2->List(i);
  if (item.startsWith(QLatin1Char('*'))) return;  // a heading row
  const int r = Grid1->Row();
  if (i == 0) {
    for (int c = 0; c < 9; ++c) Grid1->setTextMatrix(r, c, Blank);
    Grid1->setCol(1);
    List2->hide();
    List4->Clear();
    List4->AddItem(Blank);
    JournalTotals();
    return;
  }
  Grid1->setText(item);
  List2->hide();
  Grid1->setCol(1);
  DistributionLineCheck();
}

void DBandCR::List3_Click() {
  const int i = List3->ListIndex();
  if (i < 0) return;
  Grid1->setText(i == 0 ? Blank : List3->List(i));
  List3->hide();
  DistributionLineCheck();
}

void DBandCR::List4_Click() {
  const int i = List4->ListIndex();
  if (i < 0) return;
  const QString item = List4->List(i);
  if (item != QLatin1String(" ADD NEW GROUP")) {
    Grid1->setText(item);
    List4->hide();
    DistributionLineCheck();
    return;
  }
  const int r = Grid1->Row();
  const QString entity = Grid1->TextMatrix(r, 0);
  const QString account = Grid1->TextMatrix(r, 1);
  Grid1->setCol(3);
  List4->hide();
  if (blankOrEmpty(entity) || blankOrEmpty(account)) {
    Grid1->setTextMatrix(r, 3, Blank);
    return;
  }
  QString group = qv::shell::CleanEntryText(
      qv::forms::inputBox(NewJournalGroupPrompt(entity, account), NewJournalGroupTitle));
  Grid1->setTextMatrix(r, 3, group.isEmpty() ? Blank : group);
  if (group == Blank || group.isEmpty()) return;
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  try {
    group = NewJournalGroup(
        *books_, entity, account, group,
        [](const QString& prompt, const QString& title) {
          return qv::forms::inputBox(prompt, title);
        },
        banking::ScreenPrompt());
  } catch (const qv::db::DbError& e) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::forms::msgBox(QStringLiteral("The group could not be saved (Error ") +
                      QString::number(e.number()) + QStringLiteral("). Nothing was changed."));
    Grid1->setTextMatrix(r, 3, Blank);
    return;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  Grid1->setTextMatrix(r, 3, group);
}

void DBandCR::cAdd_Click() {
  // The number first: when the books cannot give one, the screen stays as it was.
  const long number = NextJournalNumber(*books_);
  setEntryMode(true, cAdd);
  ClearJournalGrid();
  JournalTotals();
  Text2->setText(Blank);
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(number);
  tTrans->setText(QString::number(number));
  isNewEntry_ = true;
  tDate->setFocus();
}

void DBandCR::cEdit_Click() {
  // The entry to change is the one on the browse list's current row.
  if (qv::basic::Val(tTrans->text().toStdString()) <= 0) JournalEntryLoader();
  if (qv::basic::Val(tTrans->text().toStdString()) <= 0) return;
  setEntryMode(true, cEdit);
  isNewEntry_ = false;
}

void DBandCR::cUpdate_Click() {
  hidePickLists();
  const auto date = banking::typedDate(tDate->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    tDate->setFocus();
    return;
  }
  JournalEntry entry;
  entry.Transaction = static_cast<long>(qv::basic::Val(tTrans->text().toStdString()));
  entry.Date = *date;
  entry.Name = Text2->text();
  entry.Rows = gridRows();
  JournalSaveResult saved;
  try {
    saved = SaveJournalEntry(*books_, entry, isNewEntry_);
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(journalFailureText("The entry could not be saved", e));
    return;
  }
  if (saved.Outcome != JournalSaveOutcome::Saved) {
    qv::forms::msgBox(saved.Message);
    return;
  }
  if (isNewEntry_ && saved.Transaction > qv::shell::CompanyContext::current().LastTransactionNumber)
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(saved.Transaction);
  setEntryMode(false, nullptr);
  ClearJournalGrid();
  JournalTotals();
  refreshBrowse();
}

void DBandCR::refreshBrowse() {
  loadingEntry_ = true;
  Data1->Refresh();
  loadingEntry_ = false;
  EmptyJournalCheck();
}

long DBandCR::browsedNumber() const {
  auto& rs = Data1->Recordset();
  if (rs.EOF() || rs.BOF()) return 0;
  return static_cast<long>(rs.field("Transaction").toInt());
}

void DBandCR::cCancel_Click() {
  setEntryMode(false, nullptr);
  hidePickLists();
  ClearJournalGrid();
  JournalTotals();
  refreshBrowse();
}

void DBandCR::cDelete_Click() {
  const long number = static_cast<long>(qv::basic::Val(tTrans->text().toStdString()));
  if (number <= 0) return;
  if (qv::forms::msgBox(QStringLiteral("Do you want to delete this transaction ?"),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QStringLiteral("Deleting is PERMANENT!"),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  DeleteJournalEntry(*books_, number);
  refreshBrowse();
  if (!Data1->Recordset().EOF()) JournalEntryLoader();
}

void DBandCR::cSearch_Click() {
  const QString answer =
      qv::forms::inputBox(QStringLiteral("Enter the Transaction Number you want to find"),
                          QStringLiteral("Find a Transaction"), QStringLiteral("1"));
  if (answer.isEmpty() || answer == Blank) return;
  const long number = static_cast<long>(qv::basic::Val(answer.toStdString()));
  if (number == 0) return;
  if (!Data1->FindFirst("Transaction = ?", {qv::db::Value(number)})) {
    qv::forms::msgBox(QStringLiteral(
        "No Match Found.  Either the transaction does not exist, or it is of a different type."));
    return;
  }
  JournalEntryLoader();
}

void DBandCR::JournalEntryLoader() {
  ClearJournalGrid();
  const long number = browsedNumber();
  if (number == 0) {
    Text2->setText(Blank);
    return;
  }
  const auto entry = LoadJournalEntry(*books_, number);
  if (!entry) return;
  tTrans->setText(QString::number(entry->Transaction));
  tDate->setText(banking::formatDate(entry->Date, "mm, dd, yyyy"));
  Text2->setText(entry->Name);
  for (int r = 1; r <= JournalLineCount; ++r)
    for (int c = 0; c < 9; ++c)
      Grid1->setTextMatrix(
          r, c, entry->Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
  JournalTotals();
}

void DBandCR::cCalculator_Click() { qv::forms::startCalculator(); }

void DBandCR::cExit_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  if (banking::TransactionsReturner()) banking::TransactionsReturner()();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  unloadForm();
}

}  // namespace qv::ledger
