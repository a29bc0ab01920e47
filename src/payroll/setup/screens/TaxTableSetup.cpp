/*
 * Edits the payroll tax tables: a header of type, account, group and amounts, and twelve bracket
 * levels spread over three grids that look like one. mode_ (Viewing, Adding, Editing) decides
 * which fields take input; saving and deleting both end in the Cancel handler, which clears the
 * screen and returns to Viewing. A level cell keeps two texts, the one shown and the one typed,
 * and saving reads the typed one, so figures have to be written through setCell(). Update collects
 * the screen into one TaxTable, checks it and hands it to TaxTableStore. levelsTyped_ remembers
 * levels typed while a table is merely viewed, so that choosing another table or leaving asks
 * first.
 */
#include "payroll/setup/screens/TaxTableSetup.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/TaxTableStore.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScreenScale.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TableTabConvention.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

// One space, not an empty string, stands for "nothing entered". It is the first row of the type,
// state and group lists, and tableOnScreen() puts it in for an empty name, group or state, so the
// checks in Update compare with it.
const QString kBlank = QStringLiteral(" ");
const QString kZero = QStringLiteral("0.00");
// Sets the rows of the grids, the height of the band and the number of levels saved.
constexpr int kLevels = 12;
// The item role that holds a cell's text as typed, beside the formatted text shown.
constexpr int kRawRole = Qt::UserRole;

// An amount and a rate of the table as the typed-amount rules read them; Update refuses, by
// name, what the rules refuse before anything is read.
qv::basic::Money amountOf(const QString& text) {
  // A refused text reads as zero here, so a TaxTable from tableOnScreen() can hold zeros nobody
  // typed. It must not be written before refusesAnAmount() has passed the screen.
  return qv::shell::ReadTypedAmount(text).figure.value_or(qv::basic::Money());
}
qv::basic::FourPlaces rateOf(const QString& text) {
  return qv::shell::ReadTypedRate(text).figure.value_or(qv::basic::FourPlaces());
}

// "0.00" for an amount ("12,345.67" and "$5" read whole); any other text as it is, for Update
// to refuse by name.
QString formatted(const QString& text) {
  // A blank text stays blank and does not turn into 0.00 while the user is still typing.
  if (text.trimmed().isEmpty()) return text;
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(text);
  if (!reading) return text;
  // The pattern has no thousands mark: "12,345.67" comes out as "12345.67" and "$5" as "5.00".
  return QString::fromStdString(qv::basic::Format(*reading.figure, "0.00"));
}

QString numberText(double value) { return QString::fromStdString(qv::basic::CStr(value)); }
template <int Places>
QString numberText(qv::basic::Fixed<Places> value) {
  return numberText(value.toDouble());
}

TextBox* amountBox(QWidget* parent, const char* name) {
  auto* box = makeControl<TextBox>(parent, QString::fromLatin1(name));
  // This screen only selects the text on focus.
  box->setMovesOnEnter(false);
  box->setBlankWhenEmptied(false);
  box->setText(kZero);
  return box;
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headings) {
  auto* g = makeControl<QTableWidget>(parent, QString::fromLatin1(name));
  g->setRowCount(kLevels);
  g->setColumnCount(static_cast<int>(headings.size()));
  g->setHorizontalHeaderLabels(headings);
  g->verticalHeader()->hide();
  // The three grids read as one table: side by side, without frames of their own, their
  // columns as wide as the band's proportions make them (layBand).
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lets layBand() make columns as narrow as the proportions ask; the header's default minimum
  // could widen them and break the alignment of the three grids.
  g->horizontalHeader()->setMinimumSectionSize(0);
  g->setFrameShape(QFrame::NoFrame);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without scroll bars a row that does not fit could not be reached, so load() gives the band a
  // minimum height that holds every level.
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionMode(QAbstractItemView::NoSelection);
  // Never Qt's Tab round of every cell (the rate grid walks by the keys of every grid); the
  // arrows move in a grid.
  g->setTabKeyNavigation(false);
  // A new QTableWidget has no items, and item() gives null for an empty cell. Filling them all
  // here lets the rest of the code use what cellOf() returns without a test.
  for (int r = 0; r < kLevels; ++r)
    for (int c = 0; c < g->columnCount(); ++c) g->setItem(r, c, new QTableWidgetItem);
  return g;
}

}  // namespace

