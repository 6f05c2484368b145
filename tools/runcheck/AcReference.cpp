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
// -l c[i-1] + (1 + l + r) c[i] - r c[i+1] = old c[i], eliminated once.
struct Elimination {
    double dt = 0;
    std::vector<double> inverse, gamma, left;  // 1 / pivot
};

Elimination Eliminate(const std::vector<double>& x, double d, double dt)
{
    const size_t n = x.size();
    Elimination e;
    e.dt = dt;
    e.inverse.assign(n, 1);
    e.gamma.assign(n, 0);
    e.left.assign(n, 0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double hl = x[i] - x[i - 1], hr = x[i + 1] - x[i], w = (hl + hr) / 2;
        const double l = dt * d / (w * hl), r = dt * d / (w * hr);
        e.left[i] = l;
        e.inverse[i] = 1 / (1 + l + r - l * e.gamma[i - 1]);
        e.gamma[i] = r * e.inverse[i];
    }
    return e;
}

// One step from `c` with the surface held at c0 (the far end at the bulk).
void Advance(const Elimination& e, double c0, std::vector<double>& c, std::vector<double>& delta)
{
    const size_t n = c.size();
    delta[0] = c0;
    for (size_t i = 1; i + 1 < n; ++i) delta[i] = (c[i] + e.left[i] * delta[i - 1]) * e.inverse[i];
    c[0] = c0;
    for (size_t i = n - 1; i-- > 1;) c[i] = delta[i] + e.gamma[i] * c[i + 1];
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
    const Elimination regular = Eliminate(x, d, dt);
    // pieces[k]: a step of dt / 2^k.
    std::array<Elimination, kJumpPieces + 1> pieces;
    for (int k = 1; k <= kJumpPieces; ++k) pieces[size_t(k)] = Eliminate(x, d, dt / double(1L << k));

    const double nfa = cell.electrons * kFaraday * cell.area;
    const double cap = cell.capacitance * cell.area;
    auto surface = [&](double e) { return cell.bulk / (1 + std::exp(-f * (e - cell.formalPotential))); };
    auto inventory = [&](const std::vector<double>& c) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += w[i] * c[i];
        return s;
    };
    std::vector<double> c(n, cell.bulk), delta(n, 0);
    double applied = program.before;
    // One time step to `e`: the charge passed (C, cathodic positive).
    auto timeStep = [&](double e, bool jump) {
        const double before = inventory(c);
        if (jump) {
            // Pieces of dt/2^10, dt/2^10, dt/2^9, ... dt/2: together dt.
            Advance(pieces[kJumpPieces], surface(e), c, delta);
            for (int k = kJumpPieces; k >= 1; --k) Advance(pieces[size_t(k)], surface(e), c, delta);
        } else {
            Advance(regular, surface(e), c, delta);
        }
        const double q = nfa * (before - inventory(c)) - cap * (e - applied);
        applied = e;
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
