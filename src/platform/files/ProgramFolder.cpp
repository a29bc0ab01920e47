#include "platform/files/ProgramFolder.h"

#include "platform/basic/ListOrder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace qv::files {

namespace {

std::mutex& folderMutex() {
  static std::mutex m;
  return m;
}

QString& overridePath() {
  static QString p;
  return p;
}

QString runningProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Without an application object (tools, tests) the kernel still knows the executable.
  QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

}  // namespace

QString ProgramFolder::path() {
  {
    std::lock_guard<std::mutex> lock(folderMutex());
    if (!overridePath().isEmpty()) return overridePath();
  }
  return runningProgramFolder();
}

void ProgramFolder::setPath(const QString& folder) {
  std::lock_guard<std::mutex> lock(folderMutex());
  overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString ProgramFolder::filePath(const QString& relativePath) {
  return path() + QLatin1Char('/') + relativePath;
}

QString ProgramFolder::companyPath(const QString& company) { return filePath(company); }

QString ProgramFolder::companyFilePath(const QString& company, const QString& fileName) {
  return filePath(company) + QLatin1Char('/') + fileName;
}

QStringList ProgramFolder::companyFolders() { return companyFolders(path()); }

QStringList ProgramFolder::companyFolders(const QString& folder) {
  QDir dir(folder);
  // Hidden entries are left out by not asking for them.
  QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(names.begin(), names.end(), qv::basic::listsBefore);
  return names;
}

bool ProgramFolder::isSafeCompanyName(const QString& name) {
  if (name.isEmpty()) return false;
  if (name.startsWith(QLatin1Char('.'))) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
  if (name.contains(QLatin1String(".."))) return false;
  for (QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace qv::files
