#pragma once

namespace qv::test {

// A full disk, as the database files meet it: while a FullDisk lives, every write to a database
// file or its journal fails as a write to a full disk does, and reads go on; so do the writes
// of a file copy (a template copied into a company folder). The connections
// that see it are those opened after install(), which puts a thin layer over the system's files
// that passes every call through while the disk has room; a test file that fills the disk
// installs it before anything opens a file:
//
//   const bool kFullDiskReady = qv::test::FullDisk::install();
//   ...
//   {
//     qv::test::FullDisk full;
//     screen->updateButton->click();  // the save meets "disk full"
//   }
class FullDisk {
 public:
  // How the system refuses every write: as the system's files meet a full disk (the engine's
  // "disk full"), or as a write over the user's quota (the engine's "disk I/O error", the
  // system's EDQUOT).
  enum class How { Writes, WritesOverQuota };

  // Makes the layer the way every database file is opened from now on; true. Once is enough.
  static bool install();

  explicit FullDisk(How how = How::Writes);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The writes refused since the disk filled up.
  static long refusedWrites();
};

}  // namespace qv::test
