/*
 * Ties the CParam26 record to its technique dialogs and lists the checks on its values. AllMoves
 * pairs record members with dialog members, Rows joins those pairs to class names, and Policy
 * hands rows, scales and the check entry over as one object built on first use. The rules edit the
 * record in place and report by warning number, for which ShowWarning supplies this record's own
 * texts. Techniques share record members under different dialog names, so a value left by one
 * technique is what another finds.
 */
#include "variants/series/Param26.h"

#include <cmath>
#include <map>

#include "variants/series/Series26Rules.h"
#include "variants/series/SeriesRecordTexts.h"

namespace {

using P = CParam26;
using T = ParamConv;
using namespace Series26;

// The values are compared with m_iTechnique, key the moves map and form the Techs sets, so a
// number must mean the same technique in all three places. SCV has a check step but no dispatch
// row.
enum Id { CV = 0, LSV = 1, SCV = 2, CA = 4, CC = 5, DPV = 6, NPV = 7, SWV = 8, IT = 11 };
enum { BE = 12, PSA = 16, DPA = 18, TPA = 19, DDPA = 20, SECM = 23, PAC = 24, PSC = 25 };
enum { OCPT = 26, SSF = 27, SPC = 34 };

// ---- dispatch ------------------------------------------------------------------------------

// The dual-electrode forms: electrode 2 follows (box `follow`), its potential and sensitivity.
std::vector<RecordMove> SecondElectrode(const char* follow) {
    // Members are named by strings, record side first and dialog side second, so the compiler
    // won't notice a renamed member. The last argument picks element 1 of m_fStepE, an array that
    // the pulse and step techniques fill as well.
    return Second({Mv("m_bE2On", "m_bE2On"), Mv("m_bE2Scan", follow),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)});
}

// The lambda fills the map once, on the first call; later calls return the same object. It is
// const from then on, so readers need at(), as operator[] can insert and doesn't exist for a const
// map.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[CV] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bScanCompleteCycles"}), {Count("m_iSweepSegments"), Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, Second(Same({"m_bSwapElectrode1And2"})), SecondElectrode("m_bE2Scan")});
        // Unlike CV, this scan moves no high and low potential. The check table follows that
        // split: CV and CA get Window, OCPT gets SwapLimits and all others WindowFromInitAndFinal,
        // so a technique meets exactly one of the three.
        x[LSV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        x[CA] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps"), Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, SecondElectrode("m_bE2Step")});
        x[CC] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[DPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        x[NPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        x[SWV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        // m_fRunTime has two partners: m_fRunningTime in the first class, CIt2600, and
        // m_fSamplingTime in the second, CIt2602. The small lambda sets onlyClass to 0 so that the
        // first pair stays confined to CIt2600.
        x[IT] = Cat({Same({"m_fInitE"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, {[] { RecordMove r = Mv("m_fRunTime", "m_fRunningTime"); r.onlyClass = 0; return r; }()}, Second({Mv("m_fRunTime", "m_fSamplingTime"), Mv("m_bE2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_iSensitivity2", "m_iE2Sensitivity"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)})});
        x[BE] = Cat({{Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}, Same({"m_fEndCurrentRatio", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity"})});
        x[PSA] = Same({"m_fDepositionE", "m_fFinalE", "m_fDepositionTime", "m_fSampleInterval", "m_fQuietTime"});
        // Spread deals one record array out to separately named members in list order: m_fStepE[0]
        // is m_fCleaningE, [1] is m_fPulseE1 and [2] is m_fPulseE2. The time list must keep the
        // same order, or a pulse would get another one's duration.
        x[DPA] = Cat({{Mv("m_fInitE", "m_fInitialE")}, Spread("m_fStepE", {"m_fCleaningE", "m_fPulseE1", "m_fPulseE2"}), Spread("m_fStepTime", {"m_fCleaningTime", "m_fPulseT1", "m_fPulseT2"}), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        x[TPA] = Cat({Els("m_fStepE", "m_fPotentialE", 3, 0), Els("m_fStepTime", "m_fPotentialDuration", 3, 0), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        x[DDPA] = Cat({Spread("m_fStepE", {"m_fCleaningE1", "m_fPulseE1", "m_fPulseE2", "m_fCleaningE2", "m_fPulseE3", "m_fPulseE4"}), Spread("m_fStepTime", {"m_fCleaningTime1", "m_fPulseT1", "m_fPulseT2", "m_fCleaningTime2", "m_fPulseT3", "m_fPulseT4"}), {Mv("m_fRunTime", "m_fRunningTime")}, Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}});
        x[SECM] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_fIncrTime", "m_iLongTravelDirection", "m_iSecmMode", "m_iDataSamplingScheme", "m_iProbeStopLevel", "m_fQuietTime", "m_fCurrentTolerance", "m_bReturnToOriginAfterRun", "m_bApproachSurfaceBeforeImaging", "m_bI2On"}), {Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fEndIRatio"), Mv("m_fStopLevel", "m_fEndILevel"), Mv("m_fMaxZIncr", "m_fMaxIncr"), Mv("m_fWithdrawDistance", "m_fWithdrawDist")}});
        // SECM uses m_fEndCurrentRatio and m_fStopLevel too, under the dialog names m_fEndIRatio
        // and m_fEndILevel. A change to what either member holds affects both techniques.
        x[PAC] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fQuietTime", "m_fWithdrawDistance", "m_iProbeStopLevel"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fStopRatio"), Mv("m_fStopLevel", "m_fStopAbsolute"), Mv("m_fMaxZIncr", "m_fMaxIncr")}});
        x[PSC] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fIncrDist", "m_fIncrTime", "m_fQuietTime", "m_iScanDirection", "m_iProbeStopLevel"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fXDistance", "m_fTravelDistance"), Mv("m_fStopLevel", "m_fStopBelow"), Mv("m_fStopLevelHigh", "m_fStopAbove"), Mv("m_iSecmMode", "m_iMode")}});
        x[OCPT] = Cat({Same({"m_fRunTime"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // Some members hold something other than their names say: m_fStepTime2 takes the final
        // potentials of the sweeps, and m_fRunTime pairs with m_fStepSI. Code that reads them as
        // times must look at the technique first.
        x[SSF] = Cat({Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}, Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}});
        x[SPC] = Cat({{Mv("m_fProbeE", "m_fProbeE1"), Mv("m_fSubstrateE", "m_fSubstrateE1"), Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity")}, Spread("m_fStepTime", {"m_fHoldTime1", "m_fHoldTime2"}), Same({"m_fProbeE2", "m_fSubstrateE2", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_iLongTravelDirection", "m_bReturnToOriginAfterRun"}), {Back(Mv("m_bCreateNewPattern", "m_bCreateNewPattern"))}});
        // clang-format on
        return x;
    }();
    return m;
}

