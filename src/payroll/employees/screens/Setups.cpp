/*
 * Runs the employee setup screen: five pages over one record, with pickers and a typed number to
 * call up an employee and buttons to add, store, delete and report. A stored record goes through
 * loadEmployee() and showEntry() into the controls; screenEntry() reads them back for
 * cEUpdate_Click(), which asks its questions and then stores. Calling up another employee passes
 * through mayShowAnother(), which protects unsaved work tracked in edited_ and addMode_. storedId_
 * names the record on screen and is empty when there is none. load() must run after construction,
 * since it sets the database paths and fills the lists.
 */
#include "payroll/employees/screens/Setups.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/EmployeeEntry.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/employees/screens/SetupsShared.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

using namespace setups;

QString Setups::caption(const QString& company) {
  return QStringLiteral("Employee Setup for ") + company;
}

// Builds and wires the controls; payrollDb_ and taxDb_ get their values later, in load(). The
// order matters: the shared boxes exist before the pages that take them in, and the loops at the
// end run when the controls they watch have been made.
Setups::Setups() : reportControl_(std::make_unique<qv::report::ReportControl>()) {
  setObjectName(QStringLiteral("Setups"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Setup Employees"));

  pageSelector = makeControl<QGroupBox>(this, QStringLiteral("Frame4"));
  const char* const pageNames[] = {"Option9", "Option6", "Option8", "Option24", "Option7"};
  const char* const pageCaptions[] = {"1 Enter Employee Name and Address", "2 Federal W/H Setup",
                                      "3 State/Local W/H Setup", "4 Time Sheet and Wage Setup",
                                      "5 Deduction Setup"};
  auto* selectorLayout = new QHBoxLayout(pageSelector);
  for (int i = 0; i < 5; ++i) {
    pageOptions[i] = makeControl<QRadioButton>(pageSelector, QString::fromLatin1(pageNames[i]),
                                               QString::fromLatin1(pageCaptions[i]));
    selectorLayout->addWidget(pageOptions[i]);
    // Page values count from 1 and the array from 0, so i = 0 gives page 1; selectPage() takes the
    // 1 off again.
    const Page p = static_cast<Page>(i + 1);
    // A change of page toggles two options, the one going off and the one coming on. Acting on the
    // second alone runs pageSwitch() once for each change.
    connect(pageOptions[i], &QRadioButton::toggled, this, [this, p](bool on) {
      if (on) pageSwitch(p);
    });
  }

  // The number and name boxes are shared by several pages; they are made first.
  for (int i = 0; i < 5; ++i) {
    numberBoxes[i] = makeControl<TextBox>(this, arrayName(QStringLiteral("TextENumber"), i));
    numberBoxes[i]->setProperty("index", i);
    // The number takes typing only while an employee is being added.
    numberBoxes[i]->setEnabled(false);
  }
  for (int i = 0; i < 4; ++i) {
    nameBoxes[i] = makeControl<TextBox>(this, arrayName(QStringLiteral("TextEFirst"), i));
    nameBoxes[i]->setProperty("index", i);
    nameBoxes[i]->setEnabled(false);
  }
  lastNameMirror = makeControl<TextBox>(this, QStringLiteral("TextELast"));
  lastNameMirror->setEnabled(false);
  lastNameMirror->hide();

  buildNameAddressPage();
  buildFederalPage();
  buildStateLocalPage();
  buildWagesPage();
  buildDeductionsPage();
  buildNewHireFrame();

  addButton = makeControl<QPushButton>(this, QStringLiteral("cEName"), QStringLiteral("&Add"));
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cEUpdate"), QStringLiteral("&Update"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cECancel"), QStringLiteral("&Cancel"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cEDelete"), QStringLiteral("&Delete"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cEReturn"), QStringLiteral("E&xit"));
  reportsButton =
      makeControl<QPushButton>(this, QStringLiteral("cReports"), QStringLiteral("&Reports"));
  // No employee is shown yet. loadEmployee() turns the button on, and the paths that empty the
  // form turn it off.
  reportsButton->setEnabled(false);
  connect(addButton, &QPushButton::clicked, this, [this] { cEName_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cEUpdate_Click(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cECancel_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { cEDelete_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cEReturn_Click(); });
  connect(reportsButton, &QPushButton::clicked, this, [this] { cReports_Click(); });

  auto* layout = new QGridLayout(this);
  layout->addWidget(pageSelector, 0, 0);
  // The five pages share one area; only the chosen one is visible.
  for (QWidget* page : std::initializer_list<QWidget*>{nameAddressPage, federalPage, stateLocalPage,
                                                       wagesPage, deductionsPage})
    layout->addWidget(page, 1, 0);
  // The new-hire frame lies in the same grid cell as the pages, so cReports_Click() hides the five
  // pages before it shows the frame.
  layout->addWidget(newHireFrame, 1, 0);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {addButton, updateButton, cancelButton, deleteButton, exitButton, reportsButton})
    buttons->addWidget(b);
  layout->addLayout(buttons, 2, 0);
  layout->setRowStretch(1, 1);

  setTabOrders();
  connectKeyRings();
  tellRefusedFigures();

  // The number and name copies follow their masters.
  connect(numberBoxes[0], &TextBox::textChanged, this, [this](const QString& text) {
    // Box 0 is the master: code that sets or reads the number uses it alone, and the copies on the
    // other pages follow each change of its text, whether typed or set by the program.
    for (int i : {1, 2, 3, 4}) numberBoxes[i]->setText(text);
  });
  // Outside add mode the number is not open to change, so focus that reaches it is passed on to
  // the first name.
  connect(numberBoxes[0], &TextBox::gotFocus, this, [this] {
    if (!addMode_) firstNameBox->setFocus(Qt::TabFocusReason);
  });
  // A number typed for a new employee is checked as soon as it is left: one that another
  // employee holds is replaced by the next free one, and the user is told.
  connect(numberBoxes[0], &TextBox::lostFocus, this, [this] {
    // The check belongs to a new number; the number of a stored employee would be found as taken
    // by that employee.
    if (!addMode_) return;
    const auto check = EmployeeEntryRules::EmployeeNumberCheck(payrollDb_, numberBoxes[0]->text());
    if (check.number != numberBoxes[0]->text()) numberBoxes[0]->setText(check.number);
    if (check.message.isEmpty()) return;
    qv::forms::msgBox(check.message);
    // The focus is still moving while lostFocus is handled. The zero timer waits for the event
    // loop, so that the return to the number box comes after the move and is not undone by it.
    QTimer::singleShot(0, numberBoxes[0], [this] { numberBoxes[0]->setFocus(); });
  });
  connect(nameBoxes[0], &TextBox::textChanged, this, [this] { copyNames(); });
  connect(lastNameMirror, &TextBox::textChanged, this, [this] { copyNames(); });

  // Anything the user changes is an entry the window box must not throw away unasked; the
  // number typed and the pickers only choose whom to show.
  for (TextBox* box : findChildren<TextBox*>())
    if (box != numberLookupBox)
      QObject::connect(box, &TextBox::textEdited, this, [this] { edited_ = true; });
  // findChildren() finds the controls that exist at this moment. A box created after this point
  // would not set edited_, and its changes could be dropped without a question.
  for (ComboBox* box : findChildren<ComboBox*>())
    if (box != numberPicker && box != firstLastPicker && box != lastFirstPicker)
      QObject::connect(box, &ComboBox::activated, this, [this] { edited_ = true; });
  // clicked comes from the user's press and not from setChecked(), so showing an employee does not
  // count as an edit. The page options and the radio buttons directly in the new-hire frame are
  // left out because they are not part of the employee's entry.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(b) ||
        (qobject_cast<QRadioButton*>(b) && b->parentWidget() != pageSelector &&
         b->parentWidget() != newHireFrame))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { edited_ = true; });
}

