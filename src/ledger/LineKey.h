#pragma once

#include <QString>
#include <optional>

namespace qv::db {
class Database;
}

// The key of a posted line (entity, account, enterprise, group) against what the books hold for
// it: an account of the entity, an enterprise of the entity, a group of the entity and account.
// Every grid that posts lines checks a line by this rule after each entity or account choice,
// and every save refuses by it, so that no line stores a part its entity does not have.
namespace qv::ledger {

struct LineKey {
  QString Entity;
  QString Account;
  QString Enterprise;
  QString Group;

  friend bool operator==(const LineKey&, const LineKey&) = default;
};

// The key with each part the books lack for it made one blank: an account the entity does not
// have (and with it the group, which belongs to the account), an enterprise the entity does not
// have, a group the entity and account do not have. An empty part the books have no row of
// becomes one blank too.
LineKey keyTheBooksHave(qv::db::Database& books, const LineKey& key);

// What a save refuses of a line's key, after the account (each save names a missing account
// in its own words): "Line 2: the enterprise Hogs is not an enterprise of entity
// Liabilities." or "Line 2: the group Sow 4 is not a group of account Notes of entity
// Liabilities.", with nothing more ("The enterprise ..." for line 0, where the screen shows no
// numbered lines); none when the books have the enterprise and the group, or
// the line leaves them empty or blank.
std::optional<QString> lineKeyRefusal(qv::db::Database& books, const LineKey& key, int line);

}  // namespace qv::ledger
