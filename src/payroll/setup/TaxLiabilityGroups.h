#pragma once

#include <QString>
#include <QStringList>

namespace qv::payroll {

// Makes sure the company's books hold the liability group of every state and local tax table
// its employees use (the group the table's Descriptions row names), adding the missing ones in
// one transaction. Only adds; names reach SQL bound and compare as the database compares text.
class TaxLiabilityGroups {
 public:
  struct Result {
    int added = 0;
    // Tables an employee names that the tax database no longer holds; passed over.
    QStringList missingTables;
  };
  static Result AddTaxLiabilityGroups(const QString& booksDbPath, const QString& payrollDbPath,
                                      const QString& taxDbPath);
  static QString missingTablesMessage(const QStringList& tables);
};

}  // namespace qv::payroll
