#pragma once
// Listing records built in code, one named function per golden text, so a reader sees the
// recipe beside the text it makes. Values come from closed forms (a Gaussian peak on each
// sweep, Cottrell and Anson laws, a Randles cell), never from the writer.
#include <cmath>
#include <complex>
#include <memory>

#include "export/ListData.h"

namespace ListFixtures {

// Every fixture: all four sections on, comma separator, 4 figures, a dated experiment.
inline std::unique_ptr<CListData> Base(int technique, int n) {
    auto l = std::make_unique<CListData>();
    l->m_bMemo = l->m_bParams = l->m_bResults = l->m_bNumData = 1;
    l->m_iTechnique = technique;
    l->m_nPoints = n;
    l->m_iYear = 2010, l->m_iMonth = 12, l->m_iDay = 1;
    l->m_iHour = 8, l->m_iMinute = 4, l->m_iSecond = 5;
    l->m_strDataFile = "data/run1.bin";
    l->m_strHeader = "Ferrocene 1 mM";
    l->m_strNote = "glassy carbon, 0.1 M TBAP";
    l->m_bExperiment = 1;
    l->m_iModel = l->m_iModelNo = 2304;
    l->m_bRepPeakE = l->m_bRepHalfE = l->m_bRepPeakI = l->m_bRepArea = 1;
    l->m_iPolarity = 0;  // anodic currents positive
    l->m_fSens = 1e-5f;
    l->m_fQuietTime = 2;
    l->m_fPeakRange = 0.5f;
    l->m_fPeakThreshold = 1e-9f;
    l->m_iSegFrom = 1, l->m_iSegTo = 1;
    l->m_pX.assign(size_t(n), 0.0f);
    l->m_pY.assign(size_t(n), 0.0f);
    return l;
}

inline float Gauss(float e, float e0, float width) {
    const float u = (e - e0) / width;
    return std::exp(-u * u);
}

// CV from 0 V up to 0.5 V, down to -0.1 V and up again (3 segments, 5 mV per point): an
// oxidation peak of 10 uA at 0.25 V on the way up, a reduction peak of -8 uA at 0.19 V on
// the way down, over a small capacitive step.
inline std::unique_ptr<CListData> Cv3Segments() {
    const int n = 340;
    auto l = Base(0, n);
    l->m_fInitE = 0, l->m_fHighE = 0.5f, l->m_fLowE = -0.1f, l->m_fInitPN = 1;
    l->m_fScanRate = 0.1f, l->m_fSegments = 3, l->m_fSampleInterval = 0.005f;
    l->m_iSegTo = 3;
    for (int i = 0; i < n; ++i) {
        float e = 0;
        bool up = true;
        if (i <= 100) e = 0.005f * float(i);
        else if (i <= 220) e = 0.5f - 0.005f * float(i - 100), up = false;
        else e = -0.1f + 0.005f * float(i - 220);
        l->m_pX[size_t(i)] = e;
        l->m_pY[size_t(i)] = up ? 1e-5f * Gauss(e, 0.25f, 0.05f) + 2e-7f
                                : -8e-6f * Gauss(e, 0.19f, 0.05f) - 2e-7f;
    }
    return l;
}

inline std::unique_ptr<CListData> CvSegments2To3() {
    auto l = Cv3Segments();
    l->m_iSegFrom = 2, l->m_iSegTo = 3;
    l->m_bChargeReset = 1, l->m_bTime = 1, l->m_bSegSeparator = 1;
    return l;
}

// A fitted CV: the mechanism "E" then "C", the fitted current as the second block.
inline std::unique_ptr<CListData> CvFitTable() {
    auto l = Cv3Segments();
    const size_t n = size_t(l->m_nPoints);
    l->m_bFit = 1;
    l->m_pY.resize(2 * n);
    for (size_t i = 0; i < n; ++i) l->m_pY[n + i] = 0.98f * l->m_pY[i];
    l->m_nFitSteps = 2;
    const char16_t step0[8] = u"A + e=B";
    const char16_t step1[8] = u"B = C";
    std::copy(std::begin(step0), std::end(step0), l->m_szFitStep[0]);
    std::copy(std::begin(step1), std::end(step1), l->m_szFitStep[1]);
    l->m_fFitKf[0] = 0.025f, l->m_fFitKb[0] = 0.22f, l->m_fFitAlpha[0] = 0.5f;
    l->m_fFitKf[1] = 1.5f, l->m_fFitKb[1] = 0.0f;
    l->m_fFitAlpha[13] = 0.35f;
    l->m_fFitError = 0.0123f;
    return l;
}

inline std::unique_ptr<CListData> CvDigiSim() {
    auto l = Cv3Segments();
    l->m_bDigiSim = 1;
    return l;
}

inline std::unique_ptr<CListData> CvLinefeed() {
    auto l = Cv3Segments();
    l->m_iSeparator = 3;
    return l;
}

// LSV from 0 to 0.5 V at 5 mV per point, one reduction-free oxidation peak at 0.3 V.
inline std::unique_ptr<CListData> Lsv() {
    const int n = 101;
    auto l = Base(1, n);
    l->m_fInitE = 0, l->m_fFinalE = 0.5f, l->m_fScanRate = 0.05f, l->m_fSampleInterval = 0.005f;
    l->m_fInitPN = 1;
    l->m_iFirst = 0, l->m_iLast = n;
    for (int i = 0; i < n; ++i) {
        const float e = 0.005f * float(i);
        l->m_pX[size_t(i)] = e;
        l->m_pY[size_t(i)] = 5e-6f * Gauss(e, 0.3f, 0.05f);
    }
    return l;
}

// Tafel from -0.2 to 0.2 V: i = 1e-6 (exp(E/0.05) - exp(-E/0.05)), exactly 0 at 0 V.
inline std::unique_ptr<CListData> Tafel() {
    const int n = 41;
    auto l = Base(3, n);
    l->m_fInitE = -0.2f, l->m_fFinalE = 0.2f, l->m_fScanRate = 0.001f, l->m_fSampleInterval = 0.01f;
    l->m_fSegments = 1;
    for (int i = 0; i < n; ++i) {
        const float e = -0.2f + 0.01f * float(i);
        l->m_pX[size_t(i)] = i == 20 ? 0.0f : e;
        l->m_pY[size_t(i)] = i == 20 ? 0.0f : 1e-6f * (std::exp(e / 0.05f) - std::exp(-e / 0.05f));
    }
    return l;
}

// CA of 3 steps of 100 points (10 ms): Cottrell current i = 2e-6 / sqrt(t) in the first and
// third steps, the reverse law -2e-6 (1 / sqrt(t - tau) - 1 / sqrt(t)) in the second.
inline std::unique_ptr<CListData> Ca3Steps() {
    const int s = 100, n = 3 * s;
    auto l = Base(4, n);
    l->m_fInitE = 0, l->m_fHighE = 0.5f, l->m_fLowE = 0, l->m_fInitPN = 1;
    l->m_fSegments = 3, l->m_fPulseWidth = 1, l->m_fSampleInterval = 0.01f;
    l->m_nStepPoints = s;
    l->m_bSegSeparator = 1;
    for (int i = 0; i < n; ++i) {
        const float t = 0.01f * float(i + 1);
        const float inStep = 0.01f * float(i % s + 1);
        l->m_pX[size_t(i)] = t;
        l->m_pY[size_t(i)] = i / s == 1 ? -2e-6f * (1 / std::sqrt(inStep) - 1 / std::sqrt(t))
                                        : 2e-6f / std::sqrt(inStep);
    }
    return l;
}

inline std::unique_ptr<CListData> CaNumeric() {
    auto l = Ca3Steps();
    l->m_bMemo = l->m_bParams = l->m_bResults = 0;
    return l;
}

// CC of 2 steps of 50 points, Anson charge Q = 4e-6 sqrt(t) + 2e-7 forward, and back to
// the reverse law Q(tau) - 4e-6 (sqrt(tau) + sqrt(t - tau) - sqrt(t)) after tau.
inline std::unique_ptr<CListData> Cc() {
    const int s = 50, n = 2 * s;
    auto l = Base(5, n);
    l->m_fInitE = 0, l->m_fFinalE = 0.5f, l->m_fSegments = 2, l->m_fPulseWidth = 0.5f;
    l->m_fSampleInterval = 0.01f, l->m_nStepPoints = s, l->m_iSens = 14;
    const float tau = 0.5f;
    for (int i = 0; i < n; ++i) {
        const float t = 0.01f * float(i + 1);
        l->m_pX[size_t(i)] = t;
        l->m_pY[size_t(i)] = i < s ? 4e-6f * std::sqrt(t) + 2e-7f
                                   : 4e-6f * std::sqrt(tau) + 2e-7f -
                                         4e-6f * (std::sqrt(tau) + std::sqrt(t - tau) - std::sqrt(t));
    }
    return l;
}

// Bulk electrolysis of 50 s: current 1e-4 exp(-t/20), its charge 2e-3 (1 - exp(-t/20)).
inline std::unique_ptr<CListData> Be(float preelectrolysis) {
    const int n = 50;
    auto l = Base(12, n);
    l->m_fInitE = 0.6f, l->m_fEndCurrentRatio = 1, l->m_fSampleInterval = 1;
    l->m_fPreelecE = 0.1f, l->m_fPreelecTime = preelectrolysis, l->m_fResidueI = 2.5e-8f;
    l->m_pY.resize(2 * n);
    for (int i = 0; i < n; ++i) {
        const float t = float(i + 1);
        l->m_pX[size_t(i)] = t;
        l->m_pY[size_t(i)] = 2e-3f * (1 - std::exp(-t / 20));
        l->m_pY[size_t(n + i)] = 1e-4f * std::exp(-t / 20);
    }
    return l;
}

// A Randles cell (100 ohm in series with 1000 ohm parallel to 1 uF) at frequency f.
inline std::complex<double> Randles(double f, double cdl = 1e-6) {
    const std::complex<double> jw(0, 2 * M_PI * f);
    return 100.0 + 1000.0 / (1.0 + jw * 1000.0 * cdl);
}

// Point i at x with impedance z: Z' in the first block, Z'' in the second.
inline void SetImpedancePoint(CListData& l, int i, double x, std::complex<double> z) {
    const size_t n = size_t(l.m_nPoints);
    l.m_pX[size_t(i)] = float(x);
    l.m_pY[size_t(i)] = float(z.real());
    l.m_pY[n + size_t(i)] = float(z.imag());
}

// A.C. impedance from 100 kHz down to 0.1 Hz, 4 points per decade (the stored layout holds
// four blocks: Z', Z'' and room for a fit).
inline std::unique_ptr<CListData> Imp() {
    const int n = 25;
    auto l = Base(14, n);
    l->m_fInitE = 0, l->m_fHighFreq = 100000, l->m_fLowFreq = 0.1f, l->m_fAmplitude = 0.005f;
    l->m_fCycles[1] = 2;
    l->m_pY.assign(4 * size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const double f = 1e5 * std::pow(10.0, -i / 4.0);
        const std::complex<double> z = Randles(f);
        SetImpedancePoint(*l, i, f, z);
    }
    return l;
}

inline std::unique_ptr<CListData> Imp3Col() {
    auto l = Imp();
    l->m_b3ColImp = 1;
    return l;
}

// The fit of the same cell with 990 ohm, from point 10 on, listed at interval 3.
inline std::unique_ptr<CListData> ImpFit() {
    auto l = Imp();
    const size_t n = size_t(l->m_nPoints);
    l->m_bFit = 1, l->m_iTextInt = 3, l->m_iImpFit_Be = 10, l->m_iImpFit_End = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::complex<double> z = 10.0 + 0.99 * Randles(double(l->m_pX[i]));
        l->m_pY[2 * n + i] = float(z.real());
        l->m_pY[3 * n + i] = float(z.imag());
    }
    return l;
}

