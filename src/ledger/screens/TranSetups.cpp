#include "ledger/screens/TranSetups.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "ledger/GridLayout.h"
#include "ledger/GroupAddContract.h"
#include "ledger/LedgerText.h"
#include "ledger/VendorTemplate.h"
#include "ledger/screens/LookupWindow.h"
#include "ledger/screens/PickListKeys.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"

namespace qv::ledger {

using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::Icon;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

std::function<void(const TranSetups::ReturnValues&)>& returnHandler() {
  static std::function<void(const TranSetups::ReturnValues&)> handler;
  return handler;
}
std::function<void(const QStringList&)>& pickersHandler() {
  static std::function<void(const QStringList&)> handler;
  return handler;
}
std::function<void(const QString&)>& headerVendorHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
std::function<void(const QString&)>& vendorDeletedHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

bool blankOrEmpty(const QString& text) { return text.isEmpty() || text == QStringLiteral(" "); }

QString numberCell(const QString& text) {
  const std::string utf8 = text.toStdString();
  if (!qv::basic::IsNumeric(utf8)) return QStringLiteral("0.00");
  return formatMoney(qv::basic::Val(utf8));
}

// The leaving rule of a vendor box: "#" to "/" where asked, an empty text one blank where
// asked, then cut to the field's width.
void applyLeavingRule(TextBox* box, int width, bool slashes, bool blankWhenEmpty) {
  QString text = box->text();
  if (slashes) text.replace(QLatin1Char('#'), QLatin1Char('/'));
  if (blankWhenEmpty && text.isEmpty()) text = QStringLiteral(" ");
  text = text.left(width);
  if (text != box->text()) box->setText(text);
}

constexpr int kVendorCols = 8;

}  // namespace

void TranSetups::setReturnHandler(std::function<void(const ReturnValues&)> handler) {
  returnHandler() = std::move(handler);
}
void TranSetups::setVendorPickersHandler(std::function<void(const QStringList&)> handler) {
  pickersHandler() = std::move(handler);
}
void TranSetups::setHeaderVendorHandler(std::function<void(const QString&)> handler) {
  headerVendorHandler() = std::move(handler);
}
void TranSetups::setVendorDeletedHandler(std::function<void(const QString&)> handler) {
  vendorDeletedHandler() = std::move(handler);
}

TranSetups::TranSetups() {
  setObjectName(QStringLiteral("TranSetups"));
  qv::forms::setCaption(this, QStringLiteral("Setup Vendors and Groups"));
  resize(qv::forms::fromTwips(11800), qv::forms::fromTwips(7600));
  SSTab2 = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab2"));
  SSTab2->setGeometry(0, 0, width(), height());
  buildVendorPanel(SSTab2->addPage(QStringLiteral("Vendors")));
  SSTab2->addPage(QString());
  buildGroupPanel(SSTab2->addPage(QStringLiteral("Groups")));
  connect(SSTab2, &qv::forms::TabStrip::Click, this, [this](int) { SSTab2_Click(); });
}

TranSetups::~TranSetups() = default;

namespace {

// A command button of a panel: where it is kept, its name, caption and click handler.
struct ButtonSpec {
  QPushButton** button;
  const char* name;
  const char* caption;
  void (TranSetups::*handler)();
};

// Makes a panel's buttons, 1300 x 400 twips each: the first at (x, y), each next one (dx, dy)
// further on.
void makeButtons(TranSetups* screen, QWidget* page, std::initializer_list<ButtonSpec> buttons,
                 int x, int y, int dx, int dy) {
  using qv::forms::fromTwips;
  for (const ButtonSpec& spec : buttons) {
    *spec.button = qv::forms::makeControl<QPushButton>(page, QString::fromLatin1(spec.name),
                                                       QString::fromLatin1(spec.caption));
    (*spec.button)->setGeometry(fromTwips(x), fromTwips(y), fromTwips(1300), fromTwips(400));
    // A panel button's handler runs guarded like every other handler of the screen.
    qv::forms::connectGuarded(*spec.button, &QPushButton::clicked, screen,
                              [screen, handler = spec.handler] { (screen->*handler)(); });
    x += dx;
    y += dy;
  }
}

}  // namespace

