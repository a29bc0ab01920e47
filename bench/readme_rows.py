#!/usr/bin/env python3
"""Reruns the benchmark page's benchmark rows and says which of them stand.

Every row of the benchmark page's table (docs/benchmarks.md) (and the Transactions screen's growth figures below
it) gives a median ratio. This script runs the benchmark that gives each row twice, in two
passes of one run (every benchmark once, then every benchmark again), takes from each pass the
row's rounds (their least and greatest ratio, and their median), and says per row whether the
README's median lies within the rounds of both passes: a row stands when it does.

    bench/readme_rows.py [--build build] [--large] [--passes 2] [--only NAME ...] [--log DIR]
                         [--table FILE] [--from-log DIR] [--dry]

--large also runs the rows of 1,000,000 transactions (and the 500,000-row grid), which take
most of an hour and about 4 GB of the temporary folder; without it they are told as not run.
--only keeps the rows whose name holds one of the texts given (`bench_scale menu`, `1,000,000`).
Each benchmark's whole output, with the machine's load before and after it, is kept under the
log folder (a new temporary folder unless told), with the clock at its start and end; the
benchmarks' books are made in a folder of the log's own and removed at the end (--keep keeps
them). Every benchmark runs at nice 10. --table writes the rows run as a Markdown table (each
pass's rounds and median, the clock and the load over both passes, whether the row stands).
--from-log runs nothing and reads the outputs an earlier run kept, so that the page, once edited,
is held again to the same outputs; --dry runs nothing and tells each row's median as the page
gives it. The script exits 1 when a row does not stand, 2 when a benchmark failed or a row's
figure was not found (on the page or in the benchmark's output).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The benchmark runs: a name, the program and its arguments, and whether it is a large one.
RUNS = {
    "backup 100000": (["bench_backup", "100000", "5"], False),
    "backup 1000000": (["bench_backup", "1000000", "3"], True),
    "batch": (["bench_batch"], False),
    "batch_post": (["bench_batch_post"], False),
    "books_db": (["bench_books_db"], False),
    "budget": (["bench_budget", "5"], False),
    "cashflow 100000": (["bench_cashflow", "100000", "5"], False),
    "cashflow 1000000": (["bench_cashflow", "1000000", "3"], True),
    "grid 50000": (["bench_grid", "50000", "--rounds=7"], False),
    "grid 500000": (["bench_grid", "500000", "--rounds=7"], True),
    "market": (["bench_market"], False),
    "opening_check": (["bench_opening_check", "100000", "1000000", "--rounds=5"], True),
    "paycheck": (["bench_paycheck"], False),
    "payreports": (["bench_payreports", "--rounds=5"], False),
    "paystore": (["bench_paystore"], False),
    "reports": (["bench_reports", "all", "7"], False),
    "statements 100000": (["bench_statements", "100000", "--rounds=5"], False),
    "statements 1000000": (["bench_statements", "1000000", "--rounds=3"], True),
    "statements cold": (["bench_statements", "1000000", "--rounds=3", "--cold"], True),
    "transactions": (["bench_transactions", "5"], False),
    "scale 100000": (["bench_scale", "100000", "--rounds=5"], False),
    "scale 1000000": (["bench_scale", "1000000", "--rounds=3"], True),
}

RATIO = r"ratio min ([0-9.]+)\s+median ([0-9.]+)\s+max ([0-9.]+)"
NUMBER = r"([0-9.]+)"


def scale_line(label):
    # bench_scale's table: the action, both sides' median seconds, then min, median, max.
    return re.escape(label) + r"\s+" + r"\s+".join([NUMBER] * 2) + r"\s+" + r"\s+".join(
        [r"(-?[0-9.]+)"] * 3)


# The rows: the README's row (its first cell, or None for a figure of the text below the table),
# what in that row (or text) gives its median, the run that measures it, and what in the run's
# output gives the rounds' least, median and greatest ratio (the n-th line that matches, for
# outputs that print one label more than once).
ROWS = [
    # name, README row, README pattern, run, output pattern, n, min/median/max groups
    ("bench_backup 1,000,000: backup less its snapshot", "`bench_backup`",
     r"backup less its snapshot [0-9.]+ s against libzip's [0-9.]+ s \(([0-9.]+)\)", "backup 1000000", r"backup less its snapshot\s+" + RATIO, 0),
    ("bench_backup 1,000,000: restore", "`bench_backup`", r"restore ([0-9.]+), [0-9.]+ s against", "backup 1000000",
     r"restore\s+" + RATIO, 0),
    ("bench_backup 100,000: backup less its snapshot", "`bench_backup`",
     r"At 126,976 .*?backup less its snapshot ([0-9.]+) \(", "backup 100000",
     r"backup less its snapshot\s+" + RATIO, 0),
    ("bench_backup 100,000: restore", "`bench_backup`", r"At 126,976 .*?restore ([0-9.]+) \(",
     "backup 100000", r"restore\s+" + RATIO, 0),
    ("bench_batch", "`bench_batch`", r"^([0-9.]+) \(", "batch", RATIO, 0),
    ("bench_batch_post", "`bench_batch_post`", r"^([0-9.]+) \(", "batch_post", RATIO, 0),
    ("bench_books_db (a) write", "`bench_books_db`", r"\(a\) ([0-9.]+) \(", "books_db",
     r"\(a\).*?" + RATIO, 0),
    ("bench_books_db (b) balance", "`bench_books_db`", r"\(b\) ([0-9.]+) \(", "books_db",
     r"\(b\).*?" + RATIO, 0),
    ("bench_books_db (c) trial balance", "`bench_books_db`", r"\(c\) ([0-9.]+) \(", "books_db",
     r"\(c\).*?" + RATIO, 0),
    ("bench_budget first opening", "`bench_budget`", r"first opening ([0-9.]+) \(", "budget",
     r"first opening.*?" + RATIO, 0),
    ("bench_budget second opening", "`bench_budget`", r"second opening of the same books ([0-9.]+) \(",
     "budget", r"second opening.*?" + RATIO, 0),
    ("bench_cashflow 100,000", "`bench_cashflow`", r"^([0-9.]+) \(", "cashflow 100000",
     r"cash-flow calculation\s+.*?" + RATIO, 0),
    ("bench_cashflow 1,000,000", "`bench_cashflow`", r"At 1,000,000 \([^)]*\): ([0-9.]+) \(",
     "cashflow 1000000", r"cash-flow calculation\s+.*?" + RATIO, 0),
    ("bench_grid 50,000", "`bench_grid`", r"50,000: ([0-9.]+) \(", "grid 50000", RATIO, 0),
    ("bench_grid 500,000", "`bench_grid`", r"500,000: ([0-9.]+) \(", "grid 500000", RATIO, 0),
    ("bench_market", "`bench_market`", r"^([0-9.]+) \(", "market", r"market work table.*?" + RATIO, 0),
    # bench_opening_check prints each size's lines in turn: 100,000 first, then 1,000,000.
    ("bench_opening_check 1,000,000 cached", "`bench_opening_check`", r"load [^:]*: cached ([0-9.]+) \(",
     "opening_check", r"opening check \(quick_check\), cached\s.*?" + RATIO, 1),
    ("bench_opening_check 1,000,000 dropped", "`bench_opening_check`",
     r"load [^:]*: cached [^;]*; dropped from the cache ([0-9.]+) \(", "opening_check",
     r"opening check \(quick_check\), cold\s.*?" + RATIO, 1),
    ("bench_opening_check 100,000 cached", "`bench_opening_check`", r"At 100,000 [^:]*: cached ([0-9.]+) \(",
     "opening_check", r"opening check \(quick_check\), cached\s.*?" + RATIO, 0),
    ("bench_opening_check 100,000 dropped", "`bench_opening_check`",
     r"At 100,000 [^:]*: cached [^;]*; dropped ([0-9.]+) \(", "opening_check",
     r"opening check \(quick_check\), cold\s.*?" + RATIO, 0),
    ("bench_paycheck fresh process", "`bench_paycheck`", r"fresh process ([0-9.]+) \(", "paycheck",
     r"paycheck, fresh process.*?" + RATIO, 0),
    ("bench_paycheck warm", "`bench_paycheck`", r"warm ([0-9.]+) \(", "paycheck",
     r"paycheck, warm.*?" + RATIO, 0),
    ("bench_payreports split", "`bench_payreports`", r"split ([0-9.]+) \(", "payreports",
     r"941/943 split.*?" + RATIO, 0),
    ("bench_payreports W-2", "`bench_payreports`", r"W-2 ([0-9.]+) \(", "payreports",
     r"W-2 run.*?" + RATIO, 0),
    ("bench_paystore", "`bench_paystore`", r"^([0-9.]+) \(", "paystore", RATIO, 0),
    ("bench_reports (a) listing", "`bench_reports`", r"\(a\) ([0-9.]+) \(", "reports",
     r"report / plain.*?" + RATIO, 0),
    ("bench_reports (b) grouped statement", "`bench_reports`", r"\(b\) ([0-9.]+) \(", "reports",
     r"report / plain.*?" + RATIO, 1),
    ("bench_reports (c) every line", "`bench_reports`", r"\(c\) ([0-9.]+) \(", "reports",
     r"report / plain.*?" + RATIO, 2),
    ("bench_statements 100,000 trial balance", "`bench_statements`", r"trial balance ([0-9.]+) \(",
     "statements 100000", r"trial balance, detailed.*?" + RATIO, 0),
    ("bench_statements 100,000 screen / query", "`bench_statements`",
     r"the statement's screen against its query ([0-9.]+) \(", "statements 100000",
     r"income statement screen / saved query.*?" + RATIO, 0),
    ("bench_statements 100,000 query / plain", "`bench_statements`",
     r"its query against the plain plan ([0-9.]+) \(", "statements 100000",
     r"income statement saved query / plain.*?" + RATIO, 0),
    ("bench_statements 1,000,000 trial balance", "`bench_statements`",
     r"At 1,000,000 \(`bench_statements 1000000 --rounds=3`.*?trial balance ([0-9.]+) \(",
     "statements 1000000", r"trial balance, detailed.*?" + RATIO, 0),
    ("bench_statements 1,000,000 screen / query", "`bench_statements`",
     r"At 1,000,000 \(`bench_statements.*?the screen against its query ([0-9.]+) \(",
     "statements 1000000", r"income statement screen / saved query.*?" + RATIO, 0),
    ("bench_statements 1,000,000 query / plain", "`bench_statements`",
     r"At 1,000,000 \(`bench_statements.*?the query against the plain plan ([0-9.]+) \(",
     "statements 1000000", r"income statement saved query / plain.*?" + RATIO, 0),
    ("bench_statements 1,000,000 from the disk: trial balance", "`bench_statements`",
     r"From the disk .*?trial balance ([0-9.]+) \(", "statements cold",
     r"trial balance, detailed.*?" + RATIO, 0),
    ("bench_statements 1,000,000 from the disk: query / plain", "`bench_statements`",
     r"From the disk .*?the query against the plain plan ([0-9.]+) \(", "statements cold",
     r"income statement saved query / plain.*?" + RATIO, 0),
    ("bench_transactions first load", "`bench_transactions`", r"^([0-9.]+) \(", "transactions",
     r"first load, fresh process.*?" + RATIO, 0),
    ("bench_transactions later loads", None, r"The loads after the first of a run \([^)]*\) ([0-9.]+) \(",
     "transactions", r"later loads of a run.*?" + RATIO, 0),
    ("bench_transactions posting", None, r"posting 300 purchases through the posting contract ([0-9.]+) \(",
     "transactions", r"post 300 .*?" + RATIO, 0),
]

# bench_scale's rows: the README's row, the action's label in the table, and what of the row
# gives its median at 100,000 and at 1,000,000.
SCALE = [
    ("menu", "open QvMenu (the start-up)", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("transactions", "open Transactions with its browse list", r"^([0-9.]+) \(",
     r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("save", "save one more transaction", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("reports", "open the report screen", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("lookup", "open the look-up window AL", r"\(([0-9.]+), [0-9.]+ to", r"At 1,000,000(?: \([^)]*\))?: [^(]*\(([0-9.]+),"),
    ("market", "open the market-value screen", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("budget", "open the budget screen", r"ratio ([0-9.]+),", r"At 1,000,000(?: \([^)]*\))?: [^;]*; ratio ([0-9.]+),"),
    ("register", "check register of a month", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("reconciliation", "open the bank reconciliation", r"^([0-9.]+) \(", r"At 1,000,000(?: \([^)]*\))?: ([0-9.]+) \("),
    ("statement", "reconciliation: a new statement's items", r"\(([0-9.]+), [0-9.]+ to",
     r"At 1,000,000 \(500,002 items[^)]*\): [^(]*\(([0-9.]+),"),
]
for action, label, small, large in SCALE:
    ROWS.append(("bench_scale %s 100,000" % action, "`bench_scale %s`" % action, small, "scale 100000",
                 scale_line(label), 0))
    ROWS.append(("bench_scale %s 1,000,000" % action, "`bench_scale %s`" % action, large,
                 "scale 1000000", scale_line(label), 0))


def readme_cells(path):
    """The latest-ratio cell of each row of the benchmark table, by its first cell, and the text."""
    text = open(path, encoding="utf-8").read()
    cells = {}
    for line in text.splitlines():
        if line.startswith("| `bench"):
            parts = line.strip().strip("|").split(" | ")
            cells[parts[0].strip()] = parts[-1].strip()
    return cells, re.sub(r"\s+", " ", text)  # the text's lines are wrapped


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def utc(t):
    return time.strftime("%d %b %H:%M:%S UTC", time.gmtime(t))


def run(build, name, log, tmp):
    argv, _ = RUNS[name]
    cmd = [os.path.join(build, "bench", argv[0])] + argv[1:]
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


def rounds_of(output, pattern, nth):
    found = [m for m in (re.search(pattern, line) for line in output.splitlines()) if m]
    if len(found) <= nth:
        return None
    m = found[nth]
    g = m.groups()[-3:]
    return tuple(float(x) for x in g)


def claimed_of(cells, text, row, readme_pattern):
    """The page's median for a row, or None when its pattern finds none."""
    source = text if row is None else cells.get(row, "")
    m = re.search(readme_pattern, source, re.S)
    return float(m.group(1)) if m else None


