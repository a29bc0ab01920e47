#pragma once

#include <QString>
#include <QStringList>

namespace qv::backup {

// A database a company folder, or the program folder, of this program holds, with the tables
// that tell it apart: those that every layout of it that the database update still brings
// forward already had. Work tables the programs make when they are missing, and tables an
// update or a screen adds to older files, are not among them.
struct DatabaseKind {
  const char* name;  // as shipped
  const char* what;  // for the user: "the books", "the payroll database"
  QStringList tables;
};

namespace databases {

// The databases a company folder holds, and those of the program folder (its own, the templates
// of new companies and the first-run copies).
enum class Folder { Company, Program };

// The kind a file of such a folder is by its name (letter case ignored), or nullptr when the
// folder holds no database of that name.
const DatabaseKind* kindOf(Folder folder, const QString& fileName);

// Throws TransferError (transfer::NotADatabase) unless the database at path holds every table
// of its kind and is no larger kind of database (the payroll database's bytes under the name of
// the H-2A report database, whose tables are all among the payroll's), saying which and why.
void checkKind(const QString& path, const QString& shownName, const DatabaseKind& kind);

}  // namespace databases

}  // namespace qv::backup
