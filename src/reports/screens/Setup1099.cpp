/*
 * Lets the user decide which vendors get a 1099, with which payment type and from which accounts,
 * then gathers the totals for a year and hands over to Report1099. Control enters through
 * openFromMenu, which diverts to CheckingAddresses when vendor addresses conflict; otherwise load
 * opens the books and builds rules_ on them. Clicks on the lists write through rules_ inside
 * guarded, and the lists are then filled again from rules_. chosen_, accounts_ and storedType_
 * describe the vendor picked in the third list, and the account and payment type handlers depend
 * on them. The report step needs a selected year and an acceptable minimum before it runs.
 */
#include "reports/screens/Setup1099.h"
#include "shell/CompanyContext.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/HoldWait.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "reports/Vendor1099Totals.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/CheckingAddresses.h"
#include "reports/screens/Report1099.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;

// Passed to currentCompanyOrEnd by both openFromMenu and load, so the two places that need a
// company use the same wording.
const QString kNoCompany = QStringLiteral("you can enter any transactions");

}  // namespace

QString Setup1099::addressConflictMessage() {
  const QChar cr(u'\r');
  return QStringLiteral("There are different Addresses or Federal ID in your Vendors") + cr +
         QStringLiteral("File where you used an Extension.  You must Edit") + cr +
         QStringLiteral("those Vendors before you continue.  I will load") + cr +
         QStringLiteral("the Editing Program.  You will choose the address for the 1099");
}

bool Setup1099::openFromMenu() {
  // Check, then show the one screen or the other: the setup screen never half-loads.
  bool conflict = false;
  {
    // The vendors' fields mended here are the screen's opening, told as its load's writes are.
    const qv::db::WaitingWork opening(qv::db::WaitingWork::Kind::OpeningScreen);
    // The block keeps these books and rules local: they are gone before a message or a screen
    // appears, and load opens the books again for itself. The vendor fields are normalised before
    // the address check, so the check works on the mended values.
    const QString company = currentCompanyOrEnd(kNoCompany);
    auto books = qv::db::Database::open(booksPathOf(company).toStdString());
    Vendor1099Setup rules(*books);
    rules.NormaliseVendorFields();
    conflict = rules.CheckVendorAddresses();
  }
  // With a conflict the setup screen is not shown at all; the return value then tells whether
  // CheckingAddresses was shown.
  if (conflict) {
    qv::forms::msgBox(addressConflictMessage());
    return Screens::get<CheckingAddresses>().showForm();
  }
  return Screens::get<Setup1099>().showForm();
}

