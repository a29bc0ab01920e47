#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/basic/Date.h"

namespace qv::shell {

// One row of the check-printer table: column 0 carries no data, 1 the paying group, 2 the
// check style, 3 the printer's device name (or "None"), 4 the style's report file.
using CheckPrinterRow = std::array<QString, 5>;

// The printer settings of the current company, as its CompanyDefault2.MDB holds them.
struct PrinterSettings {
  QString DefaultPrinterName;
  QString ReportPrinterName;
  int CheckPrinterCount = 0;
  // Rows 0 to n; holds no rows until the settings have been loaded.
  std::vector<CheckPrinterRow> CheckPrinterTable;
};

// The company the program works in, made once at start-up and again on a change of company.
// QvLast.MDB is read here and nowhere else; the company's folder is checked here once, and
// every path of the company's files comes from here. Screens and rules take what they need of
// the company from it instead of opening QvLast.MDB themselves.
//
// Printer settings, the last transaction number and the payroll modes are filled in by
// whoever owns them (the printer settings loader, the transaction screens, the payroll menu)
// and read by everyone else; they start empty.
class CompanyContext {
 public:
  // The context of the running program. The company is read from QvLast.MDB when first asked
  // for, unless the start-up or a change of company has read it already (renew()).
  static CompanyContext& current();
  // Reads the current company of QvLast.MDB now: at start-up and on every change of company.
  // Fails with the database's error when the file cannot be read (3021 when it holds no row);
  // a Null company gives a context without one. The business year is read again when next asked
  // for; the printer settings and the last transaction number stay until their owners load
  // the new company's (the menu's start-up, the transaction screens' load).
  static CompanyContext& renew();
  // The same from a LastPath the start-up has just read with QvLast.MDB's one row (for its
  // data version), so that the file's row is read once.
  static CompanyContext& renewFrom(const std::optional<QString>& lastPath);
  // Makes the named company the current one without reading QvLast.MDB (the caller has just
  // written it there).
  static CompanyContext& renewAs(const QString& company);
  // Drops everything, as at program start (tests use it between cases).
  static void forget();

  // False when QvLast.MDB records no company (a Null LastPath).
  bool hasCompany();
  // The company's name as recorded (empty when none).
  const QString& company();
  // True when the name can be a folder of the program folder (see
  // ProgramFolder::isSafeCompanyName); a name that would lead out of it names no company.
  bool folderIsSafe();
  // Throws qv::db::DbError 3044 "'<name>' is not a valid path." when the folder is not safe.
  void requireSafeFolder();

  // The company's files, resolved case-blind; each checks the folder first (3044).
  QString booksPath();     // CompanyDefault.MDB
  QString settingsPath();  // CompanyDefault2.MDB
  QString payrollPath();   // CompanyPayroll.MDB
  QString filePath(const QString& fileName);

  // The business year of the company's settings (BusinessYear: BeginDate, EndDate), read when
  // first asked for and again after reloadBusinessYear(); nothing where the table has no row
  // or the date is Null. A failure to read the settings is thrown (qv::db::DbError).
  const std::optional<qv::basic::Date>& businessYearBegin();
  const std::optional<qv::basic::Date>& businessYearEnd();
  void reloadBusinessYear();
  // Sets the business year the company has just saved.
  void setBusinessYear(const qv::basic::Date& begin, const qv::basic::Date& end);

  // True once the company is known (read, or named by renewAs).
  bool companyKnown() const { return read_; }
  // How many times QvLast.MDB has been read since the start (tests check it is once).
  static int readsSinceStart();

  // Filled by their owners; see above.
  int LastTransactionNumber = 0;
  PrinterSettings Printers;
  bool PayrollMode = false;
  bool H2AMode = false;

 private:
  void readCompany();
  void setCompany(const QString& company, bool recorded);
  void ensureRead();
  void loadBusinessYear();

  bool read_ = false;
  bool hasCompany_ = false;
  bool folderSafe_ = false;
  QString company_;
  bool yearLoaded_ = false;
  std::optional<qv::basic::Date> yearBegin_;
  std::optional<qv::basic::Date> yearEnd_;
};

}  // namespace qv::shell
