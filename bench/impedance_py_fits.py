#!/usr/bin/python3
"""The circuit-fit benchmark's peer: impsim_bench's seven drawn circuits (BM_DrawnFit) fitted by
impedance.py on the same points from the same starts, CPU time of each fit; with --beside, the
program's own fits (impsim_bench) in the same run, interleaved circuit by circuit.

usage: impedance_py_fits.py PACKAGE_PATH [REPEATS] [--beside IMPSIM_BENCH] [--rounds N]

PACKAGE_PATH is the folder that holds the `impedance` package (a checkout of impedance.py, or the
site-packages it was installed into); REPEATS fits of each circuit, the median printed (5).
With --beside (build/run/bench/impsim_bench), each of N rounds (3) takes every circuit in turn:
the program's BM_DrawnFit of that circuit (REPEATS repetitions, CPU median), then the package's
REPEATS fits; each line prints both with their ratio, the load average beside it, and the
medians over the rounds close the run with the CPU model (/proc/cpuinfo).
The data are those of src/impsim/testing/FitCircuits.h: 70 points from 100 kHz down, ten a
decade, 0.5 % relative noise from the 64-bit Mersenne twister seeded 5 through Box-Muller, the
starts 1.6 and 0.6 times the truth in turn and exponents at 0.7, all rounded to float as the
program stores them. The Warburg element's start is converted to impedance.py's Aw.
The package runs with one BLAS thread (OPENBLAS_NUM_THREADS=1 unless set otherwise), as the
program's fit runs on one.

--noise sets the relative noise (0.005, the program's benchmark data); without --beside the
fitted values are printed too. With --beside the noise stays 0.005, the program's.

The package needs numpy, scipy, matplotlib and pandas (Debian's python3-numpy, python3-scipy,
python3-matplotlib, python3-pandas) and imports altair when it loads, for its plots only: the
fits never call it. Where altair is not installed (Debian's python3-altair, or pip), the
script puts an empty module in its place before it imports the package, and says so; by hand
the same is an empty altair/__init__.py in a folder on PYTHONPATH.
"""
import argparse
import importlib.util
import json
import math
import os
import statistics
import subprocess
import sys
import time
import types


class MersenneTwister64:
    """std::mt19937_64: the program's noise comes from its raw output."""

    def __init__(self, seed):
        self.mt = [0] * 312
        self.mt[0] = seed & 0xFFFFFFFFFFFFFFFF
        for i in range(1, 312):
            prev = self.mt[i - 1]
            self.mt[i] = (6364136223846793005 * (prev ^ (prev >> 62)) + i) & 0xFFFFFFFFFFFFFFFF
        self.index = 312

    def __call__(self):
        if self.index >= 312:
            for i in range(312):
                x = (self.mt[i] & 0xFFFFFFFF80000000) | (self.mt[(i + 1) % 312] & 0x7FFFFFFF)
                y = x >> 1
                if x & 1:
                    y ^= 0xB5026F5AA96619E9
                self.mt[i] = self.mt[(i + 156) % 312] ^ y
            self.index = 0
        x = self.mt[self.index]
        self.index += 1
        x ^= (x >> 29) & 0x5555555555555555
        x ^= (x << 17) & 0x71D67FFFEDA60000
        x ^= (x << 37) & 0xFFF7EEE000000000
        x ^= x >> 43
        return x & 0xFFFFFFFFFFFFFFFF


class Normal:
    def __init__(self, seed):
        self.engine = MersenneTwister64(seed)

    def uniform(self):
        return ((self.engine() >> 11) + 0.5) / 9007199254740992.0

    def __call__(self):
        a = math.sqrt(-2 * math.log(self.uniform()))
        return a * math.cos(2 * math.pi * self.uniform())


def par(a, b):
    return a * b / (a + b)


def cap(c, w):
    return 1 / (1j * w * c)


def cpe(y0, n, w):
    return 1 / (y0 * (1j * w) ** n)


def war(y0, w):
    return (1 - 1j) / (y0 * math.sqrt(2 * w))


