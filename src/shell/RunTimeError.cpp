#include "shell/RunTimeError.h"

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

namespace qv::shell {

QString textOf(const qv::db::Value& value) {
  if (value.isNull()) throw qv::db::DbError(InvalidUseOfNull, "Invalid use of Null");
  return QString::fromStdString(value.toString());
}

QString errorEqualsMessage(int number, const QString& description) {
  return QStringLiteral("Error = ") + QLatin1Char(' ') + QString::number(number) +
         QStringLiteral(" - ") + description;
}

QString notSavedMessage(const qv::db::DbError& error, const QString& notDone) {
  // A file's condition says what holds the file or what is wrong with it in its own words.
  if (qv::db::err::isFileCondition(error.number()))
    return QString::fromStdString(error.description()) + QLatin1Char('\r') + notDone;
  return QStringLiteral("Error Number ") + QString::number(error.number()) + QStringLiteral(" - ") +
         QString::fromStdString(error.description()) + QLatin1Char('\r') + notDone;
}

}  // namespace qv::shell
