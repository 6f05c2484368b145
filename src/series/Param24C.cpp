#include "series/Param24C.h"

#include <climits>

#include "techniques/ParamDialog.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/TechniqueTexts.h"
#include "techniques/catalogue/TechniqueId.h"
#include "series/Param23C.h"
#include "series/Series26Rules.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecordMoves.h"

namespace {

using P = CParam24C;
using T = ParamConv;
using namespace Series26;

namespace Id = TechniqueId;

// ---- rules around the dialogs ----------------------------------------------------------

// Auxiliary recording needs 1 mV sampling: the record's interval is raised (the dialog keeps
// what it was given).
void SweepFlags(P& p, double ratio, double auxLimit) {
    if (double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio) p.m_bAutoSensitivityScale = 0;
    if (p.m_fScanRate > auxLimit) p.m_bAuxiliarySignalRecording = 0;
    if (p.m_bAuxiliarySignalRecording && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
// Before the flags are shown: more than five points per second keeps automatic sensitivity
// off; auxiliary recording up to 0.25 V/s.
void CvFlagsIn(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 5.001, 0.2500001);
}
void LsvFlagsIn(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 5.001, 0.25001);
}
// After OK the user may keep automatic sensitivity up to ten points per second.
void SweepFlagsBack(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<P>(), 10.001, 0.2500001);
}
// The high-resolution converter keeps up to 0.32 V/s with electrode 2 on: the dialog's
// Constant E, or the record's Scan and Diff Scan as they were before the dialog.
void HighResolutionBack(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    const int* constant = c.dialog ? c.dialog->IntMember("m_bE2ConstantE") : nullptr;
    const bool e2 = (constant && *constant) || p.m_bElectrode2Scan || p.m_bElectrode2DiffScan;
    if (e2 && !(p.m_fScanRate <= 0.3200001)) p.m_bHighResolutionADC = 0;
}
// i-t: with the second current the high-resolution converter needs 3.125 ms sampling.
void ItAfter(const RecordDispatchCtx& c) {
    AuxAtLeast5ms(c);
    P& p = c.Self<P>();
    if (p.m_bI2On && !(p.m_fSampleInterval2 >= 0.003125)) p.m_bHighResolutionADC = 0;
}

// ---- moves -------------------------------------------------------------------------------

// The impedance dialog's bands run from 10K - 100K Hz; the record keeps its points per decade
// from 0.1 - 1 Hz.
constexpr int kPointsOfBand[10] = {9, 8, 7, 6, 5, 0, 1, 2, 3, 4};

// The moves where this record's dialogs differ from the 23C record's.
struct Moves {
    std::vector<RecordMove> cv, lsv, scv, ca, dpv, npv, swv, it, imp, cp, impt, impe, ipad, ecn;
};

