/*
 * Runs the payroll reports screen: an option menu and nine frames that take its place, a year
 * list, and one report control that prints everything. The constructor builds and connects the
 * controls; load opens the company's payroll database, asks about the 941 and 943 split, fills the
 * boxes and chooses the first year. Choosing a year rebuilds the queries and the date range text
 * that later reports use. A report then takes a ReportRun, with template, formulas and selection,
 * through printReport, while the time sheet, summary, workers' compensation, hours and employee
 * list reports are left to DetailReportFrames.
 */
#include "payroll/reports/screens/PayrollReports.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>

#include "payroll/reports/Split94.h"
#include "payroll/reports/Split94Final.h"
#include "payroll/reports/TaxLiabilityReport.h"
#include "payroll/reports/UnemploymentRates.h"
#include "payroll/reports/W2Forms.h"
#include "payroll/reports/screens/ReportPickers.h"
#include "payroll/reports/screens/ReportPickersReports.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "reports/ReportHeadingFormulas.h"
#include "shell/CompanyContext.h"
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/PrinterDialogCheck.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

constexpr const char* kW2Note =
    "The box at the right has the current Maximum amount of Wages subject to FICA from the tax "
    "tables.  If the amount should be different for this W-2, change the amount in the box at "
    "the right before printing.";

// The object name and caption of a frame and of its close button. makeFrame takes the entry at the
// ReportFrame value, so the table has to keep the order of that enumeration.
struct FrameSpec {
  const char* name;
  const char* caption;
  const char* closeName;
  const char* closeCaption;
};

// clang-format off
const std::array<FrameSpec, PayrollReports::ReportFrameCount> kFrames = {{
    {"Frame1(0)", "941 and 943 Reports", "c941(0)", "&Cancel"},
    {"Frame1(1)", "State and Local Payroll Reports", "c941(1)", "&Cancel"},
    {"Frame2", "State and Federal Unemployment Reports", "Command2", "&Cancel"},
    {"Frame4", "Employee Time Sheet Report Options", "Command4", "&Close"},
    {"Frame7", "Options for Individual W-2", "cIW2Cancel", "&Cancel"},
    {"Frame9", "Options for Printing All W-2's", "cW2CancelAll", "&Cancel"},
    {"Frame10", "Payroll Summary", "cPSCancel", "&Cancel"},
    {"Frame11", "Workers Comp Data", "cCompCancel", "&Cancel"},
    {"Frame12", "Hours and Units Reports", "cCloseWindow", "&Close Window"},
}};

// The name is both the object name and the key under which option() finds the button, so the
// connections in the constructor and in buildDetailReports have to spell it the same way.
struct OptionSpec {
  const char* name;
  const char* caption;
};
// The option menu, top to bottom.
const std::array<OptionSpec, 15> kOptions = {{
    {"Option25", "Find Duplicate Timesheet References"},
    {"Option20", "Hours and Units Reports (Set Year before Clicking)"},
    {"Option19", "Employee Details"},
    {"Option18", "Employee List - Alphabetical"},
    {"Option17", "Employee List - Numerical"},
    {"Option16", "Workers Comp Data"},
    {"Option15", "Payroll Summary"},
    {"Option10", "Employee Time Sheet Report"},
    {"Option14", "Unemployment Reports"},
    {"Option8", "State Tax Liabilities"},
    {"Option6", "Federal Tax Liabilities"},
    {"Option7", "State Payroll Information"},
    {"O941", "941 and 943 Information"},
    {"Option2", "W-2 For One Individual"},
    {"Option3", "W-2's for All Employees"},
}};
// clang-format on

const std::array<const char*, Report941GroupCount> kGroupCaptions = {
    "941 and 943 Combined",
    "Combined Labor",
    "941 Reports (If you have 941 and 943)",
    "943 Reports (If you have 941 and 943)",
    "Non-Agricultural Labor",
    "Agricultural Labor"};

constexpr const char* kFederalHelp =
    "Choose the Year for the Report.  Click the button for the type of report you want to see.  "
    "The report will have Gross Wages, Federal Taxable, FICA Taxable, Medicare Taxable, Federal "
    "Withholding, FICA Withholding, Medicare Withholding, and EIC Credits.  The amounts will be "
    "grouped as requested by your button selection.";
constexpr const char* kStateHelp =
    "Choose the Year for the Report.  Click the button for the type of report you want to see.  "
    "The report will have State Taxable, State Withholding, and Local Withholding.  The amounts "
    "will be grouped as requested by your button selection.";

// Gives limits read from a database the same "0.00" form that LimitTextAfterEdit gives a typed
// one.
QString money(qv::basic::Money value) {
  return QString::fromStdString(qv::basic::Format(value, "0.00"));
}

}  // namespace

