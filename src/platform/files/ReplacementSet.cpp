#include "platform/files/ReplacementSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/files/FileSteps.h"

namespace qv::files {

namespace {

constexpr const char* kManifest = ".QvPending";
constexpr const char* kManifestNew = ".QvPending.new";
constexpr const char* kHeader = "QvPending 1";
constexpr const char* kStaging = "staging";
constexpr const char* kCommit = "commit";
constexpr const char* kRollBack = "rollback";
// The engine's files beside a database of the same name.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string systemText(int error) { return std::strerror(error); }

[[noreturn]] void fail(int error, const std::string& what) {
  throw FileError(error, what + ": " + systemText(error));
}

void check(int rc, const std::string& what) {
  if (rc != 0) fail(rc, what);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// What a file is: its inode, size and time of last write; empty when it does not exist.
std::string identity(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  std::ostringstream out;
  out << st.st_ino << ':' << st.st_size << ':' << st.st_mtim.tv_sec << ':' << st.st_mtim.tv_nsec;
  return out.str();
}

std::string inodeOf(const std::string& id) { return id.substr(0, id.find(':')); }

bool sameFile(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && a != "-" && b != "-" && inodeOf(a) == inodeOf(b);
}

bool plainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\t' || c == '\n' || c == '\r' || c == '\0') return false;
  return true;
}

struct Manifest {
  std::string phase;
  std::vector<ReplacementSet::Entry> entries;
};

bool readManifest(const std::string& folder, Manifest& m) {
  std::ifstream in(join(folder, kManifest));
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  if (!std::getline(in, m.phase)) return false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::string::size_type start = 0;
    for (;;) {
      const auto tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() != 5 || !plainName(f[0]) || !plainName(f[1]) || !plainName(f[2])) return false;
    m.entries.push_back({f[0], f[1], f[2], f[3], f[4]});
  }
  return true;
}

void writeManifestFile(const std::string& folder, const Manifest& m) {
  std::string text = std::string(kHeader) + "\n" + m.phase + "\n";
  for (const auto& e : m.entries)
    text +=
        e.target + "\t" + e.staging + "\t" + e.old + "\t" + e.stagedIs + "\t" + e.targetWas + "\n";
  const std::string fresh = join(folder, kManifestNew);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(errno, "Cannot write " + fresh);
  int rc = step::write(fd, text.data(), text.size());
  if (rc == 0) rc = step::sync(fd);
  ::close(fd);
  check(rc, "Cannot write " + fresh);
  check(step::rename(fresh, join(folder, kManifest)), "Cannot write " + join(folder, kManifest));
  check(step::syncFolder(folder), "Cannot write in " + folder);
}

void removeFile(const std::string& path) { check(step::unlink(path), "Cannot delete " + path); }

// A staged file and what the engine may have made beside it.
void removeStaged(const std::string& path) {
  removeFile(path);
  for (const char* c : kCompanions)
    if (exists(path + c)) removeFile(path + c);
}

void removeManifest(const std::string& folder) {
  if (exists(join(folder, kManifestNew))) removeFile(join(folder, kManifestNew));
  removeFile(join(folder, kManifest));
  check(step::syncFolder(folder), "Cannot write in " + folder);
}

// What became of one entry of a committed set.
struct State {
  bool replaced = false;           // the target is the staged file
  bool replacedUnchanged = false;  // ... and nobody wrote to it since
  bool waiting = false;            // the staged file still waits, the target as it was
  bool oldKept = false;            // the old file is under its second name
};

State stateOf(const std::string& folder, const ReplacementSet::Entry& e) {
  State s;
  const std::string target = identity(join(folder, e.target));
  const std::string staged = identity(join(folder, e.staging));
  const std::string old = identity(join(folder, e.old));
  s.replaced = sameFile(target, e.stagedIs);
  s.replacedUnchanged = s.replaced && target == e.stagedIs;
  s.oldKept = sameFile(old, e.targetWas);
  if (!s.replaced && staged == e.stagedIs) {
    if (e.targetWas == "-")
      s.waiting = target.empty();
    else if (!target.empty())
      s.waiting = target == e.targetWas;
    else
      s.waiting = old == e.targetWas;  // between the two renames of a folder without links
  }
  return s;
}

void finish(const std::string& folder, const Manifest& m) {
  for (const auto& e : m.entries) {
    if (!stateOf(folder, e).waiting) continue;
    check(step::rename(join(folder, e.staging), join(folder, e.target)),
          "Cannot rename " + join(folder, e.staging));
  }
  check(step::syncFolder(folder), "Cannot write in " + folder);
  for (const auto& e : m.entries)
    if (exists(join(folder, e.old))) removeFile(join(folder, e.old));
  removeManifest(folder);
}

void rollBack(const std::string& folder, Manifest m) {
  if (m.phase != kRollBack) {
    m.phase = kRollBack;
    writeManifestFile(folder, m);
  }
  for (const auto& e : m.entries) {
    const State s = stateOf(folder, e);
    const std::string target = join(folder, e.target);
    if (s.replaced && !s.replacedUnchanged) continue;  // written to since: kept
    if (s.oldKept && (s.replaced || !exists(target))) {
      check(step::rename(join(folder, e.old), target), "Cannot rename " + join(folder, e.old));
    } else if (s.replaced && e.targetWas == "-") {
      removeFile(target);
    }
  }
  check(step::syncFolder(folder), "Cannot write in " + folder);
  for (const auto& e : m.entries) {
    if (exists(join(folder, e.staging))) removeStaged(join(folder, e.staging));
    if (exists(join(folder, e.old))) removeFile(join(folder, e.old));
  }
  removeManifest(folder);
}

// Settles the folder, which this process holds.
ReplacementSet::Settled recover(const std::string& folder) {
  Manifest m;
  if (!exists(join(folder, kManifest))) {
    if (!exists(join(folder, kManifestNew))) return ReplacementSet::Settled::Nothing;
    removeFile(join(folder, kManifestNew));
    return ReplacementSet::Settled::Removed;
  }
  if (!readManifest(folder, m))
    throw FileError(EINVAL, "The record of an unfinished replacement in " + folder +
                                " cannot be read (" + kManifest + ").");
  if (m.phase == kStaging) {
    for (const auto& e : m.entries)
      if (exists(join(folder, e.staging))) removeStaged(join(folder, e.staging));
    removeManifest(folder);
    return ReplacementSet::Settled::Removed;
  }
  bool forward = m.phase == kCommit;
  if (forward)
    for (const auto& e : m.entries) {
      const State s = stateOf(folder, e);
      if (!s.replaced && !s.waiting) forward = false;  // a target changed since: keep its work
    }
  if (forward) {
    finish(folder, m);
    return ReplacementSet::Settled::Finished;
  }
  rollBack(folder, m);
  return ReplacementSet::Settled::RolledBack;
}

}  // namespace

