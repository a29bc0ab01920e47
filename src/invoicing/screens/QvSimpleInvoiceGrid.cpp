// The line grid of the invoice screen: its layout, the cell editors laid over it, the item pick
// list and the moves from cell to cell.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "invoicing/DocumentAmounts.h"
#include "invoicing/ItemFile.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "platform/basic/Format.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"

namespace qv::invoicing {

using qv::forms::FlexGrid;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");

}  // namespace

void QvSimpleInvoice::buildGrid() {
  auto* entry = static_cast<QVBoxLayout*>(entryArea_->layout());
  lineGrid = makeControl<FlexGrid>(entryArea_, QStringLiteral("Grid1"));
  lineGrid->setRows(LineCount + 1);
  lineGrid->setCols(6);
  lineGrid->setFixedRows(1);
  lineGrid->setFixedCols(0);
  QFont font = lineGrid->font();
  font.setPointSize(12);
  lineGrid->setFont(font);
  const char* headings[] = {"Quantity", "Descriptions", "Units", "Per Unit", "Total", "Taxable"};
  const FlexGrid::Alignment aligns[] = {FlexGrid::Alignment::Right, FlexGrid::Alignment::Left,
                                        FlexGrid::Alignment::Left,  FlexGrid::Alignment::Right,
                                        FlexGrid::Alignment::Right, FlexGrid::Alignment::Left};
  for (int c = 0; c < 6; ++c) {
    lineGrid->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    lineGrid->setColAlignment(c, aligns[c]);
  }
  // The columns take the room their texts need and the descriptions what is left, whatever
  // the width the window gives the grid.
  qv::forms::watchEvents(lineGrid->table()->viewport(), [this](QEvent* e) {
    if (e->type() == QEvent::Resize) fitGridColumns();
    return false;
  });
  fitGridColumns();
  for (int r = 0; r <= LineCount; ++r) lineGrid->setRowHeight(r, 360);
  // A line is typed in its quantity, description, units and price; the computed Total and the
  // Taxable mark (switched by space) are passed over by Tab.
  lineGrid->setEditableCells([](int, int col) { return col <= PerUnit; });
  // Ten lines in sight under the headings; the others scroll.
  lineGrid->setFixedHeight(qv::forms::fromTwips(360 * 11) + 4);
  qv::forms::keepRoomWhenHidden(lineGrid);
  entry->addWidget(lineGrid);

  quantityEditor = makeControl<TextBox>(entryArea_, QStringLiteral("Text3"));
  descriptionEditor = makeControl<TextBox>(entryArea_, QStringLiteral("Text12"));
  unitsEditor = makeControl<TextBox>(entryArea_, QStringLiteral("Text4"));
  perUnitEditor = makeControl<TextBox>(entryArea_, QStringLiteral("Text5"));
  itemPicker = makeControl<ListBox>(entryArea_, QStringLiteral("List1"));
  itemPicker->setFocusPolicy(Qt::NoFocus);
  for (TextBox* e : {quantityEditor, descriptionEditor, unitsEditor, perUnitEditor}) {
    e->setMovesOnEnter(false);
    e->hide();
  }
  unitsEditor->setMaxLength(12);
  itemPicker->hide();

  auto* totals = new QHBoxLayout;
  const QStringList captions = {QStringLiteral("Taxable"), QStringLiteral("Non-Taxable"),
                                QStringLiteral("Sales Tax"), QStringLiteral("Total")};
  totalBoxes = qv::forms::makeControlArray<TextBox>(entryArea_, QStringLiteral("Text2"),
                                                    {QString(), QString(), QString(), QString()});
  for (int i = 0; i < 4; ++i) {
    auto* l = makeControl<QLabel>(entryArea_, QStringLiteral("Label3(%1)").arg(i), captions[i]);
    l->setAutoFillBackground(true);
    coloured_.push_back(l);
    displayOnly(totalBoxes[i]);
    totalBoxes[i]->setText(QStringLiteral("0.00"));
    totals->addWidget(l);
    totals->addWidget(totalBoxes[i]);
    amountWidgets_.push_back(l);
    amountWidgets_.push_back(totalBoxes[i]);
    qv::forms::keepRoomWhenHidden(l);
    qv::forms::keepRoomWhenHidden(totalBoxes[i]);
  }
  auto* rateLabel = makeControl<QLabel>(entryArea_, QStringLiteral("Label3(4)"),
                                        QStringLiteral("Sales Tax Rate"));
  rateLabel->setAutoFillBackground(true);
  coloured_.push_back(rateLabel);
  rateBox = makeControl<TextBox>(entryArea_, QStringLiteral("Text11"));
  displayOnly(rateBox);
  totals->addWidget(rateLabel);
  totals->addWidget(rateBox);
  amountWidgets_.push_back(rateLabel);
  amountWidgets_.push_back(rateBox);
  qv::forms::keepRoomWhenHidden(rateLabel);
  qv::forms::keepRoomWhenHidden(rateBox);
  entry->addLayout(totals);
  entry->addStretch();
}

