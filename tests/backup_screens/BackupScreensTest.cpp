#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/BackupLocations.h"
#include "backup/BackupSettings.h"
#include "backup/CompanyCopyRule.h"
#include "backup/Snapshot.h"
#include "backup/screens/BackupLoader.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/db/HoldWait.h"
#include "platform/files/FolderLock.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "support/OtherHold.h"
#include "support/OtherProgram.h"
#include "support/TemporaryFolder.h"
#include "support/backup/BackupFolders.h"
#include "support/qt/AccessKeys.h"
#include "support/qt/Keys.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::BackupSettings;
using qv::forms::Answer;
using qv::forms::ListBox;
using qv::forms::ProgramEnded;
using qv::forms::Screens;

class BackupScreensTest : public BackupFolders {
 protected:
  void SetUp() override {
    BackupFolders::SetUp();
    qv::backup::BackupLocations::setOfferedForTests(QStringList{});
  }
  void TearDown() override {
    Screens::reset();
    qv::backup::BackupLocations::setOfferedForTests(std::nullopt);
    BackupFolders::TearDown();
  }
  template <class W>
  static W* child(QWidget& screen, const char* name) {
    W* w = screen.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static int indexOf(ListBox* list, const QString& text) {
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == text) return i;
    return -1;
  }
  static QStringList items(ListBox* list) {
    QStringList texts;
    for (int i = 0; i < list->ListCount(); ++i) texts << list->List(i);
    return texts;
  }

  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped{prompter};
  qv::forms::EndRecorder ended;
};