// Impedance - time at 1 kHz, one point per second.
inline std::unique_ptr<CListData> Impt() {
    const int n = 10;
    auto l = Base(17, n);
    l->m_fInitE = 0.2f, l->m_fAmplitude = 0.005f, l->m_fFrequency = 1000;
    l->m_fSampleInterval = 1, l->m_fRunTime = 10;
    l->m_pY.resize(2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        const std::complex<double> z = Randles(1000, 1e-6 * (1 + 0.01 * i));
        SetImpedancePoint(*l, i, i + 1, z);
    }
    return l;
}

// Open circuit potential drifting from 0.2 V towards 0.25 V.
inline std::unique_ptr<CListData> Ocpt() {
    const int n = 20;
    auto l = Base(26, n);
    l->m_fSampleInterval = 0.5f, l->m_fRunTime = 10;
    for (int i = 0; i < n; ++i) {
        const float t = 0.5f * float(i + 1);
        l->m_pX[size_t(i)] = t;
        l->m_pY[size_t(i)] = 0.25f - 0.05f * std::exp(-t / 3);
    }
    return l;
}

// Impedance - potential at 1 kHz from -0.5 to 0.5 V: a space-charge capacitance with
// 1/C^2 linear in E (Mott-Schottky), C = 1e-6 / sqrt(1 + E + 0.5).
inline std::unique_ptr<CListData> Impe() {
    const int n = 21;
    auto l = Base(28, n);
    l->m_fInitE = -0.5f, l->m_fFinalE = 0.5f, l->m_fIncrE = 0.05f, l->m_fFrequency = 1000;
    l->m_fAmplitude = 0.005f;
    l->m_pY.resize(2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        const double e = -0.5 + 0.05 * i;
        const std::complex<double> z = Randles(1000, 1e-6 / std::sqrt(1 + e + 0.5));
        SetImpedancePoint(*l, i, e, z);
    }
    return l;
}

inline std::unique_ptr<CListData> ImpeMottSchottky() {
    auto l = Impe();
    l->m_bMottSchottky = 1;
    return l;
}

// The magnitude spectrum of a CV current (16 components): frequency, magnitude, real and
// imaginary parts of a cosine of amplitude 1e-6 at component 3.
inline std::unique_ptr<CListData> SpectrumMagnitude() {
    const int n = 16;
    auto l = Base(0, n);
    l->m_bProc[15] = 1;
    l->m_pY.assign(3 * size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        l->m_pX[size_t(i)] = float(i) * 0.625f;
        const float re = i == 3 ? 5e-7f : 0.0f, im = i == 3 ? -2e-7f : 1e-9f * float(i);
        l->m_pY[size_t(i)] = std::sqrt(re * re + im * im);
        l->m_pY[size_t(n + i)] = re;
        l->m_pY[size_t(2 * n + i)] = im;
    }
    return l;
}

}  // namespace ListFixtures