// The order matters: the option menu registers its buttons before anything looks them up by name,
// and all frames exist before the build methods put controls into them. The company's data comes
// later, in load.
PayrollReports::PayrollReports() {
  setObjectName(QStringLiteral("PayrollReports"));
  setWindowTitle(QStringLiteral("Payroll Reports"));
  setWindowState(Qt::WindowMaximized);

  yearLabel =
      makeControl<QLabel>(this, QStringLiteral("Label43"), QStringLiteral("Year for Report --->"));
  // The year is chosen from the list only: a typed year could name a year of no paychecks,
  // or differ from the one the prepared data holds.
  yearBox = qv::forms::makeChoiceList(this, QStringLiteral("Combo6"));
  connect(yearBox, &ComboBox::Click, this, [this] { Combo6_Click(); });

  optionMenu =
      makeControl<QGroupBox>(this, QStringLiteral("Frame5"), QStringLiteral("Payroll Reports"));
  auto* menuLayout = new QVBoxLayout(optionMenu);
  for (const OptionSpec& spec : kOptions) {
    QRadioButton* button =
        makeOption(optionMenu, QString::fromLatin1(spec.name), QString::fromLatin1(spec.caption));
    menuLayout->addWidget(button);
  }
  menuLayout->addStretch();

  exitingLabel =
      makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Exiting.  Please Wait."));
  exitingLabel->hide();
  exitButton =
      makeControl<QPushButton>(this, QStringLiteral("cPayrollReport"), QStringLiteral("E&xit"));
  connect(exitButton, &QPushButton::clicked, this, [this] { cPayrollReport_Click(); });

  // Makes each frame with just its close button, hidden; the build methods below add the rest.
  for (int i = 0; i < ReportFrameCount; ++i) makeFrame(static_cast<ReportFrame>(i), {}, {});
  // The numbers are Report941Group values and positions in kGroupCaptions: the federal frame
  // offers the combined, the 941 and the 943 reports, the state frame the three labor groups.
  buildFamilyFrame(0, {0, 2, 3});
  buildFamilyFrame(1, {1, 4, 5});
  buildUnemploymentFrame();
  buildW2Frames();
  buildDetailFrames();

  auto* top = new QHBoxLayout;
  top->addWidget(yearLabel);
  top->addWidget(yearBox);
  top->addStretch();
  top->addWidget(exitingLabel);
  top->addWidget(exitButton);
  auto* grid = new QGridLayout(this);
  grid->addLayout(top, 0, 0);
  // The menu and the frames share one place: a frame shown takes the menu's.
  grid->addWidget(optionMenu, 1, 0);
  for (QGroupBox* frame : frames_) grid->addWidget(frame, 1, 0);
  grid->setRowStretch(1, 1);

  // Option buttons that show a frame.
  const std::vector<std::pair<const char*, ReportFrame>> showing = {
      {"O941", ReportFrame::Federal941},       {"Option7", ReportFrame::State941},
      {"Option14", ReportFrame::Unemployment}, {"Option2", ReportFrame::OneW2},
      {"Option3", ReportFrame::AllW2},         {"Option10", ReportFrame::TimeSheet},
      {"Option15", ReportFrame::Summary}};
  for (const auto& [name, frame] : showing) {
    // option() gives a null pointer for a name that was never registered, so each name here has to
    // appear in kOptions.
    QRadioButton* button = option(QString::fromLatin1(name));
    const ReportFrame f = frame;
    connect(button, &QRadioButton::clicked, this, [this, button, f] {
      // These buttons are not auto-exclusive, so a click can also switch one off; only the click
      // that switches it on opens the frame.
      if (!button->isChecked()) return;
      showReportFrame(f);
      // Set back at once, so that the same option can be chosen again after the frame is closed.
      clearOption(button);
    });
  }
  for (const auto& [name, federal] :
       std::vector<std::pair<const char*, bool>>{{"Option6", true}, {"Option8", false}}) {
    QRadioButton* button = option(QString::fromLatin1(name));
    const bool fed = federal;
    // Unlike the options above, these two open no frame: the report runs straight from the menu,
    // and the option is set back whether or not it printed.
    connect(button, &QRadioButton::clicked, this, [this, button, fed] {
      if (!button->isChecked()) return;
      taxLiabilityReport(fed);
      clearOption(button);
    });
  }
}

PayrollReports::~PayrollReports() = default;

QRadioButton* PayrollReports::makeOption(QGroupBox* parent, const QString& name,
                                         const QString& caption) {
  auto* button = makeControl<QRadioButton>(parent, name, caption);
  // Each option is a one-shot choice: it is set back after its report, never left chosen.
  button->setAutoExclusive(false);
  // Buttons inside the frames are registered here as well, so a name has to be unique over the
  // whole screen; a second button of the same name would take the first one's place in the map.
  options_[name] = button;
  return button;
}

QRadioButton* PayrollReports::option(const QString& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : it->second;
}

void PayrollReports::clearOption(QRadioButton* button) { button->setChecked(false); }

