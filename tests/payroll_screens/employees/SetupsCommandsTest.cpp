// Adding, editing, deactivating and deleting Sample Farm's employees on the five pages of the
// employee setup screen, as a user does it, and the new-hire forms printed from it.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ControlCharacters.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "shell/screens/QvMenu.h"
#include "support/ShippedPaychecks.h"
#include "support/qt/Keys.h"
#include "support/qt/Paste.h"
#include "support/qt/Wait.h"

namespace {

using qv::forms::Answer;
using qv::forms::ComboBox;
using qv::forms::Screens;
using qv::forms::TextBox;
using qv::payroll::QvPayrollMenu;
using qv::payroll::Setups;
using qv::test::processDeletes;
using Page = Setups::Page;

// Works the setup screen through `s` and then reads the payroll database back by query, so that an
// expectation is about what was stored and not only about what the boxes show. The copied Sample
// Farm database starts with employees 1 to 4, which is why a refused add leaves a count of 4 and
// the first employee added gets number 5.
class SetupsCommandsTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    // The two .rpt files serve the new-hire test near the end, which renders both forms; the
    // databases serve the lists and tables that the pages show.
    installWith({"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "QvTaxDescriptions.MDB",
                 "NewHireMiW4.rpt", "NewHireOhio7048.rpt"});
    // The paychecks are cleared before the screen opens because an employee with a PayRecord row
    // is made inactive instead of deleted. The delete test needs employee 3 without any, and the
    // paycheck test then puts in the single row it wants.
    dir_.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
    qv::test::clearShippedPaychecks(
        *qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB")));
    // Registered before the menu opens, since the press of Command3 in open() has to find a Setups
    // screen to show.
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
    open();
  }
  // Hides ShellProgramFolder::open, which takes a database path, so the helpers below name that
  // one in full. A failed ASSERT leaves only this helper, but as it is the last call of SetUp,
  // GoogleTest then skips the test body and `s` is not used while null.
  void open() {
    s = pressPayrollMenu<Setups>("Command3");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(shownActive(s));
  }
  // Types into a box as the user does: into it, the keys, and out again.
  void type(QWidget* box, const QString& text) {
    // The selection makes the keys replace what the box holds, such as the blank of an empty box
    // or a stored name. The last step matters as much: many boxes tidy, check or refuse their text
    // when they lose the focus, so without it a test would read the raw keys.
    box->setFocus();
    if (auto* t = qobject_cast<TextBox*>(box)) t->selectAll();
    QTest::keyClicks(box, text);
    s->pageOptions[0]->setFocus();
  }
  void choose(ComboBox* box, const QString& item) {
    // Matches the whole text of an item and sets its row by index, which runs the screen's
    // handling of a choice. A missing item is a non-fatal failure: it is reported by name and the
    // test goes on with the old choice.
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) {
        box->setFocus();
        box->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  std::unique_ptr<qv::db::Recordset> rows(const std::string& sql) {
    // Queries through a database the test opens itself, so that what comes back has been written
    // by the screen and is not just held in its boxes.
    return ShellProgramFolder::open("Sample Farm/CompanyPayroll.MDB")->openRecordset(sql);
  }
  std::string employee(long id, const char* field) {
    auto rs = rows("Select * from Employees where ID = " + std::to_string(id));
    return rs->EOF() ? "<none>" : rs->field(field).toString();
  }
  long count(const std::string& sql) { return rows(sql)->RecordCount(); }
  Setups* s = nullptr;
};

// One add carried through all five pages to the three tables it writes: Employees, EmployeeTS for
// the wage lines and EmployeeDeductions. The wage line and the deduction are typed below empty
// lines on purpose, to see them closed up when stored.
TEST_F(SetupsCommandsTest, AddANewEmployeeOnAllFivePages) {
  s->addButton->click();
  EXPECT_TRUE(s->addMode());
  EXPECT_EQ(s->page(), Page::NameAddress);
  // The number is given; the typing starts at the name.
  EXPECT_EQ(QApplication::focusWidget(), s->firstNameBox);
  // Employees 1 to 4 are taken, so the next number is 5.
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("5"));
  // With Delete, Exit and the picker off, a half-typed entry cannot be mixed with a stored
  // employee or left behind by these ways; the test goes on to end the add with Update.
  EXPECT_FALSE(s->deleteButton->isEnabled());
  EXPECT_FALSE(s->exitButton->isEnabled());
  EXPECT_FALSE(s->numberPicker->isEnabled());
  type(s->firstNameBox, QStringLiteral("anna"));
  type(s->lastNameBox, QStringLiteral("kowalski"));
  type(s->deliveryBox, QStringLiteral("77 elm st"));
  type(s->cityBox, QStringLiteral("mason"));
  // The state box is normally enabled by leaving the country box with the US in it. This test does
  // not pass the country box, so it enables the state box by hand; the typing into the ZIP box
  // that follows then takes the focus out of it.
  s->stateBox->setEnabled(true);
  s->stateBox->setFocus();
  s->stateBox->setText(QStringLiteral("mi"));
  type(s->zipBox, QStringLiteral("48854"));
  // This is the box stored as PensionPlan, read back below as "-1".
  s->w2Boxes[2]->click();

