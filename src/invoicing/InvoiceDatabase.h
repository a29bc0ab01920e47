#pragma once

#include <QString>
#include <memory>

namespace qv::db {
class Database;
}

namespace qv::invoicing {

// The company's own sales ledger: SimpleInvoice.MDB in the company folder, a copy of the
// program folder's template.
class InvoiceDatabase {
 public:
  static constexpr const char* FileName = "SimpleInvoice.MDB";

  // The current company (LastPath of QvLast.MDB); empty when none is recorded. A name that
  // would lead out of the program folder counts as none.
  static QString currentCompany();
  // The message and the end of the program when no company is recorded.
  static QString noCompanyMessage();

  static QString companyFolder(const QString& company);
  // True when the folder's database list holds SimpleInvoice.MDB in any letter case.
  static bool isProvisioned(const QString& companyFolder);
  // Copies the template into the folder unless it has the database already; true when a copy
  // was made. Fails with the engine's error 3024 when the template is missing and 3044 when the
  // folder is.
  static bool copyTemplateDatabase(const QString& companyFolder);
  // The database file of the folder, found without regard to letter case.
  static QString path(const QString& companyFolder);
  static std::shared_ptr<qv::db::Database> open(const QString& companyFolder);
};

}  // namespace qv::invoicing
