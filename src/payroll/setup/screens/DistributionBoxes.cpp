/*
 * Runs the entity, account, enterprise and group boxes that together name a payroll code's ledger
 * account. setBooks must come before fillEntities, since the lists are read from that path. From
 * there each choice feeds the next: the entity fills the account and enterprise lists, and the
 * account fills the group list. What counts as the key is the text in the boxes, not the chosen
 * rows, so a stored key can be shown without its lists. The checks before a store treat one blank
 * as the mark of a box left unfilled.
 */
#include "payroll/setup/screens/DistributionBoxes.h"

#include <QLineEdit>

#include "ledger/GroupFile.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using D = PayrollDistribution;

namespace {

const QString kBlank = QStringLiteral(" ");
// A cleared box holds one blank and a box reset through its blank row can be empty, so both count
// as not given.
bool blank(const QString& s) { return s.isEmpty() || s == kBlank; }

void fill(ComboBox* box, const QStringList& rows) {
  box->Clear();
  for (const QString& row : rows) box->AddItem(row);
}

}  // namespace

// The boxes and this object are all children of parent, which therefore deletes them.
DistributionBoxes::DistributionBoxes(QWidget* parent, Style style, const char* entityName,
                                     const char* accountName, const char* enterpriseName,
                                     const char* groupName)
    : QObject(parent), style_(style) {
  auto make = [parent](const char* name) {
    auto* box = makeControl<ComboBox>(parent, QString::fromLatin1(name));
    box->setMovesOnArrows(true);
    return box;
  };
  entityBox = make(entityName);
  accountBox = make(accountName);
  enterpriseBox = make(enterpriseName);
  groupBox = make(groupName);
  // Accounts are left unsorted in both styles, because their list contains heading rows that only
  // make sense above the accounts they head.
  const bool sorted = style == Style::Deductions;
  entityBox->setSorted(sorted);
  enterpriseBox->setSorted(sorted);
  groupBox->setSorted(sorted);
  connect(entityBox, &ComboBox::Click, this, [this] { entityChosen(); });
  connect(accountBox, &ComboBox::Click, this, [this] { accountChosen(); });
  connect(enterpriseBox, &ComboBox::Click, this, [this] {
    if (enterpriseBox->Text() != D::blankRow()) return;
    enterpriseBox->setListIndex(-1);
    enterpriseBox->setText(QString());
  });
  connect(groupBox, &ComboBox::Click, this, [this] { groupChosen(); });
}

void DistributionBoxes::setBooks(const QString& booksDbPath) { books_ = booksDbPath; }

void DistributionBoxes::fillEntities() {
  entityBox->Clear();
  if (style_ == Style::Deductions) entityBox->AddItem(D::blankRow());
  // For deductions the entity "Cash" is left out; the labor-code style lists it.
  for (const QString& entity : D::entities(books_))
    if (style_ == Style::LaborCodes || entity != QLatin1String("Cash")) entityBox->AddItem(entity);
}

PayrollDistribution::Key DistributionBoxes::key() const {
  return {entityBox->Text(), accountBox->Text(), enterpriseBox->Text(), groupBox->Text()};
}

void DistributionBoxes::showKey(const PayrollDistribution::Key& key) {
  entityBox->setText(key.entity);
  accountBox->setText(key.account);
  enterpriseBox->setText(key.enterprise);
  groupBox->setText(key.group);
}

void DistributionBoxes::clear() {
  for (ComboBox* box : {entityBox, accountBox, enterpriseBox, groupBox}) {
    box->setListIndex(-1);
    box->setText(kBlank);
  }
}

// Choosing the blank row empties all four boxes and emits startedOver, then carries on: the
// dependent lists are cleared, the empty entity becomes one blank, and the blank test ends the
// method before any list is read.
void DistributionBoxes::entityChosen() {
  if (entityBox->Text() == D::blankRow()) {
    for (ComboBox* box : {entityBox, accountBox, enterpriseBox, groupBox}) {
      box->setListIndex(-1);
      box->setText(QString());
    }
    emit startedOver();
  }
  // These rows belong to the entity chosen before. The group list stays empty until an account is
  // chosen.
  for (ComboBox* box : {accountBox, enterpriseBox, groupBox}) box->Clear();
  if (entityBox->Text().isEmpty()) entityBox->setText(kBlank);
  const QString entity = entityBox->Text();
  if (entity == kBlank) return;
  fill(accountBox, D::accountList(books_, entity));
  fill(enterpriseBox, D::enterpriseList(books_, entity));
}

