// Backing up and restoring a company, as the backup utility's archive screen does it, beside
// plain libzip (the library the program archives with) writing the same files at the same level
// (6) and extracting them, each file read once. The books are the sample company's rows, as the
// program's own saves wrote them, repeated under new transaction numbers until they hold the
// number of transactions asked for.
//
// Every figure is compared per file on both sides, and a difference fails the run: each
// archive's entries (size and checksum) against each other and against the books' own files,
// and each restore's files (size, checksum and every byte) against the books, with no file more
// or less on either side.
//
// Each restore runs as a user meets it: in a fresh process, the archive out of the page cache,
// the disk's earlier writes done before it starts (so that no side pays for the other's). Ours
// restores this installation's own backup (sealed: each database need only open whole) and, as
// another installation would, checks every database page by page; the plain side extracts the
// same archive with libzip, and its flush of the files is timed beside it. The sides are
// interleaved, and the ratios of every round are printed with their min, median and max.
//
//   bench_backup [transactions=1000000] [rounds=3]
//   bench_backup --ours|--plain <folder>   one side of a restore, as the rounds run it
// With QV_BENCH_KEEP set, the run's folder is kept for profiling a side on its own.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "backup/ArchiveBackup.h"
#include "backup/BackupSettings.h"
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

using Files = std::map<std::string, std::string>;  // name -> bytes

Files filesOf(const fs::path& folder, const std::string& leaving = {}) {
  Files files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().filename() != leaving)
      files[e.path().filename().string()] = bytes(e.path());
  return files;
}

long long crcOf(const std::string& data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = 0; at < data.size(); at += 1u << 30)
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at),
                static_cast<uInt>(std::min<std::size_t>(1u << 30, data.size() - at)));
  return static_cast<long long>(crc);
}

// Each file's size and checksum, by file.
qv::bench::KeyedCents figuresOf(const Files& files) {
  qv::bench::KeyedCents figures;
  for (const auto& [name, data] : files) {
    figures[name + " size"] = static_cast<long long>(data.size());
    figures[name + " crc"] = crcOf(data);
  }
  return figures;
}

// The same of each entry of an archive, as its directory gives them.
qv::bench::KeyedCents figuresOf(const fs::path& archive) {
  qv::archive::ZipReader reader(archive.string());
  qv::bench::KeyedCents figures;
  for (const auto& e : reader.entries()) {
    if (e.name == qv::backup::ArchiveBackup::manifestName().toStdString()) continue;
    figures[e.name + " size"] = static_cast<long long>(e.size);
    figures[e.name + " crc"] = static_cast<long long>(e.crc);
  }
  return figures;
}

// A restore's files against the books (and their figures): the same files, each of the same
// size, checksum and bytes.
void compareRestore(const char* what, const Files& books, const qv::bench::KeyedCents& figures,
                    const Files& restored) {
  if (!qv::bench::sameFigures(what, figuresOf(restored), figures))
    die(std::string(what) + ": the files restored are not the books");
  if (restored != books) die(std::string(what) + ": the files restored differ from the books");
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
// as the entry is closed); then, timed apart, each file flushed to the disk.
Timed plainUnzip(const fs::path& archive, const fs::path& folder) {
  std::vector<fs::path> written;
  const Timed unzip = timed([&] {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!za) die("cannot open " + archive.string());
    std::vector<char> buffer(1 << 20);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
      const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
      zip_file_t* in = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
      written.push_back(folder / name);
      std::FILE* out = std::fopen(written.back().c_str(), "wb");
      if (!in || !out) die(std::string("cannot extract ") + name);
      for (zip_int64_t n; (n = zip_fread(in, buffer.data(), buffer.size())) > 0;)
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out) !=
            static_cast<std::size_t>(n))
          die(std::string("cannot write ") + name);
      if (zip_fclose(in) != 0 || std::fclose(out) != 0) die(std::string("damaged: ") + name);
    }
    zip_discard(za);
  });
  const Timed flush = timed([&] {
    for (const fs::path& file : written) {
      const int fd = ::open(file.c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0) die("cannot flush " + file.string());
      ::close(fd);
    }
  });
  std::printf("%.6f %.6f %.6f %.6f\n", unzip.wall, unzip.processor, flush.wall, flush.processor);
  return unzip;
}

// The disk's earlier writes done, and the archive out of the page cache: what a restore in a
// fresh process meets.
void settle(const fs::path& archive) {
  const int fd = ::open(archive.c_str(), O_RDONLY);
  if (fd < 0) die("cannot open " + archive.string());
  ::syncfs(fd);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

struct Side {
  double wall = 0, processor = 0, flushWall = 0, flushProcessor = 0;
};

// One side of a restore in a fresh process of this program: its times as the child tells them.
Side inFreshProcess(const std::string& mode, const fs::path& root) {
  settle(root / "media" / "MyBack.Zip");
  const std::string command =
      "'" + fs::read_symlink("/proc/self/exe").string() + "' " + mode + " '" + root.string() + "'";
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child) die("cannot start " + command);
  Side side;
  const int read = std::fscanf(child, "%lf %lf %lf %lf", &side.wall, &side.processor,
                               &side.flushWall, &side.flushProcessor);
  if (::pclose(child) != 0 || read < 2) die(mode + " failed");
  return side;
}

