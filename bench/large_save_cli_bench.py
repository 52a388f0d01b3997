#!/usr/bin/env python3
"""A save far larger than the store's buffer pool: `ostrel-cli analyze --db-path` then
`ostrel-cli project export` of the mixed script at about 50 MB.

Usage: bench/large_save_cli_bench.py BUILD_DIR [STATEMENTS]   (270,000 statements are about 50 MB)

The guard, PASS or FAIL (the status is 1 when it fails): both runs end well, the export holds
as many nodes and edges as the analysis printed, and the analysis with its save takes at most
SAVE_TIME times the wall and SAVE_PEAK times the peak memory of the analysis alone. Timings and
peak memory are reported beside it.
"""
import os
import subprocess
import sys
import tempfile

from whole_process import run

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
shared = os.environ.get("OSTREL_SHARED_DIR", os.path.join(os.path.dirname(root), "shared"))
build = sys.argv[1] if len(sys.argv) > 1 else "build"
statements = int(sys.argv[2]) if len(sys.argv) > 2 else 270_000
cli = os.path.join(build, "ostrel", "ostrel-cli")
# What a save may add to the analysis alone: its wall and its peak, as multiples.
SAVE_TIME = 1.5
SAVE_PEAK = 1.2


def counts(path):
    """Nodes and edges of indented graph JSON: a key each writes on a line of its own."""
    def lines_with(key):
        found = subprocess.run(["grep", "-c", f'"{key}":', path], stdout=subprocess.PIPE)
        return int(found.stdout or 0)
    return lines_with("is_primary_key"), lines_with("source_id")


with tempfile.TemporaryDirectory() as tmp:
    script = os.path.join(tmp, "mixed.sql")
    with open(script, "w") as out:
        subprocess.run([sys.executable, os.path.join(shared, "tools", "make_mixed_script.py"),
                        str(statements)], stdout=out, check=True)
    size_mb = os.path.getsize(script) / 1e6
    store = os.path.join(tmp, "store", "g.kuzu")
    analysed = os.path.join(tmp, "analysis.json")
    alone_seconds, alone_peak = run([cli, "analyze", "-d", "mysql", "-f", script], analysed)
    print(f"analyze on {size_mb:.1f} MB: {alone_seconds:.2f} s, {alone_peak:.0f} MB peak")
    seconds, peak = run([cli, "analyze", "-d", "mysql", "-f", script, "--db-path", store,
                         "-p", "bench"], analysed)
    printed = counts(analysed)
    os.remove(analysed)
    time_ratio, peak_ratio = seconds / alone_seconds, peak / alone_peak
    print(f"analyze --db-path on {size_mb:.1f} MB: {seconds:.2f} s ({time_ratio:.2f}x), "
          f"{peak:.0f} MB peak ({peak_ratio:.2f}x), {printed[0]} nodes, {printed[1]} edges")
    exported = os.path.join(tmp, "export.json")
    seconds, peak = run([cli, "project", "export", "bench", "--db-path", store, "-o", exported])
    loaded = counts(exported)
    print(f"project export: {seconds:.2f} s, {peak:.0f} MB peak, {loaded[0]} nodes, "
          f"{loaded[1]} edges")
    whole = printed == loaded and printed[0] > 0
    paced = time_ratio <= SAVE_TIME and peak_ratio <= SAVE_PEAK
    passed = whole and paced
    print(f"{'PASS' if passed else 'FAIL'}: the {size_mb:.0f} MB analysis saves and loads back "
          f"{'whole' if whole else 'NOT whole'}, its save within {SAVE_TIME:g}x the wall and "
          f"{SAVE_PEAK:g}x the peak of the analysis alone{'' if paced else ' NOT met'}")
sys.exit(0 if passed else 1)
