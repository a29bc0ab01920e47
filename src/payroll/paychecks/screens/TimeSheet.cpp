/*
 * Shows one paycheck on five tabs and hands what the user types to a PaycheckController, which
 * holds the paycheck and computes it. Control runs in a circle: a handler passes a text or choice
 * to the controller, then the show methods copy the controller's state back into the boxes. The
 * constructor builds the tabs and the controller, and load starts the controller and fills the
 * lists. The work_ member compares the screen with its state at the last markShown, so markShown
 * has to follow the showing of another paycheck, or untouched lines would count as typed. On
 * Update the controller saves, and printCheck turns the stored record into the values of the
 * printed check.
 */
#include "payroll/paychecks/screens/TimeSheet.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ledger/CheckDate.h"
#include "ledger/NumberWords.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/employees/LineFigures.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/paychecks/screens/PrintChecksSingle.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScreenScale.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/CompanyContext.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

// The order has to be that of ManualTax: the index of a name is cast to ManualTax when its box is
// made, read and shown.
const char* const kManualTaxNames[ManualTaxCount] = {"FedOR",    "StateOR",  "FICAOR", "MedicareOR",
                                                     "Local1OR", "Local2OR", "EICOR"};

// The rows of the check tab: caption, this period, year to date.
struct FigureRow {
  const char* caption;
  // This name is both the label's object name and its key in figureLabels, by which showFigures
  // asks the controller for the amount. A name the controller does not know would leave the row
  // without its figure.
  const char* period;
  const char* year;
};
const FigureRow kFigureRows[] = {
    {"Regular Earnings", "Label17", "Label18"},
    {"Other Earnings", "Label16", "Label19"},
    {"Earned Income Credit", "Label41", "Label42"},
    {"Total Earnings", "Label15", "Label20"},
    {"Federal Tax", "Label14", "Label21"},
    {"State Tax", "Label13", "Label22"},
    {"FICA Tax", "Label12", "Label23"},
    {"Medicare Tax", "Label11", "Label24"},
    {"Local Tax 1", "Label10", "Label25"},
    {"Local Tax 2", "Label9", "Label26"},
    {"Other Deductions", "Label30", "Label32"},
    {"Total Deductions", "Label31", "Label33"},
    {"Federal Taxable", "Label6", "Label27"},
    {"State and Local Taxable", "Label7", "Label28"},
    {"FICA Taxable", "Label8", "Label29"},
};
// Total Earnings and Total Deductions stand here a second time under labels of their own, Label34
// beside Label15 for instance, since figureLabels holds one label for a name.
const FigureRow kNetRows[] = {{"Total Earnings", "Label34", "Label37"},
                              {"Total Deductions", "Label35", "Label38"},
                              {"Net Check", "Label36", "Label39"}};

