/*
 * Describes the CParam26 record almost entirely by tables. AllMoves lists, for each technique,
 * which record field exchanges values with which dialog field, and Rows joins those lists to the
 * dialog classes. The pipeline holds the parameter checks in order, each row naming the techniques
 * it applies to; checks particular to this series are the two functions above it. The macros at
 * the end bind tables, sensitivity scales and warning texts to the class. A new technique
 * therefore needs an entry in AllMoves, a row in Rows, and a look at every technique set in the
 * pipeline.
 */
#include "series/Param26.h"

#include <cmath>
#include <map>

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesMoveTables.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam26;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- dispatch ------------------------------------------------------------------------------

// The dual-electrode forms: electrode 2 follows (box `follow`), its potential and sensitivity.
std::vector<RecordMove> FollowingE2(const char* follow) {
    // The potential of electrode 2 has no field of its own: it lives in element 1 of m_fStepE. The
    // pipeline rounds all six elements of that array, so this potential is rounded along with the
    // step potentials. The box name is a parameter because CA calls its box m_bE2Step, although it
    // fills the same record field, m_bE2Scan.
    return Second({Mv("m_bE2On", "m_bE2On"), Mv("m_bE2Scan", follow),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)});
}

// Record names come first in each move and dialog names second; Same covers fields whose names
// agree on both sides.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    // Built once, on the first call, so it doesn't depend on the order in which static objects of
    // different source files are set up. The references handed out stay valid for the rest of the
    // run.
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bScanCompleteCycles"}), {Count("m_iSweepSegments"), Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, Second(Same({"m_bSwapElectrode1And2"})), FollowingE2("m_bE2Scan")});
        x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        // The polarity is a float in the record but a whole number in the dialog, hence the
        // truncating move. CA reuses the scan polarity field for its step polarity.
        x[Id::Ca] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps"), Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, FollowingE2("m_bE2Step")});
        // Has no electrode 2 moves, and accordingly its row in Rows isn't wrapped in Variants.
        x[Id::Cc] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[Id::Dpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        x[Id::Npv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        x[Id::Swv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        // m_fRunTime has two partners. The move from m_fRunningTime is limited to class 0, because
        // the dual form supplies the same record field from m_fSamplingTime; without the limit
        // both moves would claim it. The interval is also copied to m_fSampleInterval2.
        x[Id::AmperometricIt] = Cat({Same({"m_fInitE"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, {[] { RecordMove r = Mv("m_fRunTime", "m_fRunningTime"); r.onlyClass = 0; return r; }()}, Second({Mv("m_fRunTime", "m_fSamplingTime"), Mv("m_bE2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_iSensitivity2", "m_iE2Sensitivity"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)})});
        // BE keeps its electrolysis potential in m_fInitE and its storage interval in
        // m_fSampleInterval, so the 0.1 s grid row in the pipeline acts on the storage interval.
        x[Id::Be] = Cat({{Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}, Same({"m_fEndCurrentRatio", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity"})});
        x[Id::Psa] = Same({"m_fDepositionE", "m_fFinalE", "m_fDepositionTime", "m_fSampleInterval", "m_fQuietTime"});
        x[Id::Dpa] = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        x[Id::Tpa] = Cat({Els("m_fStepE", "m_fPotentialE", 3, 0), Els("m_fStepTime", "m_fPotentialDuration", 3, 0), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        x[Id::Ddpa] = Cat({DdpaTables("m_fStepE"), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        // Several dialog names differ from the record's here and again in the approach and scan
        // entries, so one record field serves differently named boxes: m_fStopLevel is
        // m_fEndILevel here, m_fStopAbsolute in the approach and m_fStopBelow in the scan.
        x[Id::ProbeImage] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_fIncrTime", "m_iLongTravelDirection", "m_iSecmMode", "m_iDataSamplingScheme", "m_iProbeStopLevel", "m_fQuietTime", "m_fCurrentTolerance", "m_bReturnToOriginAfterRun", "m_bApproachSurfaceBeforeImaging", "m_bI2On"}), {Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fEndIRatio"), Mv("m_fStopLevel", "m_fEndILevel"), Mv("m_fMaxZIncr", "m_fMaxIncr"), Mv("m_fWithdrawDistance", "m_fWithdrawDist")}});
        x[Id::ProbeApproach] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fQuietTime", "m_fWithdrawDistance", "m_iProbeStopLevel"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fStopRatio"), Mv("m_fStopLevel", "m_fStopAbsolute"), Mv("m_fMaxZIncr", "m_fMaxIncr")}});
        x[Id::ProbeScan] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fIncrDist", "m_fIncrTime", "m_fQuietTime", "m_iScanDirection", "m_iProbeStopLevel"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fXDistance", "m_fTravelDistance"), Mv("m_fStopLevel", "m_fStopBelow"), Mv("m_fStopLevelHigh", "m_fStopAbove"), Mv("m_iSecmMode", "m_iMode")}});
        // The high and low potentials act as plain limits here, with no initial potential between
        // them. That is why the pipeline gives this technique SwapLimits and excludes it from both
        // window rules.
        x[Id::Ocpt] = Cat({Same({"m_fRunTime"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // Borrowed fields: m_fStepE2 holds the starting potentials of the sweeps and m_fStepTime2
        // their final potentials, not times. Likewise m_fRunTime carries the sample interval of
        // the steps. Code reading these fields must look at the technique first.
        x[Id::SweepStep] = Cat({Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}, Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}});
        // The two hold times have separate names in the dialog but share the m_fStepTime array in
        // the record.
        x[Id::SurfacePatterning] = Cat({{Mv("m_fProbeE", "m_fProbeE1"), Mv("m_fSubstrateE", "m_fSubstrateE1"), Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity")}, Spread("m_fStepTime", {"m_fHoldTime1", "m_fHoldTime2"}), Same({"m_fProbeE2", "m_fSubstrateE2", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_iLongTravelDirection", "m_bReturnToOriginAfterRun"}), {Back(Mv("m_bCreateNewPattern", "m_bCreateNewPattern"))}});
        // clang-format on
        return x;
    }();
    return m;
}

