// The posting of one date's batch sheets as paychecks, as the batch posting screen runs it
// (each sheet through the paycheck controller: computed, stored with its lines, posted to the
// books and removed from the batch database, the date in one transaction), beside a plain
// side that works the same paychecks itself from the same tables: the date's sheets and their
// lines read from the batch file, each employee's withholding from the employee file, the
// year's social security and Medicare wages so far from the stored checks, the federal, FICA,
// Medicare and additional Medicare tables from the tax database, the chart's sides from the
// books; each check's taxes worked
// in whole cents, then its pay record and lines, its transaction and distribution lines
// written and the sheet removed, with prepared statements on one connection holding the three
// files, in one transaction. Both sides start from copies of the same files; after each round
// every table of every file of the company is compared row by row, column by column (type and
// text), a difference failing the run.
//
//   bench_batch_post [sheets=500] [rounds=3]
#include <sqlite3.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchPaychecks.h"
#include "BenchTiming.h"
#include "payroll/batch/BatchPosting.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"

namespace fs = std::filesystem;

namespace {

// Ends the process at once with status 1. std::exit destroys no locals of the calling functions
// and main's own clearing is not reached, so both temporary folders stay on disk after a failed
// run.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_batch_post: %s\n", what.c_str());
  std::exit(1);
}

using qv::bench::exec;

// Set once in main, before the first freshCompany. Holds the shared tables, and the timed run's
// company folder beneath them.
fs::path root;
const fs::path program = QV_PROGRAM_DIR;

// Worked out at each call because root is still empty while the constants of this file are
// initialised.
fs::path company() { return root / "Sample Farm"; }

const qv::basic::Date kDate{2026, 3, 13};
// Must name the same day as kDate: the posting gets the date, the plain side's SQL gets this text.
// kPeriodBegin follows from it (March 13 less seven days is March 6, and a day on is March 7), and
// the year 2026 is also written out in the statements below.
constexpr const char* kDateText = "2026-03-13";
constexpr const char* kPeriodBegin = "2026-03-07";  // a week back from the period's end, and a day
// The posting run is given this as its first number; the plain side counts up from it, one for
// each sheet.
constexpr long long kFirstCheck = 1001;