// An equal text is left alone. A show method often runs from the handler of a box it also writes,
// and setting the same text again would disturb the cursor for nothing.
void setBox(TextBox* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

// The function given to work_ reads the grids, the boxes and paycheck_, none of which exist yet,
// so work_ may be asked only after the constructor has built them.
TimeSheet::TimeSheet() : work_([this] { return shownWork(); }) {
  setObjectName(QStringLiteral("TimeSheet"));
  setWindowTitle(QStringLiteral("Time Sheet Entry"));
  setWindowState(Qt::WindowMaximized);
  tabs = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  // The pages have to be added in the order of PaycheckTab, whose values pick the pages below and
  // name the current tab in tabChanged.
  for (const char* caption : {"Employee", "Time Sheet", "Other Pay", "Deductions", "Check/Update"})
    tabs->addPage(QString::fromLatin1(caption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  // The three builders depend on this order: buildGridTabs makes paycheck_ and the Cancel buttons,
  // and buildCheckTab then places two of those buttons and adds to the button row laid by
  // buildEmployeeTab.
  buildEmployeeTab(tabs->page(PaycheckTab::Employee));
  buildGridTabs();
  buildCheckTab(tabs->page(PaycheckTab::Check));
  // Connected last, so that adding the pages cannot run tabChanged while the controller and the
  // boxes are still missing.
  connect(tabs, &qv::forms::TabStrip::Click, this, [this](int) { tabChanged(); });
}

TimeSheet::~TimeSheet() = default;

// The handlers connected here use paycheck_, which is still null until buildGridTabs makes it.
// They may therefore run only later: writing a text into a date box in this method, after its
// textChanged is connected, would reach the null pointer.
void TimeSheet::buildEmployeeTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  employeeFrame =
      makeControl<QGroupBox>(page, QStringLiteral("Frame1"), QStringLiteral("Choose Employee"));
  auto* chooseLayout = new QGridLayout(employeeFrame);
  idPicker = makeControl<ComboBox>(employeeFrame, QStringLiteral("Combo1"));
  firstLastPicker = makeControl<ComboBox>(employeeFrame, QStringLiteral("Combo2"));
  lastFirstPicker = makeControl<ComboBox>(employeeFrame, QStringLiteral("Combo3"));
  typedIdBox = makeControl<TextBox>(employeeFrame, QStringLiteral("Text10"));
  int row = 0;
  for (auto [caption, widget] :
       {std::pair{"ID Lookup", static_cast<QWidget*>(idPicker)},
        std::pair{"First, Last", static_cast<QWidget*>(firstLastPicker)},
        std::pair{"Last, First", static_cast<QWidget*>(lastFirstPicker)},
        std::pair{"You Can Type an ID Here ----->", static_cast<QWidget*>(typedIdBox)}}) {
    chooseLayout->addWidget(new QLabel(QString::fromLatin1(caption), employeeFrame), row, 0);
    chooseLayout->addWidget(widget, row++, 1);
  }
  chooseLayout->addWidget(
      new QLabel(QStringLiteral("If you do not see an employee in these boxes, none is selected"),
                 employeeFrame),
      row, 0, 1, 2);
  // Each list sorts by its own text, so the same index means different employees in the three
  // pickers. That is why the handlers below look the employee up by the text picked and not by its
  // index.
  for (ComboBox* picker : {idPicker, firstLastPicker, lastFirstPicker}) picker->setSorted(true);
  // The question about typed work comes before the controller is told of another employee. If the
  // user keeps the work, mayShowAnother puts the pickers back to the employee still shown and the
  // choice is dropped.
  connect(idPicker, &ComboBox::Click, this, [this] {
    if (mayShowAnother()) employeeChosen(paycheck_->chooseEmployeeTyped(idPicker->Text()));
  });
  connect(firstLastPicker, &ComboBox::Click, this, [this] {
    if (mayShowAnother())
      employeeChosen(paycheck_->chooseEmployeeByFirstLast(firstLastPicker->Text()));
  });
  connect(lastFirstPicker, &ComboBox::Click, this, [this] {
    if (mayShowAnother())
      employeeChosen(paycheck_->chooseEmployeeByLastFirst(lastFirstPicker->Text()));
  });
  // Leaving the box and pressing Enter lead to the same method; lastTypedId_ keeps Enter followed
  // by leaving from looking the ID up twice.
  connect(typedIdBox, &TextBox::lostFocus, this, [this] { typedIdLeft(); });
  connect(typedIdBox, &TextBox::returnPressed, this, [this] { typedIdLeft(); });

  datesFrame = makeControl<QGroupBox>(page, QStringLiteral("Frame2"),
                                      QStringLiteral("Dates and Check Numbers"));
  auto* datesLayout = new QGridLayout(datesFrame);
  storedCheckPicker = qv::forms::makeChoiceList(datesFrame, QStringLiteral("Combo4"));
  storedSequenceList = makeControl<ComboBox>(datesFrame, QStringLiteral("Combo5"));
  storedSequenceList->hide();
  // The list is filled when the picker gets the focus, so it shows the checks of whichever
  // employee has been chosen by then.
  connect(storedCheckPicker, &ComboBox::gotFocus, this, [this] { listStoredChecks(); });
  connect(storedCheckPicker, &ComboBox::Click, this, [this] { storedCheckChosen(); });
  checkDateLabel =
      makeControl<QLabel>(datesFrame, qv::forms::arrayName(QStringLiteral("Label2"), 8),
                          QStringLiteral("Date On Check"));
  checkDateBox = makeControl<TextBox>(datesFrame, QStringLiteral("MyDate1"));
  periodEndBox = makeControl<TextBox>(datesFrame, QStringLiteral("MyDate2"));
  periodBeginBox = makeControl<TextBox>(datesFrame, QStringLiteral("MyDate3"));
  yearBox = makeControl<TextBox>(datesFrame, QStringLiteral("Text9"));
  periodBeginBox->hide();
  yearBox->hide();
  datesLayout->addWidget(storedCheckPicker, 0, 0, 1, 2);
  datesLayout->addWidget(checkDateLabel, 1, 0);
  datesLayout->addWidget(checkDateBox, 1, 1);
  datesLayout->addWidget(
      new QLabel(QStringLiteral("Ending Date for Payroll Period -->"), datesFrame), 2, 0);
  datesLayout->addWidget(periodEndBox, 2, 1);
  qv::forms::SixDigitDateSettings checkDate;
  checkDate.checkOnChange = true;
  checkDate.accepted = [this](const qv::basic::Date& d) {
    paycheck_->setCheckDate(PaycheckController::dateText(d));
    setBox(yearBox, QString::number(d.year));
    checkDateShown->setText(PaycheckController::dateText(d));
  };
  qv::forms::SixDigitDateEntry::attach(checkDateBox, checkDate);
  connect(checkDateBox, &TextBox::lostFocus, this, [this] { checkDateLeft(); });
  qv::forms::SixDigitDateSettings periodEnd;
  periodEnd.checkOnChange = true;
  periodEnd.accepted = [this](const qv::basic::Date& d) {
    paycheck_->setPeriodEndDate(PaycheckController::dateText(d));
  };
  qv::forms::SixDigitDateEntry::attach(periodEndBox, periodEnd);
  // A date written into a box by code (or shown formatted) is the paycheck's date too.
  connect(checkDateBox, &TextBox::textChanged, this, [this](const QString& text) {
    // A text that setCheckDate turns down leaves the year and the shown date at the last accepted
    // ones. The date is dereferenced only after a true answer.
    if (paycheck_->setCheckDate(text, true)) {
      setBox(yearBox, QString::number(paycheck_->payrollYear()));
      checkDateShown->setText(PaycheckController::dateText(*paycheck_->checkDate()));
    }
  });
  connect(periodEndBox, &TextBox::textChanged, this,
          [this](const QString& text) { paycheck_->setPeriodEndDate(text, true); });

  shownFrame = makeControl<QGroupBox>(page, QStringLiteral("Frame4"),
                                      QStringLiteral("Previous or Currently Selected Employee"));
  auto* shownLayout = new QGridLayout(shownFrame);
  const char* captions[] = {"ID",       "Name",  "Address1",        "Address2",
                            "Address3", "Phone", "Social Security", "INS Number"};
  for (int i = 0; i < 8; ++i) {
    // Box i is named Text(i + 1), so index 0 is Text1, the ID. showEmployee fills the boxes by the
    // same index from the employee's Boxes, where indexes 2 to 4 are the address lines that
    // printCheck puts on the check. A new order here has to be followed in both places.
    employeeBoxes[static_cast<size_t>(i)] =
        makeControl<TextBox>(shownFrame, QStringLiteral("Text%1").arg(i + 1));
    employeeBoxes[static_cast<size_t>(i)]->setEnabled(false);
    shownLayout->addWidget(new QLabel(QString::fromLatin1(captions[i]), shownFrame), i, 0);
    shownLayout->addWidget(employeeBoxes[static_cast<size_t>(i)], i, 1);
  }

  auto* buttons = new QHBoxLayout;
  addButton = makeControl<QPushButton>(page, QStringLiteral("cTSAdd"), QStringLiteral("&Add"));
  connect(addButton, &QPushButton::clicked, this, [this] { cTSAdd_Click(); });
  buttons->addWidget(addButton);
  recomputeButton = makeControl<QPushButton>(page, QStringLiteral("cRPay"));
  recomputeButton->hide();
  connect(recomputeButton, &QPushButton::clicked, this, [this] { cRPay_Click(); });
  hiddenOptionBox = makeControl<QCheckBox>(page, QStringLiteral("Check3"));
  hiddenOptionBox->hide();
  grid->addWidget(employeeFrame, 0, 0);
  grid->addWidget(datesFrame, 1, 0);
  grid->addWidget(shownFrame, 0, 1, 2, 1);
  // buildCheckTab finds this row again by its place, row 2 and column 0, to add the Delete, Exit
  // and Cancel buttons. If the row moves, that lookup has to move with it.
  grid->addLayout(buttons, 2, 0, 1, 2);
  // Frame4 stands where Frame1 and Frame2 end (layGrids gives their widths).
  grid->setHorizontalSpacing(0);
  // Column 2 holds no widget. It takes the spare width, so the frames in columns 0 and 1, whose
  // widths are fixed by layGrids, stay side by side at the left.
  grid->setColumnStretch(2, 1);
}

QBoxLayout* TimeSheet::gridRow(PayLineGrid* grid) {
  // The grid's own row on its tab: layGrids gives it its left.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(grid->grid());
  row->addStretch();
  // layGrids fetches the row from here with at(), which throws for a missing key, so each grid it
  // lays has to have come through gridRow first.
  gridRows_[grid] = row;
  return row;
}

void TimeSheet::buildGridTabs() {
  PayLineGrid::Hooks regular;
  // Regular pay lines feed the totals under the grid, so a typed or picked value is followed by
  // showTotals. The hooks of the other two grids leave those totals alone.
  regular.typed = [this](int row, int col, const QString& text) {
    const EditorTyping typing = paycheck_->typeIntoCell(PayGrid::Regular, row, col, text);
    showTotals();
    return typing;
  };
  regular.typePicked = [this](int row, const QString& item) {
    paycheck_->pickPayType(PayGrid::Regular, row, item);
    showTotals();
  };
  regular.codePicked = [this](int row, const QString& item) {
    paycheck_->pickLaborCode(PayGrid::Regular, row, item);
    showTotals();
  };
  regular.typeListLeft = [this](int row) {
    paycheck_->recomputeRegularRow(row);
    showTotals();
  };
  // When leaveCell answers false, the totals are shown again and nothing more is done with the
  // text. After a true answer the reference column gets one more step: checkReference returns the
  // text to keep, and the editor is rewritten only if that differs from what was typed.
  regular.editorLeft = [this](int row, int col, const QString& text) {
    if (!paycheck_->leaveCell(PayGrid::Regular, row, col)) {
      showTotals();
      return;
    }
    if (col == PayReference) {
      const QString cleaned = paycheck_->checkReference(row, text);
      if (cleaned != text) regularGrid->editor()->setText(cleaned);
    }
  };
  PayLineGrid::Hooks other;
  other.typed = [this](int row, int col, const QString& text) {
    return paycheck_->typeIntoCell(PayGrid::Other, row, col, text);
  };
  other.editorLeft = [this](int row, int col, const QString&) {
    paycheck_->leaveCell(PayGrid::Other, row, col);
  };
  other.codePicked = [this](int row, const QString& item) {
    paycheck_->pickLaborCode(PayGrid::Other, row, item);
  };
  PayLineGrid::Hooks deductions;
  deductions.typed = [this](int row, int col, const QString& text) {
    return paycheck_->typeIntoCell(PayGrid::Deductions, row, col, text);
  };
  deductions.editorLeft = [this](int row, int col, const QString&) {
    paycheck_->leaveCell(PayGrid::Deductions, row, col);
  };
  deductions.codePicked = [this](int row, const QString& item) {
    paycheck_->pickDeduction(row, item);
  };
  // Made before the grids, because each grid is given the address of lines the controller owns.
  // Replacing the controller while the grids stand would leave them with dangling pointers. The
  // hooks above could be written earlier since they hold only this and look paycheck_ up when they
  // run.
  paycheck_ = std::make_unique<PaycheckController>(qv::ledger::banking::ScreenPrompt());
  // The window lives as long as the controller keeps the returned pointer. A shared_ptr<void> made
  // from make_shared still destroys the real type, so dropping the last copy closes the WaitWindow
  // without the controller knowing the class.
  paycheck_->setWaitWindow([](const QString& text) -> std::shared_ptr<void> {
    return std::make_shared<qv::forms::WaitWindow>(text);
  });
  QWidget* regularPage = tabs->page(PaycheckTab::TimeSheet);
  regularGrid = new PayLineGrid(regularPage, &paycheck_->lines(PayGrid::Regular),
                                {QStringLiteral("RegPayGrid"), QStringLiteral("TextRegInput"),
                                 QStringLiteral("ListRegType"), QStringLiteral("ListRegCode")},
                                regular);
  auto* regularLayout = new QVBoxLayout(regularPage);
  regularLayout->addLayout(gridRow(regularGrid), 1);
  auto* totals = new QGridLayout;
  auto box = [&](const char* name, const char* caption, int column) {
    auto* b = makeControl<TextBox>(regularPage, QString::fromLatin1(name));
    totals->addWidget(new QLabel(QString::fromLatin1(caption), regularPage), 0, column);
    totals->addWidget(b, 1, column);
    return b;
  };
  totalRegularPayBox = box("TTotalRegPay", "Total Regular Pay", 0);
  ratePerHourBox = box("TRatePerHour", "Rate Per Hour Worked", 1);
  minimumWageBox = box("TMinWage", "Minimum Wage", 2);
  toMinimumWageBox = box("TTotMinWage", "$ To Make Minimum Wage", 3);
  // These three are results from the controller; the minimum wage is the one figure of the four
  // that is typed.
  for (TextBox* b : {totalRegularPayBox, ratePerHourBox, toMinimumWageBox}) b->setReadOnly(true);
  minimumWageBox->setSelectAllOnFocus(false);
  // Refused, the box is told once and takes back what it held: no change to store.
  minimumWageBox->setRefusal(TextBox::Kind::Amount,
                             qv::shell::RateBoxRule(QStringLiteral("Minimum Wage")));
  // minimumWageLeft compares with this text to tell a changed wage from a box that was merely
  // passed through.
  connect(minimumWageBox, &TextBox::gotFocus, this,
          [this] { minimumWageOnEntry_ = minimumWageBox->text(); });
  connect(minimumWageBox, &TextBox::lostFocus, this, [this] { minimumWageLeft(); });
  auto* cancelRow = new QHBoxLayout;
  regularLayout->addLayout(totals);
  regularLayout->addLayout(cancelRow);

  QWidget* otherPage = tabs->page(PaycheckTab::OtherPay);
  otherGrid = new PayLineGrid(otherPage, &paycheck_->lines(PayGrid::Other),
                              {QStringLiteral("OtherPayGrid"), QStringLiteral("TextOtherInput"),
                               QStringLiteral("ListOtherType"), QStringLiteral("ListOtherCode")},
                              other);
  auto* otherLayout = new QVBoxLayout(otherPage);
  otherLayout->addLayout(gridRow(otherGrid), 1);

  QWidget* deductionPage = tabs->page(PaycheckTab::Deductions);
  deductionGrid =
      new PayLineGrid(deductionPage, &paycheck_->lines(PayGrid::Deductions),
                      {QStringLiteral("OtherDeductionsGrid"), QStringLiteral("TextDeductionInput"),
                       QString(), QStringLiteral("ListDeductions")},
                      deductions);
  auto* deductionLayout = new QVBoxLayout(deductionPage);
  deductionLayout->addLayout(gridRow(deductionGrid), 1);

  // One Cancel on every tab; item 0 stands on none.
  cancelButtons = qv::forms::makeControlArray<QPushButton>(
      this, QStringLiteral("cTSCancel"), QStringList(6, QStringLiteral("&Cancel")));
  cancelButtons[0]->hide();
  cancelButtons[1]->setParent(regularPage);
  cancelRow->addWidget(cancelButtons[1]);
  cancelButtons[2]->setParent(otherPage);
  otherLayout->addWidget(cancelButtons[2]);
  otherLayout->addStretch();
  cancelButtons[3]->setParent(deductionPage);
  deductionLayout->addWidget(cancelButtons[3]);
  deductionLayout->addStretch();
  // The grids are placed by the tab's measures once the tab has its size.
  qv::forms::watchEvents(tabs->page(PaycheckTab::Employee)->parentWidget(), [this](QEvent* e) {
    if (e->type() == QEvent::Resize) layGrids();
    return false;
  });
  qv::forms::onArrayClick(cancelButtons, this, [this](int index) { cTSCancel_Click(index); });
}

// Lays the figures at the left and, from top to bottom at the right, the manual taxes, the account
// with check number and date, the options and the H2A hours. It needs cancelButtons and the
// Employee tab's button row to exist, as its last part puts buttons on both tabs.
void TimeSheet::buildCheckTab(QWidget* page) {
  auto* layout = new QGridLayout(page);
  auto* figures = new QGridLayout;
  figures->addWidget(new QLabel(QStringLiteral("This Pay Period"), page), 0, 1);
  figures->addWidget(new QLabel(QStringLiteral("Year To Date"), page), 0, 2);
  int row = 1;
  auto figureRow = [&](const FigureRow& r) {
    figures->addWidget(new QLabel(QString::fromLatin1(r.caption), page), row, 0);
    for (const char* name : {r.period, r.year}) {
      auto* label = makeControl<QLabel>(page, QString::fromLatin1(name), QStringLiteral("0.00"));
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      figureLabels[QString::fromLatin1(name)] = label;
      // This compares the pointers and not the letters: name is a copy of one of the two, so the
      // period label lands in column 1 and the year label in column 2.
      figures->addWidget(label, row, name == r.period ? 1 : 2);
    }
    ++row;
  };
  for (const FigureRow& r : kFigureRows) figureRow(r);
  // Leaves one row empty between the blocks. The 15 figure rows take rows 1 to 15, row 16 stays
  // blank, and the three net rows follow in 17 to 19.
  ++row;
  for (const FigureRow& r : kNetRows) figureRow(r);
  layout->addLayout(figures, 0, 0, 3, 1);

  auto* manual = new QGroupBox(QStringLiteral("Manual Tax Entry"), page);
  auto* manualLayout = new QGridLayout(manual);
  const char* manualCaptions[ManualTaxCount] = {"Federal", "State",   "FICA", "Medicare",
                                                "Local 1", "Local 2", "EIC"};
  for (int i = 0; i < ManualTaxCount; ++i) {
    auto* b = makeControl<TextBox>(manual, QString::fromLatin1(kManualTaxNames[i]));
    manualTaxBoxes[static_cast<size_t>(i)] = b;
    // Named as the paycheck names it; refused, the box takes back the amount it held.
    b->setRefusal(
        TextBox::Kind::Amount,
        qv::shell::AmountBoxRule(PaycheckController::manualTaxName(static_cast<ManualTax>(i))));
    manualLayout->addWidget(new QLabel(QString::fromLatin1(manualCaptions[i]), manual), i, 0);
    manualLayout->addWidget(b, i, 1);
    connect(b, &TextBox::lostFocus, this, [this, i] { manualTaxLeft(static_cast<ManualTax>(i)); });
  }
  layout->addWidget(manual, 0, 1);

  auto* payFrom = new QGridLayout;
  accountTypeBox = makeControl<ComboBox>(page, QStringLiteral("Combo6"));
  payFromGroupBox = makeControl<ComboBox>(page, QStringLiteral("ComboGroup"));
  // Made in reading order, so that Tab takes them as they stand: the balance below the account.
  accountBalanceBox = makeControl<TextBox>(page, QStringLiteral("TAccountBalance"));
  checkNumberBox = makeControl<TextBox>(page, QStringLiteral("Text17"));
  changeDateBox = makeControl<TextBox>(page, QStringLiteral("Text11"));
  accountBalanceBox->setReadOnly(true);
  checkDateShown = makeControl<QLabel>(page, QStringLiteral("Label40"));
  // The controller may answer a new type with another list of groups, another account and another
  // check number, so showPayFrom reads them all back instead of changing this box alone.
  connect(accountTypeBox, &ComboBox::Click, this, [this] {
    paycheck_->setAccountType(accountTypeBox->Text());
    showPayFrom();
  });
  connect(payFromGroupBox, &ComboBox::Click, this, [this] {
    paycheck_->setPayFromGroup(payFromGroupBox->Text());
    showPayFrom();
  });
  connect(payFromGroupBox, &ComboBox::lostFocus, this, [this] {
    // A typed group is no choice: the list decides.
    if (payFromGroupBox->Text() != paycheck_->payFromGroup()) {
      // The controller decides what becomes of the typed text, and showPayFrom then writes the
      // group it holds back into the box.
      paycheck_->setPayFromGroup(payFromGroupBox->Text());
      showPayFrom();
    }
  });
  // textEdited is sent for typing but not for text set by code, so showPayFrom can write the
  // number into the box without it coming back to the controller as an entry.
  connect(checkNumberBox, &TextBox::textEdited, this,
          [this](const QString& text) { paycheck_->setCheckNumber(text); });
  // The controller may settle on another number than the one typed, so the box is filled from it
  // again after leaving.
  connect(checkNumberBox, &TextBox::lostFocus, this, [this] {
    paycheck_->leaveCheckNumber(checkNumberBox->text());
    setBox(checkNumberBox, paycheck_->checkNumber());
  });
  int r = 0;
  for (auto [caption, widget] :
       {std::pair{"Choose Account Type -->", static_cast<QWidget*>(accountTypeBox)},
        std::pair{"Choose The Account -->", static_cast<QWidget*>(payFromGroupBox)},
        std::pair{"Balance", static_cast<QWidget*>(accountBalanceBox)},
        std::pair{"Check Number", static_cast<QWidget*>(checkNumberBox)},
        std::pair{"Date", static_cast<QWidget*>(checkDateShown)},
        std::pair{"Change Date Here ---->", static_cast<QWidget*>(changeDateBox)}}) {
    payFrom->addWidget(new QLabel(QString::fromLatin1(caption), page), r, 0);
    payFrom->addWidget(widget, r++, 1);
  }
  qv::forms::SixDigitDateSettings change;
  change.checkOnChange = true;
  // The box is a second way to the check date: left empty, the check date stands untold.
  change.emptyLeftAlone = true;
  change.format = QStringLiteral("mm/dd/yy");  // the box keeps the date as typed
  change.accepted = [this](const qv::basic::Date& d) {
    // The date takes the way through checkDateBox, whose textChanged handler gives it to the
    // controller and sets the year. compute has to come after this line, or it would work with the
    // old date.
    checkDateBox->setText(PaycheckController::dateText(d));
    paycheck_->compute();
    showFigures();
  };
  qv::forms::SixDigitDateEntry::attach(changeDateBox, change);
  layout->addLayout(payFrom, 1, 1);

  auto* options = makeControl<QGroupBox>(page, QStringLiteral("Frame3"), QStringLiteral("Options"));
  auto* optionsLayout = new QVBoxLayout(options);
  printCheckBox =
      makeControl<QCheckBox>(options, QStringLiteral("Check1"), QStringLiteral("Print Check"));
  postTransactionBox =
      makeControl<QCheckBox>(options, QStringLiteral("Check2"), QStringLiteral("Post Transaction"));
  // Stays disabled until showMode or showPayFrom learns from postOffered whether posting can be
  // chosen for the paycheck at hand.
  postTransactionBox->setEnabled(false);
  connect(printCheckBox, &QCheckBox::toggled, this,
          [this](bool on) { paycheck_->setPrintCheck(on); });
  connect(postTransactionBox, &QCheckBox::toggled, this,
          [this](bool on) { paycheck_->setPostTransaction(on); });
  optionsLayout->addWidget(printCheckBox);
  optionsLayout->addWidget(postTransactionBox);
  layout->addWidget(options, 2, 1);

  auto* h2a = new QGridLayout;
  h2aLabels[0] = makeControl<QLabel>(page, qv::forms::arrayName(QStringLiteral("LabelH2"), 0),
                                     QStringLiteral("Hrs Worked"));
  h2aLabels[1] = makeControl<QLabel>(page, qv::forms::arrayName(QStringLiteral("LabelH2"), 1),
                                     QStringLiteral("Hrs Offered"));
  hoursWorkedBox = makeControl<TextBox>(page, QStringLiteral("tH2Worked"));
  hoursWorkedBox->setReadOnly(true);
  hoursOfferedBox = makeControl<TextBox>(page, QStringLiteral("tH2Offered"));
  hoursOfferedBox->setRefusal(TextBox::Kind::Amount,
                              [](const QString& text) { return HoursOffered(text).refusal; });
  overriddenBox =
      makeControl<QCheckBox>(page, QStringLiteral("CheckOverride"), QStringLiteral("Overridden"));
  h2a->addWidget(h2aLabels[0], 0, 0);
  h2a->addWidget(hoursWorkedBox, 0, 1);
  h2a->addWidget(h2aLabels[1], 1, 0);
  h2a->addWidget(hoursOfferedBox, 1, 1);
  h2a->addWidget(overriddenBox, 2, 0, 1, 2);
  layout->addLayout(h2a, 3, 1);
  connect(hoursOfferedBox, &TextBox::lostFocus, this, [this] {
    paycheck_->setHoursOffered(hoursOfferedBox->text());
    showTotals();
  });
  // clicked is sent for the user's click and not for setChecked, so showTotals can set the box
  // without blocking its signals. The two option boxes use toggled, which code sets off too, and
  // showPayFrom blocks them for that reason.
  connect(overriddenBox, &QCheckBox::clicked, this, [this](bool on) {
    paycheck_->setOverridden(on);
    showTotals();
  });

  auto* buttons = new QHBoxLayout;
  updateButton =
      makeControl<QPushButton>(page, QStringLiteral("cTSUpdate"), QStringLiteral("&Update"));
  buttons->addWidget(updateButton);
  // Item 0 of both arrays stays hidden. The others cross over: the Check tab has Delete 1 and Exit
  // 2, the Employee tab Delete 2 and Exit 1. The click handlers ignore the index, and showMode
  // treats 1 and 2 alike, so the numbers matter only for the placing below.
  deleteButtons = qv::forms::makeControlArray<QPushButton>(
      this, QStringLiteral("cTSDelete"), QStringList(3, QStringLiteral("&Delete")));
  exitButtons = qv::forms::makeControlArray<QPushButton>(this, QStringLiteral("cTSExit"),
                                                         QStringList(3, QStringLiteral("E&xit")));
  deleteButtons[0]->hide();
  exitButtons[0]->hide();
  deleteButtons[1]->setParent(page);
  exitButtons[2]->setParent(page);
  buttons->addWidget(deleteButtons[1]);
  buttons->addWidget(exitButtons[2]);
  cancelButtons[4]->setParent(page);
  buttons->addWidget(cancelButtons[4]);
  layout->addLayout(buttons, 4, 0, 1, 2);
  // The Employee tab's Delete, Exit and Cancel.
  QWidget* first = tabs->page(PaycheckTab::Employee);
  // Relies on buildEmployeeTab having given the page a QGridLayout with the button row at row 2,
  // column 0. The cast is unchecked, and itemAtPosition returns null for an empty cell.
  auto* firstButtons = static_cast<QGridLayout*>(first->layout())->itemAtPosition(2, 0)->layout();
  for (QPushButton* b : {deleteButtons[2], exitButtons[1], cancelButtons[5]}) {
    b->setParent(first);
    firstButtons->addWidget(b);
  }
  qv::forms::onArrayClick(exitButtons, this, [this](int index) { cTSExit_Click(index); });
  qv::forms::onArrayClick(deleteButtons, this, [this](int index) { cTSDelete_Click(index); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cTSUpdate_Click(); });
}

// ---- load

void TimeSheet::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  // The grids' fonts grow with the screen, as the rest of the window does.
  const double ratio = qv::forms::screenHeightRatio(this);
  for (PayLineGrid* g : {regularGrid, otherGrid, deductionGrid}) g->scaleToScreen(ratio);
  // The fonts are scaled first because layGrids then limits two of the grids to the height of all
  // their rows.
  layGrids();
  // If the controller cannot start, the screen gives way to the payroll menu and none of the lists
  // are filled. The pointer is put back here because this way out does not reach the end of the
  // method.
  if (!paycheck_->startUp()) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    unloadForm();
    qv::forms::Screens::get<QvPayrollMenu>().showForm();
    return;
  }
  paycheck_->setVisible(isVisible());
  // The controller calls this for a paycheck it has saved. printCheck gets the record as stored
  // and the result of the save, so the check is made from what was stored and not from the boxes.
  paycheck_->setCheckPrinter([this](const PaycheckRecord& stored, const PaycheckSaveResult& saved) {
    printCheck(stored, saved);
  });
  companyCaption_ =
      QStringLiteral("Time Sheet Input for ") + qv::shell::CompanyContext::current().company();
  qv::forms::setCaption(this, companyCaption_);
  regularGrid->setTypeItems(PayTypeList());
  otherGrid->setTypeItems(PayTypeList());
  regularGrid->setCodeItems(paycheck_->regularCodeList());
  otherGrid->setCodeItems(paycheck_->otherCodeList());
  deductionGrid->setCodeItems(paycheck_->deductionList());
  fillPickers();
  accountTypeBox->Clear();
  accountTypeBox->AddItem(QStringLiteral("Cash"));
  accountTypeBox->AddItem(QStringLiteral("Liabilities"));
  setBox(minimumWageBox, paycheck_->minimumWageText());
  {
    // With its signals blocked the tab change does not run tabChanged, which would ask the
    // controller to enter a tab and show a paycheck before the mode has been shown.
    const QSignalBlocker quiet(tabs);
    tabs->setTab(PaycheckTab::Employee);
  }
  showMode();
  showPaycheck();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TimeSheet::fillPickers() {
  for (ComboBox* picker : {idPicker, firstLastPicker, lastFirstPicker}) picker->Clear();
  // One pass fills all three pickers, so they hold the same employees, each in its own sorted
  // order.
  for (const auto& e : paycheck_->activeEmployees()) {
    idPicker->AddItem(QString::number(e.ID));
    firstLastPicker->AddItem(e.FirstLast);
    lastFirstPicker->AddItem(e.LastFirst);
  }
}

void TimeSheet::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // An event can come before buildGridTabs has made the controller, hence the test. load passes
  // the state on once, and the two event handlers keep it current from then on.
  if (paycheck_) paycheck_->setVisible(true);
}

