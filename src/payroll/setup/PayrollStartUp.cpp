/*
 * Brings a company's payroll databases and the shared tax database up to the form the payroll code
 * expects: missing files are copied from templates, missing date fields added, stored text
 * cleaned, and the H-2A hours summed from pay lines. PayrollPaths gathers the paths and one
 * listing of the company folder, and the provisioning functions decide from that listing what is
 * missing. Most steps look first and do nothing when their work is already done, so they can run
 * at each start. Problems with employee numbers come back as messages and do not stop the run.
 */
#include "payroll/setup/PayrollStartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/TaxBrackets.h"
#include "payroll/setup/TaxTableStore.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::DbError;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::TransactionGuard;
using qv::files::FileOps;
using qv::files::ProgramFolder;

namespace {

std::string path8(const QString& path) { return path.toStdString(); }

FieldInfo dateField(const char* name) { return qv::db::makeField(name, FieldType::Date); }

QString plain(double number) { return QString::fromStdString(qv::basic::Str(number)); }

// Adds a date field and fills it in one transaction, so that a field is never there unfilled.
void addFilledDateField(Database& db, const char* table, const char* field, const char* fillSql) {
  // A field that exists is left as it is, including any empty dates in it; the fill runs only when
  // the field is added here. Without a fill statement the new field stays empty.
  if (db.hasField(table, field)) return;
  TransactionGuard tx(db);
  db.addField(table, dateField(field));
  if (fillSql) db.execute(fillSql);
  tx.commit();
}

// Rewrites, through CleanEntryText, every value of a text field that begins with a blank (one
// blank alone is the stored empty text and stays).
void cleanLeadingBlanks(
    Database& db, const char* table, const char* field,
    const std::function<void(const qv::db::Recordset&, const QString&)>& onCleaned = {}) {
  // Table and field names are joined into the SQL text because names cannot be bound as values.
  // The callers in this file pass literals.
  const std::string f = field;
  auto rs = db.openRecordset("Select * from " + std::string(table) + " where " + f +
                             " <> ' ' and left(" + f + ",1) = ' '");
  TransactionGuard tx(db);
  for (; !rs->EOF(); rs->MoveNext()) {
    const QString cleaned = qv::shell::CleanEntryText(qv::shell::textOf(rs->field(f)));
    // Called before the row is edited, so the callback sees the stored row beside its cleaned
    // text.
    if (onCleaned) onCleaned(*rs, cleaned);
    rs->Edit();
    rs->setField(f, cleaned.toStdString());
    rs->Update();
  }
  tx.commit();
}

}  // namespace

// The folder is listed once, here, and present answers from that listing. Files created afterwards
// do not show up, so a caller that needs to see them must build a new PayrollPaths.
PayrollPaths PayrollPaths::of(const QString& company) {
  PayrollPaths p;
  p.company = company;
  p.companyFolder = FileOps::resolvePath(ProgramFolder::companyPath(company));
  auto file = [&](const char* name) {
    return PayrollFiles::companyFile(company, QString::fromLatin1(name));
  };
  p.payrollDb = file(PayrollFiles::CompanyPayroll);
  p.timeSheetDb = file(PayrollFiles::CompanyTimeSheet);
  p.h2aHoursDb = file(PayrollFiles::H2AHours);
  p.h2aReportDb = file(PayrollFiles::H2EmployeePayReport);
  p.booksDb = file("CompanyDefault.MDB");
  p.settingsDb = file("CompanyDefault2.MDB");
  p.listing = PayrollFiles::databasesIn(p.companyFolder);
  return p;
}

bool PayrollPaths::present(const char* database) const {
  return PayrollFiles::listed(listing, QString::fromLatin1(database));
}

QString PayrollStartUp::tooLongSsnMessage(long long employeeId) {
  return QStringLiteral("Employee ") + plain(static_cast<double>(employeeId)) +
         QStringLiteral(
             " does not have a valid Social Security Number.  You willhave to go to Employee "
             "Setup and make corrections.");
}

QString PayrollStartUp::h2aBuildMessage() {
  return QStringLiteral("I need to update payroll databases.\rThis may take a little time.");
}

void PayrollStartUp::UpgradeTaxDescriptions(const QString& taxDbPath) {
  auto db = Database::open(path8(taxDbPath));
  addFilledDateField(*db, "Descriptions", "Date", "Update Descriptions Set [Date] = #1/1/2001#");
}

