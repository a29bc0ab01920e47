#include "invoicing/screens/QvSimpleReports.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "invoicing/CustomerFile.h"
#include "invoicing/InvoiceDatabase.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/TrackingCodes.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextRoom.h"
#include "platform/report/ReportControl.h"
#include "shell/ProgramState.h"

namespace qv::invoicing {

using qv::basic::Date;
using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");

QString formula(const char* name, const QString& value) {
  return QString::fromLatin1(name) + QStringLiteral("= ") + qv::report::quotedFormulaText(value);
}

}  // namespace

QString QvSimpleReports::caption(const QString& company) {
  return company + QStringLiteral(" - Simple Invoicing Reports");
}

QString QvSimpleReports::helpText() {
  return QStringLiteral(
      "The Month and Year from the starting date is used to create the monthly statement.  All "
      "other reports will be created using entries between the Starting and Ending Date.  If you "
      "do not limit the reports to one Account, all customers will be included.");
}

QString QvSimpleReports::noAccountMessage() {
  return QStringLiteral(
      "Choose a customer from the list, type an account number, or choose the blank line for all "
      "customers.");
}

QvSimpleReports::QvSimpleReports() : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("QvSimpleReports"));
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  auto label = [this](const char* name, const QString& text) {
    return makeControl<QLabel>(this, QString::fromLatin1(name), text);
  };
  startBox = makeControl<TextBox>(this, QStringLiteral("tStart"));
  endBox = makeControl<TextBox>(this, QStringLiteral("tEnd"));
  grid->addWidget(label("Label4", QStringLiteral("Starting Date")), 0, 0);
  grid->addWidget(startBox, 0, 1);
  grid->addWidget(label("Label5", QStringLiteral("Ending Date")), 1, 0);
  grid->addWidget(endBox, 1, 1);
  grid->addWidget(label("Label6", QStringLiteral("Choose a Customer or type the Account Number")),
                  2, 0, 1, 4);
  grid->addWidget(label("Label7", QStringLiteral("Limit To One Account")), 3, 0);
  customerBox = makeControl<ComboBox>(this, QStringLiteral("Combo1"));
  customerBox->setMovesOnArrows(true);
  grid->addWidget(customerBox, 3, 1);
  grid->addWidget(label("Label8", QStringLiteral("Customer")), 3, 2);
  accountBox = makeControl<TextBox>(this, QStringLiteral("tAccountNumber"));
  grid->addWidget(label("Label9", QStringLiteral("Account")), 4, 0);
  grid->addWidget(accountBox, 4, 1);
  auto* help = label("Label2", helpText());
  help->setWordWrap(true);
  grid->addWidget(help, 5, 0, 1, 4);

  const QStringList captions = {QStringLiteral("Print Statements"),
                                QStringLiteral("Print Invoices"),
                                QStringLiteral("Print Cash Slips"),
                                QStringLiteral("Print Payments on Account"),
                                QStringLiteral("Sales Totals"),
                                QStringLiteral("Sales By Customer"),
                                QStringLiteral("Invoiced Items for a Tracking Code")};
  auto* options = new QVBoxLayout;
  for (int i = 0; i < captions.size(); ++i) {
    auto* o = makeControl<QRadioButton>(this, QStringLiteral("Option%1").arg(i + 1), captions[i]);
    // A choice acts while it is set and clears itself, so it can be clicked again at once.
    o->setAutoExclusive(false);
    options->addWidget(o);
    reportOptions.push_back(o);
    connect(o, &QRadioButton::clicked, this, [this, o, i](bool checked) {
      if (!checked) return;
      run(static_cast<Report>(i));
      o->setChecked(false);
    });
  }
  grid->addLayout(options, 0, 4, 6, 1);

  trackingFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                         QStringLiteral("Invoiced Items by Tracking Code"));
  auto* tg = new QVBoxLayout(trackingFrame);
  trackingList = makeControl<qv::forms::ListBox>(trackingFrame, QStringLiteral("List1"));
  doneButton =
      makeControl<QPushButton>(trackingFrame, QStringLiteral("cDone"), QStringLiteral("&Done"));
  auto* panelHelp = makeControl<QLabel>(
      trackingFrame, QStringLiteral("Label3"),
      QStringLiteral("Click the Tracking Code in the List to Create a Report.  Only Active Codes "
                     "(Marked Show in Setup are Displayed).  The report includes all items sold "
                     "using this tracking code for all dates."));
  panelHelp->setWordWrap(true);
  tg->addWidget(panelHelp);
  tg->addWidget(trackingList);
  tg->addWidget(doneButton);
  // The panel keeps its room while it is closed: the options beside it never move.
  qv::forms::keepRoomWhenHidden(trackingFrame);
  trackingFrame->hide();
  grid->addWidget(trackingFrame, 0, 5, 6, 1);
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  grid->addWidget(exitButton, 6, 4);
  grid->setRowStretch(7, 1);

  attachDocumentDate(startBox);
  attachDocumentDate(endBox);
  connect(accountBox, &TextBox::textChanged, this, [this] { lookUpAccount(); });
  connect(trackingList, &qv::forms::ListBox::Click, this,
          [this] { printTracking(trackingList->ListIndex()); });
  connect(doneButton, &QPushButton::clicked, this, [this] { closeTrackingPanel(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });
}

QvSimpleReports::~QvSimpleReports() = default;

