#include "payroll/setup/PayrollFiles.h"

#include <QDir>

#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::payroll {

using qv::files::FileOps;
using qv::files::ProgramFolder;

QString PayrollFiles::programFile(const QString& name) {
  return FileOps::resolvePath(ProgramFolder::filePath(name));
}

QString PayrollFiles::companyFile(const QString& company, const QString& name) {
  return FileOps::resolvePath(ProgramFolder::companyFilePath(company, name));
}

QStringList PayrollFiles::databasesIn(const QString& folder) {
  QStringList names;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files))
    if (FileOps::matchesPattern(name, QStringLiteral("*.MDB"))) names << name;
  return names;
}

bool PayrollFiles::listed(const QStringList& listing, const QString& name) {
  for (const QString& entry : listing)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace qv::payroll