void TranSetups::buildVendorPanel(QWidget* page) {
  using qv::forms::fromTwips;
  struct BoxSpec {
    TextBox** box;
    const char* name;
    int x, y, w;
  };
  const BoxSpec boxes[] = {
      {&TextvName, "TextvName", 1800, 600, 3600},
      {&TextvAddress1, "TextvAddress1", 1800, 960, 3600},
      {&TextvAddress2, "TextvAddress2", 1800, 1320, 3600},
      {&TextvCity, "TextvCity", 1800, 1680, 2200},
      {&TextvState, "TextvState", 4050, 1680, 500},
      {&TextvZIP, "TextvZIP", 4600, 1680, 1200},
      {&vType, "vType", 6000, 960, 3600},
      {&TextvID, "TextvID", 7600, 1320, 2000},
      {&TextvAmount, "TextvAmount", 7600, 1680, 1400},
      {&TextvPhone1, "TextvPhone1", 1800, 2040, 1700},
      {&TextvPhone2, "TextvPhone2", 4600, 2040, 1700},
      {&TextvFAX, "TextvFAX", 7600, 2040, 1700},
      {&Text1, "Text1", 1800, 2400, 3600},
  };
  for (const auto& spec : boxes) {
    TextBox* box = makeControl<TextBox>(page, QString::fromLatin1(spec.name));
    box->setBlankWhenEmptied(false);
    box->setGeometry(fromTwips(spec.x), fromTwips(spec.y), fromTwips(spec.w), fromTwips(300));
    *spec.box = box;
  }
  // The focus order of the boxes is the order of the table above.
  for (std::size_t i = 1; i < std::size(boxes); ++i)
    QWidget::setTabOrder(*boxes[i - 1].box, *boxes[i].box);
  Text1->setMovesOnEnter(false);

  struct LabelSpec {
    QLabel** label;
    const char* name;
    const char* caption;
    int x, y;
  };
  const LabelSpec labels[] = {
      {&Label1, "Label1", "To Balance", 8200, 2800},
      {&Label2, "Label2", "Extension If Vendor Name Is Used More Than Once", 6000, 600},
      {&Label3, "Label3", "Choose Vendor -->", 200, 200},
      {&Label4, "Label4", "Memo or Account for Check", 200, 2400},
      {&Label7, "Label7", "Name", 200, 600},
      {&Label8, "Label8", "Address 1", 200, 960},
      {&Label9, "Label9", "Address 2", 200, 1320},
      {&Label10, "Label10", "City, State  ZIP", 200, 1680},
      {&Label11, "Label11", "Federal ID", 6000, 1320},
      {&Label12, "Label12", "Default Amount", 6000, 1680},
      {&Label13, "Label13", "Phone 1", 200, 2040},
      {&Label14, "Label14", "Phone 2", 3600, 2040},
      {&Label15, "Label15", "FAX", 6600, 2040},
  };
  for (const auto& spec : labels) {
    *spec.label = makeControl<QLabel>(page, QString::fromLatin1(spec.name),
                                      QString::fromLatin1(spec.caption));
    (*spec.label)->move(fromTwips(spec.x), fromTwips(spec.y));
    (*spec.label)->adjustSize();
  }

  tvIndex = makeControl<TextBox>(page, QStringLiteral("tvIndex"));
  tvIndex->setBlankWhenEmptied(false);
  tvIndex->hide();
  Text13 = makeControl<TextBox>(page, QStringLiteral("Text13"));
  Text13->setBlankWhenEmptied(false);
  Text13->hide();
  RRunningBalance = makeControl<TextBox>(page, QStringLiteral("RRunningBalance"));
  RRunningBalance->setEnabled(false);
  RRunningBalance->setGeometry(fromTwips(9400), fromTwips(2800), fromTwips(1400), fromTwips(300));

  ComboVendor = makeControl<ComboBox>(page, QStringLiteral("ComboVendor"));
  ComboVendor->setSorted(true);
  ComboVendor->setMovesOnArrows(true);
  ComboVendor->setGeometry(fromTwips(1800), fromTwips(200), fromTwips(3600), fromTwips(300));
  // A caption longer than the room left of its box moves the box along instead of running
  // under it.
  for (const auto& [caption, box] :
       {std::pair<QLabel*, QWidget*>{Label3, ComboVendor}, {Label4, Text1}}) {
    const int right = caption->x() + caption->sizeHint().width() + 6;
    if (box->x() < right) box->move(right, box->y());
  }

  GridVendor = makeControl<FlexGrid>(page, QStringLiteral("GridVendor"));
  GridVendor->setGeometry(fromTwips(200), fromTwips(3200), fromTwips(11200), fromTwips(1800));
  GridVendor->setCols(kVendorCols);
  GridVendor->setRows(3);
  const QStringList headings = {QStringLiteral("Entity"),       QStringLiteral("Account"),
                                QStringLiteral("Enterprise"),   QStringLiteral("Group"),
                                QStringLiteral("Amount"),       QStringLiteral("%"),
                                QStringLiteral("Apply Balance")};
  const VendorGridLayout layout = LayoutVendorGrid(11200);
  for (int c = 0; c < kVendorCols; ++c) {
    GridVendor->setTextMatrix(0, c, c < headings.size() ? headings[c] : QString());
    GridVendor->setColWidth(c, layout.columnWidths[static_cast<std::size_t>(c)]);
  }

  auto makeList = [page](const char* name) {
    ListBox* list = makeControl<ListBox>(page, QString::fromLatin1(name));
    list->hide();
    return list;
  };
  Listv1 = makeList("Listv1");
  Listv2 = makeList("Listv2");
  Listv3 = makeList("Listv3");
  Listv4 = makeList("Listv4");
  Listv5 = makeList("Listv5");
  Text21 = makeControl<TextBox>(page, QStringLiteral("Text21"));
  Text22 = makeControl<TextBox>(page, QStringLiteral("Text22"));
  for (TextBox* editor : {Text21, Text22}) {
    editor->setMovesOnEnter(false);
    editor->setBlankWhenEmptied(false);
    editor->hide();
  }

  // In a row under the grid.
  makeButtons(this, page,
              {
                  {&cvAdd, "cvAdd", "&Add", &TranSetups::cvAdd_Click},
                  {&cvEdit, "cvEdit", "&Edit", &TranSetups::cvEdit_Click},
                  {&cvDelete, "cvDelete", "&Delete", &TranSetups::cvDelete_Click},
                  {&cvUpdate, "cvUpdate", "&Update", &TranSetups::cvUpdate_Click},
                  {&cvCancel, "cvCancel", "&Cancel", &TranSetups::cvCancel_Click},
                  {&cvReturn, "cvReturn", "&Return", &TranSetups::cvReturn_Click},
              },
              200, 5200, 1500, 0);
  cvUpdate->setEnabled(false);
  cvCancel->setEnabled(false);

  // Entry rules of the vendor boxes.
  auto noApostrophe = [](TextBox* box) {
    connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
      if (text.contains(QLatin1Char('\''))) {
        QString clean = text;
        clean.remove(QLatin1Char('\''));
        box->setText(clean);
      }
    });
  };
  noApostrophe(TextvName);
  noApostrophe(vType);
  struct Rule {
    TextBox* box;
    int width;
    bool slashes, blank;
  };
  for (const Rule& rule :
       {Rule{TextvName, 30, true, false}, Rule{vType, 30, true, false},
        Rule{TextvAddress1, 30, false, true}, Rule{TextvAddress2, 30, false, true},
        Rule{TextvCity, 18, false, false}, Rule{TextvState, 3, false, false},
        Rule{TextvZIP, 10, false, false}, Rule{TextvID, 15, false, false},
        Rule{TextvPhone1, 14, false, false}, Rule{TextvPhone2, 14, false, false},
        Rule{TextvFAX, 14, false, false}, Rule{Text1, 30, false, false}}) {
    connect(rule.box, &TextBox::lostFocus, this,
            [rule] { applyLeavingRule(rule.box, rule.width, rule.slashes, rule.blank); });
  }
  connect(Text1, &QLineEdit::returnPressed, this, [this] {
    if (AddVendorMode)
      TextvName->setFocus();
    else if (EditVendorMode)
      TextvAddress1->setFocus();
  });

  connect(Text13, &QLineEdit::textChanged, this, [this] { Text13_Change(); });
  connect(ComboVendor, &ComboBox::Click, this, [this] { Text13->setText(ComboVendor->Text()); });
  connect(GridVendor, &FlexGrid::Click, this, [this] { GridVendor_Click(); });
  connect(Text21, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (GridVendor->Col() == 4) GridVendor->setText(text);
  });
  connect(Text22, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (GridVendor->Col() == 5) GridVendor->setText(text);
  });
  connect(Text21, &TextBox::lostFocus, this, [this] { vendorEditorLeft(4); });
  connect(Text22, &TextBox::lostFocus, this, [this] { vendorEditorLeft(5); });
  connect(Listv1, &ListBox::Click, this, [this] { Listv1_Click(); });
  connect(Listv2, &ListBox::Click, this, [this] { Listv2_Click(); });
  connect(Listv3, &ListBox::Click, this, [this] { Listv3_Click(); });
  connect(Listv4, &ListBox::Click, this, [this] { Listv4_Click(); });
  // In a pick list the keys look for an entry and move through the list without choosing:
  // letters search as they are typed, the arrows move; Enter chooses, as a click does, and
  // Escape closes the list, leaving the cell as it was.
  const std::pair<ListBox*, void (TranSetups::*)()> lists[] = {{Listv1, &TranSetups::Listv1_Click},
                                                               {Listv2, &TranSetups::Listv2_Click},
                                                               {Listv3, &TranSetups::Listv3_Click},
                                                               {Listv4, &TranSetups::Listv4_Click}};
  for (const auto& [list, choose] : lists) {
    qv::forms::watchEvents(list, [this, list, choose](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      return PickListKey(
          list, key, VendorListSyncing, [this, choose] { (this->*choose)(); },
          [this, list] {
            list->hide();
            ShowVendorPanel();
            GridVendor->setFocus();
          });
    });
  }
}

