/*
 * Drives the editing and checking of a 23C parameter record from tables instead of separate code
 * for each technique. Make builds lists of moves that pair a record field with a dialog member,
 * and Rows ties those lists to a technique id, a dialog class and the hooks that run around that
 * dialog. The check is an ordered list of steps: Series23C::Pipeline puts the rules common to the
 * generation between the ones its caller hands in. The macros at the end bind the rows, the
 * sensitivity scale, the warnings and the check to CParam23C. Fields and members are named by
 * strings, so a rename has to be carried into these tables.
 */
#include "series/Param23C.h"

#include <climits>

#include "techniques/ParamDialog.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam23C;
using T = ParamConv;
using namespace SharedRecordRules;

namespace Id = TechniqueId;

// ---- rules around the dialogs ----------------------------------------------------------

// Auxiliary recording keeps up with 0.25 V/s.
constexpr Series23C::SweepLimits kCv = {10.001, 0.2500001}, kLsv = {10.001, 0.25001};
constexpr RecordHook CvFlags = Series23C::SweepFlagsOf<P, kCv>;
// Differs from CvFlags only in the margin on the auxiliary limit. A rate of exactly 0.25 passes
// both, but 0.250005 keeps auxiliary recording for LSV and clears it for CV.
constexpr RecordHook LsvFlags = Series23C::SweepFlagsOf<P, kLsv>;

// ---- moves -------------------------------------------------------------------------------

struct Moves {
    // One list per dialog layout rather than per technique: acv serves both the Acv and the
    // SecondHarmonicAcv row, so a change to it reaches both dialogs.
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, dpv, npv, swv, acv, it, be, hmv, imp, cp,
        psa, impt, dpa, tpa, ddpa, cpcr, dnpv, ocpt, ssf, impe, step, sstep, istep, ipad, swg, sonic, ecn;
};