// Defined here, where ReportControl is a complete type, as the unique_ptr holding it needs for the
// deletion.
Setups::~Setups() = default;

// Moves one copy of the number and name boxes onto a page and lays them out as its first row. The
// copy indexes both arrays, and four name boxes are made against five number boxes, so it must be
// 0 to 3.
void Setups::headPage(QWidget* page, QGridLayout* grid, int copy, int nameColumns) {
  numberBoxes[copy]->setParent(page);
  nameBoxes[copy]->setParent(page);
  grid->addWidget(label(page, "Employee Number"), 0, 0);
  grid->addWidget(numberBoxes[copy], 0, 1);
  grid->addWidget(label(page, "Name"), 0, 2);
  grid->addWidget(nameBoxes[copy], 0, 3, 1, nameColumns);
}

// The company gives the payroll path, and both paths must be set before the lists and pickers are
// filled from them. edited_ is cleared at the end, so the screen starts with nothing to save.
void Setups::load() {
  company_ = qv::ledger::banking::ReadCurrentCompany();
  qv::forms::setCaption(this, caption(company_));
  payrollDb_ =
      PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  taxDb_ = PayrollFiles::taxDatabase();
  FillListsAtLoad();
  FillEmployeePickers();
  // The screen opens on page 2; no page option is chosen yet.
  page_ = Page::Federal;
  // The pages are shown and hidden by hand here, because selectPage() would check the Federal
  // option. That is also why page_ is set directly above.
  nameAddressPage->hide();
  stateLocalPage->hide();
  wagesPage->hide();
  deductionsPage->hide();
  federalPage->show();
  i9Option->setEnabled(false);
  if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(desktop->size().width(), desktop->size().height());
    reportControl_->setWindow(place.left, place.top, place.width, place.height);
  }
  edited_ = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Fills the lists that stay the same from one employee to the next. The employee pickers are kept
