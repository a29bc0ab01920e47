#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/files/FileSteps.h"
#include "platform/files/ProgramFolder.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace qv::test {

// A program folder with the backup utility's settings and the sample company, and a second
// folder standing for the backup media.
class BackupFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    program.copyFromProgram("QvFlags.mdb");
    program.copyFromProgram("1QvLast.MDB", "QvLast.MDB");
    program.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB");
    program.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB");
    program.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB");
    qv::files::ProgramFolder::setPath(QString::fromStdString(program.path().string()));
  }
  void TearDown() override { qv::files::ProgramFolder::setPath({}); }

  static std::string bytes(const std::filesystem::path& file) { return fileBytes(file); }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Every plain file of a folder (not below it) with its bytes.
  static std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().filename().string()] = bytes(e.path());
    return files;
  }
  // The folder's plain files made these, and no others (what is below it is left as it is).
  static void layOut(const std::filesystem::path& folder,
                     const std::map<std::string, std::string>& files) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    for (const auto& [name, data] : files) write(folder / name, data);
  }
  // Runs work in a child process killed when it reaches file step n; true when it was.
  template <class Work>
  static bool killAt(long n, Work work) {
    const pid_t child = fork();
    if (child == 0) {
      qv::files::FileFault::killAtStep(n);
      try {
        work();
      } catch (...) {
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
  }
  std::filesystem::path company() const { return program.path() / "Sample Farm"; }
  // Work done on the company since its backups, which a restore would undo: a table of its own
  // in each of its databases.
  void workSince() const {
    for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((company() / name).c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE Since (x)", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
  }
  QString mediaPath() const { return QString::fromStdString(media.path().string()); }

  TempDir program;
  TempDir media;
};

}  // namespace qv::test
