#include "platform/forms/FlexGridTexts.h"

#include <algorithm>
#include <cstring>

namespace qv::forms {

namespace {

// A list's blocks grow to about this many characters (8 MB) each: a block is let go only when
// its last row has, so that a list changed row by row gives its memory back block by block.
constexpr std::size_t kBlockChars = std::size_t{1} << 22;
constexpr std::size_t kFirstBlockChars = 4096;

// The packed row: word 0 the count of cells, word 1 + c the length of cell c (kNone for a null
// text), two characters a word; then the characters.
std::uint32_t packedWord(const char16_t* packed, int i) {
  std::uint32_t v;
  std::memcpy(&v, packed + 2 * static_cast<std::size_t>(i), sizeof v);
  return v;
}

void putWord(char16_t* packed, int i, std::uint32_t v) {
  std::memcpy(packed + 2 * static_cast<std::size_t>(i), &v, sizeof v);
}

// Where a row of that many cells has its first character.
std::size_t packedHead(int cells) { return 2 * (1 + static_cast<std::size_t>(cells)); }

int packedCount(const char16_t* packed) {
  return packed ? static_cast<int>(packedWord(packed, 0)) : 0;
}

// Where a cell's characters begin in a packed row; for col == its count, where they end.
std::size_t cellStart(const char16_t* packed, int col) {
  std::size_t at = packedHead(packedCount(packed));
  for (int c = 0; c < col; ++c) {
    const std::uint32_t length = packedWord(packed, 1 + c);
    if (length != FlexGridRows::kNone) at += length;
  }
  return at;
}

QStringView cellOf(const char16_t* packed, int col) {
  if (col >= packedCount(packed)) return {};
  const std::uint32_t length = packedWord(packed, 1 + col);
  if (length == FlexGridRows::kNone) return {};
  return {packed + cellStart(packed, col), static_cast<qsizetype>(length)};
}

QString textOf(QStringView cell) {
  // A null view stays a null text: a cell never written reads as none.
  return cell.isNull() ? QString() : cell.toString();
}

template <typename Texts>
std::size_t packedLength(const Texts& cells) {
  std::size_t length = packedHead(static_cast<int>(cells.size()));
  for (const auto& t : cells) length += static_cast<std::size_t>(t.size());
  return length;
}

template <typename Texts>
void pack(const Texts& cells, char16_t* to) {
  const int n = static_cast<int>(cells.size());
  putWord(to, 0, static_cast<std::uint32_t>(n));
  char16_t* chars = to + packedHead(n);
  int c = 0;
  for (const auto& t : cells) {
    const auto length = static_cast<std::size_t>(t.size());
    putWord(to, 1 + c++, t.isNull() ? FlexGridRows::kNone : static_cast<std::uint32_t>(length));
    std::memcpy(chars, t.data(), length * sizeof(char16_t));
    chars += length;
  }
}

}  // namespace

// --- FlexGridRows ----------------------------------------------------------------------------

char16_t* FlexGridRows::room(std::size_t length) {
  if (blocks_.empty() || blocks_.back().used + length > blocks_.back().capacity) {
    const std::size_t next =
        blocks_.empty() ? kFirstBlockChars : std::min(kBlockChars, 2 * blocks_.back().capacity);
    Block block;
    block.capacity = std::max(next, length);
    block.chars = std::make_unique_for_overwrite<char16_t[]>(block.capacity);
    blocks_.push_back(std::move(block));
  }
  Block& block = blocks_.back();
  char16_t* at = block.chars.get() + block.used;
  block.used += length;
  return at;
}

template <typename Texts>
void FlexGridRows::appendRow(const Texts& cells) {
  if (cells.size() == 0) {
    rows_.push_back({FlexGridRows::kNone, 0});
    return;
  }
  const std::size_t length = packedLength(cells);
  char16_t* at = room(length);
  pack(cells, at);
  rows_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1),
                   static_cast<std::uint32_t>(at - blocks_.back().chars.get())});
  widest_ = std::max(widest_, static_cast<int>(cells.size()));
}

void FlexGridRows::append(std::initializer_list<QStringView> cells) { appendRow(cells); }

void FlexGridRows::append(const QStringList& cells) { appendRow(cells); }

// --- FlexGridTexts ---------------------------------------------------------------------------

int FlexGridTexts::cellCount(const char16_t* packed) { return packedCount(packed); }

bool FlexGridTexts::isNull(int row, int col) const { return cellOf(at(row), col).isNull(); }

QStringView FlexGridTexts::view(int row, int col) const { return cellOf(at(row), col); }

QString FlexGridTexts::value(int row, int col) const { return textOf(cellOf(at(row), col)); }

QStringList FlexGridTexts::values(int row) const {
  const char16_t* packed = at(row);
  QStringList texts;
  const int n = packedCount(packed);
  texts.reserve(n);
  for (int c = 0; c < n; ++c) texts.append(textOf(cellOf(packed, c)));
  return texts;
}

