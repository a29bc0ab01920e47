#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ledger/screens/TranSetups.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Wait.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::db::Value;
using qv::forms::Answer;

const QString kExpense = QStringLiteral("Cost Resale Crops/Exp Now");

class TranSetupsTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    qv::shell::state().CompanyWork = QString::fromStdString(file("Sample Farm/CompanyDefault.MDB"));
    books_ = open("Sample Farm/CompanyDefault.MDB");
    TranSetups::setReturnHandler(
        [this](const TranSetups::ReturnValues& v) { returns_.push_back(v); });
    TranSetups::setVendorPickersHandler([this](const QStringList& keys) { pickers_ = keys; });
    TranSetups::setVendorDeletedHandler([this](const QString& key) { deleted_.push_back(key); });
    TranSetups::setHeaderVendorHandler([this](const QString& name) { header_.push_back(name); });
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    TranSetups::setReturnHandler({});
    TranSetups::setVendorPickersHandler({});
    TranSetups::setVendorDeletedHandler({});
    TranSetups::setHeaderVendorHandler({});
    books_.reset();
    ShellProgramFolder::TearDown();
  }

  TranSetups& screen() { return qv::forms::Screens::get<TranSetups>(); }

  long count(const std::string& sql, const std::vector<Value>& params = {}) {
    return static_cast<long>(books_->openRecordset(sql, params)->field("n").toInt());
  }

  // Types a vendor into the boxes and the template grid, then presses Update.
  void addVendor(const QString& name, const QString& extension, const QString& address,
                 const std::vector<std::array<QString, 7>>& lines) {
    TranSetups& s = screen();
    s.vendorAddButton->click();
    s.vendorNameBox->setText(name);
    s.vendorExtensionBox->setText(extension);
    s.address1Box->setText(address);
    s.cityBox->setText(QStringLiteral("Ames"));
    s.defaultAmountBox->setText(QStringLiteral("100"));
    setLines(lines);
    s.vendorUpdateButton->click();
  }
  // A new vendor's template line of the farm's expense account, its group cell clicked: the
  // list offers " ADD NEW GROUP".
  void toGroupOfANewTemplateLine() {
    TranSetups& s = screen();
    s.vendorAddButton->click();
    setLines({{"Farm", kExpense, " ", " ", "0.00", "0.00", "Yes"}});
    s.vendorGrid->setCell(1, 3);
    emit s.vendorGrid->Click();
    ASSERT_EQ(s.groupList->List(1), QStringLiteral(" ADD NEW GROUP"));
  }
  void setLines(const std::vector<std::array<QString, 7>>& lines) {
    TranSetups& s = screen();
    s.vendorGrid->setRows(static_cast<int>(lines.size()) + 2);
    for (int r = 1; r < s.vendorGrid->Rows(); ++r)
      for (int c = 0; c < 8; ++c)
        s.vendorGrid->setTextMatrix(
            r, c, r <= static_cast<int>(lines.size()) ? (c < 7 ? lines[r - 1][c] : "DB") : "");
  }
  std::vector<std::string> storedLines(const QString& key) {
    std::vector<std::string> out;
    auto rs = books_->openRecordset("SELECT * FROM VendorDetails WHERE [Index] = ? ORDER BY Line",
                                    {Value(key.toStdString())});
    for (; !rs->EOF(); rs->MoveNext()) {
      out.push_back(rs->field("Line").toString() + "|" + rs->field("Entity").toString() + "|" +
                    rs->field("Account").toString() + "|" + rs->field("Amount").toString() + "|" +
                    rs->field("Percent").toString() + "|" + rs->field("Balance").toString());
    }
    return out;
  }

  std::shared_ptr<qv::db::Database> books_;
  std::vector<TranSetups::ReturnValues> returns_;
  std::vector<QString> deleted_, header_;
  QStringList pickers_;
};

TEST_F(TranSetupsTest, LoadsOnTheBooksWithItsTabsAndUnits) {
  TranSetups& s = screen();
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Setup Vendors"));
  EXPECT_FALSE(s.tabStrip->TabVisible(1));
  EXPECT_EQ(s.tabStrip->TabCaption(0), QStringLiteral("Vendors"));
  EXPECT_EQ(s.tabStrip->TabCaption(2), QStringLiteral("Groups"));
  s.tabStrip->setTab(2);
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Setup Groups"));
  ASSERT_EQ(s.groupUnitList->ListCount(), 19);
  const QStringList firstUnits = {" ", "Acre", "Bbl", "Bu", "Case", "CWT"};
  for (int i = 0; i < firstUnits.size(); ++i) EXPECT_EQ(s.groupUnitList->List(i), firstUnits[i]);
  EXPECT_EQ(s.entityList->List(0), QStringLiteral(" Blank"));
  EXPECT_EQ(s.entityList->List(1), QStringLiteral(" Load Lookup"));
  EXPECT_EQ(s.groupEntityList->List(0), QStringLiteral(" Blank"));
  EXPECT_GT(s.groupEntityList->ListCount(), 1);
  EXPECT_EQ(s.groupRows().size(), 4u);
  EXPECT_EQ(s.vendorAddButton->text(), QStringLiteral("&Add"));
  EXPECT_EQ(s.extensionLabel->text(),
            QStringLiteral("Extension If Vendor Name Is Used More Than Once"));
  EXPECT_TRUE(s.vendorNameBox->text().isEmpty());  // the sample farm has no vendor
}

