// Saving and posting paychecks through the paycheck store (the pay record, its lines and its
// "Payroll" transaction in the books, one transaction over both files per check) beside the
// plainest SQLite way to write the same rows: one connection with the payroll database
// attached, prepared inserts, one transaction per check. Each paycheck's rows are compared
// column by column (numbers to the cent); a difference fails the run. Then a batch
// of checks is gathered by the batch check run and printed to PDF through the laser template,
// timed in a fresh process' first run.
//
//   bench_paystore [checks=1000] [printed=200] [rounds=3] [keep the PDF as this file]
#include <sqlite3.h>

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchTiming.h"
#include "payroll/paychecks/PaycheckChecks.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace fs = std::filesystem;
using namespace qv::payroll;
using qv::bench::KeyedCents;
using qv::bench::toCents;

namespace {

// Leaves through std::exit, so the destructors of main's locals don't run and the temporary folder
// stays on disk with whatever was written up to the failure.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_paystore: %s\n", what.c_str());
  std::exit(1);
}

// For statements without parameters. A failure ends the run and prints the SQL beside SQLite's
// message, with "?" in place of a message that was not given.
void exec(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK)
    die(sql + ": " + (e ? e : "?"));
}

// A company folder with a bank account and the farm's labor and insurance accounts.
void makeCompany(const fs::path& dir) {
  // Wiping the folder first means every round starts from fresh copies. Rows left from an earlier
  // round would collide with plain's numbering, which starts again at 1, and would spoil the row
  // comparison.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path program = QV_PROGRAM_DIR;
  for (const char* name : {"CompanyDefault.MDB", "CompanyPayroll.MDB", "CompanyDefault2.MDB"})
    fs::copy_file(program / name, dir / name);
  auto books = qv::db::Database::open((dir / "CompanyDefault.MDB").string());
  // The account names inserted here are the ones checkOf puts on its pay and deduction lines and
  // on the check's cash account. Change them in both places and in plain's SQL together.
  books->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Checking', "
      "' ')");
  books->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
      "Secondary, Inv, Capital) VALUES ('Farm', 'Labor Hired', 'Taxable', 'Expense', 'DB', 'F', "
      "True, False, False, False)");
  books->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
      "Secondary, Inv, Capital) VALUES ('Liabilities', 'Insurance Payable', 'Non-Taxable', "
      "'Liability', 'CR', 'Liab', True, False, False, False)");
}