  s->pageOptions[1]->click();
  // The name typed in small letters on page 1 is already composed in capitals on page 2. The
  // delivery address has taken the first mailing line, so city, state and ZIP make the second, at
  // index 1, with two spaces before the ZIP.
  EXPECT_EQ(s->nameBoxes[0]->text(), QStringLiteral("ANNA KOWALSKI"));
  EXPECT_EQ(s->mailingLineBoxes[1]->text(), QStringLiteral("MASON, MI  48854"));
  type(s->ssnBox, QStringLiteral("375123456"));
  EXPECT_EQ(s->ssnBox->text(), QStringLiteral("375-12-3456"));
  type(s->phoneBox, QStringLiteral("517-555-0199"));
  // The index of the status option is the value stored: option 2 gives FedStatus "2". Option17 in
  // the next line gives the PayCycle of 26.
  s->statusOptions[2]->click();
  s->findChild<QRadioButton*>(QStringLiteral("Option17"))->click();
  type(s->fedAllowancesBox, QStringLiteral("1"));
  // Eight digits are read as month, day and four-digit year: 03041925 is shown as 03, 04, 1925
  // once the box is left, and is stored as 1925-03-04.
  type(s->birthdayBox, QStringLiteral("03041925"));
  EXPECT_EQ(s->birthdayBox->text(), QStringLiteral("03, 04, 1925"));

  s->pageOptions[2]->click();
  choose(s->stateTableBox, QStringLiteral("Michigan"));
  type(s->stateAllowancesBox, QStringLiteral("2"));

  s->pageOptions[3]->click();
  // The base rate goes in before the pay type, because choosing "Hourly" copies the rate of that
  // moment into the line. Chosen first, it would have copied the empty rate, and the stored Rate
  // would not be 15.
  type(s->hourlyRateBox, QStringLiteral("15"));
  choose(s->payTypeBoxes[2], QStringLiteral("Hourly"));
  choose(s->laborCodeBoxes[2], QStringLiteral("Field Work"));
  type(s->lineHoursBoxes[2], QStringLiteral("40"));

  s->pageOptions[4]->click();
  // Put in the second deduction line, with the first left empty; it is stored as LineNum 0 and
  // comes back in the first line of the screen.
  choose(s->deductionBoxes[1], QStringLiteral("Health Insurance"));
  type(s->deductionAmountBoxes[1], QStringLiteral("25"));

  // A successful Update stores the employee, ends the add and shows the stored employee on page 2,
  // so the checks after the database reads are about a reloaded screen.
  s->updateButton->click();
  EXPECT_FALSE(s->addMode());
  EXPECT_EQ(s->page(), Page::Federal);
  EXPECT_EQ(employee(5, "FirstLast"), "ANNA KOWALSKI");
  EXPECT_EQ(employee(5, "LastFirst"), "KOWALSKI ANNA");
  EXPECT_EQ(employee(5, "SSN"), "375-12-3456");
  EXPECT_EQ(employee(5, "Address2"), "MASON, MI  48854");
  EXPECT_EQ(employee(5, "State"), "MI");
  EXPECT_EQ(employee(5, "FedStatus"), "2");
  EXPECT_EQ(employee(5, "PayCycle"), "26");
  EXPECT_EQ(employee(5, "PensionPlan"), "-1");
  EXPECT_EQ(employee(5, "StateTaxTable"), "Michigan");
  EXPECT_EQ(employee(5, "DOB").substr(0, 10), "1925-03-04");
  // No hire date was typed: a new employee gets the day of the add.
  EXPECT_EQ(employee(5, "DOH").substr(0, 10), qv::basic::Date::today().isoText());
  // The wage line moved up to the first line.
  auto line = rows("Select * from EmployeeTS where ID = 5");
  ASSERT_FALSE(line->EOF());
  EXPECT_EQ(line->field("LineNum").toString(), "0");
  EXPECT_EQ(line->field("LaborCode").toString(), "Field Work");
  EXPECT_DOUBLE_EQ(line->field("Rate").toDouble(), 15);
  EXPECT_DOUBLE_EQ(line->field("Hours").toDouble(), 40);
  // The type of pay was not typed either; it follows from the labor code chosen.
  EXPECT_EQ(line->field("typeofpay").toString(), "Regular Labor Code");
  auto deduction = rows("Select * from EmployeeDeductions where ID = 5");
  ASSERT_FALSE(deduction->EOF());
  EXPECT_EQ(deduction->field("LineNum").toString(), "0");
  EXPECT_DOUBLE_EQ(deduction->field("Amount").toDouble(), 25);
  // The screen shows the stored employee, listed in the pickers.
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("5"));
  EXPECT_EQ(s->deductionBoxes[0]->Text(), QStringLiteral("Health Insurance"));
  EXPECT_TRUE(s->reportsButton->isEnabled());
  EXPECT_GE(s->firstLastPicker->findText(QStringLiteral("ANNA KOWALSKI")), 0);
}

