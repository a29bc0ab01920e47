#pragma once

#include <QString>
#include <QStringList>

namespace qv::files {

// The data version the program keeps its databases at (recorded in QvLast.MDB): older data is
// brought up to it by the update, newer data is refused.
inline constexpr const char* CurrentDataVersion = "1.02.01";

// The program folder: the folder of the running program, which holds the program-folder
// databases, the templates and one sub-folder per company.
class ProgramFolder {
 public:
  // The folder of the running program, or the folder set by setPath().
  static QString path();
  // Points the program folder elsewhere (tests use a temporary folder); an empty text goes back
  // to the folder of the running program.
  static void setPath(const QString& folder);

  // A file or folder of the program folder, "QvLast.MDB" or "Sample Farm/CompanyDefault.MDB".
  static QString filePath(const QString& relativePath);
  // The folder of a company, and a file in it.
  static QString companyPath(const QString& company);
  static QString companyFilePath(const QString& company, const QString& fileName);

  // Every sub-folder of the program folder that is not hidden, by name (letter case ignored,
  // as a sorted list box shows them). Plain files are never companies.
  static QStringList companyFolders();
  static QStringList companyFolders(const QString& folder);

  // True when the name can be a company folder directly under the program folder: not empty,
  // no "/", "\", "..", no leading "." and no control character. A name that would lead out
  // of the program folder, or hide the folder, is refused.
  static bool isSafeCompanyName(const QString& name);
};

}  // namespace qv::files
