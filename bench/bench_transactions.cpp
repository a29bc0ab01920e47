// Times the transaction entry screen on empty books and on books holding 100,000 transactions
// of three lines each:
//   (a) loading the Transactions screen (with the screens its load brings along),
//   (b) posting transactions through its posting contract post(Posting),
//   (c) the same with a line on an account that an adjustment rule follows (the save reads
//       what the adjusted account holds and writes the companion lines); no goal, shown beside.
// The first load after the program starts reads the books' balances and counts afresh: it is
// timed in a fresh process (this program started again as a child, one per measurement),
// beside the plain SQLite reads that load needs, timed the same way. Later loads of a run take
// up what the first one read while the books are unchanged, and are the median of three runs.
// Each ratio is big books / empty books.
#include <sqlite3.h>

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchPosting.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "shell/ProgramState.h"

namespace fs = std::filesystem;
using qv::db::Database;
using qv::db::Value;
using qv::forms::Screens;
using qv::ledger::Transactions;

namespace {

// The big books' transactions: 100,000, or 2,000 in a small run.
int bigBooks() { return qv::bench::sized(100000, 2000); }
constexpr int kLinesPer = 3;
constexpr int kLoadRuns = 3;
// A farm account an adjustment rule of the farm chart follows.
const char* const kRuleAccount = "Cap Pur Breeding Livestock";

using qv::bench::check;
using qv::bench::isoDate;
using qv::bench::median;
using qv::bench::seconds;

void copyFromProgram(const fs::path& dir, const std::string& from, const std::string& to) {
  const fs::path target = dir / to;
  fs::create_directories(target.parent_path());
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / from, target, fs::copy_options::overwrite_existing);
}

// A program folder as an installed program has it after its first run, with Sample Farm as
// the last company.
void makeProgramFolder(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"QvLast.MDB", "QvDefault.MDB", "PrinterLines.MDB"})
    copyFromProgram(dir, std::string("1") + name, name);
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    copyFromProgram(dir, std::string("Sample Farm/2") + name, std::string("Sample Farm/") + name);
    copyFromProgram(dir, name, name);
  }
}

// Empty books: Sample Farm's with its ledger emptied (it ships with postings of its own).
void emptyBooks(const fs::path& file) {
  auto books = Database::open(file.string());
  qv::db::TransactionGuard guard(*books);
  qv::bench::emptyLedger(books->handle());
  guard.commit();
}

// 100,000 purchases paid from Cash / Checking, three lines each to the farm chart: one bound
// INSERT per table on the books' own connection, inside one transaction.
void fillBooks(const fs::path& file) {
  auto books = Database::open(file.string());
  const std::vector<std::string>& accounts = qv::bench::farmExpenseAccounts();
  qv::db::TransactionGuard guard(*books);
  sqlite3* db = books->handle();
  qv::bench::insertPurchases(
      db, bigBooks(), kLinesPer, [](int) { return std::string("Checking"); },
      [&](int t, int l) { return accounts[static_cast<std::size_t>(t + l) % accounts.size()]; });
  guard.commit();
}

long countRows(const fs::path& file, const char* table) {
  auto db = Database::open(file.string());
  auto rs = db->openRecordset(std::string("Select Count(*) as N from ") + table);
  return static_cast<long>(rs->field("N").toInt());
}

