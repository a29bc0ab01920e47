// The time-sheet import of a file of many lines, as the import/export screen runs it (every
// line checked against the employees and the labor codes, priced and staged per employee),
// beside the plainest SQLite way to stage the same rows: read the file, split, price from
// in-memory tables and insert every staged column, and a sheet per employee, into tables made
// as the staging tables are, with prepared statements in one transaction. After each round
// both sides' staged rows are read back and compared column by column (type and text), each
// pay line keyed by its employee and line, each sheet by its employee; a difference fails the
// run. The sides run in turn; the ratio is taken per round and told as its min, median, max.
//
//   bench_batch [lines=10000] [employees=200] [rounds=5]
#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "payroll/batch/TimeSheetImport.h"
#include "platform/basic/Money.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_batch: %s\n", what.c_str());
  std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    die(sql + ": " + (error ? error : "?"));
}

const char* kCodes[] = {"Field Work", "Milking", "Overtime", "Picking"};

QString fileLine(int n, long long employee, double quantity, const char* code, bool header) {
  QStringList f;
  for (int i = 0; i < 30; ++i) f << QString();
  f[0] = QStringLiteral("x");
  f[1] = QString::number(employee);
  f[3] = QStringLiteral("r%1").arg(n);
  f[14] = QString::number(quantity, 'f', 2);
  f[18] = header ? QStringLiteral("UnitCode") : QString();
  f[25] = QString::fromLatin1(code);
  return f.join(QLatin1Char(','));
}

// The plain side: the employees' rates and the codes read once, each line split and priced
// by its code's pay type (hourly, overtime at the hourly rate times the factor to four places,
// per unit at the code's rate; per-unit quantities stand as units, the others as hours), to
// the cent, half a cent away from zero, and staged as the import stages it: every column of a
// staged pay line into a table made as the work file's RegularPay is (its columns, types and
// indexes), and one time sheet per employee into a table made as its TimeSheets is, with
// prepared statements in one transaction.
struct PlainCode {
  std::string pmtType, entity, account, enterprise, group;
  double amount = 0;
  bool federal = true, state = true, fica = true;  // the pay is taxed: the code excludes none
};

struct PlainRates {
  double hourly = 0, ot1 = 0, ot2 = 0, salary = 0;
};

std::string columnText(sqlite3_stmt* s, int c) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
  const std::string text = t ? t : "";
  return text.empty() ? std::string(" ") : text;  // an empty text is staged as one blank
}

double places(double v, double scale) { return std::round(v * scale) / scale; }