void TranSetups::buildGroupPanel(QWidget* page) {
  using qv::forms::fromTwips;
  GroupDBGrid1 = makeControl<QTableWidget>(page, QStringLiteral("GroupDBGrid1"));
  GroupDBGrid1->setColumnCount(4);
  GroupDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Entity"), QStringLiteral("Account"),
                                           QStringLiteral("Group"), QStringLiteral("Unit")});
  GroupDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GroupDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  GroupDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  GroupDBGrid1->setGeometry(fromTwips(200), fromTwips(300), fromTwips(6800), fromTwips(4600));
  connect(GroupDBGrid1, &QTableWidget::currentCellChanged, this,
          [this] { GroupDBGrid1_RowChange(); });

  auto makeList = [page](const char* name, int x) {
    ListBox* list = makeControl<ListBox>(page, QString::fromLatin1(name));
    list->setGeometry(fromTwips(x), fromTwips(300), fromTwips(2200), fromTwips(3000));
    list->hide();
    return list;
  };
  GroupList1 = makeList("GroupList1", 200);
  GroupList2 = makeList("GroupList2", 2600);
  GroupListUnit1 = makeList("GroupListUnit1", 5000);
  GroupListUnit1->setSorted(true);

  struct BoxSpec {
    TextBox** box;
    const char* name;
    const char* label;
    int y;
  };
  const BoxSpec boxes[] = {{&GroupEntity1, "GroupEntity1", "Entity", 5100},
                           {&GroupAccount1, "GroupAccount1", "Account", 5500},
                           {&GroupGroup1, "GroupGroup1", "Group", 5900},
                           {&GroupUnit1, "GroupUnit1", "Unit of Measure", 6300}};
  for (const auto& spec : boxes) {
    auto* label =
        makeControl<QLabel>(page, QStringLiteral("Label") + QString::fromLatin1(spec.name),
                            QString::fromLatin1(spec.label));
    label->move(fromTwips(200), fromTwips(spec.y));
    TextBox* box = makeControl<TextBox>(page, QString::fromLatin1(spec.name));
    box->setBlankWhenEmptied(false);
    box->setGeometry(fromTwips(1800), fromTwips(spec.y), fromTwips(3600), fromTwips(300));
    *spec.box = box;
  }
  GroupEntity1->setReadOnly(true);
  GroupAccount1->setReadOnly(true);
  GroupUnit1->setReadOnly(true);
  GroupGroup1->setReadOnly(true);
  GroupEntity2 = makeControl<TextBox>(page, QStringLiteral("GroupEntity2"));
  GroupAccount2 = makeControl<TextBox>(page, QStringLiteral("GroupAccount2"));
  GroupGroup2 = makeControl<TextBox>(page, QStringLiteral("GroupGroup2"));
  GroupUnit2 = makeControl<TextBox>(page, QStringLiteral("GroupUnit2"));
  for (TextBox* box : {GroupEntity2, GroupAccount2, GroupGroup2, GroupUnit2}) box->hide();

  connect(GroupGroup1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.contains(QLatin1Char('\''))) {
      QString clean = text;
      clean.remove(QLatin1Char('\''));
      GroupGroup1->setText(clean);
    }
  });
  connect(GroupGroup1, &TextBox::lostFocus, this, [this] {
    const QString clean = cleanGroupName(GroupGroup1->text());
    if (clean != GroupGroup1->text()) GroupGroup1->setText(clean);
    LastGroupName = clean;
  });
  connect(GroupUnit1, &TextBox::lostFocus, this, [this] {
    const QString clean = cleanGroupUnit(GroupUnit1->text());
    if (clean != GroupUnit1->text()) GroupUnit1->setText(clean);
  });
  connect(GroupList1, &ListBox::Click, this, [this] {
    GroupEntity1->setText(GroupList1->Text());
    GroupAccount1->setText(QStringLiteral(" "));
    GroupGroup1->setText(QStringLiteral(" "));
    GroupUnit1->setText(QStringLiteral(" "));
    LoadEntityAccounts();
  });
  connect(GroupList2, &ListBox::Click, this, [this] {
    GroupAccount1->setText(GroupList2->Text());
    GroupGroup1->setFocus();
  });
  connect(GroupListUnit1, &ListBox::Click, this,
          [this] { GroupUnit1->setText(unitFromList(GroupListUnit1->Text())); });

  // In a column right of the group boxes.
  makeButtons(this, page,
              {
                  {&cGroupAdd, "cGroupAdd", "&Add", &TranSetups::cGroupAdd_Click},
                  {&cGroupEdit, "cGroupEdit", "&Edit", &TranSetups::cGroupEdit_Click},
                  {&cGroupDelete, "cGroupDelete", "&Delete", &TranSetups::cGroupDelete_Click},
                  {&cGroupUpdate, "cGroupUpdate", "&Update", &TranSetups::cGroupUpdate_Click},
                  {&cGroupCancel, "cGroupCancel", "&Cancel", &TranSetups::cGroupCancel_Click},
                  {&cGroupReturn, "cGroupReturn", "&Return", &TranSetups::cGroupReturn_Click},
              },
              7200, 300, 0, 500);
}

// --- loading ------------------------------------------------------------------------

void TranSetups::load() {
  GroupListUnit1->Clear();
  for (const QString& unit : groupUnitEntries()) GroupListUnit1->AddItem(unit);
  GroupAddMode = false;
  GroupEditMode = false;
  SSTab2->setTabVisible(static_cast<int>(SetupTab::Unused), false);
  books_ = qv::db::Database::open(qv::shell::state().CompanyWork.toStdString());
  FillEntityLists();
  RefreshGroupGrid();
  setGroupBrowse();
  const QStringList keys = allVendorKeys(*books_);
  ComboVendor->Clear();
  for (const QString& key : keys) ComboVendor->AddItem(key);
  // The boxes show the first vendor of the file.
  std::optional<VendorRecord> first;
  if (!keys.isEmpty()) first = findVendorByKey(*books_, keys.first());
  showVendor(first);
  for (TextBox* box : {TextvAddress2, TextvCity, TextvState, TextvZIP, TextvID, TextvAmount,
                       TextvPhone1, TextvPhone2, TextvFAX})
    box->setEnabled(false);
  GridVendor->setEnabled(false);
  SSTab2->setTab(SetupTab::Vendors);
  SSTab2_Click();
  Text13->setText(TextvName->text());
  ComboVendor->setText(TextvName->text());
}

void TranSetups::onUnload() { books_.reset(); }

void TranSetups::showTab(SetupTab tab) { SSTab2->setTab(tab); }

SetupTab TranSetups::currentTab() const { return SSTab2->currentAs<SetupTab>(); }

