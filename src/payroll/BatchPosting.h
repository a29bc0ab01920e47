#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/basic/Date.h"

namespace qv::payroll {

class PaycheckController;
class TimeSheetBatchStore;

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
  };
  struct Result {
    std::vector<Sheet> sheets;
    QString nextCheckNumber;
    int stored() const;
    int refused() const;
  };
  // Told before each sheet that reaches the paycheck ("<date> Employee - <id>").
  using Progress = std::function<void(const QString&)>;

  // The controller must have started up; the run leaves it as it found it (Cancel at the end).
  static Result Post(PaycheckController& paycheck, TimeSheetBatchStore& store,
                     const Choices& choices, const Progress& progress = {});
};

}  // namespace qv::payroll
