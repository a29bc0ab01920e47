#pragma once

// The sample company's three databases in a program folder laid out for the accounting
// program's start-up, with a folder standing for the backup media: what the tests of the backup
// utility's work meeting the accounting program look at.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backup/BackupSettings.h"
#include "shell/ProgramState.h"
#include "support/FileBytes.h"
#include "support/FirstFigure.h"
#include "support/TempDir.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

inline const char* const kCompanyFiles[] = {"CompanyDefault.MDB", "CompanyDefault2.MDB",
                                            "CompanyPayroll.MDB"};

class CompanyFiles : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    dir_.copyFromProgram("CompanyPayroll.MDB", "Sample Farm/CompanyPayroll.MDB");
  }
  std::filesystem::path company() const { return dir_.path() / "Sample Farm"; }
  QString companyPath() const { return QString::fromStdString(company().string()); }
  QString mediaPath() const { return QString::fromStdString(media.path().string()); }

  // Work done since the backup: one row in a table of its own in each database.
  void workSince() {
    for (const char* name : kCompanyFiles) {
      sqlite3* c = nullptr;
      ASSERT_EQ(sqlite3_open((company() / name).c_str(), &c), SQLITE_OK);
      sqlite3_exec(c, "CREATE TABLE Since (x); INSERT INTO Since VALUES (1);", nullptr, nullptr,
                   nullptr);
      sqlite3_close(c);
    }
  }
  // How many of the databases carry the work done since the backup.
  int withWorkSince() {
    int n = 0;
    for (const char* name : kCompanyFiles)
      n += firstFigure(company() / name,
                       "SELECT count(*) FROM sqlite_master WHERE name = 'Since'") == 1;
    return n;
  }
  // The databases' bytes now, to be laid again before each run.
  void keep() {
    kept.clear();
    for (const char* name : kCompanyFiles) kept[name] = fileBytes(company() / name);
  }
  void lay() {
    qv::shell::resetState();
    for (const auto& [name, data] : kept)
      std::ofstream(company() / name, std::ios::binary | std::ios::trunc) << data;
  }
  // Anything beside the company's databases, and hidden leftovers in the program folder.
  std::vector<std::string> leftBehind() {
    std::vector<std::string> extra;
    for (const auto& e : std::filesystem::directory_iterator(company())) {
      const std::string name = e.path().filename().string();
      bool known = false;
      for (const char* f : kCompanyFiles) known = known || name == f;
      if (!known) extra.push_back(name);
    }
    // Hidden files of the program folder are what a run leaves, but for the backup key.
    const std::string key = qv::backup::BackupSettings::keyFileName().toStdString();
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string()[0] == '.' && e.path().filename() != key)
        extra.push_back(e.path().filename().string());
    return extra;
  }

  std::map<std::string, std::string> kept;
  TempDir media;
};

}  // namespace qv::test
