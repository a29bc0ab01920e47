#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "ledger/LedgerLine.h"

namespace qv::db {
class Database;
}

// The groups (sub-accounts) of the books: the table Group, one row per entity, account and
// group name, with its unit. A group added to one account is copied to the accounts the
// adjustment rules link to it (GroupPropagation); a unit change and a delete reach those
// copies too.
namespace qv::ledger {

struct GroupRow {
  QString Entity;
  QString Account;
  QString Group;
  QString Unit;  // one blank when none; a null QString when the row holds no value

  friend bool operator==(const GroupRow&, const GroupRow&) = default;
};

// The leaving rule of the group-name box: cleaned as every name is (CleanNameText: apostrophes
// out, what shows nothing out, blanks folded), an empty text one blank, then at most 30
// characters, cut between whole ones (qv::basic::cutName).
QString cleanGroupName(const QString& typed);
// A unit as the table holds it: no apostrophe, at most 12 characters.
QString cleanGroupUnit(const QString& typed);
// The unit list's entries, in the order they are added (the list shows them sorted).
QStringList groupUnitEntries();
// A unit chosen from the list goes into the unit box in capital letters.
QString unitFromList(const QString& entry);

// True when the entity and account hold a group of this name, all compared as the books
// compare text: "SMITH" and "Smith " are the group "Smith", and would be matched together by
// every later look-up.
bool groupExists(qv::db::Database& books, const QString& entity, const QString& account,
                 const QString& group);
// The name the entity and account keep for that group, as stored ("Smith" for "SMITH "): the
// name every screen shows and saves once the group is there. None when there is no such group.
std::optional<QString> storedGroupName(qv::db::Database& books, const QString& entity,
                                       const QString& account, const QString& group);

// Every row in the order the saved query GroupSort gives them.
std::vector<GroupRow> allGroups(qv::db::Database& books);
// The groups of one entity and account, ordered by name.
std::vector<GroupRow> groupsOf(qv::db::Database& books, const QString& entity,
                               const QString& account);

// Appends one row as given (the add of the group panel; the checks and the copies are the
// group-add contract's, addGroup).
void insertGroup(qv::db::Database& books, const GroupRow& row);

// The unit change of the group panel (Update in Edit mode): the row's unit becomes newUnit,
// and so does the unit of every row of the same entity and group name whose unit was the
// row's old unit, in any account (the copies). One transaction. Returns the rows changed; 0
// when the row is not in the table.
long long changeGroupUnit(qv::db::Database& books, const GroupRow& row, const QString& newUnit);

// Delete of the group panel: the row goes at once; then each other row of the same entity,
// group name and unit, in any account, is offered with the question "Do you want to delete "
// and its four values, and goes on Yes. Returns the rows deleted (0 when the row is not in the
// table).
int deleteGroup(qv::db::Database& books, const GroupRow& row, const PromptFn& ask);

// The question offered for each copy.
QString deleteCopyQuestion(const GroupRow& copy);

}  // namespace qv::ledger
