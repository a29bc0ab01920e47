#include "shell/screens/MenuStartUp.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/files/FileOps.h"
#include "platform/files/PendingReplacements.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/ReplacementSet.h"
#include "platform/forms/Prompter.h"
#include "shell/BooksIndexes.h"
#include "shell/CompanyContext.h"
#include "shell/CompanyFolders.h"
#include "shell/CompanyOpening.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/VendorKeyRepair.h"
#include "shell/screens/PrinterSettingsLoader.h"
#include "shell/screens/StandardReport.h"

namespace qv::shell {

namespace {

using qv::db::Database;
using qv::db::DbError;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::files::FileOps;
using qv::files::PendingReplacements;
using qv::files::ProgramFolder;

const QChar CR(u'\r');
constexpr int kIndexExists = 3375;

// The disk was found full: the start-up goes no further and changes nothing (what it had begun
// is rolled back on the way out).
struct DiskFull {};

void stopWhenDiskFull(const DbError& e) {
  if (e.number() == qv::db::err::DiskFull) throw DiskFull{};
}

// A file damaged, no database, read-only or held too long: told, never the end of the program.
// A full disk stops the start-up, which tells it in its own words.
bool fileCondition(const DbError& e) {
  stopWhenDiskFull(e);
  return qv::db::err::isFileCondition(e.number());
}

QString described(const DbError& e) { return QString::fromStdString(e.description()); }

// What the company's files met keeps the company's screens away (a damaged, foreign or
// read-only file); a hold only costs the start-up's repairs.
void tellCompanyProblem(MenuStartUpResult& r, const DbError& e) {
  if (e.number() == qv::db::err::NotADatabase || e.number() == qv::db::err::ReadOnly) {
    r.problems << described(e);
    r.companyRefused = true;
    return;
  }
  // Held by another program: what the start-up would have mended waits for the next start.
  r.problems << described(e) + CR +
                    QStringLiteral(
                        "The start-up's clean-up of the books is left for the next "
                        "start.");
}

struct FirstRunCopy {
  const char* copy;
  const char* working;
};

// In this order: the program folder's databases, then the sample company's.
constexpr FirstRunCopy kFirstRunCopies[] = {
    {"1QvLast.MDB", "QvLast.MDB"},
    {"1QvDefault.MDB", "QvDefault.MDB"},
    {"1PrinterLines.MDB", "PrinterLines.MDB"},
    {"Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB"},
    {"Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB"},
};

// A folder's names, read once, looked up as FileOps::resolvePath finds a name: the exact name,
// else the first in name order that differs from it in letter case alone.
class FolderNames {
 public:
  explicit FolderNames(const QString& folder) : folder_(folder) {
    // The names alone: no entry's details are read.
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
      while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) names_ << name;
      }
      ::closedir(dir);
    }
    names_.sort();
  }

  QString find(const QString& name) const {
    if (names_.contains(name)) return name;
    for (const QString& entry : names_)
      if (QString::compare(entry, name, Qt::CaseInsensitive) == 0) return entry;
    return {};
  }
  QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }
  void renamed(const QString& from, const QString& to) {
    names_.removeOne(from);
    names_.append(to);
    names_.sort();
  }

 private:
  QString folder_;
  QStringList names_;
};

QString lastDbPath() { return FileOps::resolvePath(ProgramFolder::filePath("QvLast.MDB")); }

QString companyFile(const QString& company, const char* fileName) {
  return FileOps::resolvePath(
      ProgramFolder::companyFilePath(company, QString::fromLatin1(fileName)));
}

[[noreturn]] void endWith(const QString& message) {
  qv::forms::msgBox(message);
  qv::forms::endProgram();
}

[[noreturn]] void endWithErrorEquals(const DbError& e) {
  stopWhenDiskFull(e);
  endWith(errorEqualsMessage(e.number(), QString::fromStdString(e.description())));
}

bool hasFieldExactly(Database& db, std::string_view table, std::string_view field) {
  for (const FieldInfo& f : db.fields(table)) {
    if (f.name == field) return true;
  }
  return false;
}

}  // namespace

QString MenuStartUp::versionMessage() {
  return QStringLiteral("The version of the software is not up to date.") + CR +
         QStringLiteral("YOU MUST UPDATE TO THE LATEST VERSION OF THE SOFTWARE") +
         QStringLiteral(" BEFORE YOU CAN ACCESS THIS DATA.  THE PROGRAM WILL END.");
}

