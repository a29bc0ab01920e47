#include "platform/forms/HandlerGuard.h"

#include <new>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

namespace {

// The run time's numbers of the errors the layer raises by their text.
int numberOfText(QString text) {
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  struct Known {
    const char* text;
    int number;
  };
  static const Known known[] = {
      {"Invalid procedure call", 5}, {"Invalid argument", 5},       {"Overflow", 6},
      {"Out of memory", 7},          {"Subscript out of range", 9}, {"Division by zero", 11},
      {"Type mismatch", 13},         {"Invalid use of Null", 94},   {"Invalid property value", 380},
      {"Invalid Row value", 30009},  {"Invalid Col value", 30010}};
  for (const Known& k : known)
    if (text.compare(QLatin1String(k.text), Qt::CaseInsensitive) == 0) return k.number;
  return 51;  // internal error
}

}  // namespace

RunTimeFailure failureOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const qv::db::DbError& e) {
    return {e.number(), QString::fromStdString(e.description())};
  } catch (const std::bad_alloc&) {
    return {7, QStringLiteral("Out of memory")};
  } catch (const std::exception& e) {
    const QString text = QString::fromStdString(e.what());
    return {numberOfText(text), text};
  } catch (...) {
    return {51, QStringLiteral("Internal error")};
  }
}

QString runTimeErrorText(int number, const QString& description) {
  return QStringLiteral("Run-time error '") + QString::number(number) + QStringLiteral("':") +
         QChar(u'\r') + QChar(u'\r') + description;
}

void reportFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const FailureTold&) {
    return;
  } catch (...) {
  }
  const RunTimeFailure failure = failureOf(error);
  try {
    // A file another program holds, or one damaged or read-only, is no fault of the program's:
    // the user is told what holds it or what is wrong, and what to do, in the words of the layer.
    if (qv::db::err::isFileCondition(failure.number)) {
      msgBox(failure.description);
      return;
    }
    msgBox(runTimeErrorText(failure.number, failure.description));
  } catch (const ProgramEnded&) {
    throw;
  } catch (...) {
    // The report itself failed (no display, no memory): nothing more can be told.
  }
}

bool runGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const ProgramEnded&) {
    throw;
  } catch (const FailureTold&) {
    return false;
  } catch (...) {
    reportFailure(std::current_exception());
    return false;
  }
}

}  // namespace qv::forms
