/*
 * Runs the screen where journal entries are browsed, typed, saved and deleted. The constructor
 * builds the widgets and connects their signals; load() then opens the company's books, sizes the
 * columns and fills the browse list. In browse mode a change of row loads that entry into the line
 * grid. In entry mode the browse list is hidden and pick lists and small editors are laid over the
 * current cell. What they take goes straight into the grid's text, which gridRows() reads back for
 * the totals and for saving. The flags loading_, loadingEntry_ and entryMode_ keep row changes
 * from loading an entry at the wrong moment.
 */
#include "ledger/screens/DBandCR.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "ledger/BankingValues.h"
#include "ledger/JournalGroup.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/TypedAmount.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

namespace {

// The failure as every refused save is told, then "The entry could not be saved." The books are
// left as they were: every journal step writes in one transaction or not at all.
QString journalFailureText(const char* failure, const qv::db::DbError& e) {
  // The callers pass the sentence without its full stop, which is added here.
  return qv::shell::notSavedMessage(e, QString::fromLatin1(failure) + QLatin1Char('.'));
}

}  // namespace

using qv::forms::FlexGrid;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;
using qv::shell::state;

namespace {

// A cell with nothing in it holds one space, not an empty string. ClearJournalGrid writes it and
// the D and C marks are compared with it, so code that empties a cell should write this value too.
const QString Blank = QStringLiteral(" ");
const QString Mark = QStringLiteral("X");
// The width the whole line grid is built to. The column layout and the widths of the pick lists
// are worked out from it as well, so a change here moves all three.
constexpr int GridWidthTwips = 11400;
// The position in this table is the grid's column number and also the index into a JournalRow.
// Besides titling the columns, the texts set their least widths and name the column when a figure
// is refused.
const char* const Headings[9] = {"Entity", "Account", "Enterprise", "Group", "Units",
                                 "Weight", "Amount",  "D",          "C"};

// Takes both forms of an empty cell, for texts that may not have come from ClearJournalGrid.
bool blankOrEmpty(const QString& s) { return s.isEmpty() || s == Blank; }

// The rule of a figure column: units and weight to four places, the amount to the cent.
CellRule ruleOf(int col) { return col == 6 ? CellRule::Amount : CellRule::FourPlaces; }

}  // namespace

DBandCR::DBandCR() {
  setObjectName(QStringLiteral("DBandCR"));
  setWindowTitle(QStringLiteral("Debits and Credits"));
  buildControls();
}

DBandCR::~DBandCR() = default;

