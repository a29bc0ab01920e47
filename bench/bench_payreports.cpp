// A year's 941/943 split and W-2 run over 200 employees paid weekly (10,400 checks): the
// payroll reports' rules (the split by line and per check, the per-quarter split queries and
// the W-2 work table) beside the same sums by plain SQLite statements and straight arithmetic,
// in the same run. The checks are written by the paycheck store as the paycheck screen writes
// them for one employee; the 199 others get copies of those rows. Both sides' figures are
// compared per key to the cent. The first round is each side's first run, in the process that
// has just made the books (their pages are in the cache; the statements are new).

#include <sqlite3.h>

#include <unistd.h>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchPaychecks.h"
#include "BenchTiming.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "payroll/reports/ReportWorkTables.h"
#include "payroll/reports/Split94.h"
#include "payroll/reports/Split94Final.h"
#include "payroll/reports/W2Forms.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace fs = std::filesystem;
using namespace qv::bench;
using namespace qv::payroll;

namespace {

const int kEmployees = qv::bench::sized(200, 10);
constexpr int kWeeks = 52;
constexpr int kYear = 2019;
// A wage base below every employee's social security wages of the year (28,080.00), so that
// box 3 is held at it on every form.
constexpr long long kWageBase = 2000000;  // 20,000.00 in cents

using qv::basic::Money;

// An amount given in cents.
Money cents(long long units) { return Money::fromUnits(units); }

PayLine line(const char* code, long long amount, bool fica) {
  PayLine p;
  p.TypeOfPay = QStringLiteral("Hourly");
  p.LaborCode = QString::fromLatin1(code);
  p.Rate = qv::basic::FourPlaces::whole(15);
  p.Hours = qv::basic::mulDiv<2>(cents(amount), 1, 15);
  p.Amount = cents(amount);
  p.Entity = QStringLiteral("Farm");
  p.Account = QStringLiteral("Labor Hired");
  p.Enterprise = p.Group = QStringLiteral(" ");
  p.ExcludeFederal = p.ExcludeState = true;
  p.ExcludeFICA = fica;
  return p;
}

// One weekly check: 333.50 of farm work, 206.50 in the shop (941) and a 20.00 bonus; the
// withholdings are the week's figures, different each week so that rounding is exercised.
PaycheckRecord weekly(int week) {
  PaycheckRecord rec;
  rec.Date = qv::basic::DateAdd("d", 7 * week, qv::basic::Date{kYear, 1, 4});
  rec.PayrollPeriodEndDate = rec.Date;
  rec.TheYear = kYear;
  rec.CashAccount = QStringLiteral("Checking");
  rec.EmployeeID = 1;
  rec.RegularPay = {line("Field", 33350, true), line("Shop", 20650, true)};
  rec.OtherPay = {line("Shop", 2000, false)};
  PaycheckFigures& f = rec.Figures;
  f.RegularEarnings = cents(54000);
  f.OtherEarnings = cents(2000);
  f.FederalTaxable = f.StateTaxable = cents(56000);
  f.FICATaxable = f.MedicareTaxable = cents(54000);
  f.FedTax = cents(4117 + week);
  f.StateTax = cents(2240);
  f.FICA = cents(3348);
  f.Medicare = cents(783);
  f.Local1 = cents(560);
  return rec;
}

void makePayroll(const fs::path& dir) {
  const fs::path program = QV_PROGRAM_DIR;
  for (const char* name : {"CompanyDefault.MDB", "CompanyPayroll.MDB"})
    fs::copy_file(program / name, dir / name);
  {
    auto books = qv::db::Database::open((dir / "CompanyDefault.MDB").string());
    books->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', "
        "'Checking', ' ')");
    auto payroll = qv::db::Database::open((dir / "CompanyPayroll.MDB").string());
    payroll->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943) Values ('Field', 'Regular "
        "Labor Code', False, True)");
    payroll->execute(
        "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943) Values ('Shop', 'Regular "
        "Labor Code', True, False)");
    payroll->execute(
        "Insert Into EmployerInfo (Name, EINEmployer, EmpState) Values ('Bench Farm', "
        "'381234567', 'MI')");
  }
  const PaycheckFiles files{QString::fromStdString((dir / "CompanyDefault.MDB").string()),
                            QString::fromStdString((dir / "CompanyPayroll.MDB").string()),
                            QString()};
  PaycheckStore store(files);
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  for (int week = 0; week < kWeeks; ++week) {
    PaycheckSave save;
    save.Record = weekly(week);
    save.NewCheck = true;
    saveOrExit(store, save, context);
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "CompanyPayroll.MDB").string().c_str(), &db);
  exec(db, "BEGIN");
  copyChecksToEmployees(db, kWeeks, kEmployees);
  for (int e = 1; e <= kEmployees; ++e)
    exec(db,
         "INSERT INTO Employees (ID, First, Middle, Last, FirstLast, SSN, Local1TaxTable, "
         "Local2TaxTable, Active) VALUES (" +
             std::to_string(e) + ", 'Worker', ' ', 'No" + std::to_string(e) + "', 'Worker No" +
             std::to_string(e) + "', '" + std::to_string(100000000 + e) + "', 'Town', ' ', -1)");
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// ---- our side: the reports' own rules, then their results read back

