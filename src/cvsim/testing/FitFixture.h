#pragma once
#include <algorithm>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"

// An engine holding the kernel's voltammogram `in` as its measured curve.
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
    fit.m_nMaxIndex = std::max_element(fit.m_measured.begin(), fit.m_measured.end()) - fit.m_measured.begin();
    fit.m_nMinIndex = std::min_element(fit.m_measured.begin(), fit.m_measured.end()) - fit.m_measured.begin();
}
