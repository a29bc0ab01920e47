#pragma once

#include <QString>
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

// Adds the enterprise, shown, unless the entity already has one of that name. True when added.
bool AddEnterprise(qv::db::Database& books, const QString& entity, const QString& name);

// Deletes the entity's enterprise of that name. True when there was one.
bool DeleteEnterprise(qv::db::Database& books, const QString& entity, const QString& name);

// Shows or hides the enterprise stored under exactly that name.
void SetEnterpriseVisible(qv::db::Database& books, const QString& entity, const QString& name,
                          bool visible);

}  // namespace qv::books
