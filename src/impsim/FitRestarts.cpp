// Fresh starts for a fit that has settled in a minimum far above the data's scatter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// A fixed sequence of uniform numbers in [0, 1): a fit gives the same result on every machine
// and library (the standard distributions may differ between libraries).
struct Uniform {
    uint64_t state;
    explicit Uniform(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    double operator()() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state >> 11) / 9007199254740992.0;
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * (*this)(); }
};

// What the spectrum says of the sizes its elements can have.
struct Scales {
    double zMin, span, logWLow, logWHigh;
};

}  // namespace

// The candidates are drawn from what the spectrum shows: a resistor alone on a terminal near
// the smallest real part, other resistances up to the real parts' span, each reactive element
// turning over at some frequency of the window with a resistance of that order behind it, an
// exponent anywhere between a half and one. The best of them by the fit's error is the start;
// one within a decade of where the search settled would only lead back there.
bool CImpCircuit::FreshStart(int restart, const float* settled) {
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    if (end - first < 2) return false;
    Scales s{1e300, 0, 1e300, -1e300};
    double zMax = -1e300;
    for (int i = first; i < end; ++i) {
        s.zMin = std::min(s.zMin, double(m_measRe[i]));
        zMax = std::max(zMax, double(m_measRe[i]));
        if (m_omega[i] > 0) {
            s.logWLow = std::min(s.logWLow, std::log(double(m_omega[i])));
            s.logWHigh = std::max(s.logWHigh, std::log(double(m_omega[i])));
        }
    }
    s.span = zMax - s.zMin;
    if (!(s.span > 0) || !(s.logWHigh >= s.logWLow)) return false;
    const ImpElement &L = m_elements[1], &R = m_elements[2];
    auto aloneOnTerminal = [&](int i) {
        const ImpElement& e = m_elements[i];
        return (e.leftCount == 1 && e.left[1] == 1 && L.rightCount == 1 && L.right[1] == -i) ||
               (e.rightCount == 1 && e.right[1] == -2 && R.leftCount == 1 && R.left[1] == i);
    };
    // The searches narrow bounds around their readings; a fresh start may lie anywhere its
    // kind allows.
    for (int i = 3; i <= m_nElementCount; ++i)
        if (m_elements[i].freeCount > 0) SetParameterBounds(i);
    RestoreFixed();
    const int n = m_nFreeTotal;
    float best[kMaxFree], trial[kMaxFree], entry[kMaxFree];
    CollectFree(entry);
    float bestError = 1e30f;
    bool found = false;
    Uniform u(uint64_t(restart) + 1);
    const double ln10 = std::log(10.0);
    const int candidates = 300 * std::max(n, 1);
    // Each fresh start looks in its own band of exponents: a minimum of the wrong shape often
    // holds an exponent far from the true one, and the best candidates overall lie near it.
    static constexpr double kBands[3][2] = {{0.8, 1.0}, {0.6, 0.8}, {0.45, 0.6}};
    const double* band = kBands[restart % 3];
    for (int c = 0; c < candidates; ++c) {
        int j = 0;
        for (int i = 3; i <= m_nElementCount && j < n; ++i) {
            ImpElement& e = m_elements[i];
            if (e.freeCount <= 0) continue;
            const double w = std::exp(u.Between(s.logWLow, s.logWHigh));
            const double r = s.span * std::exp(ln10 * u.Between(-2.5, 0.3));
            double exponent = e.param[1];
            if (e.kind == kCpe && !e.fixed[1]) exponent = u.Between(band[0], band[1]);
            for (int k = 0; k < std::min(e.paramCount, 5) && j < n; ++k) {
                if (e.fixed[k]) continue;
                double v = e.param[k];
                if (IsExponent(e.kind, k)) {
                    v = e.kind == kCpe ? exponent : u.Between(band[0], band[1]);
                } else if (k == 0) {
                    switch (e.kind) {
                    case kResistor:
                        v = aloneOnTerminal(i) && s.zMin > 0
                                ? s.zMin * std::exp(ln10 * u.Between(-0.3, 0.05))
                                : r;
                        break;
                    case kCapacitor: v = 1 / (w * r); break;
                    case kInductor: v = r / w; break;
                    case kCpe: v = 1 / (std::pow(w, exponent) * r); break;
                    case kColeCole:
                    case kColeDavidson: v = r; break;
                    default: v = 1 / (r * std::sqrt(w)); break;  // diffusion, Gerischer
                    }
                } else if (e.kind == kColeCole || e.kind == kColeDavidson) {
                    v = 1 / w;
                } else {
                    v *= std::exp(ln10 * u.Between(-1, 1));
                }
                v = std::clamp(v, double(e.lower[k]), double(std::max(e.lower[k], e.upper[k])));
                trial[j++] = float(v);
            }
        }
        // Within a decade of the settled values in every scale (a tenth in each exponent):
        // the same basin.
        bool near = settled != nullptr;
        j = 0;
        for (int i = 3; i <= m_nElementCount && near; ++i) {
            const ImpElement& e = m_elements[i];
            if (e.freeCount <= 0) continue;
            for (int k = 0; k < std::min(e.paramCount, 5) && near && j < n; ++k) {
                if (e.fixed[k]) continue;
                const double a = trial[j], b = settled[j];
                ++j;
                if (IsExponent(e.kind, k) ? std::fabs(a - b) > 0.1
                                          : !(a > 0 && b > 0) || std::fabs(std::log10(a / b)) > 1)
                    near = false;
            }
        }
        if (near) continue;
        SetFree(trial);
        const float error = Evaluate();
        if (error < bestError) {
            bestError = error;
            std::copy(trial, trial + n, best);
            found = true;
        }
    }
    // Without a candidate the fit can judge, the search goes on from where it was.
    SetFree(found ? best : entry);
    return found;
}

void CImpCircuit::SetFree(const float* values) {
    int j = 0;
    for (int i = 3; i <= m_nElementCount; ++i) {
        ImpElement& e = m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (!e.fixed[k] && j < m_nFreeTotal) e.param[k] = values[j++];
    }
}