void TranSetups::StartVendorAdd() {
  cvAdd->click();
  TextvName->setFocus();
}

void TranSetups::ListVendorKeys(const QStringList& keys) {
  ComboVendor->Clear();
  for (const QString& key : keys) ComboVendor->AddItem(key);
}

void TranSetups::SSTab2_Click() {
  setWindowTitle(currentTab() == SetupTab::Groups ? QStringLiteral("Setup Groups")
                                                  : QStringLiteral("Setup Vendors"));
}

void TranSetups::FillEntityLists() {
  Listv1->Clear();
  GroupList1->Clear();
  Listv1->AddItem(QStringLiteral(" Blank"));
  Listv1->AddItem(QStringLiteral(" Load Lookup"));
  GroupList1->AddItem(QStringLiteral(" Blank"));
  if (!books_) return;
  auto entities = books_->openRecordset("SELECT Entity FROM Entities");
  for (; !entities->EOF(); entities->MoveNext()) {
    const QString entity = text(entities->field("Entity"));
    auto visible = books_->openRecordset(
        "SELECT Count(*) AS n FROM Accounts WHERE Entity = ? AND Visible = True", {dbText(entity)});
    if (visible->field("n").toInt() == 0) continue;
    Listv1->AddItem(entity);
    GroupList1->AddItem(entity);
  }
  entityListHeight_ = vendorListHeight(Listv1);
}

// --- vendor boxes -------------------------------------------------------------------

void TranSetups::showVendor(const std::optional<VendorRecord>& vendor) {
  current_ = vendor;
  const VendorRecord shown = vendor.value_or(VendorRecord{});
  TextvName->setText(shown.VName);
  vType->setText(shown.vType);
  TextvAddress1->setText(shown.VAddress1);
  TextvAddress2->setText(shown.VAddress2);
  TextvCity->setText(shown.VCity);
  TextvState->setText(shown.VState);
  TextvZIP->setText(shown.VZIP);
  TextvID->setText(shown.VFederalID);
  TextvPhone1->setText(shown.VPhone1);
  TextvPhone2->setText(shown.VPhone2);
  TextvFAX->setText(shown.VFAX);
  TextvAmount->setText(vendor ? numberText(shown.VDefault) : QString());
  Text1->setText(shown.CheckMemo);
  tvIndex->setText(shown.vIndex);
}

VendorRecord TranSetups::vendorFromBoxes() const {
  VendorRecord vendor = current_.value_or(VendorRecord{});
  vendor.VName = TextvName->text();
  vendor.vType = vType->text();
  vendor.VAddress1 = TextvAddress1->text();
  vendor.VAddress2 = TextvAddress2->text();
  vendor.VCity = TextvCity->text();
  vendor.VState = TextvState->text();
  vendor.VZIP = TextvZIP->text();
  vendor.VFederalID = TextvID->text();
  vendor.VPhone1 = TextvPhone1->text();
  vendor.VPhone2 = TextvPhone2->text();
  vendor.VFAX = TextvFAX->text();
  // A default amount that is not a number is stored as 0.
  vendor.VDefault = qv::basic::Val(TextvAmount->text().toStdString());
  vendor.CheckMemo = Text1->text();
  return vendor;
}

void TranSetups::Text13_Change() {
  const QString typed = Text13->text();
  lastText13_ = typed;
  if (typed.isEmpty() || !books_) return;
  if (auto found = findVendorByPrefix(*books_, typed, VendorOrder::File)) showVendor(found);
  if (!current_ || current_->vIndex.isNull()) return;
  setVendorGridRows(qv::ledger::vendorGridRows(loadVendorLines(*books_, current_->vIndex)));
}

// --- the template grid --------------------------------------------------------------

VendorGridRows TranSetups::vendorGridRows() const {
  VendorGridRows rows;
  for (int r = 1; r < GridVendor->Rows(); ++r) {
    DistributionLine line;
    line.Entity = GridVendor->TextMatrix(r, 0);
    line.Account = GridVendor->TextMatrix(r, 1);
    line.Enterprise = GridVendor->TextMatrix(r, 2);
    line.Group = GridVendor->TextMatrix(r, 3);
    line.Amount = GridVendor->TextMatrix(r, 4);
    line.Percent = GridVendor->TextMatrix(r, 5);
    line.Balance = GridVendor->TextMatrix(r, 6);
    line.Side = GridVendor->TextMatrix(r, 7);
    rows.push_back(line);
  }
  return rows;
}

void TranSetups::setVendorGridRows(const VendorGridRows& rows) {
  GridVendor->setRows(static_cast<int>(rows.size()) + 1);
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    const DistributionLine& line = rows[r - 1];
    const QString cells[kVendorCols] = {line.Entity, line.Account, line.Enterprise, line.Group,
                                        line.Amount, line.Percent, line.Balance,    line.Side};
    for (int c = 0; c < kVendorCols; ++c) GridVendor->setTextMatrix(r, c, cells[c]);
  }
}

void TranSetups::ClearVendorGrid() {
  GridVendor->setRows(1);
  GridVendor->setRows(3);
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < kVendorCols; ++c) GridVendor->setTextMatrix(r, c, QString());
  GridVendor->update();
}

void TranSetups::ShowVendorToBalance() {
  RRunningBalance->setText(vendorToBalance(vendorGridRows(), TextvAmount->text()));
}

void TranSetups::DropIncompleteVendorLines() {
  const int rows = GridVendor->Rows();
  for (int k = 1; k <= rows - 2; ++k) {
    const int r = rows - k;
    if (r < 2 || r >= GridVendor->Rows()) continue;
    if (GridVendor->TextMatrix(r, 0).isEmpty() || GridVendor->TextMatrix(r, 1).isEmpty()) {
      // The grid keeps at least one row below its heading.
      if (GridVendor->Rows() > 2) GridVendor->RemoveItem(r);
    }
  }
}

void TranSetups::GridVendor_Click() {
  const int row = GridVendor->Row();
  const int col = GridVendor->Col();
  if (row < 1) return;
  VendorCellRow = row;
  VendorCellCol = col;
  if (row == GridVendor->Rows() - 1) GridVendor->setRows(GridVendor->Rows() + 1);
  GridVendor->setTopRow(row <= 4 ? 1 : row - 3);
  placeVendorLists();
  auto preselect = [this, row, col](ListBox* list) {
    VendorListSyncing = true;
    const QString cell = GridVendor->TextMatrix(row, col);
    for (int i = 0; i < list->ListCount(); ++i) list->setSelected(i, list->List(i) == cell);
    VendorListSyncing = false;
    list->show();
    list->raise();
    HideVendorPanel();
    list->setFocus();
  };
  switch (col) {
    case 0:
      preselect(Listv1);
      break;
    case 1:
      AccountPickList();
      placeVendorList(Listv2, vendorListHeight(Listv2));
      preselect(Listv2);
      break;
    case 2:
      EnterprisePickList();
      placeVendorList(Listv3, vendorListHeight(Listv3));
      preselect(Listv3);
      break;
    case 3:
      GroupPickList();
      preselect(Listv4);
      break;
    case 4:
    case 5: {
      TextBox* editor = col == 4 ? Text21 : Text22;
      editor->setText(GridVendor->TextMatrix(row, col));
      editor->show();
      editor->raise();
      editor->setFocus();
      editor->selectAll();
      break;
    }
    case 6: {
      VendorGridRows rows = vendorGridRows();
      toggleApplyBalance(rows, row);
      setVendorGridRows(rows);
      GridVendor->setRow(row);
      break;
    }
    default:
      break;
  }
}