// apart in FillEmployeePickers(), since they must be filled again after an update or a delete.
void Setups::FillListsAtLoad() {
  for (ComboBox* box : payTypeBoxes) {
    box->Clear();
    for (const QString& type : SetupsRules::payTypes()) box->AddItem(type);
    box->setText(kBlank);
  }
  countryBox->Clear();
  for (const QString& e : SetupsRules::countryEntries(taxDb_)) countryBox->AddItem(e);
  stateBox->Clear();
  for (const QString& e : SetupsRules::stateEntries(taxDb_)) stateBox->AddItem(e);
  const QStringList deductions = SetupsRules::deductionChoices(payrollDb_);
  for (int i = 0; i < Lines; ++i) {
    deductionBoxes[i]->Clear();
    deductionBoxes[i]->AddItem(kBlankRow);
    for (const QString& d : deductions) deductionBoxes[i]->AddItem(d);
    deductionBoxes[i]->setText(kBlank);
  }
  // The type-of-pay list and the labor code boxes are filled from the same records in the same
  // order, each after one blank row. The record labor[0] is therefore the second item added to
  // both.
  const auto labor = SetupsRules::laborCodeChoices(payrollDb_);
  typeOfPayList->Clear();
  typeOfPayList->AddItem(kBlank);
  for (const auto& c : labor) typeOfPayList->AddItem(c.typeofPay);
  for (int i = 0; i < Lines; ++i) {
    laborCodeBoxes[i]->Clear();
    laborCodeBoxes[i]->AddItem(kBlankRow);
    for (const auto& c : labor) laborCodeBoxes[i]->AddItem(c.code);
    laborCodeBoxes[i]->setText(kBlank);
  }
  const auto tables = SetupsRules::taxTableChoices(taxDb_);
  for (ComboBox* box : {stateTableBox, local1TableBox, local2TableBox}) {
    box->Clear();
    box->AddItem(kBlankRow);
    // The state box gets the state tables; both local boxes get the same list of local tables.
    for (const QString& t : box == stateTableBox ? tables.state : tables.local) box->AddItem(t);
    box->setText(kBlank);
  }
}

void Setups::FillEmployeePickers() {
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) {
    // Clear() would lose the text on show, so it is kept and put back. After a delete the form
    // must therefore be emptied before this runs, or the deleted employee's name would return to
    // the pickers.
    const QString shown = p->Text();
    p->Clear();
    p->AddItem(kBlankRow);
    p->setText(shown);
  }
  for (const auto& e : SetupsRules::employees(payrollDb_)) {
    numberPicker->AddItem(QString::number(e.id));
    firstLastPicker->AddItem(e.firstLast);
    lastFirstPicker->AddItem(e.lastFirst);
  }
}

// ---- pages ------------------------------------------------------------------------------

void Setups::selectPage(Page page) {
  // Checking an unchecked option raises toggled, which runs pageSwitch(). An option that is
  // already checked raises nothing, so pageSwitch() is called directly; this brings a page back
  // when it was hidden while its option stayed checked.
  QRadioButton* option = pageOptions[static_cast<int>(page) - 1];
  if (option->isChecked())
    pageSwitch(page);
  else
    option->setChecked(true);
}

