/*
 * Sorts failures by number into two outcomes: a file condition is shown in its own words and the
 * program lives on, while other numbers end it or go back to the caller.
 */
#include "shell/screens/StandardReport.h"

#include "platform/db/DbError.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/Prompter.h"

namespace qv::shell {

void endWithStandardReport(int number, const QString& description) {
  if (qv::db::err::isFileCondition(number)) {
    qv::forms::msgBox(description);
    throw qv::forms::FailureTold{};
  }
  qv::forms::msgBox(qv::forms::runTimeErrorText(number, description));
  qv::forms::endProgram();
}

void leaveOnFileCondition(const qv::db::DbError& error) {
  if (!qv::db::err::isFileCondition(error.number())) return;
  qv::forms::msgBox(QString::fromStdString(error.description()));
  throw qv::forms::FailureTold{};
}

void runWithStandardReport(const std::function<void()>& step) {
  try {
    step();
  } catch (const qv::db::DbError& e) {
    // Tested here first, because endWithStandardReport would throw FailureTold for such a number,
    // and this function has to return normally.
    if (qv::db::err::isFileCondition(e.number())) {
      qv::forms::msgBox(QString::fromStdString(e.description()));
      return;
    }
    endWithStandardReport(e.number(), QString::fromStdString(e.description()));
  }
}

}  // namespace qv::shell