TEST_F(BackupScreensTest, StartShowsCompanyCopyWithItsLists) {
  fs::create_directories(media.path() / "Sample Farm");
  BackupSettings::write("BackupDrive", mediaPath());
  qv::backup::BackupLocations::setOfferedForTests(QStringList{"/media/other", mediaPath()});
  qv::backup::startBackupUtility();
  auto* screen = Screens::find<qv::backup::CompanyCopy>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(items(child<ListBox>(*screen, "List1")),
            QStringList({"!Default_Databases", "!Program_Files_Backup", "Sample Farm"}));
  EXPECT_EQ(items(child<ListBox>(*screen, "List3")), QStringList({"/media/other", mediaPath()}));
  // The last drive is the location, listed, and nothing stays selected.
  EXPECT_EQ(child<QLineEdit>(*screen, "tSelectedDrive")->text(), mediaPath());
  EXPECT_EQ(items(child<ListBox>(*screen, "List2")), QStringList{"Sample Farm"});
  EXPECT_EQ(child<ListBox>(*screen, "List3")->ListIndex(), -1);
  EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(BackupScreensTest, MissingSettingsAreToldBeforeTheEnd) {
  fs::remove(program.path() / "QvFlags.mdb");
  EXPECT_THROW(qv::backup::startBackupUtility(), ProgramEnded);
  EXPECT_EQ(ended.calls(), 1);
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_TRUE(prompter.last().text.contains("QvFlags.mdb"));
  EXPECT_EQ(prompter.last().title, "QvBackup");
}

// Each button of the utility's screens has an access key of its own: a shared key opens none.
TEST_F(BackupScreensTest, EveryButtonHasItsOwnAccessKey) {
  auto& copy = Screens::get<qv::backup::CompanyCopy>();
  copy.showForm();
  EXPECT_EQ(qv::test::sharedAccessKeys(copy), QStringList{});
  auto& archive = Screens::get<qv::backup::QvBackup>();
  archive.showForm();
  EXPECT_EQ(qv::test::sharedAccessKeys(archive), QStringList{});
  auto& repair = Screens::get<qv::backup::RepairDB>();
  repair.showForm();
  EXPECT_EQ(qv::test::sharedAccessKeys(repair), QStringList{});
}

TEST_F(BackupScreensTest, BackupAndRestoreByClicks) {
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  screen.showForm();
  auto* backups = child<ListBox>(screen, "List1");
  auto* restores = child<ListBox>(screen, "List2");
  child<QLineEdit>(screen, "tSelectedDrive")->setText(mediaPath());

  prompter.queueAnswer(Answer::No);
  backups->setListIndex(indexOf(backups, "Sample Farm"));
  EXPECT_FALSE(fs::exists(media.path() / "Sample Farm"));
  EXPECT_EQ(backups->ListIndex(), -1);
  EXPECT_EQ(prompter.last().title, " ");

  prompter.queueAnswer(Answer::Yes);
  backups->setListIndex(indexOf(backups, "Sample Farm"));
  EXPECT_EQ(prompter.pending(), 0u);
  EXPECT_EQ(contents(media.path() / "Sample Farm"), contents(company()));
  EXPECT_TRUE(child<QLabel>(screen, "Label1(6)")->isHidden());
  EXPECT_TRUE(backups->isEnabled());

  // Typing the location again lists what is there; a click restores it.
  child<QLineEdit>(screen, "tSelectedDrive")->setText(mediaPath() + " ");
  ASSERT_EQ(items(restores), QStringList{"Sample Farm"});
  const auto books = contents(company());
  write(company() / "CompanyDefault.MDB", "changed");
  prompter.queueAnswer(Answer::Yes);
  restores->setListIndex(0);
  EXPECT_EQ(contents(company()), books);
  EXPECT_EQ(restores->ListIndex(), -1);
}

// The same by the keys alone: in either list the arrows and typing mark an entry and ask
// nothing, Enter asks about the marked one (No the default); passing the entries before it
// backs up nothing.
TEST_F(BackupScreensTest, BackupAndRestoreByKeys) {
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  screen.showForm();
  ASSERT_TRUE(qv::test::activate(&screen));
  auto* location = child<QLineEdit>(screen, "tSelectedDrive");
  auto* backups = child<ListBox>(screen, "List1");
  auto* restores = child<ListBox>(screen, "List2");
  ASSERT_GE(indexOf(backups, "Sample Farm"), 1);  // the defaults' entries come before it
  ASSERT_TRUE(qv::test::tabTo(location));
  qv::test::typeKeys(mediaPath());
  ASSERT_TRUE(qv::test::tabTo(backups));
  qv::test::pressKey(Qt::Key_Home);
  qv::test::pressKey(Qt::Key_Down);
  qv::test::typeKeys("Sam");
  EXPECT_TRUE(prompter.prompts().empty()) << prompter.last().text.toStdString();
  prompter.queueAnswer(Answer::Yes);
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_EQ(prompter.prompts().size(), 2u);  // the question, then what was copied
  EXPECT_EQ(prompter.prompts()[0].text,
            qv::backup::CompanyCopyRule::backupQuestion("Sample Farm", mediaPath()));
  EXPECT_EQ(prompter.prompts()[0].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_TRUE(contents(media.path() / "Sample Farm") == contents(company()));
  ASSERT_EQ(items(restores), QStringList{"Sample Farm"});

  const auto books = contents(company());
  write(company() / "CompanyDefault.MDB", "changed");
  ASSERT_TRUE(qv::test::tabTo(restores));
  qv::test::pressKey(Qt::Key_Home);
  EXPECT_EQ(prompter.prompts().size(), 2u);
  qv::test::pressKey(Qt::Key_Return);  // asked, answered by its default: nothing restored
  ASSERT_EQ(prompter.prompts().size(), 3u);
  EXPECT_EQ(prompter.last().text,
            qv::backup::CompanyCopyRule::restoreQuestion("Sample Farm", mediaPath()));
  EXPECT_EQ(prompter.last().answer, Answer::No);
  EXPECT_FALSE(contents(company()) == books);
  ASSERT_TRUE(qv::test::tabTo(restores, true));  // Enter went on to the next control
  qv::test::pressKey(Qt::Key_Home);
  prompter.queueAnswer(Answer::Yes);
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_TRUE(contents(company()) == books);
}

// A copy ends with a word of what was copied, and the restore list shows the new copy at once.
TEST_F(BackupScreensTest, ACopyIsToldAndTheRestoreListFollowsAtOnce) {
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  screen.showForm();
  auto* backups = child<ListBox>(screen, "List1");
  auto* restores = child<ListBox>(screen, "List2");
  child<QLineEdit>(screen, "tSelectedDrive")->setText(mediaPath());
  ASSERT_TRUE(items(restores).isEmpty());
  prompter.queueAnswer(Answer::Yes);
  backups->setListIndex(indexOf(backups, "Sample Farm"));
  EXPECT_EQ(prompter.last().text,
            "Folder Sample Farm was backed up to " + mediaPath() + ": 2 files were copied.");
  EXPECT_EQ(items(restores), QStringList{"Sample Farm"});

  prompter.queueAnswer(Answer::Yes);
  restores->setListIndex(0);
  EXPECT_EQ(prompter.last().text,
            "Folder Sample Farm was restored from " + mediaPath() + ": 2 files were copied.");
  // A copy that fails says so, and only so.
  write(media.path() / "Sample Farm" / "CompanyDefault.MDB", "not a database");
  prompter.queueAnswer(Answer::Yes);
  restores->setListIndex(0);
  EXPECT_TRUE(prompter.last().text.contains("Nothing was restored"))
      << prompter.last().text.toStdString();
}

// The help text's two paragraphs stand apart on the screen.
TEST_F(BackupScreensTest, TheRepairHelpKeepsItsParagraphs) {
  auto& screen = Screens::get<qv::backup::RepairDB>();
  screen.showForm();
  const QString shown = child<QLabel>(screen, "Label2")->text();
  EXPECT_TRUE(shown.contains("leave this program.\n\nThe Default Accounts")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QChar(13)));
}

TEST_F(BackupScreensTest, NoDiskAndNoLocationAreRefused) {
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  auto* backups = child<ListBox>(screen, "List1");
  backups->setListIndex(indexOf(backups, "Sample Farm"));
  EXPECT_EQ(prompter.last().text, qv::backup::CompanyCopyRule::noLocationMessage());

  child<QLineEdit>(screen, "tSelectedDrive")->setText(mediaPath() + "/unplugged");
  EXPECT_EQ(items(child<ListBox>(screen, "List2")), QStringList{"No disk"});
  backups->setListIndex(indexOf(backups, "Sample Farm"));
  EXPECT_EQ(prompter.last().text,
            "You must have a disk in drive " + mediaPath() + "/unplugged before you can backup");
  child<ListBox>(screen, "List2")->setListIndex(0);
  EXPECT_EQ(prompter.last().text,
            "You must have a disk in drive " + mediaPath() + "/unplugged before you can restore");
}

TEST_F(BackupScreensTest, ChoosingADriveIsRemembered) {
  qv::backup::BackupLocations::setOfferedForTests(QStringList{mediaPath()});
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  child<ListBox>(screen, "List3")->setListIndex(0);
  EXPECT_EQ(child<QLineEdit>(screen, "tSelectedDrive")->text(), mediaPath());
  EXPECT_EQ(BackupSettings::read().backupDrive, mediaPath());
  // A typed location is not remembered.
  child<QLineEdit>(screen, "tSelectedDrive")->setText("/somewhere/else");
  EXPECT_EQ(BackupSettings::read().backupDrive, mediaPath());
}

TEST_F(BackupScreensTest, HelpFrameOpensAndCloses) {
  auto& screen = Screens::get<qv::backup::CompanyCopy>();
  screen.showForm();
  auto* frame = child<QGroupBox>(screen, "Frame1");
  EXPECT_TRUE(frame->isHidden());
  child<QPushButton>(screen, "Command3")->click();
  EXPECT_FALSE(frame->isHidden());
  EXPECT_EQ(child<QLabel>(screen, "Label1(10)")->text(), qv::backup::CompanyCopy::helpText(2));
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_TRUE(frame->isHidden());
}

TEST_F(BackupScreensTest, SwitchesRecordTheScreenAndUnload) {
  auto& copy = Screens::get<qv::backup::CompanyCopy>();
  copy.showForm();
  child<QPushButton>(copy, "Command4")->click();
  EXPECT_EQ(BackupSettings::read().text2, "Not Used");
  ASSERT_NE(Screens::find<qv::backup::QvBackup>(), nullptr);
  EXPECT_EQ(Screens::find<qv::backup::CompanyCopy>(), nullptr);

  auto& archive = *Screens::find<qv::backup::QvBackup>();
  // Yes to the backup question stays, with nothing written.
  prompter.queueAnswer(Answer::Yes);
  child<QPushButton>(archive, "Command1")->click();
  EXPECT_EQ(prompter.last().title, "This is Important");
  EXPECT_EQ(Screens::find<qv::backup::RepairDB>(), nullptr);
  prompter.queueAnswer(Answer::No);
  child<QPushButton>(archive, "Command1")->click();
  ASSERT_NE(Screens::find<qv::backup::RepairDB>(), nullptr);
  EXPECT_EQ(BackupSettings::read().text2, "Not Used");

  auto& repair = *Screens::find<qv::backup::RepairDB>();
  child<QPushButton>(repair, "Command5")->click();
  EXPECT_EQ(BackupSettings::read().text2, "Copy");
  EXPECT_NE(Screens::find<qv::backup::CompanyCopy>(), nullptr);
}

TEST_F(BackupScreensTest, WindowBoxEndsTheProgram) {
  auto& copy = Screens::get<qv::backup::CompanyCopy>();
  copy.showForm();
  EXPECT_THROW(copy.close(), ProgramEnded);
  EXPECT_EQ(ended.calls(), 1);
}

TEST_F(BackupScreensTest, ArchiveBackupAndRestoreOfACompany) {
  auto& screen = Screens::get<qv::backup::QvBackup>();
  screen.showForm();
  auto* companies = child<ListBox>(screen, "List1");
  child<QLineEdit>(screen, "tArchiveFolder")->setText(mediaPath());
  prompter.queueAnswer(Answer::Yes);
  companies->setListIndex(indexOf(companies, "Sample Farm"));
  EXPECT_TRUE(prompter.prompts().at(0).text == "Do you want to backup company\rSample Farm");
  EXPECT_TRUE(prompter.last().text.contains("read back without error"))
      << prompter.last().text.toStdString();
  EXPECT_TRUE(fs::exists(media.path() / "MyBack.Zip"));
  EXPECT_EQ(BackupSettings::read().archiveFolder, mediaPath());

  const auto books = contents(company());
  write(company() / "CompanyDefault.MDB", "changed");
  // No to the restore question changes nothing.
  prompter.queueAnswer(Answer::No);
  child<QPushButton>(screen, "cRestore")->click();
  EXPECT_TRUE(prompter.last().text.contains("holds the company Sample Farm"));
  EXPECT_EQ(bytes(company() / "CompanyDefault.MDB"), "changed");
  prompter.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "cRestore")->click();
  EXPECT_EQ(prompter.last().text, "The company Sample Farm was restored from " +
                                      qv::backup::ArchiveBackup::archivePath(mediaPath()) + ".");
  EXPECT_EQ(contents(company()), books);

  // The settings restore refuses a company archive without asking.
  prompter.clear();
  child<QPushButton>(screen, "cCommonRestore")->click();
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_TRUE(prompter.last().text.contains("not the program settings"));
}

