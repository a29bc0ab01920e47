/*
 * Builds and runs a tabbed set-up window, with one tab for vendors and their template lines and
 * one for account groups. A choice in the vendor combo is written to a hidden key box, whose
 * change handler finds the vendor and fills the boxes and the grid. Add and Edit unlock those
 * controls and set a mode flag, Update checks the lines and saves, and Cancel goes back to
 * browsing the stored record. current_ holds the record shown, and load must have opened the
 * database before anything is saved. Results leave through static handlers that other code can
 * set.
 */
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
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridEditorKeys.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TableTabConvention.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::ComboBox;
using qv::forms::FlexGrid;
using qv::forms::Icon;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

// The four handlers are function-local statics, so one of each serves all instances of the screen
// and outlives them. They start empty, and an empty std::function throws when called, so the
// callers test a handler before using it.
std::function<void(const TranSetups::ReturnValues&)>& TranSetups::returnHandler() {
  static std::function<void(const ReturnValues&)> handler;
  return handler;
}
std::function<void(const QStringList&)>& TranSetups::pickersHandler() {
  static std::function<void(const QStringList&)> handler;
  return handler;
}
std::function<void(const QString&)>& TranSetups::headerVendorHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
std::function<void(const QString&)>& TranSetups::vendorDeletedHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

namespace {

// The leaving rule of a vendor box: "#" to "/" where asked, an empty text one blank where
// asked, then cut to the field's width.
void applyLeavingRule(TextBox* box, int width, bool slashes, bool blankWhenEmpty) {
  // With width 30, a name typed as "Smith #2" becomes "Smith /2", and with the blank asked for, an
  // emptied address becomes a single space. With width 3, "Ohio" becomes "Ohi".
  QString text = box->text();
  if (slashes) text.replace(QLatin1Char('#'), QLatin1Char('/'));
  if (blankWhenEmpty && text.isEmpty()) text = QStringLiteral(" ");
  text = text.left(width);
  // Written back only when it differs, because setText drops the undo history and moves the cursor
  // even for the same text.
  if (text != box->text()) box->setText(text);
}

// Columns 0 (Entity) to 6 (Apply Balance) have headings and can be edited; column 7 has neither.
constexpr int kVendorCols = 8;

}  // namespace

// There is one slot for each handler, so a second call replaces the first, and passing an empty
// function switches the notice off. The other three setters work the same way.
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

// Pages are added in the order Vendors, unnamed, Groups. Elsewhere a SetupTab value is cast to int
// and used as the tab's index, so the order here and the values of that enum have to agree.
TranSetups::TranSetups() {
  setObjectName(QStringLiteral("TranSetups"));
  qv::forms::setCaption(this, QStringLiteral("Setup Vendors and Groups"));
  resize(qv::forms::fromTwips(11800), qv::forms::fromTwips(7600));
  tabStrip = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab2"));
  tabStrip->setGeometry(0, 0, width(), height());
  buildVendorPanel(tabStrip->addPage(QStringLiteral("Vendors")));
  tabStrip->addPage(QString());
  buildGroupPanel(tabStrip->addPage(QStringLiteral("Groups")));
  connect(tabStrip, &qv::forms::TabStrip::Click, this, [this](int) { SSTab2_Click(); });
}

TranSetups::~TranSetups() = default;