// Check i: two hourly lines, four taxes, one deduction; the figures vary with i.
PaycheckRecord checkOf(int i) {
  // The record depends on i alone. Both sides call this function with the same i, which is what
  // lets figuresOf compare their rows afterwards.
  PaycheckRecord r;
  // Check numbers run without gaps from 1000, so the first n checks are 1000 to 1000 + n - 1. The
  // batch in main picks its range by that rule.
  r.Reference = 1000 + i;
  r.Date = qv::basic::Date{2026, 3, 13, 0, 0, 0};
  r.PayrollPeriodEndDate = r.Date;
  r.CashAccount = QStringLiteral("Checking");
  // Employees 1 to 200 take turns: check 199 goes to employee 200 and check 200 goes to employee 1
  // again.
  r.EmployeeID = 1 + i % 200;
  r.Withholding.PayCycle = 52;
  using qv::basic::FourPlaces;
  using qv::basic::Money;
  using qv::basic::multiply;
  // Whole hours from 30 to 44, repeating every 15 checks.
  const Money hours = Money::whole(30 + i % 15);
  PayLine a;
  a.TypeOfPay = QStringLiteral("Hourly");
  a.LaborCode = QStringLiteral("Field Work");
  // The units are ten-thousandths, so 125000 / 10000 = 12.50. The tax rates further down use the
  // same scale.
  a.Rate = FourPlaces::fromUnits(125000);  // 12.50
  a.Hours = hours;
  a.Amount = multiply<2>(a.Rate, hours);
  a.Entity = QStringLiteral("Farm");
  a.Account = QStringLiteral("Labor Hired");
  // Blank text is a single space, as in plain's inserts. The comparison keeps ' ', '' and Null
  // apart, so the three can't be exchanged.
  a.Enterprise = a.Group = QStringLiteral(" ");
  a.ExcludeFederal = a.ExcludeState = a.ExcludeFICA = true;
  // Copied only once a is complete, so the second line shares its accounts and exclusions. Hours,
  // rate and amount must all be set again, or b would carry a's figures.
  PayLine b = a;
  b.Hours = Money::whole(5);
  b.Rate = FourPlaces::fromUnits(187500);  // 18.75
  b.Amount = multiply<2>(b.Rate, b.Hours);
  r.RegularPay = {a, b};
  DeductionLine d;
  d.Deduction = QStringLiteral("Health");
  d.Amount = Money::whole(20);
  d.Units = Money::whole(1);
  d.Entity = QStringLiteral("Liabilities");
  d.Account = QStringLiteral("Insurance Payable");
  d.Enterprise = d.Group = QStringLiteral(" ");
  r.Deductions = {d};
  PaycheckFigures& f = r.Figures;
  // For check 0: 30 h at 12.50 is 375.00 and 5 h at 18.75 is 93.75, giving 468.75.
  f.RegularEarnings = a.Amount + b.Amount;
  // 8 %, 3 %, 6.2 % and 1.45 % of the wages, each rounded once.
  f.FedTax = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(800));
  // 300 units are 0.0300. For check 0, 468.75 x 0.03 = 14.0625, kept as 14.06. Plain takes the
  // rounded figures from here, so rounding can't differ between the header row and the posted
  // lines.
  f.StateTax = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(300));
  f.FICA = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(620));
  f.Medicare = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(145));
  f.OtherDeductions = Money::whole(20);
  f.FederalTaxable = f.StateTaxable = f.FICATaxable = f.MedicareTaxable = f.RegularEarnings;
  return r;
}

// Saves the checks one at a time through the store, each saved and posted by a single call.
void ours(const fs::path& dir, int checks) {
  PaycheckStore store({QString::fromStdString((dir / "CompanyDefault.MDB").string()),
                       QString::fromStdString((dir / "CompanyPayroll.MDB").string()), QString()});
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  for (int i = 0; i < checks; ++i) {
    PaycheckSave s;
    s.Record = checkOf(i);
    s.NewCheck = true;
    s.Post = true;
    // The payee name must match the "Hand " text that plain binds in its header row.
    s.Payee.Name = QStringLiteral("Hand %1").arg(s.Record.EmployeeID);
    const auto saved = store.save(s, context);
    if (!saved.Done) die("not saved: " + saved.Message.toStdString());
    // Each save hands back the last transaction number used, and the next save goes on from it.
    // Without this line the following check would start from a stale number.
    context.LastTransactionNumber = saved.LastTransactionNumber;
  }
}

// Owns one prepared statement from construction to finalize. The binders return the object itself,
// so a row is written as one chain of binds ending in run().
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt& t(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy at once, so v may be a temporary. Length -1
    // reads up to the terminating zero.
    sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& d(int i, double v) {
    sqlite3_bind_double(s, i, v);
    return *this;
  }
  Stmt& n(int i, long long v) {
    sqlite3_bind_int64(s, i, v);
    return *this;
  }
  void run() {
    if (sqlite3_step(s) != SQLITE_DONE) die("insert failed");
    // Reset makes the statement ready for the next row but keeps its bindings. A parameter that is
    // not bound again would repeat the previous row's value, so each chain binds all its
    // parameters.
    sqlite3_reset(s);
  }
};

