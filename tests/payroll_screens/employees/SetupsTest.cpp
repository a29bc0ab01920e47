// The employee setup screen as a user meets it: its pages, key rings, lists and boxes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/Figures.h"
#include "payroll/employees/EmployeeRecord.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"
#include "support/qt/TabReach.h"
#include "support/qt/ToldOnce.h"
#include "support/qt/Wait.h"

namespace {

using namespace qv::test::figures;

using qv::forms::ComboBox;
using qv::forms::Screens;
using qv::forms::TextBox;
using qv::payroll::QvPayrollMenu;
using qv::payroll::Setups;
using qv::test::processDeletes;
using Page = Setups::Page;
using qv::payroll::EmployeeRecord;

// Opens the setup screen from the payroll menu over the shipped sample payroll and looks mostly at
// the screen itself: what a box shows, where the focus goes and what is told. Tests that need a
// stored employee write one with store() and call reload(), because the pickers are filled only
// when the screen loads.
class SetupsTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    openSetupMenu(SamplePayroll::Shipped);
    screen = pressPayrollMenu<Setups>("Command3");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shownActive(screen));
  }
  // Finds a control by its object name and class together, so a name that belongs to another class
  // counts as missing. The failure is reported, but null is still returned, so a test that goes on
  // to use it stops there.
  template <class W = QWidget>
  W* control(const char* name) {
    auto* w = screen->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Stays in the box after typing and does not select by itself, so a test can look at the text
  // before the box is left and move the focus on its own.
  void type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  void choose(ComboBox* box, const QString& item) {
    // Sets the row without touching the focus, so that it also works for a box on a page that is
    // not shown, as the labor code test does.
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) {
        box->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  // Sends one key to a box and gives back whoever has the focus afterwards. The page must be shown
  // first, since a hidden box cannot take the focus.
  QWidget* afterKey(QWidget* from, Qt::Key key) {
    from->setFocus();
    QTest::keyClick(from, key);
    return QApplication::focusWidget();
  }
  QString payrollDb() const {
    return QString::fromStdString(file("Sample Farm/CompanyPayroll.MDB"));
  }
  // A stored employee as the screen's own save writes one.
  EmployeeRecord maria() const {
    EmployeeRecord r;
    // Number 7 leaves 5 and 6 free after the shipped employees 1 to 4; the test of a typed number
    // needs such a gap.
    r.id = 7;
    r.first = "MARIA";
    r.middle = "L";
    r.last = "GARCIA";
    // Builds the full names from the three parts, so it comes after they are set.
    r.composeNames();
    r.address1 = "1200 ORCHARD LN";
    r.address2 = "MASON, MI  48854-1234";
    r.ssn = "123-45-6789";
    r.phone = "5175550100";
    r.umpCode = "U-1";
    r.deliveryAddress = "1200 ORCHARD LN";
    r.city = "MASON";
    r.state = "MI";
    r.zip = "48854";
    r.zipExtension = "1234";
    // Status 0 is paired with a Statutory flag left off. Choosing that status by hand ticks
    // Statutory, so this record can tell a load that keeps the stored flag from one that
    // recomputes it.
    r.fedStatus = 0;  // exempt, yet not statutory
    r.fedAllow = 2_r;
    r.fedAdd = 5_m;
    r.eic = 1;
    r.payCycle = 26;
    r.hourlyRate = 14_r;
    r.ot1 = 1.5_r;
    r.ot2 = 2_r;
    r.stateTaxTable = "Michigan";
    r.stateAllow = 2_r;
    r.stateAdd = 1.5_m;
    r.pensionPlan = true;
    r.dob = qv::basic::Date{1925, 3, 4};
    r.doh = qv::basic::Date{2024, 1, 15};
    // The lines carry the rates the screen would work out: 14 for the hour, and 14 times the
    // factor 1.5, which is 21, for the overtime.
    r.wageLines = {{0, "Hourly", "Milking", 14_r, 40_m, 0_m, "Regular Labor Code"},
                   {1, "Overtime 1", "Overtime", 21_r, 5_m, 0_m, "Regular Labor Code"}};
    r.deductions = {{3, "Health Insurance", 0_m, 0_m, 25_m}};
    return r;
  }
  void store(const EmployeeRecord& r) { ASSERT_TRUE(EmployeeRecord::save(payrollDb(), r).saved); }
  void reload() {
    // The pickers are filled when the screen loads.
    screen->exitButton->click();
    // From here until it is set again below, `screen` points to a deleted object. The wait for an
    // active window at the end is needed because focus changes are not delivered reliably to an
    // inactive one.
    processDeletes();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command3"))->click();
    processDeletes();
    screen = Screens::find<Setups>();
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen, qv::test::kWaitLimitMs));
  }
  Setups* screen = nullptr;
};

TEST_F(SetupsTest, OpensFromThePayrollMenuOnPageTwo) {
  EXPECT_EQ(screen->windowTitle(), QStringLiteral("Employee Setup for Sample Farm"));
  EXPECT_EQ(screen->page(), Page::Federal);
  EXPECT_TRUE(control("Text1")->isVisible());
  EXPECT_TRUE(control("Combo1")->isVisible());
  EXPECT_FALSE(control("Frame3")->isVisible());
  EXPECT_FALSE(control("Frame8")->isVisible());
  // The new-hire reports are for a chosen employee, and none is chosen yet.
  EXPECT_FALSE(control("cReports")->isEnabled());
  EXPECT_FALSE(control("Option13")->isEnabled());
  // Page 2 is shown at the start although none of the five page choices is checked.
  for (const char* name : {"Option9", "Option6", "Option8", "Option24", "Option7"})
    EXPECT_FALSE(control<QRadioButton>(name)->isChecked()) << name;
}

TEST_F(SetupsTest, EachPageOptionShowsItsPageAndOnlyPageFourMovesTheFocus) {
  struct Case {
    const char* option;
    const char* shown;
  };
  // Page 2 comes last because the screen opens on it: after the other four, its click has a page
  // to change back from.
  const Case cases[] = {{"Option9", "Frame3"},
                        {"Option8", "Frame7"},
                        {"Option24", "Frame14"},
                        {"Option7", "Frame10"},
                        {"Option6", "Frame6"}};
  for (const Case& c : cases) {
    // Gives each case the same start, a box of page 2, so that the focus found on the hourly rate
    // has been put there by the click.
    screen->ssnBox->setFocus();
    control<QRadioButton>(c.option)->click();
    for (const char* frame : {"Frame3", "Frame6", "Frame7", "Frame14", "Frame10"})
      EXPECT_EQ(control(frame)->isVisible(), std::string(frame) == c.shown)
          << c.option << " " << frame;
    // The lookup box and the three pickers, with their neighbors, belong to page 2 and must vanish
    // with it.
    const bool two = std::string(c.option) == "Option6";
    for (const char* name : {"Text1", "Text2", "Text3", "Combo1", "Combo2", "Combo3"})
      EXPECT_EQ(control(name)->isVisible(), two) << c.option << " " << name;
    if (std::string(c.option) == "Option24") {
      EXPECT_EQ(QApplication::focusWidget(), screen->hourlyRateBox);
    }
  }
}