// A row whose technique has no entry in AllMoves makes at() throw std::out_of_range. The order of
// the class names matters, because onlyClass 0 in the IT moves means the first one. Rows with two
// classes choose by ClassBy::Variant.
const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const auto& m = AllMoves();
        constexpr ClassBy V = ClassBy::Variant;
        // clang-format off
        return std::vector<RecordDispatchRow>{
            {.ids = {CV},   .classes = {"CCv2600", "CCv2602"},   .by = V, .moves = m.at(CV)},
            {.ids = {LSV},  .classes = {"CLsv2600", "CLsv2602"}, .by = V, .moves = m.at(LSV)},
            {.ids = {CA},   .classes = {"CCa26", "CCa2602"},     .by = V, .moves = m.at(CA)},
            {.ids = {CC},   .classes = {"CCc26"},                         .moves = m.at(CC)},
            {.ids = {DPV},  .classes = {"CDpv2600", "CDpv2602"}, .by = V, .moves = m.at(DPV)},
            {.ids = {NPV},  .classes = {"CNpv2600", "CNpv2602"}, .by = V, .moves = m.at(NPV)},
            {.ids = {SWV},  .classes = {"CSwv2600", "CSwv2602"}, .by = V, .moves = m.at(SWV)},
            {.ids = {IT},   .classes = {"CIt2600", "CIt2602"},   .by = V, .moves = m.at(IT)},
            {.ids = {BE},   .classes = {"CBe26"},                         .moves = m.at(BE)},
            {.ids = {PSA},  .classes = {"CPsa26"},                        .moves = m.at(PSA)},
            {.ids = {DPA},  .classes = {"CDpa26"},                        .moves = m.at(DPA)},
            {.ids = {TPA},  .classes = {"CTpa26"},                        .moves = m.at(TPA)},
            {.ids = {DDPA}, .classes = {"CDdpa26"},                       .moves = m.at(DDPA)},
            {.ids = {SECM}, .classes = {"CSecm26"},                       .moves = m.at(SECM)},
            {.ids = {PAC},  .classes = {"CPac26"},                        .moves = m.at(PAC)},
            {.ids = {PSC},  .classes = {"CPxc26"},                        .moves = m.at(PSC)},
            {.ids = {OCPT}, .classes = {"COcpt23"},                       .moves = m.at(OCPT)},
            {.ids = {SSF},  .classes = {"CSsf"},                          .moves = m.at(SSF)},
            {.ids = {SPC},  .classes = {"CSc26"},                         .moves = m.at(SPC)},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    // The reference is not const although the context is, so a rule changes the record itself and
    // later rules see the new values.
    return c.Self<P>();
}