QGroupBox* PayrollReports::makeFrame(ReportFrame frame, const QString&, const QString&) {
  const FrameSpec& spec = kFrames[static_cast<int>(frame)];
  auto* box = makeControl<QGroupBox>(this, QString::fromLatin1(spec.name),
                                     QString::fromLatin1(spec.caption));
  auto* layout = new QVBoxLayout(box);
  auto* close = makeControl<QPushButton>(box, QString::fromLatin1(spec.closeName),
                                         QString::fromLatin1(spec.closeCaption));
  // The stretch and the close button have to remain the last two items of the layout: addToFrame
  // and addLayoutToFrame count back from the end to insert above them.
  layout->addStretch();
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, [this, frame] { closeReportFrame(frame); });
  box->hide();
  frames_[static_cast<int>(frame)] = box;
  // The close button is also kept in a member of its own for each frame; the two family frames
  // share an array.
  switch (frame) {
    case ReportFrame::Federal941:
      familyCloseButtons[0] = close;
      break;
    case ReportFrame::State941:
      familyCloseButtons[1] = close;
      break;
    case ReportFrame::Unemployment:
      unemploymentCloseButton = close;
      break;
    case ReportFrame::TimeSheet:
      timeSheetCloseButton = close;
      break;
    case ReportFrame::OneW2:
      oneW2CloseButton = close;
      break;
    case ReportFrame::AllW2:
      allW2CloseButton = close;
      break;
    case ReportFrame::Summary:
      summaryCloseButton = close;
      break;
    case ReportFrame::WorkersComp:
      compCloseButton = close;
      break;
    case ReportFrame::HoursUnits:
      hoursCloseButton = close;
      break;
  }
  return box;
}

// Puts a frame's own controls above its close button.
static void addToFrame(QGroupBox* frame, QWidget* widget) {
  // The cast holds for the frames of makeFrame, which get a QVBoxLayout. A group box with another
  // layout must not be passed here.
  auto* layout = static_cast<QVBoxLayout*>(frame->layout());
  // In a new frame the count is 2, so the first widget goes to place 0; the count is then 3 and
  // the next goes to place 1. Controls therefore appear in the order in which they are added.
  layout->insertWidget(layout->count() - 2, widget);
}
// Does for a row of controls what addToFrame does for a single widget; calls to the two can be
// mixed and keep their order.
static void addLayoutToFrame(QGroupBox* frame, QLayout* inner) {
  auto* layout = static_cast<QVBoxLayout*>(frame->layout());
  layout->insertLayout(layout->count() - 2, inner);
}

// Fills frame 0 (federal) or 1 (state) with its help text and one group box for each number in
// groups. Every group gets the same three buttons, one for each period, and each button carries
// its group and period to familyReport.
void PayrollReports::buildFamilyFrame(int frameIndex, const std::vector<int>& groups) {
  QGroupBox* frame = frames_[frameIndex];
  familyHelp[frameIndex] =
      makeControl<QLabel>(frame, qv::forms::arrayName(QStringLiteral("Label1"), frameIndex),
                          QString::fromLatin1(frameIndex == 0 ? kFederalHelp : kStateHelp));
  familyHelp[frameIndex]->setWordWrap(true);
  addToFrame(frame, familyHelp[frameIndex]);
  const std::array<const char*, 3> names = {"Option1", "Option4", "Option5"};
  const std::array<const char*, 3> captions = {"Daily", "Monthly", "Quarterly"};
  for (int g : groups) {
    auto* group = makeControl<QGroupBox>(frame, qv::forms::arrayName(QStringLiteral("Frame8"), g),
                                         QString::fromLatin1(kGroupCaptions[g]));
    auto* row = new QHBoxLayout(group);
    // p picks the object name, the caption and the ReportPeriod together, so the two arrays have
    // to follow the order of that enumeration: 0 daily, 1 monthly, 2 quarterly.
    for (int p = 0; p < 3; ++p) {
      QRadioButton* button =
          makeOption(group, qv::forms::arrayName(QString::fromLatin1(names[p]), g),
                     QString::fromLatin1(captions[p]));
      button->setProperty("index", g);
      row->addWidget(button);
      familyButtons[g][p] = button;
      const auto groupId = static_cast<Report941Group>(g);
      const auto period = static_cast<ReportPeriod>(p);
      connect(button, &QRadioButton::clicked, this, [this, button, groupId, period] {
        if (!button->isChecked()) return;
        familyReport(groupId, period);
        clearOption(button);
      });
    }
    familyGroups[g] = group;
    addToFrame(frame, group);
  }
}

