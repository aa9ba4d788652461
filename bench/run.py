#!/usr/bin/env python3
"""Times prncomp against yardsticks on the same inputs and prints the ratios.

For each description: prncomp translating it against `md5sum` and `wc -w` reading it; for the
largest driver: `prncomp show` against `od -An -tx1`. Each ratio is the median over paired
runs (prncomp, then the yardstick, back to back). Also prints prncomp's peak resident memory.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNS = 7


def timed(argv):
    """Wall time of one run, output discarded."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as devnull:
        status = subprocess.run(argv, stdout=devnull, stderr=devnull).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return elapsed


def peak_memory(argv):
    """Peak resident memory (KiB) of one run. Measured by GNU time, whose own small process
    forks the program: a child forked from this Python would count Python's pages too."""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as devnull:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv,
                       stdout=devnull, stderr=devnull, check=True)
        return int(report.read().split()[-1])


def compare(label, ours, yardstick):
    ratios, our_times = [], []
    timed(ours)  # warm the page cache
    for _ in range(RUNS):
        mine = timed(ours)
        theirs = timed(yardstick)
        ratios.append(mine / theirs)
        our_times.append(mine)
    peak = peak_memory(ours)
    print(f"{label:<44} ratio {statistics.median(ratios):5.2f}   "
          f"prncomp {statistics.median(our_times) * 1000:8.1f} ms   peak {peak / 1024:6.1f} MiB")
    return statistics.median(ratios), peak


def main():
    root = Path(__file__).resolve().parent.parent
    build = root / "build" / "bench"
    prncomp = str(root / "build" / "default" / "prncomp")
    subprocess.run([sys.executable, str(root / "bench" / "generate.py"), str(build)], check=True)
    drivers = {}
    for name in ("worst", "big"):
        source = str(build / f"{name}.txt")
        driver = str(build / f"{name}.drv")
        size = os.path.getsize(source) / 1e6
        print(f"{name}.txt: {size:.1f} MB")
        ours = [prncomp, source, driver]
        compare(f"translate {name}.txt / md5sum", ours, ["md5sum", source])
        compare(f"translate {name}.txt / wc -w", ours, ["wc", "-w", source])
        drivers[name] = driver
    worst = drivers["worst"]
    print(f"worst.drv: {os.path.getsize(worst) / 1e6:.1f} MB")
    compare("show worst.drv / od -An -tx1", [prncomp, "show", worst], ["od", "-An", "-tx1", worst])
    print("targets: translation ratio <= 1.0 (md5sum), listing ratio <= 0.5, "
          "peak memory for big.txt < 8 MiB")


if __name__ == "__main__":
    main()
