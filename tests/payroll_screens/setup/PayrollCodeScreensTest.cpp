// The labor-code and deduction screens as a user meets them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/DeductionSetup.h"
#include "payroll/setup/screens/DistributionBoxes.h"
#include "payroll/setup/screens/LaborCodeSetup.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ControlCharacters.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/TypedAmount.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"
#include "support/qt/Paste.h"

namespace {

using qv::forms::Answer;
using qv::forms::ComboBox;
using qv::forms::Screens;
using qv::payroll::DeductionSetup;
using qv::payroll::LaborCodeSetup;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

// Tests open a code screen from the payroll setup menu, fill its boxes, press Update and read the
// result from the company's payroll database. Groups and adjustment rules are kept in the books
// database, so tests about groups look there as well.
class PayrollCodeScreensTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    openSetupMenu();
  }
  // Matches the entry's whole text, leading blanks and all, so " ADD NEW GROUP" needs its blank. A
  // missing entry marks the test failed without stopping it, and the box keeps its old choice.
  void choose(ComboBox* box, const QString& item) {
    for (int i = 0; i < box->ListCount(); ++i)
      if (box->List(i) == item) {
        box->setListIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  // Entity goes first, because the account list is filled from the entity taken.
  void pickLaborAccount(qv::payroll::DistributionBoxes* d) {
    choose(d->entityBox, QStringLiteral("Farm"));
    choose(d->accountBox, QStringLiteral("Labor Hired"));
  }
  // Runs a new query at each call, so a test sees what is stored now. Where nothing may be found,
  // EOF has to be asked before a field is read.
  std::unique_ptr<qv::db::Recordset> row(const char* sql) {
    return open("Sample Farm/CompanyPayroll.MDB")->openRecordset(sql);
  }
  // The first row the query yields holds these figures.
  void expectFigures(const char* sql,
                     std::initializer_list<std::pair<const char*, double>> figures) {
    auto rs = row(sql);
    // A failed ASSERT leaves this helper and not the test that called it; it is here so that no
    // field is read without a row.
    ASSERT_FALSE(rs->EOF()) << sql;
    for (const auto& [field, figure] : figures)
      EXPECT_DOUBLE_EQ(rs->field(field).toDouble(), figure) << field;
  }
};

TEST_F(PayrollCodeScreensTest, AddALaborCodeWithANewGroup) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), QStringLiteral("Labor Code Setup for Sample Farm"));
  s->codeBox->setText(QStringLiteral("Milking"));
  choose(s->categoryBox, QStringLiteral("Regular Labor Code"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  EXPECT_TRUE(s->distribution->accountBox->List(1).startsWith(u'*'));
  choose(s->distribution->enterpriseBox, QStringLiteral("Dairy"));
  // Choosing the ADD row asks at once for the name and then the units, so both answers are queued
  // beforehand and in that order.
  prompter_.queueText(QStringLiteral("Milkers' Crew"));
  prompter_.queueText(QStringLiteral("Hours"));
  choose(s->distribution->groupBox, QStringLiteral(" ADD NEW GROUP"));
  // The apostrophe is taken out of the name: Milkers' Crew becomes Milkers Crew, in the box and in
  // both databases.
  EXPECT_EQ(s->distribution->groupBox->Text(), QStringLiteral("Milkers Crew"));
  s->rateBox->setText(QStringLiteral("15.5"));
  s->updateButton->click();
  auto rs = row("Select * from LaborCodes");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("LaborCode").toString(), "Milking");
  EXPECT_EQ(rs->field("Group").toString(), "Milkers Crew");
  EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), 15.5);
  // The test sets none of these flags itself, so they show what the screen gives a new code of
  // this kind.
  EXPECT_TRUE(rs->field("C943").toBool());
  EXPECT_FALSE(rs->field("C941").toBool());
  EXPECT_FALSE(rs->field("ShowBox13").toBool());
  EXPECT_TRUE(rs->field("Active").toBool());
  EXPECT_EQ(open("Sample Farm/CompanyDefault.MDB")
                ->openRecordset("Select * from [Group] where [Group] = 'Milkers Crew'")
                ->field("Unit")
                .toString(),
            "Hours");
}