// Two channels at once: pulses of at least 0.1 s, square waves of at most 20 Hz.
void TwoChannelLimits(const CheckContext& c) {
    P& p = Self(c);
    if (!p.m_bE2On && !p.m_bE2Scan) return;
    // The bound lies just under 0.1 to leave room for float rounding, and the negated comparison
    // also catches NaN. A width of 0.05 with a period of 0.15 becomes 0.1 and 0.2.
    if ((p.m_iTechnique == DPV || p.m_iTechnique == NPV) && !(p.m_fPulseWidth >= 0.09999)) {
        c.Warn(0);
        p.m_fPulseWidth = 0.1f;
        // The period is raised only along with the width: a width of 0.1 with a period of 0.15
        // leaves this rule unchanged.
        if (!(p.m_fPulsePeriod >= 0.2)) p.m_fPulsePeriod = 0.2f;
    }
    if (p.m_iTechnique == SWV && !(p.m_fFrequency <= 20)) {
        c.Warn(1);
        p.m_fFrequency = 20;
    }
}
// CV, LSV: a differential scan runs at most 0.25 V/s; the interval onto the ladder.
void SweepRateAndInterval(const CheckContext& c) {
    P& p = Self(c);
    // There is some slack above the limit: 0.255 stays, while 0.3 draws warning 5 and becomes
    // 0.25. Without m_bE2DiffScan this rule sets no cap.
    if (p.m_bE2DiffScan && !(p.m_fScanRate <= 0.256)) {
        c.Warn(5);
        p.m_fScanRate = 0.25f;
    }
    p.m_fSampleInterval = SweepIntervalOntoLadder(p.m_fSampleInterval);
}
using namespace RecordSteps;
// Used by the PSA and BE grid rows below. The table also lists TwoChannelLimits ahead of the grid
// rows for pulse width and period, so that those work on the raised values.
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                    .rule = RoundPotentials},
    {.techs = kAnyTechnique,                    .rule = RoundElementsToMilli, .field = "m_fStepE", .count = 6},
    {.techs = Techs({DPV, NPV, SWV}),           .rule = TwoChannelLimits, .warning = 0},
    {.techs = Techs({CV, CA}),                  .rule = Window},
    {.techs = Techs({OCPT}),                    .rule = SwapLimits},
    {.techs = ~Techs({CV, CA, OCPT}),           .rule = WindowFromInitAndFinal},
    {.techs = Techs({CV, LSV}),                 .rule = SweepRateAndInterval, .warning = 5},
    {.techs = Techs({PSA}),                     .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
    {.techs = Techs({CA, CC}),                  .rule = PulseWidthChain},
    {.techs = Techs({DPV, NPV, SWV}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({DPV, NPV, SWV}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth, .neverZero = true},
    {.techs = Techs({DPV, NPV, SWV}),           .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({BE}),                      .rule = Grid, .a = 0.1f, .b = 0.49f, .role = SI},
    {.techs = Techs({BE}),                      .rule = Series26Steps::GridField, .a = 1, .b = 0.49f, .field = "m_fPreelectrolysisTime"},
    {.techs = Techs({TPA}),                     .rule = SeriesSteps::TpaIncrement, .field = "m_fExtraTable"},
    {.techs = Techs({SECM, SPC}),               .rule = Series26Steps::ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({PSC}),                     .rule = Series26Steps::ZeroDistance, .warning = 4},
    {.techs = Techs({SCV}),                     .rule = SeriesSteps::ScvSampling},
    {.techs = Techs({DPV, NPV}),                .rule = Series26Steps::PulseThirds},
};
// clang-format on

}  // namespace

// The first call also builds Rows and AllMoves. Both sensitivities share one scale, and the two
// Snap methods below name it again, so a change of scale has to be made in both places.
const RecordPolicy& CParam26::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(),
        .noRow = Series26::InvalidTechnique,
        .scale = &TopMilliScale(),
        .scale2 = &TopMilliScale(),
        .check = CheckOf<CParam26>,
    };
    return policy;
}

void CParam26::SnapSensitivity() {
    SnapToScale(TopMilliScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivity);
}

void CParam26::SnapSecondSensitivity() {
    SnapToScale(TopMilliScale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivity2);
}

// The rules and table rows use codes 0, 1, 2, 4 and 5. They belong to this record's list only: 1
// concerns the square-wave frequency here but the scan rate in CParam26B.
void CParam26::ShowWarning(int code) {
    ShowRecordWarning(SeriesText::kWarnings26, code);
}

// kPipeline and P live in the unnamed namespace, so the macro has to stand in this source file,
// after both.
QEL_SERIES_RECORD_DEFINE(CParam26, kPipeline, WarnOf<P>)