const Moves& AllMoves() {
    struct Make : SeriesMoveNames {
        Moves operator()() const {
            Moves x;
            const std::vector<RecordMove> e2 = {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
            const std::vector<RecordMove> e2Mode = {Mv("m_bElectrode2On", "m_bE2ConstantE"), Mv("m_bElectrode2Scan", "m_bE2Scan"), Mv("m_bElectrode2DiffScan", "m_bE2DiffScan"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_fDifferentialE", "m_fDifferentialE"), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
            const RecordMove flagsBack = Step(SweepFlagsBack, "SweepFlagsBack", ParamDir::Back);
            const RecordMove highResBack = Step(HighResolutionBack, "HighResolutionBack", ParamDir::Back);
            const RecordMove timeAux = Step(AuxAtLeast5ms, "AuxAtLeast5ms", ParamDir::In);
            std::vector<RecordMove> points;
            for (int k = 0; k < 10; ++k) points.push_back(Mv("m_iPointsPerDecade", "m_iPointsPerDecade", T::Plain, kPointsOfBand[k], k));
            // clang-format off
            x.cv = Cat({{init, high, low, fin, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate), Step(CvFlagsIn, "CvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, Mv("m_bEnableFinalE", "m_bEnableFinalE"), highResBack}, e2Mode});
            x.lsv = Cat({{init, fin, rate, si, quiet, sens, Step(LsvFlagsIn, "LsvFlagsIn", ParamDir::In), autoSens, aux, flagsBack, highResBack, Mv("m_bOpenCircuitPotentialAsTheCenterPotential", "m_bOpenCircuitPotentialAsTheCenterPotential")}, e2Mode});
            x.scv = Cat({{init, fin, incr, segs("m_iSweepSegments"), sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, sens}, e2});
            x.ca = {init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate), timeAux, aux, Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bElectrode2Scan", "m_bE2Step"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
            x.dpv = Cat({{init, fin, incr, amp, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
            x.npv = Cat({{init, fin, incr, width, sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), quiet, sens}, e2});
            x.swv = Cat({{init, fin, incr, amp, freq, quiet, sens}, e2});
            x.it = {init, run, Also(si, "m_fSampleInterval2"), quiet, scales, sens, timeAux, aux, Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
            x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet}, Els("m_fCycles", "m_iCycles", 10, 0, T::Truncate), Arr("m_iManualSensitivity", "m_iManualSensitivity", 10), {Mv("m_bFT", "m_bFT")}, points, {Mv("m_iBiasDCCurrent", "m_iBiasDcCurrentDuringRun")}});
            x.cp = {Mv("m_fCathodicCurrent", "m_fCathodicCurrent"), Mv("m_fAnodicCurrent", "m_fAnodicCurrent"), Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit"), Mv("m_fStepTime", "m_fCathodicTime", T::Plain, 0), Mv("m_fStepTime", "m_fAnodicTime", T::Plain, 1), Mv("m_fInitialScanPolarity", "m_iInitialPolarity", T::Truncate), segs("m_iNumberOfSegments"), Mv("m_fSampleInterval", "m_fDataStorageIntvl"), Mv("m_iCurrentSwitchingPriority", "m_iCurrentSwitchingPriority"), aux};
            x.impt = {init, amp, freq, Mv("m_fCycles", "m_iCycles", T::Truncate, 4), si, run, quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
            x.impe = {init, fin, incr, amp, freq, Mv("m_fCycles", "m_iCycles", T::Truncate, 4), quiet, Mv("m_iManualSensitivity", "m_iSensitivity"), bias};
            x.ipad = Cat({Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), quiet, sens}});
            x.ecn = {si, run, quiet, sens, Mv("m_iSensitivity2", "m_iPotentialGain"), Mv("m_iMeasurementMode", "m_iMeasurementMode")};
            // clang-format on
            return x;
        }
    };
    static const Moves m = Make()();
    return m;
}

// The 23C record's rows with this record's dialogs, moves and rules; no sonication.
const std::vector<RecordDispatchRow>& Rows() {
    static const std::vector<RecordDispatchRow> rows = [] {
        const Moves& m = AllMoves();
        // clang-format off
        const RowEdit edits[] = {
            {.id = Id::Cv,                 .cls = "CCv24C",  .moves = m.cv},
            {.id = Id::Lsv,                .cls = "CLsv24C", .moves = m.lsv},
            {.id = Id::Staircase,          .cls = "CScv24C", .moves = m.scv},
            {.id = Id::Ca,                 .cls = "CCa24C",  .moves = m.ca,   .beforeStore = MinimumSampleInterval<P>, .after = AuxAtLeast5ms, .beforeStoreName = "MinimumSampleInterval", .afterName = "AuxAtLeast5ms"},
            {.id = Id::Dpv,                .cls = "CDpv24C", .moves = m.dpv},
            {.id = Id::Npv,                .cls = "CNpv24C", .moves = m.npv},
            {.id = Id::Swv,                .cls = "CSwv24C", .moves = m.swv},
            {.id = Id::AmperometricIt,     .cls = "CIt24C",  .moves = m.it,   .beforeStore = MinimumSampleInterval<P>, .after = ItAfter, .beforeStoreName = "MinimumSampleInterval", .afterName = "ItAfter"},
            {.id = Id::Impedance,          .moves = m.imp},
            {.id = Id::Cp,                 .moves = m.cp,   .before = CpAuxBefore, .after = CpAuxAfter, .beforeName = "CpAuxBefore", .afterName = "CpAuxAfter"},
            {.id = Id::Psa,                .before = PsaBefore, .beforeName = "PsaBefore"},
            {.id = Id::ImpedanceTime,      .moves = m.impt},
            {.id = Id::SweepStep,          .after = SsfAux, .afterName = "SsfAux"},
            {.id = Id::ImpedancePotential, .moves = m.impe},
            {.id = Id::Ipad,               .moves = m.ipad},
            {.id = Id::Noise,              .moves = m.ecn},
        };
        // clang-format on
        return DerivedRows(CParam23C::Policy().rows, edits, {Id::CpSonic});
    }();
    return rows;
}

// ---- checks ------------------------------------------------------------------------------

void ImptInterval(const CheckContext& c) {
    Series26Steps::ImptFiveSeconds(c, c.Self<P>().m_fCycles[4]);
}
// STEP: the points of all cycles within the data length (the instrument's buffer when
// sampling fast); this series says so in a plain box, without the beep.
constexpr RecordRules::StepBudgetLimits kStepBudget = {
    .fast = 0.002, .fastLinkDivisor = 6, .buffer = 262120, .slack = 1e-5,
    .offWhenTextInterval = INT_MIN, .warning = 20};
void StepBudget(const CheckContext& c) {
    P& p = c.Self<P>();
    float times[12];
    for (int i = 0; i < 6; ++i) {
        times[2 * i] = p.m_fStepTime[i];
        times[2 * i + 1] = p.m_fSweepFinalE[i];
    }
    RecordRules::StepBudget(c.rec, times, p.m_fNumberOfCycles, kStepBudget,
                            [](const RecordRef&, int) { ShowRecordBox(TechText::kWarnings[19]); });
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series26Steps;
constexpr Role SI = Role::SampleInterval;
constexpr TechniqueSet kPulses = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv});
constexpr TechniqueSet kSwapOnly = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});

// clang-format off
const CheckStep kPipeline[] = {
    {.techs = kAnyTechnique,                 .rule = RoundPotentials},
    {.techs = Techs({Id::Cv}),                   .rule = CvFinalEWindow},
    {.techs = Techs({Id::Ca}),                   .rule = CaWindow},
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
    {.techs = Techs({Id::Be}),                   .rule = Grid, .a = 0.01f, .b = 0.49f, .role = SI},
    {.techs = Techs({Id::Be}),                   .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fHoldTime"},
    {.techs = Techs({Id::Hmv}),                  .rule = HmvAmplitude},
    {.techs = Techs({Id::AmperometricIt}),                   .rule = RunTimeAndInterval},
    {.techs = Techs({Id::Tpa}),                  .rule = TpaIncrementAndDirection},
    {.techs = Techs({Id::SpecialStep}),                .rule = SweepStepTimes, .count = 0},
    {.techs = Techs({Id::Impedance}),                  .rule = ImpDecades},
    {.techs = Techs({Id::ImpedanceTime}),                 .rule = ImptInterval},
    {.techs = Techs({Id::Dpv, Id::Npv}),             .rule = PulseTiming},
    {.techs = Techs({Id::Dnpv}),                 .rule = DnpvTiming},
    {.techs = Techs({Id::Staircase}),                  .rule = ScvSampling},
    {.techs = Techs({Id::MultiStep}),                 .rule = StepBudget, .warning = 20},
};
// clang-format on

}  // namespace

const RecordPolicy& CParam24C::Policy() {
    static const RecordPolicy policy = {.rows = Rows(),
                                        .scale = &SelectedSeriesScale(),
                                        .scale2 = &SecondChannelScale(),
                                        .check = CheckOf<CParam24C>};
    return policy;
}

void CParam24C::SnapSensitivity() {
    SnapToScale(SelectedSeriesScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

void CParam24C::SnapSecondSensitivity() {
    SnapToScale(SelectedSeriesScale(), m_iTechnique, false, m_iSensitivity2, m_fSensitivityValue2);
}

void CParam24C::ShowWarning(int code) {
    ShowRecordWarning(SeriesText::kWarnings24C, code);
}

QEL_SERIES_RECORD_DEFINE(CParam24C, kPipeline, WarnOf<P>)
