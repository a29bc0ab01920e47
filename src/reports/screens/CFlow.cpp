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
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/report/ReportControl.h"
#include "reports/CashFlowCalculation.h"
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

CFlow::CFlow() : CrystalReport1(std::make_unique<qv::report::ReportControl>()) {
  setWindowState(Qt::WindowMaximized);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);

  Label2 = makeControl<QLabel>(
      this, QStringLiteral("Label2"),
      QStringLiteral("Set the month and year for the start of the cash flow reports.  Then click "
                     "calculate.  The cashflow data will be calculated so you can run a cashflow "
                     "report.  All cashflow reports cover a twelve month period."));
  Label2->setFrameShape(QFrame::Box);
  Label2->setWordWrap(true);
  layout->addWidget(Label2);

  auto* lists = new QGridLayout;
  Label1 = qv::forms::makeControlArray<QLabel>(this, QStringLiteral("Label1"),
                                               {QStringLiteral("Month"), QStringLiteral("Year")});
  ComboMonth = makeControl<qv::forms::ComboBox>(this, QStringLiteral("ComboMonth"));
  ComboYear = makeControl<qv::forms::ComboBox>(this, QStringLiteral("ComboYear"));
  lists->addWidget(Label1[0], 0, 0);
  lists->addWidget(Label1[1], 0, 1);
  lists->addWidget(ComboMonth, 1, 0);
  lists->addWidget(ComboYear, 1, 1);
  layout->addLayout(lists);

  auto* buttons = new QHBoxLayout;
  Command1 =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Calculate"));
  Command2.push_back(makeControl<QPushButton>(
      this, qv::forms::arrayName(QStringLiteral("Command2"), 0), QStringLiteral("&Exit")));
  Command3 = makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Reports"));
  Command3->hide();
  buttons->addWidget(Command1);
  buttons->addWidget(Command3);
  buttons->addWidget(Command2[0]);
  layout->addLayout(buttons);

  Label3 = makeControl<QLabel>(this, QStringLiteral("Label3"),
                               QStringLiteral("Calculating Cashflow Information"));
  Label3->setAlignment(Qt::AlignCenter);
  QFont big = Label3->font();
  big.setPointSize(18);
  Label3->setFont(big);
  Label3->hide();
  layout->addWidget(Label3);

  Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                  QStringLiteral("Select A Cashflow Report"));
  auto* panel = new QVBoxLayout(Frame1);
  Option1 = qv::forms::makeControlArray<QRadioButton>(
      Frame1, QStringLiteral("Option1"),
      {QStringLiteral("General Monthly Cashflow Report"),
       QStringLiteral("Detailed Monthly Cashflow Report"),
       QStringLiteral("General Quarterly Cashflow Report"),
       QStringLiteral("Detailed Quarterly Cashflow Report")});
  for (QRadioButton* option : Option1) {
    // Switched off again by code after each report.
    option->setAutoExclusive(false);
    panel->addWidget(option);
  }
  Command4 =
      makeControl<QPushButton>(Frame1, QStringLiteral("Command4"), QStringLiteral("&Close Screen"));
  Command2.push_back(makeControl<QPushButton>(
      Frame1, qv::forms::arrayName(QStringLiteral("Command2"), 1), QStringLiteral("&Exit")));
  panel->addWidget(Command4);
  panel->addWidget(Command2[1]);
  Frame1->hide();
  layout->addWidget(Frame1);
  layout->addStretch();

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  for (QPushButton* exit : Command2)
    connect(exit, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  qv::forms::onArrayClick<QRadioButton>(Option1, this, [this](int i) { Option1_Click(i); });
}

CFlow::~CFlow() = default;

