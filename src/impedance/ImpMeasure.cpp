// One impedance point: the sine, the record plan, the gains, the acquisition, the range
// check and the transform.
#include <algorithm>
#include <cmath>
#include <complex>

#include "app/Globals.h"
#include "control/Fourier.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"

namespace imp {

int DataPoints(const CEcRun& r) {
    return std::min(r.DataLength, r.Capacity());
}

int ReadRecords(CEcRun& r, DrawContext& dc, int n, int conversions, float gain) {
    if (!r.SecondX || !r.SecondY || n < 1 || 2 * n > r.Capacity() || conversions < 1 || !(gain > 0))
        return CEcRun::ImpPoint::Refused;
    r.m_fWaveMax = -10;
    r.m_fWaveMin = 10;
    float potentialPeak = 0;
    const float c = float(conversions);
    for (int j = 0; j < n; ++j) {
        const float currentSum = r.ReadUInt24Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        const float potentialSum = r.ReadUInt24Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        const float v1 = r.ChannelVolts(currentSum / c);
        const float v2 = r.ChannelVolts2(potentialSum / c);
        r.m_fWaveMax = std::max(r.m_fWaveMax, v1);
        r.m_fWaveMin = std::min(r.m_fWaveMin, v1);
        potentialPeak = std::max(potentialPeak, std::fabs(v2));
        r.SecondX[j] = v1 * -r.ActiveSensitivity;
        r.SecondY[j] = v2 / gain;
    }
    r.ImpPotentialPeak = potentialPeak;
    if (r.ReadStatus == CEcRun::ReadStopped || r.Stopped) return CEcRun::ImpPoint::Stopped;
    if (r.ReadStatus != CEcRun::ReadOk) return CEcRun::ImpPoint::LinkLost;
    return CEcRun::ImpPoint::Ok;
}

int TransformRecords(CEcRun& r, int n, int bin, float* currentAmplitude,
                     float* potentialAmplitude) {
    if (!r.SecondX || !r.SecondY || 2 * n > r.Capacity() || bin < 1 || bin >= n) return 0;
    float* iRe = r.SecondX;
    float* iIm = r.SecondX + n;
    float* vRe = r.SecondY;
    float* vIm = r.SecondY + n;
    std::fill(iIm, iIm + n, 0.0f);
    std::fill(vIm, vIm + n, 0.0f);
    if (!FourierTransform(iRe, iIm, n) || !FourierTransform(vRe, vIm, n)) return 0;
    // One bin for both spectra, so the phase compares like with like.
    int k = bin;
    float strongest = -1;
    for (int b = bin - 1; b <= bin + 1; ++b) {
        if (b < 1 || b >= n) continue;
        const float m = std::hypot(vRe[b], vIm[b]);
        if (m > strongest) {
            strongest = m;
            k = b;
        }
    }
    const std::complex<double> v(vRe[k], vIm[k]), i(iRe[k], iIm[k]);
    if (!(std::abs(i) > 0) || !std::isfinite(std::abs(v))) return 0;
    r.m_fZMod = float(std::abs(v) / std::abs(i));
    r.m_fZPhase = float((std::arg(v) - std::arg(i)) * 180 / M_PI);
    if (currentAmplitude) *currentAmplitude = float(2 * std::abs(i) / n);
    if (potentialAmplitude) *potentialAmplitude = float(2 * std::abs(v) / n);
    return 1;
}

}  // namespace imp

namespace {

constexpr double kTransferSeconds =
    6.0 * kImpRecordLength * 10 / 115200;  // 3-byte sums, slowest line

// Sends the acquisition and reads its record; the silence limit covers the settle, the
// record and its transfer.
int Acquire(CEcRun& r, DrawContext& dc, int command, const ImpRecordPlan& plan, float fp) {
    const double seconds = 1 / double(fp) + kImpRecordLength * plan.intervalQ + kTransferSeconds;
    const int32_t savedLimit = r.ReadSilenceLimitMs;
    r.ReadSilenceLimitMs = int32_t(std::min(seconds * 1000 + 2000, 2e9));
    r.SendCommand(unsigned(command));
    const int status =
        imp::ReadRecords(r, dc, kImpRecordLength, plan.conversions, float(r.ImpInputGain));
    r.ReadSilenceLimitMs = savedLimit;
    return status;
}

void SetInputGainCode(CEcRun& r, int gain) {
    r.SetRange123(gain >= 100, gain >= 10, 0);
    r.ImpInputGain = gain;
}

// The galvanostat's range, and the current reading amplified by as many stages as the
// potential input gain has decades.
void SetGalvanostaticGains(CEcRun& r, int inputGain) {
    r.SetSensitivity(r.ImpGalvanoRange);
    r.SendCommand(40);
    const int stages = inputGain >= 100 ? 2 : inputGain >= 10 ? 1 : 0;
    r.Range8Words[0] = stages >= 1;
    r.Range8Words[1] = stages >= 2;
    r.Range8Words[2] = 0;
    r.SendCommand(8);
    r.Sleep(5);
    r.ActiveSensitivity = r.SensitivityScale(r.ImpGalvanoRange) * float(std::pow(10.0, -stages));
}

}  // namespace

