#!/usr/bin/env python3
"""Times sqlkit against the reference library doing the same work (parse, dump, generate) on one
corpus file, the two in turn, and prints each run's times and their ratio: whole processes
(tools/sqlkit-dump against bench/reference_dump.py), and for the generic file also the work alone
in process (bench/parser_bench's BM_ParseDumpGenerateGenericCorpus against the reference's loop
timed inside Python, start-up and imports left out).

Usage: compare_reference.py BUILD_DIR [DIALECT] [RUNS]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
dialect = sys.argv[2] if len(sys.argv) > 2 else "generic"
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
shared = os.environ.get("OSTREL_SHARED_DIR", os.path.join(root, "..", "shared"))
corpus = os.path.join(shared, "corpus", "sqlglot-30.9.0", f"{dialect}.jsonl")
cases = "".join(json.dumps({"sql": json.loads(l)["sql"]}, ensure_ascii=False) + "\n"
                for l in open(corpus, encoding="utf-8"))
# Whole processes read the cases from a file: fed through a pipe by this script, the writing
# would be timed as part of the program, which is a tenth of sqlkit's time.
cases_file = tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".jsonl", delete=False)
cases_file.write(cases)
cases_file.close()

# The reference's loop timed in its own process, after its imports.
REFERENCE_IN_PROCESS = """
import io, sys, time
sys.path.insert(0, sys.argv[1])
import reference_dump
cases = sys.stdin.read()
sys.argv = ["reference_dump.py", sys.argv[2]]
sys.stdin, out = io.StringIO(cases), io.StringIO()
real_stdout, sys.stdout = sys.stdout, out
start = time.perf_counter()
reference_dump.main()
elapsed = time.perf_counter() - start
sys.stdout = real_stdout
print(elapsed)
"""


def wall(cmd):
    with open(cases_file.name, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(cmd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        return time.perf_counter() - start


def reference_in_process():
    done = subprocess.run([sys.executable, "-c", REFERENCE_IN_PROCESS,
                           os.path.join(root, "bench"), dialect],
                          input=cases, text=True, capture_output=True, check=True)
    return float(done.stdout.strip().splitlines()[-1])


def ours_in_process():
    done = subprocess.run([os.path.join(build, "bench", "parser_bench"),
                           "--benchmark_filter=^BM_ParseDumpGenerateGenericCorpus$",
                           "--benchmark_format=json", "--benchmark_min_time=0.5"],
                          env={**os.environ, "OSTREL_SHARED_DIR": shared},
                          text=True, capture_output=True, check=True)
    [bench] = json.loads(done.stdout)["benchmarks"]
    assert bench["time_unit"] == "ms"
    return bench["real_time"] / 1000


def compare(label, ours, reference):
    ratios = []
    for i in range(runs):
        a, b = ours(), reference()
        ratios.append(b / a)
        print(f"{label} run {i + 1}: sqlkit {a:.4f}s  reference {b:.3f}s  ratio {b / a:.1f}x")
    print(f"{label} median ratio {statistics.median(ratios):.1f}x")


try:
    compare("whole process", lambda: wall([os.path.join(build, "tools", "sqlkit-dump"), dialect]),
            lambda: wall([sys.executable, os.path.join(root, "bench", "reference_dump.py"),
                          dialect]))
    if dialect == "generic":
        compare("in process", ours_in_process, reference_in_process)
finally:
    os.unlink(cases_file.name)
