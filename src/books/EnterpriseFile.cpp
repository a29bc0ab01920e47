/*
 * Reads and changes an entity's enterprises. Typed names pass through CleanEnterpriseName, and
 * StoredEnterpriseName then finds the spelling the table holds, which add and delete work with.
 * StrComp with mode 0 compares exactly, where a plain = in these databases ignores case.
 */
#include "books/EnterpriseFile.h"

#include "platform/basic/Invisible.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::books {

namespace {

using qv::db::Value;

Value v(const QString& text) { return Value(text.toStdString()); }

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

// "#" goes first so that the blanks around it can be folded: "A # B" becomes "A  B" and then "A
// B". The cut to 30 comes last, on the cleaned text.
QString CleanEnterpriseName(const QString& typed) {
  QString name = typed;
  name.remove(QLatin1Char('#'));
  return qv::basic::cutName(qv::shell::CleanNameText(name), 30);
}

std::optional<QString> StoredEnterpriseName(qv::db::Database& books, const QString& entity,
                                            const QString& name) {
  // Found as the books compare names, every letter folded ("CAFÉ" is "Café"), over the
  // entity's few enterprises.
  const std::string wanted = CleanEnterpriseName(name).toStdString();
  for (const EnterpriseShown& e : ReadEnterprises(books, entity))
    if (qv::db::jetTextEquals(e.Name.toStdString(), wanted)) return e.Name;
  return std::nullopt;
}

EnterpriseAdd AddEnterprise(qv::db::Database& books, const QString& entity, const QString& typed) {
  EnterpriseAdd result;
  result.Name = CleanEnterpriseName(typed);
  // A name with nothing left is one blank, so it is trimmed before the test.
  if (result.Name.trimmed().isEmpty()) return result;
  qv::db::TransactionGuard save(books);
  // The lookup and the insert share one transaction. A duplicate returns without a commit, as
  // nothing was written.
  if (auto stored = StoredEnterpriseName(books, entity, result.Name)) {
    result.Name = *stored;
    return result;
  }
  books.execute("INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES (?, ?, ?)",
                {v(entity), v(result.Name), Value(true)});
  save.commit();
  result.Added = true;
  return result;
}

bool DeleteEnterprise(qv::db::Database& books, const QString& entity, const QString& name) {
  qv::db::TransactionGuard save(books);
  const std::optional<QString> stored = StoredEnterpriseName(books, entity, name);
  if (!stored) return false;
  // The lookup ignored case, so the row is now picked by its exact stored spelling. Only the first
  // match is deleted.
  auto rs = books.openRecordset(
      "SELECT * FROM Enterprises WHERE StrComp(Entity, ?, 0) = 0 AND StrComp(Enterprise, ?, 0) = 0",
      {v(entity), v(*stored)});
  if (rs->EOF()) return false;
  rs->Delete();
  // The recordset is closed before the commit.
  rs.reset();
  save.commit();
  return true;
}

// The name is not cleaned here: a spelling other than the stored one changes no row and raises no
// error.
void SetEnterpriseVisible(qv::db::Database& books, const QString& entity, const QString& name,
                          bool visible) {
  books.execute(
      "UPDATE Enterprises SET Visible = ? WHERE StrComp(Entity, ?, 0) = 0 AND "
      "StrComp(Enterprise, ?, 0) = 0",
      {Value(visible), v(entity), v(name)});
}

}  // namespace qv::books