// Sets the visibility of all five pages, so it does not matter which was shown before. The number
// lookup is tied to the Federal page and comes and goes with it.
void Setups::pageSwitch(Page page) {
  page_ = page;
  const bool federal = page == Page::Federal;
  numberLookupLabel->setVisible(federal);
  numberLookupBox->setVisible(federal);
  wagesPage->setVisible(page == Page::Wages);
  stateLocalPage->setVisible(page == Page::StateLocal);
  deductionsPage->setVisible(page == Page::Deductions);
  nameAddressPage->setVisible(page == Page::NameAddress);
  federalPage->setVisible(federal);
  if (page == Page::Wages) hourlyRateBox->setFocus(Qt::OtherFocusReason);
}

// ---- pickers and the typed number ----------------------------------------------------------

void Setups::pickerChosen(int which) {
  // Handles a choice in one of the three pickers: which is 0 for the number, 1 for first name
  // first, and otherwise last name first. The reports stay off until loadEmployee() has found
  // someone.
  reportsButton->setEnabled(false);
  ComboBox* picker = which == 0 ? numberPicker : which == 1 ? firstLastPicker : lastFirstPicker;
  if (picker->ListIndex() < 0) return;
  // The text is copied now because ClearEmployeeForm() below blanks all three pickers before the
  // employee is looked up.
  const QString chosen = picker->Text();
  if (chosen == kBlankRow) {
    // The blank row calls nobody up, and the employee's fields stay on the form. In the number
    // picker it blanks that picker alone; in a name picker it blanks all three.
    if (which == 0)
      picker->setText(kBlank);
    else
      for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setText(kBlank);
    return;
  }
  if (!mayShowAnother()) {
    // The user keeps the unsaved work, but the picker already shows the new choice. All three go
    // back to the texts of the employee still on the form.
    const std::array<ComboBox*, 3> pickers{numberPicker, firstLastPicker, lastFirstPicker};
    for (size_t i = 0; i < pickers.size(); ++i) pickers[i]->setText(pickersShown_[i]);
    return;
  }
  clearNumberLookup();
  ClearEmployeeForm();
  // Stays empty when no employee matches; the form is then left cleared.
  std::optional<long long> id;
  if (which == 0) {
    id = EmployeeEntryRules::typedEmployeeNumber(chosen);
  } else if (which == 1) {
    id = SetupsRules::employeeByFirstLast(payrollDb_, chosen);
  } else {
    id = SetupsRules::employeeByLastFirst(payrollDb_, chosen);
  }
  if (id) loadEmployee(*id);
}

// The typed number names the employee it called up; when another comes up by other means, or
// none, it goes, so that it never stands beside an employee it does not name.
void Setups::clearNumberLookup() {
  if (!numberLookupBox->text().isEmpty()) numberLookupBox->setText(QString());
}

void Setups::numberLookupChanged(const QString& text) {
  // Setting the old text back below changes the box again and leads here a second time. The flag
  // ends that inner call, which would otherwise ask about the unsaved work once more.
  if (restoringLookup_) return;
  // A blank text or one whose leading number is 0 names nobody. It then asks no question and
  // leaves the form as it is, so the box can be emptied while an employee is being edited.
  const bool names = !isBlank(text) && SetupsRules::leadingNumber(text) != 0;
  if (names && !mayShowAnother()) {
    restoringLookup_ = true;
    numberLookupBox->setText(lookupShown_);
    restoringLookup_ = false;
    return;
  }
  // The last text accepted, to be put back when the user refuses to leave unsaved work for a later
  // one.
  lookupShown_ = text;
  reportsButton->setEnabled(false);
  if (!names) return;
  ClearEmployeeForm();
  // Only the employee of exactly that number is loaded: a nearer one would be edited and
  // rewritten in its place.
  if (const auto id = EmployeeEntryRules::typedEmployeeNumber(text)) loadEmployee(*id);
}

// Asks before unsaved work is replaced. On false nothing has changed, and the caller must put its
// own box back; on true add mode has been left, but clearing the form is still up to the caller.
bool Setups::mayShowAnother() {
  if (!qv::forms::UnsavedWork::mayReplace(edited_)) return false;
  // The new employee is put aside with the work: the one shown next is a stored one.
  if (addMode_) leaveAddMode();
  return true;
}

// ---- commands -----------------------------------------------------------------------------