namespace {

// A command button of a panel: where it is kept, its name, caption and click handler.
struct ButtonSpec {
  // The address of the screen's member pointer, through which makeButtons stores the new button.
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
  // The start position is a by-value parameter and moves on after each button: the vendor row,
  // from x 200 with dx 1500, gives 200, 1700, 3200 and so on, leaving 200 twips between buttons
  // 1300 wide. The handler pointer is copied into the lambda because the specs do not outlive this
  // call.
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

// Creates the controls of the vendor tab first and connects them afterwards, since the connections
// and the focus order use the member pointers that the loops fill in. Positions are given in twips
// and converted by fromTwips.
void TranSetups::buildVendorPanel(QWidget* page) {
  using qv::forms::fromTwips;
  struct BoxSpec {
    TextBox** box;
    const char* name;
    int x, y, w;
  };
  // Each row pairs a member pointer's address with the box's object name and place, so adding a
  // box takes one row here. Its position in the table also sets its place in the focus order.
  const BoxSpec boxes[] = {
      {&vendorNameBox, "TextvName", 1800, 600, 3600},
      {&address1Box, "TextvAddress1", 1800, 960, 3600},
      {&address2Box, "TextvAddress2", 1800, 1320, 3600},
      {&cityBox, "TextvCity", 1800, 1680, 2200},
      {&stateBox, "TextvState", 4050, 1680, 500},
      {&zipBox, "TextvZIP", 4600, 1680, 1200},
      {&vendorExtensionBox, "vType", 6000, 960, 3600},
      {&federalIdBox, "TextvID", 7600, 1320, 2000},
      {&defaultAmountBox, "TextvAmount", 7600, 1680, 1400},
      {&phone1Box, "TextvPhone1", 1800, 2040, 1700},
      {&phone2Box, "TextvPhone2", 4600, 2040, 1700},
      {&faxBox, "TextvFAX", 7600, 2040, 1700},
      {&memoBox, "Text1", 1800, 2400, 3600},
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
  // Enter in this box is handled by the returnPressed connection further down, which picks the
  // next box by mode.
  memoBox->setMovesOnEnter(false);

  struct LabelSpec {
    QLabel** label;
    const char* name;
    const char* caption;
    int x, y;
  };
  const LabelSpec labels[] = {
      {&toBalanceLabel, "Label1", "To Balance", 8200, 2800},
      {&extensionLabel, "Label2", "Extension If Vendor Name Is Used More Than Once", 6000, 600},
      {&vendorLabel, "Label3", "Choose Vendor -->", 200, 200},
      {&memoLabel, "Label4", "Memo or Account for Check", 200, 2400},
      {&nameLabel, "Label7", "Name", 200, 600},
      {&address1Label, "Label8", "Address 1", 200, 960},
      {&address2Label, "Label9", "Address 2", 200, 1320},
      {&cityStateZipLabel, "Label10", "City, State  ZIP", 200, 1680},
      {&federalIdLabel, "Label11", "Federal ID", 6000, 1320},
      {&defaultAmountLabel, "Label12", "Default Amount", 6000, 1680},
      {&phone1Label, "Label13", "Phone 1", 200, 2040},
      {&phone2Label, "Label14", "Phone 2", 3600, 2040},
      {&faxLabel, "Label15", "FAX", 6600, 2040},
  };
  for (const auto& spec : labels) {
    *spec.label = makeControl<QLabel>(page, QString::fromLatin1(spec.name),
                                      QString::fromLatin1(spec.caption));
    (*spec.label)->move(fromTwips(spec.x), fromTwips(spec.y));
    (*spec.label)->adjustSize();
  }

  // Hidden holder of the key of the vendor shown. showVendor fills it and cvDelete_Click reads it
  // to know which vendor to delete.
  vendorIndexBox = makeControl<TextBox>(page, QStringLiteral("tvIndex"));
  vendorIndexBox->setBlankWhenEmptied(false);
  vendorIndexBox->hide();
  // Hidden, yet the centre of vendor selection: any change of its text runs Text13_Change. The
  // program selects a vendor by writing here, not by calling the lookup itself.
  vendorKeyBox = makeControl<TextBox>(page, QStringLiteral("Text13"));
  vendorKeyBox->setBlankWhenEmptied(false);
  vendorKeyBox->hide();
  toBalanceBox = makeControl<TextBox>(page, QStringLiteral("RRunningBalance"));
  toBalanceBox->setEnabled(false);
  toBalanceBox->setGeometry(fromTwips(9400), fromTwips(2800), fromTwips(1400), fromTwips(300));

  vendorCombo = makeControl<ComboBox>(page, QStringLiteral("ComboVendor"));
  vendorCombo->setSorted(true);
  vendorCombo->setMovesOnArrows(true);
  vendorCombo->setGeometry(fromTwips(1800), fromTwips(200), fromTwips(3600), fromTwips(300));
  // A caption longer than the room left of its box moves the box along instead of running
  // under it.
  for (const auto& [caption, box] :
       {std::pair<QLabel*, QWidget*>{vendorLabel, vendorCombo}, {memoLabel, memoBox}}) {
    // Six pixels are kept between caption and box. A caption at x 13 that is 130 wide gives 149,
    // so a box at 120 moves to 149, while one at 160 stays where it is.
    const int right = caption->x() + caption->sizeHint().width() + 6;
    if (box->x() < right) box->move(right, box->y());
  }

  vendorGrid = makeControl<FlexGrid>(page, QStringLiteral("GridVendor"));
  vendorGrid->setGeometry(fromTwips(200), fromTwips(3200), fromTwips(11200), fromTwips(1800));
  vendorGrid->setCols(kVendorCols);
  vendorGrid->setRows(3);
  const QStringList headings = {QStringLiteral("Entity"),       QStringLiteral("Account"),
                                QStringLiteral("Enterprise"),   QStringLiteral("Group"),
                                QStringLiteral("Amount"),       QStringLiteral("%"),
                                QStringLiteral("Apply Balance")};
  // The width passed is the grid's own width in twips from setGeometry above; change the two
  // together.
  const VendorGridLayout layout = LayoutVendorGrid(11200);
  for (int c = 0; c < kVendorCols; ++c) {
    // There are seven headings for eight columns, so the test gives column 7 an empty heading
    // instead of reading past the end of the list.
    vendorGrid->setTextMatrix(0, c, c < headings.size() ? headings[c] : QString());
    vendorGrid->setColWidth(c, layout.columnWidths[static_cast<std::size_t>(c)]);
  }
  // A line is worked from its entity to its Apply Balance mark; the side column is the
  // program's.
  vendorGrid->setEditableCells([](int, int col) { return col <= 6; });
  // Column 6 is Apply Balance, the last one the user can edit.
  vendorGrid->setMarkCol(6);

  // The lists start hidden and take their place over the panel only while a cell is being chosen.
  // HideVendorPanel relies on this hidden state to tell which list is open.
  auto makeList = [page](const char* name) {
    ListBox* list = makeControl<ListBox>(page, QString::fromLatin1(name));
    list->hide();
    return list;
  };
  entityList = makeList("Listv1");
  accountList = makeList("Listv2");
  enterpriseList = makeList("Listv3");
  groupList = makeList("Listv4");
  accountSideList = makeList("Listv5");
  amountEditor = makeControl<TextBox>(page, QStringLiteral("Text21"));
  percentEditor = makeControl<TextBox>(page, QStringLiteral("Text22"));
  // Enter is left to GridEditorKeys, attached at the end of this method, so the boxes' own move on
  // Enter is switched off.
  for (TextBox* editor : {amountEditor, percentEditor}) {
    editor->setMovesOnEnter(false);
    editor->setBlankWhenEmptied(false);
    editor->hide();
  }

  // In a row under the grid.
  makeButtons(this, page,
              {
                  {&vendorAddButton, "cvAdd", "&Add", &TranSetups::cvAdd_Click},
                  {&vendorEditButton, "cvEdit", "&Edit", &TranSetups::cvEdit_Click},
                  {&vendorDeleteButton, "cvDelete", "&Delete", &TranSetups::cvDelete_Click},
                  {&vendorUpdateButton, "cvUpdate", "&Update", &TranSetups::cvUpdate_Click},
                  {&vendorCancelButton, "cvCancel", "&Cancel", &TranSetups::cvCancel_Click},
                  {&vendorReturnButton, "cvReturn", "&Return", &TranSetups::cvReturn_Click},
              },
              200, 5200, 1500, 0);
  // No entry is under way at the start, so there is nothing to save or abandon until Add or Edit
  // is pressed.
  vendorUpdateButton->setEnabled(false);
  vendorCancelButton->setEnabled(false);

  // Entry rules of the vendor boxes.
  auto noApostrophe = [](TextBox* box) {
    // textEdited is raised by the user's typing and pasting but not by setText, so writing the
    // cleaned text back does not run this handler again. Typing "O'Brien" leaves "OBrien".
    connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
      if (text.contains(QLatin1Char('\''))) {
        QString clean = text;
        clean.remove(QLatin1Char('\''));
        box->setText(clean);
      }
    });
  };
  noApostrophe(vendorNameBox);
  noApostrophe(vendorExtensionBox);
  struct Rule {
    TextBox* box;
    int width;
    bool slashes, blank;
  };
  // Names and extensions take slashes for "#", the two address lines get a blank when empty, and
  // the rest are merely cut to width. The rules run when a box loses focus, so a longer text can
  // stand in the box while it is being typed.
  for (const Rule& rule :
       {Rule{vendorNameBox, 30, true, false}, Rule{vendorExtensionBox, 30, true, false},
        Rule{address1Box, 30, false, true}, Rule{address2Box, 30, false, true},
        Rule{cityBox, 18, false, false}, Rule{stateBox, 3, false, false},
        Rule{zipBox, 10, false, false}, Rule{federalIdBox, 15, false, false},
        Rule{phone1Box, 14, false, false}, Rule{phone2Box, 14, false, false},
        Rule{faxBox, 14, false, false}, Rule{memoBox, 30, false, false}}) {
    // The rule is captured by value because the list it comes from is gone once the loop ends.
    connect(rule.box, &TextBox::lostFocus, this,
            [rule] { applyLeavingRule(rule.box, rule.width, rule.slashes, rule.blank); });
  }
  // The default amount keeps what it is typed as; what the amount rule refuses is told once on
  // leaving it, and the box takes back what it held.
  defaultAmountBox->setRefusal(qv::forms::TextBox::Kind::Amount,
                               qv::shell::AmountBoxRule(QStringLiteral("Default Amount")));
  // During an edit the name box is disabled, as cvEdit_Click leaves it, and cannot take the focus,
  // so Enter goes to the first address line instead. Outside both modes Enter leaves the focus
  // alone.
  connect(memoBox, &QLineEdit::returnPressed, this, [this] {
    if (AddVendorMode)
      vendorNameBox->setFocus();
    else if (EditVendorMode)
      address1Box->setFocus();
  });