// A new group goes to the accounts its account's adjustment rules name, in the rules' four
// account columns only: no further pass through the adjusted account of the first rule found.
// The group's own row gets one blank for units left empty, each copy the empty answer itself.
// A code typed after Update refused the empty one replaces the blank put into the box: it is
// stored as typed, with no blank before it.
TEST_F(PayrollCodeScreensTest, ACodeTypedAfterTheRefusalIsStoredWithoutALeadingBlank) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(qv::test::activate(s));
  // Alt+U is Update's access key; the code box is still empty, so it is refused.
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(messages().last(), QStringLiteral("You must have a labor code before you can update."));
  // The keys typed next go to whichever widget has the focus, so the test stops here if that is
  // not the code box.
  ASSERT_EQ(QApplication::focusWidget(), s->codeBox);
  qv::test::typeKeys(QStringLiteral("Field work"));
  EXPECT_EQ(s->codeBox->Text(), QStringLiteral("Field work"));
  choose(s->categoryBox, QStringLiteral("Regular Labor Code"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  s->updateButton->click();
  EXPECT_EQ(row("Select * from LaborCodes")->field("LaborCode").toString(), "Field work");
}

TEST_F(PayrollCodeScreensTest, ANewGroupGoesOnlyToTheAccountsItsRulesName) {
  auto books = open("Sample Farm/CompanyDefault.MDB");
  // Any rules already in the sample books could add accounts of their own to the expected rows.
  books->execute("Delete * from Adjustments");
  // Labor Hired is the account the new group is made for. Rule 1 names it as the account used,
  // rule 3 as the account adjusted. Rule 2 shares just Wages Payable with rule 1, so Custom Hire,
  // Crew C and Crew D must not get the group.
  const char* rules[][5] = {
      // EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo
      {"Farm", "Labor Hired", "Wages Payable", "Crew A", "Crew B"},
      // adjusts the same account, without naming Labor Hired: reached only by a further pass
      {"Farm", "Custom Hire", "Wages Payable", "Crew C", "Crew D"},
      // another entity's rule naming the account still links it
      {"Shop", "Parts", "Labor Hired", "Crew E", "Crew F"},
  };
  for (const auto& r : rules)
    books->execute(
        "Insert Into Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, "
        "AccountNo) Values (?, ?, ?, ?, ?)",
        {r[0], r[1], r[2], r[3], r[4]});
  // Stored beforehand under other capitals and with a unit, so the copy for Crew B meets a row
  // that is already there.
  books->execute(
      "Insert Into [Group] (Entity, Account, [Group], Unit) Values ('Farm', 'Crew B', "
      "'MILKERS', 'Hd')");

  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  ASSERT_NE(s, nullptr);
  pickLaborAccount(s->distribution);
  prompter_.queueText(QStringLiteral("  Milkers"));
  prompter_.queueText(QString());  // Cancel: no units
  choose(s->distribution->groupBox, QStringLiteral(" ADD NEW GROUP"));
  EXPECT_EQ(s->distribution->groupBox->Text(), QStringLiteral("Milkers"));

  // Rowid gives the order of insertion, which puts the earlier Crew B row first. The comparison
  // ignores capitals, so MILKERS is found too.
  auto rows = books->openRecordset(
      "Select Entity, Account, Unit from [Group] where [Group] = 'Milkers' Order By rowid");
  // Each entry reads entity/account/[unit]. After Crew B and the chosen Labor Hired come Wages
  // Payable and Crew A from rule 1, then Parts, Crew E and Crew F from rule 3. They are stored
  // under Farm, although rule 3 belongs to Shop.
  std::vector<std::string> added;
  for (; !rows->EOF(); rows->MoveNext())
    added.push_back(rows->field("Entity").toString() + "/" + rows->field("Account").toString() +
                    "/[" +
                    (rows->field("Unit").isNull() ? "null" : rows->field("Unit").toString()) + "]");
  // Crew B holds MILKERS already (the books compare names without letter case): it is left.
  EXPECT_EQ(added, (std::vector<std::string>{"Farm/Crew B/[Hd]", "Farm/Labor Hired/[ ]",
                                             "Farm/Wages Payable/[]", "Farm/Crew A/[]",
                                             "Farm/Parts/[]", "Farm/Crew E/[]", "Farm/Crew F/[]"}));

  // A name the account has under other capitals adds nothing, and the box shows it as stored.
  prompter_.queueText(QStringLiteral("MILKERS"));
  prompter_.queueText(QStringLiteral("Hd"));
  choose(s->distribution->groupBox, QStringLiteral(" ADD NEW GROUP"));
  EXPECT_EQ(s->distribution->groupBox->Text(), QStringLiteral("Milkers"));
  // Still the seven rows listed above: one from before, one for the chosen account and five
  // copies.
  EXPECT_EQ(books->openRecordset("Select Count(*) as N from [Group] where [Group] = 'Milkers'")
                ->field("N")
                .toInt(),
            7);
}

// Two texts that stand in the lists but name nothing storable are tried in turn: a heading row as
// the account, then the ADD row's text as the group. Update names the problem and writes no code.
TEST_F(PayrollCodeScreensTest, AHeadingOrAnUnaddedGroupIsNeverStoredAsTheKey) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  s->codeBox->setText(QStringLiteral("Harvest"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  choose(s->distribution->entityBox, QStringLiteral("Farm"));
  s->distribution->accountBox->setListIndex(1);  // a heading row
  EXPECT_TRUE(s->distribution->accountBox->Text().startsWith(u'*'));
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is not an account of Farm")));
  choose(s->distribution->accountBox, QStringLiteral("Labor Hired"));
  // setText puts in the words without choosing the row, so no name or units are asked for.
  s->distribution->groupBox->setText(QStringLiteral(" ADD NEW GROUP"));
  s->updateButton->click();
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is not a group of Labor Hired")));
  EXPECT_TRUE(row("Select * from LaborCodes")->EOF());
}

TEST_F(PayrollCodeScreensTest, ACutNameAsksBeforeOverwritingAnotherCode) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  // A code name is kept to 30 characters. The second name has 34, and its first 30 are the same as
  // the first name, so both lead to one stored code.
  const QString thirty = QStringLiteral("Custom Harvest Crew Wages 2019");
  ASSERT_EQ(thirty.size(), 30);
  for (const QString& code : {thirty, thirty + QStringLiteral("-XYZ")}) {
    s->codeBox->setText(code);
    choose(s->payMethodBox, QStringLiteral("Hourly"));
    pickLaborAccount(s->distribution);
    // The rates differ, 10 and then 20, so the stored amount tells which Update won.
    s->rateBox->setText(code.size() > 30 ? QStringLiteral("20") : QStringLiteral("10"));
    s->updateButton->click();  // the second time: No, the default
  }
  EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("is already stored")));
  EXPECT_DOUBLE_EQ(row("Select * from LaborCodes")->field("Amount").toDouble(), 10);
}

