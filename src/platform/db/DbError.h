#pragma once

#include "platform/basic/RunTimeError.h"

namespace qv::db {

// A failure of the database layer, carrying the engine's error number so that callers can
// tell the expected conditions apart (3021 no current record, 3022 duplicate key, 3024 file
// not found, 3044 invalid path, 3265 item not found, 3011 object not found, ...). The language's
// own run-time errors (6 Overflow of a format) are of the same kind.
using DbError = qv::basic::RunTimeError;

// The error numbers the program tells apart.
namespace err {
inline constexpr int SyntaxError = 3000;        // reserved / syntax error in SQL text
inline constexpr int ObjectNotFound = 3011;     // could not find the object
inline constexpr int ObjectExists = 3012;       // object already exists
inline constexpr int UpdateWithoutEdit = 3020;  // Update or CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;  // database or object is read-only
inline constexpr int DiskFull = 3035;  // system resource exceeded (disk full)
inline constexpr int InvalidPath = 3044;
inline constexpr int FileInUse = 3045;            // could not use the file; already in use
inline constexpr int NotADatabase = 3049;         // damaged or not a database
inline constexpr int TooFewParameters = 3061;     // unknown name in a query
inline constexpr int TableNotFound = 3078;        // cannot find the input table or query
inline constexpr int FieldTooSmall = 3163;        // text longer than its field
inline constexpr int CompactTargetExists = 3204;  // database already exists
inline constexpr int ItemNotFound = 3265;
inline constexpr int NotUpdatable = 3326;  // recordset is not updatable
inline constexpr int FieldCannotBeNull = 3314;
inline constexpr int TableExists = 3010;
inline constexpr int TableDoesNotExist = 3376;
inline constexpr int FieldExists = 3191;  // cannot define field more than once
// The backup utility is replacing files of the database's folder (a restore, a compaction):
// nothing of the folder may be opened until it has finished.
inline constexpr int HeldByBackup = 3734;
// Another program (the backup utility reading the company, another window of the program saving)
// held the file longer than the program waits for it.
inline constexpr int Locked = 3260;
inline constexpr int Unexpected = 3000;

// The failures that are a file's and not the program's: another program holding it, a file
// damaged, no database, or read-only, or the disk that holds it full. The layer words them for
// the user (which file or disk, what holds it or what is wrong with it, what to do), so they are
// told as they stand, never as a run-time error, and are never a reason to end the program.
inline constexpr bool isFileCondition(int number) {
  return number == HeldByBackup || number == Locked || number == FileInUse ||
         number == NotADatabase || number == ReadOnly || number == DiskFull;
}
}  // namespace err

}  // namespace qv::db
