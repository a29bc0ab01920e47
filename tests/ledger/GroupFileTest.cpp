#include "ledger/GroupFile.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::db::Database;
using qv::db::Value;

GroupRow g(const char* entity, const char* account, const char* group, const char* unit) {
  return GroupRow{QString::fromLatin1(entity), QString::fromLatin1(account),
                  QString::fromLatin1(group), QString::fromLatin1(unit)};
}

class GroupFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
    books->execute("DELETE FROM [Group]");
  }

  std::vector<GroupRow> rows() {
    std::vector<GroupRow> out;
    auto rs = books->openRecordset("Group");
    for (; !rs->EOF(); rs->MoveNext()) {
      out.push_back(g(rs->field("Entity").toString().c_str(),
                      rs->field("Account").toString().c_str(),
                      rs->field("Group").toString().c_str(), rs->field("Unit").toString().c_str()));
    }
    return out;
  }

  qv::test::TempDir dir;
  std::shared_ptr<Database> books;
};

TEST(GroupText, NameAndUnitCleaning) {
  struct Case {
    const char* typed;
    const char* name;
  } names[] = {
      {"  Wheat", "Wheat"},
      {"O'Neil's Field", "ONeils Field"},
      {"", " "},
      {"   ", " "},
      {"''", " "},
      {"12345678901234567890123456789012345", "123456789012345678901234567890"},
      {"Farm #2", "Farm #2"},
  };
  for (const auto& c : names) {
    EXPECT_EQ(cleanGroupName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.name)) << c.typed;
  }
  EXPECT_EQ(cleanGroupUnit(QStringLiteral("Bu'shel")), QStringLiteral("Bushel"));
  EXPECT_EQ(cleanGroupUnit(QStringLiteral("123456789012345")), QStringLiteral("123456789012"));
  EXPECT_FALSE(cleanGroupUnit(QString()).isNull());
  EXPECT_EQ(unitFromList(QStringLiteral("Gross")), QStringLiteral("GROSS"));
  EXPECT_EQ(unitFromList(QStringLiteral("Bu")), QStringLiteral("BU"));
  EXPECT_EQ(unitFromList(QStringLiteral(" ")), QStringLiteral(" "));
  const QStringList units = groupUnitEntries();
  ASSERT_EQ(units.size(), 19);
  EXPECT_EQ(units.front(), QStringLiteral(" "));
  EXPECT_EQ(units.back(), QStringLiteral("KW"));
}

TEST(GroupText, ANameIsCleanedThenCutTo30) {
  EXPECT_EQ(cleanGroupName(QStringLiteral("  'x")), QStringLiteral("x"));
  EXPECT_EQ(cleanGroupName(QStringLiteral("''")), QStringLiteral(" "));
  EXPECT_EQ(cleanGroupName(QStringLiteral(" O'") + QString(40, QLatin1Char('k'))),
            QStringLiteral("O") + QString(29, QLatin1Char('k')));
}

