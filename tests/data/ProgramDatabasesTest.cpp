// The databases the program folder ships: every table and field the program relies on, with
// its type and size, and the rows that must be there on first start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;
using qv::db::FieldInfo;
using qv::db::FieldType;
namespace fs = std::filesystem;

struct FieldSpec {
  const char* name;
  FieldType type;
  int size;  // characters, for text fields
};

struct TableSpec {
  std::string file;  // shipped name, relative to the program folder
  std::string table;
  std::vector<FieldSpec> fields;
};

constexpr FieldType T = FieldType::Text;
constexpr FieldType YN = FieldType::YesNo;
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Dbl = FieldType::Double;
constexpr FieldType Dt = FieldType::Date;

const char* const kLast = "1QvLast.MDB";
const char* const kDefault = "1QvDefault.MDB";
const char* const kLines = "1PrinterLines.MDB";
const char* const kSettings = "CompanyDefault2.MDB";
const char* const kSampleSettings = "Sample Farm/2CompanyDefault2.MDB";

const char* const kCharts[] = {"Default Farm",
                               "Default Home",
                               "Default Small Business",
                               "Default Corporation",
                               "Default Rent & Suplmntl Income",
                               "Default Core"};

std::vector<FieldSpec> chartFields() {
  return {{"Entity", T, 30},    {"Class", T, 13},    {"Account", T, 30},
          {"Type", T, 12},      {"Indicator", T, 2}, {"Tax Schedule", T, 4},
          {"Secondary", YN, 0}, {"Inv", YN, 0},      {"Capital", YN, 0}};
}

std::vector<FieldSpec> ruleFields() {
  return {{"EntityUsed", T, 30},      {"AccountUsed", T, 30},   {"EntityAdjusted", T, 30},
          {"AccountAdjusted", T, 30}, {"AdjustedSign", Int, 0}, {"AdjustedDBorCR", T, 2},
          {"Calculate", YN, 0},       {"Ask", YN, 0},           {"Message", T, 255},
          {"EntityYes", T, 30},       {"AccountYes", T, 30},    {"YesDBorCR", T, 2},
          {"EntityNo", T, 30},        {"AccountNo", T, 30},     {"NoDBorCR", T, 2}};
}

std::vector<TableSpec> settingsTables(const char* file) {
  return {
      {file, "PrinterStuff", {{"DefaultPrinter", T, 255}, {"ReportPrinter", T, 255}}},
      {file,
       "CheckPrinters",
       {{"Group", T, 30},
        {"CheckPrinter", T, 255},
        {"CheckType", T, 50},
        {"CheckReportFileName", T, 255}}},
      {file, "CheckStyles", {{"CheckType", T, 50}, {"CheckReportFileName", T, 255}}},
      {file, "BusinessYear", {{"BeginDate", Dt, 0}, {"EndDate", Dt, 0}}},
      {file,
       "RegularChecks",
       {{"Date", Dt, 0},
        {"Amount", Dbl, 0},
        {"Reference", T, 255},
        {"Name", T, 255},
        {"address1", T, 255},
        {"Address2", T, 255},
        {"CSZ", T, 255},
        {"CheckMemo", T, 255},
        {"Group", T, 30}}},
      {file,
       "PreTrialBal",
       {{"MainIndexer", Int, 0}, {"Indexer", Int, 0},   {"Entity", T, 30}, {"Account", T, 30},
        {"Enterprise", T, 30},   {"Group", T, 30},      {"Type", T, 12},   {"Indicator", T, 2},
        {"Class", T, 13},        {"TaxSchedule", T, 4}, {"TaxLine", T, 4}, {"DB0", Dbl, 0},
        {"CR0", Dbl, 0},         {"Balance0", Dbl, 0},  {"DB1", Dbl, 0},   {"CR1", Dbl, 0},
        {"Balance1", Dbl, 0},    {"DB2", Dbl, 0},       {"CR2", Dbl, 0},   {"Balance2", Dbl, 0}}},
  };
}

