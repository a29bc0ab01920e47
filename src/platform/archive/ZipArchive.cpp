/*
 * Writes zip archives from files, ready texts and texts made on demand, and reads them back entry
 * by entry with checks. On the writing side libzip does the work when the archive is closed,
 * pulling each source through callbacks. On the reading side the constructor lists the entries,
 * and a single loop inflates an entry and passes its pieces to a sink that collects, counts or
 * writes them. Extraction can run two helpers beside that loop: one starts the disk writes early,
 * the other digests the file from what has already been written. Both learn of progress through a
 * byte count kept under a mutex, and both must have stopped before the descriptor is closed.
 */
#include "platform/archive/ZipArchive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files/FileSteps.h"

namespace qv::archive {

namespace fs = std::filesystem;

namespace {

// Returns a copy, so the words outlive the handle they came from.
std::string archiveMessage(zip_t* za) { return za ? zip_strerror(za) : "unknown error"; }

// For a failed zip_open, which leaves only a code and no archive to ask. The text belongs to the
// error object, so it is copied before zip_error_fini releases it.
std::string openMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The source of an entry whose text is made when the archive is written (zip_close reads
// the entries in order, each when it comes to it).
struct LateText {
  std::function<std::string()> make;
  std::optional<std::string> text;  // made when the archive first comes to the entry
  std::size_t at = 0;
  // Fixed once, so that repeated STAT calls report the same time.
  std::time_t when = std::time(nullptr);
};

// The callback through which libzip drives a LateText. The text is made at the first OPEN, STAT or
// READ, whichever comes first, and kept, so make succeeds at most once. SUPPORTS and FREE do not
// need it, so a source dropped before use never runs make.
zip_int64_t lateTextSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* late = static_cast<LateText*>(state);
  if ((command == ZIP_SOURCE_OPEN || command == ZIP_SOURCE_STAT || command == ZIP_SOURCE_READ) &&
      !late->text) {
    try {
      late->text = late->make();
    } catch (...) {
      // An exception must not unwind through libzip's C frames, so it becomes a failed command,
      // and with it a failed zip_close.
      return -1;
    }
  }
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN:
      // A source opened again gives the same text from its start.
      late->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::string& text = *late->text;
      // The last piece is cut to what is left, and 0 then marks the end: a text of 10 bytes read 4
      // at a time gives 4, 4, 2, 0.
      const std::size_t n = std::min<std::size_t>(length, text.size() - late->at);
      std::memcpy(data, text.data() + late->at, n);
      late->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) return -1;
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      // Must equal what READ hands over, which is why STAT already needs the text made.
      st->size = late->text->size();
      st->mtime = late->when;
      // Describes the bytes as this source gives them, uncompressed; writeZip asks for the
      // deflating separately.
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->valid |=
          ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
      if (length < sizeof(int) * 2) return -1;
      int* codes = static_cast<int*>(data);
      // The pair libzip expects: its own error code, then a system errno, 0 for none.
      codes[0] = ZIP_ER_OPNOTSUPP;
      codes[1] = 0;
      return sizeof(int) * 2;
    }
    case ZIP_SOURCE_FREE:
      delete late;
      return 0;
    default:
      return -1;
  }
}

zip_source_t* lateSource(zip_t* za, const std::function<std::string()>& make) {
  auto late = std::make_unique<LateText>();
  late->make = make;
  zip_source_t* source = zip_source_function(za, lateTextSource, late.get());
  // From here libzip owns the state and ZIP_SOURCE_FREE deletes it. Had no source been made, the
  // unique_ptr would still hold it and free it.
  if (source) late.release();
  return source;
}

// Hands the disk what a writer has written, run by run, on a thread of its own (a hint: the
// flush that follows is what makes the file durable, and it hears of any failure).
class DiskFeed {
 public:
  static constexpr std::uint64_t kRun = 8 << 20;

  explicit DiskFeed(int fd) : fd_(fd) {
    try {
      thread_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      // No thread to spare: the caller's flush does it all.
    }
  }
  ~DiskFeed() { finish(); }
  DiskFeed(const DiskFeed&) = delete;
  DiskFeed& operator=(const DiskFeed&) = delete;

  // Counts are totals from the file's start and must not go down: written_ - handed_ is unsigned
  // and would wrap. The thread is woken only once a full run is waiting.
  void reached(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      written_ = bytes;
      if (written_ - handed_ < kRun) return;
    }
    wake_.notify_one();
  }
  // Hands what is left, and stops.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    // Joined at most once, so the destructor may follow an explicit finish.
    if (thread_.joinable()) thread_.join();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return done_ || written_ - handed_ >= kRun; });
      // Takes everything written so far, not just one run: if 20 MiB are written while the first 8
      // are being handed over, the next range is the 12 MiB from 8 to 20.
      const std::uint64_t from = handed_, to = written_;
      if (to > from) {
        // Unlocked during the system call, so that reached does not hold up the writer.
        lock.unlock();
        ::sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                          SYNC_FILE_RANGE_WRITE);
        lock.lock();
        handed_ = to;
      }
      // written_ may have grown while the lock was released, so the thread ends only when nothing
      // is left over.
      if (done_ && handed_ == written_) return;
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t written_ = 0, handed_ = 0;
  bool done_ = false;
  std::thread thread_;
};

