#include "payroll/employees/screens/Setups.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/EmployeeEntry.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/employees/NewHireReport.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/PayrollKeys.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

using qv::forms::arrayName;
using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kTwoBlanks = QStringLiteral("  ");
const QString kBlankRow = QStringLiteral(" Blank");
const QString kZero2 = QStringLiteral("0.00");
const QString kZero4 = QStringLiteral("0.0000");
const QString kDateFormat = QStringLiteral("mm, dd, yyyy");

QString blankIfEmpty(const QString& text) { return text.isEmpty() ? kBlank : text; }
bool isBlank(const QString& text) { return text.isEmpty() || text == kBlank; }
bool numeric(const QString& text) { return qv::basic::IsNumeric(text.toStdString()); }

// Pay cycles in the order of their options, with the stored value of each.
constexpr std::array<int, 8> kPayCycles = {52, 26, 24, 12, 4, 2, 1, 360};

QLabel* label(QWidget* parent, const char* text) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// Keys typed into a box of the W-2 page come out in capitals; pasted text is left alone.
void upperCaseTyping(TextBox* box) {
  qv::forms::watchEvents(box, [box](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text == text.toUpper() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    box->insert(text.toUpper());
    return true;
  });
}

// An apostrophe typed into the box is taken back at once, as a Backspace after it would.
void noApostrophe(TextBox* box) {
  qv::forms::watchEvents(box, [box](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->text() != QLatin1String("'")) return false;
    box->insert(QStringLiteral("'"));
    box->backspace();
    return true;
  });
}

void clearOption(QRadioButton* option) {
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

}  // namespace

QString Setups::caption(const QString& company) {
  return QStringLiteral("Employee Setup for ") + company;
}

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
    const Page p = static_cast<Page>(i + 1);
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
  layout->addWidget(newHireFrame, 1, 0);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {addButton, updateButton, cancelButton, deleteButton, exitButton, reportsButton})
    buttons->addWidget(b);
  layout->addLayout(buttons, 2, 0);
  layout->setRowStretch(1, 1);

  connectKeyRings();

  // The number and name copies follow their masters.
  connect(numberBoxes[0], &TextBox::textChanged, this, [this](const QString& text) {
    for (int i : {1, 2, 3, 4}) numberBoxes[i]->setText(text);
  });
  connect(numberBoxes[0], &TextBox::gotFocus, this, [this] {
    if (!addMode_) firstNameBox->setFocus(Qt::TabFocusReason);
  });
  // A number typed for a new employee is checked as soon as it is left: one that another
  // employee holds is replaced by the next free one, and the user is told.
  connect(numberBoxes[0], &TextBox::lostFocus, this, [this] {
    if (!addMode_) return;
    const auto check = EmployeeEntryRules::EmployeeNumberCheck(payrollDb_, numberBoxes[0]->text());
    if (check.number != numberBoxes[0]->text()) numberBoxes[0]->setText(check.number);
    if (check.message.isEmpty()) return;
    qv::forms::msgBox(check.message);
    QTimer::singleShot(0, numberBoxes[0], [this] { numberBoxes[0]->setFocus(); });
  });
  connect(nameBoxes[0], &TextBox::textChanged, this, [this] { copyNames(); });
  connect(lastNameMirror, &TextBox::textChanged, this, [this] { copyNames(); });

  // Anything the user changes is an entry the window box must not throw away unasked.
  for (TextBox* box : findChildren<TextBox*>())
    QObject::connect(box, &TextBox::textEdited, this, [this] { edited_ = true; });
  for (ComboBox* box : findChildren<ComboBox*>())
    QObject::connect(box, &ComboBox::activated, this, [this] { edited_ = true; });
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(b) ||
        (qobject_cast<QRadioButton*>(b) && b->parentWidget() != pageSelector &&
         b->parentWidget() != newHireFrame))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { edited_ = true; });
}

Setups::~Setups() = default;

