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
  Combo2 = makeControl<ComboBox>(this, QStringLiteral("Combo2"));
  layout->addWidget(Combo2, 1, 0);
  layout->addWidget(makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 0),
                                        QStringLiteral("Account")),
                    2, 0);
  Combo1 = makeControl<ComboBox>(this, QStringLiteral("Combo1"));
  layout->addWidget(Combo1, 3, 0);
  Label2 = makeControl<QLabel>(
      this, QStringLiteral("Label2"),
      QStringLiteral("Report will be for the month and year in the date you enter."));
  Label2->setFrameShape(QFrame::Box);
  layout->addWidget(Label2, 4, 0, 1, 2);
  Text1 = makeControl<TextBox>(this, QStringLiteral("Text1"));
  Text2 = makeControl<TextBox>(this, QStringLiteral("Text2"));
  Text2->setEnabled(false);
  // Disabled, yet readable: dark text on the grey box.
  Text2->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192); color: black;"));
  layout->addWidget(Text1, 5, 0);
  layout->addWidget(Text2, 5, 1);
  cReport = makeControl<QPushButton>(this, QStringLiteral("cReport"), QStringLiteral("&Report"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  layout->addWidget(cReport, 6, 0);
  layout->addWidget(cExit, 6, 1);
  Label3 = makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Exiting"));
  QFont big = Label3->font();
  big.setPointSize(24);
  big.setBold(true);
  Label3->setFont(big);
  Label3->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
  Label3->hide();
  layout->addWidget(Label3, 7, 0, 1, 2);
  layout->setRowStretch(8, 1);
  layout->setColumnStretch(2, 1);

  connect(Combo2, &ComboBox::Change, this,
          [this] { qv::shell::runWithStandardReport([this] { FillRegisterAccountList(); }); });
  connect(Combo2, &ComboBox::Click, this,
          [this] { qv::shell::runWithStandardReport([this] { FillRegisterAccountList(); }); });
  connect(Text1, &TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
  connect(cReport, &QPushButton::clicked, this,
          [this] { qv::shell::runWithStandardReport([this] { cReport_Click(); }); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

void CheckRegister::load() {
  const QString company = banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Check Register"));
  report_->setReportFileName(banking::ProgramFile(QStringLiteral("CheckRegister.rpt")));
  banking::PlaceReportWindow(*report_);
  CompanyBooksPath = banking::CompanyBooksPath(company);
  Text1->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
  RegisterMonthWindow();
  books_ = banking::OpenCompanyBooks(company);
  Combo2->Clear();
  Combo2->AddItem(QStringLiteral("Cash"));
  Combo2->AddItem(QStringLiteral("Liabilities"));
  Combo2->setText(QStringLiteral("Cash"));
  FillRegisterAccountList();
}

void CheckRegister::onUnload() { books_.reset(); }

void CheckRegister::exitByWindowBox() { cExit_Click(); }

void CheckRegister::FillRegisterAccountList() {
  if (!books_) return;
  const QString type = Combo2->Text();
  if (type == QLatin1String("Cash"))
    lastKind_ = RegisterKind::Check;
  else if (type == QLatin1String("Liabilities"))
    lastKind_ = RegisterKind::Liability;
  Combo1->Clear();
  for (const QString& group : RegisterAccountList(*books_, lastKind_)) Combo1->AddItem(group);
}

void CheckRegister::Text1_LostFocus() {
  auto date = banking::typedDate(Text1->text());
  if (!date) {
    qv::forms::msgBox(QStringLiteral("You entered an invalid date."));
    date = qv::basic::Date::today();
  }
  Text1->setText(banking::formatDate(*date, "mm/dd/yyyy"));
  RegisterMonthWindow();
}

void CheckRegister::RegisterMonthWindow() {
  const auto date = banking::typedDate(Text1->text());
  if (!date) return;
  const MonthWindow w = qv::ledger::RegisterMonthWindow(*date);
  Text1->setText(banking::formatDate(w.Start, "mm/dd/yyyy"));
  Text2->setText(banking::formatDate(w.End, "mm/dd/yyyy"));
}

void CheckRegister::cReport_Click() {
  qv::shell::PrinterDialogCheck();
  PrintRegister();
}

void CheckRegister::PrintRegister() {
  if (Combo1->Text().isEmpty()) Combo1->setText(QStringLiteral(" "));
  if (Combo1->Text() == QLatin1String(" ")) {
    qv::forms::msgBox(
        QStringLiteral("You must select an account before creating a check register."));
    return;
  }
  if (!banking::typedDate(Text1->text())) {
    Text1->setText(banking::formatDate(qv::basic::Date::today(), "mm/dd/yyyy"));
    RegisterMonthWindow();
  }
  RegisterKind kind;
  if (Combo2->Text() == QLatin1String("Cash"))
    kind = RegisterKind::Check;
  else if (Combo2->Text() == QLatin1String("Liabilities"))
    kind = RegisterKind::Liability;
  else
    return;
  const QString group = Combo1->Text();
  const MonthWindow window = qv::ledger::RegisterMonthWindow(*banking::typedDate(Text1->text()));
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
  Label3->show();
  qv::forms::repaintNow(Label3);
  if (banking::MenuReturner()) banking::MenuReturner()();
  unloadForm();
}

}  // namespace qv::ledger
