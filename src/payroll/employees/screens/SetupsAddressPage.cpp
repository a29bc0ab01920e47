/*
 * Builds the W-2 name and address page and keeps its boxes consistent as the user moves through
 * them. A change in a name box recomposes the full name. Leaving an address box tidies its text
 * and, unless the content is refused, runs EmployeeMailingLines, which reads the address into an
 * EmployeeEntry, applies the rules and writes the result back with the four mailing lines. The
 * country decides whether the US or the foreign boxes are enabled, and the US is recognised as the
 * first row of the country list. An empty text box is held as one blank.
 */
#include "payroll/employees/screens/Setups.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "payroll/employees/EmployeeEntry.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/employees/screens/SetupsShared.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using namespace setups;

namespace {

QString blankIfEmpty(const QString& text) { return text.isEmpty() ? kBlank : text; }

// Keys typed into a box of the W-2 page come out in capitals; pasted text is left alone.
void upperCaseTyping(TextBox* box) {
  // Returning true after the insert swallows the key press, which would otherwise be typed a
  // second time in its original case.
  qv::forms::watchEvents(box, [box](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Left to the box itself: keys without text such as the arrows, control characters such as
    // Backspace, shortcuts with Ctrl or Alt, and text that capitals do not change. An "a" is
    // therefore replaced by "A", while a "7" passes through untouched.
    if (text.isEmpty() || !text.at(0).isPrint() || text == text.toUpper() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    box->insert(text.toUpper());
    return true;
  });
}

}  // namespace

// The master number box must already exist, because this method moves it onto the page. The name
// and mailing handlers are connected after the boxes have received their first blank, so building
// the page does not set them off.
void Setups::buildNameAddressPage() {
  auto* page = makeControl<QGroupBox>(this, QStringLiteral("Frame3"));
  nameAddressPage = page;
  auto* grid = new QGridLayout(page);
  // Each box holds one blank while it is empty. An address box's blank gives way to what is
  // typed when the box takes the focus and comes back when it is left empty, and the box takes
  // no more characters than the employee's record stores of it. (The name boxes are composed
  // into the name as they change and keep their blank selected instead.)
  auto box = [&](const char* name, int maxLength = 0) {
    auto* b = makeControl<TextBox>(page, QString::fromLatin1(name));
    b->setText(kBlank);
    // A length of 0 marks a name box: it gets no limit and none of the blank-swapping handlers
    // below.
    if (maxLength == 0) return b;
    b->setMaxLength(maxLength);
    connect(b, &TextBox::gotFocus, b, [b] {
      if (b->text() == kBlank) b->setText(QString());
    });
    connect(b, &TextBox::lostFocus, b, [b] {
      if (b->text().isEmpty()) b->setText(kBlank);
    });
    return b;
  };
  firstNameBox = box("tEmpFirst");
  middleNameBox = box("tEmpMiddle");
  lastNameBox = box("tEmpLast");
  locationBox = box("tEmpLocation", 22);
  deliveryBox = box("tEmpDelivery", 22);
  cityBox = box("tEmpCity", 22);
  countryBox = makeControl<ComboBox>(page, QStringLiteral("ComboForeignCountry"));
  stateBox = makeControl<ComboBox>(page, QStringLiteral("ComboEmpState"));
  zipBox = box("tEmpZIP", 5);
  zipExtensionBox = box("tEmpZIPExtension", 4);
  foreignStateBox = box("tForeignState", 23);
  foreignPostalBox = box("tForeignPostalCode", 15);
  numberBoxes[0]->setParent(page);
  int row = 0;
  auto add = [&](const char* caption, QWidget* w) {
    grid->addWidget(label(page, caption), row, 0);
    // The row advances here, after the caption has used it, so caption and box share a row.
    grid->addWidget(w, row++, 1);
  };
  add("Employee Number", numberBoxes[0]);
  add("First Name", firstNameBox);
  add("Middle Name or Initial", middleNameBox);
  add("Last Name", lastNameBox);
  add("Location Address", locationBox);
  add("Delivery Address", deliveryBox);
  add("City", cityBox);
  add("Country", countryBox);
  add("US State", stateBox);
  add("US ZIP Code", zipBox);
  add("US ZIP Code Extension", zipExtensionBox);
  add("Foreign State", foreignStateBox);
  add("Foreign Postal Code", foreignPostalBox);

  const char* const w2Captions[] = {"Statutory", "Deceased", "Pension Plan", "Legal Rep",
                                    "Deferred Compenasation"};
  auto* w2Column = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    w2Boxes[i] = makeControl<QCheckBox>(page, arrayName(QStringLiteral("CheckW2Option"), i),
                                        QString::fromLatin1(w2Captions[i]));
    w2Boxes[i]->setProperty("index", i);
    w2Column->addWidget(w2Boxes[i]);
  }
  // Statutory follows the filing status; the user does not tick it.
  w2Boxes[0]->setEnabled(false);
  auto* activeFrame = makeControl<QGroupBox>(page, QStringLiteral("Frame5"));
  activeOption =
      makeControl<QRadioButton>(activeFrame, QStringLiteral("Option10"),
                                QStringLiteral("Active Employee (Available in Transactions)"));
  inactiveOption =
      makeControl<QRadioButton>(activeFrame, QStringLiteral("Option11"),
                                QStringLiteral("In-Active Employee (Hide in Transactions)"));
  auto* activeLayout = new QVBoxLayout(activeFrame);
  activeLayout->addWidget(activeOption);
  activeLayout->addWidget(inactiveOption);
  activeOption->setChecked(true);
  w2Column->addWidget(activeFrame);
  auto* help1 = makeControl<QLabel>(page, QStringLiteral("Label42"));
  help1->setText(QStringLiteral(
      "This screen is used to enter information in the form needed to meet magnetic filing "
      "requirements.  The address is the mailing address for the W-2.  It is either a US or a "
      "Foreign Address.  Select Deceased only if the employee has died in the year for which the "
      "W-2 is issued.  If the employee has died in the previous year, and is receiving wages in "
      "the current year, report those wages on a 1099 - Miscellaneous.  Select other check boxes "
      "to list correct information on the W-2."));
  auto* help2 = makeControl<QLabel>(page, QStringLiteral("Label43"));
  help2->setText(QStringLiteral(
      "Location and Delivery Addresses are in compliance with Postal Bulletin 28.  An easy way to "
      "remember how the address is used is that the scanner reads addresses from the bottom.  "
      "Mail is delivered to the Delivery address.  The Location Address could be something like "
      "a room number."));
  for (QLabel* l : {help1, help2}) {
    l->setWordWrap(true);
    w2Column->addWidget(l);
  }
  w2Column->addStretch(1);
  // By now row is 13, the number of captioned boxes, so the W-2 column stands beside the full
  // height of the address.
  grid->addLayout(w2Column, 0, 2, row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  // The two ZIP boxes are left out, since zipLeft checks their content when they are left.
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox, locationBox, deliveryBox, cityBox,
                     foreignStateBox, foreignPostalBox})
    upperCaseTyping(b);
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox}) {
    connect(b, &TextBox::textChanged, this, [this] { composeName(); });
    connect(b, &TextBox::lostFocus, this, [b] {
      if (b->text().isEmpty()) b->setText(kBlank);
    });
  }
  for (TextBox* b : {locationBox, deliveryBox, cityBox, foreignStateBox, foreignPostalBox})
    connect(b, &TextBox::lostFocus, this, [this, b] {
      // Capitals are applied again here because pasted text does not pass through the key handler.
      b->setText(blankIfEmpty(b->text()).toUpper());
      EmployeeMailingLines();
    });
  for (TextBox* b : {zipBox, zipExtensionBox})
    connect(b, &TextBox::lostFocus, this, [this, b] { zipLeft(b); });

  // The lists keep the order in which they are filled. Sorting the countries could move the US off
  // the first row, which usCountry and countryChosen rely on.
  countryBox->setSorted(false);
  stateBox->setSorted(false);
  connect(countryBox, &ComboBox::Click, this, [this] { countryChosen(); });
  // A country the user picks from the list is taken as leaving the box takes it: its state
  // box (or foreign state) enabled and given the focus.
  connect(countryBox, &QComboBox::activated, this, [this] { countryLeft(); });
  // Shift+Tab or Up out of the country box goes back where the user sent it; only a move on
  // leads into the first box of the address kind.
  qv::forms::watchEvents(countryBox, [this](QEvent* event) {
    // The reason is noted while the focus is going, before the lostFocus handler below reads it.
    // The event itself is passed on to the box.
    if (event->type() == QEvent::FocusOut)
      countryLeftBackward_ = static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason;
    return false;
  });
  // The flag is reset once it has been used. If it stayed set, a country picked from the list
  // later would not move the focus on.
  connect(countryBox, &ComboBox::lostFocus, this, [this] {
    countryLeft();
    countryLeftBackward_ = false;
  });
  // Entering a state box that is empty or holds one blank chooses the first row of a filled list.
  // The text is then selected so that typing replaces it.
  connect(stateBox, &ComboBox::gotFocus, this, [this] {
    if (stateBox->Text().isEmpty()) stateBox->setText(kBlank);
    if (stateBox->Text() == kBlank && stateBox->ListCount() > 0) stateBox->setListIndex(0);
    if (stateBox->lineEdit()) stateBox->lineEdit()->selectAll();
  });
  connect(stateBox, &ComboBox::lostFocus, this, [this] { stateLeft(); });
}