  connect(vendorKeyBox, &QLineEdit::textChanged, this, [this] { Text13_Change(); });
  // Choosing a vendor merely copies the combo's text to the hidden key box; the change this raises
  // runs Text13_Change, which does the lookup and fills the panel.
  connect(vendorCombo, &ComboBox::Click, this,
          [this] { vendorKeyBox->setText(vendorCombo->Text()); });
  connect(vendorGrid, &FlexGrid::Click, this, [this] { GridVendor_Click(); });
  // The figure is copied to the grid's current cell as it is typed. The column test keeps a text
  // set while another column is current from landing in the wrong cell; the percent editor does
  // the same for column 5.
  connect(amountEditor, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (vendorGrid->Col() == 4) vendorGrid->setText(text);
  });
  connect(percentEditor, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (vendorGrid->Col() == 5) vendorGrid->setText(text);
  });
  // The column number tells the shared leaving routine which of the two figures has been finished.
  connect(amountEditor, &TextBox::lostFocus, this, [this] { vendorEditorLeft(4); });
  connect(percentEditor, &TextBox::lostFocus, this, [this] { vendorEditorLeft(5); });
  connect(entityList, &ListBox::Click, this, [this] { Listv1_Click(); });
  connect(accountList, &ListBox::Click, this, [this] { Listv2_Click(); });
  connect(enterpriseList, &ListBox::Click, this, [this] { Listv3_Click(); });
  connect(groupList, &ListBox::Click, this, [this] { Listv4_Click(); });
  // In a pick list the keys look for an entry and move through the list without choosing:
  // letters search as they are typed, the arrows move; Enter or Tab chooses, as a click does,
  // and goes on to the next cell; Escape closes the list, leaving the cell as it was.
  const std::pair<ListBox*, void (TranSetups::*)()> lists[] = {
      {entityList, &TranSetups::Listv1_Click},
      {accountList, &TranSetups::Listv2_Click},
      {enterpriseList, &TranSetups::Listv3_Click},
      {groupList, &TranSetups::Listv4_Click}};
  for (const auto& [list, choose] : lists) {
    // The lambdas keep copies of the pointers, because the lists array ends with this method while
    // the attached callbacks go on being used.
    ListBox* l = list;
    const auto handler = choose;
    qv::forms::PickListKeys::attach(
        list, {.choose =
                   [this, l, handler] {
                     // " Blank" of the entity or account list removes the line; " Load Lookup"
                     // opens the look-up window: no cell to go on from.
                     const bool staysPut = (l == entityList || l == accountList) &&
                                           (l->Text() == QLatin1String(" Blank") ||
                                            l->Text() == QLatin1String(" Load Lookup"));
                     (this->*handler)();
                     // True only when the handler has hidden its list and the entry was an
                     // ordinary one. The entry's text is compared before the handler runs, so
                     // nothing the handler does to the list can change that test.
                     return l->isHidden() && !staysPut;
                   },
               .close =
                   [this, l] {
                     // The list is hidden first, then the controls that made room for it come
                     // back, and the grid takes the focus so that the keyboard carries on from the
                     // cell.
                     l->hide();
                     ShowVendorPanel();
                     vendorGrid->setFocus();
                   },
               .moveOn =
                   [this](bool back) {
                     qv::forms::GridEditorKeys::openNextCell(vendorGrid, back, true);
                   }});
  }
  // The figures' editors keep the keys of every grid's editor: Enter or Tab takes the figure
  // and opens the next cell, Escape gives the cell back.
  for (TextBox* editor : {amountEditor, percentEditor})
    qv::forms::GridEditorKeys::attach(vendorGrid, editor);
}

