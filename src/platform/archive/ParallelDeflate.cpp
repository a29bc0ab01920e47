#include "platform/archive/ParallelDeflate.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/archive/CopyMark.h"
#include "platform/archive/ZipArchive.h"
#include "platform/files/FileMapping.h"
#include "platform/files/Processors.h"

namespace qv::archive {

struct ParallelDeflate::Deflater {
  isal_zstream z{};
  // The work space igzip's level needs.
  std::vector<std::uint8_t> levelBuffer =
      std::vector<std::uint8_t>(kLevel == 1   ? ISAL_DEF_LVL1_DEFAULT
                                : kLevel == 2 ? ISAL_DEF_LVL2_DEFAULT
                                              : ISAL_DEF_LVL3_DEFAULT);
  // The block's stream inflated again, for its check (one byte more than the block: a stream
  // that gives more is caught).
  std::unique_ptr<inflate_state> check = std::make_unique<inflate_state>();
  std::vector<std::uint8_t> back;
  // What the deflater writes into, kept from block to block: a block's stream is copied out of
  // it at its own length, so that no block's room is cleared again for each block.
  std::vector<char> out;
};

namespace {

std::mutex blockObserverMutex;
std::shared_ptr<const ParallelDeflate::BlockObserver>& blockObserverSlot() {
  static std::shared_ptr<const ParallelDeflate::BlockObserver> slot;
  return slot;
}

std::shared_ptr<const ParallelDeflate::BlockObserver> blockObserver() {
  std::lock_guard lock(blockObserverMutex);
  return blockObserverSlot();
}

// The processors the deflating leaves to other work (Yield).
std::atomic<unsigned> yielded{0};

}  // namespace

ParallelDeflate::Yield::Yield() { yielded.fetch_add(1); }

ParallelDeflate::Yield::~Yield() { yielded.fetch_sub(1); }

void ParallelDeflate::setBlockObserver(BlockObserver observer) {
  std::lock_guard lock(blockObserverMutex);
  blockObserverSlot() =
      observer ? std::make_shared<const BlockObserver>(std::move(observer)) : nullptr;
}

ParallelDeflate::ParallelDeflate(int fd, std::uint64_t size, const std::string& shownPath,
                                 unsigned threads, Handed handed, const CopyMark* copied)
    : fd_(fd),
      size_(size),
      shown_(shownPath),
      handed_(std::move(handed)),
      copied_(copied),
      blocks_(std::max<std::uint64_t>(1, (size + kBlock - 1) / kBlock)) {
  // Read where the file lies in the system's cache, each byte once, rather than copied out of
  // it for each block; read block by block where it cannot be mapped.
  mapping_ = std::make_unique<qv::files::FileMapping>(fd, size);
  if (!mapping_->mapped()) mapping_.reset();
  if (threads == 0) threads = qv::files::usableProcessors();
  threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks_));
  // Enough blocks ahead that no thread waits for the reader while another's block is slow.
  slots_ = static_cast<std::size_t>(std::min<std::uint64_t>(blocks_, 2 * threads + 2));
  waiting_.resize(slots_);
  // Only one block: nothing to share, the reader deflates it itself.
  if (blocks_ == 1) return;
  planned_ = threads;
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this, i] { work(i); });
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
  const std::size_t length =
      static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - from));
  const std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, from));
  block.length = length;
  if (copied_ && !copied_->waitFor(from + length)) {
    block.error = "The file " + shown_ + " could not be read: its copy was not completed.";
    return;
  }
  std::uint8_t* data = nullptr;
  if (mapping_) {
    data = const_cast<std::uint8_t*>(mapping_->bytes() + (from - before));
    if (!mapping_->bring(from - before, before + length)) return unreadMapping(block);
  } else {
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
    data = reinterpret_cast<std::uint8_t*>(input.data());
  }
  block.crc = crc32_gzip_refl(0, data + before, length);
  auto failed = [&](const char* why) {
    block.error = "The file " + shown_ + " could not be compressed" + why;
  };
  isal_zstream& z = deflater.z;
  isal_deflate_init(&z);
  z.level = kLevel;
  z.level_buf = deflater.levelBuffer.data();
  z.level_buf_size = static_cast<std::uint32_t>(deflater.levelBuffer.size());
  z.gzip_flag = IGZIP_DEFLATE;
  const bool last = index + 1 == blocks_;
  z.flush = SYNC_FLUSH;
  z.end_of_stream = last ? 1 : 0;
  if (before > 0 && isal_deflate_set_dict(&z, data, static_cast<std::uint32_t>(before)) != COMP_OK)
    return failed(".");
  // Room for the block stored as it is, with its blocks' headers, the flush and the end.
  std::vector<char>& out = deflater.out;
  if (out.size() < length + length / 64 + 1024) out.resize(length + length / 64 + 1024);
  z.next_in = data + before;
  z.avail_in = static_cast<std::uint32_t>(length);
  for (;;) {
    z.next_out = reinterpret_cast<std::uint8_t*>(out.data()) + z.total_out;
    z.avail_out = static_cast<std::uint32_t>(out.size() - z.total_out);
    if (isal_deflate(&z) != COMP_OK) return failed(".");
    // The block is complete when its input is taken and igzip left room in the output.
    if (z.avail_in == 0 && z.avail_out > 0 && (!last || z.internal_state.state == ZSTATE_END))
      break;
    // Never more than twice the room a stored block needs: a deflater that goes on past it fails.
    if (out.size() > 2 * length + 4096) return failed(".");
    out.resize(out.size() * 2);
  }
  block.bytes.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(z.total_out));
  if (const auto observer = blockObserver()) (*observer)(index, block.bytes);
  const std::size_t made = block.bytes.size();
  // The check: the stream inflates, with the same dictionary, to the very bytes read, no more,
  // and ends the stream exactly when it is the last block.
  inflate_state& check = *deflater.check;
  isal_inflate_init(&check);
  if (before > 0 &&
      isal_inflate_set_dict(&check, data, static_cast<std::uint32_t>(before)) != COMP_OK)
    return failed(".");
  deflater.back.resize(length + 1);
  check.next_in = reinterpret_cast<std::uint8_t*>(block.bytes.data());
  check.avail_in = static_cast<std::uint32_t>(made);
  check.next_out = deflater.back.data();
  check.avail_out = static_cast<std::uint32_t>(deflater.back.size());
  const int rc = isal_inflate(&check);
  const std::size_t got = deflater.back.size() - check.avail_out;
  if ((rc != ISAL_DECOMP_OK && rc != ISAL_END_INPUT) || check.avail_in != 0 || got != length ||
      std::memcmp(deflater.back.data(), data + before, length) != 0 ||
      (check.block_state == ISAL_BLOCK_FINISH) != last)
    return failed(": what it was compressed to does not inflate to it.");
  block.heldCrc = crc32_gzip_refl(0, reinterpret_cast<std::uint8_t*>(block.bytes.data()), made);
  // A page of the block that could not be read read as zeros: the block is no block of the file.
  if (mapping_ && mapping_->failed()) unreadMapping(block);
}

