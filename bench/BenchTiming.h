#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Timing helpers the benchmark programs share.
namespace qv::bench {

// A small run (QV_BENCH_SMALL set, as the test suite runs every benchmark once): small books
// and one round, every figure still compared on both sides, so that a benchmark that can no
// longer run to its end, or whose sides no longer agree, fails a test. Its timings mean nothing.
inline bool smallRun() {
  const char* v = std::getenv("QV_BENCH_SMALL");
  return v && *v && std::strcmp(v, "0") != 0;
}

template <class T>
T sized(T full, T small) {
  return smallRun() ? small : full;
}

inline double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio of two timings of one round, ours over the plain side's. Each is a whole timing of
// its side, never a difference of timings; a ratio below zero (or none at all) can only be a
// fault of the bench, which then fails rather than print a figure that reads as within a goal.
inline double ratio(double ours, double plain) {
  const double r = ours / std::max(plain, 1e-9);
  if (!(ours >= 0) || !(plain >= 0) || !std::isfinite(r)) {
    std::fprintf(stderr,
                 "bench error: a ratio of %.6f s to %.6f s (%g): no side's time is below "
                 "zero\n",
                 ours, plain, r);
    std::fflush(stdout);
    std::exit(3);
  }
  return r;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Our side and the plain side run in turn, round after round, so that a change of the
// machine's load falls on both; the ratio is taken per round. Processor time (this process's,
// every thread's) is taken beside the wall time: a side that waits for the disk or for the
// machine shows it there.
struct Ratios {
  double min = 0, median = 0, max = 0;
  double ours = 0, plain = 0;  // median seconds of each side
  double cpuMedian = 0;        // the median ratio of processor time, when measured
  double oursCpu = 0, plainCpu = 0;
};

inline double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

inline Ratios interleaved(int rounds, const std::function<void()>& ours,
                          const std::function<void()>& plain) {
  std::vector<double> o, p, r, oc, pc, rc;
  for (int i = 0; i < rounds; ++i) {
    double cpu = processorSeconds();
    o.push_back(seconds(ours));
    oc.push_back(processorSeconds() - cpu);
    cpu = processorSeconds();
    p.push_back(seconds(plain));
    pc.push_back(processorSeconds() - cpu);
    r.push_back(ratio(o.back(), p.back()));
    rc.push_back(ratio(oc.back(), pc.back()));
  }
  Ratios out;
  out.min = *std::min_element(r.begin(), r.end());
  out.max = *std::max_element(r.begin(), r.end());
  out.median = median(r);
  out.ours = median(o);
  out.plain = median(p);
  out.cpuMedian = median(rc);
  out.oursCpu = median(oc);
  out.plainCpu = median(pc);
  return out;
}

// The same rounds taken one at a time, for a caller that has work of its own between them
// (the two sides' figures compared after each round, untimed): run() times one round of each
// side, wall and processor time, and ratios() gives what interleaved() gives.
struct Rounds {
  std::vector<double> ours, plain, oursCpu, plainCpu;

  void add(double oursSeconds, double plainSeconds, double oursProcessor = 0,
           double plainProcessor = 0) {
    ours.push_back(oursSeconds);
    plain.push_back(plainSeconds);
    oursCpu.push_back(oursProcessor);
    plainCpu.push_back(plainProcessor);
  }

  void run(const std::function<void()>& oursWork, const std::function<void()>& plainWork) {
    double cpu = processorSeconds();
    const double o = seconds(oursWork);
    const double oc = processorSeconds() - cpu;
    cpu = processorSeconds();
    const double p = seconds(plainWork);
    add(o, p, oc, processorSeconds() - cpu);
  }

  Ratios ratios() const {
    std::vector<double> r, rc;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      r.push_back(ratio(ours[i], plain[i]));
      if (plainCpu[i] > 0) rc.push_back(ratio(oursCpu[i], plainCpu[i]));
    }
    Ratios out;
    if (r.empty()) return out;
    out.min = *std::min_element(r.begin(), r.end());
    out.max = *std::max_element(r.begin(), r.end());
    out.median = median(r);
    out.ours = median(ours);
    out.plain = median(plain);
    if (!rc.empty()) {
      out.cpuMedian = median(rc);
      out.oursCpu = median(oursCpu);
      out.plainCpu = median(plainCpu);
    }
    return out;
  }
};

inline void printRatios(const char* what, const Ratios& r, double goal) {
  std::printf(
      "%-40s ours %8.4f s  plain %8.4f s  ratio min %.2f median %.2f max %.2f  (goal < %.1fx) %s\n",
      what, r.ours, r.plain, r.min, r.median, r.max, goal, r.median < goal ? "ok" : "OVER");
  if (r.cpuMedian > 0)
    std::printf("%-40s ours %8.4f s  plain %8.4f s  ratio median %.2f\n", "  processor time",
                r.oursCpu, r.plainCpu, r.cpuMedian);
  std::fflush(stdout);
}

// Rounds of the two sides in turn, each side in a process or a run of its own: each side's
// seconds and the round's ratio of their wall times, and (where taken) of their processor
// times; printed as the medians of the seconds and the least, median and greatest ratio.
struct RoundSeries {
  std::vector<double> ours, plain, ratios, processorRatios;

