#include "backup/BackupSettings.h"

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

constexpr const char* kTable = "QvFlags";

std::unique_ptr<qv::db::Recordset> openRow(qv::db::Database& db) {
  if (!db.hasTable(kTable)) throw std::runtime_error("The table QvFlags is missing.");
  auto rs = db.openRecordset(kTable);
  if (rs->EOF()) throw std::runtime_error("The table QvFlags has no row.");
  rs->MoveFirst();
  return rs;
}

}  // namespace

QString BackupSettings::path() {
  return qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath(fileName()));
}

BackupSettingsRow BackupSettings::read() {
  auto db = qv::db::Database::open(path().toStdString());
  auto rs = openRow(*db);
  auto text = [&](const char* field, bool required) {
    if (!db->hasField(kTable, field)) {
      if (required) throw std::runtime_error(std::string("The field ") + field + " is missing.");
      return QString();
    }
    const qv::db::Value value = rs->field(field);
    if (value.isNull()) {
      if (required) throw std::runtime_error(std::string("The field ") + field + " is empty.");
      return QString();
    }
    return QString::fromStdString(value.toString());
  };
  BackupSettingsRow row;
  row.backupDrive = text("BackupDrive", true);
  row.text2 = text("Text2", true);
  row.archiveFolder = text("ArchiveFolder", false);
  return row;
}

void BackupSettings::write(const QString& field, const QString& value) {
  auto db = qv::db::Database::open(path().toStdString());
  const std::string name = field.toStdString();
  // A field added for the value is kept only with the value.
  qv::db::TransactionGuard guard(*db);
  if (!db->hasField(kTable, name)) {
    qv::db::FieldInfo info;
    info.name = name;
    info.type = qv::db::FieldType::Text;
    info.size = 255;
    db->addField(kTable, info);
  }
  auto rs = openRow(*db);
  rs->Edit();
  rs->setField(name, qv::db::Value(value.toStdString()));
  rs->Update();
  rs.reset();
  guard.commit();
}

QString BackupSettings::startFailureMessage(const QString& reason) {
  return QStringLiteral(
             "The settings of the backup utility (QvFlags.mdb in the program folder) "
             "could not be read.  ") +
         reason + QStringLiteral("  The backup utility cannot start.");
}

}  // namespace qv::backup
