// Entry on the capital pages: the pick lists and number editors over the page grid, and the
// new group of a line.

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "ledger/GroupAddContract.h"
#include "ledger/screens/CapitalPurchases.h"
#include "ledger/screens/LookupWindow.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::db::Value;
using qv::forms::makeControl;
namespace c = capital;

namespace {

const QString Blank = QStringLiteral(" ");
const QString BlankItem = QStringLiteral("Blank");
const QString LookupItem = QStringLiteral("Load Lookup");
const QString NewGroupItem = QStringLiteral("ADD NEW GROUP");

bool empty(const QString& text) { return text.isEmpty() || text == Blank; }

}  // namespace

QWidget* CapitalPurchases::buildEntryArea() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  auto* strip = new QHBoxLayout;
  for (int i = 0; i <= 6; ++i) {
    Label21.push_back(
        makeControl<QLabel>(area, qv::forms::arrayName(QStringLiteral("Label21"), i)));
    strip->addWidget(Label21.back());
  }
  layout->addLayout(strip);
  Grid1 = makeControl<qv::forms::FlexGrid>(area, QStringLiteral("Grid1"));
  Grid1->setMinimumHeight(260);
  layout->addWidget(Grid1);
  auto* lists = new QHBoxLayout;
  List1 = makeControl<QListWidget>(area, QStringLiteral("List1"));
  List2 = makeControl<QListWidget>(area, QStringLiteral("List2"));
  List3 = makeControl<QListWidget>(area, QStringLiteral("List3"));
  List4 = makeControl<QListWidget>(area, QStringLiteral("List4"));
  List5 = makeControl<QListWidget>(area, QStringLiteral("List5"));  // never shown
  for (auto* l : {List1, List2, List3, List4}) lists->addWidget(l);
  List5->setVisible(false);
  layout->addLayout(lists);
  auto* editors = new QHBoxLayout;
  Text8 = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text8"));
  Text9 = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text9"));
  Text10 = makeControl<qv::forms::TextBox>(area, QStringLiteral("Text10"));
  cAccept = makeControl<QPushButton>(area, QStringLiteral("cAccept"), QStringLiteral("&Accept"));
  for (QWidget* w : std::initializer_list<QWidget*>{Text8, Text9, Text10, cAccept})
    editors->addWidget(w);
  layout->addLayout(editors);

  connect(Grid1, &qv::forms::FlexGrid::Click, this, [this] { Grid1_Click(); });
  const std::pair<QListWidget*, void (CapitalPurchases::*)(int)> picks[] = {
      {List1, &CapitalPurchases::List1_Click},
      {List2, &CapitalPurchases::List2_Click},
      {List3, &CapitalPurchases::List3_Click},
      {List4, &CapitalPurchases::List4_Click}};
  for (const auto& [list, handler] : picks) {
    auto* l = list;
    auto h = handler;
    connect(l, &QListWidget::itemClicked, this,
            [this, l, h](QListWidgetItem* item) { (this->*h)(l->row(item)); });
  }
  const std::pair<qv::forms::TextBox*, int> editorColumns[] = {
      {Text8, c::Units}, {Text9, c::Weight}, {Text10, c::Amount}};
  for (const auto& [editor, column] : editorColumns) {
    auto* e = editor;
    const int col = column;
    e->setMovesOnEnter(false);
    e->setBlankWhenEmptied(false);
    connect(e, &QLineEdit::textChanged, this, [this, e, col] { editorChanged(e, col); });
    connect(e, &qv::forms::TextBox::lostFocus, this, [this] { editorLeft(); });
  }
  return area;
}

void CapitalPurchases::hideEntryLists() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{List1, List2, List3, List4, Text8, Text9, Text10, cAccept})
    w->setVisible(false);
  for (auto* l : Label21) l->setVisible(false);
}

void CapitalPurchases::closePickList(QListWidget* list) {
  list->setVisible(false);
  Grid1->setEnabled(true);
  Grid1->setVisible(true);
  SSTab1->setEnabled(true);
  for (auto* l : Label21) l->setVisible(false);
}

void CapitalPurchases::writeCell(int column, const QString& text) {
  const int row = pickRow_;
  Grid1->setTextMatrix(row, column, text);
  Pages.at(pageOf(CurrentCapitalTab), row, column) = text;
}

void CapitalPurchases::resetColumns(int row, int first, int last) {
  const CapitalLine reset = ResetCapitalLine();
  for (int col = first; col <= last; ++col) {
    Pages.at(pageOf(CurrentCapitalTab), row, col) = reset[static_cast<size_t>(col)];
    Grid1->setTextMatrix(row, col, reset[static_cast<size_t>(col)]);
  }
}

