// Backing up and restoring a company, as the backup utility's archive screen does it, beside plain
// libzip (the library the program archives with) writing the same files at zip's usual level (6)
// and extracting them, each file read once. The books are the sample company's rows, as the
// program's own saves wrote them, repeated under new transaction numbers until they hold the number
// of transactions asked for.
//
// The backup reads a snapshot of the files (copied together under their read locks): the snapshot
// is timed apart, against a plain copy of the same files, and the rest of the backup against
// libzip; the whole backup against tar into pigz -6 on as many threads. libzip deflates on one
// thread; the backup on every processor the rounds may use (two unless --as-started: run under
// taskset to time it on 1, 4 or 8). Then the accounting program saves while backups run back to
// back: two processes of their own save in a loop (purchases through the posting contract,
// paychecks through the paycheck store), every backup must be made and hold the company as one
// moment (checked from its entries: each whole, each paycheck's pay record and transaction both or
// neither), every save must be made, and the longest save is told against the plain copy.
//
// Every figure is compared per file on both sides, and a difference fails the run: each
// archive's entries (size and checksum) against each other and against the books' own files,
// pigz's archive unpacked (each file's size and checksum) against the books, and each restore's
// files (size, checksum and every byte) against the books, with no file more or less on either
// side.
//
// Beside each round's backup, its physical limit: the files read once from the disk (the least
// of a few reads taken before the rounds, each with the files out of the page cache and the
// disk's earlier writes done) and, divided by the processors, ISA-L's deflate of the same bytes
// in the backup's blocks with the backup's proof of each block (the backup's own deflating on
// one thread, the files in the page cache). The backup meets the books in the page cache, as
// those of a company in use are.
//
// Each restore runs as a user meets it: in a fresh process, the archive out of the page cache,
// the disk's earlier writes done before it starts (so that no side pays for the other's). Ours
// restores this installation's own backup (sealed: each database need only open whole) and, as
// another installation would, checks every database page by page; the plain sides extract the
// same archive with libzip, and unpack pigz's archive of the books through tar, the flush of
// their files timed beside them. The sides are interleaved, and the ratios of every round are
// printed with their min, median and max.
//
//   bench_backup [transactions=1000000] [rounds=3] [backups with saves landing=10] [--as-started]
//                                          (0 backups: none with saves landing; --as-started: the
//                                          rounds on the processors taskset gave, not on two)
//   bench_backup --ours|--plain|--pigz <folder>
//                                          one side of a restore, as the rounds run it
//   bench_backup --backup <folder> [n]     n backups of a kept run's company (1), the books in
//                                          the page cache as in the rounds: for a profiler alone
//   bench_backup --save purchases|paychecks <company folder> <stop file> <bench's pid>
//                                          a saving loop, until the file is there or the bench gone
// With QV_BENCH_KEEP set, the run's folder is kept for profiling a side on its own; with
// QV_BENCH_BOOKS=<folder>, the books are kept there and taken up again by the next run of the
// same size (with 0 backups while saves land).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchChild.h"
#include "BenchSavers.h"
#include "BenchTiming.h"
#include "backup/ArchiveBackup.h"
#include "backup/BackupSettings.h"
#include "platform/archive/ParallelDeflate.h"
#include "platform/archive/ZipArchive.h"
#include "platform/basic/NumberText.h"
#include "platform/files/Processors.h"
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

