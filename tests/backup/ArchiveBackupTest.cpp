#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "backup/ArchiveBackup.h"
#include "backup/ArchiveFixture.h"
#include "backup/BackupRefusal.h"
#include "backup/FileTransfer.h"
#include "backup/Snapshot.h"
#include "platform/archive/ParallelDeflate.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/WholeCheck.h"
#include "platform/files/FileSteps.h"
#include "platform/files/Processors.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

class ArchiveBackupTest : public ArchiveFixture {
 protected:
  // An archive of the company's two databases, the first with the given bytes, whose last
  // entry is stored as it is, so that one of its bytes can be changed: the last entry fails
  // its checksum.
  void writeWithDamagedLast(const std::string& first) {
    const std::string manifest =
        companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n";
    const std::string last = bytes(company() / "CompanyDefault2.MDB");
    ASSERT_GT(last.size(), 1000u);
    writeRawArchive({{"QvBackup.manifest", &manifest, false},
                     {"CompanyDefault.MDB", &first, false},
                     {"CompanyDefault2.MDB", &last, true}});
    const fs::path path = media.path() / "MyBack.Zip";
    std::string data = bytes(path);
    const std::size_t at = data.rfind(last.substr(0, 100));
    ASSERT_NE(at, std::string::npos);
    data[at + 500] = static_cast<char>(data[at + 500] ^ 0x20);
    write(path, data);
  }
};

TEST_F(ArchiveBackupTest, CompanyRoundTripIsByteForByte) {
  write(company() / "notes.txt", "kept out");
  const auto before = contents(company());
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_TRUE(outcome.message.contains("read back without error"));

  QString why;
  const auto manifest = ArchiveBackup::readManifest(archive(), &why);
  ASSERT_TRUE(manifest) << why.toStdString();
  EXPECT_EQ(manifest->holds, ArchiveManifest::Holds::Company);
  EXPECT_EQ(manifest->company, "Sample Farm");
  EXPECT_EQ(manifest->dataVersion, "1.02.01");
  EXPECT_EQ(manifest->files, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  EXPECT_TRUE(
      ArchiveBackup::restoreQuestion(*manifest, archive())
          .startsWith("The backup " + archive() + " holds the company Sample Farm, backed up on "));

  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  auto expected = before;
  expected.erase("notes.txt");
  EXPECT_EQ(contents(company()), expected);
}

TEST_F(ArchiveBackupTest, OneDatabaseIsToldInTheSingular) {
  fs::remove(company() / "CompanyDefault2.MDB");
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_TRUE(outcome.message.contains(" is complete: 1 database was written to "))
      << outcome.message.toStdString();
}

TEST_F(ArchiveBackupTest, SettingsRoundTripLeavesTheUtilitysOwnSettings) {
  const auto before = contents(program.path());
  const auto backup = ArchiveBackup::backupSettings(mediaPath());
  ASSERT_TRUE(backup.done);
  EXPECT_TRUE(backup.message.startsWith("The backup of the program settings is complete: "))
      << backup.message.toStdString();
  write(program.path() / "QvLast.MDB", "damaged");
  write(program.path() / "QvFlags.mdb", "changed since");
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::ProgramSettings);
  ASSERT_TRUE(restored.done);
  // The settings are many: they "were" restored.
  EXPECT_EQ(restored.message, "The program settings were restored from " + archive() + ".");
  auto after = contents(program.path());
  EXPECT_EQ(after["QvLast.MDB"], before.at("QvLast.MDB"));
  EXPECT_EQ(after["QvFlags.mdb"], "changed since");
}

TEST_F(ArchiveBackupTest, NewBackupReplacesTheOldOnlyWhenComplete) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const std::string first = bytes(media.path() / "MyBack.Zip");
  // The company's databases cannot be read: the backup fails and the old archive stays.
  fs::permissions(company() / "CompanyDefault2.MDB", fs::perms::none, fs::perm_options::replace);
  const auto failed = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  fs::permissions(company() / "CompanyDefault2.MDB", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  if (geteuid() != 0) {
    EXPECT_FALSE(failed.done);
    EXPECT_TRUE(failed.message.startsWith("Errors detected.  Backup Aborted."))
        << failed.message.toStdString();
    EXPECT_EQ(bytes(media.path() / "MyBack.Zip"), first);
  }
  EXPECT_FALSE(fs::exists(media.path() / "MyBack.Zip.new"));

  // No folder, or one that does not exist, is refused before anything is written.
  EXPECT_EQ(ArchiveBackup::backupCompany("Sample Farm", "  ").message,
            ArchiveBackup::noFolderMessage());
  EXPECT_FALSE(ArchiveBackup::backupCompany("Sample Farm", mediaPath() + "/nowhere").done);
}

