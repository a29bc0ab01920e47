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
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "reports/BudgetActuals.h"
#include "reports/BudgetLineChoice.h"
#include "reports/CashFlowBudgetFields.h"
#include "reports/screens/QvBudget.h"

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
  Frame4 = makeControl<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Budget"));
  auto* layout = new QVBoxLayout(Frame4);

  auto* tools = new QHBoxLayout;
  Frame5 = makeControl<QGroupBox>(Frame4, QStringLiteral("Frame5"),
                                  QStringLiteral("Change % from Year"));
  tChange = makeControl<qv::forms::TextBox>(Frame5, QStringLiteral("tChange"), QStringLiteral("0"));
  tChange->setMovesOnEnter(false);
  Option1 = qv::forms::makeControlArray<QRadioButton>(
      Frame5, QStringLiteral("Option1"),
      {QStringLiteral("2 Yr Prior"), QStringLiteral("1 Yr Prior"), QStringLiteral("Current Yr"),
       QStringLiteral("Zero Budget")});
  Frame6 = makeControl<QGroupBox>(Frame4, QStringLiteral("Frame6"),
                                  QStringLiteral("Monthly Distribution"));
  Option2 = qv::forms::makeControlArray<QRadioButton>(
      Frame6, QStringLiteral("Option2"),
      {QStringLiteral("Like 2 Yr Prior"), QStringLiteral("Like 1 Yr Prior"),
       QStringLiteral("Like Current Yr"), QStringLiteral("Each Mo Same")});
  Frame7 = makeControl<QGroupBox>(Frame4, QStringLiteral("Frame7"),
                                  QStringLiteral("Account Distribution"));
  Option3 = qv::forms::makeControlArray<QRadioButton>(
      Frame7, QStringLiteral("Option3"),
      {QStringLiteral("Like 2 Yr Prior"), QStringLiteral("Like 1 Yr Prior"),
       QStringLiteral("Like Current Yr"), QStringLiteral("No Distribution")});
  auto* f5 = new QVBoxLayout(Frame5);
  f5->addWidget(tChange);
  for (auto* o : Option1) f5->addWidget(o);
  auto* f6 = new QVBoxLayout(Frame6);
  for (auto* o : Option2) f6->addWidget(o);
  auto* f7 = new QVBoxLayout(Frame7);
  for (auto* o : Option3) f7->addWidget(o);
  // The change and spread tools act as commands: none stays chosen.
  for (auto* o : Option1) o->setAutoExclusive(false);
  for (auto* o : Option2) o->setAutoExclusive(false);
  tools->addWidget(Frame5);
  tools->addWidget(Frame6);
  tools->addWidget(Frame7);
  layout->addLayout(tools);

  Grid3 = makeGrid(Frame4, "Grid3", 2, 5, 0);
  Grid3->setMinimumHeight(qv::forms::fromTwips(600));
  layout->addWidget(Grid3);
  auto* grids = new QHBoxLayout;
  auto* months = new QVBoxLayout;
  Grid1 = makeGrid(Frame4, "Grid1", 5, 7, 1);
  Grid2 = makeGrid(Frame4, "Grid2", 5, 7, 1);
  for (auto* g : {Grid1, Grid2}) {
    g->setMinimumHeight(qv::forms::fromTwips(1500));
    months->addWidget(g);
  }
  Grid4 = makeGrid(Frame4, "Grid4", 5, 1, 0);
  Grid4->setMinimumHeight(qv::forms::fromTwips(1500));
  grids->addLayout(months, 5);
  grids->addWidget(Grid4, 1, Qt::AlignTop);
  layout->addLayout(grids);

  auto* buttons = new QHBoxLayout;
  cPrevious =
      makeControl<QPushButton>(Frame4, QStringLiteral("cPrevious"), QStringLiteral("<<&Previous "));
  cNext = makeControl<QPushButton>(Frame4, QStringLiteral("cNext"), QStringLiteral("&Next >>"));
  cUpdate = makeControl<QPushButton>(Frame4, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  cDone = makeControl<QPushButton>(Frame4, QStringLiteral("cDone"), QStringLiteral("&Done"));
  cCalculator = makeControl<QPushButton>(Frame4, QStringLiteral("cCalculator"),
                                         QStringLiteral("&Calculator"));
  Label4 = makeControl<QLabel>(Frame4, QStringLiteral("Label4"), QStringLiteral("To Balance"));
  tBalance =
      makeControl<qv::forms::TextBox>(Frame4, QStringLiteral("tBalance"), QStringLiteral("0.00"));
  tBalance->setEnabled(false);
  tBalance->setStyleSheet(QString::fromLatin1(kGrey));
  for (QWidget* w : std::initializer_list<QWidget*>{cPrevious, cNext, cUpdate, cDone, cCalculator,
                                                    Label4, tBalance})
    buttons->addWidget(w);
  layout->addLayout(buttons);

  // The editors float over the budget row; the list over the key row.
  Text3 = makeControl<qv::forms::TextBox>(Frame4, QStringLiteral("Text3"));
  Text4 = makeControl<qv::forms::TextBox>(Frame4, QStringLiteral("Text4"));
  Text5 = makeControl<qv::forms::TextBox>(Frame4, QStringLiteral("Text5"));
  Text6 = makeControl<qv::forms::TextBox>(Frame4, QStringLiteral("Text6"));
  lAccts = makeControl<qv::forms::ListBox>(Frame4, QStringLiteral("lAccts"));
  for (QWidget* w : std::initializer_list<QWidget*>{Text3, Text4, Text5, Text6, lAccts}) w->hide();

  const std::array<qv::forms::TextBox*, 3> editors = {Text3, Text4, Text5};
  for (int e = 0; e < 3; ++e) {
    qv::forms::TextBox* editor = editors[e];
    editor->setMovesOnEnter(false);
    editor->setBlankWhenEmptied(false);
    connect(editor, &qv::forms::TextBox::lostFocus, this, [this, editor] { leaveEditor(editor); });
    qv::forms::watchEvents(editor, [this, e](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool up = key == Qt::Key_Up;
      if (!up && key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      editorKey(e == 0 ? 0 : editingMonth_, up);
      return true;
    });
  }
  for (auto* editor : {Text4, Text5})
    connect(editor, &QLineEdit::textChanged, this, [this, editor](const QString& typed) {
      if (!editor->isVisible() || editingMonth_ == 0) return;
      setMonthCell(editingMonth_, CashFlowBudgetFields::CellText(typed));
    });

  connect(cNext, &QPushButton::clicked, this, [this] { cNext_Click(); });
  connect(cPrevious, &QPushButton::clicked, this, [this] { cPrevious_Click(); });
  connect(cDone, &QPushButton::clicked, this, [this] { cDone_Click(); });
  connect(cUpdate, &QPushButton::clicked, this, [this] { cUpdate_Click(); });
  connect(cCalculator, &QPushButton::clicked, this, [this] { cCalculator_Click(); });
  connect(Grid1, &FlexGrid::Click, this, [this] { Grid1_Click(); });
  connect(Grid2, &FlexGrid::Click, this, [this] { Grid2_Click(); });
  connect(Grid4, &FlexGrid::Click, this, [this] { Grid4_Click(); });
  connect(Grid3, &FlexGrid::Click, this, [this] { Grid3_Click(); });
  connect(lAccts, &qv::forms::ListBox::Click, this, [this] { lAccts_Click(); });
  qv::forms::onArrayClick<QRadioButton>(Option1, this, [this](int i) { Option1_Click(i); });
  qv::forms::onArrayClick<QRadioButton>(Option2, this, [this](int i) { Option2_Click(i); });
  qv::forms::onArrayClick<QRadioButton>(Option3, this, [this](int i) { Option3_Click(i); });
}

void QvBudget::layoutGrids() {
  const int w = std::max(qv::forms::toTwips(Grid1->width()), 9000);
  const int month = static_cast<int>(std::lround(0.84 * w * 0.975 / 6));
  for (auto* g : {Grid1, Grid2}) {
    g->setColWidth(0, static_cast<int>(std::lround(0.16 * w)));
    for (int c = 1; c <= 6; ++c) g->setColWidth(c, month);
    g->setTextMatrix(0, 0, QStringLiteral("Budget For ----->>"));
    const QStringList rows = {
        QStringLiteral("Actual 2 Yr Prior"), QStringLiteral("Actual 1 Yr Prior"),
        QStringLiteral("Actual Current Yr"), QStringLiteral("Budget Current Yr")};
    for (int r = 1; r <= 4; ++r) g->setTextMatrix(r, 0, rows[r - 1]);
  }
  const QStringList heads = {QStringLiteral("Cashflow Type"), QStringLiteral("Entity"),
                             QStringLiteral("Account"), QStringLiteral("Enterprise"),
                             QStringLiteral("Group")};
  const int key = std::max(qv::forms::toTwips(Grid3->width()), 9000);
  for (int c = 0; c < 5; ++c) {
    Grid3->setTextMatrix(0, c, heads[c]);
    Grid3->setColWidth(c, static_cast<int>(std::lround(0.988 * key / 5)));
  }
  lAccts->setFixedWidth(qv::forms::fromTwips(2 * static_cast<int>(std::lround(0.988 * key / 5))));
  Grid4->setTextMatrix(0, 0, QStringLiteral("12 Month Total"));
  Grid4->setColWidth(0, std::max(qv::forms::toTwips(Grid4->width()), 1500));
  ClearBudgetGrids();
}

void QvBudget::openBudget(bool detailed) {
  runGuarded([&] {
    if (!takePeriod()) return;
    qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
    DetailedMode = detailed;
    for (auto* o : Option3) o->setAutoExclusive(false);
    for (auto* o : Option3) o->setChecked(false);
    for (auto* o : Option3) o->setAutoExclusive(true);
    AccountDistributionChoice =
        detailed ? AccountDistribution::NoDistribution : AccountDistribution::None;
    Frame7->setVisible(!detailed);
    if (!detailed) MarkActualWindow(*budget_, Period.startMonth, Period.startYear);
    const int key = std::max(qv::forms::toTwips(Grid3->width()), 9000);
    const int each = static_cast<int>(std::nearbyint(0.988 * key / 5));
    for (int c = 0; c < 5; ++c) Grid3->setColWidth(c, !detailed && c >= 3 ? 1 : each);
    showWorking(Frame4);
    qv::forms::setCaption(Frame4, QStringLiteral("Budget Beginning ") + Combo1->Text() +
                                      QLatin1Char(' ') + Text1->text());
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
  for (auto* e : {Text3, Text4, Text5}) e->hide();
  Line = lines_[position_];
  const QStringList key = {Line.typeName, Line.entity, Line.account, Line.enterprise, Line.group};
  for (int c = 0; c < 5; ++c) Grid3->setTextMatrix(1, c, key[c]);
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
      PlaceAmount(offset, rs->field("SumOfAmount").toDouble(), kind == 1);
    }
  }
  FillTwelveMonthTotals();
  keepLoadedRow();
}

void QvBudget::ClearBudgetGrids() {
  for (auto* g : {Grid1, Grid2})
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 6; ++c) g->setTextMatrix(r, c, QStringLiteral("0.00"));
  for (int r = 1; r <= 4; ++r) Grid4->setTextMatrix(r, 0, QStringLiteral("0.00"));
}

