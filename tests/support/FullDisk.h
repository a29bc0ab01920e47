#pragma once

namespace qv::test {

// A full disk for the databases this process opens from now on: while it lives, every write the
// engine makes to a database, its journal or a temporary file fails as it does on a disk with no
// room left (SQLITE_FULL, which the layer tells as error 3035). Reads go on as before.
// Connections opened before it was made are not touched.
//
//   { qv::test::FullDisk full;  ... the program meets a full disk ... }
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The writes refused since it was made.
  static long refused();
};

}  // namespace qv::test