// Called from the constructor, before books_ is opened, so nothing here may read the books; what
// depends on them waits for load().
void DBandCR::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  transactionBox = makeControl<TextBox>(this, QStringLiteral("tTrans"));
  // The number is set by code and not typed. The box is nevertheless where the current number is
  // kept: Edit, Update and Delete read it back from this text.
  transactionBox->setEnabled(false);
  dateBox = makeControl<TextBox>(this, QStringLiteral("tDate"));
  nameBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  nameBox->setBlankWhenEmptied(false);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Transaction")),
                 0, 0);
  top->addWidget(transactionBox, 1, 0);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Date")), 0, 1);
  top->addWidget(dateBox, 1, 1);
  top->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"),
                                     QStringLiteral("Name (Or Identity of Transaction)")),
                 0, 2);
  top->addWidget(nameBox, 1, 2);

  linesGrid = makeControl<FlexGrid>(this, QStringLiteral("Grid1"));
  // Row 0 holds the headings and rows 1 to 13 the journal lines. JournalLineCount, the bound of
  // the loops over the lines, must not go past the last of them.
  linesGrid->setRows(14);
  linesGrid->setCols(9);
  linesGrid->setFixedRows(1);
  linesGrid->setFixedCols(0);
  linesGrid->setFixedWidth(qv::forms::fromTwips(GridWidthTwips));
  // Rows tall enough for the grid's 12-point text.
  constexpr int RowTwips = 330;
  for (int r = 0; r < 14; ++r) linesGrid->setRowHeight(r, RowTwips);
  // Fourteen rows of 330 twips make 4620; the further 120 bring the grid to 4740.
  linesGrid->setFixedHeight(qv::forms::fromTwips(14 * RowTwips + 120));
  layout->addWidget(linesGrid);

  auto* totals = new QHBoxLayout;
  layout->addLayout(totals);
  layout->addStretch();
  debitTotalBox = makeControl<TextBox>(this, QStringLiteral("Text6"));
  creditTotalBox = makeControl<TextBox>(this, QStringLiteral("Text7"));
  for (TextBox* t : {debitTotalBox, creditTotalBox}) {
    t->setEnabled(false);
    t->setText(QStringLiteral("0.00"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignRight);
  }
  totals->addStretch();
  totals->addWidget(makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Debits")));
  totals->addWidget(debitTotalBox);
  totals->addWidget(makeControl<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("Credits")));
  totals->addWidget(creditTotalBox);

  auto* browse = new QHBoxLayout;
  layout->addLayout(browse);
  browse->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label6"),
                          QStringLiteral("Select Transaction To View, Edit, or Delete   ----->")));
  journalData = new qv::forms::DataControl(this);
  journalData->setObjectName(QStringLiteral("Data1"));
  // The browse list is for choosing only. Changes go to the books through SaveJournalEntry and
  // DeleteJournalEntry, and the list shows them after a Refresh.
  journalData->setReadOnly(true);
  journalGrid = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  journalGrid->setDataSource(journalData);
  journalGrid->setColumns(
      {{QStringLiteral("Transaction"), QStringLiteral("Transaction"), 1200, {}},
       {QStringLiteral("Date"), QStringLiteral("Date"), 1400, QStringLiteral("mm/dd/yyyy")},
       {QStringLiteral("Name"), QStringLiteral("Name"), 3600, {}}});
  browse->addWidget(journalGrid, 1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  // A failure of the books in any button is told, as Update tells its own, and the screen
  // stays as it was: a locked or unreadable file never ends the program from here.
  auto button = [&](QPushButton*& b, const char* name, const char* caption, void (DBandCR::*fn)(),
                    const char* failure) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    // The method and the failure text are captured by value because this connection outlives
    // buildControls(). Keeping the bare text pointer works because the callers pass string
    // literals, which last as long as the program.
    connect(b, &QPushButton::clicked, this, [this, fn, failure] {
      try {
        (this->*fn)();
      } catch (const qv::db::DbError& e) {
        // A handler may have been stopped while the hourglass was showing, as cExit_Click can be,
        // so the pointer is put back before the message.
        qv::forms::setMousePointer(qv::forms::MousePointer::Default);
        qv::forms::msgBox(journalFailureText(failure, e));
      }
    });
  };
  button(addButton, "cAdd", "&Add", &DBandCR::cAdd_Click, "A new entry could not be started");
  button(editButton, "cEdit", "&Edit", &DBandCR::cEdit_Click, "The entry could not be opened");
  button(updateButton, "cUpdate", "&Update", &DBandCR::cUpdate_Click,
         "The entry could not be saved");
  button(cancelButton, "cCancel", "&Cancel", &DBandCR::cCancel_Click,
         "The journal could not be read again");
  button(deleteButton, "cDelete", "&Delete", &DBandCR::cDelete_Click,
         "The entry could not be deleted");
  button(searchButton, "cSearch", "&Search", &DBandCR::cSearch_Click,
         "The entry could not be found");
  button(calculatorButton, "cCalculator", "Ca&lculator", &DBandCR::cCalculator_Click,
         "The calculator could not be started");
  button(exitButton, "cExit", "E&xit", &DBandCR::cExit_Click, "The journal could not be left");

  // Pop-ups over the grid: not in the layout, laid over the clicked column.
  entityList = makeControl<ListBox>(this, QStringLiteral("List1"));
  accountList = makeControl<ListBox>(this, QStringLiteral("List2"));
  enterpriseList = makeControl<ListBox>(this, QStringLiteral("List3"));
  groupList = makeControl<ListBox>(this, QStringLiteral("List4"));
  for (ListBox* l : {entityList, accountList, enterpriseList, groupList}) {
    l->hide();
    l->setFixedHeight(qv::forms::fromTwips(1530));
    // This closes a list that had the focus. An entity list opened by the mouse is shown without
    // it and can stay open while another line becomes current; entityListRow_ exists for that
    // case.
    connect(l, &ListBox::lostFocus, l, [l] { l->hide(); });
  }
  // A click chooses; from the keyboard typing searches the list and the arrows move in it
  // without choosing, Enter or Tab chooses and goes on to the next cell, Escape closes the list.
  const std::pair<ListBox*, void (DBandCR::*)()> picks[] = {{entityList, &DBandCR::List1_Click},
                                                            {accountList, &DBandCR::List2_Click},
                                                            {enterpriseList, &DBandCR::List3_Click},
                                                            {groupList, &DBandCR::List4_Click}};
  for (const auto& [list, choose] : picks) {
    connect(list, &ListBox::Click, this, [this, choose] {
      // The button handler's catch does not cover the lists, so a choice runs through the standard
      // report instead.
      qv::shell::runWithStandardReport([this, choose] { (this->*choose)(); });
    });
    ListBox* l = list;
    const auto handler = choose;
    qv::forms::PickListKeys::attach(
        list, {.choose =
                   [this, l, handler] {
                     // " Blank" of the account list empties the line: no cell to go on from.
                     const bool emptiesLine = l == accountList && l->ListIndex() == 0;
                     qv::shell::runWithStandardReport([this, handler] { (this->*handler)(); });
                     // A heading row leaves the list open.
                     return l->isHidden() && !emptiesLine;
                   },
               .close =
                   [this, l] {
                     l->hide();
                     linesGrid->setFocus();
                   },
               .moveOn = [this](bool back) { moveToCell(back); }});
  }
  unitsEditor = makeControl<TextBox>(this, QStringLiteral("Text3"));
  weightEditor = makeControl<TextBox>(this, QStringLiteral("Text4"));
  amountEditor = makeControl<TextBox>(this, QStringLiteral("Text5"));
  for (TextBox* t : {unitsEditor, weightEditor, amountEditor}) {
    t->hide();
    t->setMovesOnEnter(false);
    t->setBlankWhenEmptied(false);
    t->setFixedHeight(qv::forms::fromTwips(285));
    // The cell follows the editor at each change, not when the editor is left, so gridRows()
    // already has the figure while the editor is still open.
    connect(t, &QLineEdit::textChanged, this, [this, t] { editorChanged(t); });
    connect(t, &TextBox::lostFocus, this, [this, t] { leaveEditor(t); });
    // Enter or Tab takes the figure and goes on: units, weight, amount, then the line's D mark.
    qv::forms::GridEditorKeys::attach(linesGrid, t,
                                      {.moveOn = [this](bool back) { moveFromEditor(back); }});
  }
  // The D and C cells are marks: space or Enter switches the line's side.
  linesGrid->setMarkCol(7);
  linesGrid->setMarkCol(8);

  // A journal line: its keys, its figures and its D and C marks.
  linesGrid->setEditableCells([](int, int col) { return col <= 8; });
  connect(linesGrid, &FlexGrid::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { Grid1_Click(); }); });
  connect(journalGrid, &qv::forms::DbGrid::RowColChange, this, [this] {
    // A row change loads an entry only when the user is browsing. During load() the screen is not
    // ready, during a refresh the list is being refilled, and in entry mode a load would overwrite
    // what has been typed.
    if (!loading_ && !entryMode_ && !loadingEntry_)
      qv::shell::runWithStandardReport([this] { JournalEntryLoader(); });
  });

  // The date: six digits become month/day/year at once; a bad date is told once and the box
  // takes back the date it held.
  qv::forms::SixDigitDateEntry::attach(dateBox, {.checkOnChange = true});
  // Enter is handled by the key watchers below, which choose the next box themselves.
  dateBox->setMovesOnEnter(false);
  nameBox->setMovesOnEnter(false);
  // Makes the first line's entity cell current and opens its list. The focus is set here because
  // Grid1_Click gives it to the entity list only when the cell was opened by the keys.
  auto openFirstEntity = [this] {
    linesGrid->setCell(1, 0);
    Grid1_Click();
    entityList->setFocus();
  };
  // The date, the name and the first entity cell form a ring: Down or Enter goes from date to name
  // to entity cell, and Up goes from name to date and from date to the entity cell. True is
  // returned for the keys handled here, false for the rest.
  qv::forms::watchEvents(dateBox, [this, openFirstEntity](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      nameBox->setFocus();
      return true;
    }
    if (key == Qt::Key_Up) {
      openFirstEntity();
      return true;
    }
    return false;
  });
  qv::forms::watchEvents(nameBox, [this, openFirstEntity](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      openFirstEntity();
      return true;
    }
    if (key == Qt::Key_Up) {
      dateBox->setFocus();
      return true;
    }
    return false;
  });
}

