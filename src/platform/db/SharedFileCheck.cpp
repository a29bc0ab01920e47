#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/FileChecking.h"
#include "platform/db/HoldWait.h"

namespace qv::db::detail {

void checkSharedFile(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file || !inProgramFolder(file)) return;
  // The program folder's files are small: their check costs a few milliseconds, and a write
  // into them is rare (a new company, a change of company, a tax table). A file another program
  // holds is not waited for here: the write waits for it, and tells it, as every write does.
  if (const FileProblem p = FileChecks::checkNow(file, false)) throw DbError(p.number, p.message);
}

}  // namespace qv::db::detail
