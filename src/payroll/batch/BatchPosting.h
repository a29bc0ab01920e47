#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "payroll/batch/TimeSheetBatchStore.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

class PaycheckController;

// The posting of one check date's batch sheets as paychecks: for each sheet, in employee
// order, the paycheck controller takes the employee, the dates, the check number and the
// sheet's lines (the employee's standing lines cleared first, so nothing is paid twice) and
// stores and posts the paycheck. A sheet whose paycheck was stored leaves the batch database
// with its lines and H-2A row, and the next check number follows it; a sheet whose paycheck
// was refused keeps its lines and burns no check number. A sheet without pay lines makes no
// paycheck and goes with the date's other posted sheets.
class BatchPosting {
 public:
  struct Choices {
    qv::basic::Date date;
    QString accountType;
    QString account;
    QString firstCheckNumber;  // a whole number (the checks refuse anything else)
    qv::basic::Date periodEnd;
  };
  struct Sheet {
    long long sequence = 0;
    long long employeeId = 0;
    bool stored = false;
    bool skipped = false;  // no pay lines
    long paycheck = 0;     // the stored paycheck's number
    QString checkNumber;
    QString message;  // why it was not stored, as it was told
    // The reason was not told while the run went on: the end of the run tells it (once).
    bool toldAtTheEnd = false;
    // Another check of the account carried the number the run came to: what the user is told
    // of the number this paycheck took instead.
    QString checkNumberNotice;
  };
  struct Result {
    std::vector<Sheet> sheets;
    QString nextCheckNumber;
    // Not empty when the run failed as a whole: then no sheet was posted (every sheet is kept).
    QString failure;
    int stored() const;
    int refused() const;
    // The notices of the numbers passed over, in the order of the sheets.
    QStringList checkNumberNotices() const;
    // What the end of a run tells of it: how many checks were made for the date, with their
    // first and last numbers, how many sheets were kept, and why, for a sheet the run passed
    // over without a word (an in-active employee's).
    QString summary(const qv::basic::Date& date) const;
  };
  // Told before each sheet that reaches the paycheck ("<date> Employee - <id>").
  using Progress = std::function<void(const QString&)>;

  // The controller must have started up; the run leaves it as it found it (Cancel at the end).
  // The run is one transaction over the books, the payroll, the batch and the H-2A hours
  // databases, with a savepoint per sheet: a refused sheet (or one whose writes failed) is
  // taken back alone and the run goes on; the date's posted sheets land together at the end,
  // or, when the end fails, none of them (Result::failure).
  // Each paycheck takes the number the run has come to, or, when another check of the
  // pay-from account carries it (in the books or among the stored paychecks), the next number
  // none carries, read inside the run's transaction; the number a stored paycheck took is
  // followed by the next one.
  static Result Post(PaycheckController& paycheck, TimeSheetBatchStore& store,
                     const Choices& choices, const Progress& progress = {});

  // The first number from `from` on that no check of the pay-from account carries.
  static long long FreeCheckNumber(qv::db::Database& books, qv::db::Database& payroll,
                                   const QString& accountType, const QString& account,
                                   long long from);
  // What the user is told of a check that takes `given` because another check of the account
  // carries `wanted`.
  static QString CheckNumberNotice(const QString& account, long long wanted, long long given);
  // Why an in-active employee's sheet makes no check.
  static QString InactiveEmployeeNotice(long long employeeId);

 private:
  struct PendingSheet {
    BatchSheet sheet;
    std::optional<BatchH2AHours> h2a;
  };
  static Sheet postOne(PaycheckController& paycheck, const TimeSheetBatchStore& store,
                       qv::db::Database& books, const PendingSheet& pending, const Choices& choices,
                       const QString& dateText, long long wanted, const Progress& progress);
};

}  // namespace qv::payroll