int TranSetups::vendorListHeight(const ListBox* list) {
  const auto& st = qv::shell::state();
  return PickListHeight(list->ListCount(), {st.LookupListHeight, st.LookupListRows});
}

void TranSetups::placeVendorList(ListBox* list, int heightTwips) {
  const QRect cell = GridVendor->cellRect(list->parentWidget());
  const int column = qv::forms::fromTwips(GridVendor->ColWidth(0));
  const int index = static_cast<int>(list == Listv1   ? 0
                                     : list == Listv2 ? 1
                                     : list == Listv3 ? 2
                                                      : 3);
  const int bottom = cell.bottom() + 1;
  const int height = std::min(qv::forms::fromTwips(heightTwips), bottom);
  list->setGeometry(GridVendor->x() + index * column, bottom - height, 2 * column, height);
}

// The click places all four lists with the entity list's height; the account and enterprise
// lists are placed again by their own entries once filled, the group list keeps its own.
void TranSetups::placeVendorLists() {
  for (ListBox* list : {Listv1, Listv2, Listv3}) placeVendorList(list, entityListHeight_);
  placeVendorList(Listv4, 900);
  const QRect cell = GridVendor->cellRect(Text21->parentWidget());
  Text21->setGeometry(cell.x(), cell.y(), cell.width(), cell.height());
  Text22->setGeometry(cell.x(), cell.y(), cell.width(), cell.height());
}

void TranSetups::vendorEditorLeft(int column) {
  TextBox* editor = column == 4 ? Text21 : Text22;
  editor->hide();
  if (VendorCellRow < 1 || VendorCellRow >= GridVendor->Rows()) return;
  VendorGridRows rows = vendorGridRows();
  if (column == 4)
    vendorAmountEdited(rows, VendorCellRow);
  else
    vendorPercentEdited(rows, VendorCellRow);
  setVendorGridRows(rows);
  GridVendor->setColAlignment(4, FlexGrid::Alignment::Right);
  GridVendor->setColAlignment(5, FlexGrid::Alignment::Right);
  if (column == 4) ShowVendorToBalance();
}

void TranSetups::removeVendorLine() {
  const int row = GridVendor->Row();
  if (row >= 1 && GridVendor->Rows() > 2) GridVendor->RemoveItem(row);
  GridVendor->setTopRow(GridVendor->Row() <= 4 ? 1 : GridVendor->Row() - 4);
}

void TranSetups::AccountPickList() {
  Listv2->Clear();
  Listv5->Clear();
  Listv2->AddItem(QStringLiteral(" Blank"));
  Listv5->AddItem(QStringLiteral(" Blank"));
  VendorLineEntity = GridVendor->TextMatrix(GridVendor->Row(), 0);
  auto accounts =
      books_->openRecordset("SELECT Account, Type, Indicator FROM AccountSort WHERE Entity = ?",
                            {dbText(VendorLineEntity)});
  QString previousType;
  bool first = true;
  for (; !accounts->EOF(); accounts->MoveNext()) {
    const QString type = text(accounts->field("Type"));
    if (first || type != previousType) {
      static const std::pair<QChar, const char*> headings[] = {
          {QLatin1Char('A'), "*******Assets*******"},
          {QLatin1Char('L'), "*******Liabilities*******"},
          {QLatin1Char('I'), "*******Income*******"},
          {QLatin1Char('E'), "*******Expense*******"},
          {QLatin1Char('N'), "*******Net Worth*******"}};
      for (const auto& [letter, heading] : headings) {
        if (type.startsWith(letter)) {
          Listv2->AddItem(QString::fromLatin1(heading));
          Listv5->AddItem(QStringLiteral("DB"));
        }
      }
    }
    first = false;
    previousType = type;
    Listv2->AddItem(text(accounts->field("Account")));
    Listv5->AddItem(text(accounts->field("Indicator")));
  }
}

void TranSetups::EnterprisePickList() {
  Listv3->Clear();
  Listv3->AddItem(QStringLiteral(" Blank"));
  VendorLineEntity = GridVendor->TextMatrix(GridVendor->Row(), 0);
  auto enterprises = books_->openRecordset("SELECT Enterprise FROM EnterpriseSort WHERE Entity = ?",
                                           {dbText(VendorLineEntity)});
  for (; !enterprises->EOF(); enterprises->MoveNext())
    Listv3->AddItem(text(enterprises->field("Enterprise")));
}

void TranSetups::GroupPickList() {
  Listv4->Clear();
  Listv4->AddItem(QStringLiteral(" Blank"));
  Listv4->AddItem(QStringLiteral(" ADD NEW GROUP"));
  const int row = GridVendor->Row();
  VendorLineEntity = GridVendor->TextMatrix(row, 0);
  VendorLineAccount = GridVendor->TextMatrix(row, 1);
  if (blankOrEmpty(VendorLineEntity)) {
    qv::forms::msgBox(QStringLiteral("You must select an Entity"));
    return;
  }
  if (blankOrEmpty(VendorLineAccount)) {
    qv::forms::msgBox(QStringLiteral("You must select an Account"));
    return;
  }
  for (const GroupRow& group : groupsOf(*books_, VendorLineEntity, VendorLineAccount))
    Listv4->AddItem(group.Group);
}

void TranSetups::DistributionLineCheck() {
  const int row = GridVendor->Row();
  if (row < 1) return;
  const int column = GridVendor->Col();
  VendorGridRows rows = vendorGridRows();
  checkVendorLine(*books_, rows[row - 1]);
  setVendorGridRows(rows);
  GridVendor->setCell(row, column);
}

void TranSetups::Listv1_Click() {
  if (VendorListSyncing) return;
  const QString chosen = Listv1->Text();
  Listv1->hide();
  ShowVendorPanel();
  if (chosen == QStringLiteral(" Load Lookup")) {
    qv::ledger::showLookupWindow();
    return;
  }
  const int row = GridVendor->Row();
  if (chosen == QStringLiteral(" Blank")) {
    removeVendorLine();
    return;
  }
  GridVendor->setTextMatrix(row, 0, chosen);
  for (int c : {4, 5}) {
    const QString cell = GridVendor->TextMatrix(row, c);
    GridVendor->setTextMatrix(row, c, numberCell(cell.isEmpty() ? QStringLiteral("0") : cell));
    GridVendor->setColAlignment(c, FlexGrid::Alignment::Right);
  }
  if (blankOrEmpty(GridVendor->TextMatrix(row, 6)))
    GridVendor->setTextMatrix(row, 6, QStringLiteral("No"));
  GridVendor->setCell(row, 0);
  DistributionLineCheck();
}