TEST_F(TranSetupsTest, NewVendorIsStoredUnderItsKeyAndATakenKeyIsRefused) {
  addVendor("Acme Feed", " ", "1 Main",
            {{"Farm", kExpense, " ", " ", "20", "0", "No"},
             {"Farm", kExpense, " ", " ", "30.00", "0", "No"}});
  TranSetups& s = screen();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE vIndex = 'Acme Feed'"), 1);
  // The last line became the balance line.
  EXPECT_EQ(storedLines("Acme Feed"),
            (std::vector<std::string>{"1|Farm|" + kExpense.toStdString() + "|20|0|0",
                                      "2|Farm|" + kExpense.toStdString() + "|0|0|-1"}));
  EXPECT_EQ(qv::shell::state().ReturnedVendor, QStringLiteral("Acme Feed"));
  // Transactions idle: a new add begins at once.
  EXPECT_TRUE(s.AddVendorMode);
  EXPECT_TRUE(s.vendorNameBox->isEnabled());
  EXPECT_TRUE(pickers_.contains(QStringLiteral("Acme Feed")));
  EXPECT_TRUE(messages().isEmpty());

  s.vendorNameBox->setText("Acme Feed");
  s.vendorUpdateButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("You already have a vendor with this name.\rAcme "
                                          "Feed\rThe combination of name and extension must be "
                                          "unique."));
  EXPECT_TRUE(s.AddVendorMode);
  EXPECT_FALSE(s.vendorNameBox->isEnabled());
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 1);
  s.vendorCancelButton->click();
  EXPECT_FALSE(s.AddVendorMode);
  EXPECT_TRUE(s.vendorAddButton->isEnabled());
  EXPECT_FALSE(s.vendorUpdateButton->isEnabled());
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 1);
}

// The default amount reads through the amount rule: one too large to hold is refused, new or
// edited, naming its box, with nothing of the vendor written; "12,345.67" is read whole.
// A new vendor without a name is refused and nothing is stored; its name can be typed at once.
TEST_F(TranSetupsTest, ANamelessVendorIsRefusedAndTheNameCanBeTyped) {
  addVendor(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("1 Main"),
            {{"Farm", kExpense, " ", " ", "20", "0", "No"}});
  TranSetups& s = screen();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 0);
  EXPECT_TRUE(s.AddVendorMode);
  EXPECT_TRUE(s.vendorNameBox->isEnabled());
  s.vendorNameBox->setText(QStringLiteral("Eaton Tools"));
  s.vendorUpdateButton->click();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE VName = 'Eaton Tools'"), 1);
}

TEST_F(TranSetupsTest, ADefaultAmountTooLargeToHoldIsRefusedNamingItsBox) {
  const QString refusal = QStringLiteral(
      "Default Amount: The number you entered is too large to be kept to the cent.\r"
      "Nothing was saved.");
  TranSetups& s = screen();
  for (const char* huge : {"100000000000000000000", "99999999999999.99"}) {
    s.vendorAddButton->click();
    s.vendorNameBox->setText(QStringLiteral("Huge Feed"));
    s.defaultAmountBox->setText(QString::fromLatin1(huge));
    setLines({{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
    s.vendorUpdateButton->click();
    ASSERT_FALSE(messages().isEmpty()) << huge;
    EXPECT_EQ(messages().last(), refusal) << huge;
    EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 0) << huge;
    EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDetails"), 0) << huge;
    s.vendorCancelButton->click();
  }
  addVendor("Acme Feed", "", "1 Main", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  s.vendorCancelButton->click();
  s.vendorKeyBox->setText(QString());
  s.vendorKeyBox->setText("Acme Feed");
  s.vendorEditButton->click();
  s.defaultAmountBox->setText(QStringLiteral("100000000000000000000"));
  s.vendorUpdateButton->click();
  EXPECT_EQ(messages().last(), refusal);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE VDefault = 100"), 1);
  EXPECT_TRUE(s.EditVendorMode);
  s.defaultAmountBox->setText(QStringLiteral("12,345.67"));
  s.vendorUpdateButton->click();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE VDefault = 12345.67"), 1);
}

TEST_F(TranSetupsTest, SameNameOfferSharesTheAddress) {
  addVendor("Acme Feed", "", "1 Main", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  screen().vendorCancelButton->click();
  prompter_.queueAnswer(Answer::Yes);
  addVendor("Acme Feed", "North", "9 Elm", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Do you want me to make sure other vendors sharing this "
                                          "name\ruse the same address and Federal ID  ?")
                               .replace("\r", messages()[0].contains("\n") ? "\n" : "\r"));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE VAddress1 = '9 Elm'"), 2);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE vIndex = 'Acme Feed@North'"),
            1);
}

TEST_F(TranSetupsTest, EditRewritesTheLinesAndKeepsTheKey) {
  addVendor("Acme Feed", "", "1 Main",
            {{"Farm", kExpense, " ", " ", "10", "0", "No"},
             {"Farm", kExpense, " ", " ", "0", "25", "No"},
             {"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  TranSetups& s = screen();
  s.vendorCancelButton->click();
  s.vendorKeyBox->setText(QString());
  s.vendorKeyBox->setText("Acme Feed");
  ASSERT_EQ(s.vendorGrid->Rows(), 5);  // heading, three lines, one empty row
  s.vendorEditButton->click();
  EXPECT_TRUE(s.EditVendorMode);
  EXPECT_FALSE(s.vendorNameBox->isEnabled());
  EXPECT_TRUE(s.address1Box->isEnabled());
  s.address1Box->setText("2 Oak");
  setLines({{"Farm", kExpense, " ", " ", "5", "0", "No"}});
  s.vendorUpdateButton->click();
  EXPECT_FALSE(s.EditVendorMode);
  EXPECT_EQ(storedLines("Acme Feed"),
            (std::vector<std::string>{"1|Farm|" + kExpense.toStdString() + "|0|0|-1"}));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE vIndex = 'Acme Feed' AND "
                  "VAddress1 = '2 Oak'"),
            1);
  EXPECT_TRUE(s.vendorAddButton->isEnabled());
  EXPECT_FALSE(s.address1Box->isEnabled());
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 0), QStringLiteral("Farm"));
}

