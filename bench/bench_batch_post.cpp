// The posting of one date's batch sheets as paychecks, as the batch posting screen runs it
// (each sheet through the paycheck controller: computed, stored with its lines, posted to the
// books and removed from the batch database, the date in one transaction), beside the plainest
// SQLite way to make the same change: every row the run removed or wrote, in every file of the
// company (read from copies taken before and after the run), deleted and inserted with
// prepared statements in one transaction over copies of the files as the run found them. Both
// sides' files must then hold the same rows, table by table, and the net pay per employee and
// posted amounts per account are compared to the cent; a difference fails the run. Since the
// plain side replays what the run wrote, it computes no paycheck and its figures cannot differ:
// it is the write floor of the run (what any program writing these rows must pay), and the
// compare checks the replay, not the paychecks.
//
//   bench_batch_post [sheets=500] [rounds=3]
#include <sqlite3.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "payroll/batch/BatchPosting.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_batch_post: %s\n", what.c_str());
  std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    die(sql + ": " + (error ? error : "?"));
}

fs::path root;
const fs::path program = QV_PROGRAM_DIR;

fs::path company() { return root / "Sample Farm"; }

// A fresh company: Sample Farm's books and payroll codes, the employees, and one sheet each.
void freshCompany(int sheets) {
  qv::shell::CompanyContext::forget();
  fs::remove_all(root);
  fs::create_directories(company());
  fs::copy_file(program / "1QvLast.MDB", root / "QvLast.MDB");
  fs::copy_file(program / "1PrinterLines.MDB", root / "PrinterLines.MDB");
  fs::copy_file(program / "QvTaxDescriptions.MDB", root / "QvTaxDescriptions.MDB");
  fs::copy_file(program / "Sample Farm/2CompanyDefault.MDB", company() / "CompanyDefault.MDB");
  fs::copy_file(program / "Sample Farm/2CompanyDefault2.MDB", company() / "CompanyDefault2.MDB");
  fs::copy_file(program / "Sample Farm/CompanyPayroll.MDB", company() / "CompanyPayroll.MDB");
  fs::copy_file(program / "CompanyTimeSheet.MDB", company() / "CompanyTimeSheet.MDB");
  qv::files::ProgramFolder::setPath(QString::fromStdString(root.string()));
  auto payroll = qv::db::Database::open((company() / "CompanyPayroll.MDB").string());
  {
    qv::db::TransactionGuard tx(*payroll);
    for (const char* t : {"Employees", "EmployeeTS", "EmployeeDeductions", "PayRecord",
                          "RegularPay", "OtherPay", "Deductions"})
      payroll->execute(std::string("Delete From ") + t);
    for (int e = 1; e <= sheets; ++e)
      payroll->execute(
          "Insert Into Employees (ID, FirstLast, LastFirst, address1, Phone, SSN, INS, Active, "
          "StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, HourlyRate, OT1) Values (?, "
          "?, ?, '1 Lane', '555', '123-45-6789', ' ', True, ' ', ' ', ' ', 52, ?, 1.5)",
          {e, "Worker " + std::to_string(e), "Worker " + std::to_string(e), 12.0 + (e % 9) * 0.25});
    tx.commit();
  }
  qv::payroll::TimeSheetBatchStore store(
      QString::fromStdString((company() / "CompanyTimeSheet.MDB").string()));
  for (int e = 1; e <= sheets; ++e) {
    qv::payroll::BatchSheet s;
    s.employeeId = e;
    s.date = qv::basic::Date{2026, 3, 13};
    s.sequence = e;
    qv::payroll::BatchPayLine l;
    l.TypeOfPay = QStringLiteral("Hourly");
    l.LaborCode = QStringLiteral("Field Work");
    l.Rate = qv::basic::FourPlaces::fromUnits(120000 + (e % 9) * 2500);  // 12.00 + 0.25 steps
    l.Hours = qv::basic::Money::whole(20 + e % 21);
    l.Amount = qv::basic::multiply<2>(l.Rate, l.Hours);
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor Hired");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    s.regular = {l};
    store.save(s);
  }
}

// What the run changed in one table of one file: the rows it removed or rewrote (by rowid) and
// the rows it wrote, with their values, read from the files before and after the run.
struct TableChange {
  std::string table;
  std::vector<std::string> columns;
  std::vector<long long> removed;
  std::vector<std::vector<sqlite3_value*>> written;  // rowid first
};

struct FileChange {
  std::string name;
  std::vector<TableChange> tables;
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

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

// Every row of a table by rowid, as text (the image two sides are compared by), and its values.
struct TableRows {
  std::vector<std::string> columns;
  std::map<long long, std::string> text;
  std::map<long long, std::vector<sqlite3_value*>> values;
};

TableRows rowsOf(sqlite3* db, const std::string& table, bool keepValues) {
  TableRows t;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT rowid, * FROM " + quoted(table)).c_str(), -1, &s, nullptr) !=
      SQLITE_OK)
    die(sqlite3_errmsg(db));
  const int n = sqlite3_column_count(s);
  for (int c = 1; c < n; ++c) t.columns.emplace_back(sqlite3_column_name(s, c));
  while (sqlite3_step(s) == SQLITE_ROW) {
    const long long rowid = sqlite3_column_int64(s, 0);
    std::string row;
    for (int c = 1; c < n; ++c) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      row += std::to_string(sqlite3_column_type(s, c)) + ":" + (v ? v : "") + "|";
    }
    t.text[rowid] = row;
    if (keepValues)
      for (int c = 0; c < n; ++c)
        t.values[rowid].push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
  }
  sqlite3_finalize(s);
  return t;
}

