/*
 * Keeps time sheets in the batch database: a TimeSheets row per sheet, with its pay and deduction
 * lines in three tables tied to it by Sequence. save() and remove() change a whole sheet in one
 * transaction, with the H-2A hours database attached beforehand so that its row changes along. For
 * work inside a connection held by the caller, attachTo() must come before removeWithin(), which
 * leaves the commit to that caller. Other methods read sheets singly or by date, list the dates in
 * use and rebuild the HoursAndUnits worksheet for a date.
 */
#include "payroll/batch/TimeSheetBatchStore.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <map>

#include "payroll/setup/PayrollFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowFields.h"
#include "platform/db/RowReader.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::db::Database;
using qv::db::DbError;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Recordset;
using qv::db::RowFields;
using qv::db::TransactionGuard;
using qv::db::Value;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return qv::shell::textOf(v); }
long long whole(const Value& v) { return v.toInt(); }

// Text that does not parse gives a default Date rather than an error, and any time of day is
// dropped, so stored dates compare by day alone.
Date dateOf(const Value& v) {
  const auto d = qv::basic::parseDate(v.toString());
  return d ? d->dateOnly() : Date{};
}

// A line's flag: one without a value is not False, it counts.
template <typename Row>
bool flagCounts(const Row& rs, const char* field) {
  const Value v = rs.field(field);
  return v.isNull() || v.toBool();
}

// A recordset's current row, or a forward read's (RowFields), read by field name.
template <typename Row>
BatchPayLine payLineOf(const Row& rs) {
  // Serves load() through a recordset and loadDate() through a forward read, so a column added
  // here reaches both. The line number read at the end becomes the row the line takes on screen.
  BatchPayLine l;
  l.Reference = q(rs.field("Reference"));
  l.TypeOfPay = q(rs.field("typeofpay"));
  l.LaborCode = q(rs.field("LaborCode"));
  l.Rate = rs.field("Rate").toFourPlaces();
  l.Hours = rs.field("Hours").toMoney();
  l.Units = rs.field("Units").toMoney();
  l.Amount = rs.field("Amount").toMoney();
  l.Entity = q(rs.field("Entity"));
  l.Account = q(rs.field("Account"));
  l.Enterprise = q(rs.field("Enterprise"));
  l.Group = q(rs.field("Group"));
  l.ExcludeFederal = flagCounts(rs, "ExcludeFederal");
  l.ExcludeState = flagCounts(rs, "ExcludeState");
  l.ExcludeFICA = flagCounts(rs, "ExcludeFICA");
  l.lineNum = static_cast<int>(whole(rs.field("LineNum")));
  return l;
}

// The counterpart of payLineOf() for deductions, again shared by load() and loadDate(); it has a
// weight where a pay line has rate and hours.
template <typename Row>
BatchDeductionLine deductionOf(const Row& rs) {
  BatchDeductionLine l;
  l.Deduction = q(rs.field("Deduction"));
  l.Units = rs.field("Units").toMoney();
  l.Weight = rs.field("Weight").toMoney();
  l.Amount = rs.field("Amount").toMoney();
  l.Entity = q(rs.field("Entity"));
  l.Account = q(rs.field("Account"));
  l.Enterprise = q(rs.field("Enterprise"));
  l.Group = q(rs.field("Group"));
  l.ExemptFederal = flagCounts(rs, "ExemptFederal");
  l.ExemptState = flagCounts(rs, "ExemptState");
  l.ExemptFICA = flagCounts(rs, "ExemptFICA");
  l.lineNum = static_cast<int>(whole(rs.field("LineNum")));
  return l;
}

// Follows the table name, so RegularPay and OtherPay share one column list. The values in
// insertPayLines() are bound by position and must keep this order; Group stands in brackets
// because it is an SQL keyword.
constexpr const char* kPayInsert =
    " (Sequence, Reference, typeofpay, LaborCode, Rate, Hours, Units, Amount, Entity, Account, "
    "Enterprise, [Group], ExcludeFederal, ExcludeState, ExcludeFICA, LineNum, ID, TheYear) "
    "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Writes the lines in the order given and numbers them afresh, ignoring their own lineNum. It only
