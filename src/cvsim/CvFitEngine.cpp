/*
 * Fits the parameters of a reaction mechanism, and the double-layer capacitance, to a measured
 * voltammogram. Fit drives the run: PrepareFit resets the state and tests whether the incoming
 * values already reproduce the data, SetUpFitParameters shows the dialog and lists the free
 * parameters, and RunSimplex then searches over them. Parameters travel in vectors of 3R + 1
 * slots, three for each of the R reactions and the capacitance last. LoadPoints must size the
 * point arrays before the measured data are filled in. The last tolerance, window and skip choice
 * are kept for the whole process, outside any engine.
 */
#include "cvsim/CvFitEngine.h"

#include <algorithm>
#include <cmath>

#include "cvsim/CvFitTexts.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/DrawContext.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "plot/AxisMath.h"


namespace {
CvFitMemory g_memory;
// Only these kinds have an alpha that can be a free parameter.
bool IsTransferKind(int kind) { return kind == 1 || kind == 2; }
}  // namespace

CvFitMemory& RememberedCvFit() { return g_memory; }
// Resetting puts both window limits at 0, which SetUpFitParameters reads as nothing remembered, so
// the next dialog starts from the estimates.
void ResetCvFitMemory() { g_memory = CvFitMemory{}; }

CCvFitEngine::CCvFitEngine() {
    for (int j = 0; j < 15; ++j) m_alpha[j] = 0.5, m_inKfKo[j] = m_inKbEo[j] = m_inAlpha[j] = 0.5f;
    for (double& e : m_vertexError) e = 1e20;
    for (auto& row : m_simplex)
        for (double& x : row) x = 0.5;
}

// Defined here because the header only forward-declares CvKernel and CSimDlg, and destroying a
// unique_ptr needs the complete type.
CCvFitEngine::~CCvFitEngine() = default;

