#include "shell/RunTimeError.h"

#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/Prompter.h"

namespace qv::shell {

QString textOf(const qv::db::Value& value) {
  if (value.isNull()) throw qv::db::DbError(InvalidUseOfNull, "Invalid use of Null");
  return QString::fromStdString(value.toString());
}

void endWithStandardReport(int number, const QString& description) {
  qv::forms::msgBox(qv::forms::runTimeErrorText(number, description));
  qv::forms::endProgram();
}

void runWithStandardReport(const std::function<void()>& step) {
  try {
    step();
  } catch (const qv::db::DbError& e) {
    endWithStandardReport(e.number(), QString::fromStdString(e.description()));
  }
}

QString errorEqualsMessage(int number, const QString& description) {
  return QStringLiteral("Error = ") + QLatin1Char(' ') + QString::number(number) +
         QStringLiteral(" - ") + description;
}

}  // namespace qv::shell