void DistributionBoxes::accountChosen() {
  // A heading is not an account, so choosing one leaves the group list untouched.
  if (D::isHeading(accountBox->Text())) return;
  if (accountBox->Text() == D::blankRow()) {
    entityBox->setListIndex(0);
    entityBox->setFocus();
    accountBox->setListIndex(-1);
    accountBox->setText(QString());
  }
  groupBox->Clear();
  if (style_ == Style::LaborCodes) {
    groupBox->AddItem(D::blankRow());
    groupBox->AddItem(D::addNewGroup());
  } else {
    groupBox->AddItem(D::addNewGroup());
    groupBox->AddItem(D::blankRow());
  }
  const QString entity = entityBox->Text(), account = accountBox->Text();
  if (blank(entity)) {
    qv::forms::msgBox(QStringLiteral("You must select an Entity"));
    return;
  }
  if (blank(account)) {
    qv::forms::msgBox(QStringLiteral("You must select an Account"));
    return;
  }
  // Groups depend on the entity and the account together, which is why both are tested first.
  for (const QString& group : D::groups(books_, entity, account)) groupBox->AddItem(group);
}

// The blank row empties the box, an ordinary group needs no work, and the row for a new group asks
// for a name and units and writes the group to the books at once, whether or not the payroll code
// is saved later.
void DistributionBoxes::groupChosen() {
  const QString row = groupBox->Text();
  if (row == D::blankRow()) {
    groupBox->setListIndex(-1);
    groupBox->setText(QString());
    return;
  }
  if (row != D::addNewGroup()) return;
  const QString entity = entityBox->Text(), account = accountBox->Text();
  if (blank(entity)) {
    entityBox->setText(kBlank);
    return;
  }
  if (blank(account)) {
    accountBox->setText(kBlank);
    return;
  }
  const QChar cr(u'\r');
  QString group = qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + cr + entity +
                                          cr + QStringLiteral("and for Account ") + cr + account,
                                      QStringLiteral("Click Cancel and no group will be added."));
  // An empty answer or a single blank ends the dialogue with nothing added.
  if (blank(group)) return;
  // The name is cleaned before the second question, so the user sees there the form that is passed
  // on to the books.
  group = qv::ledger::cleanGroupName(group);
  // Units are optional: an empty answer here does not stop the group from being added.
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter the units for Entity") + cr + entity + cr +
                              QStringLiteral("and Account ") + cr + account + cr +
                              QStringLiteral("and Group ") + cr + group,
                          QStringLiteral("Enter units or this may be left blank."));
  const D::NewGroup added = D::addGroup(books_, entity, account, group, units);
  groupBox->setListIndex(-1);
  // The box shows the name addGroup returned, which need not be the one typed. It is set as text
  // because the new group is not yet a row of this list.
  groupBox->setText(added.name);
}

// Turns any run of blanks, or an empty box, into exactly one blank, so a single comparison
// decides: "   " becomes " " and is refused.
bool DistributionBoxes::required(ComboBox* box, const QString& message) {
  // Blanks alone are no name.
  if (box->Text().trimmed().isEmpty() && box->Text() != kBlank) box->setText(kBlank);
  if (box->Text() != kBlank) return true;
  qv::forms::msgBox(message);
  box->setFocus();
  // The blank put into the box is selected, so that what is typed next replaces it.
  if (box->lineEdit()) box->lineEdit()->selectAll();
  return false;
}

// The two optional boxes are given their blank before key() reads them, so the key is checked in
// the same form in which it is later stored.
bool DistributionBoxes::keyAccepted(const QString& booksDbPath) {
  for (ComboBox* box : {enterpriseBox, groupBox})
    if (box->Text().isEmpty()) box->setText(kBlank);
  if (auto refusal = D::keyRefusal(booksDbPath, key())) {
    qv::forms::msgBox(*refusal);
    return false;
  }
  return true;
}

// Names that differ only in case are the same code, so saving "DUES" over a loaded "Dues" asks
// nothing. Otherwise No is the default, and pressing Enter keeps the stored code.
bool DistributionBoxes::replaceAllowed(const QString& kind, const QString& storedName,
                                       const QString& loadedName) {
  if (storedName.compare(loadedName, Qt::CaseInsensitive) == 0) return true;
  return qv::forms::msgBox(QStringLiteral("The ") + kind + QStringLiteral(" ") + storedName +
                               QStringLiteral(" is already stored.  Do you want to replace it "
                                              "with what this screen shows?"),
                           qv::forms::Buttons::YesNo, qv::forms::Icon::Question, {},
                           qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
}

}  // namespace qv::payroll