// The same by the keys alone: in the company list the arrows and typing mark a company and ask
// nothing, so a company after another is reached; Enter asks, the restore by its access key.
TEST_F(BackupScreensTest, ArchiveBackupAndRestoreByTheKeys) {
  program.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Acme/CompanyDefault.MDB");
  program.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "Acme/CompanyDefault2.MDB");
  auto& screen = Screens::get<qv::backup::QvBackup>();
  screen.showForm();
  ASSERT_TRUE(qv::test::activate(&screen));
  auto* companies = child<ListBox>(screen, "List1");
  ASSERT_EQ(indexOf(companies, "Acme"), 0);
  ASSERT_TRUE(qv::test::tabTo(child<QLineEdit>(screen, "tArchiveFolder")));
  qv::test::typeKeys(mediaPath());
  ASSERT_TRUE(qv::test::tabTo(companies));
  qv::test::pressKey(Qt::Key_Home);
  qv::test::pressKey(Qt::Key_Down);
  EXPECT_TRUE(prompter.prompts().empty()) << prompter.last().text.toStdString();
  prompter.queueAnswer(Answer::Yes);
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_FALSE(prompter.prompts().empty());
  EXPECT_TRUE(prompter.prompts().at(0).text == "Do you want to backup company\rSample Farm");
  EXPECT_TRUE(fs::exists(media.path() / "MyBack.Zip"));

  const auto books = contents(company());
  write(company() / "CompanyDefault.MDB", "changed");
  prompter.queueAnswer(Answer::Yes);
  qv::test::pressKey(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(contents(company()) == books);
}