void Setups::buildNameAddressPage() {
  auto* page = makeControl<QGroupBox>(this, QStringLiteral("Frame3"));
  nameAddressPage = page;
  auto* grid = new QGridLayout(page);
  // Each box holds one blank while it is empty. An address box's blank gives way to what is
  // typed when the box takes the focus and comes back when it is left empty, and the box takes
  // no more characters than the employee's record stores of it. (The name boxes are composed
  // into the name as they change and keep their blank selected instead.)
  auto box = [&](const char* name, int maxLength = 0) {
    auto* b = makeControl<TextBox>(page, QString::fromLatin1(name));
    b->setText(kBlank);
    if (maxLength == 0) return b;
    b->setMaxLength(maxLength);
    connect(b, &TextBox::gotFocus, b, [b] {
      if (b->text() == kBlank) b->setText(QString());
    });
    connect(b, &TextBox::lostFocus, b, [b] {
      if (b->text().isEmpty()) b->setText(kBlank);
    });
    return b;
  };
  firstNameBox = box("tEmpFirst");
  middleNameBox = box("tEmpMiddle");
  lastNameBox = box("tEmpLast");
  locationBox = box("tEmpLocation", 22);
  deliveryBox = box("tEmpDelivery", 22);
  cityBox = box("tEmpCity", 22);
  countryBox = makeControl<ComboBox>(page, QStringLiteral("ComboForeignCountry"));
  stateBox = makeControl<ComboBox>(page, QStringLiteral("ComboEmpState"));
  zipBox = box("tEmpZIP", 5);
  zipExtensionBox = box("tEmpZIPExtension", 4);
  foreignStateBox = box("tForeignState", 23);
  foreignPostalBox = box("tForeignPostalCode", 15);
  numberBoxes[0]->setParent(page);
  int row = 0;
  auto add = [&](const char* caption, QWidget* w) {
    grid->addWidget(label(page, caption), row, 0);
    grid->addWidget(w, row++, 1);
  };
  add("Employee Number", numberBoxes[0]);
  add("First Name", firstNameBox);
  add("Middle Name or Initial", middleNameBox);
  add("Last Name", lastNameBox);
  add("Location Address", locationBox);
  add("Delivery Address", deliveryBox);
  add("City", cityBox);
  add("Country", countryBox);
  add("US State", stateBox);
  add("US ZIP Code", zipBox);
  add("US ZIP Code Extension", zipExtensionBox);
  add("Foreign State", foreignStateBox);
  add("Foreign Postal Code", foreignPostalBox);

  const char* const w2Captions[] = {"Statutory", "Deceased", "Pension Plan", "Legal Rep",
                                    "Deferred Compenasation"};
  auto* w2Column = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    w2Boxes[i] = makeControl<QCheckBox>(page, arrayName(QStringLiteral("CheckW2Option"), i),
                                        QString::fromLatin1(w2Captions[i]));
    w2Boxes[i]->setProperty("index", i);
    w2Column->addWidget(w2Boxes[i]);
  }
  // Statutory follows the filing status; the user does not tick it.
  w2Boxes[0]->setEnabled(false);
  auto* activeFrame = makeControl<QGroupBox>(page, QStringLiteral("Frame5"));
  activeOption =
      makeControl<QRadioButton>(activeFrame, QStringLiteral("Option10"),
                                QStringLiteral("Active Employee (Available in Transactions)"));
  inactiveOption =
      makeControl<QRadioButton>(activeFrame, QStringLiteral("Option11"),
                                QStringLiteral("In-Active Employee (Hide in Transactions)"));
  auto* activeLayout = new QVBoxLayout(activeFrame);
  activeLayout->addWidget(activeOption);
  activeLayout->addWidget(inactiveOption);
  activeOption->setChecked(true);
  w2Column->addWidget(activeFrame);
  auto* help1 = makeControl<QLabel>(page, QStringLiteral("Label42"));
  help1->setText(QStringLiteral(
      "This screen is used to enter information in the form needed to meet magnetic filing "
      "requirements.  The address is the mailing address for the W-2.  It is either a US or a "
      "Foreign Address.  Select Deceased only if the employee has died in the year for which the "
      "W-2 is issued.  If the employee has died in the previous year, and is receiving wages in "
      "the current year, report those wages on a 1099 - Miscellaneous.  Select other check boxes "
      "to list correct information on the W-2."));
  auto* help2 = makeControl<QLabel>(page, QStringLiteral("Label43"));
  help2->setText(QStringLiteral(
      "Location and Delivery Addresses are in compliance with Postal Bulletin 28.  An easy way to "
      "remember how the address is used is that the scanner reads addresses from the bottom.  "
      "Mail is delivered to the Delivery address.  The Location Address could be something like "
      "a room number."));
  for (QLabel* l : {help1, help2}) {
    l->setWordWrap(true);
    w2Column->addWidget(l);
  }
  w2Column->addStretch(1);
  grid->addLayout(w2Column, 0, 2, row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox, locationBox, deliveryBox, cityBox,
                     foreignStateBox, foreignPostalBox})
    upperCaseTyping(b);
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox}) {
    connect(b, &TextBox::textChanged, this, [this] { composeName(); });
    connect(b, &TextBox::lostFocus, this, [b] {
      if (b->text().isEmpty()) b->setText(kBlank);
    });
  }
  for (TextBox* b : {locationBox, deliveryBox, cityBox, foreignStateBox, foreignPostalBox})
    connect(b, &TextBox::lostFocus, this, [this, b] {
      b->setText(blankIfEmpty(b->text()).toUpper());
      EmployeeMailingLines();
    });
  for (TextBox* b : {zipBox, zipExtensionBox})
    connect(b, &TextBox::lostFocus, this, [this, b] { zipLeft(b); });

  countryBox->setSorted(false);
  stateBox->setSorted(false);
  connect(countryBox, &ComboBox::Click, this, [this] { countryChosen(); });
  connect(countryBox, &ComboBox::lostFocus, this, [this] { countryLeft(); });
  connect(stateBox, &ComboBox::gotFocus, this, [this] {
    if (stateBox->Text().isEmpty()) stateBox->setText(kBlank);
    if (stateBox->Text() == kBlank && stateBox->ListCount() > 0) stateBox->setListIndex(0);
    if (stateBox->lineEdit()) stateBox->lineEdit()->selectAll();
  });
  connect(stateBox, &ComboBox::lostFocus, this, [this] { stateLeft(); });
}

