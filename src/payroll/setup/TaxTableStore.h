#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "payroll/setup/TaxBrackets.h"

namespace qv::payroll {

// Writing, removing and installing tax tables in the shared tax database. Each write or
// install is one transaction: the table's old header and levels go and the new ones come, or
// nothing changes. Names reach SQL bound and are matched exactly.
class TaxTableStore {
 public:
  // The six kinds of tax, in list order.
  static const QStringList& taxTypes();
  // The 51 state codes (the states and DC), in list order.
  static const QStringList& stateCodes();
  // The liability account a kind of tax posts to; empty for an unknown kind.
  static QString taxAccountOf(const QString& typeofTax);

  // Replaces the table of that name with this header (dated today) and its levels.
  static void write(const QString& taxDbPath, const TaxTable& table);
  // Removes the table's header and levels.
  static void remove(const QString& taxDbPath, const QString& name);
  // "<ID> <name>" of every employee of the payroll database whose state or local table is this
  // one.
  static QStringList usersOf(const QString& payrollDbPath, const QString& name);

  // The pick list: " Blank", then under a "***<kind>***" heading per group the table names.
  static QStringList pickList(const QString& taxDbPath);

  // The version lists of the update screen: a heading, a blank line, then one line per
  // Descriptions row: the kind of tax in 16 characters, the name, five blanks and m/d/yyyy.
  static QStringList versionLines(const QString& dbPath);
  struct Version {
    QString name;
    QString date;  // m/d/yyyy
  };
  // The name and date a version line holds; none for the heading and the blank line.
  static std::optional<Version> versionOf(const QString& line);
  // Installs a shipped version in place of the installed table of that name. False, with
  // nothing changed, when the versions database has no such version.
  static bool install(const QString& taxDbPath, const QString& updatesDbPath,
                      const Version& version);
};

}  // namespace qv::payroll