std::vector<TableSpec> allTables() {
  std::vector<TableSpec> tables = {
      {kLast, "Last Path", {{"LastPath", T, 255}, {"DataBaseVersion", T, 30}}},
      {kLines, "PrinterLines", {{"PrinterLines", Int, 0}}},
      {kDefault, "Company", {{"Company", T, 30},   {"CompanyFederalID", T, 15},
                             {"Taxpayer", T, 30},  {"TaxpayerID", T, 15},
                             {"Spouse", T, 30},    {"SpouseID", T, 15},
                             {"Address", T, 60},   {"City", T, 15},
                             {"State", T, 2},      {"ZIP", T, 10},
                             {"HomePhone", T, 14}, {"WorkPhone", T, 14},
                             {"Name1", T, 30},     {"Name2", T, 30},
                             {"Name3", T, 30},     {"Name4", T, 30},
                             {"Name5", T, 30},     {"Name6", T, 30},
                             {"ID1", T, 15},       {"ID2", T, 15},
                             {"ID3", T, 15},       {"ID4", T, 15},
                             {"ID5", T, 15},       {"ID6", T, 15},
                             {"Relation1", T, 15}, {"Relation2", T, 15},
                             {"Relation3", T, 15}, {"Relate4", T, 15},
                             {"Relate5", T, 15},   {"Relate6", T, 15}}},
      {kDefault, "TaxScheduleYears", {{"Year", T, 4}}},
      {kDefault,
       "Tax Schedule Names",
       {{"ScheduleName", T, 50}, {"FormNumber", T, 4}, {"Order", T, 4}, {"Year", T, 4}}},
      {kDefault,
       "Tax Forms",
       {{"Year", T, 4},
        {"FormNumber", T, 4},
        {"Description", T, 30},
        {"Line", T, 4},
        {"Type", T, 12},
        {"Secondary", YN, 0},
        {"Inv", YN, 0},
        {"Capital", YN, 0}}},
  };
  for (const char* chart : kCharts) {
    tables.push_back({kDefault, chart, chartFields()});
    tables.push_back({kDefault, std::string("Adjustments ") + chart, ruleFields()});
  }
  for (const char* file : {kSettings, kSampleSettings})
    for (TableSpec& t : settingsTables(file)) tables.push_back(std::move(t));
  return tables;
}

std::vector<std::string> ruleTemplateNames() {
  std::vector<std::string> names;
  for (const char* chart : kCharts) names.push_back(std::string("Adjustments ") + chart);
  return names;
}

const char* typeName(FieldType t) {
  switch (t) {
    case FieldType::Text:
      return "Text";
    case FieldType::Memo:
      return "Memo";
    case FieldType::YesNo:
      return "YesNo";
    case FieldType::Byte:
      return "Byte";
    case FieldType::Integer:
      return "Integer";
    case FieldType::Long:
      return "Long";
    case FieldType::Single:
      return "Single";
    case FieldType::Double:
      return "Double";
    case FieldType::Currency:
      return "Currency";
    case FieldType::Date:
      return "Date";
    case FieldType::Counter:
      return "Counter";
  }
  return "?";
}

class ProgramDatabasesTest : public ::testing::Test {
 protected:
  // Every check works on a copy: opening a shipped file must not change the build's folder.
  std::shared_ptr<Database> open(const std::string& shipped) {
    std::string copy = dir.copyFromProgram(shipped);
    return Database::open(copy);
  }
  long long count(Database& db, const std::string& table) {
    auto rs = db.openRecordset("SELECT Count(*) AS N FROM [" + table + "]");
    return rs->field("N").toInt();
  }
  qv::test::TempDir dir;
};

TEST_F(ProgramDatabasesTest, EveryFileIsShippedUnderItsFirstRunName) {
  for (const char* file : {kLast, kDefault, kLines, kSettings, kSampleSettings}) {
    EXPECT_TRUE(fs::is_regular_file(qv::test::programDir() / file)) << file;
  }
}