void Setups::ClearEmployeeForm() {
  activeOption->setChecked(true);
  // Clearing ends on the Federal page. A caller that wants another page, as cEName_Click() does,
  // must select it afterwards.
  selectPage(Page::Federal);
  selectStatus(1);
  selectEic(0);
  selectPayCycle(52);
  for (QCheckBox* b : w2Boxes) b->setChecked(false);
  commonClear();
  // commonClear() empties the first three mailing lines; the fourth is emptied here.
  mailingLineBoxes[3]->setText(kBlank);
  stateBox->setText(kTwoBlanks);
  // The first country of the list is the one showEntry() takes as not foreign.
  countryBox->setListIndex(0);
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox, locationBox, deliveryBox, zipBox,
                     zipExtensionBox})
    b->setText(kBlank);
  // Every page is emptied, so that nothing typed for one employee stays behind for the next.
  for (TextBox* b : {unemploymentCodeBox, cityBox, foreignStateBox, foreignPostalBox})
    b->setText(kBlank);
  hourlyRateBox->setText(kZero2);
  overtime1Box->setText(kOvertime1);
  overtime2Box->setText(kOvertime2);
  salaryBox->setText(kZero2);
  perUnitBox->setText(kZero4);
  birthdayBox->setText(QString());
  hireDateBox->setText(QString());
  // The new-hire reports are for the employee shown; none is shown now.
  newHireHeading->clear();
  // Zero stands for no employee and makes cReports_Click() stop before the reports. With storedId_
  // empty as well, Delete does nothing and Update passes no stored id.
  reportEmployeeId_ = 0;
  storedId_.reset();
  edited_ = false;
}

// Blanking number box 0 also blanks its copies through textChanged. pickersShown_ is blanked along
// with the pickers, so that a refused choice later cannot bring back the name of an employee no
// longer shown.
void Setups::commonClear() {
  for (TextBox* b : {numberBoxes[0], nameBoxes[0], lastNameMirror, mailingLineBoxes[0],
                     mailingLineBoxes[1], mailingLineBoxes[2], ssnBox, insBox, phoneBox})
    b->setText(kBlank);
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setText(kBlank);
  pickersShown_.fill(kBlank);
  for (ComboBox* t : {stateTableBox, local1TableBox, local2TableBox}) t->setText(kBlank);
  fedAdjustmentBox->setText(kZero2);
  fedAllowancesBox->setText(QStringLiteral("0"));
  exemptFicaBox->setChecked(false);
  for (TextBox* b : {stateAllowancesBox, local1AllowancesBox, local2AllowancesBox})
    b->setText(QStringLiteral("0"));
  for (TextBox* b : {stateAdditionalBox, local1AdditionalBox, local2AdditionalBox})
    b->setText(kZero2);
  for (int i = 0; i < Lines; ++i) {
    deductionBoxes[i]->setText(kBlank);
    payTypeBoxes[i]->setText(kBlank);
    laborCodeBoxes[i]->setText(kBlank);
    typeOfPayBoxes[i]->setText(kBlank);
    for (TextBox* b : {deductionUnitsBoxes[i], deductionWeightBoxes[i], deductionAmountBoxes[i],
                       lineHoursBoxes[i], lineUnitsBoxes[i]})
      b->setText(kZero2);
    lineRateBoxes[i]->setText(kZero4);
  }
}

// Undoes what cEName_Click() does to the controls, so a control locked there must be released
// here. The form is not cleared, and the reports button stays as it is until loadEmployee() turns
// it on.
void Setups::leaveAddMode() {
  addMode_ = false;
  QFont font = addButton->font();
  font.setBold(false);
  font.setPointSize(8);
  addButton->setFont(font);
  numberBoxes[0]->setEnabled(false);
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setEnabled(true);
  deleteButton->setEnabled(true);
  exitButton->setEnabled(true);
}

void Setups::cEName_Click() {
  // A second press of Add while adding must not wipe what has been typed.
  if (addMode_) return;
  selectPage(Page::NameAddress);
  addMode_ = true;
  QFont font = addButton->font();
  font.setBold(true);
  font.setPointSize(12);
  addButton->setFont(font);
  numberBoxes[0]->setEnabled(true);
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setEnabled(false);
  clearNumberLookup();
  ClearEmployeeForm();
  deleteButton->setEnabled(false);
  exitButton->setEnabled(false);
  reportsButton->setEnabled(false);
  // Selected again because ClearEmployeeForm() has just moved to the Federal page. The number,
  // too, is set after the clearing, which would blank it.
  selectPage(Page::NameAddress);
  numberBoxes[0]->setText(EmployeeEntryRules::NextEmployeeNumber(payrollDb_));
  // A birthday not typed stays unknown; the hire date starts as today, as the user sees it.
  birthdayBox->setText(QString());
  hireDateBox->setText(
      QString::fromStdString(qv::basic::Format(qv::basic::Date::today(), "mm, dd, yyyy")));
  // The next free number is given; a new employee is typed from the name on.
  firstNameBox->setFocus(Qt::OtherFocusReason);
  edited_ = false;
}

