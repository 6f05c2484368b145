/*
 * Minimises the fit error over the free parameters with a simplex search of n = m_nFree
 * dimensions, that is n + 1 vertices in m_simplex. StartSimplex fills the starting values or
 * builds a new simplex; RunSimplex then measures the vertices, ranks them through m_order and lets
 * SimplexStep move one, until the tolerance, a stop request or a limit ends the search. Vertex
 * coordinates run from 1 to n, and m_map[i] gives the slot of coordinate i in m_current and
 * m_best. m_current follows the present simplex, while m_best holds the best result over the
 * restarts. RunSimplex reads m_simplex in its first pass, so the simplex must be built beforehand.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"

using namespace CvFitText;

namespace {
// The step table; every index is taken modulo its six entries.
double Step(int index) { return kStepTable[((index % 6) + 6) % 6]; }
}  // namespace

// Mode 0 only derives starting values from the peak separations and leaves m_simplex alone. Any
// other mode counts a restart and builds a fresh simplex, whose shape depends on that count.
// Reaction p owns slots 3p-2, 3p-1 and 3p, and one more slot follows the last reaction.
void CCvFitEngine::StartSimplex(int mode) {
    const int R = m_nReactions;
    if (mode == 0) {
        for (int p = 1; p <= R; ++p) {
            float sep = m_peakSeparation[p];
            if (m_bPolarity) sep = -sep;
            if (sep < 0) {
                if (p == 1) {
                    m_startKf[p] = 1;
                    m_startKb[p] = R == 2 ? 0.0618f : -0.382f;
                } else {
                    // Scales the values of the reaction before, so the loop must run upwards. With
                    // two reactions, both with sep < 0, the first gets 1 and 0.0618 and the second
                    // 1.382 and about 0.0236.
                    m_startKf[p] = 1.382f * m_startKf[p - 1];
                    m_startKb[p] = 0.382f * m_startKb[p - 1];
                }
            } else {
                m_startKf[p] = StartRate(sep);
            }
            m_current[3 * p - 2] = m_startKf[p];
            m_current[3 * p - 1] = m_startKb[p];
            m_current[3 * p] = 0.5;
        }
        m_current[3 * R + 1] = 1;
        m_nDetermined = 100;
        m_nDetermined = CompleteThermodynamics(m_current);
        // The starts are read back from m_current after CompleteThermodynamics has run on it, so
        // later restarts begin from the same numbers. At 11 or more, m_best keeps what it held.
        if (m_nDetermined < 11) {
            for (int p = 1; p <= R; ++p) {
                m_startKf[p] = float(m_current[3 * p - 2]);
                m_startKb[p] = float(m_current[3 * p - 1]);
            }
            std::copy(std::begin(m_current), std::end(m_current), m_best);
        }
        return;
    }
    const int r = ++m_restarts;
    // m_current is about to be overwritten with the new base vertex, so a better result in it is
    // saved first.
    if (m_bestError > m_currentError) {
        std::copy(std::begin(m_current), std::end(m_current), m_best);
        m_bestError = m_currentError;
    }
    const int n = m_nFree;
    for (int i = 1; i <= n; ++i) {
        const int slot = m_map[i];
        const int q = (slot + 2) / 3;
        double v;
        // Slot 3R + 1 also leaves remainder 1 when divided by 3, so the capacitance is tested
        // before the per-reaction cases. Its start varies with the restart: 1 for r = 1, the
        // dialog's value for r = 3, 0 for r = 5, and the dialog's again for r = 15, because the
        // test for 3 comes first.
        if (slot == m_nSlots) {
            v = r % 3 == 0 ? m_dlgCapacitance : r % 5 == 0 ? 0 : 1;
        } else if (slot % 3 == 1) {
            v = r % 3 == 0 ? m_startKf[q] * 10.0 : m_startKf[q];
        } else if (slot % 3 == 2) {
            v = m_startKb[q];
        } else {
            v = r % 3 == 0 ? m_dlgAlpha[q] : r % 4 == 0 ? 0 : r % 5 == 0 ? 0.5 : m_best[3 * R];
        }
        m_simplex[0][i] = v;
    }
    for (int i = 1; i <= n; ++i) m_current[m_map[i]] = m_simplex[0][i];
    // The integer divisions make the three steps advance at different paces: r = 7 takes entries
    // 1, 2 and 3 of the table.
    const double sF = Step(r), sD = Step(r / 3), sH = Step(r / 2);
    const double root = std::sqrt(double(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const int slot = m_map[i];
        const double q = (slot + 2) / 3;
        double a;
        if (slot == m_nSlots) a = sD + sH;
        else if (slot % 3 == 1) a = r / 3 == 3 ? 90 * q * q * sF : (3 * q - 2) * (3 * q - 2) * sH;
        else if (slot % 3 == 2) a = (3 * q - 1) * (3 * q - 1) * sD;
        else a = (3 * q) * (3 * q) * (3 * q) * sF;
        // The regular simplex formula, with its own edge a for each coordinate. For n = 2 the
        // vertex belonging to the coordinate moves by about 0.966a and the other by about 0.259a,
        // so the vertices span every dimension.
        const double p = a / (n * 1.414) * (root + n - 1);
        const double qq = a / (n * 1.414) * (root - 1);
        for (int j = 1; j <= n; ++j) m_simplex[j][i] = m_simplex[0][i] + (i == j ? p : qq);
    }
    m_currentError = EvaluateParameters(m_current, 1);
}

// Averages the n vertices other than c. The caller's array needs 44 entries, since all of them are
// cleared.
void CCvFitEngine::Centroid(int c, double* centroid) const {
    const int n = m_nFree;
    std::fill(centroid, centroid + 44, 0.0);
    for (int v = 0; v <= n; ++v)
        if (v != c)
            for (int i = 1; i <= n; ++i) centroid[i] += m_simplex[v][i];
    for (int i = 1; i <= n; ++i) centroid[i] /= n;
}

// Moves along the line from vertex c through the centroid. With the vertex at 1 and the centroid
// at 2, coefficient 1 gives 3, 2 gives 4, 0.5 gives 2.5 and -0.5 gives 1.5.
void CCvFitEngine::Trial(const double* centroid, int c, double coefficient, double* trial) const {
    for (int i = 1; i <= m_nFree; ++i)
        trial[i] = centroid[i] + (centroid[i] - m_simplex[c][i]) * coefficient;
}

// Orders the vertices from the largest error to the smallest: errors 3, 7, 5 give the order 1, 2,
// 0. Equal errors keep the lower index first.
void CCvFitEngine::RankVertices() {
    const int n = m_nFree;
    bool picked[44] = {};
    for (int k = 0; k <= n; ++k) {
        int worst = -1;
        for (int v = 0; v <= n; ++v)
            if (!picked[v] && (worst < 0 || m_vertexError[v] > m_vertexError[worst])) worst = v;
        picked[worst] = true;
        m_order[k] = worst;
    }
}

// Tries to replace a vertex, starting with the worst and going on to better ones while the trials
// fail; n = 4 allows three attempts. Returns the index of the replaced vertex, whose error is then
// up to date, or 100 when the user stops, which no vertex index can reach in arrays of 44.
int CCvFitEngine::SimplexStep(DrawContext& dc) {
    const int n = m_nFree;
    const int kmax = n > 3 ? n - 2 : 1;
    double trial[44] = {}, reflected[44] = {};
    double trialError = 1e30, reflectedError = 1e30;
    for (int k = 0; k <= kmax && k <= n; ++k) {
        const int c = m_order[k];
        DrawElapsedTime(dc, 1);
        double centroid[44];
        Centroid(c, centroid);
        double coefficient = 1;
        for (;;) {
            DrawElapsedTime(dc, 1);
            if (PollUser(dc)) return 100;
            Trial(centroid, c, coefficient, trial);
            trialError = EvaluateVertex(trial);
            if (m_nSystem == 0) DrawElapsedTime(dc, 1);
            if (coefficient == 1) {
                std::copy(std::begin(trial), std::end(trial), reflected);
                reflectedError = trialError;
                // The reflected point picks the one further trial: back inside when it is worse
                // than the worst vertex, a shorter move when worse than the second worst, a longer
                // one when better than the best.
                if (reflectedError > m_vertexError[m_order[0]]) coefficient = -0.5;
                else if (reflectedError > m_vertexError[m_order[1]]) coefficient = 0.5;
                else if (reflectedError < m_vertexError[m_order[n]]) coefficient = 2;
                else break;
                continue;
            }
            // The second trial counts only if it is no worse than the plain reflection.
            if (trialError > reflectedError) {
                std::copy(std::begin(reflected), std::end(reflected), trial);
                trialError = reflectedError;
            }
            break;
        }
        if (m_vertexError[m_order[0]] > trialError) {
            std::copy(trial + 1, trial + 1 + n, &m_simplex[c][1]);
            m_vertexError[c] = trialError;
            return c;
        }
    }
    for (int s = 1; s <= n - 1; ++s) {
        const int v = m_order[s];
        if (m_vertexError[v] > trialError) {
            std::copy(trial + 1, trial + 1 + n, &m_simplex[v][1]);
            m_vertexError[v] = trialError;
            return v;
        }
    }
    const int worst = m_order[0];
    for (int i = 1; i <= n; ++i) m_simplex[worst][i] = 0.382 * m_simplex[worst][i] + 0.618 * m_simplex[n][i];
    // The moved vertex has no measured error yet. This number lies above the last slot, 3R + 1, so
    // RunSimplex skips no vertex in its next pass.
    return 3 * m_nReactions + 2;
}

double CCvFitEngine::RunSimplex(DrawContext& dc) {
    const int n = m_nFree;
    const int stagnationLimit = std::max(30, 10 * m_nReactions);
    int lastReplaced = 44;
    double history[5] = {1e50, 1e50, 1e50, 1e50, 1e50};
    m_bStopRequest = 0;
    m_restarts = 0;
    m_stagnation = 0;
    m_startTick = GetTickCount();
    m_iterationCap = 200000;
    ForgetEvaluations();
    const auto searchStart = std::chrono::steady_clock::now();
    // Kept apart because m_stride is set to 1 once the search is over.
    m_searchStride = m_stride;
    for (long it = 1; it < m_iterationCap; ++it) {
        DrawElapsedTime(dc, 1);
        if (m_tolerance >= m_currentError || m_tolerance >= m_bestError) break;
        bool stopped = false;
        for (int v = 0; v <= n; ++v) {
            DrawElapsedTime(dc, 1);
            if (PollUser(dc)) {
                stopped = true;
                break;
            }
            // SimplexStep has already measured the vertex it replaced. The initial 44 matches
            // none, so the first pass measures them all.
            if (v != lastReplaced) m_vertexError[v] = EvaluateVertex(m_simplex[v]);
            if (m_nSystem == 0) DrawElapsedTime(dc, 1);
        }
        // A stop leaves the errors only partly renewed, so the pass ends before they are ranked or
        // copied into m_best.
        if (stopped || m_bStopRequest) break;
        DrawElapsedTime(dc, 1);
        RankVertices();
        const int bestVertex = m_order[n];
        const double bestVertexError = m_vertexError[bestVertex];
        // A best error equal to one of the last five recorded counts as no progress, which also
        // catches a simplex cycling between a few states.
        const bool seen = std::find(std::begin(history), std::end(history), bestVertexError) != std::end(history);
        if (!seen) {
            DrawElapsedTime(dc, 1);
            std::copy(history + 1, history + 5, history);
            history[4] = bestVertexError;
        }
        if (!seen && bestVertexError < m_bestError) {
            m_stagnation = 0;
            for (int i = 1; i <= n; ++i) m_best[m_map[i]] = m_simplex[bestVertex][i];
            m_bestError = EvaluateBest();
            RedrawFitScreen(dc, it);
            if (m_tolerance >= m_bestError) break;
        } else if (!seen && m_currentError > bestVertexError) {
            // Progress since the last restart, though not beyond m_bestError, still resets the
            // stagnation count, so a new simplex gets time to descend.
            DrawElapsedTime(dc, 1);
            m_currentError = bestVertexError;
            for (int i = 1; i <= n; ++i) m_current[m_map[i]] = m_simplex[bestVertex][i];
            m_stagnation = 0;
        } else {
            DrawElapsedTime(dc, 1);
            if (m_restarts > 35) break;
            // Best and worst errors are equal, so the ranking gives no direction to move in and a
            // new simplex is built at once.
            if (bestVertexError >= m_vertexError[m_order[0]]) {
                StartSimplex(2);
                DrawElapsedTime(dc, 1);
            }
            if (++m_stagnation > stagnationLimit) {
                StartSimplex(2);
                DrawElapsedTime(dc, 1);
                m_stagnation = 0;
            }
        }
        if (m_tolerance >= m_currentError) break;
        m_bestError = EvaluateBest();
        // Draws only if the error has fallen by at least 1e-9 since the last drawing, so calling
        // it in each pass is cheap.
        RedrawFitScreen(dc, it);
        lastReplaced = SimplexStep(dc);
        if (lastReplaced == 100) break;
        DrawElapsedTime(dc, 1);
    }
    if (m_bestError > m_currentError) {
        std::copy(std::begin(m_current), std::end(m_current), m_best);
        m_bestError = m_currentError;
    } else {
        std::copy(std::begin(m_best), std::end(m_best), m_current);
        m_currentError = m_bestError;
    }
    m_bestError = EvaluateBest();
    if (m_stride > 1) {
        // The curve left behind covers every point; the error stays the coarser stride's.
        m_stride = 1;
        RecomputeStep();
        EvaluateParameters(m_best, 1);
    }
    // Must precede the final redraw, whose report prints this value. The iteration passed there
    // lies above the cap, which forces the drawing even without an improvement.
    m_capacitanceSigma = CapacitanceSigma();
    RedrawFitScreen(dc, m_iterationCap + 1);
    // Taken before the closing prompt, whose two 200 ms pauses per cycle could add some 40
    // seconds.
    m_searchSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
    AppendDebugLog(SearchSummary());

    // The closing prompt waits for a click, at most 100 cycles; a request to end the program
    // ends it too, or the program would outwait its deadline to end here.
    m_bClickRequest = 0;
    for (int k = 0; k < 100 && !g_bTerminateRequest; ++k) {
        CurrentUi().SetCursor(CursorKind::Arrow);
        const int align = dc.SetTextAlign(0);
        const COLORREF colour = dc.SetTextColor(kReportColour2);
        dc.TextOut(7000, 1200, kPromptA);
        Sleep(200);
        // Pumps the messages, without which a click could not arrive during this loop.
        PollUser(dc);
        CurrentUi().SetCursor(CursorKind::Arrow);
        dc.SetTextColor(0);
        dc.TextOut(7010, 1200, kPromptB);
        dc.SetTextColor(colour);
        dc.SetTextAlign(align);
        Sleep(200);
        if (m_bClickRequest) break;
    }
    ForgetEvaluations();
    return m_bestError;
}

// Handles waiting messages and returns non-zero once a stop is requested. The search calls it
// before each evaluation of a vertex or trial, so a stop takes effect between simulations.
int CCvFitEngine::PollUser(DrawContext& dc) {
    PumpMessages();
    if (m_bStopRequest) return m_bStopRequest;
    CvFitMemory& memory = RememberedCvFit();
    // A client area without width or height is ignored. The size handled is remembered, so each
    // change causes one redraw.
    if (m_nClientWidth > 0 && m_nClientHeight > 0 &&
        (m_nClientWidth != memory.viewWidth || m_nClientHeight != memory.viewHeight)) {
        const int w = m_nClientWidth, h = m_nClientHeight;
        dc.SetViewportOrg(0, h);
        // The negative height makes logical y grow upwards from the bottom edge: a 1000 x 800
        // window with the header shown gets extents 800 and -760.
        dc.SetViewportExt(int(0.8 * w), m_bHeaderShown ? -int(0.95 * h) : -h);
        memory.viewWidth = w;
        memory.viewHeight = h;
        m_bestError = EvaluateBest();
        RedrawFitScreen(dc, m_iterationCap + 1);
    }
    return m_bStopRequest;
}
