#pragma once

#include <QString>
#include <vector>

namespace qv::files {

// The rule both programs run before they open any file of the program folder or of a company
// folder: a replacement of files that a run cut off left behind (a restore, a compaction) is
// finished or taken back (qv::files::ReplacementSet::settle), and the work folders of restores
// cut off are removed.
class PendingReplacements {
 public:
  struct Failure {
    QString folder;
    QString reason;
  };
  // Settles the program folder and every company folder. Returns those that could not be put
  // in order; their files must not be opened.
  static std::vector<Failure> settleProgramFolder();
  // Settles one folder; empty, or what went wrong.
  static QString settle(const QString& folder);

  // The hidden work folder a restore fills before it takes a new company's name: the prefix, the
  // company's name, "-" and a unique id (LeftoverNames::isWorkFolder, named).
  static QString restoreWorkPrefix() { return QStringLiteral(".restoring-"); }

  // What the programs tell when a folder cannot be put in order.
  static QString failureMessage(const Failure& failure);
};

}  // namespace qv::files
