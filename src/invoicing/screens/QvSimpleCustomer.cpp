/*
 * Lets the user add, change and delete the customers of the current company. load opens the
 * company's database and fills the list; pick copies a stored customer into the boxes, and update
 * or remove acts on the account number shown there. In List mode customers are picked from the
 * list, while in Add mode the list is disabled and each save starts the next new customer. work_
 * tracks whether the boxes differ from what was last shown, so it must be marked after the boxes
 * are filled or saved.
 */
#include "invoicing/screens/QvSimpleCustomer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::invoicing {

using qv::forms::ListBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {
const QString kBlank = QStringLiteral(" ");
}

QString QvSimpleCustomer::caption(const QString& company) {
  return QStringLiteral("Customer Setup for ") + company;
}

QString QvSimpleCustomer::instructions() {
  return QStringLiteral(
      "If you want to add a new customer, click the Add button, fill in name and address "
      "information, and click Update.  To Edit a customer, click the customer in the list, make "
      "changes to address information, Click Update.  To delete a customer, select the customer "
      "from the list, Click Delete.");
}

QString QvSimpleCustomer::notACustomerMessage() {
  return QStringLiteral(
      "Choose a customer from the list, or click Add for a new one, before you click Update or "
      "Delete.");
}

// Builds and connects the controls but opens no database. The handlers need customers_, which load
// sets.
QvSimpleCustomer::QvSimpleCustomer() {
  setObjectName(QStringLiteral("QvSimpleCustomer"));
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  accountBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  // The number is not typed: pick, add, cancel and remove set it, and shownAccount reads it back
  // as the key to act on.
  accountBox->setEnabled(false);
  grid->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label1(0)"), QStringLiteral("Account Number")), 0,
      0);
  grid->addWidget(accountBox, 0, 1);
  // Box 0 is the name and boxes 1 to 3 are the address lines, so address line i sits in box i + 1
  // throughout.
  entryBoxes = qv::forms::makeControlArray<TextBox>(this, QStringLiteral("Text1"),
                                                    {QString(), QString(), QString(), QString()});
  const char* labels[] = {"Name", "Address 1", "Address 2", "Address 3"};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1(%1)").arg(i + 1),
                                        QString::fromLatin1(labels[i])),
                    i + 1, 0);
    grid->addWidget(entryBoxes[i], i + 1, 1);
    qv::forms::widenForCharacters(entryBoxes[i], 30);
    TextBox* box = entryBoxes[i];
    // Shows the text in its cleaned form as soon as the box is left. update cleans it again and
    // does not depend on this.
    connect(box, &TextBox::lostFocus, this,
            [box] { box->setText(CustomerFile::cleanedField(box->text())); });
  }
  grid->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"),
                                      QStringLiteral("Select Name to Edit or Delete")),
                  0, 2);
  customerList = makeControl<ListBox>(this, QStringLiteral("List1"));
  // A hidden companion to the visible list: row i of both belongs to the same customer. It holds
  // the bare account number, which saves taking it out of the visible line.
  accountList = makeControl<ListBox>(this, QStringLiteral("List2"));
  accountList->hide();
  grid->addWidget(customerList, 1, 2, 5, 1);
  auto* help = makeControl<QLabel>(this, QStringLiteral("Label2"), instructions());
  help->setWordWrap(true);
  help->setFrameStyle(QFrame::Box | QFrame::Plain);
  grid->addWidget(help, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  addButton = makeControl<QPushButton>(this, QStringLiteral("cAdd"), QStringLiteral("&Add"));
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cCancel"), QStringLiteral("&Cancel"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  for (QPushButton* b : {addButton, updateButton, cancelButton, deleteButton, exitButton})
    buttons->addWidget(b);
  grid->addLayout(buttons, 6, 0, 1, 3);
  grid->setRowStretch(7, 1);

  // The snapshot covers the four typed boxes and leaves out the account number, so a new number
  // alone does not count as unsaved work.
  work_ = qv::forms::UnsavedWork([this] {
    QStringList shown;
    for (const TextBox* b : entryBoxes) shown << b->text();
    return shown;
  });
  connect(customerList, &ListBox::Click, this, [this] { pick(customerList->ListIndex()); });
  connect(addButton, &QPushButton::clicked, this, [this] { add(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { update(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });
}

QvSimpleCustomer::~QvSimpleCustomer() = default;

void QvSimpleCustomer::load() {
  blankEntry();
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  // Without a company the screen has already been unloaded and customers_ is still unset, so
  // nothing further may run.
  if (!folder) return;
  customers_ = std::make_unique<CustomerFile>(InvoiceDatabase::open(*folder));
  fillCustomerList();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Leaves the account number alone; add, cancel and remove set it themselves. The mark comes last
// so that the blanks become the state later typing is compared with.
void QvSimpleCustomer::blankEntry() {
  for (TextBox* b : entryBoxes) b->setText(kBlank);
  // No customer is chosen in the list: choosing the one shown before brings it back.
  customerList->setListIndex(-1);
  work_.markShown();
}

void QvSimpleCustomer::fillCustomerList() {
  // Clearing and refilling must not reach pick, which would overwrite the boxes or ask about
  // unsaved text.
  const QSignalBlocker block(customerList);
  customerList->Clear();
  accountList->Clear();
  // Both lists are filled in the same pass, which keeps their rows paired. A customer Smith with
  // account 12 gives "Smith - 12" in one and "12" in the other.
  for (const Customer& c : customers_->byName()) {
    customerList->AddItem(c.name + QStringLiteral(" - ") + QString::number(c.account));
    accountList->AddItem(QString::number(c.account));
  }
  qv::forms::widenForItems(customerList);
}

// Gives nothing when the box holds no whole number, as when it is empty. A "0" does come back as
// 0, so callers must refuse it themselves.
std::optional<long> QvSimpleCustomer::shownAccount() const {
  bool ok = false;
  const long n = accountBox->text().trimmed().toLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

void QvSimpleCustomer::pick(int index) {
  // An index of -1, as blankEntry sets, means no choice and must not blank or replace anything.
  if (index < 0 || index >= accountList->ListCount()) return;
  if (!work_.mayReplace()) {
    // The typed name and address stay, and so does the list's mark on their customer.
    int shown = -1;
    // The list is not in account order, so the row is searched for by number. When the account
    // shown has no row, -1 leaves the list without a mark.
    for (int i = 0; i < accountList->ListCount(); ++i)
      if (accountList->List(i) == accountBox->text().trimmed()) shown = i;
    customerList->markIndex(shown);
    return;
  }
  // The customer is read afresh from the database, as the list carries just the name and number.
  // If it is gone, the boxes keep what they showed.
  const auto c = customers_->find(accountList->List(index).toLong());
  if (!c) return;
  accountBox->setText(QString::number(c->account));
  entryBoxes[0]->setText(c->name);
  for (int i = 0; i < 3; ++i) entryBoxes[i + 1]->setText(c->address[i]);
  work_.markShown();
}

void QvSimpleCustomer::add() {
  // A change typed over a customer picked in the list is not dropped without a question.
  if (mode_ == Mode::List && !work_.mayReplace()) return;
  blankEntry();
  accountBox->setText(QString::number(customers_->nextAccount()));
  // The list stays in sight, each customer stored showing at once, but takes no pick until
  // Cancel: a pick would put a stored customer over the one being typed.
  customerList->setEnabled(false);
  mode_ = Mode::Add;
  // A new customer is typed from its name on, also when Update starts the next one.
  entryBoxes[0]->setFocus();
}

// Checks run from cheapest to final: a usable number, a name, the user's consent, then the write.
// Leaving at any of these points keeps the typed text in the boxes.
void QvSimpleCustomer::update() {
  const auto n = shownAccount();
  // Account 0 marks the documents stored without a customer: it is no customer to keep.
  if (!n || *n <= 0) {
    qv::forms::msgBox(notACustomerMessage());
    return;
  }
  // A customer is found by its name: one without a name is refused before anything is asked.
  if (CustomerFile::cleanedField(entryBoxes[0]->text()).trimmed().isEmpty()) {
    qv::forms::msgBox(QStringLiteral(
        "A customer must have a name.  Type the name, then click Update.  Nothing was saved."));
    entryBoxes[0]->setFocus();
    return;
  }
  const QString number = QString::number(*n);
  // Decides the wording of the question alone; the save below is the same call either way. Account
  // 12 not yet stored is asked about as "Do you want to Add Account 12?".
  const bool exists = customers_->find(*n).has_value();
  const bool yes =
      exists
          ? confirmed(
                QStringLiteral("Do you want to Update Account ") + number + QStringLiteral("?"),
                QStringLiteral("This will update account ") + number + QStringLiteral("?"))
          : confirmed(QStringLiteral("Do you want to Add Account ") + number + QStringLiteral("?"),
                      QStringLiteral("This will add account ") + number + QStringLiteral("?"));
  if (!yes) return;
  Customer c;
  c.account = *n;
  c.name = CustomerFile::cleanedField(entryBoxes[0]->text());
  for (int i = 0; i < 3; ++i) c.address[i] = CustomerFile::cleanedField(entryBoxes[i + 1]->text());
  // After a failed save the method stops before marking the work as shown, so the typed text still
  // counts as unsaved and Update can be tried again.
  if (!qv::shell::savedOrTold([&] { customers_->save(c); },
                              QStringLiteral("The account was not saved.")))
    return;
  // The list is rebuilt because the name in its line, or the set of customers, may have changed.
  fillCustomerList();
  work_.markShown();
  // In Add mode the boxes are cleared for the next customer with a new number. In List mode they
  // go on showing the one just saved.
  if (mode_ == Mode::Add) add();
}

// Leaves Add mode and gives the list back. Account 0 is no customer, so Update and Delete refuse
// to act until one is picked or Add is clicked.
void QvSimpleCustomer::cancel() {
  customerList->setEnabled(true);
  mode_ = Mode::List;
  blankEntry();
  accountBox->setText(QStringLiteral("0"));
}

void QvSimpleCustomer::remove() {
  const auto n = shownAccount();
  if (!n || *n <= 0) {
    qv::forms::msgBox(notACustomerMessage());
    return;
  }
  const QString number = QString::number(*n);
  // Add shows a number before anything is stored under it, so Delete can meet an account that does
  // not exist yet.
  if (!customers_->find(*n)) {
    qv::forms::msgBox(QStringLiteral("Account ") + number +
                      QStringLiteral(" is not stored.  Nothing was deleted."));
    return;
  }
  // Counted before asking, so the question can say what else goes: with none it stays short, with
  // 1 it speaks of that document, and with 3 it says "All 3 Documents".
  const long documents = customers_->documentCount(*n);
  QString question =
      QStringLiteral("Do you want to Delete Account ") + number + QStringLiteral("?");
  if (documents == 1) {
    question += QStringLiteral(
        "  The 1 Document associated with this Account will also be deleted.  You may want a "
        "printed copy of that document before you delete this account.");
  } else if (documents > 1) {
    question += QStringLiteral(
                    "  All %1 Documents associated with this Account will also be "
                    "deleted.  You may want printed copies of those documents before "
                    "you delete this account.")
                    .arg(documents);
  }
  if (!confirmed(question, QStringLiteral("Deleting is Permanent"))) return;
  if (!qv::shell::savedOrTold([&] { customers_->remove(*n); },
                              QStringLiteral("The account was not deleted.")))
    return;
  // From here the customer is gone: the list drops its row, and the number goes back to 0 so that
  // a second Delete cannot name the same account.
  fillCustomerList();
  accountBox->setText(QStringLiteral("0"));
  blankEntry();
}

void QvSimpleCustomer::exit() { returnToInvoiceMenu(*this); }

}  // namespace qv::invoicing
