/*
 * Ties a parameter record to its technique dialogs and checks its values. AllMoves lists, by
 * technique, which record field feeds which dialog member; MakeRows adds the rules that run before
 * the dialog, before storing and after it, and the policy macro takes the finished rows. The
 * checks are a separate path: kPipeline joins windows, two-channel limits, the record's own steps
 * and the grids, in that order, and goes to the record definition. Many record fields serve
 * several techniques under different dialog names, so a rule must read a field in the sense its
 * technique's moves give it.
 */
#include "series/Param25D.h"

#include <map>

#include "techniques/ParamDialog.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesMoveTables.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam25D;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- dispatch ------------------------------------------------------------------------------

// The second layouts with On and follow boxes (`follow`: Scan, Step or Pulse) and a potential.
std::vector<RecordMove> FormA(const char* follow, const char* potential = "m_fStepE", int element = 1) {
    // The potential normally sits in element 1 of the record's m_fStepE. DPA and TPA pass
    // m_fSubstrateE2 with element 0 instead, because they keep their own step potentials in
    // m_fStepE and would collide with it.
    return SecondElectrode(follow, potential, element, kE2Fields);
}
// The second CV and LSV layouts keep the electrode 2 mode as three flags; the dialog derives
// its radio from them.
std::vector<RecordMove> FormB() {
    // In a move the record's field comes first and the dialog's member second: the record's
    // m_bE2On is the dialog's m_bE2ConstantE. The potential shares m_fStepE element 1 with FormA.
    return Second({Mv("m_bE2On", "m_bE2ConstantE"), Mv("m_bE2Scan", "m_bE2Scan"),
                   Mv("m_bE2DiffScan", "m_bE2DiffScan"), Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_bSwapElectrode1And2", "m_bSwapElectrode1And2"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity")});
}
// The record holds the polarity as a float while the dialogs use integers, hence the truncation.
// CV, CA and CP share this one field under three dialog names.
RecordMove Polarity(const char* member) {
    return Mv("m_fInitialScanPolarity", member, T::Truncate);
}