// Delete removes a code no employee setup uses. While EmployeeTS has a row with it, the code is
// kept and its Active flag cleared instead.
TEST_F(PayrollCodeScreensTest, AUsedCodeIsHiddenInsteadOfDeleted) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  s->codeBox->setText(QStringLiteral("Milking"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  s->updateButton->click();
  // Written in capitals while the code is Milking, so the use has to be found without regard to
  // case.
  open("Sample Farm/CompanyPayroll.MDB")
      ->execute("Insert Into EmployeeTS (ID, LineNum, LaborCode) Values (1, 1, 'MILKING')");
  choose(s->codeBox, QStringLiteral("Milking"));
  EXPECT_EQ(s->distribution->accountBox->Text(), QStringLiteral("Labor Hired"));
  s->deleteButton->click();
  EXPECT_TRUE(prompter_.texts().contains(
      QStringLiteral("This Labor Code is used in an Employee setup.  It can only be hidden.")));
  auto rs = row("Select * from LaborCodes");
  ASSERT_FALSE(rs->EOF());
  EXPECT_FALSE(rs->field("Active").toBool());
  // With its one use gone, the same code can be deleted, even though it is hidden by now.
  open("Sample Farm/CompanyPayroll.MDB")->execute("Delete * from EmployeeTS");
  s->codeBox->setText(QStringLiteral("Milking"));
  s->deleteButton->click();
  EXPECT_TRUE(row("Select * from LaborCodes")->EOF());
}

TEST_F(PayrollCodeScreensTest, AddADeductionAndChangeItByAnyCase) {
  DeductionSetup* s = pressPayrollMenu<DeductionSetup>("Command1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->distribution->entityBox->List(0), QStringLiteral(" Blank"));
  // Deductions offer a blank entity in row 0 and leave Cash out; findText gives -1 for an entry
  // that is absent.
  EXPECT_EQ(s->distribution->entityBox->findText(QStringLiteral("Cash")), -1);
  s->nameBox->setText(QStringLiteral("Health Insurance"));
  choose(s->typeBox, QStringLiteral("D Box 13"));
  EXPECT_TRUE(s->explanationLabel->text().startsWith(QStringLiteral("D - Elective")));
  choose(s->distribution->entityBox, QStringLiteral("Farm"));
  choose(s->distribution->accountBox, QStringLiteral("Insurance"));
  s->amountBox->setText(QStringLiteral("25"));
  s->federalBox->setChecked(true);
  s->updateButton->click();
  auto rs = row("Select * from DefaultDeductions");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("TypeofDeduction").toString(), "D Box 13");
  // The test ticks the federal box itself but not ShowBox13, which the screen sets for this D Box
  // 13 deduction.
  EXPECT_TRUE(rs->field("ShowBox13").toBool());
  EXPECT_TRUE(rs->field("ExemptFederal").toBool());
  EXPECT_EQ(rs->field("Group").toString(), " ");
  // After a stored Update the type no longer shows D Box 13, so the stored record is picked from
  // the name list before it is changed.
  EXPECT_EQ(s->typeBox->Text(), QStringLiteral("Regular Deduction"));
  choose(s->nameBox, QStringLiteral("Health Insurance"));
  EXPECT_EQ(s->amountBox->text(), QStringLiteral("25"));
  s->nameBox->setText(QStringLiteral("HEALTH INSURANCE"));
  s->updateButton->click();
  // The new capitals find the same record: it is updated, not added to, and takes the name as
  // typed last.
  EXPECT_EQ(row("Select Count(*) As N from DefaultDeductions")->field("N").toInt(), 1);
  EXPECT_EQ(row("Select * from DefaultDeductions")->field("DeductionName").toString(),
            "HEALTH INSURANCE");
}

// The default boxes are read by the typed-amount rule: a figure with thousands commas or a
// dollar sign is read whole, a rate keeps its four places, and a figure that is not an amount
// or too large to be kept to the cent is refused with its message and nothing is stored.
TEST_F(PayrollCodeScreensTest, ALaborCodesDefaultsAreReadAsTypedAmounts) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  s->codeBox->setText(QStringLiteral("Milking"));
  choose(s->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(s->distribution);
  const QString nothingSaved = QStringLiteral("\rNothing was saved.");
  struct Refused {
    qv::forms::TextBox* box;
    const char* typed;
    QString message;
  };
  for (const Refused& r :
       {Refused{
            s->hoursBox, "100000000000000000000",
            QStringLiteral("Default Hours: ") + qv::shell::TooLargeAmountMessage() + nothingSaved},
        Refused{s->rateBox, "12 an hour",
                QStringLiteral("Default Rate: \"12 an hour\" is not an amount.") + nothingSaved},
        Refused{s->unitsBox, "-100000000000000000000",
                QStringLiteral("Default Units: ") + qv::shell::TooLargeAmountMessage() +
                    nothingSaved}}) {
    // Good figures go back into the three boxes before one is spoiled, so each message comes from
    // that one box.
    s->rateBox->setText(QStringLiteral("15"));
    s->hoursBox->setText(QStringLiteral("8"));
    s->unitsBox->setText(QStringLiteral("0"));
    r.box->setText(QString::fromLatin1(r.typed));
    s->updateButton->click();
    EXPECT_EQ(prompter_.texts().last(), r.message) << r.typed;
    EXPECT_TRUE(row("Select * from LaborCodes")->EOF()) << r.typed;
    EXPECT_EQ(s->codeBox->Text(), QStringLiteral("Milking"));
  }
  // The dollar sign and the comma are passed over, the rate is not rounded to cents, and an empty
  // box counts as 0.
  s->rateBox->setText(QStringLiteral("$12.3456"));
  s->hoursBox->setText(QStringLiteral("1,234.5"));
  s->unitsBox->setText(QString());
  s->updateButton->click();
  // The column names differ from the boxes: the hours box goes into Units, 1234.5, and the units
  // box into Weight, 0.
  expectFigures("Select * from LaborCodes",
                {{"Amount", 12.3456}, {"Units", 1234.5}, {"Weight", 0}});
}

TEST_F(PayrollCodeScreensTest, ADeductionsDefaultsAreReadAsTypedAmounts) {
  DeductionSetup* s = pressPayrollMenu<DeductionSetup>("Command1");
  s->nameBox->setText(QStringLiteral("Health Insurance"));
  choose(s->distribution->entityBox, QStringLiteral("Farm"));
  choose(s->distribution->accountBox, QStringLiteral("Insurance"));
  // Leaving a box: an amount shows with two decimals; any other text ("seven", a figure too
  // large to be kept) stays as typed for the Update to name, never wiped to 0.00.
  for (auto [typed, shown] :
       {std::pair{"12,345.678", "12345.68"}, std::pair{"$7", "7.00"}, std::pair{"seven", "seven"},
        std::pair{"NaN", "NaN"}, std::pair{"100000000000000000000", "100000000000000000000"}}) {
    s->weightBox->setText(QString::fromLatin1(typed));
    // Emitted by hand, so the formatting runs without moving the focus. 12,345.678 is rounded to
    // 12345.68.
    emit s->weightBox->lostFocus();
    EXPECT_EQ(s->weightBox->text(), QString::fromLatin1(shown)) << typed;
  }
  // The last case has left its oversized figure in the weight box, and that is what Update
  // refuses.
  s->updateButton->click();
  EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Default Weight: ") +
                                          qv::shell::TooLargeAmountMessage() +
                                          QStringLiteral("\rNothing was saved."));
  // A good weight lets Update get as far as the amount. The 2 stays in the box and is stored in
  // the end.
  s->weightBox->setText(QStringLiteral("2"));
  s->amountBox->setText(QStringLiteral("25 a month"));
  s->updateButton->click();
  EXPECT_EQ(prompter_.texts().last(),
            QStringLiteral("Default Amount: \"25 a month\" is not an amount.\r"
                           "Nothing was saved."));
  EXPECT_TRUE(row("Select * from DefaultDeductions")->EOF());
  EXPECT_EQ(s->nameBox->Text(), QStringLiteral("Health Insurance"));
  s->amountBox->setText(QStringLiteral("1,250.50"));
  s->unitsBox->setText(QStringLiteral("$3"));
  s->updateButton->click();
  expectFigures("Select * from DefaultDeductions",
                {{"Amount", 1250.5}, {"Units", 3}, {"Weight", 2}});
}

