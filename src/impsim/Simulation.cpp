#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "impsim/ImpCircuit.h"
#include "platform/Ui.h"

using namespace impsim;

namespace {
// Grid points below the highest frequency: whole steps of 1/pointsPerDecade decade that stay
// above the lower limit. A limit a whole number of steps away counts, though its float value
// may lie a rounding past the exact step (0.01f to 1000 at 12 a decade is 60 steps).
// -1 when the limits give no finite count.
double StepsDownTo(double low, double high, int pointsPerDecade) {
    if (!(low > 0) || !std::isfinite(low) || !std::isfinite(high) || high < low) return -1;
    return std::floor(std::log10(high / low * (1 + 1e-6)) * pointsPerDecade);
}

// The frequency k steps below the highest, from its index: a product of steps would drift.
// The grid hangs from the upper limit, as a scan's frequencies do, so a spectrum simulated over
// a measurement's limits lies on its frequencies and its top is the limit asked for; the lowest
// point is the limit itself when that is a whole number of steps away.
float GridFrequency(float low, float high, int k, int last, int pointsPerDecade) {
    const double f = double(high) * std::pow(10.0, -double(k) / pointsPerDecade);
    return k == last && std::fabs(f / double(low) - 1) < 1e-6 ? low : float(f);
}
}  // namespace

int CImpCircuit::Simulate(DrawContext&) {
    if (m_nElementCount < 3 || m_nWireCount < 1 || m_elements[1].rightCount < 1 ||
        m_elements[2].leftCount < 1) {
        Beep();
        ShowMessage(kMsgInanition, kCaptionInanition, MB_OK);
        return 0;
    }
    if (m_fLowFreq > m_fHighFreq) std::swap(m_fLowFreq, m_fHighFreq);
    if (m_nPointsPerDecade <= 0) m_nPointsPerDecade = 12;
    // A zero or undefined lower limit has no grid: refuse it with the count message.
    const double steps = StepsDownTo(m_fLowFreq, m_fHighFreq, m_nPointsPerDecade);
    if (steps < 1 || steps + 1 > kFitSize) {
        ShowMessage(kMsgPointCount, kCaptionPointCount, MB_OK);
        return 0;
    }
    const int count = int(steps) + 1;
    m_nMeasuredCount = count;
    m_nFirstPoint = 0;
    m_nEndPoint = count;
    MakeFrequencyGrid();
    SimulateAll();
    return 1;
}

void CImpCircuit::MakeFrequencyGrid() {
    const int count = std::min(m_nMeasuredCount, kFitSize);
    if (count < 1) return;
    const int perDecade = m_nPointsPerDecade > 0 ? m_nPointsPerDecade : 12;
    // Point 0 is the highest frequency, the last point the lowest.
    for (int i = 0; i < count; ++i)
        m_omega[i] = GridFrequency(m_fLowFreq, m_fHighFreq, i, count - 1, perDecade) * kTwoPiSim;
    for (int i = 0; i < count; ++i) m_sqrtOmega[i] = sqrtf(m_omega[i]);
}

// A fit asks for the spectrum of the same values many times over; while it runs, each distinct
// evaluation is computed once and every repeat is answered with what it computed, down to the
// bit (the curve, the last point's value and each element's last impedance).
void CImpCircuit::SimulateAll() {
    m_lastResult = nullptr;
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    if (end <= first) return;
    ++m_nSimulations;
    const bool model = IsClosedFormModel();
    if (!model && !m_bWiringHeld && CheckPlanWiring() && m_cache) m_cache->Clear();
    SimulationCache* cache = m_cache && m_cache->Active(first, end) ? m_cache.get() : nullptr;
    const int last = std::min(m_nElementCount, kMaxRecords - 1);
    SimulationCache::Key key;
    const int n = end - first;
    if (cache) {
        MakeKey(key, first, end);
        if (float* r = cache->Find(key)) {
            ++cache->hits;
            m_lastResult = r;
            std::copy(r, r + n, m_simRe + first);
            std::copy(r + n, r + 2 * n, m_simIm + first);
            if (!model) {  // the closed forms leave these as they were
                m_circuitRe = r[2 * n];
                m_circuitIm = r[2 * n + 1];
                // The network sets only its elements' impedances (3 .. last).
                for (int k = 3; k <= last; ++k) {
                    m_elements[k].zRe = r[2 * n + 2 + 2 * k];
                    m_elements[k].zIm = r[2 * n + 3 + 2 * k];
                }
            }
            return;
        }
        ++cache->misses;
    }
    if (model)
        ModelImpedance();
    else
        SimulateNetwork(first, end, cache);
    if (!cache) return;
    float* r = cache->Store(key);
    m_lastResult = r;
    std::copy(m_simRe + first, m_simRe + end, r);
    std::copy(m_simIm + first, m_simIm + end, r + n);
    r[2 * n] = m_circuitRe;
    r[2 * n + 1] = m_circuitIm;
    for (int k = 3; k <= last; ++k) {
        r[2 * n + 2 + 2 * k] = m_elements[k].zRe;
        r[2 * n + 3 + 2 * k] = m_elements[k].zIm;
    }
}

