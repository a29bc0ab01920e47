// Every box of the payroll that takes digits alone reads the digits 0-9 and nothing else: a
// number written in full-width or Arabic-Indic digits, or with a sign, is refused by the box's
// own words, never read as 0 or as another number. No date box takes a sign inside a date.

#include <gtest/gtest.h>

#include <functional>

#include "payroll/PayrollFolder.h"
#include "payroll/batch/BatchPostingChecks.h"
#include "payroll/batch/TimeSheetBatchSheet.h"
#include "payroll/employees/EmployeeCommands.h"
#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/paychecks/PaycheckControllerShared.h"
#include "payroll/reports/ReportPickerLists.h"
#include "payroll/setup/EmployerInfoRecord.h"
#include "platform/basic/Digits.h"

namespace {

using qv::payroll::BatchPostingChecks;
using qv::payroll::EmployeeCommands;
using qv::payroll::EmployeeEntryRules;
using qv::payroll::EmployerInfoRecord;
using qv::payroll::TimeSheetBatchSheet;

// "1001" written in other digits of the same values.
QString fullWidth(const QString& digits) {
  QString t;
  for (QChar c : digits) t += QChar(c.unicode() - u'0' + 0xFF10);
  return t;
}
QString arabicIndic(const QString& digits) {
  QString t;
  for (QChar c : digits) t += QChar(c.unicode() - u'0' + 0x0660);
  return t;
}

class DigitsOnlyBoxesTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    PayrollFolder::SetUp();
    provideCompanyPayroll();
    addEmployee(7, "Ann Lee", " ");
  }
};

TEST_F(DigitsOnlyBoxesTest, OnlyTheDigitsZeroToNineAreTaken) {
  TimeSheetBatchSheet sheet(
      {qfile("Farm/CompanyPayroll.MDB"), qfile("Farm/CompanyTimeSheet.MDB"), QString()});
  struct Box {
    const char* name;
    QString digits;  // a text the box takes
    std::function<bool(const QString&)> takes;
  };
  const Box boxes[] = {
      {"1st Check Number", "1001",
       [](const QString& t) { return BatchPostingChecks::CheckFirstCheckNumber(t).isEmpty(); }},
      {"Employer's EIN", "123456789",
       [](const QString& t) { return !EmployerInfoRecord::einRefusal(t).has_value(); }},
      {"SSN", "123456789",
       [](const QString& t) {
         return !EmployeeCommands::ssnRuleQuestion(EmployeeEntryRules::FormatEmployeeSSN(t))
                     .has_value();
       }},
      {"US ZIP Code", "50010", [](const QString& t) { return EmployeeEntryRules::zipTaken(t); }},
      {"Type Employee Number", "7",
       [](const QString& t) { return EmployeeEntryRules::typedEmployeeNumber(t).has_value(); }},
      {"batch sheet's Employee ID", "7",
       [&sheet](const QString& t) { return sheet.chooseEmployee(t); }},
      {"Date Of Birth (eight digits)", "03311960",
       [](const QString& t) { return EmployeeEntryRules::boxDate(t).has_value(); }},
      {"Date Hired (six digits)", "033126",
       [](const QString& t) { return EmployeeEntryRules::boxDate(t).has_value(); }},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.name);
    EXPECT_TRUE(box.takes(box.digits));
    EXPECT_FALSE(box.takes(fullWidth(box.digits))) << "full-width";
    EXPECT_FALSE(box.takes(arabicIndic(box.digits))) << "Arabic-Indic";
    if (box.digits.size() > 1) {
      EXPECT_FALSE(box.takes(box.digits.left(1) + fullWidth(box.digits.mid(1)))) << "mixed";
    }
    EXPECT_FALSE(box.takes("+" + box.digits)) << "sign";
  }
}

TEST(Digits09, AreTheAsciiDigitsAlone) {
  EXPECT_TRUE(qv::basic::AllDigits09(QStringLiteral("0123456789")));
  for (const QString& t : {QString(), QStringLiteral(" 1"), QStringLiteral("+1"),
                           QStringLiteral("1.0"), fullWidth("1001"), arabicIndic("1001"),
                           QString::fromUtf8("\u06F1\u06F0"), QString::fromUtf8("\u0967")})
    EXPECT_FALSE(qv::basic::AllDigits09(t)) << t.toStdString();
}

}  // namespace

// A sign inside a date is no separator: each payroll box that reads a date refuses it, as it
// refuses "1/+3/2026", and still takes the date with its own separators.
TEST(DateBoxes, ASignInsideADateIsNoDate) {
  struct Reader {
    const char* name;
    std::function<bool(const QString&)> takes;
  };
  const Reader readers[] = {
      {"employee's dates",
       [](const QString& t) { return EmployeeEntryRules::boxDate(t).has_value(); }},
      {"report pickers' dates",
       [](const QString& t) { return qv::payroll::ReportPickerLists::readDate(t).has_value(); }},
      {"paycheck's dates",
       [](const QString& t) { return qv::payroll::controller::readEntry(t).has_value(); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(r.takes("1/3/2026"));
    EXPECT_TRUE(r.takes("1-3-2026"));
    for (const char* t : {"1/-3/2026", "1/3/-2026", "1.3.-2026", "1/+3/2026", "1-3--2026"})
      EXPECT_FALSE(r.takes(QString::fromLatin1(t))) << t;
  }
}
