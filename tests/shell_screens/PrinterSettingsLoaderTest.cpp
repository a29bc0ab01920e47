#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/PrinterSettingsLoader.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::db::Value;
using qv::shell::CheckPrinterRow;
using qv::shell::PrinterSettingsLoader;
using qv::shell::state;

struct CheckPrinter {
  const char* group;
  const char* type;
  const char* printer;
  const char* report;
};

class PrinterSettings : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    makeCompany("Farm A");
    makeCompany("Farm B");
  }

  std::string settings(const std::string& company) {
    return file(company + "/CompanyDefault2.MDB");
  }

  void setPrinters(const std::string& company, const Value& defaultPrinter,
                   const Value& reportPrinter, const std::vector<CheckPrinter>& checks) {
    auto db = qv::db::Database::open(settings(company));
    db->execute("Update PrinterStuff Set DefaultPrinter = ?, ReportPrinter = ?",
                {defaultPrinter, reportPrinter});
    db->execute("Delete * From CheckPrinters");
    for (const CheckPrinter& c : checks) {
      db->execute(
          "Insert Into CheckPrinters ([Group], CheckType, CheckPrinter, CheckReportFileName) "
          "Values (?, ?, ?, ?)",
          {Value(c.group), Value(c.type), Value(c.printer), c.report ? Value(c.report) : Value()});
    }
  }

  // Loads; false when the program ended.
  bool load(const std::string& company) {
    try {
      PrinterSettingsLoader::load(QString::fromStdString(settings(company)),
                                  QString::fromStdString(file("CompanyDefault2.MDB")));
      return true;
    } catch (const qv::forms::ProgramEnded&) {
      return false;
    }
  }

  static CheckPrinterRow row(const char* group, const char* type, const char* printer,
                             const char* report) {
    return {QString(), group, type, printer, report};
  }
};

TEST_F(PrinterSettings, ThreeRowsInTableOrder) {
  setPrinters("Farm A", Value("Office Laser"), Value("Report Jet"),
              {{"Checking", "Laser1", "Office Laser", "Checks1.rpt"},
               {"Savings", "Laser2", "None", "Checks2.rpt"},
               {"Payroll", "Laser1", "Back Room", "Checks1.rpt"}});
  ASSERT_TRUE(load("Farm A"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.DefaultPrinterName,
            QStringLiteral("Office Laser"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName,
            QStringLiteral("Report Jet"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 3);
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 4u);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[0], CheckPrinterRow{});
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[1],
            row("Checking", "Laser1", "Office Laser", "Checks1.rpt"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[2],
            row("Savings", "Laser2", "None", "Checks2.rpt"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[3],
            row("Payroll", "Laser1", "Back Room", "Checks1.rpt"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrinterSettings, ASecondCompanyWithFewerRowsRebuildsTheTable) {
  setPrinters("Farm A", Value("A"), Value("A"),
              {{"G1", "T", "P1", "R"}, {"G2", "T", "P2", "R"}, {"G3", "T", "P3", "R"}});
  setPrinters("Farm B", Value("B"), Value("B"), {{"Checking", "T", "P9", "R"}});
  ASSERT_TRUE(load("Farm A"));
  ASSERT_TRUE(load("Farm B"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 1);
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 2u);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[1],
            row("Checking", "T", "P9", "R"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName, QStringLiteral("B"));
}

TEST_F(PrinterSettings, AnEmptyCheckPrintersTableGivesOneNoneRow) {
  setPrinters("Farm A", Value(" "), Value(" "), {});
  ASSERT_TRUE(load("Farm A"));
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 2u);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[1],
            row("None", "None", "None", "None"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount,
            0);  // kept from before
}

TEST_F(PrinterSettings, AfterACompanyWithRowsTheCountStaysInsideTheNoneTable) {
  setPrinters("Farm A", Value("A"), Value("A"),
              {{"G1", "T", "P1", "R"}, {"G2", "T", "P2", "R"}, {"G3", "T", "P3", "R"}});
  setPrinters("Farm B", Value("B"), Value("B"), {});
  ASSERT_TRUE(load("Farm A"));
  ASSERT_TRUE(load("Farm B"));
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 2u);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[1],
            row("None", "None", "None", "None"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 1);
}

TEST_F(PrinterSettings, AMissingSettingsFileIsCopiedFromTheTemplate) {
  fs::remove(dir_.path() / "Farm A/CompanyDefault2.MDB");
  ASSERT_TRUE(load("Farm A")) << messages().join("|").toStdString();
  EXPECT_TRUE(fs::exists(dir_.path() / "Farm A/CompanyDefault2.MDB"));
  auto tpl = qv::db::Database::open(file("CompanyDefault2.MDB"));
  auto rs = tpl->openRecordset("PrinterStuff");
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName.toStdString(),
            rs->field("ReportPrinter").toString());
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.DefaultPrinterName.toStdString(),
            rs->field("DefaultPrinter").toString());
  EXPECT_GE(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 2u);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrinterSettings, AFailedTemplateCopyGoesToTheCaller) {
  fs::remove(dir_.path() / "Farm A/CompanyDefault2.MDB");
  fs::remove(dir_.path() / "CompanyDefault2.MDB");
  try {
    load("Farm A");
    FAIL() << "no failure";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), 53);
  }
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

