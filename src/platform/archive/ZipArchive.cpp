#include "platform/archive/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/files/FileSteps.h"

namespace qv::archive {

namespace fs = std::filesystem;

namespace {

std::string archiveMessage(zip_t* za) { return za ? zip_strerror(za) : "unknown error"; }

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
  std::time_t when = std::time(nullptr);
};

zip_int64_t lateTextSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* late = static_cast<LateText*>(state);
  if ((command == ZIP_SOURCE_OPEN || command == ZIP_SOURCE_STAT || command == ZIP_SOURCE_READ) &&
      !late->text) {
    try {
      late->text = late->make();
    } catch (...) {
      return -1;
    }
  }
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN:
      late->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::string& text = *late->text;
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
      st->size = late->text->size();
      st->mtime = late->when;
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->valid |=
          ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
      if (length < sizeof(int) * 2) return -1;
      int* codes = static_cast<int*>(data);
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
  if (source) late.release();
  return source;
}

}  // namespace

FileChecksum checksumOf(int fd, const std::string& shownPath) {
  FileChecksum sum;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::vector<unsigned char> buffer(1 << 20);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ArchiveError("The file " + shownPath + " could not be read: " + std::strerror(errno));
    }
    if (n == 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
    at += n;
    sum.size += static_cast<std::uint64_t>(n);
  }
  sum.crc = static_cast<std::uint32_t>(crc);
  return sum;
}

void writeZip(const std::string& path, const std::vector<ZipSource>& sources) {
  std::error_code ec;
  if (fs::exists(path, ec)) throw ArchiveError("The archive " + path + " already exists.");
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!za) throw ArchiveError("The archive " + path + " could not be made: " + openMessage(code));
  auto fail = [&](const std::string& what) {
    const std::string text = what + ": " + archiveMessage(za);
    zip_discard(za);
    fs::remove(path, ec);
    throw ArchiveError(text);
  };
  for (const ZipSource& source : sources) {
    zip_source_t* data =
        !source.filePath.empty() ? zip_source_file(za, source.filePath.c_str(), 0, -1)
        : source.lateText        ? lateSource(za, source.lateText)
                                 : zip_source_buffer(za, source.text.data(), source.text.size(), 0);
    if (!data) fail("The file " + source.filePath + " could not be read");
    const zip_int64_t index =
        zip_file_add(za, source.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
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
      zip_close(zip_);
      throw ArchiveError("The archive " + path + " has an unreadable entry.");
    }
    ZipEntry entry{st.name, st.size, st.crc, true};
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip_, static_cast<zip_uint64_t>(i), 0, &system,
                                         &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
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

template <class Sink>
void ZipReader::readEntry(const std::string& name, Sink&& sink) const {
  zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
  if (!file)
    throw ArchiveError("The entry " + name + " of " + path_ +
                       " could not be read: " + archiveMessage(zip_));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      const std::string text = zip_file_strerror(file);
      zip_fclose(file);
      throw ArchiveError("The entry " + name + " of " + path_ + " is damaged: " + text);
    }
    if (n == 0) break;
    sink(buffer.data(), static_cast<std::size_t>(n));
  }
  // Closing reports a checksum that does not match what was read.
  if (zip_fclose(file) != 0)
    throw ArchiveError("The entry " + name + " of " + path_ + " is damaged.");
}

std::string ZipReader::readText(const std::string& name) const {
  std::string text;
  readEntry(name, [&](const char* data, std::size_t n) { text.append(data, n); });
  return text;
}

void ZipReader::extract(const std::string& name, const std::string& targetPath, Flush flush) const {
  std::uint64_t declared = 0;
  for (const ZipEntry& e : entries_)
    if (e.name == name) declared = e.size;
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
    std::uint64_t written = 0, handed = 0;
    // With Later, what is written so far is also flushed on a thread while the rest is
    // inflated, one flush at a time, so the caller's flush at the end finds little left. A
    // flush that fails fails the extraction: the system tells a write error only once, and the
    // caller's flush would not hear of it.
    std::future<int> flushing;
    int flushError = 0;
    auto flushed = [&] {
      if (!flushing.valid()) return;
      if (const int rc = flushing.get()) flushError = rc;
    };
    readEntry(name, [&](const char* data, std::size_t n) {
      // Never more than the archive's directory says the entry holds.
      written += n;
      if (written > declared)
        throw ArchiveError("The entry " + name + " of " + path_ + " is longer than it says.");
      if (const int rc = qv::files::step::write(out, data, n)) throw failed(rc);
      // The disk writes what is written while the rest is inflated (a hint: the flush that
      // follows is what makes the file durable).
      constexpr std::uint64_t kRun = 8 << 20;
      if (flush == Flush::Later && written - handed >= kRun) {
        ::sync_file_range(out, static_cast<off_t>(handed), static_cast<off_t>(written - handed),
                          SYNC_FILE_RANGE_WRITE);
        handed = written;
        if (!flushing.valid() ||
            flushing.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
          flushed();
          try {
            flushing = std::async(std::launch::async, [out] { return qv::files::step::sync(out); });
          } catch (const std::system_error&) {
            // No thread to spare: the caller's flush does it all.
          }
        }
      }
    });
    flushed();
    if (flushError) throw failed(flushError);
    if (flush == Flush::Now) {
      if (const int rc = qv::files::step::sync(out)) throw failed(rc);
    } else if (written > handed) {
      ::sync_file_range(out, static_cast<off_t>(handed), static_cast<off_t>(written - handed),
                        SYNC_FILE_RANGE_WRITE);
    }
  } catch (...) {
    ::close(out);
    fs::remove(targetPath, ec);
    throw;
  }
  if (::close(out) != 0) {
    const int error = errno;
    fs::remove(targetPath, ec);
    throw failed(error);
  }
}

void ZipReader::verifyAll() const {
  for (const ZipEntry& e : entries_) {
    std::uint64_t read = 0;
    readEntry(e.name, [&](const char*, std::size_t n) { read += n; });
    if (read != e.size) throw ArchiveError("The entry " + e.name + " of " + path_ + " is short.");
  }
}

}  // namespace qv::archive
