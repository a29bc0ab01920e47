#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "payroll/employees/EmployeeEntry.h"

namespace qv::payroll {

// What the employee screen's commands do to the employee file: the questions Update asks
// before it stores (the social security rules and the numbers other employees hold), the
// store itself, Delete or its making inactive, and the saved query of the new-hire reports.
// The screen asks the questions, shows the messages and keeps its add mode; nothing here
// touches a widget.
class EmployeeCommands {
 public:
  // A Yes/No question with No as the answer that stops.
  struct Question {
    QString title;
    QString text;
  };

  // The question of the first social security rule the number breaks; none when it breaks
  // none. An SSN not given (one blank) breaks none.
  static std::optional<QString> ssnRuleQuestion(const QString& ssn);
  // Update's questions, in the order they are asked: the SSN rule, the other employees with
  // the same SSN, the other employees with the same INS number. The SSN and INS boxes of the
  // entry are put in form first (the SSN given its dashes, the INS trimmed). `storedId` is the
  // employee on the screen when not adding: it is never listed against itself.
  static std::vector<Question> updateQuestions(const QString& payrollDbPath, EmployeeEntry& entry,
                                               std::optional<long long> storedId);

  struct UpdateResult {
    bool saved = false;
    long long id = 0;           // the number stored
    QStringList messages;       // information messages of the preparation, to show in order
    QString refusal;            // why nothing was stored; empty when saved
    bool stateMissing = false;  // refused for a US address without its state
    bool nameMissing = false;   // refused for want of a name
  };
  // Stores the screen's employee once its questions were answered Yes: prepares the boxes in
  // place, refuses an employee without a name or a US address without its state, and writes it in
  // one transaction. `storedId` is the stored employee the screen shows (none in add mode): its
  // rows are replaced, and it keeps its number whatever the number box holds, so that no typed text
  // can reach another employee's rows.
  static UpdateResult update(const QString& payrollDbPath, EmployeeEntry& entry,
                             std::optional<long long> storedId);
  static QString noNameMessage();

  enum class DeleteOutcome {
    Deleted,
    HasPaychecks,  // nothing removed: the employee is to be made inactive and updated
    NotFound,
  };
  static QString deleteQuestion();
  static QString deleteTitle();
  static QString paychecksMessage();
  // Removes the employee's rows from the three tables in one transaction, unless paychecks
  // are stored for it.
  static DeleteOutcome deleteEmployee(const QString& payrollDbPath, long long id);

  // Re-creates the saved query the new-hire report templates read, for one employee.
  static void NewHireReportQuery(const QString& payrollDbPath, long long id);
  // The heading of the new-hire panel.
  static QString newHireHeading(long long id, const QString& firstLast);
};

}  // namespace qv::payroll