const char* ReplacementSet::manifestName() { return kManifest; }

bool ReplacementSet::pending(const std::string& folder) {
  return exists(join(folder, kManifest)) || exists(join(folder, kManifestNew));
}

ReplacementSet::Settled ReplacementSet::settle(const std::string& folder) {
  if (!pending(folder)) return Settled::Nothing;
  // Another process that has the folder is either working on a set here, whose staged files
  // are apart and every live file whole until its commit, or has the folder's files open,
  // which it took only once what was left was settled.
  const FolderLock::Hold hold = FolderLock::tryTake(folder, FolderLock::Mode::Exclusive);
  if (!hold) return Settled::Busy;
  return recover(folder);
}

FolderLock::Hold ReplacementSet::use(const std::string& folder) {
  const auto busy = [&] {
    return FileError(EBUSY, "Another program is replacing files of the folder " + folder + ".");
  };
  // A set this process is working on is its own affair: its files are opened as they are.
  if (FolderLock::heldHere(folder, FolderLock::Mode::Exclusive))
    return FolderLock::tryTake(folder, FolderLock::Mode::Shared);
  // A record is looked for again once the lock is held: a run may have taken the folder, and
  // been cut off, between the look and the lock.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (pending(folder)) {
      // Left by a run that was cut off: put in order by whoever takes the folder first.
      if (const FolderLock::Hold alone = FolderLock::tryTake(folder, FolderLock::Mode::Exclusive))
        recover(folder);
      else if (FolderLock::heldElsewhereExclusively(folder))
        throw busy();
    }
    FolderLock::Hold hold = FolderLock::tryTake(folder, FolderLock::Mode::Shared);
    if (!hold) {
      if (errno == EWOULDBLOCK) throw busy();
      fail(errno, "Cannot open the folder " + folder);
    }
    if (!pending(folder)) return hold;
  }
  throw FileError(EINVAL, "The record of an unfinished replacement in " + folder +
                              " cannot be put in order (" + kManifest +
                              "): another program holds the folder.");
}