void QvSimpleReports::load() {
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  if (!folder) return;
  databasePath_ = InvoiceDatabase::path(*folder);
  db_ = InvoiceDatabase::open(*folder);
  reports_ = std::make_unique<InvoiceReports>(db_);
  due_ = OwnerSettings(db_).dueTerms();
  trackingList->Clear();
  for (const QString& code : TrackingCodes(db_).active()) trackingList->AddItem(code);
  qv::forms::widenForItems(trackingList);
  startBox->setText(shownDate(Date::today()));
  endBox->setText(shownDate(Date::today()));
  customerBox->Clear();
  customerBox->AddItem(kBlank);
  for (const Customer& c : CustomerFile(db_).byName())
    customerBox->AddItem(InvoiceReports::customerItem(c.account, c.name));
  customerBox->setListIndex(0);
  qv::forms::widenForItems(customerBox);
  accountBox->setText(kBlank);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->size().width(), screen->size().height());
    reportControl->setWindow(place.left, place.top, place.width, place.height);
  }
  for (QRadioButton* o : reportOptions) o->setChecked(false);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void QvSimpleReports::lookUpAccount() {
  const QString typed = accountBox->text();
  if (typed.isEmpty()) {
    accountBox->setText(kBlank);
    return;
  }
  if (typed == kBlank || !db_) return;
  const std::string digits = typed.trimmed().toStdString();
  // A text that is no account number leaves the customer box as it is.
  if (!qv::basic::IsNumeric(digits)) return;
  if (const auto c = CustomerFile(db_).find(static_cast<long>(qv::basic::Val(digits))))
    customerBox->setText(InvoiceReports::customerItem(c->account, c->name));
}

std::pair<Date, Date> QvSimpleReports::orderedDates() {
  const auto start = readDateBox(startBox->text()).value_or(Date::today());
  const auto end = readDateBox(endBox->text()).value_or(Date::today());
  const auto dates = InvoiceReports::ordered(start, end);
  if (dates.first != start) {
    const QString startText = startBox->text();
    startBox->setText(endBox->text());
    endBox->setText(startText);
  }
  return dates;
}

bool QvSimpleReports::chosenAccount(std::optional<long>& account) {
  const QString text = customerBox->Text();
  account.reset();
  if (text == kBlank || text.isEmpty()) return true;
  account = InvoiceReports::chosenAccount(text);
  if (account) return true;
  qv::forms::msgBox(noAccountMessage());
  return false;
}

void QvSimpleReports::run(Report report) {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  switch (report) {
    case Report::Statements:
      printStatements();
      break;
    case Report::Invoices:
    case Report::CashSlips:
    case Report::Payments:
      reprint(report);
      break;
    case Report::SalesTotals:
      printSales(false);
      break;
    case Report::SalesByCustomer:
      printSales(true);
      break;
    case Report::TrackingCodes:
      trackingFrame->show();
      trackingFrame->raise();
      break;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void QvSimpleReports::printStatements() {
  std::optional<long> account;
  if (!chosenAccount(account)) return;
  const Date start = readDateBox(startBox->text()).value_or(Date::today());
  const InvoiceReports::StatementMonth month = reports_->runStatements(start, due_, account);
  startBox->setText(shownDate(month.first));
  endBox->setText(shownDate(month.last));
  print(QStringLiteral("SimpleStatement.rpt"),
        {formula("StatementDate", InvoiceReports::statementDateFormula(month.last)),
         formula("PaymentDue", InvoiceReports::paymentDueFormula(month.due))});
}

void QvSimpleReports::reprint(Report report) {
  std::optional<long> account;
  if (!chosenAccount(account)) return;
  const auto [start, end] = orderedDates();
  const DocumentType type = report == Report::Invoices    ? DocumentType::Charge
                            : report == Report::CashSlips ? DocumentType::Cash
                                                          : DocumentType::Payment;
  reports_->markDocuments(start, end, type, account);
  print(type == DocumentType::Payment ? QStringLiteral("SimplePayment.rpt")
                                      : QStringLiteral("SimpleInvoice.rpt"),
        {});
}

void QvSimpleReports::printSales(bool byCustomer) {
  std::optional<long> account;
  if (byCustomer && !chosenAccount(account)) return;
  // Reversed dates are put in order, as the reprints do, instead of marking nothing.
  const auto [start, end] = orderedDates();
  reports_->markLines(start, end, account);
  print(byCustomer ? QStringLiteral("SimpleCustomerSales.rpt") : QStringLiteral("SimpleSales.rpt"),
        {formula("Headers", InvoiceReports::salesHeading(byCustomer, start, end)),
         formula("PrintDate", InvoiceReports::printDateFormula(Date::today()))});
}

void QvSimpleReports::printTracking(int index) {
  if (index < 0 || index >= trackingList->ListCount()) return;
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  const QString code = trackingList->List(index);
  reports_->markTrackingLines(code);
  print(QStringLiteral("SimpleSales.rpt"),
        {formula("Headers", InvoiceReports::trackingHeading(code)),
         formula("PrintDate", InvoiceReports::printDateFormula(Date::today()))});
  const QSignalBlocker block(trackingList);
  trackingList->setListIndex(-1);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void QvSimpleReports::print(const QString& templateName, const std::vector<QString>& formulas) {
  reportControl->setReportFileName(qv::files::ProgramFolder::filePath(templateName));
  reportControl->setDataFiles(0, databasePath_);
  for (int i = 0; i < static_cast<int>(formulas.size()); ++i)
    reportControl->setFormulas(i, formulas[i]);
  try {
    reportControl->PrintReport();
  } catch (const qv::report::ReportError& e) {
    tellFailure(e.number(), QString::fromStdString(e.description()));
  }
  // No formula of one report reaches the next.
  reportControl->setFormulas(0, QString());
  reportControl->setFormulas(1, QString());
}

void QvSimpleReports::closeTrackingPanel() { trackingFrame->hide(); }

void QvSimpleReports::exit() { returnToInvoiceMenu(*this); }

}  // namespace qv::invoicing