QString MenuStartUp::lockDownMessage() {
  return QStringLiteral("Your database is not up to date for this version of the software.") + CR +
         QStringLiteral("You must choose Update from the Menu before you run") + CR +
         QStringLiteral("transactions or reports.  It is in the lower right  ") + CR +
         QStringLiteral("hand corner above Exit.");
}

QString MenuStartUp::newCompanyMessage() {
  return QStringLiteral(
      "You must set up a new company before you can start. After this step, you will continue "
      "with steps 2 through 6.");
}

QString MenuStartUp::theYearSql() {
  return QStringLiteral("Select Date , Year ( [Details]![Date]) as TheYears from Details");
}

void MenuStartUp::showLockDownMessage() { qv::forms::msgBox(lockDownMessage()); }

QString MenuStartUp::diskFullMessage(const QString& company, const QString& folder) {
  const QString books =
      company.isEmpty() ? QStringLiteral("the books") : QStringLiteral("the books of ") + company;
  // The disk named as every refused write names it: the folder whose files it holds.
  QString disk = QStringLiteral("the program's files");
  if (!folder.isEmpty()) {
    if (QDir::cleanPath(folder) != QDir::cleanPath(ProgramFolder::path()))
      disk = QStringLiteral("the company's files");
    disk += QStringLiteral(" (") + QDir::cleanPath(folder) + QStringLiteral(")");
  }
  return QStringLiteral("The disk that holds ") + disk +
         QStringLiteral(" is full: the program cannot open ") + books +
         QStringLiteral(" until there is room on it.  Nothing was changed.") + CR +
         QStringLiteral(
             "Free some space on the disk (delete or move files you no longer need), "
             "then start the program again.  Close the program with Exit.");
}

QString MenuStartUp::waitMessage(const QString& folder) {
  const QString what = QDir::cleanPath(folder) == QDir::cleanPath(ProgramFolder::path())
                           ? QStringLiteral("the program's settings (") + QDir::cleanPath(folder) +
                                 QStringLiteral(")")
                           : QStringLiteral("the company ") + QFileInfo(folder).fileName();
  return QStringLiteral("The backup utility (QvBackup) is working on the files of ") + what +
         QStringLiteral(": a restore, a compaction or a repair.") + CR +
         QStringLiteral(
             "The program opens them when it has finished, and waits until then.  "
             "Choose End to end the program instead.");
}

void MenuStartUp::takeFolder(const QString& folder) {
  // A folder that is not there holds nothing to take: the steps below tell what is missing.
  if (!QFileInfo(folder).isDir()) return;
  const std::string native = QFile::encodeName(folder).toStdString();
  for (;;) {
    try {
      held_.push_back(qv::files::ReplacementSet::use(native));
      return;
    } catch (const qv::files::FileError& e) {
      if (e.error() != EBUSY)
        endWith(PendingReplacements::failureMessage({folder, QString::fromLocal8Bit(e.what())}));
    }
    // Waited for while the backup utility is at work, however long it takes: its files are
    // never opened half replaced. It lets the folder go when it ends, or when it is killed.
    if (!qv::forms::Prompter::current().waitFor(waitMessage(folder), [&native] {
          return !qv::files::FolderLock::heldElsewhereExclusively(native);
        }))
      qv::forms::endProgram();
  }
}

int MenuStartUp::compareVersions(const QString& stored, const QString& program) {
  return QString::compare(stored, program, Qt::CaseSensitive);
}

void MenuStartUp::renameFirstRunCopies(const QString& programFolder) {
  // Each folder's names are read once for all its look-ups (the copies are missing at every
  // start after the first).
  FolderNames program(programFolder);
  std::optional<FolderNames> sample;
  for (const FirstRunCopy& pair : kFirstRunCopies) {
    const QString copyName = QString::fromLatin1(pair.copy);
    const qsizetype slash = copyName.lastIndexOf(QLatin1Char('/'));
    FolderNames* folder = &program;
    if (slash >= 0) {
      if (!sample) {
        const QString name = program.find(copyName.left(slash));
        if (name.isEmpty()) continue;
        sample.emplace(programFolder + QLatin1Char('/') + name);
      }
      folder = &*sample;
    }
    const QString copy = folder->find(copyName.mid(slash + 1));
    if (copy.isEmpty() || !QFileInfo(folder->path(copy)).isFile()) continue;
    // The working file goes beside the copy; a working file of any letter case is kept.
    const QString working = QFileInfo(QString::fromLatin1(pair.working)).fileName();
    if (!folder->find(working).isEmpty()) continue;
    if (FileOps::renameFile(folder->path(copy), folder->path(working)))
      folder->renamed(copy, working);
  }
}

