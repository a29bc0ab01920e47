#!/usr/bin/env python3
"""Reruns the benchmark page's figures and says which of them stand.

The benchmark page (docs/benchmarks.md) gives, under "The figures", one row per measured
figure: the goal it is held to and the range its rounds took over several passes of this script
(least to greatest), with each pass's median and the runs' clock and load beside them. This
script runs the benchmarks that give the rows in passes (every benchmark once, then every
benchmark again), takes from each pass a row's rounds (their least, median and greatest) and
says per row whether it stands: it stands when the median of every pass lies within the page's
range.

    bench/readme_rows.py [--build build] [--large] [--passes 2] [--processors 11-14]
                         [--only TEXT ...] [--log DIR] [--keep]
                         [--from-log DIR ...] [--table FILE] [--update-page] [--dry]

--large also runs the rows of 1,000,000 transactions (and the 500,000-row grid), which take
most of an hour a pass and about 4 GB of the temporary folder; without it they are told as not
run. --only keeps the rows whose name holds one of the texts given (`bench_scale menu`,
`1,000,000`). --processors runs every benchmark on those processors (taskset); the backup's
rows on one, two and four processors take the first one, two and four of them. Each benchmark's
whole output, with the machine's load before and after it and the clock at its start and end,
is kept under the log folder (a new temporary folder unless told); the benchmarks' books are
made in a folder of the log's own and removed at the end (--keep keeps them). Every benchmark
runs at nice 10.

--from-log runs nothing and reads the passes earlier runs kept (one folder or several, their
passes taken in turn), so that the page, once edited, is held again to the same outputs.
--table writes the rows run as the page's table (the range over every pass read or run, each
pass's median, the runs' clock and load); --update-page writes that table into the page in place
of its own. --dry runs nothing and tells each row's range as the page gives it. The script exits
1 when a row does not stand, 2 when a benchmark failed or a row's figure was not found (on the
page or in the benchmark's output).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The benchmark runs: the program and its arguments, whether it is a large one, and on how many
# of the script's processors it runs (None: all of them).
RUNS = {
    "backup 100000": (["bench_backup", "100000", "5"], False, None),
    "backup 1000000 on 1": (["bench_backup", "1000000", "3", "0", "--as-started"], True, 1),
    "backup 1000000 on 2": (["bench_backup", "1000000", "3", "0", "--as-started"], True, 2),
    "backup 1000000 on 4": (["bench_backup", "1000000", "3", "0", "--as-started"], True, 4),
    "batch": (["bench_batch"], False, None),
    "batch_post": (["bench_batch_post"], False, None),
    "books_db": (["bench_books_db"], False, None),
    "budget": (["bench_budget", "5"], False, None),
    "cashflow 100000": (["bench_cashflow", "100000", "5"], False, None),
    "cashflow 1000000": (["bench_cashflow", "1000000", "3"], True, None),
    "grid 50000": (["bench_grid", "50000", "--rounds=7"], False, None),
    "grid 500000": (["bench_grid", "500000", "--rounds=7"], True, None),
    "market": (["bench_market"], False, None),
    "opening_check": (["bench_opening_check", "100000", "1000000", "--rounds=5"], True, None),
    "opening_check on 4": (["bench_opening_check", "1000000", "--rounds=5", "--as-started"], True,
                           4),
    "opening_wait": (["bench_opening_wait", "100000", "1000000", "--rounds=3"], True, None),
    "paycheck": (["bench_paycheck"], False, None),
    "payreports": (["bench_payreports", "--rounds=5"], False, None),
    "paystore": (["bench_paystore"], False, None),
    "reports": (["bench_reports", "all", "7"], False, None),
    "statements 100000": (["bench_statements", "100000", "--rounds=5"], False, None),
    "statements 1000000": (["bench_statements", "1000000", "--rounds=3"], True, None),
    "statements cold": (["bench_statements", "1000000", "--rounds=3", "--cold"], True, None),
    "transactions": (["bench_transactions", "5"], False, None),
    "scale 100000": (["bench_scale", "100000", "--rounds=5"], False, None),
    "scale 1000000": (["bench_scale", "1000000", "--rounds=3"], True, None),
}

NUMBER = r"(-?[0-9.]+)"
RATIO = r"ratio min ([0-9.]+)\s+median ([0-9.]+)\s+max ([0-9.]+)"


def nth_match(output, pattern, nth=0):
    found = [m for m in (re.search(pattern, line) for line in output.splitlines()) if m]
    return found[nth] if len(found) > nth else None


def ratio(pattern, nth=0):
    """A figure printed as "ratio min a median b max c" (or a pattern ending in least, median,
    greatest): its rounds' least, median and greatest."""
    def read(output):
        m = nth_match(output, pattern, nth)
        return tuple(float(x) for x in m.groups()[-3:]) if m else None
    return read


