// A new record on the payroll screens starts as the first new one did: the paycheck, the group
// time sheet and the employee, each filled box by box, then stored or cancelled; the next new
// record shows nothing of it but what carries over by design (the last check date, the last
// pay-from account, the next free number).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "payroll/batch/screens/TimeSheetAuto.h"
#include "payroll/employees/screens/Setups.h"
#include "payroll/paychecks/PaycheckController.h"
#include "payroll/paychecks/screens/PayLineGrid.h"
#include "payroll/paychecks/screens/TimeSheet.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/DeductionSetup.h"
#include "payroll/setup/screens/LaborCodeSetup.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll/setup/screens/TaxTableSetup.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "support/qt/NewRecordBoxes.h"

namespace {

using qv::forms::Screens;
using qv::payroll::Setups;
using qv::payroll::TimeSheet;
using qv::payroll::TimeSheetAuto;
using qv::test::processDeletes;

class PayrollNewRecordTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installBatchFiles();
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    for (const char* table : {"Employees", "EmployeeTS", "EmployeeDeductions", "PayRecord"})
      payroll->execute(std::string("Delete From ") + table);
    qv::test::addJoField(*payroll);
    qv::test::addJoFieldsHealthInsurance(*payroll);
    // A second deduction to choose.
    payroll->execute(
        "Insert Into DefaultDeductions (DeductionName, Active, Units, Weight, Amount, Entity, "
        "Account, Enterprise, [Group]) Values ('Advance', True, 0, 0, 10, 'Farm', 'Insurance', "
        "' ', ' ')");
    payroll->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
        "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (4, "
        "'Al Barn', 'Barn Al', '2 Road', '556', '123-45-6790', ' ', True, ' ', ' ', ' ', 52, "
        "14, 1.5)");
    qv::payroll::registerPayrollScreens();
    openPayrollMenu();
  }
};

// A payroll menu button pressed; the screen it opens, or null.
template <class S>
S* fromPayrollMenu(const char* button) {
  Screens::find<qv::payroll::QvPayrollMenu>()->button(QString::fromLatin1(button))->click();
  processDeletes();
  return Screens::find<S>();
}

// ---- the paycheck

TimeSheet* openPaycheck() { return fromPayrollMenu<TimeSheet>("Command18"); }

void addPaycheck(TimeSheet* s) { s->addButton->click(); }

// Every box of a paycheck typed: the dates, the employee, a pay line's hours, a manual tax, the
// pay-from account, the check number, print check, and the check date changed on Check/Update.
void fillPaycheck(TimeSheet* s) {
  s->checkDateBox->setText(QStringLiteral("03, 13, 2026"));
  s->periodEndBox->setText(QStringLiteral("03, 13, 2026"));
  s->idPicker->setListIndex(0);  // Jo Field
  s->tabs->setTab(1);
  s->regularGrid->clickCell(1, 4);
  s->regularGrid->editor()->selectAll();
  QTest::keyClicks(s->regularGrid->editor(), QStringLiteral("38"));
  QTest::keyClick(s->regularGrid->editor(), Qt::Key_Return);
  s->tabs->setTab(4);
  s->accountTypeBox->setListIndex(0);  // Cash
  s->payFromGroupBox->setListIndex(1);
  s->checkNumberBox->setText(QStringLiteral("2001"));
  s->printCheckBox->setChecked(false);
  s->changeDateBox->setFocus();
  QTest::keyClicks(s->changeDateBox, QStringLiteral("031426"));
  s->manualTaxBoxes[0]->setFocus();
  s->manualTaxBoxes[0]->selectAll();
  QTest::keyClicks(s->manualTaxBoxes[0], QStringLiteral("12.00"));
  s->checkNumberBox->setFocus();
}

// ---- the group time sheet

TimeSheetAuto* openGroupSheet() { return fromPayrollMenu<TimeSheetAuto>("Command11"); }

