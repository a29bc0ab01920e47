/*
 * Hands altered, mislabelled and genuine archives to the backup code and checks the outcome, the
 * wording of the message and the bytes left in the folders. The fixture's helpers make databases
 * through SQLite and write archives through libzip, either honest ones or ones whose headers lie
 * about sizes. A typical test records the folder's contents, writes an archive to the shared
 * archive path, restores from it and compares the folder again. Archive path, company folder and
 * program folder are shared by the rounds of a loop, so a round that changes one must rebuild it
 * before the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QString>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../../bench/BenchChild.h"
#include "backup/ArchiveBackup.h"
#include "backup/ArchiveFixture.h"
#include "backup/BackupSettings.h"
#include "backup/CompanyCopyRule.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/ChildAsOthers.h"
#include "support/DeclaredSizes.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qv::backup::ArchiveBackup;
using qv::backup::ArchiveManifest;

// Archives no backup of this program writes: each is refused before anything is replaced, the
// books stay byte for byte as they were, and the message names the file and why.
class HostileArchiveTest : public ArchiveFixture {
 protected:
  // A database made with SQL, as its bytes.
  std::string database(const std::string& sql) {
    // The scratch file is removed before use so that the SQL starts on an empty database, since a
    // leftover table would make its CREATE TABLE fail. It is removed again at the end so that it
    // does not lie among the backup media.
    const fs::path file = media.path() / "made.db";
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // Closed before the bytes are read and the file is deleted, so that no connection still holds
    // it.
    sqlite3_close(db);
    const std::string data = bytes(file);
    fs::remove(file);
    return data;
  }
  std::string shipped(const std::string& name) { return bytes(programDir() / name); }

  // An archive whose first entry, the manifest, inflates to `inflated` bytes of blanks while
  // the archive's directory says what `declared` says (its true size when 0).
  void writeInflatingManifest(std::uint64_t inflated, std::uint32_t declared) {
    // ZIP_EXCL makes zip_open fail on a file that exists, so an archive from an earlier call has
    // to go first.
    fs::remove(archiveFile());
    int code = 0;
    zip_t* za = zip_open(archiveFile().c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    // An ASSERT in a helper returns from the helper alone; the calling test goes on, with the
    // failure recorded.
    ASSERT_NE(za, nullptr);
    struct Blanks {
      std::uint64_t size, at = 0;
    };
    // The libzip source takes over this state: zip_close reads through it, and the callback
    // deletes it on ZIP_SOURCE_FREE. Nothing else here may delete it.
    auto* blanks = new Blanks{inflated};
    // Makes the blanks piece by piece as libzip asks for them. Building 128 MiB in memory would
    // raise this process's own peak, which the oversized-manifest test measures, and so hide what
    // the reading costs.
    auto callback = [](void* state, void* data, zip_uint64_t length,
                       zip_source_cmd_t command) -> zip_int64_t {
      auto* b = static_cast<Blanks*>(state);
      switch (command) {
        case ZIP_SOURCE_OPEN:
          // Starts again at the first byte, so a source opened a second time gives the whole
          // content once more.
          b->at = 0;
          return 0;
        case ZIP_SOURCE_READ: {
          // Gives what is left when that is less than the buffer. With 100 bytes in all and a
          // buffer of 64, the calls return 64, then 36, then 0, and 0 tells libzip that the data
          // has ended.
          const zip_uint64_t n = std::min<zip_uint64_t>(length, b->size - b->at);
          std::memset(data, ' ', n);
          b->at += n;
          return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
          return 0;
        case ZIP_SOURCE_STAT: {
          auto* st = static_cast<zip_stat_t*>(data);
          zip_stat_init(st);
          st->size = b->size;
          // zip_stat_init clears the valid mask, and libzip uses just the fields marked in it, so
          // the size would be ignored without this bit.
          st->valid |= ZIP_STAT_SIZE;
          return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
          delete b;
          return 0;
        case ZIP_SOURCE_SUPPORTS:
          // The -1 ends the variable argument list. Seeking is not among the commands, so libzip
          // reads this source from front to back.
          return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
        default:
          return -1;
      }
    };
    zip_source_t* source = zip_source_function(za, callback, blanks);
    const zip_int64_t index = zip_file_add(za, "QvBackup.manifest", source, ZIP_FL_ENC_UTF_8);
    // The manifest has to be entry 0, because the next call sets the compression by that index.
    ASSERT_EQ(index, 0);
    ASSERT_EQ(zip_set_file_compression(za, 0, ZIP_CM_DEFLATE, 1), 0);
    const std::string books = bytes(company() / "CompanyDefault.MDB");
    // The last argument, 0, leaves the buffer with the caller and libzip does not copy it. The
    // string must therefore live until zip_close, which is when the entries are read and
    // compressed.
    zip_file_add(za, "CompanyDefault.MDB", zip_source_buffer(za, books.data(), books.size(), 0),
                 ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(za), 0);
    // With 0 the headers keep the true size that zip_close wrote. Otherwise the finished file is
    // changed in place, and just the inflated size: the compressed size stays right, so the stream
    // can still be found and read.
    if (declared == 0) return;
    // The directory lies: the local header's and the central directory's sizes say less.
    ASSERT_TRUE(changeDeclaredSizes(archiveFile(), "QvBackup.manifest",
                                    [&](DeclaredSizes& s) { s.size = declared; }));
  }

  // The books and their second file as a backup holds them, the manifest last: the first
  // deflated, the second deflated or stored, and sealed when asked. Then work is done on the
  // company since.
  void archiveWithWorkSince(bool stored, bool sealed) {
    // Both files are read before the later work is done, so the archive holds the earlier state of
    // the company.
    const std::string books = bytes(company() / "CompanyDefault.MDB");
    const std::string second = bytes(company() / "CompanyDefault2.MDB");
    std::string manifest =
        companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n";
    // The seal covers the second file alone; the books have no such line in either form of the
    // archive.
    if (sealed) manifest += sealLine("CompanyDefault2.MDB", second, stored);
    if (stored) {
      writeRawArchive({{"CompanyDefault.MDB", &books, false},
                       {"CompanyDefault2.MDB", &second, true},
                       {"QvBackup.manifest", &manifest, false}});
    } else {
      makeArchive({{"CompanyDefault.MDB", books},
                   {"CompanyDefault2.MDB", second},
                   {"QvBackup.manifest", manifest}});
    }
    // From here on the company differs from the archive. Without that, a restore that wrongly
    // replaced a file would put back the same bytes, and comparing the contents could not show it.
    workSince();
  }
  // What a restore refused for an entry whose sizes are not what it holds begins with.
  QString damagedSizes() const {
    return "Errors detected.  Restore Aborted.  The backup " + archive() +
           " is damaged and cannot be restored.  Nothing was restored.  The entry "
           "CompanyDefault2.MDB of " +
           archive() + " is damaged: ";
  }

  // On Linux ru_maxrss is in KiB and is a high-water mark that does not fall again. A difference
  // of two readings therefore shows growth beyond the highest point reached before the first.
  static long peakMemoryKiB() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }
};

// Runs a table of archives whose manifests are well formed but whose database bytes do not fit the
// entry's name. The refusal has to come from looking into the database, and the message is checked
// at its start, in its middle and at its end.
TEST_F(HostileArchiveTest, DatabasesThatAreNotWhatTheirNamesSay) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  const std::string payroll = shipped("Sample Farm/CompanyPayroll.MDB");
  // The case that uses these bytes gives their true length in its Checked line, followed by 64
  // letters a in place of a real digest. The refusal shows that such a line does not spare the
  // file its check.
  const std::string damaged = withDamagedTable(company() / "CompanyDefault.MDB");
  const std::string listed = companyManifest() + "File=CompanyDefault.MDB\n";
  struct Case {
    const char* what;
    std::string manifest;
    std::string name, data;
    // A piece the message must contain. One case ends at an opening parenthesis, which leaves the
    // detail after it free to vary.
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a 0-byte books", listed, "CompanyDefault.MDB", "",
       "The file CompanyDefault.MDB is not the books of this program (it is empty)."},
      {"a database of another layout", listed, "CompanyDefault.MDB",
       database("CREATE TABLE Foo (a)"),
       "The file CompanyDefault.MDB is not the books of this program (it has no table "
       "Entities)."},
      {"the payroll database under the books' name", listed, "CompanyDefault.MDB", payroll,
       "The file CompanyDefault.MDB is not the books of this program (it is the payroll "
       "database, CompanyPayroll.MDB)."},
      {"books missing one table", listed, "CompanyDefault.MDB",
       [&] {
         // The table is dropped in a copy, so the company's own books stay as they are for the
         // comparison. What comes out is a readable database that lacks a single table.
         const fs::path copy = media.path() / "copy.MDB";
         write(copy, books);
         sqlite3* db = nullptr;
         sqlite3_open(copy.c_str(), &db);
         sqlite3_exec(db, "DROP TABLE TaxScheduleNames", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         const std::string data = bytes(copy);
         fs::remove(copy);
         return data;
       }(),
       "The file CompanyDefault.MDB is not the books of this program (it has no table "
       "TaxScheduleNames)."},
      {"damaged books with a hand-written mark",
       listed + "Checked=" + std::to_string(damaged.size()) + " " + std::string(64, 'a') +
           " CompanyDefault.MDB\n",
       "CompanyDefault.MDB", damaged,
       "The file CompanyDefault.MDB is not a database of this program ("},
      {"the books under the payroll database's name", listed + "File=CompanyPayroll.MDB\n",
       "CompanyPayroll.MDB", books,
       "The file CompanyPayroll.MDB is not the payroll database of this program (it is the "
       "books, CompanyDefault.MDB)."},
      {"the payroll database under the H-2A report database's name",
       listed + "File=H2EmployeePayReport.MDB\n", "H2EmployeePayReport.MDB", payroll,
       "The file H2EmployeePayReport.MDB is not the H-2A report database of this program (it "
       "is the payroll database, CompanyPayroll.MDB)."},
  };
  // Taken once for the whole loop: no case may change the folder, so a change made by one round
  // would also show in the later ones.
  const auto before = contents(company());
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> entries = {{"QvBackup.manifest", c.manifest},
                                                                {c.name, c.data}};
    // The manifest lists the books in these cases too, so genuine ones are added. The refusal is
    // then about the mislabelled file and not about missing books.
    if (c.name != "CompanyDefault.MDB") entries.emplace_back("CompanyDefault.MDB", books);
    makeArchive(entries);
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.startsWith("The backup " + archive() + " cannot be restored: "))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QString::fromStdString(c.says)))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("  Nothing was restored.")) << c.what;
    EXPECT_EQ(contents(company()), before) << c.what;
  }
}

// Refused from the archive's directory and manifest alone, before the user is asked.
TEST_F(HostileArchiveTest, ManifestsThatListNoCompanysDatabases) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  // Leaves out the Company line, so that the cases about blank names can write their own.
  const std::string manifestOf = "Kind=Qv Accounting backup\nHolds=Company\nWritten=x\n";
  struct Case {
    const char* what;
    std::string manifest;
    // The entries besides the manifest, which the loop puts in front of them.
    std::vector<std::pair<std::string, std::string>> files;
    std::string says;
  };
  // Cases that look alike differ in one point. Listing both CompanyDefault.MDB and
  // companydefault.mdb is refused because the two are one file to the program; listing just the
  // first, with both in the archive, is refused because the other is not listed. Data version
  // 1.02.02 is one step above the 1.02.01 this program works with.
  const std::vector<Case> cases = {
      {"no file listed", companyManifest(), {}, "cannot be restored: it lists no database."},
      {"a company of three blanks",
       manifestOf + "Company=   \nFile=CompanyDefault.MDB\n",
       {{"CompanyDefault.MDB", books}},
       "cannot be restored: the company it names (\"   \") is blank or begins with a blank, "
       "which no company's name does."},
      {"a company beginning with a blank",
       manifestOf + "Company= Sample Farm\nFile=CompanyDefault.MDB\n",
       {{"CompanyDefault.MDB", books}},
       "the company it names (\" Sample Farm\") is blank or begins with a blank"},
      {"an extra database",
       companyManifest() + "File=CompanyDefault.MDB\nFile=Extra.MDB\n",
       {{"CompanyDefault.MDB", books}, {"Extra.MDB", books}},
       "cannot be restored: Extra.MDB is not a database a company of this program holds."},
      {"a second books in other letters",
       companyManifest() + "File=CompanyDefault.MDB\nFile=companydefault.mdb\n",
       {{"CompanyDefault.MDB", books}, {"companydefault.mdb", books}},
       "cannot be restored: companydefault.mdb and CompanyDefault.MDB are one file to this "
       "program"},
      {"a second books in other letters, not listed",
       companyManifest() + "File=CompanyDefault.MDB\n",
       {{"CompanyDefault.MDB", books}, {"companydefault.mdb", books}},
       "cannot be restored: companydefault.mdb is not one of the databases it lists."},
      {"a database listed twice",
       companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault.MDB\n",
       {{"CompanyDefault.MDB", books}},
       "cannot be restored: CompanyDefault.MDB and CompanyDefault.MDB are one file"},
      {"no books",
       companyManifest() + "File=CompanyDefault2.MDB\n",
       {{"CompanyDefault2.MDB", bytes(company() / "CompanyDefault2.MDB")}},
       "cannot be restored: it holds no books (CompanyDefault.MDB)."},
      {"a newer data version",
       "Kind=Qv Accounting backup\nHolds=Company\nCompany=Sample Farm\nWritten=x\n"
       "DataVersion=1.02.02\nFile=CompanyDefault.MDB\n",
       {{"CompanyDefault.MDB", books}},
       "cannot be restored: it was made by a newer version of the software (data version "
       "1.02.02; this one works with data version 1.02.01).  Install the latest version, then "
       "restore it."},
  };
  const auto before = contents(company());
  for (const Case& c : cases) {
    auto entries = c.files;
    entries.insert(entries.begin(), {"QvBackup.manifest", c.manifest});
    makeArchive(entries);
    QString why;
    EXPECT_FALSE(ArchiveBackup::readManifest(archive(), &why)) << c.what;
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done) << c.what;
    // A restore must give the same words as reading the manifest alone, so a caller that asks
    // first and one that restores straight away are told the same.
    EXPECT_EQ(outcome.message, why) << c.what;
    EXPECT_TRUE(outcome.message.contains(QString::fromStdString(c.says)))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("  Nothing was restored.")) << c.what;
    EXPECT_EQ(contents(company()), before) << c.what;
    // These are the folders a restore would create if it took the names from the two blank-company
    // cases as they stand.
    EXPECT_FALSE(fs::exists(program.path() / "   ")) << c.what;
    EXPECT_FALSE(fs::exists(program.path() / " Sample Farm")) << c.what;
  }
}

// Does for the program folder what the company cases do for a company, then restores a whole set
// of shipped databases to show that genuine ones are accepted.
TEST_F(HostileArchiveTest, TheProgramSettingsTakeOnlyTheProgramFoldersDatabases) {
  const auto before = contents(program.path());
  const std::string last = bytes(program.path() / "QvLast.MDB");
  struct Case {
    const char* what;
    std::string name, data;
    std::string says;
  };
  // The first case has genuine bytes under a name that does not belong; the other two have a name
  // that belongs over another database's bytes. Name and content are thus each shown to be
  // checked.
  const std::vector<Case> cases = {
      {"a database of no program", "Extra.MDB", last,
       "Extra.MDB is not a database of the program settings."},
      {"the payroll database as the current company's", "QvLast.MDB",
       shipped("Sample Farm/CompanyPayroll.MDB"),
       "The file QvLast.MDB is not the program's current-company database of this program (it "
       "is the payroll database, CompanyPayroll.MDB)."},
      {"the tax tables as their updates", "QvTaxUpdates.MDB", shipped("QvTaxDescriptions.MDB"),
       "The file QvTaxUpdates.MDB is not the tax-table updates database of this program (it is "
       "the tax-table database, QvTaxDescriptions.MDB)."},
  };
  for (const Case& c : cases) {
    makeArchive(
        {{"QvBackup.manifest", settingsManifest() + "File=" + c.name + "\n"}, {c.name, c.data}});
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::ProgramSettings);
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.message.contains(QString::fromStdString(c.says)))
        << c.what << ": " << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("  Nothing was restored.")) << c.what;
    EXPECT_EQ(contents(program.path()), before) << c.what;
  }
  // The shipped program folder's databases are each what its name says.
  std::vector<std::pair<std::string, std::string>> entries;
  // A restore that refused everything would pass the cases above; this archive has to be accepted.
  std::string manifest = settingsManifest();
  for (const char* name :
       {"1QvLast.MDB", "1QvDefault.MDB", "1PrinterLines.MDB", "QvTaxDescriptions.MDB",
        "QvTaxUpdates.MDB", "CompanyDefault.MDB", "CompanyDefault2.MDB", "CompanyPayroll.MDB",
        "CompanyTimeSheet.MDB", "H2AHours.MDB", "H2EmployeePayReport.MDB", "QvBudget.MDB",
        "SimpleInvoice.MDB", "QvFlags.mdb"}) {
    manifest += std::string("File=") + name + "\n";
    entries.emplace_back(name, shipped(name));
  }
  // Put in front after the loop, because the manifest's text is complete only once the names have
  // been added.
  entries.insert(entries.begin(), {"QvBackup.manifest", manifest});
  makeArchive(entries);
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::ProgramSettings);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  // The payroll database stands for those replaced. QvFlags.mdb is listed in the archive as well,
  // yet it is compared with the bytes from before the restore.
  EXPECT_EQ(bytes(program.path() / "CompanyPayroll.MDB"), shipped("CompanyPayroll.MDB"));
  // The utility's own settings stay as they are.
  EXPECT_EQ(bytes(program.path() / "QvFlags.mdb"), before.at("QvFlags.mdb"));
}

// The counterpart to the refused cases: one archive with nine databases, each under its right
// name, has to come back whole.
TEST_F(HostileArchiveTest, EveryDatabaseOfACompanyIsWhatItsNameSays) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string manifest = companyManifest();
  // Kept as a map from name to bytes, the form contents() returns, so that the restored folder can
  // be compared with it directly.
  const std::map<std::string, std::string> files = {
      {"CompanyDefault.MDB", bytes(company() / "CompanyDefault.MDB")},
      {"CompanyDefault2.MDB", bytes(company() / "CompanyDefault2.MDB")},
      {"CompanyPayroll.MDB", shipped("Sample Farm/CompanyPayroll.MDB")},
      {"CompanyTimeSheet.MDB", shipped("CompanyTimeSheet.MDB")},
      {"H2AHours.MDB", shipped("H2AHours.MDB")},
      {"H2EmployeePayReport.MDB", shipped("H2EmployeePayReport.MDB")},
      {"QvBudget.MDB", shipped("QvBudget.MDB")},
      {"SimpleInvoice.MDB", shipped("SimpleInvoice.MDB")},
      {"QvImportExceptions.MDB",
       database("CREATE TABLE FailedRecords (TheLine, thereason); CREATE TABLE SequenceDelete "
                "(Sequence); CREATE TABLE TimeSheets (EmployeeID, DateUsed, Sequence); CREATE "
                "TABLE RegularPay (Sequence)")},
  };
  // Holds the first place for the manifest, whose text is filled in after the loop has gathered
  // the names.
  entries.emplace_back("QvBackup.manifest", "");
  for (const auto& [name, data] : files) {
    manifest += "File=" + name + "\n";
    entries.emplace_back(name, data);
  }
  entries.front().second = manifest;
  makeArchive(entries);
  // With the folder gone, the restore has to create it, and the comparison shows exactly the
  // archive's files with nothing left from before.
  fs::remove_all(company());
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), files);
}

// Checks that a small archive with a huge manifest is refused at little cost in memory, whether
// its directory tells the true size or a false one.
TEST_F(HostileArchiveTest, AnOversizedManifestIsRefusedWithoutBeingReadWhole) {
  const auto before = contents(company());
  // Read before the first archive is written, so that writing and reading in both rounds count
  // against the limit at the end.
  const long peak = peakMemoryKiB();
  // 128 MiB of blanks, as the directory says it and as it lies about it.
  for (std::uint32_t declared : {0u, 100u}) {
    writeInflatingManifest(std::uint64_t(128) << 20, declared);
    // Blanks deflate to very little, so 134217728 bytes fit in a file under 8 MiB. The size of the
    // archive on disk gives no hint of what it inflates to.
    EXPECT_LT(fs::file_size(archiveFile()), 8u << 20);
    QString why;
    EXPECT_FALSE(ArchiveBackup::readManifest(archive(), &why));
    EXPECT_TRUE(why.startsWith("The backup " + archive() +
                               " is damaged and cannot be restored.  Nothing was restored.  "))
        << why.toStdString();
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, why);
    EXPECT_EQ(contents(company()), before);
    // The wording about the limit of 262144 bytes (256 KiB) is required where the directory tells
    // the truth. With a declared size of 100 just the general refusal is checked.
    if (declared == 0) {
      EXPECT_TRUE(why.endsWith("is longer than 262144 bytes.")) << why.toStdString();
    }
  }
  // The limit is 49152 KiB. Holding the manifest whole would take 131072 KiB, well beyond it.
  EXPECT_LT(peakMemoryKiB() - peak, 48 * 1024);
}

// The entry is closed when what takes its bytes gives up (here: an entry longer than the archive
// says), so that an archive read again and again holds no memory for it.
TEST_F(HostileArchiveTest, AnEntryWhoseReaderGivesUpIsClosed) {
  writeInflatingManifest(4u << 20, 100);
  // One reader serves all the attempts, so whatever an attempt left open would add up on it.
  qv::archive::ZipReader reader(archiveFile().string());
  const fs::path target = media.path() / "out";
  auto attempt = [&] {
    // A failed extraction has to throw and also leave no partly written target behind.
    EXPECT_THROW(reader.extract("QvBackup.manifest", target.string()), qv::archive::ArchiveError);
    EXPECT_FALSE(fs::exists(target));
  };
  // The first attempts bring in what is allocated once and kept, so that the reading below starts
  // from a steady level.
  for (int i = 0; i < 20; ++i) attempt();
  const std::size_t held = mallinfo2().uordblks;
  for (int i = 0; i < 300; ++i) attempt();
  // 300 attempts may add less than 2 MiB, about 7 KB each. Keeping one 32 KiB inflate window per
  // attempt would add over 9 MiB and fail here.
  EXPECT_LT(mallinfo2().uordblks, held + (2u << 20));
}

// A restore's read holds the entry to the checksum the archive keeps for it: an entry whose
// bytes inflate to the file but whose checksum was changed is refused; the same entry with its
// own checksum is read whole.
TEST_F(HostileArchiveTest, ARestoreRefusesAnEntryWhoseChecksumIsNotItsBytes) {
  std::string data;
  // The numbers jump about: i = 1 gives 7919, and i = 13 gives 102947 % 100003 = 2944. The entry
  // is thus about 2 MB of differing lines and not one long repeat.
  for (int i = 0; i < 200000; ++i) data += "line " + std::to_string(i * 7919 % 100003) + "\n";
  const fs::path file = media.path() / "books.bin";
  std::ofstream(file, std::ios::binary) << data;
  makeArchive({{"books.bin", data}});
  // As a restore reads an entry: inflated here, its digest taken.
  auto read = [&](const std::string& into) {
    qv::archive::ContentDigest digest;
    qv::archive::ZipReader(archiveFile().string())
        .extract("books.bin", (media.path() / into).string(), qv::archive::ZipReader::Flush::Later,
                 &digest);
  };
  EXPECT_NO_THROW(read("whole.bin"));
  // The checksum, as the local header and the central directory hold it, one bit changed.
  const uLong crc =
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size());
  std::string held = bytes(archiveFile());
  // ZIP headers hold the checksum with the lowest byte first, so 0x12345678 is searched for as 78
  // 56 34 12. The last byte needs no mask because the value has no bits above the 32nd.
  const std::string was{static_cast<char>(crc & 0xff), static_cast<char>((crc >> 8) & 0xff),
                        static_cast<char>((crc >> 16) & 0xff), static_cast<char>(crc >> 24)};
  int changed = 0;
  // Goes on four bytes after a match, the length of a checksum.
  for (size_t at = held.find(was); at != std::string::npos; at = held.find(was, at + 4)) {
    held[at] = static_cast<char>(held[at] ^ 1);
    ++changed;
  }
  // One match in the local header and one in the central directory. Fewer would leave a header
  // unchanged; more would mean that bytes of the compressed data had been altered too, and the
  // refusal could then have another cause.
  ASSERT_EQ(changed, 2);
  std::ofstream(archiveFile(), std::ios::binary | std::ios::trunc) << held;
  try {
    read("changed.bin");
    ADD_FAILURE() << "an entry with another checksum was read";
  } catch (const qv::archive::ArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find("checksum does not match"), std::string::npos) << e.what();
  }
}

// A changed archive whose two headers both give an entry sizes other than its stream holds is
// refused as a damaged backup, whichever size it is and whether the entry is sealed or not, and
// nothing is replaced, though the entry before it was read whole.
TEST_F(HostileArchiveTest, AnEntryWhoseSizesAreNotWhatItsStreamHoldsIsRefused) {
  const struct {
    const char* what;
    bool stored, sealed;
    std::function<void(DeclaredSizes&)> change;
    const char* why;
  } cases[] = {
      {"its size overstated", false, false, [](DeclaredSizes& s) { s.size += 4096; },
       "it is shorter than it says"},
      {"its size overstated by a byte", false, false, [](DeclaredSizes& s) { s.size += 1; },
       "it is shorter than it says"},
      {"its size understated", false, false, [](DeclaredSizes& s) { s.size -= 4096; },
       "it is longer than it says"},
      {"its compressed size overstated", false, false, [](DeclaredSizes& s) { s.compressed += 1; },
       "it holds more than its compressed stream"},
      {"its compressed size understated", false, false, [](DeclaredSizes& s) { s.compressed -= 1; },
       "it is cut short"},
      {"its compressed size overstated, sealed", false, true,
       [](DeclaredSizes& s) { s.compressed += 1; }, "it holds more than its compressed stream"},
      {"both sizes of a stored entry overstated", true, false,
       [](DeclaredSizes& s) {
         // A stored entry takes as many bytes in the archive as in the file, so the two sizes are
         // moved together. They still agree with each other, and the error shows only against the
         // data.
         s.size += 1;
         s.compressed += 1;
       },
       ""},
      {"both sizes of a stored entry understated", true, false,
       [](DeclaredSizes& s) {
         s.size -= 1;
         s.compressed -= 1;
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew in each round, because the change to the sizes is written into the archive file
    // itself.
    archiveWithWorkSince(c.stored, c.sealed);
    ASSERT_TRUE(changeDeclaredSizes(archiveFile(), "CompanyDefault2.MDB", c.change));
    // Taken after the archive is made, so it includes the work done since.
    const auto before = contents(company());
    const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
    EXPECT_FALSE(outcome.done);
    // For the stored entries why is empty, so just the common beginning is required and the reason
    // after it is left open.
    EXPECT_TRUE(outcome.message.startsWith(damagedSizes() + c.why))
        << outcome.message.toStdString();
    // Compared inside EXPECT_TRUE, so that a failure prints the short note and not the bytes of
    // whole databases.
    EXPECT_TRUE(contents(company()) == before) << "a file was replaced";
    // Puts both files back from the shipped copies, so that the work done in this round does not
    // get into the next round's archive.
    layOut(company(),
           {{"CompanyDefault.MDB", bytes(programDir() / "Sample Farm/2CompanyDefault.MDB")},
            {"CompanyDefault2.MDB", bytes(programDir() / "Sample Farm/2CompanyDefault2.MDB")}});
  }
}

// The disk's room for a restore is looked for with the sizes the archive gives, but a lack of
// it is told only of entries read as long as they say: a size overstated is told as a changed
// archive, and an archive that does not fit as the disk's lack of room.
TEST_F(HostileArchiveTest, ASizeOverstatedIsNotTakenForALackOfRoom) {
  archiveWithWorkSince(false, false);
  // The child changes the sizes in the real archive file, which lies outside its private disk, so
  // the genuine bytes are kept to be written back afterwards.
  const std::string genuine = bytes(archiveFile());
  const auto before = contents(company());
  const std::string folder = company().string();
  // The work runs in a child because the mount must not reach the test process. What the child
  // found comes back as text, and a text beginning with "skip" makes the parent skip the test.
  const qv::bench::ChildRun run = qv::bench::runInAChild([&] {
    // The company's folder on a small disk of its own, in a mount table of the child's own.
    if (std::string why = inAMountTableOfItsOwn(); !why.empty()) return why;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=400k") != 0)
      return "skip=this process may not mount a disk (" + std::string(std::strerror(errno)) + ")";
    // The new disk is empty and hides the folder's files, so they are laid out again on it. They
    // fit in its 400 KiB, but the restore is expected to find too little room beside them.
    layOut(company(), before);
    // Gives one line per restore in the form refused|message|kept. The parent splits at line ends,
    // so a message must not contain one.
    auto restored = [&] {
      const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
      return std::string(outcome.done ? "done" : "refused") + "|" + outcome.message.toStdString() +
             "|" + (contents(company()) == before ? "kept" : "changed") + "\n";
    };
    // The genuine archive goes first, as its refusal must be about room. The second size,
    // 0xfffffffe, is the largest that plain ZIP headers can give, 0xffffffff being kept for ZIP64.
    // It is far beyond the disk, yet the refusal must be about the entry.
    std::string said = restored();
    changeDeclaredSizes(archiveFile(), "CompanyDefault2.MDB",
                        [](DeclaredSizes& s) { s.size = 0xfffffffe; });
    return said + restored();
  });
  write(archiveFile(), genuine);
  const std::string said = run.said;
  if (said.rfind("skip", 0) == 0) {
    GTEST_SKIP() << said;
  }
  const auto lines = QString::fromStdString(said).split('\n', Qt::SkipEmptyParts);
  // The empty part after the last line end is dropped, so two restores give two lines. The test
  // stops here otherwise, because both are indexed below.
  ASSERT_EQ(lines.size(), 2) << said;
  EXPECT_TRUE(
      lines[0].startsWith("refused|There is not enough space on the disk to complete the "
                          "operation.  Aborted."))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("refused|" + damagedSizes() + "it is shorter than it says"))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[0].endsWith("|kept") && lines[1].endsWith("|kept")) << said;
}

// Another installation's seals vouch for nothing here: its genuine backup is checked whole and
// restored. A backup of this installation restores, sealed, as well.
TEST_F(HostileArchiveTest, AGenuineBackupOfAnotherInstallationIsCheckedWholeAndRestored) {
  const auto books = contents(company());
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->checked.size(), 2);
  // Done after the backup, so that the archive carries seals made before the change of
  // installation.
  becomeAnotherInstallation();
  // With the company's folder gone, equal contents afterwards can have come only from the archive.
  fs::remove_all(company());
  auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), books);
  // Without a key at all.
  fs::remove(keyFile());
  fs::remove_all(company());
  outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_EQ(contents(company()), books);
  // Restoring without a key must not create one.
  EXPECT_FALSE(fs::exists(keyFile()));
}

// The key stays with the installation: no archive and no copy of the program folder takes it.
TEST_F(HostileArchiveTest, TheKeyGoesIntoNoBackup) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  // Without a key in place the checks below would pass for the wrong reason.
  ASSERT_TRUE(fs::exists(keyFile()));
  ASSERT_TRUE(ArchiveBackup::backupSettings(mediaPath()).done);
  qv::archive::ZipReader reader(archiveFile().string());
  const std::string key = qv::backup::BackupSettings::keyFileName().toStdString();
  for (const auto& entry : reader.entries()) EXPECT_NE(entry.name, key);
  const auto copied =
      qv::backup::CompanyCopyRule::backup(qv::backup::CompanyCopyRule::programFiles(), mediaPath());
  ASSERT_TRUE(copied.done) << copied.message.toStdString();
  // Shows that the program folder really was copied, so the missing key is not due to an empty
  // copy.
  ASSERT_TRUE(fs::exists(media.path() / qv::backup::CompanyCopyRule::programFiles().toStdString() /
                         "QvLast.MDB"));
  for (const auto& e : fs::recursive_directory_iterator(media.path()))
    EXPECT_NE(e.path().filename().string(), key) << e.path();
}

// Books of an older data version come back for the update to bring them forward.
TEST_F(HostileArchiveTest, BooksOfAnOlderDataVersionWaitForTheUpdate) {
  const std::string books = bytes(company() / "CompanyDefault.MDB");
  // Data version 1.01.09 lies below the program's 1.02.01 and is accepted, where 1.02.02 is
  // refused.
  makeArchive({{"QvBackup.manifest",
                "Kind=Qv Accounting backup\nHolds=Company\nCompany=Sample Farm\nWritten=x\n"
                "DataVersion=1.01.09\nFile=CompanyDefault.MDB\n"},
               {"CompanyDefault.MDB", books}});
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_EQ(outcome.message, "The company Sample Farm was restored from " + archive() +
                                 ".  It was backed up with an older data version (1.01.09): "
                                 "choose Update Databases in Qv Accounting before you work on "
                                 "it.");
  auto last = qv::db::Database::open((program.path() / "QvLast.MDB").string());
  // The restore has noted the archive's version, not the program's own, in the current-company
  // database.
  EXPECT_EQ(last->openRecordset("Last Path")->field("DataBaseVersion").toString(), "1.01.09");
}

// A file already there under other letters takes the restored bytes: no second file of one
// name to the programs is made beside it.
TEST_F(HostileArchiveTest, ARestoreKeepsTheLettersOfTheFilesThere) {
  ASSERT_TRUE(ArchiveBackup::backupCompany("Sample Farm", mediaPath()).done);
  const auto books = contents(company());
  fs::rename(company() / "CompanyDefault2.MDB", company() / "companydefault2.mdb");
  // Plain text in place of a database: the restore has to replace it, and the old bytes could not
  // be mistaken for the restored ones.
  write(company() / "companydefault2.mdb", "changed since");
  const auto outcome = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  // The same bytes are expected under the lower-case name, with the original name gone. A second
  // file made beside the first would break the equality.
  auto expected = books;
  expected["companydefault2.mdb"] = expected["CompanyDefault2.MDB"];
  expected.erase("CompanyDefault2.MDB");
  EXPECT_EQ(contents(company()), expected);
}

// Of two names that differ only in letter case, the backup takes the one the programs open.
TEST_F(HostileArchiveTest, ABackupTakesEachDatabaseOnce) {
  write(company() / "companydefault2.mdb", "a stray copy");
  const auto outcome = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
  EXPECT_TRUE(
      outcome.message.endsWith("  Left out, as no database of this program: "
                               "companydefault2.mdb."))
      << outcome.message.toStdString();
  const auto manifest = ArchiveBackup::readManifest(archive(), nullptr);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->files, QStringList({"CompanyDefault.MDB", "CompanyDefault2.MDB"}));
  // A folder without books holds no company to back up.
  fs::create_directories(program.path() / "Empty Farm");
  // The second file is genuine, so the missing books are the one thing wrong with this folder.
  write(program.path() / "Empty Farm" / "CompanyDefault2.MDB",
        bytes(company() / "CompanyDefault2.MDB"));
  const auto empty = ArchiveBackup::backupCompany("Empty Farm", mediaPath());
  EXPECT_FALSE(empty.done);
  EXPECT_EQ(empty.message,
            "The folder Empty Farm holds no books (CompanyDefault.MDB).  Nothing was backed up.");
}

// Books whose name differs in letter case are the company's books all the same.
TEST_F(HostileArchiveTest, BooksNamedInOtherLettersAreBackedUpAndRestored) {
  fs::rename(company() / "CompanyDefault.MDB", company() / "companydefault.mdb");
  // Taken after the renaming, so the restore into a removed folder has to bring back the
  // lower-case name too.
  const auto books = contents(company());
  const auto backup = ArchiveBackup::backupCompany("Sample Farm", mediaPath());
  ASSERT_TRUE(backup.done) << backup.message.toStdString();
  fs::remove_all(company());
  const auto restored = ArchiveBackup::restore(archive(), ArchiveManifest::Holds::Company);
  ASSERT_TRUE(restored.done) << restored.message.toStdString();
  EXPECT_EQ(contents(company()), books);
}

// What a killed backup left goes at the start, unless a backup is writing there now.
TEST_F(HostileArchiveTest, TheStartTidiesWhatAKilledBackupLeft) {
  write(media.path() / "MyBack.Zip.new.Ab12Cd", "half of the library's own");
  write(media.path() / "MyBack.Zip", "the last backup");
  {
    // A backup writing into the folder holds it shared.
    const int folder = ::open(media.path().c_str(), O_RDONLY | O_DIRECTORY);
    // A flock lock belongs to the open file and not to the process, so this one stands in the way
    // of tidyFolder even though both run in the same process. Closing the descriptor releases it.
    ASSERT_EQ(::flock(folder, LOCK_SH), 0);
    ArchiveBackup::tidyFolder(mediaPath());
    EXPECT_TRUE(fs::exists(media.path() / "MyBack.Zip.new.Ab12Cd"));
    ::close(folder);
  }
  // With the lock gone the same call removes the leftover and keeps the finished archive.
  ArchiveBackup::tidyFolder(mediaPath());
  EXPECT_EQ(contents(media.path()),
            (std::map<std::string, std::string>{{"MyBack.Zip", "the last backup"}}));
  // An empty path and a folder that does not exist have to be passed over without an exception;
  // nothing more is checked here.
  ArchiveBackup::tidyFolder(QString());
  ArchiveBackup::tidyFolder(mediaPath() + "/nowhere");
}

}  // namespace
}  // namespace qv::test