// The plain side's count of staged lines.
int plainImport(const std::string& payrollPath, const std::string& workPath, const QString& file) {
  sqlite3* payroll = nullptr;
  sqlite3* work = nullptr;
  sqlite3_open(payrollPath.c_str(), &payroll);
  sqlite3_open(workPath.c_str(), &work);
  std::map<long long, PlainRates> rates;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(payroll, "SELECT ID, HourlyRate, OT1, OT2, Salary FROM Employees", -1, &s,
                     nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    rates[sqlite3_column_int64(s, 0)] = {sqlite3_column_double(s, 1), sqlite3_column_double(s, 2),
                                         sqlite3_column_double(s, 3), sqlite3_column_double(s, 4)};
  sqlite3_finalize(s);
  std::map<std::string, PlainCode> codes;
  sqlite3_prepare_v2(payroll,
                     "SELECT LaborCode, PmtType, Entity, Account, Enterprise, \"Group\", Amount, "
                     "ExcludeFederal, ExcludeState, ExcludeFICA FROM LaborCodes",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    codes[columnText(s, 0)] = {
        columnText(s, 1),          columnText(s, 2),          columnText(s, 3),
        columnText(s, 4),          columnText(s, 5),          sqlite3_column_double(s, 6),
        !sqlite3_column_int(s, 7), !sqlite3_column_int(s, 8), !sqlite3_column_int(s, 9)};
  sqlite3_finalize(s);
  exec(work, "BEGIN");
  exec(work, "DELETE FROM PlainPay");
  exec(work, "DELETE FROM PlainSheets");
  sqlite3_stmt* sheet = nullptr;
  sqlite3_prepare_v2(work,
                     "INSERT INTO PlainSheets (EmployeeID, DateUsed, Sequence) VALUES (?, ?, ?)",
                     -1, &sheet, nullptr);
  sqlite3_prepare_v2(
      work,
      "INSERT INTO PlainPay (Sequence, Reference, typeofpay, LaborCode, Rate, Hours, Units, "
      "Amount, Entity, Account, Enterprise, \"Group\", ExcludeFederal, ExcludeState, ExcludeFICA, "
      "LineNum, ID, TheYear) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2026)",
      -1, &s, nullptr);
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  const QList<QByteArray> lines = f.readAll().split('\n');
  int staged = 0;
  std::map<long long, std::pair<long long, int>> sheets;  // employee: sheet, last line
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray l = lines[i].trimmed();
    if (l.isEmpty()) continue;
    const QList<QByteArray> fields = l.split(',');
    const long long id = fields[1].toLongLong();
    const double quantity = places(fields[14].toDouble(), 100);
    const std::string code = fields[25].toStdString();
    const std::string reference = "H" + std::to_string(id) + " " + fields[3].toStdString();
    const PlainCode& c = codes.at(code);
    const PlainRates& r = rates.at(id);
    double rate = r.hourly;
    if (c.pmtType == "Overtime 1") rate = places(r.hourly * r.ot1, 10000);
    if (c.pmtType == "Overtime 2") rate = places(r.hourly * r.ot2, 10000);
    if (c.pmtType == "Salary") rate = r.salary;
    if (c.pmtType == "Per Unit") rate = c.amount;
    const bool byUnits = c.pmtType == "Salary" || c.pmtType == "Per Unit";
    // Priced to the cent, half a cent away from zero on the decimal value.
    const double amount = qv::basic::Money::ofDouble(quantity * rate).toDouble();
    auto [at, made] = sheets.try_emplace(id, static_cast<long long>(sheets.size()) + 1, 0);
    if (made) {
      sqlite3_bind_int64(sheet, 1, id);
      sqlite3_bind_text(sheet, 2, "2026-03-15", -1, SQLITE_STATIC);
      sqlite3_bind_int64(sheet, 3, at->second.first);
      sqlite3_step(sheet);
      sqlite3_reset(sheet);
    }
    sqlite3_bind_int64(s, 1, at->second.first);
    sqlite3_bind_text(s, 2, reference.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.pmtType.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 5, rate);
    sqlite3_bind_double(s, 6, byUnits ? 0.0 : quantity);
    sqlite3_bind_double(s, 7, byUnits ? quantity : 0.0);
    sqlite3_bind_double(s, 8, amount);
    sqlite3_bind_text(s, 9, c.entity.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 10, c.account.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 11, c.enterprise.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 12, c.group.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 13, c.federal ? -1 : 0);
    sqlite3_bind_int(s, 14, c.state ? -1 : 0);
    sqlite3_bind_int(s, 15, c.fica ? -1 : 0);
    sqlite3_bind_int(s, 16, ++at->second.second);
    sqlite3_bind_int64(s, 17, id);
    sqlite3_step(s);
    sqlite3_reset(s);
    ++staged;
  }
  sqlite3_finalize(s);
  sqlite3_finalize(sheet);
  exec(work, "COMMIT");
  sqlite3_close(work);
  sqlite3_close(payroll);
  return staged;
}

// A table made as another of the same file is: its statement and its indexes' under a new name.
void copySchema(sqlite3* db, const std::string& table, const std::string& copy) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(
      db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL", -1,
      &s, nullptr);
  sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> made;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    auto swap = [&](const std::string& from, const std::string& to) {
      for (const std::string& q :
           {"\"" + from + "\"", "[" + from + "]", " " + from + " ", " " + from + "("}) {
        const std::size_t at = sql.find(q);
        if (at != std::string::npos) {
          sql.replace(at + 1, from.size(), to);
          return true;
        }
      }
      return false;
    };
    if (type == "index") swap(name, "Plain_" + name);
    if (!swap(table, copy)) die("cannot copy the schema of " + table + ": " + sql);
    made.push_back(sql);
  }
  sqlite3_finalize(s);
  for (const std::string& sql : made) exec(db, sql);
}

