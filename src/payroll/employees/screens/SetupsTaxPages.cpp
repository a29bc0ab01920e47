/*
 * Builds the two tax pages of the employee screen and converts their option buttons to and from
 * the codes the rest of the screen works with. The build methods create the widgets, set the
 * values a new employee starts with and connect the handlers, so they must run before the select
 * and read methods, which use the option arrays directly. Federal status is tied to w2Boxes[0]:
 * choosing certain statuses ticks or clears it, whether the choice comes from the user or from
 * selectStatus. Text is mostly tidied when a box loses focus, while the date boxes are also
 * regrouped as they change. On the state and local page, picking the blank row of a tax table
 * resets that table's two amounts.
 */
#include "payroll/employees/screens/Setups.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/employees/screens/SetupsShared.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using namespace setups;

namespace {

// Both date boxes hand this pattern to shownText, so the birthday and the hire date look alike
// once left, although they are typed with different numbers of digits.
const QString kDateFormat = QStringLiteral("mm, dd, yyyy");

// Pay cycles in the order of their options, with the stored value of each.
constexpr std::array<int, 8> kPayCycles = {52, 26, 24, 12, 4, 2, 1, 360};

// An apostrophe typed into the box is taken back at once, as a Backspace after it would.
void noApostrophe(TextBox* box) {
  qv::forms::watchEvents(box, [box](QEvent* event) {
    // Returning false leaves the event to the box's normal handling; the true at the end marks the
    // apostrophe as dealt with, so it is not typed a second time.
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->text() != QLatin1String("'")) return false;
    // Inserting first matters when text is selected: the apostrophe replaces the selection and the
    // backspace then removes the apostrophe. With "123" selected, the box ends up empty, just as
    // if both keys had been pressed.
    box->insert(QStringLiteral("'"));
    box->backspace();
    return true;
  });
}

}  // namespace

