#include "ledger/LineKey.h"

#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

namespace {

using qv::db::Value;

Value keyValue(const QString& text) { return Value(text.toStdString()); }

bool keyPartBlank(const QString& text) { return text.trimmed().isEmpty(); }

bool keyExists(qv::db::Database& books, const char* sql, const std::vector<Value>& params) {
  return !books.openRecordset(sql, params)->EOF();
}

bool hasAccount(qv::db::Database& books, const LineKey& key) {
  return keyExists(books, "SELECT Entity FROM Accounts WHERE Entity = ? AND Account = ?",
                   {keyValue(key.Entity), keyValue(key.Account)});
}

bool hasEnterprise(qv::db::Database& books, const LineKey& key) {
  return keyExists(books, "SELECT Entity FROM Enterprises WHERE Entity = ? AND Enterprise = ?",
                   {keyValue(key.Entity), keyValue(key.Enterprise)});
}

bool hasGroup(qv::db::Database& books, const LineKey& key) {
  return keyExists(books,
                   "SELECT Entity FROM [Group] WHERE Entity = ? AND Account = ? AND [Group] = ?",
                   {keyValue(key.Entity), keyValue(key.Account), keyValue(key.Group)});
}

}  // namespace

LineKey keyTheBooksHave(qv::db::Database& books, const LineKey& key) {
  const QString one = QStringLiteral(" ");
  LineKey kept = key;
  if (!hasAccount(books, key)) kept.Account = one;
  if (!hasEnterprise(books, key)) kept.Enterprise = one;
  if (!hasGroup(books, key)) kept.Group = one;
  return kept;
}

std::optional<QString> lineKeyRefusal(qv::db::Database& books, const LineKey& key, int line) {
  const QString named =
      line > 0 ? QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": the ")
               : QStringLiteral("The ");
  if (!keyPartBlank(key.Enterprise) && !hasEnterprise(books, key))
    return named + QStringLiteral("enterprise ") + key.Enterprise +
           QStringLiteral(" is not an enterprise of entity ") + key.Entity + QStringLiteral(".");
  if (!keyPartBlank(key.Group) && !hasGroup(books, key))
    return named + QStringLiteral("group ") + key.Group +
           QStringLiteral(" is not a group of account ") + key.Account +
           QStringLiteral(" of entity ") + key.Entity + QStringLiteral(".");
  return std::nullopt;
}

}  // namespace qv::ledger