CEcRun::ImpPoint CEcRun::MeasureImpedancePoint(DrawContext& dc, float f, int galvanostatic,
                                               int periods, int repeats, int rangeCode) {
    ImpPoint out;
    if (!ImpFrequencyUsable(f) || !SecondX || !SecondY) return out;
    // 1. The source.
    Frequency = f;
    const float fp = SetSineFrequency();
    SendCommand(128);
    CurrentFrequency = fp;
    out.fp = fp;
    // 2. The record.
    const ImpRecordPlan plan = PlanImpRecord(fp, periods, uint32_t(TimerWords[3]));
    if (!plan.ok) return out;
    SetSampleTimer(plan.interval);
    RunWordA = kImpRecordLength;
    RunWordB = 1;
    RunWordE = plan.runWordE;
    AveragingCount = 1;
    AveragingShift = 0;
    CurrentWords[0] = galvanostatic ? 32768 : 0;
    TimerWords[1] = 0;
    RunTailWords[7] = 0;
    TransferMode = 23;
    m_iComp = plan.bin;
    // 3. Gains: a manual range is fixed; automatic starts where the last point ended. The
    // galvanostat's range is its loop's business.
    const bool manual = rangeCode >= 1 || galvanostatic;
    int n = rangeCode >= 1 ? rangeCode - 1 : ImpGainStep >= 0 ? ImpGainStep : 3;
    n = std::clamp(n, 0, kImpMaxGainStep);
    if (galvanostatic) {
        SetGalvanostaticGains(*this, ImpInputGainOf(fp, m_fImpAmplitude, 0));
        SetImpInputGain(fp, 0);
    } else {
        SetImpGainAndFilter(n, fp);
        SetImpInputGain(fp, 0);
    }
    // 4. DC compensation, by the bias setting and the frequency (never after it hit its limit).
    const bool biasWanted = BiasMode == 4 || (BiasMode == 1 && f < 0.01f) ||
                            (BiasMode == 2 && f < 1) || (BiasMode == 3 && f < 100);
    m_iImpPointFlag = biasWanted && !galvanostatic && !ImpBiasClamped;
    CompensateImpDcCurrent();
    if (LinkLost) {
        out.status = ImpPoint::LinkLost;
        return out;
    }
    const int command = galvanostatic ? 58 : 53;
    // 5 .. 7. Acquire until the current record fits the converter.
    int changes = 0;
    bool lowered = false;
    for (;;) {
        const int status = Acquire(*this, dc, command, plan, fp);
        if (status != ImpPoint::Ok) {
            out.status = status;
            return out;
        }
        const float p = std::max(std::fabs(m_fWaveMax), std::fabs(m_fWaveMin));
        if (ImpPotentialPeak > 9.0f && ImpInputGain > 1) {
            SetInputGainCode(*this, ImpInputGain / 10);
            continue;
        }
        if (!manual && p > 9.0f && n > 0) {
            SetImpGainAndFilter(--n, fp);
            lowered = true;
            ++changes;
            continue;
        }
        if (!manual && p < 0.8f && n < kImpMaxGainStep && !lowered && changes < 6) {
            SetImpGainAndFilter(++n, fp);
            ++changes;
            continue;
        }
        if (p > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, LoopText::kOverflow);
            Overflow = 1;
        }
        break;
    }
    if (!manual) ImpGainStep = n;
    // 8, 9. Transform; the high bands average R records.
    double sumRe = 0, sumIm = 0;
    const int records = std::max(1, repeats);
    for (int k = 0; k < records; ++k) {
        if (k > 0) {
            const int status = Acquire(*this, dc, command, plan, fp);
            if (status != ImpPoint::Ok) {
                out.status = status;
                return out;
            }
        }
        if (!imp::TransformRecords(*this, kImpRecordLength, plan.bin, &out.currentAmplitude,
                                   &out.potentialAmplitude)) {
            m_fZMod = 0;
            m_fZPhase = 0;
        }
        const ImpResult z = ImpResultOf(m_fZMod, m_fZPhase);
        sumRe += z.zReal;
        sumIm += z.zImag;
    }
    out.zReal = float(sumRe / records);
    out.zImag = float(sumIm / records);
    out.status = ImpPoint::Ok;
    return out;
}

void CEcRun::CompensateImpDcCurrent() {
    if (!m_iImpPointFlag) return;
    // The level is read through the gain in force, whichever routine set it: the probe
    // readings set their own step and frequency, not the impedance loop's.
    const bool set = ImpGainStepSet >= 0;
    const float f = set ? ImpGainFrequency : CurrentFrequency;
    const float limit = f >= 10000 ? 2.5f : 9.9f;
    int n = std::clamp(set ? ImpGainStepSet : ImpGainStep >= 0 ? ImpGainStep : 3, 0, kImpMaxGainStep);
    bool first = ImpFirstPass != 0;
    ImpFirstPass = 0;
    for (;;) {
        AdcChannel = 1;
        AdcSampleCount = LineFrequency == 50 ? 10000 : 8333;
        SendCommand(7);
        Port.m_bTimedOut = 0;
        const float raw = Port.ReadUInt32();
        if (Port.m_bTimedOut) {
            PortReadTimedOut();
            return;
        }
        // The level as the converter sees it: the calibration's gain without the sign the
        // current reading adds, whichever sign the engine holds it with at the moment.
        const float mean = raw / float(AdcSampleCount);
        const float level = ((mean - 32768) * AdcFullScale / 32768 - AdcOffset) / std::fabs(AdcGain);
        if (!(std::fabs(level) >= 0.5f) && !first) return;
        if (std::fabs(level) > limit && n > 0) {
            SetImpGainAndFilter(--n, f);
            ImpGainStep = n;
            continue;
        }
        const ImpGainStages g = ImpGainStagesOf(n);
        const float wanted = m_bias - level / float(std::pow(10.0, g.Stages()));
        const bool within = std::isfinite(wanted) && std::fabs(wanted) <= 10;
        m_bias = within ? wanted : wanted < 0 ? -10.0f : 10.0f;
        SetPotential11(m_bias);
        if (!within) {
            if (!ImpBiasClamped) ShowError(ImpText::kBiasOverflowError);
            ImpBiasClamped = 1;
            m_iImpPointFlag = 0;
        }
        return;
    }
}
