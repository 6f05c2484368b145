#!/usr/bin/python3
"""The open of a 16,777,216-point CV to its first drawn plot, as a user sees it, beside a plain
read() of the file's bytes in the same run.

usage: open_to_paint.py BUILD [ROUNDS]

BUILD is a build folder with the program (src/gui/qel) and bench/plain_listing (an optimised
build: build/run). The script starts its own X server (Xvfb, 1920 x 1080, 24 bits) with its
screen in a memory-mapped file, so it sees each pixel the program puts on the screen without
asking the program anything.

What a user waits for is the screen the program settles on. So the script first learns that
screen: the program is started without a file, then with the file, twice each, and each time
left until neither its CPU time nor the screen has moved for two seconds; the two settled
screens of each kind must be the same pixel for pixel (a screen that differs from run to run
could not be waited for), and the one with the file must differ from the one without. Then
ROUNDS rounds (5), each in turn: the plain read (`plain_listing read`), the program started
without a file, the program started with the file. A start is timed from the command to the
first moment the screen is the settled screen, every pixel; that moment does not depend on the
machine's speed, only on what is drawn. The open's cost is the start with the file less the
start without. Each round prints both starts, the CPU time the program had used by then, the
open, the read and their ratio with the load average; the medians close the run, with the CPU
model (/proc/cpuinfo). The program runs at the largest data length on a scratch settings folder
(QEL_HOME) and is ended (SIGTERM) after each start.
"""
import mmap
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")
SETTLE = 2.0    # seconds without CPU time or a pixel changing: the screen the program settles on
LIMIT = 300.0   # a start that never reaches its screen is reported, not waited for forever


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError):
        return None


class Screen:
    """An Xvfb server whose screen is an XWD file mapped into this process."""

    def __init__(self, folder):
        r, w = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-fbdir", folder,
             "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.file = open(os.path.join(folder, "Xvfb_screen0"), "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, prot=mmap.PROT_READ)
        self.empty = self.pixels()

    def pixels(self):
        return self.map[:]

    def wait_empty(self):
        """Until the last program's window is gone, so no start sees the one before it."""
        for _ in range(3000):
            if self.pixels() == self.empty:
                return
            time.sleep(0.01)
        raise RuntimeError("the screen did not clear after the program ended")

    def close(self):
        self.map.close()
        self.file.close()
        self.server.terminate()
        self.server.wait(10)


def stop(p):
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def start(qel, env, args, screen, settings=None):
    """The program started on an empty screen, from the settings folder `settings` copied
    afresh (the program writes its settings as it ends: every start must find the same); the
    moment of the command and the process."""
    screen.wait_empty()
    if settings:
        shutil.rmtree(env["QEL_HOME"])
        shutil.copytree(settings, env["QEL_HOME"])
    t0 = time.monotonic()
    return t0, subprocess.Popen([qel] + args, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)


def settled_screen(qel, env, args, screen, settings):
    """The screen a start settles on: no CPU time and no pixel changed for SETTLE seconds."""
    t0, p = start(qel, env, args, screen, settings)
    try:
        ticks, shot, since = None, None, t0
        while True:
            time.sleep(0.05)
            now = time.monotonic()
            t, s = cpu_ticks(p.pid), screen.pixels()
            if t is None or p.poll() is not None:
                raise RuntimeError(f"qel ended early ({p.returncode})")
            if t != ticks or s != shot:
                ticks, shot, since = t, s, now
            elif now - since >= SETTLE:
                return shot
            if now - t0 > LIMIT:
                raise RuntimeError("qel did not settle")
    finally:
        stop(p)


