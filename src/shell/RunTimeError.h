#pragma once

#include <QString>

namespace qv::basic {
class RunTimeError;
}
namespace qv::db {
class Value;
}  // namespace qv::db

namespace qv::shell {

// Run-time failures of the shell's own steps travel as qv::db::DbError, the one error type
// that carries an error number and a description, so that the start-up reports them the same
// way as the database's own.
inline constexpr int Overflow = 6;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int FileNotFoundError = 53;
inline constexpr int PathFileAccessError = 75;

// The text of a field value; a Null cannot be taken as text and fails with error 94.
QString textOf(const qv::db::Value& value);

// "Error = " with the number written with a leading blank, " - " and the description.
QString errorEqualsMessage(int number, const QString& description);

// A save that failed, as the user is told of it: "Error Number <n> - <description>", a line
// break and what was not done ("The paycheck was not saved."), so that a full disk or a locked
// file is never taken for a save made. A file's condition (held by another program, damaged,
// read-only, its disk full: which disk, that nothing was saved, what to do) is told by its own
// words instead of the number.
QString notSavedMessage(const qv::basic::RunTimeError& error, const QString& notDone);

}  // namespace qv::shell