// An archive that lists a file no company holds is refused before the question; one whose
// books are another database is refused after it, naming the file and why; the books stay.
TEST_F(BackupScreensTest, HostileArchivesAreRefusedWithTheirReasons) {
  auto& screen = Screens::get<qv::backup::QvBackup>();
  screen.showForm();
  child<QLineEdit>(screen, "tArchiveFolder")->setText(mediaPath());
  const std::string manifest =
      "Kind=Qv Accounting backup\nHolds=Company\nCompany=Sample Farm\nWritten=x\n"
      "DataVersion=1.02.01\nFile=CompanyDefault.MDB\n";
  const std::string payroll = bytes(qv::test::programDir() / "Sample Farm" / "CompanyPayroll.MDB");
  auto make = [&](const std::string& text, const std::string& extra) {
    fs::remove(media.path() / "MyBack.Zip");
    std::vector<qv::archive::ZipSource> sources = {{"QvBackup.manifest", {}, text},
                                                   {"CompanyDefault.MDB", {}, payroll}};
    if (!extra.empty()) sources.push_back({extra, {}, payroll});
    qv::archive::writeZip((media.path() / "MyBack.Zip").string(), sources);
  };
  const auto books = contents(company());
  const QString archive = qv::backup::ArchiveBackup::archivePath(mediaPath());

  make(manifest + "File=Extra.MDB\n", "Extra.MDB");
  child<QPushButton>(screen, "cRestore")->click();
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.last().text, "The backup " + archive +
                                      " cannot be restored: Extra.MDB is not a database a "
                                      "company of this program holds.  Nothing was restored.");

  make(manifest, {});
  prompter.clear();
  prompter.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "cRestore")->click();
  ASSERT_EQ(prompter.prompts().size(), 2u);
  EXPECT_TRUE(prompter.prompts()[0].text.contains("holds the company Sample Farm"));
  EXPECT_EQ(prompter.last().text, "The backup " + archive +
                                      " cannot be restored: The file CompanyDefault.MDB is not "
                                      "the books of this program (it is the payroll database, "
                                      "CompanyPayroll.MDB).  Nothing was restored.");
  EXPECT_EQ(contents(company()), books);
}

// The texts a label showed each time it was painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.back() != label_->text()))
      texts << label_->text();
    return false;
  }

 private:
  QLabel* label_;
};

// While a backup works, its banner tells which file it is at and how much of it is done.
TEST_F(BackupScreensTest, TheBackupsBannerShowsItsProgress) {
  auto& screen = Screens::get<qv::backup::QvBackup>();
  screen.showForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen, qv::test::kWaitLimitMs));
  auto* companies = child<ListBox>(screen, "List1");
  child<QLineEdit>(screen, "tArchiveFolder")->setText(mediaPath());
  PaintedTexts banner(child<QLabel>(screen, "Label5"));
  prompter.queueAnswer(Answer::Yes);
  companies->setListIndex(indexOf(companies, "Sample Farm"));
  EXPECT_TRUE(prompter.last().text.contains("read back without error"));
  const QString texts = banner.texts.join(QStringLiteral(" | "));
  for (const char* step : {"Copying CompanyDefault.MDB", "Compressing CompanyDefault.MDB",
                           "Compressing CompanyDefault2.MDB", "Reading back CompanyDefault2.MDB"})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(step))) << step << ": " << texts.toStdString();
  EXPECT_TRUE(banner.texts.back().endsWith(QStringLiteral("100% done"))) << texts.toStdString();
  EXPECT_TRUE(banner.texts.front().startsWith(QStringLiteral("Backup In Progress   Please Wait")));
  // The share done only grows.
  int last = -1;
  for (const QString& text : banner.texts) {
    const qsizetype at = text.lastIndexOf(QStringLiteral("   "));
    if (!text.endsWith(QStringLiteral("% done")) || at < 0) continue;
    const int percent = text.mid(at + 3).section(QLatin1Char('%'), 0, 0).toInt();
    EXPECT_GE(percent, last) << texts.toStdString();
    last = percent;
  }
  EXPECT_FALSE(child<QLabel>(screen, "Label5")->isVisible());
}

