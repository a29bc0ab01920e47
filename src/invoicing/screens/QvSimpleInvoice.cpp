/*
 * Runs the invoicing screen, where cash invoices, charges and payments are entered, found,
 * changed, deleted and printed. The document being worked on lives in the controls: entry() reads
 * them, store() checks and saves that reading, and edit() fills them from a stored document.
 * setMode() moves the screen between Browsing, Adding, Editing and Finding and thereby decides
 * which buttons work; the entry area and the finder take each other's place. After a new document
 * is stored the next one is begun at once, so the stored number is kept apart for printing. load()
 * must have opened the database before any of this works.
 */
#include "invoicing/screens/QvSimpleInvoice.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "invoicing/CustomerFile.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceDatabase.h"
#include "invoicing/ItemFile.h"
#include "invoicing/OwnerSettings.h"
#include "invoicing/TrackingCodes.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "platform/report/ReportControl.h"
#include "shell/Module1.h"
#include "shell/NewEntryDate.h"
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::invoicing {

using qv::forms::ComboBox;
using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");

// Yellow for cash, red for a charge, magenta for a payment. The return after the switch is reached
// only by a value outside the three types and gives an invalid colour.
QColor typeColour(DocumentType type) {
  switch (type) {
    case DocumentType::Cash:
      return QColor(255, 255, 0);
    case DocumentType::Charge:
      return QColor(255, 0, 0);
    case DocumentType::Payment:
      return QColor(255, 0, 255);
  }
  return {};
}

// The page's colour thinned with white, behind the captions: their text reads clearly on it.
QColor captionColour(const QColor& page) {
  // Moves each channel three quarters of the way to 255 in whole numbers: 0 becomes 0 + 255 * 3 /
  // 4 = 191 and 255 stays 255, so the red page (255, 0, 0) gets captions of (255, 191, 191).
  const auto thin = [](int v) { return v + (255 - v) * 3 / 4; };
  return QColor(thin(page.red()), thin(page.green()), thin(page.blue()));
}

// Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter); both count
// here.
bool isEnterOrDown(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
}

}  // namespace

// A disabled box would draw its text greyed. The active text colour is copied to the disabled
// state so that it stays readable, and a light grey ground shows that nothing can be typed.
void QvSimpleInvoice::displayOnly(TextBox* box) {
  box->setEnabled(false);
  QPalette p = box->palette();
  p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(224, 224, 224));
  box->setPalette(p);
}

QString QvSimpleInvoice::caption(const QString& company) {
  return company + QStringLiteral(" - Simple Invoicing");
}

QString QvSimpleInvoice::noDocumentMessage() {
  return QStringLiteral("You will have to select a document before you can Edit");
}

QString QvSimpleInvoice::deleteQuestion(long number) {
  return QStringLiteral("Do you want to delete invoice ") + QString::number(number) +
         QStringLiteral("?");
}

// The entry area needs its place in the layout before buildHeader() fills it, and buildButtons()
// adds its row to the layout set here. Wiring comes last because it connects controls which the
// build steps create.
QvSimpleInvoice::QvSimpleInvoice() : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("QvSimpleInvoice"));
  setWindowState(Qt::WindowMaximized);
  qv::forms::setCaption(this, QStringLiteral("Simple Invoicing"));
  setAutoFillBackground(true);
  coloured_.push_back(this);
  auto* layout = new QVBoxLayout(this);
  entryArea_ = new QWidget(this);
  entryArea_->setObjectName(QStringLiteral("entryArea"));
  layout->addWidget(entryArea_, 1);
  buildHeader();
  buildGrid();
  buildFinder();
  layout->addWidget(finderFrame, 1);
  buildButtons();
  wireHeader();
  wireGrid();
}

QvSimpleInvoice::~QvSimpleInvoice() = default;

