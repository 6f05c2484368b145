/*
 * Turns a technique's timing into decades through log10 and maps those onto small filter indexes
 * and current ranges. TimeScaleExponent feeds Choose, which sets the ranges and stage flags;
 * BaseFilterIndex supplies the default from which StartIndex departs. FilterIndexA and GainStage
 * need Choose to run before ApplyGainStage, because the gain stage is worked out from m_nRange.
 * FilterIndexC and ThirdFilterIndex only test the m_nGainStage left by those two, so they must be
 * called after one of them.
 */
#include "run/AutoFilter.h"

#include <algorithm>
#include <cmath>

#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Converting a NaN, an infinity or an out-of-range double to int is undefined in C++, so the value
// is checked and bounded before the cast.
int TruncBounded(double v)
{
    if (!std::isfinite(v)) return 0;
    return int(std::trunc(std::clamp(v, -30.0, 30.0)));
}

}  // namespace

int CAutoFilter::TruncLog10(double x)
{
    if (!(x > 0) || !std::isfinite(x)) return 0;
    return TruncBounded(std::log10(x));
}

// Nearly a ceiling for x above 1: Up(200) is trunc(2.301 + 0.999) = 3, while an exact power stays
// put, Up(100) = trunc(2.999) = 2. Truncation goes toward zero, so Up(0.1) is 0, not -1.
int CAutoFilter::Up(float x)
{
    if (!(x > 0) || !std::isfinite(x)) return 0;
    return TruncBounded(double(std::log10(x)) + 0.999);
}

// A floor for x above 1 whose small offset absorbs float rounding: a quotient of 999.99 that
// should have been 1000 still gives 3.
int CAutoFilter::Dn(float x)
{
    if (!(x > 0) || !std::isfinite(x)) return 0;
    return TruncBounded(double(std::log10(x)) + 0.0001);
}

float CAutoFilter::StepScale() const
{
    return (m_fStepTime2 > 0.001f && m_fStepTime2 < m_fStepTime3) ? m_fStepTime2 : m_fStepTime3;
}

// Has no lower limit, unlike StepScale: one step time left at 0 makes the result 0, which the
// logarithm helpers then turn into 0.
float CAutoFilter::SmallestStep() const
{
    return std::min({m_fStepTime2, m_fStepTime3, m_fStepTime5, m_fStepTime6});
}

// The decade of the technique's characteristic time in seconds; the first matching test wins. A
// sweep at 0.1 V/s gives log10(0.59), truncated to 0, and one at 100 V/s gives log10(0.00059),
// truncated to -3.
int CAutoFilter::TimeScaleExponent() const
{
    const int id = m_nTechnique;
    if (TechniqueSets::kLinearSweeps.Has(id))
        return TruncLog10(0.059 / double(m_fScanRate));
    if (TechniqueSets::kSampleIntervalTimeScale.Has(id))
        return TruncLog10(m_fSampleInterval2 * 10);
    if (TechniqueSets::kStepPeriodTiming.Has(id)) return TruncLog10(m_fPeriod);
    if (TechniqueSets::kPulseWidthTiming.Has(id))
        return TruncLog10(m_fPulseWidth / 10);
    if (id == TechniqueId::Swv) return TruncLog10(1 / m_fFrequency / 10);
    if (TechniqueSets::kAcVoltammetries.Has(id))
        return TruncLog10(1 / m_fFrequency);
    if (TechniqueSets::kStepAmperometries.Has(id)) return TruncLog10(StepScale() / 10);
    if (id == TechniqueId::Ddpa) return TruncLog10(SmallestStep() / 10);
    if (TechniqueSets::kIncrementTimeScale.Has(id))
        return TruncLog10(m_fIncrTime * 10);
    if (id == TechniqueId::SweepStep)
        return std::max(TruncLog10(0.059 / double(m_fScanRate)), TruncLog10(m_fSampleInterval * 10));
    if (id == TechniqueId::SpecialStep) return TruncLog10(m_fPulseWidth * 2 / 10);
    if (id == TechniqueId::Ipad) {
        float s = (m_fStepTime3 > 0.001f && m_fStepTime3 < m_fStepTime4) ? m_fStepTime3 : m_fStepTime4;
        return TruncLog10(s / 10);
    }
    if (id == TechniqueId::SurfaceInterrogation)
        return TruncLog10(std::min(m_fSampleWidth, m_fSampleInterval2) * 10);
    // A positive exponent can't meet the time-scale conditions in Choose, whose thresholds are -3
    // at the highest.
    return 1;
}

