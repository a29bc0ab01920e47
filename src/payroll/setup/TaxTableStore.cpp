/*
 * Maintains tax tables, each a Descriptions row plus its Brackets rows under one table name. write
 * and install both delete the rows of that name before inserting, so they serve new and existing
 * tables alike. The versions database can hold several dated versions of a name, so install looks
 * there by name and date. For the update screen, versionLines lays out text that versionOf later
 * cuts apart by position, so those two must change together.
 */
#include "payroll/setup/TaxTableStore.h"

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::Value;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return QString::fromStdString(v.toString()); }

// The order must match the column list of the Insert in install, which binds these values by
// position.
const char* kHeaderFields[] = {"TableName",     "TypeofTax", "StandardDeduction", "PerExemption",
                               "MaximumTax",    "TaxEntity", "TaxAccount",        "TaxGroup",
                               "MaxBase",       "W2Abr",     "PerExemptionTax",   "FederalOut",
                               "RoundToDollar", "Date"};

// Runs two separate deletes, so the caller must hold a transaction; otherwise a failure between
// them could leave levels without a header.
void deleteRows(Database& db, const QString& name) {
  db.execute("Delete * from Descriptions where TableName = ?", {s8(name)});
  db.execute("Delete * from Brackets where TableName = ?", {s8(name)});
}

}  // namespace

const QStringList& TaxTableStore::taxTypes() {
  static const QStringList types = {QStringLiteral("EIC"),      QStringLiteral("Federal"),
                                    QStringLiteral("FICA"),     QStringLiteral("Local or City"),
                                    QStringLiteral("Medicare"), QStringLiteral("State")};
  return types;
}

const QStringList& TaxTableStore::stateCodes() {
  static const QStringList codes = QStringLiteral(
                                       "AK AL AR AZ CA CO CT DC DE FL GA HI IA ID IL IN KS KY LA "
                                       "MA MD ME MI MN MO MS MT NC ND NE NH NJ NM NV NY OH OK OR "
                                       "PA RI SC SD TN TX UT VA VT WA WI WV WY")
                                       .split(u' ');
  return codes;
}

// The comparisons are exact and use the spellings of taxTypes; a kind added there needs its
// account here as well. EIC and FICA share one account.
QString TaxTableStore::taxAccountOf(const QString& type) {
  if (type == QLatin1String("EIC") || type == QLatin1String("FICA"))
    return QStringLiteral("FICA W/H Payable");
  if (type == QLatin1String("Federal")) return QStringLiteral("Fed W/H Payable");
  if (type == QLatin1String("Local or City")) return QStringLiteral("Local Tax W/H Payable");
  if (type == QLatin1String("Medicare")) return QStringLiteral("Medicare W/H Payable");
  if (type == QLatin1String("State")) return QStringLiteral("State W/H Payable");
  return {};
}

// Only rows under t.name are replaced. Saving an edited table under a new name therefore adds a
// second table and leaves the old one in place.
void TaxTableStore::write(const QString& taxDbPath, const TaxTable& t) {
  auto db = Database::open(s8(taxDbPath));
  qv::db::TransactionGuard tx(*db);
  deleteRows(*db, t.name);
  db->execute(
      "Insert Into Descriptions (TableName, TypeofTax, StandardDeduction, PerExemption, "
      "MaximumTax, TaxEntity, TaxAccount, TaxGroup, MaxBase, W2Abr, PerExemptionTax, FederalOut, "
      "RoundToDollar, [Date]) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {s8(t.name), s8(t.typeofTax), t.standardDeduction, t.perExemption, t.maximumTax,
       s8(t.taxEntity), s8(t.taxAccount), s8(t.taxGroup), t.maxBase, s8(t.w2Abr), t.perExemptionTax,
       Value(t.federalOut), Value(t.roundToDollar), qv::basic::Date::today().isoText()});
  for (const TaxLevel& level : t.levels)
    db->execute(
        "Insert Into Brackets (TableName, BracketNumber, Over, ButNotOver, FlatTax, TaxRate, "
        "OfExcessOver) Values (?, ?, ?, ?, ?, ?, ?)",
        {s8(t.name), level.number, level.over, level.butNotOver, level.flatTax, level.taxRate,
         level.ofExcessOver});
  tx.commit();
}

// Does not check whether employees still use the table; usersOf answers that. A name left behind
// in an employee's record is later reported by AddTaxLiabilityGroups as missing. Removing an
// unknown name changes nothing.
void TaxTableStore::remove(const QString& taxDbPath, const QString& name) {
  auto db = Database::open(s8(taxDbPath));
  qv::db::TransactionGuard tx(*db);
  deleteRows(*db, name);
  tx.commit();
}

QStringList TaxTableStore::usersOf(const QString& payrollDbPath, const QString& name) {
  QStringList users;
  auto db = Database::open(s8(payrollDbPath));
  // The name is bound once for each of the three fields. An employee who has the table in two
  // fields is still a single row, so is listed once.
  auto rs = db->openRecordset(
      "Select ID, FirstLast from Employees where StateTaxTable = ? or Local1TaxTable = ? or "
      "Local2TaxTable = ? Order By ID",
      {s8(name), s8(name), s8(name)});
  for (; !rs->EOF(); rs->MoveNext())
    users << q(rs->field("ID")) + QLatin1Char(' ') + q(rs->field("FirstLast"));
  return users;
}

