// A backup and its restore: what the archive holds, the seals of its databases, and the
// archives a restore refuses with nothing restored.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/ArchiveBackupFixture.h"
#include "backup/BackupSettings.h"
#include "backup/FileTransfer.h"
#include "platform/archive/ZipArchive.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

// Takes a company through backup, manifest and restore. The folder's contents are kept as a map of
// file name to bytes before the backup, and the restored folder must equal that map, less the one
// file that is no database.
TEST_F(ArchiveBackupTest, CompanyRoundTripIsByteForByte) {
  // A file that is no database, put in before the snapshot, so that the round trip also shows what
  // the backup passes over.
  write(company() / "notes.txt", "kept out");
  const auto before = contents(company());
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_TRUE(outcome.message.contains("read back without error"));

  QString why;
  // Reading the manifest by itself, before anything is restored, gives what the question to the
  // user is built from; on failure the reason arrives in why.
  const auto manifest = ArchiveBackup::readManifest(archive(), &why);
  ASSERT_TRUE(manifest) << why.toStdString();
  EXPECT_EQ(manifest->holds, ArchiveManifest::Holds::Company);
  EXPECT_EQ(manifest->company, "Sample Farm");
  EXPECT_EQ(manifest->dataVersion, "1.02.01");
  EXPECT_EQ(manifest->files, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  EXPECT_TRUE(
      ArchiveBackup::restoreQuestion(*manifest, archive())
          .startsWith("The backup " + archive() + " holds the company Sample Farm, backed up on "));

  // With the folder gone, whatever is compared afterwards can only have come from the archive, and
  // the restore has to make the folder itself.
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  // The snapshot still has notes.txt, which the archive does not carry, so it is taken out before
  // the comparison. Comparing whole maps also catches a file too many.
  auto expected = before;
  expected.erase("notes.txt");
  EXPECT_EQ(contents(company()), expected);
}

TEST_F(ArchiveBackupTest, OneDatabaseIsToldInTheSingular) {
  // Leaves one database in the company, the count for which the message must say "1 database was"
  // and not "databases were".
  fs::remove(company() / "CompanyDefault2.MDB");
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_TRUE(outcome.message.contains(" is complete: 1 database was written to "))
      << outcome.message.toStdString();
}

TEST_F(ArchiveBackupTest, SettingsRoundTripLeavesTheUtilitysOwnSettings) {
  // The snapshot is taken before the backup, so its QvLast.MDB is what the restore must bring
  // back.
  const auto before = contents(program.path());
  const auto backup = ArchiveBackup::backupSettings(mediaPath());
  ASSERT_TRUE(backup.done);
  EXPECT_TRUE(backup.message.startsWith("The backup of the program settings is complete: "))
      << backup.message.toStdString();
  // Both files change after the backup, and the restore must treat them differently: QvLast.MDB
  // comes back as it was, while QvFlags.mdb keeps the newer bytes.
  write(program.path() / "QvLast.MDB", "damaged");
  write(program.path() / "QvFlags.mdb", "changed since");
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::ProgramSettings);
  ASSERT_TRUE(restored.done);
  // The settings are many: they "were" restored.
  EXPECT_EQ(restored.message, "The program settings were restored from " + archive() + ".");
  // Not const, because operator[] is used on it: a file that is not there reads as an empty string
  // and fails the comparison, where at() would throw.
  auto after = contents(program.path());
  EXPECT_EQ(after["QvLast.MDB"], before.at("QvLast.MDB"));
  EXPECT_EQ(after["QvFlags.mdb"], "changed since");
}