TEST_F(TranSetupsTest, DeleteRemovesOnlyThatKeyAndClearsTheGrid) {
  addVendor("Acme Feed", "", "1 Main", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  screen().vendorCancelButton->click();
  addVendor("Acme Feed", "North", "1 Main", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  TranSetups& s = screen();
  s.vendorCancelButton->click();
  s.vendorKeyBox->setText(QString());
  s.vendorKeyBox->setText("Acme Feed@North");
  ASSERT_EQ(s.vendorIndexBox->text(), QStringLiteral("Acme Feed@North"));
  ASSERT_EQ(s.vendorGrid->TextMatrix(1, 0), QStringLiteral("Farm"));
  s.vendorDeleteButton->click();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 1);
  EXPECT_TRUE(storedLines("Acme Feed@North").empty());
  EXPECT_EQ(storedLines("Acme Feed").size(), 1u);
  EXPECT_EQ(deleted_, std::vector<QString>{QStringLiteral("Acme Feed@North")});
  EXPECT_EQ(pickers_, QStringList{QStringLiteral("Acme Feed")});
  EXPECT_EQ(s.vendorCombo->ListCount(), 1);
  // The vendor now shown has its own lines on the grid, never the deleted vendor's: an edit and
  // save keeps them as they were.
  EXPECT_EQ(s.vendorIndexBox->text(), QStringLiteral("Acme Feed"));
  s.vendorEditButton->click();
  s.vendorUpdateButton->click();
  EXPECT_EQ(storedLines("Acme Feed").size(), 1u);
}

TEST_F(TranSetupsTest, ReturnHandsTheVendorBackAndHides) {
  TranSetups& s = screen();
  s.showForm();
  auto& program = qv::shell::state();
  program.TransactionAddMode = true;
  program.ReturnedVendor = QStringLiteral("Acme Feed");
  s.vendorReturnButton->click();
  ASSERT_EQ(returns_.size(), 1u);
  EXPECT_TRUE(returns_[0].setVendor);
  EXPECT_FALSE(returns_[0].fromGroups);
  EXPECT_EQ(returns_[0].vendor, QStringLiteral("Acme Feed"));
  EXPECT_FALSE(s.isVisible());
  EXPECT_TRUE(s.isLoaded());

  program.TransactionAddMode = false;
  s.showForm();
  s.LastGroupName = QStringLiteral("North Bin");
  s.groupReturnButton->click();
  ASSERT_EQ(returns_.size(), 2u);
  EXPECT_TRUE(returns_[1].fromGroups);
  EXPECT_FALSE(returns_[1].setVendor);
  EXPECT_EQ(returns_[1].groupName, QStringLiteral("North Bin"));
  EXPECT_FALSE(s.isVisible());
}

// A database step failing in the group's add (after the group's own row, among its copies):
// the failure is told, no row of the group stays, the panel keeps what was typed and its
// Update then adds the group with every copy.
TEST_F(TranSetupsTest, AFailedGroupAddIsToldAndTheGroupCanBeAddedAgain) {
  TranSetups& s = screen();
  s.tabStrip->setTab(2);
  s.groupAddButton->click();
  s.groupEntityList->setListIndex(
      s.groupEntityList->row(s.groupEntityList->findItems("Farm", Qt::MatchExactly)[0]));
  s.groupAccountList->setListIndex(
      s.groupAccountList->row(s.groupAccountList->findItems(kExpense, Qt::MatchExactly)[0]));
  s.groupNameBox->setText("NorthBin");
  emit s.groupNameBox->lostFocus();
  s.groupUnitBox->setText("GROSS");
  const long before = count("SELECT Count(*) AS n FROM [Group]");
  qv::db::StepFault::failStep(6);
  s.groupUpdateButton->click();
  qv::db::StepFault::disarm();
  ASSERT_TRUE(qv::db::StepFault::fired());
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Run-time error '3000':\r\r")))
      << messages().last().toStdString();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group]"), before);
  EXPECT_TRUE(s.GroupAddMode);
  EXPECT_EQ(s.groupNameBox->text(), QStringLiteral("NorthBin"));
  EXPECT_EQ(s.groupRows().size(), 4u);
  prompter_.clear();
  s.groupUpdateButton->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE [Group] = 'NorthBin'"), 4);
  EXPECT_EQ(s.groupRows().size(), 8u);
}