// The digest of a file that is being written, piece by piece: each piece is read back from the
// file and digested on a thread of its own once the writer has written past it, so that the
// writer never waits for the digest.
class PieceDigest {
 public:
  static constexpr std::uint64_t kPiece = 4 << 20;

  // How the pieces are read: into a buffer, or in place from a mapping of the file (no copy;
  // for a file only this process writes, as one it may not be cut short under the mapping).
  enum class Read { Copied, Mapped };

  // Starts up to two threads, which sleep until a whole piece is written or finish is called.
  PieceDigest(int fd, std::string shownPath, Read read = Read::Copied)
      : fd_(fd), shown_(std::move(shownPath)), read_(read) {
    for (int i = 0; i < 2; ++i) {
      try {
        workers_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // no thread to spare: finish() digests what is left
      }
    }
  }
  ~PieceDigest() {
    {
      std::lock_guard lock(mutex_);
      // Makes the threads leave without digesting the rest, so that an owner unwinding from an
      // error does not wait for it.
      abandoned_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  PieceDigest(const PieceDigest&) = delete;
  PieceDigest& operator=(const PieceDigest&) = delete;

  // The file holds its first `bytes` bytes.
  void reached(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      written_ = bytes;
    }
    wake_.notify_all();
  }

  // The file is written whole, `size` bytes: its digest, once every piece is digested.
  ContentDigest finish(std::uint64_t size) {
    {
      std::lock_guard lock(mutex_);
      written_ = size;
      done_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    // With the threads joined, this call digests on the caller's thread whatever they left, which
    // is everything when none could be started. As done_ is set, it cannot block.
    work();
    // After an error some pieces may still be zeros, so this has to come before they are used.
    if (!error_.empty()) throw ArchiveError(error_);
    QCryptographicHash whole(QCryptographicHash::Blake2b_256);
    unsigned char length[8];
    // Little-endian on every machine: a size of 10 MiB, 0xA00000, puts 0xA0 in length[2] and zeros
    // elsewhere. The result hashes the tag, this length and the piece digests in file order, so
    // changing the tag, the order or kPiece changes every digest. An empty file has no pieces and
    // hashes only the first two.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(size >> (8 * i));
    whole.addData(QByteArrayView("qv pieces", 9));
    whole.addData(QByteArrayView(length, 8));
    for (const auto& piece : pieces_) whole.addData(QByteArrayView(piece.data(), piece.size()));
    ContentDigest digest;
    digest.size = size;
    const QByteArrayView result = whole.resultView();
    std::memcpy(digest.hash.data(), result.data(), digest.hash.size());
    return digest;
  }

 private:
  using Hash = std::array<unsigned char, 32>;

  void work() {
    std::vector<char> buffer;
    for (;;) {
      std::uint64_t at = 0, length = 0;
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        const auto ready = [&] {
          // A piece is ready once it is whole; a shorter last one only when the size is final. Of
          // 10 MiB, the pieces at 0 and 4 MiB can go early, while the 2 MiB at 8 wait for done_.
          return (next_ + 1) * kPiece <= written_ || (done_ && next_ * kPiece < written_);
        };
        wake_.wait(lock, [&] { return abandoned_ || !error_.empty() || done_ || ready(); });
        if (abandoned_ || !error_.empty() || !ready()) return;
        at = next_ * kPiece;
        length = std::min(kPiece, written_ - at);
        // Claimed under the lock, so no two threads take the same piece. The index also fixes
        // where its digest goes, whichever thread ends first.
        index = next_++;
        if (pieces_.size() <= index) pieces_.resize(index + 1);
      }
      std::string problem;
      Hash hash{};
      auto digestOf = [&hash](const char* data, std::uint64_t n) {
        QCryptographicHash piece(QCryptographicHash::Blake2b_256);
        piece.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
        const QByteArrayView result = piece.resultView();
        std::memcpy(hash.data(), result.data(), hash.size());
      };
      // Offsets are multiples of kPiece, hence page-aligned as mmap demands. A mapping that fails
      // falls back to the reads below.
      void* mapped = read_ == Read::Mapped && length > 0
                         ? ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ,
                                  MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(at))
                         : MAP_FAILED;
      if (mapped != MAP_FAILED) {
        digestOf(static_cast<const char*>(mapped), length);
        ::munmap(mapped, static_cast<std::size_t>(length));
      } else {
        buffer.resize(static_cast<std::size_t>(length));
        for (std::uint64_t got = 0; got < length && problem.empty();) {
          const ssize_t n =
              ::pread(fd_, buffer.data() + got, static_cast<std::size_t>(length - got),
                      static_cast<off_t>(at + got));
          if (n < 0 && errno == EINTR) continue;
          if (n < 0)
            problem = "The file " + shown_ + " could not be read: " + std::strerror(errno);
          else if (n == 0)
            problem = "The file " + shown_ + " changed while it was read.";
          else
            got += static_cast<std::uint64_t>(n);
        }
        if (problem.empty()) digestOf(buffer.data(), length);
      }
      // Locked for pieces_ too, since another thread may be resizing it. The first error is kept.
      std::lock_guard lock(mutex_);
      if (!problem.empty() && error_.empty()) error_ = problem;
      pieces_[index] = hash;
    }
  }