// Builds the group tab as a read-only grid of whole rows with boxes beneath it that carry the
// entry. The entity, account and unit lists share the grid's area and start hidden; clicking an
// entry copies it into the matching box.
void TranSetups::buildGroupPanel(QWidget* page) {
  using qv::forms::fromTwips;
  groupGrid = makeControl<QTableWidget>(page, QStringLiteral("GroupDBGrid1"));
  groupGrid->setColumnCount(4);
  groupGrid->setHorizontalHeaderLabels({QStringLiteral("Entity"), QStringLiteral("Account"),
                                        QStringLiteral("Group"), QStringLiteral("Unit")});
  groupGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  groupGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  groupGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  qv::forms::listingTable(groupGrid);
  groupGrid->setGeometry(fromTwips(200), fromTwips(300), fromTwips(6800), fromTwips(4600));
  // Moving to another row by mouse or keyboard runs the same handler, as does a change of column,
  // since currentCellChanged reports both.
  connect(groupGrid, &QTableWidget::currentCellChanged, this, [this] { GroupDBGrid1_RowChange(); });

  auto makeList = [page](const char* name, int x) {
    ListBox* list = makeControl<ListBox>(page, QString::fromLatin1(name));
    list->setGeometry(fromTwips(x), fromTwips(300), fromTwips(2200), fromTwips(3000));
    list->hide();
    return list;
  };
  groupEntityList = makeList("GroupList1", 200);
  groupAccountList = makeList("GroupList2", 2600);
  groupUnitList = makeList("GroupListUnit1", 5000);
  groupUnitList->setSorted(true);

  struct BoxSpec {
    TextBox** box;
    const char* name;
    const char* label;
    int y;
  };
  const BoxSpec boxes[] = {{&groupEntityBox, "GroupEntity1", "Entity", 5100},
                           {&groupAccountBox, "GroupAccount1", "Account", 5500},
                           {&groupNameBox, "GroupGroup1", "Group", 5900},
                           {&groupUnitBox, "GroupUnit1", "Unit of Measure", 6300}};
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
  // The boxes start read-only because the tab opens for browsing. Code can still set their text,
  // which is how the list clicks below fill the entity, account and unit.
  groupEntityBox->setReadOnly(true);
  groupAccountBox->setReadOnly(true);
  groupUnitBox->setReadOnly(true);
  groupNameBox->setReadOnly(true);
  browsedEntityBox = makeControl<TextBox>(page, QStringLiteral("GroupEntity2"));
  browsedAccountBox = makeControl<TextBox>(page, QStringLiteral("GroupAccount2"));
  browsedGroupBox = makeControl<TextBox>(page, QStringLiteral("GroupGroup2"));
  browsedUnitBox = makeControl<TextBox>(page, QStringLiteral("GroupUnit2"));
  for (TextBox* box : {browsedEntityBox, browsedAccountBox, browsedGroupBox, browsedUnitBox})
    box->hide();

  // Apostrophes are dropped as they are typed, as in the vendor name; setText raises no
  // textEdited, so the handler does not call itself.
  connect(groupNameBox, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.contains(QLatin1Char('\''))) {
      QString clean = text;
      clean.remove(QLatin1Char('\''));
      groupNameBox->setText(clean);
    }
  });
  // LastGroupName gets the cleaned name and not the typed one, and it is set before
  // keepLastGroupAsStored is called.
  connect(groupNameBox, &TextBox::lostFocus, this, [this] {
    const QString clean = cleanGroupName(groupNameBox->text());
    if (clean != groupNameBox->text()) groupNameBox->setText(clean);
    LastGroupName = clean;
    keepLastGroupAsStored();
  });
  connect(groupUnitBox, &TextBox::lostFocus, this, [this] {
    const QString clean = cleanGroupUnit(groupUnitBox->text());
    if (clean != groupUnitBox->text()) groupUnitBox->setText(clean);
  });
  // The account, group and unit belong to the entity chosen before, so they are blanked. The
  // entity box has to be set first, because LoadEntityAccounts reads the entity from it.
  connect(groupEntityList, &ListBox::Click, this, [this] {
    groupEntityBox->setText(groupEntityList->Text());
    groupAccountBox->setText(QStringLiteral(" "));
    groupNameBox->setText(QStringLiteral(" "));
    groupUnitBox->setText(QStringLiteral(" "));
    LoadEntityAccounts();
  });
  // The account is settled by this click, so the focus goes on to the group name, which is typed
  // and not picked.
  connect(groupAccountList, &ListBox::Click, this, [this] {
    groupAccountBox->setText(groupAccountList->Text());
    groupNameBox->setFocus();
  });
  // The list's entry is not the stored unit itself; unitFromList takes the unit out of it.
  connect(groupUnitList, &ListBox::Click, this,
          [this] { groupUnitBox->setText(unitFromList(groupUnitList->Text())); });

  // In a column right of the group boxes.
  makeButtons(this, page,
              {
                  {&groupAddButton, "cGroupAdd", "&Add", &TranSetups::cGroupAdd_Click},
                  {&groupEditButton, "cGroupEdit", "&Edit", &TranSetups::cGroupEdit_Click},
                  {&groupDeleteButton, "cGroupDelete", "&Delete", &TranSetups::cGroupDelete_Click},
                  {&groupUpdateButton, "cGroupUpdate", "&Update", &TranSetups::cGroupUpdate_Click},
                  {&groupCancelButton, "cGroupCancel", "&Cancel", &TranSetups::cGroupCancel_Click},
                  {&groupReturnButton, "cGroupReturn", "&Return", &TranSetups::cGroupReturn_Click},
              },
              7200, 300, 0, 500);
}

// --- loading ------------------------------------------------------------------------

void TranSetups::load() {
  // Fills the lists that need no database first, then opens the books, loads both tabs and leaves
  // them in browsing state. The flags are reset here so that an entry left over from an earlier
  // showing does not carry on.
  groupUnitList->Clear();
  for (const QString& unit : groupUnitEntries()) groupUnitList->AddItem(unit);
  GroupAddMode = false;
  GroupEditMode = false;
  // The middle page stays in the strip and is just hidden, so the index of the Groups tab does not
  // shift.
  tabStrip->setTabVisible(static_cast<int>(SetupTab::Unused), false);
  // Must come before the fills below: FillEntityLists adds no entities without an open database,
  // and allVendorKeys is given a reference to it.
  books_ = qv::db::Database::open(qv::shell::state().CompanyWork.toStdString());
  FillEntityLists();
  RefreshGroupGrid();
  setGroupBrowse();
  const QStringList keys = allVendorKeys(*books_);
  vendorCombo->Clear();
  for (const QString& key : keys) vendorCombo->AddItem(key);
  // The boxes show the first vendor of the file.
  std::optional<VendorRecord> first;
  // With an empty vendor file first stays without a value, and showVendor then clears the boxes.
  if (!keys.isEmpty()) first = findVendorByKey(*books_, keys.first());
  showVendor(first);
  for (TextBox* box : {address2Box, cityBox, stateBox, zipBox, federalIdBox, defaultAmountBox,
                       phone1Box, phone2Box, faxBox})
    box->setEnabled(false);
  vendorGrid->setEnabled(false);
  tabStrip->setTab(SetupTab::Vendors);
  // Called directly so that the window title is set whether or not setTab raised a Click.
  SSTab2_Click();
  // showVendor fills the boxes alone. Writing the name to the key box runs Text13_Change, which
  // also puts that vendor's template lines on the grid.
  vendorKeyBox->setText(vendorNameBox->text());
  vendorCombo->setText(vendorNameBox->text());
}

