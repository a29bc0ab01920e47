#include "reports/screens/CFlow.h"

#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/HoldWait.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/report/ReportControl.h"
#include "reports/CashFlowCalculation.h"
#include "reports/ReportHeadingFormulas.h"
#include "reports/Vendor1099Setup.h"
#include "reports/screens/CFlowScreens.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;

QString englishDate(const QDate& date) {
  return QLocale(QLocale::English).toString(date, QStringLiteral("dddd,  MMM. d, yyyy"));
}

QString failureText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

QString CFlow::templateOf(CashFlowReport report) {
  static const char* names[] = {"MGenCF.rpt", "MFullCF.rpt", "QGenCF.rpt", "QFullCF.rpt"};
  return QString::fromLatin1(names[static_cast<int>(report)]);
}

QString CFlow::titleOf(CashFlowReport report) {
  static const char* titles[] = {"General Monthly Cashflow for ", "Detailed Monthly Cashflow for ",
                                 "General Quarterly Cashflow for ",
                                 "Detailed Quarterly Cashflow for "};
  return QString::fromLatin1(titles[static_cast<int>(report)]);
}

bool CFlow::isMonthly(CashFlowReport report) {
  return report == CashFlowReport::GeneralMonthly || report == CashFlowReport::DetailedMonthly;
}

