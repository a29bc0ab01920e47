#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::files {
class FileMapping;
}

namespace qv::archive {

class CopyMark;

// The deflate stream (raw, as a zip entry holds it) of a file's first `size` bytes, made on
// several threads at once by ISA-L's igzip. The file is cut into blocks of kBlock bytes; each
// block is deflated on its own, with the kWindow bytes before it as its dictionary, and ended on
// a byte boundary (a sync flush; the last block ends the stream), so that the blocks joined in
// order are one stream that any inflater reads as if it had been made in one piece, and the same
// bytes whatever the number of threads. Each block is checked on the thread that made it: its
// stream inflated (with the same dictionary) must give back the very bytes read from the file,
// or the file fails as one that could not be compressed. The checksums (CRC-32) of each block's
// bytes and of its stream are taken on its thread and the blocks' combined. At most a few blocks
// per thread are held at any time. The file is read through a mapping of it (FileMapping), each
// block where it lies in the system's cache, or block by block where it cannot be mapped.
class ParallelDeflate {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  static constexpr std::size_t kWindow = std::size_t{32} << 10;
  // igzip's level 2: as fast as its level 1 and a little smaller (see docs/benchmarks.md).
  static constexpr int kLevel = 2;
  // Told each block's stream as read hands it out, in order (to digest the stream).
  using Handed = std::function<void(const char* stream, std::size_t n)>;

  // fd must stay open, and the file no shorter than size, until the stream has been read.
  // threads 0: one per processor this process may run on. shownPath names the file in errors.
  // Given `copied`, the file is a copy still being made: each block is read once the copy has
  // written past it, and fails when the copy fails first.
  ParallelDeflate(int fd, std::uint64_t size, const std::string& shownPath, unsigned threads = 0,
                  Handed handed = {}, const CopyMark* copied = nullptr);
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  // Up to n bytes of the stream, in order; 0 once it has all been read. Throws ArchiveError
  // when the file cannot be read (or ends before size).
  std::size_t read(char* out, std::size_t n);
  // The file's bytes whose stream has been handed out by read.
  std::uint64_t done() const { return done_; }
  // The checksum of the file's bytes whose stream has been handed out (all of them at the end).
  std::uint32_t crc() const { return crc_; }
  // The stream's bytes handed out by read, and their checksum.
  std::uint64_t held() const { return held_; }
  std::uint32_t heldCrc() const { return heldCrc_; }

  // Work of this process that the deflating leaves a processor to while it runs (each part of
  // the check of a database being archived, which the archive waits for): while one is held, one
  // deflating thread fewer takes blocks, down to one that always does, so that the work the
  // archive waits for longest is not slowed by blocks that would be ready before it ends.
  class Yield {
   public:
    Yield();
    ~Yield();
    Yield(const Yield&) = delete;
    Yield& operator=(const Yield&) = delete;
  };

  // Called on the thread that deflated a block, with the block's index and its stream as made,
  // before the stream is inflated again and checked (tests change a block there, as a faulty
  // deflater or memory would). None by default; set it while no stream is being made.
  using BlockObserver = std::function<void(std::uint64_t block, std::vector<char>& stream)>;
  static void setBlockObserver(BlockObserver observer);

 private:
  struct Block {
    bool ready = false;
    std::vector<char> bytes;    // the block's stream
    std::uint32_t crc = 0;      // of the file's bytes
    std::uint32_t heldCrc = 0;  // of the stream
    std::size_t length = 0;     // the file's bytes it holds
    std::string error;
  };
  struct Deflater;
  void work(unsigned ordinal);
  void deflateBlock(std::uint64_t index, Deflater& deflater, std::vector<char>& input,
                    Block& block) const;
  void stop();
  // Tells the block that a page of the file could not be read through the mapping (or lay past
  // the file's end): as a failed read of them would.
  void unreadMapping(Block& block) const;

  const int fd_;
  const std::uint64_t size_;
  const std::string shown_;
  const Handed handed_;
  const CopyMark* const copied_;
  const std::uint64_t blocks_;
  std::unique_ptr<qv::files::FileMapping> mapping_;  // the file, where it can be mapped
  std::size_t slots_ = 1;
  unsigned planned_ = 0;        // the deflating threads asked for
  std::vector<Block> waiting_;  // block i in slot i % slots_

  std::mutex mutex_;
  std::condition_variable ready_, free_;
  std::uint64_t next_ = 0;   // the next block a thread takes
  std::uint64_t taken_ = 0;  // blocks taken out of their slot by read
  bool stopping_ = false;
  std::vector<std::thread> threads_;

  // The reader's side (with its own deflater where no thread deflates for it).
  std::unique_ptr<Deflater> own_;
  std::vector<char> ownInput_;
  Block current_;
  std::size_t at_ = 0;
  std::uint64_t done_ = 0;
  std::uint32_t crc_ = 0;
  std::uint64_t held_ = 0;
  std::uint32_t heldCrc_ = 0;
};

}  // namespace qv::archive
