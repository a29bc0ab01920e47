#include "platform/archive/ParallelDeflate.h"

#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/archive/ZipArchive.h"

namespace qv::archive {

struct ParallelDeflate::Deflater {
  z_stream z{};
  bool ready = false;
  Deflater() {
    // As zip deflates: raw stream, the largest window and memory.
    ready = deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) ==
            Z_OK;
  }
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
};

unsigned ParallelDeflate::usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

ParallelDeflate::ParallelDeflate(int fd, std::uint64_t size, const std::string& shownPath,
                                 unsigned threads)
    : fd_(fd),
      size_(size),
      shown_(shownPath),
      blocks_(std::max<std::uint64_t>(1, (size + kBlock - 1) / kBlock)) {
  if (threads == 0) threads = usableProcessors();
  threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks_));
  // Enough blocks ahead that no thread waits for the reader while another's block is slow.
  slots_ = static_cast<std::size_t>(std::min<std::uint64_t>(blocks_, 2 * threads + 2));
  waiting_.resize(slots_);
  // Only one block: nothing to share, the reader deflates it itself.
  if (blocks_ == 1) return;
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked (none at all: the reader deflates every block itself).
  }
}

ParallelDeflate::~ParallelDeflate() { stop(); }

void ParallelDeflate::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  free_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void ParallelDeflate::deflateBlock(std::uint64_t index, Deflater& deflater,
                                   std::vector<char>& input, Block& block) const {
  block.bytes.clear();
  block.error.clear();
  const std::uint64_t from = index * kBlock;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - from));
  const std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, from));
  block.length = length;
  input.resize(before + length);
  for (std::size_t got = 0; got < input.size();) {
    const ssize_t n = ::pread(fd_, input.data() + got, input.size() - got,
                              static_cast<off_t>(from - before + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      block.error = "The file " + shown_ +
                    (n < 0 ? " could not be read: " + std::string(std::strerror(errno))
                           : std::string(" became shorter while it was read."));
      return;
    }
    got += static_cast<std::size_t>(n);
  }
  const auto* data = reinterpret_cast<const Bytef*>(input.data());
  block.crc = static_cast<std::uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), data + before, length));
  z_stream& z = deflater.z;
  if (!deflater.ready || deflateReset(&z) != Z_OK ||
      (before > 0 && deflateSetDictionary(&z, data, static_cast<uInt>(before)) != Z_OK)) {
    block.error = "The file " + shown_ + " could not be compressed.";
    return;
  }
  const bool last = index + 1 == blocks_;
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  block.bytes.resize(deflateBound(&z, static_cast<uLong>(length)) + 64);
  z.next_in = const_cast<Bytef*>(data + before);
  z.avail_in = static_cast<uInt>(length);
  std::size_t made = 0;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(block.bytes.data() + made);
    z.avail_out = static_cast<uInt>(block.bytes.size() - made);
    const int rc = deflate(&z, flush);
    made = block.bytes.size() - z.avail_out;
    if (rc == Z_STREAM_ERROR) {
      block.error = "The file " + shown_ + " could not be compressed.";
      return;
    }
    // A sync flush is complete when deflate left room in the output; the finish when it ends.
    if (last ? rc == Z_STREAM_END : z.avail_out > 0) break;
    if (z.avail_out == 0) block.bytes.resize(block.bytes.size() * 2);
  }
  block.bytes.resize(made);
}

void ParallelDeflate::work() {
  Deflater deflater;
  std::vector<char> input;
  Block block;
  for (;;) {
    std::uint64_t index;
    {
      std::unique_lock lock(mutex_);
      free_.wait(lock, [&] { return stopping_ || next_ >= blocks_ || next_ < taken_ + slots_; });
      if (stopping_ || next_ >= blocks_) return;
      index = next_++;
    }
    deflateBlock(index, deflater, input, block);
    {
      std::lock_guard lock(mutex_);
      Block& slot = waiting_[static_cast<std::size_t>(index % slots_)];
      std::swap(slot.bytes, block.bytes);
      std::swap(slot.error, block.error);
      slot.crc = block.crc;
      slot.length = block.length;
      slot.ready = true;
    }
    ready_.notify_all();
  }
}

std::size_t ParallelDeflate::read(char* out, std::size_t n) {
  std::size_t given = 0;
  while (given < n) {
    if (at_ == current_.bytes.size()) {
      if (taken_ == blocks_) break;
      const std::uint64_t index = taken_;
      if (threads_.empty()) {
        // No thread to share the work: the block deflated here.
        std::unique_lock lock(mutex_);
        next_ = std::max(next_, index + 1);
        lock.unlock();
        if (!own_) own_ = std::make_unique<Deflater>();
        deflateBlock(index, *own_, ownInput_, current_);
      } else {
        std::unique_lock lock(mutex_);
        Block& slot = waiting_[static_cast<std::size_t>(index % slots_)];
        ready_.wait(lock, [&] { return slot.ready; });
        std::swap(current_.bytes, slot.bytes);
        std::swap(current_.error, slot.error);
        current_.crc = slot.crc;
        current_.length = slot.length;
        slot.ready = false;
      }
      if (!current_.error.empty()) throw ArchiveError(current_.error);
      {
        std::lock_guard lock(mutex_);
        taken_ = index + 1;
      }
      free_.notify_all();
      at_ = 0;
      crc_ = static_cast<std::uint32_t>(
          crc32_combine(crc_, current_.crc, static_cast<z_off_t>(current_.length)));
      done_ += current_.length;
      continue;
    }
    const std::size_t k = std::min(n - given, current_.bytes.size() - at_);
    std::memcpy(out + given, current_.bytes.data() + at_, k);
    at_ += k;
    given += k;
  }
  return given;
}

}  // namespace qv::archive
