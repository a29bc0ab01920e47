// A screen that writes as it opens, refused because another program holds the books longer than
// the program waits: the user is told that the screen could not open and to open it again, not
// that work of theirs was not saved. With nothing to write it opens during such a hold.

#include <gtest/gtest.h>

#include <QPushButton>

#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"

namespace qv::ledger {
namespace {

class OpeningRefusalTest : public EmptyLedgerTest {
 protected:
  // The menu's Transactions button: the screen opens and is shown, nothing told.
  void opensTransactions(qv::shell::QvMenu& menu) {
    menu.button(QStringLiteral("Command5"))->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    ASSERT_NE(qv::forms::Screens::find<Transactions>(), nullptr);
    EXPECT_TRUE(qv::forms::Screens::find<Transactions>()->isVisible());
  }
};

TEST_F(OpeningRefusalTest, TransactionsRefusedAsItOpensSaysItCouldNotOpen) {
  auto& menu = qv::forms::Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  // An open-ended query of an older text, which the opening writes anew.
  books()->replaceQueryDef("RecordDBorCRT", "SELECT * FROM Records");
  {
    qv::test::WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    menu.button(QStringLiteral("Command5"))->click();
  }
  EXPECT_FALSE(ended());
  EXPECT_EQ(messages(), QStringList{QString::fromStdString(qv::test::WriteLock::openingRefusal(
                            "CompanyDefault.MDB of Sample Farm"))});
  EXPECT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);
  EXPECT_TRUE(menu.isVisible());
  // Once the books are free the screen opens.
  prompter_.clear();
  ASSERT_NO_FATAL_FAILURE(opensTransactions(menu));
  qv::forms::Screens::find<Transactions>()
      ->findChild<QPushButton*>(QStringLiteral("cExit"))
      ->click();
  ASSERT_EQ(qv::forms::Screens::find<Transactions>(), nullptr);

  // The books hold what the opening would write: it takes no write lock.
  {
    qv::test::WriteLock lock(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(lock.held());
    ASSERT_NO_FATAL_FAILURE(opensTransactions(menu));
  }
}

}  // namespace
}  // namespace qv::ledger
