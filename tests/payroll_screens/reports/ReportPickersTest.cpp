// The payroll report pickers as a user meets them: lists filled from the stored paychecks and
// employees, each group following the employee chosen in one of its lists.

#include "payroll/reports/screens/ReportPickers.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "payroll/reports/PayrollDetailFixture.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

namespace {

using qv::forms::ComboBox;
using qv::forms::TextBox;
using qv::payroll::ReportPickers;

// Walks the rows by index, so one comparison checks text, order and count together, a leading
// blank row included.
QStringList itemsOf(const ComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->ListCount(); ++i) items << list->List(i);
  return items;
}

// The user picks an entry from the list, as a click on it does.
void choose(ComboBox* list, int index) {
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
  // hand. The index goes first, so that a handler reading the list finds the new entry.
  list->setCurrentIndex(index);
  emit list->activated(index);
}

// The base fixture holds the paychecks and employees; this class adds four frames in one host
// widget and builds the pickers on first use. A test stores its rows, calls load with a year, and
// then works the public list members.
class ReportPickersTest : public qv::test::PayrollDetailFixture {
 protected:
  void SetUp() override {
    PayrollDetailFixture::SetUp();
    for (QGroupBox** frame : {&timeSheet_, &summary_, &w2_, &hours_})
      *frame = new QGroupBox(&host_);
  }
  ReportPickers& pickers() {
    // Made on the first call and handed back on later ones, so a reference kept as p stays good
    // through the test. The database paths are set here, before a caller can reach load.
    if (!pickers_) {
      pickers_ =
          std::make_unique<ReportPickers>(ReportPickers::Frames{timeSheet_, summary_, w2_, hours_});
      pickers_->setDatabases(payrollPath(), booksPath());
    }
    return *pickers_;
  }
  // Employees are stored in the order 3, 1, 9, 2, which is neither by number nor by name, so a
  // list's content shows which order it uses. Number 9 is the inactive one.
  void standardPayroll() {
    employee(3, "Cal", "Cole");
    employee(1, "Ann", "Bell");
    employee(9, "Dee", "Ames", false);
    employee(2, "Bob", "Zorn");
    check({.sequence = 1, .date = "2008-03-14", .theYear = 2008, .employee = 1});
    check({.sequence = 2, .date = "2008-01-04", .theYear = 2008, .employee = 2});
    check({.sequence = 3, .date = "2009-01-02", .theYear = 2008, .employee = 3});
    // Shares its date with check 1, so 3/14/08 would appear twice if the dates were not made
    // distinct.
    check({.sequence = 4, .date = "2008-03-14", .theYear = 2008, .employee = 2});
    check({.sequence = 5, .date = "2007-06-01", .theYear = 2007, .employee = 2});
    bankGroup("First Bank");
  }

  // Members go in reverse order: pickers_ is destroyed first, while the frames it was built on
  // still exist, and host_ last.
  QWidget host_;
  QGroupBox *timeSheet_ = nullptr, *summary_ = nullptr, *w2_ = nullptr, *hours_ = nullptr;
  std::unique_ptr<ReportPickers> pickers_;
};

