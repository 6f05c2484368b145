#!/usr/bin/python3
"""The open of 16,777,216-value files of four runs' shapes to their first drawn page, timed inside
the program, beside a plain read() of the same file in the same process.

usage: open_to_paint.py BUILD [ROUNDS] [SHAPE...]

The files are what runs write: `plain_listing make FILE SHAPE` makes each from the file a run of
the program wrote against the software instrument (testdata/datafile), keeping its header, with
as many points as a run of those settings writes at the largest data length and noise of one
converter count (bench/RunShapedFile.h): SHAPE is cv (16,770,000 points in steps of 0.1 mV
over 1,677 segments, as the run's plan lays them out, the instrument's cell's couple), ca
(16,777,216 points at 1 ms, four Cottrell steps) or lsv, the stress case no run writes (one
sweep of 16,777,216 points in steps of 0.06 uV, a peak on a wave; its goal is 2.5 times the
read, for its display takes the one segment's values through the segment selection); all
three, one after the other, when none is named. The impedance run's file holds the run's own
61 frequencies (no run writes more than 12 a decade): it is not large, and not timed here.

BUILD is a build folder with the program (src/gui/qel) and bench/plain_listing (an optimised
build: build/run). Each round starts the real program with the file on its command line and
QEL_TRACE naming a trace file; the program writes there, on its own monotonic clock, the moment
its open of the file starts ("open") and the moment it has finished drawing the first page
after it ("page"), and right after that page it reads the same file's bytes with plain read()
calls into fresh memory whose pages it makes first, as the loader makes its arrays' ("read"),
three times after one untimed read (warm: the file is in the page cache and each timed read is
the copy into fresh memory, not the disk): the fastest is the baseline, since now and then one
read alone is slowed by the machine, which would pass for an open that is fast.
So the open and its baseline are timed by the same clocks in the same process, one after the
other, with the file in the page cache for both; nothing outside the program (start-up, the
window system, the script's own polling) stands in either figure. Each is timed twice: on the
wall clock, what the user waits, and in the process's CPU time (every thread of it), which on
a loaded machine leaves out the time other jobs had the processor and so means the same on any
host.

A first round warms the file and the program's binaries and is not counted; before every
round the script reads the whole file itself, so that the open and the plain read both find it
in the page cache, whatever ran in between. Then ROUNDS rounds (15) each print the open (first
page less open), the plain read and their ratio on both clocks, and the load average. The close
prints, for each clock, each figure's median and spread, the spread being the interquartile range of the rounds (the middle
half: on a shared machine the lowest and highest rounds are whichever the other jobs chose),
with the lowest and highest beside it. A round's open and read run back to back in one process,
so a change of the machine's load between rounds moves both: what tells the two apart is the
rounds' own differences (open less read). Their median and spread are printed, and the ratio
only when that median exceeds that spread (otherwise the rounds do not tell the two apart and a
ratio would mean nothing), and never when a round gave a time that is not positive. The ratio
is the median of the rounds' own ratios, with their quartiles as its spread: two runs agree
when each one's ratio lies within the other's spread. The CPU model (/proc/cpuinfo) opens the
run. The program runs at the largest data length on a scratch settings folder (QEL_HOME), with
Qt's offscreen platform (no X server; another when QT_QPA_PLATFORM names it, as
`xvfb-run -a env QT_QPA_PLATFORM=xcb bench/open_to_paint.py ...` does), no instrument port, and is ended (SIGTERM) after each
round.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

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


READS = 3  # the plain reads the program makes after the page

# What each file must be, as this script states it: its bytes, its point count, the values
# each of its arrays holds, and the CRC-32 of all its bytes (any other potential, segment or
# peak changes it). A file of other work is refused before any round is timed.
STATED = {
    "cv": (134162764, 16770000, 16770000, 2827630436),
    "lsv": (134220538, 16777216, 16777216, 1430110960),
    "ca": (134220522, 16777216, 16777216, 2826896176),
}
# The open's goal for each, as a multiple of the warm plain read.
GOAL = {"cv": 2.0, "ca": 2.0, "lsv": 2.5}


def check_file(shape, path):
    """Exits unless the file made for `shape` is the one stated."""
    with open(path, "rb") as f:
        head = f.read(48)
    got = (os.path.getsize(path), int.from_bytes(head[36:40], "little"),
           int.from_bytes(head[40:44], "little"))
    if got != STATED[shape][:3]:
        sys.exit(f"{shape}: the file holds {got[0]} bytes, {got[1]} points and {got[2]} values an "
                 f"array where {STATED[shape][0]}, {STATED[shape][1]} and {STATED[shape][2]} are "
                 "stated")
    crc = 0
    with open(path, "rb") as f:
        while block := f.read(1 << 22):
            crc = zlib.crc32(block, crc)
    if crc != STATED[shape][3]:
        sys.exit(f"{shape}: the file's CRC-32 is {crc} where {STATED[shape][3]} is stated: its "
                 "values are not those of the stated file")


def measured(points, data, stated):
    """Milliseconds from the open of `data` to the first page after it, and of the fastest of
    the plain reads after it, on the wall clock and in the process's CPU time: (open, read,
    open CPU, read CPU); None while the trace lacks them. `stated` is the file's (bytes,
    points): a page of other points, or a read of other bytes, is other work and fails."""
    opened = page = None
    reads = []
    for name, words in points:
        if name == "open" and opened is None and words[2:] == [data]:
            opened = int(words[0]), int(words[1])
        elif name == "page" and opened is not None and page is None:
            page = int(words[0]), int(words[1])
            drawn = int(words[2]) if len(words) > 2 else -1
            if drawn != stated[1]:
                raise RuntimeError(f"the first page drew {drawn} points where {stated[1]} are "
                                   "stated")
        elif name == "read" and page is not None:
            start, end, size, cpu_start, cpu_end = (int(w) for w in words[:5])
            if size != stated[0]:
                raise RuntimeError(f"the plain read took {size} bytes where {stated[0]} are "
                                   "stated")
            reads.append(((end - start) / 1e6, (cpu_end - cpu_start) / 1e6))
    if len(reads) < READS:
        return None
    return ((page[0] - opened[0]) / 1e6, min(r[0] for r in reads),
            (page[1] - opened[1]) / 1e6, min(r[1] for r in reads))


def round_of(qel, env, data, settings, trace, stated):
    """One start of the program with the file: the open's and the read's milliseconds, on the
    wall clock and in CPU time."""
    shutil.rmtree(env["QEL_HOME"])
    shutil.copytree(settings, env["QEL_HOME"])
    if os.path.exists(trace):
        os.remove(trace)
    p = subprocess.Popen([qel, data], env=dict(env, QEL_TRACE=trace), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    try:
        while True:
            got = measured(trace_points(trace), data, stated)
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


def quartiles(values):
    """The lower and upper quartile of the values (the middle half lies between)."""
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def warm(path):
    """Reads the whole file, so that it is in the page cache for both arms of the next round."""
    with open(path, "rb") as f:
        while f.read(1 << 22):
            pass


def verdict(clock, opens, reads):
    """Each figure's median and spread on one clock; the ratio only when the rounds tell the
    open from the read."""
    print(f"{clock}:")
    for name, values in (("open", opens), ("read", reads)):
        low, high = quartiles(values)
        print(f"  {name}: median {statistics.median(values):.1f} ms, spread {high - low:.1f} "
              f"(quartiles {low:.1f}-{high:.1f}; rounds {min(values):.1f}-{max(values):.1f})")
    # Each round's open and read ran back to back in one process: a change of the machine's
    # load between rounds moves both, so the spread that tells them apart is that of the
    # rounds' own differences.
    differences = [o - r for o, r in zip(opens, reads)]
    difference = statistics.median(differences)
    low, high = quartiles(differences)
    print(f"  open less read: median {difference:.1f} ms, spread {high - low:.1f} "
          f"(quartiles {low:.1f}-{high:.1f}; rounds {min(differences):.1f}-{max(differences):.1f}); "
          f"difference of the medians {statistics.median(opens) - statistics.median(reads):.1f} ms")
    if min(opens + reads) <= 0:
        print("  no ratio: a round gave a time that is not positive")
    elif high - low >= abs(difference):
        print(f"  no ratio: the rounds' differences spread by {high - low:.1f} ms, not less than "
              f"their median {abs(difference):.1f}")
    else:
        ratios = [o / r for o, r in zip(opens, reads)]
        low, high = quartiles(ratios)
        print(f"  open/read: {statistics.median(ratios):.2f}, spread {low:.2f}-{high:.2f} "
              f"(the rounds' ratios: median and quartiles; lowest {min(ratios):.2f}, "
              f"highest {max(ratios):.2f})")


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    shapes = sys.argv[3:] or ["cv", "ca", "lsv"]
    for shape in shapes:
        if shape not in STATED:
            sys.exit(f"no large run shape named {shape}: cv, ca or lsv")
    if rounds < 4:
        sys.exit("at least 4 rounds: the spread is the range of their middle half")
    qel = os.path.join(build, "src/gui/qel")
    listing = os.path.join(build, "bench/plain_listing")
    for path in (qel, listing):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the program and its benchmarks first")
    scratch = tempfile.mkdtemp(prefix="open_to_paint.")
    try:
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        # Qt's offscreen platform unless the caller names another (xcb under xvfb-run).
        env = dict(os.environ, QEL_HOME=home,
                   QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        env.pop("QEL_TRACE", None)
        # No instrument: a port another program holds would put up a notice on some starts.
        for n in range(1, 256):
            env[f"QEL_COM{n}"] = os.path.join(scratch, f"no-port-{n}")
        settings_folder(qel, listing, env, home)
        settings = os.path.join(scratch, "settings")
        shutil.copytree(home, settings)
        trace = os.path.join(scratch, "trace")

        print(f"CPU: {cpu_model()}, {os.cpu_count()} CPUs; qel: {os.path.realpath(qel)}; "
              f"platform {env['QT_QPA_PLATFORM']}")
        print(f"host {os.uname().nodename}, {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
        print(f"load at the start (1/5/15 min): {load()}")
        for shape in shapes:
            data = os.path.join(scratch, f"{shape}16m.bin")
            subprocess.run([listing, "make", data, shape], check=True, stdout=subprocess.DEVNULL)
            check_file(shape, data)
            print(f"\n{shape}: {os.path.getsize(data)} bytes; goal: the open within "
                  f"{GOAL[shape]} times the warm plain read")
            warm(data)
            stated = STATED[shape][:2]
            round_of(qel, env, data, settings, trace, stated)  # warms the file and the binaries
            print("round  load (1/5/15 min)  open ms  read ms  open/read  CPU: open ms  read ms  open/read")
            rows = []
            for r in range(rounds):
                warm(data)
                before = load()
                row = round_of(qel, env, data, settings, trace, stated)
                rows.append(row)
                o, rd, oc, rc = row
                print(f"{r + 1:5}  {before:17}  {o:7.1f}  {rd:7.1f}  {o / rd:9.2f}       "
                      f"{oc:7.1f}  {rc:7.1f}  {oc / rc:9.2f}")
            verdict(f"{shape}, wall clock", [row[0] for row in rows], [row[1] for row in rows])
            verdict(f"{shape}, CPU time", [row[2] for row in rows], [row[3] for row in rows])
            os.remove(data)
        print(f"load at the end: {load()}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