void TimeSheet::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  if (paycheck_) paycheck_->setVisible(false);
}

// Places the grids, their editors and the frames of the Employee tab as shares of the tab
// control's size. It runs from load and again on each resize, so it sets every measure outright
// and adds nothing to an earlier one.
void TimeSheet::layGrids() {
  // The measures of the tab control in twips: W its width, H its height, T its top; places on
  // the tab are measured from its top-left corner, the pages lie below its tab row.
  const double w = qv::forms::toTwips(tabs->width());
  const double h = qv::forms::toTwips(tabs->height());
  const double t = qv::forms::toTwips(tabs->y());
  const QPoint page = tabs->page(PaycheckTab::Employee)->parentWidget()->mapTo(tabs, QPoint());
  auto px = qv::forms::fromTwipsRounded;
  // Turns a place on the tab control into one on a page: if the page begins 4 pixels in, a place
  // at 30 becomes 26. A place before the page's edge becomes 0, since a negative margin would be
  // of no use.
  auto onPage = [&](double twips) { return std::max(0, px(twips) - page.x()); };
  // For a tab control 600 pixels high with its top at 0 and its pages beginning at 30, the grids
  // start near 60 on the control, which is 30 on the page.
  const int top = std::max(0, px(t + 0.1 * h) - page.y());

  // The pay grids from 0.01 W over 0.98 W; the deduction grid from 0.2 W over 0.6 W.
  const double payWidth = 0.98 * w;
  const double deductionWidth = 0.6 * w;
  const struct {
    PayLineGrid* grid;
    double left, width;
  } grids[] = {{regularGrid, 0.01 * w, payWidth},
               {otherGrid, 0.01 * w, payWidth},
               {deductionGrid, 0.2 * w, deductionWidth}};
  for (const auto& g : grids) {
    QWidget* grid = g.grid->grid();
    auto* layout = grid->parentWidget()->layout();
    const QMargins m = layout->contentsMargins();
    // Only the top margin is replaced; the other three are written back as they were, so repeated
    // resizes do not pile up.
    layout->setContentsMargins(m.left(), top, m.right(), m.bottom());
    // The page layout's left margin already moves the row, so it is taken off: a grid meant for 12
    // with a layout margin of 9 gets 3 more. The result stops at 0.
    gridRows_.at(g.grid)->setContentsMargins(std::max(0, onPage(g.left) - m.left()), 0, 0, 0);
    grid->setFixedWidth(px(g.width));
    g.grid->layoutColumns(px(g.width));
  }
  // Other pay and deductions show all their rows at once.
  for (PayLineGrid* g : {otherGrid, deductionGrid}) g->grid()->setMaximumHeight(g->allRowsHeight());

  // Where the editors and lists open: the pay columns' running left edges (u = 0.9 of the
  // grid's width over 7) taken on the tab, without the grid's own left; the deduction columns'
  // (d = 0.9 of the grid's width over 5) from the grid's left.
  const double u = 0.9 * payWidth / 7;
  std::vector<int> payLefts;
  // The columns are 1, 1.1 and 1.3 units wide, then 1 unit each. With a tab control 1000 pixels
  // wide the grid takes 980 and u stands for 126, so the third column's editor opens 264.6 pixels
  // from the control's left before onPage takes off the page's own offset.
  for (double k : {0.0, 1.0, 2.1, 3.4, 4.4, 5.4, 6.4}) payLefts.push_back(onPage(k * u));
  regularGrid->setColumnLefts(payLefts);
  otherGrid->setColumnLefts(payLefts);
  const double d = 0.9 * deductionWidth / 5;
  const double l = 0.2 * w;
  // The first deduction column takes two units. With a control 1000 pixels wide the grid starts at
  // 200 and d stands for 108, which gives lefts of 200, 416, 524 and 632 before onPage.
  deductionGrid->setColumnLefts(
      {onPage(l), onPage(l + 2 * d), onPage(l + 3 * d), onPage(l + 4 * d)});

  // Frame1 and Frame2 from 0.01 W, Frame4 from 0.01 W + 0.605 x 0.98 W over 0.395 x 0.98 W;
  // the first two end where Frame4 begins, so that no frame lies over another.
  auto* employee = static_cast<QGridLayout*>(tabs->page(PaycheckTab::Employee)->layout());
  const QMargins m = employee->contentsMargins();
  employee->setContentsMargins(onPage(0.01 * w), m.top(), m.right(), m.bottom());
  // The width is the difference of two rounded places and not a rounded width, so the right edge
  // falls on the pixel where Frame4 is to begin. At 1000 pixels that is 603 less 10, or 593.
  for (QWidget* frame : {static_cast<QWidget*>(employeeFrame), static_cast<QWidget*>(datesFrame)})
    frame->setFixedWidth(px(0.01 * w + 0.605 * payWidth) - px(0.01 * w));
  shownFrame->setFixedWidth(px(0.395 * payWidth));
}

