#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::invoicing {

struct Item {
  QString description;
  QString units;
  qv::basic::Money perUnit;  // to the cent
  QString taxable = QStringLiteral("No");
};

// The items and services lines are made of. An item is known by its description (letter case
// ignored); the item screen keeps descriptions tidied (cleanedDescription).
class ItemFile {
 public:
  explicit ItemFile(std::shared_ptr<qv::db::Database> db);

  // Every item, or those whose description begins with the text (letter case ignored, the
  // text taken literally once tidied as descriptions are); one blank means every item. In the
  // order names are read in.
  std::vector<Item> list(const QString& prefix = QStringLiteral(" ")) const;
  std::optional<Item> find(const QString& description) const;
  // Adds the item, or changes the one of that description (which takes the new letter case).
  void save(const Item& item);
  // Deletes the first item of that description; false when there is none.
  bool remove(const QString& description);

  // A description as typed, as it is kept and looked up: tidied as every kind of name is
  // (qv::basic::tidyName: what shows nothing dropped, blanks folded), so that no second item
  // reads the same.
  static QString cleanedDescription(const QString& typed);

  // The line of the item list: description, price, unit and taxability.
  static QString listLine(const Item& item);

 private:
  // The row of the item of that description, or a recordset at its end when there is none.
  std::unique_ptr<qv::db::Recordset> rowOf(const QString& description) const;

  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
