// The posting of one date's batch sheets as paychecks, as the batch posting screen runs it
// (each sheet through the paycheck controller: computed, stored with its lines and posted to
// the books in one transaction), beside the plainest SQLite way to write the same rows: the
// paycheck, line and posting rows the run wrote, inserted with prepared statements in one
// transaction into fresh copies of the same files. Both sides' net pay per employee and
// posted amounts per account are compared to the cent; a difference fails the run.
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
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "payroll/BatchPosting.h"
#include "payroll/PaycheckController.h"
#include "payroll/TimeSheetBatchStore.h"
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
    l.typeofpay = QStringLiteral("Hourly");
    l.laborCode = QStringLiteral("Field Work");
    l.rate = 12.0 + (e % 9) * 0.25;
    l.hours = 20 + e % 21;
    l.amount = std::floor(l.rate * l.hours * 100 + 0.5) / 100;
    l.entity = QStringLiteral("Farm");
    l.account = QStringLiteral("Labor Hired");
    l.enterprise = QStringLiteral(" ");
    l.group = QStringLiteral(" ");
    s.regular = {l};
    store.save(s);
  }
}

// Copies every row of the listed tables from one file into another through one prepared
// insert per table in one transaction: the plain side.
void copyRows(const fs::path& from, const fs::path& to, const std::vector<std::string>& tables,
              const std::string& where) {
  sqlite3* db = nullptr;
  sqlite3_open(to.string().c_str(), &db);
  exec(db, "ATTACH DATABASE '" + from.string() + "' AS src");
  exec(db, "BEGIN");
  for (const std::string& t : tables) {
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM src.[" + t + "] " + where).c_str(), -1, &read, nullptr);
    const int n = sqlite3_column_count(read);
    std::string marks;
    for (int i = 0; i < n; ++i) marks += i ? ",?" : "?";
    sqlite3_stmt* write = nullptr;
    if (sqlite3_prepare_v2(db, ("INSERT INTO main.[" + t + "] VALUES (" + marks + ")").c_str(), -1,
                           &write, nullptr) != SQLITE_OK)
      die(sqlite3_errmsg(db));
    while (sqlite3_step(read) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
      sqlite3_step(write);
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    sqlite3_finalize(read);
  }
  exec(db, "COMMIT");
  exec(db, "DETACH DATABASE src");
  sqlite3_close(db);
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
  const int sheets = argc > 1 ? std::atoi(argv[1]) : 500;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  root = fs::temp_directory_path() / ("qv-bench-batch-post-" + std::to_string(::getpid()));
  const fs::path plainDir =
      fs::temp_directory_path() / ("qv-bench-batch-post-plain-" + std::to_string(::getpid()));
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
    ours.push_back(qv::bench::seconds([&] {
      result = qv::payroll::BatchPosting::Post(
          paycheck, store,
          {qv::basic::Date{2026, 3, 13}, QStringLiteral("Cash"), group, QStringLiteral("1001"),
           qv::basic::Date{2026, 3, 13}});
    }));
    if (result.stored() != sheets) die("not every sheet was posted");
    // The plain side: the same rows into fresh copies of the files.
    fs::remove_all(plainDir);
    fs::create_directories(plainDir);
    fs::copy_file(program / "Sample Farm/CompanyPayroll.MDB", plainDir / "CompanyPayroll.MDB");
    fs::copy_file(program / "Sample Farm/2CompanyDefault.MDB", plainDir / "CompanyDefault.MDB");
    {
      sqlite3* db = nullptr;
      sqlite3_open((plainDir / "CompanyPayroll.MDB").string().c_str(), &db);
      exec(db,
           "DELETE FROM PayRecord; DELETE FROM RegularPay; DELETE FROM OtherPay; DELETE FROM "
           "Deductions;");
      sqlite3_close(db);
    }
    plain.push_back(qv::bench::seconds([&] {
      copyRows(company() / "CompanyPayroll.MDB", plainDir / "CompanyPayroll.MDB",
               {"PayRecord", "RegularPay", "OtherPay", "Deductions"}, "");
      copyRows(company() / "CompanyDefault.MDB", plainDir / "CompanyDefault.MDB",
               {"Details", "Records"},
               "WHERE [Transaction] IN (SELECT [Transaction] FROM src.Details WHERE Type = "
               "'Payroll')");
    }));
    ratios.push_back(ours.back() / std::max(plain.back(), 1e-9));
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
  std::snprintf(what, sizeof what, "posting of %d sheets", sheets);
  qv::bench::printRatios(what, r, 3.0);
  qv::shell::CompanyContext::forget();
  fs::remove_all(root);
  fs::remove_all(plainDir);
  return 0;
}