def seconds_median_first(pattern, nth=0):
    """A figure printed as "median (least to most)"."""
    def read(output):
        m = nth_match(output, pattern + r"\s+" + NUMBER + r"\s+\(" + NUMBER + " to " + NUMBER + r"\)",
                      nth)
        if not m:
            return None
        median, least, most = (float(x) for x in m.groups()[-3:])
        return least, median, most
    return read


def scale_ratio(label, nth=0):
    # bench_scale's table: the action, both sides' median seconds, then min, median, max ratio.
    return ratio(re.escape(label) + r"\s+" + r"\s+".join([NUMBER] * 5) + r"(?:\s|$)", nth)


def scale_seconds(label):
    """Ours in seconds, from bench_scale's table (its median) and the line under it (least to most)."""
    def read(output):
        lines = output.splitlines()
        for i, line in enumerate(lines):
            m = re.match(re.escape(label) + r"\s+" + NUMBER + r"\s+" + NUMBER + r"\s", line)
            if m and i + 1 < len(lines):
                n = re.search(r"ours " + NUMBER + " to " + NUMBER + " s", lines[i + 1])
                if n:
                    return float(n.group(1)), float(m.group(1)), float(n.group(2))
        return None
    return read


def seconds(value):
    return "%.3f s" % value


def times(value):
    return "%.2f" % value