// Returns false without an error when there is nothing to do or nothing to install from: the table
// is already described, the updates database is missing, or it has no row for the table with a
// readable date. Otherwise the result is that of the install.
bool PayrollStartUp::AddAdditionalMedicareTable(const QString& taxDbPath,
                                                const QString& updatesDbPath) {
  const std::vector<qv::db::Value> name = {path8(AdditionalMedicareTable)};
  if (!Database::open(path8(taxDbPath))
           ->openRecordset("Select TableName from Descriptions where TableName = ?", name)
           ->EOF())
    return false;
  const QString updates =
      FileOps::resolvePath(updatesDbPath.isEmpty() ? PayrollFiles::taxUpdates() : updatesDbPath);
  if (!QFileInfo(updates).isFile()) return false;
  // Newest date first, so the first row names the latest edition of the table.
  auto newest =
      Database::open(path8(updates))
          ->openRecordset(
              "Select [Date] from Descriptions where TableName = ? Order By [Date] Desc", name);
  if (newest->EOF()) return false;
  const auto date = qv::basic::parseDate(newest->field("Date").toString());
  if (!date) return false;
  // The install is asked for by table name and date text without leading zeros, so March 5, 2020
  // is passed as 3/5/2020.
  return TaxTableStore::install(
      taxDbPath, updates,
      {AdditionalMedicareTable, QString::fromStdString(qv::basic::Format(*date, "m/d/yyyy"))});
}

// The order matters: the files must exist before they are opened, and the fields are added before
// the rows are cleaned. Only databases absent from the listing are copied, so a company's existing
// data is not replaced. Both go into one copyTemplates call, so a damaged template for one keeps
// the other from being copied too.
QStringList PayrollStartUp::ProvisionPayrollDatabases(const PayrollPaths& paths) {
  std::vector<PayrollFiles::TemplateCopy> missing;
  if (!paths.present(PayrollFiles::CompanyPayroll))
    missing.push_back({PayrollFiles::CompanyPayroll, paths.payrollDb});
  if (!paths.present(PayrollFiles::CompanyTimeSheet))
    missing.push_back({PayrollFiles::CompanyTimeSheet, paths.timeSheetDb});
  PayrollFiles::copyTemplates(missing);
  {
    // The inner block closes this connection before CleanEmployeeSSNs opens the same file again.
    auto db = Database::open(path8(paths.payrollDb));
    // No fill for either field, as no other column is used to supply these dates.
    addFilledDateField(*db, "Employees", "DOB", nullptr);
    addFilledDateField(*db, "Employees", "DOH", nullptr);
  }
  const QStringList messages = CleanEmployeeSSNs(paths.payrollDb);
  // Both databases have a RegularPay table, and its references are cleaned in each.
  for (const QString& lines : {paths.payrollDb, paths.timeSheetDb}) {
    auto db = Database::open(path8(lines));
    cleanLeadingBlanks(*db, "RegularPay", "Reference");
  }
  return messages;
}

QStringList PayrollStartUp::CleanEmployeeSSNs(const QString& payrollDbPath) {
  auto db = Database::open(path8(payrollDbPath));
  QStringList messages;
  cleanLeadingBlanks(*db, "Employees", "SSN",
                     [&](const qv::db::Recordset& row, const QString& cleaned) {
                       // The length is measured on the cleaned text, and only rows that began with
                       // a blank get this far. The cleaned number is stored even when a message is
                       // added for it.
                       if (cleaned.size() > 11)
                         messages << tooLongSsnMessage(row.field("ID").toInt());
                     });
  return messages;
}

// New columns are filled from the record's own date. The updates after that run on each call and
// fill dates still empty in records stored since.
void PayrollStartUp::UpgradePayRecordPeriodDates(const QString& payrollDbPath) {
  auto db = Database::open(path8(payrollDbPath));
  addFilledDateField(*db, "PayRecord", "PayrollPeriodBeginDate",
                     "Update PayRecord Set PayrollPeriodBeginDate = [Date]");
  addFilledDateField(*db, "PayRecord", "PayrollPeriodEndDate",
                     "Update PayRecord Set PayrollPeriodEndDate = [Date]");
  TransactionGuard tx(*db);
  db->execute(
      "Update PayRecord Set PayrollPeriodBeginDate = [Date] Where "
      "IsNull(PayrollPeriodBeginDate) = True");
  // Must follow the update of the begin dates, because it copies from them. A record dated 3/15
  // with both dates empty ends with 3/15 in both; one that has only a begin date of 3/1 gets 3/1
  // as its end.
  db->execute(
      "Update PayRecord Set PayrollPeriodEndDate = PayrollPeriodBeginDate Where "
      "IsNull(PayrollPeriodEndDate) = True");
  tx.commit();
}