Setup1099::Setup1099() {
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  nameListLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Vendors Not Used on a 1099.  Click a vendor to move it to the list of "
                      "vendors selected for a 1099.  ---------------------------------->"),
       QStringLiteral("Vendors Used on a 1099.  Click a vendor to move it to the list of vendors "
                      "not selected for a 1099.      <-------------------------------------"),
       QStringLiteral("Vendors Used on a 1099.  Click a vendor to select accounts to be used for "
                      "totals on the 1099, or to change Payment Type.")});
  offNamesList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  onNamesList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  chosenNamesList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List3"));
  qv::forms::ListBox* vendorLists[] = {offNamesList, onNamesList, chosenNamesList};
  // Column i pairs a caption with its list: 0 holds the vendors off the 1099, 1 and 2 the vendors
  // on it. The lists are sorted, so an item's position says nothing about the order in which it
  // was added.
  for (int i = 0; i < 3; ++i) {
    nameListLabels[static_cast<size_t>(i)]->setWordWrap(true);
    vendorLists[i]->setSorted(true);
    grid->addWidget(nameListLabels[static_cast<size_t>(i)], 0, i);
    grid->addWidget(vendorLists[i], 1, i);
  }

  sideLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label3"),
      {QStringLiteral("Minimum Amount for a Vendor to have a 1099"),
       QStringLiteral("Year for 1099"), QString()});
  auto* side = new QVBoxLayout;
  minimumBox =
      makeControl<qv::forms::TextBox>(this, QStringLiteral("Text1"), QStringLiteral("600.00"));
  side->addWidget(sideLabels[0]);
  side->addWidget(minimumBox);
  // The third side label has no caption of its own. It shows the chosen vendor's name above the
  // payment types and stays hidden until there is one.
  side->addWidget(sideLabels[2]);
  sideLabels[2]->hide();
  paymentTypeFrame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Payment Type"));
  auto* types = new QVBoxLayout(paymentTypeFrame);
  paymentTypeOptions = qv::forms::makeControlArray<QRadioButton>(
      paymentTypeFrame, QStringLiteral("Option1"), Vendor1099Setup::PaymentTypeCaptions());
  // Qt does not let the checked button of an auto-exclusive group be unchecked on its own, yet a
  // vendor without a valid type must show no button checked. With exclusivity off, showStoredType
  // and Option1_Click have to set each button themselves.
  for (QRadioButton* o : paymentTypeOptions) {
    o->setAutoExclusive(false);
    types->addWidget(o);
  }
  paymentTypeFrame->hide();
  side->addWidget(paymentTypeFrame);
  yearCombo = qv::forms::makeChoiceList(this, QStringLiteral("ComboYear"));
  side->addWidget(sideLabels[1]);
  side->addWidget(yearCombo);
  side->addStretch();
  grid->addLayout(side, 0, 3, 2, 1);

  accountListLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label2"),
      {QStringLiteral("Accounts not Selected to be Included on 1099"),
       QStringLiteral("Accounts Selected to be Included on 1099")});
  offAccountsList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List4"));
  onAccountsList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List5"));
  offAccountsList->setSorted(true);
  onAccountsList->setSorted(true);
  grid->addWidget(accountListLabels[0], 2, 0);
  grid->addWidget(accountListLabels[1], 2, 1, 1, 2);
  grid->addWidget(offAccountsList, 3, 0);
  grid->addWidget(onAccountsList, 3, 1, 1, 2);
  accountsHint = makeControl<QLabel>(this, QStringLiteral("AccountsHint"), noAccountsHint());
  accountsHint->setWordWrap(true);
  accountsHint->hide();
  // Under the empty lists it explains, on a row of its own above the buttons.
  grid->addWidget(accountsHint, 4, 0, 1, 3);
  hideAccountLists();

  calculatingLabel =
      makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Calculating Totals"));
  QFont big = calculatingLabel->font();
  big.setPointSize(24);
  calculatingLabel->setFont(big);
  calculatingLabel->setAlignment(Qt::AlignCenter);
  calculatingLabel->setStyleSheet(QStringLiteral("background-color: #800000; color: white;"));
  calculatingLabel->hide();
  grid->addWidget(calculatingLabel, 5, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  reportButton =
      makeControl<QPushButton>(this, QStringLiteral("cReport"), QStringLiteral("&Report"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  buttons->addWidget(reportButton);
  buttons->addWidget(exitButton);
  grid->addLayout(buttons, 6, 0, 1, 4);

  connect(offNamesList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(onNamesList, &qv::forms::ListBox::Click, this, [this] { List2_Click(); });
  connect(chosenNamesList, &qv::forms::ListBox::Click, this, [this] { List3_Click(); });
  connect(offAccountsList, &qv::forms::ListBox::Click, this, [this] { List4_Click(); });
  connect(onAccountsList, &qv::forms::ListBox::Click, this, [this] { List5_Click(); });
  // The index passed on is also the type that gets stored: the button at index 2 makes
  // Option1_Click write "2".
  qv::forms::onArrayClick<QRadioButton>(paymentTypeOptions, this,
                                        [this](int i) { Option1_Click(i); });
  // A minimum that is no amount is told once and the box takes back what it held.
  minimumBox->setRefusal(qv::forms::TextBox::Kind::Amount, [](const QString& text) {
    // cReport_Click judges the minimum through the same MinimumOf, so leaving the box and asking
    // for the report refuse the same texts with the same words.
    return Vendor1099Setup::MinimumOf(text).refusal;
  });
  connect(minimumBox, &qv::forms::TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
  connect(reportButton, &QPushButton::clicked, this, [this] { cReport_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

Setup1099::~Setup1099() = default;

void Setup1099::load() {
  const QString company = currentCompanyOrEnd(kNoCompany);
  qv::forms::setCaption(this,
                        company + QStringLiteral(" - ") + QStringLiteral("Setup for 1099 Reports"));
  books_ = qv::db::Database::open(booksPathOf(company).toStdString());
  // The rules work on *books_, so the books must be open first. Everything below, from the years
  // to the vendor lists, is read through rules_.
  rules_ = std::make_unique<Vendor1099Setup>(*books_);
  rules_->NormaliseVendorFields();
  yearCombo->Clear();
  // Stays empty when the company context gives no beginning of the business year; Years is then
  // called without one. The resulting list may be empty, which cReport_Click answers with a longer
  // message.
  std::optional<int> businessYear;
  if (const auto& begin = qv::shell::CompanyContext::current().businessYearBegin())
    businessYear = begin->year;
  for (const QString& year : rules_->Years(businessYear)) yearCombo->AddItem(year);
  FillVendorLists();
  qv::forms::setMousePointer(MousePointer::Default);
}

void Setup1099::onUnload() {
  // The rules were built on *books_, so they are released here before this form lets go of the
  // books.
  rules_.reset();
  books_.reset();
}

// The window box takes the Exit button's path, so the main menu is shown this way too.
void Setup1099::exitByWindowBox() { cExit_Click(); }

// A click handler's database step: a failure is told and the screen stays usable.
bool Setup1099::guarded(const std::function<void()>& step) {
  // Catches std::exception only and answers whether the step went through. Option1_Click needs
  // that answer to choose which type to show; the list handlers ignore it, because they read the
  // state back from rules_ after success and failure alike.
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(MousePointer::Default);
    qv::forms::msgBox(QStringLiteral("The vendor file could not be changed.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return false;
  }
}

void Setup1099::FillVendorLists() {
  offNamesList->Clear();
  onNamesList->Clear();
  chosenNamesList->Clear();
  for (const QString& name : rules_->NamesOffThe1099()) offNamesList->AddItem(name);
  // The second and third lists hold the same names on purpose: a click in one takes the vendor off
  // the 1099, a click in the other chooses it for its accounts and payment type.
  for (const QString& name : rules_->NamesOnThe1099()) {
    onNamesList->AddItem(name);
    chosenNamesList->AddItem(name);
  }
}

void Setup1099::hideAccountLists() {
  accountsHint->hide();
  accountListLabels[0]->hide();
  accountListLabels[1]->hide();
  offAccountsList->hide();
  onAccountsList->hide();
}

void Setup1099::List1_Click() {
  // The name is copied first because FillVendorLists clears the list it comes from.
  const QString name = offNamesList->Text();
  if (name.isEmpty()) return;
  hideAccountLists();
  guarded([&] { rules_->PutOnThe1099(name); });
  FillVendorLists();
  // The sorted list may have placed the name anywhere, so it is looked up by its text. If the
  // change failed, the name is normally not in this list and nothing gets selected.
  for (int i = 0; i < chosenNamesList->ListCount(); ++i)
    if (chosenNamesList->List(i) == name) chosenNamesList->setListIndex(i);
}

void Setup1099::List2_Click() {
  const QString name = onNamesList->Text();
  if (name.isEmpty()) return;
  hideAccountLists();
  guarded([&] { rules_->TakeOffThe1099(name); });
  FillVendorLists();
  // Whichever vendor was taken off, the choice in the third list is dropped with it. An empty
  // chosen_ makes Option1_Click and accountClick return at once, so no late click can write to a
  // vendor that is no longer chosen.
  paymentTypeFrame->hide();
  sideLabels[2]->hide();
  chosen_.clear();
}

void Setup1099::List3_Click() {
  const QString name = chosenNamesList->Text();
  if (name.isEmpty()) return;
  // chosen_ must be set before ShowPaymentType, which reads it, and accounts_ before
  // FillAccountLists, which shows only what is held there.
  chosen_ = name;
  accounts_ = rules_->AccountLines(name);
  ShowPaymentType();
  FillAccountLists();
}

void Setup1099::ShowPaymentType() {
  sideLabels[2]->setText(chosen_);
  sideLabels[2]->show();
  paymentTypeFrame->show();
  bool ok = false;
  // Only 0 to 4 count as a type, after trimming: " 3 " gives 3, while a blank text, "x" or "7"
  // gives -1. No button has index -1, so showStoredType then leaves them all unchecked.
  const int code = rules_->PaymentTypeOf(chosen_).trimmed().toInt(&ok);
  storedType_ = ok && code >= 0 && code <= 4 ? code : -1;
  showStoredType();
  // Without a valid stored type nothing is written, so merely choosing such a vendor does not give
  // it one.
  if (storedType_ < 0) return;
  // As a click on the button: every row of the name gets the first row's type.
  Option1_Click(code);
}

void Setup1099::showStoredType() {
  for (size_t i = 0; i < paymentTypeOptions.size(); ++i)
    paymentTypeOptions[i]->setChecked(static_cast<int>(i) == storedType_);
}

void Setup1099::FillAccountLists() {
  offAccountsList->Clear();
  onAccountsList->Clear();
  // Each line goes to one list by its use1099 flag and carries its row in accounts_. With rows 0
  // and 2 in use and row 1 not, the list of selected accounts carries 0 and 2, and the other list
  // carries 1.
  for (size_t i = 0; i < accounts_.size(); ++i) {
    qv::forms::ListBox* list = accounts_[i].use1099 ? onAccountsList : offAccountsList;
    list->AddItem(Vendor1099Setup::AccountLineText(static_cast<int>(i), accounts_[i]));
    // The line's row is kept beside it, so that any number of lines is served.
    list->setItemData(list->NewIndex(), static_cast<long>(i));
  }
  accountListLabels[0]->show();
  accountListLabels[1]->show();
  offAccountsList->show();
  onAccountsList->show();
  accountsHint->setVisible(accounts_.empty());
}

QString Setup1099::noAccountsHint() {
  return QStringLiteral(
      "This vendor has no accounts to choose from yet: the accounts come from the lines of the "
      "vendor's template.  Give the vendor its template lines in Transactions (Vendors), then "
      "choose the vendor here again.");
}

void Setup1099::accountClick(qv::forms::ListBox* list, bool use1099) {
  // The position in the list is not the row in accounts_, because the lines are split over two
  // sorted lists. The row is therefore taken from the item data: a line carrying 2 changes
  // accounts_[2], wherever it stands. No selection, no chosen vendor or a row out of range changes
  // nothing.
  const int index = list->ListIndex();
  if (index < 0 || chosen_.isEmpty()) return;
  const auto row = static_cast<size_t>(list->ItemData(index));
  if (row >= accounts_.size()) return;
  guarded([&] { rules_->SetAccountUse(chosen_, accounts_[row], use1099); });
  // Read again even after a failure, so that both lists show what the rules now report and not
  // what the click asked for.
  accounts_ = rules_->AccountLines(chosen_);
  FillAccountLists();
}

void Setup1099::List4_Click() { accountClick(offAccountsList, true); }
void Setup1099::List5_Click() { accountClick(onAccountsList, false); }

void Setup1099::Option1_Click(int index) {
  if (chosen_.isEmpty()) return;
  // Exactly the clicked button is left checked, even if the click itself had just switched it off.
  // ShowPaymentType also comes through here with the type it has read.
  for (size_t i = 0; i < paymentTypeOptions.size(); ++i)
    paymentTypeOptions[i]->setChecked(static_cast<int>(i) == index);
  // A type the file did not take is not shown: the one it holds comes back.
  if (guarded([&] { rules_->SetPaymentType(chosen_, QString::number(index)); }))
    storedType_ = index;
  else
    showStoredType();
}

void Setup1099::Text1_LostFocus() {
  minimumBox->setText(Vendor1099Setup::NormalisedMinimum(minimumBox->text()));
}

void Setup1099::cReport_Click() {
  if (yearCombo->ListIndex() < 0) {
    qv::forms::msgBox(yearCombo->ListCount() == 0
                          ? QStringLiteral("You must choose a year for the 1099 reports") +
                                QLatin1Char('\r') +
                                QStringLiteral("These books have no transactions after 1998.")
                          : QStringLiteral("You must choose a year for the 1099 reports"));
    yearCombo->setFocus();
    return;
  }
  // Run here as well, so the amount is read from the normalised text even if the box has not lost
  // the focus.
  Text1_LostFocus();
  const qv::shell::AmountReading minimum = Vendor1099Setup::MinimumOf(minimumBox->text());
  if (!minimum) {
    qv::forms::msgBox(minimum.refusal);
    minimumBox->setFocus();
    return;
  }
  hideAccountLists();
  calculatingLabel->show();
  // The totals run inside this handler, so the label is painted at once; otherwise it might not
  // appear until the work is over.
  qv::forms::repaintNow(calculatingLabel);
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  // Used on the paths that end here. When the totals are ready, OpenReport1099 takes the label and
  // the pointer back itself, so both stay up while the printing screen opens.
  const auto done = [this] {
    calculatingLabel->hide();
    qv::forms::setMousePointer(MousePointer::Default);
  };
  Vendor1099Totals totals(*books_);
  Vendor1099Totals::Outcome outcome;
  try {
    outcome = totals.Run(yearCombo->Text().toInt(), *minimum.figure);
  } catch (const std::exception& e) {
    done();
    qv::forms::msgBox(QStringLiteral("The 1099 totals could not be gathered.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return;
  }
  // Told whatever the outcome is. The names alone do not stop the report; only an outcome other
  // than Ready does.
  if (!totals.namesWithoutVendor().isEmpty())
    qv::forms::msgBox(QStringLiteral("These vendors have no federal ID of more than 8 characters "
                                     "and are left out of the 1099s: ") +
                      totals.namesWithoutVendor().join(QStringLiteral(", ")));
  if (outcome != Vendor1099Totals::Outcome::Ready) {
    done();
    qv::forms::msgBox(Vendor1099Totals::OutcomeMessage(outcome));
    return;
  }
  OpenReport1099();
}

void Setup1099::OpenReport1099() {
  bool shown = false;
  try {
    shown = Screens::get<Report1099>().showForm();
  } catch (const std::exception& e) {
    // A screen that threw while opening is unloaded, so the next attempt does not meet a
    // half-opened one. shown is still false, which keeps the user on the setup screen.
    Screens::unload<Report1099>();
    qv::forms::msgBox(QStringLiteral("The 1099 printing screen could not be opened.") +
                      QLatin1Char('\r') + QString::fromUtf8(e.what()));
  }
  calculatingLabel->hide();
  qv::forms::setMousePointer(MousePointer::Default);
  if (!shown) return;
  // The year is passed only once the printing screen is showing. This form is then hidden and not
  // unloaded.
  Screens::get<Report1099>().setYear(yearCombo->Text());
  hideForm();
}

void Setup1099::cExit_Click() {
  books_.reset();
  Screens::get<qv::shell::QvMenu>().showForm();
  // Comes last: after unloading, nothing more of this form is touched here.
  unloadForm();
}

}  // namespace qv::reports
