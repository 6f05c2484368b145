#include "AcReference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace runcheck {

namespace {

constexpr double kFaraday = 96485.33212, kGas = 8.314462618, kPi = 3.14159265358979323846;
// Time steps per period of the sine (a multiple of four: each quarter whole). Backward Euler
// shifts the phase of a periodic response by about a step but its magnitude only to second
// order, about 2e-4 here.
constexpr int kStepsPerPeriod = 64;
// After a step of the staircase the first time step is cut into halving pieces, so that the
// 1/sqrt(t) charge of the jump is followed from a thousandth of a step on.
constexpr int kJumpPieces = 10;
constexpr double kGrowth = 1.06, kDepth = 6;

// Backward Euler on the grid for one step length: the interior rows
// -l c[i-1] + (1 + l + r) c[i] - r c[i+1] = old c[i], eliminated once, and the profile's
// response to a unit surface concentration from nothing (with its inventory of O).
struct Elimination {
    double dt = 0;
    std::vector<double> inverse, gamma, left;  // inverse: 1 / pivot
    std::vector<double> unit;
    double unitInventory = 0;
};

// The profile after one step from `from` with the surface held at c0 (the far end kept).
void Solve(const Elimination& e, double c0, const std::vector<double>& from, std::vector<double>& to,
           std::vector<double>& delta)
{
    const size_t n = from.size();
    delta[0] = c0;
    for (size_t i = 1; i + 1 < n; ++i) delta[i] = (from[i] + e.left[i] * delta[i - 1]) * e.inverse[i];
    to[0] = c0;
    to[n - 1] = from[n - 1];
    for (size_t i = n - 1; i-- > 1;) to[i] = delta[i] + e.gamma[i] * to[i + 1];
}

Elimination Eliminate(const std::vector<double>& x, const std::vector<double>& w, double d, double dt)
{
    const size_t n = x.size();
    Elimination e;
    e.dt = dt;
    e.inverse.assign(n, 1);
    e.gamma.assign(n, 0);
    e.left.assign(n, 0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double hl = x[i] - x[i - 1], hr = x[i + 1] - x[i];
        const double l = dt * d / (w[i] * hl), r = dt * d / (w[i] * hr);
        e.left[i] = l;
        e.inverse[i] = 1 / (1 + l + r - l * e.gamma[i - 1]);
        e.gamma[i] = r * e.inverse[i];
    }
    std::vector<double> zero(n, 0), delta(n, 0);
    e.unit.assign(n, 0);
    Solve(e, 1, zero, e.unit, delta);
    for (size_t i = 0; i < n; ++i) e.unitInventory += w[i] * e.unit[i];
    return e;
}

}  // namespace

