#include "ledger/BrowseNumbers.h"

#include <string>

#include "ledger/LedgerText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;

void BrowseNumbers::reset(const std::shared_ptr<qv::db::Database>& books, const QString& type) {
  books_ = books;
  type_ = type;
  pages_.clear();
  count_ = 0;
  if (!books) return;
  // Counted on the table itself (the sorted selection would be read through to be counted),
  // and kept between refills.
  count_ = static_cast<int>(books->keyedCount("Details", {"Type"}, {dbText(type_)}));
}

void BrowseNumbers::clear() {
  books_.reset();
  pages_.clear();
  count_ = 0;
}

const std::vector<long>& BrowseNumbers::page(int index) {
  auto found = pages_.find(index);
  if (found != pages_.end()) return found->second;
  std::vector<long>& numbers = pages_[index];
  const std::shared_ptr<qv::db::Database> books = books_.lock();
  if (!books) return numbers;
  const std::string top = "select Top " + std::to_string(kPage) +
                          " [Transaction] from SortRecieptDetails where Type = ?";
  std::unique_ptr<qv::db::Recordset> rs;
  auto before = pages_.find(index - 1);
  if (index == 0) {
    rs = books->openRecordset(top, {dbText(type_)});
  } else if (before != pages_.end() && !before->second.empty()) {
    // Next to a page already read: the numbers below its last one.
    rs = books->openRecordset(top + " and [Transaction] < ?",
                              {dbText(type_), Value(before->second.back())});
  } else {
    // Far from any page read: everything above it is read and passed over.
    const long skip = static_cast<long>(index) * kPage;
    rs = books->openRecordset("select Top " + std::to_string(skip + kPage) +
                                  " [Transaction] from SortRecieptDetails where Type = ?",
                              {dbText(type_)});
    if (rs->RecordCount() <= skip) return numbers;
    rs->setAbsolutePosition(skip);
  }
  for (; !rs->EOF(); rs->MoveNext()) numbers.push_back(static_cast<long>(rs->field(0).toInt()));
  return numbers;
}

long BrowseNumbers::at(int row) {
  if (books_.expired() || row < 0 || row >= count_) return 0;
  const std::vector<long>& p = page(row / kPage);
  const auto i = static_cast<std::size_t>(row % kPage);
  return i < p.size() ? p[i] : 0;
}

std::optional<int> BrowseNumbers::rowOf(long transaction) {
  const std::shared_ptr<qv::db::Database> books = books_.lock();
  if (!books || count_ == 0) return std::nullopt;
  auto rs =
      books->openRecordset("select Count(*) as N from Details where Type = ? and [Transaction] > ?",
                           {dbText(type_), Value(transaction)});
  const int row = rs->EOF() ? 0 : static_cast<int>(rs->field("N").toInt());
  if (row >= count_ || at(row) != transaction) return std::nullopt;
  return row;
}

std::vector<long> BrowseNumbers::all() {
  std::vector<long> numbers;
  for (int r = 0; r < count_; ++r) numbers.push_back(at(r));
  return numbers;
}

void BrowseNumbers::putNewest(long transaction) {
  ++count_;
  // Each page read gives its last number to the next one; a page after one not read is
  // dropped, since its first number is not known here (it is read again when asked for).
  std::unordered_map<int, std::vector<long>> moved;
  long carried = transaction;
  for (int index = 0;; ++index) {
    auto found = pages_.find(index);
    if (found == pages_.end() || found->second.empty()) break;
    std::vector<long>& numbers = found->second;
    numbers.insert(numbers.begin(), carried);
    const bool full = numbers.size() > static_cast<std::size_t>(kPage);
    if (full) {
      carried = numbers.back();
      numbers.pop_back();
    }
    moved.emplace(index, std::move(numbers));
    if (!full) break;
  }
  pages_ = std::move(moved);
}

}  // namespace qv::ledger