// The typed number on page 2 names the employee it shows, or is empty: a second employee added
// after the first, or one chosen in a picker, never stands beside the number of another.
TEST_F(SetupsCommandsTest, TheTypedNumberNeverStandsBesideAnotherEmployee) {
  // Also checks that Add empties the lookup box. The second call is the one that counts, since the
  // first employee's 5 stands there when it begins. Without an address no state is asked for, so
  // two names are enough to save.
  const auto add = [this](const char* first) {
    s->addButton->click();
    EXPECT_EQ(s->numberLookupBox->text(), QString()) << first;
    type(s->firstNameBox, QString::fromLatin1(first));
    type(s->lastNameBox, QStringLiteral("lee"));
    s->updateButton->click();
  };
  add("bo");
  // The employee just added is called up by its number, and shown with it.
  EXPECT_EQ(s->numberLookupBox->text(), QStringLiteral("5"));
  // The number box of the fifth page, to show that the pages agree with the lookup box and not
  // just the page in view.
  EXPECT_EQ(s->numberBoxes[4]->text(), QStringLiteral("5"));
  add("cy");
  EXPECT_EQ(s->numberLookupBox->text(), QStringLiteral("6"));
  EXPECT_EQ(s->nameBoxes[0]->text(), QStringLiteral("CY LEE"));
  // A choice in the picker loads employee 2, so the 6 typed state of the lookup box has to go: it
  // is emptied, not changed to 2.
  choose(s->numberPicker, QStringLiteral("2"));
  EXPECT_EQ(s->numberBoxes[4]->text(), QStringLiteral("2"));
  EXPECT_EQ(s->numberLookupBox->text(), QString());
  EXPECT_TRUE(s->reportsButton->isEnabled());
  // Typing works the other way round: the number both stays in the lookup box and loads the
  // employee. Cancel then empties it, though no add is under way.
  type(s->numberLookupBox, QStringLiteral("3"));
  EXPECT_EQ(s->numberBoxes[4]->text(), QStringLiteral("3"));
  s->cancelButton->click();
  EXPECT_EQ(s->numberLookupBox->text(), QString());
}

// A NUL or line feed pasted into a name, the city or the SSN was stored with the employee;
// each paste is cleaned as it goes in, told once, and the row written holds what the boxes
// show.
TEST_F(SetupsCommandsTest, PastedControlCharactersAreTakenOutAndToldOnce) {
  const QChar nul(u'\0');
  s->addButton->click();
  // Messages are counted from here, so that whatever was told while the screen opened does not
  // enter the sum.
  const qsizetype before = messages().size();
  // The paste is A, N, NUL, N, A, line feed; two characters are taken out and ANNA is left, with
  // one message for the paste and not one for each character.
  qv::test::pasteInto(s->firstNameBox, QStringLiteral("AN") + nul + QStringLiteral("NA\n"));
  qv::test::pasteInto(s->lastNameBox, QStringLiteral("KOWALSKI"));
  qv::test::pasteInto(s->cityBox, QStringLiteral("MASON\r\n"));
  // A US address takes its state.
  s->stateBox->setEnabled(true);
  s->stateBox->setFocus();
  s->stateBox->setText(QStringLiteral("mi"));
  s->pageOptions[1]->click();
  qv::test::pasteInto(s->ssnBox, QStringLiteral("375-12-3456") + nul);
  // Four pastes give three messages: first name, city and SSN each held a control character, while
  // KOWALSKI was clean and is passed without a word.
  EXPECT_EQ(messages().mid(before), QStringList(3, qv::forms::ControlCharactersMessage()));
  EXPECT_EQ(s->firstNameBox->text(), QStringLiteral("ANNA"));
  s->updateButton->click();
  // Still three after Update, so saving does not find and tell the same characters again.
  EXPECT_EQ(messages().size(), before + 3) << messages().join('|').toStdString();
  EXPECT_EQ(employee(5, "FirstLast"), "ANNA KOWALSKI");
  EXPECT_EQ(employee(5, "City"), "MASON");
  EXPECT_EQ(employee(5, "SSN"), "375-12-3456");
}

