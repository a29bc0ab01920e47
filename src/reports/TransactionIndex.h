#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv::reports {

// A small value (a kind, the index of a type) for each transaction number, for readers that
// meet the lines of the books one by one: the numbers run close together, so they index a table
// of their own where they do; a map holds them where they do not. -1 for a number not held.
class TransactionIndex {
 public:
  explicit TransactionIndex(const std::vector<std::pair<long long, std::int32_t>>& values) {
    if (values.empty()) return;
    long long low = values.front().first, high = low;
    for (const auto& [t, v] : values) {
      low = std::min(low, t);
      high = std::max(high, t);
    }
    const auto span = static_cast<unsigned long long>(high) - static_cast<unsigned long long>(low);
    if (span < 4 * values.size() + 65536) {
      first_ = low;
      dense_.assign(static_cast<size_t>(span) + 1, -1);
      for (const auto& [t, v] : values) dense_[static_cast<size_t>(t - low)] = v;
    } else {
      for (const auto& [t, v] : values) sparse_.emplace(t, v);
    }
  }

  std::int32_t operator[](long long transaction) const {
    if (!dense_.empty()) {
      const auto at =
          static_cast<unsigned long long>(transaction) - static_cast<unsigned long long>(first_);
      return at < dense_.size() ? dense_[static_cast<size_t>(at)] : -1;
    }
    const auto found = sparse_.find(transaction);
    return found == sparse_.end() ? -1 : found->second;
  }

 private:
  long long first_ = 0;
  std::vector<std::int32_t> dense_;
  std::unordered_map<long long, std::int32_t> sparse_;
};

}  // namespace qv::reports