// Inherits SeriesMoveNames so that the common moves (init, fin, quiet, sens and so on) can be used
// by their bare names in the lists below. What is spelled out with Mv is a pairing particular to a
// technique.
struct Make : SeriesMoveNames {
    Moves operator()() const {
        Moves x;
        // Ties the single cycle count of the impt and impe dialogs to element 0 of m_fBandCycles,
        // the element ImptCycleTime later multiplies by the period. The record holds the count as
        // a float and the dialog as an integer, hence the truncation.
        const RecordMove lowBandCycles = Mv("m_fBandCycles", "m_iCycles", T::Truncate, 0);
        // The flag rules run before the flags are shown and again on everything the dialog returned.
        const RecordMove cvIn = Step(CvFlags, "CvFlags", ParamDir::In), cvBack = Step(CvFlags, "CvFlags", ParamDir::Back);
        // Position in the list matters: lsvIn stands after rate and si, which the rule reads, and
        // before autoSens and aux, the flags it may clear. lsvBack stands last, so that it sees
        // the returned rate, interval and flags together.
        const RecordMove lsvIn = Step(LsvFlags, "LsvFlags", ParamDir::In), lsvBack = Step(LsvFlags, "LsvFlags", ParamDir::Back);
        // Only the way in is a step here. On the way back the Ca and AmperometricIt rows run the
        // same rule through their .after hook, so removing either one leaves one direction without
        // it.
        const RecordMove timeAux = Step(AuxAtLeast5ms, "AuxAtLeast5ms", ParamDir::In);
        const std::vector<RecordMove> points = Series23C::PointsPerDecade();
        // clang-format off
        x.cv = {init, high, low, fin, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), cvIn, autoSens, aux, Mv("m_bEnableFinalE", "m_bEnableFinalE"), cvBack};
        x.lsv = {init, fin, rate, si, quiet, sens, lsvIn, autoSens, aux, Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential"), lsvBack};
        x.scv = {init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens};
        // segs is given the dialog's own member name because the dialogs differ: m_iSweepSegment
        // here, m_iSweepSegments for CV, m_iNumberOfSteps for CA. The strings have to match the
        // dialog letter for letter.
        x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fHoldTime", "m_fHoldTimeAtFinalE"), rate, quiet, autoSens, sens};
        x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), timeAux, aux};
        x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
        x.dpv = {init, fin, incr, amp, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens};
        x.npv = {init, fin, incr, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens};
        x.swv = {init, fin, incr, amp, freq, quiet, sens};
        x.acv = {init, fin, incr, amp, freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), quiet, sens, Mv("m_bAutoSensitivityScale", "m_bAutoSensitivityScale"), bias};
        x.it = {init, run, Also(si, "m_fSampleInterval2"), quiet, scales, sens, timeAux, aux};
        // Electrolysis borrows general fields: m_fInitE holds the electrolysis potential and
        // m_fHoldTime the preelectrolysis time. That is why the Be steps in Pipeline put
        // m_fHoldTime on a grid of its own.
        x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), run, Mv("m_fPreelectrolysisE", "m_fPreelectrolysisE"), Mv("m_fHoldTime", "m_fPreelectrolysisTime"), sens, autoSens};
        x.hmv = {init, fin, incr, Mv("m_fRotationRate", "m_fRotationRate"), Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), quiet, sens};
        // The dialog has one array of ten cycle counts, but the record splits them:
        // m_fHighBandCycles fills dialog elements 0 to 3 and m_fBandCycles fills 4 to 9. The
        // offset 4 in the second Els must equal the length of the first part, or the two would
        // overlap or leave a gap.
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet}, Els("m_fHighBandCycles", "m_iCycles", 4, 0, T::Truncate), Els("m_fBandCycles", "m_iCycles", 6, 4, T::Truncate), Arr("m_iManualSensitivity", "m_iManualSensitivity", 10), {Mv("m_bFT", "m_bFT")}, points, {Mv("m_iBiasDCCurrent", "m_iBiasDcCurrentDuringRun")}});
        // The elements of m_fStepTime are not in dialog order: 0 is the cathodic time, 1 the
        // anodic time, 2 the hold at the high limit and 3 the hold at the low limit. CpHoldTimes
        // relies on this numbering when it clears elements 2 and 3.
        x.cp = {Mv("m_fCathodicCurrent", "m_fCathodicCurrent"), Mv("m_fAnodicCurrent", "m_fAnodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fStepTime", "m_fHighEHoldTime", T::Plain, 2), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fLowEHoldTime", T::Plain, 3), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux};
        x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCathodicCurrent", "m_fStrippingCurrent"), quiet, si};
        x.impt = {init, amp, freq, lowBandCycles, si, run, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        x.dpa = {Mv("m_fInitE", "m_fInitialE"), Mv("m_fStepE", "m_fCleaningE", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), segs("m_iNumberOfCycles"), quiet, scales, sens, oc};
        // Spread hands out consecutive elements of one record array to separately named dialog
        // members, so the order of the names is the mapping: m_fE1 belongs to element 0 and m_fE3
        // to element 2.
        x.tpa = Cat({Spread("m_fStepE", {"m_fE1", "m_fE2", "m_fE3"}), Spread("m_fStepTime", {"m_fDuration1", "m_fDuration2", "m_fDuration3"}), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}});
        x.ddpa = {Mv("m_fStepE", "m_fCleaningE1", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepE", "m_fCleaningE2", T::Plain, 3), Mv("m_fStepE", "m_fPulseE3", T::Plain, 4), Mv("m_fStepE", "m_fPulseE4", T::Plain, 5), Mv("m_fStepTime", "m_fCleaningTime1", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime2", T::Plain, 3), Mv("m_fStepTime", "m_fPulseT3", T::Plain, 4), Mv("m_fStepTime", "m_fPulseT4", T::Plain, 5), init, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuitDuringCleaning2", "m_bOpenCircuitDuringCleaning2")};
        // A current ramp has no fields of its own: the cathodic current holds its start, the
        // anodic current its end, and m_fScanRate the rate of the current rather than of a
        // potential.
        x.cpcr = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x.dnpv = {init, fin, incr, amp, Mv("m_fPulseWidth", "m_f1stPulseWidth"), Mv("m_f2ndPulseWidth", "m_f2ndPulseWidth"), sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitAtInitialE")};
        x.ocpt = {run, si, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
        // m_fRunTime carries the sampling interval of the steps here, not a duration. SsfAux runs
        // on the way in just before the auxiliary flag is moved, and the SweepStep row runs it
        // again as .after.
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens, Step(SsfAux, "SsfAux", ParamDir::In), Mv("m_bAuxiliarySignalRecording", "m_bAuxRecOn")}});
        x.impe = {init, fin, incr, amp, freq, lowBandCycles, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        // The dialog has twelve steps while the record arrays hold six. Steps 7 to 12 are kept in
        // sweep fields: potentials in m_fSweepInitE and times in m_fSweepFinalE. StepBudget
        // collects the times from the same two arrays, so the layout must be changed in both
        // places.
        x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Els("m_fSweepInitE", "m_fStepE", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {init, cycles, Mv("m_fSampleInterval", "m_fSmplIntv"), quiet, sens}});
        // The three sample widths occupy the odd elements of m_fSweepScanRate: elements 1, 3 and 5
        // belong to dialog elements 0, 1 and 2.
        x.sstep = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 1, 0), Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 3, 1), Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 5, 2), init, cycles, quiet, sens}});
        // Same split of twelve steps as in x.step, but the values are currents, kept in the
        // potential fields m_fStepE and m_fSweepInitE.
        x.istep = Cat({Arr("m_fStepE", "m_fStepI", 6), Els("m_fSweepInitE", "m_fStepI", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {cycles, Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        x.ipad = Cat({Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), quiet, scales, sens}});
        x.swg = {Mv("m_fInitE", "m_fStepEi"), Mv("m_fFinalE", "m_fStepEf"), freq, Mv("m_fNumberOfCycles", "m_fCycles")};
        // Sonication settings also live in borrowed fields: the three timers in m_fStepTime, the
        // intensity in m_fAmplitude, and the choice of when it is on in m_iBiasDCCurrent, which
        // the impedance dialog uses for its bias current.
        x.sonic = {Mv("m_fStepTime", "m_fOnTimer", T::Plain, 0), Mv("m_fStepTime", "m_fOffTimer", T::Plain, 1), Mv("m_fStepTime", "m_fSonicationTimer", T::Plain, 2), Mv("m_fCathodicCurrent", "m_fCurrent"), si, Mv("m_fAmplitude", "m_fSonicationIntensity"), Mv("m_fNumberOfCycles", "m_iCycles", T::Truncate), Mv("m_iBiasDCCurrent", "m_iSonicationOnWhen")};
        x.ecn = {si, run, quiet, sens, Mv("m_iPotentialGain", "m_iPotentialGain"), Mv("m_iMeasurementMode", "m_iMeasurementMode")};
        // clang-format on
        return x;
    }
};