// The order matters. The font is set before the columns are measured with it, the company is read
// before its books are opened, and loading_ is raised over the filling so that neither grid clicks
// nor row changes act on a half-built screen.
void DBandCR::load() {
  QFont f = linesGrid->font();
  f.setPointSize(12);
  linesGrid->setFont(f);
  loading_ = true;
  company_ = banking::ReadCurrentCompany();
  setWindowTitle(QStringLiteral("Debits and Credits For - ") + company_);
  books_ = banking::OpenCompanyBooks(company_);
  const qv::basic::Date start = JournalStartingDate(*books_);
  journalData->setDatabaseName(banking::CompanyBooksPath(company_));
  // The Type condition keeps other kinds of transaction out of the list, and so out of Search,
  // which looks through these same records. The descending order puts the highest number first,
  // which is the row met after a refresh.
  journalData->setRecordSource(QStringLiteral(
      "Select Transaction, [Date], Name from Details where [Type] = 'DBorCR' Order By "
      "Transaction Desc"));
  journalData->Refresh();
  dateBox->setText(banking::formatDate(start, "mm, dd, yyyy"));

  for (int c = 0; c < 9; ++c) linesGrid->setTextMatrix(0, c, QString::fromLatin1(Headings[c]));
  for (int c = 4; c <= 6; ++c) linesGrid->setColAlignment(c, FlexGrid::Alignment::Right);
  const QStringList entities = JournalEntityList(*books_);
  layoutLineColumns(entities);
  entityList->Clear();
  for (const QString& e : entities) entityList->AddItem(e);
  linesGrid->setEnabled(false);
  // The mode is set before the check because setEntryMode(false) switches Edit, Delete and Search
  // on, and EmptyJournalCheck then switches them off when the journal has no entries. The other
  // way round they would stay on over an empty list.
  setEntryMode(false, nullptr);
  EmptyJournalCheck();
  loading_ = false;
  ClearJournalGrid();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void DBandCR::layoutLineColumns(const QStringList& entities) {
  // Each column as wide as its heading and the longest name of the books it can show (a
  // figure as wide as a large amount); what is left goes to the accounts. When the names need
  // more than the grid has, the widest give way first, never below their headings; the
  // entity, the first of the key, stays whole.
  const QFontMetrics metrics(linesGrid->font());
  auto widest = [&](const QStringList& names) {
    int w = 0;
    for (const QString& n : names) w = std::max(w, metrics.horizontalAdvance(n));
    return w;
  };
  // Reads the first column of a query into a list. In the queries below Group stands in brackets
  // because it is a reserved word of SQL.
  auto distinct = [this](const char* sql) {
    QStringList names;
    for (auto rs = books_->openRecordset(sql); !rs->EOF(); rs->MoveNext())
      names << QString::fromStdString(rs->field(0).toString());
    return names;
  };
  const int units = metrics.horizontalAdvance(QStringLiteral("-00000.00"));
  const int amount = metrics.horizontalAdvance(QStringLiteral("-0000000.00"));
  // Room for the contents, by column. Names are measured from the books and figures by a sample
  // text, while D and C ask for 0 and so end up as wide as their headings.
  const int room[9] = {widest(entities),
                       widest(distinct("SELECT DISTINCT Account FROM Accounts")),
                       widest(distinct("SELECT DISTINCT Enterprise FROM Enterprises")),
                       widest(distinct("SELECT DISTINCT [Group] FROM [Group]")),
                       units,
                       units,
                       amount,
                       0,
                       0};
  std::vector<int> needs, floors;
  for (int c = 0; c < 9; ++c) {
    const int heading =
        metrics.horizontalAdvance(QString::fromLatin1(Headings[c])) + qv::forms::kCellMargins;
    floors.push_back(heading);
    // The wider of contents and heading counts, margins included: with a heading of 60 pixels over
    // names needing 45, the column needs 60 and its floor is 60 too; with names needing 140 it
    // needs 140 and may be narrowed to 60.
    needs.push_back(std::max(room[c] + qv::forms::kCellMargins, heading));
  }
  floors[0] = needs[0];
  // The frame on both sides and the width of a scroll bar are taken off first, so the columns
  // still fit when a vertical bar is shown.
  const int available = qv::forms::fromTwips(GridWidthTwips) -
                        2 * linesGrid->table()->frameWidth() -
                        linesGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  std::vector<int> widths = qv::forms::fitColumns(needs, floors, available);
  const int used = std::accumulate(widths.begin(), widths.end(), 0);
  // If the columns use 700 of 760 pixels, the account column gets the other 60.
  if (used < available) widths[1] += available - used;
  for (int c = 0; c < 9; ++c)
    linesGrid->setColWidth(c, qv::forms::toTwips(widths[static_cast<std::size_t>(c)]));
}

// Gives up this screen's share of the books. They are held by a shared pointer, so they are
// released when the last holder lets go.
void DBandCR::onUnload() { books_.reset(); }

// The window box leaves as Exit does; an open entry (the user agreed to lose it) is cancelled
// first.
void DBandCR::exitByWindowBox() {
  if (entryMode_) cCancel_Click();
  cExit_Click();
}

// The tests run from left to right, so the question is put only when the form is loaded and an
// entry is open. If the user declines, the event is ignored and the window stays with the entry as
// it was.
void DBandCR::closeEvent(QCloseEvent* event) {
  if (isLoaded() && entryMode_ && !banking::ConfirmCloseUnsaved()) {
    event->ignore();
    return;
  }
  qv::forms::Form::closeEvent(event);
}

// Grid row r becomes element r - 1 of the result, the same shift JournalEntryLoader uses the other
// way. Empty lines are included, so the result has JournalLineCount rows whatever is filled in.
std::vector<JournalRow> DBandCR::gridRows() const {
  std::vector<JournalRow> rows;
  for (int r = 1; r <= JournalLineCount; ++r) {
    JournalRow row;
    for (int c = 0; c < 9; ++c) row[static_cast<std::size_t>(c)] = linesGrid->TextMatrix(r, c);
    rows.push_back(row);
  }
  return rows;
}

// Resets the texts and makes the first entity cell current. The colour of the totals and their
// "balanced" property are left alone, which is why Add, Update and Cancel call JournalTotals()
// afterwards.
void DBandCR::ClearJournalGrid() {
  for (int r = 1; r <= JournalLineCount; ++r)
    for (int c = 0; c < 9; ++c) linesGrid->setTextMatrix(r, c, Blank);
  linesGrid->setCell(1, 0);
  debitTotalBox->setText(QStringLiteral("0.00"));
  creditTotalBox->setText(QStringLiteral("0.00"));
}

void DBandCR::JournalTotals() {
  // The totals are worked out afresh from the whole grid, so no running sum can drift from the
  // cells. The namespace must be written out: inside the class the bare name means this method.
  const JournalTotalsResult t = qv::ledger::JournalTotals(gridRows());
  debitTotalBox->setText(formatMoney(t.Debits));
  creditTotalBox->setText(formatMoney(t.Credits));
  // White while the entry balances, pale red while it does not. The property set below carries the
  // same answer as a plain value.
  const QString css = t.Balanced ? QStringLiteral("background-color: rgb(255,255,255);")
                                 : QStringLiteral("background-color: rgb(255,192,192);");
  debitTotalBox->setStyleSheet(css);
  creditTotalBox->setStyleSheet(css);
  debitTotalBox->setProperty("balanced", t.Balanced);
  creditTotalBox->setProperty("balanced", t.Balanced);
  qv::forms::repaintNow(debitTotalBox);
  qv::forms::repaintNow(creditTotalBox);
}

void DBandCR::EmptyJournalCheck() {
  // Both ends are true at once only when there are no records; with at least one of them false
  // there is something to browse and nothing changes.
  if (!journalData->Recordset().EOF() || !journalData->Recordset().BOF()) return;
  editButton->setEnabled(false);
  deleteButton->setEnabled(false);
  searchButton->setEnabled(false);
  // A number of 0 stands for no entry: Edit and Delete go no further with it. The method only
  // switches buttons off; setEntryMode() is what switches them on again.
  transactionBox->setText(QStringLiteral("0"));
}

// Run after a choice from a pick list. The current line is copied, JournalLineCheck may change the
// copy, and only account, enterprise and group are written back. The entity, the figures and the
// marks stay as they are in the grid.
void DBandCR::DistributionLineCheck() {
  const int col = linesGrid->Col();
  const int r = linesGrid->Row();
  JournalRow row;
  for (int c = 0; c < 9; ++c) row[static_cast<std::size_t>(c)] = linesGrid->TextMatrix(r, c);
  JournalLineCheck(*books_, row);
  for (int c = 1; c <= 3; ++c) linesGrid->setTextMatrix(r, c, row[static_cast<std::size_t>(c)]);
  // The column that was current on entry is made current again, since moveToCell() counts from it
  // when the keys go on to the next cell.
  linesGrid->setCol(col);
}

// Switches the screen between browsing and entry. The two sets of buttons are opposites, so Update
// and Cancel work only with an entry open, while the calculator is not touched and works in both.
// The browse list is hidden during entry so that no other row can be picked.
void DBandCR::setEntryMode(bool entry, QPushButton* pressed) {
  entryMode_ = entry;
  linesGrid->setEnabled(entry);
  journalGrid->setVisible(!entry);
  addButton->setEnabled(!entry);
  editButton->setEnabled(!entry);
  updateButton->setEnabled(entry);
  cancelButton->setEnabled(entry);
  deleteButton->setEnabled(!entry);
  searchButton->setEnabled(!entry);
  exitButton->setEnabled(!entry);
  for (QPushButton* b : {addButton, editButton}) {
    QFont f = b->font();
    // The button that opened the entry is shown bold at 12 points for as long as it is open; with
    // no button passed both return to plain 8 points.
    const bool big = entry && b == pressed;
    f.setBold(big);
    f.setPointSize(big ? 12 : 8);
    b->setFont(f);
  }
}

void DBandCR::hidePickLists() {
  for (ListBox* l : {entityList, accountList, enterpriseList, groupList}) l->hide();
  // The figure editors are closed along with the lists. They are hidden before they are left, so
  // leaveEditor() returns at its first test and tells no refusal.
  for (TextBox* t : {unitsEditor, weightEditor, amountEditor}) t->hide();
}

void DBandCR::placeOverColumn(QWidget* popup, int col) {
  // The place comes from the grid's current cell, so the caller must have made the wanted cell
  // current; col only decides how wide a list is. An editor takes the size of the cell, while a
  // list takes about 2394 twips over the group column and 3420 over the others.
  const QRect cell = linesGrid->cellRect(this);
  const bool isList = qobject_cast<ListBox*>(popup) != nullptr;
  int width = cell.width();
  if (isList)
    width = qv::forms::fromTwips(static_cast<int>((col == 3 ? 0.21 : 0.3) * GridWidthTwips));
  popup->setGeometry(cell.left(), cell.top(), width,
                     isList ? qv::forms::fromTwips(1530) : cell.height());
  // The pop-ups are not in the layout and share the form with the grid, so they have to be brought
  // to the front to be seen over it.
  popup->raise();
}

void DBandCR::showList(ListBox* list, const QStringList& items, bool takeFocus) {
  // The entity list is filled once, in load(), and its items argument is ignored. The other lists
  // depend on the keys already in the line and are filled again at each opening.
  if (list != entityList) {
    list->Clear();
    for (const QString& item : items) list->AddItem(item);
  }
  const QString cell = linesGrid->Text();
  {
    // Marking the cell's own entry is no choice.
    const QSignalBlocker block(list);
    // The mark is cleared first, so a cell whose text is not in the list opens with nothing chosen
    // rather than with the choice made for an earlier line.
    list->setListIndex(-1);
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == cell) {
        list->setListIndex(i);
        break;
      }
  }
  placeOverColumn(list, linesGrid->Col());
  list->show();
  if (takeFocus) list->setFocus();
}

