// A backup as it writes its archive: the new archive replaces the last only once it is made from
// whole databases, checked as it is deflated and read back as written; whatever fails on the way
// leaves the last backup as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/ArchiveBackupFixture.h"
#include "backup/BackupRefusal.h"
#include "backup/FileTransfer.h"
#include "backup/Snapshot.h"
#include "platform/archive/ParallelDeflate.h"
#include "platform/db/WholeCheck.h"
#include "platform/files/FileSteps.h"
#include "platform/files/Processors.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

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
