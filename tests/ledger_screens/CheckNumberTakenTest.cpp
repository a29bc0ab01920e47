// The check number the Purchases tab proposes while another program saves on the same bank
// account: a proposal taken meanwhile is stored as the next free number and the user is told,
// before the check is printed; a number the user typed that another check carries is asked
// about, and one no check carries is stored as typed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "ledger/CheckNumbers.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

class CheckNumberTakenTest : public EmptyLedgerTest {
 protected:
  void SetUp() override {
    EmptyLedgerTest::SetUp();
    // The last check written on Checking.
    otherProgramWrites(1, "1011");
  }

  // Another program's save on the books: a check of Checking under the number.
  void otherProgramWrites(long transaction, const char* reference) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file("Sample Farm/CompanyDefault.MDB").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Adjustment) VALUES (" +
        std::to_string(transaction) + ", 'Purchases', '2026-03-04', '" + reference +
        "', 'Elsewhere', 10, 'Cash', 'Cash', ' ', 'Checking', -10)";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // A Purchases Add on Checking as the user makes it: Add, the bank account picked from its
  // list, the reference box entered (which shows the proposal), the date, amount and a line.
  void startCheck() {
    Transactions& s = screen();
    s.tabStrip->setTab(Tab::Purchases);
    s.addButton->click();
    const int checking = s.groupCombo->findText(QStringLiteral("Checking"));
    ASSERT_GE(checking, 0);
    s.groupCombo->setCurrentIndex(checking);
    emit s.groupCombo->activated(checking);
    emit s.referenceBox->gotFocus();
    s.dateBox->setText(QStringLiteral("3/5/2026"));
    s.amountBox->setText(QStringLiteral("40.00"));
    s.nameBox->setText(QStringLiteral("Feed Store"));
    auto* grid = s.distributionGrid;
    grid->setTextMatrix(1, 0, QStringLiteral("Assets"));
    grid->setTextMatrix(1, 1, QStringLiteral("Inventory Adjustments"));
    grid->setTextMatrix(1, 2, QStringLiteral(" "));
    grid->setTextMatrix(1, 3, QStringLiteral(" "));
    grid->setTextMatrix(1, 6, QStringLiteral("40"));
  }

  // The references of the checks named "Feed Store", by transaction.
  std::vector<std::string> savedReferences() {
    std::vector<std::string> refs;
    auto rs = books()->openRecordset(
        "SELECT Reference FROM Details WHERE Name = 'Feed Store' ORDER BY [Transaction]");
    for (; !rs->EOF(); rs->MoveNext()) refs.push_back(rs->field("Reference").toString());
    return refs;
  }
};

TEST_F(CheckNumberTakenTest, AProposalTakenMeanwhileIsStoredAsTheNextFreeNumberAndTold) {
  startCheck();
  ASSERT_EQ(screen().referenceBox->text(), QStringLiteral("1012"));
  // Meanwhile another program saves check 1012 (and takes the transaction number shown).
  otherProgramWrites(2, "1012");
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_EQ(savedReferences(), std::vector<std::string>{"1013"});
  EXPECT_EQ(messages(),
            QStringList{CheckNumberTakenMessage(QStringLiteral("Checking"), QStringLiteral("1012"),
                                                QStringLiteral("1013"))});
  // The next check goes on from the number stored.
  emit screen().referenceBox->gotFocus();
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("1014"));
}

TEST_F(CheckNumberTakenTest, AFreeProposalAndAFreeTypedNumberAreStoredAsTheyStand) {
  startCheck();
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  startCheck();
  screen().referenceBox->setText(QStringLiteral("1500"));
  screen().updateButton->click();
  EXPECT_EQ(savedReferences(), (std::vector<std::string>{"1012", "1500"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The user types a number another check carries (here one another program gave meanwhile):
// asked before anything is stored or printed, No by default; No brings the entry back with the
// next free number proposed, Yes stores the number as typed.
TEST_F(CheckNumberTakenTest, ATypedNumberAnotherCheckCarriesIsAskedAboutBeforeTheSave) {
  bool printed = false;
  Transactions::checkPrinter() = [&](const TransactionHeader&, const DistributionLines&) {
    printed = true;
  };
  startCheck();
  screen().printChecksCheck->setChecked(true);
  screen().referenceBox->setText(QStringLiteral("1015"));
  otherProgramWrites(2, "1015");
  prompter_.clear();
  screen().updateButton->click();
  const QString question = QStringLiteral(
      "Another check of Checking already carries number 1015.\rStore this check with the same "
      "number?");
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.prompts()[0].text, question);
  EXPECT_EQ(prompter_.prompts()[0].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(savedReferences().empty());
  EXPECT_TRUE(qv::shell::state().TransactionAddMode);  // the entry stays open
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("1016"));
  // Entered again, the box keeps the number proposed; saved as it stands, it is stored.
  emit screen().referenceBox->gotFocus();
  EXPECT_EQ(screen().referenceBox->text(), QStringLiteral("1016"));
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_TRUE(printed);
  EXPECT_EQ(savedReferences(), std::vector<std::string>{"1016"});
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // Yes: the number is the user's to give twice.
  printed = false;
  startCheck();
  screen().printChecksCheck->setChecked(true);
  screen().referenceBox->setText(QStringLiteral("1011"));
  prompter_.clear();
  prompter_.queueAnswer(qv::forms::Answer::Yes);
  screen().updateButton->click();
  EXPECT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_TRUE(printed);
  EXPECT_EQ(savedReferences(), (std::vector<std::string>{"1016", "1011"}));
}

TEST_F(CheckNumberTakenTest, TheUserIsToldBeforeTheCheckIsPrintedUnderItsStoredNumber) {
  qsizetype toldAtPrint = -1;
  QString printedNumber;
  Transactions::checkPrinter() = [&](const TransactionHeader& header, const DistributionLines&) {
    toldAtPrint = messages().size();
    printedNumber = header.Reference;
  };
  startCheck();
  screen().printChecksCheck->setChecked(true);
  otherProgramWrites(2, "1012");
  prompter_.clear();
  screen().updateButton->click();
  EXPECT_EQ(toldAtPrint, 1);
  EXPECT_EQ(printedNumber, QStringLiteral("1013"));
  EXPECT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_EQ(savedReferences(), std::vector<std::string>{"1013"});
}

}  // namespace
}  // namespace qv::ledger
