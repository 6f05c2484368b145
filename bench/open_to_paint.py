#!/usr/bin/python3
"""The open of a 16,777,216-point CV to its first drawn plot, as a user sees it, beside a plain
read() of the file's bytes in the same run.

usage: open_to_paint.py BUILD [ROUNDS]

BUILD is a build folder with the program (src/gui/qel) and bench/plain_listing; run it under
X (xvfb-run -a -s "-screen 0 1920x1080x24" bench/open_to_paint.py build/rel). ROUNDS rounds
(5), each in turn: the plain read (`plain_listing read`), the program started without a file,
the program started with the file. A start is timed from the command to the process going
idle (its CPU time still for a second, and with the file, once it holds the file's
size in memory; the moment its CPU time last moved), which is when the
window has painted its plot and its results. The open's cost is the start with the file less
the start without; each round prints it beside the read, with the host's CPU and load.
The program runs at the largest data length on a scratch settings folder (QEL_HOME).
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_model():
    for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
        if line.startswith("Model name:"):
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


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def start_to_idle(qel, home, args, quiet=1.0, limit=120.0, resident=0):
    """Seconds from the command to the process's last CPU tick before `quiet` s without one,
    and its CPU seconds by then. With `resident` (KiB), idleness counts only once the process
    holds that much (the file's values are in), so a pause before the open is not taken for
    the end."""
    env = dict(os.environ, QEL_HOME=home)
    t0 = time.monotonic()
    p = subprocess.Popen([qel] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    last, last_at = 0, t0
    try:
        while True:
            time.sleep(0.002)
            now = time.monotonic()
            ticks = cpu_ticks(p.pid)
            if ticks is None or p.poll() is not None:
                raise RuntimeError(f"qel ended early ({p.returncode})")
            if ticks != last:
                last, last_at = ticks, now
            elif now - last_at >= quiet and last > 0 and resident_kib(p.pid) >= resident:
                return last_at - t0, last / TICK
            if now - t0 > limit:
                raise RuntimeError("qel did not go idle")
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def settings_folder(qel, listing, home):
    """A settings folder at the largest data length: the program makes its files once, then
    the length is set in them."""
    env = dict(os.environ, QEL_HOME=home)
    p = subprocess.Popen([qel], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cfg = os.path.join(home, "qel.cfg")
    for _ in range(600):
        if os.path.exists(cfg) and os.path.exists(os.path.join(home, "qel.ini")):
            break
        time.sleep(0.1)
    time.sleep(1.0)
    p.send_signal(signal.SIGTERM)
    p.wait(30)
    subprocess.run([listing, "length", cfg, "7"], check=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    qel = os.path.join(build, "src/gui/qel")
    listing = os.path.join(build, "bench/plain_listing")
    for path in (qel, listing):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is missing: build the program and its benchmarks first")
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run under X, for instance xvfb-run -a")
    scratch = tempfile.mkdtemp(prefix="open_to_paint.")
    try:
        data = os.path.join(scratch, "cv16m.bin")
        subprocess.run([listing, "make", data], check=True)
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        settings_folder(qel, listing, home)
        print(f"CPU: {cpu_model()}, {os.cpu_count()} CPUs")
        print("round  load (1/5/15 min)  read ms  start ms (CPU)  start+open ms (CPU)  open ms  open/read")
        opens, reads = [], []
        for r in range(rounds):
            before = load()
            read = float(subprocess.run([listing, "read", data], check=True, capture_output=True,
                                        text=True).stdout)
            bare, bare_cpu = start_to_idle(qel, home, [])
            full, full_cpu = start_to_idle(qel, home, [data], resident=os.path.getsize(data) // 1024)
            opened = (full - bare) * 1000
            opens.append(opened)
            reads.append(read)
            print(f"{r + 1:5}  {before:17}  {read:7.1f}  {bare * 1000:6.0f} ({bare_cpu * 1000:4.0f})"
                  f"  {full * 1000:9.0f} ({full_cpu * 1000:4.0f})  {opened:7.0f}  {opened / read:9.2f}")
        print(f"median: read {statistics.median(reads):.1f} ms, open {statistics.median(opens):.0f} ms, "
              f"open/read {statistics.median(opens) / statistics.median(reads):.2f}; load now {load()}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
