#include "books/EnterpriseFile.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

namespace {

using qv::db::Value;

Value v(const QString& text) { return Value(text.toStdString()); }

// The enterprise rows of one entity (exact name) whose enterprise name matches as the books
// compare text.
constexpr const char* EnterpriseOfEntity =
    "SELECT * FROM Enterprises WHERE StrComp(Entity, ?, 0) = 0 AND Enterprise = ?";

}  // namespace

std::vector<EnterpriseShown> ReadEnterprises(qv::db::Database& books, const QString& entity) {
  std::vector<EnterpriseShown> rows;
  auto rs =
      books.openRecordset("SELECT * FROM Enterprises WHERE StrComp(Entity, ?, 0) = 0", {v(entity)});
  for (; !rs->EOF(); rs->MoveNext())
    rows.push_back({QString::fromStdString(rs->field("Enterprise").toString()),
                    rs->field("Visible").toBool()});
  return rows;
}

bool AddEnterprise(qv::db::Database& books, const QString& entity, const QString& name) {
  qv::db::TransactionGuard save(books);
  if (!books.openRecordset(EnterpriseOfEntity, {v(entity), v(name)})->EOF()) return false;
  books.execute("INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES (?, ?, ?)",
                {v(entity), v(name), Value(true)});
  save.commit();
  return true;
}

bool DeleteEnterprise(qv::db::Database& books, const QString& entity, const QString& name) {
  qv::db::TransactionGuard save(books);
  auto rs = books.openRecordset(EnterpriseOfEntity, {v(entity), v(name)});
  if (rs->EOF()) return false;
  rs->Delete();
  rs.reset();
  save.commit();
  return true;
}

void SetEnterpriseVisible(qv::db::Database& books, const QString& entity, const QString& name,
                          bool visible) {
  books.execute(
      "UPDATE Enterprises SET Visible = ? WHERE StrComp(Entity, ?, 0) = 0 AND "
      "StrComp(Enterprise, ?, 0) = 0",
      {Value(visible), v(entity), v(name)});
}

}  // namespace qv::books