// Creates the header's controls, places them on the grid, then sorts those that depend on the
// document type into groups. typeSwitch() shows and hides by these groups, so a new control that
// belongs to one type has to join its group.
void QvSimpleInvoice::buildHeader() {
  auto* entry = new QVBoxLayout(entryArea_);
  auto* header = new QGridLayout;
  entry->addLayout(header);
  typeFrame = makeControl<QGroupBox>(entryArea_, QStringLiteral("Frame1"));
  typeFrame->setAutoFillBackground(true);
  coloured_.push_back(typeFrame);
  // The order matters: chosenType() casts the position of the checked button to DocumentType, and
  // chooseType() does the reverse.
  typeOptions = qv::forms::makeControlArray<QRadioButton>(
      typeFrame, QStringLiteral("Option1"),
      {QStringLiteral("Cash Invoices"), QStringLiteral("Charges to Account"),
       QStringLiteral("Payments On Account")});
  auto* typeLayout = new QHBoxLayout(typeFrame);
  for (QRadioButton* o : typeOptions) {
    // A child widget paints no background of its own unless told to; without this the colour
    // typeSwitch() puts in its palette would not show.
    o->setAutoFillBackground(true);
    coloured_.push_back(o);
    typeLayout->addWidget(o);
  }
  header->addWidget(typeFrame, 0, 0, 1, 6);

  // Each caption made here joins coloured_, so that typeSwitch() recolours it with the page.
  auto label = [this](const QString& name, const char* text) {
    auto* l = makeControl<QLabel>(entryArea_, name, QString::fromLatin1(text));
    l->setAutoFillBackground(true);
    coloured_.push_back(l);
    return l;
  };
  auto box = [this](const char* name) {
    return makeControl<TextBox>(entryArea_, QString::fromLatin1(name));
  };
  QLabel* dateLabel = label(QStringLiteral("Label2(0)"), "Date");
  dateBox = box("Text6");
  QLabel* checkLabel = label(QStringLiteral("Label2(3)"), "Check #");
  checkBox = box("Text1");
  checkBox->setMaxLength(30);
  QLabel* paidLabel = label(QStringLiteral("Label5"), "Amount Paid");
  amountPaidBox = box("Text13");
  QLabel* accountLabel = label(QStringLiteral("Label1(0)"), "Type Account Number");
  accountLookupBox = box("Text15");
  QLabel* nameLabel = label(QStringLiteral("Label1(2)"), "Or Click Customer Name");
  customerPicker = qv::forms::makeChoiceList(entryArea_, QStringLiteral("Combo1"));
  customerPicker->setMovesOnArrows(true);
  // Hidden, yet it holds the account that entry() stores. It is filled by a lookup or from a
  // stored document, while accountLookupBox only holds what is typed to find one.
  accountBox = box("Text16");
  accountBox->hide();
  addressBoxes = qv::forms::makeControlArray<TextBox>(entryArea_, QStringLiteral("Text14"),
                                                      {QString(), QString(), QString()});
  for (TextBox* a : addressBoxes) displayOnly(a);
  QLabel* trackingLabel = label(QStringLiteral("Label2(2)"), "Tracking #");
  trackingBox = box("Text9");
  trackingBox->setMaxLength(50);
  trackingPicker = makeControl<ListBox>(entryArea_, QStringLiteral("List2"));
  // The pick lists never take the focus from the box they serve.
  trackingPicker->setFocusPolicy(Qt::NoFocus);
  trackingPicker->hide();
  QLabel* messageLabel = label(QStringLiteral("Label1(1)"), "Message");
  messageBox = box("Combo3");
  messageBox->setMaxLength(100);
  QLabel* numberLabel = label(QStringLiteral("Label2(1)"), "Document #");
  documentNumberBox = box("Text7");
  displayOnly(documentNumberBox);

  header->addWidget(dateLabel, 1, 0);
  header->addWidget(dateBox, 1, 1);
  header->addWidget(checkLabel, 1, 2);
  header->addWidget(checkBox, 1, 3);
  header->addWidget(paidLabel, 1, 4);
  header->addWidget(amountPaidBox, 1, 5);
  header->addWidget(accountLabel, 2, 0);
  header->addWidget(accountLookupBox, 2, 1);
  header->addWidget(nameLabel, 2, 2);
  header->addWidget(customerPicker, 2, 3);
  header->addWidget(numberLabel, 2, 4);
  header->addWidget(documentNumberBox, 2, 5);
  for (int i = 0; i < 3; ++i) header->addWidget(addressBoxes[i], 3 + i, 3);
  header->addWidget(trackingLabel, 3, 0);
  header->addWidget(trackingBox, 3, 1, 1, 2);
  header->addWidget(messageLabel, 6, 2);
  header->addWidget(messageBox, 6, 3, 1, 3);
  // The tracking pick list is laid over the header when it opens (placeTrackingPicker): it
  // takes no room of its own.

  // Each box as wide as the longest text its field keeps.
  qv::forms::widenForCharacters(trackingBox, 50);
  qv::forms::widenForCharacters(checkBox, 30);
  for (TextBox* a : addressBoxes) qv::forms::widenForCharacters(a, 30);

  checkWidgets_ = {checkLabel, checkBox};
  paymentWidgets_ = {paidLabel, amountPaidBox};
  messageWidgets_ = {messageLabel, messageBox};
  // What one type shows and another hides keeps its room, and so does a customer's address:
  // the grid and the boxes around them never move under a remembered click.
  for (const auto* group : {&checkWidgets_, &paymentWidgets_, &messageWidgets_})
    for (QWidget* w : *group) qv::forms::keepRoomWhenHidden(w);
  for (TextBox* a : addressBoxes) qv::forms::keepRoomWhenHidden(a);
}