sqlite3* openFile(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) die("cannot open " + file.string());
  return db;
}

// The rows the run wrote and removed, file by file, from copies of the files taken before it.
std::vector<FileChange> changesOf(const fs::path& before, const fs::path& after) {
  std::vector<FileChange> out;
  for (const auto& e : fs::directory_iterator(after)) {
    if (e.path().extension() != ".MDB") continue;
    sqlite3* a = openFile(e.path());
    sqlite3* b = openFile(before / e.path().filename());
    if (tablesOf(a) != tablesOf(b)) die("the run changed the tables of " + e.path().string());
    FileChange f;
    f.name = e.path().filename().string();
    for (const std::string& table : tablesOf(a)) {
      const TableRows was = rowsOf(b, table, false);
      TableRows now = rowsOf(a, table, true);
      TableChange c;
      c.table = table;
      c.columns = now.columns;
      for (const auto& [rowid, row] : was.text) {
        const auto it = now.text.find(rowid);
        if (it == now.text.end() || it->second != row) c.removed.push_back(rowid);
      }
      for (auto& [rowid, row] : now.text) {
        const auto it = was.text.find(rowid);
        if (it == was.text.end() || it->second != row)
          c.written.push_back(std::move(now.values[rowid]));
        else
          for (sqlite3_value* v : now.values[rowid]) sqlite3_value_free(v);
      }
      if (!c.removed.empty() || !c.written.empty()) f.tables.push_back(std::move(c));
    }
    sqlite3_close(a);
    sqlite3_close(b);
    if (!f.tables.empty()) out.push_back(std::move(f));
  }
  return out;
}

void freeChanges(std::vector<FileChange>& changes) {
  for (FileChange& f : changes)
    for (TableChange& t : f.tables)
      for (auto& row : t.written)
        for (sqlite3_value* v : row) sqlite3_value_free(v);
  changes.clear();
}

