#include <sqlite3.h>

#include <QString>
#include <string>

#include "platform/db/DbError.h"
#include "platform/db/FileChecking.h"
#include "platform/db/HoldWait.h"
#include "platform/files/ProgramFolder.h"

namespace qv::db::detail {

namespace {

// Whether the file is one of the program folder's, as last found on this thread for the same
// file and program folder: every write outside a transaction asks, of every database, and the
// answer takes a look at both folders on the disk.
bool inProgramFolderNow(const char* file) {
  thread_local std::string lastFile;
  thread_local QString lastFolder;
  thread_local bool lastIn = false;
  const QString folder = qv::files::ProgramFolder::path();
  if (file != lastFile || folder != lastFolder) {
    lastIn = inProgramFolder(file);
    lastFile = file;
    lastFolder = folder;
  }
  return lastIn;
}

}  // namespace

void checkSharedFile(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  if (!file || !*file || !inProgramFolderNow(file)) return;
  // The program folder's files are small: their check costs a few milliseconds, and a write
  // into them is rare (a new company, a change of company, a tax table). A file another program
  // holds is not waited for here: the write waits for it, and tells it, as every write does.
  if (const FileProblem p = FileChecks::checkNow(file, false)) throw DbError(p.number, p.message);
}

}  // namespace qv::db::detail
