#include "backup/BackupSettings.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

constexpr const char* kTable = "QvFlags";
constexpr qsizetype kKeyBytes = 32;

std::unique_ptr<qv::db::Recordset> openRow(qv::db::Database& db) {
  if (!db.hasTable(kTable)) throw std::runtime_error("The table QvFlags is missing.");
  auto rs = db.openRecordset(kTable);
  if (rs->EOF()) throw std::runtime_error("The table QvFlags has no row.");
  rs->MoveFirst();
  return rs;
}

std::optional<QByteArray> readKey(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  QByteArray key(kKeyBytes, '\0');
  struct stat st;
  const bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kKeyBytes &&
                     ::pread(fd, key.data(), kKeyBytes, 0) == kKeyBytes;
  ::close(fd);
  return whole ? std::optional<QByteArray>(key) : std::nullopt;
}

// A new key, written whole under no name and then linked in: no one reads half a key, and of
// two programs making one at once, the first to link it gives the key both use.
bool makeKey(const QByteArray& folder, const QByteArray& path) {
  unsigned char key[kKeyBytes];
  for (ssize_t got = 0; got < kKeyBytes;) {
    const ssize_t n = ::getrandom(key + got, kKeyBytes - got, 0);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) got += n;
  }
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool made = qv::files::step::write(fd, key, kKeyBytes) == 0 && qv::files::step::sync(fd) == 0;
  if (made) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    // A file of the name that is no key (cut short, or written by hand) gives way to it.
    if (::access(path.constData(), F_OK) == 0 && !readKey(path)) ::unlink(path.constData());
    made = ::linkat(AT_FDCWD, self, AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0 ||
           errno == EEXIST;
  }
  ::close(fd);
  if (made) qv::files::step::syncFolder(folder.toStdString());
  return made;
}

}  // namespace

std::optional<QByteArray> BackupSettings::archiveKey(bool make) {
  const QString folder = qv::files::ProgramFolder::path();
  if (folder.isEmpty()) return std::nullopt;
  const QByteArray path = QFile::encodeName(qv::files::ProgramFolder::filePath(keyFileName()));
  if (auto key = readKey(path)) return key;
  if (!make || !makeKey(QFile::encodeName(folder), path)) return std::nullopt;
  return readKey(path);
}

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
