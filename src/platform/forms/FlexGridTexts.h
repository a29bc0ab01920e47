#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qv::forms {

// A list of rows of texts packed as the grid keeps them (FlexGrid::setRowTexts takes it over
// whole). A row is one run of characters: the count of its cells, each cell's length (or none,
// for a null text), then their characters one after the other; the rows follow one another in
// a few large blocks. So a long list costs about its characters and no object per row or cell,
// and handing it to a grid copies nothing.
class FlexGridRows {
 public:
  // A cell's length where its text is null.
  static constexpr std::uint32_t kNone = 0xffffffffu;

  FlexGridRows() = default;
  FlexGridRows(FlexGridRows&&) noexcept = default;
  FlexGridRows& operator=(FlexGridRows&&) noexcept = default;

  // A row of these cells, from column 0 on.
  void append(std::initializer_list<QStringView> cells);
  void append(const QStringList& cells);

  int size() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }
  // The most cells a row has.
  int widest() const { return widest_; }

 private:
  friend class FlexGridTexts;
  struct Block {
    std::unique_ptr<char16_t[]> chars;
    std::size_t used = 0, capacity = 0;
  };
  struct Row {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
  };
  // Room for a row of that many characters at the end of the last block.
  char16_t* room(std::size_t length);
  template <typename Texts>
  void appendRow(const Texts& cells);

  std::vector<Block> blocks_;
  std::vector<Row> rows_;
  int widest_ = 0;
};

// The texts of the grid's rows, each packed as FlexGridRows packs it: the rows of a list given
// at once stay in the list's blocks, and a row changed later gets a block of its own. A block
// goes when its last row has left it.
class FlexGridTexts {
 public:
  FlexGridTexts() = default;
  FlexGridTexts(const FlexGridTexts&) = delete;
  FlexGridTexts& operator=(const FlexGridTexts&) = delete;

  int rows() const { return static_cast<int>(rows_.size()); }
  // Rows added are empty; rows cut off are let go.
  void resize(int rows);
  // A row of `texts` before row `row`.
  void insert(int row, const QStringList& texts);
  void erase(int row);
  // Every row empty (no cell written).
  void clear();

  // The cells a row keeps: fewer than the grid is wide when its last cells were never written.
  int size(int row) const { return cellCount(at(row)); }
  bool isNull(int row, int col) const;
  QString value(int row, int col) const;
  QStringView view(int row, int col) const;
  // One cell changed (or added, the cells between it and the last ones none).
  void set(int row, int col, const QString& text);
  // The rows from `firstRow` on, each from column 0; a row that keeps more cells than it is
  // given keeps its later cells.
  void setRows(int firstRow, FlexGridRows&& rows);
  // Cells past `cols` dropped.
  void truncate(int cols);

 private:
  static constexpr std::uint32_t kNone = FlexGridRows::kNone;
  static constexpr std::uint32_t kNoBlock = 0xffffffffu;
  struct Row {
    std::uint32_t block = kNoBlock;
    std::uint32_t offset = 0;
  };
  struct Block {
    std::unique_ptr<char16_t[]> chars;
    std::size_t live = 0;  // rows kept in it
  };

  const char16_t* at(int row) const {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return r.block == kNoBlock ? nullptr : blocks_[r.block].chars.get() + r.offset;
  }
  static int cellCount(const char16_t* packed);
  QStringList values(int row) const;

  std::uint32_t keep(std::unique_ptr<char16_t[]> chars);
  void release(Row& row);
  // The row replaced by one packed from the texts in a block of its own.
  void repack(int row, const QStringList& texts);

  std::vector<Row> rows_;
  std::vector<Block> blocks_;
  std::vector<std::uint32_t> freeBlocks_;
};

}  // namespace qv::forms
