/*
 * Turns database names into full paths in the program folder or a company folder, copies templates
 * to their targets, and tells which databases a folder holds. Callers take a listing from
 * databasesIn once and then ask listed about it, so the answers describe the folder as it was at
 * that moment.
 */
#include "payroll/setup/PayrollFiles.h"

#include <QDir>
#include <string>

#include "platform/db/DbError.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::payroll {

using qv::files::FileOps;
using qv::files::ProgramFolder;

QString PayrollFiles::programFile(const QString& name) {
  return FileOps::resolvePath(ProgramFolder::filePath(name));
}

void PayrollFiles::copyTemplates(const std::vector<TemplateCopy>& copies) {
  std::vector<std::string> templates;
  for (const TemplateCopy& c : copies)
    templates.push_back(programFile(QString::fromLatin1(c.name)).toStdString());
  // All templates are checked before the first is copied, so a damaged one stops the call while no
  // target has been written.
  qv::db::TemplateFiles::refuseDamaged(templates);
  for (const TemplateCopy& c : copies)
    qv::db::TemplateFiles::copy(programFile(QString::fromLatin1(c.name)), c.target,
                                qv::db::err::FileNotFound,
                                "Could not find file '" + c.target.toStdString() + "'. ");
}

QString PayrollFiles::companyFile(const QString& company, const QString& name) {
  return FileOps::resolvePath(ProgramFolder::companyFilePath(company, name));
}

QStringList PayrollFiles::databasesIn(const QString& folder) {
  QStringList names;
  const QDir dir(folder);
  // A folder that does not exist gives an empty list, so each database then counts as missing.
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
