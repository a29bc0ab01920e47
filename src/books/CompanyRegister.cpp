/*
 * Keeps the company register in step with the folders under the program folder, and checks, makes
 * and removes those folders. companyNames reads the folders, and sync then adds or deletes
 * register rows to match the names it is given. checkNewName finds the first reason to refuse a
 * name and problemMessage puts it into words. Creation and removal both pass through a hidden
 * folder name and a rename, and report a failure through an optional error text.
 */
#include "books/CompanyRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "books/CompanyName.h"
#include "platform/basic/Digits.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileChecks.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/FolderLock.h"
#include "platform/files/LeftoverNames.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/WorkFolder.h"
#include "shell/CompanyFolders.h"

namespace qv::books {

using qv::files::FileOps;
using qv::files::ProgramFolder;

// The table is built on the first call and shared afterwards. Its strings are keys as well as
// captions: the register fields run Relation1 to Relation3 and then Relate4 to Relate6, and the
// boxes tSSN1 to tSSN6 belong to ID1 to ID6, so the uneven spellings must stay as they are.
const std::vector<RegisterField>& registerFields() {
  static const std::vector<RegisterField> fields = {
      {"tCompany", "Company", "Company Name", 30},
      {"tCompanyFederalID", "CompanyFederalID", "Company Federal ID", 15},
      {"tTaxpayer", "Taxpayer", "Taxpayer Name", 30},
      {"tTaxpayerID", "TaxpayerID", "Taxpayer Federal ID", 15},
      {"tSpouse", "Spouse", "Spouse Name", 30},
      {"tSpouseID", "SpouseID", "Spouse Federal ID", 15},
      {"tAddress", "Address", "Address", 60},
      {"tCity", "City", "City", 15},
      {"TState", "State", "State", 2},
      {"tZIP", "ZIP", "Zip", 10},
      {"tHomePhone", "HomePhone", "Home Phone", 14},
      {"tWorkPhone", "WorkPhone", "Work Phone", 14},
      {"tName1", "Name1", "Name", 30},
      {"tSSN1", "ID1", "Social Security Number", 15},
      {"tRelate1", "Relation1", "Relationship", 15},
      {"tName2", "Name2", "Name", 30},
      {"tSSN2", "ID2", "Social Security Number", 15},
      {"tRelate2", "Relation2", "Relationship", 15},
      {"tName3", "Name3", "Name", 30},
      {"tSSN3", "ID3", "Social Security Number", 15},
      {"tRelate3", "Relation3", "Relationship", 15},
      {"tName4", "Name4", "Name", 30},
      {"tSSN4", "ID4", "Social Security Number", 15},
      {"tRelate4", "Relate4", "Relationship", 15},
      {"tName5", "Name5", "Name", 30},
      {"tSSN5", "ID5", "Social Security Number", 15},
      {"tRelate5", "Relate5", "Relationship", 15},
      {"tName6", "Name6", "Name", 30},
      {"tSSN6", "ID6", "Social Security Number", 15},
      {"tRelate6", "Relate6", "Relationship", 15},
  };
  return fields;
}

namespace CompanyRegister {

namespace {

bool listed(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

QString companyText(const qv::db::Recordset& reg) {
  return QString::fromStdString(reg.field("Company").toString());
}

}  // namespace

QStringList companyNames() { return ProgramFolder::companyFolders(); }

// The name is passed as a parameter rather than built into the criterion, so an apostrophe in a
// folder name made outside the program does not break the search.
bool findCompany(qv::db::Recordset& reg, const QString& name) {
  reg.FindFirst("[Company] = ?", {qv::db::Value(name.toStdString())});
  return !reg.NoMatch();
}

// Works in two passes: first a row is added for each name that has none, then rows without a name
// are deleted. Both lie in one transaction, so an error that leaves the method before the commit
// undoes the additions too.
void sync(qv::db::Database& registerDb, qv::db::Recordset& reg, const QStringList& names) {
  qv::db::TransactionGuard save(registerDb);
  for (const QString& name : names) {
    if (findCompany(reg, name)) continue;
    reg.AddNew();
    try {
      reg.setField("Company", qv::db::Value(name.toStdString()));
      reg.Update();
    } catch (const qv::db::DbError& e) {
      // A folder made outside the program under a name the register cannot hold stays listed;
      // it simply has no details.
      reg.CancelUpdate();
      // CancelUpdate has already run, so the recordset is out of AddNew mode whether the loop goes
      // on or the error is thrown again.
      if (e.number() != qv::db::err::FieldTooSmall) throw;
    }
  }

  // Rows of companies whose folder is gone; each deletion starts the walk again.
  reg.Requery();
  // MoveFirst fails on an empty recordset, hence the count test here and after each deletion.
  if (reg.RecordCount() > 0) reg.MoveFirst();
  // With rows A, B and C and only B's folder gone, the walk passes A, deletes B, starts again at
  // A, passes C and ends. Each restart has one row fewer, so the loop comes to an end.
  while (!reg.EOF()) {
    if (listed(names, companyText(reg))) {
      reg.MoveNext();
      continue;
    }
    reg.Delete();
    reg.Requery();
    if (reg.RecordCount() > 0) reg.MoveFirst();
  }
  save.commit();
}

// The length counts UTF-16 units, as QString does. For a length of 2, "Iowa" becomes "Io", "IA"
// stays, and an empty text becomes " ".
QString normaliseDetail(const QString& text, int length) {
  if (text.isEmpty()) return QStringLiteral(" ");
  return text.size() > length ? text.left(length) : text;
}

// The order of the tests decides which message the user sees. The text tests come before those
// that read the program folder. With a folder "Hill Farm", typing "hill farm" gives Exists, while
// "Hill  Farm" with two blanks passes that test and gives SameName. A name that is only in the
// register, without a folder, also ends as SameName.
NameProblem checkNewName(const QString& name, const QStringList& registered) {
  if (name.isEmpty()) return NameProblem::Empty;
  if (name.startsWith(QLatin1Char(' '))) return NameProblem::LeadingBlank;
  if (name.contains(QLatin1Char('\''))) return NameProblem::Apostrophe;
  if (!ProgramFolder::isSafeCompanyName(name)) return NameProblem::Unsafe;
  if (entryExists(name)) return NameProblem::Exists;
  if (!existingCompanyLike(name, registered).isEmpty()) return NameProblem::SameName;
  return NameProblem::None;
}

// Folder entries are searched before register rows, so the spelling on disk is returned when both
// match. Plain files and hidden entries count too.
QString existingCompanyLike(const QString& name, const QStringList& registered) {
  const QStringList entries =
      QDir(ProgramFolder::path())
          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  const QString entry = CompanyName::sameIn(entries, name);
  return entry.isEmpty() ? CompanyName::sameIn(registered, name) : entry;
}

// The test goes by register field, not by box or caption, and compares the text rather than the
// pointers. The social security fields ID1 to ID6 are not among them, so this test does not mark
// them as federal IDs.
bool holdsFederalId(const RegisterField& field) {
  const QLatin1String name(field.field);
  return name == QLatin1String("CompanyFederalID") || name == QLatin1String("TaxpayerID") ||
         name == QLatin1String("SpouseID");
}

// Only the kind of character is tested, not the number of digits or the place of the dashes:
// "12-3456789" and "123-45-6789" both pass, while "12 3456789" is refused for its inner blank. An
// empty text passes because all_of is true for an empty range.
QString federalIdRefusal(const QString& label, const QString& text) {
  const QString id = text.trimmed();
  const bool taken = std::all_of(id.begin(), id.end(), [](QChar c) {
    return qv::basic::isDigit09(c) || c == QLatin1Char('-');
  });
  if (taken) return {};
  return label + QStringLiteral(": \"") + id +
         QStringLiteral(
             "\" is not a federal ID.  A federal ID holds only the digits 0-9 and "
             "dashes, as 12-3456789.");
}

// Only SameName uses existing. The carriage return starts a new line in the message.
QString problemMessage(NameProblem problem, const QString& existing) {
  switch (problem) {
    case NameProblem::None:
      return {};
    case NameProblem::Empty:
      return QStringLiteral("You must have a valid Company Name");
    case NameProblem::LeadingBlank:
      return QStringLiteral("Company Name can not start with a space");
    case NameProblem::Apostrophe:
      return QStringLiteral(
          "The one character you can not use in the Company Name is '.  You will have to make a "
          "change in the Company name to eliminate '.");
    case NameProblem::Unsafe:
      return QStringLiteral(
                 "The Company Name can not hold \"/\", \"\\\", \"..\" or a control character, and "
                 "can not start with \".\"") +
             QChar(u'\r') + QStringLiteral("Company Can Not Be Created");
    case NameProblem::Exists:
      return QStringLiteral("Directory Already Exists") + QChar(u'\r') +
             QStringLiteral("Company Can Not Be Created");
    case NameProblem::SameName:
      return QStringLiteral("There is a Company named \"") + existing +
             QStringLiteral(
                 "\" already.  Names that differ only in capitals, blanks or characters "
                 "that show nothing look the same in every list.") +
             QChar(u'\r') + QStringLiteral("Company Can Not Be Created");
  }
  return {};
}

// Lists the folder and compares the names itself instead of asking for the path, so the answer is
// the same on a file system that tells capitals apart and on one that does not.
bool entryExists(const QString& name) {
  const QStringList entries =
      QDir(ProgramFolder::path())
          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return entries.contains(name, Qt::CaseInsensitive);
}

bool createCompanyFolder(const QString& name, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!ProgramFolder::isSafeCompanyName(name)) return fail(QStringLiteral("Unsafe folder name"));