# name, impedance.py's circuit, true values in the program's order (("n", v) an exponent,
# ("w", v) a Warburg's Y0), the program's closed form.
CIRCUITS = [
    ("randles", "R0-p(R1,C1)", [20, 500, 2e-5], lambda w: 20 + par(500, cap(2e-5, w))),
    ("cpe", "R0-p(R1,CPE1)", [15, 800, 1e-5, ("n", 0.85)], lambda w: 15 + par(800, cpe(1e-5, 0.85, w))),
    ("two_rc_series", "R0-p(R1,C1)-p(R2,C2)", [10, 100, 1e-6, 1000, 1e-4],
     lambda w: 10 + par(100, cap(1e-6, w)) + par(1000, cap(1e-4, w))),
    ("randles_warburg", "R0-p(R1-W1,C1)", [20, 500, ("w", 1e-3), 2e-5],
     lambda w: 20 + par(500 + war(1e-3, w), cap(2e-5, w))),
    ("nested", "R0-p(R1,C1-p(R2,C2))", [15, 1000, 1e-5, 200, 1e-3],
     lambda w: 15 + par(1000, cap(1e-5, w) + par(200, cap(1e-3, w)))),
    ("two_cpe", "R0-p(R1,CPE1)-p(R2,CPE2)", [10, 100, 1e-6, ("n", 0.9), 1000, 1e-4, ("n", 0.8)],
     lambda w: 10 + par(100, cpe(1e-6, 0.9, w)) + par(1000, cpe(1e-4, 0.8, w))),
    ("randles_warburg_cpe", "R0-p(R1-W1,CPE1)", [20, 500, ("w", 1e-3), 2e-5, ("n", 0.85)],
     lambda w: 20 + par(500 + war(1e-3, w), cpe(2e-5, 0.85, w))),
]


# The program's names of the same circuits, in the same order (bench/impsim_bench.cpp).
PROGRAM_NAMES = ["randles", "r_rq", "two_rc_series", "randles_warburg", "r_r_c_rc", "two_cpe",
                 "r_rw_cpe"]


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def stub_altair():
    """An empty altair module when none is installed: the package imports it for its plots."""
    if importlib.util.find_spec("altair") is None:
        sys.modules["altair"] = types.ModuleType("altair")
        sys.stderr.write("impedance_py_fits.py: altair is not installed; an empty module stands "
                         "in for it (the package imports it for its plots, the fits never use it)\n")


def case(values, z, noise=0.005):
    """The start, frequencies and measured points of a circuit, as the program makes them."""
    import numpy as np
    f32 = lambda v: float(np.float32(v))
    turn = 0
    start = []
    for v in values:
        if isinstance(v, tuple) and v[0] == "n":
            start.append(f32(0.7))
            continue
        truth = v[1] if isinstance(v, tuple) else v
        s = f32(truth * (1.6 if turn % 2 == 0 else 0.6))
        turn += 1
        start.append(1 / (s * math.sqrt(2)) if isinstance(v, tuple) else s)
    g = Normal(5)
    freq, data = [], []
    for i in range(70):
        f = 1e5 * 10 ** (-i / 10)
        zi = z(2 * math.pi * f)
        re = f32(zi.real + noise * abs(zi) * g())
        im = f32(zi.imag + noise * abs(zi) * g())
        freq.append(f32(f))
        data.append(complex(re, im))
    return start, np.array(freq), np.array(data)


def package_fits(circuit, start, freq, data, repeats):
    """CPU milliseconds of each fit, the last fit's error and its fitted values."""
    import numpy as np
    from impedance.models.circuits import CustomCircuit
    times = []
    for _ in range(repeats):
        model = CustomCircuit(circuit, initial_guess=list(start))
        t0 = time.process_time()
        model.fit(freq, data)
        times.append(1e3 * (time.process_time() - t0))
    fitted = model.predict(freq)
    error = math.sqrt(float(np.mean(np.abs(fitted - data) ** 2 / np.abs(data) ** 2)))
    return times, error, list(model.parameters_)


