#!/usr/bin/env python3
"""Times the programs against yardsticks on the same inputs and prints the ratios.

prncomp translating each generated description (the two worst cases, tidy and as spelt by
hand, among them) against `md5sum` and `wc -w` reading it (the two worst cases also with the
driver sent to /dev/null, which shows the reading apart from the writing of the file), and
the shipped example against `cat`; `prncomp show` on the largest driver against
`od -An -tx1`; prncheck on the worst case against prncomp translating it; prndecomp on the
largest driver against `od -An -tx1`; prnfmt laying out the worst case as spelt by hand (and
checking that it translates as before) against `cat`, with its time per megabyte; and the
language server over its pipes as an editor drives it: the time from a change (the whole text,
as it asks for) to its diagnostics, and to the inlay hints of a screen, on the shipped example
and on a 1 MB description. Each ratio is the median over paired runs (the program,
then the yardstick, back to back). Also prints each program's peak resident memory. The
figures are reported, not tested: the last lines say which targets they meet.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNS = 11
MIB = 1024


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


def compare(label, ours, yardstick, runs=RUNS):
    """The median ratio of paired runs, with the median time and the peak memory of ours."""
    ratios, our_times = [], []
    timed(ours)  # warm the page cache
    timed(yardstick)
    for _ in range(runs):
        mine = timed(ours)
        theirs = timed(yardstick)
        ratios.append(mine / theirs)
        our_times.append(mine)
    peak = peak_memory(ours)
    ratio = statistics.median(ratios)
    name = Path(ours[0]).name
    print(f"{label:<44} ratio {ratio:5.2f}   {name:<9} {statistics.median(our_times) * 1000:8.1f} ms"
          f"   peak {peak / MIB:6.1f} MiB")
    return ratio, peak


class LanguageServer:
    """prnls over its pipes, spoken to as an editor speaks."""

    def __init__(self, prnls):
        self.process = subprocess.Popen([prnls], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.id = 0

    @staticmethod
    def frame(message):
        body = json.dumps(message).encode()
        return b"Content-Length: %d\r\n\r\n" % len(body) + body

    def write(self, frame):
        self.process.stdin.write(frame)
        self.process.stdin.flush()

    def read(self):
        length = 0
        while (line := self.process.stdout.readline().strip()):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.process.stdout.read(length))

    def request_frame(self, method, params):
        self.id += 1
        return self.frame({"jsonrpc": "2.0", "id": self.id, "method": method, "params": params})

    def answer(self):
        while "id" not in (message := self.read()):
            pass
        return message

    def diagnostics(self, version):
        while not (message := self.read()).get("method") == "textDocument/publishDiagnostics" \
                or message["params"].get("version") != version:
            pass
        return message

    def close(self):
        self.write(self.request_frame("shutdown", None))
        self.answer()
        self.write(self.frame({"jsonrpc": "2.0", "method": "exit"}))
        self.process.wait()


def lsp_timing(prnls, path, runs=RUNS):
    """Median milliseconds from a didChange to its diagnostics, and from the inlay-hint request
    of the first 60 lines to its answer."""
    text = Path(path).read_text(encoding="latin-1")
    uri = Path(path).resolve().as_uri()
    server = LanguageServer(prnls)
    server.write(server.request_frame("initialize", {"capabilities": {}}))
    server.answer()
    server.write(server.frame({"jsonrpc": "2.0", "method": "initialized", "params": {}}))
    server.write(server.frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
        "textDocument": {"uri": uri, "languageId": "prndesc", "version": 1, "text": text}}}))
    server.diagnostics(1)
    changes, hints = [], []
    for run in range(runs):
        version = run + 2
        # A line typed at the end; the frame is made before the clock starts, as the editor's is.
        change = server.frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": uri, "version": version},
            "contentChanges": [{"text": text + f"; typed {run}\n"}]}})
        start = time.perf_counter()
        server.write(change)
        server.diagnostics(version)
        changes.append(time.perf_counter() - start)
        request = server.request_frame("textDocument/inlayHint", {
            "textDocument": {"uri": uri},
            "range": {"start": {"line": 0, "character": 0}, "end": {"line": 60, "character": 0}}})
        start = time.perf_counter()
        server.write(request)
        server.answer()
        hints.append(time.perf_counter() - start)
    server.close()
    return statistics.median(changes) * 1000, statistics.median(hints) * 1000


class Targets:
    def __init__(self):
        self.lines = []

    def at_most(self, what, value, limit, unit=""):
        met = value <= limit
        verdict = "met" if met else f"missed by {(value / limit - 1) * 100:.0f}%"
        self.lines.append(f"  {what:<58} {value:6.2f}{unit} <= {limit:g}{unit}: {verdict}")

    def show(self):
        print("targets:")
        print("\n".join(self.lines))


def main():
    root = Path(__file__).resolve().parent.parent
    build = root / "build" / "bench"
    programs = root / "build" / "default"
    prncomp, prncheck, prndecomp, prnfmt, prnls = (
        str(programs / name) for name in ("prncomp", "prncheck", "prndecomp", "prnfmt", "prnls"))
    subprocess.run([sys.executable, str(root / "bench" / "generate.py"), str(build)], check=True)
    targets = Targets()
    peaks = {}
    for name in ("worst", "varied", "big", "late"):
        source = str(build / f"{name}.txt")
        driver = str(build / f"{name}.drv")
        print(f"{name}.txt: {os.path.getsize(source) / 1e6:.1f} MB")
        ours = [prncomp, source, driver]
        ratio, peaks[name] = compare(f"translate {name}.txt / md5sum", ours, ["md5sum", source])
        compare(f"translate {name}.txt / wc -w", ours, ["wc", "-w", source])
        if name in ("worst", "varied"):
            targets.at_most(f"translate {name}.txt / md5sum", ratio, 1.5)
            # The same translation with its driver sent to /dev/null: the reading alone, without
            # the writing, flushing and replacing of a driver file that md5sum does not do.
            compare(f"translate {name}.txt to /dev/null / md5sum", [prncomp, source, os.devnull],
                    ["md5sum", source])
        elif name == "big":
            targets.at_most("translate big.txt / md5sum", ratio, 0.5)

    example = str(root / "examples" / "dotmatrix.txt")
    print(f"dotmatrix.txt: {os.path.getsize(example)} bytes")
    ratio, _ = compare("translate dotmatrix.txt / cat",
                       [prncomp, example, str(build / "dotmatrix.drv")], ["cat", example],
                       runs=4 * RUNS)
    targets.at_most("translate dotmatrix.txt / cat", ratio, 2.0)

    worst_source, worst = str(build / "worst.txt"), str(build / "worst.drv")
    print(f"worst.drv: {os.path.getsize(worst) / 1e6:.1f} MB")
    ratio, _ = compare("show worst.drv / od -An -tx1", [prncomp, "show", worst],
                       ["od", "-An", "-tx1", worst])
    targets.at_most("show worst.drv / od -An -tx1", ratio, 0.5)
    ratio, _ = compare("check worst.txt / translate worst.txt", [prncheck, worst_source],
                       [prncomp, worst_source, str(build / "worst-again.drv")])
    targets.at_most("check worst.txt / translate worst.txt", ratio, 2.0)
    compare("decompile worst.drv / od -An -tx1", [prndecomp, worst], ["od", "-An", "-tx1", worst])

    varied = str(build / "varied.txt")
    compare("format varied.txt / cat", [prnfmt, varied], ["cat", varied])
    seconds = statistics.median(timed([prnfmt, varied]) for _ in range(RUNS))
    per_mb = seconds * 1000 / (os.path.getsize(varied) / 1e6)
    print(f"format varied.txt: {per_mb:.1f} ms per MB")
    targets.at_most("format varied.txt, per MB", per_mb, 100, " ms")

    for label, path, limit in (("dotmatrix.txt", example, 5), ("lsp.txt", build / "lsp.txt", 50)):
        change, hints = lsp_timing(prnls, path)
        print(f"prnls on {label:<14} change to diagnostics {change:8.2f} ms"
              f"   inlay hints of 60 lines {hints:6.2f} ms")
        targets.at_most(f"prnls change to diagnostics, {label}", change, limit, " ms")

    targets.at_most("peak memory translating worst.txt", peaks["worst"] / MIB, 8, " MiB")
    targets.at_most("peak memory translating late.txt, above worst.txt's",
                    (peaks["late"] - peaks["worst"]) / MIB, 1, " MiB")
    targets.show()


if __name__ == "__main__":
    main()
