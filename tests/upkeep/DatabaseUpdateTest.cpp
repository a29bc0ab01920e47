#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "platform/db/Database.h"
#include "platform/db/StepFault.h"
#include "platform/files/ProgramFolder.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"
#include "upkeep/DatabaseUpdate.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::upkeep::DatabaseUpdate;
using Status = DatabaseUpdate::Status;

// Raw SQL on a file, for making books of the older layouts and reading the result.
class Sql {
 public:
  // Through the program's own connection, which knows the functions its saved queries use.
  explicit Sql(const fs::path& file)
      : owner_(qv::db::Database::open(file.string())), db_(owner_->handle()) {}
  void run(const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
  }
  std::string one(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      return std::string("error: ") + sqlite3_errmsg(db_);
    std::string v = "(none)";
    if (sqlite3_step(s) == SQLITE_ROW)
      v = sqlite3_column_type(s, 0) == SQLITE_NULL
              ? "(null)"
              : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return v;
  }
  long long count(const std::string& where) {
    return std::stoll(one("SELECT count(*) FROM " + where));
  }
  // Every row of every table, in a fixed order: two dumps are equal when the data is.
  std::string dump() {
    std::string all;
    sqlite3_stmt* t = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1,
                       &t, nullptr);
    std::vector<std::string> tables;
    while (sqlite3_step(t) == SQLITE_ROW)
      tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(t, 0)));
    sqlite3_finalize(t);
    for (const std::string& table : tables) {
      if (table.rfind("sqlite_", 0) == 0) continue;
      std::vector<std::string> rows;
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db_, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &s, nullptr);
      std::string header = table + ":";
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        header += std::string(" ") + sqlite3_column_name(s, c);
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const unsigned char* v = sqlite3_column_text(s, c);
          row += std::string("|") + (v ? reinterpret_cast<const char*>(v) : "<null>");
        }
        rows.push_back(row);
      }
      sqlite3_finalize(s);
      std::sort(rows.begin(), rows.end());
      all += header + "\n";
      for (const auto& r : rows) all += r + "\n";
    }
    return all;
  }

 private:
  std::shared_ptr<qv::db::Database> owner_;
  sqlite3* db_ = nullptr;
};

class DatabaseUpdateTest : public ::testing::Test {
 protected:
  explicit DatabaseUpdateTest(TempDir::Where where = TempDir::Where::Temporary) : program(where) {}
  void SetUp() override {
    program.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB");
    program.copyFromProgram("1QvLast.MDB", "QvLast.MDB");
    program.copyFromProgram("CompanyDefault.MDB");
    program.copyFromProgram("CompanyDefault2.MDB");
    program.copyFromProgram("CompanyPayroll.MDB");
    Sql(program.path() / "QvLast.MDB").run("UPDATE \"Last Path\" SET DataBaseVersion = '1.01.00'");
    qv::files::ProgramFolder::setPath(QString::fromStdString(program.path().string()));
    makeOldFarm("Old Farm");
  }
  void TearDown() override { qv::files::ProgramFolder::setPath({}); }

  fs::path books(const std::string& company) {
    return program.path() / company / "CompanyDefault.MDB";
  }

  // Books of an older layout: made from today's template, with what the update adds taken
  // away and what it corrects set back as the older layouts had it.
  void makeOldFarm(const std::string& company) {
    program.copyFromProgram("CompanyDefault.MDB", company + "/CompanyDefault.MDB");
    program.copyFromProgram("CompanyDefault2.MDB", company + "/CompanyDefault2.MDB");
    Sql old(books(company));
    old.run("ALTER TABLE Details DROP COLUMN Comment");
    old.run("ALTER TABLE Records DROP COLUMN UseMe");
    if (old.one("SELECT count(*) FROM pragma_table_info('VendorDescription') WHERE name = "
                "'PaymentType'") == "1")
      old.run("ALTER TABLE VendorDescription DROP COLUMN PaymentType");
    old.run("DELETE FROM TaxScheduleNames WHERE ScheduleName = 'Purchased Breeding Livestock'");
    old.run("DELETE FROM Accounts WHERE Account LIKE 'Simple %'");
    old.run("DELETE FROM TaxForms WHERE Account LIKE 'Simple %'");
    old.run(
        "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES ('Ranch', 'Me', "
        "'1', 'Default Farm')");
    old.run(
        "INSERT INTO Accounts (Entity, Class, Account, Type, Indicator, [Tax Schedule], Visible) "
        "VALUES "
        "('Ranch', 'Taxable', 'Hay Sales', 'Income', 'CR', '   F', -1),"
        "('Ranch', 'Taxable', 'Farm Inventory Adjustments', 'Expense', 'DB', '   F', -1),"
        "('Ranch', 'Taxable', 'Depreciation', 'Expense', 'DB', '   C', -1),"
        "('Ranch', 'Non-Taxable', 'Raised Breeding Livestock', 'Asset', 'DB', 'Bred', 0),"
        "('Ranch', 'Non-Taxable', 'Inventory Adjustments', 'Expense', 'DB', '   F', -1),"
        "('Assets', 'Non-Taxable', 'Supplies On Hand', 'Asset', 'DB', 'Asst', -1)");
    old.run(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Ranch', 'Hay Sales', ' "
        "O''Brien lot', ' '),"
        "('Assets', 'Supplies On Hand', 'Shed', ' ')");
    old.run(
        "INSERT INTO Details ([Transaction], Type, Entity, Account, [Group], DRorCR) VALUES "
        "(900, 'Receipts', 'Ranch', 'Hay Sales', ' O''Brien lot', 'CR'),"
        "(901, 'Purchases', 'Assets', 'Supplies On Hand', 'Shed', 'DB')");
    old.run("DROP VIEW IF EXISTS AccountSort6");
    Sql(program.path() / company / "CompanyDefault2.MDB").run("DROP TABLE IF EXISTS BusinessYear");
  }