// Gives up the screen's hold on the database. Text13_Change and cvDelete_Click test the pointer
// and change no vendor while it is empty.
void TranSetups::onUnload() { books_.reset(); }

void TranSetups::showTab(SetupTab tab) { tabStrip->setTab(tab); }

SetupTab TranSetups::currentTab() const { return tabStrip->currentAs<SetupTab>(); }

// Goes through the button, so the Add logic runs as for a user's click. QPushButton::click does
// nothing on a disabled button, which is the case during an add or edit.
void TranSetups::StartVendorAdd() {
  vendorAddButton->click();
  vendorNameBox->setFocus();
}

// Puts a given set of keys in the combo without reading the database, leaving the boxes and the
// grid alone. ReloadVendorPickers, by contrast, reads the keys afresh.
void TranSetups::ListVendorKeys(const QStringList& keys) {
  vendorCombo->Clear();
  for (const QString& key : keys) vendorCombo->AddItem(key);
}

void TranSetups::SSTab2_Click() {
  setWindowTitle(currentTab() == SetupTab::Groups ? QStringLiteral("Setup Groups")
                                                  : QStringLiteral("Setup Vendors"));
}

void TranSetups::FillEntityLists() {
  entityList->Clear();
  groupEntityList->Clear();
  // The leading space is part of these entries: the pick-list code in buildVendorPanel compares
  // them in full, so a change of text has to be made in both places. The group list gets no
  // look-up entry.
  entityList->AddItem(QStringLiteral(" Blank"));
  entityList->AddItem(QStringLiteral(" Load Lookup"));
  groupEntityList->AddItem(QStringLiteral(" Blank"));
  // Without a database the lists keep just their fixed entries.
  if (!books_) return;
  auto entities = books_->openRecordset("SELECT Entity FROM Entities");
  for (; !entities->EOF(); entities->MoveNext()) {
    const QString entity = text(entities->field("Entity"));
    // Counts the visible accounts of each entity with a query of its own. An entity whose three
    // accounts are all invisible gives 0 and is left out of both lists.
    auto visible = books_->openRecordset(
        "SELECT Count(*) AS n FROM Accounts WHERE Entity = ? AND Visible = True", {dbText(entity)});
    if (visible->field("n").toInt() == 0) continue;
    entityList->AddItem(entity);
    groupEntityList->AddItem(entity);
  }
  // Taken after the loop, because the list has to hold its entries before its height is worked
  // out.
  entityListHeight_ = vendorListHeight(entityList);
}

// --- vendor boxes -------------------------------------------------------------------

void TranSetups::showVendor(const std::optional<VendorRecord>& vendor) {
  // Makes the given record the current one and copies it to the boxes. No value means no current
  // vendor, and the boxes are filled from an empty record. The grid's lines are not touched;
  // callers clear or reload them separately.
  current_ = vendor;
  const VendorRecord shown = vendor.value_or(VendorRecord{});
  vendorNameBox->setText(shown.VName);
  vendorExtensionBox->setText(shown.vType);
  address1Box->setText(shown.VAddress1);
  address2Box->setText(shown.VAddress2);
  cityBox->setText(shown.VCity);
  stateBox->setText(shown.VState);
  zipBox->setText(shown.VZIP);
  federalIdBox->setText(shown.VFederalID);
  phone1Box->setText(shown.VPhone1);
  phone2Box->setText(shown.VPhone2);
  faxBox->setText(shown.VFAX);
  // Without a vendor the box is left empty, so that it does not show a figure for a record that is
  // not there.
  defaultAmountBox->setText(vendor ? numberText(shown.VDefault) : QString());
  memoBox->setText(shown.CheckMemo);
  vendorIndexBox->setText(shown.vIndex);
}

VendorRecord TranSetups::vendorFromBoxes() const {
  // Starts from the current record so that fields without a visible box, such as vIndex, keep
  // their stored values. During an add showVendor has cleared current_, so the start is an empty
  // record and saveNewVendor sets the key afterwards.
  VendorRecord vendor = current_.value_or(VendorRecord{});
  vendor.VName = vendorNameBox->text();
  vendor.vType = vendorExtensionBox->text();
  vendor.VAddress1 = address1Box->text();
  vendor.VAddress2 = address2Box->text();
  vendor.VCity = cityBox->text();
  vendor.VState = stateBox->text();
  vendor.VZIP = zipBox->text();
  vendor.VFederalID = federalIdBox->text();
  vendor.VPhone1 = phone1Box->text();
  vendor.VPhone2 = phone2Box->text();
  vendor.VFAX = faxBox->text();
  // A default amount the amount rule refuses is refused before the save (defaultAmountRefusal).
  vendor.VDefault = typedCents(defaultAmountBox->text());
  vendor.CheckMemo = memoBox->text();
  return vendor;
}

void TranSetups::Text13_Change() {
  const QString typed = vendorKeyBox->text();
  // Kept even when the text is empty. cvEdit_Click passes it on as ReturnedVendor, from which
  // cvCancel_Click finds the vendor again.
  lastText13_ = typed;
  if (typed.isEmpty() || !books_) return;
  // A text that matches no vendor leaves the previous one in the boxes, and the lines loaded below
  // are then that vendor's again.
  if (auto found = findVendorByPrefix(*books_, typed, VendorOrder::File)) showVendor(found);
  if (!current_ || current_->vIndex.isNull()) return;
  // The lines are read by the current record's key and not by the typed text, so boxes and grid
  // show the same vendor even when just a prefix was typed.
  setVendorGridRows(qv::ledger::vendorGridRows(loadVendorLines(*books_, current_->vIndex)));
}

// --- vendor panel -------------------------------------------------------------------

