#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/db/Recordset.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"
#include "upkeep/screens/FixDataBase.h"

namespace qv::test {
namespace {

using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::Screens;
using qv::upkeep::FixDataBase;

class FixDataBaseTest : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    dir_.copyFromProgram("CompanyPayroll.MDB");
    setLastPath(std::string("Sample Farm"), std::string("1.01.00"));
    qv::upkeep::registerUpkeepScreens();
  }
  void TearDown() override {
    Screens::reset();
    restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  std::string version() {
    auto rs = open("QvLast.MDB")->openRecordset("Last Path");
    return rs->field("DataBaseVersion").toString();
  }
  template <class W>
  static W* child(QWidget& screen, const char* name) {
    return screen.findChild<W*>(QString::fromLatin1(name));
  }
};

TEST_F(FixDataBaseTest, ListsEveryFolderNotUpdated) {
  makeCompany("Another Farm");
  auto& screen = Screens::get<FixDataBase>();
  auto* folders = child<ListBox>(screen, "List1");
  auto* states = child<ListBox>(screen, "List2");
  ASSERT_EQ(folders->ListCount(), 2);
  EXPECT_EQ(folders->List(0), "Another Farm");
  EXPECT_EQ(states->List(1), "Not Updated");
  EXPECT_EQ(folders->ListIndex(), 0);
  EXPECT_TRUE(child<QLabel>(screen, "Label1")->isHidden());
  EXPECT_EQ(child<QLabel>(screen, "Label4")->text(), FixDataBase::advice());
}

TEST_F(FixDataBaseTest, YesToTheBackupQuestionChangesNothing) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  prompter_.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(prompter_.prompts().at(0).text, "Do you need to backup before you continue ?");
  EXPECT_EQ(version(), "1.01.00");
  EXPECT_EQ(Screens::find<FixDataBase>(), nullptr);
  EXPECT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
}

TEST_F(FixDataBaseTest, UpdateRecordsTheVersionAndReturnsToTheMenu) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  auto* states = child<ListBox>(screen, "List2");
  prompter_.queueAnswer(Answer::No);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(states->List(0), "Updated");
  EXPECT_EQ(version(), "1.02.01");
  EXPECT_EQ(Screens::find<FixDataBase>(), nullptr);
  ASSERT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
  // The sample's books keep their figures: the update only adds and corrects.
  auto rs =
      open("Sample Farm/CompanyDefault.MDB")->openRecordset("Select count(*) as n from Records");
  EXPECT_GT(rs->field("n").toInt(), 0);
}

TEST_F(FixDataBaseTest, WindowBoxGoesBackToTheMenu) {
  auto& screen = Screens::get<FixDataBase>();
  screen.showForm();
  screen.close();
  EXPECT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_EQ(version(), "1.01.00");
}

}  // namespace
}  // namespace qv::test
