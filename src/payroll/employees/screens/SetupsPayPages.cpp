/*
 * Builds the wages page, the deductions page and the new-hire frame, and handles the choices made
 * on them. Each standing line is a row of boxes sharing one index from 0 to 9, and a choice in one
 * of its lists reaches its handler with that index. A payment type is worked out by SetupsRules
 * from the five base rates, a labor code brings its type of pay from a hidden parallel list, and a
 * blank row clears the line. tellRefusedFigures attaches the refusal rules to figure boxes of four
 * pages, so it has to run after those pages are built.
 */
#include "payroll/employees/screens/Setups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "payroll/employees/NewHireReport.h"
#include "payroll/employees/SetupsRules.h"
#include "payroll/employees/screens/SetupsShared.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using namespace setups;

// The grid holds the page head in row 0, the base rates in rows 1 and 2, the help in row 3 and the
// column heads in row 4. Wage line i stands in row 5 + i, so the ten lines fill rows 5 to 14.
void Setups::buildWagesPage() {
  wagesPage = makeControl<QGroupBox>(this, QStringLiteral("Frame14"),
                                     QStringLiteral("Time Sheet and Wage Setup"));
  auto* grid = new QGridLayout(wagesPage);
  headPage(wagesPage, grid, 2, 3);
  auto number = [&](QWidget* parent, const QString& name, const QString& text) {
    auto* b = makeControl<TextBox>(parent, name);
    b->setBlankWhenEmptied(false);
    b->setAlignment(Qt::AlignRight);
    b->setText(text);
    return b;
  };
  hourlyRateBox = number(wagesPage, QStringLiteral("Text32"), kZero2);
  overtime1Box = number(wagesPage, QStringLiteral("Text33"), kOvertime1);
  overtime2Box = number(wagesPage, QStringLiteral("Text34"), kOvertime2);
  salaryBox = number(wagesPage, QStringLiteral("Text35"), kZero2);
  perUnitBox = number(wagesPage, QStringLiteral("Text36"), kZero4);
  const std::pair<TextBox*, const char*> bases[] = {{hourlyRateBox, "Hourly Rate"},
                                                    {overtime1Box, "1 Ovtime Factor"},
                                                    {overtime2Box, "2 Ovtime Factor"},
                                                    {salaryBox, "Salary"},
                                                    {perUnitBox, "Rate Per Unit"}};
  // The position in bases is also the grid column, with the caption above its box.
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
    // Plain copies are captured because the array is gone by the time the box loses the focus. The
    // pattern may be kept as a pointer, since a string literal lives as long as the program.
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
  // A hidden companion to the labor code lists: its row k holds the type of pay for labor code row
  // k. Both must be filled in the same order and stay in it, or laborCodeChosen would show the
  // wrong type.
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
    // Display only: the text comes from the handlers of the line and not from typing.
    typeOfPayBoxes[i]->setEnabled(false);
    QWidget* row[] = {payTypeBoxes[i],   laborCodeBoxes[i], lineRateBoxes[i],
                      lineHoursBoxes[i], lineUnitsBoxes[i], typeOfPayBoxes[i]};
    for (int c = 0; c < 6; ++c) {
      // The widget carries its line number, the same i that places it in the grid.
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
    // The line number is captured by value, so each box keeps its own while one handler serves the
    // ten lines.
    connect(payTypeBoxes[i], &ComboBox::Click, this, [this, i] { payTypeChosen(i); });
    connect(laborCodeBoxes[i], &ComboBox::Click, this, [this, i] { laborCodeChosen(i); });
  }
  // Row 15, below the last wage line, takes the spare height and keeps the lines together at the
  // top.
  grid->setRowStretch(5 + Lines, 1);
}

// Laid out like the wages page, but with the heads in row 1 directly under the page head.
// Deduction line i stands in row 2 + i, so the lines fill rows 2 to 11 and row 12 takes the spare
// height.
void Setups::buildDeductionsPage() {
  deductionsPage = makeControl<QGroupBox>(this, QStringLiteral("Frame10"),
                                          QStringLiteral("Deductions from Pay"));
  auto* grid = new QGridLayout(deductionsPage);
  headPage(deductionsPage, grid, 3);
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

// The Michigan and Ohio options act as print commands: choosing one prints its form at once, and
// printNewHire then clears it. The frame starts hidden.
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
  // The element type is spelled out because the list mixes pointers to different widget classes,
  // from which no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{newHireHeading, federalW4Option, i9Option,
                                                    michiganOption, ohioOption, newHireDoneButton})
    layout->addWidget(w);
  layout->addStretch(1);
  newHireFrame->hide();
  // toggled also fires when the option goes off, as it does when printNewHire clears it, so only
  // switching on prints.
  connect(michiganOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) printNewHire(michiganOption, "NewHireMiW4.rpt");
  });
  connect(ohioOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on) printNewHire(ohioOption, "NewHireOhio7048.rpt");
  });
  connect(newHireDoneButton, &QPushButton::clicked, this, [this] { nNHDone_Click(); });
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
  // Rate and units are not touched in this step; if they are to change, the result has brought
  // them above.
  if (change.blanked) {
    payTypeBoxes[line]->setText(kBlank);
    laborCodeBoxes[line]->setText(kBlank);
    lineHoursBoxes[line]->setText(kZero2);
    typeOfPayBoxes[line]->setText(kBlank);
  }
}