void Setups::buildFederalPage() {
  federalPage = new QWidget(this);
  federalPage->setObjectName(QStringLiteral("federalPage"));
  auto* grid = new QGridLayout(federalPage);

  auto* frame6 = makeControl<QGroupBox>(federalPage, QStringLiteral("Frame6"));
  auto* f6 = new QGridLayout(frame6);
  numberBoxes[4]->setParent(frame6);
  nameBoxes[0]->setParent(frame6);
  lastNameMirror->setParent(frame6);
  lastNameMirror->hide();
  int row = 0;
  auto add = [&](const char* caption, QWidget* w) {
    f6->addWidget(label(frame6, caption), row, 0);
    f6->addWidget(w, row++, 1);
  };
  add("Employee Number", numberBoxes[4]);
  add("Name", nameBoxes[0]);
  for (int i = 0; i < 4; ++i) {
    mailingLineBoxes[i] =
        makeControl<TextBox>(frame6, QStringLiteral("TextEAddress") + QString::number(i + 1));
    mailingLineBoxes[i]->setEnabled(false);
    const QByteArray caption = "Address " + QByteArray::number(i + 1);
    add(caption.constData(), mailingLineBoxes[i]);
  }
  ssnBox = makeControl<TextBox>(frame6, QStringLiteral("TextESSN"));
  insBox = makeControl<TextBox>(frame6, QStringLiteral("TextEINS"));
  auto* ids = new QHBoxLayout;
  ids->addWidget(ssnBox);
  ids->addWidget(insBox);
  f6->addWidget(label(frame6, "SSN        INS"), row, 0);
  f6->addLayout(ids, row++, 1);
  phoneBox = makeControl<TextBox>(frame6, QStringLiteral("TextEPhone"));
  add("Phone", phoneBox);
  unemploymentCodeBox = makeControl<TextBox>(frame6, QStringLiteral("TextEUmpCode"));
  add("Unemployment Code", unemploymentCodeBox);
  f6->addWidget(lastNameMirror, row++, 1);
  grid->addWidget(frame6, 0, 0, 4, 1);

  auto* statusFrame =
      makeControl<QGroupBox>(federalPage, QStringLiteral("Frame1"), QStringLiteral("Status"));
  const char* const statusNames[] = {"Option3",  "Option1",  "Option2", "Option5",
                                     "Option16", "Option28", "Option29"};
  const char* const statusCaptions[] = {"Exempt", "Single", "Married", "NRA -S",
                                        "HOH",    "NRA -M", "NRA -HOH"};
  auto* statusLayout = new QVBoxLayout(statusFrame);
  for (int code : {1, 2, 0, 3, 4, 5, 6}) {
    statusOptions[code] =
        makeControl<QRadioButton>(statusFrame, QString::fromLatin1(statusNames[code]),
                                  QString::fromLatin1(statusCaptions[code]));
    statusLayout->addWidget(statusOptions[code]);
    connect(statusOptions[code], &QRadioButton::toggled, this, [this, code](bool on) {
      // Exempt makes the employee statutory; Single, Married and NRA -S do not.
      if (!on) return;
      if (code == 0)
        w2Boxes[0]->setChecked(true);
      else if (code <= 3)
        w2Boxes[0]->setChecked(false);
    });
  }
  auto* eicFrame =
      makeControl<QGroupBox>(federalPage, QStringLiteral("Frame2"),
                             QStringLiteral("Earned Income Advance Payment Certificate"));
  const char* const eicNames[] = {"Option4", "Option25", "Option26"};
  const char* const eicCaptions[] = {"Not Claimed", "Single or Married and Spouse did not file W-5",
                                     "Married and Spouse filed W-5"};
  auto* eicLayout = new QVBoxLayout(eicFrame);
  for (int i = 0; i < 3; ++i) {
    eicOptions[i] = makeControl<QRadioButton>(eicFrame, QString::fromLatin1(eicNames[i]),
                                              QString::fromLatin1(eicCaptions[i]));
    eicLayout->addWidget(eicOptions[i]);
  }
  auto* cycleFrame =
      makeControl<QGroupBox>(federalPage, QStringLiteral("Frame11"), QStringLiteral("Pay Cycle"));
  const char* const cycleNames[] = {"Option27", "Option17", "Option18", "Option19",
                                    "Option20", "Option21", "Option22", "Option23"};
  const char* const cycleCaptions[] = {"Weekly",    "Bi-Weekly",   "Semi-Monthly", "Monthly",
                                       "Quarterly", "Semi-Annual", "Annual",       "Miscellaneous"};
  auto* cycleLayout = new QGridLayout(cycleFrame);
  for (int i = 0; i < 8; ++i) {
    payCycleOptions[i] = makeControl<QRadioButton>(cycleFrame, QString::fromLatin1(cycleNames[i]),
                                                   QString::fromLatin1(cycleCaptions[i]));
    cycleLayout->addWidget(payCycleOptions[i], i % 4, i / 4);
  }
  statusOptions[1]->setChecked(true);
  eicOptions[0]->setChecked(true);
  payCycleOptions[0]->setChecked(true);
  grid->addWidget(statusFrame, 0, 1);
  grid->addWidget(eicFrame, 0, 2);
  grid->addWidget(cycleFrame, 1, 1, 1, 2);

  auto* fed = new QGridLayout;
  fedAllowancesBox = makeControl<TextBox>(federalPage, QStringLiteral("TextEFedAllow"));
  fedAdjustmentBox = makeControl<TextBox>(federalPage, QStringLiteral("TextEFedAdd"));
  fedAllowancesBox->setText(QStringLiteral("0"));
  fedAdjustmentBox->setText(kZero2);
  exemptFicaBox = makeControl<QCheckBox>(federalPage, QStringLiteral("Check5"),
                                         QStringLiteral("Exempt from FICA and Medicare"));
  fed->addWidget(makeControl<QLabel>(federalPage, QStringLiteral("Label1"),
                                     QStringLiteral("Under 17 W/H Allowances")),
                 0, 0);
  fed->addWidget(fedAllowancesBox, 0, 1);
  fed->addWidget(makeControl<QLabel>(federalPage, QStringLiteral("Label2"),
                                     QStringLiteral("Adjust +/- Per Check In $ Fed")),
                 1, 0);
  fed->addWidget(fedAdjustmentBox, 1, 1);
  fed->addWidget(exemptFicaBox, 2, 0, 1, 2);
  birthdayBox = makeControl<TextBox>(federalPage, QStringLiteral("Text2"));
  hireDateBox = makeControl<TextBox>(federalPage, QStringLiteral("Text3"));
  fed->addWidget(label(federalPage, "Birthday (8 numbers)   *4 number year*"), 3, 0);
  fed->addWidget(birthdayBox, 3, 1);
  fed->addWidget(label(federalPage, "Date of Hire (6 numbers)"), 4, 0);
  fed->addWidget(hireDateBox, 4, 1);
  grid->addLayout(fed, 2, 1, 1, 2);

  auto* pickers = new QGridLayout;
  numberLookupLabel = makeControl<QLabel>(federalPage, QStringLiteral("Label5(7)"),
                                          QStringLiteral("Type Employee Number --->"));
  numberLookupBox = makeControl<TextBox>(federalPage, QStringLiteral("Text1"));
  numberLookupBox->setMovesOnEnter(false);
  numberLookupBox->setBlankWhenEmptied(false);
  pickers->addWidget(numberLookupLabel, 0, 0);
  pickers->addWidget(numberLookupBox, 0, 1);
  const char* const pickerNames[] = {"Combo1", "Combo2", "Combo3"};
  const char* const pickerCaptions[] = {"Choose Employee Number --->",
                                        "Choose Employee First, Last --->",
                                        "Choose Employee Last, First --->"};
  ComboBox** pickerMembers[] = {&numberPicker, &firstLastPicker, &lastFirstPicker};
  for (int i = 0; i < 3; ++i) {
    auto* picker = makeControl<ComboBox>(federalPage, QString::fromLatin1(pickerNames[i]));
    picker->setSorted(true);
    *pickerMembers[i] = picker;
    auto* l = makeControl<QLabel>(federalPage, arrayName(QStringLiteral("Label5"), 12 + i),
                                  QString::fromLatin1(pickerCaptions[i]));
    pickers->addWidget(l, i + 1, 0);
    pickers->addWidget(picker, i + 1, 1);
    connect(picker, &ComboBox::Click, this, [this, i] { pickerChosen(i); });
  }
  grid->addLayout(pickers, 3, 1, 1, 2);
  grid->setColumnStretch(0, 1);

  connect(numberLookupBox, &TextBox::textChanged, this,
          [this](const QString& text) { numberLookupChanged(text); });
  connect(numberLookupBox, &TextBox::lostFocus, this, [this] {
    // A number that matches nobody is told once the user is done typing it.
    const auto id = EmployeeEntryRules::typedEmployeeNumber(numberLookupBox->text());
    if (id && *id != storedId_.value_or(0) && !EmployeeRecord::load(payrollDb_, *id).has_value())
      qv::forms::msgBox(EmployeeEntryRules::noEmployeeMessage(*id));
  });
  connect(ssnBox, &TextBox::lostFocus, this, [this] { ssnLeft(); });
  connect(unemploymentCodeBox, &TextBox::lostFocus, this, [this] {
    if (unemploymentCodeBox->text().size() > 30)
      unemploymentCodeBox->setText(unemploymentCodeBox->text().left(30));
  });
  connect(fedAdjustmentBox, &TextBox::lostFocus, this, [this] {
    fedAdjustmentBox->setText(SetupsRules::formatted(fedAdjustmentBox->text(), "0.00"));
  });
  for (TextBox* b :
       {ssnBox, insBox, phoneBox, unemploymentCodeBox, fedAllowancesBox, fedAdjustmentBox})
    noApostrophe(b);
  fedAllowancesBox->setBlankWhenEmptied(false);
  fedAdjustmentBox->setBlankWhenEmptied(false);

  // Dates: the birthday is typed with a four-digit year, the hire date with two; both show
  // four digits once left. An empty box is an unknown date and stays empty.
  for (auto [box, digits] : {std::pair{birthdayBox, 8}, std::pair{hireDateBox, 6}}) {
    TextBox* b = box;
    const int d = digits;
    auto split = [b, d] {
      const QString split = qv::forms::SixDigitDateEntry::split(b->text(), d);
      if (split != b->text()) b->setText(split);
    };
    connect(b, &TextBox::textChanged, this, split);
    connect(b, &TextBox::gotFocus, this, [b, split] {
      split();
      b->selectAll();
    });
    connect(b, &TextBox::lostFocus, this, [b, d] {
      if (isBlank(b->text().trimmed())) {
        b->setText(QString());
        return;
      }
      const auto shown = qv::forms::SixDigitDateEntry::shownText(b->text(), d, kDateFormat);
      if (shown) {
        b->setText(*shown);
        return;
      }
      qv::forms::msgBox(QStringLiteral("You entered an invalid date"));
      b->setText(QString());
    });
  }
}