// Acts on the grid's current cell by its column: keys open a list, figures an editor, and D and C
// switch at once. It is also called directly by moveToCell() and by the date and name boxes, so
// the cell must be set before the call.
void DBandCR::Grid1_Click() {
  if (loading_) return;
  const int r = linesGrid->Row();
  const int c = linesGrid->Col();
  // The heading row has nothing to edit.
  if (r < 1) return;
  const QString entity = linesGrid->TextMatrix(r, 0);
  const QString account = linesGrid->TextMatrix(r, 1);
  switch (c) {
    case 0:
      // A click leaves the focus where it was; the keys go on in the list.
      entityListRow_ = r;
      showList(entityList, {}, linesGrid->openedByKeys());
      break;
    case 1:
      showList(accountList, JournalAccountList(*books_, entity), true);
      break;
    case 2:
      showList(enterpriseList, JournalEnterpriseList(*books_, entity), true);
      break;
    case 3:
      // The groups offered depend on both entity and account, the accounts and enterprises on the
      // entity alone, so a line is best filled from left to right.
      showList(groupList, JournalGroupList(*books_, entity, account), true);
      break;
    case 4:
    case 5:
    case 6:
      openEditor(c == 4 ? unitsEditor : c == 5 ? weightEditor : amountEditor);
      break;
    case 7:
    case 8: {
      // The two marks switch together. With D blank and C marked, a click on D marks D and blanks
      // C; a second click on D turns it round again. Once either has been clicked the line has one
      // side, and a click cannot take both marks away.
      const int other = c == 7 ? 8 : 7;
      // An empty string is made a blank first, so the test below has one form of empty to look
      // for.
      if (linesGrid->Text().isEmpty()) linesGrid->setText(Blank);
      if (linesGrid->Text() == Blank) {
        linesGrid->setText(Mark);
        linesGrid->setTextMatrix(r, other, Blank);
      } else {
        linesGrid->setText(Blank);
        linesGrid->setTextMatrix(r, other, Mark);
      }
      linesGrid->setCol(c);
      JournalTotals();
      break;
    }
    default:
      break;
  }
}