TEST_F(PrinterSettings, TrappedFailuresEndTheProgramWithTheLoadersMessage) {
  // the company folder does not exist
  EXPECT_FALSE(load("No Such Farm"));
  // PrinterStuff without a row
  qv::db::Database::open(settings("Farm A"))->execute("Delete * From PrinterStuff");
  EXPECT_FALSE(load("Farm A"));
  // a Null printer name
  setPrinters("Farm B", Value("B"), Value(), {});
  EXPECT_FALSE(load("Farm B"));
  EXPECT_EQ(messages(),
            (QStringList{"Error Number  3044 has occurred.  The program will be terminated.",
                         "Error Number  3021 has occurred.  The program will be terminated.",
                         "Error Number  94 has occurred.  The program will be terminated."}));
  EXPECT_EQ(end_->calls(), 3);
}

TEST_F(PrinterSettings, ANullInACheckPrintersFieldGoesToTheCaller) {
  setPrinters("Farm A", Value("A"), Value("A"), {{"Checking", "T", "P", nullptr}});
  try {
    load("Farm A");
    FAIL() << "no failure";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), 94);
  }
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrinterSettings, TheStartUpReportsWhatTheLoaderHandsOn) {
  setLastPath(std::string("Farm A"));
  setPrinters("Farm A", Value("A"), Value("A"), {{"Checking", "T", "P", nullptr}});
  EXPECT_FALSE(runStartUp().has_value());
  EXPECT_EQ(messages(), QStringList{"Error =  94 - Invalid use of Null"});
}

TEST_F(PrinterSettings, TheStartUpLoadsTheCompanysSettings) {
  setLastPath(std::string("Farm B"));
  setPrinters("Farm B", Value("Def"), Value("Rep"), {{"Checking", "T", "P", "R"}});
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName, QStringLiteral("Rep"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.DefaultPrinterName,
            QStringLiteral("Def"));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 1);
}

TEST_F(PrinterSettings, ThePayrollMenusMemberLeavesNoRowForAnEmptyTable) {
  setPrinters("Farm A", Value("A"), Value("A"),
              {{"G1", "T", "P1", "R"}, {"G2", "T", "P2", "R"}, {"G3", "T", "P3", "R"}});
  setPrinters("Farm B", Value("B"), Value("RB"), {});
  PrinterSettingsLoader::loadForPayrollMenu(QString::fromStdString(settings("Farm A")));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 3);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[3],
            row("G3", "T", "P3", "R"));
  PrinterSettingsLoader::loadForPayrollMenu(QString::fromStdString(settings("Farm B")));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterCount, 0);
  ASSERT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable.size(), 1u);
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.CheckPrinterTable[0],
            (CheckPrinterRow{QString(), " ", " ", " ", " "}));
  EXPECT_EQ(qv::shell::CompanyContext::current().Printers.ReportPrinterName, QStringLiteral("RB"));
}

TEST_F(PrinterSettings, ThePayrollMenusMemberHandsEveryFailureOn) {
  fs::remove(dir_.path() / "Farm A/CompanyDefault2.MDB");
  try {
    PrinterSettingsLoader::loadForPayrollMenu(QString::fromStdString(settings("Farm A")));
    FAIL() << "no failure";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), 3024);
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "Farm A/CompanyDefault2.MDB"));  // no template copy
  setPrinters("Farm B", Value(), Value("B"), {});
  try {
    PrinterSettingsLoader::loadForPayrollMenu(QString::fromStdString(settings("Farm B")));
    FAIL() << "no failure";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), 94);
  }
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

}  // namespace