// A fresh company: Sample Farm's books and payroll codes, the employees (single and married,
// with allowances, some with an extra amount withheld, some exempt from social security and
// Medicare, some paid 199,700.00 earlier in the year, so that this check's Medicare wages pass
// 200,000.00), and one sheet each.
void freshCompany(int sheets) {
  // Dropped before the files of the previous round are deleted and replaced under the same paths.
  qv::shell::CompanyContext::forget();
  // Clears whatever an earlier round posted. It also lets the copies below succeed, since
  // copy_file throws when its target already exists.
  fs::remove_all(root);
  fs::create_directories(company());
  fs::copy_file(program / "1QvLast.MDB", root / "QvLast.MDB");
  fs::copy_file(program / "1PrinterLines.MDB", root / "PrinterLines.MDB");
  fs::copy_file(program / "QvTaxDescriptions.MDB", root / "QvTaxDescriptions.MDB");
  fs::copy_file(program / "Sample Farm/2CompanyDefault.MDB", company() / "CompanyDefault.MDB");
  fs::copy_file(program / "Sample Farm/2CompanyDefault2.MDB", company() / "CompanyDefault2.MDB");
  fs::copy_file(program / "Sample Farm/CompanyPayroll.MDB", company() / "CompanyPayroll.MDB");
  fs::copy_file(program / "CompanyTimeSheet.MDB", company() / "CompanyTimeSheet.MDB");
  // Has to come before main starts the paycheck controller, which is to work on this copy and not
  // on the program's own folder.
  qv::files::ProgramFolder::setPath(QString::fromStdString(root.string()));
  auto payroll = qv::db::Database::open((company() / "CompanyPayroll.MDB").string());
  {
    // The clearing and all the inserts are one transaction, committed at the end of this block,
    // before the sheets are written to the batch file.
    qv::db::TransactionGuard tx(*payroll);
    // The sample company's own people and checks go, so the pay record numbers continue from the
    // rows inserted below and the year's wages come from those alone.
    for (const char* t : {"Employees", "EmployeeTS", "EmployeeDeductions", "PayRecord",
                          "RegularPay", "OtherPay", "Deductions"})
      payroll->execute(std::string("Delete From ") + t);
    // The remainders mix the cases. Worker 28 gets 12.25 an hour (28 % 9 is 1), status 1, one
    // allowance, 5.00 extra withheld (28 % 4 is 0) and the FICA exemption (28 % 7 is 0). The state
    // and local tables stay blank because plainWork stops on any other value.
    for (int e = 1; e <= sheets; ++e)
      payroll->execute(
          "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
          "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1, FedStatus, "
          "FedAllow, FedAdd, ExemptFICA) Values (?, ?, ?, '1 Lane', '555', '123-45-6789', ' ', "
          "True, ' ', ' ', ' ', 52, ?, 1.5, ?, ?, ?, ?)",
          {e, "Worker " + std::to_string(e), "Worker " + std::to_string(e), 12.0 + (e % 9) * 0.25,
           1 + e % 2, e % 3, e % 4 == 0 ? 5.0 : 0.0, e % 7 == 0});
    // Workers 1, 6, 11 and so on have an earlier check, dated before kDate so that it counts as
    // wages so far. Worker 6 earns 26 hours at 13.50, 351.00, which takes the year to 200,051.00;
    // worker 1 earns 257.25 and ends at 199,957.25, under the line.
    for (int e = 1; e <= sheets; e += 5)
      payroll->execute(
          "Insert Into PayRecord (Sequence, Reference, [Date], EmployeeID, TheYear, CashAccount, "
          "CashEntity, RegularEarnings, FederalTaxable, StateTaxable, FICATaxable, "
          "MedicareTaxable, FICA, Medicare) Values (?, ?, #2/27/2026#, ?, 2026, 'Checking', "
          "'Cash', 199700, 199700, 199700, 132900, 199700, 8239.8, 2895.65)",
          {100000 + e, 500 + e, e});
    tx.commit();
  }
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString((company() / "CompanyTimeSheet.MDB").string()));
  for (int e = 1; e <= sheets; ++e) {
    qv::payroll::BatchSheet s;
    s.employeeId = e;
    s.date = kDate;
    s.sequence = e;
    qv::payroll::BatchPayLine l;
    l.TypeOfPay = QStringLiteral("Hourly");
    l.LaborCode = QStringLiteral("Field Work");
    // The units are ten-thousandths, so 120000 is 12.0000 and each 2500 adds 0.25, the same steps
    // as the employee's HourlyRate above.
    l.Rate = qv::basic::FourPlaces::fromUnits(120000 + (e % 9) * 2500);  // 12.00 + 0.25 steps
    // From 20 to 60 whole hours, so the gross differs between sheets.
    l.Hours = qv::basic::Money::whole(20 + e % 41);
    // A rate in quarters times whole hours falls on whole cents, so no rounding enters here:
    // worker 10 has 12.25 times 30, which is 367.50.
    l.Amount = qv::basic::multiply<2>(l.Rate, l.Hours);
    // This entity and account must be in the company's chart, because plainWork looks up the side
    // of every posting there and throws on an unknown one.
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor Hired");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    s.regular = {l};
    store.save(s);
  }
}

// The caller closes the handle. sqlite3_open creates a file that does not exist, so a wrong path
// shows up later as missing tables or rows rather than here.
sqlite3* openFile(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) die("cannot open " + file.string());
  return db;
}

// --- the plain side -------------------------------------------------------------------------

// One prepared statement; bound by position, stepped once per row.
struct Stmt {
  sqlite3* db;
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* d, const std::string& sql) : db(d) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      die(sql + ": " + sqlite3_errmsg(db));
  }
  // Statements must be gone before their connection is closed, as sqlite3_close refuses while any
  // remain. Those of plainWork end with that function, ahead of the close in plainPost.
  ~Stmt() { sqlite3_finalize(s); }
  // A copy would finalize the same handle a second time.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  // For reading. It leaves the statement where it stands, so a query used again for the next sheet
  // has to be reset by its caller before it is bound again.
  bool row() { return sqlite3_step(s) == SQLITE_ROW; }
  // For writing: the statement must finish without giving a row, and is then reset, since SQLite
  // refuses new bindings on one still in progress. A reset keeps the old values, so each use binds
  // every position anew.
  void done() {
    if (sqlite3_step(s) != SQLITE_DONE) die(sqlite3_errmsg(db));
    sqlite3_reset(s);
  }
  // A NULL column reads as an empty string, and the text is copied because SQLite's buffer lasts
  // only until the next step or reset.
  std::string text(int c) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return t ? t : "";
  }
  long long whole(int c) const { return sqlite3_column_int64(s, c); }
  double real(int c) const { return sqlite3_column_double(s, c); }
  void bind(int i, long long v) { sqlite3_bind_int64(s, i, v); }
  // Without this overload an int argument would be ambiguous between the long long and the double
  // one.
  void bind(int i, int v) { sqlite3_bind_int64(s, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(s, i, v); }
  // SQLite takes its own copy, since callers pass temporaries such as std::to_string(check), which
  // are gone before the statement is stepped.
  void bind(int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, const char* v) { sqlite3_bind_text(s, i, v, -1, SQLITE_TRANSIENT); }
  // Cents become an amount only at the moment of storing: 35100 is bound as 351.0. The sums before
  // that stay in integers and gather no floating-point error.
  void money(int i, long long cents) {
    sqlite3_bind_double(s, i, static_cast<double>(cents) / 100);
  }
};