const std::map<int, std::vector<RecordMove>>& AllMoves() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Building in a local map lets a later entry reuse an earlier one.
    static const std::map<int, std::vector<RecordMove>> m = [] {
        std::map<int, std::vector<RecordMove>> x;
        // clang-format off
        x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bAutoSens", "m_bEnableFinalE", "m_bAuxiliarySignalRecording"}), {Count("m_iSweepSegments"), Polarity("m_iInitialScanPolarity")}, FormB()});
        x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity", "m_bAutoSens", "m_bAuxiliarySignalRecording", "m_bOpenCircuitPotentialAsTheCenterPotential"}), FormB()});
        x[Id::Staircase] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fSamplingWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iSweepSegments"), Mv("m_fPulsePeriod", "m_fStepPeriod")}, FormA("m_bE2Scan")});
        // The hold time at the final potential has no field of its own and is kept in
        // m_fPreelectrolysisTime.
        x[Id::Tafel] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fQuietTime", "m_bAutoSens", "m_iSensitivity"}), {Count("m_iSweepSegment"), Mv("m_fPreelectrolysisTime", "m_fHoldTimeAtFinalE")}});
        x[Id::Ca] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording"}), {Count("m_iNumberOfSteps"), Polarity("m_iInitialStepPolarity")}, FormA("m_bE2Step")});
        x[Id::Cc] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Count("m_iNumberOfSteps")}});
        x[Id::Dpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[Id::Npv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[Id::Swv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
        x[Id::SecondHarmonicAcv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity", "m_iBiasDcCurrent"}), {Mv("m_fPulsePeriod", "m_fSamplePeriod"), Mv("m_bAutoSens", "m_bAutoSensitivityScale")}});
        // Starts from the second harmonic list, so that entry must be filled first. Indexing a
        // missing map key creates an empty list, so swapping the two lines would drop the shared
        // moves without an error.
        x[Id::Acv] = Cat({x[Id::SecondHarmonicAcv], FormA("m_bE2Scan")});
        x[Id::AmperometricIt] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2")}, Same({"m_fQuietTime", "m_iSensitivity", "m_bAuxiliarySignalRecording", "m_i1stFilterType", "m_i2ndFilterType", "m_i1stFilterPoints", "m_i2ndFilterPoints", "m_f1stFilterCutoffFreq", "m_f2ndFilterCutoffFreq"}), {Scales()}, SecondCurrent("m_bE2On")});
        x[Id::Be] = Cat({Same({"m_fEndCurrentRatio", "m_fRunTime", "m_fPreelectrolysisE", "m_fPreelectrolysisTime", "m_iSensitivity", "m_bAutoSens"}), {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}});
        // Frequency and cycle count are floats in the record but integers in this dialog, so both
        // are truncated.
        x[Id::Hmv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNoOfCycles", "m_iNumberOfCycles", T::Truncate)}});
        // The two durations share the m_fStepTime array: element 0 is cathodic, element 1 anodic.
        // The potential limits use m_fHighE and m_fLowE.
        x[Id::Cp] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent", "m_iCurrentSwitchingPriority", "m_bAuxiliarySignalRecording"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")}});
        x[Id::Psa] = Cat({Same({"m_fDepositionE", "m_fDepositionTime", "m_fFinalE", "m_fQuietTime", "m_fSampleInterval"}), {Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}});
        x[Id::Dpa] = Cat({Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {Count("m_iNumberOfCycles"), Scales(), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning")}, FormA("m_bE2Pulse", "m_fSubstrateE2", 0)});
        // The three potentials and durations of the dialog are spread over m_fStepE and
        // m_fStepTime, which is why the second electrode's potential needs m_fSubstrateE2.
        x[Id::Tpa] = Cat({Same({"m_fIncrE", "m_fInitE", "m_fFinalE", "m_fQuietTime", "m_iSensitivity", "m_bOpenCircuit"}), Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), {Count("m_iNumberOfCycles"), Scales()}, Second(Same({"m_bExternalTriggerStart"})), FormA("m_bE2Pulse", "m_fSubstrateE2", 0)});
        x[Id::Ddpa] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), DdpaTables("m_fStepE"), {Count("m_iNumberOfCycles"), Scales(), Mv("m_bOpenCircuit", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuit2", "m_bOpenCircuitDuringCleaning2")}});
        // The ramp borrows fields: m_fCathodicCurrent is its initial current, m_fAnodicCurrent its
        // final one, and m_fScanRate a rate of current, not potential.
        x[Id::CpCurrentRamp] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x[Id::Dnpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_f2ndPulseWidth", "m_fSamplingWidth", "m_fPulsePeriod", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_fPulseWidth", "m_f1stPulseWidth"), Mv("m_bOpenCircuit", "m_bOpenCircuitAtInitialE")}});
        x[Id::Ocpt] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // Here several fields hold something other than their names say: m_fStepE2 has the initial
        // and m_fStepTime2 the final sweep potentials, and m_fRunTime is the sample interval of
        // the steps. SsfAux relies on the last.
        x[Id::SweepStep] = Cat({Same({"m_fInitE", "m_fQuietTime"}), {SsfSensitivityOnTopMilliRecord()}, Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepTime", "m_fStepTime", 6, 0), {Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}, Els("m_fStepE2", "m_fSweepInitE", 6, 0), Els("m_fStepTime2", "m_fSweepFinalE", 6, 0), Els("m_fSweepScanRate", "m_fSweepScanRate", 6, 0), {Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI")}});
        // The dialog has one run of twelve steps, the record two arrays of six. Dialog steps 0 to
        // 5 go to m_fStepE and m_fStepTime, 6 to 11 to the arrays ending in 2; dialog element 7 is
        // thus element 1 of m_fStepE2.
        x[Id::MultiStep] = Cat({Same({"m_fInitE", "m_fQuietTime", "m_iSensitivity"}), Els("m_fStepE", "m_fStepE", 6, 0), Els("m_fStepE2", "m_fStepE", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv")}});
        // The same split as for potential steps, but the values in m_fStepE and m_fStepE2 are
        // currents.
        x[Id::MultiCurrentStep] = Cat({Els("m_fStepE", "m_fStepI", 6, 0), Els("m_fStepE2", "m_fStepI", 6, 6), Els("m_fStepTime", "m_fStepTime", 6, 0), Els("m_fStepTime2", "m_fStepTime", 6, 6), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        x[Id::Ipad] = Cat({Same({"m_fQuietTime", "m_iSensitivity"}), IpadTables("m_fStepE"), {Mv("m_fNoOfCycles", "m_iNoOfCycles", T::Truncate), Scales()}});
        // For this technique m_iSensitivity2 is the potential gain index, not a second channel's
        // sensitivity.
        x[Id::Noise] = Cat({Same({"m_fSampleInterval", "m_fRunTime", "m_fQuietTime", "m_iSensitivity", "m_iMeasurementMode"}), {Mv("m_iSensitivity2", "m_iPotentialGain")}});
        // clang-format on
        return x;
    }();
    return m;
}

// ---- rules around the dialogs ----------------------------------------------------------

// Automatic sensitivity cannot follow more than about ten points a second (five before the
// second LSV layout); the auxiliary channel only records slow sweeps.
void SweepFlags(P& p, double ratio, double rate) {
    // Rate over interval is points per second: 0.01 V/s at 1 mV gives 10 and keeps Auto Sens, 0.02
    // V/s gives 20 and clears it. The callers' limits lie slightly above the round number so that
    // float rounding does not clear a value right on it. A zero interval with a positive rate
    // divides to infinity and clears it too.
    if (double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio) p.m_bAutoSens = 0;
    if (p.m_fScanRate > rate) p.m_bAuxiliarySignalRecording = 0;
}
void CvFlags(const RecordDispatchCtx& c) {
    // Runs on both sides of the dialog: before, so that it opens with flags that fit the stored
    // rate, and after, because the user may have changed rate, interval or flag.
    SweepFlags(c.Self<P>(), 10.001, 0.2500001);
}
void LsvBefore(const RecordDispatchCtx& c) {
    // At 6 points a second, such as 0.006 V/s at 1 mV, the second layout opens with Auto Sens
    // cleared while the first keeps it. LsvAfter uses ten for both, so a user who ticks it again
    // at that rate keeps it.
    SweepFlags(c.Self<P>(), c.second ? 5.001 : 10.001, 0.25001);
}
void LsvAfter(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 10.001, c.second ? 0.2500001 : 0.25001);
}
// SSF: fast sweeps or fast step sampling leave no time for the auxiliary channel.
void SsfAux(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // One sweep above the limit is enough to clear the flag for the whole run; 0.2 V/s still
    // passes.
    for (float r : p.m_fSweepScanRate) {
        if (r > 0.2001) p.m_bAuxiliarySignalRecording = 0;
    }
    // m_fRunTime holds the step sample interval here, so 5 ms keeps the flag and 4 ms clears it.
    // The negated comparison also clears it for a value that is not a number.
    if (!(p.m_fRunTime >= 0.004999)) p.m_bAuxiliarySignalRecording = 0;
}
// The instrument samples no faster than once a microsecond.
void MinimumSampleInterval(const RecordDispatchCtx& c) {
    // Works on the dialog's member, not the record's field, because it runs before the values are
    // stored. Without a dialog or such a member there is nothing to do.
    float* si = c.dialog ? c.dialog->FloatMember("m_fSampleInterval") : nullptr;
    // The limit lies just under 1e-6 so that an entry of exactly one microsecond passes despite
    // float rounding. An entry of 5e-7 brings warning 26 and becomes 1e-6.
    if (!si || !(*si < 9.9999e-07)) return;
    c.Self<P>().ShowWarning(26);
    *si = 1e-6f;
}

// The record's rules around its dialogs, and the classes of its own second layouts.
std::vector<RecordDispatchRow> MakeRows() {
    // clang-format off
    const RowEdit edits[] = {
        {.id = Id::Cv,             .cls = "CCv2500C", .before = CvFlags, .after = CvFlags, .beforeName = "CvFlags", .afterName = "CvFlags", .bothClasses = true, .cls2 = "CCv2502D"},
        {.id = Id::Lsv,            .cls = "CLsv2500C", .before = LsvBefore, .after = LsvAfter, .beforeName = "LsvBefore", .afterName = "LsvAfter", .bothClasses = true, .cls2 = "CLsv2502D"},
        {.id = Id::Ca,             .before = AuxAtLeast5ms, .beforeStore = MinimumSampleInterval, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
        {.id = Id::Acv,            .cls = "CAcv23C", .bothClasses = true, .cls2 = "CAcv252d"},
        {.id = Id::AmperometricIt, .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
        {.id = Id::Cp,             .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.id = Id::Psa,            .before = PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::SweepStep,      .before = SsfAux, .after = SsfAux, .beforeName = "SsfAux", .afterName = "SsfAux"},
    };
    // clang-format on
    return Series25Rows(AllMoves(), edits);
}

// ---- checks ------------------------------------------------------------------------------

P& Self(const CheckContext& c) {
    return c.Self<P>();
}

// STEP: sampling faster than 0.2 ms is not offered.
void StepIntervalFloor(const CheckContext& c) {
    float& si = Self(c).m_fSampleInterval;
    // Raises the interval without a warning: 0.0001 becomes 0.0002, as do zero, negative values
    // and a value that is not a number. The step is listed ahead of StepBudget, so the point count
    // there starts from the raised interval.
    if (!(si >= 0.0002)) si = 0.0002f;
}

using namespace RecordSteps;
using namespace SharedCheckSteps;

// The windows and two-channel limits, the record's own checks, the grids and timings.
const CheckStep kWindows[] = {QEL_SERIES_WINDOW_STEPS};
// clang-format off
const CheckStep kOwnChecks[] = {
    {.techs = Techs({Id::Acv}),         .rule = FrequencyTwoChannels, .limit = 1000, .warning = 14},
    {.techs = Techs({Id::SweepStep}),   .rule = SsfSecondElectrode},
    {.techs = Techs({Id::MultiStep}),   .rule = StepIntervalFloor},
    {.techs = Techs({Id::Cv, Id::Lsv}), .rule = SweepIntervalLadder, .field = "m_bAuxiliarySignalRecording"},
};
// clang-format on
const std::vector<CheckStep> kPipeline =
    JoinSteps({kWindows, TwoChannelLimits(), kOwnChecks,
               TwoChannelGrids("m_fPreelectrolysisTime", 0, {.techs = Techs({Id::MultiStep}), .rule = StepBudget, .warning = 20})});

}  // namespace

// An id without a dialog opens nothing and says nothing.
QEL_SERIES_POLICY(CParam25D, .rows = Once<MakeRows>(), .scale = &LeadingDigitChargeScale(), .scale2 = &LeadingDigitScale())
QEL_SERIES_TWO_SNAPS(CParam25D, LeadingDigitChargeScale(), true, m_fSensitivity, LeadingDigitScale(), m_fSensitivity2)
QEL_SERIES_WARNINGS(CParam25D, SeriesText::kWarnings25D)

QEL_SERIES_RECORD_DEFINE(CParam25D, kPipeline, WarnOf<P>)
