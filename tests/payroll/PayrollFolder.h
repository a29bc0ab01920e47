#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"

namespace qv::test {

// A temporary program folder holding the shipped payroll templates and the tax databases, and
// one company ("Farm") with its books and settings but no payroll databases.
class PayrollFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB", "H2AHours.MDB", "H2EmployeePayReport.MDB",
          "QvTaxDescriptions.MDB", "QvTaxUpdates.MDB", "CompanyDefault.MDB", "CompanyDefault2.MDB"})
      dir_.copyFromProgram(name);
    std::filesystem::create_directory(dir_.path() / "Farm");
    dir_.copyFromProgram("CompanyDefault.MDB", "Farm/CompanyDefault.MDB");
    dir_.copyFromProgram("CompanyDefault2.MDB", "Farm/CompanyDefault2.MDB");
    qv::files::ProgramFolder::setPath(QString::fromStdString(dir_.path().string()));
  }
  void TearDown() override { qv::files::ProgramFolder::setPath(QString()); }

  std::string file(const std::string& relative) const { return dir_.file(relative); }
  QString qfile(const std::string& relative) const {
    return QString::fromStdString(file(relative));
  }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(dir_.path() / relative);
  }
  std::shared_ptr<qv::db::Database> open(const std::string& relative) const {
    return qv::db::Database::open(file(relative));
  }
  // One save a fault loop runs: what it is, the files it writes (named relative to the program
  // folder) and the run.
  struct Save {
    const char* what;
    std::vector<std::string> files;
    std::function<void()> run;
  };
  // The fault loop (qv::test::runFaultLoop) of a save over the files, named relative to the
  // program folder.
  long runFaultLoopOn(const std::vector<std::string>& files, const std::function<void()>& save) {
    std::vector<std::shared_ptr<qv::db::Database>> held;
    std::vector<qv::db::Database*> dbs;
    for (const std::string& f : files) {
      held.push_back(open(f));
      dbs.push_back(held.back().get());
    }
    return qv::test::runFaultLoop(dbs, save);
  }
  // Gives the company its payroll databases from the templates.
  void provideCompanyPayroll() {
    dir_.copyFromProgram("CompanyPayroll.MDB", "Farm/CompanyPayroll.MDB");
    dir_.copyFromProgram("CompanyTimeSheet.MDB", "Farm/CompanyTimeSheet.MDB");
  }
  void addEmployee(long id, const std::string& name, const qv::db::Value& ssn,
                   const qv::db::Value& ins = qv::db::Value(" ")) {
    open("Farm/CompanyPayroll.MDB")
        ->execute(
            "Insert Into Employees (ID, FirstLast, SSN, INS, StateTaxTable, Local1TaxTable, "
            "Local2TaxTable) Values (?, ?, ?, ?, ' ', ' ', ' ')",
            {static_cast<long long>(id), name, ssn, ins});
  }

  TempDir dir_;
};

}  // namespace qv::test
