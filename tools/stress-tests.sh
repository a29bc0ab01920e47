#!/usr/bin/env bash
# Runs test programs many times over on a few processors kept busy, to show that the tests
# wait for what they need and not for a fixed time: a slow machine makes them slower, never
# red.
#
#   tools/stress-tests.sh [-n RUNS] [-j AT_ONCE] [-c PROCESSORS] [-l LOADERS] [-b BUILD_DIR]
#                         [-o LOG_DIR] [-a] [PROGRAM...]
#
#   -n  runs of each program (10)
#   -j  runs at once (8)
#   -c  the processors every run and every loader is held to, as taskset takes them (0,1)
#   -l  busy loops (`yes > /dev/null`) beside the runs on the same processors (2)
#   -b  the build folder, whose tests/ holds the test programs and bench/ the benchmarks (build)
#   -o  where the log of each failing run is kept (a new folder under /tmp)
#   -a  every program the test suite runs: each test program and each benchmark (as below)
#   PROGRAM  test programs by name (test_ledger_screens ...), or benchmarks as bench/NAME
#            (bench/bench_backup ...), run at their small size as the suite runs them
#            (QV_BENCH_SMALL=1, their folder as TMPDIR); none: every program that shows
#            windows (the screens programs, the platform forms and print programs and the
#            checks printed on a private print queue)
#
# The programs are copied first, so that a build during the runs does not reach them; the
# shipped files they copy are the build's program folder's, which a build that remakes it (a
# change of data/ or of the database layer) does reach: build only test programs meanwhile.
# Each run has a folder of its own as its current folder and HOME (and a benchmark's TMPDIR),
# on the offscreen platform.
# The closing lines give the runs, the failures, the processors, the runs at once, the busy
# loops and the wall time; the exit status is 1 when a run failed. Run it from the source
# folder after a build, under nice on a shared machine:
#
#   nice tools/stress-tests.sh -n 10 -j 8 -c 0,1 -l 2
set -uo pipefail

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  exit 2
}

# One run: its own folder, its status and time in the results, its log kept when it failed.
run_one() {
  local program=$1 n=$2 dir
  dir=$(mktemp -d "$work/run.XXXX") || return
  # Reachable by the other user some tests run a child as.
  chmod 755 "$dir"
  local started=$SECONDS
  # A benchmark runs as the suite runs it: small, its temporary files in its own folder; a
  # test program gives a line per failing test only.
  local env=() args=(--gtest_brief=1)
  case $program in
    bench/*) env=(QV_BENCH_SMALL=1 TMPDIR="$dir") args=() ;;
  esac
  # In a process group of its own, so that an interrupted stress run ends it and its children.
  (cd "$dir" && exec env HOME="$dir" QT_QPA_PLATFORM=offscreen "${env[@]}" \
    setsid taskset -c "$cpus" "$bin/$program" "${args[@]}" >"$dir/log" 2>&1) &
  echo $! >"$dir/pid"
  wait $!
  local status=$?
  [ -e "$work/stopping" ] && return
  echo "$program $n $status $((SECONDS - started))" >>"$work/results"
  if [ $status -ne 0 ]; then
    local kept=$logs/${program//\//_}.$n.log
    cp "$dir/log" "$kept"
    echo "FAILED $program run $n (exit $status): $kept"
  fi
  rm -rf "$dir"
}

stop() {
  touch "$work/stopping"
  for pid in "${loader_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in $(cat "$work"/run.*/pid 2>/dev/null); do kill -- "-$pid" 2>/dev/null; done
  wait
  rm -rf "$work"
  [ -n "${logs:-}" ] && rmdir "$logs" 2>/dev/null
}

main() {
  runs=10
  at_once=8
  cpus=0,1
  loaders=2
  build=build
  logs=
  every=
  while getopts "n:j:c:l:b:o:ah" opt; do
    case $opt in
      n) runs=$OPTARG ;;
      j) at_once=$OPTARG ;;
      c) cpus=$OPTARG ;;
      l) loaders=$OPTARG ;;
      b) build=$OPTARG ;;
      o) logs=$OPTARG ;;
      a) every=1 ;;
      *) usage ;;
    esac
  done
  shift $((OPTIND - 1))

  # Test programs are named as they are in build/tests, benchmarks by their bench/ folder.
  bin=$(cd "$build" 2>/dev/null && pwd) || { echo "no $build" >&2; exit 2; }
  [ -d "$bin/tests" ] || { echo "no $build/tests" >&2; exit 2; }
  local programs=("$@") p
  if [ -n "$every" ]; then
    for p in "$bin"/tests/test_*; do
      [ -f "$p" ] && [ -x "$p" ] && programs+=("$(basename "$p")")
    done
    for p in "$bin"/bench/bench_*; do
      [ -f "$p" ] && [ -x "$p" ] && programs+=("bench/$(basename "$p")")
    done
  elif [ ${#programs[@]} -eq 0 ]; then
    for p in "$bin"/tests/test_*_screens "$bin"/tests/test_platform_forms \
      "$bin"/tests/test_platform_print "$bin"/tests/test_print_cups; do
      [ -x "$p" ] && programs+=("$(basename "$p")")
    done
  fi
  for p in "${programs[@]}"; do
    case $p in
      bench/*) [ -f "$bin/$p" ] && [ -x "$bin/$p" ] ;;
      *) [ -f "$bin/tests/$p" ] && [ -x "$bin/tests/$p" ] ;;
    esac || { echo "no test program $p in $build" >&2; exit 2; }
  done
  [ -n "$logs" ] || logs=$(mktemp -d /tmp/stress-logs.XXXX)
  mkdir -p "$logs"
  work=$(mktemp -d /tmp/stress.XXXX) && chmod 755 "$work"
  # The programs as built now: a build during the runs changes none of them.
  mkdir -p "$work/bin/bench"
  for p in "${programs[@]}"; do
    case $p in
      bench/*) cp "$bin/$p" "$work/bin/bench/" ;;
      *) cp "$bin/tests/$p" "$work/bin/" ;;
    esac || exit 2
  done
  bin=$work/bin
  loader_pids=()
  trap stop EXIT
  trap 'exit 130' INT TERM

  for ((i = 0; i < loaders; ++i)); do
    taskset -c "$cpus" yes >/dev/null &
    loader_pids+=($!)
  done

  : >"$work/results"
  local started=$SECONDS
  # The runs interleaved, so that every program meets every other beside it.
  for ((n = 1; n <= runs; ++n)); do
    for p in "${programs[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge $((at_once + loaders)) ]; do wait -n; done
      run_one "$p" "$n" &
    done
  done
  while [ "$(jobs -rp | wc -l)" -gt "$loaders" ]; do wait -n; done
  local wall=$((SECONDS - started))

  echo
  printf '%-26s %5s %8s %10s\n' program runs failures "longest s"
  for p in "${programs[@]}"; do
    awk -v p="$p" '$1 == p { n++; if ($3 != 0) f++; if ($4 > m) m = $4 }
      END { printf "%-26s %5d %8d %10d\n", p, n, f, m }' "$work/results"
  done
  local total failed
  total=$(wc -l <"$work/results")
  failed=$(awk '$3 != 0' "$work/results" | wc -l)
  echo "runs: $total, failures: $failed, processors: $cpus, at once: $at_once," \
    "busy loops beside: $loaders, wall time: $((wall / 60)) min $((wall % 60)) s"
  echo "$((total - failed)) passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# Read whole before it runs (one line): a change to this file during a run does not reach it.
main "$@"; exit $?
