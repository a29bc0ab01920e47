#include "platform/files/FileMapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace qv::files {

namespace {

#ifndef MADV_POPULATE_READ
constexpr int MADV_POPULATE_READ = 22;  // Linux 5.14
#endif

// The mappings the handler of the bus error knows, each its first and last byte's page; read by
// the handler without a lock.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0}, end{0};
  std::atomic<bool> failed{false};
};
constexpr int kSlots = 64;
Slot slots[kSlots];

std::uintptr_t pageSize = 4096;
struct sigaction previous {};
std::once_flag installing;
bool installed = false;

// The system's signal for a page of a mapping it cannot give. A page of one of these mappings
// is then a page of zeros, its mapping told failed, and the reading goes on; any other fault
// goes as it would have gone without this handler.
void onBusError(int number, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : slots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= slot.end.load(std::memory_order_acquire)) continue;
    void* page = reinterpret_cast<void*>(at & ~(pageSize - 1));
    if (::mmap(page, pageSize, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) !=
        MAP_FAILED) {
      slot.failed.store(true, std::memory_order_release);
      return;
    }
    break;
  }
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr)
    return previous.sa_sigaction(number, info, context);
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN)
    return previous.sa_handler(number);
  // The fault comes again as the handler returns, and ends the program as it would have.
  ::signal(SIGBUS, SIG_DFL);
}

bool installHandler() {
  std::call_once(installing, [] {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    installed = ::sigaction(SIGBUS, &action, &previous) == 0;
  });
  return installed;
}

}  // namespace

FileMapping::FileMapping(int fd, std::uint64_t size) {
  if (size == 0 || size > SIZE_MAX || !installHandler()) return;
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    bool free = false;
    if (slots[i].taken.compare_exchange_strong(free, true)) slot_ = i;
  }
  // No room among the mappings the handler knows: the file is read.
  if (slot_ < 0) return;
  void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    slots[slot_].taken.store(false);
    slot_ = -1;
    return;
  }
  bytes_ = static_cast<unsigned char*>(map);
  size_ = size;
  Slot& slot = slots[slot_];
  slot.failed.store(false);
  slot.end.store(reinterpret_cast<std::uintptr_t>(bytes_) + static_cast<std::uintptr_t>(size),
                 std::memory_order_release);
  slot.begin.store(reinterpret_cast<std::uintptr_t>(bytes_), std::memory_order_release);
}

FileMapping::~FileMapping() {
  if (!bytes_) return;
  Slot& slot = slots[slot_];
  slot.begin.store(0, std::memory_order_release);
  slot.end.store(0, std::memory_order_release);
  ::munmap(bytes_, static_cast<std::size_t>(size_));
  slot.taken.store(false, std::memory_order_release);
}

bool FileMapping::bring(std::uint64_t from, std::uint64_t length) const {
  if (!bytes_ || length == 0) return !failed();
  const auto first = reinterpret_cast<std::uintptr_t>(bytes_) + from;
  const std::uintptr_t page = first & ~(pageSize - 1);
  const std::size_t span = static_cast<std::size_t>(first + length - page);
  if (::madvise(reinterpret_cast<void*>(page), span, MADV_POPULATE_READ) != 0 &&
      (errno == EFAULT || errno == EIO || errno == EHWPOISON)) {
    slots[slot_].failed.store(true, std::memory_order_release);
    return false;
  }
  // Elsewhere (a system without the advice), the pages come as they are read.
  return !failed();
}

bool FileMapping::failed() const {
  return bytes_ && slots[slot_].failed.load(std::memory_order_acquire);
}

}  // namespace qv::files