// Builds four report buttons and, under them, the rates box. The reports take their limit and
// state name from these boxes, not from the saved row, so a change counts for printing even before
// it is saved.
void PayrollReports::buildUnemploymentFrame() {
  QGroupBox* frame = reportFrame(ReportFrame::Unemployment);
  const std::array<OptionSpec, 4> specs = {{{"Option9", "940 Federal Annual"},
                                            {"Option11", "State Unemployment By Name"},
                                            {"Option12", "State Unemployment By SSN"},
                                            {"Option13", "State Unemployment by Work Code"}}};
  // i is the report index of UnemploymentReportOf, so the buttons have to stay in the order of its
  // table, with the federal report at 0.
  for (int i = 0; i < 4; ++i) {
    QRadioButton* button = makeOption(frame, QString::fromLatin1(specs[i].name),
                                      QString::fromLatin1(specs[i].caption));
    unemploymentOptions[i] = button;
    addToFrame(frame, button);
    connect(button, &QRadioButton::clicked, this, [this, button, i] {
      if (!button->isChecked()) return;
      unemploymentReport(i);
      clearOption(button);
    });
  }
  ratesFrame = makeControl<QGroupBox>(frame, QStringLiteral("Frame3"),
                                      QStringLiteral("Current Unemployment Rates"));
  auto* grid = new QGridLayout(ratesFrame);
  federalLimitBox = makeControl<TextBox>(ratesFrame, QStringLiteral("Text1"));
  stateLimitBox = makeControl<TextBox>(ratesFrame, QStringLiteral("Text2"));
  stateNameBox = makeControl<TextBox>(ratesFrame, QStringLiteral("Text3"));
  const std::array<const char*, 3> labels = {"Federal Tax Limit", "State Tax Limit", "State Name"};
  const std::array<TextBox*, 3> boxes = {federalLimitBox, stateLimitBox, stateNameBox};
  for (int i = 0; i < 3; ++i) {
    // Text1 and Text2 are amounts and Text3 a name: an emptied box is handled on leaving it.
    boxes[i]->setBlankWhenEmptied(false);
    // The labels are named Label20 to Label22, one for each row of the grid.
    grid->addWidget(makeControl<QLabel>(ratesFrame, QStringLiteral("Label%1").arg(20 + i),
                                        QString::fromLatin1(labels[i])),
                    i, 0);
    grid->addWidget(boxes[i], i, 1);
  }
  saveRatesButton = makeControl<QPushButton>(ratesFrame, QStringLiteral("Command1"),
                                             QStringLiteral("&Save Changes"));
  grid->addWidget(saveRatesButton, 3, 1);
  addToFrame(frame, ratesFrame);
  // A limit that is no amount is told once and the box takes back what it held.
  for (int i = 0; i < 2; ++i)
    boxes[i]->setRefusal(TextBox::Kind::Amount,
                         qv::shell::AmountBoxRule(QString::fromLatin1(labels[i])));
  // Leaving a limit box rewrites an accepted amount without sign and with two places, so "1,250"
  // shows as "1250.00".
  connect(federalLimitBox, &TextBox::lostFocus, this, [this] { limitBoxLeft(federalLimitBox); });
  connect(stateLimitBox, &TextBox::lostFocus, this, [this] { limitBoxLeft(stateLimitBox); });
  connect(stateNameBox, &TextBox::lostFocus, this,
          [this] { stateNameBox->setText(StateNameAfterEdit(stateNameBox->text())); });
  connect(saveRatesButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// The one-employee frame and the all-employees frame get the same note, wage base box and report
// button. They differ in their names and in the flag their button passes to w2Report.
void PayrollReports::buildW2Frames() {
  QGroupBox* one = reportFrame(ReportFrame::OneW2);
  QGroupBox* all = reportFrame(ReportFrame::AllW2);
  oneW2WageBase = makeControl<TextBox>(one, QStringLiteral("Text12"));
  allW2WageBase = makeControl<TextBox>(all, QStringLiteral("Text19"));
  oneW2Button =
      makeControl<QPushButton>(one, QStringLiteral("cIW2Report"), QStringLiteral("&Report"));
  allW2Button =
      makeControl<QPushButton>(all, QStringLiteral("cW2ReportAll"), QStringLiteral("&Report"));
  for (auto [frame, base, button, note] :
       {std::tuple{one, oneW2WageBase, oneW2Button, "Label15"},
        std::tuple{all, allW2WageBase, allW2Button, "Label16"}}) {
    auto* noteLabel =
        makeControl<QLabel>(frame, QString::fromLatin1(note), QString::fromLatin1(kW2Note));
    noteLabel->setWordWrap(true);
    base->setBlankWhenEmptied(false);
    auto* row = new QHBoxLayout;
    row->addWidget(noteLabel, 1);
    row->addWidget(base);
    // The note with its box is added before the button and so stands above it.
    addLayoutToFrame(frame, row);
    addToFrame(frame, button);
  }
  connect(oneW2Button, &QPushButton::clicked, this, [this] { w2Report(true); });
  connect(allW2Button, &QPushButton::clicked, this, [this] { w2Report(false); });
  for (TextBox* base : {oneW2WageBase, allW2WageBase}) {
    // A wage base that is no amount is told once and the box takes back what it held.
    base->setRefusal(TextBox::Kind::Amount,
                     qv::shell::AmountBoxRule(QStringLiteral("FICA Wage Base")));
    connect(base, &TextBox::lostFocus, this,
            [base] { base->setText(LimitTextAfterEdit(base->text())); });
  }
}

// Makes the containers for the pick lists, then the pickers, then the detail reports.
// buildDetailReports dereferences pickers, so it has to come last.
void PayrollReports::buildDetailFrames() {
  // The pickers lay out their lists in containers of their own above each frame's buttons.
  auto container = [](QGroupBox* frame) {
    auto* inner = new QWidget(frame);
    addToFrame(frame, inner);
    return inner;
  };
  hoursInnerFrame =
      makeControl<QGroupBox>(reportFrame(ReportFrame::HoursUnits), QStringLiteral("Frame13"));
  addToFrame(reportFrame(ReportFrame::HoursUnits), hoursInnerFrame);
  ReportPickers::Frames frames;
  frames.timeSheet = container(reportFrame(ReportFrame::TimeSheet));
  frames.summary = container(reportFrame(ReportFrame::Summary));
  // The individual W-2's employee goes above its note and button.
  auto* w2 = new QWidget(reportFrame(ReportFrame::OneW2));
  // Place 0 is used instead of addToFrame because buildW2Frames has already added the note and the
  // button, and addToFrame would put the list below them.
  static_cast<QVBoxLayout*>(reportFrame(ReportFrame::OneW2)->layout())->insertWidget(0, w2);
  frames.w2 = w2;
  frames.hoursUnits = hoursInnerFrame;
  pickers = std::make_unique<ReportPickers>(frames);
  buildDetailReports();
}

// Hands the screen's state to DetailReportFrames as callbacks. They read the members when called
// and not now: company and payroll path are set only in load, and the year and date range change
// with the year list.
void PayrollReports::buildDetailReports() {
  DetailReportFrames::ScreenState state;
  state.context = [this] {
    DetailReportContext context;
    context.programFolder = qv::files::ProgramFolder::path();
    context.company = company_;
    context.payrollDataFile = payrollPath_;
    context.timeStampFormula = timeStampFormula();
    context.h2aMode = qv::shell::CompanyContext::current().H2AMode;
    context.h2aHoursFile =
        PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::H2AHours));
    context.h2aReportFile =
        PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::H2EmployeePayReport));
    return context;
  };
  state.yearText = [this] { return yearBox->Text(); };
  state.dateRangeFormula = [this] { return dateRange_; };
  // The detail frames print through the same reportControl as this screen's own reports.
  detailReports = std::make_unique<DetailReportFrames>(
      DetailReportFrames::Frames{reportFrame(ReportFrame::TimeSheet),
                                 reportFrame(ReportFrame::Summary),
                                 reportFrame(ReportFrame::WorkersComp),
                                 reportFrame(ReportFrame::HoursUnits), hoursInnerFrame},
      *pickers, reportControl, state);
  // The options that fill their frame first, or print at once.
  using List = EmployeeListReports::Kind;
  // The workers' compensation dates are filled before their frame is shown. The hours frame opens
  // only when extractHoursAndUnits returns true; otherwise the menu stays. The four employee lists
  // print without a frame.
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"Option16",
       [this] {
         detailReports->fillCompDates();
         showReportFrame(ReportFrame::WorkersComp);
       }},
      {"Option20",
       [this] {
         if (detailReports->extractHoursAndUnits()) showReportFrame(ReportFrame::HoursUnits);
       }},
      {"Option17", [this] { detailReports->employeeList(List::Numerical); }},
      {"Option18", [this] { detailReports->employeeList(List::Alphabetical); }},
      {"Option19", [this] { detailReports->employeeList(List::Details); }},
      {"Option25", [this] { detailReports->employeeList(List::DuplicateReferences); }}};
  for (const auto& [name, action] : actions) {
    QRadioButton* button = option(QString::fromLatin1(name));
    qv::forms::connectGuarded(button, &QRadioButton::clicked, this, [this, button, action] {
      // As with the other options, a click that switches the button off does nothing.
      if (!button->isChecked()) return;
      action();
      clearOption(button);
    });
  }
}