TEST_F(ProgramDatabasesTest, EveryTableHoldsEveryFieldWithItsTypeAndSize) {
  for (const TableSpec& spec : allTables()) {
    const std::string& table = spec.table;
    SCOPED_TRACE(spec.file + " [" + table + "]");
    auto db = open(spec.file);
    ASSERT_TRUE(db->hasTable(table));
    // Names as the program spells them, exactly.
    std::vector<std::string> names = db->tableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), table), names.end());
    std::vector<FieldInfo> fields = db->fields(table);
    EXPECT_EQ(fields.size(), spec.fields.size());
    for (const FieldSpec& want : spec.fields) {
      auto it = std::find_if(fields.begin(), fields.end(),
                             [&](const FieldInfo& f) { return f.name == want.name; });
      ASSERT_NE(it, fields.end()) << "field " << want.name;
      EXPECT_STREQ(typeName(it->type), typeName(want.type)) << "field " << want.name;
      if (want.type == FieldType::Text) {
        EXPECT_EQ(it->size, want.size) << "field " << want.name;
      }
    }
  }
}

TEST_F(ProgramDatabasesTest, LastPathNamesTheSampleCompanyAtTheCurrentDataVersion) {
  auto db = open(kLast);
  ASSERT_EQ(count(*db, "Last Path"), 1);
  auto rs = db->openRecordset("Select * from [Last Path]");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("LastPath").toString(), "Sample Farm");
  EXPECT_EQ(rs->field("DataBaseVersion").toString(), "1.02.01");
}

TEST_F(ProgramDatabasesTest, OneRowTablesHoldOneRow) {
  auto lines = open(kLines);
  ASSERT_EQ(count(*lines, "PrinterLines"), 1);
  auto rs = lines->openRecordset("PrinterLines");
  EXPECT_EQ(rs->field("PrinterLines").toInt(), 0);
  EXPECT_FALSE(rs->field("PrinterLines").isNull());

  for (const char* file : {kSettings, kSampleSettings}) {
    SCOPED_TRACE(file);
    auto db = open(file);
    ASSERT_EQ(count(*db, "PrinterStuff"), 1);
    auto ps = db->openRecordset("PrinterStuff");
    EXPECT_EQ(ps->field("DefaultPrinter"), qv::db::Value(" "));
    EXPECT_EQ(ps->field("ReportPrinter"), qv::db::Value(" "));
    ASSERT_EQ(count(*db, "BusinessYear"), 1);
    EXPECT_EQ(count(*db, "CheckPrinters"), 0);
    EXPECT_EQ(count(*db, "RegularChecks"), 0);
    EXPECT_EQ(count(*db, "PreTrialBal"), 0);
  }
}

TEST_F(ProgramDatabasesTest, TrialBalanceAmountsDefaultToZero) {
  for (const char* file : {kSettings, kSampleSettings}) {
    SCOPED_TRACE(file);
    auto db = open(file);
    db->execute("INSERT INTO PreTrialBal (Entity, Account) VALUES ('Farm', 'Feed Purchased')");
    auto rs = db->openRecordset("PreTrialBal");
    ASSERT_FALSE(rs->EOF());
    for (const char* amount :
         {"DB0", "CR0", "Balance0", "DB1", "CR1", "Balance1", "DB2", "CR2", "Balance2"}) {
      EXPECT_FALSE(rs->field(amount).isNull()) << amount;
      EXPECT_EQ(rs->field(amount).toDouble(), 0.0) << amount;
    }
  }
}

TEST_F(ProgramDatabasesTest, BusinessYearsOfTheTemplateAndTheSampleCompany) {
  struct Case {
    const char* file;
    const char* begin;
    const char* end;
  };
  for (const Case& c : {Case{kSettings, "2001-01-01", "2001-12-31"},
                        Case{kSampleSettings, "2026-01-01", "2026-12-31"}}) {
    SCOPED_TRACE(c.file);
    auto db = open(c.file);
    auto rs = db->openRecordset("BusinessYear");
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("BeginDate").toString(), c.begin);
    EXPECT_EQ(rs->field("EndDate").toString(), c.end);
  }
}

