#pragma once

#include <QString>
#include <vector>

namespace qv::db {
class Database;
}

// Which accounts of an entity's chart appear in the lists where entries are made.
namespace qv::books {

struct AccountShown {
  QString Type;
  QString Account;
  bool Visible = false;

  friend bool operator==(const AccountShown&, const AccountShown&) = default;
};

// The entity's accounts (entity matched exactly) by type, then account, as the books compare
// text; padded and unpadded types are one type.
std::vector<AccountShown> ReadAccountVisibility(qv::db::Database& books, const QString& entity);

// Shows or hides the account stored under exactly that name.
void SetAccountVisible(qv::db::Database& books, const QString& entity, const QString& account,
                       bool visible);

}  // namespace qv::books
