#include "shell/screens/StandardReport.h"

#include "platform/db/DbError.h"
#include "platform/forms/Prompter.h"

namespace qv::shell {

void endWithStandardReport(int number, const QString& description) {
  qv::forms::msgBox(QStringLiteral("Run-time error '") + QString::number(number) +
                    QStringLiteral("':") + QChar(u'\r') + QChar(u'\r') + description);
  qv::forms::endProgram();
}

void runWithStandardReport(const std::function<void()>& step) {
  try {
    step();
  } catch (const qv::db::DbError& e) {
    endWithStandardReport(e.number(), QString::fromStdString(e.description()));
  }
}

}  // namespace qv::shell
