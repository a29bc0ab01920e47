#include "backup/ArchiveBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "backup/BackupRefusal.h"
#include "backup/BackupSettings.h"
#include "backup/DatabaseHolds.h"
#include "backup/DatabaseKinds.h"
#include "backup/FileTransfer.h"
#include "backup/Snapshot.h"
#include "platform/archive/CopyMark.h"
#include "platform/archive/ParallelDeflate.h"
#include "platform/archive/ZipArchive.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileSteps.h"
#include "platform/files/FolderLock.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/Processors.h"
#include "platform/files/ProgramFolder.h"

namespace qv::backup {

namespace {

using qv::files::ProgramFolder;
const QChar CR(13);
const QString kKind = QStringLiteral("Qv Accounting backup");
// The data version the programs of this installation work with (the accounting program's).
const QString kDataVersion = QString::fromLatin1(qv::files::CurrentDataVersion);

QString holdsText(ArchiveManifest::Holds holds) {
  return holds == ArchiveManifest::Holds::Company ? QStringLiteral("Company")
                                                  : QStringLiteral("Program Settings");
}

// The program's current-company database, which records the data version.
std::shared_ptr<qv::db::Database> openLastPath() {
  return qv::db::Database::open(
      qv::files::FileOps::resolvePath(ProgramFolder::filePath(QStringLiteral("QvLast.MDB")))
          .toStdString());
}

QString dataVersion() {
  try {
    auto db = openLastPath();
    auto rs = db->openRecordset("Last Path");
    if (rs->EOF() || !db->hasField("Last Path", "DataBaseVersion")) return {};
    rs->MoveFirst();
    return QString::fromStdString(rs->field("DataBaseVersion").toString()).trimmed();
  } catch (const std::exception&) {
    return {};
  }
}

// A plain file name: nothing that could lead out of the folder it is restored into.
bool isPlainName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')))
    return false;
  for (QChar c : name)
    if (c.unicode() < 0x20) return false;
  return true;
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a backup cut off left in the folder: its new archive, and the file the archive library
// writes that into first ("MyBack.Zip.new.XXXXXX").
void removeUnfinishedArchives(const QString& folder) {
  const QString fresh = ArchiveBackup::archiveName() + QStringLiteral(".new");
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name != fresh && !qv::files::LeftoverNames::isTemporary(name, fresh + QLatin1Char('.')))
      continue;
    if (const int rc = qv::files::step::unlink(QFile::encodeName(dir.filePath(name)).toStdString()))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot delete ") +
                                                  dir.filePath(name) + QStringLiteral(": ") +
                                                  systemText(rc));
  }
}

// The folder an archive is written in is held shared while a backup writes there, and taken
// alone to tidy what a killed backup left, so that no tidy takes a live backup's file.
qv::files::FolderLock::Hold takeArchiveFolder(const QString& folder,
                                              qv::files::FolderLock::Mode mode) {
  return qv::files::FolderLock::tryTake(QFile::encodeName(folder).toStdString(), mode);
}

std::mutex writtenObserverMutex;
std::shared_ptr<const std::function<void(const QString&)>>& writtenObserverSlot() {
  static std::shared_ptr<const std::function<void(const QString&)>> slot;
  return slot;
}

std::shared_ptr<const std::function<void(const QString&)>> writtenObserver() {
  std::lock_guard lock(writtenObserverMutex);
  return writtenObserverSlot();
}