void TranSetups::LockVendorInputs() {
  // Names the same thirteen controls as UnlockVendorInputs, so each call undoes the other. A
  // control added to one list belongs in the other too. The combo and the buttons are switched
  // separately.
  for (QWidget* control : std::initializer_list<QWidget*>{
           vendorExtensionBox, vendorGrid, address1Box, address2Box, defaultAmountBox, cityBox,
           faxBox, federalIdBox, vendorNameBox, phone1Box, phone2Box, stateBox, zipBox})
    control->setEnabled(false);
}

// Also enables the name and the extension, so an edit, which must keep both fixed, has to disable
// them again after this call.
void TranSetups::UnlockVendorInputs() {
  for (QWidget* control : std::initializer_list<QWidget*>{
           vendorExtensionBox, vendorGrid, address1Box, address2Box, defaultAmountBox, cityBox,
           faxBox, federalIdBox, vendorNameBox, phone1Box, phone2Box, stateBox, zipBox})
    control->setEnabled(true);
}

namespace {

// The controls that may be hidden behind an open list and are shown again afterwards. The hidden
// index and key boxes and the lists must stay out of it, because ShowVendorPanel shows everything
// named here.
std::vector<QWidget*> vendorPanelControls(TranSetups& s) {
  return {s.vendorGrid,
          s.vendorNameBox,
          s.address1Box,
          s.address2Box,
          s.cityBox,
          s.stateBox,
          s.zipBox,
          s.federalIdBox,
          s.defaultAmountBox,
          s.phone1Box,
          s.phone2Box,
          s.faxBox,
          s.vendorExtensionBox,
          s.extensionLabel,
          s.memoBox,
          s.memoLabel,
          s.toBalanceBox,
          s.toBalanceLabel,
          s.nameLabel,
          s.address1Label,
          s.address2Label,
          s.cityStateZipLabel,
          s.federalIdLabel,
          s.defaultAmountLabel,
          s.phone1Label,
          s.phone2Label,
          s.faxLabel,
          s.vendorCombo,
          s.vendorAddButton,
          s.vendorEditButton,
          s.vendorDeleteButton,
          s.vendorUpdateButton,
          s.vendorCancelButton,
          s.vendorReturnButton};
}

}  // namespace

// Only the controls an open list covers make room for it; the grid the list belongs to and the
// rest of the panel stay in sight.
void TranSetups::HideVendorPanel() {
  // Compares positions with the lists open at this moment, so a list has to be placed and shown
  // before this is called. With no list open nothing is hidden.
  for (QWidget* control : vendorPanelControls(*this)) {
    if (control == vendorGrid) continue;
    for (const ListBox* list : {entityList, accountList, enterpriseList, groupList})
      if (!list->isHidden() && list->geometry().intersects(control->geometry())) control->hide();
  }
}

// Shows the whole set without tracking what was hidden; calling it with nothing hidden changes
// nothing.
void TranSetups::ShowVendorPanel() {
  for (QWidget* control : vendorPanelControls(*this)) control->show();
}

// Bold at 12 points marks the button of the entry under way, and plain 8 points puts it back.
void TranSetups::setEmphasis(QPushButton* button, bool on) {
  QFont font = button->font();
  font.setBold(on);
  font.setPointSize(on ? 12 : 8);
  button->setFont(font);
}

// Only the tab is switched, not its page: the hidden group add presses the group panel's
// buttons while a vendor is being added.
void TranSetups::enableTab(SetupTab tab, bool enabled) {
  tabStrip->tabBar()->setTabEnabled(static_cast<int>(tab), enabled);
}

// Switched off during an add or edit so that the user cannot leave the vendor tab with an unsaved
// record.
void TranSetups::setVendorTabsEnabled(bool enabled) {
  enableTab(SetupTab::Unused, enabled);
  enableTab(SetupTab::Groups, enabled);
}

// The two groups are opposites: browsing offers Add, Return, Edit and Delete, while an entry
// offers Cancel and Update.
void TranSetups::setVendorButtons(bool browsing) {
  for (QPushButton* button :
       {vendorAddButton, vendorReturnButton, vendorEditButton, vendorDeleteButton})
    button->setEnabled(browsing);
  vendorCancelButton->setEnabled(!browsing);
  vendorUpdateButton->setEnabled(!browsing);
}

// Starts a new vendor: unlocks the inputs, empties the boxes and the grid, and leaves Update and
// Cancel as the ways out. A call during a running add returns at once, so what has been typed is
// kept.
void TranSetups::cvAdd_Click() {
  if (AddVendorMode) return;
  vendorCombo->setEnabled(false);
  vendorNameBox->setEnabled(true);
  vendorExtensionBox->setEnabled(true);
  setEmphasis(vendorAddButton, true);
  memoBox->setText(QStringLiteral(" "));
  UnlockVendorInputs();
  AddVendorMode = true;
  ClearVendorGrid();
  vendorGrid->setCell(1, 0);
  // Saved before showVendor clears current_, because cvCancel_Click goes back to this record.
  beforeAdd_ = current_;
  showVendor(std::nullopt);
  // Set again because showVendor has just emptied the memo along with the other boxes.
  memoBox->setText(QStringLiteral(" "));
  setVendorTabsEnabled(false);
  setVendorButtons(false);
  vendorNameBox->setFocus();
}

void TranSetups::cvEdit_Click() {
  if (EditVendorMode) return;
  // Nothing to edit in an empty vendor file.
  if (!current_) return;
  vendorCombo->setEnabled(false);
  setEmphasis(vendorEditButton, true);
  // Remembers the text by which this vendor was found, so that cancelling the edit can look it up
  // again.
  qv::shell::state().ReturnedVendor = lastText13_;
  UnlockVendorInputs();
  // The key is built from the name and the extension, so both stay fixed while a stored vendor is
  // edited. This has to follow UnlockVendorInputs, which has just enabled them.
  vendorNameBox->setEnabled(false);
  vendorExtensionBox->setEnabled(false);
  vendorReturnButton->setEnabled(false);
  vendorDeleteButton->setEnabled(false);
  EditVendorMode = true;
  vendorAddButton->setEnabled(false);
  vendorEditButton->setEnabled(false);
  vendorUpdateButton->setEnabled(true);
  vendorCancelButton->setEnabled(true);
  setVendorTabsEnabled(false);
  address1Box->setFocus();
}

