#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::payroll {

// The ledger account (entity, account, enterprise, group) a labor code or a deduction posts
// to: the lists of the four cascading boxes, and the check that a key names real parts of the
// books before it is stored.
class PayrollDistribution {
 public:
  struct Key {
    QString entity, account, enterprise, group;
  };

  // " Blank", then the entity's accounts with a heading row ("*******Assets*******", ...)
  // before each run of one type.
  static QStringList accountList(const QString& booksDbPath, const QString& entity);
  // " Blank", then the entity's enterprises.
  static QStringList enterpriseList(const QString& booksDbPath, const QString& entity);
  // The groups of an account, ordered by name.
  static QStringList groups(const QString& booksDbPath, const QString& entity,
                            const QString& account);
  // The entities of the books, in table order.
  static QStringList entities(const QString& booksDbPath);

  // The refusal of a key whose entity, account, enterprise or group the books do not hold
  // (a heading row, " ADD NEW GROUP" or a typed name left in a box); none when the key is
  // sound. Enterprise and group may be one blank.
  static std::optional<QString> keyRefusal(const QString& booksDbPath, const Key& key);

  // The new-group dialogue's add (answer as typed): the name is the answer as every group name
  // is cleaned (qv::ledger::cleanGroupName). Nothing is written when the name is one blank or
  // the account has a group of that name already (as the books compare names); the name is
  // then the one stored. Otherwise the
  // group's own row, with the units answer as its unit (one blank when empty), and copies of it
  // on every account the adjustment rules link by their four account columns, each with the
  // units answer as typed (empty when it was). One transaction.
  struct NewGroup {
    QString name;  // what the group box shows afterwards
    bool added = false;
  };
  static NewGroup addGroup(const QString& booksDbPath, const QString& entity,
                           const QString& account, const QString& answer, const QString& units);

  static const QString& addNewGroup();  // " ADD NEW GROUP"
  static const QString& blankRow();     // " Blank"
  static bool isHeading(const QString& row) { return row.startsWith(u'*'); }
};

}  // namespace qv::payroll