// The processor time of the program's children that have ended (the plain tools' pipes).
double childrenSeconds() {
  rusage use{};
  getrusage(RUSAGE_CHILDREN, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The plain tool of the same work: the files through tar into pigz at level 6, on as many
// threads as the backup deflates on and on the same processors; its processor time is its
// processes'. Not timed (a wall of 0) where pigz is not installed.
Timed plainPigz(const fs::path& out, const fs::path& folder, const std::vector<std::string>& names,
                unsigned threads) {
  static const bool installed = std::system("command -v pigz >/dev/null 2>&1") == 0;
  if (!installed) return {};
  std::string command = "tar cf - -C '" + folder.string() + "'";
  for (const std::string& name : names) command += " '" + name + "'";
  command += " | pigz -6 -p " + std::to_string(threads) + " > '" + out.string() + "'";
  const double cpu = childrenSeconds();
  const double wall = qv::bench::seconds([&] {
    if (std::system(command.c_str()) != 0) die("pigz failed: " + command);
  });
  return {wall, childrenSeconds() - cpu};
}

// The physical limit of the backup's work: the files read once from the disk, and ISA-L's deflate
// of the same bytes in the backup's blocks with the backup's own proof of each block (inflated
// again and compared, CRC-32) on one processor divided by the processors. The read is not divided:
// the disk gives the files once, however many processors wait for them.
struct Limit {
  double read = 0, deflate = 0, seconds = 0;
};

// The files out of the system's cache, each flushed first, so that the next read of them is
// the disk's; unlike qv::bench::dropFromCache, a file that cannot be flushed ends the bench
// (the limit would be read from the cache).
void dropFilesFromCache(const fs::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY);
    if (fd < 0 || ::fdatasync(fd) != 0) die("cannot flush " + name);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// The files read from the disk, out of the system's cache, as a plain program reads them: the
// least of a few reads, taken once before the rounds with the disk's earlier writes done (so that
// no read waits for what a round wrote, or for the filling of the books).
double uncachedRead(const fs::path& folder, const std::vector<std::string>& names, int reads,
                    std::vector<double>* each) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || ::syncfs(fd) != 0) die("cannot flush the disk of " + folder.string());
  ::close(fd);
  std::vector<char> buffer(1 << 20);
  double least = 0;
  for (int i = 0; i < reads; ++i) {
    dropFilesFromCache(folder, names);
    const double read = qv::bench::seconds([&] {
      for (const std::string& name : names) {
        const int in = ::open((folder / name).c_str(), O_RDONLY);
        if (in < 0) die("cannot read " + name);
        while (::read(in, buffer.data(), buffer.size()) > 0) {
        }
        ::close(in);
      }
    });
    each->push_back(read);
    least = i == 0 ? read : std::min(least, read);
  }
  return least;
}