CFlow::CFlow() : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setWindowState(Qt::WindowMaximized);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);

  instructionLabel = makeControl<QLabel>(
      this, QStringLiteral("Label2"),
      QStringLiteral("Set the month and year for the start of the cash flow reports.  Then click "
                     "calculate.  The cashflow data will be calculated so you can run a cashflow "
                     "report.  All cashflow reports cover a twelve month period."));
  instructionLabel->setFrameShape(QFrame::Box);
  instructionLabel->setWordWrap(true);
  layout->addWidget(instructionLabel);

  auto* lists = new QGridLayout;
  periodLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"), {QStringLiteral("Month"), QStringLiteral("Year")});
  monthCombo = makeControl<qv::forms::ComboBox>(this, QStringLiteral("ComboMonth"));
  yearCombo = makeControl<qv::forms::ComboBox>(this, QStringLiteral("ComboYear"));
  lists->addWidget(periodLabels[0], 0, 0);
  lists->addWidget(periodLabels[1], 0, 1);
  lists->addWidget(monthCombo, 1, 0);
  lists->addWidget(yearCombo, 1, 1);
  layout->addLayout(lists);

  auto* buttons = new QHBoxLayout;
  calculateButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Calculate"));
  exitButtons.push_back(makeControl<QPushButton>(
      this, qv::forms::arrayName(QStringLiteral("Command2"), 0), QStringLiteral("&Exit")));
  reportsButton =
      makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Reports"));
  // The buttons keep their sizes when Reports is shown after a calculation.
  qv::forms::keepRoomWhenHidden(reportsButton);
  reportsButton->hide();
  buttons->addWidget(calculateButton);
  buttons->addWidget(reportsButton);
  buttons->addWidget(exitButtons[0]);
  layout->addLayout(buttons);

  calculatingLabel = makeControl<QLabel>(this, QStringLiteral("Label3"),
                                         QStringLiteral("Calculating Cashflow Information"));
  calculatingLabel->setAlignment(Qt::AlignCenter);
  QFont big = calculatingLabel->font();
  big.setPointSize(18);
  calculatingLabel->setFont(big);
  calculatingLabel->hide();
  layout->addWidget(calculatingLabel);

  reportsFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                        QStringLiteral("Select A Cashflow Report"));
  auto* panel = new QVBoxLayout(reportsFrame);
  reportOptions = qv::forms::makeControlArray<QRadioButton>(
      reportsFrame, QStringLiteral("Option1"),
      {QStringLiteral("General Monthly Cashflow Report"),
       QStringLiteral("Detailed Monthly Cashflow Report"),
       QStringLiteral("General Quarterly Cashflow Report"),
       QStringLiteral("Detailed Quarterly Cashflow Report")});
  for (QRadioButton* option : reportOptions) {
    qv::forms::clickOnceOnDoubleClick(option);
    // Switched off again by code after each report.
    option->setAutoExclusive(false);
    panel->addWidget(option);
  }
  closeButton = makeControl<QPushButton>(reportsFrame, QStringLiteral("Command4"),
                                         QStringLiteral("&Close Screen"));
  exitButtons.push_back(makeControl<QPushButton>(
      reportsFrame, qv::forms::arrayName(QStringLiteral("Command2"), 1), QStringLiteral("&Exit")));
  panel->addWidget(closeButton);
  panel->addWidget(exitButtons[1]);
  reportsFrame->hide();
  layout->addWidget(reportsFrame);
  layout->addStretch();

  connect(calculateButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
  for (QPushButton* exit : exitButtons)
    connect(exit, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(reportsButton, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { Command4_Click(); });
  qv::forms::onArrayClick<QRadioButton>(reportOptions, this, [this](int i) { Option1_Click(i); });
}

CFlow::~CFlow() = default;

void CFlow::load() {
  company_ = currentCompanyOrEnd(QStringLiteral("you can create cashflows"));
  booksPath_ = booksPathOf(company_);
  qv::forms::setCaption(this, QStringLiteral("Cashflow for ") + company_);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const auto place = qv::report::windowPlacementFor(screen.width(), screen.height());
  reportControl->setWindow(place.left, place.top, place.width, place.height);

  books_ = qv::db::Database::open(booksPath_.toStdString());
  const QStringList years = Vendor1099Setup(*books_).Years();
  monthCombo->Clear();
  for (int m = 1; m <= 12; ++m) monthCombo->AddItem(QString::number(m));
  yearCombo->Clear();
  for (auto it = years.rbegin(); it != years.rend(); ++it) yearCombo->AddItem(*it);
  monthCombo->setListIndex(0);
  if (yearCombo->ListCount() > 0) yearCombo->setListIndex(yearCombo->ListCount() - 1);

  try {
    // The screen opens without its work tables when they cannot be made.
    const qv::db::WaitingWork without(qv::db::WaitingWork::Kind::OpeningWithout);
    CashFlowCalculation(*books_).RebuildCashFlowTables();
  } catch (const std::exception& e) {
    qv::forms::msgBox(QStringLiteral("The cash-flow work tables could not be made.") +
                      QLatin1Char('\r') + failureText(e));
  }
  qv::forms::setMousePointer(MousePointer::Default);
}

void CFlow::onUnload() { books_.reset(); }

void CFlow::exitByWindowBox() { Command2_Click(); }

void CFlow::Command1_Click() {
  QString message;
  const auto window = CashFlowWindow::fromTexts(monthCombo->Text(), yearCombo->Text(), &message);
  if (!window) {
    qv::forms::msgBox(message);
    return;
  }
  calculatingLabel->show();
  qv::forms::repaintNow(calculatingLabel);
  qv::forms::setMousePointer(MousePointer::Hourglass);
  monthCombo->setEnabled(false);
  yearCombo->setEnabled(false);
  calculateButton->hide();
  exitButtons[0]->hide();
  reportsButton->hide();
  try {
    CashFlowCalculation(*books_).Calculate(*window);
    window_ = window;
  } catch (const std::exception& e) {
    readyState();
    qv::forms::msgBox(QStringLiteral("The cash flow could not be calculated.") + QLatin1Char('\r') +
                      failureText(e));
    return;
  }
  readyState();
}

void CFlow::readyState() {
  calculatingLabel->hide();
  monthCombo->setEnabled(true);
  yearCombo->setEnabled(true);
  calculateButton->show();
  exitButtons[0]->show();
  // Reports only once there is a calculation to report.
  reportsButton->setVisible(window_.has_value());
  qv::forms::setMousePointer(MousePointer::Default);
  // The buttons were hidden while the calculation ran, which moved the focus on to Exit; it
  // goes to the next step instead, so that Enter does not leave the screen.
  if (window_)
    reportsButton->setFocus();
  else
    monthCombo->setFocus();
}

void CFlow::Command2_Click() {
  books_.reset();
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void CFlow::ReportHeadingFormulas() {
  dateRange_ = QStringLiteral("DateRange= ") +
               qv::report::quotedFormulaText(QStringLiteral("Beginning  ") +
                                             englishDate(window_->startDate()));
}

void CFlow::Command3_Click() {
  if (!window_) return;
  for (QRadioButton* option : reportOptions) option->setChecked(false);
  ReportHeadingFormulas();
  reportsFrame->show();
  calculateButton->hide();
  exitButtons[0]->hide();
  reportsButton->hide();
  monthCombo->setEnabled(false);
  yearCombo->setEnabled(false);
  // The cash-flow reports print on the current printer; the company's chosen report printer
  // (ReportPrinterName) is left as it is, so the other report screens still check against it.
}

void CFlow::Command4_Click() {
  reportsFrame->hide();
  calculateButton->show();
  exitButtons[0]->show();
  reportsButton->show();
  monthCombo->setEnabled(true);
  yearCombo->setEnabled(true);
}

void CFlow::MonthHeadingFormulas() {
  for (int k = 1; k <= 12; ++k)
    reportControl->setFormulas(
        k + 2, QStringLiteral("MH%1= ").arg(k) +
                   qv::report::quotedFormulaText(MonthName(window_->calendarMonth(k))));
}

void CFlow::Option1_Click(int index) {
  if (!reportOptions[static_cast<size_t>(index)]->isChecked() || !window_) return;
  printReport(static_cast<CashFlowReport>(index));
  reportOptions[static_cast<size_t>(index)]->setChecked(false);
}

void CFlow::printReport(CashFlowReport chosen) {
  const bool monthly = isMonthly(chosen);
  auto& report = *reportControl;
  report.setReportFileName(qv::files::ProgramFolder::filePath(templateOf(chosen)));
  report.setFormulas(
      0, QStringLiteral("Title= ") + qv::report::quotedFormulaText(titleOf(chosen) + company_));
  report.setFormulas(1, dateRange_);
  report.setFormulas(2, qv::reports::TimeStampFormula(qv::reports::StampMoment()));
  if (monthly) MonthHeadingFormulas();
  report.setDataFiles(0, booksPath_);
  try {
    report.PrintReport();
  } catch (const qv::report::ReportError& e) {
    qv::forms::msgBox(QStringLiteral("The report could not be printed.") + QLatin1Char('\r') +
                      QString::fromStdString(e.description()));
  }
  if (monthly)
    for (int slot = 3; slot <= 14; ++slot) report.setFormulas(slot, QString());
}

}  // namespace qv::reports
