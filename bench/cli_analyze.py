#!/usr/bin/env python3
"""Whole-process timing of `ostrel-cli analyze -d mysql -f` beside the in-process analysis.

Usage: bench/cli_analyze.py BUILD_DIR [STATEMENTS]   (54,000 statements are about 10 MB)

1. Generates the mixed script with ../shared/tools/make_mixed_script.py.
2. Runs bench/analyze_pipeline_bench on it (parse, resolve, build, dump in process).
3. Times ostrel-cli on it with --format json, --format table and json with --db-path, each as a
   whole process, with its peak resident memory.
4. Peer: when a sqlglot source tree is at $SQLGLOT_TREE (or can be exported from the mirror into
   a temporary folder), runs ../shared/tools/sqlglot_lineage.py and ostrel-cli in turns on the
   4,000-statement script.

Guards, each reported as PASS or FAIL (the status is 1 when any fails): on the full script,
`ostrel-cli analyze` under 9 s and 900 MB, and the save with --db-path adding at most 1.5 times
that run's time with the process under 1.5 GB; on 4,000 statements ostrel-cli at least 50 times
faster than sqlglot's lineage.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
shared = os.environ.get("OSTREL_SHARED_DIR", os.path.join(os.path.dirname(root), "shared"))
build = sys.argv[1] if len(sys.argv) > 1 else "build"
statements = int(sys.argv[2]) if len(sys.argv) > 2 else 54000
cli = os.path.join(build, "ostrel", "ostrel-cli")
mirror = "/work/.mirror/tobymao+sqlglot/repo"


def run(argv, stdin=None):
    """Wall seconds and peak resident megabytes of one process; output goes nowhere."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        proc = subprocess.Popen(argv, stdin=stdin, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{argv[0]} ended with {code}")
    return elapsed, usage.ru_maxrss / 1024


failures = []


def check(passed, text):
    print(f"{'PASS' if passed else 'FAIL'}: {text}")
    if not passed:
        failures.append(text)


def script(path, count):
    with open(path, "w") as out:
        subprocess.run([sys.executable, os.path.join(shared, "tools", "make_mixed_script.py"),
                        str(count)], stdout=out, check=True)
    return path


def sqlglot_tree(tmp):
    tree = os.environ.get("SQLGLOT_TREE")
    if tree:
        return tree
    if not os.path.isdir(mirror):
        return None
    tree = os.path.join(tmp, "sg")
    os.makedirs(tree)
    archive = subprocess.run(["git", "-C", mirror, "archive", "v30.9.0", "sqlglot"],
                             stdout=subprocess.PIPE, check=True).stdout
    subprocess.run(["tar", "-x", "-C", tree], input=archive, check=True)
    return tree


with tempfile.TemporaryDirectory() as tmp:
    big = script(os.path.join(tmp, "mixed.sql"), statements)
    size_mb = os.path.getsize(big) / 1e6
    print(f"script: {statements} statements, {size_mb:.1f} MB")

    bench = os.path.join(build, "bench", "analyze_pipeline_bench")
    inproc = None
    if os.path.exists(bench):
        out = subprocess.run([bench, "--benchmark_format=json"], env=dict(os.environ,
                             OSTREL_ANALYZE_SCRIPT=big), stdout=subprocess.PIPE, check=True)
        row = json.loads(out.stdout)["benchmarks"][0]
        inproc = row["real_time"] / 1000
        phases = ", ".join(f"{k[:-2]} {row[k]:.2f} s" for k in
                           ("parse_s", "resolve_s", "build_s", "dump_s"))
        print(f"in process: {inproc:.2f} s ({phases})")

    cases = {
        "json": [cli, "analyze", "-d", "mysql", "-f", big],
        "table": [cli, "analyze", "-d", "mysql", "-f", big, "--format", "table"],
        "json --db-path": [cli, "analyze", "-d", "mysql", "-f", big, "--db-path",
                           os.path.join(tmp, "store", "g.kuzu")],
    }
    timings = {}
    for name, argv in cases.items():
        seconds, rss = run(argv)
        timings[name] = (seconds, rss)
        ratio = f", {seconds / inproc:.2f}x in process" if inproc else ""
        print(f"ostrel-cli {name}: {seconds:.2f} s, {rss:.0f} MB{ratio}")

    seconds, rss = timings["json"]
    check(seconds < 9 and rss < 900,
          f"ostrel-cli analyze {seconds:.2f} s and {rss:.0f} MB, under 9 s and 900 MB")
    saved, saved_rss = timings["json --db-path"]
    added = saved - seconds
    check(added <= 1.5 * seconds and saved_rss < 1500,
          f"--db-path adds {added:.2f} s ({added / seconds:.2f}x the analysis) at "
          f"{saved_rss:.0f} MB, at most 1.5x and under 1500 MB")

    tree = sqlglot_tree(tmp)
    if tree is None:
        print("SKIP: peer, no sqlglot tree (set SQLGLOT_TREE)")
        sys.exit(1 if failures else 0)
    small = script(os.path.join(tmp, "mixed4000.sql"), 4000)
    peer_env = dict(os.environ, SQLGLOT_TREE=tree)
    ours, theirs = [], []
    for _ in range(3):
        ours.append(run([cli, "analyze", "-d", "mysql", "-f", small])[0])
        with open(small) as stdin:
            start = time.perf_counter()
            subprocess.run([sys.executable, os.path.join(shared, "tools", "sqlglot_lineage.py"),
                            "mysql"], stdin=stdin, stdout=subprocess.DEVNULL, env=peer_env,
                           check=True)
            theirs.append(time.perf_counter() - start)
    a, b = statistics.median(ours), statistics.median(theirs)
    check(b >= 50 * a, f"peer on 4,000 statements: ostrel-cli {a:.2f} s, sqlglot lineage "
          f"{b:.2f} s, {b / a:.0f}x, at least 50x")

sys.exit(1 if failures else 0)
