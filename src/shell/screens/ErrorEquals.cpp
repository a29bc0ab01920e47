#include "shell/screens/ErrorEquals.h"

#include "platform/db/DbError.h"
#include "platform/forms/Prompter.h"
#include "platform/report/ReportControl.h"
#include "shell/RunTimeError.h"

namespace qv::shell {

namespace {

QString numbered(int number, const std::string& description) {
  return QStringLiteral("Error = ") + QString::number(number) + QStringLiteral(" - ") +
         QString::fromStdString(description);
}

}  // namespace

QString errorEqualsText(const std::exception& e) {
  if (const auto* r = dynamic_cast<const qv::report::ReportError*>(&e))
    return numbered(r->number(), r->description());
  if (const auto* d = dynamic_cast<const qv::db::DbError*>(&e)) {
    // A file's condition is told in its own words.
    if (qv::db::err::isFileCondition(d->number())) return QString::fromStdString(d->description());
    return numbered(d->number(), d->description());
  }
  return QString::fromUtf8(e.what());
}

void showErrorEquals(const std::exception& e) { qv::forms::msgBox(errorEqualsText(e)); }

bool savedOrTold(const std::function<void()>& save, const QString& notDone) {
  try {
    save();
    return true;
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(notSavedMessage(e, notDone));
    return false;
  }
}

}  // namespace qv::shell
