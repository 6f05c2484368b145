/*
 * Maps the CParam26B record to its technique dialogs and corrects its values. The moves pair
 * record members with dialog members, Rows attaches them to class names and, for some techniques,
 * to hooks before and after, and Policy gathers rows, scales and the check entry. Rules such as
 * SweepLimits and ProbeSecondChannel settle conflicts between scan rate, second channel, auxiliary
 * channel and probe mode in the record itself, so a later rule reads what an earlier one left. The
 * first sensitivity uses a scale extended by charge values, the second the plain one.
 */
#include "variants/series/Param26B.h"

#include <cmath>
#include <map>

#include "variants/series/Series26Rules.h"
#include "variants/series/SeriesRecordTexts.h"

namespace {

using P = CParam26B;
using T = ParamConv;
using namespace Series26;

// SCV, ACV, SHACV, IMP, IMPT and DNPV occur only in check steps and have no moves and no dispatch
// row. Giving one of them a row also takes an entry in AllMoves.
enum Id { CV = 0, LSV = 1, SCV = 2, CA = 4, CC = 5, DPV = 6, NPV = 7, SWV = 8, ACV = 9 };
enum { SHACV = 10, IT = 11, BE = 12, HMV = 13, IMP = 14, CP = 15, PSA = 16, IMPT = 17 };
enum { DPA = 18, TPA = 19, DDPA = 20, CPCR = 21, DNPV = 22, SECM = 23, PAC = 24, PSC = 25 };
enum { OCPT = 26, SSF = 27, STEP = 29, ISTEP = 32, SPC = 34 };

// ---- dispatch ------------------------------------------------------------------------------

// The dual-electrode forms: electrode 2 on and following (box `follow`; the i-t form has
// none), its sensitivity and its potential (`potential`, element `element`).
std::vector<RecordMove> SecondElectrode(const char* follow, const char* potential = "m_fStepE",
                                        int element = 1) {
    std::vector<RecordMove> v = {Mv("m_bE2On", "m_bE2On")};
    // The i-t form passes nullptr, so its moves leave m_bE2Scan at whatever value it had.
    if (follow) v.push_back(Mv("m_bE2Scan", follow));
    v.push_back(Mv("m_iSensitivity2", "m_iE2Sensitivity"));
    // TPA passes m_fSubstrateE2 and element 0, because its three pulse potentials already fill
    // m_fStepE[0] to [2] and the default element 1 would clash with the second of them.
    v.push_back(Mv(potential, "m_fE2Potential", T::Plain, element));
    return Second(v);
}
// The second CV and LSV forms keep the electrode 2 mode as three flags.
std::vector<RecordMove> SecondElectrodeMode() {
    // The dialog's constant-potential flag goes to m_bE2On, the member that the other forms use
    // for plain on. The three modes are independent flags, so TwoChannels has to test them all.
    return Second({Mv("m_bE2On", "m_bE2ConstantE"), Mv("m_bE2Scan", "m_bE2Scan"),
                   Mv("m_bE2DiffScan", "m_bE2DiffScan"), Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2"),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1)});
}
// Moves of the first class of a row only.
std::vector<RecordMove> First(std::vector<RecordMove> v) {
    // The list comes in by value, so the caller's moves keep their own onlyClass. Index 0 is the
    // first name in a row's classes.
    for (RecordMove& m : v) m.onlyClass = 0;
    return v;
}

// Filled once, on the first call, and constant afterwards. Rows reads it with at(), which throws
// std::out_of_range for a technique that has no entry.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[CV] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bScanCompleteCycles", "m_bHighResolutionADC", "m_bAuxiliarySignalRecording"}), {Count("m_iSweepSegments"), Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, SecondElectrodeMode()});
        x[LSV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bHighResolutionADC", "m_bAuxiliarySignalRecording"}), SecondElectrodeMode()});
        x[CA] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording"}), {Count("m_iNumberOfSteps"), Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, SecondElectrode("m_bE2Step")});
        x[CC] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[DPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        x[NPV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        x[SWV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), SecondElectrode("m_bE2Scan")});
        // Both i-t classes call the run time m_fRunTime, so one pair serves the two. m_bI2On is
        // added apart because SecondElectrode doesn't include it.
        x[IT] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording", "m_bExternalTriggerStart"}), {Scales()}, Second(Same({"m_bI2On"})), SecondElectrode(nullptr)});
        x[BE] = Cat({Same({"m_fEndCurrentRatio", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity"}), {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}});
        x[HMV] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNoOfCycles", "m_iNumberOfCycles", T::Truncate)}});
        // m_fStepTime carries two different times, the cathodic one in element 0 and the anodic
        // one in element 1.
        x[CP] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent", "m_bAuxiliarySignalRecording", "m_iCurrentSwitchingPriority"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")}});
        // The stripping current is kept in m_fCathodicCurrent, which also serves as the initial
        // current of CPCR and the constant current of SECM and PSC.
        x[PSA] = Cat({Same({"m_fDepositionE", "m_fFinalE", "m_fDepositionTime", "m_fQuietTime", "m_fSampleInterval"}), {Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}});
        x[DPA] = Cat({Same({"m_fQuietTime", "m_iSensitivity", "m_bOpenCircuitDuringCleaning", "m_bExternalTriggerStart"}), {Scales(), Mv("m_fInitE", "m_fInitialE")}, Spread("m_fStepE", {"m_fCleaningE", "m_fPulseE1", "m_fPulseE2"}), Spread("m_fStepTime", {"m_fCleaningTime", "m_fPulseT1", "m_fPulseT2"}), {Count("m_iNumberOfCycles")}});
        // The first class keeps potentials and durations in arrays, the second in single members,
        // so the same record elements need two sets of pairs, each confined to its class.
        // m_fStepE[1], for instance, is m_fE[1] in CTpa26B and m_fE2 in CTpa2602B.
        x[TPA] = Cat({Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, First(Cat({Els("m_fStepE", "m_fE", 3, 0), Els("m_fStepTime", "m_fDuration", 3, 0)})), Second(Cat({Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"})})), {Count("m_iNumberOfCycles"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}, SecondElectrode("m_bE2Pulse", "m_fSubstrateE2", 0)});
        x[DDPA] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity", "m_bExternalTriggerStart"}), {Scales()}, Spread("m_fStepE", {"m_fCleaningE1", "m_fPulseE1", "m_fPulseE2", "m_fCleaningE2", "m_fPulseE3", "m_fPulseE4"}), Spread("m_fStepTime", {"m_fCleaningTime1", "m_fPulseT1", "m_fPulseT2", "m_fCleaningTime2", "m_fPulseT3", "m_fPulseT4"}), {Count("m_iNumberOfCycles"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1")}, Same({"m_bOpenCircuitDuringCleaning2"})});
        // A current scan stored in the members of a potential scan. m_fScanRate is a current rate
        // here, so the V/s caps of SweepLimits must not be extended to CPCR.
        x[CPCR] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x[SECM] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_fIncrTime", "m_iLongTravelDirection", "m_iSecmMode", "m_fQuietTime", "m_fCurrentTolerance", "m_fMaxZIncr", "m_bReturnToOriginAfterRun", "m_bI2On", "m_iMotorSelection", "m_bHighResolutionADC"}), {Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fCathodicCurrent", "m_fConstantCurrent")}});
        x[PAC] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fQuietTime", "m_fWithdrawDistance", "m_fStopLevel", "m_iProbeStopLevel", "m_iMotorSelection", "m_fIncrTime", "m_iApproachSpeed", "m_bHighResolutionADC"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fEndCurrentRatio", "m_fStopRatio"), Mv("m_fMaxZIncr", "m_fMaxIncr")}});
        x[PSC] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fDelayTime", "m_bE2On", "m_bI2On", "m_iSensitivity", "m_fIncrDist", "m_fIncrTime", "m_fQuietTime", "m_fStopLevel", "m_fStopLevelHigh", "m_iScanDirection", "m_iProbeStopLevel", "m_iSecmMode", "m_iMotorSelection", "m_fCurrentTolerance", "m_fMaxZIncr", "m_bHighResolutionADC"}), {Mv("m_iSensitivity2", "m_iSubstrateSensitivity"), Mv("m_fXDistance", "m_fTravelDistance"), Mv("m_fCathodicCurrent", "m_fConstantCurrent")}});
        x[OCPT] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // The sweep potentials lie in m_fStepE2 and m_fStepTime2, where STEP and ISTEP keep the
        // second half of their lists. What one of these techniques leaves there has another
        // meaning for the next.
        x[SSF] = Cat({Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}, Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}});
        // Twelve dialog entries are split over two record arrays of six: entries 0 to 5 go with
        // m_fStepE, entries 6 to 11 with m_fStepE2, so dialog entry 7 is m_fStepE2[1]. The times
        // are split alike and must keep the same count and offset.
        x[STEP] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepE2", "m_fStepE", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv")}});
        // m_fStepE and m_fStepE2 hold currents here, not potentials. A step that rounds m_fStepE
        // for any technique, as the table of CParam26 has, would round these currents too.
        x[ISTEP] = Cat({Els("m_fStepE", "m_fStepI", 6, 0), Els("m_fStepE2", "m_fStepI", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        x[SPC] = Cat({Same({"m_fProbeE2", "m_fSubstrateE2", "m_iSensitivity", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_iLongTravelDirection", "m_bReturnToOriginAfterRun", "m_iMotorSelection"}), {Mv("m_fProbeE", "m_fProbeE1"), Mv("m_fSubstrateE", "m_fSubstrateE1"), Mv("m_bE2On", "m_bEOn"), Mv("m_iSensitivity2", "m_iSubstrateSensitivity")}, Spread("m_fStepTime", {"m_fHoldTime1", "m_fHoldTime2"}), {Back(Mv("m_bCreateNewPattern", "m_bCreateNewPattern"))}});
        // clang-format on
        return x;
    }();
    return m;
}

// ---- rules around the dialogs ----------------------------------------------------------

const RecordPreset kTpaLists[] = {{.member = "m_iSensitivityList", .value = 0, .slot = 1}};

// Designated initialisers must follow the declaration order of RecordDispatchRow, so presets
// stands before moves and the hooks after it. beforeName and afterName are strings that repeat the
// function names and have to be changed by hand with them. CA and IT use the same hook on both
// sides, while PSA has one only before.
const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const auto& m = AllMoves();
        constexpr ClassBy V = ClassBy::Variant;
        // clang-format off
        return std::vector<RecordDispatchRow>{
            {.ids = {CV},    .classes = {"CCv2600B", "CCv2602B"},   .by = V, .moves = m.at(CV)},
            {.ids = {LSV},   .classes = {"CLsv2600B", "CLsv2602B"}, .by = V, .moves = m.at(LSV)},
            {.ids = {CA},    .classes = {"CCa2600B", "CCa2602B"},   .by = V, .moves = m.at(CA), .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
            {.ids = {CC},    .classes = {"CCc26B"},                          .moves = m.at(CC)},
            {.ids = {DPV},   .classes = {"CDpv2600B", "CDpv2602B"}, .by = V, .moves = m.at(DPV)},
            {.ids = {NPV},   .classes = {"CNpv2600B", "CNpv2602B"}, .by = V, .moves = m.at(NPV)},
            {.ids = {SWV},   .classes = {"CSwv2600B", "CSwv2602B"}, .by = V, .moves = m.at(SWV)},
            {.ids = {IT},    .classes = {"CIt2600B", "CIt2602B"},   .by = V, .moves = m.at(IT), .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
            {.ids = {BE},    .classes = {"CBe26B"},                          .moves = m.at(BE)},
            {.ids = {HMV},   .classes = {"CHmv26B"},                         .moves = m.at(HMV)},
            {.ids = {CP},    .classes = {"CCp26B"},                          .moves = m.at(CP), .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
            {.ids = {PSA},   .classes = {"CPsa26B"},                         .moves = m.at(PSA), .before = PsaBefore, .beforeName = "PsaBefore"},
            {.ids = {DPA},   .classes = {"CDpa26B"},                         .moves = m.at(DPA)},
            {.ids = {TPA},   .classes = {"CTpa26B", "CTpa2602B"},   .by = V, .presets = kTpaLists, .moves = m.at(TPA)},
            {.ids = {DDPA},  .classes = {"CDdpa26B"},                        .moves = m.at(DDPA)},
            {.ids = {CPCR},  .classes = {"CCpcr26B"},                        .moves = m.at(CPCR)},
            {.ids = {SECM},  .classes = {"CSecm26B"},                        .moves = m.at(SECM)},
            {.ids = {PAC},   .classes = {"CPac26B"},                         .moves = m.at(PAC)},
            {.ids = {PSC},   .classes = {"CPxc26B"},                         .moves = m.at(PSC)},
            {.ids = {OCPT},  .classes = {"COcpt23a"},                        .moves = m.at(OCPT)},
            {.ids = {SSF},   .classes = {"CSsf"},                            .moves = m.at(SSF)},
            {.ids = {STEP},  .classes = {"CStep26B"},                        .moves = m.at(STEP)},
            {.ids = {ISTEP}, .classes = {"CCpcs26B"},                        .moves = m.at(ISTEP)},
            {.ids = {SPC},   .classes = {"CSpc26B"},                         .moves = m.at(SPC)},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    return c.Self<P>();
}
// A differential scan counts as a second channel even when the other two flags are off.
bool TwoChannels(const P& p) {
    return p.m_bE2On || p.m_bE2Scan || p.m_bE2DiffScan;
}

// CV, LSV: two channels at most 20 V/s; a swap only up to 0.25 V/s; no auxiliary channel
// beside a second one; the interval onto the ladder.
void SweepLimits(const CheckContext& c) {
    P& p = Self(c);
    // NaN fails the comparison too and becomes 20. With a second channel, a swap and the auxiliary
    // channel all on at 50 V/s, the rate drops to 20 with warning 1, the swap goes with warning 5
    // as 20 is still above 0.25, and the auxiliary channel goes with warning 9.
    if (TwoChannels(p) && !(p.m_fScanRate <= 20)) {
        p.m_fScanRate = 20;
        c.Warn(1);
    }
    // The rate wins over the swap: the flag is cleared and the rate stays as entered or capped.
    if (!(p.m_fScanRate <= 0.25) && p.m_bSwapElectrode1And2) {
        p.m_bSwapElectrode1And2 = 0;
        c.Warn(5);
    }
    if (p.m_bAuxiliarySignalRecording && TwoChannels(p)) {
        p.m_bAuxiliarySignalRecording = 0;
        c.Warn(9);
    }
    p.m_fSampleInterval = SweepIntervalOntoLadder(p.m_fSampleInterval);
}
// IMPT: at least 5 s per sample above 10 Hz, else the cycles; whole seconds, ten samples.
void ImptInterval(const CheckContext& c) {
    P& p = Self(c);
    // A reference, so each assignment to si writes m_fSampleInterval in the record.
    float& si = p.m_fSampleInterval;
    // The bound of 10.01 lets a float slightly above 10 still count as 10. A NaN frequency also
    // lands in this branch.
    if (!(p.m_fFrequency <= 10.01)) {
        if (!(si >= 5)) si = 5;
    } else if (RecordRules::Usable(p.m_fFrequency)) {
        // A zero or broken frequency has no cycle time.
        const float t = p.m_fCycles / p.m_fFrequency;
        // A sample has to span all the cycles: 10 cycles at 0.5 Hz take 20 s, so an interval of 8
        // becomes 20, while one of 30 stays. The finite test keeps an overflowing quotient out of
        // the record.
        if (std::isfinite(t) && si < t) si = t;
    }
    // Adding 0.4 before cutting rounds up only from a fraction of about 0.6: 5.5 gives 5 and 5.7
    // gives 6. An interval of 0.5 ends at 0, hence the Usable test before the next division.
    si = float(RecordRules::SaturateInt(std::trunc(double(si) + 0.4)));
    // Works on the rounded interval, so it must come after it. At 20 s per sample a run time of
    // 100 gives a quotient of 5 and is raised to 200.
    if (RecordRules::Usable(si) && !(p.m_fRunTime / si >= 10)) p.m_fRunTime = 10 * si;
    // This rounding can't undo the ten samples: the interval is whole, so ten intervals are whole
    // too, and adding 0.4 before cutting never falls below that number.
    p.m_fRunTime = float(RecordRules::SaturateInt(std::trunc(double(p.m_fRunTime) + 0.4)));
}
// PSC: the Z scan has no constant-current mode.
void PscZMode(const CheckContext& c) {
    P& p = Self(c);
    // The row of this rule stands before that of ProbeSecondChannel. A Z scan in mode 2 with
    // m_bE2On set is thus put into mode 0 first and keeps its second channel; the other way round
    // it would lose the channel as well as the mode.
    if (p.m_iScanDirection == 2 && p.m_iSecmMode == 2) {
        p.m_iSecmMode = 0;
        c.Warn(8);
    }
}
// SECM, PSC: which probe modes leave a second channel; potentiometry then reads through the
// high-resolution converter.
void ProbeSecondChannel(const CheckContext& c) {
    P& p = Self(c);
    // The converter is switched only when a second channel had to be turned off. Mode 1 with both
    // flags already clear leaves m_bHighResolutionADC as entered.
    if (p.m_iSecmMode == 1 && (p.m_bI2On || p.m_bE2On)) {
        c.Warn(10);
        p.m_bI2On = p.m_bE2On = 0;
        p.m_bHighResolutionADC = 1;
    }
    // Mode 2 drops the second channel in the same way but doesn't touch the converter choice.
    if (p.m_iSecmMode == 2 && (p.m_bI2On || p.m_bE2On)) {
        c.Warn(11);
        p.m_bI2On = p.m_bE2On = 0;
    }
}

using namespace RecordSteps;
using namespace Series26Steps;
constexpr Role SI = Role::SampleInterval;
// These techniques move m_fHighE and m_fLowE as limits and have no m_fInitE or m_fFinalE from
// which a window could come. The table uses the set twice, once directly and once inside a
// complement, so a technique added here also leaves the WindowFromInitAndFinal row and still meets
// exactly one of the three window rules.
constexpr TechniqueSet kSwapOnly = Techs({CP, CPCR, OCPT, ISTEP});

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                       .rule = RoundPotentials},
    {.techs = Techs({CV, CA}),                     .rule = Window},
    {.techs = kSwapOnly,                           .rule = SwapLimits},
    {.techs = ~(Techs({CV, CA}) | kSwapOnly),      .rule = WindowFromInitAndFinal},
    {.techs = Techs({CV, LSV}),                    .rule = SweepLimits, .warning = 1},
    {.techs = Techs({SCV}),                        .rule = ScvIncrement},
    {.techs = Techs({SCV}),                        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({CA, CC}),                     .rule = PulseWidthChain},
    {.techs = Techs({DPV, NPV, SWV, DNPV, ACV, SHACV, HMV}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({DPV, NPV, SWV, DNPV}),        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = Techs({DPV, NPV, SWV, DNPV}),        .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
    {.techs = Techs({DPV, NPV, SWV, DNPV}),        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({IT}),                         .rule = RunTimeAndInterval},
    {.techs = Techs({BE}),                         .rule = Grid, .a = 0.01f, .b = 0.49f, .role = SI},
    {.techs = Techs({BE}),                         .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fPreelectrolysisTime"},
    {.techs = Techs({HMV}),                        .rule = HmvAmplitude},
    {.techs = Techs({IMP}),                        .rule = Series26Steps::ImpDecades},
    {.techs = Techs({IMPT}),                       .rule = ImptInterval},
    {.techs = Techs({TPA}),                        .rule = TpaIncrementAndDirection},
    {.techs = Techs({SECM, SPC}),                  .rule = ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({PSC}),                        .rule = ZeroDistance, .warning = 4},
    {.techs = Techs({PSC}),                        .rule = PscZMode, .warning = 8},
    {.techs = Techs({SCV}),                        .rule = SeriesSteps::ScvSampling},
    {.techs = Techs({DPV, NPV}),                   .rule = PulseThirds},
    {.techs = Techs({SECM, PSC}),                  .rule = ProbeSecondChannel, .warning = 10},
};
// clang-format on

const RecordScale& ChargeScale() {
    // Four charge steps, each a tenth of the one before, extend the plain scale. The statics keep
    // the returned reference valid after the call, which Policy relies on when it stores the
    // address.
    static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
    static const RecordScale s = WithCharge(TopMilliScale(), 5, kCharge);
    return s;
}

}  // namespace

// The two scales differ here, unlike in CParam26. They must match what SnapSensitivity and
// SnapSecondSensitivity use, or the policy and the snapping would work from different lists.
const RecordPolicy& CParam26B::Policy() {
    static const RecordPolicy policy = {
        .rows = Rows(),
        .noRow = Series26::InvalidTechnique,
        .scale = &ChargeScale(),
        .scale2 = &TopMilliScale(),
        .check = CheckOf<CParam26B>,
    };
    return policy;
}

void CParam26B::SnapSensitivity() {
    // The flag is true only here, together with the charge scale; the second sensitivity passes
    // false with the plain scale.
    SnapToScale(ChargeScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivity);
}

void CParam26B::SnapSecondSensitivity() {
    SnapToScale(TopMilliScale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivity2);
}

// Codes raised by the rules above, such as 9 for the auxiliary channel or 11 for probe mode 2,
// must have their text at the same number in kWarnings26B.
void CParam26B::ShowWarning(int code) {
    ShowRecordWarning(SeriesText::kWarnings26B, code);
}

// Has to follow kPipeline, which has internal linkage and can't be named from another source file.
QEL_SERIES_RECORD_DEFINE(CParam26B, kPipeline, WarnOf<P>)
