#pragma once

#include <QString>

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::books {

// The register's Update of a company, whole: the register row (reg, in AddNew or Edit mode
// with its fields set) and the Last Path naming the company are written together, each file in
// one transaction. When a write fails both files are left as they were, and a company whose
// folder was just made (newFolder) loses its folder again, so no half-made company is left;
// the failure is then thrown as DbError.
void CommitCompany(qv::db::Database& registerDb, qv::db::Recordset& reg, qv::db::Database& lastDb,
                   qv::db::Recordset& lastPath, const QString& name, bool newFolder);

}  // namespace qv::books
