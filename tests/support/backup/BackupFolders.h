#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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
  std::filesystem::path company() const { return program.path() / "Sample Farm"; }
  QString mediaPath() const { return QString::fromStdString(media.path().string()); }

  TempDir program;
  TempDir media;
};

}  // namespace qv::test