  DatabaseUpdate::Result update() { return DatabaseUpdate::run(DatabaseUpdate::folders()); }
  const DatabaseUpdate::Company& company(const DatabaseUpdate::Result& r, const std::string& name) {
    for (const auto& c : r.companies)
      if (c.folder.toStdString() == name) return c;
    throw std::runtime_error("no company " + name);
  }

  TempDir program;
};

TEST_F(DatabaseUpdateTest, OldBooksComeUpToTheCurrentLayout) {
  const auto result = update();
  ASSERT_TRUE(result.versionRecorded) << result.problems.join("\n").toStdString();
  EXPECT_EQ(company(result, "Old Farm").status, Status::Updated);
  EXPECT_EQ(Sql(program.path() / "QvLast.MDB").one("SELECT DataBaseVersion FROM \"Last Path\""),
            "1.02.01");

  Sql farm(books("Old Farm"));
  struct Check {
    const char* what;
    std::string sql;
    std::string expected;
  };
  const std::vector<Check> checks = {
      {"comment added and filled", "SELECT Comment FROM Details WHERE [Transaction] = 900", " "},
      {"use-me added", "SELECT UseMe FROM Records LIMIT 1", "(none)"},
      {"payment type",
       "SELECT count(*) FROM pragma_table_info('VendorDescription') WHERE name = 'PaymentType'",
       "1"},
      {"schedule name",
       "SELECT FormNumber FROM TaxScheduleNames WHERE ScheduleName = 'Purchased Breeding "
       "Livestock'",
       "Bred"},
      {"types padded", "SELECT Type FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Hay Sales'",
       "Income      "},
      {"depreciation by marker",
       "SELECT [Tax Schedule] FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Depreciation'",
       "   F"},
      {"inventory adjustments of F deleted",
       "SELECT count(*) FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Inventory Adjustments'",
       "0"},
      {"breeding purchase account, hidden as its livestock",
       "SELECT Visible FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Cap Pur Breeding "
       "Livestock'",
       "0"},
      {"breeding rules",
       "SELECT count(*) FROM Adjustments WHERE EntityUsed = 'Ranch' AND AccountAdjusted LIKE "
       "'%Breeding Livestock'",
       "3"},
      {"sale rule calculates",
       "SELECT Calculate FROM Adjustments WHERE EntityUsed = 'Ranch' AND AccountUsed = 'Cap Sale "
       "Raised Breeding Lvstk'",
       "-1"},
      {"rename in the chart",
       "SELECT count(*) FROM Accounts WHERE Entity = 'Assets' AND Account = 'Supplies On Hand "
       "(Asset)'",
       "1"},
      {"rename in the ledger", "SELECT Account FROM Details WHERE [Transaction] = 901",
       "Supplies On Hand (Asset)"},
      {"rename takes its group", "SELECT Account FROM [Group] WHERE [Group] = 'Shed'",
       "Supplies On Hand (Asset)"},
      {"group cleaned in the group table",
       "SELECT count(*) FROM [Group] WHERE [Group] = 'OBrien lot'", "1"},
      {"group cleaned in the ledger", "SELECT [Group] FROM Details WHERE [Transaction] = 900",
       "OBrien lot"},
      {"simple capital in Ranch",
       "SELECT [Tax Schedule] FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Simple Capital "
       "Sale'",
       "4797"},
      {"no simple capital in Assets",
       "SELECT count(*) FROM Accounts WHERE Entity = 'Assets' AND Account LIKE 'Simple Capital%'",
       "0"},
      {"simple payables",
       "SELECT count(*) FROM Accounts WHERE Entity = 'Liabilities' AND Account LIKE 'Simple %'",
       "11"},
      {"tax line of a payable",
       "SELECT TaxLine FROM TaxForms WHERE Account = 'Simple Personal - LT'", " 877"},
      {"capital tax line", "SELECT TaxLine FROM TaxForms WHERE Account = 'Simple Capital Purchase'",
       "   8"},
      {"queries re-made",
       "SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = 'AccountSort6'", "1"},
      {"partnership",
       "SELECT count(*) FROM Accounts WHERE Entity = 'Partnership' AND Account = 'Shares'", "1"},
  };
  for (const Check& c : checks) EXPECT_EQ(farm.one(c.sql), c.expected) << c.what;
  EXPECT_EQ(Sql(program.path() / "Old Farm" / "CompanyDefault2.MDB")
                .one("SELECT BeginDate FROM BusinessYear"),
            "2001-01-01");
  EXPECT_TRUE(fs::exists(program.path() / "Old Farm" / "CompanyPayroll.MDB"));

  // The template of new companies and the chart templates.
  Sql model(program.path() / "CompanyDefault.MDB");
  EXPECT_EQ(
      model.one(
          "SELECT count(*) FROM Accounts WHERE Entity = 'Liabilities' AND Account LIKE 'Simple %'"),
      "11");
  Sql defaults(program.path() / "QvDefault.MDB");
  EXPECT_EQ(
      defaults.one("SELECT Type FROM [Default Farm] WHERE Account = 'Simple Capital Purchase'"),
      "Expense     ");
  EXPECT_EQ(defaults.one("SELECT count(*) FROM [Adjustments Default Farm] WHERE AccountUsed = 'Cap "
                         "Pur Breeding Livestock'"),
            "1");
  EXPECT_EQ(defaults.one("SELECT Line FROM [Tax Forms] WHERE Description = 'Simple Lease Payable'"),
            " 857");
}