// Ends an add or an edit without saving and goes back to browsing. It also serves the program
// itself: the save methods press this button to leave entry mode after a failed edit or within a
// transaction.
void TranSetups::cvCancel_Click() {
  // An add has cleared current_, so the record shown before it is put back; an edit leaves
  // current_ as loaded.
  if (AddVendorMode) current_ = beforeAdd_;
  AddVendorMode = false;
  EditVendorMode = false;
  vendorNameBox->setEnabled(false);
  vendorExtensionBox->setEnabled(false);
  setEmphasis(vendorAddButton, false);
  setEmphasis(vendorEditButton, false);
  // The pending record is abandoned: the boxes show the stored vendor again.
  if (current_ && books_) current_ = findVendorByKey(*books_, current_->vIndex);
  showVendor(current_);
  setVendorButtonsBrowsing();
  vendorCombo->setEnabled(true);
  ClearVendorGrid();
  LockVendorInputs();
  // Emptied first because textChanged is not raised when the text stays the same. Without this
  // step, setting the vendor already in the box would not reload the lines cleared above.
  vendorKeyBox->setText(QString());
  vendorKeyBox->setText(qv::shell::state().ReturnedVendor);
  setVendorTabsEnabled(true);
  vendorCombo->setFocus();
}

void TranSetups::cvDelete_Click() {
  if (!current_ || !books_) return;
  // Copied before showVendor overwrites the box with the next vendor's key; the deletion notice at
  // the end still needs the old one.
  const QString key = vendorIndexBox->text();
  deleteVendor(*books_, key);
  const QStringList keys = allVendorKeys(*books_);
  // The first remaining vendor takes the deleted one's place, or none does when the file is now
  // empty.
  showVendor(keys.isEmpty() ? std::nullopt : findVendorByKey(*books_, keys.first()));
  // The lines on the grid were the deleted vendor's: they must never be saved under the
  // vendor now shown.
  ClearVendorGrid();
  // With no vendor left there is nothing to look up, so just the remembered text is cleared.
  // Otherwise the key box is emptied and set again, which forces the reload of the new vendor's
  // lines.
  if (!current_) {
    lastText13_.clear();
  } else {
    vendorKeyBox->setText(QString());
    vendorKeyBox->setText(current_->vIndex);
  }
  ReloadVendorPickers();
  if (vendorDeletedHandler()) vendorDeletedHandler()(key);
  vendorCombo->setFocus();
}

// Reads the keys once and gives the same list to this screen's combo and to the registered
// handler, so the two agree after a save or a deletion.
void TranSetups::ReloadVendorPickers() {
  const QStringList keys = allVendorKeys(*books_);
  vendorCombo->Clear();
  for (const QString& key : keys) vendorCombo->AddItem(key);
  if (pickersHandler()) pickersHandler()(keys);
}

// Locks the inputs, reports the vendor to the registered handler and hides the screen. An add of a
// transaction returns the remembered vendor and an edit the one in the combo; if both flags are
// set, the edit's value stands because it is written last. With neither set, no vendor is filled
// in.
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
    values.vendor = vendorCombo->Text();
  }
  if (returnHandler()) returnHandler()(values);
  hideForm();
}

void TranSetups::cvUpdate_Click() {
  vendorNameBox->setEnabled(false);
  vendorExtensionBox->setEnabled(false);
  // Both parts are cleaned before they are joined, so the key does not depend on whether the
  // leaving rules have already run on the boxes.
  VendorKey = vendorKey(cleanVendorName(vendorNameBox->text()),
                        cleanVendorName(vendorExtensionBox->text()));
  // A figure the rules refuse is named before the last template line takes what remains of the
  // amount, which would put its balance over it.
  VendorGridRows rows = vendorGridRows();
  // On a refusal the mode flag is left as it was, so the entry goes on and Update can be pressed
  // again once the figure is mended.
  if (auto refusal = templateLinesRefusal(rows)) {
    qv::forms::msgBox(*refusal);
    setEmphasis(AddVendorMode ? vendorAddButton : vendorEditButton, true);
    return;
  }
  markLastLineBalance(rows);
  // The rows are written back to the grid because the save methods read their lines from there
  // again, and so pick up the balance mark.
  setVendorGridRows(rows);
  vendorGrid->setColAlignment(4, FlexGrid::Alignment::Right);
  vendorGrid->setColAlignment(5, FlexGrid::Alignment::Right);
  setEmphasis(vendorAddButton, false);
  setEmphasis(vendorEditButton, false);
  // The mode flag alone decides which save runs; with neither set, nothing is written.
  if (AddVendorMode)
    saveNewVendor();
  else if (EditVendorMode)
    saveEditedVendor();
}

void TranSetups::sameNameOffer(const VendorRecord& vendor) {
  // Called after the save, so the count includes the vendor itself: 1 means the name is unique,
  // and from 2 on another vendor shares it.
  if (vendor.VName.isEmpty() || countVendorsNamed(*books_, vendor.VName) < 2) return;
  // The second button is the default, so pressing Enter answers No and the other vendors'
  // addresses stay as they are.
  if (qv::forms::msgBox(sameNameQuestion(), Buttons::YesNo, Icon::Critical, QStringLiteral(" "),
                        qv::forms::DefaultButton::Second) == Answer::Yes)
    shareVendorAddress(*books_, vendor);
}

// No value means that the amount can be read. Otherwise the result is the reader's reason followed
// by a line saying that nothing was saved, so callers must stop before writing.
std::optional<QString> TranSetups::defaultAmountRefusal() const {
  const qv::shell::AmountReading reading =
      qv::shell::ReadTypedAmount(defaultAmountBox->text(), QStringLiteral("Default Amount"));
  if (reading) return std::nullopt;
  return reading.refusal + QChar(u'\r') + QStringLiteral("Nothing was saved.");
}

void TranSetups::keepAddingVendor() {
  // A new vendor refused for want of a name goes on being typed, from its name.
  vendorNameBox->setEnabled(true);
  vendorExtensionBox->setEnabled(true);
  vendorNameBox->setFocus();
}

