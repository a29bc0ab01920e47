#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "ledger/CompanionPostings.h"

namespace qv::db {
class Database;
}

namespace qv::ledger {

// The rows every posting reads again and nobody changes while a caller posts many transactions
// inside one write transaction of its own (a batch of paychecks): the companion rules and the
// chart's normal sides. Read once, on first use, and kept for as long as the caller holds it;
// the caller drops it with its transaction. A posting without one reads them afresh.
class PostingReads {
 public:
  // ReadAdjustmentRules, read once.
  const std::vector<AdjustmentRule>& adjustmentRules(qv::db::Database& books);
  // AccountIndicator of the entity and account, each key read once.
  QString accountIndicator(qv::db::Database& books, const QString& entity, const QString& account);
  // Whether the books hold the group under the entity and account, as read() finds it. A
  // group found held is not read again (no group leaves the books while the caller posts); one
  // not found is read afresh each time.
  bool groupHeld(const QString& entity, const QString& account, const QString& group,
                 const std::function<bool()>& read);

 private:
  std::optional<std::vector<AdjustmentRule>> rules_;
  std::map<std::pair<QString, QString>, QString> indicators_;
  std::set<std::tuple<QString, QString, QString>> heldGroups_;
};

}  // namespace qv::ledger
