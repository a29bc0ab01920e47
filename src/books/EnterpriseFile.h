#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

// The enterprises of an entity as the enterprises screen keeps them: the entity is matched
// exactly, the enterprise name as the books compare text.
namespace qv::books {

struct EnterpriseShown {
  QString Name;
  bool Visible = false;

  friend bool operator==(const EnterpriseShown&, const EnterpriseShown&) = default;
};

// The entity's enterprises in the table's order.
std::vector<EnterpriseShown> ReadEnterprises(qv::db::Database& books, const QString& entity);

// An enterprise name as it is kept and looked up, wherever it is typed (the enterprises
// screen, opening balances): no "#", cleaned as every kind of name is (qv::shell::CleanNameText:
// no apostrophe, what shows nothing dropped, blanks folded, one composed form), at most 30
// characters cut between whole ones; one blank when nothing is left.
QString CleanEnterpriseName(const QString& typed);

// The name the entity keeps for that enterprise (as the books compare names), as stored; none
// when the entity has no such enterprise.
std::optional<QString> StoredEnterpriseName(qv::db::Database& books, const QString& entity,
                                            const QString& name);

struct EnterpriseAdd {
  bool Added = false;
  QString Name;  // the name as stored: the one the screen shows and saves from now on
  explicit operator bool() const { return Added; }
};

// Adds the enterprise, cleaned (CleanEnterpriseName) and shown, unless the name is no name or
// the entity already has one of that name (then Name is the stored one).
EnterpriseAdd AddEnterprise(qv::db::Database& books, const QString& entity, const QString& typed);

// Deletes the entity's enterprise of that name (cleaned as the add cleans it). True when there
// was one.
bool DeleteEnterprise(qv::db::Database& books, const QString& entity, const QString& name);

// Shows or hides the enterprise stored under exactly that name.
void SetEnterpriseVisible(qv::db::Database& books, const QString& entity, const QString& name,
                          bool visible);

}  // namespace qv::books