def program_fit(bench, name, repeats):
    """The median CPU milliseconds of the program's fit of one circuit, and its error."""
    out = subprocess.run(
        [bench, f"--benchmark_filter=^BM_DrawnFit/{name}_drawn_noisy$",
         f"--benchmark_repetitions={repeats}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    # One repetition gives no aggregates: its own run is the median.
    for b in [b for b in runs if b.get("aggregate_name") == "median"] or runs:
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        return b["cpu_time"] * scale, b["error"]
    raise RuntimeError(f"impsim_bench gave no figure for {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0],
                                     usage=__doc__.strip().splitlines()[4].split(": ", 1)[1])
    parser.add_argument("package", metavar="PACKAGE_PATH",
                        help="the folder that holds the impedance package")
    parser.add_argument("repeats", metavar="REPEATS", nargs="?", type=int, default=5)
    parser.add_argument("--beside", metavar="IMPSIM_BENCH")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--noise", type=float, default=0.005)
    args = parser.parse_args()
    if not os.path.isdir(os.path.join(args.package, "impedance")):
        sys.stderr.write("impedance_py_fits.py: no impedance package in %s: give the folder that "
                         "holds the package (a checkout of impedance.py or its site-packages)\n"
                         % args.package)
        return 2
    if args.beside and args.noise != 0.005:
        sys.stderr.write("impedance_py_fits.py: the program's benchmark fits data with 0.005 "
                         "noise; --noise goes without --beside\n")
        return 2
    if args.beside and not os.access(args.beside, os.X_OK):
        sys.stderr.write("impedance_py_fits.py: %s is missing: build impsim_bench first\n"
                         % args.beside)
        return 2
    os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
    sys.path.insert(0, args.package)
    stub_altair()
    cases = [(name, circuit, case(values, z, args.noise)) for name, circuit, values, z in CIRCUITS]

    if not args.beside:
        print("noise %g; circuit  cpu_ms_median  cpu_ms_all  error  fitted values" % args.noise)
        for name, circuit, (start, freq, data) in cases:
            times, error, fitted = package_fits(circuit, start, freq, data, args.repeats)
            print("%s  %.1f  %s  %.6g  %s" % (name, statistics.median(times),
                                              " ".join("%.1f" % t for t in times), error,
                                              " ".join("%.6g" % v for v in fitted)))
        return 0

    print("CPU: %s, %d CPUs; program: %s; package: %s; OPENBLAS_NUM_THREADS=%s"
          % (cpu_model(), os.cpu_count(), os.path.realpath(args.beside),
             os.path.realpath(args.package), os.environ["OPENBLAS_NUM_THREADS"]))
    print("round  circuit              load (1/5/15 min)  program ms  package ms  program/package"
          "  program error  package error")
    ours = {name: [] for name, _, _ in cases}
    theirs = {name: [] for name, _, _ in cases}
    errors = {}
    for r in range(args.rounds):
        for (name, circuit, (start, freq, data)), program in zip(cases, PROGRAM_NAMES):
            before = load()
            mine, my_error = program_fit(args.beside, program, args.repeats)
            times, error, _ = package_fits(circuit, start, freq, data, args.repeats)
            peer = statistics.median(times)
            ours[name].append(mine)
            theirs[name].append(peer)
            errors[name] = (my_error, error)
            print("%5d  %-19s  %-17s  %10.1f  %10.1f  %15.2f  %13.4g  %13.4g"
                  % (r + 1, name, before, mine, peer, mine / peer, my_error, error))
    print("median over %d rounds (CPU ms; load now %s):" % (args.rounds, load()))
    print("circuit              program  package  program/package")
    for name, _, _ in cases:
        mine, peer = statistics.median(ours[name]), statistics.median(theirs[name])
        print("%-19s  %8.1f  %7.1f  %15.2f" % (name, mine, peer, mine / peer))
    return 0


if __name__ == "__main__":
    sys.exit(main())