void QvSimpleInvoice::fitGridColumns() {
  const QFontMetrics metrics(lineGrid->font());
  // Amounts as wide as the largest figure a line can hold; descriptions and units as long as
  // the item file keeps them; the yes or no of Taxable under its heading.
  const int amount = metrics.horizontalAdvance(QStringLiteral("-0000000000.00"));
  const int room[] = {amount,
                      qv::forms::roomForCharacters(metrics, 30),
                      qv::forms::roomForCharacters(metrics, 12),
                      amount,
                      amount,
                      metrics.horizontalAdvance(QStringLiteral("Yes"))};
  std::vector<int> needs;
  for (int c = 0; c < 6; ++c)
    needs.push_back(std::max(room[c], metrics.horizontalAdvance(lineGrid->TextMatrix(0, c))) +
                    qv::forms::kCellMargins);
  const std::vector<int> widths =
      qv::forms::spreadColumns(needs, lineGrid->table()->viewport()->width(), Descriptions);
  for (int c = 0; c < 6; ++c) lineGrid->setColWidth(c, qv::forms::toTwips(widths[c]));
  // An editor open over a cell follows its column.
  if (quantityEditor && quantityEditor->isVisible()) placeEditors();
}

void QvSimpleInvoice::wireGrid() {
  connect(lineGrid, &FlexGrid::Click, this, [this] { gridClicked(); });
  const std::pair<TextBox*, int> editors[] = {
      {quantityEditor, Quantity}, {unitsEditor, Units}, {perUnitEditor, PerUnit}};
  for (const auto& [editor, column] : editors) {
    TextBox* e = editor;
    const int c = column;
    connect(e, &TextBox::textChanged, this, [this, e, c] {
      if (e->isVisible()) lineGrid->setTextMatrix(editLine_, c, e->text());
    });
  }
  connect(quantityEditor, &TextBox::gotFocus, this,
          [this] { lineGrid->setCell(editLine_, Quantity); });
  // A quantity or price cell left with what the amount rule refuses says so, once, naming the
  // line and the column; the cell keeps it as typed for the Update to refuse.
  for (TextBox* editor : {quantityEditor, perUnitEditor})
    connect(editor, &TextBox::lostFocus, this, [this] { tellRefusedCell(); });
  connect(descriptionEditor, &TextBox::textChanged, this, [this] { fillItemPickList(); });
  connect(itemPicker, &ListBox::Click, this, [this] { pickItem(itemPicker->ListIndex()); });
  // The editors' keys are the grid editors' own: Enter or Tab takes what was typed and opens the
  // line's next cell (Shift+Tab the one before), Escape leaves the cell as it was with the focus
  // in the grid, where the arrows move along the lines.
  for (TextBox* editor : {quantityEditor, unitsEditor, perUnitEditor})
    qv::forms::GridEditorKeys::attach(lineGrid, editor,
                                      {.moveOn = [this](bool back) { moveAlongLine(back); }});
  // The quantity's own arrows: Down goes on to the description as Enter does, Up to the
  // description of the line above (from line 1 to the message).
  qv::forms::watchEvents(quantityEditor, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    return quantityArrow(key->key());
  });
  // The taxable cell is a mark: space or Enter on it switches it, a typed letter does nothing.
  lineGrid->setMarkCol(Taxable);
  // The description box types ahead in the item list: the list shows the items that begin with
  // what is typed and marks the first, Up and Down move the mark, Enter or Tab takes the marked
  // item into the line and opens the line's next cell (Shift+Tab the quantity), Escape closes
  // the list and leaves the line as it was.
  qv::forms::PickListKeys::attachTypeAhead(descriptionEditor, itemPicker,
                                           {.choose =
                                                [this] {
                                                  pickItem(itemPicker->ListIndex(), false);
                                                  return true;
                                                },
                                            .close =
                                                [this] {
                                                  descriptionEditor->hide();
                                                  itemPicker->hide();
                                                  lineGrid->setFocus();
                                                },
                                            .moveOn = [this](bool back) { moveAlongLine(back); }});
}

