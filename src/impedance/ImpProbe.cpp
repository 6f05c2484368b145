// The single-frequency routines of the probe runs: a frequency on the band's grid, a sample
// clock holding whole periods, the 99 acquisition and its transform.
#include <algorithm>
#include <cmath>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "techniques/catalogue/TechniqueId.h"

void CEcRun::SnapImpFrequency() {
    m_freq = float(SnapImpFrequencyOf(m_freq, m_iImpBand, RunWordA));
}

void CEcRun::FindImpSampleDivisor(float f) {
    m_fSampleDivisor = float(ImpSampleDivisorOf(f, RunWordA, nullptr));
}

void CEcRun::SetImpSineFrequency() {
    Frequency = m_freq;
    const float fp = SetSineFrequency();
    if (std::fabs(fp - m_freq) > 0.001f * m_freq) m_freq = fp;
    SendCommand(128);
    CurrentFrequency = m_freq;
    int periods = 0;
    const int d = ImpSampleDivisorOf(m_freq, RunWordA, &periods);
    m_fSampleDivisor = float(d);
    m_si = float(d / 5e7);
    SetSampleTimer(m_si);
    m_iComp = periods;
    ImpTimerFrequency = m_freq;
}

void CEcRun::SetImpAcquisitionTiming() {
    if (TransferMode != 13) return;
    const double s = 1 / (5e7 / double(m_fSampleDivisor));
    const double delay = std::trunc((s - 1.02e-6) / 1.45e-6);
    RunTailWords[1] = int32_t(std::clamp(std::isfinite(delay) ? delay : 0.0, 0.0, 255.0));
    ImpFigure = RunWordA > 0 && s > 0 ? float(0.8 / (s * RunWordA)) : 0;
    double b = 1;
    if (TechniqueId == TechniqueId::Impedance) {
        const float cycles[12] = {Cycles10M, Cycles1M, Cycles100K, Cycles10K, Cycles1K, Cycles100,
                                  Cycles1,   Cycles2,  Cycles3,    Cycles4,   Cycles5,  Cycles6};
        b = cycles[std::clamp(int(m_iImpBand), 0, 11)];
    }
    const double sum = std::trunc(b * ImpFigure);
    // The reader divides by this word minus 2: never below 3.
    RunWordE = int32_t(std::clamp(std::isfinite(sum) ? sum : 0.0, 3.0, 63.0));
}

int CEcRun::ReadImpWaveforms(DrawContext& dc, float gain) {
    // A stale record (no timer for this frequency) or a conversion count of 0 or less would
    // give a wrong impedance.
    if (ImpTimerFrequency != m_freq || RunWordE <= 2 || RunWordA < 1 || RunWordA > kImpRecordLength)
        return 0;
    PumpedWait(50);
    SendCommand(99);
    const int status = imp::ReadRecords(*this, dc, RunWordA, RunWordE - 2, gain);
    if (status == ImpPoint::Stopped) Stopped = 1;
    return status == ImpPoint::Ok ? 1 : 0;
}

int CEcRun::ComputeImpedanceFromWaveforms() {
    return imp::TransformRecords(*this, RunWordA, m_iComp, nullptr, nullptr);
}