TEST_F(TranSetupsTest, GroupAddThroughThePanelWithItsCopies) {
  TranSetups& s = screen();
  s.tabStrip->setTab(2);
  s.groupAddButton->click();
  EXPECT_TRUE(s.GroupAddMode);
  EXPECT_FALSE(s.tabStrip->TabEnabled(0));
  s.groupUpdateButton->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("You must have an Entity")});
  s.groupEntityList->setListIndex(
      s.groupEntityList->row(s.groupEntityList->findItems("Farm", Qt::MatchExactly)[0]));
  EXPECT_EQ(s.groupEntityBox->text(), QStringLiteral("Farm"));
  ASSERT_GT(s.groupAccountList->ListCount(), 0);
  s.groupAccountList->setListIndex(
      s.groupAccountList->row(s.groupAccountList->findItems(kExpense, Qt::MatchExactly)[0]));
  EXPECT_EQ(s.groupAccountBox->text(), kExpense);
  s.groupNameBox->setText(" North'Bin");
  emit s.groupNameBox->lostFocus();
  EXPECT_EQ(s.groupNameBox->text(), QStringLiteral("NorthBin"));
  EXPECT_EQ(s.LastGroupName, QStringLiteral("NorthBin"));
  s.groupUnitList->setListIndex(
      s.groupUnitList->row(s.groupUnitList->findItems("Gross", Qt::MatchExactly)[0]));
  EXPECT_EQ(s.groupUnitBox->text(), QStringLiteral("GROSS"));
  s.groupUpdateButton->click();
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Farm' AND [Group] = "
                  "'NorthBin' AND Unit = 'GROSS'"),
            4);  // the group and its copies under the three linked accounts
  EXPECT_TRUE(s.GroupAddMode);
  EXPECT_EQ(s.groupEntityBox->text(), QStringLiteral(" "));
  EXPECT_EQ(s.groupRows().size(), 8u);

  // The unit change reaches the copies.
  s.groupCancelButton->click();
  int row = -1;
  for (int r = 0; r < static_cast<int>(s.groupRows().size()); ++r)
    if (s.groupRows()[r].Group == "NorthBin" && s.groupRows()[r].Account == kExpense) row = r;
  ASSERT_GE(row, 0);
  s.groupGrid->setCurrentCell(row, 0);
  EXPECT_EQ(s.groupNameBox->text(), QStringLiteral("NorthBin"));
  s.groupEditButton->click();
  s.groupUnitList->setListIndex(
      s.groupUnitList->row(s.groupUnitList->findItems("CWT", Qt::MatchExactly)[0]));
  s.groupUpdateButton->click();
  EXPECT_FALSE(s.GroupEditMode);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE [Group] = 'NorthBin' AND Unit = 'CWT'"),
            4);

  // Delete: the row at once, then one question per copy.
  for (int r = 0; r < static_cast<int>(s.groupRows().size()); ++r)
    if (s.groupRows()[r].Group == "NorthBin" && s.groupRows()[r].Account == kExpense) row = r;
  s.groupGrid->setCurrentCell(row, 0);
  prompter_.clear();
  prompter_.queueAnswer(Answer::No);
  prompter_.queueAnswer(Answer::Yes);
  prompter_.queueAnswer(Answer::No);
  s.groupDeleteButton->click();
  EXPECT_EQ(messages().size(), 3);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Do you want to delete ")));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE [Group] = 'NorthBin'"), 2);
  EXPECT_EQ(s.groupRows().size(), 6u);
}