  // Nothing is made from a damaged template.
  std::vector<std::string> templates;
  // Both templates are checked before the work folder exists, so a damaged one leaves nothing to
  // clear away.
  for (const char* file : {BooksTemplate, SettingsTemplate})
    templates.push_back(
        FileOps::resolvePath(ProgramFolder::filePath(QString::fromLatin1(file))).toStdString());
  if (const qv::db::FileProblem damaged = qv::db::TemplateFiles::problemOf(templates))
    return fail(QString::fromStdString(damaged.message));

  // Built under a hidden name, which no company list shows, held until it has its name (a start
  // of another program leaves it alone meanwhile), and renamed once complete; a failure removes
  // it.
  // A full disk is told in the words every refused write of the program uses.
  const auto failing = [&](int reason, const QString& why) {
    // A used-up quota counts as a full disk. The message names the company's final path, since the
    // hidden work folder would mean nothing to the user.
    if (reason != ENOSPC && reason != EDQUOT) return fail(why);
    return fail(QString::fromStdString(qv::db::FileChecks::diskFullMessage(
        QFile::encodeName(ProgramFolder::companyPath(name)).toStdString(),
        qv::db::FileChecks::Refused::NewCompany)));
  };
  qv::files::WorkFolder work(ProgramFolder::path(),
                             QString::fromLatin1(qv::shell::CompanyFolders::NewWorkPrefix));
  if (!work.made()) {
    // errno is saved at once, because a later call may overwrite it.
    const int reason = errno;
    return failing(reason, QStringLiteral("The folder could not be made"));
  }
  for (const char* file : {BooksTemplate, SettingsTemplate}) {
    const QString templ = FileOps::resolvePath(ProgramFolder::filePath(QString::fromLatin1(file)));
    QString why;
    int reason = 0;
    // The reason comes back through its own variable rather than errno, so failing can tell a full
    // disk from other copy errors; for those, the text starts with the name of the template.
    if (!FileOps::copyFile(templ, work.path() + QLatin1Char('/') + QString::fromLatin1(file),
                           FileOps::Overwrite::No, &why, &reason)) {
      return failing(reason, QString::fromLatin1(file) + QStringLiteral(": ") + why);
    }
  }
  QString why;
  int reason = 0;
  if (!work.renameTo(ProgramFolder::companyPath(name), &why, &reason)) return failing(reason, why);
  return true;
}

// Subfolders are not counted either. A folder that does not exist lists nothing and gives 0, the
// same as an empty one.
int fileCount(const QString& name) {
  const QString path = FileOps::resolvePath(ProgramFolder::companyPath(name));
  return static_cast<int>(QDir(path).entryList(QDir::Files).size());
}

// The checks come first and change nothing; the folder is touched only from the rename on. Missing
// is kept apart from Failed so that a caller can tell a folder that was already gone from one that
// would not go.
RemoveResult removeCompanyFolder(const QString& name, bool deleteFiles, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return RemoveResult::Failed;
  };
  if (!ProgramFolder::isSafeCompanyName(name)) return fail(QStringLiteral("Unsafe folder name"));
  const QString path = FileOps::resolvePath(ProgramFolder::companyPath(name));
  const QFileInfo info(path);
  if (!info.exists()) return RemoveResult::Missing;
  // A link is not emptied: the files behind it belong to another folder.
  if (info.isSymLink() || !info.isDir()) return fail(QStringLiteral("It is not a folder"));