void Setups::buildStateLocalPage() {
  stateLocalPage = makeControl<QGroupBox>(this, QStringLiteral("Frame7"),
                                          QStringLiteral("State and Local Tax Setup"));
  auto* grid = new QGridLayout(stateLocalPage);
  numberBoxes[1]->setParent(stateLocalPage);
  nameBoxes[1]->setParent(stateLocalPage);
  grid->addWidget(label(stateLocalPage, "Employee Number"), 0, 0);
  grid->addWidget(numberBoxes[1], 0, 1);
  grid->addWidget(label(stateLocalPage, "Name"), 0, 2);
  grid->addWidget(nameBoxes[1], 0, 3);
  auto table = [&](const char* name) {
    auto* b = makeControl<ComboBox>(stateLocalPage, QString::fromLatin1(name));
    b->setText(kBlank);
    return b;
  };
  auto amount = [&](const char* name, const QString& text) {
    auto* b = makeControl<TextBox>(stateLocalPage, QString::fromLatin1(name));
    b->setBlankWhenEmptied(false);
    b->setText(text);
    return b;
  };
  stateTableBox = table("Combo4");
  stateAllowancesBox = amount("Text14", QStringLiteral("0"));
  stateAdditionalBox = amount("Text16", kZero2);
  local1TableBox = table("Combo5");
  local1AllowancesBox = amount("Text15", QStringLiteral("0"));
  local1AdditionalBox = amount("Text17", kZero2);
  local2TableBox = table("Combo11");
  local2AllowancesBox = amount("Text26", QStringLiteral("0"));
  local2AdditionalBox = amount("Text29", kZero2);
  struct Set {
    const char* caption;
    ComboBox* table;
    const char* allowCaption;
    TextBox* allow;
    const char* addCaption;
    TextBox* add;
  };
  const Set sets[] = {{"Select State for Tax", stateTableBox, "State Allowances",
                       stateAllowancesBox, "Additional State Withholding", stateAdditionalBox},
                      {"Select Local Tax Table 1", local1TableBox, "Local Allowances",
                       local1AllowancesBox, "Additional Local Withholding", local1AdditionalBox},
                      {"Select Local Tax Table 2", local2TableBox, "Local Allowances",
                       local2AllowancesBox, "Additional Local Withholding", local2AdditionalBox}};
  int row = 1;
  for (const Set& s : sets) {
    grid->addWidget(label(stateLocalPage, s.caption), row, 0);
    grid->addWidget(s.table, row++, 1, 1, 3);
    grid->addWidget(label(stateLocalPage, s.allowCaption), row, 0);
    grid->addWidget(s.allow, row, 1);
    grid->addWidget(label(stateLocalPage, s.addCaption), row, 2);
    grid->addWidget(s.add, row++, 3);
    ComboBox* t = s.table;
    TextBox* allow = s.allow;
    TextBox* add = s.add;
    connect(t, &ComboBox::Click, this, [this, t, allow, add] { taxTableChosen(t, allow, add); });
  }
  grid->setRowStretch(row, 1);
}

void Setups::buildWagesPage() {
  wagesPage = makeControl<QGroupBox>(this, QStringLiteral("Frame14"),
                                     QStringLiteral("Time Sheet and Wage Setup"));
  auto* grid = new QGridLayout(wagesPage);
  numberBoxes[2]->setParent(wagesPage);
  nameBoxes[2]->setParent(wagesPage);
  grid->addWidget(label(wagesPage, "Employee Number"), 0, 0);
  grid->addWidget(numberBoxes[2], 0, 1);
  grid->addWidget(label(wagesPage, "Name"), 0, 2);
  grid->addWidget(nameBoxes[2], 0, 3, 1, 3);
  auto number = [&](QWidget* parent, const QString& name, const QString& text) {
    auto* b = makeControl<TextBox>(parent, name);
    b->setBlankWhenEmptied(false);
    b->setAlignment(Qt::AlignRight);
    b->setText(text);
    return b;
  };
  hourlyRateBox = number(wagesPage, QStringLiteral("Text32"), kZero2);
  overtime1Box = number(wagesPage, QStringLiteral("Text33"), QStringLiteral("1.5"));
  overtime2Box = number(wagesPage, QStringLiteral("Text34"), QStringLiteral("2.0"));
  salaryBox = number(wagesPage, QStringLiteral("Text35"), kZero2);
  perUnitBox = number(wagesPage, QStringLiteral("Text36"), kZero4);
  const std::pair<TextBox*, const char*> bases[] = {{hourlyRateBox, "Hourly Rate"},
                                                    {overtime1Box, "1 Ovtime Factor"},
                                                    {overtime2Box, "2 Ovtime Factor"},
                                                    {salaryBox, "Salary"},
                                                    {perUnitBox, "Rate Per Unit"}};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(label(wagesPage, bases[i].second), 1, i);
    grid->addWidget(bases[i].first, 2, i);
  }
  const std::pair<TextBox*, const char*> patterns[] = {{hourlyRateBox, "0.00"},
                                                       {overtime1Box, "0.0"},
                                                       {overtime2Box, "0.0"},
                                                       {salaryBox, "0.00"},
                                                       {perUnitBox, "0.0000"}};
  for (const auto& [box, pattern] : patterns) {
    TextBox* b = box;
    const char* p = pattern;
    connect(b, &TextBox::lostFocus, this,
            [b, p] { b->setText(SetupsRules::formatted(b->text(), p)); });
  }
  auto* help = makeControl<QLabel>(wagesPage, QStringLiteral("Label31"));
  help->setWordWrap(true);
  help->setText(QStringLiteral(
      "Fill in the boxes you might use.  If you do not use a line when the payroll is prepared, "
      "the line will be deleted from the transaction.  Enter: Hourly rate like 7.50.  Salary as "
      "dollars per pay period.  Overtime factor like 1.5.  Rate per unit like 1.25."));
  grid->addWidget(help, 3, 0, 1, 6);
  const char* const heads[] = {"Payment Type", "Labor Code", "Rate",
                               "Hours",        "Units",      "Type of Pay"};
  for (int c = 0; c < 6; ++c) grid->addWidget(label(wagesPage, heads[c]), 4, c);
  typeOfPayList = makeControl<ComboBox>(wagesPage, QStringLiteral("Combo7"));
  typeOfPayList->hide();
  for (int i = 0; i < Lines; ++i) {
    payTypeBoxes[i] = makeControl<ComboBox>(wagesPage, arrayName(QStringLiteral("Combo16"), i));
    laborCodeBoxes[i] = makeControl<ComboBox>(wagesPage, arrayName(QStringLiteral("Combo13"), i));
    lineRateBoxes[i] = number(wagesPage, arrayName(QStringLiteral("Text37"), i), kZero4);
    lineHoursBoxes[i] = number(wagesPage, arrayName(QStringLiteral("Text38"), i), kZero2);
    lineUnitsBoxes[i] = number(wagesPage, arrayName(QStringLiteral("Text39"), i), kZero2);
    typeOfPayBoxes[i] =
        makeControl<TextBox>(wagesPage, arrayName(QStringLiteral("MinWageCalc"), i));
    typeOfPayBoxes[i]->setEnabled(false);
    QWidget* row[] = {payTypeBoxes[i],   laborCodeBoxes[i], lineRateBoxes[i],
                      lineHoursBoxes[i], lineUnitsBoxes[i], typeOfPayBoxes[i]};
    for (int c = 0; c < 6; ++c) {
      row[c]->setProperty("index", i);
      grid->addWidget(row[c], 5 + i, c);
    }
    const std::pair<TextBox*, const char*> linePatterns[] = {
        {lineRateBoxes[i], "0.0000"}, {lineHoursBoxes[i], "0.00"}, {lineUnitsBoxes[i], "0.00"}};
    for (const auto& [box, pattern] : linePatterns) {
      TextBox* b = box;
      const char* p = pattern;
      connect(b, &TextBox::lostFocus, this,
              [b, p] { b->setText(SetupsRules::formatted(b->text(), p)); });
    }
    connect(payTypeBoxes[i], &ComboBox::Click, this, [this, i] { payTypeChosen(i); });
    connect(laborCodeBoxes[i], &ComboBox::Click, this, [this, i] { laborCodeChosen(i); });
  }
  grid->setRowStretch(5 + Lines, 1);
}