bool MenuStartUp::CheckDataVersion() {
  renameFirstRunCopies(ProgramFolder::path());
  bool outOfDate = false;
  try {
    auto db = Database::open(lastDbPath().toStdString());
    // The field and its first value land together, or neither does.
    std::optional<qv::db::TransactionGuard> adding;
    if (!hasFieldExactly(*db, "Last Path", "DataBaseVersion")) {
      adding.emplace(*db);
      FieldInfo field;
      field.name = "DataBaseVersion";
      field.type = FieldType::Text;
      field.size = 30;
      db->addField("Last Path", field);
    }
    auto table = db->openRecordset("Last Path");
    qv::db::Value stored = table->field("DataBaseVersion");
    if (stored.isNull()) {
      if (!adding) adding.emplace(*db);
      table->Edit();
      table->setField("DataBaseVersion", qv::db::Value(" "));
      table->Update();
      stored = qv::db::Value(" ");
    }
    if (adding) adding->commit();
    const int order = compareVersions(QString::fromStdString(stored.toString()),
                                      QString::fromLatin1(DataVersion));
    if (order > 0) {
      table.reset();
      db.reset();
      endWith(versionMessage());
    }
    outOfDate = order < 0;
    // The current company of the same row, for the company context: the row is read once.
    if (table->hasField("LastPath")) {
      const qv::db::Value company = table->field("LastPath");
      lastPath_ = company.isNull()
                      ? std::optional<QString>()
                      : std::optional<QString>(QString::fromStdString(company.toString()));
      lastPathRead_ = true;
    }
    // Kept for the start-up's next use of the file (a company gone), which shares it.
    last_ = std::move(db);
  } catch (const DbError& e) {
    stopWhenDiskFull(e);
    if (fileCondition(e)) {
      // Told when the menu shows, which then offers only Exit.
      programProblem_ = described(e);
      return true;
    }
    endWith(QString::number(e.number()));
  }
  return outOfDate;
}

void MenuStartUp::writeLastPath(const QString& company) {
  auto db = Database::open(lastDbPath().toStdString());
  auto rs = db->openRecordset("Last Path");
  rs->MoveFirst();
  rs->Edit();
  rs->setField("LastPath", qv::db::Value(company.toStdString()));
  rs->Update();
}

QString MenuStartUp::freshLastQuestion(const QString& company) {
  const QString sample = QString::fromLatin1(CompanyFolders::SampleCompany);
  QString names = company.isEmpty() ? QStringLiteral("naming ") + sample +
                                          QStringLiteral(
                                              " as the current company (the current company "
                                              "cannot be read from the damaged file: choose "
                                              "Change Company to go back to it)")
                                    : QStringLiteral("naming ") + company +
                                          QStringLiteral(" as the current company, as now");
  return QStringLiteral(
             "The program can put a fresh copy of QvLast.MDB in its place, as the "
             "program ships it, ") +
         names +
         QStringLiteral(
             ".  The damaged file is kept beside it as QvLast.MDB.damaged.  Put the fresh copy "
             "in place now?");
}

void MenuStartUp::putFreshLastInPlace(const QString& company, const QString& version) {
  const QString path = lastDbPath();
  const QString fresh = path + QStringLiteral(".fresh");
  const QString kept = path + QStringLiteral(".damaged");
  QFile::remove(fresh);
  try {
    auto db = Database::create(fresh.toStdString());
    qv::db::TransactionGuard guard(*db);
    db->createTable("Last Path", {qv::db::makeField("LastPath", FieldType::Text, 255),
                                  qv::db::makeField("DataBaseVersion", FieldType::Text, 30)});
    db->execute("Insert Into [Last Path] (LastPath, DataBaseVersion) Values (?, ?)",
                {qv::db::Value(company.toStdString()), qv::db::Value(version.toStdString())});
    guard.commit();
  } catch (...) {
    QFile::remove(fresh);
    throw;
  }
  // The damaged file keeps its bytes under the other name; the fresh one takes the name in one
  // rename, so the name is never missing.
  QFile::remove(kept);
  if (!FileOps::copyFile(path, kept) ||
      std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(fresh);
    throw DbError(qv::db::err::FileInUse,
                  "The fresh copy of QvLast.MDB could not be put in "
                  "place in the program folder (" +
                      ProgramFolder::path().toStdString() + ").");
  }
}

