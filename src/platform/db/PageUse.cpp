#include "platform/db/PageUse.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv::db {

namespace {

// The byte the engine's locks lie on: the page that holds it is never used.
constexpr std::int64_t kPendingByte = 0x40000000;

std::uint32_t get2(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

std::uint32_t get4(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// A variable-length integer of the file format at p, no further than end; false when it runs
// past it.
bool varint(const unsigned char*& p, const unsigned char* end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    const unsigned char c = *p++;
    if (i == 8) {
      value = (value << 8) | c;
      return true;
    }
    value = (value << 7) | (c & 0x7f);
    if ((c & 0x80) == 0) return true;
  }
  return true;
}

class PageCount {
 public:
  PageCount(sqlite3_file* file, std::string* fault) : file_(file), fault_(fault) {}

  // Whether the file holds no page at all (after start): the engine takes it as an empty
  // database, with nothing to count.
  bool empty() const { return empty_; }

  // Reads the header; false with the fault (or a read error) when the file cannot be counted.
  bool start() {
    sqlite3_int64 size = 0;
    if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK) return fail(SQLITE_IOERR, "");
    empty_ = size == 0;
    if (empty_) return true;
    unsigned char head[100];
    if (!read(head, sizeof head, 0)) return false;
    if (head[18] == 2 || head[19] == 2) return fail(SQLITE_MISUSE, "a write-ahead log database");
    pageSize_ = get2(head + 16);
    if (pageSize_ == 1) pageSize_ = 65536;
    if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1)) != 0)
      return tell("the page size is not one of the file format's");
    usable_ = pageSize_ - head[20];
    if (usable_ < 480) return tell("the usable page size is too small");
    // The most of a cell's payload kept on its page, in a table's leaf and in an index.
    tableLocal_ = usable_ - 35;
    indexLocal_ = (static_cast<std::uint64_t>(usable_ - 12) * 64 / 255) - 23;
    const std::uint64_t inFile = static_cast<std::uint64_t>(size) / pageSize_;
    // The header's count, where the header says it is to be trusted; the file's length else.
    std::uint64_t pages = get4(head + 28);
    if (pages == 0 || get4(head + 24) != get4(head + 92)) pages = inFile;
    if (pages > inFile) return tell("the file is shorter than its pages");
    pages_ = static_cast<std::uint32_t>(pages);
    pendingPage_ = static_cast<std::uint32_t>(kPendingByte / pageSize_ + 1);
    autoVacuum_ = get4(head + 52) != 0;
    freeTrunk_ = get4(head + 32);
    freeCount_ = get4(head + 36);
    used_.assign(pages_ + 1, 0);
    if (pendingPage_ <= pages_) used_[pendingPage_] = 1;
    return true;
  }

  // Every page of the trees whose roots are given; false at the first fault. The trees are
  // gone down a level at a time, all of them together, each level's pages read in the order of
  // the file, in runs: a tree's pages mostly lie side by side, and a run of them is one read.
  bool trees(std::vector<std::uint32_t> level) {
    std::vector<std::uint32_t> next;
    for (std::uint32_t pgno : level)
      if (!take(pgno)) return false;
    while (!level.empty()) {
      std::sort(level.begin(), level.end());
      next.clear();
      for (std::size_t i = 0; i < level.size();) {
        // A run: the pages that follow in the file, with gaps of a few pages read over.
        std::size_t last = i;
        while (last + 1 < level.size() && level[last + 1] - level[i] < kRunPages &&
               level[last + 1] - level[last] <= kGapPages)
          ++last;
        const std::uint32_t first = level[i];
        const std::uint32_t span = level[last] - first + 1;
        if (run_.size() < static_cast<std::size_t>(span) * pageSize_)
          run_.resize(static_cast<std::size_t>(span) * pageSize_);
        if (!read(run_.data(), span * pageSize_, static_cast<std::int64_t>(first - 1) * pageSize_))
          return false;
        for (; i <= last; ++i)
          if (!page(level[i], run_.data() + static_cast<std::size_t>(level[i] - first) * pageSize_,
                    next))
            return false;
      }
      level.swap(next);
    }
    return true;
  }

  // The list of free pages, as the header gives it.
  bool freeList() {
    std::uint64_t counted = 0;
    const std::uint32_t most = usable_ / 4 - 2;
    for (std::uint32_t trunk = freeTrunk_; trunk != 0;) {
      if (!take(trunk, "Main freelist: ")) return false;
      ++counted;
      if (run_.size() < pageSize_) run_.resize(pageSize_);
      const unsigned char* held = run_.data();
      if (!read(run_.data(), pageSize_, static_cast<std::int64_t>(trunk - 1) * pageSize_))
        return false;
      const std::uint32_t leaves = get4(held + 4);
      if (leaves > most)
        return tell("Main freelist: freelist leaf count too big on page " + std::to_string(trunk));
      for (std::uint32_t i = 0; i < leaves; ++i)
        if (!take(get4(held + 8 + 4 * i), "Main freelist: ")) return false;
      counted += leaves;
      if (counted > freeCount_) break;
      trunk = get4(held);
    }
    if (counted != freeCount_)
      return tell("Main freelist: size is " + std::to_string(counted) + " but should be " +
                  std::to_string(freeCount_));
    return true;
  }

  // Every page marked once; the pointer-map pages of a file that keeps them marked by none.
  bool everyPageUsed() {
    for (std::uint32_t pgno = 1; pgno <= pages_; ++pgno) {
      const bool map = autoVacuum_ && isPointerMap(pgno);
      if (!used_[pgno] && !map) return tell("Page " + std::to_string(pgno) + " is never used");
      if (used_[pgno] && map)
        return tell("Pointer map page " + std::to_string(pgno) + " is referenced");
    }
    return true;
  }

  int error() const { return error_; }

 private:
  static constexpr std::uint32_t kRunPages = 256, kGapPages = 4;

  // One page of a tree: its children taken into `children`, its cells' overflow pages counted.
  bool page(std::uint32_t pgno, const unsigned char* data, std::vector<std::uint32_t>& children) {
    const std::uint32_t at = pgno == 1 ? 100 : 0;
    const unsigned char kind = data[at];
    const bool inner = kind == 2 || kind == 5;
    const bool rows = kind == 5 || kind == 13;
    if (kind != 2 && kind != 5 && kind != 10 && kind != 13)
      return tell("Page " + std::to_string(pgno) + ": not a page of a tree");
    const std::uint32_t cells = get2(data + at + 3);
    const std::uint32_t pointers = at + (inner ? 12 : 8);
    if (pointers + 2 * cells > usable_)
      return tell("Page " + std::to_string(pgno) + ": too many cells");
    const unsigned char* end = data + usable_;
    const auto child = [&](std::uint32_t c) {
      if (!take(c)) return false;
      children.push_back(c);
      return true;
    };
    for (std::uint32_t i = 0; i < cells; ++i) {
      const std::uint32_t offset = get2(data + pointers + 2 * i);
      if (offset < pointers + 2 * cells || offset + 4 > usable_)
        return tell("Page " + std::to_string(pgno) + ": a cell lies outside the page");
      const unsigned char* cell = data + offset;
      if (inner) {
        if (!child(get4(cell))) return false;
        cell += 4;
        if (rows) continue;  // a row number alone
      }
      std::uint64_t payload = 0, rowid = 0;
      if (!varint(cell, end, payload))
        return tell("Page " + std::to_string(pgno) + ": a cell runs past the page");
      // Most cells are kept whole on their page: their row number need not be read.
      if (payload <= (rows ? tableLocal_ : indexLocal_)) continue;
      if (rows && !varint(cell, end, rowid))
        return tell("Page " + std::to_string(pgno) + ": a cell runs past the page");
      if (!overflow(pgno, payload, cell, end, rows)) return false;
    }
    return !inner || child(get4(data + at + 8));
  }

  bool read(void* to, std::uint32_t amount, std::int64_t offset) {
    const int rc = file_->pMethods->xRead(file_, to, static_cast<int>(amount), offset);
    if (rc == SQLITE_OK) return true;
    // A file shorter than its pages is damage; anything else the disk's own error.
    if (rc == SQLITE_IOERR_SHORT_READ) return tell("the file is shorter than its pages");
    return fail(rc, "");
  }

  bool take(std::uint32_t pgno, const std::string& where = {}) {
    if (pgno < 1 || pgno > pages_ || pgno == pendingPage_ || (autoVacuum_ && isPointerMap(pgno)))
      return tell(where + "invalid page number " + std::to_string(pgno));
    if (used_[pgno]) return tell(where + "2nd reference to page " + std::to_string(pgno));
    used_[pgno] = 1;
    return true;
  }

  // The overflow pages of a cell whose payload is `payload` bytes, beginning at `local`.
  bool overflow(std::uint32_t pgno, std::uint64_t payload, const unsigned char* local,
                const unsigned char* end, bool rows) {
    const std::uint64_t u = usable_;
    const std::uint64_t most = rows ? tableLocal_ : indexLocal_;
    if (payload <= most) return true;
    const std::uint64_t least = ((u - 12) * 32 / 255) - 23;
    std::uint64_t kept = least + (payload - least) % (u - 4);
    if (kept > most) kept = least;
    if (local + kept + 4 > end)
      return tell("Page " + std::to_string(pgno) + ": a cell runs past the page");
    std::uint32_t next = get4(local + kept);
    std::uint64_t pages = (payload - kept + u - 5) / (u - 4);
    unsigned char link[4];
    for (; pages > 0; --pages) {
      if (next == 0)
        return tell("Page " + std::to_string(pgno) + ": an overflow list ends too soon");
      if (!take(next)) return false;
      if (!read(link, 4, static_cast<std::int64_t>(next - 1) * pageSize_)) return false;
      next = get4(link);
    }
    return true;
  }

  bool isPointerMap(std::uint32_t pgno) const {
    if (pgno < 2) return false;
    const std::uint32_t per = usable_ / 5 + 1;
    std::uint32_t map = (pgno - 2) / per * per + 2;
    if (map == pendingPage_) ++map;
    return map == pgno;
  }

  bool tell(const std::string& fault) {
    *fault_ = fault;
    return false;
  }

  bool fail(int error, const std::string& why) {
    error_ = error;
    *fault_ = why;
    return false;
  }

  sqlite3_file* file_;
  std::string* fault_;
  int error_ = SQLITE_OK;
  std::uint32_t pageSize_ = 0, usable_ = 0, pages_ = 0, pendingPage_ = 0;
  std::uint32_t freeTrunk_ = 0, freeCount_ = 0;
  std::uint64_t tableLocal_ = 0, indexLocal_ = 0;
  bool autoVacuum_ = false, empty_ = false;
  std::vector<unsigned char> used_;
  // The pages read at once: a run of a tree's level, or a trunk of the free list.
  std::vector<unsigned char> run_;
};