// Rebuilds its outputs from the inputs and leaves the inputs alone, so the filter methods can call
// it repeatedly with the same result. It doesn't touch m_nGainStage or m_nGainStage2.
void CAutoFilter::Choose()
{
    const int id = m_nTechnique;
    m_bFilterOn = 1;
    m_nFilterWord2 = 0;
    m_nRange = 3;
    m_bStageA = m_bStageB = m_bStageC = 0;
    // With this accessory the range stays at 3 and the sensitivity index only selects stage flags
    // or switches the filter off.
    if (m_nAccessoryCode == 2) {
        switch (m_nSensIndex) {
        case 7: m_bFilterOn = 0; break;
        case 9: m_bStageC = 1; break;
        case 10: m_bStageA = m_bStageC = 1; break;
        case 11: m_bStageA = m_bStageB = m_bStageC = 1; break;
        default: break;
        }
    } else {
        int e = TimeScaleExponent();
        m_nRange = m_nAccessoryCode == 3 ? m_nSensIndex : m_nSensIndex + 1;
        if (id == TechniqueId::Noise) {
            if (m_nRange < 0) m_nRange = 0;
            // Leaves before the second range is computed, so m_nRange2 and its stage flags keep
            // their earlier values.
            return;
        }
        // A fast time scale trades one range for stage C, and the higher the range, the sooner:
        // range 8 steps down at an exponent of -3 or less, range 5 only at -6 or less.
        if (m_nRange >= 5 && m_nRange <= 8 && e <= m_nRange - 11) {
            --m_nRange;
            ++m_bStageC;
        }
        // Signed: a negative range is the least sensitive one, not a huge unsigned number.
        while (m_nRange > 9) {
            // Each pass drops one range and sets the next free flag. Index 10 starts at range 11
            // and ends at 9 with C and B set. Beyond three passes the range still falls but no
            // flag is left to set.
            --m_nRange;
            if (!m_bStageC) m_bStageC = 1;
            else if (!m_bStageB) m_bStageB = 1;
            else if (!m_bStageA) m_bStageA = 1;
        }
        if (m_nRange < 0) m_nRange = 0;
        // The limit sits just above 0.01 so that a scan rate of exactly 10 mV/s counts as slow.
        bool slowAuto = TechniqueSets::kLinearSweeps.Has(id) &&
                        m_fScanRate < 0.0100001f && m_bAutoSensitivity;
        if (slowAuto || (id == TechniqueId::Be && m_bAutoSensitivity) ||
            TechniqueSets::kMiddleRange.Has(id)) {
            m_nRange = 3;
            m_bStageA = m_bStageB = m_bStageC = 0;
        }
    }

    // The second range takes its index without the shift by one, so its time-scale window, 4 to 7,
    // lies one lower than the first range's. This part also runs for accessory code 2.
    m_nRange2 = m_nSensIndex2;
    m_bStage2A = m_bStage2B = m_bStage2C = 0;
    int e = TimeScaleExponent();
    if (m_nRange2 >= 4 && m_nRange2 <= 7 && e <= m_nRange2 - 10) {
        --m_nRange2;
        ++m_bStage2B;
    }
    // Index 10 passes two of these steps and ends at range 8 with C and B set.
    if (m_nRange2 > 8) { --m_nRange2; m_bStage2C = 1; }
    if (m_nRange2 > 8) { --m_nRange2; m_bStage2B = 1; }
    if (m_nRange2 > 8) { --m_nRange2; m_bStage2A = 1; }
    if ((TechniqueSets::kLinearSweeps.Has(id) &&
         m_fScanRate < 0.0100001f && m_bAutoSensitivity) ||
        (id == TechniqueId::Be && m_bAutoSensitivity)) {
        m_nRange2 = 3;
        m_bStage2A = m_bStage2B = m_bStage2C = 0;
    }
}