// Books of the layout before a bank account's lines kept their own reconciliation mark: no
// Records.RecDate, item queries over the headers alone. A check cleared on the January
// statement, journal lines on the account (reconciled as the journal writes them) before it,
// on it and after it, and the account's opening line.
// Every entity with a chart's marker account has its Depreciation account given that chart's
// schedule, also past an entity that carries the marker but keeps no Depreciation account.
TEST_F(DatabaseUpdateTest, EveryEntityWithAMarkerGetsItsDepreciationSchedule) {
  {
    Sql old(books("Old Farm"));
    old.run(
        "DELETE FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Farm Inventory Adjustments'");
    old.run(
        "INSERT INTO Accounts (Entity, Class, Account, Type, Indicator, [Tax Schedule], Visible) "
        "VALUES ('Barn', 'Taxable', 'Farm Inventory Adjustments', 'Expense', 'DB', '   F', -1),"
        "('Ranch', 'Taxable', 'Farm Inventory Adjustments', 'Expense', 'DB', '   F', -1)");
  }
  const auto result = update();
  ASSERT_TRUE(result.versionRecorded) << result.problems.join("\n").toStdString();
  Sql farm(books("Old Farm"));
  EXPECT_EQ(farm.one("SELECT [Tax Schedule] FROM Accounts WHERE Entity = 'Ranch' AND Account = "
                     "'Depreciation'"),
            "   F");
  EXPECT_EQ(farm.count("Accounts WHERE Entity = 'Barn' AND Account = 'Depreciation'"), 0);
}