TEST_F(ArchiveBackupTest, ArchivesThatMustNotBeRestored) {
  const auto books = contents(company());
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no manifest", {{"CompanyDefault.MDB", "x"}}, "is not a backup made by this program"},
      {"foreign manifest",
       {{"QvBackup.manifest", "Kind=Another program\nHolds=Company\nCompany=Sample Farm\n"},
        {"CompanyDefault.MDB", "x"}},
       "is not a backup made by this program"},
      {"climbs out",
       {{"QvBackup.manifest", companyManifest()}, {"../CompanyDefault.MDB", "x"}},
       "holds a file outside its folder (../CompanyDefault.MDB)"},
      {"absolute path",
       {{"QvBackup.manifest", companyManifest()}, {"/tmp/evil.MDB", "x"}},
       "holds a file outside its folder (/tmp/evil.MDB)"},
      {"company that leaves the folder",
       {{"QvBackup.manifest",
         "Kind=Qv Accounting backup\nHolds=Company\nCompany=../../etc\nWritten=x\n"}},
       "is not a backup made by this program"},
      {"settings, not a company",
       {{"QvBackup.manifest", "Kind=Qv Accounting backup\nHolds=Program Settings\nWritten=x\n"}},
       "holds the program settings, not a company"},
  };
  for (const Case& c : cases) {
    makeArchive(c.entries);
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.contains(c.says))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was restored")) << c.what;
    EXPECT_EQ(contents(company()), books) << c.what;
  }

  // A truncated archive.
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const std::string whole = bytes(media.path() / "MyBack.Zip");
  write(media.path() / "MyBack.Zip", whole.substr(0, whole.size() / 2));
  const auto truncated = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(truncated.done);
  EXPECT_TRUE(truncated.message.contains("is damaged")) << truncated.message.toStdString();
  EXPECT_EQ(contents(company()), books);

  // No archive at all.
  fs::remove(media.path() / "MyBack.Zip");
  EXPECT_EQ(ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company).message,
            ArchiveBackup::noArchiveMessage(archive()));
}

// A zip entry as another archiver writes it: with the mode of a file system entry.
void addEntry(zip_t* za, const std::string& name, const std::string& data, unsigned mode) {
  zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
  const zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(mode) << 16);
}

TEST_F(ArchiveBackupTest, OnlyTheDatabasesItListsAsPlainFilesThatOpenAreRestored) {
  const auto books = contents(company());
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  struct Case {
    const char* what;
    std::string manifest;
    std::string name, data;
    unsigned mode;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a link named as the books", listed, "CompanyDefault.MDB", "/etc/passwd", S_IFLNK | 0777,
       "CompanyDefault.MDB is not a plain file"},
      {"a text named as the books", listed, "CompanyDefault.MDB", "not a database at all",
       S_IFREG | 0644, "CompanyDefault.MDB is not a database of this program"},
      {"a database the manifest does not list", companyManifest(), "CompanyDefault.MDB",
       bytes(company() / "CompanyDefault.MDB"), S_IFREG | 0644,
       "CompanyDefault.MDB is not one of the databases it lists"},
      {"a program", companyManifest() + "File=QvAcct\n", "QvAcct", "#!/bin/sh\n", S_IFREG | 0755,
       "QvAcct is not one of the databases it lists"},
      {"a listed database missing", listed + "File=CompanyPayroll.MDB\n", "CompanyDefault.MDB",
       bytes(company() / "CompanyDefault.MDB"), S_IFREG | 0644,
       "CompanyPayroll.MDB is missing from it"},
  };
  for (const Case& c : cases) {
    fs::remove(media.path() / "MyBack.Zip");
    int code = 0;
    zip_t* za = zip_open((media.path() / "MyBack.Zip").c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    ASSERT_TRUE(za);
    addEntry(za, "QvBackup.manifest", c.manifest, S_IFREG | 0644);
    addEntry(za, c.name, c.data, c.mode);
    ASSERT_EQ(zip_close(za), 0);
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.contains(c.says))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was restored")) << c.what;
    EXPECT_EQ(contents(company()), books) << c.what;
  }
  // Nothing is restored that the disk has no room for.
  EXPECT_THROW(qv::backup::checkRoomFor(mediaPath(), quint64(1) << 62), qv::backup::TransferError);
}

TEST_F(ArchiveBackupTest, TheBackupRestoredIsTheOneTheUserWasAskedAbout) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto asked = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(asked);
  // The archive is replaced by one of another company before the restore runs.
  makeArchive({{"QvBackup.manifest",
                "Kind=Qv Accounting backup\nHolds=Company\nCompany=Other Farm\nWritten=x\n"}});
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company, asked);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.contains("no longer the backup you chose"))
      << outcome.message.toStdString();
  EXPECT_FALSE(fs::exists(program.path() / "Other Farm"));
}

TEST_F(ArchiveBackupTest, WhatACutOffBackupLeftGoesWithTheNext) {
  write(media.path() / "MyBack.Zip.new", "half");
  write(media.path() / "MyBack.Zip.new.Ab12Cd", "half of the library's own");
  write(media.path() / "MyBack.Zip.newer", "somebody's");
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  auto left = contents(media.path());
  EXPECT_EQ(left.count("MyBack.Zip"), 1u);
  EXPECT_EQ(left.count("MyBack.Zip.newer"), 1u);
  EXPECT_EQ(left.size(), 2u);
}

TEST_F(ArchiveBackupTest, AnEntryDamagedPastTheFirstRestoresNothing) {
  writeWithDamagedLast(bytes(company() / "CompanyDefault.MDB"));

  // Over the company's books, and where the company has no folder yet.
  const auto books = contents(company());
  auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.startsWith("Errors detected.  Restore Aborted."))
      << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), books);

  fs::remove_all(company());
  outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_FALSE(fs::exists(company()));
}

