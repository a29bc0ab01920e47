#include "ledger/GroupAddContract.h"

#include "platform/db/Database.h"

namespace qv::ledger {

namespace {

bool emptyOrBlank(const QString& s) { return s.isEmpty() || s == QStringLiteral(" "); }

GroupAddResult refused(GroupAddOutcome outcome, const GroupRow& row, const char* message) {
  GroupAddResult r;
  r.outcome = outcome;
  r.row = row;
  r.message = QString::fromLatin1(message);
  return r;
}

}  // namespace

GroupAddResult addGroup(qv::db::Database& books, const QString& entity, const QString& account,
                        const QString& group, const QString& unit) {
  const GroupRow row{entity.left(30), account.left(30), cleanGroupName(group),
                     cleanGroupUnit(unit)};
  if (auto stored = storedGroupName(books, row.Entity, row.Account, row.Group)) {
    GroupAddResult r;
    r.outcome = GroupAddOutcome::AlreadyExists;
    r.row = row;
    r.row.Group = *stored;
    return r;
  }
  if (emptyOrBlank(row.Entity))
    return refused(GroupAddOutcome::NoEntity, row, "You must have an Entity");
  if (emptyOrBlank(row.Account))
    return refused(GroupAddOutcome::NoAccount, row, "You must have an Account");
  if (emptyOrBlank(row.Group))
    return refused(GroupAddOutcome::NoGroup, row, "You must have a Group");

  GroupAddResult r;
  r.row = row;
  qv::db::TransactionGuard guard(books);
  insertGroup(books, row);
  r.propagation = GroupPropagation(books, row);
  guard.commit();
  return r;
}

}  // namespace qv::ledger
