/*
 * Supplies two kinds of table for the parameter records of series 21 to 23: the moves that pair
 * record fields with dialog members, and the ordered checks that adjust a record's values.
 * CommonMoves holds the move lists by technique, BaseRows ties them to dialog classes, and Rows
 * changes that base where CParam21 differs. On the other side, Pipeline and FirstPipeline string
 * check steps together and Checks keeps the finished list. The shared tables are function-local
 * statics built on first call, while the order of steps within a check list matters, because later
 * rules work on values that earlier ones have changed.
 */
#include "series/Param21.h"

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"
#include "catalogue/TechniqueSets.h"

namespace Series21 {

namespace {
using T = ParamConv;

using SharedCheckSteps::At;
}  // namespace

// A null member means that the dialog spells the name as the record does, so Field("m_fInitE")
// pairs equal names, while Field("m_fStepPeriod", "m_fPulsePeriod") joins two different ones. The
// names are plain strings, so the compiler does not notice a misspelt one.
RecordMove Field(const char* field, const char* member, ParamConv conv, int element) {
    return Mv(field, member ? member : field, conv, element);
}
// The record holds the count as a float and the dialogs as an int, hence the truncation. Dialogs
// that count steps or cycles use this too: CA passes m_iNumberOfSteps and DPA m_iNumberOfCycles,
// so for them m_fSweepSegments carries that count.
RecordMove Segments(const char* member) {
    return Also(Mv("m_fSweepSegments", member, T::Truncate), "m_fNumberOfCycles");
}
RecordMove Polarity(const char* member) {
    return Mv("m_fInitialScanPolarity", member, T::Truncate);
}

// The lambda fills a local Moves once, and the static keeps it until the program ends, so callers
// may hold the reference. The entries x.high, x.low and x.autoSens are read but not set here,
// because they come ready with the SeriesMoveNames base.
const Moves& CommonMoves() {
    static const Moves m = [] {
        Moves x;
        const RecordMove init = Field("m_fInitE"), fin = Field("m_fFinalE");
        const RecordMove quiet = Field("m_fQuietTime"), sens = Field("m_iSensitivity");
        const RecordMove si = Field("m_fSampleInterval"), rate = Field("m_fScanRate");
        const RecordMove incr = Field("m_fIncrE"), amp = Field("m_fAmplitude");
        const RecordMove freq = Field("m_fFrequency"), run = Field("m_fRunTime");
        const RecordMove width = Field("m_fPulseWidth"), sampling = Field("m_fSamplingWidth");
        const RecordMove period = Field("m_fStepPeriod", "m_fPulsePeriod");
        const RecordMove scales = Field("m_iScales", "m_iScalesDuringRun", T::ScalesIndex);
        const RecordMove autoScale = Field("m_bAutoSensitivityScale");
        const RecordMove hi = Field("m_fHighE", "m_fHighELimit"), lo = Field("m_fLowE", "m_fLowELimit");
        const RecordMove oc = Field("m_bOpenCircuitDuringCleaning");
        // Element 0 of the band cycles belongs to the impedance techniques that run at one
        // frequency, impt and impe. The frequency sweep imp uses elements 1 to 4, so the two kinds
        // do not overwrite each other's counts.
        const RecordMove bandCycles = Field("m_fBandCycles", "m_iCycles", T::Truncate, 0);
        const RecordMove manual = Field("m_iManualSensitivity", "m_iSensitivity", T::Plain, 0);
        // Mind the argument order: the array element comes before the member name, unlike in
        // Field, where it comes last.
        const auto el = [](const char* field, int k, const char* member) {
            return Field(field, member, T::Plain, k);
        };
        // clang-format off
        x.scv = {init, fin, incr, Segments("m_iSweepSegments"), sampling, Field("m_fStepPeriod"), quiet, sens};
        x.tafel = {init, fin, Segments("m_iSweepSegment"), Field("m_fHoldTime", "m_fHoldTimeAtFinalE"), rate, quiet};
        x.cc = {init, fin, Segments("m_iNumberOfSteps"), si, width, quiet, sens};
        x.dpv = {init, fin, incr, amp, width, sampling, period, quiet, sens};
        x.npv = {init, fin, incr, width, sampling, period, quiet, sens};
        x.swv = {init, fin, incr, amp, freq, quiet, sens};
        x.acv = {init, fin, incr, amp, freq, Field("m_fStepPeriod", "m_fSamplePeriod"), quiet, sens, autoScale};
        x.shacv = {init, fin, incr, amp, freq, Field("m_fStepPeriod", "m_fSamplePeriod"), quiet, sens};
        // BE borrows general fields: m_fInitE carries the electrolysis potential and m_fHoldTime
        // the pre-electrolysis time. The two BE grid rules in kShared act on m_fSampleInterval and
        // m_fHoldTime for that reason, so a change of field here needs the same change there.
        x.be = {Field("m_fInitE", "m_fElectrolysisE"), Field("m_fSampleInterval", "m_fDataStorageInterval"), Field("m_fEndCurrentRatio"), Field("m_fPreelectrolysisE"), Field("m_fHoldTime", "m_fPreelectrolysisTime")};
        x.hmv = {init, fin, incr, Field("m_fRotationRate"), Field("m_fFrequency", "m_iModulFrequency", T::Truncate), Field("m_fAmplitude", "m_fModulAmplitude"), Field("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), quiet, sens};
        // The counts 9 and 4 match the array lengths that QEL_PARAM21_FIELDS gives
        // m_iManualSensitivity and m_iPointsPerDecade; they have to change together.
        x.imp = Cat({{init, Field("m_fHighFrequency"), Field("m_fLowFrequency"), amp, quiet, el("m_fBandCycles", 1, "m_iCycles0_1"), el("m_fBandCycles", 2, "m_iCycles0_01"), el("m_fBandCycles", 3, "m_iCycles0_001"), el("m_fBandCycles", 4, "m_iCycles0_0001")}, Arr("m_iManualSensitivity", "m_iManualSens", 9), {Field("m_bFT", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 4)});
        x.psa = {Field("m_fDepositionE"), fin, Field("m_fDepositionTime"), Field("m_fCathodicCurrent", "m_fStrippingCurrent"), quiet};
        x.impt = {init, amp, freq, bandCycles, si, run, quiet, manual};
        x.dpa = {Field("m_fInitE", "m_fInitialE"), el("m_fStepE", 0, "m_fCleaningE"), el("m_fStepE", 1, "m_fPulseE1"), el("m_fStepE", 2, "m_fPulseE2"), el("m_fStepTime", 0, "m_fCleaningTime"), el("m_fStepTime", 1, "m_fPulseT1"), el("m_fStepTime", 2, "m_fPulseT2"), Segments("m_iNumberOfCycles"), quiet, scales, sens, oc};
        x.tpa = Cat({{el("m_fStepE", 0, "m_fPotential1E"), el("m_fStepE", 1, "m_fPotential2E"), el("m_fStepE", 2, "m_fPotential3E")}, Arr("m_fStepTime", "m_fDuration", 3), {incr, init, fin, Segments("m_iNumberOfCycles"), quiet, scales, sens, Field("m_bOpenCircuitDuringCleaning", "m_bOpenCircuit")}});
        // The first cleaning step and its two pulses take elements 0 to 2, the second group
        // elements 3 to 5. Potentials and times use the same numbering, so m_fPulseE3 and
        // m_fPulseT3 both sit at element 4.
        x.ddpa = {el("m_fStepE", 0, "m_fCleaningE1"), el("m_fStepE", 1, "m_fPulseE1"), el("m_fStepE", 2, "m_fPulseE2"), el("m_fStepE", 3, "m_fCleaningE2"), el("m_fStepE", 4, "m_fPulseE3"), el("m_fStepE", 5, "m_fPulseE4"), el("m_fStepTime", 0, "m_fCleaningTime1"), el("m_fStepTime", 1, "m_fPulseT1"), el("m_fStepTime", 2, "m_fPulseT2"), el("m_fStepTime", 3, "m_fCleaningTime2"), el("m_fStepTime", 4, "m_fPulseT3"), el("m_fStepTime", 5, "m_fPulseT4"), init, Segments("m_iNumberOfCycles"), quiet, scales, sens, Field("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitDuringCleaning1"), Field("m_bOpenCircuitDuringCleaning2")};
        // The current ramp keeps its start and end currents in the cathodic and anodic current
        // fields, and its current scan rate in m_fScanRate, which holds the potential scan rate
        // for CV and LSV.
        x.cpcr = {Field("m_fCathodicCurrent", "m_fInitialCurrent"), Field("m_fAnodicCurrent", "m_fFinalCurrent"), hi, lo, Field("m_fScanRate", "m_fCurrentScanRate"), Field("m_fSampleInterval", "m_fDataStorageIntvl")};
        x.dnpv = {init, fin, incr, amp, Field("m_fPulseWidth", "m_f1stPulseWidth"), Field("m_f2ndPulseWidth"), sampling, period, quiet, sens, Field("m_bOpenCircuitDuringCleaning", "m_bOpenCircuitAtInitialE")};
        x.ocpt = {run, hi, lo};
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepRate", 6), Arr("m_fStepE", "m_fSeqStepE", 6), Arr("m_fStepTime", "m_fSeqStepTime", 6), {init, Field("m_fSampleInterval", "m_fDataInterval"), run, quiet, Field("m_iSensitivity", "m_iSensitivityIndex")}});
        x.impe = {init, fin, incr, amp, freq, bandCycles, quiet, manual};
        x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Field("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
        x.istep = Cat({Arr("m_fStepE", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), {Field("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Field("m_fSampleInterval", "m_fSmplIntv"), hi, lo}});
        // Twelve steps do not fit the six-entry step fields, so steps 7 to 12 borrow the sweep
        // fields: potentials go to m_fSweepInitE and times to m_fSweepFinalE. Both halves name the
        // same dialog array and at first point at its entries 0 to 5; the loop further down moves
        // the second half on. That loop counts on these four arrays standing first and in this
        // order.
        x.step12 = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fSweepInitE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {init, Field("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), si, quiet, sens}});
        x.istep12 = Cat({Arr("m_fStepE", "m_fStepI", 6), Arr("m_fSweepInitE", "m_fStepI", 6), Arr("m_fStepTime", "m_fStepTime", 6), Arr("m_fSweepFinalE", "m_fStepTime", 6), {Field("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Field("m_fSampleInterval", "m_fSmplIntv"), hi, lo}});
        x.qcm = {run, si};
        // The sampling widths of steps 2, 4 and 6 are kept in m_fSweepScanRate at the zero-based
        // elements 1, 3 and 5.
        x.sstep = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {el("m_fSweepScanRate", 1, "m_fSamplingWidth2"), el("m_fSweepScanRate", 3, "m_fSamplingWidth4"), el("m_fSweepScanRate", 5, "m_fSamplingWidth6"), init, Field("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), quiet, sens}});
        // The two lists run in parallel, potential beside time, so a reordering must be made in
        // both. The m_fHoldTime named here is a dialog member stored in m_fStepTime, not the
        // record field of the same name that Tafel and BE use.
        x.ipad = Cat({SharedRecordRules::Spread("m_fStepE", {"m_fStartE", "m_fPeakE", "m_fReturnE", "m_fHoldE", "m_fOxdE", "m_fRedE"}), SharedRecordRules::Spread("m_fStepTime", {"m_fStartHoldTime", "m_fForwardScanTime", "m_fReverseScanTime", "m_fHoldTime", "m_fOxdTime", "m_fRedTime"}), {Field("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), quiet, sens}});
        x.swg = {Field("m_fInitE", "m_fStepEi"), Field("m_fFinalE", "m_fStepEf"), freq, Field("m_fNumberOfCycles", "m_fCycles")};
        // The heads stop before the switches that differ between records. A record appends its own
        // with Cat, as Rows does for the automatic sensitivity and QCM switches.
        x.cvHead = {init, x.high, x.low, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity")};
        x.cvFinalHead = {init, x.high, x.low, fin, rate, Segments("m_iSweepSegments"), si, quiet, sens, Polarity("m_iInitialScanPolarity")};
        x.lsvHead = {init, fin, rate, si, quiet, sens};
        x.caHead = {init, x.high, x.low, Segments("m_iNumberOfSteps"), si, width, quiet, sens, Polarity("m_iInitialStepPolarity")};
        x.itHead = {init, run, si, quiet, scales, sens};
        x.cpHead = {Field("m_fCathodicCurrent"), Field("m_fAnodicCurrent"), hi, lo, el("m_fStepTime", 0, "m_fCathodicTime"), el("m_fStepTime", 1, "m_fAnodicTime"), Polarity("m_iInitialPolarity"), Segments("m_iNumberOfSegments"), Field("m_fSampleInterval", "m_fDataStorageIntvl"), Field("m_iCurrentSwitchingPriority")};
        // This copies x.tafel as it stands, so it has to come after the assignment of x.tafel;
        // placed earlier, it would hold just the two sensitivity moves.
        x.tafelAuto = Cat({x.tafel, {x.autoSens, sens}});
        x.ocptInterval = {run, si, hi, lo};
        // clang-format on
        x.hiRes = Field("m_bHighResolutionADC");
        // For dialogs that spell the member m_bQcmOn, such as those of LSV, i-t and CP in Rows.
        // The CV and CA dialogs spell it like the record, and their rows use Field("m_bQCMOn")
        // instead.
        x.qcmOn = Field("m_bQCMOn", "m_bQcmOn");
        x.hi = hi;
        x.lo = lo;
        // Steps 7..12 sit in the second halves of the dialogs' twelve-entry arrays.
        for (std::vector<RecordMove>* v : {&x.step12, &x.istep12}) {
            // The list holds four runs of six moves: potentials at 0 to 5 and 6 to 11, times at 12
            // to 17 and 18 to 23. For k = 2, move 8 ties m_fSweepInitE[2] to dialog entry 8 and
            // move 20 does the same for m_fSweepFinalE[2], which together make step 9.
            for (int k = 0; k < 6; ++k) {
                (*v)[size_t(6 + k)].memberElement = 6 + k;
                (*v)[size_t(18 + k)].memberElement = 6 + k;
            }
        }
        return x;
    }();
    return m;
}

// Eleven decades of three entries plus the closing 1e-12 give the 34. Counted down from 0.1 at
// index 0, the value 1e-6 lies five decades lower, at 5 x 3 = 15, which is the default index of
// the record.
const RecordScale& LadderScale() {
    static const RecordScale s = OneTwoFiveScale(1, 34, SnapRule::LeadingDigit);
    return s;
}

// A record without a second interval gives a null pointer and is left alone. The sample interval
// is read without such a test, so a record using this hook must have a field with that role. It
// belongs after the dialog, when the new interval is in the record.
void ItSecondInterval(const RecordDispatchCtx& c) {
    if (float* si2 = c.rec.F("m_fSampleInterval2")) *si2 = *c.rec.F(Role::SampleInterval);
}
void QcmOn(const RecordDispatchCtx& c) {
    if (int* q = c.rec.I("m_bQCMOn")) *q = 1;
}

void ImpFrequencies(const CheckContext& c) {
    SharedFieldChecks::ImpBandLimits(At(c, "m_fHighFrequency"), At(c, "m_fLowFrequency"));
}
// The band count is element 0, the one that the impt dialog edits as m_iCycles.
void ImptTimes(const CheckContext& c) {
    SharedFieldChecks::ImptTiming(At(c, "m_fSampleInterval"), At(c, "m_fRunTime"),
                              At(c, "m_fFrequency"), At(c, "m_fBandCycles", 0));
}
// In Pipeline this comes after PulseGrids, so the two pulse widths and the period arrive already
// rounded.
void DnpvTiming(const CheckContext& c) {
    SharedFieldChecks::DnpvWidths(At(c, "m_fPulseWidth"), At(c, "m_f2ndPulseWidth"),
                              At(c, "m_fSamplingWidth"), At(c, "m_fStepPeriod"));
}
void AcvFrequency(const CheckContext& c) {
    SharedFieldChecks::AcvFrequencySteps(At(c, "m_fFrequency"), At(c, "m_fStepPeriod"));
}
// The rule receives the start of the step time array, where cpHead stores the cathodic time at
// element 0 and the anodic time at element 1. Without that field the check does nothing.
void CpIntervals(const CheckContext& c) {
    if (const float* times = c.rec.F("m_fStepTime"))
        SharedFieldChecks::CpPhaseIntervals(At(c, "m_fSampleInterval"), times);
}
void ScvIncrement(const CheckContext& c) {
    SharedFieldChecks::ScvIncrementGrid(At(c, "m_fIncrE"), At(c, "m_fStepPeriod"));
}
// With the Fourier switch on, an amplitude of 3 becomes 2.25 and one of 2 stays. A record that
// lacks the switch, or has it at zero, keeps its amplitude. The amplitude field is fetched before
// the switch is tested, so the record must have it either way.
void FtAmplitude(const CheckContext& c) {
    const int* ft = c.rec.I("m_bFT");
    float& amplitude = At(c, "m_fAmplitude");
    if (ft && *ft && amplitude > 2.25) amplitude = 2.25f;
}
// The four fields are rounded for whichever of the pulse techniques is active, including
// m_f2ndPulseWidth, which just the DNPV dialog shows. The sampling width and amplitude are not
// touched here.
void PulseGrids(const CheckContext& c) {
    for (const char* name : {"m_fIncrE", "m_fPulseWidth", "m_f2ndPulseWidth", "m_fStepPeriod"}) {
        float& x = At(c, name);
        x = RecordRules::OntoGrid(x, 0.001f, 0.1f);
    }
}

namespace {
namespace Id = TechniqueId;

using namespace RecordSteps;
using namespace SeriesSteps;
constexpr Role SI = Role::SampleInterval;

// The steps touch a technique in the order they stand here; the steps of one record may run in
// another order where they never share a technique.
// clang-format off
constexpr TechniqueSet kSwapOnly = Techs({Id::Cp, Id::CpCurrentRamp, Id::Ocpt, Id::MultiCurrentStep});
// CP, the current ramp, OCPT and the multi-current steps have limits but no initial potential
// among their moves, so their limits are swapped rather than derived. CV and CA are left out of
// the window rule because FirstPipeline gives them one of their own. The grid rules stand before
// the timing rules, so that PulseTiming and DnpvTiming compare rounded values.
const CheckStep kShared[] = {
    {.techs = kSwapOnly,                                 .rule = SwapLimits},
    {.techs = ~(Techs({Id::Cv, Id::Ca}) | kSwapOnly),    .rule = WindowFromInitAndFinal},
    {.techs = TechniqueSets::kStaircaseIncrement,                    .rule = ScvIncrement},
    {.techs = Techs({Id::Ca, Id::Cc}),                   .rule = PulseWidthChain},
    {.techs = Techs({Id::Dpv, Id::Npv, Id::Swv, Id::Dnpv}), .rule = PulseGrids},
    {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
    {.techs = Techs({Id::Be}),                           .rule = SharedCheckSteps::GridField, .a = 0.01f, .b = 0.49f, .field = "m_fSampleInterval"},
    {.techs = Techs({Id::Be}),                           .rule = SharedCheckSteps::GridField, .a = 1.0f, .b = 0.49f, .field = "m_fHoldTime"},
    {.techs = Techs({Id::Hmv}),                          .rule = SharedCheckSteps::HmvAmplitude},
    {.techs = Techs({Id::Tpa}),                          .rule = SharedCheckSteps::TpaIncrementAndDirection},
    {.techs = TechniqueSets::kSamplingWithinPeriod,                    .rule = ScvSampling},
    {.techs = Techs({Id::Dpv, Id::Npv}),                 .rule = PulseTiming},
    {.techs = Techs({Id::Dnpv}),                         .rule = DnpvTiming},
};
// clang-format on
}  // namespace

// Steps run in the order of insertion. The shared rules therefore see rounded potentials and
// finished windows, and a rule passed in `own` sees the results of everything before it and has
// the last word.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> windows,
                                std::initializer_list<CheckStep> own) {
    std::vector<CheckStep> steps = {{.techs = kAnyTechnique, .rule = RoundPotentials}};
    steps.insert(steps.end(), windows.begin(), windows.end());
    steps.insert(steps.end(), std::begin(kShared), std::end(kShared));
    steps.insert(steps.end(), own.begin(), own.end());
    return steps;
}

// The sweep rule is a parameter because records differ in it, and it keeps its place between the
// CP and i-t rules. For Checks the result has 21 steps: the rounding, one window, 13 shared rules,
// the five listed here and one from `own`.
std::vector<CheckStep> FirstPipeline(CheckStep sweep, std::initializer_list<CheckStep> own) {
    // clang-format off
    std::vector<CheckStep> steps = Pipeline({{.techs = Techs({Id::Cv, Id::Ca}), .rule = Window}}, {
        {.techs = Techs({Id::Cp}),             .rule = CpIntervals},
        sweep,
        {.techs = Techs({Id::AmperometricIt}), .rule = SharedCheckSteps::RunTimeAndInterval},
        {.techs = Techs({Id::Impedance}),      .rule = ImpFrequencies},
        {.techs = Techs({Id::ImpedanceTime}),  .rule = ImptTimes},
    });
    // clang-format on
    steps.insert(steps.end(), own.begin(), own.end());
    return steps;
}

// The neverZero flag matters for very short intervals: 0.0002 s lies nearest to grid point 0, and
// a sweep cannot sample at an interval of zero.
CheckStep SweepGrid() {
    return {.techs = Techs({Id::Cv, Id::Lsv}), .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true};
}

CheckStep SstepTimes() {
    return {.techs = Techs({Id::SpecialStep}), .rule = SharedCheckSteps::SweepStepTimes, .field = "m_fNumberOfCycles", .count = 0};
}

// The vector is static and not changed after it is built, so the returned span stays valid until
// the program ends.
std::span<const CheckStep> Checks() {
    static const std::vector<CheckStep> steps =
        FirstPipeline(SweepGrid(), {{.techs = Techs({Id::SecondHarmonicAcv}), .rule = AcvFrequency}});
    return steps;
}

// The composed lists are static, so they remain alive after the call, as the lists in CommonMoves
// do. A record that needs other fields for a technique should override the row through its own
// edits, since a change here reaches the other records built on these rows.
std::vector<RecordDispatchRow> BaseRows() {
    const Moves& s = CommonMoves();
    static const std::vector<RecordMove> cv = Cat({s.cvHead, {s.autoSens, Field("m_bScanCompleteCycles")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {s.autoSens}});
    // Shorter than itHead, as it leaves out the scales move. Rows replaces it for series 21 with a
    // list built on itHead.
    static const std::vector<RecordMove> it = {s.init, s.run, s.si, s.quiet, s.sens};
    // clang-format off
    return {
        {.ids = {Id::Cv},                 .classes = {"CCv23"},    .moves = cv},
        {.ids = {Id::Lsv},                .classes = {"CLsv23"},   .moves = lsv},
        {.ids = {Id::Staircase},          .classes = {"CScv23A"},  .moves = s.scv},
        {.ids = {Id::Tafel},              .classes = {"CTafel23"}, .moves = s.tafel},
        {.ids = {Id::Ca},                 .classes = {"CCa23"},    .moves = s.caHead},
        {.ids = {Id::Cc},                 .classes = {"CCc23A"},   .moves = s.cc},
        {.ids = {Id::Dpv},                .classes = {"CDpv23"},   .moves = s.dpv},
        {.ids = {Id::Npv},                .classes = {"CNpv23"},   .moves = s.npv},
        {.ids = {Id::Swv},                .classes = {"CSwv23"},   .moves = s.swv},
        {.ids = {Id::Acv},                .classes = {"CAcv23"},   .moves = s.acv},
        {.ids = {Id::SecondHarmonicAcv},  .classes = {"CShacv23"}, .moves = s.shacv},
        {.ids = {Id::AmperometricIt},     .classes = {"CIt23"},    .moves = it},
        {.ids = {Id::Be},                 .classes = {"CBe23"},    .moves = s.be},
        {.ids = {Id::Hmv},                .classes = {"CHmv23"},   .moves = s.hmv},
        {.ids = {Id::Impedance},          .classes = {"CImp23A"},  .moves = s.imp},
        {.ids = {Id::Cp},                 .classes = {"CCp23"},    .moves = s.cpHead},
        {.ids = {Id::Psa},                .classes = {"CPsa23"},   .moves = s.psa},
        {.ids = {Id::ImpedanceTime},      .classes = {"CImpt23"},  .moves = s.impt},
        {.ids = {Id::Dpa},                .classes = {"CDpa23"},   .moves = s.dpa},
        {.ids = {Id::Tpa},                .classes = {"CTpa23"},   .moves = s.tpa},
        {.ids = {Id::Ddpa},               .classes = {"CDdpa23"},  .moves = s.ddpa},
        {.ids = {Id::CpCurrentRamp},      .classes = {"CCpcr23"},  .moves = s.cpcr},
        {.ids = {Id::Dnpv},               .classes = {"CDnpv23"},  .moves = s.dnpv},
        {.ids = {Id::Ocpt},               .classes = {"COcpt23"},  .moves = s.ocpt},
        {.ids = {Id::SweepStep},          .classes = {"CSsf"},     .moves = s.ssf},
        {.ids = {Id::ImpedancePotential}, .classes = {"CImpE23"},  .moves = s.impe},
        {.ids = {Id::MultiStep},          .classes = {"CMps"},     .moves = s.step},
        {.ids = {Id::Qcm},                .classes = {"CQcm"},     .moves = s.qcm},
        {.ids = {Id::SpecialStep},        .classes = {"CSstep"},   .moves = s.sstep},
        {.ids = {Id::MultiCurrentStep},   .classes = {"CCpcs"},    .moves = s.istep},
        {.ids = {Id::Ipad},               .classes = {"CIpad"},    .moves = s.ipad},
        {.ids = {Id::SquareWaveGenerator}, .classes = {"CSwg"},    .moves = s.swg},
    };
    // clang-format on
}

}  // namespace Series21

namespace {

using P = CParam21;
using Series21::Field;

namespace Id = TechniqueId;

// The crystal balance keeps up with 1 V/s.
void CvFlags(const RecordDispatchCtx& c) {
    // The limit lies slightly above 1 so that a rate of exactly 1 V/s keeps the balance on, while
    // 1.01 turns it off. SweepFlags also clears automatic sensitivity above 10 mV/s, so at 0.02
    // V/s that switch goes off and QCM stays.
    Series21::SweepFlags<P>(c, 1.001);
}
// The crystal balance needs at least 1 ms per point (5 ms under current control).
void CaFlags(const RecordDispatchCtx& c) {
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.001001)) p.m_bQCMOn = 0;
}
// The same interval rule as for CA runs first, then the copy into the second interval. The i-t row
// uses plain CaFlags before the dialog, because the copy has to wait for the interval entered
// there.
constexpr RecordHook ItAfter = Series21::ThenItSecondInterval<CaFlags>;
void CpFlags(const RecordDispatchCtx& c) {
    // The limit lies just under 5 ms because 0.005 stored as a float is about 0.00499999989, which
    // a comparison with 0.005 itself would reject. An interval of 0.004 switches QCM off, and the
    // negated test also does so for a NaN.
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval >= 0.00499999)) p.m_bQCMOn = 0;
}

// The flag hooks run on both sides of the dialog: before it, so that it opens with switches that
// suit the stored rate or interval, and after it, because the user may have changed either. The
// QCM edit names no class or moves and just adds a hook. The last argument lists the techniques
// this record drops. Keep the name strings in step with the hooks beside them.
std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvHead, {s.autoSens, Field("m_bQCMOn"), Field("m_bScanCompleteCycles")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {s.autoSens, s.qcmOn}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {Field("m_bQCMOn")}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {s.qcmOn}});
    static const std::vector<RecordMove> cp = Cat({s.cpHead, {s.qcmOn}});
    const RowEdit edits[] = {
        {.id = Id::Cv,             .cls = "CCv21", .moves = cv,  .before = CvFlags, .after = CvFlags, .beforeName = "CvFlags", .afterName = "CvFlags"},
        {.id = Id::Lsv,            .cls = "CLsv21", .moves = lsv, .before = CvFlags, .after = CvFlags, .beforeName = "CvFlags", .afterName = "CvFlags"},
        {.id = Id::Ca,             .cls = "CCa21", .moves = ca,  .before = CaFlags, .after = CaFlags, .beforeName = "CaFlags", .afterName = "CaFlags"},
        {.id = Id::AmperometricIt, .cls = "CIt21", .moves = it,  .before = CaFlags, .after = ItAfter, .beforeName = "CaFlags", .afterName = "CaFlags, ItSecondInterval"},
        {.id = Id::Cp,             .cls = "CCp21", .moves = cp,  .before = CpFlags, .after = CpFlags, .beforeName = "CpFlags", .afterName = "CpFlags"},
        {.id = Id::Qcm,            .after = Series21::QcmOn, .afterName = "QcmOn"},
    };
    // clang-format on
    return DerivedRows(Series21::BaseRows(), edits, {Id::SpecialStep, Id::Ipad, Id::SquareWaveGenerator});
}

}  // namespace

QEL_SERIES_POLICY(CParam21, .rows = Once<Rows>(), .scale = &Series21::LadderScale())

void CParam21::SnapSensitivity() {
    // Uses the same ladder as the policy above. The two must agree, or a sensitivity index would
    // stand for one value in the dialogs and another when snapping.
    SnapToScale(Series21::LadderScale(), m_iTechnique, false, m_iSensitivity, m_fSensitivityValue);
}

namespace {
// Runs during static initialisation and copies kShared, so it has to stay below that table in this
// file.
const std::span<const CheckStep> kPipeline = Series21::Checks();
}

QEL_SERIES_RECORD_DEFINE(CParam21, kPipeline, nullptr)
