#pragma once

// Work run in a forked child process, for a side that must start in a fresh process or a check
// that must run as another user: what the child's work gave back, and how the child ended.

#include <sched.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace qv::bench {

struct ChildRun {
  bool started = false;  // false when no pipe could be made for the child's answer
  std::string said;      // what the work gave back
  int status = 0;        // the child's end, as waitpid tells it
};

// The processors the sides' children run on, the same two for both (the children inherit them):
// this machine's processors are not all as fast at every moment (their host runs other work), and
// a side whose process the system happened to start on a slower one would be timed slower for
// it. Two, so that a side's thread of its own (the read-ahead) has one beside the side's work.
inline void sameProcessorsForBothSides() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  const int here = sched_getcpu();
  if (here >= 0 && CPU_ISSET(here, &allowed)) {
    CPU_SET(here, &two);
    ++taken;
  }
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (cpu != here && CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  if (taken > 0) sched_setaffinity(0, sizeof two, &two);
}

inline ChildRun runInAChild(const std::function<std::string()>& work) {
  ChildRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  run.started = true;
  const pid_t child = fork();
  if (child == 0) {
    ::close(out[0]);
    const std::string said = work();
    (void)!::write(out[1], said.data(), said.size());
    ::close(out[1]);
    _exit(0);
  }
  ::close(out[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    run.said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  waitpid(child, &run.status, 0);
  return run;
}

}  // namespace qv::bench
