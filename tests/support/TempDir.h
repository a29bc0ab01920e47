#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class TempDir {
 public:
  // Memory: a folder in memory (/dev/shm, where the system has one), for a test that writes
  // its files over and over (a fault loop) and has no use for the disk's syncs.
  enum class Where { Temporary, Memory };
  explicit TempDir(Where where = Where::Temporary);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full path of a file in the folder (the file need not exist), as text.
  std::string file(const std::string& name) const;
  // Copies a shipped file from the build's program folder (QV_PROGRAM_DIR) into the folder,
  // under the same relative name unless asName is given, and returns the copy's full path.
  // Throws std::runtime_error when the shipped file is missing.
  std::string copyFromProgram(const std::string& relativeName,
                              const std::string& asName = {}) const;

 private:
  std::filesystem::path path_;
};

// The build's program folder.
std::filesystem::path programDir();

}  // namespace qv::test