// An id without a row opens no dialog, yet EditTechniqueParams still converts the sensitivity
// index, runs the check and returns 1, as the test with technique 23 shows. Where a row sets a
// hook it also gives the hook's name as a string, so the two have to be changed together.
std::vector<RecordDispatchRow> Rows() {
    const Moves& m = MovesOnce<Make>();
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv23C"},    .moves = m.cv},
        {.ids = {Id::Lsv},   .classes = {"CLsv23C"},   .moves = m.lsv},
        {.ids = {Id::Staircase},   .classes = {"CScv23C"},   .moves = m.scv},
        {.ids = {Id::Tafel}, .classes = {"CTafel23C"}, .moves = m.tafel},
        {.ids = {Id::Ca},    .classes = {"CCa23C"},    .moves = m.ca,    .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
        {.ids = {Id::Cc},    .classes = {"CCc23C"},    .moves = m.cc},
        {.ids = {Id::Dpv},   .classes = {"CDpv23C"},   .moves = m.dpv},
        {.ids = {Id::Npv},   .classes = {"CNpv23C"},   .moves = m.npv},
        {.ids = {Id::Swv},   .classes = {"CSwv23C"},   .moves = m.swv},
        {.ids = {Id::Acv},   .classes = {"CAcv23C"},   .moves = m.acv},
        {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23C"}, .moves = m.acv},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt23C"},    .moves = m.it,    .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
        {.ids = {Id::Be},    .classes = {"CBe23C"},    .moves = m.be},
        {.ids = {Id::Hmv},   .classes = {"CHmv23C"},   .moves = m.hmv},
        {.ids = {Id::Impedance},   .classes = {"CImp23C"},   .moves = m.imp},
        {.ids = {Id::Cp},    .classes = {"CCp23C"},    .moves = m.cp,    .before = CpAuxBefore,   .after = CpAuxAfter,    .beforeName = "CpAuxBefore",   .afterName = "CpAuxAfter"},
        {.ids = {Id::Psa},   .classes = {"CPsa23B"},   .moves = m.psa,   .before = PsaBefore,     .beforeName = "PsaBefore"},
        {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23C"},  .moves = m.impt},
        {.ids = {Id::Dpa},   .classes = {"CDpa23C"},   .moves = m.dpa},
        {.ids = {Id::Tpa},   .classes = {"CTpa23C"},   .moves = m.tpa},
        {.ids = {Id::Ddpa},  .classes = {"CDdpa23C"},  .moves = m.ddpa},
        {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = m.cpcr},
        {.ids = {Id::Dnpv},  .classes = {"CDnpv23C"},  .moves = m.dnpv},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},  .moves = m.ocpt},
        {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = m.ssf,   .after = SsfAux,         .afterName = "SsfAux"},
        {.ids = {Id::ImpedancePotential},  .classes = {"CImpe23C"},  .moves = m.impe},
        {.ids = {Id::MultiStep},  .classes = {"CStep23C"},  .moves = m.step},
        {.ids = {Id::SpecialStep}, .classes = {"CSstep"},    .moves = m.sstep},
        {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = m.istep},
        {.ids = {Id::Ipad},  .classes = {"CIpad23C"},  .moves = m.ipad},
        {.ids = {Id::SquareWaveGenerator},   .classes = {"CSwg"},      .moves = m.swg},
        {.ids = {Id::CpSonic}, .classes = {"CSonic23B"}, .moves = m.sonic},
        {.ids = {Id::Noise},   .classes = {"CEcn23C"},   .moves = m.ecn},
    };
    // clang-format on
}