  const int fd_;
  const std::string shown_;
  const Read read_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t written_ = 0;
  bool done_ = false, abandoned_ = false;
  std::uint64_t next_ = 0;
  std::vector<Hash> pieces_;
  std::string error_;
  std::vector<std::thread> workers_;
};
}  // namespace

// Covers the size the file has now. No writer reports progress here, so the threads wait until
// finish gives the whole size; pread leaves the descriptor's offset alone.
ContentDigest digestOf(int fd, const std::string& shownPath) {
  struct stat st;
  if (::fstat(fd, &st) != 0)
    throw ArchiveError("The file " + shownPath + " could not be read: " + std::strerror(errno));
  PieceDigest digest(fd, shownPath);
  return digest.finish(static_cast<std::uint64_t>(st.st_size));
}

void writeZip(const std::string& path, const std::vector<ZipSource>& sources) {
  std::error_code ec;
  if (fs::exists(path, ec)) throw ArchiveError("The archive " + path + " already exists.");
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!za) throw ArchiveError("The archive " + path + " could not be made: " + openMessage(code));
  auto fail = [&](const std::string& what) {
    // The message is built before zip_discard frees the handle it is read from.
    const std::string text = what + ": " + archiveMessage(za);
    zip_discard(za);
    fs::remove(path, ec);
    throw ArchiveError(text);
  };
  for (const ZipSource& source : sources) {
    // A file path wins over a late text, and that over a plain text. The plain text is not copied,
    // so sources must stay alive until zip_close below.
    zip_source_t* data =
        !source.filePath.empty() ? zip_source_file(za, source.filePath.c_str(), 0, -1)
        : source.lateText        ? lateSource(za, source.lateText)
                                 : zip_source_buffer(za, source.text.data(), source.text.size(), 0);
    if (!data) fail("The file " + source.filePath + " could not be read");
    // A later source with the same name replaces the earlier entry.
    const zip_int64_t index =
        zip_file_add(za, source.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes over a source only when adding it succeeds; until then it must be freed
      // here.
      zip_source_free(data);
      fail("The entry " + source.name + " could not be added");
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0)
      fail("The entry " + source.name + " could not be compressed");
  }
  // The archive is written here, under a temporary name that takes the path once complete.
  if (zip_close(za) != 0) fail("The archive " + path + " could not be written");
}

ZipReader::ZipReader(const std::string& path) : path_(path) {
  int code = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip_) throw ArchiveError("The archive " + path + " could not be read: " + openMessage(code));
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME)) {
      // Closed by hand, because the destructor does not run when a constructor throws.
      zip_close(zip_);
      throw ArchiveError("The archive " + path + " has an unreadable entry.");
    }
    ZipEntry entry{st.name, st.size, st.crc, true};
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip_, static_cast<zip_uint64_t>(i), 0, &system,
                                         &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // Unix keeps the file mode in the upper 16 bits. A mode of 0xA1FF gives type 0xA000, a
      // symbolic link, so not regular; 0x81A4 gives 0x8000, a regular file. Type 0 means only
      // permissions were stored and counts as regular.
      const unsigned type = (attributes >> 16) & S_IFMT;
      entry.regular = type == 0 || type == S_IFREG;
    }
    if (!entry.name.empty() && entry.name.back() == '/') entry.regular = false;
    entries_.push_back(entry);
  }
}

ZipReader::~ZipReader() {
  if (zip_) zip_discard(zip_);
}

bool ZipReader::has(const std::string& name) const {
  for (const ZipEntry& e : entries_)
    if (e.name == name) return true;
  return false;
}

