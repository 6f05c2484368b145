/*
 * Prepares the starting point of a fit from the mechanism and the measured curve. The reactions
 * are sorted into kinds, the potential of each point is rebuilt from the sweep settings, and the
 * current jumps at the reversals give a first capacitance. Peaks are then located in the
 * normalised current, and the midpoints of paired peaks become start values. The order matters:
 * FindPeaks and EstimatePotentials read the potentials that BuildPotentialProgram leaves in
 * m_program, and EstimatePotentials also needs the peak lists and the kinds.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {
bool IsTransferKind(int kind) { return kind == 1 || kind == 2; }

// Switching lists hold at most 13 points after their leading 10; later ones are ignored.
constexpr size_t kSwitchingCapacity = 14;
}  // namespace

// Has the dialog class parse the reaction text, then reads a kind from slots 2 and 4 of each
// record. An electron in slot 2 gives 1 or 2 by its sign; otherwise 3 means both slots are empty,
// 4 only slot 4 filled, 5 only slot 2 filled, and 6 both filled.
void CCvFitEngine::BuildReactionRecords() {
    if (!m_thermo) m_thermo = std::make_unique<CSimDlg>();
    CSimDlg& d = *m_thermo;
    d.m_nReactions = m_nReactions;
    d.m_nSpecies = m_nSpecies;
    std::copy(std::begin(m_speciesLetter), std::end(m_speciesLetter), d.m_speciesLetter);
    // Cleared first, so that no text of a longer mechanism parsed earlier remains behind the new
    // one.
    std::fill(std::begin(d.m_reactionText), std::end(d.m_reactionText), int16_t(0));
    std::copy_n(m_reactionText, 8 * std::clamp(m_nReactions, 0, 13), d.m_reactionText);
    d.BuildReactions();
    // Runs over all 13 places so that kinds left from a mechanism with more reactions go back to
    // 0.
    for (int j = 1; j <= 13; ++j) {
        const int* r = d.m_reaction[j];
        int& kind = m_kind[j];
        if (j > m_nReactions) kind = 0;
        else if (r[2] == kElectronPlus) kind = 1;
        else if (r[2] == kElectronMinus) kind = 2;
        else if (r[2] == 0) kind = r[4] == 0 ? 3 : 4;
        else kind = r[4] == 0 ? 5 : 6;
    }
}

void CCvFitEngine::BuildPotentialProgram() {
    const long N = m_nPoints;
    m_program.assign(size_t(N), 0.0f);
    m_direction.assign(size_t(N), 1.0f);
    bool positive = int(m_initPN) != 0;
    float d = positive ? -1.0f : 1.0f;
    double E = m_initE;
    double sum = 0;
    int jumps = 0;
    for (long i = 0; i < N; ++i) {
        bool reflected = false;
        // A point past a limit is folded back by its overshoot: with a low limit of -0.2, a step
        // to -0.203 becomes -0.197. The 1e-6 margin keeps rounding from turning the sweep early
        // when a step lands on the limit; the next step then turns it.
        if (!positive) {
            E -= m_sampleInterval;
            if (double(m_lowE) - 1e-6 > E) E = m_lowE + (m_lowE - E), positive = true, d = -d, reflected = true;
        } else {
            E += m_sampleInterval;
            if (double(m_highE) + 1e-6 < E) E = m_highE - (E - m_highE), positive = false, d = -d, reflected = true;
        }
        // Reversal flips the sign of the charging current, so the current jumps there. The larger
        // difference to either neighbour is taken, and points near the ends are left out.
        if (reflected && i > 3 && i < N - 3) {
            const double y = m_measured[size_t(i)];
            sum += std::max(std::fabs(y - m_measured[size_t(i - 1)]), std::fabs(y - m_measured[size_t(i + 1)]));
            ++jumps;
        }
        m_program[size_t(i)] = float(E);
        m_direction[size_t(i)] = d;
    }
    // The rebuilt potentials serve unchanged only if every measured one lies within a quarter step
    // of them; a missing or shorter record counts as not held.
    bool held = N > 0 && m_measuredE.size() == size_t(N);
    for (long i = 0; held && i < N; ++i)
        held = std::fabs(double(m_measuredE[size_t(i)]) - m_program[size_t(i)]) <= 0.25 * m_sampleInterval;
    m_sweepProgram = m_program;
    if (!held)
        for (long i = 0; i < N; ++i)
            m_sweepProgram[size_t(i)] = float((double(i == 0 ? m_initE : m_program[size_t(i - 1)]) + 3.0 * m_program[size_t(i)]) / 4);
    double estimate = 1;
    if (m_bDimensionless) {
        estimate = 0;
    } else if (jumps > 0) {
        // The scan rate is the one the preparation made positive; the jumps are measured units.
        estimate = std::clamp(sum / jumps / double(m_scanRate) / 2 * 1e6 / m_shownPerAmpere, 1e-6, 1e6);
        double decade = 1e-6;
        for (int k = 0; k < 13 && decade < estimate; ++k) decade *= 10;
        // Cuts the estimate to two digits: 5.37 lies below the decade 10, so the unit is 0.1 and
        // 5.3 remains.
        const double unit = decade / 100;
        estimate = unit * std::trunc(estimate / unit);
    }
    m_capEstimate = float(estimate);
}

void CCvFitEngine::FindPeaks() {
    const long N = m_nPoints;
    if (m_normMeasured.size() != size_t(N)) NormaliseCurrent(0);
    const std::vector<float>& y = m_normMeasured;
    // Entry 0 stands for the start of the sweep, so that the first scan has a lower bound like the
    // later ones; real switching points begin at entry 1.
    std::vector<int> low = {10}, high = {10};
    for (long i = 11; i < N; ++i) {
        if (std::fabs(double(m_program[size_t(i)]) - m_lowE) <= 1e-5 && low.size() < kSwitchingCapacity)
            low.push_back(int(i));
        if (std::fabs(double(m_program[size_t(i)]) - m_highE) <= 1e-5 && high.size() < kSwitchingCapacity)
            high.push_back(int(i));
    }
    m_nPeaksA = m_nPeaksB = 0;
    for (int j = 0; j <= 13; ++j) m_peakSeparation[j] = -0.5f, m_startKf[j] = m_startKb[j] = 0;
    const int R = m_nReactions;
    // With one reaction the overall maximum and minimum serve as its peaks. One that falls on a
    // switching point is the end of a scan rather than a peak, and is moved back to earlier
    // points.
    if (R == 1) {
        int b = int(m_nMaxIndex), a = int(m_nMinIndex);
        const size_t half = size_t(std::max(0.0f, m_segments) / 2);
        auto isSwitching = [&](int idx) {
            for (const std::vector<int>* list : {&low, &high})
                for (size_t k = 1; k < list->size() && k <= half; ++k)
                    if ((*list)[k] == idx) return true;
            return false;
        };
        if (b <= 0) b = 40;
        if (b >= N) b = int(N - 1);
        if (isSwitching(b)) b = std::max(0, b - 20);
        if (a <= 0) a = 0;
        if (a >= N) a = int(N - 1);
        if (isSwitching(a)) a = std::max(0, a - 2);
        m_peaksB[1] = b, m_nPeaksB = 1;
        m_peaksA[1] = a, m_nPeaksA = 1;
        return;
    }
    const bool positiveStart = int(m_initPN) != 0;
    const int m = int(low.size()) - 1;
    auto L = [&](int k) { return k == 0 ? 10 : k < int(low.size()) ? low[size_t(k)] : 0; };
    auto H = [&](int k) { return k == 0 ? 10 : k < int(high.size()) ? high[size_t(k)] : 0; };
    bool overflow = false;
    // One scan over positions p, moving by `step`; `maxima` picks the window test.
    auto scan = [&](int* list, int& count, bool maxima, int from, int to, int step) {
        int last = -1000000;
        for (int p = from; step > 0 ? p <= to : p >= to; p += step) {
            // The window covers seven points, starting at p for maxima and ending at p for minima.
            // Two steps on each flank must run the right way, while the two around the centre are
            // not tested, so 0, 1, 2, 3, 2, 1, 0 passes as a maximum.
            const int first = maxima ? p : p - 6;
            if (first < 0 || first + 6 >= N) continue;  // the window would leave the data
            auto v = [&](int k) { return double(y[size_t(first + k)]); };
            const bool peak = maxima ? (v(1) - v(0) >= 1e-8 && v(2) - v(1) >= 1e-8 && v(4) - v(5) >= 1e-8 &&
                                        v(5) - v(6) >= 1e-8)
                                     : (v(0) - v(1) >= 1e-8 && v(1) - v(2) >= 1e-8 && v(5) - v(4) >= 1e-8 &&
                                        v(6) - v(5) >= 1e-8);
            if (!peak) continue;
            const int centre = first + 3;
            const int ahead = positiveStart ? 2 : 1;
            bool add = centre != last + ahead * step;
            // A centre within two steps of potential of one already listed is taken as the same
            // peak, which also merges the repeats of later cycles.
            for (int k = 1; add && k <= count; ++k)
                if (std::fabs(double(m_program[size_t(list[k])]) - m_program[size_t(centre)]) <
                    2.0 * m_sampleInterval)
                    add = false;
            if (add) {
                if (count >= 12) {
                    overflow = true;
                    return;
                }
                list[++count] = centre;
                last = centre;
            }
            const bool skip = maxima ? (centre + 1 < N && y[size_t(centre)] - y[size_t(centre + 1)] >= 1e-8)
                                     : (centre >= 1 && y[size_t(centre - 1)] - y[size_t(centre)] >= 1e-8);
            if (skip) p += step;
        }
    };
    // Either way maxima are sought where the potential falls and minima where it rises; the start
    // direction only decides which switching points bound those stretches.
    if (positiveStart) {
        for (int k = m; k >= 1 && !overflow; --k) scan(m_peaksB, m_nPeaksB, true, L(k), H(k) + 1, -1);
        for (int k = 1; k <= m && !overflow; ++k) scan(m_peaksA, m_nPeaksA, false, L(k - 1), H(k) - 1, 1);
    } else {
        for (int k = 1; k <= m && !overflow; ++k) scan(m_peaksB, m_nPeaksB, true, H(k - 1), L(k), 1);
        for (int k = m; k >= 1 && !overflow; --k) scan(m_peaksA, m_nPeaksA, false, H(k), L(k) + 1, -1);
    }
    // A thirteenth peak in a list voids both lists, and EstimatePotentials then leaves the start
    // values at zero.
    if (overflow) {
        m_nPeaksA = m_nPeaksB = 0;
        return;
    }
    // Sorted from high to low potential, so that entries with the same index in the two lists can
    // be paired.
    auto byPotential = [&](int* list, int count) {
        std::sort(list + 1, list + 1 + count,
                  [&](int a, int b) { return m_program[size_t(a)] > m_program[size_t(b)]; });
    };
    byPotential(m_peaksA, m_nPeaksA);
    byPotential(m_peaksB, m_nPeaksB);
}

void CCvFitEngine::EstimatePotentials() {
    const int R = m_nReactions;
    if (m_nPeaksA < 1 || m_nPeaksB < 1) return;
    const int countA = m_nPeaksA, countB = m_nPeaksB;
    // Spreads c peaks over R reactions: the front ones stay, the rear ones move to the end, and
    // the gap is filled from both sides. Two peaks a, b for five reactions become a, a, b, b, b.
    auto stretch = [R](int* list, int c) {
        if (c <= 0 || c >= R) return;
        int src[14];
        std::copy(list, list + 14, src);
        const int tail = (c + 1) / 2;
        for (int k = 0; k < tail; ++k) list[R - k] = src[c - k];
        for (int p = (c + 1) / 2 + 1; p <= R / 2; ++p) list[p] = list[p - 1];
        for (int p = R - (c - 1) / 2 - 1; p >= R / 2 + 1; --p) list[p] = list[p + 1];
    };
    stretch(m_peaksA, countA);
    stretch(m_peaksB, countB);
    for (int i = 1; i <= R; ++i) {
        const double eA = m_program[size_t(m_peaksA[i])], eB = m_program[size_t(m_peaksB[i])];
        double sep = eA - eB;
        // Uses the counts from before stretching: with a single peak on each side the separations
        // would all be equal, and this sets them 0.2 apart.
        if (R >= 5 && countA < 2 && countB < 2) sep -= 0.2 * i;
        if ((R == 3 || R == 4) && countA <= R && countB < R && i == 1) sep -= 0.1;
        m_peakSeparation[i] = float(sep);
        double e0 = (eB + eA) / 2;
        if (std::fabs(e0) < 0.00009) {
            e0 = 0;
        } else if (e0 < 0) {
            // Only an electron transfer may start from a negative value; the other kinds take the
            // magnitude.
            if (!IsTransferKind(m_kind[i])) e0 = -e0;
            e0 = std::trunc((e0 - 0.0005) * 1000) / 1000;
            if (e0 < -10) e0 = -6.18;
        } else {
            if (e0 > 10) e0 = 6.18;
            // Rounds to the nearest thousandth: 0.0507 becomes 0.0512 and is cut to 0.051.
            e0 = std::trunc((e0 + 0.0005) * 1000) / 1000;
        }
        m_startKb[i] = float(e0);
    }
}