TEST_F(SetupsTest, FilingStatusSetsOrKeepsStatutory) {
  QCheckBox* statutory = control<QCheckBox>("CheckW2Option(0)");
  // Option3 ticks Statutory and the next three statuses leave it ticked. Options 2, 5 and 1 clear
  // it, and Option3 is clicked again before each of the last two so that there is a tick to clear.
  const std::pair<const char*, bool> steps[] = {
      {"Option3", true},  {"Option16", true}, {"Option28", true},
      {"Option29", true}, {"Option2", false}, {"Option3", true},
      {"Option5", false}, {"Option3", true},  {"Option1", false}};
  for (const auto& [option, ticked] : steps) {
    control<QRadioButton>(option)->click();
    EXPECT_EQ(statutory->isChecked(), ticked) << option;
  }
}

TEST_F(SetupsTest, PageKeyRingsClose) {
  screen->selectPage(Page::Wages);
  // Down from the last box of the tenth line goes round to the first box of the page, and Up from
  // there goes back, so the keys do not run off the page at either end.
  EXPECT_EQ(afterKey(screen->lineUnitsBoxes[9], Qt::Key_Down), screen->hourlyRateBox);
  EXPECT_EQ(afterKey(screen->hourlyRateBox, Qt::Key_Up), screen->lineUnitsBoxes[9]);
  EXPECT_EQ(afterKey(screen->perUnitBox, Qt::Key_Return), screen->payTypeBoxes[0]);
  EXPECT_EQ(afterKey(screen->payTypeBoxes[0], Qt::Key_Up), screen->perUnitBox);
  // In these lists Down leads on to the next box instead of moving to the next item; otherwise
  // passing through a line would change its pay type.
  EXPECT_EQ(afterKey(screen->payTypeBoxes[3], Qt::Key_Down), screen->laborCodeBoxes[3]);
  EXPECT_EQ(afterKey(screen->laborCodeBoxes[3], Qt::Key_Down), screen->lineRateBoxes[3]);
  EXPECT_EQ(afterKey(screen->lineUnitsBoxes[3], Qt::Key_Down), screen->payTypeBoxes[4]);
  screen->selectPage(Page::Deductions);
  EXPECT_EQ(afterKey(screen->deductionAmountBoxes[9], Qt::Key_Down), screen->deductionBoxes[0]);
  EXPECT_EQ(afterKey(screen->deductionBoxes[0], Qt::Key_Up), screen->deductionAmountBoxes[9]);
  screen->selectPage(Page::StateLocal);
  EXPECT_EQ(afterKey(screen->local2AdditionalBox, Qt::Key_Down), screen->stateTableBox);
  EXPECT_EQ(afterKey(screen->stateTableBox, Qt::Key_Up), screen->local2AdditionalBox);
  // Given a value first, so that the check after Return shows the key moves on without altering
  // the box.
  screen->stateAllowancesBox->setText(QStringLiteral("2"));
  EXPECT_EQ(afterKey(screen->stateAllowancesBox, Qt::Key_Return), screen->stateAdditionalBox);
  EXPECT_EQ(screen->stateAllowancesBox->text(), QStringLiteral("2"));
  screen->selectPage(Page::Federal);
  EXPECT_EQ(afterKey(screen->fedAdjustmentBox, Qt::Key_Return), screen->ssnBox);
  EXPECT_EQ(afterKey(screen->ssnBox, Qt::Key_Up), screen->fedAdjustmentBox);
  EXPECT_EQ(afterKey(screen->fedAllowancesBox, Qt::Key_Down), screen->fedAdjustmentBox);
  EXPECT_EQ(afterKey(screen->fedAdjustmentBox, Qt::Key_Up), screen->fedAllowancesBox);
}

TEST_F(SetupsTest, TheW2PageIsOneCircleForUsAndForeignAddresses) {
  screen->selectPage(Page::NameAddress);
  // Row 0 of the country list is the US. The last box of the ring is then the ZIP extension.
  screen->countryBox->setListIndex(0);
  EXPECT_EQ(afterKey(screen->firstNameBox, Qt::Key_Up), screen->zipExtensionBox);
  EXPECT_EQ(afterKey(screen->zipExtensionBox, Qt::Key_Down), screen->firstNameBox);
  EXPECT_EQ(afterKey(screen->firstNameBox, Qt::Key_Return), screen->middleNameBox);
  EXPECT_EQ(afterKey(screen->deliveryBox, Qt::Key_Down), screen->cityBox);
  // A foreign country switches the US boxes off, and the ring has to close over the foreign postal
  // code instead; ending at a disabled box would leave the focus stuck.
  choose(screen->countryBox, QStringLiteral("CA - CANADA"));
  EXPECT_FALSE(screen->zipBox->isEnabled());
  EXPECT_TRUE(screen->foreignStateBox->isEnabled());
  EXPECT_EQ(afterKey(screen->firstNameBox, Qt::Key_Up), screen->foreignPostalBox);
  EXPECT_EQ(afterKey(screen->foreignPostalBox, Qt::Key_Return), screen->firstNameBox);
}

TEST_F(SetupsTest, TypedNamesAreCapitalsAndComposeThePageTwoName) {
  screen->selectPage(Page::NameAddress);
  type(screen->firstNameBox, QStringLiteral("john"));
  type(screen->middleNameBox, QStringLiteral("q"));
  type(screen->lastNameBox, QStringLiteral("smith"));
  EXPECT_EQ(screen->lastNameBox->text(), QStringLiteral("SMITH"));
  // The name on page 2 follows each change on page 1 without an Update. Index 2 is the copy on
  // another page, which has to agree.
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("JOHN Q SMITH"));
  EXPECT_EQ(screen->nameBoxes[2]->text(), QStringLiteral("JOHN Q SMITH"));
  screen->middleNameBox->setFocus();
  screen->middleNameBox->selectAll();
  // Emptying the box puts a blank in at once, and that blank counts as no middle name: JOHN SMITH
  // has one space between the words and not three.
  QTest::keyClick(screen->middleNameBox, Qt::Key_Delete);
  EXPECT_EQ(screen->middleNameBox->text(), QStringLiteral(" "));
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("JOHN SMITH"));
  // Pasted text is not converted.
  screen->lastNameBox->setText(QStringLiteral("smith"));
  EXPECT_EQ(screen->lastNameBox->text(), QStringLiteral("smith"));
}

