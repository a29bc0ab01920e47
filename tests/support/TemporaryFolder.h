#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>

namespace qv::test {

// The system's folder for temporary files (TMPDIR) set to a folder of the test's own while the
// object lives, made when missing, so that what the program leaves there can be seen gone; the
// former setting comes back when it goes.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::filesystem::path& folder)
      : folder_(folder), wasSet_(qEnvironmentVariableIsSet("TMPDIR")), former_(qgetenv("TMPDIR")) {
    std::filesystem::create_directories(folder_);
    qputenv("TMPDIR", QByteArray::fromStdString(folder_.string()));
  }
  ~TemporaryFolder() {
    if (wasSet_)
      qputenv("TMPDIR", former_);
    else
      qunsetenv("TMPDIR");
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool wasSet_;
  QByteArray former_;
};

}  // namespace qv::test
