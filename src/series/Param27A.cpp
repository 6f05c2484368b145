/*
 * Describes the CParam27A record to the shared series code: how each technique's dialog exchanges
 * values with it, and which limits apply once several channels run together. Rows() holds the
 * dialog side, built once from move lists that several techniques may share. The checks form a
 * chain in which channel sharing and pulse timing are handed to the common electrode pipeline as
 * callbacks, and the limits that depend on m_iOptionLevel follow at the end. The rules correct the
 * record in place, and most corrections also raise a warning code. Several record fields change
 * meaning with the technique, so a field name alone does not tell what a dialog shows for it.
 */
#include "series/Param27A.h"

#include <cmath>

#include "catalogue/TechniqueId.h"
#include "series/SeriesRecordTexts.h"
#include "series/ElectrodeSeries.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam27A;
using T = ParamConv;
using RecordRules::Usable;

namespace Id = TechniqueId;

// ---- dispatch ------------------------------------------------------------------------------

constexpr ChannelBlock kScan{true, "m_bElectrodeScan", false, true};
// No block here sets the third flag, so multi-step can share this constant with CA, CC, DPA and
// TPA. The fourth flag is set on all four blocks.
constexpr ChannelBlock kStep{true, "m_bElectrodeStep", false, true};
constexpr ChannelBlock kSsf{true, "m_bElectrodeSsf", false, true};
constexpr ChannelBlock kNoFollow{true, nullptr, false, true};

struct Moves {
    std::vector<RecordMove> cv, lsv, ca, cc, dpv, npv, swv, acv, ftacv, it, dpa, tpa, ssf, step,
        imp, impt, impe, ocpt;
};

