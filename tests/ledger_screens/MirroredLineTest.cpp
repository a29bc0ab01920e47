// The second line of an inventory adjustment or a depreciation is the program's own, made from
// the first: it carries the first line's group onto the adjustment account, which keeps no such
// group, and the save posts it. Only the line the user keyed answers to the books' groups.

#include "ledger_screens/TransactionsScreenTest.h"

namespace qv::ledger {
namespace {

class MirroredLineTest : public TransactionsScreenTest {};

TEST_F(MirroredLineTest, TheProgramsSecondLineIsPostedWithTheFirstLinesGroup) {
  struct Case {
    Tab tab;
    const char* account;
    const char* group;
    const char* mirrorAccount;
  } cases[] = {
      {Tab::InventoryAdjustments, "Raised Crops Inventory", "North Bin", "Inventory Adjustments"},
      {Tab::Depreciation, "Business Mach & Equip", "Old Baler", "Depreciation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirrorAccount);
    const QString group = QString::fromLatin1(c.group);
    const QString mirror = QString::fromLatin1(c.mirrorAccount);
    // The group of the asset's account alone (as a chart or an older version stored it): the
    // adjustment account has no such group, so the line the program makes is none the user
    // could have keyed.
    books()->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', ?, ?, ' ')",
        {qv::db::Value(c.account), qv::db::Value(c.group)});
    ASSERT_EQ(count("SELECT * FROM [Group] WHERE Entity = 'Farm' AND Account = ? AND [Group] = ?",
                    {qv::db::Value(mirror.toStdString()), qv::db::Value(group.toStdString())}),
              0);
    screen().tabStrip->setTab(c.tab);
    click("RAdd");
    type("Text1", QStringLiteral("3/6/2026"));
    clickCell(1, 0);
    pick("List1", QStringLiteral("Farm"));
    clickCell(1, 1);
    pick("List2", QString::fromLatin1(c.account));
    clickCell(1, 3);
    pick("List4", group);
    clickCell(1, 6);
    screen().amountEditor->setText(QStringLiteral("50"));
    auto* grid = screen().distributionGrid;
    ASSERT_EQ(grid->TextMatrix(2, 1), mirror);
    ASSERT_EQ(grid->TextMatrix(2, 3), group);
    prompter_.clear();
    const long details = count("SELECT * FROM Details");
    click("RUpdate");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(count("SELECT * FROM Details"), details + 1);
    EXPECT_EQ(count("SELECT * FROM Records WHERE Entity = 'Farm' AND Account = ? AND [Group] = ?",
                    {qv::db::Value(mirror.toStdString()), qv::db::Value(group.toStdString())}),
              1);
    click("RCancel");
  }
}

}  // namespace
}  // namespace qv::ledger