// ---- names and addresses --------------------------------------------------------------------

void Setups::composeName() {
  // Each blank set here fires textChanged and so calls this method again from within. That ends at
  // once for the box concerned, since a blank is not empty.
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox})
    if (b->text().isEmpty()) b->setText(kBlank);
  nameBoxes[0]->setText(EmployeeEntryRules::composedName(
      firstNameBox->text(), middleNameBox->text(), lastNameBox->text()));
}

void Setups::copyNames() {
  // The copies show the composed name alone: the hidden last name would repeat it.
  for (int i : {1, 2, 3}) nameBoxes[i]->setText(nameBoxes[0]->text());
}

// The answer depends on the chosen row and not on the text, so a box with no row chosen counts as
// foreign.
bool Setups::usCountry() const { return countryBox->ListIndex() == 0; }

// Enables one kind of address and disables the other. With stateToo false the state box keeps
// whatever setting it has, which countryChosen uses to hold it back.
void Setups::setAddressMode(bool us, bool stateToo) {
  if (stateToo) stateBox->setEnabled(us);
  zipBox->setEnabled(us);
  zipExtensionBox->setEnabled(us);
  foreignStateBox->setEnabled(!us);
  foreignPostalBox->setEnabled(!us);
}

// First reaction to a choice in the country list. It switches the ZIP and foreign boxes but keeps
// the state box disabled until countryLeft has checked the country. A blank choice changes
// nothing.
void Setups::countryChosen() {
  if (isBlank(countryBox->Text())) return;
  stateBox->setEnabled(false);
  setAddressMode(countryBox->ListIndex() == 0, false);
}

