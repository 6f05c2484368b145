/*
 * Drives the dialogs and checks of one parameter record from tables. A technique id leads to a
 * list of moves between record and dialog members, and a dispatch row ties that list to one or two
 * dialog classes and to hooks that run before and after the dialog. A second table lists checks by
 * technique, which correct the record in place and warn by number; later steps work on what
 * earlier ones wrote, so their order matters. Techniques share record members for different
 * quantities, which makes the move lists the place to look up what a member holds.
 */
#include "series/Param26B.h"

#include <cmath>
#include <map>

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam26B;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- dispatch ------------------------------------------------------------------------------

// The dual-electrode forms: electrode 2 on and following (box `follow`; the i-t form has
// none), its sensitivity and its potential (`potential`, element `element`).
std::vector<RecordMove> FollowingE2(const char* follow, const char* potential = "m_fStepE",
                                        int element = 1) {
    // In a move the first name is the record member and the second the dialog member. TwoChannels
    // later reads this flag as one sign of a second channel.
    std::vector<RecordMove> v = {Mv("m_bE2On", "m_bE2On")};
    // With a null box name there is no such move, so the i-t dialog leaves m_bE2Scan in the record
    // as it was.
    if (follow) v.push_back(Mv("m_bE2Scan", follow));
    v.push_back(Mv("m_iSensitivity2", "m_iE2Sensitivity"));
    // By default the potential lives in element 1 of m_fStepE, which the CA, DPV, NPV, SWV and i-t
    // lists use for nothing else. TPA fills elements 0 to 2 with its own steps and therefore
    // passes m_fSubstrateE2 with element 0; with the default, its second step and the electrode 2
    // potential would share one value.
    v.push_back(Mv(potential, "m_fE2Potential", T::Plain, element));
    return Second(v);
}
// The second CV and LSV forms keep the electrode 2 mode as three flags.
std::vector<RecordMove> SecondElectrodeMode() {
    // The record's m_bE2On appears in these dialogs as m_bE2ConstantE. The three flags are exactly
    // those TwoChannels tests for the CV and LSV limits. The potential uses element 1 of m_fStepE,
    // the same place as the default of FollowingE2, so the value carries over between those
    // techniques.
    return Second({Mv("m_bE2On", "m_bE2ConstantE"), Mv("m_bE2Scan", "m_bE2Scan"),
                   Mv("m_bE2DiffScan", "m_bE2DiffScan"), Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2"),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)});
}
// Moves of the first class of a row only.
std::vector<RecordMove> First(std::vector<RecordMove> v) {
    // Classes count from zero in the order of the row's class list. The list arrives by value, so
    // marking it leaves the caller's moves unmarked.
    for (RecordMove& m : v) m.onlyClass = 0;
    return v;
}

// Builds the move lists on the first call and hands out the same constant table from then on, so
// the reference stays valid. Rows looks lists up with at, which throws std::out_of_range for an id
// that has a row but no list here; a new technique with a dialog needs both.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    static const std::map<int, std::vector<RecordMove>> m = [] {
        // Same takes members that have one name on both sides, Mv pairs two different names, and
        // Cat joins the pieces into one list.
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bScanCompleteCycles", "m_bHighResolutionADC", "m_bAuxiliarySignalRecording"}), {Count("m_iSweepSegments"), Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, SecondElectrodeMode()});
        // No high or low limit is moved for LSV. A check derives them from the two end potentials:
        // 0.4 to -0.2 gives high 0.4, low -0.2 and polarity 0.
        x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bHighResolutionADC", "m_bAuxiliarySignalRecording"}), SecondElectrodeMode()});
        // The dialog's m_bE2Step is the same record flag, m_bE2Scan, that the pulse techniques
        // show as m_bE2Scan.
        x[Id::Ca] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording"}), {Count("m_iNumberOfSteps"), Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, FollowingE2("m_bE2Step")});
        x[Id::Cc] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[Id::Dpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        x[Id::Npv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        x[Id::Swv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), FollowingE2("m_bE2Scan")});
        // One record interval is tied to two dialog members, m_fSampleInterval and
        // m_fSampleInterval2. The m_bI2On flag belongs to the second class only, and the electrode
        // 2 moves come without a follow box.
        x[Id::AmperometricIt] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording", "m_bExternalTriggerStart"}), {Scales()}, Second(Same({"m_bI2On"})), FollowingE2(nullptr)});
        // The electrolysis potential is kept in m_fInitE and the storage interval in
        // m_fSampleInterval, so checks on those two members act on these quantities.
        x[Id::Be] = Cat({Same({"m_fEndCurrentRatio", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity"}), {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}});
        x[Id::Hmv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNoOfCycles", "m_iNumberOfCycles", T::Truncate)}});
        // Both durations share the table m_fStepTime, cathodic in element 0 and anodic in element
        // 1. The potential limits are kept in m_fHighE and m_fLowE.
        x[Id::Cp] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent", "m_bAuxiliarySignalRecording", "m_iCurrentSwitchingPriority"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")}});
        // The stripping current has no member of its own and uses m_fCathodicCurrent, as the
        // constant current of the probe techniques does. The hook before the dialog makes it
        // positive: -1e-5 becomes 1e-5, and stays so after Cancel.
        x[Id::Psa] = Cat({Same({"m_fDepositionE", "m_fFinalE", "m_fDepositionTime", "m_fQuietTime", "m_fSampleInterval"}), {Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}});
        x[Id::Dpa] = Cat({Same({"m_fQuietTime", "m_iSensitivity", "m_bOpenCircuitDuringCleaning", "m_bExternalTriggerStart"}), {Scales(), Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {Count("m_iNumberOfCycles")}});
        // Both forms reach the same three record elements by different names. The first class has
        // arrays, the second has single members, so m_fStepE element 2 is m_fE element 2 in one
        // and m_fE3 in the other. First and Second keep each set of names away from the class that
        // does not use it.
        x[Id::Tpa] = Cat({Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, First(Cat({Els("m_fStepE", "m_fE", 3, 0), Els("m_fStepTime", "m_fDuration", 3, 0)})), Second(Cat({Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"})})), {Count("m_iNumberOfCycles"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}, FollowingE2("m_bE2Pulse", "m_fSubstrateE2", 0)});
        x[Id::Ddpa] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, DdpaTables("m_fStepE"), {Count("m_iNumberOfCycles"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1")}, Same({"m_bOpenCircuitDuringCleaning2"})});
        // The ramp borrows members named for other things: the initial current sits in
        // m_fCathodicCurrent, the final one in m_fAnodicCurrent, and m_fScanRate holds a current
        // rate.
        x[Id::CpCurrentRamp] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x[Id::ProbeImage] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_fIncrTime", "m_iLongTravelDirection", "m_iSecmMode", "m_fQuietTime", "m_fCurrentTolerance", "m_fMaxZIncr", "m_bReturnToOriginAfterRun", "m_bI2On", "m_iMotorSelection", "m_bHighResolutionADC"}), {Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fCathodicCurrent", "m_fConstantCurrent")}});
        // The stop ratio shares m_fEndCurrentRatio with the Be list, so a ratio entered for one
        // technique turns up in the other.
        x[Id::ProbeApproach] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fQuietTime", "m_fWithdrawDistance", "m_fStopLevel", "m_iProbeStopLevel", "m_iMotorSelection", "m_fIncrTime", "m_iApproachSpeed", "m_bHighResolutionADC"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fStopRatio"), Mv("m_fMaxZIncr", "m_fMaxIncr")}});
        // The travel distance is kept in m_fXDistance, the member that ProbeImage uses for its X
        // extent. The zero-distance check relies on this and turns 0 into 1 with warning 4.
        x[Id::ProbeScan] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fIncrDist", "m_fIncrTime", "m_fQuietTime", "m_fStopLevel", "m_fStopLevelHigh", "m_iScanDirection", "m_iProbeStopLevel", "m_iSecmMode", "m_iMotorSelection", "m_fCurrentTolerance", "m_fMaxZIncr", "m_bHighResolutionADC"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fXDistance", "m_fTravelDistance"), Mv("m_fCathodicCurrent", "m_fConstantCurrent")}});
        x[Id::Ocpt] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // Six sweeps and six steps need five tables, so two take on another meaning: m_fStepE2
        // holds where each sweep starts and m_fStepTime2, despite its name, the potential where it
        // ends. The step interval sits in m_fRunTime. Sensitivity needs its own move because the
        // dialog's list starts higher than the record's ladder: 1e-6 A/V is entry 3 here and entry
        // 5 there.
        x[Id::SweepStep] = Cat({Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}, Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}});
        // The dialog has one table of twelve steps and the record two of six. The last two
        // arguments of Els are the count and the first dialog element, so dialog elements 0 to 5
        // pair with m_fStepE and 6 to 11 with m_fStepE2; dialog step 7 is m_fStepE2 element 1. The
        // durations are split the same way.
        x[Id::MultiStep] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepE2", "m_fStepE", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv")}});
        // Same split as for MultiStep, but the tables hold currents here. Both techniques use the
        // same record elements, so switching between them shows the numbers of one as the other's
        // quantity.
        x[Id::MultiCurrentStep] = Cat({Els("m_fStepE", "m_fStepI", 6, 0), Els("m_fStepE2", "m_fStepI", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // The two hold times use m_fStepTime elements 0 and 1, which are the cathodic and anodic
        // times of Cp.
        x[Id::SurfacePatterning] = Cat({Same({"m_fProbeE2", "m_fSubstrateE2", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_iLongTravelDirection", "m_bReturnToOriginAfterRun", "m_iMotorSelection"}), {Mv("m_fProbeE", "m_fProbeE1"), Mv("m_fSubstrateE", "m_fSubstrateE1"), Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity")}, Spread("m_fStepTime", {"m_fHoldTime1", "m_fHoldTime2"}), {Back(Mv("m_bCreateNewPattern", "m_bCreateNewPattern"))}});
        // clang-format on
        return x;
    }();
    return m;
}

// ---- rules around the dialogs ----------------------------------------------------------

const RecordPreset kTpaLists[] = {{.member = "m_iSensitivityList", .value = 0, .slot = 1}};

// Gives one row for each technique that has a dialog. Rows with two classes choose by the variant;
// rows with one class use it whatever the variant, so CC with variant 1 still opens CCc26B. An id
// without a row ends in the InvalidTechnique handler named in the policy.
std::vector<RecordDispatchRow> Rows() {
    const auto& m = AllMoves();
    constexpr ClassBy V = ClassBy::Variant;
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv2600B", "CCv2602B"},   .by = V, .moves = m.at(Id::Cv)},
        {.ids = {Id::Lsv},   .classes = {"CLsv2600B", "CLsv2602B"}, .by = V, .moves = m.at(Id::Lsv)},
        {.ids = {Id::Ca},    .classes = {"CCa2600B", "CCa2602B"},   .by = V, .moves = m.at(Id::Ca), .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
        {.ids = {Id::Cc},    .classes = {"CCc26B"},                          .moves = m.at(Id::Cc)},
        {.ids = {Id::Dpv},   .classes = {"CDpv2600B", "CDpv2602B"}, .by = V, .moves = m.at(Id::Dpv)},
        {.ids = {Id::Npv},   .classes = {"CNpv2600B", "CNpv2602B"}, .by = V, .moves = m.at(Id::Npv)},
        {.ids = {Id::Swv},   .classes = {"CSwv2600B", "CSwv2602B"}, .by = V, .moves = m.at(Id::Swv)},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt2600B", "CIt2602B"},   .by = V, .moves = m.at(Id::AmperometricIt), .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
        {.ids = {Id::Be},    .classes = {"CBe26B"},                          .moves = m.at(Id::Be)},
        {.ids = {Id::Hmv},   .classes = {"CHmv26B"},                         .moves = m.at(Id::Hmv)},
        {.ids = {Id::Cp},    .classes = {"CCp26B"},                          .moves = m.at(Id::Cp), .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.ids = {Id::Psa},   .classes = {"CPsa26B"},                         .moves = m.at(Id::Psa), .before = PsaBefore, .beforeName = "PsaBefore"},
        {.ids = {Id::Dpa},   .classes = {"CDpa26B"},                         .moves = m.at(Id::Dpa)},
        {.ids = {Id::Tpa},   .classes = {"CTpa26B", "CTpa2602B"},   .by = V, .presets = kTpaLists, .moves = m.at(Id::Tpa)},
        {.ids = {Id::Ddpa},  .classes = {"CDdpa26B"},                        .moves = m.at(Id::Ddpa)},
        {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr26B"},                        .moves = m.at(Id::CpCurrentRamp)},
        {.ids = {Id::ProbeImage},  .classes = {"CSecm26B"},                        .moves = m.at(Id::ProbeImage)},
        {.ids = {Id::ProbeApproach},   .classes = {"CPac26B"},                         .moves = m.at(Id::ProbeApproach)},
        {.ids = {Id::ProbeScan},   .classes = {"CPxc26B"},                         .moves = m.at(Id::ProbeScan)},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},                        .moves = m.at(Id::Ocpt)},
        {.ids = {Id::SweepStep},   .classes = {"CSsf"},                            .moves = m.at(Id::SweepStep)},
        {.ids = {Id::MultiStep},  .classes = {"CStep26B"},                        .moves = m.at(Id::MultiStep)},
        {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs26B"},                        .moves = m.at(Id::MultiCurrentStep)},
        {.ids = {Id::SurfacePatterning},   .classes = {"CSpc26B"},                         .moves = m.at(Id::SurfacePatterning)},
    };
    // clang-format on
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    // The reference is to the record under check, so a rule's assignments change it directly.
    return c.Self<P>();
}
// Looks at the three electrode 2 flags only; m_bI2On has no say in the sweep limits.
bool TwoChannels(const P& p) {
    return p.m_bE2On || p.m_bE2Scan || p.m_bE2DiffScan;
}

// CV, LSV: two channels at most 20 V/s; a swap only up to 0.25 V/s; no auxiliary channel
// beside a second one; the interval onto the ladder.
void SweepLimits(const CheckContext& c) {
    P& p = Self(c);
    // Written as a negated comparison so that a NaN rate is caught as well, since NaN fails every
    // ordered comparison. Exactly 20 passes without a warning, while 50 becomes 20.
    if (TwoChannels(p) && !(p.m_fScanRate <= 20)) {
        p.m_fScanRate = 20;
        c.Warn(1);
    }
    // The cap above has already run, but 20 is still over 0.25, so a two-channel run at 50 V/s
    // with the swap set gives warning 1 and then 5.
    if (!(p.m_fScanRate <= 0.25) && p.m_bSwapElectrode1And2) {
        p.m_bSwapElectrode1And2 = 0;
        c.Warn(5);
    }
    // When both are asked for, the second channel wins and the auxiliary recording is dropped.
    if (p.m_bAuxiliarySignalRecording && TwoChannels(p)) {
        p.m_bAuxiliarySignalRecording = 0;
        c.Warn(9);
    }
    // This applies to any sweep and gives no warning. For example 0.0003 becomes 0.0005, 0.0024
    // becomes 0.002 and 0.00252 becomes 0.003.
    p.m_fSampleInterval = SweepIntervalOntoLadder(p.m_fSampleInterval);
}
// IMPT: at least 5 s per sample above 10 Hz, else the cycles; whole seconds, ten samples.
void ImptInterval(const CheckContext& c) {
    P& p = Self(c);
    // A reference, so each assignment to si below lands in the record.
    float& si = p.m_fSampleInterval;
    // The extra 0.01 keeps a frequency of 10 Hz with a small float error out of this branch. A NaN
    // frequency does enter it.
    if (!(p.m_fFrequency <= 10.01)) {
        if (!(si >= 5)) si = 5;
    } else if (RecordRules::Usable(p.m_fFrequency)) {
        // A zero or broken frequency has no cycle time.
        const float t = p.m_fCycles / p.m_fFrequency;
        // Only lengthens the interval: 10 cycles at 1 Hz take 10 s, so 3 s becomes 10 s, while 12
        // s would stay. The finite test rejects a quotient that overflowed.
        if (std::isfinite(t) && si < t) si = t;
    }
    // Adding 0.4 before truncating rounds up only from about 0.6: 3.7 becomes 4 and 3.5 becomes 3.
    // An interval of 0.5 becomes 0, which is why the division below is guarded. Saturation keeps
    // huge values within the integer range.
    si = float(RecordRules::SaturateInt(std::trunc(double(si) + 0.4)));
    // Must come after the interval is final. At 100 Hz an interval of 1 s has become 5 s; a run of
    // 30 s would hold 6 samples and is stretched to 50 s.
    if (RecordRules::Usable(si) && !(p.m_fRunTime / si >= 10)) p.m_fRunTime = 10 * si;
    // Cannot push the run below ten samples again, because ten whole-second intervals are a whole
    // number themselves.
    p.m_fRunTime = float(RecordRules::SaturateInt(std::trunc(double(p.m_fRunTime) + 0.4)));
}
// PSC: the Z scan has no constant-current mode.
void PscZMode(const CheckContext& c) {
    P& p = Self(c);
    // Has to run before ProbeSecondChannel. That check would still see mode 2 otherwise, and would
    // switch the second channel off although the scan ends up in mode 0, where it may stay.
    if (p.m_iScanDirection == 2 && p.m_iSecmMode == 2) {
        p.m_iSecmMode = 0;
        c.Warn(8);
    }
}
// SECM, PSC: which probe modes leave a second channel; potentiometry then reads through the
// high-resolution converter.
void ProbeSecondChannel(const CheckContext& c) {
    P& p = Self(c);
    // The flags are tested first so that the warning appears only when something is really
    // switched off. The converter flag is set in this branch alone; with both flags already clear
    // it keeps its value.
    if (p.m_iSecmMode == 1 && (p.m_bI2On || p.m_bE2On)) {
        c.Warn(10);
        p.m_bI2On = p.m_bE2On = 0;
        p.m_bHighResolutionADC = 1;
    }
    // The mode does not change in between, so at most one of the two warnings comes up in a pass.
    if (p.m_iSecmMode == 2 && (p.m_bI2On || p.m_bE2On)) {
        c.Warn(11);
        p.m_bI2On = p.m_bE2On = 0;
    }
}

using namespace RecordSteps;
using namespace SharedCheckSteps;
using SeriesSteps::kSwapOnlyLimits;
// The Be step in the table below is the one that picks its field by this role.
constexpr Role SI = Role::SampleInterval;

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                       .rule = RoundPotentials},
    {.techs = Techs({Id::Cv, Id::Ca}),                     .rule = Window},
    {.techs = kSwapOnlyLimits,                           .rule = SwapLimits},
    {.techs = ~(Techs({Id::Cv, Id::Ca}) | kSwapOnlyLimits),      .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv}),                    .rule = SweepLimits, .warning = 1},
    {.techs = TechniqueSets::kStaircaseIncrement,                        .rule = ScvIncrement},
    {.techs = TechniqueSets::kStepPeriodGrid,                        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::Ca, Id::Cc}),                     .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv, Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),        .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}),        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::AmperometricIt}),                         .rule = RunTimeAndInterval},
    {.techs = Techs({Id::Be}),                         .rule = Grid, .a = 0.01f, .b = 0.49f, .role = SI},
    {.techs = Techs({Id::Be}),                         .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fPreelectrolysisTime"},
    {.techs = Techs({Id::Hmv}),                        .rule = HmvAmplitude},
    {.techs = Techs({Id::Impedance}),                        .rule = SharedCheckSteps::ImpDecades},
    {.techs = Techs({Id::ImpedanceTime}),                       .rule = ImptInterval},
    {.techs = Techs({Id::Tpa}),                        .rule = TpaIncrementAndDirection},
    {.techs = Techs({Id::ProbeImage, Id::SurfacePatterning}),                  .rule = ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({Id::ProbeScan}),                        .rule = ZeroDistance, .warning = 4},
    {.techs = Techs({Id::ProbeScan}),                        .rule = PscZMode, .warning = 8},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                        .rule = SeriesSteps::ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                   .rule = PulseThirds},
    {.techs = Techs({Id::ProbeImage, Id::ProbeScan}),                  .rule = ProbeSecondChannel, .warning = 10},
};
// clang-format on

const RecordScale& ChargeScale() {
    // These follow the ten decades from 1e-3 to 1e-12 A/V, so they take indexes 10 to 13 and index
    // 12 means 1e-8. The 5 is the id of chronocoulometry.
    static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
    // Static because the policy below keeps the address of this scale, which must outlive the
    // call.
    static const RecordScale s = WithCharge(TopMilliScale(), 5, kCharge);
    return s;
}

}  // namespace

// The first channel gets the ladder with charge entries and the second the plain one. The snap
// definitions that follow name the same pair again, so a change of ladder belongs in both. An id
// without a dialog is reported, yet its record still goes through the checks.
QEL_SERIES_POLICY(CParam26B, .rows = Once<Rows>(), .noRow = SharedRecordRules::InvalidTechnique,
                  .scale = &ChargeScale(), .scale2 = &TopMilliScale())
QEL_SERIES_TWO_SNAPS(CParam26B, ChargeScale(), true, m_fSensitivity, TopMilliScale(), m_fSensitivity2)
QEL_SERIES_WARNINGS(CParam26B, SeriesText::kWarnings26B)

QEL_SERIES_RECORD_DEFINE(CParam26B, kPipeline, WarnOf<P>)