// Each archive must be refused with its own reason, and the company's books must stay byte for
// byte as they were. The refusals here come from the manifest, the entry names, a cut archive and
// an absent one.
TEST_F(ArchiveBackupTest, ArchivesThatMustNotBeRestored) {
  const auto books = contents(company());
  // One archive to refuse: a label for the failure output, the entries as name and bytes, and the
  // part of the message that tells the reason.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* says;
  };
  // A company name with a path in it spoils the manifest itself, so it gets the same answer as a
  // foreign manifest. The settings case has a manifest that can be read, and fails only because a
  // company was asked for.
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
    // The message alone proves little: the folder is read again, so a restore that replaced a file
    // and then reported a refusal would fail here.
    EXPECT_EQ(contents(company()), books) << c.what;
  }

  // A truncated archive.
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  // A zip file keeps its central directory at the end, so the first half of the file has lost the
  // index of its entries. This must be told as damage, not as a foreign archive.
  const std::string whole = bytes(media.path() / "MyBack.Zip");
  write(media.path() / "MyBack.Zip", whole.substr(0, whole.size() / 2));
  const auto truncated = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(truncated.done);
  EXPECT_TRUE(truncated.message.contains("is damaged")) << truncated.message.toStdString();
  EXPECT_EQ(contents(company()), books);

  // No archive at all.
  fs::remove(media.path() / "MyBack.Zip");
  // An absent archive has a message of its own, compared whole, so the restore and
  // noArchiveMessage cannot drift apart.
  EXPECT_EQ(ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company).message,
            ArchiveBackup::noArchiveMessage(archive()));
}

// A zip entry as another archiver writes it: with the mode of a file system entry.
void addEntry(zip_t* za, const std::string& name, const std::string& data, unsigned mode) {
  // The last argument, 0, leaves the buffer with the caller. libzip reads it when the archive is
  // closed, so data must live and stay unchanged until zip_close returns; a temporary passed here
  // would be gone by then.
  zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
  const zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  // For a Unix entry the upper 16 bits of the attributes hold the file mode. A link, S_IFLNK |
  // 0777, is 0xA1FF and is stored as 0xA1FF0000.
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(mode) << 16);
}

TEST_F(ArchiveBackupTest, OnlyTheDatabasesItListsAsPlainFilesThatOpenAreRestored) {
  const auto books = contents(company());
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  // Each archive has a manifest and one more entry; mode is the Unix mode that entry claims, which
  // is what tells a link from a plain file.
  struct Case {
    const char* what;
    std::string manifest;
    std::string name, data;
    unsigned mode;
    const char* says;
  };
  // The bytes of a link entry are its target. The program is listed in its manifest and still
  // refused, so being listed is not enough: the name must also be one of a database. In the last
  // case the entry itself is good, and the refusal comes from a listed file that is not there.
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
    // ZIP_EXCL makes zip_open fail if the file exists, so the archive of the round before has to
    // go first. In the first round there is nothing to remove, which is no error.
    fs::remove(media.path() / "MyBack.Zip");
    int code = 0;
    zip_t* za = zip_open((media.path() / "MyBack.Zip").c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    ASSERT_TRUE(za);
    // The manifest goes in as an ordinary file, so that only the second entry can cause the
    // refusal.
    addEntry(za, "QvBackup.manifest", c.manifest, S_IFREG | 0644);
    addEntry(za, c.name, c.data, c.mode);
    // Closing is what writes the archive to disk; the restore must not run before it has
    // succeeded.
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
  // What the user was shown and agreed to; the restore gets it back below to compare with the
  // archive it then finds.
  const auto asked = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(asked);
  // The archive is replaced by one of another company before the restore runs.
  makeArchive({{"QvBackup.manifest",
                "Kind=Qv Accounting backup\nHolds=Company\nCompany=Other Farm\nWritten=x\n"}});
  // The new archive also holds a company and has a manifest in the right form, so the kind alone
  // would let it through. Only the comparison with asked can tell the two apart.
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company, asked);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.contains("no longer the backup you chose"))
      << outcome.message.toStdString();
  // The refusal must come before a folder is made for the other company.
  EXPECT_FALSE(fs::exists(program.path() / "Other Farm"));
}