// An employee's withholding, as the pay record keeps it beside the check.
struct PlainEmployee {
  std::string name, address1, address2, stateTable, local1Table, local2Table;
  long long fedStatus = 0, eic = 0, payCycle = 0, exemptFica = 0;
  double fedAllow = 0, fedAdd = 0, hourly = 0, ot1 = 0, ot2 = 0, salary = 0, perUnit = 0;
  double stateAllow = 0, stateAdd = 0, local1Allow = 0, local1Add = 0, local2Allow = 0,
         local2Add = 0;
};

// plainWork fills this by position, so the order of the fields matters: six texts, then rate,
// hours and units, the cents and the three flags.
struct PlainLine {
  std::string typeOfPay, laborCode, entity, account, enterprise, group;
  double rate = 0, hours = 0, units = 0;
  long long cents = 0;
  long long federal = 0, state = 0, fica = 0;  // the stored flags: -1 counts the pay in
};

struct PlainSheet {
  long long sequence = 0, employee = 0;
  std::vector<PlainLine> lines;
};

// One distribution line of a check's transaction.
struct PlainPosting {
  std::string entity, account, enterprise, group;
  double units = 0;
  long long cents = 0;
};

// Indexed by the employee's FedStatus, 1 to 6. The empty entry at 0 only shifts the numbering, and
// the range check in plainWork keeps it from being looked up.
const char* const kFederalTables[] = {"",
                                      "Federal Single",
                                      "Federal Married",
                                      "Federal Single NRA",
                                      "Federal HOH",
                                      "Federal Married NRA",
                                      "Federal NRA HOH"};