std::vector<AcReading> SimulateAcStaircase(const AcCell& cell, const AcProgram& program)
{
    std::vector<AcReading> out;
    if (!(program.frequency > 0) || !(program.period > 0) || program.steps <= 0 || program.cycles <= 0)
        return out;
    const double f = cell.electrons * kFaraday / (kGas * cell.kelvin);
    const double d = cell.diffusion;
    const double dt = 1 / (program.frequency * kStepsPerPeriod);
    // Step s begins at the time step nearest s periods, so that the sine's phase at each step
    // does not drift from the program's (the decay left of a step projects on the quarter sums
    // by that phase).
    auto begins = [&](int s) { return std::lround(double(s) * program.period / dt); };
    const long lead = std::max(0L, std::lround(program.lead / dt));
    const long settle = std::max(0L, long(std::ceil(program.settle / dt - 1e-9)));
    const long window = long(program.cycles) * kStepsPerPeriod;
    if (settle + window > begins(1)) return out;  // the measurement would run into the next step

    // The grid: the first spacing resolves the shortest piece after a jump; six diffusion
    // lengths of the whole run deep.
    const double shortest = dt / double(1L << kJumpPieces);
    const double total = double(lead + begins(program.steps)) * dt;
    std::vector<double> x{0};
    double h = 0.25 * std::sqrt(d * shortest);
    while (x.back() < kDepth * std::sqrt(d * total)) {
        x.push_back(x.back() + h);
        h *= kGrowth;
    }
    const size_t n = x.size();
    // Control-volume widths: the inventory of O is sum w_i c_i.
    std::vector<double> w(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        w[i] += (x[i + 1] - x[i]) / 2;
        w[i + 1] += (x[i + 1] - x[i]) / 2;
    }
    const Elimination regular = Eliminate(x, w, d, dt);
    // pieces[k]: a step of dt / 2^k.
    std::array<Elimination, kJumpPieces + 1> pieces;
    for (int k = 1; k <= kJumpPieces; ++k) pieces[size_t(k)] = Eliminate(x, w, d, dt / double(1L << k));

    const double nfa = cell.electrons * kFaraday * cell.area;
    const double cap = cell.capacitance * cell.area;
    // O at the surface at the interface potential e, and its slope.
    auto surface = [&](double e, double* slope) {
        const double s = cell.bulk / (1 + std::exp(-f * (e - cell.formalPotential)));
        if (slope) *slope = f * s * (1 - s / cell.bulk);
        return s;
    };
    auto inventory = [&](const std::vector<double>& c) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += w[i] * c[i];
        return s;
    };
    std::vector<double> c(n, cell.bulk), rest(n, 0), delta(n, 0);
    double interface = program.before;
    // One implicit step towards the applied potential: the charge passed (C, cathodic
    // positive). The current through the solution resistance sets the interface at
    // applied + R i, i the mean current of the step: the loss of O to the surface (linear in
    // the surface concentration) less what charges the double layer.
    auto implicitStep = [&](const Elimination& el, double applied) {
        const double before = inventory(c);
        Solve(el, 0, c, rest, delta);
        const double empty = before - inventory(rest);
        auto current = [&](double e, double* slope) {
            double ds = 0;
            const double i = (nfa * (empty - surface(e, &ds) * el.unitInventory) - cap * (e - interface)) / el.dt;
            if (slope) *slope = -(nfa * ds * el.unitInventory + cap) / el.dt;
            return i;
        };
        double e = applied;
        if (cell.resistance > 0) {
            // The residual e - applied - R i(e) rises with e: Newton steps kept in a bracket.
            double lo = applied - 5, hi = applied + 5;
            for (int it = 0; it < 100 && hi - lo > 1e-13; ++it) {
                double slope = 0;
                const double r = e - applied - cell.resistance * current(e, &slope);
                if (std::fabs(r) < 1e-13) break;
                if (r > 0) hi = e;
                else lo = e;
                double next = e - r / (1 - cell.resistance * slope);
                if (!(next > lo && next < hi)) next = (lo + hi) / 2;
                e = next;
            }
        }
        const double q = current(e, nullptr) * el.dt;
        const double c0 = surface(e, nullptr);
        for (size_t i = 0; i < n; ++i) c[i] = rest[i] + c0 * el.unit[i];
        interface = e;
        return q;
    };
    auto timeStep = [&](double applied, bool jump) {
        if (!jump) return implicitStep(regular, applied);
        // Pieces of dt/2^10, dt/2^10, dt/2^9, ... dt/2: together dt.
        double q = implicitStep(pieces[kJumpPieces], applied);
        for (int k = kJumpPieces; k >= 1; --k) q += implicitStep(pieces[size_t(k)], applied);
        return q;
    };
    for (long k = 0; k < lead; ++k) timeStep(program.before, k == 0);

    long phase = 0;  // time steps since the sine began
    for (int s = 0; s < program.steps; ++s) {
        const double dc = program.before + double(s + 1) * program.step;
        double quarter[4] = {0, 0, 0, 0};
        const long length = begins(s + 1) - begins(s);
        for (long k = 0; k < length; ++k, ++phase) {
            const long p = phase % kStepsPerPeriod;
            const double e = dc + program.amplitude * std::sin(2 * kPi * (double(p) + 0.5) / kStepsPerPeriod);
            const double q = timeStep(e, k == 0);
            if (k >= settle && k < settle + window) quarter[p * 4 / kStepsPerPeriod] += q;
        }
        // The mean current of each quarter over the periods measured.
        const double span = double(program.cycles) / (4 * program.frequency);
        AcReading r;
        r.e = dc;
        r.inPhase = (quarter[0] + quarter[1] - quarter[2] - quarter[3]) / (4 * span);
        r.quadrature = (quarter[0] - quarter[1] - quarter[2] + quarter[3]) / (4 * span);
        r.magnitude = std::hypot(r.inPhase, r.quadrature);
        out.push_back(r);
    }
    return out;
}

double AcClosedForm(const AcCell& cell, double frequency, double amplitude, double e)
{
    const double n = cell.electrons, f = n * kFaraday / (kGas * cell.kelvin);
    const double peak = n * n * kFaraday * kFaraday * cell.area * cell.bulk *
                        std::sqrt(2 * kPi * frequency * cell.diffusion) * amplitude / (4 * kGas * cell.kelvin);
    const double ch = std::cosh(f * (e - cell.formalPotential) / 2);
    return 2 / kPi * peak / (ch * ch);
}

}  // namespace runcheck