// What a killed backup left in the backup folder goes when the utility starts.
TEST_F(BackupScreensTest, TheStartTidiesWhatAKilledBackupLeft) {
  BackupSettings::write("ArchiveFolder", mediaPath());
  write(media.path() / "MyBack.Zip.new.Xy98Zw", "half of the library's own");
  write(media.path() / "MyBack.Zip", "the last backup");
  // The snapshots of killed backups, in the folder for temporary files and in the backup
  // folder; one a backup still holds stays.
  const fs::path temporary = media.path() / "tmp";
  std::optional<TemporaryFolder> temporaryFolder(std::in_place, temporary);
  const std::string prefix = qv::backup::Snapshot::workPrefix().toStdString();
  for (const fs::path& left : {temporary / (prefix + "a1b2c3"), media.path() / (prefix + "d4e5f6")})
    write(left / "CompanyDefault.MDB", "a copy of the books");
  write(temporary / (prefix + "live00") / "CompanyDefault.MDB", "a live backup's copy");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int live = ::open((temporary / (prefix + "live00")).c_str(), O_RDONLY | O_DIRECTORY);
    ::flock(live, LOCK_EX);
    (void)!::write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  qv::backup::startBackupUtility();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  temporaryFolder.reset();
  EXPECT_EQ(contents(media.path()),
            (std::map<std::string, std::string>{{"MyBack.Zip", "the last backup"}}));
  EXPECT_FALSE(fs::exists(media.path() / (prefix + "d4e5f6")));
  EXPECT_FALSE(fs::exists(temporary / (prefix + "a1b2c3")));
  EXPECT_TRUE(fs::exists(temporary / (prefix + "live00") / "CompanyDefault.MDB"));
}

TEST_F(BackupScreensTest, ArchiveNeedsAFolder) {
  auto& screen = Screens::get<qv::backup::QvBackup>();
  child<QLineEdit>(screen, "tArchiveFolder")->setText(" ");
  prompter.queueAnswer(Answer::Yes);
  child<QPushButton>(screen, "cCommon")->click();
  EXPECT_EQ(prompter.last().text, qv::backup::ArchiveBackup::noFolderMessage());
  child<QPushButton>(screen, "cRestore")->click();
  EXPECT_EQ(prompter.last().text, qv::backup::ArchiveBackup::noFolderMessage());
}

TEST_F(BackupScreensTest, RepairOfACompanyAndOfTheDefaults) {
  auto& screen = Screens::get<qv::backup::RepairDB>();
  screen.showForm();
  EXPECT_EQ(screen.windowTitle(), "Repairing and Compacting Databases");
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(prompter.last().text,
            "You must select a Company from the List before using this function");
  auto* list = child<ListBox>(screen, "List1");
  list->setListIndex(indexOf(list, "Sample Farm"));
  EXPECT_EQ(child<QLabel>(screen, "Label1")->text(), "The Current Company is Sample Farm");
  prompter.clear();
  child<QPushButton>(screen, "Command1")->click();
  // The run ends with a word of what it did.
  ASSERT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(prompter.last().text,
            "Repairing and Compacting Database - Sample Farm is finished.\r2 databases were "
            "checked and compacted.");
  EXPECT_EQ(screen.windowTitle(), "Repairing and Compacting Databases for Sample Farm");
  EXPECT_TRUE(child<QLabel>(screen, "Label4")->isHidden());

  // A file that is no database is reported and the run goes on; its end names it.
  prompter.clear();
  prompter.queueAnswer(Answer::Yes);
  write(program.path() / "Broken.MDB", "not a database");
  child<QPushButton>(screen, "Command3")->click();
  ASSERT_GE(prompter.prompts().size(), 3u);
  EXPECT_TRUE(prompter.prompts()[1].text.startsWith(
      "There was an error Repairing Database - Default Accounts for QvAccounting - BROKEN.MDB "
      "This operation was not completed.  I will go to the next file."))
      << prompter.prompts()[1].text.toStdString();
  EXPECT_TRUE(prompter.last().text.startsWith(
      "Repairing and Compacting Database - Default Accounts for QvAccounting is finished.\r"))
      << prompter.last().text.toStdString();
  EXPECT_TRUE(prompter.last().text.endsWith(
      " databases were checked and compacted.  BROKEN.MDB could not be, as its message said."))
      << prompter.last().text.toStdString();
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_TRUE(fs::exists(program.path() / "QvLast.MDB"));
}

