// The time-sheet import of a file of many lines, as the import/export screen runs it (every
// line checked against the employees and the labor codes, priced and staged per employee),
// beside the plainest SQLite way to stage the same rows: read the file, split, price from
// in-memory tables and insert every staged column, and a sheet per employee, into tables made
// as the staging tables are, with prepared statements in one transaction. Both sides'
// staged amounts are compared per employee to the cent; a difference fails the run. The sides
// are interleaved and the ratios of every round printed with their min, median and max.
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

#include "BenchTiming.h"
#include "payroll/batch/TimeSheetImport.h"
#include "platform/basic/Money.h"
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

// The plain side: the employees' rates and the codes read once, each line split and priced,
// and staged as the import stages it: every column of a staged pay line into a table made as
// the work file's RegularPay is (its columns, types and indexes), and one time sheet per
// employee into a table made as its TimeSheets is, with prepared statements in one
// transaction.
struct PlainCode {
  std::string typeofpay, entity, account, enterprise, group;
};

qv::bench::KeyedCents plainImport(const std::string& payrollPath, const std::string& workPath,
                                  const QString& file) {
  sqlite3* payroll = nullptr;
  sqlite3* work = nullptr;
  sqlite3_open(payrollPath.c_str(), &payroll);
  sqlite3_open(workPath.c_str(), &work);
  std::map<long long, double> rates;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(payroll, "SELECT ID, HourlyRate, OT1 FROM Employees", -1, &s, nullptr);
  std::map<long long, double> ot1;
  while (sqlite3_step(s) == SQLITE_ROW) {
    rates[sqlite3_column_int64(s, 0)] = sqlite3_column_double(s, 1);
    ot1[sqlite3_column_int64(s, 0)] = sqlite3_column_double(s, 2);
  }
  sqlite3_finalize(s);
  std::map<std::string, PlainCode> codes;
  sqlite3_prepare_v2(payroll,
                     "SELECT LaborCode, typeofpay, Entity, Account, Enterprise, \"Group\" FROM "
                     "LaborCodes",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = [&](int c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return std::string(t ? t : "");
    };
    codes[text(0)] = {text(1), text(2), text(3), text(4), text(5)};
  }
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
      "LineNum, ID, TheYear) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, 2026)",
      -1, &s, nullptr);
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  const QList<QByteArray> lines = f.readAll().split('\n');
  qv::bench::KeyedCents cents;
  std::map<long long, std::pair<long long, int>> sheets;  // employee: sheet, last line
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray l = lines[i].trimmed();
    if (l.isEmpty()) continue;
    const QList<QByteArray> fields = l.split(',');
    const long long id = fields[1].toLongLong();
    const double hours = fields[14].toDouble();
    const std::string code = fields[25].toStdString();
    const std::string reference = fields[3].toStdString();
    double rate = rates[id];
    if (code == "Overtime") rate *= ot1[id];
    if (code == "Picking") rate = 0.5;
    // Priced to the cent, half a cent away from zero on the decimal value.
    const double amount = qv::basic::Money::ofDouble(hours * rate).toDouble();
    auto [at, made] = sheets.try_emplace(id, static_cast<long long>(sheets.size()) + 1, 0);
    if (made) {
      sqlite3_bind_int64(sheet, 1, id);
      sqlite3_bind_text(sheet, 2, "2026-03-15", -1, SQLITE_STATIC);
      sqlite3_bind_int64(sheet, 3, at->second.first);
      sqlite3_step(sheet);
      sqlite3_reset(sheet);
    }
    const PlainCode& c = codes[code];
    sqlite3_bind_int64(s, 1, at->second.first);
    sqlite3_bind_text(s, 2, reference.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.typeofpay.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 5, rate);
    sqlite3_bind_double(s, 6, hours);
    sqlite3_bind_double(s, 7, amount);
    sqlite3_bind_text(s, 8, c.entity.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 9, c.account.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 10, c.enterprise.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 11, c.group.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 12, ++at->second.second);
    sqlite3_bind_int64(s, 13, id);
    sqlite3_step(s);
    sqlite3_reset(s);
    cents[std::to_string(id)] += std::llround(amount * 100);
  }
  sqlite3_finalize(s);
  sqlite3_finalize(sheet);
  exec(work, "COMMIT");
  sqlite3_close(work);
  sqlite3_close(payroll);
  return cents;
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

qv::bench::KeyedCents stagedCents(const std::string& workPath) {
  qv::bench::KeyedCents cents;
  auto db = qv::db::Database::open(workPath);
  for (auto rs = db->openRecordset("Select ID, Amount from RegularPay"); !rs->EOF(); rs->MoveNext())
    cents[std::to_string(rs->field("ID").toInt())] +=
        std::llround(rs->field("Amount").toDouble() * 100);
  return cents;
}

bool same(const qv::bench::KeyedCents& a, const qv::bench::KeyedCents& b) {
  bool ok = a.size() == b.size();
  for (const auto& [key, value] : a) {
    const auto other = b.find(key);
    if (other == b.end() || other->second != value) {
      std::fprintf(stderr, "employee %s: ours %lld plain %lld\n", key.c_str(), value,
                   other == b.end() ? -1 : other->second);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
          "[Group], Amount) Values (?, 'Regular Labor Code', ?, 'Farm', 'Labor Hired', ' ', ' ', "
          "?)",
          {kCodes[c], pmt[c], c == 3 ? 0.5 : 0.0});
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
  qv::bench::KeyedCents plain;
  const qv::basic::Date date{2026, 3, 15};
  const auto ratios = qv::bench::interleaved(
      rounds,
      [&] {
        const auto run = import.Import(file, QString(), date);
        if (!run.rejected.empty())
          die("lines were rejected: " + run.rejected[0].reason.toStdString());
      },
      [&] { plain = plainImport(payrollPath, work.toStdString(), file); });
  if (!same(stagedCents(work.toStdString()), plain)) die("the staged amounts differ");
  char what[80];
  std::snprintf(what, sizeof what, "import of %d lines", lines);
  qv::bench::printRatios(what, ratios, 3.0);
  fs::remove_all(root);
  return 0;
}