// Four rows bring a class name of their own: CCa26, COcpt23, CSsf and CSc26. Techniques with an
// electrode 2 form are wrapped in Variants.
const std::vector<RecordDispatchRow>& Rows() {
    // The map has to exist before the rows are built, since at() throws for a technique without an
    // entry. A row added here without its moves fails on first use, not silently.
    const auto& m = AllMoves();
    // clang-format off
    static const std::vector<RecordDispatchRow> rows = NamedRows("26", {Variants({Id::Cv, m.at(Id::Cv)}), Variants({Id::Lsv, m.at(Id::Lsv)}), Variants({Id::Ca, m.at(Id::Ca), {}, "CCa26"}), {Id::Cc, m.at(Id::Cc)},
                            Variants({Id::Dpv, m.at(Id::Dpv)}), Variants({Id::Npv, m.at(Id::Npv)}), Variants({Id::Swv, m.at(Id::Swv)}), Variants({Id::AmperometricIt, m.at(Id::AmperometricIt)}),
                            {Id::Be, m.at(Id::Be)}, {Id::Psa, m.at(Id::Psa)}, {Id::Dpa, m.at(Id::Dpa)}, {Id::Tpa, m.at(Id::Tpa)}, {Id::Ddpa, m.at(Id::Ddpa)},
                            {Id::ProbeImage, m.at(Id::ProbeImage)}, {Id::ProbeApproach, m.at(Id::ProbeApproach)}, {Id::ProbeScan, m.at(Id::ProbeScan)},
                            {Id::Ocpt, m.at(Id::Ocpt), {}, "COcpt23"}, {Id::SweepStep, m.at(Id::SweepStep), {}, "CSsf"}, {Id::SurfacePatterning, m.at(Id::SurfacePatterning), {}, "CSc26"}}, "2600", "2602");
    // clang-format on
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    // Hands back a reference, so what a check assigns lands in the record itself.
    return c.Self<P>();
}

