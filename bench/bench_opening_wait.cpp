// What a user of large books meets who opens Transactions as soon as the menu is up: the
// start-up (with the opening's check of the company's files begun beside the menu, a thread a
// file), then the screen, which waits for what is left of the check when it writes as it opens.
// Timed whole, in a fresh process on a fresh copy of bench_scale's books with their file out of
// the page cache; beside it, in the same process and on the same clock, where its seconds went
// and how long the check went on after the click (goal: no more than 1 s), and whether the
// screen was up before the check had ended (it writes nothing as it opens on books an earlier
// opening has set up, and so waits for nothing). For comparison, not as a ratio, the same
// screen opened in another fresh process once the check has ended. What Transactions shows
// (the tab's count, the cash account's balance, the newest transaction with its lines, the
// list's first page) is compared key by key, both times it opens, against the same figures read
// by bench_scale's plain SQLite statements in a fresh process of their own: a figure that
// differs fails the run.
//
//   bench_opening_wait [transactions...] [--rounds=n]   (100000 1000000, 3 rounds)
#include <QApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "BenchChild.h"
// bench_scale's own side, of which this bench drives two actions: the helpers it keeps for the
// others are not all called here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "BenchScaleOurs.h"
#include "BenchScalePlain.h"
#include "platform/basic/NumberText.h"
#pragma GCC diagnostic pop

namespace {

// The side in a fresh process of its own, forked before any window of the run is made.
Outcome runChild(const QStringList& args) {
  const std::string action = args.value(1).toStdString();
  const std::string program = args.value(2).toStdString();
  const qv::bench::ChildRun run = qv::bench::runInAChild([&] {
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
      qputenv("XDG_RUNTIME_DIR", (workDir() / "runtime").string().c_str());
    // The offscreen display's notes about window features it lacks are no part of the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    static char name[] = "bench_opening_wait";
    static char* argv[] = {name, nullptr};
    int one = 1;
    QApplication app(one, argv);
    qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
    const Outcome o =
        args.value(0) == QLatin1String("--plain") ? plain(action, program) : ours(action, program);
    std::ostringstream out;
    out.precision(9);
    out << o.seconds << "\n" << o.figures << "\n";
    for (const auto& [key, value] : o.phases) out << "P\t" << key << "\t" << value << "\n";
    for (const auto& [key, value] : o.keyed) out << "K\t" << key << "\t" << value << "\n";
    return out.str();
  });
  std::istringstream in(run.said);
  Outcome o;
  std::string line;
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 || !std::getline(in, line)) {
    std::fprintf(stderr, "bench_opening_wait: the side %s did not run to its end\n",
                 action.c_str());
    std::exit(1);
  }
  o.seconds = std::atof(line.c_str());
  std::getline(in, o.figures);
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t', 2);
    if (line.size() < 2 || line[1] != '\t' || tab == std::string::npos) continue;
    const std::string key = line.substr(2, tab - 2);
    if (line[0] == 'P') o.phases[key] = std::atof(line.c_str() + tab + 1);
    if (line[0] == 'K') o.keyed[key] = std::atoll(line.c_str() + tab + 1);
  }
  return o;
}

double phaseOf(const Outcome& o, const char* name) {
  const auto it = o.phases.find(name);
  return it == o.phases.end() ? 0 : it->second;
}

void printRow(const char* what, const std::vector<double>& values, const char* tail = "") {
  std::printf("  %-44s %8.3f  (%.3f to %.3f)%s\n", what, qv::bench::median(values),
              *std::min_element(values.begin(), values.end()),
              *std::max_element(values.begin(), values.end()), tail);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0)
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::atoi(argv[i]) > 0)
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
    sizes = qv::bench::smallRun() ? std::vector<int>{2000} : std::vector<int>{100000, 1000000};
  fs::create_directories(workDir());
  bool same = true;
  for (const int transactions : sizes) {
    gTransactions = transactions;
    fillBooks(transactions);
    std::vector<double> whole, menu, screen, rest, alone;
    int openedBeforeTheCheckEnded = 0;
    std::string figures;
    std::size_t keys = 0;
    for (int round = 0; round < gRounds; ++round) {
      freshBooks(transactions);
      const Outcome o = runChild({QStringLiteral("--ours"), QStringLiteral("opening"),
                                  QString::fromStdString(programDir().string())});
      freshBooks(transactions);
      const Outcome t = runChild({QStringLiteral("--ours"), QStringLiteral("transactions"),
                                  QString::fromStdString(programDir().string())});
      freshBooks(transactions);
      const Outcome p = runChild({QStringLiteral("--plain"), QStringLiteral("transactions"),
                                  QString::fromStdString(programDir().string())});
      whole.push_back(o.seconds);
      menu.push_back(phaseOf(o, "1 the menu shown"));
      screen.push_back(phaseOf(o, "2 Transactions opened at once"));
      rest.push_back(phaseOf(o, "3 the check's rest after the click"));
      if (screen.back() < rest.back()) ++openedBeforeTheCheckEnded;
      alone.push_back(t.seconds);
      figures = o.figures;
      // What the screen shows, opened at once and after the check, against the plain side's
      // figures of the same keys.
      if (o.figures != p.figures || t.figures != p.figures) {
        same = false;
        std::printf("counts DIFFER: at once %s, after the check %s, plain %s\n", o.figures.c_str(),
                    t.figures.c_str(), p.figures.c_str());
      }
      same = qv::bench::sameFigures("Transactions opened at once", o.keyed, p.keyed) && same;
      same = qv::bench::sameFigures("Transactions after the check", t.keyed, p.keyed) && same;
      keys = p.keyed.size();
    }
    std::printf(
        "%d transactions, %d rounds: seconds, median (least to most)  rows %s, %zu figures "
        "%s the plain side's\n",
        transactions, gRounds, figures.c_str(), keys, same ? "equal to" : "NOT all equal to");
    printRow("start, then Transactions at once", whole);
    printRow("  the menu shown", menu);
    printRow("  Transactions opened at once", screen);
    const bool within = qv::bench::median(rest) <= 1.0;
    printRow("  the check's rest after the click", rest,
             within ? "  within 1 s" : "  OVER the 1 s goal");
    printRow("Transactions opened after the check", alone);
    std::printf("  Transactions opened before the check ended in %d of %d rounds\n",
                openedBeforeTheCheckEnded, gRounds);
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(programDir(), ec);
  // A goal missed is told in the table; only sides that disagree fail the run.
  return same ? 0 : 1;
}
