// A year's 941/943 split and W-2 run over 200 employees paid weekly (10,400 checks): the
// payroll reports' rules (the split by line and per check into their two work tables, which the
// 941/943 reports read, and the W-2 work table) beside a plain side that writes the same rows
// with bound INSERTs (the split's 16 rows to a statement, as plain SQLite writes many rows
// fastest) in one transaction per run, its figures reckoned in plain arithmetic from plain
// SELECTs, in the same run. The checks are written by the paycheck store as the
// paycheck screen writes them for one employee; the 199 others get copies of those rows. Each
// side works on its own copy of the files; afterwards both files' work tables are read back and
// compared row by row and column by column (every figure to the cent, the dates and periods
// exactly), beside the quarters' figures of the 941/943 reports (ours by their saved queries,
// the plain side's summed from its rows) and the W-2 boxes. One cent apart fails the run. The
// first round is each side's first run, in the process that has just made the files.
//
//   bench_payreports [--rounds=n]
#include <sqlite3.h>

#include <unistd.h>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "BenchBooks.h"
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

// One weekly check: 333.50 of farm work, 206.50 in the shop (941) and a 20.00 bonus (the
// shop's other pay shows in box 14 of the W-2); the withholdings are the week's figures,
// different each week so that rounding is exercised.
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
        "Insert Into LaborCodes (LaborCode, typeofpay, C941, C943, ShowBox14) Values ('Shop', "
        "'Regular Labor Code', True, False, True)");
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

// The files of one side: the books and the payroll file, copies of those just made.
struct Side {
  fs::path dir;
  fs::path payroll() const { return dir / "CompanyPayroll.MDB"; }
};

// ---- our side: the reports' own rules

struct Times {
  double split = 0, w2 = 0;
  double total() const { return split + w2; }
};

// The year's W-2 forms, at the bench's wage base.
W2Choice yearsForms() {
  W2Choice choice;
  choice.year = kYear;
  choice.wageBase = cents(kWageBase);
  return choice;
}

Times ours(const Side& side) {
  auto payroll = qv::db::Database::open(side.payroll().string());
  Times t;
  // The split by line ends with the split per check, as the screen's year change runs it.
  t.split = seconds([&] { FillSplit94(*payroll, kYear); });
  const W2Choice choice = yearsForms();
  t.w2 = seconds([&] { FillW2PrintReport(*payroll, choice); });
  return t;
}