// The archive a new one replaces, held open across the rename: the system frees its blocks and
// its pages once the last descriptor of it goes, which the rename would otherwise do while the
// backup waits (a tenth of a second for an archive of 150 MB). Let go on a thread of its own,
// not waited for: the file is no longer in the folder, and nothing is read from it.
class ReplacedArchive {
 public:
  explicit ReplacedArchive(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
  ~ReplacedArchive() {
    if (fd_ < 0) return;
    try {
      std::thread([fd = fd_] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
      ::close(fd_);
    }
  }
  ReplacedArchive(const ReplacedArchive&) = delete;
  ReplacedArchive& operator=(const ReplacedArchive&) = delete;

 private:
  int fd_;
};

// The snapshot's copies removed on a thread of their own (here, when there is none to spare).
std::future<void> removedBeside(Snapshot& snapshot) {
  try {
    return std::async(std::launch::async, [&snapshot] { snapshot.removeCopies(); });
  } catch (const std::system_error&) {
    snapshot.removeCopies();
    return {};
  }
}

// What a backup is of, as its refusal tells that it was not changed.
QString backedUpWords(const ArchiveManifest& manifest) {
  return manifest.holds == ArchiveManifest::Holds::Company
             ? QStringLiteral("the books of ") + manifest.company
             : QStringLiteral("the program settings");
}

QString failed(const QString& what, const std::exception& error) {
  return what + QStringLiteral("  ") + QString::fromStdString(error.what());
}

// The share of a backup done, for its wait window: the snapshot a fifth of it, deflating the
// copies (each block checked as it is made) three quarters, reading the archive back the rest.
class BackupShares {
 public:
  BackupShares(const ArchiveBackup::Progress& tell, const QString& folder, const QStringList& files)
      : tell_(tell), files_(files) {
    for (const QString& name : files) {
      before_.push_back(total_);
      sizes_.push_back(static_cast<std::uint64_t>(QFileInfo(QDir(folder).filePath(name)).size()));
      total_ += sizes_.back();
    }
  }
  void copied(const QString& file, std::uint64_t done) {
    say(QStringLiteral("Copying ") + file, kCopy * fraction(done));
  }
  void deflated(std::size_t entry, double share) {
    if (entry >= static_cast<std::size_t>(files_.size()))
      return say(QStringLiteral("Writing the manifest"), kCopy + kDeflate);
    const double done =
        static_cast<double>(before_[entry]) + share * static_cast<double>(sizes_[entry]);
    say(QStringLiteral("Compressing ") + files_[static_cast<qsizetype>(entry)],
        kCopy + kDeflate * fraction(done));
  }
  void readBack(std::size_t entry) {
    if (entry >= static_cast<std::size_t>(files_.size())) return;
    say(QStringLiteral("Reading back ") + files_[static_cast<qsizetype>(entry)],
        kCopy + kDeflate + kReadBack * fraction(static_cast<double>(before_[entry])));
  }
  void finished() { say(QStringLiteral("Done"), 1.0); }

 private:
  static constexpr double kCopy = 0.20, kDeflate = 0.74, kReadBack = 0.04;
  double fraction(double done) const {
    return total_ == 0 ? 1.0 : std::min(1.0, done / static_cast<double>(total_));
  }
  void say(const QString& doing, double share) {
    if (!tell_) return;
    const int percent = std::clamp(static_cast<int>(share * 100.0), 0, 100);
    if (percent == said_ && doing == doing_) return;
    said_ = percent;
    doing_ = doing;
    tell_(doing, percent);
  }
  const ArchiveBackup::Progress& tell_;
  QStringList files_;
  std::vector<std::uint64_t> sizes_, before_;
  std::uint64_t total_ = 0;
  int said_ = -1;
  QString doing_;
};

// The archive's progress as it is written on a thread of its own, told to the wait window on
// the backup's thread: each entry's latest word kept until that thread takes it.
class ArchiveRelay {
 public:
  void tell(std::size_t entry, double share) {
    {
      std::lock_guard lock(mutex_);
      if (!words_.empty() && words_.back().first == entry)
        words_.back().second = share;
      else
        words_.emplace_back(entry, share);
    }
    changed_.notify_one();
  }
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_one();
  }
  // Tells each word as it comes, until the archive is written (or failed).
  void relayTo(BackupShares& shares) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !words_.empty() || finished_; });
      if (words_.empty()) return;
      const auto [entry, share] = words_.front();
      words_.pop_front();
      lock.unlock();
      shares.deflated(entry, share);
      lock.lock();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::size_t, double>> words_;
  bool finished_ = false;
};

// The archive written on a thread of its own, the relay finished when it ends; none (the
// archive is written after the snapshot, on the backup's thread) when there is none to spare.
template <class Write>
std::future<void> startedBeside(Write& write, ArchiveRelay& relay) {
  try {
    return std::async(std::launch::async, [&write, &relay] {
      struct Finish {
        ArchiveRelay& relay;
        ~Finish() { relay.finish(); }
      } finish{relay};
      write([&relay](std::size_t entry, double share) { relay.tell(entry, share); });
    });
  } catch (const std::system_error&) {
    return {};
  }
}

// What the backup found of a database it archives: what makes it no whole database of its kind
// (the restore would refuse it), and whether it may be sealed (not a file longer than its
// pages, which the restore checks in full).
struct FoundWhole {
  QString problem;
  bool sealable = false;
};

FoundWhole foundWhole(const QString& path, const QString& name, const DatabaseKind& kind) {
  FoundWhole found;
  try {
    // Each part of the check takes a processor from the deflating beside it while it runs:
    // the archive waits for the longest part, whose blocks would be ready before it ends.
    checkDatabaseFile(path, name, [](const std::function<void()>& part) {
      const qv::archive::ParallelDeflate::Yield yield;
      part();
    });
    databases::checkKind(path, name, kind);
    try {
      checkDatabaseOpens(path, name);  // what the restore asks of a sealed file
      found.sealable = true;
    } catch (const TransferError&) {
    }
  } catch (const std::exception& error) {
    found.problem = QString::fromStdString(error.what());
  }
  return found;
}

databases::Folder folderOf(ArchiveManifest::Holds holds) {
  return holds == ArchiveManifest::Holds::Company ? databases::Folder::Company
                                                  : databases::Folder::Program;
}

// The databases of a folder that a backup takes: those of this program, each once (of names that
// differ only in letter case, the one the programs open); the other files matching "*.MDB" go
// into leftOut.
QStringList backupFiles(const QString& folder, databases::Folder kind, QStringList* leftOut) {
  QStringList taken;
  for (const QString& name : folderFiles(folder, QStringLiteral("*.mdb"))) {
    const DatabaseKind* k = databases::kindOf(kind, name);
    if (!k) {
      *leftOut << name;
      continue;
    }
    const QString used =
        QFileInfo(qv::files::FileOps::resolvePath(QDir(folder).filePath(QLatin1String(k->name))))
            .fileName();
    if (name == used) {
      taken << name;
    } else {
      *leftOut << name;
    }
  }
  return taken;
}