TEST_F(ProgramDatabasesTest, CheckStylesOfferNone) {
  auto db = open(kSettings);
  auto rs = db->openRecordset("Select * from CheckStyles where CheckType = 'None'");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("CheckReportFileName").toString(), "None");
  EXPECT_GE(count(*db, "CheckStyles"), 2);
}

TEST_F(ProgramDatabasesTest, RegisterListsTheSampleCompany) {
  auto db = open(kDefault);
  auto rs = db->openRecordset("Select * from Company where Company = 'Sample Farm'");
  EXPECT_FALSE(rs->EOF());
}

TEST_F(ProgramDatabasesTest, OnlyTheChartTemplatesBeginWithDefault) {
  auto db = open(kDefault);
  std::vector<std::string> names = db->tableNames();
  std::vector<std::string> charts(std::begin(kCharts), std::end(kCharts));
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (name.compare(0, 8, "Default ") == 0) found.push_back(name);
  std::sort(found.begin(), found.end());
  std::sort(charts.begin(), charts.end());
  EXPECT_EQ(found, charts);
  for (const std::string& rules : ruleTemplateNames()) EXPECT_TRUE(db->hasTable(rules)) << rules;
}

TEST_F(ProgramDatabasesTest, EveryOfferedTaxYearHasScheduleNamesAndFormLines) {
  auto db = open(kDefault);
  auto years = db->openRecordset("TaxScheduleYears");
  ASSERT_FALSE(years->EOF());
  for (; !years->EOF(); years->MoveNext()) {
    std::string year = years->field("Year").toString();
    SCOPED_TRACE(year);
    auto names = db->openRecordset("select * from [Tax Schedule Names] where Year = ?", {year});
    EXPECT_FALSE(names->EOF());
    auto forms = db->openRecordset("select * from [Tax Forms] where Year = ?", {year});
    EXPECT_FALSE(forms->EOF());
  }
}

TEST_F(ProgramDatabasesTest, TaxFormsHoldTheLinesTheUpdateWouldWrite) {
  struct Line {
    const char* form;
    const char* description;
    const char* line;
  };
  const Line lines[] = {
      {"   F", "Depreciation", "  16"},
      {"   C", "Depreciation", "  13"},
      {"1120", "Depreciation", "  20"},
      {"   E", "Depreciation", "  20"},
      {"Liab", "Simple Liability Adjustments", " 520"},
      {"4562", "Simple Capital Purchase", "   8"},
      {"4797", "Simple Capital Sale", "   8"},
      {"Liab", "Simple Accounts Payable - ST", " 801"},
      {"Liab", "Simple Interest Payable - ST", " 813"},
      {"Liab", "Simple Interest Payable - Int", " 821"},
      {"Liab", "Simple Interest Payable - LT", " 829"},
      {"Liab", "Simple Other Taxes Payable", " 840"},
      {"Liab", "Simple Accounts Payable - Int", " 845"},
      {"Liab", "Simple Lease Payable", " 857"},
      {"Liab", "Simple Personal - ST", " 833"},
      {"Liab", "Simple Personal - Int", " 861"},
      {"Liab", "Simple Personal - LT", " 877"},
      {"   F", "Supplies Purchased", "  30"},
      {"   F", "Taxes", "  31"},
      {"Asst", "IRA Keogh Pensions", " 765"},
      {"Bred", "Purchased Breeding Livestock", " 729"},
      {"Asst", "Cash", " 601"},
  };
  auto db = open(kDefault);
  for (const Line& l : lines) {
    SCOPED_TRACE(std::string(l.form) + " " + l.description);
    auto rs = db->openRecordset(
        "select * from [Tax Forms] where Year = '1999' and FormNumber = ? and Description = ?",
        {l.form, l.description});
    ASSERT_FALSE(rs->EOF());
    // Exact text: the codes are right-justified with blanks.
    EXPECT_EQ(rs->field("Line").toString(), l.line);
    EXPECT_EQ(rs->field("FormNumber").toString(), l.form);
  }
  auto twoBlanks =
      db->openRecordset("select * from [Tax Forms] where Description = 'IRA  Keogh  Pensions'");
  EXPECT_TRUE(twoBlanks->EOF());
  auto bred = db->openRecordset(
      "select * from [Tax Schedule Names] where Year = '1999' and FormNumber = 'Bred'");
  ASSERT_FALSE(bred->EOF());
  EXPECT_EQ(bred->field("ScheduleName").toString(), "Purchased Breeding Livestock");
  EXPECT_EQ(bred->field("Order").toString(), " 999");
}

