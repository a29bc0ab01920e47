#pragma once

#include <QString>

namespace qv::files {

// File operations on the program and company folders. None of them ever leaves a half-written
// file under a target name, and none replaces an existing file unless told to.
class FileOps {
 public:
  enum class Overwrite { No, Yes };

  // Copies a file. Fails when the source is missing or is not a file, and, unless told to
  // overwrite, when the target exists. The copy is written under a hidden name beside the
  // target (LeftoverNames::copyTemplate), whose lock it holds until the copy is complete and has
  // taken the target name; what copies cut off left in the target's folder is removed first
  // (removeUnfinishedCopies). On a failure `reason` takes the system's error of it (ENOSPC: the
  // disk is full), or 0 when the copy was refused before any file was touched (no source, the
  // target there already).
  static bool copyFile(const QString& source, const QString& target,
                       Overwrite overwrite = Overwrite::No, QString* error = nullptr,
                       int* reason = nullptr);

  // Removes what copies cut off before their rename (a kill, a power cut) left in a folder: the
  // hidden copies copyFile makes (told by their name: LeftoverNames::isCopy, or an earlier
  // version's LeftoverNames::isEarlierCopy holding the start of a database), of this user, whose
  // lock no copy holds and which no other program has open. A copy at work, of this program or
  // another, and any other file are never touched. Returns how many went.
  static int removeUnfinishedCopies(const QString& folder);
  // Removes a hidden work folder that a run cut short left (a company made or deleted under a
  // hidden name, a restore into a new folder), with what it holds: only a folder of this user
  // whose lock nobody holds (its maker holds it until the folder has its name or has gone:
  // WorkFolder) and which no other program has open, by the same checks as the copies. A folder
  // at work, of this program or another, is never touched. True when it went.
  static bool removeUnfinishedFolder(const QString& folder);

  // Whether another process has the file open, and the first such process (0 when none).
  // Only the processes of this user are seen.
  static bool openElsewhere(const QString& path);
  static long long processHolding(const QString& path);

  // Renames a file or folder. Fails when the source is missing or the target exists; an
  // existing target is never replaced. On a failure `reason` takes the system's error of it.
  static bool renameFile(const QString& source, const QString& target, QString* error = nullptr,
                         int* reason = nullptr);

  // Deletes the plain files of a folder whose names match a wildcard pattern ("*.MDB",
  // "2*.*"): "*" any run of characters, "?" one character, letter case ignored, and a pattern
  // ending in ".*" also matches names without an extension. Folders and hidden files are
  // left alone. Returns the number of files deleted, or -1 when the pattern is not a plain
  // name or a matching file could not be deleted (the others are still deleted).
  static int deleteMatching(const QString& folder, const QString& pattern,
                            QString* error = nullptr);
  static bool matchesPattern(const QString& fileName, const QString& pattern);

  // The path as it is when it exists; otherwise the path whose every component matches an
  // existing entry without regard to letter case ("COMPANYPAYROLL.MDB" finds
  // "CompanyPayroll.MDB"); otherwise the path unchanged. Where several entries match a
  // component case-blind, the first by name is taken.
  static QString resolvePath(const QString& path);
};

}  // namespace qv::files