def span(whens):
    """When the runs that gave a row began, and the load over them: "17 Dec 23:11 and 23:20 UTC,
    load 1.0 to 3.7"."""
    loads = [float(x) for w in whens for x in w[:2]]
    starts = [w[2].split() for w in whens]
    clock = " and ".join(s[2][:5] if len(s) > 2 else "?" for s in starts)
    return "%s UTC, load %.1f to %.1f" % (" ".join(starts[0][:2]) + " " + clock, min(loads), max(loads))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(here, "..", "build"))
    ap.add_argument("--readme", default=os.path.join(here, "..", "docs", "benchmarks.md"))
    ap.add_argument("--large", action="store_true")
    ap.add_argument("--passes", type=int, default=2)
    ap.add_argument("--only", nargs="*", default=[])
    ap.add_argument("--log", default=None)
    ap.add_argument("--keep", action="store_true", help="keep the benchmarks' books (under the log)")
    ap.add_argument("--from-log", metavar="DIR",
                    help="run nothing: read the outputs an earlier run kept in DIR")
    ap.add_argument("--dry", action="store_true",
                    help="run nothing: only tell each row's median as the page gives it")
    ap.add_argument("--table", metavar="FILE", help="also write the rows run as a Markdown table")
    args = ap.parse_args()
    cells, text = readme_cells(args.readme)
    rows = [r for r in ROWS if not args.only or any(o in r[0] for o in args.only)]

    if args.dry:
        missing = 0
        for name, row, readme_pattern, run_name, _, _ in rows:
            claimed = claimed_of(cells, text, row, readme_pattern)
            missing += claimed is None
            print("%-58s %7s  %s" % (name, "%.2f" % claimed if claimed is not None else "NOT FOUND",
                                     "(large)" if RUNS[run_name][1] else ""))
        print("%d of the %d rows' medians found on the page" % (len(rows) - missing, len(rows)))
        return 2 if missing else 0

    wanted = []
    for r in rows:
        if r[3] not in wanted and (args.large or not RUNS[r[3]][1]):
            wanted.append(r[3])
    outputs = {}  # (pass, run) -> (output, exit, (load before, load after, from, to))
    if args.from_log:
        log = args.from_log
        for p in range(1, args.passes + 1):
            for name in list(wanted):
                path = os.path.join(log, "pass%d-%s.txt" % (p, name.replace(" ", "-")))
                if os.path.exists(path):
                    outputs[(p, name)] = read_log(path)
        wanted = [n for n in wanted if all((p, n) in outputs for p in range(1, args.passes + 1))]
    else:
        log = args.log or tempfile.mkdtemp(prefix="qv_readme_rows-")
        os.makedirs(log, exist_ok=True)
        # The benchmarks' books in a folder of this run's own, apart from any other run's.
        tmp = os.path.join(log, "tmp")
        os.makedirs(tmp, exist_ok=True)
        for p in range(1, args.passes + 1):
            for name in wanted:
                print("pass %d: %s ..." % (p, " ".join(RUNS[name][0])), file=sys.stderr, flush=True)
                outputs[(p, name)] = run(args.build, name, os.path.join(
                    log, "pass%d-%s.txt" % (p, name.replace(" ", "-"))), tmp)
        if not args.keep:
            shutil.rmtree(tmp, ignore_errors=True)

    failed = standing = measured = 0
    table = []
    print("%-58s %7s  %-34s  %-34s  %s" % ("row", "README", "pass 1: min..max (median) load",
                                           "pass 2", "stands"))
    for name, row, readme_pattern, run_name, out_pattern, nth in rows:
        claimed = claimed_of(cells, text, row, readme_pattern)
        shown = "%.2f" % claimed if claimed is not None else "?"
        if run_name not in wanted:
            print("%-58s %7s  not run%s" % (name, shown, " (a large row: --large)"
                                            if RUNS[run_name][1] and not args.large else ""))
            continue
        measured += 1
        if claimed is None:
            failed += 1  # the page's figure not found: the row cannot stand
        seen, cells_md, stands = [], [], claimed is not None
        for p in range(1, args.passes + 1):
            output, code, when = outputs[(p, run_name)]
            r = rounds_of(output, out_pattern, nth) if code == 0 else None
            if r is None:
                seen.append("FAILED (exit %d)" % code if code else "not found")
                cells_md.append(seen[-1])
                stands = False
                failed += 1
                continue
            least, median, most = r
            seen.append("%.2f..%.2f (%.2f) load %s..%s" % (least, most, median, when[0], when[1]))
            cells_md.append("%.2f to %.2f (%.2f)" % (least, most, median))
            stands = stands and least <= claimed <= most
        standing += stands
        table.append("| %s | %s | %s | %s | %s |" % (
            name, shown, " | ".join(cells_md),
            span([outputs[(p, run_name)][2] for p in range(1, args.passes + 1)]),
            "yes" if stands else "no"))
        print("%-58s %7s  %s  %s" % (name, shown, "  ".join("%-34s" % s for s in seen),
                                     "yes" if stands else "NO"))
    print("%d of the %d rows run stand (%d not run); the outputs are in %s" %
          (standing, measured, len(rows) - measured, log))
    if args.table:
        with open(args.table, "w", encoding="utf-8") as f:
            f.write("| row | page | %s | run | stands |\n" % " | ".join(
                "pass %d" % p for p in range(1, args.passes + 1)))
            f.write("|---|---|%s---|---|\n" % ("---|" * args.passes))
            f.write("\n".join(table) + "\n")
    if failed:
        return 2
    return 0 if standing == measured else 1


if __name__ == "__main__":
    sys.exit(main())