TEST_F(PayrollCodeScreensTest, KeyRingsOfTheCodeScreens) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  s->show();
  s->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s, qv::test::kWaitLimitMs));
  // Leaving the code box first (a new code empties the category then).
  s->excludeFicaBox->setFocus();
  // The category decides where the ring goes after excludeFicaBox: to box14Box for a regular code,
  // and straight back to codeBox for A Box 13.
  choose(s->categoryBox, QStringLiteral("Regular Labor Code"));
  QTest::keyClick(s->excludeFicaBox, Qt::Key_Return);
  EXPECT_TRUE(s->box14Box->hasFocus());
  QTest::keyClick(s->box14Box, Qt::Key_Down);
  EXPECT_TRUE(s->codeBox->hasFocus());
  choose(s->categoryBox, QStringLiteral("A Box 13"));
  s->excludeFicaBox->setFocus();
  QTest::keyClick(s->excludeFicaBox, Qt::Key_Return);
  EXPECT_TRUE(s->codeBox->hasFocus());
  s->exitButton->click();
  processDeletes();
  DeductionSetup* d = pressPayrollMenu<DeductionSetup>("Command1");
  d->show();
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d, qv::test::kWaitLimitMs));
  d->nameBox->setFocus();
  QTest::keyClick(d->nameBox, Qt::Key_Return);
  EXPECT_TRUE(d->typeBox->hasFocus());
  QTest::keyClick(d->typeBox, Qt::Key_Up);
  EXPECT_TRUE(d->nameBox->hasFocus());
}