TEST_F(DatabaseUpdateTest, BankLinesGetTheirMarkAndGoOntoTheStatementTheyFellIn) {
  {
    auto jet = qv::db::Database::open(books("Old Farm").string());
    for (const char* q : {"Reconciled3", "Reconciled2", "Reconciled1", "UnReconciled1"})
      jet->deleteQueryDef(q);
    // The net-worth statement of the older layout listed the net-worth accounts alone.
    jet->deleteQueryDef("GeneralNetWorthAfter");
    jet->createQueryDef("GeneralNetWorthAfter", "SELECT * FROM Sum3DBorCRT");
    jet->createQueryDef("UnReconciled1",
                        "SELECT * FROM Details WHERE Details.Entity = 'Cash' AND Details.Account = "
                        "'Cash' AND Details.Reconciled = False");
    Sql old(books("Old Farm"));
    old.run("ALTER TABLE Records DROP COLUMN RecDate");
    old.run(
        "INSERT INTO Details ([Transaction], Type, Entity, Account, [Group], [Date], DRorCR, "
        "Adjustment, Reconciled, RecDate) VALUES "
        "(910, 'Purchases', 'Cash', 'Cash', 'Checking', '2026-01-10', 'CR', -10, -1, "
        "'2026-01-31'),"
        "(911, 'DBorCR', 'Cash', 'Cash', ' ', '2026-01-20', 'DB', 0, -1, NULL),"
        "(912, 'DBorCR', 'Cash', 'Cash', ' ', '2026-01-31', 'DB', 0, -1, NULL),"
        "(913, 'DBorCR', 'Cash', 'Cash', ' ', '2026-02-10', 'DB', 0, -1, NULL),"
        "(914, 'Beginning', 'Cash', 'Cash', 'Checking', '2025-12-31', 'DB', 0, -1, "
        "'2025-12-31')");
    old.run(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, [Group], [Date], "
        "AmountAdjustment, Reconciled) VALUES "
        "(911, 2, 'Cash', 'Cash', 'Checking', '2026-01-20', -5, -1),"
        "(912, 2, 'Cash', 'Cash', 'Checking', '2026-01-31', -6, -1),"
        "(913, 2, 'Cash', 'Cash', 'Checking', '2026-02-10', -7, -1),"
        "(914, 1, 'Cash', 'Cash', 'Checking', '2025-12-31', 500, -1)");
  }
  ASSERT_TRUE(update().versionRecorded);
  Sql farm(books("Old Farm"));
  auto mark = [&](int transaction) {
    return farm.one("SELECT RecDate FROM Records WHERE [Transaction] = " +
                    std::to_string(transaction));
  };
  EXPECT_EQ(mark(911), "2026-01-31");  // counted from January's statement on, as before
  EXPECT_EQ(mark(912), "2026-01-31");  // on the statement's own date: now on it
  EXPECT_EQ(mark(913), "(null)");      // after the last statement: waits for the next
  EXPECT_EQ(mark(914), "(null)");      // the opening is no item
  // The item queries (and the net-worth statement) are the template's: the lines are listed.
  Sql model(program.path() / "CompanyDefault.MDB");
  for (const char* q :
       {"UnReconciled1", "Reconciled1", "Reconciled2", "Reconciled3", "GeneralNetWorthAfter"})
    EXPECT_EQ(farm.one(std::string("SELECT sql FROM sqlite_master WHERE name = '") + q + "'"),
              model.one(std::string("SELECT sql FROM sqlite_master WHERE name = '") + q + "'"))
        << q;
  EXPECT_EQ(farm.one("SELECT count(*) FROM Reconciled1 WHERE [Group] = 'Checking' AND Line = 2"),
            "2");
  EXPECT_EQ(farm.one("SELECT [Transaction] FROM UnReconciled1 WHERE Line = 2"), "913");

  // A second run moves no mark: the line cleared by the user later keeps its state.
  farm.run("UPDATE Records SET RecDate = '1940-01-01' WHERE [Transaction] = 911");
  ASSERT_TRUE(update().versionRecorded);
  EXPECT_EQ(mark(911), "1940-01-01");
  EXPECT_EQ(mark(913), "(null)");
}

// An "Inventory Adjustments" account of schedule F that a transaction still names is kept, and
// the closing note says so: deleting it would leave the transaction's lines without their
// account in every balance and report.
TEST_F(DatabaseUpdateTest, AnInventoryAdjustmentsAccountTransactionsNameIsKeptWithANote) {
  Sql(books("Old Farm"))
      .run(
          "INSERT INTO Details ([Transaction], Type, Entity, Account, [Group], DRorCR) VALUES "
          "(902, 'Inv', 'Ranch', 'Inventory Adjustments', ' ', 'DB')");
  const auto result = update();
  ASSERT_TRUE(result.versionRecorded);
  EXPECT_EQ(Sql(books("Old Farm"))
                .one("SELECT count(*) FROM Accounts WHERE Entity = 'Ranch' AND Account = "
                     "'Inventory Adjustments'"),
            "1");
  EXPECT_TRUE(result.notes.contains(
      "Old Farm: The account Inventory Adjustments of Ranch has transactions, so it was kept."))
      << result.notes.join('|').toStdString();
}

TEST_F(DatabaseUpdateTest, ASecondRunChangesNothing) {
  ASSERT_TRUE(update().versionRecorded);
  const std::string farm = Sql(books("Old Farm")).dump();
  const std::string defaults = Sql(program.path() / "QvDefault.MDB").dump();
  const std::string model = Sql(program.path() / "CompanyDefault.MDB").dump();
  ASSERT_TRUE(update().versionRecorded);
  EXPECT_EQ(Sql(books("Old Farm")).dump(), farm);
  EXPECT_EQ(Sql(program.path() / "QvDefault.MDB").dump(), defaults);
  EXPECT_EQ(Sql(program.path() / "CompanyDefault.MDB").dump(), model);
}

TEST_F(DatabaseUpdateTest, FoldersThatAreNotCompanies) {
  fs::create_directories(program.path() / "Installer");
  program.copyFromProgram("CompanyDefault.MDB", "SetupWiz/CompanyDefault.MDB");
  const std::string wizard = Sql(program.path() / "SetupWiz" / "CompanyDefault.MDB").dump();
  const auto result = update();
  EXPECT_TRUE(result.versionRecorded);
  EXPECT_EQ(company(result, "Installer").status, Status::NotACompany);
  EXPECT_EQ(company(result, "SetupWiz").status, Status::PassedOver);
  EXPECT_EQ(Sql(program.path() / "SetupWiz" / "CompanyDefault.MDB").dump(), wizard);
  EXPECT_EQ(result.companies.front().folder, "Installer");  // alphabetical order
}

