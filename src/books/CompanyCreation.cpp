/*
 * Saves a company's register row and the Last Path, which live in two database files with a
 * transaction each. The Last Path is committed first; if the register's commit then fails,
 * restoreLastPath undoes it in a new transaction.
 */
#include "books/CompanyCreation.h"

#include "books/CompanyRegister.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

namespace {

using qv::db::Database;
using qv::db::Value;

// Puts back the Last Path a failed save had already committed.
void restoreLastPath(Database& lastDb, bool hadRow, const Value& old) {
  qv::db::TransactionGuard undo(lastDb);
  if (hadRow)
    lastDb.execute("Update [Last Path] Set LastPath = ?", {old});
  else
    lastDb.execute("Delete * From [Last Path]");
  undo.commit();
}

}  // namespace

void CommitCompany(Database& registerDb, qv::db::Recordset& reg, Database& lastDb,
                   qv::db::Recordset& lastPath, const QString& name, bool newFolder) {
  try {
    // hadRow tells an empty table from one with a row, so the undo deletes an added row instead of
    // updating it.
    bool hadRow = false;
    Value old;
    {
      auto rs = lastDb.openRecordset("Select LastPath From [Last Path]");
      hadRow = !rs->EOF();
      if (hadRow) old = rs->field("LastPath");
    }
    qv::db::TransactionGuard registerSave(registerDb);
    qv::db::TransactionGuard lastSave(lastDb);
    reg.Update();
    CompanyRegister::writeLastPath(lastPath, name);
    lastSave.commit();
    try {
      registerSave.commit();
    } catch (...) {
      restoreLastPath(lastDb, hadRow, old);
      throw;
    }
  } catch (...) {
    // Passing true deletes the copied files as well.
    if (newFolder) CompanyRegister::removeCompanyFolder(name, true);
    throw;
  }
}

}  // namespace qv::books