bool sameDigest(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (qsizetype i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// The data version the accounting program asks the update for: the stored one lowered to that
// of restored books older than it, so that the update brings them forward before they are used.
// True when it was lowered.
bool askUpdateFrom(const QString& version) {
  try {
    auto db = openLastPath();
    auto rs = db->openRecordset("Select * from [Last Path]");
    if (rs->EOF() || !db->hasField("Last Path", "DataBaseVersion")) return false;
    const QString stored =
        QString::fromStdString(rs->field("DataBaseVersion").toString()).trimmed();
    if (stored.compare(version) <= 0) return false;
    rs->Edit();
    rs->setField("DataBaseVersion",
                 qv::db::Value(version.isEmpty() ? std::string(" ") : version.toStdString()));
    rs->Update();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

QString ArchiveManifest::text() const {
  QString t = QStringLiteral("Kind=") + kKind + QLatin1Char('\n');
  t += QStringLiteral("Holds=") + holdsText(holds) + QLatin1Char('\n');
  if (holds == Holds::Company) t += QStringLiteral("Company=") + company + QLatin1Char('\n');
  t += QStringLiteral("Written=") + written + QLatin1Char('\n');
  t += QStringLiteral("DataVersion=") + dataVersion + QLatin1Char('\n');
  for (const QString& f : files) t += QStringLiteral("File=") + f + QLatin1Char('\n');
  for (const Checked& c : checked)
    t += QStringLiteral("Checked=") + QString::number(c.size) + QLatin1Char(' ') +
         QString::fromLatin1(c.seal.toHex()) + QLatin1Char(' ') + c.file + QLatin1Char('\n');
  return t;
}

const ArchiveManifest::Checked* ArchiveManifest::markOf(const QString& file) const {
  for (const Checked& c : checked)
    if (c.file == file) return &c;
  return nullptr;
}

QByteArray ArchiveManifest::seal(const QByteArray& key, const QString& file,
                                 const qv::archive::ContentDigest& digest) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
  mac.addData(QByteArrayLiteral("Qv Accounting backup: a whole database\n"));
  mac.addData(file.toUtf8() + '\n' + QByteArray::number(digest.size) + '\n');
  mac.addData(reinterpret_cast<const char*>(digest.hash.data()),
              static_cast<qsizetype>(digest.hash.size()));
  return mac.result();
}

std::optional<ArchiveManifest> ArchiveManifest::parse(const QString& text) {
  ArchiveManifest m;
  bool kind = false, holds = false;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == QLatin1String("Kind")) {
      if (value != kKind) return std::nullopt;
      kind = true;
    } else if (key == QLatin1String("Holds")) {
      if (value == holdsText(Holds::Company)) {
        m.holds = Holds::Company;
      } else if (value == holdsText(Holds::ProgramSettings)) {
        m.holds = Holds::ProgramSettings;
      } else {
        return std::nullopt;
      }
      holds = true;
    } else if (key == QLatin1String("Company")) {
      m.company = value;
    } else if (key == QLatin1String("Written")) {
      m.written = value;
    } else if (key == QLatin1String("DataVersion")) {
      m.dataVersion = value;
    } else if (key == QLatin1String("File")) {
      m.files << value;
    } else if (key == QLatin1String("Checked")) {
      // "size seal name"; a mark that cannot be read is no mark (the file is checked in full).
      const qsizetype first = value.indexOf(QLatin1Char(' '));
      const qsizetype second = first < 0 ? -1 : value.indexOf(QLatin1Char(' '), first + 1);
      bool sized = false;
      Checked c;
      if (second > first + 1) {
        c.size = value.left(first).toULongLong(&sized);
        const QString seal = value.mid(first + 1, second - first - 1);
        c.seal = QByteArray::fromHex(seal.toLatin1());
        if (seal.size() != 64 || c.seal.toHex() != seal.toLatin1()) sized = false;
        c.file = value.mid(second + 1);
      }
      if (sized && !c.file.isEmpty()) m.checked << c;
    }
  }
  if (!kind || !holds) return std::nullopt;
  if (m.holds == Holds::Company && !ProgramFolder::isSafeCompanyName(m.company))
    return std::nullopt;
  return m;
}

void ArchiveBackup::setWrittenObserver(std::function<void(const QString& archive)> observer) {
  std::lock_guard lock(writtenObserverMutex);
  writtenObserverSlot() =
      observer ? std::make_shared<const std::function<void(const QString&)>>(std::move(observer))
               : nullptr;
}

QString ArchiveBackup::archivePath(const QString& folder) {
  return QDir(folder.trimmed()).filePath(archiveName());
}

QString ArchiveBackup::noFolderMessage() {
  return QStringLiteral(
      "You must choose the folder for the backup before you can backup or "
      "restore.  Type the folder, or choose it with Browse, and try again.");
}

QString ArchiveBackup::noArchiveMessage(const QString& archive) {
  return QStringLiteral("There is no backup ") + archive +
         QStringLiteral(" to restore.  Choose the folder that holds the backup and try again.");
}

QString ArchiveBackup::restoreQuestion(const ArchiveManifest& manifest, const QString& archive) {
  const QString what = manifest.holds == ArchiveManifest::Holds::Company
                           ? QStringLiteral("the company ") + manifest.company
                           : QStringLiteral("the program setting databases");
  QString text = QStringLiteral("The backup ") + archive + QStringLiteral(" holds ") + what +
                 QStringLiteral(", backed up on ") + manifest.written;
  if (!manifest.dataVersion.isEmpty())
    text += QStringLiteral(" (data version ") + manifest.dataVersion + QStringLiteral(")");
  text += QStringLiteral(".") + CR +
          QStringLiteral(
              "Do you want to restore it?  Files of the "
              "same name will be replaced.");
  return text;
}

ArchiveBackup::Outcome ArchiveBackup::backupCompany(const QString& company, const QString& folder,
                                                    const Progress& progress) {
  ArchiveManifest manifest;
  manifest.holds = ArchiveManifest::Holds::Company;
  manifest.company = company;
  if (!ProgramFolder::isSafeCompanyName(company))
    return {false, QStringLiteral("There is no company ") + company + QStringLiteral(".")};
  return backup(ProgramFolder::companyPath(company), manifest, folder, progress);
}

ArchiveBackup::Outcome ArchiveBackup::backupSettings(const QString& folder,
                                                     const Progress& progress) {
  ArchiveManifest manifest;
  manifest.holds = ArchiveManifest::Holds::ProgramSettings;
  return backup(ProgramFolder::path(), manifest, folder, progress);
}

ArchiveBackup::Outcome ArchiveBackup::backup(const QString& sourceFolder, ArchiveManifest manifest,
                                             const QString& folder, const Progress& progress) {
  if (folder.trimmed().isEmpty()) return {false, noFolderMessage()};
  if (!QFileInfo(folder.trimmed()).isDir())
    return {false, QStringLiteral("The folder ") + folder.trimmed() +
                       QStringLiteral(" does not exist.  ") + noFolderMessage()};
  const QString archive = archivePath(folder);
  const QString fresh = archive + QStringLiteral(".new");
  const bool company = manifest.holds == ArchiveManifest::Holds::Company;
  QStringList leftOut;
  double held = 0, heldAt = 0;
  using Mode = qv::files::FolderLock::Mode;
  qv::files::FolderLock::Hold alone = takeArchiveFolder(folder.trimmed(), Mode::Exclusive);
  qv::files::FolderLock::Hold writing = takeArchiveFolder(folder.trimmed(), Mode::Shared);
  if (!writing && errno == EWOULDBLOCK)
    return {false, QStringLiteral("The folder ") + folder.trimmed() +
                       QStringLiteral(" is being worked on by another program.  Try the backup "
                                      "again when it has finished.")};
  try {
    // A leftover of a replacement cut off in the source folder is no database of it.
    StagedFiles::finishPending(sourceFolder);
    if (alone) removeUnfinishedArchives(folder.trimmed());
    alone.release();
    manifest.files = backupFiles(sourceFolder, folderOf(manifest.holds), &leftOut);
    // A company is its books: a folder without them holds nothing a restore could take.
    if (company &&
        !manifest.files.contains(QStringLiteral("CompanyDefault.MDB"), Qt::CaseInsensitive))
      return {false, QStringLiteral("The folder ") + manifest.company +
                         QStringLiteral(" holds no books (CompanyDefault.MDB).  Nothing was "
                                        "backed up.")};
    if (manifest.files.isEmpty())
      return {false, QStringLiteral("The program folder holds no database of this program.  "
                                    "Nothing was backed up.")};
    manifest.written = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    manifest.dataVersion = dataVersion();
    const auto key = BackupSettings::archiveKey(true);
    BackupShares shares(progress, sourceFolder, manifest.files);
    // While the archive deflates the copies, each is checked whole on a thread of its own. A
    // database that is not whole, or not the database its name says, fails the backup: the
    // restore would refuse the archive, so it must not take the place of the last good one.
    std::vector<std::future<FoundWhole>> checks;
    std::vector<FoundWhole> found;
    // The files as they are at one moment, copied together under their read locks: saves
    // wait for the copy alone, and one that lands later changes nothing read from here on.
    // The archive deflates each copy as it grows, on threads of its own, while the files are
    // copied here.
    Snapshot snapshot(sourceFolder, manifest.files, folder.trimmed(), Snapshot::Later{});
    std::vector<std::shared_ptr<qv::archive::CopyMark>> marks;
    std::vector<qv::archive::ZipSource> sources;
    for (const QString& name : manifest.files) {
      marks.push_back(std::make_shared<qv::archive::CopyMark>());
      sources.push_back({name.toStdString(),
                         QFile::encodeName(snapshot.path(name)).toStdString(),
                         {},
                         {},
                         marks.back()});
    }
    // The copies go once every entry is deflated and every check has ended, beside the flush:
    // their pages are then dropped rather than written back to the disk as the archive's are.
    std::future<void> removal;
    // Each entry's stream is checked as it is made (each block inflated again on the thread
    // that deflated it, against the very bytes read from the copy), and its digest taken as it
    // is written. The manifest, written last, waits for the snapshot's end and the checks of
    // the databases, and seals each one found whole with the digest of its entry as the
    // archive holds it.
    std::promise<void> takenPromise;
    const std::shared_future<void> taken = takenPromise.get_future().share();
    qv::archive::WrittenArchive archived;
    const std::vector<qv::archive::WrittenEntry>& written = archived.entries;
    sources.push_back({manifestName().toStdString(), {}, {}, [&] {
                         taken.wait();
                         for (auto& check : checks) found.push_back(check.get());
                         removal = removedBeside(snapshot);
                         for (std::size_t i = 0; key && i < written.size() && i < found.size(); ++i)
                           if (found[i].sealable)
                             manifest.checked << ArchiveManifest::Checked{
                                 manifest.files[static_cast<qsizetype>(i)], written[i].digest.size,
                                 ArchiveManifest::seal(*key,
                                                       manifest.files[static_cast<qsizetype>(i)],
                                                       written[i].digest)};
                         return manifest.text().toStdString();
                       }});
    const std::string freshPath = QFile::encodeName(fresh).toStdString();
    ArchiveRelay relay;
    auto writeArchive = [&](const qv::archive::WriteProgress& told) {
      qv::archive::writeZip(freshPath, sources, told, 0, &archived);
    };
    // On one processor the deflating would take the copy's own processor from it, and saves
    // would wait for the copy longer: there the archive is written once the snapshot is taken.
    std::future<void> archiving = qv::files::usableProcessors() > 1
                                      ? startedBeside(writeArchive, relay)
                                      : std::future<void>{};
    try {
      // The copy keeps its processor from the deflating: saves wait for it.
      const qv::archive::ParallelDeflate::Yield copying;
      snapshot.take([&](const QString& file, std::uint64_t done,
                        std::uint64_t) { shares.copied(file, done); },
                    marks);
    } catch (...) {
      // The archive, its copies cut short, fails; what failed the copy is what is told.
      takenPromise.set_value();
      if (archiving.valid()) archiving.wait();
      throw;
    }
    held = snapshot.heldSeconds();
    heldAt = snapshot.heldAt();
    // Begun once the files are let go: beside the copy, a check would take its processor and
    // keep saves waiting longer.
    try {
      for (const QString& name : manifest.files) {
        const QString copy = snapshot.path(name);
        const DatabaseKind* kind = databases::kindOf(folderOf(manifest.holds), name);
        checks.push_back(std::async(std::launch::async,
                                    [copy, name, kind] { return foundWhole(copy, name, *kind); }));
      }
    } catch (...) {
      takenPromise.set_value();
      throw;
    }
    takenPromise.set_value();
    if (archiving.valid()) {
      relay.relayTo(shares);
      archiving.get();
    } else {
      writeArchive([&](std::size_t entry, double share) { shares.deflated(entry, share); });
    }
    checks.clear();
    for (const FoundWhole& f : found)
      if (!f.problem.isEmpty()) throw TransferError(transfer::NotADatabase, f.problem);
    if (written.size() != static_cast<std::size_t>(manifest.files.size()))
      throw qv::archive::ArchiveError("The archive written does not hold every file.");
    // On the disk, then read back before the new archive replaces the old one: every byte of
    // its local headers, the manifest's entry, its directory and its end as it was written,
    // and each entry's stream as the archive holds it (its length and checksum against the
    // stream made, which inflated to the copy's bytes); and the manifest inflated and compared
    // whole. None of the databases is inflated again.
    if (const auto observer = writtenObserver()) (*observer)(fresh);
    namespace step = qv::files::step;
    if (const int rc = step::syncFile(freshPath))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot write ") + fresh +
                                                  QStringLiteral(": ") + systemText(rc));
    if (removal.valid()) removal.get();
    {
      qv::archive::ZipReader check(freshPath);
      check.checkWritten(archived, [&](std::size_t entry) { shares.readBack(entry); });
      const auto read = ArchiveManifest::parse(
          QString::fromStdString(check.readText(manifestName().toStdString(), kManifestLimit)));
      if (!read || read->text() != manifest.text())
        throw qv::archive::ArchiveError("The manifest written does not read back.");
    }
    const ReplacedArchive replaced(archive);
    if (const int rc = step::rename(QFile::encodeName(fresh).toStdString(),
                                    QFile::encodeName(archive).toStdString()))
      throw TransferError(transferNumber(rc), QStringLiteral("Cannot rename ") + fresh +
                                                  QStringLiteral(": ") + systemText(rc));
    step::syncFolder(QFile::encodeName(folder.trimmed()).toStdString());
    shares.finished();
  } catch (const TransferError& error) {
    QFile::remove(fresh);
    if (error.number() == transfer::InUse)
      return {false,
              QStringLiteral("Windows has the files you are trying to backup locked.") + CR +
                  QStringLiteral("Windows thinks the files are in use.") + CR +
                  QStringLiteral("Reboot your computer which removes the locks and try again") +
                  CR + QString::fromStdString(error.what())};
    if (error.number() == transfer::NotADatabase)
      return {false, failed(QStringLiteral("Errors detected.  Backup Aborted."), error) +
                         QStringLiteral("  Repair it with Repair and Compact Databases, then "
                                        "back up again; ") +
                         archive + QStringLiteral(" was left as it was.")};
    return {false, BackupRefusal::message(archive, backedUpWords(manifest), error)};
  } catch (const std::exception& error) {
    QFile::remove(fresh);
    return {false, BackupRefusal::message(archive, backedUpWords(manifest), error)};
  }
  const QString what = company ? QStringLiteral("The backup of ") + manifest.company
                               : QStringLiteral("The backup of the program settings");
  const auto count = manifest.files.size();
  QString told = what + QStringLiteral(" is complete: ") + QString::number(count) +
                 (count == 1 ? QStringLiteral(" database was written to ")
                             : QStringLiteral(" databases were written to ")) +
                 archive + QStringLiteral(" and read back without error.");
  if (!leftOut.isEmpty())
    told += QStringLiteral("  Left out, as no database of this program: ") +
            leftOut.join(QStringLiteral(", ")) + QStringLiteral(".");
  return {true, told, held, heldAt};
}