TEST_F(DatabaseUpdateTest, KeysThatWouldMergeStopThatCompanyAndTheVersion) {
  makeOldFarm("Clash Farm");
  Sql(books("Clash Farm"))
      .run(
          "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Ranch', 'Hay Sales', "
          "'OBrien lot', ' ')");
  const std::string before = Sql(books("Clash Farm")).dump();
  const auto result = update();
  EXPECT_FALSE(result.versionRecorded);
  const auto& clash = company(result, "Clash Farm");
  EXPECT_EQ(clash.status, Status::Failed);
  EXPECT_NE(clash.problem.indexOf("\" O'Brien lot\""), -1) << clash.problem.toStdString();
  EXPECT_NE(clash.problem.indexOf("\"OBrien lot\""), -1);
  EXPECT_EQ(Sql(books("Clash Farm")).dump(), before);  // left whole for the user
  EXPECT_EQ(company(result, "Old Farm").status, Status::Updated);
  EXPECT_EQ(Sql(program.path() / "QvLast.MDB").one("SELECT DataBaseVersion FROM \"Last Path\""),
            "1.01.00");
  EXPECT_NE(DatabaseUpdate::failureMessage(result).indexOf("Clash Farm"), -1);

  // An asset account renamed onto a name the books already hold.
  Sql(books("Clash Farm")).run("DELETE FROM [Group] WHERE [Group] = 'OBrien lot'");
  Sql(books("Clash Farm"))
      .run(
          "INSERT INTO Accounts (Entity, Account, Type) VALUES ('Assets', 'Supplies On Hand "
          "(Asset)', 'Asset')");
  const auto again = update();
  EXPECT_EQ(company(again, "Clash Farm").status, Status::Failed);
  EXPECT_NE(company(again, "Clash Farm").problem.indexOf("Supplies On Hand"), -1);
}

// Every table keyed on a name the clean-up rewrites: two of its rows that would come to one
// key stop the company, whichever of the key's names carries the apostrophe or the blank.
TEST_F(DatabaseUpdateTest, NoTableKeyedOnACleanedNameMergesTwoRows) {
  struct Case {
    const char* what;
    std::string rows;  // two rows that the clean-up would turn into one
    const char* first;
    const char* second;
  };
  const std::string asset =
      "INSERT INTO AssetStuff (Entity, Account, Enterprise, [Group], Units) VALUES ";
  const std::string opening =
      "INSERT INTO BegBalStuff (Entity, Account, Enterprise, [Group], Units) VALUES ";
  const Case cases[] = {
      {"asset items by group",
       asset + "('Farm', 'Tractors', ' ', 'O''Brien', 1), ('Farm', 'Tractors', ' ', 'OBrien', 2)",
       "O'Brien", "OBrien"},
      {"asset items by enterprise",
       asset + "('Farm', 'Tractors', '  Hay', 'Shed', 1), ('Farm', 'Tractors', 'Hay', 'Shed', 2)",
       "  Hay", "Hay"},
      {"opening balances by group",
       opening + "('Farm', 'Tractors', ' ', '', 1), ('Farm', 'Tractors', ' ', ' ', 2)", "", " "},
      {"enterprises",
       "INSERT INTO Enterprises (Entity, Enterprise) VALUES ('Ranch', 'O''Neil'), ('Ranch', "
       "'ONeil')",
       "O'Neil", "ONeil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program.path() / "Clash Farm");
    makeOldFarm("Clash Farm");
    Sql(books("Clash Farm")).run(c.rows);
    const std::string before = Sql(books("Clash Farm")).dump();
    const auto result = update();
    const auto& clash = company(result, "Clash Farm");
    EXPECT_EQ(clash.status, Status::Failed);
    EXPECT_EQ(DatabaseUpdate::statusText(clash.status), "Not Updated");
    EXPECT_NE(clash.problem.indexOf(QStringLiteral("\"%1\"").arg(c.first)), -1)
        << clash.problem.toStdString();
    EXPECT_NE(clash.problem.indexOf(QStringLiteral("\"%1\"").arg(c.second)), -1);
    EXPECT_EQ(Sql(books("Clash Farm")).dump(), before);
    EXPECT_FALSE(result.versionRecorded);
    EXPECT_EQ(company(result, "Old Farm").status, Status::Updated);
  }
  // Rows whose names differ only in letter case already meet in the database: no merge of
  // the update's making, so no refusal; nor for two rows of different accounts.
  fs::remove_all(program.path() / "Clash Farm");
  makeOldFarm("Clash Farm");
  Sql(books("Clash Farm"))
      .run(asset +
           "('Farm', 'Tractors', ' ', 'OBrien', 1), ('Farm', 'Tractors', ' ', 'obrien', 2), "
           "('Farm', 'Trucks', ' ', 'O''Brien', 3)");
  const auto fine = update();
  EXPECT_EQ(company(fine, "Clash Farm").status, Status::Updated)
      << company(fine, "Clash Farm").problem.toStdString();
  EXPECT_TRUE(fine.versionRecorded);
  EXPECT_EQ(
      Sql(books("Clash Farm")).count("AssetStuff WHERE Account = 'Trucks' AND [Group] = 'OBrien'"),
      1);
}

// A company the update cannot make whole stays as it was, not updated, and the version is not
// recorded: here the program folder has no payroll template to give it its payroll database.
TEST_F(DatabaseUpdateTest, ACompanyWithoutItsPayrollDatabaseAndNoTemplateStaysNotUpdated) {
  fs::remove(program.path() / "CompanyPayroll.MDB");
  fs::remove(program.path() / "Old Farm" / "CompanyDefault2.MDB");
  const std::string before = Sql(books("Old Farm")).dump();
  const auto result = update();
  const auto& farm = company(result, "Old Farm");
  EXPECT_EQ(farm.status, Status::Failed);
  EXPECT_NE(farm.problem.indexOf("CompanyPayroll.MDB"), -1) << farm.problem.toStdString();
  EXPECT_FALSE(result.versionRecorded);
  EXPECT_NE(DatabaseUpdate::failureMessage(result).indexOf("Old Farm"), -1);
  EXPECT_EQ(Sql(program.path() / "QvLast.MDB").one("SELECT DataBaseVersion FROM \"Last Path\""),
            "1.01.00");
  EXPECT_EQ(Sql(books("Old Farm")).dump(), before);
  // The settings database it lacked was not left behind half-way either.
  EXPECT_FALSE(fs::exists(program.path() / "Old Farm" / "CompanyDefault2.MDB"));
  EXPECT_TRUE(result.notes.isEmpty()) << result.notes.join("\n").toStdString();

  // With the template back, the same run goes through.
  program.copyFromProgram("CompanyPayroll.MDB");
  const auto again = update();
  EXPECT_EQ(company(again, "Old Farm").status, Status::Updated);
  EXPECT_TRUE(fs::exists(program.path() / "Old Farm" / "CompanyPayroll.MDB"));
  EXPECT_TRUE(again.versionRecorded);
}

// Books that cannot be opened: the folder is reported and left exactly as it was found.
TEST_F(DatabaseUpdateTest, AFolderWhoseBooksCannotBeOpenedIsLeftAsFound) {
  fs::create_directories(program.path() / "Broken Farm");
  {
    std::ofstream bad(program.path() / "Broken Farm" / "CompanyDefault.MDB");
    bad << "this is no database";
  }
  const auto result = update();
  const auto& broken = company(result, "Broken Farm");
  EXPECT_EQ(broken.status, Status::Failed);
  EXPECT_FALSE(result.versionRecorded);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(program.path() / "Broken Farm"))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"CompanyDefault.MDB"});
  EXPECT_EQ(DatabaseUpdate::failureMessage(result).indexOf("made from the template"), -1);
  for (const QString& n : result.notes)
    EXPECT_FALSE(n.startsWith("Broken Farm")) << n.toStdString();
}