void ParallelDeflate::unreadMapping(Block& block) const {
  // Told of the file, whichever block's page it was: the mapping failed for all of them.
  struct stat st {};
  const bool shorter = ::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) < size_;
  block.error = "The file " + shown_ +
                (shorter ? std::string(" became shorter while it was read.")
                         : " could not be read: " + std::string(std::strerror(EIO)));
}

void ParallelDeflate::work(unsigned ordinal) {
  Deflater deflater;
  std::vector<char> input;
  Block block;
  // Whether this thread takes blocks now: the first always does, the others while no other
  // work holds their processor (Yield).
  const auto takes = [&] {
    const unsigned others = yielded.load();
    return ordinal == 0 || ordinal + others < planned_;
  };
  for (;;) {
    std::uint64_t index;
    {
      std::unique_lock lock(mutex_);
      const auto ready = [&] {
        return stopping_ || next_ >= blocks_ || (next_ < taken_ + slots_ && takes());
      };
      // A thread that leaves its processor to other work looks again a moment later: the
      // other work tells no deflating when it ends.
      while (!ready()) free_.wait_for(lock, std::chrono::milliseconds(5));
      if (stopping_ || next_ >= blocks_) return;
      index = next_++;
    }
    deflateBlock(index, deflater, input, block);
    {
      std::lock_guard lock(mutex_);
      // Swapped whole, so that the slot's buffers come back to be filled again.
      Block& slot = waiting_[static_cast<std::size_t>(index % slots_)];
      std::swap(slot, block);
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
        std::swap(current_, slot);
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
      heldCrc_ = static_cast<std::uint32_t>(
          crc32_combine(heldCrc_, current_.heldCrc, static_cast<z_off_t>(current_.bytes.size())));
      held_ += current_.bytes.size();
      if (handed_) handed_(current_.bytes.data(), current_.bytes.size());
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