// A group typed on the Groups tab that the entity and account hold already is handed back by
// Return as the group file keeps it: the line's group cell gets "Undistributed Cash", never the
// "UNDISTRIBUTED CASH" typed; a new group's name is handed back as typed, as it is stored.
TEST_F(TranSetupsTest, ReturnHandsBackTheGroupAsKept) {
  TranSetups& s = screen();
  s.showForm();
  s.tabStrip->setTab(2);
  const auto choose = [](qv::forms::ListBox* list, const char* text) {
    const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setListIndex(-1);  // a click on the entry chosen last time is a choice too
    list->setListIndex(list->row(found[0]));
  };
  const auto typeName = [&s](const char* name) {
    s.groupNameBox->setText(QString::fromLatin1(name));
    emit s.groupNameBox->lostFocus();
  };
  struct Case {
    const char* typed;
    const char* handedBack;
    long added;
  } cases[] = {{"UNDISTRIBUTED CASH", "Undistributed Cash", 0}, {"North Bank", "North Bank", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const long groups = count("SELECT Count(*) AS n FROM [Group]");
    s.groupAddButton->click();
    choose(s.groupEntityList, "Cash");
    choose(s.groupAccountList, "Cash");
    typeName(c.typed);
    s.groupUpdateButton->click();
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group]"), groups + c.added)
        << messages().join("|").toStdString();
    s.groupCancelButton->click();
    s.groupReturnButton->click();
    ASSERT_FALSE(returns_.empty());
    EXPECT_TRUE(returns_.back().fromGroups);
    EXPECT_EQ(returns_.back().groupName.toStdString(), c.handedBack);
    s.showForm();
  }
}

TEST_F(TranSetupsTest, GroupAddContractThroughTheHiddenPanel) {
  TranSetups& s = screen();
  ASSERT_FALSE(s.isVisible());
  auto drive = [&s] {
    s.groupAddButton->setEnabled(true);
    s.groupAddButton->click();
    s.groupEntityBox->setText("Cash");
    s.groupAccountBox->setText("Cash");
    s.groupNameBox->setText("Savings");
    s.groupUnitBox->setText(" ");
    s.groupUpdateButton->click();
  };
  const QString before = s.LastGroupName;
  drive();
  EXPECT_EQ(
      count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Cash' AND [Group] = 'Savings'"), 1);
  EXPECT_TRUE(s.GroupAddMode);
  EXPECT_EQ(s.groupNameBox->text(), QStringLiteral(" "));
  EXPECT_FALSE(s.groupReturnButton->isEnabled());
  EXPECT_FALSE(s.tabStrip->TabEnabled(0));
  EXPECT_FALSE(s.tabStrip->TabEnabled(1));

  drive();
  EXPECT_EQ(
      count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Cash' AND [Group] = 'Savings'"), 1);
  EXPECT_TRUE(s.GroupAddMode);
  EXPECT_EQ(s.groupNameBox->text(), QStringLiteral("Savings"));  // the caller's values stay
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(s.LastGroupName, before);
  EXPECT_FALSE(s.isVisible());
}

TEST_F(TranSetupsTest, VendorBoxesLeavingRules) {
  TranSetups& s = screen();
  s.vendorAddButton->click();
  struct Case {
    qv::forms::TextBox* box;
    QString typed, left;
  };
  const Case cases[] = {
      {s.vendorNameBox, "A#B", "A/B"},
      {s.vendorNameBox, QString(31, 'N'), QString(30, 'N')},
      {s.vendorExtensionBox, "x#y", "x/y"},
      {s.address1Box, "", " "},
      {s.address2Box, "", " "},
      {s.cityBox, QString(19, 'C'), QString(18, 'C')},
      {s.stateBox, "IOWA", "IOW"},
      {s.zipBox, QString(11, '5'), QString(10, '5')},
      {s.federalIdBox, QString(16, '1'), QString(15, '1')},
      {s.phone1Box, QString(15, '2'), QString(14, '2')},
      {s.faxBox, QString(15, '3'), QString(14, '3')},
      {s.cityBox, "", ""},
  };
  for (const Case& c : cases) {
    c.box->setText(c.typed);
    emit c.box->lostFocus();
    EXPECT_EQ(c.box->text(), c.left) << c.box->objectName().toStdString();
  }
}

// The template's figure cells and the default amount read by the amount rule, as a user meets
// them: what it refuses is told once, when the cell or box is left (Tab or a click elsewhere),
// naming it; a cell keeps it as typed, and Update refuses it and saves nothing of the vendor;
// the default amount box takes back what it held, and a refused text it holds (set so by the
// program) is refused by Update. A figure is read whole.
TEST_F(TranSetupsTest, TemplateCellsNameWhatIsNoAmountWhenTheyAreLeft) {
  TranSetups& s = screen();
  s.showForm();
  s.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
  const QString notAnAmount = QStringLiteral("\" is not an amount.");
  const struct {
    int col;  // the grid's column; -1: the default amount box
    const char* typed;
    bool byClick;  // left by a click on the memo box, else by Tab
    const char* shown;
    QString told;  // empty: nothing told, and the vendor is saved
    int row = 1;   // the last line (2) takes the balance once its own figures are taken
  } cases[] = {
      {4, "abc", false, "abc", QStringLiteral("Line 1 Amount: \"abc") + notAnAmount},
      {5, "12abc", true, "12abc", QStringLiteral("Line 1 Percent: \"12abc") + notAnAmount},
      {4, "100000000000000000000", true, "100000000000000000000",
       QStringLiteral("Line 1 Amount: The number you entered is too large to be kept to the "
                      "cent.")},
      {4, "NaN", false, "NaN", QStringLiteral("Line 2 Amount: \"NaN") + notAnAmount, 2},
      {-1, "abc", false, "100", QStringLiteral("Default Amount: \"abc") + notAnAmount},
      {4, "12,345.67", false, "12345.67", {}},
      {5, "$5", true, "5.00", {}},
  };
  long saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (!s.AddVendorMode) s.vendorAddButton->click();
    ASSERT_TRUE(s.AddVendorMode);
    s.vendorNameBox->setText(QStringLiteral("Feed %1").arg(saved + 1));
    s.defaultAmountBox->setText(QStringLiteral("100"));
    // The last line takes the balance when the vendor is saved: line 1 is typed.
    setLines({{"Farm", kExpense, " ", " ", "0.00", "0.00", "No"},
              {"Farm", kExpense, " ", " ", "0.00", "0.00", "No"}});
    qv::forms::TextBox* editor = s.defaultAmountBox;
    if (c.col >= 0) {
      s.vendorGrid->setCell(c.row, c.col);
      emit s.vendorGrid->Click();
      editor = c.col == 4 ? s.amountEditor : s.percentEditor;
    } else {
      editor->setFocus();
    }
    ASSERT_TRUE(editor->hasFocus());
    const qsizetype before = messages().size();
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    EXPECT_EQ(messages().size(), before);  // nothing is told while it is typed
    if (c.byClick)
      QTest::mouseClick(s.memoBox, Qt::LeftButton);
    else
      QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_EQ(c.col >= 0 ? s.vendorGrid->TextMatrix(c.row, c.col) : editor->text(),
              QString::fromLatin1(c.shown));
    expectTold(before, c.told);
    if (c.col < 0 && !c.told.isEmpty()) {
      editor->setFocus();
      QTest::keyClick(editor, Qt::Key_Tab);
      expectTold(before, c.told);  // told once
      editor->setText(QString::fromLatin1(c.typed));
    }
    s.vendorUpdateButton->click();
    if (c.told.isEmpty()) {
      ++saved;
    } else {
      EXPECT_EQ(messages().last(), c.told + QStringLiteral("\rNothing was saved."));
      s.vendorCancelButton->click();
    }
    EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), saved);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDetails"), 2 * saved);
  }
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDetails WHERE Amount = 12345.67"), 1);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDetails WHERE [Percent] = 5"), 1);
}

