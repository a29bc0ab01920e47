#include "reports/screens/QvBudget.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "reports/BudgetActuals.h"
#include "reports/BudgetReportData.h"
#include "reports/CashFlowBudgetFields.h"
#include "shell/CompanyContext.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;

const QString kBlank = QStringLiteral(" ");

QStringList monthList() {
  QStringList months;
  for (int m = 1; m <= 12; ++m) months << BudgetPeriod::monthName(m);
  return months;
}

}  // namespace

QString QvBudget::UnstoredQuestion() {
  return QStringLiteral(
      "The budget of this line was changed and not stored with Update.  Do you want to leave "
      "it without storing it?");
}

QvBudget::QvBudget() : reportControl(std::make_unique<qv::report::ReportControl>()) {
  setWindowState(Qt::WindowMaximized);
  qv::forms::setCaption(this, QStringLiteral("Budgeting"));
  auto* layout = new QVBoxLayout(this);
  buildStepFrames();
  buildBudgetFrame();
  buildReportsFrame();
  exitingFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame9"), QStringLiteral("Frame9"));
  exitingLabel = makeControl<QLabel>(exitingFrame, QStringLiteral("Label5"),
                                     QStringLiteral("Exiting.  Please Wait."));
  QFont big = exitingLabel->font();
  big.setPointSize(24);
  exitingLabel->setFont(big);
  exitingLabel->setAlignment(Qt::AlignCenter);
  (new QVBoxLayout(exitingFrame))->addWidget(exitingLabel);
  for (QGroupBox* f :
       {optionsFrame, startFrame, budgetOrExitFrame, budgetFrame, reportsFrame, exitingFrame})
    layout->addWidget(f);
  layout->addStretch();
}

QvBudget::~QvBudget() = default;