TEST_F(DatabaseUpdateTest, KilledUpdateLeavesEachCompanyWholeOrCurrent) {
  const fs::path copy = program.path() / "old.MDB";
  fs::copy_file(books("Old Farm"), copy);
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    fs::copy_file(copy, books("Old Farm"), fs::copy_options::overwrite_existing);
    fs::remove(program.path() / "Old Farm" / "CompanyDefault.MDB-journal");
    const pid_t child = fork();
    if (child == 0) {
      DatabaseUpdate::run(DatabaseUpdate::folders());
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 500000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The next reader rolls back a save that was cut off; the books are old or current.
    Sql farm(books("Old Farm"));
    const bool padded =
        farm.one("SELECT Type FROM Accounts WHERE Entity = 'Ranch' AND Account = 'Hay Sales'") ==
        "Income      ";
    const bool scheduled =
        farm.count("TaxScheduleNames WHERE ScheduleName = 'Purchased Breeding Livestock'") == 1;
    const bool commented =
        farm.one("SELECT count(*) FROM pragma_table_info('Details') WHERE name = 'Comment'") == "1";
    EXPECT_EQ(padded, scheduled) << "round " << round;
    EXPECT_EQ(padded, commented) << "round " << round;
  }
}

// Paychecks stored before the social security wages stopped at the wage base (both wage
// columns the check's FICA wages) are worked out again in each employee's year-to-date order,
// with the base of the tax tables the paychecks are computed with (2019: 132,900.00).
TEST_F(DatabaseUpdateTest, StoredSocialSecurityWagesStopAtTheWageBase) {
  program.copyFromProgram("QvTaxDescriptions.MDB");
  program.copyFromProgram("CompanyPayroll.MDB", "Old Farm/CompanyPayroll.MDB");
  Sql payroll(program.path() / "Old Farm" / "CompanyPayroll.MDB");
  // 45,000.00 a quarter, stored out of date order.
  for (const char* row :
       {"(1, '2019-03-29')", "(3, '2019-09-27')", "(2, '2019-06-28')", "(4, '2019-12-27')"})
    payroll.run(
        "INSERT INTO PayRecord (Sequence, [Date], EmployeeID, TheYear, FICATaxable, "
        "MedicareTaxable) SELECT column1, column2, 1, 2019, 45000, 45000 FROM (VALUES " +
        std::string(row) + ")");
  const auto result = update();
  ASSERT_EQ(company(result, "Old Farm").status, Status::Updated)
      << company(result, "Old Farm").problem.toStdString();
  EXPECT_EQ(payroll.one("SELECT group_concat(FICATaxable, ' ') FROM (SELECT FICATaxable FROM "
                        "PayRecord ORDER BY Sequence)"),
            "45000.0 45000.0 42900.0 0.0");
  EXPECT_EQ(payroll.one("SELECT Sum(MedicareTaxable) FROM PayRecord"), "180000.0");
  EXPECT_TRUE(result.notes.join('|').contains("2 stored paychecks"))
      << result.notes.join('|').toStdString();
  // A second update finds nothing more to do.
  EXPECT_FALSE(update().notes.join('|').contains("stored paychecks"));
}