// adds rows, so the sheet's old lines must be deleted first.
void insertPayLines(Database& db, const char* table, const std::vector<BatchPayLine>& lines,
                    long long sequence, long long employee, int year) {
  const std::string sql = std::string("Insert Into ") + table + kPayInsert;
  int n = 0;
  for (const BatchPayLine& l : lines) {
    if (l.Amount.isZero()) continue;
    ++n;
    // An empty reference is stored as one blank, the same filler the screen uses.
    db.execute(sql,
               {sequence, s8(l.Reference.isEmpty() ? QStringLiteral(" ") : l.Reference),
                s8(l.TypeOfPay), s8(l.LaborCode), l.Rate, l.Hours, l.Units, l.Amount, s8(l.Entity),
                s8(l.Account), s8(l.Enterprise), s8(l.Group), Value(l.ExcludeFederal),
                Value(l.ExcludeState), Value(l.ExcludeFICA), n, employee, year});
  }
}

void insertDeductions(Database& db, const std::vector<BatchDeductionLine>& lines,
                      long long sequence, long long employee, int year) {
  int n = 0;
  for (const BatchDeductionLine& l : lines) {
    // Numbered as the pay lines are: zero amounts are passed over and the rest count up from 1
    // without gaps.
    if (l.Amount.isZero()) continue;
    ++n;
    db.execute(
        "Insert Into Deductions (Sequence, Deduction, Units, Weight, Amount, Entity, Account, "
        "Enterprise, [Group], ExemptFederal, ExemptState, ExemptFICA, LineNum, ID, TheYear) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {sequence, s8(l.Deduction), l.Units, l.Weight, l.Amount, s8(l.Entity), s8(l.Account),
         s8(l.Enterprise), s8(l.Group), Value(l.ExemptFederal), Value(l.ExemptState),
         Value(l.ExemptFICA), n, employee, year});
  }
}

// Removes the lines but not the TimeSheets row, which save() keeps and remove() deletes itself. It
// opens no transaction, so it belongs inside the caller's.
void deleteLines(Database& db, long long sequence) {
  for (const char* table : {"RegularPay", "OtherPay", "Deductions"})
    db.execute(std::string("Delete * from ") + table + " where Sequence = ?", {sequence});
}

[[noreturn]] void fail(sqlite3* db) { qv::db::throwStepFailure(db); }

// A statement in SQLite's own SQL, for the tables of an attached file (Jet SQL names no other
// database): bound and run as one step of the database layer, through the statement the
// connection keeps for its text (a posting run removes every sheet with the same few).
void runSql(Database& db, const std::string& sql, const std::vector<Value>& params) {
  qv::db::StepFault::point();
  qv::db::LentStatement s = db.lend(sql);
  s.bind(params);
  // One step completes a statement that returns no rows, which is what the callers pass; a row
  // coming back is not treated as a failure either.
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db.handle());
}

// Takes the name of a stored query that has a DateUsed column; the order of the dates is the
// query's own.
std::vector<Date> datesOf(Database& db, const char* query) {
  std::vector<Date> dates;
  for (auto rs = db.openRecordset(query); !rs->EOF(); rs->MoveNext())
    dates.push_back(dateOf(rs->field("DateUsed")));
  return dates;
}

FieldInfo field(const char* name, FieldType type, int size = 0) {
  return qv::db::makeField(name, type, size);
}

}  // namespace

// The one text form for check dates in this store: save() writes it and the searches by date
// compare with it, so a change of form would have to cover both.
std::string isoDate(const Date& date) { return date.dateOnly().isoText(); }

