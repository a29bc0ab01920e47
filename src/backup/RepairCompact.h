#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "backup/RowRecovery.h"

struct sqlite3;

namespace qv::backup {

// Repair and compaction of every database of a folder. Every file is checked first (the
// engine's integrity check, once a save that was cut off is rolled back), then each is
// compacted into "New<name>" beside it, the copy checked, and the copy takes the file's name
// in one step, so the name is never missing. A damaged file whose rows the engine can still
// read is repaired: every row it can read, table by table and row by row past the damaged
// pages, goes into a new file that takes the name, the damaged file is kept beside it as
// "<name>.damaged" (or "<name>.damaged2", 3 ... when an earlier repair's damaged file has that
// name), and the tables that lost rows are told. The new file and the damaged file's second name
// are one replacement (StagedFiles): a repair cut off at any step leaves either both or neither.
// A file that fails a step is reported once and passed over; the run goes on with the next.
//
// Each database is held under the engine's write lock (WriteHold) from its check until its
// compacted copy is in place, and read through that hold alone: no program writes it
// meanwhile, one that takes no folder lock included, so no save is lost to the copy.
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
    // Another program has the folder's files open (or the folder cannot be taken): nothing of
    // it was touched. The text says so, names the program and what to do. When not set, this
    // is told as the first file's failed repair.
    std::function<void(const QString& reason)> refused;
  };
  // What a run did, by file name as listed.
  struct Outcome {
    bool refused = false;    // nothing was touched (told by the refused event)
    QStringList compacted;   // checked (repaired where damaged) and compacted
    QStringList repaired;    // of those, the damaged ones repaired first
    QStringList passedOver;  // a step of theirs failed (told by the failed event)
  };
  // Runs both passes over the table, with the folder taken for the whole run (FolderTaken):
  // the accounting program opens none of its files until every one is done. The events tell
  // each step and each failure.
  static Outcome run(const std::vector<File>& table, const Events& events);
  // What the end of a run over `subject` (a company, or the Default Accounts) tells the user:
  // how many databases were done, which were repaired first and which were passed over.
  static QString endText(const QString& subject, const Outcome& outcome);

  // What a repair recovered from a damaged file.
  struct Recovery {
    int tables = 0;
    int tablesDamaged = 0;  // tables of which some rows could not be read
    long long rows = 0;
    std::vector<TableRecovery> damaged;  // what each of those kept and lost
  };
  // Reads every row the engine can still read out of `damaged` into the new database `into`
  // (which must not exist): its tables, then its indexes, views and triggers. Throws
  // std::runtime_error when nothing can be read. The second form reads through a connection
  // the caller holds open on the damaged file.
  static Recovery recover(const QString& damaged, const QString& into);
  static Recovery recover(sqlite3* damaged, const QString& into);
  // What the user is told of a repair: what was recovered, which tables lost rows and how
  // many, and the name the damaged file was kept under; `earlier`, when given, is the name
  // an earlier repair's damaged file keeps.
  static QString recoveredText(const Recovery& recovery, const QString& kept,
                               const QString& earlier = {});
  // The nth name a damaged file may be kept under: "<name>.damaged", "<name>.damaged2", ...
  static QString damagedName(const QString& name, int n = 1) {
    return name + QStringLiteral(".damaged") + (n > 1 ? QString::number(n) : QString());
  }
};

}  // namespace qv::backup