// Two channels at once: pulses of at least 0.1 s, square waves of at most 20 Hz.
void TwoChannelLimits(const CheckContext& c) {
    P& p = Self(c);
    // Either flag is enough to make the run a two-channel one; with both off, no limit applies and
    // no warning appears.
    if (!p.m_bE2On && !p.m_bE2Scan) return;
    // Written as a negated comparison so that a value that is not a number is corrected too. The
    // bound sits just under 0.1 to let tiny rounding differences pass. A width of 0.05 with a
    // period of 0.15 becomes 0.1 and 0.2, with one warning for both; the period is looked at only
    // when the width had to be raised.
    if ((p.m_iTechnique == Id::Dpv || p.m_iTechnique == Id::Npv) && !(p.m_fPulseWidth >= 0.09999)) {
        c.Warn(0);
        p.m_fPulseWidth = 0.1f;
        if (!(p.m_fPulsePeriod >= 0.2)) p.m_fPulsePeriod = 0.2f;
    }
    // Exactly 20 Hz passes; 100 Hz is set to 20 with warning 1.
    if (p.m_iTechnique == Id::Swv && !(p.m_fFrequency <= 20)) {
        c.Warn(1);
        p.m_fFrequency = 20;
    }
}
// CV, LSV: a differential scan runs at most 0.25 V/s; the interval onto the ladder.
void SweepRateAndInterval(const CheckContext& c) {
    P& p = Self(c);
    // The bound leaves some room above the value assigned: 0.255 V/s stays as entered, while 0.3
    // V/s is cut to 0.25 with warning 5. Without a differential scan the rate is left alone here.
    if (p.m_bE2DiffScan && !(p.m_fScanRate <= 0.256)) {
        c.Warn(5);
        p.m_fScanRate = 0.25f;
    }
    // Runs for CV and LSV alike, whether or not the rate was changed.
    p.m_fSampleInterval = SweepIntervalOntoLadder(p.m_fSampleInterval);
}
using namespace RecordSteps;
// Short name for the table below. Its three window rows divide the techniques without overlap: CV
// and CA, then OCPT, then all the rest, so a technique moved between them must change in both
// sets. The two-channel limits stand before the pulse grids and PulseThirds, because those have to
// work on the raised width. Where neverZero is set, a small value must not round away to nothing.
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                    .rule = RoundPotentials},
    {.techs = kAnyTechnique,                    .rule = RoundElementsToMilli, .field = "m_fStepE", .count = 6},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),           .rule = TwoChannelLimits, .warning = 0},
    {.techs = Techs({Id::Cv, Id::Ca}),                  .rule = Window},
    {.techs = Techs({Id::Ocpt}),                    .rule = SwapLimits},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Ocpt}),           .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),                 .rule = SweepRateAndInterval, .warning = 5},
    {.techs = Techs({Id::Psa}),                     .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = Techs({Id::Ca, Id::Cc}),                  .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth, .neverZero = true},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::Be}),                      .rule = Grid, .a = 0.1f, .b = 0.49f, .role = SI},
    {.techs = Techs({Id::Be}),                      .rule = SharedCheckSteps::GridField, .a = 1, .b = 0.49f, .field = "m_fPreelectrolysisTime"},
    {.techs = Techs({Id::Tpa}),                     .rule = SeriesSteps::TpaIncrement, .field = "m_fExtraTable"},
    {.techs = Techs({Id::ProbeImage, Id::SurfacePatterning}),               .rule = SharedCheckSteps::ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({Id::ProbeScan}),                     .rule = SharedCheckSteps::ZeroDistance, .warning = 4},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                     .rule = SeriesSteps::ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                .rule = SharedCheckSteps::PulseThirds},
};
// clang-format on

}  // namespace

// A technique without a row ends in InvalidTechnique. Both channels use TopMilliScale, here and
// again in the snap macro that follows; the two places have to agree, or an index would turn into
// one value and that value snap back to a different index.
QEL_SERIES_POLICY(CParam26, .rows = Rows(), .noRow = SharedRecordRules::InvalidTechnique,
                  .scale = &TopMilliScale(), .scale2 = &TopMilliScale())
QEL_SERIES_TWO_SNAPS(CParam26, TopMilliScale(), false, m_fSensitivity, TopMilliScale(), m_fSensitivity2)
QEL_SERIES_WARNINGS(CParam26, SeriesText::kWarnings26)

QEL_SERIES_RECORD_DEFINE(CParam26, kPipeline, WarnOf<P>)
