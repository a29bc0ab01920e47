// The program as a user meets it on books of a million transactions (purchases of three lines,
// rows as the program's own save writes them): each action timed from the click to the finished
// screen or report, in a fresh process on a fresh copy of the books with the books' file out of
// the page cache, beside the fastest plain SQLite statements that give the same figures, timed
// the same way. Both sides print their figures; a difference is reported and fails the run.
//
//   bench_scale [transactions]   fills the books once (kept under the temporary folder between
//                                runs), times every action, prints the table
//   bench_scale [transactions] name...   only the actions named
//   --rounds=n                   rounds of the two sides in turn (3); min, median and max of
//                                the ratio are printed
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchScaleOurs.h"
#include "BenchScalePlain.h"
#include "platform/basic/NumberText.h"

namespace {

// --- the runs ---------------------------------------------------------------------------

Outcome runChild(const QStringList& args) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(3600 * 1000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the child %s failed\n",
                 args.join(QLatin1Char(' ')).toStdString().c_str());
    std::exit(1);
  }
  const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
  const QStringList lines = out.split(QLatin1Char('\n'));
  const QString last = lines.last();
  const qsizetype tab = last.indexOf(QLatin1Char('\t'));
  Outcome o;
  o.seconds = last.left(tab).toDouble();
  o.figures = last.mid(tab + 1).toStdString();
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 3 && parts[0] == QLatin1String("K"))
      o.keyed[parts[1].toStdString()] = parts[2].toLongLong();
    if (parts.size() == 3 && parts[0] == QLatin1String("P"))
      o.phases[parts[1].toStdString()] = parts[2].toDouble();
    if (parts.size() == 2 && parts[0] == QLatin1String("C"))
      o.processorSeconds = parts[1].toDouble();
  }
  return o;
}

Outcome measure(const char* side, const std::string& action, int transactions,
                bool cached = false) {
  freshBooks(transactions, cached, action == "menu" || action == "startup",
             action == "firstreconciliation");
  return runChild({QString::fromLatin1(side), QString::fromStdString(action),
                   QString::fromStdString(programDir().string())});
}

// One line of the table: each side's seconds and their ratio, round by round; printed as the
// medians of the seconds and the lowest, median and highest ratio.
struct Series {
  std::vector<double> ours, plain, ratios;
  void add(double oursSeconds, double plainSeconds) {
    ours.push_back(oursSeconds);
    plain.push_back(plainSeconds);
    ratios.push_back(qv::bench::ratio(oursSeconds, plainSeconds));
  }
  double least() const { return *std::min_element(ratios.begin(), ratios.end()); }
  double most() const { return *std::max_element(ratios.begin(), ratios.end()); }
  void print(const std::string& label, const std::string& tail = {}) const {
    std::printf("%-42s %10.3f %10.3f %6.2f %6.2f %6.2f%s\n", label.c_str(), qv::bench::median(ours),
                qv::bench::median(plain), least(), qv::bench::median(ratios), most(), tail.c_str());
  }
};

struct Action {
  const char* name;
  const char* what;
  // Also timed with the books' file in the page cache, both sides reading nothing from the
  // disk: the work beyond the reads, on a line of its own.
  bool cachedToo = false;
  // The program's own work of the action without its window, timed in a fresh process of its
  // own, beside the plain side's same work without its window, in a fresh process too: what of
  // the action is the program's and not Qt's.
  const char* own = nullptr;
  const char* ownWhat = nullptr;
};

// Every action is timed whole on both sides: an opening that makes a window has the plain side
// make a window of its size too, in the same process and the same timing (see the plain side),
// so that no side's time is another's less something timed elsewhere.
const Action kActions[] = {
    {"menu", "open QvMenu (the start-up)", false, "startup",
     "the start-up's reads and repairs alone, no window"},
    {"transactions", "open Transactions with its browse list"},
    {"save", "save one more transaction", true},
    {"reports", "open the report screen"},
    {"lookup", "open the look-up window AL"},
    {"market", "open the market-value screen"},
    {"budget", "open the budget screen"},
    {"register", "check register of a month"},
    {"proposal", "the next check number of Checking"},
    {"reconciliation", "open the bank reconciliation"},
    {"firstreconciliation", "the reconciliation's first opening on older books"},
    {"statement", "reconciliation: a new statement's items", true},
};

}  // namespace