bool QvSimpleInvoice::quantityArrow(int key) {
  if (key == Qt::Key_Down) {
    openCell(editLine_, Descriptions);
    return true;
  }
  if (key != Qt::Key_Up) return false;
  if (editLine_ == 1) {
    quantityEditor->hide();
    messageBox->setFocus();
  } else {
    openCell(editLine_ - 1, Descriptions);
  }
  return true;
}

void QvSimpleInvoice::moveAlongLine(bool back) {
  // The next cell that takes typing; after a line's price the next line begins (by Tab only
  // up to the empty line after the lines in use).
  lineGrid->setCell(editLine_, editColumn_);
  int line = editLine_, column = editColumn_;
  if (!lineGrid->nextCellInSight(back, &line, &column,
                                 !qv::forms::GridEditorKeys::movingOnByTab())) {
    // Before the first line the message, after the last the date.
    hideLineEditors();
    (back ? static_cast<QWidget*>(messageBox) : dateBox)->setFocus();
    return;
  }
  openCell(line, column);
}

void QvSimpleInvoice::openNextLine() {
  if (editLine_ < LineCount) {
    openCell(editLine_ + 1, Quantity);
    return;
  }
  hideLineEditors();
  dateBox->setFocus();
}

void QvSimpleInvoice::hideLineEditors() {
  for (QWidget* w : std::initializer_list<QWidget*>{quantityEditor, descriptionEditor, unitsEditor,
                                                    perUnitEditor, itemPicker})
    w->hide();
}

void QvSimpleInvoice::fillItemPickList() {
  if (!items_) return;
  if (descriptionEditor->text().isEmpty()) descriptionEditor->setText(kBlank);
  const QSignalBlocker block(itemPicker);
  itemPicker->Clear();
  itemPicker->AddItem(QStringLiteral(" Blank"));
  for (const Item& item : items_->list(descriptionEditor->text()))
    itemPicker->AddItem(item.description);
  // What the user typed marks the first item it begins; the cell's own description, put in
  // the box as the cell opens, marks nothing, so that Enter leaves the line as it was.
  const QString typed = descriptionEditor->text();
  if (editLine_ >= 1 && editLine_ < lineGrid->Rows() &&
      typed != lineGrid->TextMatrix(editLine_, Descriptions))
    qv::forms::PickListKeys::markFirstMatch(itemPicker, typed);
  if (lineGrid->isVisible() && lineGrid->Col() == Descriptions && descriptionEditor->isVisible()) {
    itemPicker->show();
    itemPicker->raise();
    descriptionEditor->raise();
  }
}

InvoiceLines QvSimpleInvoice::gridLines() const {
  InvoiceLines lines;
  for (int i = 0; i < LineCount; ++i) {
    InvoiceLine& l = lines[i];
    l.quantity = lineGrid->TextMatrix(i + 1, Quantity);
    l.description = lineGrid->TextMatrix(i + 1, Descriptions);
    l.units = lineGrid->TextMatrix(i + 1, Units);
    l.perUnit = lineGrid->TextMatrix(i + 1, PerUnit);
    l.total = lineGrid->TextMatrix(i + 1, Total);
    l.taxable = lineGrid->TextMatrix(i + 1, Taxable);
  }
  return lines;
}

void QvSimpleInvoice::showLines(const InvoiceLines& lines) {
  for (int i = 0; i < LineCount; ++i) {
    const InvoiceLine& l = lines[i];
    lineGrid->setTextMatrix(i + 1, Quantity, l.quantity);
    lineGrid->setTextMatrix(i + 1, Descriptions, l.description);
    lineGrid->setTextMatrix(i + 1, Units, l.units);
    lineGrid->setTextMatrix(i + 1, PerUnit, l.perUnit);
    lineGrid->setTextMatrix(i + 1, Total, l.total);
    lineGrid->setTextMatrix(i + 1, Taxable, l.taxable);
  }
}

void QvSimpleInvoice::openCell(int line, int column) {
  lineGrid->setCell(line, column);
  gridClicked();
}

