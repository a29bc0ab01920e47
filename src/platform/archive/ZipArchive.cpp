#include "platform/archive/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

}  // namespace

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
    zip_source_t* data = source.filePath.empty()
                             ? zip_source_buffer(za, source.text.data(), source.text.size(), 0)
                             : zip_source_file(za, source.filePath.c_str(), 0, -1);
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
      }
    });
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
