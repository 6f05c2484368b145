/*
 * Assembles the dispatch rows, checks and sensitivity scale of CParam23B. Most edits over the
 * series-21 base rows swap in a dialog class and a move list, and sonication is added as a row of
 * its own. Hooks placed in the lists adjust switches between the moves, while the pipeline steps
 * repair windows, frequencies and timers. Sonication borrows general fields of the record, so its
 * move list and its timer check must agree on what each slot holds. Dispatch and snapping read one
 * scale, the ladder followed by charge entries.
 */
#include "series/Param23B.h"

#include "catalogue/TechniqueId.h"
#include "series/Param21B.h"
#include "series/SharedRecordRules.h"
#include "series/SharedFieldChecks.h"

namespace {

using P = CParam23B;
using T = ParamConv;
using Series21::Field;
using Series23A::HighResAbove;
using Series23A::Sweep;
namespace Id = TechniqueId;

void CvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<P>(), 0.500001);
}
// Both switches share the limit here: at 0.5 V/s the auxiliary channel and the converter may stay
// on, at 0.6 V/s both are cleared.
void CvBack(const RecordDispatchCtx& c) {
    CvIn(c);
    HighResAbove(c.Self<P>(), 0.500001);
}
constexpr RecordHook LsvIn = Series23A::LsvIn<P>;
constexpr RecordHook LsvBack = Series23A::LsvBack<P>;
// The auxiliary channel needs 5 ms per point; the high-resolution converter 2 ms.
constexpr RecordHook AuxBelow5ms = Series21::AuxBelow5ms<P>;
// The converter test reads m_fSampleInterval2 and comes last, so it sees the value the two hooks
// leave behind. An interval of 0.002 keeps the converter, 0.001 or NaN clears it.
void ItBack(const RecordDispatchCtx& c) {
    AuxBelow5ms(c);
    Series21::ItSecondInterval(c);
    P& p = c.Self<P>();
    if (!(p.m_fSampleInterval2 >= 0.001999)) p.m_bHighResolutionADC = 0;
}

std::vector<RecordDispatchRow> Rows() {
    const Series21::Moves& s = Series21::CommonMoves();
    // Ties element k of m_fBandCycles to an integer dialog member through the truncating
    // conversion. The impedance list uses elements 1 to 5; element 0 is the one ImptInterval
    // reads.
    const auto count = [](int k, const char* member) {
        return Field("m_fBandCycles", member, T::Truncate, k);
    };
    // clang-format off
    static const std::vector<RecordMove> cv = Cat({s.cvHead, {In(CvIn, "CvIn"), s.autoSens, s.aux, Field("m_bScanCompleteCycles"), s.hiRes, Back(CvBack, "CvBack")}});
    static const std::vector<RecordMove> lsv = Cat({s.lsvHead, {In(LsvIn, "LsvIn"), s.autoSens, s.aux, s.hiRes, Field("m_bOpenCircuitPotentialAsTheCenterPotential"), Back(LsvBack, "LsvBack")}});
    static const std::vector<RecordMove> ca = Cat({s.caHead, {In(AuxBelow5ms, "AuxBelow5ms"), s.aux, Back(AuxBelow5ms, "AuxBelow5ms")}});
    static const std::vector<RecordMove> acv = Cat({s.acv, {s.bias}});
    static const std::vector<RecordMove> it = Cat({s.itHead, {In(AuxBelow5ms, "AuxBelow5ms"), s.aux, s.hiRes, Back(ItBack, "ItBack")}});
    static const std::vector<RecordMove> imp = Cat({{s.init, Field("m_fHighFrequency"), Field("m_fLowFrequency"), s.amp, s.quiet, Field("m_fMeasuringTime"), count(1, "m_iCycles0_1"), count(2, "m_iCycles0_01"), count(3, "m_iCycles0_001"), count(4, "m_iCycles0_0001"), count(5, "m_iCycles0_00001")}, Arr("m_iManualSensitivity", "m_iManualSens", 10), {Field("m_bFT", "m_bFt")}, Arr("m_iPointsPerDecade", "m_iPointsPerDecade", 5), {s.bias}});
    static const std::vector<RecordMove> cp = Cat({s.cpHead, {In(SharedRecordRules::CpAuxBefore, "CpAuxBefore"), s.aux, Back(SharedRecordRules::CpAuxAfter, "CpAuxAfter")}});
    static const std::vector<RecordMove> impt = Cat({s.impt, {s.bias}});
    static const std::vector<RecordMove> impe = Cat({s.impe, {s.bias}});
    static const std::vector<RecordMove> ipad = Cat({s.ipad, {s.scales}});
    // The step times serve as timers here: element 0 is the on timer, 1 the off timer and 2 the
    // sonication timer. m_iBiasDCCurrent holds the choice of phase. SonicationTimer reads these
    // same slots, so a change to the mapping has to be made in both places.
    static const std::vector<RecordMove> sonic = {Field("m_fStepTime", "m_fOnTimer", T::Plain, 0), Field("m_fStepTime", "m_fOffTimer", T::Plain, 1), Field("m_fStepTime", "m_fSonicationTimer", T::Plain, 2), Field("m_fCathodicCurrent", "m_fCurrent"), s.si, Field("m_fAmplitude", "m_fSonicationIntensity"), Field("m_fNumberOfCycles", "m_iCycles", T::Truncate), Field("m_iBiasDCCurrent", "m_iSonicationOnWhen")};
    const RowEdit edits[] = {
        {.id = Id::Cv,                 .cls = "CCv23B",    .moves = cv},
        {.id = Id::Lsv,                .cls = "CLsv23B",   .moves = lsv},
        {.id = Id::Tafel,              .cls = "CTafel23A", .moves = s.tafelAuto},
        {.id = Id::Ca,                 .cls = "CCa23B",    .moves = ca},
        {.id = Id::Cc,                 .cls = "CCc23B"},
        {.id = Id::Acv,                .cls = "CAcv23B",   .moves = acv},
        {.id = Id::SecondHarmonicAcv,  .cls = "CShacv23B", .moves = acv},
        {.id = Id::AmperometricIt,     .cls = "CIt23B",    .moves = it},
        {.id = Id::Impedance,          .cls = "CImp23B",   .moves = imp},
        {.id = Id::Cp,                 .cls = "CCp23B",    .moves = cp},
        {.id = Id::Psa,                .cls = "CPsa23B",   .moves = Series21::CommonMoves23C().psa, .before = SharedRecordRules::PsaBefore, .beforeName = "PsaBefore"},
        {.id = Id::ImpedanceTime,      .cls = "CImpt23b",  .moves = impt},
        {.id = Id::Ocpt,               .cls = "COcpt23a",  .moves = s.ocptInterval},
        {.id = Id::ImpedancePotential, .cls = "CImpe23B",  .moves = impe},
        {.id = Id::MultiStep,          .cls = "CStep23B",  .moves = s.step12},
        {.id = Id::MultiCurrentStep,   .moves = s.istep12},
        {.id = Id::Ipad,               .moves = ipad},
    };
    // clang-format on
    std::vector<RecordDispatchRow> rows = DerivedRows(Series21::BaseRows(), edits, {Id::Qcm});
    rows.push_back({.ids = {Id::CpSonic}, .classes = {"CSonic23B"}, .moves = sonic});
    return rows;
}