// Inflates one entry in pieces of at most 1 MiB. The sink's pointer is good only during its call,
// and earlier pieces have been handed over before any damage at the end is found, so callers must
// discard their result when this throws.
template <class Sink>
void ZipReader::readEntry(const std::string& name, Sink&& sink) const {
  // The entry is closed on every path, a sink that throws among them.
  struct OpenEntry {
    zip_file_t* file;
    ~OpenEntry() {
      if (file) zip_fclose(file);
    }
  } entry{zip_fopen(zip_, name.c_str(), 0)};
  if (!entry.file)
    throw ArchiveError("The entry " + name + " of " + path_ +
                       " could not be read: " + archiveMessage(zip_));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const zip_int64_t n = zip_fread(entry.file, buffer.data(), buffer.size());
    if (n < 0)
      throw ArchiveError("The entry " + name + " of " + path_ +
                         " is damaged: " + zip_file_strerror(entry.file));
    if (n == 0) break;
    sink(buffer.data(), static_cast<std::size_t>(n));
  }
  // Closing reports a checksum that does not match what was read.
  zip_file_t* file = std::exchange(entry.file, nullptr);
  // The guard no longer holds the handle, so it is not closed twice when this throws.
  if (zip_fclose(file) != 0)
    throw ArchiveError("The entry " + name + " of " + path_ + " is damaged.");
}

std::string ZipReader::readText(const std::string& name, std::size_t limit) const {
  auto tooLong = [&] {
    return ArchiveError("The entry " + name + " of " + path_ + " is longer than " +
                        std::to_string(limit) + " bytes.");
  };
  // Refuses by the declared size before anything is inflated; the count in the sink holds even
  // where that size is wrong.
  for (const ZipEntry& e : entries_)
    if (e.name == name && e.size > limit) throw tooLong();
  std::string text;
  readEntry(name, [&](const char* data, std::size_t n) {
    // text never exceeds limit, so the subtraction cannot wrap: with a limit of 100 and 90 bytes
    // held, a piece of 11 is refused.
    if (n > limit - text.size()) throw tooLong();
    text.append(data, n);
  });
  return text;
}

void ZipReader::extract(const std::string& name, const std::string& targetPath, Flush flush,
                        ContentDigest* digest) const {
  std::uint64_t declared = 0;
  for (const ZipEntry& e : entries_)
    if (e.name == name) declared = e.size;
  // Read as well as written when the digest reads the file back.
  const int out =
      ::open(targetPath.c_str(), (digest ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // Thrown outside the try block, so a file that was already there is not removed.
  if (out < 0) {
    if (errno == EEXIST) throw ArchiveError("The file " + targetPath + " already exists.");
    throw ArchiveError("The file " + targetPath + " could not be written: " + std::strerror(errno));
  }
  auto failed = [&](int error) {
    return ArchiveError("The file " + targetPath +
                        " could not be written: " + std::strerror(error));
  };
  std::error_code ec;
  try {
    std::uint64_t written = 0;
    // With Later, the disk is handed what is written on a thread of its own while the rest is
    // inflated, so that the caller's flush at the end finds little left and the inflating
    // never waits for the disk.
    std::optional<DiskFeed> feeding;
    if (flush == Flush::Later) feeding.emplace(out);
    std::optional<PieceDigest> digesting;
    if (digest) digesting.emplace(out, targetPath, PieceDigest::Read::Mapped);
    readEntry(name, [&](const char* data, std::size_t n) {
      // Never more than the archive's directory says the entry holds.
      written += n;
      // Checked before the write, so the excess never reaches the disk.
      if (written > declared)
        throw ArchiveError("The entry " + name + " of " + path_ + " is longer than it says.");
      if (const int rc = qv::files::step::write(out, data, n)) throw failed(rc);
      if (feeding) feeding->reached(written);
      // Told only after the write has succeeded, so the digest never maps bytes the file does not
      // hold yet.
      if (digesting) digesting->reached(written);
    });
    if (feeding) feeding->finish();
    if (digesting) *digest = digesting->finish(written);
    if (flush == Flush::Now) {
      if (const int rc = qv::files::step::sync(out)) throw failed(rc);
    }
  } catch (...) {
    ::close(out);
    // Both helpers live inside the try block, so unwinding has already joined their threads before
    // the descriptor is closed and the partial file removed.
    fs::remove(targetPath, ec);
    throw;
  }
  if (::close(out) != 0) {
    // Saved first, as removing the file may change errno.
    const int error = errno;
    fs::remove(targetPath, ec);
    throw failed(error);
  }
}

// Inflates every entry and keeps nothing; readEntry throws on damage, and the count is compared
// with the size the directory declares.
void ZipReader::verifyAll() const {
  for (const ZipEntry& e : entries_) {
    std::uint64_t read = 0;
    readEntry(e.name, [&](const char*, std::size_t n) { read += n; });
    if (read != e.size) throw ArchiveError("The entry " + e.name + " of " + path_ + " is short.");
  }
}

}  // namespace qv::archive