// The chosen year, or nothing while no row of the list is chosen. The reports that ask for it
// return without a message in that case.
std::optional<int> PayrollReports::reportYear() const {
  if (yearBox->ListIndex() < 0) return std::nullopt;
  return static_cast<int>(qv::basic::Val(yearBox->Text().toStdString()));
}

// The moment is taken at each call, so every report carries the time of its own run.
QString PayrollReports::timeStampFormula() {
  return qv::reports::TimeStampFormula(qv::reports::StampMoment());
}

QString PayrollReports::titleFormula(const QString& text) {
  return QStringLiteral("Title= ") + qv::report::quotedFormulaText(text);
}

// Fills the three formula slots the reports have in common: title with company, date range and
// time stamp. Slots 3 and 4, the selection and the data file stay empty for the caller to set; an
// empty data file means the payroll database.
PayrollReports::ReportRun PayrollReports::standardRun(const QString& templateName,
                                                      const QString& titleText) const {
  ReportRun run;
  run.templateName = templateName;
  run.formulas[0] = titleFormula(titleText + company_);
  run.formulas[1] = dateRange_;
  run.formulas[2] = timeStampFormula();
  return run;
}

// Sets up the shared report control and prints. Errors pass on to the caller, which lets w2Report
// tell a missing template from other failures; runReport is the form that shows them.
void PayrollReports::printReport(const ReportRun& run) {
  reportControl.setReportFileName(qv::files::ProgramFolder::path() + QStringLiteral("/") +
                                  run.templateName);
  // All five slots are written on every run, the empty ones too, so no formula of the report
  // before is carried over.
  for (int slot = 0; slot < 5; ++slot) reportControl.setFormulas(slot, run.formulas[slot]);
  reportControl.setDataFiles(0, run.dataFile.isEmpty() ? payrollPath_ : run.dataFile);
  reportControl.setRecordSource(QString());
  reportControl.setSelectionFormula(run.selection);
  try {
    reportControl.PrintReport();
  } catch (...) {
    // The next report starts without this one's selection, whatever became of this one.
    reportControl.setSelectionFormula(QString());
    throw;
  }
  reportControl.setSelectionFormula(QString());
}