std::uint32_t FlexGridTexts::keep(std::unique_ptr<char16_t[]> chars) {
  std::uint32_t id;
  if (!freeBlocks_.empty()) {
    id = freeBlocks_.back();
    freeBlocks_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(blocks_.size());
    blocks_.emplace_back();
  }
  blocks_[id].chars = std::move(chars);
  blocks_[id].live = 0;
  return id;
}

void FlexGridTexts::release(Row& row) {
  if (row.block == kNoBlock) return;
  Block& block = blocks_[row.block];
  if (--block.live == 0) {
    block.chars.reset();
    freeBlocks_.push_back(row.block);
  }
  row = Row{};
}

void FlexGridTexts::repack(int row, const QStringList& texts) {
  Row& r = rows_[static_cast<std::size_t>(row)];
  if (texts.isEmpty()) {
    release(r);
    return;
  }
  // Packed before the old row is let go: the texts may be read from it.
  auto chars = std::make_unique_for_overwrite<char16_t[]>(packedLength(texts));
  pack(texts, chars.get());
  const std::uint32_t id = keep(std::move(chars));
  release(r);
  r = {id, 0};
  blocks_[id].live = 1;
}

void FlexGridTexts::resize(int rows) {
  const auto n = static_cast<std::size_t>(std::max(rows, 0));
  for (std::size_t r = n; r < rows_.size(); ++r) release(rows_[r]);
  rows_.resize(n);
}

void FlexGridTexts::insert(int row, const QStringList& texts) {
  rows_.insert(rows_.begin() + row, Row{});
  repack(row, texts);
}

void FlexGridTexts::erase(int row) {
  release(rows_[static_cast<std::size_t>(row)]);
  rows_.erase(rows_.begin() + row);
}

void FlexGridTexts::clear() {
  for (Row& r : rows_) release(r);
}

void FlexGridTexts::set(int row, int col, const QString& text) {
  const char16_t* packed = at(row);
  const int old = packedCount(packed);
  const int n = std::max(old, col + 1);
  // The other cells' characters are copied over as they are, no text made of them.
  const std::size_t chars = old > 0 ? cellStart(packed, old) - packedHead(old) : 0;
  const std::size_t before = old > 0 ? cellStart(packed, std::min(col, old)) - packedHead(old) : 0;
  const std::size_t own = isNull(row, col) ? 0 : packedWord(packed, 1 + col);
  const auto length = static_cast<std::size_t>(text.size());
  auto block = std::make_unique_for_overwrite<char16_t[]>(packedHead(n) + chars - own + length);
  putWord(block.get(), 0, static_cast<std::uint32_t>(n));
  for (int c = 0; c < n; ++c)
    putWord(block.get(), 1 + c,
            c == col  ? (text.isNull() ? FlexGridRows::kNone : static_cast<std::uint32_t>(length))
            : c < old ? packedWord(packed, 1 + c)
                      : FlexGridRows::kNone);
  char16_t* to = block.get() + packedHead(n);
  if (old > 0) to = std::copy_n(packed + packedHead(old), before, to);
  to = std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), length, to);
  if (old > 0) std::copy_n(packed + packedHead(old) + before + own, chars - before - own, to);
  const std::uint32_t id = keep(std::move(block));
  Row& r = rows_[static_cast<std::size_t>(row)];
  release(r);
  r = {id, 0};
  blocks_[id].live = 1;
}

void FlexGridTexts::setRows(int firstRow, FlexGridRows&& rows) {
  // The list's blocks are kept as they are; its rows point into them.
  std::vector<std::uint32_t> ids;
  ids.reserve(rows.blocks_.size());
  for (FlexGridRows::Block& block : rows.blocks_) ids.push_back(keep(std::move(block.chars)));
  for (std::size_t i = 0; i < rows.rows_.size(); ++i) {
    const int row = firstRow + static_cast<int>(i);
    const FlexGridRows::Row& given = rows.rows_[i];
    // A row given no cells keeps what it has.
    if (given.block == FlexGridRows::kNone) continue;
    const std::uint32_t id = ids[given.block];
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.block != kNoBlock) {
      const char16_t* packed = blocks_[id].chars.get() + given.offset;
      const int n = packedCount(packed);
      if (n < size(row)) {
        // It keeps its later cells: packed again on its own.
        QStringList texts = values(row);
        for (int c = 0; c < n; ++c) texts[c] = textOf(cellOf(packed, c));
        repack(row, texts);
        continue;
      }
      release(r);
    }
    r = {id, given.offset};
    ++blocks_[id].live;
  }
  for (std::uint32_t id : ids) {
    if (blocks_[id].live > 0) continue;
    blocks_[id].chars.reset();
    freeBlocks_.push_back(id);
  }
  rows = FlexGridRows();
}

void FlexGridTexts::truncate(int cols) {
  for (int r = 0; r < rows(); ++r) {
    if (size(r) <= cols) continue;
    QStringList texts = values(r);
    texts.resize(cols);
    repack(r, texts);
  }
}

}  // namespace qv::forms
