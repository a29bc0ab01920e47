#include "platform/archive/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "platform/archive/ArchiveWorkers.h"
#include "platform/archive/CopyMark.h"
#include "platform/archive/ParallelDeflate.h"
#include "platform/files/FileSteps.h"

namespace qv::archive {

namespace fs = std::filesystem;
using namespace detail;

namespace {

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

// The archive's own file, which libzip writes through this source: a new file beside the path
// ("<path>.XXXXXX") that takes the path when libzip commits it, or goes when it does not. Every
// byte written is seen on its way: those of a file's stream only placed and counted (the stream
// was checked as it was made, and its checksum taken), every other one kept as written, so that
// the read-back can compare them byte for byte.
class ArchiveFile {
 public:
  explicit ArchiveFile(std::string path) : path_(std::move(path)) {}
  ~ArchiveFile() { drop(); }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // A file's stream is written from now until streamEnds, which is told how long it is.
  void streamBegins() {
    inStream_ = true;
    streamAt_ = pos_;
    streamLength_ = 0;
  }
  // Where the stream being written begins.
  std::uint64_t streamAt() const { return streamAt_; }
  void streamEnds(std::uint64_t length) {
    if (!inStream_) return;
    inStream_ = false;
    if (streamLength_ != length) broken_ = true;
    streams_.push_back({streamAt_, streamLength_});
  }
  // What was written besides the streams, once the archive is complete; false when the bytes
  // kept and the streams are not the whole archive, each byte once.
  bool keptInto(WrittenArchive& written) const;

  static zip_int64_t command(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd);