AttachedH2AHours::AttachedH2AHours(Database& main, const QString& h2aHoursDb) {
  // Attaching a missing file would create it: a company without the H-2A hours has no rows there.
  if (h2aHoursDb.isEmpty() || !QFileInfo::exists(h2aHoursDb)) return;
  sqlite3* db = main.handle();
  sqlite3_stmt* s = nullptr;
  // The path is bound as a value instead of being pasted into the SQL, so a quote in a folder name
  // does no harm.
  if (sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS h2a", -1, &s, nullptr) != SQLITE_OK) fail(db);
  const std::string path = s8(h2aHoursDb);
  sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  // Finalized before the result is tested, so the statement is released on the failing path too.
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) fail(db);
  // Set only once the attach has worked; run() and the destructor go by it and do nothing without
  // it.
  db_ = &main;
}

// SQLite refuses to detach a database in the middle of a transaction, so this object must outlive
// the transaction guard: declare it before the guard. A failure is dropped here because a
// destructor should not throw; sqlite3_free() accepts the null left by a success.
AttachedH2AHours::~AttachedH2AHours() {
  if (!db_) return;
  char* e = nullptr;
  sqlite3_exec(db_->handle(), "DETACH DATABASE h2a", nullptr, nullptr, &e);
  sqlite3_free(e);
}

// Does nothing when no file is attached, so callers can issue their H-2A statements without asking
// first.
void AttachedH2AHours::run(const std::string& sql, const std::vector<Value>& values) const {
  if (db_) runSql(*db_, sql, values);
}

TimeSheetBatchStore::TimeSheetBatchStore(QString batchDb, QString h2aHoursDb)
    : batchDb_(std::move(batchDb)), h2aDb_(std::move(h2aHoursDb)) {}

std::shared_ptr<Database> TimeSheetBatchStore::db() const { return Database::open(s8(batchDb_)); }

bool TimeSheetBatchStore::CopyTemplateDatabase(const QString& companyFolder) {
  const QString name = QString::fromLatin1(PayrollFiles::CompanyTimeSheet);
  // A company that already has the file keeps it: the template is copied only when the name is not
  // listed in the folder, and the result tells whether a copy was made.
  if (PayrollFiles::listed(PayrollFiles::databasesIn(companyFolder), name)) return false;
  PayrollFiles::copyTemplates(
      {{PayrollFiles::CompanyTimeSheet, QDir(companyFolder).filePath(name)}});
  return true;
}

std::optional<long long> TimeSheetBatchStore::findSheet(long long employeeId,
                                                        const Date& date) const {
  auto rs =
      db()->openRecordset("Select Sequence from TimeSheets where EmployeeID = ? and DateUsed = ?",
                          {employeeId, isoDate(date)});
  if (rs->EOF()) return std::nullopt;
  return whole(rs->field("Sequence"));
}

long long TimeSheetBatchStore::nextSequence() const {
  auto rs = db()->openRecordset("Select Max(Sequence) as Highest from TimeSheets");
  // One above the highest number in use: sheets 3 and 7 give 8, not 4. Nothing is reserved, so the
  // same number comes back until a sheet is saved under it, and a removed highest number is given
  // out again.
  return rs->EOF() ? 1 : whole(rs->field("Highest")) + 1;
}

std::vector<BatchPayLine> TimeSheetBatchStore::regularLines(long long sequence) const {
  std::vector<BatchPayLine> lines;
  for (auto rs = db()->openRecordset("Select * from RegularPay where Sequence = ? order by LineNum",
                                     {sequence});
       !rs->EOF(); rs->MoveNext())
    lines.push_back(payLineOf(*rs));
  return lines;
}