// The split's steps as FillSplit94 takes them, each timed: the two tables emptied, the pay
// tables read and both tables' rows reckoned and written, the queries, the commit.
void printSplitParts(const Side& side) {
  auto payroll = qv::db::Database::open(side.payroll().string());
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

// ---- the plain side: plain SELECTs, the figures in cents, one bound INSERT per row

sqlite3_stmt* prepared(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
  return s;
}

// The 941 share of an amount in cents: amount x part / base, halves away from zero (all of it
// when the base is zero); the 943 share is the rest.
long long share941(long long amount, long long part, long long base) {
  if (base == 0) return amount;
  const __int128 n = static_cast<__int128>(amount) * part;
  const __int128 b = base < 0 ? -static_cast<__int128>(base) : base;
  const __int128 q = ((n < 0 ? -n : n) * 2 + b) / (2 * b);
  return static_cast<long long>(((n < 0) != (base < 0)) ? -q : q);
}

// A stored check's date, period and totals (FederalTaxable, StateTaxable, FICATaxable,
// MedicareTaxable, FedTax, StateTax, FICA, Medicare, Local1, Local2, EICTotal, OtherDeductions).
constexpr int kTotals = 12;
struct PlainCheck {
  std::string date;
  int day = 0, month = 0;
  long long totals[kTotals] = {};
};

// One pay line's row of Split94: its 15 figures in the order the table lists them after the
// date (Amount941Regular, Amount941Other, Amount943Regular, Amount943Other, TS941, TS943,
// TSTotal, Fed941, Fed943, State941, State943, FICA941, FICA943, Medicare941, Medicare943) and
// the advance EIC's two sides.
constexpr int kLineFigures = 15;
struct PlainLine {
  long long sequence = 0;
  long long figure[kLineFigures] = {};
  long long eic941 = 0, eic943 = 0;
};

// One check's row of Split94Final: the sums of its lines' first seven figures and the 941 and
// 943 shares of its four taxable wages and eight other totals.
struct PlainFinal {
  long long sums[7] = {};
  long long shares[kTotals][2] = {};
};

const char* const kShareNames[kTotals] = {"Fed",       "State",     "FICA",     "Medicare",
                                          "FedTax",    "StateTax",  "FICATax",  "MedicareTax",
                                          "Local1Tax", "Local2Tax", "EICTotal", "OtherDeductions"};
const char* const kTotalNames[kTotals] = {
    "FederalTaxable", "StateTaxable", "FICATaxable", "MedicareTaxable",
    "FedTax",         "StateTax",     "FICA",        "Medicare",
    "Local1",         "Local2",       "EICTotal",    "OtherDeductions"};

std::string placeholders(int n) {
  std::string p = "?";
  for (int i = 1; i < n; ++i) p += ", ?";
  return p;
}

double fromCents(long long c) { return static_cast<double>(c) / 100.0; }

// Rows written to a table several at a time, as plain SQLite writes many rows fastest: each
// INSERT carries 16 rows' bound values (the last few rows one by one), in the order given.
class PlainInserts {
 public:
  static constexpr int kRows = 16;
  PlainInserts(sqlite3* db, const std::string& table, const std::string& columns, int count)
      : db_(db), head_("INSERT INTO " + table + " (" + columns + ") VALUES "), count_(count) {
    std::string values;
    for (int r = 0; r < kRows; ++r) values += (r ? ", (" : "(") + placeholders(count) + ")";
    batch_ = prepared(db, head_ + values);
    single_ = prepared(db, head_ + "(" + placeholders(count) + ")");
  }
  ~PlainInserts() {
    finish();
    sqlite3_finalize(batch_);
    sqlite3_finalize(single_);
  }
  // The next row's values, in the order of the columns.
  void add(long long v) { values_.push_back({1, v, 0, nullptr}); }
  void add(double v) { values_.push_back({2, 0, v, nullptr}); }
  void add(const std::string* text) { values_.push_back({3, 0, 0, text}); }
  void endRow() {
    if (static_cast<int>(values_.size()) == kRows * count_) run(batch_, kRows);
  }
  void finish() {
    const int rows = static_cast<int>(values_.size()) / count_;
    for (int r = 0; r < rows; ++r) {
      for (int i = 0; i < count_; ++i)
        bind(single_, i + 1, values_[static_cast<size_t>(r * count_ + i)]);
      check(sqlite3_step(single_), db_, head_.c_str());
      sqlite3_reset(single_);
    }
    values_.clear();
  }

 private:
  struct Cell {
    int type;
    long long integer;
    double number;
    const std::string* text;
  };
  static void bind(sqlite3_stmt* s, int at, const Cell& c) {
    if (c.type == 1) sqlite3_bind_int64(s, at, c.integer);
    if (c.type == 2) sqlite3_bind_double(s, at, c.number);
    if (c.type == 3)
      sqlite3_bind_text(s, at, c.text->data(), static_cast<int>(c.text->size()), SQLITE_STATIC);
  }
  void run(sqlite3_stmt* s, int rows) {
    for (int i = 0; i < rows * count_; ++i) bind(s, i + 1, values_[static_cast<size_t>(i)]);
    check(sqlite3_step(s), db_, head_.c_str());
    sqlite3_reset(s);
    values_.clear();
  }

  sqlite3* db_;
  std::string head_;
  int count_;
  sqlite3_stmt* batch_ = nullptr;
  sqlite3_stmt* single_ = nullptr;
  std::vector<Cell> values_;
};

// The payroll file opened, a transaction begun and the work tables emptied in it. Freed pages
// are not overwritten: the tables' rows are copies of the stored checks, as ours keeps them.
sqlite3* emptiedInOneTransaction(const Side& side, std::initializer_list<const char*> tables) {
  sqlite3* db = nullptr;
  check(sqlite3_open(side.payroll().string().c_str(), &db), db, "open");
  exec(db, "PRAGMA secure_delete = FAST");
  exec(db, "BEGIN");
  for (const char* t : tables) exec(db, std::string("DELETE FROM ") + t);
  return db;
}

// The split: both work tables emptied and written in one transaction, each line's row and
// each check's row reckoned from one read of each pay table, the checks and the codes.
void plainSplit(const Side& side) {
  sqlite3* db = emptiedInOneTransaction(side, {"Split94", "Split94Final"});
  std::map<std::string, std::pair<bool, bool>> codes;
  sqlite3_stmt* s = prepared(db, "SELECT LaborCode, C941, C943 FROM LaborCodes");
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string code = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    codes[code] = {sqlite3_column_int(s, 1) != 0, sqlite3_column_int(s, 2) != 0};
  }
  sqlite3_finalize(s);
  std::map<long long, PlainCheck> checks;
  s = prepared(db,
               "SELECT Sequence, Date, FederalTaxable, StateTaxable, FICATaxable, "
               "MedicareTaxable, FedTax, StateTax, FICA, Medicare, Local1, Local2, EICTotal, "
               "OtherDeductions FROM PayRecord WHERE TheYear = " +
                   std::to_string(kYear));
  while (sqlite3_step(s) == SQLITE_ROW) {
    PlainCheck& c = checks[sqlite3_column_int64(s, 0)];
    c.date = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    c.month = std::atoi(c.date.substr(5, 2).c_str());
    c.day = std::atoi(c.date.substr(8, 2).c_str());
    for (int i = 0; i < kTotals; ++i) c.totals[i] = toCents(sqlite3_column_double(s, 2 + i));
  }
  sqlite3_finalize(s);
  std::string lineColumns =
      "Sequence, [Date], Amount941Regular, Amount941Other, Amount943Regular, Amount943Other, "
      "TS941, TS943, TSTotal, Fed941, Fed943, State941, State943, FICA941, FICA943, Medicare941, "
      "Medicare943, TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth, EIC941, EIC943";
  for (const char* n : kTotalNames) lineColumns += std::string(", ") + n;
  PlainInserts lines(db, "Split94", lineColumns, 24 + kTotals);
  // Per check: its lines' sums, and per taxable kind the 941 part and the whole of the lines
  // counted into its base, and the lines' sizes of each class.
  struct Sums {
    PlainFinal row;
    long long kindPart[4] = {}, kindOf[4] = {}, size941 = 0, size943 = 0;
  };
  std::map<long long, Sums> perCheck;
  for (const char* table : {"RegularPay", "OtherPay"}) {
    const bool other = std::strcmp(table, "OtherPay") == 0;
    s = prepared(db, std::string("SELECT Sequence, Amount, LaborCode, ExcludeFederal, "
                                 "ExcludeState, ExcludeFICA FROM ") +
                         table + " WHERE TheYear = " + std::to_string(kYear));
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string code = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto found = codes.find(code);
      if (found == codes.end() || !(found->second.first || found->second.second)) continue;
      const auto check = checks.find(sqlite3_column_int64(s, 0));
      if (check == checks.end()) continue;
      const bool c941 = found->second.first, c943 = found->second.second;
      const bool flag[3] = {sqlite3_column_int(s, 3) != 0, sqlite3_column_int(s, 4) != 0,
                            sqlite3_column_int(s, 5) != 0};
      const long long amount = toCents(sqlite3_column_double(s, 1));
      PlainLine l;
      l.sequence = check->first;
      const bool on[kLineFigures] = {c941 && !other,
                                     c941 && other,
                                     c943 && !other,
                                     c943 && other,
                                     c941,
                                     c943,
                                     true,
                                     c941 && flag[0],
                                     c943 && flag[0],
                                     c941 && flag[1],
                                     c943 && flag[1],
                                     c941 && flag[2],
                                     c943 && flag[2],
                                     c941 && flag[2],
                                     c943 && flag[2]};
      for (int i = 0; i < kLineFigures; ++i) l.figure[i] = on[i] ? amount : 0;
      l.eic941 = c941 && flag[2] ? amount : 0;
      l.eic943 = c943 && flag[2] ? amount : 0;
      Sums& sums = perCheck[l.sequence];
      for (int i = 0; i < 7; ++i) sums.row.sums[i] += l.figure[i];
      sums.size941 += std::llabs(l.figure[4]);
      sums.size943 += std::llabs(l.figure[5]);
      const bool kindFlag[4] = {flag[0], flag[1], flag[2], flag[2]};
      for (int k = 0; k < 4; ++k) {
        sums.kindPart[k] += c941 && kindFlag[k] ? amount : 0;
        sums.kindOf[k] += kindFlag[k] ? amount : 0;
      }
      const PlainCheck& c = check->second;
      lines.add(l.sequence);
      lines.add(&c.date);
      for (long long f : l.figure) lines.add(fromCents(f));
      for (int v : {kYear, c.day, c.month, (c.month + 2) / 3, (c.month + 2) % 3 + 1})
        lines.add(static_cast<long long>(v));
      lines.add(fromCents(l.eic941));
      lines.add(fromCents(l.eic943));
      for (long long v : c.totals) lines.add(fromCents(v));
      lines.endRow();
    }
    sqlite3_finalize(s);
  }
  lines.finish();
  std::string finalColumns =
      "[Date], TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth, Amount941Regular, "
      "Amount941Other, Amount943Regular, Amount943Other, TS941, TS943, TSTotal";
  for (const char* n : kTotalNames) finalColumns += std::string(", ") + n;
  for (const char* n : kShareNames) finalColumns += std::string(", ") + n + "941, " + n + "943";
  PlainInserts finals(db, "Split94Final", finalColumns, 13 + 3 * kTotals);
  for (auto& [sequence, sums] : perCheck) {
    const PlainCheck& c = checks.at(sequence);
    // Taxable wages by the class parts that count into their base, then by the check's wages
    // of each class, then by the lines' sizes; the other totals by the wages, then the sizes.
    const auto divide = [&](int total, std::initializer_list<std::pair<long long, long long>> by) {
      for (const auto& [part, base] : by)
        if (base != 0) {
          const long long s941 = share941(c.totals[total], part, base);
          return std::pair{s941, c.totals[total] - s941};
        }
      return std::pair{c.totals[total], 0LL};
    };
    const std::pair<long long, long long> wages{sums.row.sums[4], sums.row.sums[6]};
    const std::pair<long long, long long> bySize{sums.size941, sums.size941 + sums.size943};
    for (int k = 0; k < 4; ++k) {
      const auto [a, b] = divide(k, {{sums.kindPart[k], sums.kindOf[k]}, wages, bySize});
      sums.row.shares[k][0] = a;
      sums.row.shares[k][1] = b;
    }
    for (int t = 4; t < kTotals; ++t) {
      const auto [a, b] = divide(t, {wages, bySize});
      sums.row.shares[t][0] = a;
      sums.row.shares[t][1] = b;
    }
    finals.add(&c.date);
    for (int v : {kYear, c.day, c.month, (c.month + 2) / 3, (c.month + 2) % 3 + 1})
      finals.add(static_cast<long long>(v));
    for (long long v : sums.row.sums) finals.add(fromCents(v));
    for (long long v : c.totals) finals.add(fromCents(v));
    for (const auto& sh : sums.row.shares) {
      finals.add(fromCents(sh[0]));
      finals.add(fromCents(sh[1]));
    }
    finals.endRow();
  }
  finals.finish();
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// The W-2 run: the year's sums per employee by one GROUP BY, the box 12 and 14 entries by one
// GROUP BY each, each employee's form written with one bound INSERT, in one transaction.
void plainW2(const Side& side) {
  sqlite3* db = emptiedInOneTransaction(side, {"W2PrintReport"});
  sqlite3_stmt* s = prepared(db,
                             "SELECT Name, EINEmployer, address1, Address2, Address3, EmpState, "
                             "StateEIN FROM EmployerInfo");
  std::string employer[7];
  if (sqlite3_step(s) == SQLITE_ROW)
    for (int i = 0; i < 7; ++i) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      employer[i] = t ? t : "";
    }
  sqlite3_finalize(s);
  sqlite3_stmt* insert = prepared(
      db,
      "INSERT INTO W2PrintReport (ControlNumber, [Last], FirstMiddle, EIN, ERNAME, ERAD1, ERAD2, "
      "ERAD3, X161, X162, SSN, EENAME, X1, X2, X3, X4, X5, X6, X9, X17, X18, X191, X192, X201, "
      "X202, X211, X212, X15A, X15B, X15C, X15D, X15E, X131, X13A, X132, X13B, X133, X13C, "
      "X141, X14A, X142, X14B, X143, X14C) VALUES (" +
          placeholders(44) + ")");
  // Each employee's box 12 (formerly 13) and box 14 entries of the year: the pay of the codes
  // and the deductions shown there, summed per kind (box 12) or per code (box 14).
  std::map<long long, std::vector<std::pair<long long, std::string>>> boxes[2];
  const std::string year = std::to_string(kYear);
  for (int box = 0; box < 2; ++box) {
    const char* flag = box == 0 ? "ShowBox13" : "ShowBox14";
    const std::string pay = box == 0 ? "substr(C.typeofpay, 1, 1)" : "O.LaborCode";
    const std::string deduction = box == 0 ? "substr(D.TypeofDeduction, 1, 1)" : "X.Deduction";
    sqlite3_stmt* e = prepared(
        db, "SELECT P.EmployeeID, " + pay +
                ", Sum(O.Amount) FROM OtherPay O JOIN PayRecord P ON P.Sequence = O.Sequence "
                "JOIN LaborCodes C ON C.LaborCode = O.LaborCode WHERE C." +
                flag + " <> 0 AND P.TheYear = " + year + " GROUP BY P.EmployeeID, " + pay +
                " UNION ALL SELECT P.EmployeeID, " + deduction +
                ", Sum(X.Amount) FROM Deductions X JOIN PayRecord P ON P.Sequence = X.Sequence "
                "JOIN DefaultDeductions D ON D.DeductionName = X.Deduction WHERE D." +
                flag + " <> 0 AND P.TheYear = " + year + " GROUP BY P.EmployeeID, " + deduction);
    while (sqlite3_step(e) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(e, 1));
      std::string text = t ? t : "";
      if (box == 1 && text.size() > 20) text.resize(20);
      boxes[box][sqlite3_column_int64(e, 0)].emplace_back(toCents(sqlite3_column_double(e, 2)),
                                                          text);
    }
    sqlite3_finalize(e);
  }
  s = prepared(db,
               "SELECT E.ID, E.[Last], E.[First], E.Middle, E.SSN, E.FirstLast, E.Local1TaxTable, "
               "E.Local2TaxTable, Sum(P.FederalTaxable), Sum(P.FedTax), Sum(P.FICATaxable), "
               "Sum(P.FICA), Sum(P.MedicareTaxable), Sum(P.Medicare), Sum(P.EICTotal), "
               "Sum(P.StateTaxable), Sum(P.StateTax), Sum(P.Local1), Sum(P.Local2) FROM "
               "PayRecord P JOIN Employees E ON E.ID = P.EmployeeID WHERE P.TheYear = " +
                   std::to_string(kYear) + " GROUP BY E.ID ORDER BY E.SSN");
  const auto text = [&](int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(t ? t : "");
  };
  const auto trim = [](std::string t) {
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
  };
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto c = [&](int column) { return toCents(sqlite3_column_double(s, column)); };
    const long long state = c(15);
    const std::string local1 = text(6), local2 = text(7);
    const std::string ssn = trim(text(4));
    int at = 0;
    const auto bindText = [&](const std::string& t) {
      sqlite3_bind_text(insert, ++at, t.c_str(), -1, SQLITE_TRANSIENT);
    };
    const auto bindCents = [&](long long v) { sqlite3_bind_double(insert, ++at, fromCents(v)); };
    sqlite3_bind_int64(insert, ++at, sqlite3_column_int64(s, 0));
    bindText(text(1));
    bindText(trim(text(2)) + " " + trim(text(3)));
    // EIN, ERNAME, ERAD1 to ERAD3, X161 and X162.
    for (int i : {1, 0, 2, 3, 4, 5, 6}) bindText(employer[i]);
    bindText(ssn.empty() ? " " : ssn);
    bindText(text(5));
    bindCents(c(8));
    bindCents(c(9));
    bindCents(std::min(c(10), kWageBase));
    bindCents(c(11));
    bindCents(c(12));
    bindCents(c(13));
    bindCents(c(14));
    bindCents(state);
    bindCents(c(16));
    bindText(local1);
    bindText(local2);
    bindCents(trim(local1).empty() ? 0 : state);
    bindCents(trim(local2).empty() ? 0 : state);
    bindCents(c(17));
    bindCents(c(18));
    for (int i = 0; i < 5; ++i) bindText(" ");  // X15A to X15E: no flag is set
    for (auto& box : boxes) {
      const auto& entries = box[sqlite3_column_int64(s, 0)];
      for (size_t slot = 0; slot < 3; ++slot) {
        bindCents(slot < entries.size() ? entries[slot].first : 0);
        bindText(slot < entries.size() ? entries[slot].second : std::string(" "));
      }
    }
    check(sqlite3_step(insert), db, "insert W2PrintReport");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(s);
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