// ---- checks ------------------------------------------------------------------------------

// CP: recording the auxiliary signal or switching on time leaves no time to hold at the limits.
void CpHoldTimes(const CheckContext& c) {
    // Elements 2 and 3 are the high and low hold times that x.cp moves. Either condition is
    // enough, and the entered times are overwritten in the record, so they do not come back when
    // the option is switched off again.
    P& p = c.Self<P>();
    if (p.m_bAuxiliarySignalRecording || p.m_iCurrentSwitchingPriority == 1)
        p.m_fStepTime[2] = p.m_fStepTime[3] = 0;
}
// IMPT: below 10 Hz each point lasts its cycles; the interval in whole seconds.
void ImptCycleTime(const CheckContext& c) {
    // The interval is only ever raised to the cycle time, never lowered to it. At 0.5 Hz with 3
    // cycles a point takes 1 / 0.5 * 3 = 6 s, so an interval of 5 becomes 6 while one of 8 stays.
    // The limit of 10.01 lets 10 Hz itself take part despite float error.
    P& p = c.Self<P>();
    const float f = p.m_fFrequency;
    // A zero or broken frequency gives no cycle time.
    if (f < 10.01 && RecordRules::Usable(f)) {
        const double t = 1 / double(f) * double(p.m_fBandCycles[0]);
        if (t > p.m_fSampleInterval) p.m_fSampleInterval = float(t);
    }
    // Runs at every frequency, not just the low ones. The added 0.4 absorbs small errors from the
    // division: 5.9999 becomes 6.3999 and ends as 6 instead of 5.
    p.m_fSampleInterval = float(RecordRules::SaturateInt(double(p.m_fSampleInterval) + 0.4));
}
// IMP: the FT mode drives at most 2.25 V.
void FtAmplitude(const CheckContext& c) {
    P& p = c.Self<P>();
    // Written as a negated comparison so that a NaN amplitude, for which every comparison is
    // false, is also replaced by 2.25. An amplitude of 3 becomes 2.25 as well, and without the FT
    // flag nothing is touched.
    if (p.m_bFT && !(p.m_fAmplitude <= 2.25)) p.m_fAmplitude = 2.25f;
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace SharedCheckSteps;

// clang-format off
const std::vector<CheckStep> kPipeline = Series23C::Pipeline({
    {.techs = Techs({Id::Cv}), .rule = CvFinalEWindow},
    {.techs = Techs({Id::Ca}), .rule = CaWindow},
}, {}, {
    {.techs = Techs({Id::Cp}),            .rule = CpHoldTimes},
    {.techs = Techs({Id::Cv, Id::Lsv}),   .rule = SweepLadder},
    {.techs = Techs({Id::ImpedanceTime}), .rule = ImptCycleTime},
    {.techs = Techs({Id::Impedance}),     .rule = FtAmplitude},
    {.techs = Techs({Id::MultiStep}),     .rule = Series23C::StepBudget, .warning = 20},
});
// clang-format on

}  // namespace