void QvSimpleInvoice::gridClicked() {
  editLine_ = lineGrid->Row();
  editColumn_ = lineGrid->Col();
  if (editLine_ < 1) return;
  recalculate();
  if (editLine_ > 9) lineGrid->setTopRow(editLine_ - 9);
  lineGrid->setCell(editLine_, editColumn_);
  placeEditors();
  auto showOnly = [this](TextBox* editor) {
    hideLineEditors();
    if (editColumn_ == Quantity || editColumn_ == PerUnit)
      figureCell_ = std::pair{editLine_, editColumn_};
    editor->setText(lineGrid->TextMatrix(editLine_, editColumn_));
    editor->show();
    editor->raise();
    editor->setFocus();
    editor->selectAll();
  };
  switch (editColumn_) {
    case Quantity:
      showOnly(quantityEditor);
      break;
    case Descriptions: {
      if (lineGrid->TextMatrix(editLine_, Descriptions).isEmpty())
        lineGrid->setTextMatrix(editLine_, Descriptions, kBlank);
      hideLineEditors();
      descriptionEditor->show();
      itemPicker->show();
      descriptionEditor->setText(lineGrid->TextMatrix(editLine_, Descriptions));
      itemPicker->raise();
      descriptionEditor->raise();
      descriptionEditor->setFocus();
      descriptionEditor->selectAll();
      break;
    }
    case Units:
      showOnly(unitsEditor);
      break;
    case PerUnit:
      showOnly(perUnitEditor);
      break;
    case Total:
      hideLineEditors();
      break;
    case Taxable:
      hideLineEditors();
      lineGrid->setTextMatrix(editLine_, Taxable,
                              lineGrid->TextMatrix(editLine_, Taxable) == QLatin1String("No")
                                  ? QStringLiteral("Yes")
                                  : QStringLiteral("No"));
      recalculate();
      lineGrid->setCell(editLine_, editColumn_);
      break;
  }
  update();
}

void QvSimpleInvoice::tellRefusedCell() {
  if (!figureCell_) return;
  const auto [line, column] = *figureCell_;
  figureCell_.reset();
  qv::forms::tellRefusal(DocumentAmounts::cellRefusal(lineGrid->TextMatrix(line, column), line,
                                                      lineGrid->TextMatrix(0, column)));
}

void QvSimpleInvoice::placeEditors() {
  const int row = lineGrid->Row();
  const int col = lineGrid->Col();
  auto cellOf = [this](int column) {
    lineGrid->setCell(editLine_, column);
    return lineGrid->cellRect(entryArea_);
  };
  quantityEditor->setGeometry(cellOf(Quantity));
  unitsEditor->setGeometry(cellOf(Units));
  perUnitEditor->setGeometry(cellOf(PerUnit));
  // The item picker opens on the line being entered, its list under the line, or over it
  // when the grid has more room above.
  const QRect description = cellOf(Descriptions);
  lineGrid->setCell(row, col);
  descriptionEditor->setGeometry(description);
  const QRect gridRect = lineGrid->geometry();
  const int below = gridRect.bottom() - description.bottom();
  const int above = description.top() - gridRect.top();
  if (below >= above)
    itemPicker->setGeometry(description.left(), description.bottom() + 1, description.width(),
                            std::max(40, below));
  else
    itemPicker->setGeometry(description.left(), gridRect.top(), description.width(),
                            std::max(40, above - 1));
}

void QvSimpleInvoice::pickItem(int index, bool openNext) {
  if (index < 0) return;
  lineGrid->setCell(editLine_, Descriptions);
  const QString description = index == 0 ? kBlank : itemPicker->List(index);
  lineGrid->setTextMatrix(editLine_, Descriptions, description);
  descriptionEditor->hide();
  itemPicker->hide();
  {
    // The next line's pick starts with nothing chosen.
    const QSignalBlocker block(itemPicker);
    itemPicker->setListIndex(-1);
  }
  if (description == kBlank) return;
  if (const auto item = items_->find(description)) {
    lineGrid->setTextMatrix(editLine_, Units, item->units);
    lineGrid->setTextMatrix(editLine_, PerUnit,
                            QString::fromStdString(qv::basic::Format(item->perUnit, "0.00")));
    lineGrid->setTextMatrix(editLine_, Taxable, item->taxable);
  }
  recalculate();
  if (openNext) openNextLine();
}

}  // namespace qv::invoicing