// Only columns 0 to 6 open something to type or choose in. From the group, column 3, forward opens
// the units editor in column 4; a step to -1 or 7 leaves the cell as it is and hands the keys to
// the grid.
void DBandCR::moveToCell(bool back) {
  const int col = linesGrid->Col() + (back ? -1 : 1);
  if (col < 0 || col > 6) {
    linesGrid->setFocus();
    return;
  }
  linesGrid->setCol(col);
  Grid1_Click();
  // A click leaves the entity list without the focus; the keys go on in it.
  if (col == 0) entityList->setFocus();
}

void DBandCR::moveFromEditor(bool back) {
  if (!back && editCol_ == 6) {
    // The line's side comes next: the D mark, switched by space.
    linesGrid->setCell(editRow_, 7);
    linesGrid->setFocus();
    return;
  }
  // The grid's current cell may no longer be the one the editor was opened for, and moveToCell()
  // counts from the current cell, so it is set back first.
  linesGrid->setCell(editRow_, editCol_);
  moveToCell(back);
}

void DBandCR::openEditor(TextBox* editor) {
  // The cell is remembered because the grid's current cell can move while the editor is open.
  // editorChanged() and leaveEditor() use these two, and they must be set before the text, whose
  // rule depends on the column.
  editRow_ = linesGrid->Row();
  editCol_ = linesGrid->Col();
  {
    // A text the rule refuses comes back as it was typed, for the user to mend.
    const QSignalBlocker block(editor);
    editor->setText(lineCellShown(linesGrid->Text(), ruleOf(editCol_)));
  }
  placeOverColumn(editor, editCol_);
  editor->show();
  editor->setFocus();
  // With the whole text selected, the first key typed replaces the old figure.
  editor->selectAll();
}