TEST_F(TranSetupsTest, ApplyBalanceToggleMovesTheBalanceLineLast) {
  TranSetups& s = screen();
  s.vendorAddButton->click();
  setLines({{"Farm", kExpense, " ", " ", "10.00", "0.00", "No"},
            {"Farm", kExpense, " ", " ", "20.00", "0.00", "No"}});
  s.vendorGrid->setCell(1, 6);
  emit s.vendorGrid->Click();
  EXPECT_EQ(s.vendorGrid->TextMatrix(2, 6), QStringLiteral("Yes"));
  EXPECT_EQ(s.vendorGrid->TextMatrix(2, 4), QStringLiteral("0.00"));
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 4), QStringLiteral("20.00"));
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {
namespace {

TEST_F(TranSetupsTest, AmountEditorAndEntityListOnTheTemplateGrid) {
  TranSetups& s = screen();
  s.vendorAddButton->click();
  s.defaultAmountBox->setText("100");
  setLines({{"Farm", kExpense, " ", " ", "0.00", "25.00", "No"}});
  s.vendorGrid->setCell(1, 4);
  emit s.vendorGrid->Click();
  ASSERT_TRUE(s.amountEditor->isVisibleTo(&s));
  s.amountEditor->setText("7");
  emit s.amountEditor->lostFocus();
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 4), QStringLiteral("7.00"));
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 5), QStringLiteral("0.00"));
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 6), QStringLiteral("No"));
  EXPECT_EQ(s.toBalanceBox->text(), QStringLiteral("93.00"));

  s.vendorGrid->setCell(2, 0);
  emit s.vendorGrid->Click();
  ASSERT_TRUE(s.entityList->isVisibleTo(&s));
  // Only what the list covers makes room for it: the grid and the rest of the panel stay.
  EXPECT_TRUE(s.vendorGrid->isVisibleTo(&s));
  EXPECT_EQ(s.vendorNameBox->isVisibleTo(&s),
            !s.vendorNameBox->geometry().intersects(s.entityList->geometry()));
  EXPECT_EQ(s.memoLabel->isVisibleTo(&s),
            !s.memoLabel->geometry().intersects(s.entityList->geometry()));
  s.entityList->setListIndex(
      s.entityList->row(s.entityList->findItems("Cash", Qt::MatchExactly)[0]));
  EXPECT_TRUE(s.vendorNameBox->isVisibleTo(&s));
  const QStringList cash = {"Cash", "Cash", " ", "Undistributed Cash", "0.00", "0.00", "No", "DB"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(s.vendorGrid->TextMatrix(2, c), cash[c]) << c;
}

