// The backup utility's screens on the display, with company names as long as a user gives
// them: no text is cut while room sits empty and nothing overlaps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "backup/BackupLocations.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "support/backup/BackupFolders.h"
#include "support/qt/LayoutCheck.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::forms::Screens;

// Joins the faults one to a line, so that comparing with "" passes on an empty list and a failure
// prints each fault on its own line.
std::string faults(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }

// Gives the screens two long company names, present both in the program folder and on the media,
// and offers the media folder as a backup location. What it sets beyond the folders is global, so
// TearDown puts it back before the base class cleans up.
class BackupScreenRoomTest : public BackupFolders {
 protected:
  void SetUp() override {
    BackupFolders::SetUp();
    for (const QString& name :
         {widestText(30, QStringLiteral("A ")), widestText(30, QStringLiteral("B "))}) {
      fs::create_directories(program.path() / name.toStdString());
      fs::create_directories(media.path() / name.toStdString());
    }
    qv::backup::BackupLocations::setOfferedForTests(QStringList{mediaPath()});
  }
  void TearDown() override {
    // The screens go first, while the folders and the offered locations they were opened with
    // still stand.
    Screens::reset();
    qv::backup::BackupLocations::setOfferedForTests(std::nullopt);
    BackupFolders::TearDown();
  }
  qv::forms::ScriptedPrompter prompter;
  // Declared after prompter, which it refers to: members are built in this order and destroyed in
  // reverse, so the prompter outlives its scope.
  qv::forms::ScopedPrompter scoped{prompter};
  qv::forms::EndRecorder ended;
};

TEST_F(BackupScreenRoomTest, EveryScreenShowsItsTextsWhole) {
  auto& copy = Screens::get<qv::backup::CompanyCopy>();
  copy.showForm();
  // The path is filled in before the layout is measured, so the check covers the field with a real
  // text in it.
  copy.findChild<QLineEdit*>(QStringLiteral("tSelectedDrive"))->setText(mediaPath());
  showOnDisplay(copy);
  EXPECT_EQ(faults(layoutFaults(copy)), "");
  keepPicture(copy, QStringLiteral("CompanyCopy"));
  copy.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  // Lets the events pending from the click run, so the help is laid out before it is measured.
  QApplication::processEvents();
  auto* help = copy.findChild<QGroupBox*>(QStringLiteral("Frame1"));
  // Stops here if the click did not open the help; the check below would otherwise pass without
  // having seen it.
  ASSERT_TRUE(help->isVisible());
  EXPECT_EQ(faults(layoutFaults(copy, {help})), "");
  keepPicture(copy, QStringLiteral("CompanyCopy-help"));
  Screens::reset();

  auto& archive = Screens::get<qv::backup::QvBackup>();
  archive.showForm();
  showOnDisplay(archive);
  EXPECT_EQ(faults(layoutFaults(archive)), "");
  keepPicture(archive, QStringLiteral("QvBackup"));
  Screens::reset();

  auto& repair = Screens::get<qv::backup::RepairDB>();
  repair.showForm();
  showOnDisplay(repair);
  EXPECT_EQ(faults(layoutFaults(repair)), "");
  keepPicture(repair, QStringLiteral("RepairDB"));
}

// A run shows its progress under the heading and its banner under the buttons: the list, the
// help and the buttons stay where they are.
TEST_F(BackupScreenRoomTest, TheRepairRunsBannersMoveNothing) {
  for (const DisplaySize& display : kDisplays) {
    ScopedDisplay on(display.width, display.height);
    // Opened anew inside the loop, after the display size is set, so each size gets a screen laid
    // out for it.
    auto& repair = openOnDisplay<qv::backup::RepairDB>();
    std::vector<const QWidget*> watched;
    for (const char* name : {"List1", "Label2", "Command1", "Command2", "Command5"})
      watched.push_back(repair.findChild<QWidget*>(QString::fromLatin1(name)));
    // No repair is run: the two banners are shown directly, and an empty result means none of the
    // watched widgets moved.
    EXPECT_EQ(movedBy(repair, watched,
                      [&] {
                        for (const char* banner : {"Label3", "Label4"})
                          repair.findChild<QWidget*>(QString::fromLatin1(banner))->show();
                      }),
              "")
        << displayName(display);
    // Checked with both banners showing, since a banner that moves nothing could still be cut or
    // cover something.
    EXPECT_EQ(faults(layoutFaults(repair)), "") << displayName(display);
    keepPicture(repair, "RepairDB running", display);
    Screens::reset();
  }
}

}  // namespace
}  // namespace qv::test