bool MenuStartUp::offerFreshLast(const QString& problem) {
  told_ << problem;
  // What can still be read of the file is kept: the company, and the data version.
  QString company, version = QString::fromLatin1(DataVersion);
  try {
    auto db = Database::open(lastDbPath().toStdString());
    auto table = db->openRecordset("Last Path");
    if (!table->EOF()) {
      const qv::db::Value name = table->field("LastPath");
      if (!name.isNull()) company = QString::fromStdString(name.toString());
      if (table->hasField("DataBaseVersion")) {
        const qv::db::Value stored = table->field("DataBaseVersion");
        version = stored.isNull() ? QStringLiteral(" ") : QString::fromStdString(stored.toString());
      }
    }
  } catch (const DbError&) {
    company.clear();
    version = QString::fromLatin1(DataVersion);
  }
  if (qv::forms::msgBox(problem + CR + CR + freshLastQuestion(company), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Exclamation, {},
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return false;
  last_.reset();
  try {
    putFreshLastInPlace(
        company.isEmpty() ? QString::fromLatin1(CompanyFolders::SampleCompany) : company, version);
  } catch (const DbError& e) {
    qv::forms::msgBox(described(e));
    return false;
  }
  // The fresh file is checked anew: what was known of the damaged one is forgotten.
  const std::string path = QFile::encodeName(lastDbPath()).toStdString();
  qv::db::FileChecks::start({path});
  qv::db::FileChecks::waitFor({path}, CompanyOpening::StartUpWaitMs);
  return true;
}

void MenuStartUp::lookAtProgramFolder(MenuStartUpResult& r) {
  const CompanyOpening::Outcome found =
      CompanyOpening::lookAtProgramFolder(CompanyOpening::programOpensNow());
  const QString last = QDir::cleanPath(lastDbPath());
  std::optional<QString> lastProblem;
  for (qsizetype i = 0; i < found.problems.size(); ++i) {
    if (QDir::cleanPath(found.problemFiles.value(i)) == last)
      lastProblem = found.problems.at(i);
    else
      r.problems << found.problems.at(i);
  }
  if (lastProblem) offerFreshLast(*lastProblem);
}

void MenuStartUp::loadPrinterSettings(const QString& settingsPath) {
  PrinterSettingsLoader::load(settingsPath,
                              FileOps::resolvePath(ProgramFolder::filePath("CompanyDefault2.MDB")));
}

void MenuStartUp::DeleteBlankEntities(const QString& booksPath) {
  auto db = Database::open(booksPath.toStdString());
  qv::db::TransactionGuard guard(*db);
  db->execute("Delete * from Entities where Entity = ''");
  db->execute("Delete * from Entities where Entity = ' '");
  guard.commit();
}

void MenuStartUp::recreateTheYear(const QString& booksPath) {
  // The new text in one transaction, the query created when it is missing: a failure never
  // leaves the books without it.
  Database::open(booksPath.toStdString())->replaceQueryDef("TheYear", theYearSql().toStdString());
}

void MenuStartUp::RepairBlankKeys(const QString& booksPath) {
  auto db = Database::open(booksPath.toStdString());
  // Lines once stored an empty enterprise or group as "" beside the books' " ", which split
  // one key in two in every sum by enterprise and group.
  qv::db::TransactionGuard guard(*db);
  for (const char* table : {"Details", "Records"}) {
    for (const char* column : {"Enterprise", "Group"}) db->replaceEmptyText(table, column, " ");
    // The report screen also blanks Null enterprises at every opening.
    db->indexNullText(table, "Enterprise");
  }
  guard.commit();
}

QString MenuStartUp::reconciledResetSql() {
  return QStringLiteral("Update Details Set Reconciled = False Where [RecDate] = #1/1/2040# ") +
         QStringLiteral("And Reconciled = True And [Entity] = 'Cash' And [Account] = 'Cash' ") +
         QStringLiteral("And [Group] <> 'Undistributed Cash'");
}

void MenuStartUp::ReconciledMarkReset(const QString& booksPath) {
  auto db = Database::open(booksPath.toStdString());
  qv::db::TransactionGuard guard(*db);
  // The marks are found by their date: an index on it keeps the start-up as quick on large
  // books as on small ones. Books made before it get it here, once.
  try {
    db->createIndex("Details", "RecDate", {"RecDate"}, false);
  } catch (const DbError& e) {
    if (e.number() != kIndexExists) throw;
  }
  db->execute(reconciledResetSql().toStdString());
  guard.commit();
}

bool MenuStartUp::repairsNeeded(const QString& booksPath, bool outOfDate) {
  auto db = Database::open(booksPath.toStdString());
  auto found = [&](const char* jet) { return db->readRows(jet)->next(); };
  if (found("Select Entity from Entities where Entity = '' Or Entity = ' '")) return true;
  if (!db->queryDefHolds("TheYear", theYearSql().toStdString())) return true;
  if (!outOfDate && VendorKeyRepair::needed(*db)) return true;
  for (const char* table : {"Details", "Records"}) {
    for (const char* column : {"Enterprise", "Group"})
      if (!db->holdsNoEmptyText(table, column)) return true;
    if (!db->nullTextIndexed(table, "Enterprise")) return true;
  }
  if (!db->hasIndex("Details", "RecDate")) return true;
  const std::string reset = reconciledResetSql().toStdString();
  if (found(("Select [Transaction] from Details" + reset.substr(reset.find(" Where "))).c_str()))
    return true;
  return !BooksIndexes::missing(*db, BooksIndexes::ofProgramTemplate()).empty();
}

bool MenuStartUp::openCompany(MenuStartUpResult& r) {
  const CompanyOpening::Outcome found =
      CompanyOpening::look(r.companyName, CompanyOpening::opensNow(r.companyName));
  r.problems << found.problems;
  r.companyRefused = r.companyRefused || found.refused;
  return !found.refused;
}

void MenuStartUp::repair(MenuStartUpResult& r) {
  // One connection to the books for every step below (each step's open hands it back), so
  // that the file is opened and its schema read once, not once a step.
  std::shared_ptr<Database> books;
  bool needed = false;
  try {
    books = Database::open(r.booksPath.toStdString());
  } catch (const DbError& e) {
    if (fileCondition(e)) return tellCompanyProblem(r, e);
    if (e.number() == qv::db::err::InvalidPath) qv::forms::msgBox(newCompanyMessage());
    endWithErrorEquals(e);
  }
  try {
    needed = repairsNeeded(r.booksPath, r.outOfDate);
  } catch (const DbError& e) {
    if (fileCondition(e)) return tellCompanyProblem(r, e);
    stopWhenDiskFull(e);
    endWithStandardReport(e.number(), described(e));
  }
  if (!needed) return;

  // The repairs in one transaction: the books are locked and their pages checked once, not
  // once a repair, and what they mend lands with one commit.
  std::optional<qv::db::TransactionGuard> repairs;
  try {
    repairs.emplace(*books);
    DeleteBlankEntities(r.booksPath);
  } catch (const DbError& e) {
    if (fileCondition(e)) return tellCompanyProblem(r, e);
    if (e.number() == qv::db::err::InvalidPath) qv::forms::msgBox(newCompanyMessage());
    endWithErrorEquals(e);
  }

  // The steps from here have no failure handling of their own: a failure ends the program
  // with the standard error report.
  try {
    recreateTheYear(r.booksPath);
    if (!r.outOfDate) VendorKeyRepair::run(r.booksPath);
    RepairBlankKeys(r.booksPath);
    ReconciledMarkReset(r.booksPath);
    // Books made before an index of the template's get it here, once.
    BooksIndexes::add(*books, BooksIndexes::missing(*books, BooksIndexes::ofProgramTemplate()));
    repairs->commit();
  } catch (const DbError& e) {
    if (fileCondition(e)) return tellCompanyProblem(r, e);
    stopWhenDiskFull(e);
    endWithStandardReport(e.number(), described(e));
  }
}

MenuStartUpResult MenuStartUp::run() {
  MenuStartUpResult r;
  try {
    steps(r);
  } catch (const DiskFull&) {
    // Whatever the start-up had begun was rolled back on the way here.
    r.diskFull = true;
    r.diskFullFolder =
        r.booksPath.isEmpty() ? ProgramFolder::path() : QFileInfo(r.booksPath).absolutePath();
  }
  last_.reset();
  held_.clear();
  return r;
}

void MenuStartUp::steps(MenuStartUpResult& r) {
  // Before any file of the program folder is opened: it is taken (waiting while the backup
  // utility replaces files of it), and a restore or a compaction that was cut off there is
  // finished or taken back; then the same for the company folders nobody has now.
  takeFolder(ProgramFolder::path());
  const auto unsettled = PendingReplacements::settleProgramFolder();
  auto refuseUnsettled = [&](const QString& folder) {
    for (const auto& failure : unsettled)
      if (QDir::cleanPath(failure.folder).compare(QDir::cleanPath(folder), Qt::CaseInsensitive) ==
          0)
        endWith(PendingReplacements::failureMessage(failure));
  };
  refuseUnsettled(ProgramFolder::path());
  // The program folder's databases are looked at, and checked, before anything of them is read.
  renameFirstRunCopies(ProgramFolder::path());
  // What the books must hold is read of the template beside the start's first steps.
  BooksIndexes::readProgramTemplateAhead();
  lookAtProgramFolder(r);
  r.outOfDate = CheckDataVersion();
  if (programProblem_) {
    if (!told_.contains(*programProblem_)) r.problems << *programProblem_;
    r.programRefused = true;
    return;
  }
  CompanyFolders::removeUnfinished();

  try {
    CompanyContext& context =
        lastPathRead_ ? CompanyContext::renewFrom(lastPath_) : CompanyContext::renew();
    // The menu can not start without a recorded company.
    if (!context.hasCompany()) throw DbError(InvalidUseOfNull, "Invalid use of Null");
    r.companyName = context.company();
  } catch (const DbError& e) {
    if (fileCondition(e)) {
      r.problems << described(e);
      r.programRefused = true;
      return;
    }
    endWithErrorEquals(e);
  }

  // A name that would lead out of the program folder names no company folder.
  if (!ProgramFolder::isSafeCompanyName(r.companyName)) {
    PrinterSettingsLoader::terminate(qv::db::err::InvalidPath);
  }
  // A current company without its books (deleted, or a delete cut short) would end every
  // start: the Sample Farm is taken instead, as when the current company was deleted.
  const QString sample = QString::fromLatin1(CompanyFolders::SampleCompany);
  if (!CompanyFolders::hasBooks(r.companyName) &&
      r.companyName.compare(sample, Qt::CaseInsensitive) != 0 && CompanyFolders::hasBooks(sample)) {
    // A restore of it into a folder of its own may be at work: it is told so, not as deleted.
    qv::forms::msgBox(CompanyFolders::beingRestored(r.companyName)
                          ? CompanyFolders::beingRestoredMessage(r.companyName)
                          : CompanyFolders::currentCompanyGoneMessage());
    try {
      writeLastPath(sample);
      CompanyContext::renewAs(sample);
    } catch (const DbError& e) {
      if (fileCondition(e)) {
        r.problems << described(e);
        r.programRefused = true;
        return;
      }
      endWithErrorEquals(e);
    }
    r.companyName = sample;
  }
  last_.reset();

  refuseUnsettled(ProgramFolder::companyPath(r.companyName));
  takeFolder(ProgramFolder::companyPath(r.companyName));
  r.settingsPath = companyFile(r.companyName, "CompanyDefault2.MDB");
  r.booksPath = companyFile(r.companyName, "CompanyDefault.MDB");
  try {
    state().PayrollDatabasePath = CompanyContext::current().payrollPath();
  } catch (const DbError& e) {
    if (e.number() == qv::db::err::InvalidPath) qv::forms::msgBox(newCompanyMessage());
    endWithErrorEquals(e);
  }
  // The company's databases are looked at, and checked, before anything of them is read.
  if (!openCompany(r)) return;
  try {
    loadPrinterSettings(r.settingsPath);
  } catch (const DbError& e) {
    if (fileCondition(e)) return tellCompanyProblem(r, e);
    endWithErrorEquals(e);
  }
  repair(r);
}

}  // namespace qv::shell