// A first name of an apostrophe alone was stored blank without a word.
TEST_F(SetupsCommandsTest, AFirstNameOfAnApostropheAloneIsRefused) {
  // The apostrophe is dropped when a name is stored, so a name of nothing else would become blank.
  // The refusal names the box, stores no row and leaves the add open.
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("'"));
  type(s->lastNameBox, QStringLiteral("lee"));
  s->updateButton->click();
  EXPECT_EQ(messages().last(),
            QStringLiteral("First Name: A name is stored without apostrophes, and this one holds "
                           "nothing else.  Type the name, or empty the box.\rThe employee was "
                           "not saved."));
  EXPECT_EQ(count("Select * from Employees"), 4);
  // The entry stays on the screen, to be mended and saved.
  EXPECT_EQ(s->lastNameBox->text(), QStringLiteral("LEE"));
  // The new text replaces the apostrophe because type() selects first. The number is still 5, as
  // the refused try used none up.
  type(s->firstNameBox, QStringLiteral("bo"));
  s->updateButton->click();
  EXPECT_EQ(employee(5, "FirstLast"), "BO LEE");
}

TEST_F(SetupsCommandsTest, AnUnknownBirthdayStaysUnknown) {
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("bo"));
  type(s->lastNameBox, QStringLiteral("lee"));
  s->updateButton->click();
  EXPECT_EQ(employee(5, "FirstLast"), "BO LEE");
  // Asks for null itself, since a date of today or a blank text would both be a made-up answer to
  // a birthday nobody gave.
  EXPECT_TRUE(rows("Select * from Employees where ID = 5")->field("DOB").isNull());
  // An SSN not given is stored blank, not as a made-up number.
  EXPECT_EQ(employee(5, "SSN"), " ");
}

// A figure box left with what the amount rule refuses says so at once, naming the box, as the
// other amount boxes of the program do; the box takes back what it held, so it is told once.
TEST_F(SetupsCommandsTest, AnHourlyRateThatIsNoNumberIsToldOnLeavingTheBox) {
  s->addButton->click();
  s->pageOptions[3]->click();
  // Cleared after the page change, so that the count of one below belongs to leaving this box
  // alone.
  prompter_.clear();
  type(s->hourlyRateBox, QStringLiteral("abc"));
  ASSERT_EQ(prompter_.texts().size(), 1u);
  EXPECT_TRUE(prompter_.texts()[0].startsWith(QStringLiteral("Hourly Rate")))
      << prompter_.texts()[0].toStdString();
  // The box goes back to the 0.00 it held before the typing, which is itself a valid amount;
  // leaving it again therefore has nothing to refuse.
  EXPECT_EQ(s->hourlyRateBox->text(), QStringLiteral("0.00"));
  prompter_.clear();
  type(s->hourlyRateBox, QStringLiteral("12.5"));
  EXPECT_TRUE(prompter_.texts().isEmpty());
  // An accepted amount is shown with two decimals: 12.5 becomes 12.50.
  EXPECT_EQ(s->hourlyRateBox->text(), QStringLiteral("12.50"));
}

TEST_F(SetupsCommandsTest, AnEmployeeWithoutANameIsNotAdded) {
  s->addButton->click();
  s->updateButton->click();
  EXPECT_EQ(messages().last(), QStringLiteral("You must have a Name before you can Update."));
  EXPECT_EQ(count("Select * from Employees"), 4);
  // Unlike the refusal for a missing state or for an apostrophe, this one ends add mode. The typed
  // text is not cleared by it, which is what the next test is about.
  EXPECT_FALSE(s->addMode());
}

