#include "support/TempDir.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace qv::test {

namespace fs = std::filesystem;

namespace {
std::atomic<unsigned> counter{0};
}

TempDir::TempDir(Where where) {
  std::random_device rd;
  std::error_code shm;
  const fs::path base =
      where == Where::Memory && fs::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
          ? fs::path("/dev/shm")
          : fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("qvtest-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return (path_ / name).string(); }

std::string TempDir::copyFromProgram(const std::string& relativeName,
                                     const std::string& asName) const {
  fs::path source = programDir() / relativeName;
  if (!fs::exists(source)) throw std::runtime_error("shipped file missing: " + source.string());
  fs::path target = path_ / (asName.empty() ? relativeName : asName);
  fs::create_directories(target.parent_path());
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  return target.string();
}

fs::path programDir() { return fs::path(QV_PROGRAM_DIR); }

}  // namespace qv::test