void QvBudget::buildStepFrames() {
  optionsFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                        QStringLiteral("1:  Choose your Options"));
  auto* g1 = new QGridLayout(optionsFrame);
  toActualLabel = makeControl<QLabel>(optionsFrame, QStringLiteral("Label1"),
                                      QStringLiteral("Update Budget To Actual Prior To This Date"));
  toActualMonthCombo = qv::forms::makeChoiceList(optionsFrame, QStringLiteral("Combo2"));
  toActualYearBox = makeControl<qv::forms::TextBox>(optionsFrame, QStringLiteral("Text2"));
  setToActualButton = makeControl<QPushButton>(optionsFrame, QStringLiteral("cUpdateActual"),
                                               QStringLiteral("&Set To Actual"));
  g1->addWidget(toActualLabel, 0, 0, 1, 3);
  g1->addWidget(toActualMonthCombo, 1, 0);
  g1->addWidget(toActualYearBox, 1, 1);
  g1->addWidget(setToActualButton, 1, 2);
  const QStringList texts = {
      QStringLiteral(
          "When You Update Budget To Actual, All Months Budgets Are Set To The Actual.  This Is "
          "Useful If You Are Doing A Perpetual Budget.  An Example:  It is May 2001 And You Want "
          "To Update Your 2001 Budget.  This Option Replaces The Whole Budget Before The Date You "
          "Specify With The Actual Amounts: Every Budget Amount Of Those Months Is Removed, And "
          "A Month Or Account Without Actual Amounts Is Left With No Budget.  This Will Set All "
          "Months, Even If They Are Not Included In the Twelve Month Budget You Are Preparing.  "
          "This Is Permanent And Prevoious Budgets Are Changed.  Months From The Date You "
          "Specify On Are Not Changed.  This Affects Beginning Cash Balances."),
      QStringLiteral(
          "Choose General Budget If You Want To Work On The Entity and Account Level.  Amounts "
          "Are Distributed To Enterprises And Groups In the Same Percentages As The Previous "
          "Year."),
      QStringLiteral(
          "Choose Detailed Budget If You Want To Work Down To The Enterprise And Group Level.  "
          "Hint: Do A General First, Then Go To Detailed And Only Change The Detailed Accounts "
          "Not Distributed As In The Prevouious Year")};
  optionHelpLabels =
      qv::forms::makeControlArray<QLabel>(optionsFrame, QStringLiteral("Label2"), texts);
  for (int i = 0; i < 3; ++i) {
    optionHelpLabels[i]->setWordWrap(true);
    g1->addWidget(optionHelpLabels[i], 2 + i, 0, 1, 3);
  }

  startFrame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame2"),
      QStringLiteral("2: Choose The Month And Year To Start The Twelve Month Budget"));
  auto* g2 = new QHBoxLayout(startFrame);
  startMonthCombo = qv::forms::makeChoiceList(startFrame, QStringLiteral("Combo1"));
  startYearBox = makeControl<qv::forms::TextBox>(startFrame, QStringLiteral("Text1"));
  g2->addWidget(startMonthCombo);
  g2->addWidget(startYearBox);

  budgetOrExitFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame3"),
                                             QStringLiteral("3:  Click Budget Or Exit"));
  auto* g3 = new QHBoxLayout(budgetOrExitFrame);
  generalButton = makeControl<QPushButton>(budgetOrExitFrame, QStringLiteral("cBudget"),
                                           QStringLiteral("&General (Start)"));
  detailedButton = makeControl<QPushButton>(budgetOrExitFrame, QStringLiteral("cBudget2"),
                                            QStringLiteral("&Detailed (FineTune)"));
  reportsButton = makeControl<QPushButton>(budgetOrExitFrame, QStringLiteral("cReports"),
                                           QStringLiteral("&Reports"));
  exitButton =
      makeControl<QPushButton>(budgetOrExitFrame, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  for (auto* b : {generalButton, detailedButton, reportsButton, exitButton}) g3->addWidget(b);

  connect(setToActualButton, &QPushButton::clicked, this, [this] { cUpdateActual_Click(); });
  connect(generalButton, &QPushButton::clicked, this, [this] { cBudget_Click(); });
  connect(detailedButton, &QPushButton::clicked, this, [this] { cBudget2_Click(); });
  connect(reportsButton, &QPushButton::clicked, this, [this] { cReports_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(startYearBox, &qv::forms::TextBox::lostFocus, this, [this] { Text1_LostFocus(); });
}

void QvBudget::buildReportsFrame() {
  reportsFrame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame8"), QStringLiteral("Budgeting Reports"));
  auto* g = new QGridLayout(reportsFrame);
  int row = 0;
  for (const BudgetReport& r : BudgetReports()) {
    auto* option = makeControl<QRadioButton>(reportsFrame, QString::fromLatin1(r.option),
                                             QString::fromLatin1(r.caption));
    option->setAutoExclusive(false);
    const int member = static_cast<int>(reportOptions.size());
    connect(option, &QRadioButton::clicked, this, [this, member] { PrintBudgetReport(member); });
    qv::forms::clickOnceOnDoubleClick(option);
    reportOptions.push_back(option);
    g->addWidget(option, row % 4, row / 4);
    ++row;
  }
  startingCashOption = makeControl<QRadioButton>(reportsFrame, QStringLiteral("Option13"),
                                                 QStringLiteral("Change Starting Cash Balance"));
  startingCashOption->setAutoExclusive(false);
  startingCashBox = makeControl<qv::forms::TextBox>(reportsFrame, QStringLiteral("Text7"),
                                                    QStringLiteral("0.00"));
  startingCashBox->setEnabled(false);
  startingCashLabel = makeControl<QLabel>(
      reportsFrame, QStringLiteral("Label3"),
      QStringLiteral(
          "The Starting Cash Balance Is Automatically Calculated By Finding The Beginning "
          "Balance You Entered Into The System And Adding All Budgeted Inflows And Subtracting "
          "All Budgeted Outflows Before The Start Of The Budget. If You Have Not Updated All "
          "Budgets To Actual Before The Budgeted Starting Date, Or Are Budgeting In The Future, "
          "You Can Manually Change The Calculated Value."));
  startingCashLabel->setWordWrap(true);
  reportsDoneButton =
      makeControl<QPushButton>(reportsFrame, QStringLiteral("cDone2"), QStringLiteral("&Done"));
  g->addWidget(startingCashOption, 4, 0);
  g->addWidget(startingCashBox, 4, 1);
  g->addWidget(startingCashLabel, 5, 0, 1, 2);
  g->addWidget(reportsDoneButton, 6, 0);
  connect(startingCashOption, &QRadioButton::clicked, this, [this] { Option13_Click(); });
  connect(reportsDoneButton, &QPushButton::clicked, this, [this] { cDone2_Click(); });
}

void QvBudget::copyTemplateDatabase() {
  // The company's own copy is kept whatever the letter case of its name.
  const QStringList files = QDir(CompanyFolderPath).entryList(QDir::Files);
  bool found = false;
  for (const QString& f : files)
    if (f.toUpper() == QLatin1String("QVBUDGET.MDB")) found = true;
  if (found) return;
  const QString source =
      qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath("QvBudget.MDB"));
  qv::db::TemplateFiles::refuseDamaged({source.toStdString()});
  qv::db::TemplateFiles::copy(source, CompanyFolderPath + QStringLiteral("/QvBudget.MDB"),
                              qv::db::err::FileNotFound);
}

void QvBudget::load() {
  qv::forms::setMousePointer(MousePointer::Hourglass);
  AccountDistributionChoice = AccountDistribution::None;
  auto& company = qv::shell::CompanyContext::current();
  CompanyName = company.company();
  qv::forms::setCaption(this, QStringLiteral("Budgeting For - ") + CompanyName);
  company.requireSafeFolder();
  CompanyFolderPath = qv::files::ProgramFolder::companyPath(CompanyName);
  BooksDatabasePath =
      qv::files::FileOps::resolvePath(CompanyFolderPath + QStringLiteral("/CompanyDefault.mdb"));
  CompanySettingsPath =
      qv::files::FileOps::resolvePath(CompanyFolderPath + QStringLiteral("/CompanyDefault2.mdb"));
  copyTemplateDatabase();
  BudgetDatabasePath =
      qv::files::FileOps::resolvePath(CompanyFolderPath + QStringLiteral("/QvBudget.mdb"));
  budget_ = qv::db::Database::open(BudgetDatabasePath.toStdString());
  CreateRefinedBudgetTable(*budget_);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->size().width(), screen->size().height());
    reportControl->setWindow(place.left, place.top, place.width, place.height);
  }
  books_ = qv::db::Database::open(BooksDatabasePath.toStdString());
  settings_ = qv::db::Database::open(CompanySettingsPath.toStdString());
  auto year = settings_->openRecordset("BusinessYear");
  year->MoveFirst();
  const auto begin = qv::basic::parseDate(year->field("BeginDate").toString());
  if (!begin) throw qv::db::DbError(qv::db::err::NoCurrentRecord, "No current record.");
  for (auto* combo : {startMonthCombo, toActualMonthCombo}) {
    combo->Clear();
    for (const QString& m : monthList()) combo->AddItem(m);
    combo->setListIndex(begin->month - 1);
  }
  startYearBox->setText(QString::number(begin->year + 1));
  toActualYearBox->setText(QString::number(begin->year));
  cDone_Click();
  qv::forms::setMousePointer(MousePointer::Default);
  layoutGrids();
  GatherActualData(*books_, *budget_,
                   [](const QString& text) { qv::forms::MsgForm::showWait(text); });
  qv::forms::Screens::unload<qv::forms::MsgForm>();
}