// Faster signals get lower indexes, that is higher cut-offs. A sweep at 0.1 V/s gives 8 - Up(1000)
// = 5; AC voltammetry at 50 Hz gives trunc(log10(2000)) = 3.
int CAutoFilter::SweepFilterIndex() const
{
    const int id = m_nTechnique;
    int index = 1;
    if (TechniqueSets::kLinearSweeps.Has(id)) index = 8 - Up(m_fScanRate * 10000);
    else if (TechniqueSets::kAcVoltammetries.Has(id)) index = TruncLog10(100000.0 / double(m_fFrequency) + 0.00001);
    return Clamp(index, 0, 8);
}

// Rates enter as 8 - Up(rate * factor) and times as Dn(time / reference), so a slower measurement
// gets a higher index. A 0.1 s sample interval over 1e-7 gives 6. The result may be 0; callers
// that need at least 1 clamp it again.
int CAutoFilter::BaseFilterIndex() const
{
    const int id = m_nTechnique;
    int index = 1;
    if (TechniqueSets::kLinearSweeps.Has(id)) {
        if (m_fScanRate < 0.0100001f && m_bAutoSensitivity) index = 4;
        else if (m_fScanRate > 100) index = 8 - Up(m_fScanRate * 1000);
        else index = 8 - Up(m_fScanRate * 2000);
    } else if (TechniqueSets::kSampleIntervalBaseFilter.Has(id)) {
        index = Dn(m_fSampleInterval2 / 1e-7f);
    } else if (id == TechniqueId::Be) {
        index = m_bAutoSensitivity ? 3 : Dn(m_fSampleInterval2 / 1e-7f);
    } else if (TechniqueSets::kOpenBaseFilter.Has(id)) {
        index = 1;
    } else if (TechniqueSets::kStepPeriodTiming.Has(id)) {
        index = Dn(m_fPeriod / 3e-7f);
    } else if (TechniqueSets::kPulseWidthTiming.Has(id)) {
        // When the sample width reaches the pulse width the difference isn't positive, and Dn
        // returns 0.
        index = Dn((m_fPulseWidth - m_fSampleWidth) / 3e-7f);
    } else if (id == TechniqueId::Swv) {
        index = Dn(0.25f / m_fFrequency / 3e-7f);
    } else if (TechniqueSets::kAcVoltammetries.Has(id)) {
        index = Dn(100000 / m_fFrequency);
    } else if (TechniqueSets::kSlowSampleIntervalBaseFilter.Has(id)) {
        index = Dn(m_fSampleInterval2 / 3e-6f);
    } else if (TechniqueSets::kStepAmperometries.Has(id)) {
        index = Dn(StepScale() * 2 / 3 / 3e-7f);
    } else if (id == TechniqueId::Ddpa) {
        index = Dn(SmallestStep() * 2 / 3 / 2e-7f);
    } else if (TechniqueSets::kProbeScans.Has(id)) {
        index = Dn(m_fIncrTime / 1e-8f);
    } else if (id == TechniqueId::ProbeApproach) {
        index = 0;
    } else if (id == TechniqueId::SweepStep) {
        // The lower index wins, so the faster of the sweep and the step sampling decides.
        index = std::min(8 - Up(m_fScanRate * 2000), Dn(m_fSampleInterval / 3e-7f));
    } else if (id == TechniqueId::MultiStep) {
        index = Dn(m_fSampleInterval2 / 3e-7f);
    } else if (id == TechniqueId::SpecialStep) {
        index = Dn(m_fPulseWidth / 3e-7f);
    } else if (TechniqueSets::kFixedFilter.Has(id)) {
        index = 6;
    } else if (id == TechniqueId::SurfaceInterrogation) {
        index = m_nProbeModeB == 0   ? 8 - Up(m_fScanRate39 * 2000)
                : m_nProbeModeB == 1 ? Dn(m_fSampleInterval39 / 1e-7f)
                                     : 0;
    }
    return Clamp(index, 0, 8);
}

