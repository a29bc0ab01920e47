#pragma once

namespace qv::test {

// A full disk, as the database files meet it: while a FullDisk lives, every write to a database
// file or its journal fails as a write to a full disk does, and reads go on. The connections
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
  // Makes the layer the way every database file is opened from now on; true. Once is enough.
  static bool install();

  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The writes refused since the disk filled up.
  static long refusedWrites();
};

}  // namespace qv::test