void Setups::buildDeductionsPage() {
  deductionsPage = makeControl<QGroupBox>(this, QStringLiteral("Frame10"),
                                          QStringLiteral("Deductions from Pay"));
  auto* grid = new QGridLayout(deductionsPage);
  numberBoxes[3]->setParent(deductionsPage);
  nameBoxes[3]->setParent(deductionsPage);
  grid->addWidget(label(deductionsPage, "Employee Number"), 0, 0);
  grid->addWidget(numberBoxes[3], 0, 1);
  grid->addWidget(label(deductionsPage, "Name"), 0, 2);
  grid->addWidget(nameBoxes[3], 0, 3);
  const char* const heads[] = {"Type of Deduction", "Units", "Weight", "Amount"};
  for (int c = 0; c < 4; ++c) grid->addWidget(label(deductionsPage, heads[c]), 1, c);
  for (int i = 0; i < Lines; ++i) {
    deductionBoxes[i] =
        makeControl<ComboBox>(deductionsPage, arrayName(QStringLiteral("Combo6"), i));
    auto number = [&](const char* name) {
      auto* b = makeControl<TextBox>(deductionsPage, arrayName(QString::fromLatin1(name), i));
      b->setBlankWhenEmptied(false);
      b->setAlignment(Qt::AlignRight);
      b->setText(kZero2);
      return b;
    };
    deductionUnitsBoxes[i] = number("Text18");
    deductionWeightBoxes[i] = number("Text19");
    deductionAmountBoxes[i] = number("Text20");
    QWidget* row[] = {deductionBoxes[i], deductionUnitsBoxes[i], deductionWeightBoxes[i],
                      deductionAmountBoxes[i]};
    for (int c = 0; c < 4; ++c) {
      row[c]->setProperty("index", i);
      grid->addWidget(row[c], 2 + i, c);
    }
    connect(deductionBoxes[i], &ComboBox::Click, this, [this, i] { deductionChosen(i); });
  }
  grid->setRowStretch(2 + Lines, 1);
}

void Setups::buildNewHireFrame() {
  newHireFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame8"));
  auto* layout = new QVBoxLayout(newHireFrame);
  newHireHeading = makeControl<QLabel>(newHireFrame, QStringLiteral("Label4"));
  federalW4Option = makeControl<QRadioButton>(
      newHireFrame, QStringLiteral("Option12"),
      QStringLiteral("Federal W-4 Go To https://www.irs.gov/forms-pubs/about-form-w-4 for the "
                     "current fill in"));
  i9Option = makeControl<QRadioButton>(
      newHireFrame, QStringLiteral("Option13"),
      QStringLiteral("US Dept of Justice INS - Employment and Eligibility Verification"));
  michiganOption = makeControl<QRadioButton>(newHireFrame, QStringLiteral("Option14"),
                                             QStringLiteral("Michigan W-4"));
  ohioOption = makeControl<QRadioButton>(newHireFrame, QStringLiteral("Option15"),
                                         QStringLiteral("Ohio 7048"));
  newHireDoneButton =
      makeControl<QPushButton>(newHireFrame, QStringLiteral("nNHDone"), QStringLiteral("&Done"));
  for (QWidget* w : std::initializer_list<QWidget*>{newHireHeading, federalW4Option, i9Option,
                                                    michiganOption, ohioOption, newHireDoneButton})
    layout->addWidget(w);
  layout->addStretch(1);
  newHireFrame->hide();
  connect(michiganOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) printNewHire(michiganOption, "NewHireMiW4.rpt");
  });
  connect(ohioOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) printNewHire(ohioOption, "NewHireOhio7048.rpt");
  });
  connect(newHireDoneButton, &QPushButton::clicked, this, [this] { nNHDone_Click(); });
}

