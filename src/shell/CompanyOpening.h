#pragma once

#include <QString>
#include <QStringList>

namespace qv::shell {

// What the program finds of a company's databases as it opens the company (at start-up and
// after a change of company): each database the folder holds (the books and the settings, and
// the payroll, time-sheet, H-2A, budget, invoicing and time-sheet import databases that exist)
// is looked at for what keeps the program from writing it (no database at all, a read-only file,
// folder or disk), and checked by the engine (qv::db::FileChecks) on a thread of its own. The
// opening waits a moment for the checks, so that small books are told of at once; larger ones
// are checked on beside the menu, and their first save waits for the check.
class CompanyOpening {
 public:
  // The company's databases, by the names they are shipped under: the books first, then the
  // settings, then the others.
  static const QStringList& databaseNames();
  // Those of them the company's folder holds, resolved as the program resolves names.
  static QStringList existingDatabases(const QString& company);

  struct Outcome {
    // What to tell the user, a message a file (which file, what is wrong, what to do).
    QStringList problems;
    // The file of each problem, in the same order.
    QStringList problemFiles;
    // The books or the settings cannot be used as they are: no screen of the company can work,
    // and the menu offers a change of company and Exit.
    bool refused = false;
  };
  // Looks at the company's databases. `opening` when the company is being opened: its checks
  // start, and every problem is told; otherwise only what keeps the books or the settings from
  // the program is told again. When the files are small, it waits for
  // their checks (up to StartUpWaitMs), so that what they find is told at once; larger ones are
  // checked on beside the menu, and what is found is told when the check has ended.
  static Outcome look(const QString& company, bool opening);

  // The program folder's databases: every database file directly in it (the program's own
  // state, the shared tables, the templates of new companies), resolved as the program finds
  // them.
  static QStringList programDatabases();
  // Looks at them as at a company's (damage and no database; the program folder's being
  // read-only is told where it is written), checking them at the first look of the run
  // (`opening`) and waiting for their checks: they are small. A damaged file is told by name
  // with what mends it, and is refused every write; nothing else is held back here.
  static Outcome lookAtProgramFolder(bool opening);
  // Whether this is the run's first look at the program folder (the first start); the next
  // call gives false.
  static bool programOpensNow();

  // Whether the start-up opens the company now: the first start of the run, or the first start
  // after a change to it. The next call with the same company gives false.
  static bool opensNow(const QString& company);
  // Forgets which company was opened, and that the program folder was looked at (tests).
  static void forget();

  // Files of no more than this in all are checked while the start-up waits (a few hundredths of
  // a second); the start-up waits no longer than StartUpWaitMs for them.
  static constexpr qint64 SmallFilesBytes = 16 * 1024 * 1024;
  static constexpr int StartUpWaitMs = 500;
};

}  // namespace qv::shell
