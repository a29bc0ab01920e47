#include "invoicing/InvoiceDatabase.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"

namespace qv::invoicing {

using qv::files::FileOps;
using qv::files::ProgramFolder;

QString InvoiceDatabase::currentCompany() {
  auto& context = qv::shell::CompanyContext::current();
  const QString company = context.company();
  if (company.trimmed().isEmpty() || !context.folderIsSafe()) return {};
  return company;
}

QString InvoiceDatabase::noCompanyMessage() {
  return QStringLiteral("You will have to set up a company before\nyou can enter any transactions");
}

QString InvoiceDatabase::companyFolder(const QString& company) {
  return FileOps::resolvePath(ProgramFolder::companyPath(company));
}

bool InvoiceDatabase::isProvisioned(const QString& companyFolder) {
  const QStringList names =
      QDir(companyFolder)
          .entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    if (name.toUpper() == QLatin1String("SIMPLEINVOICE.MDB")) return true;
  }
  return false;
}

bool InvoiceDatabase::copyTemplateDatabase(const QString& companyFolder) {
  if (!QFileInfo(companyFolder).isDir())
    throw qv::db::DbError(qv::db::err::InvalidPath,
                          "'" + companyFolder.toStdString() + "' is not a valid path.");
  if (isProvisioned(companyFolder)) return false;
  const QString source =
      FileOps::resolvePath(ProgramFolder::filePath(QString::fromLatin1(FileName)));
  if (!QFileInfo(source).isFile())
    throw qv::db::DbError(qv::db::err::FileNotFound,
                          "Could not find file '" + source.toStdString() + "'.");
  qv::db::TemplateFiles::refuseDamaged({source.toStdString()});
  qv::db::TemplateFiles::copy(
      source, companyFolder + QLatin1Char('/') + QString::fromLatin1(FileName),
      qv::db::err::FileInUse);
  return true;
}

QString InvoiceDatabase::path(const QString& companyFolder) {
  return FileOps::resolvePath(companyFolder + QLatin1Char('/') + QString::fromLatin1(FileName));
}

std::shared_ptr<qv::db::Database> InvoiceDatabase::open(const QString& companyFolder) {
  return qv::db::Database::open(path(companyFolder).toStdString());
}

}  // namespace qv::invoicing