// An employee refused for want of a name, worked by the keys alone: the refusal puts the
// typing back into the name on the first page; Cancel empties every page, so that nothing typed
// for the refused employee is stored with the next one.
TEST_F(SetupsCommandsTest, ARefusedEmployeeLeavesNothingForTheNextByTheKeysAlone) {
  using qv::test::pressKey;
  using qv::test::tabTo;
  using qv::test::typeKeys;
  // Alt with a letter presses the button that carries it: A for Add, U for Update and C for
  // Cancel. No widget is clicked in this test, so it also shows that the focus stands where the
  // next key needs it.
  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(s->addMode());
  ASSERT_EQ(QApplication::focusWidget(), s->firstNameBox);
  ASSERT_TRUE(tabTo(s->cityBox));
  typeKeys(QStringLiteral("mason"));
  // To the page choices and on to the second page by the arrows.
  ASSERT_TRUE(tabTo(s->pageOptions[0], true));
  // In a group of radio buttons an arrow key moves to the neighbor and chooses it, so Right on the
  // first page choice shows page 2.
  pressKey(Qt::Key_Right);
  ASSERT_EQ(s->page(), Page::Federal);
  // Text is now typed on two pages, the city on the first and this code on the second, so that a
  // Cancel that emptied only the page in view would be found out.
  ASSERT_TRUE(tabTo(s->unemploymentCodeBox));
  typeKeys(QStringLiteral("Lars"));

  pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(messages().last(), QStringLiteral("You must have a Name before you can Update."));
  EXPECT_EQ(count("Select * from Employees"), 4);
  EXPECT_EQ(s->page(), Page::NameAddress);
  EXPECT_EQ(QApplication::focusWidget(), s->firstNameBox);

  pressKey(Qt::Key_C, Qt::AltModifier);
  EXPECT_FALSE(s->addMode());
  // An emptied text box holds one blank and not an empty string, and that blank is also what the
  // database gets, as the last two expectations show.
  for (const TextBox* box : {s->cityBox, s->unemploymentCodeBox, s->firstNameBox})
    EXPECT_EQ(box->text(), QStringLiteral(" ")) << box->objectName().toStdString();

  pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), s->firstNameBox);
  typeKeys(QStringLiteral("anna"));
  pressKey(Qt::Key_U, Qt::AltModifier);
  ASSERT_EQ(count("Select * from Employees"), 5) << messages().join('|').toStdString();
  EXPECT_EQ(employee(5, "First"), "ANNA");
  EXPECT_EQ(employee(5, "UmpCode"), " ");
  EXPECT_EQ(employee(5, "City"), " ");
}

// The country picked from its list with the mouse, as a user does it: the US gives the state
// box, enabled and with the focus, as leaving the country box does.
TEST_F(SetupsCommandsTest, TheUsPickedWithTheMouseOpensTheStateBox) {
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("anna"));
  type(s->cityBox, QStringLiteral("mason"));
  ComboBox* country = s->countryBox;
  // Picks a row by a real click in the open list, as setListIndex would pass over the focus
  // changes this test is after. The ASSERTs inside leave only the lambda, so a failed pick shows
  // up again in the expectations that follow it.
  auto pick = [&](const QString& item) {
    const int row = country->findText(item);
    ASSERT_GE(row, 0) << item.toStdString();
    country->setFocus(Qt::MouseFocusReason);
    country->showPopup();
    QAbstractItemView* view = country->view();
    // The list is a window of its own and must be on the screen before it can be clicked. The row
    // is then scrolled into view, because the click goes to the middle of its visible rectangle
    // and a row far down a long list has none in the viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window(), qv::test::kWaitLimitMs));
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
    // The list closes and the focus moves after the click returns, so both are waited for before
    // anything is checked.
    qv::test::waitFor([&] { return !view->isVisible(); });
    QCoreApplication::processEvents();
  };
  // Canada goes first to switch the US boxes off; choosing the US afterwards is then a real
  // change, and the enabled state box can only come from it.
  pick(QStringLiteral("CA - CANADA"));
  EXPECT_FALSE(s->stateBox->isEnabled());
  EXPECT_TRUE(s->foreignStateBox->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), s->foreignStateBox);
  pick(QStringLiteral("US - UNITED STATES"));
  EXPECT_EQ(country->Text(), QStringLiteral("US - UNITED STATES"));
  EXPECT_TRUE(s->stateBox->isEnabled());
  EXPECT_TRUE(s->zipBox->isEnabled());
  EXPECT_FALSE(s->foreignStateBox->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), s->stateBox);
}