// The deflate with its proof of the files, in the system's cache, on one processor: the
// processor time of the backup's own deflating of them on one thread.
double deflateWithProof(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<char> buffer(1 << 20);
  for (const std::string& name : names) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY);
    if (fd < 0) die("cannot read " + name);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
  const double cpu = qv::bench::processorSeconds();
  for (const std::string& name : names) {
    const int fd = ::open((folder / name).c_str(), O_RDONLY);
    if (fd < 0) die("cannot read " + name);
    qv::archive::ParallelDeflate deflate(fd, fs::file_size(folder / name), name, 1);
    while (deflate.read(buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
  return qv::bench::processorSeconds() - cpu;
}

// The machine's load (its one-minute average), told beside each round's figures.
std::string loadNow() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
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
Side inFreshProcess(const std::string& mode, const fs::path& root, const fs::path& archive) {
  settle(archive);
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

// The plain tool's restore: pigz's archive unpacked through tar into plain/unpacked, then, timed
// apart, each file flushed to the disk (its processor time its processes').
void plainUnpigz(const fs::path& archive, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const unsigned threads = qv::files::usableProcessors();
  const std::string command = "pigz -dc -p " + std::to_string(threads) + " '" + archive.string() +
                              "' | tar xf - -C '" + folder.string() + "'";
  const double before = childrenSeconds();
  const double wall = qv::bench::seconds([&] {
    if (std::system(command.c_str()) != 0) die("pigz's archive could not be unpacked: " + command);
  });
  const double processor = childrenSeconds() - before;
  const Timed flush = timed([&] {
    for (const auto& e : fs::directory_iterator(folder)) {
      const int fd = ::open(e.path().c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0) die("cannot flush " + e.path().string());
      ::close(fd);
    }
  });
  std::printf("%.6f %.6f %.6f %.6f\n", wall, processor, flush.wall, flush.processor);
}

// The child: our restore of the archive into the company's folder, or the plain extraction
// into plain/out, or pigz's archive unpacked into plain/unpacked. Prints its times.
int restoreSide(const std::string& mode, const fs::path& root) {
  qv::files::ProgramFolder::setPath(QString::fromStdString((root / "program").string()));
  const QString archive = QString::fromStdString((root / "media" / "MyBack.Zip").string());
  if (mode == "--plain") {
    plainUnzip(root / "media" / "MyBack.Zip", root / "plain" / "out");
    return 0;
  }
  if (mode == "--pigz") {
    plainUnpigz(root / "plain" / "books.tar.gz", root / "plain" / "unpacked");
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

// Backups of a kept run's company, as the rounds make them, for a profiler to watch alone.
int backupSide(const fs::path& root, int times) {
  qv::files::ProgramFolder::setPath(QString::fromStdString((root / "program").string()));
  const fs::path company = root / "program" / "Bench Farm";
  for (int i = 0; i < times; ++i) {
    // The books in the system's cache, as the rounds' backups meet them.
    std::vector<char> buffer(1 << 20);
    for (const auto& e : fs::directory_iterator(company)) {
      const int fd = ::open(e.path().c_str(), O_RDONLY);
      if (fd < 0) continue;
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
    double held = 0;
    const Timed backup = timed([&] {
      const auto outcome = qv::backup::ArchiveBackup::backupCompany(
          "Bench Farm", QString::fromStdString((root / "media").string()));
      if (!outcome.done) die(outcome.message.toStdString());
      held = outcome.heldSeconds;
    });
    std::printf("backup %.3fs, processor %.3fs, held %.3fs\n", backup.wall, backup.processor, held);
  }
  return 0;
}

void summary(const char* what, std::vector<double> ratios, const char* goal) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%-26s ratio min %.2f  median %.2f  max %.2f  %s\n", what, ratios.front(),
              ratios[ratios.size() / 2], ratios.back(), goal);
}

// The plain side of the snapshot: the same files copied, as a plain program copies them.
void plainCopy(const fs::path& folder, const std::vector<std::string>& names, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const std::string& name : names) fs::copy_file(folder / name, to / name);
}

// A saving loop in a process of its own: what it did, as it prints it at its end.
struct Saver {
  std::FILE* out = nullptr;
  Saver(const std::string& kind, const fs::path& company, const fs::path& stop) {
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --save " +
                                kind + " '" + company.string() + "' '" + stop.string() + "' " +
                                std::to_string(::getpid());
    out = ::popen(command.c_str(), "r");
    if (!out) die("cannot start " + command);
  }
  qv::bench::SaveLoop finish() {
    std::string line;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) line += buffer;
    if (::pclose(out) != 0) die("a saving loop failed: " + line);
    const qv::bench::SaveLoop loop = qv::bench::readLoopLine(line);
    if (loop.refused < 0) die("a saving loop told nothing");
    return loop;
  }
};

int saveSide(const std::string& kind, const fs::path& company, const fs::path& stop, pid_t bench) {
  // Told to stop, or left alone by a bench that ended first.
  const auto stopped = [&] { return fs::exists(stop) || ::kill(bench, 0) != 0; };
  const qv::bench::SaveLoop loop = kind == "purchases" ? qv::bench::purchaseLoop(company, stopped)
                                                       : qv::bench::paycheckLoop(company, stopped);
  std::printf("%s\n", qv::bench::loopLine(loop).c_str());
  return 0;
}

std::set<long long> column(sqlite3* db, const std::string& sql) {
  std::set<long long> values;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  while (sqlite3_step(s) == SQLITE_ROW) values.insert(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return values;
}

// A backup made while saves landed, checked from its entries: each database whole, and the
// books and the payroll file of one moment (the transaction of every paycheck the payroll file
// holds is in the books, and no paycheck's transaction is in the books without its pay record;
// every header has its lines). The paychecks it holds.
std::size_t checkBackup(const fs::path& archive, const fs::path& scratch, long long firstNew) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  qv::archive::ZipReader reader(archive.string());
  for (const auto& e : reader.entries())
    if (e.name != qv::backup::ArchiveBackup::manifestName().toStdString())
      reader.extract(e.name, (scratch / e.name).string());
  sqlite3* db = nullptr;
  if (sqlite3_open((scratch / "CompanyDefault.MDB").c_str(), &db) != SQLITE_OK)
    die("cannot open the backup's books");
  exec(db, "ATTACH '" + (scratch / "CompanyPayroll.MDB").string() + "' AS pay");
  exec(db, "ATTACH '" + (scratch / "CompanyDefault2.MDB").string() + "' AS two");
  for (const char* file : {"main", "pay", "two"}) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA " + std::string(file) + ".quick_check").c_str(), -1, &s,
                       nullptr);
    const bool whole =
        sqlite3_step(s) == SQLITE_ROW &&
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
    sqlite3_finalize(s);
    if (!whole) die(std::string("a backup holds a damaged database (") + file + ")");
  }
  const std::string from = std::to_string(firstNew);
  const auto paid =
      column(db, "SELECT [Transaction] FROM pay.PayRecord WHERE [Transaction] > " + from);
  const auto posted = column(
      db,
      "SELECT [Transaction] FROM main.Details WHERE Type = 'Payroll' AND [Transaction] > " + from);
  if (paid != posted) die("a backup holds the books and the payroll file of two moments");
  if (scalar(db, "SELECT count(*) FROM main.Details d WHERE [Transaction] > " + from +
                     " AND NOT EXISTS (SELECT 1 FROM main.Records r WHERE r.[Transaction] = "
                     "d.[Transaction])") != 0)
    die("a backup holds a transaction without its lines");
  sqlite3_close(db);
  return paid.size();
}

