#pragma once

#include <string>

namespace qv::files {

// The lock of a folder of the program (the program folder, a company folder) that both programs
// take, so that neither works on files the other is replacing:
// - shared while a program has a database of the folder open, or changes its files in place;
// - exclusive while the backup utility replaces files of it (a restore, a compaction, a repair),
//   from before it reads the first file until the last one is in place.
// It is the system's advisory lock on the folder itself (flock), which goes with the process
// that holds it, however that process ends. A process takes each folder's lock once, on one
// descriptor, however many holds it has; the lock goes with the last of them. A process that
// holds the shared lock may take the exclusive one when no other process holds the folder.
class FolderLock {
 public:
  enum class Mode { Shared, Exclusive };

  // One hold of a folder's lock; the lock goes when the last hold of the process goes.
  class Hold {
   public:
    Hold() = default;
    ~Hold();
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    bool held() const { return !key_.empty(); }
    explicit operator bool() const { return held(); }
    void release();

   private:
    friend class FolderLock;
    Hold(std::string key, Mode mode, unsigned long generation)
        : key_(std::move(key)), mode_(mode), generation_(generation) {}
    std::string key_;
    Mode mode_ = Mode::Shared;
    unsigned long generation_ = 0;
  };

  // Takes the lock without waiting; an empty hold when another process holds the folder in the
  // way (exclusively, or at all for the exclusive lock) or the folder cannot be opened. errno
  // tells which: EWOULDBLOCK, or the error of the open.
  static Hold tryTake(const std::string& folder, Mode mode);

  // Whether another process now holds the folder exclusively (the backup utility at work on
  // it). A folder this process holds is never reported.
  static bool heldElsewhereExclusively(const std::string& folder);
  // Whether this process holds the folder, in the mode or a stronger one.
  static bool heldHere(const std::string& folder, Mode mode);
};

}  // namespace qv::files