// The files are checked while the next ones are read; what the restore tells is what taking
// them one by one meets first: the first file is no database, though the last is damaged too.
TEST_F(ArchiveBackupTest, AFileThatIsNoDatabaseIsToldBeforeADamagedOneAfterIt) {
  writeWithDamagedLast("not a database at all, but as long as a page of one " +
                       std::string(4096, 'x'));
  const auto books = contents(company());
  for (bool folder : {true, false}) {
    if (!folder) fs::remove_all(company());
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.message.contains("CompanyDefault.MDB is not a database of this program"))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was restored")) << outcome.message.toStdString();
    if (folder) {
      EXPECT_EQ(contents(company()), books);
    }
  }
  EXPECT_FALSE(fs::exists(company()));
}

TEST_F(ArchiveBackupTest, ForeignLettersInNames) {
  fs::create_directories(program.path() / "Ferme Éloïse");
  fs::copy_file(company() / "CompanyDefault.MDB",
                program.path() / "Ferme Éloïse" / "CompanyDefault.MDB");
  // A database of a name no company of this program holds is left out, and told.
  fs::copy_file(company() / "CompanyDefault.MDB",
                program.path() / "Ferme Éloïse" / "Données Éloïse.MDB");
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const auto backup = ArchiveBackup::backupCompany("Ferme Éloïse", mediaPath());
  ASSERT_TRUE(backup.done) << backup.message.toStdString();
  EXPECT_TRUE(backup.message.endsWith(
      " read back without error.  Left out, as no database of this program: Données Éloïse.MDB."))
      << backup.message.toStdString();
  fs::remove_all(program.path() / "Ferme Éloïse");
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(program.path() / "Ferme Éloïse"),
            (std::map<std::string, std::string>{{"CompanyDefault.MDB", books}}));
}

std::uint32_t crcOf(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// A mark as anyone can write it: the size and checksum of the bytes.
std::string checkedLine(const std::string& name, const std::string& data) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", crcOf(data));
  return "Checked=" + std::to_string(data.size()) + " " + crc + " " + name + "\n";
}

TEST_F(ArchiveBackupTest, TheBackupSealsEachDatabaseItFoundWholeWithTheBytesItChecked) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->files, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  ASSERT_EQ(manifest->checked.size(), 2);
  // Each seal is this installation's over the name and the digest of the file's own bytes.
  const auto key = qv::backup::BackupSettings::archiveKey(false);
  ASSERT_TRUE(key);
  EXPECT_EQ(fs::status(keyFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  qv::archive::ZipReader reader(archiveFile().string());
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    const std::string data = bytes(company() / name);
    const auto* mark = manifest->markOf(name);
    ASSERT_TRUE(mark) << name;
    EXPECT_EQ(mark->size, data.size());
    EXPECT_EQ(mark->seal, ArchiveManifest::seal(*key, name, reader.digestOf(name))) << name;
    EXPECT_EQ(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data))) << name;
    EXPECT_NE(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data, true))) << name;
    EXPECT_NE(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data + "x"))) << name;
  }
  const auto whole = contents(company());
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(company()), whole);
}

// A database the restore would refuse must not take the place of the last good backup.
TEST_F(ArchiveBackupTest, ABackupOfADatabaseThatIsNotWholeKeepsTheLastBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const std::string good = bytes(archiveFile());
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  struct Case {
    const char* what;
    const char* name;
    std::string data;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no database", "CompanyPayroll.MDB", "not a database, archived as it is",
       "The file CompanyPayroll.MDB is not a database of this program"},
      {"damaged books", "CompanyDefault.MDB", withDamagedTable(company() / "CompanyDefault.MDB"),
       "The file CompanyDefault.MDB is not a database of this program"},
      {"the books' list of free pages damaged", "CompanyDefault.MDB",
       withDamagedFreePages(company() / "CompanyDefault.MDB"),
       "The file CompanyDefault.MDB is not a database of this program (Main freelist: "},
      {"the books under the payroll's name", "CompanyPayroll.MDB", books,
       "The file CompanyPayroll.MDB is not the payroll database of this program (it is the "
       "books, CompanyDefault.MDB)."},
  };
  for (const Case& c : cases) {
    const std::string before = fs::exists(company() / c.name) ? bytes(company() / c.name) : "";
    write(company() / c.name, c.data);
    const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.startsWith("Errors detected.  Backup Aborted.  ")) << c.what;
    EXPECT_TRUE(outcome.message.contains(c.says))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(
        outcome.message.endsWith("Repair it with Repair and Compact Databases, then back "
                                 "up again; " +
                                 archive() + " was left as it was."))
        << outcome.message.toStdString();
    EXPECT_EQ(bytes(archiveFile()), good) << c.what;
    EXPECT_EQ(contents(media.path()).size(), 1u) << c.what;
    if (before.empty())
      fs::remove(company() / c.name);
    else
      write(company() / c.name, before);
  }
}

