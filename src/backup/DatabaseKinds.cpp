#include "backup/DatabaseKinds.h"

#include <QFileInfo>
#include <vector>

#include "backup/FileTransfer.h"

namespace qv::backup::databases {

namespace {

// The company's databases. The books lose nothing the update or the accounting program's
// start-up reads unguarded; the settings keep the printer tables every start-up loads (the
// business year and the trial balance's table are made when missing); the payroll database
// keeps what no screen makes (the report tables and the check table are made from the
// template when missing).
const std::vector<DatabaseKind>& companyKinds() {
  static const std::vector<DatabaseKind> kinds = {
      {"CompanyDefault.MDB",
       "the books",
       {"Entities", "Accounts", "Adjustments", "Group", "Details", "Records", "TaxForms",
        "TaxScheduleNames"}},
      {"CompanyDefault2.MDB",
       "the settings database",
       {"PrinterStuff", "CheckPrinters", "CheckStyles"}},
      {"CompanyPayroll.MDB",
       "the payroll database",
       {"Employees", "EmployeeTS", "EmployeeDeductions", "LaborCodes", "DefaultDeductions",
        "PayRecord", "RegularPay", "OtherPay", "Deductions", "EmployeeDetailsforReport"}},
      {"CompanyTimeSheet.MDB",
       "the time-sheet database",
       {"TimeSheets", "RegularPay", "OtherPay", "Deductions"}},
      {"H2AHours.MDB", "the H-2A hours database", {"H2Final", "H2Prelim"}},
      {"H2EmployeePayReport.MDB",
       "the H-2A report database",
       {"Employees", "PayRecord", "EmployeeDetailsforReport"}},
      {"QvBudget.MDB",
       "the budget database",
       {"ActualData", "BudgetAccounts", "BudgetEntities", "Budgets", "DistributionData",
        "DistributionPercentage", "CFHeaders"}},
      {"SimpleInvoice.MDB",
       "the invoicing database",
       {"Owner", "Customers", "Inventory", "Tracking", "Details", "Records", "PStatement"}},
      {"QvImportExceptions.MDB",
       "the time-sheet import database",
       {"FailedRecords", "SequenceDelete", "TimeSheets", "RegularPay"}},
  };
  return kinds;
}

// The program folder's own databases, with their first-run copies; the templates of a new
// company are the company's kinds.
const std::vector<DatabaseKind>& programKinds() {
  static const std::vector<DatabaseKind> kinds = [] {
    const QStringList last{"Last Path"};
    const QStringList defaults{"Company", "Tax Forms", "Tax Schedule Names", "TaxScheduleYears"};
    const QStringList lines{"PrinterLines"};
    std::vector<DatabaseKind> k = {
        {"QvLast.MDB", "the program's current-company database", last},
        {"1QvLast.MDB", "the program's current-company database", last},
        {"QvDefault.MDB", "the program's defaults database", defaults},
        {"1QvDefault.MDB", "the program's defaults database", defaults},
        {"PrinterLines.MDB", "the printer lines database", lines},
        {"1PrinterLines.MDB", "the printer lines database", lines},
        {"QvTaxDescriptions.MDB",
         "the tax-table database",
         {"Descriptions", "Brackets", "StateAbr", "CountryAbr"}},
        {"QvTaxUpdates.MDB", "the tax-table updates database", {"Descriptions", "Brackets"}},
        {"QvFlags.mdb", "the backup utility's settings", {"QvFlags"}},
    };
    for (const DatabaseKind& company : companyKinds())
      if (QLatin1String(company.name) != QLatin1String("QvImportExceptions.MDB"))
        k.push_back(company);
    return k;
  }();
  return kinds;
}

bool holdsAll(const QStringList& tables, const QStringList& wanted) {
  for (const QString& t : wanted)
    if (!tables.contains(t, Qt::CaseInsensitive)) return false;
  return true;
}

bool within(const QStringList& smaller, const QStringList& larger) {
  return smaller.size() < larger.size() && holdsAll(larger, smaller);
}

[[noreturn]] void refuse(const QString& shownName, const DatabaseKind& kind, const QString& why) {
  throw TransferError(transfer::NotADatabase,
                      QStringLiteral("The file ") + shownName + QStringLiteral(" is not ") +
                          QLatin1String(kind.what) + QStringLiteral(" of this program (") + why +
                          QStringLiteral(")."));
}

}  // namespace

const DatabaseKind* kindOf(Folder folder, const QString& fileName) {
  for (const DatabaseKind& kind : folder == Folder::Company ? companyKinds() : programKinds())
    if (fileName.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0) return &kind;
  return nullptr;
}

void checkKind(const QString& path, const QString& shownName, const DatabaseKind& kind) {
  if (QFileInfo(path).size() == 0) refuse(shownName, kind, QStringLiteral("it is empty"));
  const QStringList tables = databaseTables(path, shownName);
  // The largest of the program's databases the file holds every table of, when it is not
  // this kind or one within it.
  const DatabaseKind* other = nullptr;
  for (const DatabaseKind& candidate : programKinds())
    if (holdsAll(tables, candidate.tables) && !holdsAll(kind.tables, candidate.tables) &&
        (!other || candidate.tables.size() > other->tables.size()))
      other = &candidate;
  const bool own = holdsAll(tables, kind.tables);
  if (other && (!own || within(kind.tables, other->tables)))
    refuse(shownName, kind,
           QStringLiteral("it is ") + QLatin1String(other->what) + QStringLiteral(", ") +
               QLatin1String(other->name));
  for (const QString& t : kind.tables)
    if (!tables.contains(t, Qt::CaseInsensitive))
      refuse(shownName, kind, QStringLiteral("it has no table ") + t);
}

}  // namespace qv::backup::databases