// A NUL or line feed pasted into a labor code's or a deduction's name was stored with it: the
// name box takes it out as it goes in and says so once, and the code is stored as shown.
TEST_F(PayrollCodeScreensTest, PastedControlCharactersNeverReachACodesName) {
  LaborCodeSetup* labor = pressPayrollMenu<LaborCodeSetup>("Command2");
  ASSERT_NE(labor, nullptr);
  // Two control characters go in, the NUL and the line feed, and one message comes out for both.
  qv::test::pasteInto(labor->codeBox,
                      QStringLiteral("Milk") + QChar(u'\0') + QStringLiteral("ing\n"));
  EXPECT_EQ(prompter_.texts(), QStringList{qv::forms::ControlCharactersMessage()});
  choose(labor->payMethodBox, QStringLiteral("Hourly"));
  pickLaborAccount(labor->distribution);
  labor->updateButton->click();
  EXPECT_EQ(prompter_.texts().size(), 1) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(row("Select LaborCode from LaborCodes")->field(0).toString(), "Milking");
  labor->exitButton->click();
  qv::test::processDeletes();

  DeductionSetup* deduction = pressPayrollMenu<DeductionSetup>("Command1");
  ASSERT_NE(deduction, nullptr);
  prompter_.clear();
  // The tab between the words becomes a blank, so they stay apart, while the line break before
  // them and the NUL after them are dropped.
  qv::test::pasteInto(deduction->nameBox, QStringLiteral("\r\nHealth\tInsurance") + QChar(u'\0'));
  EXPECT_EQ(prompter_.texts(), QStringList{qv::forms::ControlCharactersMessage()});
  choose(deduction->distribution->entityBox, QStringLiteral("Farm"));
  choose(deduction->distribution->accountBox, QStringLiteral("Insurance"));
  deduction->updateButton->click();
  EXPECT_EQ(prompter_.texts().size(), 1) << prompter_.texts().join('|').toStdString();
  EXPECT_EQ(row("Select DeductionName from DefaultDeductions")->field(0).toString(),
            "Health Insurance");
}

}  // namespace

