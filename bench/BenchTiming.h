#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Timing helpers the benchmark programs share.
namespace qv::bench {

inline double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A date of 2026 spread over the months, as ISO text.
inline std::string isoDate(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28);
  return buf;
}

}  // namespace qv::bench
