/*
 * Answers repeated lookups from members filled on demand and never emptied here; the database is
 * no part of their keys, so one object must serve only one set of books.
 */
#include "ledger/PostingReads.h"

#include "ledger/DistributionLineWriter.h"

namespace qv::ledger {

const std::vector<AdjustmentRule>& PostingReads::adjustmentRules(qv::db::Database& books) {
  // The optional tells unread from empty: an empty rule list is kept too and not read again.
  if (!rules_) rules_ = ReadAdjustmentRules(books);
  return *rules_;
}

QString PostingReads::accountIndicator(qv::db::Database& books, const QString& entity,
                                       const QString& account) {
  auto key = std::make_pair(entity, account);
  const auto found = indicators_.find(key);
  if (found != indicators_.end()) return found->second;
  QString indicator = AccountIndicator(books, entity, account);
  indicators_.emplace(std::move(key), indicator);
  return indicator;
}

bool PostingReads::groupHeld(const QString& entity, const QString& account, const QString& group,
                             const std::function<bool()>& read) {
  auto key = std::make_tuple(entity, account, group);
  if (heldGroups_.count(key) != 0) return true;
  // A No is not kept, since it would hide a group added later.
  if (!read()) return false;
  heldGroups_.insert(std::move(key));
  return true;
}

}  // namespace qv::ledger