void plain(const fs::path& dir, int checks) {
  sqlite3* db = nullptr;
  // The .MDB files are SQLite databases in spite of their extension.
  sqlite3_open((dir / "CompanyDefault.MDB").string().c_str(), &db);
  exec(db, "ATTACH '" + (dir / "CompanyPayroll.MDB").string() + "' AS pay");
  {
    // ?1 fills both Sequence and Transaction, and ?3 fills the earnings and the four taxable
    // amounts, which checkOf sets equal. The begin date is a literal because checkOf leaves it
    // unset: seven days ending 2026-03-13 start on 2026-03-07.
    Stmt pay(
        db,
        "INSERT INTO pay.PayRecord (Sequence, [Transaction], Reference, [Date], "
        "PayrollPeriodEndDate, PayrollPeriodBeginDate, CashAccount, CashEntity, "
        "RegularEarnings, FedTax, StateTax, FICA, Medicare, OtherDeductions, FederalTaxable, "
        "StateTaxable, FICATaxable, MedicareTaxable, EmployeeID, PayCycle, TheYear, "
        "PrintCheck, StateTaxTable, Local1Table, Local2Table) VALUES (?1, ?1, ?2, '2026-03-13', "
        "'2026-03-13', '2026-03-07', "
        "'Checking', 'Cash', ?3, ?4, ?5, ?6, ?7, ?8, ?3, ?3, ?3, ?3, ?9, 52, 2026, 0, ' ', ' ', "
        "' ')");
    Stmt line(db,
              "INSERT INTO pay.RegularPay (Sequence, Reference, typeofpay, LaborCode, Rate, Hours, "
              "Units, Amount, Entity, Account, Enterprise, [Group], ExcludeFederal, ExcludeState, "
              "ExcludeFICA, LineNum, ID, TheYear) VALUES (?1, ' ', 'Hourly', 'Field Work', ?2, ?3, "
              "0, ?4, 'Farm', 'Labor Hired', ' ', ' ', -1, -1, -1, ?5, ?6, 2026)");
    // The amount 20 and the unit 1 are literals and must follow checkOf's deduction line.
    Stmt ded(db,
             "INSERT INTO pay.Deductions (Sequence, Deduction, Units, Weight, Amount, Entity, "
             "Account, Enterprise, [Group], ExemptFederal, ExemptState, ExemptFICA, LineNum, ID, "
             "TheYear) VALUES (?1, 'Health', 1, 0, 20, 'Liabilities', 'Insurance Payable', ' ', "
             "' ', 0, 0, 0, 1, ?2, 2026)");
    Stmt header(db,
                "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Address1, "
                "Address2, CSZ, CheckMemo, Amount, Entity, Account, Enterprise, [Group], "
                "Indicator, DRorCR, Adjustment, Reconciled, Deposited, UseMe, Note) VALUES (?1, "
                "'Payroll', '2026-03-13', ?2, ?3, ' ', ' ', ' ', '', ?4, 'Cash', 'Cash', ' ', "
                "'Checking', 'DB', 'CR', ?5, 0, -1, 0, '')");
    // The parameters are not in column order: ?9 serves both DBorCR and AccountType, ?10 is the
    // unit adjustment and ?8 the amount adjustment.
    Stmt rec(db,
             "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
             "Units, Weight, Amount, DBorCR, AccountType, UnitAdjustment, AmountAdjustment, "
             "ShowMe, Deposited, [Date], Comment) VALUES (?1, ?2, ?3, ?4, ' ', ?5, ?6, 0, ?7, ?9, "
             "?9, ?10, ?8, -1, -1, '2026-03-13', ' ')");
    for (int i = 0; i < checks; ++i) {
      const PaycheckRecord r = checkOf(i);
      const PaycheckFigures& f = r.Figures;
      // Sequence and transaction share one number, which holds because the folder is new and each
      // check makes exactly one transaction.
      const long long seq = i + 1;
      // One BEGIN covers the main file and the attached one, so the pay rows and the book rows of
      // a check are committed together.
      exec(db, "BEGIN");
      pay.n(1, seq)
          .d(2, r.Reference)
          .d(3, f.RegularEarnings.toDouble())
          .d(4, f.FedTax.toDouble())
          .d(5, f.StateTax.toDouble())
          .d(6, f.FICA.toDouble())
          .d(7, f.Medicare.toDouble())
          .d(8, 20)
          .n(9, r.EmployeeID)
          .run();
      int n = 0;
      for (const PayLine& l : r.RegularPay)
        line.n(1, seq)
            .d(2, l.Rate.toDouble())
            .d(3, l.Hours.toDouble())
            .d(4, l.Amount.toDouble())
            .n(5, ++n)
            .n(6, r.EmployeeID)
            .run();
      ded.n(1, seq).n(2, r.EmployeeID).run();
      // The net check is positive as the amount and negative as the adjustment, since a credit
      // lowers the cash account.
      header.n(1, seq)
          .t(2, CheckNumberText(r.Reference).toStdString())
          .t(3, "Hand " + std::to_string(r.EmployeeID))
          .d(4, f.netCheck().toDouble())
          .d(5, -f.netCheck().toDouble())
          .run();
      int ln = 0;
      // A line on its account's normal side, its units signed by that side.
      auto post = [&](const char* entity, const char* account, const char* group, double units,
                      double amount, double adjustment) {
        const bool credit = std::string(entity) == "Liabilities";
        // Amounts are positive for debits and negative for credits, while adjustments follow the
        // account's normal side. The insurance line therefore has units -1 and amount -20, with
        // adjustments of 1 and 20.
        rec.n(1, seq)
            .n(2, ++ln)
            .t(3, entity)
            .t(4, account)
            .t(5, group)
            .d(6, units)
            .d(7, amount)
            .d(8, adjustment)
            .t(9, credit ? "CR" : "DB")
            .d(10, credit ? -units : units)
            .run();
      };
      for (const PayLine& l : r.RegularPay)
        post("Farm", "Labor Hired", " ", l.Hours.toDouble(), l.Amount.toDouble(),
             l.Amount.toDouble());
      // The order of the taxes matters, because figuresOf keys Records by line number: the same
      // lines in another order would count as differences. std::pair turns the literals into const
      // char*, giving the four pairs the one type the list needs.
      for (const auto& [account, tax] :
           {std::pair{"Fed W/H Payable", f.FedTax}, std::pair{"State W/H Payable", f.StateTax},
            std::pair{"FICA W/H Payable", f.FICA}, std::pair{"Medicare W/H Payable", f.Medicare}})
        post("Liabilities", account, " ", 0, -tax.toDouble(), tax.toDouble());
      post("Liabilities", "Insurance Payable", " ", -1, -20, 20);
      exec(db, "COMMIT");
    }
  }
  // The statements were finalized at the end of the inner block. sqlite3_close refuses to close a
  // connection that still has open ones.
  sqlite3_close(db);
}

