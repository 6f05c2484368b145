// The single-frequency routines of the probe runs: a frequency on the band's grid, a sample
// clock holding whole periods, the 99 acquisition and its transform.
#include <algorithm>
#include <cmath>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunState.h"
#include "run/EcRun.h"
#include "catalogue/TechniqueId.h"

void SnapImpFrequency(CEcRun& r) {
    ImpRunState& z = ImpedanceOf(r);
    z.m_freq = float(SnapImpFrequencyOf(z.m_freq, z.m_iImpBand, r.RunWordA));
}

void FindImpSampleDivisor(CEcRun& r, float f) {
    ImpedanceOf(r).m_fSampleDivisor = float(ImpSampleDivisorOf(f, r.RunWordA, nullptr));
}

void SetImpSineFrequency(CEcRun& r) {
    ImpRunState& z = ImpedanceOf(r);
    r.Frequency = z.m_freq;
    const float fp = r.SetSineFrequency();
    if (std::fabs(fp - z.m_freq) > 0.001f * z.m_freq) z.m_freq = fp;
    r.SendCommand(128);
    r.CurrentFrequency = z.m_freq;
    int periods = 0;
    const int d = ImpSampleDivisorOf(z.m_freq, r.RunWordA, &periods);
    z.m_fSampleDivisor = float(d);
    z.m_si = float(d / 5e7);
    r.SetSampleTimer(z.m_si);
    z.m_iComp = periods;
    z.ImpTimerFrequency = z.m_freq;
}

void SetImpAcquisitionTiming(CEcRun& r) {
    if (r.TransferMode != 13) return;
    ImpRunState& z = ImpedanceOf(r);
    const double s = 1 / (5e7 / double(z.m_fSampleDivisor));
    const double delay = std::trunc((s - 1.02e-6) / 1.45e-6);
    r.RunTailWords[1] = int32_t(std::clamp(std::isfinite(delay) ? delay : 0.0, 0.0, 255.0));
    z.ImpFigure = r.RunWordA > 0 && s > 0 ? float(0.8 / (s * r.RunWordA)) : 0;
    double b = 1;
    if (r.TechniqueId == TechniqueId::Impedance) {
        const float cycles[12] = {r.Cycles10M, r.Cycles1M, r.Cycles100K, r.Cycles10K,
                                  r.Cycles1K,  r.Cycles100, r.Cycles1,   r.Cycles2,
                                  r.Cycles3,   r.Cycles4,   r.Cycles5,   r.Cycles6};
        b = cycles[std::clamp(int(z.m_iImpBand), 0, 11)];
    }
    const double sum = std::trunc(b * z.ImpFigure);
    // The reader divides by this word minus 2: never below 3.
    r.RunWordE = int32_t(std::clamp(std::isfinite(sum) ? sum : 0.0, 3.0, 63.0));
}

int ReadImpWaveforms(CEcRun& r, DrawContext& dc, float gain) {
    // A stale record (no timer for this frequency) or a conversion count of 0 or less would
    // give a wrong impedance.
    const ImpRunState& z = ImpedanceOf(r);
    if (z.ImpTimerFrequency != z.m_freq || r.RunWordE <= 2 || r.RunWordA < 1 ||
        r.RunWordA > kImpRecordLength)
        return 0;
    r.PumpedWait(50);
    r.SendCommand(99);
    const int status = imp::ReadRecords(r, dc, r.RunWordA, r.RunWordE - 2, gain);
    if (status == ImpPoint::Stopped) r.Stopped = 1;
    return status == ImpPoint::Ok ? 1 : 0;
}

int ComputeImpedanceFromWaveforms(CEcRun& r) {
    return imp::TransformRecords(r, r.RunWordA, ImpedanceOf(r).m_iComp, nullptr, nullptr);
}