void Setups::connectKeyRings() {
  // Page 2: the federal boxes and the identity boxes move by the tab order, except where the
  // ring closes on a named box.
  keyRing(fedAllowancesBox, nullptr, nullptr);
  keyRing(fedAdjustmentBox, ssnBox, nullptr);
  keyRing(ssnBox, nullptr, fedAdjustmentBox);
  for (TextBox* b : {insBox, phoneBox, unemploymentCodeBox}) keyRing(b, nullptr, nullptr);
  setTabOrder(unemploymentCodeBox, phoneBox);
  setTabOrder(phoneBox, insBox);
  setTabOrder(insBox, ssnBox);
  setTabOrder(ssnBox, birthdayBox);
  setTabOrder(birthdayBox, hireDateBox);
  setTabOrder(hireDateBox, numberLookupBox);
  setTabOrder(numberLookupBox, numberPicker);
  setTabOrder(numberPicker, firstLastPicker);
  setTabOrder(firstLastPicker, lastFirstPicker);
  QWidget* previous = lastFirstPicker;
  for (int code : {1, 2, 0, 3, 4, 5, 6}) {
    setTabOrder(previous, statusOptions[code]);
    previous = statusOptions[code];
  }
  for (QRadioButton* o : eicOptions) {
    setTabOrder(previous, o);
    previous = o;
  }
  for (QRadioButton* o : payCycleOptions) {
    setTabOrder(previous, o);
    previous = o;
  }
  setTabOrder(previous, fedAllowancesBox);
  setTabOrder(fedAllowancesBox, fedAdjustmentBox);
  setTabOrder(fedAdjustmentBox, exemptFicaBox);

  // Page 3: one closed ring through the three tables and their boxes.
  keyRing(stateTableBox, stateAllowancesBox, local2AdditionalBox);
  keyRing(stateAllowancesBox, stateAdditionalBox, stateTableBox);
  keyRing(stateAdditionalBox, local1TableBox, stateAllowancesBox);
  keyRing(local1TableBox, local1AllowancesBox, stateAdditionalBox);
  keyRing(local1AllowancesBox, local1AdditionalBox, local1TableBox);
  keyRing(local1AdditionalBox, local2TableBox, local1AllowancesBox);
  keyRing(local2TableBox, local2AllowancesBox, local1AdditionalBox);
  keyRing(local2AllowancesBox, local2AdditionalBox, local2TableBox);
  keyRing(local2AdditionalBox, stateTableBox, local2AllowancesBox);

  // Page 4: the base rates, then line after line, back to the hourly rate.
  keyRing(hourlyRateBox, overtime1Box, lineUnitsBoxes[Lines - 1]);
  keyRing(overtime1Box, overtime2Box, hourlyRateBox);
  keyRing(overtime2Box, salaryBox, overtime1Box);
  keyRing(salaryBox, perUnitBox, overtime2Box);
  keyRing(perUnitBox, payTypeBoxes[0], salaryBox);
  for (int i = 0; i < Lines; ++i) {
    keyRing(payTypeBoxes[i], laborCodeBoxes[i], i == 0 ? perUnitBox : lineUnitsBoxes[i - 1]);
    keyRing(laborCodeBoxes[i], lineRateBoxes[i], payTypeBoxes[i]);
    keyRing(lineRateBoxes[i], lineHoursBoxes[i], laborCodeBoxes[i]);
    keyRing(lineHoursBoxes[i], lineUnitsBoxes[i], lineRateBoxes[i]);
    keyRing(lineUnitsBoxes[i],
            i + 1 < Lines ? static_cast<QWidget*>(payTypeBoxes[i + 1]) : hourlyRateBox,
            lineHoursBoxes[i]);
  }

  // Page 5: line after line, back to the first deduction.
  for (int i = 0; i < Lines; ++i) {
    keyRing(deductionBoxes[i], deductionUnitsBoxes[i],
            deductionAmountBoxes[i == 0 ? Lines - 1 : i - 1]);
    keyRing(deductionUnitsBoxes[i], deductionWeightBoxes[i], deductionBoxes[i]);
    keyRing(deductionWeightBoxes[i], deductionAmountBoxes[i], deductionUnitsBoxes[i]);
    keyRing(deductionAmountBoxes[i], deductionBoxes[(i + 1) % Lines], deductionWeightBoxes[i]);
  }

  // Page 1: one circle through the name and the address; the number box is in it while an
  // employee is being added, the only time it takes typing.
  auto postalEnd = [this]() -> QWidget* {
    return usCountry() ? static_cast<QWidget*>(zipExtensionBox) : foreignPostalBox;
  };
  auto intoNumber = [this]() -> QWidget* {
    return addMode_ ? static_cast<QWidget*>(numberBoxes[0]) : firstNameBox;
  };
  keyRing(
      numberBoxes[0], [this] { return static_cast<QWidget*>(firstNameBox); }, postalEnd);
  keyRing(
      firstNameBox, [this] { return static_cast<QWidget*>(middleNameBox); },
      [this, postalEnd]() -> QWidget* {
        return addMode_ ? static_cast<QWidget*>(numberBoxes[0]) : postalEnd();
      });
  keyRing(middleNameBox, lastNameBox, firstNameBox);
  keyRing(lastNameBox, locationBox, middleNameBox);
  keyRing(locationBox, deliveryBox, lastNameBox);
  keyRing(deliveryBox, cityBox, locationBox);
  keyRing(cityBox, countryBox, deliveryBox);
  keyRing(zipBox, zipExtensionBox, stateBox);
  keyRing(zipExtensionBox, intoNumber, [this] { return static_cast<QWidget*>(zipBox); });
  keyRing(foreignStateBox, foreignPostalBox, countryBox);
  keyRing(foreignPostalBox, intoNumber, [this] { return static_cast<QWidget*>(foreignStateBox); });
  keyRing(stateBox, zipBox, countryBox);
  // The country box: Down or Enter sets the address kind and moves on; leaving it then checks
  // the country and puts the focus into the first box of that kind.
  keyRing(
      countryBox,
      [this]() -> QWidget* {
        const bool us = countryBox->ListIndex() == 0;
        setAddressMode(us, true);
        return us ? static_cast<QWidget*>(zipBox) : foreignStateBox;
      },
      [this] { return static_cast<QWidget*>(cityBox); });
}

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
    for (const QString& t : box == stateTableBox ? tables.state : tables.local) box->AddItem(t);
    box->setText(kBlank);
  }
}

void Setups::FillEmployeePickers() {
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) {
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
  QRadioButton* option = pageOptions[static_cast<int>(page) - 1];
  if (option->isChecked())
    pageSwitch(page);
  else
    option->setChecked(true);
}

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

void Setups::selectStatus(int code) {
  QRadioButton* option = statusOptions[code];
  if (option->isChecked()) {
    if (code == 0) w2Boxes[0]->setChecked(true);
    if (code >= 1 && code <= 3) w2Boxes[0]->setChecked(false);
  } else {
    option->setChecked(true);
  }
}

void Setups::selectEic(int code) { eicOptions[code]->setChecked(true); }

void Setups::selectPayCycle(int cycle) {
  for (int i = 0; i < 8; ++i)
    if (kPayCycles[i] == cycle) payCycleOptions[i]->setChecked(true);
}

int Setups::fedStatus() const {
  for (int code = 0; code < 7; ++code)
    if (statusOptions[code]->isChecked()) return code;
  return 1;
}

int Setups::eic() const {
  for (int code = 0; code < 3; ++code)
    if (eicOptions[code]->isChecked()) return code;
  return 0;
}

int Setups::payCycle() const {
  for (int i = 0; i < 8; ++i)
    if (payCycleOptions[i]->isChecked()) return kPayCycles[i];
  return 52;
}

// ---- names and addresses --------------------------------------------------------------------

void Setups::composeName() {
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox})
    if (b->text().isEmpty()) b->setText(kBlank);
  nameBoxes[0]->setText(EmployeeEntryRules::composedName(
      firstNameBox->text(), middleNameBox->text(), lastNameBox->text()));
}

void Setups::copyNames() {
  // The copies show the composed name alone: the hidden last name would repeat it.
  for (int i : {1, 2, 3}) nameBoxes[i]->setText(nameBoxes[0]->text());
}

bool Setups::usCountry() const { return countryBox->ListIndex() == 0; }

void Setups::setAddressMode(bool us, bool stateToo) {
  if (stateToo) stateBox->setEnabled(us);
  zipBox->setEnabled(us);
  zipExtensionBox->setEnabled(us);
  foreignStateBox->setEnabled(!us);
  foreignPostalBox->setEnabled(!us);
}