KeyedCents ours(const fs::path& dir) {
  auto payroll = qv::db::Database::open((dir / "CompanyPayroll.MDB").string());
  // The work tables are renewed when the screen opens; a year's split refills them.
  const double t0 = seconds([&] {
    if (!payroll->hasTable("Split94Final")) RenewSplitWorkTables(*payroll);
  });
  // The split by line ends with the split per check, as the screen's year change runs it.
  const double t1 = seconds([&] { FillSplit94(*payroll, kYear); });
  W2Choice choice;
  choice.year = kYear;
  choice.wageBase = cents(kWageBase);
  const double t2 = seconds([&] { FillW2PrintReport(*payroll, choice); });
  if (std::getenv("QV_BENCH_PARTS")) std::printf("renew %.3f split %.3f w2 %.3f\n", t0, t1, t2);
  KeyedCents k;
  for (const char* form : {"941", "943"}) {
    const std::string f = form;
    auto rs = payroll->openRecordset("Select * from " + f + "SByQuarter");
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string q = "q" + rs->field("TheQuarter").toString() + "." + f;
      for (const char* col : {"FedTax", "StateTax", "FICATax", "MedicareTax", "Local1Tax", "Fed",
                              "State", "FICA", "TS"})
        k[q + col] = rs->field(f + col).toMoney().units();
    }
  }
  auto w2 = payroll->openRecordset("Select * from W2PrintReport");
  for (; !w2->EOF(); w2->MoveNext()) {
    const std::string e = "w2." + w2->field("ControlNumber").toString() + ".";
    for (const char* box : {"X1", "X2", "X3", "X4", "X5", "X6", "X17", "X18", "X201", "X211"})
      k[e + box] = w2->field(box).toMoney().units();
  }
  return k;
}

// The split's steps as FillSplit94 takes them, each timed: the two tables emptied, the pay
// tables read and both tables' rows reckoned and written, the queries, the commit.
void printSplitParts(const fs::path& dir) {
  auto payroll = qv::db::Database::open((dir / "CompanyPayroll.MDB").string());
  qv::db::TransactionGuard transaction(*payroll);
  const double empty = seconds([&] {
    EmptySplitTable(*payroll, "Split94");
    EmptySplitTable(*payroll, "Split94Final");
  });
  const double rows = seconds([&] { FillSplitTablesFromPay(*payroll, kYear); });
  const double queries = seconds([&] {
    ReplaceQueryWhenChanged(*payroll, "Group1Split94", Group1Split94Sql());
    ReplaceSplitPeriodQueries(*payroll);
  });
  const double commit = seconds([&] { transaction.commit(); });
  std::printf("split's steps: empty %.3f rows %.3f queries %.3f commit %.3f\n", empty, rows,
              queries, commit);
}

// ---- the plain side: one statement for the lines per check, one for the W-2 sums

double processorSeconds(const std::function<void()>& work) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  work();
  return now() - start;
}

