// Run preparation: the window, duration, resolution and checks of a technique's parameters,
// the filters and ranges, the first potentials, the connection check and the iR compensation.
// Each stage is one member, called by PrepareRun in this order.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/RunNotes.h"
#include "run/RunSequenceTexts.h"
#include "run/RunTexts.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

// A mean converter code from a sum of `count` conversions, in volts at the converter (before
// the gain), as every potential reading of the preparation takes it.
float ConverterVolts(float sum, int count, float fullScale, float offset) {
    // Code 32768 is zero volts, and the offset is taken off after scaling. A mean code of 49152
    // with a full scale of 10 and no offset gives 16384 * 10 / 32768 = 5 V.
    return float((double(sum) / count - 32768) * double(fullScale) / 32768 - double(offset));
}

int SampleCount(double seconds, float conversionTime) {
    double n =
        std::isfinite(conversionTime) && conversionTime > 0 ? seconds / double(conversionTime) : 1;
    // Clamping before the cast keeps the conversion to int defined and the count within 16 bits.
    // With 0.1 s asked and a conversion time of 0.25 s, 0.4 truncates to 0 and is raised to 1; an
    // unusable conversion time also gives 1, so the count can serve as a divisor.
    return int(std::clamp(std::trunc(n), 1.0, 65535.0));
}

}  // namespace

std::string PolarityNote(float initE, float highE, float lowE, float setPN, float runPN) {
    if ((setPN != 0) == (runPN != 0)) return {};
    const double e = initE;
    if (highE < initE) return Format(RunText::kPolarityAboveHigh, e, double(highE));
    if (lowE > initE) return Format(RunText::kPolarityBelowLow, e, double(lowE));
    return Format(runPN == 0 ? RunText::kPolarityAtHigh : RunText::kPolarityAtLow, e);
}

void CEcRun::Note(const std::string& text) {
    Notes.push_back(text);
    // Seen while the run goes on; the end of the run says it again with its data.
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(0, text);
}

