#include "ledger/GroupAddContract.h"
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

class GroupAddContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = Database::open(dir.copyFromProgram("CompanyDefault.MDB"));
    books->execute("DELETE FROM Adjustments");
    before = count();
  }

  long long count(const char* where = "1 = 1", const std::vector<Value>& params = {}) {
    return books->openRecordset(std::string("SELECT Count(*) FROM [Group] WHERE ") + where, params)
        ->field(0)
        .toInt();
  }

  qv::test::TempDir dir;
  std::shared_ptr<Database> books;
  long long before = 0;
};

TEST_F(GroupAddContractTest, AddsOnceAndSaysNothingTheSecondTime) {
  const auto first = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                              QStringLiteral("Wheat"), QStringLiteral("BU"));
  EXPECT_TRUE(first.added());
  EXPECT_TRUE(first.message.isEmpty());
  EXPECT_EQ(count("Entity = 'Farm' AND Account = 'Grain Sales' AND [Group] = 'Wheat' AND Unit = "
                  "'BU'"),
            1);
  const auto second = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                               QStringLiteral("Wheat"), QStringLiteral("CWT"));
  EXPECT_FALSE(second.added());
  EXPECT_EQ(second.outcome, GroupAddOutcome::AlreadyExists);
  EXPECT_TRUE(second.message.isEmpty());
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(count("Unit = 'CWT'"), 0);  // the existing row keeps its unit
}

TEST_F(GroupAddContractTest, TheNameIsComparedAsTheBooksCompareIt) {
  ASSERT_TRUE(addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                       QStringLiteral("Wheat"), QStringLiteral("BU"))
                  .added());
  struct Case {
    const char* entity;
    const char* account;
    const char* name;
    bool added;
  } cases[] = {
      // Another letter case or a trailing blank is the same name to every later look-up.
      {"Farm", "Grain Sales", "WHEAT", false},   {"Farm", "Grain Sales", "wheat   ", false},
      {"FARM", "grain sales", "Wheat", false},    // entity and account as the books compare
      {"Farm", "Feed", "Wheat", true},            // another account: a new group
      {"Farm", "Grain Sales", "  Wheat", false},  // cleaned to "Wheat" first
      {"Farm", "Grain Sales", "Whe'at", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addGroup(*books, QString::fromLatin1(c.entity), QString::fromLatin1(c.account),
                       QString::fromLatin1(c.name), QStringLiteral(" "))
                  .added(),
              c.added)
        << c.entity << "/" << c.account << "/" << c.name;
  }
  EXPECT_EQ(count(), before + 2);
}

// A group name with a character that shows nothing reads as the group without it: that group,
// not added again; a new group is stored without the character.
TEST_F(GroupAddContractTest, CharactersThatShowNothingMakeNoSecondGroup) {
  ASSERT_TRUE(addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                       QStringLiteral("Wheat"), QStringLiteral("BU"))
                  .added());
  const struct {
    const char16_t* name;
    const char* stored;
    bool added;
  } cases[] = {
      {u"Wheat\u200B", "Wheat", false}, {u"\uFEFFWheat", "Wheat", false},
      {u"Wh\u200Beat", "Wheat", false}, {u"\u200E Wheat\u2060", "Wheat", false},
      {u"Oats\u200D", "Oats", true},
  };
  for (const auto& c : cases) {
    const auto r = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                            QString::fromUtf16(c.name), QStringLiteral("BU"));
    EXPECT_EQ(r.added(), c.added) << c.stored;
    EXPECT_EQ(r.row.Group, QString::fromLatin1(c.stored));
    if (!c.added) {
      EXPECT_EQ(r.outcome, GroupAddOutcome::AlreadyExists) << c.stored;
    }
  }
  EXPECT_EQ(count(), before + 2);
  EXPECT_EQ(count("[Group] = 'Oats'"), 1);
  EXPECT_EQ(cleanGroupName(QString::fromUtf16(u"\u200B'Barley")), "Barley");
}

TEST_F(GroupAddContractTest, RefusalsOfThePanel) {
  struct Case {
    const char* entity;
    const char* account;
    const char* name;
    GroupAddOutcome outcome;
    const char* message;
  } cases[] = {
      {"", "Feed", "Hay", GroupAddOutcome::NoEntity, "You must have an Entity"},
      {" ", "Feed", "Hay", GroupAddOutcome::NoEntity, "You must have an Entity"},
      {"Farm", "", "Hay", GroupAddOutcome::NoAccount, "You must have an Account"},
      {" Blank", " ", "Hay", GroupAddOutcome::NoAccount, "You must have an Account"},
      {"Farm", "Feed", "", GroupAddOutcome::NoGroup, "You must have a Group"},
      {"Farm", "Feed", "    ", GroupAddOutcome::NoGroup, "You must have a Group"},
      {"Farm", "Feed", "''", GroupAddOutcome::NoGroup, "You must have a Group"},
  };
  for (const auto& c : cases) {
    const auto r = addGroup(*books, QString::fromLatin1(c.entity), QString::fromLatin1(c.account),
                            QString::fromLatin1(c.name), QStringLiteral(" "));
    EXPECT_EQ(r.outcome, c.outcome) << c.entity << "/" << c.account << "/" << c.name;
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
  }
  EXPECT_EQ(count(), before);
}

