#pragma once

#include <QString>
#include <QStringList>

namespace qv::shell {

// Company folders as the program offers them. A company is a folder of the program folder
// that holds its books (CompanyDefault.MDB); a folder left without them by a delete that was
// cut short is no company to work in. Creating and deleting work under hidden names, so that
// a run cut short leaves a hidden folder, which the next start removes; one at work is held by
// the program that works in it, and stays.
class CompanyFolders {
 public:
  // The hidden names a company folder takes while it is made and while it is deleted: the
  // prefix and a unique id (LeftoverNames::workFolder).
  static constexpr const char* NewWorkPrefix = ".new-company-";
  static constexpr const char* DeleteWorkPrefix = ".deleted-company-";
  // The company that ships with the program and can not be deleted.
  static constexpr const char* SampleCompany = "Sample Farm";

  // True when the company's folder holds its books.
  static bool hasBooks(const QString& company);
  // The company folders that hold their books, in the order of ProgramFolder::companyFolders.
  static QStringList withBooks();

  // Removes the hidden work folders of creates and deletes cut short (never one a create or
  // delete at work holds: FileOps::removeUnfinishedFolder); and in the program folder and every
  // company folder, the hidden copies that template copies cut off before their rename left
  // (FileOps::removeUnfinishedCopies). A folder of the program folder without books (what a
  // delete of an earlier version cut short may have left) is no company, and stays. Returns
  // how many folders went.
  static int removeUnfinished();

  // Told when the current company is gone and the Sample Farm is taken instead.
  static QString currentCompanyGoneMessage();
  // Whether the backup utility is restoring the company into a folder of its own just now: the
  // restore's work folder for it is there, and held.
  static bool beingRestored(const QString& company);
  // Told in place of currentCompanyGoneMessage when the company is being restored.
  static QString beingRestoredMessage(const QString& company);
};

}  // namespace qv::shell