TEST_F(ReportPickersTest, ControlsCarryTheirNamesInTheirFrames) {
  pickers();
  for (const char* name :
       {"Frame6", "Text4", "Combo1", "Combo2", "Combo3", "Combo5", "Text7", "Text8", "Combo4"})
    EXPECT_NE(timeSheet_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"Combo9", "Combo8", "Combo7", "Combo10", "Combo11"})
    EXPECT_NE(summary_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"Combo12", "Combo13", "Combo14"})
    EXPECT_NE(w2_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  for (const char* name : {"Combo17", "Combo18", "Text5", "Label13"})
    EXPECT_NE(hours_->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(ReportPickersTest, LoadFillsEveryListForTheReportYear) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  // The payroll year's dates, a check of 2008 paid in January 2009 among them.
  EXPECT_EQ(itemsOf(p.payDateList), (QStringList{" ", "1/2/09", "3/14/08", "1/4/08"}));
  EXPECT_EQ(itemsOf(p.summaryDateList), itemsOf(p.payDateList));
  EXPECT_EQ(itemsOf(p.endDateList), (QStringList{"1/2/09", "3/14/08", "1/4/08"}));
  // The start list rises and the end list falls, so the first entries, 1/4/08 and 1/2/09, span the
  // whole payroll year.
  EXPECT_EQ(itemsOf(p.startDateList), (QStringList{"1/4/08", "3/14/08", "1/2/09"}));
  EXPECT_EQ(p.startDateList->Text(), QStringLiteral("1/4/08"));
  EXPECT_EQ(p.endDateList->Text(), QStringLiteral("1/2/09"));
  EXPECT_EQ(p.summaryDateList->ListIndex(), -1);
  // The chosen entry's own date, not its two-digit year read back.
  EXPECT_EQ(ReportPickers::pickedDate(p.endDateList), (qv::basic::Date{2009, 1, 2}));

  // Numbers keep the stored order; the two name lists sort by the text they show, so one employee
  // can sit on different rows in the three lists.
  EXPECT_EQ(itemsOf(p.idList), (QStringList{" ", "3", "1", "9", "2"}));
  EXPECT_EQ(itemsOf(p.firstLastList),
            (QStringList{" ", "Ann Bell", "Bob Zorn", "Cal Cole", "Dee Ames"}));
  EXPECT_EQ(itemsOf(p.lastFirstList),
            (QStringList{" ", "Ames, Dee", "Bell, Ann", "Cole, Cal", "Zorn, Bob"}));
  EXPECT_EQ(itemsOf(p.bankList), (QStringList{" ", "Cash", "First Bank"}));
  for (auto* box : {p.idList, p.firstLastList, p.lastFirstList, p.payDateList, p.bankList})
    EXPECT_EQ(box->Text(), QStringLiteral(" ")) << box->objectName().toStdString();
  EXPECT_EQ(p.idBox->text(), QStringLiteral(" "));
  EXPECT_EQ(p.startCheckBox->text(), QStringLiteral(" "));
  EXPECT_EQ(p.endCheckBox->text(), QStringLiteral(" "));

  // The inactive employee is offered on the time-sheet lists only.
  EXPECT_EQ(itemsOf(p.summaryIdList), (QStringList{" ", "1", "2", "3"}));
  // The W-2 lists have no blank first row and keep the stored order, where the summary numbers are
  // sorted.
  EXPECT_EQ(itemsOf(p.w2IdList), (QStringList{"3", "1", "2"}));
  EXPECT_EQ(itemsOf(p.w2FirstLastList), (QStringList{"Cal Cole", "Ann Bell", "Bob Zorn"}));
  EXPECT_EQ(p.summaryIdList->Text(), QString());
  EXPECT_EQ(p.w2IdList->Text(), QString());
  EXPECT_EQ(itemsOf(p.quarterList), (QStringList{" ", "1", "2", "3", "4"}));
  EXPECT_EQ(p.hoursEmployeeName->text(), QString());
}

TEST_F(ReportPickersTest, SummaryIdsSortAsText) {
  for (long id = 1; id <= 12; ++id) employee(id, "E" + std::to_string(id), "L");
  pickers().load(QStringLiteral("2008"));
  EXPECT_EQ(itemsOf(pickers().summaryIdList).mid(0, 6),
            (QStringList{" ", "1", "10", "11", "12", "2"}));
}

// A number nobody has goes to the next higher one: 7 lies between 3 and 9 and gives 9, while 10 is
// above the highest and gives the blank row. Text that is not a number gives the blank row too.
TEST_F(ReportPickersTest, TypedEmployeeNumberFindsTheNextEmployee) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  struct Case {
    const char* typed;
    const char* id;
    const char* firstLast;
  } cases[] = {{"7", "9", "Dee Ames"}, {"0", "1", "Ann Bell"}, {"-4", "1", "Ann Bell"},
               {"10", " ", " "},       {"2", "2", "Bob Zorn"}, {"abc", " ", " "},
               {" ", " ", " "}};
  // The cases share one set of pickers, so a blank result after a match shows the former choice
  // was cleared: 10 follows -4, which had chosen employee 1.
  for (const auto& c : cases) {
    p.idBox->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(p.idList->Text(), QString::fromLatin1(c.id)) << c.typed;
    EXPECT_EQ(p.firstLastList->Text(), QString::fromLatin1(c.firstLast)) << c.typed;
  }
}

TEST_F(ReportPickersTest, TimeSheetListsFollowTheChosenEmployee) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  // Bob Zorn is on row 4 here but on row 2 of the first-last list, so following by row number
  // would choose the wrong name.
  choose(p.lastFirstList, 4);  // "Zorn, Bob"
  EXPECT_EQ(p.idList->Text(), QStringLiteral("2"));
  EXPECT_EQ(p.firstLastList->Text(), QStringLiteral("Bob Zorn"));
  choose(p.idList, 3);  // "9"
  EXPECT_EQ(p.firstLastList->Text(), QStringLiteral("Dee Ames"));
  EXPECT_EQ(p.lastFirstList->Text(), QStringLiteral("Ames, Dee"));
  choose(p.firstLastList, 0);
  EXPECT_EQ(p.idList->Text(), QStringLiteral(" "));
  EXPECT_EQ(p.lastFirstList->Text(), QStringLiteral(" "));
}

