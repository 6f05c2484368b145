/*
 * Connects the CParam24B record with the technique dialogs and with the checks run on its values.
 * AllMoves builds, per technique, a list that pairs record fields with dialog members, with small
 * rules placed between the moves where a flag depends on another value. Rows ties those lists to
 * technique ids and dialog classes, and Policy bundles the rows with the sensitivity scales and
 * the check function. The pipeline at the end lists the rules for rounding, ordering and limiting
 * the values by technique. Scales, moves, rows and policy are function-local statics, built on
 * first use and then shared unchanged.
 */
#include "variants/series/Param24B.h"

#include <cmath>

#include "techniques/ParamDialog.h"
#include "techniques/catalogue/TechniqueId.h"
#include "variants/series/Series26Rules.h"

namespace {

using P = CParam24B;
using T = ParamConv;

namespace Id = TechniqueId;

// 0.1 ... 1e-12 A/V in 1-2-5 steps; chronocoulometry adds entries 15 to 24 again as C/V.
RecordScale WithChargeEntries(RecordScale s) {
    // Copies the ten values at indices 15 to 24 before the scale is moved from in the next line.
    // With three entries per decade from 0.1, index 15 is 1e-6 and index 24 is 1e-9; the end
    // iterator is exclusive, hence 25. The scale must hold at least 25 values, which the 34-entry
    // ladder does.
    const std::vector<float> charge(s.values.begin() + 15, s.values.begin() + 25);
    return WithCharge(std::move(s), Id::Cc, charge);
}
// The static is built on the first call and lives to the end of the program, so Policy can keep
// its address. The 34 entries are eleven decades of three steps plus the first value.
const RecordScale& FirstScale() {
    static const RecordScale s = WithChargeEntries(OneTwoFiveScale(1, 34, SnapRule::LeadingDigit));
    return s;
}
// The same ladder without the charge entries, for the second sensitivity; the chronocoulometry
// move list carries no second electrode.
const RecordScale& SecondScale() {
    static const RecordScale s = OneTwoFiveScale(1, 34, SnapRule::LeadingDigit);
    return s;
}

// ---- rules around the dialogs ----------------------------------------------------------

// Auxiliary recording needs 1 mV sampling: the record's interval is raised (the dialog keeps
// what it was given).
void AuxNeedsMillivolt(P& p) {
    // Written as a negated comparison so that a NaN interval is replaced too. An interval of
    // 0.0005 becomes 0.001, while 0.001f itself passes because the float lies slightly above the
    // double 0.001.
    if (p.m_bAuxiliarySignalRecording && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
// Only clears flags and never sets one, so a choice the user left off stays off.
void SweepFlags(P& p, double ratio, double auxLimit) {
    // The quotient is the number of points per second: 0.01 V/s at 0.001 V gives about 10, which a
    // limit of 5.001 rejects and 10.001 accepts. A zero interval with a positive rate gives
    // infinity and clears the flag. The limits sit a little above the round number so that float
    // rounding does not reject the exact value.
    if (double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio) p.m_bAutoSensitivityScale = 0;
    if (p.m_fScanRate > auxLimit) p.m_bAuxiliarySignalRecording = 0;
    // Comes last for two reasons: the ratio above is taken with the interval as it was, and a flag
    // just cleared for a fast scan no longer raises the interval.
    AuxNeedsMillivolt(p);
}
// Before the flags are shown: more than five points per second keeps automatic sensitivity
// off; auxiliary recording up to 0.5 V/s (CV) or 25 mV/s (LSV).
void CvFlagsIn(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 5.001, 0.500001);
}
// Differs from CvFlagsIn only in the auxiliary limit. The float 0.025f is slightly greater than
// 0.025, so the extra 0.000001 is what lets exactly 25 mV/s through.
void LsvFlagsIn(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 5.001, 0.025001);
}
// After OK the user may keep automatic sensitivity up to ten points per second.
void SweepFlagsBack(const RecordDispatchCtx& c) {
    // Stands in both the CV and the LSV list, so the 0.5 V/s auxiliary limit applies to both on
    // the way back.
    SweepFlags(c.Self<P>(), 10.001, 0.500001);
}
// The high-resolution converter keeps up to 0.5 V/s, and to 0.32 V/s with electrode 2 on in
// any mode the dialog returned.
void HighResolutionBack(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    // The negated comparison also clears the flag for a NaN rate.
    if (!(p.m_fScanRate <= 0.500001)) p.m_bHighResolutionADC = 0;
    bool e2 = false;
    // Reads the modes from the dialog because this step stands before the electrode 2 moves in the
    // CV and LSV lists, so the record may still hold the earlier choice. A missing dialog or a
    // member the class does not have counts as off.
    for (const char* m : {"m_bE2ConstantE", "m_bE2Scan", "m_bE2DiffScan"}) {
        const int* f = c.dialog ? c.dialog->IntMember(m) : nullptr;
        e2 = e2 || (f && *f);
    }
    // At 0.4 V/s the flag survives with electrode 2 off and is cleared with it on.
    if (e2 && !(p.m_fScanRate <= 0.3200001)) p.m_bHighResolutionADC = 0;
}
// i-t: the high-resolution converter needs 2 ms sampling, 3.125 ms with the second current.
void ItAfter(const RecordDispatchCtx& c) {
    // The shared auxiliary rule runs first so that the tests below see the record as it leaves it.
    Series26::AuxAtLeast5ms(c);
    P& p = c.Self<P>();
    // An interval of 0.0025 s keeps the converter with one current and loses it with two. The
    // first limit is set just under 2 ms to let the rounded float through, and NaN fails both
    // tests.
    if (!(p.m_fSampleInterval >= 0.001999) || (p.m_bI2On && !(p.m_fSampleInterval >= 0.003125)))
        p.m_bHighResolutionADC = 0;
}

// ---- moves -------------------------------------------------------------------------------

struct Moves {
    // One list per technique, except that acv serves both the plain and the second harmonic
    // technique.
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, dpv, npv, swv, acv, it, be, hmv, imp, cp,
        psa, impt, dpa, tpa, ddpa, cpcr, dnpv, ocpt, ssf, impe, step, sstep, istep, ipad, swg;
};

const Moves& AllMoves() {
    // The lambda runs once, on the first call. Moves used by several techniques are made first and
    // copied into the lists, so editing one of them changes every list that names it.
    static const Moves m = [] {
        Moves x;
        // The first name is the record's field and the second the dialog's member. Both are plain
        // text, so the compiler does not notice a misspelled one.
        const RecordMove init = Mv("m_fInitE", "m_fInitE"), fin = Mv("m_fFinalE", "m_fFinalE");
        const RecordMove high = Mv("m_fHighE", "m_fHighE"), low = Mv("m_fLowE", "m_fLowE");
        const RecordMove rate = Mv("m_fScanRate", "m_fScanRate");
        const RecordMove quiet = Mv("m_fQuietTime", "m_fQuietTime");
        const RecordMove sens = Mv("m_iSensitivity", "m_iSensitivity");
        const RecordMove si = Mv("m_fSampleInterval", "m_fSampleInterval");
        const RecordMove incr = Mv("m_fIncrE", "m_fIncrE"), amp = Mv("m_fAmplitude", "m_fAmplitude");
        const RecordMove freq = Mv("m_fFrequency", "m_fFrequency");
        const RecordMove width = Mv("m_fPulseWidth", "m_fPulseWidth");
        const RecordMove sampling = Mv("m_fSamplingWidth", "m_fSamplingWidth");
        const RecordMove run = Mv("m_fRunTime", "m_fRunTime");
        const RecordMove aux = Mv("m_bAuxiliarySignalRecording", "m_bAuxiliarySignalRecording");
        // This dialog member has a shorter name than the record's field; the AC voltammetry list
        // needs a move of its own because its dialog uses the long name.
        const RecordMove autoSens = Mv("m_bAutoSensitivityScale", "m_bAutoSens");
        const RecordMove highRes = Mv("m_bHighResolutionADC", "m_bHighResolutionADC");
        const RecordMove scales = Mv("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        const RecordMove bias = Mv("m_iBiasDCCurrent", "m_iBiasDcCurrent");
        const RecordMove oc = Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning");
        // The record keeps counts as floats and the dialog as integers, hence the truncating
        // conversion.
        const RecordMove cycles = Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate);
        // The dialogs name this count differently (segments, steps or cycles), so the member is a
        // parameter. The same count also goes with the record's m_fNumberOfCycles, which keeps the
        // two fields in step.
        const auto segs = [](const char* member) {
            return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fNumberOfCycles");
        };
        // The second electrode's potential has no field of its own but uses element 1 of m_fStepE.
        // A technique that uses this list must not keep a step potential in that element.
        const std::vector<RecordMove> e2 = {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        // For CV and LSV, whose dialogs offer constant, scan and differential scan as separate
        // modes; the record's m_bElectrode2On stands for the constant mode here.
        const std::vector<RecordMove> e2Mode = {Mv("m_bElectrode2On", "m_bE2ConstantE"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_bElectrode2DiffScan", "m_bE2DiffScan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_fDifferentialE", "m_fDifferentialE"), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        // The place of a rule in a list matters: the flag rules for In come before the flag moves,
        // so the dialog is given flags already corrected, and those for Back come after them, so
        // they judge what the user chose.
        const RecordMove flagsBack = Step(SweepFlagsBack, "SweepFlagsBack", ParamDir::Back);
        const RecordMove highResBack = Step(HighResolutionBack, "HighResolutionBack", ParamDir::Back);
        // clang-format off
        x.cv = Cat({{init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), Step(CvFlagsIn, "CvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highRes, Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles"), highResBack}, e2Mode});
        x.lsv = Cat({{init, fin, rate, si, quiet, sens, Step(LsvFlagsIn, "LsvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highRes, highResBack, Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential")}, e2Mode});
        x.scv = Cat({{init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens}, e2});
        x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fHoldTime", "m_fHoldTimeAtFinalE"), rate, quiet, autoSens, sens};
        // The electrode 2 moves are written out because this dialog calls the scan flag m_bE2Step
        // and could not use the shared list.
        x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), aux, Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Step"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
        x.dpv = Cat({{init, fin, incr, amp, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
        x.npv = Cat({{init, fin, incr, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
        x.swv = Cat({{init, fin, incr, amp, freq, quiet, sens}, e2});
        x.acv = {init, fin, incr, amp, freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), quiet, sens, Mv("m_bAutoSensitivityScale", "m_bAutoSensitivityScale"), bias};
        // The interval is paired with m_fSampleInterval2 as well, so both record fields hold the
        // one value from the dialog.
        x.it = {init, run, Also(si, "m_fSampleInterval2"), quiet, scales, sens, aux, highRes, Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        // Reuses general fields under the dialog's own names: the electrolysis potential lives in
        // m_fInitE and the preelectrolysis time in m_fHoldTime.
        x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelectrolysisE", "m_fPreelectrolysisE"), Mv("m_fHoldTime", "m_fPreelectrolysisTime")};
        x.hmv = {init, fin, incr, Mv("m_fRotationRate", "m_fRotationRate"), Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), quiet, sens};
        // The cycle counts are shifted by one: dialog elements 0 to 4 pair with record elements 1
        // to 5. Record element 0 is left for the single-frequency techniques, which use it as
        // their only cycle count.
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet, Mv("m_fMeasuringTime", "m_fMeasuringTime")}, Series26::Els("m_fBandCycles", "m_iCycles", 5, 0, T::Truncate, 1), Arr("m_iManualSensitivity", "m_iManualSensitivity", 10), {Mv("m_bFT", "m_bFT")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 5), {bias}});
        // m_fStepTime holds the cathodic time in element 0 and the anodic time in element 1, while
        // the high and low potentials serve as limits and not as a scan window.
        x.cp = {Mv("m_fCathodicCurrent", "m_fCathodicCurrent"), Mv("m_fAnodicCurrent", "m_fAnodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux};
        // The stripping current is stored in the record's cathodic current.
        x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), Mv("m_fCathodicCurrent", "m_fStrippingCurrent"), quiet, si};
        x.impt = {init, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), si, run, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        // Potentials and times share an index: 0 is cleaning, 1 and 2 are the pulses.
        x.dpa = {Mv("m_fInitE", "m_fInitialE"), Mv("m_fStepE", "m_fCleaningE", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), segs("m_iNumberOfCycles"), quiet, scales, sens, oc};
        x.tpa = Cat({Arr("m_fStepE", "m_fPotentialE", 3), Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}});
        // Two groups of three: elements 0 to 2 are the first cleaning and its two pulses, 3 to 5
        // the second, with the same index for potential and time.
        x.ddpa = {Mv("m_fStepE", "m_fCleaningE1", T::Plain, 0), Mv("m_fStepE", "m_fPulseE1", T::Plain, 1), Mv("m_fStepE", "m_fPulseE2", T::Plain, 2), Mv("m_fStepE", "m_fCleaningE2", T::Plain, 3), Mv("m_fStepE", "m_fPulseE3", T::Plain, 4), Mv("m_fStepE", "m_fPulseE4", T::Plain, 5), Mv("m_fStepTime", "m_fCleaningTime1", T::Plain, 0), Mv("m_fStepTime", "m_fPulseT1", T::Plain, 1), Mv("m_fStepTime", "m_fPulseT2", T::Plain, 2), Mv("m_fStepTime", "m_fCleaningTime2", T::Plain, 3), Mv("m_fStepTime", "m_fPulseT3", T::Plain, 4), Mv("m_fStepTime", "m_fPulseT4", T::Plain, 5), init, segs("m_iNumberOfCycles"), quiet, scales, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1"), Mv("m_bOpenCircuitDuringCleaning2", "m_bOpenCircuitDuringCleaning2")};
        // A current ramp kept in fields made for other uses: the cathodic current is its start,
        // the anodic current its end and the scan rate is in current.
        x.cpcr = {Mv("m_fCathodicCurrent", "m_fInitialCurrent"), Mv("m_fAnodicCurrent", "m_fFinalCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fScanRate", "m_fCurrentScanRate"), Mv("m_fSampleInterval", "m_fDataStorageIntvl")};
        x.dnpv = {init, fin, incr, amp, Mv("m_fPulseWidth", "m_f1stPulseWidth"), Mv("m_f2ndPulseWidth", "m_f2ndPulseWidth"), sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens, Mv("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitAtInitialE")};
        x.ocpt = {run, si, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
        // Two intervals are needed, so the one for the steps is stored in m_fRunTime and the one
        // for the sweeps in m_fSampleInterval.
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
        x.impe = {init, fin, incr, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
        // The dialog has twelve steps but the record's arrays are used six at a time. Steps 0 to 5
        // are in m_fStepE and m_fStepTime, steps 6 to 11 in m_fSweepInitE and m_fSweepFinalE;
        // dialog step 7 is therefore element 1 of the two sweep arrays.
        x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Series26::Els("m_fSweepInitE", "m_fStepE", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Series26::Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {init, cycles, Mv("m_fSampleInterval", "m_fSmplIntv"), quiet, sens}});
        // The three sampling widths sit in the odd elements of m_fSweepScanRate: dialog element k
        // pairs with record element 2k + 1, that is 1, 3 and 5.
        x.sstep = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 1, 0), Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 3, 1), Mv("m_fSweepScanRate", "m_fSmplWidth", T::Plain, 5, 2), init, cycles, quiet, sens}});
        // Splits twelve steps as the multi-potential list does, but the potential fields hold
        // currents here.
        x.istep = Cat({Arr("m_fStepE", "m_fStepI", 6), Series26::Els("m_fSweepInitE", "m_fStepI", 6, 6), Arr("m_fStepTime", "m_fStepTime", 6), Series26::Els("m_fSweepFinalE", "m_fStepTime", 6, 6), {cycles, Mv("m_fSampleInterval", "m_fSmplIntv"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")}});
        // The names are spread over the array in the order given, so their order is part of the
        // record's meaning: m_fPeakE is element 1, m_fRedE element 5.
        x.ipad = Cat({Series26::Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), Series26::Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {cycles, quiet, sens}});
        // The cycle count stays a float in this dialog, so it is not truncated.
        x.swg = {Mv("m_fInitE", "m_fStepEi"), Mv("m_fFinalE", "m_fStepEf"), freq, Mv("m_fNumberOfCycles", "m_fCycles")};
        // clang-format on
        return x;
    }();
    return m;
}

const std::vector<RecordDispatchRow>& Rows() {
    // A row's class must have the members its move list names. Several rows use dialog classes of
    // neighbouring variants, so a renamed member there breaks the pairing here. The before and
    // after hooks run around the moves, and their names are given as text because a function
    // pointer does not carry one.
    static const std::vector<RecordDispatchRow> rows = [] {
        const Moves& m = AllMoves();
        using Series26::AuxAtLeast5ms;
        using Series26::CpAuxAfter;
        using Series26::CpAuxBefore;
        using Series26::PsaBefore;
        // clang-format off
        return std::vector<RecordDispatchRow>{
            {.ids = {Id::Cv},    .classes = {"CCv24B"},    .moves = m.cv},
            {.ids = {Id::Lsv},   .classes = {"CLsv24B"},   .moves = m.lsv},
            {.ids = {Id::Staircase},   .classes = {"CScv24B"},   .moves = m.scv},
            {.ids = {Id::Tafel}, .classes = {"CTafel23A"}, .moves = m.tafel},
            {.ids = {Id::Ca},    .classes = {"CCa24B"},    .moves = m.ca,   .before = AuxAtLeast5ms, .after = AuxAtLeast5ms, .beforeName = "AuxAtLeast5ms", .afterName = "AuxAtLeast5ms"},
            {.ids = {Id::Cc},    .classes = {"CCc23B"},    .moves = m.cc},
            {.ids = {Id::Dpv},   .classes = {"CDpv24B"},   .moves = m.dpv},
            {.ids = {Id::Npv},   .classes = {"CNpv24B"},   .moves = m.npv},
            {.ids = {Id::Swv},   .classes = {"CSwv24B"},   .moves = m.swv},
            {.ids = {Id::Acv},   .classes = {"CAcv23B"},   .moves = m.acv},
            {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23B"}, .moves = m.acv},
            {.ids = {Id::AmperometricIt},    .classes = {"CIt24B"},    .moves = m.it,   .before = AuxAtLeast5ms, .after = ItAfter,       .beforeName = "AuxAtLeast5ms", .afterName = "ItAfter"},
            {.ids = {Id::Be},    .classes = {"CBe23"},     .moves = m.be},
            {.ids = {Id::Hmv},   .classes = {"CHmv23"},    .moves = m.hmv},
            {.ids = {Id::Impedance},   .classes = {"CImp23B"},   .moves = m.imp},
            {.ids = {Id::Cp},    .classes = {"CCp23B"},    .moves = m.cp,   .before = CpAuxBefore,   .after = CpAuxAfter,    .beforeName = "CpAuxBefore",   .afterName = "CpAuxAfter"},
            {.ids = {Id::Psa},   .classes = {"CPsa23B"},   .moves = m.psa,  .before = PsaBefore,     .beforeName = "PsaBefore"},
            {.ids = {Id::ImpedanceTime},  .classes = {"CImpt23b"},  .moves = m.impt},
            {.ids = {Id::Dpa},   .classes = {"CDpa23"},    .moves = m.dpa},
            {.ids = {Id::Tpa},   .classes = {"CTpa23"},    .moves = m.tpa},
            {.ids = {Id::Ddpa},  .classes = {"CDdpa23"},   .moves = m.ddpa},
            {.ids = {Id::CpCurrentRamp},  .classes = {"CCpcr23"},   .moves = m.cpcr},
            {.ids = {Id::Dnpv},  .classes = {"CDnpv23"},   .moves = m.dnpv},
            {.ids = {Id::Ocpt},  .classes = {"COcpt23a"},  .moves = m.ocpt},
            {.ids = {Id::SweepStep},   .classes = {"CSsf"},      .moves = m.ssf},
            {.ids = {Id::ImpedancePotential},  .classes = {"CImpe23B"},  .moves = m.impe},
            {.ids = {Id::MultiStep},  .classes = {"CStep23B"},  .moves = m.step},
            {.ids = {Id::SpecialStep}, .classes = {"CSstep"},    .moves = m.sstep},
            {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs"},     .moves = m.istep},
            {.ids = {Id::Ipad},  .classes = {"CIpad"},     .moves = m.ipad},
            {.ids = {Id::SquareWaveGenerator},   .classes = {"CSwg"},      .moves = m.swg},
        };
        // clang-format on
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

void ImptInterval(const CheckContext& c) {
    // Adapts the shared rule, which wants the cycle count as an argument, to this record, where it
    // is element 0 of m_fBandCycles.
    Series26Steps::ImptFiveSeconds(c, c.Self<P>().m_fBandCycles[0]);
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series26Steps;
constexpr Role SI = Role::SampleInterval;
// These techniques share the 0.001 grids for increment, pulse width and period. The timing rules
// for three of them stand at the end of the pipeline, after the grids, so that they compare values
// already rounded.
constexpr TechniqueSet kPulses = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv});
// The techniques whose high and low fields are limits. The pipeline divides the techniques in
// three: CV and CA use Window, these four only have their limits put in order, and the complement
// of both sets derives the window from the initial and final potentials. A technique added to this
// set leaves the third group by itself.
constexpr TechniqueSet kSwapOnly = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                 .rule = RoundPotentials},
    {.techs = Techs({Id::Cv, Id::Ca}),               .rule = Window},
    {.techs = kSwapOnly,                     .rule = SwapLimits},
    {.techs = ~(Techs({Id::Cv, Id::Ca}) | kSwapOnly), .rule = WindowFromInitAndFinal},
    {.techs = Techs({Id::Cv, Id::Lsv, Id::Ca}),          .rule = AuxTakesElectrode2},
    {.techs = Techs({Id::AmperometricIt}),                   .rule = AuxTakesI2},
    {.techs = Techs({Id::SweepStep}),                  .rule = SsfSecondElectrode, .field = "m_bElectrode2On"},
    {.techs = Techs({Id::MultiStep}),                 .rule = ClampBelow, .a = 0.0002f, .limit = 0.0002, .role = SI},
    {.techs = Techs({Id::Cv, Id::Lsv}),              .rule = SweepLadder},
    {.techs = Techs({Id::Staircase}),                  .rule = ScvIncrement},
    {.techs = Techs({Id::Staircase}),                  .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::Ca, Id::Cc}),               .rule = PulseWidthChain},
    {.techs = kPulses | Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = kPulses,                       .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
    {.techs = kPulses,                       .rule = GridField, .a = 0.001f, .b = 0.1f, .field = "m_f2ndPulseWidth"},
    {.techs = kPulses,                       .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
    {.techs = Techs({Id::AmperometricIt}),                   .rule = RunTimeAndInterval},
    {.techs = Techs({Id::Be}),                   .rule = Grid, .a = 0.01f, .b = 0.49f, .role = SI},
    {.techs = Techs({Id::Be}),                   .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fHoldTime"},
    {.techs = Techs({Id::Hmv}),                  .rule = HmvAmplitude},
    {.techs = Techs({Id::Impedance}),                  .rule = ImpDecades},
    {.techs = Techs({Id::ImpedanceTime}),                 .rule = ImptInterval},
    {.techs = Techs({Id::Tpa}),                  .rule = TpaIncrementAndDirection},
    {.techs = Techs({Id::SpecialStep}),                .rule = SweepStepTimes, .count = 0},
    {.techs = Techs({Id::Staircase}),                  .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),             .rule = PulseTiming},
    {.techs = Techs({Id::Dnpv}),                 .rule = DnpvTiming},
};
// clang-format on

}  // namespace

const RecordPolicy& CParam24B::Policy() {
    // Stores the addresses of both scales, which is sound because they are statics that outlive
    // every caller. The check function is the template instance for this record type.
    static const RecordPolicy policy = {.rows = Rows(),
                                        .scale = &FirstScale(),
                                        .scale2 = &SecondScale(),
                                        .check = CheckOf<CParam24B>};
    return policy;
}

void CParam24B::SnapSensitivity() {
    // The technique is passed along because the charge entries of this scale count for
    // chronocoulometry only. The index and its value go together so that they can be matched to
    // the same entry.
    SnapToScale(FirstScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

void CParam24B::SnapSecondSensitivity() {
    // Uses the ladder without charge entries, with the flag false where the first sensitivity
    // passes true.
    SnapToScale(SecondScale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivityValue2);
}

// Attaches kPipeline to the record, so a new rule needs only a row in that table, at the place
// where its inputs are ready.
QEL_SERIES_RECORD_DEFINE(CParam24B, kPipeline, nullptr)
