#pragma once

#include <QString>
#include <QStringList>

#include "reports/BudgetDistribution.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// The pick lists of the budget line's key row.
QStringList BudgetTypeChoices();
QStringList EntityChoices(qv::db::Database& budget, const QString& typeName);
// The accounts of the entity's lines of the type, by account, with a heading item before each
// change of account type.
QStringList AccountChoices(qv::db::Database& budget, const QString& entity,
                           const QString& typeName);
QStringList EnterpriseChoices(qv::db::Database& books, const QString& entity);
QStringList GroupChoices(qv::db::Database& books, const QString& entity, const QString& account);

// The parts of a chosen key that do not fit the budget's lines and the books become " ".
BudgetLineKey CheckLineKey(qv::db::Database& budget, qv::db::Database& books, BudgetLineKey key);

// Whether a line of the list meets the search of a chosen key: the type always, entity and
// account unless blank, enterprise and group in detailed mode. Names compare as the database
// compares them: letter case and trailing blanks do not count.
bool LineMatches(const BudgetLineKey& line, const BudgetLineKey& wanted, bool detailed);

}  // namespace qv::reports