// The checks whose numbers another new check carries too, a line each, by number and then as
// saved: the transaction, the loop that saved it (its type), the reference as stored, and
// whether it was saved while the backups ran or after them.
std::string clashingChecks(sqlite3* db, const std::string& newChecks, long long firstAlone) {
  const std::string sql = "SELECT [Transaction], Type, quote(Reference) " + newChecks +
                          " AND Trim(Reference) IN (SELECT Trim(Reference) " + newChecks +
                          " GROUP BY Trim(Reference) HAVING count(*) > 1) ORDER BY "
                          "Trim(Reference), [Transaction]";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  std::string lines;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const long long transaction = sqlite3_column_int64(s, 0);
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    char line[256];
    std::snprintf(line, sizeof line, "  transaction %lld, %s (%s loop, %s), reference %s\n",
                  transaction, type.c_str(), type == "Payroll" ? "paycheck" : "purchase",
                  transaction > firstAlone ? "after the backups" : "during the backups",
                  reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
    lines += line;
  }
  sqlite3_finalize(s);
  return lines;
}

// The new checks that carry a number below one a check saved before them carries, a line each
// with the highest such earlier check.
std::string checksBehind(sqlite3* db, const std::string& newChecks, long long firstAlone) {
  const std::string sql =
      "SELECT [Transaction], Type, quote(Reference) " + newChecks + " ORDER BY [Transaction]";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  std::string lines, highest;
  double top = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const long long transaction = sqlite3_column_int64(s, 0);
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string reference = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const double number = std::atof(reference.substr(reference.find_first_not_of("' ")).c_str());
    char line[256];
    std::snprintf(line, sizeof line, "transaction %lld, %s (%s loop, %s), reference %s",
                  transaction, type.c_str(), type == "Payroll" ? "paycheck" : "purchase",
                  transaction > firstAlone ? "after the backups" : "during the backups",
                  reference.c_str());
    if (!highest.empty() && number < top)
      lines += "  " + std::string(line) + " after " + highest + "\n";
    if (highest.empty() || number > top) {
      top = number;
      highest = line;
    }
  }
  sqlite3_finalize(s);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  if (argc == 3 && (std::strcmp(argv[1], "--ours") == 0 || std::strcmp(argv[1], "--plain") == 0 ||
                    std::strcmp(argv[1], "--pigz") == 0))
    return restoreSide(argv[1], argv[2]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--backup") == 0)
    return backupSide(argv[2], argc == 4 ? std::atoi(argv[3]) : 1);
  if (argc == 6 && std::strcmp(argv[1], "--save") == 0)
    return saveSide(argv[2], argv[3], argv[4], static_cast<pid_t>(std::atol(argv[5])));
  // --as-started: the rounds on the processors the bench was started on (taskset), every one
  // of them for the backup's deflating, rather than on the same two.
  bool asStarted = false;
  std::vector<char*> given;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--as-started") == 0)
      asStarted = true;
    else
      given.push_back(argv[i]);
  }
  argc = static_cast<int>(given.size());
  argv = given.data();
  const long long transactions =
      argc > 1 ? std::atoll(argv[1]) : qv::bench::sized(1000000LL, 200LL);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(3, 1);
  const int savedBackups = argc > 3 ? std::atoi(argv[3]) : qv::bench::sized(10, 3);
  // A folder of its own: another run (the tests' small one among them) may go at the same time.
  // With QV_BENCH_BOOKS, that folder, kept, its books filled once for each size and taken up
  // again by the next run of the same size with no backups while saves land (which add to them).
  const char* kept = std::getenv("QV_BENCH_BOOKS");
  const fs::path root =
      kept ? fs::path(kept) / ("qv_bench_backup-" + std::to_string(transactions))
           : fs::temp_directory_path() / ("qv_bench_backup-" + std::to_string(::getpid()));
  const fs::path program = root / "program";
  const fs::path company = program / "Bench Farm";
  const fs::path media = root / "media";
  const fs::path plain = root / "plain";
  const fs::path filledMark = root / "filled";
  const std::vector<std::string> names = {"CompanyDefault.MDB", "CompanyDefault2.MDB",
                                          "CompanyPayroll.MDB"};
  long long filled = 0;
  if (kept && savedBackups <= 0 && fs::exists(filledMark)) {
    std::ifstream(filledMark) >> filled;
    fs::remove_all(media);
    fs::remove_all(plain);
    fs::create_directories(media);
    fs::create_directories(plain);
  } else {
    fs::remove_all(root);
    fs::create_directories(company);
    fs::create_directories(media);
    fs::create_directories(plain);
    const fs::path shipped = fs::path(QV_PROGRAM_DIR);
    fs::copy_file(shipped / "1QvLast.MDB", program / "QvLast.MDB");
    fs::copy_file(shipped / "Sample Farm" / "2CompanyDefault.MDB", company / "CompanyDefault.MDB");
    fs::copy_file(shipped / "Sample Farm" / "2CompanyDefault2.MDB",
                  company / "CompanyDefault2.MDB");
    fs::copy_file(shipped / "Sample Farm" / "CompanyPayroll.MDB", company / "CompanyPayroll.MDB");
    filled = fillBooks(company / "CompanyDefault.MDB", transactions);
    if (kept) std::ofstream(filledMark) << filled;
  }
  const Files books = filesOf(company);
  const auto booksFigures = figuresOf(books);
  std::uintmax_t bookBytes = 0;
  for (const std::string& name : names) bookBytes += fs::file_size(company / name);
  std::printf("books: %lld transactions, %.1f MB (%.1f MB with the other files)\n", filled,
              fs::file_size(company / "CompanyDefault.MDB") / 1e6, bookBytes / 1e6);
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  const QString mediaText = QString::fromStdString(media.string());
  const fs::path ours = media / "MyBack.Zip";
  const fs::path theirs = plain / "MyBack.Zip";
  const fs::path key = program / qv::backup::BackupSettings::keyFileName().toStdString();

  std::vector<double> pigzRatios, limitRatios, pigzRestoreRatios;
  std::vector<double> backupRatios, wholeBackupRatios, snapshotRatios, restoreRatios, flushedRatios,
      wholeRatios, copies;
  // The rounds on the same two processors for both sides (the saving loops after them run
  // where the system puts them).
  cpu_set_t everywhere;
  const bool known = sched_getaffinity(0, sizeof everywhere, &everywhere) == 0;
  if (!asStarted) qv::bench::sameProcessorsForBothSides();
  const unsigned roundProcessors = qv::files::usableProcessors();
  std::printf("the rounds on %u processors: the backup deflates on %u threads, libzip on one\n",
              roundProcessors, roundProcessors);
  // The limit's read, once, before the rounds write anything.
  constexpr int kReads = 5;
  std::vector<double> reads;
  const std::string loadBeforeReads = loadNow();
  const double uncached = uncachedRead(company, names, kReads, &reads);
  std::string readsText;
  for (double r : reads)
    readsText += (readsText.empty() ? "" : ", ") + std::to_string(r).substr(0, 5);
  std::printf(
      "the files read from the disk, out of the cache, %d times before the rounds: %s s, "
      "the least %.3f s; load %s before, %s after\n",
      kReads, readsText.c_str(), uncached, loadBeforeReads.c_str(), loadNow().c_str());
  for (int round = 0; round < rounds; ++round) {
    const std::string loadBefore = loadNow();
    fs::remove(theirs);
    fs::remove(plain / "books.tar.gz");
    const Timed copy = timed([&] { plainCopy(company, names, plain / "copy"); });
    fs::remove_all(plain / "copy");
    const Timed zip = timed([&] { plainZip(theirs, company, names); });
    const fs::path gz = plain / "books.tar.gz";
    const Timed pigz = plainPigz(gz, company, names, roundProcessors);
    const double pigzBytes = fs::exists(gz) ? static_cast<double>(fs::file_size(gz)) : 0;
    Limit limit;
    limit.read = uncached;
    limit.deflate = deflateWithProof(company, names);
    limit.seconds = limit.read + limit.deflate / roundProcessors;
    // The backup meets the books in the system's cache, as those of a company in use are (the
    // deflate above read them there).
    double held = 0;
    // The backup's steps as its progress tells them: the moment each step is first told (and
    // the processor time of the process then), and the read-back's last word.
    struct Moment {
      double at = 0, processor = 0;
    };
    std::map<std::string, Moment> told;
    Moment lastReadBack;
    QElapsedTimer sinceStart;
    const double processorAtStart = qv::bench::processorSeconds();
    const Timed backup = timed([&] {
      sinceStart.start();
      const auto step = [&](const QString& doing, int) {
        const Moment now{sinceStart.nsecsElapsed() / 1e9,
                         qv::bench::processorSeconds() - processorAtStart};
        const std::string what = doing.section(QLatin1Char(' '), 0, 0).toStdString();
        told.try_emplace(what, now);
        if (what == "Reading") lastReadBack = now;
      };
      const auto outcome = qv::backup::ArchiveBackup::backupCompany("Bench Farm", mediaText, step);
      if (!outcome.done) die(outcome.message.toStdString());
      held = outcome.heldSeconds;
    });
    if (told.count("Compressing") && told.count("Reading") && told.count("Done")) {
      const Moment writing = told.count("Writing") ? told["Writing"] : told["Reading"];
      const Moment end{backup.wall, backup.processor};
      const auto span = [](const Moment& from, const Moment& to) {
        return std::make_pair(to.at - from.at, to.processor - from.processor);
      };
      const std::pair<double, double> steps[] = {
          span(Moment{}, told["Compressing"]), span(told["Compressing"], writing),
          span(writing, told["Reading"]), span(told["Reading"], lastReadBack),
          span(lastReadBack, end)};
      std::printf(
          "  backup's steps, wall and processor: the snapshot %.3fs %.3fs, compressing %.3fs "
          "%.3fs, the manifest and the checks' end with the flush %.3fs %.3fs, the read-back "
          "%.3fs %.3fs, the rename %.3fs %.3fs\n",
          steps[0].first, steps[0].second, steps[1].first, steps[1].second, steps[2].first,
          steps[2].second, steps[3].first, steps[3].second, steps[4].first, steps[4].second);
    }
    const auto oursFigures = figuresOf(ours);
    if (!qv::bench::sameFigures("backup", oursFigures, figuresOf(theirs)) ||
        !qv::bench::sameFigures("backup against the books", oursFigures, booksFigures))
      die("the two archives hold different files");

    // The plain side extracts our archive too: the same entries, the same work.
    fs::remove_all(plain / "out");
    fs::create_directories(plain / "out");
    const Side unzip = inFreshProcess("--plain", root, ours);
    compareRestore("the plain extraction", books, booksFigures,
                   filesOf(plain / "out", qv::backup::ArchiveBackup::manifestName().toStdString()));
    fs::remove_all(company);
    const Side restore = inFreshProcess("--ours", root, ours);
    compareRestore("the restore", books, booksFigures, filesOf(company));
    // Another installation's archive: no seal vouches for it, every database is checked whole.
    const std::string keyBytes = bytes(key);
    fs::remove(key);
    fs::remove_all(company);
    const Side whole = inFreshProcess("--ours", root, ours);
    compareRestore("the restore checked whole", books, booksFigures, filesOf(company));
    std::ofstream(key, std::ios::binary) << keyBytes;
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // The plain tool's restore: pigz's archive of the books unpacked, the same files, each of the
    // same size, checksum and bytes, and flushed.
    // The last round's files go before the disk is settled for the side, not after it: what the
    // system does to free them would fall on the next round's backup.
    Side unpigz;
    if (pigz.wall > 0) {
      fs::remove_all(plain / "unpacked");
      unpigz = inFreshProcess("--pigz", root, gz);
      compareRestore("pigz's archive unpacked", books, booksFigures, filesOf(plain / "unpacked"));
      pigzRestoreRatios.push_back(restore.wall / (unpigz.wall + unpigz.flushWall));
    }

    const double rest = backup.wall - held;
    std::printf(
        "round %d: backup %.2fs, libzip %.2fs (whole %.2fx, processor %.2fs against %.2fs)\n"
        "  snapshot %.3fs, plain copy %.3fs (%.2fx); backup less its snapshot %.2fs (%.2fx)\n"
        "  restore %.3fs, libzip %.3fs (%.2fx; processor %.3fs against %.3fs); libzip and its "
        "flush %.3fs (%.2fx)\n"
        "  checked whole %.3fs (%.2fx, processor %.3fs)\n",
        round + 1, backup.wall, zip.wall, backup.wall / zip.wall, backup.processor, zip.processor,
        held, copy.wall, held / copy.wall, rest, rest / zip.wall, restore.wall, unzip.wall,
        restore.wall / unzip.wall, restore.processor, unzip.processor, unzip.wall + unzip.flushWall,
        restore.wall / (unzip.wall + unzip.flushWall), whole.wall, whole.wall / unzip.wall,
        whole.processor);
    if (pigz.wall > 0) {
      std::printf(
          "  pigz -6 -p %u %.2fs (backup whole %.2fx, processor %.2fs against %.2fs); sizes %.1f "
          "MB, pigz's %.1f MB, libzip's %.1f MB\n",
          roundProcessors, pigz.wall, backup.wall / pigz.wall, backup.processor, pigz.processor,
          fs::file_size(ours) / 1e6, pigzBytes / 1e6, fs::file_size(theirs) / 1e6);
      pigzRatios.push_back(backup.wall / pigz.wall);
      std::printf(
          "  pigz -dc | tar with its flush %.3fs (unpacking %.3fs, processor %.3fs; the flush "
          "%.3fs): restore %.2fx\n",
          unpigz.wall + unpigz.flushWall, unpigz.wall, unpigz.processor, unpigz.flushWall,
          restore.wall / (unpigz.wall + unpigz.flushWall));
    }
    char pigzOverLimit[64] = "";
    if (pigz.wall > 0)
      std::snprintf(pigzOverLimit, sizeof pigzOverLimit, ", pigz %.2fx", pigz.wall / limit.seconds);
    std::printf(
        "  the limit %.3fs (the uncached read %.3fs, the least before the rounds, and the deflate "
        "with its proof %.3fs of one processor divided by %u): backup %.2fx the limit%s; load %s "
        "before the round, %s after\n",
        limit.seconds, limit.read, limit.deflate, roundProcessors, backup.wall / limit.seconds,
        pigzOverLimit, loadBefore.c_str(), loadNow().c_str());
    limitRatios.push_back(qv::bench::ratio(backup.wall, limit.seconds));
    std::fflush(stdout);
    backupRatios.push_back(rest / zip.wall);
    wholeBackupRatios.push_back(backup.wall / zip.wall);
    snapshotRatios.push_back(held / copy.wall);
    copies.push_back(copy.wall);
    restoreRatios.push_back(restore.wall / unzip.wall);
    flushedRatios.push_back(restore.wall / (unzip.wall + unzip.flushWall));
    wholeRatios.push_back(whole.wall / unzip.wall);
  }
  if (known) sched_setaffinity(0, sizeof everywhere, &everywhere);
  summary("backup less its snapshot", backupRatios, "(goal under 1.20)");
  summary("backup with its snapshot", wholeBackupRatios, "");
  if (!pigzRatios.empty())
    summary("backup against pigz", pigzRatios,
            roundProcessors >= 4 ? "(goal at most 0.25)" : "(goal at most 1.00)");
  summary("backup against the limit", limitRatios, "(goal at most 1.40)");
  summary("snapshot, plain copy", snapshotRatios, "");
  summary("restore", restoreRatios, "(goal under 1.20)");
  summary("restore, libzip flushed", flushedRatios, "");
  summary("restore checked whole", wholeRatios, "");
  if (!pigzRestoreRatios.empty())
    summary("restore against pigz", pigzRestoreRatios, "(pigz -dc | tar with its flush)");
  std::fflush(stdout);
  if (savedBackups <= 0) {
    if (kept || std::getenv("QV_BENCH_KEEP"))
      std::printf("kept: %s\n", root.c_str());
    else
      fs::remove_all(root);
    return 0;
  }

  // Backups back to back while two processes save; before them, the same saves for as long
  // with no backup, so that what the backups add to a save is seen beside what it costs alone.
  const auto lastTransaction = [&] {
    sqlite3* db = nullptr;
    sqlite3_open((company / "CompanyDefault.MDB").c_str(), &db);
    const long long top = scalar(db, "SELECT max([Transaction]) FROM Details");
    sqlite3_close(db);
    return top;
  };
  // The saves below add to the books: a kept folder's are filled again by the next run.
  fs::remove(filledMark);
  const long long firstNew = lastTransaction();
  const fs::path stop = root / "stop";
  std::vector<double> holds;
  std::vector<std::pair<double, double>> held;  // each snapshot's hold, on the steady clock
  std::size_t paidSeen = 0;
  // Each loop's first save, before the clock starts: a loop still starting up (a loaded
  // machine) would see the backups end before it saved anything.
  const auto firstSaves = [&](long long after) {
    sqlite3* db = nullptr;
    sqlite3_open((company / "CompanyDefault.MDB").c_str(), &db);
    sqlite3_busy_timeout(db, 1000);
    const std::string sql = "SELECT count(DISTINCT Type) FROM Details WHERE [Transaction] > " +
                            std::to_string(after) + " AND Type IN ('Purchases', 'Payroll')";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scalar(db, sql) < 2) {
      if (std::chrono::steady_clock::now() > until) die("a saving loop made no save in a minute");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sqlite3_close(db);
  };
  Saver purchases("purchases", company, stop);
  Saver paychecks("paychecks", company, stop);
  firstSaves(firstNew);
  const Timed landing = timed([&] {
    for (int i = 0; i < savedBackups; ++i) {
      const auto outcome = qv::backup::ArchiveBackup::backupCompany("Bench Farm", mediaText);
      if (!outcome.done) die("a backup while saves landed: " + outcome.message.toStdString());
      holds.push_back(outcome.heldSeconds);
      held.emplace_back(outcome.heldAt, outcome.heldAt + outcome.heldSeconds);
      paidSeen = std::max(paidSeen, checkBackup(ours, plain / "scratch", firstNew));
      fs::remove_all(plain / "scratch");
    }
  });
  std::ofstream(stop) << "stop";
  const qv::bench::SaveLoop bought = purchases.finish();
  const qv::bench::SaveLoop paid = paychecks.finish();
  fs::remove(stop);
  const long long firstAlone = lastTransaction();
  qv::bench::SaveLoop boughtAlone, paidAlone;
  {
    Saver purchasesAlone("purchases", company, stop);
    Saver paychecksAlone("paychecks", company, stop);
    firstSaves(firstAlone);
    std::this_thread::sleep_for(std::chrono::duration<double>(landing.wall));
    std::ofstream(stop) << "stop";
    boughtAlone = purchasesAlone.finish();
    paidAlone = paychecksAlone.finish();
  }
  for (const qv::bench::SaveLoop* loop : std::initializer_list<const qv::bench::SaveLoop*>{
           &bought, &paid, &boughtAlone, &paidAlone}) {
    if (loop->refused > 0) die("saves were refused: " + loop->refusal);
    if (loop->made == 0) die("a saving loop made no save");
  }
  sqlite3* db = nullptr;
  sqlite3_open((company / "CompanyDefault.MDB").c_str(), &db);
  const auto count = [&](long long from, long long to) {
    return scalar(db, "SELECT count(*) FROM Details WHERE [Transaction] > " + std::to_string(from) +
                          " AND [Transaction] <= " + std::to_string(to));
  };
  const long long madeDuring = count(firstNew, firstAlone);
  const long long madeAlone = count(firstAlone, lastTransaction());
  const std::string newChecks = "FROM Details WHERE [Transaction] > " + std::to_string(firstNew) +
                                " AND Entity = 'Cash' AND Account = 'Cash' AND [Group] = "
                                "'Checking' AND Type <> 'Banking'";
  const long long twice = scalar(db, "SELECT count(*) FROM (SELECT Reference " + newChecks +
                                         " GROUP BY Trim(Reference) HAVING count(*) > 1)");
  const std::string clashes = twice > 0 ? clashingChecks(db, newChecks, firstAlone) : "";
  const std::string behind = checksBehind(db, newChecks, firstAlone);
  sqlite3_close(db);
  if (madeDuring != bought.made + paid.made || madeAlone != boughtAlone.made + paidAlone.made)
    die("the books do not hold every save made");
  std::sort(holds.begin(), holds.end());
  std::sort(copies.begin(), copies.end());
  const double plainSnapshot = copies[copies.size() / 2];
  const double longest = std::max(bought.longest, paid.longest);
  const double longestAlone = std::max(boughtAlone.longest, paidAlone.longest);
  const auto average = [](const qv::bench::SaveLoop& a, const qv::bench::SaveLoop& b) {
    return (a.total + b.total) / static_cast<double>(a.made + b.made);
  };
  // What a save can have waited for a backup: the part of it that fell within a snapshot's
  // hold (the only time the backup keeps a save out).
  double longestInHold = 0, longestMeetingHold = 0;
  long meetingHold = 0;
  for (const qv::bench::SaveLoop* loop : {&bought, &paid})
    for (const auto& [from, to] : loop->spans) {
      double within = 0;
      for (const auto& [h0, h1] : held)
        within += std::max(0.0, std::min(to, h1) - std::max(from, h0));
      if (within <= 0) continue;
      ++meetingHold;
      longestInHold = std::max(longestInHold, within);
      longestMeetingHold = std::max(longestMeetingHold, to - from);
    }
  std::printf(
      "saves landing: %d backups back to back in %.1fs, each made and whole (%zu paychecks in "
      "the last); %ld purchases and %ld paychecks saved meanwhile, every one made and in the "
      "books\n"
      "  the snapshot held the files %.3fs at most (median %.3fs), %.2fx the plain copy of the "
      "files (%.3fs)\n"
      "  the longest save during the backups %.3fs (purchases %.3fs, paychecks %.3fs; %.3fs on "
      "average); with no backup, for as long: %.3fs (%.3fs, %.3fs; %.3fs on average, %ld and "
      "%ld saves)\n"
      "  %ld saves met a snapshot's hold: the longest part of a save within a hold %.3fs, %.2fx "
      "the plain copy (the longest of those saves %.3fs)\n"
      "  check numbers given to two checks: %lld\n",
      savedBackups, landing.wall, paidSeen, bought.made, paid.made, holds.back(),
      holds[holds.size() / 2], holds.back() / plainSnapshot, plainSnapshot, longest, bought.longest,
      paid.longest, average(bought, paid), longestAlone, boughtAlone.longest, paidAlone.longest,
      average(boughtAlone, paidAlone), boughtAlone.made, paidAlone.made, meetingHold, longestInHold,
      longestInHold / plainSnapshot, longestMeetingHold, twice);
  if (twice > 0) die("a check number was given to two checks:\n" + clashes);
  // A check kept under a number below one given before it leaves the newest check short of the
  // account's last number: the proposals after it climb into numbers given.
  if (!behind.empty()) die("a check was saved under a number below an earlier check's:\n" + behind);
  if (std::getenv("QV_BENCH_KEEP"))
    std::printf("kept: %s\n", root.c_str());
  else
    fs::remove_all(root);
  return 0;
}
