/*
 * Reads an archive through libzip and checks what it reads against the archive's directory. The
 * constructor copies that directory into entries_, and the name lookups and size and checksum
 * checks use this copy. Text reading, extraction, digesting and full verification all go through
 * readHeld, which reads an entry's bytes as held, once, and passes the inflated bytes to the
 * caller's sink. checkWritten instead reads the file by offset and compares it with the record
 * writeZip made.
 */
#include "platform/archive/ZipArchive.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/archive/ArchiveWorkers.h"
#include "platform/files/FileSteps.h"

namespace qv::archive {

namespace fs = std::filesystem;
using namespace detail;

namespace {

// An entry opened for reading, closed when it goes, on every path.
struct OpenEntry {
  zip_file_t* file;
  ~OpenEntry() {
    // readHeld wraps the result of zip_fopen before testing it, so the pointer may be null here.
    if (file) zip_fclose(file);
  }
};

}  // namespace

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
      // The destructor does not run for a constructor that throws, so the handle is closed by
      // hand.
      zip_close(zip_);
      throw ArchiveError("The archive " + path + " has an unreadable entry.");
    }
    // An entry whose method is not given gets 0xffff, which is neither stored nor deflated, so
    // readHeld refuses it.
    ZipEntry entry{
        st.name,
        st.size,
        st.crc,
        true,
        static_cast<std::uint16_t>((st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0xffff),
        (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0};
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip_, static_cast<zip_uint64_t>(i), 0, &system,
                                         &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // The upper 16 bits hold the Unix mode: 0100644 gives S_IFREG, a plain file, while 0120777
      // gives S_IFLNK and is not regular. Type 0 means no type was recorded, and such an entry
      // counts as plain.
      const unsigned type = (attributes >> 16) & S_IFMT;
      entry.regular = type == 0 || type == S_IFREG;
    }
    // A trailing slash marks a folder whatever the attributes say, or when there are none.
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

// The first entry of that name wins. The reference stays good for the reader's life, since
// entries_ is filled only in the constructor.
const ZipEntry& ZipReader::entry(const std::string& name) const {
  for (const ZipEntry& e : entries_)
    if (e.name == name) return e;
  throw ArchiveError("The archive " + path_ + " holds no entry " + name + ".");
}

template <class Sink>
void ZipReader::readHeld(const std::string& name, Sink* sink, ContentDigest* digested) const {
  const ZipEntry& held = entry(name);
  auto damaged = [&](const std::string& why) {
    return ArchiveDamaged("The entry " + name + " of " + path_ + " is damaged: " + why);
  };
  if (held.method != ZIP_CM_STORE && held.method != ZIP_CM_DEFLATE)
    throw ArchiveError("The entry " + name + " of " + path_ +
                       " is compressed in a way this program does not read.");
  // With ZIP_FL_COMPRESSED libzip hands over the raw bytes and neither inflates them nor checks
  // their checksum, so those checks are made below.
  OpenEntry open{zip_fopen(zip_, name.c_str(), ZIP_FL_COMPRESSED)};
  if (!open.file)
    throw ArchiveDamaged("The entry " + name + " of " + path_ +
                         " could not be read: " + archiveMessage(zip_));
  const bool deflated = held.method == ZIP_CM_DEFLATE;
  // ISA-L's inflater: the same stream as zlib's reads, in about half its time.
  std::unique_ptr<inflate_state> inflater;
  if (sink && deflated) {
    inflater = std::make_unique<inflate_state>();
    // The state starts out set for raw deflate, which is what a zip entry holds: no zlib or gzip
    // header comes first.
    isal_inflate_init(inflater.get());
  }
  std::optional<StreamDigest> digest;
  if (digested) digest.emplace(held.method);
  std::vector<char> in(1 << 20), out(sink && deflated ? 1 << 20 : 0);
  std::uint64_t inflated = 0;
  std::uint32_t crc = 0;
  // A stored entry has no end marker of its own, so it counts as ended from the start and only its
  // size and checksum are checked.
  bool ended = !deflated;
  // The total is checked before the sink is called, so a sink never gets more than held.size
  // bytes. With a size of 10 and 6 bytes passed on, a further 5 make 11 and throw, and the sink
  // has seen only the 6.
  auto take = [&](const char* data, std::size_t n) {
    inflated += n;
    if (inflated > held.size) throw damaged("it is longer than it says");
    crc = crc32_gzip_refl(crc, reinterpret_cast<const std::uint8_t*>(data), n);
    (*sink)(data, n);
  };
  for (;;) {
    const zip_int64_t n = zip_fread(open.file, in.data(), in.size());
    if (n < 0) throw damaged(zip_file_strerror(open.file));
    if (n == 0) break;
    if (digest) digest->add(in.data(), static_cast<std::size_t>(n));
    if (!sink) continue;
    if (!deflated) {
      take(in.data(), static_cast<std::size_t>(n));
      continue;
    }
    // The stream ended within an earlier buffer, yet the archive still had bytes for this entry.
    if (ended) throw damaged("it holds more than its compressed stream");
    inflate_state& z = *inflater;
    z.next_in = reinterpret_cast<std::uint8_t*>(in.data());
    z.avail_in = static_cast<std::uint32_t>(n);
    // One buffer of input may inflate to many of output. A full output buffer means the inflater
    // may still hold more, so the loop goes round again even with no input left; that round may
    // rightly give nothing, which is why the check for a stuck inflater asks for input before it.
    do {
      z.next_out = reinterpret_cast<std::uint8_t*>(out.data());
      z.avail_out = static_cast<std::uint32_t>(out.size());
      const std::uint32_t before = z.avail_in;
      if (isal_inflate(&z) < 0) throw damaged("it cannot be inflated");
      ended = z.block_state == ISAL_BLOCK_FINISH;
      const std::size_t got = out.size() - z.avail_out;
      // An inflater that takes nothing and gives nothing would never end.
      if (!ended && got == 0 && before > 0 && z.avail_in == before)
        throw damaged("it cannot be inflated");
      if (got > 0) take(out.data(), got);
    } while (!ended && (z.avail_in > 0 || z.avail_out == 0));
    // Whole bytes the inflater read ahead past the stream's end are bytes after it too.
    if (ended && (z.avail_in > 0 || z.read_in_length >= 8))
      throw damaged("it holds more than its compressed stream");
  }
  if (sink) {
    if (!ended) throw damaged("it is cut short");
    if (inflated != held.size) throw damaged("it is shorter than it says");
    if (crc != held.crc) throw damaged("its checksum does not match");
  }
  if (digest) {
    // Filled in only after every check has passed, so a throw leaves the caller's digest as it
    // was. Without a sink nothing is inflated, and the size is the directory's word alone.
    digested->size = held.size;
    digested->hash = digest->finish();
  }
}

ContentDigest ZipReader::digestOf(const std::string& name) const {
  using NoSink = void(const char*, std::size_t);
  ContentDigest digest;
  // The null sink still needs a type for the template; it is never called.
  readHeld(name, static_cast<NoSink*>(nullptr), &digest);
  return digest;
}

std::string ZipReader::readText(const std::string& name, std::size_t limit) const {
  auto tooLong = [&] {
    return ArchiveError("The entry " + name + " of " + path_ + " is longer than " +
                        std::to_string(limit) + " bytes.");
  };
  // An entry of exactly `limit` bytes passes. A name not found passes too, and readHeld then
  // throws for it.
  for (const ZipEntry& e : entries_)
    if (e.name == name && e.size > limit) throw tooLong();
  // No more than the entry's size is read (readHeld refuses a stream longer than it says).
  std::string text;
  auto take = [&](const char* data, std::size_t n) { text.append(data, n); };
  readHeld(name, &take, nullptr);
  return text;
}

void ZipReader::extract(const std::string& name, const std::string& targetPath, Flush flush,
                        ContentDigest* digest) const {
  // O_EXCL makes the call fail if anything is at the path, so the removals below only concern a
  // file created here.
  const int out = ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
    // Declared inside the try block, so on a throw it is destroyed before the handler closes the
    // descriptor it was given.
    if (flush == Flush::Later) feeding.emplace(out);
    // Handed no more than the archive's directory says the entry holds (readHeld).
    auto sink = [&](const char* data, std::size_t n) {
      written += n;
      if (const int rc = qv::files::step::write(out, data, n)) throw failed(rc);
      if (feeding) feeding->reached(written);
    };
    readHeld(name, &sink, digest);
    if (feeding) feeding->finish();
    if (flush == Flush::Now) {
      if (const int rc = qv::files::step::sync(out)) throw failed(rc);
    }
  } catch (...) {
    ::close(out);
    // The error code form does not throw, so a failed removal cannot replace the exception being
    // passed on.
    fs::remove(targetPath, ec);
    throw;
  }
  // Closing can report a write error held back until then. errno is saved first because the
  // removal may change it.
  if (::close(out) != 0) {
    const int error = errno;
    fs::remove(targetPath, ec);
    throw failed(error);
  }
}

