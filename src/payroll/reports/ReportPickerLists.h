#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/basic/Date.h"

namespace qv::payroll {

// One employee as the report pickers offer it.
struct PickerEmployee {
  long long id = 0;
  QString firstLast;
  QString lastFirst;
};

// A check date as a pick list shows it ("m/d/yy") with the date itself, so that a chosen entry
// never has to be read back from its two-digit year.
struct PickerDate {
  qv::basic::Date date;
  QString text;
};

// What the payroll report pickers list and look up: check dates of a payroll year, employees
// in the orders the lists want, the company's bank accounts. Reads only; every typed value
// reaches SQL as a bound parameter.
class ReportPickerLists {
 public:
  explicit ReportPickerLists(QString payrollDbPath);

  // The payroll year of a year box's text; nothing when the text is not a whole number.
  static std::optional<long> reportYear(const QString& yearText);
  // The distinct check dates of the checks of a payroll year.
  std::vector<PickerDate> payDates(long year, bool newestFirst) const;
  // The distinct check dates of every stored check, newest first.
  std::vector<PickerDate> allPayDates() const;

  // Every employee, active or not, in the table's stored order.
  std::vector<PickerEmployee> employeesInStoredOrder() const;
  std::vector<PickerEmployee> employeesByFirstLast() const;
  std::vector<PickerEmployee> employeesByLastFirst() const;
  // The active employees, in the order the database returns them.
  std::vector<PickerEmployee> activeEmployees() const;

  // Look-ups among all employees; the first row the database returns wins a tie.
  std::optional<PickerEmployee> byId(long long id) const;
  std::optional<PickerEmployee> byFirstLast(const QString& name) const;
  std::optional<PickerEmployee> byLastFirst(const QString& name) const;
  // The typed employee number of the time-sheet frame: the first employee, by number, whose
  // number is at least the typed one. Nothing for " ", "" or a text that is not a number.
  std::optional<PickerEmployee> atOrAbove(const QString& typed) const;

  // The bank-account groups of the books (entity and account "Cash"), by name, without
  // "Undistributed Cash".
  static QStringList bankGroups(const QString& booksDbPath);

  // "m/d/yy".
  static QString shortDate(const qv::basic::Date& date);
  // A typed or listed date, month first; nothing when it is not a date.
  static std::optional<qv::basic::Date> readDate(const QString& text);
  // The leading number of a text (blanks skipped, 0 when it begins with no number).
  static long long leadingNumber(const QString& text);

  // The ending check number when the focus leaves it: empty becomes " ", then the starting
  // number when that is not empty; an ending number below the starting one takes the starting
  // one. Two numbers compare as numbers, anything else as text.
  static QString endingCheckOnLeave(const QString& start, const QString& end);

 private:
  std::vector<PickerEmployee> employees(const char* sql) const;
  std::optional<PickerEmployee> firstWhere(const char* sql, const QString& key) const;
  std::vector<PickerDate> dates(const char* sql, const std::vector<long>& year) const;

  QString payrollDb_;
};

}  // namespace qv::payroll