// A database longer than its pages is whole to the engine, but not what a sealed file must be:
// it goes unsealed, and is checked in full and restored as it is.
TEST_F(ArchiveBackupTest, ADatabaseLongerThanItsPagesIsCheckedInFullAndRestored) {
  write(company() / "CompanyDefault2.MDB",
        bytes(company() / "CompanyDefault2.MDB") + std::string(4096, 'x'));
  const auto before = contents(company());
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  ASSERT_EQ(manifest->checked.size(), 1);
  EXPECT_EQ(manifest->checked.front().file, "CompanyDefault.MDB");
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(company()), before);
}

// A mark vouches only when this installation sealed the very bytes read back: anything else is
// checked in full, and a file it vouches for must still open as a database of its full length.
TEST_F(ArchiveBackupTest, AMarkThatIsNotTheEntrysGetsTheFullCheck) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string damaged = withDamagedTable(company() / "CompanyDefault.MDB");
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  const QByteArray otherKey(32, 'o');
  struct Case {
    const char* what;
    std::string mark;  // the manifest's mark of the entry
    std::string data;  // the entry
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no mark: an archive of an older backup", "", damaged, "not a database of this program"},
      {"a mark anyone can write", checkedLine("CompanyDefault.MDB", damaged), damaged,
       "not a database of this program"},
      {"the seal of the bytes before the damage", sealLine("CompanyDefault.MDB", books), damaged,
       "not a database of this program"},
      {"another installation's seal", sealLine("CompanyDefault.MDB", damaged, otherKey), damaged,
       "not a database of this program"},
      {"the seal of another file", sealLine("CompanyDefault2.MDB", damaged), damaged,
       "not a database of this program"},
      {"sealed, but no database", sealLine("CompanyDefault.MDB", "not a database at all"),
       "not a database at all", "not a database of this program"},
      {"sealed, but cut short", sealLine("CompanyDefault.MDB", books.substr(0, books.size() / 2)),
       books.substr(0, books.size() / 2), "not a database of this program"},
      {"sealed, with bytes after its pages",
       sealLine("CompanyDefault.MDB", books + std::string(4096, 'x')),
       books + std::string(4096, 'x'), "its length is not that of its pages"},
  };
  const auto before = contents(company());
  for (const Case& c : cases) {
    makeArchive({{"QvBackup.manifest", listed + c.mark}, {"CompanyDefault.MDB", c.data}});
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.contains(c.says))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was restored")) << c.what;
    EXPECT_EQ(contents(company()), before) << c.what;
  }
  // The same archive with the whole books, sealed or not: restored.
  for (const std::string& mark : {sealLine("CompanyDefault.MDB", books), std::string()}) {
    makeArchive({{"QvBackup.manifest", listed + mark}, {"CompanyDefault.MDB", books}});
    EXPECT_TRUE(ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company).done);
  }
}

// The archive's checksum is what stops a damaged entry before anything is replaced, sealed or
// not: nothing is restored.
TEST_F(ArchiveBackupTest, AMarkedEntryDamagedInTheArchiveRestoresNothing) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string last = bytes(company() / "CompanyDefault2.MDB");
  const std::string manifest =
      companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n" +
      sealLine("CompanyDefault.MDB", books, true) + sealLine("CompanyDefault2.MDB", last, true);
  writeRawArchive({{"CompanyDefault.MDB", &books, true},
                   {"CompanyDefault2.MDB", &last, true},
                   {"QvBackup.manifest", &manifest, true}});
  const fs::path path = media.path() / "MyBack.Zip";
  std::string data = bytes(path);
  const std::size_t at = data.find(last.substr(0, 100));
  ASSERT_NE(at, std::string::npos);
  data[at + 600] = static_cast<char>(data[at + 600] ^ 0x10);
  write(path, data);

  const auto before = contents(company());
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.startsWith("Errors detected.  Restore Aborted."))
      << outcome.message.toStdString();
  EXPECT_TRUE(outcome.message.contains("damaged")) << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), before);
}

TEST_F(ArchiveBackupTest, TheManifestKeepsItsMarksAndTakesNoBrokenOne) {
  ArchiveManifest m;
  m.company = "Ferme Éloïse";
  m.written = "2026-12-01 10:00:00";
  m.files = {"CompanyDefault.MDB", "B.MDB"};
  const QByteArray seal =
      QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  m.checked = {{"Données Éloïse.MDB", 123456789012ULL, seal}, {"B.MDB", 0, QByteArray(32, 'b')}};
  const auto back = ArchiveManifest::parse(m.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->checked, m.checked);
  ASSERT_TRUE(back->markOf("Données Éloïse.MDB"));
  EXPECT_EQ(back->markOf("Données Éloïse.MDB")->seal, seal);
  EXPECT_FALSE(back->markOf("données éloïse.mdb"));
  EXPECT_TRUE(
      m.text().contains("\nChecked=123456789012 "
                        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff "
                        "Données Éloïse.MDB\n"))
      << m.text().toStdString();

  const std::string hex(64, 'a');
  const std::string broken[] = {"Checked=12 " + hex,
                                "Checked=12 0a1b2c3d B.MDB",
                                "Checked=12 " + hex.substr(1) + " B.MDB",
                                "Checked=twelve " + hex + " B.MDB",
                                "Checked=12 " + hex.substr(1) + "g B.MDB",
                                "Checked=12 " + hex.substr(1) + "A B.MDB",
                                "Checked=-12 " + hex + " B.MDB",
                                "Checked=",
                                "Checked=12  B.MDB"};
  for (const std::string& line : broken) {
    const auto read = ArchiveManifest::parse(QString::fromStdString(companyManifest() + line));
    ASSERT_TRUE(read) << line;
    EXPECT_TRUE(read->checked.isEmpty()) << line;
  }
}

