#include <algorithm>
#include <cmath>
#include <cstring>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace impsim;

namespace {
constexpr int kPasses = 40;
constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);
enum Method { kSimplex = 1, kCoordinate = 2 };

// A root-mean-square error far above the data's own scatter; never when the scatter cannot be
// told (negative).
bool Poor(float rms, float scatter) {
    return scatter >= 0 && std::isfinite(rms) &&
           rms > std::max(kPoorFitRatio * scatter, kPoorFitFloor);
}

// What the fit may change of an element that takes no part, put back at the end.
struct Flags {
    int32_t freeCount;
    uint8_t fixed[5];
    float lower[5], upper[5];
};
}  // namespace

bool CImpCircuit::Connected(int i) const {
    return m_elements[i].leftCount >= 1 && m_elements[i].rightCount >= 1;
}

bool CImpCircuit::TakesNoPart(int i) const { return !Connected(i) || m_shorted[i]; }

// An unconnected or shorted element is held where it is: its value stays, only the fit's
// view of it (flags, bounds, fixed value) changes.
void CImpCircuit::ExcludeElement(int i) {
    ImpElement& e = m_elements[i];
    e.freeCount = 0;
    for (int j = 0; j < 5; ++j) {
        e.fixed[j] = 1;
        m_fixedValues[i][j] = e.lower[j] = e.upper[j] = e.param[j];
    }
}

int CImpCircuit::CollectFree(float* out) const {
    int n = 0;
    for (int i = 3; i <= m_nElementCount; ++i) {
        const ImpElement& e = m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (!e.fixed[k] && n < kMaxFree) out[n++] = e.param[k];
    }
    return n;
}

void CImpCircuit::DrawStatus(DrawContext& dc, int x, COLORREF color, const char* text) {
    dc.SetTextColor(color);
    dc.TextOut(x, m_nProgressY, text);
}

// A search redraws its progress lines thousands of times a second, mostly with the text they
// already show, and laying out text is far dearer than a trial: the same text in the same
// place is drawn again only once kProgressRedrawMs have passed (so a repaint under it is soon
// mended), a changed one at once.
void CImpCircuit::DrawProgress(DrawContext& dc, int line, int x, COLORREF color, const char* text) {
    ProgressLine& last = m_progressLines[line];
    const unsigned now = GetTickCount();
    if (last.drawn && last.x == x && last.y == m_nProgressY && last.color == color &&
        now - last.tick < kProgressRedrawMs && std::strncmp(last.text, text, sizeof last.text) == 0)
        return;
    last = {true, x, m_nProgressY, color, now, {}, nullptr, 0};
    std::strncpy(last.text, text, sizeof last.text - 1);
    DrawStatus(dc, x, color, text);
}

bool CImpCircuit::ProgressShows(int line, int x, COLORREF color, const char* format,
                                double value) const {
    const ProgressLine& last = m_progressLines[line];
    return last.drawn && last.format == format && last.value == value && last.x == x &&
           last.y == m_nProgressY && last.color == color &&
           GetTickCount() - last.tick < kProgressRedrawMs;
}

void CImpCircuit::NoteProgress(int line, const char* format, double value) {
    m_progressLines[line].format = format;
    m_progressLines[line].value = value;
}

// Formatting the text costs more than many trials: a line that would come out as it is shown
// is not formatted again.
void CImpCircuit::DrawErrorLine(DrawContext& dc, const char* format, float sum, COLORREF color) {
    const float rms = m_nWindowCount > 0 ? std::sqrt(sum / float(m_nWindowCount)) : 0.0f;
    if (ProgressShows(0, kErrorX, color, format, rms)) return;
    char text[70];
    std::strncpy(text, Format(format, double(rms)).c_str(), sizeof text - 1);
    text[sizeof text - 1] = 0;
    CompactExponent(text);
    DrawProgress(dc, 0, kErrorX, color, text);
    NoteProgress(0, format, rms);
}

