// One impedance point: the sine, the record plan, the gains, the acquisition, the range
// check and the transform.
#include <algorithm>
#include <cmath>
#include <complex>

#include "app/Globals.h"
#include "control/Fourier.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunState.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"

namespace imp {

// Bounded by both the run's length and the allocated capacity, so an index below it is valid under
// either limit.
int DataPoints(const CEcRun& r) {
    return std::min(r.DataLength, r.Capacity());
}

// Reads n interleaved pairs, current sum first, and turns each sum into a mean by dividing by the
// conversions. Only the first n places of SecondX and SecondY are filled; TransformRecords needs
// the next n for imaginary parts, hence the check on 2 * n.
int ReadRecords(CEcRun& r, DrawContext& dc, int n, int conversions, float gain) {
    if (!r.SecondX || !r.SecondY || n < 1 || 2 * n > r.Capacity() || conversions < 1 || !(gain > 0))
        return ImpPoint::Refused;
    ImpRunState& z = ImpedanceOf(r);
    // The extremes start crossed over, so the first reading inside +/-10 V replaces both.
    z.m_fWaveMax = -10;
    z.m_fWaveMin = 10;
    float potentialPeak = 0;
    const float c = float(conversions);
    for (int j = 0; j < n; ++j) {
        const float currentSum = r.ReadUInt24Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        const float potentialSum = r.ReadUInt24Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        const float v1 = r.ChannelVolts(currentSum / c);
        const float v2 = r.ChannelVolts2(potentialSum / c);
        // The extremes are kept in converter volts, before scaling to current, because the range
        // check compares them with the converter's limits.
        z.m_fWaveMax = std::max(z.m_fWaveMax, v1);
        z.m_fWaveMin = std::min(z.m_fWaveMin, v1);
        potentialPeak = std::max(potentialPeak, std::fabs(v2));
        r.SecondX[j] = v1 * -r.ActiveSensitivity;
        r.SecondY[j] = v2 / gain;
    }
    z.ImpPotentialPeak = potentialPeak;
    // A stop is tested before the other read failures, so a stopped run is not reported as a lost
    // link.
    if (r.ReadStatus == CEcRun::ReadStopped || r.Stopped) return ImpPoint::Stopped;
    if (r.ReadStatus != CEcRun::ReadOk) return ImpPoint::LinkLost;
    return ImpPoint::Ok;
}

// Works in place: the spectra overwrite the records, so each call needs a fresh ReadRecords. On a
// return of 0 the stored modulus and phase are not updated, and the caller must deal with them.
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
    // Starting below zero lets even an all-zero potential spectrum select a bin. The search covers
    // the planned bin and its neighbours, leaving out bin 0, the DC term.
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
    // Without current the modulus would be a division by zero.
    if (!(std::abs(i) > 0) || !std::isfinite(std::abs(v))) return 0;
    ImpedanceOf(r).m_fZMod = float(std::abs(v) / std::abs(i));
    // The difference is not wrapped: 170 and -170 degrees give 340, the same angle as -20.
    ImpedanceOf(r).m_fZPhase = float((std::arg(v) - std::arg(i)) * 180 / M_PI);
    if (currentAmplitude) *currentAmplitude = float(2 * std::abs(i) / n);
    if (potentialAmplitude) *potentialAmplitude = float(2 * std::abs(v) / n);
    return 1;
}

}  // namespace imp

namespace {

// Each pair is two 3-byte sums, and a byte takes ten bits on the line, so 1000 pairs need about
// 0.52 s.
constexpr double kTransferSeconds =
    6.0 * kImpRecordLength * 10 / 115200;  // 3-byte sums, slowest line

// Sends the acquisition and reads its record; the silence limit covers the settle, the
// record and its transfer.
int Acquire(CEcRun& r, DrawContext& dc, int command, const ImpRecordPlan& plan, float fp) {
    const double seconds = 1 / double(fp) + kImpRecordLength * plan.intervalQ + kTransferSeconds;
    const int32_t savedLimit = r.ReadSilenceLimitMs;
    // Two seconds of margin are added, and the cap keeps very low frequencies within the 32-bit
    // limit. The old limit is restored before the status is returned, so failures restore it too.
    r.ReadSilenceLimitMs = int32_t(std::min(seconds * 1000 + 2000, 2e9));
    r.SendCommand(unsigned(command));
    const float gain = float(ImpedanceOf(r).ImpInputGain);
    const int status = imp::ReadRecords(r, dc, kImpRecordLength, plan.conversions, gain);
    r.ReadSilenceLimitMs = savedLimit;
    return status;
}

// Gain 100 sets both flags, 10 only the second, 1 neither. ImpInputGain must change along with
// them, because Acquire passes it on to scale the potential back.
void SetInputGainCode(CEcRun& r, int gain) {
    r.SetRange123(gain >= 100, gain >= 10, 0);
    ImpedanceOf(r).ImpInputGain = gain;
}

// The galvanostat's range, and the current reading amplified by as many stages as the
// potential input gain has decades.
void SetGalvanostaticGains(CEcRun& r, int inputGain) {
    const int range = ImpedanceOf(r).ImpGalvanoRange;
    r.SetSensitivity(range);
    r.SendCommand(40);
    const int stages = inputGain >= 100 ? 2 : inputGain >= 10 ? 1 : 0;
    r.Range8Words[0] = stages >= 1;
    r.Range8Words[1] = stages >= 2;
    r.Range8Words[2] = 0;
    r.SendCommand(8);
    r.Sleep(5);
    // Undoes the added amplification: input gain 100 means two stages, so the scale is multiplied
    // by 0.01 and ReadRecords still yields the true current.
    r.ActiveSensitivity = r.SensitivityScale(range) * float(std::pow(10.0, -stages));
}

}  // namespace