// A US address without its state is refused with a word, and the entry stays for the state to
// be given; the W-2 address then carries it.
TEST_F(SetupsCommandsTest, AUsAddressWithoutAStateIsRefused) {
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("anna"));
  type(s->lastNameBox, QStringLiteral("kowalski"));
  type(s->cityBox, QStringLiteral("mason"));
  type(s->zipBox, QStringLiteral("48854"));
  // City and ZIP without a state: the employee is refused, the first page is shown and the focus
  // put into the state box, with the add still open and the other text kept.
  s->updateButton->click();
  EXPECT_EQ(messages().last(),
            QStringLiteral("A US address needs its state: choose it in \"US State\" on page "
                           "1.\rThe employee was not saved."));
  EXPECT_EQ(count("Select * from Employees"), 4);
  EXPECT_TRUE(s->addMode());
  EXPECT_EQ(s->page(), Page::NameAddress);
  EXPECT_TRUE(s->stateBox->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), s->stateBox);
  EXPECT_EQ(s->cityBox->text(), QStringLiteral("MASON"));
  // Typed straight into the box without type(), as the focus is already there; the move to the ZIP
  // box is what makes the screen check "mi" and take it as Michigan.
  QTest::keyClicks(s->stateBox, QStringLiteral("mi"));
  s->zipBox->setFocus();  // leaving the state box
  s->updateButton->click();
  EXPECT_EQ(employee(5, "State"), "MI");
  // No delivery address was given, so the city line moves up to the first address line. In the
  // five-page test, with a street, the same text is in Address2.
  EXPECT_EQ(employee(5, "Address1"), "MASON, MI  48854");
  // An employee without any address is no US address without a state (Add keeps the city).
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("bo"));
  // The city kept from the employee before would make this a US address without a state and have
  // it refused, so it is blanked. Six rows are the four shipped ones, Anna and this one.
  type(s->cityBox, QStringLiteral(" "));
  s->updateButton->click();
  EXPECT_EQ(count("Select * from Employees"), 6);
}

TEST_F(SetupsCommandsTest, EditingAnEmployeeKeepsItsNumberAndRewritesItsRows) {
  choose(s->numberPicker, QStringLiteral("1"));
  s->pageOptions[0]->click();
  // The number can be typed only during an add. Here it is locked, so an edit cannot turn into a
  // change of number.
  EXPECT_FALSE(s->numberBoxes[0]->isEnabled());
  // Replaces the middle initial R: DALE R MORGAN becomes DALE J MORGAN, and the stored full name
  // is composed anew from the three parts.
  type(s->middleNameBox, QStringLiteral("j"));
  s->pageOptions[3]->click();
  type(s->hourlyRateBox, QStringLiteral("13.75"));
  s->updateButton->click();
  // One row and not two: saving an edit takes the place of the old row. The SSN, on a page the
  // test did not touch, has to survive that.
  EXPECT_EQ(count("Select * from Employees where ID = 1"), 1);
  EXPECT_EQ(employee(1, "FirstLast"), "DALE J MORGAN");
  EXPECT_EQ(employee(1, "HourlyRate"), "13.75");
  EXPECT_EQ(employee(1, "SSN"), "381-22-6417");
  EXPECT_EQ(count("Select * from Employees"), 4);
}

TEST_F(SetupsCommandsTest, ASocialSecurityQuestionAnsweredNoStoresNothing) {
  choose(s->numberPicker, QStringLiteral("2"));
  type(s->ssnBox, QStringLiteral("812-34-5678"));
  // Queued before the click, because the question comes up and is answered while the click is
  // still being handled.
  prompter_.queueAnswer(Answer::No);
  s->updateButton->click();
  const auto prompt = prompter_.last();
  EXPECT_EQ(prompt.text, QStringLiteral("Valid Social Security Numbers can not start with 8.  Do "
                                        "you still want to update?"));
  EXPECT_EQ(prompt.title, QStringLiteral("Social Security Number Entered 812-34-5678"));
  EXPECT_EQ(prompt.defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(employee(2, "SSN"), "379-50-4882");
  // The refused number is still in the box, so a second Update asks again without new typing, and
  // this time Yes stores it.
  prompter_.queueAnswer(Answer::Yes);
  s->updateButton->click();
  EXPECT_EQ(employee(2, "SSN"), "812-34-5678");
}

TEST_F(SetupsCommandsTest, AnotherEmployeesSsnIsAskedAbout) {
  choose(s->numberPicker, QStringLiteral("2"));
  // This SSN is stored with employee 1, so the question lists that employee by number and name; No
  // leaves employee 2 with the old one.
  type(s->ssnBox, QStringLiteral("381-22-6417"));
  prompter_.queueAnswer(Answer::No);
  s->updateButton->click();
  EXPECT_TRUE(prompter_.last().text.startsWith(
      QStringLiteral("The following Employees Have This Same Social Security Number")));
  EXPECT_TRUE(prompter_.last().text.contains(QStringLiteral("1 DALE R MORGAN")));
  EXPECT_EQ(employee(2, "SSN"), "379-50-4882");
}

TEST_F(SetupsCommandsTest, DeactivatingAnEmployeeOnTheW2Page) {
  choose(s->lastFirstPicker, QStringLiteral("HOLT KAREN"));
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("2"));
  s->pageOptions[0]->click();
  s->inactiveOption->click();
  s->updateButton->click();
  // Only the Active field is meant to change; the salary is read as well because saving writes the
  // employee from all the pages.
  EXPECT_EQ(employee(2, "Active"), "0");
  EXPECT_EQ(employee(2, "Salary"), "1850");
}

