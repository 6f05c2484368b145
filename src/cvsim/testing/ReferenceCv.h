#pragma once
// An independent simulation of a cyclic voltammogram behind an uncompensated resistance, for
// the tests that hold the kernel and the fit against it.
#include <cmath>
#include <vector>

#include "cvsim/CvPeaks.h"

// An independent reference for a reversible couple O + e = R behind an uncompensated
// resistance: a uniform grid with a half cell at the electrode, backward Euler with eight
// sub-steps per step, the surface flux from superposing each species' response to the old
// profile and to a unit flux (one constant tridiagonal matrix per species), and the ohmic drop
// by bisection on d = Ru (i_f(E + d) + i_c), where i_c = -C dE_electrode/dt.
struct ReferenceCv {
    static constexpr double kF = 96485.3, kR = 8.31451, kT = 298.15;
    double conc = 0.0021, D = 7.3e-6, area = 0.196, v = 0.41;  // mol/L, cm2/s, cm2, V/s
    double ko = 1, Eo = 0, alpha = 0.5, Ru = 0, cdl = 0;        // cm/s, V, -, ohm, uF
    double highE = 0.35, lowE = -0.45;
    double step = 0.001;  // V between points
    std::vector<double> E, i;  // one point per step after the start, reduction positive

    void Run() {
        const double f = kF / (kR * kT), bulk = conc / 1000;
        const int sub = 8;
        const double dt = step / v / sub;
        const int half = int(std::lround((highE - lowE) / step));
        const double total = 2 * half * step / v;
        const double dx = std::sqrt(D * dt / 0.5);  // lambda 0.5
        const int m = int(6 * std::sqrt(D * total) / dx) + 10;
        const double lam = D * dt / (dx * dx);
        // Thomas factors of the one matrix: row 0 (1 + 2 lam) c0 - 2 lam c1, rows k
        // -lam c(k-1) + (1 + 2 lam) ck - lam c(k+1); the node past m holds the bulk.
        std::vector<double> diag(size_t(m) + 1, 1 + 2 * lam), upper(size_t(m) + 1, -lam), cp(size_t(m) + 1), mp(size_t(m) + 1);
        upper[0] = -2 * lam;
        cp[0] = upper[0] / diag[0];
        mp[0] = diag[0];
        for (int k = 1; k <= m; ++k) {
            mp[size_t(k)] = diag[size_t(k)] + lam * cp[size_t(k - 1)];
            cp[size_t(k)] = upper[size_t(k)] / mp[size_t(k)];
        }
        auto solve = [&](const std::vector<double>& old, double edge, std::vector<double>& x) {
            x = old;
            x[size_t(m)] += lam * edge;
            x[0] /= mp[0];
            for (int k = 1; k <= m; ++k) x[size_t(k)] = (x[size_t(k)] + lam * x[size_t(k - 1)]) / mp[size_t(k)];
            for (int k = m - 1; k >= 0; --k) x[size_t(k)] -= cp[size_t(k)] * x[size_t(k + 1)];
        };
        std::vector<double> unit(size_t(m) + 1, 0.0), u, p, r;
        unit[0] = -2 * dt / dx;  // O loses the flux J, R gains it
        solve(unit, 0, u);
        std::vector<double> O(size_t(m) + 1, bulk), R(size_t(m) + 1, 0.0);
        double applied = highE, electrode = highE;
        E.clear(), i.clear();
        for (int point = 1; point <= 2 * half; ++point) {
            for (int s = 1; s <= sub; ++s) {
                const double t = (point - 1) + double(s) / sub;  // steps scanned
                applied = t <= half ? highE - step * t : lowE + step * (t - half);
                solve(O, bulk, p);
                solve(R, 0, r);
                auto flux = [&](double e) {
                    const double kf = ko * std::exp(-alpha * f * (e - Eo)), kb = ko * std::exp((1 - alpha) * f * (e - Eo));
                    return (kf * p[0] - kb * r[0]) / (1 - kf * u[0] - kb * u[0]);
                };
                auto current = [&](double d) {
                    const double e = applied + d;
                    return kF * area * flux(e) - cdl * 1e-6 * (e - electrode) / dt;
                };
                double lo = -3, hi = 3;  // Ru i(E + d) - d falls with d
                for (int k = 0; k < 60 && Ru > 0; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    (Ru * current(mid) - mid > 0 ? lo : hi) = mid;
                }
                const double d = Ru > 0 ? 0.5 * (lo + hi) : 0;
                const double J = flux(applied + d);
                for (int k = 0; k <= m; ++k) {
                    O[size_t(k)] = p[size_t(k)] + J * u[size_t(k)];
                    R[size_t(k)] = r[size_t(k)] - J * u[size_t(k)];
                }
                if (s == sub) {
                    E.push_back(applied);
                    i.push_back(current(d));
                }
                electrode = applied + d;
            }
        }
    }
    // Peak of the first (negative-going) half, refined by the parabola through three points.
    CvPeak Cathodic() const {
        std::vector<float> e(E.begin(), E.end()), y(i.begin(), i.end());
        return FindPeak(e.data(), y.data(), 0, int(E.size()) / 2, true);
    }
};

