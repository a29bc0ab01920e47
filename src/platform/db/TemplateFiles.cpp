#include "platform/db/TemplateFiles.h"

#include "platform/db/DbError.h"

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

}  // namespace qv::db