TEST_F(ProgramDatabasesTest, EveryScheduleOfTheChartsHasANameInEveryTaxYear) {
  auto db = open(kDefault);
  std::vector<std::string> years;
  for (auto rs = db->openRecordset("TaxScheduleYears"); !rs->EOF(); rs->MoveNext())
    years.push_back(rs->field("Year").toString());
  for (const char* chart : kCharts) {
    for (auto rs = db->openRecordset(chart); !rs->EOF(); rs->MoveNext()) {
      std::string code = rs->field("Tax Schedule").toString();
      for (const std::string& year : years) {
        auto name = db->openRecordset(
            "select * from [Tax Schedule Names] where Year = ? and FormNumber = ?", {year, code});
        EXPECT_FALSE(name->EOF()) << chart << ": '" << code << "' in " << year;
      }
    }
  }
}

// The database builder: a script it cannot run leaves no file behind, not even an old one.
class DatabaseBuilderTest : public ::testing::Test {
 protected:
  int build(const std::string& output, const std::string& scriptText) {
    std::string script = dir.file("script.jetsql");
    std::ofstream(script) << scriptText;
    std::string command = std::string("\"") + QV_MKDB + "\" \"" + output + "\" \"" + script +
                          "\" 2>" + dir.file("errors.txt");
    return std::system(command.c_str());
  }
  std::string errors() {
    std::ifstream in(dir.file("errors.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool onlyScriptFilesLeft() {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name != "script.jetsql" && name != "errors.txt") return false;
    }
    return true;
  }
  qv::test::TempDir dir;
};

TEST_F(DatabaseBuilderTest, BuildsTablesRowsAndSavedQueries) {
  std::string output = dir.file("Built.MDB");
  ASSERT_EQ(build(output,
                  "-- a comment; with a semicolon\n"
                  "CREATE TABLE [Two Words] (Name TEXT(20),\n"
                  "  Amount DOUBLE);\n"
                  "\n"
                  "INSERT INTO [Two Words] (Name, Amount)\n"
                  "  VALUES ('O''Brien; Sons', 1.5);\n"
                  "CREATE QUERY [Big Ones] AS SELECT Name FROM [Two Words] WHERE Amount > 1;\n"),
            0)
      << errors();
  auto db = Database::open(output);
  ASSERT_TRUE(db->hasTable("Two Words"));
  ASSERT_TRUE(db->hasQuery("Big Ones"));
  auto rs = db->openRecordset("Big Ones");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Name").toString(), "O'Brien; Sons");
}

TEST_F(DatabaseBuilderTest, AFailedBuildLeavesNoFile) {
  struct Case {
    const char* what;
    const char* script;
    const char* line;  // where the error is reported
  };
  const Case cases[] = {
      {"bad statement", "CREATE TABLE A (X TEXT(5));\nCREATE TABLE (;\n", ":2:"},
      {"no closing semicolon", "CREATE TABLE A (X TEXT(5));\nINSERT INTO A VALUES ('x')\n", ":2:"},
      {"open quote", "CREATE TABLE A (X TEXT(5));\nINSERT INTO A VALUES ('x);\n", ":2:"},
      {"text too long", "CREATE TABLE A (X TEXT(2));\n\nINSERT INTO A VALUES ('abc');\n", ":3:"},
      {"bad saved query", "CREATE QUERY [Q] SELECT 1;\n", ":1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string output = dir.file("Out.MDB");
    std::ofstream(output) << "an old build";
    EXPECT_NE(build(output, c.script), 0);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(onlyScriptFilesLeft());
    EXPECT_NE(errors().find(c.line), std::string::npos) << errors();
  }
}

}  // namespace