// ---- checks ----------------------------------------------------------------------------

// IMPT: long enough for the measuring cycles, in whole seconds; the run time stays.
void ImptInterval(const CheckContext& c) {
    P& p = c.Self<P>();
    // Passes a copy, so whatever ImptTiming does to the run time is dropped and only the sample
    // interval in the record can change. The series 22A rule differs: it also lengthens the run to
    // ten intervals.
    float run = p.m_fRunTime;
    SharedFieldChecks::ImptTiming(p.m_fSampleInterval, run, p.m_fFrequency, p.m_fBandCycles[0]);
}
// SONIC: sonication fits inside the phase it runs in (current off: the off timer; on: the
// on timer).
void SonicationTimer(const CheckContext& c) {
    P& p = c.Self<P>();
    float& sonication = p.m_fStepTime[2];
    // With the choice at 0, an off timer of 5 and sonication of 8, sonication is cut to 5; a
    // shorter or equal time stays. Values of the choice other than 0 and 1 leave the timer alone.
    // The reference writes straight into the record.
    if (p.m_iBiasDCCurrent == 0 && sonication > p.m_fStepTime[1]) sonication = p.m_fStepTime[1];
    if (p.m_iBiasDCCurrent == 1 && sonication > p.m_fStepTime[0]) sonication = p.m_fStepTime[0];
}

using namespace RecordSteps;
using namespace SeriesSteps;
using namespace Series21;

// clang-format off
const std::vector<CheckStep> kPipeline = Pipeline({{.techs = Techs({Id::Cv, Id::Ca}), .rule = Window}}, {
    {.techs = Techs({Id::Cv, Id::Lsv}),    .rule = SharedFieldChecks::SweepInterval<P>},
    {.techs = Techs({Id::AmperometricIt}), .rule = SharedCheckSteps::RunTimeAndInterval},
    {.techs = Techs({Id::Impedance}),      .rule = ImpFrequencies},
    {.techs = Techs({Id::ImpedanceTime}),  .rule = ImptInterval},
    SstepTimes(),
    {.techs = Techs({Id::CpSonic}),        .rule = SonicationTimer},
    {.techs = Techs({Id::Impedance}),      .rule = FtAmplitude},
});
// clang-format on

}  // namespace

const RecordScale& Series23BScale() {
    static const RecordScale s = [] {
        // Array order fixes the index: with 1e-6 at 34, the fourth entry, 1e-7, sits at 37. Adding
        // or moving an entry would give records that already hold a charge index a different
        // value.
        static const float kCharge[] = {1e-6f, 5e-7f, 2e-7f, 1e-7f, 5e-8f,
                                        2e-8f, 1e-8f, 5e-9f, 2e-9f, 1e-9f};
        return WithCharge(Series21::LadderScale(), Id::Cc, kCharge);
    }();
    return s;
}

QEL_SERIES_POLICY(CParam23B, .rows = Once<Rows>(), .scale = &Series23BScale())

void CParam23B::SnapSensitivity() {
    // Passes true, like the other record with charge entries, where the records on the plain
    // ladder pass false. Chronocoulometry at index 37 keeps it and takes 1e-7; technique 4 at 37
    // with 3e-7 moves to index 16 and 5e-7.
    SnapToScale(Series23BScale(), m_iTechnique, true, m_iSensitivity, m_fSensitivityValue);
}

QEL_SERIES_RECORD_DEFINE(CParam23B, kPipeline, nullptr)