TEST_F(SetupsTest, AddressBoxesBuildTheMailingLines) {
  screen->selectPage(Page::NameAddress);
  screen->countryBox->setListIndex(0);
  screen->locationBox->setText(QStringLiteral(" "));
  screen->deliveryBox->setText(QStringLiteral("4120 county road 12"));
  screen->cityBox->setText(QStringLiteral("mason"));
  screen->stateBox->setText(QStringLiteral("mi"));
  screen->zipBox->setText(QStringLiteral("48854"));
  screen->zipExtensionBox->setText(QString());
  // The state box was filled by code, which does not enable it, and a disabled box could take no
  // focus and so could not be left.
  screen->stateBox->setEnabled(true);
  screen->stateBox->setFocus();
  screen->zipBox->setFocus();  // leaving the state box checks it
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("MI - MICHIGAN"));
  // The lines are built as boxes are left, so the focus walks through delivery, city, ZIP and
  // extension after all the texts are in.
  screen->deliveryBox->setFocus();
  screen->cityBox->setFocus();  // leaving the delivery box
  screen->zipBox->setFocus();   // leaving the city box
  screen->zipExtensionBox->setFocus();
  screen->firstNameBox->setFocus();  // leaving the extension
  // The blank location takes no line of its own: the delivery address comes first, the city line
  // second, and the two lines that remain hold a blank. The small letters of the boxes come out as
  // capitals.
  EXPECT_EQ(screen->mailingLineBoxes[0]->text(), QStringLiteral("4120 COUNTY ROAD 12"));
  EXPECT_EQ(screen->mailingLineBoxes[1]->text(), QStringLiteral("MASON, MI  48854"));
  EXPECT_EQ(screen->mailingLineBoxes[2]->text(), QStringLiteral(" "));
  EXPECT_EQ(screen->mailingLineBoxes[3]->text(), QStringLiteral(" "));
}

// A box that looks empty holds a blank; typed into, the blank gives way to what is typed, and
// a box takes no more than it stores: 48854 typed after the blank is the ZIP code 48854.
TEST_F(SetupsTest, ABoxsBlankGivesWayToWhatIsTyped) {
  screen->selectPage(Page::NameAddress);
  screen->countryBox->setListIndex(0);
  screen->cityBox->setText(QStringLiteral("MASON"));
  screen->stateBox->setText(QStringLiteral("mi"));
  screen->stateBox->setEnabled(true);
  screen->stateBox->setFocus();
  ASSERT_EQ(screen->zipBox->text(), QStringLiteral(" "));
  screen->zipBox->setFocus();
  // Puts the cursor behind the blank, the hard case. If the blank counted as a character, the box
  // of five would take " 4885" and lose the last digit.
  screen->zipBox->end(false);
  QTest::keyClicks(screen->zipBox, QStringLiteral("48854"));
  screen->zipExtensionBox->setFocus();
  EXPECT_EQ(screen->zipBox->text(), QStringLiteral("48854"));
  // Neither location nor delivery address is given, so the city line is the first mailing line.
  EXPECT_EQ(screen->mailingLineBoxes[0]->text(), QStringLiteral("MASON, MI  48854"));
  // Left empty, the box holds its blank again; more than it stores cannot be typed.
  screen->zipExtensionBox->setFocus();
  screen->firstNameBox->setFocus();
  EXPECT_EQ(screen->zipExtensionBox->text(), QStringLiteral(" "));
  screen->zipBox->setFocus();
  screen->zipBox->selectAll();
  // The box holds five characters and the sixth key is dropped; in the same way the city stops at
  // 22 of the 30 letters typed below.
  QTest::keyClicks(screen->zipBox, QStringLiteral("488541"));
  EXPECT_EQ(screen->zipBox->text(), QStringLiteral("48854"));
  screen->cityBox->setFocus();
  screen->cityBox->selectAll();
  QTest::keyClicks(screen->cityBox, QString(30, u'X'));
  EXPECT_EQ(screen->cityBox->text(), QString(22, u'X'));
}

TEST_F(SetupsTest, AZipCodeThatIsNoNumberIsRefusedWithTheFocusBack) {
  screen->selectPage(Page::NameAddress);
  screen->countryBox->setListIndex(0);
  // The letter is put in by code and the box entered afterwards, so that leaving it is the first
  // time the screen checks the text.
  screen->zipBox->setText(QStringLiteral("4885A"));
  screen->zipBox->setFocus();
  screen->zipExtensionBox->setFocus();
  EXPECT_EQ(messages().last(), QStringLiteral("US Zip Codes and Extensions must be numerical"));
  // The refusal gives the focus back after the move to the next box has finished, so the test
  // waits for it instead of reading it at once.
  qv::test::waitFor([&] { return QApplication::focusWidget() == screen->zipBox; });
  EXPECT_EQ(QApplication::focusWidget(), screen->zipBox);
  // The refused text comes back selected, so that new typing replaces it.
  EXPECT_EQ(screen->zipBox->selectedText(), QStringLiteral("4885A"));
}

TEST_F(SetupsTest, AStateNotKnownIsRefusedAndAKnownOneShownInCapitals) {
  screen->selectPage(Page::NameAddress);
  screen->countryBox->setListIndex(0);
  screen->stateBox->setEnabled(true);
  screen->stateBox->setFocus();
  screen->stateBox->setText(QStringLiteral("qq"));
  screen->cityBox->setFocus();
  EXPECT_EQ(messages().last(), QStringLiteral("This is not a valid state abreviation.  Try Again"));
  // The refused text stays as typed for the user to mend; nothing is put in its place.
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("qq"));
  screen->stateBox->setFocus();
  screen->stateBox->setText(QStringLiteral("t"));
  screen->cityBox->setFocus();
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("t"));  // "t " is no state either
  screen->stateBox->setFocus();
  // A known abbreviation is exchanged for its list entry on leaving, in either case of letters: tx
  // gives TX - TEXAS.
  screen->stateBox->setText(QStringLiteral("tx"));
  screen->cityBox->setFocus();
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("TX - TEXAS"));
}

