#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "reports/BudgetActuals.h"
#include "reports/BudgetLineChoice.h"
#include "reports/CashFlowBudgetFields.h"
#include "reports/screens/QvBudget.h"
#include "shell/TypedAmount.h"

namespace qv::reports {

namespace {

using qv::db::Value;
using qv::forms::FlexGrid;
using qv::forms::makeControl;

Value v(const QString& text) { return Value(text.toStdString()); }
QString text(const Value& value) { return QString::fromStdString(value.toString()); }

const QString kBlank = QStringLiteral(" ");
const char* kGrey = "background-color: rgb(224, 224, 224);";
const char* kRed = "background-color: rgb(255, 192, 192);";

FlexGrid* makeGrid(QWidget* parent, const char* name, int rows, int cols, int fixedCols) {
  auto* grid = makeControl<FlexGrid>(parent, QString::fromLatin1(name));
  grid->setRows(rows);
  grid->setCols(cols);
  grid->setFixedRows(1);
  grid->setFixedCols(fixedCols);
  return grid;
}

}  // namespace

void QvBudget::buildBudgetFrame() {
  budgetFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Budget"));
  auto* layout = new QVBoxLayout(budgetFrame);

  auto* tools = new QHBoxLayout;
  changeFrame = makeControl<QGroupBox>(budgetFrame, QStringLiteral("Frame5"),
                                       QStringLiteral("Change % from Year"));
  changePercentBox =
      makeControl<qv::forms::TextBox>(changeFrame, QStringLiteral("tChange"), QStringLiteral("0"));
  changePercentBox->setMovesOnEnter(false);
  // Read by the rate rule: a text it refuses is told once and the box takes back what it held.
  changePercentBox->setRefusal(qv::forms::TextBox::Kind::Amount,
                               qv::shell::RateBoxRule(QStringLiteral("Change % from Year")));
  changeFromOptions = qv::forms::makeControlArray<QRadioButton>(
      changeFrame, QStringLiteral("Option1"),
      {QStringLiteral("2 Yr Prior"), QStringLiteral("1 Yr Prior"), QStringLiteral("Current Yr"),
       QStringLiteral("Zero Budget")});
  monthlyDistributionFrame = makeControl<QGroupBox>(budgetFrame, QStringLiteral("Frame6"),
                                                    QStringLiteral("Monthly Distribution"));
  monthlyDistributionOptions = qv::forms::makeControlArray<QRadioButton>(
      monthlyDistributionFrame, QStringLiteral("Option2"),
      {QStringLiteral("Like 2 Yr Prior"), QStringLiteral("Like 1 Yr Prior"),
       QStringLiteral("Like Current Yr"), QStringLiteral("Each Mo Same")});
  accountDistributionFrame = makeControl<QGroupBox>(budgetFrame, QStringLiteral("Frame7"),
                                                    QStringLiteral("Account Distribution"));
  accountDistributionOptions = qv::forms::makeControlArray<QRadioButton>(
      accountDistributionFrame, QStringLiteral("Option3"),
      {QStringLiteral("Like 2 Yr Prior"), QStringLiteral("Like 1 Yr Prior"),
       QStringLiteral("Like Current Yr"), QStringLiteral("No Distribution")});
  auto* f5 = new QVBoxLayout(changeFrame);
  f5->addWidget(changePercentBox);
  for (auto* o : changeFromOptions) f5->addWidget(o);
  auto* f6 = new QVBoxLayout(monthlyDistributionFrame);
  for (auto* o : monthlyDistributionOptions) f6->addWidget(o);
  auto* f7 = new QVBoxLayout(accountDistributionFrame);
  for (auto* o : accountDistributionOptions) f7->addWidget(o);
  // The change and spread tools act as commands: none stays chosen.
  for (auto* o : changeFromOptions) o->setAutoExclusive(false);
  for (auto* o : monthlyDistributionOptions) o->setAutoExclusive(false);
  tools->addWidget(changeFrame);
  tools->addWidget(monthlyDistributionFrame);
  tools->addWidget(accountDistributionFrame);
  layout->addLayout(tools);

  keyGrid = makeGrid(budgetFrame, "Grid3", 2, 5, 0);
  keyGrid->setMinimumHeight(qv::forms::fromTwips(600));
  layout->addWidget(keyGrid);
  auto* grids = new QHBoxLayout;
  auto* months = new QVBoxLayout;
  firstMonthsGrid = makeGrid(budgetFrame, "Grid1", 5, 7, 1);
  lastMonthsGrid = makeGrid(budgetFrame, "Grid2", 5, 7, 1);
  for (auto* g : {firstMonthsGrid, lastMonthsGrid}) {
    g->setMinimumHeight(qv::forms::fromTwips(1500));
    months->addWidget(g);
  }
  totalGrid = makeGrid(budgetFrame, "Grid4", 5, 1, 0);
  // The budget row is the one typed in: a Tab into a month grid lands on its first month, and
  // the key row's cells are its lists.
  for (auto* g : {firstMonthsGrid, lastMonthsGrid, totalGrid})
    g->setEditableCells([](int row, int) { return row == 4; });
  keyGrid->setEditableCells([](int row, int) { return row == 1; });
  totalGrid->setMinimumHeight(qv::forms::fromTwips(1500));
  grids->addLayout(months, 5);
  grids->addWidget(totalGrid, 1, Qt::AlignTop);
  layout->addLayout(grids);

  auto* buttons = new QHBoxLayout;
  previousButton = makeControl<QPushButton>(budgetFrame, QStringLiteral("cPrevious"),
                                            QStringLiteral("<<&Previous "));
  nextButton =
      makeControl<QPushButton>(budgetFrame, QStringLiteral("cNext"), QStringLiteral("&Next >>"));
  updateButton =
      makeControl<QPushButton>(budgetFrame, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  doneButton =
      makeControl<QPushButton>(budgetFrame, QStringLiteral("cDone"), QStringLiteral("&Done"));
  calculatorButton = makeControl<QPushButton>(budgetFrame, QStringLiteral("cCalculator"),
                                              QStringLiteral("&Calculator"));
  toBalanceLabel =
      makeControl<QLabel>(budgetFrame, QStringLiteral("Label4"), QStringLiteral("To Balance"));
  toBalanceBox = makeControl<qv::forms::TextBox>(budgetFrame, QStringLiteral("tBalance"),
                                                 QStringLiteral("0.00"));
  toBalanceBox->setEnabled(false);
  toBalanceBox->setStyleSheet(QString::fromLatin1(kGrey));
  for (QWidget* w :
       std::initializer_list<QWidget*>{previousButton, nextButton, updateButton, doneButton,
                                       calculatorButton, toBalanceLabel, toBalanceBox})
    buttons->addWidget(w);
  layout->addLayout(buttons);

  // The editors float over the budget row; the list over the key row.
  totalEditor = makeControl<qv::forms::TextBox>(budgetFrame, QStringLiteral("Text3"));
  firstMonthsEditor = makeControl<qv::forms::TextBox>(budgetFrame, QStringLiteral("Text4"));
  lastMonthsEditor = makeControl<qv::forms::TextBox>(budgetFrame, QStringLiteral("Text5"));
  spareEditor = makeControl<qv::forms::TextBox>(budgetFrame, QStringLiteral("Text6"));
  accountList = makeControl<qv::forms::ListBox>(budgetFrame, QStringLiteral("lAccts"));
  for (QWidget* w : std::initializer_list<QWidget*>{totalEditor, firstMonthsEditor,
                                                    lastMonthsEditor, spareEditor, accountList})
    w->hide();

  const std::array<qv::forms::TextBox*, 3> editors = {totalEditor, firstMonthsEditor,
                                                      lastMonthsEditor};
  const std::array<FlexGrid*, 3> under = {totalGrid, firstMonthsGrid, lastMonthsGrid};
  for (int e = 0; e < 3; ++e) {
    qv::forms::TextBox* editor = editors[e];
    editor->setMovesOnEnter(false);
    editor->setBlankWhenEmptied(false);
    connect(editor, &qv::forms::TextBox::lostFocus, this, [this, editor] { leaveEditor(editor); });
    // Escape gives the cell back as it was and leaves the focus in its grid, as on every grid.
    editorKeys_[e] = qv::forms::GridEditorKeys::attach(under[e], editor);
    // Enter, Tab and the arrows move along the ring of the total and the twelve months; seen
    // before the grid editors' keys, so that a refused text keeps the user in its cell.
    qv::forms::watchEvents(editor, [this, e](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const auto* press = static_cast<QKeyEvent*>(event);
      if (press->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
      const int key = press->key();
      const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
      const bool up = key == Qt::Key_Up || key == Qt::Key_Backtab ||
                      (tab && (press->modifiers() & Qt::ShiftModifier));
      if (!up && !tab && key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
      // Tab from a grid's last cell (Shift+Tab from its first) leaves that grid, as on every
      // grid; the ring goes on by Enter and the arrows.
      FlexGrid* grid = e == 0 ? totalGrid : (editingMonth_ <= 6 ? firstMonthsGrid : lastMonthsGrid);
      int row = 0, col = 0;
      if (tab && !grid->nextCellInSight(up, &row, &col)) {
        qv::forms::TextBox* from =
            e == 0 ? totalEditor : (e == 1 ? firstMonthsEditor : lastMonthsEditor);
        if (e != 0) UpdateToBalance();
        if (leaveEditor(from)) grid->leaveGrid(up);
        return true;
      }
      editorKey(e == 0 ? 0 : editingMonth_, up);
      return true;
    });
  }
  for (auto* editor : {firstMonthsEditor, lastMonthsEditor})
    connect(editor, &QLineEdit::textChanged, this, [this, editor](const QString& typed) {
      if (!editor->isVisible() || editingMonth_ == 0) return;
      setMonthCell(editingMonth_, CashFlowBudgetFields::CellText(typed));
    });

  connect(nextButton, &QPushButton::clicked, this, [this] { cNext_Click(); });
  connect(previousButton, &QPushButton::clicked, this, [this] { cPrevious_Click(); });
  connect(doneButton, &QPushButton::clicked, this, [this] { cDone_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cUpdate_Click(); });
  connect(calculatorButton, &QPushButton::clicked, this, [this] { cCalculator_Click(); });
  connect(firstMonthsGrid, &FlexGrid::Click, this, [this] { Grid1_Click(); });
  connect(lastMonthsGrid, &FlexGrid::Click, this, [this] { Grid2_Click(); });
  connect(totalGrid, &FlexGrid::Click, this, [this] { Grid4_Click(); });
  connect(keyGrid, &FlexGrid::Click, this, [this] { Grid3_Click(); });
  connect(accountList, &qv::forms::ListBox::Click, this, [this] { lAccts_Click(); });
  qv::forms::onArrayClick<QRadioButton>(changeFromOptions, this,
                                        [this](int i) { Option1_Click(i); });
  qv::forms::onArrayClick<QRadioButton>(monthlyDistributionOptions, this,
                                        [this](int i) { Option2_Click(i); });
  qv::forms::onArrayClick<QRadioButton>(accountDistributionOptions, this,
                                        [this](int i) { Option3_Click(i); });
}

void QvBudget::sizeGridColumns() {
  const int w = std::max(qv::forms::toTwips(firstMonthsGrid->width()), 9000);
  const int month = static_cast<int>(std::lround(0.84 * w * 0.975 / 6));
  for (auto* g : {firstMonthsGrid, lastMonthsGrid}) {
    g->setColWidth(0, static_cast<int>(std::lround(0.16 * w)));
    for (int c = 1; c <= 6; ++c) g->setColWidth(c, month);
  }
  const int key = std::max(qv::forms::toTwips(keyGrid->width()), 9000);
  const int each = static_cast<int>(std::nearbyint(0.988 * key / 5));
  for (int c = 0; c < 5; ++c) keyGrid->setColWidth(c, !DetailedMode && c >= 3 ? 1 : each);
  accountList->setFixedWidth(qv::forms::fromTwips(2 * each));
  // The totals' one column fills the grid inside its frame.
  totalGrid->setColWidth(
      0, std::max(qv::forms::toTwips(totalGrid->table()->viewport()->width()), 1500));
}

void QvBudget::layoutGrids() {
  for (auto* g : {firstMonthsGrid, lastMonthsGrid}) {
    g->setTextMatrix(0, 0, QStringLiteral("Budget For ----->>"));
    const QStringList rows = {
        QStringLiteral("Actual 2 Yr Prior"), QStringLiteral("Actual 1 Yr Prior"),
        QStringLiteral("Actual Current Yr"), QStringLiteral("Budget Current Yr")};
    for (int r = 1; r <= 4; ++r) g->setTextMatrix(r, 0, rows[r - 1]);
  }
  const QStringList heads = {QStringLiteral("Cashflow Type"), QStringLiteral("Entity"),
                             QStringLiteral("Account"), QStringLiteral("Enterprise"),
                             QStringLiteral("Group")};
  for (int c = 0; c < 5; ++c) keyGrid->setTextMatrix(0, c, heads[c]);
  totalGrid->setTextMatrix(0, 0, QStringLiteral("12 Month Total"));
  sizeGridColumns();
  ClearBudgetGrids();
}

void QvBudget::openBudget(bool detailed) {
  runGuarded([&] {
    if (!takePeriod()) return;
    qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
    DetailedMode = detailed;
    for (auto* o : accountDistributionOptions) o->setAutoExclusive(false);
    for (auto* o : accountDistributionOptions) o->setChecked(false);
    for (auto* o : accountDistributionOptions) o->setAutoExclusive(true);
    AccountDistributionChoice =
        detailed ? AccountDistribution::NoDistribution : AccountDistribution::None;
    accountDistributionFrame->setVisible(!detailed);
    if (!detailed) MarkActualWindow(*budget_, Period.startMonth, Period.startYear);
    showWorking(budgetFrame);
    // The grids take their parts of the frame's width as the frame is shown: a frame hidden
    // while the screen loaded had no width of its own yet.
    layout()->activate();
    sizeGridColumns();
    qv::forms::setCaption(budgetFrame, QStringLiteral("Budget Beginning ") +
                                           startMonthCombo->Text() + QLatin1Char(' ') +
                                           startYearBox->text());
    lines_.clear();
    for (auto rs = budget_->openRecordset(detailed ? "Select * from TheDetailedList Order By "
                                                     "TypeCode, Entity, Account"
                                                   : "Select * from BudgetAccounts Order By "
                                                     "TypeCode, Entity, Account");
         !rs->EOF(); rs->MoveNext())
      lines_.push_back({text(rs->field("TypeCodeName")), text(rs->field("Entity")),
                        text(rs->field("Account")), text(rs->field("Enterprise")),
                        text(rs->field("Group"))});
    position_ = lines_.empty() ? -1 : 0;
    LoadBudgetLine();
  });
}

void QvBudget::cBudget_Click() { openBudget(false); }
void QvBudget::cBudget2_Click() { openBudget(true); }

void QvBudget::LoadBudgetLine() {
  if (position_ < 0 || position_ >= static_cast<int>(lines_.size())) return;
  // Nothing of the line left stays behind: not the texts of its cell editors, not its choice
  // in the key's pick list.
  for (auto* e : {totalEditor, firstMonthsEditor, lastMonthsEditor}) {
    e->hide();
    e->clear();
  }
  accountList->setListIndex(-1);
  Line = lines_[position_];
  const QStringList key = {Line.typeName, Line.entity, Line.account, Line.enterprise, Line.group};
  for (int c = 0; c < 5; ++c) keyGrid->setTextMatrix(1, c, key[c]);
  ClearBudgetGrids();
  // The rows of the saved lists (GeneralDetails, ActualDetails, GeneralBudget, BudgetDetails)
  // for this one line, read from their tables by the line's index: the same sums without
  // totalling every line of the books at each step.
  std::string where = " where TypeCodeName = ? and Entity = ? and Account = ?";
  std::vector<Value> params = {v(Line.typeName), v(Line.entity), v(Line.account)};
  if (DetailedMode) {
    where += " and Enterprise = ? and [Group] = ?";
    params.push_back(v(Line.enterprise));
    params.push_back(v(Line.group));
  }
  const char* sources[2] = {"ActualData", "Budgets"};
  for (int kind = 0; kind < 2; ++kind) {
    const std::string sql =
        std::string("Select TheYear, TheMonth, Sum(Amount) As SumOfAmount from ") + sources[kind] +
        where + (kind == 0 ? " and UseMe = True" : "") + " Group By TheYear, TheMonth";
    for (auto rs = budget_->openRecordset(sql, params); !rs->EOF(); rs->MoveNext()) {
      const int offset = Period.offsetOf(static_cast<int>(rs->field("TheYear").toInt()),
                                         static_cast<int>(rs->field("TheMonth").toInt()));
      PlaceAmount(offset, rs->field("SumOfAmount").toMoney(), kind == 1);
    }
  }
  FillTwelveMonthTotals();
  // The line's own figure: the one shown before belonged to the line left.
  UpdateToBalance();
  keepLoadedRow();
}

void QvBudget::ClearBudgetGrids() {
  for (auto* g : {firstMonthsGrid, lastMonthsGrid})
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 6; ++c) g->setTextMatrix(r, c, QStringLiteral("0.00"));
  for (int r = 1; r <= 4; ++r) totalGrid->setTextMatrix(r, 0, QStringLiteral("0.00"));
}

void QvBudget::PlaceAmount(int offset, qv::basic::Money amount, bool budget) {
  int row = 0, month = 0;
  if (budget) {
    if (offset >= 0 && offset <= 11) row = 4, month = offset + 1;
  } else if (offset >= -24 && offset <= -13) {
    row = 1, month = offset + 25;
  } else if (offset >= -12 && offset <= -1) {
    row = 2, month = offset + 13;
  } else if (offset >= 0 && offset <= 11) {
    row = 3, month = offset + 1;
  }
  if (row == 0) return;
  (month <= 6 ? firstMonthsGrid : lastMonthsGrid)
      ->setTextMatrix(row, month <= 6 ? month : month - 6, AmountCell(amount));
}

QString QvBudget::monthCellText(int row, int month) const {
  return (month <= 6 ? firstMonthsGrid : lastMonthsGrid)
      ->TextMatrix(row, month <= 6 ? month : month - 6);
}

void QvBudget::setMonthCell(int month, const QString& cell) {
  (month <= 6 ? firstMonthsGrid : lastMonthsGrid)
      ->setTextMatrix(4, month <= 6 ? month : month - 6, cell);
}

qv::basic::Money QvBudget::rowTotal(int row) const {
  qv::basic::Money total;
  for (int m = 1; m <= 12; ++m) total += CellAmount(monthCellText(row, m));
  return total;
}

void QvBudget::FillTwelveMonthTotals() {
  for (int r = 1; r <= 4; ++r) totalGrid->setTextMatrix(r, 0, AmountCell(rowTotal(r)));
}

TwelveMonths QvBudget::budgetMonths() const {
  TwelveMonths months{};
  for (int m = 1; m <= 12; ++m) months[m - 1] = CellAmount(monthCellText(4, m));
  return months;
}

void QvBudget::setBudgetMonths(const TwelveMonths& months) {
  for (int m = 1; m <= 12; ++m) setMonthCell(m, AmountCell(months[m - 1]));
}

void QvBudget::keepLoadedRow() {
  loadedRow_[0] = totalGrid->TextMatrix(4, 0);
  for (int m = 1; m <= 12; ++m) loadedRow_[m] = monthCellText(4, m);
}

bool QvBudget::budgetRowChanged() const {
  if (position_ < 0) return false;
  const QString total = totalEditor->isVisible()
                            ? CashFlowBudgetFields::TotalText(totalEditor->text())
                            : totalGrid->TextMatrix(4, 0);
  if (CellAmount(total) != CellAmount(loadedRow_[0])) return true;
  for (int m = 1; m <= 12; ++m)
    if (CellAmount(monthCellText(4, m)) != CellAmount(loadedRow_[m])) return true;
  return false;
}

bool QvBudget::mayLeaveRow() {
  return qv::forms::UnsavedWork::mayReplace(budgetRowChanged(), UnstoredQuestion());
}

void QvBudget::cNext_Click() {
  if (lines_.empty() || !mayLeaveRow()) return;
  position_ = std::min(position_ + 1, static_cast<int>(lines_.size()) - 1);
  runGuarded([this] { LoadBudgetLine(); });
}

void QvBudget::cPrevious_Click() {
  if (lines_.empty() || !mayLeaveRow()) return;
  position_ = std::max(position_ - 1, 0);
  runGuarded([this] { LoadBudgetLine(); });
}

void QvBudget::UpdateToBalance() {
  // Months typed near the largest figure may leave more than a figure holds to balance.
  const auto t = ToBalance(CellAmount(totalGrid->TextMatrix(4, 0)), budgetMonths());
  toBalanceBox->setText(t ? AmountCell(*t) : QStringLiteral("Too Large"));
  toBalanceBox->setStyleSheet(QString::fromLatin1(!t || !t->isZero() ? kRed : kGrey));
}

// Editing: cell 0 is the 12-month total, 1 to 12 the months.
void QvBudget::openEditor(int cell) {
  if (cell == 0) {
    totalGrid->setCell(4, 0);
    editingMonth_ = 0;
    totalEditor->setGeometry(totalGrid->cellRect(budgetFrame));
    totalEditor->setText(totalGrid->TextMatrix(4, 0));
    editorKeys_[0]->reopened();
    totalEditor->show();
    totalEditor->raise();
    totalEditor->setFocus();
    totalEditor->selectAll();
    return;
  }
  FlexGrid* grid = cell <= 6 ? firstMonthsGrid : lastMonthsGrid;
  qv::forms::TextBox* editor = cell <= 6 ? firstMonthsEditor : lastMonthsEditor;
  grid->setCell(4, cell <= 6 ? cell : cell - 6);
  editingMonth_ = 0;  // the text set now is the cell's own
  editor->setText(grid->Text());
  editingMonth_ = cell;
  // Moved along its grid the editor stays shown: Escape gives back this month.
  editorKeys_[cell <= 6 ? 1 : 2]->reopened();
  editor->setGeometry(grid->cellRect(budgetFrame));
  editor->show();
  editor->raise();
  editor->setFocus();
  editor->selectAll();
}

bool QvBudget::leaveEditor(qv::forms::TextBox* editor) {
  if (!editor->isVisible()) return true;
  // The refusal names the cell by its heading: "12 Month Total", or the month ("Mar 2026").
  const QString cell = editor == totalEditor ? totalGrid->TextMatrix(0, 0)
                       : editingMonth_ <= 6  ? firstMonthsGrid->TextMatrix(0, editingMonth_)
                                             : lastMonthsGrid->TextMatrix(0, editingMonth_ - 6);
  if (const auto refusal = CashFlowBudgetFields::Refusal(editor->text(), cell)) {
    if (refusingEditor_) return false;  // the message itself took the focus
    refusingEditor_ = true;
    qv::forms::msgBox(*refusal);
    refusingEditor_ = false;
    editor->setFocus();
    editor->selectAll();
    return false;
  }
  if (editor == totalEditor)
    totalGrid->setTextMatrix(4, 0, CashFlowBudgetFields::TotalText(totalEditor->text()));
  editor->hide();
  UpdateToBalance();
  return true;
}

void QvBudget::editorKey(int cell, bool up) {
  qv::forms::TextBox* from =
      cell == 0 ? totalEditor : (cell <= 6 ? firstMonthsEditor : lastMonthsEditor);
  if (cell != 0) UpdateToBalance();
  using F = CashFlowBudgetFields;
  const int next = F::RingIndex(F::Next(F::RingCell(cell), up ? F::Key::Up : F::Key::Down));
  const bool sameGrid = cell != 0 && next != 0 && ((cell <= 6) == (next <= 6));
  if (!sameGrid && !leaveEditor(from)) return;
  if (sameGrid && CashFlowBudgetFields::Refusal(from->text())) {
    leaveEditor(from);
    return;
  }
  openEditor(next);
}

void QvBudget::Grid1_Click() {
  if (firstMonthsGrid->Row() == 4 && firstMonthsGrid->Col() != 0)
    openEditor(firstMonthsGrid->Col());
}
void QvBudget::Grid2_Click() {
  if (lastMonthsGrid->Row() == 4 && lastMonthsGrid->Col() != 0)
    openEditor(lastMonthsGrid->Col() + 6);
}
void QvBudget::Grid4_Click() {
  if (totalGrid->Row() == 4) openEditor(0);
}

// Tools.
void QvBudget::Option1_Click(int index) {
  changeFromOptions[index]->setChecked(false);
  const auto from = static_cast<TotalFrom>(index);
  if (from == TotalFrom::ZeroBudget) {
    totalGrid->setTextMatrix(4, 0, QStringLiteral("0.00"));
    setBudgetMonths({});
  } else {
    // The percentage is read by the rate rule: "abc" or "1e308" is refused, not taken as 0.
    const qv::shell::RateReading percent = qv::shell::ReadTypedRate(changePercentBox->text());
    const auto total =
        percent ? ChangedTotal(CellAmount(totalGrid->TextMatrix(YearRow(from), 0)), *percent.figure)
                : std::nullopt;
    if (!total) {
      qv::forms::msgBox(percent ? qv::shell::TooLargeAmountMessage() : percent.refusal);
      changePercentBox->setFocus();
      return;
    }
    totalGrid->setTextMatrix(4, 0, AmountCell(*total));
  }
  UpdateToBalance();
}

void QvBudget::Option2_Click(int index) {
  monthlyDistributionOptions[index]->setChecked(false);
  const qv::basic::Money total = CellAmount(totalGrid->TextMatrix(4, 0));
  const auto spreadBy = static_cast<MonthlyDistribution>(index);
  if (spreadBy == MonthlyDistribution::EachMonthSame) {
    setBudgetMonths(EachMonthSame(total));
  } else {
    const int row = YearRow(spreadBy);
    TwelveMonths source{};
    for (int m = 1; m <= 12; ++m) source[m - 1] = CellAmount(monthCellText(row, m));
    const qv::basic::Money sourceTotal = CellAmount(totalGrid->TextMatrix(row, 0));
    const auto spread = LikeYear(source, sourceTotal, total);
    if (!spread) {
      qv::forms::msgBox(
          sourceTotal.isZero()
              ? QStringLiteral("You can not distribute from here because the total amount is zero")
              : qv::shell::TooLargeAmountMessage());
      return;
    }
    setBudgetMonths(*spread);
  }
  UpdateToBalance();
}

void QvBudget::Option3_Click(int index) {
  AccountDistributionChoice = static_cast<AccountDistribution>(index);
}

void QvBudget::cUpdate_Click() {
  for (auto* e : {totalEditor, firstMonthsEditor, lastMonthsEditor})
    if (!leaveEditor(e)) return;
  if (position_ < 0) return;
  AccountDistribution choice = AccountDistributionChoice;
  if (!DetailedMode) {
    if (choice == AccountDistribution::None) {
      qv::forms::msgBox(NoDistributionChoiceMessage());
      return;
    }
    if (qv::forms::msgBox(DistributionQuestion(choice), qv::forms::Buttons::YesNo,
                          qv::forms::Icon::Critical, DistributionTitle(),
                          qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
      return;
  }
  BudgetLineKey line{keyGrid->TextMatrix(1, 0), keyGrid->TextMatrix(1, 1),
                     keyGrid->TextMatrix(1, 2), keyGrid->TextMatrix(1, 3),
                     keyGrid->TextMatrix(1, 4)};
  Line = line;
  runGuarded([&] {
    const UpdateOutcome out =
        StoreLineBudget(*budget_, line, DetailedMode, choice, Period, budgetMonths());
    // The months are what is stored: the total and the figure to balance follow them.
    if (out.written) {
      totalGrid->setTextMatrix(4, 0, AmountCell(rowTotal(4)));
      UpdateToBalance();
    }
    keepLoadedRow();
    if (!out.message.isEmpty()) qv::forms::msgBox(out.message);
  });
}

// The line's key row and its pick list.
void QvBudget::Grid3_Click() {
  runGuarded([this] {
    switch (keyGrid->Col()) {
      case 0:
        showPickList(BudgetTypeChoices(), 0);
        break;
      case 1:
        if (keyGrid->TextMatrix(1, 0).isEmpty()) keyGrid->setTextMatrix(1, 0, kBlank);
        showPickList(EntityChoices(*budget_, keyGrid->TextMatrix(1, 0)), 0.2);
        break;
      case 2: {
        const QStringList accounts = AccountChoices(*budget_, Line.entity, Line.typeName);
        if (accounts.isEmpty()) {
          accountList->Clear();
          return;
        }
        showPickList(accounts, 0.4);
        break;
      }
      case 3:
        if (DetailedMode) showPickList(EnterpriseChoices(*books_, Line.entity), 0.6);
        break;
      case 4:
        if (DetailedMode) showPickList(GroupChoices(*books_, Line.entity, Line.account), 0.6);
        break;
    }
  });
}

void QvBudget::showPickList(const QStringList& items, double leftFraction) {
  accountList->Clear();
  for (const QString& item : items) accountList->AddItem(item);
  const QRect keyRow = keyGrid->geometry();
  accountList->move(keyRow.left() + static_cast<int>(leftFraction * keyRow.width()),
                    keyRow.top() + qv::forms::fromTwips(keyGrid->RowHeight(0)));
  accountList->setFixedHeight(qv::forms::fromTwips(2400));
  accountList->show();
  accountList->raise();
  LockBudgetControls();
}

void QvBudget::LockBudgetControls() {
  optionsFrame->setEnabled(false);
  optionsFrame->hide();
  for (auto* g : {firstMonthsGrid, lastMonthsGrid, totalGrid}) g->hide();
  for (auto* b : {nextButton, previousButton, doneButton, updateButton, calculatorButton})
    b->setEnabled(false);
  for (auto* f : {changeFrame, monthlyDistributionFrame, accountDistributionFrame})
    f->setEnabled(false);
}

void QvBudget::UnlockBudgetControls() {
  optionsFrame->setEnabled(true);
  for (auto* g : {firstMonthsGrid, lastMonthsGrid, totalGrid}) g->show();
  for (auto* b : {nextButton, previousButton, doneButton, updateButton, calculatorButton})
    b->setEnabled(true);
  for (auto* f : {changeFrame, monthlyDistributionFrame, accountDistributionFrame})
    f->setEnabled(true);
}

void QvBudget::lAccts_Click() {
  if (accountList->ListIndex() < 0) return;
  const QString chosen = accountList->Text();
  const int col = keyGrid->Col();
  accountList->hide();
  UnlockBudgetControls();
  if (!mayLeaveRow()) {
    for (int c = 0; c < 5; ++c)
      keyGrid->setTextMatrix(
          1, c,
          QStringList{Line.typeName, Line.entity, Line.account, Line.enterprise, Line.group}[c]);
    return;
  }
  keyGrid->setTextMatrix(1, col, chosen);
  QString* parts[] = {&Line.typeName, &Line.entity, &Line.account, &Line.enterprise, &Line.group};
  *parts[col] = chosen;
  runGuarded([this] {
    BudgetLineKey key{keyGrid->TextMatrix(1, 0), keyGrid->TextMatrix(1, 1),
                      keyGrid->TextMatrix(1, 2), keyGrid->TextMatrix(1, 3),
                      keyGrid->TextMatrix(1, 4)};
    key = CheckLineKey(*budget_, *books_, key);
    Line = key;
    const QStringList cells = {key.typeName, key.entity, key.account, key.enterprise, key.group};
    for (int c = 0; c < 5; ++c) keyGrid->setTextMatrix(1, c, cells[c]);
    FindChosenLine();
  });
}

void QvBudget::FindChosenLine() {
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    if (LineMatches(lines_[i], Line, DetailedMode)) {
      position_ = i;
      break;
    }
  }
  // No line found: the line shown before comes back.
  LoadBudgetLine();
}

}  // namespace qv::reports
