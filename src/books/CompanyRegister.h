#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::books {

// One field of the company register (table Company of QvDefault.MDB) with the box of the
// new-set-of-books screen that shows it and the most the screen stores in it.
struct RegisterField {
  const char* box;    // control name on the screen
  const char* field;  // register field
  const char* label;  // caption beside the box
  int length;
};

// The 30 register fields in the screen's tab order; the first is the company name.
const std::vector<RegisterField>& registerFields();

// The company register and the company folders it follows. Every set of books is a folder
// directly under the program folder; the register keeps one row of tax-return details per
// folder. The folders decide which companies exist.
namespace CompanyRegister {

inline constexpr const char* DatabaseName = "QvDefault.MDB";
inline constexpr const char* TableName = "Company";
inline constexpr const char* SampleCompany = "Sample Farm";
inline constexpr const char* BooksTemplate = "CompanyDefault.MDB";
inline constexpr const char* SettingsTemplate = "CompanyDefault2.MDB";

// The companies: every folder of the program folder that is not hidden, letter case ignored
// in the order (as the screens' sorted lists show them).
QStringList companyNames();

// Brings the register (reg, a recordset of the register database registerDb) in step with the
// names: a name without a row gains a row holding only the name; a row whose name is not among
// them is deleted. Names compare without regard to letter case, as the database compares text.
// One transaction. Leaves the recordset after its last row, so no row is current. A folder
// name longer than the register's field is listed but gets no row.
void sync(qv::db::Database& registerDb, qv::db::Recordset& reg, const QStringList& names);

// Makes the first row whose Company equals the name current; false when there is none (the
// position is then unchanged).
bool findCompany(qv::db::Recordset& reg, const QString& name);

// A detail field as the screen saves it: an empty text becomes one blank, a longer text is cut
// to the field's length; blanks are kept.
QString normaliseDetail(const QString& text, int length);

// The federal IDs of the register (the company's, the taxpayer's and the spouse's) hold the
// digits 0-9 and dashes, as a tax return writes them ("12-3456789", "123-45-6789").
bool holdsFederalId(const RegisterField& field);
// Why a text typed into a federal-ID box (label: the box's caption) is refused; empty when it is
// taken. An empty or blank box, and blanks around the ID, are taken.
QString federalIdRefusal(const QString& label, const QString& text);

// Why a name cannot become a new company, or None.
enum class NameProblem {
  None,
  Empty,         // nothing typed
  LeadingBlank,  // begins with a blank
  Apostrophe,    // the one character the register cannot take in a name
  Unsafe,        // would lead out of the program folder or hide the folder
  Exists,        // a folder (or file) of that name, letter case ignored, is there already
  SameName,      // a company whose name differs only in letter case or blanks is there already
};
// The name as typed, or tidied (qv::basic::tidyName) for a new company; registered: the names of
// the register's rows.
NameProblem checkNewName(const QString& name, const QStringList& registered = {});
// The message shown for a problem (empty for None); existing: the company a SameName problem
// found (existingCompanyLike).
QString problemMessage(NameProblem problem, const QString& existing = {});

// The company that is there already under the same name, letter case and blanks aside: an
// entry of the program folder or a register row; empty when there is none.
QString existingCompanyLike(const QString& name, const QStringList& registered);

// Is there an entry of that name in the program folder, letter case ignored?
bool entryExists(const QString& name);

// Creates the company folder holding exactly copies of the two templates of the program
// folder. The folder is made under a hidden name and takes the company name only when both
// copies are complete, so a failure leaves nothing behind. False with the reason on failure.
bool createCompanyFolder(const QString& name, QString* error = nullptr);

// The plain files of a company folder that a file list shows (hidden files are not counted).
int fileCount(const QString& name);

enum class RemoveResult { Removed, Missing, Failed };
// Deletes the plain files of the company folder ("*.*") and removes the folder. Missing when
// there was no folder; Failed (with the reason) when the folder could not be removed: the
// files that could be deleted are gone, the folder stays.
RemoveResult removeCompanyFolder(const QString& name, bool deleteFiles, QString* error = nullptr);

// Writes LastPath on the one row of the Last Path recordset (a row is added when there is
// none).
void writeLastPath(qv::db::Recordset& lastPath, const QString& company);

}  // namespace CompanyRegister

}  // namespace qv::books