// Works and writes the date's paychecks on the books' connection (the payroll and batch files
// attached), in one transaction.
void plainWork(sqlite3* db, sqlite3* tax, const std::string& payFrom) {
  // Each tax table is read once and then reused. The references handed out stay valid while more
  // tables are added, because a std::map does not move its elements; fica, medicare and additional
  // below depend on that.
  std::map<std::string, qv::bench::PlainTaxTable> tables;
  auto table = [&](const char* name) -> const qv::bench::PlainTaxTable& {
    auto found = tables.find(name);
    if (found == tables.end())
      found = tables.emplace(name, qv::bench::plainTaxTable(tax, name)).first;
    return found->second;
  };
  const qv::bench::PlainTaxTable& fica = table("FICA");
  const qv::bench::PlainTaxTable& medicare = table("Medicare");
  const qv::bench::PlainTaxTable& additional = table("Additional Medicare");

  // One transaction covers the books and both attached files, so checks, postings and sheet
  // removals are committed together.
  exec(db, "BEGIN");
  // The date's sheets, in the run's order, with their lines.
  std::vector<PlainSheet> sheets;
  {
    // This order decides which sheet gets which check, record and transaction number. It has to
    // match the posting run's, or the comparison finds the same checks under different numbers.
    Stmt s(db,
           "SELECT Sequence, EmployeeID FROM batch.TimeSheets WHERE DateUsed = ? ORDER BY "
           "EmployeeID, Sequence");
    s.bind(1, kDateText);
    while (s.row()) sheets.push_back({s.whole(0), s.whole(1), {}});
  }
  {
    // Adds two counts, so a single other pay or deduction line on the date is enough to stop the
    // run. Each question mark is a parameter of its own, hence the date bound twice.
    Stmt other(db,
               "SELECT (SELECT count(*) FROM batch.OtherPay WHERE Sequence IN (SELECT Sequence "
               "FROM batch.TimeSheets WHERE DateUsed = ?)) + (SELECT count(*) FROM "
               "batch.Deductions WHERE Sequence IN (SELECT Sequence FROM batch.TimeSheets WHERE "
               "DateUsed = ?))");
    other.bind(1, kDateText);
    other.bind(2, kDateText);
    if (other.row() && other.whole(0) != 0) die("the plain side works regular pay lines only");
  }
  Stmt lines(db,
             "SELECT typeofpay, LaborCode, Rate, Hours, Units, Amount, Entity, Account, "
             "Enterprise, \"Group\", ExcludeFederal, ExcludeState, ExcludeFICA FROM "
             "batch.RegularPay WHERE Sequence = ? ORDER BY LineNum");
  for (PlainSheet& sheet : sheets) {
    lines.bind(1, sheet.sequence);
    // The columns are picked out of query order to suit PlainLine: the texts 6 to 9 come before
    // the numbers 2 to 5.
    while (lines.row())
      sheet.lines.push_back({lines.text(0), lines.text(1), lines.text(6), lines.text(7),
                             lines.text(8), lines.text(9), lines.real(2), lines.real(3),
                             lines.real(4), qv::bench::toCents(lines.real(5)), lines.whole(10),
                             lines.whole(11), lines.whole(12)});
    // Needed before the next sheet's number can be bound.
    sqlite3_reset(lines.s);
  }
  // Each account's side in the chart, which signs its lines.
  std::map<std::string, std::string> sides;
  // Keyed by entity and account joined with a bar, as in "Farm|Labor Hired"; the lookup for each
  // posting builds the same key.
  for (Stmt s(db, "SELECT Entity || '|' || Account, Indicator FROM Accounts"); s.row();)
    sides[s.text(0)] = s.text(1);
  Stmt employee(db,
                "SELECT FirstLast, address1, Address2, FedStatus, FedAllow, FedAdd, ExemptFICA, "
                "EIC, PayCycle, HourlyRate, OT1, OT2, Salary, PerUnit, StateTaxTable, "
                "StateAllow, StateAdd, Local1TaxTable, Local1Allow, Local1Add, Local2TaxTable, "
                "Local2Allow, Local2Add FROM pay.Employees WHERE ID = ?");
  // total() gives 0.0 where sum() would give NULL, so an employee with no earlier check starts
  // from zero. Dates written as year, month, day compare correctly as text, and checks of the date
  // itself are not counted.
  Stmt earlier(db,
               "SELECT total(FICATaxable), total(MedicareTaxable) FROM pay.PayRecord WHERE "
               "EmployeeID = ? AND TheYear = 2026 AND \"Date\" < ?");
  // Both hold the last number in use and are raised before each check. max() of an empty table is
  // NULL, which reads as 0, so numbering would start at 1. With 500 sheets the highest earlier
  // record is 100496 and the first new one 100497.
  long long sequence = 0, transaction = 0;
  for (Stmt s(db, "SELECT max(Sequence) FROM pay.PayRecord"); s.row();) sequence = s.whole(0);
  for (Stmt s(db, "SELECT max(\"Transaction\") FROM Details"); s.row();) transaction = s.whole(0);

  // The fixed zeros stand for other earnings, EIC, state and local tax and other deductions. They
  // hold because the checks in this function stop the run for any sheet or employee that would
  // need them.
  Stmt payRecord(
      db,
      "INSERT INTO pay.PayRecord (Sequence, \"Transaction\", Reference, \"Date\", "
      "PayrollPeriodEndDate, PayrollPeriodBeginDate, CashAccount, CashEntity, RegularEarnings, "
      "OtherEarnings, EICTotal, FedTax, StateTax, FICA, Medicare, Local1, Local2, "
      "OtherDeductions, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, EmployeeID, "
      "FedStatus, FedAllow, FedAdd, ExemptFICA, EIC, PayCycle, HourlyRate, OT1, OT2, Salary, "
      "PerUnit, StateTaxTable, StateAllow, StateAdd, Local1Table, Local1Allow, Local1Add, "
      "Local2Table, Local2Allow, Local2Add, TheYear, PrintCheck) VALUES (?, ?, ?, ?, ?, ?, ?, "
      "'Cash', ?, 0, 0, ?, 0, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, 2026, 0)");
  Stmt payLine(db,
               "INSERT INTO pay.RegularPay (Sequence, Reference, typeofpay, LaborCode, Rate, "
               "Hours, Units, Amount, Entity, Account, Enterprise, \"Group\", ExcludeFederal, "
               "ExcludeState, ExcludeFICA, LineNum, ID, TheYear) VALUES (?, ' ', ?, ?, ?, ?, ?, "
               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2026)");
  // The header is the cash side of the check: the pay-from group goes into "Group" under the Cash
  // account, and the amount is entered as a credit on a debit account.
  Stmt header(db,
              "INSERT INTO Details (\"Transaction\", Type, \"Date\", Reference, Name, Address1, "
              "Address2, CSZ, CheckMemo, Amount, Entity, Account, Enterprise, \"Group\", "
              "Indicator, DRorCR, Adjustment, Deposited, Note) VALUES (?, 'Payroll', ?, ?, ?, ?, "
              "?, ' ', '', ?, 'Cash', 'Cash', ' ', ?, 'DB', 'CR', ?, -1, '')");
  Stmt record(db,
              "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, "
              "\"Group\", Units, Amount, AccountType, DBorCR, UnitAdjustment, AmountAdjustment, "
              "ShowMe, Deposited, \"Date\", Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "-1, -1, ?, ' ')");
  Stmt removeSheet(db, "DELETE FROM batch.TimeSheets WHERE Sequence = ?");
  Stmt removeRegular(db, "DELETE FROM batch.RegularPay WHERE Sequence = ?");
  Stmt removeOther(db, "DELETE FROM batch.OtherPay WHERE Sequence = ?");
  Stmt removeDeductions(db, "DELETE FROM batch.Deductions WHERE Sequence = ?");

  long long check = kFirstCheck;
  for (const PlainSheet& sheet : sheets) {
    PlainEmployee e;
    employee.bind(1, sheet.employee);
    if (!employee.row()) die("no employee " + std::to_string(sheet.employee));
    e.name = employee.text(0);
    e.address1 = employee.text(1);
    e.address2 = employee.text(2);
    e.fedStatus = employee.whole(3);
    e.fedAllow = employee.real(4);
    e.fedAdd = employee.real(5);
    e.exemptFica = employee.whole(6);
    e.eic = employee.whole(7);
    e.payCycle = employee.whole(8);
    e.hourly = employee.real(9);
    e.ot1 = employee.real(10);
    e.ot2 = employee.real(11);
    e.salary = employee.real(12);
    e.perUnit = employee.real(13);
    e.stateTable = employee.text(14);
    e.stateAllow = employee.real(15);
    e.stateAdd = employee.real(16);
    e.local1Table = employee.text(17);
    e.local1Allow = employee.real(18);
    e.local1Add = employee.real(19);
    e.local2Table = employee.text(20);
    e.local2Allow = employee.real(21);
    e.local2Add = employee.real(22);
    // Every column is in e by now; the reset frees the statement for the next sheet's employee.
    sqlite3_reset(employee.s);
    // A table name made only of spaces counts as none, which is how freshCompany stores it.
    if (e.stateTable.find_first_not_of(' ') != std::string::npos ||
        e.local1Table.find_first_not_of(' ') != std::string::npos ||
        e.local2Table.find_first_not_of(' ') != std::string::npos || e.eic != 0)
      die("the plain side works federal, FICA and Medicare withholding only");
    earlier.bind(1, sheet.employee);
    earlier.bind(2, kDateText);
    long long ficaSoFar = 0, medicareSoFar = 0;
    if (earlier.row()) {
      ficaSoFar = qv::bench::toCents(earlier.real(0));
      medicareSoFar = qv::bench::toCents(earlier.real(1));
    }
    sqlite3_reset(earlier.s);

    // The check's pay and its taxes, in whole cents.
    long long gross = 0, federalTaxable = 0, stateTaxable = 0, ficaTaxable = 0;
    // The flags come from columns named Exclude..., yet a non-zero value adds the line's pay to
    // the taxable wages and zero leaves it out. Gross takes every line regardless.
    for (const PlainLine& l : sheet.lines) {
      gross += l.cents;
      if (l.federal) federalTaxable += l.cents;
      if (l.state) stateTaxable += l.cents;
      if (l.fica) ficaTaxable += l.cents;
    }
    const long long cycle = e.payCycle;
    long long fedTax = 0;
    // A status outside 1 to 6 has no federal table and no federal tax; the test also keeps the
    // array index in range.
    if (e.fedStatus >= 1 && e.fedStatus <= 6)
      fedTax = qv::bench::plainFederalTax(table(kFederalTables[e.fedStatus]), federalTaxable,
                                          static_cast<long long>(e.fedAllow),
                                          qv::bench::toCents(e.fedAdd), cycle);
    // Exempt wages are no social security or Medicare wages.
    if (e.exemptFica) ficaTaxable = 0;
    const long long medicareTaxable = ficaTaxable;
    // Only the part of the check that still fits under the year's base is taxed, and never less
    // than zero. Were the base 133,000.00, worker 6, with 132,900.00 so far, would have 100.00 of
    // the 351.00 taxed.
    const long long ssWages = std::min(ficaTaxable, std::max(0LL, fica.maxBase - ficaSoFar));
    const long long ficaTax = ssWages > 0 ? qv::bench::plainWageTax(fica, ssWages) : 0;
    // 1.45 % of the check, and the additional tax on what of it lies over 200,000.00 of the year.
    const long long medicareTax =
        medicareTaxable > 0
            ? qv::bench::plainWageTax(medicare, medicareTaxable) +
                  qv::bench::plainYearWageTax(additional, medicareSoFar, medicareTaxable)
            : 0;
    const long long net = gross - fedTax - ficaTax - medicareTax;

    ++sequence;
    ++transaction;
    // Positions are counted up as they are bound, so this sequence must follow the question marks
    // of the payRecord statement; a new column needs its binding at the same place in both.
    int i = 0;
    payRecord.bind(++i, sequence);
    payRecord.bind(++i, transaction);
    // The check number is a number in the pay record but text in the transaction header below. The
    // comparison looks at the stored type as well, so the two are not interchangeable.
    payRecord.bind(++i, static_cast<double>(check));
    payRecord.bind(++i, kDateText);
    payRecord.bind(++i, kDateText);
    payRecord.bind(++i, kPeriodBegin);
    payRecord.bind(++i, payFrom);
    payRecord.money(++i, gross);
    payRecord.money(++i, fedTax);
    payRecord.money(++i, ficaTax);
    payRecord.money(++i, medicareTax);
    payRecord.money(++i, federalTaxable);
    payRecord.money(++i, stateTaxable);
    // The capped wages are stored, not all the check's wages, so the total read back for a later
    // check does not climb past the base.
    payRecord.money(++i, ssWages);
    payRecord.money(++i, medicareTaxable);
    payRecord.bind(++i, sheet.employee);
    payRecord.bind(++i, e.fedStatus);
    payRecord.bind(++i, e.fedAllow);
    payRecord.bind(++i, e.fedAdd);
    payRecord.bind(++i, e.exemptFica);
    payRecord.bind(++i, e.eic);
    payRecord.bind(++i, e.payCycle);
    for (const double v : {e.hourly, e.ot1, e.ot2, e.salary, e.perUnit}) payRecord.bind(++i, v);
    payRecord.bind(++i, e.stateTable);
    payRecord.bind(++i, e.stateAllow);
    payRecord.bind(++i, e.stateAdd);
    payRecord.bind(++i, e.local1Table);
    payRecord.bind(++i, e.local1Allow);
    payRecord.bind(++i, e.local1Add);
    payRecord.bind(++i, e.local2Table);
    payRecord.bind(++i, e.local2Allow);
    payRecord.bind(++i, e.local2Add);
    payRecord.done();

    // Gathers the check's distribution: the pay lines first, then the taxes. That order becomes
    // the line numbers in Records.
    std::vector<PlainPosting> postings;
    int lineNum = 0;
    for (const PlainLine& l : sheet.lines) {
      int k = 0;
      payLine.bind(++k, sequence);
      payLine.bind(++k, l.typeOfPay);
      payLine.bind(++k, l.laborCode);
      payLine.bind(++k, l.rate);
      payLine.bind(++k, l.hours);
      payLine.bind(++k, l.units);
      payLine.money(++k, l.cents);
      payLine.bind(++k, l.entity);
      payLine.bind(++k, l.account);
      payLine.bind(++k, l.enterprise);
      payLine.bind(++k, l.group);
      payLine.bind(++k, l.federal);
      payLine.bind(++k, l.state);
      payLine.bind(++k, l.fica);
      payLine.bind(++k, ++lineNum);
      payLine.bind(++k, sheet.employee);
      payLine.done();
      // The hours are posted as the distribution line's units; the pay line's own units stay in
      // RegularPay.
      postings.push_back({l.entity, l.account, l.enterprise, l.group, l.hours, l.cents});
    }
    // Taxes are entered as negative cents, so all postings of a check add up to its net pay, the
    // amount in the header. A tax of zero gets no line: an exempt employee has none for FICA or
    // Medicare.
    for (const auto& [account, cents] :
         {std::pair{"Fed W/H Payable", fedTax}, std::pair{"FICA W/H Payable", ficaTax},
          std::pair{"Medicare W/H Payable", medicareTax}})
      if (cents != 0) postings.push_back({"Liabilities", account, " ", " ", 0, -cents});

    header.bind(1, transaction);
    header.bind(2, kDateText);
    header.bind(3, std::to_string(check));
    header.bind(4, e.name);
    header.bind(5, e.address1);
    // An empty or NULL second address line is written as a single space.
    header.bind(6, e.address2.empty() ? std::string(" ") : e.address2);
    header.money(7, net);
    header.bind(8, payFrom);
    // Paying the check lowers the cash account, hence the net with its sign turned.
    header.money(9, -net);
    header.done();
    int line = 0;
    for (const PlainPosting& p : postings) {
      // A line on its account's own side raises the account; on the other side it lowers it.
      const std::string& side = sides.at(p.entity + "|" + p.account);
      // The sign of the amount picks the side: withheld tax is negative and becomes a credit, pay
      // becomes a debit.
      const std::string lineSide = p.cents < 0 ? "CR" : "DB";
      // A tax of 40.00 is held as -4000 cents, a credit. On an account whose own side is CR the
      // sign is +1 and the adjustment is +40.00; on a DB account it would be -40.00.
      const double sign = side == lineSide ? 1.0 : -1.0;
      int k = 0;
      record.bind(++k, transaction);
      record.bind(++k, ++line);
      record.bind(++k, p.entity);
      record.bind(++k, p.account);
      record.bind(++k, p.enterprise);
      record.bind(++k, p.group);
      record.bind(++k, p.units);
      record.money(++k, p.cents);
      record.bind(++k, side);
      record.bind(++k, lineSide);
      record.bind(++k, sign * std::abs(p.units));
      record.money(++k, static_cast<long long>(sign) * std::llabs(p.cents));
      record.bind(++k, kDateText);
      record.done();
    }
    // The sheet's number clears its row and its lines in all four tables. The deletes from
    // OtherPay and Deductions find nothing here, as the count at the start ruled such lines out.
    for (Stmt* remove : {&removeSheet, &removeRegular, &removeOther, &removeDeductions}) {
      remove->bind(1, sheet.sequence);
      remove->done();
    }
    ++check;
  }
  exec(db, "COMMIT");
}

