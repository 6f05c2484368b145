/*
 * Defines how the record trades values with its dialogs, technique by technique, and how the
 * values are then checked. AllMoves builds one ordered move list per technique id, MakeRows adds
 * the rules that run around certain dialogs, and the pipeline joins shared steps with the record's
 * own checks. The dispatch context tells whether a second layout is in use, which changes the LSV
 * limits and the sampling rule. Many dialogs store different quantities in one shared field, so
 * renaming or resizing a field has to be followed through all the lists that mention it.
 */
#include "series/Param25C.h"

#include <climits>
#include <map>

#include "techniques/ParamDialog.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"
#include "series/SeriesMoveTables.h"

namespace {

using P = CParam25C;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- rules around the dialogs ----------------------------------------------------------

// Automatic sensitivity cannot follow more than `ratio` points a second (ratio 0: left alone);
// the auxiliary channel records sweeps up to `rate` and needs 1 mV sampling, which the first
// layouts always get.
void SweepFlags(const RecordDispatchCtx& c, double ratio, double rate) {
    // Works in three steps on the record itself, whose order matters: the ratio is taken with the
    // interval as entered, the rate limit may then clear the auxiliary flag, and only afterwards
    // is the interval raised.
    P& p = c.Self<P>();
    // Volts per second over volts per point gives points per second: 0.02 V/s at 1 mV is 20 and
    // clears the flag at a limit of 10.001. A zero interval with a positive rate gives infinity
    // and clears it too.
    if (ratio > 0 && double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio)
        p.m_bAutoSensitivityScale = 0;
    if (p.m_fScanRate > rate) p.m_bAuxiliarySignalRecording = 0;
    // In a second layout the interval is raised only if the auxiliary flag survived the line
    // above: at 0.5 V/s and 0.5 mV the flag goes and 0.5 mV stays. In a first layout 0.5 mV
    // becomes 1 mV either way.
    if ((!c.second || p.m_bAuxiliarySignalRecording) && !(p.m_fSampleInterval >= 0.001))
        p.m_fSampleInterval = 0.001f;
}
// Runs both before the flags are shown and after the dialog, with the same limits. Unlike in the
// second LSV layout, a tick for automatic sensitivity above ten points a second does not survive
// OK.
void CvFlags(const RecordDispatchCtx& c) {
    SweepFlags(c, 10.001, 0.2500001);
}
// At 8 mV/s and 1 mV the ratio is 8, so the second layout opens with automatic sensitivity cleared
// and the first leaves it alone.
void LsvBefore(const RecordDispatchCtx& c) {
    SweepFlags(c, c.second ? 5.001 : 10.001, 0.25001);
}
// The second LSV layout's Auto Sens choice stands after OK.
void LsvBack(const RecordDispatchCtx& c) {
    // A ratio of 0 makes SweepFlags skip its first test, so in the second layout only the
    // auxiliary flag and the interval can still change. The first layout gets the limits of
    // LsvBefore again.
    SweepFlags(c, c.second ? 0 : 10.001, c.second ? 0.2500001 : 0.25001);
}

// ---- moves -------------------------------------------------------------------------------

// The second layouts with On and follow boxes (`follow`: Scan, Step or Pulse) and a potential.
std::vector<RecordMove> FormA(const char* follow, const char* potential = "m_fStepE", int element = 1) {
    // By default the potential is m_fStepE[1]. Techniques that fill m_fStepE with their own pulse
    // potentials, DPA and TPA, pass m_fElectrode2Potential instead, so that electrode 2 does not
    // overwrite one of them.
    return SecondElectrode(follow, potential, element);
}
// The second CV and LSV layouts keep the electrode 2 mode as three flags; the dialog derives
// its radio from them.
std::vector<RecordMove> FormB() {
    // Second limits these moves to the second layouts. Constant E is the record's m_bElectrode2On,
    // the flag that FormA techniques use as their plain On switch.
    return Second({Mv("m_bElectrode2On", "m_bE2ConstantE"), Mv("m_bElectrode2Scan", "m_bE2Scan"),
                   Mv("m_bElectrode2DiffScan", "m_bE2DiffScan"),
                   Mv("m_fStepE", "m_fE2Potential", T::Plain, 1),
                   Mv("m_fDifferentialE", "m_fDifferentialE"),
                   Mv("m_iSensitivity2", "m_iE2Sensitivity")});
}
// Writes the dialog's whole number to both counters. After a CV with 3 segments m_fNumberOfCycles
// is 3 as well, and that is what MultiStep or IPAD will show; those dialogs in turn leave
// m_fSweepSegments alone.
RecordMove Count(const char* member) {
    return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fNumberOfCycles");
}
// The record keeps the polarity as a float while the dialog has an integer choice, hence the
// truncation.
RecordMove Polarity(const char* member) {
    return Mv("m_fInitialScanPolarity", member, T::Truncate);
}
// Shared by i-t and the pulse techniques, so that they all convert the stored scale count to and
// from the dialog's index in the same way.
RecordMove Scales() {
    return Mv("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
}

// The map is static and returned by reference, so the lists are built on the first call and stay
// valid for the rows made from them.
const std::map<int, std::vector<RecordMove>>& AllMoves() {
    struct Make : SeriesMoveNames {
        std::map<int, std::vector<RecordMove>> operator()() const {
            std::map<int, std::vector<RecordMove>> x;
            // The same rule on both sides of the aux move: the In step settles the flag before the
            // dialog shows it, the Back step looks at what the user returned. The interval must be
            // moved earlier in the list, as CA and i-t do, for the Back step to see the new one.
            const RecordMove timeAuxIn = Step(AuxAtLeast5ms, "AuxAtLeast5ms", ParamDir::In);
            const RecordMove timeAuxBack = Step(AuxAtLeast5ms, "AuxAtLeast5ms", ParamDir::Back);
            const std::vector<RecordMove> filters = {Mv("m_i1stFilterType", "m_i1stFilterType"), Mv("m_i2ndFilterType", "m_i2ndFilterType"), Mv("m_i1stFilterPoints", "m_i1stFilterPoints"), Mv("m_i2ndFilterPoints", "m_i2ndFilterPoints"), Mv("m_f1stFilterCutoffFreq", "m_f1stFilterCutoffFreq"), Mv("m_f2ndFilterCutoffFreq", "m_f2ndFilterCutoffFreq")};
            // clang-format off
            x[Id::Cv] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE", "m_fFinalE", "m_fScanRate"}), {Count("m_iSweepSegments")}, Same({"m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), {Polarity("m_iInitialScanPolarity")}, FormB(), {Step(CvFlags, "CvFlags", ParamDir::In), autoSens, Mv("m_bEnableFinalE", "m_bEnableFinalE"), aux}});
            // Rate and interval lead the list because LsvBack needs them already stored. LsvBefore
            // stands ahead of the two flags it may clear, and LsvBack behind them.
            x[Id::Lsv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval", "m_fQuietTime", "m_iSensitivity"}), {Step(LsvBefore, "LsvBefore", ParamDir::In), autoSens, aux, Step(LsvBack, "LsvBack", ParamDir::Back), Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential")}, FormB()});
            x[Id::Staircase] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE"}), {Count("m_iSweepSegments")}, Same({"m_fSamplingWidth", "m_fStepPeriod", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
            // The hold time at the final potential shares m_fHoldTime with the preelectrolysis
            // time of BE.
            x[Id::Tafel] = Cat({Same({"m_fInitE", "m_fFinalE"}), {Count("m_iSweepSegment"), Mv("m_fHoldTime", "m_fHoldTimeAtFinalE")}, Same({"m_fScanRate", "m_fQuietTime"}), {autoSens, Mv("m_iSensitivity", "m_iSensitivity")}});
            x[Id::Ca] = Cat({Same({"m_fInitE", "m_fHighE", "m_fLowE"}), {Count("m_iNumberOfSteps")}, Same({"m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"}), {Polarity("m_iInitialStepPolarity"), timeAuxIn, aux, timeAuxBack}, FormA("m_bE2Step")});
            // CC takes its two potentials from the initial and final fields, where CA uses
            // initial, high and low.
            x[Id::Cc] = Cat({Same({"m_fInitE", "m_fFinalE"}), {Count("m_iNumberOfSteps")}, Same({"m_fSampleInterval", "m_fPulseWidth", "m_fQuietTime", "m_iSensitivity"})});
            x[Id::Dpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fPulseWidth", "m_fSamplingWidth"}), {Mv("m_fStepPeriod", "m_fPulsePeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
            x[Id::Npv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fPulseWidth", "m_fSamplingWidth"}), {Mv("m_fStepPeriod", "m_fPulsePeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
            x[Id::Swv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency", "m_fQuietTime", "m_iSensitivity"}), FormA("m_bE2Scan")});
            // This dialog names its box like the record field, so the move is written out instead
            // of using autoSens.
            x[Id::Acv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fFrequency"}), {Mv("m_fStepPeriod", "m_fSamplePeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_bAutoSensitivityScale", "m_bAutoSensitivityScale"), Mv("m_iBiasDCCurrent", "m_iBiasDcCurrent")}});
            // The interval goes to both interval fields, which keeps the second current sampled at
            // the rate the user entered.
            x[Id::AmperometricIt] = Cat({Same({"m_fInitE", "m_fRunTime"}), {Also(Mv("m_fSampleInterval", "m_fSampleInterval"), "m_fSampleInterval2"), Mv("m_fQuietTime", "m_fQuietTime"), Scales(), Mv("m_iSensitivity", "m_iSensitivity"), timeAuxIn, aux, timeAuxBack}, SecondCurrent(), filters});
            x[Id::Be] = Cat({{Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval")}, Same({"m_fEndCurrentRatio", "m_fRunTime", "m_fPreelectrolysisE"}), {Mv("m_fHoldTime", "m_fPreelectrolysisTime"), Mv("m_iSensitivity", "m_iSensitivity"), autoSens}});
            // The cycle count is moved directly instead of through Count, so the segment number
            // stays untouched. Frequency is a whole number in this dialog: 15.5 Hz left by SWV
            // appears as 15, and OK stores 15.
            x[Id::Hmv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fRotationRate"}), {Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate)}, Same({"m_fQuietTime", "m_iSensitivity"})});
            x[Id::Cp] = Cat({Same({"m_fCathodicCurrent", "m_fAnodicCurrent"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Polarity("m_iInitialPolarity"), Count("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux}});
            // The stripping current lives in m_fCathodicCurrent, the field that CP and the current
            // ramp also edit.
            x[Id::Psa] = Cat({{Mv("m_fDepositionE", "m_fDepositionE"), Mv("m_fFinalE", "m_fFinalE"), Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCathodicCurrent", "m_fStrippingCurrent")}, Same({"m_fQuietTime", "m_fSampleInterval"})});
            x[Id::Dpa] = Cat({{Mv("m_fInitE", "m_fInitialE")}, DpaTables("m_fStepE"), {Count("m_iNumberOfCycles"), Mv("m_fQuietTime", "m_fQuietTime"), Scales(), Mv("m_iSensitivity", "m_iSensitivity"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning")}, FormA("m_bE2Pulse", "m_fElectrode2Potential", 0)});
            // The three potentials occupy the first elements of m_fStepE, and element 1 is one of
            // them, so electrode 2 has its own field here. The external trigger moves only in the
            // second layout.
            x[Id::Tpa] = Cat({Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), Same({"m_fIncrE", "m_fInitE", "m_fFinalE"}), {Count("m_iNumberOfCycles"), Mv("m_fQuietTime", "m_fQuietTime"), Scales(), Mv("m_iSensitivity", "m_iSensitivity"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}, Second(Same({"m_bExternalTriggerStart"})), FormA("m_bE2Pulse", "m_fElectrode2Potential", 0)});
            x[Id::Ddpa] = Cat({DdpaTables("m_fStepE"), {Mv("m_fInitE", "m_fInitE"), Count("m_iNumberOfCycles"), Mv("m_fQuietTime", "m_fQuietTime"), Scales(), Mv("m_iSensitivity", "m_iSensitivity"), Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuitDuringCleaning2", "m_bOpenCircuitDuringCleaning2")}});
            // m_fScanRate holds a current rate here and a potential rate in CV, LSV and TAFEL; the
            // number carries over unchanged between them.
            x[Id::CpCurrentRamp] = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
            x[Id::Dnpv] = Cat({Same({"m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude"}), {Mv("m_fPulseWidth", "m_f1stPulseWidth")}, Same({"m_f2ndPulseWidth", "m_fSamplingWidth"}), {Mv("m_fStepPeriod", "m_fPulsePeriod")}, Same({"m_fQuietTime", "m_iSensitivity"}), {Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitAtInitialE")}});
            x[Id::Ocpt] = Cat({Same({"m_fRunTime", "m_fSampleInterval"}), {Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
            // The step interval is kept in m_fRunTime, which is a duration for i-t, BE, OCPT and
            // noise. SsfAux runs here on the way in and as the row's .after on the way out.
            x[Id::SweepStep] = Cat({SweepTable(), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fInitE", "m_fInitE"), Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iSensitivity", "m_iSensitivity"), Step(SsfAux, "SsfAux", ParamDir::In), Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}});
            // The dialog has twelve steps but the record's step arrays hold six, so steps 7 to 12
            // borrow the sweep arrays: potentials in m_fSweepInitE, times in m_fSweepFinalE.
            // Dialog index 7, the eighth step, is element 1 of both. StepBudget relies on this
            // split.
            x[Id::MultiStep] = Cat({Arr("m_fStepE", "m_fStepE", 6), Els("m_fSweepInitE", "m_fStepE", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {Mv("m_fInitE", "m_fInitE"), Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fQuietTime", "m_fQuietTime"), Mv("m_iSensitivity", "m_iSensitivity")}});
            // Same split as for MultiStep, with currents in the potential arrays; the two
            // techniques overwrite each other's steps.
            x[Id::MultiCurrentStep] = Cat({Arr("m_fStepE", "m_fStepI", 6), Els("m_fSweepInitE", "m_fStepI", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
            x[Id::Ipad] = Cat({IpadTables("m_fStepE"), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fQuietTime", "m_fQuietTime"), Scales(), Mv("m_iSensitivity", "m_iSensitivity")}});
            // The potential gain occupies m_iSensitivity2, otherwise the index of the second
            // channel's sensitivity.
            x[Id::Noise] = Cat({Same({"m_fSampleInterval", "m_fRunTime", "m_fQuietTime", "m_iSensitivity"}), {Mv("m_iSensitivity2", "m_iPotentialGain"), Mv("m_iMeasurementMode", "m_iMeasurementMode")}});
            // clang-format on
            // SHACV opens its own dialog with the moves of ACV.
            x[Id::SecondHarmonicAcv] = x[Id::Acv];
            // The SHACV list is a copy, so it has to be taken after the ACV list is filled; any
            // earlier it would copy an empty one.
            return x;
        }
    };
    static const std::map<int, std::vector<RecordMove>> m = Make()();
    return m;
}

// The record's rules around its dialogs, and the classes of its own second layouts.
std::vector<RecordDispatchRow> MakeRows() {
    // clang-format off
    const RowEdit edits[] = {
        {.id = Id::Cv,        .after = CvFlags, .afterName = "CvFlags"},
        {.id = Id::Ca,        .beforeStore = MinimumSampleInterval<P>, .beforeStoreName = "MinimumSampleInterval"},
        {.id = Id::Cp,        .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
        {.id = Id::Psa,       .before = PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::SweepStep, .after = SsfAux, .afterName = "SsfAux"},
    };
    // clang-format on
    return Series25Rows(AllMoves(), edits);
}

// ---- checks ------------------------------------------------------------------------------

// STEP: the points of all cycles within the data length (the instrument's buffer when
// sampling fast), every step within 16 bits of intervals; warning 20 says so.
void StepBudget(const CheckContext& c) {
    P& p = c.Self<P>();
    // One slot for each of the twelve dialog steps, gathered from the two arrays that the
    // MultiStep moves store them in.
    float times[12];
    for (int i = 0; i < 6; ++i) {
        times[2 * i] = p.m_fStepTime[i];
        // The halves are interleaved, so the order is not that of the dialog: times[1] is the
        // seventh step and times[2] the second.
        times[2 * i + 1] = p.m_fSweepFinalE[i];
    }
    // The warning number is taken from here and not from c.step, so it must be kept equal to the
    // 20 in the pipeline row.
    constexpr RecordRules::StepBudgetLimits kLimits = {
        .fast = 0.002, .fastLinkDivisor = 6, .buffer = 262120, .slack = 1e-5,
        .offWhenTextInterval = INT_MIN, .warning = 20};
    RecordRules::StepBudget(c.rec, times, p.m_fNumberOfCycles, kLimits, c.warn);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedCheckSteps;

// The windows and two-channel limits, the record's own checks, the grids and timings.
const CheckStep kWindows[] = {QEL_SERIES_WINDOW_STEPS};
// clang-format off
const CheckStep kOwnChecks[] = {
    {.techs = Techs({Id::SweepStep}),   .rule = SsfSecondElectrode, .field = "m_bElectrode2On"},
    {.techs = Techs({Id::MultiStep}),   .rule = ClampBelow, .a = 0.0002f, .limit = 0.0002, .role = Role::SampleInterval},
    {.techs = Techs({Id::Cv, Id::Lsv}), .rule = SweepLadder},
};
// clang-format on
const std::vector<CheckStep> kPipeline =
    JoinSteps({kWindows, TwoChannelLimits(), kOwnChecks,
               TwoChannelGrids("m_fHoldTime", 0, {.techs = Techs({Id::MultiStep}), .rule = StepBudget, .warning = 20})});

}  // namespace

// Only the first channel's scale carries the charge entries, which have no use for electrode 2
// because the CC list has no second-electrode moves. The snaps below name the same two scales.
QEL_SERIES_POLICY(CParam25C, .rows = Once<MakeRows>(), .scale = &LeadingDigitChargeScale(), .scale2 = &LeadingDigitScale())
QEL_SERIES_TWO_SNAPS(CParam25C, LeadingDigitChargeScale(), true, m_fSensitivityValue, LeadingDigitScale(), m_fSensitivityValue2)
QEL_SERIES_WARNINGS(CParam25C, SeriesText::kWarnings25C)

QEL_SERIES_RECORD_DEFINE(CParam25C, kPipeline, WarnOf<P>)