std::optional<BatchSheet> TimeSheetBatchStore::load(long long sequence) const {
  auto database = db();
  auto head = database->openRecordset("Select * from TimeSheets where Sequence = ?", {sequence});
  // The TimeSheets row decides whether a sheet exists; lines left under a number without that row
  // are not returned.
  if (head->EOF()) return std::nullopt;
  BatchSheet sheet;
  sheet.sequence = sequence;
  sheet.employeeId = whole(head->field("EmployeeID"));
  sheet.date = dateOf(head->field("DateUsed"));
  sheet.regular = regularLines(sequence);
  for (auto rs = database->openRecordset(
           "Select * from OtherPay where Sequence = ? order by LineNum", {sequence});
       !rs->EOF(); rs->MoveNext())
    sheet.other.push_back(payLineOf(*rs));
  for (auto rs = database->openRecordset(
           "Select * from Deductions where Sequence = ? order by LineNum", {sequence});
       !rs->EOF(); rs->MoveNext())
    sheet.deductions.push_back(deductionOf(*rs));
  return sheet;
}

// Loads all sheets of a date with four reads in total instead of several for each sheet.
std::vector<BatchSheet> TimeSheetBatchStore::loadDate(const Date& date) const {
  auto database = db();
  std::vector<BatchSheet> sheets;
  std::map<long long, size_t> bySequence;
  const std::string day = isoDate(date);
  // Every read forward once, no row kept: the date's sheets, then each table's lines of the
  // date in one read.
  {
    auto reader = database->readRows(
        "Select * from TimeSheets where DateUsed = ? order by EmployeeID, Sequence", {day});
    RowFields rs(*reader);
    while (rs.next()) {
      BatchSheet sheet;
      sheet.sequence = whole(rs.field("Sequence"));
      sheet.employeeId = whole(rs.field("EmployeeID"));
      sheet.date = dateOf(rs.field("DateUsed"));
      // Sheets come ordered by employee but lines by sequence, so this maps a number to its place
      // in the vector. If sheet 12 comes first and sheet 7 second, a line of 7 goes to sheets[1].
      // An index is kept, not a pointer, because the vector moves its elements as it grows.
      bySequence.emplace(sheet.sequence, sheets.size());
      sheets.push_back(std::move(sheet));
    }
  }
  auto linesOf = [&](const char* table, const auto& add) {
    auto reader = database->readRows(
        std::string("Select * from ") + table +
            " where Sequence In (Select Sequence from TimeSheets where DateUsed = ?) order "
            "by Sequence, LineNum",
        {day});
    RowFields rs(*reader);
    while (rs.next()) {
      const auto it = bySequence.find(whole(rs.field("Sequence")));
      // A line whose sheet was not among those read above is passed over.
      if (it != bySequence.end()) add(sheets[it->second], rs);
    }
  };
  linesOf("RegularPay",
          [](BatchSheet& s, const RowFields& rs) { s.regular.push_back(payLineOf(rs)); });
  linesOf("OtherPay", [](BatchSheet& s, const RowFields& rs) { s.other.push_back(payLineOf(rs)); });
  linesOf("Deductions",
          [](BatchSheet& s, const RowFields& rs) { s.deductions.push_back(deductionOf(rs)); });
  return sheets;
}

std::optional<BatchH2AHours> TimeSheetBatchStore::h2aHours(long long sequence) const {
  // Nothing is returned both outside H-2A mode and for a sheet without an hours row; the screen
  // then stays at its zero hours.
  if (h2aDb_.isEmpty()) return std::nullopt;
  auto rs = Database::open(s8(h2aDb_))
                ->openRecordset("Select * from H2Prelim where Sequence = ?", {sequence});
  if (rs->EOF()) return std::nullopt;
  return BatchH2AHours{rs->field("HoursWorked").toMoney(), rs->field("H2Hours").toMoney(),
                       rs->field("Overridden").toBool()};
}