// The error of an evaluation the cache holds is kept with it: a repeat is answered without
// working it out again. FitError also clears the curve's tiny parts; an evaluation whose curve
// had any keeps going through it, so the curve is left as FitError leaves it.
float CImpCircuit::Evaluate() {
    SimulateAll();
    float* r = m_lastResult;
    if (!r) return FitError();
    const int slot = m_cache->ErrorSlot();
    if (r[slot + 1] == 1.0f) return r[slot];
    const float error = FitError();
    if (!m_bCurveChanged) {
        r[slot] = error;
        r[slot + 1] = 1.0f;
    }
    return error;
}

// Element by element over a block of points (what stays the same from point to point worked
// out once), then the reduction point by point on those impedances.
void CImpCircuit::SimulateNetwork(int first, int end, SimulationCache* cache) {
    constexpr int kBlock = kSimBlock;
    const int last = std::min(m_nElementCount, kMaxRecords - 1);
    const int E = std::min(m_nElementCount, kMaxElement);
    if (cache && m_plan.state == ReductionPlan::kReady && m_plan.E == E)
        return ReplayWindow(first, end, *cache);
    float re[kMaxRecords][kBlock], im[kMaxRecords][kBlock];
    const float* powers[kMaxRecords] = {};
    if (cache)
        for (int k = 3; k <= last; ++k) {
            const ImpElement& e = m_elements[k];
            if (e.kind != kCpe) continue;
            powers[k] = cache->Powers(k, e.param[1], [&](float* table) {
                for (int i = first; i < end; ++i) table[i - first] = powf(m_omega[i], e.param[1]);
            });
        }
    for (int b = first; b < end; b += kBlock) {
        const int count = std::min(kBlock, end - b);
        for (int k = 3; k <= last; ++k)
            ElementImpedances(k, b, count, re[k], im[k], powers[k] ? powers[k] + (b - first) : nullptr);
        // Point by point until a plan of the reduction is at hand (the first point makes it).
        int j = 0;
        for (; j < count && !(m_plan.state == ReductionPlan::kReady && m_plan.E == E); ++j) {
            for (int k = 3; k <= last; ++k) {
                m_elements[k].zRe = re[k][j];
                m_elements[k].zIm = im[k][j];
            }
            ReduceAtPoint();
            m_simRe[b + j] = m_circuitRe;
            m_simIm[b + j] = m_circuitIm;
        }
        if (j < count) ReplayBlock(j, count, re, im, m_simRe + b, m_simIm + b);
    }
}

void CImpCircuit::MakeKey(SimulationCache::Key& key, int first, int end) const {
    const int E = std::clamp(m_nElementCount, 2, kMaxElement);
    uint32_t* w = key.word;
    int n = 0;
    w[n++] = uint32_t(m_nModel);
    w[n++] = uint32_t(E);
    w[n++] = uint32_t(first);
    w[n++] = uint32_t(end);
    // Two chains hashed from the values as they are read (not read back from the key, whose
    // stores may not have landed), then a final mix that brings the high bits down to the low
    // ones the cache's sets are chosen by.
    uint64_t a = (0x9E3779B97F4A7C15ull ^ (uint64_t(w[0]) | uint64_t(w[1]) << 32)) * 0xFF51AFD7ED558CCDull;
    uint64_t b = (0xC2B2AE3D27D4EB4Full ^ (uint64_t(w[2]) | uint64_t(w[3]) << 32)) * 0xC4CEB9FE1A85EC53ull;
    for (int i = 3; i <= E; ++i) {
        const ImpElement& e = m_elements[i];
        uint32_t p[3];
        std::memcpy(p, e.param, sizeof p);
        w[n] = uint32_t(e.kind);
        w[n + 1] = p[0];
        w[n + 2] = p[1];
        w[n + 3] = p[2];
        n += 4;
        a = (a ^ (uint64_t(uint32_t(e.kind)) | uint64_t(p[0]) << 32)) * 0xFF51AFD7ED558CCDull;
        b = (b ^ (uint64_t(p[1]) | uint64_t(p[2]) << 32)) * 0xC4CEB9FE1A85EC53ull;
    }
    uint64_t h = a ^ (b + (a >> 23));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    key.size = n;
    key.hash = h;
}