// The plain side: the same rows removed and written into copies of the files as they were
// before the run, with prepared statements, in one transaction over the files (attached to one
// connection and committed once, as the run commits).
void writePlain(const fs::path& folder, const std::vector<FileChange>& changes) {
  sqlite3* db = openFile(folder / "CompanyDefault.MDB");
  std::vector<std::string> schemas;
  for (size_t i = 0; i < changes.size(); ++i) {
    const std::string schema = "f" + std::to_string(i);
    exec(db, "ATTACH DATABASE '" + (folder / changes[i].name).string() + "' AS " + schema);
    schemas.push_back(schema);
  }
  exec(db, "BEGIN");
  for (size_t i = 0; i < changes.size(); ++i) {
    for (const TableChange& t : changes[i].tables) {
      const std::string name = schemas[i] + "." + quoted(t.table);
      sqlite3_stmt* del = nullptr;
      sqlite3_prepare_v2(db, ("DELETE FROM " + name + " WHERE rowid = ?").c_str(), -1, &del,
                         nullptr);
      for (const long long rowid : t.removed) {
        sqlite3_bind_int64(del, 1, rowid);
        if (sqlite3_step(del) != SQLITE_DONE) die(sqlite3_errmsg(db));
        sqlite3_reset(del);
      }
      sqlite3_finalize(del);
      std::string cols = "rowid", marks = "?";
      for (const std::string& c : t.columns) {
        cols += ", " + quoted(c);
        marks += ", ?";
      }
      sqlite3_stmt* ins = nullptr;
      if (sqlite3_prepare_v2(
              db, ("INSERT INTO " + name + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1,
              &ins, nullptr) != SQLITE_OK)
        die(sqlite3_errmsg(db));
      for (const auto& row : t.written) {
        for (size_t c = 0; c < row.size(); ++c)
          sqlite3_bind_value(ins, static_cast<int>(c + 1), row[c]);
        if (sqlite3_step(ins) != SQLITE_DONE) die(sqlite3_errmsg(db));
        sqlite3_reset(ins);
      }
      sqlite3_finalize(ins);
    }
  }
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// Both sides' files hold the same rows, table by table.
void compareFiles(const fs::path& ours, const fs::path& plain,
                  const std::vector<FileChange>& changes) {
  for (const FileChange& f : changes) {
    sqlite3* a = openFile(ours / f.name);
    sqlite3* b = openFile(plain / f.name);
    for (const std::string& table : tablesOf(a))
      if (rowsOf(a, table, false).text != rowsOf(b, table, false).text)
        die("the two sides' " + table + " of " + f.name + " differ");
    sqlite3_close(a);
    sqlite3_close(b);
  }
}

qv::bench::KeyedCents cents(const fs::path& payroll, const fs::path& books) {
  qv::bench::KeyedCents out;
  sqlite3* db = nullptr;
  sqlite3_open(payroll.string().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT EmployeeID, RegularEarnings, FICA, FedTax FROM PayRecord", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string id = std::to_string(sqlite3_column_int64(s, 0));
    out["pay " + id] += std::llround(sqlite3_column_double(s, 1) * 100);
    out["fica " + id] += std::llround(sqlite3_column_double(s, 2) * 100);
    out["fed " + id] += std::llround(sqlite3_column_double(s, 3) * 100);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  sqlite3_open(books.string().c_str(), &db);
  sqlite3_prepare_v2(db,
                     "SELECT Entity || '/' || Account, Sum(Amount) FROM Records WHERE "
                     "[Transaction] IN (SELECT [Transaction] FROM Details WHERE Type = 'Payroll') "
                     "GROUP BY Entity, Account",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] +=
        std::llround(sqlite3_column_double(s, 1) * 100);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int sheets = argc > 1 ? std::atoi(argv[1]) : qv::bench::sized(500, 20);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(3, 1);
  root = fs::temp_directory_path() / ("qv-bench-batch-post-" + std::to_string(::getpid()));
  const fs::path plainDir =
      fs::temp_directory_path() / ("qv-bench-batch-post-plain-" + std::to_string(::getpid()));
  const fs::path beforeDir =
      fs::temp_directory_path() / ("qv-bench-batch-post-before-" + std::to_string(::getpid()));
  std::vector<double> ours, plain, ratios;
  for (int r = 0; r < rounds; ++r) {
    freshCompany(sheets);
    qv::payroll::PaycheckController paycheck([](const QString& text, qv::forms::Buttons,
                                                qv::forms::Icon, const QString&,
                                                qv::forms::DefaultButton) {
      std::fprintf(stderr, "told: %s\n", text.toStdString().c_str());
      return qv::forms::Answer::Yes;
    });
    if (!paycheck.startUp()) die("the paycheck controller did not start");
    paycheck.setAccountType(QStringLiteral("Cash"));
    const QString group = paycheck.payFromGroups().value(1);
    qv::payroll::TimeSheetBatchStore store(
        QString::fromStdString((company() / "CompanyTimeSheet.MDB").string()));
    qv::payroll::BatchPosting::Result result;
    // The files as the run finds them, for the plain side.
    fs::remove_all(beforeDir);
    fs::copy(company(), beforeDir, fs::copy_options::recursive);
    const std::clock_t cpuBefore = std::clock();
    ours.push_back(qv::bench::seconds([&] {
      result = qv::payroll::BatchPosting::Post(
          paycheck, store,
          {qv::basic::Date{2026, 3, 13}, QStringLiteral("Cash"), group, QStringLiteral("1001"),
           qv::basic::Date{2026, 3, 13}});
    }));
    const double oursCpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    if (result.stored() != sheets) die("not every sheet was posted");
    // The plain side: the rows the run removed and wrote, into copies of the files as they were.
    std::vector<FileChange> changes = changesOf(beforeDir, company());
    fs::remove_all(plainDir);
    fs::copy(beforeDir, plainDir, fs::copy_options::recursive);
    plain.push_back(qv::bench::seconds([&] { writePlain(plainDir, changes); }));
    compareFiles(company(), plainDir, changes);
    if (r == 0) {
      for (const FileChange& f : changes)
        for (const TableChange& t : f.tables)
          std::fprintf(stderr, "  %s %s: %zu removed, %zu written\n", f.name.c_str(),
                       t.table.c_str(), t.removed.size(), t.written.size());
    }
    freeChanges(changes);
    ratios.push_back(ours.back() / std::max(plain.back(), 1e-9));
    std::fprintf(stderr, "  round %d: ours %.4f s (cpu %.4f s), plain %.4f s\n", r + 1, ours.back(),
                 oursCpu, plain.back());
    const auto a = cents(company() / "CompanyPayroll.MDB", company() / "CompanyDefault.MDB");
    const auto b = cents(plainDir / "CompanyPayroll.MDB", plainDir / "CompanyDefault.MDB");
    if (a != b || a.empty()) die("the two sides' figures differ");
  }
  qv::bench::Ratios r;
  r.min = *std::min_element(ratios.begin(), ratios.end());
  r.max = *std::max_element(ratios.begin(), ratios.end());
  r.median = qv::bench::median(ratios);
  r.ours = qv::bench::median(ours);
  r.plain = qv::bench::median(plain);
  char what[80];
  // The plain side writes the rows ours wrote: a floor of the writing, not a second reckoning
  // of the paychecks, so its figures agree by making.
  std::snprintf(what, sizeof what, "posting of %d sheets (beside its write floor)", sheets);
  qv::bench::printRatios(what, r, 3.0);
  qv::shell::CompanyContext::forget();
  fs::remove_all(root);
  fs::remove_all(plainDir);
  fs::remove_all(beforeDir);
  return 0;
}
