// Computing one paycheck of 21 lines for an employee with 52 stored checks in a payroll of 200
// employees: the year-to-date sums, the tax tables and every withholding through the payroll
// rules, beside the same figures by plain SQLite statements and straight arithmetic, in the
// same run. The stored checks are written by the paycheck store as the paycheck screen writes
// them; the other 199 employees get copies of those rows. Timed in a fresh process (the first
// computation after start) and warm (round after round in one process). Both sides' figures
// are compared to the cent.

#include <sqlite3.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchPaychecks.h"
#include "BenchTiming.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckComputation.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/db/Database.h"

namespace fs = std::filesystem;
using namespace qv::bench;
using namespace qv::payroll;

namespace {

// The benched employee is one of these, so makePayroll copies its checks for one fewer than this
// count.
const int kEmployees = qv::bench::sized(200, 10);
// Weekly from 4 January 2019, the 52nd check falls on 27 December (51 * 7 = 357 days later); a
// 53rd would land in 2020 and drop out of the year's sums.
constexpr int kStoredChecks = 52;
constexpr int kBenchedEmployee = 1;

using qv::basic::FourPlaces;
using qv::basic::Money;

// Both sides start from these settings, but plain() names its tax tables outright: another
// FedStatus or StateTaxTable here needs the matching table name there, or the figures part.
WithholdingSnapshot withholding() {
  WithholdingSnapshot w;
  w.FedStatus = 1;
  w.FedAllow = FourPlaces::whole(2);
  w.PayCycle = 52;
  w.FedAdd = Money::whole(5);
  w.HourlyRate = FourPlaces::whole(15);
  w.StateTaxTable = QStringLiteral("Michigan");
  w.StateAllow = FourPlaces::whole(1);
  return w;
}

// 16 hourly lines of 10 hours at 15.00, two bonuses (100.00 and 50.00), a pre-tax and an
// after-tax deduction: 2,550.00 of FICA wages a week, so the stored year ends 300.00 below
// the social security wage base. The benched check adds a year-end bonus of 70,000.00: its
// 72,550.00 of Medicare wages take the year's 132,600.00 past 200,000.00, so 5,150.00 of them
// bear the additional Medicare tax.
PaycheckInput lines(bool yearEnd = false) {
  // With yearEnd the check has 16 hourly lines, 3 bonuses and 2 deductions, the 21 lines that are
  // timed; without it, 20 lines as stored each week. Earlier stays unfilled, so a caller that
  // computes with this input sets it first.
  PaycheckInput in;
  in.Withholding = withholding();
  const auto line = [](int row, const char* type, const char* code, long long dollars) {
    PayLineInput l;
    l.Row = row;
    l.TypeOfPay = QString::fromLatin1(type);
    l.LaborCode = QString::fromLatin1(code);
    l.Amount = Money::whole(dollars);
    // The plain side adds every pay line to the federal, state and FICA wages without reading
    // these flags. They must therefore stay alike on all lines, or its loops must learn to tell
    // the lines apart.
    l.ExcludeFederal = l.ExcludeState = l.ExcludeFICA = true;
    return l;
  };
  for (int r = 1; r <= 16; ++r)
    in.Regular.push_back(line(r, "Hourly", r % 2 ? "Field" : "Barn", 150));
  in.Other = {line(1, "Bonus", "Harvest", 100), line(2, "Bonus", "Safety", 50)};
  if (yearEnd) in.Other.push_back(line(3, "Bonus", "Year End", 70000));
  const auto deduction = [](int row, const char* name, long long dollars, bool preTax) {
    DeductionInput d;
    d.Row = row;
    d.Deduction = QString::fromLatin1(name);
    d.Amount = Money::whole(dollars);
    // ExemptFICA is left as it is: the 401K's 100.00 lowers a stored week's federal and state
    // wages from 2,550.00 to 2,450.00, while the FICA wages stay at 2,550.00.
    d.ExemptFederal = d.ExemptState = preTax;
    return d;
  };
  in.Deductions = {deduction(1, "401K", 100, true), deduction(2, "Uniforms", 15, false)};
  return in;
}

// Joins the input's lines with the computed figures into the record that the store saves. The
// accounts and entities are fixed, since the computation timed here takes none of them.
PaycheckRecord recordOf(const PaycheckInput& in, const PaycheckResult& r,
                        const qv::basic::Date& d) {
  PaycheckRecord rec;
  rec.Date = d;
  rec.PayrollPeriodEndDate = d;
  rec.CashAccount = QStringLiteral("Checking");
  rec.CashEntity = PayFromCash;
  rec.EmployeeID = kBenchedEmployee;
  rec.Withholding = in.Withholding;
  const auto put = [](const std::vector<PayLineInput>& from, std::vector<PayLine>& to) {
    for (const PayLineInput& l : from) {
      if (l.Amount.isZero()) continue;
      PayLine p;
      p.TypeOfPay = l.TypeOfPay;
      p.LaborCode = l.LaborCode;
      // An hourly line is stored as 10 hours at 15.00, which must multiply to the 150 dollars
      // lines() gives it; change one and the other two must follow. A bonus is stored as one unit
      // at its whole amount, 100.00 as 1 * 100.0000.
      const bool hourly = l.TypeOfPay == QLatin1String("Hourly");
      p.Rate = hourly ? FourPlaces::whole(15) : l.Amount.to<4>();
      p.Hours = Money::whole(hourly ? 10 : 0);
      p.Units = Money::whole(hourly ? 0 : 1);
      p.Amount = l.Amount;
      p.Entity = QStringLiteral("Farm");
      p.Account = QStringLiteral("Labor Hired");
      p.Enterprise = p.Group = QStringLiteral(" ");
      p.ExcludeFederal = l.ExcludeFederal;
      p.ExcludeState = l.ExcludeState;
      p.ExcludeFICA = l.ExcludeFICA;
      to.push_back(p);
    }
  };
  put(in.Regular, rec.RegularPay);
  put(in.Other, rec.OtherPay);
  for (const DeductionInput& d : in.Deductions) {
    DeductionLine l;
    l.Deduction = d.Deduction;
    l.Units = Money::whole(1);
    l.Amount = d.Amount;
    l.Entity = QStringLiteral("Liabilities");
    l.Account = QStringLiteral("Insurance Payable");
    l.Enterprise = l.Group = QStringLiteral(" ");
    l.ExemptFederal = d.ExemptFederal;
    l.ExemptState = d.ExemptState;
    l.ExemptFICA = d.ExemptFICA;
    rec.Deductions.push_back(l);
  }
  // What the save stores: the computation's figures, as its captions show them.
  rec.Figures = r.Period;
  return rec;
}

// Later than the last stored check of 27 December, so all 52 count as earlier pay, and still in
// 2019, so they belong to the same tax year.
const qv::basic::Date kCheckDate{2019, 12, 31};

// The payroll: 52 weekly checks of 2019 for the benched employee through the store, copied
// for the 199 others.
void makePayroll(const fs::path& dir) {
  const fs::path program = QV_PROGRAM_DIR;
  // copy_file without an overwrite option throws when the target exists, so the folder must be
  // empty of these files; main clears it before calling.
  for (const char* name : {"CompanyDefault.MDB", "CompanyPayroll.MDB", "QvTaxDescriptions.MDB"})
    fs::copy_file(program / name, dir / name);
  {
    auto books = qv::db::Database::open((dir / "CompanyDefault.MDB").string());
    // Adds the Checking group that recordOf names as the cash account of every check. The brackets
    // are needed because GROUP is an SQL keyword.
    books->execute(
        "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', "
        "'Checking', ' ')");
  }
  const PaycheckFiles files{QString::fromStdString((dir / "CompanyDefault.MDB").string()),
                            QString::fromStdString((dir / "CompanyPayroll.MDB").string()),
                            QString()};
  PaycheckStore store(files);
  // A second connection to the payroll that the store writes, kept open through the loop so that
  // each week's sums can read the checks saved before it.
  auto payroll = qv::db::Database::open((dir / "CompanyPayroll.MDB").string());
  const TaxTableLookup tables =
      TaxTablesOf(qv::db::Database::open((dir / "QvTaxDescriptions.MDB").string()));
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  // The order within a week matters: sum the year so far, compute, then save. Week 0 starts from
  // no checks, week 51 from 51; saving later or in one batch would leave the year-to-date figures
  // behind.
  for (int week = 0; week < kStoredChecks; ++week) {
    const qv::basic::Date date = qv::basic::DateAdd("d", 7 * week, qv::basic::Date{2019, 1, 4});
    PaycheckInput in = lines();
    in.Earlier = YearToDateSums(*payroll, kBenchedEmployee, 2019, date);
    const PaycheckResult r = ComputePaycheck(in, tables);
    if (r.Refused) {
      std::fprintf(stderr, "refused: %s\n", r.Message.toStdString().c_str());
      std::exit(1);
    }
    PaycheckSave save;
    save.Record = recordOf(in, r, date);
    save.NewCheck = true;
    save.StateTaxGroup = r.StateTaxGroup;
    saveOrExit(store, save, context);
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "CompanyPayroll.MDB").string().c_str(), &db);
  // One transaction around all copies, since SQLite otherwise commits each statement by itself.
  // With 200 employees that is 199 * 52 = 10,348 checks.
  exec(db, "BEGIN");
  copyChecksToEmployees(db, kStoredChecks, kEmployees);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// The figures both sides must give: the check's and the year's 13 amounts.
KeyedCents keyed(const PaycheckAmounts& period, const PaycheckAmounts& ytd) {
  // The prefixes keep the check's and the year's amounts apart in one map: 14 names under each, 28
  // keys. The names must be spelled as in the overload for PlainAmounts, because the two maps are
  // compared by key.
  KeyedCents k;
  const auto add = [&](const char* side, const PaycheckAmounts& a) {
    const std::string s = side;
    k[s + "RegularEarnings"] = a.RegularEarnings.units();
    k[s + "OtherEarnings"] = a.OtherEarnings.units();
    k[s + "EICTotal"] = a.EICTotal.units();
    k[s + "FedTax"] = a.FedTax.units();
    k[s + "StateTax"] = a.StateTax.units();
    k[s + "FICA"] = a.FICA.units();
    k[s + "Medicare"] = a.Medicare.units();
    k[s + "Local1"] = a.Local1.units();
    k[s + "Local2"] = a.Local2.units();
    k[s + "OtherDeductions"] = a.OtherDeductions.units();
    k[s + "FederalTaxable"] = a.FederalTaxable.units();
    k[s + "StateTaxable"] = a.StateTaxable.units();
    k[s + "FICATaxable"] = a.FICATaxable.units();
    k[s + "MedicareTaxable"] = a.MedicareTaxable.units();
  };
  add("period.", period);
  add("ytd.", ytd);
  return k;
}

// Opens both databases anew on each call, as plain() does, so the timings of both sides include
// opening the files, reading the tables and summing the year.
KeyedCents ours(const fs::path& dir) {
  auto payroll = qv::db::Database::open((dir / "CompanyPayroll.MDB").string());
  const TaxTableLookup tables =
      TaxTablesOf(qv::db::Database::open((dir / "QvTaxDescriptions.MDB").string()));
  PaycheckInput in = lines(true);
  // These sums leave out the check being computed; the computation returns the year with the check
  // included in Ytd.
  in.Earlier = YearToDateSums(*payroll, kBenchedEmployee, 2019, kCheckDate);
  const PaycheckResult r = ComputePaycheck(in, tables);
  if (r.Refused) std::exit(1);
  return keyed(r.Period, r.Ytd);
}

// ---- the plain side: whole cents and ten-thousandths of a percent in plain integers

struct PlainAmounts {
  // All amounts are whole cents and start at zero. EICTotal, Local1 and Local2 are never set for
  // the benched check, so they stay zero there.
  long long RegularEarnings = 0, OtherEarnings = 0, EICTotal = 0, FedTax = 0, StateTax = 0,
            FICA = 0, Medicare = 0, Local1 = 0, Local2 = 0, OtherDeductions = 0, FederalTaxable = 0,
            StateTaxable = 0, FICATaxable = 0, MedicareTaxable = 0;
};

// Same keys as the overload above, but the values are already cents and need no units().
KeyedCents keyed(const PlainAmounts& period, const PlainAmounts& ytd) {
  KeyedCents k;
  const auto add = [&](const char* side, const PlainAmounts& a) {
    const std::string s = side;
    k[s + "RegularEarnings"] = a.RegularEarnings;
    k[s + "OtherEarnings"] = a.OtherEarnings;
    k[s + "EICTotal"] = a.EICTotal;
    k[s + "FedTax"] = a.FedTax;
    k[s + "StateTax"] = a.StateTax;
    k[s + "FICA"] = a.FICA;
    k[s + "Medicare"] = a.Medicare;
    k[s + "Local1"] = a.Local1;
    k[s + "Local2"] = a.Local2;
    k[s + "OtherDeductions"] = a.OtherDeductions;
    k[s + "FederalTaxable"] = a.FederalTaxable;
    k[s + "StateTaxable"] = a.StateTaxable;
    k[s + "FICATaxable"] = a.FICATaxable;
    k[s + "MedicareTaxable"] = a.MedicareTaxable;
  };
  add("period.", period);
  add("ytd.", ytd);
  return k;
}

// Works out the same check without the payroll rules: sums the stored rows, reads five tax tables,
// then applies them in integers. It reads only the pay lines and settings from lines(true), not a
// result of ours().
KeyedCents plain(const fs::path& dir) {
  sqlite3* payroll = nullptr;
  sqlite3* tax = nullptr;
  sqlite3_open_v2((dir / "CompanyPayroll.MDB").string().c_str(), &payroll, SQLITE_OPEN_READONLY,
                  nullptr);
  sqlite3_open_v2((dir / "QvTaxDescriptions.MDB").string().c_str(), &tax, SQLITE_OPEN_READONLY,
                  nullptr);
  PlainAmounts earlier;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(payroll,
                     "SELECT RegularEarnings, OtherEarnings, EICTotal, FedTax, StateTax, FICA, "
                     "Medicare, Local1, Local2, OtherDeductions, FederalTaxable, StateTaxable, "
                     "FICATaxable, MedicareTaxable FROM PayRecord WHERE TheYear = ? AND \"Date\" "
                     "< ? AND EmployeeID = ?",
                     -1, &s, nullptr);
  sqlite3_bind_int(s, 1, 2019);
  // Dates are compared as text, which works because year, month and day stand in that order. This
  // bound and kCheckDate select the same stored checks, as none is dated after 27 December.
  sqlite3_bind_text(s, 2, "2020-01-01", -1, SQLITE_STATIC);
  sqlite3_bind_int(s, 3, kBenchedEmployee);
  // The pointers must stand in the order of the SELECT's columns: column i is added to *f[i], so a
  // column moved in one list alone would put its sums under another name.
  long long* f[] = {&earlier.RegularEarnings, &earlier.OtherEarnings,  &earlier.EICTotal,
                    &earlier.FedTax,          &earlier.StateTax,       &earlier.FICA,
                    &earlier.Medicare,        &earlier.Local1,         &earlier.Local2,
                    &earlier.OtherDeductions, &earlier.FederalTaxable, &earlier.StateTaxable,
                    &earlier.FICATaxable,     &earlier.MedicareTaxable};
  // Each value is turned into cents before it is added, so binary fractions cannot pile up over 52
  // rows.
  while (sqlite3_step(s) == SQLITE_ROW)
    for (int i = 0; i < 14; ++i) *f[i] += toCents(sqlite3_column_double(s, i));
  sqlite3_finalize(s);
  const PlainTaxTable federal = plainTaxTable(tax, "Federal Single");
  const PlainTaxTable michigan = plainTaxTable(tax, "Michigan");
  const PlainTaxTable fica = plainTaxTable(tax, "FICA");
  const PlainTaxTable medicare = plainTaxTable(tax, "Medicare");
  const PlainTaxTable additional = plainTaxTable(tax, "Additional Medicare");
  sqlite3_close(tax);
  sqlite3_close(payroll);

  const PaycheckInput in = lines(true);
  const WithholdingSnapshot& w = in.Withholding;
  const long long cycle = w.PayCycle;
  PlainAmounts p;
  for (const PayLineInput& l : in.Regular) {
    p.RegularEarnings += l.Amount.units();
    p.FederalTaxable += l.Amount.units();
    p.StateTaxable += l.Amount.units();
    p.FICATaxable += l.Amount.units();
  }
  for (const PayLineInput& l : in.Other) {
    p.OtherEarnings += l.Amount.units();
    p.FederalTaxable += l.Amount.units();
    p.StateTaxable += l.Amount.units();
    p.FICATaxable += l.Amount.units();
  }
  for (const DeductionInput& d : in.Deductions) {
    p.OtherDeductions += d.Amount.units();
    if (d.ExemptFederal) p.FederalTaxable -= d.Amount.units();
    if (d.ExemptState) p.StateTaxable -= d.Amount.units();
    if (d.ExemptFICA) p.FICATaxable -= d.Amount.units();
  }
  // FedAllow counts in ten-thousandths, so 20000 / 10000 gives 2 allowances; a fraction of an
  // allowance would be cut off. FedAdd is passed in cents, 500 for 5.00.
  p.FedTax = plainFederalTax(federal, p.FederalTaxable, w.FedAllow.units() / 10000,
                             w.FedAdd.units(), cycle);
  // The state tax is figured on a year of such checks: 72,550.00 less the 401K's 100.00 is
  // 72,450.00, times 52 is 3,767,400.00, less one exemption.
  const long long stateAnnual =
      cycle * p.StateTaxable - w.StateAllow.units() / 10000 * michigan.perExemption;
  // The bracket tax is cents times ten-thousandths of a percent, where 1,000,000 stands for the
  // whole. Dividing by 52 * 1,000,000 in one step gives the week's cents with a single rounding;
  // the floor of zero covers exemptions larger than the wages.
  p.StateTax = std::max(0LL, roundHalfAway(plainBracketTax(michigan, stateAnnual, false),
                                           static_cast<__int128>(cycle) * 1000000));
  // Exempt wages are no social security or Medicare wages.
  if (w.ExemptFICA) p.FICATaxable = 0;
  // Must be taken before FICATaxable is cut to the social security base below: Medicare wages have
  // no such limit and keep the full 72,550.00.
  p.MedicareTaxable = p.FICATaxable;
  // What is left of the base: the year's 132,600.00 leaves 300.00, so only 300.00 of the 72,550.00
  // is taxed. The inner floor gives 0 rather than negative wages once the year is past the base.
  const long long ssWages =
      std::min(p.FICATaxable, std::max(0LL, fica.maxBase - earlier.FICATaxable));
  p.FICA = p.FICATaxable > 0 ? plainWageTax(fica, ssWages) : 0;
  p.Medicare = p.MedicareTaxable > 0
                   ? plainWageTax(medicare, p.MedicareTaxable) +
                         plainYearWageTax(additional, earlier.MedicareTaxable, p.MedicareTaxable)
                   : 0;
  p.FICATaxable = ssWages;  // the social security wages stop where the tax stops
  // The year is the earlier checks plus this one. EICTotal and the two local taxes are not added
  // because this check has none, so the earlier sums already are the year's.
  PlainAmounts y = earlier;
  y.RegularEarnings += p.RegularEarnings;
  y.OtherEarnings += p.OtherEarnings;
  y.FedTax += p.FedTax;
  y.StateTax += p.StateTax;
  y.FICA += p.FICA;
  y.Medicare += p.Medicare;
  y.OtherDeductions += p.OtherDeductions;
  y.FederalTaxable += p.FederalTaxable;
  y.StateTaxable += p.StateTaxable;
  y.FICATaxable += p.FICATaxable;
  y.MedicareTaxable += p.MedicareTaxable;
  return keyed(p, y);
}

// Runs this program again for one side and reads back the seconds it printed. The child takes the
// time around the computation itself, so starting the process and the shell is not counted.
double child(const char* self, const char* side, const fs::path& dir) {
  const std::string out = (dir / "child.out").string();
  const std::string cmd =
      std::string("\"") + self + "\" " + side + " \"" + dir.string() + "\" > \"" + out + "\"";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "child %s failed\n", side);
    std::exit(1);
  }
  double s = 0;
  FILE* f = std::fopen(out.c_str(), "r");
  if (!f || std::fscanf(f, "%lf", &s) != 1) std::exit(1);
  std::fclose(f);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Two arguments mean a child started by child(). This branch must stay ahead of remove_all
  // below, or the child would delete the payroll it is to read.
  if (argc == 3) {
    const std::string side = argv[1];
    const fs::path dir = argv[2];
    // Any side but "ours" runs the plain one. The casts to void drop the figures, which the parent
    // has already compared.
    const double s = seconds([&] { side == "ours" ? (void)ours(dir) : (void)plain(dir); });
    std::printf("%.6f\n", s);
    return 0;
  }
  const fs::path dir = fs::temp_directory_path() / "qv_bench_paycheck";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::printf("payroll of %d employees with %d stored checks each: ", kEmployees, kStoredChecks);
  std::fflush(stdout);
  std::printf("made in %.1f s\n", seconds([&] { makePayroll(dir); }));

  const KeyedCents o = ours(dir);
  const KeyedCents p = plain(dir);
  // Compared before anything is timed, so no ratio is printed for two sides that compute different
  // things.
  if (!sameFigures("paycheck", o, p)) return 1;
  std::printf(
      "figures agree: the check's FICA %.2f on the base left, the year's FICA %.2f, the check's "
      "Medicare %.2f with the additional, net %.2f\n",
      o.at("period.FICA") / 100.0, o.at("ytd.FICA") / 100.0, o.at("period.Medicare") / 100.0,
      (o.at("period.RegularEarnings") + o.at("period.OtherEarnings") - o.at("period.FedTax") -
       o.at("period.StateTax") - o.at("period.FICA") - o.at("period.Medicare") -
       o.at("period.OtherDeductions")) /
          100.0);

  // Each ratio is taken within one pair of runs, and the median is that of the ratios, not the
  // ratio of the two medians, so a slow spell of the machine weighs on a pair rather than on one
  // side.
  std::vector<double> freshOurs, freshPlain, freshRatio;
  for (int i = 0; i < 7; ++i) {
    // Only the process is new each time: nothing drops the payroll files from the system's cache
    // between runs.
    freshOurs.push_back(child(argv[0], "ours", dir));
    freshPlain.push_back(child(argv[0], "plain", dir));
    freshRatio.push_back(qv::bench::ratio(freshOurs.back(), freshPlain.back()));
  }
  Ratios fresh;
  fresh.ours = median(freshOurs);
  fresh.plain = median(freshPlain);
  fresh.median = median(freshRatio);
  fresh.min = *std::min_element(freshRatio.begin(), freshRatio.end());
  fresh.max = *std::max_element(freshRatio.begin(), freshRatio.end());
  printRatios("paycheck, fresh process", fresh, 2.0);
  // 50 rounds in this one process, with the figures thrown away. The databases are still opened
  // again in every round, so warm does not mean that a connection is kept.
  printRatios("paycheck, warm",
              interleaved(
                  50, [&] { ours(dir); }, [&] { plain(dir); }),
              2.0);
  fs::remove_all(dir);
  return 0;
}