// Repair and Compact opens on the companies with none chosen, and says so in its heading and its
// caption; by the keys, Down chooses the first company and its access key repairs it.
TEST_F(BackupScreensTest, RepairOpensWithNoCompanyChosenAndTheKeysChooseOne) {
  fs::create_directories(program.path() / "Another Farm");
  auto& screen = Screens::get<qv::backup::RepairDB>();
  screen.showForm();
  ASSERT_TRUE(qv::test::activate(&screen));
  auto* list = child<ListBox>(screen, "List1");
  auto* heading = child<QLabel>(screen, "Label1");
  EXPECT_EQ(items(list), QStringList({"Another Farm", "Sample Farm"}));
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(heading->text(), "No Company is Selected");
  EXPECT_EQ(screen.windowTitle(), "Repairing and Compacting Databases");
  qv::test::pressKey(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(prompter.last().text,
            "You must select a Company from the List before using this function");
  ASSERT_TRUE(qv::test::tabTo(list));
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Down);
  EXPECT_EQ(list->ListIndex(), indexOf(list, "Sample Farm"));
  // Marked, not chosen, until Enter.
  EXPECT_EQ(heading->text(), "No Company is Selected");
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(heading->text(), "The Current Company is Sample Farm");
  EXPECT_EQ(screen.windowTitle(), "Repairing and Compacting Databases for Sample Farm");
  const fs::path books = company() / "CompanyDefault.MDB";
  const auto before = fs::last_write_time(books);
  prompter.clear();
  qv::test::pressKey(Qt::Key_S, Qt::AltModifier);
  ASSERT_EQ(prompter.prompts().size(), 1u) << prompter.last().text.toStdString();
  EXPECT_TRUE(prompter.last().text.startsWith(
      "Repairing and Compacting Database - Sample Farm is finished."));
  EXPECT_NE(fs::last_write_time(books), before);  // compacted into a new file
  EXPECT_EQ(screen.windowTitle(), "Repairing and Compacting Databases for Sample Farm");
}

// A key as the window system hands it on: to the widget with the focus, or to the active window
// itself when none has it.
void pressIn(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : &window, static_cast<Qt::Key>(key), modifiers);
  QCoreApplication::processEvents();
}

// Repair and Compact opened from Company Copy by the keys: whatever the window system did with
// the focus (left it on the list, on a button, or on no widget at all), six Tabs, or six
// Shift+Tabs, pass the company list and each of the five buttons.
TEST_F(BackupScreensTest, TheRepairsCompanyListIsInTheTabOrderWhereverTheFocusStarts) {
  auto& copy = Screens::get<qv::backup::CompanyCopy>();
  ASSERT_TRUE(qv::test::activate(&copy));
  prompter.queueAnswer(Answer::No);
  qv::test::pressKey(Qt::Key_R, Qt::AltModifier);
  qv::backup::RepairDB* screen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        screen = Screens::find<qv::backup::RepairDB>();
        return screen && screen->isVisible();
      },
      20000));
  ASSERT_TRUE(qv::test::activate(screen));
  auto* list = child<ListBox>(*screen, "List1");
  QSet<QWidget*> order{list};
  std::vector<std::pair<std::string, std::function<void()>>> starts = {
      {"where the window system left it", [] {}},
      {"on no widget", [] {
         if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
       }}};
  for (const char* name : {"Command1", "Command3", "Command4", "Command5", "Command2"}) {
    auto* button = child<QPushButton>(*screen, name);
    order.insert(button);
    starts.emplace_back(std::string("on ") + name,
                        [button] { button->setFocus(Qt::OtherFocusReason); });
  }
  for (const bool back : {false, true}) {
    for (const auto& [where, put] : starts) {
      SCOPED_TRACE(where + (back ? ", Shift+Tab" : ", Tab"));
      put();
      QSet<QWidget*> met;
      for (int i = 0; i < 6; ++i) {
        pressIn(*screen, back ? Qt::Key_Backtab : Qt::Key_Tab,
                back ? Qt::ShiftModifier : Qt::NoModifier);
        met.insert(QApplication::focusWidget());
      }
      EXPECT_TRUE(met.contains(list));
      EXPECT_EQ(met, order);
    }
  }
}

// On the company list the arrows choose a company, the first one included (with one company,
// any arrow chooses it); space keeps the company moved to, and its access key repairs it, the
// run ending with a word of what it did.
TEST_F(BackupScreensTest, TheRepairListsArrowsChooseACompanyTheFirstIncluded) {
  const std::vector<std::string> more = {"Another Farm", "Cattle Co"};
  struct Case {
    bool three;  // Another Farm, Cattle Co, Sample Farm; else Sample Farm alone
    std::vector<Qt::Key> keys;
    const char* chosen;
  };
  const Case cases[] = {
      {false, {Qt::Key_Down}, "Sample Farm"},
      {false, {Qt::Key_Up}, "Sample Farm"},
      {false, {Qt::Key_Home}, "Sample Farm"},
      {false, {Qt::Key_End}, "Sample Farm"},
      {true, {Qt::Key_Down}, "Another Farm"},
      {true, {Qt::Key_Up}, "Another Farm"},
      {true, {Qt::Key_Down, Qt::Key_Down}, "Cattle Co"},
      {true, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "Another Farm"},
      {true, {Qt::Key_End}, "Sample Farm"},
      {true, {Qt::Key_End, Qt::Key_Home}, "Another Farm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " after " + std::to_string(c.keys.size()) +
                 " keys, first " + std::to_string(c.keys.front()));
    for (const std::string& name : more) {
      if (c.three)
        fs::create_directories(program.path() / name);
      else
        fs::remove_all(program.path() / name);
    }
    auto& screen = Screens::get<qv::backup::RepairDB>();
    ASSERT_TRUE(qv::test::activate(&screen));
    auto* list = child<ListBox>(screen, "List1");
    ASSERT_EQ(list->ListIndex(), -1);
    child<QPushButton>(screen, "Command2")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(qv::test::tabTo(list));
    for (const Qt::Key key : c.keys) qv::test::pressKey(key);
    EXPECT_EQ(list->Text(), c.chosen);
    qv::test::pressKey(Qt::Key_Space);
    EXPECT_EQ(list->Text(), c.chosen);
    EXPECT_EQ(child<QLabel>(screen, "Label1")->text(),
              QStringLiteral("The Current Company is ") + c.chosen);
    if (&c == &cases[0]) {
      prompter.clear();
      qv::test::pressKey(Qt::Key_S, Qt::AltModifier);
      ASSERT_EQ(prompter.prompts().size(), 1u) << prompter.last().text.toStdString();
      EXPECT_EQ(prompter.last().text,
                "Repairing and Compacting Database - Sample Farm is finished.\r2 databases were "
                "checked and compacted.");
      // The screen is ready again, its list in the Tab order.
      EXPECT_TRUE(list->isEnabled());
      EXPECT_TRUE(qv::test::tabTo(list));
    }
    Screens::reset();
  }
}