QStringList TaxTableStore::pickList(const QString& taxDbPath) {
  QStringList lines = {QStringLiteral(" Blank")};
  auto db = Database::open(s8(taxDbPath));
  auto rs = db->openRecordset("Select * from ComboTableSort");
  long long previous = 0;
  for (; !rs->EOF(); rs->MoveNext()) {
    const long long group = rs->field("Indexer1").toInt();
    // A heading goes in whenever the group number changes, so rows of a group must arrive
    // together: groups 1, 1, 2 give headings before the first and third rows. Starting from 0
    // gives the first row its heading unless its own group is 0.
    if (group != previous)
      lines << QStringLiteral("***") + q(rs->field("TypeofTax")) + QStringLiteral("***");
    lines << q(rs->field("TableName"));
    previous = group;
  }
  return lines;
}

QStringList TaxTableStore::versionLines(const QString& dbPath) {
  QStringList lines = {QStringLiteral("Type of Tax Table and Tax Table Name and Date"),
                       QStringLiteral(" ")};
  auto db = Database::open(s8(dbPath));
  auto rs = db->openRecordset("Select * from Descriptions Order By TypeofTax, TableName, [Date]");
  for (; !rs->EOF(); rs->MoveNext()) {
    // Cut and padded to exactly 16 characters because versionOf skips that many to reach the name.
    const QString type = q(rs->field("TypeofTax")).left(16).leftJustified(16, u' ');
    const auto date = qv::basic::parseDate(rs->field("Date").toString());
    // A date that cannot be parsed leaves the end of the line empty, instead of failing the whole
    // list.
    const QString day =
        date ? QString::fromStdString(qv::basic::Format(*date, "m/d/yyyy")) : QString();
    lines << type + q(rs->field("TableName")) + QStringLiteral("     ") + day;
  }
  return lines;
}

std::optional<TaxTableStore::Version> TaxTableStore::versionOf(const QString& line) {
  const QString rest = line.mid(16).trimmed();
  if (rest.size() < 9) return std::nullopt;
  // Ten characters hold the longest date, 12/31/2024. For a shorter one the extra characters come
  // from the five blanks before it: "Ohio     1/1/2024" splits into "  1/1/2024" and "Ohio   ",
  // and both are trimmed.
  const QString date = rest.right(10).trimmed();
  const QString name = rest.left(rest.size() - 10).trimmed();
  // This test turns away the heading, whose last ten characters are "e and Date".
  if (name.isEmpty() || !qv::basic::parseDate(date.toStdString())) return std::nullopt;
  return Version{name, date};
}

bool TaxTableStore::install(const QString& taxDbPath, const QString& updatesDbPath,
                            const Version& version) {
  auto updates = Database::open(s8(updatesDbPath));
  const auto day = qv::basic::parseDate(version.date.toStdString());
  if (!day) return false;
  // The screen's m/d/yyyy date is turned into ISO text, the form write stores, before it is
  // compared with the Date column.
  const std::vector<Value> key = {s8(version.name), day->isoText()};
  auto header =
      updates->openRecordset("Select * from Descriptions where TableName = ? and [Date] = ?", key);
  // Checked before anything is deleted, so an unknown version leaves the installed table as it
  // was.
  if (header->EOF()) return false;
  auto levels = updates->openRecordset(
      "Select * from Brackets where TableName = ? and [Date] = ? Order By BracketNumber", key);

  auto db = Database::open(s8(taxDbPath));
  qv::db::TransactionGuard tx(*db);
  deleteRows(*db, version.name);
  std::vector<Value> row;
  // Copied as stored, including the Date, so an installed table keeps its shipped date where write
  // would put today's.
  for (const char* field : kHeaderFields) row.push_back(header->field(field));
  db->execute(
      "Insert Into Descriptions (TableName, TypeofTax, StandardDeduction, PerExemption, "
      "MaximumTax, TaxEntity, TaxAccount, TaxGroup, MaxBase, W2Abr, PerExemptionTax, FederalOut, "
      "RoundToDollar, [Date]) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      row);
  // The level's Date serves only to find the version and is not copied; the tax database is
  // handled by table name alone.
  for (; !levels->EOF(); levels->MoveNext())
    db->execute(
        "Insert Into Brackets (TableName, BracketNumber, Over, ButNotOver, FlatTax, TaxRate, "
        "OfExcessOver) Values (?, ?, ?, ?, ?, ?, ?)",
        {levels->field("TableName"), levels->field("BracketNumber"), levels->field("Over"),
         levels->field("ButNotOver"), levels->field("FlatTax"), levels->field("TaxRate"),
         levels->field("OfExcessOver")});
  tx.commit();
  return true;
}

}  // namespace qv::payroll