void Setups::countryChosen() {
  if (isBlank(countryBox->Text())) return;
  stateBox->setEnabled(false);
  setAddressMode(countryBox->ListIndex() == 0, false);
}

bool Setups::countryLeft() {
  QString text = countryBox->Text();
  if (isBlank(text)) text = kTwoBlanks;
  if (text.size() == 1) text += kBlank;
  if (text != kTwoBlanks) {
    const auto e = SetupsRules::countryEntry(taxDb_, text.left(2));
    if (!e) {
      qv::forms::msgBox(QStringLiteral("This is not a valid Country abreviation.  Try Again"));
      QTimer::singleShot(0, countryBox, [this] { countryBox->setFocus(); });
      return false;
    }
    countryBox->setText(*e);
  } else {
    countryBox->setListIndex(0);
  }
  if (countryBox->Text().startsWith(QLatin1String("US"))) {
    if (countryBox->ListIndex() != 0) countryBox->setListIndex(0);
    foreignStateBox->setText(kBlank);
    foreignPostalBox->setText(kBlank);
    setAddressMode(true, true);
    QTimer::singleShot(0, stateBox, [this] { stateBox->setFocus(); });
  } else {
    stateBox->setText(kTwoBlanks);
    zipBox->setText(kBlank);
    zipExtensionBox->setText(kBlank);
    setAddressMode(false, true);
    QTimer::singleShot(0, foreignStateBox, [this] { foreignStateBox->setFocus(); });
  }
  EmployeeMailingLines();
  return true;
}

bool Setups::stateLeft() {
  QString text = stateBox->Text();
  if (isBlank(text)) text = kTwoBlanks;
  if (text.size() == 1) text += kBlank;
  if (text != kTwoBlanks) {
    const auto e = SetupsRules::stateEntry(taxDb_, text.left(2));
    if (!e) {
      qv::forms::msgBox(QStringLiteral("This is not a valid state abreviation.  Try Again"));
      QTimer::singleShot(0, stateBox, [this] { stateBox->setFocus(); });
      return false;
    }
    text = *e;
  }
  stateBox->setText(text);
  EmployeeMailingLines();
  return true;
}

void Setups::zipLeft(TextBox* box) {
  if (box->text().isEmpty()) box->setText(kBlank);
  if (box->text() == kBlank || numeric(box->text())) {
    EmployeeMailingLines();
    return;
  }
  qv::forms::msgBox(QStringLiteral("US Zip Codes and Extensions must be numerical"));
  QTimer::singleShot(0, box, [box] {
    box->setFocus();
    box->selectAll();
  });
}

void Setups::ssnLeft() {
  // While no employee number is shown there is nothing to tidy for.
  if (!numeric(numberBoxes[0]->text())) return;
  ssnBox->setText(EmployeeEntryRules::FormatEmployeeSSN(ssnBox->text()));
}

void Setups::EmployeeMailingLines() {
  EmployeeEntry entry;
  readAddress(entry);
  EmployeeEntryRules::EmployeeMailingLines(entry);
  showAddress(entry);
  for (int i = 0; i < 4; ++i) mailingLineBoxes[i]->setText(entry.mailingLines[i]);
}

void Setups::readAddress(EmployeeEntry& e) const {
  e.location = locationBox->text();
  e.delivery = deliveryBox->text();
  e.city = cityBox->text();
  e.state = stateBox->Text();
  e.zip = zipBox->text();
  e.zipExtension = zipExtensionBox->text();
  e.foreignState = foreignStateBox->text();
  e.foreignPostalCode = foreignPostalBox->text();
  e.country = countryBox->Text();
}

void Setups::showAddress(const EmployeeEntry& e) {
  locationBox->setText(e.location);
  deliveryBox->setText(e.delivery);
  cityBox->setText(e.city);
  if (stateBox->Text() != e.state) stateBox->setText(e.state);
  zipBox->setText(e.zip);
  zipExtensionBox->setText(e.zipExtension);
  foreignStateBox->setText(e.foreignState);
  foreignPostalBox->setText(e.foreignPostalCode);
  if (countryBox->Text() != e.country) countryBox->setText(e.country);
}

// ---- lines and tables ---------------------------------------------------------------------

void Setups::payTypeChosen(int line) {
  const auto change = SetupsRules::payTypeChosen(
      payTypeBoxes[line]->Text(), {hourlyRateBox->text(), overtime1Box->text(),
                                   overtime2Box->text(), salaryBox->text(), perUnitBox->text()});
  if (!change.refusal.isEmpty())
    qv::forms::msgBox(QStringLiteral("Rate (line %1): ").arg(line + 1) + change.refusal);
  if (change.rate) lineRateBoxes[line]->setText(*change.rate);
  if (change.units) lineUnitsBoxes[line]->setText(*change.units);
  if (change.blanked) {
    payTypeBoxes[line]->setText(kBlank);
    laborCodeBoxes[line]->setText(kBlank);
    lineHoursBoxes[line]->setText(kZero2);
    typeOfPayBoxes[line]->setText(kBlank);
  }
}

void Setups::laborCodeChosen(int line) {
  const int k = laborCodeBoxes[line]->ListIndex();
  if (k < 0) return;
  if (laborCodeBoxes[line]->List(k) == kBlankRow) {
    payTypeBoxes[line]->setText(kBlank);
    laborCodeBoxes[line]->setText(kBlank);
    lineRateBoxes[line]->setText(kZero4);
    lineHoursBoxes[line]->setText(kZero2);
    lineUnitsBoxes[line]->setText(kZero2);
    typeOfPayBoxes[line]->setText(QString());
    return;
  }
  typeOfPayBoxes[line]->setText(typeOfPayList->List(k));
}

void Setups::deductionChosen(int line) {
  if (deductionBoxes[line]->Text() != kBlankRow) return;
  deductionBoxes[line]->setText(kBlank);
  for (TextBox* b :
       {deductionUnitsBoxes[line], deductionWeightBoxes[line], deductionAmountBoxes[line]})
    b->setText(kZero2);
}

void Setups::taxTableChosen(ComboBox* table, TextBox* allowances, TextBox* additional) {
  if (table->Text() != kBlankRow) return;
  table->setText(kBlank);
  allowances->setText(QStringLiteral("0"));
  additional->setText(kZero2);
}

// ---- pickers and the typed number ----------------------------------------------------------