TEST_F(SetupsTest, AForeignCountryBlanksTheUsBoxes) {
  screen->selectPage(Page::NameAddress);
  screen->zipBox->setText(QStringLiteral("48854"));
  screen->countryBox->setFocus();
  // As with the states, the two-letter code is enough and is completed from the list when the box
  // is left.
  screen->countryBox->setText(QStringLiteral("ca"));
  screen->cityBox->setFocus();
  EXPECT_EQ(screen->countryBox->Text(), QStringLiteral("CA - CANADA"));
  EXPECT_EQ(screen->zipBox->text(), QStringLiteral(" "));
  // The emptied state box holds two blanks, as wide as a state code, where the text boxes hold
  // one.
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("  "));
  EXPECT_FALSE(screen->stateBox->isEnabled());
  EXPECT_FALSE(screen->zipBox->isEnabled());
  EXPECT_TRUE(screen->foreignStateBox->isEnabled());
  // The country's name goes into the second mailing line, without its code, though no street or
  // city is given.
  EXPECT_EQ(screen->mailingLineBoxes[1]->text(), QStringLiteral("CANADA"));
  // An empty country is the US.
  screen->countryBox->setFocus();
  screen->countryBox->setText(QString());
  screen->cityBox->setFocus();
  EXPECT_EQ(screen->countryBox->ListIndex(), 0);
  EXPECT_TRUE(screen->stateBox->isEnabled());
  // Going back to the US switches the foreign boxes off and blanks them, so one address does not
  // carry parts of both kinds.
  EXPECT_FALSE(screen->foreignStateBox->isEnabled());
  EXPECT_EQ(screen->foreignStateBox->text(), QStringLiteral(" "));
}

TEST_F(SetupsTest, PayTypesFillTheLineFromTheBaseRates) {
  screen->selectPage(Page::Wages);
  // These five boxes feed the rates of the lines below; they are set by code before any pay type
  // is chosen, because a line is filled at the moment of the choice.
  screen->hourlyRateBox->setText(QStringLiteral("7.50"));
  screen->overtime1Box->setText(QStringLiteral("1.5"));
  screen->overtime2Box->setText(QStringLiteral("2.0"));
  screen->salaryBox->setText(QStringLiteral("500"));
  screen->perUnitBox->setText(QStringLiteral("1.25"));
  struct Case {
    const char* type;
    const char* rate;
    const char* units;
  };
  // Overtime is the hourly rate times its factor: 7.50 x 1.5 = 11.25 and 7.50 x 2.0 = 15.00, shown
  // with four decimals. The types not counted by the hour or the unit start with 1 unit; bonus and
  // payment in kind have no base box and start at a rate of 0.
  const Case cases[] = {{"Hourly", "7.5000", "0.00"},         {"Overtime 1", "11.2500", "0.00"},
                        {"Overtime 2", "15.0000", "0.00"},    {"Per Unit", "1.2500", "0.00"},
                        {"Salary", "500.0000", "1.00"},       {"Bonus", "0.0000", "1.00"},
                        {"Payment In Kind", "0.0000", "1.00"}};
  for (int i = 0; i < 7; ++i) {
    // Given before the choice, to show that choosing a type sets rate and units but leaves the
    // hours alone.
    screen->lineHoursBoxes[i]->setText(QStringLiteral("40.00"));
    choose(screen->payTypeBoxes[i], QString::fromLatin1(cases[i].type));
    EXPECT_EQ(screen->lineRateBoxes[i]->text(), QString::fromLatin1(cases[i].rate))
        << cases[i].type;
    EXPECT_EQ(screen->lineUnitsBoxes[i]->text(), QString::fromLatin1(cases[i].units))
        << cases[i].type;
    EXPECT_EQ(screen->lineHoursBoxes[i]->text(), QStringLiteral("40.00")) << cases[i].type;
  }
  // An hourly rate that is no number gives overtime rates of 0 and is copied as it is.
  screen->hourlyRateBox->setText(QString());
  choose(screen->payTypeBoxes[7], QStringLiteral("Overtime 1"));
  EXPECT_EQ(screen->lineRateBoxes[7]->text(), QStringLiteral("0.0000"));
  choose(screen->payTypeBoxes[7], QStringLiteral("Hourly"));
  EXPECT_EQ(screen->lineRateBoxes[7]->text(), QString());
  // The blank row is listed as " Blank" but leaves only " " in the box, and unlike the other types
  // it sets the hours back too.
  choose(screen->payTypeBoxes[0], QStringLiteral(" Blank"));
  EXPECT_EQ(screen->payTypeBoxes[0]->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->lineRateBoxes[0]->text(), QStringLiteral("0.0000"));
  EXPECT_EQ(screen->lineHoursBoxes[0]->text(), QStringLiteral("0.00"));
  // The seven types of the table above and the blank row.
  EXPECT_EQ(screen->payTypeBoxes[0]->ListCount(), 8);
  // An overtime rate no rate holds is told, naming the line's rate, and the rate stays.
  screen->hourlyRateBox->setText(QStringLiteral("99999999999.9999"));
  // A rate other than the 0.0000 left by the blank row, so that keeping it can be told from
  // resetting it.
  screen->lineRateBoxes[0]->setText(QStringLiteral("11.2500"));
  prompter_.clear();
  choose(screen->payTypeBoxes[0], QStringLiteral("Overtime 1"));
  EXPECT_EQ(prompter_.texts(),
            QStringList{QStringLiteral("Rate (line 1): ") + qv::shell::TooLargeAmountMessage()});
  EXPECT_EQ(screen->lineRateBoxes[0]->text(), QStringLiteral("11.2500"));
}

TEST_F(SetupsTest, ALaborCodeShowsItsTypeOfPayAndBlankEmptiesTheLine) {
  choose(screen->payTypeBoxes[2], QStringLiteral("Hourly"));
  // The type of pay is looked up from the labor code and is not chosen by the user.
  choose(screen->laborCodeBoxes[2], QStringLiteral("Milking"));
  EXPECT_EQ(screen->typeOfPayBoxes[2]->text(), QStringLiteral("Regular Labor Code"));
  screen->lineHoursBoxes[2]->setText(QStringLiteral("12.00"));
  // A blank labor code clears the whole line, the pay type included, so no rate or hours stay
  // behind without a code.
  choose(screen->laborCodeBoxes[2], QStringLiteral(" Blank"));
  EXPECT_EQ(screen->payTypeBoxes[2]->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->laborCodeBoxes[2]->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->lineRateBoxes[2]->text(), QStringLiteral("0.0000"));
  EXPECT_EQ(screen->lineHoursBoxes[2]->text(), QStringLiteral("0.00"));
  EXPECT_EQ(screen->typeOfPayBoxes[2]->text(), QString());
  choose(screen->deductionBoxes[1], QStringLiteral("Health Insurance"));
  screen->deductionAmountBoxes[1]->setText(QStringLiteral("25"));
  // The deductions follow the same rule: the blank row takes the amount away with the name.
  choose(screen->deductionBoxes[1], QStringLiteral(" Blank"));
  EXPECT_EQ(screen->deductionBoxes[1]->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->deductionAmountBoxes[1]->text(), QStringLiteral("0.00"));
}

