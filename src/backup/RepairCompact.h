#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace qv::backup {

// Repair and compaction of every database of a folder. Every file is checked first (the
// engine's integrity check), then each is compacted into "New<name>" beside it, the copy
// checked, and the copy takes the file's name in one step, so the name is never missing.
// A file that fails a step is reported and passed over; the run goes on with the next.
class RepairCompact {
 public:
  struct File {
    QString name;      // as listed
    QString fullPath;  // folder/name
    QString copyPath;  // folder/New<name>
  };
  // The databases of the folder, by name without regard to letter case.
  static std::vector<File> fileTable(const QString& folder);

  enum class Step { Repair, Compact };
  struct Events {
    std::function<void(Step, const File&)> starting;
    std::function<void(Step, const File&, const QString& reason)> failed;
  };
  // Runs both passes over the table; the events tell each step and each failure.
  static void run(const std::vector<File>& table, const Events& events);
};

}  // namespace qv::backup
