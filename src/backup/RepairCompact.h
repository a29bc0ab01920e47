#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace qv::backup {

// Repair and compaction of every database of a folder. Every file is checked first (the
// engine's integrity check, which also rolls back a save that was cut off), then each is
// compacted into "New<name>" beside it, the copy checked, and the copy takes the file's name
// in one step, so the name is never missing. A damaged file whose rows the engine can still
// read is repaired: the rows it can read go into a new file that takes the name, and the
// damaged file is kept beside it as "<name>.damaged". A file that fails a step is reported
// once and passed over; the run goes on with the next.
class RepairCompact {
 public:
  struct File {
    QString name;      // as listed
    QString fullPath;  // folder/name
    QString copyPath;  // folder/New<name>
  };
  // The databases of the folder, by name without regard to letter case, once what a run cut
  // off left there is settled (so a leftover copy is never taken for a database).
  static std::vector<File> fileTable(const QString& folder);

  enum class Step { Repair, Compact };
  struct Events {
    std::function<void(Step, const File&)> starting;
    std::function<void(Step, const File&, const QString& reason)> failed;
    // A damaged file was repaired; the text says what was recovered.
    std::function<void(const File&, const QString& recovered)> repaired;
    // Another program has the folder's files open: nothing of it was touched. When not set,
    // this is told as the first file's failed repair.
    std::function<void(const QString& reason)> refused;
  };
  // Runs both passes over the table, with the folder taken for the whole run (FolderTaken):
  // the accounting program opens none of its files until every one is done. The events tell
  // each step and each failure.
  static void run(const std::vector<File>& table, const Events& events);

  // What a repair recovered from a damaged file.
  struct Recovery {
    int tables = 0;
    int tablesDamaged = 0;  // tables of which some rows could not be read
    long long rows = 0;
  };
  // Reads every row the engine can still read out of `damaged` into the new database `into`
  // (which must not exist): its tables, then its indexes, views and triggers. Throws
  // std::runtime_error when nothing can be read.
  static Recovery recover(const QString& damaged, const QString& into);
  static QString damagedName(const QString& name) { return name + QStringLiteral(".damaged"); }
};

}  // namespace qv::backup