TEST_F(GroupFileTest, ExistsComparesTheNameAsTheBooksCompareIt) {
  insertGroup(*books, g("Farm", "Grain Sales", "Wheat", "BU"));
  struct Case {
    const char* entity;
    const char* account;
    const char* group;
    bool exists;
  } cases[] = {
      {"Farm", "Grain Sales", "Wheat", true},
      {"farm", "GRAIN SALES", "Wheat", true},  // entity and account as the books compare
      {"Farm", "Grain Sales", "wheat", true},  // "SMITH" beside "Smith" would be matched by both
      {"Farm", "Grain Sales", "Wheat ", true},
      {"Farm", "Grain Sales", " Wheat", false},
      {"Farm", "Grain Sales", "Whea", false},
      {"Farm", "Feed", "Wheat", false},
      {"Farm", "Grain Sales", "' OR ''='", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(groupExists(*books, QString::fromLatin1(c.entity), QString::fromLatin1(c.account),
                          QString::fromLatin1(c.group)),
              c.exists)
        << c.entity << "/" << c.account << "/" << c.group;
  }
}

TEST_F(GroupFileTest, FieldWidthsCountCharacters) {
  const QString name = QStringLiteral("Soci\u00e9t\u00e9 Agricole \u00c9leveurs Unis");
  EXPECT_EQ(cleanGroupName(name + QStringLiteral("s")), name);
  const QString unit =
      QStringLiteral("\u00c9\u00e9\u00fc\u00f6\u00e4\u00df\u00c9\u00e9\u00fc\u00f6\u00e4\u00df");
  EXPECT_EQ(cleanGroupUnit(unit + QStringLiteral("x")), unit);
  insertGroup(*books, GroupRow{QStringLiteral("Farm"), QStringLiteral("Grain Sales"), name, unit});
  EXPECT_TRUE(groupExists(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"), name));
  EXPECT_EQ(changeGroupUnit(
                *books, GroupRow{QStringLiteral("Farm"), QStringLiteral("Grain Sales"), name, unit},
                unit.left(11) + QStringLiteral("\u00dc")),
            1);
}

TEST_F(GroupFileTest, ListsInTheSavedQueryOrderAndByAccount) {
  insertGroup(*books, g("Farm", "Grain Sales", "Wheat", "BU"));
  insertGroup(*books, g("Cash", "Cash", "Farm Checking", " "));
  insertGroup(*books, g("Farm", "Grain Sales", "Corn", "BU"));
  insertGroup(*books, g("Farm", "Feed", "Hay", "TON"));
  const auto all = allGroups(*books);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].Entity, QStringLiteral("Cash"));
  EXPECT_EQ(all[1].Group, QStringLiteral("Hay"));
  EXPECT_EQ(all[2].Group, QStringLiteral("Corn"));
  const auto grain = groupsOf(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"));
  ASSERT_EQ(grain.size(), 2u);
  EXPECT_EQ(grain[0].Group, QStringLiteral("Corn"));
  EXPECT_EQ(grain[1].Group, QStringLiteral("Wheat"));
}

TEST_F(GroupFileTest, UnitChangeReachesTheCopiesOfTheOldUnit) {
  insertGroup(*books, g("E", "P", "G", "BU"));
  insertGroup(*books, g("E", "I", "G", "BU"));
  insertGroup(*books, g("E", "J", "G", "bu"));   // the books compare units case-blind
  insertGroup(*books, g("E", "K", "G", "HD"));   // another unit keeps its own
  insertGroup(*books, g("E", "M", "G2", "BU"));  // another name
  insertGroup(*books, g("F", "P", "G", "BU"));   // another entity
  EXPECT_EQ(changeGroupUnit(*books, g("E", "P", "G", "BU"), QStringLiteral("CWT")), 3);
  const std::vector<GroupRow> expected{g("E", "P", "G", "CWT"), g("E", "I", "G", "CWT"),
                                       g("E", "J", "G", "CWT"), g("E", "K", "G", "HD"),
                                       g("E", "M", "G2", "BU"), g("F", "P", "G", "BU")};
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(changeGroupUnit(*books, g("E", "Nowhere", "G", "BU"), QStringLiteral("X")), 0);
}

TEST_F(GroupFileTest, UnitChangeOfAGroupWithoutUnit) {
  books->execute("INSERT INTO [Group] (Entity, Account, [Group]) VALUES ('E', 'P', 'G')");
  insertGroup(*books, g("E", "I", "G", ""));
  insertGroup(*books, g("E", "J", "G", " "));
  EXPECT_EQ(changeGroupUnit(*books, g("E", "P", "G", ""), QStringLiteral("ACRE")), 2);
  const auto after = rows();
  EXPECT_EQ(after[0].Unit, QStringLiteral("ACRE"));
  EXPECT_EQ(after[1].Unit, QStringLiteral("ACRE"));
  EXPECT_EQ(after[2].Unit, QStringLiteral(" "));
}

TEST_F(GroupFileTest, DeleteTakesTheRowAndAsksForEachCopy) {
  insertGroup(*books, g("E", "P", "G", "HD"));
  insertGroup(*books, g("E", "I", "G", "HD"));
  insertGroup(*books, g("E", "J", "G", "HD"));
  insertGroup(*books, g("E", "K", "G", "BU"));
  insertGroup(*books, g("F", "I", "G", "HD"));
  std::vector<QString> asked;
  std::vector<qv::forms::Answer> answers{qv::forms::Answer::No, qv::forms::Answer::Yes};
  const PromptFn ask = [&](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
                           const QString& title, qv::forms::DefaultButton defaultButton) {
    EXPECT_EQ(buttons, qv::forms::Buttons::YesNo);
    EXPECT_EQ(defaultButton, qv::forms::DefaultButton::Second);  // No: a delete
    EXPECT_EQ(icon, qv::forms::Icon::Critical);
    EXPECT_TRUE(title.isEmpty());
    asked.push_back(text);
    const auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  EXPECT_EQ(deleteGroup(*books, g("E", "P", "G", "HD"), ask), 2);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], QStringLiteral("Do you want to delete \rE\rI\rG\rHD"));
  EXPECT_EQ(asked[1], QStringLiteral("Do you want to delete \rE\rJ\rG\rHD"));
  const std::vector<GroupRow> expected{g("E", "I", "G", "HD"), g("E", "K", "G", "BU"),
                                       g("F", "I", "G", "HD")};
  EXPECT_EQ(rows(), expected);
}

TEST_F(GroupFileTest, DeleteOfARowNotThereDoesNothing) {
  insertGroup(*books, g("E", "P", "Wheat", "BU"));
  int questions = 0;
  const PromptFn ask = [&](const QString&, qv::forms::Buttons, qv::forms::Icon, const QString&,
                           qv::forms::DefaultButton) {
    ++questions;
    return qv::forms::Answer::Yes;
  };
  EXPECT_EQ(deleteGroup(*books, g("E", "P", "WHEAT", "BU"), ask), 0);  // the exact row only
  EXPECT_EQ(deleteGroup(*books, g("E", "P", "' OR ''='", "BU"), ask), 0);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(rows().size(), 1u);
}

}  // namespace
}  // namespace qv::ledger