void CImpCircuit::DrawTime(DrawContext& dc) {
    m_nElapsedMs = GetTickCount() - m_nStartTick;
    if (ProgressShows(1, kTimeX, kRed, kTimeLine, m_nElapsedMs)) return;
    DrawProgress(dc, 1, kTimeX, kRed, Format(kTimeLine, m_nElapsedMs / 1000.0).c_str());
    NoteProgress(1, kTimeLine, m_nElapsedMs);
}

void CImpCircuit::DrawAllLabels(DrawContext& dc) {
    for (int i = 3; i <= m_nElementCount; ++i) DrawElementLabel(dc, i);
}

// A fit that ends far above the scatter of the data it fits has missed the minimum, or the
// circuit does not describe the data: either way its values are not a result to trust.
void CImpCircuit::JudgeFit(float rms) { m_bPoorFit = Poor(rms, DataScatter()) ? 1 : 0; }

void CImpCircuit::NoteSearchEnd() {
    m_searchEnd.simulations = m_nSimulations + 1;
    SimulateAll();
    m_searchEnd.rms = std::sqrt(FitError() / float(std::max(m_nWindowCount, 1)));
    for (int i = 0; i < kMaxRecords; ++i) std::copy(m_elements[i].param, m_elements[i].param + 5, m_searchEnd.param[i]);
}