void CapitalPurchases::fillList(QListWidget* list, const QStringList& fixed, const std::string& sql,
                                const std::vector<std::string>& params, const char* field,
                                QListWidget* sides) {
  list->clear();
  if (sides) sides->clear();
  for (const QString& item : fixed) {
    list->addItem(item);
    if (sides) sides->addItem(QString());
  }
  if (sql.empty()) return;
  std::vector<Value> bound;
  for (const std::string& p : params) bound.emplace_back(p);
  // Names reach the query as bound values only.
  auto rs = books_->openRecordset(sql, bound);
  for (; !rs->EOF(); rs->MoveNext()) {
    list->addItem(QString::fromStdString(rs->field(field).toString()));
    if (sides) sides->addItem(QString::fromStdString(rs->field("Indicator").toString()));
  }
}

void CapitalPurchases::fillAccountList(int page, int row) {
  const std::string entity = Pages.at(page, row, c::Entity).toStdString();
  const QStringList fixed{BlankItem};
  switch (page) {
    case c::AssetsPurchased:
    case c::AssetsTraded:
      fillList(List2, fixed,
               "Select * from AccountsCapital where Capital = True and Trim(Type) = 'Expense' and "
               "Entity = ?",
               {entity}, "Account", List5);
      break;
    case c::AssetsSold:
      fillList(List2, fixed,
               "Select * from AccountsCapital where Capital = True and Trim(Type) = 'Income' and "
               "Entity = ?",
               {entity}, "Account", List5);
      break;
    case c::LoansUsed:
    case c::RefinancedLoans:
      fillList(List2, fixed, "Select * from AccountSort2 where Entity = ?", {entity}, "Account",
               List5);
      break;
    default:
      fillList(List2, fixed,
               "Select * from AccountSort where Capital = False and Secondary = False and Entity "
               "= ?",
               {entity}, "Account", List5);
      break;
  }
}

void CapitalPurchases::Grid1_Click() {
  if (!CapitalEntryUnlocked || !isEntryPage(CurrentCapitalTab)) return;
  const int row = Grid1->Row();
  const int col = Grid1->Col();
  if (row < 1 || row > c::RowCount || col < 0 || col > 6) return;
  pickRow_ = row;
  const int page = pageOf(CurrentCapitalTab);
  QListWidget* list = nullptr;
  switch (col) {
    case c::Entity: {
      const QStringList fixed{BlankItem, LookupItem};
      if (page == c::LoansUsed || page == c::RefinancedLoans) {
        fillList(List1, fixed + QStringList{QStringLiteral("Liabilities")}, {}, {}, "Entity");
      } else {
        fillList(List1, fixed, "Select * from Entities Order By Entity", {}, "Entity");
        // Cash and Liabilities are no capital entities.
        for (int i = List1->count() - 1; i >= 2; --i) {
          const QString e = List1->item(i)->text();
          if (e == QLatin1String("Cash") || e == QLatin1String("Liabilities"))
            delete List1->takeItem(i);
        }
      }
      for (auto* l : {List2, List3, List4, List5}) l->clear();
      list = List1;
      break;
    }
    case c::Account:
      fillAccountList(page, row);
      list = List2;
      break;
    case c::Enterprise:
      fillList(List3, {BlankItem}, "Select * from EnterpriseSort where Entity = ?",
               {Pages.at(page, row, c::Entity).toStdString()}, "Enterprise");
      list = List3;
      break;
    case c::Group:
      fillList(List4, {BlankItem, NewGroupItem},
               "Select * from GroupSort where Entity = ? and Account = ?",
               {Pages.at(page, row, c::Entity).toStdString(),
                Pages.at(page, row, c::Account).toStdString()},
               "Group");
      list = List4;
      break;
    default:
      break;
  }
  if (list) {
    SSTab1->setEnabled(false);
    list->setVisible(true);
  }
  for (int i = 0; i <= 6; ++i) {
    Label21[static_cast<size_t>(i)]->setText(Pages.at(page, row, i));
    Label21[static_cast<size_t>(i)]->setVisible(true);
  }
  if (col >= c::Units) {
    qv::forms::TextBox* editor = col == c::Units ? Text8 : col == c::Weight ? Text9 : Text10;
    editor->setVisible(true);
    cAccept->setVisible(true);
    editor->setText(Pages.at(page, row, col));
    editor->setFocus();
  }
  Grid1->setVisible(false);
}

void CapitalPurchases::List1_Click(int index) {
  if (index < 0) return;
  const QString item = List1->item(index)->text();
  if (item == LookupItem) {
    closePickList(List1);
    showLookupWindow();
    return;
  }
  writeCell(c::Entity, item == BlankItem ? Blank : item);
  resetColumns(pickRow_, 1, 9);
  Grid1->setCol(0);
  closePickList(List1);
}

