#include "SweepReference.h"

#include <algorithm>
#include <cmath>

namespace runcheck {

namespace {

constexpr double kFaraday = 96485.33212, kGas = 8.314462618;
// Time steps per reading, and the grid: the first spacing a fraction of the diffusion length
// over the time the sweep takes to cross RT/nF, growing by a fixed factor out to six
// diffusion lengths of the whole sweep.
constexpr int kStepsPerReading = 20;
constexpr double kFirstSpacing = 0.01, kGrowth = 1.03, kDepth = 6;

// Solves the interior rows -l c[i-1] + (a0 + l + r) c[i] - r c[i+1] = rhs[i] with c[0] and
// c[n-1] given (Thomas algorithm).
void SolveRows(const std::vector<double>& left, const std::vector<double>& right, double a0,
               const std::vector<double>& rhs, std::vector<double>& c)
{
    const size_t n = c.size();
    std::vector<double> gamma(n, 0), delta(n, 0);
    delta[0] = c[0];
    for (size_t i = 1; i + 1 < n; ++i) {
        const double pivot = a0 + left[i] + right[i] - left[i] * gamma[i - 1];
        gamma[i] = right[i] / pivot;
        delta[i] = (rhs[i] + left[i] * delta[i - 1]) / pivot;
    }
    for (size_t i = n - 1; i-- > 1;) c[i] = delta[i] + gamma[i] * c[i + 1];
}

// The applied potential after `s` volts of sweep along the path.
double PathPotential(const SweepProgram& p, double s)
{
    double e = p.start;
    for (double v : p.vertices) {
        const double leg = std::fabs(v - e);
        if (s <= leg) return e + (v > e ? s : -s);
        s -= leg;
        e = v;
    }
    return e;
}

}  // namespace

std::vector<SweepReading> SimulateSweep(const SweepCell& cell, const SweepProgram& program)
{
    std::vector<SweepReading> out;
    double length = 0, from = program.start;
    for (double v : program.vertices) {
        length += std::fabs(v - from);
        from = v;
    }
    if (!(program.rate > 0) || !(program.reading > 0) || !(length > 0) || !(program.hold >= 0)) return out;
    const double f = cell.electrons * kFaraday / (kGas * cell.kelvin);
    const double d = cell.diffusion;
    const long readings = std::lround(length / program.reading);
    const double dt = program.reading / program.rate / kStepsPerReading;

    std::vector<double> x{0};
    double h = kFirstSpacing * std::sqrt(d / (f * program.rate));
    const double depth = kDepth * std::sqrt(d * (length / program.rate + program.hold));
    while (x.back() < depth) {
        x.push_back(x.back() + h);
        h *= kGrowth;
    }
    const size_t n = x.size();
    std::vector<double> left(n, 0), right(n, 0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double hl = x[i] - x[i - 1], hr = x[i + 1] - x[i];
        left[i] = 2 * dt * d / ((hl + hr) * hl);
        right[i] = 2 * dt * d / ((hl + hr) * hr);
    }
    const double h0 = x[1] - x[0], h1 = x[2] - x[1];
    const double k0 = -(2 * h0 + h1) / (h0 * (h0 + h1)), k1 = (h0 + h1) / (h0 * h1), k2 = -h0 / (h1 * (h0 + h1));
    auto gradient = [&](const std::vector<double>& c) { return k0 * c[0] + k1 * c[1] + k2 * c[2]; };

    // The profile's response to a unit surface concentration, for the first (backward Euler)
    // step and the second-order steps after it.
    std::vector<double> unitFirst(n, 0), unitLater(n, 0), zero(n, 0);
    unitFirst[0] = unitLater[0] = 1;
    SolveRows(left, right, 1.0, zero, unitFirst);
    SolveRows(left, right, 1.5, zero, unitLater);

    const double nfa = cell.electrons * kFaraday * cell.area * d;
    const double cap = cell.capacitance * cell.area;
    std::vector<double> c(n, cell.bulk), previous(n, cell.bulk), rest(n, 0), rhs(n, 0);
    double e = program.start, ePrevious = program.start;
    // Without a hold the double layer charges as the ramp starts; after one it has settled.
    double current = program.hold > 0 ? 0 : cap * program.rate;
    out.reserve(size_t(readings));
    const long holdSteps = std::lround(program.hold / dt);
    long step = 0;
    // One time step to `applied` (V): the profile moves on, `current` becomes the step's end
    // current and the trapezoid of the step's charge is returned.
    auto advance = [&](double applied) {
        const bool first = step == 0;
        const double a0 = first ? 1.0 : 1.5;
        for (size_t i = 0; i < n; ++i) rhs[i] = first ? c[i] : 2 * c[i] - 0.5 * previous[i];
        const double eHistory = first ? e : 2 * e - 0.5 * ePrevious;
        rest[0] = 0;
        rest[n - 1] = cell.bulk;
        SolveRows(left, right, a0, rhs, rest);
        const std::vector<double>& unit = first ? unitFirst : unitLater;
        // Faradaic current alpha + beta c0; the surface follows Nernst at the interface.
        const double alpha = nfa * gradient(rest), beta = nfa * gradient(unit);
        // Nernst, or the Butler-Volmer flux k° (c0 e^(-a x) - (C* - c0) e^((1-a) x)) equal to the
        // diffusion's alpha + beta c0 (in current), x = f (v - E°'); the bound keeps the
        // exponentials finite far past the wave.
        const double rate = cell.electrons * kFaraday * cell.area * cell.rateConstant;
        auto surface = [&](double v) {
            if (!(rate > 0)) return cell.bulk / (1 + std::exp(-f * (v - cell.formalPotential)));
            const double x = std::clamp(f * (v - cell.formalPotential), -300.0, 300.0);
            const double forward = rate * std::exp(-cell.transfer * x);
            const double backward = rate * std::exp((1 - cell.transfer) * x);
            return (alpha + backward * cell.bulk) / (forward + backward - beta);
        };
        auto surfaceSlope = [&](double v) {
            if (!(rate > 0)) {
                const double s = surface(v);
                return f * s * (1 - s / cell.bulk);
            }
            const double h = 1e-7;
            return (surface(v + h) - surface(v - h)) / (2 * h);
        };
        auto residual = [&](double v) {
            return v - applied - cell.resistance * (alpha + beta * surface(v) - cap * (a0 * v - eHistory) / dt);
        };
        double lo = applied - 5, hi = applied + 5, v = e;
        for (int it = 0; it < 200 && hi - lo > 1e-14; ++it) {
            const double r = residual(v);
            if (r > 0) hi = v;
            else lo = v;
            const double slope = 1 - cell.resistance * (beta * surfaceSlope(v) - cap * a0 / dt);
            double next = v - r / slope;
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            if (std::fabs(next - v) < 1e-14) break;
            v = next;
        }
        const double c0 = surface(v);
        previous = c;
        for (size_t i = 0; i < n; ++i) c[i] = rest[i] + c0 * unit[i];
        const double next = alpha + beta * c0 - cap * (a0 * v - eHistory) / dt;
        const double charge = 0.5 * (current + next) * dt;
        current = next;
        ePrevious = e;
        e = v;
        ++step;
        return charge;
    };
    for (long j = 0; j < holdSteps; ++j) advance(program.start);
    for (long k = 0; k < readings; ++k) {
        SweepReading reading;
        reading.e = PathPotential(program, double(k) * program.reading);
        double charge = 0;
        for (int j = 0; j < kStepsPerReading; ++j)
            charge += advance(PathPotential(program, double(step - holdSteps + 1) * dt * program.rate));
        reading.i = charge / (dt * kStepsPerReading);
        out.push_back(reading);
    }
    return out;
}

}  // namespace runcheck
