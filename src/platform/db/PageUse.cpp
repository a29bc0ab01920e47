#include "platform/db/PageUse.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/db/DbInternal.h"
#include "platform/db/FileNumber.h"
#include "platform/db/FileReadAhead.h"
#include "platform/files/Processors.h"

namespace qv::db {

namespace {

// The byte the engine's locks lie on: the page that holds it is never used.
constexpr std::int64_t kPendingByte = 0x40000000;

std::uint32_t get2(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

std::uint32_t get4(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// A page of a tree as the walk meets it: the tree (its place among the roots), the kind of its
// pages (the root's, with the leaf's mark; 0 at the root itself), and for a table's tree the row
// numbers its page may hold, above `low` (when the page has a bound below) and at most `high`.
struct TreePage {
  std::uint32_t pgno;
  std::uint32_t tree;
  unsigned char kind;
  bool hasLow;
  std::int64_t low, high;
  // The rules each row of the tree's table keeps, when its rows are proven with its pages.
  const RowRules* rules;
  bool operator<(const TreePage& other) const { return pgno < other.pgno; }
};

// The walkers a large level is shared between, when given (0: by the processors).
std::atomic<unsigned>& walkersGiven() {
  static std::atomic<unsigned> given{0};
  return given;
}

// A page a walker of a level marks, in the order it meets it: a child or an overflow page of a
// cell (`cell` its place on the page), a page's right child, or (`kLevel`) the first page of a
// tree the walker meets on the level, whose kind (1 a leaf, 2 an inner page) is `pgno`.
struct Mark {
  static constexpr std::int32_t kRight = -1, kLevel = -2;
  std::uint32_t pgno, page, tree;
  std::int32_t cell;
};

// The file's layout, as its header gives it; unchanged once the count has begun.
struct Layout {
  sqlite3_file* file = nullptr;
  std::string path;        // the file's
  bool readAhead = false;  // a close level's pages read ahead of its walkers
  std::uint32_t pageSize = 0, usable = 0, pages = 0, pendingPage = 0;
  std::uint32_t tableLocal = 0, indexLocal = 0, minLocal = 0;
  bool autoVacuum = false;

  int read(void* to, std::uint32_t amount, std::int64_t offset) const {
    return file->pMethods->xRead(file, to, static_cast<int>(amount), offset);
  }

  bool isPointerMap(std::uint32_t pgno) const {
    if (pgno < 2) return false;
    const std::uint32_t per = usable / 5 + 1;
    std::uint32_t map = (pgno - 2) / per * per + 2;
    if (map == pendingPage) ++map;
    return map == pgno;
  }

  // Whether a page number may be marked at all.
  bool valid(std::uint32_t pgno) const {
    return pgno >= 1 && pgno <= pages && pgno != pendingPage && !(autoVacuum && isPointerMap(pgno));
  }

  // What the engine's parse of a cell finds in it.
  struct Cell {
    std::uint32_t size = 0;     // its bytes on the page
    std::uint32_t payload = 0;  // its payload's bytes, on the page and in overflow pages
    std::uint32_t local = 0;    // of them on the page
    std::int64_t key = 0;       // a table's row number
    std::uint32_t at = 0;       // where its payload begins in it
  };

  // A number of the file format as the engine reads a payload's size in its cells: seven bits
  // of each byte, at most nine bytes, kept to 32 bits. Returns the bytes after it.
  static const unsigned char* payloadSize(const unsigned char* p, std::uint32_t& n) {
    n = *p;
    if (n >= 0x80) {
      const unsigned char* end = p + 8;
      n &= 0x7f;
      do n = (n << 7) | (*++p & 0x7f);
      while (*p >= 0x80 && p < end);
    }
    return p + 1;
  }

  // The share of a payload kept on the page, and the cell's size, from the bytes before the
  // payload (`head`).
  void keptLocal(Cell& c, std::uint32_t head, bool table) const {
    const std::uint32_t most = table ? tableLocal : indexLocal;
    if (c.payload <= most) {
      c.local = c.payload;
      c.size = std::max<std::uint32_t>(c.payload + head, 4);
      return;
    }
    const std::uint32_t surplus = minLocal + (c.payload - minLocal) % (usable - 4);
    c.local = surplus <= most ? surplus : minLocal;
    c.size = static_cast<std::uint16_t>(head + c.local + 4);
  }

  // A cell parsed as the engine parses it on a page of the kind.
  Cell parse(const unsigned char* cell, bool inner, bool table) const {
    Cell c;
    // The numbers are read as far as they go: the page is followed by room enough.
    std::uint64_t key = 0;
    if (inner && table) {
      const unsigned char* p = cell + 4;
      fileNumber(p, p + 9, key);
      c.size = static_cast<std::uint32_t>(p - cell);
      c.key = static_cast<std::int64_t>(key);
      return c;
    }
    const unsigned char* p = cell + (inner ? 4 : 0);
    if (table) {
      p = payloadSize(p, c.payload);
      fileNumber(p, p + 9, key);
      c.key = static_cast<std::int64_t>(key);
    } else {
      std::uint64_t size = 0;
      fileNumber(p, p + 9, size);
      c.payload = size > 0xffffffffULL ? 0xffffffffU : static_cast<std::uint32_t>(size);
    }
    c.at = static_cast<std::uint32_t>(p - cell);
    keptLocal(c, c.at, table);
    return c;
  }

  // A cell's size as the engine measures the cells of an inner page when it proves that no
  // byte of the page is used twice.
  std::uint32_t innerSize(const unsigned char* cell, bool table) const {
    if (table) {
      const unsigned char* p = cell + 4;
      const unsigned char* end = p + 9;
      while ((*p++ & 0x80) && p < end) {
      }
      return static_cast<std::uint32_t>(p - cell);
    }
    Cell c;
    const unsigned char* p = payloadSize(cell + 4, c.payload);
    keptLocal(c, static_cast<std::uint32_t>(p - cell), false);
    return c.size & 0xffff;
  }
};

// What a count or a walker found wrong: the engine's words for it, and the engine's error where
// it is one (a page that cannot be read).
struct Fault {
  std::string words;
  int error = SQLITE_OK;
  bool found = false;

  bool tell(const std::string& what) {
    words = what;
    found = true;
    return false;
  }
  bool fail(int rc, const std::string& why) {
    error = rc;
    return tell(why);
  }
  // A read of the file's pages: a file shorter than its pages is damage; anything else the
  // disk's own error.
  bool read(const Layout& layout, void* to, std::uint32_t amount, std::int64_t offset) {
    const int rc = layout.read(to, amount, offset);
    if (rc == SQLITE_OK) return true;
    if (rc == SQLITE_IOERR_SHORT_READ) return tell("the file is shorter than its pages");
    return fail(rc, "");
  }
};

// The engine's words for a page of a tree.
std::string placeOf(const std::vector<std::uint32_t>& roots, std::uint32_t tree,
                    std::uint32_t pgno) {
  return "Tree " + std::to_string(roots[tree]) + " page " + std::to_string(pgno);
}

// The walkers a large level is shared between: one for each processor the process may run
// on, up to three (the check of a file is one part beside others, and a backup's deflating
// ends its last blocks beside them: more walkers take no more off the count).
std::size_t walkers() {
  const unsigned given = walkersGiven().load();
  return given != 0 ? given : std::min(3u, qv::files::usableProcessors());
}

// What the walk of one share of a level met: the pages it marks, in the order met, the next
// level's pages, the rows to ask the engine, and the fault it found, when it found one; whether
// it went to the share's end.
struct Share {
  std::vector<Mark> marks;
  std::vector<TreePage> children;
  std::vector<std::pair<const RowRules*, std::int64_t>> asked;
  Fault fault;
  bool whole = false;
};

// A walker of a level's shares, on a thread of its own or the count's. Each page is proven as
// the engine's check of a tree proves it (see page()); the pages it marks are kept in the
// order met, and the count marks them once every share is walked, share by share: a page met
// twice is then told where a walk of the whole level in one piece would tell it. The marks made
// before the level are only read meanwhile.
class Walker {
 public:
  Walker(const Layout& layout, const std::vector<unsigned char>& used,
         const std::vector<std::uint32_t>& roots)
      : layout_(layout), used_(used), roots_(roots) {}

  // Walks level[from, to) into `share`, in runs of pages read at once, telling `ahead` (when
  // the level is read ahead) how far it has read; `stopped` is asked before each run. The
  // share is not whole at the first fault, at a mark the count will refuse, or when stopped.
  template <typename Stopped>
  void walk(const std::vector<TreePage>& level, std::size_t from, std::size_t to,
            const Stopped& stopped, PagesReadAhead* ahead, Share& share) {
    out_ = &share;
    share.whole = walkRuns(level, from, to, stopped, ahead);
    out_ = nullptr;
  }

 private:
  template <typename Stopped>
  bool walkRuns(const std::vector<TreePage>& level, std::size_t from, std::size_t to,
                const Stopped& stopped, PagesReadAhead* ahead) {
    levelKind_.assign(roots_.size(), 0);
    const std::uint32_t pageSize = layout_.pageSize;
    for (std::size_t i = from; i < to;) {
      // A run: the pages that follow in the file, with gaps of a few pages read over.
      std::size_t last = i;
      while (last + 1 < to && level[last + 1].pgno - level[i].pgno < kRunPages &&
             level[last + 1].pgno - level[last].pgno <= kGapPages)
        ++last;
      const std::uint32_t first = level[i].pgno;
      const std::uint32_t span = level[last].pgno - first + 1;
      // Room after the run's last page, so that a cell's numbers near a page's end read no
      // further than the buffer.
      const std::size_t room = static_cast<std::size_t>(span) * pageSize + kTail;
      if (run_.size() < room) run_.resize(room);
      std::fill(run_.begin() + static_cast<std::ptrdiff_t>(room - kTail),
                run_.begin() + static_cast<std::ptrdiff_t>(room), 0);
      if (stopped() ||
          !read(run_.data(), span * pageSize, static_cast<std::int64_t>(first - 1) * pageSize))
        return false;
      if (ahead) ahead->readTo(static_cast<std::int64_t>(level[last].pgno) * pageSize);
      for (; i <= last; ++i) {
        TreePage at = level[i];
        const unsigned char* data =
            run_.data() + static_cast<std::size_t>(at.pgno - first) * pageSize;
        const unsigned char kind = data[at.pgno == 1 ? 100 : 0];
        if (at.kind == 0) at.kind = kind | 8;  // the root gives its tree's kind
        if ((kind | 8) != at.kind) return tell(placeOf(at) + ": a page of another kind of tree");
        unsigned char& onLevel = levelKind_[at.tree];
        const unsigned char here = (kind & 8) ? 1 : 2;
        if (onLevel == 0) out_->marks.push_back({here, at.pgno, at.tree, Mark::kLevel});
        if (onLevel != 0 && onLevel != here)
          return tell(placeOf(at) + ": Child page depth differs");
        onLevel = here;
        if (!page(at, data)) return false;
      }
    }
    return true;
  }

  static constexpr std::uint32_t kRunPages = 256, kGapPages = 4, kTail = 32;

  std::string placeOf(const TreePage& at) const {
    return qv::db::placeOf(roots_, at.tree, at.pgno);
  }

  // One page of a tree, proven as the engine's check of a tree proves each of its pages: its
  // header, its free blocks and free bytes, each cell inside the page, a table's row numbers in
  // order within the bounds its parent gives, each overflow list of the length its cell says,
  // and no byte used by two cells or a cell and a free block. Its children are taken into
  // `children`, each with its bounds.
  bool page(const TreePage& at, const unsigned char* data) {
    const std::uint32_t pgno = at.pgno;
    const std::uint32_t usable = layout_.usable;
    const std::uint32_t hdr = pgno == 1 ? 100 : 0;
    const unsigned char kind = data[hdr];
    const bool inner = kind == 2 || kind == 5;
    const bool table = kind == 5 || kind == 13;
    // The engine's words for where a fault lies, made only when one is found.
    const auto where = [this, &at] { return placeOf(at); };
    if (kind != 2 && kind != 5 && kind != 10 && kind != 13)
      return tell(where() + ": btreeInitPage() returns error code 11");
    const std::uint32_t cells = get2(data + hdr + 3);
    if (cells > (layout_.pageSize - 8) / 6)
      return tell(where() + ": btreeInitPage() returns error code 11");
    // The engine's pass over a table's rows goes down its tree by a cursor, which refuses a
    // page of an index's kind, a page of no cells below the root, or an inner root of none:
    // where that pass is made here, so are those refusals.
    if (at.rules && (!table || (cells == 0 && (at.pgno != roots_[at.tree] || inner))))
      return tell(where() + ": database disk image is malformed");
    const std::uint32_t pointers = hdr + (inner ? 12 : 8);
    const std::uint32_t firstCell = pointers + 2 * cells;
    if (firstCell > usable) return tell(where() + ": btreeInitPage() returns error code 11");
    // The free space: the content area's start, the free blocks in ascending order inside the
    // page, and the free bytes counted in all no more than the page holds.
    const std::uint32_t top = ((get2(data + hdr + 5) - 1) & 0xffff) + 1;
    std::uint32_t freeBytes = data[hdr + 7] + top;
    if (std::uint32_t block = get2(data + hdr + 1); block > 0) {
      if (block < top) return tell(where() + ": free space corruption");
      std::uint32_t next = 0, size = 0;
      for (;;) {
        if (block > usable - 4) return tell(where() + ": free space corruption");
        next = get2(data + block);
        size = get2(data + block + 2);
        freeBytes += size;
        if (next <= block + size + 3) break;
        block = next;
      }
      if (next > 0 || block + size > usable) return tell(where() + ": free space corruption");
    }
    if (freeBytes > usable || freeBytes < firstCell)
      return tell(where() + ": free space corruption");

    // The cells, each with its bytes on the page kept for the proof that none is used twice.
    spans_.clear();
    std::int64_t below = at.low;
    bool hasBelow = at.hasLow;
    for (std::uint32_t i = 0; i < cells; ++i) {
      const auto cellAt = [&where, i] { return where() + " cell " + std::to_string(i) + ": "; };
      const std::uint32_t offset = get2(data + pointers + 2 * i);
      if (offset < top || offset > usable - 4 || offset < firstCell)
        return tell(cellAt() + "Offset " + std::to_string(offset) + " out of range " +
                    std::to_string(top) + ".." + std::to_string(usable - 4));
      const unsigned char* cell = data + offset;
      const Layout::Cell c = layout_.parse(cell, inner, table);
      if (offset + c.size > usable) return tell(cellAt() + "Extends off end of page");
      if (table) {
        // Rising row numbers within the bounds; a leaf's last may be its parent's own number,
        // an inner page's never. The engine walks the tree from its right end down, each number
        // below the one before it (a leaf's first met may equal the number above it): the
        // numbers between two of a parent's, above the left one and at most the right one, are
        // the same rule read a level at a time.
        const bool aboveLow = !hasBelow || c.key > below;
        const bool belowHigh = inner ? c.key < at.high : c.key <= at.high;
        if (!aboveLow || !belowHigh)
          return tell(cellAt() + "Rowid " + std::to_string(c.key) + " out of order");
      }
      const auto cellNumber = static_cast<std::int32_t>(i);
      if (c.payload > c.local) {
        const std::uint32_t pages = (c.payload - c.local + usable - 5) / (usable - 4);
        if (!overflow(at, cellNumber, cellAt, get4(cell + c.size - 4), pages)) return false;
      }
      if (inner) {
        const std::uint32_t child = get4(cell);
        if (!mark(child, at, cellNumber)) return false;
        out_->children.push_back(
            {child, at.tree, at.kind, hasBelow, below, table ? c.key : at.high, at.rules});
      }
      if (table) below = c.key, hasBelow = true;
      // A row it cannot vouch for here, the engine reads once every page is proven.
      if (at.rules && table && !inner &&
          (c.payload != c.local || !rowSoundAsStored(*at.rules, cell + c.at, c.payload)))
        out_->asked.emplace_back(at.rules, c.key);
      const std::uint32_t size = inner ? layout_.innerSize(cell, table) : c.size;
      spans_.push_back((offset << 16) | (offset + size - 1));
    }
    if (inner) {
      const std::uint32_t child = get4(data + hdr + 8);
      if (!mark(child, at, Mark::kRight)) return false;
      out_->children.push_back({child, at.tree, at.kind, hasBelow, below, at.high, at.rules});
    }
    // No byte used twice, and the free bytes between cells as many as the header says: with
    // the cells and free blocks apart, those bytes are the content area less what they use.
    // A span of no bytes (a free block of size 0) uses none, but may not begin inside a cell.
    for (std::uint32_t block = get2(data + hdr + 1); block > 0; block = get2(data + block))
      spans_.push_back((block << 16) | (block + get2(data + block + 2) - 1));
    std::fill(usedBytes_.begin() + top / 64, usedBytes_.begin() + (usable - 1) / 64 + 1, 0);
    std::uint32_t covered = 0;
    for (std::uint32_t span : spans_) {
      const std::uint32_t first = span >> 16, last = span & 0xffff;
      if (last + 1 < first || last >= usable || (last >= first && !markBytes(first, last)))
        return tell("Multiple uses for byte " + std::to_string(first) + " of page " +
                    std::to_string(pgno));
      covered += last + 1 - first;
    }
    for (std::uint32_t span : spans_) {
      const std::uint32_t first = span >> 16;
      if ((span & 0xffff) + 1 == first && first < usable &&
          (usedBytes_[first / 64] >> (first % 64) & 1) != 0)
        return tell("Multiple uses for byte " + std::to_string(first) + " of page " +
                    std::to_string(pgno));
    }
    const std::uint32_t fragments = usable - top - covered;
    if (fragments != data[hdr + 7])
      return tell("Fragmentation of " + std::to_string(fragments) + " bytes reported as " +
                  std::to_string(data[hdr + 7]) + " on page " + std::to_string(pgno));
    return true;
  }

  // A page kept to be marked; false (the walk ends) where the count will refuse it: a number
  // no page may have, or a page marked before the level.
  bool mark(std::uint32_t pgno, const TreePage& at, std::int32_t cell) {
    out_->marks.push_back({pgno, at.pgno, at.tree, cell});
    return layout_.valid(pgno) && !used_[pgno];
  }

  // The overflow list of a cell, which its payload says is `pages` long: it ends there. A list
  // longer than the file has pages holds one of them twice, which the count will refuse.
  template <typename Where>
  bool overflow(const TreePage& at, std::int32_t cell, const Where& cellAt, std::uint32_t next,
                std::uint32_t pages) {
    const std::uint32_t expected = pages;
    std::uint32_t met = 0;
    unsigned char link[4];
    while (next != 0) {
      if (!mark(next, at, cell) || ++met > layout_.pages) return false;
      --pages;
      if (!read(link, 4, static_cast<std::int64_t>(next - 1) * layout_.pageSize)) return false;
      next = get4(link);
    }
    if (pages != 0)
      return tell(cellAt() + "overflow list length is " + std::to_string(expected - pages) +
                  " but should be " + std::to_string(expected));
    return true;
  }

  // Marks bytes first..last of the page used; false when one of them already is.
  bool markBytes(std::uint32_t first, std::uint32_t last) {
    const auto bits = [](std::uint32_t from, std::uint32_t to) {  // within one word
      const std::uint64_t upTo = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
      return upTo & ~((std::uint64_t{1} << from) - 1);
    };
    std::uint32_t word = first / 64;
    const std::uint32_t lastWord = last / 64;
    std::uint64_t mask = bits(first % 64, word == lastWord ? last % 64 : 63);
    for (;;) {
      if (usedBytes_[word] & mask) return false;
      usedBytes_[word] |= mask;
      if (++word > lastWord) return true;
      mask = word == lastWord ? bits(0, last % 64) : ~std::uint64_t{0};
    }
  }

  bool read(void* to, std::uint32_t amount, std::int64_t offset) {
    return out_->fault.read(layout_, to, amount, offset);
  }

  bool tell(const std::string& what) { return out_->fault.tell(what); }

  const Layout& layout_;
  // The share being walked.
  Share* out_ = nullptr;
  const std::vector<unsigned char>& used_;
  const std::vector<std::uint32_t>& roots_;
  // Per tree, on the level: 0 not yet met, 1 leaves, 2 inner pages.
  std::vector<unsigned char> levelKind_;
  // The pages read at once: a run of the level.
  std::vector<unsigned char> run_;
  // A page's cells and free blocks, each its first and last byte, and the bytes they use.
  std::vector<std::uint32_t> spans_;
  std::vector<std::uint64_t> usedBytes_ = std::vector<std::uint64_t>(65536 / 64);
};

class PageCount {
 public:
  PageCount(sqlite3* db, sqlite3_file* file) : db_(db) {
    layout_.file = file;
    if (const char* path = sqlite3_db_filename(db, "main"); path && *path) layout_.path = path;
    layout_.readAhead = !layout_.path.empty() && pageUseReadsAhead();
  }
  ~PageCount() { sqlite3_finalize(probe_); }
  PageCount(const PageCount&) = delete;
  PageCount& operator=(const PageCount&) = delete;

  // Whether the file holds no page at all (after start): the engine takes it as an empty
  // database, with nothing to count.
  bool empty() const { return empty_; }

  // Reads the header; false with the fault (or a read error) when the file cannot be counted.
  bool start() {
    sqlite3_int64 size = 0;
    if (layout_.file->pMethods->xFileSize(layout_.file, &size) != SQLITE_OK)
      return fail(SQLITE_IOERR, "");
    empty_ = size == 0;
    if (empty_) return true;
    unsigned char head[100];
    if (!read(head, sizeof head, 0)) return false;
    if (head[18] == 2 || head[19] == 2) return fail(SQLITE_MISUSE, "a write-ahead log database");
    std::uint32_t pageSize = get2(head + 16);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
      return tell("the page size is not one of the file format's");
    Layout& l = layout_;
    l.pageSize = pageSize;
    l.usable = pageSize - head[20];
    if (l.usable < 480) return tell("the usable page size is too small");
    // The most of a cell's payload kept on its page, in a table's leaf and in an index.
    l.tableLocal = l.usable - 35;
    l.indexLocal = (static_cast<std::uint64_t>(l.usable - 12) * 64 / 255) - 23;
    l.minLocal = (static_cast<std::uint64_t>(l.usable - 12) * 32 / 255) - 23;
    const std::uint64_t inFile = static_cast<std::uint64_t>(size) / pageSize;
    // The header's count, where the header says it is to be trusted; the file's length else.
    std::uint64_t pages = get4(head + 28);
    if (pages == 0 || get4(head + 24) != get4(head + 92)) pages = inFile;
    if (pages > inFile) return tell("the file is shorter than its pages");
    l.pages = static_cast<std::uint32_t>(pages);
    l.pendingPage = static_cast<std::uint32_t>(kPendingByte / pageSize + 1);
    l.autoVacuum = get4(head + 52) != 0;
    largestRoot_ = get4(head + 52);
    if (!l.autoVacuum && get4(head + 64) != 0)
      return tell("incremental_vacuum enabled with a max rootpage of zero");
    freeTrunk_ = get4(head + 32);
    freeCount_ = get4(head + 36);
    used_.assign(l.pages + 1, 0);
    if (l.pendingPage <= l.pages) used_[l.pendingPage] = 1;
    return true;
  }

  // Every page of the trees whose roots are given; false at the first fault. The trees are
  // gone down a level at a time, all of them together, each level's pages read in the order of
  // the file, in runs: a tree's pages mostly lie side by side, and a run of them is one read.
  // A large level is walked in shares, side by side (Walker). Each page is proven as the
  // engine's check of its tree proves it; a tree's leaves all lie on one level, and its pages
  // are all of the root's kind.
  bool trees(const std::vector<std::pair<std::uint32_t, const RowRules*>>& roots) {
    // A file that keeps a pointer map names its largest root in its header.
    if (layout_.autoVacuum) {
      std::uint32_t most = 0;
      for (const auto& root : roots) most = std::max(most, root.first);
      if (most != largestRoot_)
        return tell("max rootpage (" + std::to_string(most) + ") disagrees with header (" +
                    std::to_string(largestRoot_) + ")");
    }
    std::vector<TreePage> level, next;
    roots_.clear();
    for (const auto& [pgno, rules] : roots) {
      if (!take(pgno)) return false;
      level.push_back({pgno, static_cast<std::uint32_t>(roots_.size()), 0, false, 0,
                       std::numeric_limits<std::int64_t>::max(), rules});
      roots_.push_back(pgno);
    }
    // Per tree, on the level being marked: 0 not yet met, 1 leaves, 2 inner pages.
    std::vector<unsigned char> levelKind(roots_.size());
    for (int depth = 0; !level.empty(); ++depth) {
      // Nor does a cursor go deeper than the engine's most, 20 pages from the root.
      if (depth >= kDeepest) {
        const auto deep = std::find_if(level.begin(), level.end(),
                                       [](const TreePage& p) { return p.rules != nullptr; });
        if (deep != level.end())
          return tell("Tree " + std::to_string(roots_[deep->tree]) +
                      ": database disk image is malformed");
      }
      std::sort(level.begin(), level.end());
      if (!walked(level)) return false;
      // The pages each share marks, share by share in the level's order.
      next.clear();
      std::fill(levelKind.begin(), levelKind.end(), 0);
      for (const Share& share : shares_) {
        for (const Mark& m : share.marks)
          if (!marked(m, levelKind)) return false;
        if (share.fault.found) {
          fault_ = share.fault;
          return false;
        }
        // A walk ends early only at a fault or at a mark refused above.
        if (!share.whole) return tell("database disk image is malformed");
        next.insert(next.end(), share.children.begin(), share.children.end());
        asked_.insert(asked_.end(), share.asked.begin(), share.asked.end());
      }
      level.swap(next);
    }
    return true;
  }

  // The list of free pages, as the header gives it.
  bool freeList() {
    std::uint64_t counted = 0;
    const std::uint32_t most = layout_.usable / 4 - 2;
    std::vector<unsigned char> trunkPage(layout_.pageSize);
    for (std::uint32_t trunk = freeTrunk_; trunk != 0;) {
      if (!take(trunk, "Main freelist: ")) return false;
      ++counted;
      const unsigned char* held = trunkPage.data();
      if (!read(trunkPage.data(), layout_.pageSize,
                static_cast<std::int64_t>(trunk - 1) * layout_.pageSize))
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
    for (std::uint32_t pgno = 1; pgno <= layout_.pages; ++pgno) {
      const bool map = layout_.autoVacuum && layout_.isPointerMap(pgno);
      if (!used_[pgno] && !map) return tell("Page " + std::to_string(pgno) + " is never used");
      if (used_[pgno] && map)
        return tell("Pointer map page " + std::to_string(pgno) + " is referenced");
    }
    return true;
  }

  // What the count found wrong, when it is not whole.
  const Fault& fault() const { return fault_; }

  // A fault found beside the count, told as the count's own.
  bool tell(const std::string& what) { return fault_.tell(what); }

  // The rows of a table whose rules were given that the walk could not vouch for: each proven
  // by the engine's own reading of it, once the pages are proven (its reading then goes down
  // sound trees). False at the first fault; the engine's error, when a row cannot be read, is
  // the error told.
  bool askedRows(sqlite3* db) {
    std::sort(asked_.begin(), asked_.end());
    const RowRules* preparedFor = nullptr;
    sqlite3_stmt* s = nullptr;
    const auto failed = [&](int rc) {
      fault_.fail(rc, sqlite3_errmsg(db));
      sqlite3_finalize(s);
      return false;
    };
    for (const auto& [rules, rowid] : asked_) {
      if (rules != preparedFor) {
        sqlite3_finalize(s);
        s = nullptr;
        const int rc = sqlite3_prepare_v2(db, rowFaultStatement(*rules).c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        preparedFor = rules;
      }
      sqlite3_bind_int64(s, 1, rowid);
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_ROW) return failed(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
      const auto* words = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (!words || std::string_view(words) != "ok") {
        fault_.tell(words ? words : "a row cannot be read");
        sqlite3_finalize(s);
        return false;
      }
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return true;
  }

 private:
  static constexpr int kDeepest = 20;
  // The fewest pages of a level a share of its own is worth a thread for; the most pages of a
  // share, and the shares a walker is given at least, so that walkers whose pages take longer
  // (rows to prove, many cells) are not waited for by the others.
  static constexpr std::size_t kLeastShare = 64, kMostShare = 1024, kSharesEach = 8;
  // The fewest pages of a level that are read ahead of its walkers, and how far apart they lie
  // at most on average: the pages of a level all over the file are read sooner by its walkers
  // side by side than by one reader ahead of them.
  static constexpr std::size_t kAheadPages = 256, kDenseSpan = 8;
  static constexpr int kHandedAhead = 2;

  // The level's pages walked in shares of neighbouring pages, by walkers that each take the
  // next share not yet taken, the first on this thread and each other on a thread of its own
  // (none, when no thread can be had: this one then walks them all). So every walker goes
  // through the level from front to back beside the others, and with them the level's pages
  // read ahead of them, when they are. A share after one that did not go to its end is not
  // walked: the count stops there. The connection's interruption is asked for before each run
  // of this thread's walk, and while it waits for the others; they end at their next run once
  // it is found.
  bool walked(const std::vector<TreePage>& level) {
    const bool given = walkersGiven().load() != 0;
    const std::size_t most = walkers();
    // Walkers given share every level of two pages or more, in shares of a page or more.
    const std::size_t least = given ? 2 : kLeastShare;
    const std::size_t threads = std::clamp<std::size_t>(level.size() / least, 1, most);
    const std::size_t pages =
        threads == 1 ? level.size()
        : given      ? std::max<std::size_t>(1, level.size() / (threads * 2))
                     : std::clamp(level.size() / (threads * kSharesEach), kLeastShare, kMostShare);
    const std::size_t count = (level.size() + pages - 1) / pages;
    shares_.clear();
    shares_.resize(count);
    while (walkers_.size() < threads)
      walkers_.push_back(std::make_unique<Walker>(layout_, used_, roots_));
    std::optional<PagesReadAhead> ahead;
    if (layout_.readAhead && level.size() >= kAheadPages &&
        level.back().pgno - level.front().pgno < kDenseSpan * level.size()) {
      std::vector<std::int64_t> offsets(level.size());
      for (std::size_t i = 0; i < level.size(); ++i)
        offsets[i] = static_cast<std::int64_t>(level[i].pgno - 1) * layout_.pageSize;
      // With a processor to spare beside two walkers, the system reads the next spans of the
      // level while one is read: the disk is kept busier than one read at a time keeps it.
      ahead.emplace(layout_.path, offsets, layout_.pageSize, threads >= 3 ? kHandedAhead : 0);
    }
    stop_ = false;
    std::atomic<std::size_t> nextShare{0}, firstBroken{count};
    const auto walkShares = [&](Walker& walker, const auto& stopped) {
      for (std::size_t k; (k = nextShare.fetch_add(1)) < count;) {
        // A stopped walk ends at its first run, and the shares after it are not walked.
        if (k > firstBroken.load()) continue;
        walker.walk(level, k * pages, std::min(level.size(), (k + 1) * pages), stopped,
                    ahead ? &*ahead : nullptr, shares_[k]);
        if (shares_[k].whole) continue;
        std::size_t was = firstBroken.load();
        while (k < was && !firstBroken.compare_exchange_weak(was, k)) {
        }
      }
    };
    const auto stopped = [this] { return stop_.load(std::memory_order_relaxed); };
    std::vector<std::future<void>> beside;
    for (std::size_t w = 1; w < threads; ++w) {
      try {
        beside.push_back(
            std::async(std::launch::async, [&, w] { walkShares(*walkers_[w], stopped); }));
      } catch (const std::system_error&) {
        break;
      }
    }
    walkShares(*walkers_[0], [this] {
      if (!stop_ && interrupted()) stop_ = true;
      return stop_.load();
    });
    for (std::future<void>& f : beside) {
      while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        if (!stop_ && interrupted()) stop_ = true;
      f.get();
    }
    if (stop_) return fail(SQLITE_INTERRUPT, "interrupted");
    return true;
  }

  // A page a walker met marked, in the words of the place it was met; a tree's first page on
  // the level of the kind of the tree's pages met before it on the level.
  bool marked(const Mark& m, std::vector<unsigned char>& levelKind) {
    if (m.cell == Mark::kLevel) {
      unsigned char& onLevel = levelKind[m.tree];
      if (onLevel != 0 && onLevel != m.pgno)
        return tell(placeOf(roots_, m.tree, m.page) + ": Child page depth differs");
      onLevel = static_cast<unsigned char>(m.pgno);
      return true;
    }
    return takeAt(m.pgno, [&] {
      return placeOf(roots_, m.tree, m.page) + (m.cell == Mark::kRight
                                                    ? std::string(" right child: ")
                                                    : " cell " + std::to_string(m.cell) + ": ");
    });
  }

  // Whether the connection's work has been interrupted (sqlite3_interrupt), as a statement
  // begun on it now finds: the count then ends, as the engine's own check would.
  bool interrupted() {
    if (!probe_ && sqlite3_prepare_v2(db_, "SELECT 1", -1, &probe_, nullptr) != SQLITE_OK)
      return false;
    const int rc = sqlite3_step(probe_);
    sqlite3_reset(probe_);
    return rc == SQLITE_INTERRUPT;
  }

  bool read(void* to, std::uint32_t amount, std::int64_t offset) {
    return fault_.read(layout_, to, amount, offset);
  }

  bool take(std::uint32_t pgno, const std::string& where = {}) {
    return takeAt(pgno, [&where] { return where; });
  }

  // A page marked used; `where` makes the words of a fault's place, when there is one.
  template <typename Where>
  bool takeAt(std::uint32_t pgno, const Where& where) {
    if (!layout_.valid(pgno)) return tell(where() + "invalid page number " + std::to_string(pgno));
    if (used_[pgno]) return tell(where() + "2nd reference to page " + std::to_string(pgno));
    used_[pgno] = 1;
    return true;
  }

  bool fail(int error, const std::string& why) { return fault_.fail(error, why); }

  sqlite3* db_;
  sqlite3_stmt* probe_ = nullptr;
  Fault fault_;
  Layout layout_;
  std::uint32_t freeTrunk_ = 0, freeCount_ = 0, largestRoot_ = 0;
  bool empty_ = false;
  std::vector<unsigned char> used_;
  std::vector<std::pair<const RowRules*, std::int64_t>> asked_;
  // The roots of the trees being walked, in the order given.
  std::vector<std::uint32_t> roots_;
  std::vector<std::unique_ptr<Walker>> walkers_;
  // The shares of the level being walked, in the level's order, each written by the walker that
  // took it.
  std::vector<Share> shares_;
  std::atomic<bool> stop_{false};
};

struct Roots {
  std::vector<std::uint32_t> pages;
  // The rules of a table whose rows are proven with its pages, by the root they were given with.
  std::vector<std::pair<std::uint32_t, std::unique_ptr<RowRules>>> rules;
  bool badRoot = false, badRules = false;
};

void stepRoot(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // The context holds a pointer to the roots, zeroed when first given.
  auto** slot = static_cast<Roots**>(sqlite3_aggregate_context(context, sizeof(Roots*)));
  if (!slot) return sqlite3_result_error_nomem(context);
  Roots*& held = *slot;
  if (!held) held = new Roots;
  const sqlite3_int64 root = sqlite3_value_int64(argv[0]);
  if (root < 1 || root > 0xffffffffLL) {
    held->badRoot = true;
    return;
  }
  held->pages.push_back(static_cast<std::uint32_t>(root));
  if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    auto rules = decodeRules(text ? text : "");
    if (rules)
      held->rules.emplace_back(static_cast<std::uint32_t>(root),
                               std::make_unique<RowRules>(std::move(*rules)));
    else
      held->badRules = true;
  }
}

void countPagesOf(sqlite3_context* context) {
  auto* slot = static_cast<Roots**>(sqlite3_aggregate_context(context, 0));
  // Taken from the context here: freed however the count ends.
  const std::unique_ptr<Roots> held(slot ? std::exchange(*slot, nullptr) : nullptr);
  const Roots none;
  const Roots& roots = held ? *held : none;
  sqlite3_file* file = nullptr;
  sqlite3* db = sqlite3_context_db_handle(context);
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return sqlite3_result_error(context, "the file of the database cannot be read", -1);
  if (roots.badRules) return sqlite3_result_error(context, "the rules of a row cannot be read", -1);
  PageCount count(db, file);
  bool whole = count.start();
  if (whole && count.empty()) return sqlite3_result_text(context, "ok", -1, SQLITE_STATIC);
  if (whole && roots.badRoot) whole = count.tell("a root page number is out of range");
  std::vector<std::pair<std::uint32_t, const RowRules*>> trees{{1, nullptr}};
  for (std::uint32_t root : roots.pages) {
    if (root == 1) continue;
    const RowRules* rules = nullptr;
    for (const auto& [at, given] : roots.rules)
      if (at == root) rules = given.get();
    trees.emplace_back(root, rules);
  }
  whole = whole && count.trees(trees);
  whole = whole && count.freeList() && count.everyPageUsed() && count.askedRows(db);
  if (whole) return sqlite3_result_text(context, "ok", -1, SQLITE_STATIC);
  const Fault& fault = count.fault();
  if (fault.error == SQLITE_OK)
    return sqlite3_result_text(context, fault.words.c_str(), -1, SQLITE_TRANSIENT);
  if (!fault.words.empty()) sqlite3_result_error(context, fault.words.c_str(), -1);
  sqlite3_result_error_code(context, fault.error);
}

// No exception leaves for the engine's own code (a thread of the count's that could not have
// its memory passes its exception on): the statement fails as the engine's own would.
void countPages(sqlite3_context* context) {
  try {
    countPagesOf(context);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

}  // namespace

void setPageUseWalkers(unsigned walkers) { walkersGiven() = walkers; }

bool pageUseReadsAhead() { return walkers() >= 2; }

void registerPageUse(sqlite3* db) {
  for (int arguments : {1, 2})
    sqlite3_create_function_v2(db, "qv_page_use", arguments, SQLITE_UTF8, nullptr, nullptr,
                               stepRoot, countPages, nullptr);
  registerRowCheck(db);
}

const std::string& pageUseStatement() {
  static const std::string statement =
      "SELECT qv_page_use(rootpage) FROM sqlite_master WHERE rootpage > 0";
  return statement;
}

std::string pageUseStatement(const std::vector<RowRules>& rowsOf) {
  if (rowsOf.empty()) return pageUseStatement();
  std::string rules = "CASE";
  for (const RowRules& r : rowsOf)
    rules += " WHEN type = 'table' AND name = " + detail::quoteLiteral(r.table) + " THEN " +
             detail::quoteLiteral(encodeRules(r));
  rules += " END";
  return "SELECT qv_page_use(rootpage, " + rules + ") FROM sqlite_master WHERE rootpage > 0";
}

}  // namespace qv::db