// The fault loops run the update hundreds of times: their program folder is kept in memory.
class DatabaseUpdateFaultLoop : public DatabaseUpdateTest {
 protected:
  DatabaseUpdateFaultLoop() : DatabaseUpdateTest(TempDir::Where::Memory) {}
};

// Each step of the update, in the one transaction its caller holds, with its 1st, 2nd, 3rd ...
// database step failing: the file is left as it was.
TEST_F(DatabaseUpdateFaultLoop, EachStepIsWholeOrNotAtAll) {
  auto farm = qv::db::Database::open(books("Old Farm").string());
  auto defaults = qv::db::Database::open((program.path() / "QvDefault.MDB").string());
  auto model = qv::db::Database::open((program.path() / "CompanyDefault.MDB").string());
  using Db = qv::db::Database;
  const std::vector<std::tuple<const char*, Db*, std::function<void()>>> steps = {
      {"the defaults", defaults.get(), [&] { DatabaseUpdate::patchDefaultsDatabase(*defaults); }},
      {"the company's books", farm.get(), [&] { DatabaseUpdate::patchCompanyBooks(*farm); }},
      {"the template's queries", farm.get(),
       [&] { DatabaseUpdate::takeTemplateQueries(*farm, *model); }},
      {"the lines' reconciliation", farm.get(),
       [&] { DatabaseUpdate::addLineReconciliation(*farm); }},
      {"the default tax lines", defaults.get(),
       [&] { DatabaseUpdate::correctDefaultTaxLines(*defaults); }},
      {"the chart templates", defaults.get(),
       [&] { DatabaseUpdate::patchChartTemplates(*defaults); }},
      {"the template books", model.get(), [&] { DatabaseUpdate::patchTemplateBooks(*model); }},
  };
  for (const auto& [what, db, step] : steps) {
    SCOPED_TRACE(what);
    EXPECT_GE(runFaultLoop({db},
                           [&, db = db, step = step] {
                             qv::db::TransactionGuard guard(*db);
                             step();
                             guard.commit();
                           }),
              1);
  }
}

// The two steps on books that lack what they bring: the reconciliation's queries of the
// template (one missing, one of another text) and the lines' mark with its dates.
TEST_F(DatabaseUpdateFaultLoop, TheTemplatesQueriesAndTheLinesMarkComeWholeOrNotAtAll) {
  {
    auto jet = qv::db::Database::open(books("Old Farm").string());
    for (const char* q : {"Reconciled3", "Reconciled2", "Reconciled1", "UnReconciled1"})
      jet->deleteQueryDef(q);
    jet->createQueryDef("Reconciled2", "SELECT * FROM Details");
    Sql old(books("Old Farm"));
    old.run("ALTER TABLE Records DROP COLUMN RecDate");
    old.run(
        "INSERT INTO Details ([Transaction], Type, Entity, Account, [Group], [Date], DRorCR, "
        "Adjustment, Reconciled, RecDate) VALUES (910, 'Purchases', 'Cash', 'Cash', 'Checking', "
        "'2026-01-10', 'CR', -10, -1, '2026-01-31')");
    old.run(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, [Group], [Date], Reconciled) "
        "VALUES (910, 1, 'Cash', 'Cash', 'Checking', '2026-01-10', -1)");
  }
  auto farm = qv::db::Database::open(books("Old Farm").string());
  auto model = qv::db::Database::open((program.path() / "CompanyDefault.MDB").string());
  for (const auto& [what, step] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"the template's queries", [&] { DatabaseUpdate::takeTemplateQueries(*farm, *model); }},
           {"the lines' reconciliation", [&] { DatabaseUpdate::addLineReconciliation(*farm); }}}) {
    SCOPED_TRACE(what);
    EXPECT_GE(runFaultLoop({farm.get()},
                           [&, step = step] {
                             qv::db::TransactionGuard guard(*farm);
                             step();
                             guard.commit();
                           }),
              3);
  }
  EXPECT_EQ(farm->querySql("Reconciled2"), model->querySql("Reconciled2"));
  EXPECT_TRUE(farm->hasQuery("Reconciled1"));
  EXPECT_EQ(Sql(books("Old Farm")).one("SELECT RecDate FROM Records WHERE [Transaction] = 910"),
            "2026-01-31");
}