// Every staged row of a side, column by column (its type and its text): the pay lines keyed by
// employee and line, the sheets by employee.
qv::bench::KeyedTexts stagedRows(const std::string& workPath, const std::string& pay,
                                 const std::string& sheets) {
  qv::bench::KeyedTexts rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(workPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  qv::bench::keyedRows(db, "SELECT 'line ' || ID || '/' || LineNum, * FROM " + pay, rows);
  qv::bench::keyedRows(db, "SELECT 'sheet ' || EmployeeID, * FROM " + sheets, rows);
  sqlite3_close(db);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  const int lines = argc > 1 ? std::atoi(argv[1]) : qv::bench::sized(10000, 200);
  const int employees = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(200, 20);
  const int rounds = argc > 3 ? std::atoi(argv[3]) : qv::bench::sized(5, 1);

  const fs::path root =
      fs::temp_directory_path() / ("qv-bench-batch-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Farm");
  for (const char* name : {"CompanyPayroll.MDB", "CompanyTimeSheet.MDB"})
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / name, root / "Farm" / name);
  qv::files::ProgramFolder::setPath(QString::fromStdString(root.string()));
  const std::string payrollPath = (root / "Farm" / "CompanyPayroll.MDB").string();
  {
    auto payroll = qv::db::Database::open(payrollPath);
    qv::db::TransactionGuard tx(*payroll);
    for (int e = 1; e <= employees; ++e)
      payroll->execute(
          "Insert Into Employees (ID, FirstLast, HourlyRate, OT1, OT2, StateTaxTable, "
          "Local1TaxTable, Local2TaxTable) Values (?, ?, ?, 1.5, 2, ' ', ' ', ' ')",
          {e, "Worker " + std::to_string(e), 10.0 + (e % 7) * 0.25});
    const char* pmt[] = {"Hourly", "Hourly", "Overtime 1", "Per Unit"};
    for (int c = 0; c < 4; ++c)
      payroll->execute(
          "Insert Into LaborCodes (LaborCode, typeofpay, PmtType, Entity, Account, Enterprise, "
          "[Group], Amount, ExcludeFICA) Values (?, 'Regular Labor Code', ?, 'Farm', "
          "'Labor Hired', ' ', ' ', ?, ?)",
          {kCodes[c], pmt[c], c == 3 ? 0.5 : 0.0, c == 3});
    tx.commit();
  }
  const QString file = QString::fromStdString((root / "hours.txt").string());
  {
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(fileLine(0, 0, 0, "", true).toLatin1() + "\r\n");
    for (int n = 1; n <= lines; ++n)
      out.write(
          fileLine(n, 1 + n % employees, 1 + (n % 37) * 0.25, kCodes[n % 4], false).toLatin1() +
          "\r\n");
  }
  const QString folder = QString::fromStdString((root / "Farm").string());
  const QString work = qv::payroll::TimeSheetImport::EnsureExceptionsDatabase(folder);
  {
    sqlite3* w = nullptr;
    sqlite3_open(work.toStdString().c_str(), &w);
    copySchema(w, "RegularPay", "PlainPay");
    copySchema(w, "TimeSheets", "PlainSheets");
    sqlite3_close(w);
  }
  qv::payroll::TimeSheetImport import(
      QString::fromStdString(payrollPath),
      QString::fromStdString((root / "Farm" / "CompanyTimeSheet.MDB").string()), work);
  const qv::basic::Date date{2026, 3, 15};
  qv::bench::Rounds rs;
  std::size_t compared = 0;
  for (int r = 0; r < rounds; ++r) {
    qv::payroll::TimeSheetImport::RunResult run;
    int plainStaged = 0;
    rs.run([&] { run = import.Import(file, QString(), date); },
           [&] { plainStaged = plainImport(payrollPath, work.toStdString(), file); });
    if (!run.rejected.empty()) die("lines were rejected: " + run.rejected[0].reason.toStdString());
    if (run.staged != plainStaged || run.staged != lines)
      die("lines staged: ours " + std::to_string(run.staged) + ", plain " +
          std::to_string(plainStaged) + ", of " + std::to_string(lines));
    // Every column of every staged line and sheet, both sides.
    const auto ours = stagedRows(work.toStdString(), "RegularPay", "TimeSheets");
    const auto plain = stagedRows(work.toStdString(), "PlainPay", "PlainSheets");
    if (!qv::bench::sameTexts("a staged row", ours, plain) ||
        ours.size() != static_cast<std::size_t>(lines + std::min(lines, employees)))
      die("the staged rows differ");
    compared = ours.size();
  }
  const qv::bench::Ratios ratios = rs.ratios();
  std::printf("%zu staged rows agree on both sides, column by column, in each of %d rounds\n",
              compared, rounds);
  char what[80];
  std::snprintf(what, sizeof what, "import of %d lines", lines);
  qv::bench::printRatios(what, ratios, 3.0);
  fs::remove_all(root);
  return 0;
}
