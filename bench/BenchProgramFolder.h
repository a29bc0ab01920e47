#pragma once

#include <filesystem>
#include <string>

// A program folder for the benchmarks that drive the program's screens.
namespace qv::bench {

// A program folder as an installed program has it after its first run: every file the build
// lays out (the programs themselves apart), the first-run copies under their working names,
// Sample Farm the current company with its books and settings.
inline void installProgramFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir / "Sample Farm");
  for (const auto& entry : fs::directory_iterator(QV_PROGRAM_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (name == "QvAcct" || name == "QvBackup") continue;
    if (name.size() > 1 && name[0] == '1') name = name.substr(1);
    fs::copy_file(entry.path(), dir / name, fs::copy_options::overwrite_existing);
  }
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"})
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / "Sample Farm" / (std::string("2") + name),
                  dir / "Sample Farm" / name, fs::copy_options::overwrite_existing);
}

}  // namespace qv::bench
