// The shipped payroll databases hold what the payroll screens and reports read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

using qv::db::Database;

std::shared_ptr<Database> shipped(const std::string& name) {
  return Database::open(std::string(QV_PROGRAM_DIR) + "/" + name);
}

std::vector<std::string> fieldNames(Database& db, const std::string& table) {
  std::vector<std::string> names;
  for (const auto& f : db.fields(table)) names.push_back(f.name);
  return names;
}

TEST(PayrollTemplates, CompanyPayrollTablesInTheirColumnOrder) {
  auto db = shipped("CompanyPayroll.MDB");
  for (const char* table :
       {"LaborCodes", "DefaultDeductions", "Employees", "EmployeeTS", "EmployeeDeductions",
        "PayRecord", "RegularPay", "OtherPay", "Deductions", "EmployerInfo"})
    EXPECT_TRUE(db->hasTable(table)) << table;
  const auto employees = fieldNames(*db, "Employees");
  ASSERT_EQ(employees.size(), 52u);
  EXPECT_EQ(employees.front(), "ID");
  EXPECT_EQ(employees[10], "SSN");
  EXPECT_EQ(employees[35], "StateTaxTable");
  EXPECT_EQ(employees.back(), "DOH");
  const auto pay = fieldNames(*db, "PayRecord");
  EXPECT_EQ(pay[3], "Date");
  EXPECT_EQ(pay.back(), "PrintCheck");
  // The H-2A report database copies both tables by position.
  auto report = shipped("H2EmployeePayReport.MDB");
  EXPECT_EQ(fieldNames(*report, "Employees"), employees);
  EXPECT_EQ(fieldNames(*report, "PayRecord"), pay);
}

TEST(PayrollTemplates, H2AHoursTablesShareTheirColumns) {
  auto db = shipped("H2AHours.MDB");
  const std::vector<std::string> columns = {"Sequence",   "HoursWorked", "H2Hours",
                                            "Overridden", "TheYear",     "EmployeeID"};
  EXPECT_EQ(fieldNames(*db, "H2Final"), columns);
  EXPECT_EQ(fieldNames(*db, "H2Prelim"), columns);
}

TEST(PayrollTemplates, TaxDatabaseListsAndPickListQuery) {
  auto db = shipped("QvTaxDescriptions.MDB");
  auto states = db->openRecordset("Select * from StateAbr Where Type = 'S' Order By State");
  EXPECT_EQ(states->RecordCount() > 0 ? 51 : 0, 51);
  long n = 0;
  for (; !states->EOF(); states->MoveNext()) ++n;
  EXPECT_EQ(n, 51);
  auto sort = db->openRecordset("Select * from ComboTableSort");
  ASSERT_FALSE(sort->EOF());
  // State tables (2) come before the federal ones (3).
  EXPECT_EQ(sort->field("Indexer1").toInt(), 2);
  EXPECT_EQ(sort->field("TableName").toString(), "Michigan");
  auto countries = db->openRecordset("Select * from CountryAbr Order By Code");
  EXPECT_EQ(countries->field("Country").toString(), "US");
  EXPECT_TRUE(db->hasField("Descriptions", "Date"));
  auto settings = db->openRecordset("Select * from PayrollSettings");
  EXPECT_FALSE(settings->field("H2AMode").toBool());
}

}  // namespace

namespace {

// Sample Farm ships its payroll set-up, keyed to accounts its books hold.
TEST(SampleFarmPayroll, EmployerCodesAndDeductionsNameTheBooksOwnAccounts) {
  auto payroll = shipped("Sample Farm/CompanyPayroll.MDB");
  auto books = shipped("Sample Farm/2CompanyDefault.MDB");
  auto employer = payroll->openRecordset("Select * from EmployerInfo");
  ASSERT_FALSE(employer->EOF());
  EXPECT_EQ(employer->field("Name").toString(), "SAMPLE FARM");
  EXPECT_EQ(employer->field("PIN").toString(), " ");
  for (const char* table : {"LaborCodes", "DefaultDeductions"}) {
    auto rs = payroll->openRecordset(std::string("Select * from ") + table);
    ASSERT_FALSE(rs->EOF()) << table;
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string entity = rs->field("Entity").toString();
      const std::string account = rs->field("Account").toString();
      EXPECT_FALSE(books
                       ->openRecordset("Select * from Accounts where Entity = ? and Account = ?",
                                       {entity, account})
                       ->EOF())
          << table << " " << entity << "/" << account;
      const std::string enterprise = rs->field("Enterprise").toString();
      if (enterprise == " ") continue;
      EXPECT_FALSE(
          books
              ->openRecordset("Select * from Enterprises where Entity = ? and Enterprise = ?",
                              {entity, enterprise})
              ->EOF())
          << enterprise;
    }
  }
}

}  // namespace
