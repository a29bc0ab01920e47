#pragma once

#include <QString>
#include <vector>

#include "ledger/GroupFile.h"

namespace qv::db {
class Database;
}

namespace qv::ledger {

struct PropagationResult {
  // AccountAdjusted of the first rule, in table order, whose AccountUsed is the group's
  // account; one blank when there is none.
  QString LinkedAdjustedAccount = QStringLiteral(" ");
  std::vector<GroupRow> added;  // the copies added, in the order they were added
};

// GroupPropagation: the group (entity, account, name, unit) has just been added; the same
// group, with the same unit, is added under the same entity to every account of every rule
// (AccountUsed, AccountAdjusted, AccountYes, AccountNo) that names the group's account in one
// of those four columns, and to the accounts of the rules that adjust the same account as the
// first rule the group's account triggers. Rules of every entity are followed; accounts are
// matched as the books compare text. An account that already holds a group of that name (in
// any letter case) is left as it is. One level deep; nothing is asked or shown.
PropagationResult GroupPropagation(qv::db::Database& books, const GroupRow& group);

// The four rule-column passes of GroupPropagation alone (AccountUsed, AccountAdjusted,
// AccountYes, AccountNo, each over every rule in table order), without the follow-up pass
// through the first rule's adjusted account: the copies the payroll code screens make of a new
// group. Each copy takes group.Unit; LinkedAdjustedAccount stays one blank.
PropagationResult GroupRuleColumnPasses(qv::db::Database& books, const GroupRow& group);

}  // namespace qv::ledger
