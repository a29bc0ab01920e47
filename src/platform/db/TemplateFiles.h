#pragma once

#include <string>
#include <vector>

#include <QString>

#include "platform/db/FileChecks.h"

namespace qv::db {

// The program folder's templates, which a new company's files and a subsystem's databases are
// copied from (the books and settings, payroll, time sheets, invoicing, budgets, H-2A). A copy
// of a damaged template would be as damaged, so none is copied from one: every path that copies
// a template asks here first.
class TemplateFiles {
 public:
  // What keeps the templates from being copied: what a check of each made now finds, whatever
  // the start's check found (a template may have been damaged, or mended, since). All are
  // checked before any is copied, so that files copied together are copied whole or not at all.
  // The first problem found, naming the file and what mends it; none when all are whole (a
  // missing template is the copy's to tell).
  static FileProblem problemOf(const std::vector<std::string>& templates);
  // The same problem thrown as DbError (3049).
  static void refuseDamaged(const std::vector<std::string>& templates);

  // Copies a template to target, a company's file that is not there yet (the first opening of
  // payroll, time sheets, invoicing or budgeting). A copy the disk has no room for throws a full
  // disk (DiskFull, told as FileChecks::diskFullMessage tells a file an opening makes: which disk,
  // that nothing was changed and the screen not opened, what to do); one a read-only folder or
  // disk refuses throws ReadOnly (told as FileChecks::readOnlyMessage tells it); any other
  // failure throws `number` with `what` before the copy's reason.
  static void copy(const QString& templ, const QString& target, int number,
                   const std::string& what = {});
};

}  // namespace qv::db