// Prints and tells any error in a message instead of throwing it; the result says whether the
// report was printed. The window is repainted first, so that a closed message box or wait window
// leaves no trace behind it.
bool PayrollReports::runReport(const ReportRun& run) {
  qv::forms::repaintNow(this);
  try {
    printReport(run);
    return true;
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::shell::showErrorEquals(e);
    return false;
  }
}

// Prepares the screen for the current company. The steps build on each other: the payroll database
// is opened and completed first, the split question is settled before a year is chosen, and only
// then is the year list filled, which builds the queries of its first year.
void PayrollReports::load() {
  auto& context = qv::shell::CompanyContext::current();
  if (!context.hasCompany()) {
    qv::forms::msgBox(QString::fromLatin1(NoCompanyMessage));
    qv::forms::endProgram();
  }
  company_ = context.company();
  qv::forms::setCaption(this, company_ + QStringLiteral(" - ") + QStringLiteral("Payroll Reports"));
  booksPath_ = context.booksPath();
  payrollPath_ = context.payrollPath();
  payroll_ = qv::db::Database::open(payrollPath_.toStdString());
  {
    const QString templatePath =
        qv::files::ProgramFolder::path() + QStringLiteral("/CompanyPayroll.MDB");
    // Passed over when there is no template file, or when the company's payroll file has that very
    // path and would be compared with itself.
    if (QFileInfo::exists(templatePath) && templatePath != payrollPath_) {
      auto payrollTemplate = qv::db::Database::open(templatePath.toStdString());
      EnsurePayrollReportObjects(*payroll_, *payrollTemplate);
    }
  }

  // The question is put only to a company with both labor classes. Its default is the second
  // button, No, so the split has to be chosen on purpose.
  splitMode_ = HasBothLaborClasses(*payroll_);
  if (splitMode_)
    splitMode_ =
        qv::forms::msgBox(QString::fromLatin1(SplitQuestion), qv::forms::Buttons::YesNo,
                          qv::forms::Icon::Critical, QString::fromLatin1(SplitQuestionTitle),
                          qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
  // The separate 941 and 943 groups are open only in split mode, the one case in which
  // buildYearQueries calls FillSplit94.
  for (int g : {2, 3}) familyGroups[g]->setEnabled(splitMode_);

  // The FICA wage base of the tax tables, shown beside the W-2 buttons.
  try {
    auto taxes = qv::db::Database::open(
        (qv::files::ProgramFolder::path() + QStringLiteral("/QvTaxDescriptions.MDB"))
            .toStdString());
    auto rs = taxes->openRecordset("Select MaxBase from Descriptions where TableName = 'FICA'");
    // A tax table without a FICA row gives 0.00, as does a database error below. A wage base of 0
    // leaves box 3 of the W-2 without a limit.
    const QString base = money(rs->EOF() ? qv::basic::Money() : rs->field("MaxBase").toMoney());
    oneW2WageBase->setText(base);
    allW2WageBase->setText(base);
  } catch (const qv::db::DbError&) {
    oneW2WageBase->setText(money(qv::basic::Money()));
    allW2WageBase->setText(money(qv::basic::Money()));
  }

  pickers->setDatabases(payrollPath_, booksPath_);
  pickers->load(QString());
  // The split tables are renewed ahead of fillYearList, because choosing the first year leads on
  // to FillSplit94 in split mode.
  RenewSplitWorkTables(*payroll_);

  // Assumed true until fillYearList finds no year. It has to be set before that call, since
  // buildYearQueries returns at once while it is false.
  hasPaychecks_ = true;
  fillYearList();
  layOutReportFrames();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    // The report window is placed by the size of the primary screen; without one the control keeps
    // its own placement.
    reportControl.setWindow(place.left, place.top, place.width, place.height);
  }
  readRates();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  // Without paychecks the menu and the year list are shut and the label points to the Exit button,
  // which still works.
  if (!hasPaychecks_) {
    optionMenu->setEnabled(false);
    yearBox->setEnabled(false);
    exitingLabel->setText(QStringLiteral("Click Exit"));
    exitingLabel->show();
    qv::forms::repaintNow(exitingLabel);
  }
  pickers->FillPayDateLists(yearBox->Text());
}

void PayrollReports::onUnload() { payroll_.reset(); }

