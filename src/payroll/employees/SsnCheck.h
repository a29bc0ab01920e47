#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::payroll {

// The check of the employees' social security and INS numbers. It looks at the form of a
// number only. Nothing is stored by the check itself: the repairs it can make (blanks around
// an over-long value, nine digits without dashes) are proposed, and stored only when the
// caller applies them.
class SsnCheck {
 public:
  struct Repair {
    long long id = 0;
    QString name;
    QString stored;
    QString repaired;
  };
  struct Lists {
    QStringList invalid;       // List1
    QStringList duplicateSsn;  // List2
    QStringList duplicateIns;  // List4
  };

  // Over-long values trimmed of blanks (one blank when nothing is left); values that are then
  // exactly nine digits given the dashes of ddd-dd-dddd. Nothing else is changed: a value of
  // other characters or another length is listed by the check as it is.
  static std::vector<Repair> proposedRepairs(const QString& payrollDbPath);
  // Stores the repairs in one transaction; a row whose SSN changed since it was proposed is
  // left as it is.
  static void applyRepairs(const QString& payrollDbPath, const std::vector<Repair>& repairs);

  // The three result lists, with their headings and sections. `progress` is told each step as
  // it starts ("Checking 11 Digit Numbers", "Adding Numbers <> 11", "Checking for Duplicates",
  // "Checking " and each value looked for).
  static Lists check(const QString& payrollDbPath,
                     const std::function<void(const QString&)>& progress = {});

  // The form ddd-dd-dddd with the exclusion rules (no 8 or 9 first, no 000, 00 or 0000 part).
  static bool meetsCriteria(const QString& ssn);
  // "<ID in plain number form> - <name>    <value>".
  static QString employeeLine(long long id, const QString& name, const QString& value);

  static QString repairQuestion(const std::vector<Repair>& repairs);
};

}  // namespace qv::payroll