TEST_F(SetupsTest, NumberBoxesTakeTheirPatternsWhenLeft) {
  struct Case {
    Page page;
    TextBox* box;
    const char* typed;
    const char* shown;
  };
  // The number of decimals belongs to the box: one for the overtime factors, two for money, four
  // for a line's rate, and none added to allowances or to a deduction's amount. Text that is no
  // number is left as it is here because it was set by code; typed, it is refused, as the next
  // test shows.
  const Case cases[] = {{Page::Wages, screen->overtime2Box, "1.5", "1.5"},
                        {Page::Wages, screen->overtime2Box, "2", "2.0"},
                        {Page::Wages, screen->hourlyRateBox, "7.5", "7.50"},
                        {Page::Wages, screen->hourlyRateBox, "7.129", "7.13"},
                        {Page::Wages, screen->lineRateBoxes[3], "1.25", "1.2500"},
                        {Page::Wages, screen->hourlyRateBox, "abc", "abc"},
                        {Page::Wages, screen->salaryBox, "", ""},
                        {Page::Wages, screen->salaryBox, "1,500", "1500.00"},
                        {Page::Wages, screen->hourlyRateBox, "$7.5", "7.50"},
                        {Page::Federal, screen->fedAdjustmentBox, "-5", "-5.00"},
                        {Page::StateLocal, screen->stateAllowancesBox, "2.5", "2.5"},
                        {Page::Deductions, screen->deductionAmountBoxes[0], "3", "3"}};
  for (const Case& c : cases) {
    // The box must be on the page in view, or it could not take the focus and would have nothing
    // to lose.
    screen->selectPage(c.page);
    c.box->setFocus();
    c.box->setText(QString::fromLatin1(c.typed));
    screen->pageOptions[0]->setFocus();  // leaves the box
    EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

// Every figure box of the pages, left with what its rule refuses, tells it once, naming the
// box, and takes back what it held: passing the boxes again and again says nothing more, and
// the next box's refusal comes alone ("1,5" then "1e3" in the two overtime factors).
TEST_F(SetupsTest, ARefusedFigureIsToldOnceAndTheBoxTakesBackWhatItHeld) {
  struct Case {
    Page page;
    TextBox* box;
    const char* typed;
    const char* told;
  };
  // Each message begins with the caption of its box, so a user who has moved on can tell which one
  // was meant. The texts cover a comma out of place, an exponent, letters before and after digits,
  // NaN and a second decimal point.
  const Case cases[] = {
      {Page::Wages, screen->overtime1Box, "1,5", "1 Ovtime Factor: \"1,5\" is not an amount."},
      {Page::Wages, screen->overtime2Box, "1e3", "2 Ovtime Factor: \"1e3\" is not an amount."},
      {Page::Wages, screen->hourlyRateBox, "x8", "Hourly Rate: \"x8\" is not an amount."},
      {Page::Wages, screen->salaryBox, "12abc", "Salary: \"12abc\" is not an amount."},
      {Page::Wages, screen->perUnitBox, "NaN", "Rate Per Unit: \"NaN\" is not an amount."},
      {Page::Federal, screen->fedAllowancesBox, "1,5",
       "Under 17 W/H Allowances: \"1,5\" is not an amount."},
      {Page::Federal, screen->fedAdjustmentBox, "5x",
       "Adjust +/- Per Check In $ Fed: \"5x\" is not an amount."},
      {Page::StateLocal, screen->stateAllowancesBox, "1e3",
       "State Allowances: \"1e3\" is not an amount."},
      {Page::StateLocal, screen->stateAdditionalBox, "1,5",
       "Additional State Withholding: \"1,5\" is not an amount."},
      {Page::StateLocal, screen->local1AllowancesBox, "x",
       "Local Allowances: \"x\" is not an amount."},
      {Page::StateLocal, screen->local2AdditionalBox, "1.2.3",
       "Additional Local Withholding: \"1.2.3\" is not an amount."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    screen->selectPage(c.page);
    c.box->setFocus();
    // Read before the typing, because this is the value that the refusal must bring back.
    const QString held = c.box->text();
    const qsizetype before = messages().size();
    // The focus passes the box and the page's other boxes again, by keys and by code.
    qv::test::typeAndPassTheFocus(c.box, QString::fromLatin1(c.typed),
                                  [&] { screen->pageOptions[0]->setFocus(); });
    // One message for the whole walk over the page. As the box holds a valid value again, passing
    // it later has nothing to tell; a box that kept the refused text would add a message on each
    // pass.
    ASSERT_EQ(messages().size(), before + 1) << messages().mid(before).join(" | ").toStdString();
    EXPECT_EQ(messages().last(), QString::fromUtf8(c.told));
    EXPECT_EQ(c.box->text(), held);
  }
}

TEST_F(SetupsTest, ApostrophesNeverStayInTheIdentityBoxes) {
  for (TextBox* box : {screen->ssnBox, screen->insBox, screen->phoneBox,
                       screen->unemploymentCodeBox, screen->fedAdjustmentBox}) {
    box->setFocus();
    // The digits typed behind the 12 are kept and the apostrophe between them is dropped as it is
    // typed, giving 1234 before the box is left.
    box->setText(QStringLiteral("12"));
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("3'4"));
    EXPECT_EQ(box->text(), QStringLiteral("1234")) << box->objectName().toStdString();
  }
  // The 1234 of the loop gives way to the new text, and of the 35 letters the 30 that the box can
  // store remain.
  type(screen->unemploymentCodeBox, QString(35, u'X'));
  screen->phoneBox->setFocus();
  EXPECT_EQ(screen->unemploymentCodeBox->text(), QString(30, u'X'));
}

TEST_F(SetupsTest, DatesShowFourDigitYearsAndAnEmptyDateStaysUnknown) {
  type(screen->birthdayBox, QStringLiteral("01152024"));
  // The slashes are put in while typing. The form with commas comes only when the box is left,
  // which happens to the birthday when the next line types into the hire date.
  EXPECT_EQ(screen->birthdayBox->text(), QStringLiteral("01/15/2024"));
  // A hire date may have a two-digit year: 011524 is completed to 2024 when the box is left.
  type(screen->hireDateBox, QStringLiteral("011524"));
  EXPECT_EQ(screen->hireDateBox->text(), QStringLiteral("01/15/24"));
  EXPECT_EQ(screen->birthdayBox->text(), QStringLiteral("01, 15, 2024"));
  screen->ssnBox->setFocus();
  EXPECT_EQ(screen->hireDateBox->text(), QStringLiteral("01, 15, 2024"));
  screen->hireDateBox->setText(QStringLiteral("05/01/25"));
  screen->hireDateBox->setFocus();
  screen->ssnBox->setFocus();
  EXPECT_EQ(screen->hireDateBox->text(), QStringLiteral("05, 01, 2025"));
  // An empty date is allowed, so leaving it must add no message and must not fill in today.
  const int before = messages().size();
  screen->birthdayBox->setFocus();
  screen->birthdayBox->setText(QString());
  screen->ssnBox->setFocus();
  EXPECT_EQ(screen->birthdayBox->text(), QString());
  EXPECT_EQ(messages().size(), before);
  // Six digits are no birthday: told, and the date stays unknown rather than today.
  type(screen->birthdayBox, QStringLiteral("011524"));
  screen->ssnBox->setFocus();
  EXPECT_EQ(messages().last(), QStringLiteral("You entered an invalid date"));
  EXPECT_EQ(screen->birthdayBox->text(), QString());
}

TEST_F(SetupsTest, ChoosingBlankInATaxTableResetsItsBoxes) {
  screen->selectPage(Page::StateLocal);
  // Row 1 is used below, so there has to be at least one table after the blank row.
  ASSERT_GT(screen->stateTableBox->ListCount(), 1);
  EXPECT_EQ(screen->stateTableBox->List(0), QStringLiteral(" Blank"));
  screen->stateTableBox->setListIndex(1);
  // Both boxes get values other than their empty ones, so that the reset to 0 and 0.00 can be
  // seen.
  screen->stateAllowancesBox->setText(QStringLiteral("2"));
  screen->stateAdditionalBox->setText(QStringLiteral("5.00"));
  choose(screen->stateTableBox, QStringLiteral(" Blank"));
  EXPECT_EQ(screen->stateTableBox->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->stateAllowancesBox->text(), QStringLiteral("0"));
  EXPECT_EQ(screen->stateAdditionalBox->text(), QStringLiteral("0.00"));
}

TEST_F(SetupsTest, ExitGoesBackToThePayrollMenu) {
  screen->exitButton->click();
  processDeletes();
  // Looked up anew, because the exit has deleted the object that `screen` points to.
  EXPECT_EQ(Screens::find<Setups>(), nullptr);
  ASSERT_NE(Screens::find<QvPayrollMenu>(), nullptr);
  EXPECT_TRUE(Screens::find<QvPayrollMenu>()->isVisible());
}

TEST_F(SetupsTest, ChoosingAnEmployeeFillsEveryPage) {
  store(maria());
  // The screen opened before the employee was stored and does not list her until it is loaded
  // again.
  reload();
  choose(screen->numberPicker, QStringLiteral("7"));
  EXPECT_TRUE(screen->reportsButton->isEnabled());
  EXPECT_EQ(screen->firstLastPicker->Text(), QStringLiteral("MARIA L GARCIA"));
  // Every page has its own number box, and all five have to name the employee shown.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen->numberBoxes[i]->text(), QStringLiteral("7")) << i;
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("MARIA L GARCIA"));
  EXPECT_EQ(screen->nameBoxes[3]->text(), QStringLiteral("MARIA L GARCIA"));
  EXPECT_EQ(screen->mailingLineBoxes[1]->text(), QStringLiteral("MASON, MI  48854-1234"));
  // Only the code MI is stored; the box shows the list entry that belongs to it.
  EXPECT_EQ(screen->stateBox->Text(), QStringLiteral("MI - MICHIGAN"));
  EXPECT_EQ(screen->countryBox->ListIndex(), 0);
  // Choosing this status by hand ticks Statutory, so the load has to let the stored flag have the
  // last word.
  EXPECT_TRUE(screen->statusOptions[0]->isChecked());
  EXPECT_FALSE(screen->w2Boxes[0]->isChecked());  // the stored Statutory stands
  EXPECT_TRUE(screen->w2Boxes[2]->isChecked());
  // The stored values are the positions of the options here too: an eic of 1 checks the option at
  // index 1.
  EXPECT_TRUE(screen->eicOptions[1]->isChecked());
  EXPECT_TRUE(control<QRadioButton>("Option17")->isChecked());
  EXPECT_EQ(screen->fedAdjustmentBox->text(), QStringLiteral("5.00"));
  EXPECT_EQ(screen->stateTableBox->Text(), QStringLiteral("Michigan"));
  EXPECT_EQ(screen->stateAdditionalBox->text(), QStringLiteral("1.50"));
  EXPECT_EQ(screen->overtime1Box->text(), QStringLiteral("1.5"));
  EXPECT_EQ(screen->payTypeBoxes[1]->Text(), QStringLiteral("Overtime 1"));
  EXPECT_EQ(screen->laborCodeBoxes[1]->Text(), QStringLiteral("Overtime"));
  EXPECT_EQ(screen->lineRateBoxes[1]->text(), QStringLiteral("21.0000"));
  // The line after the two stored ones is blank.
  EXPECT_EQ(screen->payTypeBoxes[2]->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->deductionBoxes[3]->Text(), QStringLiteral("Health Insurance"));
  EXPECT_EQ(screen->deductionAmountBoxes[3]->text(), QStringLiteral("25.00"));
  EXPECT_EQ(screen->deductionBoxes[0]->Text(), QStringLiteral(" "));
  // A 1925 date keeps its century.
  EXPECT_EQ(screen->birthdayBox->text(), QStringLiteral("03, 04, 1925"));
  EXPECT_EQ(screen->hireDateBox->text(), QStringLiteral("01, 15, 2024"));
  EXPECT_EQ(screen->newHireHeading->text(),
            QStringLiteral("New Hire Reports for Employee Number 7  -  MARIA L GARCIA"));
  // Choosing the blank row of the name picker empties the three pickers and nothing else.
  choose(screen->firstLastPicker, QStringLiteral(" Blank"));
  EXPECT_EQ(screen->numberPicker->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->lastFirstPicker->Text(), QStringLiteral(" "));
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral("MARIA L GARCIA"));
}