// The first entry is whole and passes its check, and the error appears only at the last. A restore
// that put files in place as it read them would by then have replaced the first one.
TEST_F(ArchiveBackupTest, AnEntryDamagedPastTheFirstRestoresNothing) {
  writeWithDamagedLast(bytes(company() / "CompanyDefault.MDB"));

  // Over the company's books, and where the company has no folder yet.
  const auto books = contents(company());
  auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.message.startsWith("Errors detected.  Restore Aborted."))
      << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), books);

  // The second round has no books to preserve; what matters is that the failed restore leaves no
  // folder behind, neither empty nor holding the good first file.
  fs::remove_all(company());
  outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  EXPECT_FALSE(outcome.done);
  EXPECT_FALSE(fs::exists(company()));
}

// The files are checked while the next ones are read; what the restore tells is what taking
// them one by one meets first: the first file is no database, though the last is damaged too.
TEST_F(ArchiveBackupTest, AFileThatIsNoDatabaseIsToldBeforeADamagedOneAfterIt) {
  // The filler makes the text longer than 4096 bytes, so it is its content and not a short length
  // that keeps it from being a database.
  writeWithDamagedLast("not a database at all, but as long as a page of one " +
                       std::string(4096, 'x'));
  const auto books = contents(company());
  // The order of the rounds matters: the folder is removed for the second and not put back, so the
  // round that compares the books must run first.
  for (bool folder : {true, false}) {
    if (!folder) fs::remove_all(company());
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.message.contains("CompanyDefault.MDB is not a database of this program"))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("Nothing was restored")) << outcome.message.toStdString();
    // Without the folder there is nothing to compare; that round is judged after the loop, where
    // the folder must still not exist.
    if (folder) {
      EXPECT_EQ(contents(company()), books);
    }
  }
  EXPECT_FALSE(fs::exists(company()));
}

// The company's name has accents and a space, and must survive as the name in the manifest, as the
// folder the restore makes and in the text of the message.
TEST_F(ArchiveBackupTest, ForeignLettersInNames) {
  fs::create_directories(program.path() / "Ferme Éloïse");
  fs::copy_file(company() / "CompanyDefault.MDB",
                program.path() / "Ferme Éloïse" / "CompanyDefault.MDB");
  // A database of a name no company of this program holds is left out, and told.
  fs::copy_file(company() / "CompanyDefault.MDB",
                program.path() / "Ferme Éloïse" / "Données Éloïse.MDB");
  // Read from the sample company, which is not touched here, so it still serves for comparison
  // once the other folder is gone.
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const auto backup = ArchiveBackup::backupCompany("Ferme Éloïse", mediaPath());
  ASSERT_TRUE(backup.done) << backup.message.toStdString();
  // The files left out are told at the very end, after the success, so a backup that skips one
  // still counts as done.
  EXPECT_TRUE(backup.message.endsWith(
      " read back without error.  Left out, as no database of this program: Données Éloïse.MDB."))
      << backup.message.toStdString();
  fs::remove_all(program.path() / "Ferme Éloïse");
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  // The map has exactly one file: had the other database been archived after all, it would show up
  // here as an extra entry.
  EXPECT_EQ(contents(program.path() / "Ferme Éloïse"),
            (std::map<std::string, std::string>{{"CompanyDefault.MDB", books}}));
}