void TimeSheetBatchStore::save(const BatchSheet& sheet, const std::optional<BatchH2AHours>& h2a) {
  auto database = db();
  // The hours row is written only with both a hours database and hours from the caller. Otherwise
  // an empty path is handed on and nothing is attached.
  const bool h2aMode = !h2aDb_.isEmpty() && h2a.has_value();
  AttachedH2AHours hours(*database, h2aMode ? h2aDb_ : QString());
  // Declared after the attachment and so destroyed before it: the transaction is over by the time
  // the file is detached, on a throw as well.
  TransactionGuard tx(*database);
  const long long seq = sheet.sequence;
  // The year stamped on each line is that of the check date, so a sheet dated 01/15/2025 for work
  // done in December carries 2025.
  const int year = sheet.date.year;
  const long long changed =
      database->execute("Update TimeSheets Set EmployeeID = ?, DateUsed = ? where Sequence = ?",
                        {sheet.employeeId, isoDate(sheet.date), seq});
  // SQLite counts the rows an update matches even when their values stay the same, so zero means
  // that no row has this number and the sheet is new.
  if (changed == 0)
    database->execute("Insert Into TimeSheets (EmployeeID, DateUsed, Sequence) Values (?, ?, ?)",
                      {sheet.employeeId, isoDate(sheet.date), seq});
  deleteLines(*database, seq);
  insertPayLines(*database, "RegularPay", sheet.regular, seq, sheet.employeeId, year);
  insertPayLines(*database, "OtherPay", sheet.other, seq, sheet.employeeId, year);
  insertDeductions(*database, sheet.deductions, seq, sheet.employeeId, year);
  if (h2aMode) {
    // Deleting first keeps one hours row per sheet, whether or not it was stored before.
    hours.run("Delete From h2a.H2Prelim Where Sequence = ?", {seq});
    hours.run(
        "Insert Into h2a.H2Prelim (Sequence, HoursWorked, H2Hours, Overridden, TheYear, "
        "EmployeeID) Values (?, ?, ?, ?, ?, ?)",
        {seq, h2a->hoursWorked, h2a->h2Hours, h2a->overridden, year, sheet.employeeId});
  }
  tx.commit();
}

void TimeSheetBatchStore::remove(long long sequence) {
  auto database = db();
  // Attached before the transaction starts, as in save(). Without an H-2A file the last delete
  // below simply does nothing.
  AttachedH2AHours hours(*database, h2aDb_);
  TransactionGuard tx(*database);
  database->execute("Delete * from TimeSheets where Sequence = ?", {sequence});
  deleteLines(*database, sequence);
  hours.run("Delete From h2a.H2Prelim Where Sequence = ?", {sequence});
  tx.commit();
}

// Hands the worksheet rows of a batch sheet over to the paycheck made from it by changing their
// Sequence. It runs on the H-2A file's own connection, apart from any transaction on the batch
// database.
void TimeSheetBatchStore::moveWorksheetRows(long long sheet, long long paycheck) {
  if (h2aDb_.isEmpty() || !QFileInfo::exists(h2aDb_)) return;
  auto hours = Database::open(s8(h2aDb_));
  if (!hours->hasTable("HoursAndUnits")) return;
  hours->execute("Update HoursAndUnits Set Sequence = ? where Sequence = ?", {paycheck, sheet});
}

// Prepares the caller's connection for removeWithin(): the batch file goes under HeldAlias, the
// H-2A file under the caller's alias if it exists. It also notes whether the worksheet table is
// there, which removeWithin() relies on later.
std::unique_ptr<qv::db::AttachedFiles> TimeSheetBatchStore::attachTo(Database& held,
                                                                     const char* h2aAlias) const {
  std::vector<std::pair<QString, const char*>> files{{batchDb_, HeldAlias}};
  // Attaching a missing file would create it.
  heldWorksheet_ = false;
  if (!h2aDb_.isEmpty() && QFileInfo::exists(h2aDb_)) {
    files.emplace_back(h2aDb_, h2aAlias);
    // Read now: inside the held transaction the file is read only through that connection.
    heldWorksheet_ = Database::open(s8(h2aDb_))->hasTable("HoursAndUnits");
  }
  return std::make_unique<qv::db::AttachedFiles>(held, files);
}

