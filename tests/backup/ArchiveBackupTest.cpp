#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QString>
#include <filesystem>
#include <iterator>

#include "backup/ArchiveBackup.h"
#include "backup/FileTransfer.h"
#include "platform/archive/ZipArchive.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

class ArchiveBackupTest : public BackupFolders {
 protected:
  QString archive() const { return QString::fromStdString((media.path() / "MyBack.Zip").string()); }

  // An archive made by hand, with the given entries (name, text).
  void makeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    fs::remove(media.path() / "MyBack.Zip");
    std::vector<qv::archive::ZipSource> sources;
    for (const auto& [name, text] : entries) sources.push_back({name, {}, text});
    qv::archive::writeZip((media.path() / "MyBack.Zip").string(), sources);
  }
  // An archive made by hand with libzip, entry by entry in the order given, each deflated or
  // stored as it is (so that one of its bytes can be changed).
  struct RawEntry {
    const char* name;
    const std::string* data;
    bool stored;
  };
  void writeRawArchive(std::initializer_list<RawEntry> entries) {
    const fs::path path = media.path() / "MyBack.Zip";
    fs::remove(path);
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
      zip_source_t* source = zip_source_buffer(za, e.data->data(), e.data->size(), 0);
      const zip_int64_t index = zip_file_add(za, e.name, source, ZIP_FL_ENC_UTF_8);
      ASSERT_GE(index, 0);
      ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                         e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0),
                0);
    }
    ASSERT_EQ(zip_close(za), 0);
  }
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
  static std::string companyManifest() {
    return "Kind=Qv Accounting backup\nHolds=Company\nCompany=Sample Farm\nWritten=2026-12-01 "
           "10:00:00\nDataVersion=1.02.01\n";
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
                program.path() / "Ferme Éloïse" / "Données Éloïse.MDB");
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  ASSERT_TRUE(ArchiveBackup::backupCompany("Ferme Éloïse", mediaPath()).done);
  fs::remove_all(program.path() / "Ferme Éloïse");
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(bytes(program.path() / "Ferme Éloïse" / "Données Éloïse.MDB"), books);
}

std::uint32_t crcOf(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string crcText(const std::string& data) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", crcOf(data));
  return crc;
}

std::string checkedLine(const std::string& name, const std::string& data) {
  return "Checked=" + std::to_string(data.size()) + " " + crcText(data) + " " + name + "\n";
}

// The books with the root page of their details' table overwritten: the file opens, its
// schema reads, but its pages do not hold together.
std::string withDamagedTable(const fs::path& books) {
  sqlite3* c = nullptr;
  sqlite3_open_v2(books.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(c,
                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                     "sqlite_master WHERE name = 'Details'",
                     -1, &s, nullptr);
  long long root = 0, pageSize = 0;
  if (sqlite3_step(s) == SQLITE_ROW) {
    root = sqlite3_column_int64(s, 0);
    pageSize = sqlite3_column_int64(s, 1);
  }
  sqlite3_finalize(s);
  sqlite3_close(c);
  std::ifstream in(books, std::ios::binary);
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_GT(root, 1);
  EXPECT_GT(pageSize, 0);
  const std::size_t at = static_cast<std::size_t>((root - 1) * pageSize);
  for (std::size_t i = 0; i < static_cast<std::size_t>(pageSize) && at + i < data.size(); ++i)
    data[at + i] = static_cast<char>(0xA5 ^ (i * 7));
  return data;
}

TEST_F(ArchiveBackupTest, TheBackupMarksEachDatabaseItFoundWholeWithTheBytesItChecked) {
  write(company() / "Broken.MDB", "not a database, archived as it is");
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->files,
            QStringList({"Broken.MDB", "CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  qv::archive::ZipReader reader((media.path() / "MyBack.Zip").string());
  QStringList marked;
  for (const auto& entry : reader.entries()) {
    const QString name = QString::fromStdString(entry.name);
    if (manifest->checkedAs(name, entry.size, entry.crc)) marked << name;
  }
  EXPECT_EQ(marked, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  ASSERT_TRUE(manifest->checkedAs("CompanyDefault.MDB", books.size(), crcOf(books)));

  // What the backup found no database is checked in full, and refused.
  const auto before = contents(company());
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.contains("Broken.MDB is not a database of this program"))
      << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), before);

  // Without it, the marked databases come back byte for byte.
  fs::remove(company() / "Broken.MDB");
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto whole = contents(company());
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(company()), whole);
}