void QvSimpleInvoice::buildButtons() {
  auto* row = new QHBoxLayout;
  auto button = [this, row](const char* name, const char* text) {
    auto* b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(text));
    row->addWidget(b);
    return b;
  };
  addButton = button("cAdd", "&Add");
  editButton = button("cEdit", "&Edit");
  updateButton = button("cUpdate", "&Update");
  printButton = button("cPrint", "&Print and Update");
  cancelButton = button("cCancel", "&Cancel");
  deleteButton = button("cDelete", "&Delete");
  searchButton = button("cSearch", "&Search");
  exitButton = button("cExit", "E&xit");
  // The cast holds only because the constructor has given the form a QVBoxLayout before this runs.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(addButton, &QPushButton::clicked, this, [this] { add(); });
  connect(editButton, &QPushButton::clicked, this, [this] { edit(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { updateDocument(); });
  connect(printButton, &QPushButton::clicked, this, [this] { printAndUpdate(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
  connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });
}

// Builds the finder, hidden until search() shows it. The list is fed by documentListData, whose
// current record is the selected document for edit() and remove().
void QvSimpleInvoice::buildFinder() {
  finderFrame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("Find a Document"));
  auto* g = new QGridLayout(finderFrame);
  g->addWidget(makeControl<QLabel>(finderFrame, QStringLiteral("Label6"),
                                   QStringLiteral("Select a Customer")),
               0, 0);
  finderCustomerPicker = qv::forms::makeChoiceList(finderFrame, QStringLiteral("Combo2"));
  g->addWidget(finderCustomerPicker, 0, 1);
  g->addWidget(makeControl<QLabel>(finderFrame, QStringLiteral("Label7"),
                                   QStringLiteral("Type Tracking Number")),
               0, 2);
  finderTrackingBox = makeControl<TextBox>(finderFrame, QStringLiteral("Text17"));
  // This box may stay truly empty, as its text goes unaltered to the tracking search.
  finderTrackingBox->setBlankWhenEmptied(false);
  g->addWidget(finderTrackingBox, 0, 3);
  g->addWidget(makeControl<QLabel>(finderFrame, QStringLiteral("Label8"),
                                   QStringLiteral("Selected Document")),
               0, 4);
  selectedDocumentBox = makeControl<TextBox>(finderFrame, QStringLiteral("Text20"));
  displayOnly(selectedDocumentBox);
  g->addWidget(selectedDocumentBox, 0, 5);
  documentListData = new qv::forms::DataControl(this);
  documentListData->setObjectName(QStringLiteral("Data6"));
  // The list only serves to select; documents are changed and deleted through documents_.
  documentListData->setReadOnly(true);
  documentList = makeControl<qv::forms::DbGrid>(finderFrame, QStringLiteral("DBGrid1"));
  // Each column as wide as the longest text its field keeps; the customer takes what is left.
  documentList->setColumns({{QStringLiteral("Customer"), {}, -1, {}, 30},
                            {QStringLiteral("Date"), {}, -1, QStringLiteral("mm/dd/yyyy"), 10},
                            {QStringLiteral("Document"), {}, -1, {}, 10},
                            {QStringLiteral("Tracking"), {}, -1, {}, 50},
                            {QStringLiteral("Total"), {}, -1, QStringLiteral("0.00"), 14},
                            {QStringLiteral("Type"), {}, -1, {}, 7}});
  documentList->setStretchColumn(0);
  g->addWidget(documentList, 1, 0, 1, 6);
  finderFrame->hide();
  connect(finderCustomerPicker, &ComboBox::Click, this, [this] { filterByCustomer(); });
  connect(finderTrackingBox, &TextBox::textChanged, this, [this] { filterByTracking(); });
  connect(documentListData, &qv::forms::DataControl::Reposition, this,
          [this] { followSelectedDocument(); });
  connect(documentList, &qv::forms::DbGrid::RowColChange, this,
          [this] { followSelectedDocument(); });
}

// Opens the database and brings the screen to rest. The stores share db_, while the finder's data
// control and the report are given the file's path. The owner's rate and message are read once
// here and kept for each new document.
void QvSimpleInvoice::load() {
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  if (!folder) return;
  databasePath_ = InvoiceDatabase::path(*folder);
  db_ = InvoiceDatabase::open(*folder);
  documents_ = std::make_unique<DocumentStore>(db_);
  customers_ = std::make_unique<CustomerFile>(db_);
  items_ = std::make_unique<ItemFile>(db_);
  documentListData->setDatabaseName(databasePath_);
  documentList->setDataSource(documentListData);
  const DocumentStore::FinderSource all = DocumentStore::allDocuments();
  showFinderRows(all.sql, all.params);

  OwnerSettings owner(db_);
  ownerRate_ = DocumentAmounts::rateText(owner.taxRate());
  ownerMessage_ = owner.message();
  rateBox->setText(ownerRate_);
  fillCustomerPickers();
  fillTrackingPickList();
  clearDocument();
  // Does more than undo an entry: it sets the Browsing mode, hides the finder and turns the entry
  // boxes off, which is the state the screen starts in.
  cancel();
  fillItemPickList();
  lineGrid->setCell(1, Quantity);
  dateCheckSuspended_ = false;
  // Until now no option need be checked, and chosenType() falls back on Cash; from here the
  // button, the colours and the visible boxes agree.
  chooseType(DocumentType::Cash);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->size().width(), screen->size().height());
    reportControl->setWindow(place.left, place.top, place.width, place.height);
  }
  trackingPicked_ = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Returns Cash when no button is checked.
DocumentType QvSimpleInvoice::chosenType() const {
  for (int i = 0; i < 3; ++i)
    if (typeOptions[i]->isChecked()) return static_cast<DocumentType>(i);
  return DocumentType::Cash;
}

void QvSimpleInvoice::chooseType(DocumentType type) {
  typeOptions[static_cast<int>(type)]->setChecked(true);
  // Called outright, because checking an option that is checked already sends no signal, and the
  // page must be set up in that case too.
  typeSwitch();
}

// Fits the screen to the checked type: colours first, then the groups of controls. A charge has no
// check number; a payment has an amount paid but no message, lines or totals.
void QvSimpleInvoice::typeSwitch() {
  const DocumentType type = chosenType();
  const QColor colour = typeColour(type);
  // The form and the type frame take the page's colour; the captions on it a thinner one, in
  // black, so that they read on every page.
  for (QWidget* w : coloured_) {
    QPalette p = w->palette();
    const bool page = w == this || w == typeFrame;
    p.setColor(QPalette::Window, page ? colour : captionColour(colour));
    if (!page) p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
  }
  const bool payment = type == DocumentType::Payment;
  for (QWidget* w : checkWidgets_) w->setVisible(type != DocumentType::Charge);
  for (QWidget* w : paymentWidgets_) w->setVisible(payment);
  for (QWidget* w : messageWidgets_) w->setVisible(!payment);
  for (QWidget* w : amountWidgets_) w->setVisible(!payment);
  lineGrid->setVisible(!payment);
  if (payment) hideLineEditors();
  // The grid is enabled even when a payment hides it, because recalculate() does nothing while it
  // is disabled.
  lineGrid->setEnabled(true);
  // Outside an entry the date box is disabled, and the focus is then left where it is.
  if (dateBox->isEnabled() && dateBox->isVisible()) dateBox->setFocus();
}