// Closing the window by its box takes the same path as the Exit button, so the payroll menu comes
// back in both cases.
void PayrollReports::exitByWindowBox() { cPayrollReport_Click(); }

// Lists the years that have payroll and chooses the first. An empty list is told once and clears
// hasPaychecks_, which load then uses to shut the menu.
void PayrollReports::fillYearList() {
  // Clearing and adding rows may raise Click; while this flag is up Combo6_Click ignores it, so no
  // queries are built for a half-filled list.
  filling_ = true;
  yearBox->Clear();
  const std::vector<int> years = PayrollYears(*payroll_);
  for (int year : years) yearBox->AddItem(QString::number(year));
  filling_ = false;
  if (years.empty()) {
    qv::forms::msgBox(QString::fromLatin1(NoPaychecksMessage));
    hasPaychecks_ = false;
    return;
  }
  yearBox->setListIndex(0);
  // dateRange_ is still empty when choosing the row has not already led to a successful build, so
  // the click is then run by hand. When it has, the queries are not built a second time.
  if (yearBox->ListIndex() == 0 && dateRange_.isEmpty()) Combo6_Click();
}

// A new year brings new queries first and then new pay date lists, so both follow the year shown
// in the box.
void PayrollReports::Combo6_Click() {
  if (filling_) return;
  buildYearQueries();
  pickers->FillPayDateLists(yearBox->Text());
}

