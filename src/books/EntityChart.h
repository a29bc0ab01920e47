#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db {
class Database;
}

// The rules of a company's chart of accounts: entities, their accounts copied from a chart
// template of the defaults database, and their adjustment rules copied from the rule template
// beside it. Entity names are compared exactly, case included ("Farm" and "farm" are two
// entities), although the books compare text case-blind.
namespace qv::books {

// The entities every set of books keeps for itself; they are never added, edited or deleted.
bool isProtectedEntity(const QString& name);

// An entity name as typed, as it is kept and compared with the entities there: tidied as every
// kind of name is (qv::basic::tidyName: what shows nothing dropped, blanks folded).
QString cleanEntityName(const QString& typed);
// Trailing blanks off: account types may be stored padded to twelve characters.
QString trimTrailingBlanks(const QString& text);

// The chart templates of the defaults database in its table order: every table whose name
// begins exactly "Default " (and not "MSys").
QStringList chartTemplates(qv::db::Database& defaults);
// "Adjustments " followed by the chart template's name.
QString ruleTemplateOf(const QString& typeOfBusiness);

// One row of Entities.
struct EntityFields {
  QString entity;
  QString owner;
  QString federalId;
  QString typeOfBusiness;
};

// Entity names of the books in table order.
QStringList entityNames(qv::db::Database& books);
// The first Entities row whose name equals the name exactly.
std::optional<EntityFields> findEntity(qv::db::Database& books, const QString& name);

// What a save found wrong before it wrote anything.
enum class ChartProblem {
  None,
  DuplicateName,         // adding: the name is taken (exactly)
  MissingEntity,         // editing: no such entity any more
  MissingChartTemplate,  // the type of business names no table of the defaults database
  MissingRuleTemplate,
};

// Adds the entity: its accounts (every template row, Visible), its Entities row, its rules.
// All of it lands or none of it.
ChartProblem addEntity(qv::db::Database& books, qv::db::Database& defaults,
                       const EntityFields& fields);
// Saves the owner and federal ID, refreshes the accounts from the entity's chart template
// (missing ones added visible, existing ones changed in place keeping Visible, others left
// alone) and replaces its rules. All of it lands or none of it.
ChartProblem editEntity(qv::db::Database& books, qv::db::Database& defaults,
                        const EntityFields& fields);
// Deletes the entity's Entities rows, accounts and rules (exact name); transactions,
// enterprises, groups and vendor lines stay.
void deleteEntity(qv::db::Database& books, const QString& name);

// The three steps of a save, for callers that hold the transaction themselves.
int copyChart(qv::db::Database& books, qv::db::Database& defaults, const QString& entity,
              const QString& chartTemplate);
int refreshChart(qv::db::Database& books, qv::db::Database& defaults, const QString& entity,
                 const QString& chartTemplate);
// Replaces the entity's rules as a whole with the rule template of its type of business.
int CopyEntityRules(qv::db::Database& books, qv::db::Database& defaults, const QString& entity,
                    const QString& typeOfBusiness);

// True when the defaults database holds the table under exactly this name.
bool hasTemplate(qv::db::Database& defaults, const QString& table);

}  // namespace qv::books