TEST_F(SetupsCommandsTest, DeleteAsksAndRemovesTheEmployeeWithItsLines) {
  choose(s->numberPicker, QStringLiteral("3"));
  // Asked twice, No and then Yes, so that the first count proves the row was still there for the
  // second click to remove.
  prompter_.queueAnswer(Answer::No);
  s->deleteButton->click();
  EXPECT_EQ(prompter_.last().title, QStringLiteral("Deleting is PERMANENT!"));
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("Select * from Employees where ID = 3"), 1);
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_EQ(count("Select * from Employees where ID = 3"), 0);
  // Wage lines and deductions are tied to the employee by ID alone, so rows left behind would
  // belong to whoever was given number 3 next.
  EXPECT_EQ(count("Select * from EmployeeTS where ID = 3"), 0);
  EXPECT_EQ(count("Select * from EmployeeDeductions where ID = 3"), 0);
  EXPECT_EQ(s->numberPicker->findText(QStringLiteral("3")), -1);
  EXPECT_EQ(s->page(), Page::Federal);
  // On the cleared screen Delete does nothing.
  const int before = messages().size();
  s->deleteButton->click();
  EXPECT_EQ(messages().size(), before);
}

TEST_F(SetupsCommandsTest, AnEmployeeWithPaychecksIsMadeInactiveInstead) {
  // The one paycheck in the database, put in after SetUp cleared the rest. Yes is still answered
  // to the delete question, yet the row stays and only Active goes to 0.
  ShellProgramFolder::open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Insert Into PayRecord (Sequence, EmployeeID) Values (1, 4)");
  choose(s->numberPicker, QStringLiteral("4"));
  prompter_.queueAnswer(Answer::Yes);
  s->deleteButton->click();
  EXPECT_TRUE(messages().contains(QStringLiteral(
      "Payroll checks exist for this employee.  It will be marked as inactive, but can not be "
      "deleted as long as Payroll checks exist for this employee.")));
  EXPECT_EQ(employee(4, "Active"), "0");
  EXPECT_EQ(employee(4, "FirstLast"), "TOM BAKER");
}

TEST_F(SetupsCommandsTest, ExitReportsEveryMissingTaxTable) {
  // Gives employee 4 two table names that the tax table list does not hold. Both have to appear in
  // the same message, which shows that the check goes on after the first missing one.
  ShellProgramFolder::open("Sample Farm/CompanyPayroll.MDB")
      ->execute(
          "Update Employees Set StateTaxTable = 'Ohio', Local1TaxTable = 'Toledo' "
          "where ID = 4");
  s->exitButton->click();
  processDeletes();
  const QString message = messages().last();
  EXPECT_TRUE(
      message.contains(QStringLiteral("Tax Table Ohio no longer is in the Tax Table list.")));
  EXPECT_TRUE(
      message.contains(QStringLiteral("Tax Table Toledo no longer is in the Tax Table list.")));
  EXPECT_FALSE(message.contains(QStringLiteral("aborted")));
  // The screen has been deleted by now and `s` points to nothing usable, so the search goes
  // through Screens.
  EXPECT_EQ(Screens::find<Setups>(), nullptr);
  EXPECT_TRUE(Screens::find<QvPayrollMenu>()->isVisible());
}

