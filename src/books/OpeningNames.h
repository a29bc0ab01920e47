#pragma once

#include <QString>
#include <vector>

#include "ledger/GroupFile.h"
#include "ledger/LedgerLine.h"

namespace qv::db {
class Database;
}

// New enterprises and groups named on the opening-balance screen: a name the books do not
// have yet is added after a Yes/No question (No, the default, stops the Update), and the
// group is then given to every account an adjustment rule links to the chosen account.
namespace qv::books {

// A typed or pasted enterprise or group name as the books take it: no "#", cleaned as every name
// is (qv::shell::CleanNameText: no apostrophe, nothing that shows nothing, blanks folded), at
// most 30 characters cut between whole ones; nothing left is one blank.
QString CleanOpeningName(const QString& typed);

// The questions, word for word.
QString NewEnterpriseQuestion(const QString& entity, const QString& enterprise);
QString NewGroupQuestion(const QString& entity, const QString& account, const QString& group);

struct NameResult {
  bool Stopped = false;  // the user answered No
  bool Added = false;    // a new row was written
  QString Name;          // the name as stored (the stored spelling of one there already)
};

// The enterprise of an opening balance: nothing to do for a blank one or one the entity
// already has; otherwise asks, and on Yes adds it, shown. One transaction.
NameResult ConfirmNewEnterprise(qv::db::Database& books, const QString& entity,
                                const QString& enterprise, const qv::ledger::PromptFn& ask);

struct GroupResult : NameResult {
  std::vector<qv::ledger::GroupRow> Copies;  // rows the propagation added
};

// The group of an opening balance: nothing to do for a blank one; otherwise a group the
// account does not have is asked for (Yes adds it with the unit cut to 12 characters, No
// stops), and then, whether it was new or not, the propagation runs. One transaction.
GroupResult ConfirmNewGroup(qv::db::Database& books, const QString& entity, const QString& account,
                            const QString& group, const QString& unit,
                            const qv::ledger::PromptFn& ask);

// The group given to the linked accounts: for each rule column in the order AccountUsed,
// AccountAdjusted, AccountYes, AccountNo, every rule whose column names the account (by name
// alone, any entity) gives each of its four accounts the group under the chosen entity, unless
// that account has it already. Returns the rows added.
std::vector<qv::ledger::GroupRow> PropagateOpeningGroup(qv::db::Database& books,
                                                        const qv::ledger::GroupRow& group);

}  // namespace qv::books
