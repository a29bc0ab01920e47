/*
 * Runs the entry of inventory items against one ItemFile, which load() opens and which stays null
 * until then. fillItemList() puts each item into two sorted lists, a visible one with the full
 * line and a hidden one with the bare description, and pick() reads the row clicked in the first
 * as a row of the second. The boxes hold the item being worked on: update() cleans, checks,
 * confirms and saves their text, remove() deletes by the description in them. work_ remembers the
 * entry as last shown, so every place that shows or clears an item in full ends with markShown().
 */
#include "invoicing/screens/QvSimpleInventory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "invoicing/InvoiceDatabase.h"
#include "invoicing/OwnerSettings.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::invoicing {

using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {
// An emptied entry is held as one space, not as an empty string; remove() takes either one as
// nothing entered.
const QString kBlank = QStringLiteral(" ");
}

QString QvSimpleInventory::caption(const QString& company) {
  return QStringLiteral("Inventory and Services Setup for ") + company;
}

// Controls are built first and connected afterwards, because the connections use their pointers.
// The find box can signal a change while items_ is still null, which is why fillItemList() tests
// for it.
QvSimpleInventory::QvSimpleInventory() {
  setObjectName(QStringLiteral("QvSimpleInventory"));
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  auto label = [this](const char* name, const char* text) {
    return makeControl<QLabel>(this, QString::fromLatin1(name), QString::fromLatin1(text));
  };
  descriptionBox = makeControl<TextBox>(this, QStringLiteral("Text1"));
  unitsBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  priceBox = makeControl<TextBox>(this, QStringLiteral("Text9"));
  taxableToggle = makeControl<QCheckBox>(this, QStringLiteral("Label2"), QStringLiteral("No"));
  findBox = makeControl<TextBox>(this, QStringLiteral("Text4"));
  itemList = makeControl<ListBox>(this, QStringLiteral("List1"));
  descriptionList = makeControl<ListBox>(this, QStringLiteral("List2"));
  // Both lists must sort in the same order, since pick() uses a row number of the visible list in
  // the hidden one. A change to the sorting or to the text of one list has to keep the rows
  // paired.
  itemList->setSorted(true);
  descriptionList->setSorted(true);
  descriptionList->hide();
  grid->addWidget(label("Label1(0)", "Description"), 0, 0);
  grid->addWidget(descriptionBox, 0, 1);
  grid->addWidget(label("Label1(1)", "Units (Like Acre or Gal)"), 1, 0);
  grid->addWidget(unitsBox, 1, 1);
  grid->addWidget(label("Label1(2)", "Cost Per Unit"), 2, 0);
  grid->addWidget(priceBox, 2, 1);
  grid->addWidget(label("Label1(3)", "Taxable"), 3, 0);
  // As wide as its mark and text, so that a click anywhere on it flips it.
  grid->addWidget(taxableToggle, 3, 1, Qt::AlignLeft);
  grid->addWidget(label("Label1(4)", "Find Descriptions Like --->"), 4, 0);
  grid->addWidget(findBox, 4, 1);
  grid->addWidget(itemList, 5, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Update"));
  clearButton =
      makeControl<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("&Clear"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("&Delete"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("E&xit"));
  for (QPushButton* b : {updateButton, clearButton, deleteButton, exitButton})
    buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 6, 1);

  // The limits of 30 and 12 characters are applied when a box is left, and once more in update()
  // just before the item is built.
  connect(descriptionBox, &TextBox::lostFocus, this,
          [this] { descriptionBox->setText(OwnerSettings::cutText(descriptionBox->text(), 30)); });
  connect(unitsBox, &TextBox::lostFocus, this,
          [this] { unitsBox->setText(OwnerSettings::cutText(unitsBox->text(), 12)); });
  // A price that is no amount is told once, as Update names it, and the box takes back what it
  // held; an amount is shown "0.00".
  priceBox->setRefusal(TextBox::Kind::Amount,
                       qv::shell::AmountBoxRule(QStringLiteral("Cost Per Unit")));
  // An amount that can be read is rewritten with two decimals, 12.5 as 12.50; a text that cannot
  // be read is not touched here.
  connect(priceBox, &TextBox::lostFocus, this, [this] {
    const qv::shell::AmountReading price = qv::shell::ReadTypedAmount(priceBox->text());
    if (price) priceBox->setText(QString::fromStdString(qv::basic::Format(*price.figure, "0.00")));
  });
  // Every change of the text refills the lists, including one made by code: load() and clear()
  // rely on this and do not call fillItemList() themselves.
  connect(findBox, &TextBox::textChanged, this, [this] { fillItemList(); });
  connect(findBox, &TextBox::lostFocus, this, [this] {
    if (findBox->text().isEmpty()) findBox->setText(kBlank);
  });
  // The find box is left out of the snapshot, so typing a search does not count as unsaved work on
  // an item.
  work_ = qv::forms::UnsavedWork([this] {
    return qv::forms::UnsavedWork::textsOf({descriptionBox, unitsBox, priceBox, taxableToggle});
  });
  connect(itemList, &ListBox::Click, this, [this] { pick(itemList->ListIndex()); });
  // The user's flip (a click or space); a taxability shown by code flips nothing.
  connect(taxableToggle, &QCheckBox::clicked, this, [this] { toggleTaxable(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { update(); });
  connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });
}

QvSimpleInventory::~QvSimpleInventory() = default;

// Without a company folder nothing is opened and items_ stays null.
void QvSimpleInventory::load() {
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  if (!folder) return;
  items_ = std::make_unique<ItemFile>(InvoiceDatabase::open(*folder));
  for (TextBox* b : {descriptionBox, unitsBox, priceBox}) b->setText(kBlank);
  // Emptied first so that the blank that follows is a change even when the box already holds one;
  // that change is what fills the lists.
  findBox->setText(QString());
  findBox->setText(kBlank);
  // Taken after the boxes are blanked, so that the blank entry is what later typing is compared
  // with.
  work_.markShown();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void QvSimpleInventory::fillItemList() {
  if (!items_) return;
  // Keeps the refill from sending Click, which would run pick() in the middle of rebuilding the
  // rows.
  const QSignalBlocker b1(itemList);
  itemList->Clear();
  descriptionList->Clear();
  for (const Item& item : items_->list(findBox->text())) {
    itemList->AddItem(ItemFile::listLine(item));
    descriptionList->AddItem(item.description);
  }
}

// The range test also takes care of -1, the index clearEntry() sets when no item is chosen.
// Unsaved typing is asked about before the boxes are overwritten, and an item no longer found
// leaves them as they are.
void QvSimpleInventory::pick(int index) {
  if (index < 0 || index >= descriptionList->ListCount()) return;
  if (!work_.mayReplace()) {
    // The typed item stays, and so does the list's mark on it.
    int shown = -1;
    // Looks for the row by the description in the box; when that text matches no row, shown stays
    // -1 and no row is marked.
    for (int i = 0; i < descriptionList->ListCount(); ++i)
      if (descriptionList->List(i) == descriptionBox->text()) shown = i;
    itemList->markIndex(shown);
    return;
  }
  const auto item = items_->find(descriptionList->List(index));
  if (!item) return;
  descriptionBox->setText(item->description);
  unitsBox->setText(item->units);
  priceBox->setText(QString::fromStdString(qv::basic::Format(item->perUnit, "0.00")));
  showTaxable(item->taxable);
  work_.markShown();
}

void QvSimpleInventory::showTaxable(const QString& taxable) {
  taxableToggle->setText(taxable);
  taxableToggle->setChecked(taxable != QLatin1String("No"));
}

// Decides by the text and not by the tick, because Qt has already flipped the tick when clicked
// arrives. From "No" unticked, a click ticks the box, the text still reads "No", and
// showTaxable("Yes") brings both into line.
void QvSimpleInventory::toggleTaxable() {
  showTaxable(taxableToggle->text() == QLatin1String("No") ? QStringLiteral("Yes")
                                                           : QStringLiteral("No"));
}

// Nothing is written until the description and the price have passed and the user has agreed; each
// early return keeps what was typed. The cleaned description goes back into the box first, so the
// user sees the name that is asked about.
void QvSimpleInventory::update() {
  const QString d = ItemFile::cleanedDescription(descriptionBox->text());
  if (d != descriptionBox->text()) descriptionBox->setText(d);
  // The description is the item's name and key: without one there is nothing to store.
  if (d.trimmed().isEmpty()) {
    qv::forms::msgBox(QStringLiteral(
        "An item must have a description.  Type it, then click Update.  Nothing was saved."));
    descriptionBox->setFocus();
    return;
  }
  const qv::shell::AmountReading price =
      qv::shell::ReadTypedAmount(priceBox->text(), QStringLiteral("Cost Per Unit"));
  if (!price) {
    qv::forms::msgBox(price.refusal + QChar(u'\r') + QStringLiteral("Nothing was saved."));
    priceBox->setFocus();
    return;
  }
  // Only chooses the wording, Update or Add: the same save() call serves both.
  const bool exists = items_->find(d).has_value();
  const bool yes =
      exists
          ? confirmed(QStringLiteral("Do you want to Update ") + d + QStringLiteral("?"),
                      QStringLiteral("This will update inventory item ") + d + QStringLiteral("?"))
          : confirmed(QStringLiteral("Do you want to Add ") + d + QStringLiteral("?"),
                      QStringLiteral("This will add inventory item ") + d + QStringLiteral("?"));
  if (!yes) return;
  descriptionBox->setText(OwnerSettings::cutText(descriptionBox->text(), 30));
  unitsBox->setText(OwnerSettings::cutText(unitsBox->text(), 12));
  priceBox->setText(QString::fromStdString(qv::basic::Format(*price.figure, "0.00")));
  const Item item{descriptionBox->text(), unitsBox->text(), *price.figure, taxableToggle->text()};
  // A failed save returns before the entry is cleared, so that the user can try again with the
  // same text.
  if (!qv::shell::savedOrTold([&] { items_->save(item); },
                              QStringLiteral("The item was not saved.")))
    return;
  // After a save the price starts at 0.00 for the next item, while clear() and remove() leave it
  // blank.
  clearEntry(QStringLiteral("0.00"));
  fillItemList();
  descriptionBox->setFocus();
}

void QvSimpleInventory::remove() {
  const QString d = descriptionBox->text();
  if (d.isEmpty() || d == kBlank) return;
  if (!confirmed(QStringLiteral("Do you want to Delete ") + d + QStringLiteral("?"),
                 QStringLiteral("This will delete inventory item ") + d + QStringLiteral("?")))
    return;
  // The entry is cleared and the lists are refilled only when the deletion went through.
  if (!qv::shell::savedOrTold([&] { items_->remove(d); },
                              QStringLiteral("The item was not deleted.")))
    return;
  clearEntry(kBlank);
  fillItemList();
}

// Puts the entry back to an untouched state, with the price text chosen by the caller. Marking it
// as shown comes last, so that the cleared boxes do not count as typed work.
void QvSimpleInventory::clearEntry(const QString& price) {
  descriptionBox->setText(kBlank);
  unitsBox->setText(kBlank);
  priceBox->setText(price);
  showTaxable(QStringLiteral("No"));
  // No item is chosen in the list: choosing the one shown before brings it back.
  itemList->setListIndex(-1);
  work_.markShown();
}

void QvSimpleInventory::clear() {
  // Emptying the search refills the lists through textChanged, so no separate fillItemList() is
  // needed.
  findBox->setText(QString());
  clearEntry(kBlank);
}

void QvSimpleInventory::exit() { returnToInvoiceMenu(*this); }

}  // namespace qv::invoicing