void fillGroupSheet(TimeSheetAuto* s) {
  s->employeeIdBox->setFocus();
  QTest::keyClicks(s->employeeIdBox, QStringLiteral("3"));
  s->regularGrid->clickCell(1, 4);
  s->regularGrid->editor()->selectAll();
  QTest::keyClicks(s->regularGrid->editor(), QStringLiteral("38"));
  QTest::keyClick(s->regularGrid->editor(), Qt::Key_Return);
  s->tabs->setTab(int(TimeSheetAuto::Tab::OtherPay));
  s->tabs->setTab(int(TimeSheetAuto::Tab::Deductions));
  s->tabs->setTab(int(TimeSheetAuto::Tab::TimeSheet));
}

// ---- the employee

Setups* openEmployees() {
  auto* s = fromPayrollMenu<Setups>("Command3");
  if (s) s->show();
  return s;
}

void addEmployee(Setups* s) { s->addButton->click(); }

// Every page of a new employee typed, with what Update takes.
void fillEmployee(Setups* s) {
  s->selectPage(Setups::Page::NameAddress);
  s->firstNameBox->setText(QStringLiteral("ANA"));
  s->middleNameBox->setText(QStringLiteral("M"));
  s->lastNameBox->setText(QStringLiteral("ROW"));
  s->locationBox->setText(QStringLiteral("SUITE 2"));
  s->deliveryBox->setText(QStringLiteral("3 HILL RD"));
  s->cityBox->setText(QStringLiteral("MASON"));
  for (int i = 0; i < s->stateBox->ListCount(); ++i)
    if (s->stateBox->List(i).startsWith(QStringLiteral("MI"))) s->stateBox->setListIndex(i);
  s->zipBox->setText(QStringLiteral("48854"));
  s->zipExtensionBox->setText(QStringLiteral("1234"));
  s->w2Boxes[1]->setChecked(true);
  s->selectPage(Setups::Page::Federal);
  s->ssnBox->setText(QStringLiteral("123-45-6791"));
  s->insBox->setText(QStringLiteral("A1"));
  s->phoneBox->setText(QStringLiteral("5175550101"));
  s->unemploymentCodeBox->setText(QStringLiteral("U-2"));
  s->statusOptions[2]->setChecked(true);
  s->eicOptions[1]->setChecked(true);
  s->payCycleOptions[2]->setChecked(true);
  s->fedAllowancesBox->setText(QStringLiteral("2"));
  s->fedAdjustmentBox->setText(QStringLiteral("5.00"));
  s->exemptFicaBox->setChecked(true);
  s->birthdayBox->setText(QStringLiteral("03, 04, 1990"));
  s->selectPage(Setups::Page::StateLocal);
  s->stateAllowancesBox->setText(QStringLiteral("1"));
  s->stateAdditionalBox->setText(QStringLiteral("2.00"));
  s->selectPage(Setups::Page::Wages);
  s->hourlyRateBox->setText(QStringLiteral("14.00"));
  s->salaryBox->setText(QStringLiteral("10.00"));
  s->perUnitBox->setText(QStringLiteral("0.5000"));
  s->payTypeBoxes[0]->setListIndex(1);
  s->lineHoursBoxes[0]->setText(QStringLiteral("40.00"));
  s->selectPage(Setups::Page::Deductions);
  s->deductionAmountBoxes[0]->setText(QStringLiteral("3.00"));
  s->selectPage(Setups::Page::Federal);
}

// ---- the table

// The grids' cell editors, hidden between cells: each takes its cell's text as it opens.
const QStringList kCellEditors{"TextRegInput", "TextOtherInput", "TextDeductionInput"};

struct NewRecordCase {
  const char* name;
  std::function<QWidget*()> open;
  std::function<void(QWidget*)> newRecord;  // the screen's way to its next new record
  std::function<void(QWidget*)> fill;
  std::function<void(QWidget*)> finish;  // store, or cancel, and start the next new record
  QStringList carryOvers;                // what the next new record takes from the one before
};

