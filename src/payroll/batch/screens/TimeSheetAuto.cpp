/*
 * Runs the entry screen for one employee's time sheet of a check date: regular pay, other pay and
 * deductions, each in a grid on its own tab. The figures live in sheet_, and the grids and boxes
 * hand it what is typed and are then filled again from it. A sheet needs a check date first and an
 * employee second; with both known it is loaded, edited, and then saved, cancelled or deleted.
 * Before a change of date or employee replaces an edited sheet, work_ compares the shown texts and
 * the user is asked. The flags settingDate_ and settingId_ keep the screen's own writes to those
 * boxes from counting as the user's.
 */
#include "payroll/batch/screens/TimeSheetAuto.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/employees/LineFigures.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/PayrollStartUp.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "platform/report/ReportControl.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::forms::Answer;
using qv::forms::arrayName;
using qv::forms::Buttons;
using qv::forms::DefaultButton;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::msgBox;
using qv::forms::TextBox;

namespace {

// The second button, No, is the default, so a stray Enter declines. Every question asked through
// here precedes something that is stored, deleted or passed over.
bool yes(const QString& text, const QString& title) {
  return msgBox(text, Buttons::YesNo, Icon::Critical, title, DefaultButton::Second) == Answer::Yes;
}

}  // namespace

// Only the tab strip is built here. The grids and boxes named in the work_ lambda are made by
// load(), so the lambda reads them through this when it is called and must not be called before
// load() has run.
TimeSheetAuto::TimeSheetAuto()
    : report_(std::make_unique<qv::report::ReportControl>()), work_([this] {
        return qv::forms::UnsavedWork::textsOf({regularGrid->grid(), otherGrid->grid(),
                                                deductionGrid->grid(), hoursOfferedBox,
                                                overriddenBox});
      }) {
  setObjectName(QStringLiteral("TimeSheetAuto"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Auto Time Sheet Entry"));
  auto* outer = new QVBoxLayout(this);
  tabs = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  // The order of the captions must follow the values of Tab, because pages are later fetched,
  // chosen and hidden by those values.
  for (const char* caption : {"Employee", "Time Sheet", "Other Pay", "Deductions", "Check/Update"})
    tabs->addPage(QString::fromLatin1(caption));
  outer->addWidget(tabs);
}

// Defined here and not inline because unique_ptr needs the complete type of ReportControl to
// delete it.
TimeSheetAuto::~TimeSheetAuto() = default;

// Builds the controls in order of dependence: paths, then sheet_, then the grids that point into
// it, then the handlers, and last the starting values. The starting values come after the
// connections, so writing them already runs the handlers.
void TimeSheetAuto::load() {
  // cTSExit_Click sets this flag and nothing else clears it, so a form loaded again must start
  // with it off; otherwise Hr Units would stay silent and run no report.
  exitInProgress_ = false;
  company_ = qv::ledger::banking::ReadCurrentCompany();
  const PayrollPaths paths = PayrollPaths::of(company_);
  companyFolder_ = paths.companyFolder;
  TimeSheetBatchStore::CopyTemplateDatabase(companyFolder_);
  payrollDb_ = paths.payrollDb;
  batchDb_ =
      PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::CompanyTimeSheet));
  auto& context = qv::shell::CompanyContext::current();
  h2aDb_ = context.H2AMode ? paths.h2aHoursDb : QString();
  resetCaption();
  {
    // The paycheck's account type, for payroll databases from before it.
    auto payroll = qv::db::Database::open(payrollDb_.toStdString());
    // The field is added only when it is missing, so later loads leave the table alone. The
    // enclosing block closes this connection before sheet_ is made on the same database path.
    if (!payroll->hasField("PayRecord", "CashEntity")) {
      qv::db::FieldInfo f;
      f.name = "CashEntity";
      f.size = 30;
      payroll->addField("PayRecord", f);
    }
  }
  // The year's bounds are kept for cTSUpdate_Click, which hands them to checkSave to decide
  // whether a check date needs a question.
  yearBegin_ = context.businessYearBegin();
  yearEnd_ = context.businessYearEnd();
  // Must exist before the grids: each PayLineGrid is given the address of one of this sheet's line
  // sets, and the hooks call into it. Replacing sheet_ later without rebuilding the grids would
  // leave them pointing at freed lines.
  sheet_ = std::make_unique<TimeSheetBatchSheet>(
      TimeSheetBatchSheet::Paths{payrollDb_, batchDb_, h2aDb_});

  // ---- the Time Sheet tab
  QWidget* page = tabs->page(Tab::TimeSheet);
  auto* layout = new QGridLayout(page);
  h2aLabels[0] = makeControl<QLabel>(page, arrayName(QStringLiteral("LabelH2"), 0),
                                     QStringLiteral("Hrs Worked"));
  h2aLabels[1] = makeControl<QLabel>(page, arrayName(QStringLiteral("LabelH2"), 1),
                                     QStringLiteral("Hrs Offered"));
  hoursWorkedBox = makeControl<TextBox>(page, QStringLiteral("tH2Worked"));
  hoursWorkedBox->setReadOnly(true);
  hoursOfferedBox = makeControl<TextBox>(page, QStringLiteral("tH2Offered"));
  for (TextBox* b : {hoursWorkedBox, hoursOfferedBox}) {
    b->setAlignment(Qt::AlignRight);
    b->setText(QStringLiteral("0.00"));
  }
  overriddenBox =
      makeControl<QCheckBox>(page, QStringLiteral("CheckOverride"), QStringLiteral("Overridden"));
  auto* dateLabel = makeControl<QLabel>(page, arrayName(QStringLiteral("Label46"), 0),
                                        QStringLiteral("Check Date"));
  checkDateBox = makeControl<TextBox>(page, QStringLiteral("Text1"));
  dateList = makeControl<qv::forms::ListBox>(page, QStringLiteral("List1"));
  dateList->hide();
  auto* idLabel = makeControl<QLabel>(page, arrayName(QStringLiteral("Label46"), 1),
                                      QStringLiteral("Employee ID"));
  employeeIdBox = makeControl<TextBox>(page, QStringLiteral("Text10"));
  employeeNameBox = makeControl<TextBox>(page, QStringLiteral("Text2"));
  employeeNameBox->setReadOnly(true);
  yearBox = makeControl<TextBox>(page, QStringLiteral("Text9"));
  yearBox->hide();
  layout->addWidget(h2aLabels[0], 0, 0);
  layout->addWidget(hoursWorkedBox, 0, 1);
  layout->addWidget(h2aLabels[1], 0, 2);
  layout->addWidget(hoursOfferedBox, 0, 3);
  layout->addWidget(overriddenBox, 0, 4);
  layout->addWidget(dateLabel, 1, 0);
  layout->addWidget(checkDateBox, 1, 1);
  layout->addWidget(dateList, 2, 1, 2, 1);
  layout->addWidget(idLabel, 1, 2);
  layout->addWidget(employeeIdBox, 1, 3);
  layout->addWidget(employeeNameBox, 1, 4, 1, 2);
  const bool h2a = sheet_->h2aMode();
  for (QWidget* w : std::initializer_list<QWidget*>{h2aLabels[0], h2aLabels[1], hoursWorkedBox,
                                                    hoursOfferedBox, overriddenBox})
    w->setVisible(h2a);

  // The hooks make the grid a view: it reports what the user does, and sheet_ decides what the
  // cell becomes. canOpen ties editing to an open sheet, so nothing can be typed before a date and
  // an employee are chosen.
  PayLineGrid::Hooks regular;
  regular.canOpen = [this] { return sheet_->sheetOpen(); };
  // The sheet takes the text first and the totals follow, so they keep up with each piece of
  // typing. The sheet's reply goes back to the grid's editor.
  regular.typed = [this](int row, int col, const QString& text) {
    const EditorTyping typing = sheet_->typeIntoCell(PayGrid::Regular, row, col, text);
    showTotals();
    return typing;
  };
  regular.typePicked = [this](int row, const QString& item) {
    sheet_->pickPayType(PayGrid::Regular, row, item);
    showTotals();
  };
  regular.codePicked = [this](int row, const QString& item) {
    sheet_->pickLaborCode(PayGrid::Regular, row, item);
    showTotals();
  };
  regular.typeListLeft = [this](int row) {
    sheet_->recomputeRow(PayGrid::Regular, row);
    showTotals();
  };
  // A warning here does not stop the leaving. For the PayReference column the editor is filled
  // again from the sheet's cell, so that it shows what the sheet holds and not what was typed.
  regular.editorLeft = [this](int row, int col, const QString& text) {
    if (const auto warning = sheet_->leaveRegularEditor(row, col, text)) msgBox(*warning);
    if (col == PayReference)
      regularGrid->editor()->setText(sheet_->lines(PayGrid::Regular).cell(row, col));
    showTotals();
    showHours();
  };
  regularGrid = new PayLineGrid(page, &sheet_->lines(PayGrid::Regular),
                                {QStringLiteral("RegPayGrid"), QStringLiteral("TextRegInput"),
                                 QStringLiteral("ListRegType"), QStringLiteral("ListRegCode")},
                                regular);
  regularGrid->setTypeItems(PayTypeList());
  regularGrid->setCodeItems(sheet_->regularCodeList());
  layout->addWidget(regularGrid->grid(), 4, 0, 1, 6);
  layout->setRowStretch(4, 1);

  updateButton =
      makeControl<QPushButton>(page, QStringLiteral("cTSUpdate"), QStringLiteral("&Update"));
  worksheetButton =
      makeControl<QPushButton>(page, QStringLiteral("cTSHRUnit"), QStringLiteral("&Hr Units"));
  // The arrays keep their full index range although few members are placed: Cancel 1, 2 and 3,
  // Delete 1 and Exit 2. All members of an array share one handler, so it makes no difference
  // which is pressed.
  cancelButtons = qv::forms::makeControlArray<QPushButton>(
      this, QStringLiteral("cTSCancel"), QStringList(6, QStringLiteral("&Cancel")));
  deleteButtons = qv::forms::makeControlArray<QPushButton>(
      this, QStringLiteral("cTSDelete"), QStringList(3, QStringLiteral("&Delete")));
  exitButtons = qv::forms::makeControlArray<QPushButton>(this, QStringLiteral("cTSExit"),
                                                         QStringList(3, QStringLiteral("E&xit")));
  // The buttons of the hidden tabs take no part; only those of the visible tabs are shown.
  for (auto* list : {&cancelButtons, &deleteButtons, &exitButtons})
    for (QPushButton* b : *list) b->hide();
  auto* buttons = new QGridLayout;
  buttons->addWidget(updateButton, 0, 0);
  // Moving a widget to another parent leaves it hidden in Qt, and the loop above hid it as well,
  // so show() has to follow setParent().
  deleteButtons[1]->setParent(page);
  deleteButtons[1]->show();
  buttons->addWidget(deleteButtons[1], 0, 1);
  buttons->addWidget(worksheetButton, 0, 2);
  cancelButtons[1]->setParent(page);
  cancelButtons[1]->show();
  buttons->addWidget(cancelButtons[1], 1, 0);
  exitButtons[2]->setParent(page);
  exitButtons[2]->show();
  buttons->addWidget(exitButtons[2], 1, 1);
  // Makes one figure of the bottom strip: its caption in row 0 and the bold box below it in row 1
  // of the same column. The caller keeps the returned box to fill it later.
  auto totalBox = [&](const char* name, const char* caption, int column) {
    auto* b = makeControl<TextBox>(page, QString::fromLatin1(name), QString());
    b->setText(QStringLiteral("0.00"));
    b->setAlignment(Qt::AlignRight);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    buttons->addWidget(new QLabel(QString::fromLatin1(caption), page), 0, column);
    buttons->addWidget(b, 1, column);
    return b;
  };
  totalRegularPayBox = totalBox("TTotalRegPay", "Total Regular Pay", 3);
  ratePerHourBox = totalBox("TRatePerHour", "Rate Per Hour", 4);
  minimumWageBox = totalBox("TMinWage", "Minimum Wage", 5);
  toMinimumWageBox = totalBox("TTotMinWage", "$ To Make Minimum Wage", 6);
  // The minimum wage box is left out, as it is the one figure of the strip the user may type.
  for (TextBox* b : {totalRegularPayBox, ratePerHourBox, toMinimumWageBox}) b->setReadOnly(true);
  layout->addLayout(buttons, 5, 0, 1, 6);

  // ---- Other Pay and Deductions
  QWidget* otherPage = tabs->page(Tab::OtherPay);
  // These hooks differ from the regular ones in that they do not refresh the totals strip. On
  // leaving a cell the text is not passed on, since leaveEditor works from the row and column
  // alone.
  PayLineGrid::Hooks other;
  other.canOpen = [this] { return sheet_->sheetOpen(); };
  other.typed = [this](int row, int col, const QString& text) {
    return sheet_->typeIntoCell(PayGrid::Other, row, col, text);
  };
  other.editorLeft = [this](int row, int col, const QString&) {
    if (const auto refused = sheet_->leaveEditor(PayGrid::Other, row, col)) msgBox(*refused);
  };
  other.codePicked = [this](int row, const QString& item) {
    sheet_->pickLaborCode(PayGrid::Other, row, item);
  };
  otherGrid = new PayLineGrid(otherPage, &sheet_->lines(PayGrid::Other),
                              {QStringLiteral("OtherPayGrid"), QStringLiteral("TextOtherInput"),
                               QStringLiteral("ListOtherType"), QStringLiteral("ListOtherCode")},
                              other);
  otherGrid->setTypeItems(PayTypeList());
  otherGrid->setCodeItems(sheet_->otherCodeList());
  auto* otherLayout = new QVBoxLayout(otherPage);
  otherLayout->addWidget(otherGrid->grid(), 1);
  cancelButtons[2]->setParent(otherPage);
  cancelButtons[2]->show();
  otherLayout->addWidget(cancelButtons[2]);

  QWidget* deductionPage = tabs->page(Tab::Deductions);
  PayLineGrid::Hooks deductions;
  deductions.canOpen = [this] { return sheet_->sheetOpen(); };
  deductions.typed = [this](int row, int col, const QString& text) {
    return sheet_->typeIntoCell(PayGrid::Deductions, row, col, text);
  };
  deductions.editorLeft = [this](int row, int col, const QString&) {
    if (const auto refused = sheet_->leaveEditor(PayGrid::Deductions, row, col)) msgBox(*refused);
  };
  deductions.codePicked = [this](int row, const QString& item) {
    sheet_->pickDeduction(row, item);
  };
  deductionGrid =
      new PayLineGrid(deductionPage, &sheet_->lines(PayGrid::Deductions),
                      {QStringLiteral("OtherDeductionsGrid"), QStringLiteral("TextDeductionInput"),
                       QString(), QStringLiteral("ListDeductions")},
                      deductions);
  // Deductions are picked from a single list, so this grid gets code items and no pay types.
  deductionGrid->setCodeItems(sheet_->deductionList());
  auto* deductionLayout = new QVBoxLayout(deductionPage);
  deductionLayout->addWidget(deductionGrid->grid(), 1);
  cancelButtons[3]->setParent(deductionPage);
  cancelButtons[3]->show();
  deductionLayout->addWidget(cancelButtons[3]);

  // ---- the handlers
  connect(checkDateBox, &TextBox::gotFocus, this, [this] { dateList->show(); });
  // Connected before the blank date is written further down, so that write also passes through
  // checkDateChanged and sets dateShown_.
  connect(checkDateBox, &QLineEdit::textChanged, this, [this] { checkDateChanged(); });
  // A check date typed that is no date is told once and the box takes back what it held.
  checkDateBox->setDateRefusal(
      [](const QString& text) { return text.trimmed().isEmpty() || BatchDates::read(text); },
      QString::fromLatin1(BatchDates::InvalidDate));
  // By the keys the list marks and chooses as every list does: Enter or space chooses the date
  // marked, also the date chosen before.
  connect(dateList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(employeeIdBox, &QLineEdit::textChanged, this, [this] { employeeIdChanged(); });
  connect(employeeIdBox, &TextBox::gotFocus, this, [this] { employeeIdEntered(); });
  connect(employeeIdBox, &TextBox::lostFocus, this, [this] { employeeIdLeft(); });
  connect(tabs, &qv::forms::TabStrip::Click, this, [this] { tabClicked(); });
  // The figure held on entry is kept so that leaveHoursOffered can compare it with the one left
  // behind.
  connect(hoursOfferedBox, &TextBox::gotFocus, this,
          [this] { offeredOnEntry_ = LineFigure(hoursOfferedBox->text()); });
  connect(hoursOfferedBox, &TextBox::lostFocus, this, [this] { hoursOfferedLeft(); });
  // clicked and not toggled: showHours sets the box by setChecked, which emits no clicked, so
  // filling the screen is never taken for the user's override.
  connect(overriddenBox, &QCheckBox::clicked, this, [this](bool on) {
    sheet_->setOverridden(on);
    showHours();
  });
  // Refused, a box is told once and takes back what it held: the minimum wage has no change to
  // store then, and the hours offered stay as they were.
  minimumWageBox->setRefusal(TextBox::Kind::Amount,
                             qv::shell::RateBoxRule(QStringLiteral("Minimum Wage")));
  hoursOfferedBox->setRefusal(TextBox::Kind::Amount,
                              [](const QString& text) { return HoursOffered(text).refusal; });
  // The text on entry lets minimumWageLeft tell a changed wage from a mere visit to the box.
  connect(minimumWageBox, &TextBox::gotFocus, this,
          [this] { minimumWageOnEntry_ = minimumWageBox->text(); });
  connect(minimumWageBox, &TextBox::lostFocus, this, [this] { minimumWageLeft(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cTSUpdate_Click(); });
  connect(worksheetButton, &QPushButton::clicked, this, [this] { cTSHRUnit_Click(); });
  qv::forms::onArrayClick(cancelButtons, this, [this](int) { cTSCancel_Click(); });
  qv::forms::onArrayClick(deleteButtons, this, [this](int) { cTSDelete_Click(); });
  qv::forms::onArrayClick(exitButtons, this, [this](int) { cTSExit_Click(); });

  BatchDateList();
  {
    auto tax = qv::db::Database::open(PayrollFiles::taxDatabase().toStdString());
    // Only the first row is read, and a table with no row gives a wage of 0.
    auto rs = tax->openRecordset("Select * from MinWage");
    // A stored minimum wage too large to be kept counts as none, until one is typed.
    const auto wage =
        qv::basic::FourPlaces::fromDouble(rs->EOF() ? 0.0 : rs->field("MinWage").toDouble());
    minimumWageBox->setText(FormatRate(wage.value_or(qv::basic::FourPlaces())));
    // The sheet is given the formatted text and not the number, so it reckons with the same figure
    // the user sees.
    sheet_->setMinimumWageText(minimumWageBox->text());
  }
  sheet_->clearPaycheck();
  tabs->setTab(Tab::Deductions);
  tabs->setTab(Tab::TimeSheet);
  // The two unused tabs are hidden and not removed, so the values of Tab still match the page
  // positions.
  tabs->setTabVisible(static_cast<int>(Tab::Employee), false);
  tabs->setTabVisible(static_cast<int>(Tab::CheckUpdate), false);
  // A single space is this screen's mark for no date chosen. employeeIdLeft compares with exactly
  // this text, so the mark must not be changed in one place alone.
  checkDateBox->setText(QStringLiteral(" "));
  sheet_->store().RecreateDatesUsed();
  showNewRecord();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Entry 0 is always the one for a new date and the stored dates follow from 1. List1_Click and
// cTSHRUnit_Click rely on this when they test for an index above 0.
void TimeSheetAuto::BatchDateList() {
  dateList->Clear();
  dateList->AddItem(QString::fromLatin1(BatchDates::NewDateEntry));
  for (const Date& d : sheet_->store().datesUsed()) dateList->AddItem(BatchDates::listText(d));
}

// Runs on each change of the text, typed or set by code, so halfway through typing the date may
// read as none. If the user keeps the edited sheet, the former text is put back under
// settingDate_, which stops this method from answering its own write.
void TimeSheetAuto::checkDateChanged() {
  if (settingDate_) return;
  const auto date = BatchDates::read(checkDateBox->text());
  if (!sheet_->loadedFor(sheet_->employeeId(), date) && !mayLeaveSheet()) {
    settingDate_ = true;
    checkDateBox->setText(dateShown_);
    settingDate_ = false;
    return;
  }
  // Noted only once the change is accepted, so a later refusal brings back the last accepted text.
  dateShown_ = checkDateBox->text();
  sheet_->setCheckDate(date);
  yearBox->setText(date ? checkDateBox->text().trimmed().right(4) : QString());
  // Another date for the employee in the box: that employee's sheet of the new date.
  if (date && !sheet_->sheetOpen() && sheet_->hasEmployee() &&
      !employeeIdBox->text().trimmed().isEmpty()) {
    // A sheet that is still open is not touched here. The order is clear, load, caption and then
    // showNewSheet, which takes the loaded figures as the starting point for detecting edits.
    sheet_->clearPaycheck();
    sheet_->loadSheet();
    qv::forms::setCaption(this, employeeCaption() + sheet_->captionSuffix());
    showNewSheet();
  }
}

// Entry 0 asks for a new date and a higher entry takes a stored one. Either way the date reaches
// the sheet only through the text of checkDateBox, whose change runs checkDateChanged.
void TimeSheetAuto::List1_Click() {
  const int index = dateList->ListIndex();
  if (index < 0) return;
  // Asked before the box is written. Once the user agrees, mayLeaveSheet counts the sheet as
  // unedited, so the text changes below do not ask a second time.
  if (!mayLeaveSheet()) return;
  if (index > 0) {
    const QString entry = dateList->List(index);
    checkDateBox->setText(entry);
    // The list's wording and the box's wording of a date come from different functions. The entry
    // is replaced by the box form when it can be read, and stays as it is otherwise.
    if (const auto d = BatchDates::read(entry)) checkDateBox->setText(BatchDates::boxText(*d));
    dateList->hide();
    employeeIdBox->setFocus();
    return;
  }
  const auto answer =
      BatchDates::fromAnswer(qv::forms::inputBox(QString::fromLatin1(BatchDates::NewDatePrompt),
                                                 QString::fromLatin1(BatchDates::NewDateTitle)),
                             qv::basic::Today());
  // With no answer the date goes back to the blank mark. The list is not hidden on this path,
  // unlike the other two, so a date can still be picked from it.
  if (answer.empty) {
    checkDateBox->setText(QStringLiteral(" "));
    employeeIdBox->setFocus();
    return;
  }
  if (answer.invalid) msgBox(QString::fromLatin1(BatchDates::InvalidDate));
  checkDateBox->setText(answer.boxText);
  dateList->hide();
  employeeIdBox->setFocus();
}

// Callers add captionSuffix themselves once a sheet is open, as the suffix belongs to the sheet
// and not to the employee.
QString TimeSheetAuto::employeeCaption() const {
  return QStringLiteral("ID *  ") + employeeIdBox->text() +
         QStringLiteral("  *    Employee Name     ") + sheet_->employeeName();
}

// With nobody chosen the caption names the company, as at start-up.
void TimeSheetAuto::resetCaption() {
  qv::forms::setCaption(this, QStringLiteral("Time Sheet Input for ") + company_);
}

// A resize can arrive before load() has made the grids, hence the test of regularGrid, which
// stands for all three.
void TimeSheetAuto::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  // The grids' columns share the tab's width by the screen's units, as on the paycheck screen.
  if (!regularGrid) return;
  const int width = tabs->width() - 24;
  regularGrid->layoutColumns(width);
  otherGrid->layoutColumns(width);
  // Deductions take six tenths of the width. With tabs 1024 wide, width is 1000 and this gives
  // 600; the multiplication must come first, because 6 / 10 in whole numbers is 0.
  deductionGrid->layoutColumns(width * 6 / 10);
}

// Runs for each character typed, so typing 123 tries 1, 12 and 123 in turn. Each accepted text is
// offered to chooseEmployee, and a refusal to leave an edited sheet restores idShown_.
void TimeSheetAuto::employeeIdChanged() {
  if (settingId_) return;
  bool whole = false;
  const long long typed = employeeIdBox->text().trimmed().toLongLong(&whole);
  // The number is compared and not the text, so adding a blank to the ID of the present employee
  // asks nothing. Text that is not wholly a number leaves whole false and counts as a change.
  if (!(whole && typed == sheet_->employeeId()) && !mayLeaveSheet()) {
    setIdQuietly(idShown_);
    return;
  }
  idShown_ = employeeIdBox->text();
  const bool chosen = sheet_->chooseEmployee(employeeIdBox->text());
  // Moving to another employee forgets who was told of, so coming back to an inactive one brings
  // the notice again.
  if (sheet_->employeeId() != inactiveTold_) inactiveTold_ = 0;
  employeeNameBox->setText(sheet_->employeeName());
  if (!chosen) {
    resetCaption();
    return;
  }
  QString caption = employeeCaption();
  if (sheet_->sheetOpen()) caption += sheet_->captionSuffix();
  qv::forms::setCaption(this, caption);
  showNewSheet();
  // A new sheet is exempt, since its lines have not been filled in yet; only a stored sheet is
  // checked on opening.
  if (sheet_->sheetOpen() && !sheet_->newSheet()) warnIncompleteLines();
}

// A sheet is found by employee and date together, so without a date the ID box is cleared of any
// sheet and the focus is sent back. Losing the focus then runs employeeIdLeft as well.
void TimeSheetAuto::employeeIdEntered() {
  if (sheet_->checkDate()) return;
  msgBox(QStringLiteral("Choose a Date for the Timesheet First"));
  sheet_->clearPaycheck();
  showNewSheet();
  checkDateBox->setFocus();
}

// There are three outcomes: the open sheet is kept, the sheet of this employee and date is loaded,
// or, when either is missing, the screen is emptied. Loading in the first case would throw away
// edits each time the user passed through the ID box.
void TimeSheetAuto::employeeIdLeft() {
  // The sheet open for this employee and date stays as edited; only a changed date or
  // employee loads again.
  const bool sameSheet =
      sheet_->sheetOpen() && sheet_->loadedFor(sheet_->employeeId(), sheet_->checkDate());
  if (sameSheet) {
  } else if (sheet_->hasEmployee() && sheet_->checkDate()) {
    // A check date changed while the ID stayed the same is picked up here.
    sheet_->clearPaycheck();
    sheet_->loadSheet();
    qv::forms::setCaption(this, employeeCaption() + sheet_->captionSuffix());
    showNewSheet();
  } else {
    sheet_->clearPaycheck();
    showNewSheet();
  }
  if (checkDateBox->text() == QLatin1String(" ")) {
    resetCaption();
    employeeNameBox->setText(QStringLiteral(" "));
    checkDateBox->setFocus();
    return;
  }
  // Told once the number is typed whole, not for each employee its first digits name.
  if (sheet_->sheetOpen()) tellInactiveEmployee();
}

// The employee is noted before the message is shown, because a message box can move the focus and
// so lead back here through employeeIdLeft. The note also keeps Update from repeating what was
// told on leaving the ID box.
void TimeSheetAuto::tellInactiveEmployee() {
  const auto notice = sheet_->inactiveEmployeeNotice();
  if (!notice || inactiveTold_ == sheet_->employeeId()) return;
  inactiveTold_ = sheet_->employeeId();
  msgBox(*notice);
}

// Without an open sheet the other tabs send the user back to Time Sheet, as there are no lines to
// edit. On Time Sheet itself the worked hours are summed again before they are shown.
void TimeSheetAuto::tabClicked() {
  const auto tab = tabs->currentAs<Tab>();
  if (tab == Tab::TimeSheet) {
    sheet_->sumWorkedHours();
    showHours();
    return;
  }
  if (!sheet_->sheetOpen()) {
    tabs->setTab(Tab::TimeSheet);
    return;
  }
}

// The minimum wage box is not written here: the user types in it, and filling it on each
// recalculation would overwrite an entry in progress.
void TimeSheetAuto::showTotals() {
  totalRegularPayBox->setText(ShownRegularPayTotal(sheet_->totalRegularPay()));
  ratePerHourBox->setText(ShownRegularPayTotal(sheet_->ratePerHour()));
  toMinimumWageBox->setText(ShownRegularPayTotal(sheet_->toMinimumWage()));
}

// Overwrites the hours offered with the sheet's value, so typed hours must be handed to the sheet
// before this is called, as hoursOfferedLeft does.
void TimeSheetAuto::showHours() {
  hoursWorkedBox->setText(sheet_->hoursWorked());
  hoursOfferedBox->setText(sheet_->hoursOffered());
  overriddenBox->setChecked(sheet_->overridden());
}

// Draws the sheet again without moving the scroll position or resetting the mark of unsaved work.
// Use it while edits are under way, and showNewSheet only after a load or a clear.
void TimeSheetAuto::showSheet() {
  regularGrid->refresh();
  otherGrid->refresh();
  deductionGrid->refresh();
  showTotals();
  showHours();
}

void TimeSheetAuto::showNewSheet() {
  // A sheet just loaded or cleared is shown from its first line.
  showSheet();
  for (PayLineGrid* grid : {regularGrid, otherGrid, deductionGrid}) grid->grid()->setTopRow(1);
  // Must come last: it takes the texts now on screen as unedited. Done before the refresh, the
  // newly loaded figures would themselves count as typing.
  work_.markShown();
}

// sheet_ is null until load() has run, so it is tested first.
bool TimeSheetAuto::entryInProgress() const {
  return sheet_ && sheet_->sheetOpen() && work_.typed();
}

// False means the user keeps the sheet, and the caller must then undo its own change: the date and
// ID handlers put their old text back, while List1_Click has changed nothing yet and just returns.
bool TimeSheetAuto::mayLeaveSheet() {
  if (!sheet_->sheetOpen()) return true;
  if (!work_.mayReplace()) return false;
  // Agreed once for this change: the steps that follow it load without asking again.
  work_.markShown();
  return true;
}

// Writes the ID without running employeeIdChanged, so sheet_ keeps its employee and nothing is
// loaded. idShown_ follows, so that a later refusal restores this text and not an older one.
void TimeSheetAuto::setIdQuietly(const QString& text) {
  settingId_ = true;
  employeeIdBox->setText(text);
  settingId_ = false;
  idShown_ = text;
}

// The hours are shown again after a refusal too, which puts the sheet's own value back in the box.
void TimeSheetAuto::hoursOfferedLeft() {
  if (const auto refused = sheet_->leaveHoursOffered(hoursOfferedBox->text(), offeredOnEntry_))
    msgBox(*refused);
  showHours();
}

// The wage first goes to the sheet and only then, if it was changed and the user agrees, to the
// tax database. An empty reply from setMinimumWageText means it was accepted.
void TimeSheetAuto::minimumWageLeft() {
  if (const QString refused = sheet_->setMinimumWageText(minimumWageBox->text());
      !refused.isEmpty()) {
    msgBox(refused);
    minimumWageBox->setText(sheet_->minimumWageText());
    return;
  }
  showTotals();
  // Only a wage the user changed is offered to be stored.
  if (minimumWageBox->text() == minimumWageOnEntry_) return;
  // Updated before the question, so that one change is offered once. After 7.25 is changed to 8.00
  // and declined, leaving the box again with 8.00 does not ask.
  minimumWageOnEntry_ = minimumWageBox->text();
  // Answering No affects only the stored wage; the sheet already holds the new one and goes on
  // reckoning with it.
  if (!yes(QStringLiteral("Do you want to change your minimum wage rate ?"),
           QStringLiteral("Minimum Wage for all Employees")))
    return;
  auto tax = qv::db::Database::open(PayrollFiles::taxDatabase().toStdString());
  // execute returns the number of rows changed. The statement updates and never inserts, so an
  // empty table gives 0 and the user is told that nothing was kept.
  if (tax->execute("Update MinWage Set MinWage = ?",
                   {qv::db::Value(LineRate(minimumWageBox->text()))}) == 0)
    msgBox(QStringLiteral("The minimum wage could not be stored: MinWage holds no row."));
}

// Reports one incomplete line and goes to it, on the tab that belongs to its grid. It returns
// nothing, so it only informs: cTSUpdate_Click carries on with the save afterwards.
void TimeSheetAuto::warnIncompleteLines() {
  if (checkDateBox->text().trimmed().isEmpty()) return;
  const auto line = sheet_->incompleteLine();
  if (!line) return;
  msgBox(TimeSheetBatchSheet::incompleteMessage(line->first));
  const Tab tab = line->first == PayGrid::Regular ? Tab::TimeSheet
                  : line->first == PayGrid::Other ? Tab::OtherPay
                                                  : Tab::Deductions;
  tabs->setTab(tab);
  sheet_->lines(line->first).setCurrent(line->second, 1);
  // showSheet and not showNewSheet, because the lines may hold unsaved edits that must still count
  // as such.
  showSheet();
}

// The checks run from those that end the save to those that only warn: no employee, a date outside
// the year, an inactive employee, incomplete lines, pay below the minimum wage. Nothing is stored
// until all are passed.
void TimeSheetAuto::cTSUpdate_Click() {
  // The ID is written back trimmed; the sheet on screen is the one that is saved, edits and all.
  const QString trimmed = employeeIdBox->text().trimmed();
  if (trimmed != employeeIdBox->text()) {
    // Set quietly, because the ordinary handler would choose the employee again and might replace
    // the edited lines just before they are saved.
    setIdQuietly(trimmed);
  }
  const auto check = sheet_->checkSave(yearBegin_, yearEnd_);
  if (trimmed.isEmpty() || check.stop == TimeSheetBatchSheet::SaveCheck::Stop::NoEmployee) {
    msgBox(QString::fromLatin1(TimeSheetBatchSheet::NoEmployeeMessage));
    return;
  }
  if (check.yearQuestion &&
      !yes(*check.yearQuestion, QString::fromLatin1(BatchDates::OutsideYearTitle)))
    return;
  // An ID set without leaving its box is told of here, before the sheet is stored.
  tellInactiveEmployee();
  warnIncompleteLines();
  if (check.belowMinimumWage) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    // Yes here means going back to correct the sheet, so the save is dropped; No stores it with
    // the pay below the minimum.
    if (yes(QString::fromLatin1(TimeSheetBatchSheet::MinimumWageQuestion),
            QStringLiteral("Minimum Wage Has Not Been Met"))) {
      tabs->setTab(Tab::TimeSheet);
      return;
    }
  }
  {
    qv::forms::WaitWindow wait(QStringLiteral("Updating.  Please Wait"));
    // A refused save (a read-only or full disk, a damaged file) keeps the sheet on the screen,
    // to be saved again once the file takes it.
    if (!qv::shell::savedOrTold([&] { sheet_->save(); },
                                QStringLiteral("The time sheet was not saved."))) {
      qv::forms::setMousePointer(qv::forms::MousePointer::Default);
      return;
    }
  }
  // The save may have brought in a check date the list did not have, so the list is filled again.
  BatchDateList();
  // Clears the employee but not the check date, so the next employee's sheet can be entered for
  // the same date at once.
  showNewRecord();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Drops the edits without asking. The check date stays and the focus goes to the ID box, ready for
// another employee.
void TimeSheetAuto::cTSCancel_Click() {
  sheet_->cancel();
  showNewRecord();
  employeeIdBox->setFocus();
}

// Resets the screen only. Each caller has already dealt with sheet_, by clearing, saving,
// cancelling or removing, and showNewSheet at the end shows what that left.
void TimeSheetAuto::showNewRecord() {
  setIdQuietly(QStringLiteral(" "));
  inactiveTold_ = 0;
  employeeNameBox->setText(QStringLiteral(" "));
  resetCaption();
  tabs->setTab(Tab::TimeSheet);
  showNewSheet();
}

void TimeSheetAuto::cTSDelete_Click() {
  // An empty name is turned into the single space that showNewRecord uses for nobody chosen, so
  // one comparison below covers both.
  if (employeeNameBox->text().isEmpty()) employeeNameBox->setText(QStringLiteral(" "));
  if (employeeNameBox->text() == QLatin1String(" ") || !sheet_->hasEmployee()) {
    msgBox(
        QStringLiteral("You can not delete because you have not selected an existing timesheet"));
    return;
  }
  if (!yes(QStringLiteral("Do you want to delete this timesheet ?"),
           QStringLiteral("Deleting is PERMANENT!")))
    return;
  {
    qv::forms::WaitWindow wait(QStringLiteral("Deleting.  Please Wait."));
    // On failure the method returns with the sheet still on the screen, so the deletion can be
    // tried again.
    if (!qv::shell::savedOrTold([&] { sheet_->remove(); },
                                QStringLiteral("The time sheet was not deleted.")))
      return;
  }
  showNewRecord();
}

// Builds the hours and units of one date and then runs the report on them. Called from
// cTSExit_Click it works silently: the date comes from the check date box, messages are left out,
// and it ends once the figures are built.
void TimeSheetAuto::cTSHRUnit_Click() {
  if (exitInProgress_) {
    const auto date = BatchDates::read(checkDateBox->text());
    if (!date) return;
    for (int i = 0; i < dateList->ListCount(); ++i)
      if (dateList->List(i) == BatchDates::listText(*date)) {
        // Signals are blocked because choosing an entry would otherwise run List1_Click, which may
        // ask about unsaved work, rewrite the date and move the focus in the middle of leaving.
        QSignalBlocker block(dateList);
        dateList->setListIndex(i);
      }
  }
  const int index = dateList->ListIndex();
  // Index 0 is the entry for a new date and a negative index means no choice, so both count as no
  // date.
  const auto date = index > 0 ? BatchDates::read(dateList->List(index)) : std::nullopt;
  if (!date) {
    if (!exitInProgress_)
      msgBox(
          QStringLiteral("You must select a date for the report.  The Check Date is the date "
                         "used to generate the report."));
    return;
  }
  {
    qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
    // The wait window lasts to the end of this block, so it is gone before the report window
    // opens.
    qv::forms::WaitWindow wait(QStringLiteral("Calculating.  Please Wait"));
    sheet_->store().buildHoursAndUnits(*date, payrollDb_);
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (exitInProgress_) return;
  const bool h2a = sheet_->h2aMode();
  report_->setReportFileName(qv::ledger::banking::ProgramFile(
      h2a ? QStringLiteral("HrandUnitUPH2.rpt") : QStringLiteral("HrandUnitUP.rpt")));
  // The report reads the database file itself, which is why the figures are built first. The file
  // and the report layout must be switched together.
  report_->setDataFiles(0, h2a ? h2aDb_ : batchDb_);
  qv::ledger::banking::PlaceReportWindow(*report_);
  qv::ledger::banking::RunReport(*report_);
}

// The flag is set first because cTSHRUnit_Click behaves differently under it. In H2A mode the
// hours and units of the date in the box are brought up to date on the way out; otherwise that
// step is skipped.
void TimeSheetAuto::cTSExit_Click() {
  exitInProgress_ = true;
  if (sheet_ && sheet_->h2aMode()) cTSHRUnit_Click();
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

}  // namespace qv::payroll