// Deletes a sheet through the caller's connection and neither begins nor commits, so the delete
// stands or falls with the caller's own work. Table names carry the alias because the batch tables
// are not in that connection's main database. h2aAlias must be the one given to attachTo().
void TimeSheetBatchStore::removeWithin(Database& held, const char* h2aAlias, long long sheet,
                                       long long paycheck) const {
  Database& db = held;
  const std::string batch = std::string(HeldAlias) + ".";
  for (const char* table : {"TimeSheets", "RegularPay", "OtherPay", "Deductions"})
    runSql(db, "DELETE FROM " + batch + table + " WHERE Sequence = ?", {sheet});
  // The same test as in attachTo(): without the file its alias was never attached, and a statement
  // naming it would fail.
  if (h2aDb_.isEmpty() || !QFileInfo::exists(h2aDb_)) return;
  const std::string h2a = std::string(h2aAlias) + ".";
  runSql(db, "DELETE FROM " + h2a + "H2Prelim WHERE Sequence = ?", {sheet});
  // A paycheck number of 0 or less leaves the worksheet rows as they are. With sheet 12 and
  // paycheck 340, rows numbered 12 become 340.
  if (paycheck > 0 && heldWorksheet_)
    runSql(db, "UPDATE " + h2a + "HoursAndUnits SET Sequence = ? WHERE Sequence = ?",
           {paycheck, sheet});
}

// Gives the numbers in the same order as loadDate() gives the sheets, by employee and then by
// sequence.
std::vector<long long> TimeSheetBatchStore::sheetsOf(const Date& date) const {
  std::vector<long long> sheets;
  for (auto rs = db()->openRecordset(
           "Select Sequence from TimeSheets where DateUsed = ? order by EmployeeID, Sequence",
           {isoDate(date)});
       !rs->EOF(); rs->MoveNext())
    sheets.push_back(whole(rs->field("Sequence")));
  return sheets;
}

std::vector<Date> TimeSheetBatchStore::datesUsed() const {
  auto database = db();
  // A batch database that lacks the stored query gets it before the first read, so the list does
  // not fail for want of it.
  if (!database->hasQuery("DatesUsed")) RecreateDatesUsed();
  return datesOf(*database, "DatesUsed");
}

std::vector<Date> TimeSheetBatchStore::datesUsedAscending() const {
  return datesOf(*db(), "DatesUsedASC");
}

void TimeSheetBatchStore::RecreateDatesUsed() const {
  // The new text in one transaction, the query made when it is missing: a failure never
  // leaves the batch without it.
  db()->replaceQueryDef("DatesUsed", DatesUsedSql);
}

// Searches the regular lines of all stored sheets, whatever their date or employee.
bool TimeSheetBatchStore::referenceUsed(const QString& reference) const {
  auto rs =
      db()->openRecordset("Select Sequence from RegularPay where Reference = ?", {s8(reference)});
  return !rs->EOF();
}

