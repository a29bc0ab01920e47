#pragma once

#include <string>
#include <vector>

namespace qv::files {

// An advisory lock another process holds on a file or folder, as the system lists it
// (/proc/locks): the engine's byte-range locks on a database (POSIX), and the folder locks
// (FLOCK).
struct HeldLock {
  enum class Kind { Posix, Flock };
  Kind kind = Kind::Posix;
  long long pid = 0;
  bool write = false;
  long long start = 0, end = 0;  // end -1: to the end of the file
  bool covers(long long first, long long last) const {
    return start <= last && (end < 0 || end >= first);
  }
};

// The locks other processes hold on the file or folder at path (none of this process's),
// every one: the system's list beside each process's own list of the locks on its open files.
// It looks at every open file of every process, which takes a while on a busy machine: for
// naming who holds a file, not for a question asked again and again while a wait goes on.
std::vector<HeldLock> locksHeldElsewhere(const std::string& path);
// The same from the system's list alone, read twice over: one file read, quick enough for a
// wait's every turn. While other programs take and let go of locks busily, one reading of the
// list can pass over a lock held all along; two readings seldom both do.
std::vector<HeldLock> locksListedElsewhere(const std::string& path);
// The name of a running program ("QvAcct"), or an empty text when the system does not say.
std::string programOf(long long pid);

}  // namespace qv::files