void QvBudget::PlaceAmount(int offset, double amount, bool budget) {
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
  (month <= 6 ? Grid1 : Grid2)
      ->setTextMatrix(row, month <= 6 ? month : month - 6, AmountCell(amount));
}

QString QvBudget::monthCellText(int row, int month) const {
  return (month <= 6 ? Grid1 : Grid2)->TextMatrix(row, month <= 6 ? month : month - 6);
}

void QvBudget::setMonthCell(int month, const QString& cell) {
  (month <= 6 ? Grid1 : Grid2)->setTextMatrix(4, month <= 6 ? month : month - 6, cell);
}

double QvBudget::rowTotal(int row) const {
  double total = 0;
  for (int m = 1; m <= 12; ++m) total += CellAmount(monthCellText(row, m));
  return total;
}

void QvBudget::FillTwelveMonthTotals() {
  for (int r = 1; r <= 4; ++r) Grid4->setTextMatrix(r, 0, AmountCell(rowTotal(r)));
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
  loadedRow_[0] = Grid4->TextMatrix(4, 0);
  for (int m = 1; m <= 12; ++m) loadedRow_[m] = monthCellText(4, m);
}

bool QvBudget::budgetRowChanged() const {
  if (position_ < 0) return false;
  const QString total =
      Text3->isVisible() ? CashFlowBudgetFields::TotalText(Text3->text()) : Grid4->TextMatrix(4, 0);
  if (CellAmount(total) != CellAmount(loadedRow_[0])) return true;
  for (int m = 1; m <= 12; ++m)
    if (CellAmount(monthCellText(4, m)) != CellAmount(loadedRow_[m])) return true;
  return false;
}

