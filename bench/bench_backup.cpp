// Backing up and restoring a company, as the backup utility's archive screen does it, beside
// plain libzip (the library the program archives with) writing the same files at the same level
// (6) and extracting them, each file read once. The books are the
// sample company's rows, as the program's own saves wrote them, repeated under new transaction
// numbers until they hold the number of transactions asked for. Both sides' archives must hold
// the same files with the same checksums, and both restores must give back the books byte for
// byte; a difference fails the run. The sides are interleaved, and the ratios of every round
// are printed with their min, median and max.
//
//   bench_backup [transactions=1000000] [rounds=3]
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "backup/ArchiveBackup.h"
#include "platform/archive/ZipArchive.h"
#include "platform/files/ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_backup: %s\n", what.c_str());
  std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    die(sql + ": " + (error ? error : "?"));
}

long long scalar(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  return v;
}

// "a, b, [Transaction] + 1000, c": the table's columns with the transaction number shifted.
std::string shiftedColumns(sqlite3* db, const std::string& table, bool shifted, long long by) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, ("PRAGMA table_info([" + table + "])").c_str(), -1, &s, nullptr);
  std::string list;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (!list.empty()) list += ", ";
    list += "[" + name + "]";
    if (shifted && name == "Transaction") list += " + " + std::to_string(by);
  }
  sqlite3_finalize(s);
  return list;
}

long long fillBooks(const fs::path& books, long long transactions) {
  sqlite3* db = nullptr;
  if (sqlite3_open(books.c_str(), &db) != SQLITE_OK) die("cannot open " + books.string());
  while (scalar(db, "SELECT count(*) FROM Details") < transactions) {
    const long long top = scalar(db, "SELECT max([Transaction]) FROM Details");
    exec(db, "BEGIN");
    for (const std::string table : {"Details", "Records"})
      exec(db, "INSERT INTO [" + table + "] (" + shiftedColumns(db, table, false, 0) + ") SELECT " +
                   shiftedColumns(db, table, true, top) + " FROM [" + table + "]");
    exec(db, "COMMIT");
  }
  const long long filled = scalar(db, "SELECT count(*) FROM Details");
  sqlite3_close(db);
  return filled;
}

std::string bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::uint32_t> checksums(const fs::path& archive) {
  qv::archive::ZipReader reader(archive.string());
  std::map<std::string, std::uint32_t> sums;
  for (const auto& e : reader.entries())
    if (e.name != qv::backup::ArchiveBackup::manifestName().toStdString()) sums[e.name] = e.crc;
  return sums;
}

// The wall time of a piece of work, and the processor time of every thread of this process.
struct Timed {
  double wall = 0, processor = 0;
};

Timed timed(const std::function<void()>& work) {
  const double cpu = qv::bench::processorSeconds();
  const double wall = qv::bench::seconds(work);
  return {wall, qv::bench::processorSeconds() - cpu};
}

// The plain side of a backup: the files added to a new archive, deflated at level 6.
void plainZip(const fs::path& archive, const fs::path& folder,
              const std::vector<std::string>& names) {
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) die("cannot make " + archive.string());
  for (const std::string& name : names) {
    zip_source_t* source = zip_source_file(za, (folder / name).c_str(), 0, -1);
    const zip_int64_t index =
        source ? zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 ||
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0)
      die("cannot add " + name);
  }
  if (zip_close(za) != 0) die("cannot write " + archive.string());
}

// The plain side of a restore: every entry read once and written out (the checksum is checked
// as the entry is closed).
void plainUnzip(const fs::path& archive, const fs::path& folder) {
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!za) die("cannot open " + archive.string());
  std::vector<char> buffer(1 << 20);
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
    zip_file_t* in = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    std::FILE* out = std::fopen((folder / name).c_str(), "wb");
    if (!in || !out) die(std::string("cannot extract ") + name);
    for (zip_int64_t n; (n = zip_fread(in, buffer.data(), buffer.size())) > 0;)
      if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out) !=
          static_cast<std::size_t>(n))
        die(std::string("cannot write ") + name);
    if (zip_fclose(in) != 0 || std::fclose(out) != 0) die(std::string("damaged: ") + name);
  }
  zip_discard(za);
}