// The one place where the buttons follow the mode. Edit and Delete are turned on for all of
// Finding, so callers turn them off again when the finder has no document. Exit works only while
// browsing: an entry or a search has to be ended first.
void QvSimpleInvoice::setMode(Mode mode) {
  mode_ = mode;
  const bool browsing = mode == Mode::Browsing;
  const bool entering = mode == Mode::Adding || mode == Mode::Editing;
  const bool finding = mode == Mode::Finding;
  addButton->setEnabled(browsing);
  editButton->setEnabled(finding);
  updateButton->setEnabled(entering);
  printButton->setEnabled(entering);
  cancelButton->setEnabled(entering || finding);
  deleteButton->setEnabled(finding);
  searchButton->setEnabled(browsing);
  exitButton->setEnabled(browsing);
}

// The customer list has a switch of its own because edit() opens the boxes but keeps that list
// closed, while add() opens both.
void QvSimpleInvoice::enableEntry(bool on, bool picker) {
  for (QWidget* w : std::initializer_list<QWidget*>{dateBox, checkBox, trackingBox, messageBox,
                                                    accountLookupBox})
    w->setEnabled(on);
  customerPicker->setEnabled(picker);
  lineGrid->setEnabled(on);
}

void QvSimpleInvoice::fillCustomerPickers() {
  // Refilling must not look like a choice by the user: Click would run lookUpName() or
  // filterByCustomer() for a half-filled list.
  const QSignalBlocker b1(customerPicker);
  const QSignalBlocker b2(finderCustomerPicker);
  customerPicker->Clear();
  finderCustomerPicker->Clear();
  // Has to stay the first row, since filterByCustomer() takes index 0 as all customers.
  finderCustomerPicker->AddItem(QStringLiteral(" Show All Customers"));
  QString last;
  // last starts empty, so without this flag a first customer whose name is empty would be taken
  // for a repeat. Comparing with the previous name alone is enough because equal names follow one
  // another in a list by name.
  bool first = true;
  for (const Customer& c : customers_->byName()) {
    // Customers of the same name are offered once.
    if (!first && c.name == last) continue;
    first = false;
    last = c.name;
    customerPicker->AddItem(c.name);
    finderCustomerPicker->AddItem(c.name);
  }
  finderCustomerPicker->setListIndex(0);
  qv::forms::widenForItems(customerPicker);
  qv::forms::widenForItems(finderCustomerPicker);
}

void QvSimpleInvoice::fillTrackingPickList() {
  trackingPicker->Clear();
  // Row 0 stands for no code: takeTrackingCode() turns it into the blank, and openTrackingPicker()
  // starts its search at row 1.
  trackingPicker->AddItem(QStringLiteral(" Blank"));
  for (const QString& code : TrackingCodes(db_).active()) trackingPicker->AddItem(code);
}