// Checks the country and settles the address kind. The first two characters are looked up in the
// tax database, a single character being padded first, so "C" is looked up as "C" and a blank. A
// blank box takes the first row. An unknown code returns false and leaves the address kind, the
// other boxes and the mailing lines as they were.
bool Setups::countryLeft() {
  QString text = countryBox->Text();
  if (isBlank(text)) text = kTwoBlanks;
  if (text.size() == 1) text += kBlank;
  if (text != kTwoBlanks) {
    const auto e = SetupsRules::countryEntry(taxDb_, text.left(2));
    if (!e) {
      qv::forms::msgBox(QStringLiteral("This is not a valid Country abreviation.  Try Again"));
      // The focus is still moving while a lostFocus handler runs, so setting it directly could be
      // undone by that move. A zero timer waits until the event loop is back. The other timers in
      // these handlers do the same.
      QTimer::singleShot(0, countryBox, [this] { countryBox->setFocus(); });
      return false;
    }
    countryBox->setText(*e);
  } else {
    countryBox->setListIndex(0);
  }
  if (countryBox->Text().startsWith(QLatin1String("US"))) {
    // The branch was chosen by the text, while usCountry goes by the row, so the first row is
    // selected here to make both agree.
    if (countryBox->ListIndex() != 0) countryBox->setListIndex(0);
    // The boxes of the other kind are emptied before the mailing lines are rebuilt, so that no
    // part of an earlier foreign address is read into a US one. The other branch does the same the
    // other way round.
    foreignStateBox->setText(kBlank);
    foreignPostalBox->setText(kBlank);
    setAddressMode(true, true);
    if (!countryLeftBackward_) QTimer::singleShot(0, stateBox, [this] { stateBox->setFocus(); });
  } else {
    stateBox->setText(kTwoBlanks);
    zipBox->setText(kBlank);
    zipExtensionBox->setText(kBlank);
    setAddressMode(false, true);
    if (!countryLeftBackward_)
      QTimer::singleShot(0, foreignStateBox, [this] { foreignStateBox->setFocus(); });
  }
  EmployeeMailingLines();
  return true;
}

