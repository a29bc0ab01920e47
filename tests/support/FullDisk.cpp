#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <new>

namespace qv::test {

namespace {

std::atomic<bool> full{false};
std::atomic<long> refusedWrites{0};
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;

// A file of the shim: the real file's state follows its own header.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* inner;
};

sqlite3_file* innerOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->inner; }

int shimClose(sqlite3_file* f) {
  sqlite3_file* in = innerOf(f);
  return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* data, int n, sqlite3_int64 at) {
  return innerOf(f)->pMethods->xRead(innerOf(f), data, n, at);
}
int shimWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
  if (full.load()) {
    ++refusedWrites;
    return SQLITE_FULL;
  }
  return innerOf(f)->pMethods->xWrite(innerOf(f), data, n, at);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return innerOf(f)->pMethods->xTruncate(innerOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) { return innerOf(f)->pMethods->xSync(innerOf(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return innerOf(f)->pMethods->xFileSize(innerOf(f), size);
}
int shimLock(sqlite3_file* f, int level) { return innerOf(f)->pMethods->xLock(innerOf(f), level); }
int shimUnlock(sqlite3_file* f, int level) {
  return innerOf(f)->pMethods->xUnlock(innerOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
  return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return innerOf(f)->pMethods->xFileControl(innerOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return innerOf(f)->pMethods->xSectorSize(innerOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) {
  return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return innerOf(f)->pMethods->xShmMap(innerOf(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return innerOf(f)->pMethods->xShmLock(innerOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { innerOf(f)->pMethods->xShmBarrier(innerOf(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
  return innerOf(f)->pMethods->xShmUnmap(innerOf(f), deleteFlag);
}

const sqlite3_io_methods shimMethods = {2,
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
                                        nullptr,
                                        nullptr};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<ShimFile*>(f);
  file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->inner, 0, static_cast<size_t>(real->szOsFile));
  const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
  file->base.pMethods = file->inner->pMethods ? &shimMethods : nullptr;
  return rc;
}

void install() {
  if (real) return;
  real = sqlite3_vfs_find(nullptr);
  shim = *real;
  shim.zName = "qv-full-disk";
  shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
  shim.xOpen = shimOpen;
  shim.pAppData = nullptr;
  sqlite3_vfs_register(&shim, 1);
}

}  // namespace

FullDisk::FullDisk() {
  install();
  refusedWrites = 0;
  full = true;
}

FullDisk::~FullDisk() { full = false; }

long FullDisk::refused() { return refusedWrites.load(); }

}  // namespace qv::test