// The read-back proves the archive on the disk is the one written: a byte changed in the new
// archive after it was written (the backup stopped as it comes to flush it) fails the backup,
// wherever it is, and the last backup stays.
TEST_F(ArchiveBackupTest, AByteChangedInTheNewArchiveAfterItsWriteFailsTheBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const fs::path zip = media.path() / "MyBack.Zip", fresh = media.path() / "MyBack.Zip.new";
  const std::string first = bytes(zip);
  // The file steps of a backup, counted: its last three are the new archive's flush, its
  // rename and the folder's flush.
  qv::files::FileFault::failStep(1L << 40);
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const long flush = qv::files::FileFault::steps() - 2;
  qv::files::FileFault::disarm();
  write(zip, first);
  // Where in the archive: found from the archive itself (the signatures of its local headers,
  // its central directory and its end).
  auto at = [&](const std::string& data, const char* what) -> std::size_t {
    const std::string local("PK\3\4", 4), central("PK\1\2", 4), end("PK\5\6", 4);
    if (std::string(what) == "the first entry's stream") return data.size() / 4;
    if (std::string(what) == "the second entry's local checksum")
      return data.find(local, data.find(local) + 4) + 14;
    if (std::string(what) == "the central directory's size of an entry")
      return data.find(central) + 24;
    if (std::string(what) == "the manifest's stream") return data.find(central) - 3;
    return data.find(end) + 10;  // the count of entries
  };
  for (const char* where : {"the first entry's stream", "the second entry's local checksum",
                            "the central directory's size of an entry", "the manifest's stream",
                            "the end's count of entries"}) {
    const pid_t child = fork();
    if (child == 0) {
      qv::files::FileFault::stopAtStep(flush);
      const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
      write(media.path() / "outcome.txt", outcome.message.toStdString());
      _exit(outcome.done ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child) << where;
    ASSERT_TRUE(WIFSTOPPED(status)) << where;
    std::string data = bytes(fresh);
    ASSERT_FALSE(data.empty()) << where;
    const std::size_t byte = at(data, where);
    ASSERT_LT(byte, data.size()) << where;
    data[byte] = static_cast<char>(data[byte] ^ 0x04);
    {
      // Changed in place, as the disk would hand it back.
      const int fd = ::open(fresh.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, data.data() + byte, 1, static_cast<off_t>(byte)), 1);
      ::close(fd);
    }
    ::kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child) << where;
    ASSERT_TRUE(WIFEXITED(status)) << where;
    const std::string told = bytes(media.path() / "outcome.txt");
    EXPECT_EQ(WEXITSTATUS(status), 3) << where << ": " << told;
    EXPECT_NE(told.find("Errors detected.  Backup Aborted."), std::string::npos) << told;
    EXPECT_EQ(bytes(zip), first) << where;
    EXPECT_FALSE(fs::exists(fresh)) << where;
    fs::remove(media.path() / "outcome.txt");
  }
  // With nothing changed, the backup is made and read back.
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
}

// Where the parts of a zip archive lie, read from the archive itself: its end record, then the
// central directory's records it points to, then the local header each record points to.
struct ZipLayout {
  std::size_t end = 0;
  std::vector<std::size_t> central, local;
  static std::size_t u16(const std::string& d, std::size_t at) {
    return static_cast<unsigned char>(d[at]) |
           static_cast<std::size_t>(static_cast<unsigned char>(d[at + 1])) << 8;
  }
  static std::size_t u32(const std::string& d, std::size_t at) {
    return u16(d, at) | u16(d, at + 2) << 16;
  }
  explicit ZipLayout(const std::string& d) {
    end = d.rfind(std::string("PK\5\6", 4));
    std::size_t at = u32(d, end + 16);
    for (std::size_t i = 0; i < u16(d, end + 10); ++i) {
      central.push_back(at);
      local.push_back(u32(d, at + 42));
      at += 46 + u16(d, at + 28) + u16(d, at + 30) + u16(d, at + 32);
    }
  }
};