// The result's fp is set once the source is programmed, but zReal and zImag only after every
// record has been read.
ImpPoint MeasureImpedancePoint(CEcRun& r, DrawContext& dc, float f, int galvanostatic, int periods,
                               int repeats, int rangeCode) {
    ImpPoint out;
    if (!ImpFrequencyUsable(f) || !r.SecondX || !r.SecondY) return out;
    ImpRunState& z = ImpedanceOf(r);
    // 1. The source.
    r.Frequency = f;
    // The produced frequency, not the requested one, drives the record plan and filters, so the
    // bin matches the sine really applied.
    const float fp = r.SetSineFrequency();
    r.SendCommand(128);
    r.CurrentFrequency = fp;
    out.fp = fp;
    // 2. The record.
    const ImpRecordPlan plan = PlanImpRecord(fp, periods, uint32_t(r.TimerWords[3]));
    if (!plan.ok) return out;
    r.SetSampleTimer(plan.interval);
    r.RunWordA = kImpRecordLength;
    r.RunWordB = 1;
    r.RunWordE = plan.runWordE;
    r.AveragingCount = 1;
    r.AveragingShift = 0;
    r.CurrentWords[0] = galvanostatic ? 32768 : 0;
    r.TimerWords[1] = 0;
    r.RunTailWords[7] = 0;
    r.TransferMode = 23;
    z.m_iComp = plan.bin;
    // 3. Gains: a manual range is fixed; automatic starts where the last point ended. The
    // galvanostat's range is its loop's business.
    const bool manual = rangeCode >= 1 || galvanostatic;
    // Range codes count from 1: code 4 fixes step 3. Automatic ranging falls back to step 3 while
    // no earlier step is stored.
    int n = rangeCode >= 1 ? rangeCode - 1 : z.ImpGainStep >= 0 ? z.ImpGainStep : 3;
    n = std::clamp(n, 0, kImpMaxGainStep);
    if (galvanostatic) {
        SetGalvanostaticGains(r, ImpInputGainOf(fp, z.m_fImpAmplitude, 0));
        SetImpInputGain(r, fp, 0);
    } else {
        SetImpGainAndFilter(r, n, fp);
        SetImpInputGain(r, fp, 0);
    }
    // 4. DC compensation, by the bias setting and the frequency (never after it hit its limit).
    const bool biasWanted = r.BiasMode == 4 || (r.BiasMode == 1 && f < 0.01f) ||
                            (r.BiasMode == 2 && f < 1) || (r.BiasMode == 3 && f < 100);
    // Set afresh for each point; when it is 0, CompensateImpDcCurrent returns at once. The gains
    // come first because the DC level is read through them.
    z.m_iImpPointFlag = biasWanted && !galvanostatic && !z.ImpBiasClamped;
    CompensateImpDcCurrent(r);
    if (r.LinkLost) {
        out.status = ImpPoint::LinkLost;
        return out;
    }
    const int command = galvanostatic ? 58 : 53;
    // 5 .. 7. Acquire until the current record fits the converter.
    int changes = 0;
    // Once the gain has been lowered it may not rise again in this point, which prevents hunting
    // between two steps.
    bool lowered = false;
    for (;;) {
        const int status = Acquire(r, dc, command, plan, fp);
        if (status != ImpPoint::Ok) {
            out.status = status;
            return out;
        }
        const float p = std::max(std::fabs(z.m_fWaveMax), std::fabs(z.m_fWaveMin));
        // The potential channel is corrected first, from 100 to 10 to 1, and each change calls for
        // a new record.
        if (z.ImpPotentialPeak > 9.0f && z.ImpInputGain > 1) {
            SetInputGainCode(r, z.ImpInputGain / 10);
            continue;
        }
        if (!manual && p > 9.0f && n > 0) {
            SetImpGainAndFilter(r, --n, fp);
            lowered = true;
            ++changes;
            continue;
        }
        // A small signal climbs one step per record: from step 3 to 5 takes three acquisitions,
        // the last one being kept.
        if (!manual && p < 0.8f && n < kImpMaxGainStep && !lowered && changes < 6) {
            SetImpGainAndFilter(r, ++n, fp);
            ++changes;
            continue;
        }
        // Reached when no lower range may be chosen. The point is still kept, and the beep sounds
        // only while Overflow is not yet set.
        if (p > r.OverflowLevel) {
            if (!r.Overflow) MessageBeep(0);
            r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kOverflow);
            r.Overflow = 1;
        }
        break;
    }
    if (!manual) z.ImpGainStep = n;
    // 8, 9. Transform; the high bands average R records.
    double sumRe = 0, sumIm = 0;
    const int records = std::max(1, repeats);
    // The first pass uses the record the ranging loop accepted, so four repeats cost three more
    // acquisitions.
    for (int k = 0; k < records; ++k) {
        if (k > 0) {
            const int status = Acquire(r, dc, command, plan, fp);
            if (status != ImpPoint::Ok) {
                out.status = status;
                return out;
            }
        }
        if (!imp::TransformRecords(r, kImpRecordLength, plan.bin, &out.currentAmplitude,
                                   &out.potentialAmplitude)) {
            z.m_fZMod = 0;
            z.m_fZPhase = 0;
        }
        // Averaging the parts avoids the phase's wrap: 179 and -179 degrees would otherwise
        // average to 0.
        const ImpResult zp = ImpResultOf(z.m_fZMod, z.m_fZPhase);
        sumRe += zp.zReal;
        sumIm += zp.zImag;
    }
    out.zReal = float(sumRe / records);
    out.zImag = float(sumIm / records);
    out.status = ImpPoint::Ok;
    return out;
}