int CCvFitEngine::Fit(DrawContext& dc) {
    PrepareFit();
    DrawFitScreen(dc);
    StartSimplex(0);
    // PrepareFit presets this count to 100, so a value still at 13 or above means the mechanism
    // could not be completed.
    if (m_nDetermined >= 13) return 0;
    m_stride = 1;
    RecomputeStep();
    m_currentError = m_bestError = EvaluateParameters(m_best, 1);
    dc.SetBkMode(OPAQUE);
    // The window must be saved before SetUpFitParameters, which overwrites the limits with the
    // dialog's choice or, on Cancel, with 0.
    m_prevLow = m_fFitLimitLow;
    m_prevHigh = m_fFitLimitHigh;
    const int setUp = SetUpFitParameters();
    if (setUp == -1) return 0;
    if (m_bAlreadyFitted) return 1;
    // A result of 3 skips the search: with every parameter fixed, the error already evaluated in
    // SetUpFitParameters goes straight to the check below.
    if (setUp == 1) {
        EraseFitWindow(dc);
        // SetUpFitParameters ends by zeroing m_simulated, so the best vector is evaluated again
        // before the screen is redrawn.
        m_bestError = EvaluateParameters(m_best, 1);
        RedrawFitScreen(dc, 1);
        StartSimplex(1);
        m_bestError = RunSimplex(dc);
    }
    dc.SelectPen(LogPen{PS_SOLID, 1, 0});
    dc.SetTextColor(0);
    // No vector simulated a current: there is no curve to store.
    if (!(m_bestError < 1e30)) {
        ShowMessage(CvFitText::kNoSimulatedCurrent, CvFitText::kCaptionFit, MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

// Needs a positive scan rate and sample interval, since it divides by both, and must run again
// after each change of m_stride. At 25 deg C, RT/F is about 0.0257 V, so a 0.002 V interval gives
// an m_invStep of about 12.8 at stride 1 and 6.4 at stride 2.
void CCvFitEngine::RecomputeStep() {
    m_T = m_temperature + 273.15;
    m_tau = kSimGasConstant * m_T / (kSimFaraday * double(m_scanRate));
    m_invStep = kSimGasConstant * m_T / (kSimFaraday * double(m_sampleInterval) * m_stride);
    m_surfaceScale = m_totalConc * kSimFaraday / m_tau;
}

void CCvFitEngine::PrepareFit() {
    const long N = m_nPoints;
    m_nEvaluations = 0;
    m_nTakenBack = 0;
    m_simulationSeconds = m_searchSeconds = 0;
    m_capacitanceSigma = -1;
    m_simulated.assign(size_t(N), 0.0f);
    // A damaged data set may carry a zero or negative rate or step: the program and the
    // capacitance estimate use the corrected ones.
    if (!(m_scanRate > 0)) m_scanRate = 0.001f;
    if (!(m_sampleInterval > 0)) m_sampleInterval = 0.001f;
    BuildPotentialProgram();
    // With the limit of 13 reactions the slots number at most 40, which fits the 44-entry vectors
    // and simplex rows.
    const int R = std::clamp(m_nReactions, 0, 13);
    m_nReactions = R;
    m_nSlots = 3 * R + 1;
    BuildReactionRecords();
    for (int p = 1; p <= 9; ++p)
        if (!(m_diffCoef[p] > 0)) m_diffCoef[p] = 0.5;
    m_nDetermined = 100;
    m_stride = 1;
    std::fill(std::begin(m_relConc), std::end(m_relConc), 0.0);
    m_relConc[0] = m_relConc[1] = 1;
    RecomputeStep();
    // The dialog works on these copies, so the replacements made in SetUpFitParameters leave the
    // document's values as they were.
    for (int j = 1; j <= 14; ++j) {
        m_dlgKfKo[j] = m_docKfKo[j];
        m_dlgKbEo[j] = m_docKbEo[j];
        m_dlgAlpha[j] = m_docAlpha[j];
    }
    m_dlgCapacitance = m_docCapacitance;
    std::fill(std::begin(m_incoming), std::end(m_incoming), 0.0);
    for (int j = 1; j <= R; ++j) {
        m_incoming[3 * j - 2] = m_inKfKo[j];
        m_incoming[3 * j - 1] = m_inKbEo[j];
        m_incoming[3 * j] = m_inAlpha[j];
    }
    m_incoming[m_nSlots] = m_inCapacitance;

    // Do the incoming values already reproduce the data?
    double probe[44];
    // EvaluateParameters clamps and completes its vector in place; probing a copy keeps m_incoming
    // as loaded, for SetUpFitParameters to restore later.
    std::copy(std::begin(m_incoming), std::end(m_incoming), probe);
    const double f = EvaluateParameters(probe, 1);
    m_bAlreadyFitted = f >= 0 && f < 5e-5;
    if (m_bAlreadyFitted) {
        m_fEvalLow = m_fFitLimitLow = m_lowE;
        m_fEvalHigh = m_fFitLimitHigh = m_highE;
    } else {
        // The probe may have left another bulk composition, so it is put back before the peaks and
        // potentials are estimated.
        std::fill(std::begin(m_relConc), std::end(m_relConc), 0.0);
        m_relConc[0] = m_relConc[1] = 1;
        FindPeaks();
        EstimatePotentials();
        if (N > 0 && m_nMaxIndex >= 0 && m_nMinIndex >= 0 && m_nMaxIndex < N && m_nMinIndex < N) {
            const double a = m_program[size_t(m_nMaxIndex)], b = m_program[size_t(m_nMinIndex)];
            const double margin = double(m_highE - m_lowE) / 50;
            // The window runs 20 sample intervals past the potentials of the two current extremes
            // but stays a fiftieth of the scan range inside its ends. For a scan between -0.2 and
            // 0.2 V in 0.002 V steps with extremes at -0.03 and 0.03 V, the limits are -0.07 and
            // 0.07 V; the outermost possible are -0.192 and 0.192 V.
            const double lo = std::max(std::min(a, b) - 20.0 * m_sampleInterval, double(m_lowE) + margin);
            const double hi = std::min(std::max(a, b) + 20.0 * m_sampleInterval, double(m_highE) - margin);
            m_fFitLimitLow = float(lo);
            m_fFitLimitHigh = float(hi);
        }
    }
    m_drawnY.assign(size_t(N), -10);
    std::fill(m_simulated.begin(), m_simulated.end(), 0.0f);
    m_stagnation = 0;
    m_currentError = m_bestError = 1e40;
    for (int i = 0; i <= m_nSlots && i < 44; ++i) {
        m_current[i] = m_best[i] = 0;
        m_vertexError[i] = 1e20;
        for (double& x : m_simplex[i]) x = 0;
    }
}

// Replaces unusable start values, runs the dialog, then turns its answers into m_map, the list of
// slots the search may move. PrepareFit and the first evaluation of m_best must come before it,
// because the replacements are taken from m_best.
int CCvFitEngine::SetUpFitParameters() {
    const int R = m_nReactions;
    m_lastDrawnError = 1e20;
    for (int j = 1; j <= R; ++j) {
        // Two zeros mean the reaction has no values yet, so both come from the estimates; a
        // negative first value alone is replaced without touching its partner.
        if (m_dlgKfKo[j] == 0 && m_dlgKbEo[j] == 0) {
            m_dlgKfKo[j] = float(m_best[3 * j - 2]);
            m_dlgKbEo[j] = float(m_best[3 * j - 1]);
        } else if (m_dlgKfKo[j] < 0) {
            m_dlgKfKo[j] = float(m_best[3 * j - 2]);
        }
        if (m_dlgKbEo[j] < -10 || m_dlgKbEo[j] > 10) m_dlgKbEo[j] = float(m_best[3 * j - 1]);
        // The accepted range includes 0.3 but not 0.7: an alpha of 0.25 or 0.7 gives way to the
        // estimate.
        if (m_dlgAlpha[j] < 0.3f || m_dlgAlpha[j] >= 0.7f) m_dlgAlpha[j] = float(m_best[3 * j]);
        m_fixKfKo[j] = m_fixKbEo[j] = m_fixAlpha[j] = 0;
    }
    if (m_dlgCapacitance < 1e-12f) m_dlgCapacitance = 1;
    m_bCapacitanceFix = 0;

    CSimCvFit_K dlg;
    dlg.m_nReactions = R;
    std::copy_n(m_reactionText, 112, dlg.m_reactionText);
    dlg.m_nDetermined = std::clamp(m_nDetermined, 0, 13);
    std::copy(std::begin(m_determined), std::end(m_determined), dlg.m_determined);
    for (int j = 1; j <= R; ++j) {
        dlg.m_kfKo[j] = m_dlgKfKo[j];
        dlg.m_kbEo[j] = m_dlgKbEo[j];
        dlg.m_alpha[j] = m_dlgAlpha[j];
    }
    dlg.m_bCapacitanceFix = 0;
    dlg.m_bDimensionless = m_bDimensionless;

    const long N = m_nPoints;
    int largest = 1;
    if (N > 50) {
        // Coarser strides are offered only while the steps stay near 8 mV and about 50 points
        // remain. At 0.002 V, 4.025 truncates to 4, which 401 points allow; with 120 points 120 /
        // 4 is 30, so the limit drops to 120 / 50 = 2.
        largest = std::max(1, int(0.00805 / double(m_sampleInterval)));
        if (N / largest < 50) largest = int(N / 50);
        largest = std::clamp(largest, 1, 4);
    }
    m_nLargestSkip = largest;
    dlg.m_nSkipCount = largest;
    CvFitMemory& memory = RememberedCvFit();
    dlg.m_nSkipSelection = std::clamp(memory.skip, 0, largest - 1);
    // The remembered window and tolerance serve only a repeated fit of unchanged data; new data or
    // an empty window bring back the estimates and the default tolerance.
    if (m_bDataChanged || (memory.low == 0 && memory.high == 0) || memory.low == memory.high) {
        dlg.m_capacitance = m_capEstimate;
        dlg.m_tolerance = 1e-7f;
        dlg.m_fitLow = m_fFitLimitLow;
        dlg.m_fitHigh = m_fFitLimitHigh;
    } else {
        dlg.m_capacitance = m_dlgCapacitance;
        dlg.m_tolerance = float(memory.tolerance);
        dlg.m_fitLow = memory.low;
        dlg.m_fitHigh = memory.high;
    }
    // A dimensionless current has no capacitance to fit, so it is held at 0.
    if (m_bDimensionless) dlg.m_capacitance = 0, dlg.m_bCapacitanceFix = 1;
    dlg.m_rangeMin = std::min(m_lowE, m_highE);
    dlg.m_rangeMax = std::max(m_lowE, m_highE);
    if (m_bAlreadyFitted) {
        for (int j = 1; j <= R; ++j) {
            dlg.m_kfKo[j] = m_inKfKo[j];
            dlg.m_kbEo[j] = m_inKbEo[j];
            dlg.m_alpha[j] = m_inAlpha[j];
        }
        dlg.m_capacitance = m_inCapacitance;
        dlg.m_bCapacitanceFix = 0;
        dlg.m_fitLow = m_lowE;
        dlg.m_fitHigh = m_highE;
        dlg.m_nSkipSelection = 0;
    }
    // The window edits must hold values the dialog accepts.
    dlg.m_fitLow = std::clamp(dlg.m_fitLow, dlg.m_rangeMin, dlg.m_rangeMax);
    dlg.m_fitHigh = std::clamp(dlg.m_fitHigh, dlg.m_rangeMin, dlg.m_rangeMax);

    // Cancel returns before anything is written to the memory, so the previous choices survive it.
    if (CurrentUi().DoModal(dlg) != IDOK) {
        m_fFitLimitLow = m_fFitLimitHigh = 0;
        m_bDataChanged = 0;
        return -1;
    }
    CurrentUi().SetCursor(CursorKind::Wait);
    m_tolerance = dlg.m_tolerance;
    memory.tolerance = m_tolerance;
    const int choice = std::clamp(dlg.m_nSkipSelection, 0, largest - 1);
    memory.skip = choice;
    // The selection counts skipped points from 0, so selection 0 is stride 1, every point.
    m_stride = choice + 1;
    RecomputeStep();
    float lo = dlg.m_fitLow, hi = dlg.m_fitHigh;
    // The two limits may be entered in either order; they are used and remembered in ascending
    // order.
    if (lo > hi) std::swap(lo, hi);
    m_fEvalLow = m_fFitLimitLow = memory.low = lo;
    m_fEvalHigh = m_fFitLimitHigh = memory.high = hi;
    m_nDetermined = dlg.m_nDetermined;
    std::copy(std::begin(dlg.m_determined), std::end(dlg.m_determined), m_determined);
    for (int j = 1; j <= R; ++j) {
        m_dlgKfKo[j] = dlg.m_kfKo[j];
        m_dlgKbEo[j] = dlg.m_kbEo[j];
        m_dlgAlpha[j] = dlg.m_alpha[j];
        m_fixKfKo[j] = dlg.m_fixKfKo[j];
        m_fixKbEo[j] = dlg.m_fixKbEo[j];
        m_fixAlpha[j] = dlg.m_fixAlpha[j];
    }
    m_bCapacitanceFix = dlg.m_bCapacitanceFix;
    if (m_bDimensionless) {
        m_dlgCapacitance = 0;
        m_bCapacitanceFix = 1;
    } else if (m_bAlreadyFitted) {
        m_dlgCapacitance = dlg.m_capacitance;
    } else {
        // The sign is dropped and the size bounded: -2 becomes 2, and 0 becomes 1e-6 uF.
        m_dlgCapacitance = std::clamp(std::fabs(dlg.m_capacitance), 1e-6f, 1e6f);
    }

    auto determined = [&](int j) {
        for (int k = 1; k <= std::clamp(m_nDetermined, 0, 13); ++k)
            if (m_determined[k] == j) return true;
        return false;
    };
    // Maps free parameter 1..m_nFree to its slot. One electron transfer with nothing fixed gives
    // slots 1, 2, 3, 4; fixing its second value gives 1, 3, 4. A reaction listed in m_determined
    // never frees its second value, as that follows from the other reactions.
    m_nFree = 0;
    for (int j = 1; j <= R; ++j) {
        if (!m_fixKfKo[j]) m_map[++m_nFree] = 3 * j - 2;
        if (!determined(j) && !m_fixKbEo[j]) m_map[++m_nFree] = 3 * j - 1;
        if (IsTransferKind(m_kind[j]) && !m_fixAlpha[j]) m_map[++m_nFree] = 3 * j;
    }
    // The capacitance is added last, so the first m_nFreeNoCap entries are exactly the reaction
    // parameters.
    m_nFreeNoCap = m_nFree;
    if (!m_bCapacitanceFix) m_map[++m_nFree] = m_nSlots;
    for (int j = 1; j <= R; ++j) {
        m_current[3 * j - 2] = m_dlgKfKo[j];
        m_current[3 * j - 1] = m_dlgKbEo[j];
        if (IsTransferKind(m_kind[j])) m_current[3 * j] = m_dlgAlpha[j];
    }
    m_current[m_nSlots] = m_dlgCapacitance;
    for (int i = 1; i <= m_nFree; ++i) m_simplex[0][i] = m_current[m_map[i]];
    if (m_bAlreadyFitted) {
        std::copy(std::begin(m_incoming), std::end(m_incoming), m_current);
        m_nFree = 0;
    }
    // Without a search the result is evaluated at every point over the whole scan, whatever stride
    // and window the dialog returned.
    if (m_nFree < 1) {
        m_stride = 1;
        RecomputeStep();
        m_fEvalLow = m_lowE;
        m_fEvalHigh = m_highE;
        m_bestError = EvaluateParameters(m_current, 1);
        return 3;
    }
    m_currentError = EvaluateParameters(m_current, 1);
    // Copied after the evaluation, so m_best receives the clamped and completed vector rather than
    // the dialog's raw numbers.
    std::copy(std::begin(m_current), std::end(m_current), m_best);
    m_bestError = EvaluateParameters(m_best, 1);
    for (int j = 1; j <= R; ++j) {
        m_startKf[j] = float(m_best[3 * j - 2]);
        m_startKb[j] = float(m_best[3 * j - 1]);
        m_dlgAlpha[j] = float(m_best[3 * j]);
    }
    std::fill(m_simulated.begin(), m_simulated.end(), 0.0f);
    return 1;
}

void CCvFitEngine::SetFitting(int on, int& displayFlag) {
    // Any nonzero `on` is stored as 1, so the three flags hold equal values.
    m_bFitting = m_bLiveDisplay = displayFlag = on ? 1 : 0;
}

void CCvFitEngine::LoadPoints(long n) {
    // A count outside the range is cut to it, and the arrays are refilled with zeros even when
    // their size stays the same, so earlier data are lost.
    const size_t count = size_t(std::clamp(n, 0L, kCvFitMaxPoints));
    m_nPoints = long(count);
    m_measured.assign(count, 0.0f);
    m_measuredE.assign(count, 0.0f);
    m_plotX.assign(count, 0);
    m_plotY.assign(count, 0);
    m_simulated.assign(count, 0.0f);
}


int CCvFitEngine::TrimTrailingZeros(std::string& text) {
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return int(text.size());
}

void CCvFitEngine::TrimExponent(std::string& text) { axismath::TrimExponent(text); }

std::string CCvFitEngine::SearchSummary() const {
    // The average is 0 when nothing was simulated, which avoids a division by zero. Simulations
    // run before the search also count in the total, so the remainder below is held at 0 or more.
    const double each = m_nEvaluations > 0 ? m_simulationSeconds / double(m_nEvaluations) : 0;
    return Format(CvFitText::kSearchSummary, m_nEvaluations, m_nPoints, m_searchStride - 1,
                  m_nTakenBack, m_searchSeconds, each * 1e3, m_simulationSeconds,
                  std::max(0.0, m_searchSeconds - m_simulationSeconds));
}