void DBandCR::editorChanged(TextBox* editor) {
  // What the rule refuses ("abc", "12abc", "1e308") stays as typed, so that Update names it
  // instead of saving 0; it is told when the cell is left.
  linesGrid->setTextMatrix(editRow_, editCol_, lineCellShown(editor->text(), ruleOf(editCol_)));
  // Only an amount calls for new totals; units and weight leave them as they are.
  if (editor == amountEditor) JournalTotals();
}

void DBandCR::leaveEditor(TextBox* editor) {
  // Hiding an editor that has the focus moves the focus away, which can call this method again. By
  // then the editor counts as hidden, so a refusal is not told twice.
  if (editor->isHidden()) return;
  editor->hide();
  qv::forms::tellRefusal(lineCellRefusal(linesGrid->TextMatrix(editRow_, editCol_), editRow_,
                                         QString::fromLatin1(Headings[editCol_]),
                                         ruleOf(editCol_)));
}

void DBandCR::List1_Click() {
  const int i = entityList->ListIndex();
  if (i < 0) return;
  // The list may have stayed open, without the focus, while another line became current: the
  // choice goes to the line it was opened for.
  if (entityListRow_ >= 1 && entityListRow_ < linesGrid->Rows() &&
      (linesGrid->Row() != entityListRow_ || linesGrid->Col() != 0))
    linesGrid->setCell(entityListRow_, 0);
  // The first row of the list means no entity, whatever its text, and is stored as a blank.
  linesGrid->setText(i == 0 ? Blank : entityList->List(i));
  entityList->hide();
  DistributionLineCheck();
}