// Rebuilds the year's queries, the date range text and, in split mode, the 941 and 943 tables.
// Errors are shown here and not thrown, so the year click carries on to its date lists.
void PayrollReports::buildYearQueries() {
  const auto year = reportYear();
  if (!hasPaychecks_ || !year) return;
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  try {
    BuildYearQueries(*payroll_, *year);
    // Set after the queries are built: if that step throws, the text does not move on to the new
    // year.
    dateRange_ = DateRangeFormula(*year);
    if (splitMode_) {
      FillSplit94(*payroll_, *year);
    }
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::shell::showErrorEquals(e);
    return;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Sets the state the screen starts from: either the menu is visible or one frame in its place.
// showReportFrame and closeReportFrame keep to it by always switching both.
void PayrollReports::layOutReportFrames() {
  for (QGroupBox* frame : frames_) frame->hide();
  optionMenu->show();
}

void PayrollReports::showReportFrame(ReportFrame frame) {
  optionMenu->hide();
  QGroupBox* box = reportFrame(frame);
  box->show();
  qv::forms::repaintNow(box);
}

void PayrollReports::closeReportFrame(ReportFrame frame) {
  reportFrame(frame)->hide();
  optionMenu->show();
}

// Group and period together pick the template and the title. No selection is set: the year comes
// from the queries prepared when it was chosen in the list.
void PayrollReports::familyReport(Report941Group group, ReportPeriod period) {
  const Report941Entry& entry = Report941Template(group, period);
  runReport(
      standardRun(QString::fromLatin1(entry.templateName), QString::fromLatin1(entry.titleText)));
}

// Refills the liabilities table before each print, so the report shows the books as they are now.
// Federal and state use the same rows and differ only in template and title.
void PayrollReports::taxLiabilityReport(bool federal) {
  const auto year = reportYear();
  if (!year) return;
  try {
    // The books are opened just for the fill and released at the end of this block, before the
    // report is printed.
    auto books = qv::db::Database::open(booksPath_.toStdString());
    BuildTaxLiabilities(*books, *payroll_, *year);
  } catch (const std::exception& e) {
    qv::shell::showErrorEquals(e);
    // Nothing is printed after a failed fill, since the table would not hold the figures asked
    // for.
    return;
  }
  runReport(federal
                ? standardRun(QStringLiteral("LiabilitiesFederal.rpt"),
                              QStringLiteral("Daily Federal Tax Liability Balances for "))
                : standardRun(QStringLiteral("LiabilitiesState.rpt"),
                              QStringLiteral("Daily State and Local Tax Liability Balances for ")));
}

void PayrollReports::limitBoxLeft(TextBox* box) { box->setText(LimitTextAfterEdit(box->text())); }

// Puts the saved limits and state name into their boxes. A database error is shown and load goes
// on.
void PayrollReports::readRates() {
  try {
    const UnemploymentRates rates = LoadUnemploymentRates(*payroll_);
    federalLimitBox->setText(money(rates.federal));
    stateLimitBox->setText(money(rates.state));
    stateNameBox->setText(rates.stateName);
  } catch (const qv::db::DbError& e) {
    qv::shell::showErrorEquals(e);
  }
}

// Reads a limit box for a save or a report. A refused text is told with its own message and the
// box gets the focus; the empty result tells the caller to stop.
std::optional<qv::basic::Money> PayrollReports::wageLimitOf(TextBox* box) {
  const qv::shell::TypedFigure<2> reading = ReadWageLimit(box->text());
  if (!reading) {
    qv::forms::msgBox(reading.refusal);
    box->setFocus();
    return std::nullopt;
  }
  return reading.figure;
}

// Both limits are read before anything is written, so a refused one leaves the saved row
// untouched. The state is not looked at until the federal limit is accepted, which keeps it to one
// message at a time.
void PayrollReports::Command1_Click() {
  UnemploymentRates rates;
  const auto federal = wageLimitOf(federalLimitBox);
  if (!federal) return;
  const auto state = wageLimitOf(stateLimitBox);
  if (!state) return;
  rates.federal = *federal;
  rates.state = *state;
  rates.stateName = stateNameBox->text();
  try {
    SaveUnemploymentRates(*payroll_, rates);
  } catch (const qv::db::DbError& e) {
    qv::shell::showErrorEquals(e);
  }
}

// Index 0 is the federal report and takes the federal limit; 1 to 3 take the state limit. The
// limit of the other kind is not read, so a wrong text there does not hold the report up.
void PayrollReports::unemploymentReport(int index) {
  const auto year = reportYear();
  if (!year) return;
  const UnemploymentReport& report = UnemploymentReportOf(index);
  const bool federal = index == 0;
  const auto limit = wageLimitOf(federal ? federalLimitBox : stateLimitBox);
  if (!limit) return;
  ReportRun run = standardRun(QString::fromLatin1(report.templateName), QString());
  // Replaces the title of standardRun, which was given no text, because a state title starts with
  // the state name and not with a fixed caption.
  run.formulas[0] = titleFormula(UnemploymentTitle(index, stateNameBox->text(), company_));
  // Slot 3 is free in a standard run and carries the wage limit, for example "BaseWage= 7000.00".
  run.formulas[3] = BaseWageFormula(*limit);
  run.selection = UnemploymentSelection(*year);
  runReport(run);
}

// Fills W2PrintReport for one employee or for all, asks for the layout and prints. The choice is
// checked in full before the table is touched: year, then employee, then wage base, each ending
// the run when it is missing or refused.
void PayrollReports::w2Report(bool oneEmployee) {
  const auto year = reportYear();
  if (!year) return;
  W2Choice choice;
  choice.year = *year;
  if (oneEmployee) {
    const QString id = pickers->w2IdList->Text().trimmed();
    if (id.isEmpty()) {
      qv::forms::msgBox(QString::fromLatin1(W2NoEmployeeMessage));
      return;
    }
    // Set only for a single W-2; left empty, it makes FillW2PrintReport take every employee of the
    // year.
    choice.employeeId = static_cast<long>(qv::basic::Val(id.toStdString()));
  }
  const auto wageBase = wageLimitOf(oneEmployee ? oneW2WageBase : allW2WageBase);
  if (!wageBase) return;
  choice.wageBase = *wageBase;
  W2FillResult filled;
  // The wait window stays up while the rows are written and the layout is asked for (stepping
  // aside for the question, as for every box), until the report is about to print; a refusal is
  // told without it.
  std::optional<qv::forms::WaitWindow> wait;
  wait.emplace(QStringLiteral("Processing W2 Info"));
  {
    qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
    try {
      filled = FillW2PrintReport(*payroll_, choice);
    } catch (const std::exception& e) {
      // The wait window and the hourglass go before the error is shown, and the same is done for a
      // refusal below.
      wait.reset();
      qv::forms::setMousePointer(qv::forms::MousePointer::Default);
      qv::shell::showErrorEquals(e);
      return;
    }
  }
  if (!filled.refusal.isEmpty()) {
    wait.reset();
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::forms::msgBox(filled.refusal);
    return;
  }
  // The default is the second button, No, which gives the back layout: for 2019 that is
  // W22019Back.rpt, and Yes gives W22019Face.rpt.
  const bool face =
      qv::forms::msgBox(QString::fromLatin1(W2LayoutQuestion), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Critical, QString::fromLatin1(W2LayoutTitle),
                        qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
  wait.reset();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  // The run has neither formulas nor a selection: the table was just filled with exactly the rows
  // to print.
  ReportRun run;
  run.templateName = W2TemplateName(*year, face);
  qv::forms::repaintNow(this);
  // W-2s print on the report printer: the printer dialog opens with it chosen when it is not
  // the current one.
  qv::shell::PrinterDialogCheck();
  try {
    // Called directly and not through runReport, which would show the error and hide that the
    // template is missing.
    printReport(run);
  } catch (const qv::report::ReportError& e) {
    // Only a missing template leads to the general W2.rpt; any other report error is shown and
    // ends the run. The second attempt goes through runReport, so an error there is shown and not
    // followed by a further try.
    if (e.number() != qv::report::err::TemplateNotFound) {
      qv::shell::showErrorEquals(e);
      return;
    }
    qv::forms::msgBox(QString::fromLatin1(W2FallbackMessage));
    run.templateName = QStringLiteral("W2.rpt");
    runReport(run);
  } catch (const std::exception& e) {
    qv::shell::showErrorEquals(e);
  }
}

// The label is painted before the menu is brought up, so it is seen during the wait. The menu is
// shown before this form is unloaded, which also releases the payroll database through onUnload.
void PayrollReports::cPayrollReport_Click() {
  exitingLabel->show();
  qv::forms::repaintNow(this);
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

}  // namespace qv::payroll
