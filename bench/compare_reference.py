#!/usr/bin/env python3
"""Times sqlkit-dump against the reference library doing the same work (parse, dump, generate)
on one corpus file, the two in turn, and prints each run's wall times and their ratio.

Usage: compare_reference.py BUILD_DIR [DIALECT] [RUNS]
"""
import json
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1]
dialect = sys.argv[2] if len(sys.argv) > 2 else "generic"
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
shared = os.environ.get("OSTREL_SHARED_DIR", os.path.join(root, "..", "shared"))
corpus = os.path.join(shared, "corpus", "sqlglot-30.9.0", f"{dialect}.jsonl")
cases = "".join(json.dumps({"sql": json.loads(l)["sql"]}, ensure_ascii=False) + "\n"
                for l in open(corpus, encoding="utf-8"))


def wall(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, input=cases, text=True, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


ratios = []
for i in range(runs):
    ours = wall([os.path.join(build, "tools", "sqlkit-dump"), dialect])
    ref = wall([sys.executable, os.path.join(root, "bench", "reference_dump.py"), dialect])
    ratios.append(ref / ours)
    print(f"run {i + 1}: sqlkit {ours:.3f}s  reference {ref:.3f}s  ratio {ref / ours:.1f}x")
print(f"median ratio {statistics.median(ratios):.1f}x")