// The whole update over two companies, a database step failing at the first, second, middle,
// last but one and last step of each company (its one transaction over its books and
// settings), and of the program folder's own databases before and after them: the company the
// failure met is left all old, every other file as the run left it, and the data version is
// not recorded.
TEST_F(DatabaseUpdateFaultLoop,
       AFailureInACompanyLeavesItOldTheOthersAsRunAndTheVersionUnrecorded) {
  makeOldFarm("West Farm");
  const std::vector<std::string> companies = {"Old Farm", "West Farm"};
  std::vector<std::string> files = {"QvDefault.MDB", "CompanyDefault.MDB", "QvLast.MDB"};
  for (const std::string& c : companies) {
    files.push_back(c + "/CompanyDefault.MDB");
    files.push_back(c + "/CompanyDefault2.MDB");
  }
  TempDir store(TempDir::Where::Memory);  // outside the program folder: no company of it
  const fs::path kept = store.path();
  for (const std::string& f : files) {
    fs::create_directories((kept / f).parent_path());
    fs::copy_file(program.path() / f, kept / f);
  }
  auto restore = [&] {
    for (const std::string& f : files) {
      fs::copy_file(kept / f, program.path() / f, fs::copy_options::overwrite_existing);
      fs::remove(program.path() / (f + "-journal"));
    }
    for (const std::string& c : companies) fs::remove(program.path() / c / "CompanyPayroll.MDB");
  };
  auto images = [&] {
    std::map<std::string, FileImage> out;
    for (const std::string& f : files)
      out[f] = imageOf(*qv::db::Database::open((program.path() / f).string()));
    return out;
  };
  const auto before = images();
  // The defaults as the update's first transaction leaves them.
  {
    auto defaults = qv::db::Database::open((program.path() / "QvDefault.MDB").string());
    qv::db::TransactionGuard guard(*defaults);
    DatabaseUpdate::patchDefaultsDatabase(*defaults);
    guard.commit();
  }
  const FileImage defaultsFirst = images()["QvDefault.MDB"];
  restore();

  // A run that goes through, with the step at which each part of it begins.
  using qv::db::StepFault;
  std::vector<long> starts;
  DatabaseUpdate::Progress progress;
  progress.label = [&](const QString&) { starts.push_back(StepFault::steps()); };
  StepFault::failStep(100000000);
  ASSERT_TRUE(DatabaseUpdate::run(DatabaseUpdate::folders(), progress).versionRecorded);
  StepFault::disarm();
  starts.push_back(StepFault::steps());
  const auto after = images();
  // Defaults, each company, then the defaults' second part, the template and the version.
  ASSERT_EQ(starts.size(), companies.size() + 3);
  std::set<long> failing;
  for (size_t part = 0; part + 1 < starts.size(); ++part) {
    const long first = starts[part] + 1, last = starts[part + 1];
    for (long n : {first, first + 1, (first + last) / 2, last - 1, last})
      if (n >= first && n <= last) failing.insert(n);
  }
  // Every step of the version's own transaction, the last of the run.
  for (long n = starts.back() - 4; n <= starts.back(); ++n) failing.insert(n);

  for (long n : failing) {
    SCOPED_TRACE("step " + std::to_string(n));
    restore();
    StepFault::failStep(n);
    const auto result = update();
    StepFault::disarm();
    ASSERT_TRUE(StepFault::fired());
    const auto now = images();
    EXPECT_FALSE(result.versionRecorded);
    EXPECT_FALSE(result.problems.isEmpty());
    EXPECT_NE(DatabaseUpdate::failureMessage(result).indexOf("Injected failure"), -1);
    EXPECT_TRUE(now.at("QvLast.MDB") == before.at("QvLast.MDB"));
    const FileImage& defaults = now.at("QvDefault.MDB");
    EXPECT_TRUE(defaults == before.at("QvDefault.MDB") || defaults == defaultsFirst ||
                defaults == after.at("QvDefault.MDB"));
    const FileImage& model = now.at("CompanyDefault.MDB");
    EXPECT_TRUE(model == before.at("CompanyDefault.MDB") ||
                model == after.at("CompanyDefault.MDB"));
    int failed = 0;
    for (const std::string& c : companies) {
      const bool updated = company(result, c).status == Status::Updated;
      if (!updated) ++failed;
      for (const char* f : {"/CompanyDefault.MDB", "/CompanyDefault2.MDB"})
        EXPECT_TRUE(now.at(c + f) == (updated ? after : before).at(c + f))
            << c << f << (updated ? " is not as updated" : " is not as it was");
    }
    EXPECT_LE(failed, 1);
    if (HasFailure()) break;
  }
  EXPECT_GT(failing.size(), 20u);
}

}  // namespace
}  // namespace qv::test
