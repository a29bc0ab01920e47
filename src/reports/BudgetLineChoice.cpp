/*
 * Builds the pick lists for the parts of a budget line's key and tests finished keys against the
 * same tables. The choices narrow step by step: a type gives its entities, type and entity give
 * the accounts, and the entity, with the account for groups, gives the rest. Entities and accounts
 * come from the budget database, enterprises and groups from the books. CheckLineKey blanks what
 * it cannot find there, and LineMatches relies on that single blank as its mark for an open entity
 * or account.
 */
#include "reports/BudgetLineChoice.h"

#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

namespace {

using qv::db::Value;

Value v(const QString& text) { return Value(text.toStdString()); }
QString text(const Value& value) { return QString::fromStdString(value.toString()); }

QStringList column(qv::db::Database& db, const std::string& sql, const std::vector<Value>& params,
                   const char* field) {
  QStringList out;
  for (auto rs = db.openRecordset(sql, params); !rs->EOF(); rs->MoveNext())
    out << text(rs->field(field));
  return out;
}

bool exists(qv::db::Database& db, const std::string& sql, const std::vector<Value>& params) {
  return !db.openRecordset(sql, params)->EOF();
}

// Only the first letter of the type counts, and it must be a capital. A type with another first
// letter gives an empty text, for which AccountChoices adds no heading.
QString heading(const QString& type) {
  if (type.startsWith(QLatin1Char('A'))) return QStringLiteral("*******Assets*******");
  if (type.startsWith(QLatin1Char('L'))) return QStringLiteral("*******Liabilities*******");
  if (type.startsWith(QLatin1Char('I'))) return QStringLiteral("*******Income*******");
  if (type.startsWith(QLatin1Char('E'))) return QStringLiteral("*******Expense*******");
  if (type.startsWith(QLatin1Char('N'))) return QStringLiteral("*******Net Worth*******");
  return {};
}

// The size test keeps the last blank of an all-blank text, so three blanks become " " and still
// equal the key's mark for nothing chosen. An empty text stays empty and does not equal " ".
QString dbText(QString s) {
  while (s.endsWith(QLatin1Char(' ')) && s.size() > 1) s.chop(1);
  return s.toCaseFolded();
}

bool same(const QString& a, const QString& b) { return dbText(a) == dbText(b); }

}  // namespace

QStringList BudgetTypeChoices() {
  return {QStringLiteral("Income"),
          QStringLiteral("Money Borrowed"),
          QStringLiteral("Capital Sales"),
          QStringLiteral("Capital Gain"),
          QStringLiteral("Other Assets Sold"),
          QStringLiteral("Networth shares Sold"),
          QStringLiteral("Expense"),
          QStringLiteral("Loans Repaid"),
          QStringLiteral("Capital Purchases"),
          QStringLiteral("Capital Loss"),
          QStringLiteral("Other Assets Purchased"),
          QStringLiteral("Networth Shares Purchased")};
}

QStringList EntityChoices(qv::db::Database& budget, const QString& typeName) {
  return column(budget, "Select Entity from BudgetEntities where TypeCodeName = ?", {v(typeName)},
                "Entity");
}

QStringList AccountChoices(qv::db::Database& budget, const QString& entity,
                           const QString& typeName) {
  std::vector<std::pair<QString, QString>> accounts;  // type, account
  for (auto rs = budget.openRecordset(
           "Select * from BudgetAccounts where Entity = ? and TypeCodeName = ? Order By Account",
           {v(entity), v(typeName)});
       !rs->EOF(); rs->MoveNext())
    accounts.emplace_back(text(rs->field("Type")), text(rs->field("Account")));
  qv::basic::sortForLists(accounts, [](const auto& a) { return a.second; });
  QStringList out;
  // Headings follow changes of type along a list sorted by account, so one can appear more than
  // once: accounts of types A, E and A in that order give Assets, Expense and Assets again.
  // Starting from " " means that leading accounts with a blank type get no heading.
  QString listed = QStringLiteral(" ");
  for (const auto& [type, account] : accounts) {
    if (type != listed) {
      listed = type;
      const QString h = heading(type);
      if (!h.isEmpty()) out << h;
    }
    out << account;
  }
  return out;
}

// The blank entry in front is the choice of no enterprise. Only visible enterprises are offered,
// while CheckLineKey does not look at Visible and so keeps a hidden one that a stored line already
// names.
QStringList EnterpriseChoices(qv::db::Database& books, const QString& entity) {
  QStringList out{QStringLiteral(" ")};
  out << column(books,
                "Select Enterprise from Enterprises where Entity = ? and Visible = True Order By "
                "Enterprise",
                {v(entity)}, "Enterprise");
  qv::basic::sortForLists(out, 1);
  return out;
}

QStringList GroupChoices(qv::db::Database& books, const QString& entity, const QString& account) {
  QStringList out{QStringLiteral(" ")};
  out << column(books,
                "Select [Group] from [Group] where Entity = ? and Account = ? Order By [Group]",
                {v(entity), v(account)}, "Group");
  qv::basic::sortForLists(out, 1);
  return out;
}

BudgetLineKey CheckLineKey(qv::db::Database& budget, qv::db::Database& books, BudgetLineKey key) {
  const QString blank = QStringLiteral(" ");
  // Empty parts become " " first, because LineMatches compares entity and account with exactly
  // that text to see whether they are open.
  for (QString* part : {&key.typeName, &key.entity, &key.account, &key.enterprise, &key.group})
    if (part->isEmpty()) *part = blank;
  // The group is looked up under the account as it came in, so a group can stay in the key even
  // when its account is blanked below for not fitting the type.
  const QString accountAsRead = key.account;
  // The entity is settled first because the later lookups use the result: once it is blanked,
  // account, enterprise and group survive only if they are stored under a blank entity.
  if (!exists(budget, "Select * from BudgetEntities where Entity = ? and TypeCodeName = ?",
              {v(key.entity), v(key.typeName)}))
    key.entity = blank;
  if (!exists(budget,
              "Select * from BudgetAccounts where Entity = ? and Account = ? and TypeCodeName = ?",
              {v(key.entity), v(key.account), v(key.typeName)}))
    key.account = blank;
  if (!exists(books, "Select * from Enterprises where Entity = ? and Enterprise = ?",
              {v(key.entity), v(key.enterprise)}))
    key.enterprise = blank;
  if (!exists(books, "Select * from [Group] where Entity = ? and Account = ? and [Group] = ?",
              {v(key.entity), v(accountAsRead), v(key.group)}))
    key.group = blank;
  return key;
}

bool LineMatches(const BudgetLineKey& line, const BudgetLineKey& wanted, bool detailed) {
  const QString blank = QStringLiteral(" ");
  if (!same(line.typeName, wanted.typeName)) return false;
  if (wanted.entity != blank && !same(line.entity, wanted.entity)) return false;
  if (wanted.account != blank && !same(line.account, wanted.account)) return false;
  // A blank enterprise or group is not open here: in detailed mode it matches only lines that have
  // none themselves.
  if (detailed && (!same(line.enterprise, wanted.enterprise) || !same(line.group, wanted.group)))
    return false;
  return true;
}

}  // namespace qv::reports
