#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/PointFont.h"
#include "platform/TextFormat.h"

using namespace CvFitText;

namespace {

// The report's 10-point "Arial", or a smaller one.
LogFont ReportFont(const DrawContext& dc, int tenths = 100) { return PointSizeFont(dc, tenths, "Arial"); }

std::string FitErrorText(double error) {
    std::string text = Format(kFitError, error);
    CCvFitEngine::TrimExponent(text);
    return text;
}

// A value of the fit table after `prefix`, in at most `room` logical units: three decimals
// where they fit and keep two significant figures, else three significant figures, else two
// (a rate constant of 0.00984 cm/s shows 0.00984 or 0.0098, never 0.010, and 1234.5 shows
// 1234.500, 1.23e3 or 1.2e3); a formal potential (`potential`) always in three decimals, its
// millivolts. A value that ends where the next begins reads as one number with it
// ("0.006020.080"), and the glyphs drawn reach up to a pixel past the width measured (their
// positions are rounded to the device), so a space's width is kept clear. Where no form fits
// (a narrow window), the narrowest is drawn in a smaller font, down to 0.6 of the report's, so
// that it still keeps to its column. The font is put back afterwards.
void DrawFitValue(DrawContext& dc, int x, int y, const std::string& prefix, double v, int room,
                  bool potential = false) {
    std::vector<std::string> forms;
    if (potential || v == 0 || !std::isfinite(v) || std::fabs(v) >= kSmallFitValue)
        forms.push_back(prefix + Format(kValue, v));
    if (!potential && v != 0 && std::isfinite(v))
        for (const char* format : {kShortValue, kShorterValue}) {
            std::string text = Format(format, v);
            CCvFitEngine::TrimExponent(text);
            forms.push_back(prefix + text);
        }
    const LogFont previous = dc.CurrentFont();
    LogFont font = previous;
    std::string chosen;
    for (int percent = 100;; percent -= 10) {
        font.height = previous.height * percent / 100;
        dc.SelectFont(font);
        const int clear = room - dc.GetTextExtent(" ").cx;
        int narrowestWidth = 0;
        chosen.clear();
        for (const std::string& text : forms) {
            const int width = dc.GetTextExtent(text).cx;
            if (width <= clear) {
                chosen = text, narrowestWidth = -1;
                break;
            }
            if (chosen.empty() || width < narrowestWidth) chosen = text, narrowestWidth = width;
        }
        if (narrowestWidth < 0 || percent <= 60 || previous.height == 0) break;
    }
    dc.TextOut(x, y, chosen);
    dc.SelectFont(previous);
}

// The compact line holds the fit error and, kCompactTimeX - kCompactX units to its right, the
// time. In a narrow window a 10-point error would run into the time, so the line's font is
// made smaller until the error and a gap fit, though never below 6 points.
LogFont CompactFont(DrawContext& dc, double error) {
    std::string text = FitErrorText(error);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const int room = (kCompactTimeX - kCompactX) * 19 / 20;
    const LogFont previous = dc.CurrentFont();
    int tenths = 100;
    for (;;) {
        const LogFont font = ReportFont(dc, tenths);
        dc.SelectFont(font);
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectFont(previous);
        if (width <= room || tenths <= 60) return font;
        // Glyph widths follow the height only roughly: aim, then step down until it fits.
        tenths = std::max(60, std::min(tenths - 5, int(tenths * double(room) / width)));
    }
}

// Restores what a drawing call changed, on every path.
class StateGuard {
public:
    explicit StateGuard(DrawContext& dc) : m_dc(dc), m_state(dc.SaveState()) {}
    ~StateGuard() {
        const POINT pos = m_dc.GetCurrentPosition();
        m_state.pos = pos;
        m_dc.RestoreState(m_state);
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    DrawContext& m_dc;
    DrawState m_state;
};

std::string EquationText(const int16_t* line) {
    std::string text;
    for (int c = 0; c < 7; ++c) {
        if (line[c] == 0) {
            text += ' ';
            break;
        }
        text += ' ';
        text += char(line[c] & 0x7F);
        text += ' ';
    }
    return text;
}

bool HasElectron(const int16_t* line) {
    for (int c = 0; c < 7 && line[c] != 0; ++c)
        if (line[c] == 'e' || line[c] == 'E') return true;
    return false;
}

}  // namespace

// The markers and labels of a window's edges in `colour`. An edge is marked when it lies
// inside the plotted potentials by more than two steps, whichever way the potential axis runs.
static void MarkWindow(const CCvFitEngine& f, DrawContext& dc, float low, float high, COLORREF colour) {
    if (low == high) return;
    dc.SelectPen(LogPen{4, 4, colour});
    dc.SetTextColor(colour);
    dc.SetTextAlign(6);
    const double margin = 2.0 * f.m_sampleInterval;
    const double lo = std::min(f.m_fXMin, f.m_fXMax), hi = std::max(f.m_fXMin, f.m_fXMax);
    for (float edge : {low, high}) {
        if (!(edge > lo + margin && edge < hi - margin)) continue;
        const double xd = (double(edge) - f.m_fXMax) * f.m_fXScale + 2000;
        if (!std::isfinite(xd) || std::fabs(xd) > 1e9) continue;
        const int x = int(xd);
        for (int dx : {0, 4, 12}) {
            dc.MoveTo(x + dx, 2000);
            dc.LineTo(x + dx, 9400);
        }
        std::string label = Format("%.3f", double(edge));
        CCvFitEngine::TrimTrailingZeros(label);
        dc.TextOut(x, 10050, Format(kWindowLabel, label.c_str()));
    }
}

void CCvFitEngine::DrawFitWindow(DrawContext& dc) {
    StateGuard guard(dc);
    MarkWindow(*this, dc, m_fFitLimitLow, m_fFitLimitHigh, kMarkerColour);
}

void CCvFitEngine::EraseFitWindow(DrawContext& dc) {
    StateGuard guard(dc);
    MarkWindow(*this, dc, m_prevLow, m_prevHigh, 0x00FFFFFF);
}

void CCvFitEngine::RedrawFitScreen(DrawContext& dc, long iteration) {
    if (m_bestError > 1e20) m_bestError = m_lastDrawnError = 1e20;
    const bool final = iteration >= m_iterationCap;
    const bool improved = m_lastDrawnError - m_bestError >= 1e-9 && m_bestError < 1e25;
    if (!final && !improved) return;
    if (improved) m_lastDrawnError = m_bestError;
    StateGuard guard(dc);
    dc.SelectFont(ReportFont(dc));
    DrawFitScreen(dc);
    DrawFitReport(dc, 0);
}

void CCvFitEngine::DrawFitScreen(DrawContext& dc) {
    const long N = m_nPoints;
    if (N <= 0 || m_plotX.size() < size_t(N)) return;
    StateGuard guard(dc);
    const long s = std::max(m_stride, 1);
    auto simY = [&](long i) {
        const double y = (double(m_simulated[size_t(i)]) - m_fYMin) * m_fYScale + 2000;
        return std::isfinite(y) ? y : 0.0;
    };
    long above = 0, below = 0;
    for (long i = s; i < N; i += s) {
        const double y = simY(i);
        if (m_simulated[size_t(i)] == 0 || y > kBandHigh) ++above;
        if (m_simulated[size_t(i)] == 0 || y < kBandLow) ++below;
    }
    const bool drawSim = above <= N / 4 / s && below <= N / 4 / s && m_simulated.size() >= size_t(N);
    auto atEdge = [](int a, int b) { return (a >= kBandHigh && b >= kBandHigh) || (a <= kBandLow && b <= kBandLow); };
    if (drawSim && m_drawnY.size() >= size_t(N)) {
        // The erase retraces the curve as it was drawn, at its own stride: the final curve of
        // a fit run at a coarser stride covers every point, and the coarse one must go.
        const long drawn = std::max(m_drawnStride, 1);
        dc.SelectPen(LogPen{PS_SOLID, 2, dc.GetBkColor()});
        dc.MoveTo(m_plotX[0], m_drawnY[0]);
        long prev = 0;
        for (long i = drawn; i < N; i += drawn) {
            if (m_direction[size_t(i - drawn)] != m_direction[size_t(i)] || atEdge(m_drawnY[size_t(prev)], m_drawnY[size_t(i)]))
                dc.MoveTo(m_plotX[size_t(i)], m_drawnY[size_t(i)]);
            else
                dc.LineTo(m_plotX[size_t(i)], m_drawnY[size_t(i)]);
            prev = i;
        }
    }
    dc.SelectPen(LogPen{PS_SOLID, 2, kMeasuredColour});
    dc.MoveTo(m_plotX[0], m_plotY[0]);
    for (long i = s; i < N; i += s) {
        if (m_direction[size_t(i - s)] == m_direction[size_t(i)])
            dc.LineTo(m_plotX[size_t(i)], m_plotY[size_t(i)]);
        else
            dc.MoveTo(m_plotX[size_t(i)], m_plotY[size_t(i)]);
    }
    if (drawSim) {
        m_drawnY.resize(size_t(N), -10);
        dc.SelectPen(LogPen{PS_SOLID, 2, kReportColour1});
        auto held = [&](long i) { return int(std::clamp(simY(i), double(kBandLow), double(kBandHigh))); };
        m_drawnY[0] = held(0);
        dc.MoveTo(m_plotX[0], m_drawnY[0]);
        long prev = 0;
        for (long i = s; i < N; i += s) {
            const int y = held(i);
            if (m_direction[size_t(i - s)] != m_direction[size_t(i)] || atEdge(m_drawnY[size_t(prev)], y))
                dc.MoveTo(m_plotX[size_t(i)], y);
            else
                dc.LineTo(m_plotX[size_t(i)], y);
            m_drawnY[size_t(i)] = y;
            prev = i;
        }
        m_drawnStride = s;
    }
    DrawFitWindow(dc);
}

void CCvFitEngine::DrawFitReport(DrawContext& dc, int compact) {
    if (m_nReactions <= 0 && compact) return;
    StateGuard guard(dc);
    dc.SetTextAlign(0);
    dc.SetTextColor(kReportColour1);
    // The live report writes over its last figures; the compact one is part of a paint on a
    // fresh page, beside the Y title, which a box behind its padded lines would cut.
    dc.SetBkMode(compact ? TRANSPARENT : OPAQUE);
    const std::string error = FitErrorText(m_bestError);
    const int R = std::clamp(m_nReactions, 0, 13);
    if (compact) {
        for (int j = 1; j <= R; ++j)
            dc.TextOut(kCompactX, 1300 + (R - j) * kLineHeight, EquationText(m_reactionText + 8 * (j - 1)));
        dc.SelectFont(CompactFont(dc, m_bestError));
        dc.TextOut(kCompactX, kCompactY, error);
        DrawElapsedTime(dc, 0);
        return;
    }
    dc.SelectPen(LogPen{PS_SOLID, 2, dc.GetBkColor()});
    dc.FillRect(RECT{kFullX, 0, 15000, 10000}, dc.GetBkColor());
    dc.TextOut(9700, 8360, kEquation);
    int y = 8360;
    for (int j = 1; j <= R; ++j) {
        y -= kLineHeight;
        dc.TextOut(kFullX, y, Format("%d>", j) + EquationText(m_reactionText + 8 * (j - 1)));
    }
    y -= 2 * kLineHeight;
    dc.TextOut(9700, y, kFittingData);
    y -= kLineHeight;
    dc.TextOut(10100, y, kHeadFk);
    dc.TextOut(10750, y, kHeadFb);
    dc.TextOut(11400, y, kHeadAlpha);
    for (int j = 1; j <= R; ++j) {
        y -= kLineHeight;
        dc.SetTextColor(kReportColour1);
        DrawFitValue(dc, kFullX, y, Format(kValueLine, j), m_kfKo[j], kSecondColumnX - kFullX);
        const bool electron = HasElectron(m_reactionText + 8 * (j - 1));
        bool determined = m_fixKbEo[j] != 0;
        for (int k = 1; k <= std::clamp(m_nDetermined, 0, 13); ++k) determined = determined || m_determined[k] == j;
        if (determined) {
            dc.SetTextColor(kReportColour2);
            dc.TextOut(kSecondColumnX, y, kDecided);
        } else {
            // A formal potential in volts keeps millivolts, its resolution.
            DrawFitValue(dc, kSecondColumnX, y, "", m_kbEo[j], kThirdColumnX - kSecondColumnX, electron);
        }
        dc.SetTextColor(kReportColour1);
        if (electron) DrawFitValue(dc, kThirdColumnX, y, "", m_alpha[j], kPageRight - kThirdColumnX);
    }
    if (!m_bDimensionless) {
        y -= kLineHeight;
        if (m_bCapacitanceFix) {
            dc.SetTextColor(kReportColour2);
            dc.TextOut(10000, y, Format(kCapFixed, m_capacitance));
        } else {
            dc.SetTextColor(kReportColour1);
            dc.TextOut(10000, y, Format(kCapFree, m_capacitance));
            if (m_capacitanceSigma >= 0) {
                const bool undetermined = m_capacitanceSigma > kCapUndeterminedShare * m_capacitance;
                y -= kLineHeight;
                dc.SetTextColor(undetermined ? kReportColour2 : kReportColour1);
                dc.TextOut(10000, y, Format(undetermined ? kCapUndetermined : kCapSigma, m_capacitanceSigma));
            }
        }
    }
    if (m_resistance > 0) {
        y -= kLineHeight;
        dc.SetTextColor(Ohmic() ? kReportColour1 : kReportColour2);
        dc.TextOut(10000, y, Format(Ohmic() ? kRuSimulated : kRuLeftOut, m_resistance));
    }
    dc.TextOut(kFullX, kFullY, error);
    m_nLastSecond = -1;  // the rectangle cleared above took the time with it
    DrawElapsedTime(dc, 1);
}

void CCvFitEngine::DrawElapsedTime(DrawContext& dc, int update) {
    if (update) m_nElapsedMs = GetTickCount() - m_startTick;
    const int seconds = int(m_nElapsedMs / 1000);
    // The same second leaves the same pixels.
    if (update && seconds == m_nLastSecond) return;
    if (update) m_nLastSecond = seconds;
    StateGuard guard(dc);
    dc.SelectFont(update ? ReportFont(dc) : CompactFont(dc, m_bestError));
    dc.SetTextColor(kReportColour1);
    dc.SetTextAlign(0);
    if (!update) dc.SetBkMode(TRANSPARENT);  // the compact report's time: nothing to write over
    const std::string text = Format(kTime, seconds / 3600, seconds % 3600 / 60, seconds % 60);
    if (update)
        dc.TextOut(kFullX, kFullY - kLineHeight, text);
    else
        dc.TextOut(kCompactTimeX, kCompactY, text);
}
