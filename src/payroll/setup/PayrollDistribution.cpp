/*
 * Reads the entity, account, enterprise and group lists out of a company's books, checks a chosen
 * key against them, and adds new groups. Each function opens the books by path for itself and
 * keeps no state between calls, so a list is as fresh as its last call. The lists mix real names
 * with rows that are only for show, namely headings, " Blank" and " ADD NEW GROUP". keyRefusal is
 * where a key holding such a row, or a mistyped name, is caught before it is stored. Only addGroup
 * writes, and it does so in one transaction.
 */
#include "payroll/setup/PayrollDistribution.h"

#include "ledger/GroupFile.h"
#include "ledger/GroupPropagation.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::payroll {

using qv::db::Database;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const qv::db::Value& v) { return QString::fromStdString(v.toString()); }

// The first letter of the type alone decides the heading. An empty type is switched on as a null
// character, so it falls to the default with any unknown letter and gives an empty string, which
// accountList takes as no heading.
QString headingOf(const QString& type) {
  switch (type.isEmpty() ? u'\0' : type[0].unicode()) {
    case u'A':
      return QStringLiteral("*******Assets*******");
    case u'L':
      return QStringLiteral("*******Liabilities*******");
    case u'I':
      return QStringLiteral("*******Income*******");
    case u'E':
      return QStringLiteral("*******Expense*******");
    case u'N':
      return QStringLiteral("*******Net Worth*******");
    default:
      return {};
  }
}

// Empty text and one single blank both mean that nothing was chosen. The " Blank" list row is
// neither, so a key still holding that row is looked up as if it were a name.
bool blank(const QString& s) { return s.isEmpty() || s == QLatin1String(" "); }

}  // namespace

const QString& PayrollDistribution::addNewGroup() {
  static const QString row = QStringLiteral(" ADD NEW GROUP");
  return row;
}

const QString& PayrollDistribution::blankRow() {
  static const QString row = QStringLiteral(" Blank");
  return row;
}

QStringList PayrollDistribution::entities(const QString& booksDbPath) {
  QStringList list;
  auto db = Database::open(s8(booksDbPath));
  // Entities that are null or only blanks are left out. The others are listed untrimmed, just as
  // stored, because later queries match on that text.
  for (auto rs = db->openRecordset("Select Entity from Entities"); !rs->EOF(); rs->MoveNext())
    if (!rs->field("Entity").isNull() && !q(rs->field("Entity")).trimmed().isEmpty())
      list << q(rs->field("Entity"));
  return list;
}

QStringList PayrollDistribution::accountList(const QString& booksDbPath, const QString& entity) {
  QStringList list = {blankRow()};
  auto db = Database::open(s8(booksDbPath));
  std::vector<std::pair<QString, QString>> accounts;  // type, account
  for (auto rs = db->openRecordset("Select * from AccountSort where Entity = ?", {s8(entity)});
       !rs->EOF(); rs->MoveNext())
    accounts.emplace_back(q(rs->field("Type")), q(rs->field("Account")));
  // Accounts are ordered by name only within a run of one type; the runs themselves keep the order
  // in which AccountSort gives them.
  qv::basic::sortRunsForLists(
      accounts, [](const auto& a, const auto& b) { return a.first == b.first; },
      [](const auto& a) { return a.second; });
  QString previous;
  for (const auto& [type, account] : accounts) {
    // A heading goes in wherever the type changes. Types A, A, L give " Blank", the assets
    // heading, two accounts, the liabilities heading, one account. A type with no heading still
    // lists its accounts.
    if (type != previous) {
      const QString heading = headingOf(type);
      if (!heading.isEmpty()) list << heading;
    }
    previous = type;
    list << account;
  }
  return list;
}

QStringList PayrollDistribution::enterpriseList(const QString& booksDbPath, const QString& entity) {
  QStringList list = {blankRow()};
  auto db = Database::open(s8(booksDbPath));
  auto rs = db->openRecordset("Select * from EnterpriseSort where Entity = ?", {s8(entity)});
  for (; !rs->EOF(); rs->MoveNext()) list << q(rs->field("Enterprise"));
  // Sorting starts at index 1, so " Blank" stays the first row.
  qv::basic::sortForLists(list, 1);
  return list;
}

