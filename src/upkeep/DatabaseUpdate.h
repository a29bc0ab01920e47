#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/files/ProgramFolder.h"

namespace qv::db {
class Database;
}

namespace qv::upkeep {

// The database update: the defaults database, every company's books and the template books
// of the program folder brought up to the current data layout, then the data version recorded.
// Every step adds only what is missing or writes fixed values, so a second run changes
// nothing. Each company is patched in one transaction: it is updated whole or left as it was.
class DatabaseUpdate {
 public:
  static constexpr const char* DataVersion = qv::files::CurrentDataVersion;

  enum class Status { NotUpdated, Updated, NotACompany, PassedOver, Failed };
  struct Company {
    QString folder;
    Status status = Status::NotUpdated;
    QString problem;  // why it failed, for the user
    QStringList notes;
  };
  struct Progress {
    std::function<void(const QString& label)> label;
    std::function<void(int index, Status status)> folderDone;
  };
  struct Result {
    std::vector<Company> companies;
    bool versionRecorded = false;
    // Failures of companies, or of the program folder's own databases.
    QStringList problems;
    QStringList notes;
  };

  // The company folders in the order the update visits them.
  static QStringList folders();
  static Result run(const QStringList& folders, const Progress& progress = {});

  // The steps, for the tests; each runs inside the caller's transaction.
  static void patchDefaultsDatabase(qv::db::Database& defaults);
  // Throws std::runtime_error (with the pair named) when a clean-up or rename would turn two
  // stored keys into one; the caller undoes the company's changes.
  static void patchCompanyBooks(qv::db::Database& books, QStringList* notes = nullptr);
  // The settings database (CompanyDefault2.MDB) attached to the books' connection under this
  // name while its company is updated.
  static constexpr const char* SettingsSchema = "qvsettings";
  // The business year table of the settings attached to the books, with its row.
  static void ensureBusinessYear(qv::db::Database& books);
  static void patchChartTemplates(qv::db::Database& defaults);
  static void patchTemplateBooks(qv::db::Database& templateBooks);
  static void correctDefaultTaxLines(qv::db::Database& defaults);
  static void recreateAccountSortQueries(qv::db::Database& books);
  static void addLedgerFields(qv::db::Database& books);
  static void addVendor1099Fields(qv::db::Database& books);
  static void cleanGroupAndEnterpriseKeys(qv::db::Database& books);
  // A line of a bank account keeps its own reconciliation mark (Records.RecDate).
  static void addLineReconciliation(qv::db::Database& books);
  // The saved queries whose text the current layout changed (the reconciliation items, the
  // net-worth statements) as the template books hold them.
  static void takeTemplateQueries(qv::db::Database& books, qv::db::Database& templateBooks);

  static QString statusText(Status status);
  static QString failureMessage(const Result& result);
};

}  // namespace qv::upkeep