// Unlike copyTemplates, a damaged template or a failed copy is reported as false, not thrown, so
// the caller can go on without the report database.
bool PayrollStartUp::ProvisionH2ReportDatabase(const PayrollPaths& paths) {
  if (paths.present(PayrollFiles::H2EmployeePayReport)) return true;
  const QString templ =
      PayrollFiles::programFile(QString::fromLatin1(PayrollFiles::H2EmployeePayReport));
  // A damaged template is passed over as a failed copy is (the start told its damage).
  if (qv::db::TemplateFiles::problemOf({path8(templ)})) return false;
  return FileOps::copyFile(templ, paths.h2aReportDb);
}

bool PayrollStartUp::H2AHoursMissing(const PayrollPaths& paths) {
  return !paths.present(PayrollFiles::H2AHours);
}

namespace {

// One pass of the H-2A build: the lines of a RegularPay table summed into an hours table.
void fillHours(Database& lines, Database& hours, const char* table, long& counter, int every,
               const PayrollStartUp::Progress& progress) {
  // Sorted so that the first line of a sequence creates the hours row; TheYear and EmployeeID come
  // from that line alone.
  auto rs = lines.openRecordset("Select * from RegularPay Order By Sequence,LineNum");
  long count = 0;
  // The count is taken after moving to the last row, then the cursor goes back to the start. An
  // empty recordset has no last row, so it skips this and reports 0.
  if (!rs->EOF()) {
    rs->MoveLast();
    count = rs->RecordCount();
    rs->MoveFirst();
  }
  if (progress.pass)
    progress.pass(plain(static_cast<double>(count)) + QStringLiteral(" records to process"),
                  QStringLiteral("Updating.  Please Wait"));
  const std::string lookUp = std::string("Select * from ") + table + " where Sequence = ?";
  for (; !rs->EOF(); rs->MoveNext()) {
    const qv::db::Value sequence = rs->field("Sequence");
    const qv::basic::Money lineHours = rs->field("Hours").toMoney();  // to the hundredth
    // One row per sequence. Lines of 8.00 and 2.50 hours with the same sequence add a row with
    // 8.00 and then raise it to 10.50, in HoursWorked and H2Hours alike.
    auto row = hours.openRecordset(lookUp, {sequence});
    if (row->EOF()) {
      row->AddNew();
      row->setField("Sequence", sequence);
      row->setField("HoursWorked", lineHours);
      row->setField("H2Hours", lineHours);
      row->setField("TheYear", rs->field("TheYear"));
      row->setField("EmployeeID", rs->field("ID"));
    } else {
      row->Edit();
      row->setField("HoursWorked", row->field("HoursWorked").toMoney() + lineHours);
      row->setField("H2Hours", row->field("H2Hours").toMoney() + lineHours);
    }
    row->Update();
    row->Close();
    ++counter;
    // The counter counts lines, not rows written, and runs on from one pass to the next. If the
    // first pass ends at 2,950 after reports at 1,000 and 2,000, the second, reporting every 100,
    // first shows 3,000.
    if (counter % every == 0 && progress.label)
      progress.label(QStringLiteral("Updated ") + plain(static_cast<double>(counter)) +
                     QStringLiteral(" Records.  Please Wait"));
  }
}

}  // namespace

void PayrollStartUp::BuildH2AHours(const PayrollPaths& paths, const Progress& progress) {
  if (!H2AHoursMissing(paths)) return;
  // The hours are built under a name that does not end in .MDB, so a half-made file is not listed
  // as a database. The real name appears only once the build is complete.
  const QString building = paths.h2aHoursDb + QStringLiteral(".building");
  QFile::remove(building);  // a build that stopped before left only this
  PayrollFiles::copyTemplates({{PayrollFiles::H2AHours, building}});
  try {
    {
      // Both passes share one transaction. The block ends before the rename so that the database
      // is closed by then, since an open file may refuse to be renamed.
      auto hours = Database::open(path8(building));
      TransactionGuard tx(*hours);
      long counter = 0;
      fillHours(*Database::open(path8(paths.payrollDb)), *hours, "H2Final", counter, 1000,
                progress);
      fillHours(*Database::open(path8(paths.timeSheetDb)), *hours, "H2Prelim", counter, 100,
                progress);
      tx.commit();
    }
    QString error;
    if (!FileOps::renameFile(building, paths.h2aHoursDb, &error))
      throw DbError(qv::shell::PathFileAccessError, "Path/File access error " + path8(error));
  } catch (...) {
    // Any failure, the rename included, removes the partial file and passes the error on. The
    // hours database is then still missing, so a later call starts the build afresh.
    QFile::remove(building);
    throw;
  }
}

}  // namespace qv::payroll