  // A folder that could not be removed whole keeps everything it holds.
  const QDir folder(path);
  const auto inside = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  // A subfolder refuses the removal in either mode, because the delete below is meant for plain
  // files. With deleteFiles false, a single file is enough to refuse, even a hidden one.
  if (!folder.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
           .isEmpty() ||
      (!deleteFiles && !folder.entryList(inside).isEmpty()))
    return fail(QStringLiteral("The folder still holds files or folders"));
  // Nobody else may have the company's files while they go: the backup utility at work on them,
  // or another run of this program with its books open.
  const qv::files::FolderLock::Hold alone = qv::files::FolderLock::tryTake(
      QFile::encodeName(path).toStdString(), qv::files::FolderLock::Mode::Exclusive);
  // The hold is a local that lasts until the method returns, so it covers the rename, the deletes,
  // the removal and a rename back.
  if (!alone)
    return fail(QStringLiteral(
        "Its files are in use by another program (the backup utility QvBackup, or Qv Accounting "
        "in another window).  Close that program and try again."));
  // The folder leaves the company list first, under a hidden name: a delete cut short leaves a
  // hidden folder, which the next start removes, never a company without its books. The lock
  // taken above goes with the folder under that name: a start meanwhile leaves it alone.
  const QString work = qv::files::LeftoverNames::workFolder(
      QString::fromLatin1(qv::shell::CompanyFolders::DeleteWorkPrefix));
  const QString workPath = ProgramFolder::path() + QLatin1Char('/') + work;
  QString why;
  if (!FileOps::renameFile(path, workPath, &why)) return fail(why);
  // A negative result means failure; 0 only means there was nothing to delete. After a failure the
  // folder is renamed back, with whatever files are left in it.
  if (deleteFiles && FileOps::deleteMatching(workPath, QStringLiteral("*.*"), &why) < 0) {
    FileOps::renameFile(workPath, path);
    return fail(why);
  }
  // rmdir takes only an empty folder, so anything the "*.*" delete passed over, or that arrived
  // after the check above, makes it fail.
  if (!QDir(ProgramFolder::path()).rmdir(work)) {
    FileOps::renameFile(workPath, path);
    return fail(QStringLiteral("The folder still holds files or folders"));
  }
  return RemoveResult::Removed;
}

void writeLastPath(qv::db::Recordset& lastPath, const QString& company) {
  // Reads the table afresh, since SQL run beside this recordset may have added or removed the row,
  // as CommitCompany's undo does. The count then chooses between Edit and AddNew, one of which
  // must come before setField.
  lastPath.Requery();
  if (lastPath.RecordCount() > 0) {
    lastPath.MoveFirst();
    lastPath.Edit();
  } else {
    lastPath.AddNew();
  }
  lastPath.setField("LastPath", qv::db::Value(company.toStdString()));
  lastPath.Update();
}

}  // namespace CompanyRegister

}  // namespace qv::books