Times plain(const Side& side) {
  Times t;
  t.split = seconds([&] { plainSplit(side); });
  t.w2 = seconds([&] { plainW2(side); });
  return t;
}

// ---- the figures, read back from each side's file

// A value as the comparison keys it: a number in cents, a date as yyyymmdd, a text by a hash
// of its bytes, a Null apart from every value.
long long keyValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
      return std::numeric_limits<long long>::min();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return toCents(sqlite3_column_double(s, column));
    default: {
      const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      if (t.size() >= 10 && t[4] == '-' && t[7] == '-')
        return std::atoll(t.substr(0, 4).c_str()) * 10000 +
               std::atoll(t.substr(5, 2).c_str()) * 100 + std::atoll(t.substr(8, 2).c_str());
      unsigned long long h = 1469598103934665603ULL;
      for (unsigned char ch : t) h = (h ^ ch) * 1099511628211ULL;
      return static_cast<long long>(h >> 1);
    }
  }
}

// A table's rows, each as its columns' key values, sorted: both sides' rows meet in one order
// whatever order they were written in. Keys are prefix|group|rank|column, the group the
// value of the column named (the check's sequence number of a line; none for the checks).
void keyTable(KeyedCents& k, sqlite3* db, const char* table, const char* prefix,
              const std::vector<const char*>& columns, int groupColumn) {
  std::string sql = "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i)
    sql += (i ? ", [" : "[") + std::string(columns[i]) + "]";
  sql += std::string(" FROM ") + table;
  sqlite3_stmt* s = prepared(db, sql);
  std::vector<std::vector<long long>> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::vector<long long> row;
    for (size_t i = 0; i < columns.size(); ++i) row.push_back(keyValue(s, static_cast<int>(i)));
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  std::sort(rows.begin(), rows.end());
  std::map<long long, int> ranks;
  for (const auto& row : rows) {
    const long long group = groupColumn < 0 ? 0 : row[static_cast<size_t>(groupColumn)];
    const std::string key = std::string(prefix) + "|" + std::to_string(group) + "|" +
                            std::to_string(ranks[group]++) + "|";
    for (size_t i = 0; i < columns.size(); ++i) k[key + columns[i]] = row[i];
  }
  k[std::string(prefix) + "|rows"] = static_cast<long long>(rows.size());
}

