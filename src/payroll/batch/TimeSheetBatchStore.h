#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payroll/paychecks/PaycheckRecord.h"
#include "platform/basic/Date.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Value.h"

struct sqlite3;

namespace qv::db {
class Database;
}

namespace qv::payroll {

// One regular-pay or other-pay line of a batch sheet: a paycheck's line (the batch tables have
// the paycheck tables' layout, flags included: True means the line counts toward that taxable
// wage) with its line number. A new line counts toward every taxable wage.
struct BatchPayLine : PayLine {
  BatchPayLine() { ExcludeFederal = ExcludeState = ExcludeFICA = true; }
  int lineNum = 0;
  friend bool operator==(const BatchPayLine&, const BatchPayLine&) = default;
};

// One deduction line of a batch sheet (True in a flag: the deduction is taken before that tax).
struct BatchDeductionLine : DeductionLine {
  int lineNum = 0;
  friend bool operator==(const BatchDeductionLine&, const BatchDeductionLine&) = default;
};

// A sheet's H-2A hours (its H2Prelim row).
struct BatchH2AHours {
  qv::basic::Money hoursWorked;  // to the hundredth
  qv::basic::Money h2Hours;
  bool overridden = false;
  friend bool operator==(const BatchH2AHours&, const BatchH2AHours&) = default;
};

// One batch time sheet: a TimeSheets row and its lines, each list in LineNum order.
struct BatchSheet {
  long long employeeId = 0;
  qv::basic::Date date;
  long long sequence = 0;
  std::vector<BatchPayLine> regular;
  std::vector<BatchPayLine> other;
  std::vector<BatchDeductionLine> deductions;
};

// The company's batch time-sheet database (CompanyTimeSheet.MDB) and, in H-2A mode, the
// sheets' rows of H2Prelim in H2AHours.MDB. Numbers, dates and texts reach SQL bound; dates
// as ISO dates. Every write of more than one row is one transaction, also when it spans the
// H-2A hours database (attached to the batch connection and committed once).
class TimeSheetBatchStore {
 public:
  // The grid rows a sheet can fill: lines numbered beyond them cannot be shown or posted.
  static constexpr int RegularRows = 99;
  static constexpr int OtherRows = 19;
  static constexpr int DeductionRows = 19;

  // h2aHoursDb: the company's H2AHours.MDB in H-2A mode, empty otherwise.
  explicit TimeSheetBatchStore(QString batchDb, QString h2aHoursDb = QString());

  // Copies the program folder's template into a company folder that has no file of that name
  // in any letter case. True when it copied.
  static bool CopyTemplateDatabase(const QString& companyFolder);

  const QString& path() const { return batchDb_; }
  const QString& h2aPath() const { return h2aDb_; }

  // The sheet of an employee and check date.
  std::optional<long long> findSheet(long long employeeId, const qv::basic::Date& date) const;
  // The highest sheet number plus one; 1 for an empty table.
  long long nextSequence() const;
  // The sheet by number, with its lines in LineNum order; nothing when there is no such sheet.
  std::optional<BatchSheet> load(long long sequence) const;
  std::vector<BatchPayLine> regularLines(long long sequence) const;
  // Every sheet of a check date with its lines, in EmployeeID order (as sheetsOf and load).
  std::vector<BatchSheet> loadDate(const qv::basic::Date& date) const;
  std::optional<BatchH2AHours> h2aHours(long long sequence) const;

  // Stores the sheet under its number: the header is added or rewritten, every old line of
  // the number is replaced by the lines given whose amount is not 0, numbered 1, 2, ... in the
  // order given; in H-2A mode the H2Prelim row is added or rewritten with the year of the date.
  // One transaction.
  void save(const BatchSheet& sheet, const std::optional<BatchH2AHours>& h2a = std::nullopt);
  // Removes the sheet, its lines and (in H-2A mode) its H2Prelim row. One transaction.
  void remove(long long sequence);
  // In H-2A mode, the H-2A worksheet rows of a posted sheet take its paycheck's number.
  void moveWorksheetRows(long long sheet, long long paycheck);

  // For a run that writes this database inside a transaction it holds on another connection
  // (the posting run, on the books' connection): attaches this database there as HeldAlias
  // and, in H-2A mode, the H-2A hours database as h2aAlias (kept when already attached under
  // it), until the returned object goes. Made outside any transaction.
  static constexpr const char* HeldAlias = "qvsheets";
  std::unique_ptr<qv::db::AttachedFiles> attachTo(qv::db::Database& held,
                                                  const char* h2aAlias) const;
  // Inside that transaction: the sheet, its lines and its H2Prelim row leave; with a paycheck
  // number, the sheet's H-2A worksheet rows take it (the sheet was posted as that paycheck).
  void removeWithin(qv::db::Database& held, const char* h2aAlias, long long sheet,
                    long long paycheck = 0) const;
  // The sheets of one check date, in EmployeeID order.
  std::vector<long long> sheetsOf(const qv::basic::Date& date) const;

  // The check dates in use, newest first (the saved query DatesUsed, made again when a
  // database lacks it), and oldest first (DatesUsedASC).
  std::vector<qv::basic::Date> datesUsed() const;
  std::vector<qv::basic::Date> datesUsedAscending() const;
  // Deletes and creates DatesUsed with its fixed text.
  void RecreateDatesUsed() const;

  // True when a regular-pay line of the batch database carries the reference.
  bool referenceUsed(const QString& reference) const;

  // Builds the hours-and-units worksheet of a date into HoursAndUnits (dropped and created
  // anew), one row per regular-pay line; in H-2A mode also its copy in H2AHours.MDB, ordered
  // by employee and sheet, with each employee's offered hours on the first row. The offered
  // hours are those of the sheet of the row (its own H2Prelim row), 0 for a sheet without one.
  // Returns the number of rows.
  int buildHoursAndUnits(const qv::basic::Date& date, const QString& payrollDb) const;

  static constexpr const char* DatesUsedSql =
      "Select Distinct DateUsed from TimeSheets order By DateUsed DESC";

  std::shared_ptr<qv::db::Database> db() const;

 private:
  QString batchDb_;
  QString h2aDb_;
  mutable bool heldWorksheet_ = false;  // the H-2A hours database has HoursAndUnits
};

// The H-2A hours database attached to another connection for one transaction over both files
// (schema name "h2a"); detached when it goes. Must be made outside a transaction.
class AttachedH2AHours {
 public:
  AttachedH2AHours(qv::db::Database& main, const QString& h2aHoursDb);
  ~AttachedH2AHours();
  AttachedH2AHours(const AttachedH2AHours&) = delete;
  AttachedH2AHours& operator=(const AttachedH2AHours&) = delete;
  bool attached() const { return db_ != nullptr; }
  // Runs a statement in plain SQL with its parameters bound.
  void run(const std::string& sql, const std::vector<qv::db::Value>& values) const;

 private:
  qv::db::Database* db_ = nullptr;
};

// Texts of the ISO date kept in the batch tables.
std::string isoDate(const qv::basic::Date& date);

}  // namespace qv::payroll
