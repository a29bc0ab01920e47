#!/usr/bin/env bash
# Runs the test suite as if the machine's clock said <date>: a test or a rule that reads today
# shows whether it holds outside Sample Farm's business year. ctest's own options may follow.
#
#   tools/test-at-date.sh '2027-01-05 10:00:00'
#   tools/test-at-date.sh '2026-12-31 23:59:30' -R ledger_screens
#
# The clock starts at <date> in every process of the run and goes on from there, so
# '2026-12-31 23:59:30' crosses a year's end half a minute into each test program. Only the wall
# clock moves: the monotonic clock that Qt's timers and waits read stays the machine's, and so
# do file times (libfaketime guards its faked stat() with a lock that every process of the run
# shares; a test that kills a child inside stat() would leave it taken and the run hung).
# Needs libfaketime (apt-get install faketime); CI does not use it. Run it after a build;
# QV_BUILD_DIR names another build folder.
set -euo pipefail
if [[ $# -lt 1 ]]; then
  sed -n '2,14p' "$0" >&2
  exit 2
fi
when=$1
shift
here=$(cd "$(dirname "$0")/.." && pwd)
lib=
for found in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  if [[ -e $found ]]; then
    lib=$found
    break
  fi
done
if [[ -z $lib ]]; then
  echo "libfaketime is not installed: apt-get install faketime" >&2
  exit 2
fi
cd "$here/${QV_BUILD_DIR:-build}"
jobs=$(nproc)
if ((jobs > 8)); then jobs=8; fi
LD_PRELOAD="$lib${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="@$when" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  NO_FAKE_STAT=1 QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" \
  --timeout 1200 "$@"
