#!/usr/bin/python3
"""The program's window under an X server, as a user's display shows it: the CPU time the
process spends on a resize of the large CV's window, opened, held (a technique
chosen anew for the next run left it shown) and overlaid on a small CV.

usage: x11_window.py BUILD DATA [ROUNDS] [KIND...]

DISPLAY names the X server (an Xvfb of 1366 x 768 started by the caller); xdotool drives the
window. BUILD is a build folder with the program (src/gui/qel) and bench/plain_listing; DATA is
the large CV file (`plain_listing make DATA cv`, which shows its first sweeps, or
`plain_listing whole DATA`, every sweep shown). KIND is `opened`, `held` or `overlay` (all
three when none is named). Each kind starts the program once at the largest data length on a
scratch settings folder (QEL_HOME, no instrument port) with QEL_TRACE naming a trace file (the
program appends a "page" line to it at the end of every paint), waits until the page is drawn
and the process is idle, and then, ROUNDS times (5), resizes the window (its height between
740 and 700); an exposed window is not measured, for Qt shows it again from its backing store
without a paint. Each figure is the process's CPU time (user and system, every thread, from
/proc/PID/stat) from the command to the process idle again (no CPU tick for 0.6 s) after at
least one new paint; the load average (/proc/loadavg) is printed beside each round. "held"
picks Chronoamperometry in Setup > Technique and cancels its parameters; "overlay" opens the
small CV a run wrote (testdata/datafile/cv-1000.bin) and lays DATA over it through Graphics >
New Overlay Plots, typing the path into the file dialog.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import open_to_paint as otp  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SMALL_CV = os.path.join(SOURCE, "testdata/datafile/cv-1000.bin")
LIMIT = 300.0
# The large CV with every sweep shown (`plain_listing whole DATA`): bytes, points, values an
# array, CRC-32.
otp.STATED["cv-whole"] = (134162764, 16770000, 16770000, 3513669480)
# Chronoamperometry's row in Setup > Technique's list (the catalogue's listPosition).
TECHNIQUE_DOWNS = 3


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def pages(trace):
    return sum(1 for name, _ in otp.trace_points(trace) if name == "page")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.split()


def settle(pid, trace, pages_before, quiet=0.6):
    """Waits for a new paint and then for the process to be idle; the paints since."""
    t0 = time.monotonic()
    last, still_since = cpu_seconds(pid), time.monotonic()
    while True:
        time.sleep(0.1)
        now = cpu_seconds(pid)
        if now != last:
            last, still_since = now, time.monotonic()
        n = pages(trace)
        if n > pages_before and time.monotonic() - still_since >= quiet:
            return n - pages_before
        if time.monotonic() - t0 > LIMIT:
            raise RuntimeError("the window never settled")


def measured(pid, trace, action):
    """CPU seconds of the process from `action` to idle after a new paint, and the paints."""
    before_pages = pages(trace)
    before = cpu_seconds(pid)
    action()
    paints = settle(pid, trace, before_pages)
    return cpu_seconds(pid) - before, paints


def main_window(pid):
    """The program's largest visible top-level window."""
    for _ in range(300):
        try:
            ids = xdotool("search", "--onlyvisible", "--pid", str(pid), "--name", ".")
        except subprocess.CalledProcessError:
            ids = []
        best, area = None, 0
        for w in ids:
            geo = xdotool("getwindowgeometry", "--shell", w)
            g = dict(kv.split("=") for kv in geo)
            a = int(g["WIDTH"]) * int(g["HEIGHT"])
            if a > area:
                best, area = w, a
        if best:
            return best
        time.sleep(0.1)
    raise RuntimeError("no window")