std::uint32_t crcOf(const std::string& data) {
  // zlib takes the length as a 32-bit uInt, so this holds for data below 4 GiB, which the test
  // databases are.
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// A mark as anyone can write it: the size and checksum of the bytes.
std::string checkedLine(const std::string& name, const std::string& data) {
  // Eight hex digits and the closing zero. %08x pads on the left, so a checksum of 0x1a2b is
  // written as 00001a2b.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", crcOf(data));
  // Has the layout of a seal line, but 8 digits where a seal has 64. The parser drops such a mark,
  // so the file it names gets the full check.
  return "Checked=" + std::to_string(data.size()) + " " + crc + " " + name + "\n";
}

TEST_F(ArchiveBackupTest, TheBackupSealsEachDatabaseItFoundWholeWithTheBytesItChecked) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->files, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  // Both databases are whole, so each must have a mark; a database without one would still be
  // listed in files.
  ASSERT_EQ(manifest->checked.size(), 2);
  // Each seal is this installation's over the name and the digest of the file's own bytes.
  const auto key = qv::backup::BackupSettings::archiveKey(false);
  ASSERT_TRUE(key);
  // The key file must be open to its owner alone, mode 0600. The mask keeps the nine permission
  // bits and leaves out the set-id and sticky bits.
  EXPECT_EQ(fs::status(keyFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  qv::archive::ZipReader reader(archiveFile().string());
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    const std::string data = bytes(company() / name);
    // markOf gives a null pointer when the manifest has no mark of that name, hence the check
    // before it is used.
    const auto* mark = manifest->markOf(name);
    ASSERT_TRUE(mark) << name;
    EXPECT_EQ(mark->size, data.size());
    // The seal is worked out twice, from the digest the reader finds in the archive and from the
    // one made of the file on disk. Both must agree with the mark, which ties the seal to the
    // archived entry and to the company's file.
    EXPECT_EQ(mark->seal, ArchiveManifest::seal(*key, name, reader.digestOf(name))) << name;
    EXPECT_EQ(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data))) << name;
    // A digest made with the other flag, or of one byte more, must give another seal; otherwise
    // the equalities above would prove nothing.
    EXPECT_NE(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data, true))) << name;
    EXPECT_NE(mark->seal, ArchiveManifest::seal(*key, name, entryDigest(data + "x"))) << name;
  }
  const auto whole = contents(company());
  // The marks are then put to use: a restore of sealed files must give the same bytes.
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(company()), whole);
}

// A database longer than its pages is whole to the engine, but not what a sealed file must be:
// it goes unsealed, and is checked in full and restored as it is.
TEST_F(ArchiveBackupTest, ADatabaseLongerThanItsPagesIsCheckedInFullAndRestored) {
  // Adds 4096 bytes after the last page. The backup must still take the file, as the engine finds
  // nothing wrong with it.
  write(company() / "CompanyDefault2.MDB",
        bytes(company() / "CompanyDefault2.MDB") + std::string(4096, 'x'));
  const auto before = contents(company());
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  // Two databases are archived but only one is marked: the longer one goes without a seal, and the
  // backup succeeds all the same.
  ASSERT_EQ(manifest->checked.size(), 1);
  EXPECT_EQ(manifest->checked.front().file, "CompanyDefault.MDB");
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  // The added bytes come back too. The same kind of file is refused when it carries a seal, as the
  // next test shows, so leaving it unsealed is what lets it be restored.
  EXPECT_EQ(contents(company()), before);
}

// A mark vouches only when this installation sealed the very bytes read back: anything else is
// checked in full, and a file it vouches for must still open as a database of its full length.
TEST_F(ArchiveBackupTest, AMarkThatIsNotTheEntrysGetsTheFullCheck) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  // The bytes of a database with a damaged table, which the full check must refuse. If a mark
  // wrongly spared them that check, the restore would succeed and the test would fail.
  const std::string damaged = withDamagedTable(company() / "CompanyDefault.MDB");
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  // A key of the right length, 32 bytes, that is not this installation's.
  const QByteArray otherKey(32, 'o');
  struct Case {
    const char* what;
    std::string mark;  // the manifest's mark of the entry
    std::string data;  // the entry
    const char* says;
  };
  // The first five cases carry the damaged bytes with no mark or one that does not fit them, so
  // the full check must run and find the damage. The last three have a true seal of their own
  // bytes, so the seal matches, and the refusal has to come from opening the file or from
  // comparing its length with its pages.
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
    // The mark is added as a line after the list of files; an empty one leaves a manifest without
    // marks.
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
    // Shows that the refusals above are due to the entry and its mark: with whole books the same
    // layout is restored, and a seal is not needed for it.
    makeArchive({{"QvBackup.manifest", listed + mark}, {"CompanyDefault.MDB", books}});
    EXPECT_TRUE(ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company).done);
  }
}

