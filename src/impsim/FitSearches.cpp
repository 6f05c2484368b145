/*
 * Fits the free parameters of a circuit's elements by lowering the error that Evaluate returns,
 * with two alternative searches. The coordinate pass moves one parameter at a time in its own
 * units, with a step that grows on success and turns round on failure. The simplex pass moves all
 * of them together in encoded coordinates, which CollectSearch reads from the elements and
 * ApplyVertex writes back. Both write each trial straight into m_elements, so the best values are
 * kept apart and put back at the end. Bounds must be set before either takes a step, and a stop
 * request is noticed through PumpMessages.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"

using namespace impsim;

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);
// Factors for a coordinate step: a success widens it, a failure turns and shortens it. A step of
// 10 that keeps failing runs 10, -6.18, 3.82, closing in on the value from both sides.
constexpr float kExpand = 2.717f, kReverse = -0.618f;

// The size a step of an exponent is measured against: its distance to the nearer bound, kept
// above a hundredth of its range so it can still leave a bound it sits on.
float Room(float v, float lo, float hi) {
    // With bounds 0 and 1, a value of 0.9 gives 0.1, and a value of 1 gives 0.01 instead of a zero
    // step that could never move it.
    return std::max(std::min(v - lo, hi - v), 0.01f * (hi - lo));
}

// The simplex works on search coordinates in which equal distances mean like changes of the
// response: the logarithm of a scale (a capacitance and a resistance differ by nine decades,
// an absolute offset suits neither), the log-odds of an exponent within its bounds.
float Encode(const ImpElement& e, int k, float v) {
    const double lo = e.lower[k], hi = e.upper[k];
    if (IsExponent(e.kind, k) && hi > lo) {
        // Keeps both differences above zero, so the logarithm stays finite on a bound: the lower
        // bound encodes as about -13.8, the middle of the range as 0.
        const double room = 1e-6 * (hi - lo);
        const double x = std::clamp(double(v), lo + room, hi - room);
        return float(std::log((x - lo) / (hi - x)));
    }
    // Zero and negative values have no logarithm and all encode as 1e-30, about -69, so their sign
    // does not survive a round trip.
    return float(std::log(std::max(double(v), 1e-30)));
}

// Inverse of Encode. An exponent cannot leave its bounds however far the simplex throws u; a scale
// can, and ApplyVertex pulls it back. The cap of 80 gives about 5.5e34, which still fits a float.
float Decode(const ImpElement& e, int k, float u) {
    const double lo = e.lower[k], hi = e.upper[k];
    if (IsExponent(e.kind, k) && hi > lo) return float(lo + (hi - lo) / (1 + std::exp(-double(u))));
    return float(std::exp(std::min(double(u), 80.0)));
}
}  // namespace

// The coordinate order is by element, then by parameter, skipping fixed ones. ApplyVertex walks
// with the same conditions, so the two must change together or coordinates would land on the wrong
// parameters.
int CImpCircuit::CollectSearch(float* out) const {
    int n = 0;
    for (int i = 3; i <= m_nElementCount; ++i) {
        const ImpElement& e = m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (!e.fixed[k] && n < kMaxFree) out[n++] = Encode(e, k, e.param[k]);
    }
    return n;
}

// Sweeps over the parameters, keeping two errors: m_fError belongs to the current point and
// decides whether a trial is accepted, while w is the lowest accepted so far, with its values in
// best. A restart may therefore move to a worse point without losing the best one.
void CImpCircuit::FitPassCoordinate(int a, DrawContext& dc) {
    const float tol = m_fTolerance;
    // NaN and negative errors fail this test, so an undefined result does not end the search as
    // converged.
    auto converged = [tol](float e) { return e >= 0 && e <= tol; };
    const int last = m_nElementCount;
    float w = 1e20f, u = 1e20f;
    int h = 0, g = 2;
    float best[kMaxRecords][5], step[kMaxRecords][5] = {};
    for (int i = 0; i < kMaxRecords; ++i) std::copy(m_elements[i].param, m_elements[i].param + 5, best[i]);
    auto snapshotAll = [&] {
        for (int i = 3; i <= last; ++i) std::copy(m_elements[i].param, m_elements[i].param + 5, best[i]);
    };
    auto evaluate = [this] {
        m_fError = Evaluate();
        return m_fError;
    };
    // Fresh steps for every free parameter: from inside its bounds, a step back towards zero.
    auto resetFree = [&](auto&& value) {
        for (int i = 3; i <= last; ++i) {
            ImpElement& e = m_elements[i];
            for (int k = 0; k < 5; ++k) step[i][k] = 0;
            if (e.freeCount <= 0) continue;
            for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
                if (e.fixed[k]) {
                    e.param[k] = m_fixedValues[i][k];
                    continue;
                }
                float& v = e.param[k];
                value(IsExponent(e.kind, k), v, e.lower[k], e.upper[k], step[i][k]);
                // The callback's step is taken off the value, so the first trial adds it back. A
                // scale of 100 well inside its bounds gets a step of 61.8 and starts from 38.2,
                // and the first trial is at 100 again.
                v -= step[i][k];
            }
        }
    };

    if (converged(evaluate())) goto end;
    for (int i = 3; i <= last; ++i) {
        if (TakesNoPart(i)) {
            ExcludeElement(i);
            continue;
        }
        SetParameterBounds(i);
        ImpElement& e = m_elements[i];
        for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
            if (e.fixed[k]) continue;
            float& v = e.param[k];
            // Bounds may have moved past the current value. Even passes put it on the bound, from
            // where resetFree moves it inward; odd passes choose a fraction of the upper bound
            // instead.
            if (v > e.upper[k]) v = a % 2 == 0 ? e.upper[k] : 0.618f * e.upper[k];
            if (v < e.lower[k]) v = a % 2 == 0 ? e.lower[k] : 0.146f * e.upper[k];
        }
    }
    resetFree([](bool exponent, float& v, float lo, float hi, float& s) {
        if (v >= hi) {
            v = 0.618f * hi;
            s = 0.618f * (exponent ? Room(v, lo, hi) : v);
        } else if (v <= lo) {
            v = 0.382f * hi;
            s = -0.618f * (exponent ? Room(v, lo, hi) : v);
        } else {
            s = 0.618f * (exponent ? Room(v, lo, hi) : v);
        }
    });
    {
        // The sweep limit grows with the pass and the element count: with last = 5, pass 1 gets 60
        // sweeps and passes from 3 on get 150. The enclosing braces are needed because a goto may
        // not jump over these initialisations into their scope.
        const int N = std::min(12 * a, 30) * last;
        float lastTrial = m_fError;
        for (int t = 0; t < N; ++t) {
            if (converged(evaluate()) || g_bImpFitStop) goto end;
            if (a == 4 && (t == 0 || t == N / 2)) TryEstimate();
            if (a == 4 && h == 2) {
                if (t == 0 || t == N / 2) TryEstimate();
                if (converged(evaluate())) goto end;
            }
            // A sweep that accepted nothing leaves the parameters alone and so repeats its error
            // exactly. Every second sweep past g counts as a stall too. Three stalls in a row
            // cause a restart; g runs from 3 to 14, so there are at most twelve restarts and the
            // next one ends the pass.
            if (m_fError == u || (t > g && (t - g) % 2 == 0)) {
                if (++h % 3 == 0) {
                    if (++g > 14) goto end;
                    const float gen = float(g);
                    resetFree([gen](bool exponent, float& v, float lo, float hi, float& s) {
                        if (exponent) {
                            // Stays where it is, with a step that shrinks as the stalls add up.
                            v = std::clamp(v, lo, hi);
                            s = 0.618f * Room(v, lo, hi) / gen;
                            return;
                        }
                        if (lo < v && v < hi) {
                            // Later restarts reach further down: at gen 3 a value of 100 becomes
                            // about 12.3, and taking off the step leaves about 4.7.
                            v = v / (gen * kExpand);
                        } else {
                            const float C = (hi - lo) * std::pow(0.618f, gen);
                            v = v >= hi ? v - C : C;
                        }
                        s = 0.618f * v;
                    });
                    // Sets m_fError to the restarted point. Otherwise trials would be measured
                    // against the point just left, and nearly all would be refused.
                    if (converged(evaluate())) goto end;
                }
            } else {
                u = m_fError;
                h = 0;
            }
            // Allows attempts + 2 failed trials per parameter, from 3 up to 7 over a cycle of five
            // sweeps, so some sweeps are quick and others refine longer.
            const int attempts = t % 5 + 1;
            for (int i = 3; i <= last; ++i) {
                ImpElement& e = m_elements[i];
                if (e.freeCount <= 0) continue;
                for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
                    if (e.fixed[k]) {
                        e.param[k] = m_fixedValues[i][k];
                        continue;
                    }
                    float& v = e.param[k];
                    float& s = step[i][k];
                    const float t0 = v;
                    for (int tried = 0;;) {
                        PumpMessages();
                        if (g_bImpFitStop) {
                            // A trial within tolerance would already have ended the pass, so this
                            // error is above it and the code at the end puts the best values back.
                            m_fError = lastTrial;
                            goto end;
                        }
                        const float o = v;
                        // std::clamp requires its low limit not to exceed the high one; the inner
                        // max guarantees that even for crossed bounds.
                        v = std::clamp(v + s, e.lower[k], std::max(e.lower[k], e.upper[k]));
                        const float err = Evaluate();
                        lastTrial = err;
                        if (converged(err)) {
                            m_fError = err;
                            goto end;
                        }
                        if (err < m_fError) {
                            m_fError = err;
                            if (err < w) {
                                w = err;
                                snapshotAll();
                            }
                            s *= kExpand;
                            break;
                        }
                        // Only a failed trial gets here, so a better value on the bound itself is
                        // kept. After a failure the step is made to point away from the bound,
                        // whatever its sign was; the upper bound below mirrors this.
                        if (v <= e.lower[k]) {
                            v = o;
                            if (v <= e.lower[k]) v = t0;
                            s = std::fabs(s) * 0.618f;
                            break;
                        }
                        if (v >= e.upper[k]) {
                            v = o;
                            if (v >= e.upper[k]) v = t0;
                            s = std::fabs(s) * kReverse;
                            break;
                        }
                        v = o;
                        s *= kReverse;
                        if (tried++ > attempts) break;
                    }
                }
            }
            DrawErrorLine(dc, kErrorLinePass, m_fBestError, kBlue);
            DrawTime(dc);
            if (m_fError < m_fBestError) {
                m_fBestError = m_fError;
                DrawAllLabels(dc);
            }
        }
    }
end:
    // A converged exit keeps the current values, since they were the ones just evaluated. Any
    // other exit holds a refused or restarted point and needs the copy. SimulateAll must come
    // last, so that the curve belongs to the final values.
    if (m_fError > tol) {
        m_fError = w;
        for (int i = 3; i <= last; ++i) std::copy(best[i], best[i] + 5, m_elements[i].param);
    }
    RestoreFixed();
    SimulateAll();
    m_fError = 1e20f;
}

// Runs up to 20 iterations per free parameter, each re-evaluating all n + 1 vertices before one
// SimplexStep. With nothing free the loop does not run. The early returns leave the elements as
// just evaluated.
void CImpCircuit::FitPassSimplex(int a, DrawContext& dc) {
    const float tol = m_fTolerance;
    auto converged = [tol](float e) { return e >= 0 && e <= tol; };
    m_fError = Evaluate();
    if (converged(m_fError)) return;
    for (int i = 3; i <= m_nElementCount; ++i) {
        if (TakesNoPart(i))
            ExcludeElement(i);
        else
            SetParameterBounds(i);
    }
    // The estimate comes before CollectSearch, so that the first vertex starts from it.
    TryEstimate();
    m_fError = Evaluate();
    if (converged(m_fError)) return;
    m_nFreeTotal = CollectSearch(m_simplex[0]);
    std::copy(m_simplex[0], m_simplex[0] + m_nFreeTotal, m_best);
    if (!g_bImpFitStop) {
        const int n = m_nFreeTotal;
        BuildSimplex(a);
        for (int t = 0; t < 20 * n; ++t) {
            DrawTime(dc);
            // The window stays alive and Fitting Stop reaches the search between iterations.
            PumpMessages();
            if (g_bImpFitStop) break;
            for (int r = 0; r <= n; ++r) {
                // Passing 1 also rewrites the row with the values really simulated, so each error
                // matches its coordinates. It also gives an error to a row that SimplexStep moved
                // without evaluating.
                ApplyVertex(1, m_simplex[r]);
                m_vertexError[r] = Evaluate();
            }
            RankVertices();
            const int best = m_vertexOrder[n];
            if (m_vertexError[best] < m_fError) {
                m_fError = m_vertexError[best];
                std::copy(m_simplex[best], m_simplex[best] + n, m_best);
            }
            if (m_vertexError[best] < m_fBestError) {
                m_fBestError = m_vertexError[best];
                if (m_nWindowCount > 0) {
                    DrawErrorLine(dc, kErrorLine, m_fBestError, kRed);
                } else {
                    m_fBestError = 1e20f;
                    dc.SetTextColor(kRed);
                    dc.TextOut(kErrorX, m_nProgressY, kErrorGreat);
                }
                // The elements still hold the last vertex evaluated; the labels should show the
                // best one.
                ApplyVertex(0, m_simplex[best]);
                DrawAllLabels(dc);
            }
            if (m_fBestError <= tol) break;
            // The result is not needed: the rows are evaluated afresh next time round, and a stop
            // inside the step is caught by the check above.
            SimplexStep(dc, n, m_vertexOrder);
        }
    }
    ApplyVertex(0, m_best);
    SimulateAll();
}

// Builds the other n vertices around row 0. The scale changes every three passes, and from pass 9
// it is also multiplied by 2.7172 to the power q, about 54.5 in all at q = 3.
void CImpCircuit::BuildSimplex(int a) {
    static constexpr float kScale[7] = {0.618f, 2.71727f, 45.618f, 2.71727f, 0.618f, 2.71727f, 0.618f};
    const int q = a / 3;
    float scale = kScale[q % 7];
    if (q > 2)
        for (int k = 0; k < q; ++k) scale *= 2.7172f;
    const int n = m_nFreeTotal;
    std::copy(m_simplex[0], m_simplex[0] + n, m_best);
    for (int r = 1; r <= n; ++r) {
        const float d = float(r * r) * scale;
        // p moves a row's own coordinate and s all others, as for a regular simplex, but the edge
        // grows with r squared. With n = 3 and scale 0.618, row 1 has p = 0.583 and s = 0.146: its
        // own scale value grows 1.58 times, the others 1.15 times.
        const float p = d / (float(n) * 1.414f) * (std::sqrt(float(n + 1)) + float(n) - 1);
        const float s = d / (float(n) * 1.414f) * (std::sqrt(float(n + 1)) - 1);
        // The offsets are fractions of each value, taken on the search coordinates.
        const float lp = std::log1p(p), ls = std::log1p(s);
        for (int j = 0; j < n; ++j) m_simplex[r][j] = m_simplex[0][j] + (j == r - 1 ? lp : ls);
    }
}

// With estimate set, vector is also an output: it returns the values after the bounds and
// TryEstimate have acted on them. With 0 it is left alone, even if a value was pulled back inside.
void CImpCircuit::ApplyVertex(int estimate, float* vector) {
    int j = 0;
    for (int i = 3; i <= m_nElementCount; ++i) {
        ImpElement& e = m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
            if (e.fixed[k] || j >= kMaxFree) continue;
            float v = Decode(e, k, vector[j++]);
            const float lo = e.lower[k], hi = e.upper[k];
            // An overshoot lands inside the range, not on the bound: for 1 to 101, a value of 500
            // becomes 62.8 and one of 0.5 becomes 39.2.
            if (v > hi) v = lo + 0.618f * (hi - lo);
            if (v < lo) v = lo + 0.382f * (hi - lo);
            e.param[k] = v;
        }
    }
    if (estimate) {
        TryEstimate();
        CollectSearch(vector);
    }
}

// Orders the rows from largest error to smallest, so order[0] is the worst and order[n] the best:
// errors 3, 9, 5 give 1, 2, 0. The test for pick < 0 ensures a valid row even when NaN makes every
// comparison false.
void CImpCircuit::RankVertices() {
    const int n = m_nFreeTotal;
    bool listed[kMaxFree + 1] = {};
    for (int pos = 0; pos <= n; ++pos) {
        int pick = -1;
        float largest = -1;
        for (int r = 0; r <= n; ++r)
            if (!listed[r] && (pick < 0 || m_vertexError[r] > largest)) {
                pick = r;
                largest = m_vertexError[r];
            }
        listed[pick] = true;
        m_vertexOrder[pos] = pick;
    }
}

// Tries to replace one vertex, starting with the worst and going on to the next when no trial
// beats the worst error. Returns the replaced row, n + 1 after a shrink, or 100 on a stop, which
// leaves the simplex unchanged.
int CImpCircuit::SimplexStep(DrawContext&, int n, const int* order) {
    const int smax = n > 3 ? n - 2 : 1;
    float c[kMaxFree], T[kMaxFree], T1[kMaxFree];
    auto trial = [&](int s, float alpha) {
        // With centroid 2 and vertex 0, alpha 1 reflects to 4, 2 expands to 6, 0.5 stops short at
        // 3 and -0.5 falls back to 1. ApplyVertex may then adjust T, so T is what was evaluated.
        for (int j = 0; j < n; ++j) T[j] = c[j] + (c[j] - m_simplex[order[s]][j]) * alpha;
        ApplyVertex(1, T);
        return Evaluate();
    };
    for (int s = 0; s <= smax; ++s) {
        for (int j = 0; j < n; ++j) {
            float sum = 0;
            for (int r = 0; r <= n; ++r)
                if (r != order[s]) sum += m_simplex[r][j];
            c[j] = sum / float(n);
        }
        if (g_bImpFitStop) return 100;
        float e = trial(s, 1.0f);
        const float e1 = e;
        std::copy(T, T + n, T1);
        float alpha = 0;
        if (e > m_vertexError[order[0]])
            alpha = -0.5f;
        else if (e > m_vertexError[order[1]])
            alpha = 0.5f;
        else if (e < m_vertexError[order[n]])
            alpha = 2.0f;
        if (alpha != 0) {
            if (g_bImpFitStop) return 100;
            e = trial(s, alpha);
            if (e > e1) {
                // The second trial overwrote T; the reflected point returns if it was better.
                std::copy(T1, T1 + n, T);
                e = e1;
            }
        }
        if (e < m_vertexError[order[0]]) {
            std::copy(T, T + n, m_simplex[order[s]]);
            m_vertexError[order[s]] = e;
            return order[s];
        }
        if (s == smax) {
            for (int k = 1; k <= n - 1; ++k)
                if (m_vertexError[order[k]] > e) {
                    std::copy(T, T + n, m_simplex[order[k]]);
                    m_vertexError[order[k]] = e;
                    return order[k];
                }
            // Only the worst vertex shrinks, 0.618 of the way to the best: from 10 towards 0 it
            // lands on 3.82. Its stored error is stale until the caller evaluates the rows again.
            for (int j = 0; j < n; ++j)
                m_simplex[order[0]][j] = 0.382f * m_simplex[order[0]][j] + 0.618f * m_simplex[order[n]][j];
            return n + 1;
        }
    }
    return n + 1;
}