 private:
  struct Write {
    std::uint64_t at;
    std::string bytes;
  };
  zip_int64_t failed(int zipError, int systemError) {
    zipError_ = zipError;
    systemError_ = systemError;
    return -1;
  }
  bool flush();
  zip_int64_t write(const char* data, std::size_t n);
  void drop() {
    feed_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

  const std::string path_;
  std::string temp_;
  int fd_ = -1;
  // The disk handed each run as it is written, so that the flush at the end finds little left.
  std::unique_ptr<DiskFeed> feed_;
  std::uint64_t fed_ = 0;
  std::uint64_t pos_ = 0, end_ = 0;
  // Written bytes not yet handed to the file: one run from pendingAt_.
  std::vector<char> pending_;
  std::uint64_t pendingAt_ = 0;
  std::vector<Write> writes_;  // besides the streams, in the order written
  struct Stream {
    std::uint64_t at, length;
  };
  std::vector<Stream> streams_;
  bool inStream_ = false;
  std::uint64_t streamAt_ = 0, streamLength_ = 0;
  bool broken_ = false;  // a stream not written in one run
  int zipError_ = ZIP_ER_OK, systemError_ = 0;
};

bool ArchiveFile::flush() {
  for (std::size_t done = 0; done < pending_.size();) {
    const ssize_t n = ::pwrite(fd_, pending_.data() + done, pending_.size() - done,
                               static_cast<off_t>(pendingAt_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed(ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  pendingAt_ += pending_.size();
  pending_.clear();
  fed_ = std::max(fed_, pendingAt_);
  if (feed_) feed_->reached(fed_);
  return true;
}

zip_int64_t ArchiveFile::write(const char* data, std::size_t n) {
  constexpr std::size_t kRun = std::size_t{4} << 20;
  if (!pending_.empty() && pendingAt_ + pending_.size() != pos_ && !flush()) return -1;
  if (pending_.empty()) pendingAt_ = pos_;
  if (inStream_) {
    if (streamAt_ + streamLength_ != pos_) broken_ = true;
    streamLength_ += n;
  } else {
    writes_.push_back({pos_, std::string(data, n)});
  }
  pending_.insert(pending_.end(), data, data + n);
  pos_ += n;
  end_ = std::max(end_, pos_);
  if (pending_.size() >= kRun && !flush()) return -1;
  return static_cast<zip_int64_t>(n);
}

bool ArchiveFile::keptInto(WrittenArchive& written) const {
  if (broken_) return false;
  // The bytes kept, each at the last place written: the runs they cover, then each write laid
  // over them in its order.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  for (const Write& w : writes_)
    if (!w.bytes.empty()) runs.emplace_back(w.at, w.at + w.bytes.size());
  std::sort(runs.begin(), runs.end());
  written.kept.clear();
  for (const auto& [from, to] : runs) {
    if (!written.kept.empty() &&
        from <= written.kept.back().at + written.kept.back().bytes.size()) {
      WrittenArchive::Bytes& last = written.kept.back();
      if (to > last.at + last.bytes.size()) last.bytes.resize(to - last.at);
    } else {
      written.kept.push_back({from, std::string(to - from, '\0')});
    }
  }
  for (const Write& w : writes_) {
    if (w.bytes.empty()) continue;
    auto run = std::upper_bound(
        written.kept.begin(), written.kept.end(), w.at,
        [](std::uint64_t at, const WrittenArchive::Bytes& b) { return at < b.at; });
    --run;
    std::memcpy(run->bytes.data() + (w.at - run->at), w.bytes.data(), w.bytes.size());
  }
  // With the streams, the whole archive, each byte once.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> all;
  for (const WrittenArchive::Bytes& b : written.kept) all.emplace_back(b.at, b.bytes.size());
  for (const Stream& st : streams_) all.emplace_back(st.at, st.length);
  std::sort(all.begin(), all.end());
  std::uint64_t next = 0;
  for (const auto& [at, length] : all) {
    if (at != next) return false;
    next = at + length;
  }
  if (next != end_) return false;
  written.size = end_;
  return true;
}

zip_int64_t ArchiveFile::command(void* state, void* data, zip_uint64_t length,
                                 zip_source_cmd_t cmd) {
  auto* file = static_cast<ArchiveFile*>(state);
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
      // There is no archive yet: a new one is made.
      return file->failed(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_BEGIN_WRITE: {
      file->drop();
      file->pos_ = file->end_ = 0;
      file->pending_.clear();
      file->writes_.clear();
      file->streams_.clear();
      file->broken_ = false;
      static const char letters[] =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
      std::random_device random;
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = file->path_ + ".";
        for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
          file->fd_ = fd;
          file->temp_ = name;
          file->fed_ = 0;
          file->feed_ = std::make_unique<DiskFeed>(fd);
          return 0;
        }
        if (errno != EEXIST) return file->failed(ZIP_ER_TMPOPEN, errno);
      }
      return file->failed(ZIP_ER_TMPOPEN, EEXIST);
    }
    case ZIP_SOURCE_WRITE:
      if (file->fd_ < 0) return file->failed(ZIP_ER_INTERNAL, 0);
      return file->write(static_cast<const char*>(data), static_cast<std::size_t>(length));
    case ZIP_SOURCE_SEEK_WRITE: {
      zip_error_t error;
      zip_error_init(&error);
      const zip_int64_t to =
          zip_source_seek_compute_offset(file->pos_, file->end_, data, length, &error);
      const int code = zip_error_code_zip(&error);
      zip_error_fini(&error);
      if (to < 0) return file->failed(code == ZIP_ER_OK ? ZIP_ER_INVAL : code, 0);
      file->pos_ = static_cast<std::uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(file->pos_);
    case ZIP_SOURCE_COMMIT_WRITE: {
      if (!file->flush()) return -1;
      file->feed_.reset();
      if (::close(file->fd_) != 0) {
        file->fd_ = -1;
        return file->failed(ZIP_ER_WRITE, errno);
      }
      file->fd_ = -1;
      if (::rename(file->temp_.c_str(), file->path_.c_str()) != 0)
        return file->failed(ZIP_ER_RENAME, errno);
      file->temp_.clear();
      return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
      file->drop();
      return 0;
    case ZIP_SOURCE_REMOVE:
      return 0;
    case ZIP_SOURCE_ERROR: {
      if (length < sizeof(int) * 2) return -1;
      int* codes = static_cast<int*>(data);
      codes[0] = file->zipError_;
      codes[1] = file->systemError_;
      return sizeof(int) * 2;
    }
    case ZIP_SOURCE_FREE:
      // The writer owns it, and reads what was written once libzip is done.
      return 0;
    default:
      // The archive is only ever written here, never read back through this source.
      return file->failed(ZIP_ER_OPNOTSUPP, 0);
  }
}

// The source of a file's entry, deflated on every processor this process may use
// (ParallelDeflate) and handed to the archive as it is made: the archive takes it as an entry
// already deflated, and writes its stream, size and checksum as they come.
struct DeflatedFile {
  std::string name;
  std::string path;
  int fd = -1;
  struct stat st {};
  unsigned threads = 0;
  std::function<void(double)> told;
  std::unique_ptr<StreamDigest> digest;  // of the stream as the archive holds it
  std::unique_ptr<ParallelDeflate> stream;
  bool ended = false;
  std::uint32_t crc = 0;
  std::string* error = nullptr;                  // what went wrong, for the archive's failure
  std::vector<WrittenEntry>* written = nullptr;  // told of the entry when its stream ends
  ArchiveFile* archive = nullptr;                // places the stream as it is written
  std::shared_ptr<const CopyMark> copied;        // a copy still being made, opened once begun
  // Opens a copy still being made once it is begun, with the size it will have.
  bool opened() {
    if (fd >= 0) return true;
    if (!copied) return false;
    const auto size = copied->size();
    if (size) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        st.st_size = static_cast<off_t>(*size);
        return true;
      }
    }
    if (error) *error = "The file " + path + " could not be read: its copy was not completed.";
    return false;
  }
  ~DeflatedFile() {
    stream.reset();
    digest.reset();
    if (fd >= 0) ::close(fd);
  }
};

zip_int64_t deflatedFileSource(void* state, void* data, zip_uint64_t length,
                               zip_source_cmd_t command) {
  auto* file = static_cast<DeflatedFile*>(state);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_OPEN:
      if (file->fd < 0 && file->copied && file->st.st_ino == 0 && !file->opened()) return -1;
      if (file->fd < 0) {
        // Read again: the file as it was when the entry was added, or a failure.
        struct stat again {};
        file->fd = ::open(file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file->fd < 0 || ::fstat(file->fd, &again) != 0 || again.st_ino != file->st.st_ino ||
            again.st_dev != file->st.st_dev || again.st_size != file->st.st_size) {
          if (file->error) *file->error = "The file " + file->path + " could not be read again.";
          return -1;
        }
      }
      try {
        file->ended = false;
        file->stream.reset();
        file->digest = std::make_unique<StreamDigest>(ZIP_CM_DEFLATE);
        file->stream = std::make_unique<ParallelDeflate>(
            file->fd, static_cast<std::uint64_t>(file->st.st_size), file->path, file->threads,
            [digest = file->digest.get()](const char* bytes, std::size_t n) {
              digest->add(bytes, n);
            },
            file->copied.get());
      } catch (const std::exception& e) {
        if (file->error) *file->error = e.what();
        return -1;
      }
      if (file->archive) file->archive->streamBegins();
      return 0;
    case ZIP_SOURCE_READ: {
      if (!file->stream) return -1;
      try {
        const std::size_t n =
            file->stream->read(static_cast<char*>(data), static_cast<std::size_t>(length));
        if (file->told && file->st.st_size > 0)
          file->told(static_cast<double>(file->stream->done()) /
                     static_cast<double>(file->st.st_size));
        if (n == 0 && length > 0 && !file->ended) {
          file->ended = true;
          file->crc = file->stream->crc();
          const std::uint64_t at = file->archive ? file->archive->streamAt() : 0;
          if (file->written) {
            WrittenEntry entry;
            entry.name = file->name;
            entry.crc = file->crc;
            entry.at = at;
            entry.held = file->stream->held();
            entry.heldCrc = file->stream->heldCrc();
            entry.digest.size = file->stream->done();
            entry.digest.hash = file->digest->finish();
            file->written->push_back(std::move(entry));
          }
        }
        return static_cast<zip_int64_t>(n);
      } catch (const std::exception& e) {
        if (file->error) *file->error = e.what();
        return -1;
      }
    }
    case ZIP_SOURCE_CLOSE:
      // libzip has written what it read of the stream by now (it reads ahead of its writes,
      // up to a buffer's worth, so the end of the reading is not yet the end of the writing).
      if (file->archive) file->archive->streamEnds(file->stream ? file->stream->held() : 0);
      file->stream.reset();
      // Read to its end: closed now, so that the file, once removed, takes no more room.
      if (file->fd >= 0) ::close(file->fd);
      file->fd = -1;
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) return -1;
      if (file->copied && file->st.st_ino == 0 && !file->opened()) return -1;
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = static_cast<zip_uint64_t>(file->st.st_size);
      st->mtime = file->st.st_mtime;
      st->comp_method = ZIP_CM_DEFLATE;
      st->encryption_method = ZIP_EM_NONE;
      st->valid |=
          ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      if (file->ended) {
        st->crc = file->crc;
        st->valid |= ZIP_STAT_CRC;
      }
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      if (length < sizeof(zip_file_attributes_t)) return -1;
      if (file->copied && file->st.st_ino == 0 && !file->opened()) return -1;
      auto* attributes = static_cast<zip_file_attributes_t*>(data);
      // As zip records a plain file of this system: its type and mode.
      attributes->host_system = ZIP_OPSYS_UNIX;
      attributes->external_file_attributes = (static_cast<zip_uint32_t>(file->st.st_mode) << 16) |
                                             ((file->st.st_mode & S_IWUSR) ? 0u : 1u);
      attributes->valid |=
          ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
      return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR: {
      if (length < sizeof(int) * 2) return -1;
      int* codes = static_cast<int*>(data);
      codes[0] = ZIP_ER_READ;
      codes[1] = EIO;
      return sizeof(int) * 2;
    }
    case ZIP_SOURCE_FREE:
      delete file;
      return 0;
    default:
      return -1;
  }
}

zip_source_t* deflatedSource(zip_t* za, const ZipSource& source, unsigned threads,
                             std::function<void(double)> told, std::string* error,
                             std::vector<WrittenEntry>* written, ArchiveFile* archive) {
  const std::string& path = source.filePath;
  auto file = std::make_unique<DeflatedFile>();
  file->name = source.name;
  file->written = written;
  file->archive = archive;
  file->path = path;
  file->threads = threads;
  file->told = std::move(told);
  file->error = error;
  file->copied = source.copied;
  if (file->copied) {
    // Opened as the archive comes to it, once its copy is begun.
    zip_source_t* made = zip_source_function(za, deflatedFileSource, file.get());
    if (made) file.release();
    return made;
  }
  file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0 || ::fstat(file->fd, &file->st) != 0 || !S_ISREG(file->st.st_mode))
    return nullptr;
  zip_source_t* made = zip_source_function(za, deflatedFileSource, file.get());
  if (made) file.release();
  return made;
}

zip_source_t* lateSource(zip_t* za, const std::function<std::string()>& make) {
  auto late = std::make_unique<LateText>();
  late->make = make;
  zip_source_t* source = zip_source_function(za, lateTextSource, late.get());
  if (source) late.release();
  return source;
}

}  // namespace

void writeZip(const std::string& path, const std::vector<ZipSource>& sources,
              const WriteProgress& progress, unsigned threads, WrittenArchive* written) {
  if (written) *written = {};
  std::error_code ec;
  if (fs::exists(path, ec)) throw ArchiveError("The archive " + path + " already exists.");
  // libzip writes the archive through a source of ours, which sees every byte it writes.
  ArchiveFile file(path);
  zip_error_t openError;
  zip_error_init(&openError);
  zip_source_t* target = zip_source_function_create(ArchiveFile::command, &file, &openError);
  zip_t* za = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_EXCL, &openError) : nullptr;
  if (!za) {
    if (target) zip_source_free(target);
    const std::string why = zip_error_strerror(&openError);
    zip_error_fini(&openError);
    throw ArchiveError("The archive " + path + " could not be made: " + why);
  }
  zip_error_fini(&openError);
  std::vector<WrittenEntry>* entries = written ? &written->entries : nullptr;
  // What a file's source found wrong while the archive was written (its read, its deflating).
  std::string sourceError;
  auto fail = [&](const std::string& what) {
    const std::string text = what + ": " + (sourceError.empty() ? archiveMessage(za) : sourceError);
    zip_discard(za);
    fs::remove(path, ec);
    throw ArchiveError(text);
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const ZipSource& source = sources[i];
    std::function<void(double)> told;
    if (progress) told = [&progress, i](double share) { progress(i, share); };
    // A file's entry comes deflated on every processor; a text is deflated by the archive.
    zip_source_t* data =
        !source.filePath.empty()
            ? deflatedSource(za, source, threads, std::move(told), &sourceError, entries, &file)
        : source.lateText
            ? lateSource(za, progress ? std::function<std::string()>([&progress, i, &source] {
                           progress(i, 0.0);
                           return source.lateText();
                         })
                                      : source.lateText)
            : zip_source_buffer(za, source.text.data(), source.text.size(), 0);
    if (!data) fail("The file " + source.filePath + " could not be read");
    const zip_int64_t index =
        zip_file_add(za, source.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(data);
      fail("The entry " + source.name + " could not be added");
    }
    if (source.filePath.empty() &&
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0)
      fail("The entry " + source.name + " could not be compressed");
  }
  // The archive is written here, under a temporary name that takes the path once complete.
  if (zip_close(za) != 0) fail("The archive " + path + " could not be written");
  if (written) {
    written->count = sources.size();
    if (!file.keptInto(*written)) {
      fs::remove(path, ec);
      throw ArchiveError("The archive " + path + " was not written in one piece.");
    }
  }
}

}  // namespace qv::archive