struct Roots {
  std::vector<std::uint32_t> pages;
  bool badRoot = false;
};

void stepRoot(sqlite3_context* context, int, sqlite3_value** argv) {
  // The context holds a pointer to the roots, zeroed when first given.
  auto** slot = static_cast<Roots**>(sqlite3_aggregate_context(context, sizeof(Roots*)));
  if (!slot) return sqlite3_result_error_nomem(context);
  Roots*& held = *slot;
  if (!held) held = new Roots;
  const sqlite3_int64 root = sqlite3_value_int64(argv[0]);
  if (root < 1 || root > 0xffffffffLL)
    held->badRoot = true;
  else
    held->pages.push_back(static_cast<std::uint32_t>(root));
}

void countPages(sqlite3_context* context) {
  auto* slot = static_cast<Roots**>(sqlite3_aggregate_context(context, 0));
  // Taken from the context here: freed however the count ends.
  const std::unique_ptr<Roots> held(slot ? std::exchange(*slot, nullptr) : nullptr);
  const Roots none;
  const Roots& roots = held ? *held : none;
  std::string fault;
  sqlite3_file* file = nullptr;
  sqlite3* db = sqlite3_context_db_handle(context);
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return sqlite3_result_error(context, "the file of the database cannot be read", -1);
  PageCount count(file, &fault);
  bool whole = count.start();
  if (whole && count.empty()) return sqlite3_result_text(context, "ok", -1, SQLITE_STATIC);
  if (whole && roots.badRoot) whole = false, fault = "a root page number is out of range";
  std::vector<std::uint32_t> trees{1};
  for (std::uint32_t root : roots.pages)
    if (root != 1) trees.push_back(root);
  whole = whole && count.trees(std::move(trees));
  whole = whole && count.freeList() && count.everyPageUsed();
  if (whole) return sqlite3_result_text(context, "ok", -1, SQLITE_STATIC);
  if (count.error() == SQLITE_OK)
    return sqlite3_result_text(context, fault.c_str(), -1, SQLITE_TRANSIENT);
  if (!fault.empty()) sqlite3_result_error(context, fault.c_str(), -1);
  sqlite3_result_error_code(context, count.error());
}

}  // namespace

void registerPageUse(sqlite3* db) {
  sqlite3_create_function_v2(db, "qv_page_use", 1, SQLITE_UTF8, nullptr, nullptr, stepRoot,
                             countPages, nullptr);
}

const std::string& pageUseStatement() {
  static const std::string statement =
      "SELECT qv_page_use(rootpage) FROM sqlite_master WHERE rootpage > 0";
  return statement;
}

}  // namespace qv::db
