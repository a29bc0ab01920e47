/*
 * Exercises CompanyCopyRule against real folders: the program folder, a sample company and a media
 * folder that BackupFolders supplies. A backup copies an entry of the program folder into a folder
 * of the same name on the media, and a restore takes it back; each answers with a done flag and a
 * message for the screen. The tests plant files on either side, run the copy and compare names,
 * bytes or permission bits. What a test expects is read before the step that changes it, so the
 * order of statements matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <filesystem>

#include "backup/CompanyCopyRule.h"
#include "backup/FileTransfer.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::CompanyCopyRule;

class CompanyCopyRuleTest : public BackupFolders {};

// Covers the two lists offered for choosing: what can be backed up, and the folders at a location.
// The entries come back sorted, those beginning with "!" first, and a folder whose name starts
// with a dot is left out.
TEST_F(CompanyCopyRuleTest, EntriesAndLocationFolders) {
  fs::create_directories(program.path() / ".hidden");
  fs::create_directories(program.path() / "SetupWiz");
  EXPECT_EQ(
      CompanyCopyRule::backupEntries(),
      QStringList({"!Default_Databases", "!Program_Files_Backup", "Sample Farm", "SetupWiz"}));
  EXPECT_TRUE(CompanyCopyRule::locationFolders("  ").isEmpty());
  // The media folder is still empty here, so a location that exists but has no folders gives an
  // empty list. This must run before the folders below are made.
  EXPECT_TRUE(CompanyCopyRule::locationFolders(mediaPath()).isEmpty());
  // A missing location gives one line of text in place of folder names, which tells it apart from
  // an empty one.
  EXPECT_EQ(CompanyCopyRule::locationFolders(mediaPath() + "/missing"), QStringList{"No disk"});
  fs::create_directories(media.path() / "b");
  fs::create_directories(media.path() / "A");
  // Spaces around the location are ignored, and "b" was made before "A", so the list is sorted
  // rather than in order of creation.
  EXPECT_EQ(CompanyCopyRule::locationFolders(" " + mediaPath() + " "), QStringList({"A", "b"}));
}

TEST_F(CompanyCopyRuleTest, CompanyRoundTripIsByteForByte) {
  write(company() / "notes.txt", "not a database");
  const auto before = contents(company());
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  // Only the databases are backed up.
  auto copied = contents(media.path() / "Sample Farm");
  // The expected copy is the company's files less notes.txt.
  auto databases = before;
  databases.erase("notes.txt");
  EXPECT_EQ(copied, databases);

  // The books change, then the backup comes back over them.
  write(company() / "CompanyDefault.MDB", "changed");
  // With the whole folder gone, the restore has to create it again. The result is compared with
  // databases and not before, because notes.txt never reached the media.
  fs::remove_all(program.path() / "Sample Farm");
  ASSERT_TRUE(CompanyCopyRule::restore("Sample Farm", mediaPath()).done);
  EXPECT_EQ(contents(company()), databases);
}

TEST_F(CompanyCopyRuleTest, SecondBackupReplacesFilesAndKeepsTheRest) {
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  // Old.MDB has no counterpart in the company, so a backup that emptied its target folder first
  // would lose it.
  write(media.path() / "Sample Farm" / "Old.MDB", "only in the first copy");
  write(media.path() / "Other" / "x.MDB", "another company");
  write(company() / "SimpleInvoice.MDB", "new database");
  ASSERT_TRUE(CompanyCopyRule::backup("Sample Farm", mediaPath()).done);
  EXPECT_EQ(bytes(media.path() / "Sample Farm" / "Old.MDB"), "only in the first copy");
  EXPECT_EQ(bytes(media.path() / "Sample Farm" / "SimpleInvoice.MDB"), "new database");
  EXPECT_EQ(bytes(media.path() / "Other" / "x.MDB"), "another company");
  // No staging file or journal is left beside the copies.
  for (const auto& e : fs::directory_iterator(media.path() / "Sample Farm"))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(CompanyCopyRuleTest, DefaultDatabasesAndProgramFiles) {
  // Report.rpt tells the two entries apart: it must be missing from the default databases and
  // present among the program files.
  write(program.path() / "Report.rpt", "a template");
  ASSERT_TRUE(CompanyCopyRule::backup("!Default_Databases", mediaPath()).done);
  auto defaults = contents(media.path() / "!Default_Databases");
  EXPECT_EQ(defaults.count("QvLast.MDB"), 1u);
  EXPECT_EQ(defaults.count("Report.rpt"), 0u);
  ASSERT_TRUE(CompanyCopyRule::backup("!Program_Files_Backup", mediaPath()).done);
  auto files = contents(media.path() / "!Program_Files_Backup");
  EXPECT_EQ(files.count("Report.rpt"), 1u);
  // Company folders are no part of the program files' backup.
  EXPECT_FALSE(fs::exists(media.path() / "!Program_Files_Backup" / "Sample Farm"));

  // A restore of the defaults lands in the program folder itself; the utility's own settings
  // are not replaced.
  write(program.path() / "QvLast.MDB", "damaged");
  // Puts differing settings on the media, so that a restore which copied them would change the
  // bytes compared below.
  write(media.path() / "!Default_Databases" / "QvFlags.mdb", "other settings");
  const std::string flags = bytes(program.path() / "QvFlags.mdb");
  ASSERT_TRUE(CompanyCopyRule::restore("!Default_Databases", mediaPath()).done);
  // The expected bytes come from the map read off the media before QvLast.MDB was damaged.
  EXPECT_EQ(bytes(program.path() / "QvLast.MDB"), defaults["QvLast.MDB"]);
  EXPECT_EQ(bytes(program.path() / "QvFlags.mdb"), flags);
  EXPECT_FALSE(fs::exists(program.path() / "!Default_Databases"));
}

TEST_F(CompanyCopyRuleTest, RestoredFilesAreWritableAndProgramsStayRunnable) {
  fs::create_directories(media.path() / "New Co");
  fs::copy_file(company() / "CompanyDefault.MDB", media.path() / "New Co" / "CompanyDefault.MDB");
  // The copy on the media is left with the owner's read bit alone; a restore that carried the mode
  // over as it is would give books that cannot be saved.
  fs::permissions(media.path() / "New Co" / "CompanyDefault.MDB", fs::perms::owner_read,
                  fs::perm_options::replace);
  ASSERT_TRUE(CompanyCopyRule::restore("New Co", mediaPath()).done);
  const auto p = fs::status(program.path() / "New Co" / "CompanyDefault.MDB").permissions();
  EXPECT_NE(p & fs::perms::owner_write, fs::perms::none);

  write(program.path() / "QvAcct", "#!/bin/sh\n");
  // The owner's execute bit is set after the file is written, and the backup has to carry it to
  // the media.
  fs::permissions(program.path() / "QvAcct", fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_TRUE(CompanyCopyRule::backup("!Program_Files_Backup", mediaPath()).done);
  const auto q = fs::status(media.path() / "!Program_Files_Backup" / "QvAcct").permissions();
  EXPECT_NE(q & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(CompanyCopyRuleTest, RefusalsAndFailures) {
  // An empty location is never the root of the file system.
  auto empty = CompanyCopyRule::backup("Sample Farm", "   ");
  // A location of spaces alone counts as empty and gets its own message.
  EXPECT_FALSE(empty.done);
  EXPECT_EQ(empty.message, CompanyCopyRule::noLocationMessage());
  EXPECT_FALSE(CompanyCopyRule::restore("Sample Farm", "").done);

  // A location that cannot be written: the general message, and nothing half copied.
  write(media.path() / "Sample Farm", "a file where the folder should be");
  // A plain file holds the name the backup needs for its folder, so the folder cannot be made.
  auto blocked = CompanyCopyRule::backup("Sample Farm", mediaPath());
  EXPECT_FALSE(blocked.done);
  EXPECT_TRUE(blocked.message.startsWith("Error  76 has ocurred.  Backup Aborted."))
      << blocked.message.toStdString();

  // A restore's failure does not say "Backup Aborted".
  auto missing = CompanyCopyRule::restore("Nobody", mediaPath());
  // No folder of this name is on the media.
  EXPECT_FALSE(missing.done);
  EXPECT_TRUE(missing.message.contains("Restore Aborted.")) << missing.message.toStdString();
  EXPECT_FALSE(missing.message.contains("Backup")) << missing.message.toStdString();

  // Names that would leave the folders are refused.
  EXPECT_FALSE(CompanyCopyRule::restore("..", mediaPath()).done);
  // One name is the parent folder itself, the other a path leading through it; both directions of
  // the copy are covered.
  EXPECT_FALSE(CompanyCopyRule::backup("../x", mediaPath()).done);
}

TEST_F(CompanyCopyRuleTest, QuestionsAndMessagesReadAsTheScreenShowsThem) {
  // These functions only build text, so the drive named need not exist. The sentences are parted
  // by a lone carriage return, which the comparison includes.
  EXPECT_EQ(CompanyCopyRule::backupQuestion("Sample Farm", "/media/stick"),
            "Do you want to back up Folder Sample Farm to Drive /media/stick.\rIf the backup "
            "exists on drive /media/stick, it will be overwritten.");
  EXPECT_EQ(CompanyCopyRule::restoreQuestion("Sample Farm", "/media/stick"),
            "Do you want to restore to Folder Sample Farm from Drive /media/stick.\rIf the files "
            "exist in the accounting program, they will be overwritten.");
  EXPECT_EQ(CompanyCopyRule::noDiskBackupMessage("/media/stick"),
            "You must have a disk in drive /media/stick before you can backup");
}

}  // namespace
}  // namespace qv::test
