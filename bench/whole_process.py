"""Wall time and peak memory of one whole process, for the benchmark scripts beside this file."""
import os
import subprocess
import sys
import time


def run(argv, output=os.devnull):
    """Wall seconds and peak resident megabytes of one process writing to `output`.

    A process that ends other than with 0 or 1 (bad input) ends the benchmark."""
    start = time.perf_counter()
    with open(output, "wb") as sink:
        proc = subprocess.Popen(argv, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(f"{' '.join(argv)} ended with {code}")
    return elapsed, usage.ru_maxrss / 1024