// The offscreen display's notes about window features it lacks are no part of the figures.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
  if (argc == 4 && (std::string(argv[1]) == "--ours" || std::string(argv[1]) == "--plain")) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
      qputenv("XDG_RUNTIME_DIR", (workDir() / "runtime").string().c_str());
    int one = 1;
    QApplication app(one, argv);
    qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
    const Outcome o =
        std::string(argv[1]) == "--ours" ? ours(argv[2], argv[3]) : plain(argv[2], argv[3]);
    for (const auto& [key, value] : o.keyed) std::printf("K\t%s\t%lld\n", key.c_str(), value);
    for (const auto& [key, value] : o.phases) std::printf("P\t%s\t%.6f\n", key.c_str(), value);
    std::printf("C\t%.6f\n", gProcessorSeconds);
    std::printf("%.6f\t%s\n", o.seconds, o.figures.c_str());
    std::fflush(stdout);
    std::_Exit(0);  // the screens' teardown is not what is timed
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int one = 1;
  QCoreApplication app(one, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0)
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::atoi(argv[i]) > 0)
      gTransactions = std::atoi(argv[i]);
    else
      only.emplace_back(argv[i]);
  }
  const int transactions = gTransactions;
  fs::create_directories(workDir());
  fillBooks(transactions);
  std::printf("%-42s %10s %10s %6s %6s %6s  figures\n", "action", "program s", "sqlite s", "min",
              "median", "max");
  bool same = true;
  for (const Action& a : kActions) {
    if (!only.empty() && std::find(only.begin(), only.end(), a.name) == only.end()) continue;
    // The sides in turn, each in a fresh process on fresh books; the ratio taken per round.
    Series wall, cpu, cached, own;
    std::map<std::string, std::vector<double>> phases, plainPhases;
    Outcome p, o;
    for (int round = 0; round < gRounds; ++round) {
      p = measure("--plain", a.name, transactions);
      o = measure("--ours", a.name, transactions);
      for (const auto& [key, value] : o.phases) phases[key].push_back(value);
      for (const auto& [key, value] : p.phases) plainPhases[key].push_back(value);
      wall.add(o.seconds, p.seconds);
      cpu.add(o.processorSeconds, p.processorSeconds);
      bool agree = p.figures == o.figures && qv::bench::sameFigures(a.name, o.keyed, p.keyed);
      if (a.cachedToo) {
        const Outcome pc = measure("--plain", a.name, transactions, true);
        const Outcome oc = measure("--ours", a.name, transactions, true);
        cached.add(oc.seconds, pc.seconds);
        agree = agree && pc.figures == oc.figures && oc.figures == o.figures &&
                qv::bench::sameFigures(a.name, oc.keyed, pc.keyed);
      }
      if (a.own) {
        const Outcome plainAlone = measure("--plain", a.own, transactions);
        const Outcome alone = measure("--ours", a.own, transactions);
        own.add(alone.seconds, plainAlone.seconds);
        agree = agree && alone.figures == plainAlone.figures && alone.figures == p.figures &&
                qv::bench::sameFigures(a.own, alone.keyed, plainAlone.keyed);
      }
      same = same && agree;
      if (!agree)
        std::printf("%s: figures DIFFER, ours %s, plain %s\n", a.name, o.figures.c_str(),
                    p.figures.c_str());
    }
    wall.print(a.what, "  " + o.figures);
    // What a reader waits, round by round: each side's least and most seconds beside the median.
    std::printf("  %-40s %10s %10s  ours %.3f to %.3f s, plain %.3f to %.3f s\n",
                "seconds, least to most", "", "",
                *std::min_element(wall.ours.begin(), wall.ours.end()),
                *std::max_element(wall.ours.begin(), wall.ours.end()),
                *std::min_element(wall.plain.begin(), wall.plain.end()),
                *std::max_element(wall.plain.begin(), wall.plain.end()));
    // Where each side's seconds went (medians): no ratio.
    for (const auto& [key, values] : phases)
      std::printf("  %-40s %10.3f\n", key.substr(2).c_str(), qv::bench::median(values));
    for (const auto& [key, values] : plainPhases)
      std::printf("  %-40s %10s %10.3f  (within the plain side's time)\n", key.c_str(), "",
                  qv::bench::median(values));
    cpu.print("  processor time");
    if (!cached.ratios.empty()) cached.print("  the books in the page cache");
    if (!own.ratios.empty()) own.print("  " + std::string(a.ownWhat));
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(programDir(), ec);
  return same ? 0 : 1;
}