def start(qel, env, trace, path):
    if os.path.exists(trace):
        os.remove(trace)
    p = subprocess.Popen([qel, path], env=dict(env, QEL_TRACE=trace),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    while pages(trace) == 0:
        if p.poll() is not None:
            raise RuntimeError(f"qel ended early ({p.returncode})")
        if time.monotonic() - t0 > LIMIT:
            raise RuntimeError("qel never drew its page")
        time.sleep(0.1)
    settle(p.pid, trace, 0, quiet=1.5)
    return p


def keys(window, *sequence, pause=0.6):
    """Keys to `window`, or where the keyboard is (a dialog's) when it is None."""
    for k in sequence:
        xdotool("key", *(["--window", window] if window else []), k)
        time.sleep(pause)


def report(name, rows):
    cpu = [r[0] for r in rows]
    print(f"  {name}: median {statistics.median(cpu) * 1000:.0f} ms of CPU "
          f"(rounds {', '.join(f'{c * 1000:.0f}' for c in cpu)}; paints "
          f"{', '.join(str(r[1]) for r in rows)}; load {', '.join(r[2] for r in rows)})")


def rounds_of(pid, trace, window, rounds):
    resizes = []
    xdotool("windowsize", window, "1366", "740")
    settle(pid, trace, pages(trace))
    for r in range(rounds):
        height = "700" if r % 2 == 0 else "740"
        load = otp.load().split()[0]
        cpu, paints = measured(pid, trace, lambda: xdotool("windowsize", window, "1366", height))
        resizes.append((cpu, paints, load))
    report("resize", resizes)


def main():
    if len(sys.argv) < 3 or sys.argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    build, data = sys.argv[1], os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    kinds = sys.argv[4:] or ["opened", "held", "overlay"]
    if "DISPLAY" not in os.environ:
        sys.exit("DISPLAY names no X server")
    try:
        otp.check_file("cv", data)
    except SystemExit:
        otp.check_file("cv-whole", data)
    qel = os.path.join(build, "src/gui/qel")
    listing = os.path.join(build, "bench/plain_listing")
    scratch = tempfile.mkdtemp(prefix="x11_window.")
    procs = []
    try:
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        env = dict(os.environ, QEL_HOME=home, QT_QPA_PLATFORM="xcb")
        env.pop("QEL_TRACE", None)
        for n in range(1, 256):
            env[f"QEL_COM{n}"] = os.path.join(scratch, f"no-port-{n}")
        otp.settings_folder(qel, listing, env, home)
        settings = os.path.join(scratch, "settings")
        shutil.copytree(home, settings)
        trace = os.path.join(scratch, "trace")
        print(f"CPU: {otp.cpu_model()}; qel: {os.path.realpath(qel)}; display "
              f"{os.environ['DISPLAY']}; {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; "
              f"load {otp.load()}")
        for kind in kinds:
            shutil.rmtree(home)
            shutil.copytree(settings, home)
            otp.warm(data)
            p = start(qel, env, trace, SMALL_CV if kind == "overlay" else data)
            procs.append(p)
            window = main_window(p.pid)
            print(f"{kind}:")
            if kind == "held":
                before = pages(trace)
                keys(window, "alt+s", "t")
                # Chronoamperometry's row in the list of techniques.
                keys(None, "Home")
                for _ in range(TECHNIQUE_DOWNS):
                    keys(None, "Down", pause=0.2)
                keys(None, "Return", pause=1.5)
                keys(None, "Escape", pause=1.5)
                # The dialogs closing need not paint (Qt shows the window from its backing
                # store): idle is enough.
                settle(p.pid, trace, before - 1)
            elif kind == "overlay":
                load = otp.load().split()[0]

                def overlay():
                    keys(window, "alt+g", "o", pause=1.0)
                    xdotool("type", "--delay", "20", data)
                    keys(None, "Return", pause=0.2)
                cpu, paints = measured(p.pid, trace, overlay)
                print(f"  new overlay: {cpu * 1000:.0f} ms of CPU ({paints} paints; load {load})")
            rounds_of(p.pid, trace, window, rounds)
            otp.stop(p)
            procs.remove(p)
        print(f"load at the end: {otp.load()}")
    finally:
        for p in procs:
            otp.stop(p)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