TEST_F(TranSetupsTest, TemplateListsEndAtTheClickedRowAndTakeTheirHeights) {
  qv::shell::state().LookupListHeight = 2200;
  qv::shell::state().LookupListRows = 10;
  qv::forms::Screens::unload<TranSetups>();
  TranSetups& s = screen();
  s.vendorAddButton->click();
  setLines({{"Farm", kExpense, " ", " ", "0.00", "0.00", "No"}});
  auto bottomOfCell = [&] { return s.vendorGrid->cellRect(s.entityList->parentWidget()).bottom(); };
  s.vendorGrid->setCell(1, 0);
  emit s.vendorGrid->Click();
  // Entities: by the entries when the list was filled.
  EXPECT_EQ(
      s.entityList->height(),
      std::min(qv::forms::fromTwips(
                   s.entityList->ListCount() < 10 ? s.entityList->ListCount() * 200 + 200 : 2200),
               bottomOfCell() + 1));
  EXPECT_EQ(s.entityList->geometry().bottom(), bottomOfCell());
  s.entityList->hide();
  // Accounts: a full chart is as tall as the tallest list; groups keep 900 twips.
  s.vendorGrid->setCell(1, 1);
  emit s.vendorGrid->Click();
  EXPECT_GE(s.accountList->ListCount(), 10);
  EXPECT_EQ(s.accountList->height(), std::min(qv::forms::fromTwips(2200), bottomOfCell() + 1));
  EXPECT_EQ(s.accountList->geometry().bottom(), bottomOfCell());
  s.accountList->hide();
  s.vendorGrid->setCell(1, 3);
  emit s.vendorGrid->Click();
  EXPECT_EQ(s.groupList->height(), std::min(qv::forms::fromTwips(900), bottomOfCell() + 1));
}

TEST_F(TranSetupsTest, CancelOfAnAddShowsTheVendorShownBefore) {
  addVendor("Acme Feed", "", "1 Main", {{"Farm", kExpense, " ", " ", "0", "0", "Yes"}});
  TranSetups& s = screen();
  s.vendorCancelButton->click();
  qv::shell::state().ReturnedVendor.clear();
  s.vendorAddButton->click();
  EXPECT_TRUE(s.vendorNameBox->text().isEmpty());
  s.vendorCancelButton->click();
  EXPECT_EQ(s.vendorNameBox->text(), QStringLiteral("Acme Feed"));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM VendorDescription"), 1);
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {
namespace {

TEST_F(TranSetupsTest, NewGroupFromATemplateLine) {
  TranSetups& s = screen();
  ASSERT_NO_FATAL_FAILURE(toGroupOfANewTemplateLine());
  prompter_.queueText(QStringLiteral(" O'Brien Bin"));
  prompter_.queueText(QStringLiteral("BUSHELS AND PECKS"));  // 17 characters
  s.groupList->setListIndex(1);
  ASSERT_EQ(prompter_.prompts().size(), 2u);
  EXPECT_EQ(prompter_.prompts()[0].text,
            QStringLiteral("Enter a new group for Entity\rFarm\rand for Account \r") + kExpense);
  EXPECT_EQ(prompter_.prompts()[0].title,
            QStringLiteral("Click Cancel and no group will be added."));
  EXPECT_EQ(prompter_.prompts()[1].text,
            QStringLiteral("Enter the units for Entity\rFarm\rand Account \r") + kExpense +
                QStringLiteral("\rand Group \rOBrien Bin"));
  EXPECT_EQ(prompter_.prompts()[1].title, QStringLiteral("Enter units or this may be left blank."));
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 3), QStringLiteral("OBrien Bin"));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Farm' AND Account = ? AND "
                  "[Group] = 'OBrien Bin' AND Unit = 'BUSHELS AND '",
                  {Value(kExpense.toStdString())}),
            1);
  EXPECT_TRUE(s.vendorNameBox->isVisibleTo(&s));

  // Cancel of the name question adds nothing and leaves one blank.
  prompter_.clear();
  prompter_.queueText(QString());
  emit s.vendorGrid->Click();
  s.groupList->setListIndex(1);
  EXPECT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 3), QStringLiteral(" "));
}

// A new group's name is tidied before it is cut to the field's 30 characters: 30 letters, the
// last typed as "e" and a combining acute, are kept whole and composed.
TEST_F(TranSetupsTest, ANewGroupOfThirtyLettersTypedWithAnAccentApartIsKeptWhole) {
  TranSetups& s = screen();
  ASSERT_NO_FATAL_FAILURE(toGroupOfANewTemplateLine());
  const QString kept = QString(29, QLatin1Char('B')) + QString::fromUtf16(u"\u00C9");
  prompter_.queueText(QString(29, QLatin1Char('B')) + QString::fromUtf16(u"E\u0301"));
  prompter_.queueText(QStringLiteral("BUSHELS"));
  s.groupList->setListIndex(1);
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 3), kept);
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Farm' AND Account = ? AND "
                  "[Group] = ?",
                  {Value(kExpense.toStdString()), Value(kept.toStdString())}),
            1);
}