TEST_F(SetupsCommandsTest, NewHireFormsPrintFromTheReportsPanel) {
  // Collects the reports that the options produce, so it has to exist before the first click on
  // one.
  qv::report::KeepingReportSink sink;
  choose(s->numberPicker, QStringLiteral("3"));
  s->reportsButton->click();
  EXPECT_TRUE(s->newHireFrame->isVisible());
  EXPECT_FALSE(s->reportsButton->isVisible());
  EXPECT_FALSE(s->i9Option->isEnabled());
  EXPECT_EQ(s->newHireHeading->text(),
            QStringLiteral("New Hire Reports for Employee Number 3  -  LUIS A ORTEGA"));
  // Clicked twice for two reports: the option unchecks itself after printing, so the same form can
  // be asked for again without choosing another in between.
  s->michiganOption->click();
  s->michiganOption->click();
  ASSERT_EQ(sink.reports.size(), 2u);
  EXPECT_FALSE(s->michiganOption->isChecked());
  const QString text = qv::report::renderText(sink.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("LUIS A ORTEGA")));
  EXPECT_TRUE(text.contains(QStringLiteral("SAMPLE FARM")));
  EXPECT_TRUE(text.contains(QStringLiteral("376-11-8290")));
  // This option stays checked and produces no report; the count of 2 carries on to the Ohio form,
  // which is the third.
  s->federalW4Option->click();
  EXPECT_EQ(sink.reports.size(), 2u);
  EXPECT_TRUE(s->federalW4Option->isChecked());
  s->ohioOption->click();
  ASSERT_EQ(sink.reports.size(), 3u);
  EXPECT_TRUE(qv::report::renderText(sink.lastReport()).contains(QStringLiteral("HEA 7048")));

  // Both forms as PDF, each one page that reads as the form.
  for (size_t i : {size_t{0}, size_t{2}}) {
    // Reports 0 and 2 are the first Michigan form and the Ohio form; report 1 is the repeated
    // Michigan click.
    const QString pdf = QString::fromStdString(file(i == 0 ? "michigan.pdf" : "ohio.pdf"));
    ASSERT_TRUE(qv::print::renderPdf(*sink.reports[i], pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the pdftotext program the test still proves that the PDF can be written, and leaves
    // out the reading of its text.
    if (pdftotext.isEmpty()) continue;
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished());
    const QString printed = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("LUIS A ORTEGA"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("381234567"))) << printed.toStdString();
    // pdftotext ends each page with a form feed, so one of them means one page.
    EXPECT_EQ(printed.count(u'\f'), 1) << "one page";
    // Set QV_KEEP_PDF to a folder to keep the two files for a look. QFile::copy does not
    // overwrite, so older copies there have to be removed first.
    if (const char* keep = std::getenv("QV_KEEP_PDF"))
      QFile::copy(pdf, QString::fromLatin1(keep) + (i == 0 ? "/michigan.pdf" : "/ohio.pdf"));
  }
  s->newHireDoneButton->click();
  EXPECT_FALSE(s->newHireFrame->isVisible());
  EXPECT_TRUE(s->reportsButton->isVisible());
  EXPECT_TRUE(s->federalPage->isVisible());
}

TEST_F(SetupsCommandsTest, ANumberAnotherEmployeeHoldsIsNeverTakenOver) {
  s->addButton->click();
  // Number 2 belongs to Karen Holt. Leaving the box changes it to the next unused number, 5, so
  // the save makes a new row instead of writing over hers.
  type(s->numberBoxes[0], QStringLiteral("2"));
  EXPECT_EQ(
      messages().last(),
      QStringLiteral("This ID is already used.  I am changing the ID to the next unused ID."));
  EXPECT_EQ(s->numberBoxes[0]->text(), QStringLiteral("5"));
  type(s->firstNameBox, QStringLiteral("new"));
  type(s->lastNameBox, QStringLiteral("hand"));
  s->updateButton->click();
  EXPECT_EQ(employee(2, "FirstLast"), "KAREN HOLT");
  EXPECT_EQ(employee(5, "FirstLast"), "NEW HAND");
}

TEST_F(SetupsCommandsTest, TheWindowBoxAsksBeforeAnAddIsThrownAway) {
  s->addButton->click();
  type(s->firstNameBox, QStringLiteral("half"));
  prompter_.queueAnswer(Answer::No);
  // Closing the window is a way out that stays open during an add, when the Exit button is off. No
  // keeps the screen, the add and the typed name.
  s->close();
  processDeletes();
  // Checked with ASSERT after the pending deletes have run, since the lines below would otherwise
  // use a deleted screen.
  ASSERT_NE(Screens::find<Setups>(), nullptr);
  EXPECT_TRUE(s->addMode());
  EXPECT_EQ(s->firstNameBox->text(), QStringLiteral("HALF"));
}

}  // namespace