void CapitalPurchases::List2_Click(int index) {
  if (index < 0) return;
  const QString item = List2->item(index)->text();
  const int row = pickRow_;
  writeCell(c::Account, item);
  if (empty(Pages.at(pageOf(CurrentCapitalTab), row, c::Entity))) writeCell(c::Account, BlankItem);
  if (Pages.at(pageOf(CurrentCapitalTab), row, c::Account) == BlankItem) resetColumns(row, 0, 9);
  writeCell(c::Group, Blank);
  if (Pages.at(pageOf(CurrentCapitalTab), row, c::Account) != Blank) {
    if (index < List5->count()) writeCell(c::AccountType, List5->item(index)->text());
    for (const auto& [col, value] :
         {std::pair{c::Units, "1.00"}, {c::Weight, "0.00"}, {c::Amount, "0.00"}})
      if (empty(Pages.at(pageOf(CurrentCapitalTab), row, col)))
        writeCell(col, QString::fromLatin1(value));
  }
  Grid1->setCol(1);
  closePickList(List2);
}

void CapitalPurchases::List3_Click(int index) {
  if (index < 0) return;
  const QString item = List3->item(index)->text();
  writeCell(c::Enterprise, item == BlankItem ? Blank : item);
  closePickList(List3);
}

void CapitalPurchases::List4_Click(int index) {
  if (index < 0) return;
  const QString item = List4->item(index)->text();
  writeCell(c::Group, item == BlankItem ? Blank : item);
  if (item == NewGroupItem) {
    const QChar cr(u'\r');
    const int row = pickRow_;
    QString answer;
    for (;;) {
      answer = qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr +
                                       Pages.at(pageOf(CurrentCapitalTab), row, c::Entity) + cr +
                                       Pages.at(pageOf(CurrentCapitalTab), row, c::Account),
                                   QStringLiteral("Click Cancel and no group will be added."));
      if (!answer.contains(QLatin1Char('#')) && !answer.contains(QLatin1Char('\''))) break;
      qv::forms::msgBox(QStringLiteral("You can not use # or ' in a group name.  Try again"));
    }
    NewCapitalGroupName = qv::shell::CleanEntryText(answer);
    writeCell(c::Group, NewCapitalGroupName);
    AddCapitalGroup();
  }
  closePickList(List4);
}

void CapitalPurchases::AddCapitalGroup() {
  if (NewCapitalGroupName.trimmed().isEmpty()) return;
  const QChar cr(u'\r');
  const QString entity = Pages.at(pageOf(CurrentCapitalTab), pickRow_, c::Entity);
  const QString account = Pages.at(pageOf(CurrentCapitalTab), pickRow_, c::Account);
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + entity + cr +
                              account + cr + NewCapitalGroupName,
                          QStringLiteral("Enter units or this may be left blank."));
  showWait(QStringLiteral("Please Wait While I Save Your New Group"));
  struct Restore {
    CapitalPurchases* screen;
    ~Restore() { screen->hideWait(); }
  } restore{this};
  // The one group add: the group, and its copies along the adjustment rules.
  const GroupAddResult added = addGroup(*books_, entity, account, NewCapitalGroupName, units);
  if (!added.message.isEmpty()) qv::forms::msgBox(added.message);
}

void CapitalPurchases::editorChanged(qv::forms::TextBox* editor, int column) {
  if (editorSyncing_ || editor->isHidden()) return;
  editorSyncing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{editorSyncing_};
  // The amount of a traded asset is worked out, not typed.
  if (editor == Text10 && CurrentCapitalTab == CapitalTab::AssetsTraded)
    editor->setText(QStringLiteral("0"));
  // A decimal still being typed ("0.", ".0") stays as typed, so that 0.5 can be typed key by
  // key; anything else without a number becomes "0".
  static const QRegularExpression inTheMaking(QStringLiteral("^[0-9]*\\.[0-9]*$"));
  if (CapitalValue(editor->text()) == 0 && !inTheMaking.match(editor->text()).hasMatch())
    editor->setText(QStringLiteral("0"));
  const QString typed = editor->text();
  const QString cell =
      qv::basic::IsNumeric(typed.toStdString()) ? CapitalAmountText(CapitalValue(typed)) : typed;
  writeCell(column, cell);
}

void CapitalPurchases::editorLeft() {
  for (QWidget* w : std::initializer_list<QWidget*>{Text8, Text9, Text10, cAccept})
    w->setVisible(false);
  if (isEntryPage(CurrentCapitalTab)) Grid1->setVisible(true);
  for (auto* l : Label21) l->setVisible(false);
}

}  // namespace qv::ledger
