#pragma once

#include <QString>

#include "ledger/GroupPropagation.h"

namespace qv::db {
class Database;
}

namespace qv::ledger {

enum class GroupAddOutcome { Added, AlreadyExists, NoEntity, NoAccount, NoGroup };

struct GroupAddResult {
  GroupAddOutcome outcome = GroupAddOutcome::Added;
  // The values as stored: the name the screen shows, remembers and saves from now on (the
  // cleaned name of a new group; the stored spelling of one the account had already).
  GroupRow row;
  PropagationResult propagation;  // the copies, when the group was added
  // "You must have an Entity", "... an Account", "... a Group"; empty otherwise. Only the group
  // panel shows it: every other caller checks its values before and never meets it.
  QString message;
  bool added() const { return outcome == GroupAddOutcome::Added; }
};

// The one way a group is added, by the group panel's Update in Add mode and by every screen
// that offers " ADD NEW GROUP" (a transaction line, the header group box, a capital line, a
// vendor template line). The name is cleaned as the group-name box cleans it (apostrophes and
// leading blanks out, at most 30 characters), the unit loses apostrophes and is cut to 12
// characters, entity and account are cut to 30. Then, in this order: a group of that entity
// and account of that name, as the books compare names, means nothing is added and nothing is
// said (AlreadyExists, with the stored spelling in the row); an entity, account or name that is
// empty or one blank is refused with its message; otherwise the row is added and GroupPropagation
// copies it to the linked accounts, all in one transaction.
GroupAddResult addGroup(qv::db::Database& books, const QString& entity, const QString& account,
                        const QString& group, const QString& unit);

}  // namespace qv::ledger
