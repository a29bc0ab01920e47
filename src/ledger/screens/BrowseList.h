#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace qv::ledger {

// The rows of a browse list whose texts are read only when the view shows them, so that a
// list of any length costs the same to fill.
class BrowseListModel : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 13;
  using RowTexts = std::array<QString, kColumns>;
  // Reads the texts of the rows first..last into `rows` (row -> texts).
  using Fill = std::function<void(int first, int last, std::unordered_map<int, RowTexts>& rows)>;

  BrowseListModel(const QStringList& headings, QObject* parent);
  void setFill(Fill fill) { fill_ = std::move(fill); }
  // The list now has this many rows; every text read before is dropped.
  void reset(int rows);
  // A row put above the others, with its texts; the texts read before move down with their
  // rows.
  void putTop(const RowTexts& texts);
  // The text of a cell, read when it is not yet.
  QString text(int row, int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  static constexpr int kBlock = 64;           // rows read together
  static constexpr std::size_t kKept = 4096;  // rows kept before the texts are dropped
  const RowTexts* texts(int row) const;

  QStringList headings_;
  Fill fill_;
  int rows_ = 0;
  mutable std::unordered_map<int, RowTexts> texts_;
};

// The view of a browse list: one row chosen at a time.
class BrowseTable : public QTableView {
  Q_OBJECT

 public:
  explicit BrowseTable(const QStringList& headings, QWidget* parent = nullptr);
  BrowseListModel* list() const { return model_; }
  int rowCount() const { return model_->rowCount(); }
  int currentRow() const;
  // Makes the row current without telling currentRowChanged.
  void setCurrentRowQuietly(int row);
  // A row put above the others (BrowseListModel::putTop). The rows in sight move down one row
  // as a scroll moves them, their pixels with them: only the new row is painted, and the rows
  // whose marks change.
  void putTopRow(const BrowseListModel::RowTexts& texts);
  // The top row current and chosen (setCurrentRowQuietly(0), and nothing when it is already)
  // and the list scrolled to show it.
  void chooseTopRow();
  // The room each column's text takes, in characters (0: its heading's room alone). The
  // columns are then laid out in the view's width: each as wide as its heading and its text,
  // the widest giving way first when the room is short (never below their headings), what is
  // left going to column `stretch`.
  void setTextRoom(std::vector<int> characters, int stretch);

 signals:
  void currentRowChanged(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void doItemsLayout() override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;

 private:
  void layoutColumns();
  bool growScrollRangeByOneRow();

  BrowseListModel* model_;
  bool quiet_ = false;
  std::vector<int> textRoom_;
  int stretch_ = -1;
  bool rowsMovedInSight_ = false;  // putTopRow moved the pixels; the layout need not paint all
  bool resetToLayOut_ = false;     // the rows were read anew: the next layout paints them all
};

}  // namespace qv::ledger
