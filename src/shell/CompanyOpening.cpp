#include "shell/CompanyOpening.h"

#include <QDir>
#include <QFileInfo>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::shell {

namespace {

using qv::db::FileChecks;
using qv::db::FileProblem;

QString& openedFolder() {
  static QString folder;
  return folder;
}

QString& lookedProgramFolder() {
  static QString folder;
  return folder;
}

// The books and the settings: every screen of the company reads and writes them.
bool needed(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.compare(QLatin1String("CompanyDefault.MDB"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("CompanyDefault2.MDB"), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QStringList& CompanyOpening::databaseNames() {
  static const QStringList names = {
      QStringLiteral("CompanyDefault.MDB"),    QStringLiteral("CompanyDefault2.MDB"),
      QStringLiteral("CompanyPayroll.MDB"),    QStringLiteral("CompanyTimeSheet.MDB"),
      QStringLiteral("H2AHours.MDB"),          QStringLiteral("H2EmployeePayReport.MDB"),
      QStringLiteral("QvBudget.MDB"),          QStringLiteral("SimpleInvoice.MDB"),
      QStringLiteral("QvImportExceptions.MDB")};
  return names;
}

QStringList CompanyOpening::existingDatabases(const QString& company) {
  QStringList files;
  for (const QString& name : databaseNames()) {
    const QString path =
        qv::files::FileOps::resolvePath(qv::files::ProgramFolder::companyFilePath(company, name));
    if (QFileInfo(path).isFile()) files << path;
  }
  return files;
}

CompanyOpening::Outcome CompanyOpening::look(const QString& company, bool opening) {
  Outcome outcome;
  const QStringList files = existingDatabases(company);
  qint64 size = 0;
  for (const QString& file : files) size += QFileInfo(file).size();
  const int waitMs = size <= SmallFilesBytes ? StartUpWaitMs : 0;
  std::vector<std::string> checked;
  QStringList toldWhy;  // a read-only folder or disk is told once, for its first file
  for (const QString& file : files) {
    const std::string path = QFile::encodeName(file).toStdString();
    // What keeps the program from writing the file is told first, and the file is not checked:
    // no engine reads what is no database.
    if (const FileProblem p = FileChecks::openingProblem(path)) {
      const QString why = QString::fromStdString(FileChecks::whyReadOnly(path));
      const bool fileAlone = why.isEmpty() || why == QLatin1String("the file is read-only");
      // The books and the settings keep the menu from the company, and are told why at every
      // start-up; another file is told when the company opens.
      if ((opening || needed(file)) && (fileAlone || !toldWhy.contains(why))) {
        outcome.problems << QString::fromStdString(p.message);
        outcome.problemFiles << file;
      }
      if (!fileAlone) toldWhy << why;
      outcome.refused = outcome.refused || needed(file);
      if (p.number == qv::db::err::NotADatabase) continue;
    }
    checked.push_back(path);
  }
  if (opening) FileChecks::start(checked);
  FileChecks::waitFor(checked, waitMs);
  for (const std::string& path : checked) {
    // Found now; or, for the books and the settings, found before and told again.
    const bool isNeeded = needed(QFile::decodeName(path.c_str()));
    FileProblem p = FileChecks::takeUntold(path);
    if (!p && !opening && isNeeded) p = FileChecks::problemOf(path);
    if (!p) continue;
    outcome.problems << QString::fromStdString(p.message);
    outcome.problemFiles << QFile::decodeName(path.c_str());
    outcome.refused = outcome.refused || isNeeded;
  }
  return outcome;
}

QStringList CompanyOpening::programDatabases() {
  const QDir folder(qv::files::ProgramFolder::path());
  QStringList files;
  for (const QString& name :
       folder.entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files << folder.filePath(name);
  return files;
}

CompanyOpening::Outcome CompanyOpening::lookAtProgramFolder(bool opening) {
  Outcome outcome;
  std::vector<std::string> checked;
  for (const QString& file : programDatabases()) {
    const std::string path = QFile::encodeName(file).toStdString();
    if (opening) {
      // What is no database is told now and not checked.
      const FileProblem p = FileChecks::openingProblem(path);
      if (p.number == qv::db::err::NotADatabase) {
        outcome.problems << QString::fromStdString(p.message);
        outcome.problemFiles << file;
        continue;
      }
    }
    checked.push_back(path);
  }
  if (opening) FileChecks::start(checked);
  FileChecks::waitFor(checked, StartUpWaitMs);
  for (const std::string& path : checked) {
    const FileProblem p = FileChecks::takeUntold(path);
    if (!p) continue;
    outcome.problems << QString::fromStdString(p.message);
    outcome.problemFiles << QFile::decodeName(path.c_str());
  }
  return outcome;
}

bool CompanyOpening::programOpensNow() {
  const QString folder =
      QDir::cleanPath(QFileInfo(qv::files::ProgramFolder::path()).absoluteFilePath());
  if (lookedProgramFolder() == folder) return false;
  lookedProgramFolder() = folder;
  return true;
}

bool CompanyOpening::opensNow(const QString& company) {
  const QString folder =
      QDir::cleanPath(QFileInfo(qv::files::ProgramFolder::companyPath(company)).absoluteFilePath());
  if (openedFolder().compare(folder, Qt::CaseInsensitive) == 0) return false;
  openedFolder() = folder;
  return true;
}

void CompanyOpening::forget() {
  openedFolder().clear();
  lookedProgramFolder().clear();
}

}  // namespace qv::shell