// Measures the DC level, lowers the gain until the level is within the limit, then moves the bias
// to cancel it. A timeout leaves the bias unchanged.
void CompensateImpDcCurrent(CEcRun& r) {
    ImpRunState& z = ImpedanceOf(r);
    if (!z.m_iImpPointFlag) return;
    // The level is read through the gain in force, whichever routine set it: the probe
    // readings set their own step and frequency, not the impedance loop's.
    const bool set = z.ImpGainStepSet >= 0;
    const float f = set ? z.ImpGainFrequency : r.CurrentFrequency;
    const float limit = f >= 10000 ? 2.5f : 9.9f;
    int n = std::clamp(set ? z.ImpGainStepSet : z.ImpGainStep >= 0 ? z.ImpGainStep : 3, 0,
                       kImpMaxGainStep);
    // The first pass sets the bias even for a level under 0.5 V; later passes leave such a level
    // alone.
    bool first = r.ImpFirstPass != 0;
    r.ImpFirstPass = 0;
    for (;;) {
        r.AdcChannel = 1;
        // The counts are in the ratio of the 50 and 60 Hz line periods, so both average over the
        // same number of line cycles and hum cancels alike.
        r.AdcSampleCount = r.LineFrequency == 50 ? 10000 : 8333;
        r.SendCommand(7);
        r.Port.m_bTimedOut = 0;
        const float raw = r.Port.ReadUInt32();
        if (r.Port.m_bTimedOut) {
            r.PortReadTimedOut();
            return;
        }
        // The level as the converter sees it: the calibration's gain without the sign the
        // current reading adds, whichever sign the engine holds it with at the moment.
        const float mean = raw / float(r.AdcSampleCount);
        const float level =
            ((mean - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / std::fabs(r.AdcGain);
        if (!(std::fabs(level) >= 0.5f) && !first) return;
        if (std::fabs(level) > limit && n > 0) {
            SetImpGainAndFilter(r, --n, f);
            z.ImpGainStep = n;
            continue;
        }
        const ImpGainStages g = ImpGainStagesOf(n);
        // The level is referred back to before the gain stages: 5 V behind two stages lowers the
        // bias by 0.05 V.
        const float wanted = z.m_bias - level / float(std::pow(10.0, g.Stages()));
        const bool within = std::isfinite(wanted) && std::fabs(wanted) <= 10;
        // A value beyond 10 V is held at the limit of its sign, and that limit is still sent.
        z.m_bias = within ? wanted : wanted < 0 ? -10.0f : 10.0f;
        r.SetPotential11(z.m_bias);
        if (!within) {
            // The error appears once; the clamped mark then keeps MeasureImpedancePoint from
            // asking for compensation again.
            if (!z.ImpBiasClamped) r.ShowError(ImpText::kBiasOverflowError);
            z.ImpBiasClamped = 1;
            z.m_iImpPointFlag = 0;
        }
        return;
    }
}