void unloadScreens() {
  Screens::unload<Transactions>();
  Screens::unload<qv::ledger::TranSetups>();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct LoadTimes {
  double first = 0;  // the first load of the run: nothing of the books is known yet
  double later = 0;  // the median of the loads after it
};

LoadTimes timeLoad() {
  std::vector<double> runs;
  for (int i = 0; i < kLoadRuns + 1; ++i) {
    qv::shell::resetState();
    runs.push_back(seconds([] { Screens::get<Transactions>(); }));
    unloadScreens();
  }
  const double first = runs.front();
  runs.erase(runs.begin());
  return {first, median(runs)};
}

// Posts `count` purchases on a freshly loaded screen; every one must be done.
double timePostings(int count, const std::string& farmAccount,
                    qv::forms::ScriptedPrompter& prompter) {
  qv::shell::resetState();
  auto& screen = Screens::get<Transactions>();
  const qv::ledger::Posting p = qv::bench::purchase(QString::fromStdString(farmAccount));
  int done = 0;
  const double s = seconds([&] {
    for (int i = 0; i < count; ++i)
      if (screen.post(p).Done) ++done;
  });
  unloadScreens();
  if (done != count) {
    std::fprintf(stderr, "%d of %d postings were done; last message: %s\n", done, count,
                 prompter.last().text.toStdString().c_str());
    std::exit(1);
  }
  return s;
}

// --- the first load, in a fresh process ------------------------------------------------

constexpr const char* kFirstLoadMode = "--first-load";
constexpr const char* kRawReadsMode = "--raw-reads";

// The child's work: the first load of the screen on the program folder.
int firstLoadChild(int argc, char** argv, const char* programDir) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::ledger::registerLedgerScreens();
  qv::files::ProgramFolder::setPath(QString::fromUtf8(programDir));
  qv::shell::resetState();
  const double s = seconds([] { Screens::get<Transactions>(); });
  unloadScreens();
  std::printf("%.6f\n", s);
  return 0;
}

// The child's work: what the first load reads of the books, in plain SQLite: the count of the
// tab's transactions, its first browse page and shown transaction, the proposed defaults, the
// last number and date, and the balance of the proposed cash account.
int rawReadsChild(const char* booksPath) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(booksPath, &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  const char* const reads[] = {
      "SELECT count(*) FROM Details WHERE Type = 'Purchases'",
      "SELECT [Transaction] FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC "
      "LIMIT 40",
      "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC LIMIT 1",
      "SELECT * FROM Details WHERE Type = 'Charge It' ORDER BY [Transaction] DESC LIMIT 1",
      "SELECT [Transaction] FROM Details ORDER BY [Transaction] DESC LIMIT 1",
      "SELECT * FROM Details ORDER BY [Date] DESC LIMIT 1",
      "SELECT * FROM Records WHERE [Transaction] = (SELECT max([Transaction]) FROM Details "
      "WHERE Type = 'Purchases') ORDER BY Line",
      "SELECT sum(Adjustment) FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
      "Enterprise = ' ' AND [Group] = 'Checking'",
      "SELECT sum(AmountAdjustment) FROM Records WHERE Entity = 'Cash' AND Account = 'Cash' AND "
      "Enterprise = ' ' AND [Group] = 'Checking'",
  };
  const double s = seconds([&] {
    for (const char* sql : reads) {
      sqlite3_stmt* st = nullptr;
      check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
      while (sqlite3_step(st) == SQLITE_ROW) {
      }
      sqlite3_finalize(st);
    }
  });
  sqlite3_close(db);
  std::printf("%.6f\n", s);
  return 0;
}

// The median of three runs of this program in one of the child modes.
double inFreshProcess(const char* mode, const std::string& argument) {
  std::vector<double> runs;
  for (int i = 0; i < kLoadRuns; ++i) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(mode), QString::fromStdString(argument)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
      std::fprintf(stderr, "the %s child failed: %s\n", mode,
                   child.readAllStandardError().constData());
      std::exit(1);
    }
    runs.push_back(std::atof(child.readAllStandardOutput().constData()));
  }
  return median(runs);
}

struct FreshTimes {
  double load = 0;  // the program's first load
  double raw = 0;   // the plain SQLite reads of it
};

FreshTimes timeFreshLoad(const fs::path& dir, const fs::path& books) {
  return {inFreshProcess(kFirstLoadMode, dir.string()),
          inFreshProcess(kRawReadsMode, books.string())};
}

