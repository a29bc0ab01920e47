#include "ledger/GroupFile.h"
#include "ledger/LedgerText.h"

#include <memory>

#include "platform/basic/Invisible.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

namespace {

using qv::db::Database;
using qv::db::Recordset;
using qv::db::Value;

GroupRow readRow(const Recordset& rs) {
  return GroupRow{nullableText(rs.field("Entity")), nullableText(rs.field("Account")),
                  nullableText(rs.field("Group")), nullableText(rs.field("Unit"))};
}

bool sameText(const QString& a, const QString& b) { return sameBooksText(a, b); }

// A row without a unit shows an empty unit box, so an empty unit also finds rows holding none.
bool sameUnit(const QString& stored, const QString& unit) {
  if (unit.isEmpty()) return stored.isEmpty();
  return sameText(stored, unit);
}

bool sameRow(const GroupRow& a, const GroupRow& b) {
  return a.Entity == b.Entity && a.Account == b.Account && a.Group == b.Group;
}

// Puts the recordset on the row with exactly these entity, account and name; false when none.
bool seekRow(Recordset& rs, const GroupRow& row) {
  for (; !rs.EOF(); rs.MoveNext()) {
    if (sameRow(readRow(rs), row)) return true;
  }
  return false;
}

std::unique_ptr<Recordset> rowsOfAccount(Database& books, const GroupRow& row) {
  return books.openRecordset("SELECT * FROM [Group] WHERE Entity = ? AND Account = ?",
                             {nullableValue(row.Entity), nullableValue(row.Account)});
}

}  // namespace

QString cleanGroupName(const QString& typed) {
  return qv::basic::cutName(qv::shell::CleanNameText(typed), 30);
}

QString cleanGroupUnit(const QString& typed) {
  QString s = typed;
  s.remove(QLatin1Char('\''));
  // A cancelled units box gives no text; the row holds an empty unit, never a missing one.
  return s.isEmpty() ? QStringLiteral("") : leftChars(s, 12);
}

QStringList groupUnitEntries() {
  return {QStringLiteral(" "),   QStringLiteral("Bu"),    QStringLiteral("CWT"),
          QStringLiteral("Pt"),  QStringLiteral("Pk"),    QStringLiteral("Hd"),
          QStringLiteral("Oz"),  QStringLiteral("Qt"),    QStringLiteral("Gal"),
          QStringLiteral("Doz"), QStringLiteral("Ton"),   QStringLiteral("Lbs"),
          QStringLiteral("Ea"),  QStringLiteral("Gross"), QStringLiteral("Acre"),
          QStringLiteral("Bbl"), QStringLiteral("Case"),  QStringLiteral("Mile"),
          QStringLiteral("KW")};
}

QString unitFromList(const QString& entry) { return entry.toUpper(); }

std::optional<QString> storedGroupName(Database& books, const QString& entity,
                                       const QString& account, const QString& group) {
  auto rs = rowsOfAccount(books, GroupRow{entity, account, group, {}});
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString stored = nullableText(rs->field("Group"));
    if (sameBooksText(stored, group)) return stored;
  }
  return std::nullopt;
}

bool groupExists(Database& books, const QString& entity, const QString& account,
                 const QString& group) {
  return storedGroupName(books, entity, account, group).has_value();
}

std::vector<GroupRow> allGroups(Database& books) {
  std::vector<GroupRow> rows;
  auto rs = books.openRecordset("GroupSort");
  for (; !rs->EOF(); rs->MoveNext()) rows.push_back(readRow(*rs));
  qv::basic::sortRunsForLists(
      rows,
      [](const GroupRow& a, const GroupRow& b) {
        return a.Entity == b.Entity && a.Account == b.Account;
      },
      [](const GroupRow& g) { return g.Group; });
  return rows;
}

std::vector<GroupRow> groupsOf(Database& books, const QString& entity, const QString& account) {
  std::vector<GroupRow> rows;
  auto rs =
      books.openRecordset("SELECT * FROM [Group] WHERE Entity = ? AND Account = ? ORDER BY [Group]",
                          {nullableValue(entity), nullableValue(account)});
  for (; !rs->EOF(); rs->MoveNext()) rows.push_back(readRow(*rs));
  qv::basic::sortForLists(rows, [](const GroupRow& g) { return g.Group; });
  return rows;
}

void insertGroup(Database& books, const GroupRow& row) {
  books.execute("INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES (?, ?, ?, ?)",
                {nullableValue(row.Entity), nullableValue(row.Account), nullableValue(row.Group),
                 nullableValue(row.Unit)});
}

long long changeGroupUnit(Database& books, const GroupRow& row, const QString& newUnit) {
  const QString unit = cleanGroupUnit(newUnit);
  qv::db::TransactionGuard guard(books);
  auto rs = rowsOfAccount(books, row);
  if (!seekRow(*rs, row)) return 0;
  const GroupRow old = readRow(*rs);
  rs->Edit();
  rs->setField("Unit", nullableValue(unit));
  rs->Update();
  rs->Close();
  long long changed = 1;

  // The copies: same entity and name, the old unit, any account.
  auto copies = books.openRecordset("SELECT * FROM [Group] WHERE Entity = ? AND [Group] = ?",
                                    {nullableValue(old.Entity), nullableValue(old.Group)});
  for (; !copies->EOF(); copies->MoveNext()) {
    const GroupRow copy = readRow(*copies);
    if (sameRow(copy, old) || !sameUnit(copy.Unit, old.Unit)) continue;
    copies->Edit();
    copies->setField("Unit", nullableValue(unit));
    copies->Update();
    ++changed;
  }
  copies->Close();
  guard.commit();
  return changed;
}

QString deleteCopyQuestion(const GroupRow& copy) {
  return QStringLiteral("Do you want to delete ") + CR + copy.Entity + CR + copy.Account + CR +
         copy.Group + CR + copy.Unit;
}

int deleteGroup(Database& books, const GroupRow& row, const PromptFn& ask) {
  // The group and the copies the user agrees to delete go together, or none of them.
  qv::db::TransactionGuard guard(books);
  GroupRow old;
  {
    auto rs = rowsOfAccount(books, row);
    if (!seekRow(*rs, row)) return 0;
    old = readRow(*rs);
    rs->Delete();
  }
  int deleted = 1;
  auto copies = books.openRecordset("SELECT * FROM [Group] WHERE Entity = ? AND [Group] = ?",
                                    {nullableValue(old.Entity), nullableValue(old.Group)});
  for (; !copies->EOF(); copies->MoveNext()) {
    const GroupRow copy = readRow(*copies);
    if (!sameUnit(copy.Unit, old.Unit)) continue;
    const auto answer = ask(deleteCopyQuestion(copy), qv::forms::Buttons::YesNo,
                            qv::forms::Icon::Critical, QString(), qv::forms::DefaultButton::Second);
    if (answer != qv::forms::Answer::Yes) continue;
    copies->Delete();
    ++deleted;
  }
  copies->Close();
  guard.commit();
  return deleted;
}

}  // namespace qv::ledger