// The read-back trusts no changed byte of what a zip reader goes by: one byte of a local header,
// of a central directory record or of the end record inverted after the archive was written (its
// flags, the version it needs, its times, sizes and offsets, a name; many a reader would never
// notice) fails the backup, and the last backup stays as it was.
TEST_F(ArchiveBackupTest, AnyHeaderOrDirectoryByteChangedAfterTheWriteFailsTheBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const fs::path zip = media.path() / "MyBack.Zip", fresh = media.path() / "MyBack.Zip.new";
  const std::string first = bytes(zip);
  enum class Part { Local, Central, End };
  struct Case {
    Part part;
    std::size_t offset;  // from the start of the part
    const char* what;
  };
  std::vector<Case> cases;
  for (const auto& [offset, what] :
       std::vector<std::pair<std::size_t, const char*>>{{4, "version needed"},
                                                        {6, "flags"},
                                                        {8, "method"},
                                                        {10, "time"},
                                                        {12, "date"},
                                                        {14, "checksum"},
                                                        {18, "compressed size"},
                                                        {22, "size"},
                                                        {26, "name's length"},
                                                        {30, "name"}})
    cases.push_back({Part::Local, offset, what});
  for (const auto& [offset, what] :
       std::vector<std::pair<std::size_t, const char*>>{{4, "version made by"},
                                                        {6, "version needed"},
                                                        {8, "flags"},
                                                        {10, "method"},
                                                        {12, "time"},
                                                        {16, "checksum"},
                                                        {20, "compressed size"},
                                                        {24, "size"},
                                                        {30, "extra length"},
                                                        {34, "disk"},
                                                        {36, "internal attributes"},
                                                        {38, "external attributes"},
                                                        {40, "file type"},
                                                        {42, "local header's offset"},
                                                        {46, "name"}})
    cases.push_back({Part::Central, offset, what});
  for (const auto& [offset, what] :
       std::vector<std::pair<std::size_t, const char*>>{{0, "signature"},
                                                        {4, "disk"},
                                                        {8, "entries on the disk"},
                                                        {10, "entries"},
                                                        {12, "directory's size"},
                                                        {16, "directory's offset"},
                                                        {20, "comment's length"}})
    cases.push_back({Part::End, offset, what});
  const char* parts[] = {"local header", "central record", "end record"};
  for (const Case& c : cases) {
    // Each of the three entries' header and record, the manifest's last among them.
    const std::size_t entries = c.part == Part::End ? 1 : 3;
    for (std::size_t entry = 0; entry < entries; ++entry) {
      const std::string where = std::string(parts[static_cast<int>(c.part)]) + " " +
                                std::to_string(entry) + ", " + c.what;
      SCOPED_TRACE(where);
      std::size_t planted = std::string::npos;
      ArchiveBackup::setWrittenObserver([&](const QString& path) {
        std::string data = bytes(path.toStdString());
        const ZipLayout layout(data);
        const std::size_t at = c.offset + (c.part == Part::End       ? layout.end
                                           : c.part == Part::Central ? layout.central.at(entry)
                                                                     : layout.local.at(entry));
        ASSERT_LT(at, data.size());
        // Changed in place, as the disk would hand it back.
        const char inverted = static_cast<char>(~data[at]);
        const int fd = ::open(path.toStdString().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, &inverted, 1, static_cast<off_t>(at)), 1);
        ::close(fd);
        planted = at;
      });
      const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
      ArchiveBackup::setWrittenObserver({});
      ASSERT_NE(planted, std::string::npos) << outcome.message.toStdString();
      EXPECT_FALSE(outcome.done) << outcome.message.toStdString();
      EXPECT_TRUE(outcome.message.startsWith("Errors detected.  Backup Aborted."))
          << outcome.message.toStdString();
      EXPECT_EQ(bytes(zip), first);
      EXPECT_FALSE(fs::exists(fresh));
    }
  }
  // With nothing changed, the backup is made and read back.
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
}

