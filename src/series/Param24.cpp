/*
 * Sets up dialog editing and checking for a CParam24 record through tables of moves, dialog rows
 * and check steps. The moves for the pulse, AC, electrolysis and modulated techniques come from
 * Series24::PulseAndAcMoves, and Make adds the remaining lists. Series24::Pipeline likewise builds
 * the check from common steps and the ones its caller passes. Some dialogs can show either of two
 * sensitivity lists; their rows carry a preset that selects the list and a move that converts the
 * index through it, and the two must agree. The record has two current channels, each with its own
 * scale.
 */
#include "series/Param24.h"

#include <limits>

#include "catalogue/TechniqueId.h"
#include "series/SharedRecordRules.h"
#include "series/SeriesRecordMoves.h"
#include "catalogue/TechniqueSets.h"

namespace {

using P = CParam24;
using T = ParamConv;

namespace Id = TechniqueId;

// A decade scale whose last entry takes every value below the others (zero and negatives too).
RecordScale OpenBottom(RecordScale s) {
    // Negative infinity lies below every finite value, so no finite input falls under the last
    // threshold. The scale is taken by value, which leaves the caller's copy unchanged, and it
    // must have at least one threshold for back() to be valid.
    s.thresholds.back() = -std::numeric_limits<double>::infinity();
    return s;
}
// The first channel's decades run to 1e-12 A/V, the second's to 1e-7.
template <int lowest>
RecordScale OpenDecades() {
    // The lowest decade is a template argument so that each channel gets a function of its own.
    // Once<OpenDecades<12>> and Once<OpenDecades<7>> are therefore distinct and can hold different
    // scales.
    return OpenBottom(DecadeScale(1, lowest, SnapRule::Half));
}
// The 1-2-5 list from "1.e-001" that list style 2 makes the eight list dialogs show.
std::span<const float> OneTwoFiveList() {
    // The scale is static because the returned span only points into its values; with an ordinary
    // local it would dangle as soon as the function returned.
    static const RecordScale s = OneTwoFiveScale(1, 34, SnapRule::Half);
    return s.values;
}

// The sensitivity of the eight dialogs with a list choice: through the list the style shows.
RecordMove ListSensitivity() {
    // The list applies only while m_iSensitivityListStyle is 2. The dialog's list is chosen from
    // the same field through the kListStyle preset, so a row that uses this move without the
    // preset could show one list and convert through another. The move also names
    // m_fSensitivityValue, so that the value goes along with the index.
    RecordMove m = Mv("m_iSensitivity", "m_iSensitivity", T::IndexThroughShownList);
    m.list = OneTwoFiveList();
    m.alsoCopyTo = "m_fSensitivityValue";
    m.listWhen = "m_iSensitivityListStyle";
    m.listWhenValue = 2;
    return m;
}

// The inherited part holds the lists that PulseAndAcMoves fills, such as dpv and be, so Rows can
// reach shared and own lists alike through one object.
struct Moves : Series24::SharedMoves {
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, it, imp, psa, impt, ocpt, ssf, impe, step;
};

struct Make : SeriesMoveNames {
    Moves operator()() const {
        Moves x;
        const RecordMove lsens = ListSensitivity();
        // Assigns just the base part of x and leaves the lists declared in Moves as they are. Make
        // passes itself because it is also the SeriesMoveNames that the shared builder takes its
        // common moves from.
        static_cast<Series24::SharedMoves&>(x) = Series24::PulseAndAcMoves(*this, lsens);
        // The second electrode's potential is kept in m_fStepE[1], so it is also covered by the
        // step that rounds the six elements of m_fStepE. CV, LSV and CA share this group; the i-t
        // list spells it out because it has m_bI2On as well.
        const std::vector<RecordMove> e2 = {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")};
        // clang-format off
        x.cv = Cat({{init, high, low, rate, segs("m_iSweepSegments"), si, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialScanPolarity", T::Truncate)}, e2, {Mv("m_bAutoSensitivityScale", "m_bAutoSens"), Mv("m_bScanCompleteCycles", "m_bScanCompleteCycles")}});
        x.lsv = Cat({{init, fin, rate, si, quiet, sens}, e2});
        x.scv = {init, fin, incr, sampling, Mv("m_fStepPeriod", "m_fStepPeriod"), quiet, lsens};
        x.tafel = {init, fin, segs("m_iSweepSegment"), Mv("m_fHoldTime", "m_fHoldTimeAtFinalE"), rate, quiet};
        x.ca = Cat({{init, high, low, segs("m_iNumberOfSteps"), si, width, quiet, sens, Mv("m_fInitialScanPolarity", "m_iInitialStepPolarity", T::Truncate)}, e2});
        x.cc = {init, fin, segs("m_iNumberOfSteps"), si, width, quiet, sens};
        x.it = Cat({{init, Also(si, "m_fSampleInterval2"), run, quiet, sens}, {Mv("m_bElectrode2On", "m_bE2On"), Mv("m_bI2On", "m_bI2On"), Mv("m_fStepE", "m_fE2Potential", T::Plain, 1), Mv("m_iSensitivity2", "m_iE2Sensitivity")}});
        x.imp = Cat({{init, Mv("m_fHighFrequency", "m_fHighFrequency"), Mv("m_fLowFrequency", "m_fLowFrequency"), amp, quiet}, SharedRecordRules::Els("m_fBandCycles", "m_iCycles", 4, 0, T::Truncate, 1), Arr("m_iManualSensitivity", "m_iManualSensitivity", 9), {Mv("m_bZeroCorrection", "m_bZeroCorrection")}});
        x.psa = {Mv("m_fDepositionE", "m_fDepositionE"), fin, Mv("m_fDepositionTime", "m_fDepositionTime"), quiet};
        // Reuses the list conversion but redirects it to m_iManualSensitivity. alsoCopyTo is
        // cleared because this index is not the record's main sensitivity and must not overwrite
        // m_fSensitivityValue.
        x.impt = {init, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), si, run, quiet, [] { RecordMove s = ListSensitivity(); s.field = "m_iManualSensitivity"; s.alsoCopyTo = nullptr; return s; }()};
        x.ocpt = {run, Mv("m_fHighE", "m_fHighELimit"), Mv("m_fLowE", "m_fLowELimit")};
        x.ssf = Cat({Arr("m_fSweepInitE", "m_fSweepInitE", 6), Arr("m_fSweepFinalE", "m_fSweepFinalE", 6), Arr("m_fSweepScanRate", "m_fSweepScanRate", 6), Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fSampleInterval", "m_fSweepSI"), Mv("m_fRunTime", "m_fStepSI"), quiet, sens}});
        x.impe = {init, fin, incr, amp, freq, Mv("m_fBandCycles", "m_iCycles", T::Truncate), quiet, Mv("m_iManualSensitivity", "m_iSensitivity")};
        // Unlike the 23C record, the multi-step dialog here has six steps, so the arrays match one
        // to one and no sweep fields are borrowed.
        x.step = Cat({Arr("m_fStepE", "m_fStepE", 6), Arr("m_fStepTime", "m_fStepTime", 6), {init, Mv("m_fNumberOfCycles", "m_iNoOfCycles", T::Truncate), Mv("m_fSampleInterval", "m_fSmplIntv"), quiet, sens}});
        // clang-format on
        return x;
    }
};

// clang-format off
const RecordPreset kListStyle[] = {{.member = "m_iSensitivityList", .field = "m_iSensitivityListStyle"}};
// Sets the dialog's list to the fixed value 1 regardless of the record's list style. This fits the
// multi-step moves, which use the plain sens move and not the one that depends on the style.
const RecordPreset kDecadeList[] = {{.member = "m_iSensitivityList", .value = 1}};
// clang-format on

std::vector<RecordDispatchRow> Rows() {
    // kListStyle stands on exactly the eight rows whose moves contain the list sensitivity:
    // staircase, the three pulse techniques, both AC ones, Hmv and ImpedanceTime. Add or remove
    // the preset and that move together.
    const Moves& m = MovesOnce<Make>();
    // clang-format off
    return {
        {.ids = {Id::Cv},    .classes = {"CCv24"},    .moves = m.cv},
        {.ids = {Id::Lsv},   .classes = {"CLsv24"},   .moves = m.lsv},
        {.ids = {Id::Staircase},   .classes = {"CScv24"},   .presets = kListStyle,  .moves = m.scv},
        {.ids = {Id::Tafel}, .classes = {"CTafel23"}, .moves = m.tafel},
        {.ids = {Id::Ca},    .classes = {"CCa24"},    .moves = m.ca},
        {.ids = {Id::Cc},    .classes = {"CCc24"},    .moves = m.cc},
        {.ids = {Id::Dpv},   .classes = {"CDpv24"},   .presets = kListStyle,  .moves = m.dpv},
        {.ids = {Id::Npv},   .classes = {"CNpv24"},   .presets = kListStyle,  .moves = m.npv},
        {.ids = {Id::Swv},   .classes = {"CSwv24"},   .presets = kListStyle,  .moves = m.swv},
        {.ids = {Id::Acv},   .classes = {"CAcv24"},   .presets = kListStyle,  .moves = m.acv},
        {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv24"}, .presets = kListStyle,  .moves = m.shacv},
        {.ids = {Id::AmperometricIt},    .classes = {"CIt24"},    .moves = m.it},
        {.ids = {Id::Be},    .classes = {"CBe23"},    .moves = m.be},
        {.ids = {Id::Hmv},   .classes = {"CHmv24"},   .presets = kListStyle,  .moves = m.hmv},
        {.ids = {Id::Impedance},   .classes = {"CImp23"},   .moves = m.imp},
        {.ids = {Id::Psa},   .classes = {"CPsa24"},   .moves = m.psa},
        {.ids = {Id::ImpedanceTime},  .classes = {"CImpt24"},  .presets = kListStyle,  .moves = m.impt},
        {.ids = {Id::Ocpt},  .classes = {"COcpt23"},  .moves = m.ocpt},
        {.ids = {Id::SweepStep},   .classes = {"CSsf"},     .moves = m.ssf},
        {.ids = {Id::ImpedancePotential},  .classes = {"CImpE23"},  .moves = m.impe},
        {.ids = {Id::MultiStep},  .classes = {"CMps"},     .presets = kDecadeList, .moves = m.step},
    };
    // clang-format on
}

// clang-format off
const std::vector<CheckStep> kPipeline = Series24::Pipeline({
    {.techs = Techs({Id::Ocpt}),                  .rule = RecordSteps::SwapLimits},
    {.techs = ~Techs({Id::Cv, Id::Ca, Id::Ocpt}), .rule = RecordSteps::WindowFromInitAndFinal},
}, {}, Techs({Id::Acv, Id::SecondHarmonicAcv}));
// clang-format on

}  // namespace

namespace Series24 {

// The common names and the sensitivity move are parameters, so another record's builder can reuse
// these lists with its own sensitivity conversion.
SharedMoves PulseAndAcMoves(const SeriesMoveNames& n, const RecordMove& lsens) {
    SharedMoves x;
    // clang-format off
    x.dpv = {n.init, n.fin, n.incr, n.amp, n.width, n.sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), n.quiet, lsens};
    x.npv = {n.init, n.fin, n.incr, n.width, n.sampling, Mv("m_fStepPeriod", "m_fPulsePeriod"), n.quiet, lsens};
    x.swv = {n.init, n.fin, n.incr, n.amp, n.freq, n.quiet, lsens};
    x.acv = {n.init, n.fin, n.incr, n.amp, n.freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), n.quiet, lsens, Mv("m_bAutoSensitivityScale", "m_bAutoSensitivityScale")};
    // The same as acv but without the automatic sensitivity flag, which is why the two techniques
    // have separate lists here.
    x.shacv = {n.init, n.fin, n.incr, n.amp, n.freq, Mv("m_fStepPeriod", "m_fSamplePeriod"), n.quiet, lsens};
    x.be = {Mv("m_fInitE", "m_fElectrolysisE"), Mv("m_fSampleInterval", "m_fDataStorageInterval"), Mv("m_fEndCurrentRatio", "m_fEndCurrentRatio"), Mv("m_fPreelectrolysisE", "m_fPreelectrolysisE"), Mv("m_fHoldTime", "m_fPreelectrolysisTime")};
    x.hmv = {n.init, n.fin, n.incr, Mv("m_fRotationRate", "m_fRotationRate"), Mv("m_fFrequency", "m_iModulFrequency", T::Truncate), Mv("m_fAmplitude", "m_fModulAmplitude"), Mv("m_fNumberOfCycles", "m_iNumberOfCycles", T::Truncate), n.quiet, lsens};
    // clang-format on
    return x;
}

// Window covers only Cv and Ca, so the caller passes the limit rules for all other techniques in
// limits, as kPipeline does with one step for Ocpt and one for the rest. acv names the techniques
// that get AcvFrequencyDown125; an empty set would leave that step without effect.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> limits,
                                std::initializer_list<CheckStep> electrode2, TechniqueSet acv) {
    using namespace RecordSteps;
    using namespace SeriesSteps;
    using namespace SharedCheckSteps;
    constexpr Role SI = Role::SampleInterval;
    constexpr TechniqueSet kPulses = Techs({Id::Dpv, Id::Npv, Id::Swv});
    // The steps touch a technique in the order they stand here; a record's steps may run in
    // another order where they never share a technique.
    // clang-format off
    std::vector<CheckStep> steps = {
        {.techs = kAnyTechnique,                  .rule = RoundPotentials},
        {.techs = kAnyTechnique,                  .rule = RoundElementsToMilli, .field = "m_fStepE", .count = 6},
        {.techs = Techs({Id::Cv, Id::Ca}),        .rule = Window},
    };
    // Inserted after both rounding steps, so limits are drawn from rounded potentials; the rules
    // for the second electrode follow and likewise see rounded m_fStepE elements.
    steps.insert(steps.end(), limits.begin(), limits.end());
    steps.insert(steps.end(), electrode2.begin(), electrode2.end());
    // The grids for period and width precede PulseTiming, and the step period grid precedes
    // ScvSampling, so those rules compare values that no later grid step will move.
    steps.insert(steps.end(), {
        {.techs = Techs({Id::Cv, Id::Lsv}),       .rule = Grid, .a = 0.001f, .b = 0.49f, .role = SI, .neverZero = true},
        {.techs = Techs({Id::Ca, Id::Cc}),        .rule = PulseWidthChain},
        {.techs = TechniqueSets::kStaircaseIncrement,         .rule = ScvIncrement},
        {.techs = TechniqueSets::kStepPeriodGrid | kPulses, .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulsePeriod},
        {.techs = kPulses | Techs({Id::Acv, Id::SecondHarmonicAcv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
        {.techs = kPulses,                        .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::PulseWidth},
        {.techs = Techs({Id::Be}),                .rule = Grid, .a = 0.01f, .b = 0.49f, .role = SI},
        {.techs = Techs({Id::Be}),                .rule = GridField, .a = 1, .b = 0.49f, .field = "m_fHoldTime"},
        {.techs = Techs({Id::AmperometricIt}),    .rule = RunTimeOntoMs},
        {.techs = Techs({Id::Impedance}),         .rule = ImpDecades},
        {.techs = Techs({Id::Dpv, Id::Npv}),      .rule = PulseTiming},
        {.techs = TechniqueSets::kSamplingWithinPeriod,         .rule = ScvSampling},
        {.techs = acv,                            .rule = AcvFrequencyDown125},
    });
    // clang-format on
    return steps;
}

}  // namespace Series24

// The first channel snaps on twelve decades and the second on seven. The policy stores addresses
// of the scales held by Once, and the snap macro names the same two, so dialog conversion and
// snapping cannot drift apart as long as both lines are changed together.
QEL_SERIES_POLICY(CParam24, .rows = Once<Rows>(), .scale = &Once<OpenDecades<12>>(), .scale2 = &Once<OpenDecades<7>>())
QEL_SERIES_TWO_SNAPS(CParam24, Once<OpenDecades<12>>(), false, m_fSensitivityValue, Once<OpenDecades<7>>(), m_fSensitivityValue2)

QEL_SERIES_RECORD_DEFINE(CParam24, kPipeline, nullptr)