TEST_F(ReportPickersTest, SummaryAndW2GroupsFollowTheChosenEmployee) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  choose(p.summaryLastFirstList, 3);  // sorted: " ", "Bell, Ann", "Cole, Cal", "Zorn, Bob"
  EXPECT_EQ(p.summaryIdList->Text(), QStringLiteral("2"));
  EXPECT_EQ(p.summaryFirstLastList->Text(), QStringLiteral("Bob Zorn"));
  choose(p.summaryIdList, 0);
  EXPECT_EQ(p.summaryFirstLastList->Text(), QStringLiteral(" "));
  EXPECT_EQ(p.summaryLastFirstList->Text(), QStringLiteral(" "));

  choose(p.w2FirstLastList, 0);  // the first active employee, in all three
  EXPECT_EQ(p.w2IdList->Text(), QStringLiteral("3"));
  EXPECT_EQ(p.w2LastFirstList->Text(), QStringLiteral("Cole, Cal"));
  choose(p.w2IdList, 2);
  EXPECT_EQ(p.w2FirstLastList->Text(), QStringLiteral("Bob Zorn"));
}

TEST_F(ReportPickersTest, DateAndQuarterExcludeEachOther) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  choose(p.quarterList, 3);
  choose(p.summaryDateList, 2);
  // The date choice sends the quarter back to its blank row, index 0, rather than to no choice at
  // all.
  EXPECT_EQ(p.quarterList->ListIndex(), 0);
  choose(p.quarterList, 1);
  EXPECT_EQ(p.summaryDateList->ListIndex(), 0);
  // Another year drops the date choice and keeps the quarter.
  choose(p.summaryDateList, 1);
  choose(p.quarterList, 2);
  p.FillPayDateLists(QStringLiteral("2007"));
  EXPECT_EQ(p.summaryDateList->ListIndex(), -1);
  EXPECT_EQ(p.quarterList->Text(), QStringLiteral("2"));
  EXPECT_EQ(itemsOf(p.startDateList), (QStringList{"6/1/07"}));
  // A year that is not a number leaves the lists as they are.
  p.FillPayDateLists(QStringLiteral("abc"));
  EXPECT_EQ(itemsOf(p.startDateList), (QStringList{"6/1/07"}));
}

TEST_F(ReportPickersTest, CheckNumberRangeKeepsItsEndAtOrAboveItsStart) {
  standardPayroll();
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  host_.show();
  host_.activateWindow();
  // The range rule runs as focus moves between the boxes, and focus events need an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_, qv::test::kWaitLimitMs));
  p.endCheckBox->setText(QStringLiteral("175"));
  p.startCheckBox->setFocus();
  p.startCheckBox->setText(QStringLiteral("150"));
  p.endCheckBox->setFocus();
  QApplication::processEvents();
  // Going from the start box to the end box puts the start number in it, even over the higher 175.
  EXPECT_EQ(p.endCheckBox->text(), QStringLiteral("150"));

  // The numbers are compared by value: as text 10 would be below 9, yet it is kept. An end that is
  // below the start, empty or blank takes the start number.
  struct Case {
    const char *start, *end, *after;
  } cases[] = {{"9", "10", "10"}, {"12", "9", "12"}, {"12", "", "12"}, {"12", " ", "12"}};
  for (const auto& c : cases) {
    p.startCheckBox->setText(QString::fromLatin1(c.start));
    // Focus comes before the text, because arriving from the start box can overwrite what the end
    // box holds. Going on to idBox then leaves the end box and runs the check.
    p.endCheckBox->setFocus();
    p.endCheckBox->setText(QString::fromLatin1(c.end));
    p.idBox->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(p.endCheckBox->text(), QString::fromLatin1(c.after)) << c.start << "/" << c.end;
  }
}

TEST_F(ReportPickersTest, HoursEmployeeShowsTheNameOfTheTypedNumber) {
  for (long id = 1; id <= 12; ++id)
    employee(id, "E" + std::to_string(id), "L" + std::to_string(id));
  pickers().load(QStringLiteral("2008"));
  auto& p = pickers();
  // The leading digits count and the rest is dropped. Employees 1 and 12 both exist, so reading
  // just the first digit would show E1 L1.
  p.hoursEmployeeBox->setText(QStringLiteral("12abc"));
  EXPECT_EQ(p.hoursEmployeeName->text(), QStringLiteral("E12 L12"));
  EXPECT_EQ(p.hoursEmployee(), 12);
  p.hoursEmployeeBox->setText(QStringLiteral("abc"));
  EXPECT_EQ(p.hoursEmployeeName->text(), QString());
  EXPECT_EQ(p.hoursEmployee(), 0);
}

}  // namespace