// The names of a work table's fields, as the reports' rules make it.
std::vector<const char*> fieldNames(const std::vector<qv::db::FieldInfo>& fields) {
  std::vector<const char*> names;
  for (const auto& f : fields) names.push_back(f.name.c_str());
  return names;
}

// The quarters' columns of the 941/943 reports, as their saved queries name them after the
// form's number.
const char* const kQuarterColumns[] = {
    "Regular", "Other",    "TS",        "Fed",         "FedTax",
    "FICA",    "FICATax",  "Medicare",  "MedicareTax", "EIC",
    "State",   "StateTax", "Local1Tax", "Local2Tax",   "OtherDeductions"};
// The columns of Split94Final each of them sums, after the form's number.
const char* const kQuarterSums[] = {
    "Amount%sRegular", "Amount%sOther", "TS%s",        "Fed%s",         "FedTax%s",
    "FICA%s",          "FICATax%s",     "Medicare%s",  "MedicareTax%s", "EICTotal%s",
    "State%s",         "StateTax%s",    "Local1Tax%s", "Local2Tax%s",   "OtherDeductions%s"};

const char* const kW2Columns[] = {
    "X1",   "X2",   "X3",   "X4",   "X5",   "X6",          "X9",     "X17",  "X18",  "X201", "X202",
    "X211", "X212", "X131", "X13A", "X132", "X13B",        "X133",   "X13C", "X141", "X14A", "X142",
    "X14B", "X143", "X14C", "SSN",  "Last", "FirstMiddle", "EENAME", "X191", "X192"};

