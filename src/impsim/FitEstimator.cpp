/*
 * Reads starting values for a circuit fit straight from features of the measured spectrum: flat
 * ends, the smallest real part, the lowest frequency and circular arcs. TryEstimate drives it. It
 * saves the current values, has EstimateParameters write the readings into the elements, and
 * restores the saved values unless the error drops. The readings come from ReadEstimates, or from
 * the simulation cache while the circuit's signature is unchanged. Connectors are signed numbers
 * throughout: -i is the left side of element i and +i its right side, with elements 1 and 2 as the
 * terminals.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// Returns the link list on one side of an element, chosen by the sign of c. Entries are read from
// index 1 up to count, so index 0 is not a link; count is clamped to keep a bad stored value from
// running past the array.
const int32_t* List(const ImpElement* el, int c, int& count) {
    const ImpElement& e = el[c < 0 ? -c : c];
    count = std::clamp(c < 0 ? e.leftCount : e.rightCount, 0, kMaxLinks);
    return c < 0 ? e.left : e.right;
}

bool Holds(const ImpElement* el, int c, int wanted) {
    int n;
    const int32_t* l = List(el, c, n);
    for (int k = 1; k <= n; ++k)
        if (l[k] == wanted) return true;
    return false;
}

// Element i's two connectors are joined by a path of elements that carry direct current
// (resistors, inductors, the transmissive diffusion, the Cole and Gerischer elements): then the
// lowest frequencies pass beside it and do not show its own impedance.
bool BypassedAtLowFrequency(const ImpElement* el, int last, int i) {
    // Union-find over connectors. The offset moves -kMaxElement..kMaxElement onto indices 0..2 *
    // kMaxElement, so last must not exceed kMaxElement.
    constexpr int kOffset = kMaxElement;
    int parent[2 * kMaxElement + 1];
    for (int k = 0; k <= 2 * kMaxElement; ++k) parent[k] = k;
    auto root = [&](int c) {
        int r = c + kOffset;
        while (parent[r] != r) r = parent[r] = parent[parent[r]];
        return r;
    };
    auto join = [&](int a, int b) { parent[root(a)] = root(b); };
    // First merge connectors that are wired together. Zero or out-of-range links are skipped,
    // which also keeps root() inside the parent array.
    for (int k = 1; k <= last; ++k) {
        for (int j = 1; j <= std::clamp(el[k].leftCount, 0, kMaxLinks); ++j)
            if (std::abs(el[k].left[j]) <= last && el[k].left[j] != 0) join(-k, el[k].left[j]);
        for (int j = 1; j <= std::clamp(el[k].rightCount, 0, kMaxLinks); ++j)
            if (std::abs(el[k].right[j]) <= last && el[k].right[j] != 0) join(k, el[k].right[j]);
    }
    // Then let each conducting element merge its own two sides. Starting at 3 leaves the terminals
    // unbridged, and element i is left out because only a path beside it counts.
    for (int k = 3; k <= last; ++k) {
        const int kind = el[k].kind;
        const bool dc = kind == kResistor || kind == kInductor || kind == kColeCole ||
                        kind == kColeDavidson || kind == kFiniteDiffusion || kind == kGerischer;
        if (k != i && dc) join(-k, k);
    }
    return root(-i) == root(i);
}

void Pin(ImpElement& e, double value, double lowFactor, double highFactor) {
    e.param[0] = float(value);
    e.lower[0] = float(value * lowFactor);
    e.upper[0] = float(value * highFactor);
}

}  // namespace

// Radius of the circle through three points. Subtracting the circle equation at point 1 from those
// at points 2 and 3 leaves two linear equations for the centre, solved by Cramer's rule. For
// (0,0), (1,1), (2,0) the determinant is -8, the centre (1,0) and the radius 1. Points on a line,
// or coinciding, give 1e20, which the arc search rejects.
double CImpCircuit::CircleRadius(double x1, double y1, double x2, double y2, double x3,
                                 double y3) {
    const double a11 = 2 * (x2 - x1), a12 = 2 * (y2 - y1);
    const double b1 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const double a21 = 2 * (x3 - x1), a22 = 2 * (y3 - y1);
    const double b2 = x3 * x3 - x1 * x1 + y3 * y3 - y1 * y1;
    const double det = a11 * a22 - a21 * a12;
    if (std::fabs(det) <= 1e-20) return 1e20;
    const double cx = (b1 * a22 - b2 * a12) / det, cy = (a11 * b2 - a21 * b1) / det;
    return std::hypot(cx - x1, cy - y1);
}

// Two connectors meet at one node: the same connector, wired directly, or through the list of
// one other connector (whatever its element, it only names the node).
static bool SameNode(const ImpElement* el, int p, int q, bool direct) {
    if (p == q || Holds(el, p, q)) return true;
    if (direct) return false;
    int n;
    const int32_t* l = List(el, p, n);
    for (int k = 1; k <= n; ++k) {
        const int x = l[k];
        if (x == 0) continue;
        if (x == q || Holds(el, x, q)) return true;
    }
    return false;
}

// Finds a resistor and a capacitor or inductor in parallel, neither of them estimated yet. Both
// outputs are 0 when there is no such pair, and callers test for that.
void CImpCircuit::FindParallelPair(const int* estimated, int& resistor, int& partner) const {
    resistor = partner = 0;
    const ImpElement* el = m_elements;
    auto isPartner = [&](int j) {
        return (el[j].kind == kCapacitor || el[j].kind == kInductor) && !estimated[j];
    };
    auto isResistor = [&](int i) { return el[i].kind == kResistor && !estimated[i]; };
    const int E = m_nElementCount;
    const ImpElement &L = el[1], &R = el[2];
    // Elements 3 and 4 lying side by side between the terminals, in either link order, are settled
    // here before the general search.
    if (E >= 4 && L.rightCount == 2 && R.leftCount == 2 &&
        ((L.right[1] == -3 && L.right[2] == -4) || (L.right[1] == -4 && L.right[2] == -3)) &&
        ((R.left[1] == 3 && R.left[2] == 4) || (R.left[1] == 4 && R.left[2] == 3))) {
        if (isResistor(3) && isPartner(4)) {
            resistor = 3;
            partner = 4;
            return;
        }
        if (isResistor(4) && isPartner(3)) {
            resistor = 4;
            partner = 3;
            return;
        }
    }
    // Directly wired pairs are tried over the whole circuit first; only then may a third connector
    // link the two.
    for (bool direct : {true, false})
        for (int i = 3; i <= E; ++i) {
            if (!isResistor(i) || !Connected(i)) continue;
            for (int j = 3; j <= E; ++j) {
                if (j == i || !isPartner(j) || !Connected(j)) continue;
                const bool same = SameNode(el, -j, -i, direct) &&
                                  SameNode(el, j, i, direct);
                // The partner may be drawn the other way round, its left side on the resistor's
                // right; the pair is parallel all the same.
                const bool crossed = SameNode(el, -j, i, direct) &&
                                     SameNode(el, j, -i, direct);
                if (same || crossed) {
                    resistor = i;
                    partner = j;
                    return;
                }
            }
        }
}

// The estimator's readings are put into the elements in the order they were taken: a pinned
// value with bounds around it, or a constant phase element's admittance at its exponent now.
void CImpCircuit::EstimateParameters() {
    const int n = std::min(m_nFitCount, kMaxFitPoints);
    // ReadEstimates compares four points at each end of the spectrum, so fewer cannot be read.
    if (n < 4) return RestoreFixed();
    static thread_local SimulationCache::Estimates fresh;
    SimulationCache::Estimates* readings = &fresh;
    int32_t signature[SimulationCache::kSignatureWords];
    const int size = EstimateSignature(signature);
    const int first = std::max(m_nFirstPoint, 0);
    if (m_cache && m_cache->Active(first, std::min(m_nEndPoint, kFitSize))) {
        readings = &m_cache->estimates;
        // Cached readings are reused only for an identical signature. The sizes are compared
        // first, so memcmp runs only over equal lengths.
        if (!readings->known || readings->signatureSize != size ||
            std::memcmp(readings->signature, signature, sizeof(int32_t) * size_t(size)) != 0) {
            ReadEstimates(*readings);
            std::memcpy(readings->signature, signature, sizeof(int32_t) * size_t(size));
            readings->signatureSize = size;
            readings->known = true;
        }
    } else {
        ReadEstimates(fresh);
    }
    for (int k = 0; k < readings->count; ++k) {
        const SimulationCache::Estimate& r = readings->item[k];
        ImpElement& e = m_elements[r.element];
        if (!r.byExponent) {
            e.param[0] = r.value;
            e.lower[0] = r.lower;
            e.upper[0] = r.upper;
            continue;
        }
        // The exponent can differ from call to call while the reading stays cached, so the
        // admittance is worked out here. The real part of 1 / (Y0 (jw)^n) is cos(n pi/2) / (Y0
        // w^n), solved for Y0: n = 0.5, w = 1 and re = 100 give about 0.00707.
        const double ne = e.param[1];
        const double y0 = std::cos(ne * kPi / 2) / (std::pow(r.omega, ne) * r.re);
        if (std::isfinite(y0) && y0 > 0) Pin(e, y0, 0.95, 1.05);
    }
    // The writes above do not all look at the fixed flags, so this has to come after them.
    RestoreFixed();
}

// Everything the readings depend on besides the spectrum: the point count, each element's
// kind, short, fixed first value and wiring.
int CImpCircuit::EstimateSignature(int32_t* out) const {
    const int last = std::clamp(m_nElementCount, 0, kMaxRecords - 1);
    int k = 0;
    out[k++] = std::min(m_nFitCount, kMaxFitPoints);
    out[k++] = last;
    for (int i = 1; i <= last; ++i) {
        const ImpElement& e = m_elements[i];
        const int left = std::clamp(e.leftCount, 0, kMaxLinks), right = std::clamp(e.rightCount, 0, kMaxLinks);
        out[k++] = e.kind;
        out[k++] = m_shorted[i];
        out[k++] = e.fixed[0];
        // The counts go in ahead of the links so that different wirings cannot look alike: left
        // {3}, right {4, 5} and left {3, 4}, right {5} list the same numbers.
        out[k++] = e.leftCount;
        out[k++] = e.rightCount;
        for (int j = 1; j <= left; ++j) out[k++] = e.left[j];
        for (int j = 1; j <= right; ++j) out[k++] = e.right[j];
    }
    return k;
}

// Works by peeling: a series capacitor and inductor are read at the spectrum's ends and removed
// from the imaginary part, then a series resistor is read, and what remains is searched for a
// low-frequency admittance or for arcs. The order matters because later steps use the reduced zi.
// It works on copies, and elements are not changed here, only readings recorded.
void CImpCircuit::ReadEstimates(SimulationCache::Estimates& out) {
    out.count = 0;
    const int n = std::min(m_nFitCount, kMaxFitPoints);
    const int last = m_nElementCount;
    static thread_local double zr[kFitSize], zi[kFitSize];
    static thread_local bool used[kFitSize];
    for (int i = 0; i < n; ++i) {
        zr[i] = m_measRe[i];
        zi[i] = m_measIm[i];
        used[i] = false;
    }
    auto pin = [&](int i, double value, double lowFactor, double highFactor) {
        if (out.count >= int(std::size(out.item))) return;
        SimulationCache::Estimate& r = out.item[out.count++];
        // The record may hold an earlier reading, so byExponent and the rest are cleared first.
        r = {};
        r.element = i;
        r.value = float(value);
        r.lower = float(value * lowFactor);
        r.upper = float(value * highFactor);
    };
    int count[11] = {}, estimated[kMaxRecords] = {};
    for (int i = 3; i <= last; ++i) {
        const int k = m_elements[i].kind;
        if (k >= 1 && k <= 10 && !m_shorted[i]) ++count[k];
    }
    const float* w = m_omega;
    const bool ascending = w[n - 1] > w[0], descending = w[n - 1] < w[0];
    auto flat = [&](int a, int b, int c, int d) {
        return std::fabs(zr[a] - zr[b]) <= 1e-6 && std::fabs(zr[b] - zr[c]) <= 1e-6 &&
               std::fabs(zr[c] - zr[d]) <= 1e-6;
    };
    double Ce = 0, Le = 0;
    // A constant real part over four points at one end suggests that only a series reactance still
    // varies there: -1/(wC) at the low end, wL at the high end. With w = 0.1 and zi = -1000, Ce is
    // 0.01. A wrong sign gives a negative value, which the range checks below discard.
    if (flat(0, 1, 2, 3)) {
        if (ascending) Ce = -1 / (w[0] * zi[0]);
        if (descending) Le = w[0] != 0 ? zi[0] / w[0] : 1;
    }
    if (flat(n - 1, n - 2, n - 3, n - 4)) {
        if (ascending) Le = zi[n - 1] / w[n - 1];
        if (descending) Ce = -1 / (w[n - 1] * zi[n - 1]);
    }
    const ImpElement &L = m_elements[1], &R = m_elements[2];
    // True when the element is the sole link on a terminal, so the whole current passes through it
    // and it is in series with everything else.
    auto aloneOnTerminal = [&](int i) {
        const ImpElement& e = m_elements[i];
        return (e.leftCount == 1 && e.left[1] == 1 && L.rightCount == 1 && L.right[1] == -i) ||
               (e.rightCount == 1 && e.right[1] == -2 && R.leftCount == 1 && R.left[1] == i);
    };
    auto firstOf = [&](int kind, auto test) {
        for (int i = 3; i <= last; ++i)
            if (m_elements[i].kind == kind && test(i)) return i;
        return 0;
    };
    if (Ce > 0 && Ce <= 1) {
        if (const int i = firstOf(kCapacitor, aloneOnTerminal)) {
            pin(i, Ce, 0.995, 1.005);
            estimated[i] = 1;
            // Takes the capacitor's -1/(wC) out of the data, so later steps see only the rest of
            // the circuit.
            for (int k = 0; k < n; ++k) zi[k] += 1 / (w[k] * Ce);
        }
    }
    if (Le > 0 && Le <= 1) {
        const int i = firstOf(kInductor, [&](int j) {
            const ImpElement& e = m_elements[j];
            return (e.leftCount == 1 && e.left[1] == 1) || (e.rightCount == 1 && e.right[1] == -2);
        });
        if (i) {
            pin(i, Le, 0.995, 1.005);
            estimated[i] = 1;
            for (int k = 0; k < n; ++k) zi[k] -= w[k] * Le;
        }
    }
    const bool resistive = count[kResistor] > 0 && !(count[kCapacitor] > 0 && count[kInductor] > 0);
    if (resistive) {
        const int m = int(std::min_element(zr, zr + n) - zr);
        double Re = zr[m];
        if (Re > 0) {
            if (const int i = firstOf(kResistor, aloneOnTerminal)) {
                const float value = float(Re);
                // The curve has not reached the real axis at its smallest real part, so Re is
                // extrapolated from the neighbouring point. With zr 10 and 12 and zi -2 and -4,
                // the correction is 1.07 * 4 = 4.28. The threshold also keeps the division away
                // from zero.
                if (std::fabs(zi[m]) > 0.1) {
                    // The last point has no successor, so it uses the one before.
                    const int m2 = m > n - 2 ? m - 1 : m + 1;
                    Re -= 1.07 * std::fabs((zr[m2] - zr[m]) * zi[m2] / zi[m]);
                }
                pin(i, Re, 1, 1);
                out.item[out.count - 1].value = value;
                out.item[out.count - 1].lower = float(Re - 0.005 * Re);
                out.item[out.count - 1].upper = float(Re + 0.005 * Re);
                estimated[i] = 1;
            }
        }
    }
    // With any of these kinds present, neither the low-frequency reading nor the arc search runs;
    // the series readings above are kept.
    for (int k = 6; k <= 10; ++k)
        if (count[k] > 0) return;
    if ((count[kWarburg] > 0) != (count[kCpe] > 0)) {
        // Index of the lowest frequency, whichever way the spectrum is ordered.
        const int ref = descending ? n - 1 : 0;
        for (int i = 3; i <= last; ++i) {
            ImpElement& e = m_elements[i];
            if (estimated[i] || m_shorted[i] || e.fixed[0]) continue;
            if ((e.kind == kWarburg || e.kind == kCpe) && BypassedAtLowFrequency(m_elements, last, i))
                continue;
            switch (e.kind) {
            // Resistors, capacitors and inductors the spectrum does not show keep the values
            // the search has: a fixed guess for them is no estimate.
            // A spectrum that is not capacitive at its low end gives no admittance to read.
            case kWarburg: {
                // The imaginary part of (1 - j) / (Y0 sqrt(2w)), solved for Y0. With zi = -50 and
                // m_sqrtOmega = 0.2 this gives about 0.0707.
                const double y0 = -1 / (1.414 * zi[ref] * m_sqrtOmega[ref]);
                if (std::isfinite(y0) && y0 > 0) pin(i, y0, 0.95, 1.05);
                break;
            }
            case kCpe:
                // Only the raw point is stored, since the admittance also depends on the exponent;
                // EstimateParameters combines the two.
                if (out.count < int(std::size(out.item))) {
                    SimulationCache::Estimate& r = out.item[out.count++];
                    r = {};
                    r.element = i;
                    r.byExponent = true;
                    r.re = zr[ref];
                    r.omega = double(w[ref]);
                }
                break;
            default: break;
            }
        }
    } else if (resistive) {
        // Looks for arcs by fitting a circle to each three neighbouring points. An arc counts once
        // three radii in a row lie within 3.82 % of the one before, so it takes four windows: 50,
        // 51, 50, 51 succeeds at the fourth.
        double previous = 0;
        int hits = 0;
        for (int k = 1; k < n - 3; ++k) {
            if (used[k]) continue;
            const double r = CircleRadius(zr[k], zi[k], zr[k + 1], zi[k + 1], zr[k + 2], zi[k + 2]);
            if (r > 1e-20 && r < 1e20 && std::fabs(r - previous) < 0.0382 * r)
                ++hits;
            else
                hits = 0;
            previous = r;
            if (hits < 3) continue;
            // The next search begins beyond these three points.
            used[k] = used[k + 1] = used[k + 2] = true;
            // A resistor in parallel with a capacitor or inductor traces a half circle whose
            // diameter is the resistance. For an arc from the origin, zr = D / (1 + (wCD)^2) gives
            // Cc, and the matching inductor formula gives Lc. D = 100, zr = 50 and w = 1000 yield
            // 1e-5 and 0.1.
            const double D = 2 * r;
            double Cc = 1, Lc = 1;
            if (w[k] > 1e-20) {
                Cc = std::sqrt(D / zr[k] - 1) / (w[k] * D);
                Lc = D * std::sqrt(zr[k]) / (w[k] * std::sqrt(D - zr[k]));
            }
            // Passing the estimated flags makes each further arc go to the next unclaimed pair in
            // element order.
            int ri, pj;
            FindParallelPair(estimated, ri, pj);
            const double partnerValue = pj ? (m_elements[pj].kind == kCapacitor ? Cc : Lc) : 0;
            // An undefined estimate would poison the search: such a pair keeps its values.
            if (ri && std::isfinite(partnerValue) && partnerValue > 0) {
                estimated[ri] = estimated[pj] = 1;
                pin(ri, D, 0.8, 1.2);
                pin(pj, partnerValue, 0.8, 1.2);
            }
            // Starting afresh keeps this arc's radius from counting towards the next.
            hits = 0;
            previous = 0;
        }
    }
}

// The estimator reads each recognised element from one feature of the spectrum; inside a
// circuit it was not made for, its reading undoes what the search found. Its values (and the
// bounds it narrows) therefore stay only when the circuit fits the data better with them.
void CImpCircuit::TryEstimate() {
    const int last = m_nElementCount;
    const float before = Evaluate();
    float param[kMaxRecords][5], lower[kMaxRecords][5], upper[kMaxRecords][5];
    for (int i = 3; i <= last; ++i) {
        std::copy(m_elements[i].param, m_elements[i].param + 5, param[i]);
        std::copy(m_elements[i].lower, m_elements[i].lower + 5, lower[i]);
        std::copy(m_elements[i].upper, m_elements[i].upper + 5, upper[i]);
    }
    EstimateParameters();
    // Better than the best fit so far, too: the bounds it narrows hold for every later trial
    // of the pass, so an estimate that only mends one poor trial would trap the rest.
    if (Evaluate() < std::min(before, m_fBestError)) return;
    // Reached on a tie as well: the estimate has to be strictly better to stay.
    for (int i = 3; i <= last; ++i) {
        std::copy(param[i], param[i] + 5, m_elements[i].param);
        std::copy(lower[i], lower[i] + 5, m_elements[i].lower);
        std::copy(upper[i], upper[i] + 5, m_elements[i].upper);
    }
    // The last evaluation used the rejected values, so the simulation is run again with the
    // restored ones.
    SimulateAll();
}
