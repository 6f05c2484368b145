/*
 * Describes the CParam27 record to the shared series code by means of two tables and a few rules.
 * Rows() pairs each technique with the moves between record fields and dialog members, and for
 * some techniques with a step run after the dialog. kPipeline lists the checks in the order they
 * apply, and later steps build on values that earlier ones have corrected. The rules keep no state
 * of their own: they reach the record through the context they are given and change it in place.
 * The macros at the end bind both tables, the sensitivity scale and the warning texts to the
 * class.
 */
#include "series/Param27.h"

#include <cmath>

#include "catalogue/TechniqueId.h"
#include "series/ElectrodeSeries.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordTexts.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam27;
using T = ParamConv;
using RecordRules::OntoGrid;

namespace Id = TechniqueId;

// ---- after the dialog --------------------------------------------------------------------

void ScanRateAtMost10(const RecordDispatchCtx& c) {
    float& v = c.Self<P>().m_fScanRate;
    // The negated test also catches NaN, which fails every comparison and so becomes 10. A plain v
    // > 10 would let it through. There is no lower bound here.
    if (!(v <= 10)) v = 10;
}
// Both tests are negated so that NaN takes the floor as well. The interval is compared with a
// double, and 2e-5f widens to slightly less than 2e-5, so an interval already at the floor is
// rewritten with the same value, which does no harm.
void Floors(P& p, float width) {
    if (!(p.m_fSampleInterval >= 2e-5)) p.m_fSampleInterval = 2e-5f;
    if (!(p.m_fPulseWidth >= width)) p.m_fPulseWidth = width;
}
void CaFloors(const RecordDispatchCtx& c) {
    Floors(c.Self<P>(), 0.0002f);
}
// CC asks for a pulse five times as wide as CA does, 0.001 against 0.0002, with the same interval
// floor.
void CcFloors(const RecordDispatchCtx& c) {
    Floors(c.Self<P>(), 0.001f);
}

// ---- dispatch ------------------------------------------------------------------------------

constexpr ChannelBlock kScan{true, "m_bElectrodeScan"};
constexpr ChannelBlock kStep{true, "m_bElectrodeStep"};
// Amperometric i-t takes the channel block too, but has no member to name in the second place,
// hence the null pointer.
constexpr ChannelBlock kNoFollow{true, nullptr};
constexpr ChannelBlock kSsfHigh{true, "m_bElectrodeSsf", true};
// Names the same member as kStep and differs in the third flag. The multi-step list uses this one,
// while CA, CC, DPA and TPA use kStep, so the two cannot be merged.
constexpr ChannelBlock kStepHigh{true, "m_bElectrodeStep", true};

// One move list per technique. Rows() keeps the filled struct in a static declared ahead of the
// rows, so the lists exist before the rows are made from them and outlive them.
struct Moves {
    std::vector<RecordMove> cv, lsv, ca, cc, dpv, npv, swv, it, dpa, tpa, ocpt, ssf, step;
};