TEST_F(SetupsTest, TheNumberPickerListsEveryEmployeeAsText) {
  // Sample Farm has employees 1 to 4.
  for (long id : {10, 11, 20}) {
    // The numbers 10, 11 and 20 are chosen for their first digits, which tell an order by text
    // from an order by value. Only number 10 is inactive.
    EmployeeRecord r;
    r.id = id;
    r.last = QStringLiteral("WORKER");
    r.first = QString::number(id);
    r.active = id != 10;
    r.composeNames();
    store(r);
  }
  reload();
  QStringList items;
  for (int i = 0; i < screen->numberPicker->ListCount(); ++i)
    items << screen->numberPicker->List(i);
  // Sorted as text: 10 and 11 stand before 2, and 20 before 3. The blank row comes first.
  EXPECT_EQ(items, (QStringList{" Blank", "1", "10", "11", "2", "20", "3", "4"}));
  choose(screen->numberPicker, QStringLiteral("10"));  // inactive, still listed and loaded
  EXPECT_TRUE(screen->inactiveOption->isChecked());
}

TEST_F(SetupsTest, ATypedNumberLoadsOnlyThatEmployee) {
  store(maria());  // Sample Farm has employees 1 to 4
  reload();
  for (const char* typed : {"0", "abc", " "}) {
    // None of these is an employee number, and each leaves the screen empty without loading
    // anyone.
    screen->numberLookupBox->setText(QString::fromLatin1(typed));
    EXPECT_TRUE(screen->numberBoxes[0]->text().trimmed().isEmpty()) << typed;
  }
  // The employee is loaded while the number is being typed; the box has not been left yet.
  type(screen->numberLookupBox, QStringLiteral("7"));
  EXPECT_EQ(screen->numberBoxes[0]->text(), QStringLiteral("7"));
  EXPECT_TRUE(screen->reportsButton->isEnabled());
  screen->numberLookupBox->selectAll();
  // Replaces the 7 with a number in the gap between 4 and 7. Employee 7 has to go from the pages
  // at once, or her name would stand beside the number 5.
  QTest::keyClicks(screen->numberLookupBox, QStringLiteral("5"));
  // Not employee 4, the nearest below: nothing is loaded, and leaving the box says so.
  EXPECT_EQ(screen->numberBoxes[0]->text(), QStringLiteral(" "));
  EXPECT_EQ(screen->nameBoxes[0]->text(), QStringLiteral(" "));
  EXPECT_FALSE(screen->reportsButton->isEnabled());
  // The message waits until the box is left, because the first digits of a longer number may well
  // be no employee.
  screen->ssnBox->setFocus();
  EXPECT_EQ(messages().last(), QStringLiteral("There is no employee with the number 5."));
}