void TranSetups::Listv2_Click() {
  if (VendorListSyncing) return;
  const QString chosen = Listv2->Text();
  if (chosen.startsWith(QLatin1Char('*'))) return;
  ShowVendorPanel();
  Listv2->hide();
  if (chosen == QStringLiteral(" Blank")) {
    removeVendorLine();
    return;
  }
  const int row = GridVendor->Row();
  GridVendor->setTextMatrix(row, 1, chosen);
  GridVendor->setTextMatrix(row, 7, Listv5->List(Listv2->ListIndex()));
  GridVendor->setCell(row, 1);
  DistributionLineCheck();
}

void TranSetups::Listv3_Click() {
  if (VendorListSyncing) return;
  ShowVendorPanel();
  const QString chosen = Listv3->Text();
  const int row = GridVendor->Row();
  GridVendor->setTextMatrix(row, 2, chosen == QStringLiteral(" Blank") ? QString() : chosen);
  Listv3->hide();
  DistributionLineCheck();
}

void TranSetups::Listv4_Click() {
  if (VendorListSyncing) return;
  ShowVendorPanel();
  const QString chosen = Listv4->Text();
  const int row = GridVendor->Row();
  Listv4->hide();
  if (chosen == QStringLiteral(" ADD NEW GROUP")) {
    VendorLineEntity = GridVendor->TextMatrix(row, 0);
    VendorLineAccount = GridVendor->TextMatrix(row, 1);
    GridVendor->setCell(row, 3);
    if (blankOrEmpty(VendorLineEntity) || blankOrEmpty(VendorLineAccount)) {
      GridVendor->setTextMatrix(row, 3, QStringLiteral(" "));
      return;
    }
    const QString cr = QStringLiteral("\r");
    const QString typed =
        qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + VendorLineEntity +
                                cr + QStringLiteral("and for Account ") + cr + VendorLineAccount,
                            QStringLiteral("Click Cancel and no group will be added."));
    LastGroupName = qv::shell::CleanEntryText(typed.left(30));
    if (LastGroupName.isEmpty()) LastGroupName = QStringLiteral(" ");
    GridVendor->setTextMatrix(row, 3, LastGroupName);
    if (LastGroupName != QStringLiteral(" ")) AddVendorLineGroup();
    return;
  }
  GridVendor->setTextMatrix(row, 3, chosen == QStringLiteral(" Blank") ? QString() : chosen);
  DistributionLineCheck();
}

void TranSetups::AddVendorLineGroup() {
  if (VendorLineEntity.isEmpty()) return;
  if (LastGroupName.trimmed().isEmpty()) return;
  const QString cr = QStringLiteral("\r");
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + VendorLineEntity +
                              cr + QStringLiteral("and Account ") + cr + VendorLineAccount + cr +
                              QStringLiteral("and Group ") + cr + LastGroupName,
                          QStringLiteral("Enter units or this may be left blank."))
          .left(12);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  cGroupAdd->setEnabled(true);
  cGroupAdd->click();
  GroupEntity1->setText(VendorLineEntity);
  GroupAccount1->setText(VendorLineAccount);
  GroupGroup1->setText(LastGroupName);
  GroupUnit1->setText(units);
  cGroupUpdate->click();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// --- vendor panel -------------------------------------------------------------------

void TranSetups::LockVendorInputs() {
  for (QWidget* control : std::initializer_list<QWidget*>{
           vType, GridVendor, TextvAddress1, TextvAddress2, TextvAmount, TextvCity, TextvFAX,
           TextvID, TextvName, TextvPhone1, TextvPhone2, TextvState, TextvZIP})
    control->setEnabled(false);
}

void TranSetups::UnlockVendorInputs() {
  for (QWidget* control : std::initializer_list<QWidget*>{
           vType, GridVendor, TextvAddress1, TextvAddress2, TextvAmount, TextvCity, TextvFAX,
           TextvID, TextvName, TextvPhone1, TextvPhone2, TextvState, TextvZIP})
    control->setEnabled(true);
}

namespace {
std::vector<QWidget*> vendorPanelControls(TranSetups& s) {
  return {s.GridVendor,  s.TextvName,       s.TextvAddress1, s.TextvAddress2, s.TextvCity,
          s.TextvState,  s.TextvZIP,        s.TextvID,       s.TextvAmount,   s.TextvPhone1,
          s.TextvPhone2, s.TextvFAX,        s.vType,         s.Label2,        s.Text1,
          s.Label4,      s.RRunningBalance, s.Label1,        s.Label7,        s.Label8,
          s.Label9,      s.Label10,         s.Label11,       s.Label12,       s.Label13,
          s.Label14,     s.Label15,         s.ComboVendor,   s.cvAdd,         s.cvEdit,
          s.cvDelete,    s.cvUpdate,        s.cvCancel,      s.cvReturn};
}
}  // namespace

// Only the controls an open list covers make room for it; the grid the list belongs to and the
// rest of the panel stay in sight.
void TranSetups::HideVendorPanel() {
  for (QWidget* control : vendorPanelControls(*this)) {
    if (control == GridVendor) continue;
    for (const ListBox* list : {Listv1, Listv2, Listv3, Listv4})
      if (!list->isHidden() && list->geometry().intersects(control->geometry())) control->hide();
  }
}

void TranSetups::ShowVendorPanel() {
  for (QWidget* control : vendorPanelControls(*this)) control->show();
}

void TranSetups::setEmphasis(QPushButton* button, bool on) {
  QFont font = button->font();
  font.setBold(on);
  font.setPointSize(on ? 12 : 8);
  button->setFont(font);
}

// Only the tab is switched, not its page: the hidden group add presses the group panel's
// buttons while a vendor is being added.
void TranSetups::enableTab(SetupTab tab, bool enabled) {
  SSTab2->tabBar()->setTabEnabled(static_cast<int>(tab), enabled);
}

void TranSetups::setVendorTabsEnabled(bool enabled) {
  enableTab(SetupTab::Unused, enabled);
  enableTab(SetupTab::Groups, enabled);
}

void TranSetups::setVendorButtonsBrowsing() {
  for (QPushButton* button : {cvAdd, cvReturn, cvEdit, cvDelete}) button->setEnabled(true);
  cvCancel->setEnabled(false);
  cvUpdate->setEnabled(false);
}

void TranSetups::cvAdd_Click() {
  if (AddVendorMode) return;
  ComboVendor->setEnabled(false);
  TextvName->setEnabled(true);
  vType->setEnabled(true);
  setEmphasis(cvAdd, true);
  Text1->setText(QStringLiteral(" "));
  UnlockVendorInputs();
  AddVendorMode = true;
  ClearVendorGrid();
  GridVendor->setCell(1, 1);
  beforeAdd_ = current_;
  showVendor(std::nullopt);
  Text1->setText(QStringLiteral(" "));
  setVendorTabsEnabled(false);
  for (QPushButton* button : {cvAdd, cvReturn, cvEdit, cvDelete}) button->setEnabled(false);
  cvCancel->setEnabled(true);
  cvUpdate->setEnabled(true);
  TextvName->setFocus();
}