// For surface interrogation BaseFilterIndex follows m_nProbeModeB; here m_nProbeModeA replaces
// that result when it is 0 or 1, and otherwise the B result stays.
int CAutoFilter::ProbeFilterIndex() const
{
    if (m_nTechnique != TechniqueId::SurfaceInterrogation) return BaseFilterIndex();
    int index = BaseFilterIndex();
    if (m_nProbeModeA == 0) index = 8 - Up(m_fScanRate * 2000);
    else if (m_nProbeModeA == 1) index = Dn(m_fSampleInterval / 1e-7f);
    return Clamp(index, 0, 8);
}

// Starts from BaseFilterIndex and overrides it by technique and by the filter asked for. The
// result is not clamped and can be zero or negative, so each caller has to bring it into 1..8.
int CAutoFilter::StartIndex(StartFor v) const
{
    const int id = m_nTechnique;
    int index = BaseFilterIndex();
    bool sweep = v == StartFor::OtherDialogs ? TechniqueSets::kScanRateFourthFilter.Has(id)
                                 : TechniqueSets::kLinearSweeps.Has(id);
    if (sweep) {
        index = (m_fScanRate < 0.0100001f && m_bAutoSensitivity) ? 1 : 8 - Up(m_fScanRate * 10000);
    } else if (TechniqueSets::kAutoSensitivityOpenFilter.Has(id)) {
        if (m_bAutoSensitivity) index = 1;
    } else if (TechniqueSets::kOpenFilterStart.Has(id) ||
               (id == TechniqueId::Tafel && v == StartFor::OtherDialogs) ||
               (id == TechniqueId::CpSonic && v != StartFor::Filter4)) {
        index = 1;
    } else if (id == TechniqueId::Swv) {
        if (v != StartFor::OtherDialogs) index = Dn(0.25f / m_fFrequency / 3e-7f);
    } else if (TechniqueSets::kSampleIntervalFilterStart.Has(id)) {
        index = Dn(m_fSampleInterval2 / 3e-7f);
    } else if (TechniqueSets::kProbeScans.Has(id)) {
        index = v == StartFor::Filter2 ? Dn(m_fIncrTime / 3e-8f) : Dn(m_fIncrTime / 1e-8f);
    } else if (id == TechniqueId::ProbeApproach) {
        if (v == StartFor::OtherDialogs) index = m_bProbeOption ? 4 : 6;
        else if (m_bProbeOption) index -= 2;
    } else if (id == TechniqueId::SweepStep) {
        index = std::min(8 - Up(m_fScanRate * 20000), Dn(m_fSampleInterval / 3e-7f));
    } else if (id == TechniqueId::Noise) {
        if (v != StartFor::Filter4) index = 5;
    } else if (id == TechniqueId::SurfaceInterrogation) {
        // Filter 4 follows the A mode with the plain rate and interval; the other filters follow
        // the B mode with the fields ending in 39.
        int mode = v == StartFor::Filter4 ? m_nProbeModeA : m_nProbeModeB;
        float rate = v == StartFor::Filter4 ? m_fScanRate : m_fScanRate39;
        float si = v == StartFor::Filter4 ? m_fSampleInterval : m_fSampleInterval39;
        if (mode == 0) index = 8 - Up(rate * 20000);
        else if (mode == 1) index = Dn(si / 3e-7f);
    }
    return index;
}

// Links index and stage by stage = index - range + 5, so m_nRange must be current. Index 5 on
// range 6 gives stage 4. Index 8 would give 7, so the stage is capped at 6 and the index becomes
// 7, which satisfies the same equation.
void CAutoFilter::ApplyGainStage(int& index)
{
    m_nGainStage = index - m_nRange + 5;
    if (m_nGainStage > 6) {
        m_nGainStage = 6;
        index = m_nRange + 1;
    } else if (m_nGainStage <= 0) {
        m_nGainStage = 0;
        index = 1;
    }
    index = Clamp(index, 1, 8);
    // Index 1 means no filter and must go with stage 0, even where the equation gave more: index 1
    // on range 3 would otherwise leave stage 3.
    if (index == 1) m_nGainStage = 0;
}

int CAutoFilter::FilterIndexA()
{
    int index = Clamp(StartIndex(StartFor::Filter2), 1, 8);
    Choose();
    ApplyGainStage(index);
    return index;
}

