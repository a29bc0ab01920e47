#pragma once

#include <QString>
#include <filesystem>
#include <string>

#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/TempDir.h"

namespace qv::test {

// A program folder in `dir` as the installation leaves it: the books, printer lines and tax
// descriptions, and Sample Farm's company files under their working names with its payroll.
inline void installSampleFarmPayroll(TempDir& dir) {
  std::filesystem::create_directory(dir.path() / "Sample Farm");
  dir.copyFromProgram("1QvLast.MDB", "QvLast.MDB");
  dir.copyFromProgram("1PrinterLines.MDB", "PrinterLines.MDB");
  dir.copyFromProgram("QvTaxDescriptions.MDB");
  dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB");
  dir.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB");
  dir.copyFromProgram("Sample Farm/CompanyPayroll.MDB");
}

// Sample Farm's payroll without its employees (their standing weeks and deductions) and
// without the paychecks it ships, for tests that add the employees they pay.
inline void removeSampleEmployees(qv::db::Database& payroll) {
  for (const char* table : {"Employees", "EmployeeTS", "EmployeeDeductions", "PayRecord",
                            "RegularPay", "OtherPay", "Deductions"})
    payroll.execute(std::string("Delete From ") + table);
}

// Makes `dir` the program folder, with no company remembered.
inline void useAsProgramFolder(TempDir& dir) {
  qv::files::ProgramFolder::setPath(QString::fromStdString(dir.path().string()));
  qv::shell::CompanyContext::forget();
}

}  // namespace qv::test