const std::vector<RecordDispatchRow>& Rows() {
    // Deriving from SeriesMoveNames brings the common moves, such as init, fin, si and quiet, into
    // scope, so the lists below can use them bare.
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            Moves x;
            const RecordMove mode = Mv("m_iScanMode", "m_iScanMode");
            // clang-format off
            x.cv = WithChannelBlock({init, Mv("m_fHighE", "m_fHighE"), Mv("m_fLowE", "m_fLowE"), fin, Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), Mv("m_fScanRate", "m_fScanRate"), Also(Mv("m_fSweepSegments", "m_iSweepSegments", T::Truncate), "m_fSegments"), si, quiet, Mv("m_bFinalE", "m_bEnableFinalE"), mode}, kScan);
            x.lsv = WithChannelBlock({init, fin, Mv("m_fScanRate", "m_fScanRate"), si, quiet, mode}, kScan);
            x.ca = WithChannelBlock({init, Mv("m_fHighE", "m_fHighE"), Mv("m_fLowE", "m_fLowE"), Mv("m_fPolarity", "m_iInitialStepPolarity", T::Truncate), Also(Mv("m_fSweepSegments", "m_iNumberOfSteps", T::Truncate), "m_fSegments"), si, Mv("m_fPulseWidth", "m_fPulseWidth"), quiet, Mv("m_iScanMode", "m_iStepMode")}, kStep);
            x.cc = WithChannelBlock({init, fin, Also(Mv("m_fSweepSegments", "m_iNumberOfSteps", T::Truncate), "m_fSegments"), si, Mv("m_fPulseWidth", "m_fPulseWidth"), quiet, mode}, kStep);
            x.dpv = WithChannelBlock({init, fin, incr, amp, Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fSamplingWidth", "m_fSamplingWidth"), Mv("m_fPulsePeriod", "m_fPulsePeriod"), quiet, mode}, kScan);
            x.npv = WithChannelBlock({init, fin, incr, Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fSamplingWidth", "m_fSamplingWidth"), Mv("m_fPulsePeriod", "m_fPulsePeriod"), quiet, mode}, kScan);
            x.swv = WithChannelBlock({init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), quiet, mode}, kScan);
            // Serves two rows, Acv and SecondHarmonicAcv, which differ in the harmonic constant
            // given beside it. An edit here therefore changes both dialogs. The dialog's sample
            // period is kept in m_fPulsePeriod.
            x.acv = WithChannelBlock({init, fin, incr, amp, Mv("m_fFrequency", "m_fFrequency"), Mv("m_fPulsePeriod", "m_fSamplePeriod"), quiet, mode}, kScan);
            // m_fRunTime holds the data points per sine here, not a time. That member and the
            // total points pass through the value lists named beside them and not through a plain
            // move.
            x.ftacv = WithChannelBlock({init, fin, Mv("m_fFrequency", "m_fFrequency"), amp, Mv("m_fSegments", "m_iSweepSegments", T::Truncate), quiet, mode, ValueList("m_fTotalPoints", "m_iTotalDataPoints", kFtacvTotalPoints), ValueList("m_fRunTime", "m_iDataPointsPerSine", kFtacvPointsPerSine)}, kScan);
            x.it = WithChannelBlock({init, si, Mv("m_fRunTime", "m_fSamplingTime"), quiet, scales, Mv("m_iScanMode", "m_iMode")}, kNoFollow);
            x.dpa = WithChannelBlock(Cat({ElectrodeDpa("m_fPotential"), {Mv("m_iScanMode", "m_iStepMode")}}), kStep);
            x.tpa = WithChannelBlock(Cat({ElectrodeTpaTables("m_fPotential"), {incr, init, fin, Also(Mv("m_fSweepSegments", "m_iNumberOfCycles", T::Truncate), "m_fSegments"), quiet, scales, mode}}), kStep);
            // As this dialog has two sampling intervals, the sweep's goes to m_fSampleInterval and
            // the step's to m_fRunTime.
            x.ssf = WithChannelBlock(Cat({SweepTable(), Arr("m_fPotential", "m_fStepE", 6, 8), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, mode}}), kSsf);
            // The loop below patches moves by position, so the order of this list is fixed. Twelve
            // potentials take places 0 to 11, six step times take 12 to 17, and the six from
            // m_fSweepFinalE take 18 to 23, which are then pointed at dialog elements 6 to 11. A
            // move inserted ahead of them would make the loop patch the wrong entries.
            x.step = WithChannelBlock(Cat({Arr("m_fPotential", "m_fStepE", 12, 8), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {init, Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fStepSI"), quiet, mode}}), kStep);
            // clang-format on
            // The step times 7..12 sit in the sweep table: elements 6..11 of the dialog's list.
            for (int k = 0; k < 6; ++k) x.step[size_t(12 + 6 + k)].memberElement = 6 + k;
            // Both sides use the band's own number: b = 7 joins m_fImpCycles[7] to
            // m_iBandCycles[7]. The cycle counts therefore start at element 5 of their member, not
            // at 0.
            std::vector<RecordMove> bands;
            // Bands 1-5 are the dialog's time counts, bands 6-10 its cycle counts.
            for (int b = 0; b < 10; ++b)
                bands.push_back(Mv("m_fImpCycles", b < 5 ? "m_iBandTime" : "m_iBandCycles", T::Truncate, b, b));
            x.imp = Cat({{init, Mv("m_fHighFreq", "m_fHighFrequency"),
                          Mv("m_fLowFreq", "m_fLowFrequency"), amp, quiet},
                         bands,
                         Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 10),
                         {Mv("m_iBiasCurrent", "m_iBiasDcCurrent"), Mv("m_bImpFt", "m_bFt")},
                         Arr("m_iImpBandSens", "m_iManualSens", 10)});
            // The cycle count is element 4 of m_fImpCycles, which the impedance dialog shows as
            // its fifth band time and the impedance-potential list uses as well. Editing it under
            // one technique changes what the others show.
            x.impt = {init,
                      amp,
                      Mv("m_fFrequency", "m_fFrequency"),
                      Mv("m_fImpCycles", "m_iCycles", T::Truncate, 4),
                      Mv("m_fSampleInterval", "m_fSampleInterval"),
                      Mv("m_fRunTime", "m_fRunTime"),
                      quiet,
                      Mv("m_iImpBandSens", "m_iSensitivity"),
                      Mv("m_iBiasCurrent", "m_iBiasDcCurrent")};
            x.impe = {init,
                      fin,
                      incr,
                      amp,
                      Mv("m_fFrequency", "m_fFrequency"),
                      Mv("m_fImpCycles", "m_iCycles", T::Truncate, 4),
                      quiet,
                      Mv("m_iImpBandSens", "m_iSensitivity"),
                      Mv("m_iBiasCurrent", "m_iBiasDcCurrent")};
            // Unlike the measuring techniques with electrodes, this list and the three impedance
            // lists carry no channel block.
            x.ocpt = {Mv("m_fRunTime", "m_fRunTime"), Mv("m_fSampleInterval", "m_fSampleInterval"),
                      Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
            return x;
        }
    };
    static const Moves m = Make()();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("27A", {{Id::Cv, m.cv}, {Id::Lsv, m.lsv}, {Id::Ca, m.ca}, {Id::Cc, m.cc}, {Id::Dpv, m.dpv}, {Id::Npv, m.npv}, {Id::Swv, m.swv},
                             {Id::Acv, m.acv, kFirstHarmonic}, {Id::SecondHarmonicAcv, m.acv, kSecondHarmonic}, {Id::FtAcv, m.ftacv, {}, "CFtacv27B"},
                             {Id::AmperometricIt, m.it}, {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa}, {Id::SweepStep, m.ssf}, {Id::MultiStep, m.step},
                             {Id::Impedance, m.imp, {}, "CImp23C"}, {Id::ImpedanceTime, m.impt, {}, "CImpt23C"},
                             {Id::ImpedancePotential, m.impe, {}, "CImpe23C"}, {Id::Ocpt, m.ocpt, {}, "COcpt23a"}});
    // clang-format on
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// Minimum points per pulse in simultaneous CA and CC: the interval first, then the width.
void PulsePoints(const CheckContext& c, int n, double points, int warning) {
    P& p = c.Self<P>();
    float& si = p.m_fSampleInterval;
    // The interval is shared out among the channels, and each must get at least 1e-5. With four
    // channels, 2e-5 leaves 5e-6 each, so the interval becomes 4e-5.
    if (si / n < 1e-5) {
        c.Warn(1);
        si = float(n * double(1e-5f));
    }
    // Zero points marks a technique without a pulse. Amperometric i-t stops here, with just the
    // interval checked.
    if (points == 0) return;
    // With seven or eight channels the floor is 0.0001, above the 7e-5 or 8e-5 that the first rule
    // gives. This raise has no warning of its own.
    if (n > 6 && !(si >= 0.0001)) si = 0.0001f;
    // Runs on the corrected interval, since a longer interval leaves fewer points in the same
    // pulse. CC with an interval of 4e-5 needs 100 points and so a width of at least 0.004. The
    // checks on the interval and the quotient keep a zero or non-finite value from deciding the
    // width.
    if (Usable(si) && std::isfinite(p.m_fPulseWidth / si) && p.m_fPulseWidth / si < points) {
        c.Warn(warning);
        p.m_fPulseWidth = float(points * si);
    }
}

// AC voltammetry: with option level 1 at most 2000 Hz over the channels; with 2 or 3 at
// least `us` microseconds per point and channel (ten points a period).
void AcvShare(const CheckContext& c, int n, double us) {
    P& p = c.Self<P>();
    float& f = p.m_fFrequency;
    // Three channels at 700 Hz add up to 2100, so each gets 2000 / 3 cut to 666. Cutting, not
    // rounding, keeps the sum within the limit.
    if (p.m_iOptionLevel == 1 && double(f) * n > 2000) {
        c.Warn(3);
        f = float(std::trunc(2000.0 / n));
    }
    if (p.m_iOptionLevel == 2 || p.m_iOptionLevel == 3) {
        // t is the time left for one point of one channel. At 1000 Hz with four channels it is
        // 1000 / 40 = 25 microseconds. Against a minimum of 40 the frequency drops to 625, and
        // against the 80 used for the second harmonic to 312. An unusable frequency is left alone,
        // as no meaningful time follows from it.
        const double t = (1e6 / f) / (10.0 * n);
        if (Usable(f) && t < us) {
            c.Warn(3);
            f = float(std::trunc(1e6 / (10.0 * n * us)));
        }
    }
}

void Multichannel(const CheckContext& c) {
    P& p = c.Self<P>();
    const int n = AtLeastE1(c, ActiveChannels(p.m_bChannelOn, p.m_bChannelScan), p.m_bChannelOn[0]);
    // A single channel, or any mode other than 0, skips the sharing rules below, though E1 has
    // already been seen to.
    if (n <= 1 || p.m_iScanMode != 0) return;
    switch (p.m_iTechnique) {
        case Id::Cv:
            // The limit is the same for two channels as for eight, with no division by n. The
            // small margin lets a value a hair above 25 pass without a warning, and the negated
            // test sends NaN to 25.
            if (!(p.m_fScanRate <= 25.0001)) {
                c.Warn(0);
                p.m_fScanRate = 25;
            }
            break;
        case Id::Ca:
            PulsePoints(c, n, 10, 4);
            break;
        case Id::Cc:
            PulsePoints(c, n, 100, 5);
            break;
        case Id::AmperometricIt:
            PulsePoints(c, n, 0, 0);
            break;
        case Id::Swv:
            ElectrodeSeries::SwvShare(c, p.m_fFrequency, n);
            break;
        case Id::Acv:
            AcvShare(c, n, 40);
            break;
        case Id::SecondHarmonicAcv:
            AcvShare(c, n, 80);
            break;
        default:
            break;
    }
}

// Here the period grows to fit the pulse; the width is kept.
void PeriodFitsPulse(const CheckContext& c) {
    // The three corrections depend on their order, as the last one reads the width the second may
    // have halved. With width 0.001, period 0.002 and sampling 0.001, the sampling width becomes
    // 0.0005 and the sum with 0.0025 is 0.004, which becomes the period.
    P& p = c.Self<P>();
    if (p.m_fPulsePeriod < 2 * p.m_fPulseWidth) p.m_fPulsePeriod = 2 * p.m_fPulseWidth;
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    if (p.m_fPulsePeriod < p.m_fPulseWidth + p.m_fSamplingWidth + 0.0025) {
        p.m_fPulsePeriod = p.m_fPulseWidth + p.m_fSamplingWidth + 0.0025f;
    }
}

// FT ACV: at most 276 Hz over the data sets, whatever the mode.
void FtacvShare(const CheckContext& c) {
    P& p = c.Self<P>();
    // Counts the channels without switching E1 on. With none active n is 0, and the test below
    // then skips the division.
    const int n = ActiveChannels(p.m_bChannelOn, p.m_bChannelScan);
    // Five channels at 60 Hz make 300, so each gets 276 / 5 cut to 55.
    if (n > 0 && double(p.m_fFrequency) * n > 276) {
        p.m_fFrequency = float(std::trunc(276.0 / n));
        c.Warn(13);
    }
}

// The limits of the lower option levels.
void OptionLimits(const CheckContext& c) {
    P& p = c.Self<P>();
    if (p.m_iOptionLevel >= 2) return;
    // These steps are never entered in a pipeline. They just carry a limit, a warning code and the
    // role that tells the clamp which field to act on, so the technique set is empty and the rule
    // is null. The technique is chosen by the switch below instead.
    const CheckStep rate{TechniqueSet{}, nullptr, 10000, 0, 10000.001, 10, Role::ScanRate};
    const CheckStep freq{TechniqueSet{}, nullptr, 5000, 0, 5000.001, 11, Role::Frequency};
    const CheckStep interval{TechniqueSet{}, nullptr, 2e-6f, 0, 2e-6, 12, Role::SampleInterval};
    switch (p.m_iTechnique) {
        case Id::Cv:
        case Id::Lsv:
            // The temporary context pairs the same record and warning sink with the chosen step,
            // so the correction and its warning land where those of the caller do.
            SeriesSteps::ClampAbove({c.rec, rate, c.warn});
            break;
        case Id::Acv:
        case Id::SecondHarmonicAcv:
            SeriesSteps::ClampAbove({c.rec, freq, c.warn});
            break;
        case Id::Ca:
        case Id::Cc:
        case Id::AmperometricIt:
            SeriesSteps::ClampBelow({c.rec, interval, c.warn});
            break;
        default:
            break;
    }
}

// The checks of the series, then the limits of the lower option levels.
const std::vector<CheckStep> kPipeline = [] {
    std::vector<CheckStep> steps =
        ElectrodeSeries::Pipeline("m_fPotential", "m_fSpare5", Multichannel, PeriodFitsPulse, FtacvShare);
    // Last, so the limits see what the sharing rules have left. At option level 1, ACV at 8000 Hz
    // on one channel skips AcvShare and is cut to 5000 here, while on two channels in mode 0 it
    // arrives already lowered to 1000.
    steps.push_back({.techs = kAnyTechnique, .rule = OptionLimits});
    return steps;
}();

}  // namespace

QEL_SERIES_POLICY(CParam27A, .rows = Rows(), .scale = &EightChannelScale())
void CParam27A::SnapSensitivity(int channel) {
    SnapEightChannel(m_iTechnique, channel, m_iSensIndex, m_fSensitivity);
}
// Codes up to 13 are raised above, some of them inside the steps built in OptionLimits, so entries
// of this list cannot be reordered without changing those numbers too.
QEL_SERIES_WARNINGS(CParam27A, SeriesText::kWarnings27A)

QEL_SERIES_RECORD_DEFINE(CParam27A, kPipeline, WarnOf<P>)