sqlite3* openToRead(const Side& side) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(side.payroll().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db,
        "open");
  return db;
}

// Both work tables of the split row by row, and the W-2 forms, as the file holds them.
KeyedCents workTables(const Side& side) {
  sqlite3* db = openToRead(side);
  KeyedCents k;
  keyTable(k, db, "Split94", "line", fieldNames(Split94Fields()), 0);
  keyTable(k, db, "Split94Final", "check", fieldNames(Split94FinalFields()), -1);
  std::string sql = "SELECT ControlNumber";
  for (const char* c : kW2Columns) sql += std::string(", [") + c + "]";
  sqlite3_stmt* s = prepared(db, sql + " FROM W2PrintReport");
  long long forms = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++forms;
    const std::string e = "w2|" + std::to_string(sqlite3_column_int64(s, 0)) + "|";
    for (size_t i = 0; i < std::size(kW2Columns); ++i)
      k[e + kW2Columns[i]] = keyValue(s, static_cast<int>(i) + 1);
  }
  sqlite3_finalize(s);
  k["w2|forms"] = forms;
  sqlite3_close(db);
  return k;
}

// The quarters' figures the 941/943 reports print: ours by their saved queries over our work
// table, through the database layer.
KeyedCents oursQuarters(const Side& side) {
  auto payroll = qv::db::Database::open(side.payroll().string());
  KeyedCents k;
  for (const char* form : {"941", "943"}) {
    const std::string f = form;
    auto rs = payroll->openRecordset("Select * from " + f + "SByQuarter");
    for (; !rs->EOF(); rs->MoveNext()) {
      const std::string q = "q" + rs->field("TheQuarter").toString() + "." + f;
      for (const char* col : kQuarterColumns) k[q + col] = rs->field(f + col).toMoney().units();
    }
  }
  return k;
}