void DBandCR::List2_Click() {
  const int i = accountList->ListIndex();
  if (i < 0) return;
  const QString item = accountList->List(i);
  // Returning without hiding the list is the signal the key handler looks for: it reads the list
  // as still open and does not move on to the next cell.
  if (item.startsWith(QLatin1Char('*'))) return;  // a heading row
  const int r = linesGrid->Row();
  if (i == 0) {
    // The first row clears all nine cells of the line, figures and marks included, so the totals
    // have to be worked out again without its amount.
    for (int c = 0; c < 9; ++c) linesGrid->setTextMatrix(r, c, Blank);
    linesGrid->setCol(1);
    accountList->hide();
    groupList->Clear();
    groupList->AddItem(Blank);
    JournalTotals();
    return;
  }
  linesGrid->setText(item);
  accountList->hide();
  linesGrid->setCol(1);
  DistributionLineCheck();
}

void DBandCR::List3_Click() {
  const int i = enterpriseList->ListIndex();
  if (i < 0) return;
  // As in the entity list, the first row is stored as a blank.
  linesGrid->setText(i == 0 ? Blank : enterpriseList->List(i));
  enterpriseList->hide();
  DistributionLineCheck();
}

void DBandCR::List4_Click() {
  const int i = groupList->ListIndex();
  if (i < 0) return;
  const QString item = groupList->List(i);
  // The match includes the leading space; any other row is taken as the name of a group.
  if (item != QLatin1String(" ADD NEW GROUP")) {
    linesGrid->setText(item);
    groupList->hide();
    DistributionLineCheck();
    return;
  }
  const int r = linesGrid->Row();
  const QString entity = linesGrid->TextMatrix(r, 0);
  const QString account = linesGrid->TextMatrix(r, 1);
  linesGrid->setCol(3);
  groupList->hide();
  // A new group is made for an entity and an account, so without both there is nothing to make it
  // under: the cell is blanked and nothing is asked.
  if (blankOrEmpty(entity) || blankOrEmpty(account)) {
    linesGrid->setTextMatrix(r, 3, Blank);
    return;
  }
  QString group = qv::shell::CleanNameText(
      qv::forms::inputBox(NewJournalGroupPrompt(entity, account), NewJournalGroupTitle));
  // The typed name stands in the cell while the group is being made. It is then replaced by the
  // name NewJournalGroup returns, or by a blank if the books fail.
  linesGrid->setTextMatrix(r, 3, group.isEmpty() ? Blank : group);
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
    // The hourglass is taken away before the message, which waits for the user.
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::forms::msgBox(qv::shell::notSavedMessage(e, QStringLiteral("The group was not saved.")));
    linesGrid->setTextMatrix(r, 3, Blank);
    return;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  linesGrid->setTextMatrix(r, 3, group);
}

void DBandCR::cAdd_Click() {
  // The number first: when the books cannot give one, the screen stays as it was.
  const long number = NextJournalNumber(*books_);
  setEntryMode(true, addButton);
  ClearJournalGrid();
  JournalTotals();
  nameBox->setText(Blank);
  // The company's last number is moved on as soon as the entry is started, and Cancel does not set
  // it back.
  qv::shell::CompanyContext::current().LastTransactionNumber = static_cast<int>(number);
  transactionBox->setText(QString::number(number));
  isNewEntry_ = true;
  dateBox->setFocus();
}

void DBandCR::cEdit_Click() {
  // The entry to change is the one on the browse list's current row.
  if (qv::basic::Val(transactionBox->text().toStdString()) <= 0) JournalEntryLoader();
  // Still no number after the loader has run means there was no entry to load, so the screen stays
  // in browse mode.
  if (qv::basic::Val(transactionBox->text().toStdString()) <= 0) return;
  setEntryMode(true, editButton);
  isNewEntry_ = false;
}

