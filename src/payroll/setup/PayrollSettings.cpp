/*
 * Reads and writes the one settings row in the tax database. Each public function first runs
 * ensureTable, so the reads and the update can count on the table, the PIN column and a row being
 * there. Even a read may therefore write to the database.
 */
#include "payroll/setup/PayrollSettings.h"

#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;

namespace {

// The table with its one row, made in one transaction when it is missing.
constexpr const char* kDefaultPin = "58203174692058317";

// Handles three states: a table without the PIN column, a table without a row, and no table at
// all. A row made here starts with H-2A mode off and the default PIN.
void ensureTable(Database& db) {
  if (db.hasTable("PayrollSettings")) {
    if (!db.hasField("PayrollSettings", "DefaultSubmitterPIN")) {
      qv::db::TransactionGuard tx(db);
      qv::db::FieldInfo pin;
      pin.name = "DefaultSubmitterPIN";
      pin.size = 17;
      db.addField("PayrollSettings", pin);
      // Fills the row that was there before the column. In an empty table it changes nothing, and
      // the insert further down supplies the row.
      db.execute("Update PayrollSettings Set DefaultSubmitterPIN = ?", {kDefaultPin});
      tx.commit();
    }
    auto rs = db.openRecordset("Select * from PayrollSettings");
    if (!rs->EOF()) return;
    db.execute("Insert Into PayrollSettings (H2AMode, DefaultSubmitterPIN) Values (False, ?)",
               {kDefaultPin});
    return;
  }
  qv::db::FieldInfo mode;
  mode.name = "H2AMode";
  mode.type = qv::db::FieldType::YesNo;
  mode.defaultValue = qv::db::Value(false);
  qv::db::FieldInfo pin;
  pin.name = "DefaultSubmitterPIN";
  pin.size = 17;
  qv::db::TransactionGuard tx(db);
  db.createTable("PayrollSettings", {mode, pin});
  db.execute("Insert Into PayrollSettings (H2AMode, DefaultSubmitterPIN) Values (False, ?)",
             {kDefaultPin});
  tx.commit();
}

}  // namespace

// The table made where it is missing and the setting read or written land together.
bool PayrollSettings::readH2AMode(const QString& taxDbPath) {
  auto db = Database::open(taxDbPath.toStdString());
  qv::db::TransactionGuard tx(*db);
  ensureTable(*db);
  const bool on = db->openRecordset("Select * from PayrollSettings")->field("H2AMode").toBool();
  tx.commit();
  return on;
}

void PayrollSettings::writeH2AMode(const QString& taxDbPath, bool on) {
  auto db = Database::open(taxDbPath.toStdString());
  qv::db::TransactionGuard tx(*db);
  ensureTable(*db);
  // No condition is needed, as the table holds a single row.
  db->execute("Update PayrollSettings Set H2AMode = ?", {qv::db::Value(on)});
  tx.commit();
}

}  // namespace qv::payroll

namespace qv::payroll {

// The stored value is returned, not the constant, so a PIN changed in the table is the one used.
// The constant only fills a new column or row.
QString PayrollSettings::defaultSubmitterPIN(const QString& taxDbPath) {
  auto db = Database::open(taxDbPath.toStdString());
  ensureTable(*db);
  return QString::fromStdString(
      db->openRecordset("Select * from PayrollSettings")->field("DefaultSubmitterPIN").toString());
}

}  // namespace qv::payroll