// Worked out anew at each opening, since the header's layout, the grid's visibility and the codes
// can differ from one time to the next.
void QvSimpleInvoice::placeTrackingPicker() {
  // Over the left part of the header below the tracking box, down to the grid's last line,
  // and as wide as its longest code needs.
  const QRect box = trackingBox->geometry();
  const int left = typeFrame->geometry().left();
  const int top = box.bottom() + 2;
  const QFontMetrics metrics(trackingPicker->font());
  int widest = 0;
  for (int i = 0; i < trackingPicker->ListCount(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(trackingPicker->List(i)));
  const int scrollBar = trackingPicker->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = std::max(box.right() - left, widest + qv::forms::kCellMargins + scrollBar +
                                                     2 * trackingPicker->frameWidth());
  // A payment hides the grid, so the list then simply reaches 200 pixels below its top.
  const int bottom = lineGrid->isVisible() ? lineGrid->geometry().bottom() : top + 200;
  // The width is cut at the entry area's right edge: with left at 10 and an area of 400, a wanted
  // width of 500 becomes 390. The height never falls below 120, however close the grid's end is.
  trackingPicker->setGeometry(left, top, std::min(width, entryArea_->width() - left),
                              std::max(120, bottom - top));
}

// Places, shows and raises the list, then marks the row of the code in the box. It is reached both
// by the box getting the focus and by the keys that open the list again.
void QvSimpleInvoice::openTrackingPicker() {
  // With no code set up the list holds " Blank" alone, which is what the box holds already:
  // nothing to choose, so it stays closed over the header and the lines.
  if (trackingPicker->ListCount() < 2) return;
  placeTrackingPicker();
  trackingPicker->show();
  trackingPicker->raise();
  // The box's code is marked, for the arrows to move on from; a text that is no code marks
  // nothing, so that Enter or Tab leave it as it is.
  int row = -1;
  for (int i = 1; i < trackingPicker->ListCount() && row < 0; ++i)
    if (TrackingCodes::sameCode(trackingPicker->List(i), trackingBox->text())) row = i;
  qv::forms::PickListKeys::mark(trackingPicker, row);
}

// Puts the chosen row into the box and closes the list. With no row marked the index is -1: the
// result is false and the box keeps its text, on which the Click handler and the key handling both
// depend.
bool QvSimpleInvoice::takeTrackingCode(int index) {
  if (index < 0 || index >= trackingPicker->ListCount()) return false;
  trackingBox->setText(index == 0 ? kBlank : trackingPicker->List(index));
  trackingPicker->hide();
  return true;
}

void QvSimpleInvoice::leaveTrackingBox(bool back) {
  if (back) {
    qv::forms::sendTab(trackingBox, true);
    return;
  }
  // On as Enter goes from the box: a payment to its date, a document with lines to the message.
  QWidget* next =
      chosenType() == DocumentType::Payment ? static_cast<QWidget*>(dateBox) : messageBox;
  next->setFocus(Qt::TabFocusReason);
}

// Blanks the document's own boxes and lines. The document number, message and rate are not
// touched: add() can therefore set the number before calling this, and edit() fills all three
// afterwards.
void QvSimpleInvoice::clearDocument() {
  // Blanking the account lookup box runs lookUpAccount() through textChanged; that stops at the
  // blank, so no customer is brought back.
  for (TextBox* b : {dateBox, checkBox, trackingBox, accountLookupBox, accountBox, amountPaidBox})
    b->setText(kBlank);
  customerPicker->setListIndex(-1);
  shownCustomer_.clear();
  for (TextBox* a : addressBoxes) a->setText(kBlank);
  showLines(InvoiceLines{});
}

void QvSimpleInvoice::showTodayInDateBox() {
  dateBox->setText(shownDate(qv::basic::Date::today()));
}

// Runs at each change of the lookup box, so typing 120 looks up 1, 12 and 120 in turn. A text that
// is no number, or a number no customer has, changes nothing on the screen.
void QvSimpleInvoice::lookUpAccount() {
  const QString typed = accountLookupBox->text();
  // The box can change before load() has opened the customers, hence the test of customers_.
  if (typed.isEmpty() || typed == kBlank || !customers_) return;
  const std::string digits = typed.trimmed().toStdString();
  if (!qv::basic::IsNumeric(digits)) return;
  const auto c = customers_->find(static_cast<long>(qv::basic::Val(digits)));
  if (!c) return;
  for (TextBox* a : addressBoxes) a->show();
  accountBox->setText(QString::number(c->account));
  // Kept beside the list's text, because entry() falls back on it when the list gives none.
  shownCustomer_ = c->name;
  customerPicker->setText(c->name);
  for (int i = 0; i < 3; ++i) addressBoxes[i]->setText(c->address[i]);
}

// The counterpart of lookUpAccount(), run when a name is clicked and when the list loses the
// focus. An empty or unknown name leaves the account and address as they are.
void QvSimpleInvoice::lookUpName() {
  const QString name = customerPicker->Text();
  if (name.isEmpty()) return;
  const auto c = customers_->findByName(name);
  if (!c) return;
  for (TextBox* a : addressBoxes) a->show();
  accountBox->setText(QString::number(c->account));
  for (int i = 0; i < 3; ++i) addressBoxes[i]->setText(c->address[i]);
  // This change runs lookUpAccount(), which finds the same account and fills the same boxes. It
  // ends there, because lookUpAccount() never writes to the lookup box.
  accountLookupBox->setText(QString::fromStdString(qv::basic::Str(c->account)));
}

// Reads the lines from the grid, works out their amounts, shows them again and only then adds up
// the totals, which need the finished amounts. With the grid disabled it returns at once, so
// callers must enable entry before calling it and disable it after.
void QvSimpleInvoice::recalculate() {
  if (!lineGrid->isEnabled()) return;
  InvoiceLines lines = gridLines();
  DocumentAmounts::computeLineAmounts(lines);
  showLines(lines);
  const DocumentTotals t = DocumentAmounts::computeDocumentTotals(lines, rateBox->text());
  totalBoxes[0]->setText(t.taxable);
  totalBoxes[1]->setText(t.nonTaxable);
  totalBoxes[2]->setText(t.tax);
  totalBoxes[3]->setText(t.total);
}

// Gathers the screen as text without judging it; store() has the amounts checked before anything
// is converted. The totals are passed in the order recalculate() writes them: taxable,
// non-taxable, tax, total.
DocumentEntry QvSimpleInvoice::entry() const {
  DocumentEntry e;
  e.type = chosenType();
  e.number = documentNumberBox->text();
  // The list's own text comes first; the remembered name is used only when that is empty.
  e.customer = customerPicker->Text().isEmpty() ? shownCustomer_ : customerPicker->Text();
  for (int i = 0; i < 3; ++i) e.address[i] = addressBoxes[i]->text();
  e.account = accountBox->text();
  // A date that cannot be read is taken as today's.
  e.date = readDateBox(dateBox->text()).value_or(qv::basic::Date::today());
  e.check = checkBox->text();
  e.tracking = trackingBox->text();
  e.message = messageBox->text();
  e.amountPaid = amountPaidBox->text();
  e.rate = rateBox->text();
  e.totals = {totalBoxes[0]->text(), totalBoxes[1]->text(), totalBoxes[2]->text(),
              totalBoxes[3]->text()};
  e.lines = gridLines();
  return e;
}

// Begins a new document: number, empty boxes, then the defaults. store() calls it again after each
// new document, so several can be entered in a row until Cancel.
void QvSimpleInvoice::add() {
  documentNumberBox->setText(QString::number(DocumentAmounts::nextDocumentNumber(*db_)));
  clearDocument();
  setMode(Mode::Adding);
  // Kept apart from mode_, because store() has already gone back to Browsing when it must know
  // whether the document was new.
  adding_ = true;
  // Must come before recalculate(), which does nothing while the grid is disabled.
  enableEntry(true, true);
  // The subtotals are the new document's own (none), not those of the one stored before.
  recalculate();
  checkBox->setText(kBlank);
  trackingBox->setText(kBlank);
  amountPaidBox->setText(QStringLiteral("0.00"));
  messageBox->setText(ownerMessage_);
  // A new document is taxed at the owner's rate, whatever document was called up before.
  rateBox->setText(ownerRate_);
  // Today, unless the business year does not hold it.
  const qv::basic::Date today = qv::basic::Date::today();
  dateBox->setText(
      shownDate(qv::shell::NewEntryDate::forCurrentCompany(*db_, "Details", today, today)));
  // The remembered editing position and the grid's current cell are set together, so that both
  // start at the first line's quantity.
  editLine_ = 1;
  editColumn_ = Quantity;
  lineGrid->setCell(1, Quantity);
  dateBox->setFocus();
}

// Saves the document on the screen and returns whether it was stored. A refused amount or a failed
// save returns before the mode or the boxes change, so the user can correct the entry and try
// again.
bool QvSimpleInvoice::store() {
  if (lineGrid->isEnabled()) recalculate();
  const DocumentEntry typed = entry();
  const QString refused = refusedAmount(typed);
  if (!refused.isEmpty()) {
    qv::forms::msgBox(refused + QChar(u'\r') + QStringLiteral("Nothing was saved."));
    return false;
  }
  const Document doc = documentFromEntry(typed);
  if (!qv::shell::savedOrTold([&] { documents_->save(doc, adding_); },
                              QStringLiteral("The document was not saved.")))
    return false;
  // Taken before the number box is blanked and before add() puts the next number there;
  // printDocument() needs the number just stored.
  storedNumber_ = documentNumberBox->text();
  // Runs the finder's last query again, so that its rows include what was just saved.
  showFinderRows(finderSql_, finderParams_);
  setMode(Mode::Browsing);
  clearDocument();
  documentNumberBox->setText(kBlank);
  hideLineEditors();
  // After a new document the next is begun straight away; after a change the entry boxes are
  // closed and the screen rests.
  if (adding_) {
    add();
  } else {
    enableEntry(false, false);
    showTodayInDateBox();
  }
  return true;
}

void QvSimpleInvoice::updateDocument() { store(); }

// Prints only what has been stored, as the report reads the document from the database and not
// from the screen.
void QvSimpleInvoice::printAndUpdate() {
  if (store()) printDocument();
}

// Marks the stored document, then lets the report template fetch it. The type can still be read
// from the buttons here, since store() clears the boxes but leaves the chosen type alone.
void QvSimpleInvoice::printDocument() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  // The template prints the marked document: without its mark nothing is printed.
  if (!qv::shell::savedOrTold(
          [&] {
            // Uses the remembered number: after a new document the number box already shows the
            // next one.
            documents_->markOnly(static_cast<long>(qv::basic::Val(storedNumber_.toStdString())));
          },
          QStringLiteral("The document was not printed."))) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    return;
  }
  const QString name = chosenType() == DocumentType::Payment ? QStringLiteral("SimplePayment.rpt")
                                                             : QStringLiteral("SimpleInvoice.rpt");
  reportControl->setReportFileName(qv::files::ProgramFolder::filePath(name));
  reportControl->setDataFiles(0, databasePath_);
  // A report that fails is told to the user and goes no further, so the mouse pointer is put back
  // in either case. The document itself stays stored.
  try {
    reportControl->PrintReport();
  } catch (const qv::report::ReportError& e) {
    tellFailure(e.number(), QString::fromStdString(e.description()));
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Gives nothing when the list is not open or has no current record, which includes an empty
// result; reading the field is only reached with a record to read.
std::optional<long> QvSimpleInvoice::selectedDocument() const {
  if (!documentListData->isOpen()) return std::nullopt;
  auto& rs = documentListData->Recordset();
  if (rs.EOF() || rs.BOF()) return std::nullopt;
  return static_cast<long>(rs.field("Document").toInt());
}

void QvSimpleInvoice::followSelectedDocument() {
  const auto n = selectedDocument();
  selectedDocumentBox->setText(n ? QString::number(*n) : kBlank);
}

// The query is remembered with its parameters, so that store() and remove() can show the same
// selection again after the data has changed.
void QvSimpleInvoice::showFinderRows(const QString& sql, const std::vector<qv::db::Value>& params) {
  finderSql_ = sql;
  finderParams_ = params;
  documentListData->setRecordSource(sql, params);
  documentListData->Refresh();
  // Called directly as well, so that an empty result blanks the selected number too.
  followSelectedDocument();
}

void QvSimpleInvoice::filterByCustomer() {
  if (!db_) return;
  // Both row 0 and no choice at all (-1) mean every document.
  const DocumentStore::FinderSource s =
      finderCustomerPicker->ListIndex() <= 0
          ? DocumentStore::allDocuments()
          : DocumentStore::documentsOfCustomer(finderCustomerPicker->Text());
  showFinderRows(s.sql, s.params);
}

// Replaces the whole query, as filterByCustomer() does: the filter used last counts, and the two
// are not combined.
void QvSimpleInvoice::filterByTracking() {
  if (!db_) return;
  const DocumentStore::FinderSource s = DocumentStore::documentsTracked(finderTrackingBox->text());
  showFinderRows(s.sql, s.params);
}

void QvSimpleInvoice::search() {
  entryArea_->hide();
  finderFrame->show();
  finderFrame->raise();
  setMode(Mode::Finding);
  // setMode() has just turned Edit and Delete on; with no document to work on they go off again.
  if (!selectedDocument()) {
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);
  }
}