void CImpCircuit::Fit(DrawContext& dc) {
    // Work served while the fit pumps messages (a close, a key) asks this, not the flags,
    // which a leave-simulation command clears under the running fit.
    struct OnStack {
        OnStack() { Modes().Enter(Mode::CircuitFitCall); }
        ~OnStack() { Modes().Leave(Mode::CircuitFitCall); }
    } onStack;
    // Repeated evaluations of this fit are answered from the cache, for this window only.
    struct Caching {
        SimulationCache* cache;
        ~Caching() { cache->Stop(); }
    } caching{[this] {
        if (!m_cache) m_cache = std::make_unique<SimulationCache>();
        const int first = std::max(m_nFirstPoint, 0);
        m_cache->Begin(first, std::min(m_nEndPoint, kFitSize) - first);
        return m_cache.get();
    }()};
    // The wiring is checked here, once; the fit's evaluations then take it as it is.
    struct WiringHeld {
        CImpCircuit& c;
        bool was;
        explicit WiringHeld(CImpCircuit& circuit) : c(circuit), was(circuit.m_bWiringHeld) {
            if (!c.IsClosedFormModel() && c.CheckPlanWiring()) c.m_cache->Clear();
            c.m_bWiringHeld = true;
        }
        ~WiringHeld() { c.m_bWiringHeld = was; }
    } wiringHeld{*this};
    m_bPoorFit = 0;
    m_bUnsureFit = 0;
    if (m_nModel == 2) {
        float entry[kMaxFree];
        m_nFreeTotal = CollectFree(entry);
        FitModel2();
        // The pairs of points fix the three values exactly, noise and all: the least-squares
        // minimum lies beside them. A value the user fixed stays where the pairs put it.
        for (int i = 3; i <= std::min(m_nElementCount, 5); ++i) m_fixedValues[i][0] = m_elements[i].param[0];
        PolishFit(entry);
        PushHistory();
        JudgeFit(std::sqrt(m_fError / float(std::max(m_nWindowCount, 1))));
        return;
    }
    const float tol = m_fTolerance;
    auto converged = [tol](float e) { return e >= 0 && e <= tol; };
    float history[kPasses + 1];
    std::fill(std::begin(history), std::end(history), 1e20f);
    static thread_local float snapshot[kPasses + 1][kMaxRecords][5];
    for (auto& pass : snapshot)
        for (auto& row : pass) std::fill(std::begin(row), std::end(row), 1.0f);
    Flags saved[kMaxRecords];
    bool excluded[kMaxRecords] = {};

    CurrentUi().SetCursor(CursorKind::Wait);
    DrawCircuit(dc);
    for (ProgressLine& line : m_progressLines) line.drawn = false;
    SimulateAll();
    m_fError = FitError();
    dc.SetTextColor(kBlue);
    if (m_nWindowCount > 0) {
        DrawErrorLine(dc, kErrorLine, m_fError, kBlue);
    } else {
        m_fError = 0;
        DrawStatus(dc, kErrorX, kBlue, kErrorZero);
    }
    if (!converged(m_fError)) {
        for (int i = 3; i <= m_nElementCount; ++i) {
            const ImpElement& e = m_elements[i];
            saved[i].freeCount = e.freeCount;
            std::memcpy(saved[i].fixed, e.fixed, 5);
            std::memcpy(saved[i].lower, e.lower, sizeof e.lower);
            std::memcpy(saved[i].upper, e.upper, sizeof e.upper);
            if (TakesNoPart(i)) {
                excluded[i] = true;
                ExcludeElement(i);
            }
        }
        m_nStartTick = GetTickCount();
        m_nFreeTotal = CollectFree(m_simplex[0]);
        std::copy(m_simplex[0], m_simplex[0] + m_nFreeTotal, m_best);
        float entry[kMaxFree];
        std::copy(m_simplex[0], m_simplex[0] + m_nFreeTotal, entry);
        if (m_nFreeTotal > 0 && m_nWindowCount >= 1) {
            Modes().Enter(Mode::CircuitFit);
            g_bImpFitStop = 0;
            PushHistory();
            history[0] = m_fBestError = m_fError;
            for (int i = 0; i <= m_nElementCount; ++i) {
                ImpElement& e = m_elements[i];
                if (i < 3 || e.paramCount > 4) {
                    e.paramCount = 0;
                    continue;
                }
                for (int k = 0; k < e.paramCount; ++k) m_fixedValues[i][k] = e.param[k];
                std::copy(e.param, e.param + 5, snapshot[0][i]);
            }
            int method[kPasses] = {};
            int r = 1;
            bool done = false;
            const float scatter = DataScatter();
            int searchStart = 1, restarts = 0;
            auto backTo = [&](int pass) {
                for (int i = 3; i <= m_nElementCount; ++i)
                    std::copy(snapshot[pass][i], snapshot[pass][i] + 5, m_elements[i].param);
                RestoreFixed();
            };
            for (; r < kPasses; ++r) {
                // After a fresh start, a pass that wandered off the best minimum this search
                // found (a coordinate pass's first steps can throw it far) does not hand that
                // loss on: the next begins from the search's best pass.
                if (restarts > 0 && r > searchStart) {
                    int bestPass = searchStart;
                    for (int p = searchStart; p < r; ++p)
                        if (history[p] < history[bestPass]) bestPass = p;
                    if (bestPass != r - 1 && history[r - 1] > 2 * history[bestPass])
                        backTo(bestPass);
                }
                // A search that has settled far above the data's scatter is in a minimum that
                // does not describe the data: it begins again from a fresh start, with passes
                // left to get somewhere from it, and runs the passes of a start from there.
                // The best pass of all is still what is kept.
                bool restarted = false;
                if (r >= searchStart + 3 && r <= kPasses - 5 && scatter >= 0) {
                    const float before = *std::min_element(history + searchStart, history + r - 2);
                    const float recent = std::min(history[r - 2], history[r - 1]);
                    const float best = std::sqrt(m_fBestError / float(m_nWindowCount));
                    float settled[kMaxFree];
                    CollectFree(settled);
                    if (recent > 0.98f * before && Poor(best, scatter) &&
                        FreshStart(restarts, settled)) {
                        searchStart = r;
                        ++restarts;
                        restarted = true;
                    } else if (restarts > 0 && recent > 0.98f * before) {
                        // A fresh start that found the minimum settles there slowly: its
                        // passes begin again from the best values, as a start's do.
                        int bestPass = 0;
                        for (int p = 1; p < r; ++p)
                            if (history[p] < history[bestPass]) bestPass = p;
                        backTo(bestPass);
                        searchStart = r;
                        restarted = true;
                    }
                }
                const int a = r - searchStart + 1;  // the pass's number within its search
                if (a <= 3)
                    method[r] = kSimplex;
                else if (history[r - 2] > history[r - 1])
                    method[r] = method[r - 1];
                else if (a > 13)
                    method[r] = kCoordinate;
                else
                    method[r] = a % 3 != 0 ? kCoordinate : kSimplex;
                // A search that keeps landing on an error seen before is thrown elsewhere.
                if (!restarted && a > 8 && history[r - 2] <= history[r - 1]) {
                    bool repeated = false;
                    for (int j = r - 2; j >= searchStart && !repeated; --j)
                        repeated = history[r - 1] == history[j];
                    if (repeated) {
                        for (int i = 3; i <= m_nElementCount; ++i) {
                            ImpElement& e = m_elements[i];
                            if (e.freeCount <= 0) continue;
                            for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
                                if (e.fixed[k] || IsExponent(e.kind, k)) continue;
                                e.param[k] /= 6.0f * float(a);
                                e.param[k] = std::clamp(e.param[k], e.lower[k], std::max(e.lower[k], e.upper[k]));
                            }
                        }
                    }
                }
                if (method[r] == kSimplex)
                    FitPassSimplex(a, dc);
                else
                    FitPassCoordinate(a, dc);
                if (converged(m_fBestError)) {
                    done = true;
                    break;
                }
                history[r] = FitError();
                if (m_fBestError > 0 && history[r] < m_fBestError) {
                    m_fBestError = history[r];
                    if (m_fBestError <= tol) {
                        done = true;
                        break;
                    }
                }
                for (int i = 3; i <= m_nElementCount; ++i)
                    std::copy(m_elements[i].param, m_elements[i].param + 5, snapshot[r][i]);
                if (g_bImpFitStop) break;
            }
            r = std::min(r, 39);
            if (!done && history[r] > tol && history[r] > 0) {
                // The best pass whose free values are all physical; fixed ones may be anything.
                int chosen = 0;
                for (int p = 1; p <= r; ++p) {
                    if (!(history[p] < history[chosen])) continue;
                    bool negative = false;
                    for (int i = 3; i <= m_nElementCount && !negative; ++i) {
                        const ImpElement& e = m_elements[i];
                        if (e.freeCount <= 0) continue;
                        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
                            if (!e.fixed[k] && snapshot[p][i][k] < 0) negative = true;
                    }
                    if (!negative) chosen = p;
                }
                m_fError = m_fBestError = history[chosen];
                for (int i = 3; i <= m_nElementCount; ++i)
                    std::copy(snapshot[chosen][i], snapshot[chosen][i] + 5, m_elements[i].param);
                RestoreFixed();
            }
            if (!done) {
                NoteSearchEnd();
                PolishFit(entry);
            }
        }
    }
    PushHistory();
    SimulateAll();
    m_fError = FitError();
    if (m_nWindowCount > 0) {
        m_fError = std::sqrt(m_fError / float(m_nWindowCount));
        char text[70];
        std::strncpy(text, Format(kErrorLineEnd, double(m_fError)).c_str(), sizeof text - 1);
        text[sizeof text - 1] = 0;
        CompactExponent(text);
        DrawStatus(dc, kErrorX, kRed, text);
        JudgeFit(m_fError);
        if (m_bPoorFit) {
            dc.SetTextColor(kRed);
            dc.TextOut(kErrorX, kPoorFitY, editor::kPoorFit);
        }
        if (m_bUnsureFit) {
            dc.SetTextColor(kRed);
            dc.TextOut(kErrorX, kUnsureFitY, UnsureFitText());
        }
    } else {
        DrawStatus(dc, kErrorX, kRed, kErrorZeroEnd);
    }
    for (int i = 3; i <= m_nElementCount; ++i) {
        if (!excluded[i]) continue;
        ImpElement& e = m_elements[i];
        e.freeCount = saved[i].freeCount;
        std::memcpy(e.fixed, saved[i].fixed, 5);
        std::memcpy(e.lower, saved[i].lower, sizeof e.lower);
        std::memcpy(e.upper, saved[i].upper, sizeof e.upper);
    }
    Modes().Leave(Mode::CircuitFit);
    g_bImpFitStop = 1;
    Beep();
    CurrentUi().SetCursor(CursorKind::Arrow);
}