// Each way out before the save has succeeded leaves entry mode on and the lines in the grid, so
// the user can correct them and press Update again.
void DBandCR::cUpdate_Click() {
  // Closing the editors loses nothing, because their text is already in the cells.
  hidePickLists();
  const auto date = banking::typedDate(dateBox->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    dateBox->setFocus();
    return;
  }
  JournalEntry entry;
  entry.Transaction = static_cast<long>(qv::basic::Val(transactionBox->text().toStdString()));
  entry.Date = *date;
  entry.Name = nameBox->text();
  entry.Rows = gridRows();
  JournalSaveResult saved;
  try {
    saved = SaveJournalEntry(*books_, entry, isNewEntry_);
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(journalFailureText("The entry could not be saved", e));
    return;
  }
  // The save can fail in two ways: a failure of the books arrives as an exception, while an entry
  // that is not accepted comes back with its own message.
  if (saved.Outcome != JournalSaveOutcome::Saved) {
    qv::forms::msgBox(saved.Message);
    return;
  }
  // The number saved can differ from the one given at Add. If Add gave 41 and the entry was saved
  // as 42, the last number becomes 42; the comparison keeps it from ever going down here.
  if (isNewEntry_ && saved.Transaction > qv::shell::CompanyContext::current().LastTransactionNumber)
    qv::shell::CompanyContext::current().LastTransactionNumber =
        static_cast<int>(saved.Transaction);
  setEntryMode(false, nullptr);
  ClearJournalGrid();
  JournalTotals();
  refreshBrowse();
}

// Reads the browse list again without loading an entry, since the row changes this causes are
// ignored while loadingEntry_ is set. A caller that wants the current row shown calls
// JournalEntryLoader() itself, as Delete does.
void DBandCR::refreshBrowse() {
  loadingEntry_ = true;
  journalData->Refresh();
  loadingEntry_ = false;
  EmptyJournalCheck();
}

long DBandCR::browsedNumber() const {
  auto& rs = journalData->Recordset();
  // With no current record there is no field to read; 0 is returned for that, and
  // JournalEntryLoader() tests for it.
  if (rs.EOF() || rs.BOF()) return 0;
  return static_cast<long>(rs.field("Transaction").toInt());
}

// Drops what was typed without writing to the books. A group added from the group list in the
// meantime is not undone. Entry mode ends first, so the buttons are back to browsing even if
// reading the journal again fails.
void DBandCR::cCancel_Click() {
  setEntryMode(false, nullptr);
  hidePickLists();
  ClearJournalGrid();
  JournalTotals();
  refreshBrowse();
}

void DBandCR::cDelete_Click() {
  const long number = static_cast<long>(qv::basic::Val(transactionBox->text().toStdString()));
  if (number <= 0) return;
  // The second button, No, is the default, so a hasty Enter does not delete.
  if (qv::forms::msgBox(QStringLiteral("Do you want to delete this transaction ?"),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QStringLiteral("Deleting is PERMANENT!"),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  // If this throws, the lines below are skipped and the button's own handler tells the failure,
  // with the entry still on the screen.
  DeleteJournalEntry(*books_, number);
  refreshBrowse();
  if (!journalData->Recordset().EOF()) JournalEntryLoader();
}

void DBandCR::cSearch_Click() {
  const QString answer =
      qv::forms::inputBox(QStringLiteral("Enter the Transaction Number you want to find"),
                          QStringLiteral("Find a Transaction"), QStringLiteral("1"));
  if (answer.isEmpty() || answer == Blank) return;
  const long number = static_cast<long>(qv::basic::Val(answer.toStdString()));
  if (number == 0) return;
  // The search moves the browse list's own current record, and JournalEntryLoader() then loads
  // from that record, so the list and the lines show the same entry.
  if (!journalData->FindFirst("Transaction = ?", {qv::db::Value(number)})) {
    qv::forms::msgBox(QStringLiteral(
        "No Match Found.  Either the transaction does not exist, or it is of a different type."));
    return;
  }
  JournalEntryLoader();
}

// The grid is cleared before anything is read, so when there is no current record or its entry
// cannot be found, the lines of the entry shown before do not remain.
void DBandCR::JournalEntryLoader() {
  ClearJournalGrid();
  const long number = browsedNumber();
  if (number == 0) {
    nameBox->setText(Blank);
    return;
  }
  const auto entry = LoadJournalEntry(*books_, number);
  if (!entry) return;
  transactionBox->setText(QString::number(entry->Transaction));
  dateBox->setText(banking::formatDate(entry->Date, "mm, dd, yyyy"));
  nameBox->setText(entry->Name);
  // Grid row 1 takes element 0 of the entry's rows, so the entry must bring at least
  // JournalLineCount rows.
  for (int r = 1; r <= JournalLineCount; ++r)
    for (int c = 0; c < 9; ++c)
      linesGrid->setTextMatrix(
          r, c, entry->Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
  JournalTotals();
}

void DBandCR::cCalculator_Click() { qv::forms::startCalculator(); }

void DBandCR::cExit_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  // The first call fetches the function that leads back and the second runs it; when none has been
  // set the form just closes. It runs before unloadForm(), while this screen still holds the
  // books.
  if (banking::TransactionsReturner()) banking::TransactionsReturner()();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  unloadForm();
}

}  // namespace qv::ledger