// The archive's checksum is what stops a damaged entry before anything is replaced, sealed or
// not: nothing is restored.
TEST_F(ArchiveBackupTest, AMarkedEntryDamagedInTheArchiveRestoresNothing) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string last = bytes(company() / "CompanyDefault2.MDB");
  // The seals are of the undamaged bytes. Their last argument, true, goes with the true that
  // writeRawArchive gets for the same entries, as the flag changes the digest.
  const std::string manifest =
      companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n" +
      sealLine("CompanyDefault.MDB", books, true) + sealLine("CompanyDefault2.MDB", last, true);
  // The entries are stored as they are, so the bytes of a database can be found in the archive
  // file. The manifest comes last here, after the databases it describes.
  writeRawArchive({{"CompanyDefault.MDB", &books, true},
                   {"CompanyDefault2.MDB", &last, true},
                   {"QvBackup.manifest", &manifest, true}});
  const fs::path path = media.path() / "MyBack.Zip";
  std::string data = bytes(path);
  // The first 100 bytes serve to find where the data starts; not finding them would mean that the
  // entry had not been stored as it is.
  const std::size_t at = data.find(last.substr(0, 100));
  ASSERT_NE(at, std::string::npos);
  // The exclusive or turns one bit over, so the byte is sure to change: 0x00 becomes 0x10, and
  // 0x10 becomes 0x00. The length stays the same and the recorded checksum is left alone, so it no
  // longer fits the data.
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

// Writes a manifest as text and reads it back, then feeds the parser lines that are almost marks.
// A broken mark must cost the file its mark, not make the manifest unreadable.
TEST_F(ArchiveBackupTest, TheManifestKeepsItsMarksAndTakesNoBrokenOne) {
  ArchiveManifest m;
  m.company = "Ferme Éloïse";
  m.written = "2026-12-01 10:00:00";
  m.files = {"CompanyDefault.MDB", "B.MDB"};
  const QByteArray seal =
      QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  // The name has a space and accents, the size does not fit in 32 bits, and the second size is 0.
  // The first file is not in m.files, so a mark is kept even when its file is not listed.
  m.checked = {{"Données Éloïse.MDB", 123456789012ULL, seal}, {"B.MDB", 0, QByteArray(32, 'b')}};
  const auto back = ArchiveManifest::parse(m.text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->checked, m.checked);
  ASSERT_TRUE(back->markOf("Données Éloïse.MDB"));
  EXPECT_EQ(back->markOf("Données Éloïse.MDB")->seal, seal);
  // Names of marks are compared letter for letter; a name that differs in case has no mark.
  EXPECT_FALSE(back->markOf("données éloïse.mdb"));
  // The form of a line is size, seal in lower-case hex, name. The name stands last because it may
  // hold spaces, as this one does.
  EXPECT_TRUE(
      m.text().contains("\nChecked=123456789012 "
                        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff "
                        "Données Éloïse.MDB\n"))
      << m.text().toStdString();

  const std::string hex(64, 'a');
  // In turn: no name, a seal of 8 digits, one of 63, a size in words, 64 characters with a g among
  // them, a capital A, a negative size, nothing at all, and no seal. The capital is refused
  // because the seal is taken only in the form in which it is written.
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
    // The manifest itself must still be read, with just the mark left out; its file then gets the
    // full check, like one of an archive without marks.
    ASSERT_TRUE(read) << line;
    EXPECT_TRUE(read->checked.isEmpty()) << line;
  }
}

}  // namespace
}  // namespace qv::test