TaxTableSetup::TaxTableSetup() {
  setObjectName(QStringLiteral("TaxTableSetup"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Tax Table Setup"));

  tableList = qv::forms::makeChoiceList(this, QStringLiteral("ComboTaxTable"));
  nameBox = makeControl<TextBox>(this, QStringLiteral("tTableName"));
  nameBox->setMovesOnEnter(false);
  nameBox->setBlankWhenEmptied(false);
  typeBox = makeControl<ComboBox>(this, QStringLiteral("ComboTypeofTax"));
  entityBox = makeControl<QLineEdit>(this, QStringLiteral("TextTaxEntity"));
  entityBox->setText(QStringLiteral("Liabilities"));
  accountBox = makeControl<QLineEdit>(this, QStringLiteral("TextTaxAccount"));
  // The type decides them: they are shown, never typed into.
  for (QLineEdit* shown : {entityBox, accountBox}) {
    shown->setReadOnly(true);
    shown->setEnabled(false);
  }
  groupBox = makeControl<ComboBox>(this, QStringLiteral("ComboTaxGroup"));
  stateLabel = makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label4"), 3),
                                   QStringLiteral("State Abreviation (2 Chr)"));
  stateBox = makeControl<ComboBox>(this, QStringLiteral("W2Abr"));
  stdDeductionBox = amountBox(this, "tStandardDeduction");
  perExemptionBox = amountBox(this, "tPerExemption");
  maxTaxBox = amountBox(this, "tMaximumTax");
  maxBaseBox = amountBox(this, "tMaximumTaxBase");
  adjustmentsFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                            QStringLiteral("State and Local Adjustments"));
  perExemptionTaxBox = amountBox(adjustmentsFrame, "tPerExemptionTax");
  reduceAgiBox = makeControl<QCheckBox>(adjustmentsFrame, QStringLiteral("CheckReduceAGIFederal"),
                                        QStringLiteral("Reduce AGI By Federal Tax Withheld"));
  roundDollarsBox = makeControl<QCheckBox>(adjustmentsFrame, QStringLiteral("CheckRoundDollars"),
                                           QStringLiteral("Round to Whole Dollars"));
  auto* frameLayout = new QFormLayout(adjustmentsFrame);
  frameLayout->addRow(QStringLiteral("Per Exemption\nReduces Tax"), perExemptionTaxBox);
  frameLayout->addRow(reduceAgiBox);
  frameLayout->addRow(roundDollarsBox);

  // The headings follow the Column enum. cellOf() uses Level and Over directly as column numbers
  // of this grid and counts the rate grid's columns from ButNotOver, so a column moved here has to
  // move in the enum too.
  levelGrid = grid(this, "Grid1", {QStringLiteral("Level"), QStringLiteral("Over")});
  rateGrid = grid(
      this, "Grid2",
      {QStringLiteral("But Not Over"), QStringLiteral("Flat Tax"), QStringLiteral("Tax Rate")});
  excessGrid = grid(this, "Grid3", {QStringLiteral("Of Excess Over")});
  // Only the rate grid takes typing: the others are filled by the program and take no focus.
  for (QTableWidget* shown : {levelGrid, excessGrid}) shown->setFocusPolicy(Qt::NoFocus);
  // The level numbers are written once. ClearTaxBrackets() leaves this column out, so they stay
  // when the figures are cleared.
  for (int r = 0; r < kLevels; ++r) levelGrid->item(r, 0)->setText(numberText(r + 1).prepend(u' '));
  // One editor serves the whole rate grid. Its parent is the viewport, so the rectangle
  // visualItemRect() gives can be used as its position without conversion.
  cellEditor = makeControl<QLineEdit>(rateGrid->viewport(), QStringLiteral("tGridFill"));
  cellEditor->hide();
  stateLabel->hide();
  stateBox->hide();

  addButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableAdd"), QStringLiteral("&Add"));
  editButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableEdit"), QStringLiteral("&Edit"));
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableUpdate"), QStringLiteral("&Update"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableCancel"), QStringLiteral("&Cancel"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableDelete"), QStringLiteral("&Delete"));
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cTaxTableExit"), QStringLiteral("E&xit"));

  auto* header = new QGridLayout;
  int row = 0;
  // A field takes two layout columns, label and box: column 0 fills 0 and 1, column 1 fills 2 and
  // 3. row is captured by reference, so the ++row between the calls moves the next fields down.
  auto addRow = [&](const QString& label, QWidget* box, int column) {
    header->addWidget(new QLabel(label), row, column * 2);
    header->addWidget(box, row, column * 2 + 1);
  };
  addRow(QStringLiteral("Choose a Tax Table"), tableList, 0);
  addRow(QStringLiteral("Enter Name for New Table"), nameBox, 1);
  ++row;
  addRow(QStringLiteral("Type of Tax"), typeBox, 0);
  addRow(QStringLiteral("Entity"), entityBox, 1);
  ++row;
  addRow(QStringLiteral("Account"), accountBox, 0);
  addRow(QStringLiteral("Group"), groupBox, 1);
  ++row;
  // Not made with addRow(), which creates a label nobody keeps: applyTypeRules() has to show and
  // hide this label together with its box.
  header->addWidget(stateLabel, row, 0);
  header->addWidget(stateBox, row, 1);
  addRow(QStringLiteral("Std Deduction"), stdDeductionBox, 1);
  ++row;
  addRow(QStringLiteral("Per Exemption\nReduces AGI"), perExemptionBox, 0);
  addRow(QStringLiteral("Max Tax"), maxTaxBox, 1);
  ++row;
  addRow(QStringLiteral("Max Taxable"), maxBaseBox, 0);
  header->addWidget(adjustmentsFrame, row, 2, 1, 2);

  // The grids stand in the band at the places layBand gives them.
  band_ = new QWidget(this);
  // No layout manages the grids inside the band, so a resize has to call layBand(). The watcher
  // returns false to let the band handle the event as usual.
  for (QTableWidget* g : {levelGrid, rateGrid, excessGrid}) g->setParent(band_);
  qv::forms::watchEvents(band_, [this](QEvent* e) {
    if (e->type() == QEvent::Resize) layBand();
    return false;
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {addButton, editButton, updateButton, cancelButton, deleteButton, exitButton})
    buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(header);
  main->addWidget(band_, 1);
  main->addLayout(buttons);

  // When Click arrives the list already stands on the new row, so a refusal has to move it back to
  // the row whose figures are still on the screen.
  connect(tableList, &ComboBox::Click, this, [this] {
    // Levels typed and not saved stay, unless the user agrees to show the table chosen.
    if (levelsTyped_ && !qv::forms::UnsavedWork::mayReplace(true)) {
      // Keeps the move back from raising Click again and asking the same question twice.
      const QSignalBlocker quiet(tableList);
      tableList->setListIndex(shownTable_);
      return;
    }
    ComboTaxTable_Click();
    // Read back from the list and not taken from the click, because the handler may have changed
    // the choice: a heading or the first row ends with no row chosen, -1.
    shownTable_ = tableList->ListIndex();
  });
  // The two signals do different work. A choice from the list also sets the entity and account; a
  // change of the text just applies the rules on which fields show and take input.
  connect(typeBox, &ComboBox::Click, this, [this] { ComboTypeofTax_Click(); });
  connect(typeBox, &ComboBox::Change, this, [this] { applyTypeRules(); });
  connect(groupBox, &ComboBox::Click, this, [this] { ComboTaxGroup_Click(); });
  // What the amount rule refuses is told once, named as Update names it, and the box takes
  // back what it held.
  for (const auto& [box, name] : amountBoxes())
    box->setRefusal(TextBox::Kind::Amount, qv::shell::AmountBoxRule(QString::fromLatin1(name)));
  connect(stdDeductionBox, &TextBox::lostFocus, this, [this] { stdDeductionLeft(); });
  connect(stateBox, &ComboBox::lostFocus, this, [this] { stateCodeLeft(); });
  // Grid positions count from 0, levels from 1, and this grid's first column is ButNotOver: a
  // click on row 2, column 1 edits the Flat Tax of level 3.
  connect(rateGrid, &QTableWidget::cellClicked, this,
          [this](int r, int c) { clickCell(r + 1, static_cast<Column>(ButNotOver + c)); });
  // The rate grid's cells are typed in: the keys of every grid, the editor opened as a click
  // opens it.
  qv::forms::typedInTable(rateGrid, {{}, [this](int r, int c) {
                                       clickCell(r + 1, static_cast<Column>(ButNotOver + c));
                                     }});
  qv::forms::typedInEditor(rateGrid, cellEditor);
  // The cell follows every change of the text, so closing the editor needs no commit step and
  // loses nothing.
  connect(cellEditor, &QLineEdit::textChanged, this,
          [this](const QString& t) { editorChanged(t); });
  // The editor goes when it loses the focus.
  qv::forms::watchEvents(cellEditor, [this](QEvent* e) {
    if (e->type() == QEvent::FocusOut) cellEditor->hide();
    return false;
  });
  connect(addButton, &QPushButton::clicked, this, [this] { cTaxTableAdd_Click(); });
  connect(editButton, &QPushButton::clicked, this, [this] { cTaxTableEdit_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cTaxTableUpdate_Click(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cTaxTableCancel_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { cTaxTableDelete_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cTaxTableExit_Click(); });
}

// The order matters: the font decides the row height, the row height decides levelsHeight(), and
// the band is laid out from that. taxDb_ must be set before the pick list is read.
void TaxTableSetup::load() {
  const double ratio = qv::forms::screenHeightRatio(this);
  for (QTableWidget* g : {levelGrid, rateGrid, excessGrid}) {
    qv::forms::scaleFontToScreen(g, ratio);
    // The rows follow the font, so that no figure is cut.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
  }
  // Every level in sight: the heading and twelve rows.
  band_->setMinimumHeight(levelsHeight());
  layBand();
  taxDb_ = PayrollFiles::taxDatabase();
  TaxTablePickList();
  stateBox->Clear();
  stateBox->AddItem(kBlank);
  for (const QString& code : TaxTableStore::stateCodes()) stateBox->AddItem(code);
  typeBox->Clear();
  typeBox->AddItem(kBlank);
  for (const QString& type : TaxTableStore::taxTypes()) typeBox->AddItem(type);
  ClearTaxBrackets();
  // Viewing, as the screen opens: the level grid takes typing until the first Cancel, and what
  // is typed there is what Update saves of the table shown.
  setMode(Mode::Viewing);
  // These lines override what setMode(Viewing) has just set: it turns the grid off and Cancel on.
  rateGrid->setEnabled(true);
  adjustmentsFrame->setEnabled(false);
  cancelButton->setEnabled(false);
  levelsTyped_ = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// The heading plus one row height per level: with a heading of 24 pixels and rows of 20 that is 24
// + 12 x 20 = 264. The rows must have their final height before this is asked.
int TaxTableSetup::levelsHeight() const {
  return rateGrid->horizontalHeader()->sizeHint().height() +
         kLevels * rateGrid->verticalHeader()->defaultSectionSize();
}

// Places the three grids edge to edge and sets their column widths. load() and each resize of the
// band call it, so it works everything out from the present width and keeps no state.
void TaxTableSetup::layBand() {
  // W is the window's width in twips; the band is laid out at B = 0.63 W from 0.01 W on.
  const double w = qv::forms::toTwips(width());
  const double b = 0.63 * w;
  auto px = qv::forms::fromTwipsRounded;
  // The margin is measured from the window's left edge but the grids are placed inside the band,
  // so the band's own offset is taken off.
  const int left = px(0.01 * w) - band_->x();
  // No taller than the rows need, and no taller than the band can show.
  const int height = std::min(band_->height(), levelsHeight());
  // The parts add up to 0.98 of B. For a window of 10000 twips B is 6300, so the Level column gets
  // 504 twips and each of the other five 1134.
  const struct {
    QTableWidget* grid;
    std::vector<double> columns;  // parts of B
  } grids[] = {{levelGrid, {0.08, 0.18}}, {rateGrid, {0.18, 0.18, 0.18}}, {excessGrid, {0.18}}};
  int x = left;
  double edge = 0.01 * w;  // where the next grid starts, in twips
  for (const auto& g : grids) {
    double columnEdge = edge;
    for (std::size_t c = 0; c < g.columns.size(); ++c) {
      const double next = columnEdge + g.columns[c] * b;
      // A width is the difference of two rounded edges, not a rounded width, so rounding errors do
      // not add up. Edges at 10.4, 20.8 and 31.2 pixels become 10, 21 and 31 and give columns of
      // 11 and 10, which fill the grid's 21 exactly; rounding 10.4 twice would give 20.
      g.grid->setColumnWidth(static_cast<int>(c), px(next) - px(columnEdge));
      columnEdge = next;
    }
    const int gridWidth = px(columnEdge) - px(edge);
    g.grid->setGeometry(x, 0, gridWidth, height);
    x += gridWidth;
    edge = columnEdge;
  }
  // As wide as one column of the rate grid, all three being equal; clickCell() then needs to set
  // just the place and height.
  cellEditor->setFixedWidth(px(0.18 * b));
}

// Refills the list after each save or delete. The rows are not all tables: the first one and those
// starting with an asterisk are handled apart in ComboTaxTable_Click().
void TaxTableSetup::TaxTablePickList() {
  tableList->Clear();
  for (const QString& line : TaxTableStore::pickList(taxDb_)) tableList->AddItem(line);
}

// --- the level grid ---------------------------------------------------------------------------

static QTableWidgetItem* cellOf(QTableWidget* g1, QTableWidget* g2, QTableWidget* g3, int level,
                                TaxTableSetup::Column column) {
  // Levels count from 1 and grid rows from 0. Over of level 3 is row 2, column 1 of the first
  // grid; TaxRate of level 3 is row 2, column 2 of the second.
  switch (column) {
    case TaxTableSetup::Level:
    case TaxTableSetup::Over:
      return g1->item(level - 1, column);
    case TaxTableSetup::ButNotOver:
    case TaxTableSetup::FlatTax:
    case TaxTableSetup::TaxRate:
      return g2->item(level - 1, column - TaxTableSetup::ButNotOver);
    case TaxTableSetup::OfExcessOver:
      return g3->item(level - 1, 0);
  }
  return nullptr;
}

// Gives the text as shown, which can differ from the typed text that is saved.
QString TaxTableSetup::cellText(int level, Column column) const {
  return cellOf(levelGrid, rateGrid, excessGrid, level, column)->text();
}

// Writes both texts of a cell together. Setting the item's text alone would show a new figure
// while Update went on saving the old one.
void TaxTableSetup::setCell(int level, Column column, const QString& typed) {
  QTableWidgetItem* item = cellOf(levelGrid, rateGrid, excessGrid, level, column);
  item->setText(formatted(typed));
  // What was typed is what Update stores, every decimal of it.
  item->setData(kRawRole, typed);
}

// Both texts of the five figure columns become 0.00, so a level nobody fills in is saved as zeros.
void TaxTableSetup::ClearTaxBrackets() {
  for (int level = 1; level <= kLevels; ++level)
    for (Column c : {Over, ButNotOver, FlatTax, TaxRate, OfExcessOver}) setCell(level, c, kZero);
}

void TaxTableSetup::clickCell(int level, Column column) {
  // The levels take typing from the opening until the first Cancel, and while a table is
  // being added or edited.
  if (!rateGrid->isEnabled() || column < ButNotOver || column > TaxRate) return;
  // Set before the editor opens, because editorChanged() writes to the cell these two name.
  editRow_ = level;
  editColumn_ = column;
  const QRect place = rateGrid->visualItemRect(rateGrid->item(level - 1, column - ButNotOver));
  cellEditor->move(place.topLeft());
  cellEditor->setFixedHeight(place.height());
  // Filling the editor would otherwise raise textChanged, and editorChanged() would count the
  // levels as typed though the user had just clicked a cell.
  const QSignalBlocker quiet(cellEditor);
  // Opens with the typed text, not the formatted one, so that going over a cell again loses no
  // decimals.
  cellEditor->setText(
      cellOf(levelGrid, rateGrid, excessGrid, level, column)->data(kRawRole).toString());
  cellEditor->selectAll();
  cellEditor->show();
  cellEditor->setFocus();
}

void TaxTableSetup::editorChanged(const QString& text) {
  // Needed while viewing alone: in the other modes the table list and Exit are disabled, so
  // nothing there can replace the figures unasked.
  if (mode_ == Mode::Viewing) levelsTyped_ = true;
  setCell(editRow_, editColumn_, text);
  // The top of one level is the bottom of the next: 5000 typed as But Not Over of level 2 also
  // becomes Over and Of Excess Over of level 3. Level 12 has no next level, hence the limit.
  if (editColumn_ == ButNotOver && editRow_ < kLevels) {
    setCell(editRow_ + 1, Over, text);
    setCell(editRow_ + 1, OfExcessOver, text);
  }
}

// The standard deduction is where the first level starts. Leaving the box with 2300 in it shows
// 2300.00 and puts the same figure in Over and Of Excess Over of level 1; an empty box counts as
// 0.00.
void TaxTableSetup::stdDeductionLeft() {
  QString text = stdDeductionBox->text();
  if (text.trimmed().isEmpty()) text = QStringLiteral("0");
  text = formatted(text);
  stdDeductionBox->setText(text);
  setCell(1, Over, text);
  setCell(1, OfExcessOver, text);
}

// Puts the code in capitals first, since the comparison with the list is exact: "ny" becomes "NY".
// Other types than State carry no code to check; for State, an unknown one is told and the focus
// goes back to the box.
void TaxTableSetup::stateCodeLeft() {
  const QString code = stateBox->Text().toUpper();
  stateBox->setText(code);
  if (typeBox->Text() != QLatin1String("State")) return;
  if (TaxTableStore::stateCodes().contains(code)) return;
  qv::forms::msgBox(QStringLiteral("You must use a valid 2 character state abreviation"));
  stateBox->setFocus();
}

// --- choosing ----------------------------------------------------------------------------------

bool TaxTableSetup::tableChosen() const {
  // Index -1 means nothing chosen, row 0 clears the screen, and rows starting with an asterisk are
  // headings; what remains is a table that can be edited or deleted.
  const int i = tableList->ListIndex();
  return i > 0 && !tableList->List(i).startsWith(u'*');
}

void TaxTableSetup::showTable(const TaxTable& t) {
  nameBox->setText(t.name);
  typeBox->setText(t.typeofTax);
  stdDeductionBox->setText(formatted(numberText(t.standardDeduction)));
  perExemptionBox->setText(formatted(numberText(t.perExemption)));
  maxTaxBox->setText(formatted(numberText(t.maximumTax)));
  maxBaseBox->setText(formatted(numberText(t.maxBase)));
  perExemptionTaxBox->setText(formatted(numberText(t.perExemptionTax)));
  reduceAgiBox->setChecked(t.federalOut);
  roundDollarsBox->setChecked(t.roundToDollar);
  stateBox->setText(t.w2Abr);
  entityBox->setText(t.taxEntity);
  accountBox->setText(t.taxAccount);
  groupBox->setText(t.taxGroup);
  // Cleared first, because a stored table may have fewer than twelve levels and the figures of the
  // table shown before would stay in the rest.
  ClearTaxBrackets();
  for (const TaxLevel& level : t.levels) {
    // A level number outside 1 to 12 has no row in the grids, and its cell would be a null item.
    if (level.number < 1 || level.number > kLevels) continue;
    // The stored figures go in unformatted, so the typed text of a cell holds them in full even
    // where fewer decimals are shown. A table that is opened and saved again thus keeps its rates.
    setCell(level.number, Over, numberText(level.over));
    setCell(level.number, ButNotOver, numberText(level.butNotOver));
    setCell(level.number, FlatTax, numberText(level.flatTax));
    setCell(level.number, TaxRate, numberText(level.taxRate));
    setCell(level.number, OfExcessOver, numberText(level.ofExcessOver));
  }
  // The grid now matches the file, so there is nothing to ask about.
  levelsTyped_ = false;
}

void TaxTableSetup::ComboTaxTable_Click() {
  const int i = tableList->ListIndex();
  if (i < 0) return;
  if (i == 0) {
    cTaxTableCancel_Click();
    return;
  }
  if (tableList->List(i).startsWith(u'*')) {
    // A heading cannot stay chosen; with -1, Edit and Delete ask for a table first.
    tableList->setListIndex(-1);
    nameBox->setText(kBlank);
    typeBox->setText(kBlank);
    for (TextBox* box : {stdDeductionBox, perExemptionBox, maxTaxBox, perExemptionTaxBox})
      box->setText(kZero);
    reduceAgiBox->setChecked(false);
    roundDollarsBox->setChecked(false);
    return;
  }
  auto db = qv::db::Database::open(taxDb_.toStdString());
  if (auto table = readTaxTable(*db, tableList->List(i))) showTable(*table);
  // The handler shows a table without opening it for editing, so type and state stay locked until
  // setMode() or the type rules release them.
  typeBox->setEnabled(false);
  stateBox->setEnabled(false);
}

// Brings the fields in line with the type shown: the state code shows for State alone, and the
// adjustments take input for State and Local or City. It changes no entity or account, so it can
// also run for a stored table.
void TaxTableSetup::applyTypeRules() {
  const QString type = typeBox->Text();
  const bool state = type == QLatin1String("State");
  stateLabel->setVisible(state);
  stateBox->setVisible(state);
  adjustmentsFrame->setEnabled(state || type == QLatin1String("Local or City"));
  FillTaxGroupList();
}

void TaxTableSetup::ComboTypeofTax_Click() {
  // While viewing, the entity and account shown are the stored ones and must not be replaced by
  // the defaults of the type.
  if (mode_ == Mode::Viewing) return;
  const QString type = typeBox->Text();
  entityBox->setText(QStringLiteral("Liabilities"));
  // Has to be set before applyTypeRules() below, because FillTaxGroupList() looks for groups under
  // the account in this box.
  accountBox->setText(TaxTableStore::taxAccountOf(type));
  const bool grouped = type == QLatin1String("EIC") || type == QLatin1String("State") ||
                       type == QLatin1String("Local or City");
  // A blank type decides nothing, so the group box stays as it is.
  if (!type.trimmed().isEmpty()) groupBox->setEnabled(grouped);
  // For another type the code is emptied, or the state of an earlier choice would be saved with
  // the table.
  if (type == QLatin1String("State"))
    stateBox->setEnabled(true);
  else if (!type.trimmed().isEmpty())
    stateBox->setText(QString());
  applyTypeRules();
}

// Offers the groups already used under the current account, for the three types that have groups.
// Clearing the list can lose the group in the box, so a caller that wants to keep it has to put it
// back, as Edit does.
void TaxTableSetup::FillTaxGroupList() {
  if (mode_ == Mode::Viewing) return;
  groupBox->Clear();
  groupBox->AddItem(kBlank);
  groupBox->AddItem(QStringLiteral("ADD NEW GROUP"));
  const QString type = typeBox->Text();
  if (type == QLatin1String("EIC") || type == QLatin1String("State") ||
      type == QLatin1String("Local or City")) {
    groupBox->setEnabled(true);
    auto db = qv::db::Database::open(taxDb_.toStdString());
    // The account is bound as a parameter, so a quote in it cannot break the query. Blank groups
    // are left out because the list already starts with a blank row.
    auto rs = db->openRecordset(
        "Select Distinct TaxGroup from Descriptions where TaxEntity = 'Liabilities' and "
        "TaxAccount = ? and TaxGroup <> ' ' Order By TaxGroup",
        {accountBox->text().toStdString()});
    for (const QString& group : qv::db::namesForList(rs, "TaxGroup"))
      if (!group.isNull()) groupBox->AddItem(group);
    return;
  }
  // The remaining types have no groups: the blank first row is chosen.
  groupBox->setListIndex(0);
}

// Acts on the "ADD NEW GROUP" row alone. The new name goes into the box as text and reaches the
// file when the table is saved.
void TaxTableSetup::ComboTaxGroup_Click() {
  if (groupBox->Text() != QLatin1String("ADD NEW GROUP")) return;
  const QString group = qv::forms::inputBox(QStringLiteral("Enter your New Group"));
  // The choice is dropped first, so that "ADD NEW GROUP" is not left standing as the group. An
  // entry that cleans to a single blank empties the box.
  groupBox->setListIndex(-1);
  groupBox->setText(qv::shell::CleanEntryText(group) == kBlank ? QString()
                                                               : qv::shell::CleanEntryText(group));
}

// --- commands ----------------------------------------------------------------------------------

void TaxTableSetup::setMode(Mode mode) {
  // Stored first, because the type and group handlers look at mode_ and return at once while
  // viewing.
  mode_ = mode;
  const bool entering = mode != Mode::Viewing;
  tableList->setEnabled(!entering);
  addButton->setEnabled(!entering);
  deleteButton->setEnabled(!entering);
  exitButton->setEnabled(!entering);
  cancelButton->setEnabled(true);
  // A name can be typed for a new table alone. While editing it is fixed, so Update writes back to
  // the table that was chosen.
  nameBox->setEnabled(mode == Mode::Adding);
  typeBox->setEnabled(entering);
  for (TextBox* box : {stdDeductionBox, perExemptionBox, maxTaxBox, maxBaseBox})
    box->setEnabled(entering);
  rateGrid->setEnabled(entering);
  // Group and state are just turned off here; turning them on depends on the type and is left to
  // the type handlers. The cell editor is hidden because it would otherwise stay open over a grid
  // that no longer takes typing.
  if (!entering) {
    groupBox->setEnabled(false);
    stateBox->setEnabled(false);
    cellEditor->hide();
  }
}

void TaxTableSetup::cTaxTableAdd_Click() {
  // A second Add during an entry would wipe what has been typed so far.
  if (mode_ != Mode::Viewing) return;
  // Comes before the fields are filled, because FillTaxGroupList(), reached through
  // applyTypeRules(), does nothing in Viewing.
  setMode(Mode::Adding);
  tableList->setListIndex(-1);
  nameBox->setText(kBlank);
  typeBox->setListIndex(0);
  entityBox->setText(kBlank);
  accountBox->setText(kBlank);
  groupBox->setText(QString());
  for (TextBox* box : {stdDeductionBox, perExemptionBox, maxTaxBox, perExemptionTaxBox, maxBaseBox})
    box->setText(kZero);
  reduceAgiBox->setChecked(false);
  roundDollarsBox->setChecked(false);
  ClearTaxBrackets();
  stateBox->setText(QString());
  // Stays off until State is chosen as the type.
  stateBox->setEnabled(false);
  applyTypeRules();
  nameBox->setFocus();
}

void TaxTableSetup::cTaxTableEdit_Click() {
  if (!tableChosen()) {
    qv::forms::msgBox(QStringLiteral("You must select a Tax Table to Edit"));
    return;
  }
  if (mode_ != Mode::Viewing) return;
  setMode(Mode::Editing);
  // Kept aside because refilling the list clears the box. setMode() has to come first, or the
  // refill would return without doing anything.
  const QString group = groupBox->Text();
  FillTaxGroupList();
  groupBox->setText(group);
}

// Reads the screen without checking it. Empty texts become a single blank, and amounts that cannot
// be read become zero, so the result is fit for saving after Update's checks alone.
TaxTable TaxTableSetup::tableOnScreen() const {
  TaxTable t;
  // Apostrophes are dropped from the name: "Mayor's Tax" becomes "Mayors Tax". Update writes the
  // result back to the box, so the user sees the name that is stored.
  t.name = nameBox->text().remove(u'\'');
  if (t.name.isEmpty()) t.name = kBlank;
  t.typeofTax = typeBox->Text();
  t.standardDeduction = amountOf(stdDeductionBox->text());
  t.perExemption = amountOf(perExemptionBox->text());
  t.maximumTax = amountOf(maxTaxBox->text());
  t.perExemptionTax = amountOf(perExemptionTaxBox->text());
  t.maxBase = amountOf(maxBaseBox->text());
  t.federalOut = reduceAgiBox->isChecked();
  t.roundToDollar = roundDollarsBox->isChecked();
  t.taxEntity = entityBox->text();
  t.taxAccount = accountBox->text();
  t.taxGroup = groupBox->Text().isEmpty() ? kBlank : groupBox->Text();
  // A local tax has no state code; its group name goes into this field instead.
  const QString w2 =
      t.typeofTax == QLatin1String("Local or City") ? groupBox->Text() : stateBox->Text();
  t.w2Abr = w2.isEmpty() ? kBlank : w2;
  // Reads the typed text of a cell, not the shown one, so decimals dropped by the display are
  // still saved.
  auto raw = [this](int level, Column c) {
    const QString typed =
        cellOf(levelGrid, rateGrid, excessGrid, level, c)->data(kRawRole).toString();
    return typed;
  };
  // All twelve levels are written, unused ones with zeros. The values stand in the order of the
  // fields of TaxLevel.
  for (int n = 1; n <= kLevels; ++n)
    t.levels.push_back({n, amountOf(raw(n, Over)), amountOf(raw(n, ButNotOver)),
                        amountOf(raw(n, FlatTax)), rateOf(raw(n, TaxRate)),
                        amountOf(raw(n, OfExcessOver))});
  return t;
}

// The constructor and refusesAnAmount() both use this list, so a box has the same name in either
// message. Its order decides which box is refused first, and the size in the type has to grow with
// a new box.
std::array<std::pair<TextBox*, const char*>, 5> TaxTableSetup::amountBoxes() const {
  return {{{stdDeductionBox, "Std Deduction"},
           {perExemptionBox, "Per Exemption Reduces AGI"},
           {maxTaxBox, "Max Tax"},
           {perExemptionTaxBox, "Per Exemption Reduces Tax"},
           {maxBaseBox, "Max Taxable"}}};
}

// The first amount or rate of the table the typed-amount rules refuse is named (and its box
// focused).
bool TaxTableSetup::refusesAnAmount() {
  // The boxes are checked before the grid and the grid level by level, so Of Excess Over of level
  // 1 is told before Over of level 2. It stops at the first refusal, and the user sees one message
  // per attempt.
  auto refuse = [](const QString& refusal) {
    qv::forms::msgBox(refusal + QChar(u'\r') + QStringLiteral("Nothing was saved."));
  };
  for (const auto& [box, name] : amountBoxes()) {
    const qv::shell::AmountReading reading =
        qv::shell::ReadTypedAmount(box->text(), QString::fromLatin1(name));
    if (!reading) {
      refuse(reading.refusal);
      box->setFocus();
      return true;
    }
  }
  const std::pair<Column, const char*> columns[] = {{Over, "Over"},
                                                    {ButNotOver, "But Not Over"},
                                                    {FlatTax, "Flat Tax"},
                                                    {TaxRate, "Tax Rate"},
                                                    {OfExcessOver, "Of Excess Over"}};
  for (int level = 1; level <= kLevels; ++level) {
    for (const auto& [column, name] : columns) {
      // The typed text is tested because it is what gets saved.
      const QString typed =
          cellOf(levelGrid, rateGrid, excessGrid, level, column)->data(kRawRole).toString();
      // Names the cell for the message, for example "Level 3 Tax Rate".
      const QString box = QStringLiteral("Level %1 %2").arg(level).arg(QLatin1String(name));
      // Rates have a reading rule of their own, the one rateOf() uses, so the check and the saved
      // figure agree.
      const QString refusal = column == TaxRate ? qv::shell::ReadTypedRate(typed, box).refusal
                                                : qv::shell::ReadTypedAmount(typed, box).refusal;
      if (!refusal.isEmpty()) {
        refuse(refusal);
        return true;
      }
    }
  }
  return false;
}

void TaxTableSetup::cTaxTableUpdate_Click() {
  // Taken once: the checks on name, type and state look at the same table that is written at the
  // end.
  const TaxTable table = tableOnScreen();
  nameBox->setText(table.name);
  if (table.name == kBlank) {
    qv::forms::msgBox(QStringLiteral("You must have a Tax Table Name before you can save"));
    return;
  }
  // The type has to be one of the known ones; this also stops the blank row.
  if (!TaxTableStore::taxTypes().contains(table.typeofTax)) {
    qv::forms::msgBox(QStringLiteral("You must select a Type of Tax before you can save"));
    return;
  }
  // Other types pass without a state. For Local or City the same field holds the group, which may
  // be blank.
  if (table.typeofTax == QLatin1String("State") && table.w2Abr == kBlank) {
    qv::forms::msgBox(QStringLiteral("You must select a State Abreviation before you can save"));
    return;
  }
  if (refusesAnAmount()) return;
  // A new table under the name of a stored one replaces it: only when the user says so.
  if (mode_ == Mode::Adding) {
    // Asked for a new table alone: while editing or viewing, the stored table of that name is the
    // very one being changed.
    auto db = qv::db::Database::open(taxDb_.toStdString());
    if (readTaxTable(*db, table.name)) {
      const QString payrollDb = qv::shell::state().PayrollDatabasePath;
      const QStringList users =
          payrollDb.isEmpty() ? QStringList() : TaxTableStore::usersOf(payrollDb, table.name);
      QString question =
          QStringLiteral("There is already a tax table named ") + table.name + QStringLiteral(".");
      if (!users.isEmpty())
        question += QStringLiteral("  These employees use it: ") +
                    users.join(QStringLiteral(", ")) + QStringLiteral(".");
      question += QStringLiteral("\rDo you want to replace it?");
      // No is the default button, and an answer other than Yes goes back with the entry and the
      // mode unchanged.
      if (qv::forms::msgBox(question, qv::forms::Buttons::YesNo, qv::forms::Icon::Question, {},
                            qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
        return;
    }
  }
  // A failed save keeps the entry on the screen, to be saved again once the file takes it.
  if (!qv::shell::savedOrTold([&] { TaxTableStore::write(taxDb_, table); },
                              QStringLiteral("The tax table was not saved.")))
    return;
  // The list is reread before the reset, so a new table can be chosen at once. The reset also
  // drops the mark for typed levels, now that they are stored.
  TaxTablePickList();
  cTaxTableCancel_Click();
}

// Works on the table shown: the name comes from nameBox, which showTable() filled and which takes
// no typing outside Adding.
void TaxTableSetup::cTaxTableDelete_Click() {
  if (!tableChosen()) {
    qv::forms::msgBox(QStringLiteral("You must select a tax table before you can delete."));
    return;
  }
  // For the four system types this is an extra notice with nothing to decide; the question below
  // still follows and can stop the delete.
  const QString type = typeBox->Text();
  if (type == QLatin1String("EIC") || type == QLatin1String("FICA") ||
      type == QLatin1String("Medicare") || type == QLatin1String("Federal"))
    qv::forms::msgBox(
        type + QStringLiteral(" is a system tax type.  Make sure you want to\r") +
        QStringLiteral("delete this table.  You will have a chance to cancel\r") +
        QStringLiteral(" this delete after you click OK.  Call support if you are unsure."));
  QString question = QStringLiteral(
      "Do you want to delete this tax table ?  If you have used this Tax Table in any Paycheck, "
      "you will be unable to edit the entry unless you add this Table again.");
  const QString payrollDb = qv::shell::state().PayrollDatabasePath;
  // The employees who use the table are named in the question, but they do not prevent the delete.
  // Without a payroll database the plain question is asked.
  const QStringList users =
      payrollDb.isEmpty() ? QStringList() : TaxTableStore::usersOf(payrollDb, nameBox->text());
  if (!users.isEmpty())
    question = QStringLiteral("These employees use this tax table: ") +
               users.join(QStringLiteral(", ")) + QStringLiteral(".\r") + question;
  if (qv::forms::msgBox(question, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QStringLiteral("Deleting is PERMANENT!"),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  // After a failed delete the table stays chosen and on the screen, since the reset below is
  // skipped.
  if (!qv::shell::savedOrTold([&] { TaxTableStore::remove(taxDb_, nameBox->text()); },
                              QStringLiteral("The tax table was not deleted.")))
    return;
  TaxTablePickList();
  cTaxTableCancel_Click();
}

// The common reset: besides the button, the first row of the table list, a successful save and a
// successful delete end here. It leaves no table chosen and the rate grid closed until Add or
// Edit.
void TaxTableSetup::cTaxTableCancel_Click() {
  setMode(Mode::Viewing);
  editButton->setEnabled(true);
  tableList->setListIndex(-1);
  nameBox->setText(kBlank);
  entityBox->setText(kBlank);
  accountBox->setText(kBlank);
  groupBox->setText(kBlank);
  for (TextBox* box : {stdDeductionBox, perExemptionBox, maxTaxBox, maxBaseBox})
    box->setText(kZero);
  ClearTaxBrackets();
  stateBox->setText(QString());
  typeBox->setListIndex(0);
  typeBox->setText(kBlank);
  // With a blank type this hides the state code and turns the adjustments off. The group list is
  // not refilled, since the mode is already Viewing.
  applyTypeRules();
  levelsTyped_ = false;
}

void TaxTableSetup::cTaxTableExit_Click() {
  // An entry in progress has to be ended by Update or Cancel first. The button is disabled then,
  // so this guards against a call from elsewhere.
  if (mode_ != Mode::Viewing) return;
  // Levels typed while a table is only viewed are saved by Update alone: leaving asks first.
  if (levelsTyped_ &&
      qv::forms::msgBox(leaveEntryQuestion(), qv::forms::Buttons::YesNo, qv::forms::Icon::Question,
                        {}, qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  leave();
}

// Shared by Exit and the window box and asks nothing itself, so a caller has to settle unsaved
// entries first. The payroll menu loads anew when it is shown.
void TaxTableSetup::leave() {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// The window box has asked already when an entry was going on.
void TaxTableSetup::exitByWindowBox() { leave(); }

}  // namespace qv::payroll
