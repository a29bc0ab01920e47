#include "platform/db/TemplateFiles.h"

#include <QFile>
#include <QString>
#include <cerrno>

#include "platform/db/DbError.h"
#include "platform/files/FileOps.h"

namespace qv::db {

FileProblem TemplateFiles::problemOf(const std::vector<std::string>& templates) {
  // Checked now whatever the start's check found: a template may have been damaged since, or
  // mended by the backup utility while the program stayed open. A template is small: its check
  // costs a few milliseconds.
  for (const std::string& path : templates)
    if (const FileProblem found = FileChecks::checkNow(path)) return found;
  return {};
}

void TemplateFiles::refuseDamaged(const std::vector<std::string>& templates) {
  if (const FileProblem p = problemOf(templates)) throw DbError(p.number, p.message);
}

void TemplateFiles::copy(const QString& templ, const QString& target, int number,
                         const std::string& what) {
  QString why;
  int reason = 0;
  if (qv::files::FileOps::copyFile(templ, target, qv::files::FileOps::Overwrite::No, &why, &reason))
    return;
  const std::string file = QFile::encodeName(target).toStdString();
  if (reason == ENOSPC || reason == EDQUOT)
    throw DbError(err::DiskFull,
                  FileChecks::diskFullMessage(file, FileChecks::Refused::OpeningsFile));
  // Refused by a folder or disk that is read-only: told as every read-only file is, never as a
  // file not found.
  if (reason == EACCES || reason == EPERM || reason == EROFS)
    if (const std::string why = FileChecks::whyReadOnly(file); !why.empty())
      throw DbError(err::ReadOnly, FileChecks::readOnlyMessage(file, why));
  throw DbError(number, what + why.toStdString());
}

}  // namespace qv::db