// A stored figure (or a sum of a few) in cents.
long long plainCents(double v) { return std::llround(v * 100); }

// The shares of an amount in cents: amount x part / base, halves away from zero, and the rest.
struct Share {
  long long s941, s943;
};
Share share(long long amount, long long part, long long base) {
  if (base == 0) return {amount, 0};
  const __int128 n = static_cast<__int128>(amount) * part;
  const __int128 q =
      ((n < 0) != (base < 0) ? -1 : 1) * (((n < 0 ? -n : n) * 2 + (base < 0 ? -base : base)) /
                                          (2 * static_cast<__int128>(base < 0 ? -base : base)));
  return {static_cast<long long>(q), amount - static_cast<long long>(q)};
}

KeyedCents plain(const fs::path& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir / "CompanyPayroll.MDB").string().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  const char* checks =
      "SELECT (CAST(substr(P.Date, 6, 2) AS INTEGER) + 2) / 3, P.FedTax, P.StateTax, P.FICA, "
      "P.Medicare, P.Local1, P.FederalTaxable, P.StateTaxable, P.FICATaxable, "
      "Sum(CASE WHEN C.C941 <> 0 THEN L.Amount ELSE 0 END), Sum(L.Amount), "
      "Sum(CASE WHEN C.C941 <> 0 AND L.ExcludeFederal <> 0 THEN L.Amount ELSE 0 END), "
      "Sum(CASE WHEN L.ExcludeFederal <> 0 THEN L.Amount ELSE 0 END), "
      "Sum(CASE WHEN C.C941 <> 0 AND L.ExcludeState <> 0 THEN L.Amount ELSE 0 END), "
      "Sum(CASE WHEN L.ExcludeState <> 0 THEN L.Amount ELSE 0 END), "
      "Sum(CASE WHEN C.C941 <> 0 AND L.ExcludeFICA <> 0 THEN L.Amount ELSE 0 END), "
      "Sum(CASE WHEN L.ExcludeFICA <> 0 THEN L.Amount ELSE 0 END) "
      "FROM (SELECT Sequence, LaborCode, Amount, ExcludeFederal, ExcludeState, ExcludeFICA FROM "
      "RegularPay WHERE TheYear = 2019 UNION ALL SELECT Sequence, LaborCode, Amount, "
      "ExcludeFederal, ExcludeState, ExcludeFICA FROM OtherPay WHERE TheYear = 2019) L "
      "JOIN LaborCodes C ON C.LaborCode = L.LaborCode JOIN PayRecord P ON P.Sequence = "
      "L.Sequence WHERE C.C941 <> 0 OR C.C943 <> 0 GROUP BY L.Sequence";
  sqlite3_prepare_v2(db, checks, -1, &s, nullptr);
  std::map<std::string, long long> sums;
  const auto c = [&](int column) { return plainCents(sqlite3_column_double(s, column)); };
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string q = "q" + std::to_string(sqlite3_column_int(s, 0)) + ".";
    const long long wages941 = c(9), wages = c(10);
    const auto add = [&](const char* col, Share sh) {
      sums[q + "941" + col] += sh.s941;
      sums[q + "943" + col] += sh.s943;
    };
    add("FedTax", share(c(1), wages941, wages));
    add("StateTax", share(c(2), wages941, wages));
    add("FICATax", share(c(3), wages941, wages));
    add("MedicareTax", share(c(4), wages941, wages));
    add("Local1Tax", share(c(5), wages941, wages));
    add("Fed", share(c(6), c(11), c(12)));
    add("State", share(c(7), c(13), c(14)));
    add("FICA", share(c(8), c(15), c(16)));
    sums[q + "941TS"] += wages941;
    sums[q + "943TS"] += wages - wages941;
  }
  sqlite3_finalize(s);
  KeyedCents k(sums.begin(), sums.end());
  const char* w2 =
      "SELECT P.EmployeeID, Sum(FederalTaxable), Sum(FedTax), Sum(FICATaxable), Sum(FICA), "
      "Sum(MedicareTaxable), Sum(Medicare), Sum(StateTaxable), Sum(StateTax), Sum(Local1), "
      "E.Local1TaxTable FROM PayRecord P JOIN Employees E ON E.ID = P.EmployeeID WHERE "
      "P.TheYear = 2019 GROUP BY P.EmployeeID";
  sqlite3_prepare_v2(db, w2, -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string e = "w2." + std::to_string(sqlite3_column_int(s, 0)) + ".";
    const long long state = c(7);
    const bool local =
        sqlite3_column_text(s, 10) &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 10))) != " ";
    k[e + "X1"] = c(1);
    k[e + "X2"] = c(2);
    k[e + "X3"] = std::min(c(3), kWageBase);
    k[e + "X4"] = c(4);
    k[e + "X5"] = c(5);
    k[e + "X6"] = c(6);
    k[e + "X17"] = state;
    k[e + "X18"] = c(8);
    k[e + "X201"] = local ? state : 0;
    k[e + "X211"] = c(9);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return k;
}