// keptInto made sure that the kept bytes and the streams cover the archive without gap or overlap,
// so comparing the two sets below covers every byte.
void ZipReader::checkWritten(const WrittenArchive& written,
                             const std::function<void(std::size_t)>& reading) const {
  if (entries_.size() != written.count)
    throw ArchiveError("The archive " + path_ + " does not hold every entry written.");
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw ArchiveError("The archive " + path_ + " could not be read: " + std::strerror(errno));
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  auto changed = [&](const std::string& what) {
    return ArchiveError(what + " of " + path_ + " changed after it was written.");
  };
  // An equal length rules out bytes added after the last run, which the reads below would not
  // reach.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != written.size)
    throw changed("The length");
  std::vector<char> buffer(1 << 20);
  // Reads `length` bytes from `at`, a buffer at a time, handing each to `take`.
  auto readRun = [&](std::uint64_t at, std::uint64_t length, auto&& take) {
    for (std::uint64_t done = 0; done < length;) {
      // Advances by what pread returned, so a short read is simply continued: a run of 2.5 MiB
      // takes at least three reads. The result is false when the file ends early or `take` stops
      // it.
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
      const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        throw ArchiveError("The archive " + path_ + " could not be read: " + std::strerror(errno));
      if (n == 0) return false;
      if (!take(done, static_cast<std::size_t>(n))) return false;
      done += static_cast<std::uint64_t>(n);
    }
    return true;
  };
  // Every byte kept (headers, texts, the directory and its end) as it was written.
  for (const WrittenArchive::Bytes& kept : written.kept) {
    // Stays at the end of the run if the file ends early. A mismatch sets the exact place: in a
    // run at 100, a difference in the third byte gives 102.
    std::uint64_t differs = kept.at + kept.bytes.size();
    const bool same = readRun(kept.at, kept.bytes.size(), [&](std::uint64_t done, std::size_t n) {
      const char* is =
          std::mismatch(kept.bytes.data() + done, kept.bytes.data() + done + n, buffer.data())
              .second;
      if (is == buffer.data() + n) return true;
      differs = kept.at + done + static_cast<std::uint64_t>(is - buffer.data());
      return false;
    });
    if (!same) throw changed("The byte " + std::to_string(differs));
  }
  // Each file's stream where it was written, as long and of the checksum it was made with.
  for (std::size_t i = 0; i < written.entries.size(); ++i) {
    const WrittenEntry& w = written.entries[i];
    if (reading) reading(i);
    const ZipEntry& held = entry(w.name);
    const std::string what = "The entry " + w.name;
    // The method must be deflate, since writeZip adds every file's entry that way. Text entries
    // are not in this list; their bytes were compared above.
    if (held.method != ZIP_CM_DEFLATE || held.size != w.digest.size || held.crc != w.crc ||
        held.held != w.held)
      throw changed(what);
    // Taken over the compressed bytes, so it is compared with heldCrc and not with the file's own
    // checksum.
    std::uint32_t crc = 0;
    const bool whole = readRun(w.at, w.held, [&](std::uint64_t, std::size_t n) {
      crc = crc32_gzip_refl(crc, reinterpret_cast<std::uint8_t*>(buffer.data()), n);
      return true;
    });
    if (!whole || crc != w.heldCrc) throw changed(what);
  }
}

void ZipReader::verifyAll() const {
  auto ignore = [](const char*, std::size_t) {};
  // The sink drops the bytes but must be there: with a null one readHeld would skip inflating and
  // the checks. The first entry that fails ends the loop by throwing.
  for (const ZipEntry& e : entries_) readHeld(e.name, &ignore, nullptr);
}

}  // namespace qv::archive