// While the accounting program has the company's files open, Repair and Compact says so once,
// plainly, naming the program: no error, no next file to go on with; nothing is touched, and the
// run says nothing more.
TEST_F(BackupScreensTest, TheRepairRefusedWhileTheAccountingProgramHoldsTheFilesSaysSoPlainly) {
  const std::string folder = company().string();
  const auto before = contents(company());
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t accounting = fork();
  if (accounting == 0) {
    // The accounting program, as the system names it, with the company open.
    ::prctl(PR_SET_NAME, "QvAcct");
    const auto hold = qv::files::FolderLock::tryTake(folder, qv::files::FolderLock::Mode::Shared);
    (void)!::write(ready[1], hold ? "y" : "n", 1);
    char c;
    (void)!::read(go[0], &c, 1);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  auto& screen = Screens::get<qv::backup::RepairDB>();
  screen.showForm();
  auto* list = child<ListBox>(screen, "List1");
  list->setListIndex(indexOf(list, "Sample Farm"));
  prompter.clear();
  child<QPushButton>(screen, "Command1")->click();
  (void)!::write(go[1], "g", 1);
  waitpid(accounting, nullptr, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  ASSERT_EQ(held, 'y');
  ASSERT_EQ(prompter.prompts().size(), 1u) << prompter.last().text.toStdString();
  EXPECT_EQ(prompter.last().text,
            "The files of Sample Farm are open in the accounting program (QvAcct): nothing was "
            "repaired or compacted.\rClose that program, then try again.");
  EXPECT_EQ(contents(company()), before);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_TRUE(child<QPushButton>(screen, "Command1")->isEnabled());
  EXPECT_TRUE(child<QLabel>(screen, "Label4")->isHidden());
}

// Either restore, refused while the accounting program holds the company's files, names that
// program as the repair does, and nothing is restored.
TEST_F(BackupScreensTest, ARestoreRefusedWhileTheAccountingProgramHoldsTheFilesSaysSoPlainly) {
  ASSERT_TRUE(qv::backup::CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  ASSERT_TRUE(qv::backup::ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  write(company() / "CompanyDefault.MDB", "changed");
  const auto before = contents(company());
  const OtherProgram accounting(company().string(), qv::files::FolderLock::Mode::Shared, "QvAcct");
  ASSERT_TRUE(accounting.took());
  const std::function<void()> restores[] = {
      [&] {
        auto& screen = Screens::get<qv::backup::CompanyCopy>();
        screen.showForm();
        child<QLineEdit>(screen, "tSelectedDrive")->setText(mediaPath());
        auto* list = child<ListBox>(screen, "List2");
        ASSERT_EQ(items(list), QStringList{"Sample Farm"});
        prompter.queueAnswer(Answer::Yes);
        list->setListIndex(0);
      },
      [&] {
        auto& screen = Screens::get<qv::backup::QvBackup>();
        screen.showForm();
        child<QLineEdit>(screen, "tArchiveFolder")->setText(mediaPath());
        prompter.queueAnswer(Answer::Yes);
        child<QPushButton>(screen, "cRestore")->click();
      }};
  for (const auto& restore : restores) {
    prompter.clear();
    restore();
    ASSERT_EQ(prompter.prompts().size(), 2u) << prompter.last().text.toStdString();
    EXPECT_EQ(prompter.last().text,
              "The files of Sample Farm are open in the accounting program (QvAcct): nothing was "
              "restored.\rClose that program and try again.  Restore Aborted.");
    EXPECT_EQ(contents(company()), before);
    Screens::reset();
  }
}

// While the program folder's databases are worked on, the heading names them, not the company
// chosen before; afterwards no company is chosen.
TEST_F(BackupScreensTest, TheDefaultAccountsRunNamesWhatItWorksOn) {
  auto& screen = Screens::get<qv::backup::RepairDB>();
  screen.showForm();
  auto* list = child<ListBox>(screen, "List1");
  list->setListIndex(indexOf(list, "Sample Farm"));
  prompter.queueAnswer(Answer::Yes);
  // A file that fails stops the run with its message: the heading is looked at then.
  write(program.path() / "Broken.MDB", "not a database");
  QStringList headingsDuringRun;
  prompter.setHook([&](const qv::forms::ScriptedPrompter::Prompt& p) {
    if (p.text.startsWith("There was an error "))
      headingsDuringRun << child<QLabel>(screen, "Label1")->text();
  });
  child<QPushButton>(screen, "Command3")->click();
  prompter.setHook({});
  ASSERT_FALSE(headingsDuringRun.isEmpty());
  for (const QString& during : headingsDuringRun)
    EXPECT_EQ(during, "The Current Company is Default Accounts for QvAccounting");
  const QString heading = child<QLabel>(screen, "Label1")->text();
  EXPECT_EQ(heading, "The Current Company is Default Accounts for QvAccounting");
  EXPECT_FALSE(heading.contains("Sample Farm"));
  EXPECT_EQ(list->ListIndex(), -1);
  child<QPushButton>(screen, "Command1")->click();
  EXPECT_EQ(prompter.last().text,
            "You must select a Company from the List before using this function");
}

// The waits shown on the screens' thread, watched beside the wait window.
struct WaitsSeen {
  WaitsSeen() {
    qv::db::setHoldWaitObserver([this](const qv::db::HoldWait& wait) {
      qv::forms::showHoldWait(wait);
      if (std::this_thread::get_id() != screens) return;
      phases.push_back(wait.phase);
      qv::forms::MsgForm* window = qv::forms::holdWaitWindow();
      if (!firstShownAfterMs && window && window->isVisible()) {
        firstShownAfterMs = wait.waitedMs;
        text = wait.text;
        if (letGoOnceShown) letGoOnceShown->letGo();
      }
    });
  }
  ~WaitsSeen() { qv::forms::showHoldWaits(); }
  const std::thread::id screens = std::this_thread::get_id();
  // How long the program had waited when the window came up, as it measures its wait.
  std::optional<long long> firstShownAfterMs;
  std::string text;
  std::vector<qv::db::HoldWait::Phase> phases;
  // A hold let go once the wait on it is shown, however late a loaded machine got there.
  OtherHold* letGoOnceShown = nullptr;
};

// Another program holds the books exclusively (a save being committed) as the backup goes to
// read them: the wait window is up within a second, naming the holder as writing, and the
// backup is made when the hold ends; held longer than the program waits, the backup is refused
// in the words of every refused wait of the program, the holder named.
TEST_F(BackupScreensTest, TheBackupsWaitForAnotherProgramsHoldIsTold) {
  const auto saved = qv::db::Database::lockWaitLimit();
  struct Restore {
    int limit;
    ~Restore() { qv::db::Database::setLockWaitLimit(limit); }
  } restore{saved};
  auto& screen = Screens::get<qv::backup::QvBackup>();
  screen.showForm();
  auto* companies = child<ListBox>(screen, "List1");
  child<QLineEdit>(screen, "tArchiveFolder")->setText(mediaPath());
  const std::string books = (company() / "CompanyDefault.MDB").string();
  const std::string told =
      "Another program (python3) is writing to the company's files (CompanyDefault.MDB of Sample "
      "Farm).\rThe program goes on when it has finished.";
  {
    WaitsSeen seen;
    OtherHold other(books, OtherHold::Kind::Exclusive, 20000, "python3");
    ASSERT_TRUE(other.held());
    seen.letGoOnceShown = &other;
    prompter.queueAnswer(Answer::Yes);
    companies->setListIndex(indexOf(companies, "Sample Farm"));
    seen.letGoOnceShown = nullptr;
    ASSERT_TRUE(seen.firstShownAfterMs.has_value()) << "no wait was shown";
    EXPECT_LT(*seen.firstShownAfterMs, 1000);
    EXPECT_EQ(seen.text, told);
    ASSERT_FALSE(seen.phases.empty());
    EXPECT_EQ(seen.phases.back(), qv::db::HoldWait::Phase::Ends);
    EXPECT_EQ(qv::forms::holdWaitWindow(), nullptr);
    EXPECT_TRUE(prompter.last().text.contains("read back without error"))
        << prompter.last().text.toStdString();
  }
  fs::remove(media.path() / "MyBack.Zip");
  companies->setListIndex(-1);
  prompter.clear();
  qv::db::Database::setLockWaitLimit(900);
  {
    WaitsSeen seen;
    OtherHold other(books, OtherHold::Kind::Exclusive, 20000, "python3");
    ASSERT_TRUE(other.held());
    prompter.queueAnswer(Answer::Yes);
    companies->setListIndex(indexOf(companies, "Sample Farm"));
    other.end();
    EXPECT_EQ(seen.text, told);
    EXPECT_TRUE(prompter.last().text.contains(
        "Another program (python3) is still writing to the company's files (CompanyDefault.MDB "
        "of Sample Farm): the program waited 1 second for it and could not open the file: "
        "nothing was read or saved.\rWait until it has finished, then try again."))
        << prompter.last().text.toStdString();
    EXPECT_FALSE(fs::exists(media.path() / "MyBack.Zip"));
  }
}

TEST_F(BackupScreensTest, RepairWithoutCompaniesEnds) {
  fs::remove_all(company());
  EXPECT_THROW(Screens::get<qv::backup::RepairDB>(), ProgramEnded);
  EXPECT_EQ(prompter.last().text, "There are no companies to Repair or Compact.  Press OK to Exit");
}

}  // namespace
}  // namespace qv::test