QStringList PayrollDistribution::groups(const QString& booksDbPath, const QString& entity,
                                        const QString& account) {
  QStringList list;
  auto db = Database::open(s8(booksDbPath));
  auto rs =
      db->openRecordset("Select * from [Group] where Entity = ? and Account = ? Order By [Group]",
                        {s8(entity), s8(account)});
  for (; !rs->EOF(); rs->MoveNext()) list << q(rs->field("Group"));
  qv::basic::sortForLists(list);
  return list;
}

PayrollDistribution::NewGroup PayrollDistribution::addGroup(const QString& booksDbPath,
                                                            const QString& entity,
                                                            const QString& account,
                                                            const QString& answer,
                                                            const QString& units) {
  NewGroup result{qv::ledger::cleanGroupName(answer)};
  if (result.name == QLatin1String(" ")) return result;
  auto db = Database::open(s8(booksDbPath));
  // The transaction is open before the look-up, so the check for an existing group and the inserts
  // belong together. The early return inside it has written nothing and needs no commit.
  qv::db::TransactionGuard save(*db);
  // A group the account has already is named as it is stored.
  if (auto stored = qv::ledger::storedGroupName(*db, entity, account, result.name)) {
    result.name = *stored;
    return result;
  }
  // The unit column holds twelve characters; a longer answer keeps its first twelve. A
  // cancelled units box is an empty unit, never a missing one.
  const QString unit = units.isEmpty() ? QStringLiteral("") : units.left(12);
  // The group's own row stores one blank for an empty unit, while the rule copies below get the
  // empty text itself. Both calls must get the same shortened entity and account, or the rules
  // would be matched against another key than the row just written.
  qv::ledger::insertGroup(*db, {entity.left(30), account.left(30), result.name,
                                unit.isEmpty() ? QStringLiteral(" ") : unit});
  qv::ledger::GroupRuleColumnPasses(*db, {entity.left(30), account.left(30), result.name, unit});
  save.commit();
  result.added = true;
  return result;
}

// The parts are checked from the outside in, since an account, enterprise or group is valid only
// under its entity. The first part that fails decides the message, and the later ones are not
// looked up.
std::optional<QString> PayrollDistribution::keyRefusal(const QString& booksDbPath, const Key& k) {
  auto db = Database::open(s8(booksDbPath));
  auto exists = [&](const char* sql, const std::vector<qv::db::Value>& params) {
    return !db->openRecordset(sql, params)->EOF();
  };
  if (!exists("Select * from Entities where Entity = ?", {s8(k.entity)}))
    return QStringLiteral("The entity ") + k.entity +
           QStringLiteral(" is not in the books.  Choose an entity from the list.");
  // A heading row is refused before any query runs. The account may not be blank, unlike the
  // enterprise and the group below.
  if (isHeading(k.account) || !exists("Select * from Accounts where Entity = ? and Account = ?",
                                      {s8(k.entity), s8(k.account)}))
    return QStringLiteral("The account ") + k.account + QStringLiteral(" is not an account of ") +
           k.entity + QStringLiteral(".  Choose an account from the list.");
  if (!blank(k.enterprise) &&
      !exists("Select * from Enterprises where Entity = ? and Enterprise = ?",
              {s8(k.entity), s8(k.enterprise)}))
    return QStringLiteral("The enterprise ") + k.enterprise +
           QStringLiteral(" is not an enterprise of ") + k.entity +
           QStringLiteral(".  Choose an enterprise from the list.");
  // The " ADD NEW GROUP" row is refused outright, whatever the books hold. The message trims the
  // name to drop that row's leading blank.
  if (!blank(k.group) &&
      (k.group == addNewGroup() ||
       !exists("Select * from [Group] where Entity = ? and Account = ? and [Group] = ?",
               {s8(k.entity), s8(k.account), s8(k.group)})))
    return QStringLiteral("The group ") + k.group.trimmed() +
           QStringLiteral(" is not a group of ") + k.account +
           QStringLiteral(".  Choose a group from the list or add it with ADD NEW GROUP.");
  return std::nullopt;
}

}  // namespace qv::payroll