// Both statics are built on the first call, and later calls return the same vector, so the
// reference stays valid for callers that keep it.
const std::vector<RecordDispatchRow>& Rows() {
    static const Moves m = [] {
        Moves x;
        // clang-format off
        x.cv = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fHighE", "m_fHighE"), Mv("m_fLowE", "m_fLowE"), Mv("m_fPolarity", "m_iInitialScanPolarity", T::Truncate), Mv("m_fScanRate", "m_fScanRate"), Also(Mv("m_fSweepSegments", "m_iSweepSegments", T::Truncate), "m_fSegments"), Mv("m_fSampleInterval", "m_fSampleInterval"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_bCompleteCycles", "m_bScanCompleteCycles"), Mv("m_iScanMode", "m_iScanMode")}, kScan);
        x.lsv = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Mv("m_fScanRate", "m_fScanRate"), Mv("m_fSampleInterval", "m_fSampleInterval"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScanMode", "m_iScanMode")}, kScan);
        // The record has one mode field, m_iScanMode, but this dialog calls its member
        // m_iStepMode. The step count names two record fields, m_fSweepSegments and, through Also,
        // m_fSegments, which must not drift apart.
        x.ca = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fHighE", "m_fHighE"), Mv("m_fLowE", "m_fLowE"), Mv("m_fPolarity", "m_iInitialStepPolarity", T::Truncate), Also(Mv("m_fSweepSegments", "m_iNumberOfSteps", T::Truncate), "m_fSegments"), Mv("m_fSampleInterval", "m_fSampleInterval"), Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScanMode", "m_iStepMode")}, kStep);
        x.cc = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Also(Mv("m_fSweepSegments", "m_iNumberOfSteps", T::Truncate), "m_fSegments"), Mv("m_fSampleInterval", "m_fSampleInterval"), Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScanMode", "m_iScanMode")}, kStep);
        x.dpv = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Mv("m_fIncrE", "m_fIncrE"), Mv("m_fAmplitude", "m_fAmplitude"), Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fSamplingWidth", "m_fSamplingWidth"), Mv("m_fPulsePeriod", "m_fPulsePeriod"), Mv("m_fQuietTime", "m_fQuietTime")}, kScan);
        x.npv = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Mv("m_fIncrE", "m_fIncrE"), Mv("m_fPulseWidth", "m_fPulseWidth"), Mv("m_fSamplingWidth", "m_fSamplingWidth"), Mv("m_fPulsePeriod", "m_fPulsePeriod"), Mv("m_fQuietTime", "m_fQuietTime")}, kScan);
        x.swv = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Mv("m_fIncrE", "m_fIncrE"), Mv("m_fAmplitude", "m_fAmplitude"), Mv("m_fFrequency", "m_fFrequency"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScanMode", "m_iScanMode")}, kScan);
        x.it = WithChannelBlock({Mv("m_fInitE", "m_fInitE"), Mv("m_fSampleInterval", "m_fSampleInterval"), Mv("m_fRunTime", "m_fSamplingTime"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScales", "m_iScalesDuringRun", T::ScalesIndex)}, kNoFollow);
        x.dpa = WithChannelBlock(ElectrodeDpa("m_fPotential"), kStep);
        x.tpa = WithChannelBlock(Cat({ElectrodeTpaTables("m_fPotential"), {Mv("m_fIncrE", "m_fIncrE"), Mv("m_fInitE", "m_fInitE"), Mv("m_fFinalE", "m_fFinalE"), Also(Mv("m_fSweepSegments", "m_iNumberOfCycles", T::Truncate), "m_fSegments"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iScales", "m_iScalesDuringRun", T::ScalesIndex)}}), kStep);
        // OCPT has no channel block. Its two limits are stored in m_fHighE and m_fLowE, which is
        // why the checks give it SwapLimits in place of a potential window.
        x.ocpt = {Mv("m_fRunTime", "m_fRunTime"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
        // m_fRunTime carries the step sampling interval for this technique, not a duration, since
        // m_fSampleInterval is taken by the sweep part. The multi-step list below uses
        // m_fStepSampleInterval for the member of the same name.
        x.ssf = WithChannelBlock(Cat({SweepTable(), Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fInitE", "m_fInitE"), Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), Mv("m_fQuietTime", "m_fQuietTime")}}), kSsfHigh);
        x.step = WithChannelBlock(Cat({Arr("m_fPotential", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fInitE", "m_fInitE"), Mv("m_fSegments", "m_iNumberOfCycles", T::Truncate), Mv("m_fStepSampleInterval", "m_fStepSI"), Mv("m_fQuietTime", "m_fQuietTime")}}), kStepHigh);
        // clang-format on
        return x;
    }();
    const char* const rate = "ScanRateAtMost10";
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("27", {{Id::Cv, m.cv, {}, nullptr, ScanRateAtMost10, rate}, {Id::Lsv, m.lsv, {}, nullptr, ScanRateAtMost10, rate},
                            {Id::Ca, m.ca, {}, nullptr, CaFloors, "CaFloors"}, {Id::Cc, m.cc, {}, nullptr, CcFloors, "CcFloors"},
                            {Id::Dpv, m.dpv}, {Id::Npv, m.npv}, {Id::Swv, m.swv}, {Id::AmperometricIt, m.it}, {Id::Dpa, m.dpa}, {Id::Tpa, m.tpa},
                            {Id::Ocpt, m.ocpt, {}, "COcpt23"}, {Id::SweepStep, m.ssf}, {Id::MultiStep, m.step}});
    // clang-format on
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// More channels at once share the instrument's rate: the scan rate and the sample interval
// are brought within it, and a record with no channel gets E1.
void Multichannel(const CheckContext& c) {
    P& p = c.Self<P>();
    // Done ahead of the early return, so a record without channels gets its E1 in every scan mode
    // and for every technique, not just those in the switch.
    const int n = AtLeastE1(c, ActiveChannels(p.m_bChannelOn, p.m_bChannelScan), p.m_bChannelOn[0]);
    if (n <= 1 || p.m_iScanMode != 0) return;
    switch (p.m_iTechnique) {
        case Id::Cv:
            // The limit of 5 is shared by the channels. Three channels at 2 make 6, so each gets 5
            // / 3 = 1.667 before the value goes onto the 0.1 grid.
            if (double(p.m_fScanRate) * n > 5) {
                c.Warn(0);
                const float share = 5.0f / float(n);
                p.m_fScanRate = OntoGrid(share, 0.1f, 0);
            }
            break;
        case Id::Ca:
        case Id::Cc:
        case Id::AmperometricIt:
            if (double(p.m_fSampleInterval) / n < 0.0002) {
                c.Warn(1);
                // Takes the next multiple of 0.0005 above n * 0.0002: with eight channels the
                // quotient is 3.2, so four steps give 0.002. The widened float literals matter. At
                // five channels the quotient falls just short of 2 and the result is 0.001, while
                // plain double literals would reach 2 and give 0.0015.
                const double q = std::trunc(n * double(0.0002f) / double(0.0005f)) + 1;
                p.m_fSampleInterval = float(q * double(0.0005f));
            }
            break;
        case Id::Dpv:
        case Id::Npv:
            // Pulse techniques are not slowed by a share of the rate. Their timing is put in order
            // here, ahead of the grid steps.
            RecordRules::PulseTiming(c.rec);
            break;
        default:
            break;
    }
}

using namespace RecordSteps;

// Order matters. Potentials are rounded first, so the window rules compare the values that will be
// kept. CV and CA have a window of their own, OCPT has limits, and the complement set derives its
// window from the initial and final potential. DPA and TPA appear in none of these three rules. Of
// the 14 elements of m_fPotential, the first six are rounded, as many as the step lists move.
const std::vector<CheckStep> kPipeline = [] {
    // clang-format off
    std::vector<CheckStep> steps = {
        {.techs = kAnyTechnique, .rule = RoundPotentials},
        {.techs = kAnyTechnique, .rule = RoundElementsToMilli, .field = "m_fPotential", .count = 6},
        {.techs = kAnyTechnique, .rule = Multichannel},
        {.techs = Techs({Id::Cv, Id::Ca}), .rule = Window},
        {.techs = Techs({Id::Ocpt}), .rule = SwapLimits},
        {.techs = ~Techs({Id::Cv, Id::Ca, Id::Dpa, Id::Tpa, Id::Ocpt}), .rule = WindowFromInitAndFinal},
    };
    // clang-format on
    for (const CheckStep& s : ElectrodeSeries::SweepAndPulseGrids("m_fSpare5")) steps.push_back(s);
    steps.push_back({.techs = TechniqueSets::kSamplingWithinPeriod, .rule = SeriesSteps::ScvSampling});
    // Repeats the timing rule from Multichannel because the grid steps in between may have moved
    // the width or the period. It also covers records that Multichannel left early, such as those
    // with one channel.
    steps.push_back({.techs = Techs({Id::Dpv, Id::Npv}), .rule = PulseTiming});
    return steps;
}();

}  // namespace

QEL_SERIES_POLICY(CParam27, .rows = Rows(), .scale = &EightChannelScale())
void CParam27::SnapSensitivity(int channel) {
    SnapEightChannel(m_iTechnique, channel, m_iSensIndex, m_fSensitivity);
}
// The codes passed to Warn in Multichannel, 0 and 1, select from this list, so its order is part
// of the rules above.
QEL_SERIES_WARNINGS(CParam27, SeriesText::kWarnings27)

QEL_SERIES_RECORD_DEFINE(CParam27, kPipeline, WarnOf<P>)