namespace {

// Enter on the entity box takes the entity typed and keeps the focus, as Enter does in every
// list; the next Tab goes on to Account, not past it.
TEST_F(PayrollCodeScreensTest, EnterTakesTheEntityAndTabGoesOnToAccount) {
  LaborCodeSetup* s = pressPayrollMenu<LaborCodeSetup>("Command2");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(qv::test::activate(s));
  qv::forms::ComboBox* entity = s->distribution->entityBox;
  ASSERT_GT(entity->ListCount(), 0);
  const QString farm = entity->List(entity->ListCount() - 1);
  entity->setFocus();
  ASSERT_TRUE(qv::test::waitFor([&] { return entity->hasFocus(); }));
  // Selected text is replaced by the keys. lineEdit gives null for a list that cannot be typed
  // into, hence the test.
  if (entity->lineEdit()) entity->lineEdit()->selectAll();
  qv::test::typeKeys(farm);
  qv::test::pressKey(Qt::Key_Return);
  // In an editable list the inner line edit can hold the focus, so a child of the box counts too.
  EXPECT_TRUE(entity->hasFocus() || entity->isAncestorOf(QApplication::focusWidget()))
      << "Enter moved the focus on";
  EXPECT_EQ(entity->Text(), farm);
  // Rows in the account list prove that Enter did more than leave the entity's text in the box.
  EXPECT_GT(s->distribution->accountBox->ListCount(), 0) << "the entity was not taken";
  qv::test::pressKey(Qt::Key_Tab);
  QWidget* account = s->distribution->accountBox;
  EXPECT_TRUE(QApplication::focusWidget() == account ||
              account->isAncestorOf(QApplication::focusWidget()))
      << "Tab skipped Account";
}

}  // namespace
