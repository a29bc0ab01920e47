// Opening the budget screen's data on books of 100,000 purchases of three lines: the gathering
// of the actual cash, its classification and the budget lines, through our layer, beside the
// fastest plain SQLite way to the same rows (BenchBudget.h), in the same run. Each timed
// opening runs in a fresh process on a fresh copy of the books and a fresh budget database;
// then a second opening of the same books (its actual rows replaced). What both sides leave in
// the budget database is compared key by key (every actual row by all its columns, with its
// amount in cents; every budget line and entity row); a difference fails the run.
//
//   bench_budget [rounds]   (3 unless told)

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchBudget.h"
#include "BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/BudgetActuals.h"

namespace fs = std::filesystem;
using namespace qv::bench;

namespace {

const int kTransactions = qv::bench::sized(100000, 2000);

void runLayer(const std::string& books, const std::string& budget) {
  auto b = qv::db::Database::open(books);
  auto q = qv::db::Database::open(budget);
  qv::reports::GatherActualData(*b, *q);
}

// The processor seconds of the last child, beside its wall seconds.
double gChildProcessor = 0;

// One timed opening in a child process; returns its seconds.
double child(const char* self, const char* side, const fs::path& books, const fs::path& budget) {
  const std::string out = (fs::temp_directory_path() / "qv_bench_budget.out").string();
  const std::string cmd = std::string("\"") + self + "\" " + side + " \"" + books.string() +
                          "\" \"" + budget.string() + "\" > \"" + out + "\"";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "child %s failed\n", side);
    std::exit(1);
  }
  double s = 0;
  FILE* f = std::fopen(out.c_str(), "r");
  if (!f || std::fscanf(f, "%lf %lf", &s, &gChildProcessor) != 2) std::exit(1);
  std::fclose(f);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    const std::string side = argv[1];
    const double cpu = processorSeconds();
    const double s = seconds(
        [&] { side == "layer" ? runLayer(argv[2], argv[3]) : plainGathering(argv[2], argv[3]); });
    std::printf("%.6f %.6f\n", s, processorSeconds() - cpu);
    return 0;
  }
  const fs::path program = QV_PROGRAM_DIR;
  const fs::path dir = fs::temp_directory_path() / "qv_bench_budget";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path master = dir / "Books.MDB";
  fs::copy_file(program / "Sample Farm" / "2CompanyDefault.MDB", master);
  {
    sqlite3* db = nullptr;
    sqlite3_open(master.string().c_str(), &db);
    execPlain(db, "BEGIN");
    static const char* accounts[] = {"Feed Purchased", "Seeds and Plants", "Chemicals",
                                     "Cap Pur Vehicles", "Fertilizers and Lime"};
    insertPurchases(
        db, kTransactions, 3, [](int t) { return t % 2 ? "Checking" : "Savings"; },
        [](int t, int l) { return std::string(accounts[(t + l) % 5]); });
    // Dates over three years, so the windows have something to mark.
    execPlain(db, "UPDATE Records SET Date = (2024 + \"Transaction\" % 3) || substr(Date, 5) ");
    execPlain(db, "COMMIT");
    sqlite3_close(db);
    // The books as the program has had them once: the partial indexes its repair of blank
    // enterprises and groups finds them by, made at the first opening, which both sides use.
    auto books = qv::db::Database::open(master.string());
    for (const char* table : {"Details", "Records"})
      for (const char* field : {"Enterprise", "Group"}) books->replaceEmptyText(table, field, " ");
  }
  // First openings on fresh books, then a second opening of the same books, each in a fresh
  // process; the sides in turn, the ratio taken per round.
  std::vector<double> first, firstCpu, again, firstOurs, firstPlain, againOurs, againPlain;
  bool same = true;
  const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : qv::bench::sized(3, 1);
  for (int run = 0; run < rounds; ++run) {
    KeyedCents figures[2];
    double opening[2] = {0, 0}, second[2] = {0, 0}, openingCpu[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const char* name = side ? "layer" : "raw";
      const fs::path books = dir / (std::string(name) + "_books.MDB");
      const fs::path budget = dir / (std::string(name) + "_budget.MDB");
      fs::remove(books);
      fs::remove(budget);
      fs::copy_file(master, books);
      fs::copy_file(program / "QvBudget.MDB", budget);
      opening[side] = child(argv[0], name, books, budget);
      openingCpu[side] = gChildProcessor;
      figures[side] = budgetFigures(budget.string());
      second[side] = child(argv[0], name, books, budget);
      if (budgetFigures(budget.string()) != figures[side]) {
        std::printf("%s: a second opening changed the figures\n", name);
        same = false;
      }
    }
    same = sameFigures("budget", figures[1], figures[0]) && same;
    if (figures[0]["ActualData rows"] == 0 || figures[0]["BudgetAccounts rows"] == 0) {
      std::printf("the books gave no actual rows or no budget lines\n");
      same = false;
    }
    firstOurs.push_back(opening[1]);
    firstPlain.push_back(opening[0]);
    againOurs.push_back(second[1]);
    againPlain.push_back(second[0]);
    first.push_back(qv::bench::ratio(opening[1], opening[0]));
    firstCpu.push_back(qv::bench::ratio(openingCpu[1], openingCpu[0]));
    again.push_back(qv::bench::ratio(second[1], second[0]));
    if (run == 0)
      std::printf("figures (both sides): %lld actual rows, %lld budget lines, %lld entity rows\n",
                  figures[0]["ActualData rows"], figures[0]["BudgetAccounts rows"],
                  figures[0]["BudgetEntities rows"]);
  }
  auto line = [](const char* what, const std::vector<double>& ours,
                 const std::vector<double>& plain, const std::vector<double>& ratios) {
    std::printf("%s: ours %.3f s, plain %.3f s, ratio min %.2f median %.2f max %.2f (goal < 2x)\n",
                what, median(ours), median(plain), *std::min_element(ratios.begin(), ratios.end()),
                median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  seconds, least to most: ours %.3f to %.3f, plain %.3f to %.3f\n",
                *std::min_element(ours.begin(), ours.end()),
                *std::max_element(ours.begin(), ours.end()),
                *std::min_element(plain.begin(), plain.end()),
                *std::max_element(plain.begin(), plain.end()));
  };
  line("first opening", firstOurs, firstPlain, first);
  std::printf("  processor time of the first opening: ratio median %.2f\n", median(firstCpu));
  line("second opening of the same books", againOurs, againPlain, again);
  fs::remove_all(dir);
  return same ? 0 : 1;
}