TEST_F(PayrollNewRecordTest, ANewRecordShowsNothingOfTheRecordBefore) {
  const QStringList paycheckDates{"MyDate1", "Label40", "Text9", "MyDate2"};
  const NewRecordCase cases[] = {
      {"paycheck stored", [] { return openPaycheck(); },
       [](QWidget* w) { addPaycheck(static_cast<TimeSheet*>(w)); },
       [](QWidget* w) { fillPaycheck(static_cast<TimeSheet*>(w)); },
       [](QWidget* w) {
         // Update leaves the screen at the next new paycheck.
         static_cast<TimeSheet*>(w)->updateButton->click();
       },
       // The last check date and period end, the pay-from account with its options, and its
       // next check number.
       paycheckDates + QStringList{"Combo6", "ComboGroup", "Text17", "Check1", "Check2"}},
      {"paycheck cancelled", [] { return openPaycheck(); },
       [](QWidget* w) { addPaycheck(static_cast<TimeSheet*>(w)); },
       [](QWidget* w) { fillPaycheck(static_cast<TimeSheet*>(w)); },
       [](QWidget* w) {
         auto* s = static_cast<TimeSheet*>(w);
         s->cancelButtons[4]->click();
         addPaycheck(s);
       },
       paycheckDates},
      {"group time sheet stored",
       [] { return openGroupSheet(); },
       [](QWidget*) {},
       [](QWidget* w) { fillGroupSheet(static_cast<TimeSheetAuto*>(w)); },
       [](QWidget* w) { static_cast<TimeSheetAuto*>(w)->updateButton->click(); },
       // The check date stays for the next employee's sheet; the list holds it now.
       {"Text1", "Text9", "List1"}},
      {"group time sheet cancelled",
       [] { return openGroupSheet(); },
       [](QWidget*) {},
       [](QWidget* w) { fillGroupSheet(static_cast<TimeSheetAuto*>(w)); },
       [](QWidget* w) { static_cast<TimeSheetAuto*>(w)->cancelButtons[1]->click(); },
       {"Text1", "Text9"}},
      {"employee stored",
       [] { return openEmployees(); },
       [](QWidget* w) { addEmployee(static_cast<Setups*>(w)); },
       [](QWidget* w) { fillEmployee(static_cast<Setups*>(w)); },
       [](QWidget* w) {
         auto* s = static_cast<Setups*>(w);
         s->updateButton->click();
         addEmployee(s);
       },
       // The next free employee number.
       {"TextENumber(0)", "TextENumber(1)", "TextENumber(2)", "TextENumber(3)", "TextENumber(4)"}},
      {"stored employee shown, typed over and cancelled",
       [] { return openEmployees(); },
       [](QWidget* w) { addEmployee(static_cast<Setups*>(w)); },
       [](QWidget* w) {
         auto* s = static_cast<Setups*>(w);
         s->cancelButton->click();
         s->numberPicker->setListIndex(1);  // Jo Field
         fillEmployee(s);
       },
       [](QWidget* w) {
         auto* s = static_cast<Setups*>(w);
         s->cancelButton->click();
         addEmployee(s);
       },
       {}},
  };
  for (const NewRecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* screen = c.open();
    ASSERT_NE(screen, nullptr);
    if (c.name == std::string("group time sheet stored") ||
        c.name == std::string("group time sheet cancelled")) {
      prompter_.queueText(QStringLiteral("031526"));
      static_cast<TimeSheetAuto*>(screen)->dateList->setListIndex(0);
    }
    c.newRecord(screen);
    const auto first = qv::test::newRecordBoxes(*screen);
    c.fill(screen);
    c.finish(screen);
    const auto next = qv::test::newRecordBoxes(*screen);
    QStringList carried = qv::test::carriedOver(first, next, c.carryOvers + kCellEditors);
    for (QString& line : carried)
      if (line.size() > 160) line = line.left(160) + QStringLiteral("...");
    EXPECT_EQ(carried.join(u'\n').toStdString(), "") << messages().join(u'|').toStdString();
    // Back to the menu for the next screen, the record dropped.
    prompter_.queueAnswer(qv::forms::Answer::Yes);
    prompter_.queueAnswer(qv::forms::Answer::Yes);
    screen->close();
    processDeletes();
    prompter_.clear();
  }
}

}  // namespace

