#include "reports/screens/Setup1099.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/Database.h"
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
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;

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
    const QString company = currentCompanyOrEnd(kNoCompany);
    auto books = qv::db::Database::open(booksPathOf(company).toStdString());
    Vendor1099Setup rules(*books);
    rules.NormaliseVendorFields();
    conflict = rules.CheckVendorAddresses();
  }
  if (conflict) {
    qv::forms::msgBox(addressConflictMessage());
    return Screens::get<CheckingAddresses>().showForm();
  }
  return Screens::get<Setup1099>().showForm();
}

Setup1099::Setup1099() {
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  Label1 = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Vendors Not Used on a 1099.  Click a vendor to move it to the list of "
                      "vendors selected for a 1099.  ---------------------------------->"),
       QStringLiteral("Vendors Used on a 1099.  Click a vendor to move it to the list of vendors "
                      "not selected for a 1099.      <-------------------------------------"),
       QStringLiteral("Vendors Used on a 1099.  Click a vendor to select accounts to be used for "
                      "totals on the 1099, or to change Payment Type.")});
  List1 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  List2 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  List3 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List3"));
  qv::forms::ListBox* vendorLists[] = {List1, List2, List3};
  for (int i = 0; i < 3; ++i) {
    Label1[static_cast<size_t>(i)]->setWordWrap(true);
    vendorLists[i]->setSorted(true);
    grid->addWidget(Label1[static_cast<size_t>(i)], 0, i);
    grid->addWidget(vendorLists[i], 1, i);
  }

  Label3 = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label3"),
      {QStringLiteral("Minimum Amount for a Vendor to have a 1099"),
       QStringLiteral("Year for 1099"), QString()});
  auto* side = new QVBoxLayout;
  Text1 = makeControl<qv::forms::TextBox>(this, QStringLiteral("Text1"), QStringLiteral("600.00"));
  side->addWidget(Label3[0]);
  side->addWidget(Text1);
  side->addWidget(Label3[2]);
  Label3[2]->hide();
  Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Payment Type"));
  auto* types = new QVBoxLayout(Frame1);
  Option1 = qv::forms::makeControlArray<QRadioButton>(Frame1, QStringLiteral("Option1"),
                                                      Vendor1099Setup::PaymentTypeCaptions());
  for (QRadioButton* o : Option1) {
    o->setAutoExclusive(false);
    types->addWidget(o);
  }
  Frame1->hide();
  side->addWidget(Frame1);
  ComboYear = makeControl<qv::forms::ComboBox>(this, QStringLiteral("ComboYear"));
  ComboYear->setComboStyle(qv::forms::ComboBox::Style::DropDownList);
  side->addWidget(Label3[1]);
  side->addWidget(ComboYear);
  side->addStretch();
  grid->addLayout(side, 0, 3, 2, 1);

  Label2 = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label2"),
      {QStringLiteral("Accounts not Selected to be Included on 1099"),
       QStringLiteral("Accounts Selected to be Included on 1099")});
  List4 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List4"));
  List5 = makeControl<qv::forms::ListBox>(this, QStringLiteral("List5"));
  List4->setSorted(true);
  List5->setSorted(true);
  grid->addWidget(Label2[0], 2, 0);
  grid->addWidget(Label2[1], 2, 1, 1, 2);
  grid->addWidget(List4, 3, 0);
  grid->addWidget(List5, 3, 1, 1, 2);
  hideAccountLists();

  Label4 =
      makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Calculating Totals"));
  QFont big = Label4->font();
  big.setPointSize(24);
  Label4->setFont(big);
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setStyleSheet(QStringLiteral("background-color: #800000; color: white;"));
  Label4->hide();
  grid->addWidget(Label4, 4, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  cReport = makeControl<QPushButton>(this, QStringLiteral("cReport"), QStringLiteral("&Report"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  buttons->addWidget(cReport);
  buttons->addWidget(cExit);
  grid->addLayout(buttons, 5, 0, 1, 4);

  connect(List1, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(List2, &qv::forms::ListBox::Click, this, [this] { List2_Click(); });
  connect(List3, &qv::forms::ListBox::Click, this, [this] { List3_Click(); });
  connect(List4, &qv::forms::ListBox::Click, this, [this] { List4_Click(); });
  connect(List5, &qv::forms::ListBox::Click, this, [this] { List5_Click(); });
  qv::forms::onArrayClick<QRadioButton>(Option1, this, [this](int i) { Option1_Click(i); });
  connect(Text1, &qv::forms::TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
  connect(cReport, &QPushButton::clicked, this, [this] { cReport_Click(); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

Setup1099::~Setup1099() = default;

void Setup1099::load() {
  const QString company = currentCompanyOrEnd(kNoCompany);
  qv::forms::setCaption(this,
                        company + QStringLiteral(" - ") + QStringLiteral("Setup for 1099 Reports"));
  books_ = qv::db::Database::open(booksPathOf(company).toStdString());
  rules_ = std::make_unique<Vendor1099Setup>(*books_);
  rules_->NormaliseVendorFields();
  ComboYear->Clear();
  for (const QString& year : rules_->Years()) ComboYear->AddItem(year);
  FillVendorLists();
  qv::forms::setMousePointer(MousePointer::Default);
}

void Setup1099::onUnload() {
  rules_.reset();
  books_.reset();
}

void Setup1099::exitByWindowBox() { cExit_Click(); }

// A click handler's database step: a failure is told and the screen stays usable.
void Setup1099::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(MousePointer::Default);
    qv::forms::msgBox(QStringLiteral("The vendor file could not be changed.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
  }
}

void Setup1099::FillVendorLists() {
  List1->Clear();
  List2->Clear();
  List3->Clear();
  for (const QString& name : rules_->NamesOffThe1099()) List1->AddItem(name);
  for (const QString& name : rules_->NamesOnThe1099()) {
    List2->AddItem(name);
    List3->AddItem(name);
  }
}

void Setup1099::hideAccountLists() {
  Label2[0]->hide();
  Label2[1]->hide();
  List4->hide();
  List5->hide();
}

void Setup1099::List1_Click() {
  const QString name = List1->Text();
  if (name.isEmpty()) return;
  hideAccountLists();
  guarded([&] { rules_->PutOnThe1099(name); });
  FillVendorLists();
  for (int i = 0; i < List3->ListCount(); ++i)
    if (List3->List(i) == name) List3->setListIndex(i);
}

void Setup1099::List2_Click() {
  const QString name = List2->Text();
  if (name.isEmpty()) return;
  hideAccountLists();
  guarded([&] { rules_->TakeOffThe1099(name); });
  FillVendorLists();
  Frame1->hide();
  Label3[2]->hide();
  chosen_.clear();
}

void Setup1099::List3_Click() {
  const QString name = List3->Text();
  if (name.isEmpty()) return;
  chosen_ = name;
  accounts_ = rules_->AccountLines(name);
  ShowPaymentType();
  FillAccountLists();
}

void Setup1099::ShowPaymentType() {
  Label3[2]->setText(chosen_);
  Label3[2]->show();
  Frame1->show();
  for (QRadioButton* o : Option1) o->setChecked(false);
  bool ok = false;
  const int code = rules_->PaymentTypeOf(chosen_).trimmed().toInt(&ok);
  if (!ok || code < 0 || code > 4) return;
  Option1[static_cast<size_t>(code)]->setChecked(true);
  // As a click on the button: every row of the name gets the first row's type.
  Option1_Click(code);
}

void Setup1099::FillAccountLists() {
  List4->Clear();
  List5->Clear();
  for (size_t i = 0; i < accounts_.size(); ++i) {
    qv::forms::ListBox* list = accounts_[i].use1099 ? List5 : List4;
    list->AddItem(Vendor1099Setup::AccountLineText(static_cast<int>(i), accounts_[i]));
    // The line's row is kept beside it, so that any number of lines is served.
    list->setItemData(list->NewIndex(), static_cast<long>(i));
  }
  Label2[0]->show();
  Label2[1]->show();
  List4->show();
  List5->show();
}

void Setup1099::accountClick(qv::forms::ListBox* list, bool use1099) {
  const int index = list->ListIndex();
  if (index < 0 || chosen_.isEmpty()) return;
  const auto row = static_cast<size_t>(list->ItemData(index));
  if (row >= accounts_.size()) return;
  guarded([&] { rules_->SetAccountUse(chosen_, accounts_[row], use1099); });
  accounts_ = rules_->AccountLines(chosen_);
  FillAccountLists();
}

void Setup1099::List4_Click() { accountClick(List4, true); }
void Setup1099::List5_Click() { accountClick(List5, false); }

void Setup1099::Option1_Click(int index) {
  if (chosen_.isEmpty()) return;
  for (size_t i = 0; i < Option1.size(); ++i) Option1[i]->setChecked(static_cast<int>(i) == index);
  guarded([&] { rules_->SetPaymentType(chosen_, QString::number(index)); });
}

void Setup1099::Text1_LostFocus() {
  Text1->setText(Vendor1099Setup::NormalisedMinimum(Text1->text()));
}

void Setup1099::cReport_Click() {
  if (ComboYear->ListIndex() < 0) {
    qv::forms::msgBox(ComboYear->ListCount() == 0
                          ? QStringLiteral("You must choose a year for the 1099 reports") +
                                QLatin1Char('\r') +
                                QStringLiteral("These books have no transactions after 1998.")
                          : QStringLiteral("You must choose a year for the 1099 reports"));
    ComboYear->setFocus();
    return;
  }
  Text1_LostFocus();
  hideAccountLists();
  Label4->show();
  qv::forms::repaintNow(Label4);
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  const auto done = [this] {
    Label4->hide();
    qv::forms::setMousePointer(MousePointer::Default);
  };
  Vendor1099Totals totals(*books_);
  Vendor1099Totals::Outcome outcome;
  try {
    outcome = totals.Run(ComboYear->Text().toInt(), Text1->text().toDouble());
  } catch (const std::exception& e) {
    done();
    qv::forms::msgBox(QStringLiteral("The 1099 totals could not be gathered.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return;
  }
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
    Screens::unload<Report1099>();
    qv::forms::msgBox(QStringLiteral("The 1099 printing screen could not be opened.") +
                      QLatin1Char('\r') + QString::fromUtf8(e.what()));
  }
  Label4->hide();
  qv::forms::setMousePointer(MousePointer::Default);
  if (!shown) return;
  Screens::get<Report1099>().setYear(ComboYear->Text());
  hideForm();
}

void Setup1099::cExit_Click() {
  books_.reset();
  Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

}  // namespace qv::reports
