#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::payroll {

// The payroll databases by the one name each has here. The program spells several of them in
// more than one way (qvtaxdescriptions.mdb, QvTaxDescriptions.MDB; companyTimeSheet.MDB), and a
// company folder may hold a copy under any letter case, so every path goes through the
// case-blind look-up: an existing file is found whatever its case, a missing one gets the name
// below.
class PayrollFiles {
 public:
  static constexpr const char* CompanyPayroll = "CompanyPayroll.MDB";
  static constexpr const char* CompanyTimeSheet = "CompanyTimeSheet.MDB";
  static constexpr const char* H2AHours = "H2AHours.MDB";
  static constexpr const char* H2EmployeePayReport = "H2EmployeePayReport.MDB";
  static constexpr const char* TaxDescriptions = "QvTaxDescriptions.MDB";
  static constexpr const char* TaxUpdates = "QvTaxUpdates.MDB";

  // A program-folder database or template.
  static QString programFile(const QString& name);
  // A company's database.
  static QString companyFile(const QString& company, const QString& name);
  // The tax database and the versions database of the program folder.
  static QString taxDatabase() { return programFile(QString::fromLatin1(TaxDescriptions)); }
  static QString taxUpdates() { return programFile(QString::fromLatin1(TaxUpdates)); }

  // Templates of the program folder copied to their targets, none of them when one is damaged
  // (DbError 3049, the file named with what mends it); DbError 3024 when one cannot be copied.
  struct TemplateCopy {
    const char* name;  // of the template in the program folder
    QString target;
  };
  static void copyTemplates(const std::vector<TemplateCopy>& copies);

  // The names of the databases ("*.MDB", any case) a folder holds now.
  static QStringList databasesIn(const QString& folder);
  // True when the listing holds the name, letters compared without regard to case.
  static bool listed(const QStringList& listing, const QString& name);
};

}  // namespace qv::payroll
