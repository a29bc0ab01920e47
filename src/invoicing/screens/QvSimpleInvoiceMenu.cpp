#include "invoicing/screens/QvSimpleInvoiceMenu.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing/screens/QvSimpleReports.h"
#include "invoicing/screens/SimpleTrackingNumber.h"
#include "platform/db/DbError.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/MenuStartUp.h"
#include "shell/screens/QvMenu.h"

namespace qv::invoicing {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;

QString QvSimpleInvoiceMenu::caption(const QString& company) {
  return QStringLiteral("Simple Invoice Menu for ") + company;
}

QvSimpleInvoiceMenu::QvSimpleInvoiceMenu() {
  setObjectName(QStringLiteral("QvSimpleInvoiceMenu"));
  setWindowState(Qt::WindowMaximized);
  qv::forms::setCaption(this, caption(QString()));

  auto frame = [this](const char* name, const char* title) {
    return makeControl<QGroupBox>(this, QString::fromLatin1(name), QString::fromLatin1(title));
  };
  QGroupBox* setup = frame("Frame1", "Simple Invoice Setup");
  QGroupBox* messages = frame("Frame2", "Messages");
  QGroupBox* reports = frame("Frame3", "Use Me to Generate Reports");
  QGroupBox* everyday = frame("Frame4", "Use Me for Everyday Entries");
  QGroupBox* support = frame("Frame5", "Support");
  // One program, one version: the main menu's.
  QGroupBox* version = makeControl<QGroupBox>(
      this, QStringLiteral("Frame6"),
      QStringLiteral("Version ") + QString::fromLatin1(qv::shell::ProgramVersionText));

  auto button = [](QGroupBox* parent, const char* name, const char* text) {
    auto* b =
        makeControl<QPushButton>(parent, QString::fromLatin1(name), QString::fromLatin1(text));
    b->setMinimumHeight(32);
    parent->layout()->addWidget(b);
    return b;
  };
  for (QGroupBox* f : {setup, messages, reports, everyday, support, version}) new QVBoxLayout(f);
  customersButton = button(setup, "Command3", "&Customer Setup");
  ownerButton = button(setup, "Command4", "&Owner Setup");
  itemsButton = button(setup, "Command2", "Service and &Inventory Setup");
  trackingButton = button(setup, "Command5", "&Tracking Setup");
  reportsButton = button(reports, "Command9", "&Reports");
  invoiceButton = button(everyday, "Command18", "&Simple Invoicing");
  accountingButton = button(version, "Command1", "&Accounting Menu");
  exitButton = button(version, "Command6", "E&xit");

  waitLabel = makeControl<QLabel>(messages, QStringLiteral("Label1"),
                                  QString::fromLatin1(qv::shell::QvMenu::WaitText));
  waitLabel->setAlignment(Qt::AlignCenter);
  waitLabel->setAutoFillBackground(true);
  waitLabel->setStyleSheet(QStringLiteral("color: #FF0000; background-color: #404040;"));
  QFont big = waitLabel->font();
  big.setPointSize(18);
  waitLabel->setFont(big);
  waitLabel->setMinimumHeight(80);
  waitLabel->hide();
  messages->layout()->addWidget(waitLabel);

  supportPhone = makeControl<QLabel>(support, QStringLiteral("Label2"));
  supportAddress = makeControl<QLabel>(support, QStringLiteral("Label3"));
  for (QLabel* l : {supportPhone, supportAddress}) {
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMargin(6);
    support->layout()->addWidget(l);
  }
  for (QGroupBox* f : {setup, messages, reports, everyday, support, version})
    static_cast<QVBoxLayout*>(f->layout())->addStretch();

  auto* grid = new QGridLayout(this);
  grid->addWidget(setup, 0, 0);
  grid->addWidget(messages, 0, 1);
  grid->addWidget(reports, 0, 2);
  grid->addWidget(everyday, 1, 0);
  grid->addWidget(support, 1, 1);
  grid->addWidget(version, 1, 2);

  connect(customersButton, &QPushButton::clicked, this, [this] { openHiding<QvSimpleCustomer>(); });
  connect(ownerButton, &QPushButton::clicked, this, [this] { openHiding<QvSimpleOwner>(); });
  connect(itemsButton, &QPushButton::clicked, this, [this] { openHiding<QvSimpleInventory>(); });
  connect(trackingButton, &QPushButton::clicked, this,
          [this] { openHiding<SimpleTrackingNumber>(); });
  connect(reportsButton, &QPushButton::clicked, this, [this] { openHiding<QvSimpleReports>(); });
  connect(invoiceButton, &QPushButton::clicked, this, [this] { openInvoice(); });
  connect(accountingButton, &QPushButton::clicked, this, [this] { openAccountingMenu(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exitProgram(); });
}

void QvSimpleInvoiceMenu::load() {
  company_ = InvoiceDatabase::currentCompany();
  if (company_.isEmpty()) {
    qv::forms::setMousePointer(MousePointer::Default);
    qv::forms::msgBox(InvoiceDatabase::noCompanyMessage());
    unloadForm();
    return;
  }
  folder_ = InvoiceDatabase::companyFolder(company_);
  qv::forms::setCaption(this, caption(company_));
  supportPhone->setText(QStringLiteral("Qv Accounting support: see the user's guide"));
  supportAddress->setText(QStringLiteral("Help is in the user's guide of the program folder"));
  try {
    InvoiceDatabase::copyTemplateDatabase(folder_);
  } catch (const qv::db::DbError& e) {
    qv::forms::setMousePointer(MousePointer::Default);
    // A damaged template (or a file held or read-only) is named in the file's own words.
    qv::shell::showErrorEquals(e);
    unloadForm();
    return;
  }
  qv::forms::setMousePointer(MousePointer::Default);
  show();
  qv::forms::repaintNow(this);
}

template <class Screen>
void QvSimpleInvoiceMenu::openHiding() {
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  if (Screens::get<Screen>().showForm()) hideForm();
  qv::forms::setMousePointer(MousePointer::Default);
}

void QvSimpleInvoiceMenu::openInvoice() {
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  waitLabel->show();
  qv::forms::repaintNow(this);
  if (Screens::get<QvSimpleInvoice>().showForm()) {
    unloadForm();
    return;
  }
  waitLabel->hide();
  qv::forms::setMousePointer(MousePointer::Default);
}

void QvSimpleInvoiceMenu::openAccountingMenu() {
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  waitLabel->show();
  qv::forms::repaintNow(this);
  Screens::get<qv::shell::QvMenu>().showForm();
  qv::forms::setMousePointer(MousePointer::Default);
  unloadForm();
}

void QvSimpleInvoiceMenu::exitProgram() { qv::forms::endProgram(0); }

}  // namespace qv::invoicing