TEST_F(GroupAddContractTest, TextIsCleanedAndCutSoThatTheAddNeverFails) {
  const QString longName = QStringLiteral("  O'Brien's ") + QString(40, QLatin1Char('x'));
  const auto r = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Feed"), longName,
                          QStringLiteral("Bu'shels and more"));
  ASSERT_TRUE(r.added());
  EXPECT_EQ(r.row.Group, (QStringLiteral("OBriens ") + QString(40, QLatin1Char('x'))).left(30));
  EXPECT_EQ(r.row.Unit, QStringLiteral("Bushels and "));
  EXPECT_EQ(
      count("[Group] = ? AND Unit = ?", {Value(r.row.Group.toStdString()), Value("Bushels and ")}),
      1);
  // A cancelled units box: the group is added with an empty unit.
  const auto cancelled = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Feed"),
                                  QStringLiteral("Oats"), QString());
  ASSERT_TRUE(cancelled.added());
  EXPECT_EQ(count("[Group] = 'Oats' AND Unit = ''"), 1);
  // Quotes in any value are data.
  ASSERT_TRUE(addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Feed"),
                       QStringLiteral("x; DROP TABLE [Group]; --"), QStringLiteral(" "))
                  .added());
  EXPECT_EQ(count(), before + 3);
}

TEST_F(GroupAddContractTest, ANewGroupIsCopiedAlongTheRulesAndAnExistingOneIsNot) {
  books->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo) "
      "VALUES ('Farm', 'Feeder Cattle', 'Cattle Inventory', 'Cattle Sales', 'Cost of Cattle')");
  const auto r = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Feeder Cattle"),
                          QStringLiteral("Lot 7"), QStringLiteral("HD"));
  ASSERT_TRUE(r.added());
  EXPECT_EQ(r.propagation.added.size(), 3u);
  EXPECT_EQ(r.propagation.LinkedAdjustedAccount, QStringLiteral("Cattle Inventory"));
  EXPECT_EQ(count("Entity = 'Farm' AND [Group] = 'Lot 7' AND Unit = 'HD'"), 4);

  // A rule added later: adding the existing group again copies nothing.
  books->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, AccountAdjusted, AccountYes, AccountNo) "
      "VALUES ('Farm', 'Feeder Cattle', 'Yard', 'Yard', 'Yard')");
  const auto again = addGroup(*books, QStringLiteral("Farm"), QStringLiteral("Feeder Cattle"),
                              QStringLiteral("Lot 7"), QStringLiteral("HD"));
  EXPECT_EQ(again.outcome, GroupAddOutcome::AlreadyExists);
  EXPECT_TRUE(again.propagation.added.empty());
  EXPECT_EQ(count("[Group] = 'Lot 7'"), 4);
}

// The add returns the name as the group file keeps it, for the screen to show, remember and
// post: cleaned as every name is, cut to 30 characters, or the spelling the account has already.
TEST_F(GroupAddContractTest, TheAddReturnsTheNameAsStored) {
  ASSERT_TRUE(addGroup(*books, QStringLiteral("Cash"), QStringLiteral("Cash"),
                       QStringLiteral("Caf\u00e9 Bank"), QStringLiteral(" "))
                  .added());
  struct Case {
    QString typed, stored;
    bool added;
  } cases[] = {
      {QStringLiteral("Joe's Bank"), QStringLiteral("Joes Bank"), true},
      {QStringLiteral("Farm  Bank"), QStringLiteral("Farm Bank"), true},
      {QStringLiteral("Trail Bank "), QStringLiteral("Trail Bank"), true},
      {QStringLiteral("Second Bank\u200B of the Valley and the Hills"),
       QStringLiteral("Second Bank of the Valley and "), true},
      {QStringLiteral("joes bank"), QStringLiteral("Joes Bank"), false},
      {QStringLiteral("CAF\u00c9 BANK"), QStringLiteral("Caf\u00e9 Bank"), false},
      {QStringLiteral("Cafe\u0301 bank"), QStringLiteral("Caf\u00e9 Bank"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const GroupAddResult r = addGroup(*books, QStringLiteral("Cash"), QStringLiteral("Cash"),
                                      c.typed, QStringLiteral(" "));
    EXPECT_EQ(r.added(), c.added);
    EXPECT_EQ(r.row.Group, c.stored.trimmed());
    EXPECT_EQ(storedGroupName(*books, QStringLiteral("Cash"), QStringLiteral("Cash"),
                              cleanGroupName(c.typed)),
              c.stored.trimmed());
    EXPECT_EQ(count("Entity = 'Cash' AND StrComp([Group], ?, 0) = 0",
                    {Value(c.stored.trimmed().toStdString())}),
              1);
  }
}

}  // namespace
}  // namespace qv::ledger