int CAutoFilter::GainStage()
{
    // Returns before Choose, so the ranges keep whatever an earlier call set.
    if (m_nAccessoryCode == 1 || m_nAccessoryCode == 2) {
        m_nGainStage = 0;
        return 1;
    }
    Choose();
    int index = m_nFilter2;
    if (index == 1) {
        m_nGainStage = 0;
        return 1;
    }
    ApplyGainStage(index);
    return index;
}

// The index survives only if m_nGainStage2 is at least 1; otherwise it falls to 1. Choose
// refreshes the ranges but has no effect on the returned index.
int CAutoFilter::FilterIndexB()
{
    int index = StartIndex(StartFor::Filter4);
    if (index <= 0) index = 1;
    Choose();
    if (m_nGainStage2 < 1) {
        m_nGainStage2 = 0;
        index = 1;
    }
    index = Clamp(index, 1, 8);
    if (index == 1) m_nGainStage2 = 0;
    return index;
}

int CAutoFilter::SecondFilterIndex()
{
    Choose();
    int index = m_nFilter4;
    if (m_nGainStage2 < 1) {
        m_nGainStage2 = 0;
        index = 1;
    }
    index = Clamp(index, 1, 8);
    if (index == 1) m_nGainStage2 = 0;
    return index;
}

// Reads m_nGainStage without computing it: on a fresh object the stage is 0 and the result is 1. A
// start index of 1 clears the stage and skips Choose.
int CAutoFilter::FilterIndexC()
{
    int index = Clamp(StartIndex(StartFor::OtherDialogs), 1, 8);
    if (index == 1) {
        m_nGainStage = 0;
        return 1;
    }
    Choose();
    if (m_nGainStage <= 0) {
        m_nGainStage = 0;
        index = 1;
    }
    return std::min(index, 8);
}

// Unlike FilterIndexC, refreshes the ranges even when the hand-set index is 1.
int CAutoFilter::ThirdFilterIndex()
{
    Choose();
    int index = m_nManualC;
    if (index == 1) {
        m_nGainStage = 0;
        return 1;
    }
    if (m_nGainStage <= 0) {
        m_nGainStage = 0;
        index = 1;
    }
    return Clamp(index, 1, 8);
}

// Has only indexes 1 to 4. The square wave reference is 0.0003 s where BaseFilterIndex uses 3e-7,
// and sweeps start from 5 instead of 8: both shift the scale by three decades. A rate of 0.1 V/s
// gives 5 - Up(200) = 2.
int CAutoFilter::FilterIndexD() const
{
    const int id = m_nTechnique;
    int index = 1;
    if (TechniqueSets::kScanRateFourthFilter.Has(id)) index = 5 - Up(m_fScanRate * 2000);
    else if (id == TechniqueId::Cc) index = Dn(m_fPulseWidth / 0.01f);
    else if (TechniqueSets::kPulseWidthTiming.Has(id))
        index = Dn(m_fPulseWidth * 2 / 3 / 0.0003f);
    else if (id == TechniqueId::Swv) index = Dn(0.25f / m_fFrequency / 0.0003f);
    else if (id == TechniqueId::AmperometricIt) index = Dn(m_fSampleInterval2 / 0.0001f);
    else if (id == TechniqueId::Be)
        index = m_bAutoSensitivity ? 1 : Dn(m_fSampleInterval2 / 0.0001f);
    else if (TechniqueSets::kStepAmperometries.Has(id)) index = Dn(StepScale() * 2 / 3 / 0.0003f);
    else if (id == TechniqueId::Ddpa) index = Dn(SmallestStep() * 2 / 3 / 0.0002f);
    else if (TechniqueSets::kProbeScans.Has(id)) index = Dn(m_fIncrTime / 0.0001f);
    else if (id == TechniqueId::ProbeApproach) index = m_bProbeOption ? 2 : 4;
    else if (id == TechniqueId::SweepStep)
        index = std::min(5 - Up(m_fScanRate * 2000), Dn(m_fSampleInterval / 0.0001f));
    else if (id == TechniqueId::MultiStep) index = Dn(m_fSampleInterval2 / 0.0001f);
    else if (id == TechniqueId::SpecialStep) index = Dn(m_fPulseWidth / 0.0003f);
    return Clamp(index, 1, 4);
}