// Replaces InitE by the measured potential when the run is relative to open circuit, and otherwise
// leaves it alone. It has to come first in PrepareRun because the window, the duration and the
// split are all derived from InitE.
int CEcRun::PrepareOpenCircuitInitE() {
    if (!OcpRelative) return 1;
    // The sum read below is divided by this same count, so it must not change between the command
    // and the conversion.
    AdcSampleCount = SampleCount(0.1, ConversionTime);
    SetupBegun = 1;
    SendCommand(48);
    AdcChannel = AccessoryCode == 3 ? 1 : 2;
    SendCommand(7);
    float raw = Port.ReadUInt32();
    if (Port.m_bTimedOut || LinkLost) {
        LinkOK = 0;
        ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    // The same volts as the open-circuit measurement for the same reading: positive gain.
    float e = ConverterVolts(raw, AdcSampleCount, AdcFullScale, AdcOffset) / -AdcGain;
    // A zero gain makes the quotient infinite or NaN; InitE then keeps its previous value and the
    // preparation goes on.
    if (std::isfinite(e)) InitE = e;
    return 1;
}

// The limits are set afresh on every call, so the baud factor cannot pile up from run to run. With
// g_iBaud at 1 times shrink and rates grow by 2.17: 5.765 becomes about 12.51 and 1.95e-4 about
// 8.99e-5. PrepareRun tests the surface interrogation parameters against them.
void CEcRun::PrepareTransferLimits() {
    TransferTimeLimit = 8.67e-5f;
    TransferRateLimit = 5.765f;
    TransferTimeLimit2 = 1.95e-4f;
    TransferRateLimit2 = 5765;
    if (g_iBaud == 1) {
        TransferTimeLimit /= 2.17f;
        TransferTimeLimit2 /= 2.17f;
        TransferRateLimit *= 2.17f;
        TransferRateLimit2 *= 2.17f;
    }
}

// Leaves HighE, LowE and InitPN consistent for the stages that follow. Cv and Ca have their own
// window, which is put in order and may force the direction; the techniques further down either
// keep their limits or get them from InitE and FinalE.
void CEcRun::PrepareWindow() {
    const int id = TechniqueId;
    if (id == TechniqueId::Cv || id == TechniqueId::Ca) {
        if (LowE > HighE) std::swap(LowE, HighE);
        // Taken before the rules below can change InitPN, since the note compares the direction
        // asked for with the one the run will take.
        const int asked = InitPN != 0;
        if (HighE < InitE) InitPN = 0;
        if (LowE > InitE) InitPN = 1;
        // A start on the lower edge can only go up, and one on the upper edge only down. The
        // second condition keeps a window of zero width at the start potential from forcing a
        // direction.
        if (InitE == LowE && InitE != HighE) InitPN = 1;
        if (InitE == HighE && InitE != LowE) InitPN = 0;
        // The window leaves one way to go: the user learns why the run does not go the way
        // that was set.
        const std::string why = PolarityNote(InitE, HighE, LowE, float(asked), InitPN);
        if (!why.empty()) Note(why);
        // A window without width is stretched to reach the start: with both limits at 0.5 and
        // InitE at 0, LowE becomes 0 and the run has a span of 0.5.
        if (HighE == LowE && InitE != HighE) {
            if (HighE < InitE) HighE = InitE;
            if (LowE > InitE) LowE = InitE;
        }
        return;
    }
    if (TechniqueSet{TechniqueId::Cp, TechniqueId::CpCurrentRamp, TechniqueId::Ocpt,
                  TechniqueId::MultiCurrentStep, TechniqueId::Gitt, TechniqueId::Pitt}.Has(id))
        return;
    // Equal potentials take the other branch and give a zero span, which CheckWindow refuses for
    // the techniques whose span it tests.
    if (InitE < FinalE) {
        HighE = FinalE;
        LowE = InitE;
        InitPN = 1;
    } else {
        HighE = InitE;
        LowE = FinalE;
        InitPN = 0;
    }
}

// Needs the ordered window and the final InitPN from PrepareWindow. Besides RunDuration it also
// changes a few parameters that later stages read, such as Period and the upper halves of StepE
// and StepTime.
void CEcRun::PrepareDuration() {
    const float S = SweepSegments;
    const int id = TechniqueId;
    auto sum = [](const float* v, int from, int to) {
        float s = 0;
        for (int k = from; k <= to; ++k) s += v[k];
        return s;
    };
    switch (id) {
        case TechniqueId::Cv: {
            // Full segments first, then the partial one from InitE to the first vertex. From 0 up
            // to 0.5, then down to -0.5, at 0.1 V/s with two segments: 10 s for the full one plus
            // 5 s for the partial one, 15 s.
            float d = (HighE - LowE) / ScanRate * (S - 1);
            d += InitPN == 0 ? (InitE - LowE) / ScanRate : (HighE - InitE) / ScanRate;
            if (FinalEOn) {
                // The parity of the segment count and the starting direction tell at which limit
                // the last segment would end; the stretch beyond FinalE is then taken off. In the
                // example above it ends at -0.5, so a FinalE of 0 saves 5 s and leaves 10 s. The
                // clamp keeps the cast to int in range.
                const bool odd = (int(std::trunc(std::clamp(S, -1e9f, 1e9f))) % 2) != 0;
                const bool lowSide = odd ? InitPN == 0 : InitPN == 1;
                d -= lowSide ? (FinalE - LowE) / ScanRate : (HighE - FinalE) / ScanRate;
            }
            RunDuration = d;
            break;
        }
        case TechniqueId::Lsv:
            RunDuration = std::fabs(FinalE - InitE) / ScanRate;
            break;
        case TechniqueId::Tafel:
            RunDuration = std::fabs(FinalE - InitE) / ScanRate * S + PreelectrolysisTime;
            break;
        case TechniqueId::Ca:
        case TechniqueId::Cc:
            RunDuration = PulseWidth * S;
            break;
        case TechniqueId::AmperometricIt:
        case TechniqueId::Be:
        case TechniqueId::ImpedanceTime:
        case TechniqueId::Ocpt:
        case TechniqueId::Noise:
        case TechniqueId::Lvdt:
        case TechniqueId::ZProbe:
        case TechniqueId::AcAmperometry:
            RunDuration = RunTime;
            break;
        case TechniqueId::Impedance:
        case TechniqueId::Psa:
            RunDuration = 100;
            break;
        case TechniqueId::Swv:
            RunDuration = std::fabs(FinalE - InitE) / IncrE / Frequency;
            break;
        case TechniqueId::Acv:
        case TechniqueId::SecondHarmonicAcv:
            // A period must hold one full cycle plus 0.1 s. The parameter itself is raised, so the
            // filter choice later sees the same value: at 2 Hz the least period is 0.6 s.
            if (Period < 1 / Frequency + 0.1f) Period = 1 / Frequency + 0.1f;
            RunDuration = std::fabs(FinalE - InitE) / IncrE * Period;
            break;
        case TechniqueId::Hmv:
            RunDuration = std::fabs(FinalE - InitE) / IncrE / Frequency * S;
            break;
        case TechniqueId::Dpa:
            RunDuration = sum(StepTime, 0, 2) * S;
            break;
        case TechniqueId::Tpa:
            // Without an increment the three steps repeat once per segment; with one, the count is
            // the number of increments from StepE[2] to FinalE.
            RunDuration = IncrE == 0 ? sum(StepTime, 0, 2) * S
                                     : sum(StepTime, 0, 2) * std::fabs((StepE[2] - FinalE) / IncrE);
            break;
        case TechniqueId::Ddpa:
            RunDuration = sum(StepTime, 0, 5) * S;
            break;
        case TechniqueId::CpCurrentRamp:
            RunDuration = std::fabs((Current - AnodicCurrent) / ScanRate);
            break;
        case TechniqueId::SweepStep: {
            float d = sum(StepTime, 0, 5);
            // Six steps are followed in the sum by six sweeps, each lasting its own span divided
            // by its own rate.
            for (int k = 0; k < 6; ++k) d += std::fabs(SegFinalE[k] - SegInitE[k]) / SegScanRate[k];
            RunDuration = d;
            break;
        }
        case TechniqueId::MultiStep:
        case TechniqueId::MultiCurrentStep:
            // The segment arrays carry steps 7 to 12 for these techniques: SegInitE holds their
            // levels and SegFinalE their times. They must be copied before the sum, which runs
            // over all twelve times.
            for (int k = 0; k < 6; ++k) {
                StepE[6 + k] = SegInitE[k];
                StepTime[6 + k] = SegFinalE[k];
            }
            RunDuration = sum(StepTime, 0, 11) * S;
            break;
        case TechniqueId::SpecialStep:
        case TechniqueId::Ipad:
            RunDuration = sum(StepTime, 0, 5) * S;
            break;
        default:
            // A pulse period per step, or a step period per step and segment; the others keep
            // their value (39, 23 and 34 are checked with the window).
            if (TechniqueSets::kPulseWidthTiming.Has(id))
                RunDuration = std::fabs(FinalE - InitE) / IncrE * Period;
            else if (TechniqueSets::kStepPeriodTiming.Has(id))
                RunDuration = std::fabs(FinalE - InitE) / IncrE * Period * S;
            break;
    }
}

void CEcRun::PrepareFastSweep() {
    if ((TechniqueId != TechniqueId::Cv && TechniqueId != TechniqueId::Lsv) || !(ScanRate > 5000))
        return;
    // Cuts to whole 10 mV towards zero, so 0.237 becomes 0.23. The 0.0001 makes up for float
    // rounding: 0.29 divided by 0.01 comes out just under 29 and would otherwise drop to 0.28.
    auto round10mV = [](float x) {
        return x >= 0 ? float(std::trunc(x / 0.01 + 0.0001) * 0.01)
                      : float(std::trunc(x / 0.01 - 0.0001) * 0.01);
    };
    InitE = round10mV(InitE);
    HighE = round10mV(HighE);
    LowE = round10mV(LowE);
}

// Picks the potential resolution as well as checking the parameters: a span above the limit
// switches to the coarse step, and one above twice the limit is refused. The fine step reaches
// 0.0001 * 32767 = 3.2767 V. A refusal shows its error code and returns 0, which ends PrepareRun.
int CEcRun::CheckWindow() {
    PotentialResolution = 0.0001f;
    PotentialLimit = PotentialResolution * 32767;
    auto coarse = [this] {
        PotentialResolution = 0.0002f;
        PotentialLimit = 6.5534f;
    };
    auto refuse = [this](int code) {
        ShowError(code);
        return 0;
    };
    const int id = TechniqueId;
    const float finalSpan = std::fabs(FinalE - InitE);
    if (id == TechniqueId::Cv || id == TechniqueId::SquareWaveGenerator || id == TechniqueId::Ca) {
        // The start counts towards the span because it may lie outside the window: limits of 0 and
        // 1 with a start at -2 need 3 V, not 1 V.
        const float top = std::max(InitE, HighE), bottom = std::min(InitE, LowE);
        const float minimum = id == TechniqueId::Ca ? 0.001f : 0.01f;
        if (std::fabs(HighE - LowE) < minimum) return refuse(id == TechniqueId::Ca ? 49 : 2);
        if (top - bottom > SpanLimit) coarse();
        if (top - bottom > 2 * SpanLimit) return refuse(3);
    } else if (TechniqueSet{TechniqueId::Lsv, TechniqueId::Tafel, TechniqueId::Cc, TechniqueId::Dnpv,
                         TechniqueId::Qcm, TechniqueId::CpSonic, TechniqueId::CpChargeDischarge,
                         TechniqueId::Dpv, TechniqueId::Npv, TechniqueId::Swv}.Has(id) ||
               id >= TechniqueId::kCount) {
        if (finalSpan < 0.01f) return refuse(6);
        if (finalSpan > SpanLimit) coarse();
        if (finalSpan > 2 * SpanLimit) return refuse(4);
    } else if (id == TechniqueId::Ocpt) {
        if (std::fabs(HighE - LowE) < 0.001f) return refuse(16);
    } else if (TechniqueSet{TechniqueId::Acv, TechniqueId::SecondHarmonicAcv, TechniqueId::Hmv,
                         TechniqueId::ImpedancePotential, TechniqueId::FtAcv}.Has(id)) {
        if (finalSpan < 0.01f) return refuse(6);
    } else if (TechniqueSets::kStaircaseSpan.Has(id)) {
        if (finalSpan < 0.01f) return refuse(6);
        if (finalSpan > ScvSpanLimit) coarse();
        if (finalSpan > 2 * ScvSpanLimit) return refuse(21);
    } else if (TechniqueSet{TechniqueId::Cp, TechniqueId::MultiCurrentStep, TechniqueId::Gitt,
                         TechniqueId::Pitt}.Has(id)) {
        if (std::fabs(HighE - LowE) < 0.02f) return refuse(9);
    } else if (id == TechniqueId::Psa) {
        if (std::fabs(DepositionE - FinalE) < 0.01f) return refuse(10);
    } else if (id == TechniqueId::Dpa || id == TechniqueId::Tpa || id == TechniqueId::Ddpa) {
        // The double differential record spans its six step potentials only.
        float lo = id == TechniqueId::Ddpa ? StepE[0] : std::min(InitE, FinalE);
        float hi = id == TechniqueId::Ddpa ? StepE[0] : std::max(InitE, FinalE);
        const int steps = id == TechniqueId::Ddpa ? 6 : 3;
        for (int k = 0; k < steps; ++k) {
            lo = std::min(lo, StepE[k]);
            hi = std::max(hi, StepE[k]);
        }
        // The extremes found replace the window limits, so that later stages see the range the
        // steps really cover.
        LowE = lo;
        HighE = hi;
        if (hi - lo > SpanLimit) coarse();
        if (hi - lo > 2 * SpanLimit) return refuse(13);
        // The limit sits just under 10 mV so that a difference of exactly 0.01 is not refused
        // through float rounding. Without an increment FinalE is not approached in steps and the
        // test does not apply.
        if (id == TechniqueId::Tpa && IncrE != 0 && std::fabs(FinalE - StepE[2]) < 0.00999f) return refuse(14);
    } else if (id == TechniqueId::CpCurrentRamp) {
        const float d = std::fabs(Current - AnodicCurrent);
        if (d < 9.999e-10f) return refuse(11);
        // Ten sample points are the least, with a margin for rounding: a change of 0.001 at a rate
        // of 0.001 per second lasts 1 s, and an interval of 0.1 s just passes.
        if (d / ScanRate / SampleInterval2 < 9.99f) return refuse(12);
    } else if (TechniqueSet{TechniqueId::ProbeImage, TechniqueId::ProbeApproach, TechniqueId::ProbeScan,
                     TechniqueId::SurfacePatterning, TechniqueId::ZProbe}.Has(id)) {
        // The probe techniques hold their potentials in ProbeE and SubtE; they are copied to the
        // general fields because the connection check, for one, compares its reading with InitE.
        InitE = ProbeE;
        StepE[1] = SubtE;
        InitE2 = SubtE;
    } else if (id == TechniqueId::SurfaceInterrogation) {
        if (std::fabs(SegFinalE[0] - SegInitE[0]) < 0.01f ||
            std::fabs(SegFinalE[1] - SegInitE[1]) < 0.01f)
            return refuse(6);
    }
    if (id == TechniqueId::Hmv) {
        // The roots are added before squaring, so the two values weigh on each other: 8100 and 100
        // give 90 + 10 = 100, squared 10000, which is still allowed.
        const float r = std::sqrt(RdeRate) + std::sqrt(Amplitude);
        if (r * r > 10000) return refuse(8);
    }
    if (AuxInputOn) PanelCount = 1;
    Stopped = 0;
    return 1;
}

void CEcRun::PrepareSubstitutions() {
    const int id = TechniqueId;
    // The impedance-time loop samples at SampleInterval2 (raised to 2 s above 1 kHz by the
    // parameter check): the stored record, the plot header and the listing say that value.
    if (TechniqueSet{TechniqueId::Cv, TechniqueId::Lsv, TechniqueId::Ca, TechniqueId::Cc,
                  TechniqueId::MultiStep, TechniqueId::ImpedanceTime}.Has(id))
        SampleInterval = SampleInterval2;
    if (id == TechniqueId::SweepStep) {
        // One rate has to stand for six sweeps, and the fastest makes the highest demand.
        // PrepareFilters hands ScanRate to the filter choice, so this has to run before it.
        ScanRate = *std::max_element(SegScanRate, SegScanRate + 6);
        SampleInterval = SampleInterval2;
    }
    if (id == TechniqueId::SpecialStep)
        PulseWidth = std::min({StepTime[1] - SegScanRate[1], StepTime[3] - SegScanRate[3],
                               StepTime[5] - SegScanRate[5]});
}

// Copies the parameters into AutoFilter, lets it choose, reads the choice back, applies the
// overrides and only then sends the words. Settings changed after their command has gone out would
// not reach the instrument in this stage.
void CEcRun::PrepareFilters() {
    const int id = TechniqueId;
    SetupBegun = 1;
    if (AccessoryCode == 2 && AutoSensitivity) AccessoryCode = 0;
    CAutoFilter& f = AutoFilter;
    f.m_nAccessoryCode = AccessoryCode;
    f.m_bAutoSensitivity = AutoSensitivity;
    f.m_nTechnique = id;
    // With the channels swapped the two sensitivity indices change places, so the first set of
    // filter results belongs to the channel that is measured first.
    f.m_nSensIndex = ChannelSwap ? SensitivityIndex2 : SensitivityIndex;
    f.m_nSensIndex2 = ChannelSwap ? SensitivityIndex : SensitivityIndex2;
    f.m_nFilter2 = Filter2;
    f.m_nFilter4 = Filter4;
    f.m_fScanRate = ScanRate;
    f.m_fPulseWidth = PulseWidth;
    f.m_fSampleWidth = SampleWidth;
    f.m_fPeriod = Period;
    f.m_fFrequency = Frequency;
    f.m_fSampleInterval = SampleInterval;
    f.m_fSampleInterval2 = SampleInterval2;
    f.m_fIncrTime = IncrTime;
    f.m_fRunTime = RunTime;
    f.m_fStepTime2 = StepTime[1];
    f.m_fStepTime3 = StepTime[2];
    f.m_fStepTime5 = StepTime[4];
    f.m_fStepTime6 = StepTime[5];
    // Overwrites several fields filled just above, so it must stay after them and before Choose.
    // The sensitivity indices are crossed here whatever ChannelSwap says.
    if (id == TechniqueId::SurfaceInterrogation) {
        f.m_nProbeModeA = ScanDirection;
        f.m_nProbeModeB = ChannelDisplay;
        f.m_fSampleInterval = StepTime[0];
        f.m_fSampleInterval39 = StepTime[1];
        f.m_fScanRate = SegScanRate[0];
        f.m_fScanRate39 = SegScanRate[1];
        f.m_fPulseWidth39 = PulseWidth2;
        f.m_nSensIndex = SensitivityIndex2;
        f.m_nSensIndex2 = SensitivityIndex;
    }
    f.Choose();
    SensitivityCode = f.m_nRange;
    Range8Words[0] = f.m_bStageA;
    Range8Words[1] = f.m_bStageB;
    Range8Words[2] = f.m_bStageC;
    Cmd64Words[0] = f.m_bFilterOn;
    Cmd64Words[1] = f.m_nFilterWord2;
    Range121Word = f.m_nRange2;
    Range122Words[0] = f.m_bStage2A;
    Range122Words[1] = f.m_bStage2B;
    Range122Words[2] = f.m_bStage2C;

    // Sensitivity overrides of the impedance techniques and of auto-sensitivity runs.
    bool impedanceRange = TechniqueSets::kImpedanceMeasurement.Has(id) ||
                          ((id == TechniqueId::Tafel || id == TechniqueId::Be) && AutoSensitivity);
    if (impedanceRange) {
        Sensitivity = AccessoryCode == 3 ? 0.01f : 0.001f;
        SensitivityCode = AccessoryCode == 3 ? 2 : 3;
        // The stage flag was chosen for the sensitivity that has just been replaced, so it is
        // cleared before SetRange8Temp sends it.
        Range8Words[0] = 0;
    } else if (id == TechniqueId::Acv && AutoSensitivity) {
        Sensitivity = AccessoryCode == 3 ? 0.001f : 1e-5f;
        SensitivityCode = AccessoryCode == 3 ? 2 : 5;
        Range8Words[0] = 0;
    }

    // Zero asks for an automatic filter. A value already set is kept in Filter1 and Filter3, while
    // Filter2 and Filter4 go through AutoFilter in both cases, which maps a set value to its own
    // index.
    if (Filter1 == 0) Filter1 = f.SweepFilterIndex();
    Filter2 = Filter2 == 0 ? f.FilterIndexA() : f.GainStage();
    GainStage = f.m_nGainStage;
    // Auto-sensitivity sweeps with four electrodes need at least stage 4: 2 is raised to 4 and 5
    // stays. This must precede SetSwitches6, which sends the stage.
    if ((id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Tafel) &&
        AutoSensitivity && FourElectrodeMode && GainStage < 4)
        GainStage = 4;
    if (Filter3 == 0) Filter3 = f.BaseFilterIndex();
    SetSwitches6(Filter1, GainStage, Filter3);

    Filter4 = Filter4 == 0 ? f.FilterIndexB() : f.SecondFilterIndex();
    GainStage2 = f.m_nGainStage2;
    if (Filter5 == 0) Filter5 = f.ProbeFilterIndex();
    Cmd126Words[0] = GainStage2;
    Cmd126Words[1] = Filter5;
    SendCommand(126);

    SetSensitivity(SensitivityCode);
    SetRange8Temp(Range8Words[0], Range8Words[1], Range8Words[2]);

    if (g_bFanOnDuringRun) {
        FanOn = 1;
    } else {
        bool on;
        // Reads the code after the overrides above, so an impedance run with accessory 3, forced
        // to code 2, switches the fan on. With higher codes the techniques that impose a current
        // decide by its size, and the others by AutoSensitivity.
        if (SensitivityCode <= 2)
            on = true;
        else if (id == TechniqueId::Cp || id == TechniqueId::CpCurrentRamp)
            on = std::fabs(Current) > 0.02f || std::fabs(AnodicCurrent) > 0.02f;
        else if (id == TechniqueId::Psa)
            on = std::fabs(Current) > 0.02f;
        else if (id == TechniqueId::MultiCurrentStep) {
            on = false;
            // For this technique StepE and SegInitE hold currents, six steps in each, and one
            // large current is enough.
            for (int k = 0; k < 6; ++k)
                on = on || std::fabs(StepE[k]) > 0.02f || std::fabs(SegInitE[k]) > 0.02f;
        } else {
            on = AutoSensitivity != 0;
        }
        FanOn = on ? 1 : 0;
    }
    SendCommand(145);

    if (g_bSpectrometerOn) {
        SpectrometerWord = 0;
        SendCommand(141);
    }
    if (id == TechniqueId::SurfaceInterrogation) {
        SendCommand(121);
        SendCommand(122);
    }
    if (TechniqueSets::kStabilityCapacitor.Has(id))
        StabCapOn = StabCapOn2 = 1;
    else
        StabCapOn2 = 0;
    // Without positive feedback the StabCapOn setting decides, except that impedance runs go
    // without the capacitor. With feedback only StabCapOn2 counts, which depends on the technique
    // alone.
    bool capOn =
        PositiveFeedbackR == 0 ? (id != TechniqueId::Impedance && StabCapOn) : StabCapOn2 != 0;
    SendCommand(capOn ? 38 : 39);
}

// Moves the window around the measured open-circuit potential and keeps its width. The measurement
// returns 0 on a failed link, so PrepareRun has to check LinkOK straight afterwards, before any
// potential is set from a window centred on 0.
void CEcRun::PrepareCentring() {
    if (!InitEAtCenter || (TechniqueId != TechniqueId::Cv && TechniqueId != TechniqueId::Lsv))
        return;
    float e = MeasureOpenCircuit();
    // Cuts to whole millivolts towards zero, so 0.23456 becomes 0.234.
    e = float(std::trunc(double(e) * 1000) / 1000);
    OpenCircuitE = e;
    if (TechniqueId == TechniqueId::Cv) {
        // The span must be taken before HighE is overwritten. Limits of 0.5 and -0.3 around 0.2
        // become 0.6 and -0.2.
        const float span = HighE - LowE;
        HighE = e + span / 2;
        LowE = e - span / 2;
        SendCommand(38);
        Sleep(10);
        return;
    }
    const float span = std::fabs(FinalE - InitE);
    HighE = e + span / 2;
    LowE = e - span / 2;
    // The direction of the sweep survives the move: 0 to 1 around 0.2 becomes -0.3 to 0.7, and 1
    // to 0 becomes 0.7 to -0.3.
    if (InitE < FinalE) {
        InitE = LowE;
        FinalE = HighE;
    } else {
        InitE = HighE;
        FinalE = LowE;
    }
}

namespace {

// The three rules: inside the output range, the top beyond +L, the bottom beyond -L.
void Split(float init, float high, float low, float limit, float* start, float* offset) {
    *start = init;
    *offset = 0;
    if (high > limit) {
        *start = init - (high - limit);
        *offset = high - limit;
    }
    if (low < -limit) {
        *start = -limit - low + init;
        *offset = low + limit;
    }
}

}  // namespace

// Divides the start potential into StartE and a constant OffsetE, so that the whole window fits
// within the limit L once the offset is taken off. With L at 3.2767, a start of 0 and a top of 4,
// the offset is 0.7233 and StartE is -0.7233; their sum is still the start.
void CEcRun::PreparePotentialSplit() {
    const int id = TechniqueId;
    float L = PotentialLimit;
    auto clampedOffset = [this](float e) {
        OffsetE = std::clamp(e, -10.0f, 10.0f);
        StartE = 0;
    };
    auto singleValue = [&](float e) {
        // A single potential within the limit needs no offset. Beyond it the offset carries the
        // whole value, held to 10 V either way, and StartE is 0.
        if (std::fabs(e) <= L) {
            StartE = e;
            OffsetE = 0;
        } else {
            clampedOffset(e);
        }
    };
    if (id == TechniqueId::Cv) {
        // A start outside the window takes the place of the nearer limit, so the split covers it
        // too.
        if (InitE > HighE)
            Split(InitE, InitE, LowE, L, &StartE, &OffsetE);
        else if (InitE < LowE)
            Split(InitE, HighE, InitE, L, &StartE, &OffsetE);
        else
            Split(InitE, HighE, LowE, L, &StartE, &OffsetE);
    } else if (id == TechniqueId::Ca) {
        // The start is moved to the edge only if it lies outside both the window and the limit:
        // with a top of 1 and L at 3.2767, a start of 4 becomes 1 but a start of 2 stays.
        if (InitE > HighE && InitE > L) InitE = HighE;
        if (InitE < LowE && InitE < -L) InitE = LowE;
        Split(InitE, HighE, LowE, L, &StartE, &OffsetE);
    } else if (TechniqueSets::kOffsetInitialPotential.Has(id)) {
        clampedOffset(InitE);
    } else if (id == TechniqueId::AmperometricIt || id == TechniqueId::Be) {
        singleValue(InitE);
    } else if (TechniqueSets::kProbePotential.Has(id)) {
        singleValue(ProbeE);
    } else if (id == TechniqueId::Psa) {
        singleValue(DepositionE);
    } else if (TechniqueSets::kLoopPotentials.Has(id)) {
        // These set their potentials in their loops.
    } else {
        // Chooses resolution and limit again from the window width alone, replacing what
        // CheckWindow set. A window from -1 to 4 is 5 V wide, so L is 3 and the offset is 1.
        if (HighE - LowE > 6) {
            PotentialResolution = 0.0002f;
            PotentialLimit = L = 6.0f;
        } else {
            PotentialResolution = 0.0001f;
            PotentialLimit = L = 3.0f;
        }
        Split(InitE, HighE, LowE, L, &StartE, &OffsetE);
    }
}

void CEcRun::ApplyFirstPotentials() {
    // The range goes out before the potentials, which are meant for it. The threshold lies
    // slightly above 0.0001 so that rounding cannot make the fine resolution look coarse.
    SetOutputRange(PotentialResolution > 0.0001001f ? 0 : 1);
    StartESaved = StartE;
    OffsetESaved = OffsetE;
    SetPotentials(StartE, OffsetE);
    SetPotential11(0);
    ImpCheckValue = 0;
}

int CEcRun::CheckElectrodeConnection() {
    if (!CheckConnection ||
        TechniqueSets::kCellOffAtRest.Has(TechniqueId))
        return 1;
    // This count and the 50000 in the conversion below must stay equal, or the mean code comes out
    // wrong.
    AveragingCount = 50000;
    SendCommand(12);
    float raw = Port.ReadUInt32();
    if (Port.m_bTimedOut || LinkLost) {
        LinkOK = 0;
        ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    const float e = -(ConverterVolts(raw, 50000, AdcFullScale, AdcOffset) / AdcGain);
    // A reading within 0.1 V of InitE counts as connected. NaN fails both comparisons and leads to
    // the question as well.
    if (e >= InitE - 0.1f && e <= InitE + 0.1f) return 1;
    MessageBeep(MB_ICONQUESTION);
    int answer = ShowMessage(RunText::kConnectionQuestion, RunText::kCaptionError,
                             MB_OKCANCEL | MB_ICONQUESTION);
    // Only Cancel ends the preparation; any other answer lets the run go on.
    return answer == IDCANCEL ? 0 : 1;
}

void CEcRun::PrepareIrComp() {
    if ((IrCompMode == 0 || IrCompMode == 1) && AutoSensitivity && PositiveFeedbackR > 0) {
        ShowMessage(RunText::kNoPositiveFeedbackWithAutoSens, RunText::kCaptionInfo, MB_OK);
        // Clearing the resistance after the message makes the block below skip the feedback
        // commands, and the run continues without compensation.
        PositiveFeedbackR = 0;
    }
    if (PositiveFeedbackR != 0) {
        float s = SensitivityScale(SensitivityCode);
        if (AccessoryCode == 3) s /= 10;
        // IrCompRange lowers the factor from 100 to 10: a product of resistance and scale of 0.05
        // gives 5 or 0.5, and one of 0.2 on the higher factor gives 20, which is held to 10.
        float v = PositiveFeedbackR * s * (IrCompRange ? 10.0f : 100.0f);
        if (!(v <= 10)) v = 10;  // also NaN
        SetCode57(v);
        SendCommand(57);
        SendCommand(46);
    }
    // Sensitivity stays as it was set, while ActiveSensitivity carries the corrections: code 1 is
    // divided by its calibration scale, and code 0 with accessory 3 is doubled.
    ActiveSensitivity = Sensitivity;
    if (SensitivityCode == 1)
        ActiveSensitivity = Sensitivity / g_fSens1Scale;
    else if (AccessoryCode == 3 && SensitivityCode == 0)
        ActiveSensitivity = Sensitivity * 2;
    ActiveSensitivity2 = Sensitivity2;
}

void CEcRun::SettlingWait() {
    // The larger index of the two filters sets the wait, ten times longer for each step from 6 to
    // 8; lower indices need none. It comes last, after the filters and potentials that have to
    // settle.
    switch (std::max(Filter1, Filter2)) {
        case 6:
            PumpedWait(100);
            break;
        case 7:
            PumpedWait(1000);
            break;
        case 8:
            PumpedWait(10000);
            break;
        default:
            break;
    }
}

// Returns 1 only when every stage has passed. A 0 follows a message to the user, either an error
// or the connection question.
int CEcRun::PrepareRun() {
    if (!PrepareOpenCircuitInitE()) return 0;
    PrepareTransferLimits();
    PrepareWindow();
    PrepareDuration();
    // Techniques of the window checks that refuse in the duration stage.
    if (TechniqueId == TechniqueId::SurfaceInterrogation &&
        (!(TransferRateLimit > SegScanRate[0]) || !(TransferRateLimit > SegScanRate[1]) ||
         !(StepTime[0] > TransferTimeLimit2) || !(StepTime[1] > TransferTimeLimit2))) {
        // The tests are written as negated comparisons so that NaN is refused too. Both sweeps
        // must be slower than the transfer rate limit and both times longer than the second time
        // limit.
        ShowError(44);
        return 0;
    }
    if (TechniqueId == TechniqueId::ProbeImage || TechniqueId == TechniqueId::SurfacePatterning) {
        // A zero or unreadable increment gives no raster at all (0 / 0 is not below 2).
        const bool badIncr = !(std::fabs(IncrDist) > 0) || !std::isfinite(IncrDist);
        // A travel must cover at least two increments: 10 with an increment of 4 gives 2.5 and
        // passes. A negative increment makes the quotient negative and is refused here too.
        if (badIncr || !(std::fabs(XDistance) / IncrDist >= 2)) {
            ShowError(36);
            return 0;
        }
        if (!(std::fabs(YDistance) / IncrDist >= 2)) {
            ShowError(37);
            return 0;
        }
        RunDuration = XDistance / IncrDist * IncrTime * YDistance / IncrDist * IncrTime;
    }
    if (TechniqueId == TechniqueId::ProbeScan &&
        !(std::isfinite(IncrDist) && IncrDist > 0 && std::fabs(XDistance) / IncrDist + 0.001f >= 1)) {
        // A travel shorter than one increment gives no point and the scan would never end.
        ShowError(36);
        return 0;
    }
    if (TechniqueId == TechniqueId::SurfaceInterrogation)
        RunDuration = std::fabs(SegFinalE[0] - SegInitE[0]) / SegScanRate[0] * SweepSegments +
                      std::fabs(SegFinalE[1] - SegInitE[1]) / SegScanRate[1] * Cycles2;
    PrepareFastSweep();
    if (!CheckWindow()) return 0;
    PrepareSubstitutions();
    PrepareFilters();
    PrepareCentring();
    // The filter and centring stages return nothing, so a link that failed in either of them is
    // caught here, before the first potentials go out.
    if (!LinkOK) {
        ShowError(EngineErrors::kLinkFailed);
        return 0;
    }
    PreparePotentialSplit();
    ApplyFirstPotentials();
    if (!CheckElectrodeConnection()) return 0;
    PrepareIrComp();
    SettlingWait();
    return 1;
}

// Shifts a window that passes the limit back inside it without changing its width. With L at
// 3.2767, limits of 4 and 1 become 3.2767 and 0.2767. It reads PotentialLimit, so it belongs after
// the split, which may change that value.
void CEcRun::PrepareStepCodes() {
    Reversed = int(std::trunc(InitPN));
    const float L = PotentialLimit;
    float a = HighE, b = LowE;
    if (HighE > L) {
        a = L;
        b = LowE - (HighE - L);
    } else if (LowE < -L) {
        a = -L - LowE + HighE;
        b = -L;
    }
    Cmd13Word6[0] = PotentialCode(a);
    Cmd13Word6[1] = PotentialCode(b);
    // With InitPN at 0 the lower code goes first, otherwise the higher one.
    if (Reversed == 0) std::swap(Cmd13Word6[0], Cmd13Word6[1]);
}