// Needs numberBoxes[4], nameBoxes[0], lastNameMirror and w2Boxes[0] to exist already. The first
// three are moved onto this page, and the last is changed while the default status is being set.
void Setups::buildFederalPage() {
  federalPage = new QWidget(this);
  federalPage->setObjectName(QStringLiteral("federalPage"));
  auto* grid = new QGridLayout(federalPage);

  auto* frame6 = makeControl<QGroupBox>(federalPage, QStringLiteral("Frame6"));
  auto* f6 = new QGridLayout(frame6);
  // Reparenting hands these existing widgets to frame6, which from then on deletes them along with
  // itself.
  numberBoxes[4]->setParent(frame6);
  nameBoxes[0]->setParent(frame6);
  lastNameMirror->setParent(frame6);
  // An explicit hide keeps the mirror out of sight when the page is shown; without it, showing the
  // parent would show the mirror too. It still gets a cell in the layout further down.
  lastNameMirror->hide();
  int row = 0;
  // Puts a caption and its widget on the current row and moves on to the next. The row is captured
  // by reference, so rows placed by hand below must advance the same counter.
  auto add = [&](const char* caption, QWidget* w) {
    f6->addWidget(label(frame6, caption), row, 0);
    f6->addWidget(w, row++, 1);
  };
  add("Employee Number", numberBoxes[4]);
  add("Name", nameBoxes[0]);
  for (int i = 0; i < 4; ++i) {
    mailingLineBoxes[i] =
        makeControl<TextBox>(frame6, QStringLiteral("TextEAddress") + QString::number(i + 1));
    // The address lines are for display here; being disabled, they take neither typing nor focus.
    mailingLineBoxes[i]->setEnabled(false);
    // The byte array is a named variable because add receives a bare pointer into it. The label
    // copies the text into a QString, so the array need not live beyond this pass.
    const QByteArray caption = "Address " + QByteArray::number(i + 1);
    add(caption.constData(), mailingLineBoxes[i]);
  }
  ssnBox = makeControl<TextBox>(frame6, QStringLiteral("TextESSN"));
  insBox = makeControl<TextBox>(frame6, QStringLiteral("TextEINS"));
  auto* ids = new QHBoxLayout;
  ids->addWidget(ssnBox);
  ids->addWidget(insBox);
  // One caption serves both number boxes, which share a single row through the nested layout; its
  // inner spaces set the two words apart.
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
  // Names and captions are indexed by status code, not by position on the page: code 0 is Exempt,
  // 1 Single, 2 Married. The code is also what fedStatus returns, so reordering these arrays
  // changes what the codes mean.
  const char* const statusNames[] = {"Option3",  "Option1",  "Option2", "Option5",
                                     "Option16", "Option28", "Option29"};
  const char* const statusCaptions[] = {"Exempt", "Single", "Married", "NRA -S",
                                        "HOH",    "NRA -M", "NRA -HOH"};
  auto* statusLayout = new QVBoxLayout(statusFrame);
  // This is the order on the page: Single and Married come before Exempt. Each button is still
  // stored under its own code.
  for (int code : {1, 2, 0, 3, 4, 5, 6}) {
    statusOptions[code] =
        makeControl<QRadioButton>(statusFrame, QString::fromLatin1(statusNames[code]),
                                  QString::fromLatin1(statusCaptions[code]));
    statusLayout->addWidget(statusOptions[code]);
    connect(statusOptions[code], &QRadioButton::toggled, this, [this, code](bool on) {
      // Exempt makes the employee statutory; Single, Married and NRA -S do not.
      if (!on) return;
      // Codes 4 to 6 (HOH, NRA -M and NRA -HOH) match neither branch and leave the box as it was.
      // Going from Exempt to HOH therefore keeps it ticked, while going from Exempt to Single
      // clears it.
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
  // The buttons have a group box of their own as parent. Qt makes radio buttons exclusive among
  // siblings, so a choice here does not disturb the status or the pay cycle.
  for (int i = 0; i < 3; ++i) {
    eicOptions[i] = makeControl<QRadioButton>(eicFrame, QString::fromLatin1(eicNames[i]),
                                              QString::fromLatin1(eicCaptions[i]));
    eicLayout->addWidget(eicOptions[i]);
  }
  auto* cycleFrame =
      makeControl<QGroupBox>(federalPage, QStringLiteral("Frame11"), QStringLiteral("Pay Cycle"));
  // Must stay in the order of kPayCycles, since a button and its stored value are matched by index
  // alone. Index 2, Semi-Monthly, pairs with 24.
  const char* const cycleNames[] = {"Option27", "Option17", "Option18", "Option19",
                                    "Option20", "Option21", "Option22", "Option23"};
  const char* const cycleCaptions[] = {"Weekly",    "Bi-Weekly",   "Semi-Monthly", "Monthly",
                                       "Quarterly", "Semi-Annual", "Annual",       "Miscellaneous"};
  auto* cycleLayout = new QGridLayout(cycleFrame);
  for (int i = 0; i < 8; ++i) {
    payCycleOptions[i] = makeControl<QRadioButton>(cycleFrame, QString::fromLatin1(cycleNames[i]),
                                                   QString::fromLatin1(cycleCaptions[i]));
    // Fills four rows down, then starts the second column: index 3 lands in row 3, column 0, and
    // index 4 in row 0, column 1.
    cycleLayout->addWidget(payCycleOptions[i], i % 4, i / 4);
  }
  // The toggled handlers are already connected, so checking Single runs its handler at once and
  // clears w2Boxes[0].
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
  // Pointers to the member pointers let one loop create all three pickers and still store each in
  // its own member.
  ComboBox** pickerMembers[] = {&numberPicker, &firstLastPicker, &lastFirstPicker};
  for (int i = 0; i < 3; ++i) {
    auto* picker = makeControl<ComboBox>(federalPage, QString::fromLatin1(pickerNames[i]));
    picker->setSorted(true);
    *pickerMembers[i] = picker;
    auto* l = makeControl<QLabel>(federalPage, arrayName(QStringLiteral("Label5"), 12 + i),
                                  QString::fromLatin1(pickerCaptions[i]));
    pickers->addWidget(l, i + 1, 0);
    pickers->addWidget(picker, i + 1, 1);
    // The index tells pickerChosen which list was used: 0 for numbers, 1 for first name first, 2
    // for last name first.
    connect(picker, &ComboBox::Click, this, [this, i] { pickerChosen(i); });
  }
  grid->addLayout(pickers, 3, 1, 1, 2);
  grid->setColumnStretch(0, 1);

  connect(numberLookupBox, &TextBox::textChanged, this,
          [this](const QString& text) { numberLookupChanged(text); });
  connect(numberLookupBox, &TextBox::lostFocus, this, [this] {
    // A number that matches nobody is told once the user is done typing it.
    const auto id = EmployeeEntryRules::typedEmployeeNumber(numberLookupBox->text());
    // The record is looked up only when the text yields a number other than storedId_. With no
    // stored id the comparison uses 0, so a typed 0 gives no message.
    if (id && *id != storedId_.value_or(0) && !EmployeeRecord::load(payrollDb_, *id).has_value())
      qv::forms::msgBox(EmployeeEntryRules::noEmployeeMessage(*id));
  });
  connect(ssnBox, &TextBox::lostFocus, this, [this] { ssnLeft(); });
  connect(unemploymentCodeBox, &TextBox::lostFocus, this, [this] {
    // Cuts the code to its first 30 characters; with 34 typed, the last four are dropped. Shorter
    // texts are not rewritten.
    if (unemploymentCodeBox->text().size() > 30)
      unemploymentCodeBox->setText(unemploymentCodeBox->text().left(30));
  });
  // Formatting waits until the box is left, because rewriting a half-typed amount would interfere
  // with the typing.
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
    // Plain copies are needed because lambdas cannot capture structured bindings before C++20.
    TextBox* b = box;
    const int d = digits;
    // Runs on each text change, and its own setText raises that signal again. The comparison ends
    // the cycle: once splitting gives back the same text, nothing more is written.
    auto split = [b, d] {
      const QString split = qv::forms::SixDigitDateEntry::split(b->text(), d);
      if (split != b->text()) b->setText(split);
    };
    connect(b, &TextBox::textChanged, this, split);
    // The whole date is selected after splitting, so the next key typed replaces it. Selecting
    // first would be undone whenever split rewrites the text.
    connect(b, &TextBox::gotFocus, this, [b, split] {
      split();
      b->selectAll();
    });
    // A text that is no date is told once and the box takes back what it held.
    b->setDateRefusal(
        [d](const QString& text) {
          // A blank text is accepted because the date may be unknown. Trimming comes first because
          // isBlank recognises only an empty text or a single blank, so three blanks would
          // otherwise be refused.
          return isBlank(text.trimmed()) || qv::forms::SixDigitDateEntry::read(text, d);
        },
        QStringLiteral("You entered an invalid date"));
    connect(b, &TextBox::lostFocus, this, [b, d] {
      // Boxes holding only blanks are reduced to a truly empty text, giving an unknown date one
      // form.
      if (isBlank(b->text().trimmed())) {
        b->setText(QString());
        return;
      }
      // When shownText gives no result, the box keeps its text as it stands.
      if (const auto shown = qv::forms::SixDigitDateEntry::shownText(b->text(), d, kDateFormat))
        b->setText(*shown);
    });
  }
}

void Setups::buildStateLocalPage() {
  stateLocalPage = makeControl<QGroupBox>(this, QStringLiteral("Frame7"),
                                          QStringLiteral("State and Local Tax Setup"));
  auto* grid = new QGridLayout(stateLocalPage);
  headPage(stateLocalPage, grid, 1);
  // Creates a tax table box that starts with a single blank, the same text taxTableChosen puts
  // back.
  auto table = [&](const char* name) {
    auto* b = makeControl<ComboBox>(stateLocalPage, QString::fromLatin1(name));
    b->setText(kBlank);
    return b;
  };
  // Creates an amount box with its starting text. The texts passed below, "0" for allowances and
  // "0.00" for additional withholding, must match those taxTableChosen restores.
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
  // Each set takes two rows, the table above and its two amounts below. Starting at row 1, the
  // sets fill rows 1 to 6 and leave the counter at 7, the empty row that then takes the spare
  // height.
  for (const Set& s : sets) {
    grid->addWidget(label(stateLocalPage, s.caption), row, 0);
    grid->addWidget(s.table, row++, 1, 1, 3);
    grid->addWidget(label(stateLocalPage, s.allowCaption), row, 0);
    grid->addWidget(s.allow, row, 1);
    grid->addWidget(label(stateLocalPage, s.addCaption), row, 2);
    grid->addWidget(s.add, row++, 3);
    // The handler outlives both the loop and the local array, so it captures copies of the
    // pointers and not the reference to the set.
    ComboBox* t = s.table;
    TextBox* allow = s.allow;
    TextBox* add = s.add;
    connect(t, &ComboBox::Click, this, [this, t, allow, add] { taxTableChosen(t, allow, add); });
  }
  grid->setRowStretch(row, 1);
}

// ---- the federal options ------------------------------------------------------------------------

void Setups::selectStatus(int code) {
  // The code indexes the options directly and must be 0 to 6.
  QRadioButton* option = statusOptions[code];
  // Checking a button that is already checked raises no toggled signal, so the handler from
  // buildFederalPage would not run. The same rule is applied here by hand; a change to one must be
  // made in the other. Loading a Single employee while Single is already checked still clears
  // w2Boxes[0] this way.
  if (option->isChecked()) {
    if (code == 0) w2Boxes[0]->setChecked(true);
    if (code >= 1 && code <= 3) w2Boxes[0]->setChecked(false);
  } else {
    option->setChecked(true);
  }
}

// Takes 0 to 2, the index of the option, and is the counterpart of eic.
void Setups::selectEic(int code) { eicOptions[code]->setChecked(true); }

// Takes the stored value, not an index: 24 is found at index 2 and checks Semi-Monthly. A value
// that is not in kPayCycles leaves the present choice alone.
void Setups::selectPayCycle(int cycle) {
  for (int i = 0; i < 8; ++i)
    if (kPayCycles[i] == cycle) payCycleOptions[i]->setChecked(true);
}

// Returns the code of the checked option, and Single when none is checked, matching the page's
// default.
int Setups::fedStatus() const {
  for (int code = 0; code < 7; ++code)
    if (statusOptions[code]->isChecked()) return code;
  return 1;
}

// Falls back to 0, Not Claimed, which is also the option checked when the page is built.
int Setups::eic() const {
  for (int code = 0; code < 3; ++code)
    if (eicOptions[code]->isChecked()) return code;
  return 0;
}

// The reverse of selectPayCycle: the checked button's index picks the stored value, so Monthly at
// index 3 gives 12. With nothing checked the result is 52, the weekly default.
int Setups::payCycle() const {
  for (int i = 0; i < 8; ++i)
    if (payCycleOptions[i]->isChecked()) return kPayCycles[i];
  return 52;
}

// Runs when the SSN box loses focus. The test reads numberBoxes[0], not the numberBoxes[4] placed
// on the federal page.
void Setups::ssnLeft() {
  // While no employee number is shown there is nothing to tidy for.
  if (!numeric(numberBoxes[0]->text())) return;
  ssnBox->setText(EmployeeEntryRules::FormatEmployeeSSN(ssnBox->text()));
}

// ---- the tax tables -----------------------------------------------------------------------------

void Setups::taxTableChosen(ComboBox* table, TextBox* allowances, TextBox* additional) {
  // Only the row that clears the table is handled; any other choice keeps the amounts already
  // entered. The comparison is exact, including the leading blank in kBlankRow.
  if (table->Text() != kBlankRow) return;
  table->setText(kBlank);
  allowances->setText(QStringLiteral("0"));
  additional->setText(kZero2);
}

}  // namespace qv::payroll
