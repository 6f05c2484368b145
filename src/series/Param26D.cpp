/*
 * Edits and checks the parameters of electrochemical techniques through tables rather than code
 * for each technique. EditTechniqueParams hands the record and its policy to the shared
 * dispatcher, which uses the row of the current technique: its hooks around the dialog, its dialog
 * class and its moves between record and dialog fields. CheckParams runs kPipeline over the same
 * record, where steps correct fields in place and may raise numbered warnings. The order of those
 * steps counts, because some read what earlier ones corrected. Rows() keeps spans into the static
 * table of AllMoves(), so that table must not change once it is built.
 */
#include "techniques/Param26DRecord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "app/Globals.h"
#include "platform/Ui.h"
#include "techniques/ParamDialog.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordScales.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecord.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesMoveTables.h"

// The D record of the 26 series opens the same dialogs as the selected series' record for all
// but four ids, so its rows are that table with four classes replaced; the moves, the rules
// around the dialogs and the checks are its own.

namespace {

using P = CParam26D;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// The position in this list is the radio value: 1 is the auxiliary signal flag and 2 the auxiliary
// current flag. Reordering the entries would change which flag a button sets.
const char* const kCpAux[] = {"", "m_bAuxiliarySignalRecording", "m_bAuxCurrentRecording"};

// The radio has no single record field behind it, so the move carries the flag list instead. If
// both flags are set the dialog shows 2, and after OK only m_bAuxCurrentRecording stays set.
RecordMove CpAuxRadio() {
    RecordMove m = Mv("", "m_iAuxRecording", T::CpChannelOption);
    m.flags = kCpAux;
    return m;
}

// ---- rules around the dialogs ----------------------------------------------------------

// More than about ten points per second (five on the second LSV layout) makes automatic
// sensitivity useless.
void CvBefore(const RecordDispatchCtx& c) {
    // The limit sits slightly above 10 so that rounding does not reject a rate of exactly ten. A
    // scan rate of 0.01 over an interval of 0.001 gives 10 and keeps the flag; 0.0101 gives 10.1
    // and clears it.
    ClearAutoSensAbove(c.rec, 10.001);
}
void LsvBefore(const RecordDispatchCtx& c) {
    // A rate of 8 points per second therefore opens the second layout with the box cleared but
    // leaves it alone on the first.
    ClearAutoSensAbove(c.rec, c.second ? 5.001 : 10.001);
}
// The rate rule runs again because the user can tick the box or change the scan rate in the
// dialog. The swap rule is for the second layout only, the one that has a swap box; a scan rate of
// 30 clears the swap there.
void CvAfter(const RecordDispatchCtx& c) {
    ClearAutoSensAbove(c.rec, 10.001);
    if (c.second) SwapAtMost25(c.rec);
}
// The second LSV layout keeps the user's automatic-sensitivity choice.
void LsvAfter(const RecordDispatchCtx& c) {
    // On the second layout a tick made in the dialog survives even at 8 points per second,
    // although LsvBefore cleared the flag before opening. On the first layout the tick is cleared
    // again above the limit.
    if (c.second) {
        SwapAtMost25(c.rec);
    } else {
        ClearAutoSensAbove(c.rec, 10.001);
    }
}

// ---- moves -------------------------------------------------------------------------------

// The second electrode of the second layouts; `follow` is the dialog's Scan, Step or Pulse box.
std::vector<RecordMove> E2Block(const char* follow = "m_bE2Scan") {
    // The potential of the second electrode lives in m_fStepE[1]. A technique that uses this block
    // must not use that entry for a step of its own.
    return SecondElectrode(follow, "m_fStepE", 1, kE2Fields);
}
// The second CV and LSV layouts: the mode radio kept as three flags, the swap box.
std::vector<RecordMove> E2Mode() {
    // The record calls the constant-potential mode m_bE2On while the dialog calls it
    // m_bE2ConstantE; the other two mode flags have the same name on both sides. The potential
    // again goes to m_fStepE[1]. The first layout gets none of these moves.
    return Second(
        {Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_fDifferentialE", "m_fDifferentialE"),
         Mv("m_iSensitivity2", "m_iE2Sensitivity"),
         Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2"), Mv("m_bE2On", "m_bE2ConstantE"),
         Mv("m_bE2Scan", "m_bE2Scan"), Mv("m_bE2DiffScan", "m_bE2DiffScan")});
}
// What the probe scan and approach dialogs share.
std::vector<RecordMove> ProbeCommon() {
    // The imaging dialog is not built from this list, because it names the second-electrode flag
    // m_bEOn instead of m_bE2On. A field added here reaches only ProbeApproach and ProbeScan.
    return Same({"m_fProbeE", "m_fSubstrateE", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration",
                 "m_fPulse2E", "m_fPulse2Duration", "m_fDelayTime", "m_bE2On", "m_bI2On",
                 "m_iSensitivity", "m_iSensitivity2"});
}

// Maps a technique id to its moves. A move names the record field first and the dialog field
// second, then the conversion, the record index and the dialog index. Many record fields are
// reused under unrelated names, so the meaning of a field depends on the technique: m_fStepTime
// holds times in one technique, while m_fStepTime2 holds final potentials in another. A check that
// reads such a field must be limited to the techniques that give it that meaning.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    // Built once, on the first call. The vectors stay at fixed addresses afterwards, which the
    // spans in Rows() depend on.
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE", "m_fScanRate"}), {Count("m_iSweepSegments")}, Same({"m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, Same({"m_bAutoSens", "m_bEnableFinalE", "m_bAuxiliarySignalRecording"}), E2Mode()});
        x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bAutoSens", "m_bAuxiliarySignalRecording", "m_bOpenCircuitPotentialAsTheCenterPotential"}), E2Mode()});
        x[Id::Staircase] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE"}), {Count("m_iSweepSegments")}, Same({"m_fSamplingWidth"}), {Mv("m_fPulsePeriod", "m_fStepPeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), E2Block()});
        // The hold time at the final potential is stored in m_fPreelectrolysisTime, the field that
        // bulk electrolysis (Be) uses under its own name.
        x[Id::Tafel] = Cat({Same({"m_fInitE", "m_fFinalE"}), {Count("m_iSweepSegment"), Mv("m_fPreelectrolysisTime", "m_fHoldTimeAtFinalE")}, Same({"m_fScanRate", "m_fQuietTime", "m_bAutoSens", "m_iSensitivity"})});
        // This dialog names its follow box m_bE2Step, so the default name of E2Block is
        // overridden.
        x[Id::Ca] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE"}), {Count("m_iNumberOfSteps")}, Same({"m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, Same({"m_bAuxiliarySignalRecording"}), E2Block("m_bE2Step")});
        x[Id::Cc] = Cat({Same({"m_fInitE", "m_fFinalE"}), {Count("m_iNumberOfSteps")}, Same({"m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"})});
        x[Id::Dpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), E2Block()});
        x[Id::Npv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), E2Block()});
        x[Id::Swv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), E2Block()});
        x[Id::Acv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency"}), {Mv("m_fPulsePeriod", "m_fSamplePeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_bAutoSens", "m_bAutoSensitivityScale")}, Same({"m_iBiasDcCurrent"})});
        // Copies the finished list, so this line must stay after the one for Acv. Placed earlier,
        // operator[] would create an empty entry and copy that.
        x[Id::SecondHarmonicAcv] = x[Id::Acv];
        // The one interval of the dialog is written to two record fields: entering 0.05 sets both
        // m_fSampleInterval and m_fSampleInterval2.
        x[Id::AmperometricIt] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime"}), {Scales()}, Same({"m_iSensitivity", "m_bAuxiliarySignalRecording"}), Second(Cat({Same({"m_bE2On", "m_bI2On"}), {Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")}}))});
        x[Id::Be] = Cat({{Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}, Same({"m_fEndCurrentRatio", "m_fRunTime", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity", "m_bAutoSens"})});
        x[Id::Hmv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNoOfCycles", "m_iNumberOfCycles", T::Truncate)}, Same({"m_fQuietTime", "m_iSensitivity"})});
        // m_fAvrgCycles serves two dialog lists: entries 0 to 5 go to the list of the same name
        // and entries 6 to 10 to m_iCycles[0] to [4]. The second list is converted by adding a
        // tenth and truncating, so 4.95 in entry 6 shows as 5. The points per decade are stored
        // out of dialog order: dialog entries 0 to 5 are record entries 10 down to 5, and dialog
        // entries 6 to 10 are record entries 0 to 4.
        x[Id::Impedance] = Cat({Same({"m_iImpedanceMode", "m_fInitE", "m_fHighFrequency", "m_fLowFrequency", "m_fAmplitude", "m_fQuietTime"}), {Mv("m_iBiasDcCurrent", "m_iBiasDcCurrentDuringRun")}, Els("m_iManualSensitivity", "m_iManualSensitivity", 11, 0), Els("m_fAvrgCycles", "m_fAvrgCycles", 6, 0), Els("m_fAvrgCycles", "m_iCycles", 5, 0, T::TruncatePlusTenth, 6),
            {Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 10, 0), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 9, 1), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 8, 2), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 7, 3), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 6, 4), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 5, 5),
             Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 0, 6), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 1, 7), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 2, 8), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 3, 9), Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, 4, 10)}});
        // m_fStepTime is shared by four times: entry 0 is the cathodic time, 1 the anodic time, 2
        // the hold at the high limit and 3 the hold at the low limit. Auxiliary recording later
        // clears entries 2 and 3, so these indices must agree with CpAuxHoldTimes.
        x[Id::Cp] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fStepTime", "m_fHighEHoldTime", T::Plain, 2), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fLowEHoldTime", T::Plain, 3), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")}, Same({"m_iCurrentSwitchingPriority"}), {CpAuxRadio()}});
        x[Id::Psa] = Cat({Same({"m_fDepositionE", "m_fFinalE", "m_fDepositionTime"}), {Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}, Same({"m_fQuietTime", "m_fSampleInterval"})});
        // The cycle count goes to entry 5 of m_fAvrgCycles, the entry ImptInterval reads. Change
        // both together.
        x[Id::ImpedanceTime] = Cat({Same({"m_fInitE", "m_fAmplitude", "m_fFrequency"}), {Mv("m_fAvrgCycles", "m_iCycles", T::Truncate, 5)}, Same({"m_fSampleInterval", "m_fRunTime", "m_fQuietTime"}), {Mv("m_iManualSensitivity", "m_iSensitivity", T::Plain, 1)}, Same({"m_iBiasDcCurrent"})});
        x[Id::Dpa] = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {Count("m_iNumberOfCycles")}, Same({"m_fQuietTime"}), {Scales()}, Same({"m_iSensitivity"}), {Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning")}, Second({Mv("m_bE2On", "m_bE2On"), Mv("m_bE2Scan", "m_bE2Pulse"), Mv("m_fSubstrateE2", "m_fE2Potential"), Mv("m_iSensitivity2", "m_iE2Sensitivity")})});
        x[Id::Tpa] = Cat({Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), Same({"m_fIncrE", "m_fInitE", "m_fFinalE"}), {Count("m_iNumberOfCycles")}, Same({"m_fQuietTime"}), {Scales()}, Same({"m_iSensitivity", "m_bOpenCircuit"}), Second({Mv("m_bExternalTriggerStart", "m_bExternalTriggerStart"), Mv("m_bE2On", "m_bE2On"), Mv("m_bE2Scan", "m_bE2Pulse"), Mv("m_fSubstrateE2", "m_fE2Potential"), Mv("m_iSensitivity2", "m_iE2Sensitivity")})});
        x[Id::Ddpa] = Cat({DdpaTables("m_fStepE"), Same({"m_fInitE"}), {Count("m_iNumberOfCycles")}, Same({"m_fQuietTime"}), {Scales()}, Same({"m_iSensitivity"}), {Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuit2", "m_bOpenCircuitDuringCleaning2")}});
        x[Id::CpCurrentRamp] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x[Id::Dnpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude"}), {Mv("m_fPulseWidth", "m_f1stPulseWidth")}, Same({"m_f2ndPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_bOpenCircuit", "m_bOpenCircuitAtInitialE")}});
        x[Id::ProbeImage] = Cat({Same({"m_fProbeE", "m_fSubstrateE"}), {Mv("m_bE2On", "m_bEOn")}, Same({"m_iSensitivity", "m_iSensitivity2", "m_fXDistance", "m_fYDistance", "m_fIncrDist", "m_fIncrTime", "m_iLongTravelDirection", "m_fQuietTime", "m_bReturnToOriginAfterRun", "m_bI2On", "m_iSecmMode", "m_fAmplitude", "m_fFrequency"}), {Mv("m_iBiasDcCurrent", "m_bBiasDcCurrent")}, Same({"m_bAutoSens", "m_bE1PulseOn", "m_fPulseE", "m_fPulseDuration", "m_fPulse2E", "m_fPulse2Duration", "m_fDelayTime"}),
            Second(Cat({{Mv("m_fCathodicCurrent", "m_fConstantCurrent")}, Same({"m_fCurrentTolerance", "m_fMaxZIncr", "m_iMotorSelection", "m_iImagingRevScanSpeed", "m_fXTiltRatio", "m_fYTiltRatio"})}))});
        x[Id::ProbeApproach] = Cat({ProbeCommon(), {Mv("m_fEndCurrentRatio", "m_fStopRatio"), Mv("m_fMaxZIncr", "m_fMaxIncr")}, Same({"m_fQuietTime", "m_fWithdrawDistance", "m_fStopLevel", "m_iProbeStopLevel", "m_fIncrTime", "m_iApproachSpeed"}), Second(Same({"m_iMotorSelection"}))});
        x[Id::ProbeScan] = Cat({ProbeCommon(), {Mv("m_fXDistance", "m_fTravelDistance")}, Same({"m_fIncrDist", "m_fIncrTime", "m_fQuietTime", "m_fStopLevel", "m_fStopLevelHigh", "m_iScanDirection", "m_iProbeStopLevel", "m_iSecmMode", "m_fAmplitude", "m_fFrequency"}), {Mv("m_iBiasDcCurrent", "m_bBiasDcCurrent")}, Same({"m_bAutoSens"}),
            Second(Cat({Same({"m_iMotorSelection"}), {Mv("m_fCathodicCurrent", "m_fConstantCurrent")}, Same({"m_fCurrentTolerance", "m_fImpedance", "m_fMaxZIncr", "m_fXTiltRatio", "m_fYTiltRatio"})}))});
        x[Id::Ocpt] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // The second step arrays hold sweep data here: m_fStepE2 the initial and m_fStepTime2 the
        // final potentials. m_fRunTime is the sampling interval of the steps, not a duration, and
        // SsfAux relies on that.
        x[Id::SweepStep] = Cat({Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), Same({"m_fInitE"}), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}, Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}});
        x[Id::ImpedancePotential] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency"}), {Mv("m_fAvrgCycles", "m_iCycles", T::Truncate, 5)}, Same({"m_fQuietTime"}), {Mv("m_iManualSensitivity", "m_iSensitivity", T::Plain, 1)}, Same({"m_iBiasDcCurrent"})});
        // The twelve steps of the dialog are split over two record arrays of six. Dialog entry 6
        // is m_fStepE2[0] and dialog entry 11 is m_fStepE2[5]; the times are split the same way.
        x[Id::MultiStep] = Cat({Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepE2", "m_fStepE", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), Same({"m_fInitE"}), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv")}, Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}});
        // The step arrays named for potentials hold currents for this technique, split six and six
        // as in MultiStep.
        x[Id::MultiCurrentStep] = Cat({Els("m_fStepE", "m_fStepI", 6, 0), Els("m_fStepE2", "m_fStepI", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        x[Id::Ipad] = Cat({IpadTables("m_fStepE"), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate)}, Same({"m_fQuietTime"}), {Scales()}, Same({"m_iSensitivity"})});
        // The pattern flag is moved only from the dialog to the record, so a flag left set from an
        // earlier run is never shown, and the user's answer replaces it.
        x[Id::SurfacePatterning] = Cat({{Mv("m_fProbeE", "m_fProbeE1")}, Same({"m_fProbeE2"}), {Mv("m_fSubstrateE", "m_fSubstrateE1")}, Same({"m_fSubstrateE2"}), {Mv("m_bE2On", "m_bEOn")}, Same({"m_iSensitivity", "m_iSensitivity2", "m_fXDistance", "m_fYDistance", "m_fIncrDist"}), {Mv("m_fStepTime", "m_fHoldTime1", T::Plain, 0), Mv("m_fStepTime", "m_fHoldTime2", T::Plain, 1)}, Same({"m_iLongTravelDirection", "m_bReturnToOriginAfterRun", "m_iMotorSelection"}), {Back(Mv("m_bCreateNewPattern", "m_bCreateNewPattern"))}});
        x[Id::Noise] = Cat({Same({"m_fSampleInterval", "m_fRunTime", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_iSensitivity2", "m_iPotentialGain")}, Same({"m_iMeasurementMode"})});
        x[Id::Sampling] = Cat({Same({"m_fInitE", "m_bInternalDummyCell", "m_bSimulation"}), {Mv("m_fSampleInterval2", "m_fSampleInterval"), Mv("m_fFrequency", "m_fSignalFrequency")}, Same({"m_fPhase", "m_fAmplitude", "m_iNumberOfPoints", "m_iSensitivity"}), Els("m_iGain", "m_iGain", 4, 0), Same({"m_iChannel"})});
        // The dialog has pairs of values, one for each of two sweeps, but the record lacks arrays
        // for some of them. The second value then goes to an unrelated field: the second sample
        // interval to m_fSamplingWidth, the second quiet time to m_fRunTime and the second segment
        // count to m_fAvrgCycles[6].
        x[Id::SurfaceInterrogation] = {Mv("m_fStepE2", "m_fInitE", T::Plain, 0, 0), Mv("m_fStepE2", "m_fInitE", T::Plain, 1, 1), Mv("m_fStepTime2", "m_fFinalE", T::Plain, 0, 0), Mv("m_fStepTime2", "m_fFinalE", T::Plain, 1, 1), Mv("m_fSweepScanRate", "m_fScanRate", T::Plain, 0, 0), Mv("m_fSweepScanRate", "m_fScanRate", T::Plain, 1, 1), Mv("m_fSampleInterval", "m_fSampleInterval", T::Plain, 0, 0), Mv("m_fSamplingWidth", "m_fSampleInterval", T::Plain, 0, 1),
            Mv("m_fNoOfCycles", "m_iSegments", T::Truncate, 0, 0), Mv("m_fAvrgCycles", "m_iSegments", T::Truncate, 6, 1), Mv("m_fQuietTime", "m_fQuietTime", T::Plain, 0, 0), Mv("m_fRunTime", "m_fQuietTime", T::Plain, 0, 1), Mv("m_iSensitivity", "m_iSensitivity", T::Plain, 0, 0), Mv("m_iSensitivity2", "m_iSensitivity", T::Plain, 0, 1), Mv("m_fPulseWidth", "m_fPulseWidth", T::Plain, 0, 0), Mv("m_f2ndPulseWidth", "m_fPulseWidth", T::Plain, 0, 1),
            Mv("m_fStepTime", "m_fStepSampleInterval", T::Plain, 0, 0), Mv("m_fStepTime", "m_fStepSampleInterval", T::Plain, 1, 1), Mv("m_iScanDirection", "m_iSweepStep", T::Plain, 0, 0), Mv("m_iChannel", "m_iSweepStep", T::Plain, 0, 1), Mv("m_iMotorSelection", "m_iRunAction"), Mv("m_fDelayTime", "m_fDelay"), Mv("m_fCurrentTolerance", "m_fOcpValue")};
        x[Id::Lvdt] = Cat({Same({"m_fAmplitude", "m_fFrequency"}), {Mv("m_fPulsePeriod", "m_fSampleInterval")}, Same({"m_fRunTime", "m_iSensitivity"})});
        // The two list boxes store the chosen value, not the index: entry 2 of the total points
        // stores 32768. A record value that is not in the list leaves the selection the dialog
        // came with.
        x[Id::FtAcv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fFrequency", "m_fAmplitude"}), {Mv("m_fNoOfCycles", "m_iSweepSegments", T::Truncate)}, Same({"m_fQuietTime", "m_iSensitivity"}), {ValueList("m_fCurrentTolerance", "m_iTotalDataPoints", kFtacvTotalPoints), ValueList("m_fRunTime", "m_iDataPointsPerSine", kFtacvPointsPerSine)}});
        x[Id::ZProbe] = Cat({Same({"m_fProbeE", "m_fSubstrateE", "m_bE2On", "m_iSensitivity", "m_iSensitivity2", "m_fSampleInterval", "m_fRunTime", "m_fQuietTime"}), {Mv("m_fCathodicCurrent", "m_fConstantCurrent")}, Same({"m_fMaxZIncr"}), {Mv("m_iScanDirection", "m_iSubstrateProperty")}});
        x[Id::AcAmperometry] = Same({"m_fInitE", "m_fAmplitude", "m_fFrequency", "m_fSampleInterval", "m_fRunTime", "m_fQuietTime", "m_iSensitivity"});
        // m_fStepTime holds both pulse times first, then both rest times. All four entries are in
        // use, which is why the pipeline runs TimesOntoIntervalGrid<4> for this technique.
        x[Id::Gitt] = {Mv("m_fCathodicCurrent", "m_fAnodicCurrent"), Mv("m_fAnodicCurrent", "m_fCathodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fAnodicPulseTime", T::Plain, 0), Mv("m_fStepTime", "m_fCathodicPulseTime", T::Plain, 1), Mv("m_fStepTime", "m_fAnodicRestTime", T::Plain, 2), Mv("m_fStepTime", "m_fCathodicRestTime", T::Plain, 3), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        // Only entries 0 and 1 of m_fStepTime belong to this technique, the pulse and the rest, so
        // its grid step is TimesOntoIntervalGrid<2>.
        x[Id::Pitt] = {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fIncrE", "m_fPotentialIncrement"), Mv("m_fStepTime", "m_fPulseTime", T::Plain, 0), Mv("m_fStepTime", "m_fRestTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        // clang-format on
        return x;
    }();
    return m;
}

// ---- rows --------------------------------------------------------------------------------

// clang-format off
const RowEdit kEdits[] = {
    {.id = Id::Cv,   .before = CvBefore,  .after = CvAfter,  .beforeName = "CvBefore",  .afterName = "CvAfter"},
    {.id = Id::Lsv,  .before = LsvBefore, .after = LsvAfter, .beforeName = "LsvBefore", .afterName = "LsvAfter"},
    {.id = Id::Ca,   .cls = "CCa23C", .beforeStore = MinimumSampleInterval<P>, .beforeStoreName = "MinimumSampleInterval", .bothClasses = true, .cls2 = "CCa24C"},
    {.id = Id::AmperometricIt, .cls = "CIt23C", .beforeStore = MinimumSampleInterval<P>, .beforeStoreName = "MinimumSampleInterval", .bothClasses = true, .cls2 = "CIt24C"},
    {.id = Id::Psa,  .before = PsaBefore, .beforeName = "PsaBefore"},
    {.id = Id::ProbeImage, .before = ModeToThreeButtons, .after = ModeFromThreeButtons, .beforeName = "ModeToThreeButtons", .afterName = "ModeFromThreeButtons"},
    {.id = Id::ProbeScan,  .before = PscBefore, .after = ModeFromThreeButtons, .beforeName = "PscBefore", .afterName = "ModeFromThreeButtons"},
    {.id = Id::Impedance,  .cls = "CImp26D", .bothClasses = true},
    {.id = Id::MultiCurrentStep, .cls = "CCpcs26C", .bothClasses = true},
};
// Applies to the second layout alone, where the dialog is told to show its twelve-entry
// sensitivity lists; the first layout leaves the member untouched.
const RecordPreset kTpaList[] = {{.member = "m_iSensitivityList", .value = 1, .slot = 1}};
// clang-format on

const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        std::vector<RecordDispatchRow> out;
        // Each row is taken by value, so the changes below stay out of the selected series' own
        // table.
        for (RecordDispatchRow r : DerivedRows(SelectedSeriesPolicy().rows, kEdits)) {
            // Moves and presets are looked up by the first id only. A row that covers several ids
            // gives all of them the moves of that first id, and a row without ids would break this
            // line.
            const int id = *r.ids.begin();
            // Rows that choose their class by instrument model use this record's own choice. A
            // model it does not know opens no dialog and shows no message.
            if (r.by == ClassBy::Model) r.pick = ProbeModel;
            // Presets are set on every row, so nothing is inherited from the selected series'
            // table.
            r.presets = id == Id::Tpa ? std::span<const RecordPreset>(kTpaList)
                                  : std::span<const RecordPreset>();
            // An id without an entry gets an empty span: its row stays, but no field is moved.
            auto it = AllMoves().find(id);
            r.moves = it == AllMoves().end() ? std::span<const RecordMove>()
                                             : std::span<const RecordMove>(it->second);
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

using RecordRules::DoubleWhileAbove;

using SharedRecordRules::kDoublingCap;

P& Self(const CheckContext& c) {
    return c.Self<P>();
}


// CV, LSV: the auxiliary channel takes the second electrode's input; a swap of a single
// electrode only keeps up with slow scans.
void SweepChannelOptions(const CheckContext& c) {
    P& p = Self(c);
    // Runs before the swap test below, so a swap dropped for the auxiliary channel raises no
    // warning.
    if (p.m_bAuxiliarySignalRecording) {
        p.m_bSwapElectrode1And2 = p.m_bE2On = p.m_bE2Scan = p.m_bE2DiffScan = 0;
    }
    // The limit itself is allowed: 6.25 V/s keeps the swap, 7 V/s clears it with warning 18. With
    // the second electrode in use in one of its three modes, this limit does not apply.
    if (p.m_bSwapElectrode1And2 && !p.m_bE2On && !p.m_bE2Scan && !p.m_bE2DiffScan &&
        p.m_fScanRate > 6.25) {
        p.m_bSwapElectrode1And2 = 0;
        c.Warn(18);
    }
}
void CaChannelOptions(const CheckContext& c) {
    P& p = Self(c);
    if (p.m_bAuxiliarySignalRecording) p.m_bE2On = p.m_bE2Scan = p.m_bSwapElectrode1And2 = 0;
}
void ItChannelOptions(const CheckContext& c) {
    P& p = Self(c);
    if (p.m_bAuxiliarySignalRecording) p.m_bE2On = p.m_bI2On = 0;
}
// SSF: the auxiliary channel needs slow sweeps and slow step sampling.
void SsfAux(const CheckContext& c) {
    P& p = Self(c);
    // m_fRunTime is the sampling interval of the steps here. Both limits leave room for rounding,
    // so an interval of 0.001 and a sweep rate of 1 still pass.
    bool fast = p.m_fRunTime < 0.000999;
    // Every entry of the array counts; one rate above the limit is enough to drop the auxiliary
    // channel, and this happens without a warning.
    for (float r : p.m_fSweepScanRate) fast = fast || r > 1.0001;
    if (fast) p.m_bAuxiliarySignalRecording = 0;
}
// STEP: the second electrode cannot be sampled faster than 0.2 ms.
void StepSecondElectrodeFloor(const CheckContext& c) {
    P& p = Self(c);
    // The negated comparison also catches a NaN interval, which a plain less-than would let
    // through. With the second electrode off the interval is left alone, even when it is zero.
    if ((p.m_bE2On || p.m_bE2Scan || p.m_bE2DiffScan) && !(p.m_fSampleInterval >= 0.0002))
        p.m_fSampleInterval = 0.0002f;
}
// PITT, GITT: the pulse and rest times (and the two further ones of GITT) on the interval grid.
template <int N>
void TimesOntoIntervalGrid(const CheckContext& c) {
    P& p = Self(c);
    // The span below takes the first N pointers, so N may not exceed 4. For PITT a pulse of 10000
    // s at 0.1 s would need 100000 points, more than 16 bits can count; the interval becomes 0.2
    // s, which needs 50000.
    float* times[4] = {&p.m_fStepTime[0], &p.m_fStepTime[1], &p.m_fStepTime[2], &p.m_fStepTime[3]};
    RecordRules::TimesOntoIntervalGrid(c.rec, std::span(times, N), true);
}
void ImpFrequencies(const CheckContext& c) {
    // The shared rule chooses between two warnings, so their codes are passed in here instead of
    // standing in the step table. In galvanostatic mode 100000 Hz is cut to 10000 Hz with warning
    // 15.
    RecordRules::ImpFrequencies(c.rec, c.warn, {.galvanostatic = 15, .ft = 17});
}
void ImptInterval(const CheckContext& c) {
    // Entry 5 is where the dialog's cycle count is stored. Three cycles at 5 Hz last 0.6 s, so an
    // interval of 0.5 s is raised to 1 s.
    RecordRules::ImptInterval(c.rec, "m_fAvrgCycles", 5);
}
void AcAmperometryInterval(const CheckContext& c) {
    RecordRules::AcAmperometryInterval(c.rec);
}
// PSC: the Z scan of the 2620 has no constant-current modes.
void PscZMode(const CheckContext& c) {
    P& p = Self(c);
    // Must run before ProbeSecondChannel. With the mode back at 0, the second channel is kept and
    // no further warning follows.
    if (p.m_iModel == 2620 && p.m_iScanDirection == 2 &&
        (p.m_iSecmMode == 2 || p.m_iSecmMode == 4)) {
        p.m_iSecmMode = 0;
        c.Warn(8);
    }
}
// SECM, SPC: constant current needs the piezo positioner.
void ConstantCurrentNeedsPiezo(const CheckContext& c) {
    P& p = Self(c);
    // Also comes before ProbeSecondChannel, so an image falling back to mode 0 keeps its second
    // current channel.
    if (p.m_iSecmMode == 2 && p.m_iMotorSelection != 2) {
        c.Warn(27);
        p.m_iSecmMode = 0;
    }
}
// SECM, PSC: which probe modes leave a second channel.
void ProbeSecondChannel(const CheckContext& c) {
    P& p = Self(c);
    // Mode 1 excludes the second electrode altogether, while modes 2, 3 and 4 give up only its
    // current and leave m_bE2On as it is. Other modes, 0 among them, change nothing. A warning
    // appears only when a flag was really set.
    switch (p.m_iSecmMode) {
        case 1:
            if (p.m_bI2On || p.m_bE2On) {
                c.Warn(10);
                p.m_bI2On = p.m_bE2On = 0;
            }
            break;
        case 2:
        case 4:
            if (p.m_bI2On) {
                c.Warn(11);
                p.m_bI2On = 0;
            }
            break;
        case 3:
            if (p.m_bI2On) {
                c.Warn(14);
                p.m_bI2On = 0;
            }
            break;
        default:
            break;
    }
}
// SECM, PSC: the positioner moves at most 1500 um/s.
void ProbeSpeed(const CheckContext& c) {
    P& p = Self(c);
    // The speed limit is checked only when neither pulse has a positive duration. A NaN duration
    // also fails this test and skips the check.
    if (!(p.m_fPulseDuration <= 0 && p.m_fPulse2Duration <= 0)) return;
    const double d = p.m_fIncrDist;
    if (!std::isfinite(d)) return;
    // Doubles the increment time until the speed is within the limit. An increment of 10 um in
    // 0.001 s is 10000 um/s; the time goes to 0.002, 0.004 and 0.008 s, where 1250 um/s passes.
    // The cap bounds the number of doublings, and warning 19 comes once, only if the time changed.
    // An increment time of zero stays zero.
    if (DoubleWhileAbove(
            p.m_fIncrTime, 1500, [d](float t) { return d / t; }, kDoublingCap))
        c.Warn(19);
}

using namespace RecordSteps;
// These techniques take a high and a low limit from their dialogs but no initial potential.
constexpr TechniqueSet kSwapOnly = Techs({Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep, Id::Gitt, Id::Pitt});

// The windows and channel options, the grids and timings the two-channel records share, then
// the impedance and probe checks.
// clang-format off
const CheckStep kChannelOptions[] = {
    {.techs = Techs({Id::Cv, Id::Lsv}),             .rule = SweepChannelOptions, .warning = 18},
    {.techs = Techs({Id::Ca}),                  .rule = CaChannelOptions},
    {.techs = Techs({Id::AmperometricIt}),                  .rule = ItChannelOptions},
    {.techs = Techs({Id::SweepStep}),                 .rule = SsfAux},
    {.techs = Techs({Id::MultiStep}),                .rule = StepSecondElectrodeFloor},
    {.techs = Techs({Id::Pitt}),                .rule = TimesOntoIntervalGrid<2>},
    {.techs = Techs({Id::Gitt}),                .rule = TimesOntoIntervalGrid<4>},
    {.techs = Techs({Id::Cv, Id::Lsv}),             .rule = SharedCheckSteps::SweepIntervalLadder},
};
// PscZMode and ConstantCurrentNeedsPiezo can reset the probe mode, so they stay above
// ProbeSecondChannel, which decides by that mode. ProbeSpeed comes after ProbeIncrementPoints
// because that step can enlarge the increment distance and so raise the speed.
const CheckStep kImpedanceAndProbe[] = {
    {.techs = Techs({Id::Impedance}),                 .rule = ImpFrequencies},
    {.techs = Techs({Id::ImpedanceTime}),                .rule = ImptInterval},
    {.techs = Techs({Id::AcAmperometry}),                .rule = AcAmperometryInterval},
    {.techs = Techs({Id::ProbeScan}),                 .rule = SharedCheckSteps::ZeroDistance, .warning = 4},
    {.techs = Techs({Id::ProbeScan}),                 .rule = PscZMode, .warning = 8},
    {.techs = Techs({Id::ProbeImage, Id::SurfacePatterning}),           .rule = SharedCheckSteps::ProbeIncrementPoints, .warning = 2},
    {.techs = Techs({Id::ProbeImage, Id::SurfacePatterning}),           .rule = ConstantCurrentNeedsPiezo, .warning = 27},
    {.techs = Techs({Id::ProbeImage, Id::ProbeScan}),           .rule = ProbeSecondChannel},
    {.techs = Techs({Id::ProbeImage, Id::ProbeScan}),           .rule = ProbeSpeed, .warning = 19},
};
// clang-format on
const std::vector<CheckStep> kPipeline = SharedCheckSteps::JoinSteps(
    {SharedCheckSteps::CpHoldWindows(kSwapOnly, SharedCheckSteps::CpAuxHoldTimes<P>), kChannelOptions,
     SharedCheckSteps::TwoChannelGrids("m_fPreelectrolysisTime", 0,
                                    {.techs = Techs({Id::MultiStep}), .rule = SharedCheckSteps::StepBudget, .limit = 2234, .warning = 20}),
     kImpedanceAndProbe});

}  // namespace

// An id without a row goes to InvalidTechnique, which shows a message; the record is still
// converted and checked afterwards. The policy stores the addresses of both scales, so these must
// refer to objects that live as long as the policy.
QEL_SERIES_POLICY(CParam26D, .rows = Rows(), .noRow = SharedRecordRules::InvalidTechnique,
                  .scale = &SelectedSeriesScale(), .scale2 = &SecondChannelScale())
QEL_SERIES_WARNINGS(CParam26D, SeriesText::kWarnings26D)

int CParam26D::EditTechniqueParams() {
    // The result is 1 for an id without a dialog as well, so a caller cannot use it to tell
    // whether the technique exists.
    return RunRecordDispatch(*this, Policy());
}

void CParam26D::CheckParams() {
    // Needs no dialog, so it can be run directly on a record whose fields were set by code.
    RunCheckPipeline(RefOf(*this), kPipeline, WarnOf<P>);
}

// kPipeline is filled at run time, and objects in one source file are initialised in order of
// definition. This line must therefore stay below it, or the count would be taken from a vector
// not yet built.
const size_t CParam26D::kCheckSteps = std::size(kPipeline);