# The rows: the figure's name (the page's first cell), the goal it is held to, the run that
# measures it, how its rounds are read from the run's output, and how a figure is written.
ROWS = [
    ("bench_backup 100,000: backup less its snapshot / libzip", "< 1.2x", "backup 100000",
     ratio(r"backup less its snapshot\s+" + RATIO), times),
    ("bench_backup 100,000: backup / pigz on two", "at most 1.00", "backup 100000",
     ratio(r"backup against pigz\s+" + RATIO), times),
    ("bench_backup 100,000: restore / libzip", "< 1.2x (libzip not flushing)", "backup 100000",
     ratio(r"restore\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / pigz on one", "at most 1.00", "backup 1000000 on 1",
     ratio(r"backup against pigz\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / pigz on two", "at most 1.00", "backup 1000000 on 2",
     ratio(r"backup against pigz\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / pigz on four", "at most 0.25", "backup 1000000 on 4",
     ratio(r"backup against pigz\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / the limit on one", "at most 1.40", "backup 1000000 on 1",
     ratio(r"backup against the limit\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / the limit on two", "none (for comparison)",
     "backup 1000000 on 2", ratio(r"backup against the limit\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup / the limit on four", "at most 1.40", "backup 1000000 on 4",
     ratio(r"backup against the limit\s+" + RATIO), times),
    ("bench_backup 1,000,000: backup less its snapshot / libzip on two", "< 1.2x",
     "backup 1000000 on 2", ratio(r"backup less its snapshot\s+" + RATIO), times),
    ("bench_backup 1,000,000: restore / libzip on two", "< 1.2x (libzip not flushing)",
     "backup 1000000 on 2", ratio(r"restore\s+" + RATIO), times),
    ("bench_backup 1,000,000: restore / pigz on four", "none (pigz -dc into tar, with its flush)",
     "backup 1000000 on 4", ratio(r"restore against pigz\s+" + RATIO), times),
    ("bench_batch", "< 3x", "batch", ratio(RATIO), times),
    ("bench_batch_post", "< 3x", "batch_post", ratio(RATIO), times),
    ("bench_books_db (a) write", "< 3x", "books_db", ratio(r"\(a\).*?" + RATIO), times),
    ("bench_books_db (b) balance", "< 1.5x", "books_db", ratio(r"\(b\).*?" + RATIO), times),
    ("bench_books_db (c) trial balance", "< 1.5x", "books_db", ratio(r"\(c\).*?" + RATIO), times),
    ("bench_budget first opening", "< 2x", "budget", ratio(r"first opening.*?" + RATIO), times),
    ("bench_budget second opening", "< 2x", "budget", ratio(r"second opening.*?" + RATIO), times),
    ("bench_cashflow 100,000", "< 1.5x", "cashflow 100000",
     ratio(r"cash-flow calculation\s+.*?" + RATIO), times),
    ("bench_cashflow 1,000,000", "< 1.5x", "cashflow 1000000",
     ratio(r"cash-flow calculation\s+.*?" + RATIO), times),
    ("bench_grid 50,000", "< 2x", "grid 50000", ratio(RATIO), times),
    ("bench_grid 500,000", "< 2x", "grid 500000", ratio(RATIO), times),
    ("bench_market", "< 2x", "market", ratio(r"market work table.*?" + RATIO), times),
    # bench_opening_check prints each size's lines in turn: 100,000 first, then 1,000,000.
    ("bench_opening_check 100,000 cached", "< 1.1x", "opening_check",
     ratio(r"opening check \(quick_check\), cached\s.*?" + RATIO, 0), times),
    ("bench_opening_check 100,000 from the disk", "< 1.1x", "opening_check",
     ratio(r"opening check \(quick_check\), cold\s.*?" + RATIO, 0), times),
    ("bench_opening_check 1,000,000 cached", "< 1.1x", "opening_check",
     ratio(r"opening check \(quick_check\), cached\s.*?" + RATIO, 1), times),
    ("bench_opening_check 1,000,000 from the disk", "< 1.1x", "opening_check",
     ratio(r"opening check \(quick_check\), cold\s.*?" + RATIO, 1), times),
    ("bench_opening_check 100,000 from the disk / its read", "at most 1.50", "opening_check",
     ratio(r"opening check from the disk, against its read.*?" + RATIO, 0), times),
    ("bench_opening_check 1,000,000 from the disk / its read", "at most 1.50", "opening_check",
     ratio(r"opening check from the disk, against its read.*?" + RATIO, 1), times),
    ("bench_opening_check 1,000,000 from the disk / its read on four", "at most 1.50",
     "opening_check on 4", ratio(r"opening check from the disk, against its read.*?" + RATIO, 0),
     times),
    ("bench_opening_wait 100,000: the check's rest after the click", "< 1 s", "opening_wait",
     seconds_median_first(r"the check's rest after the click", 0), seconds),
    ("bench_opening_wait 1,000,000: the check's rest after the click", "none (see below)",
     "opening_wait", seconds_median_first(r"the check's rest after the click", 1), seconds),
    ("bench_opening_wait 1,000,000: Transactions opened at once", "none (for comparison)",
     "opening_wait", seconds_median_first(r"Transactions opened at once", 1), seconds),
    ("bench_paycheck fresh process", "< 2x", "paycheck", ratio(r"paycheck, fresh process.*?" + RATIO),
     times),
    ("bench_paycheck warm", "< 2x", "paycheck", ratio(r"paycheck, warm.*?" + RATIO), times),
    ("bench_payreports split", "< 1.5x", "payreports", ratio(r"941/943 split.*?" + RATIO), times),
    ("bench_payreports W-2", "< 2x", "payreports", ratio(r"W-2 run.*?" + RATIO), times),
    ("bench_paystore", "< 3x", "paystore", ratio(RATIO), times),
    ("bench_reports (a) listing", "< 2x", "reports", ratio(r"report / plain.*?" + RATIO, 0), times),
    ("bench_reports (b) grouped statement", "< 2x", "reports",
     ratio(r"report / plain.*?" + RATIO, 1), times),
    ("bench_reports (c) every line", "< 2x", "reports", ratio(r"report / plain.*?" + RATIO, 2),
     times),
    ("bench_statements 100,000 trial balance", "< 1.5x", "statements 100000",
     ratio(r"trial balance, detailed.*?" + RATIO), times),
    ("bench_statements 100,000 screen / query", "< 1.5x", "statements 100000",
     ratio(r"income statement screen / saved query.*?" + RATIO), times),
    ("bench_statements 100,000 query / plain", "< 1.5x", "statements 100000",
     ratio(r"income statement saved query / plain.*?" + RATIO), times),
    ("bench_statements 1,000,000 trial balance", "< 1.5x", "statements 1000000",
     ratio(r"trial balance, detailed.*?" + RATIO), times),
    ("bench_statements 1,000,000 screen / query", "< 1.5x", "statements 1000000",
     ratio(r"income statement screen / saved query.*?" + RATIO), times),
    ("bench_statements 1,000,000 query / plain", "< 1.5x", "statements 1000000",
     ratio(r"income statement saved query / plain.*?" + RATIO), times),
    ("bench_statements 1,000,000 from the disk: trial balance", "< 1.5x", "statements cold",
     ratio(r"trial balance, detailed.*?" + RATIO), times),
    ("bench_statements 1,000,000 from the disk: query / plain", "< 1.5x", "statements cold",
     ratio(r"income statement saved query / plain.*?" + RATIO), times),
    ("bench_transactions first load", "< 2x", "transactions",
     ratio(r"first load, fresh process.*?" + RATIO), times),
    ("bench_transactions later loads", "< 2x", "transactions",
     ratio(r"later loads of a run.*?" + RATIO), times),
    ("bench_transactions posting", "< 1.5x", "transactions", ratio(r"post 300 .*?" + RATIO), times),
]

# bench_scale's actions: the name, the action's label in its table, and the goal at 100,000 and
# at 1,000,000; a goal in seconds is held to ours in seconds, any other to the ratio.
SCALE = [
    ("menu", "open QvMenu (the start-up)", "< 2x", "< 2x"),
    ("transactions", "open Transactions with its browse list", "< 2x", "< 2x"),
    ("save", "save one more transaction", "< 2x", "< 2x"),
    ("reports", "open the report screen", "< 2x", "< 2x"),
    ("lookup", "open the look-up window AL", "< 1 s", "< 10 s"),
    ("market", "open the market-value screen", "< 2x", "< 2x"),
    ("budget", "open the budget screen", "< 1 s", "< 10 s"),
    ("register", "check register of a month", "< 2x", "< 1.5x"),
    ("proposal", "the next check number of Checking", "< 2x", "< 2x"),
    ("reconciliation", "open the bank reconciliation", "< 2x", "< 2x"),
    ("firstreconciliation", "the reconciliation's first opening on older books", "< 2x", "< 2x"),
    ("statement", "reconciliation: a new statement's items", "< 1 s", "< 10 s"),
]
for action, label, small_goal, large_goal in SCALE:
    for size, run_name, goal in (("100,000", "scale 100000", small_goal),
                                 ("1,000,000", "scale 1000000", large_goal)):
        in_seconds = goal.endswith(" s")
        ROWS.append(("bench_scale %s %s%s" % (action, size, ": ours in seconds" if in_seconds else ""),
                     goal, run_name, scale_seconds(label) if in_seconds else scale_ratio(label),
                     seconds if in_seconds else times))

TABLE_HEAD = "| figure | held to | rounds, least to greatest | each pass's median | runs |"
TABLE_RULE = "|---|---|---|---|---|"


def page_table(path):
    """The page's rows by figure: (goal, least, greatest), read from its figures table."""
    rows = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("| bench_"):
            cells = [c.strip() for c in line.strip().strip("|").split(" | ")]
            m = re.match(r"(-?[0-9.]+)(?: s)? to (-?[0-9.]+)", cells[2]) if len(cells) > 2 else None
            rows[cells[0]] = (cells[1], float(m.group(1)), float(m.group(2))) if m else None
    return rows


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def utc(t):
    return time.strftime("%d %b %H:%M:%S UTC", time.gmtime(t))


def processors_of(spec):
    """The processors of a taskset list ("11-14", "0,2-3"), in order."""
    found = []
    for part in spec.split(","):
        if "-" in part:
            a, b = part.split("-")
            found.extend(range(int(a), int(b) + 1))
        elif part:
            found.append(int(part))
    return found


def run(build, name, log, tmp, processors):
    argv, _, count = RUNS[name]
    cmd = [os.path.join(build, "bench", argv[0])] + argv[1:]
    if processors:
        chosen = processors if count is None else processors[:count]
        cmd = ["taskset", "-c", ",".join(str(p) for p in chosen)] + cmd
    before = load()
    started = time.time()
    env = dict(os.environ, TMPDIR=tmp)
    done = subprocess.run(["nice", "-n", "10"] + cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, env=env)
    ended = time.time()
    after = load()
    with open(log, "w", encoding="utf-8") as f:
        f.write("# %s\n# load before %s, after %s; %.0f s; exit %d\n# from %s to %s\n" %
                (" ".join(cmd), before, after, ended - started, done.returncode, utc(started),
                 utc(ended)))
        f.write(done.stdout)
    return done.stdout, done.returncode, (before.split()[0], after.split()[0], utc(started), utc(ended))


def read_log(log):
    """An earlier run's output, exit and load as run() gave them, from its log file."""
    lines = open(log, encoding="utf-8").read().split("\n")
    m = re.match(r"# load before (\S+) .*, after (\S+) .*; exit (-?\d+)", lines[1])
    if not m:
        raise SystemExit("%s: not a log of this script" % log)
    t = re.match(r"# from (.*) to (.*)", lines[2])
    rest = 3 if t else 2
    when = (m.group(1), m.group(2), t.group(1) if t else "?", t.group(2) if t else "?")
    return "\n".join(lines[rest:]), int(m.group(3)), when


def log_name(p, name):
    return "pass%d-%s.txt" % (p, name.replace(" ", "-"))


def span(whens):
    """When the runs that gave a row began, and the load over them:
    "18 Dec 05:10, 05:31; 19 Dec 01:02 UTC, load 1.0 to 13.7"."""
    loads = [float(x) for w in whens for x in w[:2]]
    days = []
    for w in whens:
        parts = w[2].split()
        day, clock = (" ".join(parts[:2]), parts[2][:5]) if len(parts) > 2 else ("?", "?")
        if days and days[-1][0] == day:
            days[-1][1].append(clock)
        else:
            days.append((day, [clock]))
    return "%s UTC, load %.1f to %.1f" % ("; ".join("%s %s" % (d, ", ".join(c)) for d, c in days),
                                          min(loads), max(loads))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(here, "..", "build"))
    ap.add_argument("--readme", default=os.path.join(here, "..", "docs", "benchmarks.md"))
    ap.add_argument("--large", action="store_true")
    ap.add_argument("--passes", type=int, default=2)
    ap.add_argument("--processors", default=None, help="run the benchmarks on these (taskset)")
    ap.add_argument("--only", nargs="*", default=[])
    ap.add_argument("--log", default=None)
    ap.add_argument("--keep", action="store_true", help="keep the benchmarks' books (under the log)")
    ap.add_argument("--from-log", metavar="DIR", nargs="+",
                    help="run nothing: read the passes earlier runs kept in these folders")
    ap.add_argument("--dry", action="store_true",
                    help="run nothing: only tell each row's range as the page gives it")
    ap.add_argument("--table", metavar="FILE", help="also write the rows as the page's table")
    ap.add_argument("--update-page", action="store_true",
                    help="write the rows' table into the page in place of its own")
    args = ap.parse_args()
    page = page_table(args.readme)
    rows = [r for r in ROWS if not args.only or any(o in r[0] for o in args.only)]

    if args.dry:
        missing = 0
        for name, goal, run_name, _, show in rows:
            found = page.get(name)
            missing += found is None
            print("%-66s %-14s %s %s" % (name, goal, "%s to %s" % (show(found[1]), show(found[2]))
                                         if found else "NOT FOUND",
                                         "(large)" if RUNS[run_name][1] else ""))
        print("%d of the %d rows' ranges found on the page" % (len(rows) - missing, len(rows)))
        return 2 if missing else 0

    wanted = []
    for r in rows:
        if r[2] not in wanted and (args.large or not RUNS[r[2]][1]):
            wanted.append(r[2])
    passes = {}  # run -> [(output, exit, (load before, load after, from, to)), ...] pass by pass
    if args.from_log:
        log = ", ".join(args.from_log)
        for folder in args.from_log:
            for name in wanted:
                for path in sorted(glob.glob(os.path.join(folder, log_name(0, name).replace(
                        "pass0", "pass[0-9]*"))), key=lambda p: int(re.search(r"pass(\d+)", p).group(1))):
                    passes.setdefault(name, []).append(read_log(path))
        wanted = [n for n in wanted if n in passes]
    else:
        log = args.log or tempfile.mkdtemp(prefix="qv_readme_rows-")
        os.makedirs(log, exist_ok=True)
        # The benchmarks' books in a folder of this run's own, apart from any other run's.
        tmp = os.path.join(log, "tmp")
        os.makedirs(tmp, exist_ok=True)
        processors = processors_of(args.processors) if args.processors else None
        for p in range(1, args.passes + 1):
            for name in wanted:
                print("pass %d: %s ..." % (p, " ".join(RUNS[name][0])), file=sys.stderr, flush=True)
                passes.setdefault(name, []).append(
                    run(args.build, name, os.path.join(log, log_name(p, name)), tmp, processors))
        if not args.keep:
            shutil.rmtree(tmp, ignore_errors=True)

    failed = standing = measured = 0
    table = {}  # figure -> its new row
    print("%-66s %-20s  %s" % ("figure", "page", "each pass: least..greatest (median), load; stands"))
    for name, goal, run_name, read, show in rows:
        claimed = page.get(name)
        shown = "%s to %s" % (show(claimed[1]), show(claimed[2])) if claimed else "?"
        if run_name not in wanted:
            print("%-66s %-20s  not run%s" % (name, shown, " (a large row: --large)"
                                              if RUNS[run_name][1] and not args.large else ""))
            continue
        measured += 1
        if claimed is None:
            failed += 1  # the page's range not found: the row cannot stand
        seen, medians, lows, highs, stands = [], [], [], [], claimed is not None
        for output, code, when in passes[run_name]:
            r = read(output) if code == 0 else None
            if r is None:
                seen.append("FAILED (exit %d)" % code if code else "not found")
                stands = False
                failed += 1
                continue
            least, median, most = r
            seen.append("%s..%s (%s) load %s..%s" % (show(least), show(most), show(median), when[0],
                                                     when[1]))
            medians.append(show(median))
            lows.append(least)
            highs.append(most)
            stands = stands and claimed[1] <= median <= claimed[2]
        standing += stands
        if lows:
            table[name] = ("| %s | %s | %s to %s | %s | %s |" % (
                name, goal, show(min(lows)), show(max(highs)), ", ".join(medians),
                span([w for _, _, w in passes[run_name]])))
        print("%-66s %-20s  %s  %s" % (name, shown, "; ".join(seen), "yes" if stands else "NO"))
    print("%d of the %d rows run stand (%d not run); the outputs are in %s" %
          (standing, measured, len(rows) - measured, log))
    if args.table:
        with open(args.table, "w", encoding="utf-8") as f:
            f.write("\n".join([TABLE_HEAD, TABLE_RULE] + list(table.values())) + "\n")
    if args.update_page:
        # The rows run take the place of their own; the page's other rows stay as they are, all
        # in the order of this script's rows.
        lines = open(args.readme, encoding="utf-8").read().split("\n")
        start = lines.index(TABLE_HEAD)
        end = start + 2
        while end < len(lines) and lines[end].startswith("|"):
            end += 1
        kept = {line.strip().strip("|").split(" | ")[0].strip(): line for line in lines[start + 2:end]}
        merged = [table.get(r[0], kept.get(r[0])) for r in ROWS]
        lines[start:end] = [TABLE_HEAD, TABLE_RULE] + [m for m in merged if m]
        with open(args.readme, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
    if failed:
        return 2
    return 0 if standing == measured else 1


if __name__ == "__main__":
    sys.exit(main())