void ArchiveBackup::tidyFolder(const QString& folder) {
  // The snapshots of backups that were killed, wherever they were taken.
  Snapshot::tidy();
  if (folder.trimmed().isEmpty() || !QFileInfo(folder.trimmed()).isDir()) return;
  Snapshot::tidy(folder.trimmed());
  const qv::files::FolderLock::Hold alone =
      takeArchiveFolder(folder.trimmed(), qv::files::FolderLock::Mode::Exclusive);
  if (!alone) return;
  try {
    removeUnfinishedArchives(folder.trimmed());
  } catch (const std::exception&) {
    // Left for the next backup into the folder, which tells what stands in its way.
  }
}

namespace {

QString damagedMessage(const QString& archive, const std::exception& e) {
  return QStringLiteral("The backup ") + archive +
         QStringLiteral(" is damaged and cannot be restored.  Nothing was restored.  ") +
         QString::fromStdString(e.what());
}

QString refusedMessage(const QString& archive, const QString& why) {
  return QStringLiteral("The backup ") + archive + QStringLiteral(" cannot be restored: ") + why +
         QStringLiteral("  Nothing was restored.");
}

// The manifest of an opened archive, or nullopt with the reason. No more of it is read than a
// manifest of this program's backups can hold.
std::optional<ArchiveManifest> manifestIn(const qv::archive::ZipReader& reader,
                                          const QString& archive, QString* error) {
  const std::string name = ArchiveBackup::manifestName().toStdString();
  std::optional<ArchiveManifest> manifest;
  try {
    if (reader.has(name))
      manifest = ArchiveManifest::parse(
          QString::fromStdString(reader.readText(name, ArchiveBackup::kManifestLimit)));
  } catch (const std::exception& e) {
    if (error) *error = damagedMessage(archive, e);
    return std::nullopt;
  }
  if (!manifest && error)
    *error = QStringLiteral("The file ") + archive +
             QStringLiteral(" is not a backup made by this program.  Nothing was restored.");
  return manifest;
}

// What makes the archive one that cannot be restored for what it holds, or an empty text. It
// holds the databases its manifest lists, each once, as plain files, and only databases a
// company (or the program folder) of this program holds, of a data version this program works
// with or one the update brings forward.
QString archiveProblem(const qv::archive::ZipReader& reader, const ArchiveManifest& manifest,
                       const QString& archive) {
  const bool company = manifest.holds == ArchiveManifest::Holds::Company;
  const auto folder = folderOf(manifest.holds);
  auto refused = [&](const QString& why) { return refusedMessage(archive, why); };
  QStringList seen;
  auto twice = [&seen](const QString& name) {
    for (const QString& other : seen)
      if (other.compare(name, Qt::CaseInsensitive) == 0)
        return name + QStringLiteral(" and ") + other +
               QStringLiteral(
                   " are one file to this program (their names differ only in "
                   "letter case, or not at all).");
    seen << name;
    return QString();
  };
  for (const auto& entry : reader.entries()) {
    const QString name = QString::fromStdString(entry.name);
    if (name == ArchiveBackup::manifestName()) continue;
    if (!isPlainName(name))
      return QStringLiteral("The backup ") + archive +
             QStringLiteral(" holds a file outside its folder (") + name +
             QStringLiteral(").  Nothing was restored.");
    if (!entry.regular) return refused(name + QStringLiteral(" is not a plain file."));
    if (!isDatabaseName(name) || !manifest.files.contains(name))
      return refused(name + QStringLiteral(" is not one of the databases it lists."));
    if (const QString why = twice(name); !why.isEmpty()) return refused(why);
  }
  if (company && (manifest.company.trimmed().isEmpty() || manifest.company.startsWith(u' ')))
    return refused(QStringLiteral("the company it names (\"") + manifest.company +
                   QStringLiteral("\") is blank or begins with a blank, which no company's "
                                  "name does."));
  if (manifest.files.isEmpty()) return refused(QStringLiteral("it lists no database."));
  seen.clear();
  for (const QString& listed : manifest.files) {
    if (!databases::kindOf(folder, listed))
      return refused(listed + (company ? QStringLiteral(" is not a database a company of this "
                                                        "program holds.")
                                       : QStringLiteral(" is not a database of the program "
                                                        "settings.")));
    if (const QString why = twice(listed); !why.isEmpty()) return refused(why);
    if (!reader.has(listed.toStdString()))
      return refused(listed + QStringLiteral(" is missing from it."));
  }
  if (company &&
      !manifest.files.contains(QStringLiteral("CompanyDefault.MDB"), Qt::CaseInsensitive))
    return refused(QStringLiteral("it holds no books (CompanyDefault.MDB)."));
  if (manifest.dataVersion.trimmed().compare(kDataVersion) > 0)
    return refused(QStringLiteral("it was made by a newer version of the software (data "
                                  "version ") +
                   manifest.dataVersion.trimmed() +
                   QStringLiteral("; this one works with data version ") + kDataVersion +
                   QStringLiteral(").  Install the latest version, then restore it."));
  return {};
}

// The archive opened for reading, or nullptr with the reason.
std::unique_ptr<qv::archive::ZipReader> openArchive(const QString& archive, QString* error) {
  if (!QFileInfo(archive).isFile()) {
    if (error) *error = ArchiveBackup::noArchiveMessage(archive);
    return nullptr;
  }
  try {
    return std::make_unique<qv::archive::ZipReader>(QFile::encodeName(archive).toStdString());
  } catch (const std::exception& e) {
    if (error) *error = damagedMessage(archive, e);
    return nullptr;
  }
}

bool sameBackup(const ArchiveManifest& a, const ArchiveManifest& b) {
  return a.holds == b.holds && a.company == b.company && a.written == b.written &&
         a.files == b.files && a.checked == b.checked;
}

// The name a restored file takes in its folder: that of the file already there under other
// letters, so that no second file of one name to the programs is made beside it.
QString nameIn(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (!dir.exists() || dir.exists(name)) return name;
  for (const QString& there : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (there.compare(name, Qt::CaseInsensitive) == 0) return there;
  return name;
}

}  // namespace

std::optional<ArchiveManifest> ArchiveBackup::readManifest(const QString& archive, QString* error) {
  const auto reader = openArchive(archive, error);
  auto manifest = reader ? manifestIn(*reader, archive, error) : std::nullopt;
  if (!manifest) return std::nullopt;
  const QString problem = archiveProblem(*reader, *manifest, archive);
  if (problem.isEmpty()) return manifest;
  if (error) *error = problem;
  return std::nullopt;
}

ArchiveBackup::Outcome ArchiveBackup::restore(const QString& archive,
                                              ArchiveManifest::Holds expected,
                                              const std::optional<ArchiveManifest>& agreed) {
  QString why;
  const auto opened = openArchive(archive, &why);
  if (!opened) return {false, why};
  const qv::archive::ZipReader& reader = *opened;
  const auto manifest = manifestIn(reader, archive, &why);
  if (!manifest) return {false, why};
  if (manifest->holds != expected)
    return {false, QStringLiteral("The backup ") + archive + QStringLiteral(" holds ") +
                       (manifest->holds == ArchiveManifest::Holds::Company
                            ? QStringLiteral("a company (") + manifest->company +
                                  QStringLiteral("), not the program settings.")
                            : QStringLiteral("the program settings, not a company.")) +
                       QStringLiteral("  Nothing was restored.")};
  // The archive must still be the backup the user was asked about.
  if (agreed && !sameBackup(*agreed, *manifest))
    return {false, refusedMessage(archive, QStringLiteral("it is no longer the backup you chose "
                                                          "to restore (it was replaced since)."))};
  if (const QString problem = archiveProblem(reader, *manifest, archive); !problem.isEmpty())
    return {false, problem};
  const bool company = manifest->holds == ArchiveManifest::Holds::Company;
  const QString target =
      company ? ProgramFolder::companyPath(manifest->company) : ProgramFolder::path();
  try {
    // What each entry must be: the database its name says, checked page by page unless this
    // installation's seal vouches for the very bytes read back.
    struct Restored {
      QString entry;  // its name in the archive
      QString name;   // and in the folder
      const DatabaseKind* kind;
      const ArchiveManifest::Checked* mark;
    };
    std::vector<Restored> restored;
    const auto key = BackupSettings::archiveKey(false);
    quint64 bytes = 0;
    for (const auto& entry : reader.entries()) {
      const QString name = QString::fromStdString(entry.name);
      if (name == manifestName()) continue;
      // The utility's own settings stay as they are.
      if (!company && name.compare(BackupSettings::fileName(), Qt::CaseInsensitive) == 0) continue;
      const ArchiveManifest::Checked* mark = manifest->markOf(name);
      restored.push_back({name, nameIn(target, name),
                          databases::kindOf(folderOf(manifest->holds), name),
                          key && mark && mark->size == entry.size ? mark : nullptr});
      bytes += entry.size;
    }
    QStringList names;
    for (const Restored& r : restored) names << r.name;
    // Each entry is read once, into its staging file, its checksum and sizes checked as it is
    // read: a damaged entry throws before any staged file takes a target's place. No read gives
    // more than a size says; a lack of room is told once every entry was read as long as it says.
    try {
      checkRoomFor(QFileInfo(target).isDir() ? target : ProgramFolder::path(), bytes);
    } catch (const TransferError&) {
      reader.verifyAll();
      throw;
    }
    // The folder is taken before its files are looked at, and held until every file is in
    // place: the accounting program opens none of them meanwhile.
    std::optional<FolderTaken> taken;
    try {
      if (QFileInfo(target).isDir()) taken.emplace(target);
    } catch (const FolderInUse&) {
      return {false, inUseOnRestoreMessage(target)};
    }
    QStringList targets;
    for (const QString& name : names) targets << QDir(target).filePath(name);
    const QString busy = firstOpenElsewhere(targets);
    if (!busy.isEmpty()) return {false, inUseOnRestoreMessage(busy)};
    // Each database to be replaced is held under the engine's write lock from here until the
    // new files are in place: no program writes it meanwhile, one that takes no folder lock
    // included. A save cut off in it is rolled back as it is taken, so that its journal never
    // meets the restored file.
    std::vector<std::unique_ptr<WriteHold>> holds;
    for (const QString& path : targets) {
      if (!QFileInfo::exists(path)) continue;
      try {
        holds.push_back(std::make_unique<WriteHold>(path));
      } catch (const TransferError& error) {
        if (error.number() != transfer::InUse) throw;
        return {false, inUseOnRestoreMessage(path)};
      }
    }
    StagedFiles set(target);
    // Each database is checked on a thread of its own, from the memory it was just written
    // into, while the disk takes it and the next entries are read; the restore goes on only
    // when every file is on the disk and every check is done. What fails is told as the files
    // taken one by one would tell it: a file that is no database before what failed after it.
    // A database whose bytes, digested as they were written, carry this installation's seal
    // of a file found whole need only open as one of its full length; any other is checked
    // page by page. Each must hold the tables of the database its name says.
    std::vector<std::future<void>> checks;
    std::size_t entry = 0;
    try {
      for (; entry < restored.size(); ++entry) {
        const Restored& r = restored[entry];
        const QString staged = set.stage(r.name);
        const std::string path = QFile::encodeName(staged).toStdString();
        qv::archive::ContentDigest digest;
        reader.extract(r.entry.toStdString(), path, qv::archive::ZipReader::Flush::Later,
                       r.mark ? &digest : nullptr);
        const bool whole =
            r.mark && sameDigest(ArchiveManifest::seal(*key, r.entry, digest), r.mark->seal);
        checks.push_back(
            std::async(std::launch::async, [staged, name = r.entry, kind = r.kind, whole] {
              if (whole) {
                checkDatabaseOpens(staged, name);
              } else {
                checkDatabaseFile(staged, name);
              }
              if (kind) databases::checkKind(staged, name, *kind);
            }));
        if (const int rc = qv::files::step::syncFile(path))
          throw qv::archive::ArchiveError("The file " + path +
                                          " could not be written: " + std::strerror(rc));
      }
    } catch (...) {
      for (std::size_t before = 0; before < entry; ++before) checks[before].get();
      throw;
    }
    for (auto& check : checks) check.get();
    set.commit();
  } catch (const FolderReadOnly& error) {
    return {false, error.refusal(FolderReadOnly::Run::Restore)};
  } catch (const qv::archive::ArchiveDamaged& error) {
    return {false, QStringLiteral("Errors detected.  Restore Aborted.  ") +
                       damagedMessage(archive, error)};
  } catch (const TransferError& error) {
    if (error.number() == transfer::NotADatabase)
      return {false, refusedMessage(archive, QString::fromStdString(error.what()))};
    if (error.number() == transfer::DiskFull)
      return {false, QStringLiteral("There is not enough space on the disk to complete the "
                                    "operation.  Aborted.") +
                         CR + QString::fromStdString(error.what())};
    return {false, failed(QStringLiteral("Errors detected.  Restore Aborted."), error)};
  } catch (const std::exception& error) {
    return {false, failed(QStringLiteral("Errors detected.  Restore Aborted."), error)};
  }
  QString told = (company ? QStringLiteral("The company ") + manifest->company +
                                QStringLiteral(" was restored from ")
                          : QStringLiteral("The program settings were restored from ")) +
                 archive + QStringLiteral(".");
  // Books of an older data version wait for the update before the accounting program opens them.
  if (company && manifest->dataVersion.trimmed().compare(kDataVersion) < 0 &&
      askUpdateFrom(manifest->dataVersion.trimmed()))
    told += QStringLiteral("  It was backed up with an older data version (") +
            (manifest->dataVersion.trimmed().isEmpty() ? QStringLiteral("none")
                                                       : manifest->dataVersion.trimmed()) +
            QStringLiteral("): choose Update Databases in Qv Accounting before you work on it.");
  return {true, told};
}

}  // namespace qv::backup