// The child: our restore of the archive into the company's folder, or the plain extraction
// into plain/out. Prints its times.
int restoreSide(const std::string& mode, const fs::path& root) {
  qv::files::ProgramFolder::setPath(QString::fromStdString((root / "program").string()));
  const QString archive = QString::fromStdString((root / "media" / "MyBack.Zip").string());
  if (mode == "--plain") {
    plainUnzip(root / "media" / "MyBack.Zip", root / "plain" / "out");
    return 0;
  }
  const Timed restore = timed([&] {
    const auto outcome =
        qv::backup::ArchiveBackup::restore(archive, qv::backup::ArchiveManifest::Holds::Company);
    if (!outcome.done) die(outcome.message.toStdString());
  });
  std::printf("%.6f %.6f\n", restore.wall, restore.processor);
  return 0;
}

void summary(const char* what, std::vector<double> ratios, const char* goal) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-26s ratio min %.2f  median %.2f  max %.2f  %s\n", what, ratios.front(),
              ratios[ratios.size() / 2], ratios.back(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && (std::strcmp(argv[1], "--ours") == 0 || std::strcmp(argv[1], "--plain") == 0))
    return restoreSide(argv[1], argv[2]);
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
  const Files books = filesOf(company);
  const auto booksFigures = figuresOf(books);
  std::printf("books: %lld transactions, %.1f MB\n", filled,
              fs::file_size(company / "CompanyDefault.MDB") / 1e6);
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  const QString mediaText = QString::fromStdString(media.string());
  const fs::path ours = media / "MyBack.Zip";
  const fs::path theirs = plain / "MyBack.Zip";
  const fs::path key = program / qv::backup::BackupSettings::keyFileName().toStdString();

  std::vector<double> backupRatios, restoreRatios, flushedRatios, wholeRatios;
  for (int round = 0; round < rounds; ++round) {
    fs::remove(theirs);
    const Timed zip = timed([&] {
      plainZip(theirs, company, {"CompanyDefault.MDB", "CompanyDefault2.MDB"});
    });
    const Timed backup = timed([&] {
      const auto outcome = qv::backup::ArchiveBackup::backupCompany("Bench Farm", mediaText);
      if (!outcome.done) die(outcome.message.toStdString());
    });
    const auto oursFigures = figuresOf(ours);
    if (!qv::bench::sameFigures("backup", oursFigures, figuresOf(theirs)) ||
        !qv::bench::sameFigures("backup against the books", oursFigures, booksFigures))
      die("the two archives hold different files");

    // The plain side extracts our archive too: the same entries, the same work.
    fs::remove_all(plain / "out");
    fs::create_directories(plain / "out");
    const Side unzip = inFreshProcess("--plain", root);
    compareRestore("the plain extraction", books, booksFigures,
                   filesOf(plain / "out", qv::backup::ArchiveBackup::manifestName().toStdString()));
    fs::remove_all(company);
    const Side restore = inFreshProcess("--ours", root);
    compareRestore("the restore", books, booksFigures, filesOf(company));
    // Another installation's archive: no seal vouches for it, every database is checked whole.
    const std::string keyBytes = bytes(key);
    fs::remove(key);
    fs::remove_all(company);
    const Side whole = inFreshProcess("--ours", root);
    compareRestore("the restore checked whole", books, booksFigures, filesOf(company));
    std::ofstream(key, std::ios::binary) << keyBytes;
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

    std::printf(
        "round %d: backup %.2fs, libzip %.2fs (%.2fx, processor %.2fs against %.2fs)\n"
        "  restore %.3fs, libzip %.3fs (%.2fx; processor %.3fs against %.3fs); libzip and its "
        "flush %.3fs (%.2fx)\n"
        "  checked whole %.3fs (%.2fx, processor %.3fs)\n",
        round + 1, backup.wall, zip.wall, backup.wall / zip.wall, backup.processor, zip.processor,
        restore.wall, unzip.wall, restore.wall / unzip.wall, restore.processor, unzip.processor,
        unzip.wall + unzip.flushWall, restore.wall / (unzip.wall + unzip.flushWall), whole.wall,
        whole.wall / unzip.wall, whole.processor);
    std::fflush(stdout);
    backupRatios.push_back(backup.wall / zip.wall);
    restoreRatios.push_back(restore.wall / unzip.wall);
    flushedRatios.push_back(restore.wall / (unzip.wall + unzip.flushWall));
    wholeRatios.push_back(whole.wall / unzip.wall);
  }
  summary("backup", backupRatios, "(goal under 1.20)");
  summary("restore", restoreRatios, "(goal under 1.20)");
  summary("restore, libzip flushed", flushedRatios, "");
  summary("restore checked whole", wholeRatios, "");
  if (std::getenv("QV_BENCH_KEEP"))
    std::printf("kept: %s\n", root.c_str());
  else
    fs::remove_all(root);
  return 0;
}