std::string withCommas(long n) {
  // Appended digit by digit: GCC 12 at -O3 warns falsely (-Wrestrict) on inserts into a text.
  const std::string digits = std::to_string(n);
  std::string s;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') s += ',';
    s += digits[i];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == kFirstLoadMode) return firstLoadChild(1, argv, argv[2]);
  if (argc > 2 && std::string(argv[1]) == kRawReadsMode) return rawReadsChild(argv[2]);
  const int postings = argc > 1 ? std::max(1, std::atoi(argv[1])) : qv::bench::sized(1000, 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  std::random_device rd;
  const fs::path dir =
      fs::temp_directory_path() / ("qv_bench_transactions-" + std::to_string(rd() % 100000));
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::ledger::registerLedgerScreens();
  qv::files::ProgramFolder::setPath(QString::fromStdString(dir.string()));
  const fs::path books = dir / "Sample Farm" / "CompanyDefault.MDB";

  const std::string farmAccount = qv::bench::farmExpenseAccounts().front();
  const int transactions = bigBooks();

  // Empty books.
  makeProgramFolder(dir);
  emptyBooks(books);
  const FreshTimes freshEmpty = timeFreshLoad(dir, books);
  const LoadTimes loadEmpty = timeLoad();
  const double postEmpty = timePostings(postings, farmAccount, prompter);
  const long postedEmpty = countRows(books, "Details");
  const int rulePostings = std::max(1, postings / 10);
  const double ruleEmpty = timePostings(rulePostings, kRuleAccount, prompter);

  // Books holding 100,000 transactions.
  makeProgramFolder(dir);
  const double fill = seconds([&] { fillBooks(books); });
  const FreshTimes freshBig = timeFreshLoad(dir, books);
  const LoadTimes loadBig = timeLoad();
  const double postBig = timePostings(postings, farmAccount, prompter);
  const long postedBig = countRows(books, "Details") - transactions;
  const double ruleBig = timePostings(rulePostings, kRuleAccount, prompter);

  qv::files::ProgramFolder::setPath(QString());
  std::error_code ec;
  fs::remove_all(dir, ec);

  if (postedEmpty != postings || postedBig != postings) {
    std::fprintf(stderr, "postings written: %ld and %ld, expected %d\n", postedEmpty, postedBig,
                 postings);
    return 1;
  }
  if (!prompter.errors().isEmpty())
    std::fprintf(stderr, "prompter: %s\n", prompter.errors().join("; ").toStdString().c_str());

  std::printf("books filled with %s transactions of %d lines each in %.2f s; %zu messages shown\n",
              withCommas(transactions).c_str(), kLinesPer, fill, prompter.prompts().size());
  const double firstRatio = loadBig.first / loadEmpty.first;
  const double loadRatio = loadBig.later / loadEmpty.later;
  const double freshRatio = freshBig.load / freshEmpty.load;
  std::printf(
      "(a) load Transactions: empty %.4f s, %s transactions %.4f s, ratio %.2f (goal < 2x) %s\n"
      "    first load of the run: empty %.4f s, %s transactions %.4f s, ratio %.2f\n",
      loadEmpty.later, withCommas(transactions).c_str(), loadBig.later, loadRatio,
      loadRatio < 2.0 ? "ok" : "OVER", loadEmpty.first, withCommas(transactions).c_str(),
      loadBig.first, firstRatio);
  std::printf(
      "    first load after the start, in a fresh process: empty %.4f s, %s transactions "
      "%.4f s, ratio %.2f (goal < 2x) %s\n"
      "    its plain SQLite reads, in a fresh process: empty %.4f s, %s transactions %.4f s; "
      "what the books add to the load: %.4f s, to the reads: %.4f s\n",
      freshEmpty.load, withCommas(transactions).c_str(), freshBig.load, freshRatio,
      freshRatio < 2.0 ? "ok" : "OVER", freshEmpty.raw, withCommas(transactions).c_str(),
      freshBig.raw, freshBig.load - freshEmpty.load, freshBig.raw - freshEmpty.raw);
  const double postRatio = postBig / postEmpty;
  std::printf(
      "(b) post %s through the posting contract: empty %.4f s, %s transactions %.4f s, ratio "
      "%.2f (goal < 1.5x) %s\n",
      withCommas(postings).c_str(), postEmpty, withCommas(transactions).c_str(), postBig, postRatio,
      postRatio < 1.5 ? "ok" : "OVER");
  std::printf("(c) post %s on a ruled account: empty %.4f s, %s transactions %.4f s, ratio %.2f\n",
              withCommas(rulePostings).c_str(), ruleEmpty, withCommas(transactions).c_str(),
              ruleBig, ruleBig / ruleEmpty);
  return 0;
}