TEST_F(SetupsTest, TheSsnIsTidiedOnLeavingOnlyWhileAnEmployeeIsShown) {
  screen->ssnBox->setText(QStringLiteral(" 123456789 "));
  screen->ssnBox->setFocus();
  screen->phoneBox->setFocus();
  EXPECT_EQ(screen->ssnBox->text(), QStringLiteral(" 123456789 "));  // no number shown
  // An add shows the new number, and that is enough for the SSN to be tidied from here on.
  screen->addButton->click();
  screen->selectPage(Page::Federal);
  struct Case {
    const char *typed, *shown;
  };
  // Nine digits get their dashes once the blanks around them are gone. Eight digits are left as
  // typed, a number already in order is not changed, and an empty box takes its blank.
  const Case cases[] = {{" 123456789 ", "123-45-6789"},
                        {"12345678", "12345678"},
                        {"123-45-6789", "123-45-6789"},
                        {"", " "}};
  for (const Case& c : cases) {
    screen->ssnBox->setFocus();
    screen->ssnBox->setText(QString::fromLatin1(c.typed));
    screen->phoneBox->setFocus();
    EXPECT_EQ(screen->ssnBox->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

// Cancel ends the add and empties every page, the W-2 name and address among them.
TEST_F(SetupsTest, CancelEndsTheAddAndEmptiesEveryPage) {
  screen->addButton->click();
  // Entries are spread over several pages, the later ones set by code on pages not in view, so
  // that Cancel has to empty more than the page shown.
  type(screen->firstNameBox, QStringLiteral("ann"));
  type(screen->cityBox, QStringLiteral("mason"));
  screen->unemploymentCodeBox->setText(QStringLiteral("Lars"));
  screen->hourlyRateBox->setText(QStringLiteral("15.00"));
  // Checking this status ticks Statutory by itself; Cancel has to take that back along with the
  // status.
  screen->statusOptions[0]->setChecked(true);
  EXPECT_TRUE(screen->w2Boxes[0]->isChecked());
  screen->cancelButton->click();
  EXPECT_FALSE(screen->addMode());
  EXPECT_EQ(screen->page(), Page::Federal);
  EXPECT_FALSE(screen->numberBoxes[0]->isEnabled());
  EXPECT_TRUE(screen->deleteButton->isEnabled());
  EXPECT_TRUE(screen->exitButton->isEnabled());
  EXPECT_TRUE(screen->numberPicker->isEnabled());
  // The emptied screen is not without a status: the option at index 1 is the one it starts from.
  EXPECT_TRUE(screen->statusOptions[1]->isChecked());
  EXPECT_FALSE(screen->w2Boxes[0]->isChecked());  // "Single" clears Statutory
  // An emptied number box holds a blank, which the screen takes as no employee shown.
  EXPECT_EQ(screen->numberBoxes[0]->text(), QStringLiteral(" "));
  for (const TextBox* box : {screen->firstNameBox, screen->cityBox, screen->unemploymentCodeBox})
    EXPECT_EQ(box->text(), QStringLiteral(" ")) << box->objectName().toStdString();
  EXPECT_EQ(screen->hourlyRateBox->text(), QStringLiteral("0.00"));
}

TEST_F(SetupsTest, DownInTheCountryBoxLeadsOnByTheAddressKind) {
  screen->selectPage(Page::NameAddress);
  screen->countryBox->setListIndex(0);
  screen->countryBox->setFocus();
  // Down leaves the list for the next box instead of choosing the next country.
  QTest::keyClick(screen->countryBox, Qt::Key_Down);
  // The move is carried out after the key has been handled, so it is waited for.
  qv::test::waitFor([&] { return QApplication::focusWidget() == screen->stateBox; });
  EXPECT_EQ(QApplication::focusWidget(), screen->stateBox);
  EXPECT_TRUE(screen->stateBox->isEnabled());
  screen->countryBox->setFocus();
  // The code is completed to its list entry by Return as well, before the focus goes on to the
  // foreign state box.
  screen->countryBox->setText(QStringLiteral("MX"));
  QTest::keyClick(screen->countryBox, Qt::Key_Return);
  qv::test::waitFor([&] { return QApplication::focusWidget() == screen->foreignStateBox; });
  EXPECT_EQ(QApplication::focusWidget(), screen->foreignStateBox);
  EXPECT_EQ(screen->countryBox->Text(), QStringLiteral("MX - MEXICO"));
  EXPECT_EQ(screen->mailingLineBoxes[1]->text(), QStringLiteral("MEXICO"));
}

// Each page by the keys: Tab takes its controls as the page reads, top to bottom and a row left
// to right, then the buttons, and Shift+Tab takes the same round backwards (from the country
// box too, up to the city). The page choices above the pages are left out of the rounds.
TEST_F(SetupsTest, TabAndShiftTabTakeEachPageAsItReads) {
  using qv::test::focusTaker;
  using qv::test::pressKey;
  // Walks from `start` until the focus comes round to it again and notes the name of each control
  // on the way. Coming back to `start` ends the walk, so its name is noted only once, at the
  // beginning.
  const auto round = [this](QWidget* start, bool back) {
    start->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QStringList names;
    // A bound well above the number of controls on a page, so that a round that misses `start`
    // ends as a failed comparison and not as an endless loop.
    for (int i = 0; i < 200; ++i) {
      QWidget* focus = focusTaker(QApplication::focusWidget());
      if (!focus || (i > 0 && focus == start)) break;
      // The page choices are passed like the rest but not noted, as they are the same on each page
      // and have a test of their own.
      if (focus->parentWidget() != screen->pageSelector) names << focus->objectName();
      // Qt knows Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier beside it.
      pressKey(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return names;
  };
  const QStringList buttons = {"cEName", "cEUpdate", "cECancel", "cEDelete", "cEReturn"};
  // Shorter by Delete and Exit, which are switched off during an add and so are passed over by
  // Tab.
  const QStringList addButtons = {"cEName", "cEUpdate", "cECancel"};
  QStringList wageLines, deductionLines;
  for (int i = 0; i < Setups::Lines; ++i) {
    // Names in the order of one line, then the next line: the round goes along the rows, not down
    // the columns.
    for (const char* name : {"Combo16", "Combo13", "Text37", "Text38", "Text39"})
      wageLines << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
    for (const char* name : {"Combo6", "Text18", "Text19", "Text20"})
      deductionLines << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
  }
  const QStringList address = {"tEmpFirst",    "tEmpMiddle", "tEmpLast",           "tEmpLocation",
                               "tEmpDelivery", "tEmpCity",   "ComboForeignCountry"};
  const QStringList w2 = {"CheckW2Option(1)", "CheckW2Option(2)", "CheckW2Option(3)",
                          "CheckW2Option(4)", "Option10"};
  struct Case {
    const char* what;
    std::function<QWidget*()> setUp;  // shows the page, gives the first control of the round
    QStringList order;
  };
  // Each `order` starts with the control that setUp returns. A group of radio buttons is one Tab
  // stop, so it appears as a single name, as Option10 on page 1 and Option1, Option4 and Option27
  // on page 2. The number box ends the rounds of page 1, where the add has enabled it.
  const Case cases[] = {
      {"page 1, a new employee in the US",
       [this] {
         screen->cEName_Click();
         return screen->firstNameBox;
       },
       address + QStringList{"ComboEmpState", "tEmpZIP", "tEmpZIPExtension"} + w2 + addButtons +
           QStringList{"TextENumber(0)"}},
      {"page 1, a new employee abroad",
       [this] {
         screen->cEName_Click();
         // Canada takes the state and ZIP boxes out of the round and brings in the two foreign
         // ones at the same place.
         choose(screen->countryBox, QStringLiteral("CA - CANADA"));
         return screen->firstNameBox;
       },
       address + QStringList{"tForeignState", "tForeignPostalCode"} + w2 + addButtons +
           QStringList{"TextENumber(0)"}},
      {"page 2",
       [this] {
         screen->selectPage(Page::Federal);
         return screen->ssnBox;
       },
       QStringList{"TextESSN", "TextEINS", "TextEPhone", "TextEUmpCode", "Option1", "Option4",
                   "Option27", "TextEFedAllow", "TextEFedAdd", "Check5", "Text2", "Text3", "Text1",
                   "Combo1", "Combo2", "Combo3"} +
           buttons},
      {"page 3",
       [this] {
         screen->selectPage(Page::StateLocal);
         return screen->stateTableBox;
       },
       QStringList{"Combo4", "Text14", "Text16", "Combo5", "Text15", "Text17", "Combo11", "Text26",
                   "Text29"} +
           buttons},
      {"page 4",
       [this] {
         screen->selectPage(Page::Wages);
         return screen->hourlyRateBox;
       },
       QStringList{"Text32", "Text33", "Text34", "Text35", "Text36"} + wageLines + buttons},
      {"page 5",
       [this] {
         screen->selectPage(Page::Deductions);
         return screen->deductionBoxes[0];
       },
       deductionLines + buttons},
  };
  for (const Case& c : cases) {
    // The page is set up here and not in the table, so that each case starts from the state it
    // describes and not from what the last one left.
    QWidget* start = c.setUp();
    // Compared as one line each, so that a failure shows the names.
    EXPECT_EQ(round(start, false).join(u' '), c.order.join(u' ')) << c.what;
    // The backward round begins at the same control, so the first name stays in front and only the
    // rest is turned round: A B C becomes A C B.
    QStringList backwards = c.order.mid(1);
    std::reverse(backwards.begin(), backwards.end());
    backwards.prepend(c.order.first());
    EXPECT_EQ(round(start, true).join(u' '), backwards.join(u' ')) << c.what;
    // Ends the add of the first two cases and empties the screen, so that the next round finds the
    // ordinary buttons enabled.
    screen->cECancel_Click();
  }
}

// The page choices are one Tab stop, the chosen page's, as a radio group is: with page 3 shown
// by a command while the choices were last met on page 1's, Tab and Shift+Tab into them land on
// page 3's choice, and an arrow from there shows the page beside it.
TEST_F(SetupsTest, TabIntoThePageChoicesLandsOnThePageShown) {
  using qv::test::pressKey;
  struct Case {
    const char* what;
    QWidget* from;
    bool back;
    Qt::Key arrow;
    Page then;
  };
  // The choices are entered from both sides: backwards from the first box of page 3, and forwards
  // from the last of the buttons. The arrows then go one page each way, to 4 and to 2.
  const Case cases[] = {
      {"Shift+Tab from page 3", screen->stateTableBox, true, Qt::Key_Right, Page::Wages},
      {"Tab from the buttons", screen->exitButton, false, Qt::Key_Left, Page::Federal},
  };
  for (const Case& c : cases) {
    // Leaves the first choice as the last one that had the focus, then changes the page by code. A
    // group that only remembered its last focus would now take Tab back to page 1's choice.
    screen->pageOptions[0]->setFocus(Qt::OtherFocusReason);
    screen->selectPage(Page::StateLocal);
    c.from->setFocus(Qt::OtherFocusReason);
    // Goes on until the focus is inside the group, whichever choice it lands on; the check that it
    // is the right one comes after. The bound ends the walk if the group cannot be reached.
    for (int i = 0; i < 200; ++i) {
      const QWidget* focus = QApplication::focusWidget();
      if (focus && focus->parentWidget() == screen->pageSelector) break;
      pressKey(c.back ? Qt::Key_Backtab : Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // Index 2 is page 3's choice. Entering the group must not change the page, which the next
    // expectation checks before the arrow does.
    ASSERT_EQ(QApplication::focusWidget(), screen->pageOptions[2])
        << c.what << ": " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(screen->page(), Page::StateLocal) << c.what;
    pressKey(c.arrow);
    EXPECT_EQ(screen->page(), c.then) << c.what;
    // The pages count from 1 and the options from 0, hence the minus one: Wages is page 4 and its
    // option has index 3.
    EXPECT_TRUE(screen->pageOptions[static_cast<int>(c.then) - 1]->isChecked()) << c.what;
  }
}

}  // namespace