void TranSetups::cvEdit_Click() {
  if (EditVendorMode) return;
  // Nothing to edit in an empty vendor file.
  if (!current_) return;
  ComboVendor->setEnabled(false);
  setEmphasis(cvEdit, true);
  qv::shell::state().ReturnedVendor = lastText13_;
  UnlockVendorInputs();
  TextvName->setEnabled(false);
  vType->setEnabled(false);
  cvReturn->setEnabled(false);
  cvDelete->setEnabled(false);
  EditVendorMode = true;
  cvAdd->setEnabled(false);
  cvEdit->setEnabled(false);
  cvUpdate->setEnabled(true);
  cvCancel->setEnabled(true);
  setVendorTabsEnabled(false);
  TextvAddress1->setFocus();
}

void TranSetups::cvCancel_Click() {
  if (AddVendorMode) current_ = beforeAdd_;
  AddVendorMode = false;
  EditVendorMode = false;
  TextvName->setEnabled(false);
  vType->setEnabled(false);
  setEmphasis(cvAdd, false);
  setEmphasis(cvEdit, false);
  // The pending record is abandoned: the boxes show the stored vendor again.
  if (current_ && books_) current_ = findVendorByKey(*books_, current_->vIndex);
  showVendor(current_);
  setVendorButtonsBrowsing();
  ComboVendor->setEnabled(true);
  ClearVendorGrid();
  LockVendorInputs();
  Text13->setText(QString());
  Text13->setText(qv::shell::state().ReturnedVendor);
  setVendorTabsEnabled(true);
  ComboVendor->setFocus();
}

void TranSetups::cvDelete_Click() {
  if (!current_ || !books_) return;
  const QString key = tvIndex->text();
  deleteVendor(*books_, key);
  const QStringList keys = allVendorKeys(*books_);
  showVendor(keys.isEmpty() ? std::nullopt : findVendorByKey(*books_, keys.first()));
  // The lines on the grid were the deleted vendor's: they must never be saved under the
  // vendor now shown.
  ClearVendorGrid();
  if (!current_) {
    lastText13_.clear();
  } else {
    Text13->setText(QString());
    Text13->setText(current_->vIndex);
  }
  ReloadVendorPickers();
  if (vendorDeletedHandler()) vendorDeletedHandler()(key);
  ComboVendor->setFocus();
}

void TranSetups::ReloadVendorPickers() {
  const QStringList keys = allVendorKeys(*books_);
  ComboVendor->Clear();
  for (const QString& key : keys) ComboVendor->AddItem(key);
  if (pickersHandler()) pickersHandler()(keys);
}

void TranSetups::cvReturn_Click() {
  LockVendorInputs();
  const auto& program = qv::shell::state();
  ReturnValues values;
  if (program.TransactionAddMode) {
    values.setVendor = true;
    values.vendor = program.ReturnedVendor;
  }
  if (program.TransactionEditMode) {
    values.setVendor = true;
    values.vendor = ComboVendor->Text();
  }
  if (returnHandler()) returnHandler()(values);
  hideForm();
}

void TranSetups::cvUpdate_Click() {
  TextvName->setEnabled(false);
  vType->setEnabled(false);
  VendorKey = vendorKey(cleanVendorName(TextvName->text()), cleanVendorName(vType->text()));
  // The last template line takes what remains of the amount.
  VendorGridRows rows = vendorGridRows();
  markLastLineBalance(rows);
  setVendorGridRows(rows);
  GridVendor->setColAlignment(4, FlexGrid::Alignment::Right);
  GridVendor->setColAlignment(5, FlexGrid::Alignment::Right);
  setEmphasis(cvAdd, false);
  setEmphasis(cvEdit, false);
  if (AddVendorMode)
    saveNewVendor();
  else if (EditVendorMode)
    saveEditedVendor();
}

void TranSetups::sameNameOffer(const VendorRecord& vendor) {
  if (vendor.VName.isEmpty() || countVendorsNamed(*books_, vendor.VName) < 2) return;
  if (qv::forms::msgBox(sameNameQuestion(), Buttons::YesNo, Icon::Critical, QStringLiteral(" "),
                        qv::forms::DefaultButton::Second) == Answer::Yes)
    shareVendorAddress(*books_, vendor);
}

void TranSetups::saveNewVendor() {
  VendorRecord vendor = vendorFromBoxes();
  vendor.vIndex = VendorKey;
  DropIncompleteVendorLines();
  const VendorSaveResult result = qv::ledger::saveNewVendor(*books_, vendor, vendorGridRows());
  if (!result.saved()) {
    qv::forms::msgBox(result.message);
    setEmphasis(cvAdd, true);
    return;
  }
  auto& program = qv::shell::state();
  program.ReturnedVendor = VendorKey;
  ClearVendorGrid();
  GridVendor->setCell(1, 1);
  current_ = findVendorByKey(*books_, VendorKey);
  showVendor(current_);
  if (current_) sameNameOffer(*current_);
  AddVendorMode = false;
  if (!program.TabRefreshSuspended) {
    cvAdd->setEnabled(true);
    cvAdd->click();
    UnlockVendorInputs();
  }
  ReloadVendorPickers();
  ClearVendorGrid();
  if (program.TabRefreshSuspended) {
    LockVendorInputs();
    setVendorButtonsBrowsing();
  }
  setVendorTabsEnabled(true);
  if (program.TransactionAddMode) {
    cvCancel->setEnabled(true);
    cvCancel->click();
    cvReturn->setEnabled(true);
    cvReturn->click();
  }
}

void TranSetups::saveEditedVendor() {
  EditVendorMode = false;
  VendorRecord vendor = vendorFromBoxes();
  DropIncompleteVendorLines();
  const VendorSaveResult result = qv::ledger::saveEditedVendor(*books_, vendor, vendorGridRows());
  if (!result.saved()) {
    if (!result.message.isEmpty()) qv::forms::msgBox(result.message);
    cvCancel->setEnabled(true);
    cvCancel->click();
    return;
  }
  ClearVendorGrid();
  current_ = findVendorByKey(*books_, result.key);
  showVendor(current_);
  if (current_) sameNameOffer(*current_);
  const QString name = current_ ? current_->VName : vendor.VName;
  if (qv::shell::state().TransactionAddMode && headerVendorHandler()) headerVendorHandler()(name);
  Text13->setText(QString());
  Text13->setText(name);
  EditVendorMode = false;
  GridVendor->setVisible(true);
  setVendorButtonsBrowsing();
  // Emptied without a change handler's reload, so the lines shown stay.
  {
    const QSignalBlocker blocker(Text13);
    Text13->setText(QString());
  }
  LockVendorInputs();
  setVendorTabsEnabled(true);
  ComboVendor->setEnabled(true);
}