// Works like countryLeft, but a blank is accepted without a lookup and stored as two blanks, as a
// foreign address needs. On an unknown state the typed text stays, the focus comes back and the
// mailing lines are not rebuilt.
bool Setups::stateLeft() {
  QString text = stateBox->Text();
  if (isBlank(text)) text = kTwoBlanks;
  if (text.size() == 1) text += kBlank;
  if (text != kTwoBlanks) {
    const auto e = SetupsRules::stateEntry(taxDb_, text.left(2));
    if (!e) {
      qv::forms::msgBox(QStringLiteral("This is not a valid state abreviation.  Try Again"));
      QTimer::singleShot(0, stateBox, [this] { stateBox->setFocus(); });
      return false;
    }
    text = *e;
  }
  stateBox->setText(text);
  EmployeeMailingLines();
  return true;
}

// Serves both the ZIP and its extension. An empty box becomes a blank before the rule sees it. A
// refused text stays in the box, selected for retyping, and the mailing lines keep their last
// state.
void Setups::zipLeft(TextBox* box) {
  if (box->text().isEmpty()) box->setText(kBlank);
  if (EmployeeEntryRules::zipTaken(box->text())) {
    EmployeeMailingLines();
    return;
  }
  qv::forms::msgBox(QStringLiteral("US Zip Codes and Extensions must be numerical"));
  QTimer::singleShot(0, box, [box] {
    box->setFocus();
    box->selectAll();
  });
}

// Makes a round trip through a temporary entry that holds just the address. The address boxes are
// written back as well as the four lines, so whatever the rules change in the address also shows
// on the screen.
void Setups::EmployeeMailingLines() {
  EmployeeEntry entry;
  readAddress(entry);
  EmployeeEntryRules::EmployeeMailingLines(entry);
  showAddress(entry);
  for (int i = 0; i < 4; ++i) mailingLineBoxes[i]->setText(entry.mailingLines[i]);
}

// Takes the texts as they stand, blanks included. A field added here needs its counterpart in
// showAddress, or the round trip in EmployeeMailingLines would lose what the rules did to it.
void Setups::readAddress(EmployeeEntry& e) const {
  e.location = locationBox->text();
  e.delivery = deliveryBox->text();
  e.city = cityBox->text();
  e.state = stateBox->Text();
  e.zip = zipBox->text();
  e.zipExtension = zipExtensionBox->text();
  e.foreignState = foreignStateBox->text();
  e.foreignPostalCode = foreignPostalBox->text();
  e.country = countryBox->Text();
}

void Setups::showAddress(const EmployeeEntry& e) {
  locationBox->setText(e.location);
  deliveryBox->setText(e.delivery);
  cityBox->setText(e.city);
  // The two combo boxes are assigned only when their text differs, so an unchanged state or
  // country does not run its change handling again.
  if (stateBox->Text() != e.state) stateBox->setText(e.state);
  zipBox->setText(e.zip);
  zipExtensionBox->setText(e.zipExtension);
  foreignStateBox->setText(e.foreignState);
  foreignPostalBox->setText(e.foreignPostalCode);
  if (countryBox->Text() != e.country) countryBox->setText(e.country);
}

}  // namespace qv::payroll
