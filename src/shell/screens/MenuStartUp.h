#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/FolderLock.h"
#include "platform/files/ProgramFolder.h"

namespace qv::db {
class Database;
}

namespace qv::shell {

// The data version this program works with, and the program's version text.
inline constexpr const char* DataVersion = qv::files::CurrentDataVersion;
inline constexpr const char* ProgramVersionText = "2007.25.01";

// What the main menu keeps while it is loaded.
struct MenuStartUpResult {
  QString companyName;   // LastPath of QvLast.MDB
  QString booksPath;     // <program folder>/<company>/CompanyDefault.MDB
  QString settingsPath;  // <program folder>/<company>/CompanyDefault2.MDB
  bool outOfDate = false;
  // The disk was found full: the start-up changed nothing, and the menu offers only Exit.
  bool diskFull = false;
  // The folder whose write met it: the program folder, or the company's once its books are
  // written.
  QString diskFullFolder;
  // What the menu tells once it shows, a message a file: a database of the company (or of the
  // program folder) damaged, no database, read-only, or held by another program longer than
  // the program waits. None of them ends the program.
  QStringList problems;
  // The company's books or settings cannot be used as they are: the menu offers a change of
  // company, the help and Exit.
  bool companyRefused = false;
  // A database of the program folder cannot be used as it is: the menu offers only Exit.
  bool programRefused = false;
};

// The start-up of the accounting program: everything the main menu's load does before the
// menu shows.
//
// How the menu uses it, at every load (not when a hidden menu is shown again):
//
//   qv::shell::MenuStartUp startUp;
//   qv::shell::MenuStartUpResult r = startUp.run();  // may end the program
//   setWindowTitle(QvMenu::caption(r.companyName)) ... "Menu for " + r.companyName
//   ... version texts with ProgramVersionText, arrow pointer, show and repaint ...
//   if (r.outOfDate) { disable the 20 buttons; MenuStartUp::showLockDownMessage(); }
//
// run() works on the program folder of qv::files::ProgramFolder. Before it opens any file of the
// program folder, and again before any of the current company's, it takes that folder
// (qv::files::ReplacementSet::use): while the backup utility replaces files of it, the user is
// told what the program waits for and may end it instead; what a restore or a compaction cut off
// left is finished or taken back, and the program ends when that cannot be done. The other
// company folders are settled when nobody has them (qv::files::PendingReplacements). A disk
// found full on the way ends the start-up with nothing changed (diskFull). It renames the first-run
// copies, checks the data version, makes the company context (CompanyContext::renew), loads the
// printer settings into it, deletes blank entities, re-creates the
// saved query TheYear, repairs the vendor keys when the data is up to date, gives empty
// enterprises and groups the books' one blank and clears the reconciled marks dated 1/1/2040. The
// repairs run, in one transaction, only when one of them has something to mend: a start-up with
// nothing to mend writes nothing, so that another program reading the books (the backup
// utility's copy) holds it up not at all.
//
// When it opens a company (the first start, and the first after a change of company), it looks
// at each of the company's databases and has the engine check them (CompanyOpening). A file
// that is damaged, no database, read-only, or held by another program longer than the program
// waits is never a reason to end: it is told when the menu shows (problems), and when it is the
// books or the settings the menu offers a change of company and Exit (companyRefused). Every
// other failure shows its message through qv::forms::msgBox and ends the program through
// qv::forms::endProgram, whose qv::forms::ProgramEnded then leaves run(): the caller lets it pass
// (nothing after it may run).
class MenuStartUp {
 public:
  MenuStartUp() = default;
  virtual ~MenuStartUp() = default;
  MenuStartUp(const MenuStartUp&) = delete;
  MenuStartUp& operator=(const MenuStartUp&) = delete;

  MenuStartUpResult run();

  // First-run renames and data-version check. Returns the out-of-date flag; ends the program
  // when the data is newer than the program or QvLast.MDB cannot be read (the message is the
  // error number alone).
  bool CheckDataVersion();

  // The five first-run copies take their working names where those are free; every failure
  // is ignored and no existing file is replaced.
  static void renameFirstRunCopies(const QString& programFolder);

  // Text comparison by character codes from the left; a beginning of the other text is the
  // smaller. Negative, 0 or positive.
  static int compareVersions(const QString& stored, const QString& program);

  // Puts a fresh QvLast.MDB in place of a damaged one, as the program ships it (its Last Path
  // naming the company, with the data version), keeping the damaged file beside it as
  // QvLast.MDB.damaged. Throws qv::db::DbError; the damaged file stays in place then.
  static void putFreshLastInPlace(const QString& company, const QString& version);
  // The question that offers it, after the damage's message.
  static QString freshLastQuestion(const QString& company);

  // Records the company as the current one (LastPath of QvLast.MDB). Throws qv::db::DbError.
  static void writeLastPath(const QString& company);

  // The start-up's clean-ups on a company's books. They throw qv::db::DbError.
  static void DeleteBlankEntities(const QString& booksPath);
  static void recreateTheYear(const QString& booksPath);
  static void ReconciledMarkReset(const QString& booksPath);
  // An empty enterprise or group of the stored lines and headers takes the books' one blank.
  static void RepairBlankKeys(const QString& booksPath);
  // Whether one of the repairs (the vendor keys when the data is up to date) has anything to
  // mend in the books, read without writing.
  static bool repairsNeeded(const QString& booksPath, bool outOfDate);

  // The message of the lock-down, which the menu shows after it has disabled its buttons.
  static void showLockDownMessage();
  // Told when the disk is full at start-up; the menu then offers only Exit.
  static QString diskFullMessage(const QString& company, const QString& folder = {});
  // Told while the program waits for the backup utility to finish with a folder's files.
  static QString waitMessage(const QString& folder);

  // Message texts.
  static QString versionMessage();
  static QString lockDownMessage();
  static QString newCompanyMessage();
  static QString theYearSql();
  // The one statement that clears the reconciled marks dated 1/1/2040 on the bank-account
  // rows (the date stays).
  static QString reconciledResetSql();

 protected:
  // Load step 4; a test may override it to change the company folder between the steps.
  virtual void loadPrinterSettings(const QString& settingsPath);

 private:
  void steps(MenuStartUpResult& r);
  // Takes the folder for the start-up's reads and writes (see run()).
  void takeFolder(const QString& folder);

  // The company's files, as CompanyOpening finds them; false when the menu is to offer only a
  // change of company.
  bool openCompany(MenuStartUpResult& r);
  // The program folder's databases, as CompanyOpening finds them; a damaged QvLast.MDB is
  // offered a fresh copy.
  void lookAtProgramFolder(MenuStartUpResult& r);
  // Tells the damage of QvLast.MDB with the offer; true when the fresh copy took its place.
  bool offerFreshLast(const QString& problem);
  void repair(MenuStartUpResult& r);

  std::vector<qv::files::FolderLock::Hold> held_;  // the folders the start-up works in
  // A database of the program folder met a file condition (see qv::db::err::isFileCondition).
  std::optional<QString> programProblem_;
  // What the start-up has told already (a damaged QvLast.MDB with its offer).
  QStringList told_;

  std::shared_ptr<qv::db::Database> last_;  // QvLast.MDB while the start-up reads it
  // Its LastPath as the data-version check read it (none when Null).
  bool lastPathRead_ = false;
  std::optional<QString> lastPath_;
};

}  // namespace qv::shell