// The same figures with each table read once: each pay table summed per check by one GROUP BY,
// PayRecord read once for both the quarters' shares and the W-2 sums, the shares in memory.
struct CheckLines {
  long long wages941 = 0, wages = 0, fed941 = 0, fed = 0, state941 = 0, state = 0, fica941 = 0,
            fica = 0;
};

KeyedCents plainOnce(const fs::path& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir / "CompanyPayroll.MDB").string().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  std::map<long long, CheckLines> lines;
  for (const char* table : {"RegularPay", "OtherPay"}) {
    const std::string sql =
        std::string(
            "SELECT L.Sequence, Sum(CASE WHEN C.C941 <> 0 THEN L.Amount ELSE 0 END), "
            "Sum(L.Amount), Sum(CASE WHEN C.C941 <> 0 AND L.ExcludeFederal <> 0 THEN L.Amount "
            "ELSE 0 END), Sum(CASE WHEN L.ExcludeFederal <> 0 THEN L.Amount ELSE 0 END), "
            "Sum(CASE WHEN C.C941 <> 0 AND L.ExcludeState <> 0 THEN L.Amount ELSE 0 END), "
            "Sum(CASE WHEN L.ExcludeState <> 0 THEN L.Amount ELSE 0 END), Sum(CASE WHEN C.C941 "
            "<> 0 AND L.ExcludeFICA <> 0 THEN L.Amount ELSE 0 END), Sum(CASE WHEN "
            "L.ExcludeFICA <> 0 THEN L.Amount ELSE 0 END) FROM ") +
        table +
        " L JOIN LaborCodes C ON C.LaborCode = L.LaborCode WHERE L.TheYear = 2019 AND (C.C941 "
        "<> 0 OR C.C943 <> 0) GROUP BY L.Sequence";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      CheckLines& c = lines[sqlite3_column_int64(s, 0)];
      long long* to[] = {&c.wages941, &c.wages, &c.fed941,  &c.fed,
                         &c.state941, &c.state, &c.fica941, &c.fica};
      for (int i = 0; i < 8; ++i) *to[i] += plainCents(sqlite3_column_double(s, i + 1));
    }
    sqlite3_finalize(s);
  }
  std::map<long long, bool> local;
  sqlite3_prepare_v2(db, "SELECT ID, Local1TaxTable FROM Employees", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    local[sqlite3_column_int64(s, 0)] = t && std::string(t) != " ";
  }
  sqlite3_finalize(s);
  std::map<std::string, long long> sums;
  struct W2 {
    long long v[9] = {};
  };
  std::map<long long, W2> w2;
  sqlite3_prepare_v2(db,
                     "SELECT Sequence, EmployeeID, (CAST(substr(Date, 6, 2) AS INTEGER) + 2) / 3, "
                     "FederalTaxable, FedTax, FICATaxable, FICA, MedicareTaxable, Medicare, "
                     "StateTaxable, StateTax, Local1 FROM PayRecord WHERE TheYear = 2019",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const long long employee = sqlite3_column_int64(s, 1);
    if (local.count(employee)) {
      W2& e = w2[employee];
      for (int i = 0; i < 9; ++i) e.v[i] += plainCents(sqlite3_column_double(s, 3 + i));
    }
    const auto found = lines.find(sqlite3_column_int64(s, 0));
    if (found == lines.end()) continue;
    const CheckLines& c = found->second;
    const std::string q = "q" + std::to_string(sqlite3_column_int(s, 2)) + ".";
    const auto add = [&](const char* col, Share sh) {
      sums[q + "941" + col] += sh.s941;
      sums[q + "943" + col] += sh.s943;
    };
    const auto at = [&](int column) { return plainCents(sqlite3_column_double(s, column)); };
    add("FedTax", share(at(4), c.wages941, c.wages));
    add("StateTax", share(at(10), c.wages941, c.wages));
    add("FICATax", share(at(6), c.wages941, c.wages));
    add("MedicareTax", share(at(8), c.wages941, c.wages));
    add("Local1Tax", share(at(11), c.wages941, c.wages));
    add("Fed", share(at(3), c.fed941, c.fed));
    add("State", share(at(9), c.state941, c.state));
    add("FICA", share(at(5), c.fica941, c.fica));
    sums[q + "941TS"] += c.wages941;
    sums[q + "943TS"] += c.wages - c.wages941;
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  KeyedCents k(sums.begin(), sums.end());
  for (const auto& [id, e] : w2) {
    const std::string p = "w2." + std::to_string(id) + ".";
    k[p + "X1"] = e.v[0];
    k[p + "X2"] = e.v[1];
    k[p + "X3"] = std::min(e.v[2], kWageBase);
    k[p + "X4"] = e.v[3];
    k[p + "X5"] = e.v[4];
    k[p + "X6"] = e.v[5];
    k[p + "X17"] = e.v[6];
    k[p + "X18"] = e.v[7];
    k[p + "X201"] = local.at(id) ? e.v[6] : 0;
    k[p + "X211"] = e.v[8];
  }
  return k;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qv_bench_payreports_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  makePayroll(dir);
  // The first round is the first run of each side, in this process that made the books.
  KeyedCents o, p;
  const double firstOurs = seconds([&] { o = ours(dir); });
  const double firstPlain = seconds([&] { p = plain(dir); });
  const bool same = sameFigures("941 split and W-2", o, p) &&
                    sameFigures("941 split and W-2, each table read once", o, plainOnce(dir));
  std::printf("%zu keys compared: %s\n", o.size(), same ? "all agree to the cent" : "DIFFER");
  std::printf("%-40s ours %8.4f s  plain %8.4f s  ratio %.2f\n", "first run (books just made)",
              firstOurs, firstPlain, firstOurs / std::max(firstPlain, 1e-9));
  // The plain side is the faster of the two plans, chosen on a first timing of both.
  const double joined = seconds([&] { plain(dir); });
  const double once = seconds([&] { plainOnce(dir); });
  const bool readOnce = once < joined;
  std::printf("plain plans: one join %.4f s, each table read once %.4f s: the %s\n", joined, once,
              readOnce ? "second" : "first");
  const int rounds = qv::bench::sized(5, 1);
  const Ratios r = interleaved(
      rounds, [&] { ours(dir); },
      [&] {
        if (readOnce)
          plainOnce(dir);
        else
          plain(dir);
      });
  printRatios("941 split + W-2 run, 10,400 checks", r, 2.0);
  // The same rounds in processor time (this process's, the system's work for it included),
  // which a machine loaded by other work changes less than the time on the clock.
  std::vector<double> cpu;
  for (int round = 0; round < rounds; ++round) {
    const double a = processorSeconds([&] { ours(dir); });
    const double b = processorSeconds([&] {
      if (readOnce)
        plainOnce(dir);
      else
        plain(dir);
    });
    cpu.push_back(a / std::max(b, 1e-9));
  }
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-40s ratio min %.2f median %.2f max %.2f\n", "processor time, same rounds",
              cpu.front(), cpu[cpu.size() / 2], cpu.back());
  if (std::getenv("QV_BENCH_PARTS"))
    for (int round = 0; round < rounds; ++round) printSplitParts(dir);
  if (!std::getenv("QV_BENCH_KEEP")) fs::remove_all(dir);
  return same ? 0 : 1;
}