// Brings the selected document into the entry boxes. A missing selection and a document that can
// no longer be loaded get the same message, and both leave the finder open.
void QvSimpleInvoice::edit() {
  const auto number = selectedDocument();
  const auto doc = number ? documents_->load(*number) : std::nullopt;
  if (!doc) {
    qv::forms::msgBox(noDocumentMessage());
    return;
  }
  finderFrame->hide();
  entryArea_->show();
  setMode(Mode::Editing);
  adding_ = false;
  enableEntry(true, false);
  // Clearing comes before all filling below; it would otherwise wipe the name, the address and the
  // lines again.
  clearDocument();
  chooseType(doc->type);
  shownCustomer_ = doc->customer;
  customerPicker->setText(doc->customer);
  for (int i = 0; i < 3; ++i) addressBoxes[i]->setText(doc->address[i]);
  accountBox->setText(QString::number(doc->account));
  dateBox->setText(shownDate(doc->date));
  checkBox->setText(doc->check);
  documentNumberBox->setText(QString::number(doc->number));
  trackingBox->setText(doc->tracking);
  messageBox->setText(doc->message);
  auto plain = [](auto figure) {
    return QString::fromStdString(qv::basic::CStr(figure.toDouble()));
  };
  totalBoxes[0]->setText(plain(doc->taxable));
  totalBoxes[1]->setText(plain(doc->nonTaxable));
  totalBoxes[2]->setText(plain(doc->tax));
  // A payment's total is the amount paid, which has a box of its own; for the other types it is
  // the document's total.
  if (doc->type == DocumentType::Payment)
    amountPaidBox->setText(plain(doc->total));
  else
    totalBoxes[3]->setText(plain(doc->total));
  rateBox->setText(plain(doc->taxRate));
  // This change runs lookUpAccount(). Where the account is on file, the name and address come from
  // the customer's record and replace the stored ones shown above.
  accountLookupBox->setText(doc->account > 0 ? QString::fromStdString(qv::basic::Str(doc->account))
                                             : QString::number(doc->account));
  InvoiceLines lines;
  for (const DocumentLine& l : doc->lines) {
    if (l.line < 1 || l.line > LineCount) continue;
    InvoiceLine& cell = lines[l.line - 1];
    cell.quantity = plain(l.quantity);
    cell.description = l.description;
    cell.units = l.units;
    cell.perUnit = plain(l.perUnit);
    cell.total = plain(l.total);
    cell.taxable = l.taxable;
  }
  showLines(lines);
  // Works the totals out again from the lines, at the rate stored with this document, which is why
  // the rate box is filled earlier.
  recalculate();
}