// ---- another record over typed work

struct TypedWorkCase {
  const char* name;
  std::function<QWidget*()> typeWork;         // the screen with work typed, not saved
  std::function<void(QWidget*)> showAnother;  // what loads another record over it
  std::function<QString(QWidget*)> work;      // what the work shows
  std::function<QString(QWidget*)> shown;     // whom or what the screen shows
  // The window box over the same work asks too (false: it asked already before).
  bool windowBoxAsks = true;
};

TEST_F(PayrollNewRecordTest, AnotherRecordOverTypedWorkIsShownOnlyWhenTheUserAgrees) {
  auto typeHours = [](qv::payroll::PayLineGrid* grid, const char* hours) {
    grid->clickCell(1, 4);
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), QString::fromLatin1(hours));
    QTest::keyClick(grid->editor(), Qt::Key_Return);
  };
  auto groupSheetTyped = [this, typeHours] {
    auto* s = openGroupSheet();
    if (!s) return s;
    prompter_.queueText(QStringLiteral("031526"));
    s->dateList->setListIndex(0);
    s->employeeIdBox->setFocus();
    QTest::keyClicks(s->employeeIdBox, QStringLiteral("3"));
    typeHours(s->regularGrid, "38");
    return s;
  };
  auto paycheckTyped = [typeHours] {
    auto* s = openPaycheck();
    if (!s) return s;
    s->addButton->click();
    s->idPicker->setListIndex(0);  // Jo Field, 3
    s->tabs->setTab(1);
    typeHours(s->regularGrid, "38");
    s->tabs->setTab(0);
    return s;
  };
  auto employeeTyped = [](bool adding) {
    auto* s = openEmployees();
    if (!s) return s;
    if (adding) {
      s->addButton->click();
      QTest::keyClicks(s->firstNameBox, QStringLiteral("ANA"));
    } else {
      s->numberPicker->setListIndex(1);  // Jo Field, 3
      s->selectPage(Setups::Page::Federal);
      s->phoneBox->selectAll();
      QTest::keyClicks(s->phoneBox, QStringLiteral("5175550199"));
    }
    s->selectPage(Setups::Page::Federal);
    return s;
  };
  // A code setup screen with its first stored code shown and a default typed over.
  auto codeTyped = [](auto* s, const char* nameBox, const char* defaultBox) -> QWidget* {
    if (!s) return nullptr;
    s->show();
    auto* names = s->template findChild<qv::forms::ComboBox*>(QString::fromLatin1(nameBox));
    auto* box = s->template findChild<qv::forms::TextBox*>(QString::fromLatin1(defaultBox));
    if (!names || !box || names->ListCount() < 2) return nullptr;
    names->setListIndex(0);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7.25"));
    return s;
  };
  auto codeBox = [](QWidget* w, const char* name) {
    return w->findChild<qv::forms::TextBox*>(QString::fromLatin1(name))->text();
  };
  auto codeName = [](QWidget* w, const char* name) {
    return w->findChild<qv::forms::ComboBox*>(QString::fromLatin1(name))->Text();
  };
  // Two stored checks of Jo Field's, the first opened again and its hours typed over.
  auto storedCheckTyped = [typeHours] {
    auto* s = openPaycheck();
    if (!s) return s;
    s->addButton->click();
    for (const char* number : {"2001", "2002"}) {
      s->checkDateBox->setText(QStringLiteral("03, 13, 2026"));
      s->periodEndBox->setText(QStringLiteral("03, 13, 2026"));
      s->idPicker->setListIndex(0);
      s->tabs->setTab(4);
      s->accountTypeBox->setListIndex(0);
      s->payFromGroupBox->setListIndex(1);
      s->checkNumberBox->setText(QString::fromLatin1(number));
      s->updateButton->click();
    }
    s->cancelButtons[5]->click();
    s->idPicker->setListIndex(0);
    emit s->storedCheckPicker->gotFocus();
    if (s->storedCheckPicker->ListCount() != 3) return static_cast<TimeSheet*>(nullptr);
    s->storedCheckPicker->setListIndex(1);
    s->tabs->setTab(1);
    typeHours(s->regularGrid, "38");
    s->tabs->setTab(0);
    return s;
  };
  using qv::payroll::TaxTableSetup;
  auto taxTable = [](QWidget* w) { return static_cast<TaxTableSetup*>(w); };
  const TypedWorkCase cases[] = {
      {"stored paycheck's lines typed over, another stored check chosen", storedCheckTyped,
       [](QWidget* w) { static_cast<TimeSheet*>(w)->storedCheckPicker->setListIndex(2); },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->regularGrid->grid()->TextMatrix(1, 4); },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->checkNumberBox->text(); }},
      {"tax levels typed at the opening, a table chosen",
       [] {
         auto* s = fromPayrollMenu<TaxTableSetup>("Command4");
         if (!s) return s;
         s->show();
         s->clickCell(1, TaxTableSetup::TaxRate);
         s->cellEditor->selectAll();
         QTest::keyClicks(s->cellEditor, QStringLiteral("12.5"));
         return s;
       },
       [taxTable](QWidget* w) {
         auto* list = taxTable(w)->tableList;
         for (int i = 0; i < list->ListCount(); ++i)
           if (list->List(i) == QLatin1String("Federal Single")) list->setListIndex(i);
       },
       [taxTable](QWidget* w) { return taxTable(w)->cellText(1, TaxTableSetup::TaxRate); },
       [taxTable](QWidget* w) { return taxTable(w)->typeBox->Text(); }, false},
      {"labor code's default typed, another code chosen",
       [codeTyped] {
         return codeTyped(fromPayrollMenu<qv::payroll::LaborCodeSetup>("Command2"),
                          "ComboLaborCode", "DefaulPAmount");
       },
       [](QWidget* w) {
         w->findChild<qv::forms::ComboBox*>(QStringLiteral("ComboLaborCode"))->setListIndex(1);
       },
       [codeBox](QWidget* w) { return codeBox(w, "DefaulPAmount"); },
       [codeName](QWidget* w) { return codeName(w, "ComboLaborCode"); }},
      {"deduction's default typed, another deduction chosen",
       [codeTyped] {
         return codeTyped(fromPayrollMenu<qv::payroll::DeductionSetup>("Command1"),
                          "ComboDefaultDeductions", "DefaultAmount");
       },
       [](QWidget* w) {
         w->findChild<qv::forms::ComboBox*>(QStringLiteral("ComboDefaultDeductions"))
             ->setListIndex(1);
       },
       [codeBox](QWidget* w) { return codeBox(w, "DefaultAmount"); },
       [codeName](QWidget* w) { return codeName(w, "ComboDefaultDeductions"); }},
      {"new employee, a digit typed into Type Employee Number", [&] { return employeeTyped(true); },
       [](QWidget* w) { QTest::keyClicks(static_cast<Setups*>(w)->numberLookupBox, "3"); },
       [](QWidget* w) { return static_cast<Setups*>(w)->firstNameBox->text(); },
       [](QWidget* w) { return static_cast<Setups*>(w)->numberBoxes[0]->text(); }, false},
      {"stored employee changed, another picked", [&] { return employeeTyped(false); },
       [](QWidget* w) { static_cast<Setups*>(w)->firstLastPicker->setListIndex(1); },
       [](QWidget* w) { return static_cast<Setups*>(w)->phoneBox->text(); },
       [](QWidget* w) { return static_cast<Setups*>(w)->numberBoxes[0]->text(); }, false},
      {"paycheck lines typed, another ID typed", paycheckTyped,
       [](QWidget* w) {
         auto* s = static_cast<TimeSheet*>(w);
         s->typedIdBox->setFocus();
         s->typedIdBox->selectAll();
         QTest::keyClicks(s->typedIdBox, QStringLiteral("4"));
         QTest::keyClick(s->typedIdBox, Qt::Key_Return);
       },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->regularGrid->grid()->TextMatrix(1, 4); },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->employeeBoxes[1]->text(); }, false},
      {"paycheck lines typed, another employee picked", paycheckTyped,
       [](QWidget* w) { static_cast<TimeSheet*>(w)->lastFirstPicker->setListIndex(0); },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->regularGrid->grid()->TextMatrix(1, 4); },
       [](QWidget* w) { return static_cast<TimeSheet*>(w)->employeeBoxes[1]->text(); }, false},
      {"group time sheet typed, another ID typed", groupSheetTyped,
       [](QWidget* w) { QTest::keyClicks(static_cast<TimeSheetAuto*>(w)->employeeIdBox, "4"); },
       [](QWidget* w) {
         return static_cast<TimeSheetAuto*>(w)->regularGrid->grid()->TextMatrix(1, 4);
       },
       [](QWidget* w) { return static_cast<TimeSheetAuto*>(w)->employeeNameBox->text(); }},
      {"group time sheet typed, another date typed", groupSheetTyped,
       [](QWidget* w) {
         auto* s = static_cast<TimeSheetAuto*>(w);
         s->checkDateBox->selectAll();
         QTest::keyClicks(s->checkDateBox, QStringLiteral("0"));
       },
       [](QWidget* w) {
         return static_cast<TimeSheetAuto*>(w)->regularGrid->grid()->TextMatrix(1, 4);
       },
       [](QWidget* w) { return static_cast<TimeSheetAuto*>(w)->checkDateBox->text(); }},
  };
  // The window box over the same work asks too; No keeps the window and the work.
  for (const TypedWorkCase& c : cases) {
    if (!c.windowBoxAsks) continue;
    SCOPED_TRACE(std::string(c.name) + ": the window box");
    QWidget* screen = c.typeWork();
    ASSERT_NE(screen, nullptr);
    const QString work = c.work(screen);
    prompter_.clear();
    prompter_.queueAnswer(qv::forms::Answer::No);
    const QPointer<QWidget> alive(screen);
    screen->close();
    processDeletes();
    EXPECT_EQ(prompter_.prompts().size(), 1u) << messages().join(u'|').toStdString();
    if (alive.isNull()) {
      ADD_FAILURE() << "the window went, and the work with it";
      prompter_.clear();
      continue;
    }
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(c.work(screen), work);
    prompter_.clear();
    for (int i = 0; i < 3; ++i) prompter_.queueAnswer(qv::forms::Answer::Yes);
    screen->close();
    processDeletes();
    prompter_.clear();
  }
  for (const TypedWorkCase& c : cases) {
    for (const auto answer : {qv::forms::Answer::No, qv::forms::Answer::Yes}) {
      SCOPED_TRACE(std::string(c.name) + (answer == qv::forms::Answer::Yes ? ": Yes" : ": No"));
      QWidget* screen = c.typeWork();
      ASSERT_NE(screen, nullptr);
      const QString work = c.work(screen);
      const QString shown = c.shown(screen);
      prompter_.clear();
      prompter_.queueAnswer(answer);
      c.showAnother(screen);
      EXPECT_EQ(messages().count(qv::forms::UnsavedWork::question()), 1)
          << messages().join(u'|').toStdString();
      for (const auto& p : prompter_.prompts())
        if (p.text == qv::forms::UnsavedWork::question()) {
          EXPECT_EQ(p.defaultButton, qv::forms::DefaultButton::Second);
        }
      if (answer == qv::forms::Answer::No) {
        EXPECT_EQ(c.work(screen), work);
        EXPECT_EQ(c.shown(screen), shown);
      } else {
        EXPECT_NE(c.shown(screen), shown);
      }
      prompter_.clear();
      for (int i = 0; i < 3; ++i) prompter_.queueAnswer(qv::forms::Answer::Yes);
      screen->close();
      processDeletes();
      prompter_.clear();
    }
  }
}