namespace Series23C {

// The impedance dialog's bands run from 10K - 100K Hz; the record keeps its points per decade
// from 0.1 - 1 Hz.
std::vector<RecordMove> PointsPerDecade() {
    // Indexed by dialog band, giving the record element. Band 0 (10K - 100K Hz) goes to element 9,
    // band 4 to element 5, and band 5 (0.1 - 1 Hz) to element 0; the lower bands then continue
    // upwards to element 4. Each element appears once, so no two bands share a value.
    static constexpr int kPointsOfBand[10] = {9, 8, 7, 6, 5, 0, 1, 2, 3, 4};
    std::vector<RecordMove> points;
    for (int k = 0; k < 10; ++k)
        points.push_back(Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, kPointsOfBand[k], k));
    return points;
}

// The instrument's buffer bounds fast sampling; this series says so in a plain box, without
// the beep.
void StepBudget(const CheckContext& c) {
    // The warning code 20 counts from 1 while the text array counts from 0, which is why the box
    // below takes kWarnings[19]. The pipeline entry for MultiStep names the same code.
    static constexpr RecordRules::StepBudgetLimits kStepBudget = {
        .fast = 0.002, .fastLinkDivisor = 6, .buffer = 262120, .slack = 1e-5,
        .offWhenTextInterval = INT_MIN, .warning = 20};
    // The fields are fetched by name through the record reference instead of through Self<P>(), so
    // the rule is not tied to CParam23C and can serve other records that have these fields.
    const float* steps = c.rec.F("m_fStepTime");
    const float* sweeps = c.rec.F("m_fSweepFinalE");
    float times[12];
    // Gathers the twelve durations that x.step spreads over two arrays. They alternate, so
    // times[0] is m_fStepTime[0] and times[1] is m_fSweepFinalE[0]; this is not the order of the
    // dialog, where the second array follows the first.
    for (int i = 0; i < 6; ++i) {
        times[2 * i] = steps[i];
        times[2 * i + 1] = sweeps[i];
    }
    RecordRules::StepBudget(c.rec, times, *c.rec.F("m_fNumberOfCycles"), kStepBudget,
                            [](const RecordRef&, int) { ShowRecordBox(TechText::kWarnings[19]); });
}