void QvSimpleInvoice::remove() {
  const auto number = selectedDocument();
  if (!number) {
    qv::forms::msgBox(QStringLiteral("You will have to select a document before you can Delete"));
    return;
  }
  if (!confirmed(deleteQuestion(*number), QStringLiteral("Deleting is Permanent"))) return;
  if (!qv::shell::savedOrTold([&] { documents_->remove(*number); },
                              QStringLiteral("The document was not deleted.")))
    return;
  // The same query is run again, and the screen stays in the finder so that further documents can
  // be handled. When the last row is gone, Edit and Delete go off.
  showFinderRows(finderSql_, finderParams_);
  if (!selectedDocument()) {
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);
  }
}

// Leaves an entry or the finder without saving and returns to Browsing. load() uses it as well to
// set the starting state.
void QvSimpleInvoice::cancel() {
  finderFrame->hide();
  entryArea_->show();
  setMode(Mode::Browsing);
  // Clearing and recalculating pass through states in which the date box holds no proper date; its
  // check waits until today's date has been put in.
  dateCheckSuspended_ = true;
  adding_ = false;
  clearDocument();
  documentNumberBox->setText(kBlank);
  hideLineEditors();
  // Has to run before enableEntry() disables the grid, or the totals of the dropped document would
  // stay on the screen.
  recalculate();
  showTodayInDateBox();
  dateCheckSuspended_ = false;
  enableEntry(false, false);
  lineGrid->show();
  // The line above shows the grid for every type; for a payment the type's own layout is applied
  // again, which hides it.
  if (chosenType() == DocumentType::Payment) typeSwitch();
}

void QvSimpleInvoice::exit() { returnToInvoiceMenu(*this); }

// Goes by the mode and not by what was typed, so a new document counts as in progress even while
// it is untouched.
bool QvSimpleInvoice::entryInProgress() const {
  return mode_ == Mode::Adding || mode_ == Mode::Editing;
}