// With no row chosen nothing happens. The blank row clears the whole line, payment type and
// figures included. For another row the index is what counts: choosing row 2 shows row 2 of
// typeOfPayList.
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

// Choosing the blank row empties the deduction line and sets its three figures back to zero.
// Another choice leaves the figures as they are.
void Setups::deductionChosen(int line) {
  if (deductionBoxes[line]->Text() != kBlankRow) return;
  deductionBoxes[line]->setText(kBlank);
  for (TextBox* b :
       {deductionUnitsBoxes[line], deductionWeightBoxes[line], deductionAmountBoxes[line]})
    b->setText(kZero2);
}

// ---- the new-hire reports -----------------------------------------------------------------------

void Setups::nNHDone_Click() {
  newHireFrame->hide();
  reportsButton->show();
  pageSwitch(page_);
}

// Prints one new-hire form from its template. reportControl_ is dereferenced without a check, so
// it must have been created before an option can be chosen. A ReportError is shown to the user and
// goes no further, so the option is cleared after a failure as well as after a success.
void Setups::printNewHire(QRadioButton* option, const char* templateName) {
  qv::forms::repaintNow(this);
  try {
    NewHireReport::print(*reportControl_, payrollDb_, templateName);
  } catch (const qv::report::ReportError& e) {
    qv::forms::msgBox(QString::fromStdString(e.description()), qv::forms::Buttons::Ok,
                      qv::forms::Icon::Critical);
  }
  // Cleared again, so the same form can be chosen at once a second time.
  qv::forms::clearOption(option);
}

// The boxes come from the federal, state and local, wages and deductions pages, and their pointers
// are set while those pages are built. Calling this earlier would use pointers that have no value
// yet.
void Setups::tellRefusedFigures() {
  // The boxes and names Update reads them by: rates, factors and allowances to four places,
  // the additional withholdings to the cent.
  const std::pair<TextBox*, const char*> rates[] = {{fedAllowancesBox, "Under 17 W/H Allowances"},
                                                    {hourlyRateBox, "Hourly Rate"},
                                                    {overtime1Box, "1 Ovtime Factor"},
                                                    {overtime2Box, "2 Ovtime Factor"},
                                                    {salaryBox, "Salary"},
                                                    {perUnitBox, "Rate Per Unit"},
                                                    {stateAllowancesBox, "State Allowances"},
                                                    {local1AllowancesBox, "Local Allowances"},
                                                    {local2AllowancesBox, "Local Allowances"}};
  for (const auto& [box, name] : rates) {
    box->setRefusal(qv::forms::TextBox::Kind::Amount,
                    qv::shell::RateBoxRule(QString::fromLatin1(name)));
  }
  const std::pair<TextBox*, const char*> amounts[] = {
      {fedAdjustmentBox, "Adjust +/- Per Check In $ Fed"},
      {stateAdditionalBox, "Additional State Withholding"},
      {local1AdditionalBox, "Additional Local Withholding"},
      {local2AdditionalBox, "Additional Local Withholding"}};
  for (const auto& [box, name] : amounts) {
    box->setRefusal(qv::forms::TextBox::Kind::Amount,
                    qv::shell::AmountBoxRule(QString::fromLatin1(name)));
  }
  // The wage and deduction lines, each named by its line as Update names it.
  for (int i = 0; i < Lines; ++i) {
    const QString line = QStringLiteral(" (line %1)").arg(i + 1);
    const auto amount = qv::forms::TextBox::Kind::Amount;
    // The rate stands apart from the five boxes below because it follows the four-place rule,
    // while they follow the rule for amounts to the cent.
    lineRateBoxes[i]->setRefusal(amount, qv::shell::RateBoxRule(QStringLiteral("Rate") + line));
    // std::pair deduces a plain const char* from each literal whatever its length, so the five
    // pairs have one type, which a braced list in a range-for needs.
    for (const auto& [box, name] :
         {std::pair{lineHoursBoxes[i], "Hours"}, std::pair{lineUnitsBoxes[i], "Units"},
          std::pair{deductionUnitsBoxes[i], "Deduction Units"},
          std::pair{deductionWeightBoxes[i], "Deduction Weight"},
          std::pair{deductionAmountBoxes[i], "Deduction Amount"}})
      box->setRefusal(amount, qv::shell::AmountBoxRule(QString::fromLatin1(name) + line));
  }
}

}  // namespace qv::payroll