// Safe to call while namespace-scope objects are still being initialised, as kPipeline does: the
// tables inside are local to the function and exist by the time they are read. The caller has to
// supply the windows of Cv and Ca, which kSwaps leaves out.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> windows,
                                std::initializer_list<CheckStep> electrode2,
                                std::initializer_list<CheckStep> own) {
    using namespace RecordSteps;
    using namespace SeriesSteps;
    using namespace SharedCheckSteps;
    constexpr TechniqueSet kPulses = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv});
    // Together with Cv and Ca these split the techniques three ways. Those listed here run
    // SwapLimits, Cv and Ca run the rules passed in as windows, and all the others get their
    // window from the initial and final potentials, so none runs two of these rules.
    constexpr TechniqueSet kSwapOnly = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});
    // The steps touch a technique in the order they stand here; a record's steps may run in
    // another order where they never share a technique.
    // clang-format off
    static const CheckStep kSwaps[] = {
        {.techs = kSwapOnly,                              .rule = SwapLimits},
        {.techs = ~(Techs({Id::Cv, Id::Ca}) | kSwapOnly), .rule = WindowFromInitAndFinal},
    };
    // For the pulse techniques the grids for period and width come before PulseTiming and
    // DnpvTiming, so the timing rules start from gridded values. Moving a timing rule up would let
    // a later grid step change what it had just settled.
    static const CheckStep kShared[] = {
        {.techs = TechniqueSets::kStaircaseIncrement,      .rule = ScvIncrement},
        {.techs = TechniqueSets::kStepPeriodGrid,      .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = Techs({Id::Ca, Id::Cc}),     .rule = PulseWidthChain},
        {.techs = kPulses | Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
        {.techs = kPulses,                     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
        {.techs = kPulses,                     .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
        {.techs = kPulses,                     .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = Techs({Id::Be}),             .rule = Grid, .a = 0.01f, .b = 0.49f, .role = Role::SampleInterval},
        {.techs = Techs({Id::Be}),             .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fHoldTime"},
        {.techs = Techs({Id::Hmv}),            .rule = HmvAmplitude},
        {.techs = Techs({Id::AmperometricIt}), .rule = RunTimeAndInterval},
        {.techs = Techs({Id::Tpa}),            .rule = TpaIncrementAndDirection},
        {.techs = Techs({Id::SpecialStep}),    .rule = SweepStepTimes, .count = 0},
        {.techs = Techs({Id::Impedance}),      .rule = ImpDecades},
        {.techs = Techs({Id::Dpv, Id::Npv}),   .rule = PulseTiming},
        {.techs = Techs({Id::Dnpv}),           .rule = DnpvTiming},
        {.techs = TechniqueSets::kSamplingWithinPeriod,      .rule = ScvSampling},
    };
    // clang-format on
    std::vector<CheckStep> steps = {{.techs = kAnyTechnique, .rule = RoundPotentials}};
    // The window rules follow RoundPotentials, so they work from rounded potentials. The caller's
    // own rules go in last and see the result of every shared step; for example, SweepLadder runs
    // on potentials that are already rounded.
    steps.insert(steps.end(), windows.begin(), windows.end());
    steps.insert(steps.end(), std::begin(kSwaps), std::end(kSwaps));
    steps.insert(steps.end(), electrode2.begin(), electrode2.end());
    steps.insert(steps.end(), std::begin(kShared), std::end(kShared));
    steps.insert(steps.end(), own.begin(), own.end());
    return steps;
}

}  // namespace Series23C

// The policy keeps the address of the scale, so SelectedSeriesScale() has to return a reference to
// an object that outlives it. SnapSensitivity uses the same function, which keeps the dialog's
// index and the snapped index on one scale.
QEL_SERIES_POLICY(CParam23C, .rows = Once<Rows>(), .scale = &SelectedSeriesScale())

void CParam23C::SnapSensitivity() {
    // The technique is passed along because chronocoulometry has charge entries whose index must
    // survive. By the tests, a value of 0.005 under technique 0 moves index 5 to 1 and becomes
    // 0.01, index 14 under technique 5 stays 14, and a value of 0 leaves index 5 alone.
    SnapToScale(SelectedSeriesScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

// These texts belong to the record's own warnings. StepBudget does not use them: it shows its box
// directly from TechText::kWarnings.
QEL_SERIES_WARNINGS(CParam23C, SeriesText::kWarnings23C)

QEL_SERIES_RECORD_DEFINE(CParam23C, kPipeline, WarnOf<P>)