// Every row a paycheck writes, each column on its own: a row keyed by its table and its place
// (the check's number, its sequence and line, the transaction and line), a number in cents
// (whole or fractional, as stored), a text or a Null in the key.
KeyedCents figuresOf(const fs::path& dir) {
  KeyedCents k;
  sqlite3* db = nullptr;
  sqlite3_open((dir / "CompanyDefault.MDB").string().c_str(), &db);
  exec(db, "ATTACH '" + (dir / "CompanyPayroll.MDB").string() + "' AS pay");
  // Column 0 is the place expression and the table's own columns follow from 1, so new columns are
  // compared without a change here. The first pay line of the first check gets the row key
  // "pay.RegularPay 1/1".
  auto rows = [&](const char* table, const char* place) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT ") + place + ", * FROM " + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string row =
          std::string(table) + " " + reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      for (int c = 1; c < sqlite3_column_count(s); ++c) {
        const std::string cell = row + " " + sqlite3_column_name(s, c);
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_NULL:
            // Null and text go into the key itself, with a count as the value. Two differing texts
            // thus show up as two keys, each found on one side only.
            ++k[cell + " Null"];
            break;
          case SQLITE_INTEGER:
          case SQLITE_FLOAT:
            // Integers and fractions end up alike, so a stored 20 equals a stored 20.0.
            k[cell] = toCents(sqlite3_column_double(s, c));
            break;
          default:
            ++k[cell + " '" + reinterpret_cast<const char*>(sqlite3_column_text(s, c)) + "'"];
        }
      }
      // Number cells are overwritten when a row key repeats, so this count is what reveals a
      // duplicated row.
      ++k[std::string(table) + " rows"];
    }
    sqlite3_finalize(s);
  };
  rows("pay.PayRecord", "Reference");
  rows("pay.RegularPay", "Sequence || '/' || LineNum");
  rows("pay.Deductions", "Sequence || '/' || LineNum");
  rows("Details", "\"Transaction\"");
  rows("Records", "\"Transaction\" || '/' || Line");
  sqlite3_close(db);
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QGuiApplication is constructed, because Qt picks its platform plugin
  // there. Offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  const int checks = argc > 1 ? std::atoi(argv[1]) : qv::bench::sized(1000, 20);
  // Must not exceed checks: the batch below expects to find every one of these check numbers among
  // those saved, and the run ends if it gathers fewer.
  const int printed = argc > 2 ? std::atoi(argv[2]) : qv::bench::sized(200, 5);
  const int rounds = argc > 3 ? std::atoi(argv[3]) : qv::bench::sized(3, 1);
  // The process id keeps two runs at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("bench_paystore_" + std::to_string(getpid()));
  const fs::path ourDir = root / "ours", plainDir = root / "plain";
  qv::files::ProgramFolder::setPath(QString::fromLatin1(QV_PROGRAM_DIR));

  const auto ratios = qv::bench::interleaved(
      rounds,
      [&] {
        // Setting up the company is part of the work on both sides, so it weighs equally on each.
        makeCompany(ourDir);
        ours(ourDir, checks);
      },
      [&] {
        makeCompany(plainDir);
        plain(plainDir, checks);
      });
  // Compares what the last round left behind, since each round rebuilt both folders.
  if (!qv::bench::sameFigures("saved and posted", figuresOf(ourDir), figuresOf(plainDir))) return 1;
  char what[80];
  std::snprintf(what, sizeof what, "save and post %d paychecks", checks);
  qv::bench::printRatios(what, ratios, 3.0);

  // A batch of the first checks, gathered and printed to PDF through the laser template.
  const BatchCheckFiles files{QString::fromStdString((ourDir / "CompanyDefault.MDB").string()),
                              QString::fromStdString((ourDir / "CompanyPayroll.MDB").string()),
                              QString::fromStdString((ourDir / "CompanyDefault2.MDB").string()),
                              QString()};
  // Both ends of the range are included: 200 printed checks are 1000 to 1199.
  BatchCheckChoice choice{qv::basic::Date{2026, 3, 13, 0, 0, 0}, PayFromCash,
                          QStringLiteral("Checking"), QStringLiteral("1000"),
                          QString::number(1000 + printed - 1)};
  int pages = 0;
  const double gather = qv::bench::seconds([&] {
    const BatchCheckResult r = RunBatchChecks(files, choice);
    if (r.Checks != printed) die("the batch gathered " + std::to_string(r.Checks) + " checks");
  });
  const QString pdf = QString::fromStdString((root / "checks.pdf").string());
  const double print = qv::bench::seconds([&] {
    // The control is never given the sink, yet the finished report is read back from it, so the
    // sink must exist before PrintReport runs.
    qv::report::KeepingReportSink sink;
    qv::report::ReportControl control;
    control.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/PChecksLaser2.rpt"));
    control.setDataFiles(0, files.Payroll);
    control.PrintReport();
    pages = sink.lastReport().pageCount();
    QString error;
    if (!qv::print::renderPdf(sink.lastReport(), pdf, &error)) die(error.toStdString());
  });
  // The template is expected to give one page per check, so a different page count means checks
  // were lost or spilled over.
  if (pages != printed) die("the PDF holds " + std::to_string(pages) + " pages");
  std::printf("batch of %d checks: gathered %.3f s, printed to PDF %.3f s (%d pages, %lld bytes)\n",
              printed, gather, print, pages,
              static_cast<long long>(fs::file_size(pdf.toStdString())));
  // Must come before the folder is removed, as the PDF lies inside it. An existing file at the
  // target is replaced.
  if (argc > 4) fs::copy_file(pdf.toStdString(), argv[4], fs::copy_options::overwrite_existing);
  fs::remove_all(root);
  return 0;
}
