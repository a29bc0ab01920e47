// The Transactions screen names what the books keep: a group added from the header or a line is
// shown, remembered and posted as stored, and a line keeps only what its entity has.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "ledger_screens/TransactionsScreenTest.h"

namespace qv::ledger {
namespace {

using qv::shell::state;

class NamesAndKeysTest : public TransactionsScreenTest {
 protected:
  void SetUp() override {
    TransactionsScreenTest::SetUp();
    auto db = books();
    db->execute(
        "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Partnership', 'Hogs', "
        "True)");
    for (const char* row : {"'Partnership', 'Shares', 'Sow Lot'", "'Cash', 'Cash', 'Café Bank'"})
      db->execute(std::string("INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES (") +
                  row + ", ' ')");
  }
  long groupsNamed(const QString& entity, const QString& account, const QString& name) {
    return count(
        "SELECT * FROM [Group] WHERE Entity = ? AND Account = ? AND StrComp([Group], ?, 0) = 0",
        {entity.toStdString(), account.toStdString(), name.toStdString()});
  }
  void chooseHeaderNewGroup(const QString& typed) {
    auto* group = screen().groupCombo;
    ASSERT_EQ(group->itemText(0), QStringLiteral("ADD NEW GROUP"));
    prompter_.queueText(typed);
    group->setCurrentIndex(0);
    emit group->activated(0);
  }
};

// The header's ADD NEW GROUP on each tab that offers it: the box and the remembered group are
// the name as the group file keeps it, and so is what the purchase stores.
TEST_F(NamesAndKeysTest, TheHeadersNewGroupIsTheNameKept) {
  struct Case {
    Tab tab;
    const char* typed;
    const char* kept;
    long rows;  // groups of that exact name on the account afterwards
  } cases[] = {
      {Tab::Purchases, "Joe's Bank", "Joes Bank", 1},
      {Tab::Purchases, "Farm  Bank", "Farm Bank", 1},
      {Tab::Purchases, "Trail Bank ", "Trail Bank", 1},
      {Tab::Purchases, "CAFÉ BANK", "Café Bank", 1},  // one the file had, in its spelling
      {Tab::ChargeIt, "Joe's Card", "Joes Card", 1},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed), kept = QString::fromUtf8(c.kept);
    SCOPED_TRACE(c.typed);
    screen().tabStrip->setTab(c.tab);
    click("RAdd");
    if (c.tab == Tab::ChargeIt) chooseLiabilityAccount(QStringLiteral("Principle Payable - ST"));
    chooseHeaderNewGroup(typed);
    EXPECT_EQ(screen().groupCombo->currentText(), kept);
    EXPECT_EQ(c.tab == Tab::Purchases ? screen().LastCashGroup : screen().LastLiabilityGroup, kept);
    const bool cash = c.tab == Tab::Purchases;
    EXPECT_EQ(
        groupsNamed(cash ? QStringLiteral("Cash") : QStringLiteral("Liabilities"),
                    cash ? QStringLiteral("Cash") : QStringLiteral("Principle Payable - ST"), kept),
        c.rows);
    EXPECT_GE(screen().groupCombo->findText(kept), 1);  // the list offers it
    click("RCancel");
  }

  // The purchase paid from the new bank account stores the group its balance and checks read.
  screen().tabStrip->setTab(Tab::Purchases);
  click("RAdd");
  chooseHeaderNewGroup(QStringLiteral("Joe's Bank"));
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", QStringLiteral("25.00"));
  type("TextpName", QStringLiteral("Co-op"));
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("25.00"));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Details WHERE Type = 'Purchases' AND StrComp([Group], 'Joes "
                  "Bank', 0) = 0"),
            1)
      << messages().join(u'|').toStdString();
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Group] = 'Joe''s Bank'"), 0);
}

// The line grid's ADD NEW GROUP puts the group into the line as it is stored: cut to the
// file's 30 characters, or in the spelling the account has it already.
TEST_F(NamesAndKeysTest, TheLinesNewGroupIsTheNameKept) {
  struct Case {
    QString typed, kept;
  } cases[] = {
      {QStringLiteral("sow lot"), QStringLiteral("Sow Lot")},
      {QStringLiteral("North Pasture West of the Old Creek"),
       QStringLiteral("North Pasture West of the Old ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    screen().tabStrip->setTab(Tab::Receipts);
    click("RAdd");
    setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5.00"));
    clickCell(1, 3);
    prompter_.queueText(c.typed);
    prompter_.queueText(QStringLiteral(" "));
    pick("List4", QStringLiteral(" ADD NEW GROUP"));
    EXPECT_EQ(screen().distributionGrid->TextMatrix(1, 3), c.kept.trimmed());
    EXPECT_EQ(
        groupsNamed(QStringLiteral("Partnership"), QStringLiteral("Shares"), c.kept.trimmed()), 1);
    click("RCancel");
  }
}

// An entity or account chosen for a line keeps of its account, enterprise and group only what
// the books have for the new key; the save refuses, naming the line, what they do not have.
TEST_F(NamesAndKeysTest, ALineKeepsOnlyWhatItsEntityHas) {
  auto* grid = screen().distributionGrid;
  screen().tabStrip->setTab(Tab::Receipts);
  click("RAdd");
  setLine(1, QStringLiteral("Partnership"), QStringLiteral("Shares"), QStringLiteral("5.00"));
  grid->setTextMatrix(1, 2, QStringLiteral("Hogs"));
  grid->setTextMatrix(1, 3, QStringLiteral("Sow Lot"));
  clickCell(1, 0);
  pick("List1", QStringLiteral("Liabilities"));
  EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("Liabilities"));
  for (int col : {1, 2, 3}) EXPECT_EQ(grid->TextMatrix(1, col), QStringLiteral(" ")) << col;
  // Back to the entity that has them: what it has of the key stays.
  grid->setTextMatrix(1, 2, QStringLiteral("Hogs"));
  clickCell(1, 0);
  pick("List1", QStringLiteral("Partnership"));
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Hogs"));
  // Another account of the entity: the enterprise stays, the old account's group goes.
  grid->setTextMatrix(1, 1, QStringLiteral("Shares"));
  grid->setTextMatrix(1, 3, QStringLiteral("Sow Lot"));
  clickCell(1, 1);
  pick("List2", QStringLiteral("Capital Gain"));
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Capital Gain"));
  EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Hogs"));
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral(" "));
  // An account of another entity, its group left from before: the group goes.
  grid->setTextMatrix(1, 0, QStringLiteral("Liabilities"));
  grid->setTextMatrix(1, 2, QStringLiteral(" "));
  clickCell(1, 1);
  pick("List2", QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Principle Payable - ST"));
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral(" "));

  // Whatever put them there, the save names the line and posts nothing.
  type("Text1", QStringLiteral("3/4/2026"));
  type("TextpAmount", QStringLiteral("5.00"));
  type("TextpName", QStringLiteral("Smith"));
  grid->setTextMatrix(1, 2, QStringLiteral("Hogs"));
  click("RUpdate");
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(),
            QStringLiteral("Line 1: the enterprise Hogs is not an enterprise of entity "
                           "Liabilities.\rNothing was posted."));
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  EXPECT_TRUE(state().TransactionAddMode);
  grid->setTextMatrix(1, 2, QStringLiteral(" "));
  click("RUpdate");
  EXPECT_EQ(count("SELECT * FROM Details"), 1) << messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace qv::ledger
