#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::ledger {

// The transaction numbers of one type, newest first, as the browse list of the Transactions
// screen shows them. Busy books hold a great many: only their count is read at once, and
// numbers are read a page at a time when a row asks for them.
class BrowseNumbers {
 public:
  // Reads the count of the type's transactions; the pages read before are dropped. The books
  // are not held open by the list.
  void reset(const std::shared_ptr<qv::db::Database>& books, const QString& type);
  void clear();

  const QString& type() const { return type_; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The number on a row (0 is the newest); 0 when the row is past the end.
  long at(int row);
  // The row holding the number; nullopt when the type has no such transaction.
  std::optional<int> rowOf(long transaction);
  // Every number, top to bottom.
  std::vector<long> all();
  // A transaction of the type saved above every number listed takes the top row; the numbers
  // read stay where they now are, without reading them again.
  void putNewest(long transaction);

 private:
  static constexpr int kPage = 256;
  const std::vector<long>& page(int index);

  std::weak_ptr<qv::db::Database> books_;
  QString type_;
  int count_ = 0;
  std::unordered_map<int, std::vector<long>> pages_;
};

}  // namespace qv::ledger