void CFlow::load() {
  company_ = currentCompanyOrEnd(QStringLiteral("you can create cashflows"));
  booksPath_ = booksPathOf(company_);
  qv::forms::setCaption(this, QStringLiteral("Cashflow for ") + company_);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const auto place = qv::report::windowPlacementFor(screen.width(), screen.height());
  CrystalReport1->setWindow(place.left, place.top, place.width, place.height);

  books_ = qv::db::Database::open(booksPath_.toStdString());
  const QStringList years = Vendor1099Setup(*books_).Years();
  ComboMonth->Clear();
  for (int m = 1; m <= 12; ++m) ComboMonth->AddItem(QString::number(m));
  ComboYear->Clear();
  for (auto it = years.rbegin(); it != years.rend(); ++it) ComboYear->AddItem(*it);
  ComboMonth->setListIndex(0);
  if (ComboYear->ListCount() > 0) ComboYear->setListIndex(ComboYear->ListCount() - 1);

  try {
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
  const auto window = CashFlowWindow::fromTexts(ComboMonth->Text(), ComboYear->Text(), &message);
  if (!window) {
    qv::forms::msgBox(message);
    return;
  }
  Label3->show();
  qv::forms::repaintNow(Label3);
  qv::forms::setMousePointer(MousePointer::Hourglass);
  ComboMonth->setEnabled(false);
  ComboYear->setEnabled(false);
  Command1->hide();
  Command2[0]->hide();
  Command3->hide();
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
  Label3->hide();
  ComboMonth->setEnabled(true);
  ComboYear->setEnabled(true);
  Command1->show();
  Command2[0]->show();
  // Reports only once there is a calculation to report.
  Command3->setVisible(window_.has_value());
  qv::forms::setMousePointer(MousePointer::Default);
}

void CFlow::Command2_Click() {
  books_.reset();
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void CFlow::ReportHeadingFormulas() {
  const QLocale english(QLocale::English);
  const QDateTime now = QDateTime::currentDateTime();
  dateRange_ = QStringLiteral("DateRange= ") +
               qv::report::quotedFormulaText(QStringLiteral("Beginning  ") +
                                             englishDate(window_->startDate()));
  timeStamp_ =
      QStringLiteral("TimeStamp= ") +
      qv::report::quotedFormulaText(QStringLiteral("Created on ") + englishDate(now.date()) +
                                    QStringLiteral(" At ") +
                                    english.toString(now.time(), QStringLiteral("hh:mm AP")));
}

void CFlow::Command3_Click() {
  if (!window_) return;
  for (QRadioButton* option : Option1) option->setChecked(false);
  ReportHeadingFormulas();
  Frame1->show();
  Command1->hide();
  Command2[0]->hide();
  Command3->hide();
  ComboMonth->setEnabled(false);
  ComboYear->setEnabled(false);
  // The cash-flow reports print on the current printer; the company's chosen report printer
  // (ReportPrinterName) is left as it is, so the other report screens still check against it.
}

void CFlow::Command4_Click() {
  Frame1->hide();
  Command1->show();
  Command2[0]->show();
  Command3->show();
  ComboMonth->setEnabled(true);
  ComboYear->setEnabled(true);
}

void CFlow::MonthHeadingFormulas() {
  for (int k = 1; k <= 12; ++k)
    CrystalReport1->setFormulas(
        k + 2, QStringLiteral("MH%1= ").arg(k) +
                   qv::report::quotedFormulaText(MonthName(window_->calendarMonth(k))));
}

void CFlow::Option1_Click(int index) {
  if (!Option1[static_cast<size_t>(index)]->isChecked() || !window_) return;
  printReport(static_cast<CashFlowReport>(index));
  Option1[static_cast<size_t>(index)]->setChecked(false);
}

void CFlow::printReport(CashFlowReport chosen) {
  const bool monthly = isMonthly(chosen);
  auto& report = *CrystalReport1;
  report.setReportFileName(qv::files::ProgramFolder::filePath(templateOf(chosen)));
  report.setFormulas(
      0, QStringLiteral("Title= ") + qv::report::quotedFormulaText(titleOf(chosen) + company_));
  report.setFormulas(1, dateRange_);
  report.setFormulas(2, timeStamp_);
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
