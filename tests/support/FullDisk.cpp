/*
 * Stands between SQLite and the system's files so that a test can have writes refused. install()
 * registers a changed copy of the default VFS, and its shimOpen gives each file a method table
 * that forwards to the real file. While a FullDisk lives, shimWrite returns an error instead of
 * forwarding, and FileFault is told that the disk is full as well. The state is shared by the
 * whole process, so the first FullDisk to go ends it for any other.
 */
#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/files/FileSteps.h"

namespace qv::test {

namespace {

// Atomic because connections on different threads may read these while a test changes them.
std::atomic<bool> full{false};
std::atomic<FullDisk::How> how{FullDisk::How::Writes};
std::atomic<long> refused{0};

// A file of the layer: its own methods, and the system's file in the space after it.
struct ShimFile {
  // Must stay the first member: SQLite hands back a sqlite3_file pointer, and realOf casts it to
  // ShimFile.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) {
  sqlite3_file* r = realOf(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (full.load()) {
    // Counted before the kind of error is chosen, so refusedWrites() covers both kinds.
    ++refused;
    if (how.load() == FullDisk::How::Writes) return SQLITE_FULL;
    errno = EDQUOT;  // read by the engine as the system's error of the failure
    return SQLITE_IOERR_WRITE;
  }
  return realOf(f)->pMethods->xWrite(realOf(f), buf, amount, offset);
}
// Passed on even while the disk is full; of these methods only shimWrite looks at the flag.
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); }
int shimUnlock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); }
int shimCheckReservedLock(sqlite3_file* f, int* out) {
  return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) {
  return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// The shared memory calls serve write-ahead logging and need a real file whose method table is
// version 2 or later.
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shimShmUnmap(sqlite3_file* f, int remove) {
  return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
}
// Pages are never read by mapping, so that every write goes through shimWrite.
int shimFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // A null pointer with SQLITE_OK tells the engine that no mapping is to be had, and it falls back
  // to xRead.
  return SQLITE_OK;
}
int shimUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 is the one that brings xFetch and xUnfetch, so SQLite may use every entry of this
// table.
const sqlite3_io_methods shimMethods = {3,
                                        shimClose,
                                        shimRead,
                                        shimWrite,
                                        shimTruncate,
                                        shimSync,
                                        shimFileSize,
                                        shimLock,
                                        shimUnlock,
                                        shimCheckReservedLock,
                                        shimFileControl,
                                        shimSectorSize,
                                        shimDeviceCharacteristics,
                                        shimShmMap,
                                        shimShmLock,
                                        shimShmBarrier,
                                        shimShmUnmap,
                                        shimFetch,
                                        shimUnfetch};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  // SQLite allocates szOsFile bytes for a file, and install() asks for room for both parts, so the
  // real file begins right after the ShimFile.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->base.pMethods = nullptr;
  const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
  // SQLite calls xClose even after a failed open if the methods are set. They are therefore set
  // exactly when the real file has its own, whatever rc says.
  if (shim->real->pMethods) shim->base.pMethods = &shimMethods;
  return rc;
}

}  // namespace

bool FullDisk::install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Looked up before the layer is registered; afterwards the default would be the layer itself,
    // and shimOpen would call itself without end.
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the system's own entries for deleting, checking access and the like, so only
    // opening a file changes.
    shimVfs = *realVfs;
    shimVfs.zName = "qv-full-disk";
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.xOpen = shimOpen;
    // The 1 makes this the default VFS for connections opened later that name no other.
    if (sqlite3_vfs_register(&shimVfs, 1) != SQLITE_OK) std::abort();
  });
  return true;
}

FullDisk::FullDisk(How refusing) {
  install();
  // The count and the kind are set before the flag goes up, so the first refused write finds both
  // ready.
  refused = 0;
  how = refusing;
  full = true;
  qv::files::FileFault::fillDisk(true);
}

FullDisk::~FullDisk() {
  full = false;
  qv::files::FileFault::fillDisk(false);
}

// The count outlives the object and starts again at 0 with the next FullDisk.
long FullDisk::refusedWrites() { return refused.load(); }

}  // namespace qv::test