bool TimeSheet::entryInProgress() const {
  // A new check with its employee, or a stored one typed over since it was opened.
  return paycheck_ && paycheck_->hasEmployee() && (paycheck_->newCheckMode() || work_.typed());
}

void TimeSheet::exitByWindowBox() {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// ---- showing the controller

void TimeSheet::showMode() {
  // Two modes share the same controls. Adding shows the check date box and the Cancel buttons;
  // editing shows the picker of stored checks with Add, Delete and Exit instead.
  const bool adding = paycheck_->newCheckMode();
  datesFrame->setTitle(adding ? QStringLiteral("Enter the Dates for Check and End of Pay Period")
                              : QStringLiteral("Select the Date and Check to Edit or Delete"));
  checkDateLabel->setVisible(adding);
  checkDateBox->setVisible(adding);
  storedCheckPicker->setVisible(!adding);
  addButton->setVisible(!adding);
  // The loops begin at 1 because item 0 of each array stands on no tab and has to stay hidden.
  for (int i = 1; i <= 5; ++i) cancelButtons[static_cast<size_t>(i)]->setVisible(adding);
  for (int i = 1; i <= 2; ++i) {
    deleteButtons[static_cast<size_t>(i)]->setVisible(!adding);
    exitButtons[static_cast<size_t>(i)]->setVisible(!adding);
  }
  postTransactionBox->setEnabled(paycheck_->postOffered());
}

void TimeSheet::showEmployee() {
  const auto& e = paycheck_->employee();
  for (int i = 0; i < 8; ++i)
    setBox(employeeBoxes[static_cast<size_t>(i)],
           e ? e->Boxes[static_cast<size_t>(i)] : QStringLiteral(" "));
  // The Employee tab is left out on purpose: it has to stay open so that an employee can be chosen
  // while the controller still holds the others closed.
  for (PaycheckTab t :
       {PaycheckTab::TimeSheet, PaycheckTab::OtherPay, PaycheckTab::Deductions, PaycheckTab::Check})
    tabs->setTabEnabled(t, paycheck_->tabsEnabled());
  // With no employee the pickers keep their text here; employeeChosen and showNewRecord blank them
  // where that is wanted.
  if (e) {
    idPicker->setText(QString::number(e->ID));
    firstLastPicker->setText(e->FirstLast);
    lastFirstPicker->setText(e->LastFirst);
    qv::forms::setCaption(this, paycheck_->employeeCaption());
  }
}

void TimeSheet::showGrids() {
  regularGrid->refresh();
  otherGrid->refresh();
  deductionGrid->refresh();
}

// The hours offered and the override are read back along with the computed totals, so a value the
// controller did not take over as typed is replaced by the one it holds.
void TimeSheet::showTotals() {
  setBox(totalRegularPayBox, ShownRegularPayTotal(paycheck_->totalRegularPay()));
  setBox(ratePerHourBox, ShownRegularPayTotal(paycheck_->ratePerHour()));
  setBox(toMinimumWageBox, ShownRegularPayTotal(paycheck_->toMinimumWage()));
  setBox(hoursWorkedBox, paycheck_->hoursWorked());
  setBox(hoursOfferedBox, paycheck_->hoursOffered());
  overriddenBox->setChecked(paycheck_->overridden());
}

void TimeSheet::showFigures() {
  for (auto& [name, label] : figureLabels) label->setText(paycheck_->figure(name));
  for (int i = 0; i < ManualTaxCount; ++i)
    setBox(manualTaxBoxes[static_cast<size_t>(i)], paycheck_->manualTax(static_cast<ManualTax>(i)));
  // This copies the text of checkDateBox and does not ask the controller, so a caller that changes
  // the date has to write that box first.
  checkDateShown->setText(checkDateBox->text());
}

// Copies the controller's state to the screen, apart from the mode and the date boxes, which
// showMode and showDates handle. It may be called after any change to the paycheck.
void TimeSheet::showPaycheck() {
  showEmployee();
  showPayFrom();
  showGrids();
  showTotals();
  showFigures();
  // The H2A controls need both the H2A mode and the Check tab in front, so the answer has to be
  // taken anew when the tab changes; tabChanged does this by ending in showPaycheck.
  const bool h2a = paycheck_->h2aMode() && tabs->currentAs<PaycheckTab>() == PaycheckTab::Check;
  for (QWidget* w : {static_cast<QWidget*>(h2aLabels[0]), static_cast<QWidget*>(h2aLabels[1]),
                     static_cast<QWidget*>(hoursWorkedBox), static_cast<QWidget*>(hoursOfferedBox),
                     static_cast<QWidget*>(overriddenBox)})
    w->setVisible(h2a);
}

// ---- the employee and the dates

void TimeSheet::employeeChosen(bool chosen) {
  // A failed lookup blanks the pickers, so none of them goes on naming an employee that was not
  // taken.
  if (!chosen) {
    for (ComboBox* picker : {idPicker, firstLastPicker, lastFirstPicker})
      picker->setText(QStringLiteral(" "));
  }
  showPaycheck();
  // Has to come after showPaycheck, because the mark is taken from what the screen holds. Before
  // it, the new employee's own lines would count as typed.
  work_.markShown();
}

void TimeSheet::typedIdLeft() {
  const QString typed = typedIdBox->text();
  if (typed == lastTypedId_) return;
  // A blank box chooses nobody and asks nothing. It is still remembered, so typing the former ID
  // again afterwards counts as a new entry.
  if (typed.trimmed().isEmpty()) {
    lastTypedId_ = typed;
    return;
  }
  if (!mayShowAnother()) {
    // The box goes back to the last ID acted on, so leaving it again finds the same text and does
    // not repeat the question.
    setBox(typedIdBox, lastTypedId_);
    return;
  }
  // Noted before the lookup. If a message takes the focus from the box meanwhile, the second call
  // finds the same text and returns.
  lastTypedId_ = typed;
  employeeChosen(paycheck_->chooseEmployeeTyped(typed));
}

bool TimeSheet::mayShowAnother() {
  // A true answer means the lines and taxes on the screen may be replaced. After false the callers
  // give up their choice, and the pickers are put back below.
  if (work_.mayReplace()) return true;
  // The work stays, and so does the employee and check it is for.
  showEmployee();
  // Without the block, putting the old index back could count as choosing that stored check and
  // load it over the work just kept.
  const QSignalBlocker quiet(storedCheckPicker);
  storedCheckPicker->setListIndex(shownCheckIndex_);
  return false;
}

QStringList TimeSheet::shownWork() const {
  // What showing another employee or check puts aside: the lines and taxes; of a stored check
  // also its dates, account and number (a new check keeps those for the next employee).
  QStringList texts =
      qv::forms::UnsavedWork::textsOf({regularGrid->grid(), otherGrid->grid(),
                                       deductionGrid->grid(), hoursOfferedBox, overriddenBox});
  for (TextBox* box : manualTaxBoxes) texts << box->text();
  // The list is longer by seven texts for a stored check, so lists from the two modes cannot be
  // compared. A change of mode has to be followed by markShown, as showNewRecord and
  // storedCheckChosen do.
  if (!paycheck_->newCheckMode())
    texts << qv::forms::UnsavedWork::textsOf({periodEndBox, changeDateBox, accountTypeBox,
                                              payFromGroupBox, checkNumberBox, printCheckBox,
                                              postTransactionBox});
  return texts;
}

void TimeSheet::checkDateLeft() {
  // While the box is typed in, the controller is only given the date; the paycheck is computed
  // when the box is left, and not at all without an accepted date.
  if (!paycheck_->checkDate()) return;
  paycheck_->compute();
  showPaycheck();
}

void TimeSheet::tabChanged() {
  // The controller may answer with another tab than the one clicked, for example Time Sheet when
  // Check was wanted. Going back to it raises Click again, and settingTab_ makes that second call
  // return before it asks the controller once more.
  if (settingTab_) return;
  const auto wanted = tabs->currentAs<PaycheckTab>();
  const PaycheckTab shown = paycheck_->enterTab(wanted);
  if (shown != wanted) {
    settingTab_ = true;
    tabs->setTab(shown);
    settingTab_ = false;
  }
  showPaycheck();
}

void TimeSheet::manualTaxLeft(ManualTax box) {
  paycheck_->setManualTax(box, manualTaxBoxes[static_cast<size_t>(box)]->text());
  // All figures are shown again, because one manual tax can change the totals and the net check.
  // The box itself is also refilled with the amount the controller holds.
  showFigures();
}

void TimeSheet::minimumWageLeft() {
  // The controller takes the wage for the paycheck at hand before anything is asked. The question
  // below is only about storing it.
  if (!paycheck_->setMinimumWageText(minimumWageBox->text())) {
    // Refused and told: the box shows the minimum wage still in force.
    setBox(minimumWageBox, paycheck_->minimumWageText());
    return;
  }
  // Only a wage the user changed is offered to be stored.
  if (minimumWageBox->text() == minimumWageOnEntry_) return;
  // Noted before the question, so that leaving the box again with the same wage does not ask a
  // second time, whichever answer was given.
  minimumWageOnEntry_ = minimumWageBox->text();
  const auto answer = qv::forms::msgBox(
      QStringLiteral("Do you want to change your minimum wage rate ?"), qv::forms::Buttons::YesNo,
      qv::forms::Icon::Critical, QStringLiteral("Minimum Wage for all Employees"),
      qv::forms::DefaultButton::Second);
  // No is the default button, since the stored wage applies to all employees. After No the
  // controller still works with the wage it accepted above.
  if (answer == qv::forms::Answer::Yes) paycheck_->storeMinimumWage(minimumWageBox->text());
}

// ---- the buttons

void TimeSheet::cTSAdd_Click() {
  // The controller changes first, since showNewRecord takes the mode, dates and paycheck from it.
  paycheck_->add();
  showNewRecord();
  if (focusMoves()) typedIdBox->setFocus();
}

void TimeSheet::cTSCancel_Click(int) {
  paycheck_->cancel();
  showNewRecord();
  if (focusMoves()) typedIdBox->setFocus();
}

// Brings the screen to the controller's state after Add, Cancel or a successful Update. It clears
// the choices of the employee and the stored check, then shows the mode, the dates and the
// paycheck, and marks the result as the state to compare with.
void TimeSheet::showNewRecord() {
  {
    const QSignalBlocker quiet(tabs);
    tabs->setTab(PaycheckTab::Employee);
  }
  for (ComboBox* picker : {idPicker, firstLastPicker, lastFirstPicker})
    picker->setText(QStringLiteral(" "));
  setBox(typedIdBox, QStringLiteral(" "));
  // Remembers the blank just written, so that leaving the box untouched does not count as a typed
  // ID.
  lastTypedId_ = typedIdBox->text();
  storedCheckPicker->setListIndex(-1);
  shownCheckIndex_ = -1;
  // Empty, the box changes nothing: a date typed for the check before is not this one's.
  setBox(changeDateBox, QString());
  // Shown again for the account chosen when the check tab is.
  setBox(accountBalanceBox, QString());
  qv::forms::setCaption(this, companyCaption_);
  showMode();
  // In the other mode the dates belong to a stored check, and storedCheckChosen shows them when
  // one is picked.
  if (paycheck_->newCheckMode()) showDates();
  showPaycheck();
  work_.markShown();
}

void TimeSheet::cTSExit_Click(int) {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

void TimeSheet::cRPay_Click() {
  // Works on the current row of the regular grid alone, then shows the whole paycheck because the
  // totals and taxes hang on that row.
  paycheck_->recomputeRegularRow(paycheck_->lines(PayGrid::Regular).currentRow());
  showPaycheck();
}

void TimeSheet::showPayFrom() {
  // The texts and items set below would otherwise look like a user's choice, and the Click
  // handlers would call back into this method.
  const QSignalBlocker quietType(accountTypeBox);
  const QSignalBlocker quietGroup(payFromGroupBox);
  accountTypeBox->setText(paycheck_->accountType());
  QStringList shown;
  for (int i = 0; i < payFromGroupBox->ListCount(); ++i) shown << payFromGroupBox->List(i);
  // The list is rebuilt only when its groups differ. The text is set after this, because clearing
  // the list can take the chosen group with it.
  if (shown != paycheck_->payFromGroups()) {
    payFromGroupBox->Clear();
    for (const QString& group : paycheck_->payFromGroups()) payFromGroupBox->AddItem(group);
  }
  payFromGroupBox->setText(paycheck_->payFromGroup());
  setBox(checkNumberBox, paycheck_->checkNumber());
  // toggled is sent for setChecked too, so without the blocks showing a stored check would write
  // its options back to the controller.
  const QSignalBlocker quietPrint(printCheckBox);
  const QSignalBlocker quietPost(postTransactionBox);
  printCheckBox->setChecked(paycheck_->printCheck());
  postTransactionBox->setChecked(paycheck_->postTransaction());
  // A stored check never posted can be posted; a posted one is posted again as it was.
  postTransactionBox->setEnabled(paycheck_->postOffered());
  // The balance is asked for only while the Check tab is in front, which spares the other
  // refreshes the lookup. On another tab the box keeps its text until showNewRecord empties it or
  // the Check tab is entered.
  if (tabs->currentAs<PaycheckTab>() == PaycheckTab::Check)
    setBox(accountBalanceBox, paycheck_->accountBalance());
}

void TimeSheet::showDates() {
  const auto& check = paycheck_->checkDate();
  // Writing this box runs its textChanged handler, which hands the same date back to the
  // controller. With no date the box is emptied.
  setBox(checkDateBox, check ? PaycheckController::dateText(*check) : QString());
  const auto& end = paycheck_->periodEndDate();
  setBox(periodEndBox, end ? PaycheckController::dateText(*end) : QString());
  setBox(yearBox, QString::number(paycheck_->payrollYear()));
  checkDateShown->setText(checkDateBox->text());
}

void TimeSheet::listStoredChecks() {
  // Stored checks belong to an employee. With none chosen the list is emptied, and the blank ID is
  // remembered so that it is not taken for an entry.
  if (!paycheck_->hasEmployee()) {
    setBox(typedIdBox, QStringLiteral(" "));
    lastTypedId_ = typedIdBox->text();
    storedCheckPicker->Clear();
    return;
  }
  paycheck_->listStoredChecks();
  // Clearing and filling the picker must not reach storedCheckChosen, or opening the list could
  // load a check.
  const QSignalBlocker quiet(storedCheckPicker);
  storedCheckPicker->Clear();
  storedSequenceList->Clear();
  // Entry 0 is a blank that stands for no check, so the first stored check has index 1. Both lists
  // get an entry at every step, which keeps a check and its sequence number at the same index.
  storedCheckPicker->AddItem(QStringLiteral(" "));
  storedSequenceList->AddItem(QStringLiteral("0"));
  for (const StoredCheck& check : paycheck_->storedChecks()) {
    storedCheckPicker->AddItem(check.Item);
    storedSequenceList->AddItem(QString::number(check.Sequence));
  }
}

void TimeSheet::storedCheckChosen() {
  // The blank entry and an index of -1 choose no check, so they raise no question about typed
  // work.
  if (storedCheckPicker->ListIndex() >= 1 && !mayShowAnother()) return;
  if (!paycheck_->loadStoredCheck(storedCheckPicker->ListIndex())) return;
  // Kept so that mayShowAnother can put the picker back on this check when the user decides to
  // keep the work. It changes only after the load succeeded.
  shownCheckIndex_ = storedCheckPicker->ListIndex();
  setBox(changeDateBox, QString());
  // The dates have to come before showPaycheck, whose showFigures copies the text of checkDateBox
  // into the date on the Check tab. The other way round it would copy the former check's date.
  showDates();
  showMode();
  showPaycheck();
  work_.markShown();
}

void TimeSheet::cTSUpdate_Click() {
  // Handed over once more from the box, so the number on the screen is the one saved even if the
  // box has not been left yet.
  paycheck_->setCheckNumber(checkNumberBox->text());
  const PaycheckController::UpdateResult r = paycheck_->update();
  if (!r.Stored) {
    // When nothing was stored, the result names the tab that needs attention. Update stands on the
    // Check tab, so that answer needs no move. settingTab_ keeps tabChanged from asking the
    // controller whether the tab may be entered.
    if (r.Tab != PaycheckTab::Check && r.Tab != tabs->currentAs<PaycheckTab>()) {
      settingTab_ = true;
      tabs->setTab(r.Tab);
      settingTab_ = false;
    }
    // The missing period end date can be seen from here, so the cursor goes straight to its box.
    if (focusMoves() && r.Tab == PaycheckTab::Employee && !paycheck_->periodEndDate())
      periodEndBox->setFocus();
    showPaycheck();
    return;
  }
  showNewRecord();
  // This has to follow showNewRecord, because showMode inside it sets the longer title of the same
  // frame.
  if (paycheck_->newCheckMode())
    datesFrame->setTitle(QStringLiteral("Enter the Date for this Check"));
  if (focusMoves() && paycheck_->newCheckMode()) typedIdBox->setFocus();
}

void TimeSheet::cTSDelete_Click(int) {
  paycheck_->deleteStoredCheck();
  // The deleted check can no longer be the one chosen, so the picker is left with no entry
  // selected.
  storedCheckPicker->setListIndex(-1);
  {
    const QSignalBlocker quiet(tabs);
    tabs->setTab(PaycheckTab::Employee);
  }
  setBox(changeDateBox, QString());
  showPaycheck();
  // Marks the screen as it stands after the deletion, so the removed check's lines do not count as
  // typed work when the next one is chosen.
  work_.markShown();
}

// Takes what was saved from the stored record, and from the controller what the record is not
// asked for here: the check number, payee, tax groups, hours and year to date. It has to run while
// the controller still holds the paycheck that was saved.
void TimeSheet::printCheck(const PaycheckRecord& stored, const PaycheckSaveResult& saved) {
  const PaycheckController& p = *paycheck_;
  PaycheckPrintValues values;
  values.CheckDate = stored.Date ? qv::ledger::CheckDateText(*stored.Date) : QString();
  values.CheckNumber = p.checkNumber();
  values.EmployeeId = QString::number(stored.EmployeeID);
  // Boxes 2 to 4 are the three address lines, in the order of the captions in buildEmployeeTab.
  // With no employee the payee keeps its initial values.
  if (const auto& e = p.employee())
    values.Payee = {e->FirstLast, e->Boxes[2], e->Boxes[3], e->Boxes[4]};
  values.PayFromGroup = stored.CashAccount;
  SetStubFigures(values, stored.Figures, p.yearToDate());
  values.StateTaxGroup = p.stateTaxGroup();
  values.Local1TaxGroup = p.local1TaxGroup();
  values.Local2TaxGroup = p.local2TaxGroup();
  values.RegularHours = p.regularHours();
  values.RatePerHour = p.ratePerHour();
  values.H2AMode = p.h2aMode();
  // A record without H2A hours leaves both check figures at their initial values.
  if (stored.H2A) {
    values.H2CheckHoursWorked = stored.H2A->HoursWorked;
    values.H2CheckHoursOffered = stored.H2A->HoursOffered;
  }
  // The year's hours come from the result of the save, unlike the hours of this check, which stand
  // in the record itself.
  values.H2YearHoursWorked = saved.H2YearHoursWorked;
  values.H2YearHoursOffered = saved.H2YearHoursOffered;
  qv::ledger::NumberWords words;
  // The words have to be loaded before PrintPaycheck, which passes them on to the layout of the
  // check.
  words.LoadNumberWords();
  auto& context = qv::shell::CompanyContext::current();
  const PaycheckPrintResult printed =
      PrintPaycheck(values, words, p.checkPrinterLines(), context.settingsPath(),
                    context.payrollPath(), stored.Sequence);
  // The message is empty both for a printed check and for a group without a check printer, so the
  // user hears only of a net that cannot be printed or of a cancelled print.
  if (!printed.Message.isEmpty()) qv::forms::msgBox(printed.Message);
}

}  // namespace qv::payroll