// Saves the typed vendor and its lines. Afterwards the screen starts the next add, goes back to
// browsing if tab refreshes are suspended, or returns to the transaction that asked for the
// vendor. A refusal leaves AddVendorMode set.
void TranSetups::saveNewVendor() {
  if (auto refusal = defaultAmountRefusal()) {
    qv::forms::msgBox(*refusal);
    setEmphasis(vendorAddButton, true);
    return;
  }
  VendorRecord vendor = vendorFromBoxes();
  vendor.vIndex = VendorKey;
  // Must come before vendorGridRows is read below, so that half-filled lines are not passed on to
  // the save.
  DropIncompleteVendorLines();
  // The qualified name is needed: inside this class the plain name would find the member function
  // itself and hide the ledger's function.
  const VendorSaveResult result = qv::ledger::saveNewVendor(*books_, vendor, vendorGridRows());
  if (!result.saved()) {
    qv::forms::msgBox(result.message);
    setEmphasis(vendorAddButton, true);
    if (result.outcome == qv::ledger::VendorSaveOutcome::NameMissing) keepAddingVendor();
    return;
  }
  auto& program = qv::shell::state();
  // Set before any Cancel or Return below, since both take the vendor to show or hand back from
  // here.
  program.ReturnedVendor = VendorKey;
  ClearVendorGrid();
  vendorGrid->setCell(1, 0);
  current_ = findVendorByKey(*books_, VendorKey);
  showVendor(current_);
  if (current_) sameNameOffer(*current_);
  // Cleared before Add is pressed again, because cvAdd_Click returns at once while the flag is
  // set.
  AddVendorMode = false;
  if (!program.TabRefreshSuspended) {
    // Enabled first, since click does nothing on a disabled button and the add just finished had
    // switched it off.
    vendorAddButton->setEnabled(true);
    vendorAddButton->click();
    UnlockVendorInputs();
  }
  ReloadVendorPickers();
  ClearVendorGrid();
  if (program.TabRefreshSuspended) {
    LockVendorInputs();
    setVendorButtonsBrowsing();
  }
  setVendorTabsEnabled(true);
  // Within a transaction the screen closes itself. Cancel ends the add started above and shows the
  // saved vendor again, then Return hands its key to the transaction and hides the screen. The
  // order matters because cvReturn_Click does not clear the mode flag.
  if (program.TransactionAddMode) {
    vendorCancelButton->setEnabled(true);
    vendorCancelButton->click();
    vendorReturnButton->setEnabled(true);
    vendorReturnButton->click();
  }
}

// Saves the edited vendor with three outcomes: a refused amount keeps the edit open, another
// failure cancels it, and success reloads the stored record and goes back to browsing.
void TranSetups::saveEditedVendor() {
  EditVendorMode = false;
  const std::optional<QString> defaultRefused = defaultAmountRefusal();
  VendorRecord vendor = vendorFromBoxes();
  DropIncompleteVendorLines();
  // A default amount that cannot be read is turned into the same result as an amount refused by
  // the save, so one branch below handles both and the database is not touched.
  const VendorSaveResult result =
      defaultRefused
          ? VendorSaveResult{qv::ledger::VendorSaveOutcome::AmountRefused, {}, *defaultRefused}
          : qv::ledger::saveEditedVendor(*books_, vendor, vendorGridRows());
  if (result.outcome == qv::ledger::VendorSaveOutcome::AmountRefused) {
    // The boxes stay as typed for the figure to be mended.
    qv::forms::msgBox(result.message);
    EditVendorMode = true;
    setEmphasis(vendorEditButton, true);
    return;
  }
  // Other failures cannot be mended in the boxes, so the edit is abandoned through Cancel, which
  // shows the stored record again. The button is enabled first because a disabled one ignores
  // click.
  if (!result.saved()) {
    if (!result.message.isEmpty()) qv::forms::msgBox(result.message);
    vendorCancelButton->setEnabled(true);
    vendorCancelButton->click();
    return;
  }
  ClearVendorGrid();
  // Read back by the key the save reports, so the boxes show what is stored and not what was
  // typed.
  current_ = findVendorByKey(*books_, result.key);
  showVendor(current_);
  if (current_) sameNameOffer(*current_);
  // If the record cannot be read back, the name from the boxes is used instead.
  const QString name = current_ ? current_->VName : vendor.VName;
  if (qv::shell::state().TransactionAddMode && headerVendorHandler()) headerVendorHandler()(name);
  // The change to empty and back forces Text13_Change to run, which reloads the lines that
  // ClearVendorGrid removed above.
  vendorKeyBox->setText(QString());
  vendorKeyBox->setText(name);
  EditVendorMode = false;
  vendorGrid->setVisible(true);
  setVendorButtonsBrowsing();
  // Emptied without a change handler's reload, so the lines shown stay.
  {
    // Holds back the box's signals until the end of this block, so lastText13_ keeps the vendor's
    // name too.
    const QSignalBlocker blocker(vendorKeyBox);
    vendorKeyBox->setText(QString());
  }
  LockVendorInputs();
  setVendorTabsEnabled(true);
  vendorCombo->setEnabled(true);
}

// Replaces the account list with the accounts of the entity now in the entity box, so that box
// must be set beforehand. The name goes in as a parameter, so an apostrophe in it cannot break the
// statement. An entity without accounts gives an empty list, which is still shown.
void TranSetups::LoadEntityAccounts() {
  groupAccountList->Clear();
  auto accounts = books_->openRecordset("SELECT Account FROM Accounts WHERE Entity = ?",
                                        {dbText(groupEntityBox->text())});
  for (; !accounts->EOF(); accounts->MoveNext())
    groupAccountList->AddItem(text(accounts->field("Account")));
  groupAccountList->show();
}

// True while a vendor or a group is being added or edited. The group flags count separately
// because a group can be added while a vendor entry is open.
bool TranSetups::entryInProgress() const {
  return AddVendorMode || EditVendorMode || GroupAddMode || GroupEditMode;
}

// The window box goes back to the transaction screen as the Return of the tab shown does.
void TranSetups::exitByWindowBox() {
  // The pending entry is cancelled before the return, because cvReturn_Click itself does not clear
  // the vendor flags. Vendor and group are tested separately, as both can be under way at once.
  if (AddVendorMode || EditVendorMode) cvCancel_Click();
  if (GroupAddMode || GroupEditMode) cGroupCancel_Click();
  if (currentTab() == SetupTab::Groups)
    cGroupReturn_Click();
  else
    cvReturn_Click();
}

}  // namespace qv::ledger