// A template line's new group that the account has under other capitals is the group kept: the
// line and the group remembered for the transaction name it as stored, and nothing is added.
TEST_F(TranSetupsTest, ATemplateLinesNewGroupTheAccountHasIsTheNameKept) {
  TranSetups& s = screen();
  books_->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', ?, "
      "'North Bin', ' ')",
      {Value(kExpense.toStdString())});
  ASSERT_NO_FATAL_FAILURE(toGroupOfANewTemplateLine());
  prompter_.queueText(QStringLiteral("NORTH  BIN"));
  prompter_.queueText(QStringLiteral(" "));
  s.groupList->setListIndex(1);
  EXPECT_EQ(s.vendorGrid->TextMatrix(1, 3), QStringLiteral("North Bin"));
  EXPECT_EQ(s.LastGroupName, QStringLiteral("North Bin"));
  EXPECT_EQ(count("SELECT Count(*) AS n FROM [Group] WHERE Entity = 'Farm' AND Account = ?",
                  {Value(kExpense.toStdString())}),
            1);
}

}  // namespace
}  // namespace qv::ledger

namespace qv::ledger {
namespace {

// The template grid keeps the keys of every grid, for the first vendor added and for the next
// one: a Tab into it lands on the first line's entity, Enter opens the entity list and Escape
// gives the cell back, Tab walks the cells of the lines in use and the empty line after them (a
// new vendor: line 1 alone) to that line's Apply Balance and leaves the grid, Shift+Tab comes
// back there.
TEST_F(TranSetupsTest, TheTemplateGridIsWalkedByTheKeysOfEveryGrid) {
  TranSetups& s = screen();
  s.showForm();
  ASSERT_TRUE(qv::test::activate(&s));
  // A new company's first vendor, then a vendor added after one is stored.
  s.vendorAddButton->click();
  ASSERT_TRUE(s.AddVendorMode);
  qv::test::walkGrid(qv::test::keyed(s.vendorGrid), {"first vendor", {1, 0}, {1, 6}});
  s.vendorCancelButton->click();
  addVendor("Feed", "", "Box 1", {{"Farm", kExpense, " ", " ", "0.00", "0.00", "Yes"}});
  ASSERT_EQ(count("SELECT Count(*) AS n FROM VendorDescription WHERE vIndex = 'Feed'"), 1);
  // The next add begins at once.
  ASSERT_TRUE(s.AddVendorMode);
  qv::test::walkGrid(qv::test::keyed(s.vendorGrid), {"next vendor", {1, 0}, {1, 6}});
}

// The groups grid only lists (the boxes below it change a group): one Tab passes it, the group
// shown kept.
TEST_F(TranSetupsTest, TheGroupsGridIsPassedByOneTabAsEveryListingGrid) {
  TranSetups& s = screen();
  s.showForm();
  ASSERT_TRUE(qv::test::activate(&s));
  s.tabStrip->setTab(2);
  ASSERT_GT(s.groupGrid->rowCount(), 1);
  s.groupGrid->setCurrentCell(1, 0);
  qv::test::passListing(qv::test::keyed(s.groupGrid), "groups");
  EXPECT_EQ(s.groupGrid->currentRow(), 1);
}

// The figures' editors: Enter takes the figure and opens the next cell, Escape gives the cell
// back with the focus in the grid, Tab takes the figure and opens the next cell of the grid.
TEST_F(TranSetupsTest, TheTemplateFiguresTakeEnterEscapeAndTabAsEveryGridsEditor) {
  TranSetups& s = screen();
  s.showForm();
  ASSERT_TRUE(qv::test::activate(&s));
  s.vendorAddButton->click();
  s.defaultAmountBox->setText(QStringLiteral("100"));
  setLines({{"Farm", kExpense, " ", " ", "0.00", "0.00", "No"}});
  s.vendorGrid->setFocus();
  for (const auto& [col, editor] : {std::pair{4, s.amountEditor}, std::pair{5, s.percentEditor}}) {
    SCOPED_TRACE(col);
    s.vendorGrid->setCell(1, col);
    s.vendorGrid->setFocus();
    qv::test::typeKeys("7");
    ASSERT_EQ(QApplication::focusWidget(), editor);
    qv::test::pressKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), s.vendorGrid->table());
    EXPECT_EQ(s.vendorGrid->TextMatrix(1, col), QStringLiteral("0.00"));
    EXPECT_EQ(s.vendorGrid->Col(), col);
    qv::test::typeKeys("8");
    qv::test::pressKey(Qt::Key_Return);
    if (col == 4) {
      EXPECT_EQ(s.vendorGrid->TextMatrix(1, col), QStringLiteral("8.00"));
    }
    EXPECT_EQ(s.vendorGrid->Col(), col + 1);
    s.vendorGrid->setCell(1, col);
    s.vendorGrid->setFocus();
    qv::test::typeKeys("9");
    qv::test::pressKey(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), editor) << "Tab stayed in the editor";
    EXPECT_EQ(s.vendorGrid->Row(), 1);
    EXPECT_EQ(s.vendorGrid->Col(), col + 1) << "Tab left the grid";
    qv::test::pressKey(Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace qv::ledger
