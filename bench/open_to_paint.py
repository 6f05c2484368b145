#!/usr/bin/python3
"""The open of a 16,777,216-point CV to its first drawn page, timed inside the program, beside a
plain read() of the same file in the same process.

usage: open_to_paint.py BUILD [ROUNDS]

BUILD is a build folder with the program (src/gui/qel) and bench/plain_listing (an optimised
build: build/run). Each round starts the real program with the file on its command line and
QEL_TRACE naming a trace file; the program writes there, on its own monotonic clock, the moment
its open of the file starts ("open") and the moment it has finished drawing the first page
after it ("page"), and right after that page it reads the same file's bytes with plain read()
calls into fresh memory whose pages it makes first, as the loader makes its arrays' ("read").
So the open and its baseline are timed by the same clock in the same process, one after the
other, with the file in the page cache for both; nothing outside the program (start-up, the
window system, the script's own polling) stands in either figure.

A first round warms the file and the program's binaries and is not counted. Then ROUNDS
rounds (9) each print the open (first page less open), the plain read, their ratio and the
load average. The close prints each figure's median and spread (lowest to highest round) and
the difference of the medians; the ratio of the medians is printed only when the difference
exceeds the larger spread, for otherwise the rounds do not tell the two apart and a ratio would
mean nothing. The CPU model (/proc/cpuinfo) closes the run. The program runs at the largest
data length on a scratch settings folder (QEL_HOME), with Qt's offscreen platform (no X server),
no instrument port, and is ended (SIGTERM) after each round.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LIMIT = 300.0   # a round whose trace never completes is reported, not waited for forever


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def stop(p):
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def trace_points(path):
    """The trace's lines as (name, words)."""
    try:
        with open(path) as f:
            return [(w[0], w[1:]) for w in (line.split() for line in f) if w]
    except FileNotFoundError:
        return []


def measured(points, data):
    """Milliseconds from the open of `data` to the first page after it, and of the plain read;
    None while the trace lacks them."""
    opened = page = None
    for name, words in points:
        if name == "open" and opened is None and words[1:] == [data]:
            opened = int(words[0])
        elif name == "page" and opened is not None and page is None:
            page = int(words[0])
        elif name == "read" and page is not None:
            start, end, size = (int(w) for w in words[:3])
            if size <= 0:
                raise RuntimeError("the program could not read the file for its baseline")
            return (page - opened) / 1e6, (end - start) / 1e6
    return None


def round_of(qel, env, data, settings, trace):
    """One start of the program with the file: the open's and the read's milliseconds."""
    shutil.rmtree(env["QEL_HOME"])
    shutil.copytree(settings, env["QEL_HOME"])
    if os.path.exists(trace):
        os.remove(trace)
    p = subprocess.Popen([qel, data], env=dict(env, QEL_TRACE=trace), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    try:
        while True:
            got = measured(trace_points(trace), data)
            if got:
                return got
            if p.poll() is not None:
                raise RuntimeError(f"qel ended early ({p.returncode})")
            if time.monotonic() - t0 > LIMIT:
                raise RuntimeError("qel never drew the file's page")
            time.sleep(0.05)
    finally:
        stop(p)


def settings_folder(qel, listing, env, home):
    """A settings folder at the largest data length: the program makes its files once, then
    the length is set in them."""
    p = subprocess.Popen([qel], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cfg = os.path.join(home, "qel.cfg")
    for _ in range(600):
        if os.path.exists(cfg) and os.path.exists(os.path.join(home, "qel.ini")):
            break
        time.sleep(0.1)
    time.sleep(1.0)
    stop(p)
    subprocess.run([listing, "length", cfg, "7"], check=True)


def spread(values):
    return max(values) - min(values)


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    qel = os.path.join(build, "src/gui/qel")
    listing = os.path.join(build, "bench/plain_listing")
    for path in (qel, listing):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the program and its benchmarks first")
    scratch = tempfile.mkdtemp(prefix="open_to_paint.")
    try:
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        env = dict(os.environ, QEL_HOME=home, QT_QPA_PLATFORM="offscreen")
        env.pop("QEL_TRACE", None)
        # No instrument: a port another program holds would put up a notice on some starts.
        for n in range(1, 256):
            env[f"QEL_COM{n}"] = os.path.join(scratch, f"no-port-{n}")
        data = os.path.join(scratch, "cv16m.bin")
        subprocess.run([listing, "make", data], check=True, stdout=subprocess.DEVNULL)
        settings_folder(qel, listing, env, home)
        settings = os.path.join(scratch, "settings")
        shutil.copytree(home, settings)
        trace = os.path.join(scratch, "trace")

        print(f"CPU: {cpu_model()}, {os.cpu_count()} CPUs; qel: {os.path.realpath(qel)}")
        print(f"load at the start (1/5/15 min): {load()}")
        round_of(qel, env, data, settings, trace)  # warms the file and the binaries
        print("round  load (1/5/15 min)  open ms  read ms  open/read")
        opens, reads = [], []
        for r in range(rounds):
            before = load()
            o, rd = round_of(qel, env, data, settings, trace)
            opens.append(o)
            reads.append(rd)
            print(f"{r + 1:5}  {before:17}  {o:7.1f}  {rd:7.1f}  {o / rd:9.2f}")
        mo, mr = statistics.median(opens), statistics.median(reads)
        so, sr = spread(opens), spread(reads)
        print(f"open: median {mo:.1f} ms, rounds {min(opens):.1f}-{max(opens):.1f} (spread {so:.1f})")
        print(f"read: median {mr:.1f} ms, rounds {min(reads):.1f}-{max(reads):.1f} (spread {sr:.1f})")
        difference, widest = mo - mr, max(so, sr)
        print(f"difference of the medians: {difference:.1f} ms")
        if widest > abs(difference):
            print(f"no ratio: the rounds spread by {widest:.1f} ms, more than the difference")
        else:
            print(f"open/read: {mo / mr:.2f} (rounds {min(o / r for o, r in zip(opens, reads)):.2f}-"
                  f"{max(o / r for o, r in zip(opens, reads)):.2f})")
        print(f"load at the end: {load()}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
