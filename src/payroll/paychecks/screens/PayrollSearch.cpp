/*
 * Looks up paychecks in the current company's payroll file from two text boxes, one for check
 * numbers and one for references, each with its own button and result list. load() must have set
 * payrollDb_ before a search, since both searches read it. The result lists share one place in the
 * layout, so taking the focus in one box hides the other side's button and list. Leaving by the
 * button or the window box leads back to the payroll menu.
 */
#include "payroll/paychecks/screens/PayrollSearch.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/paychecks/PaycheckSearch.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::payroll {

using qv::forms::arrayName;
using qv::forms::makeControl;

QString PayrollSearch::caption(const QString& company) {
  return QStringLiteral("Payroll Lookup for ") + company;
}

PayrollSearch::PayrollSearch() {
  setObjectName(QStringLiteral("PayrollSearch"));
  setWindowState(Qt::WindowMaximized);
  // This title holds only until load() puts the company's name in the caption.
  setWindowTitle(QStringLiteral("Payroll Search"));

  checkLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label1"), 0),
                                   QStringLiteral("Find a Check"));
  checkBox = makeControl<QLineEdit>(this, QStringLiteral("Text1"));
  checkButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Check"));
  checkList = makeControl<QListWidget>(this, QStringLiteral("List1"));
  referenceLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label1"), 1),
                                       QStringLiteral("Find a Reference on Time Sheets"));
  referenceBox = makeControl<QLineEdit>(this, QStringLiteral("Text2"));
  referenceButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Reference"));
  referenceList = makeControl<QListWidget>(this, QStringLiteral("List2"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("E&xit"));
  // The boxes start empty, so neither side has a button or a list yet; typing brings them up.
  for (QWidget* w : {static_cast<QWidget*>(checkButton), static_cast<QWidget*>(checkList),
                     static_cast<QWidget*>(referenceButton), static_cast<QWidget*>(referenceList)})
    w->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(checkLabel, 0, 0);
  grid->addWidget(checkBox, 1, 0);
  grid->addWidget(checkButton, 2, 0);
  grid->addWidget(referenceLabel, 0, 1);
  grid->addWidget(referenceBox, 1, 1);
  grid->addWidget(referenceButton, 2, 1);
  // Both result lists take the same place.
  grid->addWidget(checkList, 3, 0, 1, 2);
  grid->addWidget(referenceList, 3, 0, 1, 2);
  grid->addWidget(exitButton, 4, 1);
  grid->setRowStretch(3, 1);

  // Each handler looks after its own side only. The other side was hidden when this box took the
  // focus, which typing needs first.
  connect(checkBox, &QLineEdit::textChanged, this, [this] {
    checkButton->setVisible(!checkBox->text().isEmpty());
    checkList->setVisible(!checkBox->text().isEmpty());
  });
  connect(referenceBox, &QLineEdit::textChanged, this, [this] {
    referenceButton->setVisible(!referenceBox->text().isEmpty());
    referenceList->setVisible(!referenceBox->text().isEmpty());
  });
  // QLineEdit has no signal for gaining the focus, so the screen watches both boxes' events
  // itself.
  checkBox->installEventFilter(this);
  referenceBox->installEventFilter(this);
  connect(checkButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(referenceButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void PayrollSearch::load() {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company));
  // The path is worked out at each load(), so a change of company takes effect when the screen is
  // loaded again, not while it is open.
  payrollDb_ =
      PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

bool PayrollSearch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == checkBox) offerCheckSide();
    if (watched == referenceBox) offerReferenceSide();
  }
  // The event is only looked at: passing it to the base class lets the box still handle its own
  // focus.
  return Form::eventFilter(watched, event);
}

// Brings back the button and the earlier results if the box still holds text, and marks that text
// so that typing replaces it. Any character counts as text, a blank too.
void PayrollSearch::offerCheckSide() {
  checkButton->setVisible(!checkBox->text().isEmpty());
  checkList->setVisible(!checkBox->text().isEmpty());
  referenceButton->hide();
  referenceList->hide();
  checkBox->selectAll();
}

void PayrollSearch::offerReferenceSide() {
  referenceButton->setVisible(!referenceBox->text().isEmpty());
  referenceList->setVisible(!referenceBox->text().isEmpty());
  checkButton->hide();
  checkList->hide();
  referenceBox->selectAll();
}

void PayrollSearch::Command1_Click() {
  // Cleared first, so that the lines of an earlier search do not stand among the new ones. A check
  // number without a match leaves the list empty and shows no message.
  checkList->clear();
  checkList->addItems(PaycheckSearch::byCheckNumber(payrollDb_, checkBox->text()));
}

void PayrollSearch::Command2_Click() {
  referenceList->clear();
  const QStringList lines = PaycheckSearch::byReference(payrollDb_, referenceBox->text());
  // The list is already empty here, so the message does not stand over the matches of an earlier
  // search.
  if (lines.isEmpty()) {
    qv::forms::msgBox(QStringLiteral("No Matches Found"));
    return;
  }
  referenceList->addItems(lines);
}

void PayrollSearch::Command3_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  // The menu is shown before this screen is unloaded, so that the program is not left without a
  // window in between.
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// Closing the window goes the same way as Exit, so the menu comes back in both cases.
void PayrollSearch::exitByWindowBox() { Command3_Click(); }

}  // namespace qv::payroll