// The plain side's: summed here from its own rows of Split94Final.
KeyedCents plainQuarters(const Side& side) {
  sqlite3* db = openToRead(side);
  KeyedCents k;
  for (const char* form : {"941", "943"}) {
    std::string sql = "SELECT TheQuarter";
    for (const char* col : kQuarterSums) {
      char name[64];
      std::snprintf(name, sizeof name, col, form);
      sql += std::string(", [") + name + "]";
    }
    sqlite3_stmt* s = prepared(db, sql + " FROM Split94Final");
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string q = "q" + std::to_string(sqlite3_column_int(s, 0)) + "." + form;
      for (int i = 0; i < 15; ++i)
        k[q + kQuarterColumns[i]] += toCents(sqlite3_column_double(s, i + 1));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return k;
}

KeyedCents oursFigures(const Side& side) {
  KeyedCents k = workTables(side);
  const KeyedCents q = oursQuarters(side);
  k.insert(q.begin(), q.end());
  return k;
}

KeyedCents plainFigures(const Side& side) {
  KeyedCents k = workTables(side);
  const KeyedCents q = plainQuarters(side);
  k.insert(q.begin(), q.end());
  return k;
}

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

}  // namespace

int main(int argc, char** argv) {
  int rounds = qv::bench::sized(5, 1);
  if (argc == 2 && std::string(argv[1]).rfind("--rounds=", 0) == 0)
    rounds = std::max(1, std::atoi(argv[1] + 9));
  const fs::path dir =
      fs::temp_directory_path() / ("qv_bench_payreports_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  makePayroll(dir);
  // Each side on its own copy, with the work tables the reports screen makes when it opens.
  const Side oursSide{dir / "ours"}, plainSide{dir / "plain"};
  for (const Side* side : {&oursSide, &plainSide}) {
    fs::create_directories(side->dir);
    for (const char* name : {"CompanyDefault.MDB", "CompanyPayroll.MDB"})
      fs::copy_file(dir / name, side->dir / name);
    auto payroll = qv::db::Database::open(side->payroll().string());
    RenewSplitWorkTables(*payroll);
    AddW2PrintNameFields(*payroll);
  }
  // The first round is the first run of each side, in this process that made the files.
  const Times firstOurs = ours(oursSide);
  const Times firstPlain = plain(plainSide);
  const KeyedCents o = oursFigures(oursSide), p = plainFigures(plainSide);
  bool same = !o.empty() && sameFigures("941/943 split and W-2", o, p);
  std::printf(
      "%zu figures compared (%lld lines, %lld checks, %lld forms): %s\n", o.size(),
      o.count("line|rows") ? o.at("line|rows") : 0, o.count("check|rows") ? o.at("check|rows") : 0,
      o.count("w2|forms") ? o.at("w2|forms") : 0, same ? "all agree to the cent" : "DIFFER");
  std::printf("%-40s ours %8.4f s  plain %8.4f s  ratio %.2f\n", "first run (files just made)",
              firstOurs.split, firstPlain.split,
              qv::bench::ratio(firstOurs.split, firstPlain.split));
  RoundSeries split, w2, both;
  for (int round = 0; round < rounds; ++round) {
    Times to, tp;
    const double oc = processorSeconds([&] { to = ours(oursSide); });
    const double pc = processorSeconds([&] { tp = plain(plainSide); });
    split.add(to.split, tp.split);
    w2.add(to.w2, tp.w2);
    both.add(to.total(), tp.total());
    both.addProcessor(oc, pc);
  }
  // The processor time of the split and of the W-2 run alone, round by round, in the same
  // turn.
  for (int round = 0; round < rounds; ++round) {
    split.addProcessor(processorSeconds([&] {
                         auto payroll = qv::db::Database::open(oursSide.payroll().string());
                         FillSplit94(*payroll, kYear);
                       }),
                       processorSeconds([&] { plainSplit(plainSide); }));
    w2.addProcessor(processorSeconds([&] {
                      auto payroll = qv::db::Database::open(oursSide.payroll().string());
                      FillW2PrintReport(*payroll, yearsForms());
                    }),
                    processorSeconds([&] { plainW2(plainSide); }));
  }
  split.print("941/943 split, 10,400 checks", 1.5);
  w2.print("W-2 run, 200 employees", 2.0);
  both.print("both, in the same rounds", 1.5);
  // The files after the rounds hold the same rows still.
  same = sameFigures("after the rounds", oursFigures(oursSide), plainFigures(plainSide)) && same;
  if (std::getenv("QV_BENCH_PARTS"))
    for (int round = 0; round < rounds; ++round) printSplitParts(oursSide);
  if (!std::getenv("QV_BENCH_KEEP")) fs::remove_all(dir);
  return same ? 0 : 1;
}
