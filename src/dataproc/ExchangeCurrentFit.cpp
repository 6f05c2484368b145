// The corrosion dialog's Fit: the Tafel windows move, keeping their widths, until the two
// lines give the same current at the equilibrium potential.
#include <algorithm>
#include <cmath>

#include "dataproc/AnalysisTable.h"
#include "dataproc/CorrosionDialog.h"

using namespace CorrText;

namespace {
// Searches by halving steps, moving one potential window at a time. The handler reads the dialog,
// places each window that isn't fixed beside the potential of smallest current, and ends with a
// numbered error when the sweep leaves too little room. The two logI values then steer each step,
// so a window's logI must be worked out again after its bounds move. The bounds found go back to
// the dialog's members and fields before Calculate runs.
struct Window {
    float u = 0, l = 0;  // upper and lower bound
    float logI = 0;      // the line's log10 current at the equilibrium potential
};
}  // namespace

void CCorr::OnFit() {
    if (!UpdateData(true)) return;
    if (m_bFixAnodic && m_bFixCathodic) {
        Calculate();
        return;
    }
    m_fEHigh = std::max(m_fE1, m_fE2), m_fELow = std::min(m_fE1, m_fE2);
    // Bounds typed outside the sweep come 2 mV inside it. This counts for a fixed window; a free
    // one is placed anew below.
    for (float* b : {&m_fAnodicHigh, &m_fCathodicHigh, &m_fAnodicLow, &m_fCathodicLow}) {
        if (*b < m_fELow) *b = m_fELow + 0.002f;
        if (*b > m_fEHigh) *b = m_fEHigh - 0.002f;
    }
    SegmentRange();
    if (m_iSegEnd <= m_iSegStart) {
        ShowCorrError(1);
        return;
    }
    const float eeq = SmallestCurrentPotential();
    if (!(m_fELow < eeq && eeq < m_fEHigh)) return ShowCorrError(1);
    const float R = m_fTafelRange;
    // With eeq = -0.5, R = 0.2 and room in the sweep, the windows become -0.76 to -0.56 and -0.44
    // to -0.24. The 0.08 tests leave more than 0.02 V to a window that the sweep's end cuts short.
    if (!(m_fELow < eeq - 0.08f)) return ShowCorrError(2);
    if (!m_bFixCathodic) m_fCathodicLow = std::max(eeq - (R + 0.06f), m_fELow), m_fCathodicHigh = eeq - 0.06f;
    if (!(m_fEHigh > eeq + 0.08f)) return ShowCorrError(3);
    if (!m_bFixAnodic) m_fAnodicLow = eeq + 0.06f, m_fAnodicHigh = std::min(eeq + 0.06f + R, m_fEHigh);
    if (!CurrentChangesSign()) return ShowCorrError(4);

    Window cathodic{std::max(m_fCathodicHigh, m_fCathodicLow), std::min(m_fCathodicHigh, m_fCathodicLow)};
    Window anodic{std::max(m_fAnodicHigh, m_fAnodicLow), std::min(m_fAnodicHigh, m_fAnodicLow)};
    cathodic.logI = LogCurrentAt(cathodic.u, cathodic.l, eeq);
    anodic.logI = LogCurrentAt(anodic.u, anodic.l, eeq);
    // C keeps the comparison at the start, while S follows it after every move; outward is judged
    // from both.
    const bool C = cathodic.logI < anodic.logI;
    bool S = C;
    const Window startCathodic = cathodic, startAnodic = anodic;

    // One pass moves one window; `outwardLimit` ends it at the sweep's end in the starting
    // direction. Every move keeps the window inside the sweep.
    auto pass = [&](bool moveCathodic, bool outwardLimit, bool* reversal) {
        // The step halves from 0.05 to about 0.0016, so a pass makes at most six moves and shifts
        // a window by less than 0.1 V in all.
        float step = 0.05f;
        for (;;) {
            Window& w = moveCathodic ? cathodic : anodic;
            const float width = w.u - w.l;
            const bool down = S;
            const bool outward = moveCathodic ? down && C : !down && !C;
            if (reversal && !outward) *reversal = true;
            if (outwardLimit && outward) {
                if (moveCathodic ? !(w.l > m_fELow) : !(w.u < m_fEHigh)) return;
            }
            const float move = down ? -step : step;
            w.u += move, w.l += move;
            if (w.l < m_fELow) w.l = m_fELow, w.u = m_fELow + width;
            if (w.u > m_fEHigh) w.u = m_fEHigh, w.l = m_fEHigh - width;
            w.logI = LogCurrentAt(w.u, w.l, eeq);
            S = cathodic.logI < anodic.logI;
            if (!(step > 0.002f)) return;
            step /= 2;
        }
    };
    if (m_bFixAnodic) {
        pass(true, true, nullptr);
    } else if (m_bFixCathodic) {
        pass(false, true, nullptr);
    } else {
        // The first pass moves the window with the lower current. If it never had to turn back,
        // both windows return to their starting places and the other one is tried.
        bool reversal = false;
        pass(C, true, &reversal);
        if (!reversal) {
            cathodic = startCathodic, anodic = startAnodic;
            pass(!C, false, nullptr);
        }
    }
    m_fCathodicLow = cathodic.l, m_fCathodicHigh = cathodic.u;
    m_fAnodicLow = anodic.l, m_fAnodicHigh = anodic.u;
    for (auto [id, v] : {std::pair{kIdCathodicLow, cathodic.l}, std::pair{kIdCathodicHigh, cathodic.u},
                         std::pair{kIdAnodicLow, anodic.l}, std::pair{kIdAnodicHigh, anodic.u}})
        Show(id, "%.3f", v);
    Calculate();
}