void Setups::pickerChosen(int which) {
  reportsButton->setEnabled(false);
  ComboBox* picker = which == 0 ? numberPicker : which == 1 ? firstLastPicker : lastFirstPicker;
  if (picker->ListIndex() < 0) return;
  const QString chosen = picker->Text();
  if (chosen == kBlankRow) {
    if (which == 0)
      picker->setText(kBlank);
    else
      for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setText(kBlank);
    return;
  }
  ClearEmployeeForm();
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

void Setups::numberLookupChanged(const QString& text) {
  reportsButton->setEnabled(false);
  if (isBlank(text) || SetupsRules::leadingNumber(text) == 0) return;
  ClearEmployeeForm();
  // Only the employee of exactly that number is loaded: a nearer one would be edited and
  // rewritten in its place.
  if (const auto id = EmployeeEntryRules::typedEmployeeNumber(text)) loadEmployee(*id);
}

// ---- commands -----------------------------------------------------------------------------

void Setups::ClearEmployeeForm() {
  activeOption->setChecked(true);
  selectPage(Page::Federal);
  selectStatus(1);
  selectEic(0);
  selectPayCycle(52);
  for (QCheckBox* b : w2Boxes) b->setChecked(false);
  commonClear();
  mailingLineBoxes[3]->setText(kBlank);
  stateBox->setText(kTwoBlanks);
  countryBox->setListIndex(0);
  for (TextBox* b : {firstNameBox, middleNameBox, lastNameBox, locationBox, deliveryBox, zipBox,
                     zipExtensionBox})
    b->setText(kBlank);
  storedId_.reset();
  edited_ = false;
}

void Setups::commonClear() {
  for (TextBox* b : {numberBoxes[0], nameBoxes[0], lastNameMirror, mailingLineBoxes[0],
                     mailingLineBoxes[1], mailingLineBoxes[2], ssnBox, insBox, phoneBox})
    b->setText(kBlank);
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setText(kBlank);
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
  if (addMode_) return;
  selectPage(Page::NameAddress);
  addMode_ = true;
  QFont font = addButton->font();
  font.setBold(true);
  font.setPointSize(12);
  addButton->setFont(font);
  numberBoxes[0]->setEnabled(true);
  for (ComboBox* p : {numberPicker, firstLastPicker, lastFirstPicker}) p->setEnabled(false);
  ClearEmployeeForm();
  deleteButton->setEnabled(false);
  exitButton->setEnabled(false);
  reportsButton->setEnabled(false);
  selectPage(Page::NameAddress);
  numberBoxes[0]->setText(EmployeeEntryRules::NextEmployeeNumber(payrollDb_));
  // A birthday not typed stays unknown; the hire date starts as today, as the user sees it.
  birthdayBox->setText(QString());
  hireDateBox->setText(
      QString::fromStdString(qv::basic::Format(qv::basic::Date::today(), "mm, dd, yyyy")));
  numberBoxes[0]->setFocus(Qt::OtherFocusReason);
  edited_ = false;
}

void Setups::cECancel_Click() {
  leaveAddMode();
  storedId_.reset();
  activeOption->setChecked(true);
  selectPage(Page::Federal);
  selectStatus(1);
  selectEic(0);
  selectPayCycle(52);
  commonClear();
  reportsButton->setEnabled(false);
  selectPage(Page::Federal);
  edited_ = false;
}

void Setups::cEUpdate_Click() {
  using qv::forms::MousePointer;
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  numberBoxes[0]->setEnabled(false);
  const std::optional<long long> stored = addMode_ ? std::nullopt : storedId_;
  EmployeeEntry entry = screenEntry();
  const auto questions = EmployeeCommands::updateQuestions(payrollDb_, entry, stored);
  ssnBox->setText(entry.ssn);
  insBox->setText(entry.ins);
  for (const auto& q : questions) {
    qv::forms::setMousePointer(MousePointer::Default);
    if (qv::forms::msgBox(q.text, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, q.title,
                          qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
      return;
    qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  }
  const auto result = EmployeeCommands::update(payrollDb_, entry, stored);
  qv::forms::setMousePointer(MousePointer::Default);
  for (const QString& message : result.messages)
    qv::forms::msgBox(message, qv::forms::Buttons::Ok, qv::forms::Icon::Information);
  if (!result.saved && !result.refusal.isEmpty()) qv::forms::msgBox(result.refusal);
  FillEmployeePickers();
  const bool adding = addMode_;
  leaveAddMode();
  if (result.saved) {
    // The screen shows the employee as stored.
    if (adding)
      numberLookupBox->setText(QString::number(result.id));
    else
      loadEmployee(result.id);
  }
  selectPage(Page::Federal);
  qv::forms::setMousePointer(MousePointer::Default);
}

void Setups::cEDelete_Click() {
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
    inactiveOption->setChecked(true);
    cEUpdate_Click();
    return;
  }
  cECancel_Click();
  FillEmployeePickers();
  selectPage(Page::Federal);
}

bool Setups::loadEmployee(long long id) {
  const auto employee = EmployeeRecord::load(payrollDb_, id);
  if (!employee) return false;
  EmployeeEntryRules::Lists lists;
  lists.stateEntry = [this](const QString& code) { return SetupsRules::stateEntry(taxDb_, code); };
  lists.countryEntry = [this](const QString& code) {
    return SetupsRules::countryEntry(taxDb_, code);
  };
  if (countryBox->ListCount() > 0) lists.firstCountry = countryBox->List(0);
  loading_ = true;
  reportsButton->setEnabled(true);
  numberPicker->setText(QString::number(employee->id));
  firstLastPicker->setText(employee->firstLast);
  lastFirstPicker->setText(employee->lastFirst);
  showEntry(EmployeeEntryRules::fromRecord(*employee, lists));
  newHireHeading->setText(EmployeeCommands::newHireHeading(employee->id, employee->firstLast));
  reportEmployeeId_ = employee->id;
  storedId_ = employee->id;
  loading_ = false;
  edited_ = false;
  return true;
}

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
  e.active = !inactiveOption->isChecked();
  for (int i = 0; i < 5; ++i) e.w2[i] = w2Boxes[i]->isChecked();
  e.birthday = birthdayBox->text();
  e.hireDate = hireDateBox->text();
  for (int i = 0; i < Lines; ++i) {
    e.deductions[i] = {deductionBoxes[i]->Text(), deductionUnitsBoxes[i]->text(),
                       deductionWeightBoxes[i]->text(), deductionAmountBoxes[i]->text()};
    e.wageLines[i] = {payTypeBoxes[i]->Text(),   laborCodeBoxes[i]->Text(),
                      lineRateBoxes[i]->text(),  lineHoursBoxes[i]->text(),
                      lineUnitsBoxes[i]->text(), typeOfPayBoxes[i]->text()};
  }
  return e;
}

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

void Setups::nNHDone_Click() {
  newHireFrame->hide();
  reportsButton->show();
  pageSwitch(page_);
}

void Setups::printNewHire(QRadioButton* option, const char* templateName) {
  qv::forms::repaintNow(this);
  try {
    NewHireReport::print(*reportControl_, payrollDb_, templateName);
  } catch (const qv::report::ReportError& e) {
    qv::forms::msgBox(QString::fromStdString(e.description()), qv::forms::Buttons::Ok,
                      qv::forms::Icon::Critical);
  }
  // Cleared again, so the same form can be chosen at once a second time.
  clearOption(option);
}

bool Setups::entryInProgress() const { return addMode_ || edited_; }

void Setups::exitByWindowBox() { cEReturn_Click(); }

}  // namespace qv::payroll
