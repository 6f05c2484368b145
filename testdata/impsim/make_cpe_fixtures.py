#!/usr/bin/env python3
"""Makes the constant-phase-element fit fixtures in cpe/: spectra of R1 + [(R2 + R3 | C2) | Q1]
(model 7) and R1 + [(R2 + R3 | Q2) | Q1] (model 8) at 7 points a decade, noise-free and with
seeded relative Gaussian noise, each with its true values and the least-squares minimum that
scipy.optimize.least_squares finds from the truth (the reference a circuit fit must reach).
Run once with Debian's python3-scipy; the outputs are checked in and the tests need no Python."""
import numpy as np
from scipy.optimize import least_squares


def model(kind, p, w):
    jw = 1j * w
    par = lambda a, b: a * b / (a + b)
    inner = 1 / (jw * p[5]) if kind == 7 else 1 / (p[5] * jw ** p[6])
    return p[0] + par(p[1] + par(p[4], inner), 1 / (p[2] * jw ** p[3]))


def exponent(kind, k):
    return k == 3 or (kind == 8 and k == 6)


def to_q(kind, p):
    return np.array([v if exponent(kind, k) else np.log(v) for k, v in enumerate(p)])


def to_p(kind, q):
    return [v if exponent(kind, k) else float(np.exp(v)) for k, v in enumerate(q)]


def residuals(kind, q, f, z):
    m = model(kind, to_p(kind, q), 2 * np.pi * f) - z
    return np.concatenate([m.real / np.abs(z), m.imag / np.abs(z)])


TRUTH = {7: [15, 250, 1e-5, 0.82, 1200, 2e-4], 8: [15, 250, 1e-5, 0.82, 1200, 2e-4, 0.9]}
for kind in (7, 8):
    for noise, seed in ((0, 0), (0.005, 41), (0.02, 43)):
        truth = TRUTH[kind]
        f = 1e5 * 10 ** (-np.arange(50) / 7.0)
        z = model(kind, truth, 2 * np.pi * f)
        rnd = np.random.default_rng(seed)
        a = np.abs(z)
        z = z + noise * a * rnd.standard_normal(len(f)) + 1j * noise * a * rnd.standard_normal(len(f))
        # The data as the file holds it.
        rows = ['%.9g %.9g %.9g' % (fv, zv.real, zv.imag) for fv, zv in zip(f, z)]
        back = np.array([[float(v) for v in r.split()] for r in rows])
        f, z = back[:, 0], back[:, 1] + 1j * back[:, 2]
        fit = least_squares(lambda q: residuals(kind, q, f, z), to_q(kind, truth), method='lm',
                            xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
        best = to_p(kind, fit.x)
        cost = float(np.sum(fit.fun ** 2))
        name = 'cpe/model%d-%s.txt' % (kind, 'clean' if noise == 0 else '%gpct' % (100 * noise))
        with open(name, 'w') as out:
            out.write('# model %d, 50 points from 100 kHz down, 7 a decade; %g relative Gaussian '
                      'noise (numpy default_rng(%d)); lsq: scipy least_squares from the truth; '
                      'made by make_cpe_fixtures.py\n' % (kind, noise, seed))
            out.write('# true ' + ' '.join('%.9g' % v for v in truth) + '\n')
            out.write('# lsq ' + ' '.join('%.9g' % v for v in best) + ' objective %.9g\n' % cost)
            out.write('\n'.join(rows) + '\n')
        print(name, cost, np.sqrt(cost / len(f)))