void QvBudget::onUnload() {
  lines_.clear();
  budget_.reset();
  books_.reset();
  settings_.reset();
}

void QvBudget::exitByWindowBox() { cExit_Click(); }

void QvBudget::closeEvent(QCloseEvent* event) {
  if (budgetFrame->isVisible() && !mayLeaveRow()) {
    event->ignore();
    return;
  }
  Form::closeEvent(event);
}

void QvBudget::showSteps() {
  for (QGroupBox* f : {budgetFrame, reportsFrame, exitingFrame}) f->hide();
  for (QGroupBox* f : {optionsFrame, startFrame, budgetOrExitFrame}) f->show();
}

void QvBudget::showWorking(QGroupBox* frame) {
  for (QGroupBox* f :
       {optionsFrame, startFrame, budgetOrExitFrame, budgetFrame, reportsFrame, exitingFrame})
    f->setVisible(f == frame);
}

void QvBudget::cDone_Click() {
  if (budgetFrame->isVisible() && !mayLeaveRow()) return;
  showSteps();
}

void QvBudget::cDone2_Click() { showSteps(); }

void QvBudget::cExit_Click() {
  qv::forms::setMousePointer(MousePointer::Hourglass);
  showWorking(exitingFrame);
  qv::forms::repaintNow(this);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  qv::forms::setMousePointer(MousePointer::Default);
  unloadForm();
}

void QvBudget::cCalculator_Click() { qv::forms::startCalculator(); }

void QvBudget::Text1_LostFocus() {
  const auto year = CashFlowBudgetFields::NormalisedYear(startYearBox->text());
  startYearBox->setText(year.text);
  if (year.valid) return;
  yearRefused_ = true;
  qv::forms::msgBox(CashFlowBudgetFields::YearMessage());
  startYearBox->setFocus();
}

bool QvBudget::takePeriod() {
  const auto year = CashFlowBudgetFields::NormalisedYear(startYearBox->text());
  startYearBox->setText(year.text);
  if (!year.valid || startMonthCombo->ListIndex() < 0) {
    if (!yearRefused_) qv::forms::msgBox(CashFlowBudgetFields::YearMessage());
    yearRefused_ = false;
    startYearBox->setFocus();
    return false;
  }
  yearRefused_ = false;
  Period = {startMonthCombo->ListIndex() + 1, startYearBox->text().toInt()};
  for (int i = 1; i <= 12; ++i) {
    qv::forms::FlexGrid* grid = i <= 6 ? firstMonthsGrid : lastMonthsGrid;
    grid->setTextMatrix(0, i <= 6 ? i : i - 6, Period.heading(i));
  }
  return true;
}

void QvBudget::runGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const qv::db::DbError& e) {
    qv::forms::Screens::unload<qv::forms::MsgForm>();
    qv::shell::showErrorEquals(e);
  } catch (const qv::report::ReportError& e) {
    qv::shell::showErrorEquals(e);
  }
  qv::forms::setMousePointer(MousePointer::Default);
}

void registerBudgetScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command24"),
                                   [] { return qv::forms::Screens::get<QvBudget>().showForm(); });
}

}  // namespace qv::reports
