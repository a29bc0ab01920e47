/*
 * Checks the contents of the shipped sample company and opens no screens. The farm's accounts and
 * rules are read from the company database and compared with the templates they should be copied
 * from, and the same comparison is made on the separate file meant for the first run.
 */
#include <gtest/gtest.h>

#include "books_screens/SetupScreensFixture.h"
#include "platform/db/Recordset.h"

namespace qv::test {
namespace {

using qv::db::Value;

// The sample company ships with a farm ready for entries: its entity, the farm chart's
// accounts and rules as the Add Accounts screen would copy them, and a checking account.
class SampleFarmTest : public SetupScreensTest {};

TEST_F(SampleFarmTest, TheFarmEntityIsADefaultFarm) {
  auto db = books("Sample Farm");
  // StrComp with 0 compares exactly, so an entity spelled "farm" would not be found.
  EXPECT_EQ(rows(*db, "Entities", {"Entity", "TypeofBusiness"}, "StrComp(Entity, 'Farm', 0) = 0"),
            (std::vector<std::string>{"Farm|Default Farm|"}));
  auto farm = db->openRecordset("SELECT * FROM Entities WHERE Entity = 'Farm'");
  // An unfilled field may hold a single space or nothing at all, so both are ruled out.
  EXPECT_NE(farm->field("Owner").toString(), " ");
  EXPECT_FALSE(farm->field("Owner").toString().empty());
  EXPECT_NE(farm->field("FederalID").toString(), " ");
  EXPECT_FALSE(farm->field("FederalID").toString().empty());
}

TEST_F(SampleFarmTest, TheFarmsAccountsAreTheFarmChartAllShown) {
  auto db = books("Sample Farm");
  const std::vector<std::string> accounts = entityAccounts(*db, "Farm");
  EXPECT_EQ(accounts, templateAccounts("Default Farm"));
  // Two empty lists would also be equal, so the match above counts only if there are accounts.
  EXPECT_FALSE(accounts.empty());
}

TEST_F(SampleFarmTest, TheFarmsRulesAreTheFarmRuleTemplate) {
  auto db = books("Sample Farm");
  const std::vector<std::string> rules = entityRules(*db, "Farm");
  EXPECT_EQ(rules, templateRules("Farm", "Default Farm"));
  EXPECT_FALSE(rules.empty());
}

TEST_F(SampleFarmTest, TheDefaultEntitiesAndTheCheckingAccountAreThere) {
  auto db = books("Sample Farm");
  // A count of exactly 1 rules out a missing entity as well as a doubled one.
  for (const char* name : {"Cash", "Assets", "Liabilities", "Partnership"})
    EXPECT_EQ(
        count(*db, "SELECT Count(*) FROM Entities WHERE StrComp(Entity, ?, 0) = 0", {Value(name)}),
        1)
        << name;
  EXPECT_EQ(count(*db,
                  "SELECT Count(*) FROM [Group] WHERE Entity = 'Cash' AND Account = 'Cash' AND "
                  "[Group] = 'Checking'"),
            1);
}

TEST_F(SampleFarmTest, TheFirstRunCopyHoldsTheSameFarm) {
  // The shipped first-run file itself, as the installation leaves it.
  const std::string copy = dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "first.MDB");
  // The copy is opened by its own path and not through books, so the shipped file is what gets
  // compared with the templates.
  auto db = qv::db::Database::open(copy);
  EXPECT_EQ(entityAccounts(*db, "Farm"), templateAccounts("Default Farm"));
  EXPECT_EQ(entityRules(*db, "Farm"), templateRules("Farm", "Default Farm"));
}

}  // namespace
}  // namespace qv::test