bool QvBudget::mayLeaveRow() {
  if (!budgetRowChanged()) return true;
  return qv::forms::msgBox(UnstoredQuestion(), qv::forms::Buttons::YesNo, qv::forms::Icon::Question,
                           {}, qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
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
  double t = CellAmount(Grid4->TextMatrix(4, 0));
  for (int m = 1; m <= 12; ++m) t -= CellAmount(monthCellText(4, m));
  tBalance->setText(AmountCell(t));
  tBalance->setStyleSheet(QString::fromLatin1(CellAmount(tBalance->text()) != 0 ? kRed : kGrey));
}

// Editing: cell 0 is the 12-month total, 1 to 12 the months.
void QvBudget::openEditor(int cell) {
  if (cell == 0) {
    Grid4->setCell(4, 0);
    editingMonth_ = 0;
    Text3->setGeometry(Grid4->cellRect(Frame4));
    Text3->setText(Grid4->TextMatrix(4, 0));
    Text3->show();
    Text3->raise();
    Text3->setFocus();
    Text3->selectAll();
    return;
  }
  FlexGrid* grid = cell <= 6 ? Grid1 : Grid2;
  qv::forms::TextBox* editor = cell <= 6 ? Text4 : Text5;
  grid->setCell(4, cell <= 6 ? cell : cell - 6);
  editingMonth_ = 0;  // the text set now is the cell's own
  editor->setText(grid->Text());
  editingMonth_ = cell;
  editor->setGeometry(grid->cellRect(Frame4));
  editor->show();
  editor->raise();
  editor->setFocus();
  editor->selectAll();
}

void QvBudget::leaveEditor(qv::forms::TextBox* editor) {
  if (!editor->isVisible()) return;
  if (editor == Text3) Grid4->setTextMatrix(4, 0, CashFlowBudgetFields::TotalText(Text3->text()));
  editor->hide();
  UpdateToBalance();
}

void QvBudget::editorKey(int cell, bool up) {
  qv::forms::TextBox* from = cell == 0 ? Text3 : (cell <= 6 ? Text4 : Text5);
  if (cell != 0) UpdateToBalance();
  using F = CashFlowBudgetFields;
  const int next = F::RingIndex(F::Next(F::RingCell(cell), up ? F::Key::Up : F::Key::Down));
  const bool sameGrid = cell != 0 && next != 0 && ((cell <= 6) == (next <= 6));
  if (!sameGrid) leaveEditor(from);
  openEditor(next);
}

void QvBudget::Grid1_Click() {
  if (Grid1->Row() == 4 && Grid1->Col() != 0) openEditor(Grid1->Col());
}
void QvBudget::Grid2_Click() {
  if (Grid2->Row() == 4 && Grid2->Col() != 0) openEditor(Grid2->Col() + 6);
}
void QvBudget::Grid4_Click() {
  if (Grid4->Row() == 4) openEditor(0);
}

// Tools.
void QvBudget::Option1_Click(int index) {
  Option1[index]->setChecked(false);
  const auto from = static_cast<TotalFrom>(index);
  if (from == TotalFrom::ZeroBudget) {
    Grid4->setTextMatrix(4, 0, QStringLiteral("0.00"));
    setBudgetMonths({});
  } else {
    const double total =
        ChangedTotal(CellAmount(Grid4->TextMatrix(YearRow(from), 0)), tChange->text());
    Grid4->setTextMatrix(4, 0, AmountCell(total));
  }
  UpdateToBalance();
}

void QvBudget::Option2_Click(int index) {
  Option2[index]->setChecked(false);
  const double total = CellAmount(Grid4->TextMatrix(4, 0));
  const auto spreadBy = static_cast<MonthlyDistribution>(index);
  if (spreadBy == MonthlyDistribution::EachMonthSame) {
    setBudgetMonths(EachMonthSame(total));
  } else {
    const int row = YearRow(spreadBy);
    TwelveMonths source{};
    for (int m = 1; m <= 12; ++m) source[m - 1] = CellAmount(monthCellText(row, m));
    const auto spread = LikeYear(source, CellAmount(Grid4->TextMatrix(row, 0)), total);
    if (!spread) {
      qv::forms::msgBox(
          QStringLiteral("You can not distribute from here because the total amount is zero"));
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
  for (auto* e : {Text3, Text4, Text5}) leaveEditor(e);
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
  BudgetLineKey line{Grid3->TextMatrix(1, 0), Grid3->TextMatrix(1, 1), Grid3->TextMatrix(1, 2),
                     Grid3->TextMatrix(1, 3), Grid3->TextMatrix(1, 4)};
  Line = line;
  runGuarded([&] {
    const UpdateOutcome out =
        StoreLineBudget(*budget_, line, DetailedMode, choice, Period, budgetMonths());
    keepLoadedRow();
    if (!out.message.isEmpty()) qv::forms::msgBox(out.message);
  });
}

// The line's key row and its pick list.
void QvBudget::Grid3_Click() {
  runGuarded([this] {
    switch (Grid3->Col()) {
      case 0:
        showPickList(BudgetTypeChoices(), 0);
        break;
      case 1:
        if (Grid3->TextMatrix(1, 0).isEmpty()) Grid3->setTextMatrix(1, 0, kBlank);
        showPickList(EntityChoices(*budget_, Grid3->TextMatrix(1, 0)), 0.2);
        break;
      case 2: {
        const QStringList accounts = AccountChoices(*budget_, Line.entity, Line.typeName);
        if (accounts.isEmpty()) {
          lAccts->Clear();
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
  lAccts->Clear();
  for (const QString& item : items) lAccts->AddItem(item);
  const QRect keyRow = Grid3->geometry();
  lAccts->move(keyRow.left() + static_cast<int>(leftFraction * keyRow.width()),
               keyRow.top() + qv::forms::fromTwips(Grid3->RowHeight(0)));
  lAccts->setFixedHeight(qv::forms::fromTwips(2400));
  lAccts->show();
  lAccts->raise();
  LockBudgetControls();
}

void QvBudget::LockBudgetControls() {
  Frame1->setEnabled(false);
  Frame1->hide();
  for (auto* g : {Grid1, Grid2, Grid4}) g->hide();
  for (auto* b : {cNext, cPrevious, cDone, cUpdate, cCalculator}) b->setEnabled(false);
  for (auto* f : {Frame5, Frame6, Frame7}) f->setEnabled(false);
}

void QvBudget::UnlockBudgetControls() {
  Frame1->setEnabled(true);
  for (auto* g : {Grid1, Grid2, Grid4}) g->show();
  for (auto* b : {cNext, cPrevious, cDone, cUpdate, cCalculator}) b->setEnabled(true);
  for (auto* f : {Frame5, Frame6, Frame7}) f->setEnabled(true);
}

void QvBudget::lAccts_Click() {
  if (lAccts->ListIndex() < 0) return;
  const QString chosen = lAccts->Text();
  const int col = Grid3->Col();
  lAccts->hide();
  UnlockBudgetControls();
  if (!mayLeaveRow()) {
    for (int c = 0; c < 5; ++c)
      Grid3->setTextMatrix(
          1, c,
          QStringList{Line.typeName, Line.entity, Line.account, Line.enterprise, Line.group}[c]);
    return;
  }
  Grid3->setTextMatrix(1, col, chosen);
  QString* parts[] = {&Line.typeName, &Line.entity, &Line.account, &Line.enterprise, &Line.group};
  *parts[col] = chosen;
  runGuarded([this] {
    BudgetLineKey key{Grid3->TextMatrix(1, 0), Grid3->TextMatrix(1, 1), Grid3->TextMatrix(1, 2),
                      Grid3->TextMatrix(1, 3), Grid3->TextMatrix(1, 4)};
    key = CheckLineKey(*budget_, *books_, key);
    Line = key;
    const QStringList cells = {key.typeName, key.entity, key.account, key.enterprise, key.group};
    for (int c = 0; c < 5; ++c) Grid3->setTextMatrix(1, c, cells[c]);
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