  void add(double oursSeconds, double plainSeconds) {
    ours.push_back(oursSeconds);
    plain.push_back(plainSeconds);
    ratios.push_back(ratio(oursSeconds, plainSeconds));
  }
  void addProcessor(double oursSeconds, double plainSeconds) {
    processorRatios.push_back(ratio(oursSeconds, plainSeconds));
  }
  void print(const char* what, double goal) const {
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    printRatios(what, Ratios{*least, median(ratios), *most, median(ours), median(plain)}, goal);
    if (processorRatios.empty()) return;
    std::printf("%-40s ratio min %.2f median %.2f max %.2f\n", "  processor time",
                *std::min_element(processorRatios.begin(), processorRatios.end()),
                median(processorRatios),
                *std::max_element(processorRatios.begin(), processorRatios.end()));
    std::fflush(stdout);
  }
};

// Figures by key, in cents, compared key by key: every key of either side that the other
// lacks or holds at another figure is told. True when they agree.
using KeyedCents = std::map<std::string, long long>;

inline long long toCents(double v) { return std::llround(v * 100.0); }

inline bool sameFigures(const char* what, const KeyedCents& ours, const KeyedCents& plain) {
  int told = 0;
  auto tell = [&](const std::string& key, const char* o, const char* p) {
    if (++told <= 10)
      std::printf("  %s differs at %s: ours %s, plain %s\n", what, key.c_str(), o, p);
  };
  for (const auto& [key, cents] : ours) {
    auto it = plain.find(key);
    if (it == plain.end())
      tell(key, std::to_string(cents).c_str(), "none");
    else if (it->second != cents)
      tell(key, std::to_string(cents).c_str(), std::to_string(it->second).c_str());
  }
  for (const auto& [key, cents] : plain)
    if (!ours.count(key)) tell(key, "none", std::to_string(cents).c_str());
  if (told)
    std::printf("  %s: %d keys differ (of %zu ours, %zu plain)\n", what, told, ours.size(),
                plain.size());
  return told == 0;
}

// Texts by key (a row's columns, a screen's boxes), compared key by key: every key of either
// side that the other lacks or holds with another text is told. True when they agree.
using KeyedTexts = std::map<std::string, std::string>;

inline bool sameTexts(const char* what, const KeyedTexts& ours, const KeyedTexts& plain) {
  int told = 0;
  auto tell = [&](const std::string& key, const std::string& o, const std::string& p) {
    if (++told <= 10)
      std::printf("  %s differs at %s: ours \"%s\", plain \"%s\"\n", what, key.c_str(), o.c_str(),
                  p.c_str());
  };
  for (const auto& [key, text] : ours) {
    auto it = plain.find(key);
    if (it == plain.end())
      tell(key, text, "(none)");
    else if (it->second != text)
      tell(key, text, it->second);
  }
  for (const auto& [key, text] : plain)
    if (!ours.count(key)) tell(key, "(none)", text);
  if (told)
    std::printf("  %s: %d keys differ (of %zu ours, %zu plain)\n", what, told, ours.size(),
                plain.size());
  return told == 0;
}

// A date of 2026 spread over the months, as ISO text.
inline std::string isoDate(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28);
  return buf;
}

}  // namespace qv::bench
