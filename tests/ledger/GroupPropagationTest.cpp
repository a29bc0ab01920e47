#include "ledger/GroupPropagation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ledger/GroupAddContract.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::db::Database;
using qv::db::Value;

struct RuleRow {
  const char* entity;
  const char* used;
  const char* adjusted;
  const char* yes;
  const char* no;
};

class GroupPropagationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
    empty();
  }

  void empty() {
    books->execute("DELETE FROM [Group]");
    books->execute("DELETE FROM Adjustments");
  }

  void rules(std::initializer_list<RuleRow> list) {
    for (const RuleRow& r : list) {
      const auto v = [](const char* s) { return s ? Value(s) : Value(); };
      books->execute(
          "INSERT INTO Adjustments (EntityUsed, AccountUsed, EntityAdjusted, AccountAdjusted, "
          "EntityYes, AccountYes, EntityNo, AccountNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {v(r.entity), v(r.used), v(r.entity), v(r.adjusted), v(r.entity), v(r.yes), v(r.entity),
           v(r.no)});
    }
  }

  // The accounts of entity E holding group G, sorted, with their units.
  std::vector<std::string> holders(const char* entity = "E", const char* group = "G") {
    std::vector<std::string> out;
    auto rs = books->openRecordset("SELECT * FROM [Group] WHERE Entity = ? AND [Group] = ?",
                                   {Value(entity), Value(group)});
    for (; !rs->EOF(); rs->MoveNext()) {
      out.push_back(rs->field("Account").toString() + ":" + rs->field("Unit").toString());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  long long total() {
    return books->openRecordset("SELECT Count(*) FROM [Group]")->field(0).toInt();
  }

  qv::test::TempDir dir;
  std::shared_ptr<Database> books;
};

using Holders = std::vector<std::string>;

TEST_F(GroupPropagationTest, FollowsTheFourRuleColumnsAndTheFirstAdjustedAccount) {
  struct Case {
    const char* account;
    Holders expected;
    const char* linked;
  } cases[] = {
      {"P", {"I:HD", "J:HD", "K:HD", "M:HD", "P:HD", "S:HD"}, "I"},  // steps 1 and 5
      {"I", {"I:HD", "J:HD", "K:HD", "M:HD", "P:HD", "S:HD"}, " "},  // step 2
      {"S", {"I:HD", "J:HD", "K:HD", "M:HD", "P:HD", "S:HD"}, "I"},  // step 1, then 5
      {"J", {"I:HD", "J:HD", "K:HD", "M:HD", "P:HD", "S:HD"}, " "},  // step 3
      {"M", {"I:HD", "J:HD", "M:HD", "S:HD"}, " "},                  // step 4 only
      {"X", {"X:HD"}, " "},                                          // in no rule
      {"p", {"I:HD", "J:HD", "K:HD", "M:HD", "S:HD", "p:HD"}, "I"},  // case-blind match
  };
  for (const auto& c : cases) {
    empty();
    rules({{"E", "P", "I", "J", "K"}, {"E", "S", "I", "J", "M"}});
    const GroupRow group{QStringLiteral("E"), QString::fromLatin1(c.account), QStringLiteral("G"),
                         QStringLiteral("HD")};
    insertGroup(*books, group);
    const PropagationResult r = GroupPropagation(*books, group);
    EXPECT_EQ(holders(), c.expected) << c.account;
    EXPECT_EQ(r.LinkedAdjustedAccount, QString::fromLatin1(c.linked)) << c.account;
    EXPECT_EQ(r.added.size() + 1, c.expected.size()) << c.account;
  }
}

TEST_F(GroupPropagationTest, NoRulesNoCopies) {
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("HD")};
  insertGroup(*books, group);
  const PropagationResult r = GroupPropagation(*books, group);
  EXPECT_TRUE(r.added.empty());
  EXPECT_EQ(r.LinkedAdjustedAccount, QStringLiteral(" "));
  EXPECT_EQ(total(), 1);
}

TEST_F(GroupPropagationTest, RulesOfAnotherEntityAreFollowedAndCopiesStayInTheEntity) {
  rules({{"Other", "P", "I", "J", "K"}});
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("BU")};
  insertGroup(*books, group);
  GroupPropagation(*books, group);
  EXPECT_EQ(holders(), (Holders{"I:BU", "J:BU", "K:BU", "P:BU"}));
  EXPECT_EQ(total(), 4);
}

TEST_F(GroupPropagationTest, ABlankColumnIsAnAccountName) {
  rules({{"E", "P", "I", " ", " "}});
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("HD")};
  insertGroup(*books, group);
  GroupPropagation(*books, group);
  EXPECT_EQ(holders(), (Holders{" :HD", "I:HD", "P:HD"}));
}

TEST_F(GroupPropagationTest, AnExistingGroupOfTheNameInAnyCaseIsLeftAlone) {
  rules({{"E", "P", "I", "J", "K"}});
  books->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('E', 'J', 'g', 'TON')");
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("HD")};
  insertGroup(*books, group);
  const PropagationResult r = GroupPropagation(*books, group);
  EXPECT_EQ(holders(), (Holders{"I:HD", "J:TON", "K:HD", "P:HD"}));
  ASSERT_EQ(r.added.size(), 2u);  // no duplicates although rules are visited more than once
  EXPECT_EQ(total(), 4);
}

TEST_F(GroupPropagationTest, OnlyTheFirstRuleOfTheAccountGivesTheLinkedAccount) {
  // P is the used account of two rules; only the first one's adjusted account (I) is followed
  // in step 5, so the rule that adjusts Z stays unvisited.
  rules({{"E", "P", "I", "J", "K"},
         {"E", "P", "Z", "Y", "W"},
         {"E", "S", "I", "Q", "R"},
         {"E", "T", "Z", "U", "V"}});
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral(" ")};
  insertGroup(*books, group);
  const PropagationResult r = GroupPropagation(*books, group);
  EXPECT_EQ(r.LinkedAdjustedAccount, QStringLiteral("I"));
  EXPECT_EQ(holders(),
            (Holders{"I: ", "J: ", "K: ", "P: ", "Q: ", "R: ", "S: ", "W: ", "Y: ", "Z: "}));
}

TEST_F(GroupPropagationTest, ColumnsWithoutValueNameNoAccount) {
  rules({{"E", "P", "I", nullptr, nullptr}});
  const GroupRow group{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("G"),
                       QStringLiteral("HD")};
  insertGroup(*books, group);
  GroupPropagation(*books, group);
  EXPECT_EQ(holders(), (Holders{"I:HD", "P:HD"}));
}

}  // namespace
}  // namespace qv::ledger
