#include "platform/db/TemplateFiles.h"

#include "platform/db/DbError.h"

namespace qv::db {

FileProblem TemplateFiles::problemOf(const std::vector<std::string>& templates) {
  for (const std::string& path : templates)
    if (const FileProblem known = FileChecks::problemOf(path)) return known;
  // A template is small: its check costs a few milliseconds.
  for (const std::string& path : templates)
    if (const FileProblem found = FileChecks::checkNow(path)) return found;
  return {};
}

void TemplateFiles::refuseDamaged(const std::vector<std::string>& templates) {
  if (const FileProblem p = problemOf(templates)) throw DbError(p.number, p.message);
}

}  // namespace qv::db