// Drops the entry without a question, in add mode or out of it. cEDelete_Click() also uses it to
// empty the form once the employee is gone.
void Setups::cECancel_Click() {
  leaveAddMode();
  clearNumberLookup();
  ClearEmployeeForm();
  reportsButton->setEnabled(false);
  selectPage(Page::Federal);
  edited_ = false;
}

// Reads the screen, asks the questions the entry raises, stores it, and then shows the employee
// again from the database. Delete and Reports call it too, so its messages and questions can
// appear from those buttons.
void Setups::cEUpdate_Click() {
  using qv::forms::MousePointer;
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  numberBoxes[0]->setEnabled(false);
  // While an employee is being added no id is passed, which tells the update apart from the
  // rewriting of a stored record.
  const std::optional<long long> stored = addMode_ ? std::nullopt : storedId_;
  EmployeeEntry entry = screenEntry();
  const auto questions = EmployeeCommands::updateQuestions(payrollDb_, entry, stored);
  // The SSN and INS number are written back from the entry after the questions are gathered, so
  // the screen shows the values that go on to update().
  ssnBox->setText(entry.ssn);
  insBox->setText(entry.ins);
  for (const auto& q : questions) {
    qv::forms::setMousePointer(MousePointer::Default);
    // No is the default button. The first answer other than Yes ends the update before anything is
    // stored, with the entry still on the screen.
    if (qv::forms::msgBox(q.text, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, q.title,
                          qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
      return;
    qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  }
  const auto result = EmployeeCommands::update(payrollDb_, entry, stored);
  qv::forms::setMousePointer(MousePointer::Default);
  if (result.stateMissing) {
    // The entry stays as typed, for the state to be given.
    qv::forms::msgBox(result.refusal);
    // This return comes before leaveAddMode(), so a new employee is still being added and the
    // number, locked at the start, is opened again. For a stored employee it stays locked.
    numberBoxes[0]->setEnabled(addMode_);
    selectPage(Page::NameAddress);
    stateBox->setEnabled(true);
    stateBox->setFocus();
    return;
  }
  for (const QString& message : result.messages)
    qv::forms::msgBox(message, qv::forms::Buttons::Ok, qv::forms::Icon::Information);
  if (!result.saved && !result.refusal.isEmpty()) qv::forms::msgBox(result.refusal);
  FillEmployeePickers();
  // Kept because leaveAddMode() clears the flag, and the way the saved employee is shown depends
  // on it.
  const bool adding = addMode_;
  leaveAddMode();
  if (result.saved) {
    edited_ = false;  // stored: nothing typed is lost by showing it as stored
    // The screen shows the employee as stored.
    if (adding)
      numberLookupBox->setText(QString::number(result.id));
    else
      loadEmployee(result.id);
  }
  if (result.nameMissing) {
    // What is typed next is the name the employee lacks, on the page that holds it.
    selectPage(Page::NameAddress);
    firstNameBox->setFocus();
  } else {
    selectPage(Page::Federal);
  }
  qv::forms::setMousePointer(MousePointer::Default);
}

void Setups::cEDelete_Click() {
  // Delete goes by the record that was loaded, not by the text in the number box, so it has no
  // effect while adding or on an empty form.
  if (!storedId_) return;
  const long long id = *storedId_;
  if (qv::forms::msgBox(EmployeeCommands::deleteQuestion(), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Critical, EmployeeCommands::deleteTitle(),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes) {
    selectPage(Page::Federal);
    return;
  }
  if (EmployeeCommands::deleteEmployee(payrollDb_, id) ==
      EmployeeCommands::DeleteOutcome::HasPaychecks) {
    qv::forms::msgBox(EmployeeCommands::paychecksMessage());
    selectPage(Page::NameAddress);
    // An employee with paychecks is kept and made inactive instead. The change is stored by a
    // normal update, so its questions apply, and other edits on the screen are stored with it.
    inactiveOption->setChecked(true);
    cEUpdate_Click();
    return;
  }
  // The form is emptied before the pickers are filled, because FillEmployeePickers() puts the
  // shown texts back.
  cECancel_Click();
  FillEmployeePickers();
  selectPage(Page::Federal);
}

// Shows a stored employee and makes it the current one. When the id is not found it returns false
// and touches nothing, so callers that want an empty form in that case clear it first.
bool Setups::loadEmployee(long long id) {
  const auto employee = EmployeeRecord::load(payrollDb_, id);
  if (!employee) return false;
  EmployeeEntryRules::Lists lists;
  // These look up the list entry for a code in the tax database, so that the boxes can show the
  // same texts their lists were filled with.
  lists.stateEntry = [this](const QString& code) { return SetupsRules::stateEntry(taxDb_, code); };
  lists.countryEntry = [this](const QString& code) {
    return SetupsRules::countryEntry(taxDb_, code);
  };
  // The country list can be empty, and then there is no first row to read.
  if (countryBox->ListCount() > 0) lists.firstCountry = countryBox->List(0);
  loading_ = true;
  reportsButton->setEnabled(true);
  numberPicker->setText(QString::number(employee->id));
  firstLastPicker->setText(employee->firstLast);
  lastFirstPicker->setText(employee->lastFirst);
  // Kept so that pickerChosen() can put these texts back when the user declines to leave this
  // employee.
  pickersShown_ = {QString::number(employee->id), employee->firstLast, employee->lastFirst};
  showEntry(EmployeeEntryRules::fromRecord(*employee, lists));
  newHireHeading->setText(EmployeeCommands::newHireHeading(employee->id, employee->firstLast));
  reportEmployeeId_ = employee->id;
  storedId_ = employee->id;
  loading_ = false;
  edited_ = false;
  return true;
}

// The counterpart of screenEntry(): a field shown here must be read there as well, or an update
// would store the entry without it.
void Setups::showEntry(const EmployeeEntry& e) {
  numberBoxes[0]->setText(e.number);
  nameBoxes[0]->setText(e.name);
  lastNameMirror->setText(e.lastMirror);
  for (int i = 0; i < 4; ++i) mailingLineBoxes[i]->setText(e.mailingLines[i]);
  ssnBox->setText(e.ssn);
  insBox->setText(e.ins);
  phoneBox->setText(e.phone);
  unemploymentCodeBox->setText(e.umpCode);
  firstNameBox->setText(e.first);
  middleNameBox->setText(e.middle);
  lastNameBox->setText(e.last);
  // The address comes first because the mode set below depends on the country's row: row 0 passes
  // true for both arguments, any other row false.
  showAddress(e);
  // A country other than the first of the list is a foreign address.
  setAddressMode(countryBox->ListIndex() == 0, countryBox->ListIndex() == 0);
  selectStatus(e.fedStatus);
  fedAllowancesBox->setText(e.fedAllow);
  fedAdjustmentBox->setText(e.fedAdd);
  exemptFicaBox->setChecked(e.exemptFica);
  selectEic(e.eic);
  selectPayCycle(e.payCycle);
  hourlyRateBox->setText(e.hourlyRate);
  overtime1Box->setText(e.ot1);
  overtime2Box->setText(e.ot2);
  salaryBox->setText(e.salary);
  perUnitBox->setText(e.perUnit);
  stateTableBox->setText(e.stateTable);
  stateAllowancesBox->setText(e.stateAllow);
  stateAdditionalBox->setText(e.stateAdd);
  local1TableBox->setText(e.local1Table);
  local1AllowancesBox->setText(e.local1Allow);
  local1AdditionalBox->setText(e.local1Add);
  local2TableBox->setText(e.local2Table);
  local2AllowancesBox->setText(e.local2Allow);
  local2AdditionalBox->setText(e.local2Add);
  for (int i = 0; i < 5; ++i) w2Boxes[i]->setChecked(e.w2[i]);
  (e.active ? activeOption : inactiveOption)->setChecked(true);
  birthdayBox->setText(e.birthday);
  hireDateBox->setText(e.hireDate);
  for (int i = 0; i < Lines; ++i) {
    const auto& d = e.deductions[i];
    deductionBoxes[i]->setText(d.deduction);
    deductionUnitsBoxes[i]->setText(d.units);
    deductionWeightBoxes[i]->setText(d.weight);
    deductionAmountBoxes[i]->setText(d.amount);
    const auto& w = e.wageLines[i];
    payTypeBoxes[i]->setText(w.payType);
    laborCodeBoxes[i]->setText(w.laborCode);
    lineRateBoxes[i]->setText(w.rate);
    lineHoursBoxes[i]->setText(w.hours);
    lineUnitsBoxes[i]->setText(w.units);
    typeOfPayBoxes[i]->setText(w.typeofPay);
  }
}

// Takes the texts as they stand, without checking or converting them; that is left to the commands
// the entry is given to. The number comes from box 0, which the copies follow.
EmployeeEntry Setups::screenEntry() const {
  EmployeeEntry e;
  e.number = numberBoxes[0]->text();
  e.name = nameBoxes[0]->text();
  e.lastMirror = lastNameMirror->text();
  e.first = firstNameBox->text();
  e.middle = middleNameBox->text();
  e.last = lastNameBox->text();
  readAddress(e);
  for (int i = 0; i < 4; ++i) e.mailingLines[i] = mailingLineBoxes[i]->text();
  e.ssn = ssnBox->text();
  e.ins = insBox->text();
  e.phone = phoneBox->text();
  e.umpCode = unemploymentCodeBox->text();
  e.fedStatus = fedStatus();
  e.eic = eic();
  e.payCycle = payCycle();
  e.fedAllow = fedAllowancesBox->text();
  e.fedAdd = fedAdjustmentBox->text();
  e.exemptFica = exemptFicaBox->isChecked();
  e.hourlyRate = hourlyRateBox->text();
  e.ot1 = overtime1Box->text();
  e.ot2 = overtime2Box->text();
  e.salary = salaryBox->text();
  e.perUnit = perUnitBox->text();
  e.stateTable = stateTableBox->Text();
  e.stateAllow = stateAllowancesBox->text();
  e.stateAdd = stateAdditionalBox->text();
  e.local1Table = local1TableBox->Text();
  e.local1Allow = local1AllowancesBox->text();
  e.local1Add = local1AdditionalBox->text();
  e.local2Table = local2TableBox->Text();
  e.local2Allow = local2AllowancesBox->text();
  e.local2Add = local2AdditionalBox->text();
  // Inactive must be checked to count; with neither option checked the employee is active.
  e.active = !inactiveOption->isChecked();
  for (int i = 0; i < 5; ++i) e.w2[i] = w2Boxes[i]->isChecked();
  e.birthday = birthdayBox->text();
  e.hireDate = hireDateBox->text();
  for (int i = 0; i < Lines; ++i) {
    // The values are assigned by position, so their order here must match the order of the members
    // in the deduction and wage lines.
    e.deductions[i] = {deductionBoxes[i]->Text(), deductionUnitsBoxes[i]->text(),
                       deductionWeightBoxes[i]->text(), deductionAmountBoxes[i]->text()};
    e.wageLines[i] = {payTypeBoxes[i]->Text(),   laborCodeBoxes[i]->Text(),
                      lineRateBoxes[i]->text(),  lineHoursBoxes[i]->text(),
                      lineUnitsBoxes[i]->text(), typeOfPayBoxes[i]->text()};
  }
  return e;
}

// Leaving tells the user of tax tables that are missing but does not prevent the exit. The menu is
// shown before this screen is unloaded.
void Setups::cEReturn_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  const QStringList missing = SetupsRules::EmployeeTaxTableCheck(payrollDb_, taxDb_);
  if (!missing.isEmpty()) {
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    qv::forms::msgBox(SetupsRules::missingTablesMessage(missing));
  }
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// The employee is stored first, so that the reports are made from the database with the latest
// entry. The id is tested after the update, because a new employee gets one only when the update
// has saved and loaded it.
void Setups::cReports_Click() {
  cEUpdate_Click();
  if (reportEmployeeId_ == 0) return;
  for (QWidget* page : std::initializer_list<QWidget*>{nameAddressPage, federalPage, stateLocalPage,
                                                       wagesPage, deductionsPage})
    page->hide();
  newHireFrame->show();
  reportsButton->hide();
  EmployeeCommands::NewHireReportQuery(payrollDb_, reportEmployeeId_);
}

// Add mode counts even before anything is typed, since edited_ is still false then.
bool Setups::entryInProgress() const { return addMode_ || edited_; }

// Closing the window takes the same way out as the Exit button, including the tax table check.
void Setups::exitByWindowBox() { cEReturn_Click(); }

}  // namespace qv::payroll
