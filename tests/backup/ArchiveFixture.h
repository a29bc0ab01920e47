#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backup/ArchiveBackup.h"
#include "backup/BackupSettings.h"
#include "platform/archive/ZipArchive.h"
#include "support/DamagedBooks.h"
#include "support/backup/BackupFolders.h"

namespace qv::test {

// The program folder, the sample company and the backup media of BackupFolders, with archives
// made by hand.
class ArchiveFixture : public BackupFolders {
 protected:
  QString archive() const { return QString::fromStdString((media.path() / "MyBack.Zip").string()); }
  std::filesystem::path archiveFile() const { return media.path() / "MyBack.Zip"; }

  // An archive made by hand, with the given entries (name, text): the manifest as a text, the
  // others deflated as a backup deflates its files.
  void makeArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::filesystem::remove(archiveFile());
    std::vector<qv::archive::ZipSource> sources;
    std::vector<std::filesystem::path> files;
    for (const auto& [name, text] : entries) {
      if (name == "QvBackup.manifest") {
        sources.push_back({name, {}, text});
        continue;
      }
      files.push_back(media.path() / ("entry" + std::to_string(files.size()) + ".bin"));
      write(files.back(), text);
      sources.push_back({name, files.back().string(), {}});
    }
    qv::archive::writeZip(archiveFile().string(), sources);
    for (const auto& file : files) std::filesystem::remove(file);
  }
  // An archive made by hand with libzip, entry by entry in the order given, each deflated or
  // stored as it is (so that one of its bytes can be changed).
  struct RawEntry {
    const char* name;
    const std::string* data;
    bool stored;
  };
  void writeRawArchive(std::initializer_list<RawEntry> entries) {
    const std::filesystem::path path = archiveFile();
    std::filesystem::remove(path);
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
  static std::string companyManifest() {
    return "Kind=Qv Accounting backup\nHolds=Company\nCompany=Sample Farm\nWritten=2026-12-01 "
           "10:00:00\nDataVersion=1.02.01\n";
  }
  static std::string settingsManifest() {
    return "Kind=Qv Accounting backup\nHolds=Program Settings\nWritten=2026-12-01 "
           "10:00:00\nDataVersion=1.02.01\n";
  }

  // The books with the root page of their details' table overwritten: the file opens, its
  // schema reads, but its pages do not hold together.
  static std::string withDamagedTable(const std::filesystem::path& books) {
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
    std::string data = bytes(books);
    EXPECT_GT(root, 1);
    EXPECT_GT(pageSize, 0);
    const std::size_t at = static_cast<std::size_t>((root - 1) * pageSize);
    for (std::size_t i = 0; i < static_cast<std::size_t>(pageSize) && at + i < data.size(); ++i)
      data[at + i] = static_cast<char>(0xA5 ^ (i * 7));
    return data;
  }

  // The books with free pages (every posting deleted), the first trunk page of their list a
  // page of garbage: no table's check reads it.
  static std::string withDamagedFreePages(const std::filesystem::path& books) {
    const std::filesystem::path copy = books.string() + ".free";
    std::filesystem::copy_file(books, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* c = nullptr;
    sqlite3_open(copy.c_str(), &c);
    EXPECT_EQ(sqlite3_exec(c, "DELETE FROM Details; DELETE FROM Records", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(c);
    const auto pageSize = static_cast<std::size_t>(qv::test::pageSizeOf(copy.string()));
    const auto trunk = static_cast<std::size_t>(qv::test::firstFreeListTrunk(copy.string()));
    std::string data = bytes(copy);
    std::filesystem::remove(copy);
    EXPECT_GT(trunk, 1u) << "no free pages";
    const std::size_t at = (trunk - 1) * pageSize;
    for (std::size_t i = 0; i < pageSize && at + i < data.size(); ++i)
      data[at + i] = static_cast<char>(0xA5 ^ (i * 7));
    return data;
  }

  // The digest of an entry holding these bytes, deflated as a backup deflates them (or stored),
  // as the restore takes it.
  qv::archive::ContentDigest entryDigest(const std::string& data, bool stored = false) {
    const std::filesystem::path scratch = media.path() / "scratch.zip";
    std::filesystem::remove(scratch);
    if (stored) {
      int code = 0;
      zip_t* za = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
      EXPECT_NE(za, nullptr);
      const zip_int64_t i =
          zip_file_add(za, "x", zip_source_buffer(za, data.data(), data.size(), 0), 0);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
      EXPECT_EQ(zip_close(za), 0);
    } else {
      // A file's entry, deflated as the backup deflates its copies.
      const std::filesystem::path file = media.path() / "scratch.bin";
      write(file, data);
      qv::archive::writeZip(scratch.string(), {{"x", file.string(), {}}});
      std::filesystem::remove(file);
    }
    const auto digest = qv::archive::ZipReader(scratch.string()).digestOf("x");
    std::filesystem::remove(scratch);
    return digest;
  }
  // The manifest's mark of a file with these bytes, sealed with a key.
  std::string sealLine(const std::string& name, const std::string& data, const QByteArray& key,
                       bool stored = false) {
    const QByteArray seal = qv::backup::ArchiveManifest::seal(key, QString::fromStdString(name),
                                                              entryDigest(data, stored));
    return "Checked=" + std::to_string(data.size()) + " " + seal.toHex().toStdString() + " " +
           name + "\n";
  }
  // The same, with this installation's key (made when it has none yet).
  std::string sealLine(const std::string& name, const std::string& data, bool stored = false) {
    const auto key = qv::backup::BackupSettings::archiveKey(true);
    EXPECT_TRUE(key);
    return sealLine(name, data, key.value_or(QByteArray(32, 'k')), stored);
  }
  std::filesystem::path keyFile() const {
    return program.path() / qv::backup::BackupSettings::keyFileName().toStdString();
  }
  // This installation moved to another computer: its key is another.
  void becomeAnotherInstallation() {
    std::filesystem::remove(keyFile());
    ASSERT_TRUE(qv::backup::BackupSettings::archiveKey(true));
  }
};

}  // namespace qv::test