def start_to_screen(qel, env, args, screen, settings, target):
    """Seconds from the command to the first moment the screen is `target`, and the CPU
    seconds the program had used by then."""
    t0, p = start(qel, env, args, screen, settings)
    try:
        while True:
            if screen.pixels() == target:
                at = time.monotonic() - t0
                return at, (cpu_ticks(p.pid) or 0) / TICK
            if p.poll() is not None:
                raise RuntimeError(f"qel ended early ({p.returncode})")
            if time.monotonic() - t0 > LIMIT:
                raise RuntimeError("qel never showed its settled screen")
            time.sleep(0.005)
    finally:
        stop(p)


def settings_folder(qel, listing, env, home, screen):
    """A settings folder at the largest data length: the program makes its files once, then
    the length is set in them."""
    _, p = start(qel, env, [], screen)
    cfg = os.path.join(home, "qel.cfg")
    for _ in range(600):
        if os.path.exists(cfg) and os.path.exists(os.path.join(home, "qel.ini")):
            break
        time.sleep(0.1)
    time.sleep(1.0)
    stop(p)
    subprocess.run([listing, "length", cfg, "7"], check=True)


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    qel = os.path.join(build, "src/gui/qel")
    listing = os.path.join(build, "bench/plain_listing")
    for path in (qel, listing):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the program and its benchmarks first")
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is missing (Debian's xvfb package)")
    scratch = tempfile.mkdtemp(prefix="open_to_paint.")
    screen = None
    try:
        screen = Screen(scratch)
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        env = dict(os.environ, QEL_HOME=home, DISPLAY=screen.display, QT_QPA_PLATFORM="xcb")
        # No instrument: a port another program holds would put up a notice on some starts.
        for n in range(1, 256):
            env[f"QEL_COM{n}"] = os.path.join(scratch, f"no-port-{n}")
        data = os.path.join(scratch, "cv16m.bin")
        subprocess.run([listing, "make", data], check=True, stdout=subprocess.DEVNULL)
        settings_folder(qel, listing, env, home, screen)
        settings = os.path.join(scratch, "settings")
        shutil.copytree(home, settings)

        bare = [settled_screen(qel, env, [], screen, settings) for _ in range(2)]
        full = [settled_screen(qel, env, [data], screen, settings) for _ in range(2)]
        if bare[0] != bare[1] or full[0] != full[1]:
            sys.exit("the program's settled screen differs from one start to the next: "
                     "nothing to wait for")
        if bare[0] == full[0]:
            sys.exit("the screen with the file is the screen without it: the plot is not drawn")

        print(f"CPU: {cpu_model()}, {os.cpu_count()} CPUs; qel: {os.path.realpath(qel)}")
        print("round  load (1/5/15 min)  read ms  start ms (CPU)  start+open ms (CPU)  open ms"
              "  open/read  start+open/read")
        reads, starts, fulls, opens = [], [], [], []
        for r in range(rounds):
            before = load()
            read = float(subprocess.run([listing, "read", data], check=True, capture_output=True,
                                        text=True).stdout)
            b, b_cpu = start_to_screen(qel, env, [], screen, settings, bare[0])
            f, f_cpu = start_to_screen(qel, env, [data], screen, settings, full[0])
            opened = (f - b) * 1000
            reads.append(read)
            starts.append(b * 1000)
            fulls.append(f * 1000)
            opens.append(opened)
            print(f"{r + 1:5}  {before:17}  {read:7.1f}  {b * 1000:6.0f} ({b_cpu * 1000:4.0f})"
                  f"  {f * 1000:9.0f} ({f_cpu * 1000:4.0f})  {opened:7.0f}  {opened / read:9.2f}"
                  f"  {f * 1000 / read:15.2f}")
        read, full_ms, open_ms = (statistics.median(x) for x in (reads, fulls, opens))
        print(f"median: read {read:.1f} ms, start {statistics.median(starts):.0f} ms, "
              f"start+open {full_ms:.0f} ms, open {open_ms:.0f} ms, open/read {open_ms / read:.2f}, "
              f"start+open/read {full_ms / read:.2f}; load now {load()}")
    finally:
        if screen:
            screen.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