// Works and writes the date's paychecks into the company folder `dir`, as the run does.
void plainPost(const fs::path& dir, const fs::path& taxFile, const std::string& payFrom) {
  // The books are the main database, so Accounts, Details and Records need no prefix, while the
  // attached files are reached as pay and batch.
  sqlite3* db = openFile(dir / "CompanyDefault.MDB");
  exec(db, "ATTACH DATABASE '" + (dir / "CompanyPayroll.MDB").string() + "' AS pay");
  exec(db, "ATTACH DATABASE '" + (dir / "CompanyTimeSheet.MDB").string() + "' AS batch");
  // Opened for reading only and on a connection of its own, because this file lies in the shared
  // root folder and is not part of the company copy.
  sqlite3* tax = nullptr;
  sqlite3_open_v2(taxFile.string().c_str(), &tax, SQLITE_OPEN_READONLY, nullptr);
  plainWork(db, tax, payFrom);
  sqlite3_close(tax);
  sqlite3_close(db);
}

// --- the comparison --------------------------------------------------------------------------

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// SQLite's internal tables are left out, since they hold its bookkeeping and not the company's
// rows.
std::vector<std::string> tablesOf(sqlite3* db) {
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite_%' ORDER BY name",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return out;
}

// Every row of every table of a file by table and rowid, column by column (type and text).
qv::bench::KeyedTexts rowsOf(const fs::path& file) {
  qv::bench::KeyedTexts rows;
  sqlite3* db = openFile(file);
  // The key is the table name and rowid, such as "PayRecord 3". Equal rows inserted in a different
  // order therefore count as a difference.
  for (const std::string& table : tablesOf(db))
    qv::bench::keyedRows(db, "SELECT '" + table + " ' || rowid, * FROM " + quoted(table), rows);
  sqlite3_close(db);
  return rows;
}

