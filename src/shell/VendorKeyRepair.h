#pragma once

#include <QString>
#include <QStringList>

namespace qv::db {
class Database;
}

namespace qv::shell {

// Restores the vendor file's keys: every row of VendorDescription ends with a usable name (not
// Null, "", " ", and without an apostrophe), a non-empty vType and a vIndex equal to its key
// (VName, or VName "@" vType when vType is not exactly " "), unique among the rows. Rows
// without a usable name, and rows whose key another row of the same name and extension already
// holds, are deleted. The start-up and the database verification both repair by this one rule.
// Nothing else is read or written (the vendors' template lines stay under the key they were
// written with). No message; a database failure is thrown as qv::db::DbError.
class VendorKeyRepair {
 public:
  // `repairs`, when given, gets one line per row deleted or changed, as the user reads it.
  static void run(qv::db::Database& books, QStringList* repairs = nullptr);
  static void run(const QString& booksPath);
  // Whether run() would change a row (read only).
  static bool needed(qv::db::Database& books);

  // The key a row must carry.
  static QString keyOf(const QString& vName, const QString& vType);
};

}  // namespace qv::shell
