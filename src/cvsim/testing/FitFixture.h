#pragma once
#include <algorithm>
#include <cmath>
#include <memory>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"

// "A + e = B", 1 mM of A, both species at 1e-5 cm^2/s, swept from highE down to lowE and back,
// with the rate constant kf, formal potential Eo, alpha 0.5 and the capacitance given.
inline CvKernelInputs OneElectronCouple(float highE, float lowE, double kf, double Eo,
                                        double capacitance) {
    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
    in.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
    in.m_initE = in.m_highE = highE;
    in.m_lowE = lowE;
    in.m_capacitance = capacitance;
    in.m_kfKo[1] = kf, in.m_kbEo[1] = Eo, in.m_alpha[1] = 0.5;
    in.m_conc[1] = 0.001;
    in.m_diffCoef[1] = in.m_diffCoef[2] = 1e-5;
    return in;
}

// The measured curve's highest and lowest points, where the fit's start looks for its peaks.
inline void MarkExtremes(CCvFitEngine& fit) {
    fit.m_nMaxIndex = std::max_element(fit.m_measured.begin(), fit.m_measured.end()) - fit.m_measured.begin();
    fit.m_nMinIndex = std::min_element(fit.m_measured.begin(), fit.m_measured.end()) - fit.m_measured.begin();
}

// An engine holding the kernel's voltammogram `in` (currents and potentials) as its measured curve.
inline void LoadMeasured(CCvFitEngine& fit, const CvKernelInputs& in, const CvKernel& k) {
    fit.m_nSystem = 0, fit.m_nReactions = 1, fit.m_nSpecies = 2;
    fit.m_speciesLetter[1] = 'A', fit.m_speciesLetter[2] = 'B';
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) fit.m_reactionText[c] = int16_t(line[c]);
    fit.m_initE = fit.m_highE = in.m_highE, fit.m_lowE = in.m_lowE;
    fit.m_scanRate = in.m_scanRate, fit.m_segments = in.m_sweepSegments, fit.m_sampleInterval = k.m_stepE;
    fit.m_fEvalLow = in.m_lowE, fit.m_fEvalHigh = in.m_highE;
    fit.m_bDimensionless = 0;
    fit.m_diffCoef[1] = fit.m_diffCoef[2] = 1e-5;
    fit.LoadPoints(k.m_nPoints);
    std::copy_n(k.m_current.begin(), k.m_nPoints, fit.m_measured.begin());
    // The curve's own potentials: the fit simulates at them when they are its program's (data
    // left at 0 would make it simulate half a step off the curve it fits).
    std::copy_n(k.m_potential.begin(), k.m_nPoints, fit.m_measuredE.begin());
    MarkExtremes(fit);
}

// The measured curve on the plot the fit draws on: from highE at the left to lowE over 7,500
// units, 6e-4 A over 7,500 units.
inline void PlaceOnPlot(CCvFitEngine& fit, const CvKernelInputs& in) {
    fit.m_fXMax = in.m_highE, fit.m_fXMin = in.m_lowE;
    fit.m_fXScale = 7500 / (in.m_lowE - in.m_highE);
    fit.m_fYScale = 7500 / 6e-4f;
}

// A fit of the kernel's voltammogram `in` as the tests and the benchmarks run it: on virtual
// time (the closing prompt's waits take no time), a scripted Ui to answer the fit dialog, the
// fit's remembered values cleared, and an engine holding the curve placed on the plot.
struct FitRig {
    FitRig(const CvKernelInputs& in, const CvKernel& k) {
        SetClock(&clock);
        ResetCvFitMemory();
        engine = std::make_unique<CCvFitEngine>();
        LoadMeasured(*engine, in, k);
        PlaceOnPlot(*engine, in);
    }
    ~FitRig() { SetClock(nullptr); }
    FitRig(const FitRig&) = delete;
    FitRig& operator=(const FitRig&) = delete;

    VirtualClock clock{1000};
    ScriptedUi ui;
    std::unique_ptr<CCvFitEngine> engine;
};

// What a fit of the benchmarks did: its simulations, its values and its error.
struct FitOutcome {
    long evaluations = 0;
    double ko = 0, eo = 0, alpha = 0, error = 0;
};

// The benchmarks' round trip (cvfit_bench's RoundTripFit, cvfit_window_bench's fits) as
// docs/benchmarks.md states it, at point skip 0 and 1. A benchmark whose fit ends elsewhere
// measured another fit and fails.
inline constexpr FitOutcome kRoundTripSkip0{418, 0.010061877621602988, 0.049984850092928426,
                                            0.50143001090940253, 0.0003451704483941514};
inline constexpr FitOutcome kRoundTripSkip1{341, 0.010287800631976932, 0.049976493722871732,
                                            0.50272466771963797, 0.00057494528918036985};

// cvfit_bench's DefaultsFit (the fit a user waits for), as docs/benchmarks.md states it.
inline constexpr FitOutcome kDefaultsFit{9786, 0.0099444356791075373, 0.049962293210630719,
                                         0.50157305697368315, 0.0047641900350625776};

inline bool SameFit(const FitOutcome& a, const FitOutcome& b) {
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::fabs(y); };
    return a.evaluations == b.evaluations && near(a.ko, b.ko) && near(a.eo, b.eo) &&
           near(a.alpha, b.alpha) && near(a.error, b.error);
}