// Both sides' files hold the same rows, file by file; the rows compared.
std::size_t compareCompanies(const fs::path& ours, const fs::path& plain) {
  std::size_t compared = 0;
  for (const auto& e : fs::directory_iterator(ours)) {
    // Other files, such as a journal beside a database, are not compared.
    if (e.path().extension() != ".MDB") continue;
    const std::string name = e.path().filename().string();
    const auto a = rowsOf(e.path());
    const auto b = rowsOf(plain / name);
    if (!qv::bench::sameTexts(name.c_str(), a, b)) die("the two sides' " + name + " differ");
    compared += a.size();
  }
  return compared;
}

// The figures of the date's pay records, for the tally.
qv::bench::KeyedCents postedCents(const fs::path& dir) {
  // Restricted to kDate, so the earlier checks from freshCompany stay out of the sums. The
  // "checks" entry is a plain count, the others are cents.
  qv::bench::KeyedCents out;
  sqlite3* db = openFile(dir / "CompanyPayroll.MDB");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT count(*), total(RegularEarnings), total(FedTax), total(FICA), "
                     "total(Medicare) FROM PayRecord WHERE \"Date\" = ?",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, kDateText, -1, SQLITE_STATIC);
  if (sqlite3_step(s) == SQLITE_ROW) {
    out["checks"] = sqlite3_column_int64(s, 0);
    out["gross"] = qv::bench::toCents(sqlite3_column_double(s, 1));
    out["federal"] = qv::bench::toCents(sqlite3_column_double(s, 2));
    out["fica"] = qv::bench::toCents(sqlite3_column_double(s, 3));
    out["medicare"] = qv::bench::toCents(sqlite3_column_double(s, 4));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  const int sheets = argc > 1 ? std::atoi(argv[1]) : qv::bench::sized(500, 20);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(3, 1);
  // The process number keeps runs going on at the same time out of each other's folders.
  root = fs::temp_directory_path() / ("qv-bench-batch-post-" + std::to_string(::getpid()));
  const fs::path plainDir =
      fs::temp_directory_path() / ("qv-bench-batch-post-plain-" + std::to_string(::getpid()));
  qv::bench::Rounds rs;
  // Both hold the figures of the last round when they are printed.
  std::size_t compared = 0;
  qv::bench::KeyedCents tally;
  for (int r = 0; r < rounds; ++r) {
    freshCompany(sheets);
    // Answers Yes to every question and writes its text to stderr, so the posting runs with nobody
    // at the screen.
    qv::payroll::PaycheckController paycheck([](const QString& text, qv::forms::Buttons,
                                                qv::forms::Icon, const QString&,
                                                qv::forms::DefaultButton) {
      std::fprintf(stderr, "told: %s\n", text.toStdString().c_str());
      return qv::forms::Answer::Yes;
    });
    if (!paycheck.startUp()) die("the paycheck controller did not start");
    paycheck.setAccountType(QStringLiteral("Cash"));
    // The second pay-from group in the list. The same name goes to both sides, because it is
    // stored with each check and its transaction.
    const QString group = paycheck.payFromGroups().value(1);
    qv::payroll::TimeSheetBatchStore store(
        QString::fromStdString((company() / "CompanyTimeSheet.MDB").string()));
    // The plain side starts from the files as the run finds them.
    fs::remove_all(plainDir);
    // Copied after the controller has started, so anything its start writes to the company is in
    // both folders, and before the timed part, so the copying is not measured.
    fs::copy(company(), plainDir, fs::copy_options::recursive);
    qv::payroll::BatchPosting::Result result;
    // The two sides write to separate folders and share only the tax file, so neither sees the
    // other's postings.
    rs.run(
        [&] {
          result = qv::payroll::BatchPosting::Post(
              paycheck, store,
              {kDate, QStringLiteral("Cash"), group, QString::number(kFirstCheck), kDate});
        },
        [&] { plainPost(plainDir, root / "QvTaxDescriptions.MDB", group.toStdString()); });
    if (result.stored() != sheets) die("not every sheet was posted");
    compared = compareCompanies(company(), plainDir);
    // The rows already agree here; comparing the number of checks with the sheets asked for also
    // rules out a round in which both sides stored the same wrong number of checks.
    tally = postedCents(company());
    if (tally != postedCents(plainDir) || tally["checks"] != sheets)
      die("the two sides' paychecks differ");
  }
  std::printf(
      "%d paychecks of %.2f gross, %.2f federal, %.2f FICA, %.2f Medicare withheld: %zu rows "
      "of the company's files agree on both sides, column by column\n",
      sheets, tally["gross"] / 100.0, tally["federal"] / 100.0, tally["fica"] / 100.0,
      tally["medicare"] / 100.0, compared);
  char what[80];
  std::snprintf(what, sizeof what, "posting of %d sheets", sheets);
  qv::bench::printRatios(what, rs.ratios(), 3.0);
  // The context is dropped before the folders beneath it are deleted.
  qv::shell::CompanyContext::forget();
  // Any value of this variable, even an empty one, keeps both company folders for a look at the
  // files.
  if (std::getenv("QV_BENCH_KEEP")) return 0;
  fs::remove_all(root);
  fs::remove_all(plainDir);
  return 0;
}