ReplacementSet::ReplacementSet(const std::string& folder) : folder_(folder) {
  lock_ = FolderLock::tryTake(folder, FolderLock::Mode::Exclusive);
  if (!lock_) {
    if (errno != EWOULDBLOCK) fail(errno, "Cannot open the folder " + folder);
    throw FileError(EBUSY, "The folder " + folder + " is in use by another program.");
  }
  recover(folder_);
}

ReplacementSet::~ReplacementSet() {
  if (!committed_) {
    try {
      recover(folder_);  // the manifest names the staged files: they go
    } catch (...) {
      // left for the next settle
    }
  }
}

std::string ReplacementSet::path(const std::string& name) const { return join(folder_, name); }

void ReplacementSet::writeManifest(bool committed) {
  Manifest m;
  m.phase = committed ? kCommit : kStaging;
  m.entries = entries_;
  writeManifestFile(folder_, m);
}

std::string ReplacementSet::stage(const std::string& target, const std::string& stagingName) {
  const std::string staging = stagingName.empty() ? "." + target + ".qvnew" : stagingName;
  const std::string old = "." + target + ".qvold";
  if (!plainName(target) || !plainName(staging) || staging == target)
    throw FileError(EINVAL, "Not a plain file name: " + target);
  for (const auto& e : entries_)
    if (e.target == target || e.staging == staging)
      throw FileError(EEXIST, "The file " + target + " is already part of the set.");
  // A file of that name is somebody's: never taken for a staging file, never removed.
  if (exists(path(staging)))
    throw FileError(EEXIST, "Cannot write " + path(staging) + ": the file already exists");
  // Named in the manifest before it is made, so that a run cut off now leaves nothing unknown.
  entries_.push_back({target, staging, old, "-", "-"});
  try {
    writeManifest(false);
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  targetsAtStage_.push_back(identity(path(target)));
  return path(staging);
}

void ReplacementSet::commit() {
  for (auto& e : entries_) {
    check(step::syncFile(path(e.staging)), "Cannot write " + path(e.staging));
    e.stagedIs = identity(path(e.staging));
    if (e.stagedIs.empty()) fail(ENOENT, "The new file " + path(e.staging) + " is missing");
    const std::string was = identity(path(e.target));
    e.targetWas = was.empty() ? "-" : was;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (identity(path(entries_[i].target)) != targetsAtStage_[i])
      throw FileError(EBUSY, "The file " + path(entries_[i].target) +
                                 " was changed by another program while its replacement was "
                                 "made: nothing was replaced.");
  // From here the manifest may say the set is committed: a failure takes the set back.
  committed_ = true;
  try {
    writeManifest(true);
    for (const auto& e : entries_) {
      if (e.targetWas != "-") {
        // The old file keeps a second name until the set is complete, so that it can come back.
        int rc = step::link(path(e.target), path(e.old));
        if (rc == EPERM || rc == ENOTSUP || rc == EMLINK || rc == EXDEV || rc == ENOSYS)
          rc = step::rename(path(e.target), path(e.old));
        check(rc, "Cannot rename " + path(e.target));
      }
      check(step::rename(path(e.staging), path(e.target)), "Cannot rename " + path(e.staging));
    }
    check(step::syncFolder(folder_), "Cannot write in " + folder_);
  } catch (const FileError&) {
    Manifest m;
    m.phase = kCommit;
    m.entries = entries_;
    try {
      rollBack(folder_, m);
    } catch (...) {
      // the manifest stays: the next settle finishes the set or takes it back
    }
    throw;
  }
  // Every new file is in place: what is left is tidying, which the next settle finishes too.
  try {
    for (const auto& e : entries_)
      if (exists(path(e.old))) removeFile(path(e.old));
    removeManifest(folder_);
  } catch (const FileError&) {
  }
}

}  // namespace qv::files
