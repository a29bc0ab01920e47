#include "ledger/screens/CheckRegister.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ledger/BankingValues.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/db/Database.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "shell/screens/PrinterDialogCheck.h"
#include "shell/screens/StandardReport.h"

namespace qv::ledger {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

CheckRegister::CheckRegister() : report_(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("CheckRegister"));
  setWindowTitle(QStringLiteral("Check Register"));
  setWindowState(Qt::WindowMaximized);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8.25);
  setFont(f);
  buildControls();
}

CheckRegister::~CheckRegister() = default;

void CheckRegister::buildControls() {
  auto* layout = new QGridLayout(this);
  layout->addWidget(makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 1),
                                        QStringLiteral("Type of Account")),
                    0, 0);
  accountTypeCombo = makeControl<ComboBox>(this, QStringLiteral("Combo2"));
  layout->addWidget(accountTypeCombo, 1, 0);
  layout->addWidget(makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 0),
                                        QStringLiteral("Account")),
                    2, 0);
  accountCombo = makeControl<ComboBox>(this, QStringLiteral("Combo1"));
  layout->addWidget(accountCombo, 3, 0);
  instructionLabel = makeControl<QLabel>(
      this, QStringLiteral("Label2"),
      QStringLiteral("Report will be for the month and year in the date you enter."));
  instructionLabel->setFrameShape(QFrame::Box);
  layout->addWidget(instructionLabel, 4, 0, 1, 2);
  dateBox = makeControl<TextBox>(this, QStringLiteral("Text1"));
  endDateBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  endDateBox->setEnabled(false);
  // Disabled, yet readable: dark text on the grey box.
  endDateBox->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192); color: black;"));
  layout->addWidget(dateBox, 5, 0);
  layout->addWidget(endDateBox, 5, 1);
  reportButton =
      makeControl<QPushButton>(this, QStringLiteral("cReport"), QStringLiteral("&Report"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  layout->addWidget(reportButton, 6, 0);
  layout->addWidget(exitButton, 6, 1);
  exitingLabel = makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Exiting"));
  QFont big = exitingLabel->font();
  big.setPointSize(24);
  big.setBold(true);
  exitingLabel->setFont(big);
  exitingLabel->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
  exitingLabel->hide();
  layout->addWidget(exitingLabel, 7, 0, 1, 2);
  layout->setRowStretch(8, 1);
  layout->setColumnStretch(2, 1);

  connect(accountTypeCombo, &ComboBox::Change, this,
          [this] { qv::shell::runWithStandardReport([this] { FillRegisterAccountList(); }); });
  connect(accountTypeCombo, &ComboBox::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { FillRegisterAccountList(); }); });
  // A text that is no date is told once and the box takes back the date it held.
  dateBox->setDateRefusal([](const QString& text) { return banking::typedDate(text).has_value(); });
  connect(dateBox, &TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
  connect(reportButton, &QPushButton::clicked, this,
          [this] { qv::shell::runWithStandardReport([this] { cReport_Click(); }); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

void CheckRegister::load() {
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Check Register"));
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("CheckRegister.rpt")));
  banking::PlaceReportWindow(*report_);
  CompanyBooksPath = banking::CompanyBooksPath(company);
  dateBox->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
  RegisterMonthWindow();
  books_ = banking::OpenCompanyBooks(company);
  accountTypeCombo->Clear();
  accountTypeCombo->AddItem(QStringLiteral("Cash"));
  accountTypeCombo->AddItem(QStringLiteral("Liabilities"));
  accountTypeCombo->setText(QStringLiteral("Cash"));
  FillRegisterAccountList();
}

void CheckRegister::onUnload() { books_.reset(); }

void CheckRegister::exitByWindowBox() { cExit_Click(); }

void CheckRegister::FillRegisterAccountList() {
  if (!books_) return;
  const QString type = accountTypeCombo->Text();
  if (type == QLatin1String("Cash"))
    lastKind_ = RegisterKind::Check;
  else if (type == QLatin1String("Liabilities"))
    lastKind_ = RegisterKind::Liability;
  accountCombo->Clear();
  for (const QString& group : RegisterAccountList(*books_, lastKind_)) accountCombo->AddItem(group);
}

void CheckRegister::Text1_LostFocus() {
  const auto date = banking::typedDate(dateBox->text());
  if (!date) return;
  dateBox->setText(banking::formatDate(*date, "mm/dd/yyyy"));
  RegisterMonthWindow();
}

void CheckRegister::RegisterMonthWindow() {
  const auto date = banking::typedDate(dateBox->text());
  if (!date) return;
  const MonthWindow w = qv::ledger::RegisterMonthWindow(*date);
  dateBox->setText(banking::formatDate(w.Start, "mm/dd/yyyy"));
  endDateBox->setText(banking::formatDate(w.End, "mm/dd/yyyy"));
}

void CheckRegister::cReport_Click() {
  qv::shell::PrinterDialogCheck();
  PrintRegister();
}

void CheckRegister::PrintRegister() {
  if (accountCombo->Text().isEmpty()) accountCombo->setText(QStringLiteral(" "));
  if (accountCombo->Text() == QLatin1String(" ")) {
    qv::forms::msgBox(
        QStringLiteral("You must select an account before creating a check register."));
    return;
  }
  if (!banking::typedDate(dateBox->text())) {
    dateBox->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
    RegisterMonthWindow();
  }
  RegisterKind kind;
  if (accountTypeCombo->Text() == QLatin1String("Cash"))
    kind = RegisterKind::Check;
  else if (accountTypeCombo->Text() == QLatin1String("Liabilities"))
    kind = RegisterKind::Liability;
  else
    return;
  const QString group = accountCombo->Text();
  const MonthWindow window = qv::ledger::RegisterMonthWindow(*banking::typedDate(dateBox->text()));
  OpeningBalance = RegisterOpeningBalance(*books_, kind, group, window.Start);
  const RegisterSource rows = RegisterRows(kind, group, window);
  report_->setRecordSource(rows.Sql, rows.Params);
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  report_->setFormulas(3, RegisterBalanceFormula(OpeningBalance));
  report_->setFormulas(0, RegisterTitleFormula(kind, group));
  report_->setFormulas(1, RegisterDateRangeFormula(window));
  report_->setFormulas(2, RegisterTimeStampFormula(qv::basic::Date::now()));
  report_->setReportFileName(banking::ProgramFile(RegisterTemplate(kind)));
  report_->setDataFiles(0, CompanyBooksPath);
  report_->setSelectionFormula(RegisterSelectionFormula(group, window));
  banking::RunReport(*report_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void CheckRegister::cExit_Click() {
  exitingLabel->show();
  qv::forms::repaintNow(exitingLabel);
  if (banking::MenuReturner()) banking::MenuReturner()();
  unloadForm();
}

}  // namespace qv::ledger
