#!/usr/bin/python3
"""The CV fit's peer on noisy data: the curves cvfit_bench's NoisyFit wrote and fitted, fitted
again by scipy's least squares with a simulation of its own, so that the program's mean ko, Eo
and alpha over the noisy curves can be set beside an independent least-squares fit's.

usage: cvfit_scipy.py FOLDER

FOLDER is the one NoisyFit was given (QEL_CVFIT_CURVES=FOLDER cvfit_bench
--benchmark_filter=NoisyFit): curve-clean.txt (the kernel's curve without noise), curve-NN.txt
(the noisy ones; a line "E I" a point after a header of '#' lines) and engine.txt (the program's
fitted ko, Eo and alpha of each, one line a curve, the clean one first).

The simulation here is not the program's: "A + e = B" (Butler-Volmer, both species' diffusion
coefficients equal, planar semi-infinite diffusion) through the semi-integral of the flux,
solved point by point on a step eight times finer than the data's, the scan linear, the reading
the current at the point's potential. It and the program's kernel are both approximations, so
each side's noisy fits are compared with its own fit of the clean curve: a bias shows as a mean
that moves off the clean fit by more than its standard error. The scale between model and data
is the least-squares one (one factor, solved at every step), the kinetic values the scipy's
trust-region least squares (scipy.optimize.least_squares) over log ko, Eo and alpha.
"""
import glob
import math
import os
import statistics
import sys

import numpy as np
from scipy.optimize import least_squares

F_RT = 96485.33212 / (8.314462618 * 298.15)  # 1/V at 25 deg C
D = 1e-5  # cm2/s
CONC = 1e-6  # mol/cm3 (1 mM)
SUB = 8  # simulation steps a data point


def read_curve(path):
    header = {}
    E, I = [], []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                parts = line[1:].split()
                if len(parts) == 2:
                    header[parts[0]] = float(parts[1])
                continue
            e, i = line.split()
            E.append(float(e))
            I.append(float(i))
    return header, np.array(E), np.array(I)


class Model:
    """Flux of A at the electrode along the potentials of a curve, by the semi-integral."""

    def __init__(self, E, init_e, rate):
        # The fine potentials: SUB steps from the point before (Init E before the first).
        before = np.concatenate(([init_e], E[:-1]))
        frac = (np.arange(1, SUB + 1) / SUB)[None, :]
        self.fine = (before[:, None] + (E - before)[:, None] * frac).ravel()
        step = np.abs(np.diff(np.concatenate(([init_e], E)))).mean()
        self.h = step / SUB / rate  # s
        n = len(self.fine)
        j = np.arange(n + 1, dtype=float)
        self.w = np.sqrt(j[1:]) - np.sqrt(j[:-1])  # w[m]: weight of the flux m steps back
        self.c0 = 2 * math.sqrt(self.h / math.pi) / math.sqrt(D)

    def flux(self, ko, eo, alpha):
        x = F_RT * (self.fine - eo)
        kf = ko * np.exp(-alpha * x)
        kb = ko * np.exp((1 - alpha) * x)
        n = len(self.fine)
        J = np.zeros(n)
        wr = self.w[::-1]  # wr[n-1-m] = w[m]
        for k in range(n):
            # The semi-integral of the earlier fluxes, seen at step k.
            S = np.dot(J[:k], wr[n - 1 - k : n - 1]) if k else 0.0
            a = (kf[k] + kb[k]) * self.c0
            J[k] = (kf[k] * CONC - a * S) / (1 + a)
        return J[SUB - 1 :: SUB]


def fit(model, I, start):
    def residual(p):
        s = model.flux(math.exp(p[0]), p[1], p[2])
        scale = np.dot(I, s) / np.dot(s, s)
        return (I - scale * s) / np.abs(I).max()

    r = least_squares(residual, [math.log(start[0]), start[1], start[2]], x_scale=[0.1, 0.005, 0.01],
                      xtol=1e-10, ftol=1e-12, gtol=1e-12)
    return math.exp(r.x[0]), r.x[1], r.x[2]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    clean_header, E, clean = read_curve(os.path.join(folder, "curve-clean.txt"))
    model = Model(E, clean_header["init_e"], clean_header["scan_rate"])
    truth = (clean_header["ko"], clean_header["eo"], clean_header["alpha"])
    engine = []
    with open(os.path.join(folder, "engine.txt")) as f:
        for line in f:
            if not line.startswith("#"):
                engine.append(tuple(float(v) for v in line.split()[:3]))
    ours = [fit(model, clean, truth)]
    for path in sorted(glob.glob(os.path.join(folder, "curve-[0-9]*.txt"))):
        _, _, noisy = read_curve(path)
        ours.append(fit(model, noisy, truth))
        print("%-14s scipy ko %.6f Eo %.6f alpha %.5f" % (os.path.basename(path), *ours[-1]), flush=True)
    print("truth: ko %g Eo %g alpha %g; noise %g of the peak; %d noisy curves of %d points"
          % (*truth, clean_header["noise"], len(ours) - 1, len(E)))
    for name, rows in (("program", engine), ("scipy", ours)):
        if len(rows) < 3:
            continue
        print("%-8s clean: ko %.6f Eo %.6f alpha %.5f" % (name, *rows[0]))
        for k, label in enumerate(("ko", "Eo", "alpha")):
            values = [r[k] for r in rows[1:]]
            mean, sd = statistics.mean(values), statistics.stdev(values)
            se = sd / math.sqrt(len(values))
            print("%-8s noisy %-5s mean %.6f sd %.6f, mean - clean %+.6f (%.1f standard errors)"
                  % (name, label, mean, sd, mean - rows[0][k], (mean - rows[0][k]) / se if se > 0 else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