// --- group panel --------------------------------------------------------------------

void TranSetups::RefreshGroupGrid() {
  if (!books_) return;
  groupRows_ = allGroups(*books_);
  const QSignalBlocker blocker(GroupDBGrid1);
  const int keep = GroupDBGrid1->currentRow();
  GroupDBGrid1->setRowCount(static_cast<int>(groupRows_.size()));
  for (int r = 0; r < static_cast<int>(groupRows_.size()); ++r) {
    const GroupRow& row = groupRows_[r];
    const QString cells[] = {row.Entity, row.Account, row.Group, row.Unit};
    for (int c = 0; c < 4; ++c) GroupDBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  if (!groupRows_.empty())
    GroupDBGrid1->setCurrentCell(std::clamp(keep, 0, static_cast<int>(groupRows_.size()) - 1), 0);
  GroupDBGrid1_RowChange();
}

void TranSetups::setGroupBoxes(const GroupRow& row) {
  GroupEntity1->setText(row.Entity);
  GroupAccount1->setText(row.Account);
  GroupGroup1->setText(row.Group);
  GroupUnit1->setText(row.Unit);
}

void TranSetups::GroupDBGrid1_RowChange() {
  if (GroupAddMode) return;
  const int r = GroupDBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  setGroupBoxes(groupRows_[r]);
}

void TranSetups::setGroupBrowse() {
  GroupDBGrid1->show();
  GroupDBGrid1->setEnabled(true);
  GroupList1->hide();
  GroupList2->hide();
  GroupListUnit1->hide();
  GroupGroup1->setReadOnly(true);
  for (QPushButton* button : {cGroupAdd, cGroupEdit, cGroupDelete, cGroupReturn})
    button->setEnabled(true);
  cGroupUpdate->setEnabled(false);
  cGroupCancel->setEnabled(false);
  enableTab(SetupTab::Vendors, true);
  enableTab(SetupTab::Unused, true);
  setEmphasis(cGroupAdd, false);
  setEmphasis(cGroupEdit, false);
}

void TranSetups::cGroupAdd_Click() {
  GroupAddMode = true;
  GroupEditMode = false;
  setGroupBoxes(
      {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
  GroupDBGrid1->hide();
  GroupDBGrid1->setEnabled(false);
  GroupList1->show();
  GroupList2->hide();
  GroupListUnit1->show();
  GroupGroup1->setReadOnly(false);
  for (QPushButton* button : {cGroupAdd, cGroupEdit, cGroupDelete, cGroupReturn})
    button->setEnabled(false);
  cGroupUpdate->setEnabled(true);
  cGroupCancel->setEnabled(true);
  enableTab(SetupTab::Vendors, false);
  enableTab(SetupTab::Unused, false);
  setEmphasis(cGroupAdd, true);
}

void TranSetups::cGroupEdit_Click() {
  const int r = GroupDBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  OldGroupEntity = GroupEntity1->text();
  OldGroupName = GroupGroup1->text();
  OldGroupUnit = GroupUnit1->text();
  GroupEditMode = true;
  GroupAddMode = false;
  GroupDBGrid1->hide();
  GroupDBGrid1->setEnabled(false);
  GroupList1->hide();
  GroupList2->hide();
  GroupListUnit1->show();
  GroupGroup1->setReadOnly(true);
  for (QPushButton* button : {cGroupAdd, cGroupEdit, cGroupDelete, cGroupReturn})
    button->setEnabled(false);
  cGroupUpdate->setEnabled(true);
  cGroupCancel->setEnabled(true);
  enableTab(SetupTab::Vendors, false);
  enableTab(SetupTab::Unused, false);
  setEmphasis(cGroupEdit, true);
}

void TranSetups::cGroupCancel_Click() {
  GroupAddMode = false;
  GroupEditMode = false;
  setGroupBrowse();
}

void TranSetups::cGroupUpdate_Click() {
  if (GroupAddMode) {
    const QString entity = GroupEntity1->text();
    const QString account = GroupAccount1->text();
    const QString group = GroupGroup1->text();
    GroupAlreadyExists = groupExists(*books_, entity, account, group);
    if (GroupAlreadyExists) return;
    const GroupAddResult result = addGroup(*books_, entity, account, group, GroupUnit1->text());
    if (!result.added()) {
      if (!result.message.isEmpty()) {
        qv::forms::msgBox(result.message);
        if (result.outcome == GroupAddOutcome::NoEntity)
          GroupList1->setFocus();
        else if (result.outcome == GroupAddOutcome::NoAccount)
          GroupList2->setFocus();
        else
          GroupGroup1->setFocus();
      }
      return;
    }
    cGroupAdd->setEnabled(true);
    RefreshGroupGrid();
    cGroupCancel->click();
    cGroupAdd->click();
    return;
  }
  const int r = GroupDBGrid1->currentRow();
  if (r >= 0 && r < static_cast<int>(groupRows_.size())) {
    GroupRow old = groupRows_[r];
    old.Unit = OldGroupUnit;
    changeGroupUnit(*books_, old, cleanGroupUnit(GroupUnit1->text()));
  }
  RefreshGroupGrid();
  cGroupCancel->setEnabled(true);
  cGroupCancel->click();
}

void TranSetups::cGroupDelete_Click() {
  const int r = GroupDBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(groupRows_.size())) return;
  const GroupRow row = groupRows_[r];
  OldGroupEntity = row.Entity;
  OldGroupName = row.Group;
  OldGroupUnit = row.Unit;
  deleteGroup(*books_, row,
              [](const QString& text, Buttons buttons, Icon icon, const QString& title,
                 qv::forms::DefaultButton defaultButton) {
                return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
              });
  RefreshGroupGrid();
}

void TranSetups::cGroupReturn_Click() {
  LockVendorInputs();
  ReturnValues values;
  values.fromGroups = true;
  values.groupName = LastGroupName;
  if (returnHandler()) returnHandler()(values);
  hideForm();
}

void TranSetups::LoadEntityAccounts() {
  GroupList2->Clear();
  auto accounts = books_->openRecordset("SELECT Account FROM Accounts WHERE Entity = ?",
                                        {dbText(GroupEntity1->text())});
  for (; !accounts->EOF(); accounts->MoveNext())
    GroupList2->AddItem(text(accounts->field("Account")));
  GroupList2->show();
}

bool TranSetups::entryInProgress() const {
  return AddVendorMode || EditVendorMode || GroupAddMode || GroupEditMode;
}

// The window box goes back to the transaction screen as the Return of the tab shown does.
void TranSetups::exitByWindowBox() {
  if (AddVendorMode || EditVendorMode) cvCancel_Click();
  if (GroupAddMode || GroupEditMode) cGroupCancel_Click();
  if (currentTab() == SetupTab::Groups)
    cGroupReturn_Click();
  else
    cvReturn_Click();
}

}  // namespace qv::ledger