// A database longer than its pages is whole to the engine, but not what a marked file must be:
// it goes unmarked, and is checked in full and restored as it is.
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

// A mark vouches only for the bytes it names: anything else is checked in full, and a file
// whose bytes it names must still open as a database of its full length.
TEST_F(ArchiveBackupTest, AMarkThatIsNotTheEntrysGetsTheFullCheck) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string damaged = withDamagedTable(company() / "CompanyDefault.MDB");
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  struct Case {
    const char* what;
    std::string mark;  // the manifest's mark of the entry
    std::string data;  // the entry
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no mark: an archive of an older backup", "", damaged, "not a database of this program"},
      {"the mark of the bytes before the damage", checkedLine("CompanyDefault.MDB", books), damaged,
       "not a database of this program"},
      {"another size", "Checked=1 " + crcText(damaged) + " CompanyDefault.MDB\n", damaged,
       "not a database of this program"},
      {"the mark of another file", checkedLine("CompanyDefault2.MDB", damaged), damaged,
       "not a database of this program"},
      {"marked, but no database", checkedLine("CompanyDefault.MDB", "not a database at all"),
       "not a database at all", "not a database of this program"},
      {"marked, but cut short",
       checkedLine("CompanyDefault.MDB", books.substr(0, books.size() / 2)),
       books.substr(0, books.size() / 2), "not a database of this program"},
      {"marked, with bytes after its pages",
       checkedLine("CompanyDefault.MDB", books + std::string(4096, 'x')),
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
  // The same archive with the whole books: restored.
  makeArchive({{"QvBackup.manifest", listed + checkedLine("CompanyDefault.MDB", books)},
               {"CompanyDefault.MDB", books}});
  EXPECT_TRUE(ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company).done);
}

// The archive's checksum is what ties the restored bytes to those the backup checked: a
// marked entry damaged in the archive fails it, and nothing is restored.
TEST_F(ArchiveBackupTest, AMarkedEntryDamagedInTheArchiveRestoresNothing) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string last = bytes(company() / "CompanyDefault2.MDB");
  const std::string manifest =
      companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n" +
      checkedLine("CompanyDefault.MDB", books) + checkedLine("CompanyDefault2.MDB", last);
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
  m.files = {"Données Éloïse.MDB", "B.MDB"};
  m.checked = {{"Données Éloïse.MDB", 123456789012ULL, 0x0a1b2c3du}, {"B.MDB", 0, 0}};
  const auto back = ArchiveManifest::parse(m.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->checked, m.checked);
  EXPECT_TRUE(back->checkedAs("Données Éloïse.MDB", 123456789012ULL, 0x0a1b2c3du));
  EXPECT_FALSE(back->checkedAs("Données Éloïse.MDB", 123456789012ULL, 0x0a1b2c3eu));
  EXPECT_FALSE(back->checkedAs("Données Éloïse.MDB", 123456789013ULL, 0x0a1b2c3du));
  EXPECT_TRUE(m.text().contains("\nChecked=123456789012 0a1b2c3d Données Éloïse.MDB\n"))
      << m.text().toStdString();

  const QString broken[] = {
      "Checked=12 0a1b2c3d",       "Checked=12 0a1b2c3 B.MDB",   "Checked=twelve 0a1b2c3d B.MDB",
      "Checked=12 0a1b2c3g B.MDB", "Checked=-12 0a1b2c3d B.MDB", "Checked=",
      "Checked=12  B.MDB"};
  for (const QString& line : broken) {
    const auto read = ArchiveManifest::parse(QString::fromStdString(companyManifest()) + line);
    ASSERT_TRUE(read) << line.toStdString();
    EXPECT_TRUE(read->checked.isEmpty()) << line.toStdString();
  }
}

}  // namespace
}  // namespace qv::test