// Rebuilds the worksheet of one date, a row for each regular-pay line, and returns the number of
// rows put into the batch database. Names and offered hours come from other databases, so they are
// read into maps first and matched in code instead of by a join.
int TimeSheetBatchStore::buildHoursAndUnits(const Date& date, const QString& payrollDb) const {
  auto database = db();
  std::map<long long, QString> names;
  for (auto rs =
           Database::open(s8(payrollDb))->openRecordset("Select ID, FirstLast from Employees");
       !rs->EOF(); rs->MoveNext())
    names.emplace(whole(rs->field("ID")), q(rs->field("FirstLast")));
  const bool h2aMode = !h2aDb_.isEmpty();
  std::map<long long, qv::basic::Money> offered;  // H2Prelim by sheet
  if (h2aMode)
    for (auto rs = Database::open(s8(h2aDb_))->openRecordset("Select * from H2Prelim"); !rs->EOF();
         rs->MoveNext())
      offered[whole(rs->field("Sequence"))] = rs->field("H2Hours").toMoney();

  // In H-2A mode the copy goes into the H-2A hours database, attached: both land together.
  AttachedH2AHours hours(*database, h2aMode ? h2aDb_ : QString());
  TransactionGuard tx(*database);
  // The table holds one date at a time, so it is dropped and made anew. This happens inside the
  // transaction, so the old one is not given up until the commit.
  if (database->hasTable("HoursAndUnits")) database->execute("Drop Table HoursAndUnits");
  database->createTable(
      "HoursAndUnits",
      {field("Sequence", FieldType::Double), field("Date", FieldType::Date),
       field("ID", FieldType::Double), field("LaborCode", FieldType::Text, 30),
       field("FirstLast", FieldType::Text, 50), field("Hours", FieldType::Double),
       field("Units", FieldType::Double), field("Rate", FieldType::Double),
       field("Amount", FieldType::Double), field("Reference", FieldType::Text, 30)});
  int rows = 0;
  for (auto rs = database->openRecordset(
           "Select TimeSheets.Sequence as Sheet, TimeSheets.EmployeeID as Employee, "
           "RegularPay.LaborCode, RegularPay.Hours, RegularPay.Units, RegularPay.Rate, "
           "RegularPay.Amount, RegularPay.Reference from TimeSheets Inner Join RegularPay On "
           "TimeSheets.Sequence = RegularPay.Sequence where TimeSheets.DateUsed = ? order by "
           "TimeSheets.EmployeeID, TimeSheets.Sequence, RegularPay.LineNum",
           {isoDate(date)});
       !rs->EOF(); rs->MoveNext()) {
    const long long employee = whole(rs->field("Employee"));
    const auto name = names.find(employee);
    database->execute(
        "Insert Into HoursAndUnits (Sequence, [Date], ID, LaborCode, FirstLast, Hours, Units, "
        "Rate, Amount, Reference) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {whole(rs->field("Sheet")), isoDate(date), employee, rs->field("LaborCode"),
         name == names.end() ? std::string(" ") : s8(name->second), rs->field("Hours"),
         rs->field("Units"), rs->field("Rate"), rs->field("Amount"), rs->field("Reference")});
    ++rows;
  }
  if (hours.attached()) {
    // The table in the H-2A file is emptied, not dropped, so its own definition stays, including
    // the H2Hours column that the batch copy lacks.
    runSql(*database, "DELETE FROM h2a.HoursAndUnits", {});
    long long previous = 0;
    for (auto rs = database->openRecordset("Select * from HoursAndUnits Order By ID, Sequence");
         !rs->EOF(); rs->MoveNext()) {
      const long long employee = whole(rs->field("ID"));
      Value h2;
      // The offered hours belong to the sheet, not to a line, so only an employee's first row
      // carries them and adding up the column does not count them again. Three lines with 45 hours
      // offered give 45 on the first and no figure on the other two. This needs the rows ordered
      // by ID.
      if (employee != previous) {
        const auto o = offered.find(whole(rs->field("Sequence")));
        // A sheet without an hours row shows 0 on that first row, which sets it apart from the
        // rows that follow without a figure.
        h2 = o == offered.end() ? Value(0.0) : Value(o->second);
      }
      previous = employee;
      runSql(*database,
             "INSERT INTO h2a.HoursAndUnits (Sequence, [Date], ID, LaborCode, FirstLast, Hours, "
             "Units, Rate, Amount, Reference, H2Hours) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {rs->field("Sequence"), rs->field("Date"), rs->field("ID"), rs->field("LaborCode"),
              rs->field("FirstLast"), rs->field("Hours"), rs->field("Units"), rs->field("Rate"),
              rs->field("Amount"), rs->field("Reference"), h2});
    }
  }
  tx.commit();
  return rows;
}

}  // namespace qv::payroll