// Each block of an entry is inflated again as it is made and compared with the snapshot's
// bytes: a block whose stream inflates, whole and of the right length, to bytes other than the
// snapshot's (a fault of the deflater or of memory, planted between the deflate and its check)
// fails the backup, and the last backup stays.
TEST_F(ArchiveBackupTest, ABlockThatDoesNotInflateToTheSnapshotsBytesFailsTheBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const fs::path zip = media.path() / "MyBack.Zip";
  const std::string first = bytes(zip);
  // The first block of the first entry, as stored deflate blocks of its own bytes with one of
  // them changed: a stream any inflater reads, to other bytes.
  std::atomic<bool> changed{false};
  qv::archive::ParallelDeflate::setBlockObserver(
      [&](std::uint64_t block, std::vector<char>& stream) {
        if (block != 0 || changed.exchange(true)) return;
        std::string out(qv::archive::ParallelDeflate::kBlock + 1, '\0');
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(stream.data());
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        const bool last = rc == Z_STREAM_END;
        out.resize(z.total_out);
        inflateEnd(&z);
        ASSERT_GT(out.size(), 100u);
        out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0x01);
        std::vector<char> stored;
        for (std::size_t at = 0; at < out.size(); at += 65535) {
          const std::size_t n = std::min<std::size_t>(65535, out.size() - at);
          stored.push_back(static_cast<char>(last && at + n == out.size() ? 1 : 0));
          for (const std::size_t v : {n, ~n & 0xffff}) {
            stored.push_back(static_cast<char>(v & 0xff));
            stored.push_back(static_cast<char>((v >> 8) & 0xff));
          }
          stored.insert(stored.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                        out.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        stream = stored;
      });
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  qv::archive::ParallelDeflate::setBlockObserver({});
  ASSERT_TRUE(changed);
  EXPECT_FALSE(outcome.done);
  EXPECT_NE(outcome.message.indexOf("could not be compressed: what it was compressed to does not "
                                    "inflate to it."),
            -1)
      << outcome.message.toStdString();
  EXPECT_EQ(bytes(zip), first);
  EXPECT_FALSE(fs::exists(media.path() / "MyBack.Zip.new"));
}

// The read-back holds the new archive to the length written: bytes appended after its write (a
// byte, a run of zeros, a second end record that a reader might take for the archive's) fail
// the backup, and the last backup stays as it was.
TEST_F(ArchiveBackupTest, BytesAppendedToTheNewArchiveAfterItsWriteFailTheBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const fs::path zip = media.path() / "MyBack.Zip", fresh = media.path() / "MyBack.Zip.new";
  const std::string first = bytes(zip);
  struct Case {
    const char* what;
    std::function<std::string(const std::string& archive)> appended;
  };
  const std::vector<Case> cases = {
      {"one byte", [](const std::string&) { return std::string(1, '\0'); }},
      {"a run of zeros", [](const std::string&) { return std::string(4096, '\0'); }},
      {"a copy of the end record",
       [](const std::string& data) { return data.substr(data.rfind(std::string("PK\5\6", 4))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t appended = 0;
    ArchiveBackup::setWrittenObserver([&](const QString& path) {
      const std::string more = c.appended(bytes(path.toStdString()));
      const int fd = ::open(path.toStdString().c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
      ::close(fd);
      appended = more.size();
    });
    const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
    ArchiveBackup::setWrittenObserver({});
    ASSERT_GT(appended, 0u) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.done) << outcome.message.toStdString();
    EXPECT_TRUE(bytes(zip) == first) << "the last backup changed";
    EXPECT_FALSE(fs::exists(fresh));
  }
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
}

// The books' check runs in parts, each large table checked apart from the rest: damage met by
// any part (a page of the large table, of one of its indexes, of a small table, of the list of
// free pages) still fails the backup before its archive is trusted, and the last backup stays;
// a restore of such books refuses them.
TEST_F(ArchiveBackupTest, DamageFoundByAnyPartOfTheBooksCheckFailsTheBackup) {
  const fs::path books = company() / "CompanyDefault.MDB";
  {
    // Enough postings that Details is checked on a connection of its own.
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(books.c_str(), &c), SQLITE_OK);
    auto count = [&] {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(c, "SELECT max(rowid) FROM Details", -1, &s, nullptr);
      const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
      sqlite3_finalize(s);
      return n;
    };
    // The rows again under new transaction numbers, until there are enough.
    std::string columns, shifted;
    {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(c, "SELECT name FROM pragma_table_info('Details')", -1, &s, nullptr);
      while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        columns += (columns.empty() ? "[" : ", [") + name + "]";
        shifted += (shifted.empty() ? "[" : ", [") + name + "]" +
                   (name == "Transaction" ? " + (SELECT max([Transaction]) FROM Details)" : "");
      }
      sqlite3_finalize(s);
    }
    ASSERT_GT(count(), 0);
    while (count() < qv::db::kOwnCheckRows + 1000)
      ASSERT_EQ(
          sqlite3_exec(
              c,
              ("INSERT INTO Details (" + columns + ") SELECT " + shifted + " FROM Details").c_str(),
              nullptr, nullptr, nullptr),
          SQLITE_OK)
          << sqlite3_errmsg(c);
    // Details is checked apart from the rest: its rows proven with its pages.
    const auto parts = qv::db::wholeCheckParts(c);
    ASSERT_TRUE(parts);
    std::string statements;
    for (const auto& part : *parts)
      for (const std::string& sql : part) statements += sql + "\n";
    EXPECT_NE(statements.find("name = 'Details' THEN"), std::string::npos) << statements;
    sqlite3_close(c);
  }
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const std::string good = bytes(archiveFile());
  const std::string whole = bytes(books);
  // A page of the tree named, its bytes garbage.
  auto damaged = [&](const char* sql) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(books.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, sql, -1, &s, nullptr);
    const long long page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(c);
    EXPECT_GT(page, 1) << sql;
    const auto size = static_cast<std::size_t>(qv::test::pageSizeOf(books.string()));
    std::string data = whole;
    const std::size_t at = static_cast<std::size_t>(page - 1) * size;
    for (std::size_t i = 0; i < size && at + i < data.size(); ++i)
      data[at + i] = static_cast<char>(0xA5 ^ (i * 7));
    return data;
  };
  struct Case {
    const char* what;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"the large table's root",
       damaged("SELECT rootpage FROM sqlite_master WHERE name = 'Details'")},
      {"an index of the large table",
       damaged("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Details' "
               "AND rootpage > 0 ORDER BY rootpage DESC LIMIT 1")},
      {"a small table",
       damaged("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'Records'")},
      {"the list of free pages", withDamagedFreePages(books)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(books, c.data);
    const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(
        outcome.message.contains("The file CompanyDefault.MDB is not a database of this "
                                 "program ("))
        << outcome.message.toStdString();
    EXPECT_TRUE(bytes(archiveFile()) == good) << "the last backup changed";
    EXPECT_EQ(contents(media.path()).size(), 1u);
    // An archive holding those books with no seal (another installation's) is checked in the
    // same parts as it is restored, and refused with nothing restored.
    const std::string manifest = companyManifest() + "File=CompanyDefault.MDB\n";
    writeRawArchive(
        {{"QvBackup.manifest", &manifest, false}, {"CompanyDefault.MDB", &c.data, false}});
    write(books, whole);
    const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(restored.done);
    EXPECT_TRUE(
        restored.message.contains("The file CompanyDefault.MDB is not a database of this "
                                  "program ("))
        << restored.message.toStdString();
    EXPECT_TRUE(bytes(books) == whole) << "the books were replaced";
    write(archiveFile(), good);
  }
  write(books, whole);
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
}

// The snapshot's copies go as soon as the archive no longer reads them: before its read-back
// begins, their work folder empty but still held (another backup's tidy leaves it) until the
// backup ends.
TEST_F(ArchiveBackupTest, TheSnapshotsCopiesAreGoneBeforeTheReadBack) {
  QString work;
  qv::backup::Snapshot::setMadeObserver([&](const QString& made) { work = made; });
  std::optional<std::size_t> filesAtReadBack;
  bool heldAtReadBack = false;
  const auto outcome =
      ArchiveBackup::backupCompany("Sample Farm", mediaPath(), [&](const QString& doing, int) {
        if (!doing.startsWith("Reading back") || filesAtReadBack) return;
        const fs::path folder = work.toStdString();
        filesAtReadBack = fs::exists(folder) ? contents(folder).size() : 0;
        qv::backup::Snapshot::tidy(QString::fromStdString(folder.parent_path().string()));
        heldAtReadBack = fs::exists(folder);
      });
  qv::backup::Snapshot::setMadeObserver({});
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  ASSERT_FALSE(work.isEmpty());
  ASSERT_TRUE(filesAtReadBack.has_value());
  EXPECT_EQ(*filesAtReadBack, 0u);
  EXPECT_TRUE(heldAtReadBack);
  EXPECT_FALSE(fs::exists(work.toStdString()));
}

// The archive deflates each copy as it grows, where the backup may run on two processors or
// more (on one, the deflating would take the copy's processor, and saves would wait longer: the
// archive is written once the snapshot is taken): a copy cut short while its first blocks are
// deflated fails the backup as a failed copy always did, and the last backup stays as it was.
TEST_F(ArchiveBackupTest, ACopyCutShortWhileItIsDeflatedFailsTheBackupAsAFailedCopy) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const std::string good = bytes(archiveFile());
  // Books longer than one run of the copy: their pages, then room the engine does not read.
  const fs::path books = company() / "CompanyDefault.MDB";
  write(books, bytes(books) + std::string(std::size_t{24} << 20, '\0'));
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int first = [&] {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all)) return cpu;
    return 0;
  }();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  for (const cpu_set_t* processors : {&one, &all}) {
    // The backup's threads, made from this one, run where it may.
    ASSERT_EQ(sched_setaffinity(0, sizeof *processors, processors), 0);
    const bool beside = qv::files::usableProcessors() > 1;
    SCOPED_TRACE(beside ? "on every processor" : "on one processor");
    QString work;
    qv::backup::Snapshot::setMadeObserver([&](const QString& made) { work = made; });
    std::mutex mutex;
    std::condition_variable deflated;
    bool blockMade = false, deflatingBeforeTheCopyEnded = false;
    qv::archive::ParallelDeflate::setBlockObserver([&](std::uint64_t, std::vector<char>&) {
      {
        std::lock_guard lock(mutex);
        blockMade = true;
      }
      deflated.notify_all();
    });
    qv::backup::Snapshot::setRunObserver([&](const QString& name, std::uint64_t copied) {
      if (name != "CompanyDefault.MDB" || copied >= fs::file_size(books)) return 0;
      std::unique_lock lock(mutex);
      // On one processor no block is deflated while the copy runs: it is looked for as it is.
      deflatingBeforeTheCopyEnded =
          beside ? deflated.wait_for(lock, std::chrono::seconds(30), [&] { return blockMade; })
                 : blockMade;
      return EIO;
    });
    const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
    qv::backup::Snapshot::setRunObserver({});
    qv::archive::ParallelDeflate::setBlockObserver({});
    qv::backup::Snapshot::setMadeObserver({});
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(deflatingBeforeTheCopyEnded, beside);
    const qv::backup::TransferError copyFailed(
        qv::backup::transferNumber(EIO), "Cannot copy into " + work + "/CompanyDefault.MDB: " +
                                             QString::fromLocal8Bit(strerror(EIO)));
    EXPECT_EQ(outcome.message.toStdString(),
              qv::backup::BackupRefusal::message(archive(), "the books of Sample Farm", copyFailed)
                  .toStdString());
    EXPECT_TRUE(bytes(archiveFile()) == good) << "the last backup changed";
    EXPECT_EQ(contents(media.path()).size(), 1u);
    EXPECT_FALSE(fs::exists(work.toStdString()));
  }
}

// The archive a backup replaces is held open across the rename and let go beside it, once the
// new one is in its place: no descriptor of it stays open, so that its room on the disk is freed.
TEST_F(ArchiveBackupTest, TheArchiveABackupReplacesIsLetGo) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto heldGone = [] {
    int held = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = fs::read_symlink(fd.path(), error).string();
      held += target.find("MyBack.Zip") != std::string::npos &&
              target.find("(deleted)") != std::string::npos;
    }
    return held;
  };
  ASSERT_EQ(heldGone(), 0);
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (heldGone() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(heldGone(), 0);
  EXPECT_EQ(contents(media.path()).size(), 1u);
}

}  // namespace
}  // namespace qv::test
