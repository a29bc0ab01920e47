#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace qv::archive {

class CopyMark;

// A failure to write, read or check an archive; the text says what and where.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an entry of an archive holds is not what the archive says of it: its sizes (as it
// inflates, or as its compressed stream ends), its checksum, or a stream that does not read.
// The archive was changed since it was written, or its medium is failing.
class ArchiveDamaged : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

struct ZipEntry {
  std::string name;  // as stored, UTF-8
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  // A plain file: not a folder, a link or a device, as far as the archive tells.
  bool regular = true;
  std::uint16_t method = 0;  // how it is compressed (0 stored, 8 deflated)
  std::uint64_t held = 0;    // its bytes as the archive holds them (compressed)
};

// What goes into a new archive: entries from files on disk, and small texts.
struct ZipSource {
  std::string name;      // the entry's name in the archive
  std::string filePath;  // read from this file, or
  std::string text;      // this text when filePath is empty, or
  // the text this makes when the archive comes to the entry, after every entry before it was
  // written (a manifest that tells what was learnt while they were read). It must not throw.
  std::function<std::string()> lateText = {};
  // Given, the file is a copy still being made (it need not exist yet): its entry takes the
  // size the copy will have, and each of its blocks is read once the copy has written past it.
  std::shared_ptr<const CopyMark> copied = {};
};

// An entry's size, and a digest of the entry as the archive holds it (its compression method
// and compressed bytes, BLAKE2b-256) that no one can match with other bytes. Inflating is
// deterministic: the digest vouches for the bytes the entry inflates to as well.
struct ContentDigest {
  std::uint64_t size = 0;
  std::array<unsigned char, 32> hash{};
  bool operator==(const ContentDigest&) const = default;
};

// What writeZip wrote of a file's entry, taken as its stream was made: the file's bytes (their
// size and checksum, the entry's digest) and the stream as the archive holds it (where it lies,
// its length and checksum), for checkWritten. Each block of the stream was inflated again on
// the thread that made it and gave back the very bytes read from the file (ParallelDeflate).
struct WrittenEntry {
  std::string name;
  std::uint32_t crc = 0;
  std::uint64_t at = 0;  // where the stream begins in the archive
  std::uint64_t held = 0;
  std::uint32_t heldCrc = 0;
  ContentDigest digest;
};

// What writeZip wrote of an archive: each file's entry, as soon as its stream has been written
// (a late text made after it may use it), and every other byte of the archive as it was written
// (the local headers, the text entries, the central directory and its end record), kept where
// it lies. The files' streams and the bytes kept are the whole archive, each byte once.
struct WrittenArchive {
  std::vector<WrittenEntry> entries;
  struct Bytes {
    std::uint64_t at = 0;
    std::string bytes;
  };
  std::vector<Bytes> kept;  // in the order they lie, apart from each other
  std::uint64_t size = 0;   // of the whole archive
  std::size_t count = 0;    // of its entries, files and texts
};

// How far the writing of an archive has come: the entry being written (its index among the
// sources) and the share of that entry done, 0 to 1.
using WriteProgress = std::function<void(std::size_t entry, double share)>;
// Writes a new zip archive at path, deflated. The path must not exist; nothing is left under it
// when writing fails. A file's entry is deflated on `threads` threads (0: one per processor the
// process may run on) in blocks joined into one stream, at ParallelDeflate's level
// (ParallelDeflate): the archive is the same whatever their number. A text is deflated by the
// archive at zip's usual level. Given `written`, it is told what was written (WrittenArchive).
void writeZip(const std::string& path, const std::vector<ZipSource>& sources,
              const WriteProgress& progress = {}, unsigned threads = 0,
              WrittenArchive* written = nullptr);

// An archive opened for reading. Opening checks the archive's directory; a truncated or
// foreign file is refused with ArchiveError, and so is one whose local headers say other than
// its central directory. Every read of an entry's bytes then holds it to what the directory says
// of it: it inflates to as many bytes as its size says and to its checksum, and its compressed
// stream ends where its compressed size says; an entry that does not is refused with
// ArchiveDamaged. Only deflated and stored entries are read.
class ZipReader {
 public:
  explicit ZipReader(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const std::vector<ZipEntry>& entries() const { return entries_; }
  bool has(const std::string& name) const;
  // The whole entry as text, refused with ArchiveError when it holds more than `limit` bytes:
  // no more than that (and one read's buffer) is ever inflated, whatever the directory says.
  std::string readText(const std::string& name, std::size_t limit) const;
  // How an extraction leaves its file: flushed to the disk (Now), or with the disk's writing
  // and flushing started as the file is written, for the caller to flush at the end (Later).
  enum class Flush { Now, Later };
  // Writes the entry into a new file at targetPath (which must not exist); a failed extraction
  // leaves no file, and none longer than the entry's size says is ever written. Given
  // `digest`, the entry is digested as it is read, from the very bytes inflated.
  void extract(const std::string& name, const std::string& targetPath, Flush flush = Flush::Now,
               ContentDigest* digest = nullptr) const;
  // The digest of the entry as the archive holds it, read to its end (not inflated).
  ContentDigest digestOf(const std::string& name) const;
  // That the archive on the disk is the one writeZip wrote, every byte of it: its length, every
  // byte it kept (the local headers, the text entries, the central directory and its end)
  // compared with the byte written, the directory's size, checksum, method and length of each
  // file's entry, and each file's stream read where it was written (once, its checksum taken,
  // not inflated: each block was inflated when it was made). Throws ArchiveError at the first
  // difference. `reading` is told each file entry's index as its stream is read.
  void checkWritten(const WrittenArchive& written,
                    const std::function<void(std::size_t)>& reading = {}) const;
  // Reads every entry to its end, inflated and held to what the directory says of it.
  void verifyAll() const;

 private:
  // Reads the entry as the archive holds it, once: given a digest, digests the bytes read; given
  // a sink, hands it what they inflate to, held to the entry's sizes and checksum.
  template <class Sink>
  void readHeld(const std::string& name, Sink* sink, ContentDigest* digest) const;
  const ZipEntry& entry(const std::string& name) const;

  std::string path_;
  zip_t* zip_ = nullptr;
  std::vector<ZipEntry> entries_;
};

}  // namespace qv::archive