// Connects the header's boxes to the lookups, the totals and the tracking list. The boxes
// recalculate on getting the focus, so that the totals are up to date when the user arrives from
// elsewhere.
void QvSimpleInvoice::wireHeader() {
  qv::forms::onArrayClick(typeOptions, this, [this](int) { typeSwitch(); });

  // The date: its own check is suspended while the screen resets or recalculates.
  attachDocumentDate(dateBox, [this] { return dateCheckSuspended_; });
  connect(dateBox, &TextBox::gotFocus, this, [this] {
    dateCheckSuspended_ = true;
    recalculate();
    dateCheckSuspended_ = false;
    dateBox->selectAll();
  });
  for (TextBox* b : {checkBox, amountPaidBox, messageBox}) {
    connect(b, &TextBox::gotFocus, this, [this] { recalculate(); });
  }
  for (TextBox* b : {checkBox, messageBox}) {
    connect(b, &TextBox::lostFocus, this,
            [b] { b->setText(qv::shell::CleanEntryText(b->text())); });
  }
  // The amount paid left with what the amount rule refuses says so, once: the box takes back
  // what it held.
  amountPaidBox->setRefusal(qv::forms::TextBox::Kind::Amount,
                            qv::shell::AmountBoxRule(QStringLiteral("Amount Paid")));
  // textChanged also reports text set by code, so clearing, choosing a name and editing a document
  // all pass through the lookup.
  connect(accountLookupBox, &TextBox::textChanged, this, [this] { lookUpAccount(); });
  connect(customerPicker, &ComboBox::Click, this, [this] { lookUpName(); });
  qv::forms::watchEvents(customerPicker, [this](QEvent* e) {
    // The list opens in a window of its own, over nothing of the screen: the customer's
    // address stays in sight while the name list has the focus.
    if (e->type() == QEvent::FocusIn) {
      // Entering the list only refreshes the totals; the name is looked up when it is left, which
      // also covers a name reached without a click. The false below lets the list handle the event
      // as usual.
      recalculate();
    } else if (e->type() == QEvent::FocusOut) {
      lookUpName();
    }
    return false;
  });
  connect(trackingBox, &TextBox::gotFocus, this, [this] {
    // Set while the focus is handed back after a choice from the list; without this test the list
    // just closed would open again.
    if (trackingPicked_) {
      trackingPicked_ = false;
      trackingBox->selectAll();
      return;
    }
    recalculate();
    openTrackingPicker();
  });
  // A code is a name: kept as every name is, so that one typed with its accent apart is the
  // code set up.
  connect(trackingBox, &TextBox::lostFocus, this, [this] {
    trackingBox->setText(TrackingCodes::cleanedCode(trackingBox->text()));
    trackingPicker->hide();
  });
  // What is typed marks the first code it begins; the box keeps the text as typed.
  connect(trackingBox, &TextBox::textEdited, this, [this](const QString& typed) {
    if (!trackingPicker->isHidden())
      qv::forms::PickListKeys::markFirstMatch(trackingPicker, TrackingCodes::cleanedCode(typed));
  });
  // A click on a row takes its code and returns to the box with the text selected.
  connect(trackingPicker, &ListBox::Click, this, [this] {
    if (!takeTrackingCode(trackingPicker->ListIndex())) return;
    trackingPicked_ = true;
    trackingBox->setFocus();
    // Cleared here too, because setFocus() sends no gotFocus when the box has kept the focus all
    // along; a flag left standing would keep the list shut at the next visit.
    trackingPicked_ = false;
    trackingBox->selectAll();
  });

  // Keys the tab order does not give.
  for (QWidget* w : std::initializer_list<QWidget*>{dateBox, trackingBox, messageBox}) {
    qv::forms::watchEvents(w, [this, w](QEvent* e) {
      if (e->type() != QEvent::KeyPress) return false;
      return headerKey(w, static_cast<QKeyEvent*>(e)->key());
    });
  }
  // The open tracking list is worked by the keys as every pick list, before the box's own keys:
  // Up and Down move its mark, Enter or Tab take the marked code and go on as Enter goes on from
  // the box (with nothing marked, the box as typed), Shift+Tab back; Escape closes it with the
  // box as it was, and Alt+Down or F4 open it again.
  qv::forms::PickListKeys::attachTypeAhead(
      trackingBox, trackingPicker,
      {.choose = [this] { return takeTrackingCode(trackingPicker->ListIndex()); },
       .close = [this] { trackingPicker->hide(); },
       .moveOn = [this](bool back) { leaveTrackingBox(back); },
       .open = [this] { openTrackingPicker(); }});
  setTabOrder(dateBox, checkBox);
  setTabOrder(checkBox, amountPaidBox);
  setTabOrder(amountPaidBox, accountLookupBox);
  setTabOrder(accountLookupBox, customerPicker);
  setTabOrder(customerPicker, trackingBox);
  setTabOrder(trackingBox, messageBox);
}

// Says whether a key has been dealt with; false passes it on to the box. Up in the date box is
// swallowed, as no box comes before it.
bool QvSimpleInvoice::headerKey(QObject* box, int key) {
  if (box == dateBox) return key == Qt::Key_Up;
  if (box == trackingBox && isEnterOrDown(key) && chosenType() == DocumentType::Payment) {
    // For a payment the message box and the lines are hidden, so Enter or Down goes round to the
    // date.
    trackingBox->setText(TrackingCodes::cleanedCode(trackingBox->text()));
    dateBox->setFocus();
    return true;
  }
  if (box == messageBox && isEnterOrDown(key)) {
    // The grid is scrolled to its start first, so that the cell opened next is in view. The
    // message box is shown only for types that have lines, so the grid is there to receive the
    // focus.
    lineGrid->setTopRow(1);
    openCell(1, Quantity);
    return true;
  }
  return false;
}

}  // namespace qv::invoicing
