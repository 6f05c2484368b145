#pragma once
// Physical constants, the default electrode and the reversible couple of the closed-form
// cell (E°' = 0, n = 1, 1 mM, D = 1e-5 cm²/s, 25 °C).
#include <algorithm>
#include <cmath>
#include <vector>

namespace closedform {
inline constexpr double kF = 96485.33212;
inline constexpr double kR = 8.314462618;
inline constexpr double kT = 298.15;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kArea = 0.0707;
inline constexpr double kFRT = kF / (kR * kT);

// n F A C sqrt(D / pi) of the closed-form cell (A s^1/2).
inline double CottrellConstant() { return kF * kArea * 1e-6 * std::sqrt(1e-5 / kPi); }

// The reduced share at the surface of the reversible couple at potential e.
inline double ReducedShare(double e) { return 1 / (1 + std::exp(e * kFRT)); }

// The couple's current as the sum of Cottrell terms of every potential step so far.
class StepSuperposition {
public:
    explicit StepSuperposition(double rest) : m_previous(ReducedShare(rest)) {}
    void StepTo(double at, double potential)
    {
        const double share = ReducedShare(potential);
        m_steps.push_back({at, share - m_previous});
        m_previous = share;
    }
    // A linear scan as steps of 0.1 ms, each at the potential of its end.
    void Ramp(double at, double seconds, double from, double to)
    {
        const int n = int(std::ceil(seconds / 1e-4));
        for (int k = 0; k < n; ++k) StepTo(at + seconds * k / n, from + (to - from) * (k + 1) / n);
    }
    // The mean current over [a, b].
    double Mean(double a, double b) const
    {
        double q = 0;
        for (const Step& s : m_steps)
            q += s.share * 2 * (std::sqrt(std::max(0.0, b - s.at)) - std::sqrt(std::max(0.0, a - s.at)));
        return CottrellConstant() * q / (b - a);
    }

private:
    struct Step {
        double at, share;
    };
    std::vector<Step> m_steps;
    double m_previous;
};
}  // namespace closedform