void summary(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-8s ratio min %.2f  median %.2f  max %.2f  (goal under 1.20)\n", what,
              ratios.front(), ratios[ratios.size() / 2], ratios.back());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const long long transactions =
      argc > 1 ? std::atoll(argv[1]) : qv::bench::sized(1000000LL, 200LL);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(3, 1);
  // A folder of its own: another run (the tests' small one among them) may go at the same time.
  const fs::path root =
      fs::temp_directory_path() / ("qv_bench_backup-" + std::to_string(::getpid()));
  const fs::path program = root / "program";
  const fs::path company = program / "Bench Farm";
  const fs::path media = root / "media";
  const fs::path plain = root / "plain";
  fs::remove_all(root);
  fs::create_directories(company);
  fs::create_directories(media);
  fs::create_directories(plain);
  const fs::path shipped = fs::path(QV_PROGRAM_DIR);
  fs::copy_file(shipped / "1QvLast.MDB", program / "QvLast.MDB");
  fs::copy_file(shipped / "Sample Farm" / "2CompanyDefault.MDB", company / "CompanyDefault.MDB");
  fs::copy_file(shipped / "Sample Farm" / "2CompanyDefault2.MDB", company / "CompanyDefault2.MDB");
  const long long filled = fillBooks(company / "CompanyDefault.MDB", transactions);
  std::map<std::string, std::string> books;
  for (const auto& e : fs::directory_iterator(company))
    books[e.path().filename().string()] = bytes(e.path());
  std::printf("books: %lld transactions, %.1f MB\n", filled,
              fs::file_size(company / "CompanyDefault.MDB") / 1e6);
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  const QString mediaText = QString::fromStdString(media.string());
  const fs::path ours = media / "MyBack.Zip";
  const fs::path theirs = plain / "MyBack.Zip";

  std::vector<double> backupRatios, restoreRatios;
  for (int round = 0; round < rounds; ++round) {
    fs::remove(theirs);
    const Timed zip = timed([&] {
      plainZip(theirs, company, {"CompanyDefault.MDB", "CompanyDefault2.MDB"});
    });
    const Timed backup = timed([&] {
      const auto outcome = qv::backup::ArchiveBackup::backupCompany("Bench Farm", mediaText);
      if (!outcome.done) die(outcome.message.toStdString());
    });
    if (checksums(ours) != checksums(theirs)) die("the two archives hold different files");

    const fs::path unzipped = plain / "out";
    fs::remove_all(unzipped);
    fs::create_directories(unzipped);
    const Timed unzip = timed([&] { plainUnzip(theirs, unzipped); });
    fs::remove_all(company);
    const Timed restore = timed([&] {
      const auto outcome = qv::backup::ArchiveBackup::restore(
          QString::fromStdString(ours.string()), qv::backup::ArchiveManifest::Holds::Company);
      if (!outcome.done) die(outcome.message.toStdString());
    });
    for (const auto& [name, data] : books) {
      if (bytes(company / name) != data) die("the restore changed " + name);
      if (bytes(unzipped / name) != data) die("the plain extraction changed " + name);
    }
    std::printf(
        "round %d: backup %.2fs, libzip %.2fs (%.2fx, processor %.2fs against %.2fs); restore "
        "%.3fs, libzip %.3fs (%.2fx, processor %.3fs against %.3fs)\n",
        round + 1, backup.wall, zip.wall, backup.wall / zip.wall, backup.processor, zip.processor,
        restore.wall, unzip.wall, restore.wall / unzip.wall, restore.processor, unzip.processor);
    backupRatios.push_back(backup.wall / zip.wall);
    restoreRatios.push_back(restore.wall / unzip.wall);
  }
  summary("backup", backupRatios);
  summary("restore", restoreRatios);
  fs::remove_all(root);
  return 0;
}
